// KxDbNetTrench: the trench dug for the pipes of nets, with its segments
// along the pipes and its pits at the wells, and their earthwork.
//
// This first form is the registered class with the entity record; the
// segments, pits and the earthwork calculation come with the trench work.
//
// Record after the host entity's: UInt32 version (0). A later version fails
// with eMakeMeProxy.
#pragma once

#include <primitives/KxDbEntity.h>

class KxDbNetTrench : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetTrench);

  KxDbNetTrench();
  ~KxDbNetTrench() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
