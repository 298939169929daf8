// The horizontal-geometry band's projected drawing: the plan as a drafting
// strip (tangents on the middle line, each circular curve a bump toward its
// turning side) with plain texts fitted into the space they have.
#include "KxDbProfileViewBandStyleHG.h"

#include "KxDbProfileView.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/entities/MText.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtBulge.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kHpPi = std::numbers::pi;

std::unique_ptr<KxStValue> HpValue(KxSt::ValueType type, const CString& format) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type));
  if (value != nullptr && !format.IsEmpty()) {
    // A bare attribute list is framed as a format string of its own.
    const CString framed = format.Find(L"<[") >= 0 ? format : CString(L"<[(") + format + L")]>";
    value->setFormatString(framed);
  }
  return value;
}

void HpLine(ZcGiWorldDraw* draw, double x0, double y0, double x1, double y1) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(x0, y0, 0.0), ZcGePoint3d(x1, y1, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

}  // namespace

int KxDbProfileViewBandStyleHG::drawBandProj(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                             const KxRsAlignmentPlan& plan, double stationFrom, double stationTo) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || plan.count() == 0) return 0;
  const double H = height(), yM = bandY + H / 2.0, hs = view->scaleHorizontal();
  const double d = view->isGraphReversed() != 0 ? -1.0 : 1.0;
  ZcDbDatabase* db = view->database() != nullptr ? view->database() : database();
  auto x = [view](double station) { return view->transToAcad(station, 0.0, 0).x; };
  auto visible = [&](int index) {
    KxRsDisplayStyle* c = displayAt(index);
    return c != nullptr && c->visibleForDraw(view) != 0;
  };
  auto traits = [&](int index) { displayAt(index)->setSubEntityTraits(draw->subEntityTraits(), view); };
  const int n = plan.count();
  std::vector<double> ends(n);
  double sum = plan.startStation();
  for (int i = 0; i < n; ++i) ends[i] = sum += plan.at(i)->length(0);
  auto kindOf = [&](int i) { return i < 0 || i >= n ? -1 : static_cast<int>(plan.at(i)->type()); };
  auto isTangent = [&](int i) { return kindOf(i) == KxSt::kPlanEntityTangent; };

  // The elements used, clipped to the band's range.
  struct Piece {
    int index;
    double s, t;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < n; ++i) {
    double s = i == 0 ? plan.startStation() : ends[i - 1], t = ends[i];
    const bool inView = inRange(s, view->startStation(), view->endStation()) != 0 || view->isStationValid(t) != 0;
    if (!inView || (inRange(s, stationFrom, stationTo) == 0 && inRange(t, stationFrom, stationTo) == 0)) continue;
    s = std::max(s, stationFrom);
    const bool last = t > stationTo;
    t = std::min(t, stationTo);
    pieces.push_back({i, s, t});
    if (last) break;
  }
  // The curve span: widened by the spirals joining it to another curve.
  auto span = [&](const Piece& p, double& m, double& l) {
    m = p.s, l = p.t;
    const int i = p.index;
    if (kindOf(i + 1) == KxSt::kPlanEntitySpiral && kindOf(i + 2) != -1 && !isTangent(i + 2))
      l += plan.at(i + 1)->length(0) * (kindOf(i + 2) == KxSt::kPlanEntitySpiral ? 1.0 : 0.5);
    if (i >= 2 && kindOf(i - 1) == KxSt::kPlanEntitySpiral && !isTangent(i - 2))
      m -= plan.at(i - 1)->length(0) * (kindOf(i - 2) == KxSt::kPlanEntitySpiral ? 1.0 : 0.5);
  };

  // Pass 1: line work.
  for (const Piece& p : pieces) {
    const int k = kindOf(p.index);
    if (k == KxSt::kPlanEntityTangent || k == KxSt::kPlanEntitySpiral) {
      const bool inner = k == KxSt::kPlanEntitySpiral && p.index > 0 && p.index < n - 1 && !isTangent(p.index - 1) &&
                         !isTangent(p.index + 1);
      if (!inner && visible(27)) {
        traits(27);
        HpLine(draw, x(p.s), yM, x(p.t), yM);
      }
    } else if (k == KxSt::kPlanEntityCurve && visible(28)) {
      traits(28);
      double m = 0.0, l = 0.0;
      span(p, m, l);
      const double R = plan.at(p.index)->asCurve()->radius(), q = R >= 0.0 ? 1.0 : -1.0;
      const double w = (l - m) * hs, r4 = H / 4.0;
      if (w >= H / 2.0) {
        const double xs = x(m) + d * r4, xe = x(l) - d * r4;
        const bool pos = R > 0.0;
        const ZcGeVector3d a = d > 0 ? (pos ? ZcGeVector3d(0, 1, 0) : ZcGeVector3d(-1, 0, 0))
                                     : (pos ? ZcGeVector3d(1, 0, 0) : ZcGeVector3d(0, -1, 0));
        const ZcGeVector3d b = d > 0 ? (pos ? ZcGeVector3d(1, 0, 0) : ZcGeVector3d(0, -1, 0))
                                     : (pos ? ZcGeVector3d(0, 1, 0) : ZcGeVector3d(-1, 0, 0));
        draw->geometry().circularArc(ZcGePoint3d(xs, yM, 0.0), r4, ZcGeVector3d(0, 0, 1), a, kHpPi / 2.0);
        HpLine(draw, xs, yM + q * r4, xe, yM + q * r4);
        draw->geometry().circularArc(ZcGePoint3d(xe, yM, 0.0), r4, ZcGeVector3d(0, 0, 1), b, kHpPi / 2.0);
      } else {
        // Half an ellipse across the curve toward its turning side.
        const double cx = x((m + l) / 2.0), rx = w / 2.0;
        kxutDrawEllipticalArc(draw, ZcGePoint3d(cx, yM, 0.0), rx, r4, q > 0 ? 0.0 : kHpPi, q > 0 ? kHpPi : 2.0 * kHpPi);
      }
    }
  }

  // Pass 2: texts, each fitted into its space or left out.
  auto distance = HpValue(KxSt::kValueDistance, m_projTangentFormat);
  auto stationValue = HpValue(KxSt::kValueStation, m_projStationFormat);
  auto curveLen = HpValue(KxSt::kValueDistance, m_projCurveLenFormat);
  auto curveAng = HpValue(KxSt::kValueAngle, m_projCurveAngFormat);
  auto spiralLen = HpValue(KxSt::kValueDistance, m_projSpiralFormat);
  auto fmt = [](std::unique_ptr<KxStValue>& v, double value) { return v != nullptr ? v->valueString(value) : CString(); };
  // Places a text at `height` with its bottom-centre (or bottom-left when
  // rotated) at the point; returns the width it has at that height.
  auto measureText = [&](const CString& text, double h, bool tall) {
    ZcDbMText m;
    if (db != nullptr) m.setDatabaseDefaults(db);
    if (!textStyle().isNull()) m.setTextStyle(textStyle());
    m.setTextHeight(h);
    m.setContents(text.GetString());
    return tall ? m.actualHeight() : m.actualWidth();
  };
  auto measure = [&](const CString& text, double h) { return measureText(text, h, false); };
  auto place = [&](int component, const CString& text, double h, double px, double py, int attachment, bool upright) {
    if (h < m_projMinTextHeight || text.IsEmpty()) return false;
    ZcDbMText m;
    if (db != nullptr) m.setDatabaseDefaults(db);
    if (!textStyle().isNull()) m.setTextStyle(textStyle());
    m.setTextHeight(h);
    m.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
    if (upright) m.setDirection(ZcGeVector3d(0.0, 1.0, 0.0));
    m.setLocation(ZcGePoint3d(px, py, 0.0));
    m.setContents(text.GetString());
    displayAt(component)->setSubEntityTraits(draw->subEntityTraits(), &m);
    kxstDrawMText(draw, &m);
    return true;
  };
  // A border station: rotated text left of a tick reaching up the band.
  // A border station: rotated text left of a tick reaching up the band, no
  // wider than `limit` and, where `room` is given, lower than it.
  auto border = [&](double station, double limit, const CString& prefix, double room = -1.0) {
    if (!visible(32)) return;
    const CString text = prefix + fmt(stationValue, station);
    double h = m_projStationTextHeight;
    const double width = measure(text, h);
    if (room < 0.0) {
      if (width > limit && width > 0.0) h *= limit / width;
    } else if ((width >= limit || h >= room) && width > 0.0) {
      h = std::min(room, limit * m_projStationTextHeight / width);
    }
    traits(32);
    HpLine(draw, x(station), yM, x(station), yM + H * 7.0 / 16.0);
    place(32, text, h, x(station) - d * 1.2 * h, yM + H * 7.0 / 16.0, 3, true);
  };
  // The spirals and curves after tangent `t` up to the next tangent: a
  // bracket under them with the stations and lengths of the outer spirals.
  auto spiralGroup = [&](int t, double tangentLength) {
    int next = t + 1;
    while (next < n && !isTangent(next)) ++next;
    if (next >= n) return;
    const double from = ends[t], to = ends[next - 1], yB = yM - H * 3.0 / 8.0;
    const bool endsInView = view->isStationValid(to) != 0 && to <= stationTo;
    const double drawnTo = endsInView ? to : std::min(view->endStation(), stationTo);
    const double groupWidth = std::fabs(x(drawnTo) - x(from));
    if (visible(32)) {
      traits(32);
      HpLine(draw, x(from), yM, x(from), yB);
      HpLine(draw, x(from), yB, x(drawnTo), yB);
      if (endsInView) HpLine(draw, x(to), yM, x(to), yB);
    }
    // A rotated station ending at the bracket, fitted to its room.
    auto station = [&](double at, double room) {
      if (!visible(32)) return;
      const CString text = fmt(stationValue, at);
      double h = m_projStationTextHeight;
      const double width = measure(text, h);
      if (width >= H * 3.0 / 8.0 && width > 0.0) h *= H * 3.0 / 8.0 / width;
      h = std::min(h, room / 1.1);
      place(32, text, h, x(at) - d * 1.1 * h, yB, 1, true);
    };
    // A spiral's length over the bracket, the long form or else the short.
    auto length = [&](const CString& longForm, const CString& shortForm, double at, int attachment) {
      if (!visible(31)) return;
      for (const CString& text : {longForm, shortForm}) {
        double h = m_projSpiralTextHeight;
        if (1.1 * h > H * 0.125) h = H * 0.125 / 1.1;
        const double width = measure(text, h);
        if (width >= groupWidth / 2.0 && width > 0.0) h *= groupWidth / 2.0 / width;
        if (place(31, text, h, at, yB + 1.1 * h, attachment, false)) return;
      }
    };
    const KxRsPlanEntity* first = plan.at(t + 1);
    station(from, tangentLength * hs);
    if (view->isStationValid(ends[t + 1]) != 0)
      length(CString(L" L1- ") + fmt(spiralLen, first->length(0)), CString(L" L1"), x(from), d > 0 ? 7 : 9);
    const int lastIndex = next - 1;
    if (lastIndex > t + 1 && kindOf(lastIndex) == KxSt::kPlanEntitySpiral &&
        view->isStationValid(ends[lastIndex - 1]) != 0) {
      station(drawnTo, groupWidth);
      length(CString(L"  L2- ") + fmt(spiralLen, plan.at(lastIndex)->length(0)), CString(L"  L2"),
             x(drawnTo) - d * 1.2 * m_projStationTextHeight, d > 0 ? 9 : 7);
    }
  };
  for (size_t j = 0; j < pieces.size(); ++j) {
    const Piece& p = pieces[j];
    const int k = kindOf(p.index);
    const KxRsPlanEntity* e = plan.at(p.index);
    if (k == KxSt::kPlanEntityCurve && visible(30)) {
      const KxRsPlanEntityCurve* c = e->asCurve();
      double m = 0.0, l = 0.0;
      span(p, m, l);
      const CString A = L"У- " + fmt(curveAng, c->angle()), Rt = L"Р- " + fmt(curveLen, std::fabs(c->radius()));
      const CString K = L"К- " + fmt(curveLen, std::fabs(e->length(0))), T = L"Т- " + fmt(curveLen, std::fabs(c->tangent()));
      const CString one = L" " + A + L" " + Rt + L" " + K + L" " + T;
      const double room = (l - m) * hs, cx = x((l + m) / 2.0);
      double h = m_projCurveTextHeight;
      const double width = measure(one, h);
      if (width >= room && width > 0.0) h = m_projCurveTextHeight * room / width;
      if (h >= m_projMinTextHeight) {
        place(30, one, h, cx, yM + h / 2.0, 8, false);
      } else {
        const CString four = A + L"\n" + Rt + L"\n" + K + L"\n" + T;
        // The four lines hang from their top: below yM + H/8 for a curve to
        // the right, and mirrored about the middle line (their top at
        // yM - H/8 + their height) for one to the left.
        const double widest = measure(four, m_projCurveTextHeight);
        const double tall = measureText(four, m_projCurveTextHeight, true);
        const double h4 = widest > 0.0 && tall > 0.0
                              ? std::min(m_projCurveTextHeight * room / widest, m_projCurveTextHeight * H * 0.5 / tall)
                              : 0.0;
        const double blockHeight = h4 > 0.0 ? measureText(four, h4, true) : 0.0;
        const bool pos = c->radius() > 0.0;
        place(30, four, h4, cx, pos ? yM + H * 0.125 : yM - H * 0.125 + blockHeight, 2, false);
      }
    }
    if (k != KxSt::kPlanEntityTangent) {
      // A curve's start stands where its span starts.
      double spanStart = p.s, spanEnd = p.t;
      if (k == KxSt::kPlanEntityCurve) span(p, spanStart, spanEnd);
      border(spanStart, H * 0.25, CString());
      const int nk = kindOf(p.index + 1);
      const bool nextOwns = nk == KxSt::kPlanEntityCurve ||
                            (nk == KxSt::kPlanEntitySpiral && kindOf(p.index + 2) == KxSt::kPlanEntityCurve);
      if (!nextOwns) border(p.t, H * 0.3125, CString(L" "), (p.t - p.s) * hs - 0.1 * m_projStationTextHeight);
    }
    if (k == KxSt::kPlanEntityTangent) {
      if (visible(29)) {
        const CString text = fmt(distance, e->length(0));
        const double room = (p.t - p.s) * hs;
        double h = m_projTangentTextHeight;
        const double width = measure(text, h);
        if (width >= room && width > 0.0) h = m_projTangentTextHeight * room / width;
        if (h >= m_projMinTextHeight) {
          place(29, text, h, x((p.s + p.t) / 2.0), yM + 1.3 * h, 8, false);
        } else if (width > 0.0) {
          const double hv = std::min({m_projTangentTextHeight, room / 1.1,
                                      (H - 0.3 * m_projTangentTextHeight) * m_projTangentTextHeight / width});
          place(29, text, hv, x((p.s + p.t) / 2.0) - 0.5 * hv, yM + 0.3 * hv, 1, true);
        }
      }
      if (isTangent(p.index + 1) && j + 1 < pieces.size()) border(p.t, H * 0.3125, CString());
      if (kindOf(p.index + 1) == KxSt::kPlanEntitySpiral && (visible(31) || visible(32)))
        spiralGroup(p.index, p.t - p.s);
    }
    if (k == KxSt::kPlanEntitySpiral && !isTangent(p.index - 1) && !isTangent(p.index + 1) && p.index > 0 &&
        p.index < n - 1 && visible(31)) {
      const double shorter = std::min(plan.at(p.index - 1)->length(0), plan.at(p.index + 1)->length(0));
      const double room = (e->length(0) + shorter / 2.0) * hs;
      for (const CString& text : {CString(L"L- ") + fmt(spiralLen, e->length(0)), CString(L" L ") + fmt(spiralLen, e->length(0))}) {
        double h = m_projSpiralTextHeight;
        if (1.1 * h > H * 0.125) h = H * 0.125 / 1.1;
        const double width = measure(text, h);
        if (width >= room && width > 0.0) h *= room / width;
        if (place(31, text, h, x((p.s + p.t) / 2.0), yM - H * 3.0 / 8.0 + 1.1 * h, 8, false)) break;
      }
    }
  }
  return 1;
}
