// Boreholes: interval elevations, lists and readings, filing of every
// version, the borehole style's marker sizes and shapes, drawing, grips and
// erasing within a site.
#include "GeologyTestSupport.h"

#include "KxDbGeologyBoreholeStyle.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbGeologyExtendedData.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <ge/Plane.h>
#include <dbent/Line.h>
#include <db/Resbuf.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <ed/ViewState.h>
#include <gi/RecordingDraw.h>
#include <KxDbAlignment.h>
#include <ge/Polyline2d.h>
#include <appearance/KxDbLabelStyle.h>
#include <mfc/Variant.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

// Reaches the style's marker sizing and drawing, which only the borehole uses.
struct KxGoBoreholeStyleTesting {
  static int size(const KxDbGeologyBoreholeStyle& s, double& h, double& w) { return s.getMarkerSize(h, w); }
  static int draw(const KxDbGeologyBoreholeStyle& s, const ZcGePoint3d& at, double r, ZcGiWorldDraw* d) {
    return s.drawMarker(at, r, d);
  }
};

namespace {

using gotest::Drawing;

// A borehole at (10, 20) with its mouth at `mouth` and the thicknesses given.
void FillBorehole(KxDbGeologyBorehole& b, double mouth, std::initializer_list<double> thicknesses) {
  b.setPosition(ZcGePoint3d(10, 20, mouth));
  for (const double t : thicknesses) b.elementAppend(ZcDbObjectId::kNull, t);
}

TEST(GeologyBorehole, IntervalElevationsFollowTheListOrder) {
  struct Case {
    double mouth;
    std::initializer_list<double> t;
    int k;
    double top, bottom, relTop, relBottom, depth, lastBottom;
  };
  const Case cases[] = {
      {150.0, {2.0, 3.5, 1.0}, 1, 148.0, 144.5, -2.0, -5.5, 6.5, 143.5},
      {120.0, {1.5, 2.0, 0.5}, 2, 116.5, 116.0, -3.5, -4.0, 4.0, 116.0},
  };
  for (const Case& c : cases) {
    KxDbGeologyBorehole b;
    FillBorehole(b, c.mouth, c.t);
    const KxRsGeologyBoreholeElement* e = b.elementAt(c.k);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->elevationUpperAbsolute(), c.top);
    EXPECT_DOUBLE_EQ(e->elevationBottomAbsolute(), c.bottom);
    EXPECT_DOUBLE_EQ(e->elevationUpperRelative(), c.relTop);
    EXPECT_DOUBLE_EQ(e->elevationBottomRelative(), c.relBottom);
    EXPECT_DOUBLE_EQ(b.depth(), c.depth);
    EXPECT_DOUBLE_EQ(b.bottomElevation(), c.lastBottom);
    EXPECT_DOUBLE_EQ(b.elementAt(b.elementCount() - 1)->elevationBottomAbsolute(), b.bottomElevation());
  }
  // top_k = Z - sum of the thicknesses above, on random intervals; two
  // intervals of one element still differ (found by identity).
  std::mt19937 rng(11u);
  std::uniform_real_distribution<double> thickness(0.1, 5.0);
  for (int round = 0; round < 20; ++round) {
    KxDbGeologyBorehole b;
    b.setPosition(ZcGePoint3d(0, 0, 100.0 + round));
    std::vector<double> t(1 + round % 7);
    for (double& v : t) {
      v = thickness(rng);
      b.elementAppend(ZcDbObjectId::kNull, v);
    }
    double above = 0.0;
    for (std::size_t k = 0; k < t.size(); ++k) {
      EXPECT_NEAR(b.elementAt(static_cast<int>(k))->elevationUpperAbsolute(), 100.0 + round - above, 1e-9);
      above += t[k];
    }
    EXPECT_NEAR(b.depth(), above, 1e-9);
  }
  // A thicker first interval moves the later ones, not the observations.
  KxDbGeologyBorehole b;
  FillBorehole(b, 150.0, {2.0, 3.5});
  b.aquiferAppend(ZcDbObjectId::kNull, 4.2);
  b.elementAt(0)->setPower(3.0);
  EXPECT_DOUBLE_EQ(b.elementAt(1)->elevationUpperAbsolute(), 147.0);
  EXPECT_DOUBLE_EQ(b.aquiferAt(0)->elevationRelative(), -4.2);
  EXPECT_DOUBLE_EQ(b.aquiferAt(0)->elevationAbsolute(), 145.8);
}

TEST(GeologyBorehole, NewBoreholeAndRecordsHaveTheirDefaults) {
  KxDbGeologyBorehole b;
  EXPECT_EQ(b.boreholeType(), -1);
  EXPECT_EQ(b.depth(), 0.0);
  EXPECT_EQ(b.bottomElevation(), b.elevation());
  EXPECT_EQ(b.probeNextNumber(), 1);
  double lo = -1, hi = -1;
  b.resistanceRange(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 10.0);
  EXPECT_EQ(b.objectTypeName(), CString(L"Выработка"));
  int picket = 1;
  double plus = 0, offset = 0;
  b.picketPlusOffset(picket, plus, offset);
  EXPECT_EQ(picket, 0);
  EXPECT_EQ(plus, KxSt::kNoValue);
  EXPECT_EQ(offset, KxSt::kNoValue);
  b.probeAppend(2.0, 1);
  EXPECT_EQ(b.probeAt(0)->probeType(), 1);
  EXPECT_EQ(b.probeAt(0)->number(), -1);
  EXPECT_EQ(b.probeNextNumber(), 1);

  ZcDbDate date;
  date.setDate(3, 5, 2021);
  b.setStartDate(date);
  EXPECT_EQ(b.startDateString(), CString(L"05.03.2021"));
}

