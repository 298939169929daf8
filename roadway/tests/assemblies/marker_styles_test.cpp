// The assembly and point styles: marker sizes and figures, the assembly's
// base point, offsets and title, filing of every version and damage.
#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbRedSection.h"

#include <KxDbSectionView.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <db/MemoryDwgFiler.h>
#include <db/TextStyleTable.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <cmath>
#include <type_traits>
#include <utility>

namespace {

using crkit::Drawing;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

using MarkerStyles = Drawing;

// The result points into the recorder's own call list, so the recorder must outlive it and record
// nothing more while the pointers are in use. Calls with a depth other than 0 are left out, which
// keeps the counts in the tests to what the style itself draws at the outer level.
std::vector<const kxp::RecordedCall*> MsCalls(const kxp::RecordingDraw& rec, kxp::GiCall kind) {
  std::vector<const kxp::RecordedCall*> out;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kind && c.depth == 0) out.push_back(&c);
  return out;
}

// Width and height of the points' box.
std::pair<double, double> MsBox(const std::vector<ZcGePoint3d>& points) {
  // The limits start inside out, so the first point sets all four. An empty list would therefore
  // come out as a huge negative size, and callers check the number of points first.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const ZcGePoint3d& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x1 - x0, y1 - y0};
}

// Each row draws a cross with circle and rectangle at (10, 20, 3) and measures the three figures
// separately, since the size type and the axis scale do not act on all of them alike.
TEST_F(MarkerStyles, FiguresTakeTheirSizeFromTheSizeType) {
  kxp::ViewState view;
  // With a view height of 100, a size in per cent equals the same number of drawing units, which
  // keeps the third row easy to follow.
  view.height = 100.0;
  // drawPoint gets only the recorder and the point, so the view height has to be stored in the
  // drawing before anything is drawn.
  ASSERT_TRUE(kxp::SetViewState(db, view));
  struct Case {
    const char* what;
    KxCr::MarkerSizeType sizeType;
    double size;
    double scaleX;
    double armX, armY;      // cross arm ends from the point
    double rectW, rectH;    // rectangle
    double radius;          // circle
  };
  // Absolute size 1 gives arms of 1, a rectangle 1 wide and a radius of 0.5. An X scale of 2
  // doubles the X arm and the rectangle's width but leaves the circle at 0.5. Ten per cent of 100
  // is 10, and there the arms and the rectangle get half of it, 5, and the circle a quarter, 2.5.
  const Case cases[] = {
      {"absolute", KxCr::kSizeAbsolute, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.5},
      {"scaled per axis", KxCr::kSizeScaled, 1.0, 2.0, 2.0, 1.0, 2.0, 1.0, 0.5},
      {"per cent of VIEWSIZE 100", KxCr::kSizeViewPercent, 10.0, 1.0, 5.0, 5.0, 5.0, 5.0, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxDbCorridorPointStyle style;
    style.setMarkerType(KxCr::kMarkerCross);
    // Additional type 3 adds both the circle and the rectangle to the marker, so one drawing
    // covers every column of the table.
    style.setAdditionalMarkerType(3);
    style.setMarkerSizeType(c.sizeType);
    style.setMarkerSize(c.size);
    style.setMarkerScale(c.scaleX, 1.0, 1.0);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(10, 20, 3));
    const auto lines = MsCalls(rec, kxp::GiCall::Polyline);
    // The order of the polylines matters below: index 0 is the arm along X, 1 the arm along Y and
    // 2 the rectangle.
    ASSERT_EQ(lines.size(), 3u);  // two arms and the rectangle
    EXPECT_TRUE(lines[0]->points[0].isEqualTo(ZcGePoint3d(10 + c.armX, 20, 3)));
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(ZcGePoint3d(10 - c.armX, 20, 3)));
    EXPECT_TRUE(lines[1]->points[0].isEqualTo(ZcGePoint3d(10, 20 + c.armY, 3)));
    // Four corners and the first one again: the outline is closed by repeating its start, not by a
    // flag.
    ASSERT_EQ(lines[2]->points.size(), 5u);
    EXPECT_TRUE(lines[2]->points[0].isEqualTo(lines[2]->points[4]));
    const auto [w, h] = MsBox(lines[2]->points);
    EXPECT_NEAR(w, c.rectW, 1e-12);
    EXPECT_NEAR(h, c.rectH, 1e-12);
    const auto circles = MsCalls(rec, kxp::GiCall::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->radius, c.radius, 1e-12);
    EXPECT_TRUE(circles[0]->points[0].isEqualTo(ZcGePoint3d(10, 20, 3)));
  }
}

