// Projections of drawing objects onto a sample line: the records and their
// set, filing, the update from the projected object and the labels drawn
// in a section view.
#include "KxRsProjectionSection.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxRsProjectionSource.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStTemplateFill.h>
#include <db/DwgFiler.h>
#include <dbent/BlockReference.h>
#include <dbent/Point.h>
#include <foundation/KxBsUniqueName.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbFiling.h>

#include <cmath>
#include <memory>

// --- the projection ---

KxRsProjectionSection::KxRsProjectionSection(const KxRsProjectionSource* source, ZcDbObject* owner)
    : KxRsObject(owner),
      m_source(source != nullptr ? new KxRsProjectionSource(*source) : new KxRsProjectionSource(owner)) {
  // The record made here belongs to this projection and to no source set, so the set link is
  // cleared and the owner given directly, also when the record was copied from a passed source.
  m_source->setOwnerSet(nullptr);
  m_source->setOwnerDbObject(owner);
}

// The source record is allocated before the assignment runs, because operator= writes through
// m_source and does not create it.
KxRsProjectionSection::KxRsProjectionSection(const KxRsProjectionSection& other)
    : KxRsObject(other), m_source(new KxRsProjectionSource(other.ownerDbObject())) {
  *this = other;
}

// The source record is copied by content, not by pointer, so each projection keeps and deletes its
// own.
KxRsProjectionSection& KxRsProjectionSection::operator=(const KxRsProjectionSection& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_name = other.m_name;
  m_description = other.m_description;
  m_visibility = other.m_visibility;
  m_styleId = other.m_styleId;
  m_pointLabelStyleId = other.m_pointLabelStyleId;
  m_segmentLabelStyleId = other.m_segmentLabelStyleId;
  *m_source = *other.m_source;
  // Set again after the source assignment, so that the source record names the same owner as this
  // projection whatever the assignment brought over.
  m_source->setOwnerDbObject(ownerDbObject());
  return *this;
}

// Both constructors allocate the record, and this is its one release. A pointer handed out by
// source() is valid no longer than the projection.
KxRsProjectionSection::~KxRsProjectionSection() { delete m_source; }

// The projection and its source record must name the same owner, so both are changed together.
// ownerSampleLine() depends on it, and through it the name check and the update.
void KxRsProjectionSection::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_source->setOwnerDbObject(owner);
}

CString KxRsProjectionSection::name() const { return m_name; }
// Returns 1 only when the name was changed. An empty name, the present name in whatever letter
// case and a name already in the line's set all give 0. Without an owning line there is no set to
// check against.
int KxRsProjectionSection::setName(const CString& name) {
  if (name.IsEmpty() || name.CompareNoCase(m_name) == 0) return 0;
  if (KxDbSampleLine* line = ownerSampleLine(); line != nullptr && line->projectionSet().contains(name)) return 0;
  m_name = name;
  return 1;
}
CString KxRsProjectionSection::description() const { return m_description; }
void KxRsProjectionSection::setDescription(const CString& text) { m_description = text; }
int KxRsProjectionSection::visibility() const { return m_visibility; }
void KxRsProjectionSection::setVisibility(int value) { m_visibility = value; }
int KxRsProjectionSection::type() const { return m_type; }
void KxRsProjectionSection::setType(int type) { m_type = type; }
ZcDbObjectId KxRsProjectionSection::styleId() const { return m_styleId; }
void KxRsProjectionSection::setStyleId(const ZcDbObjectId& id) { m_styleId = id; }
ZcDbObjectId KxRsProjectionSection::pointLabelStyleId() const { return m_pointLabelStyleId; }
void KxRsProjectionSection::setPointLabelStyleId(const ZcDbObjectId& id) { m_pointLabelStyleId = id; }
ZcDbObjectId KxRsProjectionSection::segmentLabelStyleId() const { return m_segmentLabelStyleId; }
void KxRsProjectionSection::setSegmentLabelStyleId(const ZcDbObjectId& id) { m_segmentLabelStyleId = id; }
KxRsProjectionSource* KxRsProjectionSection::source() const { return m_source; }
// Null when the owner is not a sample line; setName() and updateProjection() test for that.
KxDbSampleLine* KxRsProjectionSection::ownerSampleLine() const { return KxDbSampleLine::cast(ownerDbObject()); }

