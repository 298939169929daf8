// Arrowheads at the start of a leader. The arrow type number is stored in
// label styles, so the numbering is part of the drawing format.
#pragma once

#include <ge/Point3d.h>

class ZcGiWorldDraw;

namespace KxSt {

enum ArrowType : int {
  kArrowNone = 0,
  kArrowClosedFilled = 1,
  kArrowDot = 2,
  kArrowArchTick = 3,
  kArrowOblique = 4,
  kArrowOpen = 5,
  kArrowOrigin = 6,
  kArrowOrigin2 = 7,
  kArrowRightAngle = 8,
  kArrowOpen30 = 9,
  kArrowDotSmall = 10,
  kArrowDotBlank = 11,
  kArrowDotSmallBlank = 12,
  kArrowBox = 13,
  kArrowBoxFilled = 14,
  kArrowDatumTriangle = 15,
  kArrowDatumTriangleFilled = 16,
  kArrowIntegral = 17,
};

}  // namespace KxSt

// Draws the arrowhead of `arrowType` with its tip at `tip`, pointing away
// from the leader whose direction from the tip is `angle` (radians, XY
// plane); its size is size * scale. `side` chooses the sense of the 45 degree
// turn of the tick, oblique and integral heads (non-zero: counter-clockwise).
// `leaderStart` receives where the leader line begins: the tip, or the back
// of the heads the leader should not cross. Filled heads are solid hatches
// in the plane z = 0; lines keep the tip's z. Unknown types draw nothing.
void kxstDrawArrow(ZcGiWorldDraw* worldDraw, int arrowType, const ZcGePoint3d& tip, double size, double angle,
                   ZcGePoint3d& leaderStart, int side, double scale);
