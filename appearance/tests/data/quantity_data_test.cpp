// Quantities: definitions with unique names and numbers, categories, the
// amount of a quantity computed by count, length, area and expression, and
// quantity values through erase, unerase, copy and a
// save and reload.
#include "PropertyDataTestSupport.h"

#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStFeatureData.h>

#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ge/GeArrays.h>
#include <mfc/Variant.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <optional>

using pdtest::Open;

namespace {

// Gives the tests two quantities, known by their numbers, and helpers that draw entities of known
// size and read or write the quantity values on them.
class QuantityDataTest : public pdtest::PropertyDataFixture {
protected:
  void SetUp() override {
    pdtest::PropertyDataFixture::SetUp();
    // Gravel is added first and so stands at index 0 in the registry. Tests below rely on this
    // when they remove or move the definition at index 0.
    gravel = AddQuantity(L"Щебень");
    pipe = AddQuantity(L"Труба");
  }

  // A 3D polyline whose plan length is 10 and whose length in space is 12.
  ZcDbObjectId AddSlopedPolyline() {
    ZcGePoint3dArray points;
    points.append(ZcGePoint3d(0, 0, 0));
    // The plan length is the root of 36 + 64, which is 10; with the rise squared, 44, it is the
    // root of 144, which is 12. Whole numbers make it plain which of the two lengths a result
    // used.
    points.append(ZcGePoint3d(6, 8, std::sqrt(44.0)));
    auto* poly = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(poly, id, 1), Zcad::eOk);
    // The polyline is still open after it was appended; closing it lets the later steps open it by
    // id.
    poly->close();
    return id;
  }

  // A closed 4 x 5 rectangle.
  ZcDbObjectId AddRectangle() {
    auto* poly = new ZcDbPolyline();
    const ZcGePoint2d corners[] = {{0, 0}, {4, 0}, {4, 5}, {0, 5}};
    for (unsigned i = 0; i < 4; ++i) poly->addVertexAt(i, corners[i]);
    // Just four corners are given; the closed flag supplies the last edge, and with it the area of
    // 20 that the amounts below are worked out from.
    poly->setClosed(true);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(poly, id, 1), Zcad::eOk);
    poly->close();
    return id;
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the read
  // fails, the test goes on with whatever v holds.
  KxRsQuantityValue Value(const ZcDbObjectId& entity, int number) {
    KxRsQuantityValue v;
    EXPECT_EQ(quantity->getValue(entity, number, v, kxdbGetDb()), 1);
    return v;
  }

  // Reads the stored value first and writes it back changed, so fields not set here, such as the
  // description, are kept. Leaving out the expression clears an earlier one. The entity must
  // already have the quantity, or the first ASSERT fails; that ASSERT leaves this helper, not the
  // calling test.
  void Store(const ZcDbObjectId& entity, const wchar_t* name, KxSt::QuantityAttachType type, double consumption,
             const wchar_t* expression = L"") {
    KxRsQuantityValue v;
    ASSERT_EQ(quantity->getValue(entity, CString(name), v, kxdbGetDb()), 1);
    v.setAttachType(type);
    v.setConsumption(consumption);
    v.setExpression(CString(expression));
    ASSERT_EQ(quantity->setValue(entity, CString(name), v, 0, kxdbGetDb()), 1);
  }

  int gravel = 0, pipe = 0;
};

