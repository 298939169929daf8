// Surface fitting of polygon meshes: the Bezier surface's linear precision
// (a net sampled from z = x y at even abscissae reproduces it exactly), the
// B-spline surfaces' partition of unity (a planar net stays on its plane),
// their boundary rows against the 3D polyline's own spline of the same
// control row, and the vertex bookkeeping, drawing, grips and filing of a
// fitted mesh.
#include <cmath>
#include <memory>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline3d.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Spline.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxtest::Near;

namespace {

struct MeshVerts {
  std::vector<ZcGePoint3d> control, fit, simple;
};

MeshVerts verticesOf(const ZcDbPolygonMesh& m) {
  MeshVerts out;
  std::unique_ptr<ZcDbObjectIterator> it(m.vertexIterator());
  for (; !it->done(); it->step()) {
    const auto* v = ZcDbPolygonMeshVertex::cast(it->entity());
    if (v == nullptr) continue;
    switch (v->vertexType()) {
      case ZcDb::k3dControlVertex: out.control.push_back(v->position()); break;
      case ZcDb::k3dFitVertex: out.fit.push_back(v->position()); break;
      default: out.simple.push_back(v->position()); break;
    }
  }
  return out;
}

// An m x n net of points (row i, column j) from a function.
template <class F>
ZcGePoint3dArray net(int m, int n, F f) {
  ZcGePoint3dArray pts;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) pts.append(f(i, j));
  return pts;
}

}  // namespace

TEST(MeshFit, BezierSurfaceReproducesTheBilinearProduct) {
  const int m = 4, n = 3;
  ZcDbPolygonMesh mesh(ZcDb::kSimpleMesh, m, n, net(m, n, [&](int i, int j) {
                         const double x = i / double(m - 1), y = j / double(n - 1);
                         return ZcGePoint3d(x, y, x * y);
                       }));
  ASSERT_EQ(mesh.surfaceFit(ZcDb::kBezierSurfaceMesh, 5, 7), Zcad::eOk);
  EXPECT_EQ(mesh.polyMeshType(), ZcDb::kBezierSurfaceMesh);
  const MeshVerts v = verticesOf(mesh);
  EXPECT_EQ(v.control.size(), 12u);
  EXPECT_TRUE(v.simple.empty());
  ASSERT_EQ(v.fit.size(), 35u);
  // Fit vertex (s, t) is the surface at u = s / 4, v = t / 6: there x = u,
  // y = v and z = u v.
  for (int s = 0; s < 5; ++s)
    for (int t = 0; t < 7; ++t) {
      const double u = s / 4.0, w = t / 6.0;
      EXPECT_TRUE(Near(v.fit[s * 7 + t], ZcGePoint3d(u, w, u * w), 1e-12)) << s << "," << t;
    }

  // Moving a corner grip re-fits: the Bezier surface's corner follows it.
  ZcDbIntArray idx;
  idx.append(0);
  ASSERT_EQ(mesh.moveGripPointsAt(idx, ZcGeVector3d(0, 0, 1)), Zcad::eOk);
  EXPECT_TRUE(Near(verticesOf(mesh).fit[0], ZcGePoint3d(0, 0, 1), 1e-12));
  idx[0] = 12;  // the fit vertices are no grips
  EXPECT_EQ(mesh.moveGripPointsAt(idx, ZcGeVector3d(0, 0, 1)), Zcad::eInvalidIndex);

  // Straightening gives the given (moved) vertices back as simple ones.
  ASSERT_EQ(mesh.straighten(), Zcad::eOk);
  const MeshVerts s = verticesOf(mesh);
  EXPECT_TRUE(s.control.empty() && s.fit.empty());
  ASSERT_EQ(s.simple.size(), 12u);
  EXPECT_TRUE(Near(s.simple[0], ZcGePoint3d(0, 0, 1)));
  EXPECT_EQ(mesh.polyMeshType(), ZcDb::kSimpleMesh);
}

