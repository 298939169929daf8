// Semantic data: property groups, the semantic storage and the manager's
// tags, what becomes of values through erase, unerase, undo, copy and a
// save and reload, and the filing of groups and storage.
#include "PropertyDataTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>

#include <db/UndoController.h>
#include <rx/testing/AbortCapture.h>

#include <functional>
#include <optional>

using pdtest::Open;

namespace {

COleVariant SemanticDataI4(int v) { return COleVariant(v, VT_I4); }

// Gives a test a registry with three properties, numbered in the order SetUp() adds them: Material
// 1, Diameter 2 and Checked 3. Tests attach these numbers to lines through the semantic manager
// and compare three views of the result: the stored value, the tags on the entity and the
// registry's list of users. The views may differ, as after an unerase, where the tag is there and
// the value is not.
class SemanticDataTest : public pdtest::PropertyDataFixture {
protected:
  void SetUp() override {
    pdtest::PropertyDataFixture::SetUp();
    material = AddProperty(KxSt::kDataPropertyString, L"Material");
    diameter = AddProperty(KxSt::kDataPropertyInteger, L"Diameter");
    checked = AddProperty(KxSt::kDataPropertyBoolean, L"Checked");
    Open<KxDbDataPropertySet> set(sdRegistry);
    auto* d = set->atNumber(diameter)->asInteger();
    // Tests rely on both numbers: 100 is what a fresh attach reads back, and the maximum of 1000
    // makes 1001 a value that must be refused while 250 passes.
    d->setDefaultValue(100);
    d->setUseRange(1);
    d->setRangeMaximum(1000);
  }

  // Folds the outcome into one number: -1 when the manager has no value to give, -2 when it gives
  // one of another type. The tests store only positive diameters, so neither can be mistaken for a
  // stored value.
  int Diameter(const ZcDbObjectId& entity) {
    COleVariant v;
    if (!semantic->getValue(entity, CString(L"Diameter"), v, kxdbGetDb())) return -1;
    return v.vt == VT_I4 ? static_cast<int>(v.lVal) : -2;
  }

  // Registry numbers, not positions. The manager's calls take these, while removeAt() on the set
  // counts positions from zero, so Diameter is number 2 at position 1.
  int material = 0, diameter = 0, checked = 0;
};

TEST_F(SemanticDataTest, NodesAreFoundAndNumbersAreNeverReused) {
  EXPECT_EQ(semantic->semanticDataRegistry(db), sdRegistry);
  EXPECT_EQ(semantic->semanticDataGroupRoot(db), sdGroups);
  ZcArray<int> numbers;
  semantic->getAllPropertyNumberArray(numbers, db);
  EXPECT_EQ(numbers, (ZcArray<int>{1, 2, 3}));
  {
    Open<KxDbDataPropertySet> set(sdRegistry);
    set->removeAt(0);
    set->updateStorage();
  }
  // Number 1 went with Material, yet the next property gets 4. A tag or group that still names 1
  // can therefore not come to mean Depth.
  EXPECT_EQ(AddProperty(KxSt::kDataPropertyDouble, L"Depth"), 4);
}

TEST_F(SemanticDataTest, DrawingWithoutStylesRootHasNoSemanticData) {
  // Closes the fixture's own drawing too, so ids such as sdRegistry must not be used from here on.
  sttest::CloseDrawings();
  ZcApDocument* bare = sttest::OpenDrawing();  // no module load message: no style tree
  ZcDbDatabase* other = bare->database();
  EXPECT_TRUE(semantic->semanticDataRoot(other).isNull());
  EXPECT_TRUE(quantity->quantityDataRoot(other).isNull());
  ZcArray<int> numbers;
  semantic->getAllPropertyNumberArray(numbers, other);
  EXPECT_TRUE(numbers.isEmpty());
  COleVariant v;
  EXPECT_EQ(semantic->getValue(ZcDbObjectId::kNull, CString(L"Diameter"), v, other), 0);
  // The fixture's pointer still names the drawing closed at the top of this test, so it is cleared
  // before the fixture is torn down.
  db = nullptr;
}

TEST_F(SemanticDataTest, GroupListEdits) {
  const ZcDbObjectId id = AddGroup<KxDbSemanticPropertyGroup>(sdGroups, L"Pipes", {material, diameter});
  Open<KxDbSemanticPropertyGroup> g(id);
  EXPECT_EQ(g->append(material), 0);
  // The number lands at position 2, so 1 is a success flag and not an index; the 0 above means
  // that the number was already listed.
  EXPECT_EQ(g->append(checked), 1);
  EXPECT_EQ(g->movePropertyUp(0), 0);
  EXPECT_EQ(g->movePropertyDown(2), 0);
  // Turns material, diameter, checked into material, checked, diameter. The two moves before it
  // would leave the ends of the list and change nothing, as does removing position 7 after it.
  EXPECT_EQ(g->movePropertyUp(2), 1);
  g->removeAt(7);
  ASSERT_EQ(g->count(), 3);
  EXPECT_EQ(g->at(0), material);
  EXPECT_EQ(g->at(1), checked);
  EXPECT_EQ(g->at(2), diameter);
  EXPECT_EQ(g->isExist(checked), 1);
  g->removeAll();
  EXPECT_EQ(g->count(), 0);
}

TEST_F(SemanticDataTest, AttachingWritesOneTagAndTheDefault) {
  const ZcDbObjectId line = AddLine();
  EXPECT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
  EXPECT_EQ(Diameter(line), 100);
  // The name is in lower case here and still finds Diameter, so case does not matter in names.
  EXPECT_EQ(semantic->setValue(line, CString(L"diameter"), SemanticDataI4(250), 0, kxdbGetDb()), 1);
  // A second attach keeps one tag and does not reset the value.
  EXPECT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
  EXPECT_EQ(Tags(line), std::vector<int>{diameter});
  EXPECT_EQ(Diameter(line), 250);
  EXPECT_EQ(semantic->objectIsPropertyExist(line, diameter), 1);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{line});
  {
    Open<KxDbDataPropertySet> set(sdRegistry, ZcDb::kForRead);
    EXPECT_EQ(set->atNumber(diameter)->referenceCount(), 1);
    EXPECT_EQ(set->atNumber(material)->referenceCount(), 0);
  }

