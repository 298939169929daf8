// The expression storage: naming, lists, copies, values, the feature-data
// hand-over and filing (byte layout, drawing round trip, truncation and
// mutation).
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <mfc/Variant.h>
#include <rx/AppMessages.h>

#include "AppearanceTestSupport.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace exprstoretest {

// Test access to an expression's cached tree.
struct ExpressionPeek : KxRsExpression {
  // Naming the member through the derived struct passes the access check, yet the pointer's type
  // is still that of a KxRsExpression member, so it applies to a plain expression without a cast.
  // That holds as long as m_tree is declared in KxRsExpression and is reachable from derived
  // classes.
  static const KxRsExpressionTree& Tree(const KxRsExpression& e) { return e.*&ExpressionPeek::m_tree; }
};
// Hands out a reference to the live tree, not a copy, so it must not outlive the expression.
const KxRsExpressionTree& ExpressionTree(const KxRsExpression& e) { return ExpressionPeek::Tree(e); }

// The values GetValue serves, shared by the tests as a global because the callback is a plain
// function pointer with no context argument. Tests that evaluate through GetValue assign the whole
// map first, so nothing left by an earlier test leaks in.
std::map<std::wstring, double> g_values;

// Looks the name up exactly, case included, unlike the storage's own lookups. It returns 1 with a
// double in the variant, or 0 with the variant left as it was.
int GetValue(const CString& name, COleVariant& value, const KxStValue*) {
  auto it = g_values.find(static_cast<const wchar_t*>(name));
  if (it == g_values.end()) return 0;
  value = it->second;
  return 1;
}

// Reports that there is no data object. The tests need it for its address, to see whether the
// callback pointer is carried over or dropped.
int ObjectInfo(ZcDbObjectId& id) {
  id.setNull();
  return 0;
}

// A storage with two expressions and two property names.
std::unique_ptr<KxDbExpressionStorage> Sample() {
  // Evaluation of the second expression runs through the first: with Length 4 and Width 2.5 the
  // area is 10 and the volume 10*1.0 = 10. ExpectedTail spells out the record of exactly this
  // content, so a change here must be made there too.
  auto storage = std::make_unique<KxDbExpressionStorage>();
  storage->setName(CString(L"Profiles"));
  storage->propertyAppend(CString(L"Length"));
  storage->propertyAppend(CString(L"Width"));
  KxRsExpression* area = storage->append(CString(L"Площадь"));
  area->setExpression(CString(L"{Length}*{Width}"));
  area->setDescription(CString(L"plan area"));
  area->setType(KxSt::kValueArea);
  KxRsExpression* volume = storage->append(CString(L"Объем"));
  // The reference carries the underscore because append stored the first name as "_Площадь";
  // without it the name would not be found.
  volume->setExpression(CString(L"[_Площадь]*1.0"));
  volume->setType(KxSt::kValueVolume);
  return storage;
}

// Expression names get a leading underscore when they lack one and are compared without regard to
// case. Property names are compared the same way but are kept as given, with no underscore.
TEST(ExpressionStorageTest, NamingAndLookup) {
  KxDbExpressionStorage storage;
  KxRsExpression* a = storage.append(CString(L"Volume"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), CString(L"_Volume"));
  EXPECT_EQ(a->storage(), &storage);
  EXPECT_EQ(a->type(), KxSt::kValueDouble);
  EXPECT_TRUE(a->expression().IsEmpty());
  // "VOLUME" becomes "_VOLUME", which matches the stored "_Volume" when case is ignored. "_volume"
  // already has its underscore, gets no second one and collides as well. A refused name, the empty
  // one included, gives null and adds nothing.
  EXPECT_EQ(storage.append(CString(L"VOLUME")), nullptr);
  EXPECT_EQ(storage.append(CString(L"_volume")), nullptr);
  EXPECT_EQ(storage.append(CString(L"")), nullptr);
  KxRsExpression* b = storage.append(CString(L"_Объем"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), CString(L"_Объем"));
  EXPECT_EQ(storage.at(CString(L"_ОБЪЕМ")), b);  // Cyrillic case folding
  EXPECT_EQ(storage.at(CString(L"_vOlUmE")), a);
  EXPECT_EQ(storage.at(CString(L"Volume")), nullptr);  // the stored name has "_"
  EXPECT_EQ(storage.isExist(CString(L"_objem")), 0);
  EXPECT_EQ(storage.count(), 2);
  EXPECT_EQ(storage.at(0), a);
  EXPECT_EQ(storage.at(1), b);

  EXPECT_EQ(storage.propertyAppend(CString(L"Length")), 1);
  // A duplicate answers 0 and the spelling that came first stays, as the check of propertyAt(0)
  // shows.
  EXPECT_EQ(storage.propertyAppend(CString(L"LENGTH")), 0);
  EXPECT_EQ(storage.propertyCount(), 1);
  EXPECT_EQ(storage.propertyAt(0), CString(L"Length"));
  EXPECT_EQ(storage.propertyIsExist(CString(L"length")), 1);
  EXPECT_EQ(storage.propertyIsExist(CString(L"Len")), 0);
}

