/*
 * Models a round shaft on a pipe net: its sizes and elevations, its plan and 3D symbols, its grips
 * and its stored record. Real and drawn sizes are held apart, and the symbol, grips and hit test
 * use the drawn diameter multiplied by the output scale. Top and bottom are worked out on each
 * call from the neighbouring segments of the owner net, so they follow the pipes. The setters and
 * the grip that change a drawn size first call growInscription, so the label keeps its distance
 * from the symbol's edge.
 */
#include "KxDbShaft.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Circle.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>

KxDbShaft::KxDbShaft(KxDbNet* net) : KxDbConnector(net) {}

KxDbShaft::~KxDbShaft() = default;

KxDbVertex::TypeVertex KxDbShaft::typeVertex() const { return kShaft; }

// Derived kinds test their own type and then fall back to this, so they also count as kShaft. The
// casts in copyFrom and copyDrawingParam rely on that answer.
int KxDbShaft::isKindOf(TypeVertex type) const { return type == kShaft || type == kConnector || type == kVertex; }

int KxDbShaft::isBreakEntity() const { return 1; }

KxDbVertex::TypeVertexNumber KxDbShaft::typeVertexNumber() const { return kNumberShaft; }

void KxDbShaft::setChamberSize(double a, double b) {
  if (!(a > 0.0) || !(b > 0.0)) return;
  assertWriteEnabled();
  m_dChamberA = a;
  m_dChamberB = b;
}

void KxDbShaft::setShaftDiameter(double d) {
  if (d < 0.0) return;
  assertWriteEnabled();
  m_dDiameter = d;
}

void KxDbShaft::growInscription(double by) {
  // Lengthens the label vector without changing its direction: (3, 0, 0) grown by 0.5 becomes
  // (3.5, 0, 0). A negative amount shortens it.
  const ZcGeVector3d v = vectorInscription();
  const double length = v.length();
  // A zero vector has no direction to grow along: it stays where it is.
  if (!(length > 0.0)) return;
  setVectorInscription(v + v / length * by);
}

void KxDbShaft::setDrawShaftDiameter(double d) {
  if (d < 0.0) return;
  assertWriteEnabled();
  // The ring's edge moves by half the change, so going from 1.0 to 2.0 pushes the label out by
  // 0.5. This has to run before the member is overwritten, because it needs the old diameter.
  growInscription((d - m_dDrawDiameter) / 2.0);
  m_dDrawDiameter = d;
}

void KxDbShaft::setDrawChamberSize(double a, double b) {
  if (a < 0.0 || b < 0.0) return;
  assertWriteEnabled();
  // Only the longer side counts: 2 x 3 changed to 2 x 5 moves the label by (5 - 3) / 2 = 1.0,
  // while 1 x 3 would leave it alone.
  growInscription((std::max(a, b) - std::max(m_dDrawChamberA, m_dDrawChamberB)) / 2.0);
  m_dDrawChamberA = a;
  m_dDrawChamberB = b;
}

void KxDbShaft::setZLotka(double z) {
  assertWriteEnabled();
  m_dZLotka = z;
  m_bZLotkaDefined = 1;
}

double KxDbShaft::zTop() const {
  int index = -1;
  if (!indexInNet(index)) return zRedTop();
  double top = zRedTop();
  // The segment before the shaft's index ends at the shaft and the one at the index starts there.
  // The null checks cover a shaft that lacks either.
  if (const KxDbSegmentInfo* in = ownerNet()->segmentInfo(index - 1); in != nullptr)
    top = std::max(top, in->zInEndOfSegment());
  if (const KxDbSegmentInfo* out = ownerNet()->segmentInfo(index); out != nullptr)
    top = std::max(top, out->zInStartOfSegment());
  return top;
}

double KxDbShaft::zBottom() const {
  int index = -1;
  // Tells "no segment found yet" from a real elevation of 0.0, so the first segment sets the
  // bottom even when it lies above zero.
  bool any = false;
  double bottom = 0.0;
  if (indexInNet(index)) {
    if (const KxDbSegmentInfo* in = ownerNet()->segmentInfo(index - 1); in != nullptr) {
      bottom = in->zInEndOfSegment();
      any = true;
    }
    if (const KxDbSegmentInfo* out = ownerNet()->segmentInfo(index); out != nullptr) {
      bottom = any ? std::min(bottom, out->zInStartOfSegment()) : out->zInStartOfSegment();
      any = true;
    }
  }
  // A set elevation can only lower the bottom. With pipe ends at 10.0 and 9.8, a value of 9.5
  // gives 9.5 and a value of 10.2 leaves 9.8.
  if (m_bZLotkaDefined != 0 && m_dZLotka < bottom) bottom = m_dZLotka;
  return bottom;
}

