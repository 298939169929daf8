// The vertical-geometry band's full drawing: one cell per tangent and per
// vertical curve with its boundary ticks, its graph (a sloped or level line,
// a crest or sag figure, an elliptical arc in a small cell) and its label.
#include "KxDbProfileViewBandStyleVG.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsStyleSelector.h>
#include <appearance/KxStConversion.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtBulge.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

using VdStyle = KxDbProfileViewBandStyleVG;

// Takes flat points and draws at z = 0, with whatever traits the caller has set on the draw
// context beforehand.
void VdLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

}  // namespace

// Chooses between the two forms of the band by m_useProjectGraphic. Both take the same arguments,
// and a profile of type 1 gets neither.
int KxDbProfileViewBandStyleVG::drawBand(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                         KxDbProfile* profile, double startStation, double endStation,
                                         KxRsStyleSelector* selector) {
  assertReadEnabled();
  // A null profile would be read through (a crash): nothing is drawn.
  if (profile == nullptr || profile->profileType() == 1) return 0;
  return m_useProjectGraphic != 0 ? drawBandProj(draw, bottom, view, profile, startStation, endStation, selector)
                                  : drawBandFull(draw, bottom, view, profile, startStation, endStation, selector);
}

// Walks the profile's PVIs and draws a cell for each tangent and, when curves are visible, for
// each curve. The shared context is filled first, because drawFullBandTangent and
// drawFullBandCurve read the band edges and the reversed flag from it instead of receiving them as
// arguments.
int KxDbProfileViewBandStyleVG::drawBandFull(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                             KxDbProfile* profile, double startStation, double endStation,
                                             KxRsStyleSelector* selector) {
  assertReadEnabled();
  // A null draw, view or profile would be read through (a crash): nothing
  // is drawn.
  if (draw == nullptr || view == nullptr || profile == nullptr || isView2D(draw) == 0) return 0;
  LayoutData& d = layout_data;
  d.view = view;
  d.style = this;
  d.profile = profile;
  d.bandBottomY = bottom;
  d.bandTopY = bottom + height();
  d.noCurves = m_curveVisibility == 0 ? 1 : 0;
  int negate = 0;
  d.graphReversed = view->isGraphReversed(&negate);
  d.useNegateOffset = negate;
  // Sends the grade through text at the style's precision and back, so that a grade shown as 0.00
  // becomes exactly 0. The drawing methods compare with 0.0 directly and rely on this to pick the
  // level forms. Precision -1 turns the rounding off.
  auto rounded = [this](double grade) {
    if (m_gradePrecision == -1) return grade;
    double back = grade;
    kxstStringToDouble(kxstDoubleToString(grade, m_gradePrecision, 0, L'0'), back);
    return back;
  };
  // The cell of two stations: its left and right x, when it may be drawn.
  auto cell = [&](double s1, double s2, ZcGePoint2d& p1, ZcGePoint2d& p2) {
    // In a reversed view the larger station lies further left, so the stations are swapped to keep
    // p1 the lower left corner and p2 the upper right one.
    if (d.graphReversed != 0) std::swap(s1, s2);
    const double x1 = view->transToAcad(s1, 0.0, 0).x, x2 = view->transToAcad(s2, 0.0, 0).x;
    // A cell is dropped whole, not clipped, when either end falls outside the view or the band's
    // range. Cells no wider than 0.001 are dropped as well.
    if (std::fabs(x2 - x1) <= 0.001 || view->isStationValid(s1) == 0 || view->isStationValid(s2) == 0 ||
        inRange(s1, startStation, endStation) == 0 || inRange(s2, startStation, endStation) == 0)
      return false;
    p1.set(x1, d.bandBottomY);
    p2.set(x2, d.bandTopY);
    return true;
  };
  const int count = profile->pviCount();
  ZcGePoint2d p1, p2;
  // Kind 1 is the tangent arriving at the PVI and kind 2 the one leaving it. Index and kind are
  // put in the context before the cell is tested and drawn.
  auto tangent = [&](int index, int kind) {
    const KxRsProfilePVI* pvi = profile->pviAt(index);
    d.pviIndex = index;
    d.elementKind = kind;
    const ZcGeLineSeg2d seg = kind == 1 ? pvi->tangentBefore(d.noCurves) : pvi->tangentAfter(d.noCurves);
    const double grade = rounded(kind == 1 ? pvi->gradeIn(0) : pvi->gradeOut(0));
    if (cell(seg.startPoint().x, seg.endPoint().x, p1, p2)) drawFullBandTangent(draw, grade, p1, p2, view, selector);
  };
  // Two PVIs have no inner one for the loop to visit, so their single tangent is taken as the one
  // leaving the first. With fewer than two nothing is drawn.
  if (count == 2) {
    tangent(0, 2);
  } else {
    for (int i = 1; i + 1 < count; ++i) {
      tangent(i, 1);
      // Each inner PVI draws the tangent before it, and only the last inner one also draws the
      // tangent after it. With four PVIs, i = 1 gives the first tangent and i = 2 the second and
      // third, so none is drawn twice.
      if (i == count - 2) tangent(i, 2);
      const KxRsProfilePVI* pvi = profile->pviAt(i);
      if (pvi->curveType() == 0 || m_curveVisibility == 0) continue;
      d.pviIndex = i;
      const int side = static_cast<int>(pvi->curveSide());
      d.elementKind = side == 1 ? 3 : 4;
      if (cell(pvi->curveStartPoint().x, pvi->curveEndPoint().x, p1, p2))
        drawFullBandCurve(draw, side, rounded(pvi->gradeIn(0)), rounded(pvi->gradeOut(0)), p1, p2, view, selector);
    }
  }
  // The context keeps the last element drawn until the next drawing.
  return 1;
}

