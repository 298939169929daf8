// The corridor's record with its regions, strings, strips and style sets
// (round trip, versions, damaged records), deep copies, the project's
// "Corridor_Root" on append, erase and unerase, and the redraw of corridors
// when one of their code styles changes.
#include "CorridorTestSupport.h"

#include <db/DatabaseReactor.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using cortest::Line3d;

class CorridorRecords : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    root = cortest::PrepareDrawing(db);
    ASSERT_FALSE(root.isNull());
    lineStyle = kxagStyleManager()->styleByName(KxAg::kStyleCorridorPolyline, CString(cortest::kStandard), db);
    surfaceStyle = kxagStyleManager()->styleByName(KxAg::kStyleCorridorSurface, CString(cortest::kStandard), db);
  }
  void TearDown() override {
    kxutSetProjectData(0, GUID_NULL);
    agkit::DrawingFixture::TearDown();
  }

  // Two regions: the first with two strings (two segments on one), a strip,
  // a plan and codes; the second empty and hidden.
  void Fill(KxDbCorridor& c) {
    c.setShowTooltip(1);
    c.setNumber(7);
    auto* r = new KxRsCorridorRegion();
    r->setNumber(3);
    r->setName(CString(L"Участок 1"));
    r->setDescription(CString(L"от ПК 0"));
    r->styleSet().createDefault();
    r->styleSet().polylineAppend(CString(L"Кромка"))->setDescription(CString(L"край"));
    r->styleSet().surfaceAppend(CString(L"Откос"))->setVisibility(0);
    agkit::RoadPlan(r->alignPlan());
    auto* s = cortest::NewString(L"Кромка", {{0, 3.5, 100.1}, {50, 3.5, 100.4}, {100, 3.6, 100.9}});
    s->setNumber(11);
    s->setDescription(CString(L"левая"));
    ZcGePolyline3d one = Line3d({{0, 3.5, 100.1}, {50, 3.5, 100.4}});
    ZcGePolyline3d two = Line3d({{50, 3.5, 100.4}, {100, 3.6, 100.9}});
    ZcArray<ZcGePolyline3d*> segments;
    segments.append(&one);
    segments.append(&two);
    s->setSegments(segments);
    r->polylineAppend(s);
    r->polylineAppend(cortest::NewString(L"Ось", {{0, 0, 100.2}, {100, 0, 101}}));
    KxRsCorridorSurface* strip =
        cortest::NewStrip(L"Откос", Line3d({{0, 3.5, 100}, {100, 3.5, 101}}), Line3d({{0, 9, 97}, {100, 10, 98}}));
    strip->setDrawSlope(1);
    strip->setNumber(4);
    r->surfaceAppend(strip);
    c.append(r);
    auto* hidden = new KxRsCorridorRegion();
    hidden->setVisibility(0);
    c.append(hidden);
  }

  ZcDbObjectId root, lineStyle, surfaceStyle;
};

ZcDbObjectId CrRootEntry(const ZcDbObjectId& root, const wchar_t* key) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(CString(key));
  node->close();
  return id;
}

