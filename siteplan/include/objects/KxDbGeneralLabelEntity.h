// KxDbGeneralLabelEntity: the label of a plan object (curve, point or segment), a general label of the topographic-plan
// module. The class is registered so that drawings keep such labels; of its
// own data it has so far the switch of a station-offset label between a
// fixed X/Y point and a station and offset on the labelled curve.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbGeneralLabelEntity : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelEntity);

  KxDbGeneralLabelEntity() = default;
  ~KxDbGeneralLabelEntity() override = default;

  // 1 when the label sits at a fixed X/Y point (coordinate placement), else 0.
  int fixCoordinateXY() const;
  // Non-zero fixes the label at the current point of its placement; 0 puts
  // it back at the station and offset of that point on the labelled curve.
  // eOk also when nothing changes or the point has no station on the curve
  // (the placement stays); the open status, or eNotThatKindOfClass, when the
  // labelled object cannot be opened as a curve (the placement stays).
  Zcad::ErrorStatus setFixCoordinateXY(int fix);
};
