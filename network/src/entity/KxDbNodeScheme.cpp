/*
 * Draws the scheme of a net's node as a block placed at the node's vertex, and stores the few
 * fields that describe it. worldDraw chooses between the plan and the 3D way; the plan way builds
 * a temporary block reference, turns and scales it, explodes it and draws the pieces. explode runs
 * the same drawing into a capturing object to obtain entities. The scheme holds plain pointers to
 * its net and node: changes are announced through them before fields are altered, and the net's
 * version decides how the stored data are read.
 */
#include "KxDbNodeScheme.h"

#include "KxDbNet.h"

#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include <db/BlockTableRecord.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/BlockReference.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>

namespace {

double SchemeOutputScale() {
  // Without host services a null database is passed on, so this function itself does not depend on
  // them.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxobGetOutputScale(services != nullptr ? services->workingDatabase() : nullptr);
}

}  // namespace

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net) : m_pOwnerNet(net) {}

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net, KxDbVertex* node) : m_pOwnerNet(net), m_pOwnerNode(node) {}

KxDbNodeScheme::~KxDbNodeScheme() = default;

// To be called before a field changes, so that undo can keep the old value. The node is told if
// there is one; otherwise the net is, but only if it is already open for writing, so that a scheme
// can be filled while its net is not.
void KxDbNodeScheme::noteChanging() {
  if (m_pOwnerNode != nullptr) m_pOwnerNode->noteChanging();
  else if (m_pOwnerNet != nullptr && m_pOwnerNet->isWriteEnabled()) m_pOwnerNet->assertWriteEnabled();
}

// Copies the scheme and its drawing fields, but not the owner pointers. Null or the scheme itself
// counts as done and returns 1 without announcing a change.
int KxDbNodeScheme::copyFrom(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  noteChanging();
  m_strScheme = other->m_strScheme;
  copyDrawingParam(other);
  return 1;
}

int KxDbNodeScheme::copyDrawingParam(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  noteChanging();
  m_strBlockName = other->m_strBlockName;
  m_vecMainWay = other->m_vecMainWay;
  m_vecOffset = other->m_vecOffset;
  return 1;
}

