// The alignment error style: components, the spiral length table, its
// record of every version, the design-norm checks and the drawing of the
// violations of the plan and of a profile.
#include "KxAgExports.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridor.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using agkit::AddCurve;
using agkit::AddSpiral;
using agkit::AddTangent;
using agkit::StartAt;


class ErrorStyle : public agkit::DrawingFixture {};

// An error style that checks only what a test switches on.
void ErrOnlyWhatIsAsked(KxDbAlignmentErrorStyle& s) {
  s.setTangentCheckAngle(0);
  s.setTangentCheckMinLength(0);
}

struct ErrFound {
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> texts;
  int result = 0;
};

ErrFound ErrValidate(KxDbAlignmentErrorStyle& s, KxDbAlignment& a, int combined = 0) {
  ErrFound f;
  f.result = s.validatePlan(&a, f.kinds, f.stations, f.texts, combined);
  return f;
}

// A tangent, a spiral of `length` into a curve of radius `radius` turning
// either way, the curve, a spiral out of 60, a tangent.
void ErrSpiralIntoCurve(KxDbAlignment& a, double length, double radius, bool left) {
  KxRsAlignmentPlan& plan = a.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 200);
  AddSpiral(plan, 1e20, radius, length, left);
  AddCurve(plan, radius, left ? 0.3 : -0.3);
  AddSpiral(plan, radius, 1e20, 60, left);
  AddTangent(plan, 200);
}

}  // namespace

TEST_F(ErrorStyle, NewStyleAndItsTable) {
  KxDbAlignmentErrorStyle s;
  ASSERT_EQ(s.displayStyle2dCount(), 7);
  EXPECT_EQ(s.displayStyle3dCount(), 0);
  ASSERT_EQ(s.displayHatchStyle2dCount(), 2);
  EXPECT_EQ(s.displayPlanSign()->visible(), 1);
  EXPECT_EQ(s.displayPlanSymbol()->visible(), 1);
  EXPECT_EQ(s.displayProfileSign()->visible(), 0);
  EXPECT_EQ(s.displayPlanSign()->name(), CString(L"План - Значок нарушения"));
  EXPECT_EQ(s.displayHatchProfileRegionGrade()->name(), CString(L" Профиль - Зона минимального уклона"));
  EXPECT_EQ(s.borderLayerId(), doc->database()->layerZero());
  ZcArray<KxDbAlignmentErrorStyle::SpiralLength>& rows = s.spiralLengthArray();
  ASSERT_EQ(rows.length(), 16);
  EXPECT_EQ(rows[0].radius, 4000.0);
  EXPECT_EQ(rows[15].radius, 250.0);
  EXPECT_EQ(s.findRadius(350), 13);
  EXPECT_EQ(s.findRadius(351), -1);

  const struct {
    double radius;
    int extrapolate;
    double least, greatest;
  } lookups[] = {{450, 0, 45, 80},  {900, 0, 30, 40},  {1100, 0, 25, 30},   {5000, 0, KxSt::kNoValue, KxSt::kNoValue},
                 {5000, 1, 20, 20}, {200, 1, 80, 160}, {200, 0, KxSt::kNoValue, KxSt::kNoValue}, {400, 0, 60, 100}};
  for (const auto& l : lookups) {
    double least = 0, greatest = 0;
    s.getSpiralLength(l.radius, least, greatest, l.extrapolate);
    EXPECT_NEAR(least, l.least, 1e-9) << l.radius;
    EXPECT_NEAR(greatest, l.greatest, 1e-9) << l.radius;
  }
  // Lookups sort the table.
  EXPECT_EQ(s.findRadius(350), 2);
  EXPECT_EQ(rows[0].radius, 250.0);
  double least = 0, greatest = 0;
  s.getSpiralLength(400, 1000, least, greatest, 0);  // 60 and 40 would not overlap
  EXPECT_EQ(least, KxSt::kNoValue);
  EXPECT_EQ(greatest, KxSt::kNoValue);
  s.getSpiralLength(500, 600, least, greatest, 0);
  EXPECT_EQ(least, 30.0);
  EXPECT_EQ(greatest, 60.0);
}

TEST_F(ErrorStyle, RecordsOfEveryVersion) {
  KxDbAlignmentErrorStyle written;
  written.setCurveMinRadius(900);
  written.setCurveSameDegreeCount(5);
  written.setProfileLength(123);
  written.setSpiralUseSpiralLengthArray(1);
  written.spiralLengthArray().removeAt(3);
  written.spiralLengthArray()[0].maxLength = 31;
  KxDbAlignmentErrorStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(written)), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(read), agkit::Filed(written));
  EXPECT_EQ(read.spiralLengthArray().length(), 15);
  EXPECT_EQ(read.curveSameDegreeCount(), 5);

  // Version 1 ends before the table: the reader's table and switch stay.
  std::vector<std::uint8_t> bytes = agkit::Filed(written);
  const std::size_t tableBytes = 4 /*switch*/ + 4 + 15 * 24;
  std::vector<std::uint8_t> v1(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(tableBytes));
  // The version follows the object style's part.
  kxp::MemoryDwgFiler base;
  ASSERT_EQ(written.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  const std::size_t at = base.buffer().size();
  ASSERT_EQ(v1[at], 2u);
  v1[at] = 1;
  KxDbAlignmentErrorStyle old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1), Zcad::eOk);
  EXPECT_EQ(old.curveMinRadius(), 900.0);
  EXPECT_EQ(old.profileLength(), 123.0);
  EXPECT_EQ(old.spiralUseSpiralLengthArray(), 0);
  EXPECT_EQ(old.spiralLengthArray().length(), 16);

  // A newer version: 301, nothing read.
  std::vector<std::uint8_t> v3 = bytes;
  v3[at] = 3;
  KxDbAlignmentErrorStyle newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, v3), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.curveMinRadius(), 1200.0);

  // A null border layer is read as layer "0".
  KxDbAlignmentErrorStyle noLayer;
  noLayer.setBorderLayerId(ZcDbObjectId::kNull);
  KxDbAlignmentErrorStyle withLayer;
  ASSERT_EQ(kxp::testing::readBytesInto(withLayer, agkit::Filed(noLayer)), Zcad::eOk);
  EXPECT_EQ(withLayer.borderLayerId(), doc->database()->layerZero());
}

