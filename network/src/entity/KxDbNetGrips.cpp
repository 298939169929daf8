// The net's grips: the grip list in its fixed order, the grip records handed
// to the host, what moving each grip does (a moved plan vertex keeps the
// grades or follows the ground as the grip fix type says), object snaps,
// explode and the repair of casings after an edit.
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtGripData.h"
#include "KxNtHooks.h"
#include "KxNtWorkingIndex.h"

#include <dbent/DimData.h>
#include <dbent/Dimension.h>
#include <dbent/GripData.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObGrips.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kGripTol = 1e-10;

// The parallel arrays of the grip list, any of them absent.
struct NetGripSink {
  ZcGePoint3dArray& points;
  ZcArray<int>* types;
  ZcArray<ZcGeVector2d>* directions;
  ZcArray<int>* kinds;
  ZcArray<int>* ids;

  void add(const ZcGePoint3d& p, int type, const ZcGeVector2d& direction, int kind, int id) const {
    points.append(p);
    if (types != nullptr) types->append(type);
    if (directions != nullptr) directions->append(direction);
    if (kinds != nullptr) kinds->append(kind);
    if (ids != nullptr) ids->append(id);
  }
};

// The vertices a move of these plan grips may change, ascending: grip 2i is
// vertex i, grip 2i + 1 the middle of the segment from vertex i to the next
// (a straight middle moves both ends, an arc middle the bulge at i). Grips
// outside the list are left to the polyline to refuse.
std::vector<unsigned int> NetGripTouchedVertices(const ZcDbIntArray& planList, unsigned int n) {
  std::vector<unsigned int> touched;
  if (n == 0) return touched;
  for (int k = 0; k < planList.length(); ++k) {
    if (planList[k] < 0) continue;
    const unsigned int i = static_cast<unsigned int>(planList[k]) / 2;
    if (i >= n) continue;
    touched.push_back(i);
    if (planList[k] % 2 == 1) touched.push_back((i + 1) % n);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  return touched;
}

// The coincident consecutive pairs (i, i + 1) of the polyline among those
// that hold one of the vertices.
int NetGripCoincidentPairsAt(const ZcDbPolyline& poly, const std::vector<unsigned int>& vertices) {
  std::vector<unsigned int> pairs;
  const unsigned int n = poly.numVerts();
  for (const unsigned int j : vertices) {
    if (j >= 1 && j < n) pairs.push_back(j - 1);
    if (j + 1 < n) pairs.push_back(j);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  int count = 0;
  for (const unsigned int i : pairs) {
    ZcGePoint3d a, b;
    poly.getPointAt(i, a);
    poly.getPointAt(i + 1, b);
    if (a.isEqualTo(b)) ++count;
  }
  return count;
}

}  // namespace

void KxDbNet::deleteGripRecords() const {
  for (int i = 0; i < m_gripRecords.length(); ++i) delete m_gripRecords[i];
  m_gripRecords.setLogicalLength(0);
}

// --- the grip list ---

Zcad::ErrorStatus KxDbNet::getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                         ZcDbIntArray& geomIds) const {
  return getGripPoints(points, osnapModes, geomIds, nullptr, nullptr, nullptr, nullptr);
}

