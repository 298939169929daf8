// KxDbExtensionLine: the leader with a station text that the stationing of
// a net places at its ends, joints and turns.
//
// This first form is the registered class with the entity record; its
// geometry and drawing come with the net's stationing.
//
// Record after the host entity's: UInt32 version (0). A later version fails
// with eMakeMeProxy.
#pragma once

#include <primitives/KxDbEntity.h>

class KxDbExtensionLine : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbExtensionLine);

  KxDbExtensionLine();
  ~KxDbExtensionLine() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
