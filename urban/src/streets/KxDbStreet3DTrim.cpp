// Trimming of the 3D street's offset lines while drawing: every straight
// piece leaves out the gaps that the streets joining this one open in it
// (read from their junction records), and a piece that leads on from a
// continuing street starts or ends at the point that street recorded.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <dbent/Line.h>

#include <cmath>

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

// What the trimming reads of one adjoining street: it is opened, read and
// closed again for every piece (nothing is kept between pieces).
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
  const auto makeGap = [&](bool endPass, const ZcGePoint3d& L, const ZcGePoint3d& R) {
    int segL = 0, segR = 0;
    const double sum = distanceToOffset(L, side, k, segL) + distanceToOffset(R, side, k, segR);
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
      TrimPartner f;
      readTrimPartner(i, f);
      if (!f.readable || k >= f.widthNum) continue;
      // A street whose start and end no longer name this one is stale: the
      // end pass takes it off the list (the start pass only passes it over).
      if (f.startId != me && f.endId != me) {
        if (endPass) {
          const_cast<KxDbStreet3D*>(this)->m_f.softPtrIdStreets.removeAt(i);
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
      if (localIntersectCheck(seg, side, k, i, endPass ? 1 : 0) == 0) continue;
      const double d = distanceTo(plan(endPass ? f.lastRealVertex : f.firstVertex));
      if (!(d < tol())) continue;
      if (!makeGap(endPass, Street3dEntry(theirL, k), Street3dEntry(theirR, k))) {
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
  // Distances along the piece, on a host line from its start to its end.
  const ZcDbLine line(from, to);
  const double length = from.distanceTo(to);
  const auto along = [&line](const ZcGePoint3d& p) {
    double d = 0.0;
    if (line.getDistAtPoint(p, d) == Zcad::eOk) return d;
    return 0.0;
  };
  const auto startOf = [&](const OffsetGap* g) { return g->gapStart; };
  const auto endOf = [&](const OffsetGap* g) { return g->gapEnd; };
  const auto drawPart = [&](const ZcGePoint3d& a, const ZcGePoint3d& b) {
    localDrawLine(a, b, draw, value, L"Continuous");
  };
  const auto drop = [&gaps](int& i) {
    delete Street3dGap(gaps, i);
    gaps.removeAt(i);
    --i;
  };

  // The start end of the piece.
  double s = 0.0;
  if (drawStart == 0) {
    // It begins inside a gap: it goes on from the farthest end of the gaps
    // that begin before it.
    int chosen = -1;
    for (int i = 0; i < gaps.length(); ++i) {
      const OffsetGap* g = Street3dGap(gaps, i);
      if (g->hasGapStart != 0) continue;
      const double d = along(endOf(g));
      if (d > s) s = d, chosen = i;
    }
    if (!(along(to) > s)) {
      Street3dFreeGaps(gaps);
      return 1;
    }
    if (chosen >= 0) from = endOf(Street3dGap(gaps, chosen));
    drawStart = 1;
    for (int i = 0; i < gaps.length(); ++i) {
      OffsetGap* g = Street3dGap(gaps, i);
      const double ge = along(endOf(g)), gs = along(startOf(g));
      if (ge > s && gs < s) {
        // It covers the new start too.
        g->hasGapStart = 0;
        drawStart = 0;
      }
      if (!(ge > s)) drop(i);
    }
  } else {
    // Drawn up to the nearest gap start.
    s = length;
    int chosen = -1;
    for (int i = 0; i < gaps.length(); ++i) {
      const double d = along(startOf(Street3dGap(gaps, i)));
      if (d < s) s = d, chosen = i;
    }
    if (chosen >= 0) {
      OffsetGap* g = Street3dGap(gaps, chosen);
      const ZcGePoint3d at = startOf(g);
      drawPart(from, at);
      drawStart = 0;
      g->hasGapStart = 0;
      from = at;
    }
  }

  // The end end, mirrored.
  double e = length;
  if (drawEnd == 0) {
    // It ends inside a gap: it stops at the nearest start of the gaps that
    // run on past it.
    int chosen = -1;
    for (int i = 0; i < gaps.length(); ++i) {
      const OffsetGap* g = Street3dGap(gaps, i);
      if (g->hasGapEnd != 0) continue;
      const double d = along(startOf(g));
      if (d < e) e = d, chosen = i;
    }
    if (!(e > along(from))) {
      Street3dFreeGaps(gaps);
      return 1;
    }
    if (chosen >= 0) to = startOf(Street3dGap(gaps, chosen));
    drawEnd = 1;
    for (int i = 0; i < gaps.length(); ++i) {
      OffsetGap* g = Street3dGap(gaps, i);
      const double gs = along(startOf(g)), ge = along(endOf(g));
      if (gs < e && !(ge < e)) {
        // It covers the new end too.
        g->hasGapEnd = 0;
        drawEnd = 0;
      }
      if (!(gs < e)) drop(i);
    }
  } else {
    // Drawn from the farthest gap end.
    e = 0.0;
    int chosen = -1;
    for (int i = 0; i < gaps.length(); ++i) {
      const double d = along(endOf(Street3dGap(gaps, i)));
      if (d > e) e = d, chosen = i;
    }
    if (chosen < 0) {
      drawPart(from, to);
      if (gaps.length() == 0) return 0;
    } else {
      OffsetGap* g = Street3dGap(gaps, chosen);
      const ZcGePoint3d at = endOf(g);
      drawPart(at, to);
      drawEnd = 0;
      g->hasGapEnd = 0;
      to = at;
    }
  }

  // The middle, between the gaps drawn around so far.
  if (s < e) {
    if (gaps.length() == 0) {
      drawPart(from, to);
    } else if (gaps.length() == 1 && Street3dGap(gaps, 0)->gapStart.isEqualTo(from) &&
               Street3dGap(gaps, 0)->gapEnd.isEqualTo(to)) {
      Street3dFreeGaps(gaps);
    } else {
      int ds = drawStart, de = drawEnd;
      localDrawLineIntersected(gaps, ds, de, from, to, draw, value);
    }
    return 1;
  }
  Street3dFreeGaps(gaps);
  return 1;
}