TEST(ExpressionStorageTest, Removal) {
  KxDbExpressionStorage storage;
  for (const wchar_t* n : {L"a", L"b", L"c", L"d"}) storage.append(CString(n));
  // Index 1 is "_b", which leaves a, c, d in order. Removing "_C" then finds "_c" in spite of the
  // case and leaves a, d, so later entries move down and keep their order.
  storage.removeAt(1);
  storage.removeAt(CString(L"_C"));
  storage.removeAt(CString(L"_zz"));  // none: nothing
  ASSERT_EQ(storage.count(), 2);
  EXPECT_EQ(storage.at(0)->name(), CString(L"_a"));
  EXPECT_EQ(storage.at(1)->name(), CString(L"_d"));
  storage.removeLast();
  ASSERT_EQ(storage.count(), 1);
  EXPECT_EQ(storage.at(0)->name(), CString(L"_a"));
  storage.removeAll();
  EXPECT_EQ(storage.count(), 0);
  EXPECT_NE(storage.append(CString(L"a")), nullptr);  // the name is free again
}

// A value is found by name in any case, passes through the reference to the area formula, and
// comes back as a double variant.
TEST(ExpressionStorageTest, CalculateValue) {
  g_values = {{L"Length", 4.0}, {L"Width", 2.5}};
  auto storage = Sample();
  storage->setExpressionGetValueFunc(&GetValue);
  COleVariant value;
  ASSERT_EQ(storage->calculateValue(CString(L"_объем"), value), 1);
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_DOUBLE_EQ(value.dblVal, 10.0);
  EXPECT_EQ(storage->calculateValue(CString(L"_none"), value), 0);
  // Without Width the callback answers 0, the area has no value, and the failure passes up to the
  // volume that refers to it. The variant given for the result must then keep its old 3.0.
  g_values.erase(L"Width");
  COleVariant untouched(3.0);
  EXPECT_EQ(storage->calculateValue(CString(L"_Объем"), untouched), 0);
  EXPECT_EQ(untouched.dblVal, 3.0);
}

