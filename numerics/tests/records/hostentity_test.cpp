// Conversions between the geometry records and host entities (lightweight
// polyline, 3D polyline, face) and the clothoid's host polyline.
#include <numerics/KxGeFace.h>
#include <numerics/KxGePolyline.h>
#include <numerics/KxGeSpiral.h>
#include <numerics/KxGeSurface.h>

#include <native/NativeTable.h>
#include <mfc/testing/ArchiveBytes.h>

#include <dbent/Face.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>

#include <gtest/gtest.h>

#include "SameRecord.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The number of bulges, read from the stored record: closed flag and count
// (8 bytes), 24 bytes a point, both distances (16), the bulge count (4),
// then 8 bytes a bulge.
int StoredBulgeCount(KxGePolyline3dWithArc& p) {
  const auto bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { p.Serialize(ar); });
  return static_cast<int>((bytes.size() - 28 - 24 * static_cast<size_t>(p.GetCount())) / 8);
}

std::unique_ptr<ZcDbPolyline> lightweight(const std::vector<ZcGePoint2d>& pts, const std::vector<double>& bulges,
                                          double elevation, bool closed) {
  auto p = std::make_unique<ZcDbPolyline>();
  for (size_t i = 0; i < pts.size(); ++i)
    p->addVertexAt(static_cast<unsigned int>(i), pts[i], bulges.empty() ? 0.0 : bulges[i]);
  p->setElevation(elevation);
  p->setClosed(closed);
  return p;
}

ZcGePoint3d vertexOf(const ZcDbPolyline& p, unsigned int i) {
  ZcGePoint3d q;
  EXPECT_EQ(p.getPointAt(i, q), Zcad::eOk);
  return q;
}

double bulgeOf(const ZcDbPolyline& p, unsigned int i) {
  double b = 99.0;
  EXPECT_EQ(p.getBulgeAt(i, b), Zcad::eOk);
  return b;
}

const std::vector<ZcGePoint2d> kPts = {{0, 0}, {10, 0}, {10, 10}};
const std::vector<double> kBulges = {1.0, -0.5, 0.25};

TEST(HostEntities, LightweightPolylineIntoPlanAnd3dRecords) {
  auto src = lightweight(kPts, kBulges, 7.5, true);
  KxGePolyline2d plan;
  plan.ConvertFromPolyline(src.get());
  ASSERT_EQ(plan.GetCount(), 3);
  EXPECT_EQ(plan.GetElevation(), 7.5);
  EXPECT_EQ(plan.IsClosed(), 1);
  EXPECT_SAME(plan.GetPoint3dAt(2), KxGePoint3d(10, 10, 7.5));

  KxGePolyline3d p3;
  p3.Add(1, 2, 3);  // emptied first
  p3.ConvertFromPolyline(src.get());
  ASSERT_EQ(p3.GetCount(), 3);
  EXPECT_SAME(p3.GetAt(1), KxGePoint3d(10, 0, 7.5));
  EXPECT_EQ(p3.IsClosed(), 1);

  KxGePolyline3dWithArc arcs;
  arcs.Add(1, 2, 3, 0.7);
  arcs.ConvertFromPolyline(src.get());
  ASSERT_EQ(arcs.GetCount(), 3);
  ASSERT_EQ(StoredBulgeCount(arcs), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_SAME(arcs.GetAt(i), KxGePoint3d(kPts[i].x, kPts[i].y, 7.5));
    EXPECT_EQ(arcs.GetBulgeAt(i), kBulges[i]);
  }
  EXPECT_EQ(arcs.IsClosed(), 1);
  // A null polyline changes nothing.
  arcs.ConvertFromPolyline(nullptr);
  EXPECT_EQ(arcs.GetCount(), 3);
}

