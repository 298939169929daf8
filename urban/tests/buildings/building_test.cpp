// The building: defaults and record (every version), apertures with their
// ranges, overlap and corner rules, curve answers on the work polyline and
// drawing.
#include "KxDbBuilding.h"

#include "UrbanTestSupport.h"

#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/GeDwgIO.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/GripData.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Plane.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtColor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The building's own operations that only its members call.
struct KxDbBuildingInternals {
  static int range(const KxDbBuilding& b, const KxDbBuilding::Aperture& a, double& s, double& e) {
    return b.GetApertureParam(a, s, e);
  }
  static int side(const KxDbBuilding& b, double param, const ZcGePoint3d& point) {
    return b.checkPointPosition(param, point);
  }
  static int offsetHouse(const KxDbBuilding& b, ZcDbPolyline* source, double distance, ZcDbVoidPtrArray& result) {
    return b.GetOffsetHousePolyline(source, distance, result);
  }
  static constexpr int kVersion = KxDbBuilding::kCurrentVersion;
  static const KxDbBuilding::Aperture* apertureAt(const KxDbBuilding& b, int i) { return b.apertureAt(i); }
  static const ZcDbPolyline& otmostkaPolyline(const KxDbBuilding& b) { return b.m_otmostkaPolyline; }
  static const CStringArray& riskColorTexts(const KxDbBuilding& b) { return b.m_riskColorTexts; }
  static int drawnEntityCount(const KxDbBuilding& b) { return b.m_drawnEntities.length(); }
  static int porchOutlineCount(const KxDbBuilding& b) { return b.m_porchOutlines.length(); }
};

namespace {

std::unique_ptr<ZcDbPolyline> BdOutline(const std::vector<ZcGePoint2d>& pts, bool closed,
                                        const std::vector<double>& bulges = {}) {
  auto pl = std::make_unique<ZcDbPolyline>();
  for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, pts[i], i < bulges.size() ? bulges[i] : 0.0);
  pl->setClosed(closed);
  return pl;
}

// Damaged copies of a record read into fresh buildings: each is read or
// refused without harm (a refused read keeps what it read before the fault).
std::pair<int, int> BdMutate(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  return kxp::testing::mutateRecord(good, rounds, seed, [](const std::vector<std::uint8_t>& bytes) {
    KxDbBuilding target;
    return kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler);
  });
}

std::unique_ptr<KxDbBuilding> BdBuilding(const std::vector<ZcGePoint2d>& pts, bool closed,
                                         const std::vector<double>& bulges = {}) {
  KxDbBuilding::rxInit();
  auto b = std::make_unique<KxDbBuilding>();
  b->setJustLine(KxDbBuilding::kJustCenter);
  b->setPolyline(BdOutline(pts, closed, bulges).get());
  return b;
}

// A closed wall 10 long whose first vertex lies inside a straight side, so
// an opening may pass the closing vertex.
std::unique_ptr<KxDbBuilding> BdRing() {
  return BdBuilding({{1.25, 0}, {2.5, 0}, {2.5, 2.5}, {0, 2.5}, {0, 0}}, true);
}

ZcGePoint3d BdAtDist(const KxDbBuilding& b, double d) {
  ZcGePoint3d p;
  EXPECT_EQ(b.getPointAtDist(d, p), Zcad::eOk);
  return p;
}

int BdAdd(KxDbBuilding& b, double dist, double width, int just, int porch = 0, double porchWidth = 0.0,
          double porchLineWidth = 0.0) {
  ZcCmColor risk, porchColor;
  risk.setColorIndex(1);
  porchColor.setColorIndex(3);
  const ZcGePoint3d p = BdAtDist(b, dist);
  return b.addAperture(p, ZcGePoint3d(p.x, p.y + 5, 0), width, static_cast<KxDbBuilding::JustAperture>(just), 0.8,
                       0.05, 1.0, risk, porchColor, 1.5, porchWidth, porchLineWidth, 0.3, 1, porch, 1);
}

double BdDistOfParam(const KxDbBuilding& b, double p) {
  double d = 0.0;
  EXPECT_EQ(b.getDistAtParam(p, d), Zcad::eOk);
  return d;
}

}  // namespace

TEST(Building, DefaultsAndOutOfRangeAccessors) {
  KxDbBuilding b;
  EXPECT_EQ(b.justLine(), 2);
  EXPECT_EQ(b.typeBuilding(), 0);
  EXPECT_EQ(b.houseWidth(), 0.7);
  EXPECT_EQ(b.houseElevation(), 0.0);
  EXPECT_EQ(b.isShowOtmostka(), 0);
  EXPECT_EQ(b.otmotstkaWidth(), 1.0);
  EXPECT_EQ(b.getOtmostkaType(), 1);
  EXPECT_EQ(b.is3dVis(), 1);
  EXPECT_EQ(b.floorHeight(), 3.0);
  EXPECT_EQ(b.floorNum(), 2);
  EXPECT_EQ(b.isDrawRoof(), 1);
  EXPECT_EQ(b.otmostkaColor().colorIndex(), 256);
  EXPECT_EQ(b.roofColor().colorIndex(), 256);
  EXPECT_TRUE(b.getBuildingLineTypeId().isNull());
  EXPECT_EQ(b.apertureCount(), 0);
  EXPECT_EQ(b.typeString(), CString(L"Здание"));
  EXPECT_EQ(b.entityType(), 600);
  EXPECT_EQ(b.apertureInsertPoint(0), ZcGePoint3d::kOrigin);
  EXPECT_EQ(b.justAperture(-1), 1);
  EXPECT_EQ(b.isApertureLine(5), -1);
  EXPECT_EQ(b.apertureWidth(0), -1.0);
}

