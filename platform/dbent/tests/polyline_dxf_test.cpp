// Heavy polylines and meshes in DXF files: their VERTEX ... SEQEND
// sequences written and read back (model space and block definitions),
// files without subclass markers, damaged sequences, and ezdxf's reading of
// the files when ezdxf is installed.
#include <win/testing/SourcePath.h>
#include <win/testing/ExternalProgram.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DxfFile.h>
#include <db/Resbuf.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <mfc/Utf16.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One vertex as the test compares it: position, bulge, widths, kind and the
// handle.
struct Vtx {
  double x, y, z, bulge, sw, ew;
  int kind;
  std::uint64_t handle;
  bool operator==(const Vtx&) const = default;
};

template <class Owner, class F>
std::vector<Vtx> vertices(const Owner& o, F f) {
  std::vector<Vtx> out;
  std::unique_ptr<ZcDbObjectIterator> it(o.vertexIterator());
  for (; !it->done(); it->step()) {
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, it->objectId(), ZcDb::kForRead) != Zcad::eOk) {
      ADD_FAILURE() << "a vertex cannot be opened";
      continue;
    }
    Vtx v = f(obj);
    v.handle = obj->objectId().handle().value();
    EXPECT_EQ(obj->ownerId(), o.objectId());
    out.push_back(v);
    obj->close();
  }
  return out;
}

std::vector<Vtx> verticesOf(const ZcDbEntity* e) {
  if (auto* p = ZcDb2dPolyline::cast(e))
    return vertices(*p, [](ZcDbObject* o) {
      auto* v = ZcDb2dVertex::cast(o);
      const ZcGePoint3d q = v->position();
      return Vtx{q.x, q.y, q.z, v->bulge(), v->startWidth(), v->endWidth(), 10 + v->vertexType(), 0};
    });
  if (auto* p = ZcDb3dPolyline::cast(e))
    return vertices(*p, [](ZcDbObject* o) {
      auto* v = ZcDb3dPolylineVertex::cast(o);
      const ZcGePoint3d q = v->position();
      return Vtx{q.x, q.y, q.z, 0, 0, 0, 20 + v->vertexType(), 0};
    });
  if (auto* p = ZcDbPolygonMesh::cast(e))
    return vertices(*p, [](ZcDbObject* o) {
      auto* v = ZcDbPolygonMeshVertex::cast(o);
      const ZcGePoint3d q = v->position();
      return Vtx{q.x, q.y, q.z, 0, 0, 0, 30 + v->vertexType(), 0};
    });
  if (auto* p = ZcDbPolyFaceMesh::cast(e))
    return vertices(*p, [](ZcDbObject* o) {
      if (auto* v = ZcDbPolyFaceMeshVertex::cast(o)) {
        const ZcGePoint3d q = v->position();
        return Vtx{q.x, q.y, q.z, 0, 0, 0, 40, 0};
      }
      auto* f = ZcDbFaceRecord::cast(o);
      std::int16_t n[4] = {0, 0, 0, 0};
      // Vertex numbers, negative for a hidden edge as the file has them.
      for (std::int16_t i = 0; i < 4; ++i) {
        bool visible = true;
        f->getVertexAt(i, n[i]);
        f->isEdgeVisibleAt(i, visible);
        if (!visible) n[i] = static_cast<std::int16_t>(-n[i]);
      }
      return Vtx{double(n[0]), double(n[1]), double(n[2]), double(n[3]), 0, 0, 41, 0};
    });
  return {};
}

// What a drawing holds of its heavy polylines: per entity its class, handle,
// owner block name and vertices, in block order.
struct Item {
  std::wstring cls, block;
  std::uint64_t handle;
  std::vector<Vtx> verts;
  bool operator==(const Item&) const = default;
};

