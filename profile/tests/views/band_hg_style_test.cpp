// The horizontal-geometry band style: components, layouts and label modes,
// factory layouts, filing of every version, the label callbacks, the
// diagram geometry, and the plan lists and values it reads.
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewStyle.h"
#include "KxMtProfile.h"
#include "KxPfTypes.h"
#include "KxRsProfileViewBand.h"

#include "KxDbAlignment.h"
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <gi/ExtentsDraw.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <numerics/KxMtNoValue.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Hg = KxDbProfileViewBandStyleHG;
constexpr double kBhPi = std::numbers::pi;

class BandHgStyle : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
  }
  void TearDown() override {
    KxMtProfile::closeAlignmentBandHG();
    KxMtProfile::closeAlignmentView();
    Hg::layout_data = Hg::LayoutData();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  // Tangent (0,0)-(100,0), a clockwise curve of radius 200 turning 60
  // degrees, a tangent of 100 on; optionally a turnout on the first tangent.
  ZcDbObjectId addAlignment(bool turnout = false, bool left = false) {
    auto* alignment = new KxDbAlignment();
    KxRsAlignmentPlan& plan = alignment->plan();
    const double s = std::sin(kBhPi / 3.0), c = std::cos(kBhPi / 3.0);
    const ZcGePoint2d end(100.0 + 200.0 * s, -200.0 + 200.0 * c);
    if (left) {
      // The mirror image in the x axis: the curve turns left.
      const ZcGePoint2d mirrored(end.x, -end.y);
      plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
      plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(100, 0), ZcGePoint2d(100, 200), mirrored, 0));
      plan.append(new KxRsPlanEntityTangent(mirrored, mirrored + ZcGeVector2d(c, s) * 100.0));
      ZcDbObjectId id;
      EXPECT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
      alignment->close();
      return id;
    }
    if (turnout) {
      plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(50, 0)));
      plan.append(new KxRsPlanEntitySwitch(ZcGePoint2d(50, 0), 0));
      plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(50, 0), ZcGePoint2d(100, 0)));
    } else {
      plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
    }
    plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(100, 0), ZcGePoint2d(100, -200), end, 1));
    plan.append(new KxRsPlanEntityTangent(end, end + ZcGeVector2d(c, -s) * 100.0));
    ZcDbObjectId id;
    EXPECT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
    alignment->close();
    return id;
  }
  void holdBand(const ZcDbObjectId& id) {
    KxDbAlignment* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForRead), Zcad::eOk);
    KxMtProfile::openAlignmentBandHG(a);
  }
  ZcDbDatabase db{true};
};

// The 21 layouts in registration order, reached through their accessors.
enum BhLayout : int {
  kTangent, kSpiralPlus_T_C, kCurvePlus, kSpiralPlus_C_T, kSpiralMinus_T_C, kCurveMinus, kSpiralMinus_C_T,
  kSpiralPlus_C_C, kSpiralMinus_C_C, kComboSpiCurSpiPlus, kComboSpiCurSpiMinus, kComboSpiSpiPlus,
  kComboSpiSpiMinus, kMultiCurve, kSpiralStart, kSpiralMiddle, kSpiralEnd, kBreakLeft, kBreakRight, kPI_Left,
  kPI_Right, kLayoutCount
};
KxRsLabelLayout& BhLayoutAt(Hg& s, int i) {
  using Get = KxRsLabelLayout& (Hg::*)();
  static const Get kGet[kLayoutCount] = {
      &Hg::layoutTangent, &Hg::layoutSpiralPlus_T_C, &Hg::layoutCurvePlus, &Hg::layoutSpiralPlus_C_T,
      &Hg::layoutSpiralMinus_T_C, &Hg::layoutCurveMinus, &Hg::layoutSpiralMinus_C_T, &Hg::layoutSpiralPlus_C_C,
      &Hg::layoutSpiralMinus_C_C, &Hg::layoutComboSpiCurSpiPlus, &Hg::layoutComboSpiCurSpiMinus,
      &Hg::layoutComboSpiSpiPlus, &Hg::layoutComboSpiSpiMinus, &Hg::layoutMultiCurve, &Hg::layoutSpiralStart,
      &Hg::layoutSpiralMiddle, &Hg::layoutSpiralEnd, &Hg::layoutBreakLeft, &Hg::layoutBreakRight,
      &Hg::layoutPI_Left, &Hg::layoutPI_Right};
  return (s.*kGet[i])();
}

double BhReal(const COleVariant& v) { return v.dblVal; }

// The label callbacks as the layouts' feature data reaches them.
struct BhCallbacks : Hg {
  using Hg::layout_FeatureGetDirectionOnLocation;
  using Hg::layout_FeatureGetIsGraphReversed;
  using Hg::layout_FeatureGetLocation;
  using Hg::layout_FeatureGetLocationCombo;
  using Hg::layout_FeatureGetValue;
};

// An older record: a base with `components` plan components, then the own
// fields of version `v` with empty layouts.
struct BhOldBase : KxDbProfileViewBandStyle {
  explicit BhOldBase(int components) {
    while (m_arrDisplayStyles2d.length() < components)
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Старый"), this, 1, 0));
  }
};

Bytes BhOldRecord(ZcDbDatabase* db, int components, std::uint32_t v, int legacy = 0, std::int32_t reserved = 7) {
  BhOldBase base(components);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  EXPECT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  auto layouts = [&](int n) {
    for (int i = 0; i < n; ++i) KxRsLabelLayout().dwgOutFields(&f);
  };
  auto projected = [&] {
    for (const wchar_t* s : {L"T", L"S", L"P", L"A", L"C"}) f.writeString(CString(s));
    for (double h : {2.1, 2.2, 2.3, 2.4, 0.7}) f.writeDouble(h);
  };
  if (v <= 1) return f.buffer();
  if (v == 2) layouts(11);
  else if (v <= 4) layouts(12);
  else if (v <= 8) layouts(13);
  else layouts(v == 9 ? 18 : 21);
  if (v == 2) return f.buffer();
  if (v <= 5) f.writeBoolean(legacy);
  else f.writeInt32(reserved);
  if (v >= 4) f.writeBoolean(0);  // curve PI visibility
  if (v >= 9) f.writeBoolean(1);  // combinations only
  if (v >= 8) f.writeBoolean(1);  // projected graphic
  if (v >= 7) projected();
  if (v >= 10) {
    f.writeDouble(0.3);
    f.writeBoolean(1);
    f.writeBoolean(1);
  }
  return f.buffer();
}

// The reserved integer as the style files it: after the base, the version
// and the 21 layouts.
int BhReserved(const Hg& style, ZcDbDatabase* db) {
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, db);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
  BhOldBase base(3);
  EXPECT_EQ(base.KxDbProfileViewBandStyle::dwgInFields(&in), Zcad::eOk);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  EXPECT_EQ(version, Hg::kCurrentVersionNumber);
  for (int i = 0; i < kLayoutCount; ++i) KxRsLabelLayout().dwgInFields(&in);
  std::int32_t reserved = -1;
  EXPECT_EQ(in.readInt32(&reserved), Zcad::eOk);
  return reserved;
}

int BhLabelCount(Hg& style) {
  int n = 0;
  for (int i = 0; i < kLayoutCount; ++i) n += BhLayoutAt(style, i).count();
  return n;
}

}  // namespace

