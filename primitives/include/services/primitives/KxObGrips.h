// Grip glyphs shared by every entity of the system, so that all modules show
// their grips in the same shapes and colours. An entity's grip draw callback
// forwards here with the glyph it wants in front and the glyph's direction
// at the end.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>

class ZcGiWorldDraw;

// The glyph shapes (the int taken by kxobGripWorldDraw).
enum KxObGripGlyph : int {
  kKxObGripSquare = 0,          // square along the direction
  kKxObGripCircle = 1,          // circle
  kKxObGripDiamond = 2,         // diamond along the direction
  kKxObGripTriangleUp = 3,      // triangle pointing up the world Y axis
  kKxObGripArrow = 4,           // arrowhead along the direction
  kKxObGripRhombusAlong = 5,    // rhombus long along the direction
  kKxObGripRhombusAcross = 6,   // rhombus long across the direction
  kKxObGripCornerUpperLeft = 7,   // right triangles by their right angle
  kKxObGripCornerLowerLeft = 8,
  kKxObGripCornerUpperRight = 9,
  kKxObGripCornerLowerRight = 10,
  kKxObGripRectangle = 11,      // rectangle along the direction
  kKxObGripGlyphCount = 12
};

// Draws grip glyph `glyph` (0..11) at gripPoint into worldDraw: the filled
// shape in the grip colour (GRIPCOLOR / GRIPHOVER / GRIPHOT for draw types
// 0 / 1 / 2), then its outline in colour 250. gripSize is in drawing units;
// direction orients the glyphs that have one. entityId and imageGripPoint are
// not used (they mirror the host's grip draw callback). A glyph outside 0..11
// only sets the fill traits. Always returns true.
bool kxobGripWorldDraw(int glyph, const ZcGePoint3d& gripPoint, ZcGiWorldDraw* worldDraw,
                       const ZcDbObjectId& entityId, int drawType, ZcGePoint3d* imageGripPoint,
                       double gripSize, const ZcGeVector2d& direction);
