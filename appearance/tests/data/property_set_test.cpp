// User property sets and the central storage of their values: names and
// numbers, storage records, copies, deep clone, erase and filing.
#include "ObjectDataTestSupport.h"

#include <appearance/KxStValue.h>
#include <appearance/KxStXDataLinks.h>

#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <rx/testing/AbortCapture.h>

using odtest::Open;

namespace {

// Integer property values travel as VT_I4, the same type that getValue hands back for an integer
// property in the tests below.
COleVariant PropertySetI4(int v) { return COleVariant(v, VT_I4); }

// Collects the names in set order, so one comparison checks both which properties there are and
// where they stand.
std::vector<std::wstring> Names(const KxDbDataPropertySet& set) {
  std::vector<std::wstring> names;
  for (int i = 0; i < set.count(); ++i) names.emplace_back(set.at(i)->name().GetString());
  return names;
}

}  // namespace

// Each new property takes its number from a counter in the set that removal does not turn back. P
// and Q get 1 and 2; after P is removed, R gets 3 although 1 is no longer in use.
TEST(PropertySet, NamesAreUniqueAndNumbersNeverComeBack) {
  KxDbDataPropertySet set;
  KxRsDataProperty* p = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyInteger, CString(L"P"), &set);
  KxRsDataProperty* q = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyString, CString(L"Q"), &set);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(p->number(), 1);
  EXPECT_EQ(q->number(), 2);
  set.removeAt(0);
  KxRsDataProperty* r = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyDouble, CString(L"R"), &set);
  EXPECT_EQ(r->number(), 3);
  // Same name in other case: refused by append, renamed by createProperty.
  KxRsDataPropertyBoolean clash(CString(L"q"));
  // A refused append leaves the property with its caller: it keeps -1, the number of a property
  // outside a set, and may therefore live on the stack.
  EXPECT_EQ(set.append(&clash), 0);
  EXPECT_EQ(clash.number(), -1);
  // Name clashes ignore case. "q" meets "Q" and becomes "q (1)". The next "Q" meets "Q" itself,
  // and "Q (1)" would meet "q (1)", so the suffix goes on to 2.
  EXPECT_EQ(KxDbDataPropertySet::createProperty(KxSt::kDataPropertyBoolean, CString(L"q"), &set)->name(), CString(L"q (1)"));
  EXPECT_EQ(KxDbDataPropertySet::createProperty(KxSt::kDataPropertyBoolean, CString(L"Q"), &set)->name(), CString(L"Q (2)"));
  // An empty name makes an unnamed property outside the set.
  std::unique_ptr<KxRsDataProperty> loose(KxDbDataPropertySet::createProperty(KxSt::kDataPropertyInteger, CString(), &set));
  // No set owns an unnamed property, so the caller has to delete it; the unique_ptr does that
  // here.
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->propertySet(), nullptr);
  // The four are Q, R, "q (1)" and "Q (2)". P was removed, the refused clash was never added and
  // the unnamed property stays outside.
  EXPECT_EQ(set.count(), 4);
  // 9 is no property kind, so nothing is created and the set does not grow.
  EXPECT_EQ(KxDbDataPropertySet::createProperty(static_cast<KxSt::DataPropertyType>(9), CString(L"X"), &set), nullptr);

  // Lookup by name ignores case as well. 0 can stand for "not found" because numbers start at 1.
  EXPECT_EQ(set.numberByName(CString(L"r")), 3);
  EXPECT_EQ(set.numberByName(CString(L"absent")), 0);
  // atNumber goes by the permanent number, not by position: 1 belonged to the removed P and finds
  // nothing, while 3 finds R, which now stands at index 1.
  EXPECT_EQ(set.atNumber(1), nullptr);
  EXPECT_EQ(set.atNumber(3), r);
  CString guid;
  EXPECT_EQ(set.getGuidByName(CString(L"R"), guid), 1);
  EXPECT_EQ(guid, r->propertyGUIDString());
  // MakeLower changes the string in place, so a copy is lowered and guid stays as it was read. The
  // GUID has to be found whatever the case of its letters.
  CString lower = guid;
  EXPECT_EQ(set.isExistByGuid(lower.MakeLower()), 1);
  EXPECT_EQ(set.getGuidByName(CString(L"none"), guid), 0);
}

