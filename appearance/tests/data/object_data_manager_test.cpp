// The object-data manager: finding sets, attaching them to entities, values
// with update, and what becomes of the values through erase, unerase, undo,
// copy and a save and reload of the drawing.
#include "ObjectDataTestSupport.h"

#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStValue.h>

#include <db/IdMapping.h>
#include <db/Resbuf.h>
#include <db/UndoController.h>
#include <rx/testing/AbortCapture.h>

#include <filesystem>

using odtest::Open;

namespace {

// Drives the object-data manager on entities of an open drawing. Attaching a set marks the entity
// with extended data, makes a record in the set's storage and adds the entity to the set's users;
// many checks compare these three, because erase, undo and copying treat them differently. The
// fixture supplies two sets, and its helpers read a value, the handle items of an entity and the
// number of records. The last cases cover the expression data sources, the handover to the
// semantic data manager and the per-drawing cache of roots.
COleVariant ObjectDataManagerI4(int v) { return COleVariant(v, VT_I4); }

// Counts the modified notifications of the entity it is attached to, which shows whether setValue
// touched that entity.
class ModifiedCounter : public ZcDbObjectReactor {
public:
  void modified(const ZcDbObject*) override { ++count; }
  int count = 0;
};

class ObjectDataManagerTest : public odtest::ObjectDataFixture {
protected:
  void SetUp() override {
    odtest::ObjectDataFixture::SetUp();
    set = AddSet(L"Pipes", {{KxSt::kDataPropertyInteger, L"Diameter"}, {KxSt::kDataPropertyBoolean, L"Checked"}});
    {
      Open<KxDbDataPropertySet> s(set);
      auto* d = s->atName(CString(L"Diameter"))->asInteger();
      d->setDefaultValue(100);
      // Values above 1000 are refused from here on, which gives the tests a value, 5000, that
      // setValue turns down. The default of 100 marks a record whose diameter has not been
      // changed.
      d->setUseRange(1);
      d->setRangeMaximum(1000);
    }
    other = AddSet(L"Other", {{KxSt::kDataPropertyString, L"Note"}});
  }

  // A null s means the Pipes set. The answer -1 says that there is no value, for instance because
  // the record is gone, and -2 that the variant is not VT_I4; both are outside the values the
  // tests store.
  int Value(const ZcDbObjectId& object, const ZcDbObjectId& s = ZcDbObjectId::kNull, const wchar_t* name = L"Diameter") {
    COleVariant v;
    if (!manager->getValue(object, s.isNull() ? set : s, CString(name), v)) return -1;
    return v.vt == VT_I4 ? static_cast<int>(v.lVal) : -2;
  }

  // The 1005 items the entity holds under the application.
  int HandleItems(const ZcDbObjectId& object) {
    // The last argument lets the object be opened even when erased. xData hands over a chain that
    // has to be released with zcutRelRb after the walk.
    Open<ZcDbObject> o(object, ZcDb::kForRead, true);
    resbuf* data = o->xData(L"GENERAL_OBJECT_DATA");
    int n = 0;
    for (const resbuf* rb = data; rb != nullptr; rb = rb->rbnext) n += rb->restype == 1005 ? 1 : 0;
    zcutRelRb(data);
    return n;
  }

  int RecordCount(const ZcDbObjectId& s) {
    Open<KxDbDataStorage> storage(StorageOf(s), ZcDb::kForRead);
    return sttest::FiledRecordCount(*storage.get());
  }

  KxStObjectDataManager* manager = KxStObjectDataManager::instance();
  ZcDbObjectId set, other;
};

}  // namespace