// A failed read keeps what was read before the failure; a newer version
// takes the object style's part and leaves the own fields.
TEST_F(ErrorStyle, FailedReadsKeepWhatWasRead) {
  KxDbAlignmentErrorStyle written;
  written.setCurveMinRadius(900);
  written.setSpiralUseSpiralLengthArray(1);
  written.displayPlanSign()->setVisible(0);
  const std::vector<std::uint8_t> good = agkit::Filed(written);

  // Cut inside the seventh row: six rows, the fields before them read.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - (10 * 24 - 8));
  KxDbAlignmentErrorStyle partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.curveMinRadius(), 900.0);
  EXPECT_EQ(partial.spiralUseSpiralLengthArray(), 1);
  ASSERT_EQ(partial.spiralLengthArray().length(), 6);
  EXPECT_EQ(partial.spiralLengthArray()[5].radius, 1500.0);

  kxp::MemoryDwgFiler base;
  ASSERT_EQ(written.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  std::vector<std::uint8_t> v3 = good;
  v3[base.buffer().size()] = 3;
  KxDbAlignmentErrorStyle newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, v3), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.displayPlanSign()->visible(), 0);
  EXPECT_EQ(newer.curveMinRadius(), 1200.0);
  EXPECT_EQ(newer.spiralUseSpiralLengthArray(), 0);

  // Damaged records of any kind are read or refused without harm.
  const auto [ok, refused] = agkit::Mutate(good, 400, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbAlignmentErrorStyle probe;
    return kxp::testing::readBytesInto(probe, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 400);
}

TEST_F(ErrorStyle, CurveNorms) {
  KxDbAlignmentErrorStyle s;
  ErrOnlyWhatIsAsked(s);
  s.setCurveCheckMinRadius(1);
  KxDbAlignment a;
  for (const double sweep : {0.3, -0.3}) {
    StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 100);
    AddCurve(a.plan(), 1200, sweep);
    AddTangent(a.plan(), 100);
    EXPECT_EQ(ErrValidate(s, a).result, 0) << "a radius at its limit is no violation";
  }
  // R 1000, short: two violations apart, one of kind 6 combined.
  StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(a.plan(), 1000, 0.1);
  AddTangent(a.plan(), 100);
  s.setCurveCheckMinLength(1);
  const double middle = 100 + 50;
  ErrFound apart = ErrValidate(s, a);
  ASSERT_EQ(apart.kinds.length(), 2);
  EXPECT_EQ(apart.kinds[0], 4);
  EXPECT_EQ(apart.kinds[1], 5);
  EXPECT_NEAR(apart.stations[0], middle, 1e-6);
  ErrFound together = ErrValidate(s, a, 1);
  ASSERT_EQ(together.kinds.length(), 1);
  EXPECT_EQ(together.kinds[0], 6);
  EXPECT_EQ(together.texts[0].Find(L"\n") > 0, true);
  EXPECT_EQ(together.texts[0].Find(L"Радиус кривой меньше допустимого"), 0);

  // Curvature change between curves of 400 and 1000 turning the same way.
  KxDbAlignmentErrorStyle jump;
  ErrOnlyWhatIsAsked(jump);
  jump.setCurveCheckMaxDeltaSameDegree(1);
  jump.setCurveMaxDeltaSameDegree(0.001);
  StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(a.plan(), 400, 0.2);
  AddCurve(a.plan(), 1000, 0.1);
  AddTangent(a.plan(), 100);
  ErrFound j = ErrValidate(jump, a);
  ASSERT_EQ(j.kinds.length(), 1);
  EXPECT_EQ(j.kinds[0], 1);
  EXPECT_NEAR(j.stations[0], 100 + 400 * 0.2, 1e-6);  // the first curve's end
  EXPECT_EQ(j.texts[0].Find(L"Разность кривизны больше допустимой"), 0);
  // The change is 1/400 - 1/1000 = 0.0015: reported just below, not above.
  jump.setCurveMaxDeltaSameDegree(0.00149);
  EXPECT_EQ(ErrValidate(jump, a).result, 1);
  jump.setCurveMaxDeltaSameDegree(0.00151);
  EXPECT_EQ(ErrValidate(jump, a).result, 0);
}

