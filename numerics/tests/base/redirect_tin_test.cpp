// KxMtRedirect: the section, volume, matrix, flip and break-line wrappers take
// their routine's arguments in order and count, hand them over untouched,
// return the routine's result, compute for real through the module, and end a
// throwing routine in the host abort naming "KxMtRedirect".
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxMtRedirect.h>
#include <rx/testing/AbortCapture.h>

#include "RecordingFake.h"

#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Deduces the parameter count from the function's type at compile time. The argument is used for
// its type alone and is not called.
template <class R, class... A>
constexpr int arity(R (*)(A...)) {
  return static_cast<int>(sizeof...(A));
}

// Calls f with a distinct value 1, 2, 3, ... behind each of its pointers.
template <class R, class... A, size_t... I>
R callNumbered(R (*f)(A...), std::index_sequence<I...>) {
  // Builds one value of each pointed-to type, numbered from 1. The highest number needed is 55,
  // which char, int and double hold exactly, so a position can be read back whatever its type.
  std::tuple<std::remove_pointer_t<A>...> values{static_cast<std::remove_pointer_t<A>>(I + 1)...};
  // The tuple lives until f returns, so the pointers stay valid for the whole call.
  return f(&std::get<I>(values)...);
}
// Makes the positions 0 to count - 1 from the wrapper's own parameter list and passes them to the
// overload above.
template <class R, class... A>
R callNumbered(R (*f)(A...)) {
  return callNumbered(f, std::index_sequence_for<A...>{});
}

// One wrapper: its name, its argument count, a way to put the recording fake into its
// slot and a call through the wrapper with numbered arguments.
struct Entry {
  // Taken from the macro argument by stringizing, and used to name the failing wrapper in the test
  // output.
  const char* name;
  // The count written by hand in the table; it also picks which instance of the recording fake
  // goes into the slot.
  int args;
  // The count deduced from the wrapper's declaration, compared with the one written by hand.
  int declared;
  // A plain function pointer is enough here and in call, because the lambdas in the macro capture
  // nothing.
  void (*install)();
  int (*call)();
};

// NAME is pasted into the table slot KX_NAME and also names the wrapper, so a row cannot pair a
// wrapper with another routine's slot by a typing slip.
#define KXT_ENTRY(NAME, COUNT)                                                     \
  Entry {                                                                          \
    #NAME, COUNT, arity(&KxMtRedirect::NAME), [] { kxNative().KX_##NAME = &rec::fake<COUNT>; }, \
        [] { return callNumbered(&KxMtRedirect::NAME); }                           \
  }

// A new wrapper needs one row here; both tests below then cover it. The number must be the
// wrapper's full argument count.
std::vector<Entry> entries() {
  return {KXT_ENTRY(J_SECR, 21),  KXT_ENTRY(JJ_SECA, 47), KXT_ENTRY(JN_MTR2, 42), KXT_ENTRY(JN_MTR3, 37),
          KXT_ENTRY(JN_MTR5, 25), KXT_ENTRY(JN_MTR7, 27), KXT_ENTRY(IN_MTR1, 34), KXT_ENTRY(IN_MTR2, 35),
          KXT_ENTRY(IN_MTR3, 34), KXT_ENTRY(JJ_FLP2, 28), KXT_ENTRY(JJ_BR10, 35), KXT_ENTRY(JJ_BR30, 53),
          KXT_ENTRY(JJ_BR01, 34), KXT_ENTRY(JJ_BR03, 55)};
}

// One slot at a time holds the fake. IN_MTR1, IN_MTR3 and JJ_BR01 share the count 34, so the tag
// alone cannot tell them apart; a call that went to another slot would miss the fake and leave
// calls at 0.
TEST(KxMtRedirectTin, ArgumentsPassInOrderAndTheResultComesBack) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.declared, e.args);
    KxNativeTableScope scope;
    // The record is shared by the fakes, so it is reset before each wrapper, and the status is set
    // after the reset.
    rec::reset();
    e.install();
    rec::record().status = 1234;
    EXPECT_EQ(e.call(), 1234);
    EXPECT_EQ(rec::record().calls, 1);
    EXPECT_EQ(rec::record().tag, e.args) << "its own routine";
    // Asserted, because the loop below indexes the recorded values up to args.
    ASSERT_EQ(static_cast<int>(rec::record().in.size()), e.args);
    // Value i + 1 at place i shows that no two arguments were exchanged, dropped or replaced on
    // the way.
    for (int i = 0; i < e.args; ++i) EXPECT_EQ(rec::record().in[static_cast<size_t>(i)], i + 1) << i;
  }
}