TEST_F(ObjectDataManagerTest, FindsSetsWhateverTheCase) {
  EXPECT_EQ(kxstObjectDataManager(), manager);
  EXPECT_EQ(manager->objectDataRoot(db), root);
  EXPECT_EQ(manager->propertySetIdByName(CString(L"PIPES"), db), set);
  EXPECT_TRUE(manager->propertySetIdByName(CString(L"none"), db).isNull());
  ZcDbObjectIdArray all;
  manager->getAllPropertySetArray(all, db);
  EXPECT_EQ(std::vector<ZcDbObjectId>(all.begin(), all.end()), (std::vector<ZcDbObjectId>{other, set}));
  EXPECT_EQ(manager->propertyType(set, CString(L"checked")), KxSt::kDataPropertyBoolean);
  EXPECT_EQ(manager->propertyType(set, CString(L"none")), KxSt::kDataPropertyNone);
  CString guid;
  EXPECT_EQ(manager->convertValueNameToGuid(set, CString(L"Diameter"), guid), 1);
  EXPECT_EQ(guid.GetLength(), 38);

  KxStValue* value = nullptr;
  // A name without the OD prefix and the set is refused and the pointer stays null. The full form
  // is matched without regard to case, but the result bears the stored spelling, and the caller
  // has to delete it.
  EXPECT_EQ(manager->getPropertyKxStValue(CString(L"Diameter"), value), 0);
  EXPECT_EQ(value, nullptr);
  ASSERT_EQ(manager->getPropertyKxStValue(CString(L"OD:pipes:diameter"), value), 1);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->valueType(), KxSt::kValueInteger);
  EXPECT_EQ(value->name(), CString(L"OD:Pipes:Diameter"));
  delete value;
}

TEST_F(ObjectDataManagerTest, DrawingWithoutTheNodesHasNoObjectData) {
  ZcDbDatabase* second = sttest::OpenDrawing()->database();
  sttest::SendToModule(kLoadDwgMsg);
  EXPECT_TRUE(manager->objectDataRoot(second).isNull());
  ZcDbObjectIdArray all;
  manager->getAllPropertySetArray(all, second);
  EXPECT_EQ(all.length(), 0);
  EXPECT_EQ(manager->createDataConnection(), 1);
  // A "General" entry that is not a tree node stops the host.
  {
    Open<KxDbTreeNode> styles(kxstGetStylesRoot(second));
    auto* record = new KxDbDataPropertySet();
    ZcDbObjectId id;
    ASSERT_EQ(second->addZcDbObject(id, record), Zcad::eOk);
    record->close();
    styles->setAt(CString(L"General"), id, true);
  }
  // The failure is an abort, not a return code, so CaptureAbort is needed to turn it into a
  // message the test can compare.
  const std::optional<CString> message = kxp::testing::CaptureAbort([&] { manager->objectDataRoot(second); });
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, CString(L"!KxStObjectDataManager@297: ") + zcadErrorStatusText(Zcad::eNotThatKindOfClass));
  EXPECT_TRUE(manager->objectDataRoot(nullptr).isNull());
}