TEST(GeologyBorehole, ListsSortValidateAndMove) {
  KxDbGeologyBorehole b;
  FillBorehole(b, 100.0, {1.0, 3.0});
  // aquiferValidate: 3.0 kept, 5.0 removed, 4.0 kept at depth 4.0.
  b.aquiferAppend(ZcDbObjectId::kNull, 3.0);
  b.aquiferAppend(ZcDbObjectId::kNull, 5.0);
  b.aquiferAppend(ZcDbObjectId::kNull, 4.0);
  b.aquiferValidate();
  ASSERT_EQ(b.aquiferCount(), 2);
  EXPECT_EQ(b.aquiferAt(0)->depth(), 3.0);
  EXPECT_EQ(b.aquiferAt(1)->depth(), 4.0);

  // resistanceSort moves the values with their depth; the range spans both
  // value lists.
  b.addResistancelData(2.0, 3.0, 20.0);
  b.addResistancelData(1.0, -1.0, 10.0);
  b.resistanceSort();
  EXPECT_EQ(b.resistanceDepthAt(0), 1.0);
  EXPECT_EQ(b.frontalValueAt(0), 10.0);
  EXPECT_EQ(b.frontalValueAt(1), 20.0);
  EXPECT_EQ(b.lateralValueAt(1), 3.0);
  double lo = 0, hi = 0;
  b.resistanceRange(lo, hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 20.0);
  EXPECT_TRUE(b.depthExists(2.0));
  EXPECT_EQ(b.nextResistanceDepth(0.5), 2.5);

  b.probeAppend(3.0, 0);
  b.probeAppend(1.0, 2);
  b.probeAt(0)->setNumber(4);
  b.probeSort();
  EXPECT_EQ(b.probeAt(0)->depth(), 1.0);
  EXPECT_EQ(b.probeNextNumber(), 5);
  EXPECT_TRUE(b.probeIsNumberExist(4));

  // elementMove counts the target in the shortened list; out of range
  // changes nothing.
  KxRsGeologyBoreholeElement* first = b.elementAt(0);
  b.elementMove(0, 1);
  EXPECT_EQ(b.elementAt(1), first);
  b.elementMove(0, 2);
  EXPECT_EQ(b.elementAt(1), first);
  EXPECT_DOUBLE_EQ(first->elevationUpperAbsolute(), 97.0);
}

TEST(GeologyBorehole, NoStationPlusLeavesThePosition) {
  KxDbGeologyBorehole b;
  b.setPicketPlusOffset(12, KxSt::kNoValue, 2.0);
  b.setPosition(ZcGePoint3d(1, 2, 3));
  EXPECT_EQ(b.updatePositionByStation(ZcDbObjectId::kNull), 0);
  EXPECT_EQ(b.position(), ZcGePoint3d(1, 2, 3));
}

// --- filing ---

// A borehole with every list filled.
void FullBorehole(KxDbGeologyBorehole& b) {
  FillBorehole(b, 150.0, {2.0, 3.5, 1.0});
  b.setName(CString(L"Скв-1"));
  b.setBoreholeType(3);
  b.setIsVirtual(1);
  b.setPositionType(1);
  b.setPicketPlusOffset(12, 35.5, -4.0);
  b.aquiferAppend(ZcDbObjectId::kNull, 4.2);
  b.probeAppend(1.5, 2);
  b.probeAt(0)->setNumber(7);
  b.addResistancelData(1.0, 2.0, 3.0);
  b.addResistancelData(2.0, 4.0, 6.0);
  b.setIndividualMarkerRotationType(1);
  b.setIndividualMarkerRotation(0.25);
  b.setDepthExtrapolation(1);
}

// The record of a borehole written as `version`: 2 adds a second id list
// after the logs, 1 also drops the final flag. `logs` are written as the log
// ids and `readings` (depths, lateral, frontal), when given, as the three
// reading lists.
std::vector<std::uint8_t> BoreholeAsVersion(const KxDbGeologyBorehole& b, std::uint32_t version,
                                            const std::vector<ZcDbObjectId>& logs = {},
                                            const std::vector<std::vector<double>>* readings = nullptr) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(b.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  f.writeHardPointerId(ZcDbHardPointerId(b.geologySiteId()));
  f.writeInt8(static_cast<std::int8_t>(b.boreholeType()));
  f.writePoint3d(b.position());
  b.startDate().dwgOut(&f);
  b.endDate().dwgOut(&f);
  f.writeBoolean(b.isVirtual());
  f.writeUInt8(static_cast<std::uint8_t>(b.positionType()));
  int picket = 0;
  double plus = 0, offset = 0;
  b.picketPlusOffset(picket, plus, offset);
  f.writeInt32(picket);
  f.writeDouble(plus);
  f.writeDouble(offset);
  f.writeSoftPointerId(ZcDbSoftPointerId(b.alignmentId()));
  f.writeInt32(b.elementCount());
  for (int i = 0; i < b.elementCount(); ++i) b.elementAt(i)->dwgOutFields(&f);
  f.writeInt32(b.aquiferCount());
  for (int i = 0; i < b.aquiferCount(); ++i) b.aquiferAt(i)->dwgOutFields(&f);
  f.writeInt32(b.probeCount());
  for (int i = 0; i < b.probeCount(); ++i) b.probeAt(i)->dwgOutFields(&f);
  f.writeInt32(static_cast<std::int32_t>(logs.size()));
  for (const ZcDbObjectId& log : logs) f.writeSoftPointerId(ZcDbSoftPointerId(log));
  if (version < 3) f.writeInt32(0);
  f.writeHardPointerId(ZcDbHardPointerId(b.labelStyleId()));
  f.writeUInt8(static_cast<std::uint8_t>(b.individualMarkerRotationType()));
  f.writeDouble(b.individualMarkerRotation());
  for (int list = 0; readings != nullptr && list < 3; ++list) {
    f.writeInt32(static_cast<std::int32_t>((*readings)[list].size()));
    for (const double v : (*readings)[list]) f.writeDouble(v);
  }
  for (int list = 0; readings == nullptr && list < 3; ++list) {
    f.writeInt32(b.resistanceCount());
    for (int i = 0; i < b.resistanceCount(); ++i)
      f.writeDouble(list == 0 ? b.resistanceDepthAt(i) : list == 1 ? b.lateralValueAt(i) : b.frontalValueAt(i));
  }
  if (version >= 2) f.writeBoolean(b.depthExtrapolation());
  return f.buffer();
}

