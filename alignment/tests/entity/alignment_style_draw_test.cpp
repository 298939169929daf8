// The alignment object style (components, options, record of every
// version) and the alignment's drawing with it.
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "AlignmentTestSupport.h"

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

using agkit::AddCurve;
using agkit::AddSpiral;
using agkit::AddTangent;
using agkit::StartAt;

// A style whose lists lost their last component, as older records hold them.
class StyleSevenComponents : public KxDbAlignmentStyle {
public:
  // Shortens both lists in step, so the plan and model counts stay equal. Each component is
  // deleted before its slot is removed, because afterwards last() would name its neighbour. The
  // lists must not be empty: six calls on a new style leave 2 of its 8 components.
  void dropLast() {
    delete m_arrDisplayStyles2d.last();
    m_arrDisplayStyles2d.removeLast();
    delete m_arrDisplayStyles3d.last();
    m_arrDisplayStyles3d.removeLast();
  }
};

// An older record of the options, written field by field.
std::vector<std::uint8_t> StyleOldRecord(const KxDbAlignmentStyle& base, std::uint32_t version) {
  // The qualified call files the object style's part alone, skipping the alignment style's own
  // fields. These follow by hand in the order of the requested version, starting with the version
  // number.
  kxp::MemoryDwgFiler f;
  EXPECT_EQ(base.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  // A version 0 record ends with its number, so a reader finds no options and keeps its defaults.
  if (version == 0) return f.buffer();
  f.writeBoolean(0);  // gripPI
  f.writeBoolean(0);
  f.writeBoolean(0);
  f.writeBoolean(0);
  // Version 2 put these two flags in the middle of the record, not at its end. A reader that
  // ignored the version would take the segment count from the wrong place.
  if (version >= 2) {
    f.writeBoolean(0);  // gripPIOnTangent
    f.writeBoolean(0);  // gripPIImplicit
  }
  // The values differ from a new style's (7 against 20 segments, 2.5 against a radius of 10), so a
  // test can tell a field that was read from one that kept its default.
  f.writeUInt32(7);
  f.writeBoolean(0);
  f.writeBoolean(0);
  f.writeDouble(2.5);
  if (version >= 2) f.writeBoolean(0);  // enableEntCountChanging
  // Version 4 also passes this test, so its record has the body of version 3 and differs only in
  // the number.
  if (version >= 3) {
    f.writeBoolean(1);
    f.writeDouble(12.0);
    f.writeBoolean(1);
    f.writeDouble(13.0);
  }
  return f.buffer();
}

// Class descriptions come with the module.
class AlignmentStyleRecord : public agkit::ModuleFixture {};

}  // namespace

TEST_F(AlignmentStyleRecord, NewStyleComponentsAndOptions) {
  KxDbAlignmentStyle s;
  ASSERT_EQ(s.displayStyle2dCount(), 8);
  ASSERT_EQ(s.displayStyle3dCount(), 8);
  const wchar_t* names[] = {L"Прямая", L"Кривая", L"Клотоида", L"Излом", L"Стрелка направления",
                            L"Продолжение прямых", L"Точка вершины угла", L"Цельная линия трассы"};
  // The position in the list identifies a component. In plan the first six are visible, while the
  // PI (6) and the whole line (7) start hidden; in the model lists all eight do.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.displayStyle2dAt(i)->name(), CString(names[i]));
    EXPECT_EQ(s.displayStyle2dAt(i)->visible(), i < 6 ? 1 : 0) << i;
    EXPECT_EQ(s.displayStyle3dAt(i)->visible(), 0) << i;
  }
  EXPECT_EQ(s.display2dSolidLine(), s.displayStyle2dAt(7));
  EXPECT_EQ(s.display3dCurve(), s.displayStyle3dAt(1));
  EXPECT_EQ(s.spiralSegmentCount(), 20u);
  EXPECT_EQ(s.snapRadius(), 10.0);
  EXPECT_EQ(s.enableEntCountChanging(), 1);
  EXPECT_EQ(s.useLeftTooltipOffset(), 0);
  EXPECT_EQ(s.rightTooltipOffset(), 100.0);
  // A plan view takes the plan component, a shaded view the model one.
  kxp::RecordingDraw plan;
  EXPECT_EQ(s.displayCurve(&plan), s.display2dCurve());
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  EXPECT_EQ(s.displayCurve(&shaded), s.display3dCurve());
  EXPECT_EQ(s.displaySolidLine(&shaded), s.display3dSolidLine());
}

