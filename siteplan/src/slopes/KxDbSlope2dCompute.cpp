// KxDbSlope2d: the border crossing tests, weeding, the line-weight
// resolution and the stroke computation by the slope mathematics.
#include "KxDbSlope2d.h"

#include "KxTcSlope2dInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/LineWeights.h>
#include <dbent/Line.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <ge/CircArc3d.h>
#include <ge/Interval.h>
#include <numerics/KxMtSlope.h>
#include <primitives/KxObServices.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kSlope2dTiny = 1e-10;

ZcDbDatabase* Slope2dComputeWorkingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

int Slope2dLwDefault() {
  resbuf rb{};
  zcedGetVar(L"LWDEFAULT", &rb);
  return rb.resval.rint;
}

// The host's nearest valid line weight. The host's search measures the
// distance of each weight from the value by a subtraction that would
// overflow for a value near the ends of int (an old width of any size comes
// here); beyond the weights' own range the nearest is the end weight anyway.
int Slope2dNearestWeight(int weight) {
  return kxp::NearestLineWeight(std::clamp(weight, ZcDb::kLnWt000 - 1, ZcDb::kLnWt211 + 1));
}

// One element of a polyline: a line segment or an arc.
struct Slope2dElement {
  int kind = -1;  // 0 line, 1 arc
  ZcGeLineSeg3d line;
  ZcGeCircArc3d arc;
  ZcGePoint3d start() const { return kind == 0 ? line.startPoint() : arc.startPoint(); }
  ZcGePoint3d end() const { return kind == 0 ? line.endPoint() : arc.endPoint(); }
  bool isEnd(const ZcGePoint3d& p) const { return p.isEqualTo(start()) || p.isEqualTo(end()); }
  double length() const { return kind == 0 ? line.length() : arc.length(); }
};

Slope2dElement Slope2dElementAt(const ZcDbPolyline& pl, unsigned i) {
  Slope2dElement e;
  const ZcDbPolyline::SegType t = pl.segType(i);
  if (t == ZcDbPolyline::kLine && pl.getLineSegAt(i, e.line) == Zcad::eOk) e.kind = 0;
  else if (t == ZcDbPolyline::kArc && pl.getArcSegAt(i, e.arc) == Zcad::eOk) e.kind = 1;
  return e;
}

// The plan box of an element, widened by the tolerance: elements whose boxes
// do not meet cannot intersect, so only pairs of meeting boxes are tested.
struct Slope2dBox {
  double x0, y0, x1, y1;
  int index;
};

Slope2dBox Slope2dBoxOf(const Slope2dElement& e, int index) {
  const double tol = 1e-6;
  Slope2dBox b{0, 0, 0, 0, index};
  if (e.kind == 0) {
    const ZcGePoint3d p = e.line.startPoint(), q = e.line.endPoint();
    b = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), index};
  } else {
    // The whole circle bounds the arc.
    const ZcGePoint3d c = e.arc.center();
    const double r = e.arc.radius();
    b = {c.x - r, c.y - r, c.x + r, c.y + r, index};
  }
  b.x0 -= tol, b.y0 -= tol, b.x1 += tol, b.y1 += tol;
  return b;
}

// Working vectors of the crossing tests and the crest index, kept from one
// computation to the next (emptied, not freed): a large slope then writes
// into pages an earlier one faulted in instead of fresh ones from the
// system on every computation, where a first touch of a page costs far more
// than the elements written to it. One user at a time holds them; another
// (nested, or on another thread) works in vectors of its own.
struct Slope2dWork {
  std::vector<Slope2dElement> first, second;
  std::vector<Slope2dBox> firstBoxes, secondBoxes;
  std::vector<int> index;
};

std::atomic<bool> slope2dWorkHeld{false};

Slope2dWork& Slope2dSharedWork() {
  static Slope2dWork work;
  return work;
}

class Slope2dWorkUse {
public:
  Slope2dWorkUse() : m_shared(!slope2dWorkHeld.exchange(true)) {
    if (!m_shared) m_own = std::make_unique<Slope2dWork>();
  }
  ~Slope2dWorkUse() {
    if (m_shared) slope2dWorkHeld.store(false);
  }
  Slope2dWorkUse(const Slope2dWorkUse&) = delete;
  Slope2dWorkUse& operator=(const Slope2dWorkUse&) = delete;
  Slope2dWork& work() { return m_shared ? Slope2dSharedWork() : *m_own; }

private:
  bool m_shared;
  std::unique_ptr<Slope2dWork> m_own;
};