TEST(HostEntities, RecordsBuildLightweightPolylines) {
  KxGePolyline2d empty2;
  KxGePolyline3d empty3;
  KxGePolyline3dWithArc emptyA;
  EXPECT_EQ(empty2.GetAcDbPolyline(), nullptr);
  EXPECT_EQ(empty2.GetAcDbEntity(), nullptr);
  EXPECT_EQ(empty3.GetAcDbPolyline(), nullptr);
  EXPECT_EQ(empty3.GetAcDb3dPolyline(), nullptr);
  EXPECT_EQ(emptyA.GetAcDbPolyline(), nullptr);
  EXPECT_EQ(emptyA.GetAcDbEntity(), nullptr);

  // Plan record: elevation and closed flag carried, bulges 0; round trip.
  KxGePolyline2d plan;
  for (const auto& p : kPts) plan.Add(p.x, p.y);
  plan.SetElevation(-2.0);
  plan.SetClosed(1);
  std::unique_ptr<ZcDbPolyline> pl(plan.GetAcDbPolyline());
  ASSERT_TRUE(pl);
  ASSERT_EQ(pl->numVerts(), 3u);
  EXPECT_EQ(pl->elevation(), -2.0);
  EXPECT_TRUE(pl->isClosed());
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(vertexOf(*pl, i), ZcGePoint3d(kPts[i].x, kPts[i].y, -2.0));
    EXPECT_EQ(bulgeOf(*pl, i), 0.0);
  }
  KxGePolyline2d back;
  back.ConvertFromPolyline(pl.get());
  EXPECT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetElevation(), -2.0);
  EXPECT_SAME(back.GetAt(2), plan.GetAt(2));
  std::unique_ptr<ZcDbEntity> ent(plan.GetAcDbEntity());
  ASSERT_TRUE(ent);
  EXPECT_TRUE(ent->isKindOf(ZcDbPolyline::desc()));

  // 3D record to a plan polyline: elevation 0, z dropped, open.
  KxGePolyline3d p3;
  p3.Add(0, 0, 5);
  p3.Add(3, 4, 9);
  std::unique_ptr<ZcDbPolyline> flat(p3.GetAcDbPolyline());
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->elevation(), 0.0);
  EXPECT_FALSE(flat->isClosed());
  EXPECT_EQ(vertexOf(*flat, 1), ZcGePoint3d(3, 4, 0));

  // With arcs: each vertex keeps its bulge, so the segments are the arcs.
  KxGePolyline3dWithArc arcs;
  arcs.Add(0, 0, 0, 1.0);   // semicircle to (10, 0) counter-clockwise: through (5, -5)
  arcs.Add(10, 0, 0, 0.0);
  std::unique_ptr<ZcDbPolyline> withArc(arcs.GetAcDbPolyline());
  ASSERT_TRUE(withArc);
  EXPECT_EQ(bulgeOf(*withArc, 0), 1.0);
  ZcGePoint3d mid;
  ASSERT_EQ(withArc->getPointAtParam(0.5, mid), Zcad::eOk);
  EXPECT_NEAR(mid.distanceTo(ZcGePoint3d(5, -5, 0)), 0.0, 1e-9);
  KxGePolyline3dWithArc again;
  again.ConvertFromPolyline(withArc.get());
  EXPECT_EQ(again.GetBulgeAt(0), 1.0);
  EXPECT_SAME(again.GetAt(1), KxGePoint3d(10, 0, 0));
  // Its entity is the 3D polyline (bulges are not carried there).
  std::unique_ptr<ZcDbEntity> e3(arcs.GetAcDbEntity());
  ASSERT_TRUE(e3);
  EXPECT_TRUE(e3->isKindOf(ZcDb3dPolyline::desc()));
}

