// The vertical-geometry band's projected form: plain lines in colour 1 for
// each tangent (between two verticals) and each curve (a flat line with two
// slopes), with grade, length and station texts, or radius, length and
// station texts, placed by fixed rules.
#include "KxDbProfileViewBandStyleVG.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxGeParabola.h"
#include "KxMtProfile.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCompare.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The caller owns the result. An empty format is passed on as null, not as an empty string.
std::unique_ptr<KxStValue> VpValue(KxSt::ValueType type, const CString& format) {
  return std::unique_ptr<KxStValue>(kxstDefaultValue(type, nullptr, format.IsEmpty() ? nullptr : format.GetString()));
}

// Gives an empty string when no value object can be made; VpText then leaves that label out.
CString VpFormat(KxSt::ValueType type, const CString& format, double v) {
  const std::unique_ptr<KxStValue> value = VpValue(type, format);
  return value != nullptr ? value->valueString(v) : CString();
}

CString VpStation(const CString& format, double station) {
  const std::unique_ptr<KxStValue> value = VpValue(KxSt::kValueStation, format);
  return KxMtProfile::stationToStringView(station, value.get());
}

// Prefers the view's database and falls back to the style's own. The result may still be null,
// which VpLine and VpText check before taking defaults from it.
ZcDbDatabase* VpDatabase(KxDbProfileView* view, ZcDbDatabase* own) {
  return view->database() != nullptr ? view->database() : own;
}

// Only x is taken from the view's transformation; heights in the band come from its bottom and its
// height.
double VpX(KxDbProfileView* view, const ZcGePoint2d& p) { return view->transToAcad(p.x, p.y, 0).x; }

// A span is drawn when both its ends are valid stations of the view inside
// the band's range and it has a length.
bool VpSpanShown(KxDbProfileView* view, const ZcGePoint2d& start, const ZcGePoint2d& end, double startStation,
                 double endStation) {
  // A span that crosses the edge of the range is left out whole, not clipped. Its length is tested
  // on the stations, not on the drawn distance.
  return view->isStationValid(start.x) != 0 && view->isStationValid(end.x) != 0 &&
         KxDbProfileViewBandStyle::inRange(start.x, startStation, endStation) != 0 &&
         KxDbProfileViewBandStyle::inRange(end.x, startStation, endStation) != 0 && kxutDblCmp(start.x, end.x) != 0;
}

// The corners of a projected span: its start and end edges across the band.
template <class Data>
void VpFrame(Data& d, double xs, double xe, double bottom, double top) {
  // The corners follow the stations, so in a reversed view the start edge lies to the right of the
  // end edge. Code that steps inward from an edge has to allow for this.
  d.startLower.set(xs, bottom);
  d.startUpper.set(xs, top);
  d.endLower.set(xe, bottom);
  d.endUpper.set(xe, top);
}

// A host line between two drawing points in colour 1, drawn by itself.
void VpLine(ZcGiWorldDraw* draw, ZcDbDatabase* db, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  // The line exists only for this call and is not added to the database.
  ZcDbLine entity(ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0));
  if (db != nullptr) entity.setDatabaseDefaults(db);
  draw->subEntityTraits().setColor(1);
  entity.worldDraw(draw);
}

// One label of the projected form: drawn only when it has a component that
// shows in the view and a text.
void VpText(ZcGiWorldDraw* draw, ZcDbDatabase* db, KxDbProfileView* view, const ZcDbObjectId& textStyle,
            const decltype(KxDbProfileViewBandStyleVG::BandProjLineLabelsData::grade)& t, const ZcGePoint2d& at,
            ZcDbMText::AttachmentPoint attachment, bool upright) {
  // An empty text is the normal way for a caller to leave a label out.
  if (t.component == nullptr || t.component->visibleForDraw(view) == 0 || t.text.IsEmpty()) return;
  ZcDbMText mtext;
  // The database defaults come first, so that the style, height and placement set after them are
  // the ones that hold.
  if (db != nullptr) mtext.setDatabaseDefaults(db);
  if (!textStyle.isNull()) mtext.setTextStyle(textStyle);
  mtext.setTextHeight(t.height);
  mtext.setAttachment(attachment);
  // Pointing the text direction up makes it read from bottom to top, so its bottom side faces
  // right and its top side left.
  if (upright) mtext.setDirection(ZcGeVector3d(0.0, 1.0, 0.0));
  mtext.setLocation(ZcGePoint3d(at.x, at.y, 0.0));
  mtext.setContents(t.text.GetString());
  t.component->setSubEntityTraits(draw->subEntityTraits(), &mtext);
  kxstDrawMText(draw, &mtext);
}

}  // namespace