// A copy must hold its own expressions, pointing back to the copy as their storage, along with the
// callbacks and the semantic and object data names.
TEST(ExpressionStorageTest, CopiesOwnTheirExpressions) {
  g_values = {{L"Length", 3.0}, {L"Width", 2.0}};
  auto source = Sample();
  source->setExpressionGetValueFunc(&GetValue);
  source->setExpressionGetDataObjectInfoFunc(&ObjectInfo);
  source->semanticDataPropertyAppend(CString(L"SD:Depth"));
  source->objectDataPropertyAppend(CString(L"OD:Pipes:D"));
  double v = 0;
  ASSERT_EQ(source->at(1)->getValue(v), 1);  // caches both trees
  auto copy = std::make_unique<KxDbExpressionStorage>(*source);
  ASSERT_EQ(copy->count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy->at(i), source->at(i));
    EXPECT_EQ(copy->at(i)->storage(), copy.get());
    EXPECT_EQ(copy->at(i)->name(), source->at(i)->name());
    EXPECT_EQ(copy->at(i)->expression(), source->at(i)->expression());
    EXPECT_EQ(copy->at(i)->type(), source->at(i)->type());
    EXPECT_FALSE(ExpressionTree(*copy->at(i)).isEmpty());  // the cached tree came along
    // Different roots show that the tree was cloned. With a shared root, changing or destroying
    // one storage would leave the other with a freed tree.
    EXPECT_NE(ExpressionTree(*copy->at(i)).root(), ExpressionTree(*source->at(i)).root());
  }
  EXPECT_EQ(copy->name(), CString(L"Profiles"));
  EXPECT_EQ(copy->propertyCount(), 2);
  EXPECT_EQ(copy->expressionGetValueFunc(), &GetValue);
  EXPECT_EQ(copy->expressionGetDataObjectInfoFunc(), &ObjectInfo);
  EXPECT_EQ(copy->semanticDataPropertyIsExist(CString(L"SD:Depth")), 1);
  EXPECT_EQ(copy->objectDataPropertyIsExist(CString(L"OD:Pipes:D")), 1);
  // References resolve in the copy's own storage.
  copy->at(0)->setExpression(CString(L"{Length}"));
  // The copy's first formula is now {Length}, so its second gives 3*1.0 = 3. Had the reference
  // still led to the source's expression, the result would be 3*2 = 6.
  ASSERT_EQ(copy->at(1)->isValid(nullptr), 1);
  ASSERT_EQ(copy->at(1)->getValue(v), 1);
  EXPECT_EQ(v, 3.0);
  // Destroying the copy first shows that the source lost nothing to it: its formulas still give 6.
  copy.reset();
  ASSERT_EQ(source->count(), 2);
  ASSERT_EQ(source->at(1)->getValue(v), 1);
  EXPECT_EQ(v, 6.0);
  // Assignment replaces what was there.
  KxDbExpressionStorage other;
  other.append(CString(L"old"));
  other = *source;
  EXPECT_EQ(other.count(), 2);
  EXPECT_EQ(other.at(CString(L"_old")), nullptr);
}

// Feature values turn into property names if they are named, are not expression values and have a
// fitting type. With the last argument 0 the string value is left out, with 1 it is taken too.
TEST(ExpressionStorageTest, InitExpressionPropertiesFromFeatureData) {
  KxStFeatureData feature;
  feature.setFeatureGetValueFunc(&GetValue);
  feature.valueAppend(kxstDefaultValue(KxSt::kValueDistance, L"Length", nullptr), 1, 0, 0);
  feature.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Title", nullptr), 1, 0, 0);
  feature.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Count", nullptr), 1, 0, 0);
  feature.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"_Expr", nullptr), 1, 1, 0);  // an expression value
  feature.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"", nullptr), 1, 0, 0);       // no name
  KxDbExpressionStorage storage;
  storage.propertyAppend(CString(L"LENGTH"));
  storage.initExpressionProperties(feature, 0);
  // The repeated call must add nothing. "Length" matches the "LENGTH" already there, so that
  // spelling stays, and "Count" is taken once, which makes two names.
  storage.initExpressionProperties(feature, 0);
  ASSERT_EQ(storage.propertyCount(), 2);
  EXPECT_EQ(storage.propertyAt(0), CString(L"LENGTH"));
  EXPECT_EQ(storage.propertyAt(1), CString(L"Count"));
  EXPECT_EQ(storage.expressionGetValueFunc(), &GetValue);
  EXPECT_EQ(storage.expressionGetDataObjectInfoFunc(), nullptr);
  storage.initExpressionProperties(feature, 1);
  ASSERT_EQ(storage.propertyCount(), 3);
  EXPECT_EQ(storage.propertyAt(2), CString(L"Title"));

  // With a data-object callback it is taken over too.
  feature.setFeatureGetDataObjectInfoFunc(&ObjectInfo);
  storage.initExpressionProperties(feature, 0);
  EXPECT_EQ(storage.expressionGetDataObjectInfoFunc(), &ObjectInfo);
  EXPECT_EQ(storage.isSemanticDataExist(), 0);  // no data manager offers names here
}

