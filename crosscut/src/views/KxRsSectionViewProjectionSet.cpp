// The projections of outside objects into section views: classification,
// update from the object and the elevation rule, filing and labels.
#include "KxRsSectionViewProjectionSet.h"

#include "KxDbSectionView.h"
#include "KxScHooks.h"
#include "KxScTypes.h"
#include "KxScViewLineAccess.h"
#include "KxScViewRecordSupport.h"

#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/MInsertBlock.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbFiling.h>

#include <memory>

// Works out where outside objects fall in a section view, stores the results and draws their
// labels. A projection classifies its object, then updateProjection finds the offset along the
// sample line and picks the elevation by the projection's rule. The set owns the projections,
// gives each an unused name on append and passes them its owner, through which they reach the
// view. For drawing, generateProjections puts the view and the current projection into the shared
// static layout_data, connects the label style, draws and disconnects it. The static callbacks
// answer the style from layout_data, which is reset at the end.
KxRsSectionViewProjectionSet::LayoutData KxRsSectionViewProjectionSet::layout_data;

namespace {

// Kind names: the object type name and the value the labels show.
const wchar_t* const kSvpTypeNames[] = {L"Проекция",        L"Точка платформы", L"Блок платформы", L"2D полилиния",
                                        L"3D полилиния",    L"Сплайн",          L"Геоточка",       L"Геолиния",
                                        L"Линия платформы", L"Линия",           L"Дуга платформы", L"Дуга",
                                        L"Клотоида",        L"Сеть"};
const wchar_t* const kSvpTypeValues[] = {L"Пользовательский", L"Точка платформы", L"Блок платформы", L"2Д полилиния",
                                         L"3Д полилиня",      L"Сплайн",          L"Геоточка",       L"Геолиния",
                                         L"Линия платформы",  L"Линия",           L"Дуга платформы", L"Дуга",
                                         L"Клотоида",         L"Инженерная сеть"};

// Tests run from top to bottom and the first match wins. Down to the geo point the class has to
// match exactly, so an object of a class derived from one of those falls through to the tests
// below and may end as a user projection.
KxSt::ProjectionObjectType SvpKind(const ZcDbObject* object) {
  const ZcRxClass* c = object->isA();
  if (c == ZcDbPoint::desc()) return KxSt::kProjectionPlatformPoint;
  if (c == ZcDbBlockReference::desc() || c == ZcDbMInsertBlock::desc()) return KxSt::kProjectionPlatformBlock;
  if (c == ZcDbPolyline::desc()) return KxSt::kProjectionPolyline2d;
  if (c == ZcDb3dPolyline::desc()) return KxSt::kProjectionPolyline3d;
  if (c == ZcDbSpline::desc()) return KxSt::kProjectionSpline;
  if (c == KxDbPoint::desc()) return KxSt::kProjectionGeoPoint;
  // From here on isKindOf also accepts derived classes, so moving a test up or down can change the
  // type of an object that fits two of them.
  if (object->isKindOf(KxDb3dPolyline::desc())) return KxSt::kProjectionGeoLine;
  if (object->isKindOf(ZcDbLine::desc())) return KxSt::kProjectionPlatformLine;
  if (object->isKindOf(KxDbLine::desc())) return KxSt::kProjectionLine;
  // Circles share the arc type; updateProjection treats both through the common curve interface.
  if (object->isKindOf(ZcDbArc::desc()) || object->isKindOf(ZcDbCircle::desc())) return KxSt::kProjectionPlatformArc;
  if (object->isKindOf(KxDbArc::desc())) return KxSt::kProjectionArc;
  if (object->isKindOf(KxDbSpiral::desc())) return KxSt::kProjectionSpiral;
  if (object->isKindOf(KxDbNet::desc())) return KxSt::kProjectionNetwork;
  return KxSt::kProjectionUser;
}

}  // namespace

KxRsSectionViewProjection::KxRsSectionViewProjection(double offset, double elevation, ZcDbObject* owner)
    : KxRsObject(owner), m_offset(offset), m_elevation(elevation) {}
