/*
 * Registers KxDbRedSection as a custom drawing class derived from KxDbStyleEntity and gives it its
 * filing. Two local macros generate the registration, the default constructor and destructor and
 * the filing pair, and are undefined again after use. In both directions the base class's fields
 * come first and an empty record follows, so write and read must keep the same order.
 */
#include "KxCrObjects.h"

#include "KxCrFiling.h"
#include "KxCrHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

// The description of classes 9 to 12 frames with six tabs and a blank, of
// class 13 with one tab.
#define KXCR_OBJECT_MEMBERS(CLASS, PARENT, DXF, TABS, BLANK)                                        \
  ZCRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, 33, 4, 3071, DXF,                                          \
                          kxcr::classAppText(L"KxCrObjects", L"Object of " #CLASS, TABS, BLANK))    \
  CLASS::CLASS() = default;                                                                         \
  CLASS::~CLASS() = default;

// A read can fail after the base fields are already in, so the snapshot is taken before the first
// field and restored on any error; the caller gets the status that restore returns.
#define KXCR_OBJECT_FILING(CLASS, BASE)                                    \
  Zcad::ErrorStatus CLASS::dwgOutFields(ZcDbDwgFiler* filer) const {       \
    assertReadEnabled();                                                   \
    if (const Zcad::ErrorStatus es = BASE::dwgOutFields(filer); es != Zcad::eOk) return es; \
    return kxst::dwgOutEmptyRecord(filer);                                 \
  }                                                                        \
  Zcad::ErrorStatus CLASS::dwgInFields(ZcDbDwgFiler* filer) {              \
    assertWriteEnabled();                                                  \
    const kxcr::RecordSnapshot before(this, filer);                       \
    Zcad::ErrorStatus es = BASE::dwgInFields(filer);                       \
    if (es == Zcad::eOk) es = kxst::dwgInEmptyRecord(filer);               \
    return es == Zcad::eOk ? es : before.restore(this, es);               \
  }

KXCR_OBJECT_MEMBERS(KxDbRedSection, L"KxDbStyleEntity", L"KXDBREDSECTION", 6, true)
KXCR_OBJECT_FILING(KxDbRedSection, KxDbStyleEntity)

#undef KXCR_OBJECT_MEMBERS
#undef KXCR_OBJECT_FILING

void KxDbRedSection::getBoundaries(ZcGePoint2d&, ZcGePoint2d&) const { assertReadEnabled(); }
