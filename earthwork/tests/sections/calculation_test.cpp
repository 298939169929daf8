// A material section calculated from its material over surfaces (from a
// surface-section provider installed by the test) and cross sections.
#include "EarthworkTestSupport.h"
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"

#include <KxCrExports.h>
#include <KxCrHooks.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

#include <map>
#include <random>

namespace {

using Line = std::vector<std::pair<double, double>>;

// The surfaces the provider knows: per name its lines of (offset, elevation)
// across a sample line 10 to the left; `shortBy` drops that many points of
// each 2D line.
struct CalcSurface {
  std::vector<Line> lines;
  // With 1, a three-point line gives a 2D line of two points while its 3D line keeps all three.
  int shortBy = 0;
};
// The provider is installed as a plain function and carries no state of its own, so it looks its
// surfaces up here. A test may change an entry between two calculations.
std::map<std::wstring, CalcSurface>& CalcSurfaces() {
  static std::map<std::wstring, CalcSurface> surfaces;
  return surfaces;
}
// The provider hands out raw pointers. This list and the 2D one own the objects and keep them
// alive until TearDown.
std::vector<std::unique_ptr<ZcGeEntity3d>>& CalcKept3d() {
  static std::vector<std::unique_ptr<ZcGeEntity3d>> kept;
  return kept;
}
std::vector<std::unique_ptr<ZcGeEntity2d>>& CalcKept2d() {
  static std::vector<std::unique_ptr<ZcGeEntity2d>> kept;
  return kept;
}
// Overwritten by each provider call, even one for an unknown name, so a test reads the length of
// the latest call.
double g_calcPlanLength = 0;

// Returns 0 and leaves both arrays untouched for an unknown name. Otherwise it appends a 3D and a
// 2D line per stored line, so equal indexes in the two arrays belong together.
int CalcProvider(const CString& name, ZcGePolyline2d* plan, ZcArray<void*>& lines3d, ZcArray<void*>& lines2d) {
  g_calcPlanLength = plan->fitPointAt(0).distanceTo(plan->fitPointAt(plan->numFitPoints() - 1));
  const auto it = CalcSurfaces().find(std::wstring(name.GetString()));
  if (it == CalcSurfaces().end()) return 0;
  for (const Line& line : it->second.lines) {
    ZcGePoint3dArray p3;
    ZcGePoint2dArray p2;
    // 50 is the station of the sample line made in SetUp. The alignment runs along +X, so the
    // offset becomes y.
    for (const auto& [offset, elevation] : line) p3.append(ZcGePoint3d(50.0, offset, elevation));
    // The 2D x is measured from the left end, so offset -10 becomes 0 and 10 becomes 20. Adding
    // shortBy to i, instead of subtracting it from the unsigned size, avoids wrapping below zero.
    for (std::size_t i = 0; i + it->second.shortBy < line.size(); ++i)
      p2.append(ZcGePoint2d(line[i].first + 10.0, line[i].second));
    auto* l3 = new ZcGePolyline3d(p3);
    auto* l2 = new ZcGePolyline2d(p2);
    CalcKept3d().emplace_back(l3);
    CalcKept2d().emplace_back(l2);
    lines3d.append(l3);
    lines2d.append(l2);
  }
  return 1;
}

using Data = KxRsVolumeMaterialCriteria::Data;
Data CalcDatum(const wchar_t* name, int boundary, int type = KxRsVolumeMaterialCriteria::kDataSurface) {
  Data d;
  d.value = name;
  d.type = type;
  d.boundary = boundary;
  return d;
}

class MaterialCalculation : public vltest::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    // Read before the test provider is installed; afterwards the link would hold CalcProvider and
    // TearDown would restore the wrong function.
    saved = kxcr::links().surfaceSection;
    kxcrSetCorridorGetSurfaceSectionFunc(&CalcProvider);
    // The whole table is assigned anew, so a surface moved by one test does not reach the next.
    CalcSurfaces() = {
        {L"S100", {{{{-10, 100}, {10, 100}}}}},
        {L"S101", {{{{-10, 101}, {10, 101}}}}},
        {L"Left", {{{{-20, 100}, {0, 100}}}}},
        {L"Right", {{{{-5, 100.5}, {20, 100.5}}}}},
        {L"Wide101", {{{{-20, 101}, {20, 101}}}}},
        {L"Split", {{{{-10, 100}, {-2, 100}}, {{2, 100}, {10, 100}}}}},
        {L"Short", {{{{-10, 100}, {0, 100}, {10, 90}}}, 1}},
    };
    // Sets containerId, which MakeLine needs to file the sample line.
    MakeAlignment();
    line = MakeLine(50.0);
    set.setName(CString(L"Набор"));
  }
  void TearDown() override {
    kxcrSetCorridorGetSurfaceSectionFunc(saved);
    CalcKept3d().clear();
    CalcKept2d().clear();
    Drawing::TearDown();
  }
  // A material of the set with one criterion of the given data.
  KxRsVolumeMaterial* Material(KxVl::CriteriaType type, std::initializer_list<Data> data) {
    KxRsVolumeMaterial* m = set.materialAppend(CString(L"М"));
    // The type goes before the data because a paired criterion refuses a third datum, and the
    // result of addData is not checked here.
    m->setType(type);
    KxRsVolumeMaterialCriteria* c = m->addCriteria(CString(L"К"));
    for (const Data& d : data) c->addData(d);
    return m;
  }
  // The section is not appended to the drawing; the caller owns it. The sample line is set first
  // because it gives the calculation its place and its cross sections.
  std::unique_ptr<vltest::SectionAccess> Calculate(KxRsVolumeMaterial* material) {
    auto section = std::make_unique<vltest::SectionAccess>();
    section->setSampleLineId(line);
    section->calculate(material);
    return section;
  }

  KxCrSurfaceSectionFunc saved = nullptr;
  ZcDbObjectId line;
  // Owns the materials that Material returns, so those pointers end with materialRemoveAll.
  KxDbVolumeMaterialSet set;
};

