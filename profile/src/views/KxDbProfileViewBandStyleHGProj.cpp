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
#include <dbent/MText.h>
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
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, nullptr, nullptr));
  if (value != nullptr && !format.IsEmpty()) {
    // A bare attribute list is framed as a format string of its own.
    const CString framed = format.Find(L"<[") >= 0 ? format : CString(L"<[(") + format + L")]>";
    value->setFormatString(framed);
  }
  return value;
}

CString HpFormat(const std::unique_ptr<KxStValue>& v, double value) {
  return v != nullptr ? v->valueString(value) : CString();
}

void HpLine(ZcGiWorldDraw* draw, double x0, double y0, double x1, double y1) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(x0, y0, 0.0), ZcGePoint3d(x1, y1, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

// An element of the plan used by the band, clipped to the band's range.
struct HpPiece {
  int index;
  double s, t;
};

// The strip of one plan in one band: its lines, the plan's element ends
// and the elements it draws; its steps draw the line work, then the texts.
class HpStrip {
public:
  HpStrip(KxDbProfileViewBandStyleHG& style, ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
          const KxRsAlignmentPlan& plan, double stationFrom, double stationTo)
      : style(style), draw(draw), view(view), plan(plan), stationFrom(stationFrom), stationTo(stationTo),
        H(style.height()), yM(bandY + H / 2.0), hs(view->scaleHorizontal()),
        d(view->isGraphReversed() != 0 ? -1.0 : 1.0),
        db(view->database() != nullptr ? view->database() : style.database()), n(plan.count()), ends(n) {
    double sum = plan.startStation();
    for (int i = 0; i < n; ++i) ends[i] = sum += plan.at(i)->length(0);
    collectPieces();
  }

  void drawLineWork() const;
  void drawTexts();

private:
  double x(double station) const { return view->transToAcad(station, 0.0, 0).x; }
  bool visible(int index) const {
    KxRsDisplayStyle* c = component(index);
    return c != nullptr && c->visibleForDraw(view) != 0;
  }
  // Component `index` of the plan list; null past its end.
  KxRsDisplayStyle* component(int index) const {
    return index >= 0 && index < style.displayStyle2dCount() ? style.displayStyle2dAt(index) : nullptr;
  }
  void traits(int index) const { component(index)->setSubEntityTraits(draw->subEntityTraits(), view); }
  int kindOf(int i) const { return i < 0 || i >= n ? -1 : static_cast<int>(plan.at(i)->type()); }
  bool isTangent(int i) const { return kindOf(i) == KxSt::kPlanEntityTangent; }

  void collectPieces();
  void span(const HpPiece& p, double& m, double& l) const;
  void drawCurveBump(const HpPiece& p) const;

  double measureText(const CString& text, double h, bool tall) const;
  double measure(const CString& text, double h) const { return measureText(text, h, false); }
  double fitToRoom(const CString& text, double full, double room, double& width) const;
  bool place(int component, const CString& text, double h, double px, double py, int attachment, bool upright) const;
  void border(double station, double limit, const CString& prefix, double room = -1.0) const;
  void spiralGroup(int t, double tangentLength) const;
  void groupStation(double at, double room, double yB) const;
  void groupLength(const CString& longForm, const CString& shortForm, double at, int attachment, double yB,
                   double groupWidth, const CString& placedLong = CString()) const;
  void curveText(const HpPiece& p) const;
  void elementBorders(const HpPiece& p, int k) const;
  void tangentText(const HpPiece& p) const;
  void innerSpiralText(const HpPiece& p) const;

  KxDbProfileViewBandStyleHG& style;
  ZcGiWorldDraw* draw;
  KxDbProfileView* view;
  const KxRsAlignmentPlan& plan;
  const double stationFrom, stationTo;
  const double H, yM, hs, d;
  ZcDbDatabase* db;
  const int n;
  std::vector<double> ends;
  std::vector<HpPiece> pieces;
  std::unique_ptr<KxStValue> distance, stationValue, curveLen, curveAng, spiralLen;
};

// The elements used, clipped to the band's range.
void HpStrip::collectPieces() {
  for (int i = 0; i < n; ++i) {
    double s = i == 0 ? plan.startStation() : ends[i - 1], t = ends[i];
    const bool inView = KxDbProfileViewBandStyleHG::inRange(s, view->startStation(), view->endStation()) != 0 ||
                        view->isStationValid(t) != 0;
    if (!inView || (KxDbProfileViewBandStyleHG::inRange(s, stationFrom, stationTo) == 0 &&
                    KxDbProfileViewBandStyleHG::inRange(t, stationFrom, stationTo) == 0))
      continue;
    s = std::max(s, stationFrom);
    const bool last = t > stationTo;
    t = std::min(t, stationTo);
    pieces.push_back({i, s, t});
    if (last) break;
  }
}

// The curve span: widened by the spirals joining it to another curve.
void HpStrip::span(const HpPiece& p, double& m, double& l) const {
  m = p.s, l = p.t;
  const int i = p.index;
  if (kindOf(i + 1) == KxSt::kPlanEntitySpiral && kindOf(i + 2) != -1 && !isTangent(i + 2))
    l += plan.at(i + 1)->length(0) * (kindOf(i + 2) == KxSt::kPlanEntitySpiral ? 1.0 : 0.5);
  if (i >= 2 && kindOf(i - 1) == KxSt::kPlanEntitySpiral && !isTangent(i - 2))
    m -= plan.at(i - 1)->length(0) * (kindOf(i - 2) == KxSt::kPlanEntitySpiral ? 1.0 : 0.5);
}

// Pass 1: tangents and outer spirals on the middle line, curves as bumps.
void HpStrip::drawLineWork() const {
  for (const HpPiece& p : pieces) {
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
      drawCurveBump(p);
    }
  }
}