TEST_F(BandHgStyle, NewStyleComponentsLayoutsAndLabelModes) {
  Hg style;
  ASSERT_EQ(style.displayStyle2dCount(), 33);
  EXPECT_EQ(style.height(), 25.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Горизонтальная геометрия"));
  EXPECT_EQ(style.displayStyle2dAt(3)->name(), CString(L"Границы элементов"));
  EXPECT_EQ(style.displayStyle2dAt(27)->name(), CString(L"Проектная графика \u2013 Прямые"));
  EXPECT_EQ(style.displayStyle2dAt(3)->visible(), 0);
  EXPECT_EQ(style.displayStyle2dAt(16)->visible(), 0);
  EXPECT_EQ(style.displayStyle2dAt(21)->visible(), 1);
  EXPECT_EQ(style.projStationFormat(), CString(L"Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Or_s"));
  // 21 layouts: 3 simple, 13 extended, 5 in both (counted in either mode).
  EXPECT_EQ(style.layoutCount(KxPf::kDrawLabelSimple), 8);
  EXPECT_EQ(style.layoutCount(KxPf::kDrawLabelExtended), 18);
  EXPECT_EQ(BhLabelCount(style), 0);
  // An assigned style registers its own members, in the same order.
  Hg copy;
  copy = style;
  for (KxPf::ViewBandDrawLabelMode mode : {KxPf::kDrawLabelSimple, KxPf::kDrawLabelExtended, KxPf::kDrawLabelBoth})
    for (int i = 0; i < style.layoutCount(mode); ++i) {
      EXPECT_EQ(copy.layoutNameAt(i, mode), style.layoutNameAt(i, mode));
      const KxRsLabelLayout* own = copy.layoutObjectAt(i, mode);
      bool member = false;
      for (int k = 0; k < kLayoutCount; ++k) member = member || own == &BhLayoutAt(copy, k);
      EXPECT_TRUE(member) << i << " " << mode;
    }
  // The label modes.
  style.setDrawLabelMode(KxPf::kDrawLabelExtended);
  EXPECT_EQ(style.displayStyle2dAt(8)->isHidden(), 0);
  EXPECT_EQ(style.displayStyle2dAt(21)->isHidden(), 1);
  EXPECT_EQ(style.displayStyle2dAt(27)->isHidden(), 1);
  style.setDrawLabelMode(KxPf::kDrawLabelSimple);
  EXPECT_EQ(style.displayStyle2dAt(8)->isHidden(), 1);
  EXPECT_EQ(style.displayStyle2dAt(24)->isHidden(), 1);
  EXPECT_EQ(style.displayStyle2dAt(21)->isHidden(), 0);
  EXPECT_EQ(style.displayStyle2dAt(7)->isHidden(), 0);
  EXPECT_EQ(style.displayStyle2dAt(25)->isHidden(), 0);
}

TEST_F(BandHgStyle, FactoryLayouts) {
  Hg style;
  style.createDefault();
  EXPECT_EQ(BhLabelCount(style), 21);
  int filled = 0;
  for (int i = 0; i < kLayoutCount; ++i) filled += BhLayoutAt(style, i).count() > 0 ? 1 : 0;
  // The sixteen layouts of the default table: nine element layouts, two
  // break, two PI and three spiral-in-combination layouts.
  EXPECT_EQ(filled, 16);
  EXPECT_EQ(BhLayoutAt(style, kComboSpiCurSpiPlus).count(), 0);
  EXPECT_EQ(BhLayoutAt(style, kMultiCurve).count(), 0);
  // Rows of the default table: layout, item, name, anchor, offset Y,
  // attachment and the start of the contents.
  struct Row {
    int layout, item;
    const wchar_t* name;
    int anchor;
    double offsetY;
    int attachment;
    const wchar_t* starts;
  };
  for (const Row& r : {Row{kTangent, 0, L"Длина (Текст)", 84, -1.0, 1, L"<[Длина("},
                       Row{kTangent, 1, L"Азимут (Текст)", 84, 1.0, 7, L"<[Направление(Uan_deg"},
                       Row{kSpiralPlus_C_C, 0, L"Длина (Текст)", 1091, -1.0, 1, L"l-<[Длина("},
                       Row{kCurveMinus, 0, L"Показатели (Текст)", 1091, 2.0, 7, L"Y-<[ВУ - Угол поворота("},
                       Row{kBreakRight, 0, L"Угол излома (Текст)", 84, 2.0, 7, L"Y - <[Угол поворота"},
                       Row{kPI_Left, 2, L"Угол поворота (Текст)", 84, -2.0, 1, L"<[ВУ - Угол поворота"}}) {
    const auto* text = dynamic_cast<const KxRsLabelEntityText*>(BhLayoutAt(style, r.layout).at(r.item));
    ASSERT_NE(text, nullptr) << r.layout;
    EXPECT_EQ(text->name(), CString(r.name)) << r.layout;
    EXPECT_EQ(text->anchorPoint().value(), r.anchor) << r.layout;
    EXPECT_EQ(text->offsetY().value(), r.offsetY) << r.layout;
    EXPECT_EQ(text->attachment().value(), r.attachment) << r.layout;
    EXPECT_EQ(text->contents().value().Find(r.starts), 0) << text->contents().value().GetString();
  }
  // The curve data text breaks its line between the radius and the length.
  const auto* curveText = dynamic_cast<const KxRsLabelEntityText*>(style.layoutCurvePlus().at(0));
  ASSERT_NE(curveText, nullptr);
  EXPECT_GT(curveText->contents().value().Find(L" P-<[Радиус("), 0);
  EXPECT_GT(curveText->contents().value().Find(L"\nK-<[Длина("), 0);
  const Bytes once = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  style.createDefault();
  EXPECT_EQ(kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db), once);
  // The spiral-in-combination layouts are filled only where empty.
  Hg older;
  older.layoutSpiralMiddle().append(new KxRsLabelEntityLine(nullptr));
  older.updateDefaultCurve();
  EXPECT_EQ(older.layoutSpiralStart().count(), 1);
  EXPECT_EQ(older.layoutSpiralMiddle().count(), 1);
  EXPECT_EQ(older.layoutSpiralEnd().count(), 1);
  EXPECT_EQ(BhLabelCount(older), 3);
}

