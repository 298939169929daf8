// The geological section's graph of points, borders and strata with its
// back-links, copying, and filing in every stored version.
#include "GeologyTestSupport.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"

#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr auto kMain = KxGo::kSectionDrawModeMain;
constexpr auto kAside = KxGo::kSectionDrawModeAside;

template <class Record>
std::vector<long> GsBordersOf(const Record& record) {
  std::vector<long> out;
  for (int i = 0; i < record.borderCount(); ++i) out.push_back(record.borderNumberAt(i));
  return out;
}
std::vector<long> GsPointsOf(const KxRsGeologySectionBorder& border) {
  std::vector<long> out;
  for (int i = 0; i < border.pointCount(); ++i) out.push_back(border.pointNumberAt(i));
  return out;
}
std::vector<long> GsStrataOf(const KxRsGeologySectionBorder& border) {
  std::vector<long> out;
  for (int i = 0; i < border.stratumCount(); ++i) out.push_back(border.stratumNumberAt(i));
  return out;
}

// Points 0..3 on two borders: border 1 runs 0-1-2 under stratum 1, border 2
// runs 2-3 between strata 1 and 2; the links are made both ways.
void GsBuildGraph(KxDbGeologySection& s) {
  for (long n = 0; n < 4; ++n) {
    auto* p = new KxRsGeologySectionPoint(nullptr, kMain);
    p->setNumber(n);
    p->setPosition(ZcGePoint2d(10.0 * n, 100.0 - n));
    s.pointAppend(p, kMain);
  }
  for (long n = 1; n <= 2; ++n) {
    auto* st = new KxRsGeologySectionStratum(nullptr, kMain);
    st->setNumber(n);
    s.stratumAppend(st, kMain);
    auto* b = new KxRsGeologySectionBorder(nullptr, kMain);
    b->setNumber(n);
    s.borderAppend(b, kMain);
  }
  const auto link = [&s](long border, std::initializer_list<long> points, std::initializer_list<long> strata) {
    KxRsGeologySectionBorder* b = s.borderAtNumber(border, kMain);
    for (long p : points) {
      b->pointAppend(s.pointAtNumber(p, kMain));
      s.pointAtNumber(p, kMain)->borderAppend(b);
    }
    for (long st : strata) {
      b->stratumAppend(st);
      s.stratumAtNumber(st, kMain)->borderAppend(b);
    }
  };
  link(1, {0, 1, 2}, {1});
  link(2, {2, 3}, {1, 2});
}

class GeologySection : public gotest::Drawing {};

}  // namespace