  // Refusals: out of range, not carried, no record for the number.
  EXPECT_EQ(semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(1001), 0, kxdbGetDb()), 0);
  // A refused value leaves the earlier 250 in place; it is neither clamped to 1000 nor reset to
  // the default.
  EXPECT_EQ(Diameter(line), 250);
  const ZcDbObjectId bare = AddLine(30);
  // 5 is below the maximum, so the refusal comes from the line not carrying the property.
  // setValue() does not attach it on the way.
  EXPECT_EQ(semantic->setValue(bare, CString(L"Diameter"), SemanticDataI4(5), 0, kxdbGetDb()), 0);
  EXPECT_EQ(Diameter(bare), -1);
  EXPECT_EQ(semantic->objectAppendProperty(bare, 99, kxdbGetDb()), 0);
  EXPECT_TRUE(Tags(bare).empty());
  // A non-entity cannot be tagged.
  EXPECT_EQ(semantic->objectAppendProperty(sdGroups, diameter, kxdbGetDb()), 1);
  // The attach above answers 1 although nothing was tagged, so the result alone does not prove an
  // attach. The list of carriers does: it still holds one entity, the first line.
  ZcDbObjectIdArray carriers;
  semantic->getPropertyObjectIdArray(diameter, carriers, kxdbGetDb());
  EXPECT_EQ(carriers.length(), 1);
}

TEST_F(SemanticDataTest, RecordWithoutPropertyAttachesNothing) {
  {
    Open<KxDbDataPropertySet> set(sdRegistry);
    set->removeAt(set->count() - 1);  // "Checked" goes; its record stays until updateStorage
  }
  const ZcDbObjectId line = AddLine();
  // The answer is 1 because the storage still has a record for the number, but with the property
  // gone from the registry neither a tag nor a user entry may appear. A number without a record,
  // such as 99, gives 0.
  EXPECT_EQ(semantic->objectAppendProperty(line, checked, kxdbGetDb()), 1);
  EXPECT_TRUE(Tags(line).empty());
  EXPECT_TRUE(RegistryUsers(sdRegistry).empty());
}

