// Label text drawn along a curve (module-internal): every character placed
// on an offset of the curve the label annotates and turned with it, and the
// mask and border as a band that follows the curve. Both drawings fall back
// to the straight kxstDrawMText / kxstDrawMTextBorder when no baseline
// curve can be found for the text.
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>

class KxRsLabelEntityText;
class ZcDbCurve;
class ZcDbMText;
class ZcGiWorldDraw;

namespace kxst {

// With sideValue < 0, replaces `curve` by its first offset at `distance`
// (-distance when flipped); the old curve is deleted. Otherwise, or when no
// offset is made, nothing changes.
void replaceByOffsetCurve(ZcDbCurve*& curve, double distance, double sideValue, int flipped);
// The first offsets of `curve` at d1 and d2, both negated when flipped and
// again when sideValue < 0; each left unset when none is made.
void getOffsetCurvePair(ZcDbCurve* curve, double d1, double d2, double sideValue, int flipped, ZcDbCurve*& first,
                        ZcDbCurve*& second);
// The curve the text's base line follows (owned by the caller), or null.
// `flipped` tells whether the offsets of this curve run opposite to the
// side test (positive to the right). The component gives the anchor point,
// attachment, offsets, the layout's scale switch and the style's location
// callback.
ZcDbCurve* getCurvedTextBaseline(ZcDbMText* text, ZcDbCurve* curve, KxRsLabelEntityText* component, int& flipped);
void drawCurvedMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve, KxRsLabelEntityText* component);
void drawCurvedMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                           KxRsLabelEntityText* component, int borderType, double gap, int showBorder,
                           int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                           ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor);

}  // namespace kxst
