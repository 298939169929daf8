// Projection sources and their sets: names, captions, copies, the layer of
// the projected entity, and filing (round trips, versions, damaged records).
#include "AdapterTestSupport.h"
#include "AppearanceTestSupport.h"

#include <appearance/KxRsProjectionSource.h>
#include <appearance/KxRsProjectionSourceSet.h>

#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>
#include <db/testing/SymbolRecords.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Exercises projection sources and the sets that own them: renaming, deep copies, the layer lookup
// and filing. The helpers build sources that the tests append to a set, which then becomes their
// owner. The filing tests turn a set into bytes, patch or cut them, and in most cases read them
// into a set that already holds a source, so what a refused read leaves behind can be seen. Patch
// offsets come from the sizes of other filed objects and rely on the record order: version, name,
// description, count, sources. Tests that need an open drawing use this fixture; the rest are
// plain tests.
class ProjectionSources : public sttest::ModuleFixture {};

// A set holding sources named as given.
void fill(KxRsProjectionSourceSet& set, std::initializer_list<const wchar_t*> names) {
  // Each source is named before it joins the set, so setName has no neighbours to compare with and
  // its result is not checked. The set owns the source after append, which is why nothing here
  // deletes it.
  for (const wchar_t* n : names) {
    auto* s = new KxRsProjectionSource();
    s->setName(n);
    set.append(s);
  }
}

// The owner set is left out on purpose of the comparison: a source read back belongs to another
// set, or to none, and must still count as equal. Callers check ownerSet() themselves.
void expectSameSource(const KxRsProjectionSource& a, const KxRsProjectionSource& b) {
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.description(), b.description());
  EXPECT_EQ(a.objectType(), b.objectType());
  EXPECT_EQ(a.semanticMaterial(), b.semanticMaterial());
  EXPECT_EQ(a.semanticDiameter(), b.semanticDiameter());
  EXPECT_EQ(a.semanticCount(), b.semanticCount());
  EXPECT_EQ(a.semanticNote(), b.semanticNote());
  EXPECT_EQ(a.elevationType(), b.elevationType());
  EXPECT_EQ(a.elevationDelta(), b.elevationDelta());
  EXPECT_EQ(a.elevationObjectName(), b.elevationObjectName());
  EXPECT_EQ(a.projectionEntityId(), b.projectionEntityId());
  EXPECT_EQ(a.objectName(), b.objectName());
}

// The caller receives a bare pointer and must pass it on to a set's append, which takes ownership.
// Filling every field with recognisable values lets a round trip reveal a field that was skipped
// or read out of order.
KxRsProjectionSource* fullSource(const wchar_t* name, const ZcDbObjectId& entity) {
  auto* s = new KxRsProjectionSource();
  s->setName(name);
  s->setDescription(L"Водопровод по ул. Садовой");
  s->setObjectType(KxSt::kProjectionNetwork);
  s->setSemanticMaterial(L"ПЭ100");
  s->setSemanticDiameter(0.315);
  s->setSemanticCount(2);
  s->setSemanticNote(L"в футляре");
  s->setElevationType(KxSt::kProjectionElevationSurface);
  s->setElevationDelta(-1.25);
  s->setElevationObjectName(L"Рельеф");
  s->setProjectionEntityId(entity);
  s->setObjectName(L"Сеть В1");
  return s;
}

TEST(ProjectionSource, DefaultsAndCaptions) {
  KxRsProjectionSource s;
  EXPECT_TRUE(s.name().IsEmpty());
  EXPECT_EQ(s.objectType(), 0);
  // The elevation type starts at 1, unlike the object type and the semantic count, which start at
  // 0.
  EXPECT_EQ(s.elevationType(), 1);
  EXPECT_EQ(s.semanticDiameter(), 0.0);
  EXPECT_EQ(s.semanticCount(), 0);
  EXPECT_TRUE(s.projectionEntityId().isNull());
  EXPECT_EQ(s.ownerSet(), nullptr);
  const wchar_t* captions[] = {L"Проекция",     L"Точка платформы", L"Блок платформы", L"2D полилиния",
                               L"3D полилиния", L"Сплайн",          L"Геоточка",       L"Геолиния",
                               L"Линия платформы", L"Линия",        L"Дуга платформы", L"Дуга",
                               L"Клотоида",     L"Сеть",            L"Проекция"};
  // Codes 1 to 13 have captions of their own, for example 13 gives "Сеть". Code 14 lies past the
  // last one and falls back to the generic caption that code 0 also has, as does the negative code
  // below.
  for (int code = 0; code <= 14; ++code) {
    s.setObjectType(code);
    EXPECT_EQ(s.objectTypeName(), CString(captions[code])) << code;
  }
  s.setObjectType(-3);
  EXPECT_EQ(s.objectTypeName(), CString(L"Проекция"));
}

