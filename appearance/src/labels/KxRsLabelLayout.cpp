// The label layout: the component list, label-wide settings and filing.
#include <appearance/KxRsLabelLayout.h>

#include "KxRsLabelSupport.h"

#include <appearance/KxRsLabelEntityBlock.h>
#include <appearance/KxRsLabelEntityLeader.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <ge/Vector3d.h>

#include <climits>

namespace {

ZcDbObjectId StandardTextStyle() {
  // With no working database the style is null, and KxRsLabelEntityText::makeText then looks for a
  // style itself.
  ZcDbDatabase* db = kxst::label::workingDatabase();
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

ZcDbObjectId LayerZero() {
  ZcDbDatabase* db = kxst::label::workingDatabase();
  return db != nullptr ? db->layerZero() : ZcDbObjectId::kNull;
}

bool InList(const CStringArray* list, const CString& name) {
  // The exclude list is optional in the naming methods, so a null list counts as empty.
  if (list == nullptr) return false;
  for (int i = 0; i < list->GetSize(); ++i)
    if ((*list)[i] == name) return true;
  return false;
}

}  // namespace

// The text style and layer defaults are looked up in the working database at the moment of
// construction. The readable bias is an angle in radians, 110 degrees, and is the limit beyond
// which KxRsLabelEntityText turns its text.
KxRsLabelLayout::KxRsLabelLayout(ZcDbObject* ownerStyle)
    : KxRsObject(ownerStyle),
      m_textStyle(StandardTextStyle(), ownerStyle),
      m_visibility(1, ownerStyle),
      m_displayMode(0, ownerStyle),
      m_useScale(1, ownerStyle),
      m_layer(LayerZero(), ownerStyle),
      m_orientationReference(0, ownerStyle),
      m_planReadableText(1, ownerStyle),
      m_planReadableBias(1.9198621771937625, ownerStyle),
      m_forceInsertionType(0, ownerStyle),
      m_forceInsideCurve(0, ownerStyle),
      m_scaleViewHorizontalSD(1.0),
      m_scaleViewVerticalSD(1.0),
      m_entities(0, 8),
      m_entityAllowedType(7),
      m_bAllowDisplayTag(0),
      m_bAllowCurvedText(0),
      m_bAllowStationData(0),
      m_coordinateReference(0),
      m_strCoordinateUCSName(L"STROYSETKA"),
      m_pOwnerStyle(ownerStyle) {}

// Starts from a layout without an owner style, so the copy has none until setOwnerStyle gives it
// one.
KxRsLabelLayout::KxRsLabelLayout(const KxRsLabelLayout& other) : KxRsLabelLayout(nullptr) {
  m_textStyle.setValue(ZcDbObjectId::kNull);
  m_layer.setValue(ZcDbObjectId::kNull);
  *this = other;
}

KxRsLabelLayout& KxRsLabelLayout::operator=(const KxRsLabelLayout& other) {
  // Without this test a layout assigned to itself would delete its components before cloning them.
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_textStyle = other.m_textStyle;
  m_visibility = other.m_visibility;
  m_displayMode = other.m_displayMode;
  m_useScale = other.m_useScale;
  m_layer = other.m_layer;
  m_orientationReference = other.m_orientationReference;
  m_planReadableText = other.m_planReadableText;
  m_planReadableBias = other.m_planReadableBias;
  m_forceInsertionType = other.m_forceInsertionType;
  m_forceInsideCurve = other.m_forceInsideCurve;
  m_entityAllowedType = other.m_entityAllowedType;
  m_bAllowDisplayTag = other.m_bAllowDisplayTag;
  m_bAllowCurvedText = other.m_bAllowCurvedText;
  m_bAllowStationData = other.m_bAllowStationData;
  m_coordinateReference = other.m_coordinateReference;
  m_strCoordinateUCSName = other.m_strCoordinateUCSName;
  m_scaleViewHorizontalSD = other.m_scaleViewHorizontalSD;
  m_scaleViewVerticalSD = other.m_scaleViewVerticalSD;
  m_featureData = other.m_featureData;
  // The old components go first, as the list owns them. The new ones are clones, so the two
  // layouts share no component and each can delete its own.
  deleteEntities();
  for (int i = 0; i < other.m_entities.length(); ++i) {
    KxRsLabelEntity* copy = other.m_entities[i]->clone();
    // A clone has to be tied to this layout, because components reach the scale, the feature data
    // and their anchors through their owner layout.
    copy->setOwnerLayout(this);
    m_entities.append(copy);
  }
  // The copy keeps its own owner style (null for a fresh copy).
  setOwnerDbObject(m_pOwnerStyle);
  return *this;
}

KxRsLabelLayout::~KxRsLabelLayout() { deleteEntities(); }

// The layout owns its components, and the list holds plain pointers, so they are deleted one by
// one before it is emptied.
void KxRsLabelLayout::deleteEntities() {
  for (int i = 0; i < m_entities.length(); ++i) delete m_entities[i];
  m_entities.removeAll();
}

// Passes the owner on to the layout's properties and to its present components; append does the
// same for those added later. m_pOwnerStyle is not changed here.
void KxRsLabelLayout::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxStProperty* p : std::initializer_list<KxStProperty*>{
           &m_textStyle, &m_visibility, &m_displayMode, &m_useScale, &m_layer, &m_orientationReference,
           &m_planReadableText, &m_planReadableBias, &m_forceInsertionType, &m_forceInsideCurve})
    p->setOwnerDbObject(owner);
  for (int i = 0; i < m_entities.length(); ++i) m_entities[i]->setOwnerDbObject(owner);
}