// A definition's name may be used again after its removal, its number may not.
TEST_F(QuantityDataTest, NamesAreMadeUniqueAndNumbersNeverReused) {
  Open<KxDbQuantityDataRegistry> registry(qdRegistry);
  KxRsQuantityDefinition* a = KxDbQuantityDataRegistry::createQuantity(CString(L"Бетон"), registry.get());
  KxRsQuantityDefinition* b = KxDbQuantityDataRegistry::createQuantity(CString(L"бетон"), registry.get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), CString(L"бетон (1)"));
  EXPECT_EQ(b->number(), a->number() + 1);
  // The last definition is b, so "(1)" is free again for the next clash with a. The number is not:
  // c gets two more than a, skipping the one b had.
  registry->removeAt(registry->count() - 1);
  KxRsQuantityDefinition* c = KxDbQuantityDataRegistry::createQuantity(CString(L"Бетон"), registry.get());
  EXPECT_EQ(c->name(), CString(L"Бетон (1)"));
  EXPECT_EQ(c->number(), a->number() + 2);
  // Renames: own name in other case yes, another definition's name no.
  EXPECT_EQ(a->setName(CString(L"БЕТОН")), 1);
  // This is gravel's name in other case. A refused rename, for a clash or for an empty name,
  // leaves the old name in place.
  EXPECT_EQ(a->setName(CString(L"щебень")), 0);
  EXPECT_EQ(a->setName(CString()), 0);
  EXPECT_EQ(a->name(), CString(L"БЕТОН"));
  EXPECT_EQ(registry->numberByName(CString(L"труба")), pipe);
  EXPECT_EQ(registry->numberByName(CString(L"нет")), 0);
  CString guid;
  ASSERT_EQ(registry->getGuidByName(CString(L"ТРУБА"), guid), 1);
  // MakeLower changes guid itself and passes it on, so the lookup has to succeed whatever the
  // case.
  EXPECT_EQ(registry->isExistByGuid(guid.MakeLower()), 1);
  // An empty name makes a definition outside the registry.
  std::unique_ptr<KxRsQuantityDefinition> loose(KxDbQuantityDataRegistry::createQuantity(CString(), registry.get()));
  // Outside the registry a definition has the number -1 and no owner but the unique_ptr above.
  EXPECT_EQ(loose->number(), -1);
  // Two come from the fixture; a and c were added here. The removed b and the unnamed definition
  // do not count.
  EXPECT_EQ(registry->count(), 4);
  EXPECT_EQ(registry->moveDefinitionUp(0), 0);
  EXPECT_EQ(registry->moveDefinitionDown(3), 0);
  // Moving gravel down from index 0 brings pipe to the front; indexes change while numbers stay
  // with their definitions.
  EXPECT_EQ(registry->moveDefinitionDown(0), 1);
  EXPECT_EQ(registry->at(0)->number(), pipe);
}

// Category numbers differ from definition numbers: they start at 0, and one that is freed is given
// out again.
TEST_F(QuantityDataTest, CategoriesKeepTheirNumbersAndUsedOnesStay) {
  Open<KxDbQuantityDataRegistry> registry(qdRegistry);
  EXPECT_EQ(registry->categoryAppend(CString(L"Дорога")), 1);
  EXPECT_EQ(registry->categoryAppend(CString(L"Сети")), 1);
  EXPECT_EQ(registry->categoryNumber(CString(L"Дорога")), 0);
  EXPECT_EQ(registry->categoryNumber(CString(L"Сети")), 1);
  EXPECT_EQ(registry->categoryAppend(CString(L"Сети")), 0);
  // The name is new, but the number 1 asked for already belongs to "Сети".
  EXPECT_EQ(registry->categoryAppend(CString(L"Другое"), 1), 0);
  EXPECT_EQ(registry->categoryAppend(CString()), 0);
  // Category names are compared with regard to case, unlike definition names: "Сети" is taken and
  // gets a suffix, while "сети" counts as free.
  EXPECT_EQ(registry->nextCategoryName(CString(L"Сети")), CString(L"Сети (1)"));
  EXPECT_EQ(registry->nextCategoryName(CString(L"сети")), CString(L"сети"));
  // No category has the number 7, so a fixed text comes back instead of an empty string.
  EXPECT_EQ(registry->categoryName(7), CString(L"<БЕЗ КАТЕГОРИИ>"));
  // Once pipe refers to category 1, that category is no longer empty and cannot be removed.
  // Otherwise the definition would be left with a number that has no category.
  registry->atNumber(pipe)->setCategoryNumber(1);
  EXPECT_EQ(registry->isCategoryEmpty(1), 0);
  EXPECT_EQ(registry->categoryRemove(1), 0);
  EXPECT_EQ(registry->categoryRemove(CString(L"Дорога")), 1);
  EXPECT_EQ(registry->categoryAppend(CString(L"Новая")), 1);
  EXPECT_EQ(registry->categoryNumber(CString(L"Новая")), 0);  // 0 is free again
  // The swap goes by position. The list was "Сети", "Новая" and is now the other way round, and
  // each category keeps its number, so "Новая" comes first with 0.
  registry->categorySwap(0, 1);
  EXPECT_EQ(registry->categoryNameAt(0), CString(L"Новая"));
  EXPECT_EQ(registry->categoryNumberAt(0), 0);
  // "Сети" stands at position 1 and has the number 1. It may not take the name of the other
  // category, but a new name is accepted.
  EXPECT_EQ(registry->categorySetName(1, CString(L"Новая")), 0);
  EXPECT_EQ(registry->categorySetName(1, CString(L"Сети и связь")), 1);
  // A position past the end gives an empty name and -1. 0 would not do as the answer, since it is
  // a valid category number.
  EXPECT_EQ(registry->categoryNameAt(5), CString());
  EXPECT_EQ(registry->categoryNumberAt(5), -1);
}

