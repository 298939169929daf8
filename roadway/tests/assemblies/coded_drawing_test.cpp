// Drawing coded points, links and shapes through a code style set: which
// entry an element takes, the label values measured from the origin, label
// texts following a section view, and the plain drawing of drags.
#include "RoadwayTestSupport.h"

#include "CorridorLabelAnswers.h"

#include "KxCrHooks.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"
#include "KxRsCorridorElements.h"
#include "KxRsCorridorGenerator.h"

#include <KxDbSectionView.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <gi/RecordingDraw.h>

#include <memory>

namespace {

using Gen = KxRsCorridorGenerator;

class CodedDrawing : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
  }
  // Asks the label generator for the values of the last label drawn.
  CorridorLabelAnswers ask;

  template <class Style>
  ZcDbObjectId AddStyle(Style* style, int colour) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colour));
    style->displayStyle2dAt(0)->setColor(c);
    style->displayStyle3dAt(0)->setColor(c);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // A point style drawing a dot in the given colour.
  ZcDbObjectId PointStyle(int colour) {
    auto* style = new KxDbCorridorPointStyle();
    style->setMarkerType(KxCr::kMarkerDot);
    style->setAdditionalMarkerType(0);
    style->setMarkerSizeType(KxCr::kSizeAbsolute);
    style->setMarkerSize(1.0);
    return AddStyle(style, colour);
  }
  // A label style of one text: the current code, then the given field.
  ZcDbObjectId LabelStyle(double offset = 0.0) {
    auto* style = new KxDbLabelStyle();
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"Текст"));
    text->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueString, L"Текущий код точки", nullptr));
    text->height().setValue(2.0);
    text->offsetX().setValue(offset);
    text->offsetY().setValue(offset);
    style->layout().append(text);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  static KxRsCorridorPoint* Point(double x, double y, std::initializer_list<const wchar_t*> codes) {
    auto* p = new KxRsCorridorPoint();
    p->set(x, y);
    for (const wchar_t* c : codes) p->addCode(CString(c));
    return p;
  }
  static std::vector<const kxp::RecordedCall*> Texts(const kxp::RecordingDraw& rec) {
    std::vector<const kxp::RecordedCall*> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) out.push_back(&c);
    return out;
  }
  static std::vector<int> PolylineColours(const kxp::RecordingDraw& rec) {
    std::vector<int> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Polyline) out.push_back(c.traits.colorIndex());
    return out;
  }
};

TEST_F(CodedDrawing, AnElementTakesTheEntryItsCodesChoose) {
  KxDbCorridorCodeStyleSet set;
  set.pointCodeNoCodes()->setObjectStyleId(PointStyle(4));
  set.pointCodeDefault()->setObjectStyleId(PointStyle(6));
  KxRsCorridorCodeStyle* hidden = set.pointsAppend(CString(L"A"));
  hidden->setVisibility(0);
  hidden->setObjectStyleId(PointStyle(1));
  set.pointsAppend(CString(L"V"))->setObjectStyleId(PointStyle(3));
  struct Case {
    std::initializer_list<const wchar_t*> codes;
    std::vector<int> colours;  // of the marker drawn; none when not drawn
  };
  const Case cases[] = {
      {{}, {4}},                  // no codes: the no-code entry
      {{L"X"}, {6}},              // a code without entry: the default entry
      {{L"A"}, {}},               // a lone hidden entry is still chosen
      {{L"A", L"B"}, {6}},        // last code without entry: default
      {{L"C", L"A"}, {}},         // last code's hidden entry
      {{L"A", L"V"}, {3}},        // the first visible entry wins
      {{L"v"}, {3}},              // codes compare without case
  };
  for (const Case& c : cases) {
    std::wstring name;
    for (const wchar_t* code : c.codes) name += std::wstring(code) + L" ";
    SCOPED_TRACE(testing::Message() << "codes: " << std::string(name.begin(), name.end()));
    std::unique_ptr<KxRsCorridorPoint> point(Point(1, 2, c.codes));
    kxp::RecordingDraw rec;
    set.drawSinglePoint(&rec, nullptr, ZcGePoint2d(0, 0), point.get(), nullptr);
    EXPECT_EQ(PolylineColours(rec), c.colours);
    kxp::RecordingDraw plain;
    set.drawSimplePoint(&plain, nullptr, point.get());
    EXPECT_EQ(PolylineColours(plain), c.colours);
  }
}