TEST_F(BandHgStyle, RecordRoundTripOldVersionsNewerAndDamage) {
  // The reserved integer has no accessor: a version-6 record sets it to 4.
  Hg style;
  ASSERT_EQ(kxp::testing::readBytesInto(style, BhOldRecord(&db, 3, 6, 0, 4), ZcDb::kCopyFiler, &db), Zcad::eOk);
  style.createDefault();
  style.setUseProjectGraphic(1);
  style.setGraphRoundCurve(1);
  style.setGraphCurveShift(0.25);
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Hg back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.useProjectGraphic(), 0);
  EXPECT_EQ(back.graphRoundCurve(), 1);
  EXPECT_EQ(back.graphCurveShift(), 0.25);
  EXPECT_EQ(BhReserved(back, &db), 4);
  EXPECT_EQ(BhLabelCount(back), 21);
  back.setUseProjectGraphic(1);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);

  // Every older version from a base of three components ends with 33.
  for (std::uint32_t v = 0; v <= 10; ++v) {
    Hg old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, BhOldRecord(&db, v < 10 ? 3 : 33, v, 1), ZcDb::kCopyFiler, &db),
              Zcad::eOk)
        << v;
    ASSERT_EQ(old.displayStyle2dCount(), 33) << v;
    const Hg fresh;
    for (int i = 3; i < 33; ++i)
      if (v < 10) {
        EXPECT_EQ(old.displayStyle2dAt(i)->name(), fresh.displayStyle2dAt(i)->name()) << v << " " << i;
      }
    EXPECT_EQ(old.useProjectGraphic(), 0) << v;
    EXPECT_EQ(BhReserved(old, &db), v == 5 ? 1 : v >= 6 ? 7 : 0) << v;
    EXPECT_EQ(old.curvePIVisibility(), v >= 4 ? 0 : 1) << v;
    EXPECT_EQ(old.drawComboOnly(), v >= 9 ? 1 : 0) << v;
    EXPECT_EQ(old.projMinTextHeight(), v >= 7 ? 0.7 : 0.5) << v;
    EXPECT_EQ(old.projStationFormat(), v >= 7 ? CString(L"S") : fresh.projStationFormat()) << v;
    EXPECT_EQ(old.graphCurveShift(), v >= 10 ? 0.3 : 0.2) << v;
    EXPECT_EQ(old.graphRoundSpiral(), v >= 10 ? 1 : 0) << v;
  }
  // The visibility an old list is brought to, then hidden by the label mode.
  {
    Hg old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, BhOldRecord(&db, 3, 2), ZcDb::kCopyFiler, &db), Zcad::eOk);
    for (int i = 3; i < 33; ++i) {
      const bool shown = (i >= 7 && i <= 15) || i >= 27;
      EXPECT_EQ(old.displayStyle2dAt(i)->visible(), shown ? 1 : 0) << i;
    }
    EXPECT_EQ(old.displayStyle2dAt(8)->isHidden(), 1);   // extended-only, simple mode
    EXPECT_EQ(old.displayStyle2dAt(21)->isHidden(), 0);
    EXPECT_EQ(old.displayStyle2dAt(30)->isHidden(), 1);
  }
  // A list that matches no older layout is converted only as far as it
  // reaches: 5 components gain the 4 + 3 inserted ones, nothing past them.
  {
    Hg odd;
    ASSERT_EQ(kxp::testing::readBytesInto(odd, BhOldRecord(&db, 5, 6), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(odd.displayStyle2dCount(), 12);
  }

  // A newer version is refused with 301 after the component list of a
  // three-component record has been brought forward to 26; no own field is
  // read.
  Bytes newer = BhOldRecord(&db, 3, 11);
  Hg untouched;
  ASSERT_EQ(kxp::testing::readBytesInto(untouched, BhOldRecord(&db, 3, 6, 0, 9), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.displayStyle2dCount(), 26);
  EXPECT_EQ(BhReserved(untouched, &db), 9);

  // A record cut inside its last field fails and keeps what it read before.
  {
    Bytes cut = bytes;
    cut.pop_back();
    Hg probe;
    EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(BhReserved(probe, &db), 4);
    EXPECT_EQ(probe.graphCurveShift(), 0.25);
    EXPECT_EQ(BhLabelCount(probe), 21);
    EXPECT_EQ(probe.graphRoundSpiral(), 0);
  }

  // Damage: every cut of the current record; bytes changed in it and in
  // two old ones. Each is read without harm.
  Hg plain;
  ASSERT_EQ(kxp::testing::readBytesInto(plain, BhOldRecord(&db, 3, 6, 0, 3), ZcDb::kCopyFiler, &db), Zcad::eOk);
  const Bytes records[3] = {kxp::testing::filedBytes(plain, ZcDb::kCopyFiler, &db), BhOldRecord(&db, 3, 5, 1),
                            BhOldRecord(&db, 21, 9)};
  for (const Bytes& good : records) {
    const bool cuts = &good == &records[0];
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 60, 20261214u, [&](const Bytes& b) {
      Hg probe;
      return kxp::testing::readBytesInto(probe, b, ZcDb::kCopyFiler, &db);
    }, cuts);
    EXPECT_GT(refused, 0);
    if (cuts) {
      EXPECT_GT(ok + refused, static_cast<int>(good.size()));
    }
  }
}

TEST_F(BandHgStyle, LocationsOfTheGridTheDiagramAndCombinations) {
  Hg::LayoutData& d = Hg::layout_data;
  d.bandBottomY = 10.0;
  d.bandTopY = 30.0;
  ZcGePoint2d p;
  // The middle of a segment lies between its ends whichever way it runs.
  struct Case {
    int reversed;
    double start, end;
  };
  for (const Case& c : {Case{1, 100.0, 60.0}, Case{0, 60.0, 100.0}}) {
    d.graphReversed = c.reversed;
    d.labelStartX = c.start;
    d.labelEndX = c.end;
    ASSERT_EQ(BhCallbacks::layout_FeatureGetLocation(84, p, nullptr), 1);
    EXPECT_EQ(p, ZcGePoint2d(80.0, 20.0));
    ASSERT_EQ(BhCallbacks::layout_FeatureGetLocation(80, p, nullptr), 1);
    EXPECT_EQ(p, ZcGePoint2d(c.start, 30.0));
    ASSERT_EQ(BhCallbacks::layout_FeatureGetLocation(88, p, nullptr), 1);
    EXPECT_EQ(p, ZcGePoint2d(c.end, 10.0));
    d.spiral1StartX = c.start;
    d.spiral1EndX = c.end;
    ASSERT_EQ(BhCallbacks::layout_FeatureGetLocationCombo(114, p, nullptr), 1);
    EXPECT_EQ(p, ZcGePoint2d(80.0, 20.0));
  }
  // No diagram segment yet, no curve in a spiral-spiral group, no id 119.
  p.set(-5, -5);
  EXPECT_EQ(BhCallbacks::layout_FeatureGetLocation(1091, p, nullptr), 0);
  EXPECT_EQ(BhCallbacks::layout_FeatureGetLocationCombo(119, p, nullptr), 0);
  EXPECT_EQ(p, ZcGePoint2d(-5, -5));
  EXPECT_EQ(BhCallbacks::layout_FeatureGetLocationCombo(124, p, nullptr), 0);
  // Reversed graph counts only with the style's negate offset.
  int reversed = 7;
  d.graphReversed = 1;
  EXPECT_EQ(BhCallbacks::layout_FeatureGetIsGraphReversed(reversed), 0);
  EXPECT_EQ(reversed, 0);
  d.useNegateOffset = 1;
  EXPECT_EQ(BhCallbacks::layout_FeatureGetIsGraphReversed(reversed), 1);
  // Differences of elevations need both profiles.
  COleVariant v(3.5);
  d.elementIndex = -1;
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"Разность отметок Профиль 1 - Профиль 2"), v, nullptr), 0);
  EXPECT_EQ(v.dblVal, 3.5);

  // A PI label: a left turn of a right angle at (10, 20), PI number 3.
  d.piNumber = 3;
  d.piDescription = CString(L"ВУ3");
  d.piInfo.point.set(10, 20);
  d.piInfo.backPoint.set(0, 20);
  d.piInfo.aheadPoint.set(10, 30);
  d.piInfo.isCounterClockWise = 1;
  COleVariant number, side, description, turn, east;
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Номер"), number, nullptr), 1);
  EXPECT_EQ(number.lVal, 3);
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Сторона поворота"), side, nullptr), 1);
  EXPECT_EQ(CString(side.bstrVal), CString(L"Влево"));
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Описание"), description, nullptr), 1);
  EXPECT_EQ(CString(description.bstrVal), CString(L"ВУ3"));
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Угол поворота"), turn, nullptr), 1);
  EXPECT_NEAR(turn.dblVal, kBhPi / 2.0, 1e-12);
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Восток"), east, nullptr), 1);
  EXPECT_EQ(east.dblVal, 10.0);
  d.piInfo.isCounterClockWise = 0;
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Сторона поворота"), side, nullptr), 1);
  EXPECT_EQ(CString(side.bstrVal), CString(L"Вправо"));
  Hg::layout_data = Hg::LayoutData();
}

