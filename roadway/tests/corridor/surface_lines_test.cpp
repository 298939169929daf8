// Lines of a corridor surface description over design sections of one
// assembly: characteristic lines joined section to section (shared link
// ends merged), in-memory sections at implicit stations, lines across each
// section and the corridor contour. Expected points come from the section
// frame worked by hand: on an alignment heading east a point at offset o
// and elevation e of the section at station s with origin elevation z lies
// at (s, -o, z + e).
#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxCrObjects.h"
#include "KxCrSubassembly.h"
#include "KxDbCorridorData.h"
#include "KxDbCorridorElementStyles.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <appearance/KxStDrawing.h>
#include <db/BlockTableRecord.h>
#include <db/LayerTable.h>
#include <dbent/Line.h>
#include <dbent/Polyline3d.h>
#include <db/testing/RecordTesting.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Two links sharing their middle point, both coded "Top", and a loose point
// coded "Edge" left of them and higher (outside the offsets of the links, so
// that their upper line does not cover it); the first point is the "Crest",
// the last the "Toe"; a point coded "Rail" stands above the second link.
// Offsets from the base point: 0, 2, 4, -1 and 3.
class SlTestStep : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> top, edge, crest, toe, rail;
    top.append(L"Top");
    edge.append(L"Edge");
    crest.append(L"Crest");
    toe.append(L"Toe");
    rail.append(L"Rail");
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, crest);
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 2, b.y - 0.5, 1, ZcArray<CString>());
    KxRsCorridorPoint* p2 = state.addPoint(b.x + 4, b.y - 0.5, 2, toe);
    state.addPoint(b.x - 1, b.y + 2, 3, edge);
    state.addPoint(b.x + 3, b.y + 1, 4, rail);
    state.addLink(p0, p1, 0, top);
    state.addLink(p1, p2, 1, top);
    return true;
  }
  CString className() override { return CString(L"SlStep"); }
};

using SlLines = ZcArray<ZcArray<ZcGePoint3d>*>;

struct SlOwned {
  SlLines lines;
  ~SlOwned() {
    for (auto* l : lines) delete l;
  }
};

class SurfaceLines : public crkit::Drawing {
protected:
  static constexpr double kZ = 5.0;
  // Offsets of the points with the assembly offset at -3.
  static constexpr double kOffsets[4] = {-3, -1, 1, -4};
  static constexpr double kElevations[4] = {0, -0.5, -0.5, 2};