std::vector<Item> items(ZcDbDatabase& db) {
  std::vector<Item> out;
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  std::unique_ptr<ZcDbBlockTableIterator> bit;
  ZcDbBlockTableIterator* raw = nullptr;
  bt->newIterator(raw);
  bit.reset(raw);
  for (; !bit->done(); bit->step()) {
    ZcDbBlockTableRecord* btr = nullptr;
    if (bit->getRecord(btr, ZcDb::kForRead) != Zcad::eOk) continue;
    CString name;
    btr->getName(name);
    for (const ZcDbObjectId& id : btr->entityIds(false)) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk) continue;
      out.push_back({e->isA()->name(), name.GetString(), id.handle().value(), verticesOf(e)});
      e->close();
    }
    btr->close();
  }
  bt->close();
  return out;
}

ZcDbObjectId polylineDxfAppend(ZcDbDatabase& db, ZcDbEntity* e, const wchar_t* block = ZcDbBlockTableRecord::kModelSpace) {
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
  ZcDbBlockTableRecord* btr = nullptr;
  if (bt->getAt(block, btr, ZcDb::kForWrite) != Zcad::eOk) {
    btr = new ZcDbBlockTableRecord();
    btr->setName(block);
    EXPECT_EQ(bt->add(btr), Zcad::eOk);
  }
  bt->close();
  ZcDbObjectId id;
  EXPECT_EQ(btr->appendZcDbEntity(id, e), Zcad::eOk);
  e->close();
  btr->close();
  return id;
}

// A drawing with every kind: a closed 2D polyline with bulges and widths, a
// spline-fit 2D polyline (frame and fit vertices), a 3D polyline, a polygon
// mesh, a poly-face mesh, one polyline with no vertex, and a 3D polyline in
// a block definition.
std::unique_ptr<ZcDbDatabase> polylineDxfDrawing() {
  auto db = std::make_unique<ZcDbDatabase>();
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(10, 5, 0), ZcGePoint3d(0.1, 1.0 / 3, 0)})
    pts.append(p);
  ZcGeDoubleArray bulges;
  for (double b : {0.5, 0.0, -1.0, 0.25}) bulges.append(b);
  auto* p2 = new ZcDb2dPolyline(ZcDb::k2dSimplePoly, pts, 2.5, true, 0.25, 0.75, &bulges);
  polylineDxfAppend(*db, p2);
  auto* fit = new ZcDb2dPolyline(ZcDb::k2dSimplePoly, pts, 0.0, false);
  fit->splineFit(ZcDb::k2dQuadSplinePoly, 3);
  polylineDxfAppend(*db, fit);
  ZcGePoint3dArray p3pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0), ZcGePoint3d(3, 4, 12), ZcGePoint3d(-1e-7, 2e10, 12)})
    p3pts.append(p);
  polylineDxfAppend(*db, new ZcDb3dPolyline(ZcDb::k3dSimplePoly, p3pts, true));
  ZcGePoint3dArray grid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) grid.append(ZcGePoint3d(j, i, i * j * 0.5));
  polylineDxfAppend(*db, new ZcDbPolygonMesh(ZcDb::kSimpleMesh, 3, 4, grid, true, false));
  auto* pf = new ZcDbPolyFaceMesh();
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 3, 1), ZcGePoint3d(0, 3, 1)})
    pf->appendVertex(new ZcDbPolyFaceMeshVertex(p));
  pf->appendFaceRecord(new ZcDbFaceRecord(1, 2, -3));
  pf->appendFaceRecord(new ZcDbFaceRecord(1, 3, 4, 0));
  polylineDxfAppend(*db, pf);
  polylineDxfAppend(*db, new ZcDb3dPolyline());
  auto* framed = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, p3pts, false);
  framed->setPlotStyleName(L"Thin");
  polylineDxfAppend(*db, framed, L"FRAME");
  return db;
}

std::string dxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