TEST_F(GeologySection, GraphBackLinksHoldThroughAppendRemoveAndClear) {
  KxDbGeologySection s;
  GsBuildGraph(s);
  KxRsGeologySectionPoint* p2 = s.pointAtNumber(2, kMain);
  EXPECT_EQ(GsBordersOf(*p2), (std::vector<long>{1, 2}));
  EXPECT_EQ(p2->borderFind(2), s.borderAt(1, kMain));
  EXPECT_EQ(p2->borderFind(7), nullptr);
  EXPECT_EQ(s.borderAt(1, kMain)->stratumFind(2), s.stratumAt(1, kMain));
  EXPECT_EQ(s.borderAt(0, kMain)->stratumFind(2), nullptr);
  EXPECT_EQ(s.borderAt(0, kMain)->pointAt(2), p2);
  EXPECT_EQ(p2->ownerSection(), &s);

  // A point lists a border once; a border may list a point twice, and
  // removing the point takes both entries.
  p2->borderAppend(1);
  EXPECT_EQ(GsBordersOf(*p2), (std::vector<long>{1, 2}));
  KxRsGeologySectionBorder* b2 = s.borderAtNumber(2, kMain);
  b2->pointAppend(p2);
  EXPECT_EQ(GsPointsOf(*b2), (std::vector<long>{2, 3, 2}));
  b2->pointRemove(p2);
  EXPECT_EQ(GsPointsOf(*b2), (std::vector<long>{3}));
  b2->pointAppend(p2);

  // Removing a point takes its number out of its borders.
  s.pointRemoveAt(1, kMain);
  EXPECT_EQ(s.pointCount(kMain), 3);
  EXPECT_EQ(GsPointsOf(*s.borderAtNumber(1, kMain)), (std::vector<long>{0, 2}));
  // Removing a stratum leaves its number in the borders.
  s.stratumRemoveAt(1, kMain);
  EXPECT_EQ(GsStrataOf(*b2), (std::vector<long>{1, 2}));
  // Removing a border takes its number out of its points and strata.
  s.borderRemoveAt(1, kMain);
  EXPECT_EQ(GsBordersOf(*s.pointAtNumber(2, kMain)), (std::vector<long>{1}));
  EXPECT_EQ(GsBordersOf(*s.pointAtNumber(3, kMain)), (std::vector<long>{}));
  EXPECT_EQ(GsBordersOf(*s.stratumAtNumber(1, kMain)), (std::vector<long>{1}));
  // Clearing the strata empties the borders' stratum lists, points stay.
  s.stratumRemoveAll(kMain);
  EXPECT_EQ(s.stratumCount(kMain), 0);
  EXPECT_EQ(GsStrataOf(*s.borderAt(0, kMain)), (std::vector<long>{}));
  EXPECT_EQ(GsBordersOf(*s.pointAtNumber(0, kMain)), (std::vector<long>{1}));
  s.borderRemoveAll(kMain);
  EXPECT_EQ(GsBordersOf(*s.pointAtNumber(0, kMain)), (std::vector<long>{}));

  // The first record of a number wins; a draw mode outside 0 and 1 selects
  // no list and the records of the other mode stay apart.
  // The twin stands at the place its number names (3), after the earlier
  // point of that number.
  auto* twin = new KxRsGeologySectionPoint(nullptr, kMain);
  twin->setNumber(3);
  s.pointAppend(twin, kMain);
  ASSERT_EQ(s.pointAt(3, kMain), twin);
  EXPECT_EQ(s.pointAtNumber(3, kMain), s.pointAt(2, kMain));
  const auto other = static_cast<KxGo::SectionDrawMode>(2);
  auto* stray = new KxRsGeologySectionPoint(nullptr, other);
  s.pointAppend(stray, other);
  EXPECT_EQ(stray->ownerDbObject(), &s);
  EXPECT_EQ(s.pointCount(other), 0);
  EXPECT_EQ(s.pointAt(0, other), nullptr);
  EXPECT_EQ(s.pointAtNumber(0, other), nullptr);
  EXPECT_EQ(s.pointCount(kAside), 0);
  delete stray;
}

// Clearing the points unlinks them as removing each in turn does: a border
// loses every entry of a point that names it (the first border of a number
// answers for it), and keeps the entries of points that do not name it.
TEST_F(GeologySection, ClearingPointsUnlinksThemAsRemovingEachDoes) {
  KxDbGeologySection cleared, removed;
  for (KxDbGeologySection* s : {&cleared, &removed}) {
    GsBuildGraph(*s);
    KxRsGeologySectionBorder* b1 = s->borderAtNumber(1, kMain);
    b1->pointAppend(s->pointAtNumber(2, kMain));
    b1->pointAppend(s->pointAtNumber(3, kMain));
    s->pointAtNumber(0, kMain)->borderAppend(9);
    auto* twin = new KxRsGeologySectionBorder(nullptr, kMain);
    twin->setNumber(2);
    s->borderAppend(twin, kMain);
    twin->pointAppend(s->pointAtNumber(3, kMain));
  }
  ASSERT_EQ(GsPointsOf(*cleared.borderAt(0, kMain)), (std::vector<long>{0, 1, 2, 2, 3}));
  cleared.pointRemoveAll(kMain);
  while (removed.pointCount(kMain) > 0) removed.pointRemoveAt(0, kMain);
  EXPECT_EQ(cleared.pointCount(kMain), 0);
  ASSERT_EQ(cleared.borderCount(kMain), 3);
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(GsPointsOf(*cleared.borderAt(b, kMain)), GsPointsOf(*removed.borderAt(b, kMain))) << "border " << b;
  EXPECT_EQ(GsPointsOf(*cleared.borderAt(0, kMain)), (std::vector<long>{3}));
  EXPECT_EQ(GsPointsOf(*cleared.borderAt(1, kMain)), (std::vector<long>{}));
  EXPECT_EQ(GsPointsOf(*cleared.borderAt(2, kMain)), (std::vector<long>{3}));

  // A border given several numbers at once loses every entry of each and
  // keeps the others in order.
  KxDbGeologySection s;
  GsBuildGraph(s);
  KxRsGeologySectionBorder* b1 = s.borderAtNumber(1, kMain);
  b1->pointAppend(s.pointAtNumber(2, kMain));
  b1->pointAppend(s.pointAtNumber(0, kMain));
  b1->pointRemove(std::vector<long>{2, 7, 0});
  EXPECT_EQ(GsPointsOf(*b1), (std::vector<long>{1}));
}