TEST_F(CorridorRecords, RoundTripKeepsEveryField) {
  KxDbCorridor written;
  Fill(written);
  const std::vector<std::uint8_t> bytes = agkit::Filed(written);
  KxDbCorridor read;
  read.append(new KxRsCorridorRegion());
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(read), bytes);
  ASSERT_EQ(read.count(), 2);
  EXPECT_EQ(read.showTooltip(), 1);
  KxRsCorridorRegion* r = read.atNumber(3);
  ASSERT_EQ(r, read.at(0));
  EXPECT_EQ(r->name(), CString(L"Участок 1"));
  EXPECT_EQ(r->ownerCorridor(), &read);
  EXPECT_EQ(read.at(1)->visibility(), 0);
  ASSERT_EQ(r->polylineCount(), 2);
  KxRsCorridorPolyline* s = r->polylineAt(0);
  EXPECT_EQ(s->ownerRegion(), r);
  EXPECT_EQ(s->ownerCorridor(), &read);
  EXPECT_EQ(s->description(), CString(L"левая"));
  ZcArray<ZcGePolyline3d*> segments;
  s->getSegments(segments);
  ASSERT_EQ(segments.length(), 2);
  EXPECT_EQ(segments[1]->fitPointAt(1), ZcGePoint3d(100, 3.6, 100.9));
  for (ZcGePolyline3d* p : segments) delete p;
  KxRsCorridorSurface* strip = r->surfaceAt(0);
  EXPECT_EQ(strip->ownerRegion(), r);
  EXPECT_EQ(strip->drawSlope(), 1);
  EXPECT_EQ(strip->endBoundary().fitPointAt(1), ZcGePoint3d(100, 10, 98));
  EXPECT_NEAR(r->alignPlan().endStation(), KxRsCorridorRegion(*written.at(0)).alignPlan().endStation(), 1e-9);
  // The region's set comes back with the corridor as its owner.
  EXPECT_EQ(r->styleSet().ownerDbObject(), &read);
  EXPECT_EQ(r->styleSet().surfaceAt(0)->visibility(), 0);
  EXPECT_EQ(r->styleSet().polylineCodeNoCodes()->objectStyleId(), lineStyle);
  EXPECT_EQ(r->polylineContains(CString(L"ось")), 1);
  EXPECT_EQ(r->surfaceContains(CString(L"Насыпь")), 0);
  // Of two regions of one number the first is found.
  read.append(new KxRsCorridorRegion(*r));
  EXPECT_EQ(read.atNumber(3), read.at(0));
  EXPECT_EQ(read.atNumber(4), nullptr);

  // An empty corridor: version 1, the flag and no regions.
  KxDbCorridor empty;
  const std::size_t base = cortest::BasePartSize<KxDbStyleEntity>(empty);
  kxp::MemoryDwgFiler own(ZcDb::kCopyFiler);
  own.writeUInt32(1);
  own.writeBoolean(0);
  own.writeInt32(0);
  std::vector<std::uint8_t> expected = kxp::testing::filedBytes(empty);
  expected.resize(base);
  expected.insert(expected.end(), own.buffer().begin(), own.buffer().end());
  EXPECT_EQ(agkit::Filed(empty), expected);
}

TEST_F(CorridorRecords, NewerVersionsFailWith301) {
  KxDbCorridor written;
  Fill(written);
  const std::vector<std::uint8_t> bytes = agkit::Filed(written);
  const std::size_t corridorVersion = cortest::BasePartSize<KxDbStyleEntity>(written);
  // Region version: after the corridor's version, flag and count.
  kxp::MemoryDwgFiler corridorHead(ZcDb::kCopyFiler);
  corridorHead.writeUInt32(1);
  corridorHead.writeBoolean(1);
  corridorHead.writeInt32(2);
  const std::size_t regionVersion = corridorVersion + corridorHead.buffer().size();
  // String version: after the region's version, number, two strings, the
  // flag and the string count.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler);
  head.writeInt32(3);
  head.writeString(CString(L"Участок 1"));
  head.writeString(CString(L"от ПК 0"));
  head.writeBoolean(1);
  head.writeInt32(2);
  const std::size_t stringVersion = regionVersion + 4 + head.buffer().size();
  // The second region's version: after the whole first region.
  kxp::MemoryDwgFiler firstRegion(ZcDb::kCopyFiler);
  ASSERT_EQ(written.at(0)->dwgOutFields(&firstRegion), Zcad::eOk);
  const std::size_t secondRegionVersion = regionVersion + firstRegion.buffer().size();
  const struct {
    std::size_t at;
    int regionsLeft;  // -1: the corridor is left as it was
  } cases[] = {{corridorVersion, -1}, {regionVersion, 0}, {stringVersion, 0}, {secondRegionVersion, 1}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> newer = bytes;
    ASSERT_EQ(newer[c.at], 1) << c.at;
    newer[c.at] = 2;
    KxDbCorridor read;
    read.append(new KxRsCorridorRegion());
    EXPECT_EQ(kxp::testing::readBytesInto(read, newer), Zcad::eMakeMeProxy) << c.at;
    if (c.regionsLeft < 0) {
      // Refused before the corridor's own fields: the flag and the regions
      // stay.
      EXPECT_EQ(read.showTooltip(), 0);
      ASSERT_EQ(read.count(), 1);
      EXPECT_EQ(read.at(0)->polylineCount(), 0);
      continue;
    }
    // The regions were replaced: those read before the failing one stay.
    EXPECT_EQ(read.showTooltip(), 1) << c.at;
    EXPECT_EQ(read.number(), 7) << c.at;
    ASSERT_EQ(read.count(), c.regionsLeft) << c.at;
    if (c.regionsLeft == 1) {
      // The first region as a whole read of the undamaged record gives it.
      KxDbCorridor whole;
      ASSERT_EQ(kxp::testing::readBytesInto(whole, bytes), Zcad::eOk);
      kxp::MemoryDwgFiler kept(ZcDb::kCopyFiler), expected(ZcDb::kCopyFiler);
      read.at(0)->dwgOutFields(&kept);
      whole.at(0)->dwgOutFields(&expected);
      EXPECT_EQ(kept.buffer(), expected.buffer());
      EXPECT_EQ(read.at(0)->polylineCount(), 2);
    }
  }
}

