/*
 * Implements several vertex kinds of a net (two connectors, the compensator and three gas
 * fittings) and enters these and the other kinds in the table of makers. Each kind adds its own
 * filing, copying or drawing to KxDbVertex and leaves the rest to that base. The gas fittings draw
 * through a shared draw2d, which checks the net and sets the colour before calling drawSymbol; the
 * symbols are built from points taken a short way along the net. registerVertexKinds installs the
 * makers together with the hooks for wells and connectors, and unregisterVertexKinds takes the
 * same set out again.
 */
#include "KxDbVertexKinds.h"

#include "KxDbChamberKinds.h"
#include "KxDbConnector.h"
#include "KxDbCornerVertex.h"
#include "KxDbDock.h"
#include "KxDbLight.h"
#include "KxDbNet.h"
#include "KxDbShaft.h"
#include "KxDbShaftKinds.h"
#include "KxNtFiling.h"
#include "KxNtHooks.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <primitives/KxDbFiling.h>

#include <cmath>

// --- connector to a building ---

KxDbConnectorToBuliding::KxDbConnectorToBuliding(KxDbNet* net) : KxDbVertex(net) {}
KxDbConnectorToBuliding::~KxDbConnectorToBuliding() = default;
KxDbVertex::TypeVertex KxDbConnectorToBuliding::typeVertex() const { return kConnectorToBuilding; }
// A kind answers to its own type and to the general kVertex, so a query for kVertex matches it as
// well; the other kinds here follow the same pattern.
int KxDbConnectorToBuliding::isKindOf(TypeVertex type) const {
  return type == kConnectorToBuilding || type == kVertex ? 1 : 0;
}
KxDbVertex::TypeVertexNumber KxDbConnectorToBuliding::typeVertexNumber() const {
  return static_cast<TypeVertexNumber>(m_bDirection != 0 ? 3 : 13);
}

Zcad::ErrorStatus KxDbConnectorToBuliding::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The version goes ahead of the base data because dwgInFields decides from it whether base data
  // follows at all. Any change of this order must be made in both methods.
  filer->writeInt16(kCurrentVersionNumber);
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeBoolean(m_bDirection);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbConnectorToBuliding::dwgInFields(ZcDbDwgFiler* filer) {
  // Nets stored before version 10 hold nothing for this kind.
  if (ownerNet() != nullptr && ownerNet()->versionKxDbNet() < 10) return Zcad::eOk;
  std::int16_t version = 0;
  // The version is checked before anything else is read, since the layout of the rest depends on
  // it. A failure leaves the members untouched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version,
                                                           kxob::NewerVersion::kRefuse, 2,
                                                           kxob::OlderVersion::kRefuseDamaged);
      es != Zcad::eOk)
    return es;
  // Only a version 3 record has the base vertex data between the version and the flag; in an older
  // accepted record the flag follows the version directly. dwgOutFields writes the base data
  // unconditionally, so raising kCurrentVersionNumber means widening this test too, or the flag
  // would be read from the wrong place.
  if (version == 3)
    if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  if (filer->readBoolean(&m_bDirection) != Zcad::eOk) return filer->filerStatus();
  // Stored only once the flag has been read, so a failed read keeps the previous version number.
  m_nVersion = version;
  return filer->filerStatus();
}

// --- connector to a construction ---

KxDbConnectorToConstruction::KxDbConnectorToConstruction(KxDbNet* net) : KxDbVertex(net) {}
KxDbConnectorToConstruction::~KxDbConnectorToConstruction() = default;
KxDbVertex::TypeVertex KxDbConnectorToConstruction::typeVertex() const { return kConnectorToConstruction; }
int KxDbConnectorToConstruction::isKindOf(TypeVertex type) const {
  return type == kConnectorToConstruction || type == kVertex ? 1 : 0;
}
CString KxDbConnectorToConstruction::textInscription() { return m_strInscription; }

int KxDbConnectorToConstruction::copyFrom(KxDbVertex* other) {
  KxDbVertex::copyFrom(other);
  // The type is compared before the static_cast, which does no check of its own. For null, for the
  // object itself or for another kind the inscription stays as it is, and the result is still 1.
  if (other != nullptr && other != this && other->typeVertex() == kConnectorToConstruction)
    m_strInscription = static_cast<const KxDbConnectorToConstruction*>(other)->m_strInscription;
  return 1;
}

int KxDbConnectorToConstruction::copyDrawingParam(KxDbVertex* other) { return KxDbVertex::copyDrawingParam(other); }

