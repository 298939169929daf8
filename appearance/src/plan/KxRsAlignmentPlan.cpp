// The alignment plan: the chain of elements, its stationing and queries,
// editing and filing.
#include <appearance/KxRsAlignmentPlan.h>

#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>

#include <numerics/KxUtMathematics.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

#include <db/DwgFiler.h>
#include <db/entities/Arc.h>
#include <db/entities/Line.h>
#include <db/entities/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <memory>
#include <queue>
#include <utility>

namespace {

constexpr double kJoinTolerance = 1e-5;

bool isValidPoint(const ZcGePoint2d& p) { return !kxp::isInvalidPoint(p); }

double boxDistance(const double minX, const double minY, const double maxX, const double maxY,
                   const ZcGePoint2d& p) {
  const double dx = p.x < minX ? minX - p.x : (p.x > maxX ? p.x - maxX : 0.0);
  const double dy = p.y < minY ? minY - p.y : (p.y > maxY ? p.y - maxY : 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

KxRsPlanEntity* newEntityOfKind(int kind) {
  switch (kind) {
    case KxSt::kPlanEntityTangent: return new KxRsPlanEntityTangent();
    case KxSt::kPlanEntityCurve: return new KxRsPlanEntityCurve();
    case KxSt::kPlanEntitySpiral: return new KxRsPlanEntitySpiral();
    case KxSt::kPlanEntityBreak: return new KxRsPlanEntityBreak();
    case KxSt::kPlanEntitySwitch: return new KxRsPlanEntitySwitch();
    default: return nullptr;
  }
}

}  // namespace

KxRsAlignmentPlan::KxRsAlignmentPlan(ZcDbObject* owner) : KxRsObject(owner) {}

KxRsAlignmentPlan::KxRsAlignmentPlan(const KxRsAlignmentPlan& other) : KxRsObject(nullptr) { *this = other; }

KxRsAlignmentPlan::KxRsAlignmentPlan(const ZcDbCurve* curve, ZcDbObject* owner) : KxRsObject(owner) {
  if (curve == nullptr) return;
  if (curve->isKindOf(ZcDbLine::desc()) || curve->isKindOf(KxDbLine::desc())) {
    append(new KxRsPlanEntityTangent(curve));
  } else if (curve->isKindOf(ZcDbArc::desc()) || curve->isKindOf(KxDbArc::desc())) {
    append(new KxRsPlanEntityCurve(curve));
  } else if (curve->isKindOf(ZcDbPolyline::desc())) {
    append(static_cast<const ZcDbPolyline*>(curve));
  } else if (curve->isKindOf(KxDb3dPolyline::desc())) {
    append(static_cast<const KxDb3dPolyline*>(curve));
  }
}

KxRsAlignmentPlan::~KxRsAlignmentPlan() { deleteAll(); }

void KxRsAlignmentPlan::deleteAll() {
  for (KxRsPlanEntity* e : m_entities) delete e;
  m_entities.clear();
  invalidateCache();
}

KxRsAlignmentPlan& KxRsAlignmentPlan::operator=(const KxRsAlignmentPlan& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  deleteAll();
  m_lastNumber = other.m_lastNumber;
  m_blockStartPoint = other.m_blockStartPoint;
  m_blockStartDirection = other.m_blockStartDirection;
  m_blockEndPoint = other.m_blockEndPoint;
  m_blockEndDirection = other.m_blockEndDirection;
  m_useFullLength = other.m_useFullLength;
  m_useFullLengthExcludeLast = other.m_useFullLengthExcludeLast;
  m_entities.reserve(other.m_entities.size());
  for (const KxRsPlanEntity* e : other.m_entities) {
    KxRsPlanEntity* c = e->clone();
    if (c == nullptr) continue;
    c->setOwnerDbObject(ownerDbObject());
    c->m_plan = this;
    m_entities.push_back(c);
  }
  relink();
  return *this;
}

void KxRsAlignmentPlan::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsPlanEntity* e : m_entities) e->setOwnerDbObject(owner);
}

