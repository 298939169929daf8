// The heavy polylines: 2D polylines with bulged vertices and 3D polylines,
// their vertices as objects (held in memory, then moved into the database
// with the polyline), the vertex iterator, fitting, the curve protocol and
// filing.
#include <memory>
#include <numbers>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


// A 6 by 2 rectangle whose right side is a half circle, drawn counter-clockwise at elevation 1.5.
// Closed, its length is 6 + pi + 6 + 2; open, the last 2 is missing. The figures in the tests
// below follow from this shape, so changing a vertex means working them out again.
std::unique_ptr<ZcDb2dPolyline> heavy2d(bool closed) {
  ZcGePoint3dArray pts;
  ZcGeDoubleArray bulges;
  // The third value is the bulge of the segment that starts at the vertex, the tangent of a
  // quarter of its arc angle. A bulge of 1 is a half circle, here from (6,0) to (6,2) by way of
  // (7,1).
  for (const auto& v : {std::array<double, 3>{0, 0, 0}, {6, 0, 1}, {6, 2, 0}, {0, 2, 0}}) {
    pts.append(ZcGePoint3d(v[0], v[1], 0));
    bulges.append(v[2]);
  }
  return std::make_unique<ZcDb2dPolyline>(ZcDb::k2dSimplePoly, pts, 1.5, closed, 0.0, 0.0, &bulges);
}

// Segments of 5, 12 and 5, with 12 more when closed. All four points lie in one vertical plane,
// which the area and offset checks rely on.
std::unique_ptr<ZcDb3dPolyline> heavy3d(bool closed) {
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(3, 4, 12), ZcGePoint3d(0, 0, 12)})
    pts.append(p);
  return std::make_unique<ZcDb3dPolyline>(ZcDb::k3dSimplePoly, pts, closed);
}

// Model space of a database, open for write.
ZcDbBlockTableRecord* modelSpace(ZcDbDatabase& db) {
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  // The table is only needed for the lookup. The record stays open, so the caller has to test it
  // for null and close it.
  bt->close();
  return ms;
}

// Works in both states of a polyline. Vertices held in memory come straight from the iterator,
// while those in a database have only an id and must be opened and closed. One that cannot be
// opened is left out, so it shows as a wrong count. The positions are the vertices' own, without
// the elevation of the polyline.
std::vector<ZcGePoint3d> positions2d(const ZcDb2dPolyline& pl) {
  std::vector<ZcGePoint3d> out;
  std::unique_ptr<ZcDbObjectIterator> it(pl.vertexIterator());
  for (; !it->done(); it->step()) {
    ZcDb2dVertex* v = nullptr;
    if (ZcDbEntity* e = it->entity()) {
      out.push_back(ZcDb2dVertex::cast(e)->position());
    } else if (pl.openVertex(v, it->objectId(), ZcDb::kForRead) == Zcad::eOk) {
      out.push_back(v->position());
      v->close();
    }
  }
  return out;
}

}  // namespace

TEST(Polyline2d, CurveProtocolOfTheBulgedVertices) {
  auto pl = heavy2d(true);
  EXPECT_EQ(pl->numVertices(), 4);
  EXPECT_EQ(pl->elevation(), 1.5);
  double area = 0;
  ASSERT_EQ(pl->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 12 + std::numbers::pi / 2, 1e-9);  // 6 x 2 with a half disc of radius 1
  EXPECT_NEAR(pl->length(), 6 + std::numbers::pi + 6 + 2, 1e-9);
  ZcGePoint3d p;
  ASSERT_EQ(pl->getPointAtParam(1.5, p), Zcad::eOk);
  // The arc has its centre at (6,1) and radius 1, and curve points carry the elevation as z.
  EXPECT_TRUE(Near(p, ZcGePoint3d(7, 1, 1.5)));
  double param = 0;
  ASSERT_EQ(pl->getParamAtPoint(ZcGePoint3d(3, 2, 1.5), param), Zcad::eOk);
  EXPECT_NEAR(param, 2.5, 1e-12);
  // Offsets and splits are heavy polylines again.
  Owned off;
  // A positive distance goes outward on this counter-clockwise outline.
  ASSERT_EQ(pl->getOffsetCurves(0.5, off.items), Zcad::eOk);
  auto* o = ZcDb2dPolyline::cast(off.curve(0));
  ASSERT_NE(o, nullptr);
  double oa = 0;
  // The arc runs tangentially into both long sides, so only the corners at x = 0 are square. As a
  // cross-check, the result is a 6.5 by 3 rectangle with a half disc of radius 1.5, about 23.034.
  o->getArea(oa);
  // Parallel-curve area, plus the two square corners the offset extends
  // (d^2 (1 - pi/4) each beyond the rounded formula).
  EXPECT_NEAR(oa, 12 + std::numbers::pi / 2 + 0.5 * pl->length() + std::numbers::pi * 0.25 + 2 * 0.25 * (1 - std::numbers::pi / 4), 1e-9);
  Owned pieces;
  ZcGeDoubleArray at;
  at.append(1.5);
  at.append(3.0);
  ASSERT_EQ(pl->getSplitCurves(at, pieces.items), Zcad::eOk);
  // Two cuts in a closed curve leave two pieces: one from 1.5 to 3, the other from 3 through the
  // start point back to 1.5.
  ASSERT_EQ(pieces.items.length(), 2);
  EXPECT_NE(ZcDb2dPolyline::cast(pieces.curve(0)), nullptr);
  // Explode: two lines... four segments, one of them an arc.
  Owned parts;
  ASSERT_EQ(pl->explode(parts.items), Zcad::eOk);
  EXPECT_EQ(parts.items.length(), 4);
}

