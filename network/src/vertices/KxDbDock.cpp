/*
 * Draws, edits and files a dock, a connector shown as a rectangle in plan and as a column under a
 * slab in 3D. The draw size and the axis vector define the rectangle, and both drawings and the
 * grips turn it by the same angle, so a new axis or size shows in all of them. A second pair of
 * sizes is kept, copied and filed but plays no part in the drawing here. The dock's own fields
 * follow the connector's record.
 */
#include "KxDbDock.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Hatch.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObGrips.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kxntkind::turned;

// A zero axis gives the angle 0, so the dock is then drawn unturned.
double DockAxisAngle(const ZcGeVector2d& axis) { return std::atan2(axis.y, axis.x); }

// The corners of a half-width x half-height rectangle about m turned by
// `angle`, the first again at the end.
std::vector<ZcGePoint2d> DockCorners(const ZcGePoint2d& m, double hx, double hy, double angle) {
  // With m at the origin, hx 2, hy 1 and angle 0 the ring runs (-2, -1), (-2, 1), (2, 1), (2, -1)
  // and back to (-2, -1).
  std::vector<ZcGePoint2d> out = {turned(ZcGePoint2d(m.x - hx, m.y - hy), m, angle),
                                  turned(ZcGePoint2d(m.x - hx, m.y + hy), m, angle),
                                  turned(ZcGePoint2d(m.x + hx, m.y + hy), m, angle),
                                  turned(ZcGePoint2d(m.x + hx, m.y - hy), m, angle)};
  out.push_back(out.front());
  return out;
}

void DockPrism(ZcGiWorldDraw* draw, const std::vector<ZcGePoint2d>& corners, double z, double thickness) {
  std::vector<ZcGePoint3d> ring;
  for (const ZcGePoint2d& c : corners) ring.emplace_back(c.x, c.y, z);
  // The thickness raises the outline into walls from z to z + thickness. It is set back to 0.0
  // afterwards because the traits stay in force for whatever is drawn next.
  draw->subEntityTraits().setThickness(thickness);
  draw->geometry().polyline(static_cast<Adesk::UInt32>(ring.size()), ring.data(), &ZcGeVector3d::kZAxis);
  draw->subEntityTraits().setThickness(0.0);
}

void DockFill(ZcGiWorldDraw* draw, const std::vector<ZcGePoint2d>& corners, double z, int colour) {
  ZcDbHatch fill;
  fill.setNormal(ZcGeVector3d::kZAxis);
  fill.setElevation(z);
  fill.setAssociative(true);
  fill.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  fill.setHatchStyle(ZcDbHatch::kNormal);
  fill.setColorIndex(static_cast<std::uint16_t>(colour));
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) fill.setLayer(layer);
  ZcGePoint2dArray points;
  ZcGeDoubleArray bulges;
  // Stops one short to leave out the repeated first corner: five corners give four points, each
  // with bulge 0.0 for a straight side.
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    points.append(corners[i]);
    bulges.append(0.0);
  }
  fill.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, points, bulges);
  // The hatch is computed from its loop, so this must come after appendLoop and before drawing.
  fill.evaluateHatch();
  draw->geometry().draw(&fill);
}

}  // namespace

KxDbDock::KxDbDock(KxDbNet* net) : KxDbConnector(net) {
  int index = -1;
  // The height is handed to the vertex only if the dock already has an index in the net; setHeight
  // follows the same rule.
  if (indexInNet(index)) setZInVertex(m_dHeight);
}

KxDbDock::~KxDbDock() = default;

KxDbVertex::TypeVertex KxDbDock::typeVertex() const { return kDock; }