void KxRsAlignmentPlan::relink() {
  const int n = static_cast<int>(m_entities.size());
  for (int i = 0; i < n; ++i) {
    m_entities[i]->m_prev = i > 0 ? m_entities[i - 1] : nullptr;
    m_entities[i]->m_next = i + 1 < n ? m_entities[i + 1] : nullptr;
    m_entities[i]->m_plan = this;
  }
  invalidateCache();
}

void KxRsAlignmentPlan::invalidateCache() const {
  m_stationsValid = false;
  m_treeValid = false;
}

// --- elements ---

int KxRsAlignmentPlan::count() const {
  assertReadEnabled();
  return static_cast<int>(m_entities.size());
}

KxRsPlanEntity* KxRsAlignmentPlan::at(int index) const {
  assertReadEnabled();
  return m_entities[index];
}

KxRsPlanEntity* KxRsAlignmentPlan::atNumber(int number) const {
  assertReadEnabled();
  for (KxRsPlanEntity* e : m_entities)
    if (e->m_number == number) return e;
  return nullptr;
}

KxRsPlanEntity* KxRsAlignmentPlan::first() const {
  assertReadEnabled();
  return m_entities.front();
}

KxRsPlanEntity* KxRsAlignmentPlan::last() const {
  assertReadEnabled();
  return m_entities.back();
}

// --- stationing cache ---

void KxRsAlignmentPlan::ensureStations() const {
  if (m_stationsValid) return;
  const size_t n = m_entities.size();
  m_cum.assign(n + 1, 0.0);
  m_monotone = true;
  for (size_t i = 0; i < n; ++i) {
    const double len = m_entities[i]->length(0);
    if (!(len >= 0.0)) m_monotone = false;
    m_cum[i + 1] = m_cum[i] + len;
  }
  m_stationsValid = true;
}

int KxRsAlignmentPlan::buildNode(int lo, int hi, const std::vector<Box>& boxes) const {
  Node node{};
  node.lo = lo;
  node.hi = hi;
  node.left = node.right = -1;
  if (hi - lo == 1) {
    node.box = boxes[lo];
  } else {
    const int mid = lo + (hi - lo) / 2;
    node.left = buildNode(lo, mid, boxes);
    node.right = buildNode(mid, hi, boxes);
    const Box& a = m_nodes[node.left].box;
    const Box& b = m_nodes[node.right].box;
    node.box = {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
                std::max(a.maxY, b.maxY)};
  }
  m_nodes.push_back(node);
  return static_cast<int>(m_nodes.size()) - 1;
}

void KxRsAlignmentPlan::ensureTree() const {
  if (m_treeValid) return;
  const int n = static_cast<int>(m_entities.size());
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<Box> boxes(n);
  for (int i = 0; i < n; ++i) {
    const KxRsPlanEntity* e = m_entities[i];
    Box b{inf, inf, -inf, -inf};  // empty: the element offers no foot points
    const auto kind = e->type();
    const double len = e->length(0);
    auto add = [&b](const ZcGePoint2d& p) {
      b.minX = std::min(b.minX, p.x);
      b.minY = std::min(b.minY, p.y);
      b.maxX = std::max(b.maxX, p.x);
      b.maxY = std::max(b.maxY, p.y);
    };
    if (kind == KxSt::kPlanEntityTangent || kind == KxSt::kPlanEntityCurve || kind == KxSt::kPlanEntitySpiral) {
      // Every point of the element lies within len / (2k) of one of k + 1
      // points equally spaced along it; the box of those, widened by that
      // amount, holds the element and so every foot it can report.
      const int k = kind == KxSt::kPlanEntityTangent ? 1 : 8;
      bool ok = len >= 0.0 && std::isfinite(len);
      for (int j = 0; ok && j <= k; ++j) {
        const ZcGePoint2d p = e->pointLocation(len * j / k, 0.0);
        if (!isValidPoint(p)) ok = false;
        else add(p);
      }
      if (!ok) {
        // Some point could not be evaluated: the element still lies within
        // its length of its start point.
        const ZcGePoint2d s = e->startPoint(0);
        if (isValidPoint(s) && len >= 0.0 && std::isfinite(len)) {
          const double r = len + 1e-6 * (1.0 + len);
          b = {s.x - r, s.y - r, s.x + r, s.y + r};
        } else {
          b = {-inf, -inf, inf, inf};  // unknown extent: always asked
        }
      } else {
        const double pad = (k == 1 ? 0.0 : len / (2.0 * k)) + 1e-6 * (1.0 + len);
        b.minX -= pad;
        b.minY -= pad;
        b.maxX += pad;
        b.maxY += pad;
      }
    }
    boxes[i] = b;
  }
  m_nodes.clear();
  m_nodes.reserve(2 * static_cast<size_t>(n));
  m_root = n > 0 ? buildNode(0, n, boxes) : -1;
  m_treeValid = true;
}

