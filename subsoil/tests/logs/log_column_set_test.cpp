// Log column sets: order and links under every list change, copying,
// filing of the set and its column records, the default set of a drawing.
#include "GeologyTestSupport.h"

#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"
#include "KxGoTypes.h"

#include <appearance/KxDbTreeNode.h>
#include <db/DwgFiler.h>

#include <string>
#include <vector>

namespace {

using Column = KxRsGeologyBoreholeViewColumn;

// Hands out a bare pointer. The tests pass it straight to append or insertAt and never delete it,
// so a column made here and not put into a set would leak.
Column* NamedColumn(const wchar_t* name, Column::ColumnType type = Column::kElement) {
  auto* column = new Column(type);
  column->setDescription(CString(name));
  return column;
}

// The descriptions in order, after checking that links and owners follow
// the order of the set.
std::wstring Order(const KxDbGeologyBoreholeViewColumnSet& set) {
  // The descriptions are joined without a separator, so the tests use one-letter names where the
  // order matters: "bac" can then be read back column by column.
  std::wstring names;
  const int n = set.count();
  for (int i = 0; i < n; ++i) {
    const Column* column = set.at(i);
    // The first column must have no previous one and the last no next one. In "abc" the middle
    // column has to point at a and c, so a move or removal that reorders the list without
    // relinking it fails here even when the names come out right.
    EXPECT_EQ(column->prevColumn(), i > 0 ? set.at(i - 1) : nullptr) << i;
    EXPECT_EQ(column->nextColumn(), i + 1 < n ? set.at(i + 1) : nullptr) << i;
    EXPECT_EQ(column->ownerDbObject(), set.ownerDbObject()) << i;
    names += column->description().GetString();
  }
  return names;
}

// Appends one column per character behind whatever the set already holds, so "abc" gives three
// columns and an empty string none. The two-element array supplies the terminating zero that
// CString needs.
void Fill(KxDbGeologyBoreholeViewColumnSet& set, const wchar_t* names) {
  for (const wchar_t* c = names; *c != 0; ++c) {
    const wchar_t name[2] = {*c, 0};
    set.append(NamedColumn(name));
  }
}

// Every case starts from a new set, so no change builds on an earlier one. The lambdas also pin
// the answers: 1 for a move or removal that was done, 0 for a move past either end, and the index
// for an insertion. Inserting at index 3 of "abc" is allowed and appends.
TEST(GeologyLogColumnSet, ListChangesKeepOrderAndLinks) {
  struct Case {
    const wchar_t* start;
    void (*change)(KxDbGeologyBoreholeViewColumnSet&);
    int result;
    const wchar_t* order;
  };
  const Case cases[] = {
      {L"abc", [](auto& s) {}, 0, L"abc"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.moveColumnRight(0), 1); }, 0, L"bac"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.moveColumnLeft(2), 1); }, 0, L"acb"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.moveColumnLeft(0), 0); }, 0, L"abc"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.moveColumnRight(2), 0); }, 0, L"abc"},
      {L"ab", [](auto& s) { EXPECT_EQ(s.removeAt(0), 1); }, 0, L"b"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.removeAt(1), 1); }, 0, L"ac"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.removeAt(2), 1); }, 0, L"ab"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.insertAt(0, NamedColumn(L"x")), 0); }, 0, L"xabc"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.insertAt(2, NamedColumn(L"x")), 2); }, 0, L"abxc"},
      {L"abc", [](auto& s) { EXPECT_EQ(s.insertAt(3, NamedColumn(L"x")), 3); }, 0, L"abcx"},
      {L"", [](auto& s) { EXPECT_EQ(s.insertAt(0, NamedColumn(L"x")), 0); }, 0, L"x"},
      {L"abc", [](auto& s) { s.clearAllColumn(); }, 0, L""},
  };
  for (const Case& c : cases) {
    KxDbGeologyBoreholeViewColumnSet set;
    Fill(set, c.start);
    c.change(set);
    // Order checks links and owners as well as names, so the unchanged first case also proves that
    // plain appending links the columns.
    EXPECT_EQ(Order(set), c.order) << c.start << " -> " << c.order;
  }
  KxDbGeologyBoreholeViewColumnSet three;
  Fill(three, L"abc");
  EXPECT_EQ(three.first()->description(), CString(L"a"));
  EXPECT_EQ(three.last()->description(), CString(L"c"));
}