KxRsSectionViewProjection::~KxRsSectionViewProjection() = default;

CString KxRsSectionViewProjection::name() const { assertReadEnabled(); return m_name; }
// Returns 1 only if the name was changed. An empty name is refused, and so is one that differs
// from the present name in case alone.
int KxRsSectionViewProjection::setName(const CString& name) {
  assertWriteEnabled();
  if (name.IsEmpty() || name.CompareNoCase(m_name) == 0) return 0;
  // The check for duplicates needs the owner view. A projection without an owner takes any name,
  // which append of the set makes use of.
  if (KxDbSectionView* view = ownerSectionView(); view != nullptr && view->projectionSet().contains(name)) return 0;
  m_name = name;
  return 1;
}
CString KxRsSectionViewProjection::description() const { assertReadEnabled(); return m_description; }
void KxRsSectionViewProjection::setDescription(const CString& text) { assertWriteEnabled(); m_description = text; }
ZcGePoint2d KxRsSectionViewProjection::position() const {
  assertReadEnabled();
  return ZcGePoint2d(m_offset, m_elevation);
}
void KxRsSectionViewProjection::setPosition(const ZcGePoint2d& p) {
  assertWriteEnabled();
  m_offset = p.x;
  m_elevation = p.y;
}
double KxRsSectionViewProjection::offset() const { assertReadEnabled(); return m_offset; }
void KxRsSectionViewProjection::setOffset(double offset) { assertWriteEnabled(); m_offset = offset; }
double KxRsSectionViewProjection::elevation() const { assertReadEnabled(); return m_elevation; }
void KxRsSectionViewProjection::setElevation(double elevation) { assertWriteEnabled(); m_elevation = elevation; }
int KxRsSectionViewProjection::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsSectionViewProjection::setVisibility(int visible) { assertWriteEnabled(); m_visibility = visible; }
ZcDbObjectId KxRsSectionViewProjection::labelStyleId() const { assertReadEnabled(); return m_labelStyle; }
void KxRsSectionViewProjection::setLabelStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_labelStyle = id; }
KxSt::ProjectionObjectType KxRsSectionViewProjection::objectType() const { assertReadEnabled(); return m_objectType; }
CString KxRsSectionViewProjection::semanticMaterial() const { assertReadEnabled(); return m_material; }
void KxRsSectionViewProjection::setSemanticMaterial(const CString& text) { assertWriteEnabled(); m_material = text; }
double KxRsSectionViewProjection::semanticDiameter() const { assertReadEnabled(); return m_diameter; }
void KxRsSectionViewProjection::setSemanticDiameter(double value) { assertWriteEnabled(); m_diameter = value; }
int KxRsSectionViewProjection::semanticCount() const { assertReadEnabled(); return m_count; }
void KxRsSectionViewProjection::setSemanticCount(int value) { assertWriteEnabled(); m_count = value; }
CString KxRsSectionViewProjection::semanticNote() const { assertReadEnabled(); return m_note; }
void KxRsSectionViewProjection::setSemanticNote(const CString& text) { assertWriteEnabled(); m_note = text; }
KxSt::ProjectionElevationType KxRsSectionViewProjection::elevationType() const {
  assertReadEnabled();
  return m_elevationType;
}
void KxRsSectionViewProjection::setElevationType(KxSt::ProjectionElevationType type) {
  assertWriteEnabled();
  m_elevationType = type;
}
double KxRsSectionViewProjection::elevationDelta() const { assertReadEnabled(); return m_delta; }
void KxRsSectionViewProjection::setElevationDelta(double delta) { assertWriteEnabled(); m_delta = delta; }
CString KxRsSectionViewProjection::elevationSurface() const { assertReadEnabled(); return m_surface; }
void KxRsSectionViewProjection::setElevationSurface(const CString& name) { assertWriteEnabled(); m_surface = name; }
ZcDbObjectId KxRsSectionViewProjection::projectionEntityId() const { assertReadEnabled(); return m_entity; }
CString KxRsSectionViewProjection::objectName() const { assertReadEnabled(); return m_objectName; }
CString KxRsSectionViewProjection::objectLayerName() const { assertReadEnabled(); return m_layerName; }
CString KxRsSectionViewProjection::objectTypeName() const {
  assertReadEnabled();
  // The type can come from a drawing as a plain number, so one outside the table shows the name of
  // entry 0.
  return CString(kSvpTypeNames[m_objectType >= 0 && m_objectType <= 13 ? m_objectType : 0]);
}
// Both coordinates need a value; generateProjections leaves out a projection for which this gives
// 0.
int KxRsSectionViewProjection::isValid() const {
  assertReadEnabled();
  return m_offset != KxSt::kNoValue && m_elevation != KxSt::kNoValue ? 1 : 0;
}
KxDbSectionView* KxRsSectionViewProjection::ownerSectionView() const { return KxDbSectionView::cast(ownerDbObject()); }