int KxRsAlignmentPlan::indexAt(double station) const {
  ensureStations();
  const int n = static_cast<int>(m_entities.size());
  if (m_monotone) {
    const auto it = std::upper_bound(m_cum.begin() + 1, m_cum.end(), station);
    return it == m_cum.end() ? -1 : static_cast<int>(it - (m_cum.begin() + 1));
  }
  for (int i = 0; i < n; ++i)
    if (station < m_cum[i + 1]) return i;
  return -1;
}

// --- stations and extent ---

double KxRsAlignmentPlan::startStation() const { return 0.0; }

double KxRsAlignmentPlan::endStation() const {
  assertReadEnabled();
  ensureStations();
  return m_cum.back();
}

double KxRsAlignmentPlan::length() const { return std::fabs(endStation()); }
int KxRsAlignmentPlan::isValid() const { return endStation() != 0.0 ? 1 : 0; }
int KxRsAlignmentPlan::isStationValid(double station) const {
  return station >= 0.0 && station <= endStation() ? 1 : 0;
}

ZcGePoint2d KxRsAlignmentPlan::startPoint() const {
  assertReadEnabled();
  return m_entities.empty() ? KxRsPlanEntity::kInvalidPoint : m_entities.front()->startPoint(0);
}

ZcGePoint2d KxRsAlignmentPlan::endPoint() const {
  assertReadEnabled();
  return m_entities.empty() ? KxRsPlanEntity::kInvalidPoint : m_entities.back()->endPoint(0);
}

double KxRsAlignmentPlan::startDirection() const {
  assertReadEnabled();
  return m_entities.empty() ? KxSt::kNoValue : m_entities.front()->startDirection(0);
}

double KxRsAlignmentPlan::endDirection() const {
  assertReadEnabled();
  return m_entities.empty() ? KxSt::kNoValue : m_entities.back()->endDirection(0);
}

// --- queries ---

int KxRsAlignmentPlan::findEntity(double station, double* relative) const {
  assertReadEnabled();
  if (station == KxSt::kNoValue || m_entities.empty()) return -1;
  ensureStations();
  int i = indexAt(station);
  double rel = 0.0;
  if (i >= 0) {
    const double len = m_cum[i + 1] - m_cum[i];
    rel = len != 0.0 ? (station - m_cum[i]) / len : 0.0;
  } else if (station == m_cum.back()) {
    i = static_cast<int>(m_entities.size()) - 1;
    rel = 1.0;
  } else {
    return -1;
  }
  if (relative != nullptr) *relative = rel;
  return i;
}

int KxRsAlignmentPlan::findEntity(const ZcGePoint2d& point, double* relative) const {
  return findEntity(stationOffset(point).x, relative);
}

double KxRsAlignmentPlan::paramAtStation(double station) const {
  double rel = 0.0;
  const int i = findEntity(station, &rel);
  return i < 0 ? KxSt::kNoValue : i + rel;
}

double KxRsAlignmentPlan::stationAtParam(double param) const {
  assertReadEnabled();
  const int n = static_cast<int>(m_entities.size());
  if (!(std::fabs(param) < 2e9)) return KxSt::kNoValue;
  const int i = static_cast<int>(param);
  if (i > n - 1) return i < n + ZcGeContext::gTol.equalPoint() ? endStation() : KxSt::kNoValue;
  if (i < 0) return KxSt::kNoValue;
  ensureStations();
  return m_cum[i] + (m_cum[i + 1] - m_cum[i]) * (param - i);
}