TEST_F(CorridorRecords, RegionThatFailsKeepsWhatWasReadBeforeIt) {
  KxDbCorridor written;
  Fill(written);
  kxp::MemoryDwgFiler record(ZcDb::kCopyFiler);
  ASSERT_EQ(written.at(0)->dwgOutFields(&record), Zcad::eOk);
  const std::vector<std::uint8_t> good = record.buffer();
  // The second string's version: after the region's head and the first
  // string.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler);
  head.writeUInt32(1);
  head.writeInt32(3);
  head.writeString(CString(L"Участок 1"));
  head.writeString(CString(L"от ПК 0"));
  head.writeBoolean(1);
  head.writeInt32(2);
  kxp::MemoryDwgFiler firstString(ZcDb::kCopyFiler);
  written.at(0)->polylineAt(0)->dwgOutFields(&firstString);
  const std::size_t secondString = head.buffer().size() + firstString.buffer().size();

  // A region holding a string, a strip and a plan of its own.
  KxDbCorridor target;
  Fill(target);
  KxRsCorridorRegion* r = target.at(1);
  r->polylineAppend(cortest::NewString(L"старая", {{1, 2, 3}}));
  r->surfaceAppend(cortest::NewStrip(L"старая", Line3d({{0, 0, 0}, {1, 0, 0}}), Line3d({{0, 1, 0}, {1, 1, 0}})));
  agkit::RoadPlan(r->alignPlan());
  ASSERT_GT(r->alignPlan().count(), 0);

  std::vector<std::uint8_t> bytes = good;
  ASSERT_EQ(bytes[secondString], 1);
  bytes[secondString] = 2;
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
  EXPECT_EQ(r->dwgInFields(&in), Zcad::eMakeMeProxy);
  // Number, name, description and visibility were read, the old strings,
  // strips and plan emptied, and the first string kept.
  EXPECT_EQ(r->number(), 3);
  EXPECT_EQ(r->name(), CString(L"Участок 1"));
  EXPECT_EQ(r->visibility(), 1);
  ASSERT_EQ(r->polylineCount(), 1);
  EXPECT_EQ(r->polylineAt(0)->name(), CString(L"Кромка"));
  EXPECT_EQ(r->polylineAt(0)->ownerRegion(), r);
  EXPECT_EQ(r->surfaceCount(), 0);
  EXPECT_EQ(r->alignPlan().count(), 0);

  // A record cut inside the region fails with 301 as well.
  bytes = good;
  bytes.resize(bytes.size() - 40);
  kxp::MemoryDwgFiler cut(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
  EXPECT_EQ(r->dwgInFields(&cut), Zcad::eMakeMeProxy);
  EXPECT_EQ(r->polylineCount(), 2);
  EXPECT_EQ(r->surfaceCount(), 1);

  // A corridor record cut inside its second region: 301, the corridor's
  // fields and its first region read.
  std::vector<std::uint8_t> corridorBytes = agkit::Filed(written);
  corridorBytes.resize(corridorBytes.size() - 40);
  KxDbCorridor read;
  EXPECT_EQ(kxp::testing::readBytesInto(read, corridorBytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(read.number(), 7);
  EXPECT_EQ(read.showTooltip(), 1);
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.at(0)->number(), 3);
}

TEST_F(CorridorRecords, DamagedRecordsFailWithoutHarm) {
  KxDbCorridor written;
  Fill(written);
  const std::vector<std::uint8_t> good = agkit::Filed(written);
  KxDbCorridor reference;
  reference.append(new KxRsCorridorRegion());
  reference.at(0)->polylineAppend(cortest::NewString(L"x", {{1, 2, 3}}));
  const auto [ok, refused] = agkit::Mutate(good, 600, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbCorridor read;
    read.append(new KxRsCorridorRegion(*reference.at(0)));
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bytes);
    // Whatever was read, whole or up to the damage, draws, has extents and
    // files again without trouble.
    kxp::RecordingDraw rec;
    read.worldDraw(&rec);
    ZcDbExtents box;
    read.getGeomExtents(box);
    agkit::Filed(read);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

TEST_F(CorridorRecords, TriangleIndicesAreReadAsStored) {
  KxRsCorridorSurface strip;
  ZcArray<ZcGePoint3d> v;
  v.append(ZcGePoint3d(0, 0, 0));
  v.append(ZcGePoint3d(1, 0, 0));
  v.append(ZcGePoint3d(0, 1, 0));
  strip.setCoordinate(v);
  const struct {
    std::vector<int> first, second, third;
  } cases[] = {{{0}, {1}, {2}}, {{0}, {1}, {3}}, {{0}, {-1}, {2}}, {{0, 1}, {1}, {2}}, {{}, {}, {}}};
  for (const auto& c : cases) {
    ZcArray<int> a, b, t;
    for (int i : c.first) a.append(i);
    for (int i : c.second) b.append(i);
    for (int i : c.third) t.append(i);
    strip.setFaceIndex(a, b, t);
    KxRsCorridorSurface read;
    read.setNumber(99);
    EXPECT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(strip)), Zcad::eOk) << c.third.size();
    ZcArray<int> ra, rb, rt;
    read.getFaceIndex(ra, rb, rt);
    EXPECT_TRUE(ra == a && rb == b && rt == t) << c.first.size();
    EXPECT_EQ(read.number(), -1);
  }
}

TEST_F(CorridorRecords, CopiesAreDeep) {
  KxDbCorridor original;
  Fill(original);
  std::unique_ptr<KxDbCorridor> copy(static_cast<KxDbCorridor*>(original.clone()));
  ASSERT_EQ(copy->count(), 2);
  EXPECT_EQ(agkit::Filed(*copy), agkit::Filed(original));
  KxRsCorridorRegion* r = copy->at(0);
  EXPECT_NE(r, original.at(0));
  EXPECT_EQ(r->ownerDbObject(), copy.get());
  EXPECT_EQ(r->polylineAt(0)->ownerCorridor(), copy.get());
  EXPECT_EQ(r->polylineAt(0)->ownerRegion(), r);
  EXPECT_EQ(r->surfaceAt(0)->ownerRegion(), r);
  // Changing the original leaves the copy.
  original.at(0)->polylineAt(0)->setName(CString(L"Бровка"));
  original.at(0)->styleSet().polylineRemoveAll();
  original.at(0)->alignPlan().removeAll();
  original.at(0)->surfaceRemoveAt(0);
  EXPECT_EQ(r->polylineAt(0)->name(), CString(L"Кромка"));
  EXPECT_EQ(r->styleSet().polylineCount(), 1);
  EXPECT_GT(r->alignPlan().endStation(), 400.0);
  EXPECT_EQ(r->surfaceCount(), 1);

  // copyFrom replaces the regions; assignment of regions keeps the target's
  // style set owner.
  KxDbCorridor other;
  other.append(new KxRsCorridorRegion());
  ASSERT_EQ(other.copyFrom(copy.get()), Zcad::eOk);
  EXPECT_EQ(other.count(), 2);
  KxRsCorridorRegion target(&other);
  target = *copy->at(0);
  EXPECT_EQ(target.styleSet().ownerDbObject(), &other);
  EXPECT_EQ(target.polylineAt(1)->ownerCorridor(), &other);
}

TEST_F(CorridorRecords, ProjectRootOnAppendEraseAndUnerase) {
  auto* corridor = new KxDbCorridor();
  Fill(*corridor);
  corridor->setHasProject(1);
  corridor->setProjectGUID(cortest::kProject);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, corridor);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(CrRootEntry(root, L"7"), id);
  EXPECT_EQ(kxagObjectManager()->corridorId(7, db), id);

  // A stale entry under the key is replaced on unerase.
  KxDbCorridor* c = nullptr;
  ASSERT_EQ(zcdbOpenObject(c, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(c->erase(), Zcad::eOk);
  c->close();
  EXPECT_TRUE(CrRootEntry(root, L"7").isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, root, ZcDb::kForWrite), Zcad::eOk);
  node->setAtReference(CString(L"7"), lineStyle);
  node->close();
  ASSERT_EQ(zcdbOpenObject(c, id, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(c->erase(false), Zcad::eOk);
  c->close();
  EXPECT_EQ(CrRootEntry(root, L"7"), id);

  // Without a corridor root erase and unerase still succeed.
  ASSERT_EQ(zcdbOpenObject(node, root, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(node->erase(), Zcad::eOk);
  node->close();
  ASSERT_EQ(zcdbOpenObject(c, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(c->erase(), Zcad::eOk);
  EXPECT_EQ(c->erase(false), Zcad::eOk);
  c->close();
}

// Counts the modifications of the objects it watches.
class CrModifiedCounter : public ZcDbDatabaseReactor {
public:
  void objectModified(const ZcDbDatabase*, const ZcDbObject* object) override {
    if (object != nullptr && KxDbCorridor::cast(object) != nullptr) ++count;
  }
  int count = 0;
};

TEST_F(CorridorRecords, CodeStyleChangeRedrawsEveryCorridorHoldingIt) {
  ZcDbObjectIdArray ids;
  for (int number : {1, 2}) {
    auto* corridor = new KxDbCorridor();
    Fill(*corridor);
    corridor->setNumber(number);
    ids.append(kxp::testing::AppendToModelSpace(db, corridor));
  }
  const ZcDbObjectId unused =
      kxagStyleManager()->createDefault(KxAg::kStyleCorridorSurface, CString(L"Без ссылок"), db);
  ASSERT_FALSE(unused.isNull());
  CrModifiedCounter counter;
  db->addReactor(&counter);
  auto update = [&](const ZcDbObjectId& styleId) {
    counter.count = 0;
    KxDbStyleObject* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
    style->referenceUpdate();
    style->close();
    return counter.count;
  };
  EXPECT_EQ(update(lineStyle), 2);
  EXPECT_EQ(update(surfaceStyle), 2);
  // A style no object refers to redraws nothing.
  EXPECT_EQ(update(unused), 0);
  db->removeReactor(&counter);
}

// The clearing operations make no write check: with the corridor open for
// read they clear all the same, and the host is not stopped.
TEST_F(CorridorRecords, ClearingListsAssertsNothing) {
  auto* written = new KxDbCorridor();
  Fill(*written);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, written);
  ASSERT_FALSE(id.isNull());
  KxDbCorridor* c = nullptr;
  ASSERT_EQ(zcdbOpenObject(c, id, ZcDb::kForRead), Zcad::eOk);
  const struct {
    const char* what;
    std::function<void()> clear;
    std::function<int()> left;
  } cases[] = {
      {"strings of a region", [&] { c->at(0)->polylineRemoveAll(); }, [&] { return c->at(0)->polylineCount(); }},
      {"strips of a region", [&] { c->at(0)->surfaceRemoveAll(); }, [&] { return c->at(0)->surfaceCount(); }},
      {"regions", [&] { c->removeAll(); }, [&] { return c->count(); }},
  };
  for (const auto& k : cases) {
    ASSERT_GT(k.left(), 0) << k.what;
    const std::optional<CString> abort = kxp::testing::CaptureAbort(k.clear);
    EXPECT_FALSE(abort.has_value()) << k.what;
    EXPECT_EQ(k.left(), 0) << k.what;
  }
  c->close();
}

// A record of version 0 holds nothing after its version: the corridor and
// the region empty their lists, the strip and the set keep their fields, and
// each read succeeds.
TEST_F(CorridorRecords, VersionZeroRecordsReadNothingMore) {
  KxDbCorridor source;
  source.setShowTooltip(1);
  const std::size_t base = cortest::BasePartSize<KxDbStyleEntity>(source);
  std::vector<std::uint8_t> bytes = agkit::Filed(source);
  bytes.resize(base + 4);
  ASSERT_EQ(bytes[base], 1);
  bytes[base] = 0;
  KxDbCorridor corridor;
  corridor.append(new KxRsCorridorRegion());
  EXPECT_EQ(kxp::testing::readBytesInto(corridor, bytes), Zcad::eOk);
  EXPECT_EQ(corridor.count(), 0);
  EXPECT_EQ(corridor.showTooltip(), 0);

  const std::vector<std::uint8_t> v0 = {0, 0, 0, 0};
  KxRsCorridorRegion region;
  region.setNumber(5);
  region.polylineAppend(cortest::NewString(L"Ось", {{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(kxp::testing::readBytesInto(region, v0), Zcad::eOk);
  EXPECT_EQ(region.number(), 5);
  EXPECT_EQ(region.polylineCount(), 0);

  KxRsCorridorSurface strip;
  strip.setNumber(6);
  EXPECT_EQ(kxp::testing::readBytesInto(strip, v0), Zcad::eOk);
  EXPECT_EQ(strip.number(), 6);

  KxDbCorridorStyleSet set;
  const std::size_t setBase = cortest::BasePartSize<KxDbLabelSet>(set);
  std::vector<std::uint8_t> setBytes = agkit::Filed(set);
  setBytes.resize(setBase + 4);
  ASSERT_EQ(setBytes[setBase], 1);
  setBytes[setBase] = 0;
  KxDbCorridorStyleSet target;
  target.polylineAppend(CString(L"Ось"));
  target.polylineCodeDefault()->setDescription(CString(L"как было"));
  EXPECT_EQ(kxp::testing::readBytesInto(target, setBytes), Zcad::eOk);
  EXPECT_EQ(target.polylineCount(), 0);
  EXPECT_EQ(target.polylineCodeDefault()->description(), CString(L"как было"));
}

// A null entry among the segments given to a string is passed over: copying
// it would read through the null pointer and crash the host.
TEST_F(CorridorRecords, NullSegmentsArePassedOver) {
  KxRsCorridorPolyline s;
  ZcGePolyline3d one = Line3d({{0, 0, 0}, {1, 0, 0}});
  ZcArray<ZcGePolyline3d*> given;
  given.append(nullptr);
  given.append(&one);
  s.setSegments(given);
  ZcArray<ZcGePolyline3d*> kept;
  s.getSegments(kept);
  ASSERT_EQ(kept.length(), 1);
  EXPECT_EQ(kept[0]->numFitPoints(), 2);
  delete kept[0];
}

// Assigning a region or a string to itself keeps its contents: emptying the
// target first would delete the very strings, strips and segments that are
// then to be copied.
TEST_F(CorridorRecords, SelfAssignmentKeepsTheContents) {
  KxDbCorridor c;
  Fill(c);
  const std::vector<std::uint8_t> before = agkit::Filed(c);
  KxRsCorridorRegion& region = *c.at(0);
  const KxRsCorridorRegion& regionAlias = region;
  region = regionAlias;
  KxRsCorridorPolyline& string = *region.polylineAt(0);
  const KxRsCorridorPolyline& stringAlias = string;
  string = stringAlias;
  EXPECT_EQ(region.polylineCount(), 2);
  EXPECT_EQ(region.surfaceCount(), 1);
  ZcArray<ZcGePolyline3d*> segments;
  string.getSegments(segments);
  EXPECT_EQ(segments.length(), 2);
  for (int i = 0; i < segments.length(); ++i) delete segments[i];
  EXPECT_EQ(agkit::Filed(c), before);
}

// A string record that claims the largest segment count and then ends: the
// read stops at the first segment that fails instead of making two thousand
// million empty ones (which would exhaust time and memory). Run in a child
// process under an alarm so that a read that does not stop fails the test.
TEST_F(CorridorRecords, HugeSegmentCountOfACutRecordStopsAtTheFailure) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler);
  out.writeUInt32(1);
  out.writeInt32(5);
  out.writeString(CString(L"Кромка"));
  out.writeString(CString(L"левая"));
  ZcGePoint3dArray points;
  points.append(ZcGePoint3d(1, 2, 3));
  ZcGeDwgIO::outFields(&out, points);
  out.writeInt32(0x7FFFFFFF);
  const std::vector<std::uint8_t> bytes = out.buffer();
  EXPECT_EXIT(
      {
        alarm(20);
        KxRsCorridorPolyline read;
        const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bytes);
        ZcArray<ZcGePolyline3d*> segments;
        read.getSegments(segments);
        const bool stopped = es != Zcad::eOk && segments.length() <= 1 && read.number() == 5 &&
                             read.name() == CString(L"Кромка");
        std::exit(stopped ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