// One style is carried through all the blocks, so a block that changes the rotation, size or form
// puts it back for the next. Moving or removing a block can change what the later ones draw.
TEST_F(MarkerStyles, TypesFormsAndRotation) {
  KxDbCorridorPointStyle style;
  style.setMarkerSizeType(KxCr::kSizeAbsolute);
  style.setMarkerSize(1.0);
  style.setAdditionalMarkerType(0);
  // An arm of length 1 turned by 45 degrees ends at (0.7071, 0.7071), and 0.7071 is the root of
  // one half.
  const double r = std::sqrt(0.5);
  {
    SCOPED_TRACE("a turned cross is an X");
    style.setMarkerType(KxCr::kMarkerDiagonalCross);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(0, 0, 0));
    const auto lines = MsCalls(rec, kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]->points[0].isEqualTo(ZcGePoint3d(r, r, 0)));
    // The second arm starts on the Y axis at (0, 1), so the same turn takes it to the left, to
    // (-r, r).
    EXPECT_TRUE(lines[1]->points[0].isEqualTo(ZcGePoint3d(-r, r, 0)));
  }
  {
    SCOPED_TRACE("a tick runs up the rotated Y axis by the half size");
    style.setMarkerType(KxCr::kMarkerTick);
    // Twice atan(1) is pi/2. The tick's end lies half the size above the point, at (0, 0.5); a
    // quarter turn anticlockwise makes that (-0.5, 0), and from (1, 1) it lands on (0.5, 1).
    style.setMarkerRotation(std::atan(1.0) * 2);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(1, 1, 0));
    const auto lines = MsCalls(rec, kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(ZcGePoint3d(0.5, 1, 0)));
    // Back to no rotation, or the quarter turn would still be in force for the blocks below.
    style.setMarkerRotation(0.0);
  }
  {
    SCOPED_TRACE("a dot, and nothing for size 0 or an unknown type");
    style.setMarkerType(KxCr::kMarkerDot);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(2, 3, 0));
    ASSERT_EQ(MsCalls(rec, kxp::GiCall::Polyline).size(), 1u);
    // The cast makes a type the style has no figure for. With the additional type still 0, nothing
    // else could put a call into the recorder.
    style.setMarkerType(static_cast<KxCr::MarkerType>(9));
    kxp::RecordingDraw none;
    style.drawPoint(&none, ZcGePoint3d(2, 3, 0));
    EXPECT_TRUE(none.calls().empty());
    // A drawable cross with both additional figures is set again, so that the size of 0 is the
    // only possible reason for an empty drawing.
    style.setMarkerType(KxCr::kMarkerCross);
    style.setAdditionalMarkerType(3);
    style.setMarkerSize(0.0);
    style.drawPoint(&none, ZcGePoint3d(2, 3, 0));
    EXPECT_TRUE(none.calls().empty());
    style.setMarkerSize(1.0);
  }
  {
    SCOPED_TRACE("forms: a host point, a block without block draws nothing");
    style.setMarkerForm(KxCr::kFormPoint);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(2, 3, 0));
    // The point form hands the host an object to draw instead of making the figure from polylines,
    // hence the different kind of call.
    EXPECT_EQ(MsCalls(rec, kxp::GiCall::Draw).size(), 1u);
    style.setMarkerForm(KxCr::kFormBlock);
    // No block was ever set on this style, so its id is null; the block form has to cope with that
    // by drawing nothing.
    kxp::RecordingDraw none;
    style.drawPoint(&none, ZcGePoint3d(2, 3, 0));
    EXPECT_TRUE(none.calls().empty());
    style.setMarkerForm(KxCr::kFormDrawn);
  }
  {
    SCOPED_TRACE("a rotation in a UCS turned by 90 degrees");
    ZcGeMatrix3d ucs;
    // This UCS has its X axis along world Y and its Y axis along world -X. A tick of 0.5 up the
    // UCS Y axis therefore ends at world (-0.5, 0), though the style's own rotation is 0.
    ucs.setCoordSystem(ZcGePoint3d::kOrigin, ZcGeVector3d::kYAxis, -ZcGeVector3d::kXAxis, ZcGeVector3d::kZAxis);
    ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
    style.setMarkerType(KxCr::kMarkerTick);
    style.setAdditionalMarkerType(0);
    style.setMarkerRotationType(KxCr::kRotationUcs);
    kxp::RecordingDraw rec;
    style.drawPoint(&rec, ZcGePoint3d(0, 0, 0));
    const auto lines = MsCalls(rec, kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(ZcGePoint3d(-0.5, 0, 0)));
    // The current UCS is not part of the style, so it would stay turned for whatever is drawn next
    // unless it is set back here.
    ASSERT_EQ(zcedSetCurrentUCS(ZcGeMatrix3d::kIdentity), Zcad::eOk);
  }
}

