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
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/Interval.h>
#include <ge/CircArc3d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The largest gap at which the end of one element and the start of the next still count as joined.
// The append functions share it, so an element, a plan and a polyline are held to the same test.
constexpr double kJoinTolerance = 1e-5;

bool isValidPoint(const ZcGePoint2d& p) { return !kxp::isInvalidPoint(p); }

// Makes the empty element for a kind byte read by dwgInFields; the bytes are the type() values
// dwgOutFields writes. The caller owns the result. An unknown kind gives nullptr, which the reader
// turns into an error instead of guessing how many bytes to skip.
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

// The copy starts without an owner and takes its elements through operator=, which clones them, so
// the two plans share no element.
KxRsAlignmentPlan::KxRsAlignmentPlan(const KxRsAlignmentPlan& other) : KxRsObject(nullptr) { *this = other; }

// The class of the curve picks the way in: a line or an arc becomes a single element, a polyline
// one element per usable segment. A null curve or one of another class leaves the plan empty. The
// result of append needs no test here, since an empty plan has no end that an element could fail
// to meet.
KxRsAlignmentPlan::KxRsAlignmentPlan(const ZcDbCurve* curve, ZcDbObject* owner) : KxRsObject(owner) {
  if (curve == nullptr) return;
  if (curve->isKindOf(ZcDbLine::desc()) || curve->isKindOf(KxDbLine::desc())) {
    append(new KxRsPlanEntityTangent(curve));
  } else if (curve->isKindOf(ZcDbArc::desc()) || curve->isKindOf(KxDbArc::desc())) {
    append(new KxRsPlanEntityCurve(curve));
  } else if (curve->isKindOf(ZcDbPolyline::desc())) {
    // The cast only selects the append overload, which takes a non-const pointer; appendSegments
    // reads the polyline through a const pointer again.
    append(const_cast<ZcDbPolyline*>(static_cast<const ZcDbPolyline*>(curve)));
  } else if (curve->isKindOf(KxDb3dPolyline::desc())) {
    append(const_cast<KxDb3dPolyline*>(static_cast<const KxDb3dPolyline*>(curve)));
  }
}

KxRsAlignmentPlan::~KxRsAlignmentPlan() { deleteAll(); }

// The plan owns its elements, so they are deleted before the array forgets them. The array keeps
// its buffer for refilling, and m_lastNumber is left alone, so numbers already handed out are not
// given again.
void KxRsAlignmentPlan::deleteAll() {
  for (KxRsPlanEntity* e : m_entities) delete e;
  m_entities.setLogicalLength(0);
  dropStationIndex();
}

KxRsAlignmentPlan& KxRsAlignmentPlan::operator=(const KxRsAlignmentPlan& other) {
  // Without this test, deleteAll below would destroy the elements that are about to be cloned.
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
  m_entities.setPhysicalLength(other.m_entities.length());
  for (const KxRsPlanEntity* e : other.m_entities) {
    KxRsPlanEntity* c = e->clone();
    // An element that cannot be cloned is left out; relink then joins its neighbours to each
    // other.
    if (c == nullptr) continue;
    c->m_plan = this;
    m_entities.append(c);
  }
  // The neighbour pointers must name the clones in this plan and not elements of the source, so
  // they are set anew from the array order.
  relink();
  return *this;
}

void KxRsAlignmentPlan::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsPlanEntity* e : m_entities) e->setOwnerDbObject(owner);
}

// Rebuilds the neighbour and plan pointers from the array, which is the authority on order. It
// must run after an element is taken out or the array is refilled, as the old pointers could lead
// to deleted or foreign elements. The cached stations go too, since they depend on the same order.
void KxRsAlignmentPlan::relink() {
  const int n = m_entities.length();
  for (int i = 0; i < n; ++i) {
    m_entities[i]->m_prev = i > 0 ? m_entities[i - 1] : nullptr;
    m_entities[i]->m_next = i + 1 < n ? m_entities[i + 1] : nullptr;
    m_entities[i]->m_plan = this;
  }
  dropStationIndex();
}

// --- elements ---

int KxRsAlignmentPlan::count() const {
  assertReadEnabled();
  return m_entities.length();
}

// The index must lie in [0, count()); it is not checked here.
KxRsPlanEntity* KxRsAlignmentPlan::at(int index) const {
  assertReadEnabled();
  return m_entities[index];
}

// Searches by the number an element carries, which is not its position: numbers stay with their
// elements when others are removed. The first match wins, and nullptr means there is none.
KxRsPlanEntity* KxRsAlignmentPlan::atNumber(int number) const {
  assertReadEnabled();
  for (KxRsPlanEntity* e : m_entities)
    if (e->m_number == number) return e;
  return nullptr;
}

// Needs a plan with at least one element, as does last(); callers in this file test isEmpty()
// first.
KxRsPlanEntity* KxRsAlignmentPlan::first() const {
  assertReadEnabled();
  return m_entities.first();
}

KxRsPlanEntity* KxRsAlignmentPlan::last() const {
  assertReadEnabled();
  return m_entities.last();
}

// --- stationing ---

// The start stations S(0) = 0, S(i + 1) = S(i) + L(i), summed in element
// order as the walk from the first element sums them, so that every S(i) and
// the end station are the walk's values to the last bit. `ordered` holds when
// no station is below the one before it (no negative or undefined length):
// the first element with station < S(i + 1) is then found by halving.
struct KxRsAlignmentPlan::Stationing {
  std::vector<double> starts;  // n + 1 values, the last the plan length
  bool ordered = true;
};

