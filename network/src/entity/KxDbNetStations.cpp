// Stations of a net: distances to stations and back, the picket ticks at
// whole intervals and the station leaders at the ends, joints and turns.
#include "KxDbNet.h"

#include "KxDbExtensionLine.h"
#include "KxDbVertex.h"
#include "KxNtTypes.h"

#include <db/Resbuf.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ge/LinearEnt2d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The distance along the net at its last vertex, since a whole parameter is a vertex number. A
// failed lookup gives -1.0, so callers test for a negative length before using it.
double StationNetLength(const KxDbNet& net) {
  double length = 0.0;
  if (net.getDistAtParam(static_cast<double>(net.numVerts() - 1), length) != Zcad::eOk) return -1.0;
  return length;
}

// The foot of c on the infinite line through a and b; false for a == b.
bool StationFoot(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c, ZcGePoint2d& foot) {
  const ZcGeVector2d ab = b - a;
  const double len2 = ab.x * ab.x + ab.y * ab.y;
  if (!(len2 > 0.0)) return false;
  // t is not clamped, so the foot may lie beyond a or b: for a (0,0), b (10,0) and c (15,3), t is
  // 1.5 and the foot (15,0).
  const double t = ((c.x - a.x) * ab.x + (c.y - a.y) * ab.y) / len2;
  foot = a + ab * t;
  return true;
}

}  // namespace

double KxDbNet::stationEquationAtDist(double dist) const {
  double station = 0.0;
  return getStationAtDist(dist, station) != 0 ? station : -1.0;
}

// Stations rise from the start station, with the distance or, for a nonzero order, against it.
// With start 100 and length 50, station 120 lies at distance 20, or at 30 in the reversed order. A
// station outside the net returns 0 and leaves dist untouched.
int KxDbNet::getDistAtStation(double station, double& dist) const {
  const double length = StationNetLength(*this);
  if (length < 0.0) return 0;
  const double s0 = startStation();
  const double lo = std::min(s0, s0 + length), hi = std::max(s0, s0 + length);
  if (station < lo || station > hi) return 0;
  dist = stationOrder() != 0 ? length - (station - s0) : station - s0;
  return 1;
}

// The height of the point is dropped before the lookup, so it is sought in plan; kNoValue is
// returned if either lookup fails.
double KxDbNet::station(const ZcGePoint3d& point) const {
  double d = 0.0, s = 0.0;
  if (getDistAtPoint(ZcGePoint3d(point.x, point.y, 0.0), d) != Zcad::eOk || getStationAtDist(d, s) == 0)
    return KxNt::kNoValue;
  return s;
}

double KxDbNet::station(double param) const {
  double d = 0.0, s = 0.0;
  if (getDistAtParam(param, d) != Zcad::eOk || getStationAtDist(d, s) == 0) return KxNt::kNoValue;
  return s;
}

int KxDbNet::getStationDist(ZcArray<double>& distances) const {
  // Emptied first, so the early return below hands back an empty list and not the results of an
  // earlier call.
  distances.setLogicalLength(0);
  const double interval = stationInterval();
  const double length = StationNetLength(*this);
  // No stations for an interval that is not positive: dividing by it would
  // give an infinite (or not-a-number) block number, out of the range of
  // the int it is converted to.
  if (!(interval > 0.0) || length < 0.0) return 1;
  const double a = stationEquationAtDist(0.0), b = stationEquationAtDist(length);
  const double lo = std::min(a, b), hi = std::max(a, b);
  // The cast cuts toward zero, so the loop starts one block early and leaves the exact limits to
  // getDistAtStation. For stations 250 to 450 and interval 100, i runs from 1 to 4; 100 and 200
  // are refused, 300 and 400 kept.
  for (int i = static_cast<int>(lo / interval) - 1; i <= static_cast<int>(hi / interval); ++i) {
    double d = 0.0;
    if (getDistAtStation(i * interval, d) != 0) distances.append(d);
  }
  return 1;
}

