// Grips and dynamic dimensions of the subassembly entity: the position grip
// moves the shift of the base-point link, the base-point grip only marks
// where the subassembly hangs, and the type's own grips change parameters.
#include "KxDbSubassembly.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbSettingsCorridor.h"

#include <KxAgExports.h>

#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <ge/Matrix3d.h>
#include <ge/Vector2d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <appearance/KxStFail.h>
#include <primitives/KxObGrips.h>

namespace {

// The drawing's corridor settings, open for read; null when they are not
// there. Settings that exist and do not open stop the host. A drawing
// without its settings (no entry, or one erased or of another class) offers
// the own grips only: stopping the host on a selection in a damaged drawing
// would lose the user's work.
KxDbSettingsCorridor* kxcrGripSettings() {
  auto settingsOf = kxcr::links().settings;
  const ZcDbObjectId id = settingsOf != nullptr ? settingsOf(kxcr::workingDatabase()) : ZcDbObjectId();
  KxDbSettingsCorridor* settings = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(settings, id, ZcDb::kForRead);
  if (es == Zcad::eOk) return settings;
  if (!kxcr::isDrawingDamage(es)) kxst::failStatus(L"KxDbSubassembly", __LINE__, es);
  return nullptr;
}

// Null when no look-up is linked in or the entity names no type; callers then leave the type's
// grips and parameters alone.
KxCrSubassembly* kxcrGripType(const CString& name) {
  auto lookup = kxcr::links().subassemblyType;
  return lookup != nullptr && !name.IsEmpty() ? lookup(name) : nullptr;
}

// "Смещение: x, Отметка: y" in the drawing's distance format.
CString kxcrShiftDimensionText(const KxDbSubassembly::BasePointLink& link) {
  CString text;
  text.Format(L"Смещение: %s, Отметка: %s", kxagDistanceToString(link.shiftX, 1).GetString(),
              kxagDistanceToString(link.shiftY, 1).GetString());
  return text;
}

}  // namespace

// The grip carries the record as a bare pointer, which the static callbacks below read back
// through appData(). m_gripRecords therefore has to keep the record until the grips are deleted,
// the moment gripStatus() waits for.
ZcDbGripData* KxDbSubassembly::grip_create(const ZcGePoint3d& point, GripRecord* record) const {
  m_gripRecords.emplace_back(record);
  return new ZcDbGripData(point, record, nullptr, nullptr, nullptr, &KxDbSubassembly::grip_worldDraw,
                          &KxDbSubassembly::grip_viewportDraw, nullptr, nullptr,
                          &KxDbSubassembly::dim_gripDimensionFunc, &KxDbSubassembly::dim_gripDimensionFunc);
}