TEST_F(QuantityDataTest, DisplayTextsCarryTheUnit) {
  Open<KxDbQuantityDataRegistry> registry(qdRegistry);
  const KxRsQuantityDefinition* d = registry->atNumber(gravel);
  EXPECT_EQ(KxRsQuantityDefinition::quantityUnitStringValue(KxSt::kQuantityUnitDouble), CString(L"Вещественное"));
  // 7 is no unit type; the text for "not defined" is returned for it.
  EXPECT_EQ(KxRsQuantityDefinition::quantityUnitStringValue(static_cast<KxSt::QuantityUnitType>(7)),
            CString(L"Не определено"));
  double x = 0;
  // Reading a display text copes with a decimal comma and with the unit behind the number.
  ASSERT_EQ(d->displayStringToValue(CString(L"12,5 шт"), x), 1);
  EXPECT_DOUBLE_EQ(x, 12.5);
  const CString shown = d->valueToDisplayString(7.25);
  // Just the unit at the end is compared, which leaves the number format open. The tolerance of
  // 0.01 on the way back allows for rounding in the text.
  EXPECT_EQ(shown.Right(3), CString(L" шт"));
  ASSERT_EQ(d->displayStringToValue(shown, x), 1);
  EXPECT_NEAR(x, 7.25, 0.01);
  // Without a number in front of the unit the text is refused.
  EXPECT_EQ(d->displayStringToValue(CString(L"много шт"), x), 0);
}

