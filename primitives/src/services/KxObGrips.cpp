// Grip glyphs: one filled shape in the grip colour with a colour-250 outline.
#include <primitives/KxObGrips.h>

#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

namespace {

// The grip colour of a draw type; false for types that have no variable
// (the drag image and anything beyond): the colour is then left as it is.
bool GripColor(int drawType, Adesk::UInt16& color) {
  const wchar_t* name = nullptr;
  switch (drawType) {
    case 0: name = L"GRIPCOLOR"; break;
    case 1: name = L"GRIPHOVER"; break;
    case 2: name = L"GRIPHOT"; break;
    default: return false;
  }
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return false;
  // The variable can arrive as a short or a long; either one is narrowed to 16 bits. With another
  // result type the function fails and color keeps the caller's value.
  if (rb.restype == RTSHORT) {
    color = static_cast<Adesk::UInt16>(rb.resval.rint);
    return true;
  }
  if (rb.restype == RTLONG) {
    color = static_cast<Adesk::UInt16>(rb.resval.rlong);
    return true;
  }
  return false;
}

// Shifts x and y only and takes z from the caller, so a glyph can keep the grip's elevation or lie
// at z 0.
ZcGePoint3d At(const ZcGePoint3d& g, const ZcGeVector2d& offset, double z) {
  return ZcGePoint3d(g.x + offset.x, g.y + offset.y, z);
}

// The glyph's points in drawing order (none for the circle, glyph 1, and for
// a glyph outside 0..11).
int GripGlyphPoints(int glyph, const ZcGePoint3d& g, double s, const ZcGeVector2d& direction, ZcGePoint3d* pts) {
  // u is the unit direction and p is u turned 90 degrees counter-clockwise: direction (2, 0) gives
  // u (1, 0) and p (0, 1). Glyphs 0, 2, 4, 5, 6 and 11 are built on this pair and turn with the
  // direction; 3 and 7 to 10 follow the x and y axes.
  const ZcGeVector2d u = direction.normal(ZcGeContext::gTol);
  const ZcGeVector2d p(-u.y, u.x);
  const double z = g.z;
  switch (glyph) {
    case 0: {
      const double a = 1.1 * s;
      // Points must run around the perimeter, because the caller joins neighbours and closes the
      // ring. With s = 10 and u = (1, 0) the corners are (11, 11), (-11, 11), (-11, -11) and (11,
      // -11) from the grip.
      pts[0] = At(g, a * (u + p), z);
      pts[1] = At(g, a * (p - u), z);
      pts[2] = At(g, -a * (u + p), z);
      pts[3] = At(g, a * (u - p), z);
      return 4;
    }
    case 2: {
      const double b = 1.4 * s;
      pts[0] = At(g, b * u, z);
      pts[1] = At(g, b * p, z);
      pts[2] = At(g, -b * u, z);
      pts[3] = At(g, -b * p, z);
      return 4;
    }
    case 3: {
      const double c = 1.3 * s;
      pts[0] = ZcGePoint3d(g.x - c, g.y - c, z);
      pts[1] = ZcGePoint3d(g.x, g.y + c, z);
      pts[2] = ZcGePoint3d(g.x + c, g.y - c, z);
      return 3;
    }
    case 4: {
      const double e = 1.1 * s;
      // The base sits half of e behind the grip. With s = 10, e is 11, the base is 5.5 behind and
      // the tip 28.6 - 5.5 = 23.1 ahead.
      const ZcGePoint3d b = At(g, -0.5 * e * u, z);
      pts[0] = At(b, e * p, z);
      pts[1] = At(b, 2.6 * e * u, z);
      pts[2] = At(b, -e * p, z);
      return 3;
    }
    case 5:
      pts[0] = At(g, s * p, z);
      pts[1] = At(g, 2.6 * s * u, z);
      pts[2] = At(g, -s * p, z);
      pts[3] = At(g, -2.6 * s * u, z);
      return 4;
    case 6:
      pts[0] = At(g, 2.0 * s * p, 0.0);
      pts[1] = At(g, s * u, 0.0);
      pts[2] = At(g, -2.0 * s * p, 0.0);
      pts[3] = At(g, -s * u, 0.0);
      return 4;
    case 7: case 8: case 9: case 10: {
      const double c = 1.2 * s;
      const ZcGePoint3d ll(g.x - c, g.y - c, 0.0), ul(g.x - c, g.y + c, 0.0);
      const ZcGePoint3d ur(g.x + c, g.y + c, 0.0), lr(g.x + c, g.y - c, 0.0);
      // Each row is half of the square, with the right angle at its middle point. The case labels
      // keep glyph - 7 within 0..3.
      const ZcGePoint3d table[4][3] = {{ll, ul, ur}, {ul, ll, lr}, {ul, ur, lr}, {ur, lr, ll}};
      for (int i = 0; i < 3; ++i) pts[i] = table[glyph - 7][i];
      return 3;
    }
    case 11: {
      const double e = 1.1 * s;
      const ZcGePoint3d e1 = At(g, -e * u, z), e2 = At(g, e * u, z);
      pts[0] = At(e1, 0.5 * e * p, z);
      pts[1] = At(e1, -0.5 * e * p, z);
      pts[2] = At(e2, -0.5 * e * p, z);
      pts[3] = At(e2, 0.5 * e * p, z);
      return 4;
    }
    default:
      return 0;
  }
}

}  // namespace

bool kxobGripWorldDraw(int glyph, const ZcGePoint3d& gripPoint, ZcGiWorldDraw* worldDraw,
                       const ZcDbObjectId& /*entityId*/, int drawType, ZcGePoint3d* /*imageGripPoint*/,
                       double gripSize, const ZcGeVector2d& direction) {
  if (worldDraw == nullptr) return true;
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  traits.setFillType(kZcGiFillAlways);
  traits.setThickness(3.0);
  Adesk::UInt16 color = 0;
  if (GripColor(drawType, color)) traits.setColor(color);
  // A glyph out of range draws nothing, but the traits set above stay changed.
  if (glyph < 0 || glyph >= kKxObGripGlyphCount) return true;

  ZcGiWorldGeometry& geom = worldDraw->geometry();
  const double radius = 1.2 * gripSize;
  ZcGePoint3d pts[4];
  const int n = GripGlyphPoints(glyph, gripPoint, gripSize, direction, pts);

  if (glyph == kKxObGripCircle) {
    geom.circle(gripPoint, radius, ZcGeVector3d::kZAxis);
  } else {
    // The face list is a count followed by point indices. A triangle gives {3, 0, 1, 2, 3}, and
    // the length n + 1 = 4 leaves the last index out.
    Adesk::Int32 faces[5] = {n, 0, 1, 2, 3};
    geom.shell(static_cast<Adesk::UInt32>(n), pts, static_cast<Adesk::UInt32>(n + 1), faces);
  }

  // The outline comes after the fill, so that the fill does not cover it.
  traits.setColor(250);
  traits.setFillType(kZcGiFillNever);
  traits.setThickness(0.0);

  if (glyph == kKxObGripCircle) {
    geom.circle(gripPoint, radius, ZcGeVector3d::kZAxis);
  } else {
    for (int i = 0; i < n; ++i) {
      // The modulo closes the ring: with n = 4 the last edge runs from pts[3] to pts[0].
      const ZcGePoint3d edge[2] = {pts[i], pts[(i + 1) % n]};
      geom.polyline(2, edge);
    }
  }
  return true;
}
