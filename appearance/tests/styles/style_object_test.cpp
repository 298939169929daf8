// The style object base: stamps, users, tree sync on rename and erase,
// filing; the station data set; the database reactor.
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbStyleCopyHelper.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbTreeNode.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <db/UndoController.h>
#include <db/Xrecord.h>
#include <ed/SysVars.h>
#include <rx/ZcRxClass.h>
#include <rx/testing/AbortCapture.h>

#include "AppearanceTestSupport.h"

#include <regex>

namespace stytest {

// A styled entity whose style is set directly.
class TestStyled : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(TestStyled);
  ZcDbObjectId style;
  // Returns the plain field, so a test decides which style the entity reports to the reactor and
  // to the version 38 reader.
  ZcDbObjectId styleId() const override { return style; }
};
ZCRX_DXF_DEFINE_MEMBERS(TestStyled, L"KxDbStyleEntity", 33, 4, 0, L"TESTSTYLED", L"test styled entity")

CString LoginName() {
  // The expected stamp depends on who runs the test, so it is read from the system variable. If
  // that fails, the result is an empty string.
  resbuf rb{};
  CString name;
  if (zcedGetVar(L"LOGINNAME", &rb) == RTNORM && rb.restype == RTSTR) {
    name = rb.resval.rstring;
    // The string that came back in the resbuf belongs to the caller; it is freed only after name
    // has taken its copy.
    zcutDelString(rb.resval.rstring);
  }
  return name;
}

class StyleObjectTest : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    // The test class has to be registered before the hierarchy is rebuilt, and both come before a
    // drawing can hold its entities.
    TestStyled::rxInit();
    zcrxBuildClassHierarchy();
    doc = sttest::OpenDrawing();
    db = doc->database();
    node = Add(new KxDbTreeNode(CString(L"Folder"), 0));
  }
  void TearDown() override {
    // Drawings go first because they may still hold TestStyled entities, whose class must outlive
    // them. The class is then removed before the base fixture is torn down.
    sttest::CloseDrawings();
    if (ZcRxClass* cls = TestStyled::desc(); cls != nullptr) deleteZcRxClass(cls);
    sttest::ModuleFixture::TearDown();
  }

  ZcDbObjectId Add(ZcDbObject* obj) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, obj), Zcad::eOk);
    // A newly added object is still open for write. Without this close the tests could not open it
    // again by its id.
    obj->close();
    return id;
  }

  // A station data set named `name`, entered in the folder under its name.
  ZcDbObjectId AddStyle(const wchar_t* name) {
    auto* set = new KxDbStationDataSet();
    // Named while it has no owner yet, so there is no tree entry to follow the change.
    set->setName(CString(name));
    const ZcDbObjectId id = Add(set);
    KxDbTreeNode* folder = nullptr;
    EXPECT_EQ(zcdbOpenObject(folder, node, ZcDb::kForWrite), Zcad::eOk);
    folder->setAt(CString(name), id, true);
    // The folder must not stay open: a rename opens the owner itself and stops the host when
    // somebody else has it open for write.
    folder->close();
    return id;
  }

  ZcDbObjectId AddEntity(const ZcDbObjectId& style) {
    auto* e = new TestStyled();
    // Set before the entity is appended, since the reactor looks at the style at that moment.
    e->style = style;
    return kxp::testing::AppendToModelSpace(db, e);
  }

  // Returns the keys in the folder's own order, which the tests compare as well as the names. The
  // folder must not be open for write when this is called.
  std::vector<std::wstring> FolderKeys() {
    KxDbTreeNode* folder = nullptr;
    EXPECT_EQ(zcdbOpenObject(folder, node, ZcDb::kForRead), Zcad::eOk);
    CStringArray keys;
    folder->getKeyArray(keys, 0);
    folder->close();
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i].GetString());
    return out;
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId node;
};

TEST_F(StyleObjectTest, StampsNameTheMakerAndTheTime) {
  KxDbStationDataSet set;
  EXPECT_EQ(set.typeString(), CString(L"Базовый объект стиля"));
  // Argument 1 stamps the fixed name on both creator and modifier; argument 0 further down stamps
  // the login name on the creator.
  set.updateCreated(1);
  EXPECT_EQ(set.createdName(), CString(L"ARDENTO"));
  EXPECT_EQ(set.modifiedName(), CString(L"ARDENTO"));
  // Day, month, year and time. Only the shape is checked, as the clock reading differs from run to
  // run.
  const std::wregex stamp(L"\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}:\\d{2}");
  EXPECT_TRUE(std::regex_match(std::wstring(set.createdDate().GetString()), stamp)) << set.createdDate().GetString();
  set.updateCreated(0);
  EXPECT_EQ(set.createdName(), LoginName());
  // Puts the fixed name back as modifier, so that the login name seen afterwards can only come
  // from setDescription.
  set.updateModifiedDefault();
  set.setDescription(CString(L"described"));
  EXPECT_EQ(set.modifiedName(), LoginName());
  // Neither the type string nor the default stamps touch the modifier.
  set.updateModifiedDefault();
  set.setTypeString(CString(L"kind"));
  EXPECT_EQ(set.modifiedName(), CString(L"ARDENTO"));
}