int KxDbShaft::copyFrom(KxDbVertex* other) {
  const int result = KxDbConnector::copyFrom(other);
  if (other == nullptr || other->isKindOf(kShaft) == 0) return result;
  const auto* source = static_cast<const KxDbShaft*>(other);
  // Takes the source's effective bottom, not its stored value: a source set to 10.2 with a pipe at
  // 9.8 hands over 9.8. The flag copied next decides whether this shaft uses it.
  m_dZLotka = source->zBottom();
  m_bZLotkaDefined = source->m_bZLotkaDefined;
  m_vecAxis = source->m_vecAxis;
  m_strMaterialRing = source->m_strMaterialRing;
  m_strTypeRing = source->m_strTypeRing;
  m_dDiameter = source->m_dDiameter;
  m_dDrawDiameter = source->m_dDrawDiameter;
  m_dChamberA = source->m_dChamberA;
  m_dChamberB = source->m_dChamberB;
  m_dDrawChamberA = source->m_dDrawChamberA;
  m_dDrawChamberB = source->m_dDrawChamberB;
  return result;
}

int KxDbShaft::copyDrawingParam(KxDbVertex* other) {
  const int result = KxDbConnector::copyDrawingParam(other);
  if (other == nullptr || other->isKindOf(kShaft) == 0) return result;
  const auto* source = static_cast<const KxDbShaft*>(other);
  m_vecAxis = source->m_vecAxis;
  m_dDrawDiameter = source->m_dDrawDiameter;
  m_dDrawChamberA = source->m_dDrawChamberA;
  m_dDrawChamberB = source->m_dDrawChamberB;
  return result;
}

int KxDbShaft::isPointInside(ZcGePoint2d point) {
  if (isVirtualMode() != 0) return 0;
  return coordinate2d().distanceTo(point) < kxntkind::outputScale() * m_dDrawDiameter ? 1 : 0;
}

ZcGePoint2d KxDbShaft::symbolCentre(bool shown) const {
  ZcGePoint2d centre = coordinate2d();
  // With `shown` false the offset applies whenever the scheme is defined; with true the net must
  // also be displaying its node schemes.
  const KxDbNodeScheme* scheme = nodeScheme();
  if (scheme->isDefined() && (!shown || (ownerNet() != nullptr && ownerNet()->isViewNodeScheme() != 0)))
    centre += scheme->offsetVector();
  return centre;
}

double KxDbShaft::lineWidth() const {
  if (ownerNet() == nullptr) return 0.0;
  return kxntkind::outputScale() * ownerNet()->linetypeScale() * ownerNet()->shaftLineWidth();
}

// --- drawing ---

int KxDbShaft::worldDraw(ZcGiWorldDraw* draw) { return KxDbVertex::worldDraw(draw); }

int KxDbShaft::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  const ZcGePoint2d q = symbolCentre(false);
  const double r = kxntkind::outputScale() * m_dDrawDiameter * 0.5;
  if (draw->isDragging()) {
    ZcDbCircle circle(ZcGePoint3d(q.x, q.y, 0.0), ZcGeVector3d::kZAxis, r);
    circle.setColorIndex(static_cast<std::uint16_t>(getColorIndex()));
    circle.worldDraw(draw);
  } else {
    ZcDbPolyline ring;
    // A bulge of 1.0 makes each segment a half circle, so two vertices close into a full ring. The
    // polyline can carry the line width, which the plain circle used while dragging goes without.
    ring.addVertexAt(0, ZcGePoint2d(q.x, q.y - r), 1.0);
    ring.addVertexAt(1, ZcGePoint2d(q.x, q.y + r), 1.0);
    ring.setClosed(true);
    ring.setConstantWidth(lineWidth());
    ring.setColorIndex(static_cast<std::uint16_t>(getColorIndex()));
    const ZcDbObjectId layer = draw->subEntityTraits().layerId();
    if (!layer.isNull()) ring.setLayer(layer);
    draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(getColorIndex()));
    draw->geometry().draw(&ring);
  }
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  if (nodeScheme()->isDefined() && ownerNet() != nullptr && ownerNet()->isViewNodeScheme() != 0)
    nodeScheme()->draw2d(draw);
  return 1;
}

int KxDbShaft::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  const ZcGePoint2d q = symbolCentre(false);
  const double bottom = zBottom();
  if (ownerNet() != nullptr) draw->subEntityTraits().setColor(ownerNet()->colorIndex());
  // Thickness extrudes the circle along Z from bottom to top, which makes a cylinder. It is put
  // back to zero before the label is drawn, so the label is not extruded.
  draw->subEntityTraits().setThickness(std::fabs(zTop() - bottom));
  draw->geometry().circle(ZcGePoint3d(q.x, q.y, bottom), kxntkind::outputScale() * m_dDrawDiameter * 0.5,
                          ZcGeVector3d::kZAxis);
  draw->subEntityTraits().setThickness(0.0);
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