// The target starts with five columns and the source has three, so an assignment that only
// overwrote by position would leave y and z behind.
TEST(GeologyLogColumnSet, AssignmentCopiesColumnsUnderTheTargetsOwner) {
  KxDbGeologyBoreholeViewColumnSet source;
  source.setInsertBlock(1);
  source.setBlockName(CString(L"Блок"));
  Fill(source, L"abc");
  source.at(1)->setGap(2.5);
  source.at(2)->setVisibility(0);

  KxDbGeologyBoreholeView log;
  KxDbGeologyBoreholeViewColumnSet target;
  // The owner is set before the columns are added, and they must still report the log as their
  // view. After the assignment the copied columns need the same owner, not the one of the source.
  target.setOwnerDbObject(&log);
  Fill(target, L"vwxyz");
  EXPECT_EQ(target.at(0)->ownerBoreholeView(), &log);
  target = source;
  EXPECT_EQ(target.ownerDbObject(), &log);
  EXPECT_EQ(Order(target), L"abc");
  EXPECT_EQ(target.insertBlock(), 1);
  EXPECT_EQ(target.blockName(), CString(L"Блок"));
  EXPECT_EQ(target.at(1)->gap(), 2.5);
  EXPECT_EQ(target.at(2)->visibility(), 0);
  // Different pointers mean the columns were copied one by one. Shared columns would belong to two
  // sets, and their links could follow only one of them.
  EXPECT_NE(target.at(0), source.at(0));
  EXPECT_EQ(Order(source), L"abc");  // the source keeps its own columns

  const KxDbGeologyBoreholeViewColumnSet copy(source);
  // A set made by copying has no view to belong to and is its own owner. Its columns therefore
  // find the set through ownerColumnSet and get null for the view.
  EXPECT_EQ(copy.ownerDbObject(), &copy);
  EXPECT_EQ(Order(copy), L"abc");
  EXPECT_EQ(copy.at(0)->ownerColumnSet(), &copy);
  EXPECT_EQ(copy.at(0)->ownerBoreholeView(), nullptr);
}

// The numbers are the stored ones, so they are written out instead of the enumerators. 7 stands
// for a kind outside the named ones, as a record may carry: it must give an empty name and still
// start with the common defaults.
TEST(GeologyLogColumnSet, ColumnKindsAndTheirNames) {
  const std::pair<int, const wchar_t*> kinds[] = {
      {0, L"ИГЭ"}, {1, L"Консистенция"}, {2, L"Пробы"}, {3, L"Водоносный горизонт"}, {4, L"Графики зондирования"},
      {7, L""}};
  for (const auto& [type, name] : kinds) {
    const Column column(static_cast<Column::ColumnType>(type));
    EXPECT_EQ(column.typeString(), CString(name)) << type;
    EXPECT_EQ(column.visibility(), 1);
    EXPECT_EQ(column.gap(), 0.0);
    EXPECT_TRUE(column.style().isNull());
  }
}

// Runs the writer against a memory filer and returns the bytes, so a test can compose a record
// field by field. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture anything.
std::vector<std::uint8_t> Filed(void (*write)(ZcDbDwgFiler&)) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  write(out);
  return out.buffer();
}