TEST_F(StyleObjectTest, RenameKeepsTheTreeEntryInStep) {
  const ZcDbObjectId a = AddStyle(L"Alpha");
  AddStyle(L"Beta");
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
  // Starts from the fixed modifier name; a stamp made by setName would replace it with the login
  // name.
  set->updateModifiedDefault();
  set->setName(CString(L"Alpha"));  // same text: nothing, not even a stamp
  EXPECT_EQ(set->modifiedName(), CString(L"ARDENTO"));
  // A change of case alone counts as a rename: it stamps the modifier and rewrites the key.
  set->setName(CString(L"ALPHA"));
  EXPECT_EQ(set->modifiedName(), LoginName());
  set->close();
  // The key changes in place. Removing and appending the entry would have put ALPHA behind Beta.
  EXPECT_EQ(FolderKeys(), (std::vector<std::wstring>{L"ALPHA", L"Beta"}));
}

// An owner held open elsewhere, or one whose object is gone, stops the host
// with the status text; an erased owner has no entry to follow, and the
// rename goes on.
TEST_F(StyleObjectTest, RenameStopsOnAnOwnerThatCannotBeOpenedAndGoesOnPastAnErasedOne) {
  const ZcDbObjectId a = AddStyle(L"Alpha");
  {
    KxDbTreeNode* folder = nullptr;
    ASSERT_EQ(zcdbOpenObject(folder, node, ZcDb::kForWrite), Zcad::eOk);
    KxDbStationDataSet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
    // The folder is still open for write in this block, so the open inside setName gets
    // eWasOpenForWrite. CaptureAbort hands back the text the host would have stopped with.
    const std::optional<CString> message = kxp::testing::CaptureAbort([&] { set->setName(CString(L"Other")); });
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Left(1), CString(L"!"));
    EXPECT_NE(message->Find(L"KxDbStyleObject.cpp@"), -1) << message->GetString();
    EXPECT_NE(message->Find(zcadErrorStatusText(Zcad::eWasOpenForWrite)), -1) << message->GetString();
    set->close();
    folder->close();
  }
  // The folder (a node without owner) is erased alone; the style stays.
  ZcDbObject* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, node, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(folder->erase(), Zcad::eOk);
  folder->close();
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
  const std::optional<CString> message = kxp::testing::CaptureAbort([&] { set->setName(CString(L"Other")); });
  // The message is streamed only if the check fails, and then it has a value to show.
  EXPECT_FALSE(message.has_value()) << message->GetString();
  EXPECT_EQ(set->name(), CString(L"Other"));
  EXPECT_EQ(set->modifiedName(), LoginName());
  // A handle the drawing has a slot for but no object.
  ZcDbObjectId unread;
  // The second argument asks for an id to be made for a handle the drawing does not know, which
  // gives a slot with nothing in it.
  ASSERT_EQ(db->getZcDbObjectId(unread, true, ZcDbHandle(0x7FFFFFF0ull)), Zcad::eOk);
  // From here the rename looks for its tree entry through the empty slot and, unlike with the
  // erased folder, has to stop.
  set->setOwnerId(unread);
  const std::optional<CString> unreadMessage = kxp::testing::CaptureAbort([&] { set->setName(CString(L"Third")); });
  ASSERT_TRUE(unreadMessage.has_value());
  EXPECT_NE(unreadMessage->Find(zcadErrorStatusText(Zcad::ePermanentlyErased)), -1) << unreadMessage->GetString();
  set->close();
}

TEST_F(StyleObjectTest, EraseTakesTheEntryOutAndUneraseAppendsItUnderTheCurrentName) {
  const ZcDbObjectId a = AddStyle(L"Alpha");
  AddStyle(L"Beta");
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(set->erase(), Zcad::eOk);
  set->close();
  EXPECT_EQ(FolderKeys(), (std::vector<std::wstring>{L"Beta"}));
  // The last argument allows an erased object to be opened; without it the open would fail and
  // nothing could be unerased.
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(set->erase(false), Zcad::eOk);
  set->close();
  // Alpha was first before the erase and is last now: its old place is not remembered.
  EXPECT_EQ(FolderKeys(), (std::vector<std::wstring>{L"Beta", L"Alpha"}));
}

