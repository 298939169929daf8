// KxDbSectionStyleSurface: the section style of older drawings, kept
// readable so that the repair of old style trees turns each one into a
// section style (KxDbSectionStyleSection::converFromOldStyle). Six plan
// components (points, surface line, lines down, fill and cut elevation
// labels, the line between surfaces), each with a hidden copy in the model
// list; the first six text settings of the section style.
//
// Record after the object style's part: UInt32 version (2), then the six own
// fields; versions 0 and 1 have none. A stored plan list of three components
// gets the three later ones (with their hidden model copies). A newer
// version fails with eMakeMeProxy after the object style's part is read.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSectionStyleSurface : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionStyleSurface);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbSectionStyleSurface();
  KxDbSectionStyleSurface(const KxDbSectionStyleSurface& other);
  KxDbSectionStyleSurface& operator=(const KxDbSectionStyleSurface& other);
  ~KxDbSectionStyleSurface() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  struct Fields {
    ZcDbObjectId workTextStyle;
    double workTextHeight = 2.5;
    double workTextOffset = 0.5;
    CString workTextFormat;
    int useCurrentSurfacePoints = 1;
    int useOtherSurfacePoints = 1;
  } m;
};
