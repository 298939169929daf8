// Polyline input with a hand-written prompt loop, and the ready-made
// lightweight polyline builder.
#include <toolkit/KxUtJigPoly.h>

#include "ArcConstruction.h"
#include "JigCoordinates.h"
#include "ToolkitStrings.h"

#include <foundation/KxBsNoValue.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <ap/DocManager.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LinetypeTable.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>
#include <ge/Point2d.h>

#include <cmath>
#include <numbers>

namespace {

// statePrompt() loads number 111 + m_nState, so keys and states must move together: state 4 gives
// 115, state 21 gives 132. Numbers 116, 118, 120 and 122 are loaded directly by step() for its
// side questions. Text 124 is also a format string and needs its %s.
const kxp::StringTableEntry kJigStrings[] = {
    {111, L"\nВведите первую точку: "},
    {112, L"\nВведите следующую точку или [длИна/Дуга]: "},
    {113, L"\nВведите следующую точку или [длИна/Дуга/Замкнуть/Откат]: "},
    {114, L"\nУкажите конечную точку или [Вторая/Линия/Направление/Радиус]: "},
    {115, L"\nУкажите конечную точку или [Вторая/Замкнуть/Линия/Направление/Откат/Радиус]: "},
    {116, L"\nУкажите вторую точку: "},
    {117, L"\nУкажите конечную точку дуги: "},
    {118, L"\nУкажите направление касательной дуги из начальной точки дуги: "},
    {119, L"\nУкажите длину сегмента линии: "},
    {120, L"\nЦентральный угол: "},
    {122, L"\nУкажите радиус дуги: "},
    {124, L"\nУкажите направление хорды дуги <%s>: "},
    {127, L"\nУкажите конечную точку или [Угол]: "},
    {128, L"\nВведите первую точку или [оПции]: "},
    {129, L"\nВведите следующую точку или [длИна/Дуга/оПции]: "},
    {130, L"\nВведите следующую точку или [длИна/Дуга/Замкнуть/оПции/Откат]: "},
    {131, L"\nУкажите конечную точку или [Вторая/Линия/Направление/оПции/Радиус]: "},
    {132, L"\nУкажите конечную точку или [Вторая/Замкнуть/Линия/Направление/оПции/Откат/Радиус]: "},
};
const kxut::StringTablePart gJigStrings(kJigStrings, sizeof kJigStrings / sizeof kJigStrings[0]);

// Option codes the sampler hands back for keywords.
enum Option {
  // These codes travel through the same return value as the drag statuses and meet them in one
  // switch in step(). They have to stay positive and differ from kNormal, kCancel and kNull.
  kArc = 1,
  kLength = 2,
  kLine = 3,
  kDirection = 10,
  kRadius = 11,
  kAngle = 12,
  kSecond = 13,
  kClose = 14,
  kUndo = 15,
  kOptions = 16
};

constexpr int kControlsDefault = 130;  // null response and 3D coordinates accepted
constexpr int kControlsNull = 2;       // null response accepted

// Both words before the underscore answer with "options", the word firstPoint() compares against.
const wchar_t* const kFirstOptionsKeywords = L"оПции oPtions _ options options";

// Each option takes two neighbouring words before the underscore, first Russian, then English.
// Their order must match the tables in OptionOf(), which decodes by position alone. States not
// listed here take no keywords.
const wchar_t* KeywordsOf(int state) {
  switch (state) {
    case 1: return L"Дуга Arc длИна Length _ arc arc length length";
    case 2: return L"Дуга Arc длИна Length Замкнуть Close Откат Undo _ arc arc length length close close undo undo";
    case 3:
      return L"Вторая Second Линия Line Радиус Radius Направление Direction _ second second line line rad rad dir dir "
             L"cen cen";
    case 4:
      return L"Вторая Second Линия Line Радиус Radius Направление Direction Замкнуть Close Откат Undo _ second second "
             L"line line rad rad dir dir close close undo undo cen cen";
    case 16: return L"Угол Angle _ ang ang";
    case 17: return kFirstOptionsKeywords;
    case 18: return L"Дуга Arc длИна Length оПции oPtions _ arc arc length length options options";
    case 19:
      return L"Дуга Arc длИна Length Замкнуть Close Откат Undo оПции oPtions _ arc arc length length close close undo "
             L"undo options options";
    case 20:
      return L"Вторая Second Линия Line Радиус Radius Направление Direction оПции oPtions _ second second line line "
             L"rad rad dir dir options options";
    case 21:
      return L"Вторая Second Линия Line Радиус Radius Направление Direction Замкнуть Close Откат Undo оПции oPtions _ "
             L"second second line line rad rad dir dir close close undo undo options options";
    default: return L"";
  }
}

// Option code of a keyword position (1-based; both language forms in a row).
int OptionOf(int state, int position) {
  // kOptions closes each of the four longer tables, so a state without it shares the table and
  // passes a size one smaller.
  static const int kLine1[] = {kArc, kLength, kOptions};
  static const int kLine2[] = {kArc, kLength, kClose, kUndo, kOptions};
  static const int kArc1[] = {kSecond, kLine, kRadius, kDirection, kOptions};
  static const int kArc2[] = {kSecond, kLine, kRadius, kDirection, kClose, kUndo, kOptions};
  static const int kRad[] = {kAngle};
  const int* table = nullptr;
  int size = 0;
  switch (state) {
    case 1: table = kLine1; size = 2; break;
    case 18: table = kLine1; size = 3; break;
    case 2: table = kLine2; size = 4; break;
    case 19: table = kLine2; size = 5; break;
    case 3: table = kArc1; size = 4; break;
    case 20: table = kArc1; size = 5; break;
    case 4: table = kArc2; size = 6; break;
    case 21: table = kArc2; size = 7; break;
    case 16: table = kRad; size = 1; break;
    default: return position;
  }
  // Two positions share one option: in state 2, position 5 gives (5 - 1) / 2 = 2, which is kClose,
  // and position 6 gives the same.
  const int option = (position - 1) / 2;
  // Position 0 would also divide to index 0, hence the separate lower bound. A position beyond the
  // table is returned unchanged.
  return position >= 1 && option < size ? table[option] : position;
}

using kxut::UcsToWcs;
using kxut::WcsToUcs;

void Invalid() { zcutPrintf(L"\n*Invalid*"); }

// Makes the module's resources current for the life of the object.
class KxUtJigPolyModuleResources {
public:
  // Tying push and pop to an object's lifetime keeps them paired on the early return in doIt() as
  // well.
  KxUtJigPolyModuleResources() { zcDocManager->pushResourceHandle(kxut::ModuleInstance()); }
  ~KxUtJigPolyModuleResources() { zcDocManager->popResourceHandle(); }
  // A copy would pop a handle it had not pushed.
  KxUtJigPolyModuleResources(const KxUtJigPolyModuleResources&) = delete;
  KxUtJigPolyModuleResources& operator=(const KxUtJigPolyModuleResources&) = delete;
};

// The arc's middle and end for a chord direction u, radius and angle.
void AngleArc(const ZcGePoint3d& last, const ZcGeVector3d& u, double radius, double angle, ZcGePoint3d& middle,
              ZcGePoint3d& end) {
  // The chord is 2r·sin(angle/2) long and the arc rises r - r·cos(angle/2) from it. Radius 10 with
  // angle pi puts end 20 along u and middle 10 along and 10 to the right; a negative radius puts
  // middle on the left. Beyond pi the cosine turns negative and the rise exceeds r, which gives
  // the larger arc.
  const double r = std::fabs(radius);
  const double sign = radius < 0.0 ? -1.0 : 1.0;
  const double s = std::sin(angle / 2.0);
  end = last + u * (2.0 * r * s);
  middle = last + u * (r * s) - kxut::Perp(u) * (sign * (r - r * std::cos(angle / 2.0)));
}

}  // namespace

