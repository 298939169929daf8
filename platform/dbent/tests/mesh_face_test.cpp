// 3D faces, poly-face meshes and polygon meshes: their data, drawing,
// explode into faces, transformations and filing.
#include <memory>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Face.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {

// Files an object out and reads it into a new one, which is returned for the caller to compare.
// The checks are EXPECT and not ASSERT because a fatal assertion can only be used in a function
// returning void. The filer type is passed through so that a copy can be tested the same way as a
// file.
template <class T>
std::unique_ptr<T> dwgRoundTrip(const T& src, ZcDbDatabase& db, ZcDb::FilerType type = ZcDb::kFileFiler) {
  kxp::MemoryDwgFiler out(type, &db);
  EXPECT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  auto dst = std::make_unique<T>();
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), type, &db);
  EXPECT_EQ(dst->dwgInFields(&in), Zcad::eOk);
  // Every shorter record fails.
  for (std::size_t len = 0; len < out.size(); ++len) {
    kxp::MemoryDwgFiler cut(out.buffer().data(), len, type, &db);
    // A new object for each length, so that nothing read from a longer or shorter cut can
    // influence the next.
    T probe;
    EXPECT_NE(probe.dwgInFields(&cut), Zcad::eOk) << len;
  }
  return dst;
}

// The same round trip through DXF items. The lists cut short are read too, but their status is
// dropped: a shorter list may be accepted or refused, and the loop asks only that the read comes
// back.
template <class T>
std::unique_ptr<T> dxfRoundTrip(const T& src, ZcDbDatabase& db) {
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  EXPECT_EQ(src.dxfOutFields(&out), Zcad::eOk);
  auto dst = std::make_unique<T>();
  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
  in.setItems(out.items());
  EXPECT_EQ(dst->dxfInFields(&in), Zcad::eOk);
  for (std::size_t n = 0; n < out.items().size(); ++n) {
    kxp::ResbufDxfFiler cut(ZcDb::kFileFiler, &db);
    // Keeps the first n items, from none up to all but the last.
    cut.setItems(std::vector<kxp::DxfItem>(out.items().begin(), out.items().begin() + static_cast<std::ptrdiff_t>(n)));
    T probe;
    (void)probe.dxfInFields(&cut);
  }
  return dst;
}

// A quadrilateral split along the diagonal from vertex 1 to vertex 3. Vertices go in before faces
// because a face record may only name vertices that are already there. They are numbered from 1,
// which leaves the sign free to hide the edge starting at that vertex. An append that succeeds
// takes over the new object.
std::unique_ptr<ZcDbPolyFaceMesh> twoTriangles() {
  auto m = std::make_unique<ZcDbPolyFaceMesh>();
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 3, 1), ZcGePoint3d(0, 3, 1)})
    EXPECT_EQ(m->appendVertex(new ZcDbPolyFaceMeshVertex(p)), Zcad::eOk);
  EXPECT_EQ(m->appendFaceRecord(new ZcDbFaceRecord(1, 2, -3)), Zcad::eOk);  // edge 3-1 hidden
  EXPECT_EQ(m->appendFaceRecord(new ZcDbFaceRecord(1, 3, 4)), Zcad::eOk);
  return m;
}

}  // namespace