Zcad::ErrorStatus KxDbNet::getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes, ZcDbIntArray& geomIds,
                                         ZcArray<int>* gripTypes, ZcArray<ZcGeVector2d>* directions,
                                         ZcArray<int>* kinds, ZcArray<int>* ownerIds) const {
  assertReadEnabled();
  const NetGripSink sink{points, gripTypes, directions, kinds, ownerIds};
  const ZcGeVector2d xAxis(1.0, 0.0);

  // 1. Casings, three grips each.
  for (int i = 0; i < m_segments.length(); ++i)
    for (int k = 0; k < m_segments[i]->numberCases(); ++k)
      m_segments[i]->getCase(k)->getGripPoints(points, gripTypes, directions, kinds, ownerIds);

  // 2. Plan grips from the working polyline's own grips: one per net vertex
  // and one per net segment, the count of the plan polyline's grips.
  KxDb3dPolyline working(1.0, 0.0);
  ZcArray<int> flags;
  get3dPolyline(working, &flags, nullptr);
  ZcGePoint3dArray host;
  if (const Zcad::ErrorStatus es = working.polyline()->getGripPoints(host, osnapModes, geomIds); es != Zcad::eOk)
    return es;
  if (isClosed() && !host.isEmpty()) host.removeLast();
  const int count3d = working.numVerts();
  const int hostCount = host.length();
  if (m_vertices.length() >= 2) {
    const KxNtWorkingIndex index(working, flags);
    const KxNtWellHooks& wells = kxnt::wellHooks();
    for (int v = 0, g = 0; g < hostCount; ++v, ++g) {
      const bool netVertex = v < flags.length() && flags[v] != 0;
      int n = -1;
      if (netVertex) {
        n = static_cast<int>(std::floor(index.toGlobal(v) + 1e-9));
        if (n < 0 || n >= m_vertices.length()) break;
        const KxDbVertex* vertex = m_vertices[n];
        ZcGePoint3d p = host[g];
        p.z = working.elevationAt(static_cast<unsigned int>(v));
        if (vertex->isKindOf(KxDbVertex::kShaft) != 0 && wells.bottom != nullptr) p.z = wells.bottom(vertex);
        sink.add(p, kKxObGripSquare, xAxis, kKxNtGripVertex, vertex->id());
      }
      double bulge = 0.0;
      if (v < count3d - 1) working.getBulgeAt(v, bulge);
      if (std::fabs(bulge) > kGripTol) {
        if (++g >= hostCount) break;
        ZcGePoint3d p = host[g];
        p.z = working.elevationAtParam(v + 0.5);
        sink.add(p, kKxObGripCircle, xAxis, kKxNtGripOther, 0);
      } else if (v < count3d - 1) {
        ++g;
        if (!netVertex) continue;
        // A chamber's midpoint grip stands on the span leaving its outlet.
        const bool chamber = m_vertices[n]->isKindOf(KxDbVertex::kChamber) != 0;
        const int h = chamber ? g + 2 : g;
        const double t = chamber ? v + 1.5 : v + 0.5;
        ZcGePoint3d p = host[h];
        p.z = working.elevationAtParam(t);
        ZcGeVector3d d;
        working.getFirstDeriv(t, d);
        sink.add(p, kKxObGripRectangle, ZcGeVector2d(d.x, d.y), kKxNtGripOther, 0);
      }
    }
  }

  // 3. Name inscriptions, turned towards the vertex that starts their span.
  // Every inscription and break has its grip, so that the moves find them
  // by their place in the list.
  auto alongTo = [this](double param, double vertexParam, ZcGePoint3d& p, ZcGeVector2d& direction) {
    ZcGePoint3d v;
    if (getPointAtParam(param, p) != Zcad::eOk) return;
    double z = 0.0;
    if (getZInParam(param, z) != 0) p.z = z;
    if (getPointAtParam(vertexParam, v) == Zcad::eOk) direction.set(v.x - p.x, v.y - p.y);
  };
  for (int i = 0; i < m_inscriptions.length(); ++i) {
    ZcGePoint3d p;
    ZcGeVector2d direction(1.0, 0.0);
    alongTo(m_inscriptions[i], std::floor(m_inscriptions[i]), p, direction);
    sink.add(p, kKxObGripDiamond, direction, kKxNtGripOther, 0);
  }

  // 4. The grips the vertices own.
  for (int i = 0; i < m_vertices.length(); ++i)
    m_vertices[i]->getGripPoints(points, gripTypes, directions, kinds, ownerIds);

  // 5. Break starts, then break ends.
  for (int i = 0; i < m_breakStarts.length(); ++i) {
    ZcGePoint3d p;
    ZcGeVector2d direction(1.0, 0.0);
    alongTo(m_breakStarts[i], std::floor(m_breakStarts[i]), p, direction);
    sink.add(p, kKxObGripArrow, direction, kKxNtGripOther, 0);
  }
  for (int i = 0; i < m_breakEnds.length(); ++i) {
    ZcGePoint3d p;
    ZcGeVector2d direction(1.0, 0.0);
    const double start = i < m_breakStarts.length() ? m_breakStarts[i] : m_breakEnds[i];
    alongTo(m_breakEnds[i], std::floor(start) + 1.0, p, direction);
    sink.add(p, kKxObGripArrow, direction, kKxNtGripOther, 0);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  assertReadEnabled();
  if (m_bBlocked != 0) return Zcad::eOnLockedLayer;
  ZcGePoint3dArray points;
  ZcDbIntArray modes, geomIds;
  ZcArray<int> types, kinds, ids;
  ZcArray<ZcGeVector2d> directions;
  if (const Zcad::ErrorStatus es = getGripPoints(points, modes, geomIds, &types, &directions, &kinds, &ids);
      es != Zcad::eOk)
    return es;
  // Vertex ids to polyline indices once (the first vertex of an id wins).
  std::unordered_map<int, int> indexOfId;
  for (int i = 0; i < m_vertices.length(); ++i) indexOfId.emplace(m_vertices[i]->id(), i);
  const GripRtClkHandler rtClk = kxnt::gripCallbacks().rtClk;
  for (int i = 0; i < points.length(); ++i) {
    auto* record = new KxNtGripData();
    record->gripType = types[i];
    record->direction = directions[i];
    record->kind = kinds[i];
    record->ownerId = ids[i];
    record->index = i;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(points[i]);
    grip->setAppData(record);
    grip->setWorldDraw(&KxDbNet::grip_worldDraw);
    grip->setHoverDimensionFunc(&KxDbNet::dim_gripDimensionFunc);
    grip->setHotGripDimensionFunc(&KxDbNet::dim_gripDimensionFunc);
    if (record->kind == kKxNtGripVertex) {
      grip->setRtClk(rtClk);
      grip->setBitFlags(grip->bitFlags() & ~static_cast<unsigned int>(ZcDbGripOperations::kRtClkHandlerNew));
      if (const auto it = indexOfId.find(record->ownerId); it != indexOfId.end()) record->vertexIndex = it->second;
    }
    grips.append(grip);
    m_gripRecords.append(record);
  }
  return Zcad::eOk;
}

void KxDbNet::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteGripRecords();
}