TEST(KxMtRedirectTin, ThrowsEndInTheAbort) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    KxNativeTableScope scope;
    rec::reset();
    e.install();
    // Set after the reset, and makes the installed fake throw when the wrapper calls it.
    rec::record().throwIt = true;
    const std::optional<CString> msg = kxp::testing::CaptureAbort([&] { e.call(); });
    ASSERT_TRUE(msg.has_value());
    EXPECT_NE(std::wstring(msg->GetString()).find(L"KxMtRedirect"), std::wstring::npos);
  }
}

// A 4 x 4 grid of unit cells with z = f(x, y), lower-left diagonals.
struct Grid {
  std::vector<double> pts;
  std::vector<int> tris, links;
  // 5 x 5 corner points and 4 x 4 cells of two triangles. Both counts stay as they are when extra
  // room is added.
  int np = 25, nt = 32;
  // f gives the height at each corner. extra asks for spare room behind the grid, for routines
  // that add points and triangles.
  template <class F>
  explicit Grid(F f, int extra = 0) {
    // Points are laid down row by row, so the corner (i, j) has number 5 * j + i + 1.
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i) pts.insert(pts.end(), {double(i), double(j), f(double(i), double(j))});
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        // Going round the cell: a lower left, b lower right, c upper right, d upper left. The
        // first cell has 1, 2, 7, 6 and gives the triangles 1-2-7 and 1-7-6.
        const int a = 5 * j + i + 1, b = a + 1, c = a + 6, d = a + 5;
        tris.insert(tris.end(), {a, b, c, a, c, d});
      }
    links.assign(tris.size(), 0);
    // Neighbours share an edge in opposite directions. Edge 3 of triangle 1 runs 7 to 1 and edge 1
    // of triangle 2 runs 1 to 7, so links[2] becomes 2 and links[3] becomes 1. An edge without a
    // partner keeps 0 and is border.
    for (int t = 0; t < nt; ++t)
      for (int k = 0; k < 3; ++k)
        for (int o = 0; o < nt; ++o)
          for (int m = 0; m < 3; ++m)
            if (tris[3 * o + m] == tris[3 * t + (k + 1) % 3] && tris[3 * o + (m + 1) % 3] == tris[3 * t + k])
              links[3 * t + k] = o + 1;
    // Room for extra points and three triangles for each of them; with 40 that is 65 points and
    // 152 triangles, the capacities handed to JJ_BR10 below.
    pts.resize(pts.size() + 3 * extra, 0.0);
    tris.resize(tris.size() + 3 * 3 * extra, 0);
    links.resize(links.size() + 3 * 3 * extra, 0);
  }
};