TEST(Polyline2d, VerticesMoveIntoTheDatabaseWithThePolyline) {
  ZcDbDatabase db(true);
  auto pl = heavy2d(false);
  {
    std::unique_ptr<ZcDbObjectIterator> it(pl->vertexIterator());
    int n = 0;
    for (; !it->done(); it->step(), ++n) {
      // Before the polyline joins a database the iterator hands out the vertex objects themselves,
      // and there are no ids yet.
      EXPECT_NE(it->entity(), nullptr);
      EXPECT_TRUE(it->objectId().isNull());
    }
    EXPECT_EQ(n, 4);
  }
  ZcDbBlockTableRecord* ms = modelSpace(db);
  ASSERT_NE(ms, nullptr);
  ZcDbObjectId plId;
  // Ownership passes to the database with the append, so the smart pointer must let go first. The
  // raw pointer stays open for the steps below until its own close.
  ZcDb2dPolyline* raw = pl.release();
  ASSERT_EQ(ms->appendZcDbEntity(plId, raw), Zcad::eOk);
  ms->close();
  std::unique_ptr<ZcDbObjectIterator> it(raw->vertexIterator());
  std::vector<ZcDbObjectId> ids;
  for (; !it->done(); it->step()) {
    // After the move it is the other way round: ids only, and a vertex has to be opened through
    // the polyline.
    EXPECT_EQ(it->entity(), nullptr);
    ASSERT_FALSE(it->objectId().isNull());
    ids.push_back(it->objectId());
  }
  ASSERT_EQ(ids.size(), 4u);
  ZcDb2dVertex* v = nullptr;
  // The second vertex, (6,0), the one with the bulge of 1.
  ASSERT_EQ(raw->openVertex(v, ids[1], ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(v->ownerId(), plId);
  EXPECT_EQ(v->bulge(), 1);
  v->setPosition(ZcGePoint3d(6, -1, 0));
  // Closed so that positions2d can open it for read further down.
  v->close();
  // A vertex appended now goes straight into the database, open for write.
  ZcDbObjectId newId;
  auto* extra = new ZcDb2dVertex(ZcGePoint3d(-2, 2, 0));
  ASSERT_EQ(raw->appendVertex(newId, extra), Zcad::eOk);
  EXPECT_FALSE(newId.isNull());
  // The polyline does not close an appended vertex, so the caller has to.
  extra->close();
  EXPECT_EQ(positions2d(*raw).size(), 5u);
  EXPECT_TRUE(Near(positions2d(*raw)[1], ZcGePoint3d(6, -1, 0)));
  ZcGePoint3d end;
  raw->getEndPoint(end);
  // The vertex was given z = 0, yet the end point shows 1.5, because the curve takes its height
  // from the elevation.
  EXPECT_TRUE(Near(end, ZcGePoint3d(-2, 2, 1.5)));
  // Erasing the polyline erases its vertices.
  raw->erase();
  EXPECT_TRUE(ids[0].isErased());
  raw->close();

  // The lightweight polyline converts from it (the geometry the same).
  auto other = heavy2d(true);
  ZcDbPolyline lw;
  // A separate pointer variable is passed, so the smart pointer keeps the source, which is
  // measured again after the conversion.
  ZcDbEntity* ent = other.get();
  ASSERT_EQ(lw.convertFrom(ent, false), Zcad::eOk);
  EXPECT_NEAR(lw.length(), other->length(), 1e-12);
}

TEST(Polyline2d, CurveAndSplineFitting) {
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 3, 0), ZcGePoint3d(8, 0, 0), ZcGePoint3d(12, 4, 0)})
    pts.append(p);
  ZcDb2dPolyline pl(ZcDb::k2dSimplePoly, pts);
  ASSERT_EQ(pl.curveFit(), Zcad::eOk);
  EXPECT_EQ(pl.polyType(), ZcDb::k2dFitCurvePoly);
  // Four given vertices and three joints.
  EXPECT_EQ(pl.numVertices(), 7);  // a joint between each two given vertices
  // Through the given vertices, smooth at every vertex and joint.
  for (int i = 0; i < pts.length(); ++i) EXPECT_LT(kxtest::DistanceToCurve(pl, pts[i]), 1e-12);
  double end = 0;
  pl.getEndParam(end);
  // Visits the inner vertices only, parameters 1 to 5. It compares the direction just before each
  // one with the direction at it. The vectors are normalised first, so the speed may jump there
  // but the heading may not.
  for (int k = 1; k < static_cast<int>(end); ++k) {
    ZcGeVector3d before, after;
    pl.getFirstDeriv(k - 1 + 0.999999, before);
    pl.getFirstDeriv(static_cast<double>(k), after);
    EXPECT_NEAR(before.normal().dotProduct(after.normal()), 1, 1e-6) << k;
  }
  // Grips stay the given vertices; straightening gives them back.
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  pl.getGripPoints(g, modes, ids);
  // Four grips although the curve now has seven vertices: joints made by fitting offer none.
  EXPECT_EQ(g.length(), 4);
  // Called on the curve-fitted polyline without straightening it first, so the frame must come
  // from the given vertices and not from the joints.
  ASSERT_EQ(pl.splineFit(ZcDb::k2dCubicSplinePoly, 6), Zcad::eOk);
  EXPECT_EQ(pl.numVertices(), 4 + 6 + 1);  // frame + one span of 6 + the end
  ZcGePoint3d s, e;
  pl.getStartPoint(s);
  pl.getEndPoint(e);
  EXPECT_TRUE(Near(s, pts[0]));
  EXPECT_TRUE(Near(e, pts[3]));
  // The cubic over four points is a Bezier curve: its middle is known.
  ZcGePoint3d mid;
  // Six segments make up the single span, so parameter 3 is its middle, t = 0.5.
  pl.getPointAtParam(3, mid);
  // In y this is (0 + 9 + 0 + 4) / 8 = 1.625, in x (0 + 12 + 24 + 12) / 8 = 6.
  EXPECT_TRUE(Near(mid, ZcGePoint3d(6, 1.625, 0)));  // (P0 + 3 P1 + 3 P2 + P3) / 8
  ZcDbIntArray one;
  one.append(1);
  ASSERT_EQ(pl.moveGripPointsAt(one, ZcGeVector3d(0, 1, 0)), Zcad::eOk);
  pl.getPointAtParam(3, mid);
  EXPECT_TRUE(Near(mid, ZcGePoint3d(6, 2, 0)));  // the frame moved (3/8 of it shows) and the curve followed
  ASSERT_EQ(pl.straighten(), Zcad::eOk);
  // The points made by the fit are gone and only the frame vertices remain.
  EXPECT_EQ(pl.numVertices(), 4);
  EXPECT_EQ(pl.polyType(), ZcDb::k2dSimplePoly);
}