bool KxDbNet::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType drawType, ZcGePoint3d* imageGripPoint, double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const KxNtGripData*>(grip->appData()) : nullptr;
  if (record == nullptr) return false;
  return kxobGripWorldDraw(record->gripType, grip->gripPoint(), draw, entityId, static_cast<int>(drawType),
                           imageGripPoint, gripSize, record->direction);
}

// --- moving grips ---

Zcad::ErrorStatus KxDbNet::moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  // Only the records this net handed out are taken: a record of another
  // net names a grip index of that net, and moving the grip at that index
  // here would change a part of this net the user never touched (a plainly
  // wrong result); a pointer that is no record at all would be read as one.
  std::vector<KxNtGripData*> records;
  ZcDbIntArray list;
  for (int i = 0; i < appData.length(); ++i) {
    auto* record = static_cast<KxNtGripData*>(appData[i]);
    if (record == nullptr || !m_gripRecords.contains(record)) continue;
    records.push_back(record);
    list.append(record->index);
  }
  moveGripPointsAt(list, offset);
  for (KxNtGripData* record : records)
    if (!record->dimensions.isEmpty() && !dim_refresh(record)) break;
  return Zcad::eOk;
}

// The steps of a grip move and what they share: the moved grips sorted by
// the part they belong to, the vertices the plan move may change with their
// state before it, and the inscriptions' new places. Each step changes the
// net in the order the whole move always did, so that the parts file their
// undo records in that order.
struct KxDbNet::GripMove {
  KxDbNet& net;
  const ZcGeVector3d& offset;
  const int n;  // the vertices of the net
  ZcDbIntArray planList;
  std::vector<int> inscriptionList, otherList;
  // Grip counts of the vertices, taken only when a vertex-owned grip or a
  // break moved; V is their sum.
  std::vector<int> vertexGrips;
  int V = 0;
  bool inscriptionsRefused = false;
  ZcArray<double> moved;
  std::vector<unsigned int> touched;
  std::vector<ZcGePoint2d> keptPoints;
  std::vector<double> keptBulges;

