// KxGeAlignment: array marshalling, the sorting flags, index truncation,
// null pieces, ownership of the pieces, and the operations end to end.
#include <numerics/KxGeAlignment.h>

#include "RecordingFake.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const ZcArray<ZcGePoint2d> kNoPoints;
const ZcArray<void*> kNoPieces;

ZcArray<ZcGePoint2d> pts(std::initializer_list<ZcGePoint2d> l) {
  ZcArray<ZcGePoint2d> a;
  for (const ZcGePoint2d& p : l) a.append(p);
  return a;
}

TEST(AlignmentWrapper, LengthNeedsEqualArrays) {
  const double h = 10 * std::sqrt(0.5);
  ZcArray<ZcGePoint2d> a = pts({{10, 0}}), b = pts({{h, h}}), c = pts({{0, 10}});
  ZcArray<int> codes;
  codes.append(1);
  double length = -1;
  ASSERT_EQ(KxGeAlignment::service_getAlignmentLength(a, b, c, codes, length, 1e-9), 1);
  EXPECT_NEAR(length, 5 * M_PI, 1e-9);
  codes.append(0);
  length = -1;
  EXPECT_EQ(KxGeAlignment::service_getAlignmentLength(a, b, c, codes, length, 1e-9), 0);
  EXPECT_EQ(length, -1);
}

// NJ_SORT fake: keeps the points, makes codes negative and lists code 5;
// NJ_ANCR fake: lists code 7.
int gSortStatus = 0;
int fakeSort(double*, int* codes, int* count, double*, double*, double*, double*, int* list, int* listCount, int*) {
  for (int i = 0; i < *count; ++i) codes[i] = -codes[i];
  list[0] = -5;
  *listCount = 1;
  return gSortStatus;
}
int fakeAncr(double*, int*, int*, double*, int* list, int* listCount, int*) {
  list[0] = 7;
  list[1] = 5;
  *listCount = 2;
  return 0;
}

TEST(AlignmentWrapper, SortingFlagsFirstPointOfEachCode) {
  KxNativeTableScope scope;
  kxNative().KX_NJ_SORT = &fakeSort;
  kxNative().KX_NJ_ANCR = &fakeAncr;
  const ZcArray<ZcGePoint2d> points = pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ZcArray<int> codes;
  for (int c : {5, 7, 5, 7}) codes.append(c);
  ZcArray<ZcGePoint2d> first, second;
  ZcArray<int> out, flags;
  ASSERT_EQ(KxGeAlignment::sortAlignmentPoints(points, codes, {0, 0, 9}, first, second, out, flags, 0, 0, 0), 1);
  ASSERT_EQ(out.length(), 4);
  EXPECT_EQ(out[0], 5);  // negative codes come back as magnitudes
  EXPECT_EQ(out[1], 7);
  // Code 5 from list 1 flags point 0, then list 2 overrides with 2; code 7
  // flags point 1 only.
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(flags[1], 2);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 0);
  // A failing sort: 0 with the outputs emptied.
  gSortStatus = 6;
  EXPECT_EQ(KxGeAlignment::sortAlignmentPoints(points, codes, {0, 0, 0}, first, second, out, flags, 0, 0, 0), 0);
  EXPECT_EQ(first.length() + out.length(), 0);
  gSortStatus = 0;
  // No points: 0 with the outputs untouched.
  first.append(ZcGePoint2d(1, 1));
  EXPECT_EQ(KxGeAlignment::sortAlignmentPoints(kNoPoints, codes, {0, 0, 0}, first, second, out, flags, 0, 0, 0), 0);
  EXPECT_EQ(first.length(), 1);
}

// NJ_SORT fake leaving no points.
int sortNone(double*, int*, int* count, double*, double*, double*, double*, int*, int*, int*) {
  *count = 0;
  return 0;
}

