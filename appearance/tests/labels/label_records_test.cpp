// The plain records of labels that objects file inline: label items,
// label generators walking a real curve, the selection-marker registry and
// the dragged-label settings, with their records read back in every version
// and from truncated and corrupted input.
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelGenerator.h>
#include <appearance/KxRsLabelMarkerFactory.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <ed/Ucs.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <toolkit/KxUtColor.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

ZcDbDatabase* LabelRecordsDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Builds a record by hand: the version number first, then whatever the body writes, in that order.
// An empty body gives a record that holds nothing but its version, which is how the tests below
// try versions 0, 2 and 3 without knowing the fields.
Bytes Record(std::uint32_t version, const std::function<void(kxp::MemoryDwgFiler&)>& body) {
  kxp::MemoryDwgFiler out;
  out.writeUInt32(version);
  body(out);
  return out.buffer();
}

// Every proper prefix of a good record is refused and leaves the object as
// it was (checked through its filed bytes).
template <class T>
void ExpectTruncationsRefused(const Bytes& good, const T& pristine) {
  const Bytes before = sttest::Filed(pristine);
  for (std::size_t n = 0; n < good.size(); ++n) {
    T target(pristine);
    const Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(kxp::testing::readBytesInto(target, part), Zcad::eOk) << "prefix " << n;
    EXPECT_EQ(sttest::Filed(target), before) << "prefix " << n;
  }
}

// Every proper prefix of a good record fails with a status; the fields read
// before the cut are taken (read in place), so the object is not compared.
template <class T>
void ExpectTruncationsFail(const Bytes& good, const T& pristine) {
  // Starts at the empty record and stops one byte short of the full one, because the full record
  // must read well and would break the expectation.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // A fresh copy for each prefix, since a failed read may leave some fields already replaced and
    // the next prefix must not start from those.
    T target(pristine);
    const Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(kxp::testing::readBytesInto(target, part), Zcad::eOk) << "prefix " << n;
  }
}

// Fixture that sets the global geometry tolerance to 1e-8 for one test and puts the old value back
// afterwards. Comparing points and vectors with == depends on that global, so the cases with
// offsets of 1e-10 (no offset) and 2.5 (a real one) need a known limit between them.
class Tolerance : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved before the two setters run; saved any later, TearDown would restore the test's own
    // limits and they would leak into tests that follow.
    saved_ = ZcGeContext::gTol;
    ZcGeContext::gTol.setEqualPoint(1e-8);
    ZcGeContext::gTol.setEqualVector(1e-8);
  }
  void TearDown() override { ZcGeContext::gTol = saved_; }
  ZcGeTol saved_;
};

// --- label items ---

using LabelItem = Tolerance;

TEST_F(LabelItem, FreshItemIsVisibleInPlaceAndUnpinned) {
  KxRsLabel item;
  EXPECT_EQ(item.visibility(), 1);
  EXPECT_EQ(item.isFlip(), 0);
  EXPECT_EQ(item.isPinned(), 0);
  EXPECT_EQ(item.isDragged(), 0);
  EXPECT_TRUE(item.styleId().isNull());
  EXPECT_EQ(item.position(ZcGePoint2d(3, 4)), ZcGePoint3d(3, 4, 0));
}

TEST_F(LabelItem, PositionFollowsOffsetOrPinnedPoint) {
  struct Case {
    int pinned;
    ZcGeVector2d offset;
    int dragged;
    ZcGePoint3d expected;  // for the anchor (10, 20)
  };
  const Case cases[] = {
      {0, ZcGeVector2d(0, 0), 0, ZcGePoint3d(10, 20, 0)},
      {0, ZcGeVector2d(1e-10, -1e-10), 0, ZcGePoint3d(10, 20, 0)},  // below the tolerance: no offset
      {0, ZcGeVector2d(2.5, -1), 1, ZcGePoint3d(12.5, 19, 0)},
      {1, ZcGeVector2d(100, 200), 1, ZcGePoint3d(100, 200, 0)},     // pinned: the anchor plays no part
      {1, ZcGeVector2d(0, 0), 0, ZcGePoint3d(0, 0, 0)},             // pinned at the origin is not "dragged"
  };
  for (const Case& c : cases) {
    // A new item per case, so a pinned flag or an offset from the row before cannot carry over.
    KxRsLabel item;
    item.setIsPinned(c.pinned);
    item.setOffset(c.offset);
    EXPECT_EQ(item.isDragged(), c.dragged) << c.offset.x;
    // The same stored vector is read in two ways. Unpinned it is added to the anchor: (10, 20) +
    // (2.5, -1) = (12.5, 19). Pinned it is the position itself, so (100, 200) comes back unchanged
    // whatever anchor is passed.
    const ZcGePoint3d got = item.position(ZcGePoint2d(10, 20));
    EXPECT_NEAR(got.x, c.expected.x, 1e-12);
    EXPECT_NEAR(got.y, c.expected.y, 1e-12);
    EXPECT_EQ(got.z, 0.0);
  }
}

