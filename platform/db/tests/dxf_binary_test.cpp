// Binary DXF: a drawing read from the binary form of a DXF text (made here
// by an encoder of the test's own, with group codes of one or two bytes) is
// the drawing read from the text; damaged binary files fail with a status
// and a message that names the byte, and leave the database as it was.
#include <db/DxfFile.h>

#include <algorithm>
#include <string>
#include <vector>

#include <db/DxfReaderFiler.h>
#include <db/testing/BinaryDxf.h>

#include "FileTestSupport.h"

namespace dxf_binary {
namespace {

using kxp::testing::BinaryDxfOf;

std::string dxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

std::string message() { return kxp::WideToUtf8(kxp::LastDxfInMessage()); }

// A release-12 file: no handles, no subclass markers; extended data of every
// kind (a binary chunk, a point, integers of 16 and 32 bits), a text in code
// page 1252 and a caret form.
const std::string kRelease12 =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"
    "  9\n$CLAYER\n  8\nBIN\n  9\n$LTSCALE\n 40\n0.1\n  9\n$INSUNITS\n 70\n6\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
    "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
    "  0\nLAYER\n  2\nBIN\n 70\n0\n 62\n-3\n  6\nCONTINUOUS\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n  2\nKX_APP\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nBIN\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n3.0\n 21\n4.0\n 31\n0.0\n"
    "1001\nKX_APP\n1000\nline \xB1 one^Jtwo\n1004\n00FF10A5\n1010\n1.25\n1020\n-2.5\n1030\n1e-300\n"
    "1040\n0.30000000000000004\n1070\n-32768\n1071\n2147483647\n"
    "  0\nCIRCLE\n  8\nBIN\n 10\n5.0\n 20\n6.0\n 30\n0.0\n 40\n0.5\n 39\n-1.5\n"
    "  0\nENDSEC\n  0\nEOF\n";

// An old file in a double-byte code page (a backslash as the second byte of
// a character, an escape after it).
const std::string kCodePage932 =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n"
    "  9\n$LASTSAVEDBY\n  1\n\x83\x8C\x95\x5C\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n\x83\x8C\x95\x5C\n"
    " 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n\x83\x8C\x95\x5C\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
    " 11\n1.0\n 21\n1.0\n 31\n0.0\n1001\nACAD\n1000\n\x95\x5C\\U+00B1\x83\n  0\nENDSEC\n  0\nEOF\n";

// The drawing read from text and from its binary form: the same objects
// (every filed state, the header) and the same export.
void expectSameDrawing(const std::string& text, const std::string& binary) {
  ZcDbDatabase fromText(false, true), fromBinary(false, true);
  ASSERT_EQ(kxp::ReadDxfText(fromText, text), Zcad::eOk) << message();
  const std::wstring textSummary = kxp::LastDxfInSummary().line();
  ASSERT_EQ(kxp::ReadDxfText(fromBinary, binary), Zcad::eOk) << message();
  EXPECT_EQ(kxp::LastDxfInSummary().line(), textSummary);
  kxtest::ExpectSameContent(kxtest::TakeSnapshot(fromText, true), kxtest::TakeSnapshot(fromBinary, true));
  EXPECT_EQ(dxfOf(fromBinary), dxfOf(fromText));
}

TEST(DxfBinaryTest, TheBinaryFormReadsAsTheTextItStandsFor) {
  kxtest::RichDrawing rich = kxtest::BuildRichDrawing(false);
  const std::string richText = dxfOf(*rich.db);
  ASSERT_NE(richText.find("\n310\n"), std::string::npos);  // binary chunks
  ASSERT_NE(richText.find("\n290\n"), std::string::npos);  // booleans
  ASSERT_NE(richText.find("\n160\n"), std::string::npos);  // 64-bit integers
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"drawing of this system", richText},
      {"release 12", kRelease12},
      {"release 12 in code page 932", kCodePage932},
      // Files that do not start with the group 0 SECTION tell their code
      // width otherwise.
      {"a comment first", "999\nmade by hand\n" + kRelease12},
  };
  for (const auto& c : cases) {
    for (int width : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", codes of " + std::to_string(width) + " bytes");
      const std::string binary = BinaryDxfOf(c.text, width);
      expectSameDrawing(c.text, binary);
      kxp::DxfReaderFiler filer;
      ASSERT_EQ(filer.parse(binary), Zcad::eOk);
      EXPECT_EQ(filer.binaryCodeBytes(), width);
    }
  }
}

TEST(DxfBinaryTest, LineEndsInsideTextsReadAsTheirCaretForms) {
  // A text line cannot hold a line end: the text form writes "^M^J".
  const std::string marked = std::string(kRelease12).replace(kRelease12.find("one^Jtwo"), 8, "one@@two");
  for (int width : {1, 2}) {
    SCOPED_TRACE(width);
    std::string binary = BinaryDxfOf(marked, width);
    binary.replace(binary.find("one@@two"), 8, "one\r\ntwo");
    const std::string text = std::string(kRelease12).replace(kRelease12.find("one^Jtwo"), 8, "one^M^Jtwo");
    expectSameDrawing(text, binary);
  }
}

