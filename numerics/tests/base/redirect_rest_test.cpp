// KxMtRedirect: the region set operations and surface measures reach their
// routines through the module and compute; a throwing routine ends in the
// host abort naming the module's unit (JV_PRFC lets it through).
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxMtRedirect.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Two 10 x 10 squares overlapping in a 5 x 5 square, as one buffer.
struct TwoSquares {
  // Eight points of three doubles: numbers 1 to 4 are the square from (0,0) to (10,10), numbers 5
  // to 8 the one from (5,5) to (15,15).
  std::vector<double> c{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 5, 5, 0, 15, 5, 0, 15, 15, 0, 5, 15, 0};
  // Both outlines are lists of 1-based point numbers running counter-clockwise and repeat their
  // first point to close the ring.
  std::vector<int> a{1, 2, 3, 4, 1}, b{5, 6, 7, 8, 5};
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = 8, cap = 40, ac = 5, bc = 5, rc = 0, rcap = 100, pcap = 100;
  int holes = -1, rings = -1;
  double tol = 1e-7;
  std::vector<int> out = std::vector<int>(100), pairs = std::vector<int>(200);
  // Grows the buffer to the 40 points that cap promises, so a routine can append crossing points
  // behind the eight given ones.
  TwoSquares() { c.resize(3 * 40, 0.0); }
  // Shoelace sum over neighbouring numbers in out, valid after unite or subtract has filled out
  // and rc. A pair holding a number that is not positive is skipped, so separate rings are not
  // joined by a false edge.
  double area() const {
    double s = 0;
    for (int k = 0; k + 1 < rc; ++k)
      if (out[k] > 0 && out[k + 1] > 0) {
        // Point numbers count from 1, so point n starts at index 3 * (n - 1).
        const double* p = &c[3 * (out[k] - 1)];
        const double* q = &c[3 * (out[k + 1] - 1)];
        s += p[0] * q[1] - q[0] * p[1];
      }
    // Counter-clockwise rings add area and clockwise ones take it away, so a hole would reduce the
    // sum.
    return s / 2;
  }
  // The routine gets pointers into this object and writes its list, counts and new points there.
  // The status comes back as the result, and area() then reads what was left behind.
  int unite() {
    return KxMtRedirect::JJ_CR5R(c.data(), &vpp, &ix, &iy, &iz, &count, &cap, a.data(), &ac, &ac, b.data(), &bc, &bc,
                                 &tol, out.data(), &rc, &rcap, pairs.data(), &pcap, &holes);
  }
  // Takes the same arguments as unite plus the mode and a ring count; mode is a by-value
  // parameter, so its address points at this call's own copy.
  int subtract(int mode) {
    return KxMtRedirect::JJ_CR5P(c.data(), &vpp, &ix, &iy, &iz, &count, &cap, a.data(), &ac, &ac, b.data(), &bc, &bc,
                                 &tol, out.data(), &rc, &rcap, pairs.data(), &pcap, &mode, &rings, &holes);
  }
};

TEST(KxMtRedirectRest, RegionOperationsCompute) {
  struct Row {
    int mode;  // 0 union, else the difference mode
    int status;
    double area;
  };
  // The union is 100 + 100 - 25 = 175. Either one-sided difference is 100 - 25 = 75, and mode 3
  // gives both together, 150. Mode 4 is refused with status 1, so its area is not looked at.
  for (const Row& r : {Row{0, 0, 175}, Row{1, 0, 75}, Row{2, 0, 75}, Row{3, 0, 150}, Row{4, 1, 0}}) {
    SCOPED_TRACE(r.mode);
    // A fresh fixture for each row, since a call changes the counts and the point buffer.
    TwoSquares s;
    EXPECT_EQ(r.mode == 0 ? s.unite() : s.subtract(r.mode), r.status);
    if (r.status == 0) {
      EXPECT_DOUBLE_EQ(s.area(), r.area);
    }
  }
  TwoSquares s;
  // Number 99 lies beyond the 8 points in use, and the routine answers with status 2.
  s.a[2] = 99;
  EXPECT_EQ(s.unite(), 2) << "a point number out of range";
}