// Builds the table on first use and keeps it until dropStationIndex. Lengths 10, 5 and 20 give the
// starts 0, 10, 15 and 35. The shared pointer lets a caller go on reading its table even if the
// cache is reset meanwhile, and the lock keeps two readers from building it at once.
std::shared_ptr<const KxRsAlignmentPlan::Stationing> KxRsAlignmentPlan::stationing() const {
  const std::lock_guard<std::mutex> lock(m_stationIndexMutex);
  if (m_stationing != nullptr) return m_stationing;
  auto index = std::make_shared<Stationing>();
  const int n = m_entities.length();
  index->starts.resize(static_cast<size_t>(n) + 1);
  double start = 0.0;
  index->starts[0] = start;
  for (int i = 0; i < n; ++i) {
    start += m_entities[i]->length(0);
    index->starts[i + 1] = start;
    // Written as a negated >= so that a sum that is not a number also clears the flag; a plain <
    // would be false for it and let the halving run on an unordered table.
    if (!(start >= index->starts[i])) index->ordered = false;
  }
  m_stationing = index;
  return m_stationing;
}

// Finds the element that holds a station and the station where it starts. With the starts 0, 10,
// 15 and 35, station 12 gives index 1 and start 10. A station on a joint belongs to the later
// element, so 10 gives index 1 as well. Station 35 gives -1 with start 35, and callers treat the
// plan end themselves. A negative station gives index 0, so the distance passed on to that element
// is negative.
int KxRsAlignmentPlan::walkTo(double station, double& start) const {
  const std::shared_ptr<const Stationing> index = stationing();
  const std::vector<double>& s = index->starts;
  const int n = static_cast<int>(s.size()) - 1;
  if (index->ordered) {
    // The first end S(i + 1) above the station; none (or a station that is
    // not a number) leaves the plan length, as the walk does.
    const auto it = std::upper_bound(s.begin() + 1, s.end(), station);
    if (it == s.end()) {
      start = s[n];
      return -1;
    }
    const int i = static_cast<int>(it - s.begin()) - 1;
    start = s[i];
    return i;
  }
  // Halving needs ascending values. When a length breaks the order, the table is searched from the
  // front, which still yields the first element whose end lies above the station.
  for (int i = 0; i < n; ++i) {
    if (station < s[i + 1]) {
      start = s[i];
      return i;
    }
  }
  start = s[n];
  return -1;
}

// --- stations and extent ---

double KxRsAlignmentPlan::startStation() const {
  assertReadEnabled();
  return 0.0;
}

double KxRsAlignmentPlan::endStation() const {
  assertReadEnabled();
  return stationing()->starts.back();
}

double KxRsAlignmentPlan::length() const { return std::fabs(endStation()); }
int KxRsAlignmentPlan::isValid() const { return endStation() != 0.0 ? 1 : 0; }
// Both ends count as inside and no tolerance is applied; a station that is not a number fails both
// comparisons and gives 0.
int KxRsAlignmentPlan::isStationValid(double station) const {
  return station >= 0.0 && station <= endStation() ? 1 : 0;
}

// An empty plan answers with the invalid point, and the two direction queries below with kNoValue,
// so callers must test for these markers before calculating.
ZcGePoint2d KxRsAlignmentPlan::startPoint() const {
  assertReadEnabled();
  return m_entities.isEmpty() ? kxp::kInvalidPlanPoint : m_entities.first()->startPoint(0);
}

ZcGePoint2d KxRsAlignmentPlan::endPoint() const {
  assertReadEnabled();
  return m_entities.isEmpty() ? kxp::kInvalidPlanPoint : m_entities.last()->endPoint(0);
}

double KxRsAlignmentPlan::startDirection() const {
  assertReadEnabled();
  return m_entities.isEmpty() ? KxSt::kNoValue : m_entities.first()->startDirection(0);
}

double KxRsAlignmentPlan::endDirection() const {
  assertReadEnabled();
  return m_entities.isEmpty() ? KxSt::kNoValue : m_entities.last()->endDirection(0);
}

// --- queries ---

int KxRsAlignmentPlan::findEntity(double station, double* relative) const {
  assertReadEnabled();
  // The marker for a missing station is an ordinary number to walkTo, so it is refused before the
  // search.
  if (station == KxSt::kNoValue) return -1;
  double start = 0.0;
  int i = walkTo(station, start);
  double rel = 0.0;
  if (i >= 0) {
    // The fraction of the element's length covered at the station: station 12 in an element that
    // starts at 10 and is 5 long gives 0.4. The length is not zero in an ordered table, since
    // walkTo passes over elements that end where they start.
    rel = (station - start) / m_entities[i]->length(0);
  } else if (station == start) {
    // The exact plan end belongs to the last element at fraction 1. On an empty plan, station 0
    // comes here too and the index becomes -1, the answer for not found.
    i = m_entities.length() - 1;
    rel = 1.0;
  } else {
    return -1;
  }
  if (relative != nullptr) *relative = rel;
  return i;
}

// The point is first reduced to its station on the nearest element; its offset plays no part in
// the result.
int KxRsAlignmentPlan::findEntity(const ZcGePoint2d& point, double* relative) const {
  return findEntity(stationOffset(point).x, relative);
}

// The parameter is the element index plus the fraction within that element, so station 12 in the
// example of starts 0, 10, 15 and 35 becomes 1 + 0.4 = 1.4. stationAtParam turns it back.
double KxRsAlignmentPlan::paramAtStation(double station) const {
  double rel = 0.0;
  const int i = findEntity(station, &rel);
  return i < 0 ? KxSt::kNoValue : i + rel;
}