// Visibility is decided by this style's component even when the selector supplies another style
// for the cell width. That style's layout with the same index then replaces this one. If it cannot
// be opened, the cell gets no label, because the return follows in either case.
void KxDbProfileViewBandStyleVG::drawCellLabel(ZcGiWorldDraw* draw, int component, int layout, double width,
                                               KxDbProfileView* view, KxRsStyleSelector* selector) {
  KxRsDisplayStyle* c = displayAt(component);
  if (c == nullptr || c->visibleForDraw(view) == 0) return;
  ZcDbObjectId id;
  if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, id) != 0 && !id.isNull()) {
    KxDbProfileViewBandStyleVG* other = nullptr;
    if (zcdbOpenObject(other, id, ZcDb::kForRead) == Zcad::eOk && other != nullptr) {
      other->m_layoutsOwn[layout].drawLayout(draw, view);
      // An object opened for read has to be closed again, or it stays open for later users.
      other->close();
    }
    return;
  }
  m_layoutsOwn[layout].drawLayout(draw, view);
}

namespace {

// The boundary ticks of a cell.
void VdTicks(const VdStyle& style, ZcGiWorldDraw* draw, KxDbProfileView* view, const ZcGePoint2d& p1,
             const ZcGePoint2d& p2) {
  KxRsDisplayStyle* ticks = style.displayGraphVerticalTick();
  if (ticks == nullptr || ticks->visibleForDraw(view) == 0) return;
  ticks->setSubEntityTraits(draw->subEntityTraits(), view);
  VdLine(draw, ZcGePoint2d(p1.x, p1.y), ZcGePoint2d(p1.x, p2.y));
  VdLine(draw, ZcGePoint2d(p2.x, p2.y), ZcGePoint2d(p2.x, p1.y));
}

}  // namespace