namespace {

KxPf::BandHG_Type BhK(int kind) { return static_cast<KxPf::BandHG_Type>(kind); }

struct BhPieces {
  int lines = 0, arcs = 0, ellipses = 0;
  double plateau = -1.0;  // length of a horizontal line, -1 when none
  std::vector<ZcGePoint3d> arcCentres;
};

BhPieces BhDiagram(Hg& style, int kind, int prev, int next, double x0, double x1, int reversed) {
  Hg::LayoutData& d = Hg::layout_data;
  d.bandBottomY = 0.0;
  d.bandTopY = style.height();
  d.labelStartX = x0;
  d.labelEndX = x1;
  d.graphReversed = reversed;
  kxp::RecordingDraw rec;
  style.drawFullBandGrahp(&rec, BhK(kind), BhK(prev), BhK(next));
  BhPieces out;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
    if (c->points.size() == 2) {
      ++out.lines;
      if (std::fabs(c->points[0].y - c->points[1].y) < 1e-9 && std::fabs(c->points[0].y - 12.5) > 1e-9)
        out.plateau = std::fabs(c->points[1].x - c->points[0].x);
    } else {
      ++out.ellipses;
    }
  }
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Arc)) {
    ++out.arcs;
    out.arcCentres.push_back(c->points[0]);
  }
  out.ellipses += rec.count(kxp::GiCall::Draw);
  return out;
}

ZcDbExtents BhExtents(Hg& style, int kind, int prev, int next, double x0, double x1, int reversed) {
  Hg::LayoutData& d = Hg::layout_data;
  d.bandBottomY = 0.0;
  d.bandTopY = style.height();
  d.labelStartX = x0;
  d.labelEndX = x1;
  d.graphReversed = reversed;
  kxp::ExtentsDraw draw;
  style.drawFullBandGrahp(&draw, BhK(kind), BhK(prev), BhK(next));
  return draw.extents();
}

}  // namespace

TEST_F(BandHgStyle, DiagramPiecesAndSegments) {
  Hg style;  // height 25, e = 5, ym = 12.5
  style.setGraphRoundCurve(1);
  // A curve exactly 2e wide: two quarter circles and a plateau of zero length.
  const BhPieces exact = BhDiagram(style, 2, 0, 0, 100.0, 110.0, 0);
  EXPECT_EQ(exact.arcs, 2);
  EXPECT_EQ(exact.plateau, 0.0);
  ASSERT_EQ(exact.arcCentres.size(), 2u);
  EXPECT_NEAR(exact.arcCentres[0].x, 105.0, 1e-9);
  EXPECT_NEAR(exact.arcCentres[1].x, 105.0, 1e-9);
  // A little narrower: two quarter ellipses, no plateau, no circle.
  const BhPieces narrow = BhDiagram(style, 2, 0, 0, 100.0, 109.9, 0);
  EXPECT_EQ(narrow.arcs, 0);
  EXPECT_EQ(narrow.plateau, -1.0);
  EXPECT_GE(narrow.ellipses, 2);
  // Between two spirals a curve has no corners whatever the settings.
  const BhPieces between = BhDiagram(style, 5, 4, 6, 100.0, 160.0, 0);
  EXPECT_EQ(between.arcs, 0);
  EXPECT_EQ(between.lines, 1);
  EXPECT_NEAR(between.plateau, 60.0, 1e-9);
  // Every rounded piece mirrors in x under reversal.
  style.setGraphRoundSpiral(1);
  struct Piece {
    int kind, prev, next;
    double width;
  };
  for (const Piece& p : {Piece{2, 0, 0, 40.0}, Piece{2, 0, 0, 7.0}, Piece{5, 9, -1, 40.0}, Piece{5, 0, 0, 6.0},
                         Piece{1, 0, 2, 30.0}, Piece{3, 2, 0, 30.0}, Piece{4, 0, 5, 30.0}, Piece{6, 5, 0, 30.0}}) {
    const ZcDbExtents ahead = BhExtents(style, p.kind, p.prev, p.next, 100.0, 100.0 + p.width, 0);
    const ZcDbExtents back = BhExtents(style, p.kind, p.prev, p.next, -100.0, -100.0 - p.width, 1);
    EXPECT_NEAR(ahead.minPoint().x, -back.maxPoint().x, 1e-6) << p.kind << " " << p.width;
    EXPECT_NEAR(ahead.maxPoint().x, -back.minPoint().x, 1e-6) << p.kind << " " << p.width;
    EXPECT_NEAR(ahead.minPoint().y, back.minPoint().y, 1e-6) << p.kind;
    EXPECT_NEAR(ahead.maxPoint().y, back.maxPoint().y, 1e-6) << p.kind;
  }
  // Segments: none for tangents and breaks; a rounded curve's moves inward.
  Hg::LayoutData& d = Hg::layout_data;
  d.labelStartX = 100.0, d.labelEndX = 140.0, d.graphReversed = 0;
  style.calculateGrahpSegment(BhK(0), BhK(-1), BhK(2));
  EXPECT_EQ(d.hasGraphSegment, 0);
  style.calculateGrahpSegment(BhK(2), BhK(0), BhK(4));
  ASSERT_EQ(d.hasGraphSegment, 1);
  EXPECT_EQ(d.graphSegment.startPoint(), ZcGePoint2d(105.0, 17.5));
  EXPECT_EQ(d.graphSegment.endPoint(), ZcGePoint2d(140.0, 17.5));
  style.calculateGrahpSegment(BhK(1), BhK(0), BhK(2));
  EXPECT_EQ(d.graphSegment.endPoint(), ZcGePoint2d(140.0, 17.5));
  ZcGeVector2d dir;
  ASSERT_EQ(BhCallbacks::layout_FeatureGetDirectionOnLocation(dir, 1091), 1);
  EXPECT_NEAR(dir.length(), 1.0, 1e-12);
}