TEST(DxfBinaryTest, DamagedBinaryFailsNamingTheByteAndLeavesTheDatabaseAlone) {
  std::vector<std::size_t> at;  // the byte offset of every group
  const std::string good = BinaryDxfOf(kRelease12, 2, &at);
  std::vector<std::size_t> at1;
  const std::string good1 = BinaryDxfOf(kRelease12, 1, &at1);
  // The index of the group whose code line starts at pos of the text.
  auto groupAt = [](std::size_t pos) {
    return static_cast<std::size_t>(std::count(kRelease12.begin(), kRelease12.begin() + static_cast<long>(pos), '\n')) / 2;
  };
  const std::size_t real = groupAt(kRelease12.find(" 40\n0.5\n"));
  const std::size_t chunk = groupAt(kRelease12.find("1004\n"));
  const std::size_t text = groupAt(kRelease12.find("  8\nBIN\n 10\n5.0"));
  const std::size_t eof = at.size() - 1;
  auto withCode = [&](int code, std::size_t group) {
    std::string b = good;
    b[at[group]] = static_cast<char>(code & 0xFF);
    b[at[group] + 1] = static_cast<char>(code >> 8);
    return b;
  };
  const struct {
    const char* name;
    std::string bytes;
    Zcad::ErrorStatus expected;
    std::size_t byte;  // named by the message (SIZE_MAX: none)
  } cases[] = {
      {"a real cut off", good.substr(0, at[real] + 2 + 5), Zcad::eBadDxfSequence, at[real]},
      {"a text without its NUL", good.substr(0, at[eof] + 2 + 3), Zcad::eBadDxfSequence, at[eof]},
      {"a code cut off", good.substr(0, at[eof] + 1), Zcad::eBadDxfSequence, at[eof]},
      {"a chunk cut off", good.substr(0, at[chunk] + 2 + 1 + 3), Zcad::eBadDxfSequence, at[chunk]},
      {"a chunk without its length", good.substr(0, at[chunk] + 2), Zcad::eBadDxfSequence, at[chunk]},
      {"a code past the codes", withCode(2000, text), Zcad::eInvalidDxfCode, at[text]},
      {"a code without a value kind", withCode(85, text), Zcad::eInvalidDxfCode, at[text]},
      {"an escaped code cut off", good1.substr(0, at1[chunk] + 2), Zcad::eBadDxfSequence, at1[chunk]},
      {"a damaged sentinel", std::string(good).replace(20, 2, "\n\n"), Zcad::eInvalidInput, SIZE_MAX},
      {"the sentinel alone", good.substr(0, 22), Zcad::eDxfPartiallyRead, SIZE_MAX},
      {"no EOF", good.substr(0, at[eof]), Zcad::eDxfPartiallyRead, SIZE_MAX},
      {"bytes after EOF", good + "\x01\x02junk", Zcad::eOk, SIZE_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxtest::RichDrawing target = kxtest::BuildRichDrawing(false);
    const kxtest::Snapshot before = kxtest::TakeSnapshot(*target.db, true);
    const Zcad::ErrorStatus es = kxp::ReadDxfText(*target.db, c.bytes);
    EXPECT_EQ(es, c.expected) << message();
    if (es == Zcad::eOk) continue;
    EXPECT_NE(message(), "");
    if (c.byte != SIZE_MAX) {
      EXPECT_NE(message().find("byte " + std::to_string(c.byte) + ":"), std::string::npos) << message();
    }
    kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(*target.db, true));
  }
}

TEST(DxfBinaryTest, ErrorsFoundAfterTheSplitNameTheByteOfTheGroup) {
  // A section inside a section, and a record outside a section: found when
  // the groups are read, named by where the group starts. (A handle that is
  // no hexadecimal number no longer refuses the file: it reads as no link.)
  const std::string nested = "  0\nSECTION\n  2\nENTITIES\n  0\nSECTION\n  2\nOBJECTS\n  0\nENDSEC\n  0\nEOF\n";
  const std::string noSection = "  0\nLINE\n  8\n0\n  0\nEOF\n";
  const struct {
    const char* name;
    std::string text;
    std::size_t group;
  } cases[] = {
      {"section in a section", nested, 2},
      {"no section", noSection, 0},
  };
  for (const auto& c : cases) {
    for (int width : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", codes of " + std::to_string(width) + " bytes");
      std::vector<std::size_t> at;
      const std::string binary = BinaryDxfOf(c.text, width, &at);
      ZcDbDatabase textDb(false, true), binaryDb(false, true);
      const Zcad::ErrorStatus textStatus = kxp::ReadDxfText(textDb, c.text);
      ASSERT_NE(textStatus, Zcad::eOk);
      EXPECT_EQ(kxp::ReadDxfText(binaryDb, binary), textStatus);
      EXPECT_NE(message().find("byte " + std::to_string(at[c.group]) + ":"), std::string::npos) << message();
    }
  }
}

}  // namespace
}  // namespace dxf_binary
