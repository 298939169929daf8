// 3D polylines in a drawing: saved and read back, exported to DXF and read
// back, and the DXF opened by another reader (ezdxf), which sees their
// drawing as proxy graphics.
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbEntity.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/IdMapping.h>
#include <db/SymbolTable.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/MemoryDwgFiler.h>
#include <mfc/Utf16.h>
#include <rx/ZcRxClass.h>
#include <win/testing/ExternalProgram.h>
#include <win/testing/ScratchFolder.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Polyline3dDrawingV {
  double x, y, z, bulge;
};

// The classes are listed base first because KxDb3dPolyline derives from KxDbCurve.
class Polyline3dDrawingTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDb3dPolyline> {
protected:
  kxp::testing::ScratchFolder scratch{"kx-poly3d"};
};

// Vertices go in at numVerts(), so they keep the list's order, and each bulge shapes the segment
// that starts at its vertex. The new object is handed over to the model space and not deleted
// here; the tests work with the returned id.
ZcDbObjectId AddPolyline(ZcDbDatabase& db, const std::vector<Polyline3dDrawingV>& vs, bool closed, double arcStep, double lineStep) {
  auto* pl = new KxDb3dPolyline(arcStep, lineStep);
  for (const Polyline3dDrawingV& v : vs) pl->addVertexAt(pl->numVerts(), ZcGePoint3d(v.x, v.y, v.z), v.bulge);
  pl->setClosed(closed ? 1 : 0);
  pl->setColorIndex(3);
  return kxp::testing::AppendToModelSpace(&db, pl);
}

TEST_F(Polyline3dDrawingTest, SavesReloadsAndExportsWithNothingLost) {
  ZcDbDatabase db(true);
  // The negative arc step is a chord deviation: arcs are sampled to within 0.05 of the curve,
  // while line step 0 leaves straight segments undivided. The bulges give arcs in both directions;
  // -1.0 is a half circle.
  const ZcDbObjectId arcs = AddPolyline(db, {{0, 0, 100, 0}, {10, 0, 101.5, 0.5}, {10, 10, 103, -1.0}, {0, 10, 99, 0}},
                                        true, -0.05, 0.0);
  // No arcs here, so only the line step of 2.5 has any effect.
  const ZcDbObjectId stepped = AddPolyline(db, {{20, 0, 5, 0}, {30, 0, 7, 0}}, false, 1.0, 2.5);
  // Object ids belong to one database, while handles are stored in the file, so handles find the
  // same entity after each reload.
  const ZcDbHandle handles[] = {arcs.handle(), stepped.handle()};
  std::vector<std::uint8_t> before[2];
  for (int i = 0; i < 2; ++i) {
    // Taken before anything is written, this is the reference for every later comparison. An empty
    // state would let two failed lookups compare equal, hence the assertion.
    before[i] = prtest::OwnStateOf(db, handles[i]);
    ASSERT_FALSE(before[i].empty());
  }

  // The native drawing file.
  const fs::path dwg = scratch.file("polyline.kxdwg");
  ASSERT_EQ(kxp::SaveDrawing(db, dwg.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase reloaded(false, true);
  ASSERT_EQ(kxp::ReadDrawing(reloaded, dwg.wstring().c_str()), Zcad::eOk);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(prtest::OwnStateOf(reloaded, handles[i]), before[i]) << i;

  // DXF, read back by our reader (the filed state travels with the entity).
  const fs::path dxf = scratch.file("polyline.dxf");
  // The export starts from the reloaded drawing, so the DXF comparison covers both trips in a row.
  ASSERT_EQ(kxp::DxfOut(reloaded, dxf.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(kxp::DxfIn(fromDxf, dxf.wstring().c_str()), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(prtest::OwnStateOf(fromDxf, handles[i]), before[i]) << i;

  std::ifstream in(dxf, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The leading group code 0 makes this match an entity record and not a mere mention of the class
  // name elsewhere in the DXF.
  EXPECT_NE(text.str().find("\n  0\nKXDB3DPOLYLINE\n"), std::string::npos);
  EXPECT_NE(text.str().find("\n100\nKxDb3dPolyline\n 70\n1\n"), std::string::npos);

  // Unlike the system's other curves, 3D polylines come along in wblock copies.
  ZcDbDatabase dest;
  const ZcDbObjectId destModel = kxp::FindSymbolRecord(dest.blockTableId(), L"*Model_Space");
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(arcs);
  ASSERT_EQ(dest.wblockCloneObjects(ids, destModel, map, ZcDb::kDrcIgnore), Zcad::eOk);
  // The pair goes in with only its key, the source id; compute() fills in the copy's id, whose own
  // handle is then used for the lookup.
  ZcDbIdPair pair(arcs, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  ASSERT_TRUE(pair.isCloned());
  EXPECT_EQ(prtest::OwnStateOf(dest, pair.value().handle()), before[0]);

  // The skip comes after the checks that need no outside reader, so those have run either way.
  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  // Prints the audit's error count, then one line for each entity in the proxy graphics: type,
  // point count and coordinates to six decimals, the same format as the expected lines built
  // below.
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf.proxygraphic import ProxyGraphic\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "for e in doc.modelspace():\n"
      "  if e.dxftype() != 'KXDB3DPOLYLINE': continue\n"
      "  for v in ProxyGraphic(e.proxy_graphic, doc).virtual_entities():\n"
      "    pts = list(v.points()) if v.dxftype() == 'POLYLINE' else [p[:2] for p in v.get_points()]\n"
      "    print(v.dxftype(), len(pts), ' '.join('%.6f,%.6f,%.6f' % (p[0], p[1], p[2] if len(p) > 2 else 0) for p in "
      "pts))\n";
  std::string out;
  ASSERT_EQ(kxp::testing::runProgram({kxp::testing::systemPython(), "-c", script, dxf.string()}, out), 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;

  // Each polyline shows as its sample chain in 3D.
  for (const ZcDbObjectId& id : {arcs, stepped}) {
    KxDb3dPolyline* pl = nullptr;
    ASSERT_EQ(zcdbOpenObject(pl, id, ZcDb::kForRead), Zcad::eOk);
    ZcGePoint3dArray chain;
    pl->getSamplePoints(chain);
    pl->close();
    std::string line = "POLYLINE " + std::to_string(chain.length());
    char buf[128];
    for (const ZcGePoint3d& p : chain) {
      std::snprintf(buf, sizeof buf, " %.6f,%.6f,%.6f", p.x, p.y, p.z);
      line += buf;
    }
    // The point count at the front and the line break at the end make this a match of the whole
    // chain, so extra or missing points fail.
    EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