TEST(Building, RecordRoundTripsEveryFieldAndRefusesDamage) {
  auto b = BdRing();
  b->setShowOtmostka(1);
  b->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);  // outside the small ring
  b->setHouseElevation(1.5);
  b->setFloorNum(4);
  ZcCmColor c;
  c.setRGB(10, 20, 30);
  b->setRoofColor(c);
  KxGiWorldDraw draw;  // fills the blind-area line
  b->worldDraw(&draw);
  cvtest::FreeCaptured(draw);
  ASSERT_EQ(BdAdd(*b, 2.5, 1.0, 1, 1, 1.4, 0.1), 1);
  ASSERT_EQ(BdAdd(*b, 4.5, 1.2, 0), 1);
  ZcCmColor porch;
  porch.setRGB(200, 100, 50);
  b->setAperturePorchColor(1, porch);
  const std::vector<std::uint8_t> good = cvtest::Filed(*b);

  KxDbBuilding back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(back), good);
  ASSERT_EQ(back.apertureCount(), 2);
  EXPECT_EQ(back.aperturePorchColor(1), porch.entityColor());
  EXPECT_EQ(back.apertureRiskColor(1).colorIndex(), 1);  // the risk colour stays the risk colour
  EXPECT_EQ(back.aperturePorchWidht(0), 1.4);
  EXPECT_EQ(KxDbBuildingInternals::otmostkaPolyline(back).numVerts(), KxDbBuildingInternals::otmostkaPolyline(*b).numVerts());
  EXPECT_GT(KxDbBuildingInternals::otmostkaPolyline(back).numVerts(), 0u);
  EXPECT_EQ(back.roofColor(), c);

  // A drawing file keeps the blind-area line of the last drawing as well.
  KxDbBuilding fromFile;
  ASSERT_EQ(kxp::testing::readBytesInto(fromFile, kxp::testing::filedBytes(*b, ZcDb::kFileFiler), ZcDb::kFileFiler),
            Zcad::eOk);
  ASSERT_EQ(KxDbBuildingInternals::otmostkaPolyline(fromFile).numVerts(), KxDbBuildingInternals::otmostkaPolyline(*b).numVerts());
  ZcGePoint3d drawnCorner, readCorner;
  KxDbBuildingInternals::otmostkaPolyline(*b).getPointAt(0, drawnCorner);
  KxDbBuildingInternals::otmostkaPolyline(fromFile).getPointAt(0, readCorner);
  EXPECT_EQ(readCorner, drawnCorner);
  // The line filed is the one the last drawing left: a building never drawn
  // files an empty line and reads back with none until it is drawn.
  auto fresh = BdRing();
  fresh->setShowOtmostka(1);
  fresh->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);
  KxDbBuilding undrawn;
  ASSERT_EQ(kxp::testing::readBytesInto(undrawn, kxp::testing::filedBytes(*fresh, ZcDb::kFileFiler),
                                        ZcDb::kFileFiler),
            Zcad::eOk);
  EXPECT_EQ(KxDbBuildingInternals::otmostkaPolyline(undrawn).numVerts(), 0u);
  KxGiWorldDraw freshDraw;
  fresh->worldDraw(&freshDraw);
  cvtest::FreeCaptured(freshDraw);
  EXPECT_GT(KxDbBuildingInternals::otmostkaPolyline(*fresh).numVerts(), 0u);

  // Without the blind area shown its line is not filed.
  b->setShowOtmostka(0);
  EXPECT_LT(cvtest::Filed(*b).size(), good.size());

  // A newer version is refused with 301 before anything changes.
  kxp::MemoryDwgFiler hostPart;
  ASSERT_EQ(back.KxDbCurve::dwgOutFields(&hostPart), Zcad::eOk);
  std::vector<std::uint8_t> newer = good;
  ASSERT_EQ(newer[hostPart.buffer().size()], 7);
  newer[hostPart.buffer().size()] = 8;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(cvtest::Filed(back), good);

  const auto [ok, refused] = BdMutate(good, 400, 85u);
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 400);
}

// A building files its blind-area line as its last drawing left it, by
// whatever path it is saved. A DXF export draws each building (the drawing
// it carries for other programs) before it files the record, where a native
// save files the record first: a building not drawn since it was made comes
// back from its DXF with the line that drawing made and nothing else
// changed, the record a native save files after one drawing; a native trip
// brings the undrawn record back as it was.
using BuildingFiles = cvtest::ModuleFixture;

TEST_F(BuildingFiles, DxfTripFilesTheBlindAreaLineTheExportDrew) {
  // A drawing holding one building (blind area shown, two apertures),
  // drawn once before it goes into the drawing or not.
  auto drawingOf = [](bool drawn, ZcDbHandle& handle) {
    ZcDbDatabase* db = cvtest::OpenDrawing()->database();
    auto b = BdRing();
    b->setShowOtmostka(1);
    b->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);
    EXPECT_EQ(BdAdd(*b, 2.5, 1.0, 1, 1, 1.4, 0.1), 1);
    EXPECT_EQ(BdAdd(*b, 4.5, 1.2, 0), 1);
    if (drawn) {
      KxGiWorldDraw draw;
      b->worldDraw(&draw);
      cvtest::FreeCaptured(draw);
    }
    handle = kxp::testing::AppendToModelSpace(db, b.release()).handle();
    return db;
  };
  struct Record {
    std::vector<std::uint8_t> bytes;
    unsigned lineVertices = 0;
  };
  auto recordOf = [](ZcDbDatabase& db, const ZcDbHandle& handle) {
    Record r;
    ZcDbObjectId id;
    KxDbBuilding* b = nullptr;
    if (db.getZcDbObjectId(id, false, handle) != Zcad::eOk || zcdbOpenObject(b, id, ZcDb::kForRead) != Zcad::eOk) {
      ADD_FAILURE() << "the building does not come back";
      return r;
    }
    r.bytes = kxp::testing::filedBytes(*b, ZcDb::kFileFiler, &db);
    r.lineVertices = KxDbBuildingInternals::otmostkaPolyline(*b).numVerts();
    b->close();
    return r;
  };
  auto nativeTrip = [&](ZcDbDatabase& db, const ZcDbHandle& handle) {
    std::vector<std::uint8_t> file;
    EXPECT_EQ(kxp::WriteDrawingBytes(db, file), Zcad::eOk);
    ZcDbDatabase back(false);
    EXPECT_EQ(kxp::ReadDrawingBytes(back, file.data(), file.size()), Zcad::eOk);
    return recordOf(back, handle);
  };
  auto dxfTrip = [&](ZcDbDatabase& db, const ZcDbHandle& handle) {
    std::string text;
    EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
    ZcDbDatabase back(false);
    EXPECT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk);
    return recordOf(back, handle);
  };

  ZcDbHandle h;
  ZcDbDatabase* undrawn = drawingOf(false, h);
  const Record asMade = recordOf(*undrawn, h);
  EXPECT_EQ(asMade.lineVertices, 0u);
  const Record native = nativeTrip(*drawingOf(false, h), h);
  EXPECT_EQ(native.bytes, asMade.bytes);
  EXPECT_EQ(native.lineVertices, 0u);

  const Record fromDxf = dxfTrip(*undrawn, h);
  EXPECT_GT(fromDxf.lineVertices, 0u);
  EXPECT_NE(fromDxf.bytes, asMade.bytes);
  EXPECT_EQ(fromDxf.bytes, nativeTrip(*drawingOf(true, h), h).bytes);
  // Drawn before its export, the building comes back from its DXF as a
  // native trip brings it back.
  EXPECT_EQ(dxfTrip(*drawingOf(true, h), h).bytes, nativeTrip(*drawingOf(true, h), h).bytes);
}

