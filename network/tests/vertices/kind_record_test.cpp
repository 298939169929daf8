// The records of the vertex kinds inside a net: a net holding every kind,
// casings and a channel comes back whole; older layouts of the kinds read;
// newer ones are refused; damaged records give a status and change nothing.
#include "KxDbCase.h"
#include "KxDbChamberKinds.h"
#include "KxDbChannel.h"
#include "KxDbConnector.h"
#include "KxDbCornerVertex.h"
#include "KxDbDock.h"
#include "KxDbLight.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbShaft.h"
#include "KxDbShaftKinds.h"
#include "KxDbVertexKinds.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

Zcad::ErrorStatus ReadNet(KxDbNet& net, const std::vector<std::uint8_t>& bytes) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  return net.dwgInFields(&in);
}

std::vector<std::uint8_t> NetBytes(const KxDbNet& net) { return nttest::Filed(net); }

// A net with one vertex of every kind of the module, non-default data,
// two casings and a span in its channel.
std::unique_ptr<KxDbNet> EveryKindNet() {
  const int kinds[] = {KxDbVertex::kVertex,          KxDbVertex::kConnector,        KxDbVertex::kShaft,
                       KxDbVertex::kCornerVertex,    KxDbVertex::kConnectorToBuilding,
                       KxDbVertex::kConnectorToConstruction, KxDbVertex::kGasTransition,
                       KxDbVertex::kGasRegulator,    KxDbVertex::kGasBibb,          KxDbVertex::kStormCollector,
                       KxDbVertex::kWaterInlet,      KxDbVertex::kCompensator,      KxDbVertex::kCompensatorVertex,
                       KxDbVertex::kFixedStay,       KxDbVertex::kSlideStay,        KxDbVertex::kVertexConstruction,
                       KxDbVertex::kChamber,         KxDbVertex::kFireHydrant,      KxDbVertex::kHydroLock,
                       KxDbVertex::kLight,           KxDbVertex::kDock};
  auto net = std::make_unique<KxDbNet>();
  std::vector<ZcGePoint2d> points;
  for (std::size_t i = 0; i < std::size(kinds); ++i) points.emplace_back(10.0 * i, (i % 3) * 4.0);
  nttest::Build(*net, points);
  net->setUniqueName(L"В-7");
  for (std::size_t i = 1; i < std::size(kinds); ++i) EXPECT_NE(net->changeTypeVertex(static_cast<int>(i), kinds[i]), nullptr);
  dynamic_cast<KxDbConnector*>(net->vertex(1))->addJoinedNet(L"К-2", 17);
  auto* well = dynamic_cast<KxDbShaft*>(net->vertex(2));
  well->setZLotka(95.0);
  well->setTypeRing(L"КЦ-15");
  well->setVectorAxis(ZcGeVector2d(0.6, 0.8));
  well->nodeScheme()->setScheme(L"УС-1");
  dynamic_cast<KxDbConnectorToBuliding*>(net->vertex(4))->setDirectionConnector(0);
  dynamic_cast<KxDbConnectorToConstruction*>(net->vertex(5))->setDwgInscription(L"ТК");
  dynamic_cast<KxDbStormCollector*>(net->vertex(9))->setType(2);
  dynamic_cast<KxDbWaterInlet*>(net->vertex(10))->setOffset(-40);
  dynamic_cast<KxDbCompensatorVertex*>(net->vertex(12))->setCompensatorNumber(5);
  dynamic_cast<KxDbFixedStay*>(net->vertex(13))->setFStayLength(7.5);
  dynamic_cast<KxDbSlideStay*>(net->vertex(14))->setTypeDrawing(3);
  for (int s : {2, 6}) {
    auto* casing = new KxDbCase(nullptr);
    casing->setId(s);
    casing->setStartDist(1.0);
    casing->setEndDist(6.0);
    casing->setDiameterInner(0.3);
    casing->setWallWidth(0.01);
    net->segmentInfo(s)->addCase(casing);
  }
  dynamic_cast<KxDbChamber*>(net->vertex(16))->setDrawChamberSize(3.0, 1.5);
  dynamic_cast<KxDbFireHydrant*>(net->vertex(17))->setActionRadius(150.0);
  dynamic_cast<KxDbHydroLock*>(net->vertex(18))->setShaftDiameter(0.7);
  auto* light = dynamic_cast<KxDbLight*>(net->vertex(19));
  light->setTypeLight(5);
  light->setScale(2.0);
  light->setAngleRotation(0.3);
  auto* dock = dynamic_cast<KxDbDock*>(net->vertex(20));
  dock->setHeight(6.0);
  dock->setTypeStay(0);
  dock->setDockDrawSize(1.0, 3.0);
  net->segmentInfo(8)->setInChannel(1);
  net->segmentInfo(8)->getChannel()->setWidth(1.4);
  return net;
}

