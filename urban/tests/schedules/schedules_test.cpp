// The site-plan schedules: rows from the drawing's landscaping settings and
// from pavement hatches, their order and numbering, the value callback, the
// default table styles and the records.
#include "KxDbTableDataCivilCommonArchitectural.h"
#include "KxDbTableDataCivilCommonLandscape.h"
#include "KxDbTableDataCivilCommonPavement.h"

#include "UrbanTestSupport.h"

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <db/HostApplicationServices.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <foundation/KxBsSettingsDictionary.h>
#include <mfc/Variant.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Arch = KxDbTableDataCivilCommonArchitectural;
using Land = KxDbTableDataCivilCommonLandscape;
using Pave = KxDbTableDataCivilCommonPavement;

// The value callbacks are protected: tests read them through a subclass.
struct ArchProbe : Arch {
  using Arch::layout_FeatureGetValue;
  using Arch::makeFeatureDataArray;
  // The value callback takes no row argument, so a test picks the row here first. The index is
  // zero-based into feature_table_data, not the printed rowNumber: item 1 is the row numbered 2.
  static void setItem(int i) { setCurrentItem(i); }
};
struct PaveProbe : Pave {
  using Pave::makeFeatureDataArray;
};
struct LandProbe : Land {
  using Land::layout_FeatureGetValue;
  using Land::makeFeatureDataArray;
  static void setItemForTest(int i) { setCurrentItem(i); }
};

// Opens a fresh drawing for each test. The rows do not belong to it: feature_table_data is reached
// through the class name and outlives both the table object and the test, so a test that fills it
// also clears it before it ends.
class Schedules : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    m_doc = cvtest::OpenDrawing();
  }

  // Writes one settings section, with counts as integers and row fields as texts. A failed ASSERT
  // returns from this helper only, so the calling test would run on with nothing written and fail
  // later on its row checks.
  void WriteSection(const wchar_t* section, std::initializer_list<std::pair<const wchar_t*, int>> counts,
                    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> texts) {
    KxBsSettingsDictionary settings(m_doc->database());
    ASSERT_EQ(settings.setSection((std::wstring(L"\\ARDENTA\\Genplan\\Blagoystroistvo\\") + section).c_str(), true),
              Zcad::eOk);
    for (const auto& [key, value] : counts) settings.write(CString(key), value);
    for (const auto& [key, value] : texts) settings.write(CString(key), CString(value));
  }

  // A rectangular hatch with the pavement data given (null: none).
  ZcDbObjectId AddHatch(double w, double h, resbuf* data) {
    auto* hatch = new ZcDbHatch();
    hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
    ZcGePoint2dArray corners;
    for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(w, 0), ZcGePoint2d(w, h), ZcGePoint2d(0, h)})
      corners.append(p);
    // No bulges are given, so the four edges are straight and the area is simply w times h; the
    // expected sums in the tests rely on that.
    ZcGeDoubleArray bulges;
    EXPECT_EQ(hatch->appendLoop(ZcDbHatch::kExternal, corners, bulges), Zcad::eOk);
    // This helper takes over the chain: setXData copies it into the hatch, and the original is
    // released here. Callers can therefore pass a freshly built list inline and must not release
    // it themselves.
    if (data != nullptr) {
      EXPECT_EQ(hatch->setXData(data), Zcad::eOk);
      zcutRelRb(data);
    }
    return kxp::testing::AppendToModelSpace(m_doc->database(), hatch);
  }

  // Builds the chain in the order the table reads it: application name, type, name, position,
  // note. The final 0 ends the argument list and is not an item. The caller owns the result.
  static resbuf* Pavement(const wchar_t* type, const wchar_t* name, int position, const wchar_t* note) {
    return zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, type, 1000, name, 1071, position, 1000, note, 0);
  }

  ZcApDocument* m_doc = nullptr;
};

