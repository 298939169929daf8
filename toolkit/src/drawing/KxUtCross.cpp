/*
 * Draws and computes diagonal crosses at points and polyline vertices, and scales block references
 * together with their attributes. A cross arm is a factor times the current view height, so a
 * marker keeps its apparent size at any zoom if it is drawn again. World points are converted to
 * UCS before they reach zcedGrDraw, which leaves temporary vectors and adds nothing to the
 * drawing. The block functions are separate from this: one derives a factor from a text height and
 * hands it to the other.
 */
#include <toolkit/KxUtCross.h>

#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Vertex.h>
#include <ed/SysVars.h>
#include <ed/TemporaryGraphics.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {


// Falls back to 1.0 when the variable is unreadable or not a real, so an arm is then simply the
// factor in drawing units.
double ViewSize() {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) == RTNORM && rb.restype == RTREAL) return rb.resval.rreal;
  return 1.0;
}

// The false argument marks the triple as a point, so the UCS origin is taken into account.
ZcGePoint3d ToUcs(const ZcGePoint3d& world) {
  ads_point p{world.x, world.y, world.z}, q;
  zcdbWcs2Ucs(p, q, false);
  return ZcGePoint3d(q[0], q[1], q[2]);
}

ZcGePoint3d ToWorld(const ZcGePoint3d& ucs) {
  ads_point p{ucs.x, ucs.y, ucs.z}, q;
  zcdbUcs2Wcs(p, q, false);
  return ZcGePoint3d(q[0], q[1], q[2]);
}

// The arm end at the angle (degrees) in the X/Y plane of the centre's frame.
ZcGePoint3d End(const ZcGePoint3d& c, double degrees, double arm) {
  const double a = degrees * std::numbers::pi / 180.0;
  return ZcGePoint3d(c.x + arm * std::cos(a), c.y + arm * std::sin(a), c.z);
}

void Draw(const ZcGePoint3d& from, const ZcGePoint3d& to, int color) {
  ads_point a{from.x, from.y, from.z}, b{to.x, to.y, to.z};
  zcedGrDraw(a, b, color, 0);
}

// Both diagonals of a cross whose centre is in UCS coordinates.
void DrawDiagonals(const ZcGePoint3d& ucsCenter, int color, double arm) {
  Draw(End(ucsCenter, -45, arm), End(ucsCenter, 135, arm), color);
  Draw(End(ucsCenter, 45, arm), End(ucsCenter, 225, arm), color);
}

}  // namespace

// The ends come back in WCS in the fixed order 225, 135, 45, -45 degrees, measured in the UCS
// plane; what ends held before is discarded. With a view height of 500 and factor 0.02 the arm is
// 10, so each end lies about 7.07 from the centre along both UCS axes.
void kxutCalculateCross(const ZcGePoint3d& center, ZcArray<ZcGePoint3d>& ends, double factor) {
  const double arm = factor * ViewSize();
  const ZcGePoint3d c = ToUcs(center);
  ends.setLogicalLength(0);
  for (double a : {225.0, 135.0, 45.0, -45.0}) ends.append(ToWorld(End(c, a, arm)));
}

void kxutDrawCross(const ZcGePoint3d& center, int color, double factor, int square) {
  const double arm = factor * ViewSize();
  const ZcGePoint3d c = ToUcs(center);
  DrawDiagonals(c, color, arm);
  if (square) {
    const ZcGePoint3d e45 = End(c, 45, arm), e135 = End(c, 135, arm), e225 = End(c, 225, arm),
                      em45 = End(c, -45, arm);
    Draw(e135, e45, color);    // top
    Draw(e135, e225, color);   // left
    Draw(e225, em45, color);   // bottom
    Draw(em45, e45, color);    // right
  }
}

// Segments join the vertices by straight lines, so an arc segment appears as its chord.
void kxutDrawCrossByPolyline(ZcDbPolyline* polyline, int color, double factor, int segments, int segmentColor) {
  if (polyline == nullptr) return;
  const double arm = factor * ViewSize();
  const double z = polyline->elevation();
  const unsigned n = polyline->numVerts();
  auto vertex = [&](unsigned i) {
    ZcGePoint2d p;
    polyline->getPointAt(i, p);
    return ToUcs(ZcGePoint3d(p.x, p.y, z));
  };
  for (unsigned i = 0; i < n; ++i) DrawDiagonals(vertex(i), color, arm);
  // n is unsigned, so the n > 1 test also keeps n - 1 below from wrapping around for an empty
  // polyline.
  if (segments && n > 1) {
    for (unsigned i = 0; i + 1 < n; ++i) Draw(vertex(i), vertex(i + 1), segmentColor);
    if (polyline->isClosed()) Draw(vertex(n - 1), vertex(0), segmentColor);
  }
}

