// The schedule table style and its columns: settings and couplings, column
// list operations, cell templates filled from feature data, the title, and
// filing (round trip, versions, truncated and corrupted records).
#include <appearance/KxDbTableData.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include "AppearanceTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The cell text a column gives for the current row (a protected member,
// reached as a table does).
struct KxTestColumnText : KxRsTableStyleColumn {
  static CString of(const KxRsTableStyleColumn& column) {
    return (column.*(&KxTestColumnText::acadTextContents))();
  }
};

namespace tablestyletest {

// The values the test's feature data answers; a name not in the map has no
// value (the callback fails).
std::map<std::wstring, COleVariant>& Values() {
  static std::map<std::wstring, COleVariant> values;
  return values;
}

int GetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const auto it = Values().find(name.GetString());
  if (it == Values().end()) return 0;
  value = it->second;
  return 1;
}

class TableStyleTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    sttest::SendToModule(kLoadDwgMsg);
    Values().clear();
    Values()[L"Имя"] = COleVariant(L"Колодец");
    Values()[L"Длина"] = COleVariant(12.54);
  }
  void TearDown() override {
    Values().clear();
    sttest::DrawingFixture::TearDown();
  }

  // Connects the style's feature data the way a schedule kind does.
  static void Connect(KxDbTableStyle& style) {
    KxStFeatureData& data = style.featureData();
    data.clearData();
    data.setFeatureGetValueFunc(&GetValue);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Имя", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Пусто", nullptr), 1, 0, 0);  // never has a value
  }

  static CString Fill(KxDbTableStyle& style, const wchar_t* content,
                      KxSt::TableUnknownValueMode mode = KxSt::kUnknownValueEmptyField) {
    style.removeAll();
    auto* column = new KxRsTableStyleColumn(CString(L"H"), CString(content), 0, 0.0);
    column->setEmptyValueMode(mode);
    style.append(column);
    return KxTestColumnText::of(*style.at(0));
  }
};