TEST(Building, OlderRecordsAndDxf) {
  auto b = BdRing();
  KxDbBuilding plain;
  kxp::MemoryDwgFiler hostPart;
  ASSERT_EQ(plain.KxDbCurve::dwgOutFields(&hostPart), Zcad::eOk);
  const ZcGePoint3d sideLeft(1.5, 1.0, 0.0);  // left of the first side (inside the ring)
  // Version 5: side points instead of sides, no linetype id.
  auto v5 = [&](int nSides) {
    kxp::MemoryDwgFiler f;
    plain.KxDbCurve::dwgOutFields(&f);
    f.writeUInt16(5);
    b->polyline()->dwgOutFields(&f);
    for (int v : {1, 0, 1, 7}) f.writeInt32(v);
    f.writeDouble(0.5);
    f.writeDouble(2.0);
    ZcCmColor house;
    house.setColorIndex(5);
    house.dwgOut(&f);
    f.writeBoolean(false);
    ZcCmColor().dwgOut(&f);
    f.writeDouble(1.0);
    f.writeBoolean(true);
    f.writeDouble(3.0);
    f.writeInt32(2);
    ZcCmColor().dwgOut(&f);
    f.writeBoolean(true);
    for (int list = 0; list < 2; ++list) {
      f.writeInt32(1);
      ZcCmColor c;
      c.setColorIndex(static_cast<std::uint16_t>(list == 0 ? 1 : 3));
      c.dwgOut(&f);
    }
    ZcArray<ZcGePoint3d> pts, sides;
    pts.append(ZcGePoint3d(1.5, 0, 0));
    for (int i = 0; i < nSides; ++i) sides.append(sideLeft);
    ZcGeDwgIO::outFields(&f, pts);
    ZcGeDwgIO::outFields(&f, sides);
    ZcArray<double> d;
    d.append(0.2);
    ZcArray<int> n;
    n.append(1);
    ZcGeDwgIO::outFields(&f, d);  // param
    ZcGeDwgIO::outFields(&f, d);  // width
    ZcGeDwgIO::outFields(&f, n);  // just
    for (int k = 0; k < 7; ++k) ZcGeDwgIO::outFields(&f, d);
    for (int k = 0; k < 3; ++k) ZcGeDwgIO::outFields(&f, n);
    return f.buffer();
  };
  KxDbBuilding back;
  ZcDbObjectId keep = back.getBuildingLineTypeId();
  ASSERT_EQ(kxp::testing::readBytesInto(back, v5(1)), Zcad::eOk);
  EXPECT_EQ(back.apertureCount(), 1);
  EXPECT_EQ(KxDbBuildingInternals::apertureAt(back, 0)->side, 1);
  EXPECT_EQ(back.houseColor().colorIndex(), 5);
  EXPECT_EQ(back.apertureRiskColor(0).colorIndex(), 1);
  EXPECT_EQ(back.getBuildingLineTypeId(), keep);
  const auto [ok5, refused5] = BdMutate(v5(1), 150, 805u);
  EXPECT_GT(refused5, 0);
  (void)ok5;
  // Arrays of unequal lengths are refused; the apertures stay as they were.
  const std::vector<std::uint8_t> before = cvtest::Filed(back);
  EXPECT_NE(kxp::testing::readBytesInto(back, v5(2)), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(back), before);

  // Versions 1 to 4: the old layout; raw colours in 1 to 3, common widths
  // from 2 on, no opening line, points on the wall at their parameters.
  auto old = [&](int version) {
    kxp::MemoryDwgFiler f;
    plain.KxDbCurve::dwgOutFields(&f);
    f.writeUInt16(static_cast<std::uint16_t>(version));
    b->polyline()->dwgOutFields(&f);
    f.writeInt32(1);  // justLine
    f.writeInt32(0);
    f.writeBoolean(true);
    f.writeBoolean(true);
    f.writeDouble(0.0);
    f.writeDouble(0.4);
    f.writeInt32(5);  // floors
    f.writeDouble(9.9);
    f.writeDouble(2.8);
    ZcCmColor roof;
    roof.setColorIndex(4);
    if (version <= 3)
      f.writeInt32(static_cast<std::int32_t>(roof.color()));
    else
      roof.dwgOut(&f);
    f.writeBoolean(false);
    if (version >= 2) {
      f.writeDouble(0.07);
      f.writeDouble(0.12);
      f.writeBoolean(false);
    }
    ZcArray<double> param, one;
    param.append(0.2);
    one.append(1.0);
    ZcArray<int> flag;
    flag.append(1);
    ZcGeDwgIO::outFields(&f, param);
    auto colours = [&](int index) {
      ZcCmColor c;
      c.setColorIndex(static_cast<std::uint16_t>(index));
      if (version <= 3) {
        ZcArray<int> raw;
        raw.append(static_cast<int>(c.color()));
        ZcGeDwgIO::outFields(&f, raw);
      } else {
        f.writeInt32(1);
        c.dwgOut(&f);
      }
    };
    colours(1);
    for (int k = 0; k < 3; ++k) ZcGeDwgIO::outFields(&f, one);
    colours(3);
    for (int k = 0; k < 3; ++k) ZcGeDwgIO::outFields(&f, one);
    for (int k = 0; k < 3; ++k) ZcGeDwgIO::outFields(&f, flag);
    ZcArray<ZcGePoint3d> sides;
    sides.append(sideLeft);
    ZcGeDwgIO::outFields(&f, sides);
    return f.buffer();
  };
  for (int version = 1; version <= 4; ++version) {
    KxDbBuilding v;
    const std::vector<std::uint8_t> bytes = old(version);
    ASSERT_EQ(kxp::testing::readBytesInto(v, bytes), Zcad::eOk) << version;
    ASSERT_EQ(v.apertureCount(), 1);
    EXPECT_EQ(v.floorNum(), 5);
    EXPECT_EQ(v.roofColor().colorIndex(), 4) << version;
    EXPECT_EQ(v.apertureRiskColor(0).colorIndex(), 1) << version;
    EXPECT_EQ(v.aperturePorchColor(0).colorIndex(), 3) << version;
    EXPECT_EQ(v.apertureRiskWidht(0), version == 1 ? 0.0 : 0.07);
    EXPECT_EQ(v.isApertureLine(0), 0);
    EXPECT_EQ(KxDbBuildingInternals::apertureAt(v, 0)->side, 1);
    EXPECT_NEAR(KxDbBuildingInternals::apertureAt(v, 0)->insertPoint.distanceTo(BdAtDist(*b, 0.25)), 0.0, 1e-9);
    EXPECT_EQ(v.houseColor(), KxDbBuilding().houseColor());
    EXPECT_EQ(KxDbBuildingInternals::riskColorTexts(v).GetSize(), 1);
    const auto [ok, refused] = BdMutate(bytes, 150, 85u + version);
    EXPECT_GT(refused, 0);
    (void)ok;
  }

  // DXF: the subclass marker and group 70 with the version, nothing else of
  // the building; reading it changes only the host entity's data.
  ASSERT_EQ(BdAdd(*b, 5.0, 1.0, 1), 1);
  b->setFloorNum(9);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(b->dxfOutFields(&out), Zcad::eOk);
  const auto marker = std::find_if(out.items().begin(), out.items().end(),
                                   [](const auto& item) { return item.s == L"KxDbBuilding"; });
  ASSERT_NE(marker, out.items().end());
  ASSERT_EQ(out.items().end() - marker, 2);
  EXPECT_EQ(marker[1].code, 70);
  kxp::ResbufDxfFiler in;
  in.setItems(out.items());
  KxDbBuilding fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(fromDxf.floorNum(), 2);
  EXPECT_EQ(fromDxf.justLine(), KxDbBuilding::kJustRight);
  EXPECT_EQ(fromDxf.numVerts(), 0u);
  EXPECT_EQ(fromDxf.apertureCount(), 0);
  // The version group after the marker: a newer one gives 301; another group
  // in its place gives 50 with the building's text.
  cvtest::CheckDxfVersionGroup<KxDbBuilding>(out.items(), L"KxDbBuilding", KxDbBuildingInternals::kVersion);
}

