// The horizontal-geometry band's full drawing: PI, break and combination
// labels, then per plan element its border ticks, its piece of the
// curvature diagram and its label.
#include "KxDbProfileViewBandStyleHG.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxPfTypes.h"

#include "KxDbAlignment.h"
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsStyleSelector.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtBulge.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kHwPi = std::numbers::pi;

void HwLine(ZcGiWorldDraw* draw, double x0, double y0, double x1, double y1) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(x0, y0, 0.0), ZcGePoint3d(x1, y1, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

// The arc sweeps a quarter turn counterclockwise from `start`, so `start` must be the clockwise
// end of the wanted corner: (0, 1, 0) draws from the top of the circle to its left.
void HwQuarter(ZcGiWorldDraw* draw, double cx, double cy, double radius, const ZcGeVector3d& start) {
  draw->geometry().circularArc(ZcGePoint3d(cx, cy, 0.0), radius, ZcGeVector3d(0.0, 0.0, 1.0), start, kHwPi / 2.0);
}

void HwEllipse(ZcGiWorldDraw* draw, double cx, double cy, double rx, double ry, double a0, double a1) {
  kxutDrawEllipticalArc(draw, ZcGePoint3d(cx, cy, 0.0), rx, ry, a0, a1);
}

// Kind -1 is what drawFull passes where the list has no neighbour, so a curve at either end of the
// alignment gets its corner just as it does next to a tangent.
bool HwStraight(int kind) { return kind == 0 || kind == 9 || kind == -1; }

}  // namespace

// --- diagram geometry ---

void KxDbProfileViewBandStyleHG::calculateGrahpSegment(KxPf::BandHG_Type kind, KxPf::BandHG_Type prev,
                                                       KxPf::BandHG_Type next) {
  LayoutData& d = layout_data;
  // Cleared before the kind test so that a tangent does not inherit the segment of the element
  // before it.
  d.hasGraphSegment = 0;
  if (kind < 1 || kind > 8) return;
  // The diagram swings by e around the middle line. With height 10, shift 0.25 and bottom 100, ym
  // is 105, yu 107.5 and yl 102.5.
  const double h = height(), e = h * m_graphCurveShift, ym = d.bandBottomY + h / 2.0;
  const double yu = ym + e, yl = ym - e;
  double x0 = d.labelStartX, x1 = d.labelEndX;
  const bool r = d.graphReversed != 0;
  ZcGePoint2d a, b;
  switch (kind) {
    // Spirals next to a straight get the slanted chord even when they are drawn as a quarter
    // ellipse.
    case 1: a.set(x0, ym), b.set(x1, yu); break;
    case 3: a.set(x0, yu), b.set(x1, ym); break;
    case 4: a.set(x0, ym), b.set(x1, yl); break;
    case 6: a.set(x0, yl), b.set(x1, ym); break;
    case 7: a.set(x0, yu), b.set(x1, yu); break;
    case 8: a.set(x0, yl), b.set(x1, yl); break;
    default: {
      const double m = std::fabs(x0 - x1);
      // Cuts the plateau where drawFullBandGrahp puts its round corners, so both must use the same
      // condition. With e = 2.5, ends 0 and 20 and straight neighbours, it runs from 2.5 to 17.5;
      // in a reversed graph x0 is the larger, so the signs swap.
      if (m_graphRoundCurve != 0 && m >= 2.0 * e) {
        if (HwStraight(prev)) x0 += r ? -e : e;
        if (HwStraight(next)) x1 += r ? e : -e;
      }
      const double yp = kind == 2 ? yu : yl;
      a.set(x0, yp), b.set(x1, yp);
    }
  }
  d.graphSegment = ZcGeLineSeg2d(a, b);
  d.hasGraphSegment = 1;
}

