/*
 * Finds the point that would close an open polyline with straight sides, and has the host's
 * boundary command trace an outline around a picked point. The first works by geometry alone: it
 * sends rays from both ends and takes the first acceptable meeting point, leaving the vertices
 * unchanged. The second drives the command line, so it saves and restores host state and
 * recognises its result by comparing the drawing's last entity before and after.
 */
#include <toolkit/KxUtContourClose.h>

#include <db/AdsNames.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/CommandCall.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>

#include <cmath>

namespace {

// Intersects the segment from `from` to `to` with the polyline, adding the
// points to `points`; the number of points the list then holds.
int CountContacts(const ZcDbPolyline& pl, const ZcGePoint3d& from, const ZcGePoint3d& to, ZcGePoint3dArray& points) {
  const ZcDbLine segment(from, to);
  pl.intersectWith(&segment, ZcDb::kOnBothOperands, points);
  return points.length();
}

ZcGeVector3d Unit(double x, double y) {
  const double len = std::hypot(x, y);
  // A zero direction stays zero instead of dividing by zero; the ray built from it shrinks to a
  // point.
  return len > 0.0 ? ZcGeVector3d(x / len, y / len, 0.0) : ZcGeVector3d(0.0, 0.0, 0.0);
}

}  // namespace

// The polyline must be open on entry and is closed on every return after the null check, so the
// caller must not use the pointer afterwards. The point is written only when the result is TRUE.
int kxutCloseContour(ZcDbPolyline* polyline, ZcGePoint3d& point) {
  if (polyline == nullptr) return FALSE;
  struct Closer {
    ZcDbPolyline* pl;
    ~Closer() { pl->close(); }
  } closer{polyline};

  const unsigned n = polyline->numVerts();
  ZcGePoint3d s, e;
  if (polyline->isClosed() || n < 3 || polyline->getStartPoint(s) != Zcad::eOk ||
      polyline->getEndPoint(e) != Zcad::eOk || s.isEqualTo(e)) {
    return FALSE;
  }
  ZcGePoint3d p1, pm;
  polyline->getPointAtParam(1.0, p1);
  polyline->getPointAtParam(static_cast<double>(n - 2), pm);
  // Both vectors point outwards, from the neighbouring vertex to the end; for an arc segment this
  // is the chord direction. The rays leave each end to the left, to the right and straight on.
  const ZcGeVector3d a = s - p1, b = e - pm;
  // Meeting points farther from an end than this reach are not found.
  const double length = s.distanceTo(e) + 5.0;

  auto ray = [&](const ZcGePoint3d& origin, const ZcGeVector3d& dir) {
    return ZcDbLine(origin, origin + dir * length);
  };
  const ZcDbLine h = ray(s, Unit(-a.y, a.x)), k = ray(s, Unit(a.y, -a.x)), f = ray(s, Unit(a.x, a.y));
  const ZcDbLine v = ray(e, Unit(-b.y, b.x)), z = ray(e, Unit(b.y, -b.x)), g = ray(e, Unit(b.x, b.y));

  struct Pair {
    const ZcDbLine* first;
    const ZcDbLine* second;
    int limit1;
    bool cumulative;  // the second count also holds the first one's points
    int limit2;
  };
  const Pair pairs[] = {{&h, &v, 1, false, 1}, {&h, &z, 1, false, 1}, {&k, &v, 1, false, 1},
                        {&k, &z, 1, false, 1}, {&f, &v, 0, false, 1}, {&f, &z, 0, false, 1},
                        {&f, &g, 0, false, 1}, {&g, &h, 1, true, 0},  {&g, &k, 0, false, 1}};
  // The order of the table decides which candidate wins. For (0,10), (0,0), (10,0) the ray h runs
  // left and misses v and z at x = 10; k runs right and meets the upward v at (10,10), the missing
  // corner.
  for (const Pair& pair : pairs) {
    ZcGePoint3dArray meet;
    if (pair.first->intersectWith(pair.second, ZcDb::kOnBothOperands, meet) != Zcad::eOk || meet.isEmpty()) continue;
    const ZcGePoint3d x = meet[0];
    ZcGePoint3dArray contacts;
    // Only the stretch up to the meeting point counts, so parts of the contour beyond it do not
    // reject the pair.
    const int c1 = CountContacts(*polyline, pair.first->startPoint(), x, contacts);
    if (c1 > pair.limit1) continue;
    if (!pair.cumulative) contacts.setLogicalLength(0);
    const int c2 = CountContacts(*polyline, pair.second->startPoint(), x, contacts);
    if (c2 > pair.limit2) continue;
    point = x;
    return TRUE;
  }
  return FALSE;
}