std::size_t countOf(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(PolylineDxfTest, SequencesRoundTripWithEveryVertexAndHandle) {
  std::unique_ptr<ZcDbDatabase> db = polylineDxfDrawing();
  const std::vector<Item> before = items(*db);
  ASSERT_EQ(before.size(), 7u);
  std::size_t vertexCount = 0;
  for (const Item& it : before) vertexCount += it.verts.size();
  // 4 + (4 frame + fit points) + 4 + 12 + 6 + 0 + 4.
  ASSERT_GT(vertexCount, 34u);

  const std::string text = dxfOf(*db);
  EXPECT_EQ(countOf(text, "\n  0\nVERTEX\n"), vertexCount);
  EXPECT_EQ(countOf(text, "\n  0\nSEQEND\n"), 7u);
  EXPECT_EQ(countOf(text, "\n  0\nPOLYLINE\n"), 7u);
  // No vertex is written a second time among the objects.
  const std::size_t objects = text.find("\n  2\nOBJECTS\n");
  ASSERT_NE(objects, std::string::npos);
  EXPECT_EQ(text.find("\nVERTEX\n", objects), std::string::npos);

  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(items(loaded), before);
  // The read drawing writes the same text again (the handles of SEQEND and
  // of the blocks included).
  EXPECT_TRUE(dxfOf(loaded) == text);
  EXPECT_EQ(loaded.handseed(), db->handseed());
}

TEST(PolylineDxfTest, ReadPolylineKeepsItsCurve) {
  // A second oracle: the read polyline measures what the original does.
  std::unique_ptr<ZcDbDatabase> db = polylineDxfDrawing();
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, dxfOf(*db)), Zcad::eOk);
  auto lengths = [](ZcDbDatabase& d) {
    std::vector<double> out;
    for (const Item& it : items(d)) {
      ZcDbObjectId id;
      d.getZcDbObjectId(id, false, ZcDbHandle(it.handle));
      ZcDbCurve* c = nullptr;
      if (zcdbOpenObject(c, id, ZcDb::kForRead) != Zcad::eOk) continue;
      double end = 0, len = 0;
      if (c->getEndParam(end) == Zcad::eOk && c->getDistAtParam(end, len) == Zcad::eOk) out.push_back(len);
      c->close();
    }
    return out;
  };
  const std::vector<double> a = lengths(*db), b = lengths(loaded);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 3u);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + a[i])) << i;
}

// Entity plot styles (by block, named) and a true-colour current colour go
// through DXF: the named style as its place holder in the plot-style-name
// dictionary.
TEST(PolylineDxfTest, PlotStylesAndTrueColourCurrentColour) {
  std::unique_ptr<ZcDbDatabase> db = polylineDxfDrawing();
  ZcCmColor teal;
  teal.setRGB(10, 200, 30);
  db->setCecolor(teal);
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 0));
  pts.append(ZcGePoint3d(1, 0, 0));
  auto* byBlock = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, pts);
  byBlock->setPlotStyleName(L"ByBlock");
  const ZcDbObjectId byBlockId = polylineDxfAppend(*db, byBlock);
  const std::string text = dxfOf(*db);
  EXPECT_NE(text.find("  9\n$CECOLOR\n 62\n"), std::string::npos);
  EXPECT_NE(text.find("420\n" + std::to_string((10 << 16) | (200 << 8) | 30) + "\n"), std::string::npos);
  EXPECT_NE(text.find("380\n3\n390\n"), std::string::npos);

  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_TRUE(loaded.cecolor().isByColor());
  EXPECT_EQ(loaded.cecolor().red(), 10);
  EXPECT_EQ(loaded.cecolor().green(), 200);
  EXPECT_EQ(loaded.cecolor().blue(), 30);
  auto styleOf = [](ZcDbDatabase& d, ZcDbObjectId id) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk) return std::wstring(L"?");
    wchar_t* s = e->plotStyleName();
    std::wstring out = s;
    zcutDelString(s);
    e->close();
    (void)d;
    return out;
  };
  for (const Item& it : items(*db)) {
    ZcDbObjectId a, b;
    db->getZcDbObjectId(a, false, ZcDbHandle(it.handle));
    ASSERT_EQ(loaded.getZcDbObjectId(b, false, ZcDbHandle(it.handle)), Zcad::eOk);
    EXPECT_EQ(styleOf(loaded, b), styleOf(*db, a)) << it.handle;
  }
  EXPECT_EQ(styleOf(*db, byBlockId), L"ByBlock");
  EXPECT_TRUE(dxfOf(loaded) == text);
}