TEST_F(AlignmentStyleRecord, RecordsOfEveryVersion) {
  KxDbAlignmentStyle written;
  written.setGripCurveMid(0);
  written.setSpiralSegmentCount(33);
  written.setSnapRadius(5.0);
  written.setEnableEntCountChanging(0);
  written.setUseRightTooltipOffset(1);
  written.setLeftTooltipOffset(42.0);
  written.displayStyle2dAt(3)->setVisible(0);
  KxDbAlignmentStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(written)), Zcad::eOk);
  // Comparing the filed bytes also covers options without a check of their own below, such as the
  // left tooltip offset of 42.
  EXPECT_EQ(agkit::Filed(read), agkit::Filed(written));
  EXPECT_EQ(read.gripCurveMid(), 0);
  EXPECT_EQ(read.spiralSegmentCount(), 33u);
  EXPECT_EQ(read.displayStyle2dAt(3)->visible(), 0);

  const KxDbAlignmentStyle base;
  {
    KxDbAlignmentStyle v1;
    ASSERT_EQ(kxp::testing::readBytesInto(v1, StyleOldRecord(base, 1)), Zcad::eOk);
    EXPECT_EQ(v1.gripPI(), 0);
    EXPECT_EQ(v1.spiralSegmentCount(), 7u);
    EXPECT_EQ(v1.snapRadius(), 2.5);
    // Not in version 1: the defaults stay.
    EXPECT_EQ(v1.gripPIOnTangent(), 1);
    EXPECT_EQ(v1.gripPIImplicit(), 1);
    EXPECT_EQ(v1.enableEntCountChanging(), 1);
    EXPECT_EQ(v1.useLeftTooltipOffset(), 0);
    EXPECT_EQ(v1.leftTooltipOffset(), 100.0);
  }
  {
    KxDbAlignmentStyle v2;
    ASSERT_EQ(kxp::testing::readBytesInto(v2, StyleOldRecord(base, 2)), Zcad::eOk);
    EXPECT_EQ(v2.gripPIImplicit(), 0);
    EXPECT_EQ(v2.enableEntCountChanging(), 0);
    EXPECT_EQ(v2.useRightTooltipOffset(), 0);
    KxDbAlignmentStyle v3;
    ASSERT_EQ(kxp::testing::readBytesInto(v3, StyleOldRecord(base, 3)), Zcad::eOk);
    EXPECT_EQ(v3.rightTooltipOffset(), 13.0);
    KxDbAlignmentStyle v0;
    ASSERT_EQ(kxp::testing::readBytesInto(v0, StyleOldRecord(base, 0)), Zcad::eOk);
    // Equal bytes show that every filed option kept its default, since the version 0 record
    // supplied only the object style's part.
    EXPECT_EQ(agkit::Filed(v0), agkit::Filed(base));
  }
  {
    KxDbAlignmentStyle v4;
    v4.setSnapRadius(77.0);
    // Version 3 is the newest one accepted. The record holds a snap radius of 2.5, so the 77 still
    // found afterwards shows that the options were not touched.
    EXPECT_EQ(kxp::testing::readBytesInto(v4, StyleOldRecord(base, 4)), Zcad::eMakeMeProxy);
    EXPECT_EQ(v4.snapRadius(), 77.0);
  }
  // Seven components: the whole-line component is added to both lists.
  StyleSevenComponents seven;
  seven.dropLast();
  seven.displayStyle2dAt(0)->setVisible(0);
  KxDbAlignmentStyle upgraded;
  ASSERT_EQ(kxp::testing::readBytesInto(upgraded, agkit::Filed(static_cast<const KxDbAlignmentStyle&>(seven))),
            Zcad::eOk);
  ASSERT_EQ(upgraded.displayStyle2dCount(), 8);
  ASSERT_EQ(upgraded.displayStyle3dCount(), 8);
  // The hidden first component comes from the record. Adding the eighth must not reset the seven
  // that were read, and the added one is hidden as in a new style.
  EXPECT_EQ(upgraded.displayStyle2dAt(0)->visible(), 0);
  EXPECT_EQ(upgraded.displayStyle2dAt(7)->name(), CString(L"Цельная линия трассы"));
  EXPECT_EQ(upgraded.displayStyle2dAt(7)->visible(), 0);
}

