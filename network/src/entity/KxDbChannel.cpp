#include "KxDbChannel.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include <dbent/Line.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>

#include <db/DwgFiler.h>

#include <algorithm>
#include <cmath>

KxDbChannel::KxDbChannel() = default;

KxDbChannel::KxDbChannel(KxDbSegmentInfo* owner) : m_pOwnerSegment(owner) {}

KxDbChannel::~KxDbChannel() = default;

void KxDbChannel::copyFrom(const KxDbChannel* other) {
  if (other == nullptr) return;
  m_dWidth = other->m_dWidth;
  m_dHeight = other->m_dHeight;
  m_dThickness = other->m_dThickness;
}

Zcad::ErrorStatus KxDbChannel::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nId);
  filer->writeDouble(m_dWidth);
  filer->writeDouble(m_dHeight);
  filer->writeDouble(m_dThickness);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbChannel::dwgInFields(ZcDbDwgFiler* filer) {
  if (m_pOwnerSegment == nullptr) return Zcad::eOk;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  // A net stored before version 6 holds no channel version (version 0).
  std::int16_t version = 0;
  if (net == nullptr || net->versionKxDbNet() >= 6) {
    filer->readInt16(&version);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  m_nVersion = version;
  // Versions 0 and 1 hold the fields; a later one (the version taken as
  // unsigned, so a negative one too) reads nothing more.
  if (static_cast<std::uint16_t>(version) > static_cast<std::uint16_t>(kCurrentVersionNumber)) return Zcad::eOk;
  filer->readInt32(&m_nId);
  filer->readDouble(&m_dWidth);
  filer->readDouble(&m_dHeight);
  filer->readDouble(&m_dThickness);
  // A record cut short is reported, not taken as read: OK here would hide
  // the loss of the fields that were never read.
  return filer->filerStatus();
}

// --- plan drawing ---

namespace {

// The working-polyline chord of net segment `index`: the span of the
// (index + 1)-th pipe flag.
bool ChannelChord(const KxDbNet& net, int index, ZcGePoint3d& from, ZcGePoint3d& to) {
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> pipes;
  net.get3dPolyline(poly, nullptr, &pipes);
  for (int i = 0, seen = 0; i < pipes.length(); ++i) {
    if (pipes[i] == 0) continue;
    if (seen++ != index) continue;
    poly.getPointAt(i, from);
    poly.getPointAt(i + 1, to);
    return true;
  }
  return false;
}

// The crossing of the vertex's outline with a wall nearest to `towards`.
bool ChannelCut(KxDbVertex* vertex, const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& towards,
                ZcGePoint2d& at) {
  if (vertex == nullptr) return false;
  ZcArray<ZcGePoint2d> points;
  if (vertex->getIntersectPoint(a, b, 0.0, points) == 0 || points.isEmpty()) return false;
  at = points[0];
  for (int i = 1; i < points.length(); ++i)
    if (points[i].distanceTo(towards) < at.distanceTo(towards)) at = points[i];
  return true;
}

}  // namespace

int KxDbChannel::draw2d(ZcGiWorldDraw* draw) const {
  if (m_pOwnerSegment == nullptr) return 0;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  // A segment record outside a net has no chord, and a null context nothing
  // to draw on: both would be dereferenced (a crash), so nothing is drawn.
  if (net == nullptr || draw == nullptr) return 1;
  const int index = net->segmentIndex(m_pOwnerSegment);
  ZcGePoint3d from3, to3;
  // A segment record that is not in its net's list (i = -1) has no span,
  // nor has an index past the net's pipe spans: nothing is drawn.
  if (index < 0 || !ChannelChord(*net, index, from3, to3)) return 1;
  const ZcGePoint2d from(from3.x, from3.y), to(to3.x, to3.y);
  const ZcGeVector2d chord = to - from;
  const double os = kxobGetOutputScale(nullptr);
  const double w = os * net->linetypeScale() * net->pipeLineWidth();
  double b = os * net->getDrawChannelWidth();
  if (net->isUseNetWidthInChannel() != 0) b += w * 0.5;
  if (net->isDrawMultiPipe() != 0) {
    const int n = std::max(m_pOwnerSegment->pipeCount(), m_pOwnerSegment->cableCount());
    b += w * (n - 1);
  }
  const ZcGeVector2d v = ZcGeVector2d(-chord.y, chord.x).normal() * b;
  draw->subEntityTraits().setColor(net->colorIndex());
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  struct Wall {
    ZcGePoint2d start, end;
    bool startCut = false, endCut = false;
  } walls[2];  // 0 the right wall, 1 the left
  for (int w = 0; w < 2; ++w) {
    const double side = w == 0 ? -1.0 : 1.0;
    const ZcGePoint2d s = from + v * side, e = to + v * side;
    // Three chords long until the wells at both ends cut it: the start at
    // the crossing with the first well nearest the wall's end, then the end
    // at the crossing with the second well nearest the (new) start.
    Wall& wall = walls[w];
    wall.start = s - chord;
    wall.end = e + chord;
    ZcGePoint2d cut;
    if (ChannelCut(net->vertex(index), wall.start, wall.end, wall.end, cut)) {
      wall.start = cut;
      wall.startCut = true;
    } else {
      wall.start = s;
    }
    if (ChannelCut(net->vertex(index + 1), wall.start, wall.end, wall.start, cut)) {
      wall.end = cut;
      wall.endCut = true;
    } else {
      wall.end = e;
    }
  }
  // Joins with the channels of the neighbouring spans: each wall meets the
  // same-side wall of its neighbour (the neighbour's chord moved by this
  // channel's half-width).
  auto crossing = [](const ZcGePoint2d& a0, const ZcGePoint2d& a1, const ZcGePoint2d& b0, const ZcGePoint2d& b1,
                     ZcGePoint2d& x) {
    const ZcGeVector2d r = a1 - a0, q = b1 - b0;
    const double den = r.x * q.y - r.y * q.x;
    if (std::fabs(den) < 1e-12) return false;
    const double t = ((b0.x - a0.x) * q.y - (b0.y - a0.y) * q.x) / den;
    x = a0 + r * t;
    return true;
  };
  const int n = net->numVerts();
  auto neighbourChord = [&](int span, ZcGePoint2d& a, ZcGePoint2d& c) {
    ZcGePoint3d a3, c3;
    if (!ChannelChord(*net, span, a3, c3)) return false;
    a.set(a3.x, a3.y);
    c.set(c3.x, c3.y);
    return a.distanceTo(c) > 0.0;
  };
  const KxDbSegmentInfo* previous = net->segmentInfo(index - 1);
  const KxDbSegmentInfo* next = net->segmentInfo(index + 1);
  ZcGePoint2d a, c, x;
  if (n > 2 && index > 0 && previous != nullptr && previous->isInChannel() != 0 && neighbourChord(index - 1, a, c)) {
    const ZcGeVector2d pv = ZcGeVector2d(-(c - a).y, (c - a).x).normal() * b;
    for (int w = 0; w < 2; ++w) {
      const double side = w == 0 ? -1.0 : 1.0;
      Wall& wall = walls[w];
      const ZcGePoint2d pa = a + pv * side, pc = c + pv * side;
      if (!crossing(wall.start, wall.end, pa, pc, x)) continue;
      const double length = wall.start.distanceTo(wall.end);
      if ((length > wall.end.distanceTo(x) || !wall.startCut) && x.distanceTo(wall.start) < x.distanceTo(wall.end) &&
          x.distanceTo(pc) < x.distanceTo(pa)) {
        wall.start = x;
        wall.startCut = true;
      }
    }
  }
  if (index < n - 2 && next != nullptr && next->isInChannel() != 0 && neighbourChord(index + 1, a, c)) {
    const ZcGeVector2d nv = ZcGeVector2d(-(c - a).y, (c - a).x).normal() * b;
    for (int w = 0; w < 2; ++w) {
      const double side = w == 0 ? -1.0 : 1.0;
      Wall& wall = walls[w];
      const ZcGePoint2d na = a + nv * side, nc = c + nv * side;
      if (!crossing(wall.start, wall.end, na, nc, x)) continue;
      const double length = wall.start.distanceTo(wall.end);
      if ((length > wall.start.distanceTo(x) || !wall.endCut) && x.distanceTo(wall.end) < x.distanceTo(wall.start) &&
          x.distanceTo(na) < x.distanceTo(nc)) {
        wall.end = x;
        wall.endCut = true;
      }
    }
  }
  // The pipe axes of the neighbouring spans end the walls they cross.
  auto crossingWithin = [&crossing](const ZcGePoint2d& a0, const ZcGePoint2d& a1, const ZcGePoint2d& b0,
                                    const ZcGePoint2d& b1, ZcGePoint2d& x) {
    if (!crossing(a0, a1, b0, b1, x)) return false;
    auto within = [&x](const ZcGePoint2d& p, const ZcGePoint2d& q) {
      const ZcGeVector2d d = q - p;
      const double len2 = d.dotProduct(d);
      if (!(len2 > 0.0)) return false;
      const double t = (x - p).dotProduct(d) / len2;
      return t >= -1e-12 && t <= 1.0 + 1e-12;
    };
    return within(a0, a1) && within(b0, b1);
  };
  if (previous != nullptr && index >= 1) {
    ZcGePoint2d p0, p1;
    net->getPointAt(index - 1, p0);
    net->getPointAt(index, p1);
    for (Wall& wall : walls) {
      if (!crossingWithin(wall.start, wall.end, p0, p1, x)) continue;
      if (wall.start.distanceTo(wall.end) > wall.end.distanceTo(x) || !wall.startCut) wall.start = x;
    }
  }
  if (next != nullptr && index + 2 < n) {
    ZcGePoint2d p0, p1;
    net->getPointAt(index + 1, p0);
    net->getPointAt(index + 2, p1);
    for (Wall& wall : walls) {
      if (!crossingWithin(wall.start, wall.end, p0, p1, x)) continue;
      if (wall.start.distanceTo(wall.end) > wall.start.distanceTo(x) || !wall.endCut) wall.end = x;
    }
  }
  for (int w = 0; w < 2; ++w) {
    ZcDbLine wall(ZcGePoint3d(walls[w].start.x, walls[w].start.y, 0.0),
                  ZcGePoint3d(walls[w].end.x, walls[w].end.y, 0.0));
    wall.setColorIndex(net->colorIndex());
    if (!layer.isNull()) wall.setLayer(layer);
    draw->geometry().draw(&wall);
  }
  return 1;
}

// --- 3D ---

int KxDbChannel::draw3d(ZcGiWorldDraw* draw) const {
  if (m_pOwnerSegment == nullptr) return 0;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  // As in plan: no net or no context would be dereferenced (a crash), and
  // a segment outside its net's list has no span.
  if (net == nullptr || draw == nullptr) return 1;
  const int index = net->segmentIndex(m_pOwnerSegment);
  ZcGePoint3d from3, to3;
  if (index < 0 || !ChannelChord(*net, index, from3, to3)) return 1;
  const double os = kxobGetOutputScale(nullptr);
  const int n = std::max(m_pOwnerSegment->pipeCount(), m_pOwnerSegment->cableCount());
  const bool pipe = net->isPipe() != 0;
  double extra = 0.0;
  if (net->isDrawMultiPipe() != 0) extra = (n - 1) * (pipe ? os * m_pOwnerSegment->pipeDiam() : 0.1);
  ZcGePoint2d s(from3.x, from3.y), e(to3.x, to3.y);
  ZcArray<ZcGePoint2d> points;
  if (KxDbVertex* v = net->vertex(index);
      v != nullptr && v->getIntersectPoint(s, e, 0.0, points) != 0 && !points.isEmpty())
    s = points[0];
  points.setLogicalLength(0);
  if (KxDbVertex* v = net->vertex(index + 1); v != nullptr && v->getIntersectPoint(s, e, 0.0, points) != 0 &&
                                             !points.isEmpty())
    e = points[0];
  const ZcGePoint3d start(s.x, s.y, m_pOwnerSegment->zInStartOfSegment());
  const ZcGePoint3d end(e.x, e.y, m_pOwnerSegment->zInEndOfSegment());
  const ZcGeVector3d d = end - start;
  const ZcGeVector2d side = ZcGeVector2d(-d.y, d.x).normal() * (os * 0.5 + extra);
  const double h = pipe ? os * m_pOwnerSegment->pipeDiam() : 0.2;
  const ZcGeVector3d u(side.x, side.y, 0.0), up(0.0, 0.0, h);
  const ZcGePoint3d corners[5] = {start - u, start - u + up, start + u + up, start + u, start - u};
  draw->subEntityTraits().setThickness(d.length());
  for (int i = 0; i < 4; ++i) {
    ZcDbLine edge(corners[i], corners[i + 1]);
    edge.setNormal(d.normal());
    edge.setThickness(d.length());
    edge.worldDraw(draw);
  }
  draw->subEntityTraits().setThickness(0.0);
  return 1;
}
