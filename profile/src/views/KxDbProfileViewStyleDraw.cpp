// The profile view style's drawing: the view title, plan regions, the four
// axes with their ticks, texts and grids, the geometry-point lines, and the
// feature values their templates are filled with.
#include "KxDbProfileViewStyle.h"

#include "KxDbProfileView.h"
#include "KxMtProfile.h"

#include "KxDbAlignment.h"
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntity.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <foundation/KxBsServices.h>
#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <ge/Polyline2d.h>
#include <gi/ClipBoundary.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Draws the parts of a profile view straight into the world-draw context, mapping stations and
// elevations to drawing points through the view itself. drawView paints the regions, then the
// left, right, top and bottom axes through the shared drawAxe, then the lines at the alignment's
// geometry points; drawViewTitle is a separate entry. Template texts are filled by pull: a
// connectTo method lists the value names, and the static callback answers them from the one shared
// layout_data. So layout_data must hold the current view and tick value before a template is
// expanded. Lines that can be selected take consecutive numbers from the caller's marker and
// record their ends in two parallel arrays.
KxDbProfileViewStyle::LayoutData KxDbProfileViewStyle::layout_data;

namespace {

// A step so small for its range that the sequence would count for hours
// (a damaged or careless style) would hold the host: a sequence of more
// ticks than this, far beyond any drawn axis, is left out.
constexpr double kPvsMaxTicks = 1000000.0;

// The next value of a tick sequence; a step too small to move the value
// any more ends the sequence (it would repeat the same tick for ever).
double PvsNextTick(double v, double step) {
  // For very large values the sum can round back to v: with doubles, 1e17 + 1 is 1e17 again.
  // HUGE_VAL then lies past any finite end and stops the tick loop.
  const double next = v + step;
  return next > v ? next : HUGE_VAL;
}

// The first tick value of an elevation axis: the smallest multiple of
// `step` at or above `lower` (the next one with `skipStart` when `lower`
// lies on one); negative values round toward zero.
double PvsFirstElevationTick(double lower, double step, int skipStart) {
  // With lower 12.3 and step 5, q is 2.46, cut to 2, so first is 10 and one step is added to give
  // 15. With lower -12.3 the cut gives -2 and first is -10, which already lies above lower, so
  // nothing is added.
  const double q = lower / step;
  // A zero step makes q infinite or not a number, and a quotient beyond 32 bits could not be cast
  // to an integer. Both cases hand lower back unchanged, and the caller rejects a bad step
  // afterwards.
  if (!std::isfinite(q) || std::fabs(q) > 2147483647.0) return lower;
  double first = static_cast<double>(static_cast<std::int32_t>(q)) * step;
  // Compared within the global point tolerance, because a multiple rebuilt by multiplication may
  // miss lower by a rounding error.
  const bool onMultiple = std::fabs(lower - first) <= ZcGeContext::gTol.equalPoint();
  if (!onMultiple && lower > 0.0) first += step;
  if (onMultiple && skipStart != 0) first += step;
  return first;
}

ZcGePoint2d PvsXY(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// The view is passed along because visibility is asked for that view; a missing component counts
// as hidden.
bool PvsVisible(KxRsDisplayStyle* component, KxDbProfileView* view) {
  return component != nullptr && component->visibleForDraw(view) != 0;
}

// A selectable two-point line: the counter's marker, its ends recorded.
void PvsMarkedLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker,
                   ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends, ZcGiClipBoundary* clip = nullptr) {
  // The marker moves on by one exactly when one start and one end are appended, so a marker's
  // distance from the first one is the index of its line in both arrays. Keep these three
  // statements together.
  draw->subEntityTraits().setSelectionMarker(marker++);
  starts.append(a);
  ends.append(b);
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  // A refused push must not be followed by a pop, which would take off a boundary set by somebody
  // else; the result is therefore kept.
  const bool pushed = clip != nullptr && draw->geometry().pushClipBoundary(clip);
  draw->geometry().polyline(2, line, nullptr, -1);
  if (pushed) draw->geometry().popClipBoundary();
}

// Takes no marker and records no ends, so these lines do not shift the numbering of the selectable
// ones.
void PvsPlainLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

// A value that could not be created is skipped, so no null entry reaches the data.
void PvsAppendValue(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  if (KxStValue* value = kxstDefaultValue(type, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

struct PvsNamedValue {
  KxSt::ValueType type;
  const wchar_t* name;
};

// Starts from an empty list, so connecting the same data again does not pile up duplicates. The
// values are created with their defaults; the real ones come through the callback.
void PvsConnect(KxStFeatureData& data, const PvsNamedValue* values, int count) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbProfileViewStyle::layout_FeatureGetValue);
  for (int i = 0; i < count; ++i) PvsAppendValue(data, values[i].type, values[i].name);
}

void PvsSetupText(ZcDbMText& text, KxDbProfileView* view, const ZcDbObjectId& style, double height,
                  ZcDbMText::AttachmentPoint attachment, const ZcGeVector3d& direction) {
  // The parts of a broken view live outside the drawing: the working
  // drawing gives their texts' defaults.
  ZcDbDatabase* db = view->database();
  if (db == nullptr && zcdbHostApplicationServices() != nullptr) db = zcdbHostApplicationServices()->workingDatabase();
  // The defaults go in first, so that the style, height, attachment and direction set below
  // override them; the other way round they could be lost.
  text.setDatabaseDefaults(db);
  // A null style id keeps the text style that came with the defaults.
  if (!style.isNull()) text.setTextStyle(style);
  text.setTextHeight(height);
  text.setAttachment(attachment);
  text.setDirection(direction);
}

// 1000 over a scale, truncated; no value for a zero scale.
void PvsScaleValue(double scale, COleVariant& result) {
  // The second test also covers a scale so tiny that the division overflows, and one that is not a
  // number. In these cases the result keeps what the caller passed in.
  if (scale == 0.0 || !std::isfinite(1000.0 / scale)) return;
  // A scale of 2 gives 500, and a scale of 3 gives 333.
  result = COleVariant(static_cast<long>(std::trunc(1000.0 / scale)));
}

}  // namespace

// --- feature values ---

int KxDbProfileViewStyle::layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* value) {
  // Names are compared character by character with those in the tables below, so a name changed in
  // one place must be changed in the other. A name that matches nothing leaves the result
  // untouched.
  KxDbProfileView* view = layout_data.view;
  const auto is = [&name](const wchar_t* text) { return name == text; };
  if (is(L"Значение пикета")) {
    result = COleVariant(KxMtProfile::stationToStringView(layout_data.value, value));
  } else if (is(L"Значение по оси абсцисс") || is(L"Значение по оси ординат")) {
    // Both names share one field, since a single axis is being drawn at a time. The value is
    // counted from the first tick, not from the end of the axis: with a first tick at 15, the tick
    // at 25 yields 10.
    result = COleVariant(layout_data.axisValue);
  } else if (is(L"Значение отметки")) {
    // The same field carries a station on the top and bottom axes and an elevation on the left and
    // right ones; drawAxe connects only the names that fit the side.
    result = COleVariant(layout_data.value);
  } else if (view != nullptr) {  // no view is pointed at before the first drawing: reading one would crash
    if (is(L"Название окна профиля")) result = COleVariant(view->name());
    else if (is(L"Масштаб горизонтальный")) PvsScaleValue(view->scaleHorizontal(), result);
    else if (is(L"Масштаб вертикальный")) PvsScaleValue(view->scaleVertical(), result);
    else if (is(L"Масштаб вертикальный грунтов")) PvsScaleValue(view->scaleGround(), result);
    else if (is(L"Диапазон пикетов")) result = COleVariant(view->endStation() - view->startStation());
    else if (is(L"Начальный пикет")) result = COleVariant(KxMtProfile::stationToStringView(view->startStation(), value));
    else if (is(L"Конечный пикет")) result = COleVariant(KxMtProfile::stationToStringView(view->endStation(), value));
    else if (is(L"Диапазон отметок")) result = COleVariant(view->endElevation() - view->startElevation());
    else if (is(L"Нижняя отметка")) result = COleVariant(view->startElevation());
    else if (is(L"Верхняя отметка")) result = COleVariant(view->endElevation());
  }
  // Returned for unknown names and missing values too, so the return value does not tell whether
  // the result was filled.
  return 1;
}

