// Grips of the design section inside the section views of its sample line:
// the assembly's base point and the subassembly types' grips while the
// section is calculated, one grip per corridor point once it is edited, and
// the dimensions a type makes for its grips.
#include "KxDbRedSection.h"

#include "KxCrHooks.h"
#include "KxCrRedSectionViews.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"

#include <dbent/DimData.h>
#include <ge/Matrix3d.h>
#include <ge/Vector2d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <appearance/KxStFail.h>
#include <primitives/KxObGrips.h>

namespace {

// Types get the evaluation mode of a section.
constexpr KxCr::CalculateMode kRsGripSectionMode = KxCr::kCalculateModeStation;

// A null result covers an absent lookup hook, an empty class name and, by the lookup's own answer,
// an unregistered type. Callers test for it and leave that subassembly or grip out.
KxCrSubassembly* kxcrRsGripType(const CString& name) {
  auto lookup = kxcr::links().subassemblyType;
  return lookup != nullptr && !name.IsEmpty() ? lookup(name) : nullptr;
}

// An absent count hook reads the same as a count of zero, so getGripPoints can use this one test
// before it does any work.
bool kxcrRsGripTypesRegistered() {
  auto count = kxcr::links().subassemblyTypeCount;
  return count != nullptr && count() > 0;
}

// The switch of the drawing's corridor settings for subassembly grips in
// design sections. The settings must exist: a failure to open them stops
// the host.
int kxcrRsGripShowTypes() {
  auto settingsOf = kxcr::links().settings;
  const ZcDbObjectId id = settingsOf != nullptr ? settingsOf(kxcr::workingDatabase()) : ZcDbObjectId();
  KxDbSettingsCorridor* settings = nullptr;
  // The status is handed on with the failure so the report says why the open did not succeed. The
  // settings are read only after this check, because the pointer is still null when the open
  // fails.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(settings, id, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbRedSection", 2093, es);
  const int show = settings->showRedSectionGripPoints();
  settings->close();
  return show;
}

// The frames of the section views of a sample line that open.
std::vector<kxcr::RsViewFrame> kxcrRsGripViews(const ZcDbObjectId& lineId) {
  std::vector<kxcr::RsViewFrame> frames;
  ZcDbObjectIdArray views;
  // An empty list is a normal result: without views the callers' loops over the frames simply add
  // no grips.
  if (!kxcr::RsSampleLineViews(lineId, views)) return frames;
  for (const ZcDbObjectId& id : views) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, id, ZcDb::kForRead) != Zcad::eOk) continue;
    kxcr::RsViewFrame frame;
    kxcr::RsReadView(view, frame);
    // The frame is a plain copy of what the grips need, so the view is closed at once and is not
    // held open while types compute their grips.
    view->close();
    frames.push_back(frame);
  }
  return frames;
}

// Both scales are written before the zero test, so a caller must go by the return value and not by
// the numbers. moveGripPointsAt divides by them and skips the record when this returns false.
bool kxcrRsGripViewScales(const ZcDbObjectId& viewId, double& scaleH, double& scaleV) {
  KxDbSectionView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) return false;
  scaleH = view->scaleHorizontal();
  scaleV = view->scaleVertical();
  view->close();
  // A view of scale 0 would move by an infinite amount: the point or grip
  // coordinates would be lost.
  return scaleH != 0.0 && scaleV != 0.0;
}