// Unlike setOwnerDbObject this also records the style, and operator= uses that record to restore
// the owner after copying.
void KxRsLabelLayout::setOwnerStyle(ZcDbObject* style) {
  m_pOwnerStyle = style;
  setOwnerDbObject(style);
}

unsigned char KxRsLabelLayout::entityAllowedType() const {
  assertReadEnabled();
  return m_entityAllowedType;
}
void KxRsLabelLayout::setEntityAllowedType(unsigned char types) {
  assertWriteEnabled();
  m_entityAllowedType = types;
}
int KxRsLabelLayout::allowDisplayTag() const {
  assertReadEnabled();
  return m_bAllowDisplayTag;
}
void KxRsLabelLayout::setAllowDisplayTag(int allow) {
  assertWriteEnabled();
  m_bAllowDisplayTag = allow;
}
int KxRsLabelLayout::allowCurvedText() const {
  assertReadEnabled();
  return m_bAllowCurvedText;
}
void KxRsLabelLayout::setAllowCurvedText(int allow) {
  assertWriteEnabled();
  m_bAllowCurvedText = allow;
}
int KxRsLabelLayout::allowStationData() const {
  assertReadEnabled();
  return m_bAllowStationData;
}
void KxRsLabelLayout::setAllowStationData(int allow) {
  assertWriteEnabled();
  m_bAllowStationData = allow;
}
KxSt::CoordinateReferenceType KxRsLabelLayout::coordinateReference() const {
  assertReadEnabled();
  return static_cast<KxSt::CoordinateReferenceType>(m_coordinateReference);
}
void KxRsLabelLayout::setCoordinateReference(const KxSt::CoordinateReferenceType& reference) {
  assertWriteEnabled();
  m_coordinateReference = static_cast<unsigned char>(reference);
}
CString KxRsLabelLayout::coordinateUCSName() const {
  assertReadEnabled();
  return m_strCoordinateUCSName;
}
void KxRsLabelLayout::setCoordinateUCSName(CString name) {
  assertWriteEnabled();
  if (name != m_strCoordinateUCSName) m_strCoordinateUCSName = name;
}

// The view scales are not part of the record that dwgOutFields writes, so they have to be set
// again after a layout is read.
void KxRsLabelLayout::setViewScaleSD(double horizontal, double vertical) {
  m_scaleViewHorizontalSD = horizontal;
  m_scaleViewVerticalSD = vertical;
}

KxRsLabelEntity* KxRsLabelLayout::at(const CString& name) const {
  const int index = indexByName(name);
  return index >= 0 ? m_entities[index] : nullptr;
}

// Names are compared exactly and the first match wins. The result is -1 if there is none, which at
// turns into null.
int KxRsLabelLayout::indexByName(const CString& name) const {
  for (int i = 0; i < m_entities.length(); ++i)
    if (m_entities[i]->name() == name) return i;
  return -1;
}

int KxRsLabelLayout::isNameExist(const CString& name) const { return indexByName(name) >= 0 ? 1 : 0; }

// Takes ownership when it returns 1. On 0 the component was not added and still belongs to the
// caller.
int KxRsLabelLayout::append(KxRsLabelEntity* entity) {
  assertWriteEnabled();
  // No component is refused: naming it would dereference null.
  if (entity == nullptr) return 0;
  // An unnamed component is named before the duplicate test. An unnamed text put into an empty
  // layout becomes "Текст.1".
  if (entity->name().IsEmpty()) entity->setName(nextEntityName(entity->type(), nullptr));
  // Anchors refer to components by name, so a second component with the same name could not be
  // reached.
  if (at(entity->name()) != nullptr) return 0;
  // Both links are needed: the layout for lookups while drawing, and the database object as the
  // owner of the properties.
  entity->setOwnerLayout(this);
  entity->setOwnerDbObject(ownerDbObject());
  m_entities.append(entity);
  return 1;
}

