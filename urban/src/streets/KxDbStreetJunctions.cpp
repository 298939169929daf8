// The junction search at a street's ends, the vertex editing that runs it
// again, and the transformation of a street.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace kxcvgeom;

namespace {

int JunctionAbs(int i) { return i < 0 ? -i : i; }

template <class T>
void JunctionSet(ZcArray<T>& list, int i, const T& value, const T& fill) {
  while (list.length() <= i) list.append(fill);
  list[i] = value;
}

// Makes a borrowed vertex carry as many offset lines as the street.
void JunctionFitWidths(KxRsStreetVertex& v, int n) {
  while (v.WidthNum() > 0 && v.WidthNum() < n) {
    const int last = v.WidthNum() - 1;
    v.appendWidth(v.getWidthRelative(last, 1), v.getWidthRelative(last, -1));
  }
  while (v.WidthNum() > n && v.WidthNum() > 1) v.removeWidthAt(v.WidthNum() - 1);
}

// Whether the right edge point lies on one side of the partner's offset K
// where the left edge point does not: then the edges do not meet as a join.
bool JunctionRightOnlyOnOffset(const KxDbStreet* partner, const ZcGePoint2d& left, const ZcGePoint2d& right, int k,
                               double tol) {
  const bool rOnL = partner->distanceToOffset(right, 1, k) < tol;
  const bool lOnL = partner->distanceToOffset(left, 1, k) < tol;
  const bool rOnR = partner->distanceToOffset(right, -1, k) < tol;
  const bool lOnR = partner->distanceToOffset(left, -1, k) < tol;
  return (rOnL && !lOnL) || (rOnR && !lOnR);
}

}  // namespace

// Runs the pieces of vertex indexes [from, to] of every offset line on both
// sides on from the running points l and r (one per offset line past the
// axis); 0 as soon as a piece cannot be computed. The running points after
// each piece before `to` are added to runLeft and runRight when given.
static int StreetRun(const KxDbStreet* street, int from, int to, ZcArray<ZcGePoint3d>& l, ZcArray<ZcGePoint3d>& r,
                     std::vector<ZcGePoint3d>* runLeft, std::vector<ZcGePoint3d>* runRight) {
  const int n = street->getWidthNum();
  for (int i = from; i <= to; ++i) {
    for (int j = 1; j < n; ++j) {
      if (street->calcStreet(i, l[j - 1], j, 1, nullptr) != 1) return 0;
      if (street->calcStreet(i, r[j - 1], j, -1, nullptr) != 1) return 0;
    }
    if (i < to && runLeft != nullptr && runRight != nullptr) {
      for (int j = 1; j < n; ++j) {
        runLeft->push_back(l[j - 1]);
        runRight->push_back(r[j - 1]);
      }
    }
  }
  return 1;
}

// A recomputation pass over vertex indexes [from, to]: every offset line on
// both sides must be computable. The running points end at the last piece.
static int StreetRecompute(const KxDbStreet* street, int from, int to, ZcArray<ZcGePoint3d>* lefts,
                           ZcArray<ZcGePoint3d>* rights) {
  const int n = street->getWidthNum();
  ZcArray<ZcGePoint3d> l, r;
  for (int j = 1; j < n; ++j) {
    l.append(ZcGePoint3d());
    r.append(ZcGePoint3d());
  }
  if (StreetRun(street, from, to, l, r, nullptr, nullptr) != 1) return 0;
  if (lefts != nullptr) *lefts = l;
  if (rights != nullptr) *rights = r;
  return 1;
}

// The per-offset junction records sized to the offset lines of the first
// vertex of an empty street.
static void StreetSizeOffsetRecords(std::initializer_list<ZcArray<ZcGePoint2d>*> pointLists,
                                    std::initializer_list<ZcArray<int>*> indexLists, int n) {
  for (ZcArray<ZcGePoint2d>* points : pointLists) {
    points->setLogicalLength(0);
    for (int k = 0; k < n; ++k) points->append(ZcGePoint2d());
  }
  for (ZcArray<int>* indexes : indexLists) {
    indexes->setLogicalLength(0);
    for (int k = 0; k < n; ++k) indexes->append(0);
  }
}