TEST(Polyline2d, FilingKeepsTheVertices) {
  ZcDbDatabase db(true);
  auto src = heavy2d(true);
  src->setDatabaseDefaults(&db);
  // A tilted normal, so that losing it while filing would show.
  src->setNormal(ZcGeVector3d(0, 1, 1));
  // Clone (copy filer): new vertices of its own.
  std::unique_ptr<ZcDb2dPolyline> copy(static_cast<ZcDb2dPolyline*>(src->clone()));
  ASSERT_NE(copy, nullptr);
  // Equal positions, yet held by vertices in memory that belong to the copy.
  EXPECT_EQ(positions2d(*copy), positions2d(*src));
  EXPECT_NEAR(copy->length(), src->length(), 1e-12);
  // File filer, outside a database: the vertices travel inside the record.
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDb2dPolyline back;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(positions2d(back), positions2d(*src));
  EXPECT_TRUE(back.isClosed());
  EXPECT_TRUE(back.normal().isEqualTo(src->normal()));
  // Every shorter length, from empty to one byte missing, must be reported as an error and not
  // read as a polyline with fewer vertices.
  for (std::size_t len = 0; len < out.size(); ++len) {
    kxp::MemoryDwgFiler cut(out.buffer().data(), len, ZcDb::kFileFiler, &db);
    ZcDb2dPolyline dst;
    EXPECT_NE(dst.dwgInFields(&cut), Zcad::eOk) << len;
  }
  std::uint32_t seed = 3;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bad = out.buffer();
    // The whole number picks the byte and its upper half picks the bit. One flipped bit may still
    // give a readable record, so the status is ignored and only getting through the read counts.
    seed = seed * 1103515245u + 12345u;
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDb2dPolyline dst;
    kxp::MemoryDwgFiler in2(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    (void)dst.dwgInFields(&in2);
  }
  // DXF: the polyline's groups, then each vertex as its own record.
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  ZcDb2dPolyline fromDxf;
  kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
  rd.setItems(dxf.items());
  // At this point the polyline has its own settings but no vertices, which are added one at a time
  // below.
  ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk);
  std::unique_ptr<ZcDbObjectIterator> it(src->vertexIterator());
  for (; !it->done(); it->step()) {
    kxp::ResbufDxfFiler vo(ZcDb::kFileFiler, &db);
    // The entity pointer can be used directly because this polyline was not put into the database;
    // otherwise it would be null.
    ASSERT_EQ(it->entity()->dxfOutFields(&vo), Zcad::eOk);
    auto* v = new ZcDb2dVertex();
    kxp::ResbufDxfFiler vi(ZcDb::kFileFiler, &db);
    vi.setItems(vo.items());
    ASSERT_EQ(v->dxfInFields(&vi), Zcad::eOk);
    // The polyline takes over the vertex, so the test does not delete it.
    ASSERT_EQ(fromDxf.appendVertex(v), Zcad::eOk);
  }
  // The length includes the closing side and the arc, so it also shows that the closed flag and
  // the bulges came through.
  EXPECT_NEAR(fromDxf.length(), src->length(), 1e-9);
  double a = 0, b = 0;
  fromDxf.getArea(a);
  src->getArea(b);
  EXPECT_NEAR(a, b, 1e-9);
}