TEST(Building, ApertureRangesAndRemovalAcrossTheClosingVertex) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  ASSERT_EQ(BdAdd(*b, 5.0, 1.2, 1), 1);
  double s = 0.0, e = 0.0;
  ASSERT_EQ(KxDbBuildingInternals::range(*b, *KxDbBuildingInternals::apertureAt(*b, 0), s, e), 1);
  EXPECT_NEAR(BdDistOfParam(*b, s), 4.4, 1e-9);
  EXPECT_NEAR(BdDistOfParam(*b, e), 5.6, 1e-9);
  KxDbBuilding::Aperture porch = *KxDbBuildingInternals::apertureAt(*b, 0);
  porch.porchShow = 1;
  porch.porchWidth = 2.0;
  porch.porchLineWidth = 0.1;
  ASSERT_EQ(KxDbBuildingInternals::range(*b, porch, s, e), 1);
  EXPECT_NEAR(BdDistOfParam(*b, s), 5.0 - 1.05, 1e-9);
  EXPECT_NEAR(BdDistOfParam(*b, e), 5.0 + 1.05, 1e-9);
  // Across a right-angle corner: refused.
  EXPECT_EQ(BdAdd(*b, 10.0, 1.0, 1), 0);
  EXPECT_EQ(b->apertureCount(), 1);

  auto ring = BdRing();
  ASSERT_EQ(BdAdd(*ring, 9.5, 1.0, 0), 1);
  ASSERT_EQ(KxDbBuildingInternals::range(*ring, *KxDbBuildingInternals::apertureAt(*ring, 0), s, e), 1);
  EXPECT_GT(s, e);
  EXPECT_NEAR(BdDistOfParam(*ring, s), 9.5, 1e-9);
  EXPECT_NEAR(BdDistOfParam(*ring, e), 0.5, 1e-9);
  EXPECT_EQ(BdAdd(*ring, 0.2, 0.2, 1), 0);  // inside the wrapped range
  EXPECT_EQ(ring->RemoveAperture(BdAtDist(*ring, 0.2)), 1);
  EXPECT_EQ(ring->apertureCount(), 0);
  EXPECT_TRUE(KxDbBuildingInternals::riskColorTexts(*ring).IsEmpty());
}

TEST(Building, OverlapRuleMatchesAnIntervalCheckOnTheCircle) {
  // A round wall of length 10 (two half circles): no corners, so only the
  // overlap rule decides.
  const double r = 10.0 / (2.0 * M_PI);
  const double L = 10.0;
  auto inArc = [&](double x, double a, double b) {
    return std::fmod(x - a + 2 * L, L) <= std::fmod(b - a + 2 * L, L) + 1e-9;
  };
  unsigned seed = 85;
  auto next = [&]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int trial = 0; trial < 40; ++trial) {
    auto b = BdBuilding({{r, 0}, {-r, 0}}, true, {1.0, 1.0});
    std::vector<std::pair<double, double>> held;
    for (int k = 0; k < 6; ++k) {
      const double d = 0.25 * (next() % 40);
      const double w = 0.5 * (1 + next() % 3);
      const int just = static_cast<int>(next() % 3);
      const double a0 = just == 0 ? d : just == 1 ? d - w / 2 : d - w;
      const double a = std::fmod(a0 + L, L), bEnd = std::fmod(a0 + w + L, L);
      bool expected = true;
      for (const auto& [c, e] : held)
        if (inArc(a, c, e) || inArc(c, a, bEnd)) expected = false;
      const int got = BdAdd(*b, d, w, just);
      EXPECT_EQ(got, expected ? 1 : 0) << "trial " << trial << " d " << d << " w " << w << " just " << just;
      if (got == 1) held.emplace_back(a, bEnd);
    }
  }
}

TEST(Building, AnswersOnItsWorkPolyline) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  double area = 0.0, end = 0.0;
  ASSERT_EQ(b->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
  ASSERT_EQ(b->getEndParam(end), Zcad::eOk);
  EXPECT_NEAR(BdDistOfParam(*b, end), 40.0, 1e-9);
  // justLine 0 and 2 put the middle line at half the band on opposite sides.
  b->setHouseWidth(0.5);
  double areas[2] = {0, 0};
  for (int just : {0, 2}) {
    b->setJustLine(static_cast<KxDbBuilding::JustLine>(just));
    std::unique_ptr<ZcDbPolyline> work(b->GetWorkPoly());
    ZcGePoint3d mid;
    ASSERT_EQ(work->getPointAtParam(0.5, mid), Zcad::eOk);
    EXPECT_NEAR(std::fabs(mid.y), 0.25, 1e-9);
    b->getArea(areas[just / 2]);
  }
  EXPECT_NEAR(std::fabs(areas[0] - areas[1]), 10.5 * 10.5 - 9.5 * 9.5, 1e-6);
}

// The overloads that take a direction, a projection plane, a point or a
// plane normal answer on the wall's middle line too, not on the outline:
// with the band on one side of a 10 by 10 square the middle line runs 0.25
// off every side.
TEST(Building, DirectionPlaneAndPointFormsAnswerOnTheWorkPolyline) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  b->setJustLine(KxDbBuilding::kJustLeft);
  b->setHouseWidth(0.5);
  ASSERT_EQ(BdAdd(*b, 5.0, 1.0, 1), 1);

  // Seen straight down, a point high above the bottom side lands on it.
  ZcGePoint3d seen, near;
  ASSERT_EQ(b->getClosestPointTo(ZcGePoint3d(5, -3, 7), ZcGeVector3d(0, 0, 1), seen), Zcad::eOk);
  ASSERT_EQ(b->getClosestPointTo(ZcGePoint3d(5, -3, 0), near), Zcad::eOk);
  EXPECT_NEAR(std::fabs(seen.y), 0.25, 1e-9);
  EXPECT_NEAR(seen.x, 5.0, 1e-9);
  EXPECT_NEAR(seen.distanceTo(near), 0.0, 1e-9);

  // The first derivative at a point of the middle line (off the outline)
  // is the one at that point's parameter, along the right-hand side.
  ZcGePoint3d onSide;
  double t = 0.0;
  ASSERT_EQ(b->getClosestPointTo(ZcGePoint3d(12, 5, 0), onSide), Zcad::eOk);
  EXPECT_NEAR(std::fabs(onSide.x - 10.0), 0.25, 1e-9);
  ASSERT_EQ(b->getParamAtPoint(onSide, t), Zcad::eOk);
  ZcGeVector3d byPoint, byParam;
  ASSERT_EQ(b->getFirstDeriv(onSide, byPoint), Zcad::eOk);
  ASSERT_EQ(b->getFirstDeriv(t, byParam), Zcad::eOk);
  EXPECT_TRUE(byPoint.isEqualTo(byParam)) << byPoint.x << " " << byPoint.y;
  EXPECT_NEAR(byPoint.x, 0.0, 1e-9);

  // A line 3 above the plan crosses the middle line once when both are
  // projected onto the ground plane.
  ZcDbLine cross(ZcGePoint3d(5, -5, 3), ZcGePoint3d(5, 5, 3));
  ZcGePoint3dArray hits;
  ASSERT_EQ(b->intersectWith(&cross, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, hits), Zcad::eOk);
  ASSERT_EQ(hits.length(), 1);
  EXPECT_NEAR(hits[0].x, 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(hits[0].y), 0.25, 1e-9);

  // Offsetting in the ground plane makes the building that the plain
  // offset makes; a zero distance makes nothing.
  ZcDbVoidPtrArray none, inPlane, plain;
  EXPECT_EQ(b->getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kZAxis, 0.0, none), Zcad::eNotImplementedYet);
  EXPECT_EQ(none.length(), 0);
  ASSERT_EQ(b->getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kZAxis, 2.0, inPlane), Zcad::eOk);
  ASSERT_EQ(b->getOffsetCurves(2.0, plain), Zcad::eOk);
  ASSERT_EQ(inPlane.length(), 1);
  std::unique_ptr<KxDbBuilding> a(static_cast<KxDbBuilding*>(inPlane[0]));
  std::unique_ptr<KxDbBuilding> c(static_cast<KxDbBuilding*>(plain[0]));
  double areaA = 0.0, areaC = 0.0;
  a->polyline()->getArea(areaA);
  c->polyline()->getArea(areaC);
  EXPECT_NEAR(areaA, areaC, 1e-9);
  double workArea = 0.0;
  b->getArea(workArea);
  EXPECT_NEAR(std::fabs(std::sqrt(areaA) - std::sqrt(workArea)), 4.0, 1e-9) << areaA;
  ASSERT_EQ(a->apertureCount(), 1);
  EXPECT_EQ(a->justLine(), KxDbBuilding::kJustLeft);
  EXPECT_TRUE(a->apertureInsertPoint(0).isEqualTo(c->apertureInsertPoint(0)));
}

