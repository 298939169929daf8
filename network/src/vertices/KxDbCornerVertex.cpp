#include "KxDbCornerVertex.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <db/entities/Circle.h>

#include <cmath>
#include <numbers>

// --- corner vertex ---

KxDbCornerVertex::KxDbCornerVertex(KxDbNet* net) : KxDbVertex(net) {}
KxDbCornerVertex::~KxDbCornerVertex() = default;
KxDbVertex::TypeVertex KxDbCornerVertex::typeVertex() const { return kCornerVertex; }
int KxDbCornerVertex::isKindOf(TypeVertex type) const { return type == kCornerVertex || type == kVertex ? 1 : 0; }
KxDbVertex::TypeVertexNumber KxDbCornerVertex::typeVertexNumber() const { return kNumberTurn; }

// --- compensator vertex ---

KxDbCompensatorVertex::KxDbCompensatorVertex(KxDbNet* net) : KxDbCornerVertex(net) {}
KxDbCompensatorVertex::~KxDbCompensatorVertex() = default;
KxDbVertex::TypeVertex KxDbCompensatorVertex::typeVertex() const { return kCompensatorVertex; }

int KxDbCompensatorVertex::isKindOf(TypeVertex type) const {
  return type == kCompensatorVertex || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbCompensatorVertex::typeVertexNumber() const {
  return static_cast<TypeVertexNumber>(20);
}

int KxDbCompensatorVertex::copyFrom(KxDbVertex* other) {
  const int result = KxDbCornerVertex::copyFrom(other);
  if (other != nullptr && other != this && other->isKindOf(kCompensatorVertex) != 0)
    m_nNumber = static_cast<const KxDbCompensatorVertex*>(other)->m_nNumber;
  return result;
}

Zcad::ErrorStatus KxDbCompensatorVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCompensatorVertex::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return kxnt::refuse(filer, Zcad::eMakeMeProxy);
  if (version == 2) {
    int flag = 0;
    if (filer->readBoolean(&flag) != Zcad::eOk) return filer->filerStatus();
    m_nNumber = flag;
  } else if (version == 3) {
    if (filer->readInt32(&m_nNumber) != Zcad::eOk) return filer->filerStatus();
  } else {
    return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  }
  m_nVersion = version;
  return filer->filerStatus();
}

// --- stays ---

KxDbStayBase::KxDbStayBase(KxDbNet* net) : KxDbCornerVertex(net) {}
KxDbStayBase::~KxDbStayBase() = default;

int KxDbStayBase::isBreakEntity() const { return m_nTypeDrawing == 3 ? 1 : 0; }

void KxDbStayBase::copyStay(const KxDbStayBase& other) {
  m_nTypeDrawing = other.m_nTypeDrawing;
  m_dLength = other.m_dLength;
  m_dAcross = other.m_dAcross;
  m_dSize = other.m_dSize;
  m_dDrawDiam = other.m_dDrawDiam;
}

void KxDbStayBase::drawCircle(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr || ownerNet() == nullptr) return;
  const ZcGePoint2d v = coordinate2d();
  const double s = kxntkind::outputScale();
  const double r = s * m_dDrawDiam / 2.0;
  if (draw->isDragging()) {
    ZcDbCircle circle(ZcGePoint3d(v.x, v.y, 0.0), ZcGeVector3d::kZAxis, r);
    circle.setColorIndex(dragCircleInNetColour() ? ownerNet()->colorIndex()
                                                 : static_cast<std::uint16_t>(getColorIndex()));
    circle.worldDraw(draw);
    return;
  }
  ZcDbPolyline ring;
  ring.addVertexAt(0, ZcGePoint2d(v.x, v.y - r), 1.0);
  ring.addVertexAt(1, ZcGePoint2d(v.x, v.y + r), 1.0);
  ring.setClosed(true);
  ring.setConstantWidth(s * ownerNet()->linetypeScale() * ownerNet()->shaftLineWidth());
  ring.setColorIndex(static_cast<std::uint16_t>(getColorIndex()));
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) ring.setLayer(layer);
  draw->geometry().draw(&ring);
}