ZcGePoint2d KxRsAlignmentPlan::stationOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  if (m_entities.empty()) return KxRsPlanEntity::kInvalidPoint;
  ensureStations();
  ensureTree();
  double bestAbs = std::numeric_limits<double>::infinity();
  int bestIndex = -1;
  ZcGePoint2d best = KxRsPlanEntity::kInvalidPoint;
  // Best-first over the box hierarchy: boxes are opened nearest first, and
  // the search ends when the nearest unopened box lies farther than the best
  // offset found, since no element in it can offer a smaller one.
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  auto distanceTo = [&point](const Box& b) { return boxDistance(b.minX, b.minY, b.maxX, b.maxY, point); };
  open.emplace(distanceTo(m_nodes[m_root].box), m_root);
  while (!open.empty()) {
    const auto [d, index] = open.top();
    open.pop();
    if (d > bestAbs) break;
    const Node& node = m_nodes[index];
    if (node.left < 0) {
      const int i = node.lo;
      const ZcGePoint2d so = m_entities[i]->stationOffset(point);
      if (!isValidPoint(so)) continue;
      const double a = std::fabs(so.y);
      if (a < bestAbs || (a == bestAbs && i < bestIndex)) {
        bestAbs = a;
        bestIndex = i;
        best.set(so.x + m_cum[i], so.y);
      }
      continue;
    }
    for (const int child : {node.left, node.right}) {
      const double dc = distanceTo(m_nodes[child].box);
      if (!(dc > bestAbs)) open.emplace(dc, child);
    }
  }
  return best;
}

void KxRsAlignmentPlan::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  const ZcGePoint2d so = stationOffset(point);
  station = so.x;
  offset = so.y;
}

ZcGePoint2d KxRsAlignmentPlan::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

ZcGePoint2d KxRsAlignmentPlan::pointLocation(double station, double offset) const {
  assertReadEnabled();
  if (m_entities.empty()) return KxRsPlanEntity::kInvalidPoint;
  const int i = indexAt(station);
  if (i >= 0) return m_entities[i]->pointLocation(station - m_cum[i], offset);
  if (std::fabs(station - m_cum.back()) <= ZcGeContext::gTol.equalPoint()) {
    const KxRsPlanEntity* e = m_entities.back();
    return e->pointLocation(m_cum.back() - m_cum[m_entities.size() - 1], offset);
  }
  return KxRsPlanEntity::kInvalidPoint;
}

ZcGeVector2d KxRsAlignmentPlan::direction(double station) const {
  assertReadEnabled();
  if (m_entities.empty()) return KxRsPlanEntity::kInvalidVector;
  const int i = indexAt(station);
  ZcGeVector2d v = KxRsPlanEntity::kInvalidVector;
  if (i >= 0) {
    v = m_entities[i]->direction(station - m_cum[i]);
  } else if (std::fabs(station - m_cum.back()) <= ZcGeContext::gTol.equalPoint()) {
    v = m_entities.back()->direction(m_cum.back() - m_cum[m_entities.size() - 1]);
  } else {
    return v;
  }
  if (v.x == KxSt::kNoValue && v.y == KxSt::kNoValue) return v;
  const double len = v.length();
  return len > 0.0 ? v / len : v;
}

double KxRsAlignmentPlan::degree(double station) const {
  assertReadEnabled();
  if (m_entities.empty()) return KxSt::kNoValue;
  const int i = indexAt(station);
  if (i >= 0) return m_entities[i]->degree(station - m_cum[i]);
  if (std::fabs(station - m_cum.back()) <= ZcGeContext::gTol.equalPoint())
    return m_entities.back()->degree(m_cum.back() - m_cum[m_entities.size() - 1]);
  return KxSt::kNoValue;
}