TEST(PropertySet, OrderRenamesAndExpressionNames) {
  KxDbDataPropertySet set;
  set.setName(CString(L"Pipes"));
  for (const wchar_t* n : {L"A", L"B", L"C"}) KxDbDataPropertySet::createProperty(KxSt::kDataPropertyInteger, CString(n), &set);
  // The first property cannot go up nor the last one down. Both calls return 0 and must leave the
  // order as it was.
  EXPECT_EQ(set.movePropertyUp(0), 0);
  EXPECT_EQ(set.movePropertyDown(2), 0);
  EXPECT_EQ(Names(set), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // Moving index 2 up turns A B C into A C B; moving index 0 down then gives C A B.
  EXPECT_EQ(set.movePropertyUp(2), 1);
  EXPECT_EQ(set.movePropertyDown(0), 1);
  EXPECT_EQ(Names(set), (std::vector<std::wstring>{L"C", L"A", L"B"}));

  KxRsDataProperty* a = set.atName(CString(L"a"));
  EXPECT_EQ(a->setName(CString(L"b")), 0);  // another property's name in other case
  EXPECT_EQ(a->setName(CString()), 0);
  EXPECT_EQ(a->setName(CString(L"A")), 1);
  EXPECT_EQ(a->setName(CString(L"a")), 1);  // its own name in other case
  EXPECT_EQ(a->name(), CString(L"a"));
  // The name for expressions is "OD:", the set's name and the property's name joined by colons. It
  // is built from the current name, so the rename to "a" shows in it.
  EXPECT_EQ(a->nameForExpression(), CString(L"OD:Pipes:a"));

  // A set constructed with 1 is a semantic registry: its properties get the prefix "SD:" and no
  // set name in between.
  KxDbDataPropertySet registry(1);
  KxRsDataProperty* s = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyString, CString(L"Material"), &registry);
  EXPECT_EQ(s->nameForExpression(), CString(L"SD:Material"));
  // getKxStValue hands the new value out through the reference parameter, and the caller owns it;
  // hence the delete below.
  KxStValue* value = nullptr;
  s->getKxStValue(value);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->name(), CString(L"SD:Material"));
  delete value;
  EXPECT_EQ(s->referenceCount(), 0);  // no storage yet
}

class PropertySetInDrawing : public odtest::ObjectDataFixture {};

// Follows one storage through attach, value changes, a change of the property list and detach. The
// set and its storage are opened in turn, in scopes of their own, so that neither is still held
// when the other needs it.
TEST_F(PropertySetInDrawing, StorageRecordsFollowAttachAndPropertyChanges) {
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"Count"}, {KxSt::kDataPropertyString, L"Note"}});
  {
    Open<KxDbDataPropertySet> s(set);
    auto* count = s->atName(CString(L"Count"))->asInteger();
    // 5 is not in the domain list {2, 3} added next. A fresh record will hold 2, the first entry,
    // although 3 is nearer to 5.
    count->setDefaultValue(5);
    count->domenAppend(2, CString());
    count->domenAppend(3, CString());
    count->setDomenType(KxSt::kDomenList);
    // With the range in use, setValue accepts 9 and refuses 12 against the maximum of 10. 9 is not
    // in the domain list either, so the list does not limit what setValue stores here.
    count->setUseRange(1);
    count->setRangeMaximum(10);
    EXPECT_EQ(s->createStorage(), 0);  // has one already
  }
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  const ZcDbObjectId storageId = StorageOf(set);
  {
    Open<KxDbDataStorage> storage(storageId);
    // An object has at most one record in a storage: the second append of the same object returns
    // 0.
    EXPECT_EQ(storage->appendObject(a), 1);
    EXPECT_EQ(storage->appendObject(a), 0);
    EXPECT_EQ(storage->appendObject(b), 1);
    COleVariant v;
    ASSERT_EQ(storage->getValue(a, CString(L"count"), v), 1);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 2);  // the default snapped to the domain
    // The property name is matched without regard to case here too, as in the read above.
    EXPECT_EQ(storage->setValue(a, CString(L"COUNT"), PropertySetI4(9)), 1);
    EXPECT_EQ(storage->setValue(a, CString(L"Count"), PropertySetI4(12)), 0);  // out of range
    EXPECT_EQ(storage->setValue(a, CString(L"Missing"), PropertySetI4(1)), 0);
    EXPECT_EQ(storage->setValue(AddLine(40), CString(L"Count"), PropertySetI4(1)), 0);  // no record
    // The refused 12 must not have touched the record, so the 9 stored before it is still there.
    ASSERT_EQ(storage->getValue(a, CString(L"Count"), v), 1);
    EXPECT_EQ(v.lVal, 9);
    EXPECT_EQ(storage->setValue(b, CString(L"Note"), COleVariant(CString(L"b's"))), 1);
  }
  // Users come in the order in which they were attached. The third line, whose setValue was
  // refused, must not turn up among them.
  EXPECT_EQ(Users(set), (std::vector<ZcDbObjectId>{a, b}));
  // Remove "Note", add "Flag": every record follows, kept values stay.
  {
    Open<KxDbDataPropertySet> s(set);
    // Index 1 is "Note", since "Count" was created first.
    s->removeAt(1);
    KxDbDataPropertySet::createProperty(KxSt::kDataPropertyBoolean, CString(L"Flag"), s.get());
    // updateStorage opens the storage itself, so no other open may hold it at this point. A
    // storage still open for write makes the call stop the host, as a later test shows.
    EXPECT_EQ(s->updateStorage(), 1);
  }
  {
    Open<KxDbDataStorage> storage(storageId, ZcDb::kForRead);
    for (const ZcDbObjectId& id : {a, b}) {
      COleVariant v;
      // The removed property can no longer be read, while the added one is there in both records
      // with its default: a VT_I2 holding 0.
      EXPECT_EQ(storage->getValue(id, CString(L"Note"), v), 0);
      ASSERT_EQ(storage->getValue(id, CString(L"Flag"), v), 1);
      EXPECT_EQ(v.vt, VT_I2);
      EXPECT_EQ(v.iVal, 0);
    }
    COleVariant v;
    ASSERT_EQ(storage->getValue(a, CString(L"Count"), v), 1);
    EXPECT_EQ(v.lVal, 9);
  }
  {
    Open<KxDbDataStorage> storage(storageId);
    // Removing is refused the second time because the record has already gone.
    EXPECT_EQ(storage->removeObject(a), 1);
    EXPECT_EQ(storage->removeObject(a), 0);
    EXPECT_EQ(storage->isObjectExist(a), 0);
  }
  // Detaching the object from the storage also takes it out of the set's users.
  EXPECT_EQ(Users(set), (std::vector<ZcDbObjectId>{b}));
}