// --- KxUtJigPoly ---

KxUtJigPoly::KxUtJigPoly() : m_vDir(ZcGeVector3d::kXAxis), m_ptLast(kxbs::kNoValue, kxbs::kNoValue, 0.0) {
  // This polyline is just the drag preview that update() refills. kNoValue in m_ptLast.x, set
  // above, marks that there is no previous point yet; firstPoint() tests for it.
  m_pPolyline = new ZcDbPolyline();
  m_pPolyline->setLinetype(L"Continuous");
  kxdbGetLayerIdFromString(L"0", m_idLayer);
}

// entity() only lends the preview; it stays owned by the jig and is deleted here.
KxUtJigPoly::~KxUtJigPoly() { delete m_pPolyline; }

ZcDbEntity* KxUtJigPoly::entity() const { return m_pPolyline; }
// True accepts the point. Both arguments are references, and the accept methods store what the
// hook leaves in them, so an override may move the point or change the bulge.
bool KxUtJigPoly::onPointAdded(ZcGePoint3d&, double&) { return true; }
// False makes undo() stop before it touches the stored vertices.
bool KxUtJigPoly::onPointRemoved() { return true; }
void KxUtJigPoly::onOptions() {}
void KxUtJigPoly::onExit(int, bool, double) {}
void KxUtJigPoly::onClose() {}