// --- filing ---

// The record after the style object's part, written from the layout of the
// format (not by the storage's own writer).
std::vector<std::uint8_t> ExpectedTail() {
  // The record runs: storage version, expression count, then for an expression its own version,
  // name, description, formula and a one-byte type, and last the property count and names. The
  // version and count fields take four bytes, so the first expression's version sits at offset 8,
  // a position the refusal test relies on.
  kxp::MemoryDwgFiler f;
  f.writeUInt32(1);
  f.writeInt32(2);
  f.writeUInt32(1);
  f.writeString(CString(L"_Площадь"));
  f.writeString(CString(L"plan area"));
  f.writeString(CString(L"{Length}*{Width}"));
  // The type byte of the area expression; the volume's is 9. These numbers are part of the stored
  // format, so renumbering the enumeration would break this comparison.
  f.writeUInt8(8);
  f.writeUInt32(1);
  f.writeString(CString(L"_Объем"));
  f.writeString(CString(L""));
  f.writeString(CString(L"[_Площадь]*1.0"));
  f.writeUInt8(9);
  f.writeInt32(2);
  f.writeString(CString(L"Length"));
  f.writeString(CString(L"Width"));
  return f.buffer();
}

TEST(ExpressionStorageFilingTest, RecordLayoutAndRoundTrip) {
  auto storage = Sample();
  // The callback and the semantic name are set on purpose before filing: they belong to the
  // running session and must leave no trace in the bytes or in the storage read back.
  storage->setExpressionGetValueFunc(&GetValue);
  storage->semanticDataPropertyAppend(CString(L"SD:Depth"));
  const std::vector<std::uint8_t> bytes = sttest::Filed(*storage);
  const std::vector<std::uint8_t> tail = ExpectedTail();
  // This has to hold before the next line, which steps back from the end by the tail's size and
  // would otherwise leave the buffer.
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

  KxDbExpressionStorage read;
  // Reading replaces the contents, so this entry must be gone and the count must be 2, not 3.
  read.append(CString(L"stale"));
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.name(), CString(L"Profiles"));
  ASSERT_EQ(read.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read.at(i)->name(), storage->at(i)->name());
    EXPECT_EQ(read.at(i)->description(), storage->at(i)->description());
    EXPECT_EQ(read.at(i)->expression(), storage->at(i)->expression());
    EXPECT_EQ(read.at(i)->type(), storage->at(i)->type());
    EXPECT_EQ(read.at(i)->storage(), &read);
  }
  ASSERT_EQ(read.propertyCount(), 2);
  EXPECT_EQ(read.propertyAt(0), CString(L"Length"));
  EXPECT_EQ(read.propertyAt(1), CString(L"Width"));
  EXPECT_EQ(read.expressionGetValueFunc(), nullptr);
  EXPECT_EQ(read.expressionGetDataObjectInfoFunc(), nullptr);
  EXPECT_EQ(read.isSemanticDataExist(), 0);
  EXPECT_EQ(read.isObjectDataExist(), 0);
  // Filing what was read must give the same bytes again, which also covers the style object's part
  // that ExpectedTail does not spell out.
  EXPECT_EQ(sttest::Filed(read), bytes);
}