// The index has to be a valid place in the list. The component is deleted, so pointers to it must
// not be used afterwards.
void KxRsLabelLayout::removeAt(int index) {
  assertWriteEnabled();
  // The name is copied because it is still needed while the other components are being changed.
  const CString name = m_entities[index]->name();
  // Components that hang on this one drop their anchor first; otherwise they would keep the name
  // of a component that is gone.
  for (int i = 0; i < m_entities.length(); ++i)
    if (m_entities[i]->isAnchor(name)) m_entities[i]->removeAnchor(name);
  delete m_entities[index];
  m_entities.removeAt(index);
}

int KxRsLabelLayout::removeAt(const CString& name) {
  const int index = indexByName(name);
  if (index < 0) return 0;
  removeAt(index);
  return 1;
}

void KxRsLabelLayout::removeAll() {
  assertWriteEnabled();
  // No anchors have to be reset here, since the components that hold them are deleted as well.
  deleteEntities();
}

// Moves a component one place towards the front: index 2 in A, B, C gives A, C, B. drawLayout
// follows the list, so this also changes the drawing order. Anchors are held by name and are not
// affected.
int KxRsLabelLayout::moveEntityUp(int index) {
  if (index <= 0) return 0;
  KxRsLabelEntity* entity = m_entities[index];
  m_entities.removeAt(index);
  m_entities.insertAt(index - 1, entity);
  return 1;
}

int KxRsLabelLayout::moveEntityDown(int index) {
  // The last component has nowhere to go, and 0 reports that nothing moved.
  if (index + 1 >= m_entities.length()) return 0;
  KxRsLabelEntity* entity = m_entities[index];
  m_entities.removeAt(index);
  m_entities.insertAt(index + 1, entity);
  return 1;
}

CString KxRsLabelLayout::nextName(const CString& baseName, const CStringArray* exclude) const {
  // A name is taken if a component has it or if the caller excludes it, for instance because it is
  // reserved but not yet in the list.
  auto taken = [&](const CString& candidate) { return InList(exclude, candidate) || at(candidate) != nullptr; };
  if (!taken(baseName)) return baseName;
  // Numbered variants are tried when the base name itself is taken. An empty string means that no
  // free name was found.
  return kxbs::firstFreeNumberedName(baseName, taken, INT_MAX - 1).value_or(CString());
}

CString KxRsLabelLayout::nextEntityName(KxSt::LabelEntityType type, const CStringArray* exclude) const {
  // Kinds without a pattern of their own, among them the leader, share this general one.
  const wchar_t* pattern = L"Примитив.%d";
  switch (type) {
    case KxSt::kLabelEntityLine: pattern = L"Отрезок.%d"; break;
    case KxSt::kLabelEntityText: pattern = L"Текст.%d"; break;
    case KxSt::kLabelEntityBlock: pattern = L"Блок.%d"; break;
    default: break;
  }
  // Takes the lowest free number, so gaps are filled again. With "Текст.1" in the layout and
  // "Текст.2" excluded, a text gets "Текст.3"; once "Текст.1" is removed, that name is given out
  // again.
  for (int i = 1; i < INT_MAX; ++i) {
    CString candidate;
    candidate.Format(pattern, i);
    if (!InList(exclude, candidate) && at(candidate) == nullptr) return candidate;
  }
  return CString();
}

// Reference 0 asks the labelled object for its direction at the location, and 1 takes the X axis
// of the current UCS. Another value leaves the world X axis. The result need not have unit length,
// so KxRsLabelEntityText normalizes it before use.
ZcGeVector2d KxRsLabelLayout::referenceDirection(unsigned long location) const {
  ZcGeVector2d direction(1.0, 0.0);
  const std::uint32_t reference = orientationReference().value();
  if (reference == 0) {
    // getFeatureDirection is called on a non-const object, so the cast is needed in this const
    // method.
    KxStFeatureData& data = const_cast<KxStFeatureData&>(m_featureData);
    data.getFeatureDirection(direction, location);
  } else if (reference == 1) {
    ZcGeMatrix3d ucs;
    zcedGetCurrentUCS(ucs);
    const ZcGeVector3d x = ucs * ZcGeVector3d::kXAxis;
    direction.set(x.x, x.y);
  }
  return direction;
}

void KxRsLabelLayout::drawLayout(ZcGiWorldDraw* worldDraw, ZcDbEntity* entity) const {
  // The same entity is passed as label and as labelled entity, so a text can follow a curve here
  // just when that entity is itself a curve. Flag 0 makes a text draw its mask and border too.
  for (int i = 0; i < m_entities.length(); ++i) m_entities[i]->drawEntity(worldDraw, entity, entity, 0);
}