TEST(AlignmentWrapper, SortLeavingNoPointsSucceedsEmpty) {
  KxNativeTableScope scope;
  kxNative().KX_NJ_SORT = &sortNone;
  ZcArray<int> codes;
  codes.append(1);
  ZcArray<ZcGePoint2d> first = pts({{5, 5}}), second;
  ZcArray<int> out, flags;
  EXPECT_EQ(KxGeAlignment::sortAlignmentPoints(pts({{0, 0}}), codes, {0, 0, 0}, first, second, out, flags, 0, 0, 0),
            1);
  EXPECT_EQ(first.length(), 0);
}

// Fewer codes than points: refused before anything is read. An empty array
// holds no storage at all, so copying a code for the one point would read
// through a null pointer and end the process.
TEST(AlignmentWrapper, SortRefusesFewerCodesThanPoints) {
  KxNativeTableScope scope;
  kxNative().KX_NJ_SORT = &sortNone;
  const ZcArray<int> noCodes;
  ZcArray<ZcGePoint2d> first = pts({{5, 5}}), second;
  ZcArray<int> out, flags;
  EXPECT_EQ(KxGeAlignment::sortAlignmentPoints(pts({{0, 0}}), noCodes, {0, 0, 0}, first, second, out, flags, 0, 0,
                                               0),
            0);
  EXPECT_EQ(first.length(), 1);  // the outputs are left as they were
}

TEST(AlignmentWrapper, RealSortOfSurveyedPoints) {
  const ZcArray<ZcGePoint2d> points = pts({{2, 0}, {0, 0}, {1, 0}, {2, 1}, {2, 2}});
  ZcArray<int> codes;
  for (int c : {-3, 1, 2, 4, 5}) codes.append(c);
  ZcArray<ZcGePoint2d> first, second;
  ZcArray<int> out, flags;
  ASSERT_EQ(KxGeAlignment::sortAlignmentPoints(points, codes, {-1, 0, 0}, first, second, out, flags, 0.01, 0.5, 10),
            1);
  ASSERT_EQ(out.length(), 5);
  const int want[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]);
  EXPECT_EQ(flags[2], 2);  // the corner at (2, 0)
  EXPECT_EQ(second[4].x, 4);  // chainage of the last point
}

// NJ_CLO fake: records the pairs.
std::vector<int> gPairs;
int fakeClo(double*, int*, int*, int*, int*, int* pairs, int* m, int*, int*, double*, int*, int*, int*, double*,
            double* result, int* count, int*) {
  gPairs.assign(pairs, pairs + 2 * *m);
  for (int i = 0; i < 6; ++i) result[i] = i;
  *count = 1;
  return 0;
}

TEST(AlignmentWrapper, SpiralPiecesTruncateIndexPairs) {
  KxNativeTableScope scope;
  kxNative().KX_NJ_CLO = &fakeClo;
  ZcGePoint2dArray fit = pts({{0, 0}, {1, 1}, {2, 0}});
  const ZcGePolyline2d pl(fit);
  ZcArray<void*> pieces;
  ASSERT_EQ(KxGeAlignment::getSpiralAlignment(pl, pts({{2.9, -2.9}, {1e30, NAN}}), pieces, 0), 1);
  EXPECT_EQ(gPairs, (std::vector<int>{2, -2, 2147483647, 0}));
  ASSERT_EQ(pieces.length(), 1);
  auto* piece = static_cast<ZcGePolyline2d*>(pieces[0]);
  EXPECT_EQ(piece->numFitPoints(), 3);
  EXPECT_EQ(piece->fitPointAt(2), ZcGePoint2d(4, 5));
  delete piece;
  // A single fit point: 0, the output untouched.
  ZcGePoint2dArray one = pts({{0, 0}});
  ZcArray<void*> keep;
  keep.append(nullptr);
  EXPECT_EQ(KxGeAlignment::getSpiralAlignment(ZcGePolyline2d(one), pts({{1, 2}}), keep, 0), 0);
  EXPECT_EQ(keep.length(), 1);
}