TEST(HostEntities, ThreeDPolylineRoundTripsAndSplineFitVertices) {
  KxGePolyline3d rec;
  const ZcGePoint3d pts[] = {{0, 0, 0}, {10, 0, 2}, {10, 10, 4}, {0, 10, 6}};
  for (const auto& p : pts) rec.Add(KxGePoint3d(p));
  rec.SetClosed(1);
  std::unique_ptr<ZcDb3dPolyline> poly(rec.GetAcDb3dPolyline());
  ASSERT_TRUE(poly);
  EXPECT_TRUE(poly->isClosed());
  EXPECT_EQ(poly->numVertices(), 4);
  // The curve runs through the points in order, back to the first.
  for (int i = 0; i < 4; ++i) {
    ZcGePoint3d q;
    ASSERT_EQ(poly->getPointAtParam(i, q), Zcad::eOk);
    EXPECT_EQ(q, pts[i]);
  }
  ZcGePoint3d closing;
  ASSERT_EQ(poly->getPointAtParam(3.5, closing), Zcad::eOk);
  EXPECT_NEAR(closing.distanceTo(ZcGePoint3d(0, 5, 3)), 0.0, 1e-9);

  KxGePolyline3d back;
  back.ConvertFrom3dPolyline(poly.get());
  ASSERT_EQ(back.GetCount(), 4);
  EXPECT_EQ(back.IsClosed(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_SAME(back.GetAt(i), KxGePoint3d(pts[i]));
  KxGePolyline3dWithArc backArc;
  backArc.Add(9, 9, 9, 0.5);
  backArc.ConvertFrom3dPolyline(poly.get());
  ASSERT_EQ(backArc.GetCount(), 4);
  ASSERT_EQ(StoredBulgeCount(backArc), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(backArc.GetBulgeAt(i), 0.0);

  // Spline-fit: the record takes only the drawn (fit) vertices, the record
  // with arcs every vertex, the four given control vertices included.
  ASSERT_EQ(poly->splineFit(), Zcad::eOk);
  KxGePolyline3d fit;
  fit.ConvertFrom3dPolyline(poly.get());
  KxGePolyline3dWithArc all;
  all.ConvertFrom3dPolyline(poly.get());
  EXPECT_GT(fit.GetCount(), 4);
  EXPECT_EQ(all.GetCount(), fit.GetCount() + 4);
  EXPECT_EQ(all.GetCount(), poly->numVertices());
  // The fit points are on the drawn curve.
  for (int i = 0; i < fit.GetCount(); ++i) {
    ZcGePoint3d q;
    ASSERT_EQ(poly->getPointAtParam(i, q), Zcad::eOk);
    EXPECT_NEAR(q.distanceTo(fit.GetAt(i).GetAcGePoint3d()), 0.0, 1e-9) << i;
  }
}

TEST(HostEntities, FaceThroughItsOwnersPoints) {
  KxGeSurface surface(CString(L"ground"));
  surface.GetSurfacePoints().Add(0, 0, 1);
  surface.GetSurfacePoints().Add(4, 0, 2);
  surface.GetSurfacePoints().Add(0, 3, 3);
  KxGeFace face;
  face.Set(2, 0, 1, -1, -1, -1);
  EXPECT_EQ(face.GetAcDbFace(), nullptr);
  EXPECT_EQ(face.GetAcDbFacePlan(), nullptr);
  face.SetOwnerSurface(&surface);
  std::unique_ptr<ZcDbFace> f(face.GetAcDbFace());
  std::unique_ptr<ZcDbFace> plan(face.GetAcDbFacePlan());
  ASSERT_TRUE(f && plan);
  const ZcGePoint3d expected[] = {{0, 3, 3}, {0, 0, 1}, {4, 0, 2}};
  for (std::uint16_t k = 0; k < 3; ++k) {
    ZcGePoint3d q, qp;
    ASSERT_EQ(f->getVertexAt(k, q), Zcad::eOk);
    ASSERT_EQ(plan->getVertexAt(k, qp), Zcad::eOk);
    EXPECT_EQ(q, expected[k]);
    EXPECT_EQ(qp, ZcGePoint3d(expected[k].x, expected[k].y, 0));
  }
  for (std::uint16_t k = 0; k < 4; ++k) {
    bool visible = false;
    ASSERT_EQ(f->isEdgeVisibleAt(k, visible), Zcad::eOk);
    EXPECT_TRUE(visible) << k;
  }
}

TEST(HostEntities, ClothoidHostPolylineFollowsTheCurve) {
  kxNativeReset();
  // A clockwise clothoid from straight to radius 100 over 50.
  KxGeSpiral s(ZcGePoint2d(10, 5), ZcGeVector2d(1, 0), 1e20, 100, 50.0);
  std::unique_ptr<ZcDbPolyline> pl(s.getDbPolyline(10));
  ASSERT_TRUE(pl);
  ZcArray<ZcGePoint2d> verts;
  ZcArray<double> bulges;
  s.getBulgeVertices(10, verts, bulges);
  ASSERT_EQ(pl->numVerts(), static_cast<unsigned int>(verts.length()));
  ASSERT_GT(verts.length(), 2);
  EXPECT_FALSE(pl->isClosed());
  for (unsigned int i = 0; i < pl->numVerts(); ++i) {
    const ZcGePoint3d v = vertexOf(*pl, i);
    EXPECT_EQ(ZcGePoint2d(v.x, v.y), verts[static_cast<int>(i)]);
    EXPECT_EQ(bulgeOf(*pl, i), bulges[static_cast<int>(i)]);
    // Each vertex on the curve, each arc bulging clockwise with the curve's
    // radius at its start, and its middle on the curve too.
    EXPECT_LT(s.distanceTo(verts[static_cast<int>(i)]), 1e-9);
    if (i + 1 == pl->numVerts()) break;
    const double b = bulgeOf(*pl, i);
    const ZcGePoint3d w = vertexOf(*pl, i + 1);
    const double chord = std::hypot(w.x - v.x, w.y - v.y);
    if (i > 0) {
      EXPECT_LT(b, 0.0);
      const double radius = chord * (1 + b * b) / (4 * std::fabs(b));
      EXPECT_NEAR(radius, s.radiusAtParam(s.paramOf(ZcGePoint2d(v.x, v.y))), 1e-6 * radius) << i;
    }
    ZcGePoint3d mid;
    ASSERT_EQ(pl->getPointAtParam(i + 0.5, mid), Zcad::eOk);
    // Each arc takes the radius at its start while the curvature grows by
    // chord / A^2 over it: its middle departs from the curve by about
    // chord^3 / (16 A^2) (A^2 = 100 * 50), no more.
    EXPECT_LT(s.distanceTo(ZcGePoint2d(mid.x, mid.y)), 1.05 * chord * chord * chord / (16 * 5000.0)) << i;
  }
  // The end is the clothoid's end.
  const ZcGePoint3d last = vertexOf(*pl, pl->numVerts() - 1);
  EXPECT_NEAR(ZcGePoint2d(last.x, last.y).distanceTo(s.endPoint()), 0.0, 1e-9);
}

}  // namespace