// Both setters answer 0 when they refuse a value and 1 when they take it. A refused value leaves
// the field as it was: the size stays at the constructor's 0.02 and the block id stays null.
TEST_F(MarkerStyles, SettersRefuseANegativeSizeAndABlockNotInTheTable) {
  KxDbCorridorPointStyle style;
  EXPECT_EQ(style.setMarkerSize(-1.0), 0);
  EXPECT_DOUBLE_EQ(style.markerSize(), 0.02);
  // The line gives a valid id of an object in the same drawing, so it is refused for not being a
  // block, not for being null or unknown.
  const ZcDbObjectId line = Append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  EXPECT_EQ(style.setMarkerBlock(line), 0);
  EXPECT_TRUE(style.markerBlock().isNull());
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId model;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model), Zcad::eOk);
  // The table is only needed to look up the id; it is closed before the setter runs so that no
  // open object is left behind.
  table->close();
  EXPECT_EQ(style.setMarkerBlock(model), 1);
  EXPECT_EQ(style.markerBlock(), model);
}

// Every marker field of a style, set away from both styles' defaults: its
// getter answers what its setter stored, and the record carries it (read
// back, the style files to the same bytes).
template <class Style>
void MsCheckMarkerFields(const ZcDbObjectId& block) {
  Style style;
  style.setMarkerType(KxCr::kMarkerTick);
  style.setAdditionalMarkerType(1);
  EXPECT_TRUE(style.setMarkerRotationType(KxCr::kRotationUcs));
  style.setMarkerRotation(0.25);
  style.setUseIndividualMarkerRotation(1);
  style.setMarkerSizeType(KxCr::kSizeScaled);
  EXPECT_EQ(style.setMarkerSize(1.5), 1);
  // The three factors differ from one another, so two axes exchanged in the setter, the getter or
  // the record would show.
  style.setMarkerScale(2.0, 3.0, 4.0);
  style.setMarkerForm(KxCr::kFormBlock);
  EXPECT_EQ(style.setMarkerBlock(block), 1);
  const auto good = filedBytes(style);
  Style back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  // Comparing whole records also covers the fields of the base class, which the getters below do
  // not ask for.
  EXPECT_EQ(filedBytes(back), good);
  // The same questions go to the original and to the copy read back: a failure on the first points
  // to a setter or getter, one on the second alone to the filing.
  for (const Style* s : {&style, &back}) {
    EXPECT_EQ(s->markerType(), KxCr::kMarkerTick);
    EXPECT_EQ(s->additionalMarkerType(), 1);
    EXPECT_EQ(s->markerRotationType(), KxCr::kRotationUcs);
    EXPECT_DOUBLE_EQ(s->markerRotation(), 0.25);
    EXPECT_EQ(s->useIndividualMarkerRotation(), 1);
    EXPECT_EQ(s->markerSizeType(), KxCr::kSizeScaled);
    EXPECT_DOUBLE_EQ(s->markerSize(), 1.5);
    EXPECT_EQ(s->markerScale(), ZcGeScale3d(2.0, 3.0, 4.0));
    EXPECT_EQ(s->markerForm(), KxCr::kFormBlock);
    EXPECT_EQ(s->markerBlock(), block);
  }
}