TEST(Building, DrawsBandAperturesAndRoof) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  ASSERT_EQ(BdAdd(*b, 5.0, 1.2, 1, 1, 2.0, 0.1), 1);
  b->setHouseElevation(1.0);
  KxGiWorldDraw plan;
  EXPECT_TRUE(b->worldDraw(&plan));
  cvtest::FreeCaptured(plan);
  // Opening line, porch, two risk marks, then the band.
  EXPECT_EQ(KxDbBuildingInternals::drawnEntityCount(*b), 5);
  EXPECT_EQ(KxDbBuildingInternals::porchOutlineCount(*b), 1);
  auto countShaded = [&](int roof, double& top) {
    b->setDrawRoof(roof);
    KxGiWorldDraw shade;
    shade.setRegenType(kZcGiHideOrShadeCommand);
    b->worldDraw(&shade);
    ZcDbVoidPtrArray ents;
    shade.entityArray(ents);
    top = -1e9;
    for (int i = 0; i < ents.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
      ZcDbExtents x;
      if (e->getGeomExtents(x) == Zcad::eOk && std::fabs(x.maxPoint().z - x.minPoint().z) < 1e-9)
        top = std::max(top, x.maxPoint().z);
    }
    return ents.length();
  };
  double withRoof = 0.0, without = 0.0;
  EXPECT_EQ(countShaded(1, withRoof), countShaded(0, without) + 1);
  EXPECT_NEAR(withRoof, 2 * 3.0 + 1.0, 1e-9);  // floors x height + elevation
}

TEST(Building, VertexAccessGoesToTheOutline) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  b->setJustLine(KxDbBuilding::kJustLeft);  // the work polyline differs from the outline
  ASSERT_EQ(b->addVertexAt(1, ZcGePoint2d(5, -2), 0.5), Zcad::eOk);
  EXPECT_EQ(b->numVerts(), 5u);
  ZcGePoint3d p;
  ASSERT_EQ(b->getPointAt(1, p), Zcad::eOk);
  EXPECT_EQ(p, ZcGePoint3d(5, -2, 0));
  double bulge = 0.0;
  ASSERT_EQ(b->getBulgeAt(1, bulge), Zcad::eOk);
  EXPECT_EQ(bulge, 0.5);
  // The added vertex takes the outline's constant width.
  double sw = 1.0, ew = 1.0;
  b->polyline()->getWidthsAt(1, sw, ew);
  EXPECT_EQ(sw, 0.0);
  EXPECT_EQ(ew, 0.0);
  ASSERT_EQ(b->setBulgeAt(1, -0.25), Zcad::eOk);
  ASSERT_EQ(b->setPointAt(1, ZcGePoint2d(5, -3)), Zcad::eOk);
  b->polyline()->getBulgeAt(1, bulge);
  b->polyline()->getPointAt(1, p);
  EXPECT_EQ(bulge, -0.25);
  EXPECT_EQ(p, ZcGePoint3d(5, -3, 0));
  ASSERT_EQ(b->removeVertexAt(1), Zcad::eOk);
  ASSERT_EQ(b->numVerts(), 4u);
  b->getPointAt(1, p);
  EXPECT_EQ(p, ZcGePoint3d(10, 0, 0));
  // Indices the outline does not have answer its status and change nothing.
  const std::vector<std::uint8_t> before = cvtest::Filed(*b);
  for (int bad : {-1, 4}) {
    EXPECT_EQ(b->getPointAt(bad, p), Zcad::eInvalidIndex) << bad;
    EXPECT_EQ(b->getBulgeAt(bad, bulge), Zcad::eInvalidIndex) << bad;
    EXPECT_EQ(b->setBulgeAt(bad, 1.0), Zcad::eInvalidIndex) << bad;
    EXPECT_EQ(b->setPointAt(bad, ZcGePoint2d(1, 1)), Zcad::eInvalidIndex) << bad;
    EXPECT_EQ(b->removeVertexAt(bad), Zcad::eInvalidIndex) << bad;
  }
  EXPECT_EQ(b->addVertexAt(5, ZcGePoint2d(1, 1), 0.0), Zcad::eInvalidIndex);
  EXPECT_EQ(cvtest::Filed(*b), before);
  EXPECT_EQ(p, ZcGePoint3d(10, 0, 0));
}