// The type of a subassembly by its type name; null when the subassembly
// does not open or its type is not registered.
KxCrSubassembly* kxcrRsGripTypeOf(const ZcDbObjectId& subassemblyId) {
  KxDbSubassembly* sub = nullptr;
  if (subassemblyId.isNull() || zcdbOpenObject(sub, subassemblyId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  KxCrSubassembly* type = kxcrRsGripType(sub->subassemblyBaseClassName());
  // The type is looked up through the class name and not owned by the subassembly object, so the
  // pointer is still used by callers after this close.
  sub->close();
  return type;
}

}  // namespace

// The same record goes into the grip as its application data and into m_gripRecords. The grip
// keeps only a raw pointer, so the record has to stay listed until gripStatus clears the list. The
// dimension function fills both dimension slots, for hovering over a grip and for a grip being
// dragged.
ZcDbGripData* KxDbRedSection::grip_create(const ZcGePoint3d& point, GripAppData* record) const {
  m_gripRecords.emplace_back(record);
  return new ZcDbGripData(point, record, nullptr, nullptr, nullptr, &KxDbRedSection::grip_worldDraw,
                          &KxDbRedSection::grip_viewportDraw, nullptr, nullptr,
                          &KxDbRedSection::dim_gripDimensionFunc, &KxDbRedSection::dim_gripDimensionFunc);
}

// The calculation mode decides which grips appear. A calculated section gives one kind 0 grip for
// the assembly and then the kind 2 grips of its types; an edited section gives kind 1 grips only.
// The other grip methods branch on this kind, so a new kind must be handled in each of them.
Zcad::ErrorStatus KxDbRedSection::getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                                const ZcGeVector3d& viewDirection, int flags) const {
  assertReadEnabled();
  // Without subassembly types a section offers none.
  if (!kxcrRsGripTypesRegistered()) return Zcad::eOk;
  if (m_applied.isModeCalculated()) {
    auto* base = new GripAppData;
    base->kind = 0;
    ZcGePoint2d at = m_insertion;
    ZcGePoint2d shift;
    // The stored shift is in section units and is scaled into the drawing here. With the insertion
    // at (100, 50), a shift of (2, -1) and scales 1 and 10, the grip lands at (102, 40). Without a
    // stored shift it stays on the insertion point.
    if (m_applied.getAssemblyShiftOffsetElevation(0, shift))
      at.set(m_insertion.x + shift.x * m_scaleH, m_insertion.y + shift.y * m_scaleV);
    grips.append(grip_create(ZcGePoint3d(at.x, at.y, 0.0), base));
    getSubassemblyGripPoints(grips, viewUnitSize, gripSize, viewDirection, flags);
    return Zcad::eOk;
  }
  // Edited mode: one grip per point in every view.
  ZcArray<KxRsCorridorPoint*> points;
  m_applied.getPoints(points);
  // Each point gets a grip in each view that opens, so 20 points and 3 views give 60 grips. Each
  // record names its view, because the same drag means a different offset and elevation under
  // another view's scales.
  for (const kxcr::RsViewFrame& frame : kxcrRsGripViews(m_sampleLineId))
    for (const KxRsCorridorPoint* point : points) {
      const ZcGePoint2d at = placeInView(ZcGePoint2d(point->offset(), point->elevation()), m_origin.z, frame.scaleH,
                                         frame.scaleV, frame.datum, frame.position);
      auto* record = new GripAppData;
      record->kind = 1;
      const KxRsAppliedSubassembly* owner = point->ownerAppliedSubassembly();
      record->subassemblyId = owner != nullptr ? owner->idBaseSubassembly() : ZcDbObjectId::kNull;
      record->sectionViewId = frame.id;
      // The record keeps the owner's id and the point's number instead of the point's address.
      // moveGripPointsAt looks the point up again and skips the record if it is gone.
      record->pointNumber = point->number();
      grips.append(grip_create(ZcGePoint3d(at.x, at.y, 0.0), record));
    }
  return Zcad::eOk;
}

void KxDbRedSection::getSubassemblyGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                              const ZcGeVector3d& viewDirection, int flags) const {
  // The setting is tested first, so a value of zero or less hides the types' grips without any
  // view being opened. The assembly grip has already been added by then and is not affected.
  if (kxcrRsGripShowTypes() <= 0 || !m_applied.isModeCalculated()) return;
  const std::vector<kxcr::RsViewFrame> frames = kxcrRsGripViews(m_sampleLineId);
  if (frames.empty()) return;
  POSITION position = m_applied.getStartAppliedSubassemblyPosition();
  while (position != nullptr) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    // This call also moves the position on, which is why the `continue` lines below can skip an
    // entry without repeating it.
    m_applied.getNextAppliedSubassemblyAssoc(position, id, applied);
    if (id.isNull() || applied == nullptr || !applied->isUpdated()) continue;
    KxCrSubassembly* type = kxcrRsGripTypeOf(id);
    if (type == nullptr) continue;
    for (const kxcr::RsViewFrame& frame : frames) {
      ZcArray<KxCrSubassembly::GripData> typeGrips;
      // The types work in section units, so the view unit size is divided by the horizontal scale:
      // 0.5 in a view of scale 2 is passed as 0.25. This is why the grips are asked for anew in
      // each view. A type that fails is left out of this view only.
      if (type->getGripPoints(*applied, typeGrips, viewUnitSize / frame.scaleH, gripSize, viewDirection, flags,
                              kRsGripSectionMode) != Zcad::eOk)
        continue;
      for (const KxCrSubassembly::GripData& g : typeGrips) {
        const ZcGePoint2d at =
            placeInView(ZcGePoint2d(g.x, g.y), m_origin.z, frame.scaleH, frame.scaleV, frame.datum, frame.position);
        auto* record = new GripAppData;
        record->kind = 2;
        record->subassemblyId = id;
        record->sectionViewId = frame.id;
        record->baseSubassemblyId = applied->idBaseSubassembly();
        // The grip data keeps its section coordinates; only the grip's own point is placed in the
        // view. The type gets this data back when the grip is moved, drawn or dimensioned.
        record->gripData = g;
        grips.append(grip_create(ZcGePoint3d(at.x, at.y, 0.0), record));
      }
    }
  }
}

