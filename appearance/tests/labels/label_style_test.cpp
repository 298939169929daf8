// Label styles and sets: child styles, erase and unerase, copies, filing of
// the style, its layout and every component kind with their old versions,
// truncated and corrupted records; a style with one component of each kind
// drawn through the capture.
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStNaturalSort.h>
#include <appearance/KxStTemplateFill.h>

#include <db/MemoryDwgFiler.h>
#include <dbent/BlockReference.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <rx/ZcRxClass.h>

#include "LabelTestSupport.h"

#include <set>

namespace labeltest {

// Builds label styles both in a drawing and on the stack and checks how they nest, copy, file and
// draw. The filing tests turn an object into bytes, read those bytes into a fresh or deliberately
// preset object, and compare fields or the bytes filed again. Records of older versions are
// written by hand into a memory filer, since current code files the newest form. Tests on styles
// in a drawing pass object ids around and reopen them, because AddStyle closes what it adds. The
// drawing test feeds points and values through the fixture's answers and measures the captured
// entities.
class LabelStyleTest : public LabelFixture {
protected:
  // Returns the id because the style is closed here: after this call a caller must reopen it by id
  // before using the pointer again. The name is set after the add, while the new object is still
  // open.
  ZcDbObjectId AddStyle(KxDbLabelStyle* s, const wchar_t* name) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, s), Zcad::eOk);
    s->setName(CString(name));
    s->close();
    return id;
  }

  // A layout holding one component of each kind, settings changed.
  void FillLayout() {
    // The order of the four Add calls matters: the round trip test expects kinds 1, 2, 3, 4 at
    // indices 0 to 3, and the text below anchors to the line by its name.
    auto* line = Add<KxRsLabelEntityLine>(L"Линия");
    line->length().setValue(7);
    line->startPointYOffset().setValue(1.5);
    line->setDescription(CString(L"d"));
    auto* text = Add<KxRsLabelEntityText>(L"Текст");
    text->contents().setValue(CString(L"Ст. <[Пикет(P1)]>"));
    text->borderVisibility().setValue(1);
    text->allowCurvedText().setValue(1);
    text->maskGap().setLocked(1);
    // A failed ASSERT leaves this helper, not the calling test. The block and leader would then
    // not be added, and the callers that count four components would fail in turn.
    ASSERT_EQ(text->setAnchorEntity(CString(L"Линия")), 1);
    auto* block = Add<KxRsLabelEntityBlock>(L"Блок");
    block->count().setValue(2);
    block->useScaleViewSD().setValue(1);
    block->countSD().setValue(CString(L"n"));
    auto* leader = Add<KxRsLabelEntityLeader>(L"Выноска");
    leader->arrowSize().setValue(4.5);
    leader->elevationSD().setValue(CString(L"z"));
    layout().setAllowStationData(1);
    layout().setCoordinateReference(KxSt::kCoordinateReferenceNamedUCS);
    layout().setCoordinateUCSName(CString(L"МСК"));
    layout().planReadableBias().setValue(1.0);
  }
};

