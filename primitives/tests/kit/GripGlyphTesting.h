// The points of a grip glyph as the module's grip service draws them: the
// glyph is drawn through kxobGripWorldDraw into a recording draw and the
// points of its filled shape are read back. For the tests of entities whose
// grips draw glyphs.
#pragma once

#include <primitives/KxObGrips.h>

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <gi/RecordingDraw.h>

namespace prtest {

// The glyph's points in drawing order into `points` (room for 4); their count,
// 0 for the circle (glyph 1) and for a glyph outside 0..11.
inline int GripGlyphPoints(int glyph, const ZcGePoint3d& gripPoint, double gripSize, const ZcGeVector2d& direction,
                           ZcGePoint3d* points) {
  kxp::RecordingDraw rec;
  kxobGripWorldDraw(glyph, gripPoint, &rec, ZcDbObjectId::kNull, 0, nullptr, gripSize, direction);
  for (const kxp::RecordedCall& call : rec.calls()) {
    if (call.kind != kxp::GiCall::Shell) continue;
    const int n = static_cast<int>(call.points.size());
    for (int i = 0; i < n && i < 4; ++i) points[i] = call.points[i];
    return n < 4 ? n : 4;
  }
  return 0;
}

}  // namespace prtest
