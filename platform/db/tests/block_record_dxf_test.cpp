// What a DXF file says of its blocks beyond their entities, through the
// native file and back to DXF: the external-reference flag (only where the
// file sets it; the path text as read), the block record's list of
// references (BLKREFS) and preview picture (310), and the begin entity's own
// colour and line weight. Expected values are read from the small file the
// test writes; damaged forms of it and of the record's native bytes end
// with a status.
#include <db/DxfFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/CompactDxf.h>
#include <db/testing/SplitMix.h>
#include <mfc/Utf16.h>
#include <win/testing/ExternalProgram.h>
#include <win/testing/SourcePath.h>

namespace block_record_dxf {
namespace {

namespace fs = std::filesystem;

using Groups = std::vector<std::pair<int, std::string>>;

// 130 bytes: one full chunk of 127 and a short one.
std::string PreviewHex(std::size_t from, std::size_t to) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (std::size_t i = from; i < to; ++i) {
    const unsigned b = static_cast<unsigned>((i * 37 + 11) & 0xFF);
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// Release 2013. B1: a plain block whose path text is its own name (as
// QCAD writes it), with a begin of its own colour and line weight, its
// references (41, 40 and 99, a handle the file does not define) and a
// preview. X1: an external reference with a true colour, a colour name
// and a line weight by block. Model space has its name as path text too.
std::string Fixture() {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|"
      "0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|0|70|0|62|7|6|Continuous|"
      "0|ENDTAB|0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|4|"
      "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
      "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
      "0|BLOCK_RECORD|5|23|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|B1|340|0|"
      "102|{BLKREFS|331|41|331|99|331|40|102|}|70|0|280|1|281|0|310|";
  t += PreviewHex(0, 127) + "|310|" + PreviewHex(127, 130) + "|";
  t += "0|BLOCK_RECORD|5|24|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|X1|"
       "0|ENDTAB|0|ENDSEC|0|SECTION|2|BLOCKS|"
       "0|BLOCK|5|20|330|1F|100|AcDbEntity|8|0|100|AcDbBlockBegin|2|*Model_Space|70|0|"
       "10|0.0|20|0.0|30|0.0|3|*Model_Space|1|*Model_Space|"
       "0|ENDBLK|5|21|330|1F|100|AcDbEntity|8|0|100|AcDbBlockEnd|"
       "0|BLOCK|5|1C|330|1E|100|AcDbEntity|67|1|8|0|100|AcDbBlockBegin|2|*Paper_Space|70|0|"
       "10|0.0|20|0.0|30|0.0|3|*Paper_Space|1||"
       "0|ENDBLK|5|1D|330|1E|100|AcDbEntity|67|1|8|0|100|AcDbBlockEnd|"
       "0|BLOCK|5|25|330|23|100|AcDbEntity|8|0|62|3|370|50|100|AcDbBlockBegin|2|B1|70|0|"
       "10|1.0|20|2.0|30|0.0|3|B1|1|B1|"
       "0|LINE|5|30|330|23|100|AcDbEntity|8|0|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|"
       "0|ENDBLK|5|26|330|23|100|AcDbEntity|8|0|100|AcDbBlockEnd|"
       "0|BLOCK|5|27|330|24|100|AcDbEntity|8|0|62|5|420|1193046|430|ROADS$ASPHALT|370|-2|"
       "100|AcDbBlockBegin|2|X1|70|4|10|0.0|20|0.0|30|0.0|3|X1|1|other.dxf|"
       "0|ENDBLK|5|28|330|24|100|AcDbEntity|8|0|100|AcDbBlockEnd|"
       "0|ENDSEC|0|SECTION|2|ENTITIES|"
       "0|INSERT|5|40|330|1F|100|AcDbEntity|8|0|100|AcDbBlockReference|2|B1|10|0.0|20|0.0|30|0.0|"
       "0|INSERT|5|41|330|1F|100|AcDbEntity|8|0|100|AcDbBlockReference|2|B1|10|5.0|20|0.0|30|0.0|"
       "0|ENDSEC|0|SECTION|2|OBJECTS|0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

::testing::AssertionResult Reads(ZcDbDatabase& db, const std::string& text) {
  if (kxp::ReadDxfText(db, text) == Zcad::eOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kxp::WideToUtf8(kxp::LastDxfInMessage());
}

std::string DxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// The DXF written from the drawing read from the text, after the native
// file.
std::string ThroughNative(const std::string& input) {
  ZcDbDatabase db(false, true);
  EXPECT_TRUE(Reads(db, input));
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  return DxfOf(back);
}

// The groups of the records of a type, by the record's name (group 2).
std::map<std::string, Groups> RecordsByName(const std::string& text, std::string_view type) {
  std::map<std::string, Groups> out;
  Groups current;
  bool in = false;
  auto flush = [&] {
    if (!in) return;
    for (const auto& [c, v] : current)
      if (c == 2) {
        out[v] = current;
        break;
      }
  };
  for (const auto& g : kxp::testing::DxfGroupsTrimmed(text)) {
    if (g.first == 0) {
      flush();
      in = g.second == type;
      current.clear();
      continue;
    }
    if (in) current.push_back(g);
  }
  flush();
  return out;
}

// The values of the codes asked for, in record order, from the marker of a
// subclass to the next marker (the whole record for an empty subclass).
Groups Pick(const Groups& record, std::string_view subclass, std::initializer_list<int> codes) {
  Groups out;
  bool in = subclass.empty();
  for (const auto& g : record) {
    if (g.first == 100 && !subclass.empty()) {
      in = g.second == subclass;
      continue;
    }
    if (!in) continue;
    for (int c : codes)
      if (g.first == c) out.push_back(g);
  }
  return out;
}

std::string Joined310(const Groups& record) {
  std::string hex;
  for (const auto& [c, v] : record)
    if (c == 310) hex += v;
  return hex;
}

TEST(BlockRecordDxfTest, BlockValuesComeBackAsTheFileGaveThem) {
  const std::string input = Fixture();
  const auto inBlocks = RecordsByName(input, "BLOCK");
  const auto inRecords = RecordsByName(input, "BLOCK_RECORD");
  ASSERT_EQ(inBlocks.size(), 4u);
  ZcDbDatabase direct(false, true);
  ASSERT_TRUE(Reads(direct, input));
  for (const auto& [how, text] : {std::pair<std::string, std::string>{"DXF", DxfOf(direct)},
                                  {"DXF, native, DXF", ThroughNative(input)}}) {
    SCOPED_TRACE(how);
    const auto blocks = RecordsByName(text, "BLOCK");
    const auto records = RecordsByName(text, "BLOCK_RECORD");
    ASSERT_EQ(blocks.size(), 4u);
    for (const auto& [name, in] : inBlocks) {
      SCOPED_TRACE(name);
      ASSERT_EQ(blocks.count(name), 1u);
      const Groups& out = blocks.at(name);
      // Flags (4 only on X1) and the path text as read.
      EXPECT_EQ(Pick(out, "AcDbBlockBegin", {70, 1}), Pick(in, "AcDbBlockBegin", {70, 1}));
      // The begin's own colour and line weight; none where the file gave none.
      EXPECT_EQ(Pick(out, "AcDbEntity", {62, 420, 430, 370}), Pick(in, "AcDbEntity", {62, 420, 430, 370}));
    }
    // B1's references: those the file defines, in its order, in their group.
    const Groups& b1 = records.at("B1");
    EXPECT_EQ(Pick(b1, "AcDbBlockTableRecord", {102, 331}),
              (Groups{{102, "{BLKREFS"}, {331, "41"}, {331, "40"}, {102, "}"}}));
    EXPECT_EQ(Joined310(b1), Joined310(inRecords.at("B1")));
    EXPECT_EQ(Joined310(b1).size(), 260u);
    for (const auto& [code, chunk] : Pick(b1, "", {310})) EXPECT_LE(chunk.size(), 254u);
    for (const char* other : {"*Model_Space", "*Paper_Space", "X1"}) {
      EXPECT_TRUE(Pick(records.at(other), "", {102, 331, 310}).empty()) << other;
    }
  }
  // The values through the record's interface.
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(direct.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* b1 = nullptr;
  ZcDbBlockTableRecord* x1 = nullptr;
  ASSERT_EQ(bt->getAt(L"B1", b1, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(bt->getAt(L"X1", x1, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  EXPECT_FALSE(b1->isFromExternalReference());
  EXPECT_TRUE(x1->isFromExternalReference());
  const wchar_t* path = nullptr;
  b1->pathName(path);
  EXPECT_STREQ(path, L"B1");
  EXPECT_EQ(b1->blockBeginColor().colorIndex(), 3);
  EXPECT_EQ(b1->blockBeginLineWeight(), ZcDb::kLnWt050);
  EXPECT_EQ(x1->blockBeginColor().red(), 0x12);
  EXPECT_EQ(x1->blockBeginColor().blue(), 0x56);
  EXPECT_EQ(x1->blockBeginLineWeight(), ZcDb::kLnWtByBlock);
  ZcDbBlockTableRecord::PreviewIcon preview;
  ASSERT_EQ(b1->getPreviewIcon(preview), Zcad::eOk);
  ASSERT_EQ(preview.size(), 130u);
  EXPECT_EQ(preview[0], 11);
  EXPECT_EQ(preview[129], static_cast<std::uint8_t>((129 * 37 + 11) & 0xFF));
  EXPECT_FALSE(x1->hasPreviewIcon());
  const ZcDbObjectIdArray refs = b1->keptBlockReferenceIds();
  ASSERT_EQ(refs.length(), 2);
  EXPECT_EQ(refs[0].handle(), ZcDbHandle(0x41));
  EXPECT_EQ(refs[1].handle(), ZcDbHandle(0x40));
  b1->close();
  x1->close();
}

// A reference whose object is gone is left out of the list written (and
// the group goes when none is left); a block given a path in code is an
// external reference, one whose path is taken away a plain block.
TEST(BlockRecordDxfTest, ReferencesToGoneObjectsAreLeftOut) {
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, Fixture()));
  auto eraseHandle = [&](std::uint64_t h) {
    ZcDbObjectId id;
    ASSERT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(h)), Zcad::eOk);
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  };
  auto refsWritten = [&](const std::string& text) {
    return Pick(RecordsByName(text, "BLOCK_RECORD").at("B1"), "AcDbBlockTableRecord", {102, 331});
  };
  eraseHandle(0x41);
  EXPECT_EQ(refsWritten(DxfOf(db)), (Groups{{102, "{BLKREFS"}, {331, "40"}, {102, "}"}}));
  eraseHandle(0x40);
  EXPECT_EQ(refsWritten(DxfOf(db)), Groups{});
  // Nor does the native file keep them.
  std::vector<std::uint8_t> native;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  EXPECT_EQ(refsWritten(DxfOf(back)), Groups{});

  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* b1 = nullptr;
  ASSERT_EQ(bt->getAt(L"B1", b1, ZcDb::kForWrite), Zcad::eOk);
  bt->close();
  ASSERT_EQ(b1->setPathName(L"site.dxf"), Zcad::eOk);
  EXPECT_TRUE(b1->isFromExternalReference());
  ASSERT_EQ(b1->setPathName(L""), Zcad::eOk);
  EXPECT_FALSE(b1->isFromExternalReference());
  EXPECT_EQ(b1->setBlockBeginLineWeight(static_cast<ZcDb::LineWeight>(7)), Zcad::eInvalidInput);
  b1->close();
}

// ezdxf loads the written file and takes the flags as the file gave them.
TEST(BlockRecordDxfTest, EzdxfReadsTheWrittenBlocks) {
  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path path = fs::temp_directory_path() / ("kxblockrec-" + std::to_string(getpid()) + ".dxf");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, Fixture()));
  ASSERT_EQ(kxp::DxfOut(db, path.wstring().c_str()), Zcad::eOk);
  const std::string script =
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "errors = len(d.audit().errors)\n"
      "print('xref', *[int(d.blocks.get(n).block.dxf.flags & 4) for n in ('*Model_Space', 'B1', 'X1')],"
      " 'errors', errors)\n";
  std::string output;
  EXPECT_EQ(kxp::testing::runProgram({kxp::testing::systemPython(), "-c", script, path.string()}, output), 0)
      << output;
  EXPECT_NE(output.find("xref 0 0 4 errors 0"), std::string::npos) << output;
  fs::remove(path);
}

// Damaged forms of the file and of the block record's native bytes: every
// read ends with a status, and what reads is a drawing (or a record) that
// writes and reads again.
TEST(BlockRecordDxfTest, DamagedBlockRecordsEndWithAStatus) {
  const std::string good = Fixture();
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < good.size();) {
    const std::size_t nl = good.find('\n', pos);
    lines.push_back(good.substr(pos, nl - pos));
    pos = nl + 1;
  }
  // Damage aimed at the block record and the begin entities, most of it.
  std::vector<std::size_t> aimed;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string v = lines[i + 1];
    const std::string c = lines[i];
    if (c.find("331") != std::string::npos || c.find("310") != std::string::npos ||
        c.find("102") != std::string::npos || c.find("370") != std::string::npos ||
        c.find("62") != std::string::npos || c.find("420") != std::string::npos || v == "BLOCK_RECORD")
      aimed.push_back(i);
  }
  ASSERT_GE(aimed.size(), 12u);
  static const char* const kValues[] = {"", "ZZ", "-1", "1FFFFFFFFFFFFFFFFF", "{BLKREFS", "}", "999", "7",
                                        "ABC", "-32769", "65536", "4294967296", "0", "F"};
  static const char* const kCodes[] = {"102", "331", "310", "370", "62", "420", "430", "0", "x", "70"};
  kxp::testing::SplitMix rng(0x626C6B726566ull);
  int failed = 0, read = 0;
  for (int i = 0; i < 1500; ++i) {
    std::vector<std::string> l = lines;
    const std::size_t at = rng.below(3) == 0 ? rng.below(l.size() / 2) * 2 : aimed[rng.below(aimed.size())];
    switch (rng.below(4)) {
      case 0: l[at + 1] = kValues[rng.below(std::size(kValues))]; break;
      case 1: l[at] = kCodes[rng.below(std::size(kCodes))]; break;
      case 2: l.erase(l.begin() + static_cast<std::ptrdiff_t>(at)); break;
      default: l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), {l[at], l[at + 1]}); break;
    }
    std::string text;
    for (const std::string& s : l) text += s + "\n";
    ZcDbDatabase db(false, true);
    const std::int32_t before = db.approxNumObjects();
    if (kxp::ReadDxfText(db, text) != Zcad::eOk) {
      ++failed;
      ASSERT_EQ(db.approxNumObjects(), before) << "case " << i;
      continue;
    }
    ++read;
    std::string again;
    ASSERT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk) << "case " << i;
    ZcDbDatabase check(false, true);
    ASSERT_EQ(kxp::ReadDxfText(check, again), Zcad::eOk) << "case " << i << ": " << kxp::WideToUtf8(kxp::LastDxfInMessage());
  }
  EXPECT_GT(read, 0);

  // The native bytes of B1's record (the newest version), damaged.
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, good));
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* b1 = nullptr;
  ASSERT_EQ(bt->getAt(L"B1", b1, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(b1->dwgOutFields(&out), Zcad::eOk);
  b1->close();
  const std::vector<std::uint8_t> bytes(out.buffer().begin(), out.buffer().begin() + static_cast<std::ptrdiff_t>(out.size()));
  {
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    ZcDbBlockTableRecord copy;
    ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
    EXPECT_EQ(copy.keptBlockReferenceIds().length(), 2);
    EXPECT_TRUE(copy.hasPreviewIcon());
  }
  std::map<Zcad::ErrorStatus, int> statuses;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint8_t> b = bytes;
    switch (rng.below(3)) {
      case 0: b.resize(rng.below(b.size())); break;
      case 1:
        for (std::size_t n = 1 + rng.below(3); n > 0; --n) b[rng.below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
        break;
      default: {
        const std::size_t at = rng.below(b.size() - 4);
        for (int k = 0; k < 4; ++k) b[at + k] = 0xFF;
        break;
      }
    }
    kxp::MemoryDwgFiler in(b.data(), b.size(), ZcDb::kFileFiler, &db);
    ZcDbBlockTableRecord copy;
    const Zcad::ErrorStatus es = copy.dwgInFields(&in);
    ++statuses[es];
    if (es != Zcad::eOk) continue;
    kxp::MemoryDwgFiler again(ZcDb::kFileFiler, &db);
    EXPECT_EQ(copy.dwgOutFields(&again), Zcad::eOk) << "case " << i;
  }
  EXPECT_GE(statuses.size(), 2u);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace block_record_dxf
