// KxMtRedirect: every grading, triangle, polyline and clothoid pass-through
// reaches a routine that computes (a worked value through the module) and
// hands a bad argument's status back unchanged; JZ_CLO3S reaches KX_JZ_CL3S.
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxMtNoValue.h>
#include <numerics/KxMtRedirect.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The lambdas of a row build their own buffers and capture nothing, so rows share no data and can
// run in whatever order the lists put them.
struct Row {
  const char* name;
  std::function<bool()> computes;  // true when the worked value comes back
  // A double holds both the integer statuses and the heights of ZJ_TR and ZH_TR exactly, so one
  // field and one exact comparison serve both kinds.
  std::function<double()> bad;     // the result for a bad argument
  double expected;                 // the routine's documented answer to it
};

// Unit square in two counter-clockwise triangles on the plane z = 1 + 2x + 3y.
struct Square {
  // The heights follow the plane: 1 at (0,0), 3 at (1,0), 6 at (1,1) and 4 at (0,1).
  std::vector<double> pts{0, 0, 1, 1, 0, 3, 1, 1, 6, 0, 1, 4};
  // The diagonal joins points 1 and 3. It is edge 3 of triangle 1 and edge 1 of triangle 2, so
  // links[2] names triangle 2 and links[3] names triangle 1; the zeros are border edges.
  std::vector<int> tris{1, 2, 3, 1, 3, 4}, links{0, 0, 2, 1, 0, 0};
  // vpp is the number of doubles per point, and ix, iy and iz are 1-based places within it. They
  // are members so that their addresses can be passed.
  int nt = 2, np = 4, vpp = 3, ix = 1, iy = 2, iz = 3;
};

// A clothoid from straight to a right-hand radius 100 over 50, from the origin heading +x.
struct Clo {
  // The radius 1e20 stands for the straight start. Then come the end radius, the length, the start
  // point and, in v[5] and v[6], the heading.
  double v[8] = {1e20, 100, 50, 0, 0, 1, 0, 0};
};
// Expands to the eight leading pointer arguments, so the argument must be the name of a Clo
// variable that outlives the call.
#define CLO(c) &c.v[0], &c.v[1], &c.v[2], &c.v[3], &c.v[4], &c.v[5], &c.v[6], &c.v[7]

