// KxDbSectionStylePoint: how a single section point is drawn in a section
// view: 0 a marker at the point, 1 a line down to the view's lower edge
// (plan components, each with a hidden model copy). Changing a style that
// objects refer to redraws every cross section of the drawing.
//
// Record after the object style's part: UInt32 version (1). The lists stay
// as stored (a position they lack reads as null). A newer version fails with
// eMakeMeProxy after the object style's part has been read.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class ZcGiWorldDraw;

class KxDbSectionStylePoint : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStylePoint);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSectionStylePoint();
  KxDbSectionStylePoint(const KxDbSectionStylePoint& other);
  KxDbSectionStylePoint& operator=(const KxDbSectionStylePoint& other);
  ~KxDbSectionStylePoint() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // The plan or model component as the draw's view asks; null when missing.
  KxRsDisplayStyle* displayPoint(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayLineDown(ZcGiWorldDraw* draw) const;

  void referenceUpdate() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
