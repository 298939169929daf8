// Label text drawn along a curve (module-internal): every character placed
// on an offset of the curve the label annotates and turned with it, and the
// mask and border as a band that follows the curve. Both drawings fall back
// to the straight kxstDrawMText / kxstDrawMTextBorder when no baseline
// curve can be found for the text.
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>

class KxRsLabelEntityText;
class ZcDbCurve;
class ZcDbMText;
class ZcGiWorldDraw;

// What curved drawing needs of a label's text component.
class KxStCurvedTextComponent {
public:
  virtual ~KxStCurvedTextComponent() = default;
  // The text's insertion point and direction in the plan.
  virtual ZcGePoint2d acadTextPointLocation() const = 0;
  virtual ZcGeVector2d acadDirection() const = 0;
  // The anchor point number handed to the label style's location callback.
  virtual int anchorPoint() const = 0;
  // 0-based: value + 1 is the host's attachment point (1 top left ... 9
  // bottom right).
  virtual int attachment() const = 0;
  virtual double offsetX() const = 0;
  virtual double offsetY() const = 0;
  // The owning label layout's flag: offsets scale with the output scale.
  virtual int useScale() const = 0;
  // The location the label style's callback gives for the anchor point;
  // false when no callback is set.
  virtual bool anchorLocation(int anchorPoint, ZcGePoint3d& location) const = 0;
};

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
// side test (positive to the right).
ZcDbCurve* getCurvedTextBaseline(ZcDbMText* text, ZcDbCurve* curve, const KxStCurvedTextComponent* component,
                                 int& flipped);
void drawCurvedMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                     const KxStCurvedTextComponent* component);
void drawCurvedMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                           const KxStCurvedTextComponent* component, int borderType, double gap, int showBorder,
                           int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                           ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor);

// The same for a label's text component, whose anchor point, attachment,
// offsets, layout scale switch and style location callback they read.
ZcDbCurve* getCurvedTextBaseline(ZcDbMText* text, ZcDbCurve* curve, KxRsLabelEntityText* component, int& flipped);
void drawCurvedMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve, KxRsLabelEntityText* component);
void drawCurvedMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                           KxRsLabelEntityText* component, int borderType, double gap, int showBorder,
                           int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                           ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor);

}  // namespace kxst