TEST_F(BandHgStyle, PlanListsAndValuesAgainstClosedForms) {
  holdBand(addAlignment());
  ZcArray<int> kinds, indices;
  ZcArray<double> starts, ends;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices), 1);
  ASSERT_EQ(kinds.length(), 3);
  EXPECT_EQ(kinds[0], KxPf::kBandHGTangent);
  EXPECT_EQ(kinds[1], KxPf::kBandHGCurvePlus);
  EXPECT_NEAR(ends[1], 100.0 + 200.0 * kBhPi / 3.0, 1e-6);

  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ZcArray<int> sides, numbers, curves, in, out;
  ZcArray<CString> descriptions;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out), 1);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(sides[0], KxPf::kBandHGPIRight);
  EXPECT_EQ(curves[0], 1);
  EXPECT_EQ(in[0], -1);

  // Values of the curve and of its PI: R 200, turn 60 degrees.
  const double R = 200.0, delta = kBhPi / 3.0, L = R * delta;
  const double T = R * std::tan(delta / 2.0);
  ZcArray<KxRsAlignmentPlan::PIInfo> list;
  ZcArray<int> codes, positions;
  ZcArray<double> s0, s1, a, b, c0, c1, o0, o1;
  KxMtProfile::getAlignmentBandHG_PI_Array(list, codes, s0, s1, positions, a, b, c0, c1, o0, o1);
  auto value = [&](const wchar_t* key) {
    COleVariant v;
    EXPECT_EQ(KxMtProfile::getAlignmentBandHG_Value(1, CString(key), list, v, nullptr, nullptr, nullptr), 1) << key;
    return BhReal(v);
  };
  EXPECT_NEAR(value(L"ВУ - Тангенс"), T, 1e-6);
  EXPECT_NEAR(value(L"Тангенс"), T, 1e-6);  // the element's own, a second method
  EXPECT_NEAR(value(L"ВУ - Длина хорды"), 2.0 * R * std::sin(delta / 2.0), 1e-6);
  EXPECT_NEAR(value(L"Длина хорды"), 2.0 * R * std::sin(delta / 2.0), 1e-6);
  EXPECT_NEAR(value(L"ВУ - Домер"), 2.0 * T - L, 1e-6);
  EXPECT_NEAR(value(L"ВУ - Биссектриса"), R * (1.0 / std::cos(delta / 2.0) - 1.0), 1e-6);
  EXPECT_NEAR(value(L"ВУ - Угол поворота"), delta, 1e-9);
  EXPECT_NEAR(std::fabs(value(L"Радиус")), R, 1e-9);
  COleVariant none;
  EXPECT_EQ(KxMtProfile::getAlignmentBandHG_Value(1, CString(L"Длина предыдущей клотоиды"), list, none, nullptr,
                                                  nullptr, nullptr),
            0);
  // The PI label's own callback: the turn angle lies in 0..pi.
  Hg::LayoutData& d = Hg::layout_data;
  d.elementIndex = -1;
  d.curveIndex = -1;
  d.piInfo = pis[0];
  COleVariant angle, radius;
  ASSERT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Угол поворота"), angle, nullptr), 1);
  EXPECT_NEAR(angle.dblVal, delta, 1e-9);
  // Without a curve index the prefixed name goes to the PI lookup whole.
  ASSERT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"ВУ - Радиус"), radius, nullptr), 1);
  EXPECT_NEAR(std::fabs(radius.dblVal), R, 1e-9);
  // A name of the group's curve goes whole to the curve element when the
  // PI has one, else to the PI lookup.
  d.piList = list;
  d.curveIndex = 1;
  COleVariant ofCurve, ofPI, direct;
  ASSERT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"Кривая - Радиус"), ofCurve, nullptr), 1);
  EXPECT_NEAR(std::fabs(ofCurve.dblVal), R, 1e-9);
  d.curveIndex = -1;
  KxRsAlignmentPlan::PIInfo pi = pis[0];
  const int answered = KxMtProfile::getAlignmentBandHG_PI_Value(pi, CString(L"Кривая - Радиус"), direct, nullptr);
  EXPECT_EQ(BhCallbacks::layout_FeatureGetValue(CString(L"Кривая - Радиус"), ofPI, nullptr), answered);
  EXPECT_EQ(ofPI.vt, direct.vt);
}

TEST_F(BandHgStyle, TurnoutKeepsTheElementArraysInStep) {
  holdBand(addAlignment(true));
  ZcArray<int> kinds, indices;
  ZcArray<double> starts, ends;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices), 1);
  ASSERT_EQ(kinds.length(), 5);
  EXPECT_EQ(starts.length(), 5);
  EXPECT_EQ(indices.length(), 5);
  EXPECT_EQ(kinds[1], KxPf::kBandHGBreak);
  EXPECT_EQ(kinds[3], KxPf::kBandHGCurvePlus);
  EXPECT_EQ(indices[3], 3);
}

TEST_F(BandHgStyle, FullDrawingOfThePlanAndNoAlignment) {
  const ZcDbObjectId id = addAlignment();
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  Hg style;
  for (int i = 7; i <= 26; ++i) style.displayStyle2dAt(i)->setVisible(0);  // the diagram alone
  kxp::RecordingDraw none;
  EXPECT_EQ(style.drawBand(&none, 0, &view, nullptr, nullptr, 0, 400, nullptr), 0);
  EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0);
  holdBand(id);
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 400, nullptr), 1);
  const double x = [&] { return view.transToAcad(100.0, 0.0, 0).x; }();
  const double xe = view.transToAcad(100.0 + 200.0 * kBhPi / 3.0, 0.0, 0).x;
  bool midLine = false, step = false, plateau = false;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
    if (c->points.size() != 2) continue;
    const ZcGePoint3d &p = c->points[0], &q = c->points[1];
    midLine = midLine || (std::fabs(p.y - 12.5) < 1e-9 && std::fabs(q.y - 12.5) < 1e-9 && std::fabs(q.x - x) < 1e-6);
    step = step || (std::fabs(p.x - x) < 1e-6 && std::fabs(q.x - x) < 1e-6 && std::fabs(q.y - 17.5) < 1e-9);
    plateau = plateau || (std::fabs(p.y - 17.5) < 1e-9 && std::fabs(p.x - x) < 1e-6 && std::fabs(q.x - xe) < 1e-6);
  }
  EXPECT_TRUE(midLine);
  EXPECT_TRUE(step);
  EXPECT_TRUE(plateau);
  // The PI list stays filled after the drawing: the band alignment's PIs.
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ZcArray<int> codes, piIndices;
  ZcArray<double> starts, ends, in0, in1, c0, c1, out0, out1;
  KxMtProfile::getAlignmentBandHG_PI_Array(pis, codes, starts, ends, piIndices, in0, in1, c0, c1, out0, out1);
  EXPECT_GT(pis.length(), 0);
  EXPECT_EQ(Hg::layout_data.piList.length(), pis.length());
}