TEST_F(Schedules, ArchitecturalRowsAreSortedByPositionAndNumbered) {
  Arch table;
  EXPECT_EQ(table.approximateItemCount(), 0);  // no section yet
  EXPECT_EQ(table.name(), CString(L"Ведомость малых архитектурных форм"));
  // The count entry decides how many rows are read, so item 3 becomes a row although it has only a
  // number. Fields without a key are left out here on purpose, to exercise the defaults.
  WriteSection(L"Vedom_MAF", {{L"Count_MAF", 4}},
               {{L"NumberMAF_0", L"5"}, {L"NumberMAF_1", L"2"}, {L"NumberMAF_2", L"9"}, {L"NumberMAF_3", L"A1"},
                {L"NameMAF_0", L"Скамья"}, {L"NameMAF_1", L"Урна"}, {L"NameMAF_2", L"Фонарь"},
                {L"CountMAF_1", L"12"}, {L"MarkMAF_1", L"У-1"}, {L"CntnsMAF_1", L"бетон"}});
  EXPECT_EQ(table.approximateItemCount(), 4);
  // Asking for the item count only counts; the rows appear when makeFeatureDataArray runs. This
  // also fails if an earlier test left its rows behind.
  EXPECT_TRUE(Arch::feature_table_data.empty());
  ArchProbe().makeFeatureDataArray();
  ASSERT_EQ(Arch::feature_table_data.size(), 4u);
  const int expected[] = {-1, 2, 5, 9};  // "A1" does not convert and sorts first
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Arch::feature_table_data[i].position, expected[i]);
    EXPECT_EQ(Arch::feature_table_data[i].rowNumber, i + 1);
  }
  // Row 1 is the item with index 1 in the settings: its number 2 sorts after the unreadable "A1"
  // (-1) and before 5.
  const Arch::TableItem& urn = Arch::feature_table_data[1];
  EXPECT_EQ(urn.name, CString(L"Урна"));
  EXPECT_EQ(urn.quantity, 12);
  EXPECT_EQ(urn.designation, CString(L"У-1"));
  EXPECT_EQ(urn.note, CString(L"бетон"));
  // Row 2 is settings item 0, with number 5, which has no count key. A missing count is stored as
  // -1, not 0.
  EXPECT_EQ(Arch::feature_table_data[2].quantity, -1);

  // The callback reads the current row; an unknown name leaves the value.
  ArchProbe::setItem(1);
  // The variant starts out empty, so the type check below shows that the callback sets the type as
  // well as the number.
  COleVariant value;
  EXPECT_EQ(ArchProbe::layout_FeatureGetValue(L"Количество", value, nullptr), 1);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 12);
  // The answer is 1 for an unknown name too, so the return value alone does not tell whether the
  // variant was filled. The 7 put in beforehand shows that it was not touched.
  COleVariant untouched(7);
  EXPECT_EQ(ArchProbe::layout_FeatureGetValue(L"Возраст", untouched, nullptr), 1);
  EXPECT_EQ(untouched.lVal, 7);
  Arch::feature_table_data.clear();
}

TEST_F(Schedules, LandscapeReadsTreesLawnsAndBedsThenSortsAcrossThem) {
  // Each of the three groups has its own counter and key suffix, and its indexes restart at 0. The
  // positions are interleaved across the groups, so appending the groups one after another without
  // a common sort would fail.
  WriteSection(L"Vedom_Ozel", {{L"Count_TB", 2}, {L"Count_L", 1}, {L"Count_FB", 1}},
               {{L"NumberTB_0", L"4"}, {L"NameTB_0", L"Липа"}, {L"OldTB_0", L"10"}, {L"CountTB_0", L"6"},
                {L"NumberTB_1", L"1"}, {L"NameTB_1", L"Клён"}, {L"OldTB_1", L"5"}, {L"CountTB_1", L"3"},
                {L"NumberL_0", L"3"}, {L"NameL_0", L"Газон"}, {L"AreaL_0", L"12.5"},
                {L"NumberFB_0", L"2"}, {L"NameFB_0", L"Цветник"}, {L"AreaFB_0", L"40"}});
  LandProbe().makeFeatureDataArray();
  ASSERT_EQ(Land::feature_table_data.size(), 4u);
  // Order by position: tree 1 has 1, the bed 2, the lawn 3 and tree 0 has 4. The row numbers are
  // given after this sort.
  const wchar_t* names[] = {L"Клён", L"Цветник", L"Газон", L"Липа"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Land::feature_table_data[i].name, CString(names[i]));
    EXPECT_EQ(Land::feature_table_data[i].rowNumber, i + 1);
  }
  EXPECT_EQ(Land::feature_table_data[2].quantity, -1);  // "12.5" is no whole number
  // For beds and lawns the area text fills the same quantity field that holds the count for trees,
  // so "40" arrives as 40.
  EXPECT_EQ(Land::feature_table_data[1].quantity, 40);
  EXPECT_EQ(Land::feature_table_data[3].age, 10);

  // A lawn has no age: the callback answers 0 and leaves the value.
  LandProbe::setItemForTest(2);
  COleVariant age(99);
  EXPECT_EQ(LandProbe::layout_FeatureGetValue(L"Возраст", age, nullptr), 0);
  EXPECT_EQ(age.lVal, 99);
  COleVariant area;
  EXPECT_EQ(LandProbe::layout_FeatureGetValue(L"Количество", area, nullptr), 1);
  EXPECT_EQ(area.vt, VT_I4);
  // An unreadable quantity is treated differently from a missing age: the callback answers 1 and
  // hands out the stored -1.
  EXPECT_EQ(area.lVal, -1);
  Land::feature_table_data.clear();
}

