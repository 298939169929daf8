// The vertical-geometry band style: components and label modes, filing of
// every version, factory layouts and the callbacks' cell locations.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbProfileViewStyle.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/ExtentsDraw.h>
#include <gi/RecordingDraw.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Vg = KxDbProfileViewBandStyleVG;

// The 15 layouts in registration order, reached through their accessors.
constexpr int kVgSagCurve = 4;
KxRsLabelLayout& VtLayoutAt(Vg& s, int i) {
  using Get = KxRsLabelLayout& (Vg::*)();
  static const Get kGet[15] = {
      &Vg::layoutUphillTangent, &Vg::layoutDownhillTangent, &Vg::layoutHorizontalTangent, &Vg::layoutCrestCurve,
      &Vg::layoutSagCurve, &Vg::layoutCrestCurvePlusMinus, &Vg::layoutCrestCurvePlusPlus,
      &Vg::layoutCrestCurveMinusMinus, &Vg::layoutCrestCurveStartZeroGrade, &Vg::layoutCrestCurveEndZeroGrade,
      &Vg::layoutSagCurveMinusPlus, &Vg::layoutSagCurveMinusMinus, &Vg::layoutSagCurvePlusPlus,
      &Vg::layoutSagCurveStartZeroGrade, &Vg::layoutSagCurveEndZeroGrade};
  return (s.*kGet[i])();
}

class BandVgStyle : public pfkit::ModuleTest {
protected:
  void TearDown() override {
    Vg::layout_data = Vg::LayoutData();
    pfkit::ModuleTest::TearDown();
  }
  ZcDbDatabase db{true};
};

// A base record with `components` plan components; a version-6 list ends
// with the three projected components under their names.
struct BvsOldBase : KxDbProfileViewBandStyle {
  explicit BvsOldBase(int components, bool projectedLast = false) {
    while (m_arrDisplayStyles2d.length() < components)
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Старый"), this, 1, 0));
    const wchar_t* const projected[3] = {L"Проектная графика – Подписи пикетажа", L"Проектная графика – Подписи прямых",
                                         L"Проектная графика – Подписи кривых"};
    if (projectedLast)
      for (int i = 0; i < 3; ++i) m_arrDisplayStyles2d[components - 3 + i]->setName(CString(projected[i]));
  }
};

Bytes BvsOldRecord(ZcDbDatabase* db, int components, std::uint32_t v) {
  BvsOldBase base(components, v >= 6);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  EXPECT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  const int layouts = v == 1 ? 9 : v == 2 ? 11 : v <= 6 ? 13 : 15;
  for (int i = 0; i < layouts; ++i) KxRsLabelLayout().dwgOutFields(&f);
  f.writeInt32(2);
  f.writeBoolean(0);
  if (v >= 4) {
    f.writeBoolean(1);
    f.writeDouble(2.2);
    if (v <= 5) f.writeDouble(99.0);
    f.writeDouble(2.3);
    f.writeDouble(0.7);
    f.writeString(CString(L"G"));
    f.writeString(CString(L"L"));
    f.writeString(CString(L"S"));
  }
  if (v >= 5) {
    f.writeDouble(2.4);
    f.writeString(CString(L"R"));
  }
  if (v >= 6) f.writeString(CString(L"K"));
  if (v >= 7) {
    for (double g : {0.4, 0.1, 0.9, 0.6, 0.2, 0.5}) f.writeDouble(g);
    f.writeBoolean(0);
    f.writeDouble(15.0);
  }
  return f.buffer();
}

}  // namespace

