// The design section's calculation at its sample line and at a station,
// the missing-profile event, edited mode, distances to a surface, surface
// entries, the operations assembly editing and the reactor call; the
// in-memory helpers (parameter blending, surface targets, placement and
// densifying a chain).
#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxCrUtilities.h"
#include "KxDbSettingsCorridor.h"
#include "KxRsParamValue.h"
#include "KxRsTarget.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbProfile.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSections.h>
#include <KxScExports.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <ge/Matrix3d.h>
#include <ge/Polyline3d.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A lane: its base point and the edge at "Width" falling 2 %; its distance
// to a surface is the width plus 100.
class CalcTestLane : public KxCrSubassembly {
public:
  // Empties the caller's array before adding the one input. Its default 3.5 is repeated as the
  // fallback in Width, so the two have to change together.
  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    params.removeAll();
    KxCrParam width(KxCr::kParamDouble);
    width.setKey(L"Width");
    width.setValueDouble(3.5);
    params.append(width);
  }
  // Both points follow from the base point and the width. With the fixture's offset at (3, 0) and
  // the default 3.5 they are (3, 0) and (3 + 3.5, -0.02 * 3.5) = (6.5, -0.07), the figures the
  // tests below expect.
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d base = state.subassemblyBasePoint();
    const double w = Width(state);
    state.addPoint(base.x, base.y, 0, ZcArray<CString>());
    state.addPoint(base.x + w, base.y - 0.02 * w, 1, ZcArray<CString>());
    return true;
  }
  bool hasDistanceToSurface() const override { return true; }
  // Depends on the width alone, so no surface has to exist: the default 3.5 gives 103.5 at
  // whatever station is asked for.
  double distanceToSurface(KxCrCalculatedState& state) const override { return Width(state) + 100.0; }
  CString className() override { return CString(L"CalcLane"); }

private:
  // The parameter the section passes in decides. A missing key and a null entry both fall back to
  // 3.5, the default declared in GetInputParameters.
  static double Width(KxCrCalculatedState& state) {
    KxRsParamValue* value = nullptr;
    return state.inputParameters().Lookup(CString(L"Width"), value) && value ? value->valueDouble() : 3.5;
  }
};

// SetUp gives this one GUID both to the project data and to the alignment, so the two name the
// same project.
const GUID kCalcProject = {0x6902ab01, 0x69, 0x69, {6, 9, 0, 1, 0, 1, 0, 1}};

// What one call of the sink delivered, copied so that a test can check it after the calculation
// has returned. Of the object id only its being null is kept.
struct CalcEvent {
  int type = -1;
  CString title, text, text2;
  bool nullId = false;
};
// The sink is a plain function and cannot carry the fixture, so it finds the running test's list
// through this pointer. It is null outside SetUp and TearDown.
std::vector<CalcEvent>* calcEvents = nullptr;

// Records the call and does nothing else; the point argument is ignored. Without a list to write
// to, the event is dropped.
void CalcSink(KxSt::EventType type, const CString& title, const CString& text, const CString& text2, ZcGePoint2d*,
              const ZcDbObjectId& id) {
  if (calcEvents != nullptr) calcEvents->push_back({static_cast<int>(type), title, text, text2, id.isNull()});
}

// Offsets and relative elevations of the applied points, by offset.
std::vector<ZcGePoint2d> CalcPoints(const KxDbRedSection& section) {
  // The values are copied out of the point objects, so a list taken before a recalculation can
  // still be compared with the state after it.
  ZcArray<KxRsCorridorPoint*> points;
  section.appliedAssembly().getPoints(points);
  std::vector<ZcGePoint2d> out;
  for (const KxRsCorridorPoint* p : points) out.emplace_back(p->offset(), p->elevation());
  // Gives the tests fixed indexes: for the lane, 0 is its base point and 1 its outer edge, as the
  // width is positive. Points with equal offsets would come in no defined order.
  std::sort(out.begin(), out.end(), [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x < b.x; });
  return out;
}

// Each test starts from the same small drawing: one alignment, sample line, profile and one-lane
// assembly. Only ids are kept; a test opens an object for as long as it needs it and adds the
// design section itself.
class RedSectionCalc : public crkit::Drawing {
protected:
  // The lane's class is registered before Assembly() creates a subassembly that refers to it by
  // name, and the event list is in place before the sink that writes to it.
  void SetUp() override {
    kxutSetProjectData(1, kCalcProject);
    Drawing::SetUp();
    crkit::RegisterSubassemblyType(new CalcTestLane);
    calcEvents = &events;
    crkit::SetEventSink(&CalcSink);
    // An alignment heading east from (0, 0) for 200 m, its sections
    // container, a sample line at station 10 (30 m each side) and a profile
    // rising from 100 at 0 to 120 at 200.
    auto* alignment = agkit::StraightAlignment(200);
    alignment->setNumber(1);
    alignment->setHasProject(1);
    alignment->setProjectGUID(kCalcProject);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    containerId = sections.container;
    // Needs containerId from the step above. The profile on the next line climbs 0.1 per metre, so
    // its elevation at station s is 100 + 0.1 * s: 101 at 10, 102 at 20, 105 at 50.
    lineId = Line(10.0);
    profileId = Profile(0.0, 100.0, 200.0, 120.0);
    Assembly();
  }
  // Detaches the sink before the pointer to the event list is cleared, as the list belongs to the
  // fixture and goes with it. The project data is reset last, after the drawing is gone.
  void TearDown() override {
    crkit::SetEventSink(nullptr);
    calcEvents = nullptr;
    crkit::UnregisterSubassemblyTypes();
    Drawing::TearDown();
    kxutSetProjectData(0, GUID_NULL);
  }