CString KxDbNet::correctStationString(const CString& text) {
  CString out = text;
  const int at = out.Find(L'м');
  if (at >= 0) out.Delete(at, 1);
  return CString(L"ПК") + out;
}

// Appends a tick and then its text for each station kept. The entities are new and in no database,
// so the caller must delete them, also after a return of 0. The style comes from the net's
// textStyle(), not from the unnamed argument.
int KxDbNet::getStation(const CString&, const CString& colour, const CString& layer, double height,
                        ZcArray<ZcDbEntity*>& entities) const {
  ZcArray<double> distances;
  getStationDist(distances);
  const double interval = stationInterval();
  for (int i = 0; i < distances.length(); ++i) {
    const double d = distances[i];
    const double s = stationEquationAtDist(d);
    ZcGePoint3d p, q;
    if (getPointAtDist(d, p) != Zcad::eOk) continue;
    // The direction is taken toward a point one unit ahead or, where the net ends before that, one
    // unit back. With neither, the station is skipped.
    if (getPointAtDist(d + 1.0, q) != Zcad::eOk && getPointAtDist(d - 1.0, q) != Zcad::eOk) continue;
    // No tick on a well.
    double param = 0.0;
    if (getParamAtDist(d, param) == Zcad::eOk) {
      const int k = static_cast<int>(std::floor(param));
      // A distance at a vertex may come back a hair to either side of its whole parameter, so both
      // neighbours are tested: 2.99995 gives k = 2 and f = 0.99995, which counts as vertex 3.
      const float f = static_cast<float>(param - k);
      if (f < 1e-4f && vertex(k) != nullptr && vertex(k)->isKindOf(KxDbVertex::kShaft) != 0) continue;
      if (f > 0.9999f && vertex(k + 1) != nullptr && vertex(k + 1)->isKindOf(KxDbVertex::kShaft) != 0) continue;
    }
    const ZcGeVector3d w = ZcGeVector3d(q.x - p.x, q.y - p.y, 0.0).perpVector();
    auto* tick = new ZcDbPolyline();
    tick->addVertexAt(0, ZcGePoint2d(p.x + w.x, p.y + w.y));
    tick->addVertexAt(1, ZcGePoint2d(p.x - w.x, p.y - w.y));
    tick->setConstantWidth(0.2);
    entities.append(tick);
    ZcDbObjectId styleId;
    // The tick is already in the list here, so a missing style ends the call with one tick that
    // has no text.
    if (kxdbGetTextStyleIdFromString(textStyle().GetString(), styleId) != Zcad::eOk || styleId.isNull()) return 0;
    auto* text = new ZcDbText();
    text->setTextStyle(styleId);
    ZcDbTextStyleTableRecord* record = nullptr;
    if (zcdbOpenObject(record, styleId, ZcDb::kForRead) == Zcad::eOk) {
      // The text holds its own oblique angle and width factor, so both are copied from the style
      // record; if that cannot be opened, the text keeps its defaults.
      text->setOblique(record->obliquingAngle());
      text->setWidthFactor(record->xScale());
      record->close();
    }
    text->setColor(kxedStringToColor(colour));
    if (!layer.IsEmpty()) text->setLayer(layer.GetString());
    text->setHeight(height);
    // The tick ends at one w from the line, so two w puts the text clear of it on the same side.
    text->setPosition(ZcGePoint3d(p.x + 2.0 * w.x, p.y + 2.0 * w.y, 0.0));
    CString contents;
    contents.Format(L"ПК%d", interval > 0.0 ? static_cast<int>(s / interval) : 0);
    text->setTextString(contents.GetString());
    entities.append(text);
  }
  return 1;
}

