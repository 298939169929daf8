// The records of the well and of the inlets and structure built on it when
// their version words are unknown or the record is cut short, the diameter
// grip at a zero output scale, and the rotation grip of a new inlet.
#include "KxDbNet.h"
#include "KxDbShaft.h"
#include "KxDbShaftKinds.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace wellrec {

template <class Kind>
Zcad::ErrorStatus ReadWellRecord(Kind& v, const std::vector<std::uint8_t>& bytes, bool* atEnd = nullptr) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  const Zcad::ErrorStatus es = v.dwgInFields(&in);
  if (atEnd != nullptr) *atEnd = in.atEnd();
  return es;
}

// The connector part of a well followed by a shaft version word.
std::vector<std::uint8_t> ConnectorThen(const KxDbShaft& donor, std::int16_t version) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  donor.KxDbConnector::dwgOutFields(&out);
  out.writeInt16(version);
  return out.buffer();
}

// A whole well record followed by a version word of an inlet or structure.
std::vector<std::uint8_t> WellThen(const KxDbShaft& donor, std::int16_t version) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  donor.KxDbShaft::dwgOutFields(&out);
  out.writeInt16(version);
  return out.buffer();
}

TEST(WellInletRecords, UnknownVersionsReadNothingMoreAndAnswerOk) {
  KxDbNet net;
  KxDbShaft donor(&net);
  for (const std::int16_t version : {std::int16_t{2}, std::int16_t{7}, std::int16_t{-1}}) {
    SCOPED_TRACE(version);
    bool atEnd = false;
    // The well: no shaft field is read, the ones it has stay.
    KxDbShaft well(&net);
    well.setTypeRing(L"КЦ-10");
    well.setShaftDiameter(1.75);
    ASSERT_EQ(ReadWellRecord(well, ConnectorThen(donor, version), &atEnd), Zcad::eOk);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(well.typeRing(), CString(L"КЦ-10"));
    EXPECT_EQ(well.shaftDiameter(), 1.75);

    // The inlets and the structure keep their constructor values.
    const std::vector<std::uint8_t> bytes = WellThen(donor, version);
    KxDbStormCollector storm(&net);
    ASSERT_EQ(ReadWellRecord(storm, bytes, &atEnd), Zcad::eOk);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(storm.getType(), 0);
    KxDbWaterInlet tray(&net);
    ASSERT_EQ(ReadWellRecord(tray, bytes, &atEnd), Zcad::eOk);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(tray.getType(), 1);
    EXPECT_EQ(tray.getOffset(), 0.0);
    KxDbVertexConstruction structure(&net);
    ASSERT_EQ(ReadWellRecord(structure, bytes, &atEnd), Zcad::eOk);
    EXPECT_TRUE(atEnd);
  }
}

// A vertex record cut short answers eOk and keeps what was read before the
// cut; the net that holds it still reports the cut through its filer.
TEST(WellInletRecords, CutRecordsKeepWhatWasReadAndTheNetReportsTheCut) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(4));
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  well->setTypeRing(L"КЦ-15");
  well->setShaftDiameter(1.5);
  auto* storm = nttest::ChangeKind<KxDbStormCollector>(net, 2, KxDbVertex::kStormCollector);
  storm->setType(1);

  // Cut inside the well's last Double (chamber size B).
  std::vector<std::uint8_t> wellBytes = nttest::Filed(*well);
  wellBytes.resize(wellBytes.size() - 2);
  KxDbShaft wellBack(&net);
  EXPECT_EQ(ReadWellRecord(wellBack, wellBytes), Zcad::eOk);
  EXPECT_EQ(wellBack.typeRing(), CString(L"КЦ-15"));
  EXPECT_EQ(wellBack.shaftDiameter(), 1.5);

  // Cut inside the storm water inlet's type: the type stays unread.
  const std::vector<std::uint8_t> own = nttest::Filed(*storm);
  std::vector<std::uint8_t> stormBytes(own.begin(), own.end() - 2);
  KxDbStormCollector stormBack(&net);
  EXPECT_EQ(ReadWellRecord(stormBack, stormBytes), Zcad::eOk);
  EXPECT_EQ(stormBack.getType(), 0);

  // The same cut inside the net's record: the net does not read as whole.
  const std::vector<std::uint8_t> good = nttest::Filed(net);
  const auto at = std::search(good.begin(), good.end(), own.begin(), own.end());
  ASSERT_NE(at, good.end());
  const std::vector<std::uint8_t> cut(good.begin(), at + static_cast<std::ptrdiff_t>(own.size()) - 2);
  KxDbNet back;
  EXPECT_NE(kxp::testing::readBytesInto(back, cut), Zcad::eOk);
  KxDbNet whole;
  EXPECT_EQ(kxp::testing::readBytesInto(whole, good), Zcad::eOk);
}