// One row for each pass-through. The worked inputs are small enough for the answer to be checked
// by hand, and the bad ones differ from a usable call in one or two places.
std::vector<Row> rows() {
  std::vector<Row> r;
  r.push_back({"J_OKR3U",
               [] {
                 // Circles of radius 1 about (-3, 0) and (3, 0); arcs through (0, 5) touching both.
                 double px = 0, py = 5, ax = -3, ay = 0, ar = 1, bx = 3, by = 0, br = 1;
                 // Seven doubles a record, so there is room for 1000 arcs.
                 std::vector<double> rec(7000);
                 const int n = KxMtRedirect::J_OKR3U(&px, &py, &ax, &ay, &ar, &bx, &by, &br, rec.data());
                 // The result is a number of arcs, or negative for bad input; this one test turns
                 // away both an error and an empty answer.
                 if (n < 1) return false;
                 for (int i = 0; i < n; ++i) {
                   const double* a = &rec[7 * i];
                   // The record's radius carries a sign, and distances need its size.
                   const double R = std::fabs(a[2]);
                   // An arc through (0, 5) has its centre exactly one radius away from that point.
                   if (std::fabs(std::hypot(a[0] - px, a[1] - py) - R) > 1e-9) return false;
                   const double d = std::hypot(a[0] - ax, a[1] - ay);
                   // Circles touch from outside when their centres are R + 1 apart, and from
                   // inside when they are |R - 1| apart. Either one is accepted.
                   if (std::fabs(d - (R + 1)) > 1e-9 && std::fabs(d - std::fabs(R - 1)) > 1e-9) return false;
                 }
                 return true;
               },
               [] {
                 double v = 0, nan = std::nan("");
                 std::vector<double> rec(7000);
                 // With a coordinate that is not a number the answer is -1, which cannot be
                 // mistaken for a count of arcs.
                 return double(KxMtRedirect::J_OKR3U(&nan, &v, &v, &v, &v, &v, &v, &v, rec.data()));
               },
               -1});
  r.push_back({"JM_LINP",
               [] {
                 // The line climbs from z = 0 at x = 0 to z = 4 at x = 4. The cut along x = 1
                 // meets it a quarter of the way, at z = 1.
                 std::vector<double> v{0, 0, 0, 4, 0, 4}, res(9);
                 int vpp = 3, ix = 1, iy = 2, iz = 3, n = 2, opt = 0, cnt = 0, cap = 3;
                 double x1 = 1, y1 = -1, x2 = 1, y2 = 1, val = 0;
                 return KxMtRedirect::JM_LINP(v.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x2, &y2, &opt, res.data(),
                                              &cnt, &cap, &val) == 0 &&
                        cnt == 1 && res[0] == 1 && res[2] == 1;
               },
               [] {
                 std::vector<double> v{0, 0, 0, 4, 0, 4}, res(9);
                 int vpp = 3, ix = 1, iy = 2, iz = 3, n = 2, opt = 0, cnt = 0, cap = 3;
                 // The cut's two ends are the same point, so it has no direction, and the answer
                 // is status 1.
                 double x1 = 1, y1 = 1, val = 0;
                 return double(KxMtRedirect::JM_LINP(v.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x1, &y1, &opt,
                                                     res.data(), &cnt, &cap, &val));
               },
               1});
  r.push_back({"JM_LJNP",
               [] {
                 // Quarter... a half circle (bulge 1) from (0,0) to (2,0) under the chord; x = 1 meets it at y = -1.
                 std::vector<double> v{0, 0, 1, 2, 0, 0}, res(9);
                 // ib names the place of the bulge within a point, here the third double.
                 int vpp = 3, ix = 1, iy = 2, ib = 3, n = 2, cnt = 0, cap = 3;
                 double x1 = 1, y1 = -5, x2 = 1, y2 = 5;
                 return KxMtRedirect::JM_LJNP(v.data(), &vpp, &ix, &iy, &ib, &n, &x1, &y1, &x2, &y2, res.data(), &cnt,
                                              &cap) == 0 &&
                        cnt == 1 && std::fabs(res[1] + 1) < 1e-12;
               },
               [] {
                 std::vector<double> v{0, 0, 1, 2, 0, 0}, res(9);
                 // Place numbers start at 1, so ib = 0 points at no column and the call is
                 // refused.
                 int vpp = 3, ix = 1, iy = 2, ib = 0, n = 2, cnt = 0, cap = 3;
                 double x1 = 1, y1 = -5, x2 = 1, y2 = 5;
                 return double(KxMtRedirect::JM_LJNP(v.data(), &vpp, &ix, &iy, &ib, &n, &x1, &y1, &x2, &y2,
                                                     res.data(), &cnt, &cap));
               },
               1});
  r.push_back({"J_DLOO",
               [] {
                 // The list comes back to point 2, so the detour 2, 3, 2 is cut out and 1, 2, 4
                 // remains. List and count are changed in place.
                 std::vector<int> l{1, 2, 3, 2, 4};
                 int n = 5;
                 return KxMtRedirect::J_DLOO(l.data(), &n) == 0 && n == 3 && l[2] == 4;
               },
               [] {
                 // A missing list is reported as status 1 although the count says 3.
                 int n = 3;
                 return double(KxMtRedirect::J_DLOO(nullptr, &n));
               },
               1});
  r.push_back({"J_LIMMI",
               [] {
                 // Four border edges give five entries, since the ring repeats its first point at
                 // the end.
                 Square s;
                 std::vector<int> list(20), work(40);
                 int cnt = 0, cap = 20;
                 return KxMtRedirect::J_LIMMI(s.tris.data(), s.links.data(), &s.nt, list.data(), &cnt, &cap,
                                              work.data()) == 0 &&
                        cnt == 5 && list[0] == list[4];
               },
               [] {
                 Square s;
                 std::vector<int> list(20), work(40);
                 // Two places cannot hold the five entries; running out of room is status 3, not
                 // 1.
                 int cnt = 0, cap = 2;
                 return double(KxMtRedirect::J_LIMMI(s.tris.data(), s.links.data(), &s.nt, list.data(), &cnt, &cap,
                                                     work.data()));
               },
               3});
  r.push_back({"J_TS2",
               [] {
                 // The square's triangles name points 1 to 4 of 4, so the check passes with 0.
                 Square s;
                 return KxMtRedirect::J_TS2(s.tris.data(), &s.nt, &s.np) == 0;
               },
               [] {
                 Square s;
                 // The fifth entry is the middle corner of triangle 2; number 9 is beyond the four
                 // points and brings status 2.
                 s.tris[4] = 9;
                 return double(KxMtRedirect::J_TS2(s.tris.data(), &s.nt, &s.np));
               },
               2});
  r.push_back({"J_TS6",
               [] {
                 Square s;
                 // Exchanging two corners turns triangle 1 clockwise. The routine has to turn it
                 // back, which restores point 2 to its place and counts one swap.
                 std::swap(s.tris[1], s.tris[2]);
                 int swapped = 0;
                 return KxMtRedirect::J_TS6(s.pts.data(), &s.vpp, &s.ix, &s.iy, s.tris.data(), &s.nt, &swapped) == 0 &&
                        swapped == 1 && s.tris[1] == 2;
               },
               [] {
                 Square s;
                 // With one double per point, iy = 2 would reach into the next point, so the
                 // layout is refused.
                 int swapped = 0, vpp = 1;
                 return double(KxMtRedirect::J_TS6(s.pts.data(), &vpp, &s.ix, &s.iy, s.tris.data(), &s.nt, &swapped));
               },
               1});
  r.push_back({"ZJ_TR",
               [] {
                 Square s;
                 // On the plane the height is 1 + 2 * 0.5 + 3 * 0.25 = 2.75. These numbers are
                 // exact in binary, so a plain == is enough.
                 double px = 0.5, py = 0.25;
                 return KxMtRedirect::ZJ_TR(s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &px,
                                            &py) == 2.75;
               },
               [] {
                 Square s;
                 // At x = 3 the point lies outside both triangles. The result is a height and not
                 // a status, so kNoValue is the answer.
                 double px = 3, py = 0.25;
                 return KxMtRedirect::ZJ_TR(s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &px, &py);
               },
               kxmt::kNoValue});
  r.push_back({"ZH_TR",
               [] {
                 Square s;
                 // No triangle count is passed: the routine looks at the one triangle it is
                 // handed, here the first. The point has y < x, below the diagonal, and so lies
                 // inside it.
                 double px = 0.5, py = 0.25;
                 int inside = 0;
                 return KxMtRedirect::ZH_TR(s.tris.data(), s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &px, &py,
                                            &inside) == 2.75 &&
                        inside == 1;
               },
               [] {
                 Square s;
                 double px = 0.5, py = 0.25;
                 // iz = 0 names no column; as with ZJ_TR the refusal comes back as kNoValue.
                 int inside = 0, iz = 0;
                 return KxMtRedirect::ZH_TR(s.tris.data(), s.pts.data(), &s.vpp, &s.ix, &s.iy, &iz, &px, &py, &inside);
               },
               kxmt::kNoValue});
  r.push_back({"J_CRTR4",
               [] {
                 // The square against its mirror z' = 7 - 2x - 3y... (meets where 1 + 2x + 3y = 3.5).
                 Square a, b;
                 // Mirrors the heights about 3.5, so the two surfaces meet exactly where z is 3.5.
                 for (int i = 0; i < 4; ++i) b.pts[3 * i + 2] = 7 - b.pts[3 * i + 2];
                 int cap = 100, cnt = 0;
                 // The crossing's points are appended to the first surface's buffer, so it is
                 // widened to the 100 points that cap states.
                 a.pts.resize(300);
                 std::vector<int> list(100), work(200);
                 double tol = 1e-9;
                 // At least two entries are needed for a piece of line. The same cap bounds both
                 // the points and the result list.
                 if (KxMtRedirect::J_CRTR4(a.pts.data(), &a.vpp, &a.ix, &a.iy, &a.iz, &a.np, &cap, a.tris.data(),
                                           &a.nt, b.pts.data(), &b.vpp, &b.ix, &b.iy, &b.iz, b.tris.data(), &b.nt,
                                           list.data(), &cnt, &cap, work.data(), &tol) != 0 ||
                     cnt < 2)
                   return false;
                 for (int k = 0; k < cnt; ++k)
                   if (list[k] > 0 && std::fabs(a.pts[3 * (list[k] - 1) + 2] - 3.5) > 1e-12) return false;
                 return true;
               },
               [] {
                 Square a;
                 // No doubles per point: the first surface's layout is rejected before the
                 // otherwise usable second one matters.
                 int cap = 100, cnt = 0, vpp = 0;
                 std::vector<int> list(100), work(200);
                 double tol = 1e-9;
                 return double(KxMtRedirect::J_CRTR4(a.pts.data(), &vpp, &a.ix, &a.iy, &a.iz, &a.np, &cap,
                                                     a.tris.data(), &a.nt, a.pts.data(), &a.vpp, &a.ix, &a.iy, &a.iz,
                                                     a.tris.data(), &a.nt, list.data(), &cnt, &cap, work.data(), &tol));
               },
               1});
  r.push_back({"J_RTR1",
               [] {
                 // Points 1, 2 and 3 lie on the line y = x, so the first triangle has no area. It
                 // is removed, the result 1 tells how many went, and nt falls from 2 to 1.
                 std::vector<double> p{0, 0, 1, 1, 2, 2, 0, 1};
                 std::vector<int> t{1, 2, 3, 1, 2, 4};
                 int vpp = 2, ix = 1, iy = 2, nt = 2;
                 return KxMtRedirect::J_RTR1(p.data(), &vpp, &ix, &iy, t.data(), &nt) == 1 && nt == 1;
               },
               [] {
                 // The normal result is a count of removed triangles, so a negative triangle count
                 // is answered with -1 and not with a positive status.
                 int vpp = 2, ix = 1, iy = 2, nt = -1;
                 std::vector<double> p(8);
                 std::vector<int> t(6);
                 return double(KxMtRedirect::J_RTR1(p.data(), &vpp, &ix, &iy, t.data(), &nt));
               },
               -1});
  r.push_back({"JJ_CRT3",
               [] {
                 // The middle point lies on the straight line between its neighbours and is
                 // dropped, which moves point 3 into the second place of the list.
                 std::vector<double> p{0, 0, 1, 0, 2, 0};
                 std::vector<int> l{1, 2, 3};
                 int vpp = 2, ix = 1, iy = 2, n = 3;
                 return KxMtRedirect::JJ_CRT3(p.data(), &vpp, &ix, &iy, l.data(), &n) == 0 && n == 2 && l[1] == 3;
               },
               [] {
                 int vpp = 2, ix = 1, iy = 2, n = 3;
                 std::vector<int> l{1, 2, 3};
                 // The number list is good here, but without coordinates the points cannot be
                 // compared, hence status 1.
                 return double(KxMtRedirect::JJ_CRT3(nullptr, &vpp, &ix, &iy, l.data(), &n));
               },
               1});
  r.push_back({"JJ_GEN0",
               [] {
                 // The middle point stands 0.01 off the chord, within the tolerance of 0.1, so it
                 // goes. The last point moves up, and p[2] is then its x.
                 std::vector<double> p{0, 0, 1, 0.01, 2, 0};
                 int n = 3, closed = 0;
                 double tol = 0.1;
                 return KxMtRedirect::JJ_GEN0(p.data(), &n, &closed, &tol) == 0 && n == 2 && p[2] == 2;
               },
               [] {
                 std::vector<double> p{0, 0, 1, 0.01, 2, 0};
                 int n = 3, closed = 0;
                 // Comparisons with a tolerance that is not a number would all be false, so the
                 // value is refused at the start with status 1.
                 double tol = std::nan("");
                 return double(KxMtRedirect::JJ_GEN0(p.data(), &n, &closed, &tol));
               },
               1});
  r.push_back({"NN_XYW",
               [] {
                 std::vector<double> l{0, 0, 10, 0};
                 int n = 2;
                 // The line runs along +x and the point lies 2 below it, on the right. The station
                 // is 3 and the offset comes out positive, so right is the positive side.
                 double px = 3, py = -2, st = 0, off = 0;
                 return KxMtRedirect::NN_XYW(l.data(), &n, &px, &py, &st, &off) == 0 && st == 3 && off == 2;
               },
               [] {
                 std::vector<double> l{0, 0, 10, 0};
                 // One point makes no segment to measure against, so n = 1 is refused.
                 int n = 1;
                 double px = 3, py = -2, st = 0, off = 0;
                 return double(KxMtRedirect::NN_XYW(l.data(), &n, &px, &py, &st, &off));
               },
               1});
  r.push_back({"NJ_LC",
               [] {
                 // The segment is 5 long, so station 2.5 is its middle, (1.5, 2).
                 std::vector<double> l{0, 0, 3, 4};
                 int n = 2, ext = 0;
                 double s = 2.5, x = 0, y = 0;
                 return KxMtRedirect::NJ_LC(l.data(), &n, &s, &ext, &x, &y) == 0 && x == 1.5 && y == 2;
               },
               [] {
                 std::vector<double> l{0, 0, 3, 4};
                 int n = 2, ext = 0;
                 // Station 6 lies past the end at 5 and ext is 0; that is status 2, apart from the
                 // 1 used for malformed input in other rows.
                 double s = 6, x = 0, y = 0;
                 return double(KxMtRedirect::NJ_LC(l.data(), &n, &s, &ext, &x, &y));
               },
               2});
  r.push_back({"NJ_OSJ",
               [] {
                 // The length is that of the open line, 2 + 3 + 2 = 7, without the closing side.
                 // The area is that of the closed figure, 2 * 3 = 6.
                 std::vector<double> l{0, 0, 2, 0, 2, 3, 0, 3};
                 int n = 4;
                 double len = 0, area = 0;
                 return KxMtRedirect::NJ_OSJ(l.data(), &n, &len, &area) == 0 && len == 7 && area == 6;
               },
               [] {
                 int n = 4;
                 double len = 0, area = 0;
                 // The count of four has no coordinates behind it; the null pointer gives status
                 // 1.
                 return double(KxMtRedirect::NJ_OSJ(nullptr, &n, &len, &area));
               },
               1});
  r.push_back({"NJ_MC",
               [] {
                 // From (12, 6) the nearest place is (10, 6) on the upright second segment, 2
                 // away. Segments are numbered from 1.
                 std::vector<double> l{0, 0, 10, 0, 10, 10};
                 int n = 3, seg = 0;
                 double px = 12, py = 6, fx = 0, fy = 0;
                 return KxMtRedirect::NJ_MC(l.data(), &n, &px, &py, &seg, &fx, &fy) == 0 && seg == 2 && fx == 10 &&
                        fy == 6;
               },
               [] {
                 std::vector<double> l{0, 0, 10, 0, 10, 10};
                 int n = 3, seg = 0;
                 // A coordinate that is not a number has no nearest place on the line, and the
                 // call ends in status 1.
                 double px = std::nan(""), py = 6, fx = 0, fy = 0;
                 return double(KxMtRedirect::NJ_MC(l.data(), &n, &px, &py, &seg, &fx, &fy));
               },
               1});
  r.push_back({"NJ_MC1",
               [] {
                 std::vector<double> l{0, 0, 10, 0};
                 int n = 2;
                 // An offset of -1 steps to the left of the +x direction and gives (4, 1), the
                 // same sign rule as in NN_XYW. The variables without a value are outputs.
                 double s = 4, off = -1, x, y, dx, dy, len;
                 return KxMtRedirect::NJ_MC1(l.data(), &n, &s, &off, &x, &y, &dx, &dy, &len) == 0 && x == 4 &&
                        y == 1 && len == 10;
               },
               [] {
                 std::vector<double> l{0, 0, 10, 0};
                 int n = 2;
                 // Station -4 lies before the start of the line, which gives the out-of-range
                 // status 2.
                 double s = -4, off = -1, x, y, dx, dy, len;
                 return double(KxMtRedirect::NJ_MC1(l.data(), &n, &s, &off, &x, &y, &dx, &dy, &len));
               },
               2});
  r.push_back({"JV_SS",
               [] {
                 // Two level points 6 and 8 apart along the axes give the plan length 10.
                 std::vector<double> p{0, 0, 0, 6, 8, 0};
                 int vpp = 3, ix = 1, iy = 2, iz = 3, n = 2;
                 double plan = 0, len = 0;
                 return KxMtRedirect::JV_SS(p.data(), &vpp, &ix, &iy, &iz, &n, &plan, &len) == 0 && plan == 10;
               },
               [] {
                 std::vector<double> p{0, 0, 0, 6, 8, 0};
                 // ix = 4 lies outside the three doubles of a point, and the layout check answers
                 // 1.
                 int vpp = 3, ix = 4, iy = 2, iz = 3, n = 2;
                 double plan = 0, len = 0;
                 return double(KxMtRedirect::JV_SS(p.data(), &vpp, &ix, &iy, &iz, &n, &plan, &len));
               },
               1});
  r.push_back({"J_MOVTR",
               [] {
                 Square s;
                 int k = 2;
                 // Pulling point 2 outwards from (1, 0) keeps triangle 1 counter-clockwise, so the
                 // move is accepted and written into the points.
                 double x = 1.5, y = -0.5;
                 return KxMtRedirect::J_MOVTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.np, s.tris.data(), &s.nt, &k, &x,
                                              &y) == 0 &&
                        s.pts[3] == 1.5;
               },
               [] {
                 Square s;
                 int k = 2;
                 double x = -1, y = 2;  // across the diagonal: triangle 1 folds
                 // The refusal is status 2: with point 2 beyond the diagonal, triangle 1 would
                 // turn clockwise.
                 return double(KxMtRedirect::J_MOVTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.np, s.tris.data(), &s.nt,
                                                     &k, &x, &y));
               },
               2});
  r.push_back({"IX_D2LI",
               [] {
                 Square s;
                 // Points 1 and 3 are the ends of the diagonal: triangle 1 holds that edge and
                 // triangle 2 is its neighbour.
                 int a = 1, b = 3, t = 0, e = 0, nb = 0;
                 return KxMtRedirect::IX_D2LI(s.tris.data(), s.links.data(), &s.nt, &a, &b, &t, &e, &nb) == 0 &&
                        t == 1 && nb == 2;
               },
               [] {
                 Square s;
                 // Points 2 and 4 both exist, but they are opposite corners with no edge between
                 // them, hence status 2.
                 int a = 2, b = 4, t = 0, e = 0, nb = 0;
                 return double(KxMtRedirect::IX_D2LI(s.tris.data(), s.links.data(), &s.nt, &a, &b, &t, &e, &nb));
               },
               2});
  r.push_back({"JZ_NTR",
               [] {
                 Square s;
                 int num = 0;
                 // The point has y < x and so falls in triangle 1, the one under the diagonal.
                 double px = 0.9, py = 0.1;
                 return KxMtRedirect::JZ_NTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, s.tris.data(), &s.nt, &num, &px,
                                             &py) == 0 &&
                        num == 1;
               },
               [] {
                 Square s;
                 int num = 0;
                 double px = 0.9, py = 0.1;
                 // Point numbers count from 1, so a 0 among the corners makes the triangle list
                 // invalid.
                 s.tris[0] = 0;
                 return double(KxMtRedirect::JZ_NTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, s.tris.data(), &s.nt, &num,
                                                    &px, &py));
               },
               1});
  r.push_back({"J_DETR1",
               [] {
                 Square s;
                 // Removing triangle 2 must also clear the link triangle 1 had to it, so links[2]
                 // goes from 2 to 0 and the diagonal becomes border.
                 int k = 2;
                 return KxMtRedirect::J_DETR1(s.tris.data(), s.links.data(), &s.nt, &k) == 0 && s.nt == 1 &&
                        s.links[2] == 0;
               },
               [] {
                 Square s;
                 // There are two triangles, so number 3 does not exist.
                 int k = 3;
                 return double(KxMtRedirect::J_DETR1(s.tris.data(), s.links.data(), &s.nt, &k));
               },
               1});
  r.push_back({"JZ_CLO3",
               [] {
                 Clo c;
                 int mode = 0, ext = 0;
                 // The turn is 50 / (2 * 100) = 0.25 radians, negative because the curve bends to
                 // the right.
                 double s = 50, x, y, dx, dy, rad, ang, k;
                 // At the end the radius is the block's end radius and the turn is L / 2R to the right.
                 return KxMtRedirect::JZ_CLO3(CLO(c), &mode, &ext, &s, &x, &y, &dx, &dy, &rad, &ang, &k) == 0 &&
                        std::fabs(rad - 100) < 1e-9 && std::fabs(ang + 0.25) < 1e-12;
               },
               [] {
                 Clo c;
                 int mode = 0, ext = 0;
                 // One unit past the length of 50 with ext at 0: the station is out of range,
                 // status 2.
                 double s = 51, x, y, dx, dy, rad, ang, k;
                 return double(KxMtRedirect::JZ_CLO3(CLO(c), &mode, &ext, &s, &x, &y, &dx, &dy, &rad, &ang, &k));
               },
               2});
  r.push_back({"JZ_CLO3S",
               [] {
                 Clo c;
                 int mode = 0, found = 0, side = 0;
                 // At station 5 the curve has dropped by about 5^3 / (6 * 100 * 50) = 0.004, so
                 // the distance is close to 3.004 and the foot close to 5. The tolerance of 0.01
                 // covers both, and left is side -1.
                 double tol = 1e-9, px = 5, py = 3, s, x, y, dx, dy, d, rad, ang;
                 // Near the straight start the foot is almost below the point, 3 to the left.
                 return KxMtRedirect::JZ_CLO3S(CLO(c), &tol, &mode, &px, &py, &found, &side, &s, &x, &y, &dx, &dy, &d,
                                               &rad, &ang) == 0 &&
                        side == -1 && std::fabs(s - 5) < 0.01 && std::fabs(d - 3) < 0.01;
               },
               [] {
                 Clo c;
                 // Clears both heading components in this row's own copy of the fixture.
                 c.v[5] = c.v[6] = 0;  // no direction
                 int mode = 0, found = 0, side = 0;
                 double tol = 1e-9, px = 5, py = 3, s, x, y, dx, dy, d, rad, ang;
                 return double(KxMtRedirect::JZ_CLO3S(CLO(c), &tol, &mode, &px, &py, &found, &side, &s, &x, &y, &dx,
                                                      &dy, &d, &rad, &ang));
               },
               1});
  r.push_back({"JZ_CLO3D",
               [] {
                 Clo c;
                 int mode = 0, cnt = 0, cap = 4;
                 // The curve starts at the circle's centre and moves away over its length of 50,
                 // so a radius of 30 is met once. The hit is checked by its distance from the
                 // origin.
                 double r = 30, cx = 0, cy = 0, p[8];
                 return KxMtRedirect::JZ_CLO3D(CLO(c), &r, &mode, &cx, &cy, &cnt, &cap, &p[0], &p[1], &p[2], &p[3],
                                               &p[4], &p[5], &p[6], &p[7]) == 0 &&
                        cnt == 1 && std::fabs(std::hypot(p[0], p[1]) - 30) < 1e-9;
               },
               [] {
                 Clo c;
                 int mode = 0, cnt = 0, cap = 4;
                 // A circle with a negative radius is refused with status 1.
                 double r = -1, cx = 0, cy = 0, p[8];
                 return double(KxMtRedirect::JZ_CLO3D(CLO(c), &r, &mode, &cx, &cy, &cnt, &cap, &p[0], &p[1], &p[2],
                                                      &p[3], &p[4], &p[5], &p[6], &p[7]));
               },
               1});
  r.push_back({"JZ_CLO4",
               [] {
                 Clo c;
                 int cnt = 0, cap = 4;
                 // The upright cut at x = 20 spans y from -10 to 10. The curve is there at about y
                 // = -20^3 / 30000 = -0.27, well inside the span, so there is one crossing.
                 double x1 = 20, y1 = -10, x2 = 20, y2 = 10, tol = 1e-9, seg = 1, p[8];
                 return KxMtRedirect::JZ_CLO4(CLO(c), &x1, &y1, &x2, &y2, &tol, &seg, &cnt, &cap, &p[0], &p[1], &p[2],
                                              &p[3], &p[4], &p[5], &p[6], &p[7]) == 0 &&
                        cnt == 1 && std::fabs(p[0] - 20) < 1e-9;
               },
               [] {
                 Clo c;
                 // The crossing exists but has no place to go, which is the no-room status 3.
                 int cnt = 0, cap = 0;
                 double x1 = 20, y1 = -10, x2 = 20, y2 = 10, tol = 1e-9, seg = 1, p[8];
                 return double(KxMtRedirect::JZ_CLO4(CLO(c), &x1, &y1, &x2, &y2, &tol, &seg, &cnt, &cap, &p[0], &p[1],
                                                     &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]));
               },
               3});
  r.push_back({"J_CLPA1",
               [] {
                 // From straight to radius 200 over 50, the parameter is sqrt(200 * 50) = 100 and
                 // the angle 50 / (2 * 200) = 0.125.
                 double r1 = 1e20, r2 = 200, L = 50, v[13];
                 return KxMtRedirect::J_CLPA1(&r1, &r2, &L, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                              &v[8], &v[9], &v[10], &v[11], &v[12]) == 0 &&
                        std::fabs(v[0] - 100) < 1e-9 && std::fabs(v[1] - 0.125) < 1e-15;
               },
               [] {
                 // A radius of 0 has no curvature, so the call is refused; the straight end must
                 // be given as a very large radius.
                 double r1 = 1e20, r2 = 0, L = 50, v[13];
                 return double(KxMtRedirect::J_CLPA1(&r1, &r2, &L, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                                     &v[7], &v[8], &v[9], &v[10], &v[11], &v[12]));
               },
               1});
  return r;
}