TEST(GeologyBorehole, EveryVersionReadsAndALaterOneIsRefused) {
  KxDbGeologyBorehole b;
  FullBorehole(b);
  const auto bytes = kxp::testing::filedBytes(b);
  EXPECT_EQ(BoreholeAsVersion(b, 3), bytes);  // the writer's layout, independently spelled

  // Read twice into one object (as an undo does): each list once.
  KxDbGeologyBorehole back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(back.elementCount(), 3);
  EXPECT_EQ(back.resistanceCount(), 2);
  EXPECT_EQ(back.elementAt(1)->ownerBorehole(), &back);
  EXPECT_DOUBLE_EQ(back.elementAt(1)->elevationBottomAbsolute(), 144.5);
  EXPECT_EQ(back.probeAt(0)->number(), 7);
  EXPECT_EQ(back.depthExtrapolation(), 1);

  for (const std::uint32_t version : {2u, 1u}) {
    KxDbGeologyBorehole old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, BoreholeAsVersion(b, version)), Zcad::eOk) << version;
    EXPECT_EQ(old.elementCount(), 3);
    EXPECT_EQ(old.aquiferCount(), 1);
    EXPECT_EQ(old.resistanceCount(), 2);
    EXPECT_EQ(old.depthExtrapolation(), version == 2 ? 1 : 0) << version;
  }

  // A later version: refused after the base record, which stays as read.
  KxDbGeologyBorehole later;
  EXPECT_EQ(kxp::testing::readBytesInto(later, BoreholeAsVersion(b, 4)), Zcad::eMakeMeProxy);
  EXPECT_EQ(later.name(), b.name());
  EXPECT_EQ(later.elementCount(), 0);
  EXPECT_EQ(later.boreholeType(), -1);
}

// The type and the position type are filed in one byte: a wider value is cut
// when it is set, so that the borehole answers before filing what it answers
// after.
TEST(GeologyBorehole, ByteFieldsReadBackAsFiled) {
  const struct {
    int set;
    int type;      // one signed byte
    int position;  // one unsigned byte
  } cases[] = {{3, 3, 3}, {-1, -1, 255}, {300, 44, 44}, {-129, 127, 127}};
  for (const auto& c : cases) {
    KxDbGeologyBorehole b;
    b.setBoreholeType(c.set);
    b.setPositionType(c.set);
    EXPECT_EQ(b.boreholeType(), c.type) << c.set;
    EXPECT_EQ(b.positionType(), c.position) << c.set;
    KxDbGeologyBorehole back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(b)), Zcad::eOk);
    EXPECT_EQ(back.boreholeType(), c.type) << c.set;
    EXPECT_EQ(back.positionType(), c.position) << c.set;
  }
}

TEST(GeologyBorehole, RecordsReadTheirVersions) {
  ZcDbDate fixed;
  fixed.setDate(1, 2, 2003);
  KxRsGeologyBoreholeAquifer observation(nullptr);
  observation.setDepth(4.2);
  observation.setDetectionDate(fixed);
  EXPECT_EQ(observation.detectionDateString(), CString(L"02.01.2003"));
  auto write = [](auto&& fill) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    fill(f);
    f.rewind();
    return f.buffer();
  };
  auto readInto = [](auto& record, const std::vector<std::uint8_t>& bytes) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    f.buffer() = bytes;
    f.rewind();
    return record.dwgInFields(&f);
  };
  // Version 2 keeps the stored date; version 1 gets the time of reading.
  KxRsGeologyBoreholeAquifer back(nullptr);
  ASSERT_EQ(readInto(back, write([&](auto& f) { observation.dwgOutFields(&f); })), Zcad::eOk);
  EXPECT_EQ(back.detectionDate(), fixed);
  EXPECT_EQ(back.depth(), 4.2);
  KxRsGeologyBoreholeAquifer v1(nullptr);
  v1.setDetectionDate(fixed);
  ASSERT_EQ(readInto(v1, write([](auto& f) {
              f.writeUInt32(1);
              f.writeHardPointerId(ZcDbHardPointerId());
              f.writeDouble(2.5);
            })),
            Zcad::eOk);
  EXPECT_EQ(v1.depth(), 2.5);
  // Without a stored date the record keeps the one it was made with: the
  // borehole makes its records as it reads, so that is the time of reading.
  EXPECT_EQ(v1.detectionDate(), fixed);
  // Each record refuses the version after its own.
  KxRsGeologyBoreholeElement e(nullptr);
  KxRsGeologyBoreholeProbe p(nullptr);
  EXPECT_EQ(readInto(e, write([](auto& f) { f.writeUInt32(2); })), Zcad::eMakeMeProxy);
  EXPECT_EQ(readInto(back, write([](auto& f) { f.writeUInt32(3); })), Zcad::eMakeMeProxy);
  EXPECT_EQ(readInto(p, write([](auto& f) { f.writeUInt32(2); })), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.depth(), 4.2);
}