// Appends the two own grips first and the type's grips after them. The exits past the own grips
// answer eOk, because missing settings, a switched-off display or an unknown type still leave a
// usable pair in the array.
Zcad::ErrorStatus KxDbSubassembly::getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                                 const ZcGeVector3d& viewDirection, int flags) const {
  assertReadEnabled();
  // Where the subassembly hangs, without its shift.
  ZcGePoint2d base = m_position;
  // A link to another subassembly takes precedence over the assembly offset. When the entity does
  // not open, or the base has no point of that number, base stays at m_position and the two grips
  // coincide.
  if (!m_link.baseSubassemblyId.isNull()) {
    KxDbSubassembly* baseSub = nullptr;
    if (zcdbOpenObject(baseSub, m_link.baseSubassemblyId, ZcDb::kForRead) == Zcad::eOk) {
      if (const KxRsCorridorPoint* p = baseSub->pointByNumber(m_link.pointNumber)) base = p->asPoint2d();
      baseSub->close();
    }
  } else if (!m_assemblyId.isNull()) {
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
      base = assembly->assemblyOffsetPosition(m_link.assemblyOffsetNumber);
      assembly->close();
    }
  }
  // The entity's own grips hold only their kind and the link; a type grip
  // also names the type.
  auto record = [&](int kind) {
    // m_link is copied at this moment, so a dimension text built from the record later starts from
    // the shift the grips were made with.
    auto* r = new GripRecord;
    r->kind = kind;
    r->link = m_link;
    return r;
  };
  // Kind 1 is the movable position grip, kind 0 the base-point mark and kind 100 a grip of the
  // type; the callbacks tell them apart by this number.
  grips.append(grip_create(ZcGePoint3d(m_position.x, m_position.y, 0.0), record(1)));
  grips.append(grip_create(ZcGePoint3d(base.x, base.y, 0.0), record(0)));
  KxDbSettingsCorridor* settings = kxcrGripSettings();
  if (settings == nullptr) return Zcad::eOk;
  const int typeGrips = settings->showSubassemblyGripPoints();
  settings->close();
  if (typeGrips == 0) return Zcad::eOk;
  KxCrSubassembly* type = kxcrGripType(m_typeName);
  if (type == nullptr) return Zcad::eOk;
  ZcArray<KxCrSubassembly::GripData> typeData;
  if (type->getGripPoints(*m_applied, typeData, viewUnitSize, gripSize, viewDirection, flags, KxCr::kCalculateModeLayout) != Zcad::eOk)
    return Zcad::eOk;
  for (const KxCrSubassembly::GripData& data : typeData) {
    GripRecord* r = record(100);
    // The type pointer and the object id travel in the record because the drawing and dimension
    // callbacks are static and reopen the subassembly by its id.
    r->type = type;
    r->gripData = data;
    r->subassemblyId = objectId();
    grips.append(grip_create(ZcGePoint3d(data.x, data.y, 0.0), r));
  }
  return Zcad::eOk;
}

// Applies one drag offset to all the grips taken along. The shift and the type's parameters change
// first and calculate() runs once after the loop, so several moved grips cost one evaluation, and
// that evaluation sees all of them moved.
Zcad::ErrorStatus KxDbSubassembly::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                    int flags) {
  assertWriteEnabled();
  if (offset.length() == 0.0) return Zcad::eOk;
  bool recalculate = false;
  for (void* data : records) {
    auto* r = static_cast<GripRecord*>(data);
    if (r == nullptr) continue;
    if (r->kind == 1) {
      // The offset adds to the present shift: (1.0, 0.5) dragged by (0.25, -0.5) becomes (1.25,
      // 0.0). The dimension text is made after the sum, so that it shows the new shift.
      m_link.shiftX += offset.x;
      m_link.shiftY += offset.y;
      if (r->dimension != nullptr) r->dimension->setDimensionText(kxcrShiftDimensionText(m_link));
      recalculate = true;
    } else if (r->kind == 100) {
      KxCrSubassembly* type = kxcrGripType(m_typeName);
      if (type == nullptr) continue;
      if (type->moveGripPointAt(*m_applied, r->gripData, offset, flags, KxCr::kCalculateModeLayout) == Zcad::eOk) recalculate = true;
      if (r->dimension != nullptr) type->dim_changeText(m_applied, &r->gripData, r->dimension, KxCr::kCalculateModeLayout);
    }
  }
  if (recalculate) calculate();
  // An entity outside a database, such as a temporary copy, is moved and calculated but does not
  // get this mark.
  if (database() != nullptr) m_gripPointModified = 1;
  return Zcad::eOk;
}

void KxDbSubassembly::gripStatus(ZcDb::GripStat status) {
  // The grips pointing at these records are going away, so the records may go too; cleared
  // earlier, appData() of a live grip would dangle.
  if (status == ZcDb::kGripsToBeDeleted) m_gripRecords.clear();
}