void KxDbProfileViewStyle::connectToTitleData(KxStFeatureData& data) {
  static const PvsNamedValue kValues[] = {
      {KxSt::kValueString, L"Название окна профиля"},      {KxSt::kValueInteger, L"Масштаб горизонтальный"},
      {KxSt::kValueInteger, L"Масштаб вертикальный"},      {KxSt::kValueInteger, L"Масштаб вертикальный грунтов"},
      {KxSt::kValueDistance, L"Диапазон пикетов"},         {KxSt::kValueStation, L"Начальный пикет"},
      {KxSt::kValueStation, L"Конечный пикет"},            {KxSt::kValueElevation, L"Диапазон отметок"},
      {KxSt::kValueElevation, L"Нижняя отметка"},          {KxSt::kValueElevation, L"Верхняя отметка"}};
  // The count is given by hand and must equal the number of table rows; a larger one would read
  // past the array.
  PvsConnect(data, kValues, 10);
}

void KxDbProfileViewStyle::connectToAxeTitleData(KxStFeatureData& data) {
  // The values of the view title without the view's name.
  static const PvsNamedValue kValues[] = {
      {KxSt::kValueDistance, L"Диапазон пикетов"},      {KxSt::kValueStation, L"Начальный пикет"},
      {KxSt::kValueStation, L"Конечный пикет"},         {KxSt::kValueInteger, L"Масштаб горизонтальный"},
      {KxSt::kValueInteger, L"Масштаб вертикальный"},   {KxSt::kValueInteger, L"Масштаб вертикальный грунтов"},
      {KxSt::kValueElevation, L"Диапазон отметок"},     {KxSt::kValueElevation, L"Нижняя отметка"},
      {KxSt::kValueElevation, L"Верхняя отметка"}};
  PvsConnect(data, kValues, 9);
}