TEST_F(SemanticDataTest, RemovingNumbersKeepsTheOthersInOrder) {
  const ZcDbObjectId line = AddLine();
  for (const int n : {material, diameter, checked}) semantic->objectAppendProperty(line, n, kxdbGetDb());
  EXPECT_EQ(semantic->objectRemoveProperty(line, diameter, kxdbGetDb()), 1);
  EXPECT_EQ(semantic->objectRemoveProperty(line, diameter, kxdbGetDb()), 0);
  EXPECT_EQ(Tags(line), (std::vector<int>{material, checked}));
  EXPECT_EQ(Diameter(line), -1);
  ZcArray<int> numbers;
  EXPECT_EQ(semantic->objectGetPropertyNumberArray(line, numbers), 1);
  EXPECT_EQ(numbers, (ZcArray<int>{material, checked}));
  EXPECT_EQ(semantic->objectRemoveAll(line, kxdbGetDb()), 1);
  EXPECT_TRUE(Tags(line).empty());
  EXPECT_TRUE(RegistryUsers(sdRegistry).empty());
  EXPECT_EQ(semantic->objectRemoveAll(line, kxdbGetDb()), 0);
}

TEST_F(SemanticDataTest, GroupsAttachInOrder) {
  // Checked comes before Material, so the tags 3, 1 show that the group's order is kept and not
  // that of the numbers.
  const ZcDbObjectId group = AddGroup<KxDbSemanticPropertyGroup>(sdGroups, L"Pipe", {checked, material});
  const ZcDbObjectId empty = AddGroup<KxDbSemanticPropertyGroup>(sdGroups, L"Empty", {});
  const ZcDbObjectId line = AddLine();
  EXPECT_EQ(semantic->objectAppendPropertyGroup(line, group, kxdbGetDb()), 1);
  EXPECT_EQ(Tags(line), (std::vector<int>{checked, material}));
  EXPECT_EQ(semantic->objectAppendPropertyGroup(line, empty, kxdbGetDb()), 1);
  EXPECT_EQ(semantic->objectAppendPropertyGroup(line, line, kxdbGetDb()), 0);  // not a group
  ZcDbObjectIdArray groups;
  semantic->getAllPropertyGroupArray(groups, kxdbGetDb());
  EXPECT_EQ(groups, (ZcDbObjectIdArray{empty, group}));  // key order
}

TEST_F(SemanticDataTest, CaptionsAndFormatters) {
  const ZcDbObjectId line = AddLine();
  semantic->objectAppendProperty(line, checked, kxdbGetDb());
  ASSERT_EQ(semantic->setValue(line, CString(L"Checked"), COleVariant(short(1), VT_I2), 0, kxdbGetDb()), 1);
  COleVariant v;
  ASSERT_EQ(semantic->getValue(line, CString(L"Checked"), v, kxdbGetDb()), 1);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, 1);
  ASSERT_EQ(semantic->getValueForCaption(line, CString(L"Checked"), v, kxdbGetDb()), 1);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(CString(v.bstrVal), CString(L"Да"));

  // An address that no object has, used as a marker to see whether the call writes to the pointer.
  // It is only compared and must not be dereferenced or deleted.
  KxStValue* untouched = reinterpret_cast<KxStValue*>(0x1);
  EXPECT_EQ(semantic->getPropertyKxStValue(CString(L"Diameter"), untouched, kxdbGetDb()), 0);
  EXPECT_EQ(untouched, reinterpret_cast<KxStValue*>(0x1));
  KxStValue* formatter = nullptr;
  ASSERT_EQ(semantic->getPropertyKxStValue(CString(L"SD:Diameter"), formatter, kxdbGetDb()), 1);
  ASSERT_NE(formatter, nullptr);
  EXPECT_EQ(formatter->name(), CString(L"SD:Diameter"));
  delete formatter;
  // An "SD:" name answers whether the pointer holds a formatter afterwards:
  // an unknown property leaves a null pointer null (0) and one the caller
  // brought in place (1).
  KxStValue* none = nullptr;
  EXPECT_EQ(semantic->getPropertyKxStValue(CString(L"SD:NoSuchProperty"), none, kxdbGetDb()), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(semantic->getPropertyKxStValue(CString(L"SD:NoSuchProperty"), untouched, kxdbGetDb()), 1);
  EXPECT_EQ(untouched, reinterpret_cast<KxStValue*>(0x1));
}

