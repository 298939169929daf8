// KxDbSectionViewBandStyleSegment: the band style of section segment bands:
// one cell per straight segment with its grade and length, drawn by the
// layout of an uphill, downhill or horizontal segment (components 3 to 5).
//
// Record after the band style base: UInt32 version (1), the three layouts,
// gradePrecision [Int32]. A newer version fails with eMakeMeProxy; a failed
// read leaves the style as it was.
#pragma once

#include "KxDbSectionViewBandStyle.h"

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
  long gradePrecision() const;
  void setGradePrecision(long value);

  void createDefault() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerOwnLayouts();
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  KxRsLabelLayout m_layouts[kLayoutCount];
  long m_gradePrecision = 4;
};