void KxDbProfileViewStyle::connectToTickHorizontalData(KxStFeatureData& data) {
  static const PvsNamedValue kValues[] = {{KxSt::kValueStation, L"Значение пикета"},
                                          {KxSt::kValueDouble, L"Значение по оси абсцисс"}};
  // Station axes get the station and the offset along the axis; the callback reads both from the
  // tick being drawn.
  PvsConnect(data, kValues, 2);
}

void KxDbProfileViewStyle::connectToTickVerticalData(KxStFeatureData& data) {
  static const PvsNamedValue kValues[] = {{KxSt::kValueElevation, L"Значение отметки"},
                                          {KxSt::kValueDouble, L"Значение по оси ординат"}};
  PvsConnect(data, kValues, 2);
}

// --- title ---

void KxDbProfileViewStyle::drawViewTitle(ZcGiWorldDraw* draw, KxDbProfileView* view, int&) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr) return;
  // Must be set before the template is expanded below, as the callback reads the view's name,
  // scales and ranges through this pointer.
  layout_data.view = view;
  KxRsDisplayStyle* textComponent = displayComponent(0);
  KxRsDisplayStyle* borderComponent = displayComponent(1);
  const bool showText = PvsVisible(textComponent, view);
  const bool showBorder = PvsVisible(borderComponent, view);
  // The text is composed even when only the border is visible, because the border is measured from
  // it.
  if (!showText && !showBorder) return;
  ZcDbMText text;
  // The stored attachment counts from 0 while the enumeration starts at 1, so 0 becomes the top
  // left.
  PvsSetupText(text, view, m_titleTextStyle, m_titleTextHeight,
               static_cast<ZcDbMText::AttachmentPoint>(m_titleAttachment + 1), ZcGeVector3d::kXAxis);
  const ZcGePoint2d anchor = view->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(m_titleLocation));
  text.setLocation(ZcGePoint3d(anchor.x + m_titleOffsetX, anchor.y + m_titleOffsetY, 0.0));
  KxStFeatureData data;
  connectToTitleData(data);
  text.setContents(kxstContentToDisplay(m_titleContent, &data));
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (showText) {
    textComponent->setSubEntityTraits(traits, view);
    kxstDrawMText(draw, &text);
  }
  if (showBorder) {
    ZcDbExtents extents;
    // Without measurable extents there is nothing to frame, so the border is left out; the text
    // has already been drawn by then.
    if (text.getGeomExtents(extents) != Zcad::eOk) return;
    // The gap widens the box on all four sides: extents from (0, 0) to (10, 2) with a gap of 1
    // give a border from (-1, -1) to (11, 3).
    const double g = m_titleBorderGap;
    const ZcGePoint2d lo(extents.minPoint().x - g, extents.minPoint().y - g);
    const ZcGePoint2d hi(extents.maxPoint().x + g, extents.maxPoint().y + g);
    borderComponent->setSubEntityTraits(traits, view);
    PvsPlainLine(draw, lo, ZcGePoint2d(lo.x, hi.y));
    PvsPlainLine(draw, ZcGePoint2d(lo.x, hi.y), hi);
    PvsPlainLine(draw, hi, ZcGePoint2d(hi.x, lo.y));
    PvsPlainLine(draw, ZcGePoint2d(hi.x, lo.y), lo);
  }
}