// Calls test(i, j) for every pair of an element of `a` and one of `b` whose
// boxes meet, until it answers true; true then. Sorts both by their left
// sides (they may be the same vector).
template <class Test>
bool Slope2dSweepPairs(std::vector<Slope2dBox>& a, std::vector<Slope2dBox>& b, Test test) {
  auto byX = [](const Slope2dBox& l, const Slope2dBox& r) { return l.x0 < r.x0; };
  std::sort(a.begin(), a.end(), byX);
  std::sort(b.begin(), b.end(), byX);
  std::vector<const Slope2dBox*> activeA, activeB;
  size_t ia = 0, ib = 0;
  auto meets = [](const Slope2dBox& l, const Slope2dBox& r) { return l.y0 <= r.y1 && r.y0 <= l.y1; };
  while (ia < a.size() || ib < b.size()) {
    const bool takeA = ib >= b.size() || (ia < a.size() && a[ia].x0 <= b[ib].x0);
    const Slope2dBox& box = takeA ? a[ia++] : b[ib++];
    std::vector<const Slope2dBox*>& others = takeA ? activeB : activeA;
    size_t keep = 0;
    for (size_t k = 0; k < others.size(); ++k) {
      if (others[k]->x1 < box.x0) continue;  // ended before this box starts
      others[keep++] = others[k];
      if (meets(box, *others[k]) && (takeA ? test(box.index, others[k]->index) : test(others[k]->index, box.index)))
        return true;
    }
    others.resize(keep);
    (takeA ? activeA : activeB).push_back(&box);
  }
  return false;
}

// Intersections of two elements; the count (0 to 2).
int Slope2dIntersect(const Slope2dElement& a, const Slope2dElement& b, ZcGePoint3d& p1, ZcGePoint3d& p2) {
  int n = 0;
  if (a.kind == 0 && b.kind == 0) return a.line.intersectWith(b.line, p1) ? 1 : 0;
  if (a.kind == 1 && b.kind == 0) return a.arc.intersectWith(b.line, n, p1, p2) ? n : 0;
  if (a.kind == 0 && b.kind == 1) return b.arc.intersectWith(a.line, n, p1, p2) ? n : 0;
  return a.arc.intersectWith(b.arc, n, p1, p2) ? n : 0;
}

// The direction of an element at a point: a line's direction, an arc's tangent.
bool Slope2dTangentAt(const Slope2dElement& e, const ZcGePoint3d& p, ZcGeVector3d& dir) {
  if (e.kind == 0) {
    dir = e.line.direction();
    return true;
  }
  ZcGeLine3d tangent;
  if (!e.arc.tangent(p, tangent)) return false;
  dir = tangent.direction();
  return true;
}