// Classifies the object and copies its name and layer name, so they can be shown later without
// opening it. The name is filled for geo points and networks only.
void KxRsSectionViewProjection::setProjectionEntityId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Reset before the object is opened: if that fails, the projection counts as a user one with no
  // object name or layer name.
  m_objectType = KxSt::kProjectionUser;
  m_objectName.Empty();
  m_layerName.Empty();
  ZcDbEntity* entity = nullptr;
  if (id.isNull() || zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return;
  m_objectType = SvpKind(entity);
  if (m_objectType == 6) m_objectName = static_cast<KxDbPoint*>(entity)->GetName();
  if (m_objectType == 13) m_objectName = static_cast<KxDbNet*>(entity)->uniqueName();
  m_layerName = kxstGetLayerName(entity->layerId());
  entity->close();
  // Stored only after the object has been opened, so a failed attempt keeps the earlier id.
  m_entity = id;
}

// Finds the offset o and the object's own elevation z, then derives the stored elevation e from z
// by the elevation rule. Returns 1 when both were stored. On 0 the elevation is unchanged, but the
// offset may already be the new one.
int KxRsSectionViewProjection::updateProjection(KxDbSampleLine* line) {
  assertWriteEnabled();
  // Classifies the object afresh, as it may have changed since the last update. If it can no
  // longer be opened, the type becomes the user one and the branch below keeps the stored offset.
  setProjectionEntityId(m_entity);
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  double z = KxSt::kNoValue, o = KxSt::kNoValue;
  if (m_objectType == 0) {
    // A user projection has no object to measure, so its offset stays and z has no value. Under
    // rules 0, 4 and 5 the stored elevation then remains untouched.
    o = m_offset;
  } else {
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, m_entity, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return 0;
    ZcGePoint3d p;
    bool isPoint = true;
    // The casts rely on SvpKind, which gives these three types on an exact class match;
    // ZcDbMInsertBlock derives from ZcDbBlockReference.
    if (m_objectType == 1) p = static_cast<ZcDbPoint*>(entity)->position();
    else if (m_objectType == 2) p = static_cast<ZcDbBlockReference*>(entity)->position();
    else if (m_objectType == 6) p = static_cast<KxDbPoint*>(entity)->GetMarkerPosition();
    else isPoint = false;
    if (isPoint) {
      // Without a line or the hook, o keeps kNoValue and the update ends with 0 after the object
      // is closed.
      if (line != nullptr && access.projectPoint != nullptr) access.projectPoint(line, p, o);
      // A geo point's elevation is asked from the object and not taken from its marker position;
      // the other two use the Z of their position.
      z = m_objectType == 6 ? static_cast<KxDbPoint*>(entity)->GetDescElevation() : p.z;
    } else if (auto* curve = ZcDbCurve::cast(entity);
               curve != nullptr && line != nullptr && access.projectCurve != nullptr) {
      ZcArray<ZcGePoint2d> crossings;
      access.projectCurve(line, curve, crossings);
      // Only the first crossing counts: with (-4, 101) and (7, 103) the projection goes to offset
      // -4 with an elevation of 101. A curve that does not cross leaves both values unset.
      if (!crossings.isEmpty()) {
        o = crossings[0].x;
        z = crossings[0].y;
      }
      // Networks get further treatment, because the elevation wanted may be at the middle or the
      // edge of the pipe instead of on the network's line.
      auto* net = entity->isA() == KxDbNet::desc() ? static_cast<KxDbNet*>(entity) : nullptr;
      const int rule = m_elevationType;
      ZcGePoint2d plan;
      // Rules 0, 4 and 5 are those that use the object's own elevation. The offset is turned back
      // into a plan point, since the network is queried by plan position.
      if (net != nullptr && o != KxSt::kNoValue && (rule == 0 || rule == 4 || rule == 5) &&
          access.pointLocation != nullptr && access.pointLocation(line, o, plan)) {
        double onNet = KxSt::kNoValue;
        // The network's own elevation replaces that of the crossing only if it is found; otherwise
        // the crossing's one stays.
        if (net->getZInPoint(plan, onNet) != 0) z = onNet;
        double param = 0.0;
        // Rule 5 takes the elevation as it is, so it needs no segment.
        if (rule != 5 && net->getParamAtPoint(ZcGePoint3d(plan.x, plan.y, 0.0), param) == Zcad::eOk) {
          // A segment without data adds nothing; nor does a cable, whose
          // diameter is -1e20: adding it would lose the elevation.
          const KxDbSegmentInfo* info = net->segmentInfo(static_cast<int>(param));
          const double d = info != nullptr ? info->pipeDiam() : KxSt::kNoValue;
          // For an elevation of 100 and a diameter of 0.5, rule 4 gives 100.5 and rule 0 gives
          // 100.25, while rule 5 stays at 100. The delta is added later.
          if (d != KxSt::kNoValue) z += rule == 4 ? d : d / 2.0;
        }
      }
    }
    // Closed only here, after the last use of the pointers curve and net, which refer to the same
    // object.
    entity->close();
  }
  if (o == KxSt::kNoValue) return 0;
  // Stored before the elevation is known, so the projection follows its object along the section
  // even when no elevation can be found.
  m_offset = o;
  // An object elevation without a value stays without one: adding the delta
  // to -1e20 would store a plainly wrong elevation for a large delta.
  auto shifted = [this](double v) { return v != KxSt::kNoValue ? v + m_delta : KxSt::kNoValue; };
  // The object's elevation is the starting value. When rule 2 or 3 finds nothing, z is kept
  // without the delta: with z = 100 and a delta of 0.3, a section at 98 gives 98.3, but a missing
  // section gives 100.
  double e = z;
  switch (m_elevationType) {
    // The elevation set by hand is kept, and the delta does not apply to it.
    case 1: e = m_elevation; break;
    case 0:
    case 4:
    case 5: e = shifted(z); break;
    case 2: {
      double onSection = KxSt::kNoValue;
      if (line != nullptr && access.namedSectionElevation != nullptr &&
          access.namedSectionElevation(line, m_surface, o, onSection) && onSection != KxSt::kNoValue)
        e = onSection + m_delta;
      break;
    }
    case 3: {
      ZcGePoint2d plan;
      double onSurface = KxSt::kNoValue;
      KxScSurfaceElevationFunc relief = kxsc::reliefSurfaceElevationFunc();
      // The surface is queried in plan, so the offset first becomes a point on the sample line; if
      // any part of the chain is missing, e remains z.
      if (relief != nullptr && line != nullptr && access.pointLocation != nullptr &&
          access.pointLocation(line, o, plan) && relief(m_surface, plan, onSurface) != 0)
        e = onSurface + m_delta;
      break;
    }
    default: break;
  }
  if (e == KxSt::kNoValue) return 0;
  m_elevation = e;
  return 1;
}