TEST_F(TableStyleTest, DefaultsAndTheSortShiftCoupling) {
  KxDbTableStyle style;
  EXPECT_EQ(style.isTitleVisible(), 1);
  EXPECT_EQ(style.isHeaderNumberVisible(), 0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Ведомость"));
  EXPECT_EQ(style.emptyCellText(), CString(L"---"));
  EXPECT_EQ(style.dataRowHeight(), 8.0);
  EXPECT_EQ(style.sortColumnIndexExtra(), 1);
  EXPECT_EQ(style.excelRowHeightScale(), 2.8);
  EXPECT_EQ(style.coordinateUCSName(), CString(L"STROYSETKA"));

  style.setCanBeShifted(1);
  style.setCanBeSorted(1);
  EXPECT_EQ(style.canBeShifted(), 0);
  style.setCanBeShifted(1);
  EXPECT_EQ(style.canBeSorted(), 0);
  EXPECT_EQ(style.canBeShifted(), 1);
  style.setCanBeShifted(0);  // turning one off leaves the other alone
  EXPECT_EQ(style.canBeSorted(), 0);

  // A shifted column is shifted only while its style allows it.
  style.append(new KxRsTableStyleColumn(CString(L"A"), CString(), 1, 0.0));
  EXPECT_EQ(style.at(0)->isShifted(), 0);
  EXPECT_EQ(style.isContainShifted(), 0);
  style.setCanBeShifted(1);
  EXPECT_EQ(style.at(0)->isShifted(), 1);
  EXPECT_EQ(style.isContainShifted(), 1);
}

TEST_F(TableStyleTest, ColumnListOperations) {
  KxDbTableStyle style;
  EXPECT_EQ(style.moveColumnUp(0), 0);
  EXPECT_EQ(style.moveColumnDown(0), 0);
  style.setMultiContent(1);
  style.arrayMultiContentName().Add(CString(L"Точка"));
  style.arrayMultiContentName().Add(CString(L"Линия"));
  style.arrayMultiContentName().Add(CString(L"Площадь"));
  auto* a = new KxRsTableStyleColumn(CString(L"A"), CString(), 0, 0.0);
  a->arrayMultiContentValue().Add(CString(L"first"));
  EXPECT_EQ(style.append(a), 0);
  ASSERT_EQ(a->arrayMultiContentValue().GetSize(), 3);  // extended with empty templates
  EXPECT_EQ(a->arrayMultiContentValue()[0], CString(L"first"));
  EXPECT_TRUE(a->arrayMultiContentValue()[2].IsEmpty());
  EXPECT_EQ(a->ownerStyle(), &style);
  EXPECT_EQ(style.append(new KxRsTableStyleColumn(CString(L"B"), CString(), 0, 0.0)), 1);
  EXPECT_EQ(style.append(new KxRsTableStyleColumn(CString(L"C"), CString(), 0, 0.0)), 2);

  EXPECT_EQ(style.moveColumnUp(0), 0);
  EXPECT_EQ(style.moveColumnDown(2), 0);
  EXPECT_EQ(style.moveColumnDown(0), 1);  // B A C
  EXPECT_EQ(style.moveColumnUp(2), 1);    // B C A
  EXPECT_EQ(style.at(0)->headerText(), CString(L"B"));
  EXPECT_EQ(style.at(1)->headerText(), CString(L"C"));
  EXPECT_EQ(style.at(2)->headerText(), CString(L"A"));
  style.removeAt(1);
  ASSERT_EQ(style.count(), 2);
  EXPECT_EQ(style.at(1)->headerText(), CString(L"A"));
  EXPECT_EQ(style.at(5), nullptr);

  EXPECT_EQ(style.isContainUpperHeader(), 0);
  style.at(0)->setUpperHeaderText(CString(L"Группа"));
  EXPECT_EQ(style.isContainUpperHeader(), 1);

  // A copy owns clones of the columns.
  KxDbTableStyle copy(style);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_NE(copy.at(0), style.at(0));
  EXPECT_EQ(copy.at(0)->ownerStyle(), &copy);
  EXPECT_EQ(copy.at(1)->headerText(), CString(L"A"));
  EXPECT_EQ(copy.arrayMultiContentName().GetSize(), 3);
}

TEST_F(TableStyleTest, CellTemplates) {
  KxDbTableStyle style;
  Connect(style);
  KxStSettingsDrawing* settings = kxstSettingsDrawing(db);
  ASSERT_NE(settings, nullptr);
  settings->setEmptyValueString(CString(L"н/д"));

  struct Case {
    const wchar_t* content;
    KxSt::TableUnknownValueMode mode;
    int showBroken;
    const wchar_t* expected;
  };
  const Case cases[] = {
      // No fields: only "$" turns into "Ø".
      {L"труба $200 и $", KxSt::kUnknownValueEmptyField, 1, L"труба Ø200 и Ø"},
      {L"<[Имя(Cu)]>: <[Длина(P1)]> м", KxSt::kUnknownValueEmptyField, 1, L"КОЛОДЕЦ: 12.5 м"},
      {L"$<[Длина(P2)]>/<[Длина(P0)]>", KxSt::kUnknownValueEmptyField, 1, L"Ø12.54/13"},
      // An undefined name: shown bare in brackets, or dropped.
      {L"до <[Нет(P2)]> после", KxSt::kUnknownValueEmptyField, 1, L"до <[Нет]> после"},
      {L"до <[Нет(P2)]> после", KxSt::kUnknownValueEmptyField, 0, L"до  после"},
      // A defined name without a value, by the column's mode.
      {L"<[Длина(P1)]>|<[Пусто(P1)]>|", KxSt::kUnknownValueEmptyField, 1, L"12.5||"},
      {L"<[Длина(P1)]>|<[Пусто(P1)]>|", KxSt::kUnknownValueEmptyCell, 1, L""},
      {L"<[Длина(P1)]>|<[Пусто(P1)]>|", KxSt::kUnknownValueCellText, 1, L"---"},
      {L"<[Длина(P1)]>|<[Пусто(P1)]>|", KxSt::kUnknownValueDrawingText, 1, L"12.5|н/д|"},
      // A field without its end is left as text.
      {L"<[Имя", KxSt::kUnknownValueEmptyField, 1, L"<[Имя"},
  };
  for (const Case& c : cases) {
    settings->setShowBrokenPropertyName(c.showBroken);
    EXPECT_EQ(Fill(style, c.content, c.mode), CString(c.expected)) << CString(c.content).GetString();
  }
}

TEST_F(TableStyleTest, MultiContentPicksTheTemplateOfTheObjectType) {
  static int kind = -1;
  KxDbTableStyle style;
  style.setMultiContent(1);
  style.arrayMultiContentName().Add(CString(L"Точка"));
  style.arrayMultiContentName().Add(CString(L"Линия"));
  auto* column = new KxRsTableStyleColumn(&style);
  style.append(column);
  column->arrayMultiContentValue()[0] = L"точка <[Имя]>";
  column->arrayMultiContentValue()[1] = L"линия <[Длина(P0)]>";
  KxStFeatureData& data = style.featureData();
  data.clearData();
  for (int i = 0; i < 2; ++i) {
    auto* nested = new KxStFeatureData();
    nested->setFeatureGetValueFunc(&GetValue);
    nested->valueAppend(kxstDefaultValue(KxSt::kValueString, L"Имя", nullptr), 1, 0, 0);
    nested->valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
    data.multiTypeAppend(nested);
  }
  data.setFeatureGetValueFunc(&GetValue);
  EXPECT_TRUE(KxTestColumnText::of(*column).IsEmpty());  // no type callback yet
  data.setFeatureGetMultiTypeFeatureIndexFunc([](int& index) {
    index = kind;
    return 1;
  });
  kind = 0;
  EXPECT_EQ(KxTestColumnText::of(*column), CString(L"точка Колодец"));
  kind = 1;
  EXPECT_EQ(KxTestColumnText::of(*column), CString(L"линия 13"));
  kind = -1;
  EXPECT_TRUE(KxTestColumnText::of(*column).IsEmpty());
}

TEST_F(TableStyleTest, TitleShowsTheScheduleAndStyleNames) {
  KxDbTableStyle style;
  style.makeDefault();
  style.setName(CString(L"Стиль Б"));
  KxDbTableData table;
  table.setName(CString(L"Колодцы"));
  table.setDescription(CString(L"по улице"));
  EXPECT_EQ(style.titleTextValue(&table), CString(L"Колодцы"));
  style.setTitleTextContent(CString(L"<[Название ведомости]> (<[Описание ведомости]>), <[Название стиля]> $"));
  EXPECT_EQ(style.titleTextValue(&table), CString(L"Колодцы (по улице), Стиль Б Ø"));
  EXPECT_EQ(KxDbTableData::feature_data.table, nullptr);  // pointers restored
}

TEST_F(TableStyleTest, MakeDefaultResetsAndTakesTheStandardHostStyle) {
  KxDbTableStyle style;
  style.setTitleVisible(0);
  style.setDataRowHeight(3.0);
  style.setMultiContent(1);
  style.arrayMultiContentName().Add(CString(L"x"));
  style.append(new KxRsTableStyleColumn(&style));
  style.makeDefault();
  EXPECT_EQ(style.isTitleVisible(), 1);
  EXPECT_EQ(style.dataRowHeight(), 8.0);
  EXPECT_EQ(style.count(), 0);
  EXPECT_EQ(style.arrayMultiContentName().GetSize(), 0);
  EXPECT_EQ(style.titleTextContent(), kxstDefaultValueFormatString(KxSt::kValueString, L"Название ведомости", nullptr));
  EXPECT_FALSE(style.acadTableStyleId().isNull());
  EXPECT_EQ(style.acadTableStyleName(), CString(L"Standard"));
}

// A style with every kind of field set away from its default.
void FillStyle(KxDbTableStyle& style) {
  style.setName(CString(L"Стиль"));
  style.setTitleVisible(0);
  style.setHeaderVisible(0);
  style.setHeaderNumberVisible(1);
  style.setTitleTextContent(CString(L"T <[Название ведомости]>"));
  style.setEmptyCellText(CString(L"-"));
  style.setUseDrawingScale(0);
  style.setCanBeSorted(1);
  style.setCanBeSortedExtra(1);
  style.setTitleRowHeight(11.0);
  style.setUpperHeaderRowHeight(12.0);
  style.setHeaderRowHeight(13.0);
  style.setHeaderNumberRowHeight(7.0);
  style.setDataRowHeight(6.5);
  style.setSortData(1);
  style.setSortColumnIndex(2);
  style.setSortAscending(0);
  style.setSortDataExtra(1);
  style.setSortColumnIndexExtra(0);
  style.setSortAscendingExtra(0);
  style.setExcelStartRowShift(3);
  style.setExcelStartColumnShift(4);
  style.setExcelRowHeightScale(1.5);
  style.setSplitRepeatTitle(0);
  style.setSplitRepeatHeader(0);
  style.setSplitRepeatHeaderNumber(0);
  style.setCoordinateReference(KxSt::kCoordinateReferenceNamedUCS);
  style.setCoordinateUCSName(CString(L"СК-63"));
  style.setMultiContent(1);
  style.arrayMultiContentName().Add(CString(L"Точка"));
  style.arrayMultiContentName().Add(CString(L"Линия"));
  for (const wchar_t* header : {L"Первый", L"Второй", L"Третий"}) {
    auto* column = new KxRsTableStyleColumn(CString(header), CString(L"<[Имя]>"), 1, 25.5);
    column->setUpperHeaderText(CString(L"Верх"));
    column->setVerticalHeaderText(1);
    column->setTextJustificationMode(KxSt::kTextJustifyRight);
    column->setEmptyValueMode(KxSt::kUnknownValueCellText);
    style.append(column);
    column->arrayMultiContentValue()[1] = CString(header) + L" линия";
  }
}

TEST_F(TableStyleTest, FilingRoundTripKeepsEveryFieldAndTheColumnsInOrder) {
  KxDbTableStyle source;
  FillStyle(source);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  KxDbTableStyle copy;
  copy.append(new KxRsTableStyleColumn(CString(L"old"), CString(), 0, 0.0));
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(copy), bytes);
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.at(0)->headerText(), CString(L"Первый"));
  EXPECT_EQ(copy.at(2)->headerText(), CString(L"Третий"));
  EXPECT_EQ(copy.at(2)->arrayMultiContentValue()[1], CString(L"Третий линия"));
  EXPECT_EQ(copy.at(1)->ownerStyle(), &copy);
  EXPECT_EQ(copy.at(1)->width(), 25.5);
  EXPECT_EQ(copy.sortColumnIndex(), 2);
  EXPECT_EQ(copy.coordinateUCSName(), CString(L"СК-63"));
  EXPECT_EQ(copy.dataRowHeight(), 6.5);
}