// Closest points on the crest through a grid of its segments' boxes, so that
// a query looks at the segments near the point only. A parameter is the
// segment index plus the fraction along it.
class Slope2dCrestIndex {
public:
  explicit Slope2dCrestIndex(const ZcDbPolyline& crest)
      : m_elements(m_use.work().first), m_index(m_use.work().index) {
    m_elements.clear();
    m_index.clear();
    const unsigned n = crest.numVerts();
    for (unsigned i = 0; i + 1 < n; ++i) {
      Slope2dElement e = Slope2dElementAt(crest, i);
      if (e.kind < 0) continue;
      m_elements.push_back(e);
      m_index.push_back(static_cast<int>(i));
    }
    if (m_elements.empty()) return;
    double total = 0.0;
    m_x0 = m_y0 = 1e300;
    double x1 = -1e300, y1 = -1e300;
    for (size_t k = 0; k < m_elements.size(); ++k) {
      const Slope2dBox b = Slope2dBoxOf(m_elements[k], static_cast<int>(k));
      m_x0 = std::min(m_x0, b.x0), m_y0 = std::min(m_y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
      total += std::max(b.x1 - b.x0, b.y1 - b.y0);
    }
    m_cell = std::max(total / m_elements.size(), std::max(x1 - m_x0, y1 - m_y0) / 4096.0);
    if (!(m_cell > 0) || !std::isfinite(m_cell)) m_cell = 1.0;
    m_nx = static_cast<int>((x1 - m_x0) / m_cell) + 1;
    m_ny = static_cast<int>((y1 - m_y0) / m_cell) + 1;
    for (size_t k = 0; k < m_elements.size(); ++k) {
      const Slope2dBox b = Slope2dBoxOf(m_elements[k], static_cast<int>(k));
      for (int ix = cellX(b.x0); ix <= cellX(b.x1); ++ix)
        for (int iy = cellY(b.y0); iy <= cellY(b.y1); ++iy) m_cells[key(ix, iy)].push_back(static_cast<int>(k));
    }
  }

  // False when the crest has no segment.
  bool closest(const ZcGePoint3d& p, ZcGePoint3d& onCrest, double& param) const {
    if (m_elements.empty()) return false;
    double best = 1e300;
    int bestK = -1;
    const int cx = cellX(p.x), cy = cellY(p.y);
    const int maxRing = std::max(m_nx, m_ny) + std::abs(cx) + std::abs(cy) + 2;
    for (int r = 0; r <= maxRing; ++r) {
      if (bestK >= 0 && (r - 1) * m_cell > best) break;
      for (int ix = cx - r; ix <= cx + r; ++ix) {
        for (int iy = cy - r; iy <= cy + r; ++iy) {
          if (std::max(std::abs(ix - cx), std::abs(iy - cy)) != r) continue;
          auto it = m_cells.find(key(ix, iy));
          if (it == m_cells.end()) continue;
          for (int k : it->second) {
            const ZcGePoint3d q = pointOn(k, p);
            const double d = q.distanceTo(p);
            if (d < best || (d == best && k < bestK)) best = d, bestK = k, onCrest = q;
          }
        }
      }
    }
    if (bestK < 0) return false;
    const Slope2dElement& e = m_elements[bestK];
    double t = 0.0;
    if (e.kind == 0) {
      const double len = e.line.length();
      t = len > 0 ? onCrest.distanceTo(e.line.startPoint()) / len : 0.0;
    } else {
      ZcGeInterval iv;
      e.arc.getInterval(iv);
      const double span = iv.upperBound() - iv.lowerBound();
      t = span > 0 ? (e.arc.paramOf(onCrest) - iv.lowerBound()) / span : 0.0;
    }
    param = m_index[bestK] + std::clamp(t, 0.0, 1.0);
    return true;
  }

private:
  ZcGePoint3d pointOn(int k, const ZcGePoint3d& p) const {
    const Slope2dElement& e = m_elements[k];
    const ZcGePoint3d flat(p.x, p.y, 0.0);
    return e.kind == 0 ? e.line.closestPointTo(flat) : e.arc.closestPointTo(flat);
  }
  int cellX(double x) const { return static_cast<int>(std::floor((x - m_x0) / m_cell)); }
  int cellY(double y) const { return static_cast<int>(std::floor((y - m_y0) / m_cell)); }
  static std::int64_t key(int ix, int iy) {
    return (static_cast<std::int64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iy);
  }

  Slope2dWorkUse m_use;
  std::vector<Slope2dElement>& m_elements;
  std::vector<int>& m_index;
  std::unordered_map<std::int64_t, std::vector<int>> m_cells;
  double m_x0 = 0, m_y0 = 0, m_cell = 1.0;
  int m_nx = 1, m_ny = 1;
};
}  // namespace

// --- crossing tests ---

bool KxDbSlope2d::IsSelfCrossing(const ZcDbPolyline& p) const {
  const unsigned n = p.numVerts();
  if (n <= 3) return false;
  Slope2dWorkUse use;
  std::vector<Slope2dElement>& elements = use.work().first;
  elements.resize(n - 1);
  for (unsigned i = 0; i + 1 < n; ++i) {
    elements[i] = Slope2dElementAt(p, i);
    if (elements[i].kind >= 0 && elements[i].length() < kSlope2dTiny) elements[i].kind = -1;
  }
  std::vector<Slope2dBox>& boxes = use.work().firstBoxes;
  boxes.clear();
  for (unsigned i = 0; i + 1 < n; ++i)
    if (elements[i].kind >= 0) boxes.push_back(Slope2dBoxOf(elements[i], static_cast<int>(i)));
  // Every pair i < j once; the later element's end points are excused.
  return Slope2dSweepPairs(boxes, boxes, [&](int i, int j) {
    if (i >= j) return false;
    ZcGePoint3d x1, x2;
    const int count = Slope2dIntersect(elements[i], elements[j], x1, x2);
    return count == 2 || (count == 1 && !elements[j].isEnd(x1));
  });
}