// Draws with the traits already set by the caller and takes the same levels and ends from the
// label context as calculateGrahpSegment. Tangents and spirals return from the switch; only kinds
// 2 and 5 go on to the plateau code.
void KxDbProfileViewBandStyleHG::drawFullBandGrahp(ZcGiWorldDraw* draw, KxPf::BandHG_Type kind,
                                                   KxPf::BandHG_Type prev, KxPf::BandHG_Type next) {
  const LayoutData& d = layout_data;
  if (kind < 0 || kind > 8) return;
  const double h = height(), e = h * m_graphCurveShift, ym = d.bandBottomY + h / 2.0;
  const double yu = ym + e, yl = ym - e;
  double x0 = d.labelStartX, x1 = d.labelEndX;
  const double m = std::fabs(x0 - x1);
  const bool r = d.graphReversed != 0, round = m_graphRoundSpiral != 0;
  switch (kind) {
    case 0: HwLine(draw, x0, ym, x1, ym); return;
    case 7: HwLine(draw, x0, yu, x1, yu); return;
    case 8: HwLine(draw, x0, yl, x1, yl); return;
    case 1:
      if (!round) HwLine(draw, x0, ym, x1, yu);
      else HwEllipse(draw, x1, ym, m, e, r ? 0.0 : kHwPi / 2.0, r ? kHwPi / 2.0 : kHwPi);
      return;
    case 3:
      if (!round) HwLine(draw, x0, yu, x1, ym);
      else HwEllipse(draw, x0, ym, m, e, r ? kHwPi / 2.0 : 0.0, r ? kHwPi : kHwPi / 2.0);
      return;
    case 4:
      if (!round) HwLine(draw, x0, ym, x1, yl);
      else HwEllipse(draw, x1, ym, m, e, r ? 1.5 * kHwPi : kHwPi, r ? 0.0 : 1.5 * kHwPi);
      return;
    case 6:
      if (!round) HwLine(draw, x0, yl, x1, ym);
      else HwEllipse(draw, x0, ym, m, e, r ? kHwPi : 1.5 * kHwPi, r ? 1.5 * kHwPi : 0.0);
      return;
    default: break;
  }
  // A curve: a plateau with a corner toward each straight neighbour.
  const bool plus = kind == 2;
  const double yp = plus ? yu : yl;
  const bool roundCurve = m_graphRoundCurve != 0;
  // Two corners of radius e need a width of 2e. Below that each corner becomes a quarter ellipse
  // half the element wide, and with two straight neighbours they meet in the middle: for e = 2.5
  // and m = 4, each is 2 wide.
  const bool halves = roundCurve && m < 2.0 * e;
  if (HwStraight(prev)) {
    if (!roundCurve) {
      HwLine(draw, x0, ym, x0, yp);
    } else if (halves) {
      const double cx = r ? x0 - m / 2.0 : x0 + m / 2.0;
      if (plus) HwEllipse(draw, cx, ym, m / 2.0, e, r ? 0.0 : kHwPi / 2.0, r ? kHwPi / 2.0 : kHwPi);
      else HwEllipse(draw, cx, ym, m / 2.0, e, r ? 1.5 * kHwPi : kHwPi, r ? 0.0 : 1.5 * kHwPi);
    } else {
      // The shifted x0 is both the centre of the corner's circle and the start of the plateau line
      // drawn last, so it has to move before either is used.
      x0 += r ? -e : e;
      // Because the sweep is counterclockwise, a plus curve in an unreversed graph starts at the
      // top and ends on the middle line at the left, while a minus curve starts at the left and
      // ends at the bottom.
      const ZcGeVector3d start = plus ? (r ? ZcGeVector3d(1, 0, 0) : ZcGeVector3d(0, 1, 0))
                                      : (r ? ZcGeVector3d(0, -1, 0) : ZcGeVector3d(-1, 0, 0));
      HwQuarter(draw, x0, ym, e, start);
    }
  }
  if (HwStraight(next)) {
    if (!roundCurve) {
      HwLine(draw, x1, ym, x1, yp);
    } else if (halves) {
      const double cx = r ? x1 + m / 2.0 : x1 - m / 2.0;
      if (plus) HwEllipse(draw, cx, ym, m / 2.0, e, r ? kHwPi / 2.0 : 0.0, r ? kHwPi : kHwPi / 2.0);
      else HwEllipse(draw, cx, ym, m / 2.0, e, r ? kHwPi : 1.5 * kHwPi, r ? 1.5 * kHwPi : 0.0);
    } else {
      // The same corner mirrored for the curve's far end: x1 moves inward, so the plateau stops
      // where this arc begins.
      x1 += r ? e : -e;
      const ZcGeVector3d start = plus ? (r ? ZcGeVector3d(0, 1, 0) : ZcGeVector3d(1, 0, 0))
                                      : (r ? ZcGeVector3d(-1, 0, 0) : ZcGeVector3d(0, -1, 0));
      HwQuarter(draw, x1, ym, e, start);
    }
  }
  // With unrounded corners the ends have not moved and the plateau spans the whole element; narrow
  // rounded curves have no flat part left to draw.
  if (!halves) HwLine(draw, x0, yp, x1, yp);
}