// Appends leaders for the net's ends and its connector vertices. Everything appended must be a
// KxDbExtensionLine, because createInscriprionStations casts the entities to that type unchecked.
// The caller owns them.
int KxDbNet::createStationObjects(ZcArray<ZcDbEntity*>& entities) const {
  const int n = numVerts();
  for (int i = 0; i < n; ++i) {
    ZcGePoint2d v2;
    getPointAt(i, v2);
    const ZcGePoint3d v(v2.x, v2.y, 0.0);
    ZcGeVector3d offset(-10.0, -20.0, 0.0);
    if (i > 0 && i < n - 1) {
      ZcGePoint3d before, after;
      // Points just beside the vertex give the directions in which the line really meets it; on an
      // arc the neighbouring vertices would give the chord instead.
      getPointAtParam(i - 1e-10, before);
      getPointAtParam(i + 1e-10, after);
      ZcGeVector3d u(before.x - v.x, before.y - v.y, 0.0), w(after.x - v.x, after.y - v.y, 0.0);
      double turn = std::atan2(w.y, w.x) - std::atan2(u.y, u.x);
      while (turn < 0.0) turn += 2.0 * std::numbers::pi;
      // Turning the backward direction u by half the counterclockwise angle to w puts the leader
      // on the bisector, to the right of the travel. Arriving eastward and leaving north, u is at
      // 180 degrees, turn is 270, and the leader points to 315. A u of zero length keeps the
      // default offset.
      if (u.length() > 0.0) offset = u.rotateBy(turn / 2.0, ZcGeVector3d::kZAxis).normal() * 22.0;
    }
    double dist = 0.0;
    getDistAtParam(static_cast<double>(i), dist);
    const double s = stationEquationAtDist(dist);
    const CString text = correctStationString(stationToString(s));
    const KxDbVertex* vx = vertex(i);
    auto leader = [&](const CString& first, const CString& second) {
      entities.append(new KxDbExtensionLine(v, v + offset, first.GetString(), second.GetString(), false,
                                            textStyle().GetString(), true, 2.6, 1.0));
    };
    // The lower limit leaves an end at station zero unmarked, and also one whose station lookup
    // failed and gave -1.0.
    if ((i == 0 || i == n - 1) && s > 1e-10 && vx->isKindOf(KxDbVertex::kGasRegulator) == 0 &&
        vx->isKindOf(KxDbVertex::kGasBibb) == 0)
      leader(text, CString());
    if (vx->isKindOf(KxDbVertex::kConnector) != 0) {
      if (vx->numJoinNet() > 0) {
        leader(CString(L"ПК0+0.00"), text);
      } else if (i > 0 && i < n - 1) {
        ZcGePoint2d a, c;
        getPointAt(i - 1, a);
        getPointAt(i + 1, c);
        // A connector gets a corner label when it lies 3 units or more off the line through its
        // neighbours, or when those two coincide and define no line.
        if (isPointOnLine(a, c, v2) == 0) leader(getStringCornerVertex(vx, 1), text);
      }
    }
  }
  return 1;
}

int KxDbNet::createInscriprionStations(ZcGiWorldDraw* draw) const {
  if (draw == nullptr) return 1;
  ZcArray<ZcDbEntity*> leaders;
  createStationObjects(leaders);
  for (int i = 0; i < leaders.length(); ++i) {
    // The pointer takes over the entity, so each leader is deleted once it has been drawn.
    std::unique_ptr<KxDbExtensionLine> leader(static_cast<KxDbExtensionLine*>(leaders[i]));
    leader->setLayer(layerId());
    leader->setColor(color());
    leader->SetTextHeight(2.0);
    leader->worldDraw(draw);
  }
  CString colour;
  colour.Format(L"%d", static_cast<int>(colorIndex()));
  CString layerName;
  // The name returned by layer() must be freed by the caller, so it is copied before zcutDelString
  // releases it.
  if (wchar_t* name = layer(); name != nullptr) {
    layerName = name;
    zcutDelString(name);
  }
  ZcArray<ZcDbEntity*> marks;
  // The result is not tested: whatever was built before a missing style stopped the call is still
  // drawn and deleted below.
  getStation(textStyle(), colour, layerName, 2.0, marks);
  const double rotation = m_bUseRotate != 0 ? m_dUCSRotationAngle : kxutUcsAngle2Wcs(0.0);
  for (int i = 0; i < marks.length(); ++i) {
    std::unique_ptr<ZcDbEntity> mark(marks[i]);
    // Ticks keep their direction across the line; the texts alone are turned to the common
    // rotation.
    if (auto* text = ZcDbText::cast(mark.get())) text->setRotation(rotation);
    draw->geometry().draw(mark.get());
  }
  return 1;
}