// Model space serves as the marker block because it is a block table record that is present
// without the test having to make one.
TEST_F(MarkerStyles, EveryMarkerFieldIsStoredAndFiled) {
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId model;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model), Zcad::eOk);
  table->close();
  {
    SCOPED_TRACE("point style");
    MsCheckMarkerFields<KxDbCorridorPointStyle>(model);
  }
  {
    SCOPED_TRACE("assembly style");
    MsCheckMarkerFields<KxDbCorridorAssemblyStyle>(model);
  }
}

// The numbers here are the constructors' defaults, and other tests lean on them: the title height
// 0.3, the marker size 0.5 and the order and colours of the five components.
TEST_F(MarkerStyles, NewStylesAndTheMarkedPointStyleOfANewDrawing) {
  KxDbCorridorAssemblyStyle assembly;
  EXPECT_EQ(assembly.markerType(), 3);
  EXPECT_EQ(assembly.markerSizeType(), 1);
  EXPECT_DOUBLE_EQ(assembly.markerSize(), 0.5);
  EXPECT_DOUBLE_EQ(assembly.titleTextHeight(), 0.3);
  EXPECT_EQ(assembly.titleAttachment(), 7);
  ZcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db->getTextStyleTable(styles, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId standard;
  styles->getAt(L"Standard", standard);
  styles->close();
  EXPECT_EQ(assembly.titleTextStyle(), standard);  // the "Standard" record, not the current style
  // The position in this list is the component's index. Index 4, the title, is the one that
  // MsOldAssemblyRecord can leave out.
  const wchar_t* names[] = {L"Точка вставки", L"Базовая линия", L"Точка смещения", L"Смещение", L"Заголовок"};
  const int colours[] = {1, 1, 5, 5, 0};
  ASSERT_EQ(assembly.displayStyle2dCount(), 5);
  ASSERT_EQ(assembly.displayStyle3dCount(), 5);
  // Names are checked in the 2D list and colours in the 3D list, with the same index standing for
  // the same component in both.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(assembly.display2dMarker(i)->name(), CString(names[i]));
    EXPECT_EQ(assembly.display3dMarker(i)->color().colorIndex(), colours[i]);
  }
  KxDbCorridorPointStyle point;
  EXPECT_EQ(point.markerType(), 1);
  EXPECT_EQ(point.markerSizeType(), 0);
  EXPECT_EQ(point.display2dMarker()->name(), CString(L"Точка"));

  // The marked point style is looked up by its name among the drawing's point styles, so this
  // fails if a new drawing no longer gets it.
  Opened<KxDbCorridorPointStyle> marked(kxcr::styleInNode(KxCr::kStyleObjectPoint, L"Помеченная точка", db));
  ASSERT_NE(marked.object, nullptr);
  EXPECT_EQ(marked->markerType(), 3);
  EXPECT_EQ(marked->additionalMarkerType(), 3);
  EXPECT_EQ(marked->display2dMarker()->color().colorIndex(), 1);
}

