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
// a failed read leaves the style as it was.
#pragma once

#include "KxDbSectionViewBandStyle.h"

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

  long precision() const;
  double majorOffsetInterval() const;
  double minorOffsetInterval() const;
  int surface1UsePoint() const;
  double muteDistance() const;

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
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  KxRsLabelLayout m_layouts[kLayoutCount];
  struct Fields {
    long precision = 4;
    double majorOffsetInterval = 10.0;
    double minorOffsetInterval = 5.0;
    int centerlineUse = 0;
    int alignmentExistingUse = 0;
    int alignmentDesignedUse = 0;
    int majorOffsetUse = 0;
    int minorOffsetUse = 0;
    int surface1UsePoint = 1;
    int surface2UsePoint = 0;
    int projectionUse = 0;
    double muteDistance = 0.0;
  } m;
};