bool KxUtJigPoly::utGetBulgeFromCurve3d(const ZcGeCurve3d& curve, double& bulge) {
  return kxut::ArcBulgeOfCurve(curve, bulge);
}
bool KxUtJigPoly::utGetArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord) {
  return kxut::ArcByTangent(arc, tangent, chord);
}
bool KxUtJigPoly::utGetArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& bulge) {
  return kxut::ArcByBulge(arc, chord, bulge);
}
bool KxUtJigPoly::utGetArcByRadius(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& radius) {
  return kxut::ArcByRadius(arc, chord, radius);
}

// 18 and 19 are states 1 and 2 with the options keyword added.
bool KxUtJigPoly::isLineState() const {
  return m_nState == 1 || m_nState == 2 || m_nState == 18 || m_nState == 19;
}
bool KxUtJigPoly::isArcState() const { return m_nState == 3 || m_nState == 4 || m_nState == 20 || m_nState == 21; }

// The state follows from the vertex count, so call this after a vertex is added or removed. With
// up to one vertex the prompt lacks close and undo; three vertices with m_bOption set give 19.
void KxUtJigPoly::lineMode() {
  const bool one = m_vertices.length() <= 1;
  m_nState = m_bOption ? (one ? 18 : 19) : (one ? 1 : 2);
}

// Chooses like lineMode(), among the arc states: one vertex without m_bOption gives 3, two give 4.
void KxUtJigPoly::arcMode() {
  const bool one = m_vertices.length() <= 1;
  m_nState = m_bOption ? (one ? 20 : 21) : (one ? 3 : 4);
}

CString KxUtJigPoly::statePrompt() const {
  const CString text = kxutLoadString(static_cast<UINT>(111 + m_nState));
  if (m_nState != 13) return text;
  double deg = std::atan2(m_vDir.y, m_vDir.x) * 180.0 / std::numbers::pi;
  // atan2 yields negative angles below the X axis; direction (0, -1) gives -90 and is shown as
  // 270.
  if (deg < 0.0) deg += 360.0;
  const ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  CString fmt;
  // Builds the number format from the drawing's linear precision: a luprec of 4 gives "%.4f",
  // which is also the result without a database.
  fmt.Format(L"%%.%if", db != nullptr ? static_cast<int>(db->luprec()) : 4);
  CString value;
  value.Format(fmt.GetString(), deg);
  CString out;
  out.Format(text.GetString(), value.GetString());
  return out;
}

// Points are asked for in UCS and kept in WCS. The result goes to m_ptCursor, from where update()
// draws it and step() accepts it.
ZcEdJig::DragStatus KxUtJigPoly::sampler() {
  const int state = m_nState;
  if (state != 8) {
    setKeywordList(KeywordsOf(state));
    setUserInputControls(static_cast<UserInputControls>(state == 13 ? kControlsNull : kControlsDefault));
  }
  const ZcGePoint3d baseUcs = WcsToUcs(m_ptLast);
  ZcGePoint3d p;
  DragStatus st = kNormal;
  if (state == 8) {
    double dist = 0.0;
    st = acquireDist(dist, baseUcs);
    // The length runs along the current direction in WCS: from (10, 0) with direction (1, 0), a
    // distance of 5 gives (15, 0).
    if (st == kNormal) p = m_ptLast + m_vDir * dist;
  } else {
    ZcGePoint3d ucs;
    // State 6 asks for the end of an arc through m_ptAux, so no base point is passed for a
    // straight band from the last vertex.
    st = state == 6 ? acquirePoint(ucs) : acquirePoint(ucs, baseUcs);
    if (st == kNormal) p = UcsToWcs(ucs);
  }
  if (st == kNormal) {
    if (p.isEqualTo(m_ptCursor)) return kNoChange;
    m_ptCursor = p;
    return kNormal;
  }
  // A positive status is a keyword position. It is translated using the state whose keyword list
  // was set above.
  if (st > 0) return static_cast<DragStatus>(OptionOf(state, st));
  return st;
}

