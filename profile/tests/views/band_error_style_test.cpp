// The violation-control band style: the check of a profile against its
// limits (points and too flat zones), the zones of vertical curves against
// closed forms, the drawing inside a band, the band record of type 4, a
// style made from an alignment's error style, and filing.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxGeParabola.h"
#include "KxRsProfileViewBand.h"

#include <KxDbAlignment.h>
#include <KxDbAlignmentErrorStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ed/CommandLine.h>
#include <ge/CircArc2d.h>
#include <ge/Polyline2d.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Err = KxDbProfileViewBandStyleError;

struct BeFound {
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> messages, zoneTexts;
  ZcArray<ZcGePoint2d> zones;
  int result = 0;
};

class BandErrorStyle : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
    auto* alignment = new KxDbAlignment();
    alignment->plan().append(ZcGePolyline2d(ZcGePoint2dArray{ZcGePoint2d(0, 0), ZcGePoint2d(2000, 0)}));
    ASSERT_EQ(db.addZcDbObject(alignmentId, alignment), Zcad::eOk);
    alignment->close();
  }
  void TearDown() override {
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  // A profile by (station, elevation) PVIs on the test alignment.
  void Make(KxDbProfile& p, std::initializer_list<std::pair<double, double>> pvis) {
    p.setAlignmentId(alignmentId);
    for (const auto& [s, e] : pvis) p.pviAppend(s, e);
  }
  BeFound Check(const Err& style, KxDbProfile& p, int combined) {
    BeFound f;
    f.result = style.validateProfile(&p, f.kinds, f.stations, f.messages, combined, f.zones, f.zoneTexts);
    return f;
  }
  ZcDbDatabase db{true};
  ZcDbObjectId alignmentId;
};

int BeCountNear(const ZcArray<double>& list, double value) {
  int n = 0;
  for (double v : list) n += std::fabs(v - value) < 1e-6 ? 1 : 0;
  return n;
}

// The box of what was drawn with a selection marker.
void BeExtents(const kxp::RecordingDraw& rec, long marker, double& lo, double& hi, double& ylo, double& yhi) {
  lo = ylo = 1e300;
  hi = yhi = -1e300;
  for (const kxp::RecordedCall& call : rec.calls())
    if (call.traits.selectionMarker == marker)
      for (const ZcGePoint3d& q : call.points) {
        lo = std::min(lo, q.x), hi = std::max(hi, q.x), ylo = std::min(ylo, q.y), yhi = std::max(yhi, q.y);
      }
}

}  // namespace

TEST_F(BandErrorStyle, GradesAndGradeChangesAtPVIs) {
  Err style;
  {
    // In 0.01, out 0.02 at station 300: both grades over their limits.
    KxDbProfile p;
    Make(p, {{0, 0}, {300, 3}, {600, 9}});
    const BeFound combined = Check(style, p, 1);
    ASSERT_EQ(combined.result, 1);
    ASSERT_EQ(BeCountNear(combined.stations, 300.0), 1);
    const int at = combined.stations[0] == 300.0 ? 0 : 1;
    EXPECT_EQ(combined.kinds[at], Err::kSeveral);
    const CString& text = combined.messages[at];
    EXPECT_EQ(text.Find(L"Уклон больше допустимого (входной: "), 0);
    EXPECT_GT(text.Find(L"\nУклон больше допустимого (выходной: "), 0);
    const BeFound separate = Check(style, p, 0);
    int grades = 0;
    for (int i = 0; i < separate.kinds.length(); ++i)
      if (separate.stations[i] == 300.0) {
        EXPECT_EQ(separate.kinds[i], Err::kGrade);
        EXPECT_EQ(separate.messages[i].Find(L"\n"), -1);
        ++grades;
      }
    EXPECT_EQ(grades, 2);
  }
  // d = 0.013 over 0.012: a crest one way, a sag the other.
  const struct {
    double e1, e2;
    const wchar_t* word;
  } cases[] = {{2.1, 0.3, L"(горб: "}, {-1.8, 0.3, L"(яма: "}};
  for (const auto& c : cases) {
    KxDbProfile p;
    Make(p, {{0, 0}, {300, c.e1}, {600, c.e2}});
    const BeFound f = Check(style, p, 1);
    ASSERT_EQ(f.kinds.length(), 1) << c.word;
    EXPECT_EQ(f.kinds[0], Err::kGradeChange);
    EXPECT_EQ(f.stations[0], 300.0);
    EXPECT_GT(f.messages[0].Find(c.word), 0);
    EXPECT_TRUE(f.zones.isEmpty());
  }
  {
    // A limit of 0.014 lets the same corner pass.
    Err lenient;
    lenient.setGradeChangeCrest(0.014);
    KxDbProfile p;
    Make(p, {{0, 0}, {300, 2.1}, {600, 0.3}});
    EXPECT_EQ(Check(lenient, p, 1).result, 0);
  }
}