// Tangent lengths between curves turning the same way or not, the PI
// turn angles and the radii of a compound curve, alone and combined, in
// station order. Plans: tangent 100, curve R 500 turning 0.2, tangent 100
// (its middle at station 250), a second curve turning 0.2 either way,
// tangent 100; or a compound curve of two radii between two tangents.
TEST_F(ErrorStyle, TangentAndTurnNorms) {
  using PlanOf = void (*)(KxRsAlignmentPlan&);
  const PlanOf sameWay = [](KxRsAlignmentPlan& p) {
    StartAt(p, ZcGePoint2d(0, 0), 0.0, 100);
    AddCurve(p, 500, 0.2);
    AddTangent(p, 100);
    AddCurve(p, 500, 0.2);
    AddTangent(p, 100);
  };
  const PlanOf reverse = [](KxRsAlignmentPlan& p) {
    StartAt(p, ZcGePoint2d(0, 0), 0.0, 100);
    AddCurve(p, 500, 0.2);
    AddTangent(p, 100);
    AddCurve(p, 500, -0.2);
    AddTangent(p, 100);
  };
  const PlanOf compound = [](KxRsAlignmentPlan& p) {
    StartAt(p, ZcGePoint2d(0, 0), 0.0, 100);
    AddCurve(p, 500, 0.1);
    AddCurve(p, 300, 0.1);
    AddTangent(p, 100);
  };
  struct TurnCase {
    const char* name;
    PlanOf plan;
    void (*norms)(KxDbAlignmentErrorStyle&);
    int combined;
    std::vector<int> kinds;
    const wchar_t* firstText;
  };
  const TurnCase cases[] = {
      {"short tangent between curves turning the same way", sameWay,
       [](KxDbAlignmentErrorStyle& s) {
         s.setTangentCheckMinLength(1);
         s.setTangentMinLengthSameDegree(150);
         s.setTangentMinLengthDifferentDegree(50);
       },
       0, {5}, L"Длина прямой меньше допустимой (прямая: "},
      {"the same tangent in a reverse curve", reverse,
       [](KxDbAlignmentErrorStyle& s) {
         s.setTangentCheckMinLength(1);
         s.setTangentMinLengthSameDegree(150);
         s.setTangentMinLengthDifferentDegree(50);
       },
       0, {}, nullptr},
      {"long tangent in a reverse curve", reverse,
       [](KxDbAlignmentErrorStyle& s) {
         s.setTangentCheckMaxLength(1);
         s.setTangentMaxLengthSameDegree(5000);
         s.setTangentMaxLengthDifferentDegree(80);
       },
       0, {5}, L"Длина прямой больше допустимой (прямая: "},
      {"turn angles and the tangent, by station", sameWay,
       [](KxDbAlignmentErrorStyle& s) {
         s.setTangentCheckAngle(1);
         s.setTangentMaxAngle(0.15);
         s.setTangentCheckMinLength(1);
         s.setTangentMinLengthSameDegree(150);
       },
       0, {1, 5, 1}, L"Угол поворота больше допустимого (угол: "},
      {"two radii turning one way, one allowed", compound,
       [](KxDbAlignmentErrorStyle& s) {
         s.setCurveCheckSameDegreeCount(1);
         s.setCurveSameDegreeCount(1);
       },
       0, {1}, L"Слишком много радиусов в составной кривой (радиусов: 2)"},
      {"turn and radii of one PI combined", compound,
       [](KxDbAlignmentErrorStyle& s) {
         s.setTangentCheckAngle(1);
         s.setTangentMaxAngle(0.15);
         s.setCurveCheckSameDegreeCount(1);
         s.setCurveSameDegreeCount(1);
       },
       1, {6}, L"Угол поворота больше допустимого (угол: "},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbAlignmentErrorStyle s;
    ErrOnlyWhatIsAsked(s);
    c.norms(s);
    KxDbAlignment a;
    c.plan(a.plan());
    const ErrFound f = ErrValidate(s, a, c.combined);
    EXPECT_EQ(f.result, c.kinds.empty() ? 0 : 1);
    ASSERT_EQ(f.kinds.length(), static_cast<int>(c.kinds.size()));
    for (int i = 0; i < f.kinds.length(); ++i) {
      EXPECT_EQ(f.kinds[i], c.kinds[static_cast<std::size_t>(i)]) << i;
      if (i > 0) {
        EXPECT_LE(f.stations[i - 1], f.stations[i]) << i;
      }
      if (f.kinds[i] == 5) {
        EXPECT_NEAR(f.stations[i], 250.0, 1e-6);
      }
    }
    if (c.firstText != nullptr) {
      EXPECT_EQ(f.texts[0].Find(c.firstText), 0);
    }
  }
  // Combined, the PI's two findings stand in one text, a line each.
  KxDbAlignmentErrorStyle both;
  ErrOnlyWhatIsAsked(both);
  cases[5].norms(both);
  KxDbAlignment a;
  compound(a.plan());
  const ErrFound f = ErrValidate(both, a, 1);
  ASSERT_EQ(f.texts.length(), 1);
  EXPECT_GT(f.texts[0].Find(L"\nСлишком много радиусов в составной кривой (радиусов: 2)"), 0);
}

