// The 3D street's junction search at its ends (T junctions, continuations
// end to end, loops on itself), the edits that run it again, and the
// queueing of the joined streets for an update.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"

#include <db/AdsNames.h>
#include <dbent/Line.h>
#include <ed/EntityUpdate.h>
#include <dbent/Polyline.h>
#include <ge/LinearEnt3d.h>

#include <cmath>
#include <memory>
#include <utility>

using namespace kxcvgeom;

namespace {

int Street3dJAbs(int i) { return i < 0 ? -i : i; }

template <class T>
void Street3dJSet(ZcArray<T>& list, int i, const T& value) {
  while (list.length() <= i) list.append(list.length() > 0 ? T(list[list.length() - 1]) : T());
  list[i] = value;
}

void Street3dJSetPlan(ZcArray<ZcGePoint3d>& list, int i, const ZcGePoint3d& p) {
  while (list.length() <= i) list.append(list.length() > 0 ? ZcGePoint3d(list[list.length() - 1]) : ZcGePoint3d());
  list[i].x = p.x;
  list[i].y = p.y;
}

bool Street3dJSame(const ZcGePoint3d& a, const ZcGePoint3d& b) { return plan(a).distanceTo(plan(b)) <= tol(); }

// A vertex's point laid at z 0.
ZcGePoint3d Street3dJLevel(const KxRsStreetVertex& v) { return ZcGePoint3d(v.getVertex().x, v.getVertex().y, 0.0); }

}  // namespace

int KxDbStreet3D::runOffsetPair(int k, int first, int last, ZcGePoint3d& left, ZcGePoint3d& right, int& segLeft,
                                int& segRight, int& sideRight) const {
  ZcGePoint3d l = offsetStartPoint(Street3dJAbs(k), 1), r = offsetStartPoint(Street3dJAbs(k), -1);
  segLeft = segRight = -1;
  sideRight = 0;
  for (int i = first; i <= last; ++i) {
    int vl = i, sl = 1;
    if (localCalcStreet(vl, l, k, sl, nullptr, nullptr, nullptr) != 1) return 0;
    int vr = i, sr = -1;
    if (localCalcStreet(vr, r, k, sr, nullptr, nullptr, nullptr) != 1) return 0;
    segLeft = vl;
    segRight = vr;
    sideRight = sr;
  }
  left = l;
  right = r;
  return 1;
}

void KxDbStreet3D::searchJunctions() {
  const ZcDbObjectId id = objectId();
  for (int k = 1; k < getWidthNum(); ++k) {
    findIntersectionStart(id, k);
    findIntersectionEnd(id, k);
  }
}

