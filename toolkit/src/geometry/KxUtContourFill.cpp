/*
 * Fills a contour with block references in two stages. The first flattens a copy of the contour,
 * lays a grid over its rotated bounding rectangle, optionally moves and thins the points, and
 * keeps those inside. The second takes a list of points, such as that grid, and places a scaled
 * and rotated block at each one whose box does not cross the contour. Both stages rely on the same
 * rectangle helper, which follows the current UCS. Output lists are appended to, not cleared.
 */
#include <toolkit/KxUtContourFill.h>

#include <toolkit/KxUtColor.h>

#include <db/AdsDefs.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayoutManager.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Curve.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <numerics/KxGePolyline.h>
#include <numerics/KxUtMathematics.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numbers>
#include <random>

namespace {


// The module's random numbers, seeded with the time when the module loads.
std::mt19937& Random() {
  // A function static is built on first use, so the seed is taken at the first draw and later
  // draws continue the same sequence. There is no lock around the engine, so callers must stay on
  // one thread.
  static std::mt19937 engine(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return engine;
}

// A real in [a, b): one 32-bit draw scaled, drawn again when it reaches b.
double RandomReal(double a, double b) {
  for (;;) {
    const double r = double(Random()()) * (1.0 / 4294967296.0) * (b - a) + a;
    // Rounding can lift a draw to b itself, hence the repeat. With an empty range no draw could
    // pass the test, so the second condition ends the loop.
    if (r < b || !(b > a)) return r;
  }
}

// An integer in [a, b].
int RandomInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(Random()); }

double PositiveMod(double value, double step) {
  double r = std::fmod(value, step);
  // fmod keeps the sign of the value: -3 with step 5 gives -3, raised to 2. The step must be
  // positive.
  if (r < 0.0) r += step;
  return r;
}

// A closed copy of the contour lying at Z = 0; null for other kinds.
std::unique_ptr<ZcDbCurve> FlatCopy(ZcDbEntity* contour) {
  if (const ZcDbPolyline* lw = ZcDbPolyline::cast(contour)) {
    std::unique_ptr<ZcDbPolyline> copy(ZcDbPolyline::cast(lw->clone()));
    if (!copy) return nullptr;
    copy->setClosed(true);
    copy->setElevation(0.0);
    if (copy->numVerts() < 3) return nullptr;
    return copy;
  }
  if (ZcDb2dPolyline* p2 = ZcDb2dPolyline::cast(contour)) {
    // The conversion works on a clone, so the caller's polyline is never handed to convertFrom.
    std::unique_ptr<ZcDb2dPolyline> source(ZcDb2dPolyline::cast(p2->clone()));
    if (!source) return nullptr;
    auto copy = std::make_unique<ZcDbPolyline>();
    ZcDbEntity* from = source.get();
    if (copy->convertFrom(from, false) != Zcad::eOk) return nullptr;
    copy->setClosed(true);
    // The candidates lie at Z = 0: a copy left at the polyline's elevation
    // would meet none of the test segments and report every point outside.
    copy->setElevation(0.0);
    if (copy->numVerts() < 3) return nullptr;
    return copy;
  }
  if (ZcDb3dPolyline* p3 = ZcDb3dPolyline::cast(contour)) {
    KxGePolyline3d record;
    record.ConvertFrom3dPolyline(p3);
    std::unique_ptr<ZcDbPolyline> copy(record.GetAcDbPolyline());
    if (!copy) return nullptr;
    copy->setClosed(true);
    if (copy->numVerts() < 3) return nullptr;
    return copy;
  }
  if (const ZcDbCircle* circle = ZcDbCircle::cast(contour)) {
    std::unique_ptr<ZcDbCircle> copy(ZcDbCircle::cast(circle->clone()));
    if (!copy) return nullptr;
    // Only the centre is moved; the normal stays as it was.
    ZcGePoint3d c = copy->center();
    c.z = 0.0;
    copy->setCenter(c);
    return copy;
  }
  if (const ZcDbEllipse* ellipse = ZcDbEllipse::cast(contour)) {
    std::unique_ptr<ZcDbEllipse> copy(ZcDbEllipse::cast(ellipse->clone()));
    if (!copy) return nullptr;
    ZcGePoint3d c = copy->center();
    c.z = 0.0;
    copy->setCenter(c);
    return copy;
  }
  if (const ZcDbSpline* spline = ZcDbSpline::cast(contour)) {
    std::unique_ptr<ZcDbSpline> copy(ZcDbSpline::cast(spline->clone()));
    if (!copy) return nullptr;
    if (copy->hasFitData()) {
      // The fit points flattened and the start appended to close the curve.
      ZcGePoint3dArray fit;
      int degree = 3;
      double tol = 0.0;
      bool tangents = false;
      ZcGeVector3d t0, t1;
      copy->getFitData(fit, degree, tol, tangents, t0, t1);
      if (fit.isEmpty()) return nullptr;
      ZcGePoint3d start = fit[0];
      copy->getStartPoint(start);
      for (int i = 0; i < fit.length(); ++i) fit[i].z = 0.0;
      // The start still has its own Z here; the control point loop below brings it to 0. That loop
      // must come after setFitData, which computes the control points anew.
      fit.append(start);
      copy->setFitData(fit, degree, tol, ZcGeVector3d::kIdentity, ZcGeVector3d::kIdentity);
    }
    for (int i = 0; i < copy->numControlPoints(); ++i) {
      ZcGePoint3d p;
      copy->getControlPointAt(i, p);
      p.z = 0.0;
      copy->setControlPointAt(i, p);
    }
    return copy;
  }
  return nullptr;
}

// Inside test: an odd number of crossings of the segment from an outside
// point to the candidate with the contour.
bool Inside(const ZcDbCurve& contour, const ZcGePoint3d& outside, const ZcGePoint3d& candidate) {
  ZcDbLine ray(outside, ZcGePoint3d(candidate.x, candidate.y, 0.0));
  ZcGePoint3dArray hits;
  // A failed intersection counts as outside, so the candidate is dropped.
  if (contour.intersectWith(&ray, ZcDb::kOnBothOperands, hits) != Zcad::eOk) return false;
  ZcArray<ZcGePoint3d> pts;
  for (int i = 0; i < hits.length(); ++i) pts.append(hits[i]);
  int count = pts.length();
  // A ray through a vertex can report the same point for both adjoining segments. Without this
  // step one crossing would count as two and turn the parity around.
  KxUtMathematics::removeDuplicatesPoints3D(pts, count, 1e-5);
  return (pts.length() % 2) == 1;
}


}  // namespace