// Records are put in station order by exchange: each is swapped with every
// later record of a smaller station, so two records of one PI can change
// places. Plan: tangent 100, curves R 500 and R 300 turning 0.1 each (their
// middles at 125 and 165), tangent 100; the PI lies between the middles.
TEST_F(ErrorStyle, RecordsAreOrderedByExchange) {
  KxDbAlignmentErrorStyle s;
  s.setTangentCheckMinLength(0);
  s.setCurveCheckSameDegreeCount(1);
  s.setCurveSameDegreeCount(1);
  s.setCurveCheckMinRadius(1);
  s.setCurveMinRadius(1000);
  KxDbAlignment a;
  StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(a.plan(), 500, 0.1);
  AddCurve(a.plan(), 300, 0.1);
  AddTangent(a.plan(), 100);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ASSERT_EQ(a.plan().getTangentIntersectionPoints(pis, 0, 0, 0), 1);
  ASSERT_EQ(pis.length(), 1);
  ASSERT_GT(pis[0].station, 125.0);
  ASSERT_LT(pis[0].station, 165.0);
  // Found: turn (PI), compound curve (PI), radius 500 (125), radius 300 (165).
  ErrFound f = ErrValidate(s, a);
  ASSERT_EQ(f.kinds.length(), 4);
  EXPECT_NEAR(f.stations[0], 125.0, 1e-6);
  EXPECT_EQ(f.texts[1].Find(L"Слишком много радиусов в составной кривой"), 0);
  EXPECT_EQ(f.texts[2].Find(L"Угол поворота больше допустимого"), 0);
  EXPECT_NEAR(f.stations[3], 165.0, 1e-6);
}

TEST_F(ErrorStyle, SpiralNorms) {
  KxDbAlignmentErrorStyle s;
  ErrOnlyWhatIsAsked(s);
  s.setSpiralUseSpiralLengthArray(1);
  KxDbAlignment a;
  const struct {
    double length;
    const wchar_t* text;
  } cases[] = {{40, L"Длина переходной кривой меньше допустимой"},
               {85, L"Длина переходной кривой больше допустимой"},
               {50, nullptr}};
  for (const bool left : {true, false})
    for (const auto& c : cases) {
      ErrSpiralIntoCurve(a, c.length, 450, left);
      ErrFound f = ErrValidate(s, a);
      // The exit spiral of 60 into R 450 passes (45 to 80).
      if (c.text == nullptr) {
        EXPECT_EQ(f.result, 0) << c.length;
        continue;
      }
      ASSERT_EQ(f.kinds.length(), 1) << c.length;
      EXPECT_EQ(f.kinds[0], 5);
      EXPECT_EQ(f.texts[0].Find(c.text), 0) << c.length;
      EXPECT_NEAR(f.stations[0], 200 + c.length / 2, 1e-6);
    }

  // A row without a greatest length sets no upper limit.
  for (int k = 0; k < s.spiralLengthArray().length(); ++k) s.spiralLengthArray()[k].maxLength = KxSt::kNoValue;
  ErrSpiralIntoCurve(a, 150, 450, true);
  EXPECT_EQ(ErrValidate(s, a).result, 0);

  // Length steps.
  KxDbAlignmentErrorStyle step;
  ErrOnlyWhatIsAsked(step);
  step.setSpiralCheckSamplingStep(1);
  ErrSpiralIntoCurve(a, 52, 450, true);
  ErrFound f = ErrValidate(step, a);
  ASSERT_EQ(f.kinds.length(), 1);
  EXPECT_EQ(f.kinds[0], 1);
  ErrSpiralIntoCurve(a, 50, 450, true);
  EXPECT_EQ(ErrValidate(step, a).result, 0);
  // A step of 0 has no multiples but 0: every spiral is reported.
  step.setSpiralSamplingStep(0.0);
  ErrSpiralIntoCurve(a, 50, 450, true);
  f = ErrValidate(step, a);
  ASSERT_EQ(f.kinds.length(), 2);
  EXPECT_EQ(f.texts[0].Find(L"Длина переходной кривой не кратна заданной"), 0);
}

