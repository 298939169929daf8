// The corridor objects whose behaviour comes with later work: design
// sections. They are registered so that drawings holding them read as
// themselves; each files the own part of its record as UInt32 version 0 (a
// later version fails with eMakeMeProxy, 301).
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>

#include "KxDbAssembly.h"
#include "KxDbCorridorData.h"
#include "KxDbCorridorSurfaceDesc.h"
#include "KxDbSubassembly.h"

class ZcGePoint2d;

// The design section: an assembly applied at a sample line. Its applied
// assembly comes with later work; until then it holds no points.
class KxDbRedSection : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbRedSection);
  KxDbRedSection();
  ~KxDbRedSection() override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Over all points of the applied assembly: upper left (smallest offset,
  // largest elevation) and lower right; both unchanged without points.
  void getBoundaries(ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) const;
};
