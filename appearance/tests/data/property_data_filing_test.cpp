// Filing of semantic groups and storage, quantity groups, registry and
// storage: round trips, newer versions, every truncation and many
// corrupted copies, each refused with a clear status and nothing lost.
#include "PropertyDataTestSupport.h"

#include <cstring>

using pdtest::Open;

namespace {

// Checks that groups, the quantity registry and both property storages file to bytes and read back
// unchanged, and that newer, cut or corrupted records are refused. Each test builds an object,
// files it, reads it into a second object and files that again to compare the bytes. It then
// overwrites a version number at a computed offset and looks at what the refused read left behind.
// The offsets rest on the record order, in which the shared base part precedes the class's own
// version. A template repeats the truncation and corruption runs for each class.
COleVariant PropertyDataFilingI4(int v) { return COleVariant(v, VT_I4); }

// Bytes of the style-object part of an object named like the samples.
std::size_t BaseLength() {
  KxDbStorage storage;
  storage.setName(CString(L"sample"));
  // An empty storage files the base part and then its own four-byte version, so removing 4 leaves
  // the base part. The name is part of that length, so the result fits only objects that are also
  // named "sample".
  return sttest::Filed(storage).size() - 4;  // less the storage version
}

void PutUInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  // Overwrites four bytes in place, so later offsets stay valid. The caller must keep at + 4
  // within the buffer, as nothing is checked here.
  std::memcpy(bytes.data() + at, &value, 4);
}

// Reads every cut-short copy and many corrupted copies into fresh objects.
template <class T>
void ExpectRobustReader(const std::vector<std::uint8_t>& good) {
  // Lengths run from 0 to one byte less than the full record, so the intact record is never among
  // them. A new object for each cut keeps one failed read from influencing the next.
  for (std::size_t n = 0; n < good.size(); ++n) {
    T read;
    EXPECT_NE(kxp::testing::readBytesInto(read, std::vector<std::uint8_t>(good.begin(), good.begin() + n)), Zcad::eOk)
        << "cut at " << n;
  }
  const auto [ok, refused] = sttest::Mutate(good, 1500, [](const std::vector<std::uint8_t>& bad) {
    T read;
    return kxp::testing::readBytesInto(read, bad);
  });
  // Some corrupted copies may still read well, so only the sum is fixed: each of the 1500 copies
  // must come back with a status, and at least one must be refused.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 1500);
}

class PropertyDataFilingTest : public pdtest::PropertyDataFixture {};