TEST_F(GeologySection, CopiesTakeNewRecordsAndLeaveLabels) {
  const ZcDbObjectId source = MakeSite();
  KxDbGeologySection s;
  GsBuildGraph(s);
  s.setGeologyExtendedDataId(source);
  s.labelSet().labelAppend(new KxRsGeologySectionLabel());

  KxDbGeologySection copy(s);
  EXPECT_EQ(copy.geologyExtendedDataId(), source);
  EXPECT_EQ(copy.labelSet().labelCount(), 0);
  EXPECT_EQ(copy.labelSet().ownerDbObject(), &copy);
  ASSERT_EQ(copy.pointCount(kMain), 4);
  EXPECT_NE(copy.pointAt(0, kMain), s.pointAt(0, kMain));
  EXPECT_EQ(copy.pointAt(3, kMain)->ownerDbObject(), &copy);
  EXPECT_EQ(copy.borderAt(1, kMain)->pointAt(1)->ownerSection(), &copy);
  EXPECT_EQ(copy.isBoreholeElementDraging(), 0);

  KxDbGeologySection target;
  target.labelSet().labelAppend(new KxRsGeologySectionLabel());
  target.labelSet().labelAppend(new KxRsGeologySectionLabel());
  target = s;
  EXPECT_EQ(target.labelSet().labelCount(), 2);
  EXPECT_EQ(target.borderCount(kMain), 2);

  const auto before = kxp::testing::filedBytes(s);
  KxDbGeologySection& self = s;
  s = self;
  EXPECT_EQ(kxp::testing::filedBytes(s), before);
  EXPECT_EQ(s.pointCount(kMain), 4);
}

namespace {

// The record of a section as stored in `version`, written item by item:
// one point in draw mode 0, one adjective (1, 2, 3, 4, 5), correlation mode
// 0 and one surface point where the version holds them.
std::vector<std::uint8_t> GsStoredRecord(std::uint32_t version, const ZcDbObjectId& source) {
  KxDbGeologySection base;
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  base.KxDbStyleEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  if (version <= 5) out.writeHardPointerId(ZcDbHardPointerId());
  const ZcArray<int> none;
  const ZcArray<ZcGePoint2d> nowhere;
  for (int mode = 0; mode < 2; ++mode) {
    out.writeInt32(mode == 0 ? 1 : 0);
    if (mode == 0) {
      KxRsGeologySectionPoint p(nullptr, kMain);
      p.setNumber(0);
      p.setPosition(ZcGePoint2d(5, 120.5));
      p.dwgOutFields(&out);
    }
    out.writeInt32(0);
    out.writeInt32(0);
    ZcGeDwgIO::outFields(&out, none);
    ZcGeDwgIO::outFields(&out, none);
  }
  out.writeBoolean(1);
  KxRsGeologySectionLabelSet().dwgOutFields(&out);
  out.writeInt32(1);
  for (std::int32_t v : {1, 3, 2, 5, 4}) out.writeInt32(v);
  out.writeInt32(0);
  ZcGeDwgIO::outFields(&out, nowhere);
  ZcGeDwgIO::outFields(&out, none);
  if (version >= 2) {
    out.writeInt32(0);
    ZcGeDwgIO::outFields(&out, none);
  }
  if (version >= 3) {
    ZcArray<ZcGePoint2d> ground;
    ground.append(ZcGePoint2d(0, 121));
    ZcGeDwgIO::outFields(&out, ground);
    ZcGeDwgIO::outFields(&out, nowhere);
    out.writeInt32(0);
  }
  if (version >= 4) {
    ZcGeDwgIO::outFields(&out, none);
    ZcGeDwgIO::outFields(&out, none);
    out.writeInt32(0);
  }
  if (version >= 5) {
    ZcGeDwgIO::outFields(&out, nowhere);
    ZcGeDwgIO::outFields(&out, nowhere);
    ZcGeDwgIO::outFields(&out, none);
  }
  if (version >= 6) out.writeHardPointerId(ZcDbHardPointerId(source));
  if (version >= 7) ZcGeDwgIO::outFields(&out, none);
  return out.buffer();
}

}  // namespace