TEST(GeologyBorehole, DamagedRecordsAreReadOrRefused) {
  KxDbGeologyBorehole b;
  FullBorehole(b);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologyBorehole>(kxp::testing::filedBytes(b), 300, 21u).second, 0);
  KxDbGeologyBoreholeStyle style;
  style.setMarkerSizeType(3);
  style.setMarkerScale(2, 1, 1);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologyBoreholeStyle>(kxp::testing::filedBytes(style), 200, 22u).second, 0);
}

// --- style ---

TEST(GeologyBoreholeStyle, MarkerSizesByType) {
  KxDbGeologyBoreholeStyle style;
  double h = 0, w = 0;
  ASSERT_EQ(KxGoBoreholeStyleTesting::size(style, h, w), 1);
  EXPECT_DOUBLE_EQ(h, 0.15);
  EXPECT_DOUBLE_EQ(w, 0.15);
  style.setMarkerSizeType(3);
  style.setMarkerScale(2, 1, 1);
  EXPECT_EQ(style.setMarkerSize(1.0), 1);
  ASSERT_EQ(KxGoBoreholeStyleTesting::size(style, h, w), 1);
  EXPECT_DOUBLE_EQ(w, 1.0);
  EXPECT_DOUBLE_EQ(h, 0.5);
  EXPECT_EQ(style.setMarkerSize(-1.0), 0);
  EXPECT_EQ(style.markerSize(), 1.0);

  KxDbGeologyBoreholeStyle copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, kxp::testing::filedBytes(style)), Zcad::eOk);
  EXPECT_EQ(copy.markerScale().sx, 2.0);
  EXPECT_EQ(copy.markerSizeType(), 3);
  EXPECT_EQ(copy.displayStyle2dCount(), 2);
  EXPECT_EQ(copy.copyFrom(nullptr), Zcad::eNullObjectPointer);
  KxDbGeologyBorehole notAStyle;
  EXPECT_EQ(copy.copyFrom(&notAStyle), Zcad::eNotThatKindOfClass);
}

// Polylines drawn by the style at (x, y): the two cross arms and the sampled
// ellipse.
TEST(GeologyBoreholeStyle, DefaultMarkerIsACircleAndACross) {
  KxDbGeologyBoreholeStyle style;
  kxp::RecordingDraw rec;
  const ZcGePoint3d at(10, 20, 5);
  EXPECT_EQ(KxGoBoreholeStyleTesting::draw(style, at, 0.0, &rec), 1);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 3u);
  // Cross arms reach 0.3 from the point each way.
  EXPECT_NEAR(lines[0]->points[0].distanceTo(at), 0.3, 1e-12);
  EXPECT_NEAR(lines[0]->points[1].distanceTo(at), 0.3, 1e-12);
  EXPECT_NEAR(lines[1]->points[0].distanceTo(at), 0.3, 1e-12);
  // The additional ellipse of equal sizes is a circle of radius 0.15.
  ASSERT_GT(lines[2]->points.size(), 8u);
  for (const ZcGePoint3d& p : lines[2]->points) EXPECT_NEAR(p.distanceTo(at), 0.15, 1e-9);

  // Scale (2, 1, 1), size 1: a 2 by 1 rectangle and an ellipse of ratio 0.5.
  style.setMarkerSizeType(3);
  style.setMarkerScale(2, 1, 1);
  style.setMarkerSize(1.0);
  style.setMarkerType(0);
  style.setAdditionalMarkerType(3);
  kxp::RecordingDraw rect;
  KxGoBoreholeStyleTesting::draw(style, at, 0.0, &rect);
  const auto shapes = rect.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(shapes.size(), 2u);
  ASSERT_EQ(shapes[0]->points.size(), 5u);
  EXPECT_NEAR(shapes[0]->points[2].x - shapes[0]->points[0].x, 2.0, 1e-12);
  EXPECT_NEAR(shapes[0]->points[2].y - shapes[0]->points[0].y, 1.0, 1e-12);
  double maxX = 0, maxY = 0;
  for (const ZcGePoint3d& p : shapes[1]->points) {
    maxX = std::max(maxX, std::abs(p.x - at.x));
    maxY = std::max(maxY, std::abs(p.y - at.y));
  }
  EXPECT_NEAR(maxX, 1.0, 1e-6);
  EXPECT_NEAR(maxY, 0.5, 1e-6);

  // A negative x scale mirrors the cross: its arms still reach 2w and 2h.
  // A size of 0 draws nothing; a size that is not finite cannot be computed.
  {
    KxDbGeologyBoreholeStyle s;
    s.setMarkerSizeType(3);
    s.setMarkerScale(-2, 1, 1);
    kxp::RecordingDraw mirrored;
    EXPECT_EQ(KxGoBoreholeStyleTesting::draw(s, at, 0.0, &mirrored), 1);
    const auto arms = mirrored.callsOf(kxp::GiCall::Polyline);
    ASSERT_GE(arms.size(), 2u);
    EXPECT_NEAR(arms[0]->points[0].distanceTo(at), 0.6, 1e-12);
    EXPECT_NEAR(arms[1]->points[0].distanceTo(at), 0.3, 1e-12);
  }
  // Form 0 draws the host point whatever the shapes; form 2 (the borehole's
  // block) draws nothing here.
  for (const int form : {0, 2}) {
    KxDbGeologyBoreholeStyle s;
    s.setMarkerForm(form);
    s.setAdditionalMarkerType(3);
    kxp::RecordingDraw marker;
    EXPECT_EQ(KxGoBoreholeStyleTesting::draw(s, at, 0.0, &marker), 1);
    if (form == 2) {
      EXPECT_TRUE(marker.calls().empty());
    } else {
      EXPECT_FALSE(marker.calls().empty());
      EXPECT_LT(marker.count(kxp::GiCall::Polyline), 3);
    }
  }
  {
    // A zero size draws no additional marker; its size is still computable.
    KxDbGeologyBoreholeStyle s;
    s.setMarkerSize(0.0);
    kxp::RecordingDraw none;
    KxGoBoreholeStyleTesting::draw(s, at, 0.0, &none);
    EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0);
    double h = 0, w = 0;
    EXPECT_EQ(KxGoBoreholeStyleTesting::size(s, h, w), 1);
  }
}