TEST_F(StyleObjectTest, AnOwnerHoldingItselfOpenIsUsedForTheErase) {
  const ZcDbObjectId a = AddStyle(L"Alpha");
  AddStyle(L"Beta");
  KxDbTreeNode* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, node, ZcDb::kForWrite), Zcad::eOk);
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
  // The folder is already open for write here, so the erase cannot open it again by id. It works
  // through this pointer instead.
  set->setParentForErase(folder);
  EXPECT_EQ(set->idParenForErase(), node);
  ASSERT_EQ(set->erase(), Zcad::eOk);
  // The pointer is good only while the folder is open, so it is cleared before the folder is
  // closed below.
  set->resetParentForErase();
  EXPECT_EQ(set->parenForErase(), nullptr);
  set->close();
  // Asked through the open pointer, because FolderKeys would have to open the folder a second
  // time.
  EXPECT_EQ(folder->count(), 1);
  EXPECT_EQ(folder->isObjectExist(a), 0);
  folder->close();
}

TEST_F(StyleObjectTest, UndoOfAnEraseLeavesTheTreeToTheUndo) {
  const ZcDbObjectId a = AddStyle(L"Alpha");
  AddStyle(L"Beta");
  // Opened after both styles are in place, so the undo takes back the erase and the folder's
  // change but not the setup.
  db->undoController().startUndoGroup();
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, a, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(set->erase(), Zcad::eOk);
  set->close();
  db->undoController().endUndoGroup();
  EXPECT_EQ(FolderKeys(), (std::vector<std::wstring>{L"Beta"}));
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(a.isErased());
  // The folder comes back as it was, the entry in its old place and once.
  EXPECT_EQ(FolderKeys(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
}

TEST_F(StyleObjectTest, UsersListHasNoNullAndNoRepeatsAndSurvivesCopyFrom) {
  const ZcDbObjectId x = Add(new ZcDbXrecord()), y = Add(new ZcDbXrecord());
  KxDbStationDataSet a, b;
  a.referenceEntityAppend(ZcDbObjectId::kNull);
  a.referenceEntityAppend(x);
  // The second x is ignored just as the null id was, which leaves a count of 1.
  a.referenceEntityAppend(x);
  EXPECT_EQ(a.referenceEntityCount(), 1);
  b.referenceEntityAppend(y);
  b.setName(CString(L"B"));
  b.setDescription(CString(L"b's"));
  b.updateCreated(1);
  b.setTypeString(CString(L"kind B"));
  // Name, description, creator and type string come over from b, but the users do not: a still
  // lists x and has not gained y.
  ASSERT_EQ(a.copyFrom(&b), Zcad::eOk);
  EXPECT_EQ(a.name(), CString(L"B"));
  EXPECT_EQ(a.description(), CString(L"b's"));
  EXPECT_EQ(a.createdName(), CString(L"ARDENTO"));
  EXPECT_EQ(a.typeString(), CString(L"kind B"));
  ZcDbObjectIdArray users;
  a.referenceEntityGetArray(users);
  ASSERT_EQ(users.length(), 1);
  EXPECT_EQ(users[0], x);
  a.referenceEntityRemove(x);
  EXPECT_EQ(a.referenceEntityCount(), 0);
  EXPECT_EQ(a.referenceCount(), 1);  // not in a database
}

TEST_F(StyleObjectTest, ReferenceCountCountsHardPointers) {
  const ZcDbObjectId style = AddStyle(L"S");
  for (int i = 0; i < 2; ++i) {
    auto* helper = new KxDbStyleCopyHelper();
    // The id has to be in the helper before it is filed, since the count comes from the hard
    // pointers that objects hold.
    helper->m_ids.append(style);
    Add(helper);
  }
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForRead), Zcad::eOk);
  // One for each helper. The folder's entry for the style adds nothing to the count, and neither
  // does the list of users, which is a separate record.
  EXPECT_EQ(set->referenceCount(), 2);
  set->close();
}