TEST_F(BandErrorStyle, ShortTangentsAndCurves) {
  Err style;
  {
    // A tangent of 150 is marked at its middle even in combined mode.
    KxDbProfile p;
    Make(p, {{0, 0}, {150, 0.9}, {450, 2.7}});
    const BeFound f = Check(style, p, 1);
    ASSERT_EQ(f.kinds.length(), 1);
    EXPECT_EQ(f.kinds[0], Err::kLength);
    EXPECT_DOUBLE_EQ(f.stations[0], 75.0);
    EXPECT_EQ(f.messages[0].Find(L"Длина меньше допустимой (прямая: "), 0);
  }
  {
    // A crest of radius 600 and length under 200: radius and length.
    KxDbProfile p;
    Make(p, {{0, 0}, {400, 6}, {800, 0}});
    ASSERT_EQ(p.pviAt(1)->setCurveCircular(KxRsProfilePVI::kConditionRadius, 600.0, 0), 1);
    ASSERT_EQ(p.calculate(), 1);
    Err curves;
    curves.setCheckGrade(0);
    curves.setCheckGradeMinimum(0);
    const BeFound f = Check(curves, p, 1);
    ASSERT_EQ(BeCountNear(f.stations, 400.0), 1);
    const int at = f.stations.find(400.0);
    EXPECT_EQ(f.kinds[at], Err::kSeveral);
    EXPECT_EQ(f.messages[at].Find(L"Радиус меньше допустимого (выпуклая: "), 0);
    EXPECT_GT(f.messages[at].Find(L"\nДлина меньше допустимой (кривая: "), 0);
  }
}

TEST_F(BandErrorStyle, PVIOnAPlanSpiral) {
  KxDbAlignment* alignment = nullptr;
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite), Zcad::eOk);
  KxRsAlignmentPlan& plan = alignment->plan();
  plan.append(new KxRsPlanEntitySpiral(ZcGePoint2d(2000, 0), 1e20, 0.0, 500.0, 100.0, 0.0));
  ASSERT_EQ(plan.count(), 2);
  const double s0 = plan.at(1)->startStation(0), s1 = plan.at(1)->endStation(0);
  alignment->close();
  ASSERT_LT(s0, s1);
  KxDbProfile p;
  const double mid = (s0 + s1) / 2.0;
  Make(p, {{0, 0}, {mid, mid * 0.006}, {2 * mid, 0}});
  Err style;
  style.setCheckLength(0);
  style.setCheckGradeMinimum(0);
  const BeFound f = Check(style, p, 0);
  ASSERT_EQ(f.kinds.length(), 1);
  EXPECT_EQ(f.kinds[0], Err::kGeometry);
  EXPECT_EQ(f.stations[0], mid);
  EXPECT_EQ(f.messages[0], CString(L"Вершина профиля лежит на пререходной кривой в плане"));
  style.setCheckGeometry(0);
  EXPECT_EQ(Check(style, p, 0).result, 0);
  // In combined mode the spiral opens the PVI's one entry, the grade that
  // is too steep coming in on the next line.
  KxDbProfile steep;
  Make(steep, {{0, 0}, {mid, mid * 0.01}, {2 * mid, 0}});
  style.setCheckGeometry(1);
  style.setCheckGradeChange(0);
  const BeFound c = Check(style, steep, 1);
  ASSERT_EQ(BeCountNear(c.stations, mid), 1);
  const int at = c.stations.find(mid);
  EXPECT_EQ(c.kinds[at], Err::kSeveral);
  EXPECT_EQ(c.messages[at].Find(L"Вершина профиля лежит на пререходной кривой в плане\nУклон больше допустимого (входной: "),
            0);
}

