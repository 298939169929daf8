// KxMt3dGrade: surfaces built from polylines sampled against the planes they
// came from, intersections checked by evaluating both sides, loop removal by
// areas, grades measured between footprint and daylight, and the buffer
// conventions (groups, end triples, numbering) seen through recording fakes.
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxGeSurface.h>
#include <numerics/KxMt3dGrade.h>
#include <rx/testing/AbortCapture.h>

#include "ArgsAt.h"
#include "BoundedMemory.h"
#include "RecordingFake.h"

#include <dbent/Polyline.h>
#include <dbent/Xline.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Markers compared exactly, written to all three coordinates of an end triple. E closes a point
// group or an open polyline and also separates runs in a returned result; C takes its place after
// a closed polyline.
constexpr double E = -999999.0;
constexpr double C = -999998.0;

// Returns a bare new polyline, so each caller has to hand it to a unique_ptr or to an Owned list,
// or it leaks.
ZcGePolyline3d* line(std::initializer_list<ZcGePoint3d> pts) {
  ZcGePoint3dArray a;
  for (const auto& p : pts) a.append(p);
  return new ZcGePolyline3d(a);
}

// Owns the polylines an operation hands back.
struct Owned {
  // The element type is void* because the operations fill lists of that type. clear() casts every
  // entry back to ZcGePolyline3d, so nothing else may be stored here.
  ZcArray<void*> items;
  ~Owned() { clear(); }
  void clear() {
    // Null entries are allowed, since deleting null does nothing; several tests seed the list with
    // one.
    for (int i = 0; i < items.length(); ++i) delete static_cast<ZcGePolyline3d*>(items[i]);
    // The length is reset after the deletes so that a later clear() or the destructor doesn't free
    // the same polylines twice.
    items.setLogicalLength(0);
  }
  const ZcGePolyline3d& at(int i) const { return *static_cast<const ZcGePolyline3d*>(items[i]); }
};

// A grid surface z = f(x, y) over [x0, x0 + n step]^2 with faces and links (0-based, -1 none).
void gridSurface(KxGeSurface& s, int n, double step, double (*f)(double, double), double x0 = 0) {
  // Both arrays are references into the surface, so emptying them first lets the same surface be
  // refilled without old points shifting the numbering below.
  auto& pts = s.GetSurfacePoints();
  auto& faces = s.GetSurfaceFaces();
  pts.RemoveAll();
  faces.RemoveAll();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) pts.Add(x0 + i * step, x0 + j * step, f(x0 + i * step, x0 + j * step));
  // Points are stored row by row with n + 1 in each row. With n = 2, point (1, 1) is 1 * 3 + 1 =
  // 4.
  auto id = [n](int i, int j) { return j * (n + 1) + i; };
  // Each cell owns two consecutive faces, half 0 the lower and half 1 the upper. With n = 2, the
  // upper face of cell (1, 0) is 2 * 1 + 1 = 3. A cell outside the grid gives -1, which is how
  // border edges get their missing neighbour.
  auto face = [n](int i, int j, int half) {
    return (i < 0 || j < 0 || i >= n || j >= n) ? -1 : 2 * (j * n + i) + half;
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      KxGeFace lower, upper;
      // Lower (i,j)-(i+1,j)-(i+1,j+1), upper (i,j)-(i+1,j+1)-(i,j+1); link k across vertex k -> k+1.
      lower.Set(id(i, j), id(i + 1, j), id(i + 1, j + 1), face(i, j - 1, 1), face(i + 1, j, 1), face(i, j, 1));
      // Links have to be mutual. The shared diagonal is the lower face's third edge and the upper
      // face's first, so those two links name each other, while the left edge borders the lower
      // face of the cell to the left.
      upper.Set(id(i, j), id(i + 1, j + 1), id(i, j + 1), face(i, j, 0), face(i, j + 1, 0), face(i - 1, j, 0));
      // Lower before upper, cell by cell, is the order the face() numbering assumes; swapping the
      // two Add calls would leave the links pointing at the wrong halves.
      faces.Add(lower);
      faces.Add(upper);
    }
}

// Being linear, it is reproduced exactly by any triangulation of points sampled from it, which is
// why heights on it can be checked to rounding error.
double plane(double x, double y) { return 2.0 + 0.1 * x - 0.2 * y; }

// Signed plan area of face t, half the cross product of two of its edges. It is positive for
// counterclockwise faces, so a face wound the other way lowers a sum of areas instead of adding to
// it.
double faceArea(KxGeSurface& s, int t) {
  auto& f = s.GetSurfaceFaces().GetAt(t);
  const auto& a = s.GetSurfacePoints().GetAt(f.GetIndex(0));
  const auto& b = s.GetSurfacePoints().GetAt(f.GetIndex(1));
  const auto& c = s.GetSurfacePoints().GetAt(f.GetIndex(2));
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

TEST(KxMt3dGradeSurface, FromPolylinesKeepsTheirHeightsInsideTheOutline) {
  // Outline, a break line and a closing line, all on the plane: every face lies on it.
  std::vector<std::unique_ptr<ZcGePolyline3d>> keep;
  auto P = [](double x, double y) { return ZcGePoint3d(x, y, plane(x, y)); };
  keep.emplace_back(line({P(0, 0), P(10, 0), P(10, 8), P(0, 8)}));
  keep.emplace_back(line({P(2, 2), P(8, 3)}));
  keep.emplace_back(line({P(5, 6), P(6, 6.5)}));
  ZcArray<void*> polylines;
  // The list only borrows the pointers; keep still owns the polylines and frees them when the test
  // ends.
  for (auto& p : keep) polylines.append(p.get());
  KxGeSurface s(L"a");
  // With -1 for both indexes the first polyline, here the outline, forms the first group and the
  // last one forms the second; the break line falls in between.
  ASSERT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, s, -1, -1), 1);
  double area = 0;
  for (int t = 0; t < s.GetSurfaceFaces().GetCount(); ++t) area += faceArea(s, t);
  // The outline is 10 by 8, so the signed face areas must add up to 80. A hole in the cover or a
  // reversed face would change the sum.
  EXPECT_NEAR(area, 80.0, 1e-9);
  // Four outline corners plus two points from each of the other lines: the triangulation adds no
  // points of its own.
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 8);
  for (int i = 0; i < s.GetSurfacePoints().GetCount(); ++i) {
    const auto& p = s.GetSurfacePoints().GetAt(i);
    EXPECT_NEAR(p.z, plane(p.x, p.y), 1e-12);
  }
  // Links are 0-based with -1 on the border: the boundary is the outline's rectangle.
  Owned borders;
  ASSERT_EQ(KxMt3dGrade::kxutGetSurfaceBoundaries(s, borders.items), 1);
  ASSERT_EQ(borders.items.length(), 1);
  // Four corners and the first one repeated to close the ring.
  EXPECT_EQ(borders.at(0).numFitPoints(), 5);
  EXPECT_TRUE(borders.at(0).isClosed());
  // The plane rises with x and falls with y, so its extremes over the outline sit at two corners:
  // 2 + 0.1 * 10 = 3.0 at (10, 0) and 2 - 0.2 * 8 = 0.4 at (0, 8).
  EXPECT_NEAR(KxMt3dGrade::GetMaxElevation(s), plane(10, 0), 1e-12);
  EXPECT_NEAR(KxMt3dGrade::GetMinElevation(s), plane(0, 8), 1e-12);
}