int KxRsAlignmentPlan::intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  if (length() == 0.0) return 0;
  points.setLogicalLength(0);
  ensureTree();
  if (m_root < 0) return 0;
  const ZcGePoint2d origin = line.pointOnLine();
  const ZcGeVector2d along = line.direction();
  const bool bounded = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(along.x) &&
                       std::isfinite(along.y) && along.length() > 0.5;
  // Whether the line can meet what lies in a box: the box's corners do not
  // all lie strictly on one side of it. A box of unknown extent is always
  // asked, an empty one never.
  const double slack = ZcGeContext::gTol.equalPoint();
  auto meets = [&](const Box& b) {
    if (!bounded) return true;
    if (b.minX > b.maxX || b.minY > b.maxY) return false;
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
      return true;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const double x : {b.minX, b.maxX})
      for (const double y : {b.minY, b.maxY}) {
        const double side = along.x * (y - origin.y) - along.y * (x - origin.x);
        lo = std::min(lo, side);
        hi = std::max(hi, side);
      }
    return !(lo > slack || hi < -slack);
  };
  // Depth first, the lower half first: the elements met are asked in plan
  // order, so the points come in the order of a walk over every element.
  std::vector<int> pending{m_root};
  while (!pending.empty()) {
    const Node& node = m_nodes[pending.back()];
    pending.pop_back();
    if (!meets(node.box)) continue;
    if (node.left < 0) {
      m_entities[node.lo]->intersectWith(line, points);
      continue;
    }
    pending.push_back(node.right);
    pending.push_back(node.left);
  }
  int removed = 0;
  KxUtMathematics::removeDuplicatesPoints2D(points, removed, ZcGeContext::gTol.equalPoint());
  return points.isEmpty() ? 0 : 1;
}

int KxRsAlignmentPlan::intersectWith(const ZcGeLine2d& line, const ZcGePoint2d& nearPoint,
                                     ZcGePoint2d& result) const {
  ZcArray<ZcGePoint2d> points;
  intersectWith(line, points);
  if (points.isEmpty()) return 0;
  int best = 0;
  for (int i = 1; i < points.length(); ++i)
    if (points[i].distanceTo(nearPoint) < points[best].distanceTo(nearPoint)) best = i;
  result = points[best];
  return 1;
}

int KxRsAlignmentPlan::getPolyline(ZcGePolyline2d& result, double from, double to, KxSt::FixingType tangentFixing,
                                   double tangentStep, int tangentCount, KxSt::FixingType curveFixing,
                                   double curveStep, int curveCount, KxSt::FixingType spiralFixing,
                                   double spiralStep, int spiralCount) const {
  assertReadEnabled();
  ZcGePoint2dArray collected;
  collected.append(startPoint());
  for (const KxRsPlanEntity* e : m_entities) {
    ZcArray<ZcGePoint2d> pts;
    int got = 0;
    switch (e->type()) {
      case KxSt::kPlanEntityTangent: got = e->getSamplePoints(pts, tangentFixing, tangentStep, tangentCount, 1); break;
      case KxSt::kPlanEntityCurve: got = e->getSamplePoints(pts, curveFixing, curveStep, curveCount, 1); break;
      case KxSt::kPlanEntitySpiral: got = e->getSamplePoints(pts, spiralFixing, spiralStep, spiralCount, 1); break;
      default: break;
    }
    if (got != 0)
      for (int k = 1; k < pts.length(); ++k) collected.append(pts[k]);
  }
  ZcGePoint2dArray kept;
  if (from == KxSt::kNoValue && to == KxSt::kNoValue) {
    kept = collected;
  } else {
    if (from == KxSt::kNoValue) from = 0.0;
    if (to == KxSt::kNoValue) to = length();
    for (int k = 0; k < collected.length(); ++k) {
      const double s = stationOffset(collected[k]).x;
      if (s != KxSt::kNoValue && from <= s && s <= to) kept.append(collected[k]);
    }
    // Without a kept point the polyline holds the points at the two stations.
    if (kept.isEmpty() || !kxp::planPointsEqual(kept.first(), startPoint())) {
      const ZcGePoint2d p = pointLocation(from, 0.0);
      if (isValidPoint(p)) kept.insertAt(0, p);
    }
    if (kept.isEmpty() || !kxp::planPointsEqual(kept.last(), endPoint())) {
      const ZcGePoint2d p = pointLocation(to, 0.0);
      if (isValidPoint(p)) kept.append(p);
    }
  }
  result = ZcGePolyline2d(kept);
  return result.numFitPoints() > 1 ? 1 : 0;
}