// A failed read keeps what was read before the failure; a newer version
// takes the object style's part (with the added component) and leaves the
// options.
TEST_F(AlignmentStyleRecord, FailedReadsKeepWhatWasRead) {
  KxDbAlignmentStyle written;
  written.setGripPI(0);
  written.setSpiralSegmentCount(12);
  written.setSnapRadius(5.0);
  written.displayStyle2dAt(2)->setVisible(0);
  const std::vector<std::uint8_t> good = agkit::Filed(written);

  // Cut after the segment count: the grips and the count are read.
  kxp::MemoryDwgFiler base;
  // Filing the object style's part alone gives its length, which is the offset where the version
  // number starts in the full record.
  ASSERT_EQ(written.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  const std::size_t at = base.buffer().size();
  // Past the object style's part come 4 bytes of version, six grip flags of 4 bytes each and 4
  // bytes of segment count, 32 in all. The cut falls just before the next option.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at + 4 + 6 * 4 + 4));
  KxDbAlignmentStyle partial;
  partial.setSnapRadius(3.0);
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.gripPI(), 0);
  EXPECT_EQ(partial.spiralSegmentCount(), 12u);
  EXPECT_EQ(partial.displayStyle2dAt(2)->visible(), 0);

  StyleSevenComponents seven;
  seven.dropLast();
  seven.displayStyle2dAt(0)->setVisible(0);
  std::vector<std::uint8_t> v4 = agkit::Filed(static_cast<const KxDbAlignmentStyle&>(seven));
  kxp::MemoryDwgFiler sevenBase;
  ASSERT_EQ(seven.KxDbObjectStyle::dwgOutFields(&sevenBase), Zcad::eOk);
  // Overwrites the lowest byte of the version number, which is stored first, turning the current
  // record into one of version 4 with everything else unchanged.
  v4[sevenBase.buffer().size()] = 4;
  KxDbAlignmentStyle newer;
  newer.setSnapRadius(77.0);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, v4), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.displayStyle2dAt(0)->visible(), 0);
  // The eighth component is added even though the read ends with eMakeMeProxy, so the lists are
  // complete after a refusal too.
  EXPECT_EQ(newer.displayStyle2dCount(), 8);
  EXPECT_EQ(newer.displayStyle3dCount(), 8);
  EXPECT_EQ(newer.snapRadius(), 77.0);

  // Damaged records of any kind are read or refused without harm.
  const auto [ok, refused] = agkit::Mutate(good, 400, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbAlignmentStyle probe;
    return kxp::testing::readBytesInto(probe, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 400);
}

// --- drawing ---

class AlignmentDrawing : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    // The base fixture comes first because it supplies the document whose database receives the
    // style.
    agkit::DrawingFixture::SetUp();
    auto* style = new KxDbAlignmentStyle();
    ASSERT_EQ(doc->database()->addZcDbObject(styleId, style), Zcad::eOk);
    // The style stays open after being added; it must be closed before openStyle can open it for
    // writing.
    style->close();
    alignment.setStyleId(styleId);
    KxRsAlignmentPlan& plan = alignment.plan();
    // The tests rely on these positions: element i is drawn under selection marker i + 1, so
    // inserting an element shifts the markers they expect.
    StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);  // 0
    AddCurve(plan, 200, 0.5);                    // 1
    AddTangent(plan, 100);                       // 2
    AddSpiral(plan, 1e20, 300, 60, false);       // 3
    AddCurve(plan, 300, -0.4);                   // 4
    AddSpiral(plan, 300, 1e20, 60, false);       // 5
    AddTangent(plan, 80);                        // 6
  }
  // Opens the shared style for writing. The caller closes it before drawing, since an object open
  // for write cannot be opened again for reading.
  KxDbAlignmentStyle* openStyle() {
    KxDbAlignmentStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
    return style;
  }
  ZcDbObjectId styleId;
  KxDbAlignment alignment;
};