double KxRsAlignmentPlan::stationAtParam(double param) const {
  assertReadEnabled();
  const int n = m_entities.length();
  // A parameter beyond the range of an int has no element index.
  if (!(std::fabs(param) < 2e9)) return KxSt::kNoValue;
  const int i = static_cast<int>(param);
  // The end of the plan has the parameter n, as paramAtStation gives 2 + 1.0 = 3 for three
  // elements. No element has that index, so it is mapped to the end station here.
  if (i > n - 1) return i < n + ZcGeContext::gTol.equalPoint() ? endStation() : KxSt::kNoValue;
  if (i < 0) return KxSt::kNoValue;
  const KxRsPlanEntity* e = m_entities[i];
  // The whole part selects the element and the rest is a share of its length: 1.4 gives 10 + 5 *
  // 0.4 = 12.
  return e->startStation(0) + e->length(0) * (param - i);
}

// The tree of the element boxes for the station of a point. An element's
// answer is the distance from the point to a foot on the element, so no
// element whose box lies farther from the point than the best answer found
// can give a smaller one. The boxes hold each element with a margin for the
// rounding of the answers and the tolerance of the feet; elements without a
// box (breaks, switches, other kinds, non-finite shapes) are asked always.
namespace kxplanstationindex {

// The default corners are the origin, so a box must first be set from a real point or box before
// add is used; otherwise it would stretch to include the origin. boxOf and build both do this.
struct Box {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  void add(const ZcGePoint2d& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  void add(const Box& b) {
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
  // Zero for a point inside or on the border. Outside, each axis contributes the gap to the nearer
  // side, so the result is a lower bound for the distance to whatever the box encloses.
  double distanceTo(const ZcGePoint2d& p) const {
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1});
    const double dy = std::max({y0 - p.y, 0.0, p.y - y1});
    return std::hypot(dx, dy);
  }
};

// A leaf holds `count` > 0 elements from order[first]; an inner node has
// `count` 0 and its children at `first` and `right`.
struct Node {
  Box box;
  int first = 0;
  int count = 0;
  int right = -1;
};

// The boxes array has a slot for each element of the plan, so the indices in order are element
// indices. A slot whose element has no box holds nothing usable and is not named in order.
struct Tree {
  std::vector<Box> boxes;   // per element
  std::vector<int> order;   // boxed elements grouped by leaf
  std::vector<Node> nodes;  // nodes[0] is the root when an element has a box
};

// The number of steps along a curved element, which makes 17 sample points. Fewer steps would need
// a wider margin and give looser boxes.
constexpr int kSamples = 16;
constexpr int kLeaf = 4;
// A share of the coordinate size, since rounding grows with it: at coordinates of 5,000,000 it
// comes to 0.005.
constexpr double kRelativeMargin = 1e-9;
// Room for a foot the element accepts a little beyond its ends.
constexpr double kAbsoluteMargin = 1e-6;

bool isFinite(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The box of the points, grown by `margin` plus the relative margin of their
// magnitude and of `scale`; false when a point is not finite.
bool boxOf(const ZcGePoint2d* points, int count, double margin, double scale, Box& box) {
  if (count <= 0 || !isFinite(points[0])) return false;
  box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int k = 1; k < count; ++k) {
    if (!isFinite(points[k])) return false;
    box.add(points[k]);
  }
  const double size = std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1), std::fabs(box.y1)});
  // For a tangent with coordinates up to 1000, margin and scale are 0 and the growth is 1e-6 +
  // 1e-9 * 1001, about 2e-6. Too much growth only costs extra questions; too little could hide the
  // element with the best answer.
  const double grow = margin + kAbsoluteMargin + kRelativeMargin * (1.0 + size + std::fabs(scale));
  // Finite points may still come with a scale or margin that is not finite. Such an element gets
  // no box and is asked for each point.
  if (!std::isfinite(grow)) return false;
  box.x0 -= grow;
  box.y0 -= grow;
  box.x1 += grow;
  box.y1 += grow;
  return true;
}

// The box of one element's answers; false when the element has none.
// Curved elements are sampled at equal arc lengths h: every point of the
// element lies within h / 2 of a sample (the margin is a whole h).
bool elementBox(const KxRsPlanEntity* e, Box& box) {
  // One place more than kSamples, because both ends of the element are sampled.
  ZcGePoint2d samples[kSamples + 1];
  if (const KxRsPlanEntityTangent* t = e->asTangent()) {
    samples[0] = t->startPoint(0);
    samples[1] = t->endPoint(0);
    return boxOf(samples, 2, 0.0, 0.0, box);
  }
  if (const KxRsPlanEntityCurve* c = e->asCurve()) {
    const ZcGeCircArc2d arc = c->curve();
    ZcGeInterval range;
    arc.getInterval(range);
    const double lo = range.lowerBound(), hi = range.upperBound();
    // Equal steps of the arc's parameter are equal steps along a circle, which the margin below
    // relies on.
    for (int k = 0; k <= kSamples; ++k) samples[k] = arc.evalPoint(lo + (hi - lo) * k / kSamples);
    // Radius times sweep. With radius 100 and a sweep of 1.6 the length is 160 and a step 10, so
    // the box is widened by 10 on each side although no point of the arc is more than 5 from a
    // sample.
    const double len = arc.radius() * std::fabs(hi - lo);
    return boxOf(samples, kSamples + 1, len / kSamples, arc.radius() + len, box);
  }
  if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
    const KxGeSpiral spiral = s->spiral();
    const double len = spiral.length();
    // A negative length would become a negative margin and shrink the box, so such a spiral gets
    // none.
    if (!std::isfinite(len) || len < 0.0) return false;
    for (int k = 0; k <= kSamples; ++k) {
      samples[k] = spiral.evalPoint(static_cast<double>(k) / kSamples);
      // The invalid marker is a finite number and would pass the test in boxOf, so it is caught
      // here.
      if (kxp::isInvalidPoint(samples[k])) return false;
    }
    return boxOf(samples, kSamples + 1, len / kSamples, len, box);
  }
  return false;
}

