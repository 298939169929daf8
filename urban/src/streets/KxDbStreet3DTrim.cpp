// Trimming of the 3D street's offset lines while drawing: every straight
// piece leaves out the gaps that the streets joining this one open in it
// (read from their junction records), and a piece that leads on from a
// continuing street starts or ends at the point that street recorded.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <db/entities/Line.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

using namespace kxcvgeom;

namespace {

// The part of one offset line that an adjoining street removes, as far as
// it concerns one straight piece.
struct OffsetGap {
  ZcGePoint3d gapStart;
  ZcGePoint3d gapEnd;
  int hasGapStart = 0;
  int hasGapEnd = 0;
};

void Street3dFreeGaps(ZcArray<void*>& gaps) {
  for (int i = 0; i < gaps.length(); ++i) delete static_cast<OffsetGap*>(gaps[i]);
  gaps.setLogicalLength(0);
}

OffsetGap* Street3dGap(const ZcArray<void*>& gaps, int i) { return static_cast<OffsetGap*>(gaps[i]); }

template <class T>
T Street3dEntry(const ZcArray<T>& list, int k) {
  if (list.length() == 0) return T();
  return list[k < list.length() ? k : list.length() - 1];
}

}  // namespace

bool KxDbStreet3D::drawPieceTrimmed(int seg, int side, int k, const ZcGePoint3d& from, const ZcGePoint3d& to,
                                    ZcGiWorldDraw* draw) const {
  int drawStart = 1, drawEnd = 1;
  if (findIntersectionPoints(seg, side, k, drawStart, drawEnd, from, to, draw) == 0) {
    localDrawLine(from, to, draw, 0.0, L"Continuous");
    return true;
  }
  return drawEnd != 0;
}

// What the trimming reads of one adjoining street; a drawing reads each
// once and keeps, per offset line, where the street's gap lies on this one.
struct KxDbStreet3D::TrimPartner {
  bool readable = false;
  bool self = false;
  int widthNum = 0;
  ZcDbObjectId startId, endId;
  ZcGePoint3d startPoint, endPoint, firstVertex, lastRealVertex;
  ZcArray<ZcGePoint3d> leftEnd, rightEnd, leftStart, rightStart;
  ZcArray<int> leftEndVertex, rightEndVertex, leftStartVertex, rightStartVertex;
  int startDirection = 0, endDirection = 0;
  std::uint8_t startJoin = 0, endJoin = 0;
  // (pass, k, side) -> segL, segR and the summed distances.
  std::map<std::tuple<int, int, int>, std::tuple<int, int, double>> gapSegments;
};

struct KxDbStreet3D::TrimCache {
  std::vector<TrimPartner> partners;
};