Zcad::ErrorStatus KxDbConnectorToConstruction::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeString(m_strInscription);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbConnectorToConstruction::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t version = 0;
  // A net older than version 6 has no version number here, so nothing is read and version stays 0.
  // A vertex without a net is read as having one.
  if (ownerNet() == nullptr || ownerNet()->versionKxDbNet() >= 6)
    if (const Zcad::ErrorStatus es =
            kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse, 0,
                                    kxob::OlderVersion::kRefuseDamaged);
        es != Zcad::eOk)
      return es;
  // The layouts build on each other: version 0 holds nothing, version 1 only the inscription,
  // version 2 the base data and then the inscription. The base data must be read first, as
  // dwgOutFields writes it first.
  if (version == 2)
    if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  if (version >= 1 && filer->readString(m_strInscription) != Zcad::eOk) return filer->filerStatus();
  m_nVersion = version;
  return filer->filerStatus();
}

// --- compensator ---

KxDbCompensator::KxDbCompensator(KxDbNet* net) : KxDbVertex(net) {}
KxDbCompensator::~KxDbCompensator() = default;
KxDbVertex::TypeVertex KxDbCompensator::typeVertex() const { return kCompensator; }
int KxDbCompensator::isKindOf(TypeVertex type) const { return type == kCompensator || type == kVertex ? 1 : 0; }
KxDbVertex::TypeVertexNumber KxDbCompensator::typeVertexNumber() const { return static_cast<TypeVertexNumber>(19); }
int KxDbCompensator::copyFrom(KxDbVertex* other) { return KxDbVertex::copyFrom(other); }
int KxDbCompensator::worldDraw(ZcGiWorldDraw* draw) { return KxDbVertex::worldDraw(draw); }

int KxDbCompensator::draw2d(ZcGiWorldDraw* draw) const {
  // In virtual mode nothing is drawn, yet the answer is 1, the same as the gas fittings give when
  // they skip their symbol.
  return isVirtualMode() != 0 ? 1 : KxDbVertex::draw2d(draw);
}

int KxDbCompensator::draw3d(ZcGiWorldDraw* draw) const {
  return isVirtualMode() != 0 ? 1 : KxDbVertex::draw3d(draw);
}

// Leaves the arrays as they came and still answers 1, so the compensator contributes no grips of
// its own.
int KxDbCompensator::getGripPoints(ZcArray<ZcGePoint3d>&, ZcArray<int>*, ZcArray<ZcGeVector2d>*, ZcArray<int>*,
                                   ZcArray<int>*) const {
  return 1;
}

int KxDbCompensator::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  KxDbVertex::moveGripPoint(indices, offset);
  return 1;
}

Zcad::ErrorStatus KxDbCompensator::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Here the base data comes first and the version after it, the reverse of the two connectors
  // above. dwgInFields relies on that order, so the two must change together.
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCompensator::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  // Nothing follows the version: any value reads alike.
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
      es != Zcad::eOk)
    return es;
  m_nVersion = version;
  return filer->filerStatus();
}

// --- gas fittings ---

// The symbol in plan and 3D alike, nothing in virtual mode.
#define KXNT_GAS_FITTING(Cls)                                                                                        \
  Cls::Cls(KxDbNet* net) : KxDbVertex(net) {}                                                                        \
  Cls::~Cls() = default;                                                                                             \
  int Cls::copyFrom(KxDbVertex* other) { return KxDbVertex::copyFrom(other); }                                      \
  int Cls::copyDrawingParam(KxDbVertex* other) { return KxDbVertex::copyDrawingParam(other); }                      \
  Zcad::ErrorStatus Cls::dwgOutFields(ZcDbDwgFiler* filer) const { return KxDbVertex::dwgOutFields(filer); }       \
  Zcad::ErrorStatus Cls::dwgInFields(ZcDbDwgFiler* filer) { return KxDbVertex::dwgInFields(filer); }               \
  int Cls::draw2d(ZcGiWorldDraw* draw) const {                                                                       \
    if (isVirtualMode() != 0 || draw == nullptr || ownerNet() == nullptr) return 1;                                 \
    draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(getColorIndex()));                                  \
    drawSymbol(draw);                                                                                                \
    return 1;                                                                                                        \
  }                                                                                                                  \
  int Cls::draw3d(ZcGiWorldDraw* draw) const { return draw2d(draw); }

// These kinds file exactly what KxDbVertex files, with no version of their own, so a new stored
// field would need a way to tell old records apart. The shared draw2d returns before drawSymbol
// when the net or the draw context is null, which is why the drawSymbol bodies use both unchecked.
KXNT_GAS_FITTING(KxDbGasTransition)
KXNT_GAS_FITTING(KxDbGasRegulator)
KXNT_GAS_FITTING(KxDbGasBibb)