// Splits order[first, first + count) at the median of the box centres along
// the longer side of their extent, down to leaves of a few elements.
int build(Tree& tree, int first, int count) {
  const int id = static_cast<int>(tree.nodes.size());
  tree.nodes.emplace_back();
  Box box = tree.boxes[tree.order[first]];
  for (int k = 1; k < count; ++k) box.add(tree.boxes[tree.order[first + k]]);
  tree.nodes[id].box = box;
  if (count <= kLeaf) {
    tree.nodes[id].first = first;
    tree.nodes[id].count = count;
    return id;
  }
  const bool alongX = box.x1 - box.x0 >= box.y1 - box.y0;
  // The sum of the two sides is twice the centre; the halves are compared only with each other, so
  // the division is spared.
  auto centre = [&](int e) {
    const Box& b = tree.boxes[e];
    return alongX ? b.x0 + b.x1 : b.y0 + b.y1;
  };
  const int half = count / 2;
  // Only the split matters, not the order inside the halves, so a partial sort is enough. Nine
  // elements part into 4 and 5, and the 5 again into 2 and 3. With more than kLeaf elements
  // neither half can be empty.
  std::nth_element(tree.order.begin() + first, tree.order.begin() + first + half,
                   tree.order.begin() + first + count, [&](int a, int b) { return centre(a) < centre(b); });
  const int left = build(tree, first, half);
  const int right = build(tree, first + half, count - half);
  tree.nodes[id].first = left;
  tree.nodes[id].count = 0;
  tree.nodes[id].right = right;
  return id;
}

}  // namespace kxplanstationindex

// A snapshot of the plan at one moment: the indices in it are positions in m_entities, so it is of
// no use once elements are added, removed, moved or reordered. It holds its own reference to the
// stations, which keeps both parts alive together.
struct KxRsAlignmentPlan::StationIndex {
  std::shared_ptr<const Stationing> stations;  // S(i), summed in the order of the scan
  std::vector<int> always;     // elements asked for every point, in index order
  kxplanstationindex::Tree tree;
};

// Must follow a change to the elements, their order or their shape. Both caches are reset under
// one lock; a reader that already holds a table keeps it through its shared pointer. It is const
// because it touches only cached values, which the next query rebuilds.
void KxRsAlignmentPlan::dropStationIndex() const {
  const std::lock_guard<std::mutex> lock(m_stationIndexMutex);
  m_stationing.reset();
  m_stationIndex.reset();
}

std::shared_ptr<const KxRsAlignmentPlan::StationIndex> KxRsAlignmentPlan::stationIndex() const {
  // Taken before the lock, which stationing() takes too.
  std::shared_ptr<const Stationing> stations = stationing();
  const std::lock_guard<std::mutex> lock(m_stationIndexMutex);
  // Another thread may have built the index between the two locks; its result is used and the
  // stations fetched above are released.
  if (m_stationIndex != nullptr) return m_stationIndex;
  namespace idx = kxplanstationindex;
  auto index = std::make_shared<StationIndex>();
  index->stations = std::move(stations);
  idx::Tree& tree = index->tree;
  const int n = m_entities.length();
  tree.boxes.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Each element goes into exactly one of the two lists, so none is lost to the search.
    if (idx::elementBox(m_entities[i], tree.boxes[i])) tree.order.push_back(i);
    else index->always.push_back(i);
  }
  if (!tree.order.empty()) {
    // An estimate, not a limit. 100 boxed elements reserve 52 places, but halving them down to
    // leaves of 3 or 4 makes 63 nodes, and the vector then grows during build.
    tree.nodes.reserve(2 * tree.order.size() / idx::kLeaf + 2);
    idx::build(tree, 0, static_cast<int>(tree.order.size()));
  }
  m_stationIndex = index;
  return m_stationIndex;
}

// The plain search that stationOffset must agree with: it asks each element in order and keeps the
// smallest absolute offset. The strict comparison leaves the earlier element in place on a tie.
// The element answers with a station from its own start, to which the sum of the lengths before it
// is added.
ZcGePoint2d KxRsAlignmentPlan::stationOffsetByScan(const ZcGePoint2d& point) const {
  double bestAbs = 0.0;
  ZcGePoint2d best = kxp::kInvalidPlanPoint;
  double start = 0.0;
  for (const KxRsPlanEntity* e : m_entities) {
    const ZcGePoint2d so = e->stationOffset(point);
    if (isValidPoint(so)) {
      const double a = std::fabs(so.y);
      if (!isValidPoint(best) || a < bestAbs) {
        bestAbs = a;
        best.set(so.x + start, so.y);
      }
    }
    start += e->length(0);
  }
  return best;
}