// --- grips ---

int KxDbShaft::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                             ZcArray<int>* kinds, ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  const double r = kxntkind::outputScale() * m_dDrawDiameter * 0.5;
  ZcGeVector2d offset(-r, 0.0);
  const KxDbNodeScheme* scheme = nodeScheme();
  if (scheme->isDefined() && ownerNet() != nullptr && ownerNet()->isViewNodeScheme() != 0)
    offset = scheme->vectorMainWay().normal() * r;
  const ZcGePoint2d p = coordinate2d();
  // The diameter grip goes in first and the base class's grips follow. moveGripPoint depends on
  // this order: it takes index 0 as the diameter and index 1 as the label.
  points.append(ZcGePoint3d(p.x + offset.x, p.y + offset.y, zTop()));
  if (types != nullptr) types->append(kKxObGripTriangleUp);
  if (directions != nullptr) directions->append(ZcGeVector2d(1.0, 0.0));
  if (kinds != nullptr) kinds->append(2);
  if (ownerIds != nullptr) ownerIds->append(id());
  KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbShaft::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  const double scale = kxntkind::outputScale();
  if (indices.contains(0)) {
    ZcArray<ZcGePoint3d> grips;
    getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
    if (!grips.isEmpty()) {
      const ZcGePoint2d p = coordinate2d();
      const ZcGePoint2d moved(grips[0].x + offset.x, grips[0].y + offset.y);
      // Dividing by the scale returns to the stored unit: at scale 0.5, a grip 1.5 from the centre
      // gives 2 * 1.5 / 0.5 = 6. A grip dropped on the centre changes nothing.
      const double d = 2.0 * p.distanceTo(moved) / scale;
      if (std::fabs(d) > 1e-10) {
        growInscription((d - m_dDrawDiameter) / 2.0);
        m_dDrawDiameter = d;
        KxDbNodeScheme* scheme = nodeScheme();
        if (scheme->isDefined() && ownerNet() != nullptr && ownerNet()->isViewNodeScheme() != 0)
          scheme->setVectorMainWay(moved - p);
      }
    }
  }
  // The label vector is stored unscaled, so the drag is divided by the scale first.
  if (indices.contains(1)) setVectorInscription(vectorInscription() + offset / scale);
  return 1;
}

// --- record ---

Zcad::ErrorStatus KxDbShaft::dwgOutFields(ZcDbDwgFiler* filer) const { return dwgOutShaftFields(filer, m_vecAxis); }

Zcad::ErrorStatus KxDbShaft::dwgOutShaftFields(ZcDbDwgFiler* filer, const ZcGeVector2d& axis) const {
  if (const Zcad::ErrorStatus es = KxDbConnector::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeBoolean(m_bZLotkaDefined);
  // The elevation is in the record only when the flag is set. dwgInFields tests the same flag, so
  // changing one side alone would shift every field read after it.
  if (m_bZLotkaDefined != 0) filer->writeDouble(m_dZLotka);
  filer->writeVector2d(axis);
  filer->writeDouble(m_dDrawDiameter);
  filer->writeDouble(m_dDrawChamberA);
  filer->writeDouble(m_dDrawChamberB);
  filer->writeString(m_strMaterialRing);
  filer->writeString(m_strTypeRing);
  filer->writeDouble(m_dDiameter);
  filer->writeDouble(m_dChamberA);
  filer->writeDouble(m_dChamberB);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbShaft::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbConnector::dwgInFields(filer); es != Zcad::eOk) return es;
  // A net stored before version 6 holds no shaft version: its fields are
  // those of version 0.
  std::int16_t version = 0;
  if (ownerNet() == nullptr || ownerNet()->versionKxDbNet() >= 6) filer->readInt16(&version);
  m_nShaftVersion = version;
  // Versions 0 and 1 share the layout; any other reads no shaft field.
  if (version != 0 && version != 1) return Zcad::eOk;
  filer->readBoolean(&m_bZLotkaDefined);
  if (m_bZLotkaDefined != 0) filer->readDouble(&m_dZLotka);
  filer->readVector2d(&m_vecAxis);
  filer->readDouble(&m_dDrawDiameter);
  filer->readDouble(&m_dDrawChamberA);
  filer->readDouble(&m_dDrawChamberB);
  filer->readString(m_strMaterialRing);
  filer->readString(m_strTypeRing);
  filer->readDouble(&m_dDiameter);
  filer->readDouble(&m_dChamberA);
  filer->readDouble(&m_dChamberB);
  // A record cut short is reported by the filer's own status, which the net
  // checks after its vertices.
  return Zcad::eOk;
}