// --- drawing ---

int KxDbProfileViewBandStyleHG::drawBand(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                         KxDbProfile* profile1, KxDbProfile* profile2, double stationFrom,
                                         double stationTo, KxRsStyleSelector* selector) {
  // The project graphic takes precedence over the label mode and ignores both profiles and the
  // selector. Note that the two full-drawing methods take the selector before the stations, unlike
  // this one.
  assertReadEnabled();
  if (m_useProjectGraphic != 0) {
    // Without a band alignment held its plan would be read through a null
    // pointer (a crash): nothing is drawn.
    KxDbAlignment* alignment = KxMtProfile::alignmentBandHG();
    if (alignment == nullptr) return 0;
    return drawBandProj(draw, bandY, view, alignment->plan(), stationFrom, stationTo);
  }
  if (drawLabelMode() != 0)
    return drawBandFullExtend(draw, bandY, view, profile1, profile2, selector, stationFrom, stationTo);
  return drawBandFullSimple(draw, bandY, view, profile1, profile2, selector, stationFrom, stationTo);
}

int KxDbProfileViewBandStyleHG::drawBandFullExtend(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                                   KxDbProfile* profile1, KxDbProfile* profile2,
                                                   KxRsStyleSelector* selector, double stationFrom, double stationTo) {
  return drawFull(draw, bandY, view, profile1, profile2, selector, stationFrom, stationTo, true);
}

int KxDbProfileViewBandStyleHG::drawBandFullSimple(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                                   KxDbProfile* profile1, KxDbProfile* profile2,
                                                   KxRsStyleSelector* selector, double stationFrom, double stationTo) {
  return drawFull(draw, bandY, view, profile1, profile2, selector, stationFrom, stationTo, false);
}

// The selector picks a style by the element's drawn width, and the label then comes from the
// layout with the same index in that style. The own layout is used only when no style is selected;
// if the selected one cannot be opened, no label is drawn.
void KxDbProfileViewBandStyleHG::drawLabel(ZcGiWorldDraw* draw, int layout, double width, KxDbProfileView* view,
                                           KxRsStyleSelector* selector) {
  ZcDbObjectId id;
  if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, id) != 0) {
    KxDbProfileViewBandStyleHG* other = nullptr;
    if (zcdbOpenObject(other, id, ZcDb::kForRead) == Zcad::eOk && other != nullptr) {
      other->own(layout).drawLayout(draw, view);
      // The style was opened for reading here, so it has to be closed here once its layout is
      // drawn.
      other->close();
    }
    return;
  }
  own(layout).drawLayout(draw, view);
}