TEST_F(BandErrorStyle, MinimumGradeZonesOfCurvesAgainstClosedForms) {
  ZcGePoint2d zone;
  // The grade runs linearly along a parabola: 0.001 -> 0.009 over 80 from
  // 1000 is under 0.005 for its first half.
  ASSERT_EQ(Err::getGradeMinimumRegionForVerticalCurve(KxGeParabola(ZcGePoint2d(1000, 50), 0.001, 0.009, 80), 0.005,
                                                       zone),
            1);
  EXPECT_NEAR(zone.x, 1000.0, 1e-9);
  EXPECT_NEAR(zone.y, 1040.0, 1e-9);
  ASSERT_EQ(Err::getGradeMinimumRegionForVerticalCurve(KxGeParabola(ZcGePoint2d(0, 50), -0.01, 0.01, 100), 0.005, zone),
            1);
  EXPECT_NEAR(zone.x, 25.0, 1e-9);
  EXPECT_NEAR(zone.y, 75.0, 1e-9);
  EXPECT_EQ(Err::getGradeMinimumRegionForVerticalCurve(KxGeParabola(ZcGePoint2d(0, 50), 0.01, 0.03, 100), 0.005, zone),
            0);
  // A sag arc of radius R about (500, 100 + R): the tangent's slope is
  // (x - 500) / sqrt(R^2 - (x - 500)^2), under m where
  // |x - 500| < m R / sqrt(1 + m^2).
  const double r = 2000.0, m = 0.005;
  const double half = m * r / std::sqrt(1.0 + m * m);
  const ZcGePoint2d c(500, 100 + r);
  const auto below = [&](double x) { return ZcGePoint2d(x, c.y - std::sqrt(r * r - (x - c.x) * (x - c.x))); };
  const struct {
    double from, to, zoneFrom, zoneTo;
  } arcs[] = {{440, 560, 500 - half, 500 + half},  // both ends steep
              {495, 560, 495, 500 + half},         // starts flat
              {440, 505, 500 - half, 505},         // ends flat
              {497, 503, 497, 503}};               // flat throughout
  for (const auto& a : arcs) {
    const ZcGeCircArc2d arc(below(a.from), below((a.from + a.to) / 2.0), below(a.to));
    ASSERT_EQ(Err::getGradeMinimumRegionForVerticalCurve(arc, m, zone), 1) << a.from;
    EXPECT_NEAR(zone.x, a.zoneFrom, 1e-6) << a.from;
    EXPECT_NEAR(zone.y, a.zoneTo, 1e-6) << a.from;
  }
  const ZcGeCircArc2d steep(below(560), below(580), below(600));
  EXPECT_EQ(Err::getGradeMinimumRegionForVerticalCurve(steep, m, zone), 0);
}

TEST_F(BandErrorStyle, FlatTangentsJoinAndTheNoZoneMessage) {
  KxDbProfile p;
  // Flat 100..220 (0.001) and 220..260 (0.002) between steep tangents.
  Make(p, {{0, 0}, {100, 2}, {220, 2.12}, {260, 2.2}, {400, 5}});
  Err style;
  ZcArray<double> starts, ends;
  ASSERT_EQ(style.getGradeMinimumRegion(&p, 0.005, starts, ends), 1);
  ASSERT_EQ(starts.length(), 1);
  EXPECT_NEAR(starts[0], 100.0, 1e-9);
  EXPECT_NEAR(ends[0], 260.0, 1e-9);
  const BeFound f = Check(style, p, 1);
  ASSERT_EQ(f.zones.length(), 1);
  EXPECT_EQ(f.zoneTexts[0].Find(L"Уклон меньше допустимого (пикет начала: "), 0);
  EXPECT_GT(f.zoneTexts[0].Find(L", пикет конца: "), 0);

  // Without a zone the check says so, also while the band is drawn.
  std::wstring said;
  const kxp::CommandLineSink previous = kxp::SetCommandLineSink([&said](const std::wstring& t) { said += t; });
  KxDbProfile steep;
  Make(steep, {{0, 0}, {300, 6}});
  starts.setLogicalLength(0);
  EXPECT_EQ(style.getGradeMinimumRegion(&steep, 0.005, starts, ends), 0);
  const std::wstring message = L"\nЗоны нарушения уклона не обнаружены";
  EXPECT_EQ(said, message);
  said.clear();
  KxDbProfileView view;
  view.setStationElevation(0, 0, 300, 10);
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  kxp::RecordingDraw rec;
  style.drawBand(&rec, 0.0, &view, &steep, &band);
  EXPECT_EQ(said, message);
  kxp::SetCommandLineSink(previous);
}