int KxRsProjectionSection::pointCount() const { return static_cast<int>(m_points.size()); }
// An index outside the list gives a point with no value in both coordinates instead of failing, so
// a caller can tell it from a real point.
ZcGePoint2d KxRsProjectionSection::pointAt(int index) const {
  if (index < 0 || index >= pointCount()) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  return m_points[static_cast<std::size_t>(index)];
}
// The pending flag makes the next updateProjection() of a hand-placed projection add the elevation
// delta; projected points ignore the flag.
void KxRsProjectionSection::setPointAt(int index, const ZcGePoint2d& point) {
  if (index < 0 || index >= pointCount()) return;
  m_points[static_cast<std::size_t>(index)] = point;
  m_shiftPending = true;
}
void KxRsProjectionSection::appendPoint(const ZcGePoint2d& point) {
  m_points.push_back(point);
  m_shiftPending = true;
}
// The pending flag is left alone, since removing a point gives the remaining ones no new shift to
// take.
void KxRsProjectionSection::removePointAt(int index) {
  if (index < 0 || index >= pointCount()) return;
  m_points.erase(m_points.begin() + index);
}
void KxRsProjectionSection::removePointALL() { m_points.clear(); }

// Copies the old record's source data, name, single point and label style, then returns the result
// of updateProjection(). On 0 the copied fields stay. If the projected object cannot be opened,
// the old point stays too, because the update gives up before it clears the list; if it opens, the
// point is rebuilt from the object.
int KxRsProjectionSection::setFromOldProjection(const KxRsSectionViewProjection* old) {
  if (old == nullptr) return 0;  // nothing to take: reading through null would crash
  KxRsProjectionSource& s = *m_source;
  s.setName(old->name());
  s.setDescription(old->description());
  s.setProjectionEntityId(old->projectionEntityId());
  s.setObjectType(old->objectType());
  s.setObjectName(old->objectName());
  s.setElevationType(old->elevationType());
  s.setElevationObjectName(old->elevationSurface());
  s.setElevationDelta(old->elevationDelta());
  s.setSemanticMaterial(old->semanticMaterial());
  s.setSemanticDiameter(old->semanticDiameter());
  s.setSemanticCount(old->semanticCount());
  s.setSemanticNote(old->semanticNote());
  m_name = old->name();
  m_description = old->description();
  // The old point already carries its shift: it is not shifted again.
  m_points.assign(1, ZcGePoint2d(old->offset(), old->elevation()));
  // Must be cleared before the update below, which would otherwise add the delta to a hand-placed
  // point a second time.
  m_shiftPending = false;
  m_pointLabelStyleId = old->labelStyleId();
  return updateProjection();
}

// --- filing ---

Zcad::ErrorStatus KxRsProjectionSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the record's layout and must match dwgInFields() field for field.
  // The version goes first so that a reader can decide before it touches a field.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeString(m_description);
  // The type is filed in one signed byte, so only values from -128 to 127 come back unchanged.
  filer->writeInt8(static_cast<std::int8_t>(m_type));
  // The count goes before the points because the reader sizes its list from it.
  filer->writeInt32(pointCount());
  for (const ZcGePoint2d& p : m_points) filer->writePoint2d(p);
  filer->writeBoolean(m_visibility);
  filer->writeHardPointerId(m_styleId);
  filer->writeHardPointerId(m_pointLabelStyleId);
  filer->writeHardPointerId(m_segmentLabelStyleId);
  // The filer's status is looked at once for all the writes above, and the source record is added
  // only behind a complete set of own fields.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return m_source->dwgOutFields(filer);
}

Zcad::ErrorStatus KxRsProjectionSection::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // Only the layout of version 1 is read; with another number the fields keep their values.
  if (version != 1) return filer->filerStatus();
  filer->readString(m_name);
  filer->readString(m_description);
  std::int8_t type = 0;
  filer->readInt8(&type);
  m_type = type;
  std::int32_t count = 0;
  filer->readInt32(&count);
  // Checked before the count is used, since after a failed read it says nothing about the record.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A count the record cannot hold is refused before the points are sized:
  // a damaged one would have them take all memory.
  if (!kxst::countFits(filer, count, 16)) return kxst::refuse(filer, Zcad::eInvalidInput);
  // A point is two 8-byte coordinates, hence the 16 bytes per point in the check above: 100 points
  // need 1600 bytes.
  m_points.assign(static_cast<std::size_t>(count), ZcGePoint2d());
  for (ZcGePoint2d& p : m_points) filer->readPoint2d(&p);
  filer->readBoolean(&m_visibility);
  ZcDbHardPointerId style, pointStyle, segmentStyle;
  filer->readHardPointerId(&style);
  m_styleId = style;
  filer->readHardPointerId(&pointStyle);
  m_pointLabelStyleId = pointStyle;
  filer->readHardPointerId(&segmentStyle);
  m_segmentLabelStyleId = segmentStyle;
  // The flag is not filed. Points from a drawing count as already shifted, so the first update
  // after reading does not raise hand-placed ones again.
  m_shiftPending = false;
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return m_source->dwgInFields(filer);
}