  // The widths are the distances to the left and right of the alignment; the test of blended
  // widths passes its own.
  ZcDbObjectId Line(double station, double left = 30.0, double right = 30.0) {
    return sckit::AppendSampleLine(db, containerId, station, left, right);
  }

  // Two points make one straight grade with elevations between s0 and s1 only. Tests use a short
  // profile to get a station that has no elevation.
  ZcDbObjectId Profile(double s0, double z0, double s1, double z1) {
    auto* profile = new KxDbProfile();
    profile->pviAppend(s0, z0);
    profile->pviAppend(s1, z1);
    return Append(profile);
  }

  // An assembly with offset 1 at (3, 0) holding one lane, named "Полоса".
  void Assembly() {
    // The objects refer to each other by id, which fixes the order: the assembly is appended
    // first, then the lane that names it, and last the assembly is opened again to take the lane
    // into a group.
    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    assemblyId = Append(a);
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"CalcLane");
    s->setIdAssembly(assemblyId);
    s->setName(L"Полоса");
    KxDbSubassembly::BasePointLink link;
    // The lane hangs on offset number 1, the same number its group gets below, so its base point
    // is that offset's (3, 0).
    link.assemblyOffsetNumber = 1;
    s->setBasePointLink(link);
    laneId = Append(s);
    Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(1);
    group->addSubassemblyId(laneId);
    open->offsetAtNumber(1)->addGroup(group);
  }

  // A design section in the drawing at the sample line, linked both ways.
  ZcDbObjectId Section(const ZcDbObjectId& line, const ZcDbObjectId& profile, const wchar_t* name = L"С1") {
    // Sample line, profile and assembly are set before the section is appended. Nothing is
    // calculated here; a test calls for that itself.
    auto* section = new KxDbRedSection;
    section->setSampleLineId(line);
    section->setProfileId(profile);
    section->setAssemblyId(assemblyId, 1);
    const ZcDbObjectId id = Append(section);
    {
      // The inner scope closes the section again before the sample line is opened for writing.
      Opened<KxDbRedSection> open(id, ZcDb::kForWrite);
      open->setName(name);
    }
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(id);
    return id;
  }

  // Opens the section for writing only for the duration of the call, so the tests end their own
  // scopes on the section before they use it.
  void Calculate(const ZcDbObjectId& section) {
    Opened<KxDbRedSection> open(section, ZcDb::kForWrite);
    open->calculate();
  }

  // Changes the lane's input in the drawing, not the section's results. These follow only when the
  // section is calculated, either directly or through the reactor.
  void SetWidth(double width) {
    Opened<KxDbSubassembly> open(laneId, ZcDb::kForWrite);
    KxRsParamValue value;
    value.setKey(L"Width");
    value.setValueDouble(width);
    open->setInputParamValue(value);
  }

  // Filled by CalcSink through calcEvents; tests clear it before the step whose events they count.
  std::vector<CalcEvent> events;
  ZcDbObjectId alignmentId, containerId, lineId, profileId, assemblyId, laneId;
};

TEST_F(RedSectionCalc, CalculatesAtTheSampleLineFromTheProfile) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  Opened<KxDbRedSection> section(id);
  // The plan point at station 10, at the profile's elevation 100 + 10 * 0.1.
  EXPECT_TRUE(section->originPoint().isEqualTo(ZcGePoint3d(10, 0, 101)));
  // The alignment heads along +x, so the plane's normal points back against the direction of the
  // stations.
  EXPECT_TRUE(section->planeNormal().isEqualTo(ZcGeVector3d(-1, 0, 0)));
  EXPECT_EQ(section->appliedAssembly().station(), 10.0);
  EXPECT_EQ(section->appliedAssembly().alignmentId(), alignmentId);
  const std::vector<ZcGePoint2d> points = CalcPoints(*section.object);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint2d(3, 0)));
  // The applied points are relative to the origin: the lane's edge lies at 3 + 3.5 and falls 0.02
  // * 3.5 = 0.07.
  EXPECT_TRUE(points[1].isEqualTo(ZcGePoint2d(6.5, -0.07)));
  ZcGePoint2d upperLeft, lowerRight;
  section->getBoundaries(upperLeft, lowerRight);
  // Unlike the points, the boundaries carry absolute elevations: the origin's 101 is added, so the
  // lower corner is at 101 - 0.07 = 100.93.
  EXPECT_TRUE(upperLeft.isEqualTo(ZcGePoint2d(3, 101)));
  EXPECT_TRUE(lowerRight.isEqualTo(ZcGePoint2d(6.5, 100.93)));
  EXPECT_TRUE(events.empty());
  // Labels of its elements shift elevations by the origin's z.
  ZcGePoint3d origin;
  // The link is a function pointer, so it is checked before the call through it.
  ASSERT_NE(kxcr::links().designSectionOrigin, nullptr);
  EXPECT_EQ(kxcr::links().designSectionOrigin(section.object, origin), 1);
  EXPECT_TRUE(origin.isEqualTo(ZcGePoint3d(10, 0, 101)));
}