TEST_F(BandHgStyle, ProjectedCurvesBulgeTowardTheirTurn) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  Hg style;  // H 25: quarter circles of radius 6.25 about the middle line 12.5
  style.setUseProjectGraphic(1);
  const double x0 = view.transToAcad(100.0, 0.0, 0).x, x1 = view.transToAcad(100.0 + 200.0 * kBhPi / 3.0, 0.0, 0).x;
  ASSERT_GT((x1 - x0), 12.5);
  for (bool left : {false, true}) {
    holdBand(addAlignment(false, left));
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 400, nullptr), 1);
    const auto arcs = rec.callsOf(kxp::GiCall::Arc);
    ASSERT_EQ(arcs.size(), 2u) << left;
    EXPECT_NEAR(arcs[0]->radius, 6.25, 1e-9);
    EXPECT_NEAR(arcs[0]->points[0].x, x0 + 6.25, 1e-9);
    EXPECT_NEAR(arcs[1]->points[0].x, x1 - 6.25, 1e-9);
    const double top = left ? 12.5 - 6.25 : 12.5 + 6.25;
    bool bump = false, middle = false;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
      if (c->points.size() != 2) continue;
      bump = bump || (std::fabs(c->points[0].y - top) < 1e-9 && std::fabs(c->points[1].y - top) < 1e-9 &&
                      std::fabs(c->points[0].x - (x0 + 6.25)) < 1e-9 && std::fabs(c->points[1].x - (x1 - 6.25)) < 1e-9);
      middle = middle || (std::fabs(c->points[0].y - 12.5) < 1e-9 && std::fabs(c->points[1].x - x0) < 1e-9);
    }
    EXPECT_TRUE(bump) << left;
    EXPECT_TRUE(middle) << left;
    // The curve's texts: its angle, radius, length and tangent.
    bool curveText = false;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText)
        curveText = curveText || c.text.find(L"Р- 200") != std::wstring::npos;
    EXPECT_TRUE(curveText) << left;
    KxMtProfile::closeAlignmentBandHG();
  }
  // Too narrow for the one-line curve text at the least height: four
  // lines hanging from yM + H/8 for a right turn, mirrored about the middle
  // line (rising from yM - H/8) for a left one; both inside the band.
  view.setScaleHorizontal(0.07);
  style.setProjMinTextHeight(1.0);
  for (bool left : {false, true}) {
    holdBand(addAlignment(false, left));
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 400, nullptr), 1);
    double lo = 1e300, hi = -1e300;
    int lines = 0;
    for (const kxp::RecordedCall& c : rec.calls()) {
      if (c.kind != kxp::GiCall::Text && c.kind != kxp::GiCall::StyledText) continue;
      int items = 0;
      for (const wchar_t* item : {L"У- ", L"Р- ", L"К- ", L"Т- "})
        items += c.text.find(item) != std::wstring::npos ? 1 : 0;
      if (items == 0) continue;
      EXPECT_EQ(items, 1) << "one line per item";
      ++lines;
      lo = std::min(lo, c.points[0].y), hi = std::max(hi, c.points[0].y);
    }
    ASSERT_EQ(lines, 4) << left;
    if (left) {
      EXPECT_GE(lo, 12.5 - 25.0 / 8.0 - 1e-9);
      EXPECT_LE(hi, 25.0);
    } else {
      EXPECT_LE(hi, 12.5 + 25.0 / 8.0 + 1e-9);
      EXPECT_GE(lo, 0.0);
    }
    KxMtProfile::closeAlignmentBandHG();
  }
  style.setProjMinTextHeight(0.5);

  // Drawn narrower than half the band, the curve is half an ellipse.
  view.setScaleHorizontal(0.01);
  holdBand(addAlignment());
  kxp::RecordingDraw narrow;
  ASSERT_EQ(style.drawBand(&narrow, 0, &view, nullptr, nullptr, 0, 400, nullptr), 1);
  EXPECT_EQ(narrow.count(kxp::GiCall::Arc), 0);
}

TEST_F(BandHgStyle, ListsInAnotherViewAlignmentsStationing) {
  holdBand(addAlignment());
  // View alignments along the first tangent: one inside it (the tangent
  // spans it whole), one overlapping the tangent's end and the curve's start.
  struct Case {
    double from, to;
    std::vector<double> starts, ends;
  };
  const Case cases[] = {{20.0, 80.0, {0.0}, {60.0}}, {50.0, 150.0, {0.0, 50.0}, {50.0, 100.0}}};
  for (const Case& c : cases) {
    auto* alignment = new KxDbAlignment();
    ZcDbLine line(ZcGePoint3d(c.from, 0, 0), ZcGePoint3d(c.to, 0, 0));
    alignment->plan() = KxRsAlignmentPlan(&line, alignment);
    alignment->setNumber(2);
    ZcDbObjectId id;
    ASSERT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
    alignment->close();
    KxDbProfileView view;
    view.setAlignmentId(id);
    ASSERT_EQ(KxMtProfile::openAlignmentView(&view), 1);
    ASSERT_NE(KxMtProfile::alignmentView()->number(), KxMtProfile::alignmentBandHG()->number());
    ZcArray<int> kinds, indices;
    ZcArray<double> starts, ends;
    ASSERT_EQ(KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices), 1);
    ASSERT_EQ(kinds.length(), static_cast<int>(c.starts.size())) << c.from;
    ASSERT_EQ(indices.length(), kinds.length());
    for (int i = 0; i < kinds.length(); ++i) {
      EXPECT_NEAR(starts[i], c.starts[i], 1e-6) << c.from << " " << i;
      EXPECT_NEAR(ends[i], c.ends[i], 1e-6) << c.from << " " << i;
      EXPECT_EQ(indices[i], i);
    }
    // The PI lies beyond both view alignments: it leaves every PI array.
    ZcArray<KxRsAlignmentPlan::PIInfo> pis;
    ZcArray<int> sides, numbers, curves, in, out;
    ZcArray<CString> descriptions;
    ASSERT_EQ(KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out), 1);
    EXPECT_EQ(pis.length(), 0);
    EXPECT_EQ(sides.length(), 0);
    EXPECT_EQ(curves.length(), 0);
    KxMtProfile::closeAlignmentView();
  }
}

TEST_F(BandHgStyle, BandRecordDrawsThePlanOfItsAlignmentOrItsBorderOnly) {
  auto* style = new Hg();
  for (int i = 7; i <= 26; ++i) style->displayStyle2dAt(i)->setVisible(0);
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  const ZcDbObjectId alignmentId = addAlignment();
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kHorizontalGeometry);
  band->setStyle(styleId);
  view.bandSet().append(band, KxRsProfileViewBand::kBottom);
  auto lines = [&] {
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    band->worldDraw(&rec, marker, starts, ends);
    return rec.count(kxp::GiCall::Polyline);
  };
  const int border = lines();  // no alignment: the frame and title only
  EXPECT_GT(border, 0);
  band->setAlignment(alignmentId);
  EXPECT_EQ(lines(), border + 5);  // the tangent, the curve's two steps and plateau, the tangent
  EXPECT_EQ(KxMtProfile::alignmentBandHG(), nullptr);  // the slot is closed again
}

namespace {

// Tangent 120, spiral in 60, curve of 300 turning 0.6 left, spiral out 80,
// tangent 90: ends at 530.
void BhSpiralGroupPlan(KxRsAlignmentPlan& plan) {
  auto dirOf = [&] { return plan.endDirection(); };
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(120, 0)));
  plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), -kxmt::kInfiniteRadius, dirOf(), 300.0, 60.0, 0));
  {
    const ZcGePoint2d s = plan.endPoint();
    const double d = dirOf();
    const ZcGePoint2d c = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * 300.0;
    ZcGePoint2d e = s;
    e.rotateBy(0.6, c);
    plan.append(new KxRsPlanEntityCurve(s, c, e, 0));
  }
  plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), -300.0, dirOf(), 1e20, 80.0, 0));
  plan.append(new KxRsPlanEntityTangent(
      plan.endPoint(), plan.endPoint() + ZcGeVector2d(std::cos(dirOf()), std::sin(dirOf())) * 90.0));
}

}  // namespace

