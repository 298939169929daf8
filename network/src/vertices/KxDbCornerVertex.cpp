/*
 * Provides a plain corner vertex and three kinds built on it: a compensator that stores a number,
 * and two stays that draw a symbol. Both stays turn their members into a StayShape, and shared
 * helpers draw and file that shape, so a change to a helper affects both. Drawing runs the base
 * vertex first, then a circle for type 3 or the bar and crosses for types 0 and 1. The records of
 * these three kinds start with the base vertex record, followed by a version that tells the reader
 * which fields come next.
 */
#include "KxDbCornerVertex.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Circle.h>
#include <primitives/KxDbFiling.h>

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
  // Answers to whatever a corner vertex answers to, so a test for kCornerVertex or kVertex accepts
  // a compensator as well.
  return type == kCompensatorVertex || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbCompensatorVertex::typeVertexNumber() const {
  return static_cast<TypeVertexNumber>(20);
}

int KxDbCompensatorVertex::copyFrom(KxDbVertex* other) {
  const int result = KxDbCornerVertex::copyFrom(other);
  // A copy from another kind takes the base part only and keeps the present number; the kind test
  // guards the cast.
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
  // Versions 2 and 3 are the only ones stored.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version,
                                                           kxob::NewerVersion::kRefuse, 2,
                                                           kxob::OlderVersion::kRefuseDamaged);
      es != Zcad::eOk)
    return es;
  // Version 2 filed a Boolean, which becomes the number directly; the other branch reads a full
  // Int32. The branch must match what was written, or everything filed after it would be read from
  // the wrong place.
  if (version == 2) {
    int flag = 0;
    if (filer->readBoolean(&flag) != Zcad::eOk) return filer->filerStatus();
    m_nNumber = flag;
  } else {
    if (filer->readInt32(&m_nNumber) != Zcad::eOk) return filer->filerStatus();
  }
  // Set only after the value was read, so a failed read leaves the earlier version in place.
  m_nVersion = version;
  return filer->filerStatus();
}

// --- stays ---

namespace {

// What the two stays draw and file alike, taken from either one.
struct StayShape {
  // Member order matters: both ShapeOf functions fill the struct by position, and the last four
  // members are all doubles, so swapping two of them would still compile.
  std::int16_t type = 0;
  double length = 6.0;
  double across = 2.0;
  double size = 4.0;
  double drawDiam = 2.0;
};

void StayCircle(const KxDbVertex& stay, const StayShape& shape, bool dragInNetColour, ZcGiWorldDraw* draw) {
  const KxDbNet* net = stay.ownerNet();
  if (stay.isVirtualMode() != 0 || draw == nullptr || net == nullptr) return;
  const ZcGePoint2d v = stay.coordinate2d();
  const double s = kxntkind::outputScale();
  // drawDiam is a diameter before scaling: an output scale of 2 and a drawDiam of 2.0 give a
  // radius of 2.0.
  const double r = s * shape.drawDiam / 2.0;
  // A drag gets a bare circle. Its colour is the net's for the fixed stay and the stay's own for
  // the slide stay; outside a drag both use the stay's own.
  if (draw->isDragging()) {
    ZcDbCircle circle(ZcGePoint3d(v.x, v.y, 0.0), ZcGeVector3d::kZAxis, r);
    circle.setColorIndex(dragInNetColour ? net->colorIndex() : static_cast<std::uint16_t>(stay.getColorIndex()));
    circle.worldDraw(draw);
    return;
  }
  ZcDbPolyline ring;
  // A bulge of 1.0 is a half circle, so two vertices one diameter apart and the closing flag make
  // a full ring, which can carry a line width.
  ring.addVertexAt(0, ZcGePoint2d(v.x, v.y - r), 1.0);
  ring.addVertexAt(1, ZcGePoint2d(v.x, v.y + r), 1.0);
  ring.setClosed(true);
  ring.setConstantWidth(s * net->linetypeScale() * net->shaftLineWidth());
  ring.setColorIndex(static_cast<std::uint16_t>(stay.getColorIndex()));
  // The ring goes on the layer currently set in the draw traits, unless that id is null.
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) ring.setLayer(layer);
  draw->geometry().draw(&ring);
}

