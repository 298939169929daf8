// Plan arcs and lines in a drawing: saved and read back, exported to DXF and
// read back with nothing lost, and the DXF opened by another reader when one
// is installed.
#include <primitives/KxDbArc.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbLine.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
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

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a model space with two arcs and one line and uses each element's own saved state, as
// bytes, as the measure of loss. The bytes taken from the first database are compared after a
// drawing save and reload, then again after a DXF export and import. The export starts from the
// reloaded database, so the stages form a chain and each needs the one before it. An external
// ezdxf run comes last, because it may be skipped.
class PlanDrawingTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbLine, KxDbArc> {
protected:
  kxp::testing::ScratchFolder scratch{"kx-plan"};
};

TEST_F(PlanDrawingTest, SavesReloadsAndExportsWithNothingLost) {
  ZcDbDatabase db(true);
  // Clockwise from (10,0) about the origin to (0,10) is the long way round, three quarters of a
  // circle, so a lost direction flag would show up as a quarter arc.
  auto* cw = new KxDbArc(ZcGePoint3d(10, 0, 0), ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 10, 0), 1);
  cw->setBlockType(KxDbArc::kBlockTangentsAngle);
  cw->setNumber(3);
  cw->setColorIndex(1);
  auto* ccw = new KxDbArc(ZcGePoint3d(20, 0, 5), ZcGePoint3d(30, 5, 5), ZcGePoint3d(40, 0, 5));
  ccw->setApproximateArc(0.5);
  ccw->setArrowVisibility(0);
  auto* line = new KxDbLine(ZcGePoint3d(-5, -5, 1), ZcGePoint3d(50, 20, 2));
  line->setBlockType(KxDbLine::kBlockMiddle);
  line->setNumber(9);
  line->setColorIndex(4);
  // Handles are stored with the drawing, while object ids belong to one open database; only
  // handles can find the same element in all three databases.
  const ZcDbHandle handles[] = {kxp::testing::AppendToModelSpace(&db, cw).handle(),
                                kxp::testing::AppendToModelSpace(&db, ccw).handle(),
                                kxp::testing::AppendToModelSpace(&db, line).handle()};
  std::vector<std::uint8_t> before[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = prtest::OwnStateOf(db, handles[i]);
    // Without this, two empty results would compare equal below and the test would pass without
    // comparing anything.
    ASSERT_FALSE(before[i].empty()) << i;
  }

  const fs::path dwg = scratch.file("plan.kxdwg");
  ASSERT_EQ(kxp::SaveDrawing(db, dwg.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase reloaded(false, true);
  ASSERT_EQ(kxp::ReadDrawing(reloaded, dwg.wstring().c_str()), Zcad::eOk);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prtest::OwnStateOf(reloaded, handles[i]), before[i]) << i;

  const fs::path dxf = scratch.file("plan.dxf");
  ASSERT_EQ(kxp::DxfOut(reloaded, dxf.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(kxp::DxfIn(fromDxf, dxf.wstring().c_str()), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prtest::OwnStateOf(fromDxf, handles[i]), before[i]) << i;

  // What was read back answers like the original.
  ZcDbObjectId id;
  ASSERT_EQ(fromDxf.getZcDbObjectId(id, false, handles[0]), Zcad::eOk);
  KxDbArc* arc = nullptr;
  ASSERT_EQ(zcdbOpenObject(arc, id, ZcDb::kForRead), Zcad::eOk);
  // 360 - 90 = 270 degrees, that is 3 pi / 2.
  EXPECT_NEAR(arc->totalAngle(), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(arc->blockType(), KxDbArc::kBlockTangentsAngle);
  arc->close();

  std::ifstream in(dxf, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The leading newline and the group code 0 tie the match to the start of an entity record, not
  // to the name appearing elsewhere.
  EXPECT_NE(text.str().find("\n  0\nKXDBARC\n"), std::string::npos);
  EXPECT_NE(text.str().find("\n  0\nKXDBLINE\n"), std::string::npos);

  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "print('kinds', sorted(e.dxftype() for e in doc.modelspace()))\n";
  std::string out;
  ASSERT_EQ(kxp::testing::runProgram({kxp::testing::systemPython(), "-c", script, dxf.string()}, out), 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
  // The script sorts the type names, so the order of entities in the file doesn't matter.
  EXPECT_NE(out.find("'KXDBARC', 'KXDBARC', 'KXDBLINE'"), std::string::npos) << out;
}

}  // namespace
