// Trimming of the 3D street's offset lines while drawing: every straight
// piece leaves out the gaps that the streets joining this one open in it
// (read from their junction records), and a piece that leads on from a
// continuing street starts or ends at the point that street recorded.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <dbent/Line.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

int KxDbStreet3D::localDrawLineIntersectedScan(ZcArray<void*> gaps, int& drawStart, int& drawEnd, ZcGePoint3d from,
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
      localDrawLineIntersectedScan(gaps, ds, de, from, to, draw, value);
    }
    return 1;
  }
  Street3dFreeGaps(gaps);
  return 1;
}

void* KxDbStreet3D::newTrimGap(const ZcGePoint3d& start, const ZcGePoint3d& end, int hasStart, int hasEnd) {
  auto* g = new OffsetGap;
  g->gapStart = start;
  g->gapEnd = end;
  g->hasGapStart = hasStart;
  g->hasGapEnd = hasEnd;
  return g;
}

namespace {

// A gap of the piece with the positions of its two points along the whole
// piece, measured once.
struct Street3dTrimRec {
  OffsetGap* gap = nullptr;
  double tauStart = 0.0;
  double tauEnd = 0.0;
  bool alive = true;
  // Both points lie on the whole piece (within a bound far below the
  // host's on-line tolerance).
  bool onPiece = true;
};

// The indices of the gaps ordered by one of their positions, with the
// first and last entries still alive.
struct Street3dTrimOrder {
  std::vector<int> idx;
  int front = 0;
  int back = -1;
};

}  // namespace

