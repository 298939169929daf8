// The labeling base entity: style and marker references, filing, drawing in
// place and the grip glyphs of label grips.
#include <appearance/KxDbLabeling.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxRsLabelLayout.h>

#include <db/DwgFiler.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObGrips.h>

#include "KxStInternal.h"
#include "KxStStyledSupport.h"

// Ties a label entity to a style, an optional marker style and the object it labels, and draws the
// label where it stands. The setters move this entity's entry from the old style's reference list
// to the new one's, while the constructors and dwgInFields only store ids, so after those the
// lists change only through appendStyleReferences and removeStyleReferences. Drawing puts the
// marker first and then the layout's components, each tagged with a selection marker. Grip data
// handed to appendGripData is owned here until the grips are deleted or the entity is destroyed.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabeling, L"KxDbEntity", 33, 4, 3071, L"KXDBLABELING",
                        kxstClassAppText(L"KxAppearance", L"Подписывание. Базовый класс",
                                         KxStAppTextStyle::kLatinMaker))


KxDbLabeling::KxDbLabeling()
    : m_bUseMarker(0), m_markerLeaderAttachment(KxSt::kMarkerLeaderByStyle), m_gripData(0, 8) {}

// The ids go straight into the members, so no style learns of this label here;
// appendStyleReferences makes that entry.
KxDbLabeling::KxDbLabeling(const ZcDbObjectId& styleId, const ZcDbObjectId& labeledObjectId) : KxDbLabeling() {
  m_idStyle = styleId;
  m_idLabeledObject = labeledObjectId;
}

KxDbLabeling::KxDbLabeling(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                           const ZcDbObjectId& labeledObjectId)
    : KxDbLabeling(styleId, labeledObjectId) {
  m_idMarkerStyle = markerStyleId;
  m_bUseMarker = 1;
}

// Both style ids go through their setters so that the styles' reference lists follow the
// assignment. The grip data is not copied: each entity deletes its own, and shared pointers would
// be deleted twice.
KxDbLabeling& KxDbLabeling::operator=(const KxDbLabeling& other) {
  if (this == &other) return *this;
  setStyleId(other.styleId());
  setMarkerStyleId(other.markerStyleId());
  m_idLabeledObject = other.m_idLabeledObject;
  m_bUseMarker = other.m_bUseMarker;
  erasedByOwner = other.erasedByOwner;
  m_markerLeaderAttachment = other.m_markerLeaderAttachment;
  return *this;
}

KxDbLabeling::~KxDbLabeling() {
  for (KxDbLabelGripAppData* data : m_gripData) delete data;
}

ZcDbObjectId KxDbLabeling::styleId() const {
  assertReadEnabled();
  return m_idStyle;
}

namespace {

// Moves a labeling's reference from one style to another. The new style must
// open; the old one was read from a drawing and may be gone or damaged there,
// and stopping the host on such stored data would lose the user's work, so an
// old style that does not open is passed over.
void LabelingMoveReference(ZcDbObjectId& stored, const ZcDbObjectId& id, const ZcDbObjectId& self) {
  (void)kxst::TellStyle(stored, self, false);
  // The old style has already dropped this label, so setting the same id again removes the entry
  // and adds it back instead of doubling it. A null id ends here: the old reference is gone and no
  // new one is made.
  stored = id;
  if (id.isNull()) return;
  KxDbStyleObject* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, id, ZcDb::kForWrite); es != Zcad::eOk) KXST_FAIL(es);
  style->referenceEntityAppend(self);
  style->close();
}

}  // namespace

void KxDbLabeling::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  LabelingMoveReference(m_idStyle, id, objectId());
}

ZcDbObjectId KxDbLabeling::labeledObject() const {
  assertReadEnabled();
  return m_idLabeledObject;
}

// Unlike the style setters, this tells no other object; only the stored id changes.
void KxDbLabeling::setLabeledObject(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idLabeledObject = id;
}

int KxDbLabeling::useMarker() const {
  assertReadEnabled();
  return m_bUseMarker;
}