// The triangulation, nearest-triangle, trimming, level and figure pass-throughs.
std::vector<Row> surfaceRows() {
  // These rows add routines that build or trim whole triangulations. Their buffers are sized here
  // and the capacity is passed next to them, so the two must agree.
  std::vector<Row> r;
  r.push_back({"J_TRP",
               [] {
                 Square s;
                 std::vector<char> flags(4);
                 // Thirty numbers hold the ten triangles that cap allows, and the same goes for
                 // the links.
                 std::vector<int> t(30), l(30), b(20), w(4);
                 int nt = 0, cap = 10, bc = 0, bcap = 20;
                 double tol = 1e-9;
                 return KxMtRedirect::J_TRP(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, flags.data(), t.data(),
                                            l.data(), &nt, &cap, b.data(), &bc, &bcap, w.data(), &tol) == 0 &&
                        nt == 2 && bc == 5;
               },
               [] {
                 Square s;
                 std::vector<char> flags(4);
                 std::vector<int> t(30), l(30), b(20), w(4);
                 // Two triangles are needed and one fits, so the answer is the no-room status 3.
                 int nt = 0, cap = 1, bc = 0, bcap = 20;
                 double tol = 1e-9;
                 return double(KxMtRedirect::J_TRP(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, flags.data(),
                                                   t.data(), l.data(), &nt, &cap, b.data(), &bc, &bcap, w.data(),
                                                   &tol));
               },
               3});
  r.push_back({"J_TRP2",
               [] {
                 // The points are bare x, y pairs here, and the routine takes no height place.
                 // Three points make one triangle.
                 std::vector<double> p{0, 0, 4, 0, 0, 3};
                 std::vector<char> flags(3);
                 std::vector<int> t(30), l(30), b(20), w(4);
                 int vpp = 2, ix = 1, iy = 2, n = 3, nt = 0, cap = 10, bc = 0, bcap = 20;
                 double tol = 1e-9;
                 return KxMtRedirect::J_TRP2(p.data(), &vpp, &ix, &iy, &n, flags.data(), t.data(), l.data(), &nt, &cap,
                                             b.data(), &bc, &bcap, w.data(), &tol) == 0 &&
                        nt == 1;
               },
               [] {
                 std::vector<char> flags(3);
                 std::vector<int> t(30), l(30), b(20), w(4);
                 int vpp = 2, ix = 1, iy = 2, n = 3, nt = 0, cap = 10, bc = 0, bcap = 20;
                 double tol = 1e-9;
                 // The count claims three points, but the coordinates are missing.
                 return double(KxMtRedirect::J_TRP2(nullptr, &vpp, &ix, &iy, &n, flags.data(), t.data(), l.data(), &nt,
                                                    &cap, b.data(), &bc, &bcap, w.data(), &tol));
               },
               1});
  r.push_back({"JZ_TRIG",
               [] {
                 Square s;
                 std::vector<int> t(30), l(30), w(4);
                 int nt = 0, cap = 10;
                 double maxEdge = 1.2;  // the diagonal (1.41) is too long
                 return KxMtRedirect::JZ_TRIG(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, &cap, &maxEdge,
                                              t.data(), l.data(), &nt, &cap, w.data()) == 0 &&
                        nt == 0;
               },
               [] {
                 Square s;
                 std::vector<int> t(30), l(30), w(4);
                 int nt = 0, cap = 10;
                 // A limit that is not a number cannot be compared with edge lengths and is
                 // rejected.
                 double maxEdge = std::nan("");
                 return double(KxMtRedirect::JZ_TRIG(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, &cap, &maxEdge,
                                                     t.data(), l.data(), &nt, &cap, w.data()));
               },
               1});
  r.push_back({"IX_D3TR",
               [] {
                 Square s;
                 // 0.1 along the unit normal (-2, -3, 1) / sqrt(14) from the plane point (0.6, 0.2, 2.8).
                 const double k = 0.1 / std::sqrt(14.0);
                 // The distance is measured square to the plane and not straight down: the step
                 // has length 0.1 along the normal, and so must d.
                 double q[3] = {0.6 - 2 * k, 0.2 - 3 * k, 2.8 + k}, d = 0;
                 int num = 0;
                 return KxMtRedirect::IX_D3TR(q, s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &num,
                                              &d) == 0 &&
                        num == 1 && std::fabs(d - 0.1) < 1e-12;
               },
               [] {
                 Square s;
                 double q[3] = {0.5, 0.25, 12.75}, d = 0;
                 // iz is wrong here, not the query point: a distance in space needs the height
                 // column.
                 int num = 0, iz = 0;
                 return double(KxMtRedirect::IX_D3TR(q, s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &iz,
                                                     &num, &d));
               },
               1});
  r.push_back({"IX_D2TR",
               [] {
                 Square s;
                 // The point lies 2 below the square, and its nearest edge is 1 to 2, which is
                 // edge 1 of triangle 1.
                 double q[2] = {0.5, -2}, d = 0;
                 int num = 0, edge = 0, vertex = 0, inside = 0;
                 return KxMtRedirect::IX_D2TR(q, s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &num, &edge,
                                              &vertex, &inside, &d) == 0 &&
                        num == 1 && edge == 1 && d == 2;
               },
               [] {
                 Square s;
                 // A query point with a coordinate that is not a number has no nearest triangle
                 // and is refused.
                 double q[2] = {std::nan(""), -2}, d = 0;
                 int num = 0, edge = 0, vertex = 0, inside = 0;
                 return double(KxMtRedirect::IX_D2TR(q, s.tris.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix, &s.iy, &num,
                                                     &edge, &vertex, &inside, &d));
               },
               1});
  r.push_back({"J_RTR6",
               [] {
                 Square s;
                 int removed = 0;
                 double maxEdge = 0.5;  // every border edge is longer: both go, one after the other
                 return KxMtRedirect::J_RTR6(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                             s.links.data(), &s.nt, &removed, &maxEdge) == 0 &&
                        removed == 2 && s.nt == 0;
               },
               [] {
                 Square s;
                 // Triangle 2 still names triangle 1 across the diagonal while triangle 1 now
                 // calls it border. The routine sees the links disagree and returns 1.
                 s.links[2] = 0;  // not returned by triangle 2
                 int removed = 0;
                 double maxEdge = 0.5;
                 return double(KxMtRedirect::J_RTR6(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                                    s.links.data(), &s.nt, &removed, &maxEdge));
               },
               1});
  r.push_back({"J_RTR7",
               [] {
                 Square s;
                 // Mode 2 is one the routine accepts. With a limit of 44 degrees, just under the
                 // smallest angle of 45, no triangle qualifies for removal.
                 int removed = 0, mode = 2;
                 double angle = 44;  // right isosceles triangles: smallest angle 45
                 return KxMtRedirect::J_RTR7(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                             s.links.data(), &s.nt, &removed, &angle, &mode) == 0 &&
                        removed == 0;
               },
               [] {
                 Square s;
                 // The angle is the same as above; the unknown mode 7 alone causes the refusal.
                 int removed = 0, mode = 7;
                 double angle = 44;
                 return double(KxMtRedirect::J_RTR7(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                                    s.links.data(), &s.nt, &removed, &angle, &mode));
               },
               1});
  r.push_back({"ISO_X3",
               [] {
                 std::vector<double> p{0, 0, 0, 4, 0, 8};
                 // Arrays of two match cap = 2. On the climb from 0 to 8 over x = 0 to 4, level 2
                 // is met at x = 1, and dir is 1 for the rising line.
                 int n = 2, found = 0, cap = 2, seg[2], dir[2];
                 double level = 2, xs[2], ys[2];
                 return KxMtRedirect::ISO_X3(p.data(), &n, &level, &found, &cap, xs, ys, seg, dir) == 0 && found == 1 &&
                        xs[0] == 1 && dir[0] == 1;
               },
               [] {
                 std::vector<double> p{0, 0, 0, 4, 0, 8};
                 // One crossing is found but cap is 0, so the result is the no-room status 3.
                 int n = 2, found = 0, cap = 0, seg[2], dir[2];
                 double level = 2, xs[2], ys[2];
                 return double(KxMtRedirect::ISO_X3(p.data(), &n, &level, &found, &cap, xs, ys, seg, dir));
               },
               3});
  r.push_back({"J_GRTR",
               [] {
                 Square s;
                 // Triangle 1 is counter-clockwise, for which orient must come back as 1. The
                 // slope is the root of 2^2 + 3^2.
                 int k = 1, orient = 0;
                 double f[9];
                 // The plane z = 1 + 2x + 3y: slope sqrt(13).
                 return KxMtRedirect::J_GRTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(), &f[0],
                                             &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &s.nt, &k,
                                             &orient) == 0 &&
                        std::fabs(f[3] - std::sqrt(13.0)) < 1e-12 && orient == 1;
               },
               [] {
                 Square s;
                 // Triangle numbers start at 1, so k = 0 is refused.
                 int k = 0, orient = 0;
                 double f[9];
                 return double(KxMtRedirect::J_GRTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                                    &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8],
                                                    &s.nt, &k, &orient));
               },
               1});
  r.push_back({"J_TRGR",
               [] {
                 Square s;
                 // With last = 0 the range runs to the final triangle: the volumes 10/6 and 11/6
                 // of the two triangles add up to 3.5. The surface stands above level 0
                 // throughout, so g[3] is 0.
                 int first = 1, last = 0;
                 double level = 0, g[8];
                 // Volume over the unit square of z = 1 + 2x + 3y: 1 + 1 + 1.5.
                 return KxMtRedirect::J_TRGR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(), &level,
                                             &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7], &s.nt, &first,
                                             &last) == 0 &&
                        std::fabs(g[2] - 3.5) < 1e-12 && g[3] == 0;
               },
               [] {
                 Square s;
                 // A range whose first triangle comes after its last is refused, not taken as
                 // empty.
                 int first = 2, last = 1;
                 double level = 0, g[8];
                 return double(KxMtRedirect::J_TRGR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                                    &level, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7],
                                                    &s.nt, &first, &last));
               },
               1});
  return r;
}