int KxRsAlignmentPlan::getHorizontalGeometryPoints(ZcArray<double>& stations, ZcArray<double>* normals,
                                                   ZcArray<int>* kinds, int orient) const {
  assertReadEnabled();
  if (m_entities.empty()) return 0;
  constexpr double halfPi = std::numbers::pi / 2.0;
  stations.append(0.0);
  if (normals != nullptr) normals->append(m_entities.front()->startDirection(0) + halfPi);
  auto turnsLeft = [](const KxRsPlanEntity* e) {
    if (const KxRsPlanEntityCurve* c = e->asCurve()) return c->isClockWise() == 0;
    if (const KxRsPlanEntitySpiral* s = e->asSpiral()) return s->isClockWise() == 0;
    return false;
  };
  for (size_t i = 0; i < m_entities.size(); ++i) {
    const KxRsPlanEntity* e = m_entities[i];
    const double len = e->length(0);
    if (len == 0.0) continue;
    stations.append(stations.last() + len);
    if (normals != nullptr && i > 0) {
      ZcGeVector2d a(1.0, 0.0), b(1.0, 0.0);
      a.rotateBy(e->startDirection(0));
      b.rotateBy(m_entities[i - 1]->endDirection(0));
      ZcGeVector2d normal;
      if (std::fabs(a.angle() - b.angle()) <= ZcGeContext::gTol.equalVector()) {
        normal = a;
        normal.rotateBy(halfPi);
      } else {
        normal = b - a;
      }
      if (orient != 0) {
        bool reverse = turnsLeft(e);
        if (e->type() == KxSt::kPlanEntityTangent) reverse = turnsLeft(m_entities[i - 1]);
        if (reverse) normal = -normal;
      }
      normals->append(normal.angle());
    }
    if (kinds != nullptr) kinds->append(static_cast<int>(e->type()));
  }
  if (normals != nullptr) normals->append(m_entities.back()->endDirection(0) + halfPi);
  return 1;
}

int KxRsAlignmentPlan::isTangentValid(ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  std::vector<const KxRsPlanEntity*> list;
  for (const KxRsPlanEntity* e : m_entities)
    if (e->type() != KxSt::kPlanEntitySwitch) list.push_back(e);
  if (list.size() < 2) return 1;
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (std::fabs(list[i]->endDirection(0) - list[i + 1]->startDirection(0)) > 1e-6)
      points.append(list[i]->endPoint(0));
  return points.isEmpty() ? 1 : 0;
}

int KxRsAlignmentPlan::isDegreeValid(double maxJump, ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  std::vector<const KxRsPlanEntity*> list;
  for (const KxRsPlanEntity* e : m_entities)
    if (e->type() != KxSt::kPlanEntitySwitch) list.push_back(e);
  if (list.size() < 2) return 1;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const double jump = std::fabs(std::fabs(list[i]->endDegree()) - std::fabs(list[i + 1]->startDegree()));
    if (std::fabs(jump - maxJump) > ZcGeContext::gTol.equalPoint() && maxJump < jump)
      points.append(list[i]->endPoint(0));
  }
  return points.isEmpty() ? 1 : 0;
}

// --- editing ---

int KxRsAlignmentPlan::append(KxRsPlanEntity* entity) {
  if (entity == nullptr) return 0;
  if (!m_entities.empty()) {
    const ZcGePoint2d end = m_entities.back()->endPoint(0);
    if (entity->startPoint(0).distanceTo(end) > kJoinTolerance) {
      entity->flip();
      if (entity->startPoint(0).distanceTo(end) > kJoinTolerance) return 0;
    }
    m_entities.back()->m_next = entity;
    entity->m_prev = m_entities.back();
  } else {
    entity->m_prev = nullptr;
  }
  entity->m_next = nullptr;
  entity->m_plan = this;
  if (entity->m_number == -1) entity->m_number = m_lastNumber++;
  m_entities.push_back(entity);
  invalidateCache();
  return 1;
}