bool KxDbSlope2d::IsCrossing(const ZcDbPolyline& crest, const ZcDbPolyline& toe) const {
  const unsigned nc = crest.numVerts(), nt = toe.numVerts();
  Slope2dWorkUse use;
  std::vector<Slope2dElement>& crestElements = use.work().first;
  std::vector<Slope2dElement>& toeElements = use.work().second;
  std::vector<Slope2dBox>& crestBoxes = use.work().firstBoxes;
  std::vector<Slope2dBox>& toeBoxes = use.work().secondBoxes;
  crestElements.clear(), toeElements.clear(), crestBoxes.clear(), toeBoxes.clear();
  crestElements.reserve(nc), toeElements.reserve(nt), crestBoxes.reserve(nc), toeBoxes.reserve(nt);
  for (unsigned i = 0; i + 1 < nc; ++i) {
    crestElements.push_back(Slope2dElementAt(crest, i));
    if (crestElements.back().kind >= 0) crestBoxes.push_back(Slope2dBoxOf(crestElements.back(), static_cast<int>(i)));
  }
  for (unsigned j = 0; j + 1 < nt; ++j) {
    toeElements.push_back(Slope2dElementAt(toe, j));
    if (toeElements.back().kind >= 0) toeBoxes.push_back(Slope2dBoxOf(toeElements.back(), static_cast<int>(j)));
  }
  return Slope2dSweepPairs(crestBoxes, toeBoxes, [&](int i, int j) {
      const Slope2dElement& a = crestElements[i];
      const Slope2dElement& b = toeElements[j];
      ZcGePoint3d x1, x2;
      const int count = Slope2dIntersect(a, b, x1, x2);
      if (count == 1) {
        if (a.isEnd(x1) || b.isEnd(x1)) return false;
        if (a.kind == 0 && b.kind == 0) return true;
        ZcGeVector3d ta, tb;
        if (!Slope2dTangentAt(a, x1, ta) || !Slope2dTangentAt(b, x1, tb)) return true;
        return !ta.isParallelTo(tb);
      }
      if (count == 2) {
        const bool aEnd = a.isEnd(x1) || a.isEnd(x2);
        const bool bEnd = b.isEnd(x1) || b.isEnd(x2);
        if (a.kind == 1 && b.kind == 1) return !aEnd || !bEnd;
        return !aEnd && !bEnd;
      }
      return false;
  });
}

// --- weeding ---

void KxDbSlope2d::weed(const KxDb3dPolyline& source, KxDb3dPolyline& target, double angle) {
  const double tol = std::fabs(angle) < kSlope2dTiny ? 0.001 : angle;
  target.reset(0);
  const int n = source.numVerts();
  if (n < 3) {
    target.loadData(source);
    return;
  }
  auto point = [&](int i) { return source.positionAt(i); };
  auto bulge = [&](int i) {
    double b = 0.0;
    source.getBulgeAt(i, b);
    return b;
  };
  auto onSegment = [](const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& p) {
    ZcGePoint2d a2(a.x, a.y), b2(b.x, b.y), p2(p.x, p.y);
    return ZcGeLineSeg2d(a2, b2).isOn(p2);
  };
  const bool closed = point(0).isEqualTo(point(n - 1));
  int s = 0;
  if (closed && std::fabs(bulge(0)) < kSlope2dTiny) {
    for (int k = 2; k <= n - 1; ++k) {
      if (std::fabs(bulge(k)) > kSlope2dTiny || !onSegment(point(0), point(k), point(k - 1))) {
        s = k;
        break;
      }
    }
  }
  auto wrap = [&](int i) { return i % n; };
  int a = s, m = wrap(s + 1);
  target.addVertexAt(target.numVerts(), point(a), bulge(a));
  int last = m;
  for (int idx = s + 2; idx <= s + n - 1; ++idx) {
    const int nIdx = wrap(idx);
    bool drop = false;
    if (std::fabs(bulge(a)) <= kSlope2dTiny && std::fabs(bulge(m)) <= kSlope2dTiny &&
        onSegment(point(a), point(nIdx), point(m))) {
      drop = true;
    } else {
      ZcGeVector3d u = point(m) - point(a), v = point(nIdx) - point(m);
      const double au = std::atan2(u.y, u.x), av = std::atan2(v.y, v.x);
      double delta = std::fabs(au - av);
      if (delta > 3.14159265358979323846) delta = std::fabs(delta - 2.0 * 3.14159265358979323846);
      const bool keep = tol <= kSlope2dTiny || std::fabs(bulge(a)) > kSlope2dTiny ||
                        std::fabs(bulge(m)) > kSlope2dTiny || delta > tol;
      drop = !keep;
    }
    if (!drop) {
      target.addVertexAt(target.numVerts(), point(m), bulge(m));
      a = m;
    }
    m = nIdx;
    last = nIdx;
  }
  target.addVertexAt(target.numVerts(), point(last), bulge(last));
  if (closed && !target.positionAt(target.numVerts() - 1).isEqualTo(target.positionAt(0)))
    target.addVertexAt(target.numVerts(), target.positionAt(0), 0.0);
}

// --- line weights ---

