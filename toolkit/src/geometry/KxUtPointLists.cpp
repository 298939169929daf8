/*
 * Reduces point lists and turns entities into simpler geometry: repeated or nearly straight points
 * are dropped, curves are sampled into polylines, text is framed by four corners and a polyline's
 * area is split into triangular faces. Curve samples are gathered in one vector in order along the
 * curve, and the result entity is built from it at the end. Two of the duplicate filters and the
 * triangulation copy their data into flat buffers of doubles, call numeric routines through
 * KxMtRedirect and read the buffers back. New entities are handed to the caller as raw pointers.
 */
#include <toolkit/KxUtPointLists.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Face.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <gi/TextStyle.h>
#include <numerics/KxMtRedirect.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

// Fills x, y and z of one extra row after the last boundary point in the structure buffer; that
// row is included in the count passed to JZ_TRI.
constexpr double kEndMarker = -999998.0;

// Direction of a plan vector as an angle from 0 to 2 pi.
double PlanAngle(const ZcGeVector3d& v) {
  double a = std::atan2(v.y, v.x);
  // atan2 gives -pi to pi, so the negative half is moved up: (0, -1) gives 1.5 pi instead of -0.5
  // pi.
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a;
}

// The step that divides a span evenly, close to the given one.
double EvenStep(double span, double step) {
  // Rounding the parts down makes the step equal to or longer than asked: span 10 with step 3
  // gives 3 parts of 3.33. A span shorter than the step stays whole and gets no inner sample.
  const double parts = std::floor(span / step);
  return parts >= 1.0 ? span / parts : span;
}

// Appends the points at distances from + s, from + 2s, ... below `to`.
void SampleSpan(const ZcDbCurve& curve, double from, double to, double s, std::vector<ZcGePoint3d>& out) {
  // Multiplying by k instead of adding s repeatedly keeps rounding from building up. When `to`
  // lies beyond `from`, s must be positive or the loop would not end.
  for (int k = 1;; ++k) {
    const double d = from + k * s;
    if (!(d < to)) break;
    ZcGePoint3d p;
    if (curve.getPointAtDist(d, p) == Zcad::eOk) out.push_back(p);
  }
}

// Samples a whole curve from distance 0 to its length.
void SampleWhole(const ZcDbCurve& curve, double length, double step, bool even, std::vector<ZcGePoint3d>& out) {
  // The end point is left to kxutObjectWeeding. With length 10 and step 3, uneven samples lie at
  // 0, 3, 6 and 9, and the last piece is only 1 long.
  const double s = even ? EvenStep(length, step) : step;
  ZcGePoint3d p;
  if (curve.getPointAtDist(0.0, p) == Zcad::eOk) out.push_back(p);
  SampleSpan(curve, 0.0, length, s, out);
}

// Samples span by span between reference points: the fit points or, without fit data, the curve
// points closest to the control points. The step starts afresh at each reference point. Returns
// false and adds nothing when no reference point can be read.
bool SampleSpline(const ZcDbSpline& spline, double step, bool even, std::vector<ZcGePoint3d>& out) {
  std::vector<ZcGePoint3d> refs;
  // The points that define the curve: when they all lie at one height (and
  // given end tangents are level), so does every point of the spline.
  std::vector<double> definingZ;
  bool levelTangents = true;
  if (spline.hasFitData()) {
    for (int i = 0; i < spline.numFitPoints(); ++i) {
      ZcGePoint3d p;
      if (spline.getFitPointAt(i, p) != Zcad::eOk) continue;
      refs.push_back(p);
      definingZ.push_back(p.z);
    }
    ZcGeVector3d t0, t1;
    if (spline.getFitTangents(t0, t1) == Zcad::eOk) levelTangents = t0.z == 0.0 && t1.z == 0.0;
  } else {
    for (int i = 0; i < spline.numControlPoints(); ++i) {
      ZcGePoint3d c, p;
      if (spline.getControlPointAt(i, c) != Zcad::eOk) continue;
      refs.push_back(spline.getClosestPointTo(c, p) == Zcad::eOk ? p : c);
      // The control point's own height is recorded, because its projection on the curve may carry
      // rounding that would defeat the exact comparison below.
      definingZ.push_back(c.z);
    }
  }
  if (refs.empty()) return false;
  // The vector may already hold points; only those added from here on may have their height reset.
  const std::size_t first = out.size();
  double endParam = 0.0, length = 0.0;
  spline.getEndParam(endParam);
  spline.getDistAtParam(endParam, length);
  const bool closed = spline.isClosed();
  auto distOf = [&](const ZcGePoint3d& p) {
    double d = 0.0;
    return spline.getDistAtPoint(p, d) == Zcad::eOk ? d : 0.0;
  };
  out.push_back(refs.front());
  double previous = distOf(refs.front());
  for (std::size_t j = 1; j < refs.size(); ++j) {
    // On a closed spline the last reference point is taken to be at the end of the curve, where a
    // lookup by position could give distance 0. The span before it is sampled, but the point
    // itself is not added.
    const bool lastOfClosed = closed && j + 1 == refs.size();
    const double d = lastOfClosed ? length : distOf(refs[j]);
    const double s = even ? EvenStep(d - previous, step) : step;
    SampleSpan(spline, previous, d, s, out);
    if (!lastOfClosed) out.push_back(refs[j]);
    previous = d;
  }
  // A flat spline's points are evaluated with rounding in Z (4 comes back as
  // 4.0000000000000009); they are put back at the spline's height, so that
  // the samples of a flat spline all have the same Z.
  if (levelTangents &&
      std::all_of(definingZ.begin(), definingZ.end(), [&](double z) { return z == definingZ.front(); })) {
    for (std::size_t i = first; i < out.size(); ++i) out[i].z = definingZ.front();
  }
  return true;
}