// Decides for the tangents whether they stop at a curve's end or run to the PVI itself. Null
// counts as having no curve.
int KxDbProfileViewBandStyleVG::pviHasCurveType(const KxRsProfilePVI* pvi) {
  if (pvi == nullptr) return 0;
  const int type = static_cast<int>(pvi->curveType());
  return type >= 1 && type <= 3 ? 1 : 0;
}

// The mirrorInX functions change their argument in place and also return it. With a false flag
// nothing changes, so callers can pass the view's reversed flag without a branch of their own.
double KxDbProfileViewBandStyleVG::mirrorInX(bool flag, double& value) {
  if (flag) value = -value;
  return value;
}

ZcGeVector2d KxDbProfileViewBandStyleVG::mirrorInX(bool flag, ZcGeVector2d& vector) {
  if (flag) vector.x = -vector.x;
  return vector;
}

ZcGeVector3d KxDbProfileViewBandStyleVG::mirrorInX(bool flag, ZcGeVector3d& vector) {
  if (flag) vector.x = -vector.x;
  return vector;
}

// Swaps the left and right columns of the attachment grid, 1 with 3, 4 with 6 and 7 with 9, and
// keeps the row. The centre column and other values stay as they are.
ZcDbMText::AttachmentPoint KxDbProfileViewBandStyleVG::mirrorInX(bool flag, ZcDbMText::AttachmentPoint& attachment) {
  if (!flag) return attachment;
  switch (static_cast<int>(attachment)) {
    case 1: attachment = static_cast<ZcDbMText::AttachmentPoint>(3); break;
    case 3: attachment = static_cast<ZcDbMText::AttachmentPoint>(1); break;
    case 4: attachment = static_cast<ZcDbMText::AttachmentPoint>(6); break;
    case 6: attachment = static_cast<ZcDbMText::AttachmentPoint>(4); break;
    case 7: attachment = static_cast<ZcDbMText::AttachmentPoint>(9); break;
    case 9: attachment = static_cast<ZcDbMText::AttachmentPoint>(7); break;
    default: break;
  }
  return attachment;
}

// Each step draws the curve at PVI i and then the tangent from i to i + 1, so the loop stops one
// before the last PVI.
int KxDbProfileViewBandStyleVG::drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                             KxDbProfile* profile, double startStation, double endStation,
                                             KxRsStyleSelector* selector) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || profile == nullptr) return 1;
  const int count = profile->pviCount();
  for (int i = 0; i + 1 < count; ++i) {
    KxRsProfilePVI* pvi = profile->pviAt(i);
    switch (static_cast<int>(pvi->curveType())) {
      case 0: break;
      // Curves of type 2 get their radius from the parabola's length and grades, the other two
      // from the PVI's own radius; the drawing after that is shared.
      case 2: drawBandProjParabola(pvi, draw, bottom, view, profile, startStation, endStation, selector); break;
      case 1:
      case 3: drawBandProjCurve(pvi, draw, bottom, view, profile, startStation, endStation, selector); break;
      // This continues the for loop, so a PVI with another curve type skips its following tangent
      // too.
      default: continue;
    }
    drawBandProjLine(i, draw, bottom, view, profile, startStation, endStation, selector);
  }
  return 1;
}

// --- tangents ---

