// The violation-control band style: its limits, the check of a profile
// against them (points and too flat zones), the drawing of what it finds
// inside the band, and filing.
#include "KxDbProfileViewBandStyleError.h"

#include "KxDbProfile.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileView.h"
#include "KxGeParabola.h"
#include "KxPfClassText.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileViewBand.h"

#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntity.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <ed/CommandLine.h>
#include <foundation/KxBsServices.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtColor.h>

#include <algorithm>
#include <climits>
#include <cmath>

// Checks a profile's PVIs, tangents and vertical curves against stored limits and draws the
// findings in a band of the profile view. drawBand calls validateProfile, which fills one set of
// parallel lists for violations at a station and another for flat stretches. The flat stretches
// come from getGradeMinimumRegion, which tests the profile's pieces one by one and joins zones
// that touch. While drawing, a selection marker and its message are stored side by side in the
// band object. Filing writes the limits in a fixed order after a version number, and reading
// depends on that same order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleError, L"KxDbProfileViewBandStyle", 33, 4, 0,
                        L"KXDBPROFILEVIEWBANDSTYLEERROR", kxpfClassAppText(L"Стиль полоски контроля нарушений"))

namespace {

using ErrStyle = KxDbProfileViewBandStyleError;

// Components 3..5 with their colours, then hatch component 0.
struct ErrComponent {
  // These are the component's display name and its colour as text; a null colour means setColor is
  // not called for it.
  const wchar_t* name;
  const wchar_t* color;
};
// The default constructor appends these in order, and displaySign, displaySymbol and displayRegion
// then read them back as indices 3, 4 and 5. Reordering the table would swap the components those
// accessors return.
constexpr ErrComponent kErrComponents[3] = {
    {L"Значок ошибки", L"1"}, {L"Символ ошибки", L"5"}, {L"Зона минимального уклона", nullptr}};
const wchar_t* const kErrHatchName = L"Зона минимального уклона";

// Indexed by violation kind, from 0 up to kSeveral, so a new kind needs a letter at the matching
// position. Entry 0 also serves as the fallback in kindLetter.
const wchar_t* const kErrLetters[7] = {L"+", L"Г", L"У", L"У", L"Р", L"Д", L"?"};

// A value in the working drawing's format of its kind, in prompt form (as
// the module's exported value texts give it).
CString ErrValueText(KxSt::ValueType kind, double value) {
  // Without host services, a working database or a stored format for the kind the result is an
  // empty string, so a message can end with nothing between the colon and the bracket.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  KxStValue* format = db != nullptr ? kxstSettingsValue(kind, db, nullptr) : nullptr;
  if (format == nullptr) return CString();
  // Numeric formats go through valueToPrompt; formats that are not a KxStValueDouble use
  // valueString instead.
  if (KxStValueDouble* number = format->asDouble(); number != nullptr) return number->valueToPrompt(value);
  return format->valueString(value);
}

// The violations of one PVI, kept apart (separate mode) or gathered into
// one entry (combined mode).
struct ErrCollector {
  // These are references to the caller's arrays, so the collector must not outlive them. Entries
  // are appended to the three together, which keeps one index valid across them.
  ZcArray<int>& kinds;
  ZcArray<double>& stations;
  ZcArray<CString>& messages;
  bool combined;
  int kind = 0;
  CString text;

  ErrCollector(ZcArray<int>& k, ZcArray<double>& s, ZcArray<CString>& m, bool c)
      : kinds(k), stations(s), messages(m), combined(c) {}