TEST(MeshFit, BSplineSurfacesStayOnAPlanarNetAndFollowTheirBoundaryRows) {
  // An irregular net on the plane z = 2x - y + 3, bent out of the plane on
  // the inner rows for the boundary check.
  const int m = 5, n = 6;
  auto planar = [](int i, int j) {
    const double x = j + 0.3 * std::sin(1.7 * i + j), y = i + 0.25 * std::cos(i * j);
    return ZcGePoint3d(x, y, 2 * x - y + 3);
  };
  for (auto type : {ZcDb::kQuadSurfaceMesh, ZcDb::kCubicSurfaceMesh})
    for (int closure = 0; closure < 4; ++closure) {
      const bool mClosed = closure & 1, nClosed = closure & 2;
      SCOPED_TRACE(testing::Message() << "type " << type << " closure " << closure);
      ZcDbPolygonMesh flat(ZcDb::kSimpleMesh, m, n, net(m, n, planar), mClosed, nClosed);
      ASSERT_EQ(flat.surfaceFit(type, 9, 8), Zcad::eOk);
      const MeshVerts v = verticesOf(flat);
      ASSERT_EQ(v.fit.size(), 72u);
      for (const ZcGePoint3d& p : v.fit) EXPECT_NEAR(p.z, 2 * p.x - p.y + 3, 1e-9);
      if (!mClosed && !nClosed) {
        EXPECT_TRUE(Near(v.fit.front(), v.control.front(), 1e-12));
        EXPECT_TRUE(Near(v.fit.back(), v.control.back(), 1e-12));
      }

      // A bent net: in an open M direction the first row of fit points is
      // the curve of the first control row, as the 3D polyline fits it.
      if (mClosed) continue;
      ZcDbPolygonMesh bent(ZcDb::kSimpleMesh, m, n, net(m, n, [&](int i, int j) {
                             ZcGePoint3d p = planar(i, j);
                             p.z += (i * 7 + j * 3) % 5;
                             return p;
                           }),
                           false, nClosed);
      ASSERT_EQ(bent.surfaceFit(type, 9, 8), Zcad::eOk);
      const MeshVerts b = verticesOf(bent);
      ZcGePoint3dArray row;
      for (int j = 0; j < n; ++j) row.append(b.control[j]);
      ZcDb3dPolyline edge(ZcDb::k3dSimplePoly, row, nClosed);
      ASSERT_EQ(edge.splineFit(type == ZcDb::kQuadSurfaceMesh ? ZcDb::k3dQuadSplinePoly : ZcDb::k3dCubicSplinePoly, 4),
                Zcad::eOk);
      ZcDbSpline* raw = nullptr;
      ASSERT_EQ(edge.getSpline(raw), Zcad::eOk);
      std::unique_ptr<ZcDbSpline> curve(raw);
      for (int t = 0; t < 8; ++t) EXPECT_LT(kxtest::DistanceToCurve(*curve, b.fit[t]), 1e-9) << t;
    }
}

TEST(MeshFit, DrawingDensitiesFilingAndRefusals) {
  const int m = 3, n = 4;
  ZcDbPolygonMesh mesh(ZcDb::kSimpleMesh, m, n, net(m, n, [](int i, int j) {
                         return ZcGePoint3d(j, i, (i + j) % 2);
                       }),
                       false, true);
  ASSERT_EQ(mesh.setMSurfaceDensity(5), Zcad::eOk);
  ASSERT_EQ(mesh.setNSurfaceDensity(10), Zcad::eOk);
  ASSERT_EQ(mesh.surfaceFit(), Zcad::eOk);  // cubic at the mesh's densities
  EXPECT_EQ(mesh.polyMeshType(), ZcDb::kCubicSurfaceMesh);
  kxp::RecordingDraw rec;
  mesh.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Mesh), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Mesh)->rows, 5u);
  EXPECT_EQ(rec.first(kxp::GiCall::Mesh)->columns, 11u);  // closed: the first column again
  kxtest::Owned faces;
  ASSERT_EQ(mesh.explode(faces.items), Zcad::eOk);
  EXPECT_EQ(faces.items.length(), 4 * 10);
  // A new density re-fits.
  ASSERT_EQ(mesh.setMSurfaceDensity(7), Zcad::eOk);
  EXPECT_EQ(verticesOf(mesh).fit.size(), 70u);

  // The fitted mesh files with its control and fit vertices.
  ZcDbDatabase db;
  mesh.setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(mesh.dwgOutFields(&out), Zcad::eOk);
  ZcDbPolygonMesh back;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  const MeshVerts a = verticesOf(mesh), b = verticesOf(back);
  ASSERT_EQ(b.control.size(), a.control.size());
  ASSERT_EQ(b.fit.size(), a.fit.size());
  for (std::size_t i = 0; i < a.fit.size(); ++i) EXPECT_TRUE(Near(a.fit[i], b.fit[i]));
  EXPECT_EQ(back.mSurfaceDensity(), 7);

  EXPECT_EQ(mesh.surfaceFit(ZcDb::kSimpleMesh, 6, 6), Zcad::eInvalidInput);
  EXPECT_EQ(mesh.surfaceFit(ZcDb::kQuadSurfaceMesh, 1, 6), Zcad::eInvalidInput);
  EXPECT_EQ(mesh.surfaceFit(ZcDb::kQuadSurfaceMesh, 6, 201), Zcad::eInvalidInput);
  ZcDbPolygonMesh partial(ZcDb::kSimpleMesh, 3, 3, net(2, 3, [](int i, int j) { return ZcGePoint3d(i, j, 0); }));
  EXPECT_EQ(partial.surfaceFit(ZcDb::kCubicSurfaceMesh, 6, 6), Zcad::eDegenerateGeometry);
  // convertToPolyMeshType fits and straightens.
  ASSERT_EQ(mesh.convertToPolyMeshType(ZcDb::kQuadSurfaceMesh), Zcad::eOk);
  EXPECT_EQ(mesh.polyMeshType(), ZcDb::kQuadSurfaceMesh);
  ASSERT_EQ(mesh.convertToPolyMeshType(ZcDb::kSimpleMesh), Zcad::eOk);
  EXPECT_EQ(verticesOf(mesh).simple.size(), 12u);
}