// --- the update ---

namespace {

// The net's elevation at a plan point raised by the whole (top) or half
// (axis type 0) pipe diameter of the segment there; false for a pipe
// without pipe data, which gives no projection.
bool PrjNetElevation(const KxDbNet* net, const ZcGePoint2d& at, int elevationType, double& z) {
  // z is overwritten with the net's elevation at the point. If the net gives none, the caller
  // drops the crossing.
  if (!net->getZInPoint(at, z)) return false;
  if (elevationType != KxSt::kProjectionElevationObject && elevationType != KxSt::kProjectionElevationObjectTop)
    return true;
  // The whole part of the curve parameter is the segment index: 2.7 lies on segment 2. If the
  // parameter or the segment cannot be found, the net's own elevation stands and the point is
  // kept.
  double param = 0.0;
  if (net->getParamAtPoint(ZcGePoint3d(at.x, at.y, 0.0), param) != Zcad::eOk) return true;
  const KxDbSegmentInfo* segment = net->segmentInfo(static_cast<int>(std::floor(param)));
  if (segment == nullptr) return true;
  const double diameter = segment->pipeDiam();
  if (diameter == KxSt::kNoValue) return false;
  // With a net elevation of 100.0 and a diameter of 0.4, the top type gives 100.4 and the plain
  // object type 100.2.
  z += elevationType == KxSt::kProjectionElevationObjectTop ? diameter : diameter / 2.0;
  return true;
}

}  // namespace

