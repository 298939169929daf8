// Handle groups of another program's DXF file that name nothing: a word
// where a handle belongs reads as no link, with one warning, and the rest of
// the file is read; a reactor that names no object (or an erased one) is
// left out, so the reactor list is the same at every save, DXF or native.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Xrecord.h>
#include <db/testing/CompactDxf.h>
#include <mfc/Utf16.h>

namespace dxf_handle_read {
namespace {

std::string File(const std::string& objects, const std::string& entities = "") {
  return kxp::testing::CompactDxf(
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1015|9|$HANDSEED|5|400|0|ENDSEC|"
      "0|SECTION|2|ENTITIES|" +
      entities + "0|ENDSEC|0|SECTION|2|OBJECTS|" + objects + "0|ENDSEC|0|EOF");
}

std::string Dxf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

std::vector<std::uint8_t> Native(ZcDbDatabase& db) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  return bytes;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

int WarningsWith(const std::wstring& piece) {
  int n = 0;
  for (const std::wstring& w : kxp::LastDxfInSummary().warnings) n += w.find(piece) != std::wstring::npos ? 1 : 0;
  return n;
}

ZcDbObjectId IdOf(ZcDbDatabase& db, std::uint64_t handle) {
  ZcDbObjectId id;
  db.getZcDbObjectId(id, false, ZcDbHandle(handle));
  return id;
}

// The value ezdxf writes for a lost owner ("None"), and other words, in
// handle groups of several codes: the file is read, the object kept, its
// link none, and each unreadable group is warned about once.
TEST(DxfHandleReadTest, AWordWhereAHandleBelongsReadsAsNoLink) {
  struct Case {
    const char* what;
    std::string objects;
    const wchar_t* word;
  };
  const std::string xrecord = "0|XRECORD|5|A1|330|C|100|AcDbXrecord|1|kept|";
  const std::vector<Case> cases = {
      {"root dictionary owner", "0|DICTIONARY|5|C|330|None|100|AcDbDictionary|3|DATA|350|A1|" + xrecord, L"None"},
      {"xrecord owner", "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|DATA|350|A1|"
                        "0|XRECORD|5|A1|330|nil|100|AcDbXrecord|1|kept|",
       L"nil"},
      {"reactor", "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|DATA|350|A1|"
                  "0|XRECORD|5|A1|102|{ACAD_REACTORS|330|None|102|}|330|C|100|AcDbXrecord|1|kept|",
       L"None"},
      {"extension dictionary", "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|DATA|350|A1|"
                               "0|XRECORD|5|A1|102|{ACAD_XDICTIONARY|360|G-1|102|}|330|C|100|AcDbXrecord|1|kept|",
       L"G-1"},
      {"handle in the data", "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|DATA|350|A1|"
                             "0|XRECORD|5|A1|330|C|100|AcDbXrecord|1|kept|340|None|",
       L"None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, File(c.objects)), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_EQ(WarningsWith(std::wstring(L"\"") + c.word + L"\", no handle"), 1);
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectId data;
    EXPECT_EQ(nod->getAt(L"DATA", data), Zcad::eOk);
    nod->close();
    EXPECT_EQ(data, IdOf(db, 0xA1));
    ZcDbXrecord* x = nullptr;
    ASSERT_EQ(zcdbOpenObject(x, IdOf(db, 0xA1), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(x->ownerId(), db.namedObjectsDictionaryId());
    EXPECT_TRUE(x->extensionDictionary().isNull());
    x->close();
    // Saved, the word is gone and the text reads back as it was written.
    const std::string once = Dxf(db);
    EXPECT_FALSE(contains(once, std::string("\n") + kxp::WideToUtf8(c.word) + "\n"));
    ZcDbDatabase again(false, true);
    ASSERT_EQ(kxp::ReadDxfText(again, once), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_TRUE(kxp::LastDxfInSummary().warnings.empty());
    EXPECT_EQ(Dxf(again), once);
  }
}

// A record without subclass markers (release 12) is read once for each of
// its class parts: its unreadable handle is still warned about once.
TEST(DxfHandleReadTest, AnUnreadableHandleOfARecordWithoutMarkersIsWarnedAboutOnce) {
  ZcDbDatabase db(false, true);
  const std::string text = kxp::testing::CompactDxf(
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|0|ENDSEC|0|SECTION|2|ENTITIES|"
      "0|LINE|5|30|330|None|8|0|10|0.0|20|0.0|11|1.0|21|1.0|0|ENDSEC|0|EOF");
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(kxp::LastDxfInSummary().warnings.size(), 1u);
  EXPECT_EQ(WarningsWith(L"\"None\", no handle"), 1);
  EXPECT_FALSE(IdOf(db, 0x30).isNull());
}

// Values of other kinds that do not read are still refused.
TEST(DxfHandleReadTest, OtherUnreadableValuesStillRefuseTheFile) {
  ZcDbDatabase db(false, true);
  const std::string bad = File("0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|DATA|350|A1|"
                               "0|XRECORD|5|A1|330|C|100|AcDbXrecord|40|None|");
  EXPECT_NE(kxp::ReadDxfText(db, bad), Zcad::eOk);
  EXPECT_TRUE(contains(kxp::WideToUtf8(kxp::LastDxfInMessage()), "group code 40"));
}

// A reactor of a handle no object has is left out with a warning; the one
// that names an object stays. Saving again changes nothing, DXF or native.
TEST(DxfHandleReadTest, ReactorsThatNameNoObjectAreLeftOutAtTheFirstRead) {
  const std::string text =
      File("0|DICTIONARY|5|C|330|0|100|AcDbDictionary|3|A|350|A1|3|B|350|A2|"
           "0|XRECORD|5|A1|102|{ACAD_REACTORS|330|A2|330|FFFF|102|}|330|C|100|AcDbXrecord|1|a|"
           "0|XRECORD|5|A2|330|C|100|AcDbXrecord|1|b|");
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(WarningsWith(L"reactor FFFF names no object"), 1);
  ZcDbXrecord* x = nullptr;
  ASSERT_EQ(zcdbOpenObject(x, IdOf(db, 0xA1), ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray reactors = x->getPersistentReactors();
  ASSERT_EQ(reactors.length(), 1);
  EXPECT_EQ(reactors[0], IdOf(db, 0xA2));
  x->close();

  const std::string once = Dxf(db);
  EXPECT_TRUE(contains(once, "102\n{ACAD_REACTORS\n330\nA2\n102\n}\n"));
  ZcDbDatabase again(false, true);
  ASSERT_EQ(kxp::ReadDxfText(again, once), Zcad::eOk);
  EXPECT_EQ(Dxf(again), once);
  const std::vector<std::uint8_t> first = Native(db);
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(back, first.data(), first.size()), Zcad::eOk);
  EXPECT_TRUE(Native(back) == first);
  EXPECT_EQ(Dxf(back), once);
}

// A reactor erased in the session goes into no file (a file holds no erased
// object): the list of the first save is the list of the second.
TEST(DxfHandleReadTest, AnErasedReactorIsLeftOutOfEveryFile) {
  ZcDbDatabase db(true, true);
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId a, b, c;
  auto* xa = new ZcDbXrecord();
  auto* xb = new ZcDbXrecord();
  auto* xc = new ZcDbXrecord();
  ASSERT_EQ(nod->setAt(L"A", xa, a), Zcad::eOk);
  ASSERT_EQ(nod->setAt(L"B", xb, b), Zcad::eOk);
  ASSERT_EQ(nod->setAt(L"C", xc, c), Zcad::eOk);
  xa->addPersistentReactor(b);
  xa->addPersistentReactor(c);
  xa->close();
  xc->close();
  ASSERT_EQ(xb->erase(), Zcad::eOk);
  xb->close();
  nod->close();

  const std::vector<std::uint8_t> first = Native(db);
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(back, first.data(), first.size()), Zcad::eOk);
  EXPECT_TRUE(Native(back) == first);

  const std::string once = Dxf(db);
  EXPECT_FALSE(contains(once, "{ACAD_REACTORS\n330\n0\n"));
  ZcDbDatabase again(false, true);
  ASSERT_EQ(kxp::ReadDxfText(again, once), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(Dxf(again), once);
  EXPECT_EQ(Dxf(back), once);

  // The session keeps the erased reactor (an undo of the erase needs it).
  ZcDbXrecord* x = nullptr;
  ASSERT_EQ(zcdbOpenObject(x, a, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(x->getPersistentReactors().length(), 2);
  x->close();
}

}  // namespace
}  // namespace dxf_handle_read