TEST_F(CodedDrawing, PointLabelsOnePerCodeWithEntryMeasuredFromTheOrigin) {
  KxDbCorridorCodeStyleSet set;
  const ZcDbObjectId label = LabelStyle();
  KxRsCorridorCodeStyle* top = set.pointsAppend(CString(L"Верх"));
  top->setLabelStyleId(label);
  top->setDescription(CString(L"верх покрытия"));
  set.pointsAppend(CString(L"Край"))->setLabelStyleId(label);
  set.pointCodeNoCodes()->setLabelStyleId(label);
  std::unique_ptr<KxRsCorridorPoint> point(Point(2, 7, {L"Верх", L"Нет", L"Край"}));
  kxp::RecordingDraw rec;
  set.drawSinglePoint(&rec, nullptr, ZcGePoint2d(5, 4), point.get(), nullptr);
  std::vector<std::wstring> drawn;
  for (const kxp::RecordedCall* t : Texts(rec)) drawn.push_back(t->text);
  EXPECT_EQ(drawn, (std::vector<std::wstring>{L"Верх", L"Край"}));
  // The last pass's values; scales 1 without a view.
  EXPECT_EQ(ask.text(L"Все коды точки"), CString(L"Верх, Нет, Край"));
  EXPECT_EQ(ask.text(L"Текущий код точки"), CString(L"Край"));
  EXPECT_EQ(ask.text(L"Описание текущего кода точки"), CString(L""));
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение точки элемента конструкции"), 3.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка точки элемента конструкции"), 3.0);
  EXPECT_EQ(ask.text(L"Направление смещения точки элемента конструкции"), CString(L"Лево"));
  EXPECT_DOUBLE_EQ(ask.number(L"Абсолютная отметка точки элемента конструкции"), KxSt::kNoValue);
  EXPECT_TRUE(ask.at(0).isEqualTo(ZcGePoint2d(2, 7)));
  // Once a label has been drawn in a view the edge locations are answered;
  // without a view the point's own elevation is both edges.
  {
    KxDbSectionView view;
    kxp::RecordingDraw inView, plain;
    set.drawSinglePoint(&inView, nullptr, ZcGePoint2d(5, 4), point.get(), &view);
    set.drawSinglePoint(&plain, nullptr, ZcGePoint2d(5, 4), point.get(), nullptr);
    EXPECT_TRUE(ask.at(2).isEqualTo(ZcGePoint2d(2, 7)));
    EXPECT_TRUE(ask.at(1).isEqualTo(ZcGePoint2d(2, 7)));
  }

  // A point without codes is labelled once with the no-code entry.
  std::unique_ptr<KxRsCorridorPoint> bare(Point(9, 4, {}));
  kxp::RecordingDraw once;
  set.drawSinglePoint(&once, nullptr, ZcGePoint2d(5, 4), bare.get(), nullptr);
  EXPECT_EQ(Texts(once).size(), 1u);
  EXPECT_EQ(ask.text(L"Направление смещения точки элемента конструкции"), CString(L"Право"));
  EXPECT_EQ(ask.text(L"Текущий код точки"), CString(L"<БЕЗ КОДА>"));
}

TEST_F(CodedDrawing, LinkStartAndEndAreMeasuredTowardsTheOrigin) {
  KxDbCorridorCodeStyleSet set;
  set.linkCodeNoCodes()->setLabelStyleId(LabelStyle());
  KxRsCorridorPoint s, t;
  s.set(5, 2);
  t.set(15, 3);
  KxRsCorridorLink link;
  link.setStartPoint(&s);
  link.setEndPoint(&t);
  kxp::RecordingDraw rec;
  // Drawn in a view of scales 2 and 5, the measures divide by them.
  KxDbSectionView view;
  view.setScale(2.0, 5.0);
  set.drawSingleLink(&rec, nullptr, ZcGePoint2d(5, 2), &link, &view);
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение конечной точки звена"), -5.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка конечной точки звена"), 0.2);
  EXPECT_TRUE(ask.at(6).isEqualTo(ZcGePoint2d(5, view.maximumElevation())));  // in a view
  // Without a view: scales 1, and the edges (still answered) are the
  // link's lower and higher ends.
  set.drawSingleLink(&rec, nullptr, ZcGePoint2d(5, 2), &link, nullptr);
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение начальной точки звена"), 0.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка начальной точки звена"), 0.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение конечной точки звена"), -10.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка конечной точки звена"), 1.0);
  EXPECT_TRUE(ask.at(9).isEqualTo(ZcGePoint2d(5, 2)));
  EXPECT_TRUE(ask.at(8).isEqualTo(ZcGePoint2d(15, 3)));
  link.setStartPoint(nullptr);
  link.setEndPoint(nullptr);
}

