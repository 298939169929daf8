// KxNtGripData: what one grip of a net carries to the host and back (the
// application data of its ZcDbGripData): the glyph and its direction, the
// grip's index in the net's grip list, who owns it (KxNtGripKind with the
// owner's id number), the polyline index of a plan vertex grip's vertex
// when the grips were made, and the dynamic dimensions last made for it.
//
// The record owns every dimension data it was given (and each data's
// dimension): they go when the record goes, at the net's
// gripStatus(kGripsToBeDeleted) or with the net. The host frees none of
// them, so they would leak otherwise.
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

  KxNtGripData() = default;
  KxNtGripData(const KxNtGripData&) = delete;
  KxNtGripData& operator=(const KxNtGripData&) = delete;
  ~KxNtGripData();
  // Takes over a dimension data (and its dimension) and lists it as one of
  // the current set.
  void adopt(ZcDbDimData* data);
  // Empties the current set; what it held stays owned until the record goes.
  void clearDimensions() { dimensions.setLogicalLength(0); }

private:
  ZcArray<ZcDbDimData*> m_owned{0, 8};
};