  void add(int k, double station, const CString& message) {
    if (!combined) {
      kinds.append(k);
      stations.append(station);
      messages.append(message);
      return;
    }
    // The first violation keeps its own kind, and a second one turns it into kSeveral even if both
    // are of the same kind. A PVI with both its incoming and outgoing grade too steep therefore
    // ends as kSeveral with two lines of text.
    kind = kind == 0 ? k : ErrStyle::kSeveral;
    text = text.IsEmpty() ? message : text + CString(L"\n") + message;
  }
  // A PVI on a plan spiral: an entry of its own in separate mode; in
  // combined mode it opens the PVI's entry with its kind and text.
  void geometry(double station, const CString& message) {
    if (!combined) {
      add(ErrStyle::kGeometry, station, message);
      return;
    }
    // In combined mode this replaces whatever was gathered instead of adding to it, so the
    // geometry check has to run before the other checks of the same PVI. Two spirals matching one
    // PVI still leave a single line.
    kind = ErrStyle::kGeometry;
    text = message;
  }
  void flush(double station) {
    // Separate mode has already appended its entries and leaves kind at 0, so only combined mode
    // writes here, and only if something was found.
    if (combined && kind != 0) {
      kinds.append(kind);
      stations.append(station);
      messages.append(text);
    }
    // The reset lets the next PVI start empty; without it the texts of earlier PVIs would be
    // carried into its entry.
    kind = 0;
    text.Empty();
  }
};

// The slope of the circle's tangent at a point of it.
double ErrArcSlope(const ZcGeCircArc2d& arc, const ZcGePoint2d& p) {
  // The tangent is perpendicular to the radius, so its slope is -r.x / r.y. A point 3 right of and
  // 4 above the centre gives -3 / 4 = -0.75.
  const ZcGeVector2d r = p - arc.center();
  // Level with the centre the tangent is vertical and the division would fail. An infinite slope
  // of either sign is never below a finite limit, so such an end counts as steep.
  if (std::fabs(r.y) <= 1e-15) return r.x >= 0.0 ? -HUGE_VAL : HUGE_VAL;
  return -r.x / r.y;
}

// A crossing of the grade `grade` on the arc: where the radius is normal
// to a line of that grade.
bool ErrArcCrossing(const ZcGeCircArc2d& arc, double grade, double& station) {
  // The direction (-grade, 1) is perpendicular to (1, grade), so the line through the centre meets
  // the arc where the tangent has that grade. For 0.02 the line runs along (-0.02, 1).
  const ZcGeLine2d normal(arc.center(), ZcGeVector2d(-grade, 1.0));
  int count = 0;
  ZcGePoint2d p1, p2;
  if (!arc.intersectWith(normal, count, p1, p2) || count < 1) return false;
  station = p1.x;
  return true;
}

// The zone of a curve from its end grades and the crossings of +m and -m.
int ErrCurveZone(double s, double e, double gs, double ge, double m, bool hasPlus, double plus, bool hasMinus,
                 double minus, ZcGePoint2d& zone) {
  // The comparison is strict: an end grade exactly equal to the limit is not too flat. With m
  // equal to 0 neither end can be inside.
  const bool startInside = std::fabs(m) > std::fabs(gs);
  const bool endInside = std::fabs(m) > std::fabs(ge);
  if (startInside && endInside) {
    zone.set(s, e);
    return 1;
  }
  // The grade changes in one direction along the curve, so two steep ends of the same sign mean it
  // never drops below the limit in between. Opposite signs go on, because the grade then passes
  // through zero.
  if (!startInside && !endInside && gs * ge > 0.0) return 0;
  if (!hasPlus && !hasMinus) return 0;
  // With one flat end a single crossing is normally enough, and the smaller station is taken if
  // both exist. The curve is flat from its start up to it, or from it to its end.
  const double smaller = hasPlus && hasMinus ? std::min(plus, minus) : hasPlus ? plus : minus;
  if (startInside) {
    zone.set(s, smaller);
    return 1;
  }
  if (endInside) {
    zone.set(smaller, e);
    return 1;
  }
  // Both ends are steep with opposite signs here, so the flat part lies between the two crossings.
  // Grades 0.03 to -0.02 over 100 from station 0 with limit 0.005 cross at 50 and 70, which gives
  // the zone 50 to 70.
  if (!hasPlus || !hasMinus) return 0;
  zone.set(std::min(plus, minus), std::max(plus, minus));
  return 1;
}

}  // namespace

// --- construction and copying ---

KxDbProfileViewBandStyleError::KxDbProfileViewBandStyleError() {
  setHeight(5.0);
  setTitleTextContent(CString(L"Контроль нарушений"));
  for (const ErrComponent& c : kErrComponents) {
    auto* component = new KxRsDisplayStyle(CString(c.name), this, 1, 0);
    if (c.color != nullptr) component->setColor(kxedStringToColor(CString(c.color)));
    m_arrDisplayStyles2d.append(component);
  }
  m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(kErrHatchName), this));
}