#undef KXNT_GAS_FITTING

namespace {

// The net point at a distance, in plan.
bool GasPointAt(const KxDbNet& net, double d, ZcGePoint2d& point) {
  // The point is written only on success, so a caller's fallback starts from an untouched value.
  // The height is dropped.
  ZcGePoint3d p;
  if (net.getPointAtDist(d, p) != Zcad::eOk) return false;
  point.set(p.x, p.y);
  return true;
}

double GasWidth(const KxDbNet& net) {
  return kxntkind::outputScale() * net.linetypeScale() * net.shaftLineWidth();
}

// A plan vector at right angles to d, of the same length.
ZcGeVector2d GasPerp(const ZcGeVector2d& d) {
  // Which of the two sides comes out does not matter to the callers, as they use both the vector
  // and its opposite.
  const ZcGeVector3d p = ZcGeVector3d(d.x, d.y, 0.0).perpVector();
  return ZcGeVector2d(p.x, p.y);
}

void GasLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int colour) {
  // The line is a temporary that never enters a drawing database; it lies at height 0 whatever the
  // height of the net.
  ZcDbLine line(ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0));
  line.setColorIndex(static_cast<std::uint16_t>(colour));
  line.worldDraw(draw);
}

// The triangle with base corners P +- 1.5 p and apex P + 2.6 n; lines
// while dragging.
void GasTriangle(ZcGiWorldDraw* draw, const KxDbNet& net, const ZcGePoint2d& p, const ZcGeVector2d& d,
                 int colour, int dragColour) {
  // A zero vector has no direction, so there is no triangle to draw.
  if (d.length() <= 0.0) return;
  // n has length 1 while side keeps the length of d, so d sets the width of the base but not the
  // height. With p = (10, 0) and d = (2, 0) the base corners are (10, 3) and (10, -3) in some
  // order, and the apex is (12.6, 0).
  const ZcGeVector2d n = d.normal(), side = GasPerp(d);
  const ZcGePoint2d a = p + side * 1.5, b = p - side * 1.5, apex = p + n * 2.6;
  if (draw->isDragging()) {
    GasLine(draw, a, b, dragColour);
    GasLine(draw, b, apex, dragColour);
    GasLine(draw, apex, a, dragColour);
    return;
  }
  kxntkind::drawPolyline(draw, {a, b, apex}, true, colour, GasWidth(net));
}

}  // namespace

KxDbVertex::TypeVertex KxDbGasTransition::typeVertex() const { return kGasTransition; }
int KxDbGasTransition::isKindOf(TypeVertex type) const { return type == kGasTransition || type == kVertex ? 1 : 0; }

void KxDbGasTransition::drawSymbol(ZcGiWorldDraw* draw) const {
  // Relies on draw2d having checked the net; calling this directly on a vertex without one would
  // dereference null.
  const KxDbNet& net = *ownerNet();
  const double s = kxntkind::outputScale();
  const ZcGePoint2d v = coordinate2d();
  double d = 0.0;
  ZcGePoint2d p;
  const bool onNet = net.getDistAtPoint(ZcGePoint3d(v.x, v.y, 0.0), d) == Zcad::eOk;
  // The base of the triangle sits one unit back along the net. Where that point can't be had, as
  // when the vertex is not found on the net, it is placed before the first vertex instead, on the
  // first segment drawn backwards. With vertices (0, 0) and (10, 0) and a scale of 1, that gives p
  // = (-1, 0).
  if (!onNet || !GasPointAt(net, d - 1.0, p)) {
    ZcGePoint2d first = v, second = v + ZcGeVector2d(1.0, 0.0);
    net.getPointAt(0, first);
    // With a single vertex there is no second point to ask for, and the default one unit along X
    // gives the direction.
    if (net.numVerts() > 1) net.getPointAt(1, second);
    ZcGeVector2d back = first - second;
    // If the first two points coincide there is no direction to normalise, so the symbol is laid
    // along X.
    back = back.length() > 0.0 ? back.normal() : ZcGeVector2d(-1.0, 0.0);
    p = first + back * s;
  }
  // Points from the base towards the vertex, so the apex does too. For v = (5, 0), p = (4, 0) and
  // a scale of 2 it is (2, 0): the base runs between (4, 3) and (4, -3) and the apex is (6.6, 0).
  const ZcGeVector2d dir = (v - p) * s;
  if (dir.length() <= 0.0) return;
  const ZcGeVector2d n = dir.normal(), side = GasPerp(dir);
  const ZcGePoint2d a = p + side * 1.5, b = p - side * 1.5, apex = p + n * 2.6;
  ZcDbHatch fill;
  fill.setNormal(ZcGeVector3d::kZAxis);
  fill.setElevation(0.0);
  fill.setAssociative(true);
  fill.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  fill.setHatchStyle(ZcDbHatch::kNormal);
  fill.setColorIndex(static_cast<std::uint16_t>(getColorIndex()));
  ZcGePoint2dArray corners;
  corners.append(a);
  corners.append(b);
  corners.append(apex);
  // The loop takes one bulge for each corner; zero makes the side straight.
  ZcGeDoubleArray bulges;
  for (int i = 0; i < 3; ++i) bulges.append(0.0);
  fill.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, corners, bulges);
  // The fill is computed from the loop, so this has to come after appendLoop and before the hatch
  // is drawn.
  fill.evaluateHatch();
  draw->geometry().draw(&fill);
  // Outlines the same triangle on top of the fill, in the net's colour while dragging.
  GasTriangle(draw, net, p, dir, getColorIndex(), net.colorIndex());
}