bool KxUtJigPoly::update() {
  // The preview is rebuilt from nothing on each call and shows just the pending segment, not the
  // vertices already accepted.
  m_pPolyline->reset(false, 0);
  if (!m_idLayer.isNull()) m_pPolyline->setLayer(m_idLayer);
  const ZcGePoint3d last = m_ptLast;
  const ZcGePoint3d p = m_ptCursor;
  m_pPolyline->setElevation(last.z);
  // A vertex's bulge describes the segment that starts there, so it goes on the first vertex and
  // the second gets 0. The vertices are 2D; the height comes from the elevation set above.
  auto two = [&](const ZcGePoint3d& end, double bulge) {
    m_pPolyline->addVertexAt(0, ZcGePoint2d(last.x, last.y), bulge);
    m_pPolyline->addVertexAt(1, ZcGePoint2d(end.x, end.y), 0.0);
  };
  switch (m_nState) {
    case 3:
    case 4:
    case 20:
    case 21: {
      double bulge = 0.0;
      ZcGeCircArc3d arc;
      // When no tangent arc exists, bulge stays 0 and the preview is a straight segment.
      if (utGetArcByTangent(arc, m_vDir, ZcGeLineSeg3d(last, p))) utGetBulgeFromCurve3d(arc, bulge);
      m_dBulge = bulge;
      two(p, bulge);
      break;
    }
    case 6: {
      // An auxiliary point on either end defines no circle, so a half circle, bulge 1, is used.
      // step() applies the same rule when it accepts the point.
      const double bulge = (m_ptAux.isEqualTo(last) || m_ptAux.isEqualTo(p)) ? 1.0
                                                                            : kxut::BulgeOf3Points(last, m_ptAux, p);
      m_dBulge = bulge;
      two(p, bulge);
      break;
    }
    case 13: {
      // Without a distance from the last vertex there is no chord direction to normalise.
      if (p.isEqualTo(last)) break;
      ZcGePoint3d middle, end;
      AngleArc(last, ZcGeVector3d(p.x - last.x, p.y - last.y, 0.0).normal(), m_dRadius, m_dAngle, middle, end);
      two(end, kxut::BulgeOf3Points(last, middle, end));
      break;
    }
    case 16: {
      if (m_ptAux.isEqualTo(last) || m_ptAux.isEqualTo(p)) break;
      ZcGeCircArc3d arc;
      if (utGetArcByRadius(arc, ZcGeLineSeg3d(last, p), m_dRadius)) {
        double bulge = 0.0;
        utGetBulgeFromCurve3d(arc, bulge);
        // step() does not recompute the bulge in state 16; it accepts the value stored here.
        m_dBulge = bulge;
        two(p, bulge);
      }
      break;
    }
    // The line and length states add no vertices to the preview.
    default:
      break;
  }
  return true;
}

void KxUtJigPoly::acceptLine(const ZcGePoint3d& point) {
  ZcGePoint3d p = point;
  double bulge = m_dBulge;
  // A refusal leaves the vertices, the direction and the last point as they were.
  if (!onPointAdded(p, bulge)) return;
  m_vertices.append(p);
  // firstPoint() stores no bulge, so this list is one shorter than m_vertices, and its last entry
  // belongs to the segment between the last two vertices.
  m_bulges.append(bulge);
  // Needs the old m_ptLast, so it comes before the assignment below. A repeated point has no
  // direction and keeps the previous one.
  if (p.distanceTo(m_ptLast) != 0.0) m_vDir = (p - m_ptLast).normal();
  m_ptLast = p;
}

