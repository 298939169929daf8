// The section view label entity's values, anchors and direction in a view
// whose horizontal and vertical scales differ (2 and 4, origin at 0, 0), so
// that drawing points and section-plane points cannot be confused.
#include "CrossCutTestSupport.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewLabel.h"

#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SectionViewLabelValues : public sckit::Drawing {
protected:
  ZcDbObjectId viewId;
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    const ZcDbObjectId line = MakeLine(50.0);
    MakeSection(line, {{-10, 100}, {10, 102}}, L"Земля");
    auto* view = new KxDbSectionView();
    view->setSampleLineId(line);
    view->setScale(2.0, 4.0);
    view->setLeftOffset(-10);
    view->setRightOffset(10);
    view->setElevationRange(90, 110);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    viewId = Append(view);
  }
  // Runs `check` with the label's layout data set as its drawing sets it;
  // whether the label had layout data.
  template <class Check>
  bool Drawn(KxDbSectionViewLabel& label, Check check) {
    Opened<KxDbSectionView> view(viewId);
    label.initLabelDraw(nullptr, view.object);
    const bool set = KxDbSectionViewLabel::layout_data.label == &label;
    check();
    label.endLabelDraw(nullptr, view.object);
    EXPECT_EQ(KxDbSectionViewLabel::layout_data.label, nullptr);
    return set;
  }
  static double Number(const wchar_t* name, int expected = 1) {
    COleVariant v;
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(CString(name), v, nullptr), expected) << name;
    return v.vt == VT_R8 ? v.dblVal : NAN;
  }
};

TEST_F(SectionViewLabelValues, GradeValuesAnchorAndDirectionInDrawingUnits) {
  KxDbSectionViewLabel grade(ZcDbObjectId::kNull, ZcGePoint2d(-10, 100), ZcGePoint2d(0, 101), viewId);
  EXPECT_EQ(grade.labeledObjectString(), CString(L"Окно сечения"));
  ASSERT_TRUE(Drawn(grade, [] {
    EXPECT_NEAR(Number(L"Уклон между Точкой 1 и Точкой 2"), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(Number(L"Длина горизонтальной проекции"), 10.0);
    EXPECT_DOUBLE_EQ(Number(L"Длина уклона"), std::sqrt(101.0));
    EXPECT_NEAR(Number(L"Разность отметок Точка 1 - Точка 2"), -1.0, 1e-9);
    EXPECT_NEAR(Number(L"Разность отметок Точка 2 - Точка 1"), 1.0, 1e-9);
    Number(L"Нет такого значения", 0);
    // The drawing direction of (10, 1) at scales 2 and 4 is (20, 4).
    ZcGeVector2d d;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(d), 1);
    EXPECT_NEAR(d.x, 20 / std::sqrt(416.0), 1e-12);
    EXPECT_NEAR(d.y, 4 / std::sqrt(416.0), 1e-12);
    // The middle (-5, 100.5) in the drawing.
    ZcGePoint2d at;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(63, at, nullptr), 1);
    EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(-10, (100.5 - 90) * 4)));
    // A code the label does not know answers and leaves the point alone.
    at.set(7, 7);
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(99, at, nullptr), 1);
    EXPECT_EQ(at, ZcGePoint2d(7, 7));
  }));
  // Swapped ends: the same grade, the other way round.
  grade.swap();
  Drawn(grade, [] {
    EXPECT_NEAR(Number(L"Уклон между Точкой 1 и Точкой 2"), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(Number(L"Длина горизонтальной проекции"), -10.0);
    ZcGeVector2d d;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(d), 1);
    EXPECT_NEAR(d.x, -20 / std::sqrt(416.0), 1e-12);
  });
  // An end above the view's elevations: no layout data, no values.
  KxDbSectionViewLabel halfOut(ZcDbObjectId::kNull, ZcGePoint2d(5, 100), ZcGePoint2d(5, 120), viewId);
  EXPECT_FALSE(Drawn(halfOut, [] { Number(L"Длина уклона", 0); }));
}

TEST_F(SectionViewLabelValues, PointElevationsByCaseInsensitiveNamesAndTheirAnchors) {
  KxDbSectionViewLabel point(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(5, 95), viewId);
  point.setSectionName1(CString(L"земля"));
  point.setSectionName2(CString(L"Нет"));
  ASSERT_TRUE(Drawn(point, [] {
    // The ground at offset 5: 100 + 2 * 15 / 20.
    EXPECT_NEAR(Number(L"Отметка Сечения 1"), 101.5, 1e-9);
    Number(L"Отметка Сечения 2", 0);
    Number(L"Разность отметок Сечение 1 - Сечение 2", 0);
    ZcGePoint2d at;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(65, at, nullptr), 1);
    EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(10, (101.5 - 90) * 4)));
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(66, at, nullptr), 0);
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(60, at, nullptr), 1);
    EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(10, 20)));
    ZcGeVector2d d;
    ASSERT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(d), 1);
    EXPECT_EQ(d, ZcGeVector2d(1, 0));
  }));
  // Both names found: the difference of the two elevations.
  point.setSectionName2(CString(L"ЗЕМЛЯ"));
  Drawn(point, [] { EXPECT_NEAR(Number(L"Разность отметок Сечение 1 - Сечение 2"), 0.0, 1e-9); });
}

}  // namespace