TEST_F(Schedules, PavementSumsTheHatchAreasOfOnePosition) {
  // Extended data is accepted only under a registered application name, so this must come before
  // the first hatch gets its data.
  zcdbRegApp(L"KXCV_PLOSCHADKA");
  AddHatch(10, 20, Pavement(L"А", L"Тротуар", 2, L"первый"));
  // Same position as the hatch above but another type, name and note. The area is added to that
  // row, while the texts of the first hatch stay.
  AddHatch(5, 4, Pavement(L"Б", L"Другое имя", 2, L"второй"));
  AddHatch(3, 3, Pavement(L"В", L"Площадка", 1, L""));
  AddHatch(7, 7, nullptr);                                              // no data
  AddHatch(7, 7, zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, L"А", 1000, L"Мало", 1071, 5, 0));  // 3 items
  // The line carries complete pavement data with a position of its own, so it would add a row if
  // the table did not restrict itself to hatches.
  auto* line = new ZcDbLine(ZcGePoint3d(), ZcGePoint3d(1, 0, 0));
  resbuf* data = Pavement(L"А", L"Линия", 8, L"");
  line->setXData(data);
  zcutRelRb(data);
  kxp::testing::AppendToModelSpace(m_doc->database(), line);

  Pave table;
  // The count is of positions, not of hatches: five hatches are in the drawing, two drop out for
  // absent or short data, and two of the other three share position 2.
  EXPECT_EQ(table.approximateItemCount(), 2);
  PaveProbe().makeFeatureDataArray();
  ASSERT_EQ(Pave::feature_table_data.size(), 2u);
  const Pave::TableItem& first = Pave::feature_table_data[0];
  EXPECT_EQ(first.position, 1);
  EXPECT_NEAR(first.area, 9.0, 1e-9);
  const Pave::TableItem& second = Pave::feature_table_data[1];
  EXPECT_EQ(second.position, 2);
  EXPECT_NEAR(second.area, 200.0 + 20.0, 1e-9);
  EXPECT_EQ(second.name, CString(L"Тротуар"));
  EXPECT_EQ(second.pavementType, CString(L"А"));
  EXPECT_EQ(second.note, CString(L"первый"));
  EXPECT_EQ(second.rowNumber, 2);
  Pave::feature_table_data.clear();
}

TEST_F(Schedules, DefaultStylesAndFeatureData) {
  // One row per schedule kind: the function that fills the style, then the values expected of it.
  // The widths array fixes the number of columns at five.
  struct Case {
    void (*make)(KxDbTableStyle*);
    double headerHeight;
    const wchar_t* second;
    double widths[5];
  };
  for (const Case& c : {Case{&Arch::makeDefaultTableStyle, 15.0, L"Обозначение", {10, 60, 60, 10, 45}},
                        Case{&Land::makeDefaultTableStyle, 15.0, L"Наименование породы или вида насаждения",
                             {10, 85, 15, 15, 60}},
                        Case{&Pave::makeDefaultTableStyle, 20.0, L"Наименование", {10, 105, 10, 30, 30}}}) {
    // A new style for each case, so the column count of 5 cannot include columns added by the case
    // before.
    KxDbTableStyle style;
    c.make(&style);
    EXPECT_EQ(style.headerRowHeight(), c.headerHeight);
    ASSERT_EQ(style.count(), 5);
    EXPECT_EQ(style.at(0)->headerText(), CString(L"Поз."));
    EXPECT_EQ(style.at(1)->headerText(), CString(c.second));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(style.at(i)->width(), c.widths[i]) << i;
  }
  KxDbTableStyle landscape;
  Land::makeDefaultTableStyle(&landscape);
  EXPECT_EQ(landscape.at(2)->emptyValueMode(), KxSt::kUnknownValueEmptyCell);
  EXPECT_EQ(landscape.at(1)->textJustificationMode(), KxSt::kTextJustifyLeft);

  // With the module's branch the feature data take the six values.
  KxDbTableStyle style;
  // The feature data take six values although the default style has five columns, so the two
  // counts need not match.
  Pave::connectToTableStyleData(style.featureData());
  EXPECT_EQ(style.featureData().valueCount(), 6);
}