TEST_F(ErrorStyle, PlanViolationsDrawnWithSignsSymbolsAndMarkers) {
  auto* objectStyle = new KxDbAlignmentStyle();
  ZcDbObjectId objectStyleId, errorStyleId;
  ASSERT_EQ(doc->database()->addZcDbObject(objectStyleId, objectStyle), Zcad::eOk);
  objectStyle->close();
  auto* errorStyle = new KxDbAlignmentErrorStyle();
  ASSERT_EQ(doc->database()->addZcDbObject(errorStyleId, errorStyle), Zcad::eOk);
  errorStyle->close();

  KxDbAlignment a;
  a.setStyleId(objectStyleId);
  a.setCheckError(1);
  a.setErrorStyleId(errorStyleId);
  KxRsAlignmentPlan& plan = a.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 300);
  AddCurve(plan, 300, 0.4);
  AddTangent(plan, 300);
  AddCurve(plan, 300, -0.4);
  AddTangent(plan, 300);

  kxp::RecordingDraw rec;
  ASSERT_TRUE(a.worldDraw(&rec));
  // Two PIs turn by more than the default 0: two marks, counting down.
  ASSERT_EQ(a.errorGsMarkerArray().length(), 2);
  EXPECT_EQ(a.errorGsMarkerArray()[0], INT_MAX);
  EXPECT_EQ(a.errorGsMarkerArray()[1], INT_MAX - 1);
  EXPECT_EQ(a.errorStringArray()[0].Find(L"Угол поворота больше допустимого"), 0);
  const std::vector<const kxp::RecordedCall*> discs = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(discs.size(), 2u);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ASSERT_EQ(plan.getTangentIntersectionPoints(pis, 0, 0, 0), 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(discs[k]->radius, 1.5, 1e-12);
    EXPECT_EQ(discs[k]->traits.fillType, kZcGiFillAlways);
    EXPECT_EQ(discs[k]->traits.selectionMarker, INT_MAX - k);
    const ZcGePoint2d want = a.pointLocation(pis[k].station, 2.5);
    EXPECT_NEAR(discs[k]->points[0].distanceTo(ZcGePoint3d(want.x, want.y, 0)), 0.0, 1e-9);
    EXPECT_EQ(discs[k]->traits.colorIndex(), 2);
  }
  bool symbol = false;
  for (const kxp::RecordedCall& c : rec.calls())
    if ((c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) && c.text.find(L"Г") != std::wstring::npos) {
      symbol = true;
      EXPECT_NEAR(c.height, 1.5, 1e-9);
    }
  EXPECT_TRUE(symbol);

  // In a shaded view the violations are not drawn and the marks stay.
  KxDbAlignmentErrorStyle* opened = nullptr;
  ASSERT_EQ(zcdbOpenObject(opened, errorStyleId, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  opened->draw(&shaded, &a, ZcDbObjectId::kNull);
  opened->close();
  EXPECT_EQ(shaded.count(kxp::GiCall::Circle), 0);
  EXPECT_EQ(a.errorGsMarkerArray().length(), 2);

  // In a drag nothing of the violations is drawn and the marks stay.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  ASSERT_TRUE(a.worldDraw(&drag));
  EXPECT_EQ(drag.count(kxp::GiCall::Circle), 0);
  EXPECT_EQ(a.errorGsMarkerArray().length(), 2);
}

namespace {

// The profile of the test: a PVI list (station, elevation). Legs steeper
// than the style's entering grade are violations at their end PVI, legs
// flatter than the least grade are zones.
int ErrProfileViolations(ZcDbObject*, KxDbAlignmentErrorStyle* style, ZcArray<int>& kinds, ZcArray<double>& stations,
                      ZcArray<CString>& texts, ZcArray<ZcGePoint2d>&, ZcArray<CString>&,
                      ZcArray<ZcGePoint2d>& gradeZones, ZcArray<CString>& gradeTexts) {
  const double pvi[][2] = {{0, 100}, {300, 103}, {500, 103.2}, {900, 99}};
  for (int k = 1; k < 4; ++k) {
    const double grade = (pvi[k][1] - pvi[k - 1][1]) / (pvi[k][0] - pvi[k - 1][0]);
    if (std::fabs(grade) > style->profileGradeIn()) {
      kinds.append(2);
      stations.append(pvi[k][0]);
      texts.append(CString(L"Уклон"));
    }
    if (std::fabs(grade) < style->profileGradeMinimum()) {
      gradeZones.append(ZcGePoint2d(pvi[k - 1][0], pvi[k][0]));
      gradeTexts.append(CString(L"Малый уклон"));
    }
  }
  return kinds.isEmpty() && gradeZones.isEmpty() ? 0 : 1;
}

}  // namespace

TEST_F(ErrorStyle, ProfileViolationsFromTheProfileModule) {
  ZcDbDatabase* db = doc->database();
  auto* objectStyle = new KxDbAlignmentStyle();
  ZcDbObjectId objectStyleId, errorStyleId, profileId;
  ASSERT_EQ(db->addZcDbObject(objectStyleId, objectStyle), Zcad::eOk);
  objectStyle->close();
  auto* errorStyle = new KxDbAlignmentErrorStyle();
  errorStyle->setTangentCheckAngle(0);
  errorStyle->displayProfileSign()->setVisible(1);
  errorStyle->displayProfileRegionGrade()->setVisible(1);
  ASSERT_EQ(db->addZcDbObject(errorStyleId, errorStyle), Zcad::eOk);
  errorStyle->close();
  auto* profile = new KxDbCorridor();  // any styled entity stands for the profile
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();

  KxDbAlignment a;
  a.setStyleId(objectStyleId);
  StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 1000);
  KxDbAlignmentErrorStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, errorStyleId, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw none;
  style->draw(&none, &a, profileId);  // no callback yet: nothing
  EXPECT_EQ(a.errorGsMarkerArray().length(), 0);

  kxagSetAlignmentGetProfileErrorDataFunc(&ErrProfileViolations);
  kxp::RecordingDraw rec;
  style->draw(&rec, &a, profileId);
  kxagSetAlignmentGetProfileErrorDataFunc(nullptr);
  style->close();
  // The flat leg 300..500 is a zone, the steep leg up to 900 a violation;
  // the first leg (0.01) is steeper than 0.008 too.
  ASSERT_EQ(a.errorStringArray().length(), 3);
  EXPECT_EQ(a.errorStringArray()[0], CString(L"Малый уклон"));
  EXPECT_EQ(a.errorGsMarkerArray()[0], INT_MAX);
  EXPECT_EQ(a.errorGsMarkerArray()[2], INT_MAX - 2);
  // The zone's outline runs from station 300 to 500 between offsets -1 and 0.
  bool outline = false;
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (c.traits.selectionMarker != INT_MAX || c.points.size() < 4) continue;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const ZcGePoint3d& p : c.points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    if (std::fabs(minX - 300) < 1e-6 && std::fabs(maxX - 500) < 1e-6 && std::fabs(maxY - minY - 1) < 1e-6)
      outline = true;
  }
  EXPECT_TRUE(outline);
  // Profile signs lie on the other side: centre at offset -2.5.
  const std::vector<const kxp::RecordedCall*> discs = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(discs.size(), 2u);
  const ZcGePoint2d want = a.pointLocation(300.0, -2.5);
  EXPECT_NEAR(discs[0]->points[0].distanceTo(ZcGePoint3d(want.x, want.y, 0)), 0.0, 1e-9);
}

