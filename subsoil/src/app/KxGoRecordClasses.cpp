// The registered minimal classes of the geology file.
#include "KxGoRecordClasses.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFilingLimits.h>

// Generates the constructors, registration and DWG filing for a class that files no fields of its
// own. Writing puts the base class fields first and an empty record after them; reading must
// follow the same order, because a DWG filer is sequential. A failing base class ends either
// direction with its error before the empty record is reached. Reading runs as a callback inside
// readOrRestore, and Base names both the registered parent and the class whose filing runs first.
#define KXGO_RECORD_DEFINE(Name, Base, DxfName, Caption)                             \
  ZCRX_DXF_DEFINE_MEMBERS(Name, L## #Base, 33, 4, 0, DxfName, kxgo::classAppText(Caption)) \
  Name::Name() = default;                                                            \
  Name::~Name() = default;                                                           \
  Zcad::ErrorStatus Name::dwgOutFields(ZcDbDwgFiler* filer) const {                  \
    assertReadEnabled();                                                             \
    if (const Zcad::ErrorStatus es = Base::dwgOutFields(filer); es != Zcad::eOk)     \
      return es;                                                                     \
    return kxst::dwgOutEmptyRecord(filer);                                           \
  }                                                                                  \
  Zcad::ErrorStatus Name::dwgInFields(ZcDbDwgFiler* filer) {                         \
    assertWriteEnabled();                                                            \
    return kxst::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) {              \
      if (const Zcad::ErrorStatus es = Base::dwgInFields(in); es != Zcad::eOk)       \
        return es;                                                                   \
      return kxst::dwgInEmptyRecord(in);                                             \
    });                                                                              \
  }


#undef KXGO_RECORD_DEFINE