// Field order is the file format and has to match dwgInFields. New fields go at the end, under a
// new version number.
Zcad::ErrorStatus KxRsSectionViewProjection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeDouble(m_offset);
  filer->writeDouble(m_elevation);
  filer->writeBoolean(m_visibility);
  // A hard pointer keeps the label style from being purged while a projection uses it. The
  // projected object further down is a soft pointer, so it can be erased freely.
  filer->writeHardPointerId(m_labelStyle);
  filer->writeInt32(m_objectType);
  filer->writeString(m_material);
  filer->writeDouble(m_diameter);
  filer->writeInt32(m_count);
  filer->writeString(m_note);
  filer->writeInt32(m_elevationType);
  filer->writeDouble(m_delta);
  filer->writeString(m_surface);
  filer->writeSoftPointerId(m_entity);
  filer->writeString(m_objectName);
  filer->writeString(m_layerName);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewProjection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // The locals carry the types the filer reads into and start from the members' values, so a read
  // that stores nothing changes nothing.
  int visible = m_visibility;
  std::int32_t kind = m_objectType, rule = m_elevationType;
  ZcDbHardPointerId style = m_labelStyle;
  ZcDbSoftPointerId entity = m_entity;
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readDouble(&m_offset);
  filer->readDouble(&m_elevation);
  filer->readBoolean(&visible);
  m_visibility = visible;
  filer->readHardPointerId(&style);
  m_labelStyle = style;
  filer->readInt32(&kind);
  m_objectType = static_cast<KxSt::ProjectionObjectType>(kind);
  filer->readString(m_material);
  filer->readDouble(&m_diameter);
  filer->readInt32(&m_count);
  filer->readString(m_note);
  filer->readInt32(&rule);
  m_elevationType = static_cast<KxSt::ProjectionElevationType>(rule);
  filer->readDouble(&m_delta);
  filer->readString(m_surface);
  filer->readSoftPointerId(&entity);
  m_entity = entity;
  // Version 1 has no names of the object and its layer. They keep their present values until
  // updateProjection fetches them from the object.
  if (version >= 2) {
    filer->readString(m_objectName);
    filer->readString(m_layerName);
  }
  return filer->filerStatus();
}