int KxDbDock::isKindOf(TypeVertex type) const {
  return type == kDock || type == kConnector || type == kVertex ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbDock::typeVertexNumber() const {
  // The number follows the stay type: 1 gives 23 and any other value gives 18.
  return static_cast<TypeVertexNumber>(m_nTypeStay == 1 ? 23 : 18);
}

void KxDbDock::setHeight(double h) {
  assertWriteEnabled();
  m_dHeight = h;
  int index = -1;
  if (indexInNet(index)) setZInVertex(h);
}

void KxDbDock::setDockSize(double a, double b) {
  // One negative side drops the whole pair without a report; zero is accepted.
  if (a < 0.0 || b < 0.0) return;
  assertWriteEnabled();
  m_dSizeA = a;
  m_dSizeB = b;
}

// This pair, not the one of setDockSize, shapes the rectangle, the 3D body and the grips.
void KxDbDock::setDockDrawSize(double a, double b) {
  if (a < 0.0 || b < 0.0) return;
  assertWriteEnabled();
  m_dDrawA = a;
  m_dDrawB = b;
}

int KxDbDock::copyFrom(KxDbVertex* other) {
  const int result = KxDbConnector::copyFrom(other);
  if (other == nullptr || other == this || other->isKindOf(kDock) == 0) return result;
  const auto* source = static_cast<const KxDbDock*>(other);
  // The axis is not among the copied fields; copyDrawingParam carries it.
  m_dHeight = source->m_dHeight;
  m_dSizeA = source->m_dSizeA;
  m_dSizeB = source->m_dSizeB;
  m_dDrawA = source->m_dDrawA;
  m_dDrawB = source->m_dDrawB;
  m_nTypeStay = source->m_nTypeStay;
  return result;
}

int KxDbDock::copyDrawingParam(KxDbVertex* other) {
  const int result = KxDbConnector::copyDrawingParam(other);
  if (other == nullptr || other == this || other->isKindOf(kDock) == 0) return result;
  m_vecAxis = static_cast<const KxDbDock*>(other)->m_vecAxis;
  return result;
}

int KxDbDock::worldDraw(ZcGiWorldDraw* draw) { return KxDbVertex::worldDraw(draw); }

int KxDbDock::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  const ZcGePoint2d p = coordinate2d();
  const std::vector<ZcGePoint2d> c = DockCorners(p, m_dDrawA / 2, m_dDrawB / 2, DockAxisAngle(m_vecAxis));
  const KxDbNet* net = ownerNet();
  const double width =
      draw->isDragging() ? 0.0 : kxntkind::outputScale() * net->linetypeScale() * net->shaftLineWidth();
  // Four corners are enough here, since the closing flag adds the last side.
  kxntkind::drawPolyline(draw, {c[0], c[1], c[2], c[3]}, true, getColorIndex(), width);
  if (net->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbDock::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  const KxDbNet* net = ownerNet();
  ZcGePoint2d m = coordinate2d();
  // A defined node scheme shifts the whole body by its offset, while draw2d stays on the vertex
  // point.
  if (nodeScheme()->isDefined()) m += nodeScheme()->offsetVector();
  const double angle = DockAxisAngle(m_vecAxis);
  const double z = zRedTop(), h = m_dHeight;
  const int colour = net->colorIndex();
  // Dividing by 4 instead of 2 makes the column half as long as the slab along the axis; across it
  // both are equally deep.
  const std::vector<ZcGePoint2d> column = DockCorners(m, m_dDrawA / 4, m_dDrawB / 2, angle);
  const std::vector<ZcGePoint2d> slab = DockCorners(m, m_dDrawA / 2, m_dDrawB / 2, angle);
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  // The column takes two thirds of the height and the slab the rest. With z 0 and h 3 the column
  // runs from 0 to 2 and the slab from 2 to 3, and the fills lie at 0, 2 and 3.
  DockPrism(draw, column, z, 2.0 * h / 3.0);
  DockPrism(draw, slab, z + 2.0 * h / 3.0, h / 3.0);
  DockFill(draw, column, z, colour);
  DockFill(draw, slab, z + 2.0 * h / 3.0, colour);
  DockFill(draw, slab, z + h, colour);
  if (net->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbDock::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                            ZcArray<int>* kinds, ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  const ZcGePoint2d p = coordinate2d();
  const double angle = DockAxisAngle(m_vecAxis);
  const double top = zTop();
  // For a dock at the origin with draw size 4 by 2 and axis (1, 0), the turning grip is at (2, 0)
  // and the size grip at (-2, 1).
  const ZcGePoint2d turn = turned(ZcGePoint2d(p.x + m_dDrawA / 2, p.y), p, angle);
  const ZcGePoint2d size = turned(ZcGePoint2d(p.x - m_dDrawA / 2, p.y + m_dDrawB / 2), p, angle);
  // The dock's two grips go in ahead of the base grips, so they hold indices 0 and 1 in a list
  // that starts empty. Each optional list must also get two entries here to stay in step with
  // points.
  points.append(ZcGePoint3d(turn.x, turn.y, top));
  points.append(ZcGePoint3d(size.x, size.y, top));
  const ZcGeVector2d along = (turn - p).normal();
  if (types != nullptr) {
    types->append(kKxObGripRhombusAlong);
    types->append(kKxObGripTriangleUp);
  }
  if (directions != nullptr) {
    directions->append(ZcGeVector2d(-along.y, along.x));
    directions->append(ZcGeVector2d(1.0, 0.0));
  }
  for (ZcArray<int>* list : {kinds, ownerIds})
    if (list != nullptr) {
      list->append(0);
      list->append(0);
    }
  KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbDock::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // The shared rectangle code works out the new axis or size; the two callbacks only store the
  // result in this dock.
  return kxntMoveRectGrips(
      *this, indices, offset, m_vecAxis,
      [](KxDbVertex& v, const ZcGeVector2d& axis) { static_cast<KxDbDock&>(v).m_vecAxis = axis; },
      [](KxDbVertex& v, double a, double b) {
        auto& dock = static_cast<KxDbDock&>(v);
        // Dragging the size grip moves the inscription out with the larger
        // side (the setter alone does not).
        const double grow = (std::max(a, b) - std::max(dock.m_dDrawA, dock.m_dDrawB)) / 2.0;
        // The growth has to be taken before setDockDrawSize replaces the old size. Going from 4 by
        // 2 to 6 by 2 gives grow 1, so an inscription vector 5 long becomes 6 long. A zero vector
        // has no direction and is left alone.
        const ZcGeVector3d ins = dock.vectorInscription();
        if (ins.length() > 0.0) dock.setVectorInscription(ins + ins.normal() * grow);
        dock.setDockDrawSize(a, b);
      });
}

Zcad::ErrorStatus KxDbDock::dwgOutFields(ZcDbDwgFiler* filer) const {
  KxDbConnector::dwgOutFields(filer);
  // dwgInFields depends on this order, with the stay type last because older versions lack it or
  // file it differently.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeDouble(m_dHeight);
  filer->writeDouble(m_dSizeA);
  filer->writeDouble(m_dSizeB);
  filer->writeVector2d(m_vecAxis);
  filer->writeDouble(m_dDrawA);
  filer->writeDouble(m_dDrawB);
  filer->writeInt32(m_nTypeStay);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbDock::dwgInFields(ZcDbDwgFiler* filer) {
  KxDbConnector::dwgInFields(filer);
  // Every version holds the sizes; the stay type is a Boolean in version 2
  // and an Int32 in version 3, and absent otherwise. A version that cannot
  // be read is taken as 0 and the reads go on: the filer's status tells.
  std::int16_t version = 0;
  static_cast<void>(kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept));
  m_nVersion = version;
  filer->readDouble(&m_dHeight);
  filer->readDouble(&m_dSizeA);
  filer->readDouble(&m_dSizeB);
  filer->readVector2d(&m_vecAxis);
  // The pair goes through setDockDrawSize, so a stored pair with a negative side is dropped and
  // the present size stays.
  double da = m_dDrawA, db = m_dDrawB;
  filer->readDouble(&da);
  filer->readDouble(&db);
  setDockDrawSize(da, db);
  if (m_nVersion == 2) {
    int flag = m_nTypeStay;
    filer->readBoolean(&flag);
    m_nTypeStay = flag;
  } else if (m_nVersion == 3) {
    std::int32_t value = m_nTypeStay;
    filer->readInt32(&value);
    m_nTypeStay = value;
  }
  return filer->filerStatus();
}
