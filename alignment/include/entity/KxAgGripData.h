// KxAgGripData: the application data of one grip of an alignment: what the
// grip edits (its kind and PI), its tooltip, the dynamic dimension made for
// it, and the geometry the drag and the dimensions start from.
//
// Kinds: 0 PI, 2 curve start, 3 curve radius (middle of the curve), 4 curve
// end, 10 and 11 the PI moved along its incoming or outgoing tangent, 12 the
// joint of two curves, 13 the alignment's start or end.
#pragma once

#include <db/SubentId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>

class ZcDbDimData;

class KxAgGripData {
public:
  int kind = -1;
  int piIndex = -1;
  ZcDbFullSubentPath path;
  int elementIndex = -1;
  // Made by the dimension callback, owned by the host's dimension data.
  ZcDbDimData* dimData = nullptr;
  CString toolTip;
  double dimScale = 0.0;
  // Glyph orientation, and for kinds 10, 11 and 13 the offset of the grip
  // from its base point.
  ZcGeVector2d direction = ZcGeVector2d::kXAxis;
  ZcGePoint2d point;

  KxAgGripData() = default;
  KxAgGripData(const KxAgGripData&) = delete;
  KxAgGripData& operator=(const KxAgGripData&) = delete;
  ~KxAgGripData() = default;
};