// Two ways of copying are compared: the copy constructor keeps the storage id of its source, while
// copyFrom gives the target a new storage. In both cases the source's storage and the value 4 in
// it must survive.
TEST_F(PropertySetInDrawing, CopiesNeverEraseAStorageAnotherSetUses) {
  const ZcDbObjectId source = AddSet(L"Source", {{KxSt::kDataPropertyInteger, L"N"}});
  const ZcDbObjectId target = AddSet(L"Target", {{KxSt::kDataPropertyString, L"S"}});
  const ZcDbObjectId line = AddLine();
  const ZcDbObjectId sourceStorage = StorageOf(source), targetStorage = StorageOf(target);
  {
    Open<KxDbDataStorage> storage(sourceStorage);
    storage->appendObject(line);
    storage->setValue(line, CString(L"N"), PropertySetI4(4));
  }
  // The copy constructor shares the storage id (a value copy, no database).
  {
    Open<KxDbDataPropertySet> s(source, ZcDb::kForRead);
    KxDbDataPropertySet copy(*s.get());
    EXPECT_EQ(copy.storageId(), sourceStorage);
    ASSERT_EQ(copy.count(), 1);
    // The copied property keeps its GUID but belongs to the copy. A pointer back to the source set
    // would dangle once that set is gone.
    EXPECT_EQ(copy.at(0)->propertyGUIDString(), s->at(0)->propertyGUIDString());
    EXPECT_EQ(copy.at(0)->propertySet(), &copy);
  }
  {
    Open<KxDbDataPropertySet> s(source, ZcDb::kForRead);
    Open<KxDbDataPropertySet> t(target);
    // copyFrom replaces the target's properties and storage. The property N arrives with its
    // number 1, the target's former storage is erased, and the new one is neither of the two known
    // before.
    ASSERT_EQ(t->copyFrom(s.get()), Zcad::eOk);
    EXPECT_EQ(t->atName(CString(L"N"))->number(), 1);
    EXPECT_NE(t->storageId(), sourceStorage);
    EXPECT_NE(t->storageId(), targetStorage);
  }
  EXPECT_FALSE(sourceStorage.isErased());
  EXPECT_TRUE(targetStorage.isErased());
  Open<KxDbDataStorage> storage(sourceStorage, ZcDb::kForRead);
  COleVariant v;
  ASSERT_EQ(storage->getValue(line, CString(L"N"), v), 1);
  EXPECT_EQ(v.lVal, 4);
}