TEST_F(ObjectDataManagerTest, AttachDetachAndValues) {
  const ZcDbObjectId line = AddLine();
  EXPECT_EQ(manager->objectAppendPropertySet(line, set), 1);
  // A second attach also answers 1 but must change nothing: one handle item and one record remain.
  EXPECT_EQ(manager->objectAppendPropertySet(line, set), 1);
  EXPECT_EQ(HandleItems(line), 1);
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(manager->objectIsPropertySetExist(line, set), 1);
  EXPECT_EQ(manager->objectIsPropertySetExist(line, other), 0);
  EXPECT_EQ(Value(line), 100);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{line});

  EXPECT_EQ(manager->setValue(line, set, CString(L"diameter"), ObjectDataManagerI4(250), 0), 1);
  EXPECT_EQ(Value(line), 250);
  ModifiedCounter counter;
  {
    Open<ZcDbEntity> e(line, ZcDb::kForRead);
    e->addReactor(&counter);
  }
  EXPECT_EQ(manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(5000), 1), 0);  // refused, still touched
  EXPECT_EQ(Value(line), 250);
  // The last argument of setValue asks for the entity to be touched. With 1 the counter rises even
  // for the refused 5000; with 0 the accepted 260 that follows leaves it at 1.
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(260), 0), 1);
  EXPECT_EQ(counter.count, 1);
  {
    Open<ZcDbEntity> e(line, ZcDb::kForRead);
    // The counter is a local object, so the entity must let go of it before the test ends.
    e->removeReactor(&counter);
  }
  EXPECT_EQ(manager->setValue(line, other, CString(L"Note"), ObjectDataManagerI4(1), 1), 0);  // not attached

  COleVariant v;
  ASSERT_EQ(manager->getValueForCaption(line, set, CString(L"Checked"), v), 1);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(CString(v.bstrVal), CString(L"Нет"));
  ASSERT_EQ(manager->setValue(line, set, CString(L"Checked"), COleVariant(static_cast<short>(1), VT_I2), 0), 1);
  ASSERT_EQ(manager->getValueForCaption(line, set, CString(L"Checked"), v), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"Да"));
  ASSERT_EQ(manager->getValueForCaption(line, set, CString(L"Diameter"), v), 1);
  EXPECT_EQ(v.vt, VT_I4);

  EXPECT_EQ(manager->objectClearDataPropertySet(line, set), 1);
  // Clearing puts 260 back to the default of 100; the record is still there, or the answer would
  // be -1.
  EXPECT_EQ(Value(line), 100);
  EXPECT_EQ(manager->objectClearDataPropertySet(line, other), 0);

  ZcDbObjectIdArray sets;
  manager->objectAppendPropertySet(line, other);
  EXPECT_EQ(manager->objectGetPropertySetArray(line, sets), 1);
  EXPECT_EQ(std::vector<ZcDbObjectId>(sets.begin(), sets.end()), (std::vector<ZcDbObjectId>{set, other}));

  const ZcDbObjectId bare = AddLine(30);
  EXPECT_EQ(manager->objectRemovePropertySet(bare, set), 0);
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(manager->objectRemovePropertySet(line, set), 1);
  // The one item left belongs to Other: removing a set takes away only its own mark, record and
  // user entry.
  EXPECT_EQ(HandleItems(line), 1);
  EXPECT_EQ(RecordCount(set), 0);
  EXPECT_TRUE(Users(set).empty());
  EXPECT_EQ(Value(line), -1);
}

TEST_F(ObjectDataManagerTest, CopyValueStopsAtTheFirstRefusal) {
  const ZcDbObjectId a = AddLine(), b = AddLine(20), c = AddLine(40);
  manager->objectAppendPropertySet(a, set);
  manager->objectAppendPropertySet(b, set);
  manager->setValue(a, set, CString(L"Diameter"), ObjectDataManagerI4(300), 0);
  manager->setValue(a, set, CString(L"Checked"), COleVariant(static_cast<short>(1), VT_I2), 0);
  // An empty property name copies the whole set: both the diameter and the boolean arrive in b.
  EXPECT_EQ(manager->copyValue(a, b, set, CString(), 1), 1);
  EXPECT_EQ(Value(b), 300);
  COleVariant v;
  ASSERT_EQ(manager->getValue(b, set, CString(L"Checked"), v), 1);
  EXPECT_EQ(v.iVal, 1);
  // The two sides differ: a target without a record is a failure, a source without one is a
  // success that leaves the target's 300 alone.
  EXPECT_EQ(manager->copyValue(a, c, set, CString(), 0), 0);  // c has no record
  EXPECT_EQ(manager->copyValue(c, b, set, CString(L"Diameter"), 0), 1);  // nothing to copy
  EXPECT_EQ(Value(b), 300);
}