TEST_F(RedSectionCalc, AMissingProfileEmptiesTheSectionAndTellsTheSink) {
  const ZcDbObjectId id = Section(lineId, profileId, L"С1");
  // Calculated once with the good profile, so the section has points to lose and the empty result
  // below comes from the missing elevation.
  Calculate(id);
  struct Row {
    const char* what;
    bool nullProfile;
    // Read only when nullProfile is false. An end at 5 leaves the sample line's station 10 without
    // an elevation, which has to be treated like having no profile at all.
    double profileEnd;
  } rows[] = {{"no profile", true, 0.0}, {"a profile ending before the station", false, 5.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    events.clear();
    {
      Opened<KxDbRedSection> open(id, ZcDb::kForWrite);
      // Appends a new short profile for the second row; the fixture's own profile is left alone.
      open->setProfileId(r.nullProfile ? ZcDbObjectId::kNull : Profile(0, 100, r.profileEnd, 101));
    }
    Calculate(id);
    Opened<KxDbRedSection> section(id);
    EXPECT_TRUE(CalcPoints(*section.object).empty());
    ASSERT_EQ(events.size(), 1u);
    Opened<KxDbAlignment> alignment(alignmentId);
    // The message is compared in full, so the expected text is built with the same station
    // formatting, which needs the open alignment.
    const CString expected =
        CString(L"Не найден профиль для сеченияС1 на ПК ") + kxdbStationToString(10.0, alignment.object, 1, nullptr);
    EXPECT_EQ(events[0].type, 2);
    EXPECT_EQ(events[0].title, CString(L"Проектное сечение"));
    EXPECT_EQ(events[0].text, expected);
    EXPECT_EQ(events[0].text2, expected);
    EXPECT_TRUE(events[0].nullId);
  }
  // Without a sink nothing is told and nothing breaks.
  crkit::SetEventSink(nullptr);
  events.clear();
  Calculate(id);
  EXPECT_TRUE(events.empty());
}

TEST_F(RedSectionCalc, AStationOutsideThePlanKeepsTheOriginsPlanPoint) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    // The alignment and the profile both end at 200, so 500 lies outside either of them.
    line->setStation(500.0);
  }
  events.clear();
  Calculate(id);
  Opened<KxDbRedSection> section(id);
  // The plan point stays; the profile (ending at 200) has no elevation at
  // 500, so the elements go and the sink is told.
  EXPECT_EQ(section->originPoint().x, 10.0);
  EXPECT_EQ(section->originPoint().y, 0.0);
  // Only the elevation is marked as having no value; x and y are still those of the first
  // calculation at station 10.
  EXPECT_EQ(section->originPoint().z, KxSt::kNoValue);
  EXPECT_TRUE(CalcPoints(*section.object).empty());
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(RedSectionCalc, EditedModeKeepsTheEditedPoints) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  {
    Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
    // Mode 0 means the points are edited ones, which a calculation must not replace.
    section->setModeCalculated(0);
    EXPECT_EQ(section->isModeCalculated(), 0);
  }
  // A recalculation would move the lane's edge from 6.5 to 3 + 5 = 8, so an edge still at 6.5
  // proves that the points were kept.
  SetWidth(5.0);
  Calculate(id);
  Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
  const std::vector<ZcGePoint2d> kept = CalcPoints(*section.object);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NEAR(kept[1].x, 6.5, 1e-9);
  // The in-memory calculation has to respect the edited mode just as calculate() does.
  section->calculateAsImaginaryRS(alignmentId, 50.0);
  // In edited mode nothing is evaluated and 1e20 comes back in both forms; the lane itself would
  // answer 5 + 100 = 105.
  EXPECT_EQ(section->distanceToSurface(laneId), 1e20);
  EXPECT_EQ(section->distanceToSurface(laneId, alignmentId, 50.0), 1e20);
  EXPECT_EQ(CalcPoints(*section.object).size(), 2u);
  EXPECT_NEAR(CalcPoints(*section.object)[1].x, 6.5, 1e-9);
  // Calculated again, the next calculation replaces the edits.
  section->setModeCalculated(1);
  // The width of 5 set earlier takes effect only now: 3 + 5 = 8.
  section->calculate();
  EXPECT_NEAR(CalcPoints(*section.object)[1].x, 8.0, 1e-9);
}