void kxutDrawCrossBy3dPolyline(ZcDb3dPolyline* polyline, int color, double factor) {
  if (polyline == nullptr) return;
  const double arm = factor * ViewSize();
  std::unique_ptr<ZcDbObjectIterator> it(polyline->vertexIterator());
  if (!it) return;
  for (it->start(); !it->done(); it->step()) {
    // A vertex in the database is opened through its id, one held in memory comes from the
    // iterator. Only the first kind may be closed here, which is what opened records.
    ZcDb3dPolylineVertex* v = nullptr;
    bool opened = false;
    ZcDbObjectId id = it->objectId();
    if (!id.isNull() && zcdbOpenObject(v, id, ZcDb::kForRead) == Zcad::eOk && v != nullptr) opened = true;
    if (v == nullptr) v = ZcDb3dPolylineVertex::cast(it->entity());
    if (v == nullptr) continue;
    DrawDiagonals(ToUcs(v->position()), color, arm);
    if (opened) v->close();
  }
}

void kxutDrawCrossByPoint3dArray(const ZcArray<ZcGePoint3d>& points, int color, double factor) {
  const double arm = factor * ViewSize();
  for (int i = 0; i < points.length(); ++i) {
    // The arms are laid out in the WCS XY plane and converted afterwards, while the other crosses
    // are laid out in the UCS plane; under a rotated UCS the two kinds are turned against each
    // other.
    const ZcGePoint3d& c = points[i];
    Draw(ToUcs(End(c, -45, arm)), ToUcs(End(c, 135, arm)), color);
    Draw(ToUcs(End(c, 45, arm)), ToUcs(End(c, 225, arm)), color);
  }
}

// The reference must be open for write. Attributes are separate entities that do not follow the
// scale factors, so each is scaled about the insertion point: with factor 2, one 5 units away ends
// up 10 away and twice as tall.
void kxutBlockScale(ZcDbBlockReference* reference, double factor) {
  if (reference == nullptr) return;
  reference->setScaleFactors(reference->scaleFactors() * factor);
  const ZcGeMatrix3d scaling = ZcGeMatrix3d::scaling(factor, reference->position());
  std::unique_ptr<ZcDbObjectIterator> it(reference->attributeIterator());
  if (!it) return;
  for (it->start(); !it->done(); it->step()) {
    ZcDbObjectId id = it->objectId();
    ZcDbAttribute* attribute = nullptr;
    if (!id.isNull()) {
      if (zcdbOpenObject(attribute, id, ZcDb::kForWrite) != Zcad::eOk || attribute == nullptr) continue;
      attribute->transformBy(scaling);
      attribute->close();
    } else if ((attribute = ZcDbAttribute::cast(it->entity())) != nullptr) {
      attribute->transformBy(scaling);  // a reference held in memory keeps its attributes there
    }
  }
}

// Only the first attribute sets the scale: with a height of 2.5 and a textHeight of 5, the whole
// reference grows by 2. A reference without attributes stays as it is.
void kxutBlockScaleByText(ZcDbBlockReference* reference, double textHeight) {
  if (reference == nullptr) return;
  std::unique_ptr<ZcDbObjectIterator> it(reference->attributeIterator());
  if (!it) return;
  it->start();
  if (it->done()) return;
  double h = 0.0;
  ZcDbObjectId id = it->objectId();
  if (!id.isNull()) {
    ZcDbAttribute* attribute = nullptr;
    if (zcdbOpenObject(attribute, id, ZcDb::kForRead) != Zcad::eOk || attribute == nullptr) return;
    h = attribute->height();
    // Must be closed before kxutBlockScale, which opens the same attribute for write and would
    // skip it if it were still open here.
    attribute->close();
  } else if (const ZcDbAttribute* attribute = ZcDbAttribute::cast(it->entity())) {
    h = attribute->height();
  } else {
    return;
  }
  // An attribute without height would give an infinite scale that corrupts
  // the reference: it stays unchanged.
  if (!(h > 0.0)) return;
  kxutBlockScale(reference, textHeight / h);
}