// The candidate with the smallest absolute offset, the lower index on a tie
// (what asking every element in order gives). Elements are asked nearest box
// first; the search ends when no box left can hold an answer as small as the
// best. An answer that is not a number, or a point that is not finite, takes
// the scan, whose result then depends on the order of the answers.
ZcGePoint2d KxRsAlignmentPlan::stationOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  if (m_entities.isEmpty()) return kxp::kInvalidPlanPoint;
  namespace idx = kxplanstationindex;
  if (!idx::isFinite(point)) return stationOffsetByScan(point);
  const std::shared_ptr<const StationIndex> index = stationIndex();
  bool found = false;
  double bestAbs = 0.0;
  int bestIndex = -1;
  ZcGePoint2d best = kxp::kInvalidPlanPoint;
  bool notANumber = false;
  // Puts the point to one element and keeps the answer if it is better. Elements are not asked in
  // index order here, so a tie must compare indices to end with the element the scan would have
  // chosen.
  auto ask = [&](int i) {
    const ZcGePoint2d so = m_entities[i]->stationOffset(point);
    if (!isValidPoint(so)) return;
    const double a = std::fabs(so.y);
    // Comparisons with such a value are all false, so it could neither win nor be ranked. The flag
    // ends the search and hands the point to the scan.
    if (std::isnan(a)) {
      notANumber = true;
      return;
    }
    if (!found || a < bestAbs || (a == bestAbs && i < bestIndex)) {
      found = true;
      bestAbs = a;
      bestIndex = i;
      best.set(so.x + index->stations->starts[i], so.y);
    }
  };
  // These have no box to rule them out. Asking them first may also give a small best offset early,
  // which lets the search below skip more of the tree.
  for (const int i : index->always) ask(i);
  // The rounding of a distance grows with the size of the coordinates.
  const double slack = idx::kRelativeMargin * (std::fabs(point.x) + std::fabs(point.y));
  const idx::Tree& tree = index->tree;
  if (!tree.nodes.empty()) {
    using Entry = std::pair<double, int>;
    std::vector<Entry> heap;
    heap.emplace_back(tree.nodes[0].box.distanceTo(point), 0);
    // The standard heap functions keep the greatest entry in front; with the comparison reversed,
    // the front is the nearest box.
    const auto farther = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    while (!heap.empty() && !notANumber) {
      std::pop_heap(heap.begin(), heap.end(), farther);
      const Entry top = heap.back();
      heap.pop_back();
      // The nearest remaining box is already too far, so the others are as well and the search can
      // stop. With a best offset of 2.0, a box at 2.5 ends it.
      if (found && top.first > bestAbs + slack) break;
      const idx::Node& node = tree.nodes[top.second];
      if (node.count > 0) {
        for (int k = 0; k < node.count; ++k) {
          const int i = tree.order[node.first + k];
          // The elements of a leaf are not sorted by distance, so a far one is skipped and the
          // next still tested.
          if (found && tree.boxes[i].distanceTo(point) > bestAbs + slack) continue;
          ask(i);
        }
        continue;
      }
      for (const int child : {node.first, node.right}) {
        heap.emplace_back(tree.nodes[child].box.distanceTo(point), child);
        std::push_heap(heap.begin(), heap.end(), farther);
      }
    }
  }
  if (notANumber) return stationOffsetByScan(point);
  return best;
}

// When no element has an answer, both outputs receive the coordinates of the invalid point.
void KxRsAlignmentPlan::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  const ZcGePoint2d so = stationOffset(point);
  station = so.x;
  offset = so.y;
}

ZcGePoint2d KxRsAlignmentPlan::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

ZcGePoint2d KxRsAlignmentPlan::pointLocation(double station, double offset) const {
  assertReadEnabled();
  if (m_entities.isEmpty()) return kxp::kInvalidPlanPoint;
  double start = 0.0;
  const int i = walkTo(station, start);
  // The element counts from its own start, so the plan station is reduced by the element's start:
  // 12 becomes 2 in an element that starts at 10.
  if (i >= 0) return m_entities[i]->pointLocation(station - start, offset);
  // walkTo finds no element for the plan end itself. A station there, or beyond it by no more than
  // the point tolerance, is taken as the end of the last element; one farther out is invalid.
  if (std::fabs(station - start) <= ZcGeContext::gTol.equalPoint()) {
    const KxRsPlanEntity* e = m_entities.last();
    return e->pointLocation(e->length(0), offset);
  }
  return kxp::kInvalidPlanPoint;
}

// Chooses the element as pointLocation does, including the tolerance at the plan end, and returns
// a unit vector where the element has a direction.
ZcGeVector2d KxRsAlignmentPlan::direction(double station) const {
  assertReadEnabled();
  if (m_entities.isEmpty()) return kxp::kInvalidPlanVector;
  double start = 0.0;
  const int i = walkTo(station, start);
  ZcGeVector2d v = kxp::kInvalidPlanVector;
  if (i >= 0) {
    v = m_entities[i]->direction(station - start);
  } else if (std::fabs(station - start) <= ZcGeContext::gTol.equalPoint()) {
    const KxRsPlanEntity* e = m_entities.last();
    v = e->direction(e->length(0));
  } else {
    return v;
  }
  // The element's answer is normalised, except the invalid vector: turned
  // into a unit vector, that marker would read as a real direction (a
  // failure reported as success, e.g. below the start of a tangent).
  if (v.x == KxSt::kNoValue && v.y == KxSt::kNoValue) return v;
  const double len = v.length();
  // A zero vector has no direction to normalise (0 / 0): it is kept.
  return len > 0.0 ? v / len : v;
}