TEST_F(LabelItem, RecordRoundTripsAndOlderAndNewerVersions) {
  sttest::OpenDrawing();
  KxRsLabel item;
  item.setStyleId(LabelRecordsDb()->layerZero());
  item.setVisibility(0);
  item.setIsFlip(1);
  item.setIsPinned(1);
  item.setOffset(ZcGeVector2d(-7.25, 3.5));
  const Bytes good = sttest::Filed(item);

  KxRsLabel read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_EQ(read.styleId(), item.styleId());
  EXPECT_EQ(read.visibility(), 0);
  EXPECT_EQ(read.isFlip(), 1);
  EXPECT_EQ(read.isPinned(), 1);
  EXPECT_EQ(read.offset(), ZcGeVector2d(-7.25, 3.5));
  // Filing the item again and comparing bytes also covers anything in the record that has no check
  // of its own above.
  EXPECT_EQ(sttest::Filed(read), good);

  // Version 0 carries nothing after the version; version 2 is newer.
  KxRsLabel untouched;
  // One item takes both reads in turn. Version 0 succeeds and leaves the constructor's values;
  // version 2 is turned down with eMakeMeProxy, and the pinned flag is still 0 after it.
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, Record(0, [](auto&) {})), Zcad::eOk);
  EXPECT_EQ(untouched.visibility(), 1);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, Record(2, [](auto&) {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.isPinned(), 0);

  ExpectTruncationsFail(good, KxRsLabel());
  // The lambda gets a damaged copy of the record and reports the status of reading it into a new
  // item. How many succeed is left open, because a damaged record can still be well formed, for
  // instance when just the offset's number has changed.
  const auto [ok, refused] = sttest::Mutate(good, 400, [](const Bytes& bad) {
    KxRsLabel target;
    return kxp::testing::readBytesInto(target, bad);
  });
  EXPECT_GT(ok + refused, 0);
  sttest::CloseDrawings();
}

// Location callback for the feature data: ignores its other arguments and puts the anchor at (5,
// 5). That point is away from the origin, so a line drawn from an unset (0, 0) would not be
// mistaken for an anchored one.
int AnchorAt55(unsigned long, ZcGePoint2d& point, const KxRsLabelEntity*) {
  point = ZcGePoint2d(5, 5);
  return 1;
}
// Direction callback that goes with AnchorAt55: the feature runs along X, so the layout is not
// turned.
int AlongX(ZcGeVector2d& direction) {
  direction = ZcGeVector2d(1, 0);
  return 1;
}

TEST_F(LabelItem, DrawsTheStyleLayoutOnlyInPlace) {
  sttest::OpenDrawing();
  {
    // The style lives in an inner block so that it is destroyed before CloseDrawings runs.
    KxDbLabelStyle style;
    ASSERT_EQ(style.layout().append(new KxRsLabelEntityLine), 1);
    style.featureData().setFeatureGetLocationFunc(&AnchorAt55);
    style.featureData().setFeatureGetDirectionFunc(&AlongX);

    struct Case {
      int pinned;
      ZcGeVector2d offset;
      bool drawn;
    };
    const Case cases[] = {
        {0, ZcGeVector2d(0, 0), true},
        {0, ZcGeVector2d(1e-10, 0), true},  // below the tolerance: still in place
        {0, ZcGeVector2d(3, 0), false},     // moved: drawn by the dragged drawing
        {1, ZcGeVector2d(40, 40), false},   // pinned
        {1, ZcGeVector2d(0, 0), true},      // only the vector decides
    };
    for (const Case& c : cases) {
      KxRsLabel item;
      item.setIsPinned(c.pinned);
      item.setOffset(c.offset);
      // A new recorder per case; calls left from an earlier drawn case would make an undrawn one
      // look drawn.
      kxp::RecordingDraw rec;
      item.drawLabel(&rec, &style, nullptr);
      // What counts is whether anything was recorded. The last case is pinned and still drawn,
      // because its vector is zero and the item is therefore not dragged.
      EXPECT_EQ(!rec.calls().empty(), c.drawn) << c.offset.x << " pinned " << c.pinned;
      if (!c.drawn) continue;
      // The line hangs on the anchor the feature data supplied.
      bool anchored = false;
      // One recorded point on the anchor is enough; the line's other points may lie elsewhere, so
      // they are not compared.
      for (const kxp::RecordedCall& call : rec.calls())
        for (const ZcGePoint3d& p : call.worldPoints) anchored = anchored || p.isEqualTo(ZcGePoint3d(5, 5, 0));
      EXPECT_TRUE(anchored);
    }
    KxRsLabel item;
    item.drawLabel(nullptr, nullptr, nullptr);  // no style: nothing, no crash
    style.disconnectFeatureData();
  }
  sttest::CloseDrawings();
}

// --- generators ---