TEST_F(PropertyDataFilingTest, Groups) {
  KxDbSemanticPropertyGroup semanticGroup;
  semanticGroup.setName(CString(L"sample"));
  // The numbers are deliberately unsorted: 9 at index 2 after reading shows that the order of
  // appending is kept.
  for (const int n : {5, 2, 9}) semanticGroup.append(n);
  KxDbQuantityDataGroup quantityGroup;
  quantityGroup.setName(CString(L"sample"));
  for (const int n : {3, 1}) quantityGroup.append(n);

  const std::vector<std::uint8_t> sg = sttest::Filed(semanticGroup), qg = sttest::Filed(quantityGroup);
  KxDbSemanticPropertyGroup sgBack;
  ASSERT_EQ(kxp::testing::readBytesInto(sgBack, sg), Zcad::eOk);
  ASSERT_EQ(sgBack.count(), 3);
  EXPECT_EQ(sgBack.at(2), 9);
  EXPECT_EQ(sttest::Filed(sgBack), sg);
  KxDbQuantityDataGroup qgBack;
  ASSERT_EQ(kxp::testing::readBytesInto(qgBack, qg), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(qgBack), qg);

  const std::size_t base = BaseLength();
  std::vector<std::uint8_t> newer = sg;
  // The group's own version directly follows the base part, so this turns a valid record into one
  // from version 2.
  PutUInt32(newer, base, 2);
  EXPECT_EQ(kxp::testing::readBytesInto(sgBack, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(sgBack.count(), 3);  // nothing lost
  newer = qg;
  PutUInt32(newer, base, 2);
  EXPECT_EQ(kxp::testing::readBytesInto(qgBack, newer), Zcad::eMakeMeProxy);
  // The list is read as filed, a repeated number included.
  std::vector<std::uint8_t> twice = sg;
  // The record ends with the last number of the list, so 5, 2, 9 becomes 5, 2, 5. The count of 3
  // after the read also shows that the list is replaced: the group already held three numbers and
  // would otherwise have six.
  PutUInt32(twice, sg.size() - 4, 5);
  EXPECT_EQ(kxp::testing::readBytesInto(sgBack, twice), Zcad::eOk);
  ASSERT_EQ(sgBack.count(), 3);
  EXPECT_EQ(sgBack.at(0), 5);
  EXPECT_EQ(sgBack.at(2), 5);

  ExpectRobustReader<KxDbSemanticPropertyGroup>(sg);
  ExpectRobustReader<KxDbQuantityDataGroup>(qg);
}

TEST_F(PropertyDataFilingTest, QuantityRegistry) {
  KxDbQuantityDataRegistry registry;
  registry.setName(CString(L"sample"));
  // Every field set away from its default.
  auto fill = [](KxRsQuantityDefinition* d) {
    d->setDescription(CString(L"мелкий"));
    d->setQuantityUnit(KxSt::kQuantityUnitDouble);
    d->setUnitString(CString(L"м3"));
    d->setConsumption(KxSt::kQuantityAttachArea, 0.15);
    d->setExpression(KxSt::kQuantityAttachLength, CString(L"{Длина}*0.3"));
    d->setValueFormat(CString(L"P3"));
    // The value 5 is not kept as given: it reads back as 1 at the end of this test.
    d->setHintShow(5);
    d->setCategoryNumber(0);
  };
  fill(KxDbQuantityDataRegistry::createQuantity(CString(L"Песок"), &registry));
  registry.categoryAppend(CString(L"Дорога"));
  KxDbQuantityDataRegistry::createQuantity(CString(L"Щебень"), &registry);
  // Removing the first definition frees its name but not its number. The new "Песок" gets 3, so
  // the registry holds numbers 2 and 3, and a reader that renumbered by position would be caught.
  registry.removeAt(0);
  KxDbQuantityDataRegistry::createQuantity(CString(L"Песок"), &registry);

  const std::vector<std::uint8_t> good = sttest::Filed(registry);
  KxDbQuantityDataRegistry back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(back), good);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.at(0)->number(), 2);
  EXPECT_EQ(back.at(1)->number(), 3);
  // The GUID string must come from the record: one generated anew while reading would differ.
  EXPECT_EQ(back.at(0)->quantityGUIDString(), registry.at(0)->quantityGUIDString());
  EXPECT_EQ(back.categoryName(0), CString(L"Дорога"));
  // The counter came along: the next definition gets 4.
  EXPECT_EQ(KxDbQuantityDataRegistry::createQuantity(CString(L"Битум"), &back)->number(), 4);

  std::vector<std::uint8_t> newer = good;
  PutUInt32(newer, BaseLength(), 2);
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.count(), 3);  // nothing lost
  newer = good;
  // Four more bytes stand between the registry's version and the first definition, so the
  // definition's version is 8 bytes past the base part.
  PutUInt32(newer, BaseLength() + 8, 2);  // the first definition's version
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  // The definitions and categories are dropped before any definition is read.
  EXPECT_EQ(back.count(), 0);
  EXPECT_EQ(back.categoryCount(), 0);
  ExpectRobustReader<KxDbQuantityDataRegistry>(good);

  // The definition's fields round trip one by one.
  KxDbQuantityDataRegistry one;
  fill(KxDbQuantityDataRegistry::createQuantity(CString(L"x"), &one));
  KxDbQuantityDataRegistry oneBack;
  ASSERT_EQ(kxp::testing::readBytesInto(oneBack, sttest::Filed(one)), Zcad::eOk);
  const KxRsQuantityDefinition* r = oneBack.at(0);
  EXPECT_EQ(r->description(), CString(L"мелкий"));
  EXPECT_EQ(r->quantityUnit(), KxSt::kQuantityUnitDouble);
  EXPECT_EQ(r->unitString(), CString(L"м3"));
  EXPECT_DOUBLE_EQ(r->consumption(KxSt::kQuantityAttachArea), 0.15);
  // The count slot was never set, so it shows the default of 1.0, while the area slot carries the
  // 0.15 given above.
  EXPECT_DOUBLE_EQ(r->consumption(KxSt::kQuantityAttachCount), 1.0);
  EXPECT_EQ(r->expression(KxSt::kQuantityAttachLength), CString(L"{Длина}*0.3"));
  EXPECT_EQ(r->valueFormat(), CString(L"P3"));
  EXPECT_EQ(r->hintShow(), 1);
  EXPECT_EQ(r->categoryNumber(), 0);
}