int KxDbProfileViewBandStyleVG::drawBandProjLineOnly(int i, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                     KxDbProfile* profile, double startStation, double endStation,
                                                     KxRsStyleSelector*, BandProjLineData* data) {
  const KxRsProfilePVI* a = profile->pviAt(i);
  const KxRsProfilePVI* b = profile->pviAt(i + 1);
  if (a == nullptr || b == nullptr) return 0;
  // The tangent covers what the curves leave free. With a curve from 80 to 120 on the first PVI
  // and none on the next at 200, it runs from 120 to 200.
  const ZcGePoint2d start = pviHasCurveType(a) != 0 ? a->curveEndPoint() : a->position();
  const ZcGePoint2d end = pviHasCurveType(b) != 0 ? b->curveStartPoint() : b->position();
  if (!VpSpanShown(view, start, end, startStation, endStation)) return 0;
  ZcDbDatabase* db = VpDatabase(view, database());
  const double top = bottom + height(), mid = bottom + height() * 0.5;
  const double xs = VpX(view, start), xe = VpX(view, end);
  BandProjLineData d;
  VpFrame(d, xs, xe, bottom, top);
  // Only the start vertical is drawn here. The next curve or tangent draws its own start vertical
  // at the place where this one ends.
  VpLine(draw, db, d.startLower, d.startUpper);
  double g = b->gradeIn(0);
  // The grade is rounded to the style's precision before its sign is tested, so one that rounds to
  // zero gives a level line at half height.
  kxstStringToDouble(kxstDoubleToString(g, m_gradePrecision, 0, L'0'), g);
  const int cmp = kxutDblCmp(g, 0.0);
  // The ends are copied straight from the frame's corners. drawBandProjLineLabelsOnly recognises a
  // rising or falling line by comparing them with those corners, so ends moved off the corners
  // would be treated as level there.
  d.slopeStart = cmp > 0 ? d.startLower : cmp < 0 ? d.startUpper : ZcGePoint2d(xs, mid);
  d.slopeEnd = cmp > 0 ? d.endUpper : cmp < 0 ? d.endLower : ZcGePoint2d(xe, mid);
  VpLine(draw, db, d.slopeStart, d.slopeEnd);
  // Nothing follows the last PVI to draw its vertical, so the band is closed here.
  if (b == profile->pviLast()) VpLine(draw, db, d.endLower, d.endUpper);
  // The caller's data is written only on success; after a return of 0 it is unchanged.
  if (data != nullptr) *data = d;
  return 1;
}

int KxDbProfileViewBandStyleVG::drawBandProjLineLabelsOnly(int i, ZcGiWorldDraw* draw, double bottom,
                                                           KxDbProfileView* view, KxDbProfile* profile, double, double,
                                                           KxRsStyleSelector*, const BandProjLineData& data,
                                                           const BandProjLineLabelsData& labels) {
  if (profile->pviAt(i + 1) == nullptr) return 0;
  ZcDbDatabase* db = VpDatabase(view, database());
  const bool reversed = view->isGraphReversed() != 0;
  const double mid = bottom + height() * 0.5;
  // Grade: above the middle of the graph line, beside it on its high side.
  auto attachment = ZcDbMText::kBottomCenter;
  double dx = 0.0;
  // For a falling line the text starts 0.2 right of the middle and extends right, where the line
  // drops away. For a rising line it extends left for the same reason. A level line keeps it
  // centred.
  if (data.slopeStart.isEqualTo(data.startUpper) && data.slopeEnd.isEqualTo(data.endLower)) {
    attachment = ZcDbMText::kBottomLeft;
    dx = 0.2;
  } else if (data.slopeStart.isEqualTo(data.startLower) && data.slopeEnd.isEqualTo(data.endUpper)) {
    attachment = ZcDbMText::kBottomRight;
    dx = -0.2;
  }
  // Attachment and offset are mirrored together, since in a reversed view a falling line drops
  // towards the left. Mirroring only one would push the text across the line.
  mirrorInX(reversed, attachment);
  mirrorInX(reversed, dx);
  const ZcGePoint2d centre((data.slopeStart.x + data.slopeEnd.x) / 2.0, (data.slopeStart.y + data.slopeEnd.y) / 2.0);
  VpText(draw, db, view, textStyle(), labels.grade, centre + ZcGeVector2d(dx, 0.2), attachment, false);
  // Length: above the base line, half way between the verticals.
  double half = std::fabs(data.endLower.x - data.startLower.x) / 2.0;
  // In a reversed view the end lies left of the start, so the half width has to be negative: from
  // a start at 100 and an end at 60, 20 becomes -20 and the text stands at 80.
  mirrorInX(reversed, half);
  VpText(draw, db, view, textStyle(), labels.length, ZcGePoint2d(data.startLower.x + half, bottom + 0.2),
         ZcDbMText::kBottomCenter, false);
  // Station: reading upward beside the end vertical.
  if (reversed)
    VpText(draw, db, view, textStyle(), labels.station, ZcGePoint2d(data.endLower.x + 0.2, mid), ZcDbMText::kTopCenter,
           true);
  else
    VpText(draw, db, view, textStyle(), labels.station, ZcGePoint2d(data.endLower.x - 0.2, mid),
           ZcDbMText::kBottomCenter, true);
  return 1;
}