int KxDbStreet::appendVertex(KxRsStreetVertex* vertex) {
  const std::uint32_t serialBefore = writeSerial();
  assertWriteEnabled(false, true);
  if (vertex == nullptr) return 0;
  fileVertexUndo(kUndoAppended, static_cast<int>(m_vertices.size()));
  vertex->setOwnerDbObject(this);
  if (m_vertices.empty()) StreetSizeOffsetRecords({&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints, &m_rightStartPoints},
                            {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices, &m_rightStartVertices}, vertex->WidthNum());
  m_endJoin = kJoinNone;
  m_vertices.emplace_back(vertex);
  AppendRun& run = m_appendRun;
  if (m_vertices.size() < 2) {
    run.valid = false;
    return 1;
  }
  // Every piece of the street must compute. The pieces before the one of
  // the vertex that was last depend on vertices that did not change: when
  // nothing else changed since the previous append (and the start meets no
  // other street, whose changes this street does not see), their running
  // points are those it kept, and only the last two pieces are computed.
  const int count = numVerts();
  const int n = getWidthNum();
  const int lines = std::max(0, n - 1);
  const bool local = m_startJoin == kJoinNone && !m_endExtended;
  const std::size_t kept = static_cast<std::size_t>(count - 2) * static_cast<std::size_t>(lines);
  const bool resume = local && run.valid && run.serial == serialBefore && run.widths == n &&
                      run.left.size() == kept && run.right.size() == kept;
  ZcArray<ZcGePoint3d> l, r;
  int from = 0;
  if (resume && count > 2) {
    from = count - 2;
    for (int j = 0; j < lines; ++j) {
      l.append(run.left[kept - static_cast<std::size_t>(lines) + static_cast<std::size_t>(j)]);
      r.append(run.right[kept - static_cast<std::size_t>(lines) + static_cast<std::size_t>(j)]);
    }
  } else {
    for (int j = 0; j < lines; ++j) {
      l.append(ZcGePoint3d());
      r.append(ZcGePoint3d());
    }
    run.left.clear();
    run.right.clear();
  }
  run.valid = false;
  if (StreetRun(this, from, count - 1, l, r, local ? &run.left : nullptr, local ? &run.right : nullptr) != 1) {
    m_vertices.back().release();
    m_vertices.pop_back();
    return 0;
  }
  for (int j = 1; j < getWidthNum() && j - 1 < l.length(); ++j) {
    JunctionSet(m_leftEndPoints, j, plan(l[j - 1]), ZcGePoint2d());
    JunctionSet(m_rightEndPoints, j, plan(r[j - 1]), ZcGePoint2d());
  }
  if (local) {
    run.valid = true;
    run.widths = n;
    run.serial = writeSerial();
  }
  return 1;
}

int KxDbStreet::addVertexStart(KxRsStreetVertex* vertex) {
  assertWriteEnabled(false, true);
  if (vertex == nullptr) return 0;
  fileVertexUndo(kUndoInserted, 0);
  vertex->setOwnerDbObject(this);
  if (m_vertices.empty()) StreetSizeOffsetRecords({&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints, &m_rightStartPoints},
                            {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices, &m_rightStartVertices}, vertex->WidthNum());
  m_startJoin = kJoinNone;
  m_vertices.emplace(m_vertices.begin(), vertex);
  if (m_vertices.size() < 2) return 1;
  // Vertex indexes 0 to 2, but none past the last vertex: a street of two
  // vertices has no vertex 2 to read.
  const int last = std::min(2, static_cast<int>(m_vertices.size()) - 1);
  if (StreetRecompute(this, 0, last, nullptr, nullptr) != 1) {
    m_vertices.front().release();
    m_vertices.erase(m_vertices.begin());
    return 0;
  }
  return 1;
}

int KxDbStreet::addVertexAt(int index, KxRsStreetVertex* vertex) {
  assertWriteEnabled(false, true);
  if (vertex == nullptr) return 0;
  const int count = static_cast<int>(m_vertices.size());
  // An index off the list would insert outside it.
  if (index < 0 || index > count) return 0;
  fileVertexUndo(kUndoInserted, index);
  vertex->setOwnerDbObject(this);
  m_startJoin = kJoinNone;
  m_endJoin = kJoinNone;
  m_vertices.emplace(m_vertices.begin() + index, vertex);
  if (m_vertices.size() >= 2 && StreetRecompute(this, 0, count, nullptr, nullptr) != 1) {
    m_vertices[static_cast<std::size_t>(index)].release();
    m_vertices.erase(m_vertices.begin() + index);
    return 0;
  }
  return 1;
}