TEST_F(GeologySection, EveryStoredVersionReadsAndALaterOneIsRefused) {
  const ZcDbObjectId source = MakeSite();
  for (std::uint32_t version = 1; version <= 7; ++version) {
    SCOPED_TRACE(version);
    KxDbGeologySection s;
    const auto stored = GsStoredRecord(version, source);
    ASSERT_EQ(kxp::testing::readBytesInto(s, stored), Zcad::eOk);
    ASSERT_EQ(s.descriptiveAdjectives().length(), 1);
    const DescriptiveAdjectives& a = s.descriptiveAdjectives()[0];
    EXPECT_EQ((std::vector<int>{a.borehole, a.second, a.contact, a.fourth, a.fifth}),
              (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(s.pointCount(kMain), 1);
    EXPECT_EQ(s.pointAt(0, kMain)->position(), ZcGePoint2d(5, 120.5));
    EXPECT_EQ(s.pointAt(0, kMain)->ownerSection(), &s);
    EXPECT_EQ(s.isCorrect(), 1);
    EXPECT_EQ(s.autoCorrelationMode(), version >= 2 ? KxGo::kAutoCorrelationOff : KxGo::kAutoCorrelationOn);
    ZcArray<ZcGePoint2d> ground;
    s.getSectionSurfaceBorder(ground);
    EXPECT_EQ(ground.length(), version >= 3 ? 1 : 0);
    EXPECT_EQ(s.geologyExtendedDataId(), version >= 6 ? source : ZcDbObjectId::kNull);
    // The current version is exactly what the writer writes.
    if (version == 7) {
      EXPECT_EQ(kxp::testing::filedBytes(s), stored);
    }
  }

  KxDbGeologySection s;
  GsBuildGraph(s);
  const auto held = kxp::testing::filedBytes(s);
  for (std::uint32_t version : {0u, 8u}) {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    s.KxDbStyleEntity::dwgOutFields(&out);
    out.writeUInt32(version);
    EXPECT_EQ(kxp::testing::readBytesInto(s, out.buffer()), version == 8 ? Zcad::eMakeMeProxy : Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(s), held) << version;
  }

  // Each record refuses a later version of its own.
  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  later.writeUInt32(2);
  const auto bytes = later.buffer();
  KxRsGeologySectionPoint p;
  KxRsGeologySectionBorder b;
  KxRsGeologySectionStratum st;
  EXPECT_EQ(kxp::testing::readBytesInto(p, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(b, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(st, bytes), Zcad::eMakeMeProxy);
}

TEST_F(GeologySection, RoundTripKeepsEverythingAndDamageIsRefused) {
  const ZcDbObjectId source = MakeSite();
  KxDbGeologySection s;
  GsBuildGraph(s);
  s.pointAt(0, kMain)->setBoreholeId(source);
  s.stratumAt(0, kMain)->setElementId(source);
  ZcArray<int> starts, ends;
  starts.append(-1);
  starts.append(2);
  ends.append(2);
  ends.append(3);
  s.setSegments(starts, ends, kMain);
  s.setGeologyExtendedDataId(source);
  s.correlationElementAppend(3);
  ZcArray<ContentsList> fragments;
  fragments.append(ContentsList{2, 1, 3});
  ZcArray<int> fragmentPoints;
  for (int v : {1, 2, 3}) fragmentPoints.append(v);
  s.setFragments(fragmentPoints, fragments);
  ZcArray<ZcGePolyline2d> aquifers;
  ZcArray<ZcGePoint2d> water;
  water.append(ZcGePoint2d(0, 98));
  water.append(ZcGePoint2d(30, 97));
  aquifers.append(ZcGePolyline2d(water));
  s.setAquiferBorders(aquifers);
  s.labelSet().labelAppend(new KxRsGeologySectionLabel());
  const auto good = kxp::testing::filedBytes(s);

  KxDbGeologySection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.segmentStarts(kMain)[0], -1);
  EXPECT_EQ(back.pointAt(0, kMain)->boreholeId(), source);
  EXPECT_EQ(back.labelSet().labelAt(0)->ownerDbObject(), &back);
  EXPECT_EQ(back.fragments()[0].lastEntry, 3);
  EXPECT_EQ(back.aquiferBorders().length(), 1);

  // Damaged copies are refused without harm; what a refused read leaves is
  // what it read before the damage.
  const auto damaged = kxp::testing::mutateRecord(good, 1500, 7531u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbGeologySection target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(damaged.second, 0);
  using kxp::testing::filedBytes;
  using gotest::MutateIntoFreshInPlace;
  EXPECT_GT(MutateIntoFreshInPlace<KxRsGeologySectionPoint>(filedBytes(*s.pointAt(0, kMain)), 400, 7532u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxRsGeologySectionBorder>(filedBytes(*s.borderAt(1, kMain)), 400, 7533u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxRsGeologySectionStratum>(filedBytes(*s.stratumAt(0, kMain)), 400, 7534u).second, 0);
}

// A section record of the current version up to its label set: the main
// draw mode with the points of `from` (the last one filed as `lastVersion`),
// an empty second draw mode and the correct flag.
static std::vector<std::uint8_t> GsRecordUpToLabels(KxDbGeologySection& from, std::uint32_t lastVersion) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  from.KxDbStyleEntity::dwgOutFields(&out);
  out.writeUInt32(7);
  const int n = from.pointCount(kMain);
  out.writeInt32(n);
  for (int i = 0; i < n; ++i) {
    if (i + 1 == n && lastVersion != 1) {
      out.writeUInt32(lastVersion);
      continue;
    }
    from.pointAt(i, kMain)->dwgOutFields(&out);
  }
  const ZcArray<int> none;
  for (int mode = 0; mode < 2; ++mode) {
    if (mode == 1) out.writeInt32(0);
    out.writeInt32(0);
    out.writeInt32(0);
    ZcGeDwgIO::outFields(&out, none);
    ZcGeDwgIO::outFields(&out, none);
  }
  out.writeBoolean(1);
  return out.buffer();
}

TEST_F(GeologySection, AFailedReadKeepsWhatWasReadBeforeIt) {
  KxDbGeologySection from;
  GsBuildGraph(from);
  // The label set refuses a later version of its own: the points, the
  // correct flag and the rest read before it stay.
  std::vector<std::uint8_t> bytes = GsRecordUpToLabels(from, 1);
  kxp::MemoryDwgFiler labels(ZcDb::kCopyFiler, nullptr);
  labels.writeUInt32(99);
  bytes.insert(bytes.end(), labels.buffer().begin(), labels.buffer().end());
  KxDbGeologySection s;
  EXPECT_EQ(kxp::testing::readBytesInto(s, bytes), Zcad::eMakeMeProxy);
  ASSERT_EQ(s.pointCount(kMain), 4);
  EXPECT_EQ(s.pointAt(3, kMain)->position(), ZcGePoint2d(30, 97));
  EXPECT_EQ(s.isCorrect(), 1);
  // A point record of a later version stops the read there, with the points
  // before it kept, rather than reading its bytes as the fields after it.
  KxDbGeologySection t;
  EXPECT_EQ(kxp::testing::readBytesInto(t, GsRecordUpToLabels(from, 2)), Zcad::eMakeMeProxy);
  ASSERT_EQ(t.pointCount(kMain), 4);
  EXPECT_EQ(t.pointAt(2, kMain)->number(), 2);
  EXPECT_EQ(t.pointAt(3, kMain)->number(), -1);
  EXPECT_EQ(t.isCorrect(), 0);
}

TEST_F(GeologySection, RecordsKeepTheirStoredTypeAndDrawModeAsRead) {
  // A point of a type the analysis does not make, and a stratum of a draw
  // mode that selects no list: both come back as stored.
  KxRsGeologySectionPoint point(nullptr, kAside);
  point.setType(static_cast<KxRsGeologySectionPoint::Type>(7));
  KxRsGeologySectionPoint pointBack;
  ASSERT_EQ(kxp::testing::readBytesInto(pointBack, kxp::testing::filedBytes(point)), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(pointBack.type()), 7);
  EXPECT_EQ(pointBack.drawMode(), kAside);
  KxRsGeologySectionStratum stratum(nullptr, static_cast<KxGo::SectionDrawMode>(5));
  stratum.borderAppend(3L);
  KxDbGeologySection s;
  auto* stratumBack = new KxRsGeologySectionStratum(nullptr, kMain);
  ASSERT_EQ(kxp::testing::readBytesInto(*stratumBack, kxp::testing::filedBytes(stratum)), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(stratumBack->drawMode()), 5);
  s.stratumAppend(stratumBack, kMain);
  EXPECT_EQ(stratumBack->borderFind(3), nullptr);
  EXPECT_EQ(stratumBack->borderContains(3), 1);
}

TEST_F(GeologySection, SourceDataLinksBackToTheSection) {
  const ZcDbObjectId source = Add(new KxDbGeologyExtendedData());
  const ZcDbObjectId section = Append(new KxDbGeologySection());
  {
    KxDbGeologySection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, section, ZcDb::kForWrite), Zcad::eOk);
    s->setGeologyExtendedDataId(source);
    KxDbGeologyExtendedData* opened = s->extendedData();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->sectionId(), section);
    opened->close();
    // An id that opens nothing is kept and nothing else happens.
    s->setGeologyExtendedDataId(ZcDbObjectId::kNull);
    EXPECT_EQ(s->extendedData(), nullptr);
    s->close();
  }
}

// A new style takes the section into its users and the old one lets it go.
TEST_F(GeologySection, ChangingTheStyleMovesTheSectionBetweenUsersLists) {
  const ZcDbObjectId first = Add(new KxDbGeologySectionStyle());
  const ZcDbObjectId second = Add(new KxDbGeologySectionStyle());
  const ZcDbObjectId section = Append(new KxDbGeologySection());
  const auto users = [](const ZcDbObjectId& styleId) {
    KxDbGeologySectionStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray ids;
    style->referenceEntityGetArray(ids);
    style->close();
    return ids;
  };
  for (const ZcDbObjectId& style : {first, second}) {
    KxDbGeologySection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, section, ZcDb::kForWrite), Zcad::eOk);
    s->setStyleId(style);
    EXPECT_EQ(s->styleId(), style);
    s->close();
  }
  EXPECT_FALSE(users(first).contains(section));
  EXPECT_TRUE(users(second).contains(section));
}