TEST(GeologyLogColumnSet, FilingRoundTripAndVersions) {
  KxDbGeologyBoreholeViewColumnSet set;
  set.setInsertBlock(1);
  set.setBlockName(CString(L"Колонка"));
  set.append(NamedColumn(L"Элементы", Column::kElement));
  set.append(NamedColumn(L"Пробы", Column::kProbe));
  set.append(NamedColumn(L"График", Column::kGraph));
  set.at(1)->setGap(5.0);
  set.at(2)->setVisibility(0);
  const auto bytes = kxp::testing::filedBytes(set);

  // Reading replaces the columns the set had.
  KxDbGeologyBoreholeViewColumnSet back;
  Fill(back, L"qr");
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(Order(back), L"ЭлементыПробыГрафик");
  EXPECT_EQ(back.insertBlock(), 1);
  EXPECT_EQ(back.blockName(), CString(L"Колонка"));
  EXPECT_EQ(back.at(1)->type(), Column::kProbe);
  EXPECT_EQ(back.at(1)->gap(), 5.0);
  EXPECT_EQ(back.at(2)->type(), Column::kGraph);
  EXPECT_EQ(back.at(2)->visibility(), 0);
  // Filing again what was read must give the same bytes, which also covers fields that are not
  // compared one by one above.
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // The set's own part after the label-set base: a count of 0 empties it;
  // version 2 is refused and changes nothing.
  const std::size_t base = kxp::testing::filedBytes(KxDbLabelSet()).size();
  // Keeps the label-set base of the good record and replaces what follows. The base length is the
  // size of a bare KxDbLabelSet record, so this cut falls right before the version of the set's
  // own part.
  std::vector<std::uint8_t> none(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base));
  // The own part in filing order: version, insert-block flag, block name, column count. With a
  // count of 0 no column records follow.
  const auto own = Filed([](ZcDbDwgFiler& f) {
    f.writeUInt32(1);
    f.writeBoolean(0);
    f.writeString(CString());
    f.writeInt32(0);
  });
  none.insert(none.end(), own.begin(), own.end());
  ASSERT_EQ(kxp::testing::readBytesInto(back, none), Zcad::eOk);
  EXPECT_EQ(back.count(), 0);

  std::vector<std::uint8_t> newer = bytes;
  newer[base] = 2;  // the UInt32 version, low byte first
  // The set was emptied just above, so it is filled from the good record again. Otherwise the
  // comparison after the refused read could not show that the columns survived.
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // Column records: version 2 refused, version 0 reads nothing, a kind read
  // as 7 has no name.
  Column column(Column::kAquifer);
  // A gap other than the default 0.0 shows that neither the refused version 2 nor the empty
  // version 0 touches the fields.
  column.setGap(1.5);
  EXPECT_EQ(kxp::testing::readBytesInto(column, Filed([](ZcDbDwgFiler& f) { f.writeUInt32(2); })),
            Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(column, Filed([](ZcDbDwgFiler& f) { f.writeUInt32(0); })), Zcad::eOk);
  EXPECT_EQ(column.type(), Column::kAquifer);
  EXPECT_EQ(column.gap(), 1.5);
  ASSERT_EQ(kxp::testing::readBytesInto(column, Filed([](ZcDbDwgFiler& f) {
              f.writeUInt32(1);
              f.writeUInt8(7);
              f.writeBoolean(1);
              f.writeHardPointerId(ZcDbHardPointerId());
              f.writeString(CString(L"?"));
              f.writeDouble(3.0);
            })),
            Zcad::eOk);
  EXPECT_EQ(static_cast<int>(column.type()), 7);
  EXPECT_EQ(column.typeString(), CString());
  EXPECT_EQ(column.gap(), 3.0);
}