KxDbProfileViewBandStyleError::KxDbProfileViewBandStyleError(const KxDbAlignmentErrorStyle* errorStyle) {
  // Without an error style (none found for the alignment) its limits would
  // be read through a null pointer: the field defaults stay.
  if (errorStyle == nullptr) return;
  // Only the limits are copied. This constructor sets no height or title and appends no display
  // components, which is enough for validateProfile, since that reads nothing but the limits.
  m_checkGeometry = errorStyle->profileCheckGeometry();
  m_checkGradeMinimum = errorStyle->profileCheckGradeMinimum();
  m_gradeMinimum = errorStyle->profileGradeMinimum();
  m_checkGrade = errorStyle->profileCheckGrade();
  m_gradeIn = errorStyle->profileGradeIn();
  m_gradeOut = errorStyle->profileGradeOut();
  m_checkGradeChange = errorStyle->profileCheckGradeChange();
  m_gradeChangeCrest = errorStyle->profileGradeChangeCrest();
  m_gradeChangeSag = errorStyle->profileGradeChangeSag();
  m_checkRadius = errorStyle->profileCheckRadius();
  m_radiusCrest = errorStyle->profileRadiusCrest();
  m_radiusSag = errorStyle->profileRadiusSag();
  m_checkLength = errorStyle->profileCheckLength();
  m_length = errorStyle->profileLength();
}

// The base is default constructed rather than copied, because operator= assigns the base part
// along with the limits.
KxDbProfileViewBandStyleError::KxDbProfileViewBandStyleError(const KxDbProfileViewBandStyleError& other)
    : KxDbProfileViewBandStyle() {
  *this = other;
}

KxDbProfileViewBandStyleError& KxDbProfileViewBandStyleError::operator=(const KxDbProfileViewBandStyleError& o) {
  assertWriteEnabled();
  if (this == &o) return *this;
  // The base assignment covers just the base part, so each limit is listed below. A new limit has
  // to be added here as well as in dwgOutFields and dwgInFields.
  KxDbProfileViewBandStyle::operator=(o);
  m_checkGeometry = o.m_checkGeometry;
  m_checkGradeMinimum = o.m_checkGradeMinimum;
  m_gradeMinimum = o.m_gradeMinimum;
  m_checkGrade = o.m_checkGrade;
  m_gradeIn = o.m_gradeIn;
  m_gradeOut = o.m_gradeOut;
  m_checkGradeChange = o.m_checkGradeChange;
  m_gradeChangeCrest = o.m_gradeChangeCrest;
  m_gradeChangeSag = o.m_gradeChangeSag;
  m_checkRadius = o.m_checkRadius;
  m_radiusCrest = o.m_radiusCrest;
  m_radiusSag = o.m_radiusSag;
  m_checkLength = o.m_checkLength;
  m_length = o.m_length;
  return *this;
}

KxDbProfileViewBandStyleError::~KxDbProfileViewBandStyleError() = default;

ZcRxObject* KxDbProfileViewBandStyleError::clone() const {
  assertReadEnabled();
  return new KxDbProfileViewBandStyleError(*this);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleError::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class would be read as this one (memory past its
  // end, values never stored reported as copied): it is refused.
  const auto* style = KxDbProfileViewBandStyleError::cast(other);
  if (style == nullptr) return Zcad::eWrongObjectType;
  *this = *style;
  return Zcad::eOk;
}

// --- fields ---

KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkGeometry, setCheckGeometry, m_checkGeometry)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkGradeMinimum, setCheckGradeMinimum, m_checkGradeMinimum)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, gradeMinimum, setGradeMinimum, m_gradeMinimum)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkGrade, setCheckGrade, m_checkGrade)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, gradeIn, setGradeIn, m_gradeIn)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, gradeOut, setGradeOut, m_gradeOut)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkGradeChange, setCheckGradeChange, m_checkGradeChange)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, gradeChangeCrest, setGradeChangeCrest, m_gradeChangeCrest)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, gradeChangeSag, setGradeChangeSag, m_gradeChangeSag)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkRadius, setCheckRadius, m_checkRadius)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, radiusCrest, setRadiusCrest, m_radiusCrest)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, radiusSag, setRadiusSag, m_radiusSag)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, int, checkLength, setCheckLength, m_checkLength)
KXOB_ACCESSORS(KxDbProfileViewBandStyleError, double, length, setLength, m_length)