// Replaces the rectangle's vertices with a box around the entity, turned by the UCS direction plus
// the given angle in degrees. The entity's world extents are rotated back, boxed again, widened by
// the margins and rotated forward. The result encloses the entity but need not be the tightest
// fit: extents of 10 by 10 at 45 degrees give sides of about 14.14.
Zcad::ErrorStatus kxutFindExtOfEntityUCS(ZcDbEntity* entity, ZcDbPolyline* rectangle, double angle, double marginX,
                                         double marginY) {
  // Null arguments would be dereferenced: refused with a status.
  if (entity == nullptr || rectangle == nullptr) return Zcad::eInvalidInput;
  ZcGeMatrix3d ucs;
  zcedGetCurrentUCS(ucs);
  ZcGePoint3d origin;
  ZcGeVector3d xAxis, yAxis, zAxis;
  ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
  double d = std::atan2(xAxis.y, xAxis.x) * 180.0 / std::numbers::pi;
  if (d < 0.0) d += 360.0;
  // Directions are folded into 0 to 180 degrees: an X axis of (0,-1) gives -90, then 270, then 90.
  if (d > 180.0) d = std::fmod(d, 180.0);
  if (angle > 180.0) angle = std::fmod(angle, 180.0);
  // With the UCS Z axis pointing down the angle runs the other way seen from above: direction 30
  // and angle 15 give 15 instead of 45.
  const double f = (zAxis.z < 0.0 ? d - angle : d + angle) * std::numbers::pi / 180.0;

  ZcDbExtents ext;
  // An entity without extents would give a rectangle of made-up corners
  // reported as success: its status is answered instead.
  if (Zcad::ErrorStatus es = entity->getGeomExtents(ext); es != Zcad::eOk) return es;
  ext.transformBy(ZcGeMatrix3d::rotation(-f, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin));
  const double x0 = ext.minPoint().x, y0 = ext.minPoint().y, x1 = ext.maxPoint().x, y1 = ext.maxPoint().y;
  rectangle->reset(false, 0);
  // kxutGridPoints relies on this order: vertex 0 to 3 is the width and vertex 0 to 1 the height.
  const ZcGePoint2d corners[4] = {{x0 - marginX, y0 - marginY},
                                  {x0 - marginX, y1 + marginY},
                                  {x1 + marginX, y1 + marginY},
                                  {x1 + marginX, y0 - marginY}};
  for (unsigned i = 0; i < 4; ++i) rectangle->addVertexAt(i, corners[i], 0.0, -1.0, -1.0);
  rectangle->setClosed(true);
  return rectangle->transformBy(ZcGeMatrix3d::rotation(f, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin));
}