// --- in a drawing ---

class GeologyBoreholes : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    site = MakeSite();
    element = MakeElement(site, L"ИГЭ-1");
    style = Add(new KxDbGeologyBoreholeStyle());
  }
  ZcDbObjectId site, element, style;
};

TEST_F(GeologyBoreholes, DrawsItsMarkerAndMovesByItsGrip) {
  const ZcDbObjectId id = MakeBorehole(site, 10.0, 150.0, {{element, 2.0}, {element, 3.5}});
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setStyleId(style);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(b->worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 3);
  ZcDbExtents box;
  ASSERT_EQ(b->getGeomExtents(box), Zcad::eOk);
  EXPECT_NEAR(box.maxPoint().x, 10.15, 1e-12);
  EXPECT_NEAR(box.minPoint().z, 144.5, 1e-12);

  ZcDbIntArray first;
  first.append(0);
  b->moveGripPointsAt(first, ZcGeVector3d(5, 0, 0));
  EXPECT_EQ(b->position(), ZcGePoint3d(15, 0, 150));
  b->moveGripPointsAt(first, ZcGeVector3d(0, 0, 1));
  EXPECT_DOUBLE_EQ(b->elementAt(1)->elevationUpperAbsolute(), 149.0);
  ZcDbIntArray other;
  other.append(1);
  b->moveGripPointsAt(other, ZcGeVector3d(5, 0, 0));
  EXPECT_EQ(b->position().x, 15.0);
  // Exploded: the marker's strokes and circle as host entities.
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(b->explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 3);
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
  ZcDbEntity* moved = nullptr;
  ASSERT_EQ(b->getTransformedCopy(ZcGeMatrix3d::translation(ZcGeVector3d(0, 1, 0)), moved), Zcad::eOk);
  EXPECT_EQ(KxDbGeologyBorehole::cast(moved)->position(), ZcGePoint3d(15, 1, 151));
  EXPECT_EQ(KxDbGeologyBorehole::cast(moved)->elementCount(), 2);
  delete moved;
  // Snaps: the mouth for the insertion mode only; none on the label (status 1).
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  for (const ZcDb::OsnapMode mode : {ZcDb::kOsModeIns, ZcDb::kOsModeEnd})
    EXPECT_EQ(b->getOsnapPoints(mode, 0, ZcGePoint3d::kOrigin, ZcGePoint3d::kOrigin, ZcGeMatrix3d::kIdentity, snaps,
                                geomIds),
              Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_EQ(snaps[0], b->position());
  EXPECT_EQ(b->getOsnapPoints(ZcDb::kOsModeIns, KxDbGeologyBorehole::gsMarkerLabel, ZcGePoint3d::kOrigin,
                              ZcGePoint3d::kOrigin, ZcGeMatrix3d::kIdentity, snaps, geomIds),
            Zcad::eNotImplementedYet);
  EXPECT_EQ(snaps.length(), 1);
  ZcGePoint3dArray hits;
  EXPECT_EQ(b->intersectWith(b, ZcDb::kOnBothOperands, hits), Zcad::eNotImplementedYet);
  EXPECT_EQ(b->intersectWith(b, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, hits), Zcad::eNotImplementedYet);
  EXPECT_EQ(hits.length(), 0);
  GUID classId{};
  ASSERT_EQ(b->getClassID(&classId), Zcad::eOk);
  const GUID expected{0xF1044DEA, 0xF0ED, 0x4710, {0xA7, 0x65, 0x78, 0xF0, 0xDD, 0xB1, 0xA3, 0x95}};
  EXPECT_EQ(std::memcmp(&classId, &expected, sizeof(GUID)), 0);

  // Without its style: nothing drawn (false) and no extents (status 1).
  b->setStyleId(ZcDbObjectId::kNull);
  kxp::RecordingDraw none;
  EXPECT_FALSE(b->worldDraw(&none));
  ZcDbExtents nothing;
  EXPECT_EQ(b->getGeomExtents(nothing), Zcad::eNotImplementedYet);
  b->close();
}

TEST_F(GeologyBoreholes, BlockMarkerIsReferencedAtTheMouthAndBoundsTheExtents) {
  // A block holding one diagonal from (-1, -1) to (1, 1).
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbBlockTableRecord();
  record->setName(L"BH");
  ZcDbObjectId block;
  ASSERT_EQ(table->add(block, record), Zcad::eOk);
  table->close();
  auto* diagonal = new ZcDbLine(ZcGePoint3d(-1, -1, 0), ZcGePoint3d(1, 1, 0));
  record->appendZcDbEntity(diagonal);
  diagonal->close();
  record->close();

  const auto editStyle = [&](const std::function<void(KxDbGeologyBoreholeStyle*)>& edit) {
    KxDbGeologyBoreholeStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    edit(s);
    s->close();
  };
  const ZcDbObjectId id = MakeBorehole(site, 10.0, 150.0, {{element, 2.0}});
  editStyle([&](KxDbGeologyBoreholeStyle* s) {
    s->setMarkerForm(2);
    s->setMarkerScale(2.0, 3.0, 1.0);
  });
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setStyleId(style);
  // Form 2 without a block draws nothing and bounds nothing.
  kxp::RecordingDraw none;
  b->worldDraw(&none);
  EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0);
  ZcDbExtents empty(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(b->getGeomExtents(empty), Zcad::eOk);
  EXPECT_EQ(empty.maxPoint(), ZcGePoint3d(0, 0, 0));
  editStyle([&](KxDbGeologyBoreholeStyle* s) { EXPECT_EQ(s->setMarkerBlock(block), 1); });

  // The extents always take the block scale; the drawing only with size type 3.
  ZcDbExtents box;
  ASSERT_EQ(b->getGeomExtents(box), Zcad::eOk);
  EXPECT_EQ(box.minPoint(), ZcGePoint3d(8, -3, 150));
  EXPECT_EQ(box.maxPoint(), ZcGePoint3d(12, 3, 150));
  struct Case {
    int sizeType;
    ZcGePoint3d from, to;
  } cases[] = {{1, {9, -1, 150}, {11, 1, 150}}, {3, {8, -3, 150}, {12, 3, 150}}};
  for (const Case& c : cases) {
    editStyle([&](KxDbGeologyBoreholeStyle* s) { s->setMarkerSizeType(c.sizeType); });
    kxp::RecordingDraw rec;
    b->worldDraw(&rec);
    const auto strokes = rec.callsOf(kxp::GiCall::Polyline);
    ASSERT_EQ(strokes.size(), 1u) << c.sizeType;
    ASSERT_EQ(strokes[0]->worldPoints.size(), 2u);
    EXPECT_TRUE(strokes[0]->worldPoints[0].isEqualTo(c.from)) << c.sizeType;
    EXPECT_TRUE(strokes[0]->worldPoints[1].isEqualTo(c.to)) << c.sizeType;
    // Exploded: the block's own line, placed as drawn.
    ZcDbVoidPtrArray parts;
    ASSERT_EQ(b->explode(parts), Zcad::eOk);
    ASSERT_EQ(parts.length(), 1);
    std::unique_ptr<ZcDbEntity> part(static_cast<ZcDbEntity*>(parts[0]));
    const ZcDbLine* line = ZcDbLine::cast(part.get());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->startPoint().isEqualTo(c.from));
    EXPECT_TRUE(line->endPoint().isEqualTo(c.to));
  }
  b->close();
}