KxRsDisplayStyle* KxDbProfileViewBandStyleError::displaySign() const {
  assertReadEnabled();
  // A style read from an older or shorter component list can lack this entry, so callers must
  // expect null from this and the other display accessors.
  return m_arrDisplayStyles2d.length() > 3 ? m_arrDisplayStyles2d[3] : nullptr;
}
KxRsDisplayStyle* KxDbProfileViewBandStyleError::displaySymbol() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 4 ? m_arrDisplayStyles2d[4] : nullptr;
}
KxRsDisplayStyle* KxDbProfileViewBandStyleError::displayRegion() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 5 ? m_arrDisplayStyles2d[5] : nullptr;
}
KxRsDisplayHatchStyle* KxDbProfileViewBandStyleError::displayHatchRegion() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length() > 0 ? m_arrDisplayHatchStyles2d[0] : nullptr;
}

const wchar_t* KxDbProfileViewBandStyleError::kindLetter(int kind) {
  // A kind outside 0..kSeveral gives the letter of kind 0 instead of reading past the table.
  return kind >= 0 && kind <= kSeveral ? kErrLetters[kind] : kErrLetters[0];
}

// --- the check ---

int KxDbProfileViewBandStyleError::validateProfile(KxDbProfile* profile, ZcArray<int>& kinds,
                                                   ZcArray<double>& stations, ZcArray<CString>& messages,
                                                   int combined, ZcArray<ZcGePoint2d>& zones,
                                                   ZcArray<CString>& zoneTexts) const {
  // The outputs are emptied before the early returns, so a null profile or missing alignment
  // leaves empty lists rather than results of an earlier call. Index i means the same violation in
  // kinds, stations and messages, and the same zone in zones and zoneTexts.
  kinds.setLogicalLength(0);
  stations.setLogicalLength(0);
  messages.setLogicalLength(0);
  zones.setLogicalLength(0);
  zoneTexts.setLogicalLength(0);
  // A null profile would be read through: it has no violations.
  if (profile == nullptr) return 0;
  // The alignment is closed at the end of this method. A return added between the null check below
  // and that close would leave it open, and plan refers into it, so it must not be used after the
  // close.
  KxDbAlignment* alignment = profile->alignment();
  if (alignment == nullptr) return 0;
  const auto grade = [](double v) { return ErrValueText(KxSt::kValueGrade, v); };
  const auto distance = [](double v) { return ErrValueText(KxSt::kValueDistance, v); };
  const KxRsAlignmentPlan& plan = alignment->plan();
  ErrCollector found(kinds, stations, messages, combined != 0);

  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    if (pvi == nullptr) continue;  // an index pviAt refuses has no PVI to read
    const double st = pvi->station(), el = pvi->elevation();
    const KxRsProfilePVI* prev = pvi->prevPVI();
    const KxRsProfilePVI* next = pvi->nextPVI();
    const bool curve = pvi->curveType() != KxRsProfilePVI::kCurveNone;

    if (m_checkGeometry != 0) {
      for (int k = 0; k < plan.count(); ++k) {
        const KxRsPlanEntity* element = plan.at(k);
        if (element == nullptr || element->type() != KxSt::kPlanEntitySpiral) continue;
        // Both comparisons are strict, so a PVI exactly at the start or end of a spiral is
        // accepted.
        if (element->startStation(0) < st && st < element->endStation(0))
          found.geometry(st, CString(L"Вершина профиля лежит на пререходной кривой в плане"));
      }
    }
    // The first PVI has no incoming grade and the last no outgoing one. Their grade stays 0.0 and
    // the flags keep it out of the checks.
    const bool hasIn = prev != nullptr;
    const bool hasOut = next != nullptr;
    // Rise over run from the previous PVI: elevations 50 and 52 at stations 100 and 200 give 0.02.
    const double in = hasIn ? (el - prev->elevation()) / (st - prev->station()) : 0.0;
    const double out = hasOut ? (next->elevation() - el) / (next->station() - st) : 0.0;
    if (m_checkGrade != 0) {
      if (hasIn && std::fabs(in) > std::fabs(m_gradeIn))
        found.add(kGrade, st,
                  CString(L"Уклон больше допустимого (входной: ") + grade(std::fabs(pvi->gradeIn(0))) + CString(L")"));
      if (hasOut && std::fabs(out) > std::fabs(m_gradeOut))
        found.add(kGrade, st,
                  CString(L"Уклон больше допустимого (выходной: ") + grade(std::fabs(pvi->gradeOut(0))) +
                      CString(L")"));
    }
    // Only a PVI without a curve and with neighbours on both sides is tested, since a curve is
    // checked by its radius and length instead.
    if (m_checkGradeChange != 0 && !curve && hasIn && hasOut) {
      const double d = std::fabs(pvi->gradeOut(0) - pvi->gradeIn(0));
      const CString change = grade(std::fabs(pvi->gradeChange(0))) + CString(L")");
      // A grade that rises through the PVI makes it a sag, otherwise it is a crest, and each has
      // its own limit. Grades of -0.02 and 0.01 make a sag with a change of 0.03.
      if (out > pvi->gradeIn(0)) {
        if (d > m_gradeChangeSag)
          found.add(kGradeChange, st, CString(L"Разность уклонов больше допустимой (яма: ") + change);
      } else if (d > m_gradeChangeCrest) {
        found.add(kGradeChange, st, CString(L"Разность уклонов больше допустимой (горб: ") + change);
      }
    }
    if (m_checkRadius != 0 && curve) {
      // Radius and limits are compared by magnitude, so their signs do not matter. The curve's
      // side picks the limit, and a side that is neither crest nor sag is not checked.
      const double r = std::fabs(pvi->curveRadius());
      if (pvi->curveSide() == KxRsProfilePVI::kSideCrest && r < std::fabs(m_radiusCrest))
        found.add(kRadius, st, CString(L"Радиус меньше допустимого (выпуклая: ") + distance(r) + CString(L")"));
      else if (pvi->curveSide() == KxRsProfilePVI::kSideSag && r < std::fabs(m_radiusSag))
        found.add(kRadius, st, CString(L"Радиус меньше допустимого (вогнутая: ") + distance(r) + CString(L")"));
    }
    if (m_checkLength != 0 && curve && std::fabs(pvi->lengthProjection()) < std::fabs(m_length))
      found.add(kLength, st,
                CString(L"Длина меньше допустимой (кривая: ") + distance(std::fabs(pvi->lengthProjection())) +
                    CString(L")"));
    // The PVI's checks are done, so its combined entry is written now, ahead of the tangent that
    // follows it.
    found.flush(st);

    // A short tangent is a violation of its own, placed at the tangent's middle. It goes straight
    // into the lists and not through the collector, so even in combined mode it is not merged with
    // a PVI. A tangent from station 100 to 130 is reported at 115.
    if (m_checkLength != 0 && next != nullptr) {
      const ZcGeLineSeg2d tangent = pvi->tangentAfter(0);
      // This is the length along the slope, whereas the curve check above uses the horizontal
      // projection.
      const double l = tangent.startPoint().distanceTo(tangent.endPoint());
      if (l < m_length) {
        kinds.append(kLength);
        stations.append((tangent.startPoint().x + tangent.endPoint().x) / 2.0);
        messages.append(CString(L"Длина меньше допустимой (прямая: ") + distance(l) + CString(L")"));
      }
    }
  }

  if (m_checkGradeMinimum != 0) {
    ZcArray<double> starts, ends;
    if (getGradeMinimumRegion(profile, m_gradeMinimum, starts, ends) != 0) {
      for (int i = 0; i < starts.length(); ++i) {
        zones.append(ZcGePoint2d(starts[i], ends[i]));
        zoneTexts.append(CString(L"Уклон меньше допустимого (пикет начала: ") +
                         kxdbStationToString(starts[i], alignment, 1, nullptr) + CString(L", пикет конца: ") +
                         kxdbStationToString(ends[i], alignment, 1, nullptr) + CString(L")"));
      }
    }
  }
  alignment->close();
  return !kinds.isEmpty() || !zones.isEmpty() ? 1 : 0;
}

