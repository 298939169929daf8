// KxDb3dPolylineParam: the rule-driven 3D polyline (a 3D polyline with arcs
// drawn by the line rule of its line type). The class is registered so that
// drawings keep such polylines; its rule-driven drawing lands with the
// topographic polyline.
#pragma once

#include <primitives/KxDb3dPolyline.h>

class KxDb3dPolylineParam : public KxDb3dPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDb3dPolylineParam);

  KxDb3dPolylineParam() = default;
  ~KxDb3dPolylineParam() override = default;
};