// --- set ---

KxRsSectionViewProjectionSet::KxRsSectionViewProjectionSet(ZcDbObject* owner) : KxRsObject(owner) {}
// Starts without an owner, so the copied projections have none either until setOwnerDbObject is
// called on the set.
KxRsSectionViewProjectionSet::KxRsSectionViewProjectionSet(const KxRsSectionViewProjectionSet& other)
    : KxRsObject(nullptr) {
  *this = other;
}
// A deep copy: each projection is duplicated and handed to append, which gives it the owner of
// this set and not that of the other one.
KxRsSectionViewProjectionSet& KxRsSectionViewProjectionSet::operator=(const KxRsSectionViewProjectionSet& other) {
  if (this == &other) return *this;
  removeAll();
  for (int i = 0; i < other.m_items.length(); ++i) append(new KxRsSectionViewProjection(*other.m_items[i]));
  return *this;
}
KxRsSectionViewProjectionSet::~KxRsSectionViewProjectionSet() { removeAll(); }

// Each projection finds its view through its own owner pointer, so that pointer has to change
// together with the set's.
void KxRsSectionViewProjectionSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  kxsc::setRecordsOwner(m_items, owner);
}
int KxRsSectionViewProjectionSet::count() const { assertReadEnabled(); return m_items.length(); }
KxRsSectionViewProjection* KxRsSectionViewProjectionSet::at(int index) const {
  assertReadEnabled();
  return kxsc::recordAt(m_items, index);
}
int KxRsSectionViewProjectionSet::contains(const CString& name) const {
  assertReadEnabled();
  return kxsc::holdsRecordName(m_items, name) ? 1 : 0;
}
// Searches with contains as the test, so the result is a name that no projection of this set
// holds.
CString KxRsSectionViewProjectionSet::nextName(const CString& name) const {
  return kxsc::firstFreeName(name, [this](const CString& n) { return contains(n) != 0; });
}
// Takes ownership: the projection has to come from new and is later deleted by the set. It may be
// renamed on the way, so a caller that needs the name has to read it afterwards.
void KxRsSectionViewProjectionSet::append(KxRsSectionViewProjection* projection) {
  assertWriteEnabled();
  if (projection == nullptr) return;
  // Renamed before it is owned, so that the set's own check of the name
  // does not see the projection itself.
  const CString name = nextName(projection->name());
  projection->setOwnerDbObject(nullptr);
  // Called only for a changed name, as setName would refuse the same one anyway.
  if (name.Compare(projection->name()) != 0) projection->setName(name);
  projection->setOwnerDbObject(ownerDbObject());
  m_items.append(projection);
}
// Pointers to this projection got from at become invalid, and the later projections move down by
// one index.
void KxRsSectionViewProjectionSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_items.length()) return;
  delete m_items[index];
  m_items.removeAt(index);
}
void KxRsSectionViewProjectionSet::removeAll() {
  kxsc::deleteRecords(m_items);
}
// Results are ignored, so a projection that cannot be updated does not stop the ones after it.
void KxRsSectionViewProjectionSet::updateProjections(KxDbSampleLine* line) {
  for (int i = 0; i < m_items.length(); ++i) m_items[i]->updateProjection(line);
}
KxDbSectionView* KxRsSectionViewProjectionSet::ownerView() const { return KxDbSectionView::cast(ownerDbObject()); }