TEST_F(BandHgStyle, SpiralGroupKindsCodeAndCombinationsOnly) {
  auto* alignment = new KxDbAlignment();
  BhSpiralGroupPlan(alignment->plan());
  ZcDbObjectId id;
  ASSERT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
  alignment->close();
  holdBand(id);

  ZcArray<int> kinds, indices;
  ZcArray<double> starts, ends;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices), 1);
  const std::vector<int> expected = {KxPf::kBandHGTangent, KxPf::kBandHGSpiralMinusIn, KxPf::kBandHGCurveMinus,
                                     KxPf::kBandHGSpiralMinusOut, KxPf::kBandHGTangent};
  ASSERT_EQ(kinds.length(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kinds[i], expected[i]) << i;
  ZcArray<KxRsAlignmentPlan::PIInfo> list;
  ZcArray<int> codes, positions;
  ZcArray<double> s0, s1, a, b, c0, c1, o0, o1;
  ASSERT_NE(KxMtProfile::getAlignmentBandHG_PI_Array(list, codes, s0, s1, positions, a, b, c0, c1, o0, o1), 0);
  ASSERT_EQ(codes.length(), 1);
  EXPECT_EQ(codes[0], KxPf::kBandHGComboSpiCurSpiMinus);
  EXPECT_NEAR(a[0], 120.0, 1e-6);
  EXPECT_NEAR(c0[0], 180.0, 1e-6);
  EXPECT_NEAR(c1[0], 360.0, 1e-6);
  EXPECT_NEAR(o1[0], 440.0, 1e-6);

  // With only the diagram and the combination label shown, "combinations
  // only" leaves the group's elements out of the band.
  KxDbProfileView view;
  view.setStationElevation(0, 0, 530, 100);
  Hg style;
  style.setDrawLabelMode(KxPf::kDrawLabelExtended);
  for (int i = 7; i <= 26; ++i) style.displayStyle2dAt(i)->setVisible(i == 17 ? 1 : 0);
  auto pieces = [&] {
    kxp::RecordingDraw rec;
    EXPECT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 530, nullptr), 1);
    return rec.count(kxp::GiCall::Polyline);
  };
  EXPECT_EQ(pieces(), 5);  // two tangents, two spiral ramps, the plateau
  style.setDrawComboOnly(1);
  EXPECT_EQ(pieces(), 2);
  style.displayStyle2dAt(17)->setVisible(0);
  EXPECT_EQ(pieces(), 5);
}

TEST_F(BandHgStyle, CurveThenSpiralGroupHasNoCombination) {
  // Tangent 120, a curve of 300 turning 0.6 left straight off it, a spiral
  // out of 80, tangent 90: a group of two elements, the first a curve.
  auto* alignment = new KxDbAlignment();
  KxRsAlignmentPlan& plan = alignment->plan();
  auto dirOf = [&] { return plan.endDirection(); };
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(120, 0)));
  {
    const ZcGePoint2d s = plan.endPoint();
    const double d = dirOf();
    const ZcGePoint2d c = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * 300.0;
    ZcGePoint2d e = s;
    e.rotateBy(0.6, c);
    plan.append(new KxRsPlanEntityCurve(s, c, e, 0));
  }
  plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), -300.0, dirOf(), 1e20, 80.0, 0));
  plan.append(new KxRsPlanEntityTangent(
      plan.endPoint(), plan.endPoint() + ZcGeVector2d(std::cos(dirOf()), std::sin(dirOf())) * 90.0));
  ZcDbObjectId id;
  ASSERT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
  alignment->close();
  holdBand(id);

  // The PI knows its curve and its outgoing spiral...
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ZcArray<int> sides, numbers, curves, in, out;
  ZcArray<CString> descriptions;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out), 1);
  ASSERT_EQ(pis.length(), 1);
  ASSERT_EQ(pis[0].type, KxSt::kPISpiralCurveSpiral);
  EXPECT_EQ(curves[0], 1);
  EXPECT_EQ(in[0], -1);
  EXPECT_EQ(out[0], 2);
  // ...but the element after its first is no curve: no combination entry.
  ZcArray<KxRsAlignmentPlan::PIInfo> list;
  ZcArray<int> codes, positions;
  ZcArray<double> s0, s1, a, b, c0, c1, o0, o1;
  ASSERT_NE(KxMtProfile::getAlignmentBandHG_PI_Array(list, codes, s0, s1, positions, a, b, c0, c1, o0, o1), 0);
  EXPECT_EQ(codes.length(), 0);
  EXPECT_EQ(s0.length(), 0);
}

TEST_F(BandHgStyle, ProjectedSpiralGroupIsBracketedWithItsLengths) {
  KxDbAlignment alignment;
  BhSpiralGroupPlan(alignment.plan());
  KxDbProfileView view;
  view.setStationElevation(0, 0, 530, 100);
  Hg style;  // H 25: middle line at 12.5, the bracket 3H/8 below it at 3.125
  style.setUseProjectGraphic(1);
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBandProj(&rec, 0, &view, alignment.plan(), 0, 530), 1);
  auto x = [&](double s) { return view.transToAcad(s, 0.0, 0).x; };
  auto drawn = [&](double x0, double y0, double x1, double y1) {
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
      if (c->points.size() == 2 && std::fabs(c->points[0].x - x0) < 1e-9 && std::fabs(c->points[0].y - y0) < 1e-9 &&
          std::fabs(c->points[1].x - x1) < 1e-9 && std::fabs(c->points[1].y - y1) < 1e-9)
        return true;
    return false;
  };
  // The group runs from the end of the first tangent (120) to the end of
  // the spiral out (120 + 60 + 0.6 * 300 + 80 = 440).
  EXPECT_TRUE(drawn(x(120.0), 3.125, x(440.0), 3.125));
  EXPECT_TRUE(drawn(x(120.0), 12.5, x(120.0), 3.125));
  EXPECT_TRUE(drawn(x(440.0), 12.5, x(440.0), 3.125));
  // The tangents and the spirals off them lie on the middle line; the
  // curve (180 to 360) does not.
  EXPECT_TRUE(drawn(x(0.0), 12.5, x(120.0), 12.5));
  EXPECT_TRUE(drawn(x(120.0), 12.5, x(180.0), 12.5));
  EXPECT_TRUE(drawn(x(360.0), 12.5, x(440.0), 12.5));
  EXPECT_TRUE(drawn(x(440.0), 12.5, x(530.0), 12.5));
  EXPECT_FALSE(drawn(x(180.0), 12.5, x(360.0), 12.5));
  // The texts: both tangents' lengths and both spirals' lengths.
  std::vector<std::wstring> texts;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) texts.push_back(c.text);
  // The outgoing spiral's length is measured with two leading spaces but
  // placed with one.
  for (const wchar_t* start : {L"120", L"90", L" L1- 60", L" L2- 80"}) {
    const bool found =
        std::any_of(texts.begin(), texts.end(), [&](const std::wstring& t) { return t.rfind(start, 0) == 0; });
    EXPECT_TRUE(found) << std::string(start, start + std::wcslen(start));
  }
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::wstring& t) { return t.rfind(L"  L2", 0) == 0; }));
  // With the border texts hidden and the spiral texts shown the bracket
  // and its ticks still stand under the group.
  style.displayStyle2dAt(32)->setVisible(0);
  rec.clear();
  ASSERT_EQ(style.drawBandProj(&rec, 0, &view, alignment.plan(), 0, 530), 1);
  EXPECT_TRUE(drawn(x(120.0), 3.125, x(440.0), 3.125));
  EXPECT_TRUE(drawn(x(440.0), 12.5, x(440.0), 3.125));
  // With the spiral texts hidden too there is no bracket.
  style.displayStyle2dAt(31)->setVisible(0);
  rec.clear();
  ASSERT_EQ(style.drawBandProj(&rec, 0, &view, alignment.plan(), 0, 530), 1);
  EXPECT_FALSE(drawn(x(120.0), 3.125, x(440.0), 3.125));
}