TEST_F(SemanticDataTest, DeletedPropertyLeavesRecordsTagsAndGroups) {
  const ZcDbObjectId group = AddGroup<KxDbSemanticPropertyGroup>(sdGroups, L"All", {material, diameter, checked});
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  semantic->objectAppendProperty(a, diameter, kxdbGetDb());
  semantic->objectAppendProperty(b, diameter, kxdbGetDb());
  semantic->objectAppendProperty(b, material, kxdbGetDb());
  {
    Open<KxDbDataPropertySet> set(sdRegistry);
    set->removeAt(1);  // Diameter
    // removeAt() leaves the record of number 2 in the storage. The checks below hold only once
    // updateStorage() has brought everything in step.
    EXPECT_EQ(set->updateStorage(), 1);
  }
  // Line a carried nothing else, so it ends up untagged and leaves the registry's users; b stays
  // listed because it still has Material.
  EXPECT_TRUE(Tags(a).empty());
  EXPECT_EQ(Tags(b), std::vector<int>{material});
  EXPECT_EQ(Diameter(b), -1);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{b});
  {
    KxDbSemanticStorage* storage = sttest::SemanticManagerPeek::Storage(semantic, ZcDb::kForRead);
    // The checks after this one use EXPECT, which carries on after a failure, so close() is
    // reached and the storage is not left open.
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(sttest::SemanticStoragePeek::Holding(*storage, diameter), 0);
    // The records left are those of the remaining properties.
    EXPECT_FALSE(sttest::SemanticStoragePeek::HasRecord(*storage, diameter));
    EXPECT_TRUE(sttest::SemanticStoragePeek::HasRecord(*storage, material));
    EXPECT_TRUE(sttest::SemanticStoragePeek::HasRecord(*storage, checked));
    storage->close();
  }
  Open<KxDbSemanticPropertyGroup> g(group, ZcDb::kForRead);
  ASSERT_EQ(g->count(), 2);
  EXPECT_EQ(g->at(0), material);
  EXPECT_EQ(g->at(1), checked);
}

TEST_F(SemanticDataTest, ErasingDropsTheValuesAndUneraseBringsNothingBack) {
  const ZcDbObjectId line = AddLine(), keep = AddLine(20);
  semantic->objectAppendProperty(line, diameter, kxdbGetDb());
  semantic->objectAppendProperty(keep, diameter, kxdbGetDb());
  semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(42), 0, kxdbGetDb());
  Erase(line);
  EXPECT_EQ(Diameter(line), -1);
  EXPECT_EQ(Tags(line), std::vector<int>{diameter});  // tags stay on the erased entity
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{keep});
  ZcDbObjectIdArray all;
  semantic->getAllObjectIdArray(all, kxdbGetDb());
  EXPECT_EQ(all, ZcDbObjectIdArray{keep});
  // Passing false unerases the line. Unlike an undo, this brings back the object alone: the value
  // 42 was dropped at the erase and stays lost.
  Erase(line, false);
  EXPECT_EQ(Diameter(line), -1);
  EXPECT_EQ(Tags(line), std::vector<int>{diameter});
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{keep});
  // The tag is still there, so attaching again stores no value; the storage
  // still reports the attach and the registry lists the entity.
  EXPECT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
  // Still -1 and not the default 100: an attach that finds the tag in place does not make up for
  // the missing value.
  EXPECT_EQ(Diameter(line), -1);
  EXPECT_EQ(Tags(line), std::vector<int>{diameter});
  EXPECT_EQ(RegistryUsers(sdRegistry), (std::vector<ZcDbObjectId>{keep, line}));
}