Zcad::ErrorStatus KxRsSectionViewProjectionSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  kxsc::writeRecords(filer, m_items);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewProjectionSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // Emptied only once a readable version is known; until then the set keeps its projections.
  removeAll();
  // Each projection starts with an offset of kNoValue, so it is not valid until its fields are
  // read. Going through append gives it the owner and a new name if the name is already held.
  return kxsc::readRecords<KxRsSectionViewProjection>(
      filer, 4, [] { return new KxRsSectionViewProjection(KxSt::kNoValue, 0.0, nullptr); },
      [this](KxRsSectionViewProjection* p) { append(p); });
}

// --- labels ---

namespace {
// Keeps a value's name and type in one entry, so the two cannot get out of step.
struct SvpValueName {
  const wchar_t* name;
  KxSt::ValueType type;
};
// The index of an entry is the case number in layout_FeatureGetValue, so a value inserted in the
// middle shifts every case after it. The names are compared exactly.
const SvpValueName kSvpValues[] = {
    {L"Смещение", KxSt::kValueDistance},           {L"Отметка", KxSt::kValueElevation},
    {L"Название проекции", KxSt::kValueString},    {L"Описание проекции", KxSt::kValueString},
    {L"Тип объекта", KxSt::kValueString},          {L"Семантика - Материал", KxSt::kValueString},
    {L"Семантика - Диаметр", KxSt::kValueDistance}, {L"Семантика - Количество", KxSt::kValueInteger},
    {L"Семантика - Примечание", KxSt::kValueString}, {L"Название слоя", KxSt::kValueString}};
}  // namespace

// Called for each label drawn, so the data is emptied first; otherwise the values and points would
// pile up. The codes 90 to 92 come back to layout_FeatureGetLocation.
void KxRsSectionViewProjectionSet::connectToLabelStyleDataProjection(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  for (const SvpValueName& v : kSvpValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  data.locationAppend(CString(L"Точка вставки"), 90, 0);
  data.locationAppend(CString(L"Верх окна сечения"), 91, 0);
  data.locationAppend(CString(L"Низ окна сечения"), 92, 0);
  kxsc::attachStyleStorage(data, KxSc::kViewLabelStyleProjection);
}

void KxRsSectionViewProjectionSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Looks up the name in kSvpValues and answers from the current projection: the second name gives k
// = 1 and so the elevation. An unknown name leaves k at -1 and returns 1 with the value untouched.
int KxRsSectionViewProjectionSet::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxRsSectionViewProjection* p = layout_data.label;
  int k = -1;
  for (int i = 0; i < 10; ++i)
    if (name.Compare(kSvpValues[i].name) == 0) k = i;
  // No projection being labelled: a value of projections fails instead of
  // reading through a null record; any other name is answered as always.
  if (p == nullptr) return k < 0 ? 1 : 0;
  switch (k) {
    case 0: value = COleVariant(p->offset()); break;
    case 1: value = COleVariant(p->elevation()); break;
    case 2: value = COleVariant(p->name()); break;
    case 3: value = COleVariant(p->description()); break;
    case 4: {
      const int type = static_cast<int>(p->objectType());
      // The same guard as in objectTypeName: a type outside 0 to 13 shows the text of entry 0.
      value = COleVariant(CString(kSvpTypeValues[type >= 0 && type <= 13 ? type : 0]));
      break;
    }
    case 5: value = COleVariant(p->semanticMaterial()); break;
    case 6: value = COleVariant(p->semanticDiameter()); break;
    // COleVariant has constructors for short and long but none for int, so an unconverted count
    // would be ambiguous.
    case 7: value = COleVariant(static_cast<long>(p->semanticCount())); break;
    case 8: value = COleVariant(p->semanticNote()); break;
    case 9: value = COleVariant(p->objectLayerName()); break;
    default: break;  // not a value of projections: answered without a value
  }
  return 1;
}