  GripMove(KxDbNet& owner, const ZcGeVector3d& by)
      : net(owner), offset(by), n(owner.m_vertices.length()), moved(0, 8) {}

  void drag(int a, int b) {
    net.m_dragParts.append(a);
    net.m_dragParts.append(b);
  }

  std::vector<int> moveCasings(const ZcDbIntArray& indices);
  void sortByPart(const std::vector<int>& rest);
  void countVertexGrips();
  void moveBreaks();
  void placeInscriptions();
  bool movePlan();
  void dragPlanParts();
  void keepGrades();
  void keepGradesAt(int k, const KxNtGripCallbacks& callbacks);
  double planLength(int i, int j) const;
  double slope(const KxDbSegmentInfo* s) const;
  void takeInscriptions();
  void moveVertexGrips();
};

// Casing grips come first in the list: they are moved here, the others
// are given back counted from the first grip after the casings'.
std::vector<int> KxDbNet::GripMove::moveCasings(const ZcDbIntArray& indices) {
  std::vector<KxDbCase*> cases;
  std::vector<int> caseSegment;
  for (int i = 0; i < net.m_segments.length(); ++i)
    for (int k = 0; k < net.m_segments[i]->numberCases(); ++k) {
      cases.push_back(net.m_segments[i]->getCase(k));
      caseSegment.push_back(i);
    }
  const int G = 3 * static_cast<int>(cases.size());
  std::vector<int> rest;
  for (int i = 0; i < indices.length(); ++i) {
    const int e = indices[i];
    // A negative index names no grip: taken as a casing grip it would reach
    // before the first casing (off the array, a crash on a net without
    // casings).
    if (e < 0) continue;
    if (e >= G) {
      rest.push_back(e - G);
      continue;
    }
    cases[static_cast<std::size_t>(e / 3)]->moveGripPoint(e, offset);
    const int s = caseSegment[static_cast<std::size_t>(e / 3)];
    drag(s, s + 1);
  }
  return rest;
}

// Sorted into plan grips, inscriptions and the rest (vertex-owned grips
// and breaks).
void KxDbNet::GripMove::sortByPart(const std::vector<int>& rest) {
  ZcGePoint3dArray planGrips;
  ZcDbIntArray modes, geomIds;
  net.m_polyline.getGripPoints(planGrips, modes, geomIds);
  int P = planGrips.length();
  if (net.isClosed() && P > 0) --P;
  const int I = net.m_inscriptions.length();
  const int T = P + I;
  for (int e : rest) {
    if (e < P) {
      planList.append(e);
    } else if (e < T) {
      inscriptionList.push_back(e - P);
      const int s = static_cast<int>(std::floor(net.m_inscriptions[e - P]));
      drag(s, s + 1);
    } else {
      otherList.push_back(e - T);
    }
  }
}

// Grip counts of the vertices, needed only for the vertices' own grips and
// the breaks that follow them.
void KxDbNet::GripMove::countVertexGrips() {
  if (otherList.empty()) return;
  vertexGrips.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    ZcGePoint3dArray own;
    net.m_vertices[i]->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
    vertexGrips[static_cast<std::size_t>(i)] = own.length();
    V += own.length();
  }
}