// --- the view body ---

bool KxDbProfileViewStyle::gridClip(const ZcGePolyline2d* clipLine, ZcGiClipBoundary& boundary) const {
  assertReadEnabled();
  // One clipped grid direction is enough to build the boundary. Whether a given axis uses it is
  // decided again in drawAxe from that axis's own flag.
  if ((m_clipHorizontalGrid == 0 && m_clipVerticalGrid == 0) || clipLine == nullptr) return false;
  // Resets whatever the caller's object held, so the points appended below form the whole outline.
  boundary = ZcGiClipBoundary();
  boundary.m_vNormal = ZcGeVector3d::kZAxis;
  boundary.m_ptPoint = ZcGePoint3d::kOrigin;
  for (int i = 0; i < clipLine->numFitPoints(); ++i) boundary.m_aptPoints.append(clipLine->fitPointAt(i));
  boundary.m_bDrawBoundary = false;
  return true;
}

void KxDbProfileViewStyle::drawView(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                    ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                    ZcGePolyline2d* clipLine) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return;
  // During a drag only the four axis lines are drawn: regions and geometry-point lines are skipped
  // here, and drawAxe stops after its line.
  const bool dragging = draw->isDragging();
  const bool preview = kxbsIsDrawPreview() != FALSE;
  // The hatches go in ahead of the axes, so that lines and texts are drawn after them and not
  // covered.
  if (!dragging) drawRegions(draw, view);

  ZcGiClipBoundary outline;
  // Points at the local outline, which therefore has to outlive the axis calls and the
  // geometry-point lines below.
  ZcGiClipBoundary* clip = gridClip(clipLine, outline) ? &outline : nullptr;
  // The order of these calls fixes the marker numbers: left, right, top, bottom, then the geometry
  // points. Swapping them renumbers the selectable lines.
  drawAxeLeft(draw, view, marker, startPoints, endPoints, clip);
  drawAxeRight(draw, view, marker, startPoints, endPoints, clip);
  drawAxeTop(draw, view, marker, startPoints, endPoints, clip);
  drawAxeBottom(draw, view, marker, startPoints, endPoints, clip);
  if (dragging) return;

  // Lines at the geometry points of the alignment held for the view.
  const bool pushed = m_clipVerticalGrid != 0 && clipLine != nullptr && clip != nullptr && !preview &&
                      draw->geometry().pushClipBoundary(clip);
  // Component 34 follows the four blocks of eight that the axes occupy, 2 to 33.
  KxRsDisplayStyle* hgp = displayComponent(34);
  ZcArray<double> stations;
  if (PvsVisible(hgp, view) && KxMtProfile::getAlignmentViewHGP(stations) != 0) {
    hgp->setSubEntityTraits(draw->subEntityTraits(), view);
    const double lower = view->startElevation(), upper = view->endElevation();
    for (int i = 0; i < stations.length(); ++i) {
      // Stations outside the view are passed over and use up no marker.
      if (view->isStationValid(stations[i]) == 0) continue;
      // No clip is handed in here: one push around the whole loop already covers these lines.
      PvsMarkedLine(draw, PvsXY(view->transToAcad(stations[i], lower, 0)),
                    PvsXY(view->transToAcad(stations[i], upper, 0)), marker, startPoints, endPoints);
    }
  }
  if (pushed) draw->geometry().popClipBoundary();
}

