// The section view style's drawing of one view's frame: the four axes with
// their lines, titles, ticks, tick texts and grid lines, the view title
// with its border, and the centreline.
#include "KxDbSectionViewStyle.h"

#include "KxDbSectionView.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <ge/Polyline2d.h>
#include <gi/ClipBoundary.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <vector>

namespace {

// More ticks than this in one run means an interval far too small for the
// range: the run is left out, since walking it would fill memory and stall
// the drawing.
constexpr double kSvsMaxTicks = 1.0e6;


bool SvsShown(KxRsDisplayStyle* component, const KxScViewFrame& view) {
  return component != nullptr && component->visibleForDraw(view.entity) != 0;
}

// Needs a non-null component, which SvsShown has checked for its callers. It runs right before the
// geometry or text the traits are meant for.
void SvsTraits(ZcGiWorldDraw* draw, KxRsDisplayStyle* component, const KxScViewFrame& view) {
  component->setSubEntityTraits(draw->subEntityTraits(), view.entity);
}

// A selectable segment: the counter's marker, its ends recorded, clipped
// when a boundary is given.
void SvsSegment(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int& marker,
                ZcGePoint2dArray& starts, ZcGePoint2dArray& ends, ZcGiClipBoundary* clip = nullptr) {
  // Each segment takes one marker number and adds one entry to both arrays, so the three advance
  // together: with a marker starting at 100 and empty arrays, the third segment has marker 102 and
  // its ends at index 2. Code that numbers or appends on its own must keep that step.
  draw->subEntityTraits().setSelectionMarker(marker++);
  // The ends recorded are those of the whole segment, before clipping, so the arrays can hold
  // points outside the clip outline.
  starts.append(a);
  ends.append(b);
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  // The boundary is popped only when the push was accepted; an unmatched pop would take a boundary
  // pushed by other code.
  const bool pushed = clip != nullptr && draw->geometry().pushClipBoundary(clip);
  draw->geometry().polyline(2, line, nullptr, -1);
  if (pushed) draw->geometry().popClipBoundary();
}

void SvsPlain(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

// Prepares a text apart from its place and contents, which the caller sets afterwards.
// hostAttachment is the number of a ZcDbMText::AttachmentPoint, counted row by row from 1 for top
// left to 9 for bottom right.
void SvsSetupText(ZcDbMText& text, const KxScViewFrame& view, const ZcDbObjectId& style, double height,
                  int hostAttachment, const ZcGeVector3d& direction) {
  ZcDbDatabase* db = view.entity != nullptr ? view.entity->database() : nullptr;
  if (db == nullptr && zcdbHostApplicationServices() != nullptr) db = zcdbHostApplicationServices()->workingDatabase();
  // The database defaults go in first, so that the style, height, attachment and direction set
  // below have the last word.
  text.setDatabaseDefaults(db);
  if (!style.isNull()) text.setTextStyle(style);
  text.setTextHeight(height);
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(hostAttachment));
  text.setDirection(direction);
}

void SvsTickData(KxStFeatureData& data, bool vertical) {
  if (vertical) KxDbSectionViewStyle::connectToTickVerticalData(data);
  else KxDbSectionViewStyle::connectToTickHorizontalData(data);
}

// One family (major or minor) of an axis: its interval, sizes, template and
// components.
struct SvsFamily {
  double interval, tickSize, textHeight;
  CString content;
  KxRsDisplayStyle *text, *tick, *grid;
};

// How an axis places its tick, text and grid.
struct SvsPlacement {
  bool vertical;       // left or right
  double sign;         // outward direction: -1 left and bottom, +1 right and top
  int textAttachment;  // host attachment of tick texts
  // The left and right axes draw horizontal grid lines and the top and bottom ones vertical lines,
  // so the flag is m_clipHorizontalGrid for the first pair and m_clipVerticalGrid for the second.
  int clip;            // the style's clip flag of this axis's grid
};

ZcGePoint2d SvsTickPoint(const KxScViewFrame& v, const SvsPlacement& p, double position) {
  if (p.vertical) return v.acad2d(p.sign < 0 ? v.leftOffset : v.rightOffset, position);
  return v.acad2d(position, p.sign > 0 ? v.maximumElevation : v.datumElevation);
}

// Draws the ticks of one run of one family; `majors` holds the major
// positions of the run (filled when `remember`, tested when not).
void SvsDrawRun(ZcGiWorldDraw* draw, const KxScViewFrame& v, const SvsPlacement& p, const SvsFamily& f,
                const std::vector<double>& positions, double first, std::vector<double>& majors, bool remember,
                const ZcDbObjectId& textStyle, int& marker, ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                ZcGiClipBoundary* clip) {
  const bool showTick = SvsShown(f.tick, v), showText = SvsShown(f.text, v), showGrid = SvsShown(f.grid, v);
  ZcDbMText text;
  KxStFeatureData data;
  if (showText) {
    SvsSetupText(text, v, textStyle, f.textHeight, p.textAttachment, ZcGeVector3d::kXAxis);
    SvsTickData(data, p.vertical);
  }
  const double half = f.tickSize / 2.0;
  // The text stands one unit past the tick's end: a tick size of 2 gives half 1 and away 2, so on
  // the left axis the tick spans x - 1 to x + 1 and its text sits at x - 2.
  const double away = f.tickSize * 0.5 + 1.0;
  for (double position : positions) {
    // Major positions are kept so that the minor run, drawn later with the same vector, can leave
    // them out. With intervals 10 and 5 from 0, the minor run draws 5, 15 and 25 and skips 0, 10
    // and 20.
    if (remember) {
      majors.push_back(position);
    } else {
      bool onMajor = false;
      // Compared within tolerance, since the same place reached by two intervals can differ in its
      // last digits: 3 steps of 0.1 are not exactly 0.3.
      for (double major : majors) onMajor = onMajor || isEqual(position, major, ZcGeContext::gTol);
      if (onMajor) continue;
    }
    const ZcGePoint2d at = SvsTickPoint(v, p, position);
    if (showTick) {
      SvsTraits(draw, f.tick, v);
      if (p.vertical)
        SvsSegment(draw, ZcGePoint2d(at.x - half, at.y), ZcGePoint2d(at.x + half, at.y), marker, starts, ends);
      else SvsSegment(draw, ZcGePoint2d(at.x, at.y - half), ZcGePoint2d(at.x, at.y + half), marker, starts, ends);
    }
    if (showText) {
      // The shared layout data must hold this tick before the template is filled below. tickValue
      // is the elevation or offset itself, axisValue the distance from the run's first tick: in a
      // run from 15, the tick at 25 has 25 and 10.
      KxDbSectionViewStyle::layout_data.tickValue = position;
      KxDbSectionViewStyle::layout_data.axisValue = position - first;
      const ZcGePoint2d place =
          p.vertical ? ZcGePoint2d(at.x + p.sign * away, at.y) : ZcGePoint2d(at.x, at.y + p.sign * away);
      text.setLocation(ZcGePoint3d(place.x, place.y, 0.0));
      text.setContents(kxstContentToDisplay(f.content, &data));
      SvsTraits(draw, f.text, v);
      kxstDrawMText(draw, &text);
    }
    if (showGrid) {
      SvsTraits(draw, f.grid, v);
      const ZcGePoint2d a = p.vertical ? v.acad2d(v.leftOffset, position) : v.acad2d(position, v.datumElevation);
      const ZcGePoint2d b = p.vertical ? v.acad2d(v.rightOffset, position) : v.acad2d(position, v.maximumElevation);
      SvsSegment(draw, a, b, marker, starts, ends, p.clip != 0 ? clip : nullptr);
    }
  }
}

// With tick, text and grid all hidden the run is not walked. A major family then leaves no
// positions behind, so minor ticks also appear where majors would be.
bool SvsFamilyShown(const SvsFamily& f, const KxScViewFrame& v) {
  return SvsShown(f.tick, v) || SvsShown(f.text, v) || SvsShown(f.grid, v);
}

// The vertical walk: from the first multiple of the interval at or above the
// datum (or the one after it) up to the maximum elevation.
double SvsVerticalStart(double datum, double interval, int skipEdgeTick) {
  // trunc rounds towards zero, so above zero it lands at or below the datum and may need one more
  // interval, while below zero it already lands at or above. With interval 5, datum 12 gives 10
  // and then 15, and datum -12 gives -10 at once.
  double s = interval * std::trunc(datum / interval);
  // A datum that is itself a multiple is the edge tick: datum 10 with interval 5 starts at 10, or
  // at 15 when skipEdgeTick is set.
  if (isEqual(s, datum, ZcGeContext::gTol)) {
    if (skipEdgeTick != 0) s += interval;
  } else if (datum > 0.0) {
    s += interval;
  }
  return s;
}

// Lists the positions from start towards limit; a start already past the limit gives an empty
// list. Start 15, step 5 and limit 32 give 15, 20, 25 and 30.
std::vector<double> SvsWalk(double start, double step, double limit, bool up) {
  std::vector<double> positions;
  // Written as a negated test so that a NaN step is turned away along with zero and negative ones.
  // Such a step, or a start or limit that is not finite, could keep the loop below from ending.
  if (!(step > 0.0) || !std::isfinite(start) || !std::isfinite(limit)) return positions;
  if (std::abs(limit - start) / step > kSvsMaxTicks) return positions;
  for (long k = 0;; ++k) {
    // Each position is multiplied out from the start instead of added to the last one, so rounding
    // errors do not pile up along a long run.
    const double position = up ? start + static_cast<double>(k) * step : start - static_cast<double>(k) * step;
    if (up ? position > limit : position < limit) break;
    positions.push_back(position);
  }
  return positions;
}

}  // namespace

