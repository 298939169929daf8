// The street's curve operations that make or change streets: splitting into
// new streets, extending an end along its segment, stations along the axis
// with the insertion of a vertex at a station, and copying.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include <dbent/Polyline.h>
#include <db/AdsNames.h>
#include <ed/EntityUpdate.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kxcvgeom;

namespace {

std::unique_ptr<ZcDbPolyline> StreetEditAxis(const KxDbStreet& s) {
  ZcDbPolyline* p = nullptr;
  if (s.CreateAxesPoly(p) != 1) return nullptr;
  return std::unique_ptr<ZcDbPolyline>(p);
}

bool StreetEditWhole(double t) { return std::fabs(t - std::round(t)) <= 1e-12; }

// Tells the host to redraw the street behind an id.
void StreetEditRedraw(const ZcDbObjectId& id) {
  ads_name name;
  if (zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
}

}  // namespace

Zcad::ErrorStatus KxDbStreet::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& pieces) const {
  assertReadEnabled();
  pieces.removeAll();
  double endParam = 0.0;
  if (Zcad::ErrorStatus es = getEndParam(endParam); es != Zcad::eOk) return es;
  const int s = m_startExtended ? 1 : 0;
  const int own = numVerts();
  const int n = getWidthNum();
  int i = 0;
  double j = 0.0;
  // A clone of vertex at, standing at the axis point of parameter t (at the
  // vertex itself for a whole parameter), appended to the piece.
  auto appendAt = [&](KxDbStreet& piece, int at, double t) {
    if (at < 0 || at >= static_cast<int>(m_vertices.size())) return;
    std::unique_ptr<KxRsStreetVertex> v(m_vertices[static_cast<std::size_t>(at)]->clone());
    ZcGePoint3d P;
    if (getPointAtParam(t, P) != Zcad::eOk) return;
    if (StreetEditWhole(t)) P = lift(plan(v->getVertex()));
    v->setVertex(ZcGePoint3d(P.x, P.y, 0.0));
    if (piece.appendVertex(v.get()) == 1) v.release();
  };
  for (int k = 0; k <= params.length(); ++k) {
    const double pieceEnd = k < params.length() ? params[k] : endParam;
    auto piece = std::make_unique<KxDbStreet>();
    piece->m_leftStartRadius = m_leftStartRadius;
    piece->m_rightStartRadius = m_rightStartRadius;
    piece->m_leftEndRadius = m_leftEndRadius;
    piece->m_rightEndRadius = m_rightEndRadius;
    if (!layerId().isNull()) piece->setLayer(layerId());
    piece->m_offsetNames = m_offsetNames;
    piece->m_offsetCouplingNames = m_offsetCouplingNames;
    for (int c = 0; c < n; ++c) piece->m_offsetColors.append(getOffsetColorAt(c));
    bool started = false;
    // The cursor i counts the street's own vertices, so both the record and
    // the point of a piece's ends are those of vertex s + i: taking the
    // borrowed first vertex's record or point (vertex i) when the start was
    // extended would put a wrong vertex at the cut.
    if (k >= 1) {
      appendAt(*piece, s + i, params[k - 1]);
      started = true;
    }
    while (i < own && pieceEnd > j) {
      std::unique_ptr<KxRsStreetVertex> v(m_vertices[static_cast<std::size_t>(s + i)]->clone());
      if (piece->appendVertex(v.get()) == 1) {
        v.release();
      } else if (!piece->m_vertices.empty()) {  // an empty piece has no first vertex to remove
        // The piece's start point stands where this vertex is.
        piece->removeFirstVertex();
        if (piece->appendVertex(v.get()) == 1) v.release();
      }
      ++i;
      j += 1.0;
      if (i < own - 1 && m_vertices[static_cast<std::size_t>(s + i)]->getJoinType() == KxRsStreetVertex::kJoinRound)
        j += 1.0;
      started = true;
    }
    if (!started) continue;
    appendAt(*piece, s + i, pieceEnd);
    pieces.append(piece.release());
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& pieces) const {
  assertReadEnabled();
  ZcGeDoubleArray params;
  for (int i = 0; i < points.length(); ++i) {
    double t = 0.0;
    if (Zcad::ErrorStatus es = getParamAtPoint(points[i], t); es != Zcad::eOk) return es;
    params.append(t);
  }
  return getSplitCurves(params, pieces);
}

Zcad::ErrorStatus KxDbStreet::extend(double param) {
  assertReadEnabled();
  const auto axis = StreetEditAxis(*this);
  if (!axis) return Zcad::eDegenerateGeometry;
  double start = 0.0, end = 0.0;
  axis->getStartParam(start);
  axis->getEndParam(end);
  if (Zcad::ErrorStatus es = axis->extend(param); es != Zcad::eOk) return es;
  ZcGePoint3d to;
  if (param < start) {
    axis->getStartPoint(to);
    return extend(true, to);
  }
  if (param > end) {
    axis->getEndPoint(to);
    return extend(false, to);
  }
  return Zcad::eOk;
}

// Moves the start or end vertex onto TOPOINT when it lies on the straight
// prolongation of that end's segment. Anything else (a street not open for
// write, a point on the axis or beside the prolongation) changes nothing and
// still answers eOk.
Zcad::ErrorStatus KxDbStreet::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  if (!isWriteEnabled()) return Zcad::eOk;
  assertWriteEnabled();
  const int count = static_cast<int>(m_vertices.size());
  // A street without a segment has no prolongation to move along.
  if (count < 2) return Zcad::eOk;
  double t = 0.0;
  // Only a point off the axis extends it.
  if (getParamAtPoint(toPoint, t) != Zcad::eInvalidInput) return Zcad::eOk;
  const ZcGePoint2d P = plan(toPoint);
  const int e = count - (m_endExtended ? 1 : 0);
  const int moved = extendStart ? 0 : e - 1;
  const int next = extendStart ? 1 : e - 2;
  if (next < 0 || next >= count) return Zcad::eOk;
  const ZcGePoint2d P0 = plan(m_vertices[static_cast<std::size_t>(moved)]->getVertex());
  const ZcGePoint2d P1 = plan(m_vertices[static_cast<std::size_t>(next)]->getVertex());
  // The point lies on the prolongation of the end segment beyond P0.
  if (std::fabs(P0.distanceTo(P1) + P.distanceTo(P0) - P.distanceTo(P1)) >= tol()) return Zcad::eOk;
  m_vertices[static_cast<std::size_t>(moved)]->setVertex(lift(P));
  if (!objectId().isNull()) {
    searchJunctionsAgain();
    if (m_startJoin == kJoinStreet) StreetEditRedraw(m_startId);
    if (m_endJoin == kJoinStreet) StreetEditRedraw(m_endId);
    zcedUpdateDisplay();
  }
  return Zcad::eOk;
}