TEST_F(BandVgStyle, NewStyleComponentsLayoutsAndLabelModes) {
  Vg style;
  EXPECT_EQ(style.height(), 10.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Вертикальная геометрия"));
  ASSERT_EQ(style.displayStyle2dCount(), 27);
  EXPECT_EQ(style.displayStyle2dAt(24)->name(), CString(L"Проектная графика – Подписи пикетажа"));
  EXPECT_EQ(style.displayStyle2dAt(16)->name(), CString(L"Подпись - Выпуклая кривая ( - - )"));
  const int modes[15] = {2, 2, 2, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int simple = 0;
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(VtLayoutAt(style, i).count(), 0);
    if (modes[i] != 1) {
      EXPECT_EQ(style.layoutObjectAt(simple++, KxPf::kDrawLabelSimple), &VtLayoutAt(style, i)) << i;
    }
  }
  EXPECT_EQ(style.layoutCount(KxPf::kDrawLabelSimple), 5);
  EXPECT_EQ(style.layoutCount(KxPf::kDrawLabelExtended), 13);
  for (int i = 12; i <= 26; ++i) EXPECT_EQ(style.displayStyle2dAt(i)->isHidden(), i >= 14 ? 1 : 0) << i;
  style.setDrawLabelMode(KxPf::kDrawLabelExtended);
  for (int i = 12; i <= 26; ++i) EXPECT_EQ(style.displayStyle2dAt(i)->isHidden(), i <= 13 || i >= 24 ? 1 : 0) << i;
  EXPECT_EQ(style.setProjMinTextHeight(-0.1), 0);
  EXPECT_EQ(style.projMinTextHeight(), 0.5);
  EXPECT_EQ(style.setProjMinTextHeight(0.0), 1);
  EXPECT_NEAR(style.graphCurveAngle(), 40.0 * M_PI / 180.0, 1e-12);
}

TEST_F(BandVgStyle, FactoryLayouts) {
  Vg style;
  style.createDefaultFG();
  style.createDefault();
  const int fg[15] = {3, 3, 2, 5, 5, 5, 4, 4, 4, 4, 5, 4, 4, 4, 4};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(VtLayoutAt(style, i).count(), fg[i]) << i;
  // The texts of the uphill tangent and of the simple-mode sag: name,
  // anchor, height, offsets, attachment, angle in degrees.
  struct Item {
    int layout, index;
    const wchar_t* name;
    int anchor;
    double height, dx, dy;
    int attachment;
    double angle;
  };
  const Item items[] = {
      {0, 0, L"Уклон (Текст)", 80, 1.6, 0.5, -0.5, 0, 0},
      {0, 1, L"Расстояние (Текст)", 88, 1.6, -0.5, 0.5, 8, 0},
      {0, 2, L"Пикет конца (Текст)", 85, 1.0, -0.5, 0.5, 7, 90},
      {kVgSagCurve, 0, L"Радиус и длина (Текст)", 1091, 1.6, 0.0, 0.5, 7, 0},
      {kVgSagCurve, 3, L"Пикет конца (Текст)", 88, 1.0, -0.5, 0.5, 6, 90},
      {kVgSagCurve, 4, L"Пикет экстремума (Текст)", 89, 1.0, 0.0, -0.5, 5, 90},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(CString(it.name).GetString());
    const auto* t = dynamic_cast<const KxRsLabelEntityText*>(VtLayoutAt(style, it.layout).at(it.index));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), CString(it.name));
    EXPECT_EQ(t->anchorEntity().value(), CString(L"<ОБЪЕКТ>"));
    EXPECT_EQ(t->anchorPoint().value(), it.anchor);
    EXPECT_DOUBLE_EQ(t->height().value(), it.height);
    EXPECT_DOUBLE_EQ(t->offsetX().value(), it.dx);
    EXPECT_DOUBLE_EQ(t->offsetY().value(), it.dy);
    EXPECT_EQ(t->attachment().value(), it.attachment);
    EXPECT_NEAR(t->angle().value(), it.angle * M_PI / 180.0, 1e-12);
    EXPECT_EQ(t->color().value().colorIndex(), 7);
  }
  const auto* rk = dynamic_cast<const KxRsLabelEntityText*>(style.layoutSagCurve().at(0));
  ASSERT_NE(rk, nullptr);
  EXPECT_EQ(rk->contents().value().Left(2), CString(L"R-"));
  EXPECT_NE(rk->contents().value().Find(L" K-"), -1);
  style.updateDefaultCurve();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(VtLayoutAt(style, i).count(), fg[i]) << i;
  style.createDefaultEG();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(VtLayoutAt(style, i).count(), i < 3 ? 1 : 0) << i;
  style.updateDefaultCurve();
  const int updated[15] = {1, 1, 1, 5, 5, 0, 4, 4, 0, 0, 0, 4, 4, 0, 0};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(VtLayoutAt(style, i).count(), updated[i]) << i;
}