// --- axes ---

void KxDbSectionViewStyle::drawVerticalAxe(ZcGiWorldDraw* draw, const KxScViewFrame& v, int side, int& marker,
                                           ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                           ZcGiClipBoundary* clip) const {
  // Layout data is shared by the whole class, so the view is stored before any template is filled
  // here. The cast gives null for an entity that is not a section view.
  layout_data.view = KxDbSectionView::cast(v.entity);
  const Axe& axe = axeAt(side);
  // Each axis has eight components in a row: line, title, major and minor text, major and minor
  // tick, major and minor grid. The left axis starts at 2 and the right at 10, so the right major
  // tick is 10 + 4 = 14.
  const int c = side == 0 ? 2 : 10;
  if (KxRsDisplayStyle* line = display(c); SvsShown(line, v)) {
    SvsTraits(draw, line, v);
    SvsSegment(draw, v.acadLocationPoint(side == 0 ? 9 : 11), v.acadLocationPoint(side == 0 ? 3 : 5), marker, starts,
               ends);
  }
  if (draw->isDragging()) return;
  if (KxRsDisplayStyle* title = display(c + 1); SvsShown(title, v)) {
    const ZcGeLineSeg2d edge = side == 0 ? v.acadLeftAxe() : v.acadRightAxe();
    ZcGePoint2d anchor;
    if (axe.titleLocation == 0) anchor = edge.startPoint();
    else if (axe.titleLocation == 1) anchor = edge.midPoint();
    else if (axe.titleLocation == 2) anchor = edge.endPoint();
    ZcDbMText text;
    // Attachment 8 is bottom centre. The title reads upwards on the left and downwards on the
    // right, so in both cases its foot is towards the frame and it grows outwards.
    SvsSetupText(text, v, axe.textStyle, axe.titleTextHeight, 8,
                 side == 0 ? ZcGeVector3d::kYAxis : -ZcGeVector3d::kYAxis);
    text.setLocation(ZcGePoint3d(anchor.x + axe.titleOffsetX, anchor.y + axe.titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToAxeTitleData(data);
    text.setContents(kxstContentToDisplay(axe.titleContent, &data));
    SvsTraits(draw, title, v);
    kxstDrawMText(draw, &text);
  }
  const SvsPlacement place{true, side == 0 ? -1.0 : 1.0, side == 0 ? 6 : 4, m_clipHorizontalGrid};
  const SvsFamily major{axe.majorInterval, axe.majorTickSize, axe.majorTextHeight, axe.majorContent,
                        display(c + 2), display(c + 4), display(c + 6)};
  const SvsFamily minor{axe.minorInterval, axe.minorTickSize, axe.minorTextHeight, axe.minorContent,
                        display(c + 3), display(c + 5), display(c + 7)};
  std::vector<double> majors;
  if (SvsFamilyShown(major, v) && major.interval > 0.0) {
    const double s = SvsVerticalStart(v.datumElevation, major.interval, axe.skipEdgeTick);
    SvsDrawRun(draw, v, place, major, SvsWalk(s, major.interval, v.maximumElevation, true), s, majors, true,
               axe.textStyle, marker, starts, ends, clip);
  }
  if (SvsFamilyShown(minor, v) && minor.interval > 0.0) {
    const double s = SvsVerticalStart(v.datumElevation, minor.interval, axe.skipEdgeTick);
    SvsDrawRun(draw, v, place, minor, SvsWalk(s, minor.interval, v.maximumElevation, true), s, majors, false,
               axe.textStyle, marker, starts, ends, clip);
  }
}

// Draws the top axis for side 2 and otherwise the bottom one, in the same steps as drawVerticalAxe
// but with the ticks walked outwards from offset 0 in two runs, one to each side.
void KxDbSectionViewStyle::drawHorizontalAxe(ZcGiWorldDraw* draw, const KxScViewFrame& v, int side, int& marker,
                                             ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                             ZcGiClipBoundary* clip) const {
  layout_data.view = KxDbSectionView::cast(v.entity);
  const bool top = side == 2;
  const Axe& axe = axeAt(side);
  const int c = top ? 18 : 26;
  if (KxRsDisplayStyle* line = display(c); SvsShown(line, v)) {
    SvsTraits(draw, line, v);
    SvsSegment(draw, v.acadLocationPoint(top ? 3 : 9), v.acadLocationPoint(top ? 5 : 11), marker, starts, ends);
  }
  if (draw->isDragging()) return;
  if (KxRsDisplayStyle* title = display(c + 1); SvsShown(title, v)) {
    const ZcGeLineSeg2d edge = top ? v.acadTopAxe() : v.acadBottomAxe();
    ZcGePoint2d anchor;
    if (axe.titleLocation == 0) anchor = edge.startPoint();
    else if (axe.titleLocation == 1) anchor = edge.midPoint();
    else if (axe.titleLocation == 2) anchor = edge.endPoint();
    ZcDbMText text;
    SvsSetupText(text, v, axe.textStyle, axe.titleTextHeight, top ? 8 : 2, ZcGeVector3d::kXAxis);
    text.setLocation(ZcGePoint3d(anchor.x + axe.titleOffsetX, anchor.y + axe.titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToAxeTitleData(data);
    text.setContents(kxstContentToDisplay(axe.titleContent, &data));
    SvsTraits(draw, title, v);
    kxstDrawMText(draw, &text);
  }
  const SvsPlacement place{false, top ? 1.0 : -1.0, top ? 8 : 2, m_clipVerticalGrid};
  const SvsFamily families[2] = {
      {axe.majorInterval, axe.majorTickSize, axe.majorTextHeight, axe.majorContent, display(c + 2), display(c + 4),
       display(c + 6)},
      {axe.minorInterval, axe.minorTickSize, axe.minorTextHeight, axe.minorContent, display(c + 3), display(c + 5),
       display(c + 7)}};
  // Majors of the right run and of the left run, kept apart.
  std::vector<double> majors[2];
  // Family 0 is the major one and must come first, since its runs fill the two vectors that the
  // minor runs test.
  for (int family = 0; family < 2; ++family) {
    const SvsFamily& f = families[family];
    if (!SvsFamilyShown(f, v) || !(f.interval > 0.0)) continue;
    const double interval = f.interval;
    std::vector<double> right;
    // The tick at offset 0 belongs to the right run; the left run starts one interval out, so 0 is
    // not drawn twice.
    if (v.rightOffset >= 0.0) right = SvsWalk(0.0, interval, v.rightOffset, true);
    // Moving the limit in by one interval drops the tick on the left edge: with leftOffset -20 and
    // interval 5 the run ends at -15 instead of -20.
    const double limit = axe.skipEdgeTick != 0 ? v.leftOffset + interval : v.leftOffset;
    const std::vector<double> left = SvsWalk(-interval, interval, limit, false);
    SvsDrawRun(draw, v, place, f, right, 0.0, majors[0], family == 0, axe.textStyle, marker, starts, ends, clip);
    SvsDrawRun(draw, v, place, f, left, -interval, majors[1], family == 0, axe.textStyle, marker, starts, ends, clip);
  }
}

// The four axis entry points pass a side code that picks the axis record and its components: 0
// left, 1 right, 2 top, 3 bottom. They need a non-null draw.
void KxDbSectionViewStyle::drawFrameAxeLeft(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker,
                                       ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                       ZcGiClipBoundary* clip) const {
  assertReadEnabled();
  drawVerticalAxe(draw, view, 0, marker, starts, ends, clip);
}
void KxDbSectionViewStyle::drawFrameAxeRight(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker,
                                        ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                        ZcGiClipBoundary* clip) const {
  assertReadEnabled();
  drawVerticalAxe(draw, view, 1, marker, starts, ends, clip);
}
void KxDbSectionViewStyle::drawFrameAxeTop(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker,
                                      ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                      ZcGiClipBoundary* clip) const {
  assertReadEnabled();
  drawHorizontalAxe(draw, view, 2, marker, starts, ends, clip);
}
void KxDbSectionViewStyle::drawFrameAxeBottom(ZcGiWorldDraw* draw, const KxScViewFrame& view, int& marker,
                                         ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                         ZcGiClipBoundary* clip) const {
  assertReadEnabled();
  drawHorizontalAxe(draw, view, 3, marker, starts, ends, clip);
}

// --- the view's frame ---

void KxDbSectionViewStyle::drawView(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker,
                                    ZcGePoint2dArray& segmentStarts, ZcGePoint2dArray& segmentEnds,
                                    ZcGePolyline2d* clipOutline) const {
  drawFrame(draw, kxscDrawingFrame(view), marker, segmentStarts, segmentEnds, clipOutline);
}
void KxDbSectionViewStyle::drawAxeLeft(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker,
                                       ZcGePoint2dArray& segmentStarts, ZcGePoint2dArray& segmentEnds,
                                       ZcGiClipBoundary* clipBoundary) const {
  drawFrameAxeLeft(draw, kxscDrawingFrame(view), marker, segmentStarts, segmentEnds, clipBoundary);
}
void KxDbSectionViewStyle::drawAxeRight(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker,
                                        ZcGePoint2dArray& segmentStarts, ZcGePoint2dArray& segmentEnds,
                                        ZcGiClipBoundary* clipBoundary) const {
  drawFrameAxeRight(draw, kxscDrawingFrame(view), marker, segmentStarts, segmentEnds, clipBoundary);
}
void KxDbSectionViewStyle::drawAxeTop(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker,
                                      ZcGePoint2dArray& segmentStarts, ZcGePoint2dArray& segmentEnds,
                                      ZcGiClipBoundary* clipBoundary) const {
  drawFrameAxeTop(draw, kxscDrawingFrame(view), marker, segmentStarts, segmentEnds, clipBoundary);
}
void KxDbSectionViewStyle::drawAxeBottom(ZcGiWorldDraw* draw, KxDbSectionView* view, int& marker,
                                         ZcGePoint2dArray& segmentStarts, ZcGePoint2dArray& segmentEnds,
                                         ZcGiClipBoundary* clipBoundary) const {
  drawFrameAxeBottom(draw, kxscDrawingFrame(view), marker, segmentStarts, segmentEnds, clipBoundary);
}

// --- the frame ---

void KxDbSectionViewStyle::drawFrame(ZcGiWorldDraw* draw, const KxScViewFrame& v, int& marker,
                                    ZcGePoint2dArray& starts, ZcGePoint2dArray& ends,
                                    const ZcGePolyline2d* clipOutline) const {
  assertReadEnabled();
  if (draw == nullptr || isView2D(draw) == 0) return;
  // The boundary lives in this method and clip points at it, so it must stay in scope until the
  // last axis is drawn. A null clip means the grid lines are drawn whole.
  ZcGiClipBoundary boundary;
  ZcGiClipBoundary* clip = nullptr;
  if ((m_clipHorizontalGrid != 0 || m_clipVerticalGrid != 0) && clipOutline != nullptr) {
    // The segments are drawn at z 0 in the outline's own coordinates, hence the plane through the
    // origin, the identity transforms and no front or back clipping.
    boundary.m_vNormal = ZcGeVector3d::kZAxis;
    boundary.m_ptPoint = ZcGePoint3d::kOrigin;
    boundary.m_aptPoints = clipOutline->fitPoints();
    boundary.m_xToClipSpace = ZcGeMatrix3d::kIdentity;
    boundary.m_xInverseBlockRefXForm = ZcGeMatrix3d::kIdentity.inverse();
    boundary.m_bClippingFront = false;
    boundary.m_bClippingBack = false;
    boundary.m_bDrawBoundary = false;
    clip = &boundary;
  }
  drawVerticalAxe(draw, v, 0, marker, starts, ends, clip);
  drawVerticalAxe(draw, v, 1, marker, starts, ends, clip);
  drawHorizontalAxe(draw, v, 2, marker, starts, ends, clip);
  drawHorizontalAxe(draw, v, 3, marker, starts, ends, clip);
  if (draw->isDragging()) return;
  layout_data.view = KxDbSectionView::cast(v.entity);
  KxRsDisplayStyle* titleText = display(0);
  KxRsDisplayStyle* titleBorder = display(1);
  const bool showText = SvsShown(titleText, v), showBorder = SvsShown(titleBorder, v);
  if (showText || showBorder) {
    // The text is filled even if just the border is shown, because the border is sized from it.
    ZcDbMText text;
    // The stored attachment counts from 0, while the host's starts at 1.
    SvsSetupText(text, v, m_titleTextStyle, m_titleTextHeight, m_titleAttachment + 1, ZcGeVector3d::kXAxis);
    const ZcGePoint2d anchor = v.acadLocationPoint(m_titleLocation);
    text.setLocation(ZcGePoint3d(anchor.x + m_titleOffsetX, anchor.y + m_titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToTitleData(data);
    text.setContents(kxstContentToDisplay(m_titleContent, &data));
    if (showText) {
      SvsTraits(draw, titleText, v);
      kxstDrawMText(draw, &text);
    }
    ZcDbExtents extents;
    // Without extents there is nothing to draw a border round, and it is left out. With extents
    // (10, 5) to (30, 8) and a gap of 1 the border runs from (9, 4) to (31, 9).
    if (showBorder && text.getGeomExtents(extents) == Zcad::eOk) {
      const double g = m_titleBorderGap;
      const ZcGePoint2d lo(extents.minPoint().x - g, extents.minPoint().y - g);
      const ZcGePoint2d hi(extents.maxPoint().x + g, extents.maxPoint().y + g);
      SvsTraits(draw, titleBorder, v);
      SvsPlain(draw, lo, ZcGePoint2d(lo.x, hi.y));
      SvsPlain(draw, ZcGePoint2d(lo.x, hi.y), hi);
      SvsPlain(draw, hi, ZcGePoint2d(hi.x, lo.y));
      SvsPlain(draw, ZcGePoint2d(hi.x, lo.y), lo);
    }
  }
  if (KxRsDisplayStyle* centreline = display(34); SvsShown(centreline, v)) {
    SvsTraits(draw, centreline, v);
    SvsSegment(draw, v.acad2d(0.0, v.datumElevation), v.acad2d(0.0, v.maximumElevation), marker, starts, ends);
  }
}

// --- the frame value ---

ZcGePoint2d KxScViewFrame::acadLocationPoint(int location) const {
  // Several codes share a place: 0 and 9 are the bottom left corner, 2 and 5 the top right, 1 and
  // 7 the centre. The view title takes a stored code, whereas the axis lines use the corners 9, 3,
  // 5 and 11, so those four must stay corners.
  switch (location) {
    case 0: case 9: return acad2d(leftOffset, datumElevation);
    case 1: case 7:
      return ZcGeLineSeg2d(acad2d(leftOffset, datumElevation), acad2d(rightOffset, maximumElevation)).midPoint();
    case 2: case 5: return acad2d(rightOffset, maximumElevation);
    case 3: return acad2d(leftOffset, maximumElevation);
    case 4: return acadTopAxe().midPoint();
    case 6: return acadLeftAxe().midPoint();
    case 8: return acadRightAxe().midPoint();
    case 10: return acadBottomAxe().midPoint();
    case 11: return acad2d(rightOffset, datumElevation);
    default: return ZcGePoint2d(0.0, 0.0);
  }
}