bool KxDbSubassembly::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                     ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint,
                                     double gripSize) {
  const auto* r = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  if (r == nullptr) return true;
  if (r->kind == 0 || r->kind == 1)
    return kxobGripWorldDraw(r->kind == 0 ? kKxObGripCircle : kKxObGripSquare, grip->gripPoint(), draw, entityId,
                             static_cast<int>(type), imageGripPoint, gripSize, ZcGeVector2d::kXAxis);
  KxCrSubassembly* subType = r->kind == 100 ? r->type : nullptr;
  if (subType == nullptr || draw == nullptr) return true;
  // The origin is moved to the grip point, so what the type draws at (0, 0) lands on a grip at
  // (12, 3) as (12, 3). The pop below has to match this push, which is why a failed open skips the
  // drawing and does not return.
  draw->geometry().pushModelTransform(ZcGeMatrix3d::translation(grip->gripPoint().asVector()));
  KxDbSubassembly* sub = nullptr;
  if (!r->subassemblyId.isNull() && zcdbOpenObject(sub, r->subassemblyId, ZcDb::kForRead) == Zcad::eOk) {
    subType->grip_worldDraw(*sub->appliedSubassembly(), r->gripData, draw, entityId, type, imageGripPoint, gripSize,
                            KxCr::kCalculateModeLayout);
    sub->close();
  }
  draw->geometry().popModelTransform();
  return true;
}

void KxDbSubassembly::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                        ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}

// Makes the dimension for a grip and remembers it in r->dimension, where moveGripPointsAt() finds
// it to renew the text. The base-point grip, kind 0, gets none.
void KxDbSubassembly::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double viewUnitSize,
                                            ZcDbDimDataPtrArray& dimData) {
  auto* r = grip != nullptr ? static_cast<GripRecord*>(grip->appData()) : nullptr;
  if (r == nullptr) return;
  if (r->kind == 1) {
    auto* dimension = new ZcDbAlignedDimension;
    dimension->setDatabaseDefaults();
    dimension->setNormal(ZcGeVector3d::kZAxis);
    dimension->setElevation(0.0);
    dimension->setDynamicDimension(true);
    // An explicit text takes the place of the measured length, as one distance could not show both
    // parts of the shift.
    dimension->setDimensionText(kxcrShiftDimensionText(r->link));
    auto* data = new ZcDbDimData(dimension);
    data->setOwnerId(entityId);
    data->setDimFocal(true);
    data->setDimHideIfValueIsZero(false);
    data->setDimEditable(true);
    data->setDimSetFunc(&KxDbSubassembly::dim_setDimValueFunc);
    data->setAppData(r);
    dimData.append(data);
    r->dimension = dimension;
  } else if (r->kind == 100) {
    KxCrSubassembly* type = r->type;
    KxDbSubassembly* sub = nullptr;
    if (type == nullptr || zcdbOpenObject(sub, r->subassemblyId, ZcDb::kForRead) != Zcad::eOk) return;
    // r goes along as application data so that dim_setDimValueFunc() can find the type and the
    // grip data again.
    r->dimension = type->dim_gripDimensionFunc(sub->appliedSubassembly(), &r->gripData, entityId, dimData,
                                               &KxDbSubassembly::dim_setDimValueFunc, viewUnitSize, r,
                                               KxCr::kCalculateModeLayout);
    sub->close();
  }
}

// For a type grip the type writes the entered value into the applied parameters, and calculate()
// has to follow so that the geometry agrees with them. The offset is handed back as it came.
ZcGeVector3d KxDbSubassembly::dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                                 const ZcGeVector3d& offset) {
  KxDbSubassembly* sub = KxDbSubassembly::cast(entity);
  auto* r = dimData != nullptr ? static_cast<GripRecord*>(dimData->appData()) : nullptr;
  if (sub == nullptr || r == nullptr) return offset;
  sub->assertWriteEnabled();
  if (r->kind == 100) {
    if (KxCrSubassembly* type = r->type) {
      type->dim_setDimValueFunc(sub->m_applied, &r->gripData, value, offset, KxCr::kCalculateModeLayout);
      sub->calculate();
      sub->m_gripPointModified = 1;
    }
  }
  return offset;
}

const wchar_t* KxDbSubassembly::grip_toolTipFunc(ZcDbGripData*) { return L""; }