TEST_F(ObjectDataManagerTest, ErasingDropsTheRecordsAndUneraseBringsNothingBack) {
  const ZcDbObjectId line = AddLine(), keep = AddLine(20);
  manager->objectAppendPropertySet(line, set);
  manager->objectAppendPropertySet(line, other);
  manager->objectAppendPropertySet(keep, set);
  manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(42), 0);
  {
    Open<ZcDbEntity> e(line);
    ASSERT_EQ(e->erase(), Zcad::eOk);
  }
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(RecordCount(other), 0);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{keep});
  EXPECT_EQ(manager->objectIsPropertySetExist(line, set), 1);  // the extended data stay
  EXPECT_EQ(Value(line), -1);
  {
    Open<ZcDbEntity> e(line, ZcDb::kForWrite, true);
    ASSERT_EQ(e->erase(false), Zcad::eOk);
  }
  // Clearing the erased flag with erase(false) restores the entity but not its record: the
  // extended data still name the set, while the value 42 is lost and the user list does not get
  // the line back.
  EXPECT_EQ(Value(line), -1);
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(RecordCount(other), 0);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{keep});
  EXPECT_EQ(manager->objectIsPropertySetExist(line, set), 1);
  // Attaching again makes a record with the defaults.
  EXPECT_EQ(manager->objectAppendPropertySet(line, set), 1);
  EXPECT_EQ(Value(line), 100);
  EXPECT_EQ(Users(set), (std::vector<ZcDbObjectId>{keep, line}));
}

TEST_F(ObjectDataManagerTest, UndoOfAnEraseBringsTheValuesBack) {
  const ZcDbObjectId line = AddLine();
  manager->objectAppendPropertySet(line, set);
  manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(77), 0);
  // Starts with an empty history so that the group undone below holds the erase alone and not the
  // attach and the value set before it.
  db->undoController().clear();
  db->undoController().startUndoGroup();
  {
    Open<ZcDbEntity> e(line);
    ASSERT_EQ(e->erase(), Zcad::eOk);
  }
  db->undoController().endUndoGroup();
  EXPECT_EQ(Value(line), -1);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(line.isErased());
  // Undo differs from erase(false): the storage and the user list are rolled back together with
  // the entity, so 77 is there again without a new attach.
  EXPECT_EQ(Value(line), 77);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{line});
  // Undoing an attach takes record, list entry and extended data away.
  const ZcDbObjectId second = AddLine(50);
  db->undoController().startUndoGroup();
  manager->objectAppendPropertySet(second, set);
  db->undoController().endUndoGroup();
  EXPECT_EQ(RecordCount(set), 2);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(manager->objectIsPropertySetExist(second, set), 0);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{line});
}

TEST_F(ObjectDataManagerTest, ACopyCarriesTheExtendedDataButNoRecord) {
  const ZcDbObjectId line = AddLine();
  manager->objectAppendPropertySet(line, set);
  manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(64), 0);
  ZcDbObjectId modelSpace;
  {
    Open<ZcDbEntity> e(line, ZcDb::kForRead);
    modelSpace = e->ownerId();
  }
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(line);
  ASSERT_EQ(db->deepCloneObjects(ids, modelSpace, map), Zcad::eOk);
  // The map is asked by source id: compute looks up the line and fills in the id of its copy.
  ZcDbIdPair pair(line, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  const ZcDbObjectId copy = pair.value();
  EXPECT_EQ(manager->objectIsPropertySetExist(copy, set), 1);
  // The copy names the set but has no record, so reading gives -1 until the set is attached to it.
  EXPECT_EQ(Value(copy), -1);
  EXPECT_EQ(RecordCount(set), 1);
  EXPECT_EQ(Users(set), std::vector<ZcDbObjectId>{line});
  // An attach makes its record; copyValue then gives it the source's values.
  EXPECT_EQ(manager->objectAppendPropertySet(copy, set), 1);
  EXPECT_EQ(manager->copyValue(line, copy, set, CString(), 0), 1);
  EXPECT_EQ(Value(copy), 64);
  // Changing the copy to 65 must leave the line at 64, which shows that the copy has a record of
  // its own.
  manager->setValue(copy, set, CString(L"Diameter"), ObjectDataManagerI4(65), 0);
  EXPECT_EQ(Value(line), 64);
}