TEST_F(StyleObjectTest, AppendedStyledEntitiesJoinTheirStylesUsers) {
  sttest::SendToModule(kLoadDwgMsg);  // attaches the reactor
  const ZcDbObjectId style = AddStyle(L"S");
  const ZcDbObjectId e1 = AddEntity(style), e2 = AddEntity(style);
  // An entity without a style has to pass through the reactor without harm and must not show up in
  // the list.
  AddEntity(ZcDbObjectId::kNull);
  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectIdArray users;
  set->referenceEntityGetArray(users);
  ASSERT_EQ(users.length(), 2);
  EXPECT_EQ(users[0], e1);
  EXPECT_EQ(users[1], e2);
  set->referenceUpdate();  // every user can be reached
  set->close();
  // Detached at drawing unload: later entities go unnoticed.
  sttest::SendToModule(kUnloadDwgMsg);
  AddEntity(style);
  // The style now has three entities, but the third came after the reactor was detached, so the
  // list still holds two.
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(set->referenceEntityCount(), 2);
  set->close();
}

// A hand-made style object record of a given version: name "N", description
// "D", creator "C", modifier "M", type "T" (from version 3), then the users
// (from version 37).
std::vector<std::uint8_t> Record(std::uint32_t version, const std::vector<ZcDbObjectId>& users,
                                 std::uint32_t ownVersion = 1) {
  KxDbStationDataSet probe;
  kxp::MemoryDwgFiler out;
  // The qualified call writes only the fields of the ZcDbObject base, which come ahead of the
  // style's version in a filed record.
  probe.ZcDbObject::dwgOutFields(&out);
  out.writeUInt32(version);
  ZcDbDate date;
  // Month first: this is the fourth of May, which the style prints as 04.05.2020.
  date.setDate(5, 4, 2020);
  out.writeString(CString(L"N"));
  out.writeString(CString(L"D"));
  out.writeString(CString(L"C"));
  date.dwgOut(&out);
  out.writeString(CString(L"M"));
  date.dwgOut(&out);
  if (version >= 3) out.writeString(CString(L"T"));
  if (version >= 37) {
    // The count covers the ids as given, nulls included, so the reader must use up that many even
    // when it keeps fewer.
    out.writeInt32(static_cast<std::int32_t>(users.size()));
    for (const ZcDbObjectId& id : users) out.writeHardPointerId(id);
  }
  // The station data set's own version follows the whole style part, so it is reached only after
  // the style part has been read.
  out.writeUInt32(ownVersion);
  return out.buffer();
}

TEST_F(StyleObjectTest, FilingByVersion) {
  const ZcDbObjectId style = AddStyle(L"S"), other = AddStyle(L"O");
  // Three kinds of user: an entity of this style, an entity of another style, and an object that
  // is no entity.
  const ZcDbObjectId mine = AddEntity(style), theirs = AddEntity(other), plain = Add(new ZcDbXrecord());

  // Round trip of the current version.
  {
    KxDbStationDataSet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForWrite), Zcad::eOk);
    set->setDescription(CString(L"desc"));
    set->updateCreated(1);
    set->referenceEntityAppend(theirs);
    KxDbStationDataSet copy;
    ASSERT_EQ(kxp::testing::readBytesInto(copy, sttest::Filed(*set)), Zcad::eOk);
    EXPECT_EQ(copy.name(), CString(L"S"));
    EXPECT_EQ(copy.description(), CString(L"desc"));
    EXPECT_EQ(copy.createdDate(), set->createdDate());
    EXPECT_EQ(copy.modifiedName(), set->modifiedName());
    // The reactor entered `mine` when it was appended; version 41 takes the
    // list as it is, `theirs` included.
    EXPECT_EQ(copy.referenceEntityCount(), 2);
    set->close();
  }
  KxDbStationDataSet v2;
  ASSERT_EQ(kxp::testing::readBytesInto(v2, Record(2, {})), Zcad::eOk);
  EXPECT_EQ(v2.name(), CString(L"N"));
  EXPECT_EQ(v2.createdDate(), CString(L"04.05.2020 00:00:00"));
  // Version 2 has no type string in the record, so the default one stays.
  EXPECT_EQ(v2.typeString(), CString(L"Базовый объект стиля"));
  // Repeated ids are taken as filed; only null ids are dropped.
  KxDbStationDataSet v41;
  ASSERT_EQ(kxp::testing::readBytesInto(v41, Record(41, {plain, ZcDbObjectId::kNull, plain})), Zcad::eOk);
  // Three ids are filed, one is null, and both copies of plain remain. referenceEntityAppend would
  // have kept only one.
  EXPECT_EQ(v41.referenceEntityCount(), 2);
  KxDbStationDataSet v36;
  v36.referenceEntityAppend(plain);
  ASSERT_EQ(kxp::testing::readBytesInto(v36, Record(36, {})), Zcad::eOk);
  EXPECT_EQ(v36.typeString(), CString(L"T"));
  EXPECT_EQ(v36.referenceEntityCount(), 1);  // no list filed: kept

  // Version 38 drops entities that use another style; non-entities stay.
  KxDbStationDataSet* set = nullptr;
  // Read into the object in the drawing, because the filter compares each entity's style with the
  // id of the style being read, and an object outside a database has none.
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(*set, Record(38, {mine, ZcDbObjectId::kNull, theirs, plain})), Zcad::eOk);
  ZcDbObjectIdArray users;
  set->referenceEntityGetArray(users);
  set->close();
  // Of the four ids filed, the null and theirs are dropped. The list is replaced and not extended:
  // theirs was in it from the round trip above and is gone.
  ASSERT_EQ(users.length(), 2);
  EXPECT_EQ(users[0], mine);
  EXPECT_EQ(users[1], plain);

  // One below and one above the versions read in full, 2 and 41. The version is checked before any
  // field is stored, so the old name stays.
  for (std::uint32_t bad : {1u, 42u}) {
    KxDbStationDataSet probe;
    probe.setName(CString(L"keep"));
    EXPECT_EQ(kxp::testing::readBytesInto(probe, Record(bad, {})), Zcad::eMakeMeProxy);
    EXPECT_EQ(probe.name(), CString(L"keep"));
  }
  KxDbStationDataSet zero;
  zero.setName(CString(L"keep"));
  // Version 0 is not refused, but reading ends right there: the name "N" that follows in the
  // record is not taken.
  EXPECT_EQ(kxp::testing::readBytesInto(zero, Record(0, {})), Zcad::eOk);
  EXPECT_EQ(zero.name(), CString(L"keep"));
  // The station data set's own version.
  KxDbStationDataSet newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, Record(41, {}, 2)), Zcad::eMakeMeProxy);
}

