// Records a DXF read leaves out, each with a warning that names the record
// and the line of the value that did not read: the warnings of a small file
// in full, and the same warnings for the last records of a long file (the
// line of each is counted from the one before, not from the start).
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/DxfFile.h>
#include <db/DxfReaderFiler.h>

namespace dxf_skipped_records {
namespace {

// A file of count LINE records whose start x does not read as a number
// (handles from 100 on): each takes 22 lines, after 14 before the first.
std::string SkippedLinesDxf(std::size_t count) {
  std::string out = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (std::size_t i = 0; i < count; ++i) {
    char handle[16];
    std::snprintf(handle, sizeof handle, "%zX", 0x100 + i);
    out += std::string("0\nLINE\n5\n") + handle +
           "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\nabc\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n";
  }
  return out + "0\nENDSEC\n0\nEOF\n";
}

// The warning of the i-th record: its handle, and the line of the value
// of its group 10 (the 12th of the record's 22 lines).
std::wstring SkippedLineWarning(std::size_t i) {
  wchar_t text[160];
  std::swprintf(text, sizeof text / sizeof text[0],
                L"LINE %zX: skipped (line %zu: invalid value for group code 10)", 0x100 + i, 14 + 22 * i + 12);
  return text;
}

TEST(DxfSkippedRecordsTest, EachSkippedRecordIsCountedAndWarnedWithItsLine) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, SkippedLinesDxf(3)), Zcad::eOk);
  const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
  EXPECT_EQ(s.skipped, (std::map<std::wstring, std::size_t>{{L"LINE", 3}}));
  EXPECT_TRUE(s.read.empty());
  EXPECT_TRUE(s.kept.empty());
  EXPECT_EQ(s.warnings,
            (std::vector<std::wstring>{SkippedLineWarning(0), SkippedLineWarning(1), SkippedLineWarning(2)}));
}

TEST(DxfSkippedRecordsTest, ALongFileKeepsTheFirstWarningsWithTheirLines) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, SkippedLinesDxf(5000)), Zcad::eOk);
  const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
  EXPECT_EQ(s.skipped, (std::map<std::wstring, std::size_t>{{L"LINE", 5000}}));
  ASSERT_EQ(s.warnings.size(), 100u);
  for (std::size_t i = 0; i < s.warnings.size(); ++i) EXPECT_EQ(s.warnings[i], SkippedLineWarning(i));
}

// The line numbers asked for in any order (forward, back, far back, again):
// group k's code line is line 2k + 1 of the file.
TEST(DxfSkippedRecordsTest, LinesOfGroupsAskedInAnyOrder) {
  ZcDbDatabase db(false, true);
  kxp::DxfReaderFiler filer(&db);
  ASSERT_EQ(filer.parse(SkippedLinesDxf(400)), Zcad::eOk);
  const std::size_t last = filer.groupCount() - 1;
  for (std::size_t k : {std::size_t(5), std::size_t(900), std::size_t(901), std::size_t(899), std::size_t(3),
                        last, std::size_t(0), last / 2, last / 2 + 1, last, std::size_t(1), std::size_t(1)})
    EXPECT_EQ(filer.lineOfGroup(k), 2 * k + 1) << "group " << k;
}

}  // namespace
}  // namespace dxf_skipped_records