TEST(Building, GripsNumberTheOutlineThenTheApertures) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  ASSERT_EQ(BdAdd(*b, 5.0, 1.2, 1), 1);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(b->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 9);
  const int kinds[9] = {0, 3, 0, 3, 0, 3, 0, 3, 2};
  for (int i = 0; i < 9; ++i) {
    const auto* rec = static_cast<const KxDbBuilding::KxBuildingGripData*>(grips[i]->appData());
    EXPECT_EQ(rec->kind, kinds[i]) << i;
    EXPECT_EQ(rec->gripNumber, i);
    // The host asks the grip's tooltip function for the text it shows.
    ASSERT_NE(grips[i]->toolTipFunc(), nullptr);
    const CString tip = grips[i]->toolTipFunc()(grips[i]);
    EXPECT_EQ(tip, CString(kinds[i] == 0 ? L"Вершина" : kinds[i] == 3 ? L"Середина сегмента" : L"Проем")) << i;
  }
  // The aperture grip stands one unit off the wall, left of its direction.
  EXPECT_NEAR(grips[8]->gripPoint().distanceTo(ZcGePoint3d(5, 1, 0)), 0.0, 1e-9);
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  b->gripStatus(ZcDb::kGripsToBeDeleted);

  // Dragging the aperture grip moves the aperture only.
  ZcDbIntArray ap;
  ap.append(8);
  b->moveGripPointsAt(ap, ZcGeVector3d(2, -3, 0));
  EXPECT_NEAR(b->apertureInsertPoint(0).x, 7.0, 1e-9);
  EXPECT_EQ(KxDbBuildingInternals::apertureAt(*b, 0)->side, 0);  // dragged to the right of the wall
  ZcGePoint3d v;
  b->polyline()->getPointAt(1, v);
  EXPECT_EQ(v, ZcGePoint3d(10, 0, 0));
  // A vertex drag that would leave the first opening across the new corner
  // puts the vertex back; a second aperture dragged with it (on the top
  // wall, grip 9) still moves on its own.
  ASSERT_EQ(BdAdd(*b, 20.5, 0.4, 1), 1);  // x = 9.5 on the top wall
  ZcDbIntArray both;
  both.append(2);  // vertex 1
  both.append(9);
  b->moveGripPointsAt(both, ZcGeVector3d(-8.5, 0, 0));  // the first wall 1.5 long
  b->polyline()->getPointAt(1, v);
  EXPECT_EQ(v, ZcGePoint3d(10, 0, 0));
  EXPECT_NEAR(b->apertureInsertPoint(0).x, 7.0, 1e-9);
  EXPECT_NEAR(b->apertureInsertPoint(1).distanceTo(ZcGePoint3d(1, 10, 0)), 0.0, 1e-9);
  // An aperture drag that would cross a corner leaves everything as it was.
  const std::vector<std::uint8_t> before = cvtest::Filed(*b);
  b->moveGripPointsAt(ap, ZcGeVector3d(5.3, 0, 0));  // the opening across the corner at 10
  EXPECT_EQ(cvtest::Filed(*b), before);

  // An arc segment gives an arc-middle grip; an open outline no middle after
  // its last vertex.
  auto arc = BdBuilding({{0, 0}, {10, 0}, {10, 10}}, false, {0.0, 0.5});
  ZcDbGripDataPtrArray arcGrips;
  arc->getGripPoints(arcGrips, 1.0, 5, ZcGeVector3d::kZAxis, 0);
  ASSERT_EQ(arcGrips.length(), 5);
  const auto* mid = static_cast<const KxDbBuilding::KxBuildingGripData*>(arcGrips[3]->appData());
  EXPECT_EQ(mid->kind, 1);
  EXPECT_EQ(mid->toolTip, CString(L"Cередина дуги"));
  for (int i = 0; i < arcGrips.length(); ++i) delete arcGrips[i];
}

TEST(Building, SplitOffsetExplodeAndMitredOutline) {
  // Five collinear vertices: openings over the inner vertices are allowed.
  auto b = BdBuilding({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false);
  for (double d : {10.0, 25.0, 30.0}) ASSERT_EQ(BdAdd(*b, d, 1.0, 1), 1) << d;
  ZcGeDoubleArray at;
  at.append(2.5);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(b->getSplitCurves(at, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  std::unique_ptr<KxDbBuilding> first(static_cast<KxDbBuilding*>(pieces[0]));
  std::unique_ptr<KxDbBuilding> second(static_cast<KxDbBuilding*>(pieces[1]));
  ASSERT_EQ(first->apertureCount(), 1);  // the one at parameter 2.5 lies on the cut: neither piece
  ASSERT_EQ(second->apertureCount(), 1);
  EXPECT_NEAR(first->apertureInsertPoint(0).x, 10.0, 1e-9);
  EXPECT_NEAR(second->apertureInsertPoint(0).x, 30.0, 1e-9);  // re-parameterised on its piece
  EXPECT_EQ(KxDbBuildingInternals::riskColorTexts(*second).GetSize(), 1);

  ZcDbVoidPtrArray none;
  EXPECT_EQ(b->getOffsetCurves(0.0, none), Zcad::eNotImplementedYet);
  EXPECT_EQ(none.length(), 0);
  ZcDbVoidPtrArray offset;
  ASSERT_EQ(b->getOffsetCurves(2.0, offset), Zcad::eOk);
  std::unique_ptr<KxDbBuilding> moved(static_cast<KxDbBuilding*>(offset[0]));
  ASSERT_EQ(moved->apertureCount(), 3);
  // The offset building takes the apertures unchanged.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(KxDbBuildingInternals::apertureAt(*moved, i)->param, KxDbBuildingInternals::apertureAt(*b, i)->param) << i;
    EXPECT_EQ(KxDbBuildingInternals::apertureAt(*moved, i)->insertPoint, KxDbBuildingInternals::apertureAt(*b, i)->insertPoint) << i;
  }
  EXPECT_NEAR(std::fabs(moved->apertureInsertPoint(1).y), 2.0, 1e-9);
  EXPECT_NEAR(moved->apertureInsertPoint(1).x, 25.0, 1e-9);

  // Explode hands over the last drawing once; after getPlane the band alone.
  KxGiWorldDraw draw;
  b->worldDraw(&draw);
  const int drawn = KxDbBuildingInternals::drawnEntityCount(*b);
  ZcDbVoidPtrArray ents;
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  b->getPlane(plane, planarity);
  b->explode(ents);
  EXPECT_EQ(ents.length(), 1);
  EXPECT_EQ(KxDbBuildingInternals::drawnEntityCount(*b), drawn);
  b->explode(ents);
  EXPECT_EQ(ents.length(), 1 + drawn);
  b->explode(ents);
  EXPECT_EQ(ents.length(), 1 + drawn);
  for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbEntity*>(ents[i]);
  ZcDbVoidPtrArray cap;
  draw.entityArray(cap);
  for (int i = 0; i < cap.length(); ++i) delete static_cast<ZcDbEntity*>(cap[i]);

  // The mitred square: every side offset by 1, corners at their crossings.
  auto square = BdOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  ZcDbVoidPtrArray result;
  ASSERT_EQ(KxDbBuildingInternals::offsetHouse(*b, square.get(), 1.0, result), 1);
  std::unique_ptr<ZcDbPolyline> mitred(static_cast<ZcDbPolyline*>(result[0]));
  ASSERT_EQ(mitred->numVerts(), 4u);
  EXPECT_TRUE(mitred->isClosed());
  double area = 0.0;
  mitred->getArea(area);
  const double side = std::sqrt(area);
  EXPECT_TRUE(std::fabs(side - 12.0) < 1e-9 || std::fabs(side - 8.0) < 1e-9) << side;
  const double half = side / 2.0;
  for (unsigned i = 0; i < 4; ++i) {
    ZcGePoint3d p;
    mitred->getPointAt(i, p);
    EXPECT_NEAR(std::fabs(p.x - 5.0), half, 1e-9);
    EXPECT_NEAR(std::fabs(p.y - 5.0), half, 1e-9);
  }
}

// The extents are the blind area's only when it reaches further towards the
// minimum in both X and Y; otherwise the outline's.
TEST(Building, ExtentsTakeTheBlindAreaOnlyWhenItReachesFurtherInBoth) {
  auto drawn = [](KxDbBuilding& b) {
    KxGiWorldDraw draw;
    b.worldDraw(&draw);
    cvtest::FreeCaptured(draw);
  };
  auto square = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  square->setShowOtmostka(1);
  square->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);
  drawn(*square);
  ZcDbExtents outline, blind, all;
  square->polyline()->getGeomExtents(outline);
  KxDbBuildingInternals::otmostkaPolyline(*square).getGeomExtents(blind);
  ASSERT_EQ(square->getGeomExtents(all), Zcad::eOk);
  const bool outside = blind.minPoint().x < outline.minPoint().x;
  EXPECT_EQ(all.minPoint(), outside ? blind.minPoint() : outline.minPoint());
  EXPECT_EQ(all.maxPoint(), outside ? blind.maxPoint() : outline.maxPoint());
  // A straight open wall: the blind-area line runs beside it, further in Y
  // on one side only, never in X: the outline's extents either way.
  for (const auto type : {KxDbBuilding::kOtmostkaPlus, KxDbBuilding::kOtmostkaMinus}) {
    auto wall = BdBuilding({{0, 0}, {10, 0}}, false);
    wall->setShowOtmostka(1);
    wall->setOtmostkaType(type);
    drawn(*wall);
    ZcDbExtents line, got;
    wall->polyline()->getGeomExtents(line);
    ASSERT_EQ(wall->getGeomExtents(got), Zcad::eOk);
    EXPECT_EQ(got.minPoint(), line.minPoint()) << type;
    EXPECT_EQ(got.maxPoint(), line.maxPoint()) << type;
  }
}

TEST(Building, APorchAcrossAWideBlindAreaOpensIt) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  b->setShowOtmostka(1);
  b->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);
  b->setOtmostkaWidth(1.0);  // band 0.7 narrower than the blind area
  ZcCmColor c;
  const ZcGePoint3d at(5, 0, 0);
  // Porch 2 deep on the outside (the side point below the wall).
  ASSERT_EQ(b->addAperture(at, ZcGePoint3d(5, -5, 0), 1.0, KxDbBuilding::kApMiddle, 0.8, 0.05, 1.0, c, c, 2.0, 2.0,
                           0.1, 0.3, 0, 1, 0),
            1);
  auto draws = [&]() {
    KxGiWorldDraw d;
    b->worldDraw(&d);
    ZcDbVoidPtrArray ents;
    d.entityArray(ents);
    for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbEntity*>(ents[i]);
    return ents.length();
  };
  draws();  // the first drawing makes the blind-area line
  const int withGap = draws();
  b->setOtmostkaWidth(0.5);  // narrower than the band: no gap
  EXPECT_EQ(draws(), withGap - 1);
}