TEST_F(AlignmentDrawing, ElementsPIsAndMarkers) {
  {
    KxDbAlignmentStyle* style = openStyle();
    // The PI component is hidden in a new style; without this nothing would be drawn under the PI
    // marker INT_MAX.
    style->display2dPI()->setVisible(1);
    style->close();
  }
  kxp::RecordingDraw rec;
  EXPECT_TRUE(alignment.worldDraw(&rec));
  std::set<Adesk::LongPtr> markers;
  for (const kxp::RecordedCall& c : rec.calls()) markers.insert(c.traits.selectionMarker);
  for (int i = 0; i < alignment.plan().count(); ++i) EXPECT_EQ(markers.count(i + 1), 1u) << i;
  EXPECT_EQ(markers.count(INT_MAX), 1u);
  // The two PIs have their tangent extensions (two strokes each) under the
  // PI marker, beside the crosses of the PIs, start and end.
  int extensions = 0;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (c->traits.selectionMarker == INT_MAX && c->points.size() == 2 && c->marker == -1) ++extensions;
  // Two PIs with two strokes each give 4. It is a lower bound because strokes of the crosses can
  // pass the same filter.
  EXPECT_GE(extensions, 4);

  // Only the whole line: one polyline without element markers.
  {
    KxDbAlignmentStyle* style = openStyle();
    for (int i = 0; i < 8; ++i) style->displayStyle2dAt(i)->setVisible(i == 7 ? 1 : 0);
    style->close();
  }
  kxp::RecordingDraw whole;
  EXPECT_TRUE(alignment.worldDraw(&whole));
  ASSERT_EQ(whole.count(kxp::GiCall::Polyline), 1);
  const kxp::RecordedCall* line = whole.first(kxp::GiCall::Polyline);
  EXPECT_EQ(line->marker, -1);
  EXPECT_NEAR(line->points.front().distanceTo(ZcGePoint3d(0, 0, 0)), 0.0, 1e-9);
  const ZcGePoint2d end = alignment.plan().endPoint();
  EXPECT_NEAR(line->points.back().distanceTo(ZcGePoint3d(end.x, end.y, 0)), 0.0, 1e-9);
}

