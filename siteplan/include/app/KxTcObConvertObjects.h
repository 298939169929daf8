// KxTcObConvertObjects: replaces the legacy 2D parametric polylines of the
// working drawing by rule-driven 3D polylines at drawing load.
#pragma once

#include <db/Object.h>

class ZcDbEntity;

class KxTcObConvertObjects {
public:
  KxTcObConvertObjects() = default;
  virtual ~KxTcObConvertObjects() = default;

  // Every legacy polyline of the working database: those of block
  // definitions in place, those of the layouts through a drawing-wide
  // selection. The status of opening the block table when that fails
  // (nothing is converted), otherwise 0.
  int convert();
  // One entity open for read. 3 (invalid input) when it is no legacy
  // polyline; otherwise 0, and on success `entity` names the new polyline,
  // open for write in the legacy one's place.
  int convert(ZcDbEntity*& entity);
};