// Same choice of element as pointLocation; kNoValue tells that the plan is empty or the station
// lies past its end.
double KxRsAlignmentPlan::degree(double station) const {
  assertReadEnabled();
  if (m_entities.isEmpty()) return KxSt::kNoValue;
  double start = 0.0;
  const int i = walkTo(station, start);
  if (i >= 0) return m_entities[i]->degree(station - start);
  if (std::fabs(station - start) <= ZcGeContext::gTol.equalPoint()) {
    const KxRsPlanEntity* e = m_entities.last();
    return e->degree(e->length(0));
  }
  return KxSt::kNoValue;
}

int KxRsAlignmentPlan::intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  if (length() == 0.0) return 0;
  points.setLogicalLength(0);
  for (const KxRsPlanEntity* e : m_entities) e->intersectWith(line, points);
  int removed = 0;
  // A line through a joint meets both neighbours there and yields the same point twice, so points
  // within the tolerance are merged.
  KxUtMathematics::removeDuplicatesPoints2D(points, removed, ZcGeContext::gTol.equalPoint());
  return points.isEmpty() ? 0 : 1;
}

int KxRsAlignmentPlan::intersectWith(const ZcGeLine2d& line, const ZcGePoint2d& nearPoint,
                                     ZcGePoint2d& result) const {
  ZcArray<ZcGePoint2d> points;
  intersectWith(line, points);
  if (points.isEmpty()) return 0;
  // Starts with the first point and replaces it only by a strictly nearer one, so the earlier
  // point wins a tie. Without an intersection the function has already returned and left result
  // unchanged.
  int best = 0;
  for (int i = 1; i < points.length(); ++i)
    if (points[i].distanceTo(nearPoint) < points[best].distanceTo(nearPoint)) best = i;
  result = points[best];
  return 1;
}

// Samples the elements into one chain of points, each kind with its own spacing rule, then cuts
// the chain to the stations from and to. Kinds other than tangent, curve and spiral add no points
// of their own.
int KxRsAlignmentPlan::getPolyline(ZcGePolyline2d& result, double from, double to, KxSt::FixingType tangentFixing,
                                   double tangentStep, int tangentCount, KxSt::FixingType curveFixing,
                                   double curveStep, int curveCount, KxSt::FixingType spiralFixing,
                                   double spiralStep, int spiralCount) const {
  assertReadEnabled();
  ZcGePoint2dArray collected;
  // The start of the chain is set once here; below, the first sample of each element is skipped
  // because it repeats the end of the one before.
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
  // With neither limit given, the whole chain is taken. If only one is missing, it defaults to the
  // start or the end of the plan.
  if (from == KxSt::kNoValue && to == KxSt::kNoValue) {
    kept = collected;
  } else {
    if (from == KxSt::kNoValue) from = 0.0;
    if (to == KxSt::kNoValue) to = length();
    for (int k = 0; k < collected.length(); ++k) {
      // A sample is judged by the station the plan itself gives it, so from and to can fall
      // between samples. The two points at the limits are therefore added below unless the kept
      // chain already begins or ends with the plan's own end points.
      const double s = stationOffset(collected[k]).x;
      if (s != KxSt::kNoValue && from <= s && s <= to) kept.append(collected[k]);
    }
    // Without a kept point the polyline holds the points at the two stations.
    // A station outside the plan has no point: the invalid point (-1e20) is
    // not made a vertex of the polyline.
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
  // A polyline needs two points; a single one counts as failure although result has been assigned.
  return result.numFitPoints() > 1 ? 1 : 0;
}

// Lists the stations of the element ends with a normal angle for each and the kind of element
// between them. Three elements of lengths 10, 5 and 20 give four stations, four normals and three
// kinds. The arrays are appended to and not cleared, and normals and kinds may be null.
int KxRsAlignmentPlan::getHorizontalGeometryPoints(ZcArray<double>& stations, ZcArray<double>* normals,
                                                   ZcArray<int>* kinds, int orient) const {
  assertReadEnabled();
  if (m_entities.isEmpty()) return 0;
  constexpr double halfPi = std::numbers::pi / 2.0;
  stations.append(0.0);
  if (normals != nullptr) normals->append(m_entities.first()->startDirection(0) + halfPi);
  // Tangents, breaks and switches do not turn and give false.
  auto turnsLeft = [](const KxRsPlanEntity* e) {
    if (const KxRsPlanEntityCurve* c = e->asCurve()) return c->isClockWise() == 0;
    if (const KxRsPlanEntitySpiral* s = e->asSpiral()) return s->isClockWise() == 0;
    return false;
  };
  for (int i = 0; i < m_entities.length(); ++i) {
    const KxRsPlanEntity* e = m_entities[i];
    const double len = e->length(0);
    // An element without length would list the same station twice.
    if (len == 0.0) continue;
    stations.append(stations.last() + len);
    if (normals != nullptr && i > 0) {
      ZcGeVector2d a(1.0, 0.0), b(1.0, 0.0);
      a.rotateBy(e->startDirection(0));
      b.rotateBy(m_entities[i - 1]->endDirection(0));
      ZcGeVector2d normal;
      // On a smooth joint the normal is the direction turned a quarter to the left. At a corner it
      // is the incoming unit vector minus the outgoing one, which points to the outer side:
      // arriving along (1, 0) and leaving along (0, 1) gives (1, -1).
      if (std::fabs(a.angle() - b.angle()) <= ZcGeContext::gTol.equalVector()) {
        normal = a;
        normal.rotateBy(halfPi);
      } else {
        normal = b - a;
      }
      if (orient != 0) {
        // Where the path bends left the left-hand normal would point inwards, so it is reversed. A
        // tangent has no bend, so the element before it decides.
        bool reverse = turnsLeft(e);
        if (e->type() == KxSt::kPlanEntityTangent) reverse = turnsLeft(m_entities[i - 1]);
        if (reverse) normal = -normal;
      }
      normals->append(normal.angle());
    }
    if (kinds != nullptr) kinds->append(static_cast<int>(e->type()));
  }
  if (normals != nullptr) normals->append(m_entities.last()->endDirection(0) + halfPi);
  return 1;
}

// Collects the joints where the direction jumps by more than 1e-6 and returns 1 if there are none.
// The result is read from points itself, so the array must come in empty. Switches are left out,
// so the elements on either side of one are compared directly.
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
    // Signs are dropped first, so only the magnitudes are compared: 0.02 followed by -0.02 is no
    // jump, while 0.03 followed by 0.01 is one of 0.02.
    const double jump = std::fabs(std::fabs(list[i]->endDegree()) - std::fabs(list[i + 1]->startDegree()));
    // The jump must exceed the limit by more than the tolerance, so a value equal to the limit up
    // to rounding passes.
    if (std::fabs(jump - maxJump) > ZcGeContext::gTol.equalPoint() && maxJump < jump)
      points.append(list[i]->endPoint(0));
  }
  return points.isEmpty() ? 1 : 0;
}

