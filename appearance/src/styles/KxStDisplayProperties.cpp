// Logical display properties, background colour and text measurement.
#include <appearance/KxStDisplayProperties.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <dbent/MText.h>
#include <ed/ColorSettings.h>
#include <gi/Context.h>
#include <gi/WorldDraw.h>
#include <numerics/KxMtMathematics.h>

#include "KxStInternal.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The entity's layer, open for read while the object lives.
class EntityLayer {
public:
  explicit EntityLayer(const ZcDbEntity* entity) {
    Zcad::ErrorStatus es = zcdbOpenObject(m_layer, entity->layerId(), ZcDb::kForRead);
    // A layer id that names no layer stands for layer "0": an entity of a
    // damaged drawing can keep the id of a layer that is gone, and stopping
    // the host over such data read from a file would end the whole session.
    if (es != Zcad::eOk && entity->database() != nullptr)
      es = zcdbOpenObject(m_layer, entity->database()->layerZero(), ZcDb::kForRead);
    // Without either the entity keeps its own setting.
    if (es != Zcad::eOk) m_layer = nullptr;
  }
  ~EntityLayer() {
    if (m_layer != nullptr) m_layer->close();
  }
  bool isOpen() const { return m_layer != nullptr; }
  EntityLayer(const EntityLayer&) = delete;
  EntityLayer& operator=(const EntityLayer&) = delete;
  ZcDbLayerTableRecord* operator->() const { return m_layer; }

private:
  ZcDbLayerTableRecord* m_layer = nullptr;
};

ZcDbDatabase* KxStDisplayPropertiesDrawingOf(const ZcDbEntity* entity) {
  ZcDbDatabase* db = entity != nullptr ? entity->database() : nullptr;
  return db != nullptr ? db : zcdbHostApplicationServices()->workingDatabase();
}

// The screen background colours of the host (model space and layouts), as
// 0x00BBGGRR, from the session's display colours.
void CurrentBackgroundColors(std::uint32_t& model, std::uint32_t& layout) {
  ZcColorSettings settings;
  if (!zcedGetCurrentColors(&settings)) {
    model = 0x000000;
    layout = 0xFFFFFF;
    return;
  }
  model = settings.dwGfxModelBkColor;
  layout = settings.dwGfxLayoutBkColor;
}

ZcCmColor TrueColor(std::uint32_t bgr) {
  ZcCmColor color;
  color.setRGB(static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
               static_cast<std::uint8_t>((bgr >> 16) & 0xFF));
  return color;
}

}  // namespace

// A null layer record or entity leaves the logical setting as it is rather
// than being dereferenced (a crash on a caller's missing record).
ZcCmColor kxstConvertLogicalToRealColor(const ZcCmColor& color, ZcDbLayerTableRecord* layer, ZcDbEntity* entity) {
  if (color.isByLayer() && layer != nullptr) return layer->color();
  if (color.isByBlock() && entity != nullptr) {
    const ZcCmColor own = entity->color();
    if (!own.isByLayer()) return own;
    EntityLayer entityLayer(entity);
    return entityLayer.isOpen() ? entityLayer->color() : own;
  }
  return color;
}

ZcDbObjectId kxstConvertLogicalToRealLinetype(const ZcDbObjectId& linetypeId, ZcDbLayerTableRecord* layer,
                                              ZcDbEntity* entity) {
  ZcDbDatabase* db = KxStDisplayPropertiesDrawingOf(entity);
  if (db == nullptr) return linetypeId;
  if (linetypeId == db->byLayerLinetype() && layer != nullptr) return layer->linetypeObjectId();
  if (linetypeId == db->byBlockLinetype() && entity != nullptr) {
    const ZcDbObjectId own = entity->linetypeId();
    if (own != db->byLayerLinetype()) return own;
    EntityLayer entityLayer(entity);
    return entityLayer.isOpen() ? entityLayer->linetypeObjectId() : own;
  }
  return linetypeId;
}

ZcDb::LineWeight kxstConvertLogicalToRealLineweight(ZcDb::LineWeight lineweight, ZcDbLayerTableRecord* layer,
                                                    ZcDbEntity* entity) {
  if (lineweight == ZcDb::kLnWtByLayer && layer != nullptr) return layer->lineWeight();
  if (lineweight == ZcDb::kLnWtByBlock && entity != nullptr) {
    const ZcDb::LineWeight own = entity->lineWeight();
    if (own != ZcDb::kLnWtByLayer) return own;
    EntityLayer entityLayer(entity);
    return entityLayer.isOpen() ? entityLayer->lineWeight() : own;
  }
  return lineweight;
}

ZcCmColor kxstBackgroundColor(ZcGiWorldDraw* worldDraw) {
  if (worldDraw != nullptr && worldDraw->context() != nullptr && worldDraw->context()->isPlotGeneration())
    return TrueColor(0xFFFFFF);
  std::uint32_t model = 0, layout = 0;
  CurrentBackgroundColors(model, layout);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const bool tilemode = db == nullptr || db->tilemode();
  return TrueColor(tilemode ? model : layout);
}

double kxstTextWidth(const CString& text, double height, const ZcDbObjectId& textStyleId, int vertical) {
  if (text.IsEmpty()) return 0.0;
  auto mtext = std::make_unique<ZcDbMText>();
  mtext->setTextStyle(textStyleId);
  mtext->setTextHeight(height);
  mtext->setLocation(ZcGePoint3d(0.0, 0.0, 0.0));
  mtext->setDirection(vertical != 0 ? ZcGeVector3d(0.0, 1.0, 0.0) : ZcGeVector3d(1.0, 0.0, 0.0));
  mtext->setAttachment(ZcDbMText::kBottomLeft);
  mtext->setContents(text.GetString());
  ZcDbExtents extents;
  if (mtext->getGeomExtents(extents) != Zcad::eOk) return 0.0;
  return std::fabs(extents.maxPoint().x - extents.minPoint().x);
}

int kxstClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end) {
  return KxMtMathematics::kxmtClipLine(box, start, end);
}

int kxstIsPointInside(const ZcGeBoundBlock2d& box, const ZcGePoint2d& point) { return box.contains(point) ? 1 : 0; }