// Draws exactly what localDrawLineIntersectedScan draws, in the same order,
// and leaves the gaps' flags as it does. The scan measures every gap left
// along each rest of the piece (a host line from its new start to its new
// end). Here each gap point's position along the whole piece is measured
// once and the gaps are ordered by it; on each rest the measure of a point
// differs from its position less the start's by at most a bound m(a) that
// follows from how far the points lie off the piece and from the rounding
// of both measures. Only the gaps whose bounds leave a comparison open are
// measured on the rest; the others are known to go on untouched (or cannot
// be the nearest or farthest). Gaps with a point off the piece or just past
// the rest's end are measured on every question. Whenever the bound cannot
// be made (many such gaps, a rest too short or ending off the piece, points
// near the host's on-line tolerance) the scan takes over from there.
int KxDbStreet3D::localDrawLineIntersected(ZcArray<void*> gaps, int& drawStart, int& drawEnd, ZcGePoint3d from,
                                           ZcGePoint3d to, ZcGiWorldDraw* draw, double value) const {
  const int n = gaps.length();
  const ZcGePoint3d origin = from;
  const ZcGeVector3d whole = to - from;
  const double wholeLength = whole.length();
  if (!(wholeLength > 0.0) || !std::isfinite(wholeLength))
    return localDrawLineIntersectedScan(gaps, drawStart, drawEnd, from, to, draw, value);
  const ZcGeVector3d dir = whole / wholeLength;
  // Position along the whole piece, and the largest distance from its
  // start, off its line and from the coordinate origin of any point.
  // The host takes a point as on a line within 10 point tolerances at
  // least; points farther off the piece than a thousandth of that (such as
  // the unset point of a gap that has no start or end) are measured on
  // every question instead, with their gaps.
  const double onLineFloor = 10.0 * tol();
  double reach = 0.0, offLine = 0.0, magnitude = 0.0;
  bool finite = true;
  const auto position = [&](const ZcGePoint3d& p, bool& on) {
    const ZcGeVector3d v = p - origin;
    const double tau = v.dotProduct(dir);
    const double h = (v - dir * tau).length();
    const double r = v.length();
    if (!std::isfinite(tau) || !std::isfinite(h) || !std::isfinite(r)) finite = false;
    on = h <= 1e-3 * onLineFloor;
    if (on) {
      reach = std::max(reach, r);
      offLine = std::max(offLine, h);
      magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    return tau;
  };
  bool fromOn = true, toOn = true;
  double tauFrom = position(from, fromOn), tauTo = position(to, toOn);
  std::vector<Street3dTrimRec> recs(static_cast<std::size_t>(n));
  std::vector<int> offPiece;
  for (int i = 0; i < n; ++i) {
    Street3dTrimRec& r = recs[static_cast<std::size_t>(i)];
    r.gap = Street3dGap(gaps, i);
    bool startOn = true, endOn = true;
    r.tauStart = position(r.gap->gapStart, startOn);
    r.tauEnd = position(r.gap->gapEnd, endOn);
    r.onPiece = startOn && endOn;
    if (!r.onPiece) offPiece.push_back(i);
  }
  if (!finite || offPiece.size() > 64)
    return localDrawLineIntersectedScan(gaps, drawStart, drawEnd, from, to, draw, value);

  const auto makeOrder = [&](bool byStart) {
    Street3dTrimOrder o;
    for (int i = 0; i < n; ++i)
      if (recs[static_cast<std::size_t>(i)].onPiece) o.idx.push_back(i);
    const auto key = [&](int i) {
      const Street3dTrimRec& r = recs[static_cast<std::size_t>(i)];
      return byStart ? r.tauStart : r.tauEnd;
    };
    std::sort(o.idx.begin(), o.idx.end(), [&](int a, int b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
    o.back = static_cast<int>(o.idx.size()) - 1;
    return o;
  };
  Street3dTrimOrder byStart = makeOrder(true), byEnd = makeOrder(false);
  const auto settle = [&](Street3dTrimOrder& o) {
    while (o.front <= o.back && !recs[static_cast<std::size_t>(o.idx[static_cast<std::size_t>(o.front)])].alive)
      ++o.front;
    while (o.back >= o.front && !recs[static_cast<std::size_t>(o.idx[static_cast<std::size_t>(o.back)])].alive)
      --o.back;
  };
  int alive = n;
  const auto kill = [&](int i) {
    recs[static_cast<std::size_t>(i)].alive = false;
    --alive;
  };
  // The gaps without a start (without an end), in list order once sorted.
  std::vector<int> noStart, noEnd;
  for (int i = 0; i < n; ++i) {
    if (recs[static_cast<std::size_t>(i)].gap->hasGapStart == 0) noStart.push_back(i);
    if (recs[static_cast<std::size_t>(i)].gap->hasGapEnd == 0) noEnd.push_back(i);
  }
  const auto liveSorted = [&](std::vector<int>& list) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](int i) { return !recs[static_cast<std::size_t>(i)].alive; }),
        list.end());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  };
  const auto freeAll = [&]() {
    for (Street3dTrimRec& r : recs) delete r.gap;
    recs.clear();
  };
  const auto drawPart = [&](const ZcGePoint3d& a, const ZcGePoint3d& b) {
    localDrawLine(a, b, draw, value, L"Continuous");
  };
  const double u = std::numeric_limits<double>::epsilon() / 2.0;
  // Rounding of a position and of a distance off the whole piece.
  const double tauErr = 16.0 * u * reach;
  const double offBound = offLine + 8.0 * u * reach;

  int ds = drawStart, de = drawEnd;
  bool top = true;
  std::vector<int> cand;
  for (;;) {
    // Hands the gaps left over to the scan, from this rest on.
    const auto handOver = [&]() {
      ZcArray<void*> rest;
      for (Street3dTrimRec& r : recs) {
        if (r.alive)
          rest.append(r.gap);
        else
          delete r.gap;
      }
      recs.clear();
      if (top) return localDrawLineIntersectedScan(rest, drawStart, drawEnd, from, to, draw, value);
      localDrawLineIntersectedScan(rest, ds, de, from, to, draw, value);
      return 1;
    };
    const auto finish = [&](int result) {
      if (top) drawStart = ds, drawEnd = de;
      freeAll();
      return top ? result : 1;
    };

    // The host line of this rest, as the scan makes it.
    const ZcDbLine line(from, to);
    const double length = from.distanceTo(to);
    // The host's length of the rest, give or take a few roundings.
    const double len = (to - from).length();
    const double lenLo = len * (1.0 - 4.0 * u), lenHi = len * (1.0 + 4.0 * u);
    const double tauLine = tauFrom;
    const double span = tauTo - tauFrom;
    const double tolLo = std::max(onLineFloor, 1e-12 * lenLo);
    if (!fromOn || !toOn || !(span > 4.0 * tauErr) || !std::isfinite(len)) return handOver();
    // The angle between this rest and the whole piece.
    const double theta = 3.0 * offBound / (span - 2.0 * tauErr);
    if (!(2.0 * (10.0 * u + theta) < 0.25)) return handOver();
    // m(a): how far this rest's measure of a point can be from a, its
    // position less the rest's start.
    const auto margin = [&](double a) {
      const double fa = std::fabs(a);
      return 2.0 * ((9.0 * u + theta) * (fa + 2.0 * offBound + tauErr) + tauErr + u * fa) + 1e-300;
    };
    // Bounds of the measure (the host clamps it to the rest); both grow
    // with a, so they can be walked in the order of positions.
    const auto lo = [&](double a) { return std::max(0.0, std::min(a - margin(a), lenLo)); };
    const auto hi = [&](double a) { return std::max(0.0, std::min(a + margin(a), lenHi)); };
    // Every point that can measure above 0 lies on the rest for the host.
    const double farthest = std::max(lenHi, span) + tolLo + 4.0 * offBound + 2.0 * tauErr;
    const double offRest = 2.0 * offBound + farthest * theta + 4.0 * u * magnitude + 30.0 * u * farthest;
    if (!(offRest <= 0.9 * tolLo)) return handOver();
    const auto posOf = [&](int i, bool starts) {
      const Street3dTrimRec& r = recs[static_cast<std::size_t>(i)];
      return (starts ? r.tauStart : r.tauEnd) - tauLine;
    };
    // Points past the rest's end measure 0 or the rest's length (the
    // host's answer jumps there), not what their position says: the gaps
    // with such a point (but for the end itself) are measured on every
    // question, and are left to the scan when there are many.
    settle(byStart);
    settle(byEnd);
    const auto past = [&](int i, bool starts) {
      const double a = posOf(i, starts);
      if (a + margin(a) <= lenLo + tolLo) return false;
      const OffsetGap* g = recs[static_cast<std::size_t>(i)].gap;
      const ZcGePoint3d& p = starts ? g->gapStart : g->gapEnd;
      return !(p.x == to.x && p.y == to.y && p.z == to.z);
    };
    std::vector<int> beyond;
    bool crowded = false;
    const auto collectPast = [&](const Street3dTrimOrder& o, bool starts) {
      for (int k = o.back; k >= o.front && !crowded; --k) {
        const int i = o.idx[static_cast<std::size_t>(k)];
        if (!recs[static_cast<std::size_t>(i)].alive) continue;
        const double a = posOf(i, starts);
        if (a + margin(a) <= lenLo + tolLo) break;
        if (past(i, starts)) beyond.push_back(i);
        crowded = beyond.size() > 64;
      }
    };
    collectPast(byStart, true);
    collectPast(byEnd, false);
    if (crowded) return handOver();
    std::sort(beyond.begin(), beyond.end());
    beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());

    const auto along = [&line](const ZcGePoint3d& p) {
      double d = 0.0;
      if (line.getDistAtPoint(p, d) == Zcad::eOk) return d;
      return 0.0;
    };
    // The live gaps from the front of an order while lo <= x, from its
    // back while hi >= x.
    const auto fromFront = [&](const Street3dTrimOrder& o, bool starts, double x) {
      for (int k = o.front; k <= o.back; ++k) {
        const int i = o.idx[static_cast<std::size_t>(k)];
        if (!recs[static_cast<std::size_t>(i)].alive) continue;
        if (lo(posOf(i, starts)) > x) break;
        cand.push_back(i);
      }
    };
    const auto fromBack = [&](const Street3dTrimOrder& o, bool starts, double x) {
      for (int k = o.back; k >= o.front; --k) {
        const int i = o.idx[static_cast<std::size_t>(k)];
        if (!recs[static_cast<std::size_t>(i)].alive) continue;
        if (hi(posOf(i, starts)) < x) break;
        cand.push_back(i);
      }
    };
    const auto sortCand = [&]() {
      for (int i : beyond)
        if (recs[static_cast<std::size_t>(i)].alive) cand.push_back(i);
      for (int i : offPiece)
        if (recs[static_cast<std::size_t>(i)].alive) cand.push_back(i);
      std::sort(cand.begin(), cand.end());
      cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
    };
    const auto gapOf = [&](int i) { return recs[static_cast<std::size_t>(i)].gap; };
    const auto frontPos = [&](const Street3dTrimOrder& o, bool starts) {
      settle(const_cast<Street3dTrimOrder&>(o));
      return posOf(o.idx[static_cast<std::size_t>(o.front)], starts);
    };
    // The lowest bound of the farthest point that is not past the end (0
    // when there is none).
    const auto backLo = [&](const Street3dTrimOrder& o, bool starts) {
      for (int k = o.back; k >= o.front; --k) {
        const int i = o.idx[static_cast<std::size_t>(k)];
        if (recs[static_cast<std::size_t>(i)].alive && !past(i, starts)) return lo(posOf(i, starts));
      }
      return 0.0;
    };

    // The start end of the rest.
    double s = 0.0;
    if (ds == 0) {
      // It begins inside a gap: it goes on from the farthest end of the
      // gaps that begin before it.
      int chosen = -1;
      liveSorted(noStart);
      for (int i : noStart) {
        const double d = along(gapOf(i)->gapEnd);
        if (d > s) s = d, chosen = i;
      }
      if (!(along(to) > s)) return finish(1);
      if (chosen >= 0) {
        from = gapOf(chosen)->gapEnd;
        tauFrom = recs[static_cast<std::size_t>(chosen)].tauEnd;
        fromOn = recs[static_cast<std::size_t>(chosen)].onPiece;
      }
      ds = 1;
      // Only gaps with a point that may measure s or less can cover the
      // new start or be dropped; the others go on untouched.
      cand.clear();
      fromFront(byStart, true, s);
      fromFront(byEnd, false, s);
      sortCand();
      for (int i : cand) {
        OffsetGap* g = gapOf(i);
        const double ge = along(g->gapEnd), gs = along(g->gapStart);
        if (ge > s && gs < s) {
          g->hasGapStart = 0;
          noStart.push_back(i);
          ds = 0;
        }
        if (!(ge > s)) kill(i);
      }
    } else {
      // Drawn up to the nearest gap start: only gaps whose start may
      // measure as little as the lowest bound of the first can be it.
      s = length;
      int chosen = -1;
      if (alive > 0) {
        cand.clear();
        settle(byStart);
        if (byStart.front <= byStart.back) fromFront(byStart, true, hi(frontPos(byStart, true)));
        sortCand();
        for (int i : cand) {
          const double d = along(gapOf(i)->gapStart);
          if (d < s) s = d, chosen = i;
        }
      }
      if (chosen >= 0) {
        OffsetGap* g = gapOf(chosen);
        const ZcGePoint3d at = g->gapStart;
        drawPart(from, at);
        ds = 0;
        g->hasGapStart = 0;
        noStart.push_back(chosen);
        from = at;
        tauFrom = recs[static_cast<std::size_t>(chosen)].tauStart;
        fromOn = recs[static_cast<std::size_t>(chosen)].onPiece;
      }
    }

    // The end end, mirrored.
    double e = length;
    if (de == 0) {
      int chosen = -1;
      liveSorted(noEnd);
      for (int i : noEnd) {
        const double d = along(gapOf(i)->gapStart);
        if (d < e) e = d, chosen = i;
      }
      if (!(e > along(from))) return finish(1);
      if (chosen >= 0) {
        to = gapOf(chosen)->gapStart;
        tauTo = recs[static_cast<std::size_t>(chosen)].tauStart;
        toOn = recs[static_cast<std::size_t>(chosen)].onPiece;
      }
      de = 1;
      cand.clear();
      fromBack(byStart, true, e);
      fromBack(byEnd, false, e);
      sortCand();
      for (int i : cand) {
        OffsetGap* g = gapOf(i);
        const double gs = along(g->gapStart), ge = along(g->gapEnd);
        if (gs < e && !(ge < e)) {
          g->hasGapEnd = 0;
          noEnd.push_back(i);
          de = 0;
        }
        if (!(gs < e)) kill(i);
      }
    } else {
      e = 0.0;
      int chosen = -1;
      if (alive > 0) {
        cand.clear();
        fromBack(byEnd, false, backLo(byEnd, false));
        sortCand();
        for (int i : cand) {
          const double d = along(gapOf(i)->gapEnd);
          if (d > e) e = d, chosen = i;
        }
      }
      if (chosen < 0) {
        drawPart(from, to);
        if (alive == 0) return finish(0);
      } else {
        OffsetGap* g = gapOf(chosen);
        const ZcGePoint3d at = g->gapEnd;
        drawPart(at, to);
        de = 0;
        g->hasGapEnd = 0;
        noEnd.push_back(chosen);
        to = at;
        tauTo = recs[static_cast<std::size_t>(chosen)].tauEnd;
        toOn = recs[static_cast<std::size_t>(chosen)].onPiece;
      }
    }

    // The middle, between the gaps drawn around so far.
    if (!(s < e)) return finish(1);
    if (alive == 0) {
      drawPart(from, to);
      return finish(1);
    }
    if (alive == 1) {
      settle(byStart);
      int only = byStart.front <= byStart.back ? byStart.idx[static_cast<std::size_t>(byStart.front)] : -1;
      for (int i : offPiece)
        if (only < 0 && recs[static_cast<std::size_t>(i)].alive) only = i;
      const OffsetGap* g = gapOf(only);
      if (g->gapStart.isEqualTo(from) && g->gapEnd.isEqualTo(to)) return finish(1);
    }
    // On to the rest between from and to, as the scan's next call.
    if (top) drawStart = ds, drawEnd = de;
    top = false;
  }
}
