// KxMtSlope: host polylines in, outlines, joint lines and strokes out; the
// routing of the stroke types and the failure codes.
#include <numerics/KxMtSlope.h>

#include "ArgsAt.h"
#include "BoundedMemory.h"

#include <native/NativeSlope.h>
#include <native/NativeTable.h>

#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::unique_ptr<ZcDbPolyline> pline(const std::vector<ZcGePoint2d>& pts, bool closed = false) {
  auto p = std::make_unique<ZcDbPolyline>();
  for (size_t i = 0; i < pts.size(); ++i) p->addVertexAt(static_cast<unsigned>(i), pts[i]);
  p->setClosed(closed);
  return p;
}

void clear(ZcArray<void*>& lines) {
  for (int i = 0; i < lines.length(); ++i) delete static_cast<ZcDbEntity*>(lines[i]);
  lines.setLogicalLength(0);
}

void clearOutlines(ZcArray<void*>& outlines) {
  for (int i = 0; i < outlines.length(); ++i) delete static_cast<ZcDbPolyline*>(outlines[i]);
  outlines.setLogicalLength(0);
}

struct Outputs {
  ZcArray<void*> longs, shorts, outlines;
  int minusOne = 7;
  ~Outputs() {
    clear(longs);
    clear(shorts);
    clearOutlines(outlines);
  }
  void reset() {
    clear(longs);
    clear(shorts);
    clearOutlines(outlines);
  }
};

// Crest y = 0 and toe y = -5, both 0..10.
struct Straight {
  std::unique_ptr<ZcDbPolyline> crest = pline({{0, 0}, {10, 0}});
  std::unique_ptr<ZcDbPolyline> toe = pline({{0, -5}, {10, -5}});
  ZcArray<int> flags;

  int run(Outputs& o, int type, double step = 1.0, double longLen = -100, double shortLen = -50) {
    o.reset();
    return KxMtSlope::calculate(crest.get(), toe.get(), step, o.longs, o.shorts, o.outlines, o.minusOne, flags, type,
                                longLen, 0, shortLen, 0, 0, 1.0, 0);
  }
};

const ZcDbLine* line(const ZcArray<void*>& a, int i) { return static_cast<const ZcDbLine*>(a[i]); }