TEST_F(AlignmentDrawing, ArrowStepStaysFiniteForAnyChordCount) {
  {
    KxDbAlignmentStyle* style = openStyle();
    // Zero is the edge case: a step computed as a length divided by the count would be infinite or
    // NaN, and so would the points derived from it.
    style->setSpiralSegmentCount(0);
    style->close();
  }
  kxp::RecordingDraw rec;
  EXPECT_TRUE(alignment.worldDraw(&rec));
  for (const kxp::RecordedCall& c : rec.calls())
    for (const ZcGePoint3d& p : c.points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(AlignmentDrawing, EachSpiralGetsItsArrowUnderItsMarker) {
  // Spirals and arrows only: the spirals (elements 3 and 5) are drawn under
  // markers 4 and 6, each followed by its arrowhead of three strokes; the
  // element after each (a curve, a tangent) draws its arrowhead under the
  // marker still in force.
  {
    KxDbAlignmentStyle* style = openStyle();
    for (int i = 0; i < 8; ++i) style->displayStyle2dAt(i)->setVisible(i == 2 || i == 4 ? 1 : 0);
    style->close();
  }
  kxp::RecordingDraw rec;
  EXPECT_TRUE(alignment.worldDraw(&rec));
  for (Adesk::LongPtr marker : {4, 6}) {
    int strokes = 0;
    // Two-point polylines are arrowhead strokes; a spiral drawn with the default 20 segments has
    // more points. Marker 4 collects three strokes from spiral 3 and three from curve 4, marker 6
    // likewise from elements 5 and 6, hence 6 each.
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
      if (c->traits.selectionMarker == marker && c->points.size() == 2) ++strokes;
    EXPECT_EQ(strokes, 6) << marker;
  }
}

TEST_F(AlignmentDrawing, WithoutStyleOrWhileDraggingPartsNothingIsDrawn) {
  kxp::RecordingDraw rec;
  rec.setDragging(true);
  alignment.gsMarkerAppend(2);
  // Cleared first, so that finding the alignment here afterwards proves that worldDraw set it,
  // even though it drew nothing.
  KxDbAlignmentLabelSet::layout_data.alignment = nullptr;
  EXPECT_FALSE(alignment.worldDraw(&rec));
  EXPECT_TRUE(rec.calls().empty());
  // The label records' context is left pointing at the dragged alignment.
  EXPECT_EQ(KxDbAlignmentLabelSet::layout_data.alignment, &alignment);
  EXPECT_EQ(KxDbAlignmentLabelSet::layout_data.piCurve, nullptr);
  // The context is static and outlives the test, while the alignment is a member of the fixture;
  // left set, the pointer would dangle.
  KxDbAlignmentLabelSet::layout_data.alignment = nullptr;
  alignment.gsMarkerRemoveAll();
  alignment.setStyleId(ZcDbObjectId::kNull);
  kxp::RecordingDraw none;
  // Without a style the result is true with no calls, unlike the false returned for dragged parts.
  EXPECT_TRUE(alignment.worldDraw(&none));
  EXPECT_TRUE(none.calls().empty());
}

TEST_F(AlignmentStyleRecord, PlanLineAsPolyline) {
  KxDbAlignment alignment;
  ZcDbVoidPtrArray out;
  EXPECT_FALSE(alignment.model2d(out));
  EXPECT_EQ(out.length(), 0);
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(plan, 100, 1.0);
  AddTangent(plan, 50);
  ASSERT_TRUE(alignment.model2d(out));
  ASSERT_EQ(out.length(), 1);
  // The array holds plain void pointers and frees nothing, so the polyline is owned here from now
  // on.
  std::unique_ptr<ZcDbPolyline> polyline(static_cast<ZcDbPolyline*>(out[0]));
  // Three elements give four vertices: the start of each and the end of the last. Segment 1 is
  // therefore the curve.
  ASSERT_EQ(polyline->numVerts(), 4u);
  double bulge = 0.0;
  polyline->getBulgeAt(1, bulge);
  EXPECT_NEAR(bulge, std::tan(1.0 / 4), 1e-9);  // a left turn of 1 rad
  double length = 0.0;
  // Parameter 3 is the last vertex, so the distance is the whole length: 100 + 100 * 1.0 + 50 =
  // 250.
  ASSERT_EQ(polyline->getDistAtParam(3.0, length), Zcad::eOk);
  EXPECT_NEAR(length, plan.length(), 1e-6);
}

TEST_F(AlignmentDrawing, SnapsToPIsAndElements) {
  // Two plain corners: PIs at (100, 0) and (200, 0) + a second corner.
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  for (const ZcGePoint2d& p : {ZcGePoint2d(150, 50), ZcGePoint2d(200, 0)}) {
    // Each tangent starts at the plan's current end, which keeps the line continuous and makes
    // corners at (100, 0) and (150, 50).
    const ZcGePoint2d s = plan.endPoint();
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, p)), 1);
  }
  const ZcGeMatrix3d view;
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  // Equally far from both PIs: the first one wins.
  ASSERT_EQ(alignment.getOsnapPoints(ZcDb::kOsModeNode, 0, ZcGePoint3d(125, 25, 0), ZcGePoint3d(), view, snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_TRUE(snaps[0].isEqualTo(ZcGePoint3d(100, 0, 0)));
  // Emptied before each further query, so that points from an earlier one cannot satisfy the next
  // check.
  snaps.setLogicalLength(0);
  // Marker 2 is element 1, the tangent from (100, 0) to (150, 50). The loop accepts its end at any
  // position in the result.
  ASSERT_EQ(alignment.getOsnapPoints(ZcDb::kOsModeEnd, 2, ZcGePoint3d(140, 40, 0), ZcGePoint3d(), view, snaps, ids),
            Zcad::eOk);
  bool end = false;
  for (int k = 0; k < snaps.length(); ++k) end = end || snaps[k].isEqualTo(ZcGePoint3d(150, 50, 0));
  EXPECT_TRUE(end);
  snaps.setLogicalLength(0);
  // No element of the three has marker 9: the call still succeeds and gives no points.
  EXPECT_EQ(alignment.getOsnapPoints(ZcDb::kOsModeEnd, 9, ZcGePoint3d(), ZcGePoint3d(), view, snaps, ids), Zcad::eOk);
  EXPECT_EQ(snaps.length(), 0);
}

// A record whose lists hold fewer components than the style fixes (a
// damaged drawing): the components it lacks are none, not the components
// the read replaced.
TEST_F(AlignmentStyleRecord, ShortComponentListsGiveNoComponent) {
  StyleSevenComponents two;
  for (int i = 0; i < 6; ++i) two.dropLast();
  ASSERT_EQ(two.displayStyle2dCount(), 2);
  KxDbAlignmentStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(static_cast<const KxDbAlignmentStyle&>(two))), Zcad::eOk);
  // A list of two is left as it is; only the eighth component is ever supplied, as the
  // seven-component record shows.
  ASSERT_EQ(read.displayStyle2dCount(), 2);
  EXPECT_EQ(read.display2dCurve(), read.displayStyle2dAt(1));
  // The curve (1) is still in the list, but the spiral (2), PI (6) and whole line (7) lie past its
  // end. Callers of these accessors must expect null, also when the draw context picks the list,
  // as for the arrow below.
  EXPECT_EQ(read.display2dSpiral(), nullptr);
  EXPECT_EQ(read.display2dPI(), nullptr);
  EXPECT_EQ(read.display3dSolidLine(), nullptr);
  kxp::RecordingDraw plan;
  EXPECT_EQ(read.displayArrow(&plan), nullptr);
}