// Draws the tangent first and prepares texts only when it was drawn, working from the corners that
// drawBandProjLineOnly hands back.
int KxDbProfileViewBandStyleVG::drawBandProjLine(int i, ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                 KxDbProfile* profile, double startStation, double endStation,
                                                 KxRsStyleSelector* selector) {
  const KxRsProfilePVI* a = profile->pviAt(i);
  const KxRsProfilePVI* b = profile->pviAt(i + 1);
  if (a == nullptr || b == nullptr) return 0;
  BandProjLineData data;
  if (drawBandProjLineOnly(i, draw, bottom, view, profile, startStation, endStation, selector, &data) == 0) return 0;
  // Has to be the same end point that drawBandProjLineOnly uses, because the station text beside
  // the end vertical is taken from it.
  const ZcGePoint2d end = pviHasCurveType(b) != 0 ? b->curveStartPoint() : b->position();
  // The minimum height is a floor: with a minimum of 1.5 and a tangent height of 1.0 the text is
  // drawn at 1.5.
  const double tangentHeight = std::max(m_projMinTextHeight, m_projTangentTextHeight);
  const double stationHeight = std::max(m_projMinTextHeight, m_projStationTextHeight);
  BandProjLineLabelsData labels;
  // The text shows the grade without its sign; the direction can be seen from the slope of the
  // line.
  labels.grade = {VpFormat(KxSt::kValueGrade, m_projTangentGradeFormat, std::fabs(b->gradeIn(1))), tangentHeight,
                  displayAt(25)};
  // Tangent length: the drawn distance between the two verticals.
  labels.length = {VpFormat(KxSt::kValueDistance, m_projTangentLengthFormat,
                            std::fabs(data.endLower.x - data.startLower.x)),
                   tangentHeight, displayAt(25)};
  labels.station = {VpStation(m_projStationFormat, end.x), stationHeight, displayAt(24)};
  return drawBandProjLineLabelsOnly(i, draw, bottom, view, profile, startStation, endStation, selector, data, labels);
}

// --- vertical curves ---

int KxDbProfileViewBandStyleVG::drawBandProjCurveOnly(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom,
                                                      KxDbProfileView* view, KxDbProfile*, double startStation,
                                                      double endStation, KxRsStyleSelector*, BandProjCurveData* data) {
  // Draws the start vertical, the flat middle and the two slopes, and returns 0 with data
  // unchanged when the span is not shown. The end vertical is left to the tangent that follows.
  if (pvi == nullptr) return 0;
  const ZcGePoint2d start = pvi->curveStartPoint(), end = pvi->curveEndPoint();
  if (!VpSpanShown(view, start, end, startStation, endStation)) return 0;
  ZcDbDatabase* db = VpDatabase(view, database());
  const double top = bottom + height(), mid = bottom + height() * 0.5;
  const double xs = VpX(view, start), xe = VpX(view, end);
  BandProjCurveData d;
  VpFrame(d, xs, xe, bottom, top);
  VpLine(draw, db, d.startLower, d.startUpper);
  // Each slope takes a tenth of the drawn width. From 0 to 50 the step is 5 and the flat part runs
  // from 5 to 45; reversed, from 50 to 0, the step becomes -5 and it runs from 45 to 5.
  double v = std::fabs(xe - xs) / 10.0;
  mirrorInX(view->isGraphReversed() != 0, v);
  d.flatStart.set(xs + v, mid);
  d.flatEnd.set(xe - v, mid);
  VpLine(draw, db, d.flatStart, d.flatEnd);
  // Only a change from rising to falling is drawn from the lower corners. Other curves, including
  // those whose grades share a sign, start and end at the upper ones. This goes by the grades,
  // unlike drawFullBandCurve, which goes by the curve's side.
  const bool crest = pvi->gradeIn() > 0.0 && pvi->gradeOut() < 0.0;
  d.entryStart = crest ? d.startLower : d.startUpper;
  d.exitEnd = crest ? d.endLower : d.endUpper;
  VpLine(draw, db, d.entryStart, d.flatStart);
  VpLine(draw, db, d.flatEnd, d.exitEnd);
  if (data != nullptr) *data = d;
  return 1;
}