class WellGrips : public nttest::DrawingTest {
protected:
  void TearDown() override {
    kxobSetOutputScale(1.0, db);
    nttest::DrawingTest::TearDown();
  }
};

// The diameter grip gives d = 2 |G' - P| / s whatever the scale; at a zero
// output scale that is no finite size.
TEST_F(WellGrips, DiameterGripAtEveryScale) {
  struct Case {
    double scale;
    double expected;  // drawn diameter after dragging the grip 1 unit outward
  };
  for (const Case& c : {Case{1.0, 3.0}, Case{2.0, 2.0}, Case{0.0, std::numeric_limits<double>::infinity()}}) {
    SCOPED_TRACE(c.scale);
    kxobSetOutputScale(c.scale, db);
    KxDbNet net;
    nttest::Build(net, nttest::Line(3));
    auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
    // The grip sits r = s x 0.5 left of the point; one more unit out.
    ZcArray<int> index;
    index.append(0);
    well->moveGripPoint(index, ZcGeVector3d(-1.0, 0, 0));
    EXPECT_EQ(well->drawShaftDiameter(), c.expected);
  }
}

// A new inlet has no axis vector and is drawn along +X: a quarter turn of its
// rotation grip turns it to +Y, of unit length, and the symbol with it.
TEST(InletGrips, RotationGripTurnsANewInlet) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(3));
  auto* storm = nttest::ChangeKind<KxDbStormCollector>(net, 1, KxDbVertex::kStormCollector);
  storm->setDrawChamberSize(2.0, 1.0);
  auto* tray = nttest::ChangeKind<KxDbWaterInlet>(net, 2, KxDbVertex::kWaterInlet);
  tray->setDrawChamberSize(2.0, 1.0);
  tray->setType(0);
  for (KxDbShaft* inlet : {static_cast<KxDbShaft*>(storm), static_cast<KxDbShaft*>(tray)}) {
    SCOPED_TRACE(inlet->typeVertex());
    ASSERT_EQ(inlet->vectorAxis().length(), 0.0);
    const ZcGePoint2d p = inlet->coordinate2d();
    ZcArray<ZcGePoint3d> grips;
    inlet->getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
    ASSERT_GE(grips.length(), 1);
    const ZcGeVector3d toGrip(grips[0].x - p.x, grips[0].y - p.y, 0.0);
    ZcArray<int> index;
    index.append(0);
    inlet->moveGripPoint(index, ZcGeVector3d(-toGrip.y, toGrip.x, 0.0) - toGrip);
    EXPECT_NEAR(inlet->vectorAxis().x, 0.0, 1e-12);
    EXPECT_NEAR(inlet->vectorAxis().y, 1.0, 1e-12);

    // The 2 x 1 outline now spans 1 in X and 2 in Y about the point.
    KxGiWorldDraw capture;
    inlet->draw2d(&capture);
    ZcDbVoidPtrArray entities;
    capture.entityArray(entities);
    ASSERT_GE(entities.length(), 1);
    std::unique_ptr<ZcDbEntity> first(static_cast<ZcDbEntity*>(entities[0]));
    for (int i = 1; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
    const auto* outline = ZcDbPolyline::cast(first.get());
    ASSERT_NE(outline, nullptr);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (unsigned int k = 0; k < outline->numVerts(); ++k) {
      ZcGePoint2d q;
      outline->getPointAt(k, q);
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    EXPECT_NEAR(maxX - minX, 1.0, 1e-9);
    EXPECT_NEAR(maxY - minY, 2.0, 1e-9);
    EXPECT_NEAR((maxX + minX) / 2, p.x, 1e-9);
  }
}

}  // namespace wellrec