  void SetUp() override {
    Drawing::SetUp();
    crkit::RegisterSubassemblyType(new SlTestStep);
    auto* alignment = agkit::StraightAlignment(200);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    containerId = sections.container;
    // Level at the sections' origin elevation: in-memory sections are
    // calculated at their own station on it.
    auto* profile = new KxDbProfile();
    profile->pviAppend(0.0, kZ);
    profile->pviAppend(200.0, kZ);
    profileId = Append(profile);

    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-3, 0), CString(L"Ось")));
    assemblyId = Append(a);
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"SlStep");
    s->setName(L"Ступень");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = 1;
    s->setBasePointLink(link);
    const ZcDbObjectId sub = Append(s);
    {
      Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
      auto* group = new KxRsAssemblyGroup;
      group->setAssembyOffsetNumber(1);
      group->addSubassemblyId(sub);
      open->offsetAtNumber(1)->addGroup(group);
    }
    Opened<KxDbAssembly>(assemblyId)->recalcAllSubassemblies(false);
  }

  // A second assembly like the first whose subassembly has another name.
  ZcDbObjectId OtherAssembly() {
    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-3, 0), CString(L"Ось")));
    const ZcDbObjectId id = Append(a);
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"SlStep");
    s->setName(L"Другая");
    s->setIdAssembly(id);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = 1;
    s->setBasePointLink(link);
    const ZcDbObjectId sub = Append(s);
    {
      Opened<KxDbAssembly> open(id, ZcDb::kForWrite);
      auto* group = new KxRsAssemblyGroup;
      group->setAssembyOffsetNumber(1);
      group->addSubassemblyId(sub);
      open->offsetAtNumber(1)->addGroup(group);
    }
    Opened<KxDbAssembly>(id)->recalcAllSubassemblies(false);
    return id;
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    Drawing::TearDown();
  }

  // A sample line at the station with a design section of the assembly
  // evaluated there, its origin on the alignment at elevation kZ.
  void AddSection(double station, ZcDbObjectId assembly = ZcDbObjectId::kNull) {
    if (assembly.isNull()) assembly = assemblyId;
    const ZcDbObjectId lineId = sckit::AppendSampleLine(db, containerId, station, 20.0, 20.0);
    auto* section = new KxDbRedSection;
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(section->KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
    out.writeUInt32(4);
    for (int i = 0; i < 4; ++i) out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeUInt32(0);
    KxRsAppliedAssembly().dwgOutFields(&out);
    out.writePoint2d(ZcGePoint2d(0, 0));
    out.writePoint2d(ZcGePoint2d(0, 0));
    out.writePoint3d(ZcGePoint3d(station, 0, kZ));
    out.writeVector3d(ZcGeVector3d(-1, 0, -0.0));
    ASSERT_EQ(kxp::testing::readBytesInto(*section, out.buffer()), Zcad::eOk);
    section->setSampleLineId(lineId);
    section->setProfileId(profileId);
    section->setAssemblyId(assembly, 1);
    {
      Opened<KxDbAssembly> open(assembly);
      KxRsAppliedAssembly& applied = section->appliedAssembly();
      applied.setDbAssembly(open.object);
      applied.openSubassemblies();
      ZcArray<KxRsTarget*> targets;
      section->getTargets(targets);
      EXPECT_EQ(applied.create(targets), 1);
      applied.closeSubassemblies();
      applied.setDbAssembly(nullptr);
    }
    const ZcDbObjectId sectionId = Append(section);
    Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->setRedSectionId(sectionId);
  }

  // Corridor data with one interval over [start, end] without stepping and
  // a surface description of it with the point code "Edge" and the link
  // code "Top".
  void AddCorridor(double start, double end, int useImplicit, std::initializer_list<double> additional = {}) {
    auto* data = new KxDbCorridorData(alignmentId, 0);
    KxRsCorridorInterval* interval = data->appendInterval();
    ASSERT_NE(interval, nullptr);
    interval->setStationStart(start);
    interval->setStationEnd(end);
    KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
    for (auto set : {&KxRsCorridorIntervalSampleData::setCurveStep, &KxRsCorridorIntervalSampleData::setTangentStep,
                     &KxRsCorridorIntervalSampleData::setSpiralStep,
                     &KxRsCorridorIntervalSampleData::setVerticalCurveStep})
      (sampling.*set)(0.0);
    sampling.setUsePlanGeomPoints(0);
    sampling.setUseProfileGeomPoints(0);
    sampling.setUsePVIPoints(0);
    sampling.setUseHorisontalTargetGeomPoints(0);
    sampling.setUseVerticalTargetGeomPoints(0);
    for (double s : additional) EXPECT_GE(sampling.addAdditionalStaion(s, CString(L"")), 0);
    const int number = static_cast<int>(interval->number());
    KxRsCorridorSurfaceDescription* desc = data->surfaceDescriptionAt(data->createSurfaceDescription());
    desc->addInterval(number, useImplicit);
    KxCrSelectedCode edge, top;
    edge.code = L"edge";  // codes match without regard to case
    edge.codeType = KxCrSelectedCode::kPointCode;
    top.code = L"TOP";
    top.codeType = KxCrSelectedCode::kLinkCode;
    desc->appendCode(edge);
    desc->appendCode(top);
    dataId = Append(data);
  }

  static ZcGePoint3d World(double station, int point) {
    return ZcGePoint3d(station, -kOffsets[point], kZ + kElevations[point]);
  }
  static std::vector<ZcGePoint3d> Points(const ZcArray<ZcGePoint3d>& line) {
    return std::vector<ZcGePoint3d>(line.begin(), line.end());
  }
  static std::vector<ZcGePoint3d> Along(int point, std::initializer_list<double> stations) {
    std::vector<ZcGePoint3d> out;
    for (double s : stations) out.push_back(World(s, point));
    return out;
  }

  ZcDbObjectId alignmentId, containerId, assemblyId, dataId, profileId;
};

// Sampling of an interval at its added stations only: no steps, no
// geometry points.
static void SampleOnlyAtAddedStations(KxRsCorridorIntervalSampleData& sampling) {
  for (auto set : {&KxRsCorridorIntervalSampleData::setCurveStep, &KxRsCorridorIntervalSampleData::setTangentStep,
                   &KxRsCorridorIntervalSampleData::setSpiralStep,
                   &KxRsCorridorIntervalSampleData::setVerticalCurveStep})
    (sampling.*set)(0.0);
  for (auto set : {&KxRsCorridorIntervalSampleData::setUsePlanGeomPoints,
                   &KxRsCorridorIntervalSampleData::setUseProfileGeomPoints,
                   &KxRsCorridorIntervalSampleData::setUsePVIPoints,
                   &KxRsCorridorIntervalSampleData::setUseHorisontalTargetGeomPoints,
                   &KxRsCorridorIntervalSampleData::setUseVerticalTargetGeomPoints})
    (sampling.*set)(0);
}