TEST(ProjectionSource, NamesAreUniqueWithinTheirSetRegardlessOfCase) {
  KxRsProjectionSourceSet set;
  fill(set, {L"Труба", L"Кабель"});
  KxRsProjectionSource* pipe = set.at(0);
  struct Case {
    const wchar_t* name;
    int accepted;
  } cases[] = {
      {L"", 0},           // empty
      {L"КАБЕЛЬ", 0},     // another source's name in other letter case
      {L"тРУБА", 0},      // its own name in other letter case
      {L"Газопровод", 1},
  };
  // The cases share one source, so their order matters. The first three are refused and leave it
  // named "Труба", which is what makes "тРУБА" a clash with its own name; the last one renames it,
  // and the final contains() check depends on that.
  for (const Case& c : cases) {
    const CString before = pipe->name();
    EXPECT_EQ(pipe->setName(c.name), c.accepted);
    EXPECT_EQ(pipe->name(), c.accepted ? CString(c.name) : before);
  }
  // Without a set any non-empty name other than its own goes.
  KxRsProjectionSource loose;
  // "Кабель" is accepted here although the set above holds that name, because this source was
  // never appended to it. The second call fails as the source now bears the name itself, and
  // letter case does not count.
  EXPECT_EQ(loose.setName(L"Кабель"), 1);
  EXPECT_EQ(loose.setName(L"кабель"), 0);
  EXPECT_EQ(set.contains(L""), 0);
  // The lookup ignores case as well: the set holds "Газопровод" since the last case of the loop.
  EXPECT_EQ(set.contains(L"газопровод"), 1);
}

TEST(ProjectionSource, NextNameSkipsTakenNumbers) {
  KxRsProjectionSourceSet set;
  EXPECT_EQ(set.nextName(L"Проекция"), CString(L"Проекция"));
  // The plain name and number 1 are taken in other letter cases, so the search moves on to 2. It
  // stops at the first gap and does not continue past the highest number in use, so the existing 3
  // does not lead to 4.
  fill(set, {L"проекция", L"ПРОЕКЦИЯ (1)", L"Проекция (3)"});
  EXPECT_EQ(set.nextName(L"Проекция"), CString(L"Проекция (2)"));
  // A base name nobody uses comes back without a number.
  EXPECT_EQ(set.nextName(L"Другое"), CString(L"Другое"));
}

TEST(ProjectionSource, SetsOwnTheirSourcesAndCopiesBelongToTheCopy) {
  ZcDbDatabase db(true);
  KxRsProjectionSourceSet set;
  set.setName(L"Сети");
  fill(set, {L"А", L"Б", L"В"});
  for (int i = 0; i < set.count(); ++i) EXPECT_EQ(set.at(i)->ownerSet(), &set);

  // No source: nothing is appended (its owner would be set through null).
  set.append(nullptr);
  ASSERT_EQ(set.count(), 3);

  KxRsProjectionSourceSet copy(set);
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.name(), CString(L"Сети"));
  for (int i = 0; i < copy.count(); ++i) {
    EXPECT_EQ(copy.at(i)->ownerSet(), &copy);
    // Different pointers show that the copy made its own sources. Shared ones would have two
    // owners, and removing a source from one set would leave the other with a dangling pointer.
    EXPECT_NE(copy.at(i), set.at(i));
  }
  KxRsProjectionSourceSet assigned;
  fill(assigned, {L"старый"});
  // Assignment replaces the previous content instead of adding to it: the one old source goes and
  // three copies arrive, so the count is 3 and not 4.
  assigned = set;
  ASSERT_EQ(assigned.count(), 3);
  EXPECT_EQ(assigned.at(2)->name(), CString(L"В"));
  EXPECT_EQ(assigned.at(2)->ownerSet(), &assigned);

  // A copy-constructed source is in no set; an assigned one stays in its own.
  KxRsProjectionSource loose(*set.at(0));
  EXPECT_EQ(loose.ownerSet(), nullptr);
  *copy.at(1) = *set.at(0);
  // Assigning a source transfers its fields, the name included, but not its membership. The name
  // arrives without the clash check of setName: the first source of this set is already called
  // "А".
  EXPECT_EQ(copy.at(1)->ownerSet(), &copy);
  EXPECT_EQ(copy.at(1)->name(), CString(L"А"));

  set.removeAt(1);
  // Indexes outside the set are ignored. Of three sources only the one at index 1 goes, so the
  // count is 2 and the last source moves down from index 2 to index 1.
  set.removeAt(7);
  set.removeAt(-1);
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.at(1)->name(), CString(L"В"));
  set.removeAll();
  EXPECT_EQ(set.count(), 0);
}