using Generator = Tolerance;

TEST_F(Generator, RangeTestWithInclusiveLimits) {
  KxRsLabelGenerator g(nullptr);
  EXPECT_EQ(g.visibility(), 1);
  EXPECT_EQ(g.useStart(), 1);
  EXPECT_EQ(g.useEnd(), 1);
  EXPECT_EQ(g.step(), 100.0);
  // The flags work the opposite way to a plain on/off limit: 1 means the labelled object's own end
  // is used and the stored number is ignored, 0 puts the stored number in force. Here 100 becomes
  // the lower limit, so 99.999 fails and 100 passes.
  g.setUseStart(0);
  g.setStart(100);
  EXPECT_EQ(g.isValueValid(99.999), 0);
  EXPECT_EQ(g.isValueValid(100), 1);
  EXPECT_EQ(g.isValueValid(1e9), 1);
  g.setUseEnd(0);
  g.setEnd(200);
  EXPECT_EQ(g.isValueValid(200), 1);
  EXPECT_EQ(g.isValueValid(200.001), 0);
  g.setUseStart(1);
  // The stored start is still 100, but with the flag back at 1 it no longer counts, so -5 passes.
  // The upper limit of 200 stays in force and does not affect it.
  EXPECT_EQ(g.isValueValid(-5), 1);  // the object's own start: no lower limit
}

// A module's generator: labels a curve every `step` of its length within
// the generator's range, anchoring each label at the curve point there.
struct CurveGenerator : KxRsLabelGenerator {
  explicit CurveGenerator(ZcDbObject* owner = nullptr) : KxRsLabelGenerator(owner) {}
  // Returns pairs of distance along the curve and the point there, in rising order. It walks the
  // multiples of the step from the first one that can qualify to the curve's length and lets
  // isValueValid make the final choice.
  std::vector<std::pair<double, ZcGePoint2d>> place(const ZcDbCurve& curve) const {
    double endParam = 0, length = 0;
    EXPECT_EQ(curve.getEndParam(endParam), Zcad::eOk);
    // The length is found as the distance at the end parameter, since a curve's parameter is not
    // in general its length.
    EXPECT_EQ(curve.getDistAtParam(endParam, length), Zcad::eOk);
    std::vector<std::pair<double, ZcGePoint2d>> out;
    // A step of zero or less would keep the loop below from ever reaching the end of the curve, so
    // it gives no labels, as a hidden generator does.
    if (visibility() == 0 || step() <= 0) return out;
    // Stations stay on whole multiples of the step, counted from the curve's start and not from
    // the range's start. With start 150 and step 100, ceil(1.5) is 2, so the first label is at
    // 200, not at 150.
    const double from = useStart() ? 0.0 : std::ceil(start() / step()) * step();
    // The max keeps a negative range start from asking for a point before the curve begins. The
    // 1e-9 added to the length keeps a label at the very end when repeated adding of the step has
    // rounded the sum slightly upwards.
    for (double s = std::max(0.0, from); s <= length + 1e-9; s += step()) {
      // The lower limit is already met by the starting value, so this mostly applies the upper
      // one: with end 250 and step 50, 250 is kept and 300 is passed over.
      if (!isValueValid(s)) continue;
      ZcGePoint3d p;
      EXPECT_EQ(curve.getPointAtDist(s, p), Zcad::eOk);
      out.emplace_back(s, ZcGePoint2d(p.x, p.y));
    }
    return out;
  }
};

TEST_F(Generator, PlacesLabelsAtTheStepsOfARealCurveWithinItsRange) {
  // An L-shaped polyline: 300 along X, then 200 up Y; length 500.
  ZcDbPolyline pline;
  pline.addVertexAt(0, ZcGePoint2d(0, 0));
  pline.addVertexAt(1, ZcGePoint2d(300, 0));
  pline.addVertexAt(2, ZcGePoint2d(300, 200));

  struct Case {
    int useStart, useEnd;
    double start, end, step;
    std::vector<double> stations;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 100, {0, 100, 200, 300, 400, 500}},
      {0, 1, 150, 0, 100, {200, 300, 400, 500}},
      {0, 0, 100, 300, 100, {100, 200, 300}},  // both limits inclusive
      {1, 0, 0, 250, 50, {0, 50, 100, 150, 200, 250}},
  };
  for (const Case& c : cases) {
    CurveGenerator g;
    g.setUseStart(c.useStart);
    g.setUseEnd(c.useEnd);
    g.setStart(c.start);
    g.setEnd(c.end);
    g.setStep(c.step);
    const auto placed = g.place(pline);
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(placed.size(), c.stations.size()) << c.start << ".." << c.end;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_DOUBLE_EQ(placed[i].first, c.stations[i]);
      // The anchor lies on the L: along X up to 300, then up Y.
      const double s = c.stations[i];
      // For example, station 400 is past the corner at 300, so it lies 100 up the second leg, at
      // (300, 100).
      const ZcGePoint2d expected = s <= 300 ? ZcGePoint2d(s, 0) : ZcGePoint2d(300, s - 300);
      EXPECT_NEAR(placed[i].second.x, expected.x, 1e-9);
      EXPECT_NEAR(placed[i].second.y, expected.y, 1e-9);
    }
  }
  // Its other settings are the defaults, which would give six labels on this curve at step 100, so
  // the empty result comes from the visibility alone.
  CurveGenerator hidden;
  hidden.setVisibility(0);
  EXPECT_TRUE(hidden.place(pline).empty());
}