Zcad::ErrorStatus KxDbNodeScheme::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The version is a 16-bit value and comes first; dwgInFields depends on that and on the order of
  // the four fields.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeString(m_strScheme);
  filer->writeString(m_strBlockName);
  filer->writeVector2d(m_vecMainWay);
  filer->writeVector2d(m_vecOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNodeScheme::dwgInFields(ZcDbDwgFiler* filer) {
  // A net stored before version 6 holds no scheme version (version 0).
  std::int16_t version = 0;
  // With an owner net of version 5 nothing is read here, the version stays 0 and the fields keep
  // their values. A scheme without a net expects the version to be there.
  if (m_pOwnerNet == nullptr || m_pOwnerNet->versionKxDbNet() >= 6) {
    filer->readInt16(&version);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  m_nVersion = version;
  // Only version 1 holds the fields, read one by one into the scheme; any
  // other version reads nothing more.
  if (version == kCurrentVersionNumber) {
    filer->readString(m_strScheme);
    filer->readString(m_strBlockName);
    filer->readVector2d(&m_vecMainWay);
    filer->readVector2d(&m_vecOffset);
  }
  // A record cut short is reported, not taken as read: OK here would hide
  // the loss of the fields that were never read.
  return filer->filerStatus();
}

// --- drawing ---

int KxDbNodeScheme::worldDraw(ZcGiWorldDraw* draw) {
  if (draw == nullptr) return 1;
  const ZcGiRegenType regen = draw->regenType();
  const bool planKind =
      regen == kZcGiStandardDisplay || regen == kZcGiForExplode || regen == kZcGiSaveWorldDrawForProxy;
  // The plan way needs three things: a display, explode or proxy pass, the 2D setting of the nets
  // and a view from above. If only the first holds, draw3d takes over, as it does for hidden and
  // shaded passes. Other passes draw nothing.
  if (planKind && KxDbNet::isView2d() && kxutIsPlanView(draw) != 0) draw2d(draw);
  else if (planKind || regen == kZcGiHideOrShadeCommand || regen == kZcGiShadedDisplay) draw3d(draw);
  return 1;
}

// Draws nothing and returns 0, so the scheme is visible in plan only.
int KxDbNodeScheme::draw3d(ZcGiWorldDraw*) const { return 0; }

// Gives the factor that fits the block to the well's drawn diameter, or 1.0 if the node is no well
// or cannot be fitted. With an output scale of 0.5, a drawn diameter of 4 and a block 2 wide, it
// is 0.5 * 4 / 2 = 1.
double KxDbNodeScheme::blockScale() const {
  ZcDbBlockTableRecord* block = kxdbGetBlockDefinition(m_strBlockName, ZcDb::kForRead);
  if (block == nullptr) return 1.0;
  const ZcDbObjectId blockId = block->objectId();
  block->close();
  if (m_pOwnerNode == nullptr || m_pOwnerNode->isKindOf(KxDbVertex::kShaft) == 0) return 1.0;
  // A trial reference at the origin, neither turned nor scaled, so the box shows the block's own
  // width along x.
  ZcDbBlockReference reference(ZcGePoint3d::kOrigin, blockId);
  reference.setDatabaseDefaults();
  ZcDbExtents box;
  // A block with nothing in it has no extents, so no width: like a block of
  // no width it cannot be fitted to the well and keeps its size.
  if (reference.getGeomExtents(box) != Zcad::eOk) return 1.0;
  const double width = std::fabs(box.maxPoint().x - box.minPoint().x);
  // Written as a negation so that a width that is not a number is caught as well; it also prevents
  // a division by zero.
  if (!(width > 1e-12)) return 1.0;
  // The drawn diameter comes from the well kinds' hook; a vertex counts as a
  // well only when those kinds are registered, so the hook is there then.
  const auto drawn = kxnt::wellHooks().drawnDiameter;
  if (drawn == nullptr) return 1.0;
  return SchemeOutputScale() * drawn(m_pOwnerNode) / width;
}

int KxDbNodeScheme::draw2d(ZcGiWorldDraw* draw) const {
  if (draw == nullptr || !isDefined() || m_pOwnerNet == nullptr || m_pOwnerNet->isViewNodeScheme() == 0) return 0;
  ZcGePoint2d position(0.0, 0.0);
  int index = -1;
  if (m_pOwnerNode != nullptr && m_pOwnerNet->getVertexIndex(m_pOwnerNode->id(), index) != 0)
    m_pOwnerNet->getPointAt(index, position);
  ZcDbBlockTableRecord* block = kxdbGetBlockDefinition(m_strBlockName, ZcDb::kForRead);
  if (block == nullptr) return 0;
  const ZcDbObjectId blockId = block->objectId();
  block->close();
  const ZcGePoint3d at(position.x, position.y, 0.0);
  ZcDbBlockReference reference(at, blockId);
  reference.setColorIndex(m_pOwnerNet->colorIndex());
  reference.setLayer(m_pOwnerNet->layerId());
  // The block's x axis is turned to the main way: (0, 1) gives a quarter turn to the left. Only
  // the direction counts, not the length.
  reference.setRotation(std::atan2(m_vecMainWay.y, m_vecMainWay.x));
  // Scaling about the insertion point keeps the block on its vertex; about the origin it would
  // move away.
  reference.transformBy(ZcGeMatrix3d::scaling(blockScale(), at));
  ZcDbVoidPtrArray parts;
  reference.explode(parts);
  // The product of three factors: 0.5 * 2 * 0.4 gives a line width of 0.4.
  const double width = SchemeOutputScale() * m_pOwnerNet->linetypeScale() * m_pOwnerNet->pipeLineWidth();
  for (int i = 0; i < parts.length(); ++i) {
    // explode hands over new entities that belong to no database, so each piece is owned here and
    // deleted at the end of its turn.
    std::unique_ptr<ZcDbEntity> part(static_cast<ZcDbEntity*>(parts[i]));
    // Polylines take the pipe line width before they are drawn. Other pieces are drawn as they
    // are, except texts, which are left out.
    if (auto* pl = ZcDbPolyline::cast(part.get()); pl != nullptr) {
      pl->setConstantWidth(width);
      draw->geometry().pline(*pl);
    } else if (ZcDbText::cast(part.get()) == nullptr && ZcDbMText::cast(part.get()) == nullptr) {
      draw->geometry().draw(part.get());
    }
  }
  return 1;
}

// Appends the captured entities to what the array already holds, and the caller takes them over. A
// plan value other than 0 calls draw2d directly, without worldDraw's view tests; with 0 nothing is
// added, since draw3d draws nothing.
Zcad::ErrorStatus KxDbNodeScheme::explode(ZcArray<void*>& entities, int plan) const {
  KxGiWorldDraw capture;
  // Gives the capture the net's properties before drawing starts, so that they can apply to what
  // is drawn.
  if (m_pOwnerNet != nullptr) capture.setInitialProps(m_pOwnerNet);
  if (plan != 0) draw2d(&capture);
  else draw3d(&capture);
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  for (int i = 0; i < captured.length(); ++i) entities.append(captured[i]);
  return Zcad::eOk;
}