// The boundary is passed without repeating its first point, and the only inner polyline is a
// single point, so the expected result can be counted by hand.
TEST(KxMt3dGradeSurface, InsideABoundaryRefillsTheContours) {
  std::unique_ptr<ZcGePolyline3d> boundary(line({{0, 0, 1}, {6, 0, 1}, {6, 6, 1}, {0, 6, 1}}));
  std::unique_ptr<ZcGePolyline3d> peak(line({{3, 3, 4}}));
  ZcArray<void*> polylines;
  polylines.append(peak.get());
  // A null entry in the input must be skipped, not dereferenced.
  polylines.append(nullptr);
  KxGeSurface s(L"b");
  Owned contours;
  ASSERT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(boundary.get(), polylines, s, contours.items, 0.0), 1);
  // The inner point joins to each of the four sides of the square, giving one face per side.
  EXPECT_EQ(s.GetSurfaceFaces().GetCount(), 4);
  ASSERT_EQ(contours.items.length(), 1);
  EXPECT_EQ(contours.at(0).numFitPoints(), 5);
  EXPECT_DOUBLE_EQ(KxMt3dGrade::GetMaxElevation(s), 4.0);
  // Too few boundary points or no polylines: 0 before any call.
  std::unique_ptr<ZcGePolyline3d> stub(line({{0, 0, 0}}));
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(stub.get(), polylines, s, contours.items, 0.0), 0);
  KxGeSurface empty(L"e");
  // A surface without points reports 0.0 for both extremes, so a caller can't tell it from a flat
  // surface at height zero by these values alone.
  EXPECT_EQ(KxMt3dGrade::GetMaxElevation(empty), 0.0);
  EXPECT_EQ(KxMt3dGrade::GetMinElevation(empty), 0.0);
}

// What the fake triangulation saw: the three groups as triples.
struct Seen {
  std::vector<double> g1, g2, g3;
  // The last two fields are inputs to the fake: the code it returns and the number of triangles it
  // claims. The test sets them before a call to steer the result.
  int calls = 0;
  int status = 0;
  int triangles = 1;
};
// The routine table holds plain function pointers, which can't carry captured state, so the fake
// reports through this global. Tests assign a fresh Seen() before a scenario to drop earlier
// counts and settings.
Seen seen;

// Stands in for the triangulation routine. It records the three point groups it was given and
// answers with one fixed triangle, so the test can check how the buffers are packed and how the
// reply is unpacked.
int fakeTrs4t(double* o, int* oc, double* s, int* sc, double* t, int* tc, double*, double* pts, int*, int*, int*, int*,
              int* np, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int* tris, int* links, int* nt, int*,
              int*, int*, int*, int*) {
  ++seen.calls;
  // Counts are in points, end triples included, so each group spans three doubles per counted
  // point.
  seen.g1.assign(o, o + 3 * *oc);
  seen.g2.assign(s, s + 3 * *sc);
  seen.g3.assign(t, t + 3 * *tc);
  // One triangle over three points; its neighbours none.
  const double p[9] = {0, 0, 7, 1, 0, 7, 0, 1, 7};
  std::copy(p, p + 9, pts);
  *np = 3;
  // The routine numbers points from 1, while the surface is expected to hold 0-based indexes:
  // vertex 3 here must come back as index 2.
  const int v[3] = {1, 2, 3};
  std::copy(v, v + 3, tris);
  // A link of 0 means no neighbour in the routine's numbering and must arrive in the surface as
  // -1.
  std::fill(links, links + 3, 0);
  *nt = seen.triangles;
  return seen.status;
}

TEST(KxMt3dGradeSurface, GroupsEndMarkersAndAcceptedCodes) {
  // The scope is opened before the first routine is replaced, as in the other tests with fakes,
  // because tests elsewhere run the real routines.
  KxNativeTableScope scope;
  kxNative().KX_J_TRS4T = &fakeTrs4t;
  std::unique_ptr<ZcGePolyline3d> a(line({{1, 1, 1}, {2, 2, 2}})), b(line({{3, 3, 3}})), empty(new ZcGePolyline3d()),
      d(line({{4, 4, 4}}));
  ZcArray<void*> polylines;
  // Five entries of different kinds: two points, one point, null, a polyline without points, and
  // one point. Their positions 0 to 4 matter to the index arguments below.
  for (void* p : std::vector<void*>{a.get(), b.get(), nullptr, empty.get(), d.get()}) polylines.append(p);
  KxGeSurface s(L"g");
  seen = Seen();
  ASSERT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, s, -1, -1), 1);
  // Entry 0 goes to the first group and entry 4, the last, to the second. Each polyline is
  // followed by its own end triple, so two points make nine values.
  EXPECT_EQ(seen.g1, (std::vector<double>{1, 1, 1, 2, 2, 2, E, E, E}));
  EXPECT_EQ(seen.g2, (std::vector<double>{4, 4, 4, E, E, E}));
  // Between: b, the null entry (nothing) and the empty polyline (its end marker alone).
  EXPECT_EQ(seen.g3, (std::vector<double>{3, 3, 3, E, E, E, E, E, E}));
  ASSERT_EQ(s.GetSurfaceFaces().GetCount(), 1);
  EXPECT_EQ(s.GetSurfaceFaces().GetAt(0).GetLink(0), -1);
  EXPECT_EQ(s.GetSurfaceFaces().GetAt(0).GetIndex(2), 2);

  // Index-list overload: listed entries to the second group; -5 is a failure there only.
  ZcArray<int> listed;
  // Index 4 is polyline d. The plain index 1 in the call then selects b for the first group, which
  // leaves a, the null entry and the empty polyline for the third.
  listed.append(4);
  seen = Seen();
  seen.status = -5;
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, s, listed, 1), 0);
  EXPECT_EQ(seen.g1, (std::vector<double>{3, 3, 3, E, E, E}));
  EXPECT_EQ(seen.g2, (std::vector<double>{4, 4, 4, E, E, E}));
  EXPECT_EQ(seen.g3, (std::vector<double>{1, 1, 1, 2, 2, 2, E, E, E, E, E, E}));
  // The fake still returns -5 here, because its status has not been reset since the call above;
  // this overload accepts that code as success.
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, s, 0, 0), 1);
  EXPECT_EQ(seen.g1, seen.g2);  // the same polyline in both groups

  // No triangles: success, surface unchanged. A single polyline: no call at all.
  s.GetSurfacePoints().RemoveAll();
  seen = Seen();
  seen.triangles = 0;
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, s, -1, -1), 1);
  EXPECT_EQ(s.GetSurfacePoints().GetCount(), 0);
  ZcArray<void*> one;
  one.append(a.get());
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(one, s, -1, -1), 0);
  EXPECT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(one, s, listed, -1), 0);
  // The one call counted is the zero-triangle one made since the last reset; neither call with a
  // single polyline reached the routine.
  EXPECT_EQ(seen.calls, 1);
}