TEST(KxMtRedirectRest, SurfaceMeasuresCompute) {
  // One triangle (0,0) (2,0) (0,2) with z = x + y against level 1: below it
  // lies only the corner triangle x + y < 1 (area 1/2, mean depth 1/3).
  std::vector<double> pts{0, 0, 0, 2, 0, 2, 0, 2, 2};
  std::vector<int> tris{1, 2, 3};
  int vpp = 3, ix = 1, iy = 2, iz = 3, n = 3, tc = 1, skip = -1, counted = 0, crossing = 0;
  double level = 1, cut = 0, fill = 0, area = 0;
  ASSERT_EQ(KxMtRedirect::J_ADTR(pts.data(), &vpp, &ix, &iy, &iz, &n, tris.data(), nullptr, &level, &tc, &skip,
                                 &counted, &crossing, &cut, &fill, &area),
            0);
  // The plan area is that of the right triangle with legs 2 and 2, namely 2 * 2 / 2.
  EXPECT_DOUBLE_EQ(area, 2.0);
  EXPECT_NEAR(fill, 0.5 / 3.0, 1e-12);
  // cut - fill = area * (mean height - level) = 2 * (4/3 - 1).
  EXPECT_NEAR(cut - fill, 2.0 / 3.0, 1e-12);
  // The single triangle has height 0 at one corner and 2 at the others, so level 1 cuts through
  // it.
  EXPECT_EQ(crossing, 1);
  // Against the sloping plane z = x + y - 1 the surface stands 1 above everywhere.
  std::vector<double> plane{-1, 1, 1};
  int first = 0, last = 0, above = 0, below = 0, largest = 0;
  double area3 = 0;
  ASSERT_EQ(KxMtRedirect::J_ADTR2(pts.data(), &vpp, &ix, &iy, &iz, &n, tris.data(), plane.data(), &tc, &first, &last,
                                  &counted, &crossing, &above, &below, &largest, &cut, &fill, &area, &area3),
            0);
  // A constant height of 1 over a plan area of 2 gives a volume of 2.
  EXPECT_NEAR(cut, 2.0, 1e-12);
  EXPECT_NEAR(area3, 2.0 * std::sqrt(3.0), 1e-12) << "the normal (-1, -1, 1) tilts the plan area by sqrt 3";

  // Three zeros: the lone triangle has no neighbour across its edges.
  std::vector<int> links{0, 0, 0};
  // The line runs from (0.5, 0.5) to (1.5, 0.2), both inside the triangle, where z = x + y is 1.0
  // and 1.7; these are the lowest and highest values expected below.
  std::vector<double> line{0.5, 0.5, 0, 1.5, 0.2, 0}, recs(40);
  std::vector<char> flags(10);
  int lc = 2, closed = 0, rcap = 10, rcount = 0, runs = 0, bnd = 0, bndCount = 0;
  double start = 10, lo = 0, hi = 0;
  ASSERT_EQ(KxMtRedirect::JV_PRFC(pts.data(), &vpp, &ix, &iy, &iz, &n, &n, tris.data(), links.data(), &tc, &bnd,
                                  &bndCount, line.data(), &lc, &closed, recs.data(), &rcap, &start, flags.data(),
                                  &rcount, &runs, &lo, &hi),
            0);
  ASSERT_GE(rcount, 2);
  // Stations count on from start, so the first record carries 10 and not 0.
  EXPECT_DOUBLE_EQ(recs[0], 10.0);
  EXPECT_NEAR(lo, 1.0, 1e-12);
  EXPECT_NEAR(hi, 1.7, 1e-12);
  EXPECT_EQ(runs, 1);

  // Sampled every 0.5 along x from (0, 0.5) to (1, 0.5): z = x + 0.5 at each.
  std::vector<double> xy{0, 0.5, 1, 0.5};
  int two = 2, on = 0;
  double interval = 0.5, len = 0;
  ASSERT_EQ(KxMtRedirect::NJ_PRF2(pts.data(), &vpp, &ix, &iy, &iz, &n, tris.data(), links.data(), &tc, xy.data(), &two,
                                  &interval, &closed, &rcap, recs.data(), &start, flags.data(), &rcount, &on, &len),
            0);
  // A length of 1 sampled every 0.5 gives stations 0, 0.5 and 1. The count is asserted because the
  // loop below indexes the records by it.
  ASSERT_EQ(rcount, 3);
  EXPECT_EQ(on, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(recs[4 * k + 3], 0.5 * k + 0.5, 1e-12);
}

// The parameter list has to match the table slot's function type exactly, otherwise the assignment
// in the test below would not compile.
int throwingCr5r(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*, int*, int*,
                 int*, int*, int*, int*) {
  throw std::runtime_error("boom");
}
int throwingPrfc(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*, int*, int*,
                 double*, int*, double*, signed char*, int*, int*, double*, double*) {
  throw std::runtime_error("boom");
}

TEST(KxMtRedirectRest, ThrowsEndInTheAbortExceptForTheProfile) {
  KxNativeTableScope scope;
  kxNative().KX_JJ_CR5R = &throwingCr5r;
  kxNative().KX_JV_PRFC = &throwingPrfc;
  TwoSquares s;
  // CaptureAbort yields the abort's message, or an empty optional when no abort ran, so
  // has_value() tells the two outcomes apart.
  const std::optional<CString> msg = kxp::testing::CaptureAbort([&] { s.unite(); });
  ASSERT_TRUE(msg.has_value());
  EXPECT_NE(std::wstring(msg->GetString()).find(L"KxMtRedirect"), std::wstring::npos);

  // One variable can stand behind many parameters here because the fake throws before it reads or
  // writes through a pointer.
  double d = 0;
  int i = 0;
  char f = 0;
  // EXPECT_THROW sits inside the captured call: it catches the exception there, and the empty
  // result then shows that no abort came first.
  const std::optional<CString> none = kxp::testing::CaptureAbort([&] {
    EXPECT_THROW(KxMtRedirect::JV_PRFC(&d, &i, &i, &i, &i, &i, &i, &i, &i, &i, &i, &i, &d, &i, &i, &d, &i, &d, &f, &i,
                                       &i, &d, &d),
                 std::runtime_error);
  });
  EXPECT_FALSE(none.has_value()) << "not guarded";
}

}  // namespace