void KxDbProfileViewStyle::drawRegions(ZcGiWorldDraw* draw, KxDbProfileView* view) {
  // The order matters: an element's type, 0 to 2, is used below as the index into this array and
  // for the hatch component.
  KxRsDisplayStyle* regions[3] = {displayComponent(35), displayComponent(36), displayComponent(37)};
  if (!PvsVisible(regions[0], view) && !PvsVisible(regions[1], view) && !PvsVisible(regions[2], view)) return;
  const bool preview = kxbsIsDrawPreview() != FALSE;
  // The view frame: the hatches are cut to it.
  ZcGiClipBoundary frame;
  frame.m_vNormal = ZcGeVector3d::kZAxis;
  frame.m_ptPoint = ZcGePoint3d::kOrigin;
  const ZcGeLineSeg2d left = view->acadLeftAxe(), right = view->acadRightAxe();
  // The corners run up one side and back along the other, so the outline is a plain ring; taking
  // the right side's ends in the same order as the left's would make it cross itself.
  frame.m_aptPoints.append(left.startPoint());
  frame.m_aptPoints.append(left.endPoint());
  frame.m_aptPoints.append(right.endPoint());
  frame.m_aptPoints.append(right.startPoint());
  frame.m_bDrawBoundary = true;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  // All hatches share this fixed marker instead of taking numbers from the line counter.
  traits.setSelectionMarker(KxSt::kLabelMarker);
  const bool pushed = !preview && draw->geometry().pushClipBoundary(&frame);
  // The alignment comes back open and is closed after the loop. Leaving this block early with a
  // return would keep it open.
  if (KxDbAlignment* alignment = view->alignment(); alignment != nullptr) {
    const double lower = view->startElevation(), upper = view->endElevation();
    const KxRsAlignmentPlan& plan = alignment->plan();
    for (int i = 0; i < plan.count(); ++i) {
      const KxRsPlanEntity* element = plan.at(i);
      if (element == nullptr) continue;
      const int kind = static_cast<int>(element->type());
      // Has to come before the type is used as an index, since other element types would reach
      // past the three regions.
      if (kind < 0 || kind > 2) continue;
      // Only an element with an end inside the view is hatched, over its own
      // stations (the frame cuts it); one with neither end inside gets none.
      const double s0 = element->startStation(), s1 = element->endStation();
      if (view->isStationValid(s0) == 0 && view->isStationValid(s1) == 0) continue;
      KxRsDisplayHatchStyle* pattern = displayHatchComponent(kind);
      if (!PvsVisible(regions[kind], view) || pattern == nullptr) continue;
      ZcGePoint2dArray outline;
      ZcGeDoubleArray bulges;
      // The first corner is repeated to close the loop. An element from 100 to 150 in a view from
      // 0 to 20 runs (100, 0), (100, 20), (150, 20), (150, 0), (100, 0).
      const double corners[5][2] = {{s0, lower}, {s0, upper}, {s1, upper}, {s1, lower}, {s0, lower}};
      for (const auto& c : corners) {
        outline.append(PvsXY(view->transToAcad(c[0], c[1], 0)));
        // One bulge goes with each point, and zero makes the edge straight.
        bulges.append(0.0);
      }
      // The hatch is a temporary that is not added to the database, so the pointer owns it and
      // frees it at the end of each pass.
      auto hatch = std::make_unique<ZcDbHatch>();
      hatch->setDatabaseDefaults(view->database());
      hatch->setHatchObjectType(ZcDbHatch::kHatchObject);
      hatch->appendLoop(2, outline, bulges);
      hatch->setAssociative(false);
      hatch->setElevation(0.0);
      // Angle and scale are set before the pattern, because setPattern builds the pattern from
      // them.
      hatch->setPatternAngle(pattern->angle());
      hatch->setPatternScale(pattern->scale());
      hatch->setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
      regions[kind]->setSubEntityTraits(traits, view);
      regions[kind]->setEntityProperties(hatch.get(), view);
      // Computes the hatch lines, so it needs the loop and the pattern in place and must run
      // before the drawing.
      hatch->evaluateHatch();
      if (preview) hatch->worldDraw(draw);
      else kxstDrawHatch(draw, hatch.get());
    }
    alignment->close();
  }
  if (pushed) draw->geometry().popClipBoundary();
}