// The value 8 stored before cloning serves as a witness: it must stay in the original's storage
// and must not appear in the clone's.
TEST_F(PropertySetInDrawing, DeepCloneStartsWithAnEmptyStorageOfItsOwn) {
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"}});
  const ZcDbObjectId line = AddLine();
  const ZcDbObjectId storageId = StorageOf(set);
  {
    Open<KxDbDataStorage> storage(storageId);
    storage->appendObject(line);
    storage->setValue(line, CString(L"N"), PropertySetI4(8));
  }
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(set);
  ASSERT_EQ(db->deepCloneObjects(ids, root, map), Zcad::eOk);
  // The pair goes in with the source id and a null value; compute looks the source up in the map
  // and fills in the id of the clone.
  ZcDbIdPair pair(set, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  const ZcDbObjectId clone = pair.value();
  {
    Open<KxDbDataPropertySet> c(clone);
    // The clone's storage is checked after this call, which has to leave the clone with its
    // property and a storage of its own.
    EXPECT_EQ(c->cleanupAfterDeepClone(), 1);
    EXPECT_EQ(c->count(), 1);
  }
  const ZcDbObjectId cloneStorage = StorageOf(clone);
  ASSERT_FALSE(cloneStorage.isNull());
  EXPECT_NE(cloneStorage, storageId);
  {
    Open<KxDbDataStorage> storage(cloneStorage, ZcDb::kForRead);
    // No records were carried over, so the line is attached to the original but not to the clone.
    // The new storage is owned by the clone, not by the source set.
    EXPECT_EQ(sttest::FiledRecordCount(*storage.get()), 0);
    EXPECT_EQ(storage->ownerId(), clone);
  }
  Open<KxDbDataStorage> storage(storageId, ZcDb::kForRead);
  COleVariant v;
  ASSERT_EQ(storage->getValue(line, CString(L"N"), v), 1);
  EXPECT_EQ(v.lVal, 8);
}

TEST_F(PropertySetInDrawing, ErasingTheSetErasesItsStorageAndUneraseBringsItBack) {
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"}});
  const ZcDbObjectId storageId = StorageOf(set);
  {
    Open<KxDbDataPropertySet> s(set);
    ASSERT_EQ(s->erase(), Zcad::eOk);
  }
  EXPECT_TRUE(storageId.isErased());
  {
    Open<KxDbTreeNode> node(root, ZcDb::kForRead);
    // Erasing the set also takes its key out of the tree node that held it.
    EXPECT_EQ(node->isKeyExist(CString(L"Set")), 0);
  }
  {
    // The set is erased by now, so it opens only with the last argument true; erase(false) then
    // brings it back. The storage is not touched directly: its return has to come from the set.
    Open<KxDbDataPropertySet> s(set, ZcDb::kForWrite, true);
    ASSERT_EQ(s->erase(false), Zcad::eOk);
  }
  EXPECT_FALSE(storageId.isErased());
}

// Files a set, reads it back, then reads altered bytes: a newer version, an older one, an unknown
// kind, cut data and random changes.
TEST_F(PropertySetInDrawing, FilingRoundTripVersionsAndMutation) {
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"},
                                           {KxSt::kDataPropertyDouble, L"D"},
                                           {KxSt::kDataPropertyHyperlink, L"H"}});
  std::vector<std::uint8_t> good;
  {
    Open<KxDbDataPropertySet> s(set);
    // Without N the remaining numbers are 2 and 3 and no longer match the positions. The round
    // trip thus shows that numbers and counter are read from the data rather than worked out
    // again.
    s->removeAt(0);  // the counter stays at 4
    good = sttest::Filed(*s.get());
  }
  KxDbDataPropertySet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(Names(back), (std::vector<std::wstring>{L"D", L"H"}));
  EXPECT_EQ(back.at(0)->number(), 2);
  EXPECT_EQ(back.at(0)->propertySet(), &back);
  // Filing what was read must give the same bytes, which also covers fields the checks above do
  // not look at.
  EXPECT_EQ(sttest::Filed(back), good);
  // The counter came back as filed: the next property gets 4.
  EXPECT_EQ(KxDbDataPropertySet::createProperty(KxSt::kDataPropertyString, CString(L"S"), &back)->number(), 4);

  // The set's version follows the style-object part: find it as the first
  // UInt32 1 followed by the count 2.
  std::size_t at = 0;
  // Looks for the bytes 1 0 0 0 2 0 0 0, two UInt32 values with the low byte first. The count is 2
  // because N was removed; with another number of properties this search has to change too.
  for (std::size_t i = 0; i + 8 <= good.size(); ++i)
    if (good[i] == 1 && good[i + 1] == 0 && good[i + 2] == 0 && good[i + 3] == 0 && good[i + 4] == 2 &&
        good[i + 5] == 0 && good[i + 6] == 0 && good[i + 7] == 0) {
      at = i;
      break;
    }
  // 0 would mean that the pattern was not found, and the patches below would then hit the wrong
  // bytes.
  ASSERT_GT(at, 0u);
  std::vector<std::uint8_t> newer = good;
  // Raising the low byte makes the version 2, which this class does not know: it answers
  // eMakeMeProxy instead of trying to read on.
  newer[at] = 2;
  KxDbDataPropertySet other;
  EXPECT_EQ(kxp::testing::readBytesInto(other, newer), Zcad::eMakeMeProxy);
  std::vector<std::uint8_t> old(good.begin(), good.begin() + static_cast<long>(at));
  // Keeps the style-object part and puts version 0 after it with nothing behind. That must read as
  // an empty set without a storage.
  old.insert(old.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(other, old), Zcad::eOk);
  EXPECT_EQ(other.count(), 0);
  EXPECT_TRUE(other.storageId().isNull());
  // An unknown kind code has nothing to read into.
  std::vector<std::uint8_t> badKind = good;
  // Version and count take four bytes each, so the kind of the first property starts eight bytes
  // after the version.
  badKind[at + 8] = 7;
  EXPECT_NE(kxp::testing::readBytesInto(other, badKind), Zcad::eOk);

  // Wherever the data stop within the set's own part, reading has to report an error instead of
  // accepting half a set. A new set for each cut keeps leftovers of the previous one out.
  for (std::size_t cut = at; cut < good.size(); ++cut) {
    KxDbDataPropertySet partial;
    EXPECT_NE(kxp::testing::readBytesInto(partial, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))),
              Zcad::eOk)
        << cut;
  }
  // Mutate hands 1500 altered copies of the bytes to the function and counts the statuses as
  // accepted or refused. Some changes may still read well, so the test asks for at least one
  // refusal and for a total of 1500.
  const auto [ok, refused] = sttest::Mutate(good, 1500, [](const std::vector<std::uint8_t>& bad) {
    KxDbDataPropertySet s;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(s, bad);
    // Whatever was read files again.
    EXPECT_FALSE(sttest::Filed(s).empty());
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 1500);
}