TEST_F(QuantityDataTest, AmountsByCountLengthAndArea) {
  const ZcDbObjectId sloped = AddSlopedPolyline(), rect = AddRectangle();
  // Adding a quantity to an entity puts its number into the entity's tags and stores a default
  // value, which the checks below read.
  ASSERT_EQ(quantity->objectAppendProperty(sloped, gravel, kxdbGetDb()), 1);
  ASSERT_EQ(quantity->objectAppendProperty(rect, gravel, kxdbGetDb()), 1);
  EXPECT_EQ(Tags(sloped, L"GENERAL_QUANTITY_DATA"), std::vector<int>{gravel});
  // A default value counts one piece.
  KxRsQuantityValue v = Value(sloped, gravel);
  EXPECT_EQ(v.attachType(), KxSt::kQuantityAttachCount);
  EXPECT_DOUBLE_EQ(v.consumption(), 1.0);
  EXPECT_DOUBLE_EQ(v.calculateValue(sloped, gravel, 1), 1.0);

  // The consumption is multiplied by the measure that the attach type selects. With the last
  // argument 1 the plan length counts, 10 * 2.5 = 25; with 0 it is the length in space, 12 * 2.5 =
  // 30.
  Store(sloped, L"Щебень", KxSt::kQuantityAttachLength, 2.5);
  v = Value(sloped, gravel);
  EXPECT_NEAR(v.calculateValue(sloped, gravel, 1), 25.0, 1e-9);
  EXPECT_NEAR(v.calculateValue(sloped, gravel, 0), 30.0, 1e-9);
  Store(rect, L"Щебень", KxSt::kQuantityAttachArea, 3.0);
  // The area is 4 * 5 = 20, times a consumption of 3 gives 60.
  EXPECT_NEAR(Value(rect, gravel).calculateValue(rect, gravel, 1), 60.0, 1e-9);
  // An open line encloses no area.
  const ZcDbObjectId line = AddLine();
  quantity->objectAppendProperty(line, gravel, kxdbGetDb());
  Store(line, L"Щебень", KxSt::kQuantityAttachArea, 1.0);
  EXPECT_DOUBLE_EQ(Value(line, gravel).calculateValue(line, gravel, 1), 0.0);
  EXPECT_EQ(KxRsQuantityValue::quantityAttachTypeStringValue(KxSt::kQuantityAttachLength), CString(L"Длина, м"));
  // 3 is no attach type with a text of its own, so the result is an empty string.
  EXPECT_EQ(KxRsQuantityValue::quantityAttachTypeStringValue(static_cast<KxSt::QuantityAttachType>(3)), CString());
}

// A usable expression replaces the whole calculation by attach type; one that cannot be evaluated
// lets that calculation through again.
TEST_F(QuantityDataTest, AmountsByExpression) {
  const ZcDbObjectId sloped = AddSlopedPolyline(), rect = AddRectangle();
  quantity->objectAppendProperty(sloped, gravel, kxdbGetDb());
  quantity->objectAppendProperty(rect, gravel, kxdbGetDb());
  quantity->objectAppendProperty(rect, pipe, kxdbGetDb());
  // Twice the plan length, whatever the attach type.
  Store(sloped, L"Щебень", KxSt::kQuantityAttachArea, 9.0, L"{Длина}*2");
  // Plan length 10 times 2. The area type and the consumption of 9 play no part, nor does the last
  // argument 0, which would choose the length in space for the length type.
  EXPECT_NEAR(Value(sloped, gravel).calculateValue(sloped, gravel, 0), 20.0, 1e-9);
  Store(sloped, L"Щебень", KxSt::kQuantityAttachCount, 9.0, L"{Длина 3D}+{Площадь}*0");
  // The length in space, 12, is used although the last argument asks for the plan: in an
  // expression the name decides. The area times 0 shows that an open polyline has a value for that
  // name too.
  EXPECT_NEAR(Value(sloped, gravel).calculateValue(sloped, gravel, 1), 12.0, 1e-9);
  // "Расход" reads the consumption stored for this very entity and number.
  Store(rect, L"Щебень", KxSt::kQuantityAttachCount, 4.0, L"{Расход}*{Площадь}");
  // Pipe gets another consumption on the same rectangle. Gravel must give 4 * 20 = 80; taking
  // pipe's 7 by mistake would give 140.
  Store(rect, L"Труба", KxSt::kQuantityAttachCount, 7.0);
  EXPECT_NEAR(Value(rect, gravel).calculateValue(rect, gravel, 1), 80.0, 1e-9);
  // An expression that does not evaluate falls back to the attach type.
  Store(rect, L"Щебень", KxSt::kQuantityAttachCount, 4.0, L"{Нет такого}*2");
  // The fallback counts one piece with a consumption of 4.
  EXPECT_DOUBLE_EQ(Value(rect, gravel).calculateValue(rect, gravel, 1), 4.0);
  // The value callback answers an unknown name without a value.
  COleVariant result;
  Value(rect, gravel).expressionValue(rect, gravel, result);
  EXPECT_EQ(result.vt, VT_EMPTY);
  // With an empty expression there is nothing to evaluate, and expressionValue reports that by
  // returning 0.
  Store(rect, L"Щебень", KxSt::kQuantityAttachCount, 4.0, L"");
  EXPECT_EQ(Value(rect, gravel).expressionValue(rect, gravel, result), 0);
  // These statics are shared by all values. After the evaluations above, the failed one included,
  // they must be back at null and 0, or one calculation would leave its entity and number behind
  // for the next.
  EXPECT_TRUE(KxRsQuantityValue::g_idCurrent.isNull());
  EXPECT_EQ(KxRsQuantityValue::g_nCurrentDefNumber, 0);
}