TEST_F(ProjectionSources, LayerOfTheProjectedEntity) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  const ZcDbObjectId layer = kxp::testing::AddLayer(db, L"Сети_В1");
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0));
  line->setLayer(layer);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, line);
  KxRsProjectionSource s;
  // With a null entity id there is nothing to look up, and the placeholder text is returned in
  // place of an empty string.
  EXPECT_EQ(s.objectLayerName(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  s.setProjectionEntityId(id);
  EXPECT_EQ(s.objectLayerName(), CString(L"Сети_В1"));
  // The source still holds the id after the erase, yet the answer changes without any call on the
  // source. The layer is therefore looked up at each of these calls and not remembered from the
  // earlier one.
  sttest::Erase(id);
  EXPECT_EQ(s.objectLayerName(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
}

TEST_F(ProjectionSources, FilingRoundTripKeepsEveryFieldAndRelinks) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  const ZcDbObjectId entity =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)));
  KxRsProjectionSourceSet set;
  set.setName(L"Набор 1");
  set.setDescription(L"описание набора");
  set.append(fullSource(L"Водопровод", entity));
  // The second source keeps its defaults apart from the name, so the round trip also covers empty
  // texts and a null entity id. It is named after joining, when setName does compare it with its
  // neighbour.
  set.append(new KxRsProjectionSource());
  set.at(1)->setName(L"Пустой");
  const std::vector<std::uint8_t> bytes = sttest::Filed(set);

  KxRsProjectionSourceSet read;
  // The set being read into is not empty, so the count of 2 below also proves that reading
  // replaces the old source.
  fill(read, {L"будет заменён"});
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.name(), CString(L"Набор 1"));
  EXPECT_EQ(read.description(), CString(L"описание набора"));
  ASSERT_EQ(read.count(), 2);
  for (int i = 0; i < 2; ++i) {
    expectSameSource(*read.at(i), *set.at(i));
    EXPECT_EQ(read.at(i)->ownerSet(), &read);
  }
  // Compared with the id taken from the drawing as well, since two null ids would also have
  // matched each other.
  EXPECT_EQ(read.at(0)->projectionEntityId(), entity);
  // Filing the result again and comparing bytes covers whatever is filed but has no accessor check
  // above.
  EXPECT_EQ(sttest::Filed(read), bytes);

  // A single source files the same record the set embeds.
  const std::vector<std::uint8_t> one = sttest::Filed(*set.at(0));
  KxRsProjectionSource single;
  ASSERT_EQ(kxp::testing::readBytesInto(single, one), Zcad::eOk);
  expectSameSource(single, *set.at(0));
}