// The answers are compared as plain numbers: 15 for null, 46 for a style of another class, and 0
// both for a real copy and for copying from itself, which must do no harm.
TEST_F(MarkerStyles, CopyFromAnswersByArgument) {
  KxDbCorridorAssemblyStyle a, b;
  b.setMarkerSize(2.0);
  b.setTitleTextHeight(0.7);
  EXPECT_EQ(static_cast<int>(a.copyFrom(nullptr)), 15);
  EXPECT_EQ(static_cast<int>(a.copyFrom(&a)), 0);
  KxDbCorridorPointStyle point;
  EXPECT_EQ(static_cast<int>(a.copyFrom(&point)), 46);
  EXPECT_EQ(static_cast<int>(a.copyFrom(&b)), 0);
  EXPECT_EQ(filedBytes(a), filedBytes(b));
  // clone hands over a new object that the caller owns, so a unique_ptr takes it at once.
  std::unique_ptr<ZcRxObject> copy(b.clone());
  EXPECT_EQ(filedBytes(*KxDbCorridorAssemblyStyle::cast(copy.get())), filedBytes(b));
}

// An assembly at (10, 5) with offsets at (3, 0) and (-2, 1).
struct MsDrawnAssembly {
  // The offsets are given relative to the position, so the first one is drawn at (13, 5). Two are
  // appended, yet the number of offsets shown in the title is 3.
  KxDbAssembly assembly;
  MsDrawnAssembly() {
    assembly.setPosition(ZcGePoint2d(10, 5));
    assembly.setName(CString(L"Дорога"));
    assembly.setDescription(CString(L"двухполосная"));
    assembly.appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    assembly.appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-2, 1), CString(L"Левая")));
  }
};

TEST_F(MarkerStyles, BasePointOffsetPointAndTitle) {
  MsDrawnAssembly a;
  KxDbCorridorAssemblyStyle style;
  style.setMarkerRotation(0.3);
  // The title mixes placeholders with plain text. The names inside them are lookup keys and must
  // match, letter for letter, those registered by connectToTitleData.
  style.setTitleContent(kxstDefaultValueFormatString(KxSt::kValueString, L"Название констуркции", nullptr) + L" / " +
                        kxstDefaultValueFormatString(KxSt::kValueInteger, L"Количество смещений", nullptr));
  kxp::RecordingDraw rec;
  style.drawBasePoint(&rec, &a.assembly, ZcGePoint2d(10, 5));
  const auto lines = MsCalls(rec, kxp::GiCall::Polyline);
  // The turned cross and, whatever the rotation, a vertical base line of
  // four half sizes each way.
  ASSERT_EQ(lines.size(), 3u);
  // The default size 0.5 has a half size of 0.25; four of those make 1, so the line runs from y =
  // 6 to y = 4 around the point at y = 5.
  EXPECT_TRUE(lines[2]->points[0].isEqualTo(ZcGePoint3d(10, 6, 0)));
  EXPECT_TRUE(lines[2]->points[1].isEqualTo(ZcGePoint3d(10, 4, 0)));
  // Colour 1 is that of component 1, the base line. The same line at an offset takes colour 5 from
  // component 3, as checked further down.
  EXPECT_EQ(lines[2]->traits.colorIndex(), 1);
  std::wstring title;
  double height = 0.0, titleY = 0.0;
  // A title may be recorded as several pieces and as either kind of text call, so the pieces are
  // joined in drawing order; height and position are those of the last one.
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kxp::GiCall::StyledText || c.kind == kxp::GiCall::Text) {
      title += c.text;
      height = c.height;
      titleY = c.points[0].y;
    }
  EXPECT_EQ(title, L"Дорога / 3");
  EXPECT_DOUBLE_EQ(height, 0.3);
  // Attached at its bottom centre 1.5 above the anchor, the assembly's top.
  EXPECT_GT(titleY, 6.5 - 1e-9);

  kxp::RecordingDraw offsets;
  // The point passed is the absolute one, (10, 5) plus the offset (3, 0). The figure matches that
  // of the base point, but there is no title, which belongs to the base point alone.
  style.drawOffsetPoint(&offsets, &a.assembly, ZcGePoint2d(13, 5));
  const auto offsetLines = MsCalls(offsets, kxp::GiCall::Polyline);
  ASSERT_EQ(offsetLines.size(), 3u);
  EXPECT_TRUE(offsetLines[2]->points[0].isEqualTo(ZcGePoint3d(13, 6, 0)));
  EXPECT_EQ(offsetLines[2]->traits.colorIndex(), 5);
  EXPECT_EQ(MsCalls(offsets, kxp::GiCall::StyledText).size() + MsCalls(offsets, kxp::GiCall::Text).size(), 0u);
}