// The surfaces lie 1 apart over a width of 20, so a filled band has area 20. With the top below
// the bottom, the single types give nothing and the paired type moves the band to the second list.
TEST_F(MaterialCalculation, BetweenTwoSurfacesByType) {
  struct Row {
    KxVl::CriteriaType type;
    const wchar_t* bottom;
    const wchar_t* top;
    double first, second;
  };
  for (const Row& r : {Row{KxVl::kCriteriaCut, L"S100", L"S101", 20, 0}, Row{KxVl::kCriteriaSlope, L"S100", L"S101", 20, 0},
                       Row{KxVl::kCriteriaAdditionalSlope, L"S100", L"S101", 20, 0},
                       Row{KxVl::kCriteriaPaired, L"S100", L"S101", 20, 0},
                       Row{KxVl::kCriteriaCut, L"S101", L"S100", 0, 0},
                       Row{KxVl::kCriteriaAdditionalSlope, L"S101", L"S100", 0, 0},
                       Row{KxVl::kCriteriaPaired, L"S101", L"S100", 0, 20},
                       Row{KxVl::kCriteriaShapes, L"S100", L"S101", 0, 0}}) {
    SCOPED_TRACE(testing::Message() << r.type << " " << CString(r.bottom).GetString());
    // Without this the next material would be renamed to stay unique and the set would grow with
    // each row.
    set.materialRemoveAll();
    KxRsVolumeMaterial* m = Material(r.type, {CalcDatum(r.bottom, 0), CalcDatum(r.top, 1)});
    // An area multiplied by this coefficient would be 24; the expected 20 shows that getArea, as
    // called here, leaves it out.
    m->setCoeffCut(1.2);
    const auto section = Calculate(m);
    EXPECT_EQ(section->typeCriteria(), r.type);
    EXPECT_STREQ(section->materialSetName().GetString(), L"Набор");
    EXPECT_EQ(vltest::Polygons(*section, 0).length(), r.first > 0 ? 1 : 0);
    EXPECT_EQ(vltest::Polygons(*section, 1).length(), r.second > 0 ? 1 : 0);
    double a = 0, b = 0;
    section->getArea(a, b, 0);
    EXPECT_NEAR(a, r.first, 1e-9);
    EXPECT_NEAR(b, r.second, 1e-9);
    for (int which : {0, 1})
      for (const ZcGePoint2dArray& ring : vltest::Polygons(*section, which)) EXPECT_TRUE(ring.first().isEqualTo(ring.last()));
  }
  EXPECT_NEAR(g_calcPlanLength, 20.0, 1e-9);  // the plan line runs from the left to the right end
}