TEST(KxMtSlope, StraightBandOutlineJointsAndStrokes) {
  Straight s;
  Outputs o;
  ASSERT_EQ(s.run(o, 2), 0);
  EXPECT_EQ(o.minusOne, 0);
  ASSERT_EQ(o.outlines.length(), 1);
  const auto* outline = static_cast<ZcDbPolyline*>(o.outlines[0]);
  EXPECT_NEAR(outline->length(), 30.0, 1e-9) << "the 10 x 5 rectangle";
  // Two joint lines first, then five long strokes.
  ASSERT_EQ(o.longs.length(), 7);
  ASSERT_EQ(o.shorts.length(), 4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(line(o.longs, i)->startPoint().y, 0.0, 1e-12);
    EXPECT_NEAR(line(o.longs, i)->endPoint().y, -5.0, 1e-12);
  }
  for (int i = 2; i < 7; ++i) {
    const ZcGePoint3d a = line(o.longs, i)->startPoint(), b = line(o.longs, i)->endPoint();
    EXPECT_NEAR(a.x, 2.0 * i - 3.0, 1e-12);
    EXPECT_NEAR(b.x, a.x, 1e-12) << "perpendicular to the crest";
    EXPECT_NEAR(b.y, -5.0, 1e-12);
    EXPECT_EQ(b.z, 0.0);
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(line(o.shorts, i)->endPoint().y, -2.5, 1e-12);
}

// Where each stroke type sends its strokes (nine stations, two joints).
TEST(KxMtSlope, StrokeTypesRouteTheirStrokes) {
  struct Case {
    int type;
    int longs, shorts;
  } cases[] = {{3, 2 + 3, 6}, {2, 2 + 5, 4}, {1, 2 + 9, 0}, {0, 2, 0}, {-1, 2 + 9, 0},
               {-2, 2 + 5, 4}, {-3, 2 + 3, 6}, {42, 2, 0}};
  Straight s;
  for (const Case& c : cases) {
    Outputs o;
    ASSERT_EQ(s.run(o, c.type), 0) << c.type;
    EXPECT_EQ(o.longs.length(), c.longs) << c.type;
    EXPECT_EQ(o.shorts.length(), c.shorts) << c.type;
  }
  // Types 1 and -1 use the long length for every stroke.
  Outputs o;
  ASSERT_EQ(s.run(o, 1, 1.0, -100, -10), 0);
  for (int i = 2; i < o.longs.length(); ++i) EXPECT_NEAR(line(o.longs, i)->endPoint().y, -5.0, 1e-12);
  // A negative type hangs the strokes from the toe.
  ASSERT_EQ(s.run(o, -2), 0);
  EXPECT_NEAR(line(o.longs, 2)->startPoint().y, -5.0, 1e-12);
  EXPECT_NEAR(line(o.longs, 2)->endPoint().y, 0.0, 1e-12);
  // A zero step is 2.0: stations at 2, 4, 6, 8.
  ASSERT_EQ(s.run(o, 1, 0.0), 0);
  EXPECT_EQ(o.longs.length(), 2 + 4);
}

TEST(KxMtSlope, RingBandAndBuildRegions) {
  auto crest = pline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  auto toe = pline({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}, {-5, -5}});
  ZcArray<int> flags;
  ZcArray<void*> outlines;
  int minusOne = 0;
  ASSERT_EQ(KxMtSlope::buildRegions(crest.get(), toe.get(), flags, minusOne, outlines), 1);
  EXPECT_EQ(minusOne, 1);
  ASSERT_EQ(outlines.length(), 2);
  EXPECT_NEAR(static_cast<ZcDbPolyline*>(outlines[0])->length(), 40.0, 1e-9);
  EXPECT_NEAR(static_cast<ZcDbPolyline*>(outlines[1])->length(), 80.0, 1e-9);
  clearOutlines(outlines);

  Outputs o;
  ASSERT_EQ(KxMtSlope::calculate(crest.get(), toe.get(), 1.0, o.longs, o.shorts, o.outlines, o.minusOne, flags, 1,
                                 -100, 0, 0, 0, 0, 1.0, 0),
            0);
  EXPECT_EQ(o.minusOne, 1);
  ASSERT_EQ(o.longs.length(), 40) << "no joints; one stroke per unit of crest";
  for (int i = 0; i < o.longs.length(); ++i) {
    const ZcGePoint3d a = line(o.longs, i)->startPoint(), b = line(o.longs, i)->endPoint();
    EXPECT_NEAR(a.distanceTo(b), 5.0, 1e-9);
    EXPECT_NEAR(std::fmax(std::fabs(b.x - 5), std::fabs(b.y - 5)), 10.0, 1e-9) << "ends on the toe";
  }
}

int failingDivide(double*, int*, double*, int*, int*, int*, double*, int*, int*, int*, int*, int*, double*, int*,
                  int*, int*, double*, int*, int*, int*, int*, int*, int*, double*, int*, int*, unsigned char*, int*,
                  int*, int*) {
  return 5;
}
int throwingDivide(double*, int*, double*, int*, int*, int*, double*, int*, int*, int*, int*, int*, double*, int*,
                   int*, int*, double*, int*, int*, int*, int*, int*, int*, double*, int*, int*, unsigned char*,
                   int*, int*, int*) {
  throw std::runtime_error("divide");
}
int failingStrokes(double*, int*, int*, int*, int*, int*, double*, int*, double*, int*, double*, int*, int*, double*,
                   int*, int*, int*, double*, int*, int*, int*, int*, int*, int*, int*, int*, double*, double*, int*,
                   int*, double*, int*, int*) {
  return 6;
}
int throwingStrokes(double*, int*, int*, int*, int*, int*, double*, int*, double*, int*, double*, int*, int*,
                    double*, int*, int*, int*, double*, int*, int*, int*, int*, int*, int*, int*, int*, double*,
                    double*, int*, int*, double*, int*, int*) {
  throw std::runtime_error("strokes");
}