void KxRsLabelLayout::drawDragged(ZcGiWorldDraw*, ZcDbEntity*) const {}

// Adds to the array without clearing it and skips components that have nothing to show. The
// entities are new objects that the caller has to delete. The result is 0 in every case, so the
// count has to be taken from the array.
int KxRsLabelLayout::getAcadEntities(ZcArray<void*>& entities) const {
  for (int i = 0; i < m_entities.length(); ++i)
    if (ZcDbEntity* entity = m_entities[i]->acadEntity(); entity != nullptr) entities.append(entity);
  return 0;
}


namespace {

// A new empty component of a kind (1 to 4) with no owner; null otherwise.
KxRsLabelEntity* createEntity(int type) {
  switch (type) {
    case KxSt::kLabelEntityLine: return new KxRsLabelEntityLine(nullptr);
    case KxSt::kLabelEntityText: return new KxRsLabelEntityText(nullptr);
    case KxSt::kLabelEntityBlock: return new KxRsLabelEntityBlock(nullptr);
    case KxSt::kLabelEntityLeader: return new KxRsLabelEntityLeader(nullptr);
    default: return nullptr;
  }
}

}  // namespace

Zcad::ErrorStatus KxRsLabelLayout::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  // The layer comes before the use-scale flag, unlike in the constructor. dwgInFields reads in the
  // same order, and the two lists must be changed together.
  es = kxst::label::writeProperties(filer, {&m_textStyle, &m_visibility, &m_displayMode, &m_layer, &m_useScale,
                                            &m_orientationReference, &m_planReadableText, &m_planReadableBias,
                                            &m_forceInsertionType, &m_forceInsideCurve});
  if (es != Zcad::eOk) return es;
  filer->writeUInt8(m_entityAllowedType);
  filer->writeBoolean(m_bAllowDisplayTag);
  filer->writeBoolean(m_bAllowCurvedText);
  filer->writeBoolean(m_bAllowStationData);
  filer->writeUInt8(m_coordinateReference);
  filer->writeString(m_strCoordinateUCSName);
  filer->writeInt32(m_entities.length());
  for (int i = 0; i < m_entities.length(); ++i) {
    // The kind code goes ahead of each component, because the reader has to create the right class
    // before it can read the rest.
    filer->writeInt32(m_entities[i]->type());
    if ((es = m_entities[i]->dwgOutFields(filer)) != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsLabelLayout::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  if (version >= 1) {
    es = kxst::label::readProperties(filer, {&m_textStyle, &m_visibility, &m_displayMode, &m_layer, &m_useScale,
                                             &m_orientationReference, &m_planReadableText, &m_planReadableBias,
                                             &m_forceInsertionType, &m_forceInsideCurve});
    if (es != Zcad::eOk) return es;
    if ((es = filer->readUInt8(&m_entityAllowedType)) != Zcad::eOk) return es;
    if ((es = filer->readBoolean(&m_bAllowDisplayTag)) != Zcad::eOk) return es;
    if ((es = filer->readBoolean(&m_bAllowCurvedText)) != Zcad::eOk) return es;
  }
  // Settings that came with later versions keep their current values when an older record is read:
  // station data before version 2, the coordinate reference and UCS name before version 3.
  if (version >= 2) {
    if ((es = filer->readBoolean(&m_bAllowStationData)) != Zcad::eOk) return es;
  }
  if (version >= 3) {
    if ((es = filer->readUInt8(&m_coordinateReference)) != Zcad::eOk) return es;
    if ((es = filer->readString(m_strCoordinateUCSName)) != Zcad::eOk) return es;
  }

  // The old components are dropped after the settings have been read, so a failure up to this
  // point leaves the component list as it was.
  deleteEntities();
  std::int32_t n = 0;
  if ((es = filer->readInt32(&n)) != Zcad::eOk) return es;
  // A component whose record fails is still added with what it read, but
  // reading stops there with the component's status. Component records
  // carry no length, so the stream is no longer at the next component:
  // going on would read the rest of the failed record as more components
  // and, for a component of a newer version, report the layout as read
  // (the filer's status stays good) although it was not. A bad kind code
  // ends reading with an error for the same reason.
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t kind = 0;
    if ((es = filer->readInt32(&kind)) != Zcad::eOk) return es;
    KxRsLabelEntity* entity = createEntity(kind);
    if (entity == nullptr) return Zcad::eInvalidInput;
    entity->setOwnerLayout(this);
    es = entity->dwgInFields(filer);
    m_entities.append(entity);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