// The reader bypasses the naming rules of append and propertyAppend: names without an underscore,
// and names that differ only in case, are kept as stored. Applying the rules here would rename or
// drop entries of an existing drawing.
TEST(ExpressionStorageFilingTest, NamesFromAFileAreTakenAsTheyStand) {
  KxDbExpressionStorage storage;
  const std::vector<std::uint8_t> head = sttest::Filed(storage);
  // An empty storage files just three four-byte fields of its own, 3*4 = 12, so what comes before
  // them is the style object's part, reused as the head of the handmade record.
  const std::size_t styleSize = head.size() - 12;  // version, two empty counts
  kxp::MemoryDwgFiler f;
  f.writeBytes(head.data(), styleSize);
  f.writeUInt32(1);
  f.writeInt32(2);
  for (const wchar_t* name : {L"noUnderscore", L"NOUNDERSCORE"}) {
    f.writeUInt32(1);
    f.writeString(CString(name));
    f.writeString(CString(L""));
    f.writeString(CString(L"1"));
    f.writeUInt8(2);
  }
  f.writeInt32(2);
  f.writeString(CString(L"a"));
  f.writeString(CString(L"A"));
  ASSERT_EQ(kxp::testing::readBytesInto(storage, f.buffer()), Zcad::eOk);
  ASSERT_EQ(storage.count(), 2);
  EXPECT_EQ(storage.at(0)->name(), CString(L"noUnderscore"));
  EXPECT_EQ(storage.at(1)->name(), CString(L"NOUNDERSCORE"));
  EXPECT_EQ(storage.propertyCount(), 2);
}

TEST(ExpressionStorageFilingTest, NewerVersionsAndBadRecordsAreRefused) {
  auto storage = Sample();
  const std::vector<std::uint8_t> good = sttest::Filed(*storage);
  // Where the storage's own record begins, found by taking the known tail length off the whole.
  const std::size_t tailAt = good.size() - ExpectedTail().size();
  struct Case {
    std::size_t offset;  // from the start of the storage's own record
    std::vector<std::uint8_t> bytes;
    Zcad::ErrorStatus expected;
  } cases[] = {
      {0, {2, 0, 0, 0}, Zcad::eMakeMeProxy},                    // storage version 2
      {8, {2, 0, 0, 0}, Zcad::eMakeMeProxy},                    // expression version 2
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    // Overwrites four bytes in place, low byte first, so the length stays the same and the version
    // is the one thing that differs from a good record.
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(tailAt + c.offset));
    KxDbExpressionStorage read;
    EXPECT_EQ(kxp::testing::readBytesInto(read, bad), c.expected) << c.offset;
    // A refused record must leave no half-read expression behind, even when the refusal comes from
    // the first expression after the storage version and count were accepted.
    EXPECT_EQ(read.count(), 0) << c.offset;
  }
  // Any stored expression type is read as it stands, even those setType
  // refuses (0 integer, 1 string) and kinds beyond the known ones; the
  // storage loads and keeps the record.
  for (std::uint8_t type : {0, 1, 16, 200}) {
    KxDbExpressionStorage one;
    one.setName(CString(L"x"));
    one.append(CString(L"e"))->setExpression(CString(L"1"));
    std::vector<std::uint8_t> bytes = sttest::Filed(one);
    // With no property names the record ends in the four-byte count, and the type byte of the
    // single expression stands right before it.
    bytes[bytes.size() - 4 - 1] = type;  // the last byte before the property count
    KxDbExpressionStorage read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk) << int(type);
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(static_cast<int>(read.at(0)->type()), static_cast<int>(type));
    EXPECT_EQ(sttest::Filed(read), bytes) << int(type);
  }
}

// The storage's own record after the style object's part, written by hand.
std::vector<std::uint8_t> StorageRecord(const std::function<void(kxp::MemoryDwgFiler&)>& tail) {
  // Files an empty storage to get a valid style part, then lets the callback write everything from
  // the version field on, so a test spells out just the fields it is about.
  KxDbExpressionStorage empty;
  const std::vector<std::uint8_t> head = sttest::Filed(empty);
  kxp::MemoryDwgFiler f;
  f.writeBytes(head.data(), head.size() - 12);  // without version and the two empty counts
  tail(f);
  return f.buffer();
}