TEST_F(SemanticDataTest, UndoOfAnEraseAndOfAnAttach) {
  const ZcDbObjectId line = AddLine();
  semantic->objectAppendProperty(line, diameter, kxdbGetDb());
  // 77 differs from the default of 100, so a restored value cannot be confused with a freshly
  // attached one.
  semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(77), 0, kxdbGetDb());
  // Discards the steps recorded so far, so that the undo below can reach nothing but the erase.
  db->undoController().clear();
  db->undoController().startUndoGroup();
  Erase(line);
  db->undoController().endUndoGroup();
  EXPECT_EQ(Diameter(line), -1);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(line.isErased());
  EXPECT_EQ(Diameter(line), 77);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{line});

  // The attach and the change share one group, so a single undo must take off the Material tag and
  // turn 78 back into 77.
  db->undoController().startUndoGroup();
  semantic->objectAppendProperty(line, material, kxdbGetDb());
  semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(78), 0, kxdbGetDb());
  db->undoController().endUndoGroup();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Tags(line), std::vector<int>{diameter});
  EXPECT_EQ(Diameter(line), 77);
  COleVariant v;
  EXPECT_EQ(semantic->getValue(line, CString(L"Material"), v, kxdbGetDb()), 0);
}

TEST_F(SemanticDataTest, ACopyCarriesTheTagsButNoValues) {
  const ZcDbObjectId line = AddLine();
  semantic->objectAppendProperty(line, diameter, kxdbGetDb());
  semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(64), 0, kxdbGetDb());
  const ZcDbObjectId copy = CloneInPlace(line);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(Tags(copy), std::vector<int>{diameter});
  EXPECT_EQ(Diameter(copy), -1);
  // The copied tag is not enough for setValue(). No value was stored for the new entity, so the
  // call is refused although 65 is within the range, and the copy is not listed as a user.
  EXPECT_EQ(semantic->setValue(copy, CString(L"Diameter"), SemanticDataI4(65), 0, kxdbGetDb()), 0);
  EXPECT_EQ(Diameter(line), 64);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{line});
}

TEST_F(SemanticDataTest, ValuesSurviveSaveAndReloadAndTheReactorComesBackAtLoad) {
  // Not const, because SaveAndReopen() takes their addresses and the checks after it need ids that
  // belong to the reopened drawing.
  ZcDbObjectId a = AddLine(), b = AddLine(20);
  semantic->objectAppendProperty(a, diameter, kxdbGetDb());
  semantic->objectAppendProperty(b, checked, kxdbGetDb());
  semantic->objectAppendProperty(b, material, kxdbGetDb());
  semantic->setValue(a, CString(L"Diameter"), SemanticDataI4(11), 0, kxdbGetDb());
  semantic->setValue(b, CString(L"Checked"), COleVariant(short(1), VT_I2), 0, kxdbGetDb());
  semantic->setValue(b, CString(L"Material"), COleVariant(CString(L"сталь")), 0, kxdbGetDb());
  SaveAndReopen({&a, &b});
  EXPECT_EQ(Diameter(a), 11);
  COleVariant v;
  ASSERT_EQ(semantic->getValue(b, CString(L"Checked"), v, kxdbGetDb()), 1);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, 1);
  ASSERT_EQ(semantic->getValue(b, CString(L"Material"), v, kxdbGetDb()), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"сталь"));
  EXPECT_EQ(Tags(b), (std::vector<int>{checked, material}));

  // The entities are connected: erasing drops the values; connecting
  // again attaches nothing twice.
  Erase(a);
  EXPECT_EQ(Diameter(a), -1);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{b});
  EXPECT_EQ(semantic->createDataConnection(), 1);
  Erase(b);
  EXPECT_EQ(semantic->getValue(b, CString(L"Material"), v, kxdbGetDb()), 0);
  EXPECT_EQ(RegistryUsers(sdRegistry), std::vector<ZcDbObjectId>{});
}