// Breaks move one by one onto the net.
void KxDbNet::GripMove::moveBreaks() {
  const int breaks = net.m_breakStarts.length();
  for (int b : otherList) {
    if (b < V) continue;
    const int d = b - V;
    // An index past the break ends names no grip: taken as a break end it
    // would reach off the array (a crash on a net without breaks).
    if (d >= 2 * breaks) continue;
    double& stored = d < breaks ? net.m_breakStarts[d] : net.m_breakEnds[d - breaks];
    ZcGePoint3d at, on;
    double t = 0.0;
    if (net.getPointAtParam(stored, at) != Zcad::eOk || net.getClosestPointTo(at + offset, on, false) != Zcad::eOk ||
        net.getParamAtPoint(on, t) != Zcad::eOk)
      continue;
    stored = t;
    const int s = static_cast<int>(std::floor(t));
    drag(s, s + 1);
  }
}

// Inscriptions, first pass: every moved one must land on the net. Each
// point is moved by the offset itself: moving the grips 0 to n - 1 of a
// polyline through the inscriptions would leave the later ones where they
// were, since half of those grips are segment middles.
void KxDbNet::GripMove::placeInscriptions() {
  for (int j : inscriptionList) {
    ZcGePoint3d at, on;
    double t = 0.0;
    if (net.getPointAtParam(net.m_inscriptions[j], at) != Zcad::eOk ||
        net.getClosestPointTo(ZcGePoint3d(at.x + offset.x, at.y + offset.y, 0.0), on, false) != Zcad::eOk ||
        net.getParamAtPoint(on, t) != Zcad::eOk) {
      inscriptionsRefused = true;
      break;
    }
    moved.append(t);
  }
}

// The plan move. Only the vertices of the moved grips can change (and the
// last one of a closed net, which follows the first): they are kept aside,
// so that a refused move is taken back and the changed vertices found
// without going over the whole net. False when the move was refused and
// taken back.
bool KxDbNet::GripMove::movePlan() {
  ZcDbPolyline& plan = net.m_polyline;
  touched = NetGripTouchedVertices(planList, plan.numVerts());
  if (!planList.isEmpty() && n > 0) {
    touched.push_back(0);
    touched.push_back(static_cast<unsigned int>(n - 1));
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  }
  keptPoints.resize(touched.size());
  keptBulges.assign(touched.size(), 0.0);
  for (std::size_t k = 0; k < touched.size(); ++k) {
    plan.getPointAt(touched[k], keptPoints[k]);
    plan.getBulgeAt(touched[k], keptBulges[k]);
  }
  if (planList.isEmpty()) return true;
  // A move that makes two consecutive vertices meet is refused.
  const int before = NetGripCoincidentPairsAt(plan, touched);
  plan.moveGripPointsAt(planList, offset);
  // The plan changed without a write check of the net (the breaks and
  // inscriptions moved above may have built the working polyline since the
  // last one): what the net kept of the old plan goes.
  net.dropWorking();
  if (NetGripCoincidentPairsAt(plan, touched) <= before) return true;
  for (std::size_t k = 0; k < touched.size(); ++k) {
    plan.setPointAt(touched[k], keptPoints[k]);
    plan.setBulgeAt(touched[k], keptBulges[k]);
  }
  return false;
}

// The parts the moved plan grips redraw; a closed net's last vertex
// follows its first.
void KxDbNet::GripMove::dragPlanParts() {
  for (int k = 0; k < planList.length(); ++k) {
    const int w = planList[k];
    const int walked = std::min((w + 1) / 2, std::max(n - 1, 0));
    drag(walked >= 1 ? walked - 2 : 0, std::min(walked + 1, n - 1));
    if (net.isClosed() && n >= 2 && (w == 0 || w == 1 || w == 2 * n - 3)) {
      ZcGePoint2d first;
      net.m_polyline.getPointAt(0, first);
      net.setPointAt(n - 1, ZcGePoint3d(first.x, first.y, 0.0));
      if (w == 0 || w == 1) drag(n - 1, n - 2);
    }
  }
}

