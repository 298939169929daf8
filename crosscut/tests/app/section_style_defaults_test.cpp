// Defaults the sections module takes from a drawing: the text style of new
// section styles, the label styles of the default label set when the style
// tree of another drawing is built, and labels whose style is gone.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbSampleLineStyle.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewStyle.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/StandardContents.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <toolkit/KxUtDatabase.h>
#include <gi/RecordingDraw.h>

#include <limits>
#include <memory>

namespace {

using Gen = KxRsCrossSectionGenerator;

class SectionDefaults : public sckit::Drawing {};

TEST_F(SectionDefaults, NewStylesTakeTheStandardTextStyleNotTheCurrentOne) {
  const ZcDbObjectId standard = kxp::StandardTextStyleId(db);
  ASSERT_FALSE(standard.isNull());
  ZcDbObjectId other;
  {
    ZcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new ZcDbTextStyleTableRecord();
    record->setName(L"Другой");
    ASSERT_EQ(table->add(other, record), Zcad::eOk);
    record->close();
    table->close();
  }
  ASSERT_EQ(db->setTextstyle(other), Zcad::eOk);
  KxDbSectionStyleSection section;
  EXPECT_EQ(section.workTextStyle(), standard);
  EXPECT_EQ(section.volumeTextStyle(), standard);
  KxDbSectionViewStyle viewStyle;
  EXPECT_EQ(viewStyle.titleTextStyle(), standard);
  KxDbSectionViewBandStyle band;
  EXPECT_EQ(band.textStyle(), standard);
  EXPECT_EQ(band.titleTextStyle(), standard);
}

// A style made in a drawing that is not the working one: the default label
// set names that drawing's label styles, not those of the working drawing.
TEST_F(SectionDefaults, ADefaultLabelSetMadeInAnotherDrawingNamesItsOwnStyles) {
  ZcApDocument* first = zcDocManager->curDocument();
  ZcApDocument* second = kxp::testing::OpenDrawing();
  ZcDbDatabase* other = second->database();
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  zcDocManager->setCurDocument(first, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  KxScStyleManager& manager = kxscGetApp()->m_styleManager;
  ASSERT_EQ(zcDocManager->lockDocument(second), Zcad::eOk);
  const ZcDbObjectId setId = manager.createDefault(KxSc::kSectionLabelSet, CString(L"Второй"), other);
  zcDocManager->unlockDocument(second);
  ASSERT_FALSE(setId.isNull());
  KxDbCrossSectionLabelSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, setId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(set->count(), 2);
  const ZcDbObjectId point = set->at(0)->styleId(), segment = set->at(1)->styleId();
  set->close();
  EXPECT_EQ(point, manager.styleStandard(KxSc::kSectionLabelStylePoint, other));
  EXPECT_EQ(segment, manager.styleStandard(KxSc::kSectionLabelStyleTangent, other));
  EXPECT_EQ(point.database(), other);
}

// A label style erased by the user leaves its labels out; the host goes on
// drawing the section (stopping it there would end the session at every
// redraw of every section that names the style).
TEST_F(SectionDefaults, AnErasedLabelStyleLeavesItsLabelsOut) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50.0, L"Линия", 30.0, 30.0);
  const ZcDbObjectId sectionId = MakeSection(lineId, {{-20, 100}, {0, 102}, {20, 100}});
  KxDbSectionView view;
  sckit::PlaceTestView(view);
  auto texts = [&](Gen& generator) {
    kxp::RecordingDraw rec;
    Opened<KxDbCrossSection> s(sectionId);
    Opened<KxDbSampleLine> line(lineId);
    generator.generateLabels(&rec, s.object, line.object, &view);
    int n = 0;
    for (const auto& call : rec.calls())
      if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) ++n;
    return n;
  };
  KxScStyleManager& manager = kxscGetApp()->m_styleManager;
  const struct {
    Gen::GeneratorType type;
    KxSc::StyleType style;
  } kinds[] = {{Gen::kBreakPoint, KxSc::kSectionLabelStylePoint},
               {Gen::kSegment, KxSc::kSectionLabelStyleTangent},
               {Gen::kOffsetMain, KxSc::kSectionLabelStyleOffset}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(static_cast<int>(k.type));
    const ZcDbObjectId styleId = manager.styleStandard(k.style, db);
    Gen generator(nullptr);
    generator.setGeneratorType(k.type);
    generator.setStyleId(styleId);
    generator.setStep(10.0);
    EXPECT_GT(texts(generator), 0);
    ASSERT_TRUE(kxdbEraseObject(styleId));
    EXPECT_EQ(texts(generator), 0);
  }
}

// A vertical segment's grade is what the division gives: the grade value
// writes an endless grade as such.
TEST_F(SectionDefaults, AVerticalSegmentsGradeIsWrittenAsEndless) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50.0, L"Линия", 30.0, 30.0);
  const ZcDbObjectId sectionId = MakeSection(lineId, {{-20, 100}, {0, 100}, {0, 105}, {20, 105}});
  KxDbSectionView view;
  sckit::PlaceTestView(view);
  std::unique_ptr<KxStValue> grade(kxstDefaultValue(KxSt::kValueGrade, L"Уклон", nullptr));
  ASSERT_NE(grade, nullptr);
  // The standard segment label shows the grade alone.
  const ZcDbObjectId styleId = kxscGetApp()->m_styleManager.styleStandard(KxSc::kSectionLabelStyleTangent, db);
  Gen generator(nullptr);
  generator.setGeneratorType(Gen::kSegment);
  generator.setStyleId(styleId);
  kxp::RecordingDraw rec;
  {
    Opened<KxDbCrossSection> s(sectionId);
    Opened<KxDbSampleLine> line(lineId);
    generator.generateLabels(&rec, s.object, line.object, &view);
  }
  std::vector<CString> texts;
  for (const auto& call : rec.calls())
    if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText)
      texts.push_back(CString(call.text.c_str()));
  ASSERT_EQ(texts.size(), 3u) << rec.dump();
  EXPECT_EQ(texts[0], grade->valueString(0.0));
  EXPECT_EQ(texts[1], grade->valueString(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(texts[2], grade->valueString(0.0));
}

TEST_F(SectionDefaults, ASampleLineStyleRefusesToCopyAnotherClass) {
  KxDbSampleLineStyle style;
  style.setName(CString(L"Линии"));
  KxDbSectionStyleSection other;
  other.setName(CString(L"Сечение"));
  EXPECT_EQ(style.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(style.name(), CString(L"Линии"));
}

}  // namespace
