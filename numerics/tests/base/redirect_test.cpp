// KxMtRedirect: the pass-throughs hand over the caller's own pointers and the
// routine's result unchanged, reach routines that compute, and turn an
// exception into the host abort (0 / 0.0 when the abort returns; MM_KA4 and
// J_AFFTR let it through).
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxMtRedirect.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int throwingTri(double*, int*, int*, int*, int*, int*, int*, signed char*, double*, int*, int*, int*, int*, int*, int*,
                int*, double*, double*, double*, int*, int*, int*, int*, int*) {
  throw std::runtime_error("boom");
}
double throwingRad(double*) { throw std::runtime_error("boom"); }
int throwingKa4(double*, double*, double*, double*, double*, double*) { throw std::runtime_error("boom"); }

// Pointers the fake saw.
std::vector<const void*> redirectSeen;
int recordingGrms(double* a, int* b, int* c, double* d) {
  redirectSeen = {a, b, c, d};
  return 42;
}

TEST(KxMtRedirect, ConversionsComputeThroughTheModule) {
  int d = 30, m = 15;
  double s = 36.0;
  EXPECT_NEAR(KxMtRedirect::FM_GRD(&d, &m, &s), 30.26, 1e-12);
  double deg = -12.5;
  ASSERT_EQ(KxMtRedirect::JM_GRMS(&deg, &d, &m, &s), 0);
  EXPECT_EQ(d, -12);
  EXPECT_EQ(m, 30);
  double a = 90.0;
  EXPECT_DOUBLE_EQ(KxMtRedirect::FM_GRRD(&a), std::acos(0.0));
  double r = std::acos(-1.0);
  EXPECT_DOUBLE_EQ(KxMtRedirect::FM_RDGR(&r), 180.0);
}

TEST(KxMtRedirect, CoincidentPointsAreDroppedWithMarkMinus9) {
  // The utilities' sequence: II_DENT marks, J_CLNT removes the points marked -9.
  std::vector<double> c{0, 0, 1, 5, 5, 2, 0.0000001, 0, 3, 7, 1, 4, 5, 5.0000001, 5};
  int vpp = 3, one = 1, two = 2, n = 5, value = -9;
  double tol = 1e-5;
  std::vector<char> marks(n + 2000, 0);
  std::vector<int> work(n + 2000, 0);
  EXPECT_EQ(KxMtRedirect::II_DENT(c.data(), &vpp, &one, &two, &n, &tol, marks.data(), work.data()), 2);
  KxMtRedirect::J_CLNT(c.data(), &vpp, &n, &value, marks.data());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(c[3], 5);
  EXPECT_EQ(c[6], 7);
  EXPECT_EQ(c[8], 4);
}

TEST(KxMtRedirect, TriangulationOfAPolygonWithItsOutline) {
  // An L-shaped outline as points and as structure line (the utilities' use).
  std::vector<double> pts{0, 0, 1, 4, 0, 1, 4, 1, 1, 1, 1, 1, 1, 4, 1, 0, 4, 1};
  const int n = 6;
  int cap = 5 * n + 1000, tcap = 10 * cap, vpp = 3, ix = 1, iy = 2, iz = 3, count = n;
  pts.resize(static_cast<size_t>(cap) * 3, 0.0);
  std::vector<double> line(pts.begin(), pts.begin() + 3 * n);
  line.insert(line.end(), {0, 0, 1, -999998.0, -999998.0, -999998.0});
  int ns = n + 2, chainCount = 0, chainCap = cap, triCount = 0;
  std::vector<char> flags(cap);
  std::vector<int> chain(cap), w2(cap), w3(cap), w4(2 * cap), tris(3 * tcap), links(3 * tcap);
  std::vector<double> info(20);
  double tol = 1e-5, maxEdge = -10;
  ASSERT_EQ(KxMtRedirect::JZ_TRI(pts.data(), &vpp, &ix, &iy, &iz, &count, &cap, flags.data(), line.data(), &ns,
                                 chain.data(), &chainCount, &chainCap, w2.data(), &cap, w3.data(), info.data(), &tol,
                                 &maxEdge, tris.data(), links.data(), &triCount, &tcap, w4.data()),
            0);
  EXPECT_EQ(count, n);  // the outline's points are the points themselves
  // Mode -10: the outline bounds the area, so the L is cut into n - 2 = 4 triangles of total
  // area 4 + 3 = 7 (the shoelace area of the outline), and the border chain is the outline.
  EXPECT_EQ(triCount, 4);
  double area = 0;
  for (int t = 0; t < triCount; ++t) {
    const double* a = &pts[3 * (tris[3 * t] - 1)];
    const double* b = &pts[3 * (tris[3 * t + 1] - 1)];
    const double* c = &pts[3 * (tris[3 * t + 2] - 1)];
    area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
  }
  EXPECT_DOUBLE_EQ(area, 7.0);
  EXPECT_EQ(chainCount, n + 1);
  // All six outline edges are triangle edges.
  for (int k = 0; k < n; ++k) {
    const int a = k + 1, b = (k + 1) % n + 1;
    bool found = false;
    for (int t = 0; t < triCount && !found; ++t)
      for (int e = 0; e < 3; ++e) {
        const int u = tris[3 * t + e], v = tris[3 * t + (e + 1) % 3];
        if ((u == a && v == b) || (u == b && v == a)) found = true;
      }
    EXPECT_TRUE(found) << a << "-" << b;
  }
}

TEST(KxMtRedirect, ArgumentsAndResultPassUnchanged) {
  KxNativeTableScope scope;
  kxNative().KX_JM_GRMS = &recordingGrms;
  double a = 1;
  int d = 0, m = 0;
  double s = 0;
  EXPECT_EQ(KxMtRedirect::JM_GRMS(&a, &d, &m, &s), 42);
  ASSERT_EQ(redirectSeen.size(), 4u);
  EXPECT_EQ(redirectSeen[0], &a);
  EXPECT_EQ(redirectSeen[1], &d);
  EXPECT_EQ(redirectSeen[2], &m);
  EXPECT_EQ(redirectSeen[3], &s);
}

TEST(KxMtRedirect, ExceptionsEndInTheHostAbort) {
  KxNativeTableScope scope;
  kxNative().KX_JZ_TRI = &throwingTri;
  kxNative().KX_FM_GRRD = &throwingRad;
  kxNative().KX_MM_KA4 = &throwingKa4;
  const std::wstring prefix =
      L"Произошла непредвиденная ошибка! Обратитесь, пожалуйста, к разработчикам!\nФайл - KxMtRedirect, строка - ";
  std::optional<CString> msg = kxp::testing::CaptureAbort([] {
    KxMtRedirect::JZ_TRI(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
  });
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(std::wstring(msg->GetString()).rfind(prefix, 0), 0u);
  double deg = 10;
  msg = kxp::testing::CaptureAbort([&] { KxMtRedirect::FM_GRRD(&deg); });
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(std::wstring(msg->GetString()).rfind(prefix, 0), 0u);
  // Not guarded: the exception reaches the caller, no abort.
  double v = 0;
  msg = kxp::testing::CaptureAbort(
      [&] { EXPECT_THROW(KxMtRedirect::MM_KA4(&v, &v, &v, &v, &v, &v), std::runtime_error); });
  EXPECT_FALSE(msg.has_value());
}

}  // namespace
