#include "KxDbChannel.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include <db/entities/Line.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>

#include <algorithm>

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"

#include <db/DwgFiler.h>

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
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbChannel::dwgInFields(ZcDbDwgFiler* filer) {
  if (m_pOwnerSegment == nullptr) return Zcad::eOk;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  std::int16_t version = 0;
  if (net == nullptr || net->versionKxDbNet() >= 6) {
    if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  }
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version < 0) return Zcad::eDwgObjectImproperlyRead;
  std::int32_t id = 0;
  double width = 0, height = 0, thickness = 0;
  filer->readInt32(&id);
  filer->readDouble(&width);
  filer->readDouble(&height);
  filer->readDouble(&thickness);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_nId = id;
  m_dWidth = width;
  m_dHeight = height;
  m_dThickness = thickness;
  m_nVersion = version;
  return Zcad::eOk;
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
  if (m_pOwnerSegment == nullptr || draw == nullptr) return 0;
  const KxDbNet* net = m_pOwnerSegment->ownerNet();
  if (net == nullptr) return 0;
  const int index = net->segmentIndex(m_pOwnerSegment);
  ZcGePoint3d from3, to3;
  if (index < 0 || !ChannelChord(*net, index, from3, to3)) return 1;
  const ZcGePoint2d from(from3.x, from3.y), to(to3.x, to3.y);
  const ZcGeVector2d chord = to - from;
  if (chord.length() <= 0.0) return 1;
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
  for (double side : {-1.0, 1.0}) {
    const ZcGePoint2d s = from + v * side, e = to + v * side;
    // Three chords long until the wells at both ends cut it.
    const ZcGePoint2d farS = s - chord, farE = e + chord;
    ZcGePoint2d start = s, end = e, cut;
    if (ChannelCut(net->vertex(index), farS, farE, farE, cut)) start = cut;
    if (ChannelCut(net->vertex(index + 1), farS, farE, farS, cut)) end = cut;
    ZcDbLine wall(ZcGePoint3d(start.x, start.y, 0.0), ZcGePoint3d(end.x, end.y, 0.0));
    wall.setColorIndex(net->colorIndex());
    if (!layer.isNull()) wall.setLayer(layer);
    draw->geometry().draw(&wall);
  }
  return 1;
}