TEST(KxMtSlope, FailureCodes) {
  Straight s;
  Outputs o;
  ZcArray<int> flags;
  auto one = pline({{1, 1}});
  // Too few vertices: the outputs stay as they were.
  o.longs.append(new ZcDbLine());
  EXPECT_EQ(KxMtSlope::calculate(one.get(), s.toe.get(), 1, o.longs, o.shorts, o.outlines, o.minusOne, flags, 2, 1,
                                 0, 1, 0, 0, 1, 0),
            1);
  EXPECT_EQ(KxMtSlope::calculate(s.crest.get(), one.get(), 1, o.longs, o.shorts, o.outlines, o.minusOne, flags, 2, 1,
                                 0, 1, 0, 0, 1, 0),
            2);
  EXPECT_EQ(o.longs.length(), 1);
  EXPECT_EQ(KxMtSlope::buildRegions(one.get(), s.toe.get(), flags, o.minusOne, o.outlines), 0);

  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &failingDivide;
  ZcDbLine* kept = static_cast<ZcDbLine*>(o.longs[0]);
  o.longs.setLogicalLength(0);
  o.longs.append(kept);
  const int code = KxMtSlope::calculate(s.crest.get(), s.toe.get(), 1, o.longs, o.shorts, o.outlines, o.minusOne,
                                        flags, 2, 1, 0, 1, 0, 0, 1, 0);
  EXPECT_EQ(code, -10);
  EXPECT_EQ(o.longs.length(), 0) << "emptied, not deleted";
  delete kept;
  EXPECT_EQ(o.minusOne, 0);
  EXPECT_EQ(KxMtSlope::buildRegions(s.crest.get(), s.toe.get(), flags, o.minusOne, o.outlines), 0);
  // A throwing division: -10 without the host abort in calculate, the abort in buildRegions.
  kxNative().KX_JS_F05W = &throwingDivide;
  EXPECT_EQ(s.run(o, 2), -10);
  EXPECT_ZCRX_ABORT(KxMtSlope::buildRegions(s.crest.get(), s.toe.get(), flags, o.minusOne, o.outlines),
                    L"KxMtSlope");
  kxNativeReset();

  // A failing region keeps the outline and joints and returns its code.
  kxNative().KX_JS_F9FS = &failingStrokes;
  EXPECT_EQ(s.run(o, 2), 6);
  EXPECT_EQ(o.longs.length(), 2);
  EXPECT_EQ(o.outlines.length(), 1);
  kxNative().KX_JS_F9FS = &throwingStrokes;
  EXPECT_ZCRX_ABORT(s.run(o, 2), L"KxMtSlope");
}

// The band as two equal regions (the real division gives one).
int twoRegionDivide(double* crest, int* crestCount, double* toe, int* toeCount, int* w1, int* w1Count,
                    double* points, int* pointCount, int* capacity, int* w2, int* w2Count, int* w2Cap, double* w3,
                    int* w4, int* w4Count, int* w4Cap, double* tolerance, int* outline, int* outlineCount,
                    int* outlineCap, int* regions, int* regionCount, int* regionCap, double* w5, int* w6, int* w7,
                    unsigned char* flags, int* joints, int* jointCount, int* jointCap) {
  const int code = KX_JS_F05W(crest, crestCount, toe, toeCount, w1, w1Count, points, pointCount, capacity, w2,
                              w2Count, w2Cap, w3, w4, w4Count, w4Cap, tolerance, outline, outlineCount, outlineCap,
                              regions, regionCount, regionCap, w5, w6, w7, flags, joints, jointCount, jointCap);
  if (code != 0 || *regionCount != 1) return code;
  regions[2] = regions[0], regions[3] = regions[1], *regionCount = 2;
  for (int k = 0; k < 4; ++k) w1[4 + k] = w1[k];
  *w1Count = 8;
  w2[1] = w2[0], *w2Count = 2;
  return 0;
}

