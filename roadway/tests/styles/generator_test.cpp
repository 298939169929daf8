// The corridor label generator: the values, locations and direction its
// callbacks answer from the layout data, its binding and its record.
#include "RoadwayTestSupport.h"

#include "CorridorGeneratorTesting.h"

#include "KxRsCorridorGenerator.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStValue.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>

namespace {

using crkit::Drawing;
using Gen = KxRsCorridorGenerator;
using GenT = KxRsCorridorGeneratorTesting;

double Number(const wchar_t* caption) {
  COleVariant value;
  EXPECT_EQ(GenT::value(CString(caption), value), 1);
  EXPECT_EQ(value.vt, VT_R8) << CString(caption).GetString();
  return value.dblVal;
}

CString Text(const wchar_t* caption) {
  COleVariant value;
  GenT::value(CString(caption), value);
  return value.vt == VT_BSTR ? CString(value.bstrVal) : CString(L"<none>");
}

class CorridorGenerator : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    GenT::data() = GenT::LayoutData();
  }
};

TEST_F(CorridorGenerator, LinkValuesOfAWorkedLink) {
  GenT::data().linkStart.set(2, 0);
  GenT::data().linkEnd.set(6, 0.2);
  GenT::data().elevationShift = 120.0;
  GenT::data().currentCode = L"Top";
  EXPECT_DOUBLE_EQ(Number(L"Длина звена"), 4.0);
  EXPECT_NEAR(Number(L"Длина откоса звена"), std::sqrt(16.04), 1e-12);
  EXPECT_NEAR(Number(L"Уклон"), 0.05, 1e-12);
  EXPECT_NEAR(Number(L"Изменение отметки звена"), 0.2, 1e-12);
  EXPECT_DOUBLE_EQ(Number(L"Абсолютная отметка конечной точки звена"), 120.2);
  EXPECT_EQ(Text(L"Направление смещения начальной точки звеня"), CString(L"Право"));
  EXPECT_EQ(Text(L"Текущий код звена"), CString(L"Top"));
  EXPECT_EQ(Text(L"Текущий код фигуры"), CString(L"Top"));  // one current code for all kinds
  // Captions match exactly: other case, or the corrected spelling, get nothing.
  EXPECT_EQ(Text(L"текущий код точки"), CString(L"<none>"));
  EXPECT_EQ(Text(L"Направление смещения начальной точки звена"), CString(L"<none>"));
  GenT::data().linkStart.set(-3, 1);
  GenT::data().linkEnd.set(-3, 5);  // vertical
  EXPECT_DOUBLE_EQ(Number(L"Уклон"), 0.0);
  EXPECT_EQ(Text(L"Направление смещения конечной точки звеня"), CString(L"Лево"));
}