TEST_F(LabelStyleTest, ChildStylesByNameAppendRemoveAndCreate) {
  auto* parent = new KxDbLabelStyle();
  const ZcDbObjectId parentId = AddStyle(parent, L"Parent");
  const ZcDbObjectId a = AddStyle(new KxDbLabelStyle(), L"Alpha");
  ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(parent->append(a, true), 1);
  // Appending an id the parent already lists answers 0 and leaves the count at 1, so a child is
  // not listed twice.
  EXPECT_EQ(parent->append(a, true), 0);
  EXPECT_EQ(parent->count(), 1);
  EXPECT_EQ(parent->at(CString(L"Alpha")), a);
  // Child names are compared with case, so the lower-case spelling finds nothing and gives the
  // null id.
  EXPECT_TRUE(parent->at(CString(L"alpha")).isNull());
  EXPECT_EQ(parent->isNameExist(CString(L"Alpha")), 1);
  CString name;
  ZcDbObjectId id;
  parent->at(0, name, id);
  EXPECT_EQ(name, CString(L"Alpha"));

  // Gives the parent one component and one user before create, so the clone can show what is
  // carried over: the component is (count 1), the user is not (count 0).
  parent->layout().append(new KxRsLabelEntityText());
  parent->referenceEntityAppend(a);  // the parent's users are not the child's
  const ZcDbObjectId b = parent->create(CString(L"Beta"));
  ASSERT_FALSE(b.isNull());
  // Creating a name that exists returns the existing child instead of a second one, so the count
  // is 2: Alpha and Beta.
  EXPECT_EQ(parent->create(CString(L"Beta")), b);
  EXPECT_EQ(parent->count(), 2);
  parent->remove(ZcDbObjectId::kNull);  // absent: nothing changes
  EXPECT_EQ(parent->count(), 2);
  parent->close();

  KxDbLabelStyle* child = nullptr;
  ASSERT_EQ(zcdbOpenObject(child, b, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(child->name(), CString(L"Beta"));
  EXPECT_EQ(child->ownerId(), parentId);
  EXPECT_EQ(child->layout().count(), 1);  // a clone of the parent
  // The cloned component must point at the child. Had the clone kept the parent's back pointer,
  // the component would resolve its owner to the wrong style.
  EXPECT_EQ(child->layout().at(0)->ownerDbObject(), child);
  EXPECT_EQ(child->referenceEntityCount(), 0);
  child->close();

  // Names of child styles count for the numbered-name helpers.
  EXPECT_EQ(kxstIsNameExist(parentId, CString(L"Beta")), 1);
  // Beta is taken by the child made above, so the helper tries the first numbered form.
  EXPECT_EQ(kxstGetNextName(parentId, CString(L"Beta")), CString(L"Beta (1)"));
}

// Erasing a child changes the parent's list from the child's side. Starting with A, B, the erase
// leaves B at index 0, and unerase puts A at the end, index 1, so the original order is not
// restored.
TEST_F(LabelStyleTest, ErasingAChildTakesItOutOfItsParentAndUneraseAppendsIt) {
  auto* parent = new KxDbLabelStyle();
  const ZcDbObjectId parentId = AddStyle(parent, L"Parent");
  const ZcDbObjectId a = AddStyle(new KxDbLabelStyle(), L"A");
  const ZcDbObjectId b = AddStyle(new KxDbLabelStyle(), L"B");
  ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
  parent->append(a, true);
  parent->append(b, true);
  // The parent is closed before the child is touched and reopened afterwards, so the checks read
  // the list as the erase left it.
  parent->close();

  KxDbLabelStyle* child = nullptr;
  ASSERT_EQ(zcdbOpenObject(child, a, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(child->erase(), Zcad::eOk);
  child->close();
  ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(parent->count(), 1);
  EXPECT_EQ(parent->at(0), b);
  parent->close();

  // The last argument lets an erased object be opened; without it the open would be refused and
  // the child could not be unerased.
  ASSERT_EQ(zcdbOpenObject(child, a, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(child->erase(false), Zcad::eOk);
  child->close();
  ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(parent->count(), 2);
  EXPECT_EQ(parent->at(1), a);
  parent->close();
}

TEST_F(LabelStyleTest, CopiesOwnTheirLayoutAndDraggedState) {
  FillLayout();
  style->draggedState().canBeDragged().setValue(1);
  style->setUseDataFromLabel(1);
  // This copy lives on the stack and is in no drawing, so it is not closed or reopened by id.
  KxDbLabelStyle copy;
  copy.copyData(*style);
  ASSERT_EQ(copy.layout().count(), 4);
  // Different addresses show a deep copy. Shared components would be owned by two styles, and the
  // owner checks below could not hold for both.
  EXPECT_NE(copy.layout().at(0), layout().at(0));
  EXPECT_EQ(copy.layout().at(0)->ownerLayout(), &copy.layout());
  EXPECT_EQ(copy.layout().at(2)->ownerDbObject(), &copy);
  EXPECT_EQ(copy.layout().ownerStyle(), &copy);
  EXPECT_EQ(copy.draggedState().ownerStyle(), &copy);
  EXPECT_EQ(copy.canBeDragged().value(), 1);
  EXPECT_EQ(copy.useDataFromLabel(), 1);
  // Equal bytes cover the settings that are not compared one by one above.
  EXPECT_EQ(sttest::Filed(copy.layout()), sttest::Filed(layout()));
}

TEST_F(LabelStyleTest, StyleRecordRoundTripsAndReadsItsVersions) {
  FillLayout();
  style->draggedState().textHeight().setValue(5.0);
  style->setUseDataFromLabel(1);
  style->setName(CString(L"Подпись"));
  const std::vector<std::uint8_t> bytes = sttest::Filed(*style);
  KxDbLabelStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  // Filing the read style again must give the same bytes, which also catches a field that is read
  // but put in the wrong member.
  EXPECT_EQ(sttest::Filed(read), bytes);
  ASSERT_EQ(read.layout().count(), 4);
  const int kinds[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read.layout().at(i)->type(), kinds[i]);
    EXPECT_EQ(read.layout().at(i)->name(), layout().at(i)->name());
    EXPECT_EQ(read.layout().at(i)->ownerDbObject(), &read);
    EXPECT_EQ(read.layout().at(i)->ownerLayout(), &read.layout());
  }
  EXPECT_EQ(read.layout().coordinateUCSName(), CString(L"МСК"));
  EXPECT_EQ(read.layout().at(1)->asText()->maskGap().locked(), 1);

  // Version 1: layout, parent and children; dragged state and flag kept.
  kxp::MemoryDwgFiler v1;
  KxDbLabelStyle probe;
  // The qualified call bypasses virtual dispatch and writes just the base class part. The style's
  // own version number and fields are then written by hand after it.
  probe.KxDbStyleObject::dwgOutFields(&v1);
  v1.writeUInt32(1);
  layout().dwgOutFields(&v1);
  // A null parent id and a child count of zero end the record.
  v1.writeHardPointerId(ZcDbObjectId::kNull);
  v1.writeInt32(0);
  KxDbLabelStyle old;
  // The height 9 and the flag 1 are set before the read, so that fields a version 1 record does
  // not hold can be seen to survive it.
  old.draggedState().textHeight().setValue(9.0);
  old.setUseDataFromLabel(1);
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.layout().count(), 4);
  EXPECT_DOUBLE_EQ(old.draggedState().textHeight().value(), 9.0);
  EXPECT_EQ(old.useDataFromLabel(), 1);

  // Version 2 reads the dragged state but keeps the flag.
  kxp::MemoryDwgFiler v2;
  probe.KxDbStyleObject::dwgOutFields(&v2);
  v2.writeUInt32(2);
  layout().dwgOutFields(&v2);
  style->draggedState().dwgOutFields(&v2);
  v2.writeHardPointerId(ZcDbObjectId::kNull);
  v2.writeInt32(0);
  // The same object is read into again: its height goes from 9 to the filed 5, while the flag is
  // still the 1 set before the first read.
  ASSERT_EQ(kxp::testing::readBytesInto(old, v2.buffer()), Zcad::eOk);
  EXPECT_DOUBLE_EQ(old.draggedState().textHeight().value(), 5.0);
  EXPECT_EQ(old.useDataFromLabel(), 1);
  EXPECT_EQ(old.draggedState().ownerStyle(), &old);

  kxp::MemoryDwgFiler v4;
  probe.KxDbStyleObject::dwgOutFields(&v4);
  // Nothing follows the version number, so the refusal has to come from the number itself. It
  // comes before the layout is replaced, which is why the four components are still there.
  v4.writeUInt32(4);
  EXPECT_EQ(kxp::testing::readBytesInto(old, v4.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(old.layout().count(), 4);
}

TEST_F(LabelStyleTest, LayoutNamesOrderAndReferenceDirection) {
  auto* first = Add<KxRsLabelEntityText>(L"Текст.2");
  CStringArray exclude;
  exclude.Add(CString(L"Текст.1"));
  // Number 1 is excluded by the caller and 2 is held by the component above, so the next free name
  // ends in 3.
  EXPECT_EQ(layout().nextEntityName(KxSt::kLabelEntityText, &exclude), CString(L"Текст.3"));
  EXPECT_EQ(layout().nextEntityName(KxSt::kLabelEntityBlock, nullptr), CString(L"Блок.1"));
  Add<KxRsLabelEntityLine>(L"base");
  Add<KxRsLabelEntityLine>(L"base (1)");
  // Both base and base (1) are taken, giving base (2); a name nobody holds is returned unchanged.
  EXPECT_EQ(layout().nextName(CString(L"base"), nullptr), CString(L"base (2)"));
  EXPECT_EQ(layout().nextName(CString(L"free"), nullptr), CString(L"free"));

  // The order is text, base, base (1). The first cannot go up and the last cannot go down, both
  // answering 0; moving index 0 down gives base, text, base (1).
  EXPECT_EQ(layout().moveEntityUp(0), 0);
  EXPECT_EQ(layout().moveEntityDown(2), 0);
  EXPECT_EQ(layout().moveEntityDown(0), 1);
  EXPECT_EQ(layout().at(1), first);
  EXPECT_EQ(layout().indexByName(CString(L"base (1)")), 2);

  // Without direction functions the reference is the world X axis.
  layout().featureData().setFeatureGetDirectionFunc(nullptr);
  ZcGeVector2d d = layout().referenceDirection(0);
  EXPECT_DOUBLE_EQ(d.x, 1);
  EXPECT_DOUBLE_EQ(d.y, 0);
  answers().direction = ZcGeVector2d(0, 1);
  layout().featureData().setFeatureGetDirectionFunc(&Direction);
  d = layout().referenceDirection(0);
  EXPECT_DOUBLE_EQ(d.y, 1);
  // The direction function is still set and still answers (0, 1). Getting x = 1 shows that this
  // setting takes precedence over it.
  layout().orientationReference().setValue(1);  // the current UCS (world here)
  d = layout().referenceDirection(0);
  EXPECT_DOUBLE_EQ(d.x, 1);

  // A stored kind code other than 1 to 4 is refused without stopping.
  KxRsLabelLayout empty(nullptr);
  std::vector<std::uint8_t> bytes = sttest::Filed(empty);
  // An empty layout's record ends with its component count, four bytes of zero. They are cut off
  // and replaced by a count of 1 followed by the kind code 9.
  bytes.resize(bytes.size() - 4);
  kxp::MemoryDwgFiler f;
  for (std::uint8_t b : bytes) f.writeUInt8(b);
  f.writeInt32(1);
  f.writeInt32(9);
  KxRsLabelLayout read(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(read, f.buffer()), Zcad::eOk);
  EXPECT_EQ(read.count(), 0);
}

TEST_F(LabelStyleTest, LabelSetFilesItsVersion) {
  KxDbLabelSet set;
  set.setName(CString(L"Набор"));
  const std::vector<std::uint8_t> bytes = sttest::Filed(set);
  KxDbLabelSet read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.name(), CString(L"Набор"));
  std::vector<std::uint8_t> newer = bytes;
  // The version is the last four-byte field of the set's record, and its low byte comes first, so
  // this one byte turns the record into version 2.
  newer[newer.size() - 4] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(read, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(CString(KxDbLabelSet::desc()->dxfName()), CString(L"KXDBLABELSET"));
  EXPECT_EQ(CString(KxDbLabelStyle::desc()->dxfName()), CString(L"KXDBLABELSTYLE"));
  EXPECT_EQ(KxDbLabelStyle::desc()->proxyFlags(), 3071);
}

// Old component records, written field by field.
class LabelVersionTest : public LabelStyleTest {
protected:
  // The base record of a version, with a name.
  static void Base(kxp::MemoryDwgFiler& f, std::uint32_t version, const wchar_t* name) {
    // Each version extends the one before it, so the function stops early for older ones; version
    // 0 is the bare number. The component's own version and fields must be written by the caller
    // right after this.
    f.writeUInt32(version);
    if (version == 0) return;
    f.writeString(CString(name));
    f.writeString(CString(L"описание"));
    KxStPropertyBoolean(0, nullptr).dwgOutFields(&f);  // visibility
    KxStPropertyBoolean(1, nullptr).dwgOutFields(&f);
    if (version < 2) return;
    KxStPropertyEnum(2, nullptr).dwgOutFields(&f);
    for (int i = 0; i < 3; ++i) KxStPropertyString(CString(L"sd"), nullptr).dwgOutFields(&f);
    if (version < 3) return;
    // Text records of version 3 carry this dragged visibility a second time, so the 0 here must
    // differ from the 1 written there for the test to tell which one wins.
    KxStPropertyBoolean(0, nullptr).dwgOutFields(&f);
  }
};

TEST_F(LabelVersionTest, BaseRecordVersions) {
  kxp::MemoryDwgFiler v1;
  Base(v1, 1, L"old");
  v1.writeUInt32(0);  // the line's own version 0
  KxRsLabelEntityLine line;
  ASSERT_EQ(kxp::testing::readBytesInto(line, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(line.name(), CString(L"old"));
  EXPECT_EQ(line.visibility().value(), 0);
  // Display mode and the elevation string are not in a version 1 base record, so a new line keeps
  // the values it was constructed with.
  EXPECT_EQ(line.displayMode().value(), 0u);
  EXPECT_TRUE(line.elevationSDString().IsEmpty());

  kxp::MemoryDwgFiler v4;
  // The base part and the line part each check their own version. Here the base number 4 is
  // refused; below, a valid base of version 3 is followed by a line version 2 that is refused.
  v4.writeUInt32(4);
  EXPECT_EQ(kxp::testing::readBytesInto(line, v4.buffer()), Zcad::eMakeMeProxy);
  kxp::MemoryDwgFiler line2;
  Base(line2, 3, L"x");
  line2.writeUInt32(2);
  EXPECT_EQ(kxp::testing::readBytesInto(line, line2.buffer()), Zcad::eMakeMeProxy);
}

TEST_F(LabelVersionTest, TextVersionsOneAndThree) {
  // The text record is split in two because version 3 puts three fields between the halves, while
  // version 1 has the halves side by side. The order of the writes is the order in which the
  // fields are read.
  auto textA = [](kxp::MemoryDwgFiler& f) {
    KxStPropertyString(CString(L"<ОБЪЕКТ>"), nullptr).dwgOutFields(&f);
    KxStPropertyEnum(1, nullptr).dwgOutFields(&f);
    KxStPropertyString(CString(L"old"), nullptr).dwgOutFields(&f);
    for (double v : {3.0, 0.0}) KxStPropertyDouble(v, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(6, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(0, nullptr).dwgOutFields(&f);
    for (double v : {0.0, 0.0}) KxStPropertyDouble(v, nullptr).dwgOutFields(&f);
    KxStPropertyColor().dwgOutFields(&f);
    // The enum property holds an unsigned value, so -1 is filed as 4294967295.
    KxStPropertyEnum(static_cast<std::uint32_t>(-1), nullptr).dwgOutFields(&f);  // lineweight
  };
  auto textM = [](kxp::MemoryDwgFiler& f) {
    KxStPropertyBoolean(1, nullptr).dwgOutFields(&f);
    KxStPropertyColor().dwgOutFields(&f);
    KxStPropertyDouble(0.5, nullptr).dwgOutFields(&f);
    KxStPropertyBoolean(0, nullptr).dwgOutFields(&f);
    KxStPropertyBoolean(1, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(1, nullptr).dwgOutFields(&f);
    KxStPropertyDouble(0.3, nullptr).dwgOutFields(&f);
    KxStPropertyColor().dwgOutFields(&f);
    KxStPropertyLinetype(ZcDbObjectId::kNull, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(0, nullptr).dwgOutFields(&f);
  };
  kxp::MemoryDwgFiler v1;
  Base(v1, 3, L"t");
  v1.writeUInt32(1);
  textA(v1);
  textM(v1);
  KxRsLabelEntityText text;
  // These three values are not in a version 1 record. They are set to something recognisable
  // first, and the read must leave them alone.
  text.emptyValueMode().setValue(2);
  text.draggedShelfMode().setValue(1);
  text.allowCurvedText().setValue(1);
  ASSERT_EQ(kxp::testing::readBytesInto(text, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(text.contents().value(), CString(L"old"));
  EXPECT_DOUBLE_EQ(text.borderGap().value(), 0.3);
  EXPECT_EQ(text.emptyValueMode().value(), 2u);
  EXPECT_EQ(text.draggedShelfMode().value(), 1u);
  EXPECT_EQ(text.allowCurvedText().value(), 1);

  kxp::MemoryDwgFiler v3;
  Base(v3, 3, L"t");  // dragged visibility 0 in the base ...
  v3.writeUInt32(3);
  textA(v3);
  KxStPropertyEnum(1, nullptr).dwgOutFields(&v3);     // empty value mode
  KxStPropertyBoolean(1, nullptr).dwgOutFields(&v3);  // ... and 1 here
  KxStPropertyEnum(2, nullptr).dwgOutFields(&v3);     // shelf mode
  textM(v3);
  KxRsLabelEntityText three;
  ASSERT_EQ(kxp::testing::readBytesInto(three, v3.buffer()), Zcad::eOk);
  // The text part is read after the base part, so its 1 replaces the 0 read from the base.
  EXPECT_EQ(three.draggedVisibility().value(), 1);
  EXPECT_EQ(three.emptyValueMode().value(), 1u);
  EXPECT_EQ(three.draggedShelfMode().value(), 2u);
  EXPECT_EQ(three.maskVisibility().value(), 1);

  kxp::MemoryDwgFiler v6;
  Base(v6, 3, L"t");
  v6.writeUInt32(6);
  EXPECT_EQ(kxp::testing::readBytesInto(three, v6.buffer()), Zcad::eMakeMeProxy);
}

TEST_F(LabelVersionTest, BlockVersionsOneAndTwo) {
  const ZcDbObjectId mark = MakeBlock(L"MARK", 1, 1);
  // Version 2 adds fields in two places: five before the colour and three strings at the end.
  // Reading with the wrong version would therefore shift each field from the colour on, not just
  // lose the tail.
  auto common = [&](kxp::MemoryDwgFiler& f, bool v2) {
    KxStPropertyString(CString(L"<ОБЪЕКТ>"), nullptr).dwgOutFields(&f);
    KxStPropertyEnum(0, nullptr).dwgOutFields(&f);
    KxStPropertyBlock(mark, nullptr).dwgOutFields(&f);
    for (double v : {4.0, 0.0}) KxStPropertyDouble(v, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(4, nullptr).dwgOutFields(&f);
    for (double v : {1.0, 2.0}) KxStPropertyDouble(v, nullptr).dwgOutFields(&f);
    if (v2) {
      KxStPropertyBoolean(1, nullptr).dwgOutFields(&f);
      for (double v : {2.0, 3.0}) KxStPropertyDouble(v, nullptr).dwgOutFields(&f);
      KxStPropertyInteger(5, nullptr).dwgOutFields(&f);
      KxStPropertyDouble(1.0, nullptr).dwgOutFields(&f);
    }
    KxStPropertyColor().dwgOutFields(&f);
    KxStPropertyLinetype(ZcDbObjectId::kNull, nullptr).dwgOutFields(&f);
    KxStPropertyEnum(0, nullptr).dwgOutFields(&f);
    if (v2)
      for (int i = 0; i < 3; ++i) KxStPropertyString(CString(L"s"), nullptr).dwgOutFields(&f);
  };
  kxp::MemoryDwgFiler v1;
  Base(v1, 3, L"b");
  v1.writeUInt32(1);
  common(v1, false);
  KxRsLabelEntityBlock block;
  // The value 7 survives the version 1 read, and the version 2 read into the same block then
  // replaces it with the filed 5.
  block.count().setValue(7);
  ASSERT_EQ(kxp::testing::readBytesInto(block, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(block.block().value(), mark);
  EXPECT_DOUBLE_EQ(block.offsetY().value(), 2.0);
  EXPECT_EQ(block.count().value(), 7);  // not in version 1

  kxp::MemoryDwgFiler v2;
  Base(v2, 3, L"b");
  v2.writeUInt32(2);
  common(v2, true);
  // Serves the same purpose for version 2: the 1 is expected to be there after the read, as that
  // record has no such field.
  block.useScaleViewSD().setValue(1);
  ASSERT_EQ(kxp::testing::readBytesInto(block, v2.buffer()), Zcad::eOk);
  EXPECT_EQ(block.count().value(), 5);
  EXPECT_EQ(block.countSD().value(), CString(L"s"));
  EXPECT_EQ(block.useScaleViewSD().value(), 1);  // not in version 2
}

TEST_F(LabelVersionTest, LayoutVersionOneKeepsLaterFields) {
  kxp::MemoryDwgFiler v1;
  v1.writeUInt32(1);
  KxRsLabelLayout source(nullptr);
  // The properties come from a default layout, and their order in this list is the order of the
  // record.
  for (const KxStProperty* p : std::initializer_list<const KxStProperty*>{
           &source.textStyle(), &source.visibility(), &source.displayMode(), &source.layer(), &source.useScale(),
           &source.orientationReference(), &source.planReadableText(), &source.planReadableBias(),
           &source.forceInsertionType(), &source.forceInsideCurve()})
    p->dwgOutFields(&v1);
  // The 3 and the 1 after it are read back below as the allowed entity types and the display tag
  // flag. The closing 32-bit zero is the component count.
  v1.writeUInt8(3);
  v1.writeBoolean(1);
  v1.writeBoolean(0);
  v1.writeInt32(0);
  KxRsLabelLayout read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(read.entityAllowedType(), 3);
  EXPECT_EQ(read.allowDisplayTag(), 1);
  EXPECT_EQ(read.allowStationData(), 0);
  // The coordinate reference and UCS name are not in version 1, so the values the layout was
  // constructed with remain.
  EXPECT_EQ(read.coordinateReference(), KxSt::kCoordinateReferenceWorld);
  EXPECT_EQ(read.coordinateUCSName(), CString(L"STROYSETKA"));

  std::vector<std::uint8_t> newer = sttest::Filed(read);
  // The layout's version is the first field, so changing its low byte is enough to make the record
  // look like version 4.
  newer[0] = 4;
  EXPECT_EQ(kxp::testing::readBytesInto(read, newer), Zcad::eMakeMeProxy);
}

// Every component kind and the layout round trip; every prefix of the
// record and many corrupted copies read with a clear status.
TEST_F(LabelStyleTest, TruncatedAndCorruptedRecordsFailCleanly) {
  FillLayout();
  const std::vector<std::uint8_t> good = sttest::Filed(*style);
  for (int i = 0; i < layout().count(); ++i) {
    const KxRsLabelEntity* c = layout().at(i);
    kxp::MemoryDwgFiler out;
    ASSERT_EQ(c->dwgOutFields(&out), Zcad::eOk);
    // The component is built with no style or layout behind it, so its record must be readable on
    // its own.
    std::unique_ptr<KxRsLabelEntity> back;
    switch (c->type()) {
      case KxSt::kLabelEntityLine: back = std::make_unique<KxRsLabelEntityLine>(nullptr); break;
      case KxSt::kLabelEntityText: back = std::make_unique<KxRsLabelEntityText>(nullptr); break;
      case KxSt::kLabelEntityBlock: back = std::make_unique<KxRsLabelEntityBlock>(nullptr); break;
      default: back = std::make_unique<KxRsLabelEntityLeader>(nullptr); break;
    }
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(back->dwgInFields(&in), Zcad::eOk);
    kxp::MemoryDwgFiler again;
    back->dwgOutFields(&again);
    // The kind code is printed on failure to tell which component differs, since the loop covers
    // all four.
    EXPECT_EQ(again.buffer(), out.buffer()) << c->type();
  }
  // Tries every third length from 0 up to at most two bytes short of the full record. Writing n +
  // 1 on the left avoids subtracting from an unsigned size.
  for (std::size_t n = 0; n + 1 < good.size(); n += 3) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    KxDbLabelStyle read;
    EXPECT_NE(kxp::testing::readBytesInto(read, cut), Zcad::eOk) << n;
  }
  const auto [ok, refused] = sttest::Mutate(good, 600, [](const std::vector<std::uint8_t>& bytes) {
    // A new style for each altered copy keeps one bad record from affecting the next.
    KxDbLabelStyle read;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bytes);
    // Whatever was read can be queried and drawn without harm.
    kxp::RecordingDraw rec;
    // Drawn even when the read failed, because a failed read can leave components in the layout.
    // Nothing is compared; the point is that drawing returns.
    read.layout().drawLayout(&rec, nullptr);
    return es;
  });
  // An altered byte may still give a readable record, for instance inside a number, so the split
  // between read and refused is not fixed. The test asks for some refusals and a full total.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 600);
}

// A style with one component of each kind laid out on a labelled point.
TEST_F(LabelStyleTest, EachComponentKindLaysOutInTheCapture) {
  const ZcDbObjectId mark = MakeBlock(L"MARK", 2, 10);
  answers().points[0] = ZcGePoint2d(0, 0);
  answers().points[1] = ZcGePoint2d(10, 10);
  // The value is declared to the layout under this name, and the number for it comes from
  // answers() under the same name. The P2 in the text contents gives two decimals, hence H=154.25.
  layout().featureData().valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Отметка", nullptr), 1, 0, 0);
  answers().values[L"Отметка"] = 154.25;

  auto* leader = Add<KxRsLabelEntityLeader>(L"Выноска");
  leader->draggedPointAnchorPoint().setValue(1);
  auto* text = Add<KxRsLabelEntityText>(L"Текст");
  text->contents().setValue(CString(L"H=<[Отметка(P2)]>"));
  text->attachment().setValue(KxSt::kTextAttachmentBottomLeft);
  ASSERT_EQ(text->setAnchorEntity(CString(L"Выноска")), 1);
  auto* line = Add<KxRsLabelEntityLine>(L"Отрезок");
  ASSERT_EQ(line->setStartPointAnchorEntity(CString(L"Выноска")), 1);
  line->startPointAnchorPoint().setValue(2);  // the shelf end
  line->length().setValue(3);
  // Minus a quarter turn points the line straight down: from the shelf end at (10 + w, 10) its
  // length of 3 ends at (10 + w, 7).
  line->angle().setValue(-1.5707963267948966);
  auto* block = Add<KxRsLabelEntityBlock>(L"Блок");
  block->block().setValue(mark);
  ASSERT_EQ(block->setAnchorEntity(CString(L"Отрезок")), 1);
  block->anchorPoint().setValue(2);
  block->attachment().setValue(1);  // top centre on the line's end
  block->angle().setValue(1.5707963267948966);  // upright again along the downward line

  KxGiWorldDraw capture;
  style->layout().drawLayout(&capture, nullptr);
  ZcDbVoidPtrArray list;
  capture.entityArray(list);
  std::vector<std::unique_ptr<ZcDbEntity>> got;
  // The captured entities arrive as raw pointers; the unique pointers free them even if an
  // assertion ends the test early.
  for (void* p : list) got.emplace_back(static_cast<ZcDbEntity*>(p));

  const ZcDbMText* mtext = nullptr;
  const ZcDbBlockReference* ref = nullptr;
  for (const auto& e : got) {
    if (auto* m = ZcDbMText::cast(e.get()); m != nullptr) mtext = m;
    if (auto* r = ZcDbBlockReference::cast(e.get()); r != nullptr) ref = r;
  }
  ASSERT_NE(mtext, nullptr);
  EXPECT_EQ(CString(mtext->contentsConst()), CString(L"H=154.25"));
  EXPECT_EQ(mtext->location(), ZcGePoint3d(10, 10, 0));  // on the shelf start
  // The text width depends on the font, so it is measured here and the expected points are
  // expressed through it.
  const double w = mtext->actualWidth();
  // The shelf is as long as the text; the line hangs 3 down from its end;
  // the block's top centre sits there.
  ExpectPoint(leader->acadEndPointLocation(), 10 + w, 10);
  ExpectPoint(line->acadEndPointLocation(), 10 + w, 7);
  ASSERT_NE(ref, nullptr);
  // The block is 2 wide and 10 high, so a scale of 0.3 draws it 0.6 by 3. With its top centre at
  // (10 + w, 7), the insertion point at its lower left is 0.3 to the left and 3 below, at y = 4.
  EXPECT_NEAR(ref->scaleFactors().sx, 0.3, 1e-12);
  ExpectPoint(block->acadPointLocation(4), 10 + w, 7);
  EXPECT_NEAR(ref->position().x, 10 + w - 0.3, 1e-9);
  EXPECT_NEAR(ref->position().y, 4, 1e-9);

  // Plain entities for explode, one per component.
  ZcArray<void*> plain;
  layout().getAcadEntities(plain);
  EXPECT_EQ(plain.length(), 4);
  // The caller owns these entities. The cast is needed because deleting through a void pointer
  // would not run their destructors.
  for (void* p : plain) delete static_cast<ZcDbEntity*>(p);

  // Disconnecting also drops what was drawn: the text no longer has an entity afterwards.
  style->disconnectFeatureData();
  ZcGePoint2d where;
  EXPECT_EQ(layout().featureData().getLocation(0, where, nullptr), 0);  // no location function
  EXPECT_EQ(text->acadEntity(), nullptr);
}

// A style that is in no drawing has no database to add a child to: create
// gives the null id and leaves the child list alone instead of adding the
// clone to a null database (which would crash).
TEST_F(LabelStyleTest, CreateOutsideAnyDrawingAddsNothing) {
  KxDbLabelStyle loose;
  // States the condition the test rests on; a style with a database would take the path that adds
  // a clone.
  ASSERT_EQ(loose.database(), nullptr);
  EXPECT_TRUE(loose.create(CString(L"Дочерний")).isNull());
  EXPECT_EQ(loose.count(), 0);
  EXPECT_EQ(loose.isNameExist(CString(L"Дочерний")), 0);
}

// A component whose record fails is kept with what it read, and ends the
// read with its own status: a component of a newer version must not leave
// the layout reported as read.
TEST_F(LabelStyleTest, LayoutKeepsAComponentWhoseRecordFailsAndReportsIt) {
  KxRsLabelLayout one(nullptr);
  auto* text = new KxRsLabelEntityText(nullptr);
  text->setName(CString(L"Обрыв"));
  ASSERT_EQ(one.append(text), 1);
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(one);
  // The component is the last thing in the layout's record, so the cut falls in its tail. Its name
  // stands near the front and is read before the data runs out.
  bytes.resize(bytes.size() - 6);  // the text record is cut short
  KxRsLabelLayout back(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(back.at(0)->name(), CString(L"Обрыв"));
  EXPECT_EQ(back.at(0)->ownerLayout(), &back);

  KxRsLabelLayout lines(nullptr);
  auto* line = new KxRsLabelEntityLine(nullptr);
  ASSERT_EQ(lines.append(line), 1);
  kxp::MemoryDwgFiler component;
  // Filed after the append, because append names an unnamed component and the name changes the
  // record's length. Measured earlier, the offset below would be wrong.
  ASSERT_EQ(line->dwgOutFields(&component), Zcad::eOk);
  std::vector<std::uint8_t> newer = kxp::testing::filedBytes(lines);
  // The component ends the layout's record, so subtracting its size gives its first byte, the low
  // byte of its version number.
  const std::size_t at = newer.size() - component.size();  // the component's own version
  newer[at] = 99;
  KxRsLabelLayout read(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(read, newer), Zcad::eMakeMeProxy);
  // The refused line still counts as a component, while the layout's read returns the line's
  // status and not success.
  EXPECT_EQ(read.count(), 1);
}

// No component is refused (naming it would dereference null); a component
// the layout already holds finds its own name taken, even after losing it.
TEST_F(LabelStyleTest, LayoutRefusesNoComponentAndOneItHolds) {
  KxRsLabelLayout holder(nullptr);
  EXPECT_EQ(holder.append(nullptr), 0);
  auto* line = new KxRsLabelEntityLine(nullptr);
  ASSERT_EQ(holder.append(line), 1);
  EXPECT_EQ(holder.append(line), 0);
  line->setName(CString());
  // With its name cleared, the line is first given the next default name. As it is itself in the
  // list, that name is then found in use and the append is refused, leaving the count at 1.
  EXPECT_EQ(holder.append(line), 0);
  EXPECT_EQ(line->name(), CString(L"Отрезок.1"));  // named again before its name is found taken
  EXPECT_EQ(holder.count(), 1);
}

}  // namespace labeltest
