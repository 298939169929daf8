// KxDbSlope2dStyle: the style of 2D slopes, kept in the node
// "Slope2d_Styles" of the "Topoplan" tree. The class is registered so that
// drawings keep slope styles; its display components land with the slope.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbSlope2dStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSlope2dStyle);

  KxDbSlope2dStyle() = default;
  ~KxDbSlope2dStyle() override = default;
};