// Elements are drawn when an end lies in the view and an end lies in the
// band's range, and are cut to the band's range only. The plan: tangent
// 0..100, curve 100..309.44, tangent 309.44..409.44.
TEST_F(BandHgStyle, ElementsNeedAnEndInTheBandRangeAndAreCutToIt) {
  holdBand(addAlignment());
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  auto x = [&](double s) { return view.transToAcad(s, 0.0, 0).x; };
  // A band range 120..200 inside the curve: no element has an end in it.
  for (KxPf::ViewBandDrawLabelMode mode : {KxPf::kDrawLabelSimple, KxPf::kDrawLabelExtended}) {
    Hg style;
    style.setDrawLabelMode(mode);
    for (int i = 7; i <= 26; ++i) style.displayStyle2dAt(i)->setVisible(0);
    style.displayGraphVerticalTick()->setVisible(1);
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 120, 200, nullptr), 1);
    EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0) << mode;
  }
  // A band range -50..450 around the view 0..400: the last tangent runs to
  // its own end (409.44), past the view's end, and the first from 0.
  Hg style;
  for (int i = 4; i <= 26; ++i) style.displayStyle2dAt(i)->setVisible(0);
  style.displayGraphTangent()->setVisible(1);
  kxp::RecordingDraw rec;
  ASSERT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, -50, 450, nullptr), 1);
  double minX = 1e300, maxX = -1e300;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    for (const ZcGePoint3d& p : c->points) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  EXPECT_NEAR(minX, x(0.0), 1e-6);
  EXPECT_NEAR(maxX, x(100.0 + 200.0 * kBhPi / 3.0 + 100.0), 1e-6);
}

// The projected drawing reads the band slot's plan: with none held nothing
// is drawn (the plan would be read through a null alignment).
TEST_F(BandHgStyle, ProjectedBandWithoutBandAlignmentDrawsNothing) {
  KxMtProfile::closeAlignmentBandHG();
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  Hg style;
  style.setUseProjectGraphic(1);
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 400, nullptr), 0);
  EXPECT_TRUE(rec.calls().empty());
  // A null view has nowhere to draw the full band either.
  style.setUseProjectGraphic(0);
  EXPECT_EQ(style.drawBand(&rec, 0, nullptr, nullptr, nullptr, 0, 400, nullptr), 0);
}

// Two tangents in a row: their joint gets its tick and station text, also
// when the band ends inside the first tangent.
TEST_F(BandHgStyle, ProjectedJointOfTwoTangentsAlsoWhenTheFirstIsCut) {
  KxDbAlignment alignment;
  KxRsAlignmentPlan& plan = alignment.plan();
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(200, 0)));
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(200, 0), ZcGePoint2d(300, 100)));
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  Hg style;  // H 25: the middle line at 12.5, joint ticks up to 12.5 + 25 * 7 / 16
  const double H = style.height(), yM = H / 2.0;
  const double x200 = view.transToAcad(200.0, 0.0, 0).x;
  for (double stationTo : {400.0, 150.0}) {
    kxp::RecordingDraw rec;
    ASSERT_EQ(style.drawBandProj(&rec, 0, &view, plan, 0, stationTo), 1);
    bool tick = false;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
      tick = tick || (c->points.size() == 2 && std::fabs(c->points[0].x - x200) < 1e-9 &&
                      std::fabs(c->points[1].x - x200) < 1e-9 && std::fabs(c->points[0].y - yM) < 1e-9 &&
                      std::fabs(c->points[1].y - (yM + H * 7.0 / 16.0)) < 1e-9);
    EXPECT_TRUE(tick) << stationTo;
  }
}

// The PI data of a band alignment that is not the view's: the PI station
// is converted to the view's stationing, the record's second station is
// left as the band alignment gives it.
TEST_F(BandHgStyle, PIDataConvertsOnlyThePIStation) {
  holdBand(addAlignment());
  // The view alignment: a line along the first tangent from x 50.
  auto* other = new KxDbAlignment();
  ZcDbLine line(ZcGePoint3d(50, 0, 0), ZcGePoint3d(400, 0, 0));
  other->plan() = KxRsAlignmentPlan(&line, other);
  other->setNumber(2);
  ZcDbObjectId otherId;
  ASSERT_EQ(db.addZcDbObject(otherId, other), Zcad::eOk);
  other->close();
  KxDbProfileView view;
  view.setAlignmentId(otherId);
  ASSERT_EQ(KxMtProfile::openAlignmentView(&view), 1);
  ZcArray<KxRsAlignmentPlan::PIInfo> raw;
  ASSERT_NE(KxMtProfile::alignmentBandHG()->plan().getTangentIntersectionPoints(raw, 1, 0, 0), 0);
  ASSERT_EQ(raw.length(), 1);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ZcArray<int> sides, numbers, curves, in, out;
  ZcArray<CString> descriptions;
  ASSERT_EQ(KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out), 1);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_NE(pis[0].station, raw[0].station);
  EXPECT_EQ(pis[0].nearestStation, raw[0].nearestStation);
}

// The label context holds what the last label needed: a second band that
// draws no PI label leaves the first band's last PI label fields as they were.
TEST_F(BandHgStyle, PIFieldsOfTheLastLabelOutliveABandWithoutPILabels) {
  holdBand(addAlignment());
  KxDbProfileView view;
  view.setStationElevation(0, 0, 400, 100);
  Hg first;
  for (int i = 3; i <= 24; ++i) first.displayStyle2dAt(i)->setVisible(0);
  first.displayStyle2dAt(25)->setVisible(1);
  first.displayStyle2dAt(26)->setVisible(1);
  kxp::RecordingDraw rec;
  ASSERT_EQ(first.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 400, nullptr), 1);
  const Hg::LayoutData after = Hg::layout_data;
  ASSERT_NE(after.curveIndex, -1) << "the first band drew no PI label";
  Hg second;
  for (int i = 3; i <= 32; ++i) second.displayStyle2dAt(i)->setVisible(0);
  kxp::RecordingDraw rec2;
  ASSERT_EQ(second.drawBand(&rec2, 30, &view, nullptr, nullptr, 0, 400, nullptr), 1);
  EXPECT_EQ(Hg::layout_data.piNumber, after.piNumber);
  EXPECT_EQ(Hg::layout_data.curveIndex, after.curveIndex);
  EXPECT_EQ(Hg::layout_data.labelStartX, after.labelStartX);
  EXPECT_EQ(Hg::layout_data.bandBottomY, 30.0);
}