void KxUtJigPoly::acceptArc(const ZcGePoint3d& point) {
  ZcGePoint3d p = point;
  double bulge = m_dBulge;
  if (!onPointAdded(p, bulge)) return;
  m_vertices.append(p);
  m_bulges.append(bulge);
  ZcGeCircArc3d arc;
  // The arc is rebuilt from the values the hook returned, so the next tangent arc continues from
  // what was really stored.
  if (utGetArcByBulge(arc, ZcGeLineSeg3d(m_ptLast, p), bulge)) {
    m_vDir = kxut::ArcEndDirection(arc);
  } else if (p.distanceTo(m_ptLast) != 0.0) {
    m_vDir = (p - m_ptLast).normal();  // a straight piece: go on along it
  }
  m_ptLast = p;
}

// Takes back the last vertex and restores the direction, last point and input mode that go with
// the removed segment. The hook is asked first, while the lists are still complete.
void KxUtJigPoly::undo(bool enhanced) {
  if (!onPointRemoved()) return;
  const int n = m_vertices.length();
  // Emptying the list makes doItEnhanced() ask for a first point again.
  if (enhanced && n == 1) {
    m_vertices.removeLast();
    m_bulges.setLogicalLength(0);
    m_dBulge = 0.0;
    return;
  }
  if (n < 2) return;
  const ZcGePoint3d a = m_vertices[n - 2];
  const ZcGePoint3d b = m_vertices[n - 1];
  const double bulge = m_bulges.isEmpty() ? 0.0 : m_bulges.last();
  m_vertices.removeLast();
  if (!m_bulges.isEmpty()) m_bulges.removeLast();
  ZcGeCircArc3d arc;
  if (bulge != 0.0) {
    // The arc's start direction is the tangent it was entered with, so the next arc can be drawn
    // from the same position again.
    if (utGetArcByBulge(arc, ZcGeLineSeg3d(a, b), bulge)) m_vDir = kxut::ArcStartDirection(arc);
    m_dBulge = bulge;
    if (enhanced) {
      // The enhanced loop keeps undo on offer even with one vertex left, because there the first
      // point can be taken back too; arcMode() would drop it.
      m_nState = m_bOption ? 21 : 4;
    } else {
      arcMode();
    }
  } else {
    if (!a.isEqualTo(b)) m_vDir = (b - a).normal();
    m_dBulge = 0.0;
    if (enhanced) {
      m_nState = m_bOption ? 19 : 2;
    } else {
      lineMode();
    }
  }
  // At least one vertex remains, since fewer than two returned above.
  m_ptLast = m_vertices.last();
}

// The first-point prompt; true with a vertex accepted. status receives the
// failing status otherwise (0 when the finished flag ended it).
bool KxUtJigPoly::firstPoint(bool enhanced, int& status) {
  for (;;) {
    CString prompt;
    ads_point base = {0, 0, 0};
    bool rubber = false;
    // With a start point set, the enhanced loop words the first prompt like a continuation and
    // draws the band from m_ptStart.
    if (enhanced && m_bUseStartPoint) {
      prompt = kxutLoadString(113);
      const ZcGePoint3d s = WcsToUcs(m_ptStart);
      base[0] = s.x;
      base[1] = s.y;
      base[2] = s.z;
      rubber = true;
    } else {
      prompt = kxutLoadString(m_bOption ? 128 : 111);
      // Plain input that already has a last point draws the band from it; the kNoValue mark means
      // there is none.
      if (!enhanced && m_ptLast.x != kxbs::kNoValue) {
        const ZcGePoint3d s = WcsToUcs(m_ptLast);
        base[0] = s.x;
        base[1] = s.y;
        base[2] = s.z;
        rubber = true;
      }
    }
    zcedInitGet(0, m_bOption ? kFirstOptionsKeywords : nullptr);
    ads_point r = {0, 0, 0};
    const int rc = zcedGetPoint(rubber ? base : nullptr, prompt.GetString(), r);
    if (rc == RTKWORD) {
      wchar_t kw[64] = L"";
      zcedGetInput(kw, 64);
      if (std::wstring(kw) == L"options") onOptions();
      // onOptions() may have set the flag; otherwise the same question is put again.
      if (enhanced && m_bFinished) {
        status = 0;
        return false;
      }
      continue;
    }
    if (rc != RTNORM) {
      status = rc;
      return false;
    }
    ZcGePoint3d p = UcsToWcs(ZcGePoint3d(r[0], r[1], r[2]));
    // Set before the hook so that an override already finds the new point in m_ptLast. It is set
    // again after acceptance, because the hook may have moved p.
    m_ptLast = p;
    double bulge = m_dBulge;
    if (!onPointAdded(p, bulge)) {
      // A hook that refuses the point and sets the finished flag ends doItEnhanced.
      if (enhanced && m_bFinished) {
        status = 0;
        return false;
      }
      continue;
    }
    m_ptLast = p;
    m_vertices.append(p);
    return true;
  }
}