// Builds the corner label from points one unit before and after the vertex. The result is empty
// for a null or unknown vertex, without a segment record on both sides, or when either point
// cannot be found.
CString KxDbNet::getStringCornerVertex(const KxDbVertex* vertex, int forward) const {
  if (vertex == nullptr) return CString();
  int index = -1;
  if (getVertexIndex(vertex->id(), index) == 0 || segmentInfo(index - 1) == nullptr || segmentInfo(index) == nullptr)
    return CString();
  const ZcGePoint3d o = vertex->coordinate3d();
  double d = 0.0;
  ZcGePoint3d a, b;
  if (getDistAtPoint(o, d) != Zcad::eOk || getPointAtDist(d + 1.0, a) != Zcad::eOk ||
      getPointAtDist(d - 1.0, b) != Zcad::eOk)
    return CString();
  const ZcGeVector3d ob(b.x - o.x, b.y - o.y, 0.0), oa(a.x - o.x, a.y - o.y, 0.0);
  if (ob.length() <= 0.0 || oa.length() <= 0.0) return CString();
  // Whole degrees; a hair of slack so that 150 degrees computed as
  // 149.9999999 stays 150 (cut off bare, a 30-degree turn would read 31).
  const int angle = static_cast<int>(ob.angleTo(oa) * 180.0 / std::numbers::pi + 1e-7);
  // The turn is the deviation from straight on: an angle of 180 degrees between the two arms gives
  // 0, and 90 gives 90.
  const int turn = std::abs(180 - angle);
  const ZcGePoint2d a2(a.x, a.y), b2(b.x, b.y), v2(o.x, o.y);
  // Travelled backwards, the same corner turns to the other side, so the outer points change
  // places.
  const int side = forward != 0 ? directionTurn(b2, v2, a2) : directionTurn(a2, v2, b2);
  CString text;
  text.Format(L"%s%d@%s", L"УП", turn, side == 1 ? L"прав." : L"лев.");
  return text;
}

// Tells to which side the path a, b, c turns at b: 1 for right, -1 for left, 0 when a and b
// coincide or c lies on their line.
int KxDbNet::directionTurn(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c) {
  ZcGePoint2d foot;
  if (!StationFoot(a, b, c, foot)) return 0;
  const ZcGeVector2d u = a - b, v = foot - c;
  if (u.length() <= 0.0 || v.length() <= 0.0) return 0;
  double angle = std::atan2(v.y, v.x) - std::atan2(u.y, u.x);
  while (angle < 0.0) angle += 2.0 * std::numbers::pi;
  // The perpendicular from c to its foot stands square to b-a, so the angle is near 90 or 270
  // degrees, far from the limit. For (-1,0), (0,0), (0,1) it is 90, a left turn.
  return angle > std::numbers::pi ? 1 : -1;
}

// Tests c against the endless line, not the stretch between a and b: for (0,0) and (10,0), the
// point (15,2) counts as on it. Coinciding a and b give 0.
int KxDbNet::isPointOnLine(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c) {
  ZcGePoint2d foot;
  if (!StationFoot(a, b, c, foot)) return 0;
  return foot.distanceTo(c) < 3.0 ? 1 : 0;
}
