// KxDbPolylineParam: the legacy 2D rule-driven polyline. Drawings of older
// versions hold it; the module registers it so that they read, and
// converts it at drawing load once the conversion lands.
#pragma once

#include <db/entities/Polyline.h>

class KxDbPolylineParam : public ZcDbPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDbPolylineParam);

  KxDbPolylineParam() = default;
  ~KxDbPolylineParam() override = default;
};