// A curve: quarter circles joined by a line a quarter band off the middle
// line toward its turning side, or half an ellipse where it is too narrow.
void HpStrip::drawCurveBump(const HpPiece& p) const {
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

// The width (or, `tall`, the height) the text has at height `h`.
double HpStrip::measureText(const CString& text, double h, bool tall) const {
  ZcDbMText m;
  if (db != nullptr) m.setDatabaseDefaults(db);
  if (!style.textStyle().isNull()) m.setTextStyle(style.textStyle());
  m.setTextHeight(h);
  m.setContents(text.GetString());
  return tall ? m.actualHeight() : m.actualWidth();
}

// The height from `full` down at which the text is no wider than `room`;
// `width` is its width at `full`.
double HpStrip::fitToRoom(const CString& text, double full, double room, double& width) const {
  width = measure(text, full);
  return width >= room && width > 0.0 ? full * room / width : full;
}

// Draws a text at height `h` attached at the point (upright: turned a
// quarter to the left); false, drawing nothing, below the least height.
bool HpStrip::place(int component, const CString& text, double h, double px, double py, int attachment,
                    bool upright) const {
  if (h < style.projMinTextHeight() || text.IsEmpty()) return false;
  ZcDbMText m;
  if (db != nullptr) m.setDatabaseDefaults(db);
  if (!style.textStyle().isNull()) m.setTextStyle(style.textStyle());
  m.setTextHeight(h);
  m.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
  if (upright) m.setDirection(ZcGeVector3d(0.0, 1.0, 0.0));
  m.setLocation(ZcGePoint3d(px, py, 0.0));
  m.setContents(text.GetString());
  this->component(component)->setSubEntityTraits(draw->subEntityTraits(), &m);
  kxstDrawMText(draw, &m);
  return true;
}

// A border station: rotated text left of a tick reaching up the band, no
// wider than `limit` and, where `room` is given, lower than it.
void HpStrip::border(double station, double limit, const CString& prefix, double room) const {
  if (!visible(32)) return;
  const CString text = prefix + HpFormat(stationValue, station);
  const double full = style.projStationTextHeight();
  double h = full;
  const double width = measure(text, h);
  if (room < 0.0) {
    if (width > limit && width > 0.0) h *= limit / width;
  } else if ((width >= limit || h >= room) && width > 0.0) {
    h = std::min(room, limit * full / width);
  }
  traits(32);
  HpLine(draw, x(station), yM, x(station), yM + H * 7.0 / 16.0);
  place(32, text, h, x(station) - d * 1.2 * h, yM + H * 7.0 / 16.0, 3, true);
}

// The spirals and curves after tangent `t` up to the next tangent: a
// bracket under them with the stations and lengths of the outer spirals.
void HpStrip::spiralGroup(int t, double tangentLength) const {
  int next = t + 1;
  while (next < n && !isTangent(next)) ++next;
  if (next >= n) return;
  const double from = ends[t], to = ends[next - 1], yB = yM - H * 3.0 / 8.0;
  const bool endsInView = view->isStationValid(to) != 0;
  const double drawnTo = endsInView ? to : view->endStation();
  const double groupWidth = std::fabs(x(drawnTo) - x(from));
  traits(32);
  HpLine(draw, x(from), yM, x(from), yB);
  HpLine(draw, x(from), yB, x(drawnTo), yB);
  if (endsInView) HpLine(draw, x(to), yM, x(to), yB);
  const KxRsPlanEntity* first = plan.at(t + 1);
  groupStation(from, tangentLength * hs, yB);
  if (view->isStationValid(ends[t + 1]) != 0)
    groupLength(CString(L" L1- ") + HpFormat(spiralLen, first->length(0)), CString(L" L1"), x(from), d > 0 ? 7 : 9,
                yB, groupWidth);
  const int lastIndex = next - 1;
  if (kindOf(lastIndex) == KxSt::kPlanEntitySpiral &&
      view->isStationValid(ends[lastIndex - 1]) != 0) {
    groupStation(drawnTo, groupWidth, yB);
    // Measured with two leading spaces, placed with one.
    const CString length = HpFormat(spiralLen, plan.at(lastIndex)->length(0));
    groupLength(CString(L"  L2- ") + length, CString(L"  L2"), x(drawnTo) - d * 1.2 * style.projStationTextHeight(),
                d > 0 ? 9 : 7, yB, groupWidth, CString(L" L2- ") + length);
  }
}

// A rotated station ending at the group's bracket, fitted to its room.
void HpStrip::groupStation(double at, double room, double yB) const {
  const CString text = HpFormat(stationValue, at);
  double h = style.projStationTextHeight();
  const double width = measure(text, h);
  if (width >= H * 3.0 / 8.0 && width > 0.0) h *= H * 3.0 / 8.0 / width;
  h = std::min(h, room / 1.1);
  place(32, text, h, x(at) - d * 1.1 * h, yB, 1, true);
}

// A spiral's length over the group's bracket, the long form or else the
// short.
void HpStrip::groupLength(const CString& longForm, const CString& shortForm, double at, int attachment, double yB,
                          double groupWidth, const CString& placedLong) const {
  if (!visible(31)) return;
  for (int form = 0; form < 2; ++form) {
    const CString& text = form == 0 ? longForm : shortForm;
    double h = style.projSpiralTextHeight();
    if (1.1 * h > H * 0.125) h = H * 0.125 / 1.1;
    const double width = measure(text, h);
    if (width >= groupWidth / 2.0 && width > 0.0) h *= groupWidth / 2.0 / width;
    const CString& placed = form == 0 && !placedLong.IsEmpty() ? placedLong : text;
    if (place(31, placed, h, at, yB + 1.1 * h, attachment, false)) return;
  }
}

// A curve's angle, radius, length and tangent: on one line over the bump,
// or on four lines where one line would fall below the least height.
void HpStrip::curveText(const HpPiece& p) const {
  const KxRsPlanEntity* e = plan.at(p.index);
  const KxRsPlanEntityCurve* c = e->asCurve();
  double m = 0.0, l = 0.0;
  span(p, m, l);
  const CString A = L"У- " + HpFormat(curveAng, c->angle()), Rt = L"Р- " + HpFormat(curveLen, std::fabs(c->radius()));
  const CString K = L"К- " + HpFormat(curveLen, std::fabs(e->length(0))),
                T = L"Т- " + HpFormat(curveLen, std::fabs(c->tangent()));
  const CString one = L" " + A + L" " + Rt + L" " + K + L" " + T;
  const double room = (l - m) * hs, cx = x((l + m) / 2.0);
  const double full = style.projCurveTextHeight();
  double width = 0.0;
  const double h = fitToRoom(one, full, room, width);
  if (h >= style.projMinTextHeight()) {
    place(30, one, h, cx, yM + h / 2.0, 8, false);
    return;
  }
  const CString four = A + L"\n" + Rt + L"\n" + K + L"\n" + T;
  // The four lines hang from their top: below yM + H/8 for a curve to the
  // right, and mirrored about the middle line (their top at yM - H/8 +
  // their height) for one to the left.
  const double widest = measure(four, full);
  const double tall = measureText(four, full, true);
  const double h4 = widest > 0.0 && tall > 0.0 ? std::min(full * room / widest, full * H * 0.5 / tall) : 0.0;
  const double blockHeight = h4 > 0.0 ? measureText(four, h4, true) : 0.0;
  const bool pos = c->radius() > 0.0;
  place(30, four, h4, cx, pos ? yM + H * 0.125 : yM - H * 0.125 + blockHeight, 2, false);
}

// The border stations of a curve or spiral: at its start (a curve's where
// its span starts) and at its end unless the next element owns that.
void HpStrip::elementBorders(const HpPiece& p, int k) const {
  double spanStart = p.s, spanEnd = p.t;
  if (k == KxSt::kPlanEntityCurve) span(p, spanStart, spanEnd);
  border(spanStart, H * 0.25, CString());
  const int nk = kindOf(p.index + 1);
  const bool nextOwns =
      nk == KxSt::kPlanEntityCurve || (nk == KxSt::kPlanEntitySpiral && kindOf(p.index + 2) == KxSt::kPlanEntityCurve);
  if (!nextOwns) border(p.t, H * 0.3125, CString(L" "), (p.t - p.s) * hs - 0.1 * style.projStationTextHeight());
}

// A tangent's length over the middle line, or upright where it does not
// fit lying down.
void HpStrip::tangentText(const HpPiece& p) const {
  const CString text = HpFormat(distance, plan.at(p.index)->length(0));
  const double room = (p.t - p.s) * hs;
  const double full = style.projTangentTextHeight();
  double width = 0.0;
  const double h = fitToRoom(text, full, room, width);
  if (h >= style.projMinTextHeight()) {
    place(29, text, h, x((p.s + p.t) / 2.0), yM + 1.3 * h, 8, false);
  } else if (width > 0.0) {
    const double hv = std::min({full, room / 1.1, (H - 0.3 * full) * full / width});
    place(29, text, hv, x((p.s + p.t) / 2.0) - 0.5 * hv, yM + 0.3 * hv, 1, true);
  }
}

// The length of a spiral between two curves, over the bracket's line.
void HpStrip::innerSpiralText(const HpPiece& p) const {
  const KxRsPlanEntity* e = plan.at(p.index);
  const double shorter = std::min(plan.at(p.index - 1)->length(0), plan.at(p.index + 1)->length(0));
  const double room = (e->length(0) + shorter / 2.0) * hs;
  for (const CString& text :
       {CString(L"L- ") + HpFormat(spiralLen, e->length(0)), CString(L" L ") + HpFormat(spiralLen, e->length(0))}) {
    double h = style.projSpiralTextHeight();
    if (1.1 * h > H * 0.125) h = H * 0.125 / 1.1;
    const double width = measure(text, h);
    if (width >= room && width > 0.0) h *= room / width;
    if (place(31, text, h, x((p.s + p.t) / 2.0), yM - H * 3.0 / 8.0 + 1.1 * h, 8, false)) break;
  }
}

// Pass 2: texts, each fitted into its space or left out.
void HpStrip::drawTexts() {
  distance = HpValue(KxSt::kValueDistance, style.projTangentFormat());
  stationValue = HpValue(KxSt::kValueStation, style.projStationFormat());
  curveLen = HpValue(KxSt::kValueDistance, style.projCurveLenFormat());
  curveAng = HpValue(KxSt::kValueAngle, style.projCurveAngFormat());
  spiralLen = HpValue(KxSt::kValueDistance, style.projSpiralFormat());
  for (size_t j = 0; j < pieces.size(); ++j) {
    const HpPiece& p = pieces[j];
    const int k = kindOf(p.index);
    if (k == KxSt::kPlanEntityCurve && visible(30)) curveText(p);
    if (k != KxSt::kPlanEntityTangent) elementBorders(p, k);
    if (k == KxSt::kPlanEntityTangent) {
      if (visible(29)) tangentText(p);
      // The joint of two tangents: the first one's own end.
      if (isTangent(p.index + 1)) border(ends[p.index], H * 0.3125, CString());
      if (kindOf(p.index + 1) == KxSt::kPlanEntitySpiral && (visible(31) || visible(32)))
        spiralGroup(p.index, p.t - p.s);
    }
    if (k == KxSt::kPlanEntitySpiral && !isTangent(p.index - 1) && !isTangent(p.index + 1) && p.index > 0 &&
        p.index < n - 1 && visible(31))
      innerSpiralText(p);
  }
}

}  // namespace

int KxDbProfileViewBandStyleHG::drawBandProj(ZcGiWorldDraw* draw, double bandY, KxDbProfileView* view,
                                             const KxRsAlignmentPlan& plan, double stationFrom, double stationTo) {
  assertReadEnabled();
  // Without a drawing or a view there is nowhere to draw (using either
  // would stop the host).
  if (draw == nullptr || view == nullptr || plan.count() == 0) return 0;
  HpStrip strip(*this, draw, bandY, view, plan, stationFrom, stationTo);
  strip.drawLineWork();
  strip.drawTexts();
  return 1;
}
