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
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>

namespace {

double SchemeOutputScale() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxobGetOutputScale(services != nullptr ? services->workingDatabase() : nullptr);
}

}  // namespace

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net) : m_pOwnerNet(net) {}

KxDbNodeScheme::KxDbNodeScheme(KxDbNet* net, KxDbVertex* node) : m_pOwnerNet(net), m_pOwnerNode(node) {}

KxDbNodeScheme::~KxDbNodeScheme() = default;

void KxDbNodeScheme::writeCheck() {
  if (m_pOwnerNode != nullptr) m_pOwnerNode->assertWriteEnabled();
  else if (m_pOwnerNet != nullptr) m_pOwnerNet->assertWriteEnabled();
}

int KxDbNodeScheme::copyFrom(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  writeCheck();
  m_strScheme = other->m_strScheme;
  copyDrawingParam(other);
  return 1;
}

int KxDbNodeScheme::copyDrawingParam(const KxDbNodeScheme* other) {
  if (other == nullptr || other == this) return 1;
  writeCheck();
  m_strBlockName = other->m_strBlockName;
  m_vecMainWay = other->m_vecMainWay;
  m_vecOffset = other->m_vecOffset;
  return 1;
}

Zcad::ErrorStatus KxDbNodeScheme::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeString(m_strScheme);
  filer->writeString(m_strBlockName);
  filer->writeVector2d(m_vecMainWay);
  filer->writeVector2d(m_vecOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNodeScheme::dwgInFields(ZcDbDwgFiler* filer) {
  // The Int16 version is compared as unsigned: a later scheme (version
  // above 1, or negative) read as nothing would leave the rest of the net
  // record out of step, so it is refused instead.
  std::uint16_t version = 0;
  if (m_pOwnerNet == nullptr || m_pOwnerNet->versionKxDbNet() >= 6) {
    if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersionNumber, version);
        es != Zcad::eOk)
      return es;
  }
  if (version == 1) {
    CString scheme, block;
    ZcGeVector2d main, offset;
    filer->readString(scheme);
    filer->readString(block);
    filer->readVector2d(&main);
    filer->readVector2d(&offset);
    // A filer that broke off is reported, not taken as read.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_strScheme = scheme;
    m_strBlockName = block;
    m_vecMainWay = main;
    m_vecOffset = offset;
  }
  m_nVersion = static_cast<std::int16_t>(version);
  return filer->filerStatus();
}

// --- drawing ---

int KxDbNodeScheme::worldDraw(ZcGiWorldDraw* draw) {
  if (draw == nullptr) return 1;
  const ZcGiRegenType regen = draw->regenType();
  const bool planKind =
      regen == kZcGiStandardDisplay || regen == kZcGiForExplode || regen == kZcGiSaveWorldDrawForProxy;
  if (planKind && KxDbNet::isView2d() && kxutIsPlanView(draw) != 0) draw2d(draw);
  else if (planKind || regen == kZcGiHideOrShadeCommand || regen == kZcGiShadedDisplay) draw3d(draw);
  return 1;
}

int KxDbNodeScheme::draw3d(ZcGiWorldDraw*) const { return 0; }

double KxDbNodeScheme::blockScale() const {
  ZcDbBlockTableRecord* block = kxdbGetBlockDefinition(m_strBlockName, ZcDb::kForRead);
  if (block == nullptr) return 1.0;
  const ZcDbObjectId blockId = block->objectId();
  block->close();
  if (m_pOwnerNode == nullptr || m_pOwnerNode->isKindOf(KxDbVertex::kShaft) == 0) return 1.0;
  ZcDbBlockReference reference(ZcGePoint3d::kOrigin, blockId);
  reference.setDatabaseDefaults();
  ZcDbExtents box;
  if (reference.getGeomExtents(box) != Zcad::eOk) return 1.0;
  const double width = std::fabs(box.maxPoint().x - box.minPoint().x);
  // A block of no width cannot be fitted to the well: it keeps its size.
  if (!(width > 1e-12)) return 1.0;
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
  reference.setRotation(std::atan2(m_vecMainWay.y, m_vecMainWay.x));
  reference.transformBy(ZcGeMatrix3d::scaling(blockScale(), at));
  ZcDbVoidPtrArray parts;
  reference.explode(parts);
  const double width = SchemeOutputScale() * m_pOwnerNet->linetypeScale() * m_pOwnerNet->pipeLineWidth();
  for (int i = 0; i < parts.length(); ++i) {
    std::unique_ptr<ZcDbEntity> part(static_cast<ZcDbEntity*>(parts[i]));
    if (auto* pl = ZcDbPolyline::cast(part.get()); pl != nullptr) {
      pl->setConstantWidth(width);
      draw->geometry().pline(*pl);
    } else if (ZcDbText::cast(part.get()) == nullptr && ZcDbMText::cast(part.get()) == nullptr) {
      draw->geometry().draw(part.get());
    }
  }
  return 1;
}

Zcad::ErrorStatus KxDbNodeScheme::explode(ZcArray<void*>& entities, int plan) const {
  KxGiWorldDraw capture;
  if (m_pOwnerNet != nullptr) capture.setInitialProps(m_pOwnerNet);
  if (plan != 0) draw2d(&capture);
  else draw3d(&capture);
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  for (int i = 0; i < captured.length(); ++i) entities.append(captured[i]);
  return Zcad::eOk;
}