namespace {

// Two vertical-curve zones: one reaching before the plan's start, one
// wholly before it.
int ErrZonesOutsideThePlan(ZcDbObject*, KxDbAlignmentErrorStyle*, ZcArray<int>&, ZcArray<double>&, ZcArray<CString>&,
                           ZcArray<ZcGePoint2d>& curveZones, ZcArray<CString>& curveTexts, ZcArray<ZcGePoint2d>&,
                           ZcArray<CString>&) {
  curveZones.append(ZcGePoint2d(-10, 30));
  curveTexts.append(CString(L"Кривая 1"));
  curveZones.append(ZcGePoint2d(-50, -20));
  curveTexts.append(CString(L"Кривая 2"));
  return 1;
}

}  // namespace

TEST_F(ErrorStyle, ZonesAreClampedToThePlanOrSkipped) {
  ZcDbDatabase* db = doc->database();
  auto* objectStyle = new KxDbAlignmentStyle();
  ZcDbObjectId objectStyleId, errorStyleId, profileId;
  ASSERT_EQ(db->addZcDbObject(objectStyleId, objectStyle), Zcad::eOk);
  objectStyle->close();
  auto* errorStyle = new KxDbAlignmentErrorStyle();
  errorStyle->setTangentCheckAngle(0);
  errorStyle->displayProfileRegionCurve()->setVisible(1);
  ASSERT_EQ(db->addZcDbObject(errorStyleId, errorStyle), Zcad::eOk);
  errorStyle->close();
  auto* profile = new KxDbCorridor();
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();

  KxDbAlignment a;
  a.setStyleId(objectStyleId);
  StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 1000);
  KxDbAlignmentErrorStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, errorStyleId, ZcDb::kForRead), Zcad::eOk);
  kxagSetAlignmentGetProfileErrorDataFunc(&ErrZonesOutsideThePlan);
  kxp::RecordingDraw rec;
  style->draw(&rec, &a, profileId);
  kxagSetAlignmentGetProfileErrorDataFunc(nullptr);
  style->close();
  // Only the first zone is drawn, from the plan's start station to 30,
  // between offsets 0 and 1.
  ASSERT_EQ(a.errorStringArray().length(), 1);
  EXPECT_EQ(a.errorStringArray()[0], CString(L"Кривая 1"));
  bool outline = false;
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (c.traits.selectionMarker != INT_MAX || c.points.size() < 4) continue;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const ZcGePoint3d& p : c.points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    if (std::fabs(minX) < 1e-6 && std::fabs(maxX - 30) < 1e-6 && std::fabs(maxY - minY - 1) < 1e-6) outline = true;
  }
  EXPECT_TRUE(outline);
}

// A spiral length a rounding error below a multiple of the step leaves a
// remainder of almost the whole step: it is not a multiple and is reported.
TEST_F(ErrorStyle, SpiralStepIsJudgedByTheRemainder) {
  KxDbAlignmentErrorStyle step;
  ErrOnlyWhatIsAsked(step);
  step.setSpiralCheckSamplingStep(1);
  step.setSpiralSamplingStep(5.0);
  KxDbAlignment a;
  ErrSpiralIntoCurve(a, 50.0 - 1e-9, 450, true);
  ASSERT_GT(std::fmod(a.plan().at(1)->length(0), 5.0), 4.9);
  const ErrFound f = ErrValidate(step, a);
  ASSERT_EQ(f.kinds.length(), 1);
  EXPECT_EQ(f.kinds[0], 1);
  EXPECT_EQ(f.texts[0].Find(L"Длина переходной кривой не кратна заданной"), 0);
}

namespace {
struct ErrRegion : KxDbAlignmentErrorStyle {
  using KxDbAlignmentErrorStyle::getRegion;
};
}  // namespace

// A zone inside a spiral follows the spiral's chords: the outline takes the
// points of the spiral's approximation by the style's chord count, so every
// vertex lies on the alignment or on its offset.
TEST_F(ErrorStyle, ZoneOutlineFollowsTheSpiral) {
  auto* objectStyle = new KxDbAlignmentStyle();
  objectStyle->setSpiralSegmentCount(20);
  ZcDbObjectId objectStyleId;
  ASSERT_EQ(doc->database()->addZcDbObject(objectStyleId, objectStyle), Zcad::eOk);
  objectStyle->close();
  KxDbAlignment a;
  a.setStyleId(objectStyleId);
  ErrSpiralIntoCurve(a, 50.0, 450, true);
  const ErrRegion region;
  ZcArray<ZcGePoint2d> points;
  ZcArray<double> bulges;
  ASSERT_EQ(region.getRegion(&a, 210.0, 240.0, 0.0, 1.0, points, bulges), 1);
  // Chords of 2.5 m: a dozen vertices on each side of the 30 m zone.
  EXPECT_GE(points.length(), 2 * 10 + 1);
  for (int i = 0; i < points.length(); ++i) {
    const double off = std::fabs(a.plan().stationOffset(points[i]).y);
    EXPECT_TRUE(off < 0.01 || std::fabs(off - 1.0) < 0.01) << i << " " << off;
  }
}

