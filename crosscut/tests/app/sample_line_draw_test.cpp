// The plan drawing of a sample line through its style, and its own label.
#include "CrossCutTestSupport.h"

#include "KxDbSampleLineStyle.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

namespace {

using sckit::Drawing;

class SampleLineDraw : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    lineId = MakeLine(50.0, L"Линия А", 20.0, 30.0);
  }
  ZcDbObjectId Standard(int code) {
    return kxscGetApp()->m_styleManager.styleStandard(static_cast<KxSc::StyleType>(code), db);
  }
  // The style's components switched on or off by position, colour index
  // 10 + position each.
  void SetComponents(std::initializer_list<int> visible) {
    Opened<KxDbSampleLineStyle> style(Standard(KxSc::kLineObjectStyle), ZcDb::kForWrite);
    int position = 0;
    for (int v : visible) {
      KxRsDisplayStyle* display = style->display(position, true);
      display->setVisible(v);
      ZcCmColor color;
      color.setColorIndex(static_cast<std::uint16_t>(10 + position));
      display->setColor(color);
      ++position;
    }
  }
  ZcDbObjectId lineId;
};

TEST_F(SampleLineDraw, EachVisibleComponentOfTheStyleDrawsItsPart) {
  {
    // Without a style nothing is drawn.
    kxp::RecordingDraw rec;
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_FALSE(line->worldDraw(&rec));
    EXPECT_EQ(rec.calls().size(), 0u);
  }
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    line->setStyleId(Standard(KxSc::kLineObjectStyle));
  }
  int vertices = 0;
  {
    Opened<KxDbSampleLine> line(lineId);
    vertices = line->linePoints().length();
  }
  EXPECT_EQ(vertices, 2);
  struct Case {
    int line, vertex, position;
    int polylines;  // the line is one polyline, a cross two
  };
  for (const Case& c : {Case{1, 0, 0, 1}, Case{0, 1, 0, 2 * vertices}, Case{0, 0, 1, 2},
                        Case{1, 1, 1, 1 + 2 * vertices + 2}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.line << c.vertex << c.position);
    SetComponents({c.line, c.vertex, c.position, 0});
    kxp::RecordingDraw rec;
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_TRUE(line->worldDraw(&rec));
    const auto polylines = rec.callsOf(kxp::GiCall::Polyline);
    EXPECT_EQ(static_cast<int>(polylines.size()), c.polylines);
    if (c.line == 1) {
      // The line across the alignment at station 50: 20 left, 30 right.
      ASSERT_FALSE(polylines.empty());
      const kxp::RecordedCall* first = polylines.front();
      EXPECT_EQ(first->traits.color.colorIndex(), 10);
      ASSERT_GE(first->worldPoints.size(), 2u);
      EXPECT_NEAR(first->worldPoints.front().distanceTo(ZcGePoint3d(50, 20, 0)), 0.0, 1e-9);
      EXPECT_NEAR(first->worldPoints.back().distanceTo(ZcGePoint3d(50, -30, 0)), 0.0, 1e-9);
    }
    if (c.position == 1 && c.vertex == 0 && c.line == 0) {
      // Both strokes of the crossing's cross pass through (50, 0).
      for (const kxp::RecordedCall* stroke : polylines) {
        const ZcGePoint3d mid = stroke->worldPoints.front() + (stroke->worldPoints.back() - stroke->worldPoints.front()) * 0.5;
        EXPECT_NEAR(mid.distanceTo(ZcGePoint3d(50, 0, 0)), 0.0, 1e-9);
        EXPECT_EQ(stroke->traits.color.colorIndex(), 12);
      }
    }
  }
}

TEST_F(SampleLineDraw, TheOwnLabelNamesTheLineAndItsValuesStayAnsweredAfterTheDrawing) {
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    line->setStyleId(Standard(KxSc::kLineObjectStyle));
    line->setLabelStyleId(Standard(KxSc::kLineLabelStyleLine));
  }
  kxp::RecordingDraw rec;
  {
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_TRUE(line->worldDraw(&rec));
  }
  bool named = false;
  for (const auto& call : rec.calls())
    if ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) &&
        call.text.find(L"Линия А") != std::wstring::npos)
      named = true;
  EXPECT_TRUE(named) << rec.dump();
  // The line stays the current label line after the drawing: the callbacks
  // answer for it; a value name that is none of the six leaves the value
  // empty and still answers 1.
  {
    Opened<KxDbSampleLine> line(lineId);
    COleVariant value;
    EXPECT_EQ(KxDbSampleLine::layout_FeatureGetValue(CString(L"Нет такого"), value, nullptr), 1);
    EXPECT_EQ(value.vt, VT_EMPTY);
    ZcGePoint2d point;
    EXPECT_EQ(KxDbSampleLine::layout_FeatureGetLocation(11, point, nullptr), 1);
    EXPECT_EQ(point, line->coordinate());
    ZcGeVector2d direction;
    EXPECT_EQ(KxDbSampleLine::layout_FeatureGetDirection(direction), 1);
    EXPECT_TRUE(direction.isEqualTo(line->middleDirection()));
  }
  // A line drawn and then deleted is no longer answered for (the callbacks
  // would read the freed line).
  {
    KxDbSampleLine* copy = nullptr;
    {
      Opened<KxDbSampleLine> line(lineId);
      copy = KxDbSampleLine::cast(line->clone());
    }
    ASSERT_NE(copy, nullptr);
    kxp::RecordingDraw again;
    EXPECT_TRUE(copy->worldDraw(&again));
    delete copy;
    ZcGePoint2d point;
    EXPECT_EQ(KxDbSampleLine::layout_FeatureGetLocation(10, point, nullptr), 0);
    ZcGeVector2d direction;
    EXPECT_EQ(KxDbSampleLine::layout_FeatureGetDirection(direction), 0);
  }

  // A label style switched off draws no label; an erased one neither, and
  // the line still draws.
  for (bool erase : {false, true}) {
    {
      Opened<KxDbLabelStyle> style(Standard(KxSc::kLineLabelStyleLine), ZcDb::kForWrite);
      if (erase) style->erase();
      else style->visibility().setValue(0);
    }
    kxp::RecordingDraw quiet;
    Opened<KxDbSampleLine> line(lineId);
    EXPECT_TRUE(line->worldDraw(&quiet));
    EXPECT_EQ(quiet.count(kxp::GiCall::Text) + quiet.count(kxp::GiCall::StyledText), 0);
  }
}

TEST_F(SampleLineDraw, FeatureDataOffersTheSixValuesAndThreeLocations) {
  KxStFeatureData data;
  KxDbSampleLine::connectToLabelStyleDataLine(data);
  EXPECT_EQ(data.valueCount(), 6);
  for (const wchar_t* name : {L"Название линии сечения", L"Описание линии сечения", L"Пикет линии сечения",
                              L"Длина линии сечения", L"Левое смещение", L"Правое смещение"})
    EXPECT_NE(data.valueAt(CString(name)), nullptr) << name;
  // The value function installed is KxDbSampleLine::layout_FeatureGetValue: it answers every offered name alike.
  for (int i = 0; i < data.valueCount(); ++i) {
    const CString name = data.valueAt(i)->name();
    COleVariant viaData, direct;
    EXPECT_EQ(data.getValue(name, viaData, nullptr), KxDbSampleLine::layout_FeatureGetValue(name, direct, nullptr)) << i;
    EXPECT_EQ(viaData.vt, direct.vt) << i;
  }
  data.removeAll();
}

}  // namespace