// A DXF R12 file: no subclass markers, no handles; the kinds come from the
// flags.
const char* kPolylineR12 =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n8\n"
    "  0\nVERTEX\n  8\n0\n 10\n1\n 20\n2\n 30\n3\n 70\n32\n"
    "  0\nVERTEX\n  8\n0\n 10\n4\n 20\n5\n 30\n6\n 70\n32\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n64\n 71\n3\n 72\n1\n"
    "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  8\n0\n 10\n1\n 20\n0\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n1\n 30\n0\n 70\n192\n"
    "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n1\n 72\n2\n 73\n-3\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n7\n 70\n1\n"
    "  0\nVERTEX\n  8\n0\n 10\n1\n 20\n1\n 30\n7\n 42\n1\n"
    "  0\nVERTEX\n  8\n0\n 10\n3\n 20\n1\n 30\n7\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";

TEST(PolylineDxfTest, FilesWithoutSubclassMarkers) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, kPolylineR12), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<Item> got = items(db);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].cls, L"AcDb3dPolyline");
  ASSERT_EQ(got[0].verts.size(), 2u);
  EXPECT_EQ(got[0].verts[1].x, 4);
  EXPECT_EQ(got[0].verts[1].z, 6);
  EXPECT_EQ(got[1].cls, L"AcDbPolyFaceMesh");
  ASSERT_EQ(got[1].verts.size(), 4u);
  EXPECT_EQ(got[1].verts[3].kind, 41);  // the face record
  EXPECT_EQ(got[1].verts[3].z, -3);
  EXPECT_EQ(got[2].cls, L"AcDb2dPolyline");
  ASSERT_EQ(got[2].verts.size(), 2u);
  EXPECT_EQ(got[2].verts[0].bulge, 1);
  // A closed half circle and its chord back: pi + 2.
  ZcDbObjectId id;
  db.getZcDbObjectId(id, false, ZcDbHandle(got[2].handle));
  ZcDb2dPolyline* pl = nullptr;
  ASSERT_EQ(zcdbOpenObject(pl, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(pl->isClosed());
  EXPECT_NEAR(pl->length(), M_PI + 2, 1e-12);
  pl->close();
}

TEST(PolylineDxfTest, DamagedSequencesReadWithoutTheirBadRecords) {
  const std::string good = dxfOf(*polylineDxfDrawing());
  struct Case {
    const char* what;
    std::string from, to;
    Zcad::ErrorStatus es;
  };
  // The first face record names a vertex the mesh does not have: it is left
  // out, with a warning, and the file reads. A vertex marked as of a 2D kind
  // inside a 3D polyline is read as its polyline's kind (the owner decides).
  {
    std::string text = good;
    const std::string from = "AcDbFaceRecord\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n128\n 71\n1\n";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "AcDbFaceRecord\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n128\n 71\n99\n");
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk);
    const std::vector<std::wstring>& w = kxp::LastDxfInSummary().warnings;
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].find(L"VERTEX "), 0u) << kxp::WideToUtf8(w[0]);
    EXPECT_NE(w[0].find(L"after POLYLINE: not read ("), std::wstring::npos) << kxp::WideToUtf8(w[0]);
    EXPECT_EQ(kxp::LastDxfInSummary().skipped.at(L"VERTEX"), 1u);
  }
  {
    std::string text = good;
    const std::size_t at = text.find("AcDb3dPolylineVertex\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen("AcDb3dPolylineVertex\n"), "AcDb2dVertex\n");
    ZcDbDatabase db(false, true), original(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk);
    EXPECT_TRUE(kxp::LastDxfInSummary().warnings.empty());
    ASSERT_EQ(kxp::ReadDxfText(original, good), Zcad::eOk);
    const std::vector<Item> got = items(db), want = items(original);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].verts.size(), want[i].verts.size()) << i;
  }
  // A sequence cut short by the end of the section, or by an entity that
  // cannot belong to it, still reads, and the next entity stays its own.
  const std::string seqend = "  0\nSEQEND\n  8\n0\n";
  for (bool first : {false, true}) {
    std::string cut = kPolylineR12;
    cut.erase(first ? cut.find(seqend) : cut.rfind(seqend), seqend.size());
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, cut), Zcad::eOk) << first;
    const std::vector<Item> got = items(db);
    ASSERT_EQ(got.size(), 3u) << first;
    EXPECT_EQ(got[0].verts.size(), 2u);
    EXPECT_EQ(got[1].verts.size(), 4u);
    EXPECT_EQ(got[2].verts.size(), 2u);
  }
}

