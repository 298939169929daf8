// The database's current dimension variables, block definitions made from
// another drawing, and drawing files held with a sharing mode.
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DimStyleTable.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/testing/SymbolRecords.h>
#include <win/testing/ScratchFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks three services of a database: loading a dimension style into its current variables,
// inserting another drawing as a block, and holding a drawing file under a sharing mode. The
// helpers add table records with chosen values and read a layer's colour back, so a test can tell
// from the value which record survived. Insert tests give source and target records that clash on
// purpose and then look at the target's tables. The sharing test depends on scopes, because a file
// is held until the database that read it is destroyed.
ZcDbObjectId AddDimStyle(ZcDbDatabase& db, const wchar_t* name, double dimtxt, double dimscale, const wchar_t* post) {
  auto* rec = new ZcDbDimStyleTableRecord();
  rec->setName(name);
  rec->setDimtxt(dimtxt);
  rec->setDimscale(dimscale);
  rec->setDimpost(post);
  rec->setDimtad(0);
  return kxp::testing::AddTableRecord(&db, &ZcDbDatabase::getDimStyleTable, rec);
}

ZcDbObjectId AddLayer(ZcDbDatabase& db, const wchar_t* name, int color) {
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(name);
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(color));
  rec->setColor(c);
  return kxp::testing::AddTableRecord(&db, &ZcDbDatabase::getLayerTable, rec);
}