TEST_F(PropertySetInDrawing, StorageFilingKeepsRecordsOfObjectsPresent) {
  // Four kinds of property are used so that integer, boolean, real and text values all pass
  // through the filer, the text with letters outside ASCII.
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"},
                                           {KxSt::kDataPropertyBoolean, L"B"},
                                           {KxSt::kDataPropertyDouble, L"D"},
                                           {KxSt::kDataPropertyString, L"S"}});
  const ZcDbObjectId a = AddLine(), b = AddLine(5);
  const ZcDbObjectId storageId = StorageOf(set);
  std::vector<std::uint8_t> good, goodOtherDb;
  {
    Open<KxDbDataStorage> storage(storageId);
    storage->appendObject(a);
    storage->appendObject(b);
    storage->setValue(a, CString(L"N"), PropertySetI4(-3));
    storage->setValue(a, CString(L"B"), COleVariant(static_cast<short>(1), VT_I2));
    storage->setValue(b, CString(L"D"), COleVariant(2.75));
    storage->setValue(b, CString(L"S"), COleVariant(CString(L"текст")));
    // The filer is bound to the drawing because the records refer to entities by id, and the
    // reading filer has to resolve those ids in the same drawing.
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, db);
    ASSERT_EQ(storage->dwgOutFields(&out), Zcad::eOk);
    good = out.buffer();
  }
  {
    kxp::MemoryDwgFiler in(good.data(), good.size(), ZcDb::kFileFiler, db);
    KxDbDataStorage back;
    ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
    EXPECT_EQ(sttest::FiledRecordCount(back), 2);
    EXPECT_TRUE(back.isObjectExist(a) && back.isObjectExist(b));
    kxp::MemoryDwgFiler again(ZcDb::kFileFiler, db);
    ASSERT_EQ(back.dwgOutFields(&again), Zcad::eOk);
    // Equal bytes after a second filing show that the values and the order of the records
    // survived, not just their number.
    EXPECT_EQ(again.buffer(), good);
  }
  {
    // Read into a drawing that holds none of the objects: no records.
    ZcDbDatabase empty(true);
    // The same bytes are read against another database. The ids resolve to no objects there, so
    // the read succeeds but both records are dropped.
    kxp::MemoryDwgFiler in(good.data(), good.size(), ZcDb::kFileFiler, &empty);
    KxDbDataStorage back;
    ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
    EXPECT_EQ(sttest::FiledRecordCount(back), 0);
  }
  // Every proper prefix, from one byte to one short of the end, must be refused.
  for (std::size_t cut = 1; cut < good.size(); ++cut) {
    kxp::MemoryDwgFiler in(good.data(), cut, ZcDb::kFileFiler, db);
    KxDbDataStorage back;
    EXPECT_NE(back.dwgInFields(&in), Zcad::eOk) << cut;
  }
  const auto [ok, refused] = sttest::Mutate(good, 1500, [this](const std::vector<std::uint8_t>& bad) {
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, db);
    KxDbDataStorage back;
    return back.dwgInFields(&in);
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 1500);
}