TEST(KindRecords, EveryKindComesBackWhole) {
  const std::unique_ptr<KxDbNet> net = EveryKindNet();
  const std::vector<std::uint8_t> bytes = NetBytes(*net);
  KxDbNet back;
  ASSERT_EQ(ReadNet(back, bytes), Zcad::eOk);
  EXPECT_EQ(NetBytes(back), bytes);
  for (int i = 0; i < net->numVerts(); ++i) EXPECT_EQ(back.vertex(i)->typeVertex(), net->vertex(i)->typeVertex()) << i;
  const auto* well = dynamic_cast<KxDbShaft*>(back.vertex(2));
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(well->isZLotkaDefined(), 1);
  EXPECT_EQ(well->typeRing(), CString(L"КЦ-15"));
  EXPECT_EQ(well->nodeScheme()->scheme(), CString(L"УС-1"));
  EXPECT_EQ(dynamic_cast<KxDbConnector*>(back.vertex(1))->numJoinNet(), 1);
  EXPECT_EQ(dynamic_cast<KxDbWaterInlet*>(back.vertex(10))->getOffset(), -40.0);
  EXPECT_EQ(dynamic_cast<KxDbSlideStay*>(back.vertex(14))->isBreakEntity(), 1);
  EXPECT_EQ(back.segmentInfo(6)->getCase(0)->diameterOuter(), 0.32);
  EXPECT_EQ(back.segmentInfo(8)->isInChannel(), 1);
}

// The bytes of one vertex's record (the vertex of a net of version 21).
template <class Kind>
std::vector<std::uint8_t> KindBytes(const Kind& v) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  v.dwgOutFields(&out);
  return out.buffer();
}

template <class Kind>
Zcad::ErrorStatus ReadKind(Kind& v, const std::vector<std::uint8_t>& bytes, bool* atEnd = nullptr) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  const Zcad::ErrorStatus es = v.dwgInFields(&in);
  if (atEnd != nullptr) *atEnd = in.atEnd();
  return es;
}

// The base vertex record followed by what `tail` writes.
template <class Tail>
std::vector<std::uint8_t> BaseThen(KxDbNet& net, Tail tail, bool baseFirst = true) {
  KxDbVertex plain(&net);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  if (baseFirst) plain.dwgOutFields(&out);
  tail(out);
  return out.buffer();
}