int KxDbProfileViewBandStyleVG::drawBandProjCurveLabelsOnly(KxRsProfilePVI*, ZcGiWorldDraw* draw, double bottom,
                                                            KxDbProfileView* view, KxDbProfile*, double, double,
                                                            KxRsStyleSelector*, BandProjCurveData& data,
                                                            const BandProjCurveLabelsData& labels) {
  ZcDbDatabase* db = VpDatabase(view, database());
  const double mid = bottom + height() * 0.5;
  // The radius stands above the middle of the flat line and the length below it, each 0.2 away.
  const ZcGePoint2d middle((data.flatStart.x + data.flatEnd.x) / 2.0, mid);
  VpText(draw, db, view, textStyle(), labels.radius, middle + ZcGeVector2d(0, 0.2), ZcDbMText::kBottomCenter, false);
  VpText(draw, db, view, textStyle(), labels.length, middle - ZcGeVector2d(0, 0.2), ZcDbMText::kTopCenter, false);
  // The station text has to stay inside the curve's span. In a reversed view the end edge is on
  // the left, so the text is placed right of it and attached by its top side; otherwise it is
  // placed left of the edge and attached by its bottom side.
  if (view->isGraphReversed() != 0)
    VpText(draw, db, view, textStyle(), labels.station, ZcGePoint2d(data.endLower.x + 0.2, mid), ZcDbMText::kTopCenter,
           true);
  else
    VpText(draw, db, view, textStyle(), labels.station, ZcGePoint2d(data.endLower.x - 0.2, mid),
           ZcDbMText::kBottomCenter, true);
  return 1;
}

// Common part of the curve forms. The radius arrives as finished text because its callers derive
// it differently, while the length and station are the same for them.
int KxDbProfileViewBandStyleVG::drawBandProjCurveWithRadius(KxRsProfilePVI* pvi, const CString& radius,
                                                            ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                            KxDbProfile* profile, double startStation,
                                                            double endStation, KxRsStyleSelector* selector) {
  BandProjCurveData data;
  if (drawBandProjCurveOnly(pvi, draw, bottom, view, profile, startStation, endStation, selector, &data) == 0) return 0;
  const double curveHeight = std::max(m_projMinTextHeight, m_projCurveTextHeight);
  const double stationHeight = std::max(m_projMinTextHeight, m_projStationTextHeight);
  BandProjCurveLabelsData labels;
  labels.radius = {radius, curveHeight, displayAt(26)};
  labels.length = {VpFormat(KxSt::kValueDistance, m_projCurveLengthFormat, pvi->lengthProjection()), curveHeight,
                   displayAt(26)};
  const double endStationOfCurve = pvi->curveEndPoint().x;
  // The span test in drawBandProjCurveOnly has already required this of the curve's end, so it
  // holds whenever this point is reached. Without it the station text would stay empty and VpText
  // would skip it.
  if (view->isStationValid(endStationOfCurve) != 0 && inRange(endStationOfCurve, startStation, endStation) != 0)
    labels.station = {VpStation(m_projStationFormat, endStationOfCurve), stationHeight, displayAt(24)};
  return drawBandProjCurveLabelsOnly(pvi, draw, bottom, view, profile, startStation, endStation, selector, data,
                                     labels);
}

int KxDbProfileViewBandStyleVG::drawBandProjCurve(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom,
                                                  KxDbProfileView* view, KxDbProfile* profile, double startStation,
                                                  double endStation, KxRsStyleSelector* selector) {
  if (pvi == nullptr) return 0;
  // The sign of the radius is dropped, so crest and sag show the same positive figure.
  const CString radius = VpFormat(KxSt::kValueDistance, m_projCurveRadiusFormat, std::fabs(pvi->curveRadius()));
  return drawBandProjCurveWithRadius(pvi, radius, draw, bottom, view, profile, startStation, endStation, selector);
}

// Differs from drawBandProjCurve only in how the radius is obtained.
int KxDbProfileViewBandStyleVG::drawBandProjParabola(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom,
                                                     KxDbProfileView* view, KxDbProfile* profile, double startStation,
                                                     double endStation, KxRsStyleSelector* selector) {
  if (pvi == nullptr) return 0;
  const KxGeParabola parabola = pvi->curveParabolic();
  const double change = parabola.gradeIn() - parabola.gradeOut();
  const CString radius =
      VpFormat(KxSt::kValueDistance, m_projCurveRadiusFormat, std::fabs(parabola.lengthProj() / change));
  return drawBandProjCurveWithRadius(pvi, radius, draw, bottom, view, profile, startStation, endStation, selector);
}

// Gives the same drawing and return value as drawBandProjCurve, including 0 for a null PVI, with a
// single radius text for the whole curve.
int KxDbProfileViewBandStyleVG::drawBandProjAsymmetric(KxRsProfilePVI* pvi, ZcGiWorldDraw* draw, double bottom,
                                                       KxDbProfileView* view, KxDbProfile* profile,
                                                       double startStation, double endStation,
                                                       KxRsStyleSelector* selector) {
  return drawBandProjCurve(pvi, draw, bottom, view, profile, startStation, endStation, selector);
}