// Border, walks, rays, one-triangle contours and chain crossings.
std::vector<Row> walkRows() {
  // Routines that walk from triangle to triangle depend on links being right, so the rows that
  // replace the triangles also replace the links by hand.
  std::vector<Row> r;
  r.push_back({"J_LMPT",
               [] {
                 Square s;
                 // The ring starts at point 1 and closes with it, hence five entries. on has one
                 // mark for each point, and point 4 is on the border.
                 std::vector<int> list(20), on(4);
                 int cnt = 0, cap = 20;
                 return KxMtRedirect::J_LMPT(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.np, s.tris.data(),
                                             s.links.data(), &s.nt, list.data(), &cnt, &cap, on.data()) == 0 &&
                        cnt == 5 && list[0] == 1 && on[3] == 1;
               },
               [] {
                 Square s;
                 std::vector<int> list(20), on(4);
                 // np = 3 leaves out point 4, which triangle 2 uses, so the triangle list no
                 // longer fits the points.
                 int cnt = 0, cap = 20, np = 3;
                 return double(KxMtRedirect::J_LMPT(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &np, s.tris.data(),
                                                    s.links.data(), &s.nt, list.data(), &cnt, &cap, on.data()));
               },
               1});
  r.push_back({"J_G1OUT",
               [] {
                 Square s;
                 // The result is the number of the edge crossed, and t is the place along the
                 // segment. The exit falls on the segment's end, so t is 1.
                 double x1 = 0.6, y1 = 0.3, x2 = 0.6, y2 = 0.0, tol = 0, ox, oy, t;
                 // Heading south from inside triangle 1: out through its edge 1 -> 2 (y = 0).
                 return KxMtRedirect::J_G1OUT(&x1, &y1, &x2, &y2, &tol, s.pts.data(), &s.vpp, &s.ix, &s.iy,
                                              s.tris.data(), &ox, &oy, &t) == 1 &&
                        oy == 0 && std::fabs(t - 1) < 1e-15;
               },
               [] {
                 Square s;
                 double x1 = 0.6, y1 = 0.3, tol = 0, ox, oy, t;
                 // The same point is passed as both ends, so there is no direction to leave by.
                 // Edge numbers are positive, which makes -1 free for the error.
                 return double(KxMtRedirect::J_G1OUT(&x1, &y1, &x1, &y1, &tol, s.pts.data(), &s.vpp, &s.ix, &s.iy,
                                                     s.tris.data(), &ox, &oy, &t));
               },
               -1});
  r.push_back({"IX_TRD2",
               [] {
                 Square s;
                 // The walk begins in triangle 2, crosses the diagonal once and stops in triangle
                 // 1, which holds the point.
                 int start = 2, maxSteps = 0, num = 0, steps = 0;
                 double q[2] = {0.9, 0.1};
                 return KxMtRedirect::IX_TRD2(s.tris.data(), s.links.data(), &s.nt, &start, &maxSteps, s.pts.data(),
                                              &s.vpp, &s.ix, &s.iy, &num, q, &steps) == 0 &&
                        num == 1 && steps == 1;
               },
               [] {
                 Square s;
                 // The walk cannot begin in triangle 3 of 2.
                 int start = 3, maxSteps = 0, num = 0, steps = 0;
                 double q[2] = {0.9, 0.1};
                 return double(KxMtRedirect::IX_TRD2(s.tris.data(), s.links.data(), &s.nt, &start, &maxSteps,
                                                     s.pts.data(), &s.vpp, &s.ix, &s.iy, &num, q, &steps));
               },
               1});
  r.push_back({"ISO_TR4",
               [] {
                 // z = 2y over the triangle (0,0) (4,0) (0,4): level 2 cuts it at y = 1, running east
                 // (uphill, north, on its left).
                 double v[10] = {0, 0, 0, 4, 0, 0, 0, 4, 8, 2}, o[8];
                 // The segment runs from (0, 1) to (3, 1): on the slanted edge z goes from 0 to 8,
                 // so level 2 is a quarter of the way from (4, 0) to (0, 4).
                 return KxMtRedirect::ISO_TR4(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                                              &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]) == 0 &&
                        o[7] == 2 && o[0] == 0 && o[1] == 1 && o[2] == 3 && o[6] == 2;
               },
               [] {
                 // The three corners lie on y = 0. The heights differ, but the triangle covers
                 // nothing in plan and is refused.
                 double v[10] = {0, 0, 0, 4, 0, 0, 8, 0, 8, 2}, o[8];  // no plan area
                 return double(KxMtRedirect::ISO_TR4(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                                     &v[9], &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]));
               },
               1});
  r.push_back({"JJ_SLI",
               [] {
                 // The first chain runs from point 1 to 2 and climbs to 4, and the second runs
                 // from 3 to 4 at height 0. They cross at (2, 2) in plan.
                 std::vector<double> c{0, 0, 0, 4, 4, 4, 0, 4, 0, 4, 0, 0};
                 // Room for the ten points that cap states, since the crossing is stored behind
                 // the given four.
                 c.resize(30);
                 std::vector<int> a{1, 2}, b{3, 4}, res(10);
                 int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, cap = 10, na = 2, nb = 2, rc = 0;
                 double tol = 1e-9;
                 return KxMtRedirect::JJ_SLI(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, a.data(), &na, b.data(), &nb,
                                             res.data(), &rc, &tol) == 0 &&
                        rc == 1 && np == 5 && c[12] == 2 && c[14] == 2;
               },
               [] {
                 std::vector<double> c(30);
                 // Number 9 lies within the capacity of ten but beyond the four points in use, and
                 // it is the count in use that decides.
                 std::vector<int> a{1, 9}, b{3, 4}, res(10);
                 int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, cap = 10, na = 2, nb = 2, rc = 0;
                 double tol = 1e-9;
                 return double(KxMtRedirect::JJ_SLI(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, a.data(), &na, b.data(),
                                                    &nb, res.data(), &rc, &tol));
               },
               1});
  r.push_back({"JJ_SLJ",
               [] {
                 // The first segment, (0,0) to (2,2), crosses the third, (2,0) to (0,2), at (1,
                 // 1).
                 std::vector<double> c{0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};
                 c.resize(30);
                 std::vector<int> l{1, 2, 3, 4};
                 l.resize(10);
                 int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, cap = 10, n = 4, lcap = 10;
                 double tol = 1e-9;
                 return KxMtRedirect::JJ_SLJ(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, l.data(), &n, &lcap, &tol) ==
                            0 &&
                        n == 6 && l[1] == 5 && l[4] == 5;
               },
               [] {
                 std::vector<double> c(30);
                 std::vector<int> l{1, 2, 3, 4};
                 // The list already has four entries and lcap says three. That contradiction in
                 // the input gives status 1 and not the no-room status 3.
                 int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, cap = 10, n = 4, lcap = 3;
                 double tol = 1e-9;
                 return double(KxMtRedirect::JJ_SLJ(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, l.data(), &n, &lcap,
                                                    &tol));
               },
               1});
  r.push_back({"JI_FLPG",
               [] {
                 Square s;
                 // Edge 3 of triangle 1 is the diagonal 3 to 1. The four corners lie on one
                 // circle, so neither diagonal is better than the other; force is set so that the
                 // flip does not hang on that choice.
                 int t = 1, edge = 3, force = 1, flipped = 0, other = 0, vpp = 3;
                 return KxMtRedirect::JI_FLPG(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &vpp, &s.ix, &s.iy,
                                              &s.np, &t, &edge, &force, &flipped, &other) == 0 &&
                        flipped == 1 && other == 2 && s.tris[0] == 2 && s.tris[2] == 4;
               },
               [] {
                 Square s;
                 // Edge 1 is border: there is no second triangle to flip with, so not even force
                 // helps, and the status is 2.
                 int t = 1, edge = 1, force = 1, flipped = 0, other = 0, vpp = 3;
                 return double(KxMtRedirect::JI_FLPG(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &vpp, &s.ix,
                                                     &s.iy, &s.np, &t, &edge, &force, &flipped, &other));
               },
               2});
  r.push_back({"J_ADDTR",
               [] {
                 Square s;
                 // The new point is already in the buffer and counted in np, though no triangle
                 // uses it yet. It lies strictly inside triangle 1.
                 s.pts.insert(s.pts.end(), {0.75, 0.25, 0});
                 int np = 5, cap = 5, tcap = 10;
                 // Triangles and links both grow to the ten triangles that tcap allows.
                 s.tris.resize(30);
                 s.links.resize(30);
                 std::vector<char> flags(5);
                 return KxMtRedirect::J_ADDTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &np, &cap, s.tris.data(),
                                              s.links.data(), &s.nt, &tcap, flags.data()) == 0 &&
                        s.nt == 4 && flags[4] == 0;
               },
               [] {
                 Square s;
                 s.pts.insert(s.pts.end(), {0.75, 0.25, 0});
                 // The split needs four triangles and tcap allows three, hence status 3.
                 int np = 5, cap = 5, tcap = 3;
                 std::vector<char> flags(5);
                 return double(KxMtRedirect::J_ADDTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &np, &cap,
                                                     s.tris.data(), s.links.data(), &s.nt, &tcap, flags.data()));
               },
               3});
  r.push_back({"J_TRS4S",
               [] {
                 // A square outline and one loose point in its middle (mode 1): four triangles.
                 const double E = -999999.0;
                 int N = 100, c1 = 5, c2 = 0, c3 = 2, vpp = 3, ix = 1, iy = 2, iz = 3, np = 0, nt = 0, n = 0, mode = 1;
                 // An outline of four corners and a loose point, each group closed by a row of end
                 // marks. The marks are counted, so c1 is 5 and c3 is 2.
                 std::vector<double> g1{0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, E, E, E}, g2(3 * N),
                     g3{1, 1, 5, E, E, E};
                 // The groups are stretched to the shared capacity N of 100 points, the same as
                 // the output buffers.
                 g1.resize(3 * N), g3.resize(3 * N);
                 std::vector<double> pts(3 * N);
                 std::vector<int> t(3 * N), l(3 * N), e(N);
                 double tol = 1e-5;
                 // e and n stand in for several outputs that this row does not look at, so their
                 // contents mean nothing afterwards.
                 return KxMtRedirect::J_TRS4S(g1.data(), &c1, g2.data(), &c2, g3.data(), &c3, &tol, pts.data(), &vpp,
                                              &ix, &iy, &iz, &np, &N, e.data(), &n, &N, e.data(), &n, &N, e.data(), &n,
                                              &N, t.data(), l.data(), &nt, &N, e.data(), &n, &N, e.data(), &mode) == 0 &&
                        np == 5 && nt == 4 && pts[14] == 5;
               },
               [] {
                 // The three groups are empty, so there is nothing to build from, and the last
                 // argument is null as well.
                 int N = 100, c1 = 0, c2 = 0, c3 = 0, vpp = 3, ix = 1, iy = 2, iz = 3, np = 0, nt = 0, n = 0;
                 std::vector<double> g(3 * N), pts(3 * N);
                 std::vector<int> t(3 * N), l(3 * N), e(N);
                 double tol = 1e-5;
                 return double(KxMtRedirect::J_TRS4S(g.data(), &c1, g.data(), &c2, g.data(), &c3, &tol, pts.data(),
                                                     &vpp, &ix, &iy, &iz, &np, &N, e.data(), &n, &N, e.data(), &n, &N,
                                                     e.data(), &n, &N, t.data(), l.data(), &nt, &N, e.data(), &n, &N,
                                                     e.data(), nullptr));
               },
               1});
  r.push_back({"J_DEPTR",
               [] {
                 // The square with a centre point (four triangles): removing it leaves two.
                 Square s;
                 s.pts.insert(s.pts.end(), {0.5, 0.5, 0});
                 s.tris = {1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1, 5};
                 // Each triangle has its outer edge first, a border with 0, and then its two
                 // neighbours round the centre: triangle 1 meets 2 across edge 2-5 and 4 across
                 // edge 5-1.
                 s.links = {0, 2, 4, 0, 3, 1, 0, 4, 2, 0, 1, 3};
                 int np = 5, nt = 4, cap = 4, k = 5, removed = 0, added = 0, w = 0;
                 return KxMtRedirect::J_DEPTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &np, s.tris.data(),
                                              s.links.data(), &nt, &cap, &k, &w, &w, &removed, &added) == 0 &&
                        nt == 2 && removed == 4 && added == 2;
               },
               [] {
                 Square s;
                 s.pts.insert(s.pts.end(), {0.5, 0.5, 0});
                 // Point 5 exists, but the plain square's triangles do not use it, so there is
                 // nothing to take out, and the status is 2.
                 int np = 5, cap = 4, k = 5, removed = 0, added = 0, w = 0;
                 return double(KxMtRedirect::J_DEPTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &np, s.tris.data(),
                                                     s.links.data(), &s.nt, &cap, &k, &w, &w, &removed, &added));
               },
               2});
  r.push_back({"JV_PRZM",
               [] {
                 Square s;
                 const double E = -999999.0;
                 // The line sticks out on both sides of the square, so the draped part has to be
                 // cut off at x = 0 and x = 1. The last row is the end mark and is counted in nl.
                 std::vector<double> line{-1, 0.5, 0, 2, 0.5, 0, E, E, E}, r1(300), r2(300), r3(300);
                 int nl = 3, cap = 100, n1 = 0, n2 = 0, n3 = 0, bc = 0;
                 // Draped from x 0 to 1 at y 0.5 on z = 1 + 2x + 3y: from 2.5 to 4.5.
                 return KxMtRedirect::JV_PRZM(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix,
                                              &s.iy, &s.iz, &s.np, &cap, nullptr, &bc, line.data(), &nl, nullptr,
                                              nullptr, r1.data(), &n1, &cap, r2.data(), &n2, &cap, r3.data(), &n3,
                                              &cap) == 0 &&
                        n1 >= 3 && r1[2] == 2.5 && r1[3 * (n1 - 2) + 2] == 4.5;
               },
               [] {
                 Square s;
                 std::vector<double> line{-1, 0.5, 0, 2, 0.5, 0}, r(300);
                 // Just two points are declared, while the triangles use four.
                 int nl = 2, cap = 100, n = 0, bc = 0, np = 2;
                 return double(KxMtRedirect::JV_PRZM(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &s.vpp,
                                                     &s.ix, &s.iy, &s.iz, &np, &cap, nullptr, &bc, line.data(), &nl,
                                                     nullptr, nullptr, r.data(), &n, &cap, r.data(), &n, &cap,
                                                     r.data(), &n, &cap));
               },
               1});
  r.push_back({"JV_PRFM",
               [] {
                 Square s;
                 // Four doubles a record and room for 100 of them.
                 std::vector<double> line{-1, 0.5, 0, 2, 0.5, 0}, rec(400);
                 std::vector<char> flags(100);
                 int nl = 2, cap = 100, closed = 0, cnt = 0, bc = 0;
                 return KxMtRedirect::JV_PRFM(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &s.vpp, &s.ix,
                                              &s.iy, &s.iz, &s.np, &cap, nullptr, &bc, nullptr, nullptr, line.data(),
                                              &nl, &closed, flags.data(), &cnt, &cap, rec.data()) == 0 &&
                        cnt >= 2 && rec[0] == 1 && rec[4 * (cnt - 1)] == 2 && rec[3] == 2.5;
               },
               [] {
                 Square s;
                 std::vector<double> line{-1, 0.5, 0, 2, 0.5, 0}, rec(400);
                 std::vector<char> flags(100);
                 int nl = 2, cap = 100, closed = 0, cnt = 0, bc = 0;
                 return double(KxMtRedirect::JV_PRFM(s.tris.data(), s.links.data(), &s.nt, s.pts.data(), &s.vpp,
                                                     &s.ix, &s.iy, &s.iz, &s.np, &cap, nullptr, &bc, nullptr, nullptr,
                                                     line.data(), &nl, &closed, nullptr, &cnt, &cap, rec.data()));
               },
               1});
  r.push_back({"ISO_TR2",
               [] {
                 // The last value is now the step between levels. The heights run from 0 to 8, so
                 // step 2 puts levels 2, 4 and 6 across the triangle, while 0 and 8 only touch its
                 // rim.
                 double v[10] = {0, 0, 0, 4, 0, 0, 0, 4, 8, 2}, seg[40];
                 int cap = 10, cnt = 0, lv[10], every = 0, fl[10], lo = 0, hi = 0, dir = 0, touched = 0;
                 return KxMtRedirect::ISO_TR2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                                              &cap, seg, &cnt, lv, &every, fl, &lo, &hi, &dir, &touched) == 0 &&
                        cnt == 3 && lv[0] == 1 && seg[1] == 1;
               },
               [] {
                 // With a step of 0 the levels could not be counted, so it is refused.
                 double v[10] = {0, 0, 0, 4, 0, 0, 0, 4, 8, 0}, seg[40];
                 int cap = 10, cnt = 0, lv[10], every = 0, fl[10], lo = 0, hi = 0, dir = 0, touched = 0;
                 return double(KxMtRedirect::ISO_TR2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                                     &v[9], &cap, seg, &cnt, lv, &every, fl, &lo, &hi, &dir,
                                                     &touched));
               },
               1});
  r.push_back({"J_STRP",
               [] {
                 // The unit square as a contour (points 1 to 4) and two more points, one in and one out.
                 std::vector<double> c{0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5, 2, 2};
                 // The contour is closed by repeating point 1, and cc counts the repeat.
                 std::vector<int> list{1, 2, 3, 4, 1}, in(6), out(6);
                 std::vector<char> flags(6);
                 int vpp = 2, ix = 1, iy = 2, np = 6, cc = 5, pc = 0, ic = 0, oc = 0, cap = 6, on = 0, rings = 0;
                 double tol = 1e-9;
                 return KxMtRedirect::J_STRP(c.data(), &vpp, &ix, &iy, &np, flags.data(), list.data(), &cc, nullptr,
                                             &pc, in.data(), &ic, &cap, out.data(), &oc, &cap, &on, &rings, &tol) ==
                            0 &&
                        ic == 5 && oc == 1 && out[0] == 6 && on == 4 && flags[4] == 1;
               },
               [] {
                 std::vector<double> c{0, 0, 1, 0, 1, 1, 0, 1};
                 // The contour names point 7 of 4, so it cannot be followed.
                 std::vector<int> list{1, 2, 7, 4, 1}, in(6), out(6);
                 std::vector<char> flags(4);
                 int vpp = 2, ix = 1, iy = 2, np = 4, cc = 5, pc = 0, ic = 0, oc = 0, cap = 6, on = 0, rings = 0;
                 double tol = 1e-9;
                 return double(KxMtRedirect::J_STRP(c.data(), &vpp, &ix, &iy, &np, flags.data(), list.data(), &cc,
                                                    nullptr, &pc, in.data(), &ic, &cap, out.data(), &oc, &cap, &on,
                                                    &rings, &tol));
               },
               1});
  r.push_back({"JJ_CR29",
               [] {
                 std::vector<double> c{0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 2, 1, 2, 2, 1, 2};
                 // Two rings in one list with a 0 between them, which n = 11 includes. The second
                 // ring lies inside the first.
                 std::vector<int> list{1, 2, 3, 4, 1, 0, 5, 6, 7, 8, 5}, d(2), p(2);
                 int vpp = 2, ix = 1, iy = 2, n = 11, rc = 0, cap = 2, orient = 0, outer = 0;
                 double tol = 0;
                 return KxMtRedirect::JJ_CR29(c.data(), &vpp, &ix, &iy, list.data(), &n, d.data(), p.data(), &rc, &cap,
                                              &orient, &outer, &tol) == 0 &&
                        rc == 2 && d[1] == 1 && p[1] == 1 && outer == 1;
               },
               [] {
                 std::vector<double> c{0, 0, 4, 0, 8, 0};  // a ring of no area
                 // The three points lie on one line. The list itself is well formed, so this gets
                 // its own status 4.
                 std::vector<int> list{1, 2, 3, 1}, d(2), p(2);
                 int vpp = 2, ix = 1, iy = 2, n = 4, rc = 0, cap = 2, orient = 0, outer = 0;
                 double tol = 0;
                 return double(KxMtRedirect::JJ_CR29(c.data(), &vpp, &ix, &iy, list.data(), &n, d.data(), p.data(),
                                                     &rc, &cap, &orient, &outer, &tol));
               },
               4});
  return r;
}