// The sign of the grade selects the line, its display component, the label component and the
// layout together. The segment is stored in the context before the label is drawn.
int KxDbProfileViewBandStyleVG::drawFullBandTangent(ZcGiWorldDraw* draw, double grade, const ZcGePoint2d& p1,
                                                    const ZcGePoint2d& p2, KxDbProfileView* view,
                                                    KxRsStyleSelector* selector) {
  LayoutData& d = layout_data;
  d.hasGraphSegment = 0;
  VdTicks(*this, draw, view, p1, p2);
  d.hasGraphSegment = 1;
  const bool reversed = d.graphReversed != 0;
  // Start and end follow the stations, not left and right. In a reversed view an uphill line
  // therefore runs from the lower right corner to the upper left one.
  const double s = reversed ? p2.x : p1.x, e = reversed ? p1.x : p2.x;
  const double h = std::fabs(d.bandTopY - d.bandBottomY);
  int graph = 0, label = 0, layout = 0;
  if (grade > 0.0) {
    d.graphSegment = ZcGeLineSeg2d(ZcGePoint2d(s, d.bandBottomY), ZcGePoint2d(e, d.bandTopY));
    graph = 4, label = 9, layout = kUphillTangent;
  } else if (grade < 0.0) {
    d.graphSegment = ZcGeLineSeg2d(ZcGePoint2d(s, d.bandTopY), ZcGePoint2d(e, d.bandBottomY));
    graph = 5, label = 10, layout = kDownhillTangent;
  } else {
    // The shift is a fraction of the band height: with a height of 10 and a shift of 0.5 the level
    // line lies 5 above the bottom.
    const double y = d.bandBottomY + h * m_graphTangentShift;
    d.graphSegment = ZcGeLineSeg2d(ZcGePoint2d(p1.x, y), ZcGePoint2d(p2.x, y));
    graph = 6, label = 11, layout = kHorizontalTangent;
  }
  if (KxRsDisplayStyle* c = displayAt(graph); c != nullptr && c->visibleForDraw(view) != 0) {
    c->setSubEntityTraits(draw->subEntityTraits(), view);
    VdLine(draw, d.graphSegment.startPoint(), d.graphSegment.endPoint());
  }
  drawCellLabel(draw, label, layout, std::fabs(p2.x - p1.x), view, selector);
  return 1;
}

