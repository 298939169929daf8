// The class id (91) of a proxy record names its class by its CLASSES row.
// The writer numbers the rows of the file it writes (rows without an
// instance are left out), so a proxy record written back must carry the
// number of its class's row in that file, whichever way the record was kept:
// another program's data kept with its groups, or this platform's own data
// found damaged and kept with its groups. The expected class is the one the
// small file the test writes names; the written file must read back to
// itself, also after the native file.
#include <db/DxfFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/testing/CompactDxf.h>
#include <mfc/Utf16.h>

namespace proxy_class_id_dxf {
namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// Rows 500 and 502 have no instance; the entity names row 501, the object
// row 503.
const char* const kClasses =
    "0|CLASS|1|UNUSEDA|2|UnusedA|3|MyApp|90|0|91|0|280|1|281|0|"
    "0|CLASS|1|MYENT|2|MyEntity|3|MyApp|90|1|91|1|280|1|281|1|"
    "0|CLASS|1|UNUSEDB|2|UnusedB|3|MyApp|90|0|91|0|280|1|281|0|"
    "0|CLASS|1|MYOBJ|2|MyObject|3|MyApp|90|0|91|1|280|1|281|0|";

std::string File(const std::string& entityData) {
  std::string t = "0|SECTION|2|HEADER|9|$ACADVER|1|AC1015|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|CLASSES|";
  t += kClasses;
  t += "0|ENDSEC|0|SECTION|2|TABLES|"
       "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|2|"
       "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
       "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|0|ENDTAB|"
       "0|ENDSEC|0|SECTION|2|BLOCKS|0|ENDSEC|0|SECTION|2|ENTITIES|"
       "0|ACAD_PROXY_ENTITY|5|45|330|1F|100|AcDbEntity|8|0|62|5|100|AcDbProxyEntity|90|498|91|501|"
       "92|4|310|0A0B0C0D|";
  t += entityData;
  t += "94|0|95|38|70|0|0|ENDSEC|0|SECTION|2|OBJECTS|"
       "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|MYAPP_DATA|350|80|"
       "0|ACAD_PROXY_OBJECT|5|80|330|C|100|AcDbProxyObject|90|499|91|503|93|41|310|903313A31580|340|45|94|0|"
       "95|38|70|0|0|ENDSEC|0|EOF";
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

// The DXF name (group 1) of each CLASS row, in order.
std::vector<std::string> ClassRows(const Groups& g) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i + 1 < g.size(); ++i)
    if (g[i] == Groups::value_type(0, "CLASS") && g[i + 1].first == 1) rows.push_back(g[i + 1].second);
  return rows;
}

// The DXF name of the row the class id of the first record of a type names
// ("" when it names none, "(no 91)" without one).
std::string ClassOfProxy(const std::string& text, const std::string& type) {
  const Groups g = kxp::testing::DxfGroupsTrimmed(text);
  const std::vector<std::string> rows = ClassRows(g);
  std::size_t i = 0;
  while (i < g.size() && g[i] != Groups::value_type(0, type)) ++i;
  for (++i; i < g.size() && g[i].first != 0; ++i) {
    if (g[i].first != 91) continue;
    const long id = std::stol(g[i].second);
    return id >= 500 && id - 500 < static_cast<long>(rows.size()) ? rows[static_cast<std::size_t>(id - 500)] : "";
  }
  return "(no 91)";
}

TEST(ProxyClassIdDxfTest, WrittenClassIdNamesTheClassReadAndSavesAreFixedPoints) {
  const struct {
    const char* name;
    const char* entityData;  // the data groups of the proxy entity
  } cases[] = {
      {"another program's data", "93|41|310|903313A31580|"},
      // This platform's tag ("KxProxy1") and bytes that are no filed object:
      // the entity is kept as a proxy with its groups.
      {"own data, damaged", "93|128|310|4B7850726F7879310102030405060708|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, File(c.entityData)));
    const std::string first = DxfOf(db);
    EXPECT_EQ(ClassOfProxy(first, "ACAD_PROXY_ENTITY"), "MYENT");
    EXPECT_EQ(ClassOfProxy(first, "ACAD_PROXY_OBJECT"), "MYOBJ");
    // The kept groups go out as read, the class id apart (the graphics'
    // byte count under the code of the version written).
    EXPECT_NE(first.find(kxp::testing::CompactDxf(std::string("160|4|310|0A0B0C0D|") + c.entityData + "94|0|95|38|")),
              std::string::npos);

    ZcDbDatabase again(false, true);
    ASSERT_TRUE(Reads(again, first));
    EXPECT_TRUE(DxfOf(again) == first);

    std::vector<std::uint8_t> native;
    ASSERT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
    ZcDbDatabase reloaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(reloaded, native.data(), native.size()), Zcad::eOk);
    EXPECT_TRUE(DxfOf(reloaded) == first);
  }
}

}  // namespace
}  // namespace proxy_class_id_dxf
