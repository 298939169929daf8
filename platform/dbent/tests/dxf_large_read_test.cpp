// Large drawings read from DXF (texts of several megabytes, which the reader
// reads with their memory made ready on a second thread): the drawing read
// is the drawing written (every handle, owner and value, told by writing it
// again), from text and from a file, into an empty database and into one
// that holds a drawing; reads one after the other reuse the memory of the
// drawings deleted between them; a read that fails near the end leaves the
// database as it was.
#include <unistd.h>

#include <cstdint>
#include <map>
#include <set>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>

namespace dxflargeread {

namespace fs = std::filesystem;

// A drawing of n lines and n / 8 circles on three layers, at coordinates
// of many digits (the text holds about 200 bytes a line).
std::unique_ptr<ZcDbDatabase> makeDrawing(int n) {
  auto db = std::make_unique<ZcDbDatabase>(true, true);
  ZcDbObjectId layers[3];
  {
    ZcDbLayerTable* lt = nullptr;
    db->getLayerTable(lt, ZcDb::kForWrite);
    const wchar_t* names[3] = {L"Kerbs", L"Drains", L"Fences"};
    for (int k = 0; k < 3; ++k) {
      auto* layer = new ZcDbLayerTableRecord();
      layer->setName(names[k]);
      lt->add(layers[k], layer);
      layer->close();
    }
    lt->close();
  }
  ZcDbBlockTable* bt = nullptr;
  db->getBlockTable(bt, ZcDb::kForRead);
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  bt->close();
  std::uint64_t bits = 0x2545F4914F6CDD1Dull;
  auto next = [&bits] {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
  };
  for (int i = 0; i < n; ++i) {
    const double x = 500000.0 + next() * 20000.0, y = 5600000.0 + next() * 20000.0;
    ZcDbEntity* e = nullptr;
    if (i % 8 == 7) e = new ZcDbCircle(ZcGePoint3d(x, y, next()), ZcGeVector3d::kZAxis, 1.0 + next());
    else e = new ZcDbLine(ZcGePoint3d(x, y, 0.0), ZcGePoint3d(x + next() * 50.0, y + next() * 50.0, next()));
    e->setDatabaseDefaults(db.get());
    e->setLayer(layers[i % 3]);
    if (i % 5 == 0) e->setColorIndex(static_cast<std::uint16_t>(1 + i % 200));
    ms->appendZcDbEntity(e);
    e->close();
  }
  ms->close();
  return db;
}

std::string textOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

class DxfLargeRead : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sDrawing = makeDrawing(40000).release();
    sText = new std::string(textOf(*sDrawing));
  }
  static void TearDownTestSuite() {
    delete sDrawing;
    delete sText;
  }
  static ZcDbDatabase* sDrawing;
  static std::string* sText;
};
ZcDbDatabase* DxfLargeRead::sDrawing = nullptr;
std::string* DxfLargeRead::sText = nullptr;

TEST_F(DxfLargeRead, ReadsTheDrawingItWasWrittenFrom) {
  const std::string& text = *sText;
  ASSERT_GT(text.size(), std::size_t(6) << 20);
  // Text read three times into new databases, each deleted before the next
  // read: the later reads take the memory the earlier drawings gave back.
  for (int round = 0; round < 3; ++round) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    ASSERT_EQ(kxp::ReadDxfText(*db, text), Zcad::eOk) << round;
    EXPECT_TRUE(textOf(*db) == text) << round;
  }
  // From a file.
  const fs::path path = fs::temp_directory_path() / ("kx-large-read-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(kxp::DxfOut(*sDrawing, path.wstring().c_str()), Zcad::eOk);
  {
    ZcDbDatabase db(false, true);
    const Zcad::ErrorStatus es = kxp::DxfIn(db, path.wstring().c_str());
    std::error_code ignored;
    fs::remove(path, ignored);
    ASSERT_EQ(es, Zcad::eOk);
    EXPECT_TRUE(textOf(db) == text);
  }
  // Into a database that holds a drawing: read aside first, then again.
  {
    std::unique_ptr<ZcDbDatabase> db = makeDrawing(50);
    ASSERT_EQ(kxp::ReadDxfText(*db, text), Zcad::eOk);
    EXPECT_TRUE(textOf(*db) == text);
  }
}

TEST_F(DxfLargeRead, AReadThatFailsNearTheEndChangesNothing) {
  // The last circle's radius made invalid: the failure comes after all
  // but a few objects were made.
  std::string bad = *sText;
  const std::size_t at = bad.rfind("\n 40\n");
  ASSERT_NE(at, std::string::npos);
  const std::size_t value = at + 5;
  bad.replace(value, bad.find('\n', value) - value, "radius");
  for (const bool holdsDrawing : {false, true}) {
    std::unique_ptr<ZcDbDatabase> db =
        holdsDrawing ? makeDrawing(50) : std::make_unique<ZcDbDatabase>(false, true);
    const std::string before = textOf(*db);
    EXPECT_EQ(kxp::ReadDxfText(*db, bad), Zcad::eBadDxfSequence) << holdsDrawing;
    EXPECT_TRUE(textOf(*db) == before) << holdsDrawing;
    // And the database reads the good text afterwards.
    ASSERT_EQ(kxp::ReadDxfText(*db, *sText), Zcad::eOk) << holdsDrawing;
    EXPECT_TRUE(textOf(*db) == *sText) << holdsDrawing;
  }
}

TEST(DxfHandles, EntitiesKeepTheirHandlesAndAHandleGivenTwiceGetsAFreshOne) {
  auto line = [](const char* handle, const char* x) {
    return std::string("  0\nLINE\n  5\n") + handle + "\n  8\n0\n 10\n" + x + "\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n";
  };
  // 4A0 twice; 2 is the layer table's handle (a table made before the
  // entities' slots).
  const std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                           "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n 70\n1\n"
                           "  0\nLAYER\n  5\n10\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
                           "  0\nSECTION\n  2\nENTITIES\n" +
                           line("4A0", "1.0") + line("4A1", "2.0") + line("4A0", "3.0") + line("2", "4.0") +
                           line("1F", "5.0") + "  0\nENDSEC\n  0\nEOF\n";
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::map<double, std::uint64_t> handleAtX;
  std::set<std::uint64_t> handles;
  for (const ZcDbObjectId& id : db.allObjectIds(true)) {
    EXPECT_TRUE(handles.insert(id.handle().value()).second) << id.handle().value();
    ZcDbLine* l = nullptr;
    if (zcdbOpenObject(l, id, ZcDb::kForRead) != Zcad::eOk) continue;
    handleAtX[l->startPoint().x] = id.handle().value();
    l->close();
  }
  ASSERT_EQ(handleAtX.size(), 5u);
  EXPECT_EQ(handleAtX[1.0], 0x4A0u);
  EXPECT_EQ(handleAtX[2.0], 0x4A1u);
  EXPECT_EQ(handleAtX[5.0], 0x1Fu);
  // The second 4A0 and the entity that names the table's handle get handles
  // past every handle of the file.
  EXPECT_GT(handleAtX[3.0], 0x4A1u);
  EXPECT_GT(handleAtX[4.0], 0x4A1u);
  ZcDbObjectId byHandle;
  ASSERT_EQ(db.getZcDbObjectId(byHandle, false, ZcDbHandle(0x4A0)), Zcad::eOk);
  EXPECT_EQ(byHandle.handle().value(), 0x4A0u);
}

}  // namespace dxflargeread