// The first region's strokes fail with a status (-11, the code a throw is
// reported with); the other regions' strokes are the real ones.
int firstRegionFails(double* points, int* perPoint, int* xPlace, int* yPlace, int* pointCount, int* capacity,
                     double* step, int* kind, double* longLength, int* longPercent, double* shortLength,
                     int* shortPercent, int* deadMethod, double* factor, int* mode, int* outline, int* regions,
                     double* w5, int* region, int* regionCount, int* w2, int* w2Count, int* w4, int* w4Count, int* w1,
                     int* w1Count, double* w3, double* longStrokes, int* longCount, int* longCap,
                     double* shortStrokes, int* shortCount, int* shortCap) {
  if (*region == 1) return -11;
  return KX_JS_F9FS(points, perPoint, xPlace, yPlace, pointCount, capacity, step, kind, longLength, longPercent,
                    shortLength, shortPercent, deadMethod, factor, mode, outline, regions, w5, region, regionCount, w2,
                    w2Count, w4, w4Count, w1, w1Count, w3, longStrokes, longCount, longCap, shortStrokes, shortCount,
                    shortCap);
}

// A region whose strokes fail is skipped; the regions after it still give
// their strokes and the last one's status is the result.
TEST(KxMtSlope, FailedRegionIsSkipped) {
  Straight s;
  Outputs once;
  ASSERT_EQ(s.run(once, 2), 0);
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &twoRegionDivide;
  Outputs twice;
  ASSERT_EQ(s.run(twice, 2), 0);
  ASSERT_EQ(twice.outlines.length(), 2);
  ASSERT_EQ(twice.shorts.length(), 2 * once.shorts.length());
  kxNative().KX_JS_F9FS = &firstRegionFails;
  Outputs o;
  EXPECT_EQ(s.run(o, 2), 0);
  EXPECT_EQ(o.longs.length(), once.longs.length());
  EXPECT_EQ(o.shorts.length(), once.shorts.length());
}

// Each region's stroke records come all zero with room for N records; the
// stand-in checks that over the full room, then scribbles past what the
// routine counted, so records carried over to the next region would show.
int slopeRecordFaults = 0;

int scribblingStrokes(double* points, int* perPoint, int* xPlace, int* yPlace, int* pointCount, int* capacity,
                      double* step, int* kind, double* longLength, int* longPercent, double* shortLength,
                      int* shortPercent, int* deadMethod, double* factor, int* mode, int* outline, int* regions,
                      double* w5, int* region, int* regionCount, int* w2, int* w2Count, int* w4, int* w4Count, int* w1,
                      int* w1Count, double* w3, double* longStrokes, int* longCount, int* longCap,
                      double* shortStrokes, int* shortCount, int* shortCap) {
  slopeRecordFaults += *longCap != *capacity || *shortCap != *capacity;
  for (long i = 0; i < 4L * *capacity; ++i) slopeRecordFaults += longStrokes[i] != 0.0 || shortStrokes[i] != 0.0;
  const int code = KX_JS_F9FS(points, perPoint, xPlace, yPlace, pointCount, capacity, step, kind, longLength,
                              longPercent, shortLength, shortPercent, deadMethod, factor, mode, outline, regions, w5,
                              region, regionCount, w2, w2Count, w4, w4Count, w1, w1Count, w3, longStrokes, longCount,
                              longCap, shortStrokes, shortCount, shortCap);
  for (long i = 4L * *longCount; i < 4L * *capacity; ++i) longStrokes[i] = 1.0;
  for (long i = 4L * *shortCount; i < 4L * *capacity; ++i) shortStrokes[i] = 1.0;
  return code;
}

TEST(KxMtSlope, EachRegionGetsFreshZeroedStrokeRecords) {
  Straight s;
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &twoRegionDivide;
  kxNative().KX_JS_F9FS = &scribblingStrokes;
  slopeRecordFaults = 0;
  Outputs o;
  ASSERT_EQ(s.run(o, 2), 0);
  EXPECT_EQ(o.shorts.length(), 2 * 4);
  ASSERT_EQ(s.run(o, 3), 0);
  EXPECT_EQ(slopeRecordFaults, 0);
}

