// Mask and border drawing shared by the straight and the curved label
// borders (not exported).
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/GeArrays.h>

class ZcDbPolyline;
class ZcGiWorldDraw;

namespace kxst {

// Whether the draw is exactly the capturing world draw (not a derived one).
bool isExactCapture(ZcGiWorldDraw* worldDraw);
// Fills the outline in the mask colour: a wipeout in the capture when
// maskWipeout is set (only for more than two points), else a filled
// polygon. Fill type and true colour are restored (fill never).
void drawMask(ZcGiWorldDraw* worldDraw, const ZcGePoint3dArray& outline, int maskWipeout, const ZcCmColor& maskColor);
// Draws the polyline with kxstDrawPolyline in the colour, line type and
// line weight given; the three traits are restored afterwards.
void drawBorder(ZcGiWorldDraw* worldDraw, ZcDbPolyline* border, const ZcCmColor& color,
                const ZcDbObjectId& linetype, ZcDb::LineWeight lineWeight);

}  // namespace kxst