// A lightweight polyline has a single elevation, so it is used only when all heights are exactly
// equal; otherwise a 3D polyline is built. The caller owns the new entity.
ZcDbEntity* PolylineThrough(const std::vector<ZcGePoint3d>& pts) {
  const bool flat = std::all_of(pts.begin(), pts.end(), [&](const ZcGePoint3d& p) { return p.z == pts.front().z; });
  if (flat) {
    auto* pl = new ZcDbPolyline();
    for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, ZcGePoint2d(pts[i].x, pts[i].y), 0.0, -1.0, -1.0);
    pl->setElevation(pts.empty() ? 0.0 : pts.front().z);
    return pl;
  }
  ZcGePoint3dArray a;
  for (const ZcGePoint3d& p : pts) a.append(p);
  return new ZcDb3dPolyline(ZcDb::k3dSimplePoly, a, false);
}

}  // namespace

// Keeps the first point at each x, y position, in input order. The comparison is exact and ignores
// z: of (1, 2, 0) and (1, 2, 5) only the first stays.
void kxutReductPoint3dArray(ZcArray<ZcGePoint3d>& points) {
  ZcArray<ZcGePoint3d> kept;
  std::set<std::pair<double, double>> seen;
  for (int i = 0; i < points.length(); ++i) {
    if (seen.insert({points[i].x, points[i].y}).second) kept.append(points[i]);
  }
  points = kept;
}

// Returns 0 with the array untouched for fewer than two points, otherwise 1, whether or not a
// point was removed.
int kxutRemoveDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points) {
  const int n = points.length();
  if (n < 2) return 0;
  // The plan test of the native routine marks candidates; a point goes only
  // when it also repeats the earlier point's height.
  std::vector<double> buffer(3 * static_cast<std::size_t>(n + 2000), 0.0);
  for (int i = 0; i < n; ++i) {
    buffer[3 * i] = points[i].x;
    buffer[3 * i + 1] = points[i].y;
    buffer[3 * i + 2] = points[i].z;
  }
  std::vector<char> marks(static_cast<std::size_t>(n + 2000), 0);
  // For ordinary coordinates this amounts to exact equality, as doubles near 1 are about 1e-16
  // apart.
  const double tol = 1e-19;
  for (int i = 0; i < n; ++i) {
    // A marked point needs no pass of its own: the earlier point that marked it is compared with
    // the rest as well.
    if (marks[i] != 0) continue;
    for (int j = i + 1; j < n; ++j) {
      if (marks[j] == 0 && std::fabs(points[i].x - points[j].x) <= tol && std::fabs(points[i].y - points[j].y) <= tol &&
          std::fabs(points[i].z - points[j].z) <= tol) {
        marks[j] = -9;
      }
    }
  }
  int vpp = 3, count = n, marker = -9;
  KxMtRedirect::J_CLNT(buffer.data(), &vpp, &count, &marker, marks.data());
  // The count is passed by address and read back, so the array is rebuilt from the rows that
  // J_CLNT reports; the second bound keeps it from exceeding its former length.
  points.setLogicalLength(0);
  for (int i = 0; i < count && i < n; ++i) points.append(ZcGePoint3d(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]));
  return 1;
}