// Works in two passes: the points are first rebuilt from the projected object, unless they are
// hand-placed, and then each elevation is set or shifted by the elevation type. Returns 0 without
// an owning line, without an object that opens, or when no point results. The object must be open
// for write.
int KxRsProjectionSection::updateProjection() {
  assertWriteEnabled();
  KxDbSampleLine* line = ownerSampleLine();
  if (line == nullptr) return 0;
  const int objectType = m_source->objectType();
  const int elevationType = m_source->elevationType();
  const double delta = m_source->elevationDelta();
  // Hand-placed points take the object shift once; projected ones at every
  // update, since they are rebuilt from the object.
  bool applyShift = true;
  if (objectType == KxSt::kProjectionUser) {
    applyShift = m_shiftPending;
  } else {
    ZcDbEntity* entity = nullptr;
    // Leaving here, before the list is cleared, keeps the last points and the pending flag when
    // the object cannot be opened.
    if (zcdbOpenObject(entity, m_source->projectionEntityId(), ZcDb::kForRead) != Zcad::eOk) return 0;
    m_points.clear();
    double offset = 0.0;
    if (objectType == KxSt::kProjectionPlatformPoint || objectType == KxSt::kProjectionPlatformBlock ||
        objectType == KxSt::kProjectionGeoPoint) {
      ZcGePoint3d at;
      double z = KxSt::kNoValue;
      bool known = true;
      // The entity's class and the stored object type must agree. A block stored as a platform
      // point matches no branch, leaves the list empty and makes the update return 0.
      if (const ZcDbPoint* p = ZcDbPoint::cast(entity); p != nullptr && objectType == KxSt::kProjectionPlatformPoint) {
        at = p->position();
        z = at.z;
      } else if (const ZcDbBlockReference* b = ZcDbBlockReference::cast(entity);
                 b != nullptr && objectType == KxSt::kProjectionPlatformBlock) {
        at = b->position();
        z = at.z;
      } else if (const KxDbPoint* g = KxDbPoint::cast(entity);
                 g != nullptr && objectType == KxSt::kProjectionGeoPoint) {
        at = g->GetMarkerPosition();
        z = g->GetDescElevation();
      } else {
        known = false;
      }
      // The point pairs the offset along the sample line with the object's elevation. A position
      // the line cannot project adds nothing.
      if (known && line->getProjection(at, offset)) m_points.emplace_back(offset, z);
    } else if (const ZcDbCurve* curve = ZcDbCurve::cast(entity); curve != nullptr) {
      ZcArray<ZcGePoint2d> crossings;
      line->getProjection(curve, crossings);
      const KxDbNet* net = KxDbNet::cast(entity);
      // A curve can meet the sample line several times, and each crossing becomes a point of its
      // own, with the offset in x and the elevation in y.
      for (int i = 0; i < crossings.length(); ++i) {
        ZcGePoint2d p = crossings[i];
        // Networks add their pipe to the axis elevation; other curves keep
        // their own elevation at the crossing.
        if (net != nullptr && !PrjNetElevation(net, line->pointLocation(p.x), elevationType, p.y)) continue;
        m_points.push_back(p);
      }
    }
    // Every path from the opening above leads here. A return added in between would leave the
    // entity open.
    entity->close();
  }
  // applyShift has already taken the flag's value, so clearing it here does not lose the shift of
  // this pass.
  m_shiftPending = false;
  if (m_points.empty()) return 0;

  for (ZcGePoint2d& p : m_points) {
    switch (elevationType) {
      // The delta is added to the elevation the point already has, so it matters that hand-placed
      // points take it once. With y 100.0 and delta 0.5 the first update gives 100.5, and a second
      // leaves it there because the flag is cleared.
      case KxSt::kProjectionElevationObject:
      case KxSt::kProjectionElevationObjectTop:
      case KxSt::kProjectionElevationObjectAxis:
        // No value stays no value: shifted, it would pass for a real elevation.
        if (applyShift && p.y != KxSt::kNoValue) p.y += delta;
        break;
      case KxSt::kProjectionElevationSection:
        // Here the elevation is replaced, not raised, so applyShift plays no part: a section
        // elevation of 98.2 and a delta of 0.3 give 98.5 at every update. With no such section, or
        // no elevation at this offset, the point keeps the one it had.
        if (KxDbCrossSection* section = line->section(m_source->elevationObjectName(), ZcDb::kForRead)) {
          const double e = section->elevationAt(p.x);
          if (e != KxSt::kNoValue) p.y = e + delta;
          section->close();
        }
        break;
      case KxSt::kProjectionElevationSurface:
        // The surface lookup is a hook that may be absent; the elevation then stays as it is, as
        // it does when the lookup returns 0. The hook needs a plan position, so the offset is
        // first turned back into one.
        if (KxScSurfaceElevationFunc get = kxsc::reliefSurfaceElevationFunc()) {
          double e = 0.0;
          if (get(m_source->elevationObjectName(), line->pointLocation(p.x), e) != 0) p.y = e + delta;
        }
        break;
      default: break;
    }
  }
  // Tells that there are points, not that each one found an elevation.
  return 1;
}

// --- the set ---

KxRsProjectionSectionSet::KxRsProjectionSectionSet(ZcDbObject* owner) : KxRsObject(owner) {}

KxRsProjectionSectionSet::KxRsProjectionSectionSet(const KxRsProjectionSectionSet& other) : KxRsObject(other) {
  *this = other;
}

// Makes a deep copy: each projection is duplicated and given this set's owner. The self-check is
// essential, since removeAll() would delete the very items about to be copied.
KxRsProjectionSectionSet& KxRsProjectionSectionSet::operator=(const KxRsProjectionSectionSet& other) {
  if (this == &other) return *this;
  removeAll();
  for (const KxRsProjectionSection* p : other.m_items) {
    auto* copy = new KxRsProjectionSection(*p);
    copy->setOwnerDbObject(ownerDbObject());
    m_items.push_back(copy);
  }
  return *this;
}

KxRsProjectionSectionSet::~KxRsProjectionSectionSet() { removeAll(); }

// Each projection finds its sample line through its own owner, so a change of owner has to reach
// all of them.
void KxRsProjectionSectionSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsProjectionSection* p : m_items) p->setOwnerDbObject(owner);
}

// The set takes ownership and deletes the projection later. It must come from new and be in no set
// yet, or it would be deleted twice.
void KxRsProjectionSectionSet::append(KxRsProjectionSection* projection) {
  // No projection is taken when none is given: a null entry would be read
  // through by every later use of the set.
  if (projection == nullptr) return;
  projection->setOwnerDbObject(ownerDbObject());
  m_items.push_back(projection);
}