KxDbVertex::TypeVertex KxDbGasRegulator::typeVertex() const { return kGasRegulator; }
int KxDbGasRegulator::isKindOf(TypeVertex type) const { return type == kGasRegulator || type == kVertex ? 1 : 0; }

void KxDbGasRegulator::drawSymbol(ZcGiWorldDraw* draw) const {
  const KxDbNet& net = *ownerNet();
  const double s = kxntkind::outputScale();
  const ZcGePoint2d v = coordinate2d();
  int index = -1;
  indexInNet(index);
  double d = 0.0;
  const bool onNet = net.getDistAtPoint(ZcGePoint3d(v.x, v.y, 0.0), d) == Zcad::eOk;
  ZcGePoint2d p;
  // The first vertex has no net behind it, so its symbol is set one unit ahead, or to the right by
  // the scale if that fails. Other vertices look back and draw nothing when no point is found. In
  // both cases the apex points at the vertex.
  if (index == 0) {
    if (!onNet || !GasPointAt(net, d + 1.0, p)) p = v + ZcGeVector2d(s, 0.0);
  } else if (!onNet || !GasPointAt(net, d - 1.0, p)) {
    return;
  }
  GasTriangle(draw, net, p, (v - p) * s, getColorIndex(), getColorIndex());
}

KxDbVertex::TypeVertex KxDbGasBibb::typeVertex() const { return kGasBibb; }
int KxDbGasBibb::isKindOf(TypeVertex type) const { return type == kGasBibb || type == kVertex ? 1 : 0; }

void KxDbGasBibb::drawSymbol(ZcGiWorldDraw* draw) const {
  const KxDbNet& net = *ownerNet();
  const double s = kxntkind::outputScale();
  const ZcGePoint2d v = coordinate2d();
  // Stands for a net of one vertex, which has no direction: the bar is then drawn across X.
  ZcGeVector2d dir(s, 0.0);
  if (net.numVerts() > 1) {
    double d = 0.0;
    ZcGePoint2d p;
    if (net.getDistAtPoint(ZcGePoint3d(v.x, v.y, 0.0), d) != Zcad::eOk) return;
    // Looks ahead first and back only if that fails, as at the end of the net. Either direction
    // gives the same bar, since it reaches equally far to both sides of the vertex.
    if (!GasPointAt(net, d + 1.0, p) && !GasPointAt(net, d - 1.0, p)) return;
    dir = (p - v) * s;
  }
  const ZcGeVector2d side = GasPerp(dir);
  const ZcGePoint2d a = v + side * 1.5, b = v - side * 1.5;
  if (draw->isDragging()) GasLine(draw, a, b, net.colorIndex());
  else kxntkind::drawPolyline(draw, {a, b}, false, getColorIndex(), GasWidth(net));
}

// --- registration ---