// The grade and the elevation change come from the elevations rounded by
// the drawing's settings; the other answers from the stored values.
TEST_F(CorridorGenerator, ElevationChangeAndGradeUseRoundedElevations) {
  KxStSettingsDrawing* settings = KxStSettingsDrawing::ofDatabase(db);
  ASSERT_NE(settings, nullptr);
  const int use = settings->useRoundProfileElevation(), grade = settings->useRoundProfileGrade();
  const int precision = settings->roundProfilePrecision();
  settings->setUseRoundProfileElevation(1);
  settings->setUseRoundProfileGrade(1);
  settings->setRoundProfileElevationPrecision(2);
  GenT::data().linkStart.set(0, 10.004);
  GenT::data().linkEnd.set(2, 10.016);
  EXPECT_NEAR(Number(L"Изменение отметки звена"), 0.02, 1e-12);
  EXPECT_NEAR(Number(L"Уклон"), 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(Number(L"Относительная отметка конечной точки звена"), 10.016);
  settings->setUseRoundProfileElevation(use);
  settings->setUseRoundProfileGrade(grade);
  settings->setRoundProfileElevationPrecision(precision);
}

TEST_F(CorridorGenerator, PointValuesAddTheElevationShift) {
  GenT::data().relativeElevation = 1.5;
  GenT::data().elevationShift = 120.0;
  EXPECT_DOUBLE_EQ(Number(L"Абсолютная отметка точки элемента конструкции"), 121.5);
  GenT::data().elevationShift = KxSt::kNoValue;  // not a design section: no value
  EXPECT_EQ(Number(L"Абсолютная отметка точки элемента конструкции"), KxSt::kNoValue);
}

TEST_F(CorridorGenerator, EdgeLocationsOnlyInAViewAndTheFlagsOutliveBinding) {
  GenT::data().startLocation.set(10, 20);
  GenT::data().endLocation.set(14, 22);
  GenT::data().topElevation = 50;
  GenT::data().bottomElevation = 5;
  GenT::data().direction.set(0.6, 0.8);
  ZcGePoint2d p(-1, -1);
  GenT::location(6, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(-1, -1)));
  ZcGeVector2d dir;
  GenT::direction(dir);
  EXPECT_TRUE(dir.isEqualTo(ZcGeVector2d(0.6, 0.8)));
  GenT::location(4, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(12, 21)));
  GenT::data().inSectionView = 1;
  struct Case {
    unsigned long id;
    ZcGePoint2d expected;
  };
  for (const Case& c : {Case{6, {10, 50}}, Case{7, {12, 50}}, Case{11, {14, 5}}, Case{2, {10, 5}}}) {
    GenT::location(c.id, p);
    EXPECT_TRUE(p.isEqualTo(c.expected)) << c.id;
  }
  GenT::direction(dir);
  EXPECT_TRUE(dir.isEqualTo(ZcGeVector2d(1, 0)));
  // Binding the next label's style clears neither flag: edge locations and
  // the X axis stay answered for the labels drawn after a section view.
  KxDbLabelStyle style;
  Gen::connectToLabelStylePoint(&style);
  EXPECT_EQ(GenT::data().inSectionView, 1);
  EXPECT_EQ(GenT::data().edgeLocationUsed, 1);
  GenT::location(8, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(14, 50)));
  GenT::direction(dir);
  EXPECT_TRUE(dir.isEqualTo(ZcGeVector2d(1, 0)));
  EXPECT_EQ(style.layout().featureData().valueCount(), 7);
  Gen::connectToLabelStyleLink(&style);
  EXPECT_EQ(style.layout().featureData().valueCount(), 15);
  Gen generator(nullptr);
  generator.setGeneratorType(static_cast<Gen::GeneratorType>(3), ZcDbObjectId::kNull);
  KxDbLabelStyle untouched;
  generator.connectToLabelStyle(&untouched);
  EXPECT_EQ(untouched.layout().featureData().valueCount(), 0);
  generator.setGeneratorType(Gen::kGeneratorShape, ZcDbObjectId::kNull);
  generator.connectToLabelStyle(&untouched);
  EXPECT_EQ(untouched.layout().featureData().valueCount(), 4);
}