TEST_F(MarkerStyles, TitleValuesComeFromTheAssembly) {
  MsDrawnAssembly a;
  KxDbCorridorAssemblyStyle style;
  KxStFeatureData data;
  style.connectToTitleData(data);
  ASSERT_EQ(data.valueCount(), 3);
  // layout_data is static and is where the title values find their assembly, so it must be set
  // before the first getValue.
  KxDbCorridorAssemblyStyle::layout_data.assembly = &a.assembly;
  auto value = [&](const wchar_t* name) {
    // The variant goes in holding a default, and a name that is not registered leaves it alone;
    // that is how the last lookup below answers with the same word.
    COleVariant v(CString(L"нет"));
    data.getValue(CString(name), v, nullptr);
    EXPECT_EQ(v.vt, VT_BSTR);  // the count too is answered as its decimal text
    return CString(v.bstrVal);
  };
  EXPECT_EQ(value(L"Название констуркции"), CString(L"Дорога"));
  EXPECT_EQ(value(L"Описание констуркции"), CString(L"двухполосная"));
  EXPECT_EQ(value(L"Количество смещений"), CString(L"3"));
  EXPECT_EQ(value(L"Другое"), CString(L"нет"));
  // The assembly is a local of this test, so the static pointer has to be cleared before it goes
  // out of scope.
  KxDbCorridorAssemblyStyle::layout_data.assembly = nullptr;
}

TEST_F(MarkerStyles, TitleInADesignSectionOnlyWithItsFlagAndScaledByTheView) {
  MsDrawnAssembly a;
  KxDbCorridorAssemblyStyle style;
  KxDbSectionView view;
  // The two factors differ on purpose: a height of 0.3 must come out as 0.3 x 10 = 3.0, which
  // shows that the second factor scales the text and not the first, which would give 0.6.
  view.setScale(2.0, 10.0);
  KxDbRedSection section;
  auto heights = [&](KxDbSectionView* v) {
    kxp::RecordingDraw rec;
    style.drawTitleInRedSetion(&rec, &a.assembly, &section, v);
    std::vector<double> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::StyledText || c.kind == kxp::GiCall::Text) out.push_back(c.height);
    return out;
  };
  // The flag is off in a new style, so the same call draws no text until it is set.
  EXPECT_TRUE(heights(&view).empty());
  style.setTitleUseForRedSection(1);
  const auto scaled = heights(&view);
  ASSERT_FALSE(scaled.empty());
  EXPECT_DOUBLE_EQ(scaled[0], 3.0);
  // Without a view there is nothing to scale by, and the title keeps its own height.
  const auto plain = heights(nullptr);
  ASSERT_FALSE(plain.empty());
  EXPECT_DOUBLE_EQ(plain[0], 0.3);
}

// Writes an assembly style record of an older version with five or four
// components in each list.
struct MsOpenAssemblyStyle : KxDbCorridorAssemblyStyle {
  // The lists hold plain pointers, so the component is deleted before its entry is removed;
  // afterwards nothing would point to it. Both lists must lose it, or the record would have five
  // components in one and four in the other.
  void dropTitleComponents() {
    for (auto* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d}) {
      delete (*list)[4];
      list->removeAt(4);
    }
  }
};