ZcDb::LineWeight KxDbSlope2d::getLineWeightValue(int lineWeight) const {
  // By layer, by block and the default are accepted too: the steps below
  // resolve them.
  int result = kxp::IsAssignableLineWeight(lineWeight) ? lineWeight : Slope2dNearestWeight(lineWeight);
  if (result == ZcDb::kLnWtByLayer) {
    ZcDbLayerTableRecord* layer = nullptr;
    if (layerId().isNull() || zcdbOpenObject(layer, layerId(), ZcDb::kForRead) != Zcad::eOk)
      return static_cast<ZcDb::LineWeight>(Slope2dLwDefault());
    result = layer->lineWeight();
    layer->close();
  } else if (result == ZcDb::kLnWtByBlock) {
    ZcDbDatabase* db = database() != nullptr ? database() : Slope2dComputeWorkingDb();
    // Without the slope's drawing and without a working drawing there is no
    // current weight to read, and reading it would dereference a null
    // drawing (a crash); by layer is what a new drawing's current weight is.
    result = db != nullptr ? db->celweight() : ZcDb::kLnWtByLayer;
  }
  if (result == ZcDb::kLnWtByLwDefault) result = Slope2dLwDefault();
  return static_cast<ZcDb::LineWeight>(result);
}

// --- computation ---

KxTcSlope2dMathArgs kxtcSlope2dMathArgs(int slopeType, int shadeDirection, double lengthLong, int percentLong,
                                        double lengthShort, int percentShort, double k, double g) {
  KxTcSlope2dMathArgs a;
  auto lengthArg = [k](double L, int pm, double& len, int& method) {
    if (L > 0) len = L * k, method = 0;
    else if (L == 0) len = 0, method = 0;
    else len = L, method = pm + 1;
  };
  lengthArg(lengthLong, percentLong, a.longLength, a.longMethod);
  lengthArg(lengthShort, percentShort, a.shortLength, a.shortMethod);
  switch (slopeType) {
    case KxDbSlope2d::kUnreinforced: a.code = 2; break;
    case KxDbSlope2d::kReinforced:
      a.code = 2;
      if (a.shortMethod == 0 && a.shortLength > 0) a.shortLength += g;
      break;
    case KxDbSlope2d::kDesign:
      a.code = 1;
      a.shortLength = 0.0;
      a.shortMethod = 0;
      break;
    default: a.code = 3; break;
  }
  if (shadeDirection == KxDbSlope2d::kShadeReverse) a.code = -a.code;
  return a;
}

namespace {

struct Slope2dStrokeOrder {
  int line;
  double param;
};

// Swaps a and b when a is farther from the crest than b.
void Slope2dOrderByCrestDistance(const Slope2dCrestIndex& crest, ZcGePoint3d& a, ZcGePoint3d& b) {
  ZcGePoint3d ca, cb;
  double pa = 0.0, pb = 0.0;
  const double da = crest.closest(a, ca, pa) ? a.distanceTo(ca) : 1e10;
  const double db = crest.closest(b, cb, pb) ? b.distanceTo(cb) : 1e10;
  if (da > db) std::swap(a, b);
}

// The direction of the crest element leaving (or arriving at) the crest
// vertex at a point.
bool Slope2dVertexElementDirection(const ZcDbPolyline& crest, const ZcGePoint3d& point, bool leaving,
                                   ZcGeVector3d& dir) {
  ZcGePoint3d closest;
  if (crest.getClosestPointTo(point, closest) != Zcad::eOk) return false;
  const unsigned n = crest.numVerts();
  int vertex = -1;
  for (unsigned i = 0; i < n; ++i) {
    ZcGePoint2d v;
    crest.getPointAt(i, v);
    if (v.distanceTo(ZcGePoint2d(closest.x, closest.y)) < 0.001) {
      vertex = static_cast<int>(i);
      break;
    }
  }
  if (vertex < 0 || (!leaving && vertex == 0)) return false;
  const unsigned seg = static_cast<unsigned>(leaving ? vertex : vertex - 1);
  if (seg + 1 >= n) return false;
  const ZcDbPolyline::SegType t = crest.segType(seg);
  if (t == ZcDbPolyline::kLine) {
    ZcGeLineSeg3d l;
    crest.getLineSegAt(seg, l);
    dir = l.direction();
  } else if (t == ZcDbPolyline::kArc) {
    ZcGeCircArc3d arc;
    crest.getArcSegAt(seg, arc);
    const ZcGePoint3d at = leaving ? arc.startPoint() : arc.endPoint();
    ZcGeVector3d r = at - arc.center();
    dir = ZcGeVector3d(-r.y, r.x, 0.0);
  } else {
    return false;
  }
  dir.z = 0.0;
  if (!dir.isZeroLength()) dir.normalize();
  return true;
}

// The crest vertices sorted by x, so that the first vertex equal to a point
// (within the point tolerance) is found among the few of nearly its x
// instead of by a walk over the whole crest for every stroke.
class Slope2dVertexLookup {
public:
  explicit Slope2dVertexLookup(const ZcDbPolyline& crest) {
    const unsigned n = crest.numVerts();
    for (unsigned i = 0; i < n; ++i) {
      ZcGePoint2d v;
      if (crest.getPointAt(i, v) == Zcad::eOk) m_byX.push_back({v, static_cast<int>(i)});
    }
    std::sort(m_byX.begin(), m_byX.end(), [](const Entry& a, const Entry& b) { return a.point.x < b.point.x; });
  }