// Random polylines: every call ends with a status and well-formed outputs.
TEST(KxMtSlope, FuzzedPolylines) {
  std::mt19937 rng(1213);
  std::uniform_real_distribution<double> coord(-100, 100);
  ZcArray<int> flags;
  for (int i = 0; i < 50; ++i) flags.append(static_cast<int>(rng()));
  for (int iter = 0; iter < 300; ++iter) {
    auto make = [&]() {
      auto p = std::make_unique<ZcDbPolyline>();
      const int n = static_cast<int>(rng() % 6);
      for (int k = 0; k < n; ++k)
        p->addVertexAt(static_cast<unsigned>(k), ZcGePoint2d(coord(rng), coord(rng)),
                       rng() % 4 == 0 ? coord(rng) / 50 : 0.0);
      p->setClosed(rng() % 3 == 0);
      return p;
    };
    auto c = make(), t = make();
    Outputs o;
    const double steps[] = {0.0, 1.0, 7.5, -3.0, 1e-7};
    const int code = KxMtSlope::calculate(c.get(), t.get(), steps[rng() % 5], o.longs, o.shorts, o.outlines,
                                          o.minusOne, flags, static_cast<int>(rng() % 9) - 4, coord(rng), rng() % 2,
                                          coord(rng), rng() % 2, rng() % 2, 1.0, 0);
    ASSERT_TRUE(code == 0 || code == 1 || code == 2 || code == -10 || code == 3) << code;
    for (int k = 0; k < o.longs.length(); ++k) {
      const ZcGePoint3d a = line(o.longs, k)->startPoint();
      ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
    }
    int m = 0;
    clearOutlines(o.outlines);  // the call empties the list without freeing what it holds
    EXPECT_GE(KxMtSlope::buildRegions(c.get(), t.get(), flags, m, o.outlines), 0);
  }
}

// What a division fake leaves: outline list F, region table G and points B
// (x, y, 0 per point), with the counts the routine reports.
struct Division {
  int cap = 0, calls = 0, pointCount = 3, outlineCount = 4;
  std::vector<int> F{1, 2, 3, 0};
  std::vector<double> B{0, 0, 0, 10, 0, 0, 10, 5, 0};
};
Division& division() {
  static Division d;
  return d;
}
int fakeDivide(double*, int*, double*, int*, int*, int*, double* points, int* pointCount, int* capacity, int*, int*,
               int*, double*, int*, int*, int*, double*, int* outline, int* outlineCount, int*, int* regions,
               int* regionCount, int*, double*, int*, int*, unsigned char*, int*, int* jointCount, int*) {
  Division& d = division();
  ++d.calls;
  d.cap = *capacity;
  for (size_t i = 0; i < d.B.size() && static_cast<int>(i) < 3 * *capacity; ++i) points[i] = d.B[i];
  for (size_t i = 0; i < d.F.size() && static_cast<int>(i) < *capacity; ++i) outline[i] = d.F[i];
  *pointCount = d.pointCount;
  *outlineCount = d.outlineCount;
  regions[0] = 1, regions[1] = static_cast<int>(d.F.size());
  *regionCount = 1;
  *jointCount = 0;
  return 0;
}
int noStrokes(double*, int*, int*, int*, int*, int*, double*, int*, double*, int*, double*, int*, int*, double*, int*,
              int*, int*, double*, int*, int*, int*, int*, int*, int*, int*, int*, double*, double*, int*, int*,
              double*, int*, int*) {
  return 0;
}

// The outline walk reads places a to b of F and points of B from their whole
// buffers, whatever counts the routine reported for them.
TEST(KxMtSlope, OutlinesReadPlacesAndPointsFromTheWholeBuffers) {
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &fakeDivide;
  struct Case {
    int outlineCount, pointCount;
  } cases[] = {{4, 3}, {0, 3}, {4, 2}, {0, 0}};
  for (const Case& c : cases) {
    division() = Division();
    division().outlineCount = c.outlineCount;
    division().pointCount = c.pointCount;
    Straight s;
    Outputs o;
    int m = 0;
    ASSERT_EQ(KxMtSlope::buildRegions(s.crest.get(), s.toe.get(), s.flags, m, o.outlines), 1);
    ASSERT_EQ(o.outlines.length(), 1) << c.outlineCount << " " << c.pointCount;
    const auto* pl = static_cast<const ZcDbPolyline*>(o.outlines[0]);
    ASSERT_EQ(pl->numVerts(), 3u);
    ZcGePoint2d third;
    pl->getPointAt(2u, third);
    EXPECT_EQ(third, ZcGePoint2d(10, 5));  // point 3 of B
  }
}