// The bar and crosses of types 0 and 1 (the inscription and the node scheme
// are the base's; type 3 draws its circle).
void StaySymbol(const KxDbVertex& stay, const StayShape& shape, ZcGiWorldDraw* draw) {
  // Expects draw and the owner net to be tested already, as draw2d of both stays does. A stay not
  // found in its net, or alone in it, has no segment to take a direction from and draws nothing.
  int index = -1;
  const KxDbNet* net = stay.ownerNet();
  if (net->getVertexIndex(stay.id(), index) == 0 || net->numVerts() < 2) return;
  const int n = net->numVerts();
  const double s = kxntkind::outputScale();
  const ZcGePoint2d v = stay.coordinate2d();
  // This is half a stroke of the cross. Type 0 at scale 1 with across 2.0 gets strokes 4.0 long.
  const double h = s * (shape.type == 1 ? shape.size : shape.across);
  ZcGePoint2d prev, next;
  ZcGeVector2d u;
  // At either end of the net the direction is square to the one neighbouring segment: a neighbour
  // at (3, 0) gives (0, 3).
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
    // Between two neighbours the symbol lies on the line that halves the corner. With prev at 180
    // degrees and next at 0, half is 90 degrees, so a straight run gets a bar square to it. The
    // difference of the two angles can be a full turn off, which only flips u, and the symbol
    // looks the same both ways round.
    const double half = (std::atan2(toPrev.y, toPrev.x) - std::atan2(toNext.y, toNext.x)) / 2.0;
    const ZcGePoint2d t = kxntkind::turned(ZcGePoint2d(toNext.x, toNext.y), ZcGePoint2d(0.0, 0.0), half);
    u.set(t.x, t.y);
  }
  // A neighbour lying exactly on the stay can give a zero vector, which has no direction to
  // normalise.
  if (u.length() <= 0.0) return;
  u = u.normal();
  // The length is measured from the vertex to one end: at scale 1, length 6.0 puts a and b 12.0
  // apart.
  const ZcGePoint2d a = v - u * (s * shape.length), b = v + u * (s * shape.length);
  const int colour = stay.getColorIndex();
  const double width = draw->isDragging() ? 0.0 : s * net->linetypeScale() * net->shaftLineWidth();
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  if (shape.type == 0) kxntkind::drawPolyline(draw, {a, b}, false, colour, width);
  const double q = std::numbers::pi / 4.0;
  // Turning u by 45 degrees and adding its perpendicular c2 sets the cross diagonally to the bar.
  const ZcGeVector2d c(u.x * std::cos(q) - u.y * std::sin(q), u.x * std::sin(q) + u.y * std::cos(q));
  const ZcGeVector2d c2(-c.y, c.x);
  auto cross = [&](const ZcGePoint2d& centre) {
    kxntkind::drawPolyline(draw, {centre - c * h, centre + c * h}, false, colour, width);
    kxntkind::drawPolyline(draw, {centre - c2 * h, centre + c2 * h}, false, colour, width);
  };
  // Type 0 has a cross at each end of its bar; type 1 has a single cross on the vertex and no bar.
  if (shape.type == 0) {
    cross(a);
    cross(b);
  } else if (shape.type == 1) {
    cross(v);
  }
}

void StayOut(ZcDbDwgFiler* filer, std::int16_t version, const StayShape& shape) {
  // StayIn reads in this order. The diameter is written for whatever version is passed, yet read
  // only for version 2, so raising a stay's version number means changing that test too.
  filer->writeInt16(version);
  filer->writeDouble(shape.drawDiam);
  filer->writeInt16(shape.type);
  filer->writeDouble(shape.length);
  filer->writeDouble(shape.across);
  filer->writeDouble(shape.size);
}

// The stay's own part after the vertex record; the version read, or the
// refusal of a version that is not listed.
Zcad::ErrorStatus StayIn(ZcDbDwgFiler* filer, std::int16_t current, StayShape& shape, std::int16_t& version) {
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, current, version, kxob::NewerVersion::kRefuse, 1,
                                                           kxob::OlderVersion::kRefuseDamaged);
      es != Zcad::eOk)
    return es;
  // A version 1 record holds no diameter, so the shape keeps the one its caller put in.
  if (version == 2) filer->readDouble(&shape.drawDiam);
  filer->readInt16(&shape.type);
  filer->readDouble(&shape.length);
  filer->readDouble(&shape.across);
  filer->readDouble(&shape.size);
  return filer->filerStatus();
}

StayShape ShapeOf(const KxDbFixedStay& stay) {
  return StayShape{stay.getTypeDrawing(), stay.getFStayLength(), stay.getFStayAccros(), stay.getFStaySize(),
                   stay.drawDiam()};
}

StayShape ShapeOf(const KxDbSlideStay& stay) {
  return StayShape{stay.getTypeDrawing(), stay.getSStayLength(), stay.getSStayAccros(), stay.getSStaySize(),
                   stay.drawDiam()};
}

}  // namespace

KxDbFixedStay::KxDbFixedStay(KxDbNet* net) : KxDbCornerVertex(net) {}
KxDbFixedStay::~KxDbFixedStay() = default;
KxDbVertex::TypeVertex KxDbFixedStay::typeVertex() const { return kFixedStay; }
int KxDbFixedStay::isKindOf(TypeVertex type) const {
  return type == kFixedStay || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}
KxDbVertex::TypeVertexNumber KxDbFixedStay::typeVertexNumber() const { return static_cast<TypeVertexNumber>(21); }
// Type 3 is the one drawn as a circle instead of a bar or cross.
int KxDbFixedStay::isBreakEntity() const { return m_nTypeDrawing == 3 ? 1 : 0; }