TEST_F(PropertyDataFilingTest, SemanticStorage) {
  const int diameter = AddProperty(KxSt::kDataPropertyInteger, L"Diameter");
  const int flag = AddProperty(KxSt::kDataPropertyBoolean, L"Flag");
  const int depth = AddProperty(KxSt::kDataPropertyDouble, L"Depth");
  const int note = AddProperty(KxSt::kDataPropertyString, L"Note");
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  // The first line gets all four properties and the second only the diameter. This gives the two
  // totals checked later: two objects hold the diameter, and the first line holds four properties.
  for (const int n : {diameter, flag, depth, note}) semantic->objectAppendProperty(a, n, kxdbGetDb());
  semantic->objectAppendProperty(b, diameter, kxdbGetDb());
  semantic->setValue(a, CString(L"Diameter"), PropertyDataFilingI4(-7), 0, kxdbGetDb());
  semantic->setValue(a, CString(L"Flag"), COleVariant(short(1), VT_I2), 0, kxdbGetDb());
  semantic->setValue(a, CString(L"Depth"), COleVariant(2.5), 0, kxdbGetDb());
  semantic->setValue(a, CString(L"Note"), COleVariant(CString(L"знак")), 0, kxdbGetDb());
  std::vector<std::uint8_t> good;
  {
    // The manager hands out the storage opened for reading, so it has to be closed once its bytes
    // are taken. The later checks work on those bytes and need no open object.
    KxDbSemanticStorage* storage = sttest::SemanticManagerPeek::Storage(semantic, ZcDb::kForRead);
    ASSERT_NE(storage, nullptr);
    good = sttest::Filed(*storage);
    storage->close();
  }
  KxDbSemanticStorage back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(back), good);
  // The count is asked for both ways, by property number and by object id, so a reader that
  // restored just one direction of the link would fail.
  EXPECT_EQ(sttest::SemanticStoragePeek::Holding(back, diameter), 2);
  EXPECT_EQ(sttest::SemanticStoragePeek::Holding(back, a), 4);
  ZcDbObjectIdArray ids;
  back.getObjectIdArray(diameter, ids);
  EXPECT_EQ(ids, (ZcDbObjectIdArray{a, b}));

  // The own version follows the storage base (an empty storage ends with
  // version and count); then count, first number, the first record's version.
  const std::size_t own = sttest::Filed(KxDbSemanticStorage()).size() - 8;
  // The order matters: the first pass expects the records of the earlier good read to be intact,
  // and the second pass deletes them before it fails.
  for (const std::size_t at : {own, own + 12}) {
    std::vector<std::uint8_t> newer = good;
    PutUInt32(newer, at, 2);
    EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy) << at;
    // A newer storage version leaves the records; a newer record version
    // comes after every record was deleted.
    EXPECT_EQ(sttest::SemanticStoragePeek::Holding(back, diameter), at == own ? 2 : 0) << at;
  }
  ExpectRobustReader<KxDbSemanticStorage>(good);
}

TEST_F(PropertyDataFilingTest, QuantityStorage) {
  const int sand = AddQuantity(L"Песок"), pipe = AddQuantity(L"Труба");
  const ZcDbObjectId a = AddLine(), b = AddLine(20);
  quantity->objectAppendProperty(a, sand, kxdbGetDb());
  quantity->objectAppendProperty(a, pipe, kxdbGetDb());
  quantity->objectAppendProperty(b, pipe, kxdbGetDb());
  KxRsQuantityValue v;
  // The current value is fetched first, and only the fields changed below differ when it is
  // written back.
  ASSERT_EQ(quantity->getValue(a, pipe, v, kxdbGetDb()), 1);
  v.setAttachType(KxSt::kQuantityAttachLength);
  v.setConsumption(1.25);
  v.setExpression(CString(L"{Длина}"));
  v.setDescription(CString(L"ввод"));
  ASSERT_EQ(quantity->setValue(a, CString(L"Труба"), v, 0, kxdbGetDb()), 1);
  std::vector<std::uint8_t> good;
  {
    KxDbQuantityStorage* storage = sttest::QuantityManagerPeek::Storage(quantity, ZcDb::kForRead);
    ASSERT_NE(storage, nullptr);
    good = sttest::Filed(*storage);
    storage->close();
  }
  KxDbQuantityStorage back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(back), good);
  KxRsQuantityValue r;
  // The value is requested from the storage that was read, not from the manager, so it can only
  // come from the filed bytes.
  ASSERT_EQ(back.getValue(a, pipe, r), 1);
  EXPECT_EQ(r.attachType(), KxSt::kQuantityAttachLength);
  EXPECT_DOUBLE_EQ(r.consumption(), 1.25);
  EXPECT_EQ(r.expression(), CString(L"{Длина}"));
  EXPECT_EQ(r.description(), CString(L"ввод"));
  EXPECT_EQ(sttest::QuantityStoragePeek::Holding(back, pipe), 2);

  // The same layout as in the semantic storage: an empty one ends with a version and a count of
  // four bytes each.
  const std::size_t own = sttest::Filed(KxDbQuantityStorage()).size() - 8;
  for (const std::size_t at : {own, own + 12}) {
    std::vector<std::uint8_t> newer = good;
    PutUInt32(newer, at, 2);
    EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy) << at;
    // Two lines hold the pipe quantity. They survive a newer storage version but not a newer
    // record version, which is met after the old records are gone.
    EXPECT_EQ(sttest::QuantityStoragePeek::Holding(back, pipe), at == own ? 2 : 0) << at;
  }
  ExpectRobustReader<KxDbQuantityStorage>(good);
}

}  // namespace