TEST_F(MaterialCalculation, BottomLinesMergeIntoTheirUpperEnvelopeUnlessPaired) {
  // Upper envelope of the two bottoms: 100 over -20..-5, 100.5 over -5..20.
  auto merged = Calculate(Material(KxVl::kCriteriaCut, {CalcDatum(L"Left", 0), CalcDatum(L"Right", 0),
                                                         CalcDatum(L"Wide101", 1)}));
  double a = 0, b = 0;
  merged->getArea(a, b, 0);
  EXPECT_EQ(vltest::Polygons(*merged, 0).length(), 1);
  // Right replaces Left from -5 on, giving 15 + 12.5 = 27.5. Counting the overlap -5..0 for both
  // bottoms would give 32.5.
  EXPECT_NEAR(a, 15.0 * 1.0 + 25.0 * 0.5, 1e-9);
  // Paired: each bottom line with the top line, the first bottom first.
  set.materialRemoveAll();
  auto paired = Calculate(Material(KxVl::kCriteriaPaired, {CalcDatum(L"Split", 0), CalcDatum(L"S101", 1)}));
  ASSERT_EQ(vltest::Polygons(*paired, 0).length(), 2);
  // Held in a local because Polygons returns by value and the loops below walk over elements of
  // the list.
  const kxvl::LineList pairs = vltest::Polygons(*paired, 0);
  for (const ZcGePoint2d& p : pairs[0]) EXPECT_LE(p.x, -2.0 + 1e-9);
  for (const ZcGePoint2d& p : pairs[1]) EXPECT_GE(p.x, 2.0 - 1e-9);
  paired->getArea(a, b, 0);
  // Two strips, 8 wide and 1 high. Bridging the gap -2..2 would give 20.
  EXPECT_NEAR(a, 16.0, 1e-9);
}

TEST_F(MaterialCalculation, CrossSectionsShortProviderLinesAndIgnoredData) {
  MakeSection(line, {{-10, 99}, {10, 99}}, L"EG");
  MakeSection(line, {{0, 50}}, L"Point");
  double a = 0, b = 0;
  // A cross section found ignoring case, under a surface.
  auto section = Calculate(Material(KxVl::kCriteriaCut, {CalcDatum(L"eg", 0, KxRsVolumeMaterialCriteria::kDataSection),
                                                          CalcDatum(L"S100", 1)}));
  section->getArea(a, b, 0);
  EXPECT_NEAR(a, 20.0, 1e-9);
  // A one-point cross section, an unknown surface and a shape code give
  // no line.
  for (const Data& bottom : {CalcDatum(L"Point", 0, KxRsVolumeMaterialCriteria::kDataSection), CalcDatum(L"None", 0),
                             CalcDatum(L"S100", 0, KxRsVolumeMaterialCriteria::kDataShapeCode)}) {
    set.materialRemoveAll();
    section = Calculate(Material(KxVl::kCriteriaCut, {bottom, CalcDatum(L"S101", 1)}));
    EXPECT_EQ(vltest::Polygons(*section, 0).length(), 0);
  }
  // A provider's 2D line shorter than its 3D line is read to its end only:
  // the bottom runs -10..0 at 100 under the top at 101.
  set.materialRemoveAll();
  section = Calculate(Material(KxVl::kCriteriaCut, {CalcDatum(L"Short", 0), CalcDatum(L"S101", 1)}));
  section->getArea(a, b, 0);
  // Reading on to the third point, where the bottom falls to 90, would add a gap growing from 1 to
  // 11 over 10, or 60 more.
  EXPECT_NEAR(a, 10.0, 1e-9);
}