// The offset arrives in drawing units and is divided by the scales that placed the grip: the
// section's own for kind 0, those of the recorded view for kinds 1 and 2. A record whose view,
// point, type or applied subassembly cannot be found is skipped, and the others still move.
Zcad::ErrorStatus KxDbRedSection::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                   int flags) {
  assertWriteEnabled();
  if (offset.isZeroLength()) return Zcad::eOk;
  bool recalculate = false;
  for (void* data : records) {
    auto* r = static_cast<GripAppData*>(data);
    if (r == nullptr) continue;
    if (r->kind == 0) {
      // A section never drawn has draw scales of 0: dividing by them would
      // make the shift infinite and lose the assembly's place.
      if (m_scaleH == 0.0 || m_scaleV == 0.0) continue;
      // The drag is added to the shift already stored, or to zero if there is none. A drag of (4,
      // 10) at scales 2 and 5 adds (2, 2) to the shift.
      ZcGePoint2d shift(0.0, 0.0);
      m_applied.getAssemblyShiftOffsetElevation(0, shift);
      m_applied.setAssemblyShiftOffsetElevation(0, ZcGePoint2d(shift.x + offset.x / m_scaleH,
                                                               shift.y + offset.y / m_scaleV));
      recalculate = true;
    } else if (r->kind == 1) {
      double sH = 1.0, sV = 1.0;
      if (!kxcrRsGripViewScales(r->sectionViewId, sH, sV)) continue;
      KxRsAppliedSubassembly* applied = m_applied.appliedSubassembly(r->subassemblyId);
      KxRsCorridorPoint* point = applied != nullptr ? applied->pointByNumber(r->pointNumber) : nullptr;
      if (point == nullptr) continue;
      point->set(point->offset() + offset.x / sH, point->elevation() + offset.y / sV, point->station());
      // The moved point is an edit by hand, so the section is kept in edited mode and this branch
      // asks for no recalculation.
      m_applied.setModeCalculated(0);
    } else if (r->kind == 2) {
      double sH = 1.0, sV = 1.0;
      if (!kxcrRsGripViewScales(r->sectionViewId, sH, sV)) continue;
      KxCrSubassembly* type = kxcrRsGripTypeOf(r->subassemblyId);
      KxRsAppliedSubassembly* applied = m_applied.appliedSubassembly(r->subassemblyId);
      if (type == nullptr || applied == nullptr) continue;
      const ZcGeVector3d delta(offset.x / sH, offset.y / sV, 0.0);
      // The type moves first and the dimension text is changed afterwards. The text is changed
      // even when the type refuses the move, but only an accepted move leads to a recalculation.
      const bool moved = type->moveGripPointAt(*applied, r->gripData, delta, flags, kRsGripSectionMode) == Zcad::eOk;
      if (r->dimension != nullptr) type->dim_changeText(applied, &r->gripData, r->dimension, kRsGripSectionMode);
      if (moved) recalculate = true;
    }
  }
  // The recalculation waits until all records are handled, so dragging several grips together
  // costs one run, and no record is looked up in a half-moved, freshly rebuilt section.
  if (recalculate) calculate();
  return Zcad::eOk;
}