// --- axes ---

void KxDbProfileViewStyle::drawAxeLeft(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                       ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                       ZcGiClipBoundary* gridClip) {
  // The side number alone selects the axis settings, the component block, the anchors, the text
  // attachments and the direction of the ticks.
  drawAxe(0, draw, view, marker, startPoints, endPoints, gridClip);
}
void KxDbProfileViewStyle::drawAxeRight(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                        ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                        ZcGiClipBoundary* gridClip) {
  drawAxe(1, draw, view, marker, startPoints, endPoints, gridClip);
}
void KxDbProfileViewStyle::drawAxeTop(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                      ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                      ZcGiClipBoundary* gridClip) {
  drawAxe(2, draw, view, marker, startPoints, endPoints, gridClip);
}
void KxDbProfileViewStyle::drawAxeBottom(ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                         ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                         ZcGiClipBoundary* gridClip) {
  drawAxe(3, draw, view, marker, startPoints, endPoints, gridClip);
}

// One axis; side 0 left, 1 right (elevations), 2 top, 3 bottom (stations).
void KxDbProfileViewStyle::drawAxe(int side, ZcGiWorldDraw* draw, KxDbProfileView* view, int& marker,
                                   ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                   ZcGiClipBoundary* gridClip) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr) return;
  layout_data.view = view;
  const Axe& axe = side == 0 ? m_axeLeft : side == 1 ? m_axeRight : side == 2 ? m_axeTop : m_axeBottom;
  // Gives the blocks 2 to 9 for left, 10 to 17 for right, 18 to 25 for top and 26 to 33 for
  // bottom.
  const int base = 2 + 8 * side;  // line, title, major text, minor text, major tick, minor tick, major grid, minor grid
  const bool vertical = side <= 1;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();

  // The two anchors of each side's line. Neighbouring sides share one (left and top 3, top and
  // right 5, left and bottom 9, right and bottom 11), so the four lines meet at the corners.
  static const int kLineAnchors[4][2] = {{9, 3}, {11, 5}, {3, 5}, {9, 11}};
  if (KxRsDisplayStyle* line = displayComponent(base); PvsVisible(line, view)) {
    line->setSubEntityTraits(traits, view);
    PvsMarkedLine(draw, view->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(kLineAnchors[side][0])),
                  view->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(kLineAnchors[side][1])), marker,
                  startPoints, endPoints);
  }
  if (draw->isDragging()) return;

  // Title.
  if (KxRsDisplayStyle* title = displayComponent(base + 1); PvsVisible(title, view)) {
    const ZcGeLineSeg2d frameSide = side == 0   ? view->acadLeftAxe()
                                    : side == 1 ? view->acadRightAxe()
                                    : side == 2 ? view->acadTopAxe()
                                                : view->acadBottomAxe();
    // Positions 0, 1 and 2 mean the start, middle and end of the side; any other value leaves the
    // title at the origin plus its offsets.
    ZcGePoint2d at(0.0, 0.0);
    if (axe.titlePosition == 0) at = frameSide.startPoint();
    else if (axe.titlePosition == 1) at = frameSide.startPoint() + (frameSide.endPoint() - frameSide.startPoint()) / 2.0;
    else if (axe.titlePosition == 2) at = frameSide.endPoint();
    // The left title reads upward and the right one downward. With the bottom centre attachment
    // both then lie outside the frame.
    const ZcGeVector3d direction = side == 0 ? ZcGeVector3d::kYAxis : side == 1 ? -ZcGeVector3d::kYAxis : ZcGeVector3d::kXAxis;
    ZcDbMText text;
    PvsSetupText(text, view, axe.textStyle, axe.titleTextHeight,
                 side == 3 ? ZcDbMText::kTopCenter : ZcDbMText::kBottomCenter, direction);
    // The offsets follow the drawing's axes and do not turn with the text.
    text.setLocation(ZcGePoint3d(at.x + axe.titleOffsetX, at.y + axe.titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToAxeTitleData(data);
    text.setContents(kxstContentToDisplay(axe.title, &data));
    title->setSubEntityTraits(traits, view);
    kxstDrawMText(draw, &text);
  }

  const double leftStation = view->leftStation(), rightStation = view->rightStation();
  const double lower = view->startElevation(), upper = view->endElevation();
  const double last = vertical ? upper : view->endStation();
  const bool preview = kxbsIsDrawPreview() != FALSE;
  // Elevation axes have horizontal grid lines and station axes vertical ones, hence the crossed
  // choice of flag.
  const int clipFlag = vertical ? m_clipHorizontalGrid : m_clipVerticalGrid;
  ZcGiClipBoundary* clip = clipFlag != 0 && !preview ? gridClip : nullptr;
  // Filled by the major pass and read by the minor one, so the major pass has to run first. If
  // that pass is skipped, the list stays empty and minor ticks also appear at the major values.
  ZcArray<double> majors;

  for (int minor = 0; minor < 2; ++minor) {
    KxRsDisplayStyle* textComponent = displayComponent(base + 2 + minor);
    KxRsDisplayStyle* tickComponent = displayComponent(base + 4 + minor);
    KxRsDisplayStyle* gridComponent = displayComponent(base + 6 + minor);
    const bool showText = PvsVisible(textComponent, view);
    const bool showTick = PvsVisible(tickComponent, view);
    const bool showGrid = PvsVisible(gridComponent, view);
    if (!showText && !showTick && !showGrid) continue;
    const double step = minor != 0 ? axe.minorStep : axe.majorStep;
    const double tickSize = minor != 0 ? axe.minorTickSize : axe.majorTickSize;
    // Elevation ticks are rounded to multiples of the step, station ticks are not: a view starting
    // at station 120 with a step of 100 has ticks at 120, 220 and so on, or from 220 with the
    // start skipped.
    const double first = vertical ? PvsFirstElevationTick(lower, step, axe.skipStartTick)
                                  : view->startStation() + (axe.skipStartTick != 0 ? step : 0.0);
    // A step of zero or less never reaches the end: no ticks. An end that is
    // not a number (a damaged range read from a file) is never passed by the
    // tick loop and slips through the count check, so drawing would never
    // end: such an axis gets no ticks either.
    if (!(step > 0.0) || !std::isfinite(first) || std::isnan(last) || (last - first) / step > kPvsMaxTicks) continue;
    // Each attachment makes the text grow away from the frame, in the order left, right, top,
    // bottom.
    static const ZcDbMText::AttachmentPoint kTickAttachments[4] = {ZcDbMText::kMiddleRight, ZcDbMText::kMiddleLeft,
                                                                   ZcDbMText::kBottomCenter, ZcDbMText::kTopCenter};
    // One text object serves the whole pass; only its location and contents change from tick to
    // tick.
    ZcDbMText text;
    PvsSetupText(text, view, axe.textStyle, minor != 0 ? axe.minorTextHeight : axe.majorTextHeight,
                 kTickAttachments[side], ZcGeVector3d::kXAxis);
    KxStFeatureData data;
    if (vertical) connectToTickVerticalData(data);
    else connectToTickHorizontalData(data);
    const CString format = minor != 0 ? axe.minorTextFormat : axe.majorTextFormat;
    // Half the tick reaches out from the axis, plus one unit of air: a tick of 4 puts the text 3
    // away.
    const double textGap = tickSize * 0.5 + 1.0;
    // Both sequences ascend, so this index only moves forward and each major value is passed once.
    int nextMajor = 0;
    // The end itself still gets a tick: from 0 to 10 with a step of 5 the values are 0, 5 and 10.
    for (double v = first; !(v > last); v = PvsNextTick(v, step)) {
      if (minor != 0) {
        // Values a major tick already took are left out.
        while (nextMajor < majors.length() && majors[nextMajor] < v - ZcGeContext::gTol.equalPoint()) ++nextMajor;
        // The values come from repeated additions, so equality is tested within the tolerance.
        // With majors every 10 and minors every 2, the minors at 0, 10 and 20 are dropped.
        if (nextMajor < majors.length() && std::fabs(majors[nextMajor] - v) <= ZcGeContext::gTol.equalPoint()) continue;
      } else {
        // Recorded whichever parts are visible, so a major pass showing only its grid still
        // suppresses the minor ticks there.
        majors.append(v);
      }
      const ZcGePoint3d p = side == 0   ? view->transToAcad(leftStation, v, 0)
                            : side == 1 ? view->transToAcad(rightStation, v, 0)
                            : side == 2 ? view->transToAcad(v, upper, 0)
                                        : view->transToAcad(v, lower, 0);
      if (showTick) {
        // The traits are set anew for each tick, because the text and the grid line of the
        // previous one may have replaced them.
        tickComponent->setSubEntityTraits(traits, view);
        if (vertical)
          PvsMarkedLine(draw, ZcGePoint2d(p.x - tickSize / 2.0, p.y), ZcGePoint2d(p.x + tickSize / 2.0, p.y), marker,
                        startPoints, endPoints);
        else
          PvsMarkedLine(draw, ZcGePoint2d(p.x, p.y - tickSize / 2.0), ZcGePoint2d(p.x, p.y + tickSize / 2.0), marker,
                        startPoints, endPoints);
      }
      if (showText) {
        // Both fields must be current before the template is expanded a few lines below, where the
        // callback reads them.
        layout_data.value = v;
        layout_data.axisValue = v - first;
        const ZcGePoint3d at = side == 0   ? ZcGePoint3d(p.x - textGap, p.y, p.z)
                               : side == 1 ? ZcGePoint3d(p.x + textGap, p.y, p.z)
                               : side == 2 ? ZcGePoint3d(p.x, p.y + textGap, p.z)
                                           : ZcGePoint3d(p.x, p.y - textGap, p.z);
        text.setLocation(at);
        text.setContents(kxstContentToDisplay(format, &data));
        textComponent->setSubEntityTraits(traits, view);
        kxstDrawMText(draw, &text);
      }
      if (showGrid) {
        gridComponent->setSubEntityTraits(traits, view);
        // The grid line spans the full view at the tick's value: from the left to the right
        // station, or from the lower to the upper elevation.
        const ZcGePoint2d a = vertical ? PvsXY(view->transToAcad(leftStation, v, 0)) : PvsXY(view->transToAcad(v, lower, 0));
        const ZcGePoint2d b = vertical ? PvsXY(view->transToAcad(rightStation, v, 0)) : PvsXY(view->transToAcad(v, upper, 0));
        // Only grid lines are clipped; the ticks and the axis line are drawn without the boundary.
        PvsMarkedLine(draw, a, b, marker, startPoints, endPoints, clip);
      }
    }
  }
}
