// The corridor objects whose behaviour comes with later work: legacy
// surface descriptions and corridor data. They are
// registered so that drawings holding them read as themselves; each files
// the own part of its record as UInt32 version 0 (a later version fails
// with eMakeMeProxy, 301).
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>

#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"

#define KXCR_MINIMAL_OBJECT(CLASS, BASE)                                   \
  class CLASS : public BASE {                                              \
  public:                                                                  \
    ZCRX_DECLARE_MEMBERS(CLASS);                                           \
    CLASS();                                                               \
    ~CLASS() override;                                                     \
    Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;    \
    Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;           \
  };
KXCR_MINIMAL_OBJECT(KxDbCorridorSurfaceDesc, KxDbStyleObject)
KXCR_MINIMAL_OBJECT(KxDbCorridorData, KxDbStyleEntity)
#undef KXCR_MINIMAL_OBJECT