// After a save and a reopen through the document manager, with nothing but
// the load message in between, object data, semantic values and quantities
// all leave with an erased entity, come back with an undo, and stay behind
// when the entity is copied or unerased.
TEST_F(SemanticDataTest, AfterAReopenEveryKindOfPropertyDataFollowsItsEntity) {
  KxStObjectDataManager* objectData = KxStObjectDataManager::instance();
  // The set is known by its id, which has to be renewed by the reopen, while pipe and diameter are
  // property numbers and stay valid across it.
  ZcDbObjectId set = AddSet(L"Pipes", {{KxSt::kDataPropertyInteger, L"Size"}});
  const int pipe = AddQuantity(L"Труба");
  ZcDbObjectId line = AddLine();
  ASSERT_EQ(objectData->objectAppendPropertySet(line, set), 1);
  ASSERT_EQ(objectData->setValue(line, set, CString(L"Size"), SemanticDataI4(300), 0), 1);
  ASSERT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
  ASSERT_EQ(semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(11), 0, kxdbGetDb()), 1);
  ASSERT_EQ(quantity->objectAppendProperty(line, pipe, kxdbGetDb()), 1);
  SaveAndReopen({&line, &set});

  // Asks all three managers about one entity. With data they must answer 1 and give the 300 and 11
  // set above; without, object data and quantity answer 0 and Diameter() gives -1. For the
  // quantity the amount itself is not compared.
  auto expectData = [&](const ZcDbObjectId& entity, bool present) {
    COleVariant size;
    EXPECT_EQ(objectData->getValue(entity, set, CString(L"Size"), size), present ? 1 : 0);
    if (present) {
      EXPECT_EQ(size.lVal, 300);
    }
    EXPECT_EQ(Diameter(entity), present ? 11 : -1);
    KxRsQuantityValue amount;
    EXPECT_EQ(quantity->getValue(entity, pipe, amount, kxdbGetDb()), present ? 1 : 0);
  };
  {
    SCOPED_TRACE("reopened");
    expectData(line, true);
  }
  {
    SCOPED_TRACE("erase undone");
    db->undoController().clear();
    db->undoController().startUndoGroup();
    Erase(line);
    db->undoController().endUndoGroup();
    // Checked between the erase and the undo, because a reactor that dropped nothing would also
    // pass the check after the undo.
    expectData(line, false);
    ASSERT_TRUE(db->undoController().undoLastGroup());
    expectData(line, true);
  }
  {
    SCOPED_TRACE("copied: the copy has no values");
    const ZcDbObjectId copy = CloneInPlace(line);
    ASSERT_FALSE(copy.isNull());
    expectData(copy, false);
    expectData(line, true);
  }
  {
    SCOPED_TRACE("erased and unerased");
    Erase(line);
    expectData(line, false);
    Erase(line, false);
    expectData(line, false);
  }
}