int KxDbStreet::removeVertexAt(int index) {
  assertWriteEnabled(false, true);
  const int count = static_cast<int>(m_vertices.size());
  // An index off the list would delete outside it.
  if (count < 2 || index < 0 || index >= count) return 0;
  fileVertexUndo(kUndoRemoved, index);
  m_startJoin = kJoinNone;
  m_endJoin = kJoinNone;
  m_vertices.erase(m_vertices.begin() + index);
  if (m_vertices.size() < 2) return 1;
  ZcArray<ZcGePoint3d> l, r;
  if (StreetRecompute(this, 0, static_cast<int>(m_vertices.size()) - 1, &l, &r) != 1) return 0;
  for (int j = 1; j < getWidthNum() && j - 1 < l.length(); ++j) {
    JunctionSet(m_leftEndPoints, j, plan(l[j - 1]), ZcGePoint2d());
    JunctionSet(m_rightEndPoints, j, plan(r[j - 1]), ZcGePoint2d());
  }
  return 1;
}

int KxDbStreet::setVertexAt(int index, KxRsStreetVertex* vertex) {
  assertWriteEnabled(false, true);
  const int count = static_cast<int>(m_vertices.size());
  // A null record would be read by every later operation, an index off the
  // list would write outside it.
  if (vertex == nullptr || index < 0 || index >= count) return 0;
  fileVertexUndo(kUndoReplaced, index);
  vertex->setOwnerDbObject(this);
  // The replaced record goes back to the caller.
  m_vertices[static_cast<std::size_t>(index)].release();
  m_vertices[static_cast<std::size_t>(index)].reset(vertex);
  if (m_vertices.size() < 2) return 1;
  return StreetRecompute(this, 0, count - 1, nullptr, nullptr) == 1 ? 1 : 0;
}

void KxDbStreet::searchJunctionsAgain() {
  const ZcDbObjectId id = objectId();
  const int n = getWidthNum();
  for (int j = 1; j < n; ++j) {
    findIntersectionStart(id, j);
    findIntersectionEnd(id, j);
  }
}

void KxDbStreet::removeLastVertex() {
  assertWriteEnabled();
  if (m_vertices.empty()) return;
  m_vertices.pop_back();
  // A street outside any drawing has no id: a search would enter a null id
  // in the records of the streets it meets.
  if (!objectId().isNull()) searchJunctionsAgain();
}

void KxDbStreet::removeFirstVertex() {
  assertWriteEnabled();
  if (m_vertices.empty()) return;
  m_vertices.erase(m_vertices.begin());
  // No search without an id, as for the last vertex.
  if (!objectId().isNull()) searchJunctionsAgain();
}

Zcad::ErrorStatus KxDbStreet::transformBy(const ZcGeMatrix3d& matrix) {
  assertWriteEnabled();
  for (auto& v : m_vertices) {
    ZcGePoint3d p = v->getVertex();
    p.z = 0.0;
    p.transformBy(matrix);
    p.z = 0.0;
    v->setVertex(p);
  }
  m_startJoin = kJoinNone;
  m_endJoin = kJoinNone;
  if (objectId().isNull()) return Zcad::eOk;
  redrawAdjoiningStreets();
  m_adjoiningStreets.removeAll();
  searchJunctionsAgain();
  if (m_startJoin == kJoinStreet) addStreetIdsToUpdate(m_startId);
  if (m_endJoin == kJoinStreet) addStreetIdsToUpdate(m_endId);
  return Zcad::eOk;
}

void KxDbStreet::redrawAdjoiningStreets() const {
  assertReadEnabled();
  if (m_startJoin == kJoinStreet) addStreetIdsToUpdate(m_startId);
  if (m_endJoin == kJoinStreet) addStreetIdsToUpdate(m_endId);
  const ZcDbObjectId me = objectId();
  for (int i = 0; i < m_adjoiningStreets.length(); ++i) {
    KxDbStreet* s = nullptr;
    if (zcdbOpenObject(s, m_adjoiningStreets[i], ZcDb::kForRead) != Zcad::eOk || s == nullptr) continue;
    const bool joins = (s->m_startJoin == kJoinStreet && s->m_startId == me) ||
                       (s->m_endJoin == kJoinStreet && s->m_endId == me);
    s->close();
    if (joins) addStreetIdsToUpdate(m_adjoiningStreets[i]);
  }
  NeedStreetsToUpdate(1);
}