// Later projections move down one place: after removing index 1 of three, the former index 2 is at
// 1. A loop that removes items should therefore run from the end.
void KxRsProjectionSectionSet::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  delete m_items[static_cast<std::size_t>(index)];
  m_items.erase(m_items.begin() + index);
}

void KxRsProjectionSectionSet::removeAll() {
  for (KxRsProjectionSection* p : m_items) delete p;
  m_items.clear();
}

// Moves the pointers behind the present items without copying. The other list is then only
// cleared, not deleted, because this set now owns the projections. Taking from itself is refused,
// as append() would grow the list being walked.
void KxRsProjectionSectionSet::takeFrom(KxRsProjectionSectionSet& other) {
  if (&other == this) return;
  for (KxRsProjectionSection* p : other.m_items) append(p);
  other.m_items.clear();
}

// Letter case is ignored, so "Pipe" and "PIPE" are one name. An empty name is never found.
int KxRsProjectionSectionSet::contains(const CString& name) const {
  if (name.IsEmpty()) return 0;
  for (const KxRsProjectionSection* p : m_items)
    if (p->name().CompareNoCase(name) == 0) return 1;
  return 0;
}

// A free base comes back unchanged, and so does an empty one, since contains() never reports it.
// Otherwise the helper looks for a numbered name with numbers limited to 999999. If it finds none,
// the base is returned although it is taken.
CString KxRsProjectionSectionSet::nextName(const CString& base) const {
  auto taken = [this](const CString& candidate) { return contains(candidate) != 0; };
  if (!taken(base)) return base;
  return kxbs::firstFreeNumberedName(base, taken, 999999).value_or(base);
}

// Results are ignored on purpose of the loop: a projection that cannot be updated does not keep
// the others from it.
void KxRsProjectionSectionSet::updateProjections() {
  for (KxRsProjectionSection* p : m_items) p->updateProjection();
}

Zcad::ErrorStatus KxRsProjectionSectionSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(count());
  // Each projection writes its own version and fields, and the first failure ends the writing.
  for (const KxRsProjectionSection* p : m_items)
    if (const Zcad::ErrorStatus es = p->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProjectionSectionSet::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  std::int32_t n = 0;
  filer->readInt32(&n);
  // Old items go only once the version has been accepted, so a refused record leaves the set as it
  // was.
  removeAll();
  // The status test also ends the loop when the count promises more projections than the record
  // holds.
  for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    auto* projection = new KxRsProjectionSection();
    const Zcad::ErrorStatus es = projection->dwgInFields(filer);
    // Appended before the status is tested, so that a projection read only in part still has an
    // owner to delete it.
    append(projection);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

// --- labels in a section view ---

namespace {

// The labelling context of the projection being drawn.
struct PrjContext {
  KxDbSectionView* view = nullptr;
  const KxRsProjectionSection* projection = nullptr;
  ZcGePoint2d point;
};
// The label callbacks are plain functions that receive neither view nor projection, so
// generateProjections() leaves both here for them. It is one shared context, so only one such
// drawing may run at a time.
PrjContext g_prj;

// Turns an anchor code into a drawing position: 90 is the point itself, 91 and 92 keep its offset
// but take the top or bottom elevation of the view. For the point (12, 101.5) and a maximum
// elevation of 110, code 91 starts from (12, 110). Other codes, and calls while nothing is being
// drawn, give 0.
int PrjLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  if (g_prj.view == nullptr || g_prj.projection == nullptr) return 0;
  ZcGePoint2d at = g_prj.point;
  switch (code) {
    case 90: break;
    case 91: at.y = g_prj.view->maximumElevation(); break;
    case 92: at.y = g_prj.view->datumElevation(); break;
    default: return 0;
  }
  const ZcGePoint3d drawn = g_prj.view->transToAcad(at, 0);
  point = ZcGePoint2d(drawn.x, drawn.y);
  return 1;
}

// Values are found by their exact name, which must match the list in
// connectToLabelStyleProjection(). An unknown name returns 0 and leaves the value untouched.
int PrjValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxRsProjectionSection* p = g_prj.projection;
  if (p == nullptr) return 0;
  const KxRsProjectionSource* s = p->source();
  if (name == L"Смещение") value = COleVariant(g_prj.point.x);
  else if (name == L"Отметка") value = COleVariant(g_prj.point.y);
  else if (name == L"Название проекции") value = COleVariant(p->name());
  else if (name == L"Описание проекции") value = COleVariant(p->description());
  else if (name == L"Тип объекта") value = COleVariant(s->objectTypeName());
  else if (name == L"Семантика - Материал") value = COleVariant(s->semanticMaterial());
  else if (name == L"Семантика - Диаметр") value = COleVariant(s->semanticDiameter());
  else if (name == L"Семантика - Количество") value = COleVariant(static_cast<long>(s->semanticCount()));
  else if (name == L"Семантика - Примечание") value = COleVariant(s->semanticNote());
  else if (name == L"Название слоя") value = COleVariant(s->objectLayerName());
  else return 0;
  return 1;
}

