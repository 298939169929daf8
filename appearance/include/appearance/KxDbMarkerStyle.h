// KxDbMarkerStyle: a marker style.
// Registered with its DXF name; it adds no filed data yet.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbMarkerStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbMarkerStyle);

  KxDbMarkerStyle();
  ~KxDbMarkerStyle() override;
};