// The cut-out opens the band from the insertion point forward (just 0),
// around it (1) or backward (2) on a straight wall, as a four-point filled
// polygon across the band; on an arc wall it is a five-point "SOLID" hatch
// whose loop has the arc's bulge on both long sides.
TEST(Building, CutOutsSpanTheOpeningAcrossTheBand) {
  auto firstCaptured = [](KxDbBuilding& b) {
    KxGiWorldDraw plan;
    b.worldDraw(&plan);
    ZcDbVoidPtrArray ents;
    plan.entityArray(ents);
    std::unique_ptr<ZcDbEntity> cut;
    for (int i = 0; i < ents.length(); ++i) {
      auto* e = static_cast<ZcDbEntity*>(ents[i]);
      if (!cut && e->isKindOf(ZcDbHatch::desc()))
        cut.reset(e);
      else
        delete e;
    }
    return cut;
  };
  const struct {
    int just;
    double x0, x1;
  } straight[] = {{0, 5.0, 6.0}, {1, 4.5, 5.5}, {2, 4.0, 5.0}};
  for (const auto& row : straight) {
    auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    ASSERT_EQ(BdAdd(*b, 5.0, 1.0, row.just), 1);
    std::unique_ptr<ZcDbEntity> cut = firstCaptured(*b);
    ASSERT_TRUE(cut) << row.just;
    ZcDbExtents x;
    ASSERT_EQ(cut->getGeomExtents(x), Zcad::eOk);
    EXPECT_NEAR(x.minPoint().x, row.x0, 1e-9) << row.just;
    EXPECT_NEAR(x.maxPoint().x, row.x1, 1e-9) << row.just;
    EXPECT_NEAR(x.minPoint().y, -0.35, 1e-9) << row.just;
    EXPECT_NEAR(x.maxPoint().y, 0.35, 1e-9) << row.just;
  }
  auto round = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {0.0, 0.5});
  ASSERT_EQ(BdAdd(*round, 12.0, 1.0, 0), 1);
  // The arc's cut-out is not the band's first piece: look for the five-point loop.
  KxGiWorldDraw plan;
  round->worldDraw(&plan);
  ZcDbVoidPtrArray ents;
  plan.entityArray(ents);
  int fivePointLoops = 0;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* hatch = ZcDbHatch::cast(e.get());
    if (hatch == nullptr || hatch->numLoops() != 1) continue;
    std::int32_t type = 0;
    ZcGePoint2dArray vertices;
    ZcGeDoubleArray bulges;
    ASSERT_EQ(hatch->getLoopAt(0, type, vertices, bulges), Zcad::eOk);
    if (vertices.length() != 5) continue;
    ++fivePointLoops;
    EXPECT_EQ(type, ZcDbHatch::kPolyline);
    EXPECT_EQ(std::wstring(hatch->patternName()), L"SOLID");
    ASSERT_EQ(bulges.length(), 5);
    EXPECT_NE(bulges[0], 0.0);
    EXPECT_EQ(bulges[2], -bulges[0]);
    EXPECT_EQ(bulges[1], 0.0);
    EXPECT_TRUE(vertices[4].isEqualTo(vertices[0]));
  }
  EXPECT_EQ(fivePointLoops, 1);
}