// Unlike the 3D version, this one leaves the search to II_DENT. J_CLNT then takes the same marks
// array, so the two calls must stay in this order.
int kxutRemoveDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points) {
  const int n = points.length();
  if (n < 2) return 0;
  std::vector<double> buffer(2 * static_cast<std::size_t>(n + 2000), 0.0);
  for (int i = 0; i < n; ++i) {
    buffer[2 * i] = points[i].x;
    buffer[2 * i + 1] = points[i].y;
  }
  std::vector<char> marks(static_cast<std::size_t>(n + 2000), 0);
  std::vector<int> work(static_cast<std::size_t>(n + 2000), 0);
  int vpp = 2, ix = 1, iy = 2, count = n, marker = -9;
  double tol = 1e-19;
  KxMtRedirect::II_DENT(buffer.data(), &vpp, &ix, &iy, &count, &tol, marks.data(), work.data());
  KxMtRedirect::J_CLNT(buffer.data(), &vpp, &count, &marker, marks.data());
  points.setLogicalLength(0);
  for (int i = 0; i < count && i < n; ++i) points.append(ZcGePoint2d(buffer[2 * i], buffer[2 * i + 1]));
  return 1;
}

// The output is emptied before the input is read, so the two must be different arrays. Except at
// the closing corner, the tests use neighbours from the input, even ones that were dropped.
// Returns 0 with an empty output for fewer than three points or when neither limit is positive.
int kxutWeedPointsByLineSeg(const ZcArray<ZcGePoint3d>& in, ZcArray<ZcGePoint3d>& out, double minDist,
                            double minAngle) {
  out.setLogicalLength(0);
  const int n = in.length();
  if (n < 3 || (minDist <= 0.0 && minAngle <= 0.0)) return 0;
  const bool closed = in[0].isEqualTo(in[n - 1]);
  int start = 0;
  if (!closed) {
    out.append(in[0]);
    start = 1;
  }
  ZcGePoint3d p;
  for (int i = start; i <= n - 2; ++i) {
    // In a closed list the last point repeats the first, so the predecessor of point 0 is point n
    // - 2.
    p = (i == 0) ? in[n - 2] : in[i - 1];
    const ZcGePoint3d& c = in[i];
    ZcGePoint3d next;
    if (i == n - 2 && closed) {
      // The first input point may have been dropped, so the closing corner is judged against the
      // first point that stayed; with none there is nothing to close.
      if (out.isEmpty()) return 0;
      next = out[0];
    } else {
      next = in[i + 1];
    }
    bool drop = false;
    // A limit of 1e-10 or less switches its test off. The angle, in radians, is tested only when
    // the distance test has not dropped the point.
    if (minDist > 1e-10 && c.distanceTo(p) < minDist) {
      drop = true;
    } else if (minAngle > 1e-10) {
      drop = std::fabs(PlanAngle(c - p) - PlanAngle(next - c)) <= minAngle;
    }
    if (!drop) out.append(c);
  }
  if (!closed) {
    if (!in[n - 1].isEqualTo(p)) out.append(in[n - 1]);
  } else if (!out.isEmpty()) {
    out.append(out[0]);
  }
  return 1;
}