TEST_F(CodedDrawing, LabelTextsFollowTheViewByTheLabelScaleType) {
  KxDbCorridorCodeStyleSet set;
  KxDbSectionView view;
  view.setScale(2.0, 5.0);
  std::unique_ptr<KxRsCorridorPoint> point(Point(1, 1, {}));
  const ZcDbObjectId plain = LabelStyle(0.0), shifted = LabelStyle(1.0);
  auto draw = [&](int scaleType, const ZcDbObjectId& label) {
    {
      Opened<KxDbSettingsCorridor> settings(kxcr::links().settings(db), ZcDb::kForWrite);
      settings->setScaleTypeLabel(static_cast<KxCr::ScaleType>(scaleType));
    }
    set.pointCodeNoCodes()->setLabelStyleId(label);
    kxp::RecordingDraw rec;
    set.drawSinglePoint(&rec, nullptr, ZcGePoint2d(0, 0), point.get(), &view);
    const auto texts = Texts(rec);
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? std::pair<double, ZcGePoint3d>{0.0, ZcGePoint3d()}
                         : std::pair<double, ZcGePoint3d>{texts[0]->height, texts[0]->points[0]};
  };
  struct Case {
    int scaleType;
    double height;
    ZcGeVector3d shift;  // of a text offset (1, 1)
  };
  for (const Case& c : {Case{0, 2.0, {1, 1, 0}}, Case{1, 4.0, {2, 5, 0}}, Case{2, 10.0, {2, 5, 0}}}) {
    SCOPED_TRACE(c.scaleType);
    const auto [height, at] = draw(c.scaleType, plain);
    EXPECT_NEAR(height, c.height, 1e-9);
    const auto [height2, moved] = draw(c.scaleType, shifted);
    EXPECT_NEAR(height2, c.height, 1e-9);
    EXPECT_TRUE((moved - at).isEqualTo(c.shift)) << (moved - at).x << " " << (moved - at).y;
  }
}

TEST_F(CodedDrawing, DragsDrawLinksBeforePointsAndNoShapesOrLabels) {
  KxDbCorridorCodeStyleSet set;
  set.pointCodeNoCodes()->setObjectStyleId(PointStyle(3));
  set.pointCodeNoCodes()->setLabelStyleId(LabelStyle());
  set.linkCodeNoCodes()->setObjectStyleId(AddStyle(new KxDbCorridorLinkStyle(), 5));
  set.shapeCodeNoCodes()->setObjectStyleId(AddStyle(new KxDbCorridorShapeStyle(), 7));
  // A subassembly's result: three points, a link over the first two and a
  // shape over all three, none coded.
  KxDbSubassembly subassembly;
  KxRsAppliedSubassembly& applied = *subassembly.appliedSubassembly();
  const ZcArray<CString> none;
  applied.addPoint(0, 0, 1, none);
  applied.addPoint(4, 0, 2, none);
  applied.addPoint(4, -2, 3, none);
  ASSERT_EQ(applied.addLink(1, 2, 1, none), 1);
  ASSERT_EQ(applied.addShape(ZcArray<int>{1, 2, 3}, none), 1);
  kxp::RecordingDraw drag;
  set.drawAll(&drag, &subassembly, 1);
  EXPECT_EQ(PolylineColours(drag), (std::vector<int>{5, 3, 3, 3}));
  EXPECT_TRUE(Texts(drag).empty());
  kxp::RecordingDraw full;
  set.drawAll(&full, &subassembly, 0);
  // Points, then the shape's closed outline, then links; one label a point.
  EXPECT_EQ(PolylineColours(full), (std::vector<int>{3, 3, 3, 7, 5}));
  EXPECT_EQ(Texts(full).size(), 3u);
}