namespace {

// The record laid out field by field from the writing steps, each field
// given a value of its own, so that two fields swapped in the record (or in
// the reader) show.
TEST_F(ErrorStyle, RecordLaysOutTheFieldsInTheirOrder) {
  ZcDbDatabase* db = doc->database();
  const ZcDbObjectId planText = db->textstyle(), layer = db->layerZero();
  KxDbAlignmentErrorStyle s;
  s.setPlanTextStyle(planText);
  s.setProfileTextStyle(ZcDbObjectId::kNull);
  s.setBorderLayerId(layer);
  double next = 0.5;
  auto value = [&next]() { return next += 1.25; };
  // Doubles in writing order; every switch is on except where it is off by
  // default, so that a switch read into another switch shows.
  const double planSignOffset = value(), planSignSize = value(), tangentMaxAngle = value(),
               tangentMinSame = value(), tangentMinDifferent = value(), tangentMaxSame = value(),
               tangentMaxDifferent = value(), curveMinRadius = value(), curveMaxRadius = value(),
               curveMinLength = value(), curveMaxLength = value(), curveMaxDelta = value(),
               spiralMinLength = value(), spiralMaxLength = value(), spiralStep = value(),
               profileSignOffset = value(), profileSignSize = value(), vcLeft = value(), vcRight = value(),
               gradeLeft = value(), gradeRight = value(), gradeMinimum = value(), gradeIn = value(),
               gradeOut = value(), changeCrest = value(), changeSag = value(), radiusCrest = value(),
               radiusSag = value(), profileLength = value();
  s.setPlanSignOffset(planSignOffset);
  s.setPlanSignSize(planSignSize);
  s.setTangentCheckAngle(0);
  s.setTangentMaxAngle(tangentMaxAngle);
  s.setTangentCheckMinLength(1);
  s.setTangentMinLengthSameDegree(tangentMinSame);
  s.setTangentMinLengthDifferentDegree(tangentMinDifferent);
  s.setTangentCheckMaxLength(0);
  s.setTangentMaxLengthSameDegree(tangentMaxSame);
  s.setTangentMaxLengthDifferentDegree(tangentMaxDifferent);
  s.setCurveCheckMinRadius(1);
  s.setCurveMinRadius(curveMinRadius);
  s.setCurveCheckMaxRadius(0);
  s.setCurveMaxRadius(curveMaxRadius);
  s.setCurveCheckMinLength(1);
  s.setCurveMinLength(curveMinLength);
  s.setCurveCheckMaxLength(0);
  s.setCurveMaxLength(curveMaxLength);
  s.setCurveCheckSameDegreeCount(1);
  s.setCurveSameDegreeCount(-7);
  s.setCurveCheckMaxDeltaSameDegree(0);
  s.setCurveMaxDeltaSameDegree(curveMaxDelta);
  s.setSpiralCheckMinLength(1);
  s.setSpiralMinLength(spiralMinLength);
  s.setSpiralCheckMaxLength(0);
  s.setSpiralMaxLength(spiralMaxLength);
  s.setSpiralCheckSamplingStep(1);
  s.setSpiralSamplingStep(spiralStep);
  s.setBorderCheck(0);
  s.setProfileSignOffset(profileSignOffset);
  s.setProfileSignSize(profileSignSize);
  s.setProfileVerticalCurveLeftOffset(vcLeft);
  s.setProfileVerticalCurveRightOffset(vcRight);
  s.setProfileGradeMinimumLeftOffset(gradeLeft);
  s.setProfileGradeMinimumRightOffset(gradeRight);
  s.setProfileCheckGeometry(0);
  s.setProfileCheckGradeMinimum(1);
  s.setProfileGradeMinimum(gradeMinimum);
  s.setProfileCheckGrade(0);
  s.setProfileGradeIn(gradeIn);
  s.setProfileGradeOut(gradeOut);
  s.setProfileCheckGradeChange(1);
  s.setProfileGradeChangeCrest(changeCrest);
  s.setProfileGradeChangeSag(changeSag);
  s.setProfileCheckRadius(0);
  s.setProfileRadiusCrest(radiusCrest);
  s.setProfileRadiusSag(radiusSag);
  s.setProfileCheckLength(1);
  s.setProfileLength(profileLength);
  s.setSpiralUseSpiralLengthArray(1);
  s.spiralLengthArray().setLogicalLength(2);
  s.spiralLengthArray()[0] = {700.0, 31.0, 41.0};
  s.spiralLengthArray()[1] = {300.0, 81.0, 161.0};

  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(s.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(2);
  f.writeHardPointerId(planText);
  f.writeDouble(planSignOffset);
  f.writeDouble(planSignSize);
  f.writeBoolean(0);
  f.writeDouble(tangentMaxAngle);
  f.writeBoolean(1);
  f.writeDouble(tangentMinSame);
  f.writeDouble(tangentMinDifferent);
  f.writeBoolean(0);
  f.writeDouble(tangentMaxSame);
  f.writeDouble(tangentMaxDifferent);
  f.writeBoolean(1);
  f.writeDouble(curveMinRadius);
  f.writeBoolean(0);
  f.writeDouble(curveMaxRadius);
  f.writeBoolean(1);
  f.writeDouble(curveMinLength);
  f.writeBoolean(0);
  f.writeDouble(curveMaxLength);
  f.writeBoolean(1);
  f.writeInt32(-7);
  f.writeBoolean(0);
  f.writeDouble(curveMaxDelta);
  f.writeBoolean(1);
  f.writeDouble(spiralMinLength);
  f.writeBoolean(0);
  f.writeDouble(spiralMaxLength);
  f.writeBoolean(1);
  f.writeDouble(spiralStep);
  f.writeBoolean(0);
  f.writeHardPointerId(layer);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  for (double v : {profileSignOffset, profileSignSize, vcLeft, vcRight, gradeLeft, gradeRight}) f.writeDouble(v);
  f.writeBoolean(0);
  f.writeBoolean(1);
  f.writeDouble(gradeMinimum);
  f.writeBoolean(0);
  f.writeDouble(gradeIn);
  f.writeDouble(gradeOut);
  f.writeBoolean(1);
  f.writeDouble(changeCrest);
  f.writeDouble(changeSag);
  f.writeBoolean(0);
  f.writeDouble(radiusCrest);
  f.writeDouble(radiusSag);
  f.writeBoolean(1);
  f.writeDouble(profileLength);
  f.writeBoolean(1);
  f.writeInt32(2);
  for (double v : {700.0, 31.0, 41.0, 300.0, 81.0, 161.0}) f.writeDouble(v);
  EXPECT_EQ(agkit::Filed(s), f.buffer());

  // Read into a default style, the record files the same bytes again and
  // gives the values back field by field.
  KxDbAlignmentErrorStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, f.buffer()), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(read), f.buffer());
  EXPECT_EQ(read.tangentCheckAngle(), 0);
  EXPECT_EQ(read.curveSameDegreeCount(), -7);
  EXPECT_EQ(read.spiralSamplingStep(), spiralStep);
  EXPECT_EQ(read.profileVerticalCurveRightOffset(), vcRight);
  EXPECT_EQ(read.profileCheckLength(), 1);
}

}  // namespace