TEST_F(GeologySection, BoundsFollowTheBordersAndWidenToMultiplesOfFive) {
  KxDbGeologySection s;
  double s0 = 0, s1 = 0, bottom = 0, top = 0;
  s.getBoundaries(s0, s1, bottom, top);
  EXPECT_EQ((std::vector<double>{s0, s1, bottom, top}), (std::vector<double>{-30, 30, 0, 20}));
  GsBuildGraph(s);
  // bottom, top -> viewed bottom, top; a ground line under 0 gives a top
  // of 0.
  struct Row {
    double bottom, top, viewBottom, viewTop;
  };
  for (const Row& r : {Row{12, 12, 5, 20}, Row{10, 10, 5, 20}, Row{-3, -1, -10, 10}, Row{-12, -7, -20, 10}}) {
    ZcArray<ZcGePoint2d> lower, upper;
    lower.append(ZcGePoint2d(0, r.bottom + 4));
    lower.append(ZcGePoint2d(20, r.bottom));
    upper.append(ZcGePoint2d(0, r.top));
    upper.append(ZcGePoint2d(20, r.top - 0.5));
    s.setBottomBorder(lower);
    s.setSurfaceBorder(upper);
    s.getBoundaries(s0, s1, bottom, top);
    EXPECT_EQ(bottom, r.bottom);
    EXPECT_EQ(top, std::max(r.top, 0.0));
    s.getBoundariesView(s0, s1, bottom, top);
    EXPECT_EQ((std::vector<double>{s0, s1, bottom, top}), (std::vector<double>{-30, 30, r.viewBottom, r.viewTop}))
        << r.bottom;
  }
  // The bottom is the smallest y of the lower border, its gap marker
  // (-1e20, -1e20) included.
  ZcArray<ZcGePoint2d> lower;
  lower.append(ZcGePoint2d(0, 5));
  lower.append(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  s.setBottomBorder(lower);
  s.getBoundaries(s0, s1, bottom, top);
  EXPECT_EQ(bottom, KxSt::kNoValue);
}

TEST_F(GeologySection, PointsFollowAPositionListBeyondTheDescribedOnes) {
  KxDbGeologySection s;
  GsBuildGraph(s);
  ZcArray<DescriptiveAdjectives> described;
  described.append(DescriptiveAdjectives{});
  described.append(DescriptiveAdjectives{});
  s.setDescriptiveAdjectives(described);
  ZcArray<ZcGePoint2d> positions;
  for (int i = 0; i < 6; ++i) positions.append(ZcGePoint2d(100 + i, 50 - i));
  ASSERT_EQ(s.syncPoint(positions), 1);
  ZcArray<ZcGePoint2d> now;
  s.getPointCoordiante(now, kMain);
  ASSERT_EQ(now.length(), 6);
  EXPECT_EQ(now[1], ZcGePoint2d(10, 99));
  EXPECT_EQ(now[2], ZcGePoint2d(102, 48));
  EXPECT_EQ(s.pointAt(5, kMain)->number(), 5);
  EXPECT_EQ(s.pointAt(5, kMain)->type(), KxRsGeologySectionPoint::kFree);

  // Dropping the points at the end unlinks them from their borders.
  positions.setLogicalLength(3);
  ASSERT_EQ(s.syncPoint(positions), 1);
  EXPECT_EQ(s.pointCount(kMain), 3);
  EXPECT_EQ(GsPointsOf(*s.borderAtNumber(2, kMain)), (std::vector<long>{2}));
  positions.setLogicalLength(1);
  EXPECT_EQ(s.syncPoint(positions), 0);
  EXPECT_EQ(s.pointCount(kMain), 3);
}

namespace {
struct GsStrataSection : KxDbGeologySection {
  using KxDbGeologySection::buildStrata;
};
}  // namespace

TEST_F(GeologySection, FragmentsBecomeBordersOfTheirElementsStrata) {
  GsStrataSection s;
  GsBuildGraph(s);
  // Stratum 2 is kept and relinked, stratum 1 loses every border and goes.
  ZcDbObjectIdArray elements;
  for (int i = 0; i < 5; ++i) elements.append(MakeSite());
  ZcArray<int> fragmentPoints;
  for (int k : {1, 2, 3, 3, 4, 99, 2, 4}) fragmentPoints.append(k);
  ZcArray<ContentsList> fragments;
  fragments.append(ContentsList{2, 1, 3});
  fragments.append(ContentsList{2, 4, 6});
  fragments.append(ContentsList{5, 7, 8});
  s.setFragments(fragmentPoints, fragments);
  s.buildStrata(elements);

  ASSERT_EQ(s.borderCount(kMain), 3);
  EXPECT_EQ(GsPointsOf(*s.borderAtNumber(1, kMain)), (std::vector<long>{0, 1, 2}));
  // Position 99 names no point and is skipped.
  EXPECT_EQ(GsPointsOf(*s.borderAtNumber(2, kMain)), (std::vector<long>{2, 3}));
  ASSERT_EQ(s.stratumCount(kMain), 2);
  EXPECT_EQ(GsBordersOf(*s.stratumAtNumber(2, kMain)), (std::vector<long>{1, 2}));
  EXPECT_EQ(GsBordersOf(*s.stratumAtNumber(5, kMain)), (std::vector<long>{3}));
  EXPECT_EQ(s.stratumAtNumber(5, kMain)->elementId(), elements[4]);
  EXPECT_EQ(s.stratumAtNumber(1, kMain), nullptr);
  EXPECT_EQ(GsStrataOf(*s.borderAtNumber(3, kMain)), (std::vector<long>{5}));
  EXPECT_EQ(GsBordersOf(*s.pointAtNumber(1, kMain)), (std::vector<long>{1, 3}));

  // Without points or segments the rebuild fails and keeps the section.
  KxDbGeologySection empty;
  const auto before = kxp::testing::filedBytes(empty);
  EXPECT_EQ(empty.createPolygon(), 0);
  EXPECT_EQ(kxp::testing::filedBytes(empty), before);
  EXPECT_EQ(empty.isCorrect(), 0);
}

namespace {

// Counts the Boolean and Bool writes of a record.
class GsBoolCountingFiler : public kxp::MemoryDwgFiler {
public:
  int booleans = 0, bools = 0;
  Zcad::ErrorStatus writeBoolean(int v) override {
    ++booleans;
    return kxp::MemoryDwgFiler::writeBoolean(v);
  }
  Zcad::ErrorStatus writeBool(bool v) override {
    ++bools;
    return kxp::MemoryDwgFiler::writeBool(v);
  }
};

}  // namespace

// The section's own part of its record (all of it less the base entity's
// and the label set's writes) files the correct flag as one Boolean and no
// Bool, and a set flag comes back.
TEST(GeologySectionFiling, TheCorrectFlagIsFiledAsABoolean) {
  KxDbGeologySection section;
  GsBoolCountingFiler all, base, labels;
  ASSERT_EQ(section.dwgOutFields(&all), Zcad::eOk);
  section.KxDbStyleEntity::dwgOutFields(&base);
  section.labelSet().dwgOutFields(&labels);
  EXPECT_EQ(all.booleans - base.booleans - labels.booleans, 1);
  EXPECT_EQ(all.bools - base.bools - labels.bools, 0);
  section.setCorrect(1);
  KxDbGeologySection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(section)), Zcad::eOk);
  EXPECT_EQ(back.isCorrect(), 1);
}