// Runs one drag and acts on its result: a point is accepted according to the state, a keyword
// changes the state or asks a side question. kEnd comes back with status and closed filled in; on
// kGoOn the caller's values are left as they were.
KxUtJigPoly::Outcome KxUtJigPoly::step(bool enhanced, int& status, bool& closed) {
  setDispPrompt(L"%s", statePrompt().GetString());
  int st = drag();
  const ZcGePoint3d last = m_ptLast;
  if (st == kNull && m_nState == 13) {
    // An empty answer in the chord direction prompt accepts the shown direction. One unit along it
    // is enough, since only the direction from last is used.
    m_ptCursor = last + m_vDir;
    st = kNormal;
  }
  const int state = m_nState;
  const ZcGePoint3d p = m_ptCursor;
  switch (st) {
    case kNormal:
      if (isLineState() || state == 8) {
        acceptLine(p);
        // Called after the vertex is stored, so the first segment moves state 1 on to 2. It also
        // leads the length state 8 back to line input.
        lineMode();
      } else if (isArcState()) {
        if (p.isEqualTo(last)) {
          // A point on the last vertex has no tangent arc; it is passed on with bulge 1.
          m_dBulge = 1.0;
        } else {
          kxut::BulgeByTangent(m_vDir, last, p, m_dBulge);
        }
        acceptArc(p);
        arcMode();
      } else if (state == 6) {
        // A second-point arc needs a chord, so an end on the last vertex is reported and nothing
        // is stored. Arc input resumes either way.
        if (p.isEqualTo(last)) {
          Invalid();
        } else {
          m_dBulge = (m_ptAux.isEqualTo(last) || m_ptAux.isEqualTo(p)) ? 1.0 : kxut::BulgeOf3Points(last, m_ptAux, p);
          acceptArc(p);
        }
        arcMode();
      } else if (state == 13) {
        ZcGePoint3d middle, end = last;
        if (!p.isEqualTo(last))
          AngleArc(last, ZcGeVector3d(p.x - last.x, p.y - last.y, 0.0).normal(), m_dRadius, m_dAngle, middle, end);
        m_ptCursor = end;  // the chord end is the point this step produced
        // Besides an unmoved cursor, this catches an included angle whose chord has no length,
        // such as 0.
        if (end.isEqualTo(last)) {
          Invalid();
        } else {
          m_dBulge = kxut::BulgeOf3Points(last, middle, end);
          acceptArc(end);
        }
        if (enhanced) {
          m_nState = m_bOption ? 21 : 4;
        } else {
          arcMode();
        }
      } else if (state == 16) {
        // No circle of this radius spans a chord longer than its diameter: radius 5 refuses a
        // chord of 12. The sign of the radius only picks the side, hence fabs.
        if (last.distanceTo(p) > 2.0 * std::fabs(m_dRadius)) {
          Invalid();
        } else {
          acceptArc(p);
        }
        if (enhanced) {
          m_nState = m_bOption ? 21 : 4;
        } else {
          arcMode();
        }
      }
      return Outcome::kGoOn;
    case kArc:
      arcMode();
      return Outcome::kGoOn;
    case kLength:
      m_nState = 8;
      // acceptLine() hands m_dBulge on as the segment's bulge, so it must be 0 before straight
      // input starts.
      m_dBulge = 0.0;
      return Outcome::kGoOn;
    case kLine:
      lineMode();
      m_dBulge = 0.0;
      return Outcome::kGoOn;
    case kDirection: {
      const ZcGePoint3d b = WcsToUcs(last);
      ads_point base = {b.x, b.y, b.z};
      double a = 0.0;
      zcedInitGet(0, nullptr);
      if (zcedGetAngle(base, kxutLoadString(118).GetString(), &a) == RTNORM) {
        // The answer is an angle in the UCS plane: pi/2 turns the X axis into (0, 1, 0). It is
        // then rotated into WCS, where m_vDir is kept. A cancelled question leaves the old
        // direction.
        ZcGeVector3d d = ZcGeVector3d::kXAxis;
        d.rotateBy(a, ZcGeVector3d::kZAxis);
        m_vDir = UcsToWcs(d).normal();
      }
      return Outcome::kGoOn;
    }
    case kRadius: {
      double r = 0.0;
      // Zero is refused at the prompt because no arc can be built with it. When the question is
      // cancelled the state does not change.
      zcedInitGet(RSG_NOZERO, nullptr);
      if (zcedGetDist(nullptr, kxutLoadString(122).GetString(), &r) == RTNORM) {
        m_dRadius = r;
        m_nState = 16;
      }
      return Outcome::kGoOn;
    }
    case kAngle: {
      const ZcGePoint3d b = WcsToUcs(last);
      ads_point base = {b.x, b.y, b.z};
      double a = 0.0;
      zcedInitGet(0, nullptr);
      if (zcedGetAngle(base, kxutLoadString(120).GetString(), &a) == RTNORM) {
        m_dAngle = a;
        // Reached from the radius state, so m_dRadius is already set; state 13 then asks just for
        // the chord direction.
        m_nState = 13;
      }
      return Outcome::kGoOn;
    }
    case kSecond: {
      ads_point r = {0, 0, 0};
      zcedInitGet(0, nullptr);
      if (zcedGetPoint(nullptr, kxutLoadString(116).GetString(), r) == RTNORM) {
        // Kept for state 6, which asks for the arc's end and passes the curve through this point.
        m_ptAux = UcsToWcs(ZcGePoint3d(r[0], r[1], r[2]));
        m_nState = 6;
      }
      return Outcome::kGoOn;
    }
    case kClose:
      if (enhanced) {
        // In enhanced mode closing is left to the hook, and input goes on unless it sets
        // m_bFinished.
        onClose();
        return Outcome::kGoOn;
      }
      m_dBulge = 0.0;
      // The closing segment is a tangent arc back to the first vertex when drawing arcs, otherwise
      // straight. Its bulge reaches onExit() through m_dBulge.
      if (isArcState() && !m_vertices.isEmpty()) {
        if (!kxut::BulgeByTangent(m_vDir, last, m_vertices.first(), m_dBulge)) m_dBulge = 0.0;
      }
      status = 5100;
      closed = true;
      return Outcome::kEnd;
    case kUndo:
      undo(enhanced);
      return Outcome::kGoOn;
    case kOptions:
      onOptions();
      return Outcome::kGoOn;
    case kCancel:
      status = -5002;
      closed = false;
      return Outcome::kEnd;
    case kNull:
      status = 5000;
      closed = false;
      return Outcome::kEnd;
    // Remaining statuses change nothing and the prompt is repeated.
    default:
      return Outcome::kGoOn;
  }
}