int kxutObjectWeeding(ZcDbEntity* curve, ZcDbEntity** result, double step, int evenStep) {
  // The negated test also refuses a NaN step. A step of 0 could keep SampleSpan running forever.
  if (curve == nullptr || result == nullptr || !(step > 0.0)) return 0;
  const bool even = evenStep != 0;
  std::vector<ZcGePoint3d> pts;
  if (const ZcDbSpline* spline = ZcDbSpline::cast(curve)) {
    if (!SampleSpline(*spline, step, even, pts)) return 0;
  } else if (const ZcDbEllipse* ellipse = ZcDbEllipse::cast(curve)) {
    double endParam = 0.0, length = 0.0;
    ellipse->getEndParam(endParam);
    ellipse->getDistAtParam(endParam, length);
    SampleWhole(*ellipse, length, step, even, pts);
    ZcGePoint3d end;
    // Sampling stops short of the end, so the exact end is added here, from the entity's end point
    // if the lookup by distance fails.
    if (ellipse->getPointAtDist(length, end) == Zcad::eOk || ellipse->getEndPoint(end) == Zcad::eOk) pts.push_back(end);
  } else if (const ZcDbCircle* circle = ZcDbCircle::cast(curve)) {
    const double length = 2.0 * std::numbers::pi * circle->radius();
    SampleWhole(*circle, length, step, even, pts);
    ZcGePoint3d end;
    // A circle ends where it begins, so its start point is added again to close the ring.
    if (circle->getStartPoint(end) == Zcad::eOk) pts.push_back(end);
  } else if (const ZcDbArc* arc = ZcDbArc::cast(curve)) {
    double endParam = 0.0, length = 0.0;
    arc->getEndParam(endParam);
    arc->getDistAtParam(endParam, length);
    SampleWhole(*arc, length, step, even, pts);
    ZcGePoint3d end;
    if (arc->getPointAtParam(endParam, end) == Zcad::eOk) pts.push_back(end);
  } else {
    return 0;
  }
  if (pts.empty()) return 0;
  *result = PolylineThrough(pts);
  return 1;
}

// Both kinds of text give their corners in the order bottom left, top left, top right, bottom
// right. On a return of 0 the output array is left as it was.
int kxutGetBoundingPoints(ZcDbEntity* text, ZcArray<ZcGePoint3d>& out, double marginX, double marginY) {
  if (const ZcDbText* t = ZcDbText::cast(text)) {
    ZcGiTextStyle style;
    // Standard is the fallback for measuring. The size is then taken from the text, whose height
    // can differ from the style's.
    if (fromZcDbTextStyle(style, t->textStyle()) != Zcad::eOk) fromZcDbTextStyle(style, L"Standard");
    style.setTextSize(t->height());
    const wchar_t* s = t->textStringConst();
    const ZcGePoint2d ext = style.extents(s ? s : L"", false, -1, false);
    const double w = ext.x, h = ext.y;
    const double rotation = t->rotation();
    const ZcGeVector3d normal = t->normal();
    const ZcGeVector3d m = ZcGeVector3d(marginX, marginY, 0.0).rotateBy(rotation, normal);
    out.setLogicalLength(0);
    // With rotation 0, normal +Z, position (0, 0), extents 10 by 2 and margins 1 and 0.5, the
    // corners are (-1, -0.5), (-1, 2.5), (11, 2.5) and (11, -0.5).
    const ZcGePoint3d first = t->position() - m;
    const ZcGePoint3d second = first + ZcGeVector3d(ZcGeVector3d::kXAxis).rotateBy(rotation + std::numbers::pi / 2.0, normal) * (h + 2.0 * marginY);
    const ZcGeVector3d along = ZcGeVector3d(ZcGeVector3d::kXAxis).rotateBy(rotation, ZcGeVector3d::kZAxis) * (w + 2.0 * marginX);
    out.append(first);
    out.append(second);
    out.append(second + along);
    out.append(first + along);
    return 1;
  }
  if (const ZcDbMText* mt = ZcDbMText::cast(text)) {
    ZcGePoint3dArray corners;
    if (mt->getBoundingPoints(corners) != Zcad::eOk || corners.length() < 4) return 0;
    ZcGeVector3d d = mt->direction();
    if (d.isZeroLength()) d = ZcGeVector3d::kXAxis;
    d.normalize();
    // Normal cross direction points to the upper side of the text; unit length keeps the margins
    // in drawing units.
    ZcGeVector3d across = mt->normal().crossProduct(d);
    if (!across.isZeroLength()) across.normalize();
    const ZcGeVector3d dx = d * marginX, dy = across * marginY;
    out.setLogicalLength(0);
    out.append(corners[2] - dx - dy);  // bottom left
    out.append(corners[0] - dx + dy);  // top left
    out.append(corners[1] + dx + dy);  // top right
    out.append(corners[3] + dx - dy);  // bottom right
    return 1;
  }
  return 0;
}