void KxDbLabeling::setUseMarker(const int& use) {
  assertWriteEnabled();
  m_bUseMarker = use;
}

ZcDbObjectId KxDbLabeling::markerStyleId() const {
  assertReadEnabled();
  return m_idMarkerStyle;
}

// Leaves the use-marker flag alone: the new marker is drawn only while that flag is non-zero.
void KxDbLabeling::setMarkerStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  LabelingMoveReference(m_idMarkerStyle, id, objectId());
}

KxSt::MarkerLeaderAttachmentType KxDbLabeling::markerLeaderAttachment() const {
  assertReadEnabled();
  return static_cast<KxSt::MarkerLeaderAttachmentType>(m_markerLeaderAttachment);
}

void KxDbLabeling::setMarkerLeaderAttachment(const KxSt::MarkerLeaderAttachmentType& attachment) {
  assertWriteEnabled();
  m_markerLeaderAttachment = static_cast<std::uint8_t>(attachment);
}

// drawMarkerIfAny places the marker with this point and the angle below, here the origin without
// rotation.
ZcGePoint3d KxDbLabeling::markerPosition() const { return ZcGePoint3d::kOrigin; }
double KxDbLabeling::markerAngle() const { return 0.0; }
CString KxDbLabeling::labelTypeName() const { return CString(L"Базовый стиль для всех подписей"); }

// Returns 1 on success and 0 at the first style that cannot be told, in which case the marker
// style is not tried. A null id is skipped and counts as success, and the marker style is told
// only while the marker is in use.
int KxDbLabeling::tellStyles(bool append) {
  assertReadEnabled();
  if (!m_idStyle.isNull() && kxst::TellStyle(m_idStyle, objectId(), append) == 0) return 0;
  if (m_bUseMarker != 0 && !m_idMarkerStyle.isNull() && kxst::TellStyle(m_idMarkerStyle, objectId(), append) == 0)
    return 0;
  return 1;
}

int KxDbLabeling::appendStyleReferences() { return tellStyles(true); }
int KxDbLabeling::removeStyleReferences() { return tellStyles(false); }

void KxDbLabeling::connectToLabelStyle(KxDbLabelStyle*) {}

Zcad::ErrorStatus KxDbLabeling::subErase(bool erasing) {
  // During undo neither the base class erase nor the dropping of references runs.
  if (isUndoing()) return Zcad::eOk;
  const Zcad::ErrorStatus es = KxDbEntity::subErase(erasing);
  if (es != Zcad::eOk) return es;
  // Erase and unerase alike drop the references, as every styled entity
  // base of the system does.
  return removeStyleReferences() != 0 ? Zcad::eOk : static_cast<Zcad::ErrorStatus>(2);
}

void KxDbLabeling::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (KxDbLabelGripAppData* data : m_gripData) delete data;
  // The array must be emptied along with the deletes, or the destructor would delete the same
  // pointers again.
  m_gripData.removeAll();
}

// Takes ownership: the data must come from new, and the caller must not delete it.
void KxDbLabeling::appendGripData(KxDbLabelGripAppData* data) const { m_gripData.append(data); }

void KxDbLabeling::drawMarkerIfAny(ZcGiWorldDraw* draw) const {
  if (m_bUseMarker == 0 || m_idMarkerStyle.isNull()) return;
  KxDbMarkerStyle* marker = nullptr;
  // A marker style that does not open is passed over, so the label itself is still drawn.
  if (zcdbOpenObject(marker, m_idMarkerStyle, ZcDb::kForRead) != Zcad::eOk) return;
  marker->drawMarkerAtPosition(draw, markerPosition(), markerAngle());
  marker->close();
}

