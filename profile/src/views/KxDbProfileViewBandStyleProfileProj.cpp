// The profile-data band's projected form: kilometre and station texts,
// upright elevation or elevation-difference texts pushed apart where they
// overlap, or distance cells with their borders and cut-station boxes.
#include "KxDbProfileViewBandStyleProfile.h"
#include "BandStyleProfileParts.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "ProfileBandStations.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/Text.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using PjStyle = KxDbProfileViewBandStyleProfile;

// Measures the text where it stands now, dropping z. Call it only after place() or
// adjustAlignment(), and measure again after any later move, turn or change of height, because the
// box does not follow the text.
ZcGeBoundBlock2d PjBox(const ZcDbText& text) {
  ZcDbExtents e;
  text.getGeomExtents(e);
  return ZcGeBoundBlock2d(ZcGePoint2d(e.minPoint().x, e.minPoint().y), ZcGePoint2d(e.maxPoint().x, e.maxPoint().y));
}

// Draws at once at z 0 with whatever traits were last set on draw, so the caller sets the
// component's traits first.
void PjLine(ZcGiWorldDraw* draw, double x1, double y1, double x2, double y2) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(x1, y1, 0.0), ZcGePoint3d(x2, y2, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

// An empty format is passed on as a null pointer, not as an empty string. The caller owns the
// result, and the steps that format through it directly test it for null first.
std::unique_ptr<KxStValue> PjValue(KxSt::ValueType type, const CString& format) {
  return std::unique_ptr<KxStValue>(kxstDefaultValue(type, nullptr, format.IsEmpty() ? nullptr : format.GetString()));
}

// True where s lies between the profile's first and last PVI (at 0 for a
// profile without PVIs).
bool PjWithinPVIs(const KxDbProfile* p, double s) {
  // Dereferences p without a test: drawElevations rules out a null profile 1 before its loop and
  // tests profile 2 ahead of each call.
  const double lo = p->pviCount() > 0 ? p->startStation() : 0.0;
  const double hi = p->pviCount() > 0 ? p->endStation() : 0.0;
  return PjStyle::inRange(s, lo, hi) != 0;
}

// The projected band in one view: its lines, its station range and the
// numbering it counts in; each step draws one form.
class PjBand {
public:
  // The view's database is preferred and the style's own is the fallback; both may be null, which
  // newText allows for. ptol is the size of the last shown decimal: a precision of 2 gives 0.01,
  // so bounds or lengths closer than that count as equal.
  PjBand(PjStyle& style, ZcGiWorldDraw* draw, KxDbProfileView* view, double bottom, double from, double to)
      : style(style), draw(draw), view(view), bottom(bottom), top(bottom + style.height()),
        middle(bottom + style.height() / 2.0), from(from), to(to), gtol(ZcGeContext::gTol.equalPoint()),
        ptol(std::pow(10.0, -style.precision())),
        db(view->database() != nullptr ? view->database() : style.database()),
        alignment(KxMtProfile::alignmentView()) {
    // The numbering has to be filled before its 100-metre entry is taken, because blocks points
    // into it.
    kxpfBandNumbering(numbering, alignment, view);
    blocks = &numbering.at(KxSt::kStationDelimiter100);
  }

  void drawStations();
  void drawElevations(KxDbProfile* profile1, KxDbProfile* profile2, const ZcArray<CString>* names, bool difference);
  void drawDistances(KxDbProfile* profile1, KxDbProfile* profile2);

private:
  double x(double s) const { return view->transToAcad(s, 0.0, 0).x; }
  // Tests against the view's own extent, whereas inBand tests against the from..to stretch handed
  // in for this drawing. A station has to pass both where both are asked.
  bool inView(double s) const { return kxpfBandInView(*view, s, gtol); }
  bool inBand(double s) const { return PjStyle::inRange(s, from, to) != 0; }
  // A component without a display style counts as hidden. Code that has seen true here can
  // therefore use profileDisplay() for the same number without a null test.
  bool visible(int i) const {
    KxRsDisplayStyle* c = kxpfband::profileDisplay(style, i);
    return c != nullptr && c->visibleForDraw(view) != 0;
  }
  std::unique_ptr<ZcDbText> newText(int component, double textHeight) const;
  // Text that is not left-aligned hangs on its alignment point, and its real position is only
  // worked out by adjustAlignment(). Without that second call the text would be drawn and measured
  // at its old place.
  void place(ZcDbText& text, double px, double py) const {
    text.setAlignmentPoint(ZcGePoint3d(px, py, 0.0));
    text.adjustAlignment(db);
  }

  void collectElevationStations(ZcArray<double>& stations, KxDbProfile* profile1, KxDbProfile* profile2,
                                const ZcArray<CString>* names) const;
  void appendAlignmentPoints(ZcArray<double>& stations) const;
  void moveOffDrawn(ZcDbText& text, const ZcArray<ZcGeBoundBlock2d>& drawn) const;
  void distanceBounds(ZcArray<double>& bounds, KxDbProfile* profile1, KxDbProfile* profile2, bool equations) const;
  void edges(double a, double b, double& left, double& right) const;
  // A cell is taken whole or not at all: both ends must be valid in the view and lie in the band,
  // and it must be at least 0.001 wide as drawn. The width is absolute, so a reversed view passes
  // too.
  bool usable(double a, double b) const {
    return std::fabs(x(b) - x(a)) >= 0.001 && view->isStationValid(a) != 0 && view->isStationValid(b) != 0 &&
           inBand(a) && inBand(b);
  }
  bool cellBorders(double a, double b, int component, ZcGiSubEntityTraits& traits, double& left,
                   double& right) const;
  std::optional<double> lowerToClear(ZcDbText& text, double limit, double full) const;
  void drawDistanceCells(const ZcArray<double>& bounds, bool equations, ZcDbText& text, KxStValue* distance,
                         ZcGiSubEntityTraits& traits) const;
  void drawEquationCells(ZcDbText& text, KxStValue* equation, ZcGiSubEntityTraits& traits) const;
  void drawEquationLabel(ZcDbText& text, KxStValue& equation, double s1, double s2, double left, double right,
                         ZcGiSubEntityTraits& traits) const;

  PjStyle& style;
  ZcGiWorldDraw* draw;
  KxDbProfileView* view;
  const double bottom, top, middle;
  const double from, to;
  const double gtol, ptol;
  ZcDbDatabase* db;
  KxDbAlignment* alignment;
  KxStStationEquations numbering;
  // Points into this object's own numbering member, so a copied PjBand would still refer to the
  // numbering of the object it was copied from.
  KxStStationEquation* blocks = nullptr;
};

// A middle-aligned text of the component, in the style's text style.
std::unique_ptr<ZcDbText> PjBand::newText(int component, double textHeight) const {
  // Database defaults go in first, so that the text style, height and component properties set
  // after them win. A null db just leaves the defaults out.
  auto text = std::make_unique<ZcDbText>();
  if (db != nullptr) text->setDatabaseDefaults(db);
  if (!style.textStyle().isNull()) text->setTextStyle(style.textStyle());
  text->setHeight(textHeight);
  text->setHorizontalMode(ZcDb::kTextMid);
  if (KxRsDisplayStyle* c = kxpfband::profileDisplay(style, component); c != nullptr) c->setEntityProperties(text.get(), view);
  return text;
}

// Kilometre numbers at the kilometre blocks, station texts at the others.
void PjBand::drawStations() {
  // One text object per component is reused for all stations: its string and place change, and
  // worldDraw puts it out before the next station overwrites it.
  if (!visible(21) && !visible(22)) return;
  auto stationText = newText(22, style.projStationTextHeight());
  auto kilometreText = newText(21, style.projKilometreTextHeight());
  auto stationValue = PjValue(KxSt::kValueStation, style.projStationFormat());
  auto kilometreValue = PjValue(KxSt::kValueInteger, style.projKilometreFormat());
  ZcArray<double> list(0, 32);
  kxpfBandRegularStations(list, alignment, *blocks, 0, 5.0);
  // Blocks per kilometre; none when the station index gives no whole divisor.
  int divisor = 10;
  // An index of 100 gives 10 blocks per kilometre and 200 gives 5. An index of 2000 gives 0.5, cut
  // to 0, and the divisor > 0 test below then keeps the modulo from dividing by zero, so no
  // station counts as a kilometre.
  if (alignment != nullptr && alignment->useStationIndex() != 0)
    divisor = alignment->stationIndex() > 0.0 ? static_cast<int>(1000.0 / alignment->stationIndex()) : 0;
  for (int i = 0; i < list.length(); ++i) {
    const double s = list[i];
    if (view->isStationValid(s) == 0 || !inBand(s)) continue;
    int block = 0;
    double remainder = 0.0;
    // An alignment with its own station index numbers the blocks by its own equations and index;
    // otherwise the band's 100-metre numbering does. The divisor above is chosen by the same
    // condition, and the two must stay in step.
    const int found = alignment != nullptr && alignment->useStationIndex() != 0
                          ? alignment->equations().externalStation(s, block, remainder, alignment->stationIndex(),
                                                                   ZcGeContext::gTol)
                          : blocks->externalStation(s, block, remainder, ZcGeContext::gTol);
    // With a divisor of 10, block 20 is a kilometre and shows 2, while block 23 gets a station
    // text. block is meaningful only where found is not 0.
    const bool kilometre = found != 0 && divisor > 0 && block % divisor == 0;
    if (kilometre) {
      // A kilometre whose component is hidden leaves a gap: it does not fall back to the station
      // text.
      if (!visible(21) || kilometreValue == nullptr) continue;
      kilometreText->setTextString(kilometreValue->valueString(block / divisor).GetString());
      place(*kilometreText, x(s), middle);
      kilometreText->worldDraw(draw);
    } else if (visible(22)) {
      stationText->setTextString(KxMtProfile::stationToStringView(s, stationValue.get()).GetString());
      place(*stationText, x(s), middle);
      stationText->worldDraw(draw);
    }
  }
}

// Upright elevations of profile 1 (or its differences from profile 2) at
// the stations the style picks, each moved off the texts drawn before it.
void PjBand::drawElevations(KxDbProfile* profile1, KxDbProfile* profile2, const ZcArray<CString>* names,
                            bool difference) {
  // A difference needs both profiles, a plain elevation only profile 1. The steps below rely on
  // this and use profile 1 untested, but profile 2 may still be null in the elevation form.
  if (difference ? (!visible(24) || profile1 == nullptr || profile2 == nullptr)
                 : (!visible(23) || profile1 == nullptr))
    return;
  auto text = newText(difference ? 24 : 23,
                      difference ? style.projElevationDifferenceTextHeight() : style.projElevationTextHeight());
  text->setVerticalMode(ZcDb::kTextVertMid);
  text->setRotation(std::numbers::pi / 2.0);
  auto value = PjValue(KxSt::kValueElevation,
                       difference ? style.projElevationDifferenceFormat() : style.projElevationFormat());
  ZcArray<double> stations(0, 64);
  collectElevationStations(stations, profile1, profile2, names);
  ZcArray<ZcGeBoundBlock2d> drawn(0, 32);
  for (int i = 0; i < stations.length(); ++i) {
    const double s = stations[i];
    // When profile 2 is given, its PVI range narrows the stations in the elevation form as well,
    // not only for differences.
    if (!inView(s) || !inBand(s) || !PjWithinPVIs(profile1, s) || (profile2 != nullptr && !PjWithinPVIs(profile2, s)))
      continue;
    const double e1 = profile1->elevationAt(s);
    double shown = e1;
    if (difference) {
      // A missing elevation of either profile gives no difference: taken
      // as a number it would show as a difference of 1e20.
      const double e2 = profile2->elevationAt(s);
      // Profile 1 minus profile 2, so the sign tells which is higher: 105.20 and 103.70 give 1.50,
      // the other way round -1.50.
      shown = e1 == KxSt::kNoValue || e2 == KxSt::kNoValue ? KxSt::kNoValue : e1 - e2;
    }
    if (std::fabs(shown - KxSt::kNoValue) <= gtol || value == nullptr) continue;
    text->setTextString(value->valueString(shown).GetString());
    place(*text, x(s), middle);
    // The text must be at its nominal place before it is moved off its neighbours, and it must be
    // drawn before its box is recorded.
    moveOffDrawn(*text, drawn);
    text->worldDraw(draw);
    ZcGeBoundBlock2d after = PjBox(*text);
    // Only the recorded box is widened by the minimum distance. The next text is tested with its
    // bare box, so the gap between two texts is counted once.
    after.swell(style.projMinTextDist());
    drawn.append(after);
  }
}

// The stations the elevations stand at, in the order the style lists its
// kinds of points.
void PjBand::collectElevationStations(ZcArray<double>& stations, KxDbProfile* profile1, KxDbProfile* profile2,
                                      const ZcArray<CString>* names) const {
  // The order of these appends matters: drawElevations places texts in this order, so an earlier
  // kind of point keeps its place and a later one is moved aside.
  if (style.projPointStart() != 0) stations.append(profile1->startStation());
  if (style.projPointEnd() != 0) stations.append(profile1->endStation());
  if ((style.projPointKilometre() != 0 || style.projPointStationMajor() != 0 || style.projPointStationMinor() != 0) &&
      alignment != nullptr)
    appendAlignmentPoints(stations);
  if (style.projPointPVIProfile1() != 0) profile1->getPVIStation(stations, 0.0, 0);
  if (style.projPointPVIProfile2() != 0 && profile2 != nullptr) profile2->getPVIStation(stations, 0.0, 0);
  const struct {
    KxDbProfile* profile;
    int vg, extremum;
  } roles[2] = {{profile1, style.projPointVGProfile1(), style.projPointExtremumProfile1()},
                {profile2, style.projPointVGProfile2(), style.projPointExtremumProfile2()}};
  // Both profiles' VG points are collected here before the crossings, and the extremum points in a
  // second loop after them. Merging the two loops would change which texts give way.
  for (const auto& role : roles) {
    if (role.profile == nullptr || role.vg == 0) continue;
    ZcGePoint2dArray points;
    role.profile->getVGPoints(points);
    for (int i = 0; i < points.length(); ++i) stations.append(points[i].x);
  }
  // Where the profiles cross in this view, at the stations of the drawn
  // points.
  if (style.projPointIntersect() != 0 && profile2 != nullptr) {
    ZcGePoint3dArray crossings;
    // The crossings come as points in drawing coordinates, so each is turned back into a station;
    // x of the result is the station and its elevation is not used.
    if (kxpfBandCrossings(*profile1, *profile2, *view, false, crossings))
      for (int i = 0; i < crossings.length(); ++i) stations.append(view->transToStEl(crossings[i], 0).x);
  }
  for (const auto& role : roles) {
    if (role.profile == nullptr || role.extremum == 0) continue;
    ZcGePoint2dArray points;
    role.profile->getExtremumPoints(points);
    for (int i = 0; i < points.length(); ++i) stations.append(points[i].x);
  }
  if (style.projPointStationData() != 0 && names != nullptr) kxpfBandAppendStationData(stations, *profile1, *names);
}

// The alignment's kilometres, stations and intermediate points the style
// asks for.
void PjBand::appendAlignmentPoints(ZcArray<double>& stations) const {
  ZcArray<double> list(0, 32);
  alignment->getStationLength(list, 0, 1, style.projPointStationMinorStep(), KxSt::kStationDelimiter100);
  const KxStStationEquation& own = alignment->equations().at(KxSt::kStationDelimiter100);
  // The sign carries the kind of station: values from 0 up are major, negative ones are minor and
  // hold the station as their absolute value. An entry of -150 is thus appended as 150 where minor
  // stations are asked for.
  for (int i = 0; i < list.length(); ++i) {
    const double e = list[i];
    if (style.projPointKilometre() != 0) {
      int found = 0, block = 0;
      // A failed block lookup ends the work for this entry, so its major and minor tests are
      // skipped too. The lookup runs only when kilometres are asked for.
      if (!kxpfBandAlignmentBlock(*alignment, e, own, false, found, block)) continue;
      // Kilometres of the projected form are every tenth block.
      if (found != 0 && block % 10 == 0) stations.append(e);
    }
    if (style.projPointStationMajor() != 0 && e >= 0.0) stations.append(e);
    if (style.projPointStationMinor() != 0 && e < 0.0) stations.append(std::fabs(e));
  }
}

// One pass over the boxes drawn before: the text moves off each it meets.
void PjBand::moveOffDrawn(ZcDbText& text, const ZcArray<ZcGeBoundBlock2d>& drawn) const {
  const ZcGeBoundBlock2d box = PjBox(text);
  for (int k = 0; k < drawn.length(); ++k) {
    const ZcGeBoundBlock2d& p = drawn[k];
    if (box.isDisjoint(p)) continue;
    const ZcGePoint2d pmin = p.getMinPoint(), pmax = p.getMaxPoint(), bmin = box.getMinPoint(), bmax = box.getMaxPoint();
    ZcGePoint3d at = text.alignmentPoint();
    // With a drawn box from x 10 to 14, a text from 12 to 15 shifts right by 14 - 12 = 2 and then
    // starts at 14. A text from 8 to 11 shifts left by 11 - 10 = 1 and then ends at 10. The height
    // y stays as it was.
    if (pmin.x <= bmin.x && bmin.x <= pmax.x) at.x += pmax.x - bmin.x;
    else if (pmin.x <= bmax.x && bmax.x <= pmax.x) at.x -= bmax.x - pmin.x;
    place(text, at.x, at.y);
  }
}

// Distance cells between regular stations and the profiles' points, and
// the stretches of station equations boxed with their lengths.
void PjBand::drawDistances(KxDbProfile* profile1, KxDbProfile* profile2) {
  // The equation boxes belong to this form and do not stand alone: with components 25 and 26 both
  // hidden nothing is drawn, even where 27 or 28 is visible. A profile of type 1 in either place
  // also stops the form.
  if ((!visible(25) && !visible(26)) || (profile1 != nullptr && profile1->profileType() == 1) ||
      (profile2 != nullptr && profile2->profileType() == 1))
    return;
  // This flag has to be the same for the bounds, the distance cells and the equation cells. It
  // decides both that an equation's stretch is kept as one cell and that drawDistanceCells leaves
  // that cell to drawEquationCells.
  const bool equations = visible(28) || visible(27);
  ZcArray<double> bounds(0, 64);
  distanceBounds(bounds, profile1, profile2, equations);
  auto text = newText(25, style.projDistanceTextHeight());
  text->setVerticalMode(ZcDb::kTextVertMid);
  auto distance = PjValue(KxSt::kValueDistance, style.projDistanceFormat());
  auto equation = PjValue(KxSt::kValueDistance, style.projEquationFormat());
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  drawDistanceCells(bounds, equations, *text, distance.get(), traits);
  if (!equations) return;
  drawEquationCells(*text, equation.get(), traits);
}

// The cells' bounds in order, without repeats; an equation's stretch is
// one cell where equations are shown.
void PjBand::distanceBounds(ZcArray<double>& bounds, KxDbProfile* profile1, KxDbProfile* profile2,
                            bool equations) const {
  kxpfBandRegularStations(bounds, alignment, *blocks, 0, 5.0);
  // The sign is dropped before sorting; a negative entry would otherwise sort ahead of station 0
  // and form a false cell.
  for (int i = 0; i < bounds.length(); ++i) bounds[i] = std::fabs(bounds[i]);
  for (KxDbProfile* p : {profile1, profile2}) {
    if (p == nullptr) continue;
    p->getVGPStation(bounds, 0.0, 0);
    p->getPVIStation(bounds, 0.0, 0);
  }
  kxpfBandAppendEquationBounds(bounds, *blocks);
  // drawDistanceCells takes each neighbouring pair as a cell, so the bounds must be in order.
  // Regular stations 0, 100 and 200 with a PVI at 140 give the cells 0-100, 100-140 and 140-200.
  std::sort(bounds.begin(), bounds.end());
  kxpfBandDropRepeats(bounds, ptol);
  // Comes last, once the equation's own ends are in the list. For a stretch from 120 to 150 a PVI
  // at 130 goes, leaving one cell that kxpfBandIsEquationCell can match.
  if (equations) kxpfBandDropEquationInteriors(bounds, *blocks);
}

// The drawn left and right edge of the cell [a, b] clipped to the view.
void PjBand::edges(double a, double b, double& left, double& right) const {
  // In a reversed view the larger station lies further left, so the edges are swapped. Callers can
  // then take left as the smaller x, which the fit test in lowerToClear depends on.
  left = x(std::max(a, view->startStation()));
  right = x(std::min(b, view->endStation()));
  if (view->isGraphReversed() != 0) std::swap(left, right);
}

// The drawn edges of the cell [a, b], and its borders where the component
// is shown; false, with nothing drawn, where the cell is not drawn.
bool PjBand::cellBorders(double a, double b, int component, ZcGiSubEntityTraits& traits, double& left,
                         double& right) const {
  // On false, left and right are not touched. On true they are set even when the border component
  // is hidden, because the text is centred between them.
  if (!usable(a, b)) return false;
  edges(a, b, left, right);
  if (visible(component)) {
    kxpfband::profileDisplay(style, component)->setSubEntityTraits(traits, view);
    PjLine(draw, left, bottom, left, top);
    PjLine(draw, right, bottom, right, top);
  }
  return true;
}

// Turns the text upright where it reaches left of `limit`; where it still
// does, the height (from `full`) that would clear the limit. Nothing where
// the text fits.
std::optional<double> PjBand::lowerToClear(ZcDbText& text, double limit, double full) const {
  // With a limit of 11.0, a flat text starting at 9.0 is turned. If it then starts at 10.5 and the
  // full height is 2.0, the result is 2.0 - 0.5 = 1.5. The text stays turned even when nothing is
  // returned, and the result may be zero or negative, so callers compare it with the minimum
  // height.
  if (!(limit > PjBox(text).getMinPoint().x)) return std::nullopt;
  text.setRotation(std::numbers::pi / 2.0);
  text.adjustAlignment(db);
  const double edge = PjBox(text).getMinPoint().x;
  if (!(limit > edge)) return std::nullopt;
  return full - (limit - edge);
}

// Each cell's borders and, unless it is a full 100-metre cell, its length.
void PjBand::drawDistanceCells(const ZcArray<double>& bounds, bool equations, ZcDbText& text,
                               KxStValue* distance, ZcGiSubEntityTraits& traits) const {
  for (int m = 1; m < bounds.length(); ++m) {
    const double a = bounds[m - 1], b = bounds[m];
    const bool own = equations && kxpfBandIsEquationCell(*blocks, a, b);
    double left = 0.0, right = 0.0;
    if (own || !cellBorders(a, b, 26, traits, left, right)) continue;
    // The length is that of the part inside the view, matching the clipped edges the borders are
    // drawn at.
    const double length = std::min(b, view->endStation()) - std::max(a, view->startStation());
    // A full 100-metre cell carries no text.
    if (!visible(25) || std::fabs(length - 100.0) <= ptol || distance == nullptr) continue;
    // The text object is shared by all cells, and the cell before may have turned or shrunk it, so
    // height and rotation are reset before it is measured.
    text.setHeight(style.projDistanceTextHeight());
    text.setRotation(0.0);
    text.setTextString(distance->valueString(length).GetString());
    place(text, (left + right) / 2.0, middle);
    // Fitting is done only where borders are shown, since they are what the text has to clear. A
    // text that would need the minimum height or less is left out, while its cell keeps the
    // borders already drawn.
    if (visible(26)) {
      if (const std::optional<double> h =
              lowerToClear(text, left + style.projMinTextDist(), style.projDistanceTextHeight())) {
        if (*h <= style.projMinTextHeight()) continue;
        text.setHeight(*h);
        text.adjustAlignment(db);
      }
    }
    // cellBorders left the traits of component 26 on the draw, so those of the text component are
    // set again here.
    kxpfband::profileDisplay(style, 25)->setSubEntityTraits(traits, view);
    text.worldDraw(draw);
  }
}

// Each equation's stretch: its borders and its length in a box joined to
// the cell's corners.
void PjBand::drawEquationCells(ZcDbText& text, KxStValue* equation, ZcGiSubEntityTraits& traits) const {
  // Works from the equations themselves rather than from the cell bounds, so each stretch gets at
  // most one pair of borders and one label.
  for (int i = 0; i < blocks->count(); ++i) {
    const double s1 = blocks->at(i).lengthBack, s2 = blocks->at(i).lengthAhead;
    double left = 0.0, right = 0.0;
    if (!cellBorders(s1, s2, 28, traits, left, right)) continue;
    if (!visible(27) || equation == nullptr) continue;
    drawEquationLabel(text, *equation, s1, s2, left, right, traits);
  }
}

// Writes the stretch's length at the cell's centre and joins a box around it to the four corners
// of the cell. The joining lines are drawn even when the text does not fit. The caller has already
// checked that component 27 is visible.
void PjBand::drawEquationLabel(ZcDbText& text, KxStValue& equation, double s1, double s2, double left,
                               double right, ZcGiSubEntityTraits& traits) const {
  double h = style.projEquationTextHeight();
  text.setHeight(h);
  text.setRotation(0.0);
  text.setTextString(equation.valueString(std::fabs(s2 - s1)).GetString());
  place(text, (left + right) / 2.0, middle);
  if (visible(28)) {
    if (const std::optional<double> lower =
            lowerToClear(text, left + style.projMinTextDist() + 0.5, style.projEquationTextHeight())) {
      h = *lower;
      if (h > style.projMinTextHeight()) {
        text.setHeight(h);
        text.adjustAlignment(db);
      } else {
        // Zero marks a text too small to be shown; the test against gtol below then skips it.
        h = 0.0;
      }
    }
  }
  kxpfband::profileDisplay(style, 27)->setSubEntityTraits(traits, view);
  // Starts as a single point at the cell's centre. Without a text the lines thus run to a square
  // of 1 by 1 around that point.
  ZcGeBoundBlock2d box(ZcGePoint2d((left + right) / 2.0, middle), ZcGePoint2d((left + right) / 2.0, middle));
  if (std::fabs(h) > gtol) {
    text.worldDraw(draw);
    box = PjBox(text);
  }
  const ZcGePoint2d lo = box.getMinPoint(), hi = box.getMaxPoint();
  // For a text box from (20, 5) to (24, 7) the lines end at (19.5, 4.5), (19.5, 7.5), (24.5, 4.5)
  // and (24.5, 7.5).
  PjLine(draw, left, bottom, lo.x - 0.5, lo.y - 0.5);
  PjLine(draw, left, top, lo.x - 0.5, hi.y + 0.5);
  PjLine(draw, right, bottom, hi.x + 0.5, lo.y - 0.5);
  PjLine(draw, right, top, hi.x + 0.5, hi.y + 0.5);
}

}  // namespace

// Returns 1 in every case, also when draw or view is null or the form draws nothing. The PjBand
// lives only for this call, which is why it can hold plain pointers to the draw and the view.
int KxDbProfileViewBandStyleProfile::drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                  KxDbProfile* profile1, KxDbProfile* profile2, double from,
                                                  double to, const ZcArray<CString>* names) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr) return 1;
  PjBand band(*this, draw, view, bottom, from, to);
  // A graphic mode without a case here draws nothing. Both elevation forms share one method and
  // differ only in the flag passed.
  switch (m_projectGraphicMode) {
    case kProjStations: band.drawStations(); break;
    case kProjElevations:
    case kProjElevationDifferences:
      band.drawElevations(profile1, profile2, names, m_projectGraphicMode == kProjElevationDifferences);
      break;
    case kProjDistances: band.drawDistances(profile1, profile2); break;
  }
  return 1;
}