TEST_F(RedSectionCalc, DistanceToSurfaceLeavesTheSectionAsItWas) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
  // Starts with a value used nowhere else, so the check at the end shows that the shift was really
  // read.
  ZcGePoint2d shift(7, 7);
  // Differs from the assembly's own offset (3, 0), so an evaluation that left its own shift behind
  // would show.
  section->appliedAssembly().setAssemblyShiftOffsetElevation(1, ZcGePoint2d(4, 0));
  const std::vector<ZcGePoint2d> before = CalcPoints(*section.object);
  const ZcGePoint3d origin = section->originPoint();
  // The width 3.5 plus the lane's constant 100. The forms with a station must give the same, as
  // the lane looks at neither station nor elevation.
  EXPECT_EQ(section->distanceToSurface(laneId), 103.5);
  EXPECT_EQ(section->distanceToSurface(laneId, alignmentId, 50.0), 103.5);
  // Outside the plan and the profile the station form still evaluates: it
  // checks no elevation.
  EXPECT_EQ(section->distanceToSurface(laneId, alignmentId, 500.0), 103.5);
  // Compared exactly and not within a tolerance: the distance queries must put back the very same
  // state, not a recomputed one.
  EXPECT_EQ(CalcPoints(*section.object), before);
  EXPECT_EQ(section->originPoint(), origin);
  ASSERT_EQ(section->appliedAssembly().getAssemblyShiftOffsetElevation(1, shift), 1);
  EXPECT_EQ(shift, ZcGePoint2d(4, 0));
}

TEST_F(RedSectionCalc, AnInMemorySectionWithoutAProfileLiesAtElevationZero) {
  // Lives on the stack and is never appended to the drawing, so it has no sample line; the
  // alignment and the station come in with each call.
  KxDbRedSection section;
  section.setAssemblyId(assemblyId, 1);
  section.setName(L"В памяти");
  // No profile: computed at the plan point's elevation 0, nothing told.
  section.calculateAsImaginaryRS(alignmentId, 50.0);
  EXPECT_TRUE(section.originPoint().isEqualTo(ZcGePoint3d(50, 0, 0)));
  EXPECT_EQ(CalcPoints(section).size(), 2u);
  EXPECT_TRUE(events.empty());
  section.setProfileId(profileId);
  section.calculateAsImaginaryRS(alignmentId, 50.0);
  // The profile's elevation at 50 is 100 + 50 * 0.1 = 105. The earlier result at elevation 0 is
  // replaced, not added to, so there are still two points.
  EXPECT_TRUE(section.originPoint().isEqualTo(ZcGePoint3d(50, 0, 105)));
  EXPECT_EQ(CalcPoints(section).size(), 2u);
  // A profile ending before the station: emptied and told.
  events.clear();
  // Ends at 40, short of the station 50. A profile that is set but has no elevation there is an
  // error, while no profile at all is accepted.
  section.setProfileId(Profile(0, 100, 40, 104));
  section.calculateAsImaginaryRS(alignmentId, 50.0);
  EXPECT_TRUE(CalcPoints(section).empty());
  ASSERT_EQ(events.size(), 1u);
  // Find gives -1 when the text is absent. Only the part with this section's name is checked here.
  EXPECT_NE(events[0].text.Find(L"сеченияВ памяти на ПК "), -1);
}

TEST_F(RedSectionCalc, ExtentsOfNoPointOnePointAndSeveral) {
  KxDbRedSection section;  // origin z 0 until a point list is read in
  // Each output starts with a value that no result has, so an untouched output can be told from a
  // written one.
  ZcGePoint2d upperLeft(7, 7), lowerRight(8, 8), lo(9, 9), hi(9, 9);
  double low = 5.0, high = 5.0;
  // No point: the outputs stay, the elevations are 0 and 0.
  section.getBoundaries(upperLeft, lowerRight);
  EXPECT_EQ(upperLeft, ZcGePoint2d(7, 7));
  EXPECT_EQ(lowerRight, ZcGePoint2d(8, 8));
  section.getMinMaxElevations(low, high);
  EXPECT_EQ(low, 0.0);
  EXPECT_EQ(high, 0.0);
  EXPECT_EQ(section.getMinMax2DPoints(lo, hi), 0);
  EXPECT_EQ(lo, ZcGePoint2d(9, 9));

  KxRsAppliedAssembly& applied = section.appliedAssembly();
  // Points added by hand belong to the edited mode, so it is set before any are added.
  applied.setModeCalculated(0);
  // The new point is handed over to the applied assembly and is not deleted here.
  auto add = [&](double offset, double elevation) {
    auto* p = new KxRsCorridorPoint;
    p->set(offset, elevation, 10);
    applied.addPoint(p);
  };
  // One point: both corners are that point.
  add(-2, 1);
  section.getBoundaries(upperLeft, lowerRight);
  EXPECT_EQ(upperLeft, ZcGePoint2d(-2, 1));
  EXPECT_EQ(lowerRight, ZcGePoint2d(-2, 1));
  // Several: upper left is the smallest offset with the highest elevation.
  add(3, -4);
  add(1, 2.5);
  section.getBoundaries(upperLeft, lowerRight);
  // The corner combines the offset of (-2, 1) with the elevation of (1, 2.5), so it need not be
  // one of the points.
  EXPECT_EQ(upperLeft, ZcGePoint2d(-2, 2.5));
  EXPECT_EQ(lowerRight, ZcGePoint2d(3, -4));
  section.getMinMaxElevations(low, high);
  EXPECT_EQ(low, -4.0);
  EXPECT_EQ(high, 2.5);
  ASSERT_EQ(section.getMinMax2DPoints(lo, hi), 1);
  // The corners differ from those of getBoundaries: here the first takes both minimums and the
  // second both maximums.
  EXPECT_EQ(lo, ZcGePoint2d(-2, -4));
  EXPECT_EQ(hi, ZcGePoint2d(3, 2.5));
}