// The values and locations each kind binds, in order, with the captions
// label styles store (misspellings included) and their value kinds.
TEST_F(CorridorGenerator, BindingsOfEachKindInOrder) {
  struct Value {
    const wchar_t* caption;
    KxSt::ValueType kind;
  };
  struct Location {
    const wchar_t* caption;
    unsigned long id;
  };
  struct Kind {
    void (*bind)(KxDbLabelStyle*);
    std::vector<Value> values;
    std::vector<Location> locations;
  };
  const KxSt::ValueType S = KxSt::kValueString, D = KxSt::kValueDistance, E = KxSt::kValueElevation;
  const std::vector<Kind> kinds = {
      {&Gen::connectToLabelStylePoint,
       {{L"Текущий код точки", S},
        {L"Все коды точки", S},
        {L"Описание текущего кода точки", S},
        {L"Смещение точки элемента конструкции", D},
        {L"Направление смещения точки элемента конструкции", S},
        {L"Относительная отметка точки элемента конструкции", E},
        {L"Абсолютная отметка точки элемента конструкции", E}},
       {{L"Положение метки", 0}, {L"Верхний край вида сечения", 1}, {L"Нижний край вида сечения", 2}}},
      {&Gen::connectToLabelStyleLink,
       {{L"Текущий код звена", S},
        {L"Все коды звена", S},
        {L"Описание текущего кода зена", S},
        {L"Длина звена", D},
        {L"Длина откоса звена", D},
        {L"Уклон", KxSt::kValueGrade},
        {L"Смещение начальной точки звена", D},
        {L"Направление смещения начальной точки звеня", S},
        {L"Относительная отметка начальной точки звена", E},
        {L"Абсолютная отметка начальной точки звена", E},
        {L"Смещение конечной точки звена", D},
        {L"Направление смещения конечной точки звеня", S},
        {L"Относительная отметка конечной точки звена", E},
        {L"Абсолютная отметка конечной точки звена", E},
        {L"Изменение отметки звена", E}},
       {{L"Начало", 3},
        {L"Середина", 4},
        {L"Конец", 5},
        {L"Верхний край вида сечения - в начале", 6},
        {L"Верхний край вида сечения - посередине", 7},
        {L"Верхний край вида сечения - в конце", 8},
        {L"Нижний край вида сечения - в начале", 9},
        {L"Нижний край вида сечения - посередине", 10},
        {L"Нижний край вида сечения - в конце", 11}}},
      {&Gen::connectToLabelStyleShape,
       {{L"Текущий код фигуры", S},
        {L"Все коды фигуры", S},
        {L"Описание текущего кода фигуры", S},
        {L"Площадь фигуры", KxSt::kValueArea}},
       {{L"Положение метки", 0}}},
  };
  for (const Kind& k : kinds) {
    KxDbLabelStyle style;
    k.bind(&style);
    const KxStFeatureData& data = style.layout().featureData();
    ASSERT_EQ(data.valueCount(), static_cast<int>(k.values.size()));
    for (int i = 0; i < data.valueCount(); ++i) {
      EXPECT_EQ(data.valueAt(i)->name(), CString(k.values[i].caption)) << i;
      EXPECT_EQ(data.valueAt(i)->valueType(), k.values[i].kind) << CString(k.values[i].caption).GetString();
      EXPECT_EQ(data.valueUseInEditor(i), 1);
    }
    ASSERT_EQ(data.locationCount(), static_cast<int>(k.locations.size()));
    for (int i = 0; i < data.locationCount(); ++i) {
      EXPECT_EQ(data.locationCaption(i), CString(k.locations[i].caption)) << i;
      EXPECT_EQ(data.locationNumber(i), k.locations[i].id) << i;
    }
  }
}

TEST_F(CorridorGenerator, RecordRoundTripsAndRefusesALaterVersion) {
  Gen generator(nullptr);
  const ZcDbObjectId style = db->blockTableId();  // any id of the drawing
  generator.setGeneratorType(Gen::kGeneratorLink, style);
  generator.setName(CString(L"Звенья"));
  const auto good = kxp::testing::filedBytes(generator, ZcDb::kCopyFiler, db);
  Gen back(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(back.generatorType(), Gen::kGeneratorLink);
  EXPECT_EQ(back.styleId(), style);
  EXPECT_EQ(back.name(), CString(L"Звенья"));
  auto later = good;
  later[later.size() - 5] = 1;  // the version before the type byte
  Gen refused(nullptr);
  EXPECT_EQ(static_cast<int>(kxp::testing::readBytesInto(refused, later, ZcDb::kCopyFiler, db)), 301);
  EXPECT_EQ(refused.generatorType(), Gen::kGeneratorPoint);
  // A record that ends before the type byte keeps the base record read.
  Gen cut(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(cut, good, good.size() - 1), Zcad::eOk);
  EXPECT_EQ(cut.name(), CString(L"Звенья"));
  EXPECT_EQ(cut.generatorType(), Gen::kGeneratorPoint);
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 2000, 693905u, [&](const std::vector<std::uint8_t>& bytes) {
    Gen target(nullptr);
    return kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, db);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 2000);
}

// A label style id that does not open reaches the binding as null: every
// connect operation leaves it alone instead of dereferencing it.
TEST_F(CorridorGenerator, BindingANullStyleDoesNothing) {
  Gen::connectToLabelStylePoint(nullptr);
  Gen::connectToLabelStyleLink(nullptr);
  Gen::connectToLabelStyleShape(nullptr);
  Gen generator(nullptr);
  generator.setGeneratorType(Gen::kGeneratorLink, ZcDbObjectId::kNull);
  generator.connectToLabelStyle(nullptr);
  SUCCEED();
}

}  // namespace
