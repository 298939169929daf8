// KxTcObEventLineType: the module's own line-type listener, registered at
// start-up. It keeps line types of line rules off ordinary entities and
// layers: an entity that took a rule's line type, or left one for an
// ordinary line type, gets its former line type back (unless the
// object-enable switch is on); a layer that took a rule's line type gets
// its former one back. Rule-driven polylines may take any line type.
#pragma once

#include "KxTcEventLineType.h"

class KxTcObEventLineType : public KxTcEventLineType {
public:
  KxTcObEventLineType() = default;
  ~KxTcObEventLineType() override = default;

  void eventEntityLineTypeChanged(ZcDbObjectId entity, ZcDbObjectId lineType, ZcDbDatabase* db) override;
  void eventLayerLinetypeChanged(ZcDbObjectId layer, ZcDbObjectId lineType, ZcDbDatabase* db) override;
};