TEST_F(BandVgStyle, RecordRoundTripOldVersionsNewerAndDamage) {
  Vg style;
  style.createDefault();
  style.setGradePrecision(2);
  style.setGraphCurveSplitSameSign(1);
  style.setUseProjectGraphic(1);
  style.setProjCurveLengthFormat(CString(L"Длина"));
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Vg back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.useProjectGraphic(), 0);
  EXPECT_EQ(back.gradePrecision(), 2);
  EXPECT_EQ(back.graphCurveSplitSameSign(), 1);
  EXPECT_EQ(back.layoutSagCurve().count(), 5);
  back.setUseProjectGraphic(1);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);

  struct Case {
    std::uint32_t version;
    int components, after;
  };
  const Case cases[] = {{1, 12, 27}, {2, 14, 27}, {3, 16, 27}, {4, 19, 28}, {5, 20, 27}, {6, 19, 27}, {7, 27, 27}};
  for (const Case& c : cases) {
    Vg old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, BvsOldRecord(&db, c.components, c.version), ZcDb::kCopyFiler, &db),
              Zcad::eOk)
        << c.version;
    ASSERT_EQ(old.displayStyle2dCount(), c.after) << c.version;
    const Vg fresh;
    for (int i = 3; i < 27; ++i)
      if (c.version < 7) {
        EXPECT_EQ(old.displayStyle2dAt(i)->name(), fresh.displayStyle2dAt(i)->name()) << c.version << " " << i;
      }
    if (c.version == 4) {
      EXPECT_EQ(old.displayStyle2dAt(27)->name(), CString(L"Проектная графика – Подписи радиусов"));
    }
    if (c.version == 1) {
      for (int i = 3; i <= 8; ++i) EXPECT_EQ(old.displayStyle2dAt(i)->visible(), 0);
      EXPECT_EQ(old.displayStyle2dAt(9)->visible(), 1);
    }
    EXPECT_EQ(old.gradePrecision(), 2);
    EXPECT_EQ(old.useProjectGraphic(), 0);
    EXPECT_EQ(old.projCurveLengthFormat(), c.version >= 6 ? CString(L"K") : fresh.projCurveLengthFormat());
    EXPECT_EQ(old.projCurveTextHeight(), c.version >= 5 ? 2.4 : 1.6);
    EXPECT_EQ(old.graphTangentShift(), c.version >= 7 ? 0.4 : 0.5);
    EXPECT_EQ(old.graphCurveSplitSameSign(), 0);
    if (c.version >= 4) {
      EXPECT_EQ(old.projStationTextHeight(), 2.3);
    }
  }

  // Version 0 reads no field of its own but still gets the current
  // component list.
  {
    BvsOldBase base(16);
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(0);
    Vg zero;
    zero.setGradePrecision(6);
    ASSERT_EQ(kxp::testing::readBytesInto(zero, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
    ASSERT_EQ(zero.displayStyle2dCount(), 27);
    const Vg fresh;
    for (int i = 3; i < 27; ++i) EXPECT_EQ(zero.displayStyle2dAt(i)->name(), fresh.displayStyle2dAt(i)->name()) << i;
    EXPECT_EQ(zero.gradePrecision(), 6);
  }

  Bytes newer = BvsOldRecord(&db, 27, 9);
  Vg untouched;
  untouched.setGradePrecision(6);
  untouched.setUseProjectGraphic(1);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  // Nothing of this class is read or changed: its settings stay and the
  // component list is the base's as read.
  EXPECT_EQ(untouched.gradePrecision(), 6);
  EXPECT_EQ(untouched.useProjectGraphic(), 1);
  EXPECT_EQ(untouched.displayStyle2dCount(), 27);
  EXPECT_EQ(untouched.displayStyle2dAt(26)->name(), CString(L"Проектная графика – Подписи кривых"));

  // A layout that refuses its record ends the read with its status instead
  // of taking the bytes after it as the settings.
  {
    BvsOldBase base(27);
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(8);
    f.writeUInt32(999);  // the first layout's version
    f.writeInt32(3);
    Vg probe;
    probe.setGradePrecision(6);
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    EXPECT_EQ(probe.gradePrecision(), 6);
  }

  // Damage of records with empty layouts (the layouts' own reader is tested
  // with them).
  Vg plain;
  plain.setGradePrecision(3);
  // Every cut of the current record; bytes changed in it and in two old ones.
  const Bytes records[3] = {kxp::testing::filedBytes(plain, ZcDb::kCopyFiler, &db), BvsOldRecord(&db, 12, 1),
                            BvsOldRecord(&db, 20, 5)};
  for (const Bytes& good : records) {
    const bool cuts = &good == &records[0];
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 60, 20261214u, [&](const Bytes& b) {
      // Read or refused without harm; what was read before an error stays.
      Vg probe;
      return kxp::testing::readBytesInto(probe, b, ZcDb::kCopyFiler, &db);
    }, cuts);
    EXPECT_GT(refused, 0);
    if (cuts) {
      EXPECT_GT(ok + refused, static_cast<int>(good.size()));
    }
  }
}