TEST_F(SurfaceLines, TwoEqualSectionsGiveTwoPointLinesWithTheSharedLinkEndMerged) {
  AddSection(10);
  AddSection(30);
  AddCorridor(0, 40, 0);
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  // An entry the caller had is dropped from the list (the caller keeps it).
  std::unique_ptr<ZcArray<ZcGePoint3d>> earlier(new ZcArray<ZcGePoint3d>);
  got.lines.append(earlier.get());
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  for (int i = 0; i < got.lines.length(); ++i) {
    if (got.lines[i] == earlier.get()) {
      ADD_FAILURE() << "the caller's entry was kept";
      earlier.release();
    }
  }
  // Start and end line of each link of the first section, then its point.
  ASSERT_EQ(got.lines.length(), 5);
  EXPECT_EQ(Points(*got.lines[0]), Along(0, {10, 30}));
  EXPECT_EQ(Points(*got.lines[1]), Along(1, {10, 30}));
  // The second link's start is the first link's end: one line through it,
  // the line the second link started keeps its single point.
  EXPECT_EQ(Points(*got.lines[2]), Along(1, {10}));
  EXPECT_EQ(Points(*got.lines[3]), Along(2, {10, 30}));
  EXPECT_EQ(Points(*got.lines[4]), Along(3, {10, 30}));
}

// A coded point within the offsets of the coded links' upper line is
// covered by it and starts no line of its own, though it stands above it.
TEST_F(SurfaceLines, CodedPointsUnderTheLinksLineMakeNoLineOfTheirOwn) {
  AddSection(10);
  AddSection(30);
  AddCorridor(0, 40, 0);
  {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    KxCrSelectedCode rail;
    rail.code = L"Rail";
    rail.codeType = KxCrSelectedCode::kPointCode;
    data->surfaceDescriptionAt(0)->appendCode(rail);
  }
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_EQ(got.lines.length(), 5);
  EXPECT_EQ(Points(*got.lines[0]), Along(0, {10, 30}));
  EXPECT_EQ(Points(*got.lines[4]), Along(3, {10, 30}));
}

// Another subassembly's elements continue the lines by their codes only
// when the description allows different types of links.
TEST_F(SurfaceLines, ElementsOfAnotherSubassemblyJoinByCodeOnlyWhenAllowed) {
  AddSection(10);
  AddSection(30, OtherAssembly());
  AddCorridor(0, 40, 0);
  for (int allowed : {1, 0}) {
    SCOPED_TRACE(allowed);
    Opened<KxDbCorridorData>(dataId, ZcDb::kForWrite)->surfaceDescriptionAt(0)->setUseDifferentTypeLinks(allowed);
    Opened<KxDbCorridorData> data(dataId);
    SlOwned got;
    data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
    std::vector<int> sizes;
    for (auto* l : got.lines) sizes.push_back(l->length());
    if (allowed == 1) {
      EXPECT_EQ(sizes, (std::vector<int>{2, 2, 1, 2, 2}));
      EXPECT_EQ(Points(*got.lines[3]), Along(2, {10, 30}));
    } else {
      EXPECT_EQ(sizes, std::vector<int>(10, 1));
    }
  }
}

TEST_F(SurfaceLines, ADesignSectionThatDoesNotOpenIsPassedOver) {
  AddSection(10);
  AddSection(20);
  AddSection(30);
  AddCorridor(0, 40, 0);
  ZcDbObjectIdArray sections;
  {
    Opened<KxDbCorridorData> data(dataId);
    ZcArray<int> all;
    all.append(0);
    sections = data->formatRedSectionIds(all);
  }
  ASSERT_EQ(sections.length(), 3);
  // Erased, the middle section no longer opens (its sample line may still
  // name it).
  ASSERT_EQ(Opened<KxDbRedSection>(sections[1], ZcDb::kForWrite)->erase(), Zcad::eOk);
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_EQ(got.lines.length(), 5);
  EXPECT_EQ(Points(*got.lines[4]), Along(3, {10, 30}));
}

TEST_F(SurfaceLines, FewerThanTwoSectionsLeaveTheResultAsItWas) {
  AddSection(10);
  AddCorridor(0, 40, 1, {20});
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  got.lines.append(new ZcArray<ZcGePoint3d>);
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  EXPECT_EQ(got.lines.length(), 1);
  EXPECT_TRUE(got.lines[0]->isEmpty());
}