TEST(KxMtRedirectTin, WrappersComputeThroughTheModule) {
  int vpp = 3, ix = 1, iy = 2, iz = 3, f = 0, l = 0, w = 0, c1, pc, lg, un, c2;
  // Volumes: z1 = x against z2 = 1 over [0, 4]^2: cut = 4 * 4.5, fill = 4 * 0.5.
  Grid a([](double x, double) { return x; }), b([](double, double) { return 1.0; });
  double cut = 0, fill = 0, ov = 0, ca = 0, fa = 0, a1 = 0;
  ASSERT_EQ(KxMtRedirect::IN_MTR1(a.pts.data(), &vpp, &ix, &iy, &iz, &a.np, a.tris.data(), a.links.data(), &a.nt, &f,
                                  &l, &c1, &pc, &lg, &un, &w, b.pts.data(), &vpp, &ix, &iy, &iz, &b.np, b.tris.data(),
                                  b.links.data(), &b.nt, &f, &l, &c2, &cut, &fill, &ov, &ca, &fa, &a1),
            0);
  EXPECT_NEAR(cut, 18.0, 1e-10);
  EXPECT_NEAR(fill, 2.0, 1e-10);
  EXPECT_NEAR(ov, 16.0, 1e-10);

  // The section of z1 along y = 2 from x = 0.5 to 3.5 (points 26 and 27 of the buffer).
  Grid s([](double x, double y) { return x * y; }, 2);
  // Point 26 starts at index 3 * 25 = 75 and point 27 at 78. They belong to no triangle and just
  // carry the line's ends.
  s.pts[75] = 0.5, s.pts[76] = 2.0, s.pts[78] = 3.5, s.pts[79] = 2.0;
  int np = 27, line[2] = {26, 27}, lc = 2, closed = 0, cap = 20, count = 0, runs = 0, on = 0;
  std::vector<int> seg(20), tri(20), kind(20);
  std::vector<double> rec(80);
  ASSERT_EQ(KxMtRedirect::J_SECR(s.pts.data(), &vpp, &ix, &iy, &iz, &np, s.tris.data(), s.links.data(), &s.nt, line,
                                 &lc, &closed, &cap, &count, seg.data(), tri.data(), &runs, &on, &w, rec.data(),
                                 kind.data()),
            0);
  // At least the two ends and the grid lines x = 1, 2 and 3 between them, which makes five
  // records.
  ASSERT_GE(count, 5);
  // A record is four doubles with x in the second and z in the fourth. Along the grid line y = 2
  // the height x * y is 2x, also between the corners.
  for (int i = 0; i < count; ++i) EXPECT_NEAR(rec[4 * i + 3], 2.0 * rec[4 * i + 1], 1e-12);
  EXPECT_NEAR(rec[4 * (count - 1)], 3.0, 1e-12);

  // A break line through the grid becomes edges; then a flip pass finds nothing to do.
  Grid g([](double, double) { return 0.0; }, 40);
  // Two line points followed by a row of end marks; n counts that row too, hence 3.
  std::vector<double> lineBuf{0.3, 0.4, 1, 3.6, 2.7, 2, -999998, -999998, -999998};
  int pcap = 65, tcap = 32 + 120, ec = 0, ecap = 100, lvpp = 3, liz = 3, n = 3, zMode = 0, added = 0, cr = 0, out = 0,
      fl = 0, ccap = 200, cc = 0, maxSteps = 0, steps = 0;
  std::vector<int> edges(200), numbers(3), chain(200);
  std::vector<char> flags(3);
  double tol = 1e-9;
  ASSERT_EQ(KxMtRedirect::JJ_BR10(g.pts.data(), &vpp, &ix, &iy, &iz, &g.np, &pcap, g.tris.data(), g.links.data(),
                                  &g.nt, &tcap, edges.data(), &ec, &ecap, lineBuf.data(), &lvpp, &ix, &iy, &liz, &n,
                                  &zMode, flags.data(), &added, &cr, &out, &fl, numbers.data(), chain.data(), &cc,
                                  &ccap, &maxSteps, &tol, &steps, &w, &w),
            0);
  EXPECT_GT(ec, 3);
  // The line's two ends become points, and so does each place where it crosses an existing edge.
  EXPECT_EQ(added, 2 + cr);
  double minArea = 0, before = 0, after = 0;
  int zero = 0, mode = 0, t0 = 0, flipped = -1, checked = 0, logCap = 0, logCount = 0, kept = 0;
  // Works on the grid, edge list and edge count that JJ_BR10 has just left, so the two calls must
  // stay in this order.
  ASSERT_EQ(KxMtRedirect::JJ_FLP2(g.pts.data(), &minArea, &before, &after, &vpp, &ix, &iy, &iz, &g.np, g.tris.data(),
                                  g.links.data(), &g.nt, edges.data(), &ec, nullptr, &zero, &mode, &t0, &t0, &maxSteps,
                                  &flipped, &checked, nullptr, &logCap, &logCount, &kept, &steps, &w),
            0);
  // flipped starts at -1, so a 0 here was written by the routine and is not a leftover.
  EXPECT_EQ(flipped, 0) << "the break-line result is already constrained Delaunay";
  // Shows that the pass did examine edges; without this, no flips could also mean that nothing was
  // looked at.
  EXPECT_GT(checked, 0);
}

}  // namespace