TEST(Polyline3d, CurveProtocolOnStraightSegments) {
  auto pl = heavy3d(false);
  EXPECT_NEAR(pl->length(), 5 + 12 + 5, 1e-12);
  ZcGePoint3d p;
  ASSERT_EQ(pl->getPointAtParam(1.25, p), Zcad::eOk);
  // A quarter of the way up the second segment, which is 12 long: z = 3. The distance below is
  // then 5 + 3 = 8.
  EXPECT_TRUE(Near(p, ZcGePoint3d(3, 4, 3)));
  double d = 0, param = 0;
  ASSERT_EQ(pl->getDistAtParam(1.25, d), Zcad::eOk);
  EXPECT_NEAR(d, 8, 1e-12);
  // 19.5 is 5 + 12 + 2.5, half of the last segment.
  ASSERT_EQ(pl->getParamAtDist(19.5, param), Zcad::eOk);
  EXPECT_NEAR(param, 2.5, 1e-12);
  ASSERT_EQ(pl->getParamAtPoint(ZcGePoint3d(1.5, 2, 12), param), Zcad::eOk);
  EXPECT_NEAR(param, 2.5, 1e-12);
  // One unit off the curve: the point is refused, not moved to the nearest place.
  EXPECT_EQ(pl->getParamAtPoint(ZcGePoint3d(1.5, 2, 11), param), Zcad::eInvalidInput);
  ZcGePoint3d q;
  pl->getClosestPointTo(ZcGePoint3d(10, 10, 6), q);
  EXPECT_TRUE(Near(q, ZcGePoint3d(3, 4, 6)));
  // With extension on, the first segment continues backwards past its start; otherwise the nearest
  // point would be the start itself.
  pl->getClosestPointTo(ZcGePoint3d(-3, -4, -1), q, true);
  EXPECT_TRUE(Near(q, ZcGePoint3d(-3, -4, 0)));
  // Planar (a vertical rectangle when closed): area and plane.
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  // Closing adds the fourth side and makes it a 5 by 12 rectangle.
  pl->setClosed(true);
  ASSERT_EQ(pl->getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
  double area = 0;
  ASSERT_EQ(pl->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 5 * 12, 1e-9);
  // Offsets of a planar 3D polyline lie in its plane.
  Owned off;
  ASSERT_EQ(pl->getOffsetCurves(1, off.items), Zcad::eOk);
  auto* o = ZcDb3dPolyline::cast(off.curve(0));
  ASSERT_NE(o, nullptr);
  double oa = 0;
  o->getArea(oa);
  // The side a positive offset goes to depends on which way the plane's normal points, so both
  // results are accepted: 7 by 14 outward or 3 by 10 inward.
  EXPECT_TRUE(std::fabs(oa - 7 * 14) < 1e-9 || std::fabs(oa - 3 * 10) < 1e-9) << oa;
  // Not planar: no area, no offset.
  auto bent = heavy3d(false);
  // The new point lies outside the vertical plane of the others. The polyline takes over the
  // vertex.
  bent->appendVertex(new ZcDb3dPolylineVertex(ZcGePoint3d(5, -5, 3)));
  EXPECT_EQ(bent->getArea(area), Zcad::eNotApplicable);
  EXPECT_EQ(bent->getOffsetCurves(1, off.items), Zcad::eNonPlanarEntity);
}

TEST(Polyline3d, SplitExtendFitAndGrips) {
  auto pl = heavy3d(false);
  Owned pieces;
  ZcGeDoubleArray at;
  at.append(1.5);
  ASSERT_EQ(pl->getSplitCurves(at, pieces.items), Zcad::eOk);
  ASSERT_EQ(pieces.items.length(), 2);
  auto* second = ZcDb3dPolyline::cast(pieces.curve(1));
  // The cut point halfway up the vertical side, then the two vertices after it.
  EXPECT_EQ(second->numVertices(), 3);
  ZcGePoint3d s;
  second->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(3, 4, 6)));
  EXPECT_NEAR(ZcDb3dPolyline::cast(pieces.curve(0))->length() + second->length(), pl->length(), 1e-12);

  // Half a segment beyond the last parameter, 3: the end moves from (0,0,12) by half of (-3,-4,0).
  ASSERT_EQ(pl->extend(3.5), Zcad::eOk);
  ZcGePoint3d e;
  pl->getEndPoint(e);
  EXPECT_TRUE(Near(e, ZcGePoint3d(-1.5, -2, 12)));
  // This point is one unit behind the start on the line of the first segment. The point tried
  // below is off that line and is refused.
  ASSERT_EQ(pl->extend(true, ZcGePoint3d(-0.6, -0.8, 0)), Zcad::eOk);
  pl->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(-0.6, -0.8, 0)));
  EXPECT_EQ(pl->extend(true, ZcGePoint3d(0, 1, 0)), Zcad::eInvalidInput);

  ZcDbIntArray idx;
  // Both extensions moved the end vertices without adding any, so index 2 is still the vertex at
  // (3,4,12).
  idx.append(2);
  ASSERT_EQ(pl->moveGripPointsAt(idx, ZcGeVector3d(0, 0, 1)), Zcad::eOk);
  ZcGePoint3d v2;
  pl->getPointAtParam(2, v2);
  EXPECT_TRUE(Near(v2, ZcGePoint3d(3, 4, 13)));

  ASSERT_EQ(pl->splineFit(ZcDb::k3dQuadSplinePoly, 4), Zcad::eOk);
  EXPECT_EQ(pl->polyType(), ZcDb::k3dQuadSplinePoly);
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  pl->getGripPoints(g, modes, ids);
  EXPECT_EQ(g.length(), 4);  // the frame
  pl->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(-0.6, -0.8, 0)));
  double end = 0;
  pl->getEndParam(end);
  // A quadratic spline over four frame points has two spans, one fewer than the frame has
  // segments.
  EXPECT_EQ(end, 2 * 4);  // two quadratic spans of four segments
  ASSERT_EQ(pl->straighten(), Zcad::eOk);
  pl->getEndParam(end);
  EXPECT_EQ(end, 3);
}