  // The lowest index of a vertex equal to the point, -1 for none.
  int find(const ZcGePoint2d& point) const {
    // Equal points differ in x by at most the tolerance; the window is
    // widened so that rounding of its bounds cannot leave one out.
    const double tol = ZcGeContext::gTol.equalPoint();
    const double reach = 2.0 * tol + 1e-12 * std::fabs(point.x);
    auto it = std::lower_bound(m_byX.begin(), m_byX.end(), point.x - reach,
                               [](const Entry& e, double x) { return e.point.x < x; });
    int best = -1;
    for (; it != m_byX.end() && it->point.x <= point.x + reach; ++it)
      if ((best < 0 || it->index < best) && it->point.isEqualTo(point, ZcGeContext::gTol)) best = it->index;
    return best;
  }

private:
  struct Entry {
    ZcGePoint2d point;
    int index;
  };
  std::vector<Entry> m_byX;
};

void Slope2dFreeLines(ZcArray<void*>& lines) {
  for (int i = 0; i < lines.length(); ++i) delete static_cast<ZcDbEntity*>(lines[i]);
  lines.setLogicalLength(0);
}

// Every line runs from its far end to its crest-side end, whichever way
// the slope mathematics gave it.
void Slope2dRunFromFarEnd(const Slope2dCrestIndex& crestIndex, ZcArray<void*>& lines) {
  for (int i = 0; i < lines.length(); ++i) {
    auto* line = static_cast<ZcDbLine*>(lines[i]);
    ZcGePoint3d near = line->startPoint(), far = line->endPoint();
    Slope2dOrderByCrestDistance(crestIndex, near, far);
    line->setStartPoint(far);
    line->setEndPoint(near);
  }
}

// The long lines in the order of the crest parameter of their crest-side
// ends (lines at the same parameter keep their order).
void Slope2dSortAlongCrest(const Slope2dCrestIndex& crestIndex, ZcArray<void*>& longLines) {
  std::vector<Slope2dStrokeOrder> order;
  for (int i = 0; i < longLines.length(); ++i) {
    auto* line = static_cast<ZcDbLine*>(longLines[i]);
    ZcGePoint3d cs, ce;
    double ps = 0.0, pe = 0.0;
    const double ds = crestIndex.closest(line->startPoint(), cs, ps) ? line->startPoint().distanceTo(cs) : 1e10;
    const double de = crestIndex.closest(line->endPoint(), ce, pe) ? line->endPoint().distanceTo(ce) : 1e10;
    order.push_back({i, ds < de ? ps : pe});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Slope2dStrokeOrder& a, const Slope2dStrokeOrder& b) { return a.param < b.param; });
  ZcArray<void*> sorted;
  for (const Slope2dStrokeOrder& o : order) sorted.append(longLines[o.line]);
  longLines = sorted;
}

// Vertex fans: runs of sorted long lines that start from one crest point,
// each the indices of its lines. A run still open after the last pair is
// not a fan.
std::vector<std::vector<int>> Slope2dVertexFans(const Slope2dCrestIndex& crestIndex, const ZcArray<void*>& longLines) {
  const int n = longLines.length();
  std::vector<std::vector<int>> fans;
  std::vector<int> run;
  bool open = false;
  for (int l = 1; l <= n - 2; ++l) {
    auto* a = static_cast<ZcDbLine*>(longLines[l - 1]);
    auto* b = static_cast<ZcDbLine*>(longLines[l]);
    ZcGePoint3d a0 = a->startPoint(), a1 = a->endPoint(), b0 = b->startPoint(), b1 = b->endPoint();
    Slope2dOrderByCrestDistance(crestIndex, a0, a1);
    Slope2dOrderByCrestDistance(crestIndex, b0, b1);
    if (a0.isEqualTo(b0)) {
      if (!open) run.clear();
      open = true;
      run.push_back(l - 1);
    } else if (open) {
      run.push_back(l - 1);
      fans.push_back(run);
      open = false;
    }
  }
  return fans;
}