// A linear function, so the grid built from it matches it exactly and the intersection heights can
// be held to 1e-9.
double tilt(double x, double y) { return 0.3 * x + 0.1 * y; }
// Linear in x but curved in y. Between grid rows 3 apart the interpolant is off by at most 0.01 *
// 3 * 3 / 8 = 0.01125, which is why the test allows 0.02 against this function.
double bowl(double x, double y) { return 6.0 - 0.2 * x + 0.005 * y * y; }

TEST(KxMt3dGradeIntersect, SurfacesMeetOnALineOnBoth) {
  KxGeSurface a(L"a"), b(L"b");
  gridSurface(a, 10, 2.0, tilt);
  // The second grid runs from -0.5 to 20.5 and so covers the first one's 0 to 20. The two
  // functions are equal where x = 12 - 0.2y + 0.01y^2, which stays between 11 and 12 for y from 0
  // to 20: one line right across, with no closed pieces.
  gridSurface(b, 7, 3.0, bowl, -0.5);
  Owned out;
  out.items.append(nullptr);  // emptied first
  ASSERT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithSurface(a, b, out.items), 1);
  ASSERT_EQ(out.items.length(), 1);
  const ZcGePolyline3d& l = out.at(0);
  ASSERT_GT(l.numFitPoints(), 5);
  for (int i = 0; i < l.numFitPoints(); ++i) {
    const ZcGePoint3d p = l.fitPointAt(i);
    EXPECT_NEAR(p.z, tilt(p.x, p.y), 1e-9);
    EXPECT_NEAR(p.z, bowl(p.x, p.y), 0.02);  // b is the bowl's piecewise-linear interpolant
  }
  KxGeSurface tiny(L"t");
  // Two points and no faces don't make a surface. The call must answer 0 and still leave the
  // result list empty.
  tiny.GetSurfacePoints().Add(0, 0, 0);
  tiny.GetSurfacePoints().Add(1, 0, 0);
  out.clear();  // the call empties the list without freeing what it holds
  out.items.append(nullptr);
  EXPECT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithSurface(a, tiny, out.items), 0);
  EXPECT_EQ(out.items.length(), 0);
}

TEST(KxMt3dGradeIntersect, PolylineDrapedOrKeptAtItsHeights) {
  KxGeSurface s(L"s");
  gridSurface(s, 4, 2.5, plane);
  // The line starts and ends 5 units outside the surface, which covers 0 to 10 in both directions,
  // so the result has to be cut at x = 0 and x = 10.
  std::unique_ptr<ZcGePolyline3d> pl(line({{-5, 5, 0}, {15, 5, 10}}));
  Owned out;
  // Mode 0 drapes the polyline: the result takes its heights from the surface and ignores the
  // polyline's own z.
  ASSERT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithPolyline(s, *pl, 0, out.items), 1);
  ASSERT_EQ(out.items.length(), 1);
  const ZcGePolyline3d& draped = out.at(0);
  EXPECT_DOUBLE_EQ(draped.fitPointAt(0).x, 0.0);
  EXPECT_DOUBLE_EQ(draped.fitPointAt(draped.numFitPoints() - 1).x, 10.0);
  for (int i = 0; i < draped.numFitPoints(); ++i) {
    const ZcGePoint3d p = draped.fitPointAt(i);
    EXPECT_NEAR(p.z, plane(p.x, p.y), 1e-12);
  }
  Owned own;
  // With this nonzero mode the polyline's own heights are kept, rising from 0 at x = -5 to 10 at x
  // = 15. At the cut x = 0 the height is therefore (0 + 5) / 2 = 2.5.
  ASSERT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithPolyline(s, *pl, 7, own.items), 1);
  ASSERT_EQ(own.items.length(), 1);
  for (int i = 0; i < own.at(0).numFitPoints(); ++i) {
    const ZcGePoint3d p = own.at(0).fitPointAt(i);
    EXPECT_NEAR(p.z, (p.x + 5) / 2, 1e-12);
  }
}

// Holds a copy of the polyline buffer from the last fakePrzz call. A copy is needed because the
// test looks at it after the operation has returned.
std::vector<double> przzLine;
int fakePrzz(int*, int*, int*, double*, int*, int*, int*, int*, int*, int*, int*, int*, double* pl, int* plc, int*,
             int*,
             double*, double* r1, int* n1, int*, double*, int* n2, int*, double*, int* n3, int*) {
  // The count includes the end triple, so the marker is captured together with the points.
  przzLine.assign(pl, pl + 3 * *plc);
  // Result 1: a run of one point (dropped) then a run of two.
  const double r[] = {1, 1, 1, E, E, E, 2, 2, 2, 3, 3, 3};
  // Four triples: a point, an E separator and two more points. The last run has no separator after
  // it, so the reader must also end a run at the reported count.
  std::copy(r, r + 12, r1);
  *n1 = 4;
  *n2 = *n3 = 0;
  return 0;
}

TEST(KxMt3dGradeIntersect, PolylineEndMarkersFollowItsEnds) {
  KxNativeTableScope scope;
  kxNative().KX_JV_PRZZ = &fakePrzz;
  KxGeSurface s(L"s");
  gridSurface(s, 2, 1.0, plane);
  struct Case {
    std::vector<ZcGePoint3d> pts;
    std::vector<double> expected;
  };
  const double tiny = 1e-12;  // within the host tolerance, but not exactly equal
  const Case cases[] = {
      // Open, ends differ: open marker appended.
      {{{0, 0, 0}, {1, 0, 0}}, {0, 0, 0, 1, 0, 0, E, E, E}},
      // Ends equal in x and y (z differs): the last point becomes the closed marker.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 5}}, {0, 0, 0, 1, 0, 0, 1, 1, 0, C, C, C}},
      // Closed within tolerance but not exactly: the closed marker is appended.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {tiny, 0, 0}}, {0, 0, 0, 1, 0, 0, 1, 1, 0, tiny, 0, 0, C, C, C}},
  };
  for (const Case& c : cases) {
    ZcGePoint3dArray a;
    for (const auto& p : c.pts) a.append(p);
    // The polyline lives on the stack and the result list is declared inside the loop, so every
    // case starts with an empty list and frees its own results.
    ZcGePolyline3d pl(a);
    Owned out;
    ASSERT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithPolyline(s, pl, 0, out.items), 1);
    EXPECT_EQ(przzLine, c.expected);
    ASSERT_EQ(out.items.length(), 1);  // the one-point run is dropped
    EXPECT_EQ(out.at(0).numFitPoints(), 2);
  }
}

// Shoelace sum over consecutive points, positive for a counterclockwise ring. The last point must
// repeat the first, as no closing edge is added here.
double ringArea(const ZcGePolyline3d& p) {
  double a = 0;
  for (int i = 0; i + 1 < p.numFitPoints(); ++i) {
    const ZcGePoint3d u = p.fitPointAt(i), v = p.fitPointAt(i + 1);
    a += 0.5 * (u.x * v.y - u.y * v.x);
  }
  return a;
}