// The record is written field by field because the style itself writes only version 1. The order
// and width of the fields must be exactly what the reader expects; one field too many or too few
// shifts everything after it.
std::vector<std::uint8_t> MsOldAssemblyRecord(std::uint32_t version, bool fourComponents) {
  MsOpenAssemblyStyle style;
  if (fourComponents) style.dropTitleComponents();
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // The qualified call writes the base part alone, without the style's own fields. The component
  // lists go out here, so this is the only place where fourComponents makes a difference.
  style.KxDbObjectStyle::dwgOutFields(&out);
  out.writeUInt32(version);
  out.writeUInt8(2);  // type
  out.writeUInt8(1);  // additional
  out.writeUInt8(0);
  out.writeDouble(0.25);
  out.writeBoolean(true);
  out.writeUInt8(3);
  out.writeDouble(1.5);
  out.writeScale3d(ZcGeScale3d(2, 3, 4));
  out.writeUInt8(1);
  out.writeHardPointerId(ZcDbHardPointerId());
  // A version 0 record ends with the block id; the title's content, location and the rest came in
  // with version 1.
  if (version >= 1) {
    out.writeString(CString(L"заголовок"));
    out.writeUInt8(5);
    out.writeUInt8(4);
    out.writeDouble(1.0);
    out.writeDouble(2.0);
    out.writeBoolean(true);
  }
  return out.buffer();
}

TEST_F(MarkerStyles, AssemblyStyleReadsEveryVersion) {
  for (std::uint32_t version : {0u, 1u}) {
    for (bool four : {true, false}) {
      SCOPED_TRACE(testing::Message() << "version " << version << (four ? ", four components" : ", five"));
      KxDbCorridorAssemblyStyle style;
      // Set to something other than the default 0.3 before reading, so that a height reset by the
      // reader could be told from one left alone.
      style.setTitleTextHeight(0.5);
      ASSERT_EQ(readBytesInto(style, MsOldAssemblyRecord(version, four)), Zcad::eOk);
      EXPECT_EQ(style.markerType(), 2);
      EXPECT_EQ(style.useIndividualMarkerRotation(), 1);
      EXPECT_DOUBLE_EQ(style.markerScale().sz, 4.0);
      EXPECT_DOUBLE_EQ(style.markerSize(), 1.5);
      // Version 0 has no title fields, so the location ends up as 0 there, and as the 5 written by
      // hand for version 1.
      EXPECT_EQ(style.titleLocation(), version == 0 ? 0 : 5);
      EXPECT_EQ(style.titleContent() == CString(L"заголовок"), version == 1);
      // No record carries the text height: the style keeps its own, so one
      // loaded from a drawing has the constructor's.
      EXPECT_DOUBLE_EQ(style.titleTextHeight(), 0.5);
      KxDbCorridorAssemblyStyle loaded;
      ASSERT_EQ(readBytesInto(loaded, MsOldAssemblyRecord(version, four)), Zcad::eOk);
      EXPECT_DOUBLE_EQ(loaded.titleTextHeight(), 0.3);
      // A record with four components in each list must still leave five: the reader adds the
      // missing title component at index 4, where the drawing code looks for it.
      EXPECT_EQ(style.displayStyle2dCount(), 5);
      EXPECT_EQ(style.displayStyle3dCount(), 5);
      EXPECT_EQ(style.display3dMarker(4)->name(), CString(L"Заголовок"));
    }
  }
  // The record written is version 1, with the layout above; the
  // title's text style and height are not in it, so a saved style whose
  // height was 0.5 reads back with 0.3 and the standard text style.
  KxDbCorridorAssemblyStyle style;
  const ZcDbObjectId standard = style.titleTextStyle();
  style.setTitleTextHeight(0.5);
  // A null text style differs from the constructor's, so finding the standard one after reading
  // shows that the null was never filed.
  style.setTitleTextStyle(ZcDbObjectId::kNull);
  style.setMarkerType(KxCr::kMarkerCross);
  style.setTitleUseForRedSection(1);
  const auto good = filedBytes(style);
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  style.KxDbObjectStyle::dwgOutFields(&base);
  // The base part comes first and its length gives the place of the version; 4 is the size of that
  // number. The check also keeps the index in the next line within the record.
  ASSERT_GT(good.size(), base.buffer().size() + 4);
  EXPECT_EQ(good[base.buffer().size()], 1u);  // the version, little-endian
  KxDbCorridorAssemblyStyle back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_DOUBLE_EQ(back.titleTextHeight(), 0.3);
  EXPECT_EQ(back.titleTextStyle(), standard);
  EXPECT_EQ(back.titleUseForRedSection(), 1);
  EXPECT_EQ(filedBytes(back), good);
  // Ending with the Boolean of the design-section title: a record that
  // loses it keeps the fields before it.
  KxDbCorridorAssemblyStyle cut;
  // The last argument cuts one byte off the end. Reading fails, the flag keeps its default 0, and
  // the marker type, read long before, stays in place.
  EXPECT_NE(readBytesInto(cut, good, good.size() - 1), Zcad::eOk);
  EXPECT_EQ(cut.titleUseForRedSection(), 0);
  EXPECT_EQ(cut.markerType(), KxCr::kMarkerCross);
}