// Without the table-styles node the host is stopped, with the line of the
// schedule kind.
TEST_F(Schedules, MissingTableStylesNodeStopsTheHost) {
  ZcDbDatabase bare(true);
  // The connect functions take no database, so the bare one is made the working database for them
  // to find no table-styles node in it.
  zcdbHostApplicationServices()->setWorkingDatabase(&bare);
  const struct {
    void (*connect)(KxStFeatureData&);
    const wchar_t* prefix;
  } cases[] = {{&Pave::connectToTableStyleData, L"!KxCvStyleManager@220: "},
               {&Arch::connectToTableStyleData, L"!KxCvStyleManager@225: "},
               {&Land::connectToTableStyleData, L"!KxCvStyleManager@230: "}};
  for (const auto& c : cases) {
    kxp::testing::ScopedAbortCapture capture;
    KxDbTableStyle style;
    // Stays empty if the call returns without stopping the host. The prefix search below then
    // finds nothing, and the case fails instead of passing unnoticed.
    std::wstring message;
    try {
      c.connect(style.featureData());
    } catch (const kxp::AbortCalled& stop) {
      message = static_cast<const wchar_t*>(stop.message());
    }
    // Searching backwards from position 0 can match only at the very start, so the text after the
    // prefix is left open.
    EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
  }
  // The bare database is destroyed when this test returns, so the host must be pointed back at the
  // drawing first or it would keep a dangling pointer.
  zcdbHostApplicationServices()->setWorkingDatabase(m_doc->database());
}

// Both copies check write access (a write check counts on the object) and
// take the base table data, the name included.
template <class T>
void ScheduleCopies() {
  T source;
  source.setName(L"Своя");
  // Gives the write count that construction alone leaves. The copy must exceed both this and the
  // source's count, so neither plain construction nor a copied counter can satisfy the check.
  const T fresh;
  T copy(source);
  EXPECT_EQ(copy.name(), CString(L"Своя"));
  EXPECT_GT(copy.writeSerial(), std::max(fresh.writeSerial(), source.writeSerial()));
  T assigned;
  // Assignment works on an object that already has a count, so it is compared with its own earlier
  // value.
  const std::uint32_t before = assigned.writeSerial();
  assigned = source;
  EXPECT_EQ(assigned.name(), CString(L"Своя"));
  EXPECT_GT(assigned.writeSerial(), before);
}

TEST_F(Schedules, CopiesCheckWriteAccessAndTakeTheBaseTableData) {
  ScheduleCopies<Arch>();
  ScheduleCopies<Land>();
  ScheduleCopies<Pave>();
}

TEST_F(Schedules, RecordsKeepTheBaseAndRefuseNewerVersions) {
  Pave table;
  table.setName(L"Своя");
  const std::vector<std::uint8_t> good = cvtest::Filed(table);
  Pave back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.name(), CString(L"Своя"));
  std::vector<std::uint8_t> newer = good;
  // The version begins four bytes before the end of the record. Setting that byte to 2 makes it
  // newer than the class reads, and the answer is eMakeMeProxy rather than a plain read error.
  newer[newer.size() - 4] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  // Dropping two bytes cuts into those last four, so the read runs out of data. Only failure is
  // required here, not a particular status.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 2);
  EXPECT_NE(kxp::testing::readBytesInto(back, cut), Zcad::eOk);
}

}  // namespace

// The pavement data items are read by position, whatever their group codes:
// a 16-bit position counts like a 32-bit one, and a text in the position
// slot still makes a row. An item that holds no text in a text slot gives an
// empty text (taken for the address of a text it would read memory that
// holds no text).
TEST_F(Schedules, PavementItemsAreReadByPosition) {
  zcdbRegApp(L"KXCV_PLOSCHADKA");
  AddHatch(2, 3, zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, L"А", 1000, L"Один", 1070, 3, 1000, L"n", 0));
  // By slot, the type is "Б", the name slot holds the integer 5, the position is 1 and the note
  // slot holds the real 2.5. The row is kept with an empty name and note, and sorts ahead of
  // position 3.
  AddHatch(2, 3, zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, L"Б", 1070, 5, 1071, 1, 1040, 2.5, 0));
  Pave table;
  EXPECT_EQ(table.approximateItemCount(), 2);
  PaveProbe().makeFeatureDataArray();
  ASSERT_EQ(Pave::feature_table_data.size(), 2u);
  EXPECT_EQ(Pave::feature_table_data[0].position, 1);
  EXPECT_EQ(Pave::feature_table_data[0].pavementType, CString(L"Б"));
  EXPECT_EQ(Pave::feature_table_data[0].name, CString());
  EXPECT_EQ(Pave::feature_table_data[0].note, CString());
  EXPECT_EQ(Pave::feature_table_data[1].position, 3);
  EXPECT_EQ(Pave::feature_table_data[1].name, CString(L"Один"));
  EXPECT_NEAR(Pave::feature_table_data[1].area, 6.0, 1e-9);
  Pave::feature_table_data.clear();

  AddHatch(2, 3, zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, L"В", 1000, L"Три", 1000, L"7", 1000, L"n", 0));
  // The same table object answered 2 before, so the count is taken from the drawing anew at each
  // call. Only the existence of the row is checked, not the position that the text "7" gives.
  EXPECT_EQ(table.approximateItemCount(), 3);
}
