// The 3D street, building, stairs and fence classes: registered here; the
// building, stairs and fence file a record of version 0 until their data
// lands.
#include "KxDb3dFence.h"
#include "KxDbBuilding.h"
#include "KxDbStairs.h"
#include "KxDbStreet3D.h"

#include "KxCvClassText.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

// Each registration ties a class to KxDbCurve as its parent and to the DXF name in its last
// string, so that name must stay as it is for filed objects to find their class.
ZCRX_DXF_DEFINE_MEMBERS(KxDbStreet3D, L"KxDbCurve", 33, 4, 3071, L"KXDBSTREET3D",
                        kxcvClassAppText(L"Object of KxDbStreet3D", KxCvClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbBuilding, L"KxDbCurve", 33, 4, 3071, L"KXDBBUILDING",
                        kxcvClassAppText(L"Object of KxDbBuilding", KxCvClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbStairs, L"KxDbCurve", 33, 4, 3071, L"KXDBSTAIRS",
                        kxcvClassAppText(L"Object of KxDbStairs", KxCvClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDb3dFence, L"KxDbCurve", 33, 4, 3071, L"KXDB3DFENCE",
                        kxcvClassAppText(L"Object of KxDb3dFence", KxCvClassGroup::kEntity))

namespace {

// The base call is qualified with KxDbCurve because dwgOutFields is virtual: a plain call would
// land in the derived override, which calls this helper again without end.
template <class Base>
Zcad::ErrorStatus OutVersionOnly(const Base* self, ZcDbDwgFiler* filer) {
  self->assertReadEnabled();
  if (const Zcad::ErrorStatus es = self->KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Reached only when the curve part was written, so the empty record follows complete base data.
  return kxst::dwgOutEmptyRecord(filer);
}

// Mirrors OutVersionOnly step by step; a change to what one files needs the same change in the
// other.
template <class Base>
Zcad::ErrorStatus InVersionOnly(Base* self, ZcDbDwgFiler* filer) {
  self->assertWriteEnabled();
  if (const Zcad::ErrorStatus es = self->KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

}  // namespace

Zcad::ErrorStatus KxDb3dFence::dwgOutFields(ZcDbDwgFiler* filer) const { return OutVersionOnly(this, filer); }
Zcad::ErrorStatus KxDb3dFence::dwgInFields(ZcDbDwgFiler* filer) { return InVersionOnly(this, filer); }