// --- editing ---

int KxRsAlignmentPlan::append(KxRsPlanEntity* entity) {
  if (entity == nullptr) return 0;  // no element to link: it would be dereferenced
  if (!m_entities.isEmpty()) {
    const ZcGePoint2d end = m_entities.last()->endPoint(0);
    // An element drawn the other way round is turned and tested once more. On return 0 the caller
    // still owns the element, which may now be flipped; on 1 the plan owns it.
    if (entity->startPoint(0).distanceTo(end) > kJoinTolerance) {
      entity->flip();
      if (entity->startPoint(0).distanceTo(end) > kJoinTolerance) return 0;
    }
    // The links are set while last() is still the old end; after the array append it would be the
    // new element.
    m_entities.last()->m_next = entity;
    entity->m_prev = m_entities.last();
  } else {
    entity->m_prev = nullptr;
  }
  entity->m_next = nullptr;
  entity->m_plan = this;
  // -1 marks an element without a number. One that already has a number keeps it, and the counter
  // does not move.
  if (entity->m_number == -1) entity->m_number = m_lastNumber++;
  m_entities.append(entity);
  dropStationIndex();
  return 1;
}

// Appends clones, so the source plan keeps its elements. Only the first joint is tested
// beforehand; each clone then passes the joint test of the element append, and one that is refused
// is deleted here because nobody else owns it.
int KxRsAlignmentPlan::append(KxRsAlignmentPlan* plan) {
  if (plan == nullptr || plan->m_entities.isEmpty()) return 0;
  if (!m_entities.isEmpty() &&
      plan->m_entities.first()->startPoint(0).distanceTo(m_entities.last()->endPoint(0)) > kJoinTolerance)
    return 0;
  for (const KxRsPlanEntity* e : plan->m_entities) {
    KxRsPlanEntity* c = e->clone();
    if (c != nullptr && !append(c)) delete c;
  }
  return 1;
}

// One body for both polyline classes, which offer the same calls but are handled through different
// types.
template <class Poly>
int KxRsAlignmentPlan::appendSegments(const Poly* polyline) {
  if (polyline == nullptr) return 0;  // nothing to read the vertices from
  const int verts = static_cast<int>(polyline->numVerts());
  // Without vertices no end touches a non-empty plan; an empty plan takes
  // the (empty) walk.
  if (verts <= 0) return m_entities.isEmpty() ? 1 : 0;
  auto vertex = [&](int i) {
    ZcGePoint3d p;
    polyline->getPointAt(i, p);
    // The plan is flat, so the height of the vertex is dropped.
    return ZcGePoint2d(p.x, p.y);
  };
  bool reversed = false;
  // The polyline may meet the plan with either end. If its last vertex touches, it is walked
  // backwards, and this also holds when both ends touch.
  if (!m_entities.isEmpty()) {
    const ZcGePoint2d end = m_entities.last()->endPoint(0);
    const bool firstTouches = vertex(0).distanceTo(end) <= kJoinTolerance;
    const bool lastTouches = vertex(verts - 1).distanceTo(end) <= kJoinTolerance;
    if (!firstTouches && !lastTouches) return 0;
    reversed = lastTouches;
  }
  // A closed polyline has one segment more, from the last vertex back to the first: four vertices
  // give 4 segments closed and 3 open.
  const int segments = polyline->isClosed() ? verts : verts - 1;
  for (int k = 0; k < segments; ++k) {
    // With three segments the backward walk takes 2, 1, 0.
    const int i = reversed ? segments - 1 - k : k;
    KxRsPlanEntity* e = nullptr;
    // Kind 0 is a straight segment and 1 an arc. For another kind, or when the segment cannot be
    // read, e stays null and the walk goes on with the next one.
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
    // The segment was read in the polyline's own direction, which runs against a backward walk.
    if (reversed) e->flip();
    if (!append(e)) delete e;
  }
  return 1;
}

int KxRsAlignmentPlan::append(ZcDbPolyline* polyline) { return appendSegments(polyline); }
int KxRsAlignmentPlan::append(KxDb3dPolyline* polyline) { return appendSegments(polyline); }