// A version-0 record reads nothing after its version; negative counts read
// no entries; a huge name count reads the names there are and stops.
TEST(ExpressionStorageFilingTest, VersionZeroAndCountsOutsideTheRecord) {
  // Puts one expression and one property name in beforehand, so that a read that clears the lists
  // can be told from one that leaves them alone.
  auto fill = [](KxDbExpressionStorage& st) {
    st.append(CString(L"keep"))->setExpression(CString(L"1"));
    st.propertyAppend(CString(L"kept"));
  };
  {
    KxDbExpressionStorage st;
    fill(st);
    // A version of 0 succeeds and does not touch the lists: both entries from fill are still
    // there.
    EXPECT_EQ(kxp::testing::readBytesInto(st, StorageRecord([](auto& f) { f.writeUInt32(0); })), Zcad::eOk);
    ASSERT_EQ(st.count(), 1);
    EXPECT_EQ(st.at(0)->name(), CString(L"_keep"));
    ASSERT_EQ(st.propertyCount(), 1);
    EXPECT_EQ(st.propertyAt(0), CString(L"kept"));
  }
  {
    KxDbExpressionStorage st;
    fill(st);
    // The count of -1 still clears the old expressions, and the name count is read straight after
    // it, so "name" replaces "kept".
    EXPECT_EQ(kxp::testing::readBytesInto(st, StorageRecord([](auto& f) {
                f.writeUInt32(1);
                f.writeInt32(-1);
                f.writeInt32(1);
                f.writeString(CString(L"name"));
              })),
              Zcad::eOk);
    EXPECT_EQ(st.count(), 0);
    ASSERT_EQ(st.propertyCount(), 1);
    EXPECT_EQ(st.propertyAt(0), CString(L"name"));
    // Read into the same storage, the count of -5 empties the name list filled by the previous
    // read.
    EXPECT_EQ(kxp::testing::readBytesInto(st, StorageRecord([](auto& f) {
                f.writeUInt32(1);
                f.writeInt32(0);
                f.writeInt32(-5);
              })),
              Zcad::eOk);
    EXPECT_EQ(st.propertyCount(), 0);
  }
  // Two names stored under a count of 0x7FFFFFFF: both are read, then the
  // first failed read ends the record with an error (going on would spin
  // through the count, appending names that were never stored).
  KxDbExpressionStorage st;
  // The error status does not undo the read: the two names that were really stored remain in the
  // list.
  EXPECT_NE(kxp::testing::readBytesInto(st, StorageRecord([](auto& f) {
              f.writeUInt32(1);
              f.writeInt32(0);
              f.writeInt32(0x7FFFFFFF);
              f.writeString(CString(L"a"));
              f.writeString(CString(L"b"));
            })),
            Zcad::eOk);
  ASSERT_EQ(st.propertyCount(), 2);
  EXPECT_EQ(st.propertyAt(1), CString(L"b"));
}

TEST(ExpressionStorageFilingTest, EveryTruncationFailsCleanly) {
  auto storage = Sample();
  const std::vector<std::uint8_t> good = sttest::Filed(*storage);
  // The loop stops one short of the full size, as the whole record would be accepted. A failure at
  // each shorter length shows that the record has no optional end part that could be missing
  // unnoticed.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    KxDbExpressionStorage read;
    EXPECT_NE(kxp::testing::readBytesInto(read, cut), Zcad::eOk) << n;
  }
  // A cut inside the last property name keeps the expressions and the
  // names read before it.
  const std::vector<std::uint8_t> lastNameCut(good.begin(), good.end() - 1);
  KxDbExpressionStorage read;
  // One missing byte spoils "Width" but not "Length". A failed read can therefore leave a partly
  // filled storage, and a caller has to go by the status, not by the counts.
  EXPECT_NE(kxp::testing::readBytesInto(read, lastNameCut), Zcad::eOk);
  EXPECT_EQ(read.count(), 2);
  ASSERT_EQ(read.propertyCount(), 1);
  EXPECT_EQ(read.propertyAt(0), CString(L"Length"));
}