TEST_F(BandErrorStyle, BandMarksZonesFirstAndCutsThemAtTheView) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  const double x0 = view.transToAcad(0.0, 0.0, 0).x, k = view.transToAcad(1.0, 0.0, 0).x - x0;
  KxDbProfile p;
  // A flat zone from before the view to 300 and a grade over the limit at
  // 500 (in 0.01); the tangents are long.
  Make(p, {{-200, 0}, {300, 0.5}, {500, 2.5}, {900, 4.7}});
  Err style;
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  band.setOwnerDbObject(&view);  // the band's station range is the view's
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBand(&rec, 20.0, &view, &p, &band), 1);
  const ZcArray<int>& markers = band.errorGsMarkerArray();
  ASSERT_EQ(markers.length(), 2);
  EXPECT_EQ(markers[0], INT_MAX);
  EXPECT_EQ(markers[1], INT_MAX - 1);
  EXPECT_EQ(band.errorStringArray()[0].Find(L"Уклон меньше допустимого"), 0);
  EXPECT_EQ(band.errorStringArray()[1].Find(L"Уклон больше допустимого"), 0);
  // The zone's hatch is cut at the view's start (0) and runs to 300,
  // across the band's height of 5; the mark is a filled circle of 0.35 h
  // at 500.
  double lo = 0, hi = 0, ylo = 0, yhi = 0;
  BeExtents(rec, INT_MAX, lo, hi, ylo, yhi);
  EXPECT_NEAR(lo, x0, 1e-6);
  EXPECT_NEAR(hi, x0 + 300.0 * k, 1e-6);
  EXPECT_GE(ylo, 20.0 - 1e-9);
  EXPECT_LE(yhi, 25.0 + 1e-9);
  const std::vector<const kxp::RecordedCall*> circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->points[0].x, x0 + 500.0 * k, 1e-6);
  EXPECT_NEAR(circles[0]->points[0].y, 22.5, 1e-9);
  EXPECT_NEAR(circles[0]->radius, 1.75, 1e-9);

  // A zone that reaches past the band's own stations is not hatched and
  // takes no marker: the mark is the first.
  band.setUseStartStation(1);
  band.setStartStation(100.0);
  kxp::RecordingDraw banded;
  ASSERT_EQ(style.drawBand(&banded, 20.0, &view, &p, &band), 1);
  ASSERT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0], INT_MAX);
  EXPECT_EQ(band.errorStringArray()[0].Find(L"Уклон больше допустимого"), 0);

  // A zone over the whole view has neither end in the view: it is left
  // out, takes no marker and draws nothing.
  KxDbProfile flat;
  Make(flat, {{-100, 0}, {1100, 1}});
  band.setUseStartStation(0);
  kxp::RecordingDraw whole;
  ASSERT_EQ(style.drawBand(&whole, 20.0, &view, &flat, &band), 1);
  EXPECT_EQ(band.errorGsMarkerArray().length(), 0);
  EXPECT_TRUE(whole.calls().empty());
  // A zone wholly beyond the view is left out; the band still reports that
  // the profile has one.
  KxDbProfile beyond;
  Make(beyond, {{1100, 0}, {1500, 1}});
  kxp::RecordingDraw none0;
  ASSERT_EQ(style.drawBand(&none0, 20.0, &view, &beyond, &band), 1);
  EXPECT_EQ(band.errorGsMarkerArray().length(), 0);
  EXPECT_TRUE(none0.calls().empty());

  // With only the zone component shown, marks still take their markers
  // but draw nothing.
  style.displaySign()->setVisible(0);
  style.displaySymbol()->setVisible(0);
  kxp::RecordingDraw quiet;
  ASSERT_EQ(style.drawBand(&quiet, 20.0, &view, &p, &band), 1);
  EXPECT_EQ(band.errorGsMarkerArray().length(), 2);
  EXPECT_EQ(quiet.count(kxp::GiCall::Circle), 0);
  // A superimposed profile draws nothing.
  p.setProfileType(KxPf::kProfileSuperimposed);
  kxp::RecordingDraw none;
  EXPECT_EQ(style.drawBand(&none, 20.0, &view, &p, &band), 0);
  EXPECT_TRUE(none.calls().empty());
}