bool KxDbStreet3D::readTrimPartner(int i, TrimPartner& into) const {
  const ZcDbObjectId id = m_f.softPtrIdStreets[i];
  const KxDbStreet3D* other = this;
  KxDbStreet3D* opened = nullptr;
  into.self = id == objectId() && !objectId().isNull();
  if (!into.self) {
    if (zcdbOpenObject(opened, id, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) return false;
    other = opened;
  }
  const Fields& f = other->m_f;
  into.widthNum = other->getWidthNum();
  into.startId = f.startId;
  into.endId = f.endId;
  other->getStartPoint(into.startPoint);
  other->getEndPoint(into.endPoint);
  const int realLast = other->numVerts() - 1;
  if (!f.vertices.empty()) {
    into.firstVertex = f.vertices[0]->getVertex();
    into.lastRealVertex = f.vertices[static_cast<std::size_t>(realLast < 0 ? 0 : realLast)]->getVertex();
  }
  into.leftEnd = f.leftEnd;
  into.rightEnd = f.rightEnd;
  into.leftStart = f.leftStart;
  into.rightStart = f.rightStart;
  into.leftEndVertex = f.leftEndVertex;
  into.rightEndVertex = f.rightEndVertex;
  into.leftStartVertex = f.leftStartVertex;
  into.rightStartVertex = f.rightStartVertex;
  into.startDirection = f.startDirection;
  into.startJoin = f.startJoin;
  into.endJoin = f.endJoin;
  into.endDirection = f.endDirection;
  into.readable = true;
  if (opened != nullptr) opened->close();
  return true;
}

void KxDbStreet3D::beginTrimCache() const {
  endTrimCache();
  m_trimCache = new TrimCache();
  m_trimCache->partners.resize(static_cast<std::size_t>(m_f.softPtrIdStreets.length()));
  for (int i = 0; i < m_f.softPtrIdStreets.length(); ++i)
    readTrimPartner(i, m_trimCache->partners[static_cast<std::size_t>(i)]);
}

void KxDbStreet3D::endTrimCache() const {
  delete m_trimCache;
  m_trimCache = nullptr;
}

namespace {

int Street3dTrimCheck(const KxDbStreet3D::TrimPartner& f, int seg, int side, int k, int atEnd) {
  if (atEnd != 0) {
    if (f.endDirection != side) return 0;
    const int l = Street3dEntry(f.leftEndVertex, k), r = Street3dEntry(f.rightEndVertex, k);
    return side == -1 ? (l <= seg && seg <= r) : (r <= seg && seg <= l);
  }
  if (f.startDirection != side) return 0;
  const int l = Street3dEntry(f.leftStartVertex, k), r = Street3dEntry(f.rightStartVertex, k);
  return side == -1 ? (r <= seg && seg <= l) : (l <= seg && seg <= r);
}

}  // namespace

int KxDbStreet3D::localIntersectCheck(int seg, int side, int k, int i, int atEnd) const {
  if (i < 0 || i >= m_f.softPtrIdStreets.length()) return 0;
  if (m_trimCache != nullptr && i < static_cast<int>(m_trimCache->partners.size())) {
    const TrimPartner& f = m_trimCache->partners[static_cast<std::size_t>(i)];
    return f.readable ? Street3dTrimCheck(f, seg, side, k, atEnd) : 0;
  }
  TrimPartner f;
  if (!readTrimPartner(i, f)) return 0;
  return Street3dTrimCheck(f, seg, side, k, atEnd);
}

int KxDbStreet3D::findIntersectionPoints(int seg, int side, int k, int& drawStart, int& drawEnd,
                                         const ZcGePoint3d& from, const ZcGePoint3d& to, ZcGiWorldDraw* draw) const {
  if (m_f.startVertexAdded != 0 && seg == 1) {
    drawEnd = 1;
    return 1;
  }
  drawStart = drawEnd = 1;
  ZcGePoint3d A = from, B = to;
  bool moved = false;
  ZcArray<void*> gaps;
  // The id this street registered under at its last junction search.
  const ZcDbObjectId me = m_f.lastIntersectionId;
  ZcGePoint3d myStart, myEnd;
  getStartPoint(myStart);
  getEndPoint(myEnd);
  const auto same = [](const ZcGePoint3d& a, const ZcGePoint3d& b) { return plan(a).distanceTo(plan(b)) <= tol(); };

  // Makes the gap that points L and R of another street open on this line.
  // Returns false when the whole piece lies in the gap.
  const auto makeGap = [&](TrimPartner& f, int pass, const ZcGePoint3d& L, const ZcGePoint3d& R) {
    const bool endPass = pass == 0;
    int segL = 0, segR = 0;
    double sum = 0.0;
    const auto key = std::make_tuple(pass, k, side);
    const auto found = f.gapSegments.find(key);
    if (found != f.gapSegments.end()) {
      std::tie(segL, segR, sum) = found->second;
    } else {
      sum = distanceToOffset(L, side, k, segL) + distanceToOffset(R, side, k, segR);
      if (m_trimCache != nullptr) f.gapSegments[key] = std::make_tuple(segL, segR, sum);
    }
    if (std::fabs(sum) > tol()) return true;
    // Gap points are measured from the piece's ends in plan; the piece's
    // length is taken in 3D in the end pass, except against the gap end of
    // the right side.
    const double planPiece = plan(from).distanceTo(plan(to));
    const double piece = endPass ? from.distanceTo(to) : planPiece;
    const auto dist = [](const ZcGePoint3d& a, const ZcGePoint3d& b) { return plan(a).distanceTo(plan(b)); };
    OffsetGap gap;
    // Along this street the gap begins at L on the right side and at R on
    // the left side.
    const ZcGePoint3d first = side == -1 ? L : R, second = side == -1 ? R : L;
    const int segFirst = side == -1 ? segL : segR, segSecond = side == -1 ? segR : segL;
    if (segFirst < seg && seg < segSecond) return false;
    if (seg == segFirst) {
      if (piece > dist(first, from)) {
        gap.hasGapStart = 1;
        gap.gapStart = first;
      } else {
        drawStart = 0;
      }
    } else if (segFirst < seg && seg <= segSecond) {
      drawStart = 0;
    }
    if (seg == segSecond) {
      if ((side == -1 ? planPiece : piece) > dist(second, to)) {
        gap.hasGapEnd = 1;
        gap.gapEnd = second;
      } else {
        drawEnd = 0;
      }
    } else if (segFirst <= seg && seg < segSecond) {
      drawEnd = 0;
    }
    if (gap.hasGapStart != 0 || gap.hasGapEnd != 0) gaps.append(new OffsetGap(gap));
    return true;
  };

  for (int pass = 0; pass < 2; ++pass) {
    const bool endPass = pass == 0;
    for (int i = 0; i < m_f.softPtrIdStreets.length(); ++i) {
      const ZcDbObjectId id = m_f.softPtrIdStreets[i];
      if (id == me && !(endPass ? (m_f.endJoin == kJoinSelf || m_f.endVertexAdded != 0) : m_f.startJoin == kJoinSelf))
        continue;
      TrimPartner read;
      TrimPartner* partner = &read;
      if (m_trimCache != nullptr && i < static_cast<int>(m_trimCache->partners.size())) partner = &m_trimCache->partners[static_cast<std::size_t>(i)];
      else readTrimPartner(i, read);
      TrimPartner& f = *partner;
      if (!f.readable || k >= f.widthNum) continue;
      // A street whose start and end no longer name this one is stale: the
      // end pass takes it off the list (the start pass only passes it over).
      if (f.startId != me && f.endId != me) {
        if (endPass) {
          const_cast<KxDbStreet3D*>(this)->m_f.softPtrIdStreets.removeAt(i);
          if (partner != &read) m_trimCache->partners.erase(m_trimCache->partners.begin() + i);
          --i;
        }
        continue;
      }
      const ZcGePoint3d& theirs = endPass ? f.endPoint : f.startPoint;
      const ZcArray<ZcGePoint3d>& theirL = endPass ? f.leftEnd : f.leftStart;
      const ZcArray<ZcGePoint3d>& theirR = endPass ? f.rightEnd : f.rightStart;
      if ((seg == 1 || seg == -1) && same(myStart, theirs) && m_f.startVertexAdded == 0 && m_f.startStreetId == id) {
        moved = true;
        A = side == -1 ? Street3dEntry(theirR, k) : Street3dEntry(theirL, k);
        continue;
      }
      if (seg == numVerts() - 1 && same(myEnd, theirs) && !f.self && m_f.endStreetId == id && m_f.endVertexAdded == 0) {
        moved = true;
        B = side == -1 ? Street3dEntry(theirL, k) : Street3dEntry(theirR, k);
        continue;
      }
      if (Street3dTrimCheck(f, seg, side, k, endPass ? 1 : 0) == 0) continue;
      const double d = distanceTo(plan(endPass ? f.lastRealVertex : f.firstVertex));
      // distanceTo answers -1 when this street has no axis piece; taken
      // literally as "below tol" that would open a gap the street does not meet.
      if (!(d >= 0.0 && d < tol())) continue;
      if (!makeGap(f, pass, Street3dEntry(theirL, k), Street3dEntry(theirR, k))) {
        drawStart = drawEnd = 0;
        Street3dFreeGaps(gaps);
        return 1;
      }
    }
  }
  if (gaps.length() > 0) {
    int ds = drawStart, de = drawEnd;
    localDrawLineIntersected(gaps, ds, de, A, B, draw, 0.0);
    return 1;
  }
  if (moved) {
    localDrawLine(A, B, draw, 0.0, L"Continuous");
    return 1;
  }
  return 0;
}

int KxDbStreet3D::localDrawLineIntersected(ZcArray<void*> gaps, int& drawStart, int& drawEnd, ZcGePoint3d from,
                                           ZcGePoint3d to, ZcGiWorldDraw* draw, double value) const {
  // Each gap covers an interval of the piece (from its start, or from the
  // piece's start when it begins before the piece, to its end, or to the
  // piece's end); the parts outside every interval are drawn.
  const double length = from.distanceTo(to);
  if (length <= 0.0) {
    Street3dFreeGaps(gaps);
    return 1;
  }
  const ZcGeVector3d dir = (to - from) / length;
  const auto along = [&](const ZcGePoint3d& p) {
    const double d = (p - from).dotProduct(dir);
    return d < 0.0 ? 0.0 : (d > length ? length : d);
  };
  std::vector<std::pair<double, double>> covered;
  for (int i = 0; i < gaps.length(); ++i) {
    const OffsetGap* g = Street3dGap(gaps, i);
    double a = g->hasGapStart != 0 ? along(g->gapStart) : 0.0;
    double b = g->hasGapEnd != 0 ? along(g->gapEnd) : length;
    if (a > b) std::swap(a, b);
    covered.emplace_back(a, b);
  }
  Street3dFreeGaps(gaps);
  std::sort(covered.begin(), covered.end());
  double cursor = 0.0;
  const auto at = [&](double d) { return from + dir * d; };
  for (const auto& [a, b] : covered) {
    if (a - cursor > tol()) localDrawLine(at(cursor), at(a), draw, value, L"Continuous");
    cursor = std::max(cursor, b);
  }
  if (length - cursor > tol()) localDrawLine(at(cursor), to, draw, value, L"Continuous");
  drawStart = covered.empty() || covered.front().first > tol() ? 1 : 0;
  drawEnd = length - cursor > tol() ? 1 : 0;
  return 1;
}