// Returns the colour index, or -1 when the table or the layer cannot be opened, so a missing layer
// fails a comparison with any expected index. The table is closed before the status is tested,
// which keeps the early return from leaving it open.
int LayerColor(ZcDbDatabase& db, const wchar_t* name) {
  ZcDbLayerTable* table = nullptr;
  if (db.getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return -1;
  ZcDbLayerTableRecord* rec = nullptr;
  const Zcad::ErrorStatus es = table->getAt(name, rec, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return -1;
  const int color = rec->color().colorIndex();
  rec->close();
  return color;
}

TEST(DatabaseDimVars, StyleValuesBecomeTheCurrentVariables) {
  ZcDbDatabase db(true, true);
  ZcDbDimStyleTableRecord* current = nullptr;
  ASSERT_EQ(db.getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 2.5);  // a new drawing's values: those of a new style
  EXPECT_EQ(current->dimtad(), 1);
  // getDimstyleData hands back a new record that is in no database, so the caller deletes it
  // instead of closing it.
  delete current;
  // The values differ from those of a new drawing, 7.0 against 2.5 for dimtxt and 0 against 1 for
  // dimtad, so the checks below cannot pass unless the style was really copied.
  const ZcDbObjectId big = AddDimStyle(db, L"Big", 7.0, 3.0, L"<> mm");
  ASSERT_EQ(db.setDimstyleData(big), Zcad::eOk);
  ASSERT_EQ(db.getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 7.0);
  EXPECT_EQ(current->dimscale(), 3.0);
  EXPECT_EQ(current->dimtad(), 0);
  EXPECT_EQ(CString(current->dimpost()), L"<> mm");
  EXPECT_EQ(CString(current->getName()), L"");  // values only, not the style's name
  delete current;
  // The record form, open for read, gives the same.
  const ZcDbObjectId small = AddDimStyle(db, L"Small", 1.5, 1.0, L"");
  ZcDbDimStyleTableRecord* rec = nullptr;
  ASSERT_EQ(zcdbOpenObject(rec, small, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(db.setDimstyleData(rec), Zcad::eOk);
  rec->close();
  ASSERT_EQ(db.getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 1.5);
  EXPECT_EQ(CString(current->dimpost()), L"");
  delete current;
  // The cast selects the overload that takes a record; the next line tries the one that takes an
  // id.
  EXPECT_EQ(db.setDimstyleData(static_cast<ZcDbDimStyleTableRecord*>(nullptr)), Zcad::eNullObjectPointer);
  EXPECT_NE(db.setDimstyleData(ZcDbObjectId()), Zcad::eOk);
  ASSERT_EQ(db.getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 1.5);  // a failed call changes nothing
  delete current;
}

TEST(DatabaseInsert, BlockFromAnotherDrawingMergesItsRecords) {
  ZcDbDatabase source(true, true);
  AddLayer(source, L"SHARED", 3);
  AddLayer(source, L"ONLY_SOURCE", 4);
  ZcDbDatabase target(true, true);
  // SHARED has colour 3 in the source and 5 in the target, so the colour found after the insert
  // tells which record won.
  AddLayer(target, L"SHARED", 5);
  ZcDbObjectId blockId;
  ASSERT_EQ(target.insert(blockId, L"PART", &source, true), Zcad::eOk);
  ZcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(target.getBlockTable(blocks, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId found;
  EXPECT_EQ(blocks->getAt(L"PART", found), Zcad::eOk);
  blocks->close();
  EXPECT_EQ(found, blockId);
  EXPECT_EQ(LayerColor(target, L"ONLY_SOURCE"), 4);  // merged
  EXPECT_EQ(LayerColor(target, L"SHARED"), 5);       // the drawing's own record stays
  EXPECT_EQ(LayerColor(source, L"ONLY_SOURCE"), 4);  // the source is left as it was
  // Again under the same name: the same definition, made again.
  ZcDbObjectId again;
  // A repeated insert keeps the block's id, so ids already held for the definition stay valid.
  ASSERT_EQ(target.insert(again, L"PART", &source, false), Zcad::eOk);
  EXPECT_EQ(again, blockId);
  // Starts from a real id, not a null one, so that the last check can show that none of the
  // refused calls wrote to it.
  ZcDbObjectId untouched = blockId;
  EXPECT_EQ(target.insert(untouched, L"SELF", &target), Zcad::eInvalidInput);
  EXPECT_EQ(target.insert(untouched, L"", &source), Zcad::eInvalidInput);
  EXPECT_EQ(target.insert(untouched, L"X", nullptr), Zcad::eInvalidInput);
  EXPECT_EQ(untouched, blockId);
}

// Shape-file styles have an empty name (several of them in one drawing):
// each stands for the style of its own file when records are merged.
TEST(DatabaseInsert, ShapeFileStylesOfEmptyNameMergeByTheirFile) {
  // Order matters here: the empty name is accepted only once the record is marked as a shape file,
  // as the plain record at the end of the test shows. The name is checked with EXPECT because the
  // lambda returns an id.
  auto addShapeStyle = [](ZcDbDatabase& db, const wchar_t* file) {
    auto* rec = new ZcDbTextStyleTableRecord();
    rec->setIsShapeFile(true);
    EXPECT_EQ(rec->setName(L""), Zcad::eOk);
    rec->setFileName(file);
    return kxp::testing::AddTableRecord(&db, &ZcDbDatabase::getTextStyleTable, rec);
  };
  ZcDbDatabase source(true, true);
  addShapeStyle(source, L"ltypeshp.shx");
  addShapeStyle(source, L"kx_marks.shx");
  ZcDbDatabase target(true, true);
  // Same file as the source's second style but in other case, so the two must be taken for one
  // style.
  const ZcDbObjectId own = addShapeStyle(target, L"KX_MARKS.SHX");
  ZcDbObjectId blockId;
  ASSERT_EQ(target.insert(blockId, L"PART", &source, true), Zcad::eOk);
  ZcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(target.getTextStyleTable(styles, ZcDb::kForRead), Zcad::eOk);
  std::vector<std::wstring> files;
  for (const ZcDbObjectId& id : styles->recordIds()) {
    ZcDbTextStyleTableRecord* rec = nullptr;
    ASSERT_EQ(zcdbOpenObject(rec, id, ZcDb::kForRead), Zcad::eOk);
    // Styles with a name, such as those a new drawing may bring, are passed over; only the
    // shape-file styles are collected.
    if (rec->getName()[0] == 0) {
      const wchar_t* file = nullptr;
      rec->fileName(file);
      files.emplace_back(file);
      EXPECT_TRUE(rec->isShapeFile());
      if (id == own) {
        EXPECT_EQ(std::wstring(file), L"KX_MARKS.SHX");
      }
    }
    rec->close();
  }
  styles->close();
  // Two source styles and one of the target's own give two entries, not three: kx_marks.shx falls
  // together with the existing record, which keeps its spelling, and ltypeshp.shx is added after
  // it.
  EXPECT_EQ(files, (std::vector<std::wstring>{L"KX_MARKS.SHX", L"ltypeshp.shx"}));
  // A style that is not a shape file still needs a name.
  ZcDbTextStyleTableRecord plain;
  EXPECT_EQ(plain.setName(L""), Zcad::eInvalidSymbolTableName);
}

TEST(DatabaseShareMode, AHeldFileRefusesWritersOrReadersAsItsModeSays) {
  kxp::testing::ScratchFolder dir("kx-db-share");
  const std::wstring file = (dir / "held.dwg").wstring();
  {
    // The maker has a scope of its own, so it is gone before any holder opens the file.
    ZcDbDatabase maker(true, true);
    ASSERT_EQ(maker.saveAs(file.c_str()), Zcad::eOk);
  }
  ZcDbDatabase other(true, true);
  {
    ZcDbDatabase holder(false, false);
    // The value is none of the _SH_DENY modes, so the call is refused as bad input. The same
    // database can still read the file on the next line.
    EXPECT_EQ(holder.readDwgFile(file.c_str(), 0x50), Zcad::eInvalidInput);
    ASSERT_EQ(holder.readDwgFile(file.c_str(), _SH_DENYWR), Zcad::eOk);
    // The refusal covers both ways of writing, the native save and the DXF output, as the hold is
    // on the file and not on a format.
    EXPECT_EQ(other.saveAs(file.c_str()), Zcad::eFileSharingViolation);
    EXPECT_EQ(other.dxfOut(file.c_str()), Zcad::eFileSharingViolation);
    ZcDbDatabase reader(false, false);
    EXPECT_EQ(reader.readDwgFile(file.c_str()), Zcad::eOk);  // reading stays allowed
    EXPECT_EQ(holder.saveAs(file.c_str()), Zcad::eOk);        // the holder may write its own file
  }
  EXPECT_EQ(other.saveAs(file.c_str()), Zcad::eOk);  // released with the database
  {
    ZcDbDatabase holder(false, false);
    ASSERT_EQ(holder.readDwgFile(file.c_str(), _SH_DENYRD), Zcad::eOk);
    ZcDbDatabase reader(false, false);
    // Even a reader that denies nothing itself is turned away, since it is the holder's mode that
    // decides.
    EXPECT_EQ(reader.readDwgFile(file.c_str(), _SH_DENYNO), Zcad::eFileSharingViolation);
    EXPECT_EQ(other.saveAs(file.c_str()), Zcad::eOk);  // deny-read lets writers through
  }
  ZcDbDatabase reader(false, false);
  // The same call was refused inside the block above; it succeeds now because the holder has been
  // destroyed.
  EXPECT_EQ(reader.readDwgFile(file.c_str(), _SH_DENYNO), Zcad::eOk);
}

}  // namespace