TEST_F(BandVgStyle, CellLocationsOfTangentsAndCurves) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  const double x0 = view.transToAcad(0.0, 0.0, 0).x;
  const double k = view.transToAcad(1.0, 0.0, 0).x - x0;  // drawing units per metre
  ASSERT_GT(k, 0.0);
  auto st = [&](double x) { return (x - x0) / k; };  // the station drawn at x
  Vg style;
  KxDbProfile profile;
  // Tangent cell 100..160; a crest 120..180 around 150 with grades +0.02 / -0.03.
  for (const ZcGePoint2d& p : {ZcGePoint2d(st(100), 0), ZcGePoint2d(st(160), 6), ZcGePoint2d(st(220), 0)})
    profile.pviAppend(p.x, p.y);
  Vg::LayoutData& d = Vg::layout_data;
  d = Vg::LayoutData();
  d.view = &view;
  d.style = &style;
  d.profile = &profile;
  d.bandBottomY = 50;
  d.bandTopY = 60;
  d.pviIndex = 1;
  d.elementKind = 1;
  d.hasGraphSegment = 1;
  d.graphSegment = ZcGeLineSeg2d(ZcGePoint2d(100, 50), ZcGePoint2d(160, 60));
  struct Case {
    unsigned long code;
    double x, y;
  };
  for (const Case& c : {Case{80, 100, 60}, Case{81, 130, 60}, Case{82, 160, 60}, Case{84, 130, 55},
                        Case{88, 160, 50}, Case{1090, 100, 50}, Case{1091, 130, 55}, Case{1092, 160, 60}}) {
    ZcGePoint2d p;
    ASSERT_EQ(Vg::layout_FeatureGetLocation(c.code, p, nullptr), 1) << c.code;
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.code;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.code;
  }
  // The graph line's unit direction at the diagram locations only.
  ZcGeVector2d dir;
  ASSERT_EQ(Vg::layout_FeatureGetDirectionOnLocation(dir, 1091), 1);
  EXPECT_NEAR(dir.x, 60.0 / std::hypot(60.0, 10.0), 1e-12);
  EXPECT_NEAR(dir.y, 10.0 / std::hypot(60.0, 10.0), 1e-12);
  EXPECT_EQ(Vg::layout_FeatureGetDirectionOnLocation(dir, 84), 0);
  ZcGePoint2d untouched(-5, -5);
  for (unsigned long code : {89ul, 90ul, 1093ul}) {
    EXPECT_EQ(Vg::layout_FeatureGetLocation(code, untouched, nullptr), 0) << code;
    EXPECT_EQ(untouched, ZcGePoint2d(-5, -5));
  }
  COleVariant v;
  d.pviIndex = 2;  // downhill tangent before the third PVI
  ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Уклон"), v, nullptr), 1);
  EXPECT_GT(v.dblVal, 0.0);
  ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Изменение отметки"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, -6.0, 1e-9);
  // A PVI without a curve: no radius, no tangent; its other curve values
  // are those the PVI gives (no curve: length 0).
  d.pviIndex = 1;
  d.elementKind = 3;
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Радиус кривой"), v, nullptr), 0);
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Тангенс кривой"), v, nullptr), 0);
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Отметка на кривой"), v, nullptr), 0);
  ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Полная длина кривой"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 0.0);
  ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Тип кривой"), v, nullptr), 1);
  EXPECT_EQ(std::wstring(v.bstrVal), L"Нет кривой");
  ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Номер точки перелома"), v, nullptr), 1);
  EXPECT_EQ(v.lVal, 2);
  COleVariant unknown;
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"уклон"), unknown, nullptr), 1);  // names are case-sensitive
  EXPECT_EQ(unknown.vt, VT_EMPTY);

  struct Crest {
    double gIn, gOut;
    double y1090, y1092;
    bool extremum;
  };
  std::vector<std::unique_ptr<KxDbProfile>> keep;
  for (const Crest& c : {Crest{0.02, -0.03, 50, 50, true}, Crest{0.0, -0.02, 57, 50, false},
                         Crest{0.02, 0.0, 50, 57, false}}) {
    keep.push_back(std::make_unique<KxDbProfile>());
    KxDbProfile& crest = *keep.back();
    const double s = st(150);
    crest.pviAppend(s - 150, 100 - 150 * c.gIn);
    crest.pviAppend(s, 100);
    crest.pviAppend(s + 150, 100 + 150 * c.gOut);
    ASSERT_EQ(crest.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0 / k, 0), 1);
    d.profile = &crest;
    d.pviIndex = 1;
    d.elementKind = 3;
    d.hasGraphSegment = 0;
    ZcGePoint2d p;
    ASSERT_EQ(Vg::layout_FeatureGetLocation(1091, p, nullptr), 1);
    EXPECT_NEAR(p.x, 150, 1e-9);
    EXPECT_NEAR(p.y, 57, 1e-9);
    ASSERT_EQ(Vg::layout_FeatureGetLocation(1090, p, nullptr), 1);
    EXPECT_NEAR(p.y, c.y1090, 1e-9) << c.gIn;
    ASSERT_EQ(Vg::layout_FeatureGetLocation(1092, p, nullptr), 1);
    EXPECT_NEAR(p.y, c.y1092, 1e-9) << c.gOut;
    EXPECT_EQ(Vg::layout_FeatureGetLocation(89, p, nullptr), c.extremum ? 1 : 0);
    if (c.extremum) {
      EXPECT_NEAR(p.y, 57, 1e-9);
    }
    ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Тип кривой"), v, nullptr), 1);
    EXPECT_EQ(std::wstring(v.bstrVal), L"Парабола");
    // Tangent names asked on a curve answer for the tangent after its PVI;
    // the horizontal projection is the curve's own.
    ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Уклон"), v, nullptr), 1);
    EXPECT_NEAR(v.dblVal, std::fabs(crest.pviAt(1)->gradeOut(1)), 1e-12);
    ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Пикет конца"), v, nullptr), 1);
    ASSERT_EQ(Vg::layout_FeatureGetValue(CString(L"Длина горизонтальной проекции"), v, nullptr), 1);
    EXPECT_NEAR(v.dblVal, crest.pviAt(1)->lengthProjection(), 1e-9);
    EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Тангенс кривой"), v, nullptr), 0);
  }
  d.graphReversed = 1;
  ZcGePoint2d p;
  ASSERT_EQ(Vg::layout_FeatureGetLocation(1091, p, nullptr), 1);
  EXPECT_NEAR(p.x, 90, 1e-9);
  int reversed = -1;
  EXPECT_EQ(Vg::layout_FeatureGetIsGraphReversed(reversed), 0);
  d.useNegateOffset = 1;
  EXPECT_EQ(Vg::layout_FeatureGetIsGraphReversed(reversed), 1);
}

namespace {

struct BvsSegment {
  double x1, y1, x2, y2;
};

std::vector<BvsSegment> BvsLines(const kxp::RecordingDraw& rec) {
  std::vector<BvsSegment> out;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (c->points.size() == 2) out.push_back({c->points[0].x, c->points[0].y, c->points[1].x, c->points[1].y});
  return out;
}

bool BvsHas(const std::vector<BvsSegment>& lines, double x1, double y1, double x2, double y2) {
  for (const BvsSegment& l : lines)
    if (std::fabs(l.x1 - x1) < 1e-3 && std::fabs(l.y1 - y1) < 1e-3 && std::fabs(l.x2 - x2) < 1e-3 &&
        std::fabs(l.y2 - y2) < 1e-3)
      return true;
  return false;
}

}  // namespace