TEST_F(MaterialCalculation, UpdateFindsItsMaterialByNameOrKeepsWhatItHas) {
  Material(KxVl::kCriteriaCut, {CalcDatum(L"S100", 0), CalcDatum(L"S101", 1)});
  auto* object = new KxDbVolumeComputeMaterials();
  // The drawing object gets a clone, so renaming its set later leaves the fixture's set alone.
  object->materialSetAppend(static_cast<KxDbVolumeMaterialSet*>(set.clone()));
  const ZcDbObjectId owner = Add(object);
  auto section = std::make_unique<vltest::SectionAccess>();
  section->setSampleLineId(line);
  section->setMaterialDataId(owner);
  {
    Opened<KxDbVolumeComputeMaterials> open(owner);
    section->calculate(open->materialSetAt(0)->materialAt(0));
  }
  ASSERT_EQ(vltest::Polygons(*section, 0).length(), 1);
  // The surface moves: update recalculates.
  CalcSurfaces()[L"S101"].lines = {{{-10, 102}, {10, 102}}};
  section->update();
  double a = 0, b = 0;
  section->getArea(a, b, 0);
  // The gap is now 2 over a width of 20.
  EXPECT_NEAR(a, 40.0, 1e-9);
  // The set renamed: the section no longer finds its material and keeps
  // what it has.
  {
    // The scope ends the write access before update goes back to the owner through its id.
    Opened<KxDbVolumeComputeMaterials> open(owner, ZcDb::kForWrite);
    open->materialSetAt(0)->setName(CString(L"Другой"));
  }
  CalcSurfaces()[L"S101"].lines = {{{-10, 101}, {10, 101}}};
  section->update();
  section->getArea(a, b, 0);
  // The surface is back at 101, so a recalculation would give 20; 40 shows that the old polygons
  // stayed.
  EXPECT_NEAR(a, 40.0, 1e-9);
}

// Interpolates linearly on a line whose x rises. The strict comparisons leave out the vertices
// themselves and rule out a zero divisor; when inside is false the returned 0 means nothing.
double CalcElevation(const ZcGePoint2dArray& line, double x, bool& inside) {
  inside = false;
  for (int i = 0; i + 1 < line.length(); ++i)
    if (x > line[i].x && x < line[i + 1].x) {
      inside = true;
      return line[i].y + (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
    }
  return 0;
}

// Checks random lines against a brute-force maximum or minimum at sampled positions. The fixed
// seed repeats the same sequence on each run.
TEST(SurfaceEnvelopes, SeveralLinesGiveTheirEnvelopeWithoutOverlaps) {
  std::mt19937 rng(528663u);
  // A line has at most seven steps, so it ends by 10 + 7 * 4 = 38 and the sweep from -30.0137 to
  // 45 covers it whole.
  std::uniform_real_distribution<double> start(-30, 10), step(0.5, 4), height(-4, 4);
  std::uniform_int_distribution<int> lineCount(1, 5), pointCount(2, 8);
  for (int round = 0; round < 40; ++round) {
    kxvl::LineList lines;
    for (int k = lineCount(rng); k > 0; --k) {
      ZcGePoint2dArray l;
      double x = start(rng);
      for (int n = pointCount(rng); n > 0; --n, x += step(rng)) l.append(ZcGePoint2d(x, height(rng)));
      lines.append(l);
    }
    for (int upper : {1, 0}) {
      kxvl::LineList envelopes;
      vltest::SectionAccess::createSurfacePolyline(lines, envelopes, upper);
      ASSERT_GE(envelopes.length(), 1);
      // Strict comparison: two envelopes may not even touch, so at most one of them can answer for
      // a given x.
      for (int i = 0; i < envelopes.length(); ++i)
        for (int j = i + 1; j < envelopes.length(); ++j)
          EXPECT_TRUE(envelopes[i].last().x < envelopes[j].first().x || envelopes[j].last().x < envelopes[i].first().x);
      for (double x = -30.0137; x < 45; x += 0.611) {
        bool any = false;
        // Start values far outside the heights of -4..4, so the first line found replaces them.
        double want = upper ? -1e9 : 1e9;
        for (const ZcGePoint2dArray& l : lines) {
          bool in = false;
          const double y = CalcElevation(l, x, in);
          if (in) want = upper ? std::max(want, y) : std::min(want, y), any = true;
        }
        bool found = false;
        for (const ZcGePoint2dArray& e : envelopes) {
          bool in = false;
          const double y = CalcElevation(e, x, in);
          if (!in) continue;
          found = true;
          EXPECT_NEAR(y, want, 1e-7) << "round " << round << " at " << x;
        }
        // Fails both when an envelope bridges a gap between lines and when it misses a stretch
        // that a line covers.
        EXPECT_EQ(found, any) << "at " << x;
      }
    }
  }
}

}  // namespace
