// Drawing annotation from style settings: the real colour, linetype and line
// weight of a component named logically (by layer, by block or fixed) and
// drawn on its own layer inside an entity; the colour a mask needs to hide
// what lies under a label; the width of a text before it is placed; and
// clipping to a rectangle.
//
// Resolution: by layer takes the component layer's value; by block takes the
// entity's value, or the value of the entity's layer when the entity's own
// setting is by layer; anything else (by-default line weight -3 included) is
// returned as it is.
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

class ZcDbEntity;
class ZcDbLayerTableRecord;
class ZcGiWorldDraw;

// The layer record and the entity are open; the entity's layer is opened for
// read when needed (a layer that does not open stops the host).
ZcCmColor kxstConvertLogicalToRealColor(const ZcCmColor& color, ZcDbLayerTableRecord* layer, ZcDbEntity* entity);
ZcDbObjectId kxstConvertLogicalToRealLinetype(const ZcDbObjectId& linetypeId, ZcDbLayerTableRecord* layer,
                                              ZcDbEntity* entity);
ZcDb::LineWeight kxstConvertLogicalToRealLineweight(ZcDb::LineWeight lineweight, ZcDbLayerTableRecord* layer,
                                                    ZcDbEntity* entity);

// A true colour: white while a plot is generated, else the screen
// background of model space (TILEMODE on) or of the layouts.
ZcCmColor kxstBackgroundColor(ZcGiWorldDraw* worldDraw);

// The X extent of the text laid out as MText (bottom left, at the origin,
// along X, or along Y when `vertical` is not 0); 0 for an empty text.
double kxstTextWidth(const CString& text, double height, const ZcDbObjectId& textStyleId, int vertical);

// 1 when part of the segment lies in the rectangle; the points then bound it.
int kxstClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end);
int kxstIsPointInside(const ZcGeBoundBlock2d& box, const ZcGePoint2d& point);