int KxRsAlignmentPlan::append(const KxRsAlignmentPlan* plan) {
  if (plan == nullptr || plan->m_entities.empty()) return 0;
  if (!m_entities.empty() &&
      plan->m_entities.front()->startPoint(0).distanceTo(m_entities.back()->endPoint(0)) > kJoinTolerance)
    return 0;
  for (const KxRsPlanEntity* e : plan->m_entities) {
    KxRsPlanEntity* c = e->clone();
    if (c != nullptr && !append(c)) delete c;
  }
  return 1;
}

template <class Poly>
int KxRsAlignmentPlan::appendSegments(const Poly* polyline) {
  if (polyline == nullptr) return 0;
  const int verts = static_cast<int>(polyline->numVerts());
  if (verts <= 0) return 0;
  auto vertex = [&](int i) {
    ZcGePoint3d p;
    polyline->getPointAt(i, p);
    return ZcGePoint2d(p.x, p.y);
  };
  bool reversed = false;
  if (!m_entities.empty()) {
    const ZcGePoint2d end = m_entities.back()->endPoint(0);
    const bool firstTouches = vertex(0).distanceTo(end) <= kJoinTolerance;
    const bool lastTouches = vertex(verts - 1).distanceTo(end) <= kJoinTolerance;
    if (!firstTouches && !lastTouches) return 0;
    reversed = lastTouches;
  }
  const int segments = polyline->isClosed() ? verts : verts - 1;
  for (int k = 0; k < segments; ++k) {
    const int i = reversed ? segments - 1 - k : k;
    KxRsPlanEntity* e = nullptr;
    const int kind = static_cast<int>(polyline->segType(i));
    if (kind == 0) {
      ZcGeLineSeg3d seg;
      if (polyline->getLineSegAt(i, seg) == Zcad::eOk) e = new KxRsPlanEntityTangent(seg);
    } else if (kind == 1) {
      ZcGeCircArc2d arc;
      if (polyline->getArcSegAt(i, arc) == Zcad::eOk)
        e = new KxRsPlanEntityCurve(arc.startPoint(), arc.center(), arc.endPoint(), arc.isClockWise() ? 1 : 0);
    }
    if (e == nullptr) continue;
    if (reversed) e->flip();
    if (!append(e)) delete e;
  }
  return 1;
}

int KxRsAlignmentPlan::append(const ZcDbPolyline* polyline) { return appendSegments(polyline); }
int KxRsAlignmentPlan::append(const KxDb3dPolyline* polyline) { return appendSegments(polyline); }

int KxRsAlignmentPlan::append(const ZcGePolyline2d& polyline) {
  ZcDbPolyline pl;
  for (int i = 0; i < polyline.numFitPoints(); ++i)
    pl.addVertexAt(static_cast<unsigned>(i), polyline.fitPointAt(i), 0.0, -1.0, -1.0);
  return append(&pl);
}

void KxRsAlignmentPlan::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_entities.size())) return;
  delete m_entities[index];
  m_entities.erase(m_entities.begin() + index);
  relink();
}

void KxRsAlignmentPlan::removeFirst() {
  if (!m_entities.empty()) removeAt(0);
}

void KxRsAlignmentPlan::removeLast() {
  if (!m_entities.empty()) removeAt(static_cast<int>(m_entities.size()) - 1);
}

void KxRsAlignmentPlan::removeAll() {
  deleteAll();
  m_entities.shrink_to_fit();
}

void KxRsAlignmentPlan::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  for (KxRsPlanEntity* e : m_entities) e->move(offset);
  invalidateCache();
}

void KxRsAlignmentPlan::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  for (KxRsPlanEntity* e : m_entities) e->rotateBy(angle, base);
  invalidateCache();
}

// --- options ---