// The bytes of a style record with the given version and nothing after it.
std::vector<std::uint8_t> VersionOnly(std::uint32_t version) {
  KxDbTableStyle probe;
  kxp::MemoryDwgFiler out;
  probe.KxDbStyleObject::dwgOutFields(&out);
  out.writeUInt32(version);
  return out.buffer();
}

TEST_F(TableStyleTest, StoredVersions) {
  KxDbTableStyle newer;
  newer.setDataRowHeight(4.0);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, VersionOnly(3)), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.dataRowHeight(), 4.0);
  for (std::uint32_t old : {0u, 1u}) {
    KxDbTableStyle style;
    style.setDataRowHeight(4.0);
    style.append(new KxRsTableStyleColumn(&style));
    EXPECT_EQ(kxp::testing::readBytesInto(style, VersionOnly(old)), Zcad::eOk);
    EXPECT_EQ(style.count(), 0);  // the columns are dropped, nothing more is read
    EXPECT_EQ(style.dataRowHeight(), 4.0);
  }

  // A column record of a newer version is refused.
  KxRsTableStyleColumn column;
  kxp::MemoryDwgFiler out;
  out.writeUInt32(2);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(column.dwgInFields(&in), Zcad::eMakeMeProxy);
}

TEST_F(TableStyleTest, TruncatedAndCorruptedRecordsFailCleanly) {
  KxDbTableStyle source;
  FillStyle(source);
  const std::vector<std::uint8_t> good = sttest::Filed(source);
  const std::size_t header = VersionOnly(2).size();
  // Where this style's own fields begin: after its base fields and version.
  kxp::MemoryDwgFiler head;
  source.KxDbStyleObject::dwgOutFields(&head);
  head.writeUInt32(2);
  const std::size_t own = head.buffer().size();
  for (std::size_t len = header; len < good.size(); ++len) {
    KxDbTableStyle reader;
    reader.append(new KxRsTableStyleColumn(CString(L"kept column"), CString(), 0, 0.0));
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    // Once the version is read the old columns go; what was read before the
    // cut stays.
    if (len < own) {
      ASSERT_EQ(reader.count(), 1) << len;
      EXPECT_EQ(reader.at(0)->headerText(), CString(L"kept column")) << len;
    }
    // A column cut short is kept with the fields read before the cut.
    for (int i = 0; len >= own && i < reader.count(); ++i) {
      const bool last = i == reader.count() - 1;
      if (!last || !reader.at(i)->headerText().IsEmpty()) {
        EXPECT_EQ(reader.at(i)->headerText(), source.at(i)->headerText()) << len;
      }
    }
  }
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxDbTableStyle reader;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(reader, bad);
    // Whatever was accepted files again without trouble.
    if (es == Zcad::eOk) {
      EXPECT_FALSE(sttest::Filed(reader).empty());
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 3000);
}