// Runs offset line index on both sides over every vertex; the end points
// and, from the last calls, the partner's pieces and side.
static int StreetRunOffset(const KxDbStreet* street, int index, int freeStart, ZcGePoint2d& left, ZcGePoint2d& right,
                           int& pieceL, int& pieceR, int& sideR) {
  const int count = street->vertexCount();
  ZcGePoint3d l, r;
  for (int i = 0; i < count; ++i) {
    int vi = i, sd = 1;
    if (i == 0 && freeStart) {
      if (street->calcStreetFreeStart(l, index, 1) != 1) return 0;
    } else if (street->localCalcStreet(vi, l, index, sd, nullptr) != 1) {
      return 0;
    }
    pieceL = vi;
    int vr = i, sr = -1;
    if (i == 0 && freeStart) {
      if (street->calcStreetFreeStart(r, index, -1) != 1) return 0;
    } else if (street->localCalcStreet(vr, r, index, sr, nullptr) != 1) {
      return 0;
    }
    pieceR = vr;
    sideR = sr;
  }
  left = plan(l);
  right = plan(r);
  return 1;
}

int KxDbStreet::calcStreetFreeStart(ZcGePoint3d& point, int offsetIndex, int side) const {
  int vi = 0;
  return calcPiece(vi, point, offsetIndex, side, nullptr, nullptr, nullptr, kCalcNoStartJoin);
}

void KxDbStreet::reportMissingCouplings(const KxDbStreet* partner) const {
  for (int l = 0; l < m_offsetCouplingNames.length(); ++l) {
    const CString name = m_offsetCouplingNames[l];
    if (!partner->hasName(name))
      zcutPrintf(L"\nСмещения \"%s\" на примыкающем проезде нет", static_cast<const wchar_t*>(name));
  }
}

// A street meeting its own axis: coupling names that name another of its
// offset lines, or none of them.
void KxDbStreet::reportOwnCouplings() const {
  for (int m = 0; m < m_offsetCouplingNames.length(); ++m) {
    const CString name = m_offsetCouplingNames[m];
    const int at = getIndexOffsetByName(name);
    if (hasName(name) && at != m)
      zcutPrintf(L"\nСопряжение различных смещений одного проеда. Проверьте правильность задания имен смещений!");
    else if (!hasName(name))
      zcutPrintf(L"\nСмещения \"%s\" на примыкающем проезде нет", static_cast<const wchar_t*>(name));
  }
}

void KxDbStreet::undoEndExtension() {
  if (!m_endExtended) return;
  m_vertices.pop_back();
  m_endExtended = false;
}

void KxDbStreet::undoStartExtension() {
  if (!m_startExtended) return;
  m_vertices.erase(m_vertices.begin());
  m_startExtended = false;
}

// --- steps both ends share ---

namespace {

// The fields of one end of a street (or of the partner's end that meets
// it), so that the steps both ends share are written once.
struct JunctionEndFields {
  std::uint8_t& join;
  ZcDbObjectId& id;
  int& extended;
  ZcDbObjectId& continuationId;
  ZcGePoint3d& continuationPoint;
};

JunctionEndFields JunctionEndOf(bool atEnd, const JunctionEndFields& end, const JunctionEndFields& start) {
  return atEnd ? end : start;
}

}  // namespace

void KxDbStreet::undoContinuation(bool atEnd, const ZcDbObjectId& id) {
  // The earlier end-to-end continuation is undone before searching again,
  // and the partner no longer runs on over this street.
  const JunctionEndFields mine = JunctionEndOf(atEnd, {m_endJoin, m_endId, m_endExtended, m_endContinuationId, m_endContinuationPoint}, {m_startJoin, m_startId, m_startExtended, m_startContinuationId, m_startContinuationPoint});
  const ZcGePoint2d myPoint = plan(atEnd ? getEndPoint() : getStartPoint());
  if (atEnd) undoEndExtension();
  else undoStartExtension();
  KxDbStreet* partner = nullptr;
  if (!mine.id.isNull() && !(mine.id == id) && zcdbOpenObject(partner, mine.id, ZcDb::kForWrite) == Zcad::eOk &&
      partner != nullptr) {
    if (plan(partner->getEndPoint()).distanceTo(myPoint) <= tol()) partner->m_endContinuationId = ZcDbObjectId();
    else partner->m_startContinuationId = ZcDbObjectId();
    partner->close();
  }
  mine.id = ZcDbObjectId();
}