int KxRsAlignmentPlan::blockStartPoint() const {
  assertReadEnabled();
  return m_blockStartPoint;
}
void KxRsAlignmentPlan::setBlockStartPoint(int value) { m_blockStartPoint = value; }
int KxRsAlignmentPlan::blockStartDirection() const {
  assertReadEnabled();
  return m_blockStartDirection;
}
void KxRsAlignmentPlan::setBlockStartDirection(int value) { m_blockStartDirection = value; }
int KxRsAlignmentPlan::blockEndPoint() const {
  assertReadEnabled();
  return m_blockEndPoint;
}
void KxRsAlignmentPlan::setBlockEndPoint(int value) { m_blockEndPoint = value; }
int KxRsAlignmentPlan::blockEndDirection() const {
  assertReadEnabled();
  return m_blockEndDirection;
}
void KxRsAlignmentPlan::setBlockEndDirection(int value) { m_blockEndDirection = value; }
int KxRsAlignmentPlan::lastNumber() const {
  assertReadEnabled();
  return m_lastNumber;
}
void KxRsAlignmentPlan::setLastNumber(int value) {
  assertWriteEnabled();
  m_lastNumber = value;
}
int KxRsAlignmentPlan::useFullLength() const {
  assertReadEnabled();
  return m_useFullLength;
}
void KxRsAlignmentPlan::setUseFullLength(int value) {
  assertWriteEnabled();
  m_useFullLength = value;
}
int KxRsAlignmentPlan::useFullLengthExcludeLast() const {
  assertReadEnabled();
  return m_useFullLengthExcludeLast;
}
void KxRsAlignmentPlan::setUseFullLengthExcludeLast(int value) {
  assertWriteEnabled();
  m_useFullLengthExcludeLast = value;
}

// --- filing ---

Zcad::ErrorStatus KxRsAlignmentPlan::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_entities.size()));
  for (const KxRsPlanEntity* e : m_entities) {
    filer->writeUInt8(static_cast<std::uint8_t>(e->type()));
    if (const Zcad::ErrorStatus es = e->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  filer->writeInt32(m_lastNumber);
  filer->writeBoolean(m_blockStartPoint);
  filer->writeBoolean(m_blockStartDirection);
  filer->writeBoolean(m_blockEndPoint);
  filer->writeBoolean(m_blockEndDirection);
  filer->writeBoolean(m_useFullLength);
  filer->writeBoolean(m_useFullLengthExcludeLast);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsAlignmentPlan::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version == 0) {
    deleteAll();
    return filer->filerStatus();
  }
  // The record is read into a fresh chain first, so that a damaged record
  // leaves this plan as it was. The count is not trusted: elements are read
  // one at a time until the count is reached or the data fails.
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  if (n < 0) return Zcad::eInvalidInput;
  std::vector<std::unique_ptr<KxRsPlanEntity>> read;
  int maxNumber = std::numeric_limits<int>::min();
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t kind = 0;
    if (filer->readUInt8(&kind) != Zcad::eOk) return filer->filerStatus();
    std::unique_ptr<KxRsPlanEntity> e(newEntityOfKind(kind));
    if (!e) return Zcad::eInvalidInput;
    if (const Zcad::ErrorStatus es = e->dwgInFields(filer); es != Zcad::eOk) return es;
    maxNumber = std::max(maxNumber, e->m_number);
    read.push_back(std::move(e));
  }
  int counter = m_lastNumber;
  int flags[6] = {m_blockStartPoint, m_blockStartDirection, m_blockEndPoint,
                  m_blockEndDirection, m_useFullLength,   m_useFullLengthExcludeLast};
  if (version == 3) {
    std::int32_t c = 0;
    if (filer->readInt32(&c) != Zcad::eOk) return filer->filerStatus();
    counter = c;
    if (c == 1 && n > 0) counter = std::max(1, maxNumber) + 1;
  } else {
    int c = 0;
    if (filer->readBoolean(&c) != Zcad::eOk) return filer->filerStatus();
    counter = c;
    if (c < 2 && n > 0) counter = std::max(c, maxNumber) + 1;
  }
  const int flagCount = version == 1 ? 4 : 6;
  for (int k = 0; k < flagCount; ++k)
    if (filer->readBoolean(&flags[k]) != Zcad::eOk) return filer->filerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();

  deleteAll();
  m_entities.reserve(read.size());
  for (auto& e : read) m_entities.push_back(e.release());
  relink();
  m_lastNumber = counter;
  m_blockStartPoint = flags[0];
  m_blockStartDirection = flags[1];
  m_blockEndPoint = flags[2];
  m_blockEndDirection = flags[3];
  m_useFullLength = flags[4];
  m_useFullLengthExcludeLast = flags[5];
  return filer->filerStatus();
}
