// The labels in the profile's drawing: the generators of the label set of
// each view draw in list order, with the view's own set where its record
// overrides the profile's; none while dragging.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewPrivate.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfileOverride.h"
#include "ProfileDrawTesting.h"

#include <KxDbAlignment.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

class ProfileLabelDraw : public ProfileDrawTesting {
protected:
  ZcDbObjectId addStyle() {
    auto* style = new KxDbProfileStyle();
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // A label style of one text of the contents at the pick's anchor (codes
  // 10: PVI, 20: station).
  ZcDbObjectId addTextStyle(unsigned long code, const wchar_t* contents) {
    auto* label = new KxDbLabelStyle();
    label->setName(CString(L"Подпись"));
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"Т"));
    text->anchorPoint().setValue(static_cast<int>(code));
    text->contents().setValue(CString(contents));
    text->height().setValue(2.0);
    label->layout().append(text);
    ZcDbObjectId labelId;
    EXPECT_EQ(db->addZcDbObject(labelId, label), Zcad::eOk);
    label->close();
    return labelId;
  }
  // A PVI label generator whose labels read the text.
  KxRsProfileGenerator* pviGenerator(const wchar_t* contents) {
    auto* generator = new KxRsProfileGenerator();
    generator->setGeneratorType(KxRsProfileGenerator::kPVI);
    generator->setStyleId(addTextStyle(10, contents));
    return generator;
  }
};

// The texts drawn, in drawing order, each with the x where it stands.
std::vector<std::pair<std::wstring, double>> PdTexts(kxp::RecordingDraw& rec) {
  std::vector<std::pair<std::wstring, double>> texts;
  for (const kxp::RecordedCall& call : rec.calls())
    if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText)
      texts.emplace_back(call.text, call.points[0].x);
  return texts;
}

// The generators of the view's label set draw in list order in every view,
// with the view's own set where its record overrides it; none while
// dragging. Each generator labels the three PVIs with its own text.
TEST_F(ProfileLabelDraw, LabelGeneratorsDrawInEachViewButNotWhileDragging) {
  const ZcDbObjectId style = addStyle();
  const ZcDbObjectId first = addView(0, 0, 300), second = addView(1000, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}}, style);
  show(first, id);
  show(second, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->labelSet().append(pviGenerator(L"A"));
    profile->labelSet().append(pviGenerator(L"B"));
    KxRsProfileOverride* record = profile->override(second);
    record->setOverrideLabelSet(1);
    record->labelSet().append(pviGenerator(L"C"));
    profile->close();
  }
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  const std::vector<std::pair<std::wstring, double>> texts = PdTexts(rec);
  std::vector<std::wstring> order;
  for (const auto& [text, x] : texts) {
    order.push_back(text);
    // The first view stands at x 0, the second at x 1000; each is a few
    // hundred wide at the scale of the test's views.
    EXPECT_TRUE(text == L"C" ? x > 500.0 : x < 500.0) << x;
  }
  const std::vector<std::wstring> expected = {L"A", L"A", L"A", L"B", L"B", L"B", L"C", L"C", L"C"};
  EXPECT_EQ(order, expected);
  kxp::RecordingDraw dragged;
  dragged.setDragging(true);
  drawInto(id, dragged);
  EXPECT_TRUE(PdTexts(dragged).empty());
}