int KxDbStayBase::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr || ownerNet() == nullptr) return 1;
  KxDbVertex::draw2d(draw);
  if (m_nTypeDrawing == 2) return 1;
  if (m_nTypeDrawing == 3) {
    drawCircle(draw);
    return 1;
  }
  int index = -1;
  if (!indexInNet(index) || ownerNet()->numVerts() < 2) return 1;
  const KxDbNet* net = ownerNet();
  const int n = net->numVerts();
  const double s = kxntkind::outputScale();
  const ZcGePoint2d v = coordinate2d();
  const double h = s * (m_nTypeDrawing == 1 ? m_dSize : m_dAcross);
  ZcGePoint2d prev, next;
  ZcGeVector2d u;
  if (index == 0) {
    net->getPointAt(1, next);
    const ZcGeVector2d d = next - v;
    u.set(-d.y, d.x);
  } else if (index == n - 1) {
    net->getPointAt(n - 2, prev);
    const ZcGeVector2d d = prev - v;
    u.set(-d.y, d.x);
  } else {
    net->getPointAt(index - 1, prev);
    net->getPointAt(index + 1, next);
    const ZcGeVector2d toPrev = prev - v, toNext = next - v;
    const double half = (std::atan2(toPrev.y, toPrev.x) - std::atan2(toNext.y, toNext.x)) / 2.0;
    const ZcGePoint2d t = kxntkind::turned(ZcGePoint2d(toNext.x, toNext.y), ZcGePoint2d(0.0, 0.0), half);
    u.set(t.x, t.y);
  }
  if (u.length() <= 0.0) return 1;
  u = u.normal();
  const ZcGePoint2d a = v - u * (s * m_dLength), b = v + u * (s * m_dLength);
  const int colour = getColorIndex();
  const double width = draw->isDragging() ? 0.0 : s * net->linetypeScale() * net->shaftLineWidth();
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  if (m_nTypeDrawing == 0) kxntkind::drawPolyline(draw, {a, b}, false, colour, width);
  const double q = std::numbers::pi / 4.0;
  const ZcGeVector2d c(u.x * std::cos(q) - u.y * std::sin(q), u.x * std::sin(q) + u.y * std::cos(q));
  const ZcGeVector2d c2(-c.y, c.x);
  auto cross = [&](const ZcGePoint2d& centre) {
    kxntkind::drawPolyline(draw, {centre - c * h, centre + c * h}, false, colour, width);
    kxntkind::drawPolyline(draw, {centre - c2 * h, centre + c2 * h}, false, colour, width);
  };
  if (m_nTypeDrawing == 0) {
    cross(a);
    cross(b);
  } else if (m_nTypeDrawing == 1) {
    cross(v);
  }
  return 1;
}

int KxDbStayBase::draw3d(ZcGiWorldDraw* draw) const { return KxDbVertex::draw3d(draw); }

Zcad::ErrorStatus KxDbStayBase::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeDouble(m_dDrawDiam);
  filer->writeInt16(m_nTypeDrawing);
  filer->writeDouble(m_dLength);
  filer->writeDouble(m_dAcross);
  filer->writeDouble(m_dSize);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStayBase::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return kxnt::refuse(filer, Zcad::eMakeMeProxy);
  if (version < 1) return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  if (version == 2) filer->readDouble(&m_dDrawDiam);
  filer->readInt16(&m_nTypeDrawing);
  filer->readDouble(&m_dLength);
  filer->readDouble(&m_dAcross);
  filer->readDouble(&m_dSize);
  m_nVersion = version;
  return filer->filerStatus();
}

KxDbFixedStay::KxDbFixedStay(KxDbNet* net) : KxDbStayBase(net) {}
KxDbFixedStay::~KxDbFixedStay() = default;
KxDbVertex::TypeVertex KxDbFixedStay::typeVertex() const { return kFixedStay; }
int KxDbFixedStay::isKindOf(TypeVertex type) const {
  return type == kFixedStay || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}
KxDbVertex::TypeVertexNumber KxDbFixedStay::typeVertexNumber() const { return static_cast<TypeVertexNumber>(21); }

int KxDbFixedStay::copyFrom(KxDbVertex* other) {
  const int result = KxDbStayBase::copyFrom(other);
  if (other != nullptr && other != this && other->isKindOf(kFixedStay) != 0)
    copyStay(*static_cast<const KxDbStayBase*>(other));
  return result;
}

KxDbSlideStay::KxDbSlideStay(KxDbNet* net) : KxDbStayBase(net) {}
KxDbSlideStay::~KxDbSlideStay() = default;
KxDbVertex::TypeVertex KxDbSlideStay::typeVertex() const { return kSlideStay; }
int KxDbSlideStay::isKindOf(TypeVertex type) const {
  return type == kSlideStay || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}
KxDbVertex::TypeVertexNumber KxDbSlideStay::typeVertexNumber() const { return static_cast<TypeVertexNumber>(22); }

int KxDbSlideStay::copyFrom(KxDbVertex* other) {
  const int result = KxDbStayBase::copyFrom(other);
  if (other != nullptr && other != this && other->isKindOf(kSlideStay) != 0)
    copyStay(*static_cast<const KxDbStayBase*>(other));
  return result;
}