// Goes through a temporary polyline so that the walk above does the work. The bulge of 0 makes
// each segment straight, and the temporary is only read, so it can live on the stack.
int KxRsAlignmentPlan::append(const ZcGePolyline2d& polyline) {
  ZcDbPolyline pl;
  for (int i = 0; i < polyline.numFitPoints(); ++i)
    pl.addVertexAt(static_cast<unsigned>(i), polyline.fitPointAt(i), 0.0, -1.0, -1.0);
  return append(&pl);
}

// Deletes the element and closes the list around it without moving the others, so a gap may remain
// in the drawing while the stations close up: taking the middle one out of lengths 10, 5 and 20
// leaves the starts 0, 10 and 30.
void KxRsAlignmentPlan::removeAt(int index) {
  assertWriteEnabled();
  // An index outside the array would delete memory the plan does not own.
  if (index < 0 || index >= m_entities.length()) return;
  delete m_entities[index];
  m_entities.removeAt(index);
  // The neighbours still point to the deleted element until this runs.
  relink();
}

void KxRsAlignmentPlan::removeFirst() {
  assertWriteEnabled();
  if (!m_entities.isEmpty()) removeAt(0);
}

void KxRsAlignmentPlan::removeLast() {
  assertWriteEnabled();
  if (!m_entities.isEmpty()) removeAt(m_entities.length() - 1);
}

void KxRsAlignmentPlan::removeAll() {
  deleteAll();
  // Unlike deleteAll, this gives the array's buffer back as well.
  m_entities.setPhysicalLength(0);
}

void KxRsAlignmentPlan::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  for (KxRsPlanEntity* e : m_entities) e->move(offset);
  // The stations do not change when the plan is moved, but the element boxes do, and the two are
  // dropped together.
  dropStationIndex();
}

void KxRsAlignmentPlan::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  for (KxRsPlanEntity* e : m_entities) e->rotateBy(angle, base);
  dropStationIndex();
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
// Sets the number that append gives to the next element without one; append raises it afterwards.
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
  // The version comes first because the reader chooses the layout by it. The order of the writes
  // below must match the reads in dwgInFields.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_entities.length());
  for (const KxRsPlanEntity* e : m_entities) {
    // The kind precedes the fields, since the reader must create the right element before it can
    // read them.
    filer->writeUInt8(static_cast<std::uint8_t>(e->type()));
    e->dwgOutFields(filer);
  }
  filer->writeInt32(m_lastNumber);
  filer->writeBoolean(m_blockStartPoint);
  filer->writeBoolean(m_blockStartDirection);
  filer->writeBoolean(m_blockEndPoint);
  filer->writeBoolean(m_blockEndDirection);
  filer->writeBoolean(m_useFullLength);
  filer->writeBoolean(m_useFullLengthExcludeLast);
  // The results of the single writes are not tested; the status of the filer reports a failure
  // among them.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsAlignmentPlan::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Done only after the version has been accepted, so a record refused there leaves the plan as it
  // was.
  deleteAll();
  if (version == 0) return filer->filerStatus();
  // The record is read in place: what was read before a failure stays.
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // A negative count cannot size the element array: the record is damaged.
  if (n < 0) return Zcad::eInvalidInput;
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t kind = 0;
    if (filer->readUInt8(&kind) != Zcad::eOk) return filer->filerStatus();
    KxRsPlanEntity* e = newEntityOfKind(kind);
    if (e == nullptr) return Zcad::eInvalidInput;
    // The element is linked and stored before its fields are read. If that read fails, the plan
    // already owns it and will delete it.
    e->m_plan = this;
    e->m_prev = m_entities.isEmpty() ? nullptr : m_entities.last();
    if (e->m_prev != nullptr) e->m_prev->m_next = e;
    m_entities.append(e);
    dropStationIndex();
    if (const Zcad::ErrorStatus es = e->dwgInFields(filer); es != Zcad::eOk) return es;
  }
  // The smallest int lets any number replace it. It survives only when there are no elements, and
  // the value is used only for n > 0.
  int maxNumber = std::numeric_limits<int>::min();
  for (const KxRsPlanEntity* e : m_entities) maxNumber = std::max(maxNumber, e->m_number);
  if (version == 3) {
    std::int32_t c = 0;
    if (filer->readInt32(&c) != Zcad::eOk) return filer->filerStatus();
    m_lastNumber = c;
    // A counter of 1 with elements present is replaced by one above the highest number in use, so
    // that new elements do not repeat a number: a highest number of 7 gives 8.
    if (c == 1 && n > 0) m_lastNumber = std::max(1, maxNumber) + 1;
  } else {
    // The other versions hold this field as a boolean, which cannot carry a real counter. With
    // elements present it is worked out from their numbers in the same way.
    int c = 0;
    if (filer->readBoolean(&c) != Zcad::eOk) return filer->filerStatus();
    m_lastNumber = c;
    if (c < 2 && n > 0) m_lastNumber = std::max(c, maxNumber) + 1;
  }
  // The flags in the order dwgOutFields writes them; changing one side alone would mix them up.
  int* const flags[6] = {&m_blockStartPoint, &m_blockStartDirection, &m_blockEndPoint,
                         &m_blockEndDirection, &m_useFullLength,     &m_useFullLengthExcludeLast};
  // Version 1 ends after the first four flags. The last two then keep the values they had before
  // the read.
  const int flagCount = version == 1 ? 4 : 6;
  for (int k = 0; k < flagCount; ++k)
    if (filer->readBoolean(flags[k]) != Zcad::eOk) return filer->filerStatus();
  return filer->filerStatus();
}