void KxDbStreet::recordJunctionEnd(bool atEnd, int index, const ZcGePoint2d& left, const ZcGePoint2d& right, int pl,
                                   int pr, int sr) {
  const int a = JunctionAbs(index);
  JunctionSet(atEnd ? m_leftEndPoints : m_leftStartPoints, a, left, ZcGePoint2d());
  JunctionSet(atEnd ? m_rightEndPoints : m_rightStartPoints, a, right, ZcGePoint2d());
  JunctionSet(atEnd ? m_leftEndVertices : m_leftStartVertices, a, pl, 0);
  JunctionSet(atEnd ? m_rightEndVertices : m_rightStartVertices, a, pr, 0);
  (atEnd ? m_endDirection : m_startDirection) = sr;
}

KxDbStreet* KxDbStreet::openJunctionPartner(const ZcDbObjectId& rid, bool atEnd, int index, bool mayJoin,
                                            const ZcGePoint2d& at) {
  const JunctionEndFields mine = JunctionEndOf(atEnd, {m_endJoin, m_endId, m_endExtended, m_endContinuationId, m_endContinuationPoint}, {m_startJoin, m_startId, m_startExtended, m_startContinuationId, m_startContinuationPoint});
  // An extended end keeps its partner (the end from offset line 2 on, the
  // start on every line).
  const int keptFrom = atEnd ? 2 : 0;
  KxDbStreet* cand = nullptr;
  if (zcdbOpenObject(cand, rid, ZcDb::kForWrite) != Zcad::eOk || cand == nullptr) return nullptr;
  const double d = cand->distanceTo(at);
  const bool taken = (d >= 0.0 && d < tol()) || (mine.extended && JunctionAbs(index) >= keptFrom && rid == mine.id);
  if (!taken) {
    cand->close();
    return nullptr;
  }
  if (mayJoin) mine.join = kJoinStreet;
  if (!((!mine.extended && index < 2) || rid == mine.id)) {
    mine.join = kJoinNone;
    cand->close();
    return nullptr;
  }
  mine.id = rid;
  return cand;
}

int KxDbStreet::joinStreetAt(bool atEnd, const ZcDbObjectId& rid, const ZcDbObjectId& id, int index, bool mayJoin,
                             const ZcGePoint2d& at) {
  KxDbStreet* cand = openJunctionPartner(rid, atEnd, index, mayJoin, at);
  if (cand == nullptr) return -1;
  const bool startMeets = plan(cand->getStartPoint()).distanceTo(at) <= tol();
  const bool endMeets = !startMeets && plan(cand->getEndPoint()).distanceTo(at) <= tol();
  if (index == 1 && !JunctionEndOf(atEnd, {m_endJoin, m_endId, m_endExtended, m_endContinuationId, m_endContinuationPoint}, {m_startJoin, m_startId, m_startExtended, m_startContinuationId, m_startContinuationPoint}).extended && (startMeets || endMeets)) {
    if (!runOnOverPartner(cand, rid, id, atEnd, startMeets)) return -1;
  } else {
    cand->close();
  }
  return atEnd ? settleEndJunction(rid, id, index) : settleStartJunction(rid, id, index);
}