TEST(KxMt3dGradeLoops, ClosedPolylineLosesItsLoop) {
  // The square with a loop on its right side (crossing at (11, 5.5)); mode 0 keeps the larger piece.
  std::unique_ptr<ZcGePolyline3d> p(
      line({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {12, 7, 0}, {12, 4, 0}, {10, 7, 0}, {10, 10, 0}, {0, 10, 0},
            {0, 0, 0}}));
  ASSERT_EQ(KxMt3dGrade::kxutRemoveLoops(*p, 0), 1);
  EXPECT_TRUE(p->isClosed());
  // The crossing point replaces the two loop corners (12, 7) and (12, 4). That leaves seven
  // distinct points plus the repeated first one.
  EXPECT_EQ(p->numFitPoints(), 8);
  // The 10 by 10 square gains the triangle (10, 4), (11, 5.5), (10, 7) that remains outside its
  // right side: 100 + 0.5 * 3 * 1 = 101.5.
  EXPECT_NEAR(ringArea(*p), 101.5, 1e-9);
  // Open: the loop between the crossing segments goes.
  std::unique_ptr<ZcGePolyline3d> open(line({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, -2, 0}, {6, -2, 0}}));
  ASSERT_EQ(KxMt3dGrade::kxutRemoveLoops(*open, 0), 1);
  // The segment from (2, 2) to (2, -2) crosses the first one at (2, 0). The corners (4, 0), (4, 2)
  // and (2, 2) go, leaving the start, the crossing and the last two points.
  ASSERT_EQ(open->numFitPoints(), 4);
  EXPECT_TRUE(open->fitPointAt(1).isEqualTo(ZcGePoint3d(2, 0, 0)));
  std::unique_ptr<ZcGePolyline3d> single(line({{1, 1, 1}}));
  // One point has no segments, so the call refuses and must leave the polyline as it was.
  EXPECT_EQ(KxMt3dGrade::kxutRemoveLoops(*single, 0), 0);
  EXPECT_EQ(single->numFitPoints(), 1);
}

// Filled by fakeCrli and read after each call; every call overwrites the previous one's values, so
// no reset is needed between the two polylines.
std::vector<int> crliList;
int crliCount = 0, crliPoints = 0;
int fakeCrli(double*, int*, int*, int*, int*, int* pc, int*, int* list, int* count, int*, double*) {
  crliList.assign(list, list + *count);
  crliCount = *count;
  crliPoints = *pc;
  return 0;
}
int failingDloo(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*) { return 7; }

