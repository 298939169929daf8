// KxDbSectionViewBandStyleSection: the band style of section data bands:
// labels at major and minor offsets, at the points of two sections, in
// distance cells, at projections and at other alignments' axes, each kind
// with its own layout and component (3 to 9 after the base's three).
//
// Record after the band style base: UInt32 version (3), the seven layouts,
// precision [Int32], majorOffsetInterval, minorOffsetInterval [Double], the
// eight source flags [Boolean] and muteDistance [Double]. Versions 1 and 2
// hold five layouts and fewer flags; before version 3 the two last
// components are appended hidden. A newer version fails with eMakeMeProxy;
// a record cut short keeps what was read.
#pragma once

#include "KxDbSectionViewBandStyle.h"

#include <appearance/KxStNoValue.h>

#include <vector>

class KxDbCrossSection;
class KxRsSectionViewAlignment;
class KxRsSectionViewProjection;
class KxRsStyleSelector;

class KxDbSectionViewBandStyleSection : public KxDbSectionViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandStyleSection);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;
  static constexpr int kLayoutCount = 7;

  KxDbSectionViewBandStyleSection();
  KxDbSectionViewBandStyleSection(const KxDbSectionViewBandStyleSection& other);
  KxDbSectionViewBandStyleSection& operator=(const KxDbSectionViewBandStyleSection& other);
  ~KxDbSectionViewBandStyleSection() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  KxRsLabelLayout& layoutMajorOffset() { return m_layouts[0]; }
  KxRsLabelLayout& layoutMinorOffset() { return m_layouts[1]; }
  KxRsLabelLayout& layoutSurface1Point() { return m_layouts[2]; }
  KxRsLabelLayout& layoutSurface2Point() { return m_layouts[3]; }
  KxRsLabelLayout& layoutDistance() { return m_layouts[4]; }
  KxRsLabelLayout& layoutProjection() { return m_layouts[5]; }
  KxRsLabelLayout& layoutAlignment() { return m_layouts[6]; }

  KxRsDisplayStyle* displayMajorOffset() const { return display(3); }
  KxRsDisplayStyle* displayMinorOffset() const { return display(4); }
  KxRsDisplayStyle* displaySurface1Point() const { return display(5); }
  KxRsDisplayStyle* displaySurface2Point() const { return display(6); }
  KxRsDisplayStyle* displayDistance() const { return display(7); }
  KxRsDisplayStyle* displayProjection() const { return display(8); }
  KxRsDisplayStyle* displayAlignment() const { return display(9); }

  long precision() const;
  void setPrecision(long value);
  double majorOffsetInterval() const;
  void setMajorOffsetInterval(double value);
  double minorOffsetInterval() const;
  void setMinorOffsetInterval(double value);
  int centerlineUse() const;
  void setCenterlineUse(int value);
  int alignmentExistingUse() const;
  void setAlignmentExistingUse(int value);
  int alignmentDesignedUse() const;
  void setAlignmentDesignedUse(int value);
  int majorOffsetUse() const;
  void setMajorOffsetUse(int value);
  int minorOffsetUse() const;
  void setMinorOffsetUse(int value);
  int surface1UsePoint() const;
  void setSurface1UsePoint(int value);
  int surface2UsePoint() const;
  void setSurface2UsePoint(int value);
  int projectionUse() const;
  void setProjectionUse(int value);
  double muteDistance() const;
  void setMuteDistance(double value);

  // The band's labels above `bandBottom` in a view open for read, for its
  // cross sections open for read (either may be null): offsets, section
  // points, projections, alignment axes and distance cells; 1.
  int drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbSectionView* view, KxDbCrossSection* section1,
               KxDbCrossSection* section2, double weeding, const KxRsStyleSelector* selector) const;

  struct LayoutData {
    KxDbCrossSection* section1 = nullptr;
    KxDbCrossSection* section2 = nullptr;
    KxRsSectionViewProjection* projection = nullptr;
    KxRsSectionViewAlignment* alignment = nullptr;
    double offset = 0.0;
    double elevation1 = KxSt::kNoValue, elevation2 = KxSt::kNoValue;
    double startOffset = 0.0, endOffset = 0.0;
    double muteDistance = 100.0;
    double tolerance = 0.0001;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
  };
  static LayoutData layout_data;
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);

  void createDefault() override;
  // The default layouts; height 15, the section points shown and the other
  // offset and distance labels hidden.
  virtual void createDefaultElevation();
  // The default layouts; height 10, only the distance cells shown.
  virtual void createDefaultDistance();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerOwnLayouts();
  // The values and anchors a layout offers, with the class's callbacks.
  static void connectLayout(int index, KxStFeatureData& data);
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  KxRsLabelLayout m_layouts[kLayoutCount];
  long m_precision = 4;
  double m_majorOffsetInterval = 10.0;
  double m_minorOffsetInterval = 5.0;
  int m_centerlineUse = 0;
  int m_alignmentExistingUse = 0;
  int m_alignmentDesignedUse = 0;
  int m_majorOffsetUse = 0;
  int m_minorOffsetUse = 0;
  int m_surface1UsePoint = 1;
  int m_surface2UsePoint = 0;
  int m_projectionUse = 0;
  double m_muteDistance = 0.0;
};