TEST(GeologyLogColumnSet, FailedReadKeepsWhatWasRead) {
  KxDbGeologyBoreholeViewColumnSet set;
  set.setBlockName(CString(L"Б"));
  set.append(NamedColumn(L"ИГЭ", Column::kElement));
  set.append(NamedColumn(L"К", Column::kConsistency));
  set.at(1)->setGap(5.0);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(set);
  // The second column record claims a later version: 301, with the name and
  // the first column read and nothing of the set's former columns left.
  std::vector<std::uint8_t> newer = good;
  KxDbGeologyBoreholeViewColumnSet one;
  // Must repeat the description and gap of the second column in the good record. The description
  // is filed as a string, so another text could change the length and shift the computed offset.
  one.append(NamedColumn(L"К", Column::kConsistency));
  one.at(0)->setGap(5.0);
  const std::size_t tail = kxp::testing::filedBytes(one).size();
  KxDbGeologyBoreholeViewColumnSet none;
  const std::size_t head = kxp::testing::filedBytes(none).size();
  // The second record starts where a one-column set's record would end.
  const std::size_t secondAt = good.size() - (tail - head);
  // Confirms that the offset lands on a version of 1 before the byte is changed. A wrong offset
  // would damage some other field and the read might fail for a different reason.
  ASSERT_EQ(newer[secondAt], 1);
  newer[secondAt] = 2;
  KxDbGeologyBoreholeViewColumnSet target;
  for (const wchar_t* name : {L"x", L"y", L"z"}) target.append(NamedColumn(name));
  EXPECT_EQ(kxp::testing::readBytesInto(target, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(target.blockName(), CString(L"Б"));
  // Asks for at least one column, not exactly one, so it stays open whether the refused second
  // column remains in the set.
  ASSERT_GE(target.count(), 1);
  EXPECT_EQ(target.at(0)->description(), CString(L"ИГЭ"));
  // Damaged copies are read or refused without a crash.
  const auto counts = kxp::testing::mutateRecord(good, 300, 41u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbGeologyBoreholeViewColumnSet fresh;
    return kxp::testing::readBytesInto(fresh, bytes);
  });
  // At least one of the 300 damaged copies must be refused. If none were, the damage would not be
  // reaching anything the reader checks.
  EXPECT_GT(counts.second, 0);
}

// GoogleTest wants one fixture class per suite, so the tests that need a drawing cannot share the
// suite of the plain TEST cases above.
class GeologyLogColumnSetDrawing : public gotest::Drawing {};

TEST_F(GeologyLogColumnSetDrawing, DefaultSetIsOneElementColumnWithTheStandardStyle) {
  const ZcDbObjectId folder = kxgo::styleRoot(KxGo::kStyleBoreholeViewColumnElement, db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForRead), Zcad::eOk);
  // The name is asked for in lower case here and with a capital when the entry is removed further
  // down. Both must reach the same entry, so the lookup has to ignore case.
  const ZcDbObjectId standard = node->at(CString(L"стандартный"));
  // Closed at once, because the same folder is opened for write later and that fails while a
  // reader is still open.
  node->close();
  ASSERT_FALSE(standard.isNull());
  KxDbGeologyBoreholeViewColumnSet set;
  set.createDefault();
  ASSERT_EQ(set.count(), 1);
  EXPECT_EQ(set.at(0)->type(), Column::kElement);
  EXPECT_EQ(set.at(0)->style(), standard);
  EXPECT_EQ(set.at(0)->gap(), 5.0);

  // The drawing's own standard column set was made the same way.
  {
    KxDbTreeNode* sets = nullptr;
    ASSERT_EQ(zcdbOpenObject(sets, kxgo::styleRoot(KxGo::kStyleBoreholeViewColumnSet, db), ZcDb::kForRead),
              Zcad::eOk);
    const ZcDbObjectId id = sets->at(CString(L"Стандартный"));
    sets->close();
    KxDbGeologyBoreholeViewColumnSet* drawingSet = nullptr;
    ASSERT_EQ(zcdbOpenObject(drawingSet, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(drawingSet->count(), 1);
    // A check with an if, not an ASSERT: an ASSERT would leave the function before close and the
    // set would stay open in the drawing.
    if (drawingSet->count() == 1) {
      EXPECT_EQ(drawingSet->at(0)->style(), standard);
    }
    drawingSet->close();
  }

  // Without a standard style the column comes with a null style.
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Стандартный"));
  // The folder must be closed before createDefault looks for the standard style in it, since an
  // object open for write cannot be opened for read.
  node->close();
  KxDbGeologyBoreholeViewColumnSet bare;
  bare.createDefault();
  ASSERT_EQ(bare.count(), 1);
  EXPECT_TRUE(bare.at(0)->style().isNull());
}

}  // namespace