TEST_F(RedSectionCalc, SurfaceEntriesAreDistinctByNameWithoutCaseAndByKind) {
  KxDbRedSection section;
  auto surfaceTarget = [](std::initializer_list<KxTargetSurface> list) {
    auto* t = new KxRsTarget(L"Земля", L"", KxRsTarget::kTargetSurface, L"S");
    ZcArray<KxTargetSurface> entries;
    for (const KxTargetSurface& e : list) entries.append(e);
    t->setSurfaceNamesArray(entries);
    return t;
  };
  ZcArray<KxRsTarget*> targets;
  // The two entries differ only in case and have the same kind, so they count as one, and the
  // spelling met first is kept.
  targets.append(surfaceTarget({{L"EG", 1}, {L"eg", 1}}));
  auto* offset = new KxRsTarget(L"Край", L"", KxRsTarget::kTargetOffset, L"O");
  // A target that is not of the surface kind; it must add nothing to the list.
  targets.append(offset);
  // "Eg" has the other kind, 0, and therefore stays an entry of its own next to "EG".
  targets.append(surfaceTarget({{L"Eg", 0}, {L"Top", 1}}));
  section.addTargets(targets, 0);
  ZcArray<KxTargetSurface> names;
  // An entry left from earlier use; it must be gone afterwards, as the list is replaced and not
  // extended.
  names.append({L"old", 1});
  section.getSurfaceTargetNames(names);
  // Four surface entries went in; "eg" merges with "EG", which leaves three in the order in which
  // they were met.
  ASSERT_EQ(names.length(), 3);
  EXPECT_EQ(names[0].surfaceName, CString(L"EG"));
  EXPECT_EQ(names[1].surfaceName, CString(L"Eg"));
  EXPECT_EQ(names[1].isSurface, 0);
  EXPECT_EQ(names[2].surfaceName, CString(L"Top"));
}

TEST_F(RedSectionCalc, EditingAndTheReactorReachTheSection) {
  const ZcDbObjectId id = Section(lineId, profileId);
  {
    Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
    // The cast to the base class makes the lookup start from a plain database object, the way code
    // that does not know the section's class would ask.
    const KxCrAssemblySection* asked = KxCrAssemblySection::of(static_cast<ZcDbObject*>(section.object));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->sectionAssemblyId(), assemblyId);
    section->calculate();
    EXPECT_EQ(CalcPoints(*section.object).size(), 2u);
  }
  // Automatic update on: the lane widened and its assembly recalculated,
  // the reactor recalculates the section.
  {
    Opened<KxDbSettingsCorridor> settings(kxcr::links().settings(db), ZcDb::kForWrite);
    settings->setUpdateAutomatically(1);
  }
  SetWidth(5.0);
  {
    Opened<KxDbAssembly> assembly(assemblyId, ZcDb::kForWrite);
    // Writing the position back unchanged moves nothing, but it modifies the assembly, which is
    // what sets off the reactor.
    assembly->setPosition(assembly->position());
  }
  {
    Opened<KxDbRedSection> section(id);
    ASSERT_EQ(CalcPoints(*section.object).size(), 2u);
    EXPECT_NEAR(CalcPoints(*section.object)[1].x, 8.0, 1e-9);
  }
  // Off: the section stays as it was.
  {
    Opened<KxDbSettingsCorridor> settings(kxcr::links().settings(db), ZcDb::kForWrite);
    settings->setUpdateAutomatically(0);
  }
  // Had the section followed, its edge would be at 3 + 6 = 9; it must stay at the 8 of the last
  // update.
  SetWidth(6.0);
  {
    Opened<KxDbAssembly> assembly(assemblyId, ZcDb::kForWrite);
    assembly->setPosition(assembly->position());
  }
  Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
  EXPECT_NEAR(CalcPoints(*section.object)[1].x, 8.0, 1e-9);
  // Removing the subassembly through what the section offers the
  // assemblies takes its results.
  KxCrAssemblySection::of(static_cast<ZcDbObject*>(section.object))->dropSubassembly(laneId);
  EXPECT_TRUE(CalcPoints(*section.object).empty());
}