void KxDbStreet3D::redrawVerges() const {
  for (const auto& [join, id] : {std::make_pair(m_f.startJoin, m_f.startId), std::make_pair(m_f.endJoin, m_f.endId)}) {
    ads_name name;
    if (join == kJoinStreet && !id.isNull() && zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
  }
  zcedUpdateDisplay();
}

void KxDbStreet3D::redrawAdjoiningStreets() const {
  assertReadEnabled();
  if (m_f.startJoin == kJoinStreet) addStreetIdsToUpdate(m_f.startId);
  if (m_f.endJoin == kJoinStreet) addStreetIdsToUpdate(m_f.endId);
  const ZcDbObjectId me = objectId();
  for (int i = 0; i < m_f.softPtrIdStreets.length(); ++i) {
    if (m_f.softPtrIdStreets[i] == me) continue;
    KxDbStreet3D* other = nullptr;
    if (zcdbOpenObject(other, m_f.softPtrIdStreets[i], ZcDb::kForRead) != Zcad::eOk || other == nullptr) continue;
    const bool joins = (other->m_f.startJoin == kJoinStreet && other->m_f.startId == me) ||
                       (other->m_f.endJoin == kJoinStreet && other->m_f.endId == me);
    other->close();
    if (joins) addStreetIdsToUpdate(m_f.softPtrIdStreets[i]);
  }
  NeedStreetsToUpdate(1);
}

void KxDbStreet3D::removeFirstVertex() {
  assertWriteEnabled();
  if (m_f.vertices.empty()) return;
  m_f.vertices.erase(m_f.vertices.begin());
  searchJunctions();
}

void KxDbStreet3D::removeLastVertex() {
  assertWriteEnabled();
  if (m_f.vertices.empty()) return;
  m_f.vertices.pop_back();
  searchJunctions();
}

// --- steps both ends share ---

namespace {

// The fields of one end of a street (or of the partner's end that meets
// it), so that the steps both ends share are written once.
struct Street3dJEnd {
  std::uint8_t& join;
  ZcDbObjectId& id;
  int& added;
  ZcDbObjectId& streetId;
  ZcGePoint3d& streetPoint;
};

Street3dJEnd Street3dJEndOf(KxDbStreet3D::Fields& f, bool atEnd) {
  if (atEnd) return {f.endJoin, f.endId, f.endVertexAdded, f.endStreetId, f.endStreetPoint};
  return {f.startJoin, f.startId, f.startVertexAdded, f.startStreetId, f.startStreetPoint};
}

// Whether the right edge point lies on one of the partner's offset lines k
// where the left one does not: the edges cross the partner instead of
// arriving on it, and the ends do not meet as a junction.
bool Street3dJArrivesCrossed(const KxDbStreet3D& partner, const ZcGePoint3d& left, const ZcGePoint3d& right, int k) {
  const auto on = [&](const ZcGePoint3d& p, int sd) { return partner.distanceToOffset(p, sd, k); };
  return (on(right, 1) < tol() && on(left, 1) > tol()) || (on(right, -1) < tol() && on(left, -1) > tol());
}

}  // namespace

void KxDbStreet3D::dropBorrowedVertex(bool atEnd) {
  if (atEnd) {
    if (m_f.endVertexAdded == 0) return;
    m_f.vertices.pop_back();
    m_f.endVertexAdded = 0;
  } else {
    if (m_f.startVertexAdded == 0) return;
    m_f.vertices.erase(m_f.vertices.begin());
    m_f.startVertexAdded = 0;
  }
}

KxDbStreet3D* KxDbStreet3D::openJunctionPartner(const ZcDbObjectId& id, bool atEnd, int k, bool mayJoin,
                                                const ZcGePoint2d& at) {
  const Street3dJEnd mine = Street3dJEndOf(m_f, atEnd);
  // An end that borrowed a vertex of its partner keeps that partner for its
  // further offset lines (the end from line 2 on, the start from line 1).
  const int keptFrom = atEnd ? 2 : 1;
  KxDbStreet3D* S = nullptr;
  if (zcdbOpenObject(S, id, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) return nullptr;
  if (S->vertexCount() < 2) {
    S->close();
    return nullptr;
  }
  int seg = 0;
  const double d = S->distanceTo(at, seg);
  const bool taken = d < tol() || (mine.added != 0 && Street3dJAbs(k) >= keptFrom && mine.id == id);
  if (!taken) {
    S->close();
    return nullptr;
  }
  if (mayJoin) mine.join = kJoinStreet;
  if ((mine.added != 0 || k > 1) && !(mine.id == id)) {
    S->close();
    mine.join = kJoinNone;
    return nullptr;
  }
  mine.id = id;
  return S;
}

int KxDbStreet3D::joinStreetAt(bool atEnd, const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k, bool mayJoin,
                               const ZcGePoint2d& at) {
  KxDbStreet3D* S = openJunctionPartner(id, atEnd, k, mayJoin, at);
  if (S == nullptr) return -1;
  ZcGePoint3d mine, sStart, sEnd;
  if (atEnd) getEndPoint(mine);
  else getStartPoint(mine);
  S->getStartPoint(sStart);
  S->getEndPoint(sEnd);
  const bool startsHere = Street3dJSame(sStart, mine);
  const bool endsHere = !startsHere && Street3dJSame(sEnd, mine);
  if (Street3dJEndOf(m_f, atEnd).added == 0 && k == 1 && (startsHere || endsHere)) {
    if (!runOnOverPartner(S, id, ownId, atEnd, startsHere)) return -1;
  } else {
    S->close();
  }
  return atEnd ? settleEndJunction(id, ownId, k) : settleStartJunction(id, ownId, k);
}

bool KxDbStreet3D::runOnOverPartner(KxDbStreet3D* S, const ZcDbObjectId& id, const ZcDbObjectId& ownId, bool atEnd,
                                    bool startsHere) {
  // A continuation: this street runs on over the partner's vertex next to
  // the joint.
  const Street3dJEnd mine = Street3dJEndOf(m_f, atEnd);
  const Street3dJEnd theirs = Street3dJEndOf(S->m_f, !startsHere);
  mine.added = 1;
  bool link = theirs.join == kJoinNone || (theirs.join == kJoinStreet && theirs.id == ownId);
  if (theirs.added != 0) {
    // The partner already runs on over this street.
    mine.join = kJoinNone;
    mine.added = 0;
    if (mine.streetId == id) {
      S->close();
      return false;
    }
    link = false;
  }
  // The partner's join is cleared only for a link that is written: a
  // partner that already runs on over this street keeps its join, else the
  // continuation it found is lost (it holds the borrowed vertex with its
  // junction wiped out, and the next search drops it).
  if (link) theirs.join = kJoinNone;
  const int from = startsHere ? 1 : Street3dJAbs(S->numVerts() - 2);
  std::unique_ptr<KxRsStreetVertex> aux(S->m_f.vertices[static_cast<std::size_t>(from)]->clone());
  if (link) {
    theirs.streetId = ownId;
    bringPartnerSection(*S, *aux, atEnd);
  }
  S->close();
  bool placed = false;
  if (link) {
    KxRsStreetVertex* raw = aux.release();
    if (atEnd) {
      placed = appendVertex(raw) == 1;
    } else {
      const std::uint8_t endJoin = m_f.endJoin;
      placed = addVertexStart(raw) == 1;
      m_f.endJoin = endJoin;
    }
    if (!placed) aux.reset(raw);
  }
  if (placed) {
    mine.join = kJoinStreet;
    recordBorrowedJoint(id, atEnd, startsHere);
    return true;
  }
  mine.join = kJoinStreet;
  mine.added = 0;
  aux.reset();
  if (zcdbOpenObject(S, id, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
    if (link) Street3dJEndOf(S->m_f, !startsHere).streetId = ZcDbObjectId();
    S->close();
  }
  if (startsHere) {
    mine.join = kJoinNone;
    return false;
  }
  return true;
}

void KxDbStreet3D::bringPartnerSection(const KxDbStreet3D& partner, KxRsStreetVertex& aux, bool atEnd) {
  const int theirIndex = aux.getSectionIndex();
  const bool known = theirIndex >= 0 && theirIndex < partner.m_f.section.numSections();
  if (!atEnd) {
    // The borrowed first vertex brings a copy of its cross-section.
    if (known) aux.setSectionIndex(m_f.section.appendSection(partner.m_f.section.getSectionAt(theirIndex)));
    return;
  }
  // The partner's cross-section comes over to the last real vertex; the
  // auxiliary vertex keeps the index it had.
  KxRsStreetVertex& lastReal = *m_f.vertices.back();
  KxRsStreetSection::COneSection theirs;
  if (known) theirs = partner.m_f.section.getSectionAt(theirIndex);
  aux.setSectionIndex(lastReal.getSectionIndex());
  if (known) {
    const int before = m_f.section.numSections();
    lastReal.setSectionIndex(m_f.section.appendSection(theirs));
    m_endSectionAppended = m_f.section.numSections() > before;
  }
}

void KxDbStreet3D::recordBorrowedJoint(const ZcDbObjectId& id, bool atEnd, bool startsHere) {
  // The joint on the axis, at the elevation of the level line of the
  // borrowed segment, is where the partner's drawing stops.
  ZcDbPolyline* axis = nullptr;
  ZcGePoint3d joint;
  const bool haveAxis = CreateAxesPoly(axis) == 1;
  if (haveAxis && atEnd) {
    axis->getEndPoint(joint);
    const int c = static_cast<int>(m_f.vertices.size());
    const ZcDbLine last(Street3dJLevel(*m_f.vertices[static_cast<std::size_t>(c - 2)]),
                        Street3dJLevel(*m_f.vertices[static_cast<std::size_t>(c - 1)]));
    joint.z = localGetElevation(last, plan(joint));
  } else if (haveAxis) {
    axis->getStartPoint(joint);
    const ZcDbLine first(Street3dJLevel(*m_f.vertices[0]), Street3dJLevel(*m_f.vertices[1]));
    joint.z = localGetElevation(first, plan(joint));
  }
  delete axis;
  KxDbStreet3D* S = nullptr;
  if (haveAxis && zcdbOpenObject(S, id, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
    Street3dJEndOf(S->m_f, !startsHere).streetPoint = joint;
    S->close();
  }
}

// --- the end search ---

bool KxDbStreet3D::ownEndArrivesCrossed(int k, const ZcGePoint3d& left, const ZcGePoint3d& right, bool atEnd) const {
  // Against its own offset lines without the piece that arrives at the
  // junction: with a sharp corner that piece ends (or starts) at the very
  // point recorded, so every such loop would be refused.
  const int ak = Street3dJAbs(k);
  const int count = static_cast<int>(m_f.vertices.size());
  const int first = atEnd ? 1 : 2, last = atEnd ? count - 2 : count - 1;
  const auto on = [&](const ZcGePoint3d& p, int sd) {
    ZcGePoint3d run = offsetStartPoint(ak, sd);
    for (int i = 1; i <= last; ++i) {
      ZcGeLineSeg3d piece;
      int v = i, ss = sd;
      if (localCalcStreet(v, run, k, ss, nullptr, &piece, nullptr) != 1) return false;
      if (i >= first && distToSegment(plan(piece.startPoint()), plan(piece.endPoint()), plan(p)) < tol()) return true;
    }
    return false;
  };
  return (on(right, 1) && !on(left, 1)) || (on(right, -1) && !on(left, -1));
}

bool KxDbStreet3D::runLoopOnOverSecondVertex(const ZcDbObjectId& ownId) {
  // A loop: the end runs on over vertex 1.
  m_f.endVertexAdded = 1;
  m_f.startStreetId = ownId;
  const std::uint8_t join = m_f.endJoin;
  KxRsStreetVertex* copy = m_f.vertices[1]->clone();
  if (m_f.startJoin != kJoinNone || appendVertex(copy) != 1) {
    delete copy;
    m_f.endJoin = kJoinNone;
    m_f.endVertexAdded = 0;
    m_f.endStreetId = m_f.startStreetId = ZcDbObjectId();
    return false;
  }
  // Appending clears the end's join; the loop keeps the one just set, else
  // the loop found would be recorded as no junction.
  m_f.endJoin = join;
  ZcDbPolyline* axis = nullptr;
  if (CreateAxesPoly(axis) == 1) {
    ZcGePoint3d p;
    axis->getEndPoint(p);
    const ZcDbLine first(Street3dJLevel(*m_f.vertices[0]), Street3dJLevel(*m_f.vertices[1]));
    p.z = localGetElevation(first, plan(p));
    m_f.startStreetPoint = p;
  }
  delete axis;
  return true;
}

int KxDbStreet3D::joinOwnAxisAtEnd(const ZcDbObjectId& ownId, int k, bool mayJoin, const ZcGePoint2d& end) {
  // The end lies on an earlier part of its own axis.
  const int ak = Street3dJAbs(k);
  int seg = 0;
  const double d = distanceTo(end, seg);
  const bool taken = d < tol() || (m_f.endVertexAdded != 0 && ak > 1 && m_f.endId == ownId);
  if (!taken || seg >= static_cast<int>(m_f.vertices.size()) - 1) return -1;
  if (mayJoin) m_f.endJoin = kJoinSelf;
  if (!((m_f.endVertexAdded == 0 && k < 2) || m_f.endId == ownId)) {
    m_f.endJoin = kJoinNone;
    return -1;
  }
  m_f.endId = ownId;
  ZcGePoint3d s, t;
  getStartPoint(s);
  getEndPoint(t);
  if (Street3dJSame(s, t) && m_f.endVertexAdded == 0 && !runLoopOnOverSecondVertex(ownId)) return -1;
  ZcGePoint3d left, right;
  int segL = -1, segR = -1, sideR = 0;
  if (runOffsetPair(k, 0, numVerts() - 1, left, right, segL, segR, sideR) != 1) {
    m_f.endJoin = kJoinNone;
    return -1;
  }
  Street3dJSet(m_f.leftEnd, ak, left);
  Street3dJSet(m_f.rightEnd, ak, right);
  Street3dJSet(m_f.leftEndVertex, ak, segL);
  Street3dJSet(m_f.rightEndVertex, ak, segR);
  m_f.endDirection = sideR;
  if (!isClosed() && ownEndArrivesCrossed(k, left, right, true)) {
    m_f.endJoin = kJoinNone;
    return 1;
  }
  if (!ownId.isNull() && findSoftPtrIdStreets(ownId) < 0) m_f.softPtrIdStreets.append(ownId);
  m_f.lastIntersectionId = ownId;
  return 1;
}

int KxDbStreet3D::settleEndJunction(const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k) {
  // The offset lines with the junction in place (the partner is read).
  const int ak = Street3dJAbs(k);
  ZcGePoint3d left, right;
  int segL = -1, segR = -1, sideR = 0;
  const bool failed = runOffsetPair(k, 1, numVerts() - 1, left, right, segL, segR, sideR) != 1;
  if (failed) {
    m_f.endJoin = kJoinNone;
    dropBorrowedVertex(true);
  }
  KxDbStreet3D* S = nullptr;
  if (zcdbOpenObject(S, id, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) return 0;
  if (failed) {
    S->close();
    return -1;
  }
  AddWidth(S->getWidthNum() - getWidthNum());
  Street3dJSet(m_f.leftEnd, ak, left);
  Street3dJSet(m_f.rightEnd, ak, right);
  Street3dJSet(m_f.leftEndVertex, ak, segL);
  Street3dJSet(m_f.rightEndVertex, ak, segR);
  m_f.endDirection = sideR;
  if (m_f.endVertexAdded == 0 && Street3dJArrivesCrossed(*S, left, right, k)) {
    m_f.endJoin = kJoinNone;
    S->close();
    return -1;
  }
  S->removeSoftPtrIdStreets(ownId);
  S->m_f.softPtrIdStreets.append(ownId);
  m_f.lastIntersectionId = ownId;
  S->close();
  return 1;
}

int KxDbStreet3D::findIntersectionEnd(const ZcDbObjectId& ownId, int k) {
  assertWriteEnabled();
  if (m_f.vertices.size() < 2) return 0;
  m_f.lastIntersectionId = ownId;
  const int ak = Street3dJAbs(k);
  const bool mayJoin = !(m_f.endJoin == kJoinNone && ak > 1);
  m_f.endJoin = kJoinNone;
  if (k == 1 && m_f.endVertexAdded != 0) {
    dropBorrowedVertex(true);
    m_f.endId = ZcDbObjectId();
  }
  const int count = static_cast<int>(m_f.vertices.size());
  const ZcGePoint3d endVertex = m_f.vertices[static_cast<std::size_t>(count - (m_f.endVertexAdded != 0 ? 2 : 1))]->getVertex();
  const ZcGePoint2d P = plan(endVertex);
  ZcGePoint3d left, right;
  int segL = -1, segR = -1, sideR = 0;
  if (runOffsetPair(k, 1, count - 1, left, right, segL, segR, sideR) != 1) {
    m_f.endJoin = kJoinNone;
    return 0;
  }
  Street3dJSetPlan(m_f.leftEnd, ak, left);
  Street3dJSetPlan(m_f.rightEnd, ak, right);
  KxRsStreetDocData* registry = kxcvStreetDocData();
  if (registry == nullptr) return 1;
  const ZcDbObjectIdArray ids = registry->allStreetIds;
  for (int c = 0; c < ids.length(); ++c) {
    const ZcDbObjectId e = ids[c];
    const int found = e == ownId ? joinOwnAxisAtEnd(ownId, k, mayJoin, P) : joinStreetAt(true, e, ownId, k, mayJoin, P);
    if (found >= 0) return found;
  }
  return 1;
}

// --- the start search ---

void KxDbStreet3D::handBackEndSection() {
  if (m_f.endVertexAdded == 0 || m_f.vertices.size() < 2) return;
  const int kept = m_f.vertices.back()->getSectionIndex();
  const std::size_t realCount = m_f.vertices.size() - 1;
  KxRsStreetVertex& lastReal = *m_f.vertices[realCount - 1];
  const int brought = lastReal.getSectionIndex();
  // The first earlier vertex naming the brought-over cross-section takes the
  // kept index; the section list stays as it is.
  for (std::size_t i = 0; i + 1 < realCount; ++i)
    if (m_f.vertices[i]->getSectionIndex() == brought) {
      m_f.vertices[i]->setSectionIndex(kept);
      return;
    }
  lastReal.setSectionIndex(kept);
  // The last entry goes only when the continuation appended it; one found by
  // name stays.
  if (m_endSectionAppended && brought == m_f.section.numSections() - 1) m_f.section.removeSectionAt(brought);
  m_endSectionAppended = false;
}

bool KxDbStreet3D::undoPreviousSearch(const ZcDbObjectId& ownId) {
  ClearAddedWidth();
  dropBorrowedVertex(false);
  // The end's auxiliary vertex hands back the cross-section it kept before
  // it goes.
  handBackEndSection();
  dropBorrowedVertex(true);
  for (const ZcDbObjectId& partnerId : {m_f.startId, m_f.endId}) {
    if (partnerId.isNull() || partnerId == ownId) continue;
    KxDbStreet3D* other = nullptr;
    if (zcdbOpenObject(other, partnerId, ZcDb::kForWrite) != Zcad::eOk || other == nullptr) continue;
    if (other->m_f.startStreetId == ownId) other->m_f.startStreetId = ZcDbObjectId();
    if (other->m_f.endStreetId == ownId) other->m_f.endStreetId = ZcDbObjectId();
    other->close();
  }
  return m_f.vertices.size() >= 2;
}

bool KxDbStreet3D::recomputeStartJunction(int k) {
  // The offsets at the start with the junction in place, stored crosswise.
  const int ak = Street3dJAbs(k);
  ZcGePoint3d l, r;
  int vl = 0, sl = 1, vr = 0, sr = -1;
  for (int from = 0; from <= (m_f.startVertexAdded != 0 ? 1 : 0); ++from) {
    vl = from;
    sl = 1;
    if (localCalcStreet(vl, l, -k, sl, nullptr, nullptr, nullptr) != 1) return false;
    vr = from;
    sr = -1;
    if (localCalcStreet(vr, r, -k, sr, nullptr, nullptr, nullptr) != 1) return false;
  }
  Street3dJSet(m_f.leftStart, ak, r);
  Street3dJSet(m_f.rightStart, ak, l);
  Street3dJSet(m_f.leftStartVertex, ak, vl);
  Street3dJSet(m_f.rightStartVertex, ak, vr);
  m_f.startDirection = sr;
  return true;
}

int KxDbStreet3D::joinOwnAxisAtStart(const ZcDbObjectId& ownId, int k, bool mayJoin, const ZcGePoint2d& start) {
  int seg = 1;
  const double d = distanceTo(start, seg);
  const bool taken =
      d < tol() || (m_f.startVertexAdded != 0 && Street3dJAbs(k) > 0 && m_f.startId == ownId);
  if (!taken || seg < 2) return -1;
  ZcGePoint3d s, t;
  getStartPoint(s);
  getEndPoint(t);
  if (Street3dJSame(s, t)) return -1;  // a loop is recorded by the end search
  if (mayJoin) m_f.startJoin = kJoinSelf;
  if (!((m_f.startVertexAdded == 0 && k < 2) || m_f.startId == ownId)) {
    m_f.startJoin = kJoinNone;
    return -1;
  }
  m_f.startId = ownId;
  if (!recomputeStartJunction(k)) {
    m_f.startJoin = kJoinNone;
    return -1;
  }
  const int ak = Street3dJAbs(k);
  if (ownEndArrivesCrossed(k, m_f.leftStart[ak], m_f.rightStart[ak], false)) {
    m_f.startJoin = kJoinNone;
    return -1;
  }
  if (!ownId.isNull() && findSoftPtrIdStreets(ownId) < 0) m_f.softPtrIdStreets.append(ownId);
  m_f.lastIntersectionId = ownId;
  return 1;
}

int KxDbStreet3D::settleStartJunction(const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k) {
  const int ak = Street3dJAbs(k);
  const bool failed = !recomputeStartJunction(k);
  if (failed) {
    m_f.startJoin = kJoinNone;
    dropBorrowedVertex(false);
  }
  KxDbStreet3D* S = nullptr;
  if (zcdbOpenObject(S, id, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) return 0;
  if (failed) {
    S->close();
    return -1;
  }
  AddWidth(S->getWidthNum() - getWidthNum());
  if (m_f.startVertexAdded == 0 && Street3dJArrivesCrossed(*S, m_f.leftStart[ak], m_f.rightStart[ak], k)) {
    m_f.startJoin = kJoinNone;
    S->close();
    return -1;
  }
  if (S->findSoftPtrIdStreets(ownId) < 0) S->m_f.softPtrIdStreets.append(ownId);
  m_f.lastIntersectionId = ownId;
  S->close();
  return 1;
}

int KxDbStreet3D::findIntersectionStart(const ZcDbObjectId& ownId, int k) {
  assertWriteEnabled();
  if (m_f.vertices.size() < 2) return 0;
  m_f.lastIntersectionId = ownId;
  const int ak = Street3dJAbs(k);
  // The first offset line undoes what the previous run built.
  if (k == 1 && !undoPreviousSearch(ownId)) return 0;
  const bool mayJoin = !(m_f.startJoin == kJoinNone && ak > 1);
  m_f.startJoin = kJoinNone;
  {
    ZcGePoint3d l, r;
    int v = 0, sd = 1;
    if (localCalcStreet(v, l, k, sd, nullptr, nullptr, nullptr) != 1) return 0;
    v = 0;
    sd = -1;
    if (localCalcStreet(v, r, k, sd, nullptr, nullptr, nullptr) != 1) return 0;
    Street3dJSet(m_f.leftStart, ak, l);
    Street3dJSet(m_f.rightStart, ak, r);
  }
  const ZcGePoint2d P = plan(m_f.vertices[m_f.startVertexAdded != 0 ? 1 : 0]->getVertex());
  KxRsStreetDocData* registry = kxcvStreetDocData();
  if (registry == nullptr) return 1;
  const ZcDbObjectIdArray ids = registry->allStreetIds;
  for (int c = 0; c < ids.length(); ++c) {
    const ZcDbObjectId e = ids[c];
    const int found =
        e == ownId ? joinOwnAxisAtStart(ownId, k, mayJoin, P) : joinStreetAt(false, e, ownId, k, mayJoin, P);
    if (found >= 0) return found;
  }
  return 1;
}