// The two managers tag under their own application and each has its own
// reactor switch: with one kind's reactor off, an erase drops only the other
// kind's values.
TEST_F(SemanticDataTest, SemanticAndQuantityDataKeepTheirOwnTagsAndReactorSwitch) {
  const int pipe = AddQuantity(L"Труба");
  {
    const ZcDbObjectId line = AddLine();
    ASSERT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
    ASSERT_EQ(quantity->objectAppendProperty(line, pipe, kxdbGetDb()), 1);
    EXPECT_EQ(Tags(line), std::vector<int>{diameter});
    // Each list holds only its own manager's number, so both kinds can share an entity without
    // mixing up their numbers.
    EXPECT_EQ(Tags(line, L"GENERAL_QUANTITY_DATA"), std::vector<int>{pipe});
  }

  // One case per switch. setActive points to the static function that turns one reactor off, and
  // the flags say whose value survives the erase: the kind that was switched off keeps its value,
  // as nothing drops it.
  struct Case {
    const char* off;
    void (*setActive)(int);
    bool semanticKept, quantityKept;
  };
  const Case cases[] = {
      {"semantic reactor off", &KxStSemanticDataManager::setSemanticDataReactorActive, true, false},
      {"quantity reactor off", &KxStQuantityDataManager::setQuantityDataReactorActive, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    const ZcDbObjectId line = AddLine();
    ASSERT_EQ(semantic->objectAppendProperty(line, diameter, kxdbGetDb()), 1);
    ASSERT_EQ(quantity->objectAppendProperty(line, pipe, kxdbGetDb()), 1);
    // Only the erase runs with the reactor off. The switch is static and not tied to this line, so
    // leaving it off would change the next case and any test that runs later.
    c.setActive(0);
    Erase(line);
    c.setActive(1);
    KxRsQuantityValue amount;
    EXPECT_EQ(Diameter(line), c.semanticKept ? 100 : -1);
    EXPECT_EQ(quantity->getValue(line, pipe, amount, kxdbGetDb()), c.quantityKept ? 1 : 0);
  }
}

TEST_F(SemanticDataTest, ExpressionsLabelsAndObjectDataReachSemanticValues) {
  const ZcDbObjectId line = AddLine();
  semantic->objectAppendProperty(line, diameter, kxdbGetDb());
  semantic->setValue(line, CString(L"Diameter"), SemanticDataI4(315), 0, kxdbGetDb());
  // The expression engine's source.
  const KxStExpressionDataSources& sources = kxstExpressionDataSources();
  ASSERT_NE(sources.semanticValue, nullptr);
  COleVariant v;
  ASSERT_EQ(sources.semanticValue(line, CString(L"Diameter"), v), 1);
  EXPECT_EQ(v.lVal, 315);
  // The object-data manager hands the registry over.
  ASSERT_EQ(KxStObjectDataManager::instance()->getValue(line, sdRegistry, CString(L"Diameter"), v), 1);
  EXPECT_EQ(v.lVal, 315);
  // Written through the object-data manager and read back through the semantic one, so both reach
  // the same value.
  EXPECT_EQ(KxStObjectDataManager::instance()->setValue(line, sdRegistry, CString(L"Diameter"), SemanticDataI4(316), 1), 1);
  EXPECT_EQ(Diameter(line), 316);
  // Feature data offer the numeric properties as "SD:" variables.
  KxStFeatureData data;
  ZcArray<int> numbers;
  EXPECT_EQ(data.getUsedSemanticNumberArray(numbers), 0);
  // The callback below captures nothing and reaches the line through this static, which is why it
  // is assigned separately on each run.
  static ZcDbObjectId current;
  current = line;
  data.setFeatureGetDataObjectInfoFunc([](ZcDbObjectId& id) {
    id = current;
    return 1;
  });
  // Answers 0 for every name, so the value of _Double can come only from the expression, and the
  // number inside it only from the semantic data.
  data.setFeatureGetValueFunc([](const CString&, COleVariant&, const KxStValue*) { return 0; });
  ASSERT_EQ(data.getUsedSemanticNumberArray(numbers), 1);
  // The line carries Diameter alone, so the list follows the properties of the registry and not
  // the tags of the line.
  EXPECT_EQ(numbers, (ZcArray<int>{material, diameter, checked}));
  auto* storage = new KxDbExpressionStorage();
  storage->initExpressionProperties(data, 0);
  KxRsExpression* e = storage->append(CString(L"_Double"));
  ASSERT_NE(e, nullptr);
  e->setExpression(CString(L"{SD:Diameter}*2"));
  data.setExpressionStorage(storage, 0);
  ASSERT_EQ(data.getValue(CString(L"_Double"), v, nullptr), 1);
  // Twice the 316 written through the object-data manager above; 630 would mean that the older 315
  // was read.
  EXPECT_DOUBLE_EQ(v.dblVal, 632.0);
}

// Every number the registry does not have leaves the groups of the working
// drawing when the storage is brought in step, also when no record went.
TEST_F(SemanticDataTest, UpdatingTheStorageCleansEveryStaleNumberFromTheGroups) {
  // 99 sits between two real numbers. No property is removed below, yet the stale number has to go
  // and the other two must close up in order.
  const ZcDbObjectId group = AddGroup<KxDbSemanticPropertyGroup>(sdGroups, L"G", {material, 99, diameter});
  {
    Open<KxDbDataPropertySet> set(sdRegistry);
    EXPECT_EQ(set->updateStorage(), 1);
  }
  Open<KxDbSemanticPropertyGroup> g(group, ZcDb::kForRead);
  ASSERT_EQ(g->count(), 2);
  EXPECT_EQ(g->at(0), material);
  EXPECT_EQ(g->at(1), diameter);
}

// The "General" entry and a data root must open as tree nodes where they
// exist: an entry of another kind stops the host with the manager's source
// name and line. Missing entries give null.
TEST_F(SemanticDataTest, NodesOfAnotherKindStopTheHost) {
  // An object of another class entered under `key` of `node`.
  const auto enterForeign = [](ZcDbDatabase* in, const ZcDbObjectId& node, const wchar_t* key) {
    // A property group serves as the foreign object: the database accepts it, but it does not open
    // as a tree node.
    auto* foreign = new KxDbSemanticPropertyGroup();
    ZcDbObjectId id;
    EXPECT_EQ(in->addZcDbObject(id, foreign), Zcad::eOk);
    foreign->close();
    Open<KxDbTreeNode> parent(node);
    parent->setAt(CString(key), id, true);
  };
  const CString status = zcadErrorStatusText(Zcad::eNotThatKindOfClass);
  const auto stop = [](const std::function<void()>& body) {
    // A body that runs to its end yields a text of its own, so a missing stop fails the comparison
    // with a readable message.
    const std::optional<CString> message = kxp::testing::CaptureAbort(body);
    return message.has_value() ? *message : CString(L"no stop");
  };

  ZcDbDatabase* foreignGeneral = sttest::OpenDrawing()->database();
  sttest::SendToModule(kLoadDwgMsg);
  EXPECT_TRUE(semantic->semanticDataRegistry(foreignGeneral).isNull());  // no "General" yet
  enterForeign(foreignGeneral, kxstGetStylesRoot(foreignGeneral), L"General");
  // The number after @ is a line in the manager's source, so adding or removing lines above it
  // there changes the text expected here.
  EXPECT_EQ(stop([&] { semantic->semanticDataRoot(foreignGeneral); }), L"!KxStSemanticDataManager@240: " + status);
  EXPECT_EQ(stop([&] { quantity->quantityDataRoot(foreignGeneral); }), L"!KxStQuantityDataManager@241: " + status);

  // A second drawing is needed because a foreign "General" stops the lookup before it comes to the
  // data roots. Here "General" is a true node and only the roots entered below it are foreign.
  ZcDbDatabase* foreignRoots = sttest::OpenDrawing()->database();
  sttest::SendToModule(kLoadDwgMsg);
  ZcDbObjectId general;
  {
    Open<KxDbTreeNode> styles(kxstGetStylesRoot(foreignRoots));
    general = styles->create(CString(L"General"), CString(L"General"));
  }
  EXPECT_TRUE(semantic->semanticDataRoot(foreignRoots).isNull());
  enterForeign(foreignRoots, general, L"General_Semantic_Data");
  enterForeign(foreignRoots, general, L"General_Quantity_Data");
  EXPECT_EQ(stop([&] { semantic->semanticDataRegistry(foreignRoots); }), L"!KxStSemanticDataManager@255: " + status);
  // The registry and the group root are looked up at separate places, 255 and 266, and each must
  // check the root itself.
  EXPECT_EQ(stop([&] { semantic->semanticDataGroupRoot(foreignRoots); }), L"!KxStSemanticDataManager@266: " + status);
  EXPECT_EQ(stop([&] { quantity->quantityDataRegistry(foreignRoots); }), L"!KxStQuantityDataManager@256: " + status);
  EXPECT_EQ(stop([&] { quantity->quantityDataGroupRoot(foreignRoots); }), L"!KxStQuantityDataManager@267: " + status);
}

}  // namespace