TEST_F(BandVgStyle, FullDrawingFiguresOfTangentsAndCurves) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    const double x0 = view.transToAcad(0.0, 0.0, 0).x;
    const double k = view.transToAcad(1.0, 0.0, 0).x - x0;
    auto st = [&](double x) { return (x - x0) / k; };
    Vg style;
    for (int i = 9; i <= 23; ++i) style.displayStyle2dAt(i)->setVisible(0);  // graphs only
    // A crest 120..180 (drawing x) with grades +0.02 / -0.03.
    KxDbProfile crest;
    crest.pviAppend(st(0), 100 - st(150) * 0.02);
    crest.pviAppend(st(150), 100);
    crest.pviAppend(st(300), 100 - (st(300) - st(150)) * 0.03);
    ASSERT_EQ(crest.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0 / k, 0), 1);
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 50, &view, &crest, 0, 1000, nullptr), 1);
    const double run = 7.0 / std::tan(40.0 * M_PI / 180.0);
    EXPECT_NEAR(run, 8.3423, 1e-4);
    const auto lines = BvsLines(rec);
    EXPECT_TRUE(BvsHas(lines, 120, 50, 120 + run, 57));
    EXPECT_TRUE(BvsHas(lines, 120 + run, 57, 180 - run, 57));
    EXPECT_TRUE(BvsHas(lines, 180 - run, 57, 180, 50));
    EXPECT_TRUE(BvsHas(lines, 180, 60, 180 + (st(300) - st(180)) * k, 50));  // the downhill tangent after it
    EXPECT_EQ(Vg::layout_data.elementKind, 3);  // the curve is the last cell drawn
    EXPECT_EQ(Vg::layout_data.profile, &crest);  // the context keeps the last element drawn

    // A nearly level grade is level at four decimals, uphill unrounded.
    KxDbProfile level;
    level.pviAppend(st(100), 10.0);
    level.pviAppend(st(200), 10.0 + (st(200) - st(100)) * 0.00004);
    kxp::RecordingDraw flat;
    ASSERT_EQ(style.drawBand(&flat, 50, &view, &level, 0, 1000, nullptr), 1);
    EXPECT_TRUE(BvsHas(BvsLines(flat), 100, 55, 200, 55));
    style.setGradePrecision(-1);
    kxp::RecordingDraw rising;
    ASSERT_EQ(style.drawBand(&rising, 50, &view, &level, 0, 1000, nullptr), 1);
    EXPECT_TRUE(BvsHas(BvsLines(rising), 100, 50, 200, 60));

    kxp::RecordingDraw shaded;
    shaded.setRegenType(kZcGiHideOrShadeCommand);
    EXPECT_EQ(style.drawBand(&shaded, 50, &view, &crest, 0, 1000, nullptr), 0);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(BandVgStyle, ProjectedTangentsAndCurves) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    const double x0 = view.transToAcad(0.0, 0.0, 0).x;
    const double k = view.transToAcad(1.0, 0.0, 0).x - x0;
    auto st = [&](double x) { return (x - x0) / k; };
    Vg style;
    style.setUseProjectGraphic(1);
    // A crest 100..160 (drawing x) between tangents of +0.02 and -0.03.
    KxDbProfile crest;
    crest.pviAppend(st(20), 100 - (st(130) - st(20)) * 0.02);
    crest.pviAppend(st(130), 100);
    crest.pviAppend(st(400), 100 - (st(400) - st(130)) * 0.03);
    ASSERT_EQ(crest.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0 / k, 0), 1);
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 50, &view, &crest, 0, 1000, nullptr), 1);
    const auto lines = BvsLines(rec);
    EXPECT_TRUE(BvsHas(lines, 100, 50, 100, 60));
    EXPECT_TRUE(BvsHas(lines, 106, 55, 154, 55));
    EXPECT_TRUE(BvsHas(lines, 100, 50, 106, 55));
    EXPECT_TRUE(BvsHas(lines, 154, 55, 160, 50));
    EXPECT_TRUE(BvsHas(lines, 20, 50, 100, 60));   // the uphill tangent before it
    EXPECT_TRUE(BvsHas(lines, 160, 60, 400, 50));  // the downhill tangent after it
    EXPECT_TRUE(BvsHas(lines, 400, 50, 400, 60));  // the last PVI's vertical
    // The parabola's radius |L / (g1 - g2)| = L / 0.05 above the middle of
    // the flat line, its length below it.
    wchar_t radius[32], length[32];
    std::swprintf(radius, 32, L"%.2f", 60.0 / k / 0.05);
    std::swprintf(length, 32, L"%.2f", 60.0 / k);
    bool radiusSeen = false, lengthSeen = false;
    std::vector<const kxp::RecordedCall*> texts = rec.callsOf(kxp::GiCall::Text);
    for (const kxp::RecordedCall* t : rec.callsOf(kxp::GiCall::StyledText)) texts.push_back(t);
    for (const kxp::RecordedCall* t : texts) {
      if (t->text == radius) {
        radiusSeen = true;
        EXPECT_NEAR(t->points[0].y, 55.2, 1e-9);
        EXPECT_LT(t->points[0].x, 130.0);
      }
      if (t->text == length && t->points[0].x > 106 && t->points[0].x < 154) {
        lengthSeen = true;
        EXPECT_LT(t->points[0].y, 55.0 - 0.2);
      }
    }
    EXPECT_TRUE(radiusSeen) << radius;
    EXPECT_TRUE(lengthSeen) << length;
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(BandVgStyle, SmallCrestCellIsAHalfEllipse) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    const double x0 = view.transToAcad(0.0, 0.0, 0).x;
    const double k = view.transToAcad(1.0, 0.0, 0).x - x0;
    auto st = [&](double x) { return (x - x0) / k; };
    Vg style;
    style.setGraphAutoSmallSegmentLength(0);  // small below 20 wide
    for (int i = 3; i <= 23; ++i)
      if (i != 7) style.displayStyle2dAt(i)->setVisible(0);  // the crest figure alone
    KxDbProfile crest;
    crest.pviAppend(st(0), 100 - st(125) * 0.02);
    crest.pviAppend(st(125), 100);
    crest.pviAppend(st(300), 100 - (st(300) - st(125)) * 0.03);
    ASSERT_EQ(crest.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 10.0 / k, 0), 1);
    kxp::ExtentsDraw draw;
    ASSERT_EQ(style.drawBand(&draw, 50, &view, &crest, 0, 1000, nullptr), 1);
    // Radii 5 and 7 about (125, 50): x 120..130, y 50..57.
    EXPECT_NEAR(draw.extents().minPoint().x, 120, 1e-3);
    EXPECT_NEAR(draw.extents().maxPoint().x, 130, 1e-3);
    EXPECT_NEAR(draw.extents().minPoint().y, 50, 1e-3);
    EXPECT_NEAR(draw.extents().maxPoint().y, 57, 1e-2);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(BandVgStyle, ReversedViewMirrorsTheFigures) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  auto* reversed = new KxDbProfileViewStyle();
  reversed->setGraphDirection(KxPf::kGraphReversed);
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, reversed), Zcad::eOk);
  reversed->close();
  {
    KxDbProfileView view;
    view.setStyleId(styleId);
    view.setStationElevation(0, 0, 1000, 100);
    ASSERT_EQ(view.isGraphReversed(), 1);
    KxDbProfile crest;
    crest.pviAppend(0, 97);
    crest.pviAppend(150, 100);
    crest.pviAppend(300, 95.5);
    ASSERT_EQ(crest.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0, 0), 1);
    const double xs = view.transToAcad(120.0, 0.0, 0).x, xe = view.transToAcad(180.0, 0.0, 0).x;
    ASSERT_GT(xs, xe);
    const double w = xs - xe, run = 7.0 / std::tan(40.0 * M_PI / 180.0);
    ASSERT_GT(w - 2 * run, 3.0);
    Vg style;
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 50, &view, &crest, 0, 1000, nullptr), 1);
    const auto lines = BvsLines(rec);
    // The figure starts at the right, at the curve's start station.
    EXPECT_TRUE(BvsHas(lines, xs, 50, xs - run, 57));
    EXPECT_TRUE(BvsHas(lines, xs - run, 57, xe + run, 57));
    EXPECT_TRUE(BvsHas(lines, xe + run, 57, xe, 50));
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