TEST(KxMt3dGradeLoops, IndexListOfClosedAndOpenPolylines) {
  KxNativeTableScope scope;
  kxNative().KX_JJ_CRLI = &fakeCrli;
  kxNative().KX_J_DLOO6 = &failingDloo;  // its error is ignored
  std::unique_ptr<ZcGePolyline3d> closed(line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(KxMt3dGrade::kxutRemoveLoops(*closed, 0), 1);
  // The repeated last point of a closed polyline is not sent as a fourth point. The list returns
  // to number 1 instead, so there are four entries over three points.
  EXPECT_EQ(crliList, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(crliPoints, 3);
  std::unique_ptr<ZcGePolyline3d> open(line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(KxMt3dGrade::kxutRemoveLoops(*open, 0), 1);
  // An open polyline lists each point once, without going back to the first.
  EXPECT_EQ(crliList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(crliPoints, 3);
}

TEST(KxMt3dGradeLines, PolylineCrossingsWithAConstructionLine) {
  ZcDbPolyline pl;
  // A bulge of -1 from (0, 0) to (10, 0) gives a half circle with centre (5, 0) and radius 5.
  pl.addVertexAt(0, ZcGePoint2d(0, 0), -1.0);  // half circle over the top to (10, 0)
  pl.addVertexAt(1, ZcGePoint2d(10, 0));
  pl.addVertexAt(2, ZcGePoint2d(10, -5));
  ZcDbXline xl;
  xl.setBasePoint(ZcGePoint3d(0, 3, 0));
  xl.setUnitDir(ZcGeVector3d(1, 0, 0));
  ZcArray<ZcGePoint3d> pts;
  ASSERT_EQ(KxMt3dGrade::kxutGetIntersPointsPolyArcXLine(&pl, &xl, pts), 1);
  ASSERT_EQ(pts.length(), 2);
  // At y = 3 the circle lies sqrt(25 - 9) = 4 to each side of its centre, hence x = 1 and x = 9.
  EXPECT_NEAR(pts[0].x, 1.0, 1e-12);
  EXPECT_NEAR(pts[1].x, 9.0, 1e-12);
  // Straight segments only: the chord at y 3 is not crossed, the leg at y -3 is.
  ASSERT_EQ(KxMt3dGrade::kxutGetIntersPointsPolyXLine(&pl, &xl, pts, 1, 0, 0.0), 1);
  // No crossing is still a success. The two points left by the previous call must be gone, so this
  // also shows that the output is replaced and not appended to.
  EXPECT_EQ(pts.length(), 0);
  xl.setBasePoint(ZcGePoint3d(0, -3, 0));
  ASSERT_EQ(KxMt3dGrade::kxutGetIntersPointsPolyXLine(&pl, &xl, pts, 1, 0, 0.0), 1);
  ASSERT_EQ(pts.length(), 1);
  // The only straight segment reaching y = -3 is the vertical leg from (10, 0) to (10, -5).
  EXPECT_DOUBLE_EQ(pts[0].x, 10.0);
  // A null polyline is refused with 0.
  EXPECT_EQ(KxMt3dGrade::kxutGetIntersPointsPolyXLine(nullptr, &xl, pts, 1, 0, 0.0), 0);
}

TEST(KxMt3dGradeLines, ElevationCrossingsAppendAndSectionsCutThePolygon) {
  ZcArray<ZcGePoint3d> l1{ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(10, 10, 0)};
  ZcArray<ZcGePoint3d> l2{ZcGePoint3d(5, -5, 0), ZcGePoint3d(5, 5, 0), ZcGePoint3d(15, 5, 0)};
  ZcArray<ZcGePoint2d> first, second;
  ZcArray<double> values;
  ASSERT_EQ(KxMt3dGrade::math_intersectElevation(l1, l2, first, second, values), 1);
  // The call is repeated on the same output lists on purpose: two crossings each time must add up
  // to four values.
  ASSERT_EQ(KxMt3dGrade::math_intersectElevation(l1, l2, first, second, values), 1);
  ASSERT_EQ(values.length(), 4);
  EXPECT_EQ(values[0], 5.0);
  // The second crossing is at (10, 5), which is 10 + 5 = 15 along either line. Index 3 is the copy
  // added by the second call.
  EXPECT_EQ(values[3], 15.0);
  EXPECT_TRUE(second[1].isEqualTo(ZcGePoint2d(10, 5)));

  ZcArray<ZcGePoint3d> square{ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 4, 0), ZcGePoint3d(0, 4, 0)};
  // The first section passes through both vertical sides, at (0, 1) and (4, 1). The second ends
  // inside the square at (2, 2) and cuts only the top side.
  ZcArray<ZcGePoint3d> s1{ZcGePoint3d(-1, 1, 0), ZcGePoint3d(5, 1, 0)}, s2{ZcGePoint3d(2, 5, 0), ZcGePoint3d(2, 2, 0)};
  ZcArray<int> a, b, pf, ps;
  ASSERT_EQ(KxMt3dGrade::math_getPolygonWithSection(square, s1, s2, first, second, values, a, b, pf, ps), 1);
  // The three cuts are inserted into the polygon itself, taking it from four points to seven.
  EXPECT_EQ(square.length(), 7);
  // A pair needs an entry and an exit, so only the first section produces one.
  ASSERT_EQ(pf.length(), 1);
  EXPECT_EQ(pf[0], a[0] - 1);  // pairs 0-based, lists as the routine gives them
  EXPECT_TRUE(square[pf[0]].isEqualTo(ZcGePoint3d(0, 1, 0)));
  EXPECT_TRUE(square[ps[0]].isEqualTo(ZcGePoint3d(4, 1, 0)));
  ZcArray<double> none;
  // The same call with an empty value list is refused.
  EXPECT_EQ(KxMt3dGrade::math_getPolygonWithSection(square, s1, s2, first, second, none, a, b, pf, ps), 0);
}

// A level 10 by 10 pad, listed counterclockwise from the origin. The cut and fill grades are the
// same at each corner, and code 3 marks each one so that it can be recognised in the polygons
// returned.
KxFootprintArray squarePad(double z, double cut, double fill) {
  KxFootprintArray fp;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
    FootprintData d;
    const double v[6] = {x, y, z, cut, fill, 0};
    std::copy(v, v + 6, d.values);
    d.code = 3;
    fp.append(d);
  }
  return fp;
}

TEST(KxMt3dGradeFootprint, GradeElevationAndGradeSurfaceMeetTheGroundAtTheGrade) {
  ZcArray<ZcGePoint3d> pts;
  ZcArray<FootprintTopology> topo;
  KxGradePolygonArray a, b;
  ASSERT_EQ(KxMt3dGrade::math_CreateGradeElevation(squarePad(10, 0, 0.5), 0.0, 1.0, pts, topo, a, b), 1);
  // The four pad corners come first and their four daylight points follow, so daylight point i is
  // at 4 + i.
  ASSERT_EQ(pts.length(), 8);
  ASSERT_EQ(topo.length(), 4);
  EXPECT_NEAR(topo[0].realValue, 20.0, 1e-9);  // 10 down at 0.5
  // -1 stands for a pad above the ground, where the slope runs downwards; 1 is expected below when
  // the ground is higher.
  EXPECT_EQ(topo[0].intValue, -1);
  ASSERT_EQ(a.length(), 4);
  EXPECT_EQ(a[0].number, 1);
  EXPECT_EQ(a[0].vertexIndexes.length(), 4);
  EXPECT_EQ(a[0].vertexCodes[2], 3);
  ASSERT_EQ(b.length(), 1);
  EXPECT_EQ(b[0].vertexIndexes.length(), 5);
  // Point 4 is the first daylight point, so this polygon follows the outer edge of the slopes and
  // not the pad.
  EXPECT_EQ(b[0].vertexIndexes[0], 4);

  // Against a tilted surface: each daylight point on the surface, at the grade from the pad.
  KxGeSurface s(L"ground");
  // The ground reaches from -35 to 45, leaving 35 units around the pad on each side for the slopes
  // to run out on.
  gridSurface(s, 16, 5.0, plane, -35);
  ZcArray<int> na, nb;
  // At height 1.5 the pad meets both cases. The ground at its corners is 2, 3, 1 and 0, so the
  // first two slopes go up and the other two go down.
  ASSERT_EQ(KxMt3dGrade::math_CreateGradeSurface(s, squarePad(1.5, 0.5, 0.5), pts, topo, a, na, b, nb), 1);
  for (int i = 0; i < 4; ++i) {
    const ZcGePoint3d f = pts[i], d = pts[4 + i];
    EXPECT_NEAR(d.z, plane(d.x, d.y), 1e-9);
    // The rise or fall divided by the horizontal run in realValue must give back the grade of 0.5.
    EXPECT_NEAR(std::fabs(d.z - f.z) / topo[i].realValue, 0.5, 1e-9);
    EXPECT_EQ(topo[i].intValue, plane(f.x, f.y) > f.z ? 1 : -1);
  }
  ASSERT_EQ(nb.length(), 1);
  EXPECT_EQ(nb[0], 4);
  EXPECT_EQ(KxMt3dGrade::math_CreateGradeElevation(KxFootprintArray(), 0, 0, pts, topo, a, b), 0);
  KxGeSurface bare(L"bare");
  // A surface without points is refused even though the footprint is good.
  EXPECT_EQ(KxMt3dGrade::math_CreateGradeSurface(bare, squarePad(1, 1, 1), pts, topo, a, na, b, nb), 0);
}

// Answers with fixed polygon records that include bad entries, so the test can check how position
// pairs are turned into vertex lists. Only the first polygon set is filled; the second is reported
// empty.
int fakeD03w(double* pts, int* np, int*, double*, int*, signed char*, double*, int*, int* tc, int* pairsA, int* pcA,
             int*, int* posA, int* nposA, int*, signed char* codesA, int* pairsB, int* pcB, int*, int*, int* nposB,
             int*,
             signed char*, double*, double*) {
  for (int i = 0; i < 9; ++i) pts[i] = i;
  *np = 3;
  *tc = 0;
  // Pairs: equal positions, a first position of 0, a range with invalid entries, one valid point only.
  const int pairs[] = {2, 2, 0, 3, 1, 5, 6, 7};
  // Four pairs of 1-based first and last positions into the point list below: (2, 2), (0, 3), (1,
  // 5) and (6, 7).
  std::copy(pairs, pairs + 8, pairsA);
  *pcA = 4;
  const int pos[] = {1, 0, 2, 9, 3, 2, 0};
  // Point numbers are 1-based and only three points exist, so 0 and 9 are invalid. Each number
  // shares its position with a code in the next array.
  std::copy(pos, pos + 7, posA);
  *nposA = 7;
  const signed char codes[] = {5, 6, -1, 8, 9, 10, 11};
  std::copy(codes, codes + 7, codesA);
  *pcB = 0;
  *nposB = 0;
  (void)pairsB;
  return 0;
}

TEST(KxMt3dGradeFootprint, PolygonRecordsKeepOnlyValidPoints) {
  KxNativeTableScope scope;
  kxNative().KX_JS_D03W = &fakeD03w;
  ZcArray<ZcGePoint3d> pts;
  ZcArray<FootprintTopology> topo;
  KxGradePolygonArray a, b;
  b.append(GradePolygonData());  // replaced
  ASSERT_EQ(KxMt3dGrade::math_CreateGradeElevation(squarePad(1, 1, 1), 0, 0, pts, topo, a, b), 1);
  ASSERT_EQ(a.length(), 4);
  EXPECT_EQ(b.length(), 0);
  EXPECT_EQ(a[0].vertexIndexes.length(), 0);  // equal positions
  // The pair's first position of 0 becomes -1 when converted to 0-based, which leaves the record
  // without a usable range.
  EXPECT_EQ(a[1].firstPosition, -1);
  EXPECT_EQ(a[1].vertexIndexes.length(), 0);
  // Positions 0..4: numbers 1, 0, 2, 9, 3 -> indexes 0, 1, 2 (0 and 9 skipped), with their codes.
  EXPECT_EQ(a[2].vertexIndexes.length(), 3);
  EXPECT_EQ(a[2].vertexIndexes[2], 2);
  EXPECT_EQ(a[2].vertexCodes[1], -1);  // the byte 255 widened as signed
  EXPECT_EQ(a[2].vertexCodes[2], 9);
  // The record keeps its place in the numbering even though it ends up without vertices: positions
  // 6 and 7 hold the numbers 2 and 0, and a single valid point is not enough.
  EXPECT_EQ(a[3].number, 4);
  EXPECT_EQ(a[3].vertexIndexes.length(), 0);  // one valid point only
}

// Lets a C++ exception escape from inside a routine, to check that the wrapper turns it into the
// host's abort.
int throwingLimmi(int*, int*, int*, int*, int*, int*, int*) { throw std::runtime_error("boom"); }

TEST(KxMt3dGrade, AThrowingRoutineEndsInTheHostAbort) {
  KxNativeTableScope scope;
  kxNative().KX_J_LIMMI = &throwingLimmi;
  KxGeSurface s(L"s");
  gridSurface(s, 2, 1.0, plane);
  Owned out;
  // The abort is caught as its message text, so the test can go on and look at the output list
  // afterwards.
  const std::optional<CString> msg =
      kxp::testing::CaptureAbort([&] { KxMt3dGrade::kxutGetSurfaceBoundaries(s, out.items); });
  ASSERT_TRUE(msg.has_value());
  // Only the fixed start of the message is compared, the module name and the words before the line
  // number. The number itself moves with each edit of the source.
  EXPECT_NE(std::wstring(msg->GetString()).find(L"Файл - KxMt3dGrade, строка - "), std::wstring::npos);
  EXPECT_EQ(out.items.length(), 0);
}

// Every routine receives its arguments in the documented order: group and point counts, the
// layout descriptor, the tolerance, the capacities from the sizing rules and the zeroed out counts.
// The recording fake keeps the first value behind every pointer; a routine that runs before or after
// the recorded one answers 0 (the boundary routine with a list of two entries).
int okLimmi(int*, int*, int*, int*, int* count, int*, int*) {
  *count = 2;
  // The count of 2 set here is what the recorded PRZZ and D02W rows later expect as the length of
  // the boundary list.
  return 0;
}
int okNdx(double*, int*, int*, int*, int*, int*, signed char*, int*, int*, int*, double*) { return 0; }
int okPrzz(int*, int*, int*, double*, int*, int*, int*, int*, int*, int*, int*, int*, double*, int*, int*, int*,
           double*, double*, int*, int*, double*, int*, int*, double*, int*, int*) {
  return 0;
}
int okCrli(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*) { return 0; }
int okDloo(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*) { return 0; }

TEST(KxMt3dGrade, EveryRoutineGetsItsArgumentsInOrder) {
  KxNativeTableScope scope;
  std::unique_ptr<ZcGePolyline3d> a(line({{1, 1, 1}, {2, 2, 2}})), b(line({{3, 3, 3}})),
      three(line({{1, 0, 0}, {2, 0, 0}, {3, 1, 0}}));
  ZcArray<void*> ab, justB;
  ab.append(a.get()), ab.append(b.get());
  justB.append(b.get());
  KxGeSurface s1(L"a"), s2(L"b"), out(L"o");
  // The two surfaces start at x = 5 and x = 7, and the polylines, footprints and lines below also
  // begin with telling numbers. Recording only the first value behind a pointer is then enough to
  // see which input was handed over.
  gridSurface(s1, 1, 1, plane, 5);
  gridSurface(s2, 1, 1, plane, 7);
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(4, 0));
  pl.addVertexAt(1, ZcGePoint2d(10, 0));
  pl.addVertexAt(2, ZcGePoint2d(10, -5));
  ZcDbXline xl;
  xl.setBasePoint(ZcGePoint3d(0, 3, 0));
  xl.setUnitDir(ZcGeVector3d(1, 0, 0));
  KxFootprintArray footprints;
  for (int i = 0; i < 2; ++i) {
    FootprintData d;
    d.values[0] = 6.5 + i;
    d.code = 9;
    footprints.append(d);
  }
  const ZcArray<ZcGePoint3d> l1{ZcGePoint3d(2, 0, 0), ZcGePoint3d(3, 0, 0)},
      l2{ZcGePoint3d(4, 0, 0), ZcGePoint3d(5, 0, 0)};
  Owned owned;
  ZcArray<ZcGePoint3d> pts;
  ZcArray<ZcGePoint2d> p2a, p2b;
  ZcArray<double> values;
  ZcArray<int> i1, i2, i3, i4;
  ZcArray<FootprintTopology> topology;
  KxGradePolygonArray polysA, polysB;
  // One recorded call: how to trigger it, the chosen argument values and the total argument count.
  struct Row {
    const char* name;
    std::function<int()> call;
    std::vector<std::pair<int, double>> expect;  // argument index, value handed over
    size_t arguments;
  } rows[] = {
      {"TRS4T",
       [&] {
         // Here a has two points and b one, so the groups hold 3 and 2 entries with their end
         // triples, and nothing is left for the third. The capacities are 10 * 3 + 2000 = 2030 for
         // the three input points.
         kxNative().KX_J_TRS4T = &rec::fake<1>;
         return KxMt3dGrade::kxutCreateSurfaceFromPolylines(ab, out, -1, -1);
       },
       {{0, 1},  {1, 3},  {2, 3},     {3, 2},     {5, 0},     {6, 1e-5},  {8, 3},     {9, 1},     {10, 2},
        {11, 3}, {12, 0}, {13, 2030}, {15, 0},    {16, 2030}, {19, 2030}, {22, 2030}, {25, 0},    {26, 2030},
        {29, 2030}},
       31},
      {"TRS5T",
       [&] {
         // The boundary is counted without an end triple, 2 for its two points, while the inner
         // polyline b counts as 2 because its single point is followed by one.
         kxNative().KX_J_TRS5T = &rec::fake<2>;
         return KxMt3dGrade::kxutCreateSurfaceFromPolylines(a.get(), justB, out, owned.items, 0.5);
       },
       {{0, 1},   {1, 2},     {2, 3},     {3, 2},     {4, 0.5},  {6, 3},  {7, 1},     {8, 2},  {9, 3},
        {10, 0},  {11, 2030}, {14, 2030}, {17, 2030}, {20, 0},   {21, 2030}, {23, 0}, {24, 2030}},
       26},
      {"LIMMI",
       [&] {
         // Vertices and links are passed 1-based: index 0 of the first face arrives as 1, and its
         // border link of -1 arrives as 0.
         kxNative().KX_J_LIMMI = &rec::fake<3>;
         return KxMt3dGrade::kxutGetSurfaceBoundaries(s1, owned.items);
       },
       {{0, 1}, {1, 0}, {2, 2}, {4, 0}, {5, 2040}},
       7},
      {"CRTR4",
       [&] {
         kxNative().KX_J_CRTR4 = &rec::fake<4>;
         return KxMt3dGrade::kxutSurfaceIntersectWithSurface(s1, s2, owned.items);
       },
       {{0, 5},  {1, 3},  {4, 3},  {5, 4},     {6, 6024}, {7, 1},  {8, 2},
        {9, 7},  {10, 3}, {13, 3}, {14, 1},    {15, 2},   {17, 0}, {18, 6024}, {20, 1e-5}},
       21},
      {"NDX",
       [&] {
         kxNative().KX_J_LIMMI = &okLimmi;
         kxNative().KX_JI_NDX = &rec::fake<5>;
         kxNative().KX_JV_PRZZ = &okPrzz;
         return KxMt3dGrade::kxutSurfaceIntersectWithPolyline(s1, *a, 0, owned.items);
       },
       {{0, 5}, {1, 3}, {4, 3}, {5, 4}, {8, 6012}},
       11},
      {"PRZZ",
       [&] {
         // Argument 11 is the boundary count taken over from okLimmi, and argument 13 is the
         // polyline's two points plus its end triple.
         kxNative().KX_J_LIMMI = &okLimmi;
         kxNative().KX_JI_NDX = &okNdx;
         kxNative().KX_JV_PRZZ = &rec::fake<6>;
         return KxMt3dGrade::kxutSurfaceIntersectWithPolyline(s1, *a, 0, owned.items);
       },
       {{0, 1},  {1, 0},  {2, 2},  {3, 5},  {4, 3},     {7, 3},  {8, 4},     {9, 6012},
        {11, 2}, {12, 1}, {13, 3}, {18, 0}, {19, 6012}, {21, 0}, {22, 6012}, {24, 0}, {25, 6012}},
       26},
      {"CRLI",
       [&] {
         kxNative().KX_JJ_CRLI = &rec::fake<7>;
         kxNative().KX_J_DLOO6 = &okDloo;
         // Loop removal rewrites the polyline it is given, so each of the two rows works on a copy
         // and three stays intact.
         ZcGePolyline3d p = *three;
         return KxMt3dGrade::kxutRemoveLoops(p, 4);
       },
       {{0, 1}, {1, 3}, {4, 3}, {5, 3}, {6, 2060}, {7, 1}, {8, 3}, {9, 2060}, {10, 1e-5}},
       11},
      {"DLOO6",
       [&] {
         kxNative().KX_JJ_CRLI = &okCrli;
         // Both loop routines take the same leading arguments. They differ in the last, which is
         // the tolerance for the first routine and the caller's mode, 4 here, for this one.
         kxNative().KX_J_DLOO6 = &rec::fake<8>;
         ZcGePolyline3d p = *three;
         return KxMt3dGrade::kxutRemoveLoops(p, 4);
       },
       {{0, 1}, {1, 3}, {4, 3}, {5, 3}, {6, 2060}, {7, 1}, {8, 3}, {9, 2060}, {10, 4}},
       11},
      {"LINP",
       [&] {
         kxNative().KX_JM_LINP = &rec::fake<9>;
         return KxMt3dGrade::kxutGetIntersPointsPolyXLine(&pl, &xl, pts, 0, 2, 0.125);
       },
       {{0, 4}, {1, 3}, {2, 1}, {3, 2}, {4, 0}, {5, 3}, {6, 0}, {7, 3}, {8, 1}, {9, 3}, {10, 2}, {12, 0}, {13, 13},
        {14, 0.125}},
       15},
      {"LJNP",
       [&] {
         kxNative().KX_JM_LJNP = &rec::fake<10>;
         return KxMt3dGrade::kxutGetIntersPointsPolyArcXLine(&pl, &xl, pts);
       },
       {{0, 4}, {1, 3}, {4, 3}, {5, 3}, {6, 0}, {7, 3}, {8, 1}, {9, 3}, {11, 0}, {12, 16}},
       13},
      {"PR1",
       [&] {
         kxNative().KX_IG_PR1 = &rec::fake<11>;
         return KxMt3dGrade::math_intersectElevation(l1, l2, p2a, p2b, values);
       },
       {{0, 2}, {1, 2}, {2, 4}, {3, 2}, {5, 0}, {6, 1012}},
       7},
      {"PR2",
       [&] {
         kxNative().KX_IG_PR2 = &rec::fake<12>;
         // The polygon and the section lists are local to the call because the operation inserts
         // points into the polygon it is given.
         ZcArray<ZcGePoint3d> polygon{ZcGePoint3d(1, 0, 0), ZcGePoint3d(2, 0, 0), ZcGePoint3d(2, 1, 0)};
         ZcArray<ZcGePoint2d> f{ZcGePoint2d(8, 0)}, g{ZcGePoint2d(9, 0)};
         ZcArray<double> v{0.25};
         return KxMt3dGrade::math_getPolygonWithSection(polygon, l1, l2, f, g, v, i1, i2, i3, i4);
       },
       {{0, 1},  {1, 3},  {4, 3},  {5, 3},     {6, 1024}, {7, 2},  {8, 2},     {9, 4},  {10, 2},
        {11, 0.25}, {12, 1}, {14, 0}, {15, 1024}, {17, 0}, {18, 1024}, {20, 0}, {21, 1024}},
       22},
      {"D02W",
       [&] {
         kxNative().KX_J_LIMMI = &okLimmi;
         kxNative().KX_JS_D02W = &rec::fake<13>;
         return KxMt3dGrade::math_CreateGradeSurface(s1, footprints, pts, topology, polysA, i1, polysB, i2);
       },
       {{1, 0},  {2, 2080},  {3, 6.5},  {4, 2},  {5, 9},    {8, 0},  {10, 0},  {11, 2080}, {13, 0}, {14, 2080},
        {17, 0}, {18, 2080}, {20, 0},   {21, 2080}, {23, 0}, {24, 2080}, {27, 0}, {28, 2080}, {29, 5}, {30, 3},
        {33, 3}, {34, 4},    {35, 1},   {36, 0},    {37, 2}},
       38},
      {"D03W",
       [&] {
         kxNative().KX_JS_D03W = &rec::fake<14>;
         // The two numbers arrive in swapped order: the first parameter, 1.5, is the routine's
         // last argument, and 2.5 comes just before it.
         return KxMt3dGrade::math_CreateGradeElevation(footprints, 1.5, 2.5, pts, topology, polysA, polysB);
       },
       {{1, 0},  {2, 2020}, {3, 6.5}, {4, 2},  {5, 9},     {8, 0},  {10, 0},   {11, 2020},
        {13, 0}, {14, 2020}, {17, 0},  {18, 2020}, {20, 0}, {21, 2020}, {23, 2.5}, {24, 1.5}},
       25},
  };
  for (const Row& row : rows) {
    // The record is shared by the rows, so it has to be cleared before each one; otherwise the
    // check for exactly one call would fail from the second row on.
    rec::reset();
    EXPECT_EQ(row.call(), 1) << row.name;
    // Frees any polylines the row returned before the next row reuses the list, since the
    // operations empty it without deleting its contents.
    owned.clear();
    const rec::Record& r = rec::record();
    ASSERT_EQ(r.calls, 1) << row.name;
    // Checked with ASSERT because the loop below indexes into the recorded arguments.
    ASSERT_EQ(r.in.size(), row.arguments) << row.name;
    for (auto [i, v] : row.expect) EXPECT_EQ(r.in[i], v) << row.name << " argument " << i;
  }
}

// The list a fake routine hands back, and the point count it reports.
struct RunListFake {
  std::vector<int> list;
  int points = 3;
};
// A function with a static object, so the fakes below can share it without captures and still
// convert to plain function pointers.
RunListFake& runListFake() {
  static RunListFake f;
  return f;
}
template <class T>
void writeRunList(T* list, int* count) {
  for (size_t i = 0; i < runListFake().list.size(); ++i) list[i] = runListFake().list[i];
  *count = static_cast<int>(runListFake().list.size());
}
void threePointSurface(KxGeSurface& s) {
  s.GetSurfacePoints().Add(0, 0, 1), s.GetSurfacePoints().Add(1, 0, 5), s.GetSurfacePoints().Add(0, 1, -2);
  KxGeFace f;
  // The three border links are -1, so the whole triangle is its own boundary.
  f.Set(0, 1, 2, -1, -1, -1);
  s.GetSurfaceFaces().Add(f);
}
int fitPointsOfFirst(const ZcArray<void*>& a) {
  return a.length() == 0 ? 0 : static_cast<const ZcGePolyline3d*>(a[0])->numFitPoints();
}

// Run and boundary lists name points of the routine's whole point buffer: an
// entry past the points the routine reports but inside the buffer (its zero
// fill) still adds a point, so a run 1, 2, 5 has three points.
TEST(KxMt3dGrade, RunEntriesReadFromTheWholePointBuffer) {
  KxNativeTableScope scope;
  // The parameter pack takes its pointer types from the table slot, which saves writing out the
  // long signature. Arguments are then picked by their position.
  kxNative().KX_J_TRS5T = [](auto*... a) -> int {
    KX_ARGS;
    *KX_ARG(10) = runListFake().points;
    int* t = KX_ARG(18);
    // One valid triangle is reported so that the build goes on to read the contour list.
    t[0] = 1, t[1] = 2, t[2] = 3;
    *KX_ARG(20) = 1;
    writeRunList(KX_ARG(22), KX_ARG(23));
    return 0;
  };
  kxNative().KX_J_LIMMI = [](auto*... a) -> int {
    KX_ARGS;
    writeRunList(KX_ARG(3), KX_ARG(4));
    return 0;
  };
  kxNative().KX_J_CRTR4 = [](auto*... a) -> int {
    KX_ARGS;
    *KX_ARG(5) = runListFake().points;
    writeRunList(KX_ARG(16), KX_ARG(17));
    return 0;
  };
  kxNative().KX_JJ_CRLI = [](auto*...) -> int { return 0; };
  kxNative().KX_J_DLOO6 = [](auto*... a) -> int {
    KX_ARGS;
    *KX_ARG(5) = 2;  // fewer points than the list names
    writeRunList(KX_ARG(7), KX_ARG(8));
    return 0;
  };
  // Three points are reported, so 5 lies past them but still inside the buffer, and the closing 0
  // ends the run.
  runListFake().list = {1, 2, 5, 0};

  std::unique_ptr<ZcGePolyline3d> boundary(line({{0, 0, 0}, {9, 0, 0}, {9, 9, 0}}));
  Owned given, contours;
  given.items.append(line({{1, 1, 0}, {2, 2, 0}}));
  KxGeSurface built(L"runs");
  ASSERT_EQ(KxMt3dGrade::kxutCreateSurfaceFromPolylines(boundary.get(), given.items, built, contours.items, 0.0), 1);
  EXPECT_EQ(fitPointsOfFirst(contours.items), 3);

  KxGeSurface s(L"three"), t(L"other");
  threePointSurface(s), threePointSurface(t);
  Owned borders, crossings;
  ASSERT_EQ(KxMt3dGrade::kxutGetSurfaceBoundaries(s, borders.items), 1);
  EXPECT_EQ(fitPointsOfFirst(borders.items), 3);
  ASSERT_EQ(KxMt3dGrade::kxutSurfaceIntersectWithSurface(s, t, crossings.items), 1);
  EXPECT_EQ(fitPointsOfFirst(crossings.items), 3);

  std::unique_ptr<ZcGePolyline3d> loop(line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  ASSERT_EQ(KxMt3dGrade::kxutRemoveLoops(*loop, 0), 1);
  EXPECT_EQ(loop->numFitPoints(), 3);
  EXPECT_EQ(loop->fitPointAt(2), ZcGePoint3d(0, 0, 0));  // point 5 of the buffer: its zero fill
}

// Capacities take all the input: removing the loops of a million fit points
// (a list capacity M = 20n + 2000 of twenty million entries) calls both
// routines. A capacity past an int (10 x 214,749,000 fit points + 2000) fails
// the operation without calling the routine, instead of a wrapped negative
// capacity sizing buffers whose impossible length ends the host; buffers
// memory cannot give (2e7 fit points) fail it too. Many references to one
// polyline make the counts without the points' memory; children with a capped
// address space run the calls.
TEST(KxMt3dGrade, CapacitiesBeyondAnIntOrMemoryFail) {
  KxNativeTableScope scope;
  // Static, so the captureless lambdas below can count their calls in it.
  static int calls;
  calls = 0;
  kxNative().KX_JJ_CRLI = [](auto*...) -> int { return ++calls, 0; };
  kxNative().KX_J_DLOO6 = [](auto*...) -> int { return ++calls, 0; };
  kxNative().KX_J_TRS4T = [](auto*...) -> int { return ++calls, 0; };
  EXPECT_WITHIN_MEMORY(1LL << 31, [&] {
    ZcGePoint3dArray many;
    for (int i = 0; i < 1000000; ++i) many.append(ZcGePoint3d(i, i % 3, 0));
    ZcGePolyline3d big(many);
    // The 20 * 1,000,000 + 2000 entries fit into an int and into the 2 GiB allowed, so both
    // routines must run, once each. The fakes change nothing, so the polyline keeps its points.
    return KxMt3dGrade::kxutRemoveLoops(big, 0) == 1 && calls == 2 && big.numFitPoints() == 1000000;
  });
  ZcGePoint3dArray fit;
  for (int i = 0; i < 1000; ++i) fit.append(ZcGePoint3d(i, i % 7, 0));
  ZcGePolyline3d polyline(fit);
  // 214,749 references to 1000 points need 10 * 214,749,000 + 2000 = 2,147,492,000 entries, just
  // above the int limit of 2,147,483,647. With 20,000 references the capacity is 200,002,000, a
  // valid int, but that many points of three doubles take about 4.8 GB against a limit of 1 GiB.
  for (int references : {214749, 20000}) {
    EXPECT_WITHIN_MEMORY(1LL << 30, [&] {
      ZcArray<void*> polylines;
      for (int i = 0; i < references; ++i) polylines.append(&polyline);
      KxGeSurface surface(L"s");
      // The count is still 0 at this point because the calls of the first case were made in its
      // child process, not in this one.
      return KxMt3dGrade::kxutCreateSurfaceFromPolylines(polylines, surface, -1, -1) == 0 && calls == 0;
    });
  }
}

}  // namespace