ZcGePoint2d KxDbStreet::pointAtStation(double station) const {
  assertReadEnabled();
  const auto axis = StreetEditAxis(*this);
  ZcGePoint3d p;
  if (!axis || axis->getPointAtDist(station, p) != Zcad::eOk) return ZcGePoint2d(0, 0);
  return plan(p);
}

int KxDbStreet::vertexIndexAtAtStation(double station) const {
  assertReadEnabled();
  double sum = 0.0;
  for (std::size_t i = 1; i < m_vertices.size(); ++i) {
    sum += plan(m_vertices[i]->getVertex()).distanceTo(plan(m_vertices[i - 1]->getVertex()));
    if (sum >= station) return static_cast<int>(i) - 1;
  }
  return 0;
}

int KxDbStreet::addVertexAtStation(KxRsStreetVertex* vertex, double station) {
  assertWriteEnabled(false, true);  // the insert files its own undo record
  if (vertex == nullptr) return 0;
  const int index = vertexIndexAtAtStation(station);
  vertex->setVertex(lift(pointAtStation(station)));
  return addVertexAt(index + 1, vertex);
}

void KxDbStreet::CopyFromStreet(const KxDbStreet* source) {
  assertWriteEnabled();
  // A street copied from itself would empty its own vertex list before
  // reading it, and lose its vertices.
  if (source == nullptr || source == this) return;
  m_vertices.clear();
  // Room for the copy up front: the vertex list and the running points the
  // appends keep (one per offset line and side at every vertex) do not grow
  // step by step through fresh memory, which for a long street the system
  // hands over page by page.
  const std::size_t count = source->m_vertices.size();
  const std::size_t lines = static_cast<std::size_t>(std::max(0, source->getWidthNum() - 1));
  m_vertices.reserve(count);
  m_appendRun.left.reserve(count * lines);
  m_appendRun.right.reserve(count * lines);
  for (int i = 0; i < source->numVerts(); ++i) {
    std::unique_ptr<KxRsStreetVertex> v(source->m_vertices[static_cast<std::size_t>(i)]->clone());
    if (appendVertex(v.get()) == 1) v.release();
  }
  const int n = getWidthNum();
  // The colours are assigned into the list this street has; writing beyond
  // its end would corrupt memory.
  for (int i = 0; i < n && i < m_offsetColors.length(); ++i) m_offsetColors[i] = source->getBorderColor(i);
  m_leftStartRadius = source->m_leftStartRadius;
  m_rightStartRadius = source->m_rightStartRadius;
  m_leftEndRadius = source->m_leftEndRadius;
  m_rightEndRadius = source->m_rightEndRadius;
  m_endExtended = false;
  m_startExtended = false;
  m_showVertex = source->m_showVertex;
}

ZcRxObject* KxDbStreet::clone() const {
  assertReadEnabled();
  return new KxDbStreet(*this);
}
