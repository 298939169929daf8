// Drawing of texts, blocks, hatches and polylines into any world draw, and
// the masks and borders around label texts and dragged labels.
//
// The same drawing code runs in the host's own world draw (display, plot)
// and in the capturing world draw (KxGiWorldDraw, exactly that class), which
// turns drawing calls into host entities. In the capture, MText, polylines
// and block references are handed over whole, so that each becomes one
// entity of its own kind; elsewhere they are drawn piece by piece through
// primitives every world draw supports. The entities passed in stay the
// caller's and are not changed.
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>

class ZcDbBlockReference;
class ZcDbHatch;
class ZcDbMText;
class ZcDbPolyline;
class ZcGeBoundBlock2d;
class ZcGiWorldDraw;

// The MText: whole in the capture; otherwise each exploded line fragment as
// styled text along the MText's direction (font set with character set 1;
// fragments whose style or font cannot be set are skipped).
void kxstDrawMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text);
// The lightweight polyline: the pline primitive in the capture; otherwise
// its exploded lines and arcs.
void kxstDrawPolyline(ZcGiWorldDraw* worldDraw, ZcDbPolyline* polyline);
// The block reference: a clone in the capture; otherwise its exploded
// visible pieces (attribute definitions left out) and, when withAttributes
// is non-zero, its attributes. An attribute that cannot be opened stops
// the host.
void kxstDrawBlock(ZcGiWorldDraw* worldDraw, ZcDbBlockReference* reference, int withAttributes);
// A pattern hatch as its exploded pieces; a solid one as filled polygons of
// its loops (arcs sampled at the draw's deviation), in the current colour.
void kxstDrawHatch(ZcGiWorldDraw* worldDraw, ZcDbHatch* hatch);

// Mask and border around an MText's box widened by |gap|. Border type 0 is
// a rectangle, any other a capsule with half-circle ends. The mask (drawn
// first, only with showMask) fills in maskColor, as a wipeout in the capture
// when maskWipeout is set; the border (only with showBorder) is drawn in
// the given colour, line type and line weight. The traits are restored.
void kxstDrawMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, int borderType, double gap, int showBorder,
                         int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                         ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor);
// The same around a box given as base point and two side vectors, in the
// plane z = 0: type 0 a rectangle, 1 the rectangle lengthened by `radius`
// at both ends with rounded corners, 2 the circle through its corners;
// other types draw nothing.
void kxstDrawBoundBorder(ZcGiWorldDraw* worldDraw, const ZcGeBoundBlock2d& box, double radius, int borderType,
                         double gap, int showBorder, int showMask, const ZcCmColor& borderColor,
                         const ZcDbObjectId& borderLinetype, ZcDb::LineWeight borderLineWeight,
                         const int& maskWipeout, const ZcCmColor& maskColor);