namespace {

// Lets a test build a definition directly, with a fixed name and a null second argument, where
// createQuantity would need a registry.
struct PropertyDataFilingDefinition : KxRsQuantityDefinition {
  PropertyDataFilingDefinition() : KxRsQuantityDefinition(CString(L"d"), nullptr) {}
};

}  // namespace

// A read cut short inside the consumptions: both lists are emptied and hold
// only what was read; a missing slot reads as 0 and an empty text, and the
// definition still files three of each.
TEST_F(PropertyDataFilingTest, QuantityDefinitionCutInsideItsLists) {
  PropertyDataFilingDefinition d;
  // Three different values make a 24-byte pattern that can be searched for, and also show which
  // slot a value ended up in.
  const double consumptions[3] = {2.0, 3.0, 4.0};
  const wchar_t* expressions[3] = {L"a", L"b", L"c"};
  for (int type = 0; type < 3; ++type) {
    d.setConsumption(static_cast<KxSt::QuantityAttachType>(type), consumptions[type]);
    d.setExpression(static_cast<KxSt::QuantityAttachType>(type), CString(expressions[type]));
  }
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(d);
  std::size_t at = 0;
  // Searching for the raw bytes of the three doubles finds the list without assuming the sizes of
  // the fields before it. If nothing matches, the loop ends with at + 24 beyond the size and the
  // assertion below stops the test.
  for (; at + 24 <= good.size(); ++at)
    if (std::memcmp(good.data() + at, consumptions, sizeof consumptions) == 0) break;
  ASSERT_LT(at + 24, good.size());

  PropertyDataFilingDefinition cut;  // 1.0 in every slot before the read
  // Only the first 8 bytes of the list are offered, which is exactly one double. The value 2.0 is
  // therefore read, and the read fails at the second one.
  EXPECT_NE(kxp::testing::readBytesInto(cut, good, at + 8), Zcad::eOk);
  EXPECT_EQ(cut.consumption(KxSt::kQuantityAttachCount), 2.0);
  // The value is 0.0 and not the earlier 1.0, so the old slots were dropped before reading began.
  EXPECT_EQ(cut.consumption(KxSt::kQuantityAttachLength), 0.0);
  EXPECT_EQ(cut.consumption(KxSt::kQuantityAttachArea), 0.0);
  EXPECT_EQ(cut.expression(KxSt::kQuantityAttachCount), CString());
  // Equal sizes show that the missing slots are still written. A shorter list would put every
  // later field at the wrong place for the next reader.
  EXPECT_EQ(kxp::testing::filedBytes(cut).size(), kxp::testing::filedBytes(PropertyDataFilingDefinition()).size());
  // A slot lost in the failed read can be set again, so the definition stays usable afterwards.
  cut.setConsumption(KxSt::kQuantityAttachArea, 7.0);
  EXPECT_EQ(cut.consumption(KxSt::kQuantityAttachArea), 7.0);

  // The uncut bytes serve as the control: the same record reads fully, so the failure above comes
  // from the cut alone.
  PropertyDataFilingDefinition whole;
  ASSERT_EQ(kxp::testing::readBytesInto(whole, good), Zcad::eOk);
  EXPECT_EQ(whole.consumption(KxSt::kQuantityAttachArea), 4.0);
  EXPECT_EQ(whole.expression(KxSt::kQuantityAttachLength), CString(L"b"));
}
