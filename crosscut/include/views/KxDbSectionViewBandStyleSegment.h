// KxDbSectionViewBandStyleSegment: the band style of section segment bands:
// one cell per straight segment with its grade and length, drawn by the
// layout of an uphill, downhill or horizontal segment (components 3 to 5).
//
// Record after the band style base: UInt32 version (1), the three layouts,
// gradePrecision [Int32]. A newer version fails with eMakeMeProxy; a record
// cut short keeps what was read.
#pragma once

#include "KxDbSectionViewBandStyle.h"

#include <ge/LinearEnt2d.h>

class KxDbCrossSection;
class KxRsStyleSelector;

class KxDbSectionViewBandStyleSegment : public KxDbSectionViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewBandStyleSegment);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kLayoutCount = 3;

  KxDbSectionViewBandStyleSegment();
  KxDbSectionViewBandStyleSegment(const KxDbSectionViewBandStyleSegment& other);
  KxDbSectionViewBandStyleSegment& operator=(const KxDbSectionViewBandStyleSegment& other);
  ~KxDbSectionViewBandStyleSegment() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  KxRsLabelLayout& layoutUphillSegment() { return m_layouts[0]; }
  KxRsLabelLayout& layoutDownhillSegment() { return m_layouts[1]; }
  KxRsLabelLayout& layoutHorizontalSegment() { return m_layouts[2]; }
  KxRsDisplayStyle* displayUphillSegment() const { return display(3); }
  KxRsDisplayStyle* displayDownhillSegment() const { return display(4); }
  KxRsDisplayStyle* displayHorizontalSegment() const { return display(5); }
  long gradePrecision() const;
  void setGradePrecision(long value);

  // One cell per segment between consecutive used points of the cross
  // section (open for read) inside the view (open for read); 0 when the draw
  // is not a plan or there are no used points, else 1.
  int drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbSectionView* view, KxDbCrossSection* section,
               const KxRsStyleSelector* selector) const;

  // The view being drawn, the cell's top and bottom y and the current
  // segment from (offset, elevation) to (offset, elevation).
  struct LayoutData {
    KxDbSectionView* view = nullptr;
    double top = 0.0, bottom = 0.0;
    ZcGeLineSeg2d segment;
  };
  static LayoutData layout_data;
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);

  void createDefault() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerOwnLayouts();
  // The values and anchors a layout offers, with the class's callbacks.
  static void connectLayout(int index, KxStFeatureData& data);
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  KxRsLabelLayout m_layouts[kLayoutCount];
  long m_gradePrecision = 4;
};