bool KxDbStreet::runOnOverPartner(KxDbStreet* cand, const ZcDbObjectId& rid, const ZcDbObjectId& id, bool atEnd,
                                  bool startMeets) {
  // End to end: borrow the partner's vertex next to the joint (after its
  // start, or before its end).
  const JunctionEndFields mine = JunctionEndOf(atEnd, {m_endJoin, m_endId, m_endExtended, m_endContinuationId, m_endContinuationPoint}, {m_startJoin, m_startId, m_startExtended, m_startContinuationId, m_startContinuationPoint});
  const JunctionEndFields theirs = JunctionEndOf(!startMeets, {cand->m_endJoin, cand->m_endId, cand->m_endExtended, cand->m_endContinuationId, cand->m_endContinuationPoint}, {cand->m_startJoin, cand->m_startId, cand->m_startExtended, cand->m_startContinuationId, cand->m_startContinuationPoint});
  const bool theirExtended = theirs.extended;
  bool marked = false;
  bool borrowed = false;
  if (!theirExtended && theirs.join == kJoinNone) {
    theirs.continuationId = id;
    marked = true;
  }
  const int cc = static_cast<int>(cand->m_vertices.size());
  const int borrowAt = startMeets ? 1 + (cand->m_startExtended ? 1 : 0) : cand->numVerts() - 2;
  if (marked && borrowAt >= 0 && borrowAt < cc) {
    std::unique_ptr<KxRsStreetVertex> copy(cand->m_vertices[static_cast<std::size_t>(borrowAt)]->clone());
    JunctionFitWidths(*copy, getWidthNum());
    borrowed = atEnd ? appendBorrowedVertex(std::move(copy)) : prependBorrowedVertex(std::move(copy));
  }
  if (borrowed) {
    mine.join = kJoinStreet;
    ZcDbPolyline* axis = nullptr;
    if (CreateAxesPoly(axis) == 1) {
      ZcGePoint3d p;
      if (atEnd) axis->getEndPoint(p);
      else axis->getStartPoint(p);
      theirs.continuationPoint = p;
    }
    delete axis;
    cand->close();
    return true;
  }
  mine.join = kJoinStreet;
  mine.extended = false;
  if (marked) theirs.continuationId = ZcDbObjectId();
  // A partner running the same way (its start meets this end, or its end
  // this start) is left, and so is one that already runs on over this
  // street; one extended towards another street is met like any other.
  const bool sameWay = startMeets == atEnd;
  if (sameWay || (theirExtended && rid == mine.continuationId)) {
    mine.join = kJoinNone;
    cand->close();
    return false;
  }
  cand->close();
  return true;
}

bool KxDbStreet::appendBorrowedVertex(std::unique_ptr<KxRsStreetVertex> copy) {
  copy->setOwnerDbObject(this);
  m_vertices.emplace_back(copy.release());
  m_endExtended = true;
  if (StreetRecompute(this, 0, static_cast<int>(m_vertices.size()) - 2, nullptr, nullptr) == 1) return true;
  m_vertices.pop_back();
  m_endExtended = false;
  return false;
}

bool KxDbStreet::prependBorrowedVertex(std::unique_ptr<KxRsStreetVertex> copy) {
  m_startExtended = true;
  if (addVertexStart(copy.get()) == 1) {
    copy.release();
    return true;
  }
  m_startExtended = false;
  return false;
}

// --- the end search ---

int KxDbStreet::joinOwnAxisAtEnd(const ZcDbObjectId& id, int index, bool mayJoin, const ZcGePoint2d& J) {
  // This street's own axis.
  const int count = static_cast<int>(m_vertices.size());
  int seg = 0;
  const double d = distanceTo(J, seg);
  if (d < 0.0 || d >= tol() || seg >= count - (m_startExtended ? 1 : 0) - 1) return -1;
  if (mayJoin) m_endJoin = kJoinSelf;
  if (!((!m_endExtended && index < 2) || m_endId == id)) {
    m_endJoin = kJoinNone;
    return -1;
  }
  m_endId = id;
  if (!m_endExtended && plan(getEndPoint()).distanceTo(plan(getStartPoint())) <= tol()) {
    // A closed street runs on over its second vertex.
    if (m_startJoin != kJoinNone) {
      m_endJoin = kJoinNone;
      m_startContinuationId = ZcDbObjectId();
      m_endContinuationId = ZcDbObjectId();
      return -1;
    }
    std::unique_ptr<KxRsStreetVertex> copy(m_vertices[1]->clone());
    m_startContinuationId = id;
    if (!appendBorrowedVertex(std::move(copy))) {
      // The offset lines cannot run on over the copy: it is taken off
      // again and the street keeps no run-on.
      m_endJoin = kJoinNone;
      m_startContinuationId = ZcDbObjectId();
      m_endContinuationId = ZcDbObjectId();
      return -1;
    }
    ZcDbPolyline* axis = nullptr;
    if (CreateAxesPoly(axis) == 1) {
      ZcGePoint3d e;
      axis->getEndPoint(e);
      m_startContinuationPoint = e;
    }
    delete axis;
  }
  // From vertex 0, the start junction (if any) in place.
  ZcGePoint2d left, right;
  int pl = 0, pr = 0, sr = 0;
  if (StreetRunOffset(this, index, 0, left, right, pl, pr, sr) != 1 || (sr == 1 && pl < pr) ||
      (sr == -1 && pr < pl)) {
    m_endJoin = kJoinNone;
    return -1;
  }
  recordJunctionEnd(true, index, left, right, pl, pr, sr);
  if (findSoftPtrIdStreets(id) < 0) m_adjoiningStreets.append(id);
  reportOwnCouplings();
  return 1;
}