TEST_F(BandErrorStyle, BandRecordOfTypeFourAndATransientStyle) {
  auto* style = new Err();
  ZcDbObjectId styleId, profileId, viewId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  auto* p = new KxDbProfile();
  Make(*p, {{0, 0}, {300, 3}, {600, 9}});
  ASSERT_EQ(db.addZcDbObject(profileId, p), Zcad::eOk);
  p->close();
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 600, 20);
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kViolationControl);
  band->setStyle(styleId);
  band->setProfile1(profileId);
  view->bandSet().append(band, KxRsProfileViewBand::kBottom);
  int counter = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  kxp::RecordingDraw rec;
  band->worldDraw(&rec, counter, starts, ends);
  EXPECT_EQ(counter, 5);  // the four border edges
  EXPECT_EQ(band->errorGsMarkerArray().length(), 2);  // at 300 and 600
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 2);
  view->close();

  // A transient style takes the alignment error style's profile limits
  // and keeps the base band style's look.
  KxDbAlignmentErrorStyle norms;
  norms.setProfileGradeIn(0.015);
  const Err transient(&norms);
  EXPECT_EQ(transient.gradeIn(), 0.015);
  EXPECT_EQ(transient.height(), 8.0);
  EXPECT_EQ(transient.displaySign(), nullptr);
}

TEST_F(BandErrorStyle, RecordRoundTripOlderNewerAndDamage) {
  Err style;
  EXPECT_EQ(style.height(), 5.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Контроль нарушений"));
  ASSERT_NE(style.displayHatchRegion(), nullptr);
  EXPECT_EQ(style.displayRegion()->name(), CString(L"Зона минимального уклона"));
  style.setCheckGeometry(0);
  style.setGradeMinimum(0.003);
  style.setRadiusSag(4000.0);
  style.setLength(150.0);
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Err back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);
  EXPECT_EQ(back.checkGeometry(), 0);
  EXPECT_EQ(back.gradeMinimum(), 0.003);
  EXPECT_EQ(back.radiusSag(), 4000.0);
  EXPECT_EQ(back.length(), 150.0);

  // Version 0 (behind a band style with the base's three components) reads
  // no limit and brings no components of its own; version 2 is refused
  // before any limit, the band part it read staying.
  KxDbProfileViewBandStyle plain;
  plain.setTitleTextContent(CString(L"Полоска"));
  for (std::uint32_t version : {0u, 2u}) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(plain.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(version);
    Err probe;
    probe.setLength(77.0);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db);
    EXPECT_EQ(es, version == 0 ? Zcad::eOk : Zcad::eMakeMeProxy) << version;
    EXPECT_EQ(probe.length(), 77.0) << version;
    EXPECT_EQ(probe.titleTextContent(), CString(L"Полоска")) << version;
    EXPECT_EQ(probe.displayStyle2dCount(), 3) << version;
    EXPECT_EQ(probe.displaySign(), nullptr) << version;
  }
  // A record broken off inside the incoming grade keeps what came before.
  Bytes cut = bytes;
  cut.resize(cut.size() - 64);
  Err partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(partial.checkGeometry(), 0);
  EXPECT_EQ(partial.gradeMinimum(), 0.003);
  // Damaged records are read without harm, fresh style by fresh style.
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 300, 20261214u, [this](const Bytes& damaged) {
    Err target;
    return kxp::testing::readBytesInto(target, damaged, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(bytes.size()));
}

TEST_F(BandErrorStyle, DefaultLimitsComponentsAndLetters) {
  const Err style;
  const struct {
    double got, want;
  } limits[] = {{double(style.checkGeometry()), 1},   {double(style.checkGradeMinimum()), 1},
                {style.gradeMinimum(), 0.005},         {double(style.checkGrade()), 1},
                {style.gradeIn(), 0.008},              {style.gradeOut(), 0.018},
                {double(style.checkGradeChange()), 1}, {style.gradeChangeCrest(), 0.012},
                {style.gradeChangeSag(), 0.012},       {double(style.checkRadius()), 1},
                {style.radiusCrest(), 10000},          {style.radiusSag(), 10000},
                {double(style.checkLength()), 1},      {style.length(), 200}};
  for (size_t i = 0; i < std::size(limits); ++i) EXPECT_EQ(limits[i].got, limits[i].want) << i;
  EXPECT_EQ(style.displaySign()->name(), CString(L"Значок ошибки"));
  EXPECT_EQ(style.displaySign()->color().colorIndex(), 1);
  EXPECT_EQ(style.displaySymbol()->name(), CString(L"Символ ошибки"));
  EXPECT_EQ(style.displaySymbol()->color().colorIndex(), 5);
  EXPECT_EQ(style.displayHatchRegion()->name(), CString(L"Зона минимального уклона"));
  const wchar_t* const letters[] = {L"+", L"Г", L"У", L"У", L"Р", L"Д", L"?"};
  for (int kind = 0; kind <= Err::kSeveral; ++kind) EXPECT_EQ(CString(Err::kindLetter(kind)), CString(letters[kind]));
  EXPECT_EQ(CString(Err::desc()->dxfName()), CString(L"KXDBPROFILEVIEWBANDSTYLEERROR"));
}