ZcDbObjectId kxutBoundary(const double point[3], const LONG_PTR* boundarySet) {
  if (point == nullptr) return ZcDbObjectId::kNull;
  resbuf echo{};
  const bool haveEcho = zcedGetVar(L"CMDECHO", &echo) == RTNORM;
  resbuf quiet{};
  quiet.restype = RTSHORT;
  quiet.resval.rint = 0;
  zcedSetVar(L"CMDECHO", &quiet);
  // Its destructor puts CMDECHO back on each return path, provided the old value could be read.
  struct Restore {
    bool have;
    resbuf value;
    ~Restore() {
      if (have) zcedSetVar(L"CMDECHO", &value);
    }
  } restore{haveEcho, echo};

  ads_name before = {0, 0};
  zcdbEntLast(before);
  ads_name set = {0, 0};
  bool ownSet = false;
  if (boundarySet != nullptr) {
    set[0] = boundarySet[0];
    set[1] = boundarySet[1];
  } else {
    // Everything crossing the current view.
    resbuf ctr{}, size{}, screen{};
    if (zcedGetVar(L"VIEWCTR", &ctr) != RTNORM || zcedGetVar(L"VIEWSIZE", &size) != RTNORM ||
        zcedGetVar(L"SCREENSIZE", &screen) != RTNORM || !(screen.resval.rpoint[1] > 0.0)) {
      return ZcDbObjectId::kNull;
    }
    const double halfH = size.resval.rreal / 2.0;
    // VIEWSIZE is the view's height, so the width follows from the screen's proportions: a height
    // of 100 on a 1600 by 800 screen gives half sizes of 100 and 50.
    const double halfW = size.resval.rreal * screen.resval.rpoint[0] / (2.0 * screen.resval.rpoint[1]);
    const double c0 = ctr.resval.rpoint[0], c1 = ctr.resval.rpoint[1], c2 = ctr.resval.rpoint[2];
    const double lo[3] = {c0 - halfW, c1 - halfH, c2}, hi[3] = {c0 + halfW, c1 + halfH, c2};
    if (zcedSSGet(L"_C", lo, hi, nullptr, set) != RTNORM) return ZcDbObjectId::kNull;
    ownSet = true;
  }
  // The underscores make the names independent of the host's language, and the dash keeps the
  // command from opening a dialog.
  zcedCommandS(RTSTR, L"_-BOUNDARY", RTSTR, L"_A", RTSTR, L"_O", RTSTR, L"_P", RTSTR, L"_B", RTSTR, L"_N", RTPICKS,
               set, RTSTR, L"", RTSTR, L"", RTPOINT, point, RTSTR, L"", RTNONE);
  // A set passed in stays the caller's to free.
  if (ownSet) zcedSSFree(set);
  ads_name after = {0, 0};
  // The command's own status is not used: an unchanged last entity means that nothing was created.
  // If several were created, only the newest is returned.
  if (zcdbEntLast(after) != RTNORM || zds_name_equal(before, after)) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (zcdbGetObjectId(id, after) != Zcad::eOk) return ZcDbObjectId::kNull;
  return id;
}