int KxDbProfileViewBandStyleError::getGradeMinimumRegion(KxDbProfile* profile, double limit, ZcArray<double>& starts,
                                                         ZcArray<double>& ends) const {
  if (profile == nullptr) return 0;
  // The pieces are deleted in the loop below, so what is needed from a piece has to be copied out
  // before the end of its turn.
  ZcArray<KxDbProfileEntity*> pieces;
  profile->getProfileDbEntities(pieces, ZcDbObjectId::kNull);
  ZcArray<ZcGePoint2d> zones;
  for (KxDbProfileEntity* piece : pieces) {
    if (piece == nullptr) continue;
    ZcGePoint2d zone;
    switch (piece->profileEntityType()) {
      case KxDbProfileEntity::kTangent:
        // A tangent has one grade along its whole length, so it is either flat from end to end or
        // not at all.
        if (limit > std::fabs(piece->startGrade())) zones.append(ZcGePoint2d(piece->startStation(), piece->endStation()));
        break;
      case KxDbProfileEntity::kCurveCircular:
        if (auto* arc = KxDbProfileEntityCurveCircular::cast(piece);
            arc != nullptr && getGradeMinimumRegionForVerticalCurve(arc->curve(), limit, zone) != 0)
          zones.append(zone);
        break;
      case KxDbProfileEntity::kCurveParabolic:
        if (auto* curve = KxDbProfileEntityCurveParabolic::cast(piece);
            curve != nullptr && getGradeMinimumRegionForVerticalCurve(curve->parabola(), limit, zone) != 0)
          zones.append(zone);
        break;
      case KxDbProfileEntity::kCurveAsymmetric:
        if (auto* curve = KxDbProfileEntityCurveAsymmetric::cast(piece); curve != nullptr) {
          // The two halves are tested separately and can both add a zone; if those meet at the
          // common point, the joining below makes one of them.
          if (getGradeMinimumRegionForVerticalCurve(curve->parabola1(), limit, zone) != 0) zones.append(zone);
          if (getGradeMinimumRegionForVerticalCurve(curve->parabola2(), limit, zone) != 0) zones.append(zone);
        }
        break;
      default: break;
    }
    delete piece;
  }
  if (zones.isEmpty()) {
    // This goes to the command line on each call that finds nothing, including calls made through
    // validateProfile while drawing.
    zcutPrintf(L"\nЗоны нарушения уклона не обнаружены");
    return 0;
  }
  // A zone that reaches the next one's start takes in the next one.
  ZcGePoint2d joined = zones[0];
  // Zones are expected in station order, as each is compared only with the one gathered so far.
  // Zones 0-120, 120-150 and 200-230 become 0-150 and 200-230, because touching ends count as
  // joined.
  for (int i = 1; i < zones.length(); ++i) {
    if (joined.y >= zones[i].x) {
      joined.y = zones[i].y;
      continue;
    }
    starts.append(joined.x);
    ends.append(joined.y);
    joined = zones[i];
  }
  // The last gathered zone has no successor to push it out of the loop, so it is appended here.
  starts.append(joined.x);
  ends.append(joined.y);
  return 1;
}

