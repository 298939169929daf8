// Helpers shared by the label components.
#include "KxRsLabelSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <gi/Context.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <appearance/KxStFail.h>

#include <cmath>

namespace kxst::label {

ZcDbDatabase* workingDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

ZcCmColor byLayerColor() {
  ZcCmColor c;
  c.setColorIndex(256);
  return c;
}

ZcDbObjectId byBlockLinetype() {
  ZcDbDatabase* db = workingDatabase();
  return db != nullptr ? db->byBlockLinetype() : ZcDbObjectId::kNull;
}

bool isDraggedComposed(const KxRsLabelLayout* layout) {
  if (layout == nullptr) return false;
  KxRsLabelLayout* editable = const_cast<KxRsLabelLayout*>(layout);
  if (editable->featureData().isDragged() == 0) return false;
  const KxDbLabelStyle* style = KxDbLabelStyle::cast(layout->ownerStyle());
  return style != nullptr && style->draggedState().textDrawAsComposed().value() != 0;
}

bool rotationApplies(const KxRsLabelLayout* layout) {
  if (layout == nullptr) return false;
  KxStFeatureData& data = const_cast<KxRsLabelLayout*>(layout)->featureData();
  if (data.rotation() == KxSt::kNoValue) return false;
  return data.isDragged() == 0 || isDraggedComposed(layout);
}

int isGraphReversed(const KxRsLabelLayout* layout) {
  if (layout == nullptr) return 0;
  return const_cast<KxRsLabelLayout*>(layout)->featureData().isGraphReversed() != 0 ? 1 : 0;
}

Zcad::ErrorStatus writeProperties(ZcDbDwgFiler* filer, std::initializer_list<const KxStProperty*> properties) {
  for (const KxStProperty* p : properties) {
    const Zcad::ErrorStatus es = p->dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus readProperties(ZcDbDwgFiler* filer, std::initializer_list<KxStProperty*> properties) {
  for (KxStProperty* p : properties) {
    const Zcad::ErrorStatus es = p->dwgInFields(filer);
    if (es != Zcad::eOk) return es;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus writeVersionedProperties(ZcDbDwgFiler* filer, std::uint32_t version,
                                           std::initializer_list<const KxStProperty*> properties) {
  Zcad::ErrorStatus es = filer->writeUInt32(version);
  if (es != Zcad::eOk) return es;
  if ((es = writeProperties(filer, properties)) != Zcad::eOk) return es;
  return filer->filerStatus();
}

ComponentLayer::ComponentLayer(ZcGiWorldDraw* worldDraw, const KxRsLabelLayout* layout, ZcDbEntity* labelEntity,
                               ZcDbEntity* drawn, const wchar_t* source, int line, bool setTraitsLayer) {
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  const ZcDbObjectId layoutLayer = layout != nullptr ? layout->layer().value() : ZcDbObjectId::kNull;
  ZcDbObjectId current;
  if (setTraitsLayer) {
    // Layer "0" of the label entity's drawing stands for the label entity's
    // own layer; any other layer is the layout's.
    // A label entity not yet in a drawing (a dragged copy) counts as one of
    // the working drawing.
    ZcDbObjectId layerId = layoutLayer;
    ZcDbDatabase* db = labelEntity != nullptr && labelEntity->database() != nullptr ? labelEntity->database()
                                                                                    : workingDatabase();
    if (labelEntity != nullptr && db != nullptr && layerId == db->layerZero()) layerId = labelEntity->layerId();
    // No layer at all (a layer handle of a damaged style record that reads
    // back as the null id, or a layout or label entity made in memory and
    // never given one, as the generated labels and the dragged copies are)
    // stands for layer "0": opening the null id fails, and stopping the host
    // there would end the session over file data or in ordinary drawing. A
    // layer that does not open stops it.
    if (layerId.isNull() && db != nullptr) layerId = db->layerZero();
    traits.setLayer(layerId);
    if (drawn != nullptr) drawn->setLayer(layerId);
    current = traits.layerId();
  } else {
    // The leader opens the layout's own layer and leaves the traits alone;
    // no layer at all stands for layer "0", as above.
    current = layoutLayer;
    if (current.isNull() && workingDatabase() != nullptr) current = workingDatabase()->layerZero();
  }
  if (const Zcad::ErrorStatus es = zcdbOpenObject(m_record, current, ZcDb::kForRead); es != Zcad::eOk) {
    m_record = nullptr;
    kxst::failStatus(source, line, es);
  }
}

ComponentLayer::~ComponentLayer() {
  if (m_record != nullptr) m_record->close();
}

bool ComponentLayer::hidden() const { return m_record == nullptr || m_record->isOff() || m_record->isFrozen(); }

bool componentShown(const KxRsLabelEntity& component, ZcGiWorldDraw* worldDraw) {
  if (component.visibility().value() == 0) return false;
  if (worldDraw->context() != nullptr && worldDraw->context()->isPlotGeneration() &&
      component.isPlotGeneration().value() == 0)
    return false;
  return true;
}

void setResolvedTraits(ZcGiWorldDraw* worldDraw, ZcDbLayerTableRecord* layer, ZcDbEntity* labelEntity,
                       const ZcCmColor& color, const ZcDbObjectId* linetype, ZcDb::LineWeight lineweight) {
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  traits.setTrueColor(kxstConvertLogicalToRealColor(color, layer, labelEntity).entityColor());
  if (linetype != nullptr) traits.setLineType(kxstConvertLogicalToRealLinetype(*linetype, layer, labelEntity));
  traits.setLineWeight(kxstConvertLogicalToRealLineweight(lineweight, layer, labelEntity));
}

ZcGeVector2d turned(const ZcGeVector2d& v, double angle) {
  ZcGeVector2d r = v;
  if (angle != 0.0) r.rotateBy(angle);
  return r;
}

}  // namespace kxst::label