namespace {

template <class Kind>
KxDbVertex* MakeKind(KxDbNet* net) {
  return new Kind(net);
}

// Gives null both for a null vertex and for one that is not a shaft, so the well functions below
// need only this one test. Kinds derived from KxDbShaft pass.
KxDbShaft* AsShaft(KxDbVertex* v) { return dynamic_cast<KxDbShaft*>(v); }

void WellDrawnSize(KxDbVertex* well, double drawDiameter, double a, double b) {
  if (KxDbShaft* shaft = AsShaft(well)) {
    shaft->setDrawShaftDiameter(drawDiameter);
    shaft->setDrawChamberSize(a, b);
  }
}

void WellData(KxDbVertex* well, double diameter, const CString* ringType) {
  if (KxDbShaft* shaft = AsShaft(well)) {
    shaft->setShaftDiameter(diameter);
    // A null ring type means the diameter alone changes and the present ring type is kept.
    if (ringType != nullptr) shaft->setTypeRing(*ringType);
  }
}

double WellDiameter(const KxDbVertex* well) {
  // The const is cast away only because AsShaft takes a plain pointer; the shaft is just read
  // here.
  const KxDbShaft* shaft = AsShaft(const_cast<KxDbVertex*>(well));
  return shaft != nullptr ? shaft->shaftDiameter() : 0.0;
}

double WellDrawnDiameter(const KxDbVertex* well) {
  const KxDbShaft* shaft = AsShaft(const_cast<KxDbVertex*>(well));
  // A vertex that is not a shaft answers 1.0 here, while the real diameter and the bottom answer
  // 0.0.
  return shaft != nullptr ? shaft->drawShaftDiameter() : 1.0;
}

double WellBottom(const KxDbVertex* well) {
  const KxDbShaft* shaft = AsShaft(const_cast<KxDbVertex*>(well));
  return shaft != nullptr ? shaft->zBottom() : 0.0;
}

void JoinAtConnector(KxDbVertex* connector, const CString& netName, int vertexId) {
  if (auto* c = dynamic_cast<KxDbConnector*>(connector)) c->addJoinedNet(netName, vertexId);
}

struct KindMaker {
  int type;
  KxNtVertexMakeFunc make;
};

// Both registering and unregistering walk this table, so a new kind needs only a row here to be
// covered by both.
constexpr KindMaker kKindMakers[] = {
    {KxDbVertex::kConnector, &MakeKind<KxDbConnector>},
    {KxDbVertex::kShaft, &MakeKind<KxDbShaft>},
    {KxDbVertex::kChamber, &MakeKind<KxDbChamber>},
    {KxDbVertex::kFireHydrant, &MakeKind<KxDbFireHydrant>},
    {KxDbVertex::kHydroLock, &MakeKind<KxDbHydroLock>},
    {KxDbVertex::kLight, &MakeKind<KxDbLight>},
    {KxDbVertex::kDock, &MakeKind<KxDbDock>},
    {KxDbVertex::kCornerVertex, &MakeKind<KxDbCornerVertex>},
    {KxDbVertex::kConnectorToBuilding, &MakeKind<KxDbConnectorToBuliding>},
    {KxDbVertex::kConnectorToConstruction, &MakeKind<KxDbConnectorToConstruction>},
    {KxDbVertex::kGasTransition, &MakeKind<KxDbGasTransition>},
    {KxDbVertex::kGasRegulator, &MakeKind<KxDbGasRegulator>},
    {KxDbVertex::kGasBibb, &MakeKind<KxDbGasBibb>},
    {KxDbVertex::kStormCollector, &MakeKind<KxDbStormCollector>},
    {KxDbVertex::kWaterInlet, &MakeKind<KxDbWaterInlet>},
    {KxDbVertex::kCompensator, &MakeKind<KxDbCompensator>},
    {KxDbVertex::kCompensatorVertex, &MakeKind<KxDbCompensatorVertex>},
    {KxDbVertex::kFixedStay, &MakeKind<KxDbFixedStay>},
    {KxDbVertex::kSlideStay, &MakeKind<KxDbSlideStay>},
    {KxDbVertex::kVertexConstruction, &MakeKind<KxDbVertexConstruction>},
};

}  // namespace

namespace kxnt {

void registerVertexKinds() {
  for (const KindMaker& k : kKindMakers) setVertexMaker(k.type, k.make);
  KxNtWellHooks wells;
  wells.setDrawnSize = &WellDrawnSize;
  wells.setData = &WellData;
  wells.diameter = &WellDiameter;
  wells.drawnDiameter = &WellDrawnDiameter;
  wells.bottom = &WellBottom;
  setWellHooks(wells);
  setConnectorJoinHook(&JoinAtConnector);
}

// Undoes registerVertexKinds step by step, so that no maker or hook keeps pointing at the
// functions above. A hook added there has to be cleared here as well.
void unregisterVertexKinds() {
  for (const KindMaker& k : kKindMakers) setVertexMaker(k.type, nullptr);
  setWellHooks(KxNtWellHooks());
  setConnectorJoinHook(nullptr);
}

}  // namespace kxnt