TEST_F(CodedDrawing, ShapesAreLabelledAtTheirCentroidEvenWithAHiddenStyle) {
  KxDbCorridorCodeStyleSet set;
  auto* hidden = new KxDbCorridorShapeStyle();
  hidden->displayStyle2dAt(0)->setVisible(0);
  set.shapeCodeNoCodes()->setObjectStyleId(AddStyle(hidden, 7));
  set.shapeCodeNoCodes()->setLabelStyleId(LabelStyle());
  KxRsCorridorShape empty;
  kxp::RecordingDraw none;
  set.drawSingleShape(&none, nullptr, ZcGePoint2d(0, 0), &empty, nullptr);
  EXPECT_TRUE(none.calls().empty());

  KxRsCorridorPoint a, b, c;
  a.set(0, 0);
  b.set(6, 0);
  c.set(6, -3);
  KxRsCorridorShape shape;
  shape.addPoint(ZcArray<KxRsCorridorPoint*>{&a, &b, &c});
  kxp::RecordingDraw rec;
  set.drawSingleShape(&rec, nullptr, ZcGePoint2d(1, 1), &shape, nullptr);
  EXPECT_TRUE(PolylineColours(rec).empty());
  EXPECT_EQ(Texts(rec).size(), 1u);
  EXPECT_TRUE(ask.at(0).isEqualTo(ZcGePoint2d(4, -1)));
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение точки элемента конструкции"), 3.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка точки элемента конструкции"), -2.0);
  EXPECT_EQ(ask.text(L"Направление смещения точки элемента конструкции"), CString(L"Право"));
  EXPECT_NEAR(ask.number(L"Площадь фигуры"), 9.0, 1e-9);
  shape.removeAllPoints();
}

}  // namespace

// Damaged drawing data is drawn as far as it goes, without stopping the
// host: an entry naming a label style that no longer opens draws its
// element unlabelled; a link missing an end and a shape point that is null
// are left out.
TEST_F(CodedDrawing, LostLabelStylesAndMissingElementPointsDoNotStopTheDrawing) {
  auto* erased = new KxDbLabelStyle();
  ZcDbObjectId lost;
  ASSERT_EQ(db->addZcDbObject(lost, erased), Zcad::eOk);
  erased->erase();
  erased->close();
  KxDbCorridorCodeStyleSet set;
  set.pointCodeNoCodes()->setObjectStyleId(PointStyle(3));
  set.pointCodeNoCodes()->setLabelStyleId(lost);
  set.linkCodeNoCodes()->setObjectStyleId(AddStyle(new KxDbCorridorLinkStyle(), 5));
  set.linkCodeNoCodes()->setLabelStyleId(LabelStyle());
  set.shapeCodeNoCodes()->setObjectStyleId(AddStyle(new KxDbCorridorShapeStyle(), 7));
  set.shapeCodeNoCodes()->setLabelStyleId(lost);

  KxRsCorridorPoint a, b, c;
  a.set(0, 0);
  b.set(4, 0);
  c.set(4, -2);
  kxp::RecordingDraw point;
  set.drawSinglePoint(&point, nullptr, ZcGePoint2d(0, 0), &a, nullptr);
  EXPECT_EQ(PolylineColours(point), (std::vector<int>{3}));
  EXPECT_TRUE(Texts(point).empty());

  KxRsCorridorLink open;
  open.setStartPoint(&a);
  kxp::RecordingDraw link;
  set.drawSingleLink(&link, nullptr, ZcGePoint2d(0, 0), &open, nullptr);
  EXPECT_TRUE(link.calls().empty());
  open.setStartPoint(nullptr);

  KxRsCorridorShape shape;
  shape.addPoint(ZcArray<KxRsCorridorPoint*>{&a, nullptr, &b, &c});
  kxp::RecordingDraw outline;
  set.drawSingleShape(&outline, nullptr, ZcGePoint2d(0, 0), &shape, nullptr);
  EXPECT_EQ(PolylineColours(outline), (std::vector<int>{7}));
  EXPECT_TRUE(Texts(outline).empty());
  shape.removeAllPoints();
  // A shape with no points draws no outline and has no place for a label.
  kxp::RecordingDraw none;
  set.drawSingleShape(&none, nullptr, ZcGePoint2d(0, 0), &shape, nullptr);
  EXPECT_TRUE(none.calls().empty());
}