TEST(Polyline3d, FilingAndDatabaseVertices) {
  ZcDbDatabase db(true);
  auto src = heavy3d(true);
  src->setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDb3dPolyline back;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  EXPECT_TRUE(back.isClosed());
  EXPECT_NEAR(back.length(), src->length(), 1e-12);
  // As for the 2D polyline, no cut-off record may pass for a complete one.
  for (std::size_t len = 0; len < out.size(); ++len) {
    kxp::MemoryDwgFiler cut(out.buffer().data(), len, ZcDb::kFileFiler, &db);
    ZcDb3dPolyline dst;
    EXPECT_NE(dst.dwgInFields(&cut), Zcad::eOk) << len;
  }
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  ZcDb3dPolyline fromDxf;
  kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
  rd.setItems(dxf.items());
  ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk);
  // Only the polyline's own record is read here, so the flag is checked but not the length.
  EXPECT_TRUE(fromDxf.isClosed());

  // In a database: the vertices follow the polyline, transform with it.
  ZcDbBlockTableRecord* ms = modelSpace(db);
  ASSERT_NE(ms, nullptr);
  ZcDb3dPolyline* raw = src.release();
  ASSERT_EQ(ms->appendZcDbEntity(raw), Zcad::eOk);
  ms->close();
  // The move is checked twice, on the curve and on a vertex opened from the database, so a
  // transform that changed only one of them would fail.
  ASSERT_EQ(raw->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, 0, 5))), Zcad::eOk);
  ZcGePoint3d s;
  raw->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(0, 0, 5)));
  std::unique_ptr<ZcDbObjectIterator> it(raw->vertexIterator());
  ZcDb3dPolylineVertex* v = nullptr;
  ASSERT_EQ(raw->openVertex(v, it->objectId(), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(Near(v->position(), ZcGePoint3d(0, 0, 5)));
  v->close();
  // A copy of a polyline in a database has vertices of its own.
  std::unique_ptr<ZcDb3dPolyline> copy(static_cast<ZcDb3dPolyline*>(raw->clone()));
  raw->close();
  std::unique_ptr<ZcDbObjectIterator> cit(copy->vertexIterator());
  ASSERT_FALSE(cit->done());
  // The vertices of the copy are back in memory, not ids that point to those of the original.
  EXPECT_NE(cit->entity(), nullptr);
  EXPECT_NEAR(copy->length(), 2 * (5 + 12), 1e-12);
}

// Carries one polyline of each kind through the bytes of a drawing into a second database.
TEST(HeavyPolylines, SurviveTheNativeDrawingFile) {
  ZcDbDatabase db(true);
  ZcDbBlockTableRecord* ms = modelSpace(db);
  ASSERT_NE(ms, nullptr);
  ZcDbObjectId id2d, id3d;
  ZcDbEntity* a = heavy2d(true).release();
  ZcDbEntity* b = heavy3d(false).release();
  ASSERT_EQ(ms->appendZcDbEntity(id2d, a), Zcad::eOk);
  ASSERT_EQ(ms->appendZcDbEntity(id3d, b), Zcad::eOk);
  // All objects opened for write are closed before the drawing is written.
  a->close();
  b->close();
  ms->close();
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  ZcDbDatabase back(false);
  ASSERT_EQ(kxp::ReadDrawingBytes(back, bytes.data(), bytes.size()), Zcad::eOk);
  ZcDbObjectId b2d, b3d;
  // An object id belongs to its own database, so the objects are found again by handle, which the
  // file preserves.
  ASSERT_EQ(back.getZcDbObjectId(b2d, false, id2d.handle()), Zcad::eOk);
  ASSERT_EQ(back.getZcDbObjectId(b3d, false, id3d.handle()), Zcad::eOk);
  ZcDb2dPolyline* p2 = nullptr;
  ASSERT_EQ(zcdbOpenObject(p2, b2d, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(p2->numVertices(), 4);
  EXPECT_NEAR(p2->length(), 6 + std::numbers::pi + 6 + 2, 1e-9);
  std::unique_ptr<ZcDbObjectIterator> it(p2->vertexIterator());
  ZcDb2dVertex* v = nullptr;
  ASSERT_EQ(p2->openVertex(v, it->objectId(), ZcDb::kForRead), Zcad::eOk);
  // The owner must be the polyline in the new database, not the old id.
  EXPECT_EQ(v->ownerId(), b2d);
  v->close();
  p2->close();
  ZcDb3dPolyline* p3 = nullptr;
  ASSERT_EQ(zcdbOpenObject(p3, b3d, ZcDb::kForRead), Zcad::eOk);
  // Left open, so 5 + 12 + 5.
  EXPECT_NEAR(p3->length(), 22, 1e-12);
  p3->close();
}
