// Enumerations of the entity protocol: visibility, object snap modes,
// intersection kinds, grip and drag states, planarity, sub-entity kinds and
// the save kinds of proxy graphics. Also the graphics-marker type.
#pragma once

#include <cstdint>

namespace Adesk {
// Graphics-system marker of a sub-entity, as drawn by worldDraw.
using GsMarker = std::intptr_t;
}  // namespace Adesk

namespace ZcDb {

enum Visibility { kInvisible = 1, kVisible = 0 };

enum OsnapMode {
  kOsModeEnd = 1,
  kOsModeMid = 2,
  kOsModeCen = 3,
  kOsModeNode = 4,
  kOsModeQuad = 5,
  kOsModeIntersec = 6,
  kOsModeIns = 7,
  kOsModePerp = 8,
  kOsModeTan = 9,
  kOsModeNear = 10,
  kOsModeApint = 11,
  kOsModePar = 12,
  kOsModeStart = 13
};

enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

enum GripStat { kGripsDone = 0, kGripsToBeDeleted = 1, kDimDataToBeDeleted = 2 };

enum DragStat { kDragStart = 0, kDragEnd = 1, kDragAbort = 2 };

enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

enum SubentType {
  kNullSubentType = 0,
  kFaceSubentType = 1,
  kEdgeSubentType = 2,
  kVertexSubentType = 3,
  kMlineSubentCache = 4,
  kClassSubentType = 5,
  kAxisSubentType = 6
};

enum SaveType { kR12Save = 0, kR13Save = 1 };

}  // namespace ZcDb