int KxDbProfileViewBandStyleVG::drawFullBandCurve(ZcGiWorldDraw* draw, int side, double gi, double go,
                                                  const ZcGePoint2d& p1, const ZcGePoint2d& p2,
                                                  KxDbProfileView* view, KxRsStyleSelector* selector) {
  LayoutData& d = layout_data;
  // Tells users of the context that no graph segment belongs to this cell; graphSegment itself
  // still holds the last tangent's line.
  d.hasGraphSegment = 0;
  VdTicks(*this, draw, view, p1, p2);
  const bool crest = side == 1;
  const double bottom = d.bandBottomY, h = std::fabs(d.bandTopY - d.bandBottomY);
  // o is the level of the figure's outer ends and f that of its flat part, both as fractions of
  // the band height above the bottom.
  const double o = bottom + h * (crest ? m_graphCurveCrestShiftBottom : m_graphCurveSagShiftTop);
  const double f = bottom + h * (crest ? m_graphCurveCrestShiftMiddle : m_graphCurveSagShiftMiddle);
  // Horizontal run of a slanted leg that climbs from o to f at the given angle. With a height
  // difference of 6 and an angle of 45 degrees it is 6.
  const double r = std::fabs(f - o) / std::tan(m_graphCurveAngle);
  const double yLow = bottom + h * m_graphCurveCrestShiftBottom, yHigh = bottom + h * m_graphCurveSagShiftTop;
  const bool reversed = d.graphReversed != 0;
  const double s = reversed ? p2.x : p1.x, e = reversed ? p1.x : p2.x, dir = reversed ? -1.0 : 1.0;
  const double w = std::fabs(p2.x - p1.x);
  enum Shape { kFull, kFlatStart, kFlatEnd, kNone } shape = kNone;
  const bool up = crest ? gi > 0.0 : gi < 0.0;      // entering towards the flat part
  const bool down = crest ? go < 0.0 : go > 0.0;    // leaving it
  const bool sameIn = crest ? (gi < 0.0 && go < 0.0) : (gi > 0.0 && go > 0.0);
  const bool sameOut = crest ? (gi > 0.0 && go > 0.0) : (gi < 0.0 && go < 0.0);
  // The flat part goes where the curve is nearest to level. A crest from -1 % to -3 % is already
  // falling, so it is flat at the start. Two zero grades also give kFlatStart, being tested first.
  // Signs that contradict the side, such as a crest from minus to plus, leave kNone and no figure.
  if (gi == 0.0 || sameIn) shape = kFlatStart;
  else if (go == 0.0 || sameOut) shape = kFlatEnd;
  else if (up && down) shape = kFull;
  // In automatic mode a cell is small when less than 3 units remain between the two legs: with r =
  // 6, a width of 14 leaves 2 and gets an arc, while 15 leaves 3 and keeps straight lines.
  const bool small = m_graphAutoSmallSegmentLength != 0 ? w - 2.0 * r < 3.0 : w < m_graphSmallSegmentLength;
  KxRsDisplayStyle* graph = displayAt(crest ? 7 : 8);
  if (graph != nullptr && graph->visibleForDraw(view) != 0 && shape != kNone) {
    graph->setSubEntityTraits(draw->subEntityTraits(), view);
    const bool split = m_graphCurveSplitSameSign != 0 && ((gi > 0.0 && go > 0.0) || (gi < 0.0 && go < 0.0));
    if (!small) {
      // dir turns the inward step round for a reversed view: with r = 6 and ends at 0 and 50 the
      // corners are 6 and 44, and with s = 50 they are 44 and 6.
      const ZcGePoint2d in(s + dir * r, f), out(e - dir * r, f);
      // A same-sign curve in split form crosses from one outer level to the other through the flat
      // part, so it reads as rising or falling throughout. Small cells ignore this setting.
      if (split) {
        const bool rising = gi > 0.0;
        VdLine(draw, ZcGePoint2d(s, rising ? yLow : yHigh), in);
        VdLine(draw, in, out);
        VdLine(draw, out, ZcGePoint2d(e, rising ? yHigh : yLow));
      } else if (shape == kFull) {
        VdLine(draw, ZcGePoint2d(s, o), in);
        VdLine(draw, in, out);
        VdLine(draw, out, ZcGePoint2d(e, o));
      } else if (shape == kFlatStart) {
        VdLine(draw, ZcGePoint2d(s, f), out);
        VdLine(draw, out, ZcGePoint2d(e, o));
      } else {
        VdLine(draw, ZcGePoint2d(s, o), in);
        VdLine(draw, in, ZcGePoint2d(e, f));
      }
    } else {
      const double pi = std::numbers::pi, ry = std::fabs(f - o);
      if (shape == kFull) {
        // Half an ellipse over the whole cell width: the upper half for a crest, the lower half
        // for a sag.
        kxutDrawEllipticalArc(draw, ZcGePoint3d((p1.x + p2.x) / 2.0, o, 0.0), w / 2.0, ry, crest ? 0.0 : pi,
                              crest ? pi : 2.0 * pi);
      } else if (shape == kFlatStart) {
        const bool right = e > s;
        // A quarter ellipse centred below or above the start. For an unreversed crest it covers 0
        // to 90 degrees: at 90 it is level over the start, at 0 it meets the end at height o.
        const double a0 = crest ? (right ? 0.0 : pi / 2.0) : (right ? 1.5 * pi : pi);
        kxutDrawEllipticalArc(draw, ZcGePoint3d(s, o, 0.0), w, ry, a0, a0 + pi / 2.0);
      } else {
        const bool left = s < e;
        const double a0 = crest ? (left ? pi / 2.0 : 0.0) : (left ? pi : 1.5 * pi);
        kxutDrawEllipticalArc(draw, ZcGePoint3d(e, o, 0.0), w, ry, a0, a0 + pi / 2.0);
      }
    }
  }
  // Stays -1 when the signs match no layout, and then no label is drawn. In mode 0 the general
  // crest or sag layout is used whatever the grades are.
  int component = -1, layout = -1;
  if (drawLabelMode() == 0) {
    component = crest ? 12 : 13;
    layout = crest ? kCrestCurve : kSagCurve;
  } else if (crest) {
    // Zero grades are tested before the signs, and the entry grade first, so a curve with both
    // grades zero takes the start layout.
    if (gi == 0.0) component = 17, layout = kCrestCurveStartZeroGrade;
    else if (go == 0.0) component = 18, layout = kCrestCurveEndZeroGrade;
    else if (gi < 0.0 && go < 0.0) component = 16, layout = kCrestCurveMinusMinus;
    else if (gi > 0.0 && go > 0.0) component = 15, layout = kCrestCurvePlusPlus;
    else if (gi > 0.0 && go < 0.0) component = 14, layout = kCrestCurvePlusMinus;
  } else {
    if (gi == 0.0) component = 22, layout = kSagCurveStartZeroGrade;
    else if (go == 0.0) component = 23, layout = kSagCurveEndZeroGrade;
    else if (gi < 0.0 && go < 0.0) component = 20, layout = kSagCurveMinusMinus;
    else if (gi > 0.0 && go > 0.0) component = 21, layout = kSagCurvePlusPlus;
    else if (gi < 0.0 && go > 0.0) component = 19, layout = kSagCurveMinusPlus;
  }
  if (component >= 0) drawCellLabel(draw, component, layout, w, view, selector);
  return 1;
}