// A cross section of the line changed recalculates the section when both the
// automatic update and the section reactor are on; an erased view of the line
// recalculates it always; a changed view only redraws it. Each row widens the
// lane first: a recalculated section ends at 3 + width, a left one where it was.
TEST_F(RedSectionCalc, TheReactorRecalculatesOnCrossSectionsAndViewsOfTheLine) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  auto* cross = new KxDbCrossSection;
  cross->setSampleLineId(lineId);
  const ZcDbObjectId crossId = Append(cross);
  auto* view = new KxDbSectionView;
  view->setSampleLineId(lineId);
  const ZcDbObjectId viewId = Append(view);
  // The switch is set through global functions and not through the drawing, so its value is
  // remembered here and put back at the end.
  const int sectionReactor = kxscIsSectionRactorActive();
  enum Act { kCrossModified, kViewModified, kViewErased };
  // The rows run in order on the same objects. The erased view has to come last, since no later
  // row could open it again.
  const struct {
    Act act;
    int autoUpdate, sectionReactorOn;
    bool recalculated;
  } rows[] = {
      {kCrossModified, 1, 1, true},  {kCrossModified, 0, 1, false}, {kCrossModified, 1, 0, false},
      {kViewModified, 1, 1, false},  {kViewErased, 0, 1, true},
  };
  // The two drift apart while rows leave the section alone. Row one sets 4.5 and recalculates, so
  // the edge is at 7.5; rows two to four raise the width to 7.5 while the edge stays; row five
  // sets 8.5 and the edge moves to 11.5.
  double calculated = 3.5, set = 3.5;  // the lane's width at the last calculation, and now
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "act " << row.act << " auto " << row.autoUpdate << " reactor "
                                    << row.sectionReactorOn);
    // Automatic update is off while the lane is widened, so the widening cannot recalculate the
    // section by itself and only the row's own act can. Each temporary closes its object at the
    // end of its statement.
    Opened<KxDbSettingsCorridor>(kxcr::links().settings(db), ZcDb::kForWrite)->setUpdateAutomatically(0);
    set += 1.0;
    SetWidth(set);
    Opened<KxDbSettingsCorridor>(kxcr::links().settings(db), ZcDb::kForWrite)->setUpdateAutomatically(row.autoUpdate);
    kxscSetSectionRactorActive(row.sectionReactorOn);
    // Sets the line it already has: nothing changes but the object counts as modified.
    if (row.act == kCrossModified) Opened<KxDbCrossSection>(crossId, ZcDb::kForWrite)->setSampleLineId(lineId);
    if (row.act == kViewModified) Opened<KxDbSectionView>(viewId, ZcDb::kForWrite)->setSampleLineId(lineId);
    if (row.act == kViewErased) Opened<KxDbSectionView>(viewId, ZcDb::kForWrite)->erase();
    if (row.recalculated) calculated = set;
    Opened<KxDbRedSection> section(id);
    const std::vector<ZcGePoint2d> points = CalcPoints(*section.object);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x, 3.0 + calculated, 1e-9);
  }
  kxscSetSectionRactorActive(sectionReactor);
}

// --- in-memory sections between sample lines ---

// A provider cutting surfaces "A" (level with the profile at station 10,
// 101) and "B" (2 higher) across the whole plan line; it keeps its
// polylines and records the plan lines it was given.
struct CalcProvider {
  // Both surfaces share the flat cut2, so only the z of these 3D lines tells them apart in the
  // results.
  ZcGePolyline3d a3{ZcGePoint3dArray{ZcGePoint3d(0, 0, 101), ZcGePoint3d(0, 0, 101)}};
  ZcGePolyline3d b3{ZcGePoint3dArray{ZcGePoint3d(0, 0, 103), ZcGePoint3d(0, 0, 103)}};
  ZcGePolyline2d cut2{ZcGePoint2dArray{ZcGePoint2d(0, 0), ZcGePoint2d(60, 0)}};
  // Gains one entry for each call with a two-point plan line, so entry 0 belongs to the first cut
  // after a clear.
  std::vector<double> planLengths;
};
CalcProvider* calcProvider = nullptr;

// Returns 1 only when it has added a line to both arrays. The length is noted before the name is
// looked at, so a request for an unknown surface is recorded too.
int CalcCut(const CString& name, ZcGePolyline2d* plan, ZcArray<void*>& lines3d, ZcArray<void*>& lines2d) {
  if (calcProvider == nullptr || plan == nullptr || plan->numFitPoints() != 2) return 0;
  calcProvider->planLengths.push_back(plan->fitPointAt(0).distanceTo(plan->fitPointAt(1)));
  if (name != L"A" && name != L"B") return 0;
  // Hands out addresses of the provider's own members, so the receiver must neither delete nor
  // change them; the test checks this afterwards.
  lines3d.append(name == L"A" ? &calcProvider->a3 : &calcProvider->b3);
  lines2d.append(&calcProvider->cut2);
  return 1;
}

KxRsTarget* CalcSurfaceTarget(const wchar_t* name, std::initializer_list<const wchar_t*> surfaces) {
  auto* t = new KxRsTarget(name, L"", KxRsTarget::kTargetSurface, name);
  ZcArray<KxTargetSurface> entries;
  for (const wchar_t* s : surfaces) entries.append({CString(s), 1});
  t->setSurfaceNamesArray(entries);
  return t;
}

// The elevation at the first point of the named target's section, or -1 when the target is absent,
// not calculated or has no line. The test's real results are 0 and 2, so -1 cannot be mistaken for
// one.
double CalcSurfaceElevation(const KxDbRedSection& section, const wchar_t* targetName) {
  ZcArray<KxRsTarget*> targets;
  section.getTargets(targets);
  for (const KxRsTarget* t : targets) {
    ZcGePolyline2d poly;
    if (t->name() == targetName && t->isCalculated() && t->getSurfacePoly(poly) && poly.numFitPoints() > 0)
      return poly.fitPointAt(0).y;
  }
  return -1.0;
}