// The three points share the projection's offset and differ in elevation. For a projection at (3,
// 100) in a view from 95 to 105, code 90 gives (3, 100), code 91 (3, 105) and code 92 (3, 95),
// each then converted to drawing coordinates.
int KxRsSectionViewProjectionSet::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                            const KxRsLabelEntity*) {
  const KxRsSectionViewProjection* p = layout_data.label;
  KxDbSectionView* view = layout_data.view;
  // No projection or view being drawn: no position for a point of
  // projections, instead of reading through a null pointer.
  if (p == nullptr || view == nullptr) return code >= 90 && code <= 92 ? 0 : 1;
  double e = 0.0;
  switch (code) {
    case 90: e = p->elevation(); break;
    case 91: e = view->maximumElevation(); break;
    case 92: e = view->datumElevation(); break;
    default: return 1;  // not a point of projections: answered, the point left as it was
  }
  const ZcGePoint3d at = view->transToAcad(ZcGePoint2d(p->offset(), e), 0);
  point.set(at.x, at.y);
  return 1;
}

// Projection labels are always horizontal, so no projection or view is needed to answer.
int KxRsSectionViewProjectionSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction.set(1.0, 0.0);
  return 1;
}

// Draws the label of each visible projection that has a valid position within the view's bounds
// and a label style that can be opened.
void KxRsSectionViewProjectionSet::generateProjections(ZcGiWorldDraw* draw) {
  KxDbSectionView* view = ownerView();
  if (draw == nullptr || view == nullptr) return;
  // Set before any label is drawn, as layout_FeatureGetLocation gives no point without it.
  layout_data.view = view;
  KxRsLabel item(nullptr);
  const ZcGeBoundBlock2d box = view->bound();
  for (int i = 0; i < m_items.length(); ++i) {
    const KxRsSectionViewProjection* p = m_items[i];
    // The bounds are compared with offset and elevation, not with drawing coordinates. The
    // validity test comes first, so a position holding kNoValue never reaches the box.
    if (p->visibility() == 0 || !p->isValid() || !box.contains(p->position())) continue;
    // The callbacks have no parameter for the projection, so the current one has to be in
    // layout_data before drawLabel runs.
    layout_data.label = p;
    KxDbLabelStyle* style = nullptr;
    if (p->labelStyleId().isNull() || zcdbOpenObject(style, p->labelStyleId(), ZcDb::kForRead) != Zcad::eOk) continue;
    if (style->visibility().value() != 0) {
      // Has to precede the drawing, because the marker applies to the geometry drawn after it.
      draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
      connectToLabelStyleDataProjection(style->featureData());
      item.drawLabel(draw, style, view);
      // Several projections can share one style, so the callbacks are removed right after each
      // label instead of staying in the style.
      style->disconnectFeatureData();
    }
    // Outside the visibility test, so that a style opened but switched off is closed too.
    style->close();
  }
  // The label pointer refers to a projection owned by this set; left in place, it would dangle
  // once that projection is removed.
  layout_data = LayoutData();
}