// The zone's hatch does not depend on the zone component's visibility: with
// only the sign shown the flat zone is still hatched (its traits from
// component 5) and takes the first marker.
TEST_F(BandErrorStyle, ZoneIsHatchedWhateverItsComponentShows) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  const double x0 = view.transToAcad(0.0, 0.0, 0).x, k = view.transToAcad(1.0, 0.0, 0).x - x0;
  KxDbProfile p;
  Make(p, {{-200, 0}, {300, 0.5}, {500, 2.5}, {900, 4.7}});
  Err style;
  style.displayRegion()->setVisible(0);
  style.displaySymbol()->setVisible(0);
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  band.setOwnerDbObject(&view);
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBand(&rec, 20.0, &view, &p, &band), 1);
  ASSERT_EQ(band.errorGsMarkerArray().length(), 2);
  double lo = 0, hi = 0, ylo = 0, yhi = 0;
  BeExtents(rec, INT_MAX, lo, hi, ylo, yhi);
  EXPECT_NEAR(lo, x0, 1e-6);
  EXPECT_NEAR(hi, x0 + 300.0 * k, 1e-6);
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
}

// Null arguments would be read through: the check finds nothing in a null
// profile, the band draws nothing without a view, profile or band, and a
// style made from no error style keeps its own limits.
TEST_F(BandErrorStyle, NullArgumentsGiveNothing) {
  Err style;
  BeFound f;
  EXPECT_EQ(style.validateProfile(nullptr, f.kinds, f.stations, f.messages, 1, f.zones, f.zoneTexts), 0);
  EXPECT_TRUE(f.kinds.isEmpty());
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  KxDbProfile p;
  Make(p, {{0, 0}, {300, 3}, {600, 9}});
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  band.setOwnerDbObject(&view);
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, 0.0, nullptr, &p, &band), 0);
  EXPECT_EQ(style.drawBand(&rec, 0.0, &view, nullptr, &band), 0);
  EXPECT_EQ(style.drawBand(&rec, 0.0, &view, &p, nullptr), 0);
  EXPECT_TRUE(rec.calls().empty());
  const Err bare(static_cast<const KxDbAlignmentErrorStyle*>(nullptr));
  EXPECT_EQ(bare.gradeIn(), 0.008);
  EXPECT_EQ(bare.length(), 200.0);
}

// A style read from a record whose component lists stop after the sign
// (no zone component, no hatch component) still draws its marks; its zones
// are not hatched and take no marker, as there is no pattern to read.
TEST_F(BandErrorStyle, RecordWithoutTheZoneComponentsDrawsMarksOnly) {
  struct ShortBase : KxDbProfileViewBandStyle {
    ShortBase() { m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Значок ошибки"), this, 1, 0)); }
  };
  ShortBase base;
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(0);  // no limits of its own: the defaults stay
  Err style;
  ASSERT_EQ(kxp::testing::readBytesInto(style, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  ASSERT_EQ(style.displayStyle2dCount(), 4);
  ASSERT_EQ(style.displayHatchRegion(), nullptr);
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  KxDbProfile p;
  Make(p, {{-200, 0}, {300, 0.5}, {500, 2.5}, {900, 4.7}});
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  band.setOwnerDbObject(&view);
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBand(&rec, 20.0, &view, &p, &band), 1);
  ASSERT_EQ(band.errorGsMarkerArray().length(), 1);
  EXPECT_EQ(band.errorStringArray()[0].Find(L"Уклон больше допустимого"), 0);
  EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
}