int KxDbStreet::settleEndJunction(const ZcDbObjectId& rid, const ZcDbObjectId& id, int index) {
  // The offset line with the junction in place (the partner is read again).
  ZcGePoint2d left, right;
  int pl = 0, pr = 0, sr = 0;
  if (StreetRunOffset(this, index, 1, left, right, pl, pr, sr) != 1 || (sr == 1 && pl < pr) ||
      (sr == -1 && pr < pl)) {
    m_endJoin = kJoinNone;
    undoEndExtension();
    return -1;
  }
  KxDbStreet* cand = nullptr;
  if (zcdbOpenObject(cand, rid, ZcDb::kForWrite) != Zcad::eOk || cand == nullptr) {
    m_endJoin = kJoinNone;
    return -1;
  }
  recordJunctionEnd(true, index, left, right, pl, pr, sr);
  if (m_endJoin != kJoinNone) reportMissingCouplings(cand);
  if (!m_endExtended) {
    if (JunctionRightOnlyOnOffset(cand, left, right, JunctionAbs(index), tol())) {
      m_endJoin = kJoinNone;
      cand->close();
      return -1;
    }
  }
  cand->removeSoftPtrIdStreets(id);
  cand->m_adjoiningStreets.append(id);
  m_intersectionStreetId = id;
  cand->close();
  return 1;
}

int KxDbStreet::findIntersectionEnd(const ZcDbObjectId& id, int index) {
  assertWriteEnabled();
  if (m_vertices.size() < 2) return 0;
  m_intersectionStreetId = id;
  const std::uint8_t oldJoin = m_endJoin;
  m_endJoin = kJoinNone;
  if (index == 1 && m_endExtended) undoContinuation(true, id);
  const ZcGePoint2d J = plan(getEndPoint());
  ZcGePoint2d left, right;
  int pl = 0, pr = 0, sr = 0;
  if (StreetRunOffset(this, index, 1, left, right, pl, pr, sr) != 1) {
    m_endJoin = kJoinNone;
    return 0;
  }
  JunctionSet(m_leftEndPoints, JunctionAbs(index), left, ZcGePoint2d());
  JunctionSet(m_rightEndPoints, JunctionAbs(index), right, ZcGePoint2d());
  const bool mayJoin = !(oldJoin == kJoinNone && JunctionAbs(index) > 1);
  KxRsStreetDocData* registry = kxcvStreetDocData();
  if (registry == nullptr) return 1;
  const ZcDbObjectIdArray ids = registry->allStreetIds;
  for (int c = 0; c < ids.length(); ++c) {
    const ZcDbObjectId rid = ids[c];
    const int found =
        rid == id ? joinOwnAxisAtEnd(id, index, mayJoin, J) : joinStreetAt(true, rid, id, index, mayJoin, J);
    if (found >= 0) return found;
  }
  return 1;
}

// --- the start search ---

int KxDbStreet::runStartJunction(int index, ZcGePoint2d& lp, ZcGePoint2d& rp, int& pl, int& pr, int& sr) {
  // The start pieces with the junction in place: points, pieces, side;
  // after a borrowed first vertex the joint at vertex 1 as well. The start
  // piece is asked for the end of its rounding on the partner's line: the
  // points kept are where this street's lines arrive on the partner, which
  // the partner cuts its openings between. The start of the rounding lies
  // on this street's own line, off the partner's: the partner would find no
  // arrival point on its line and draw it whole across this street's mouth.
  ZcGePoint3d a, b;
  int vl = 0, sl = 1, vr = 0, s2 = -1;
  if (localCalcStreet(vl, a, -JunctionAbs(index), sl, nullptr) != 1) return 0;
  if (localCalcStreet(vr, b, -JunctionAbs(index), s2, nullptr) != 1) return 0;
  if (m_startExtended && m_vertices.size() > 2) {
    // The joint's rounding belongs to this street: its lines start where
    // that rounding leaves the borrowed segment (the point before the
    // corner), which is also where its offset polylines start and where
    // the lending street's lines stop. The point after the corner lies off
    // the lending street's line: its last piece would cut across the
    // rounding.
    m_startJoin = kJoinStreet;
    vl = 1, sl = 1, vr = 1, s2 = -1;
    if (localCalcStreet(vl, a, -JunctionAbs(index), sl, nullptr) != 1) return 0;
    if (localCalcStreet(vr, b, -JunctionAbs(index), s2, nullptr) != 1) return 0;
  }
  lp = plan(a);
  rp = plan(b);
  pl = vl;
  pr = vr;
  sr = s2;
  return 1;
}