// A record that breaks off keeps the fields it read before the break: each
// record cut just after its number keeps that number.
TEST(GeologySectionFiling, ACutRecordKeepsItsNumber) {
  const auto keepsNumber = [](auto& from, auto& into) {
    from.setNumber(7);
    const auto bytes = kxp::testing::filedBytes(from);
    EXPECT_NE(kxp::testing::readBytesInto(into, bytes, 4 + 4 + 2), Zcad::eOk);
    EXPECT_EQ(into.number(), 7);
  };
  KxRsGeologySectionPoint p1(nullptr, kMain), p2(nullptr, kMain);
  keepsNumber(p1, p2);
  KxRsGeologySectionBorder b1(nullptr, kMain), b2(nullptr, kMain);
  keepsNumber(b1, b2);
  KxRsGeologySectionStratum s1(nullptr, kMain), s2(nullptr, kMain);
  keepsNumber(s1, s2);
}

// The segment lists are read as stored, also when their lengths differ: every
// reader of segment i stops at the shorter list, so nothing reads past an end.
TEST(GeologySectionFiling, UnequalSegmentListsAreReadAsStored) {
  KxDbGeologySection section;
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  section.KxDbStyleEntity::dwgOutFields(&base);
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(section);
  // After the base fields and the version: the main set's point, stratum
  // and border counts, then the start and end counts, all 0.
  const std::size_t at = base.buffer().size() + 4 + 3 * 4;
  ASSERT_GE(bytes.size(), at + 8);
  for (std::size_t k = 0; k < 8; ++k) ASSERT_EQ(bytes[at + k], 0) << k;
  bytes[at] = 1;
  const std::uint8_t first[4] = {1, 0, 0, 0};
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), first, first + 4);
  KxDbGeologySection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.segmentStarts(KxGo::kSectionDrawModeMain).length(), 1);
  EXPECT_EQ(back.segmentEnds(KxGo::kSectionDrawModeMain).length(), 0);
  int index = -1;
  ZcGePoint2d closest;
  EXPECT_EQ(back.findClosestBoundaryLine(0, 0, index, closest, nullptr, 0.0), 0);
}