// The stations the lines pass, for a table of intervals and implicit stations.
TEST_F(SurfaceLines, ImplicitStationsAddInMemorySectionsOnlyWhereNoDesignSectionStands) {
  struct Case {
    const char* what;
    double start, end;
    int useImplicit;
    std::vector<double> additional;
    std::vector<double> stations;
  };
  const double tol = ZcGeContext::gTol.equalPoint();
  const std::vector<Case> cases = {
      {"switch off", 0, 40, 0, {20}, {10, 30}},
      {"ends on the sections", 10, 30, 1, {}, {10, 30}},
      {"a station within the tolerance of a section", 10, 30, 1, {30 - tol / 4}, {10, 30}},
      {"one between", 10, 30, 1, {20}, {10, 20, 30}},
      {"after the last section, ascending", 10, 50, 1, {40}, {10, 30, 40, 50}},
      {"before the first section", 0, 30, 1, {}, {0, 10, 30}},
  };
  AddSection(10);
  AddSection(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddCorridor(c.start, c.end, c.useImplicit);
    {
      Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
      for (double s : c.additional)
        EXPECT_GE(data->intervalAt(0)->intervalSampleData().addAdditionalStaion(s, CString(L"")), 0);
    }
    Opened<KxDbCorridorData> data(dataId);
    SlOwned got;
    data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
    // The shared link end forks a one-point line at every later section.
    ASSERT_GE(got.lines.length(), 5);
    std::vector<double> xs;
    for (const ZcGePoint3d& p : *got.lines[4]) xs.push_back(p.x);
    ASSERT_EQ(xs.size(), c.stations.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.stations[i], 1e-9);
    // Every point of the loose point's line at its offset and elevation.
    for (const ZcGePoint3d& p : *got.lines[4]) EXPECT_TRUE(p.isEqualTo(World(p.x, 3)));
  }
}

// The first section is used even when the next implicit station lies beyond
// the end of its interval; the sections after it up to that end are passed
// over, and the next interval's sections follow.
TEST_F(SurfaceLines, FirstSectionIsUsedBeforeAnIntervalWithoutImplicitStationsEnds) {
  for (double s : {10, 20, 40, 50, 60}) AddSection(s);
  AddCorridor(10, 20, 0);
  {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    KxRsCorridorInterval* second = data->appendInterval();
    ASSERT_NE(second, nullptr);
    second->setStationStart(40);
    second->setStationEnd(60);
    KxRsCorridorIntervalSampleData& sampling = second->intervalSampleData();
    for (auto set : {&KxRsCorridorIntervalSampleData::setCurveStep, &KxRsCorridorIntervalSampleData::setTangentStep,
                     &KxRsCorridorIntervalSampleData::setSpiralStep,
                     &KxRsCorridorIntervalSampleData::setVerticalCurveStep})
      (sampling.*set)(0.0);
    const int number = static_cast<int>(second->number());
    data->surfaceDescriptionAt(0)->addInterval(number, 1);
  }
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_GE(got.lines.length(), 5);
  EXPECT_EQ(Points(*got.lines[4]), Along(3, {10, 40, 50, 60}));
}

// A design section whose sample line does not open is still used, at the
// station of the section before it.
TEST_F(SurfaceLines, ASectionWithoutItsSampleLineIsStillJoined) {
  AddSection(10);
  AddSection(20);
  AddSection(30);
  AddCorridor(10, 30, 0);
  {
    Opened<KxDbCorridorData> data(dataId);
    ZcArray<int> all;
    all.append(0);
    const ZcDbObjectIdArray sections = data->formatRedSectionIds(all);
    ASSERT_EQ(sections.length(), 3);
    Opened<KxDbRedSection>(sections[1], ZcDb::kForWrite)->setSampleLineId(profileId);
  }
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_GE(got.lines.length(), 5);
  const std::vector<ZcGePoint3d> edge = Points(*got.lines[4]);
  ASSERT_EQ(edge.size(), 3u);
  EXPECT_EQ(edge.front(), World(10, 3));
  EXPECT_EQ(edge.back(), World(30, 3));
}

// The characteristic lines make no in-memory section next to a section in
// edited mode, before it or after it: a copy of an edited section would
// keep its old origin and lie off the corridor.
TEST_F(SurfaceLines, NoInMemorySectionBesideAnEditedSection) {
  AddSection(10);
  AddSection(20);
  AddSection(30);
  AddCorridor(10, 30, 1, {15, 25});
  {
    Opened<KxDbCorridorData> data(dataId);
    ZcArray<int> all;
    all.append(0);
    const ZcDbObjectIdArray sections = data->formatRedSectionIds(all);
    ASSERT_EQ(sections.length(), 3);
    Opened<KxDbRedSection>(sections[1], ZcDb::kForWrite)->setModeCalculated(0);
  }
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_GE(got.lines.length(), 5);
  EXPECT_EQ(Points(*got.lines[4]), Along(3, {10, 20, 30}));
}