// Deterministic mutations of a file full of sequences: each read ends with
// a status, and a successful read leaves a drawing that writes again.
TEST(PolylineDxfTest, MutatedFilesNeverCrash) {
  const std::string good = dxfOf(*polylineDxfDrawing());
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < good.size(); ++i)
    if (good[i] == '\n') lines.push_back(i + 1);
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const char* values[] = {"SEQEND", "VERTEX", "POLYLINE", "66", "1", "-1", "70", "192", "128", "32767", "x", ""};
  int ok = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(next() % 3);
    for (int k = 0; k < edits; ++k) {
      std::vector<std::size_t> starts;
      for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || text[i - 1] == '\n') starts.push_back(i);
      const std::size_t a = starts[next() % starts.size()];
      std::size_t b = text.find('\n', a);
      if (b == std::string::npos) b = text.size();
      switch (next() % 3) {
        case 0: text.replace(a, b - a, values[next() % std::size(values)]); break;
        case 1: text.erase(a, std::min(text.size(), b + 1) - a); break;
        default: text.resize(a); break;
      }
    }
    ZcDbDatabase db(false, true);
    if (kxp::ReadDxfText(db, text) == Zcad::eOk) {
      ++ok;
      std::string again;
      EXPECT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk) << round;
    }
  }
  EXPECT_GT(ok, 0);
}

// --- ezdxf ---

const fs::path kTestsDir = kxp::testing::sourceDir(__FILE__);

using kxp::testing::runProgram;

using kxp::testing::ezdxfAvailable;

// ezdxf reads every vertex: per POLYLINE its mode and vertex locations, and
// its audit finds no error.
TEST(PolylineDxfTest, EzdxfReadsEveryVertex) {
  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  std::unique_ptr<ZcDbDatabase> db = polylineDxfDrawing();
  const std::vector<Item> before = items(*db);
  const fs::path path = fs::temp_directory_path() / ("kxpoly-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(db->dxfOut(path.wstring().c_str()), Zcad::eOk);
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "for e in a.errors: print('E', e.message)\n"
      "for layout in [doc.modelspace(), doc.blocks.get('FRAME')]:\n"
      "  for p in layout.query('POLYLINE'):\n"
      "    print('P', p.get_mode(), len(p.vertices))\n"
      "    for v in p.vertices:\n"
      "      print('V %.17g %.17g %.17g' % tuple(v.dxf.location))\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  std::istringstream in(out);
  std::string word;
  int errors = -1;
  in >> word >> errors;
  EXPECT_EQ(errors, 0) << out;
  std::size_t item = 0;
  while (in >> word) {
    if (word == "E") continue;
    ASSERT_EQ(word, "P") << out;
    std::string mode;
    std::size_t n = 0;
    in >> mode >> n;
    ASSERT_LT(item, before.size());
    const Item& want = before[item++];
    EXPECT_EQ(kxp::Utf8ToWide(mode), want.cls);
    ASSERT_EQ(n, want.verts.size()) << mode;
    for (std::size_t k = 0; k < n; ++k) {
      double x, y, z;
      in >> word >> x >> y >> z;
      if (want.verts[k].kind == 41) continue;  // face records: location (0, 0, 0)
      EXPECT_EQ(x, want.verts[k].x) << mode << k;
      EXPECT_EQ(y, want.verts[k].y) << mode << k;
      // 2D vertices carry the elevation in their z.
      EXPECT_EQ(z, want.verts[k].z) << mode << k;
    }
  }
  EXPECT_EQ(item, before.size());
}

}  // namespace