// Removing a definition from the registry is half the work; updateStorage then takes its number
// out of the stored values, the entity tags and the groups.
TEST_F(QuantityDataTest, RemovedDefinitionLeavesStorageTagsAndGroups) {
  const ZcDbObjectId group = AddGroup<KxDbQuantityDataGroup>(qdGroups, L"Дорога", {pipe, gravel});
  const ZcDbObjectId line = AddLine();
  EXPECT_EQ(quantity->objectAppendPropertyGroup(line, group, kxdbGetDb()), 1);
  // The tags follow the order of the group, pipe before gravel, not the order in the registry.
  EXPECT_EQ(Tags(line, L"GENERAL_QUANTITY_DATA"), (std::vector<int>{pipe, gravel}));
  {
    Open<KxDbQuantityDataRegistry> registry(qdRegistry);
    EXPECT_EQ(registry->atNumber(gravel)->referenceCount(), 1);
    registry->removeAt(0);  // Щебень
    EXPECT_EQ(registry->updateStorage(), 1);
  }
  KxRsQuantityValue v;
  // Just the removed quantity goes. The line still has its pipe value and therefore stays among
  // the registry's users.
  EXPECT_EQ(quantity->getValue(line, gravel, v, kxdbGetDb()), 0);
  EXPECT_EQ(quantity->getValue(line, pipe, v, kxdbGetDb()), 1);
  EXPECT_EQ(Tags(line, L"GENERAL_QUANTITY_DATA"), std::vector<int>{pipe});
  Open<KxDbQuantityDataGroup> g(group, ZcDb::kForRead);
  ASSERT_EQ(g->count(), 1);
  EXPECT_EQ(g->at(0), pipe);
  EXPECT_EQ(RegistryUsers(qdRegistry), std::vector<ZcDbObjectId>{line});
}