// An in-memory section is calculated at its own station: on a profile that
// rises there its points stand at the profile's elevation at that station,
// not at the neighbouring section's.
TEST_F(SurfaceLines, InMemorySectionsAreCalculatedAtTheirStationOnTheProfile) {
  AddSection(10);
  AddSection(30);
  {
    Opened<KxDbProfile> profile(profileId, ZcDb::kForWrite);
    profile->pviRemoveAll();
    profile->pviAppend(0.0, kZ);
    profile->pviAppend(40.0, kZ + 8.0);  // kZ + 4 at station 20
  }
  AddCorridor(10, 30, 1, {20});
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  data->surfaceDescriptionAt(0)->createCharacteristicLines(got.lines);
  ASSERT_GE(got.lines.length(), 5);
  const ZcArray<ZcGePoint3d>& edge = *got.lines[4];
  ASSERT_EQ(edge.length(), 3);
  EXPECT_TRUE(edge[0].isEqualTo(World(10, 3)));
  EXPECT_TRUE(edge[1].isEqualTo(World(20, 3) + ZcGeVector3d(0, 0, 4.0))) << edge[1].z;
  EXPECT_TRUE(edge[2].isEqualTo(World(30, 3)));
  ZcArray<ZcGePoint3d> most, least;
  data->surfaceDescriptionAt(0)->getCorridorContour(most, least, 0);
  ASSERT_EQ(most.length(), 3);
  EXPECT_TRUE(most[1].isEqualTo(World(20, 2) + ZcGeVector3d(0, 0, 4.0)));
}

TEST_F(SurfaceLines, LinesAcrossSectionsGoThroughTheCodedLinkEndsAndAreAppended) {
  AddSection(10);
  AddSection(30);
  AddCorridor(0, 40, 0);
  Opened<KxDbCorridorData> data(dataId);
  SlOwned got;
  got.lines.append(new ZcArray<ZcGePoint3d>);
  data->surfaceDescriptionAt(0)->createLinesByLinkCodes(got.lines);
  ASSERT_EQ(got.lines.length(), 3);
  EXPECT_TRUE(got.lines[0]->isEmpty());
  for (int k : {1, 2}) {
    const double s = k == 1 ? 10 : 30;
    EXPECT_EQ(Points(*got.lines[k]), (std::vector<ZcGePoint3d>{World(s, 0), World(s, 1), World(s, 1), World(s, 2)}));
  }
}