TEST(ProjectionSourceFiling, NewerVersionsAreRefusedAndOlderOnesReadTheSameFields) {
  KxRsProjectionSourceSet set;
  fill(set, {L"Один"});
  // The version is the first four bytes of both the set's record and the source's. Version 2 is
  // already refused, and 0 below counts as older, so the current version is 1.
  for (std::uint32_t version : {2u, 77u}) {
    std::vector<std::uint8_t> bytes = sttest::Filed(set);
    std::memcpy(bytes.data(), &version, 4);
    KxRsProjectionSourceSet read;
    fill(read, {L"Прежний"});
    EXPECT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eMakeMeProxy);
    // The old source is still there because the version is checked before anything is replaced.
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.at(0)->name(), CString(L"Прежний"));

    bytes = sttest::Filed(*set.at(0));
    std::memcpy(bytes.data(), &version, 4);
    KxRsProjectionSource source;
    source.setName(L"Прежний");
    EXPECT_EQ(kxp::testing::readBytesInto(source, bytes), Zcad::eMakeMeProxy);
    EXPECT_EQ(source.name(), CString(L"Прежний"));
  }
  // A version below the current one reads the same list of fields.
  std::vector<std::uint8_t> bytes = sttest::Filed(set);
  const std::uint32_t zero = 0;
  std::memcpy(bytes.data(), &zero, 4);
  // The set has one source and its record comes last, so it starts at the total size less the size
  // of that source filed alone. Both versions are set to 0, the set's and the embedded source's.
  const std::size_t sourceAt = bytes.size() - sttest::Filed(*set.at(0)).size();
  std::memcpy(bytes.data() + sourceAt, &zero, 4);
  KxRsProjectionSourceSet read;
  fill(read, {L"Прежний", L"Второй"});
  EXPECT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.at(0)->name(), CString(L"Один"));
  EXPECT_EQ(read.at(0)->ownerSet(), &read);
}

TEST(ProjectionSourceFiling, DamagedRecordsFailCleanlyAndChangeNothing) {
  KxRsProjectionSourceSet set;
  set.setName(L"Набор");
  set.append(fullSource(L"Водопровод", ZcDbObjectId::kNull));
  set.append(fullSource(L"Канализация", ZcDbObjectId::kNull));
  const std::vector<std::uint8_t> good = sttest::Filed(set);

  // Every truncation fails. Once the set's own fields are read its old
  // sources are gone; the sources read in full before the cut stay, each in
  // this set.
  KxRsProjectionSourceSet named;
  named.setName(L"Набор");
  // An empty set ends with its four-byte count, so its size less 4 is the offset of the count.
  // This holds for the full set only while both have the same name and description.
  const std::size_t countAt = sttest::Filed(named).size() - 4;
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    KxRsProjectionSourceSet read;
    fill(read, {L"Прежний"});
    EXPECT_NE(kxp::testing::readBytesInto(read, cut), Zcad::eOk) << n;
    // The cut is at least one byte short, so the second source can never be complete.
    EXPECT_LT(read.count(), 2) << n;
    // From one byte into the count onwards, name and description have been read and the old source
    // must be gone. Shorter cuts may still leave "Прежний" in place, so only the count limit
    // applies to them.
    if (n > countAt) {
      EXPECT_TRUE(read.count() == 0 || read.at(0)->name() == CString(L"Водопровод")) << n;
    }
    for (int i = 0; i < read.count(); ++i) EXPECT_EQ(read.at(i)->ownerSet(), &read);
  }

  // A negative count reads no source; a count larger than the record holds
  // keeps the sources read and fails at the first that cannot be read.
  // The count follows version, name and description: where an empty set
  // of the same name files its count.
  struct CountCase {
    std::int32_t count;
    bool ok;
    // With -1 the read succeeds and leaves the source records unread. With 3 or 0x7fffffff both
    // real sources are read, and the attempt at a third one fails.
    int sources;
  } countCases[] = {{-1, true, 0}, {3, false, 2}, {0x7fffffff, false, 2}};
  for (const CountCase& c : countCases) {
    std::vector<std::uint8_t> bad = good;
    std::memcpy(bad.data() + countAt, &c.count, 4);
    KxRsProjectionSourceSet read;
    fill(read, {L"Прежний"});
    EXPECT_EQ(kxp::testing::readBytesInto(read, bad) == Zcad::eOk, c.ok) << c.count;
    EXPECT_EQ(read.count(), c.sources) << c.count;
    // The name precedes the count in the record, so it has been taken over even where the read
    // fails later.
    EXPECT_EQ(read.name(), CString(L"Набор"));
  }

  // Many deterministic corruptions: a status every time, never a crash.
  const auto [accepted, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bytes) {
    KxRsProjectionSourceSet read;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bytes);
    for (int i = 0; i < read.count(); ++i) EXPECT_EQ(read.at(i)->ownerSet(), &read);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(accepted + refused, 3000);
}

}  // namespace