double KxDbNet::GripMove::planLength(int i, int j) const {
  if (i < 0 || j >= n) return 0.0;
  ZcGePoint2d a, b;
  net.m_polyline.getPointAt(static_cast<unsigned int>(i), a);
  net.m_polyline.getPointAt(static_cast<unsigned int>(j), b);
  return a.distanceTo(b);
}

double KxDbNet::GripMove::slope(const KxDbSegmentInfo* s) const {
  const double b = net.m_nDirection == 0 ? -s->bias() : s->bias();
  return std::tan(b);
}

// Grip fix types: one plan grip that moved exactly one vertex (the first and
// the last moving together count as one).
void KxDbNet::GripMove::keepGrades() {
  if (m_eGripFixType == kGripFixNone || planList.length() != 1) return;
  std::vector<int> changed;
  for (std::size_t k = 0; k < touched.size(); ++k) {
    ZcGePoint2d b;
    net.m_polyline.getPointAt(touched[k], b);
    if (!keptPoints[k].isEqualTo(b)) changed.push_back(static_cast<int>(touched[k]));
  }
  int distinct = static_cast<int>(changed.size());
  if (distinct == 2 && changed.front() == 0 && changed.back() == n - 1) distinct = 1;
  if (distinct != 1) return;
  const KxNtGripCallbacks callbacks = kxnt::gripCallbacks();
  for (int k : changed) keepGradesAt(k, callbacks);
}

// The elevations at the moved vertex k as the fix type says: the grades
// kept (and the rest of the net shifted with the outgoing end), one grade
// kept, or the depth below the ground.
void KxDbNet::GripMove::keepGradesAt(int k, const KxNtGripCallbacks& callbacks) {
  ZcArray<KxDbSegmentInfo*>& segments = net.m_segments;
  KxDbSegmentInfo* in = k >= 1 && k - 1 < segments.length() ? segments[k - 1] : nullptr;
  KxDbSegmentInfo* out = k < segments.length() ? segments[k] : nullptr;
  switch (m_eGripFixType) {
    case kGripFixGrades:
    case kGripFixIncomingGrade: {
      double delta = 0.0;
      if (in != nullptr) {
        const double ze = in->zInStartOfSegment() - slope(in) * planLength(k - 1, k);
        delta = ze - in->zInEndOfSegment();
        in->setZInEndOfSegment(ze);
      }
      if (out == nullptr) break;
      out->setZInStartOfSegment(out->zInStartOfSegment() + delta);
      if (m_eGripFixType == kGripFixGrades) {
        const double oldEnd = out->zInEndOfSegment();
        const double ze = out->zInStartOfSegment() - slope(out) * planLength(k, k + 1);
        out->setZInEndOfSegment(ze);
        for (int j = k + 1; j < segments.length(); ++j) {
          segments[j]->setZInStartOfSegment(segments[j]->zInStartOfSegment() + (ze - oldEnd));
          segments[j]->setZInEndOfSegment(segments[j]->zInEndOfSegment() + (ze - oldEnd));
        }
      }
      break;
    }
    case kGripFixOutgoingGrade: {
      if (out == nullptr) break;
      const double zs = out->zInEndOfSegment() + slope(out) * planLength(k, k + 1);
      const double delta = zs - out->zInStartOfSegment();
      out->setZInStartOfSegment(zs);
      if (in != nullptr) in->setZInEndOfSegment(in->zInEndOfSegment() + delta);
      break;
    }
    case kGripFixDepth: {
      double z = 0.0;
      ZcGePoint2d p;
      net.m_polyline.getPointAt(static_cast<unsigned int>(k), p);
      if (callbacks.elevationAtPoint == nullptr || callbacks.elevationAtPoint(p, z, 1) == 0) break;
      const double delta = z - net.m_vertices[k]->zRedTop();
      if (in != nullptr) in->setZInEndOfSegment(in->zInEndOfSegment() + delta);
      if (out != nullptr) out->setZInStartOfSegment(out->zInStartOfSegment() + delta);
      break;
    }
    default:
      break;
  }
}