TEST(AlignmentWrapper, CornerCurveSetsTheArcUnlessNothingWasBuilt) {
  ZcGeCircArc2d arc(ZcGePoint2d(9, 9), 1, 0, 1);
  double r1 = 0, r2 = 0;
  ASSERT_EQ(KxGeAlignment::filletTangentAlignment({0, -100}, {0, 0}, {-100, 0}, 50, 0, arc, r1, r2, 0, 0, 1e-6), 0);
  EXPECT_NEAR(arc.center().x, -50, 1e-9);
  EXPECT_NEAR(arc.center().y, -50, 1e-9);
  EXPECT_NEAR(arc.radius(), 50, 1e-9);
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_EQ(r1, 50);
  const ZcGeCircArc2d before = arc;
  EXPECT_EQ(KxGeAlignment::filletTangentAlignment({0, -100}, {0, 0}, {0, 100}, 50, 0, arc, r1, r2, 0, 0, 1e-6), 1);
  EXPECT_EQ(arc.center(), before.center());
}

TEST(AlignmentWrapper, PreliminaryAlignmentSkipsNullPiecesAndAttachmentReplacesThem) {
  const ZcArray<ZcGePoint2d> points = pts({{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 3}});
  ZcGePoint2dArray given = pts({{1, 0}, {2, 0}, {3, 0}});
  ZcGePolyline2d piece(given);
  ZcArray<void*> pieces1;
  pieces1.append(nullptr);
  pieces1.append(&piece);
  ZcArray<ZcGePoint3d> triples;
  ZcArray<void*> pieces;
  ASSERT_EQ(KxGeAlignment::createPreviouslyAlignment(points, pts({{3, 6}}), pts({{1, 3}}), pieces1, kNoPoints, kNoPieces, triples,
                                                     pieces, 1e-9),
            0);
  ASSERT_EQ(triples.length(), 2);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_EQ(triples[0], ZcGePoint3d(1, 3, 2));
  EXPECT_EQ(triples[1], ZcGePoint3d(3, 6, 1));
  // Attachment: rewrites both arrays; the old polylines are deleted (the
  // sanitizer builds see a double free or leak otherwise).
  ASSERT_EQ(KxGeAlignment::attachmentFragmentsPreviouslyAlignment(points, triples, pieces, 1e-9), 0);
  EXPECT_EQ(triples.length(), pieces.length());
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZcGePolyline2d*>(pieces[i]);
  // A triple naming a missing point: the routine's code, arrays unchanged.
  ZcArray<ZcGePoint3d> bad;
  bad.append(ZcGePoint3d(1, 40, 1));
  ZcArray<void*> none;
  EXPECT_EQ(KxGeAlignment::attachmentFragmentsPreviouslyAlignment(points, bad, none, 1e-9), 6);
  EXPECT_EQ(bad.length(), 1);
  EXPECT_EQ(KxGeAlignment::createPreviouslyAlignment(pts({{1, 1}}), kNoPoints, kNoPoints, kNoPieces, kNoPoints,
                                                     kNoPieces, triples, pieces, 0), 0);
}

int throwingBi(double*, double*, double*, double*, double*, double*, double*, double*, double*, double*, double*,
               double*, double*, double*, double*, double*, double*, double*) {
  throw std::runtime_error("native failure");
}

TEST(AlignmentWrapper, ThrowAbortsNamingTheUnit) {
  KxNativeTableScope scope;
  kxNative().KX_NJ_BI = &throwingBi;
  ZcGeCircArc2d arc;
  double r1 = 0, r2 = 0;
  int result = 0;
  const std::optional<CString> msg = kxp::testing::CaptureAbort([&] {
    result = KxGeAlignment::filletTangentAlignment({0, -100}, {0, 0}, {-100, 0}, 50, 0, arc, r1, r2, 0, 0, 0);
  });
  ASSERT_TRUE(msg.has_value());
  EXPECT_NE(msg->Find(L"KxGeAlignment"), -1);
}

}  // namespace