// Asks for the first point, then repeats step() until it ends. onExit() is called exactly once,
// also when no first point was given.
void KxUtJigPoly::doIt() {
  KxUtJigPolyModuleResources resources;
  m_nState = m_bOption ? 17 : 0;
  int status = 0;
  if (!firstPoint(false, status)) {
    onExit(status, false, 0.0);
    return;
  }
  m_dBulge = 0.0;
  m_nState = m_bOption ? 18 : 1;
  bool closed = false;
  while (step(false, status, closed) == Outcome::kGoOn) {
  }
  onExit(status, closed, m_dBulge);
}

// Like doIt(), but the hooks can end it by setting m_bFinished, and undo can go back past the
// first point. Each way out calls onExit() once.
void KxUtJigPoly::doItEnhanced() {
  KxUtJigPolyModuleResources resources;
  m_dBulge = 0.0;
  m_bFinished = 0;
  m_nState = m_bOption ? 18 : 1;
  while (!m_bFinished) {
    // True at the start and again after undo() has removed the first vertex.
    if (m_vertices.isEmpty()) {
      int status = 0;
      if (!firstPoint(true, status)) {
        // The flag tells a stop requested by a hook from a failed prompt, whose own status is
        // passed on.
        if (m_bFinished) {
          onExit(5100, false, m_dBulge);
        } else {
          m_bFinished = 1;
          onExit(status, false, 0.0);
        }
        break;
      }
      // Close and undo are offered from the first vertex on, unlike in doIt().
      m_nState = m_bOption ? 19 : 2;
      m_dBulge = 0.0;
    }
    int status = 0;
    bool closed = false;
    if (step(true, status, closed) == Outcome::kEnd) {
      m_bFinished = 1;
      // Closed is reported as false here, because closing was already handed to onClose().
      onExit(status, false, m_dBulge);
      break;
    }
    if (m_bFinished) onExit(5100, false, m_dBulge);
  }
}