TEST_F(Generator, CopiesTakeSettingsButNotTheOwner) {
  sttest::OpenDrawing();
  ZcDbObject* ownerA = nullptr;
  ZcDbObject* ownerB = nullptr;
  // Any two different open objects will do as owners; the layer and the linetype are used because
  // a drawing has them from the start. Their pointers are just compared.
  ASSERT_EQ(zcdbOpenObject(ownerA, LabelRecordsDb()->layerZero(), ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(ownerB, LabelRecordsDb()->byBlockLinetype(), ZcDb::kForWrite), Zcad::eOk);
  {
    // The generators and labels that point to the owners live in this block and are gone before
    // the owners are closed.
    KxRsLabelGenerator source(ownerA);
    source.setName(L"Пикеты");
    source.setStep(20);
    KxRsLabelGenerator copy(source);
    EXPECT_EQ(copy.name(), CString(L"Пикеты"));
    EXPECT_EQ(copy.step(), 20.0);
    // Copy construction leaves the new generator without an owner, while the assignment below
    // keeps the one the target already had. In neither case does the source's owner come across.
    EXPECT_EQ(copy.ownerDbObject(), nullptr);
    KxRsLabelGenerator target(ownerB);
    target = source;
    EXPECT_EQ(target.name(), CString(L"Пикеты"));
    EXPECT_EQ(target.ownerDbObject(), ownerB);

    // Label items, unlike generators, take the source's owner along.
    KxRsLabel item(ownerA);
    item.setIsFlip(1);
    KxRsLabel other(ownerB);
    other = item;
    EXPECT_EQ(other.ownerDbObject(), ownerA);
    EXPECT_EQ(other.isFlip(), 1);
  }
  ownerA->close();
  ownerB->close();
  sttest::CloseDrawings();
}

TEST_F(Generator, RecordVersionsTruncationAndMutation) {
  sttest::OpenDrawing();
  KxRsLabelGenerator g(nullptr);
  g.setName(L"Шаг 20");
  g.setVisibility(0);
  g.setStyleId(LabelRecordsDb()->layerZero());
  g.setUseStart(0);
  g.setUseEnd(0);
  g.setStart(12.5);
  g.setEnd(880);
  g.setStep(20);
  const Bytes good = sttest::Filed(g);
  KxRsLabelGenerator read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(read), good);
  EXPECT_EQ(read.visibility(), 0);
  EXPECT_EQ(read.end(), 880.0);

  // Version 1 has no visibility: a new generator keeps its 1.
  const Bytes v1 = Record(1, [&](kxp::MemoryDwgFiler& f) {
    // The fields must be written in the order the reader takes them. The numbers 5, 6 and 7 differ
    // so that a mix-up shows: start must come back as 5 and step as 7.
    f.writeString(CString(L"Старый"));
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeBoolean(0);
    f.writeBoolean(1);
    f.writeDouble(5);
    f.writeDouble(6);
    f.writeDouble(7);
  });
  KxRsLabelGenerator old(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1), Zcad::eOk);
  EXPECT_EQ(old.name(), CString(L"Старый"));
  EXPECT_EQ(old.visibility(), 1);
  EXPECT_EQ(old.useStart(), 0);
  EXPECT_EQ(old.start(), 5.0);
  EXPECT_EQ(old.step(), 7.0);

  KxRsLabelGenerator fresh(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, Record(3, [](auto&) {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, Record(0, [](auto&) {})), Zcad::eOk);
  // Checked after both reads: neither the refused version 3 nor the empty version 0 has touched
  // the default step.
  EXPECT_EQ(fresh.step(), 100.0);

  ExpectTruncationsFail(good, KxRsLabelGenerator(nullptr));
  // A record cut after the name keeps the name it read.
  const Bytes named = Record(2, [](kxp::MemoryDwgFiler& f) { f.writeString(CString(L"Обрыв")); });
  KxRsLabelGenerator cut(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(cut, named), Zcad::eOk);
  EXPECT_EQ(cut.name(), CString(L"Обрыв"));
  sttest::Mutate(good, 400, [](const Bytes& bad) {
    KxRsLabelGenerator target(nullptr);
    return kxp::testing::readBytesInto(target, bad);
  });
  sttest::CloseDrawings();
}

// --- selection-marker registry ---