TEST_F(RedSectionCalc, SurfaceTargetsTakeTheFirstEntryOfTheirOwnList) {
  CalcProvider provider;
  calcProvider = &provider;
  // The provider is shared by the whole program, so the one in place is kept and put back at the
  // end of the test.
  const KxCrSurfaceSectionFunc saved = kxcr::links().surfaceSection;
  crkit::SetSurfaceSectionProvider(&CalcCut);
  KxDbRedSection section;
  section.setAssemblyId(assemblyId, 1);
  section.setProfileId(profileId);
  // The section's combined list is [A, Нет, B]; "BA" lists B before A.
  section.addTarget(CalcSurfaceTarget(L"A", {L"A"}), 0);
  // "Нет" is a name the provider does not cut, so it has to be passed over in favour of B, the
  // next in this target's own order. Going by the combined list would choose A and give 0.
  section.addTarget(CalcSurfaceTarget(L"BA", {L"Нет", L"B", L"A"}), 0);
  section.addTarget(CalcSurfaceTarget(L"none", {L"Нет"}), 0);
  {
    Opened<KxDbAlignment> alignment(alignmentId);
    Opened<KxDbProfile> profile(profileId);
    KxCrUtilities::calculateRedSectionTargets(&section, alignment.object, profile.object, 10.0, -30.0, 20.0);
  }
  // Elevations relative to the profile's 101; B's section wins for [B, A].
  EXPECT_EQ(CalcSurfaceElevation(section, L"BA"), 2.0);
  EXPECT_EQ(CalcSurfaceElevation(section, L"A"), 0.0);
  EXPECT_EQ(CalcSurfaceElevation(section, L"none"), -1.0);
  ASSERT_FALSE(provider.planLengths.empty());
  EXPECT_NEAR(provider.planLengths[0], 50.0, 1e-9);
  // The provider's polylines are still its own and intact.
  EXPECT_EQ(provider.b3.numFitPoints(), 2);
  EXPECT_EQ(provider.cut2.fitPointAt(1).x, 60.0);

  // The whole in-memory calculation: widths blended towards the next
  // sample line only when it lies further on.
  struct Row {
    // The fixture's line at 10 reaches 30 to each side. Station 20 is halfway to a line at 30
    // reaching 10, so each side is 20 and the length 40. A line at 5 lies behind, so the 30 stays
    // and the length is 60.
    double nextStation, nextWidth, station, expectedLength;
  } rows[] = {{30.0, 10.0, 20.0, 40.0}, {5.0, 10.0, 20.0, 60.0}};
  for (const Row& r : rows) {
    provider.planLengths.clear();
    const ZcDbObjectId next = Line(r.nextStation, r.nextWidth, r.nextWidth);
    EXPECT_EQ(KxCrUtilities::calculateImaginaryRedSection(&section, profileId, lineId, next, r.station), 1);
    ASSERT_FALSE(provider.planLengths.empty());
    EXPECT_NEAR(provider.planLengths[0], r.expectedLength, 1e-9);
    // The profile at station 20 gives 100 + 20 * 0.1 = 102, whichever neighbour is used.
    EXPECT_TRUE(section.originPoint().isEqualTo(ZcGePoint3d(20, 0, 102)));
    EXPECT_EQ(CalcPoints(section).size(), 2u);
  }
  // Without a profile nothing changes and the answer is 0.
  KxDbRedSection untouched;
  untouched.setAssemblyId(assemblyId, 1);
  EXPECT_EQ(KxCrUtilities::calculateImaginaryRedSection(&untouched, ZcDbObjectId::kNull, lineId, {}, 20.0), 0);
  EXPECT_TRUE(CalcPoints(untouched).empty());
  crkit::SetSurfaceSectionProvider(saved);
  calcProvider = nullptr;
}

TEST_F(RedSectionCalc, ChangedParametersBlendBetweenTheNeighbouringSections) {
  const ZcDbObjectId line30 = Line(30.0);
  const ZcDbObjectId first = Section(lineId, profileId, L"С10");
  const ZcDbObjectId second = Section(line30, profileId, L"С30");
  Calculate(first);
  Calculate(second);
  // Overrides the width for this one section only; the lane's own input in the drawing stays 3.5.
  auto change = [&](const ZcDbObjectId& id, double width) {
    Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
    KxRsParamValue value;
    value.setKey(L"Width");
    value.setValueDouble(width);
    section->appliedAssembly().appliedSubassembly(laneId)->addParamChanged(&value, 1);
  };
  auto blended = [&](double station) {
    Opened<KxDbRedSection> source(first);
    // The blending writes into the section it is given, so each station works on a fresh copy and
    // the first section keeps its 2.0 for the next call.
    KxDbRedSection copy(*source.object);
    KxCrUtilities::interpolateRedSectionParasms(&copy, lineId, line30, station);
    double width = -1.0;
    copy.appliedAssembly().appliedSubassembly(laneId)->getChangedDoubleParamByKey(L"Width", width, 0);
    return width;
  };
  change(first, 2.0);
  change(second, 6.0);
  // Station 15 is a quarter of the way from 10 to 30: 2 + 0.25 * (6 - 2) = 3.
  EXPECT_DOUBLE_EQ(blended(15.0), 3.0);  // ratio 0.25
  EXPECT_DOUBLE_EQ(blended(10.0), 2.0);  // at a sample line: nothing
  // At the second line the copy keeps the first section's 2 and does not take over the second's 6.
  EXPECT_DOUBLE_EQ(blended(30.0), 2.0);
  // Changed only at the first: blended towards the second's input 3.5.
  {
    Opened<KxDbRedSection> section(second, ZcDb::kForWrite);
    section->appliedAssembly().appliedSubassembly(laneId)->removeParamChanged(L"Width");
  }
  // Three quarters of the changed 2.0 and one quarter of the input 3.5 make 2.375.
  EXPECT_DOUBLE_EQ(blended(15.0), 0.75 * 2.0 + 0.25 * 3.5);
}