// The semantic and quantity roots are cached per drawing: a new drawing that
// takes a closed drawing's address finds its own nodes, not the ids of the
// closed drawing's objects.
TEST_F(SemanticDataTest, ANewDrawingAtAClosedDrawingsAddressFindsItsOwnNodes) {
  ZcDbDatabase* const first = OpenAtTheSharedAddress();
  MakeRoot();
  MakeNodes();
  // These lookups do more than check: they fill the cache with the first drawing's ids, without
  // which the second half could not catch a stale entry.
  ASSERT_EQ(semantic->semanticDataRegistry(first), sdRegistry);
  ASSERT_EQ(quantity->quantityDataRegistry(first), qdRegistry);
  // Kept aside because MakeNodes() puts the second drawing's ids into the same members.
  const ZcDbObjectId closedSemantic = sdRegistry, closedQuantity = qdRegistry;
  ZcDbDatabase* const second = OpenAtTheSharedAddress();
  // The test means nothing unless the address is reused, so it ends here if it was not.
  ASSERT_EQ(second, first);
  // A few objects first, so the new nodes are not made where the old ones were.
  for (int i = 0; i < 3; ++i) AddLine();
  MakeRoot();
  MakeNodes();
  // With equal ids a stale cache entry would give the right answer by chance, and the checks below
  // would prove nothing.
  ASSERT_NE(sdRegistry, closedSemantic);
  ASSERT_NE(qdRegistry, closedQuantity);
  EXPECT_EQ(semantic->semanticDataRegistry(second), sdRegistry);
  EXPECT_EQ(quantity->quantityDataRegistry(second), qdRegistry);
}