// The checks are EXPECT, so one failing routine does not keep the rows after it from running, and
// the name shows which one it was.
TEST(KxMtRedirectTools, EveryPassThroughComputesAndPassesErrorsBack) {
  std::vector<Row> all = rows();
  for (const Row& row : surfaceRows()) all.push_back(row);
  for (const Row& row : walkRows()) all.push_back(row);
  for (const Row& row : all) {
    EXPECT_TRUE(row.computes()) << row.name;
    // Compared exactly: a wrapper that changed the status or kNoValue in passing would show up
    // here.
    EXPECT_EQ(row.bad(), row.expected) << row.name;
  }
}

// Kept outside the fake because the table slot takes a plain function, which cannot carry a
// counter of its own.
int cl3sCalls = 0;
int countingCl3s(double*, double*, double*, double*, double*, double*, double*, double*, double*, int*, double*,
                 double*, int*, int*, double*, double*, double*, double*, double*, double*, double*, double*) {
  ++cl3sCalls;
  // A value picked to be recognised: it must come back through the wrapper unchanged.
  return 17;
}
int throwingClo3(double*, double*, double*, double*, double*, double*, double*, double*, int*, int*, double*, double*,
                 double*, double*, double*, double*, double*, double*) {
  throw std::runtime_error("boom");
}