// Appends points at equal distances along the curve, from start up to but not including its end:
// length 10, step 3 and start 1 give 1, 4 and 7. The result 1 says that the input was usable, not
// that points were added.
int kxutDivideCurve(ZcArray<ZcGePoint3d>& points, ZcDbEntity* curve, double step, double start) {
  const ZcDbCurve* c = ZcDbCurve::cast(curve);
  // Written as a negation so that NaN is refused too; a step of zero would never end the loop.
  if (c == nullptr || !(step > 0.0)) return 0;
  double endParam = 0.0, length = 0.0;
  if (c->getEndParam(endParam) != Zcad::eOk || c->getDistAtParam(endParam, length) != Zcad::eOk) return 1;
  for (double s = start; s < length; s += step) {
    ZcGePoint3d p;
    // A negative start is stepped over until the distance reaches the curve: -2 with step 3 begins
    // at 1.
    if (s >= 0.0 && c->getPointAtDist(s, p) == Zcad::eOk) points.append(p);
  }
  return 1;
}

// Returns FALSE when the contour cannot be flattened, a step is not positive or the extents fail;
// TRUE does not promise any points. Moving and thinning run before the inside test, so a point
// moved over the edge is dropped.
int kxutGridPoints(ZcDbEntity* contour, double stepX, double stepY, double angle, int stagger,
                   ZcArray<ZcGePoint3d>& points, int jitter, double symbolSize, int alignment, double* basePoint,
                   int thin, int keepPercent) {
  std::unique_ptr<ZcDbCurve> flat = FlatCopy(contour);
  if (!flat || !(stepX > 0.0) || !(stepY > 0.0)) return FALSE;

  ZcDbPolyline outer, grid;
  // The margin of 0.1 puts the outer rectangle's corners clear of the contour, which gives the
  // inside test a start point known to be outside.
  if (kxutFindExtOfEntityUCS(flat.get(), &outer, angle, 0.1, 0.1) != Zcad::eOk ||
      kxutFindExtOfEntityUCS(flat.get(), &grid, angle, 0.0, 0.0) != Zcad::eOk) {
    return FALSE;
  }
  ZcGePoint3d outside, v[4];
  outer.getPointAt(0, outside);
  for (unsigned i = 0; i < 4; ++i) grid.getPointAt(i, v[i]);
  const double width = v[0].distanceTo(v[3]);
  const double height = v[0].distanceTo(v[1]);

  double u = 0.0, w = 0.0;
  switch (alignment) {
    // The remainder as first offset lines the grid up with the far side: height 10 and step 3
    // start at 1, then 4 and 7, a whole step below the top.
    case 1: w = std::fmod(height, stepY); break;
    case 2: u = std::fmod(width, stepX); w = std::fmod(height, stepY); break;
    case 3: u = std::fmod(width, stepX); break;
    case 4:
      if (basePoint != nullptr) {
        // The grid is shifted so that it runs through the base point. Unrotated, with base X 2,
        // corner X 5 and step 4, the offset is 1, so the first column stands at 6, one step from
        // the base.
        u = PositiveMod(basePoint[0] - v[0].x, stepX);
        w = PositiveMod(basePoint[1] - v[0].y, stepY);
      }
      break;
    default: break;
  }

  ZcDbLine bottom(v[0], v[3]), top(v[1], v[2]);
  ZcArray<ZcGePoint3d> b, t;
  kxutDivideCurve(b, &bottom, stepX, u);
  kxutDivideCurve(t, &top, stepX, u);
  std::vector<ZcGePoint3d> candidates;
  for (int i = 0; i < b.length() && i < t.length(); ++i) {
    if (b[i].isEqualTo(t[i])) continue;  // a contour without height has no columns
    ZcDbLine column(b[i], t[i]);
    ZcArray<ZcGePoint3d> c;
    // Staggered columns use twice the step, and odd ones begin one step higher: with step 5 and no
    // offset, even columns hold 0, 10, 20 and odd ones 5, 15, 25.
    const double step = stagger ? 2.0 * stepY : stepY;
    const double offset = (stagger && i % 2 == 1) ? w + stepY : w;
    kxutDivideCurve(c, &column, step, offset);
    for (int k = 0; k < c.length(); ++k) candidates.push_back(c[k]);
  }

  if (jitter) {
    // Half the free gap for each of two neighbours: steps 10 and 8 with size 2 give 3, so points 8
    // apart stay at least 2 apart.
    const double room = (std::min(stepX, stepY) - symbolSize) / 2.0;
    if (room > 0.0) {  // no room, or a symbol larger than the step: nothing to move
      for (ZcGePoint3d& p : candidates) {
        const double len = RandomReal(0.0, room);
        const double dir = RandomReal(0.0, 2.0 * std::numbers::pi);
        p += ZcGeVector3d(len * std::cos(dir), len * std::sin(dir), 0.0);
      }
    }
  }
  if (thin && !candidates.empty()) {
    const int n = static_cast<int>(candidates.size());
    // The product is formed in 64 bits because count times percent can exceed an int.
    const long long threshold = static_cast<long long>(n) * keepPercent / 100;
    std::vector<ZcGePoint3d> kept;
    for (const ZcGePoint3d& p : candidates) {
      // Each point is drawn for on its own, so the number kept varies. The range has n + 1 values:
      // 200 points at 25 percent give threshold 50 and a chance of 51 in 201. Even 0 percent can
      // keep a point.
      if (RandomInt(0, n) <= threshold) kept.push_back(p);
    }
    candidates.swap(kept);
  }
  for (const ZcGePoint3d& p : candidates) {
    if (Inside(*flat, outside, p)) points.append(p);
  }
  return TRUE;
}