TEST_F(QuantityDataTest, ValuesSurviveReloadAndLeaveWithAnErasedEntity) {
  // These ids are not const because the reload below gets pointers to them and writes to them.
  ZcDbObjectId rect = AddRectangle(), other = AddRectangle();
  quantity->objectAppendProperty(rect, pipe, kxdbGetDb());
  quantity->objectAppendProperty(other, pipe, kxdbGetDb());
  Store(rect, L"Труба", KxSt::kQuantityAttachArea, 0.5);
  {
    KxRsQuantityValue v = Value(rect, pipe);
    v.setDescription(CString(L"покрытие"));
    ASSERT_EQ(quantity->setValue(rect, CString(L"Труба"), v, 1, kxdbGetDb()), 1);
  }
  // A copy carries the tag but no value.
  const ZcDbObjectId copy = CloneInPlace(rect);
  KxRsQuantityValue missing;
  EXPECT_EQ(quantity->objectIsPropertyExist(copy, pipe), 1);
  EXPECT_EQ(quantity->getValue(copy, pipe, missing, kxdbGetDb()), 0);
  // Having the tag does not make the copy a user of the registry; that takes a stored value, which
  // the copy does not have.
  EXPECT_EQ(RegistryUsers(qdRegistry), (std::vector<ZcDbObjectId>{rect, other}));

  // Reopening the drawing makes the old ids useless, so both are passed in to be renewed. The id
  // of the copy is not, and must not be used after this.
  SaveAndReopen({&rect, &other});
  const KxRsQuantityValue back = Value(rect, pipe);
  EXPECT_EQ(back.attachType(), KxSt::kQuantityAttachArea);
  EXPECT_DOUBLE_EQ(back.consumption(), 0.5);
  EXPECT_EQ(back.description(), CString(L"покрытие"));
  // Area 20 times the reloaded consumption of 0.5.
  EXPECT_NEAR(back.calculateValue(rect, pipe, 1), 10.0, 1e-9);
  ZcDbObjectIdArray all;
  quantity->getAllObjectIdArray(all, kxdbGetDb());
  EXPECT_EQ(all.length(), 2);
  // The entities are connected: erasing drops the values, the tag
  // stays, and unerasing brings nothing back.
  Erase(rect);
  EXPECT_EQ(quantity->getValue(rect, pipe, missing, kxdbGetDb()), 0);
  EXPECT_EQ(quantity->objectIsPropertyExist(rect, pipe), 1);
  // Erasing the one rectangle must leave the value and the listing of the other alone.
  EXPECT_EQ(RegistryUsers(qdRegistry), std::vector<ZcDbObjectId>{other});
  Erase(rect, false);
  EXPECT_EQ(quantity->getValue(rect, pipe, missing, kxdbGetDb()), 0);
  EXPECT_EQ(RegistryUsers(qdRegistry), std::vector<ZcDbObjectId>{other});
}

TEST_F(QuantityDataTest, ACopiedRegistryStartsWithAnEmptyStorageOfItsOwn) {
  const ZcDbObjectId line = AddLine();
  quantity->objectAppendProperty(line, pipe, kxdbGetDb());
  auto* other = new KxDbQuantityDataRegistry();
  ZcDbObjectId otherId;
  ASSERT_EQ(db->addZcDbObject(otherId, other), Zcad::eOk);
  // Gives the second registry a storage before the copy, so the test can see what becomes of it.
  ASSERT_EQ(other->createStorage(), 1);
  const ZcDbObjectId otherOld = other->storageId();
  // The registry has to be closed before it is opened again by id as the target of the copy.
  other->close();
  {
    Open<KxDbTreeNode> node(qdGroups);
    node->setAt(CString(L"Copy"), otherId, true);
  }
  ZcDbObjectId sourceStorage;
  {
    Open<KxDbQuantityDataRegistry> source(qdRegistry, ZcDb::kForRead);
    sourceStorage = source->storageId();
    Open<KxDbQuantityDataRegistry> target(otherId);
    // The definitions are copied but the storage is not shared: the target gets a new one, its
    // former one is erased, and the source's keeps the line's value.
    ASSERT_EQ(target->copyFrom(source.get()), Zcad::eOk);
    EXPECT_EQ(target->count(), 2);
    EXPECT_NE(target->storageId(), sourceStorage);
    EXPECT_NE(target->storageId(), otherOld);
  }
  EXPECT_TRUE(otherOld.isErased());
  EXPECT_FALSE(sourceStorage.isErased());
  KxRsQuantityValue v;
  EXPECT_EQ(quantity->getValue(line, pipe, v, kxdbGetDb()), 1);
  // Erasing the registry takes its storage along; unerasing brings it back.
  {
    Open<KxDbQuantityDataRegistry> r(otherId);
    ASSERT_EQ(r->erase(), Zcad::eOk);
  }
  ZcDbObjectId newStorage;
  {
    // The last argument true opens the erased registry. Its storage id can still be read, which is
    // how the test finds the storage that was erased along with it.
    Open<KxDbQuantityDataRegistry> r(otherId, ZcDb::kForWrite, true);
    newStorage = r->storageId();
    EXPECT_TRUE(newStorage.isErased());
    ASSERT_EQ(r->erase(false), Zcad::eOk);
  }
  EXPECT_FALSE(newStorage.isErased());
}