// The number of records a registry holds, as its own record files it
// (after the version and the next marker).
int StoredCount(const KxRsLabelMarkerFactory& markers) {
  // Takes the count from the filed bytes: 4 bytes of version and 4 of the next marker come first,
  // so it starts at offset 8 and a record needs at least 12 bytes to have one. A shorter record
  // gives -1, which no real count equals.
  const Bytes bytes = sttest::Filed(markers);
  if (bytes.size() < 12) return -1;
  std::int32_t count = 0;
  // Copied with memcpy because a byte buffer gives no promise of being aligned for a 32-bit
  // integer.
  std::memcpy(&count, bytes.data() + 8, sizeof count);
  return count;
}

TEST(LabelMarkers, CountsUpFromTheFirstMarker) {
  KxRsLabelMarkerFactory markers(nullptr);
  // Markers are compared as unsigned 32-bit values. The first one, 0x80000000, is the lowest
  // negative number when read as signed, and the cast makes the comparison independent of the
  // width and sign of the returned type.
  EXPECT_EQ(static_cast<std::uint32_t>(markers.nextMarker()), 0x80000000u);
  EXPECT_EQ(static_cast<std::uint32_t>(markers.nextMarker()), 0x80000001u);
  EXPECT_EQ(static_cast<std::uint32_t>(markers.nextMarker()), 0x80000002u);
}

TEST(LabelMarkers, AppendMovesTheCounterPastTheRecord) {
  KxRsLabelMarkerFactory markers(nullptr);
  KxStLabelMarkerData data;
  // Well ahead of a new registry's counter at 0x80000000, so the counter has to jump to one past
  // it, 0x80000011.
  data.marker = static_cast<std::int32_t>(0x80000010u);
  data.value1 = 7;
  markers.append(data);
  EXPECT_EQ(static_cast<std::uint32_t>(markers.nextMarker()), 0x80000011u);

  // A record at the current counter leaves the counter alone: the counter
  // hands that marker out next.
  KxRsLabelMarkerFactory other(nullptr);
  other.nextMarker();  // 0x80000000
  KxStLabelMarkerData at;
  at.marker = static_cast<std::int32_t>(0x80000001u);
  other.append(at);
  EXPECT_EQ(static_cast<std::uint32_t>(other.nextMarker()), 0x80000001u);
  EXPECT_EQ(static_cast<std::uint32_t>(other.nextMarker()), 0x80000002u);

  KxStLabelMarkerData found;
  EXPECT_EQ(markers.find(data.marker, found), 1);
  EXPECT_EQ(found.value1, 7);
  KxStLabelMarkerData untouched;
  // A value set beforehand shows that a failed find leaves the caller's structure alone instead of
  // clearing it.
  untouched.value2 = 99;
  EXPECT_EQ(markers.find(12345, untouched), 0);
  EXPECT_EQ(untouched.value2, 99);
  EXPECT_EQ(markers.contains(12345), 0);
  // Indexing with an unknown marker creates a record for it with zeroed values, unlike find and
  // contains. A mere lookup through the brackets would therefore add to the registry.
  KxStLabelMarkerData& created = markers[12345];
  EXPECT_EQ(created.value1, 0);
  EXPECT_EQ(created.value4, 0.0);
  EXPECT_EQ(markers.contains(12345), 1);
}

TEST(LabelMarkers, ReadingRestoresTheCounterAsStored) {
  // A stored counter at the first marker with records of 0x80000001 and
  // 0x80000003: the counter counts on from where it was stored.
  KxRsLabelMarkerFactory stored(nullptr);
  // Two calls bring the live counter to 0x80000002, ahead of the stored 0x80000000. Reading must
  // set it back; keeping the larger of the two would fail the list below.
  stored.nextMarker();
  stored.nextMarker();
  KxStLabelMarkerData a;
  a.marker = static_cast<std::int32_t>(0x80000001u);
  KxStLabelMarkerData b;
  b.marker = static_cast<std::int32_t>(0x80000003u);
  const Bytes crafted = Record(1, [&](kxp::MemoryDwgFiler& f) {
    // Layout after the version: the counter, the record count, then for each record its marker,
    // three integers and a double.
    f.writeInt32(static_cast<std::int32_t>(0x80000000u));
    f.writeInt32(2);
    for (const auto& r : {a, b}) {
      f.writeInt32(r.marker);
      f.writeInt32(0);
      f.writeInt32(0);
      f.writeInt32(0);
      f.writeDouble(0);
    }
  });
  ASSERT_EQ(kxp::testing::readBytesInto(stored, crafted), Zcad::eOk);
  EXPECT_EQ(StoredCount(stored), 2);
  std::vector<std::uint32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(static_cast<std::uint32_t>(stored.nextMarker()));
  EXPECT_EQ(got, (std::vector<std::uint32_t>{0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u}));

  // The counter wraps as a 32-bit value past the largest marker.
  KxRsLabelMarkerFactory wrap(nullptr);
  KxStLabelMarkerData top;
  // One past 0x7FFFFFFF is 0x80000000 in 32 bits, which is the first marker again.
  top.marker = 0x7FFFFFFF;
  wrap.append(top);
  EXPECT_EQ(static_cast<std::uint32_t>(wrap.nextMarker()), 0x80000000u);
}