TEST_F(SurfaceLines, ContourTakesTheExtremeOffsetsOfEverySectionAndReachesTheIntervalEnds) {
  AddSection(10);
  AddSection(30);
  AddCorridor(0, 40, 0);
  struct Case {
    const char* what;
    int boundary, direction, toEnds;
    int most, least;
    std::vector<double> stations;
  };
  const std::vector<Case> cases = {
      {"all points", 0, 1, 0, 2, 3, {10, 30}},
      {"all points to the interval ends", 0, 0, 1, 2, 3, {0, 10, 30, 40}},
      {"coded points on the left", 1, 1, 0, 1, 3, {10, 30}},
      {"coded points on the right", 1, 2, 0, 2, 2, {10, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
      auto* desc = data->surfaceDescriptionAt(0);
      desc->setBoundaryType(static_cast<KxRsCorridorSurfaceDescription::BoundaryType>(c.boundary));
      desc->setDirectionType(static_cast<KxRsCorridorSurfaceDescription::DirectionType>(c.direction));
    }
    Opened<KxDbCorridorData> data(dataId);
    ZcArray<ZcGePoint3d> most, least;
    least.append(ZcGePoint3d(1, 2, 3));  // emptied first
    data->surfaceDescriptionAt(0)->getCorridorContour(most, least, c.toEnds);
    ASSERT_EQ(most.length(), static_cast<int>(c.stations.size()));
    ASSERT_EQ(least.length(), most.length());
    for (int i = 0; i < most.length(); ++i) {
      EXPECT_TRUE(most[i].isEqualTo(World(c.stations[i], c.most))) << i;
      EXPECT_TRUE(least[i].isEqualTo(World(c.stations[i], c.least))) << i;
    }
  }
}

// The walk makes no in-memory section after a section that is not
// calculated; the contour still passes every implicit station, densified
// along the alignment with offset and elevation linear in station.
TEST_F(SurfaceLines, ContourIsDensifiedAtImplicitStationsTheWalkPassedOver) {
  AddSection(10);
  AddSection(20);
  AddSection(30);
  AddCorridor(10, 30, 1, {15, 25});
  {
    Opened<KxDbCorridorData> data(dataId);
    ZcArray<int> all;
    all.append(0);
    const ZcDbObjectIdArray sections = data->formatRedSectionIds(all);
    ASSERT_EQ(sections.length(), 3);
    Opened<KxDbRedSection>(sections[1], ZcDb::kForWrite)->setModeCalculated(0);
  }
  Opened<KxDbCorridorData> data(dataId);
  ZcArray<ZcGePoint3d> most, least;
  data->surfaceDescriptionAt(0)->getCorridorContour(most, least, 0);
  ASSERT_EQ(least.length(), most.length());
  std::vector<double> xs;
  for (const ZcGePoint3d& p : most) xs.push_back(p.x);
  ASSERT_GE(xs.size(), 4u);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_NE(std::find_if(xs.begin(), xs.end(), [](double x) { return std::fabs(x - 25) < 1e-9; }), xs.end());
  for (int i = 0; i < most.length(); ++i) {
    EXPECT_TRUE(most[i].isEqualTo(World(most[i].x, 2))) << most[i].x;
    EXPECT_TRUE(least[i].isEqualTo(World(least[i].x, 3))) << least[i].x;
  }
}

TEST_F(SurfaceLines, ContourOfADescriptionWithoutIntervalsOrMatchingCodesIsEmpty) {
  AddSection(10);
  AddSection(30);
  AddCorridor(0, 40, 0);
  {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    auto* desc = data->surfaceDescriptionAt(data->createSurfaceDescription());
    KxCrSelectedCode none;
    none.code = L"Nowhere";
    desc->appendCode(none);
    desc->setBoundaryType(KxRsCorridorSurfaceDescription::kBoundaryCodedPoints);
    desc->addInterval(1, 0);
  }
  Opened<KxDbCorridorData> data(dataId);
  ZcArray<ZcGePoint3d> most, least;
  KxRsCorridorSurfaceDescription empty(data.object);
  empty.getCorridorContour(most, least, 1);
  EXPECT_TRUE(most.isEmpty() && least.isEmpty());
  data->surfaceDescriptionAt(1)->getCorridorContour(most, least, 0);
  EXPECT_TRUE(most.isEmpty() && least.isEmpty());
  // A description read without its corridor data holds intervals but has
  // no sections to walk: both arrays stay empty.
  KxRsCorridorSurfaceDescription loose(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(loose, kxp::testing::filedBytes(*data->surfaceDescriptionAt(1))), Zcad::eOk);
  ASSERT_EQ(loose.intervalCount(), 1);
  most.append(ZcGePoint3d::kOrigin);
  loose.getCorridorContour(most, least, 1);
  EXPECT_TRUE(most.isEmpty() && least.isEmpty());
}

// The slope's point lists as the stations of their points.
class SlSlopeProbe : public KxRsCorridorSlopeDescription {
public:
  explicit SlSlopeProbe(const KxRsCorridorSlopeDescription& from) : KxRsCorridorSlopeDescription(from) {}
  std::vector<std::vector<double>> Stations(int isMin, double& largest) const {
    ZcArray<ZcArray<ZcGePoint3d>*> lines;
    createCharacteristicLinesForSlope(lines, isMin, &largest);
    std::vector<std::vector<double>> out;
    for (ZcArray<ZcGePoint3d>* line : lines) {
      out.emplace_back();
      for (const ZcGePoint3d& p : *line) out.back().push_back(std::round(p.x * 1e6) / 1e6);
      delete line;
    }
    return out;
  }
};

// The slope's walk: in-memory sections at implicit stations between and
// after the design sections; a section visited while the next implicit
// station lies beyond its interval's end gives no point, the first one too.
TEST_F(SurfaceLines, SlopePointListsFollowTheSectionsAndImplicitStations) {
  for (double s : {10, 20, 40, 50, 60}) AddSection(s);
  struct Interval {
    double start, end;
    int useImplicit;
    std::vector<double> additional;
  };
  struct Case {
    const char* what;
    std::vector<Interval> intervals;
    std::vector<std::vector<double>> stations;
  };
  const std::vector<Case> cases = {
      {"an in-memory section between", {{40, 60, 1, {45}}}, {{40, 45, 50, 60}}},
      {"in-memory sections after the last", {{40, 70, 1, {}}}, {{40, 50, 60, 70}}},
      {"an interval without implicit stations first", {{10, 20, 0, {}}, {40, 60, 1, {}}}, {{20, 40, 50, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* data = new KxDbCorridorData(alignmentId, 0);
    const int index = data->createSlopeDescription();
    for (const Interval& in : c.intervals) {
      KxRsCorridorInterval* interval = data->appendInterval();
      ASSERT_NE(interval, nullptr);
      interval->setStationStart(in.start);
      interval->setStationEnd(in.end);
      KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
      SampleOnlyAtAddedStations(sampling);
      for (double a : in.additional) EXPECT_GE(sampling.addAdditionalStaion(a, CString(L"")), 0);
      data->slopeDescriptionAt(index)->addInterval(static_cast<int>(interval->number()), in.useImplicit);
    }
    data->slopeDescriptionAt(index)->appendSlopeCodeMin(L"Crest");
    data->slopeDescriptionAt(index)->setSlopeCalculateDirectionMin(KxRsCorridorSlopeDescription::kFromBoth);
    const ZcDbObjectId id = Append(data);
    Opened<KxDbCorridorData> open(id, ZcDb::kForWrite);
    const SlSlopeProbe probe(*open->slopeDescriptionAt(index));
    double largest = -1.0;
    EXPECT_EQ(probe.Stations(1, largest), c.stations);
    EXPECT_DOUBLE_EQ(largest, 3.0);
  }
}

// Slope lines between the crest (first edge) and the toe (second edge).
class SlopeLines : public SurfaceLines {
protected:
  void SetUp() override {
    SurfaceLines::SetUp();
    AddSection(10);
    AddSection(30);
    AddCorridor(0, 40, 0);
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    KxRsCorridorSlopeDescription* slope = data->slopeDescriptionAt(data->createSlopeDescription());
    slope->setName(L"Откос1");
    slope->addInterval(1, 0);
    slope->appendSlopeCodeMin(L"crest");
    slope->appendSlopeCodeMax(L"Toe");
    for (auto set : {&KxRsCorridorSlopeDescription::setSlopeCalculateDirectionMin,
                     &KxRsCorridorSlopeDescription::setSlopeCalculateDirectionMax})
      (slope->*set)(KxRsCorridorSlopeDescription::kFromBoth);
  }

  void Draw() {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    data->slopeDescriptionAt(0)->drawSlope();
  }

  // The entities of model space on the layer: lines and 3D polylines.
  void OnLayer(const wchar_t* layer, std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>>& lines, int& polylines,
               int& others) {
    lines.clear();
    polylines = others = 0;
    ZcDbObjectId layerId;
    if (kxdbGetLayerIdFromString(layer, layerId) != Zcad::eOk) return;
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead), Zcad::eOk);
    table->close();
    ZcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(space->newIterator(it), Zcad::eOk);
    for (; !it->done(); it->step()) {
      ZcDbEntity* e = nullptr;
      if (it->getEntity(e, ZcDb::kForRead) != Zcad::eOk) continue;
      if (e->layerId() == layerId) {
        if (auto* line = ZcDbLine::cast(e)) lines.emplace_back(line->startPoint(), line->endPoint());
        else if (ZcDb3dPolyline::cast(e) != nullptr) ++polylines;
        else ++others;
      }
      e->close();
    }
    delete it;
    space->close();
  }

  static bool Near(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }
};

TEST_F(SlopeLines, StrokesEveryOneAndAHalfOutputScalesAlternateLongAndShortFromTheHigherEdge) {
  const double step = 1.5 * kxstOutputScale(db);
  ASSERT_GT(step, 0.0);
  Draw();
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> lines;
  int polylines = 0, others = 0;
  OnLayer(L"Откос1_Откос", lines, polylines, others);
  const int strokes = static_cast<int>(std::floor(20.0 / step + 1e-9)) + 1;
  ASSERT_EQ(static_cast<int>(lines.size()), strokes);
  EXPECT_TRUE(polylines == 0 || polylines == 2);
  EXPECT_EQ(others, 0);
  // The crest at offset -3 (y 3, elevation 5) is higher than the toe at
  // offset 1 (y -1, elevation 4.5): strokes start there and reach 0.95 and
  // 0.33 of the way in turn.
  for (int k = 0; k < strokes; ++k) {
    SCOPED_TRACE(k);
    const double x = 10.0 + k * step;
    const double u = k % 2 == 0 ? 0.95 : 0.33;
    EXPECT_TRUE(Near(lines[k].first, ZcGePoint3d(x, 3, 5)));
    EXPECT_TRUE(Near(lines[k].second, ZcGePoint3d(x, 3 - 4 * u, 5 - 0.5 * u)));
  }
}

TEST_F(SlopeLines, RedrawingErasesEverythingOnItsLayerAndAScaleNotPositiveDrawsNoStrokes) {
  Draw();
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> first, again;
  int polylines = 0, others = 0;
  OnLayer(L"Откос1_Откос", first, polylines, others);
  ASSERT_FALSE(first.empty());
  ZcDbObjectId layerId;
  ASSERT_EQ(kxdbGetLayerIdFromString(L"Откос1_Откос", layerId), Zcad::eOk);
  // The layer belongs to the slope: a line put on it goes with a redraw.
  auto* user = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  user->setLayer(layerId);
  const ZcDbObjectId userId = Append(user);
  Draw();
  OnLayer(L"Откос1_Откос", again, polylines, others);
  EXPECT_EQ(again.size(), first.size());
  ZcDbLine* gone = nullptr;
  ASSERT_EQ(zcdbOpenObject(gone, userId, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(gone->isErased());
  gone->close();

  kxobSetOutputScale(-1.0, db);
  if (kxstOutputScale(db) <= 0.0) {
    Draw();
    OnLayer(L"Откос1_Откос", again, polylines, others);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(others, 0);
  }
}

TEST_F(SlopeLines, WithNoPointPickedNothingIsDrawnButTheLayerIsMade) {
  {
    Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
    // Counting past the end of the lists picks nothing anywhere.
    data->slopeDescriptionAt(0)->setSlopeLineNumberMin(5);
    data->slopeDescriptionAt(0)->setSlopeLineNumberMax(5);
  }
  Draw();
  ZcDbObjectId layerId;
  EXPECT_EQ(kxdbGetLayerIdFromString(L"Откос1_Откос", layerId), Zcad::eOk);  // made all the same
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> lines;
  int polylines = 0, others = 0;
  OnLayer(L"Откос1_Откос", lines, polylines, others);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(polylines + others, 0);
}

}  // namespace

// The slope's walk across two intervals: after the crossing the in-memory
// section at the next implicit station is copied from the section that
// follows; when that one is in edited mode no copy is made (its edited
// points, placed at the new station, would land off the corridor).
TEST_F(SurfaceLines, SlopeWalkMakesNoInMemorySectionFromAnEditedFollowingSection) {
  for (double s : {10, 40, 45}) AddSection(s);
  auto* data = new KxDbCorridorData(alignmentId, 0);
  const int index = data->createSlopeDescription();
  for (auto [start, end] : {std::pair{0.0, 20.0}, std::pair{30.0, 50.0}}) {
    KxRsCorridorInterval* interval = data->appendInterval();
    ASSERT_NE(interval, nullptr);
    interval->setStationStart(start);
    interval->setStationEnd(end);
    SampleOnlyAtAddedStations(interval->intervalSampleData());
    data->slopeDescriptionAt(index)->addInterval(static_cast<int>(interval->number()), 1);
  }
  data->slopeDescriptionAt(index)->appendSlopeCodeMin(L"Crest");
  data->slopeDescriptionAt(index)->setSlopeCalculateDirectionMin(KxRsCorridorSlopeDescription::kFromBoth);
  const ZcDbObjectId id = Append(data);
  Opened<KxDbCorridorData> open(id, ZcDb::kForWrite);
  ZcArray<int> positions;
  positions.append(0);
  positions.append(1);
  const ZcDbObjectIdArray sections = open->formatRedSectionIds(positions);
  ASSERT_EQ(sections.length(), 3);
  double largest = 0.0;
  // Implicit stations 0, 20 | 30, 50; the section at 40 lies past the first
  // interval's end and gives no point.
  EXPECT_EQ(SlSlopeProbe(*open->slopeDescriptionAt(index)).Stations(1, largest),
            (std::vector<std::vector<double>>{{0, 10, 20, 30, 45, 50}}));
  // The section at 45 edited: no in-memory section at 30 nor at 50, and
  // every point lies on the stations walked.
  Opened<KxDbRedSection>(sections[2], ZcDb::kForWrite)->setModeCalculated(0);
  const std::vector<std::vector<double>> edited = SlSlopeProbe(*open->slopeDescriptionAt(index)).Stations(1, largest);
  for (const std::vector<double>& line : edited)
    for (double station : line) EXPECT_TRUE(station >= 0.0 && station <= 50.0) << station;
  EXPECT_EQ(edited, (std::vector<std::vector<double>>{{0, 10, 20, 45}}));
}

// A description owned by no corridor data builds no point lists and draws
// nothing, not even its layer.
TEST_F(SlopeLines, WithoutAnOwnerNothingIsBuiltOrDrawn) {
  KxRsCorridorSlopeDescription loose;
  loose.setName(L"Свободный");
  loose.appendSlopeCodeMin(L"Crest");
  double largest = -1.0;
  EXPECT_TRUE(SlSlopeProbe(loose).Stations(1, largest).empty());
  EXPECT_EQ(largest, 0.0);
  loose.drawSlope();
  ZcDbObjectId layerId;
  EXPECT_NE(kxdbGetLayerIdFromString(L"Свободный_Откос", layerId), Zcad::eOk);
}
