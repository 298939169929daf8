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
#include <db/entities/Line.h>
#include <db/entities/MText.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCompare.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct VpText {
  CString text;
  double height = 1.0;
  KxRsDisplayStyle* component = nullptr;
};

std::unique_ptr<KxStValue> VpValue(KxSt::ValueType type, const CString& format) {
  return std::unique_ptr<KxStValue>(kxstDefaultValue(type, nullptr, format.IsEmpty() ? nullptr : format.GetString()));
}

// Host attachment 1..9 mirrored left for right.
int VpMirror(bool flag, int attachment) {
  if (!flag) return attachment;
  switch (attachment) {
    case 1: return 3;
    case 3: return 1;
    case 4: return 6;
    case 6: return 4;
    case 7: return 9;
    case 9: return 7;
    default: return attachment;
  }
}

}  // namespace

int KxDbProfileViewBandStyleVG::drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                             KxDbProfile* profile, double startStation, double endStation,
                                             KxRsStyleSelector*) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || profile == nullptr) return 1;
  const double top = bottom + height(), mid = bottom + height() * 0.5;
  ZcDbDatabase* db = view->database() != nullptr ? view->database() : database();
  const bool reversed = view->isGraphReversed() != 0;
  auto x = [view](const ZcGePoint2d& p) { return view->transToAcad(p.x, p.y, 0).x; };
  auto usable = [&](double s1, double s2) {
    return view->isStationValid(s1) != 0 && view->isStationValid(s2) != 0 && inRange(s1, startStation, endStation) != 0 &&
           inRange(s2, startStation, endStation) != 0 && kxutDblCmp(s1, s2) != 0;
  };
  auto line = [&](const ZcGePoint2d& a, const ZcGePoint2d& b) {
    ZcDbLine entity(ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0));
    if (db != nullptr) entity.setDatabaseDefaults(db);
    draw->subEntityTraits().setColor(1);
    entity.worldDraw(draw);
  };
  auto text = [&](const VpText& t, const ZcGePoint2d& at, int attachment, bool upright) {
    if (t.component == nullptr || t.component->visibleForDraw(view) == 0 || t.text.IsEmpty()) return;
    ZcDbMText mtext;
    if (db != nullptr) mtext.setDatabaseDefaults(db);
    if (!textStyle().isNull()) mtext.setTextStyle(textStyle());
    mtext.setTextHeight(t.height);
    mtext.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
    if (upright) mtext.setDirection(ZcGeVector3d(0.0, 1.0, 0.0));
    mtext.setLocation(ZcGePoint3d(at.x, at.y, 0.0));
    mtext.setContents(t.text.GetString());
    t.component->setSubEntityTraits(draw->subEntityTraits(), &mtext);
    kxstDrawMText(draw, &mtext);
  };
  auto rounded = [this](double grade) {
    double back = grade;
    kxstStringToDouble(kxstDoubleToString(grade, m_gradePrecision, 0, L'0'), back);
    return back;
  };
  const double tangentHeight = std::max(m_projMinTextHeight, m_projTangentTextHeight);
  const double curveHeight = std::max(m_projMinTextHeight, m_projCurveTextHeight);
  const double stationHeight = std::max(m_projMinTextHeight, m_projStationTextHeight);
  auto gradeValue = VpValue(KxSt::kValueGrade, m_projTangentGradeFormat);
  auto tangentLength = VpValue(KxSt::kValueDistance, m_projTangentLengthFormat);
  auto curveRadius = VpValue(KxSt::kValueDistance, m_projCurveRadiusFormat);
  auto curveLength = VpValue(KxSt::kValueDistance, m_projCurveLengthFormat);
  auto stationValue = VpValue(KxSt::kValueStation, m_projStationFormat);
  auto format = [](const std::unique_ptr<KxStValue>& value, double v) {
    return value != nullptr ? value->valueString(v) : CString();
  };
  auto hasCurve = [](const KxRsProfilePVI* pvi) {
    const int type = static_cast<int>(pvi->curveType());
    return type >= 1 && type <= 3;
  };
  const double sign = reversed ? -1.0 : 1.0;
  auto stationText = [&](double station, double xEnd) {
    VpText t{KxMtProfile::stationToStringView(station, stationValue.get()), stationHeight, displayAt(24)};
    if (reversed) text(t, ZcGePoint2d(xEnd + 0.2, mid), 2, true);
    else text(t, ZcGePoint2d(xEnd - 0.2, mid), 8, true);
  };

  const int count = profile->pviCount();
  for (int i = 0; i + 1 < count; ++i) {
    const KxRsProfilePVI* a = profile->pviAt(i);
    const KxRsProfilePVI* b = profile->pviAt(i + 1);
    const int type = static_cast<int>(a->curveType());
    if (type < 0 || type > 3) continue;
    if (type != 0) {
      // The curve of PVI i.
      const ZcGePoint2d cs = a->curveStartPoint(), ce = a->curveEndPoint();
      if (usable(cs.x, ce.x)) {
        const double xs = x(cs), xe = x(ce);
        line(ZcGePoint2d(xs, bottom), ZcGePoint2d(xs, top));
        double v = std::fabs(xe - xs) / 10.0;
        if (reversed) v = -v;
        const ZcGePoint2d flatStart(xs + v, mid), flatEnd(xe - v, mid);
        line(flatStart, flatEnd);
        const bool crest = a->gradeIn() > 0.0 && a->gradeOut() < 0.0;
        line(ZcGePoint2d(xs, crest ? bottom : top), flatStart);
        line(flatEnd, ZcGePoint2d(xe, crest ? bottom : top));
        double radius = std::fabs(a->curveRadius());
        if (type == 2) {
          const KxGeParabola parabola = a->curveParabolic();
          const double change = parabola.gradeIn() - parabola.gradeOut();
          // Equal grades make no curve: no radius.
          radius = change != 0.0 ? std::fabs(parabola.lengthProj() / change) : 0.0;
        }
        const ZcGePoint2d middle((flatStart.x + flatEnd.x) / 2.0, mid);
        if (radius > 0.0) text({format(curveRadius, radius), curveHeight, displayAt(26)}, middle + ZcGeVector2d(0, 0.2), 8, false);
        text({format(curveLength, a->lengthProjection()), curveHeight, displayAt(26)}, middle - ZcGeVector2d(0, 0.2), 2,
             false);
        if (view->isStationValid(ce.x) != 0 && inRange(ce.x, startStation, endStation) != 0) stationText(ce.x, xe);
      }
    }
    // The tangent from PVI i to PVI i + 1.
    const ZcGePoint2d start = hasCurve(a) ? a->curveEndPoint() : a->position();
    const ZcGePoint2d end = hasCurve(b) ? b->curveStartPoint() : b->position();
    if (!usable(start.x, end.x)) continue;
    const double xs = x(start), xe = x(end);
    const ZcGePoint2d startLower(xs, bottom), startUpper(xs, top), endLower(xe, bottom), endUpper(xe, top);
    line(startLower, startUpper);
    const double g = rounded(b->gradeIn(0));
    const int cmp = kxutDblCmp(g, 0.0);
    const ZcGePoint2d slopeStart = cmp > 0 ? startLower : cmp < 0 ? startUpper : ZcGePoint2d(xs, mid);
    const ZcGePoint2d slopeEnd = cmp > 0 ? endUpper : cmp < 0 ? endLower : ZcGePoint2d(xe, mid);
    line(slopeStart, slopeEnd);
    if (b == profile->pviLast()) line(endLower, endUpper);
    // Tangent length: the tangent's own projected length (its station
    // difference), not the drawn distance between the verticals, which
    // differs from it by the view's horizontal scale and would label every
    // tangent of a scaled view with a wrong length.
    const VpText grade{format(gradeValue, std::fabs(b->gradeIn(1))), tangentHeight, displayAt(25)};
    const VpText length{format(tangentLength, std::fabs(end.x - start.x)), tangentHeight, displayAt(25)};
    int attachment = 8;
    double dx = 0.0;
    if (cmp < 0) attachment = 7, dx = 0.2;
    else if (cmp > 0) attachment = 9, dx = -0.2;
    attachment = VpMirror(reversed, attachment);
    if (reversed) dx = -dx;
    const ZcGePoint2d centre((slopeStart.x + slopeEnd.x) / 2.0, (slopeStart.y + slopeEnd.y) / 2.0);
    text(grade, centre + ZcGeVector2d(dx, 0.2), attachment, false);
    text(length, ZcGePoint2d(xs + sign * std::fabs(xe - xs) / 2.0, bottom + 0.2), 8, false);
    stationText(end.x, xe);
  }
  return 1;
}