namespace {

// A style whose lists hold fewer components than the constructor makes, as
// a record from an older or damaged file may: the writer files what the
// lists hold.
struct ErrFewComponents : KxDbAlignmentErrorStyle {
  ErrFewComponents(int displays, int hatches) {
    while (m_arrDisplayStyles2d.length() > displays) {
      delete m_arrDisplayStyles2d.last();
      m_arrDisplayStyles2d.removeLast();
    }
    while (m_arrDisplayHatchStyles2d.length() > hatches) {
      delete m_arrDisplayHatchStyles2d.last();
      m_arrDisplayHatchStyles2d.removeLast();
    }
  }
};

// Restores the working drawing when a test that clears it ends.
struct ErrWorkingDrawing {
  ZcDbDatabase* saved = zcdbHostApplicationServices()->workingDatabase();
  ~ErrWorkingDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(saved); }
};

// A record with fewer components is read with the ones it holds; each
// accessor past them answers null, the others the component read.
TEST_F(ErrorStyle, RecordWithFewerComponentsAnswersNullPastThem) {
  struct Case {
    int displays, hatches;
  };
  for (const Case c : {Case{5, 0}, Case{6, 1}, Case{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.displays << " components, " << c.hatches << " hatch components");
    const ErrFewComponents written(c.displays, c.hatches);
    KxDbAlignmentErrorStyle read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(written)), Zcad::eOk);
    ASSERT_EQ(read.displayStyle2dCount(), c.displays);
    ASSERT_EQ(read.displayHatchStyle2dCount(), c.hatches);
    KxRsDisplayStyle* const displays[] = {read.displayPlanSign(),          read.displayPlanSymbol(),
                                          read.displayBorderSign(),        read.displayProfileSign(),
                                          read.displayProfileSymbol(),     read.displayProfileRegionGrade(),
                                          read.displayProfileRegionCurve()};
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(displays[k], k < c.displays ? read.displayStyle2dAt(k) : nullptr) << "component " << k;
    KxRsDisplayHatchStyle* const hatches[] = {read.displayHatchProfileRegionGrade(),
                                              read.displayHatchProfileRegionCurve()};
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(hatches[k], k < c.hatches ? read.displayHatchStyle2dAt(k) : nullptr) << "hatch component " << k;
  }
}

// With no working drawing a new style has no text styles and no layer, and
// a record with a null layer read into a style outside any drawing keeps it
// null; both leave the host running.
TEST_F(ErrorStyle, NoWorkingDrawingLeavesTheIdsNull) {
  ErrWorkingDrawing restore;
  KxDbAlignmentErrorStyle noLayer;
  noLayer.setBorderLayerId(ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> record = agkit::Filed(noLayer);
  KxDbAlignmentErrorStyle read;
  ASSERT_FALSE(read.borderLayerId().isNull());

  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, record), Zcad::eOk);
  EXPECT_TRUE(read.borderLayerId().isNull());
  EXPECT_EQ(read.curveMinRadius(), 1200.0);

  const KxDbAlignmentErrorStyle made;
  EXPECT_TRUE(made.planTextStyle().isNull());
  EXPECT_TRUE(made.profileTextStyle().isNull());
  EXPECT_TRUE(made.borderLayerId().isNull());
  EXPECT_EQ(made.displayStyle2dCount(), 7);
}

}  // namespace