// A value delivered as text: a station goes into the cell as that text; any
// other value is formatted by its value object, whatever the variant holds.
// The oracle is the value object's own insertion of the delivered variant.
TEST_F(TableStyleTest, ValuesDeliveredAsTextAreFormattedExceptStations) {
  KxDbTableStyle style;
  KxStFeatureData& data = style.featureData();
  data.clearData();
  data.setFeatureGetValueFunc(&GetValue);
  data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"ПК", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"R", nullptr), 1, 0, 0);
  Values()[L"ПК"] = COleVariant(L"ПК 3+12.50");
  Values()[L"R"] = COleVariant(L"R=12");
  EXPECT_EQ(Fill(style, L"<[ПК(P2)]> м"), CString(L"ПК 3+12.50 м"));

  const CString content(L"<[R(P1)]>");
  std::unique_ptr<KxStValue> value(data.valueAt(CString(L"R"))->clone());
  value->setFormatString(content);
  CString expected = content;
  value->insertValue(expected, Values()[L"R"]);
  EXPECT_NE(expected, CString(L"R=12"));
  EXPECT_EQ(Fill(style, L"<[R(P1)]>"), expected);
}

// The three small enumerations of a style and its columns are held in 8 bits,
// as they are filed.
TEST(TableStyleTypes, SmallEnumerationsAreEightBits) {
  static_assert(sizeof(KxSt::CoordinateReferenceType) == 1);
  static_assert(sizeof(KxSt::TextJustificationType) == 1);
  static_assert(sizeof(KxSt::TableUnknownValueMode) == 1);
  SUCCEED();
}