TEST_F(GeologyBoreholes, ErasedOrUnerasedFromOutsideItLeavesTheSite) {
  const ZcDbObjectId a = MakeBorehole(site, 0.0, 100.0, {{element, 2.0}});
  const ZcDbObjectId b = MakeBorehole(site, 10.0, 101.0, {{element, 3.0}});
  auto listed = [&]() {
    KxDbGeologySite* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, site, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray ids;
    open->boreholeObjectIdArray(ids);
    open->close();
    return ids;
  };
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(open->erase(true), Zcad::eOk);
  open->close();
  EXPECT_FALSE(listed().contains(a));
  EXPECT_TRUE(listed().contains(b));
  ASSERT_EQ(zcdbOpenObject(open, a, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(open->erase(false), Zcad::eOk);
  open->close();
  EXPECT_FALSE(listed().contains(a));
  EXPECT_TRUE(listed().contains(b));
}

TEST_F(GeologyBoreholes, ErasingTakesItsLogsAndLeavesTheSourceData) {
  const ZcDbObjectId id = MakeBorehole(site, 0.0, 100.0, {{element, 2.0}});
  const ZcDbObjectId other = MakeBorehole(site, 10.0, 100.0, {{element, 2.0}});
  const ZcDbObjectId log = Append(new KxDbGeologyBoreholeView());
  auto* data = new KxDbGeologyExtendedData(site, ZcDbObjectId::kNull);
  data->boreholeAppend(other);
  data->boreholeAppend(id);
  const ZcDbObjectId source = Add(data);
  KxDbGeologySite* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, site, ZcDb::kForWrite), Zcad::eOk);
  s->extendedDataAppend(source);
  s->close();
  // The source data listing a borehole get the recalculation flag (the site
  // itself is only read).
  ASSERT_EQ(zcdbOpenObject(s, site, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->updateSampleLineByBorehole(id, 1), 1);
  EXPECT_EQ(s->updateSampleLineByBorehole(site, 1), 0);  // not a borehole
  s->close();
  KxDbGeologyExtendedData* d = nullptr;
  ASSERT_EQ(zcdbOpenObject(d, source, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(d->isNeedRecalculateSection(), 1);
  d->close();

  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->viewAppend(log);
  b->viewAppend(element);  // not a log: passed over
  // A listed id that is no log stops the host when names are compared.
  EXPECT_DEATH(b->viewIsNameExist(CString(L"Колонка")), "KxDbGeologyBorehole@1448");
  EXPECT_EQ(b->erase(), Zcad::eOk);
  EXPECT_EQ(b->viewCount(), 0);
  b->close();
  EXPECT_TRUE(log.isErased());
  EXPECT_FALSE(element.isErased());
  ASSERT_EQ(zcdbOpenObject(d, source, ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(d->boreholeContains(id));
  EXPECT_TRUE(d->boreholeContains(other));
  d->close();
}

TEST_F(GeologyBoreholes, ColumnViewDrawsOneDiscPerIntervalInItsElementColour) {
  auto* byElement = new KxDbGeologyElementStyle();
  byElement->setColor3d(1);
  const ZcDbObjectId elementStyle = Add(byElement);
  KxDbGeologyElement* e = nullptr;
  ASSERT_EQ(zcdbOpenObject(e, element, ZcDb::kForWrite), Zcad::eOk);
  ZcCmColor red;
  red.setColorIndex(1);
  e->setColor(red);
  e->setStyleId(elementStyle);
  e->close();
  const ZcDbObjectId id = MakeBorehole(site, 10.0, 150.0, {{element, 2.0}, {ZcDbObjectId::kNull, 3.5}});
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setStyleId(style);
  kxp::RecordingDraw rec;
  rec.setRegenType(static_cast<ZcGiRegenType>(3));  // a shaded view: not a plan
  ASSERT_TRUE(b->worldDraw(&rec));
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 3u);  // the mouth, then each interval
  EXPECT_EQ(circles[0]->points[0].z, 150.0);
  EXPECT_DOUBLE_EQ(circles[1]->radius, 0.15);
  EXPECT_EQ(circles[1]->points[0].z, 148.0);  // the bottom, extruded up by the thickness
  EXPECT_EQ(circles[1]->traits.thickness, 2.0);
  EXPECT_EQ(circles[1]->traits.color.colorIndex(), 1);
  EXPECT_EQ(circles[2]->points[0].z, 144.5);
  EXPECT_EQ(circles[2]->traits.color.colorIndex(), 7);  // no element: white
  b->close();
}

TEST_F(GeologyBoreholes, OnAnAlignmentItFollowsItsStationAndAGripMoveLeavesIt) {
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray points;
  points.append(ZcGePoint2d(0, 0));
  points.append(ZcGePoint2d(300, 0));
  ASSERT_TRUE(alignment->plan().append(ZcGePolyline2d(points)));
  const ZcDbObjectId alignmentId = Append(alignment);
  const ZcDbObjectId id = MakeBorehole(site, 0.0, 150.0, {{element, 2.0}});
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setAlignmentId(alignmentId);
  // Station 1+40 (a picket of 100) at offset 8: 140 along, 8 to the left.
  b->setPicketPlusOffset(1, 40.0, 8.0);
  ASSERT_EQ(b->updatePositionByStation(alignmentId), 1);
  EXPECT_NEAR(b->position().x, 140.0, 1e-9);
  EXPECT_NEAR(std::abs(b->position().y), 8.0, 1e-9);
  const double side = b->position().y;
  ZcDbIntArray first;
  first.append(0);
  // A grip move moves the mouth only: the station fields stay as they were.
  b->moveGripPointsAt(first, ZcGeVector3d(25.5, side > 0 ? 2.0 : -2.0, 1.0));
  EXPECT_NEAR(b->position().x, 165.5, 1e-9);
  EXPECT_NEAR(std::abs(b->position().y), 10.0, 1e-9);
  EXPECT_NEAR(b->elevation(), 151.0, 1e-9);
  int picket = 0;
  double plus = 0, offset = 0;
  b->picketPlusOffset(picket, plus, offset);
  EXPECT_EQ(picket, 1);
  EXPECT_EQ(plus, 40.0);
  EXPECT_EQ(offset, 8.0);
  b->close();
}

TEST_F(GeologyBoreholes, MarkerSizeInPercentOfTheViewHeight) {
  kxp::ViewState view = kxp::GetViewState(db);
  view.height = 200.0;
  ASSERT_TRUE(kxp::SetViewState(db, view));
  KxDbGeologyBoreholeStyle s;
  s.setMarkerSizeType(2);
  s.setMarkerSize(2.0);
  double h = 0, w = 0;
  ASSERT_EQ(KxGoBoreholeStyleTesting::size(s, h, w), 1);
  EXPECT_DOUBLE_EQ(h, 1.0);
  EXPECT_DOUBLE_EQ(w, 1.0);
}

TEST_F(GeologyBoreholes, ListingNamesIntervalsAndObservations) {
  const ZcDbObjectId aquifer = MakeAquifer(site, L"Горизонт");
  const ZcDbObjectId id = MakeBorehole(site, 10.0, 150.0, {{element, 2.0}, {ZcDbObjectId::kNull, 1.0}});
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setName(CString(L"Скв-7"));
  b->aquiferAppend(aquifer, 4.25);
  std::wstring out;
  const auto saved = kxp::SetCommandLineSink([&](const std::wstring& text) { out += text; });
  b->list();
  kxp::SetCommandLineSink(saved);
  b->close();
  EXPECT_NE(out.find(L"ВЫРАБОТКА №: Скв-7"), std::wstring::npos) << out;
  EXPECT_NE(out.find(L"Тип выработки: Неизвестно"), std::wstring::npos);
  EXPECT_NE(out.find(L"1: ИГЭ-1 (мощность = 2.00м)"), std::wstring::npos) << out;
  EXPECT_NE(out.find(L"2: ОШИБКА!!!"), std::wstring::npos);
  // The observation's depth value is written by the elevation formatter.
  EXPECT_NE(out.find(L"1: Горизонт (отметка = 4.25м)"), std::wstring::npos) << out;
}

TEST_F(GeologyBoreholes, LabelAnswersForItsOwnBorehole) {
  const ZcDbObjectId labelStyle = Add(new KxDbLabelStyle());
  const ZcDbObjectId id = MakeBorehole(site, 10.0, 150.0, {{element, 2.0}});
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->setStyleId(style);
  b->setLabelStyleId(labelStyle);
  b->aquiferAppend(ZcDbObjectId::kNull, 2.5);
  b->aquiferAppend(ZcDbObjectId::kNull, 1.0);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(b->worldDraw(&rec));
  // The anchor box of the default marker: 0.3 by 0.3 around the mouth.
  const struct {
    unsigned long id;
    double x, y;
    int answered;
  } locations[] = {{12, 10.15, 0.15, 1}, {16, 9.85, -0.15, 1}, {11, 10.0, 0.15, 1}, {14, 0, 0, 0}, {19, 0, 0, 0}};
  for (const auto& l : locations) {
    ZcGePoint2d p(-7, -7);
    EXPECT_EQ(KxDbGeologyBorehole::layout_FeatureGetLocation(l.id, p, nullptr), l.answered) << l.id;
    if (l.answered) {
      EXPECT_NEAR(p.distanceTo(ZcGePoint2d(l.x, l.y)), 0.0, 1e-12) << l.id;
    }
  }
  // The water level is the depth of the first observation in list order.
  COleVariant value;
  ASSERT_EQ(KxDbGeologyBorehole::layout_FeatureGetValue(CString(L"Уровень грунтовых вод"), value, nullptr), 1);
  EXPECT_DOUBLE_EQ(value.dblVal, 2.5);
  ASSERT_EQ(KxDbGeologyBorehole::layout_FeatureGetValue(CString(L"Глубина"), value, nullptr), 1);
  EXPECT_DOUBLE_EQ(value.dblVal, 2.0);
  EXPECT_EQ(KxDbGeologyBorehole::layout_FeatureGetValue(CString(L"глубина"), value, nullptr), 0);
  b->aquiferRemoveAll();
  ASSERT_EQ(KxDbGeologyBorehole::layout_FeatureGetValue(CString(L"Уровень грунтовых вод"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, KxSt::kNoValue);
  // A label style that cannot be opened stops the host.
  b->setLabelStyleId(site);
  kxp::RecordingDraw noLabel;
  EXPECT_DEATH(b->worldDraw(&noLabel), "KxDbGeologyBorehole@1236");
  b->close();
}

}  // namespace

namespace {

// Undoing the erase of a borehole gives back its place in its site and its
// list of logs: the undo reads back the borehole's own state and the site's,
// and erasing must not take them away again while it does.
TEST_F(GeologyBoreholes, UndoingAnEraseGivesBackTheSiteAndTheLogs) {
  const ZcDbObjectId id = MakeBorehole(site, 0.0, 100.0, {{element, 2.0}});
  auto* view = new KxDbGeologyBoreholeView();
  view->setBoreholeId(id);
  const ZcDbObjectId log = Append(view);
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  b->viewAppend(log);
  b->close();
  auto& undo = db->undoController();
  undo.startUndoGroup();
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(b->erase(), Zcad::eOk);
  b->close();
  undo.endUndoGroup();
  ASSERT_TRUE(log.isErased());
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_FALSE(id.isErased());
  EXPECT_FALSE(log.isErased());
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(b->viewCount(), 1);
  b->close();
  KxDbGeologySite* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectIdArray ids;
  open->boreholeObjectIdArray(ids);
  open->close();
  EXPECT_TRUE(ids.contains(id));
}

// The log ids are read as stored, a repeated one included.
TEST_F(GeologyBoreholes, LogIdsAreReadAsStored) {
  KxDbGeologyBorehole b;
  const ZcDbObjectId log = Append(new KxDbGeologyBoreholeView());
  KxDbGeologyBorehole back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, BoreholeAsVersion(b, 3, {log, log})), Zcad::eOk);
  ASSERT_EQ(back.viewCount(), 2);
  EXPECT_EQ(back.viewAt(1), log);
}

// Reading lists of different lengths (a damaged record) are refused and
// left empty: sorting and removing walk the three lists by the depth index
// and would run past the end of a shorter one.
TEST(GeologyBorehole, ReadingListsOfDifferentLengthsAreRefused) {
  KxDbGeologyBorehole b;
  const std::vector<std::vector<double>> readings = {{3.0, 1.0, 2.0}, {5.0}, {7.0, 8.0, 9.0}};
  KxDbGeologyBorehole back;
  EXPECT_EQ(kxp::testing::readBytesInto(back, BoreholeAsVersion(b, 3, {}, &readings)),
            Zcad::eDwgObjectImproperlyRead);
  EXPECT_EQ(back.resistanceCount(), 0);
  back.resistanceSort();
  double low = 0, high = 0;
  back.resistanceRange(low, high);
  EXPECT_EQ(low, 0.0);
  EXPECT_EQ(high, 10.0);
  // Lists of one length read as stored.
  const std::vector<std::vector<double>> even = {{3.0, 1.0}, {5.0, 6.0}, {7.0, 8.0}};
  ASSERT_EQ(kxp::testing::readBytesInto(back, BoreholeAsVersion(b, 3, {}, &even)), Zcad::eOk);
  back.resistanceSort();
  EXPECT_EQ(back.resistanceDepthAt(0), 1.0);
  EXPECT_EQ(back.lateralValueAt(0), 6.0);
  EXPECT_EQ(back.frontalValueAt(1), 7.0);
}

// A style record of a later version is refused after its base was read:
// the base stays as read, the own fields keep their values.
TEST(GeologyBoreholeStyle, LaterVersionKeepsTheBaseAsRead) {
  KxDbGeologyBoreholeStyle stored;
  stored.setName(CString(L"Stored"));
  stored.setMarkerSize(2.0);
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(stored);
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(stored.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  const std::size_t at = base.buffer().size();
  ASSERT_EQ(bytes[at], 1);
  bytes[at] = 2;
  KxDbGeologyBoreholeStyle target;
  target.setName(CString(L"Before"));
  EXPECT_EQ(kxp::testing::readBytesInto(target, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(target.name(), CString(L"Stored"));
  EXPECT_EQ(target.markerSize(), KxDbGeologyBoreholeStyle().markerSize());
}

}  // namespace