// The plan linetype: type 1 takes "G_BUILDING_LINE" when the drawing has it
// and otherwise keeps the id it had; every other type takes "CONTINUOUS".
// Names set later apply to type 1 only.
TEST(Building, HouseTypePicksTheOutlineLinetype) {
  ZcDbDatabase* db = cvtest::OpenDrawing()->database();
  ZcDbObjectId continuous, dashed;
  {
    ZcDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db->getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(table->getAt(L"CONTINUOUS", continuous), Zcad::eOk);
    auto* rec = new ZcDbLinetypeTableRecord();
    rec->setName(L"DASHED");
    ASSERT_EQ(table->add(dashed, rec), Zcad::eOk);
    rec->close();
    table->close();
  }
  auto b = BdBuilding({{0, 0}, {10, 0}}, false);
  b->setHouseType(KxDbBuilding::kTypeContinuous);
  EXPECT_EQ(b->typeBuilding(), 0);
  EXPECT_EQ(b->getBuildingLineTypeId(), continuous);
  b->setBuildingLineTypeId(dashed);
  b->setHouseType(KxDbBuilding::kTypeBuildingLine);  // no "G_BUILDING_LINE" in the drawing
  EXPECT_EQ(b->typeBuilding(), 1);
  EXPECT_EQ(b->getBuildingLineTypeId(), dashed);
  std::unique_ptr<wchar_t[]> name(b->getLineTypeName());
  EXPECT_EQ(std::wstring(name.get()), L"DASHED");
  b->setLineTypeFromName(L"NO_SUCH_LINE");
  EXPECT_EQ(b->getBuildingLineTypeId(), dashed);
  b->setLineTypeFromName(L"CONTINUOUS");
  EXPECT_EQ(b->getBuildingLineTypeId(), continuous);
  b->setHouseType(static_cast<KxDbBuilding::TypeBuilding>(7));  // any other type: CONTINUOUS
  EXPECT_EQ(b->typeBuilding(), 7);
  b->setLineTypeFromName(L"DASHED");  // only type 1 takes a name
  EXPECT_EQ(b->getBuildingLineTypeId(), continuous);
  ZcDbObjectId gLine;
  {
    ZcDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db->getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLinetypeTableRecord();
    rec->setName(L"G_BUILDING_LINE");
    ASSERT_EQ(table->add(gLine, rec), Zcad::eOk);
    rec->close();
    table->close();
  }
  b->setHouseType(KxDbBuilding::kTypeBuildingLine);
  EXPECT_EQ(b->getBuildingLineTypeId(), gLine);
  cvtest::CloseDrawings();
}

// The side of a point against the wall's direction at a parameter: 1 on the
// left or on the wall's line, 0 on the right; on an arc the tangent decides.
TEST(Building, SideOfAPointFollowsTheWallDirection) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}}, false, {0.0, 0.0});
  const struct {
    double param;
    ZcGePoint3d point;
    int side;
  } rows[] = {
      {0.5, {5, 3, 0}, 1},  {0.5, {5, -3, 0}, 0}, {0.5, {20, 0, 0}, 1},  // on the line beyond the segment
      {1.5, {7, 5, 0}, 1},  {1.5, {13, 5, 0}, 0}, {0.5, {0, 0, 0}, 1},   // at the segment's start vertex
  };
  for (const auto& row : rows)
    EXPECT_EQ(KxDbBuildingInternals::side(*b, row.param, row.point), row.side) << row.param << " " << row.point.x;
  // A half circle from (0,0) to (10,0) bulging below the chord (bulge 1,
  // counter-clockwise): its centre (5,0) lies on the left of the wall.
  auto arc = BdBuilding({{0, 0}, {10, 0}}, false, {1.0});
  EXPECT_EQ(KxDbBuildingInternals::side(*arc, 0.5, ZcGePoint3d(5, 0, 0)), 1);
  EXPECT_EQ(KxDbBuildingInternals::side(*arc, 0.5, ZcGePoint3d(5, -9, 0)), 0);
  // At the end of an open wall the point after it does not exist: the query
  // leaves the origin, so the direction is the end vertex's position vector
  // (10,0) and (5,5) turns from it by seven eighths of a turn.
  auto open = BdBuilding({{0, 0}, {10, 0}}, false, {0.0});
  EXPECT_EQ(KxDbBuildingInternals::side(*open, 1.0, ZcGePoint3d(5, 5, 0)), 0);
  EXPECT_EQ(KxDbBuildingInternals::side(*open, 1.0, ZcGePoint3d(5, -5, 0)), 1);
}

// The corner test of an opening: the answer does not depend on where the
// wall lies (an opening at the start of an open wall has no corner to
// test), and an arc arriving at a vertex is taken in its direction there,
// so a smooth arc-to-line join is allowed and a real corner refused.
TEST(Building, CornerTestFollowsTheWallAtTheVertex) {
  for (const double y : {0.0, 5.0}) {
    auto open = BdBuilding({{5, y}, {15, y}}, false);
    EXPECT_EQ(BdAdd(*open, 0.0, 1.0, 0), 1) << y;
  }
  // A quarter arc from (0,0) to (10,0) bulging below its chord leaves
  // (10,0) heading along (1,1).
  const double b = std::tan(M_PI / 8.0);
  const double arcLength = 10.0 / (2.0 * std::sin(M_PI / 4.0)) * M_PI / 2.0;
  struct Case {
    ZcGePoint2d next;
    int allowed;
  };
  for (const Case& c : {Case{{20, 10}, 1}, Case{{20, -10}, 0}}) {
    auto wall = BdBuilding({{0, 0}, {10, 0}, c.next}, false, {b, 0.0});
    EXPECT_EQ(BdAdd(*wall, arcLength, 1.0, 1), c.allowed) << c.next.y;
  }
}

// Moving an aperture that does not exist is the caller's error: the list
// raises it and nothing moves.
TEST(Building, MovingAMissingApertureRaises) {
  auto b = BdBuilding({{0, 0}, {10, 0}}, false);
  ASSERT_EQ(BdAdd(*b, 5.0, 1.0, 1), 1);
  const ZcGePoint3d before = KxDbBuildingInternals::apertureAt(*b, 0)->insertPoint;
  EXPECT_THROW(b->MoveAperture(1, ZcGeVector3d(1, 0, 0)), std::out_of_range);
  EXPECT_THROW(b->MoveAperture(-1, ZcGeVector3d(1, 0, 0)), std::out_of_range);
  EXPECT_EQ(KxDbBuildingInternals::apertureAt(*b, 0)->insertPoint, before);
  b->MoveAperture(0, ZcGeVector3d(1, 0, 0));
  EXPECT_NEAR(KxDbBuildingInternals::apertureAt(*b, 0)->insertPoint.x, 6.0, 1e-9);
}

// Splitting a closed wall keeps every aperture that lies inside a piece:
// the piece that runs over the closing vertex carries those on both sides
// of it. Square 10, openings at parameters 0.5, 2.5 and 3.5, cut at 1 and 3.
TEST(Building, SplitOfAClosedWallKeepsTheApertures) {
  auto b = BdBuilding({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  for (double d : {5.0, 25.0, 35.0}) ASSERT_EQ(BdAdd(*b, d, 1.0, 1), 1) << d;
  ZcGeDoubleArray at;
  at.append(1.0);
  at.append(3.0);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(b->getSplitCurves(at, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  std::vector<std::unique_ptr<KxDbBuilding>> owned;
  for (int i = 0; i < pieces.length(); ++i) owned.emplace_back(static_cast<KxDbBuilding*>(pieces[i]));
  std::vector<ZcGePoint3d> carried;
  for (const auto& piece : owned)
    for (int i = 0; i < piece->apertureCount(); ++i) carried.push_back(KxDbBuildingInternals::apertureAt(*piece, i)->insertPoint);
  ASSERT_EQ(carried.size(), 3u);
  for (const ZcGePoint3d& expected : {ZcGePoint3d(5, 0, 0), ZcGePoint3d(5, 10, 0), ZcGePoint3d(0, 5, 0)})
    EXPECT_EQ(std::count_if(carried.begin(), carried.end(),
                            [&](const ZcGePoint3d& p) { return p.distanceTo(expected) < 1e-9; }),
              1)
        << expected.x << "," << expected.y;
}