// Deletes the lines of the fans that stand square to the crest element
// leaving or arriving at their crest vertex.
void Slope2dDropSquareFanLines(const Slope2dCrestIndex& crestIndex, const ZcDbPolyline& crestPl,
                               const std::vector<std::vector<int>>& fans, ZcArray<void*>& longLines) {
  std::vector<int> marked;
  for (const std::vector<int>& fan : fans) {
    for (int idx : fan) {
      auto* line = static_cast<ZcDbLine*>(longLines[idx]);
      ZcGePoint3d c = line->startPoint(), f = line->endPoint();
      Slope2dOrderByCrestDistance(crestIndex, c, f);
      const ZcGeVector3d s = f - c;
      ZcGeVector3d leave, arrive;
      const bool hasLeave = Slope2dVertexElementDirection(crestPl, c, true, leave);
      const bool hasArrive = Slope2dVertexElementDirection(crestPl, c, false, arrive);
      if ((hasLeave && s.isPerpendicularTo(leave)) || (hasArrive && s.isPerpendicularTo(arrive)))
        marked.push_back(idx);
    }
  }
  std::sort(marked.begin(), marked.end());
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    delete static_cast<ZcDbLine*>(longLines[*it]);
    longLines.removeAt(*it);
  }
}

// A long line (but the first) that ends on a crest vertex and is not of the
// wanted length takes the wanted length square to the crest element leaving
// that vertex, measured along itself, then ends on the toe where its line
// meets it nearest the vertex.
void Slope2dSquareLinesAtVertices(const ZcDbPolyline& crestPl, const ZcDbPolyline& toePl, double want,
                                  ZcArray<void*>& longLines) {
  const Slope2dVertexLookup crestVertices(crestPl);
  for (int i = 1; i < longLines.length(); ++i) {
    auto* line = static_cast<ZcDbLine*>(longLines[i]);
    const ZcGePoint3d e = line->endPoint();
    const double d = line->startPoint().distanceTo(e);
    if (std::fabs(d - want) <= kSlope2dTiny) continue;
    const int vertex = crestVertices.find(ZcGePoint2d(e.x, e.y));
    if (vertex < 0 || vertex + 1 >= static_cast<int>(crestPl.numVerts())) continue;
    ZcGeVector3d t;
    const ZcDbPolyline::SegType st = crestPl.segType(static_cast<unsigned>(vertex));
    if (st == ZcDbPolyline::kLine) {
      ZcGeLineSeg3d seg;
      crestPl.getLineSegAt(static_cast<unsigned>(vertex), seg);
      t = seg.direction();
    } else if (st == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      crestPl.getArcSegAt(static_cast<unsigned>(vertex), arc);
      ZcGeLine3d tl;
      if (!arc.tangent(arc.startPoint(), tl)) continue;
      t = tl.direction();
    } else {
      continue;
    }
    ZcGeVector3d u = line->startPoint() - e;
    u.z = 0.0;
    if (u.isZeroLength()) continue;
    u.normalize();
    const double sinT = std::sin(u.angleTo(t));
    // A line along the crest element has no square length: it stays.
    if (std::fabs(sinT) < kSlope2dTiny) continue;
    line->setStartPoint(e + u * (want / sinT));
    ZcGePoint3dArray hits;
    line->intersectWith(&toePl, ZcDb::kExtendArg, hits);
    if (hits.length() > 0) {
      int best = 0;
      for (int h = 1; h < hits.length(); ++h)
        if (hits[h].distanceTo(e) < hits[best].distanceTo(e)) best = h;
      line->setStartPoint(ZcGePoint3d(hits[best].x, hits[best].y, 0.0));
    }
  }
}

// The short strokes of the slope type from the lines of the slope
// mathematics: a reinforced slope's stop short of their toe-side end by the
// dot gap and the dot stands there when the wanted length fits; a slope
// without short strokes takes none.
void Slope2dShortStrokesOf(KxDbSlope2d::ModelShade& ms, KxDbSlope2d::SlopeType type, double lengthShort, double k,
                           double g, const ZcArray<void*>& shortLines) {
  if (type == KxDbSlope2d::kReinforced) {
    const double S = lengthShort * k;
    for (int i = 0; i < shortLines.length(); ++i) {
      auto* line = static_cast<ZcDbLine*>(shortLines[i]);
      const ZcGePoint3d a = line->endPoint(), b = line->startPoint();
      const double d = a.distanceTo(b);
      ZcGeVector3d u = b - a;
      if (!u.isZeroLength()) u.normalize();
      double r = S - g * k, requested = S;
      if (lengthShort < 0) {
        r = std::fabs(d - g);
        requested = d;
      }
      if (requested > d) {
        if (d > 0) ms.shortStrokes.append(new ZcGeLineSeg3d(a, a + u * std::min(r, d)));
      } else {
        ms.shortStrokes.append(new ZcGeLineSeg3d(a, a + u * r));
        ms.dots.append(b);
      }
    }
  } else if (type == KxDbSlope2d::kUnreinforced || type == KxDbSlope2d::kMiningBench) {
    for (int i = 0; i < shortLines.length(); ++i) {
      auto* line = static_cast<ZcDbLine*>(shortLines[i]);
      ms.shortStrokes.append(new ZcGeLineSeg3d(line->endPoint(), line->startPoint()));
    }
  }
}

}  // namespace

