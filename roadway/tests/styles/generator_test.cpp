// The corridor label generator: the values, locations and direction its
// callbacks answer from the layout data, its binding and its record.
#include "RoadwayTestSupport.h"

#include "CorridorLabelAnswers.h"

#include "KxDbCorridorCodeStyleSet.h"
#include "KxRsCorridorElements.h"
#include "KxRsCorridorGenerator.h"

#include <KxDbSectionView.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxRsLabelEntityText.h>
#include <gi/RecordingDraw.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>

#include <cstdlib>

namespace {

using crkit::Drawing;
using Gen = KxRsCorridorGenerator;

// Fills the generator's layout data the only way the module does: by
// labelling coded elements through a code style set, here with the origin
// (0, 0) and no view (scales 1), so a link from offset -a to -b answers its
// start and end offsets as a and b.
class CorridorGenerator : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    auto* style = new KxDbLabelStyle();
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"Текст"));
    text->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueString, L"Текущий код звена", nullptr));
    text->height().setValue(1.0);
    style->layout().append(text);
    ASSERT_EQ(db->addZcDbObject(m_label, style), Zcad::eOk);
    style->close();
    m_set.linkCodeNoCodes()->setLabelStyleId(m_label);
    m_set.linksAppend(CString(L"Top"))->setLabelStyleId(m_label);
  }
  void DrawLink(double sx, double sy, double tx, double ty, KxDbSectionView* view = nullptr,
                const wchar_t* code = nullptr) {
    KxRsCorridorPoint s, t;
    s.set(sx, sy);
    t.set(tx, ty);
    KxRsCorridorLink link;
    if (code != nullptr) link.addCode(CString(code));
    link.setStartPoint(&s);
    link.setEndPoint(&t);
    kxp::RecordingDraw rec;
    m_set.drawSingleLink(&rec, nullptr, ZcGePoint2d(0, 0), &link, view);
  }
  ZcDbObjectId m_label;
  KxDbCorridorCodeStyleSet m_set;
  CorridorLabelAnswers ask;
};

TEST_F(CorridorGenerator, LinkValuesOfAWorkedLink) {
  DrawLink(-2, 0, -6, 0.2, nullptr, L"Top");  // s = (2, 0), t = (6, 0.2)
  EXPECT_DOUBLE_EQ(ask.number(L"Длина звена"), 4.0);
  EXPECT_NEAR(ask.number(L"Длина откоса звена"), std::sqrt(16.04), 1e-12);
  EXPECT_NEAR(ask.number(L"Уклон"), 0.05, 1e-12);
  EXPECT_NEAR(ask.number(L"Изменение отметки звена"), 0.2, 1e-12);
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение конечной точки звена"), 6.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка конечной точки звена"), 0.2);
  EXPECT_EQ(ask.text(L"Направление смещения начальной точки звеня"), CString(L"Право"));
  EXPECT_EQ(ask.text(L"Текущий код звена"), CString(L"Top"));
  EXPECT_EQ(ask.text(L"Текущий код фигуры"), CString(L"Top"));  // one current code for all kinds
  // Not a design section: every absolute elevation is the no-value marker.
  EXPECT_EQ(ask.number(L"Абсолютная отметка конечной точки звена"), KxSt::kNoValue);
  EXPECT_EQ(ask.number(L"Абсолютная отметка точки элемента конструкции"), KxSt::kNoValue);
  // Captions match exactly: other case, or the corrected spelling, get nothing.
  EXPECT_EQ(ask.text(L"текущий код точки"), CString(L"<none>"));
  EXPECT_EQ(ask.text(L"Направление смещения начальной точки звена"), CString(L"<none>"));
  // Every question is answered, a caption it does not know too.
  COleVariant untouched;
  EXPECT_EQ(ask.value(CString(L"Нет такой подписи"), untouched), 1);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
  DrawLink(3, 1, 3, 5);  // vertical, right of the origin
  EXPECT_DOUBLE_EQ(ask.number(L"Уклон"), 0.0);
  EXPECT_EQ(ask.text(L"Направление смещения конечной точки звеня"), CString(L"Лево"));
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
  DrawLink(0, 10.004, -2, 10.016);
  EXPECT_NEAR(ask.number(L"Изменение отметки звена"), 0.02, 1e-12);
  EXPECT_NEAR(ask.number(L"Уклон"), 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка конечной точки звена"), 10.016);
  settings->setUseRoundProfileElevation(use);
  settings->setUseRoundProfileGrade(grade);
  settings->setRoundProfileElevationPrecision(precision);
}

// The layout data lives as long as the module and its two flags are never
// cleared, so the state before any label in a view is seen only in a fresh
// process: the check runs in a re-executed copy of this test program.
TEST_F(CorridorGenerator, EdgeLocationsOnlyInAViewAndTheFlagsOutliveBinding) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        DrawLink(10, 20, 14, 22);
        const bool unanswered = ask.at(6).isEqualTo(ZcGePoint2d(-1e9, -1e9));
        ZcGeVector2d dir;
        ask.direction(dir);
        const bool along = dir.isEqualTo(ZcGeVector2d(4, 2));
        const bool mid = ask.at(4).isEqualTo(ZcGePoint2d(12, 21));
        std::exit(unanswered && along && mid ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  KxDbSectionView view;
  view.setScale(1.0, 1.0);
  DrawLink(10, 20, 14, 22, &view);
  const double top = view.maximumElevation(), bottom = view.datumElevation();
  ASSERT_NE(top, bottom);
  struct Case {
    unsigned long id;
    ZcGePoint2d expected;
  };
  for (const Case& c : {Case{0, {10, 20}}, Case{4, {12, 21}}, Case{5, {14, 22}}, Case{6, {10, top}},
                        Case{7, {12, top}}, Case{11, {14, bottom}}, Case{2, {10, bottom}}}) {
    EXPECT_TRUE(ask.at(c.id).isEqualTo(c.expected)) << c.id;
  }
  ZcGeVector2d dir;
  EXPECT_EQ(ask.direction(dir), 1);
  EXPECT_TRUE(dir.isEqualTo(ZcGeVector2d(1, 0)));
  // Binding the next label's style and labelling without a view clears
  // neither flag: edge locations and the X axis stay answered.
  KxDbLabelStyle style;
  Gen::connectToLabelStylePoint(&style);
  DrawLink(10, 20, 14, 22);
  EXPECT_TRUE(ask.at(8).isEqualTo(ZcGePoint2d(14, 22)));  // the link's higher end
  ask.direction(dir);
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
// connect operation, and the disconnection, leaves it alone instead of
// dereferencing it.
TEST_F(CorridorGenerator, BindingANullStyleDoesNothing) {
  Gen::connectToLabelStylePoint(nullptr);
  Gen::connectToLabelStyleLink(nullptr);
  Gen::connectToLabelStyleShape(nullptr);
  Gen::disconnectFromLabelStyle(nullptr);
  Gen generator(nullptr);
  generator.setGeneratorType(Gen::kGeneratorLink, ZcDbObjectId::kNull);
  generator.connectToLabelStyle(nullptr);
  SUCCEED();
}

}  // namespace