// Fills the shared label context step by step and draws each layout right after setting what it
// reads, so the assignments must stay ahead of their drawLayout calls. Returns 0 when an argument,
// the view kind or missing plan data stops it, and 1 otherwise, even if no element component is
// visible.
int KxDbProfileViewBandStyleHG::drawFull(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                         KxDbProfile* profile1, KxDbProfile* profile2, KxRsStyleSelector* selector,
                                         double stationFrom, double stationTo, bool extended) {
  assertReadEnabled();
  // A null drawing or view would be read through (a crash): nothing is
  // drawn.
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return 0;
  // The label context keeps what the last label needed, also across bands:
  // a band sets only what it draws.
  LayoutData& d = layout_data;
  d.profile1 = profile1;
  d.profile2 = profile2;
  d.bandTopY = bandY + height();
  d.bandBottomY = bandY;
  int negate = 0;
  d.graphReversed = view->isGraphReversed(&negate);
  d.useNegateOffset = negate;
  // A missing component counts as hidden, which is why displayAt(...) is dereferenced below only
  // after this test.
  auto visible = [&](int index) {
    KxRsDisplayStyle* c = displayAt(index);
    return c != nullptr && c->visibleForDraw(view) != 0;
  };
  // kNoValue is passed through untransformed, so a missing station stays recognisable as missing
  // instead of turning into a coordinate.
  auto x = [view](double station) {
    return station == KxSt::kNoValue ? KxSt::kNoValue : view->transToAcad(station, 0.0, 0).x;
  };
  const double viewStart = view->startStation(), viewEnd = view->endStation();
  auto bandRange = [&](double s, double e) {
    return inRange(s, stationFrom, stationTo) != 0 || inRange(e, stationFrom, stationTo) != 0;
  };

  // PI labels.
  if (visible(25) || visible(26)) {
    ZcArray<KxRsAlignmentPlan::PIInfo> pis;
    ZcArray<int> sides, numbers, curves, spiralsIn, spiralsOut;
    ZcArray<CString> descriptions;
    if (KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, spiralsIn, spiralsOut) !=
        0) {
      const KxRsAlignmentPlan& plan = KxMtProfile::alignmentBandHG()->plan();
      // PI labels belong to no single element, so the index left by an earlier label is cleared.
      d.elementIndex = -1;
      for (int j = 0; j < pis.length(); ++j) {
        const KxRsAlignmentPlan::PIInfo& pi = pis[j];
        const double station = extended ? pi.nearestStation : pi.station;
        if (view->isStationValid(station) == 0) continue;
        bool hasCurve = false;
        // Looks for a curve among the PI's elements; the bounds keep a negative first index or a
        // last index past the plan from reading outside it.
        for (int k = pi.firstIndex; k >= 0 && k <= pi.lastIndex && k < plan.count(); ++k)
          hasCurve = hasCurve || plan.at(k)->asCurve() != nullptr;
        // With curve PIs switched off, only PIs without a circular curve keep their label.
        if ((m_curvePIVisibility == 0 && hasCurve) || inRange(station, stationFrom, stationTo) == 0) continue;
        // A PI is a point, so both ends of the label range coincide.
        d.labelStartX = d.labelEndX = x(station);
        d.piNumber = numbers[j];
        d.piInfo = pi;
        d.piDescription = descriptions[j];
        d.curveIndex = curves[j];
        d.spiral1Index = spiralsIn[j];
        d.spiral2Index = spiralsOut[j];
        if (sides[j] == KxPf::kBandHGPILeft && visible(25)) own(kPI_Left).drawLayout(draw, view);
        else if (sides[j] == KxPf::kBandHGPIRight && visible(26)) own(kPI_Right).drawLayout(draw, view);
      }
    }
  }

  // Break labels (extended mode).
  if (extended && visible(24)) {
    ZcArray<double> stations;
    ZcArray<int> clockwise, indices;
    KxMtProfile::getAlignmentBandHG_Break(stations, clockwise, indices);
    for (int j = 0; j < stations.length(); ++j) {
      if (view->isStationValid(stations[j]) == 0 || inRange(stations[j], stationFrom, stationTo) == 0) continue;
      d.elementIndex = indices[j];
      d.labelStartX = d.labelEndX = x(stations[j]);
      own(clockwise[j] != 0 ? kBreakRight : kBreakLeft).drawLayout(draw, view);
    }
  }

  // The PI groups, and their combination labels (extended mode).
  ZcArray<int> codes, piIndices;
  // These arrays run parallel to `codes`; piIndices[k] leads from group k to its entry in
  // d.piList.
  ZcArray<double> starts, ends, in0, in1, c0, c1, out0, out1;
  // The list outlives this call in the label context, so the previous band's entries are dropped
  // first.
  d.piList.setLogicalLength(0);
  // This runs in simple mode too, and a 0 ends the drawing before the elements.
  if (KxMtProfile::getAlignmentBandHG_PI_Array(d.piList, codes, starts, ends, piIndices, in0, in1, c0, c1, out0,
                                               out1) == 0)
    return 0;
  ZcArray<int> drawnCombos;
  if (extended) {
    for (int k = 0; k < codes.length(); ++k) {
      d.piInfo = d.piList[piIndices[k]];
      if (inRange(starts[k], viewStart, viewEnd) == 0 && view->isStationValid(ends[k]) == 0) continue;
      if (!bandRange(starts[k], ends[k])) continue;
      const int code = codes[k];
      // Components and layouts both follow the order of the codes: the first combination code
      // gives component 16 and layout kComboSpiCurSpiPlus, the next code one more of each.
      const int component = code - KxPf::kBandHGComboSpiCurSpiPlus + 16;
      if (!visible(component)) continue;
      // Only the label's extent is clipped to the band. For a group from 120 to 260 in a band from
      // 150 to 250 it covers 150 to 250, while the spiral and curve ends below keep their full
      // positions.
      d.labelStartX = x(std::max(starts[k], stationFrom));
      d.labelEndX = x(std::min(ends[k], stationTo));
      d.elementIndex = -1;
      const int f = d.piInfo.firstIndex, l = d.piInfo.lastIndex;
      if (code == KxPf::kBandHGComboSpiCurSpiPlus || code == KxPf::kBandHGComboSpiCurSpiMinus) {
        // Relies on the group being spiral, curve, spiral in consecutive elements, so the curve
        // directly follows the first index.
        d.spiral1Index = f, d.curveIndex = f + 1, d.spiral2Index = l;
        d.spiral1StartX = x(in0[k]), d.spiral1EndX = x(in1[k]);
        d.curveStartX = x(c0[k]), d.curveEndX = x(c1[k]);
        d.spiral2StartX = x(out0[k]), d.spiral2EndX = x(out1[k]);
      } else if (code == KxPf::kBandHGComboSpiSpiPlus || code == KxPf::kBandHGComboSpiSpiMinus) {
        // Two spirals without a curve between them: index and stations of the curve are marked
        // absent, or the label would see those of an earlier group.
        d.spiral1Index = f, d.curveIndex = -1, d.spiral2Index = l;
        d.spiral1StartX = x(in0[k]), d.spiral1EndX = x(in1[k]);
        d.curveStartX = d.curveEndX = KxSt::kNoValue;
        d.spiral2StartX = x(out0[k]), d.spiral2EndX = x(out1[k]);
      } else {
        d.curveIndex = d.spiral1Index = d.spiral2Index = -1;
      }
      own(kComboSpiCurSpiPlus + (code - KxPf::kBandHGComboSpiCurSpiPlus)).drawLayout(draw, view);
      // Recorded only once drawn, so a hidden or out-of-range combination does not suppress its
      // elements' own labels further down.
      drawnCombos.append(piIndices[k]);
    }
  }

  // The elements.
  bool any = false;
  // Components 4 to 6 are the diagram and 7 to 15 the labels of kinds 0 to 8; simple mode uses
  // fewer labels. Component 3, the border ticks, is not part of this test.
  if (extended) {
    for (int i = 4; i <= 15; ++i) any = any || visible(i);
  } else {
    for (int i : {4, 5, 6, 7, 9, 12, 21, 22, 23}) any = any || visible(i);
  }
  if (!any) return 1;
  ZcArray<int> kinds, indices;
  ZcArray<double> es, ee;
  if (KxMtProfile::getAlignmentBandHG_Elements(kinds, es, ee, indices) == 0) return 0;
  for (int i = 0; i < kinds.length(); ++i) {
    d.elementIndex = indices[i];
    if (view->isStationValid(es[i]) == 0 && view->isStationValid(ee[i]) == 0) continue;
    if (!bandRange(es[i], ee[i])) continue;
    // An element from 80 to 180 in a band from 100 to 200 is drawn from 100 to 180.
    const double start = std::max(es[i], stationFrom), end = std::min(ee[i], stationTo);
    d.labelStartX = x(start);
    d.labelEndX = x(end);
    const double w = std::fabs(d.labelEndX - d.labelStartX);
    const int kind = kinds[i];
    // Tangents and curves with practically no drawn width are dropped; spirals are kept at any
    // width.
    if (w < 0.001 && (kind == 0 || kind == 2 || kind == 5)) continue;
    if (extended && m_drawComboOnly != 0) {
      bool inCombo = false;
      for (int p : drawnCombos)
        inCombo = inCombo || (d.piList[p].firstIndex <= indices[i] && indices[i] <= d.piList[p].lastIndex);
      if (inCombo) continue;
    }
    // Neighbours come from the full list, not from the elements drawn, so a curve at the edge of
    // the band still gets the right corners.
    const auto prev = static_cast<KxPf::BandHG_Type>(i > 0 ? kinds[i - 1] : -1);
    const auto next = static_cast<KxPf::BandHG_Type>(i + 1 < kinds.length() ? kinds[i + 1] : -1);
    calculateGrahpSegment(static_cast<KxPf::BandHG_Type>(kind), prev, next);
    if (visible(3)) {
      displayAt(3)->setSubEntityTraits(draw->subEntityTraits(), view);
      HwLine(draw, d.labelStartX, d.bandBottomY, d.labelStartX, d.bandTopY);
      HwLine(draw, d.labelEndX, d.bandBottomY, d.labelEndX, d.bandTopY);
    }
    // Placed after the ticks, so other kinds still get their borders; it also keeps the table
    // lookups below within their nine entries.
    if (kind < 0 || kind > 8) continue;
    const int graph = kind == 0 ? 4 : (kind == 2 || kind == 5) ? 5 : 6;
    if (visible(graph)) {
      displayAt(graph)->setSubEntityTraits(draw->subEntityTraits(), view);
      drawFullBandGrahp(draw, static_cast<KxPf::BandHG_Type>(kind), prev, next);
    }
    // In extended mode the layout index is the kind itself, so the first nine layouts must stay in
    // the order of the kinds: kind 5 uses component 12 and layout 5.
    int component = 7 + kind, layout = kind;
    if (!extended) {
      // Simple mode merges plus and minus spirals by their place: kinds 1 and 4 are the start, 3
      // and 6 the end, 7 and 8 the middle. Kind 6, for example, gives kSpiralEnd and component 23.
      static const int kSimpleLayout[9] = {kTangent,    kSpiralStart, kCurvePlus, kSpiralEnd,   kSpiralStart,
                                           kCurveMinus, kSpiralEnd,   kSpiralMiddle, kSpiralMiddle};
      static const int kSimpleComponent[9] = {7, 21, 9, 23, 21, 12, 23, 22, 22};
      layout = kSimpleLayout[kind];
      component = kSimpleComponent[kind];
    }
    if (visible(component)) drawLabel(draw, layout, w, view, selector);
  }
  return 1;
}