TEST_F(StyleObjectTest, CorruptedRecordsFailCleanly) {
  const ZcDbObjectId style = AddStyle(L"S");
  const ZcDbObjectId user = AddEntity(style);
  KxDbStationDataSet source;
  source.setName(CString(L"Name"));
  source.setDescription(CString(L"Description"));
  // A real user makes the cuts below fall inside the list as well as inside the strings and dates.
  source.referenceEntityAppend(user);
  const std::vector<std::uint8_t> good = sttest::Filed(source);
  // Tries each length short of the full record, from no bytes at all to a single missing one; none
  // may pass as complete.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbStationDataSet reader;
    reader.setName(CString(L"keep"));
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    // Fields are read into the object one by one: the name is the old one,
    // the one filed, or what the filer gives for a read past the end.
    EXPECT_TRUE(reader.name() == CString(L"keep") || reader.name() == CString(L"Name") || reader.name().IsEmpty())
        << len;
  }
  // Damage inside the text may still give a readable record while damage to a version may not, so
  // both counts must be above zero.
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxDbStationDataSet reader;
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
}

// A record cut short keeps the fields read before the cut: here the name and
// the description.
TEST_F(StyleObjectTest, ARecordCutShortKeepsWhatWasRead) {
  const std::vector<std::uint8_t> full = Record(41, {});
  KxDbStationDataSet probe;
  // Built only for its size: it repeats the start of Record up to the description, so it must keep
  // the same fields in the same order.
  kxp::MemoryDwgFiler prefix;
  probe.ZcDbObject::dwgOutFields(&prefix);
  prefix.writeUInt32(41);
  prefix.writeString(CString(L"N"));
  prefix.writeString(CString(L"D"));
  KxDbStationDataSet reader;
  reader.setName(CString(L"old"));
  // The length given ends the data right after the description, so the read fails at the creator.
  EXPECT_NE(kxp::testing::readBytesInto(reader, full, prefix.buffer().size()), Zcad::eOk);
  EXPECT_EQ(reader.name(), CString(L"N"));
  EXPECT_EQ(reader.description(), CString(L"D"));
  // A user list cut after its first id keeps that id.
  const ZcDbObjectId user = Add(new ZcDbXrecord());
  const std::vector<std::uint8_t> listed = Record(41, {user, user});
  KxDbStationDataSet partial;
  // Takes off the four bytes of the own version and four more from the second id, which can then
  // no longer be read whole.
  EXPECT_NE(kxp::testing::readBytesInto(partial, listed, listed.size() - 4 - 4), Zcad::eOk);
  EXPECT_EQ(partial.referenceEntityCount(), 1);
}

}  // namespace stytest