// A later version is refused with 301 before the style's own fields are
// read; damaged records give a status.
template <class Style>
void MsCheckStyleRecord(Style& style, std::size_t versionAt, std::uint32_t seed) {
  // versionAt must be the length of the base part. Callers should change only the style's own
  // fields: the base fields stand ahead of the version, and any that differed from a new style's
  // could show up in the comparison with the untouched target.
  const auto good = filedBytes(style);
  auto later = good;
  // Raising the lowest byte by one is enough while the version is small; for the assembly style it
  // turns 1 into 2.
  later[versionAt] = static_cast<std::uint8_t>(later[versionAt] + 1);
  Style target;
  const auto before = filedBytes(target);
  EXPECT_EQ(static_cast<int>(readBytesInto(target, later)), 301);
  EXPECT_EQ(filedBytes(target), before);
  // The seed is fixed, so a record that causes trouble comes up again on the next run. Each
  // damaged record is read into a fresh style, so nothing left by one can affect the next.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 500, seed, [](const std::vector<std::uint8_t>& bytes) {
    Style fresh;
    return readBytesInto(fresh, bytes);
  });
  EXPECT_GT(bad, 0);
  // Some damage must also read without error, since a changed number can still be a valid value;
  // if all of it failed, the records would probably be refused before their fields were reached.
  EXPECT_GT(ok, 0);
}

TEST_F(MarkerStyles, RecordsRefuseLaterVersionsAndSurviveDamage) {
  {
    SCOPED_TRACE("point style");
    KxDbCorridorPointStyle style;
    style.setMarkerType(KxCr::kMarkerTick);
    style.setMarkerSize(0.7);
    kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
    style.KxDbObjectStyle::dwgOutFields(&base);
    MsCheckStyleRecord(style, base.buffer().size(), 378992u);
  }
  {
    SCOPED_TRACE("assembly style");
    KxDbCorridorAssemblyStyle style;
    style.setTitleOffsetX(4.0);
    kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
    style.KxDbObjectStyle::dwgOutFields(&base);
    MsCheckStyleRecord(style, base.buffer().size(), 495933u);
  }
}

// The marker accessors take and give the marker enumerations of both styles.
template <class Style>
constexpr bool MsMarkerAccessorsTyped() {
  using S = const Style&;
  // The comparison is made at compile time because these enumerations convert to int: a getter
  // returning a plain int would pass every EXPECT_EQ above. The const reference also requires the
  // getters to be callable on a const style.
  return std::is_same_v<decltype(std::declval<S>().markerType()), KxCr::MarkerType> &&
         std::is_same_v<decltype(std::declval<S>().markerRotationType()), KxCr::MarkerRotationType> &&
         std::is_same_v<decltype(std::declval<S>().markerSizeType()), KxCr::MarkerSizeType> &&
         std::is_same_v<decltype(std::declval<S>().markerForm()), KxCr::MarkerFormType>;
}
static_assert(MsMarkerAccessorsTyped<KxDbCorridorAssemblyStyle>());
static_assert(MsMarkerAccessorsTyped<KxDbCorridorPointStyle>());

}  // namespace