// Inscriptions, second pass: taken when none collides.
void KxDbNet::GripMove::takeInscriptions() {
  if (inscriptionsRefused || moved.isEmpty()) return;
  ZcArray<double> test = moved;
  if (net.testInscription(test, 0) != 0)
    for (std::size_t j = 0; j < inscriptionList.size(); ++j)
      net.m_inscriptions[inscriptionList[j]] = moved[static_cast<int>(j)];
}

// The grips the vertices own, by their local indices.
void KxDbNet::GripMove::moveVertexGrips() {
  if (otherList.empty()) return;
  int S = 0;
  for (int k = 0; k < n; ++k) {
    const int count = vertexGrips[static_cast<std::size_t>(k)];
    ZcArray<int> local;
    for (int b : otherList)
      if (b >= S && b < S + count) local.append(b - S);
    if (!local.isEmpty()) {
      net.m_vertices[k]->moveGripPoint(local, offset);
      drag(std::max(k - 1, 0), std::min(k + 1, n - 1));
    }
    S += count;
  }
}

Zcad::ErrorStatus KxDbNet::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  m_strCurrentNet = m_strUniqueName;
  if (const auto fixTypeGet = kxnt::gripCallbacks().fixTypeGet) {
    int type = 0;
    if (fixTypeGet(m_strUniqueName, type) != 0) m_eGripFixType = static_cast<GripFixType>(type);
  }
  m_bSnapReady = 0;
  m_dragParts.setLogicalLength(0);
  GripMove move(*this, offset);
  move.sortByPart(move.moveCasings(indices));
  move.countVertexGrips();
  move.moveBreaks();
  move.placeInscriptions();
  if (!move.movePlan()) return Zcad::eOk;
  move.dragPlanParts();
  move.keepGrades();
  move.takeInscriptions();
  move.moveVertexGrips();
  m_bGripDrag = 1;
  verifyCases();
  return Zcad::eOk;
}

void KxDbNet::verifyCases() {
  bool any = false;
  for (int i = 0; i < m_segments.length() && !any; ++i) any = m_segments[i]->numberCases() > 0;
  if (!any) return;
  KxDb3dPolyline working(1.0, 0.0);
  ZcArray<int> flags;
  get3dPolyline(working, &flags, nullptr);
  const KxNtWorkingIndex index(working, flags);
  for (int i = 0; i < m_segments.length(); ++i) {
    const double from = index.toLocal(i), to = index.toLocal(i + 1);
    if (from < 0.0 || to < 0.0) continue;
    const double D = index.distAt(to) - index.distAt(from);
    for (int k = 0; k < m_segments[i]->numberCases(); ++k) {
      KxDbCase* casing = m_segments[i]->getCase(k);
      if (casing->startDist() > D) casing->setStartDist(kGripTol);
      if (casing->endDist() > D) casing->setEndDist(D - kGripTol);
    }
  }
}

// --- snaps and explode ---

Zcad::ErrorStatus KxDbNet::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                          const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                          ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (m_bSnapReady == 0) return Zcad::eOk;
  KxDb3dPolyline working(1.0, 0.0);
  get3dPolyline(working);
  ZcGePoint3d on;
  double t = 0.0;
  // Without a point of the net under the pick point there is no segment to
  // ask: no snap points.
  if (working.getClosestPointTo(pickPoint, on, false) != Zcad::eOk || working.getParamAtPoint(on, t) != Zcad::eOk)
    return Zcad::eOk;
  return working.getOsnapPoints(mode, static_cast<Adesk::GsMarker>(static_cast<int>(t) + 1), pickPoint, lastPoint,
                                viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus KxDbNet::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<KxDbNet*>(this));
  KxDbNet* copy = KxDbNet::cast(clone());
  if (copy == nullptr) return Zcad::eOk;
  copy->draw2d(&capture);
  delete copy;
  capture.entityArray(entities);
  return Zcad::eOk;
}