// The capacity N = (crest + toe vertices + trunc(longest edge / step) + 201) x 5
// reaches the routine as computed, for a negative step too, and however
// large a small step makes it.
TEST(KxMtSlope, CapacityFollowsTheStep) {
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &fakeDivide;
  kxNative().KX_JS_F9FS = &noStrokes;
  auto crest = pline({{0, 0}, {100, 0}});
  auto toe = pline({{0, -5}, {100, -5}});
  struct Case {
    double step;
    int capacity;
  } cases[] = {{0.0, (4 + 50 + 201) * 5}, {1.0, (4 + 100 + 201) * 5}, {-1.0, (4 - 100 + 201) * 5},
               {4e-4, (4 + 250000 + 201) * 5}};
  for (const Case& c : cases) {
    division() = Division();
    Outputs o;
    ZcArray<int> flags;
    EXPECT_EQ(KxMtSlope::calculate(crest.get(), toe.get(), c.step, o.longs, o.shorts, o.outlines, o.minusOne, flags,
                                   2, 1, 0, 1, 0, 0, 1.0, 0),
              0)
        << c.step;
    EXPECT_EQ(division().cap, c.capacity) << c.step;
  }
}

// A negative step far below the edge length takes N below 0: buffers of that
// size could not hold the vertices copied in (they would be written past
// their end), so N keeps room for the longer edge's vertices.
TEST(KxMtSlope, NegativeStepKeepsRoomForTheVertices) {
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &fakeDivide;
  kxNative().KX_JS_F9FS = &noStrokes;
  std::vector<ZcGePoint2d> top, bottom;
  for (int i = 0; i <= 400; ++i) top.push_back({i * 0.25, 0.0}), bottom.push_back({i * 0.25, -5.0});
  auto crest = pline(top);
  auto toe = pline(bottom);
  division() = Division();
  Outputs o;
  ZcArray<int> flags;
  EXPECT_EQ(KxMtSlope::calculate(crest.get(), toe.get(), -1e-3, o.longs, o.shorts, o.outlines, o.minusOne, flags, 2,
                                 1, 0, 1, 0, 0, 1.0, 0),
            0);
  EXPECT_EQ(division().cap, 401);  // the formula gives (802 - 100000 + 201) x 5
}

// A step so small that N passes an int: no capacity the routine can be told,
// so the call fails with -10 before any routine runs.
TEST(KxMtSlope, CapacityBeyondAnIntFails) {
  KxNativeTableScope scope;
  kxNative().KX_JS_F05W = &fakeDivide;
  division() = Division();
  Straight s;
  Outputs o;
  o.minusOne = 7;
  EXPECT_EQ(s.run(o, 2, 1e-12), -10);
  EXPECT_EQ(division().calls, 0);
  EXPECT_EQ(o.minusOne, 0);  // a failed call without a throw answers 0
}

// Buffers that memory cannot give end the call with -10 instead of ending the
// host with the allocation's exception (shown in a child with a capped address
// space: N of 5e8 entries asks for tens of gigabytes).
TEST(KxMtSlope, BuffersMemoryCannotGiveFailTheCall) {
  auto crest = pline({{0, 0}, {100, 0}});
  auto toe = pline({{0, -5}, {100, -5}});
  EXPECT_WITHIN_MEMORY(1LL << 30, [&] {
    Outputs o;
    ZcArray<int> flags;
    return KxMtSlope::calculate(crest.get(), toe.get(), 1e-6, o.longs, o.shorts, o.outlines, o.minusOne, flags, 2, 1,
                                0, 1, 0, 0, 1.0, 0) == -10 &&
           o.minusOne == 0;
  });
}

}  // namespace