// A storage that does not open stops the host with the set's source and
// line and the status text.
TEST_F(PropertySetInDrawing, UpdatingAStorageThatDoesNotOpenStopsTheHost) {
  // updateStorage returns 0 when there is no storage at all, but stops the host when there is one
  // that cannot be opened. The test keeps these two cases apart.
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"}});
  KxDbDataPropertySet loose;
  EXPECT_EQ(loose.updateStorage(), 0);  // no storage
  EXPECT_EQ(loose.createStorage(), 0);  // not in a database
  Open<KxDbDataStorage> busy(StorageOf(set));  // held open for write
  Open<KxDbDataPropertySet> s(set, ZcDb::kForRead);
  // CaptureAbort returns the text of the stop, so the test can go on and compare it. An empty
  // optional would mean that updateStorage came back normally.
  const std::optional<CString> message = kxp::testing::CaptureAbort([&] { s->updateStorage(); });
  ASSERT_TRUE(message.has_value());
  // The number after @ is a line in the set's source, so moving code there means changing this
  // text.
  EXPECT_EQ(*message, CString(L"!KxDbDataPropertySet@274: ") + zcadErrorStatusText(Zcad::eWasOpenForWrite));
}

// Reading an object-data set drops from its list of referring objects every
// object whose object data no longer name the set; the semantic registry's
// list is left as read.
TEST_F(PropertySetInDrawing, ReadingDropsReferringObjectsThatNoLongerNameTheSet) {
  KxStObjectDataManager* manager = KxStObjectDataManager::instance();
  const ZcDbObjectId set = AddSet(L"Set", {{KxSt::kDataPropertyInteger, L"N"}});
  // The last argument 1 makes this set the semantic registry, the counterpart whose list must not
  // be cleaned.
  const ZcDbObjectId registry = AddSet(L"Registry", {{KxSt::kDataPropertyInteger, L"N"}}, 1);
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  ASSERT_EQ(manager->objectAppendPropertySet(a, set), 1);
  ASSERT_EQ(manager->objectAppendPropertySet(b, set), 1);
  // b's object data stop naming the set; its record and list entry stay.
  ASSERT_EQ(kxstLabelRemoveConnection(CString(L"GENERAL_OBJECT_DATA"), b, set), 1);
  {
    Open<KxDbDataPropertySet> r(registry);
    // b is entered in the registry's list directly, without object data to back it. An object-data
    // set would lose such an entry on reading.
    r->referenceEntityAppend(b);
  }
  // Both sets are filed and read back into the same open object, so any difference in the lists
  // afterwards comes from reading.
  for (const ZcDbObjectId& id : {set, registry}) {
    Open<KxDbDataPropertySet> s(id);
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, db);
    ASSERT_EQ(s->dwgOutFields(&out), Zcad::eOk);
    kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, db);
    ASSERT_EQ(s->dwgInFields(&in), Zcad::eOk);
  }
  // a still names the set and stays, b no longer does and goes; in the registry b is kept.
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{a});
  EXPECT_EQ(Users(registry), std::vector<ZcDbObjectId>{b});
}