// The contour must be open for reading and is left open. The ids of the references placed are
// appended to placed; failures are not reported otherwise.
void kxutShadeContour(ZcDbEntity* contour, const CString& layer, ZcDbObjectId blockId,
                      const ZcArray<ZcGePoint3d>& points, double width, double height, int fixedScale, int atPoints,
                      int tag, double angle, int randomAngle, const CString& color, ZcArray<ZcDbObjectId>& placed) {
  const ZcDbCurve* area = ZcDbCurve::cast(contour);
  if (area == nullptr || blockId.isNull()) return;
  const ZcCmColor cmColor = kxedStringToColor(color);
  double contourArea = 0.0;
  area->getArea(contourArea);

  // A reference that never enters the database, used only to measure the block at the origin
  // without rotation.
  ZcDbBlockReference sample(ZcGePoint3d::kOrigin, blockId);
  ZcDbExtents ext;
  if (sample.getGeomExtents(ext) != Zcad::eOk) return;
  const double w = ext.maxPoint().x - ext.minPoint().x;
  const double h = ext.maxPoint().y - ext.minPoint().y;
  ZcGeScale3d scale(1.0);
  if (!fixedScale) {
    // Each scale is the larger of the two sizes divided by the smaller one.
    const double sx = w > width ? w / width : width / w;
    const double sy = h > height ? h / height : height / h;
    // A block or a size of no extent would give an infinite or undefined
    // scale, which corrupts the references placed: they keep scale 1.
    if (std::isfinite(sx) && sx > 0.0 && std::isfinite(sy) && sy > 0.0) scale = ZcGeScale3d(sx, sy, 1.0);
  }
  // Must come before the measuring below, so that both the area test and the centre offset refer
  // to the scaled block.
  sample.setScaleFactors(scale);
  ZcDbPolyline rect;
  if (kxutFindExtOfEntityUCS(&sample, &rect, 0.0, 0.0, 0.0) != Zcad::eOk) return;
  double rectArea = 0.0;
  rect.getArea(rectArea);
  // A block whose box has more area than the contour cannot fit inside, so nothing is placed.
  if (rectArea > contourArea) return;
  ZcGeVector3d centre(0.0, 0.0, 0.0);
  if (!atPoints) {
    ZcDbExtents rext;
    rect.getGeomExtents(rext);
    const ZcGePoint3d mid = rext.minPoint() + (rext.maxPoint() - rext.minPoint()) / 2.0;
    // Vector from the insertion point to the middle of the block's box; it stays zero when the
    // insertion points themselves go on the points.
    centre = mid - sample.position();
  }
  if (randomAngle) std::srand(static_cast<unsigned>(std::time(nullptr)));
  const double fixedAngle = angle * std::numbers::pi / 180.0;

  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTableRecord* space = nullptr;
  const ZcDbObjectId spaceId = kxp::LayoutManager()->getActiveLayoutBTRId(db);
  // The space stays open for writing through the whole loop. The loop has no return, so the close
  // at the end is always reached.
  if (zcdbOpenObject(space, spaceId, ZcDb::kForWrite) != Zcad::eOk || space == nullptr) return;
  // The application name must be registered before extended data can be attached under it.
  if (tag) zcdbRegApp(L"KXUT_SHADE");
  // Sixteen hexadecimal digits of a 64-bit handle and the terminator.
  wchar_t handle[17] = L"";
  contour->handle().getIntoAsciiBuffer(handle, 17);
  for (int i = 0; i < points.length(); ++i) {
    const double rotation = randomAngle ? std::rand() / 5215.189175235227 : fixedAngle;
    ZcGePoint3d position = points[i];
    if (!atPoints) {
      ZcGeVector3d c = centre;
      // The offset has to turn with the block. rotateBy changes its vector in place, hence the
      // fresh copy on each pass. A centre of (2,1) turned by 90 degrees is (-1,2), so for the
      // point (10,10) the insertion point is (11,8).
      position -= c.rotateBy(rotation, ZcGeVector3d::kZAxis);
    }
    auto* ref = new ZcDbBlockReference(position, blockId);
    ref->setScaleFactors(scale);
    ref->setRotation(rotation);
    ref->setColor(cmColor, true);
    ZcDbPolyline box;
    // Starts as true so that a reference without extents is discarded.
    bool crosses = true;
    if (kxutFindExtOfEntityUCS(ref, &box, 0.0, 0.0, 0.0) == Zcad::eOk) {
      // Placed when the host finds no crossing (or cannot intersect them).
      ZcGePoint3dArray hits;
      // Only crossings are tested. A box wholly outside has none either, so the points are
      // expected to lie inside the contour.
      crosses = area->intersectWith(&box, ZcDb::kOnBothOperands, hits) == Zcad::eOk && hits.length() > 0;
    }
    if (crosses) {
      delete ref;
      continue;
    }
    ref->setLayer(layer);
    if (tag) {
      // Group 1001 names the application and 1000 holds a string, here the contour's handle, so a
      // reference can be traced back to its contour. The list remains ours to release after
      // setXData.
      resbuf* xdata = zcutBuildList(1001, L"KXUT_SHADE", 1000, handle, 0);
      ref->setXData(xdata);
      zcutRelRb(xdata);
    }
    ZcDbObjectId id;
    if (space->appendZcDbEntity(id, ref) != Zcad::eOk) {
      // Until the append succeeds the reference belongs to this function and is deleted;
      // afterwards the database owns it and it must only be closed.
      delete ref;
      continue;
    }
    ref->close();
    placed.append(id);
  }
  space->close();
}
