// The section view label: its kinds and texts, its filing, the layout data
// it sets only inside its view, and the values, anchors and direction its
// style reads (worked values of a grade label and a section elevation).
#include "CrossCutTestSupport.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewLabel.h"
#include "RecordDamageTesting.h"

#include <db/MemoryDwgFiler.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixture with one view over a ground section that runs from elevation 100 at offset -10 to 102 at
// offset 10. The view maps a point to the drawing as (offset * 2, (elevation - 90) * 4), and the
// anchors and directions expected below follow from that. Values are read through static functions
// that work on the shared layout_data, so they are asked for inside Drawn.
class SectionViewLabel : public sctest::Drawing {
protected:
  ZcDbObjectId viewId;
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    const ZcDbObjectId line = MakeLine(50.0);
    MakeSection(line, {{-10, 100}, {10, 102}}, L"Земля");
    auto* view = new KxDbSectionView();
    view->setSampleLineId(line);
    view->setScales(2.0, 4.0);
    view->setOffsetRange(-10, 10);
    view->setElevationRange(90, 110);
    view->setDynamic(0, 0);
    viewId = Append(view);
  }
  // Runs `check` with the label's layout data set as its drawing would.
  template <class Check>
  bool Drawn(KxDbSectionViewLabel& label, Check check) {
    // Stays open until Drawn returns, so the same view serves the start, the check and the end.
    Opened<KxDbSectionView> view(viewId);
    label.initLabelDraw(nullptr, view.object);
    // Noted before the check runs, because endLabelDraw clears the shared pointer.
    const bool set = KxDbSectionViewLabel::layout_data.label == &label;
    check();
    label.endLabelDraw(nullptr, view.object);
    EXPECT_EQ(KxDbSectionViewLabel::layout_data.label, nullptr);
    return set;
  }
  // `expected` is the return code: 1 for a value given, 0 for none.
  static double Number(const wchar_t* name, int expected = 1) {
    COleVariant v;
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(CString(name), v, nullptr), expected) << name;
    // NAN fails any numeric comparison, so a missing value cannot pass as 0.
    return v.vt == VT_R8 ? v.dblVal : NAN;
  }
};

TEST_F(SectionViewLabel, KindsTextsAndFiling) {
  // The constructor chosen sets the kind: two ids and one point give 81, one id and two points
  // give 82.
  KxDbSectionViewLabel point(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(5, 100), viewId);
  KxDbSectionViewLabel grade(ZcDbObjectId::kNull, ZcGePoint2d(10, 100), ZcGePoint2d(20, 101), viewId);
  EXPECT_EQ(point.type(), 81);
  EXPECT_EQ(grade.type(), 82);
  EXPECT_EQ(KxDbSectionViewLabel().type(), 0);
  EXPECT_EQ(point.labelTypeString(), CString(L"Подпись окна сечения - смещение-отметка"));
  EXPECT_EQ(grade.labelTypeString(), CString(L"Подпись окна сечения - уклон"));
  EXPECT_EQ(grade.labeledObjectString(), CString(L"Окно сечения"));
  EXPECT_EQ(grade.middleOE(), ZcGePoint2d(15, 100.5));

  point.setSectionName1(CString(L"Земля"));
  point.setSectionName2(CString(L"Проект"));
  const auto good = kxp::testing::filedBytes(point);
  KxDbSectionViewLabel back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  // Filing the copy again and comparing bytes covers every filed field, not just those with
  // getters.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.type(), 81);
  EXPECT_EQ(back.sectionName2(), CString(L"Проект"));
  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  // Only the base part is written, so the next number is read as the label's own version.
  point.KxDbLabel::dwgOutFields(&later);
  later.writeUInt32(KxDbSectionViewLabel::kCurrentVersionNumber + 1);
  sctest::ExpectLaterVersionRefused<KxDbSectionViewLabel>(later.buffer());
  const auto [ok, bad] = sctest::MutateInto<KxDbSectionViewLabel>(good, 1500, 6541u);
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 1500);
}