// The wrapper's name and the slot's name differ here, so replacing that slot and counting one call
// shows which routine is reached. The second half sends an exception through JZ_CLO3 and expects
// the abort.
TEST(KxMtRedirectTools, ShortNameReachesItsRoutineAndThrowsEndInTheAbort) {
  KxNativeTableScope scope;
  kxNative().KX_JZ_CL3S = &countingCl3s;
  kxNative().KX_JZ_CLO3 = &throwingClo3;
  // One double and one int serve for the whole argument list, since neither fake touches its
  // arguments.
  double d = 0;
  int i = 0;
  EXPECT_EQ(KxMtRedirect::JZ_CLO3S(&d, &d, &d, &d, &d, &d, &d, &d, &d, &i, &d, &d, &i, &i, &d, &d, &d, &d, &d, &d, &d,
                                   &d),
            17);
  EXPECT_EQ(cl3sCalls, 1);
  const std::optional<CString> msg = kxp::testing::CaptureAbort(
      [&] { KxMtRedirect::JZ_CLO3(&d, &d, &d, &d, &d, &d, &d, &d, &i, &i, &d, &d, &d, &d, &d, &d, &d, &d); });
  ASSERT_TRUE(msg.has_value());
  EXPECT_NE(std::wstring(msg->GetString()).find(L"KxMtRedirect"), std::wstring::npos);
}

}  // namespace