// A projected point has no direction of its own, so labels get the x axis.
int PrjDirection(ZcGeVector2d& direction) {
  direction = ZcGeVector2d::kXAxis;
  return 1;
}

}  // namespace

void KxRsProjectionSectionSet::connectToLabelStyleProjection(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  // The style is connected anew for every point drawn; without this the values and locations would
  // pile up.
  data.removeAll();
  data.setFeatureGetLocationFunc(&PrjLocation);
  data.setFeatureGetValueFunc(&PrjValue);
  data.setFeatureGetDirectionFunc(&PrjDirection);
  // The names here are the keys PrjValue() compares with, so a name has to be changed in both
  // places.
  const std::pair<KxSt::ValueType, const wchar_t*> values[] = {
      {KxSt::kValueDistance, L"Смещение"},
      {KxSt::kValueElevation, L"Отметка"},
      {KxSt::kValueString, L"Название проекции"},
      {KxSt::kValueString, L"Описание проекции"},
      {KxSt::kValueString, L"Тип объекта"},
      {KxSt::kValueString, L"Семантика - Материал"},
      {KxSt::kValueDistance, L"Семантика - Диаметр"},
      {KxSt::kValueInteger, L"Семантика - Количество"},
      {KxSt::kValueString, L"Семантика - Примечание"},
      {KxSt::kValueString, L"Название слоя"}};
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
  // The codes 90 to 92 are the ones PrjLocation() switches on.
  data.locationAppend(CString(L"Точка вставки"), 90, 1);
  data.locationAppend(CString(L"Верх окна сечения"), 91, 0);
  data.locationAppend(CString(L"Низ окна сечения"), 92, 0);
}

void KxRsProjectionSectionSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Draws one label per visible point: the context is filled, the style connected to the callbacks,
// the label drawn and the style disconnected.
void KxRsProjectionSectionSet::generateProjections(ZcGiWorldDraw* draw, KxDbSectionView* view) {
  // Nothing to draw in or for: the view's frame would be read through a
  // null pointer.
  if (draw == nullptr || view == nullptr) return;
  const ZcGeBoundBlock2d window = view->bound();
  g_prj = PrjContext();
  g_prj.view = view;
  for (const KxRsProjectionSection* p : m_items) {
    if (p->visibility() == 0) continue;
    KxDbLabelStyle* style = nullptr;
    // A projection without a point label style, or with one that cannot be opened, is passed over
    // and the rest are still drawn.
    if (p->pointLabelStyleId().isNull() || zcdbOpenObject(style, p->pointLabelStyleId(), ZcDb::kForRead) != Zcad::eOk)
      continue;
    g_prj.projection = p;
    for (int i = 0; i < p->pointCount(); ++i) {
      const ZcGePoint2d at = p->pointAt(i);
      // Both the window and the point are in offset and elevation, so they are compared before the
      // conversion to drawing coordinates.
      if (!window.contains(at)) continue;
      g_prj.point = at;
      // Set ahead of the label because traits apply to what is drawn after them.
      draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
      connectToLabelStyleProjection(style);
      KxRsLabel label(nullptr);
      label.drawLabel(draw, style, view);
      disconnectFromLabelStyle(style);
    }
    // Closed once after all points of the projection; skipping a point outside the window only
    // continues the inner loop, so this is still reached.
    style->close();
  }
  // Emptied so that no pointer to the view or a projection outlives the drawing, and a late
  // callback returns 0.
  g_prj = PrjContext();
}