TEST_F(ObjectDataManagerTest, ValuesSurviveSaveAndReloadAndTheReactorComesBackAtLoad) {
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  manager->objectAppendPropertySet(a, set);
  manager->objectAppendPropertySet(b, set);
  manager->objectAppendPropertySet(b, other);
  manager->setValue(a, set, CString(L"Diameter"), ObjectDataManagerI4(11), 0);
  manager->setValue(b, set, CString(L"Diameter"), ObjectDataManagerI4(22), 0);
  manager->setValue(b, other, CString(L"Note"), COleVariant(CString(L"заметка")), 0);
  // Object ids hold only while the drawing is open; handles are stored in the file, so they are
  // what finds the same objects after the reload.
  const ZcDbHandle ha = a.handle(), hb = b.handle(), hs = set.handle(), ho = other.handle();
  const std::wstring path = sttest::TempFile("objectdata.dwg");
  ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
  sttest::CloseDrawings();

  // Opened through the document manager, as the host opens drawings.
  ASSERT_EQ(zcDocManager->appContextOpenDocument(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  // The fixture's db still points at the closed drawing and must be moved to the new one before
  // the lookups below use it.
  db = zcDocManager->curDocument()->database();
  // The site-plan module connects the objects of a loaded drawing to their
  // data (the styles module's load does not): done here in its place.
  EXPECT_EQ(manager->createDataConnection(), 1);
  ZcDbObjectId a2, b2, set2, other2;
  ASSERT_EQ(db->getZcDbObjectId(a2, false, ha), Zcad::eOk);
  ASSERT_EQ(db->getZcDbObjectId(b2, false, hb), Zcad::eOk);
  ASSERT_EQ(db->getZcDbObjectId(set2, false, hs), Zcad::eOk);
  ASSERT_EQ(db->getZcDbObjectId(other2, false, ho), Zcad::eOk);
  EXPECT_EQ(manager->propertySetIdByName(CString(L"Pipes"), db), set2);
  // The set is passed explicitly because a null id would select the fixture's set, an id of the
  // closed drawing.
  EXPECT_EQ(Value(a2, set2), 11);
  EXPECT_EQ(Value(b2, set2), 22);
  COleVariant v;
  ASSERT_EQ(manager->getValue(b2, other2, CString(L"Note"), v), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"заметка"));
  EXPECT_EQ(Users(set2), (std::vector<ZcDbObjectId>{a2, b2}));

  // The objects are connected: erasing drops the record; connecting again
  // attaches nothing twice.
  {
    Open<ZcDbEntity> e(a2);
    ASSERT_EQ(e->erase(), Zcad::eOk);
  }
  EXPECT_EQ(RecordCount(set2), 1);
  EXPECT_EQ(Users(set2), std::vector<ZcDbObjectId>{b2});
  EXPECT_EQ(manager->createDataConnection(), 1);
  {
    Open<ZcDbEntity> e(b2);
    ASSERT_EQ(e->erase(), Zcad::eOk);
  }
  EXPECT_EQ(RecordCount(set2), 0);
  EXPECT_EQ(Users(set2), std::vector<ZcDbObjectId>{});
}

TEST_F(ObjectDataManagerTest, ExpressionsReadObjectDataThroughTheManager) {
  const ZcDbObjectId line = AddLine();
  manager->objectAppendPropertySet(line, set);
  manager->setValue(line, set, CString(L"Diameter"), ObjectDataManagerI4(315), 0);
  const KxStExpressionDataSources& sources = kxstExpressionDataSources();
  // The sources are callable entries that have to be filled in before use, so a null one ends the
  // test here instead of crashing it below.
  ASSERT_NE(sources.propertySetIdByName, nullptr);
  ASSERT_NE(sources.objectDataValue, nullptr);
  ASSERT_NE(sources.isSemanticRegistry, nullptr);
  EXPECT_EQ(sources.propertySetIdByName(CString(L"pipes")), set);
  EXPECT_EQ(sources.isSemanticRegistry(set), 0);
  COleVariant v;
  ASSERT_EQ(sources.objectDataValue(line, set, CString(L"Diameter"), v), 1);
  EXPECT_EQ(v.lVal, 315);
}

// The semantic registry of the working drawing is answered by the semantic
// data manager and its storage; object-data sets stay with their own storages.
TEST_F(ObjectDataManagerTest, TheSemanticRegistryIsHandedToTheSemanticDataManager) {
  const ZcDbObjectId registry = AddSet(L"Registry", {{KxSt::kDataPropertyInteger, L"Size"}}, 1);
  const ZcDbObjectId line = AddLine();
  COleVariant v;
  // Not yet the drawing's registry: looked for as an object-data set, whose
  // storage it does not have.
  EXPECT_EQ(manager->getValue(line, registry, CString(L"Size"), v), 0);
  ZcDbObjectId general, dataRoot;
  {
    Open<KxDbTreeNode> styles(kxstGetStylesRoot(db), ZcDb::kForRead);
    general = styles->at(CString(L"General"));
  }
  {
    Open<KxDbTreeNode> node(general);
    dataRoot = node->create(CString(L"General_Semantic_Data"), CString(L"Semantic data"));
  }
  {
    Open<KxDbTreeNode> node(dataRoot);
    // Placing the set under this key is what makes it the drawing's registry; the
    // semanticDataRegistry check below confirms it.
    node->setAtReference(CString(L"General_Semantic_Data_Registry"), registry);
  }
  int number = 0;
  {
    Open<KxDbDataPropertySet> s(registry, ZcDb::kForRead);
    // The semantic manager attaches single properties by number, not whole sets, so the number is
    // looked up by name here.
    number = s->numberByName(CString(L"Size"));
    EXPECT_EQ(s->updateStorage(), 1);
  }
  KxStSemanticDataManager* semantic = KxStSemanticDataManager::instance();
  ASSERT_EQ(semantic->semanticDataRegistry(db), registry);
  ASSERT_EQ(semantic->objectAppendProperty(line, number, db), 1);
  // Written through one manager and read through both: 7 must come back each time, so the two have
  // to work on the same stored value.
  EXPECT_EQ(manager->setValue(line, registry, CString(L"Size"), ObjectDataManagerI4(7), 0), 1);
  ASSERT_EQ(semantic->getValue(line, CString(L"Size"), v, db), 1);
  EXPECT_EQ(v.lVal, 7);
  ASSERT_EQ(manager->getValue(line, registry, CString(L"Size"), v), 1);
  EXPECT_EQ(v.lVal, 7);
  // An entity that does not carry the property is refused by the semantic
  // storage.
  EXPECT_EQ(manager->setValue(AddLine(30), registry, CString(L"Size"), ObjectDataManagerI4(1), 0), 0);
  // Object-data sets stay with their own storages.
  EXPECT_EQ(manager->getValue(line, set, CString(L"Diameter"), v), 0);
}

// The roots are cached per drawing. A drawing closed and a new one opened at
// the same address must find the new drawing's own root: an entry kept for
// the address alone would hand out the closed drawing's root, an id of
// objects that no longer exist.
TEST_F(ObjectDataManagerTest, ANewDrawingAtAClosedDrawingsAddressFindsItsOwnRoot) {
  ZcDbDatabase* const first = OpenAtTheSharedAddress();
  MakeRoot();
  // This call also puts the root in the cache for the drawing's address, which sets up the
  // situation the test is about.
  ASSERT_EQ(manager->objectDataRoot(first), root);
  const ZcDbObjectId closedRoot = root;
  ZcDbDatabase* const second = OpenAtTheSharedAddress();
  // The test means something only if the second drawing really got the address of the first, and
  // only if the new root has a different id; otherwise an outdated cache entry would go unnoticed.
  ASSERT_EQ(second, first);
  // A few objects first, so the new root is not made where the old one was.
  for (int i = 0; i < 3; ++i) AddLine();
  MakeRoot();
  ASSERT_NE(root, closedRoot);
  EXPECT_EQ(manager->objectDataRoot(second), root);
}
