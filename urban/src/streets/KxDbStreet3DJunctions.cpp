// The 3D street's junction search at its ends (T junctions, continuations
// end to end, loops on itself), the edits that run it again, and the
// queueing of the joined streets for an update.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"

#include <db/AdsNames.h>
#include <db/entities/Line.h>
#include <ed/EntityUpdate.h>
#include <db/entities/Polyline.h>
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

// The elevation of the level line between two vertices (z 0) at a point.
double Street3dJLevel(const KxRsStreetVertex& a, const KxRsStreetVertex& b, const ZcGePoint3d& p) {
  const ZcGePoint3d pa = a.getVertex(), pb = b.getVertex();
  const ZcDbLine line(ZcGePoint3d(pa.x, pa.y, 0.0), ZcGePoint3d(pb.x, pb.y, 0.0));
  return KxDbStreet3D::localGetElevation(line, plan(p));
}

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

Zcad::ErrorStatus KxDbStreet3D::subClose() {
  if (isWriteEnabled()) {
    for (int i = 0; i < m_staleAdjoining.length(); ++i) removeSoftPtrIdStreets(m_staleAdjoining[i]);
    m_staleAdjoining.setLogicalLength(0);
  }
  return KxDbCurve::subClose();
}

// --- the end search ---

int KxDbStreet3D::findIntersectionEnd(const ZcDbObjectId& ownId, int k) {
  assertWriteEnabled();
  if (m_f.vertices.size() < 2) return 0;
  m_f.lastIntersectionId = ownId;
  const int ak = Street3dJAbs(k);
  const bool mayJoin = !(m_f.endJoin == kJoinNone && ak > 1);
  m_f.endJoin = kJoinNone;
  if (k == 1 && m_f.endVertexAdded != 0) {
    handBackEndSection();
    m_f.vertices.pop_back();
    m_f.endVertexAdded = 0;
    m_f.endId = ZcDbObjectId();
  }
  const auto count = [&]() { return static_cast<int>(m_f.vertices.size()); };
  const ZcGePoint3d endVertex = m_f.vertices[static_cast<std::size_t>(count() - (m_f.endVertexAdded != 0 ? 2 : 1))]->getVertex();
  const ZcGePoint2d P = plan(endVertex);
  ZcGePoint3d left, right;
  int segL = -1, segR = -1, sideR = 0;
  if (runOffsetPair(k, 1, count() - 1, left, right, segL, segR, sideR) != 1) {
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
    if (e == ownId) {
      // The street itself: the end lies on an earlier part of its axis.
      int seg = 0;
      const double d = distanceTo(P, seg);
      if (!(d >= 0.0 && d < tol()) || seg >= count() - 1) continue;
      if (mayJoin) m_f.endJoin = kJoinSelf;
      if (!((m_f.endVertexAdded == 0 && k < 2) || m_f.endId == ownId)) {
        m_f.endJoin = kJoinNone;
        continue;
      }
      m_f.endId = ownId;
      ZcGePoint3d s, t;
      getStartPoint(s);
      getEndPoint(t);
      if (Street3dJSame(s, t) && m_f.endVertexAdded == 0) {
        // A loop: the end runs on over vertex 1.
        m_f.endVertexAdded = 1;
        m_f.startStreetId = ownId;
        const std::uint8_t join = m_f.endJoin;
        KxRsStreetVertex* copy = m_f.vertices[1]->clone();
        // It keeps the last vertex's cross-section, so nothing is handed
        // back when it goes.
        copy->setSectionIndex(m_f.vertices.back()->getSectionIndex());
        if (m_f.startJoin != kJoinNone || appendVertex(copy) != 1) {
          delete copy;
          m_f.endJoin = kJoinNone;
          m_f.endVertexAdded = 0;
          m_f.endStreetId = m_f.startStreetId = ZcDbObjectId();
          continue;
        }
        m_f.endJoin = join;
        ZcDbPolyline* axis = nullptr;
        if (CreateAxesPoly(axis) == 1) {
          ZcGePoint3d p;
          axis->getEndPoint(p);
          p.z = Street3dJLevel(*m_f.vertices[0], *m_f.vertices[1], p);
          m_f.startStreetPoint = p;
        }
        delete axis;
      }
      if (runOffsetPair(k, 0, numVerts() - 1, left, right, segL, segR, sideR) != 1) {
        m_f.endJoin = kJoinNone;
        continue;
      }
      Street3dJSet(m_f.leftEnd, ak, left);
      Street3dJSet(m_f.rightEnd, ak, right);
      Street3dJSet(m_f.leftEndVertex, ak, segL);
      Street3dJSet(m_f.rightEndVertex, ak, segR);
      m_f.endDirection = sideR;
      if (!isClosed()) {
        // Against its own offset lines before the last piece: the piece that
        // arrives ends on its own line where its corner is sharp.
        const auto on = [&](const ZcGePoint3d& p, int sd) {
          ZcGePoint3d run = offsetStartPoint(ak, sd);
          for (int i = 1; i < count() - 1; ++i) {
            ZcGeLineSeg3d piece;
            int v = i, ss = sd;
            if (localCalcStreet(v, run, k, ss, nullptr, &piece, nullptr) != 1) return false;
            if (distToSegment(plan(piece.startPoint()), plan(piece.endPoint()), plan(p)) < tol()) return true;
          }
          return false;
        };
        if ((on(right, 1) && !on(left, 1)) || (on(right, -1) && !on(left, -1))) {
          m_f.endJoin = kJoinNone;
          return 1;
        }
      }
      if (!ownId.isNull() && findSoftPtrIdStreets(ownId) < 0) m_f.softPtrIdStreets.append(ownId);
      m_f.lastIntersectionId = ownId;
      return 1;
    }
    KxDbStreet3D* S = nullptr;
    if (zcdbOpenObject(S, e, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) continue;
    if (S->vertexCount() < 2) {
      S->close();
      continue;
    }
    int seg = 0;
    const double d = S->distanceTo(P, seg);
    const bool taken = (d >= 0.0 && d < tol()) || (m_f.endVertexAdded != 0 && ak > 1 && m_f.endId == e);
    if (!taken) {
      S->close();
      continue;
    }
    if (mayJoin) m_f.endJoin = kJoinStreet;
    if ((m_f.endVertexAdded != 0 || k > 1) && !(m_f.endId == e)) {
      S->close();
      m_f.endJoin = kJoinNone;
      continue;
    }
    m_f.endId = e;
    ZcGePoint3d myEnd, sStart, sEnd;
    getEndPoint(myEnd);
    S->getStartPoint(sStart);
    S->getEndPoint(sEnd);
    const bool startsHere = Street3dJSame(sStart, myEnd);
    const bool endsHere = !startsHere && Street3dJSame(sEnd, myEnd);
    if (m_f.endVertexAdded == 0 && k == 1 && (startsHere || endsHere)) {
      // A continuation: this street runs on over the partner's next vertex.
      m_f.endVertexAdded = 1;
      std::uint8_t& theirJoin = startsHere ? S->m_f.startJoin : S->m_f.endJoin;
      const ZcDbObjectId theirId = startsHere ? S->m_f.startId : S->m_f.endId;
      bool link = theirJoin == kJoinNone || (theirJoin == kJoinStreet && theirId == ownId);
      const int theirAdded = startsHere ? S->m_f.startVertexAdded : S->m_f.endVertexAdded;
      if (theirAdded != 0) {
        // The partner already runs on over this street.
        m_f.endJoin = kJoinNone;
        m_f.endVertexAdded = 0;
        if (m_f.endStreetId == e) {
          S->close();
          continue;
        }
        link = false;
      }
      if (link) theirJoin = kJoinNone;
      const int from = startsHere ? 1 : Street3dJAbs(S->numVerts() - 2);
      std::unique_ptr<KxRsStreetVertex> aux(S->m_f.vertices[static_cast<std::size_t>(from)]->clone());
      if (link) {
        if (startsHere) S->m_f.startStreetId = ownId;
        else S->m_f.endStreetId = ownId;
        // The partner's cross-section comes over to the last real vertex;
        // the auxiliary vertex keeps the index it had.
        KxRsStreetVertex& lastReal = *m_f.vertices.back();
        KxRsStreetSection::COneSection theirs;
        const int theirIndex = aux->getSectionIndex();
        if (theirIndex >= 0 && theirIndex < S->m_sections.numSections()) theirs = S->m_sections.getSectionAt(theirIndex);
        aux->setSectionIndex(lastReal.getSectionIndex());
        if (theirIndex >= 0 && theirIndex < S->m_sections.numSections())
          lastReal.setSectionIndex(m_sections.appendSection(theirs));
      }
      S->close();
      S = nullptr;
      bool appended = false;
      if (link) {
        KxRsStreetVertex* raw = aux.release();
        appended = appendVertex(raw) == 1;
        if (!appended) aux.reset(raw);
      }
      if (!appended) {
        if (link) {
          // The brought-over cross-section goes back.
          KxRsStreetVertex& lastReal = *m_f.vertices.back();
          const int brought = lastReal.getSectionIndex();
          lastReal.setSectionIndex(aux->getSectionIndex());
          bool used = false;
          for (const auto& v : m_f.vertices) used = used || v->getSectionIndex() == brought;
          if (!used && brought == m_sections.numSections() - 1 && brought != aux->getSectionIndex())
            m_sections.removeSectionAt(brought);
        }
        m_f.endJoin = kJoinStreet;
        m_f.endVertexAdded = 0;
        aux.reset();
        if (zcdbOpenObject(S, e, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
          if (link) {
            if (startsHere) S->m_f.startStreetId = ZcDbObjectId();
            else S->m_f.endStreetId = ZcDbObjectId();
          }
          S->close();
        }
        S = nullptr;
        if (startsHere) {
          m_f.endJoin = kJoinNone;
          continue;
        }
      } else {
        m_f.endJoin = kJoinStreet;
        ZcDbPolyline* axis = nullptr;
        ZcGePoint3d joint;
        const bool haveAxis = CreateAxesPoly(axis) == 1;
        if (haveAxis) {
          axis->getEndPoint(joint);
          const int c = count();
          joint.z = Street3dJLevel(*m_f.vertices[static_cast<std::size_t>(c - 2)],
                                   *m_f.vertices[static_cast<std::size_t>(c - 1)], joint);
        }
        delete axis;
        if (haveAxis && zcdbOpenObject(S, e, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
          if (startsHere) S->m_f.startStreetPoint = joint;
          else S->m_f.endStreetPoint = joint;
          S->close();
        }
        S = nullptr;
      }
    }
    if (S != nullptr) S->close();
    // The offset lines with the junction in place (the partner is read).
    bool failed = runOffsetPair(k, 1, numVerts() - 1, left, right, segL, segR, sideR) != 1;
    if (failed) {
      m_f.endJoin = kJoinNone;
      if (m_f.endVertexAdded != 0) {
        handBackEndSection();
        m_f.vertices.pop_back();
        m_f.endVertexAdded = 0;
      }
    }
    if (zcdbOpenObject(S, e, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) return 0;
    if (failed) {
      S->close();
      continue;
    }
    AddWidth(S->getWidthNum() - getWidthNum());
    Street3dJSet(m_f.leftEnd, ak, left);
    Street3dJSet(m_f.rightEnd, ak, right);
    Street3dJSet(m_f.leftEndVertex, ak, segL);
    Street3dJSet(m_f.rightEndVertex, ak, segR);
    m_f.endDirection = sideR;
    if (m_f.endVertexAdded == 0) {
      const auto on = [&](const ZcGePoint3d& p, int sd) { return S->distanceToOffset(p, sd, k); };
      if ((on(right, 1) < tol() && on(left, 1) > tol()) || (on(right, -1) < tol() && on(left, -1) > tol())) {
        m_f.endJoin = kJoinNone;
        S->close();
        continue;
      }
    }
    S->removeSoftPtrIdStreets(ownId);
    S->m_f.softPtrIdStreets.append(ownId);
    m_f.lastIntersectionId = ownId;
    S->close();
    return 1;
  }
  return 1;
}

// --- the start search ---

void KxDbStreet3D::handBackEndSection() {
  if (m_f.endVertexAdded == 0 || m_f.vertices.size() < 2) return;
  const int kept = m_f.vertices.back()->getSectionIndex();
  KxRsStreetVertex& lastReal = *m_f.vertices[m_f.vertices.size() - 2];
  const int brought = lastReal.getSectionIndex();
  lastReal.setSectionIndex(kept);
  if (brought == kept) return;
  for (std::size_t i = 0; i + 1 < m_f.vertices.size(); ++i)
    if (m_f.vertices[i]->getSectionIndex() == brought) return;
  // Only the last entry goes, so that no other index moves.
  if (brought == m_sections.numSections() - 1) m_sections.removeSectionAt(brought);
}

int KxDbStreet3D::findIntersectionStart(const ZcDbObjectId& ownId, int k) {
  assertWriteEnabled();
  if (m_f.vertices.size() < 2) return 0;
  m_f.lastIntersectionId = ownId;
  const int ak = Street3dJAbs(k);
  if (k == 1) {
    // Undo what the previous run built.
    ClearAddedWidth();
    if (m_f.startVertexAdded != 0) {
      m_f.vertices.erase(m_f.vertices.begin());
      m_f.startVertexAdded = 0;
    }
    if (m_f.endVertexAdded != 0) {
      handBackEndSection();
      m_f.vertices.pop_back();
      m_f.endVertexAdded = 0;
    }
    for (const ZcDbObjectId& partnerId : {m_f.startId, m_f.endId}) {
      if (partnerId.isNull() || partnerId == ownId) continue;
      KxDbStreet3D* other = nullptr;
      if (zcdbOpenObject(other, partnerId, ZcDb::kForWrite) != Zcad::eOk || other == nullptr) continue;
      if (other->m_f.startStreetId == ownId) other->m_f.startStreetId = ZcDbObjectId();
      if (other->m_f.endStreetId == ownId) other->m_f.endStreetId = ZcDbObjectId();
      other->close();
    }
    if (m_f.startStreetId == ownId) m_f.startStreetId = ZcDbObjectId();
    if (m_f.vertices.size() < 2) return 0;
  }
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
  const auto count = [&]() { return static_cast<int>(m_f.vertices.size()); };
  const ZcGePoint2d P = plan(m_f.vertices[m_f.startVertexAdded != 0 ? 1 : 0]->getVertex());
  // The offsets at the start with the junction in place, stored crosswise.
  const auto recompute = [&]() {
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
  };
  const auto dropStartAux = [&]() {
    if (m_f.startVertexAdded == 0) return;
    m_f.vertices.erase(m_f.vertices.begin());
    m_f.startVertexAdded = 0;
  };
  KxRsStreetDocData* registry = kxcvStreetDocData();
  if (registry == nullptr) return 1;
  const ZcDbObjectIdArray ids = registry->allStreetIds;
  for (int c = 0; c < ids.length(); ++c) {
    const ZcDbObjectId e = ids[c];
    if (e == ownId) {
      int seg = 1;
      const double d = distanceTo(P, seg);
      if (!(d >= 0.0 && d < tol()) || seg < 2) continue;
      ZcGePoint3d s, t;
      getStartPoint(s);
      getEndPoint(t);
      if (Street3dJSame(s, t)) continue;  // a loop is recorded by the end search
      if (mayJoin) m_f.startJoin = kJoinSelf;
      if (!((m_f.startVertexAdded == 0 && k < 2) || m_f.startId == ownId)) {
        m_f.startJoin = kJoinNone;
        continue;
      }
      m_f.startId = ownId;
      if (!recompute()) {
        m_f.startJoin = kJoinNone;
        continue;
      }
      if (!ownId.isNull() && findSoftPtrIdStreets(ownId) < 0) m_f.softPtrIdStreets.append(ownId);
      m_f.lastIntersectionId = ownId;
      return 1;
    }
    KxDbStreet3D* S = nullptr;
    if (zcdbOpenObject(S, e, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) continue;
    if (S->vertexCount() < 2) {
      S->close();
      continue;
    }
    int seg = 0;
    const double d = S->distanceTo(P, seg);
    const bool taken = (d >= 0.0 && d < tol()) || (m_f.startVertexAdded != 0 && ak > 0 && m_f.startId == e);
    if (!taken) {
      S->close();
      continue;
    }
    if (mayJoin) m_f.startJoin = kJoinStreet;
    if ((m_f.startVertexAdded != 0 || k > 1) && !(m_f.startId == e)) {
      S->close();
      m_f.startJoin = kJoinNone;
      continue;
    }
    m_f.startId = e;
    ZcGePoint3d myStart, sStart, sEnd;
    getStartPoint(myStart);
    S->getStartPoint(sStart);
    S->getEndPoint(sEnd);
    const bool startsHere = Street3dJSame(sStart, myStart);
    const bool endsHere = !startsHere && Street3dJSame(sEnd, myStart);
    if (m_f.startVertexAdded == 0 && k == 1 && (startsHere || endsHere)) {
      // A continuation: this street starts over the partner's next vertex.
      m_f.startVertexAdded = 1;
      std::uint8_t& theirJoin = startsHere ? S->m_f.startJoin : S->m_f.endJoin;
      const ZcDbObjectId theirId = startsHere ? S->m_f.startId : S->m_f.endId;
      bool link = theirJoin == kJoinNone || (theirJoin == kJoinStreet && theirId == ownId);
      const int theirAdded = startsHere ? S->m_f.startVertexAdded : S->m_f.endVertexAdded;
      if (theirAdded != 0) {
        m_f.startJoin = kJoinNone;
        m_f.startVertexAdded = 0;
        if (m_f.startStreetId == e) {
          S->close();
          continue;
        }
        link = false;
      }
      if (link) theirJoin = kJoinNone;
      const int from = startsHere ? 1 : Street3dJAbs(S->numVerts() - 2);
      std::unique_ptr<KxRsStreetVertex> aux(S->m_f.vertices[static_cast<std::size_t>(from)]->clone());
      if (link) {
        if (startsHere) S->m_f.startStreetId = ownId;
        else S->m_f.endStreetId = ownId;
        const int theirIndex = aux->getSectionIndex();
        if (theirIndex >= 0 && theirIndex < S->m_sections.numSections())
          aux->setSectionIndex(m_sections.appendSection(S->m_sections.getSectionAt(theirIndex)));
      }
      S->close();
      S = nullptr;
      bool inserted = false;
      if (link) {
        KxRsStreetVertex* raw = aux.release();
        const std::uint8_t endJoin = m_f.endJoin;
        inserted = addVertexStart(raw) == 1;
        m_f.endJoin = endJoin;
        if (!inserted) aux.reset(raw);
      }
      if (!inserted) {
        m_f.startJoin = kJoinStreet;
        m_f.startVertexAdded = 0;
        aux.reset();
        if (zcdbOpenObject(S, e, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
          if (link) {
            if (startsHere) S->m_f.startStreetId = ZcDbObjectId();
            else S->m_f.endStreetId = ZcDbObjectId();
          }
          S->close();
        }
        S = nullptr;
        if (startsHere) {
          m_f.startJoin = kJoinNone;
          continue;
        }
      } else {
        m_f.startJoin = kJoinStreet;
        ZcDbPolyline* axis = nullptr;
        ZcGePoint3d joint;
        const bool haveAxis = CreateAxesPoly(axis) == 1;
        if (haveAxis) {
          axis->getStartPoint(joint);
          joint.z = Street3dJLevel(*m_f.vertices[0], *m_f.vertices[1], joint);
        }
        delete axis;
        if (haveAxis && zcdbOpenObject(S, e, ZcDb::kForWrite) == Zcad::eOk && S != nullptr) {
          if (startsHere) S->m_f.startStreetPoint = joint;
          else S->m_f.endStreetPoint = joint;
          S->close();
        }
        S = nullptr;
      }
    }
    if (S != nullptr) S->close();
    const bool failed = !recompute();
    if (failed) {
      m_f.startJoin = kJoinNone;
      dropStartAux();
    }
    if (zcdbOpenObject(S, e, ZcDb::kForWrite) != Zcad::eOk || S == nullptr) return 0;
    if (failed) {
      S->close();
      continue;
    }
    AddWidth(S->getWidthNum() - getWidthNum());
    if (m_f.startVertexAdded == 0) {
      const ZcGePoint3d left = m_f.leftStart[ak], right = m_f.rightStart[ak];
      const auto on = [&](const ZcGePoint3d& p, int sd) { return S->distanceToOffset(p, sd, k); };
      if ((on(right, 1) < tol() && on(left, 1) > tol()) || (on(right, -1) < tol() && on(left, -1) > tol())) {
        m_f.startJoin = kJoinNone;
        S->close();
        continue;
      }
    }
    if (S->findSoftPtrIdStreets(ownId) < 0) S->m_f.softPtrIdStreets.append(ownId);
    m_f.lastIntersectionId = ownId;
    S->close();
    (void)count;
    return 1;
  }
  return 1;
}