int KxDbProfileViewBandStyleError::getGradeMinimumRegionForVerticalCurve(const ZcGeCircArc2d& arc, double limit,
                                                                         ZcGePoint2d& zone) {
  // The start point's x becomes the zone's start and the end point's x its end, so the arc is
  // taken to run towards increasing stations.
  const ZcGePoint2d a = arc.startPoint(), b = arc.endPoint();
  const double m = std::fabs(limit);
  double plus = 0.0, minus = 0.0;
  const bool hasPlus = ErrArcCrossing(arc, m, plus);
  const bool hasMinus = ErrArcCrossing(arc, -m, minus);
  return ErrCurveZone(a.x, b.x, ErrArcSlope(arc, a), ErrArcSlope(arc, b), m, hasPlus, plus, hasMinus, minus, zone);
}

int KxDbProfileViewBandStyleError::getGradeMinimumRegionForVerticalCurve(const KxGeParabola& parabola, double limit,
                                                                         ZcGePoint2d& zone) {
  const double gs = parabola.gradeIn(), ge = parabola.gradeOut(), l = parabola.lengthProj();
  const double s = parabola.basePoint().x, e = s + l;
  const double m = std::fabs(limit);
  // The grade runs linearly along the parabola.
  const auto crossing = [&](double g, double& station) {
    // A constant grade has no crossing and would divide by zero. ErrCurveZone then decides from
    // the end grades alone: the whole curve or nothing.
    if (ge == gs) return false;
    // Linear interpolation of the grade: from 0.002 to 0.03 over 100, the grade 0.005 is reached
    // at 0.003 * 100 / 0.028, about 10.7 from the start.
    const double at = (g - gs) * std::fabs(l) / (ge - gs);
    // A crossing at the start counts and one at the far end does not. Written as a negated range,
    // the test also rejects a NaN.
    if (!(at >= 0.0 && at < l)) return false;
    station = s + at;
    return true;
  };
  double plus = 0.0, minus = 0.0;
  const bool hasPlus = crossing(m, plus);
  const bool hasMinus = crossing(-m, minus);
  return ErrCurveZone(s, e, gs, ge, m, hasPlus, plus, hasMinus, minus, zone);
}