TEST(LabelMarkers, RemoveAllStartsAgain) {
  KxRsLabelMarkerFactory markers(nullptr);
  const long first = markers.nextMarker();
  // The brackets create the record here; nextMarker by itself just counts. The second nextMarker
  // moves the counter on, so the last check shows that removeAll resets the counter as well as the
  // records.
  markers[first].value1 = 1;
  markers.nextMarker();
  markers.removeAll();
  EXPECT_EQ(markers.contains(first), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(markers.nextMarker()), 0x80000000u);
}

TEST(LabelMarkers, CopiesStartEmptyAndAssignmentKeepsOwnRecords) {
  KxRsLabelMarkerFactory source(nullptr);
  source.nextMarker();
  source[5].value1 = 3;
  KxRsLabelMarkerFactory copy(source);
  // Neither the record at 5 nor the advanced counter is copied.
  EXPECT_EQ(StoredCount(copy), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(copy.nextMarker()), 0x80000000u);
  KxRsLabelMarkerFactory target(nullptr);
  target[9].value1 = 4;
  target = source;
  // Assignment neither drops the target's record 9 nor brings in the source's record 5.
  EXPECT_EQ(target.contains(9), 1);
  EXPECT_EQ(target.contains(5), 0);
}

TEST(LabelMarkers, RecordRoundTripsAndBadInput) {
  KxRsLabelMarkerFactory empty(nullptr);
  // Handing out markers stores nothing: after five calls the filed count is still 0, but the
  // counter has moved to 0x80000005.
  for (int i = 0; i < 5; ++i) empty.nextMarker();
  const Bytes none = sttest::Filed(empty);
  KxRsLabelMarkerFactory readEmpty(nullptr);
  // A record that reading must throw away, since a read replaces the contents and does not add to
  // them.
  readEmpty[1].value1 = 1;
  ASSERT_EQ(kxp::testing::readBytesInto(readEmpty, none), Zcad::eOk);
  EXPECT_EQ(StoredCount(readEmpty), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(readEmpty.nextMarker()), 0x80000005u);

  KxRsLabelMarkerFactory full(nullptr);
  for (int i = 0; i < 20; ++i) {
    KxStLabelMarkerData d;
    // The marker is taken first, so its record lies one behind the counter and appending does not
    // move the counter again. The markers therefore run without gaps from 0x80000000 to
    // 0x80000013, which the lookups below rely on.
    d.marker = static_cast<std::int32_t>(full.nextMarker());
    d.value1 = i;
    d.value2 = -i;
    d.value3 = i * 3;
    // Quarters are exact in binary, so the value read back can be compared with plain equality.
    d.value4 = i / 4.0;
    full.append(d);
  }
  const Bytes good = sttest::Filed(full);
  KxRsLabelMarkerFactory read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_EQ(StoredCount(read), 20);
  // Both calls advance their own registry by one; equal results mean the counter was restored
  // along with the records.
  EXPECT_EQ(read.nextMarker(), full.nextMarker());
  for (int i = 0; i < 20; ++i) {
    KxStLabelMarkerData d;
    // The sum is done unsigned and cast afterwards, because the markers start at the edge of the
    // signed range.
    ASSERT_EQ(read.find(static_cast<std::int32_t>(0x80000000u + static_cast<std::uint32_t>(i)), d), 1);
    EXPECT_EQ(d.value1, i);
    EXPECT_EQ(d.value2, -i);
    EXPECT_EQ(d.value3, i * 3);
    EXPECT_EQ(d.value4, i / 4.0);
  }

  // Newer version: refused, nothing changed. Version 0: emptied.
  EXPECT_EQ(kxp::testing::readBytesInto(read, Record(2, [](auto&) {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(StoredCount(read), 20);
  // Truncated: refused after the version, keeping the records read so far.
  for (std::size_t n = 4; n < good.size(); n += 3) {
    const Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(kxp::testing::readBytesInto(read, part), Zcad::eOk) << n;
    // The version, counter and count take 12 bytes and a record takes 24: four 4-byte integers and
    // an 8-byte double. A cut at 61 bytes leaves 49 for records, which is two whole ones, and the
    // third is not kept.
    const int whole = n < 12 ? 0 : static_cast<int>((n - 12) / 24);
    EXPECT_EQ(StoredCount(read), whole) << n;
  }
  // A huge count reads until the records run out; a negative one reads none.
  for (std::int32_t count : {0x7FFFFFFF, 21}) {
    const Bytes bad = Record(1, [&](kxp::MemoryDwgFiler& f) {
      f.writeInt32(0);
      f.writeInt32(count);
    });
    EXPECT_NE(kxp::testing::readBytesInto(read, bad), Zcad::eOk) << count;
    EXPECT_EQ(StoredCount(read), 0);
  }
  const Bytes negative = Record(1, [&](kxp::MemoryDwgFiler& f) {
    f.writeInt32(7);
    f.writeInt32(-1);
  });
  EXPECT_EQ(kxp::testing::readBytesInto(read, negative), Zcad::eOk);
  EXPECT_EQ(StoredCount(read), 0);
  // The counter is still taken from the record although the count is negative; 7 is handed out as
  // stored.
  EXPECT_EQ(read.nextMarker(), 7);
  // Filled again first, because the read before left the registry empty and version 0 would have
  // had nothing to clear.
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::readBytesInto(read, Record(0, [](auto&) {})), Zcad::eOk);
  EXPECT_EQ(StoredCount(read), 0);

  sttest::Mutate(good, 400, [](const Bytes& bad) {
    KxRsLabelMarkerFactory target(nullptr);
    return kxp::testing::readBytesInto(target, bad);
  });
}

// --- dragged state ---

class DraggedState : public ::testing::Test {
protected:
  // The drawing must be open before a settings object is made, since its default linetype is an
  // object of the working database.
  void SetUp() override { sttest::OpenDrawing(); }
  void TearDown() override { sttest::CloseDrawings(); }
};

TEST_F(DraggedState, DefaultsOfANewStyle) {
  KxRsLabelDraggedState s(nullptr);
  EXPECT_EQ(s.canBeDragged().value(), 0);
  EXPECT_EQ(s.leaderArrowType().value(), 1u);
  EXPECT_EQ(s.leaderArrowSize().value(), 3.0);
  EXPECT_EQ(s.leaderIndentSize().value(), 2.0);
  EXPECT_EQ(s.leaderAttachment().value(), 2u);
  EXPECT_TRUE(s.leaderColor().value().isByLayer());
  EXPECT_EQ(s.leaderLinetype().value(), LabelRecordsDb()->byBlockLinetype());
  // Cast to a signed 32-bit integer so that the value compares as -1 whatever type holds it.
  EXPECT_EQ(static_cast<std::int32_t>(s.leaderLineweight().value()), -1);
  EXPECT_EQ(s.textHeight().value(), 2.6);
  EXPECT_EQ(s.textJustification().value(), 2u);
  EXPECT_EQ(s.textUseAutoFlip().value(), 1);
  EXPECT_EQ(s.textColorAsComposed().value(), 1);
  EXPECT_EQ(s.borderGap().value(), 0.1);
  EXPECT_EQ(s.maskWipeout().value(), 1);
  EXPECT_EQ(s.maskColor().value().colorIndex(), 1);
  EXPECT_EQ(s.canBeDragged().overrideable(), 1);
  EXPECT_EQ(s.canBeDragged().locked(), 0);
  // No UCS has been set in this test, so the reference direction is the world X axis.
  EXPECT_EQ(s.referenceDirection(), ZcGeVector2d(1, 0));
}

TEST_F(DraggedState, ReferenceDirectionIsTheCurrentUcsXAxis) {
  ZcGeMatrix3d ucs;
  const double a = 0.5;
  // The axes are the world axes turned by 0.5 radians about Z, so X becomes about (0.878, 0.479).
  // The origin at (5, 5) is there to show that it has no effect on the direction.
  ucs.setCoordSystem(ZcGePoint3d(5, 5, 0), ZcGeVector3d(std::cos(a), std::sin(a), 0),
                     ZcGeVector3d(-std::sin(a), std::cos(a), 0), ZcGeVector3d(0, 0, 1));
  ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
  KxRsLabelDraggedState s(nullptr);
  const ZcGeVector2d d = s.referenceDirection();
  EXPECT_NEAR(d.x, std::cos(a), 1e-12);
  EXPECT_NEAR(d.y, std::sin(a), 1e-12);
}

// Every setting away from its default, flags included.
void ChangeAll(KxRsLabelDraggedState& s, ZcDbObjectId linetype) {
  s.canBeDragged().setValue(1);
  s.leaderArrowType().setValue(4);
  s.leaderArrowSize().setValue(5.5);
  s.leaderIndentSize().setValue(7);
  s.leaderVisibility().setValue(0);
  s.leaderShelfVisibility().setValue(0);
  s.leaderAttachment().setValue(5);
  s.leaderColor().setValue(kxedStringToColor(L"3"));
  // Callers pass the by-layer linetype, which differs from the by-block default.
  s.leaderLinetype().setValue(linetype);
  s.leaderLineweight().setValue(35);
  s.textDrawAsComposed().setValue(1);
  s.textHeight().setValue(4.2);
  s.textJustification().setValue(7);
  s.textAutoJustification().setValue(2);
  s.textUseAutoFlip().setValue(0);
  s.textColorAsComposed().setValue(0);
  s.textColor().setValue(kxedStringToColor(L"5"));
  s.textLineweight().setValue(50);
  s.borderVisibility().setValue(1);
  s.borderType().setValue(1);
  s.borderGap().setValue(0.75);
  s.borderColor().setValue(kxedStringToColor(L"6"));
  s.borderLinetype().setValue(linetype);
  s.borderLineweight().setValue(13);
  s.maskVisibility().setValue(1);
  s.maskWipeout().setValue(0);
  s.maskColor().setValue(kxedStringToColor(L"2"));
  // The three flags are set on three different settings, one flag each, so a reader that swaps
  // flags or attaches them to the wrong setting is noticed.
  s.textHeight().setLocked(1);
  s.borderGap().setOverridden(1);
  s.maskColor().setOverrideable(0);
}

TEST_F(DraggedState, ChangedSettingsRoundTripWithFlags) {
  KxRsLabelDraggedState s(nullptr);
  ChangeAll(s, LabelRecordsDb()->byLayerLinetype());
  const Bytes good = sttest::Filed(s);
  KxRsLabelDraggedState read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  // The byte comparison covers the whole record; the checks after it pick out samples of each
  // kind: integer, colour, object id, double and the three flags.
  EXPECT_EQ(sttest::Filed(read), good);
  EXPECT_EQ(read.canBeDragged().value(), 1);
  EXPECT_EQ(read.leaderColor().value().colorIndex(), 3);
  EXPECT_EQ(read.borderLinetype().value(), LabelRecordsDb()->byLayerLinetype());
  EXPECT_EQ(read.textHeight().value(), 4.2);
  EXPECT_EQ(read.textHeight().locked(), 1);
  EXPECT_EQ(read.borderGap().overridden(), 1);
  EXPECT_EQ(read.maskColor().overrideable(), 0);
  // Differs from a default record in every setting: no two bytes streams
  // agree.
  EXPECT_NE(sttest::Filed(KxRsLabelDraggedState(nullptr)), good);
}

TEST_F(DraggedState, VersionsTruncationAndMutation) {
  KxRsLabelDraggedState s(nullptr);
  ChangeAll(s, LabelRecordsDb()->byLayerLinetype());
  const Bytes good = sttest::Filed(s);

  KxRsLabelDraggedState target(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(target, Record(2, [](auto&) {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(target, Record(0, [](auto&) {})), Zcad::eOk);
  // After both reads the settings still file exactly like new ones, so neither the refused version
  // nor the empty one changed anything.
  EXPECT_EQ(sttest::Filed(target), sttest::Filed(KxRsLabelDraggedState(nullptr)));

  ExpectTruncationsFail(good, KxRsLabelDraggedState(nullptr));
  // A record cut short keeps the settings read before the cut.
  const Bytes cut(good.begin(), good.end() - 1);
  KxRsLabelDraggedState partial(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.canBeDragged().value(), 1);
  EXPECT_EQ(partial.textHeight().value(), 4.2);
  sttest::Mutate(good, 400, [](const Bytes& bad) {
    KxRsLabelDraggedState t(nullptr);
    return kxp::testing::readBytesInto(t, bad);
  });
}

TEST_F(DraggedState, AssignmentKeepsTheTargetsOwnStyle) {
  ZcDbDatabase* db = LabelRecordsDb();
  ZcDbObject* styleA = nullptr;
  ZcDbObject* styleB = nullptr;
  ASSERT_EQ(zcdbOpenObject(styleA, db->layerZero(), ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(styleB, db->byBlockLinetype(), ZcDb::kForWrite), Zcad::eOk);
  {
    KxRsLabelDraggedState source(nullptr);
    source.textHeight().setValue(9);
    // The owner is passed on to the single settings too, which is why their ownerDbObject is
    // checked below and not just ownerStyle.
    source.setOwnerStyle(styleA);
    KxRsLabelDraggedState target(nullptr);
    target.setOwnerStyle(styleB);
    // The value 9 must come across while the owner stays styleB, both on the whole and on its
    // settings. Copying a setting together with its owner would leave the target's settings
    // pointing to styleA.
    target = source;
    EXPECT_EQ(target.ownerStyle(), styleB);
    EXPECT_EQ(target.textHeight().ownerDbObject(), styleB);
    EXPECT_EQ(target.maskColor().ownerDbObject(), styleB);
    EXPECT_EQ(target.textHeight().value(), 9.0);

    // A copy has no earlier owner to keep, so it starts with none, on its settings as well, and
    // takes just the values.
    KxRsLabelDraggedState copy(source);
    EXPECT_EQ(copy.ownerStyle(), nullptr);
    EXPECT_EQ(copy.textHeight().ownerDbObject(), nullptr);
    EXPECT_EQ(copy.textHeight().value(), 9.0);
  }
  // Closed after the block, when the settings objects that point to the two styles no longer
  // exist.
  styleA->close();
  styleB->close();
}

}  // namespace