void KxDbSlope2d::calculateModelShade() {
  assertWriteEnabled();
  ZcDbDatabase* db = Slope2dComputeWorkingDb();
  const double k = linetypeScale() * kxobGetOutputScale(db);
  const double g = 2.0 * static_cast<int>(getLineWeightValue(m_lineWeightShort)) / 100.0;
  ModelShade& ms = m_modelShade;
  ms.calculated = 1;
  // A border still being drawn (fewer than two vertices) keeps the picture
  // of the last computation.
  if (m_upperBorder.numVerts() < 2 || m_bottomBorder.numVerts() < 2) return;
  // The crest crossing the toe, or either crossing itself, stops the computation.
  const ZcDbPolyline& up = *m_upperBorder.polyline();
  const ZcDbPolyline& down = *m_bottomBorder.polyline();
  const wchar_t* crossing = IsCrossing(up, down)     ? L"\nПересечение бровки и подошвы..."
                            : IsSelfCrossing(up)   ? L"\nСамопересечение бровки..."
                            : IsSelfCrossing(down) ? L"\nСамопересечение подошвы..."
                                                   : nullptr;
  if (crossing != nullptr) {
    ms.calculated = 0;
    ms.crossingError = 1;
    zcutPrintf(L"%s", crossing);
    return;
  }
  KxDb3dPolyline crest(1.0, 0.0), toe(1.0, 0.0);
  weed(m_upperBorder, crest, m_weedAngle);
  weed(m_bottomBorder, toe, m_weedAngle);
  ms.clear();
  ms.weededUpperBorder.copyFrom(crest.polyline());
  if (m_buildMethod == kBuildByGeometry) {
    buildByGeometry(crest, k, g);
    return;
  }
  if (m_buildMethod != kBuildByMathematics) return;

  const KxTcSlope2dMathArgs args = kxtcSlope2dMathArgs(m_slopeType, m_shadeDirection, m_lengthLong,
                                                       m_percentMethodLong, m_lengthShort, m_percentMethodShort, k, g);
  ms.calculated = 1;

  ZcArray<void*> longLines, shortLines, outlines;
  ZcArray<int> flags;
  int minusOne = 0;
  ZcDbPolyline* crestPl = crest.polyline();
  ZcDbPolyline* toePl = toe.polyline();
  const int r = KxMtSlope::calculate(crestPl, toePl, m_stepShading * k, longLines, shortLines, outlines, minusOne,
                                     flags, args.code, args.longLength, args.longMethod, args.shortLength,
                                     args.shortMethod, m_shadeDeadMethod, 1.0,
                                     0);
  if (r != 0) {
    ms.calculated = 0;
    zcutPrintf(L"\nОшибка расчета откоса. Код ошибки: %d", r);
    Slope2dFreeLines(longLines);
    Slope2dFreeLines(shortLines);
    Slope2dFreeLines(outlines);
    return;
  }

  const Slope2dCrestIndex crestIndex(*crestPl);
  // The steps below take every line as running from its far end to the
  // crest. The slope mathematics of this system starts its lines on the
  // crest, so taken as given the strokes would be reversed and no line would
  // end on a crest vertex (wrong strokes); the lines are turned first.
  Slope2dRunFromFarEnd(crestIndex, longLines);
  Slope2dRunFromFarEnd(crestIndex, shortLines);
  // Several long lines from one crest vertex: those square to the crest
  // go, and a line ending on a vertex takes the wanted length.
  if (m_lengthLong > 0 && crestPl->numVerts() > 1) {
    Slope2dSortAlongCrest(crestIndex, longLines);
    Slope2dDropSquareFanLines(crestIndex, *crestPl, Slope2dVertexFans(crestIndex, longLines), longLines);
    Slope2dSquareLinesAtVertices(*crestPl, *toePl, m_lengthLong * k, longLines);
  }
  for (int i = 0; i < longLines.length(); ++i) {
    auto* line = static_cast<ZcDbLine*>(longLines[i]);
    ms.longStrokes.append(new ZcGeLineSeg3d(line->endPoint(), line->startPoint()));
  }
  Slope2dShortStrokesOf(ms, m_slopeType, m_lengthShort, k, g, shortLines);
  kxtcSlope2dKeepOutlines(outlines, ms.fillOutlines);
  Slope2dFreeLines(longLines);
  Slope2dFreeLines(shortLines);
}