TEST(KindRecords, OlderLayoutsOfTheKinds) {
  KxDbNet net;
  bool atEnd = false;
  // A stay of version 1 has no drawn diameter.
  KxDbFixedStay stay(&net);
  auto stay1 = BaseThen(net, [](kxp::MemoryDwgFiler& f) {
    f.writeInt16(1);
    f.writeInt16(1);     // type of drawing
    f.writeDouble(8.0);  // length
    f.writeDouble(3.0);
    f.writeDouble(5.0);
  });
  ASSERT_EQ(ReadKind(stay, stay1, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(stay.getTypeDrawing(), 1);
  EXPECT_EQ(stay.getFStayLength(), 8.0);
  EXPECT_EQ(stay.drawDiam(), 2.0);
  EXPECT_EQ(stay.versionKxDbFixedStay(), 1);
  // A compensator vertex of version 2 keeps its number as a Boolean.
  KxDbCompensatorVertex comp(&net);
  ASSERT_EQ(ReadKind(comp, BaseThen(net, [](kxp::MemoryDwgFiler& f) {
                       f.writeInt16(2);
                       f.writeBoolean(1);
                     }),
                     &atEnd),
            Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(comp.compensatorNumber(), 1);
  // A connector to a construction of version 1 holds only its text.
  KxDbConnectorToConstruction construction(&net);
  ASSERT_EQ(ReadKind(construction, BaseThen(
                                       net,
                                       [](kxp::MemoryDwgFiler& f) {
                                         f.writeInt16(1);
                                         f.writeString(CString(L"ТК-3"));
                                       },
                                       false),
                     &atEnd),
            Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(construction.dwgInscription(), CString(L"ТК-3"));
  // A connector to a building of version 2: the direction alone.
  KxDbConnectorToBuliding building(&net);
  ASSERT_EQ(ReadKind(building, BaseThen(
                                   net,
                                   [](kxp::MemoryDwgFiler& f) {
                                     f.writeInt16(2);
                                     f.writeBoolean(0);
                                   },
                                   false),
                     &atEnd),
            Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(building.typeVertexNumber(), 13);

  // Inlets and structures of own version 0 hold no fields of their class:
  // the record ends there and the constructor values stay.
  const auto shaftThenZero = [&net] {
    KxDbShaft well(&net);
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    well.dwgOutFields(&out);
    out.writeInt16(0);
    return out.buffer();
  }();
  KxDbStormCollector storm(&net);
  ASSERT_EQ(ReadKind(storm, shaftThenZero, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(storm.getType(), 0);
  EXPECT_EQ(storm.versionKxDbStormCollector(), 0);
  KxDbWaterInlet tray(&net);
  ASSERT_EQ(ReadKind(tray, shaftThenZero, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(tray.getType(), 1);
  EXPECT_EQ(tray.getOffset(), 0.0);
  KxDbVertexConstruction structure(&net);
  ASSERT_EQ(ReadKind(structure, shaftThenZero, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(structure.versionKxDbVertexConstruction(), 0);

  // A tray offset is read as stored, even one the setter would clamp.
  const auto shaftThenTray = [&net] {
    KxDbShaft well(&net);
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    well.dwgOutFields(&out);
    out.writeInt16(1);
    out.writeInt16(150);
    out.writeInt32(0);
    return out.buffer();
  }();
  KxDbWaterInlet wide(&net);
  ASSERT_EQ(ReadKind(wide, shaftThenTray, &atEnd), Zcad::eOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(wide.getOffset(), 150.0);
  EXPECT_EQ(wide.getType(), 0);
}

TEST(KindRecords, WellAndInletLayouts) {
  KxDbNet net;
  nttest::Build(net, nttest::Line(3));
  auto* well = nttest::ChangeKind<KxDbShaft>(net, 1, KxDbVertex::kShaft);
  well->setZLotka(95.5);
  well->setVectorAxis(ZcGeVector2d(0.6, 0.8));
  well->setMaterialRing(L"бетон");
  well->setTypeRing(L"КЦ");
  well->setShaftDiameter(1.5);
  well->setChamberSize(3.0, 4.0);
  well->setDrawShaftDiameter(1.25);
  well->setDrawChamberSize(2.5, 1.5);
  kxp::MemoryDwgFiler expected(ZcDb::kCopyFiler, nullptr);
  well->KxDbConnector::dwgOutFields(&expected);
  expected.writeInt16(1);
  expected.writeBoolean(1);
  expected.writeDouble(95.5);
  expected.writeVector2d(ZcGeVector2d(0.6, 0.8));
  for (double v : {1.25, 2.5, 1.5}) expected.writeDouble(v);
  expected.writeString(CString(L"бетон"));
  expected.writeString(CString(L"КЦ"));
  for (double v : {1.5, 3.0, 4.0}) expected.writeDouble(v);
  EXPECT_EQ(KindBytes(*well), expected.buffer());
  // Without a tray elevation none is written.
  well->undefineZLotka(0);
  kxp::MemoryDwgFiler noTray(ZcDb::kCopyFiler, nullptr);
  well->KxDbConnector::dwgOutFields(&noTray);
  noTray.writeInt16(1);
  noTray.writeBoolean(0);
  noTray.writeVector2d(ZcGeVector2d(0.6, 0.8));
  for (double v : {1.25, 2.5, 1.5}) noTray.writeDouble(v);
  noTray.writeString(CString(L"бетон"));
  noTray.writeString(CString(L"КЦ"));
  for (double v : {1.5, 3.0, 4.0}) noTray.writeDouble(v);
  EXPECT_EQ(KindBytes(*well), noTray.buffer());

  auto* storm = nttest::ChangeKind<KxDbStormCollector>(net, 0, KxDbVertex::kStormCollector);
  storm->setType(2);
  kxp::MemoryDwgFiler stormBytes(ZcDb::kCopyFiler, nullptr);
  storm->KxDbShaft::dwgOutFields(&stormBytes);
  stormBytes.writeInt16(1);
  stormBytes.writeInt32(2);
  EXPECT_EQ(KindBytes(*storm), stormBytes.buffer());
  auto* tray = nttest::ChangeKind<KxDbWaterInlet>(net, 2, KxDbVertex::kWaterInlet);
  tray->setOffset(-40);
  tray->setType(0);
  kxp::MemoryDwgFiler trayBytes(ZcDb::kCopyFiler, nullptr);
  tray->KxDbShaft::dwgOutFields(&trayBytes);
  trayBytes.writeInt16(1);
  trayBytes.writeInt16(-40);
  trayBytes.writeInt32(0);
  EXPECT_EQ(KindBytes(*tray), trayBytes.buffer());
}

TEST(KindRecords, NewerKindRecordsAreRefusedInTheNet) {
  // Each kind's own version word, raised by one, makes the whole net
  // refuse with 301 (the water seal, which has no fields of its own, the
  // street light and the trestle support read later versions: their records
  // are checked with the kinds; the well and the inlets read no field of a
  // version they do not know and answer eOk, see well_inlet_record_test).
  const std::unique_ptr<KxDbNet> rich = EveryKindNet();
  const std::vector<std::uint8_t> good = NetBytes(*rich);
  struct Probe {
    int vertex;
    std::int16_t version;
  };
  KxDbNet net;
  ASSERT_EQ(ReadNet(net, good), Zcad::eOk);
  for (const Probe& p : {Probe{13, KxDbFixedStay::kCurrentVersionNumber},
                         Probe{12, KxDbCompensatorVertex::kCurrentVersionNumber}}) {
    // The kind's record is the tail of the vertex's record: find the
    // version word after the vertex record written alone.
    const std::vector<std::uint8_t> own = KindBytes(*net.vertex(p.vertex));
    const auto at = std::search(good.begin(), good.end(), own.begin(), own.end());
    ASSERT_NE(at, good.end()) << p.vertex;
    // The last version word of that kind sits right after the record of its
    // base: find it from the end of the kind's own bytes.
    std::vector<std::uint8_t> bad = good;
    const std::size_t start = static_cast<std::size_t>(at - good.begin());
    bool bumped = false;
    for (std::size_t k = start + own.size(); k-- > start + 1 && !bumped;) {
      if (bad[k - 1] == static_cast<std::uint8_t>(p.version) && bad[k] == 0) {
        KxDbNet probe;
        std::vector<std::uint8_t> trial = bad;
        trial[k - 1] = static_cast<std::uint8_t>(p.version + 1);
        if (ReadNet(probe, trial) == Zcad::eMakeMeProxy) {
          bad = trial;
          bumped = true;
        }
      }
    }
    ASSERT_TRUE(bumped) << p.vertex;
    EXPECT_EQ(ReadNet(net, bad), Zcad::eMakeMeProxy);
    ASSERT_EQ(ReadNet(net, good), Zcad::eOk);
  }
}

TEST(KindRecords, DamagedNetsOfEveryKindGiveAStatus) {
  const std::unique_ptr<KxDbNet> rich = EveryKindNet();
  const std::vector<std::uint8_t> good = NetBytes(*rich);
  KxDbNet net;
  ASSERT_EQ(ReadNet(net, good), Zcad::eOk);
  const std::int32_t counter = KxDbNet::m_nVertexIdCounter;
  int accepted = 0;
  const auto counts = nttest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bad) {
    const Zcad::ErrorStatus es = ReadNet(net, bad);
    if (es != Zcad::eOk) {
      // What was read before the damage stays; the good record reads again.
      EXPECT_EQ(ReadNet(net, good), Zcad::eOk);
      EXPECT_EQ(NetBytes(net), good);
    } else {
      ++accepted;
      const std::vector<std::uint8_t> again = NetBytes(net);
      KxDbNet probe;
      EXPECT_EQ(ReadNet(probe, again), Zcad::eOk);
      EXPECT_EQ(ReadNet(net, good), Zcad::eOk);
    }
    return es;
  });
  EXPECT_GT(counts.second, static_cast<int>(good.size()) - 1);
  EXPECT_EQ(counts.first, accepted);
  KxDbNet::m_nVertexIdCounter = counter;
}

}  // namespace