// Only vertex positions are read, so an arc segment counts as its chord. Faces are appended to
// those already in the array and belong to the caller. Each return of 0 comes before a face is
// created.
int kxutTriangByPolyline(ZcDbPolyline* boundary, ZcArray<ZcDbFace*>& faces, int hideInner) {
  if (boundary == nullptr) return 0;
  const int n = static_cast<int>(boundary->numVerts());
  if (n < 3) return 0;
  const double z = boundary->thickness() + boundary->elevation();
  // Leaves room for more points than the n given: 10 vertices make 1050 rows. The counts that come
  // back are checked against these capacities before use.
  const int cap = 5 * n + 1000;
  std::vector<double> points(3 * static_cast<std::size_t>(cap), 0.0), structure(3 * static_cast<std::size_t>(cap), 0.0);
  int structureCount = 0;
  for (int i = 0; i < n; ++i) {
    ZcGePoint2d p;
    boundary->getPointAt(static_cast<unsigned>(i), p);
    points[3 * i] = structure[3 * i] = p.x;
    points[3 * i + 1] = structure[3 * i + 1] = p.y;
    points[3 * i + 2] = structure[3 * i + 2] = z;
    ++structureCount;
  }
  for (int k = 0; k < 3; ++k) structure[3 * structureCount + k] = kEndMarker;
  ++structureCount;

  int vpp = 3, ix = 1, iy = 2, iz = 3, pointCount = n, pointCap = cap, chainCount = 0, chainCap = cap,
      triangleCount = 0, triangleCap = 2 * cap;
  std::vector<char> flags(static_cast<std::size_t>(cap), 0);
  std::vector<int> chain(static_cast<std::size_t>(cap), 0), work2(static_cast<std::size_t>(cap), 0),
      work3(static_cast<std::size_t>(cap), 0), work4(2 * static_cast<std::size_t>(cap), 0);
  std::vector<int> triangles(3 * static_cast<std::size_t>(triangleCap), 0),
      links(3 * static_cast<std::size_t>(triangleCap), 0);
  std::vector<double> info(20, 0.0);
  double tol = 1e-5, mode = -10.0;  // the closed structure line bounds the area
  const int status = KxMtRedirect::JZ_TRI(points.data(), &vpp, &ix, &iy, &iz, &pointCount, &pointCap, flags.data(),
                                          structure.data(), &structureCount, chain.data(), &chainCount, &chainCap,
                                          work2.data(), &pointCap, work3.data(), info.data(), &tol, &mode,
                                          triangles.data(), links.data(), &triangleCount, &triangleCap, work4.data());
  if (status != 0 || triangleCount <= 0 || triangleCount > triangleCap || pointCount > pointCap) return 0;

  // The segments of the border chain, as unordered pairs of point numbers.
  std::set<std::pair<int, int>> border;
  for (int i = 0; i + 1 < chainCount && i + 1 < chainCap; ++i) {
    const int a = chain[i], b = chain[i + 1];
    // Putting the smaller number first lets chain step 5-2 match triangle edge 2-5. A pair with an
    // entry of zero or less is no segment.
    if (a > 0 && b > 0) border.insert({std::min(a, b), std::max(a, b)});
  }
  auto pointOf = [&](int number) {
    // Point numbers start at 1, so number 4 begins at index 9.
    const std::size_t k = 3 * static_cast<std::size_t>(number - 1);
    return ZcGePoint3d(points[k], points[k + 1], points[k + 2]);
  };
  for (int t = 0; t < triangleCount; ++t) {
    const int v[3] = {triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]};
    if (v[0] < 1 || v[1] < 1 || v[2] < 1 || v[0] > pointCount || v[1] > pointCount || v[2] > pointCount) continue;
    const ZcGePoint3d a = pointOf(v[0]), b = pointOf(v[1]), c = pointOf(v[2]);
    auto* face = new ZcDbFace(a, b, c, c, true, true, true, true);
    if (hideInner) {
      for (int e = 0; e < 3; ++e) {
        const int p = v[e], q = v[(e + 1) % 3];
        if (border.count({std::min(p, q), std::max(p, q)})) continue;
        face->makeEdgeInvisibleAt(static_cast<std::uint16_t>(e));
        // The third corner is stored twice, so face edge 2 has no length and the side back to the
        // first corner is edge 3; both are hidden together.
        if (e == 2) face->makeEdgeInvisibleAt(3);
      }
    }
    faces.append(face);
  }
  return 1;
}