// The labels are really drawn: a PVI generator labels the four PVIs and a
// major-station generator the two inner hundred-metre stations of the profile's alignment (which a profile outside
// a project has not put into the alignment slot itself); the texts stand at
// their stations in the view. Nothing while dragging.
TEST_F(ProfileLabelDraw, TheModulesGeneratorsDrawTheLabelsAtTheirStations) {
  auto* alignment = new KxDbAlignment();
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(300, 0, 0));
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  auto* style = new KxDbProfileStyle();
  for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i) style->displayStyle2dAt(i)->setVisible(0);
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  const ZcDbObjectId viewId = addView(500, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}, {300, 12}}, styleId);
  show(viewId, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setAlignmentId(alignmentId);
    for (auto [kind, code] : {std::pair{KxRsProfileGenerator::kPVI, 10ul}, std::pair{KxRsProfileGenerator::kStationMajor, 20ul}}) {
      auto* generator = new KxRsProfileGenerator();
      generator->setGeneratorType(kind);
      generator->setStyleId(addTextStyle(code, L"П"));
      profile->labelSet().append(generator);
    }
    profile->close();
  }
  auto stationsOfTexts = [&](kxp::RecordingDraw& rec) {
    KxDbProfileView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    std::vector<double> stations;
    for (kxp::GiCall kind : {kxp::GiCall::Text, kxp::GiCall::StyledText})
      for (const kxp::RecordedCall* t : rec.callsOf(kind))
        stations.push_back(view->transToStEl(t->points[0], 0).x);
    view->close();
    std::sort(stations.begin(), stations.end());
    return stations;
  };
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  const std::vector<double> expected = {0, 100, 100, 200, 200, 300}, drawn = stationsOfTexts(rec);
  ASSERT_EQ(drawn.size(), expected.size());
  // The texts stand at their stations (within the text's height).
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(drawn[i], expected[i], 3.0) << i;
  kxp::RecordingDraw dragged;
  dragged.setDragging(true);
  drawInto(id, dragged);
  EXPECT_TRUE(stationsOfTexts(dragged).empty());
}

// In a view with faults the line and the labels stand in each of the view's
// fault views: the line of each part runs through the PVIs as that fault
// view maps them, and each part's labels stand at the PVI stations of its
// fault view. Nothing is left of the fault views after the drawing (they
// are made and deleted by it).
TEST_F(ProfileLabelDraw, InAViewWithFaultsTheLineAndLabelsStandInEachFaultView) {
  // Only the profile line shows (no PVI markers).
  auto* lineOnly = new KxDbProfileStyle();
  for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i)
    lineOnly->displayStyle2dAt(i)->setVisible(i == KxDbProfileStyle::kSolidLine ? 1 : 0);
  ZcDbObjectId style;
  ASSERT_EQ(db->addZcDbObject(style, lineOnly), Zcad::eOk);
  lineOnly->close();
  const ZcDbObjectId viewId = addView(0, 0, 100);
  const std::vector<ZcGePoint2d> pvis = {{0, 10}, {50, 20}, {100, 15}};
  const ZcDbObjectId id = addProfile({{0, 10}, {50, 20}, {100, 15}}, style);
  show(viewId, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->labelSet().append(pviGenerator(L"A"));
    profile->close();
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    ZcArray<ZcGePoint2d> faults;
    ZcDbObjectIdArray styles;
    for (const ZcGePoint2d& f : {ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGePoint2d(50, 5)}) {
      faults.append(f);
      styles.append(view->styleId());
    }
    kxpvSetFaults(*view, faults, styles);
    view->setUseFaults(1);
    view->close();
  }
  kxp::RecordingDraw rec;
  drawInto(id, rec);

  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  ZcArray<void*> faultViews;
  view->getFaultViews(faultViews);
  view->close();
  ASSERT_EQ(faultViews.length(), 2);
  std::vector<const kxp::RecordedCall*> lines;
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
    if (call->traits.selectionMarker == 1) lines.push_back(call);
  ASSERT_EQ(lines.size(), 2u);
  std::vector<ZcGePoint3d> textPoints;
  for (const kxp::RecordedCall& call : rec.calls())
    if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) textPoints.push_back(call.points[0]);
  ASSERT_EQ(textPoints.size() % 2, 0u);
  ASSERT_FALSE(textPoints.empty());
  const std::size_t perPart = textPoints.size() / 2;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::Message() << "fault view " << i);
    auto* part = static_cast<KxDbProfileView*>(faultViews[i]);
    ASSERT_EQ(lines[i]->points.size(), pvis.size());
    for (std::size_t j = 0; j < pvis.size(); ++j) {
      const ZcGePoint3d expected = part->transToAcad(pvis[j], 0);
      EXPECT_NEAR(lines[i]->points[j].x, expected.x, 1e-9);
      EXPECT_NEAR(lines[i]->points[j].y, expected.y, 1e-9);
    }
    // The texts of this part, in drawing order, stand at PVI stations of
    // this fault view (within the text's height).
    for (std::size_t t = i * perPart; t < (i + 1) * perPart; ++t) {
      const double station = part->transToStEl(textPoints[t], 0).x;
      const double nearest = std::min({std::fabs(station - 0), std::fabs(station - 50), std::fabs(station - 100)});
      EXPECT_LT(nearest, 3.0) << station;
    }
    delete part;
  }
}

}  // namespace