TEST(Face, CornersEdgesAndDrawing) {
  ZcDbFace f(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0), ZcGePoint3d(2, 2, 1), ZcGePoint3d(0, 2, 1));
  kxp::RecordingDraw rec;
  f.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  // Four corners and the first one again, to close the outline.
  EXPECT_EQ(rec.first(kxp::GiCall::Polyline)->points.size(), 5u);
  ASSERT_EQ(f.makeEdgeInvisibleAt(1), Zcad::eOk);
  bool vis = true;
  f.isEdgeVisibleAt(1, vis);
  EXPECT_FALSE(vis);
  rec.clear();
  f.worldDraw(&rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 2);  // edge 0, then edges 2 and 3
  // The edges are numbered 0 to 3, so 4 is the first index refused.
  EXPECT_EQ(f.makeEdgeInvisibleAt(4), Zcad::eInvalidIndex);
  Owned lines;
  ASSERT_EQ(f.explode(lines.items), Zcad::eOk);
  // Hidden edges make no line: four edges less edge 1.
  EXPECT_EQ(lines.items.length(), 3);
  ZcDbFace tri(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 1, 0));
  ZcGePoint3d p3;
  // A face made from three corners repeats the third as its fourth.
  tri.getVertexAt(3, p3);
  EXPECT_TRUE(Near(p3, ZcGePoint3d(0, 1, 0)));
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  // All four corners satisfy z = y / 2, so the face is flat until corner 3 is lifted from z = 1 to
  // z = 5 below.
  ASSERT_EQ(f.getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
  f.setVertexAt(3, ZcGePoint3d(0, 2, 5));
  f.getPlane(plane, planarity);
  EXPECT_EQ(planarity, ZcDb::kNonPlanar);

  ZcDbDatabase db;
  f.setDatabaseDefaults(&db);
  // Filed after the changes above, so both copies must bring back the hidden edge and the lifted
  // corner.
  std::unique_ptr<ZcDbFace> backs[2] = {dwgRoundTrip(f, db), dxfRoundTrip(f, db)};
  for (const auto& back : backs) {
    for (std::uint16_t i = 0; i < 4; ++i) {
      ZcGePoint3d a, b;
      f.getVertexAt(i, a);
      back->getVertexAt(i, b);
      EXPECT_TRUE(Near(a, b));
      bool va = false, vb = false;
      f.isEdgeVisibleAt(i, va);
      back->isEdgeVisibleAt(i, vb);
      EXPECT_EQ(va, vb);
    }
  }
}

TEST(PolyFaceMesh, FacesNameVerticesByNumber) {
  auto m = twoTriangles();
  EXPECT_EQ(m->numVertices(), 4);
  EXPECT_EQ(m->numFaces(), 2);
  // A face naming a vertex that does not exist, or a vertex after a face.
  auto* bad = new ZcDbFaceRecord(1, 2, 9);
  // The mesh has four vertices, so number 9 names none of them. A refused object still belongs to
  // the caller, which is why both this record and the late vertex are deleted here.
  EXPECT_EQ(m->appendFaceRecord(bad), Zcad::eInvalidInput);
  delete bad;
  auto* late = new ZcDbPolyFaceMeshVertex(ZcGePoint3d(9, 9, 9));
  EXPECT_EQ(m->appendVertex(late), Zcad::eInvalidInput);
  delete late;

  kxp::RecordingDraw rec;
  m->worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Shell), 1);
  // Each face is written as its corner count followed by vertex indices from 0: the record 1, 2,
  // -3 turns into 3, 0, 1, 2, with the sign that hides an edge left out.
  EXPECT_EQ(rec.first(kxp::GiCall::Shell)->faceList, (std::vector<Adesk::Int32>{3, 0, 1, 2, 3, 0, 2, 3}));

  Owned faces;
  ASSERT_EQ(m->explode(faces.items), Zcad::eOk);
  ASSERT_EQ(faces.items.length(), 2);
  auto* f0 = static_cast<ZcDbFace*>(faces.items[0]);
  ZcGePoint3d c2;
  // Corner 2 of the first face is vertex 3 of the mesh, and the edge starting there is the one its
  // negative number hides.
  f0->getVertexAt(2, c2);
  EXPECT_TRUE(Near(c2, ZcGePoint3d(4, 3, 1)));
  bool vis = true;
  f0->isEdgeVisibleAt(2, vis);
  EXPECT_FALSE(vis);

  ZcDbIntArray idx;
  // Grip indices count from 0, so this is the vertex at (4, 3, 1). Raised by 1 and then moved by
  // 10 along X, it ends at (14, 3, 2).
  idx.append(2);
  ASSERT_EQ(m->moveGripPointsAt(idx, ZcGeVector3d(0, 0, 1)), Zcad::eOk);
  ASSERT_EQ(m->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(10, 0, 0))), Zcad::eOk);
  std::vector<ZcGePoint3d> pts;
  std::vector<ZcDbPolyFaceMesh::Face> fs;
  ASSERT_TRUE(m->getGeometry(pts, fs));
  EXPECT_TRUE(Near(pts[2], ZcGePoint3d(14, 3, 2)));

  ZcDbDatabase db;
  m->setDatabaseDefaults(&db);
  // Both kinds of filer have to carry the vertices and faces along with the mesh.
  for (auto type : {ZcDb::kFileFiler, ZcDb::kCopyFiler}) {
    auto back = dwgRoundTrip(*m, db, type);
    std::vector<ZcGePoint3d> pts2;
    std::vector<ZcDbPolyFaceMesh::Face> fs2;
    ASSERT_TRUE(back->getGeometry(pts2, fs2));
    ASSERT_EQ(pts2.size(), 4u);
    ASSERT_EQ(fs2.size(), 2u);
    EXPECT_TRUE(Near(pts2[2], pts[2]));
    EXPECT_EQ(fs2[0].visible[2], false);
  }
  auto dxf = dxfRoundTrip(*m, db);
  EXPECT_EQ(dxf->numVertices(), 0);  // the vertices follow as records of their own
}