namespace {

// The projected tangent's grade text stands above the middle of its graph
// line, 0.2 beyond it on the line's high side (uphill: its right end short
// of the middle; downhill: its left end past it), mirrored in a reversed
// view; the length text stands above the base line half way between the
// verticals and the end station reads upward beside the end vertical.
TEST_F(BandVgStyle, ProjectedTangentTextsByGradeAndDirection) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  auto* reversedStyle = new KxDbProfileViewStyle();
  reversedStyle->setGraphDirection(KxPf::kGraphReversed);
  ZcDbObjectId reversedId;
  ASSERT_EQ(db.addZcDbObject(reversedId, reversedStyle), Zcad::eOk);
  reversedStyle->close();
  struct Case { double grade; bool reversed; };
  for (const Case c : {Case{0.02, false}, Case{-0.02, false}, Case{0.02, true}, Case{-0.02, true}}) {
    SCOPED_TRACE(c.grade * 1000 + (c.reversed ? 1 : 0));
    KxDbProfileView view;
    if (c.reversed) view.setStyleId(reversedId);
    view.setStationElevation(0, 0, 1000, 100);
    KxDbProfile line;
    line.pviAppend(100, 50);
    line.pviAppend(400, 50 + 300 * c.grade);
    const double x1 = view.transToAcad(100.0, 0.0, 0).x, x2 = view.transToAcad(400.0, 0.0, 0).x;
    Vg style;
    style.setUseProjectGraphic(1);
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 50, &view, &line, 0, 1000, nullptr), 1);
    std::vector<const kxp::RecordedCall*> texts = rec.callsOf(kxp::GiCall::Text);
    for (const kxp::RecordedCall* t : rec.callsOf(kxp::GiCall::StyledText)) texts.push_back(t);
    const kxp::RecordedCall* grade = nullptr;
    const kxp::RecordedCall* length = nullptr;
    const kxp::RecordedCall* station = nullptr;
    for (const kxp::RecordedCall* t : texts) {
      if (std::fabs(t->direction.x) < 1e-9) station = t;
      else if (t->points[0].y < 52.0) length = t;
      else grade = t;
    }
    ASSERT_NE(grade, nullptr);
    ASSERT_NE(length, nullptr);
    ASSERT_NE(station, nullptr);
    const double middle = (x1 + x2) / 2.0;
    // Texts reading along +X run from their first glyph to the right.
    const bool leftEnd = (c.grade < 0) != c.reversed;
    EXPECT_NEAR(grade->points[0].y, 55.2, 1e-9);
    if (leftEnd) {
      EXPECT_NEAR(grade->points[0].x, middle + 0.2, 1e-9);
    } else {
      EXPECT_LT(grade->points[0].x, middle - 0.2 - 1.0);
    }
    // The length of the tangent as drawn: the distance between its
    // verticals (the view draws the 300 stations at half scale), centred on
    // the middle above the base.
    ASSERT_NEAR(std::fabs(x2 - x1), 150.0, 1e-9);
    EXPECT_EQ(length->text, L"150.00");
    EXPECT_NEAR(length->points[0].y, 50.2, 1e-9);
    EXPECT_LT(length->points[0].x, middle);
    EXPECT_GT(length->points[0].x, middle - 5.0);
    // The end station reads upward 0.2 inside the end vertical: its foot
    // there, or its top when the graph is reversed (the foot one text
    // height further out).
    EXPECT_NEAR(station->direction.y, 1.0, 1e-9);
    EXPECT_NEAR(station->points[0].x, c.reversed ? x2 + 0.2 + 1.6 : x2 - 0.2, 1e-9);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace

namespace {

// The curve figures of a 60-wide cell (x 120..180, band 50..60, defaults):
// a sag with opposite grades, a sag with two rising grades (flat start) and
// the same as a three-part step; the cells of a profile drawn without
// curves, of two PVIs and of one.
TEST_F(BandVgStyle, CurveFiguresAndCellsByProfileShape) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    const double x0 = view.transToAcad(0.0, 0.0, 0).x;
    const double k = view.transToAcad(1.0, 0.0, 0).x - x0;
    auto st = [&](double x) { return (x - x0) / k; };
    const double r = 7.0 / std::tan(40.0 * M_PI / 180.0);
    auto curveAt150 = [&](KxDbProfile& p, double gIn, double gOut) {
      p.pviAppend(st(0), 100 - (st(150) - st(0)) * gIn);
      p.pviAppend(st(150), 100);
      p.pviAppend(st(300), 100 + (st(300) - st(150)) * gOut);
      return p.pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0 / k, 0);
    };
    struct Case {
      double gIn, gOut;
      int split;
      std::vector<BvsSegment> lines;
    };
    const Case cases[] = {
        {-0.02, 0.03, 0, {{120, 60, 120 + r, 53}, {120 + r, 53, 180 - r, 53}, {180 - r, 53, 180, 60}}},
        {0.01, 0.02, 0, {{120, 53, 180 - r, 53}, {180 - r, 53, 180, 60}}},
        {0.01, 0.02, 1, {{120, 50, 120 + r, 53}, {120 + r, 53, 180 - r, 53}, {180 - r, 53, 180, 60}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.gIn * 100 + c.gOut * 10 + c.split);
      Vg style;
      style.setGraphCurveSplitSameSign(c.split);
      for (int i = 3; i <= 23; ++i)
        if (i != 8) style.displayStyle2dAt(i)->setVisible(0);  // the sag figure alone
      KxDbProfile p;
      ASSERT_EQ(curveAt150(p, c.gIn, c.gOut), 1);
      ASSERT_EQ(p.pviAt(1)->curveSide(), 2);
      kxp::RecordingDraw rec;
      ASSERT_EQ(style.drawBand(&rec, 50, &view, &p, 0, 1000, nullptr), 1);
      const auto lines = BvsLines(rec);
      EXPECT_EQ(lines.size(), c.lines.size());
      for (const BvsSegment& l : c.lines) EXPECT_TRUE(BvsHas(lines, l.x1, l.y1, l.x2, l.y2)) << l.x1 << " " << l.y1;
    }

    // Without curves the tangents run from PVI to PVI and no figure is drawn.
    Vg style;
    style.setCurveVisibility(0);
    KxDbProfile crest;
    ASSERT_EQ(curveAt150(crest, 0.02, -0.03), 1);
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 50, &view, &crest, 0, 1000, nullptr), 1);
    const auto lines = BvsLines(rec);
    EXPECT_TRUE(BvsHas(lines, 0, 50, 150, 60));
    EXPECT_TRUE(BvsHas(lines, 150, 60, 300, 50));
    for (const BvsSegment& l : lines) EXPECT_FALSE(std::fabs(l.y1 - 57) < 1e-6 && std::fabs(l.y2 - 57) < 1e-6);

    // Two PVIs: one tangent cell (ticks and graph); one PVI: nothing.
    KxDbProfile two;
    two.pviAppend(st(100), 10);
    two.pviAppend(st(200), 12);
    kxp::RecordingDraw twoRec;
    ASSERT_EQ(style.drawBand(&twoRec, 50, &view, &two, 0, 1000, nullptr), 1);
    EXPECT_EQ(BvsLines(twoRec).size(), 3u);
    EXPECT_EQ(Vg::layout_data.elementKind, 2);
    KxDbProfile one;
    one.pviAppend(st(100), 10);
    kxp::RecordingDraw oneRec;
    EXPECT_EQ(style.drawBand(&oneRec, 50, &view, &one, 0, 1000, nullptr), 1);
    EXPECT_EQ(oneRec.calls().size(), 0u);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// Assignment rebuilds the base's layout lists with the copy's own layouts,