TEST_F(RedSectionCalc, PlacementAgreesWithTheSectionsOwnFrame) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  Opened<KxDbRedSection> section(id);
  ZcGeMatrix3d own, placed;
  ASSERT_EQ(section->getTransformMatrix(own), 1);
  // Builds the frame from the alignment, the station and the origin alone, without the section,
  // and must arrive at the same matrix.
  ASSERT_EQ(KxCrUtilities::getTransformMatrix(placed, alignmentId, 10.0, section->originPoint()), 1);
  EXPECT_TRUE(placed.isEqualTo(own));
  // Starts from a matrix that is not the identity, so a failed call that reset its output would be
  // noticed.
  ZcGeMatrix3d unchanged = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(KxCrUtilities::getTransformMatrix(unchanged, ZcDbObjectId::kNull, 10.0, ZcGePoint3d()), 0);
  EXPECT_TRUE(unchanged.isEqualTo(ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3))));
}

TEST_F(RedSectionCalc, AChainIsDensifiedAtTheStationsBetweenItsPoints) {
  // The alignment runs along x from zero, so a point's x is its station and its y the offset.
  // Station 5 between (0, 2, 10) and (10, 4, 20) gives offset 3 and elevation 15; station 7 gives
  // 3.4 and 17.
  struct Row {
    const char* what;
    std::vector<ZcGePoint3d> points;
    std::vector<double> stations;
    std::vector<ZcGePoint3d> expected;
  } rows[] = {
      {"stations too close or going back are skipped",
       {ZcGePoint3d(0, 2, 10), ZcGePoint3d(10, 4, 20)},
       {5, 5.0005, 3, 7},
       {ZcGePoint3d(0, 2, 10), ZcGePoint3d(5, 3, 15), ZcGePoint3d(7, 3.4, 17), ZcGePoint3d(10, 4, 20)}},
      {"a station close before the following point is kept",
       {ZcGePoint3d(0, 2, 10), ZcGePoint3d(10, 4, 20)},
       {9.9995},
       {ZcGePoint3d(0, 2, 10), ZcGePoint3d(9.9995, 3.9999, 19.9995), ZcGePoint3d(10, 4, 20)}},
      {"points in any order",
       {ZcGePoint3d(10, 4, 20), ZcGePoint3d(0, 2, 10)},
       {},
       {ZcGePoint3d(0, 2, 10), ZcGePoint3d(10, 4, 20)}},
      {"a single point", {ZcGePoint3d(5, -1, 7)}, {1, 6}, {ZcGePoint3d(5, -1, 7)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ZcArray<ZcGePoint3d> points;
    for (const ZcGePoint3d& p : r.points) points.append(p);
    ZcArray<double> stations;
    for (double s : r.stations) stations.append(s);
    const ZcArray<ZcGePoint3d> chain = KxCrUtilities::interpolate(alignmentId, points, stations);
    // Stops the test on a wrong count, as the loop below indexes the expected points by the
    // chain's length.
    ASSERT_EQ(chain.length(), static_cast<int>(r.expected.size()));
    for (int i = 0; i < chain.length(); ++i)
      EXPECT_LT(chain[i].distanceTo(r.expected[static_cast<size_t>(i)]), 1e-9) << i;
  }
  ZcArray<ZcGePoint3d> one;
  one.append(ZcGePoint3d(1, 1, 1));
  // Without an alignment even a single point is not passed through; the result is empty.
  EXPECT_TRUE(KxCrUtilities::interpolate(ZcDbObjectId::kNull, one, ZcArray<double>()).isEmpty());
}

// A calculation keeps no pointer to the assembly it closed again (later
// evaluations would walk a closed, perhaps erased, object), and subassemblies
// its caller had opened stay open for that caller.
TEST_F(RedSectionCalc, ACalculationLeavesNoClosedObjectInUse) {
  const ZcDbObjectId id = Section(lineId, profileId);
  Calculate(id);
  Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
  EXPECT_EQ(section->appliedAssembly().dbAssembly(), nullptr);
  KxRsAppliedAssembly& applied = section->appliedAssembly();
  // Plays the caller that has opened the subassemblies before it calculates and goes on using
  // them.
  ASSERT_EQ(applied.openSubassemblies(), 1);
  KxDbSubassembly* lane = applied.findOpenedDbSubassembly(laneId);
  ASSERT_NE(lane, nullptr);
  section->calculate();
  // The same pointer as before shows that the calculation used the open lane and did not close it.
  EXPECT_EQ(applied.findOpenedDbSubassembly(laneId), lane);
  EXPECT_EQ(applied.dbAssembly(), nullptr);
  // The answer 1 shows that there was still something open for the caller to close.
  EXPECT_EQ(applied.closeSubassemblies(), 1);
}

}  // namespace