// A column record is read field by field into the column: one that ends
// early keeps what was read before the end, and the style keeps such a
// column in its list. A negative count reads no entries and goes on.
TEST_F(TableStyleTest, ColumnRecordsAreReadInPlace) {
  KxRsTableStyleColumn column;
  kxp::MemoryDwgFiler out;
  out.writeUInt32(1);
  out.writeString(CString(L"верх"));
  out.writeString(CString(L"заголовок"));
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_NE(column.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(column.upperHeaderText(), CString(L"верх"));
  EXPECT_EQ(column.headerText(), CString(L"заголовок"));

  // A whole record with a negative template count: no templates, the
  // fields after the count are read.
  kxp::MemoryDwgFiler neg;
  neg.writeUInt32(1);
  for (const wchar_t* text : {L"u", L"h", L"c"}) neg.writeString(CString(text));
  neg.writeInt32(-3);
  neg.writeBoolean(true);
  neg.writeUInt8(2);
  neg.writeDouble(4.5);
  neg.writeBoolean(false);
  neg.writeUInt8(3);
  KxRsTableStyleColumn negative;
  negative.arrayMultiContentValue().Add(CString(L"x"));
  kxp::MemoryDwgFiler negIn(neg.buffer().data(), neg.buffer().size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(negative.dwgInFields(&negIn), Zcad::eOk);
  EXPECT_EQ(negative.arrayMultiContentValue().GetSize(), 0);
  EXPECT_EQ(negative.width(), 4.5);
  EXPECT_EQ(negative.emptyValueMode(), KxSt::kUnknownValueDrawingText);

  // A style whose last column is cut keeps that column with its first fields.
  KxDbTableStyle source;
  source.append(new KxRsTableStyleColumn(CString(L"A"), CString(L"<[Имя]>"), 0, 3.0));
  source.append(new KxRsTableStyleColumn(CString(L"B"), CString(L"<[Длина]>"), 0, 4.0));
  std::vector<std::uint8_t> bytes = sttest::Filed(source);
  bytes.resize(bytes.size() - 8);  // into the second column's fields after its templates
  KxDbTableStyle reader;
  EXPECT_NE(kxp::testing::readBytesInto(reader, bytes), Zcad::eOk);
  ASSERT_EQ(reader.count(), 2);
  EXPECT_EQ(reader.at(1)->headerText(), CString(L"B"));
  EXPECT_EQ(reader.at(1)->contentValue(), CString(L"<[Длина]>"));
  EXPECT_EQ(reader.at(1)->ownerStyle(), &reader);
}

}  // namespace tablestyletest