void KxDbRedSection::gripStatus(ZcDb::GripStat status) {
  // Other statuses must leave the list alone, since living grips still point at the records.
  if (status == ZcDb::kGripsToBeDeleted) m_gripRecords.clear();
}

bool KxDbRedSection::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                    ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint,
                                    double gripSize) {
  const auto* r = grip != nullptr ? static_cast<const GripAppData*>(grip->appData()) : nullptr;
  if (r == nullptr) return true;
  if (r->kind == 0 || r->kind == 1)
    return kxobGripWorldDraw(kKxObGripDiamond, grip->gripPoint(), draw, entityId, static_cast<int>(type),
                             imageGripPoint, gripSize, ZcGeVector2d::kXAxis);
  if (r->kind != 2 || draw == nullptr) return true;
  // Every early return comes before the transform is pushed; from there on the code runs through
  // to the matching pop.
  KxCrSubassembly* subType = kxcrRsGripTypeOf(r->subassemblyId);
  if (subType == nullptr) return true;
  draw->geometry().pushModelTransform(ZcGeMatrix3d::translation(grip->gripPoint().asVector()));
  KxDbRedSection* section = nullptr;
  if (!r->baseSubassemblyId.isNull() && zcdbOpenObject(section, entityId, ZcDb::kForRead) == Zcad::eOk) {
    // The glyph is drawn around the grip point itself.
    KxCrSubassembly::GripData at = r->gripData;
    // The pushed transform already moves the origin to the grip. With its coordinates left in, a
    // grip at offset 3 and elevation 1 would be drawn that far away from its own place. The zeros
    // go into a copy, so the record keeps the real position.
    at.x = 0.0;
    at.y = 0.0;
    if (const KxRsAppliedSubassembly* applied = section->m_applied.appliedSubassembly(r->baseSubassemblyId))
      subType->grip_worldDraw(*applied, at, draw, entityId, type, imageGripPoint, gripSize, kRsGripSectionMode);
    section->close();
  }
  draw->geometry().popModelTransform();
  return true;
}

void KxDbRedSection::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                       ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}

void KxDbRedSection::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double viewUnitSize,
                                           ZcDbDimDataPtrArray& dimData) {
  auto* r = grip != nullptr ? static_cast<GripAppData*>(grip->appData()) : nullptr;
  if (r == nullptr || r->kind != 2) return;
  KxCrSubassembly* type = kxcrRsGripTypeOf(r->subassemblyId);
  if (type == nullptr) return;
  KxDbRedSection* section = nullptr;
  if (zcdbOpenObject(section, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  // The dimension the type returns is kept in the record, where moveGripPointsAt finds it to
  // refresh its text during a drag. The record also travels as the dimension's application data,
  // which is how dim_setDimValueFunc gets it back.
  if (KxRsAppliedSubassembly* applied = section->m_applied.appliedSubassembly(r->baseSubassemblyId))
    r->dimension = type->dim_gripDimensionFunc(applied, &r->gripData, entityId, dimData,
                                               &KxDbRedSection::dim_setDimValueFunc, viewUnitSize, r,
                                               kRsGripSectionMode);
  section->close();
}

ZcGeVector3d KxDbRedSection::dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                                const ZcGeVector3d& offset) {
  auto* r = dimData != nullptr ? static_cast<GripAppData*>(dimData->appData()) : nullptr;
  if (entity == nullptr || r == nullptr) return offset;
  entity->assertWriteEnabled();
  // The entity may be a section or a subassembly. The cast gives null for the latter, whose own
  // applied subassembly is then used and for which no recalculation is started here.
  KxDbRedSection* section = KxDbRedSection::cast(entity);
  if (r->kind == 2) {
    if (KxCrSubassembly* type = kxcrRsGripTypeOf(r->subassemblyId)) {
      KxRsAppliedSubassembly* applied = nullptr;
      if (section != nullptr)
        applied = section->m_applied.appliedSubassembly(r->baseSubassemblyId);
      else if (KxDbSubassembly* sub = KxDbSubassembly::cast(entity))
        applied = sub->appliedSubassembly();
      if (applied != nullptr) type->dim_setDimValueFunc(applied, &r->gripData, value, offset, kRsGripSectionMode);
    }
  }
  // The type has only changed its parameters from the entered value; the section's geometry
  // follows with this call. The offset goes back to the host unchanged.
  if (section != nullptr) section->calculate();
  return offset;
}