// Needs a non-null draw and style. With marker 100 and three components, they get 100, 101 and 102
// and nextMarker becomes 103, the first free value. With oneMarker set, all three share 100 and
// nextMarker stays 100.
Zcad::ErrorStatus KxDbLabeling::drawLabelDefault(ZcGiWorldDraw* draw, KxDbLabelStyle* style,
                                                 ZcDbEntity* labelledEntity, int marker, int oneMarker,
                                                 int* nextMarker) {
  drawMarkerIfAny(draw);
  KxRsLabelLayout& layout = style->layout();
  const int count = layout.count();
  if (oneMarker != 0) draw->subEntityTraits().setSelectionMarker(marker);
  for (int i = 0; i < count; ++i) {
    // Markers count on as 32-bit values (they start at 0x80000000 for
    // objects that hand them out themselves).
    if (oneMarker == 0)
      draw->subEntityTraits().setSelectionMarker(
          static_cast<int>(static_cast<std::uint32_t>(marker) + static_cast<std::uint32_t>(i)));
    layout.at(i)->drawEntity(draw, this, labelledEntity, 0);
  }
  if (nextMarker != nullptr)
    *nextMarker = oneMarker != 0 ? marker
                                 : static_cast<int>(static_cast<std::uint32_t>(marker) +
                                                    static_cast<std::uint32_t>(count));
  return Zcad::eOk;
}

bool KxDbLabeling::grip_worldDraw(ZcDbGripData* gripData, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::DrawType drawType, ZcGePoint3d* imageGripPoint,
                                  double gripSize) {
  if (gripData == nullptr) return false;
  // The cast is unchecked, so the grip's app data must be a KxDbLabelGripAppData.
  const auto* data = static_cast<const KxDbLabelGripAppData*>(gripData->appData());
  if (data == nullptr) return false;
  const ZcGeVector2d xAxis(1.0, 0.0);
  int shape = -1;
  ZcGeVector2d direction = data->direction;
  // Maps the grip kind to a glyph shape. Kinds 3, 5 and 6 ignore the stored direction and use the
  // X axis; the others keep it. An unknown kind draws nothing and returns false.
  switch (data->kind) {
    case 0: shape = 2; break;
    case 1:
    case 4: shape = 5; break;
    case 2: shape = 0; break;
    case 3: shape = 1; direction = xAxis; break;
    case 5:
    case 6: shape = 0; direction = xAxis; break;
    case 7: shape = 3; break;
    default: return false;
  }
  return kxobGripWorldDraw(shape, gripData->gripPoint(), draw, entityId, static_cast<int>(drawType),
                           imageGripPoint, gripSize, direction);
}

Zcad::ErrorStatus KxDbLabeling::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The host entity fields, then our own: the KxDbEntity base files nothing.
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  if ((es = kxob::dwgOutVersion(filer, kCurrentVersionNumber)) != Zcad::eOk) return es;
  // The order and types from here on must match dwgInFields. The styles are hard pointers, which
  // protect them from purging; the labeled object is a soft pointer, which does not.
  filer->writeHardPointerId(m_idStyle);
  filer->writeSoftPointerId(m_idLabeledObject);
  filer->writeBoolean(m_bUseMarker);
  filer->writeHardPointerId(m_idMarkerStyle);
  filer->writeUInt8(m_markerLeaderAttachment);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLabeling::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Version 0 carries none of the fields below, so the members keep their values.
  if (version == 0) return filer->filerStatus();
  // The ids are taken as stored; the styles' reference lists are untouched.
  ZcDbHardPointerId style, markerStyle;
  ZcDbSoftPointerId labelled;
  if ((es = filer->readHardPointerId(&style)) != Zcad::eOk) return es;
  // Each member is set right after its read, so a later failure leaves the earlier ones already
  // loaded.
  m_idStyle = style;
  if ((es = filer->readSoftPointerId(&labelled)) != Zcad::eOk) return es;
  m_idLabeledObject = labelled;
  // Version 1 data ends with the labeled object. For it the marker fields keep what the
  // constructor set: no marker, attachment by style.
  if (version >= 2) {
    if ((es = filer->readBoolean(&m_bUseMarker)) != Zcad::eOk) return es;
    if ((es = filer->readHardPointerId(&markerStyle)) != Zcad::eOk) return es;
    m_idMarkerStyle = markerStyle;
    if ((es = filer->readUInt8(&m_markerLeaderAttachment)) != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