int KxDbStreet::joinOwnAxisAtStart(const ZcDbObjectId& id, int index, bool mayJoin, const ZcGePoint2d& V0) {
  int seg = 1;
  const double d = distanceTo(V0, seg);
  if (d < 0.0 || d >= tol() || seg <= 1) return -1;
  if (mayJoin) m_startJoin = kJoinSelf;
  if (plan(getStartPoint()).distanceTo(plan(getEndPoint())) <= tol()) {
    m_startJoin = kJoinNone;
    return -1;
  }
  m_startId = id;
  ZcGePoint2d lp, rp;
  int pl = 0, pr = 0, sr = 0;
  if (runStartJunction(index, lp, rp, pl, pr, sr) != 1) {
    m_startJoin = kJoinNone;
    return -1;
  }
  if ((sr == 1 && pl > pr) || (sr == -1 && pr > pl)) m_startJoin = kJoinNone;
  recordJunctionEnd(false, index, lp, rp, pl, pr, sr);
  if (findSoftPtrIdStreets(id) < 0) m_adjoiningStreets.append(id);
  if (m_startJoin != kJoinNone) reportOwnCouplings();
  return 1;
}

int KxDbStreet::settleStartJunction(const ZcDbObjectId& rid, const ZcDbObjectId& id, int index) {
  ZcGePoint2d lp, rp;
  int pl = 0, pr = 0, sr = 0;
  if (runStartJunction(index, lp, rp, pl, pr, sr) != 1) {
    m_startJoin = kJoinNone;
    undoStartExtension();
    return -1;
  }
  // Crossed order clears the junction, but the points are kept.
  if ((sr == 1 && pl > pr) || (sr == -1 && pr > pl)) {
    m_startJoin = kJoinNone;
    undoStartExtension();
  }
  KxDbStreet* cand = nullptr;
  if (zcdbOpenObject(cand, rid, ZcDb::kForWrite) != Zcad::eOk || cand == nullptr) return -1;
  recordJunctionEnd(false, index, lp, rp, pl, pr, sr);
  // The side test follows in either order: only one side landing on the
  // candidate's line sends the search on to the next candidate.
  if (!m_startExtended && JunctionRightOnlyOnOffset(cand, lp, rp, JunctionAbs(index), tol())) {
    m_startJoin = kJoinNone;
    cand->close();
    return -1;
  }
  if (m_startJoin != kJoinNone) reportMissingCouplings(cand);
  if (cand->findSoftPtrIdStreets(id) < 0) cand->m_adjoiningStreets.append(id);
  cand->close();
  return 1;
}

int KxDbStreet::findIntersectionStart(const ZcDbObjectId& id, int index) {
  assertWriteEnabled();
  m_intersectionStreetId = id;
  if (m_vertices.size() < 2) return 0;
  const std::uint8_t oldJoin = m_startJoin;
  m_startJoin = kJoinNone;
  if (index == 1 && m_startExtended) undoContinuation(false, id);
  const ZcGePoint2d V0 = plan(m_vertices[0]->getVertex());
  ZcGePoint3d l, r;
  if (calcStreetFreeStart(l, index, 1) != 1 || calcStreetFreeStart(r, index, -1) != 1) return 0;
  JunctionSet(m_leftStartPoints, JunctionAbs(index), plan(l), ZcGePoint2d());
  JunctionSet(m_rightStartPoints, JunctionAbs(index), plan(r), ZcGePoint2d());
  const bool mayJoin = !(oldJoin == kJoinNone && JunctionAbs(index) > 1);
  KxRsStreetDocData* registry = kxcvStreetDocData();
  if (registry == nullptr) return 1;
  const ZcDbObjectIdArray ids = registry->allStreetIds;
  for (int c = 0; c < ids.length(); ++c) {
    const ZcDbObjectId rid = ids[c];
    const int found =
        rid == id ? joinOwnAxisAtStart(id, index, mayJoin, V0) : joinStreetAt(false, rid, id, index, mayJoin, V0);
    if (found >= 0) return found;
  }
  return 1;
}