int KxDbFixedStay::copyFrom(KxDbVertex* other) {
  const int result = KxDbCornerVertex::copyFrom(other);
  // The drawing values come only from another fixed stay. The stored version m_nVersion is not
  // copied.
  if (other != nullptr && other != this && other->isKindOf(kFixedStay) != 0) {
    const auto* source = static_cast<const KxDbFixedStay*>(other);
    m_nTypeDrawing = source->m_nTypeDrawing;
    m_dLength = source->m_dLength;
    m_dAcross = source->m_dAcross;
    m_dSize = source->m_dSize;
    m_dDrawDiam = source->m_dDrawDiam;
  }
  return result;
}

void KxDbFixedStay::drawCircle(ZcGiWorldDraw* draw) const { StayCircle(*this, ShapeOf(*this), true, draw); }

int KxDbFixedStay::draw2d(ZcGiWorldDraw* draw) const {
  // The guard comes first because StaySymbol uses the net and draw without testing them.
  if (isVirtualMode() != 0 || draw == nullptr || ownerNet() == nullptr) return 1;
  KxDbVertex::draw2d(draw);
  // Type 2 shows nothing beyond what the base vertex draws.
  if (m_nTypeDrawing == 3) drawCircle(draw);
  else if (m_nTypeDrawing != 2) StaySymbol(*this, ShapeOf(*this), draw);
  return 1;
}

Zcad::ErrorStatus KxDbFixedStay::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  StayOut(filer, kCurrentVersionNumber, ShapeOf(*this));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbFixedStay::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  // Starting from the present values means that a field the record lacks, such as the diameter in
  // version 1, stays as it was.
  StayShape shape = ShapeOf(*this);
  std::int16_t version = 0;
  const Zcad::ErrorStatus es = StayIn(filer, kCurrentVersionNumber, shape, version);
  // The version decides here, not es: a read that breaks off after an accepted version still hands
  // over what the shape holds, and the caller learns of the error from the returned status.
  if (version >= 1 && version <= kCurrentVersionNumber) {
    m_nTypeDrawing = shape.type;
    m_dLength = shape.length;
    m_dAcross = shape.across;
    m_dSize = shape.size;
    m_dDrawDiam = shape.drawDiam;
    m_nVersion = version;
  }
  return es;
}

KxDbSlideStay::KxDbSlideStay(KxDbNet* net) : KxDbCornerVertex(net) {}
KxDbSlideStay::~KxDbSlideStay() = default;
KxDbVertex::TypeVertex KxDbSlideStay::typeVertex() const { return kSlideStay; }
int KxDbSlideStay::isKindOf(TypeVertex type) const {
  return type == kSlideStay || KxDbCornerVertex::isKindOf(type) != 0 ? 1 : 0;
}
KxDbVertex::TypeVertexNumber KxDbSlideStay::typeVertexNumber() const { return static_cast<TypeVertexNumber>(22); }
int KxDbSlideStay::isBreakEntity() const { return m_nTypeDrawing == 3 ? 1 : 0; }

int KxDbSlideStay::copyFrom(KxDbVertex* other) {
  const int result = KxDbCornerVertex::copyFrom(other);
  if (other != nullptr && other != this && other->isKindOf(kSlideStay) != 0) {
    const auto* source = static_cast<const KxDbSlideStay*>(other);
    m_nTypeDrawing = source->m_nTypeDrawing;
    m_dLength = source->m_dLength;
    m_dAcross = source->m_dAcross;
    m_dSize = source->m_dSize;
    m_dDrawDiam = source->m_dDrawDiam;
  }
  return result;
}

// The false keeps the stay's own colour during a drag, where the fixed stay shows the net's.
void KxDbSlideStay::drawCircle(ZcGiWorldDraw* draw) const { StayCircle(*this, ShapeOf(*this), false, draw); }

int KxDbSlideStay::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr || ownerNet() == nullptr) return 1;
  KxDbVertex::draw2d(draw);
  if (m_nTypeDrawing == 3) drawCircle(draw);
  else if (m_nTypeDrawing != 2) StaySymbol(*this, ShapeOf(*this), draw);
  return 1;
}

Zcad::ErrorStatus KxDbSlideStay::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  StayOut(filer, kCurrentVersionNumber, ShapeOf(*this));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSlideStay::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  StayShape shape = ShapeOf(*this);
  std::int16_t version = 0;
  const Zcad::ErrorStatus es = StayIn(filer, kCurrentVersionNumber, shape, version);
  // The members are filled from the shape by the same rule as in the fixed stay, so a field added
  // to StayShape has to be added in both classes.
  if (version >= 1 && version <= kCurrentVersionNumber) {
    m_nTypeDrawing = shape.type;
    m_dLength = shape.length;
    m_dAcross = shape.across;
    m_dSize = shape.size;
    m_dDrawDiam = shape.drawDiam;
    m_nVersion = version;
  }
  return es;
}

