// KxNtGripData: what one grip of a net carries to the host and back (the
// application data of its ZcDbGripData): the glyph and its direction, the
// grip's index in the net's grip list, who owns it (KxNtGripKind with the
// owner's id number), the polyline index of a plan vertex grip's vertex
// when the grips were made, and the dynamic dimensions last made for it.
//
// Deleting a record frees its dimensions array, not the dimension data in
// it: those were handed to the host with the grip.
#pragma once

#include <ge/Vector2d.h>
#include <rx/ZcArray.h>

class ZcDbDimData;

// Who owns a grip of a net.
enum KxNtGripKind : int {
  kKxNtGripOther = 0,       // midpoints, inscriptions, breaks, the vertex kinds' other grips
  kKxNtGripVertex = 1,      // plan vertex (owner: the vertex id)
  kKxNtGripWellSize = 2,    // well diameter (owner: the vertex id)
  kKxNtGripCaseEnd = 3,     // casing start or end (owner: the casing id)
  kKxNtGripCaseMiddle = 4,  // casing middle (owner: the casing id)
};

struct KxNtGripData {
  int gripType = 0;
  ZcGeVector2d direction{0.0, 0.0};
  // The dimensions of the last set made for the grip, in the order made.
  ZcArray<ZcDbDimData*> dimensions{0, 8};
  int index = 0;
  int kind = 0;
  int ownerId = 0;
  int vertexIndex = -1;
};