TEST_F(SectionViewLabel, LayoutDataOnlyInsideTheView) {
  KxDbSectionViewLabel inside(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(5, 100), viewId);
  KxDbSectionViewLabel outside(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(15, 100), viewId);
  // The first end lies inside, but elevation 120 is above 110; one end outside is enough to get no
  // layout data.
  KxDbSectionViewLabel halfOut(ZcDbObjectId::kNull, ZcGePoint2d(5, 100), ZcGePoint2d(5, 120), viewId);
  KxDbSectionViewLabel none;
  EXPECT_TRUE(Drawn(inside, [] {}));
  EXPECT_FALSE(Drawn(outside, [] { Number(L"Смещение точки вставки", 0); }));
  EXPECT_FALSE(Drawn(halfOut, [] {}));
  // A default label of kind 0 does get layout data, yet has no value or direction to give.
  EXPECT_TRUE(Drawn(none, [] {
    Number(L"Смещение точки вставки", 0);
    ZcGeVector2d d;
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(d), 0);
  }));
}

TEST_F(SectionViewLabel, ValuesAnchorsAndDirection) {
  // Run 10 and rise 1: grade 0.1, length sqrt(10 * 10 + 1 * 1).
  KxDbSectionViewLabel grade(ZcDbObjectId::kNull, ZcGePoint2d(-10, 100), ZcGePoint2d(0, 101), viewId);
  Drawn(grade, [] {
    EXPECT_NEAR(Number(L"Уклон между Точкой 1 и Точкой 2"), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(Number(L"Длина горизонтальной проекции"), 10.0);
    EXPECT_DOUBLE_EQ(Number(L"Длина уклона"), std::sqrt(101.0));
    EXPECT_NEAR(Number(L"Разность отметок Точка 1 - Точка 2"), -1.0, 1e-9);
    Number(L"Нет такого значения", 0);
    // Scales 2 and 4: the drawing direction of (10, 1) is (20, 4).
    ZcGeVector2d d;
    // A failed ASSERT leaves only the lambda, so Drawn still clears the layout data.
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(d), 1);
    EXPECT_NEAR(d.x, 20 / std::sqrt(416.0), 1e-12);
    EXPECT_NEAR(d.y, 4 / std::sqrt(416.0), 1e-12);
    ZcGePoint2d at;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(63, at, nullptr), 1);
    // The middle (-5, 100.5) at the view's scales, which is (-10, 42).
    EXPECT_EQ(at, ZcGePoint2d(-10, (100.5 - 90) * 4));
  });
  // Swapping the ends negates both run and rise, so their ratio stays 0.1.
  grade.swap();
  Drawn(grade, [] { EXPECT_NEAR(Number(L"Уклон между Точкой 1 и Точкой 2"), 0.1, 1e-9); });

  KxDbSectionViewLabel point(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(5, 95), viewId);
  point.setSectionName1(CString(L"земля"));  // found ignoring case
  // No section has this name, so the second elevation, the difference and anchor 66 fail while the
  // first section still answers.
  point.setSectionName2(CString(L"Нет"));
  Drawn(point, [] {
    // At offset 5 the ground is 100 + 2 * 15 / 20.
    EXPECT_NEAR(Number(L"Отметка Сечения 1"), 101.5, 1e-9);
    Number(L"Отметка Сечения 2", 0);
    Number(L"Разность отметок Сечение 1 - Сечение 2", 0);
    ZcGePoint2d at;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(65, at, nullptr), 1);
    // Anchor 65 sits on the first section at the label's offset, not at the label's own elevation
    // 95.
    EXPECT_EQ(at, ZcGePoint2d(10, (101.5 - 90) * 4));
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(66, at, nullptr), 0);
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(60, at, nullptr), 1);
    // Anchor 60 is the label's own point: (5 * 2, (95 - 90) * 4).
    EXPECT_EQ(at, ZcGePoint2d(10, 20));
  });
}

}  // namespace