TEST(PolygonMesh, GridDrawingExplodeAndFiling) {
  ZcGePoint3dArray pts;
  // Points go in row by row, so the one in row i and column j has index i * 4 + j. The product in
  // z tells the inner points apart and makes a swap of rows and columns visible.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) pts.append(ZcGePoint3d(j, i, 0.1 * i * j));
  ZcDbPolygonMesh m(ZcDb::kSimpleMesh, 3, 4, pts);
  EXPECT_EQ(m.mSize(), 3);
  EXPECT_EQ(m.nSize(), 4);
  kxp::RecordingDraw rec;
  m.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Mesh), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Mesh)->rows, 3u);
  EXPECT_EQ(rec.first(kxp::GiCall::Mesh)->columns, 4u);
  Owned faces;
  ASSERT_EQ(m.explode(faces.items), Zcad::eOk);
  // An open grid has one cell fewer than points in each direction: (3 - 1) * (4 - 1).
  EXPECT_EQ(faces.items.length(), 2 * 3);
  auto* cell = static_cast<ZcDbFace*>(faces.items[5]);  // row 1, column 2
  ZcGePoint3d c;
  cell->getVertexAt(2, c);
  // Face 5 is 1 * 3 + 2, and its corner 2 is the one diagonally opposite its first: row 2, column
  // 3, with z = 0.1 * 2 * 3 = 0.6.
  EXPECT_TRUE(Near(c, ZcGePoint3d(3, 2, 0.6)));
  m.makeNClosed();
  Owned wrapped;
  m.explode(wrapped.items);
  // Closing in N adds a cell from the last column back to the first in both rows of cells, so four
  // per row instead of three.
  EXPECT_EQ(wrapped.items.length(), 2 * 4);
  rec.clear();
  m.worldDraw(&rec);
  // The drawn grid closes by repeating the first column at the end, while the mesh itself still
  // stores four.
  EXPECT_EQ(rec.first(kxp::GiCall::Mesh)->columns, 5u);

  ZcDbIntArray idx;
  // Index 11 is the last of the 3 * 4 points, and 12 is the first one refused.
  idx.append(11);
  ASSERT_EQ(m.moveGripPointsAt(idx, ZcGeVector3d(0, 0, -1)), Zcad::eOk);
  idx[0] = 12;
  EXPECT_EQ(m.moveGripPointsAt(idx, ZcGeVector3d(0, 0, -1)), Zcad::eInvalidIndex);

  ZcDbDatabase db;
  m.setDatabaseDefaults(&db);
  auto back = dwgRoundTrip(m, db);
  EXPECT_TRUE(back->isNClosed());
  std::vector<ZcGePoint3d> a, b;
  m.getPoints(a);
  back->getPoints(b);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Near(a[i], b[i]));
  // For DXF just the sizes and the closed flag are compared; the points are checked through DWG
  // above.
  auto dxf = dxfRoundTrip(m, db);
  EXPECT_EQ(dxf->mSize(), 3);
  EXPECT_EQ(dxf->nSize(), 4);
  EXPECT_TRUE(dxf->isNClosed());
}