// Feeds 3000 altered copies of a good record to the reader. An altered record may be accepted or
// refused; what counts is that reading, parsing and evaluating it come to an end.
TEST(ExpressionStorageFilingTest, MutatedRecordsNeverCrash) {
  auto storage = Sample();
  const std::vector<std::uint8_t> good = sttest::Filed(*storage);
  const auto [accepted, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxDbExpressionStorage read;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bad);
    if (es == Zcad::eOk) {
      // Whatever was accepted parses or fails with a message, and evaluates
      // or answers no value.
      for (int i = 0; i < read.count(); ++i) {
        CString message;
        read.at(i)->isValid(&message);
        double v = 0;
        // No callback is installed after reading, so formulas with variables answer no value,
        // while references and constants are still worked out.
        read.at(i)->getValue(v);
      }
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  // The two counts must add up to at least the 3000 rounds asked for, so no round went by without
  // a status.
  EXPECT_GT(accepted + refused, 2999);
}

// --- in a drawing ---

class ExpressionStorageDrawingTest : public sttest::ModuleFixture {};

TEST_F(ExpressionStorageDrawingTest, SavedWithTheDrawingUnderItsTreeNode) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  sttest::SendToModule(kLoadDwgMsg);
  KxDbTreeNode* styles = nullptr;
  ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId nodeId = styles->create(CString(L"Profiles"), CString(L"Profiles"));
  styles->close();
  ASSERT_FALSE(nodeId.isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  auto sample = Sample();
  // Allocated with plain new because the database takes ownership when the object is added; from
  // then on it is closed, not deleted. The sample itself stays with its unique_ptr, so a copy goes
  // in.
  auto* storage = new KxDbExpressionStorage(*sample);
  ZcDbObjectId storageId;
  ASSERT_EQ(db->addZcDbObject(storageId, storage), Zcad::eOk);
  // The tie is made in both directions: the storage is owned by the node, and the node records the
  // storage's id. The lookup after reopening starts from the node.
  storage->setOwnerId(nodeId);
  storage->close();
  node->setExpressionStorageId(storageId);
  node->close();
  EXPECT_EQ(kxstGetExpressionStorageId(nodeId), storageId);

  const std::wstring path = sttest::TempFile("expressions.dwg");
  ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
  // An object id is good only while its database is open, whereas the handle is saved in the
  // drawing. It must be taken before the drawings are closed, since it is the way back to the
  // node.
  const ZcDbHandle nodeHandle = nodeId.handle();
  sttest::CloseDrawings();

  // Built without default contents, as readDwgFile expects an empty database to fill.
  auto loaded = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(loaded->readDwgFile(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  ZcDbDatabase* reread = sttest::OpenDatabase(std::move(loaded))->database();
  ZcDbObjectId rereadNode;
  // The false asks for an existing object only, so a node that was not saved shows up as an error
  // instead of a newly made id.
  ASSERT_EQ(reread->getZcDbObjectId(rereadNode, false, nodeHandle), Zcad::eOk);
  const ZcDbObjectId rereadStorage = kxstGetExpressionStorageId(rereadNode);
  ASSERT_FALSE(rereadStorage.isNull());
  KxDbExpressionStorage* back = nullptr;
  ASSERT_EQ(zcdbOpenObject(back, rereadStorage, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(back->count(), 2);
  EXPECT_EQ(back->at(1)->name(), CString(L"_Объем"));
  EXPECT_EQ(back->at(1)->expression(), CString(L"[_Площадь]*1.0"));
  EXPECT_EQ(back->at(0)->type(), KxSt::kValueArea);
  EXPECT_EQ(back->propertyAt(1), CString(L"Width"));
  // An opened storage evaluates once the callback is installed in a copy.
  KxDbExpressionStorage copy(*back);
  back->close();
  // Callbacks are not filed and the stored object was opened just for reading, so the callback
  // goes into the copy, which stays usable after the original is closed. With Length 2 and Width 5
  // the volume is 2*5*1.0 = 10.
  copy.setExpressionGetValueFunc(&GetValue);
  g_values = {{L"Length", 2.0}, {L"Width", 5.0}};
  COleVariant value;
  ASSERT_EQ(copy.calculateValue(CString(L"_Объем"), value), 1);
  EXPECT_EQ(value.dblVal, 10.0);
}

}  // namespace exprstoretest