// --- KxUtJig2dPolyline ---

KxUtJig2dPolyline::KxUtJig2dPolyline() {
  kxdbGetLayerIdFromString(L"0", m_idLayer);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbLinetypeTable* table = nullptr;
  // Without a database or table m_idLinetype keeps its initial value.
  if (db != nullptr && db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk) {
    table->getAt(L"CONTINUOUS", m_idLinetype);
    table->close();
  }
}

KxUtJig2dPolyline::~KxUtJig2dPolyline() = default;

bool KxUtJig2dPolyline::onPointAdded(ZcGePoint3d& point, double& bulge) {
  // The first point creates the polyline in the database; later points reopen it by id. A false
  // return makes the jig treat the point as refused.
  if (m_idPolyline.isNull()) {
    auto* pl = new ZcDbPolyline();
    pl->setLinetype(m_idLinetype);
    pl->setLinetypeScale(m_dLinetypeScale);
    pl->setColor(kxedStringToColor(m_strColor));
    pl->setLayer(m_idLayer);
    pl->addVertexAt(0, ZcGePoint2d(point.x, point.y), bulge);
    ZcDbObjectId id;
    if (kxdbAppendEntityWithID(pl, id, 1) != Zcad::eOk) return false;
    m_idPolyline = id;
    pl->close();
    return true;
  }
  ZcDbPolyline* pl = nullptr;
  if (zcdbOpenObject(pl, m_idPolyline, ZcDb::kForWrite) != Zcad::eOk) return false;
  const unsigned n = pl->numVerts();
  // The new segment starts at the previous vertex, so its bulge goes there. With three vertices
  // and bulge 1, vertex 2 gets 1 and the new vertex 3 gets 0.
  if (n > 0) pl->setBulgeAt(n - 1, bulge);
  pl->addVertexAt(n, ZcGePoint2d(point.x, point.y), 0.0);
  pl->close();
  return true;
}

bool KxUtJig2dPolyline::onPointRemoved() {
  ZcDbPolyline* pl = nullptr;
  if (zcdbOpenObject(pl, m_idPolyline, ZcDb::kForWrite) != Zcad::eOk) return false;
  if (pl->numVerts() <= 1) {
    pl->erase();
    // A null id makes the next accepted point start a new polyline.
    m_idPolyline.setNull();
  } else {
    // The vertex that is now last keeps its old bulge, which the next onPointAdded() or onExit()
    // overwrites.
    pl->removeVertexAt(pl->numVerts() - 1);
  }
  pl->close();
  return true;
}

void KxUtJig2dPolyline::onExit(int status, bool closed, double bulge) {
  m_nResult = m_idPolyline.isNull() ? -5002 : status;
  ZcDbPolyline* pl = nullptr;
  if (m_idPolyline.isNull() || zcdbOpenObject(pl, m_idPolyline, ZcDb::kForWrite) != Zcad::eOk) return;
  // A single vertex makes no segment, so the polyline is erased instead of being left in the
  // drawing.
  if (pl->numVerts() <= 1) {
    pl->erase();
    m_idPolyline.setNull();
  } else {
    // The last vertex's bulge shapes the segment back to the first one, so it shows once the
    // polyline is closed.
    pl->setBulgeAt(pl->numVerts() - 1, bulge);
    pl->setClosed(closed);
  }
  pl->close();
}