// --- drawing ---

int KxDbProfileViewBandStyleError::drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbProfileView* view,
                                            KxDbProfile* profile, KxRsProfileViewBand* band) {
  // Returns 1 when the check found something, even if all of it then lies outside the view or the
  // band, and 0 when nothing was checked or found.
  assertReadEnabled();
  // A null draw, view, profile or band would be read through: nothing is
  // drawn (0).
  if (draw == nullptr || view == nullptr || profile == nullptr || band == nullptr || isView2D(draw) == 0) return 0;
  if (profile->profileType() == KxPf::kProfileSuperimposed) return 0;
  const auto visible = [view](KxRsDisplayStyle* c) { return c != nullptr && c->visibleForDraw(view) != 0; };
  KxRsDisplayStyle* sign = displaySign();
  KxRsDisplayStyle* symbol = displaySymbol();
  KxRsDisplayStyle* region = displayRegion();
  if (!visible(symbol) && !visible(sign) && !visible(region)) return 0;

  // Markers count down from INT_MAX, one per zone or point drawn, so the first item has the
  // highest number.
  long marker = INT_MAX;
  ZcArray<int>& markers = band->errorGsMarkerArray();
  ZcArray<CString>& markerTexts = band->errorStringArray();
  // Cleared before the check, so a profile that now passes keeps no markers or texts from the
  // previous drawing.
  markers.setLogicalLength(0);
  markerTexts.setLogicalLength(0);
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> messages, zoneTexts;
  ZcArray<ZcGePoint2d> zones;
  // The 1 asks for combined mode: a PVI with several violations gets one symbol, and its message
  // lists them on separate lines.
  if (validateProfile(profile, kinds, stations, messages, 1, zones, zoneTexts) == 0) return 0;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const double h = height();
  // Only x is used, so the elevation of 0.0 passed along does not affect the result.
  const auto x = [view](double station) { return view->transToAcad(station, 0.0, 0).x; };
  // Must be called once before each item is drawn, so that the geometry after it carries the
  // marker stored with its message.
  const auto take = [&](const CString& text) {
    markers.append(static_cast<int>(marker));
    markerTexts.append(text);
    traits.setSelectionMarker(marker);
    --marker;
  };

  // A zone the view holds neither end of is left out; one end outside the
  // view is cut at the view's end; a zone that reaches past the band's own
  // stations is left out.
  KxRsDisplayHatchStyle* pattern = displayHatchRegion();
  // A style read from a record without the hatch component or component 5
  // has no pattern or zone traits: they would be read through a null
  // pointer, so no zone is hatched.
  if (!zones.isEmpty() && pattern != nullptr && region != nullptr) {
    // One hatch object serves all zones: pattern and scale are set once, and only its loop is
    // exchanged per zone.
    ZcDbHatch hatch;
    hatch.setDatabaseDefaults(view->database());
    hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
    hatch.setAssociative(false);
    hatch.setElevation(0.0);
    hatch.setPatternAngle(pattern->angle());
    hatch.setPatternScale(pattern->scale());
    hatch.setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
    const bool preview = kxbsIsDrawPreview() != FALSE;
    for (int i = 0; i < zones.length(); ++i) {
      // Copies are trimmed, so the zones stay as found. With a view from 0 to 500, a zone 480-560
      // is drawn as 480-500.
      double s = zones[i].x, e = zones[i].y;
      const bool startIn = view->isStationValid(s) != 0, endIn = view->isStationValid(e) != 0;
      if (!startIn && !endIn) continue;
      if (!startIn) s = view->startStation();
      if (!endIn) e = view->endStation();
      if (inRange(s, band) == 0 || inRange(e, band) == 0) continue;
      ZcGePoint2dArray loop;
      ZcGeDoubleArray bulges;
      // The rectangle spans the band's full height and repeats its first corner to close the loop;
      // the zero bulges make its sides straight.
      const ZcGePoint2d corners[5] = {ZcGePoint2d(x(s), bandBottom), ZcGePoint2d(x(s), bandBottom + h),
                                      ZcGePoint2d(x(e), bandBottom + h), ZcGePoint2d(x(e), bandBottom),
                                      ZcGePoint2d(x(s), bandBottom)};
      for (const ZcGePoint2d& p : corners) {
        loop.append(p);
        bulges.append(0.0);
      }
      hatch.appendLoop(ZcDbHatch::kPolyline, loop, bulges);
      take(zoneTexts[i]);
      region->setSubEntityTraits(traits, view);
      region->setEntityProperties(&hatch, view);
      // The pattern is computed from the current loop, so this has to come after appendLoop and
      // before the hatch is drawn.
      hatch.evaluateHatch();
      if (preview) hatch.worldDraw(draw);
      else kxstDrawHatch(draw, &hatch);
      // Without this the next zone would draw the earlier rectangles again under its own marker.
      hatch.removeLoopAt(0);
    }
  }

  if (!kinds.isEmpty()) {
    ZcDbMText text;
    text.setDatabaseDefaults(view->database());
    text.setTextStyle(textStyle());
    // This equals the circle's radius of 0.35 * h below, so the letter fits the sign: a band
    // height of 5 gives a letter of 1.75 in a circle 3.5 across.
    text.setTextHeight(h * 0.5 * 0.7);
    text.setRotation(0.0);
    text.setAttachment(ZcDbMText::kMiddleCenter);
    for (int i = 0; i < kinds.length(); ++i) {
      if (view->isStationValid(stations[i]) == 0 || inRange(stations[i], band) == 0) continue;
      const ZcGePoint3d p(x(stations[i]), bandBottom + 0.5 * h, 0.0);
      // The sign and the symbol share this one marker, so picking either leads to the same
      // message.
      take(messages[i]);
      if (visible(sign)) {
        sign->setSubEntityTraits(traits, view);
        // The circle is drawn as a filled disc, and the fill is switched off again so that later
        // geometry is not filled. The letter follows the disc and therefore lies over it.
        traits.setFillType(kZcGiFillAlways);
        draw->geometry().circle(p, 0.35 * h, ZcGeVector3d::kZAxis);
        traits.setFillType(kZcGiFillNever);
      }
      if (visible(symbol)) {
        symbol->setSubEntityTraits(traits, view);
        text.setContents(kindLetter(kinds[i]));
        text.setLocation(p);
        kxstDrawMText(draw, &text);
      }
    }
  }
  return 1;
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyleError::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base part comes first, then the version, then the limits. dwgInFields reads the same
  // sequence, so a change here needs a new version number and a matching branch there.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeBoolean(m_checkGeometry);
  filer->writeBoolean(m_checkGradeMinimum);
  filer->writeDouble(m_gradeMinimum);
  filer->writeBoolean(m_checkGrade);
  filer->writeDouble(m_gradeIn);
  filer->writeDouble(m_gradeOut);
  filer->writeBoolean(m_checkGradeChange);
  filer->writeDouble(m_gradeChangeCrest);
  filer->writeDouble(m_gradeChangeSag);
  filer->writeBoolean(m_checkRadius);
  filer->writeDouble(m_radiusCrest);
  filer->writeDouble(m_radiusSag);
  filer->writeBoolean(m_checkLength);
  filer->writeDouble(m_length);
  // The single writes are not checked; the filer's own status reports a failure among them.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandStyleError::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A version that cannot be accepted ends the read before any limit is touched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A record of version 0 holds no limits, so the fields keep the values they had.
  if (version >= 1) {
    filer->readBoolean(&m_checkGeometry);
    filer->readBoolean(&m_checkGradeMinimum);
    filer->readDouble(&m_gradeMinimum);
    filer->readBoolean(&m_checkGrade);
    filer->readDouble(&m_gradeIn);
    filer->readDouble(&m_gradeOut);
    filer->readBoolean(&m_checkGradeChange);
    filer->readDouble(&m_gradeChangeCrest);
    filer->readDouble(&m_gradeChangeSag);
    filer->readBoolean(&m_checkRadius);
    filer->readDouble(&m_radiusCrest);
    filer->readDouble(&m_radiusSag);
    filer->readBoolean(&m_checkLength);
    filer->readDouble(&m_length);
  }
  return filer->filerStatus();
}
