// Polyline input on the prompt-command jig base.
#include <toolkit/KxUtJigPolyEx.h>

#include "ArcConstruction.h"
#include "JigCoordinates.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>
#include <ge/Point2d.h>

#include <cmath>
#include <numbers>

namespace {

constexpr UINT kControls = 130;  // null response and 3D coordinates accepted

// Bulges are planar, so callers drop Z from the points before they fit an arc through them.
ZcGePoint3d KxUtJigPolyExFlat(const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

// The angle is in radians, counterclockwise from the world X axis. States 5 and 9 turn the typed
// angle into a direction this way.
ZcGeVector3d XTurnedBy(double angle) {
  ZcGeVector3d e = ZcGeVector3d::kXAxis;
  e.rotateBy(angle, ZcGeVector3d::kZAxis);
  return e;
}

// The direction's angle in XY in degrees, with the drawing's precision.
CString DirectionText(const ZcGeVector3d& d) {
  // atan2 gives values from -180 to 180, so the negative half is shifted by a full turn: direction
  // (0, -1) comes out as -90 and is shown as 270.
  double deg = std::atan2(d.y, d.x) * 180.0 / std::numbers::pi;
  if (deg < 0.0) deg += 360.0;
  const ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  CString fmt;
  // The format is built in two passes, because the doubled percent sign survives the first one: a
  // luprec of 2 yields "%.2f". Without a working database four decimals are used.
  fmt.Format(L"%%.%if", db != nullptr ? static_cast<int>(db->luprec()) : 4);
  CString text;
  text.Format(fmt.GetString(), deg);
  return text;
}

using kxut::UcsToWcs;
using kxut::WcsToUcs;

}  // namespace

// The jig owns one two-vertex polyline, which update() refills for each preview. m_nPromptId is
// the state of the input: onPromptInit chooses the prompt by it, onPromptAction reads the answer
// by it and moves it on, and update() chooses the preview by it. State 1 asks for the first point,
// 2 draws lines and 4 draws arcs. m_vDir is the direction in which the next tangent arc or typed
// length starts, along X until a piece has been drawn.
KxUtJigPolyEx::KxUtJigPolyEx() : m_vDir(ZcGeVector3d::kXAxis), m_pPolyline(new ZcDbPolyline(2)) {
  m_nPromptId = 1;
  m_pPolyline->setLinetype(L"Continuous");
}

KxUtJigPolyEx::~KxUtJigPolyEx() { delete m_pPolyline; }

// accept() and the first-point step call this before they store anything. An override may change
// the point and the bulge through the references, or return false to refuse the point.
bool KxUtJigPolyEx::onPointAdded(ZcGePoint3d&, double&) { return true; }
bool KxUtJigPolyEx::onPointRemoved() { return true; }
// onPromptAction calls this just before it returns false: with -5002 on cancel, 5000 on an empty
// response and 5100 plus true when the polyline is to be closed. The last argument is the bulge of
// the closing segment.
void KxUtJigPolyEx::onExit(int, bool, double) {}
void KxUtJigPolyEx::onOptions() {}
// The pointer is lent. The destructor deletes the polyline, so a caller must not delete it or keep
// it longer than the jig.
ZcDbEntity* KxUtJigPolyEx::entity() const { return m_pPolyline; }

void KxUtJigPolyEx::invalid() { zcutPrintf(L"\n*Invalid*"); }

// The arc leaves the chord's start along m_vDir, so m_vDir must be current before the call. On
// failure the bulge is 0.0, which means a straight segment.
bool KxUtJigPolyEx::getBulgeByTangent(double& bulge, const ZcGeLineSeg3d& chord, const ZcGeVector3d&) {
  bulge = 0.0;
  ZcGeCircArc3d arc;
  if (!kxut::ArcByTangent(arc, m_vDir, chord)) return false;
  return kxut::ArcBulgeOfCurve(arc, bulge);
}

// The sign of the radius chooses between the two arcs over the chord: positive gives the shorter
// one, negative the longer one. The bulge is taken from three points, the middle one being
// computed here.
bool KxUtJigPolyEx::getBulgeByRadius(double& bulge, const ZcGeLineSeg3d& chord, double radius) {
  bulge = 0.0;
  const double c = chord.length();
  // A chord longer than the diameter fits no circle of this radius, and a zero chord has no
  // direction to normalize.
  if (c > 2.0 * std::fabs(radius) || radius == 0.0 || c == 0.0) return false;
  // h is the distance from the centre to the chord. The max keeps rounding from putting a negative
  // number under the root when the chord equals the diameter.
  const double h = std::sqrt(std::max(0.0, radius * radius - (c / 2.0) * (c / 2.0)));
  const ZcGeVector3d p = kxut::Perp((chord.endPoint() - chord.startPoint()).normal());
  const double sign = radius > 0.0 ? 1.0 : -1.0;
  // The arc's middle lies off the chord's middle by the arc height. With chord 8 and radius 5, h
  // is 3 and the height is 5 - 3 = 2; with radius -5 it is 5 + 3 = 8.
  const ZcGePoint3d m = chord.midPoint() - p * (std::fabs(radius) - sign * h);
  bulge = kxut::BulgeOf3Points(chord.startPoint(), m, chord.endPoint());
  return true;
}

// Stores one segment that ends at the point. m_bulges stays one shorter than m_vertices, since the
// first vertex is stored without a bulge, so entry i belongs to the segment from vertex i to i +
// 1.
bool KxUtJigPolyEx::accept(const ZcGePoint3d& point, double bulge, bool arc) {
  const ZcGePoint3d last = m_ptBase;
  ZcGePoint3d p = point;
  double b = bulge;
  if (!onPointAdded(p, b)) {
    // A refused point changes no vertex and no direction; the current value just goes back to the
    // last base point.
    m_ptValue = last;
    return false;
  }
  m_vertices.append(p);
  m_bulges.append(b);
  if (arc) {
    ZcGeCircArc3d a;
    // The next arc has to continue this one smoothly, so the direction becomes the tangent at the
    // arc's end, not the chord's direction.
    if (kxut::ArcByBulge(a, ZcGeLineSeg3d(last, p), b)) {
      m_vDir = kxut::ArcEndDirection(a);
    } else if (!last.isEqualTo(p)) {
      m_vDir = (p - last).normal();  // a straight piece: go on along it
    }
  }
  // The base moves to the stored point, which onPointAdded may have altered, so that the next
  // segment starts where this one really ends.
  m_ptBase = p;
  m_ptValue = p;
  return true;
}

// Removes the last segment and returns to the mode it was drawn in, arc or line. onPointRemoved
// can veto this. With fewer than two vertices nothing is removed, so the first point stays.
void KxUtJigPolyEx::undo() {
  if (!onPointRemoved()) return;
  const int n = m_vertices.length();
  if (n < 2) return;
  const ZcGePoint3d a = m_vertices[n - 2];
  const ZcGePoint3d b = m_vertices[n - 1];
  const double bulge = m_bulges.isEmpty() ? 0.0 : m_bulges.last();
  if (bulge != 0.0) {
    ZcGeCircArc3d arc;
    // The removed arc's start tangent is the direction that was in force before it was drawn, so a
    // new arc from the same vertex begins the same way.
    if (kxut::ArcByBulge(arc, ZcGeLineSeg3d(a, b), bulge)) m_vDir = kxut::ArcStartDirection(arc);
    m_nPromptId = 4;
  } else {
    if (!a.isEqualTo(b)) m_vDir = (b - a).normal();
    m_nPromptId = 2;
  }
  m_vertices.removeLast();
  if (!m_bulges.isEmpty()) m_bulges.removeLast();
  m_ptBase = m_vertices.last();
  m_ptValue = m_ptBase;
}

void KxUtJigPolyEx::onPromptInit() {
  // Closing and undoing need at least one finished segment, hence two vertices.
  const bool two = m_vertices.length() >= 2;
  const auto controls = static_cast<ZcEdJig::UserInputControls>(kControls);
  switch (m_nPromptId) {
    case 1:
      setPrompt(L"\nУкажите начальную точку", kAcquirePoint, controls);
      if (m_bOption) insertPromptCmd(L"оПция", 5, -1);
      break;
    case 2:
      setPrompt(L"\nУкажите следующую точку", kAcquirePoint, controls);
      // The second argument is the id that comes back as the status in onPromptAction. Ids are
      // read per state, so 2 closes the polyline here but switches to lines in state 4. Change
      // both places together.
      insertPromptCmd(L"Дуга", 1, -1);
      if (two) insertPromptCmd(L"Замкнуть", 2, -1);
      insertPromptCmd(L"длИна", 3, -1);
      if (two) insertPromptCmd(L"Откат", 4, -1);
      if (m_bOption) insertPromptCmd(L"оПция", 5, -1);
      break;
    case 3:
      setPrompt(L"\nДлина линейного сегмента", kAcquireDist, controls);
      break;
    case 4:
      setPrompt(L"\nУкажите следующую точку", kAcquirePoint, controls);
      insertPromptCmd(L"Вторая", 1, -1);
      if (two) insertPromptCmd(L"Замкнуть", 10, -1);
      insertPromptCmd(L"Линия", 2, -1);
      insertPromptCmd(L"Направление", 3, -1);
      if (m_bOption) insertPromptCmd(L"оПция", 9, -1);
      if (two) insertPromptCmd(L"Откат", 4, -1);
      insertPromptCmd(L"Радиус", 5, -1);
      break;
    case 5:
      setPrompt(L"\nНаправление касательной для начальной точки дуги", kAcquireAngle, controls);
      break;
    case 8:
      setPrompt(L"\nКонечная точки дуги", kAcquirePoint, controls);
      insertPromptCmd(L"Угол", 6, -1);
      break;
    case 9: {
      CString text;
      text.Format(L"\nНаправление хорды для дуги <%s>", DirectionText(m_vDir).GetString());
      setPrompt(text, kAcquireAngle, controls);
      break;
    }
    case 10:
      setPrompt(L"\nКонечная точки дуги", kAcquirePoint, controls);
      break;
    default:
      break;
  }
}

// Handles cancel and the empty response first, then a normal value for the current state, then
// commands. It returns false after onExit has been called and true otherwise.
bool KxUtJigPolyEx::onPromptAction(ZcEdJig::DragStatus status) {
  const int state = static_cast<int>(m_nPromptId);
  // Taken before accept() moves m_ptBase, so every case below measures from the start of the new
  // segment.
  const ZcGePoint3d last = m_ptBase;
  if (status == kCancel) {
    onExit(-5002, false, 0.0);
    return false;
  }
  if (status == kNull) {
    onExit(5000, false, 0.0);
    return false;
  }
  if (status == kNormal) {
    const ZcGePoint3d p = m_ptValue;
    switch (state) {
      case 1: {
        ZcGePoint3d first = p;
        double zero = 0.0;
        if (onPointAdded(first, zero)) {
          m_vertices.append(first);
          m_ptValue = first;
          m_bUseBasePoint = 1;
          m_nPromptId = 2;
        }
        break;
      }
      case 2:
        if (accept(p, 0.0, false) && !p.isEqualTo(last)) m_vDir = (p - last).normal();
        break;
      case 3: {
        const ZcGePoint3d end = last + m_vDir * m_dDist;
        // m_vDir needs no update, as the new piece lies along it.
        accept(end, 0.0, false);
        m_nPromptId = 2;
        break;
      }
      case 4: {
        double bulge = 0.0;
        kxut::BulgeByTangent(m_vDir, KxUtJigPolyExFlat(last), KxUtJigPolyExFlat(p), bulge);
        accept(p, bulge, true);
        break;
      }
      case 5:
        m_vDir = XTurnedBy(m_dAngle);
        m_nPromptId = 4;
        break;
      case 8: {
        double bulge = 0.0;
        // The radius came from a prompt that refuses negatives, so this draws the shorter arc. If
        // the point is too far away it is dropped, and either way the state returns to 4, where
        // the radius must be given anew.
        if (!getBulgeByRadius(bulge, ZcGeLineSeg3d(last, p), m_dRadius)) {
          invalid();
          m_ptValue = last;
        } else {
          accept(p, bulge, true);
        }
        m_nPromptId = 4;
        break;
      }
      case 9: {
        const ZcGeVector3d e = XTurnedBy(m_dAngle);
        // The chord of a central angle a is 2r·sin(a/2): radius 5 and a right angle give about
        // 7.07. Three quarters of a turn give the same chord, so from pi upwards the radius is
        // negated to select the longer arc.
        const ZcGePoint3d end = last + e * (2.0 * m_dRadius * std::sin(m_dArcAngle / 2.0));
        double bulge = 0.0;
        getBulgeByRadius(bulge, ZcGeLineSeg3d(last, end),
                         m_dArcAngle < std::numbers::pi ? m_dRadius : -m_dRadius);
        accept(end, bulge, true);
        m_nPromptId = 4;
        break;
      }
      case 10: {
        // m_ptSecond was set by command 1 of state 4, the sole way into this state.
        const double bulge = kxut::BulgeOf3Points(KxUtJigPolyExFlat(last), KxUtJigPolyExFlat(m_ptSecond), KxUtJigPolyExFlat(p));
        accept(p, bulge, true);
        m_nPromptId = 4;
        break;
      }
      default:
        break;
    }
    return true;
  }
  if (status < 0) return true;

  // A command, by its id in this state.
  const unsigned id = static_cast<unsigned>(status);
  switch (state) {
    case 1:
      if (id == 5) onOptions();
      break;
    case 2:
      switch (id) {
        case 1: m_nPromptId = 4; break;
        case 2: onExit(5100, true, 0.0); return false;
        case 3: m_nPromptId = 3; break;
        case 4: undo(); break;
        case 5: onOptions(); break;
        default: break;
      }
      break;
    case 4:
      switch (id) {
        case 1: {
          // Vertices are kept in world coordinates while the prompt works in the user's system, so
          // the base is converted before the call and the answer after it.
          const ZcGePoint3d base = WcsToUcs(last);
          ads_point b = {base.x, base.y, base.z};
          ads_point r = {0, 0, 0};
          zcedInitGet(0, nullptr);
          if (zcedGetPoint(b, L"Вторая точка дуги: ", r) == RTNORM) {
            const ZcGePoint3d second = UcsToWcs(ZcGePoint3d(r[0], r[1], r[2]));
            // A second point on top of the start defines no arc. The state stays 4, as it does
            // when the prompt is cancelled.
            if (second.isEqualTo(last)) {
              invalid();
            } else {
              m_ptSecond = second;
              m_nPromptId = 10;
            }
          }
          break;
        }
        case 2: m_nPromptId = 2; break;
        case 3: m_nPromptId = 5; break;
        case 4: undo(); break;
        case 5: {
          double r = 0.0;
          // Negatives are barred because getBulgeByRadius reads the sign as a choice of arc. Zero
          // still gets through and is rejected below.
          zcedInitGet(RSG_NONEG, nullptr);
          if (zcedGetDist(nullptr, L"Радиус дуги: ", &r) == RTNORM) {
            m_dRadius = r;
            if (r == 0.0) {
              invalid();
            } else {
              m_nPromptId = 8;
            }
          }
          break;
        }
        case 9: onOptions(); break;
        case 10: {
          double bulge = 0.0;
          // Closing from arc mode uses a tangent arc back to the first vertex. If none can be
          // built, the bulge stays 0.0 and the closing segment is straight.
          if (!m_vertices.isEmpty())
            getBulgeByTangent(bulge, ZcGeLineSeg3d(KxUtJigPolyExFlat(last), KxUtJigPolyExFlat(m_vertices.first())), m_vDir);
          onExit(5100, true, bulge);
          return false;
        }
        default: break;
      }
      break;
    case 8:
      if (id == 6) {
        const ZcGePoint3d base = WcsToUcs(last);
        ads_point b = {base.x, base.y, base.z};
        double a = 0.0;
        zcedInitGet(0, nullptr);
        // A cancelled prompt leaves state 8 waiting for the end point. A zero angle gives no
        // chord, so it goes back to state 4.
        if (zcedGetAngle(b, L"\nЦентральный угол: ", &a) == RTNORM) {
          m_dArcAngle = a;
          if (a == 0.0) {
            invalid();
            m_nPromptId = 4;
          } else {
            m_nPromptId = 9;
          }
        }
      }
      break;
    default:
      break;
  }
  return true;
}

// Rebuilds the preview from the last accepted point to the current value; accepted segments are
// not part of it. States without a case here, such as 1 and 2, leave the polyline empty.
bool KxUtJigPolyEx::update() {
  m_pPolyline->reset(false, 0);
  if (!m_idLayer.isNull()) m_pPolyline->setLayer(m_idLayer);
  const ZcGePoint3d p = m_ptValue;
  const ZcGePoint3d last = m_vertices.isEmpty() ? p : m_ptBase;
  // The vertices added below are 2D, so the elevation is what puts the preview at the base point's
  // height.
  m_pPolyline->setElevation(last.z);
  auto two = [&](const ZcGePoint3d& end, double bulge) {
    m_pPolyline->addVertexAt(0, ZcGePoint2d(last.x, last.y), bulge);
    m_pPolyline->addVertexAt(1, ZcGePoint2d(end.x, end.y), 0.0);
  };
  switch (m_nPromptId) {
    case 3:
      two(last + m_vDir * m_dDist, 0.0);
      break;
    case 4: {
      double bulge = 0.0;
      ZcGeCircArc3d arc;
      if (kxut::ArcByTangent(arc, m_vDir, ZcGeLineSeg3d(last, p))) kxut::ArcBulgeOfCurve(arc, bulge);
      two(p, bulge);
      break;
    }
    case 8: {
      double bulge = 0.0;
      // The result is ignored on purpose of display: a point out of reach shows as a straight
      // segment, while onPromptAction refuses it.
      getBulgeByRadius(bulge, ZcGeLineSeg3d(last, p), m_dRadius);
      two(p, bulge);
      break;
    }
    case 9: {
      // The same end point and radius sign as in state 9 of onPromptAction; the two must stay
      // alike or the preview will differ from the stored arc.
      const ZcGePoint3d end = last + XTurnedBy(m_dAngle) * (2.0 * m_dRadius * std::sin(m_dArcAngle / 2.0));
      double bulge = 0.0;
      getBulgeByRadius(bulge, ZcGeLineSeg3d(last, end), m_dArcAngle < std::numbers::pi ? m_dRadius : -m_dRadius);
      two(end, bulge);
      break;
    }
    case 10:
      two(p, kxut::BulgeOf3Points(KxUtJigPolyExFlat(last), KxUtJigPolyExFlat(m_ptSecond), KxUtJigPolyExFlat(p)));
      break;
    default:
      break;
  }
  return true;
}