// once, and copies the layouts' texts.
TEST_F(BandVgStyle, AssignmentRebuildsTheLayoutLists) {
  Vg source;
  source.createDefault();
  source.setGradePrecision(2);
  Vg target;
  target = source;
  Vg copy(source);
  for (Vg* s : {&target, &copy}) {
    EXPECT_EQ(s->gradePrecision(), 2);
    EXPECT_EQ(s->layoutCount(KxPf::kDrawLabelSimple), 5);
    EXPECT_EQ(s->layoutCount(KxPf::kDrawLabelExtended), 13);
    EXPECT_EQ(s->layoutObjectAt(0, KxPf::kDrawLabelSimple), &VtLayoutAt(*s, 0));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(VtLayoutAt(*s, i).count(), VtLayoutAt(source, i).count()) << i;
  }
  EXPECT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(target.layoutCount(KxPf::kDrawLabelExtended), 13);
}

}  // namespace

namespace {

// A band style base record of `components` plan components and `mode`,
// followed by the version mark `v` and nothing else.
Bytes BvsBareRecord(ZcDbDatabase* db, int components, std::uint32_t v, KxPf::ViewBandDrawLabelMode mode) {
  BvsOldBase base(components);
  base.setDrawLabelMode(mode);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  EXPECT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  return f.buffer();
}

}  // namespace

// A record whose own fields end early fails, yet the steps taken whatever
// the version still run: the label-mode rule of an old component list is
// applied and the projected switch ends 0.
TEST_F(BandVgStyle, CutOwnFieldsStillGetTheUpgradeRuleAndNoProjectedGraphic) {
  Vg style;
  style.setUseProjectGraphic(1);
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Vg back;
  back.setUseProjectGraphic(1);
  EXPECT_NE(kxp::testing::readBytesInto(back, bytes, bytes.size() - 4), Zcad::eOk);
  EXPECT_EQ(back.useProjectGraphic(), 0);

  // Version 1, 12 components, extended mode, no own field at all: the list
  // is brought to 27 and the simple-mode curve labels 12, 13 are hidden.
  Vg old;
  old.setUseProjectGraphic(1);
  EXPECT_NE(kxp::testing::readBytesInto(old, BvsBareRecord(&db, 12, 1, KxPf::kDrawLabelExtended), ZcDb::kCopyFiler,
                                        &db),
            Zcad::eOk);
  ASSERT_EQ(old.displayStyle2dCount(), 27);
  EXPECT_EQ(old.displayStyle2dAt(12)->isHidden(), 1);
  EXPECT_EQ(old.displayStyle2dAt(13)->isHidden(), 1);
  EXPECT_EQ(old.useProjectGraphic(), 0);
}

// A damaged version-4 record with fewer components than the projected-label
// move of its step needs is read without that move (the move would index
// past the list): it only gains the eight components every old list gets.
TEST_F(BandVgStyle, ShortVersion4ListSkipsTheProjectedMove) {
  for (int n : {17, 18}) {
    Vg style;
    kxp::testing::readBytesInto(style, BvsBareRecord(&db, n, 4, KxPf::kDrawLabelSimple), ZcDb::kCopyFiler, &db);
    EXPECT_EQ(style.displayStyle2dCount(), n + 8) << n;
  }
}

// Outside a band drawing the callbacks have no profile, view or PVI to read:
// they give nothing (a null context would be read through), and a band
// without a profile, view or draw draws nothing.
TEST_F(BandVgStyle, CallbacksAndDrawingWithoutAContextGiveNothing) {
  Vg::layout_data = Vg::LayoutData();
  COleVariant value(7.0);
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Уклон"), value, nullptr), 0);
  // An unknown name needs no context: it is answered as always.
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Уклон продольный"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, 7.0);
  // The PVI number is the context's index plus one, with or without a PVI.
  COleVariant number;
  Vg::layout_data.pviIndex = 4;
  EXPECT_EQ(Vg::layout_FeatureGetValue(CString(L"Номер точки перелома"), number, nullptr), 1);
  EXPECT_EQ(number.lVal, 5);
  Vg::layout_data = Vg::LayoutData();
  ZcGePoint2d point(3, 4);
  EXPECT_EQ(Vg::layout_FeatureGetLocation(80, point, nullptr), 0);
  EXPECT_EQ(point, ZcGePoint2d(3, 4));
  Vg style;
  KxDbProfileView view;
  KxDbProfile line;
  line.pviAppend(100, 50);
  line.pviAppend(400, 56);
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, 50, &view, nullptr, 0, 1000, nullptr), 0);
  EXPECT_EQ(style.drawBand(&rec, 50, nullptr, &line, 0, 1000, nullptr), 0);
  EXPECT_EQ(style.drawBand(nullptr, 50, &view, &line, 0, 1000, nullptr), 0);
  EXPECT_TRUE(rec.calls().empty());
}