TEST_F(QuantityDataTest, ADeepClonedRegistryStartsWithAnEmptyStorageOfItsOwn) {
  const ZcDbObjectId line = AddLine();
  quantity->objectAppendProperty(line, pipe, kxdbGetDb());
  ZcDbObjectId sourceStorage;
  {
    Open<KxDbQuantityDataRegistry> r(qdRegistry, ZcDb::kForRead);
    sourceStorage = r->storageId();
  }
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(qdRegistry);
  // The clone is placed under another node than the source; the map then tells which id it got.
  ASSERT_EQ(db->deepCloneObjects(ids, qdGroups, map), Zcad::eOk);
  ZcDbIdPair pair(qdRegistry, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  const ZcDbObjectId clone = pair.value();
  ZcDbObjectId cloneStorage;
  {
    Open<KxDbQuantityDataRegistry> c(clone);
    // The new storage is looked at after this call. It must exist, belong to the clone and differ
    // from the source's.
    EXPECT_EQ(c->cleanupAfterDeepClone(), 1);
    EXPECT_EQ(c->count(), 2);
    cloneStorage = c->storageId();
  }
  ASSERT_FALSE(cloneStorage.isNull());
  EXPECT_NE(cloneStorage, sourceStorage);
  {
    Open<KxDbQuantityStorage> storage(cloneStorage, ZcDb::kForRead);
    // The source's storage holds a pipe value for the line, the clone's must hold none, although
    // both registries have the pipe definition.
    EXPECT_EQ(sttest::QuantityStoragePeek::Holding(*storage.get(), pipe), 0);
    EXPECT_EQ(storage->ownerId(), clone);
  }
  KxRsQuantityValue v;
  EXPECT_EQ(quantity->getValue(line, pipe, v, kxdbGetDb()), 1);
}

// Every number the registry does not have leaves the groups of the working
// drawing when the storage is brought in step, also when no record went.
TEST_F(QuantityDataTest, UpdatingTheStorageCleansEveryStaleNumberFromTheGroups) {
  // 99 was never a number in the registry, and no entity has a value here. The stale number must
  // leave the group even though the storage itself has nothing to remove.
  const ZcDbObjectId group = AddGroup<KxDbQuantityDataGroup>(qdGroups, L"G", {gravel, 99});
  {
    Open<KxDbQuantityDataRegistry> registry(qdRegistry);
    EXPECT_EQ(registry->updateStorage(), 1);
  }
  Open<KxDbQuantityDataGroup> g(group, ZcDb::kForRead);
  ASSERT_EQ(g->count(), 1);
  EXPECT_EQ(g->at(0), gravel);
}

// A registry whose storage does not open stops the host with its source
// name and line.
TEST_F(QuantityDataTest, UpdatingAStorageThatDoesNotOpenStopsTheHost) {
  ZcDbObjectId storageId;
  {
    // Just the id is read in this scope, so the registry is closed again before the storage is
    // opened for write.
    Open<KxDbQuantityDataRegistry> registry(qdRegistry, ZcDb::kForRead);
    storageId = registry->storageId();
  }
  Open<KxDbQuantityStorage> busy(storageId);  // held open for write
  Open<KxDbQuantityDataRegistry> registry(qdRegistry, ZcDb::kForRead);
  // The registry itself opens without trouble; it is the storage held by busy that updateStorage
  // cannot open.
  const std::optional<CString> message = kxp::testing::CaptureAbort([&] { registry->updateStorage(); });
  ASSERT_TRUE(message.has_value());
  // The number after @ is a line in the registry's source and has to be changed here when code
  // there moves.
  EXPECT_EQ(*message, CString(L"!KxDbQuantityDataRegistry@272: ") + zcadErrorStatusText(Zcad::eWasOpenForWrite));
}

}  // namespace
