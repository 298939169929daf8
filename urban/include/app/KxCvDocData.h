// KxCvDocData: the civil-objects module's view data of one open document,
// read by the 3D fence while it draws: whether the layout (model or paper
// space) was switched since the last command ended, and the view direction
// recorded just before the switch.
#pragma once

#include <ge/Vector3d.h>

class KxCvDocData {
public:
  KxCvDocData() = default;
  virtual ~KxCvDocData() = default;

  int tileModeChanged = 0;
  ZcGeVector3d viewDirection = ZcGeVector3d::kZAxis;
};

// The record of the current document; null without one or while the module
// is not started.
KxCvDocData* kxcvDocData();
