// The label component base: name, switches, anchoring rules and filing.
#include <appearance/KxRsLabelEntity.h>

#include "KxRsLabelSupport.h"

#include <appearance/KxRsLabelEntityBlock.h>
#include <appearance/KxRsLabelEntityLeader.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ge/GeTol.h>

// Provides what all label components share: a unique name, common switches, filing by version, and
// placement relative to an anchor. An anchor is either the labelled object, marked by the reserved
// name kLabelAnchorObject, or another component that is looked up by name in the owner layout.
// Since a component may hang on another that hangs on a third, location queries travel along the
// chain. setAnchorPair refuses links that would close a loop, and FollowGuard, through
// m_following, stops queries that meet one all the same.
KxRsLabelEntity::KxRsLabelEntity(ZcDbObject* owner)
    : KxRsObject(owner),
      m_visibility(1, owner),
      m_isPlotGeneration(1, owner),
      m_displayMode(0, owner),
      m_elevationSD(CString(), owner),
      m_startElevationSD(CString(), owner),
      m_endElevationSD(CString(), owner),
      m_draggedVisibility(0, owner),
      m_pOwnerLayout(nullptr),
      m_following(0) {}

KxRsLabelEntity::KxRsLabelEntity(const KxRsLabelEntity& other) : KxRsLabelEntity(nullptr) { *this = other; }

// The copy refers to the same layout as the source, so its anchors are looked up there until it is
// given another. m_following is not copied, because it describes a query in progress on one
// object.
KxRsLabelEntity& KxRsLabelEntity::operator=(const KxRsLabelEntity& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_visibility = other.m_visibility;
  m_isPlotGeneration = other.m_isPlotGeneration;
  m_displayMode = other.m_displayMode;
  m_elevationSD = other.m_elevationSD;
  m_startElevationSD = other.m_startElevationSD;
  m_endElevationSD = other.m_endElevationSD;
  m_draggedVisibility = other.m_draggedVisibility;
  m_pOwnerLayout = other.m_pOwnerLayout;
  return *this;
}

KxRsLabelEntity::~KxRsLabelEntity() = default;

// The properties keep an owner of their own, so it has to be passed on to each of them along with
// the base.
void KxRsLabelEntity::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxStProperty* p :
       std::initializer_list<KxStProperty*>{&m_visibility, &m_isPlotGeneration, &m_displayMode, &m_elevationSD,
                                            &m_startElevationSD, &m_endElevationSD, &m_draggedVisibility})
    p->setOwnerDbObject(owner);
}

ZcDbEntity* KxRsLabelEntity::acadEntity() const { return nullptr; }

ZcGeVector2d KxRsLabelEntity::acadDirection() const { return ZcGeVector2d(1.0, 0.0); }

CString KxRsLabelEntity::name() const {
  assertReadEnabled();
  return m_strName;
}

// Returns 1 when the component bears the name afterwards and 0 when the name is refused. An empty
// name and the reserved word for the object are refused, since anchors are stored by name and the
// reserved word would no longer be clear.
int KxRsLabelEntity::setName(const CString& name) {
  assertWriteEnabled();
  // Has to come before the search in the layout, which would find this very component and report
  // its own name as taken.
  if (name == m_strName) return 1;
  if (name.IsEmpty() || name == KxSt::kLabelAnchorObject) return 0;
  if (m_pOwnerLayout != nullptr && m_pOwnerLayout->at(name) != nullptr) return 0;
  m_strName = name;
  return 1;
}

CString KxRsLabelEntity::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxRsLabelEntity::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

// Tells whether any component of the layout is anchored to this name. It matters before renaming,
// because setName does not update the anchors that others keep by name.
int KxRsLabelEntity::isNameUsed() const {
  if (m_pOwnerLayout == nullptr) return 0;
  const CString own = name();
  for (int i = 0; i < m_pOwnerLayout->count(); ++i)
    if (m_pOwnerLayout->at(i)->isAnchor(own)) return 1;
  return 0;
}

// The casts in this and the next three methods rest on type() alone. A class may return one of
// these kinds only if it really derives from the matching class.
KxRsLabelEntityLine* KxRsLabelEntity::asLine() const {
  return type() == KxSt::kLabelEntityLine ? static_cast<KxRsLabelEntityLine*>(const_cast<KxRsLabelEntity*>(this))
                                          : nullptr;
}

KxRsLabelEntityText* KxRsLabelEntity::asText() const {
  return type() == KxSt::kLabelEntityText ? static_cast<KxRsLabelEntityText*>(const_cast<KxRsLabelEntity*>(this))
                                          : nullptr;
}

KxRsLabelEntityBlock* KxRsLabelEntity::asBlock() const {
  return type() == KxSt::kLabelEntityBlock ? static_cast<KxRsLabelEntityBlock*>(const_cast<KxRsLabelEntity*>(this))
                                           : nullptr;
}

KxRsLabelEntityLeader* KxRsLabelEntity::asLeader() const {
  return type() == KxSt::kLabelEntityLeader ? static_cast<KxRsLabelEntityLeader*>(const_cast<KxRsLabelEntity*>(this))
                                            : nullptr;
}

CString KxRsLabelEntity::elevationSDString() const { return elevationSD().value(); }
CString KxRsLabelEntity::startElevationSDString() const { return startElevationSD().value(); }
CString KxRsLabelEntity::endElevationSDString() const { return endElevationSD().value(); }

// A reserved value that stands for "no location". Callers have to test with isNoPoint before
// calculating with a result, since any shift would turn it into an ordinary point.
ZcGePoint2d KxRsLabelEntity::noPoint() { return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue); }

bool KxRsLabelEntity::isNoPoint(const ZcGePoint2d& point) { return point.isEqualTo(noPoint()); }

KxStFeatureData* KxRsLabelEntity::featureData() const {
  return m_pOwnerLayout != nullptr ? &m_pOwnerLayout->featureData() : nullptr;
}

// Gives null for the object anchor, an unknown name, a missing layout and the component itself, so
// a caller never follows a link straight back.
KxRsLabelEntity* KxRsLabelEntity::anchorComponent(const CString& name) const {
  if (m_pOwnerLayout == nullptr || name == KxSt::kLabelAnchorObject) return nullptr;
  KxRsLabelEntity* found = m_pOwnerLayout->at(name);
  return found != this ? found : nullptr;
}

// Applies the output scale only when the layout's switch is exactly 1; otherwise offsets are taken
// in drawing units as they are.
double KxRsLabelEntity::scaleFactor() const {
  if (m_pOwnerLayout == nullptr || m_pOwnerLayout->useScale().value() != 1) return 1.0;
  return kxstOutputScale(kxst::label::workingDatabase());
}

unsigned long KxRsLabelEntity::firstLocationNumber() const {
  // A feature data without locations gives location 0, the default anchor
  // point of a new component, rather than the "no location" number.
  const KxStFeatureData* data = featureData();
  if (data == nullptr || data->locationCount() == 0) return 0;
  return data->locationNumber(0);
}

// Sets the anchor's name and its point together, because a point code has meaning only for the
// kind of anchor it belongs to. All checks come before the first change, so a result of 0 leaves
// the old pair intact.
int KxRsLabelEntity::setAnchorPair(KxStPropertyString& anchorName, KxStPropertyEnum& anchorPoint, const CString& name) {
  assertWriteEnabled();
  if (name != KxSt::kLabelAnchorObject) {
    // A component never anchors to itself (every location query would then
    // call itself without end), nor, without a layout or to a name no
    // component bears, to an anchor that is not there to be asked; nor to
    // one whose anchor chain leads back to it.
    if (name == m_strName || m_pOwnerLayout == nullptr) return 0;
    KxRsLabelEntity* anchor = m_pOwnerLayout->at(name);
    if (anchor == nullptr || anchor == this) return 0;
    // A result of 0 means the chain reaches this component. If A is anchored to B, asking to
    // anchor B to A makes A find B among its own anchors, and the request is refused.
    if (anchor->checkAnchor(m_strName) == 0) return 0;
    // Picks a starting point that suits the anchor's kind: start for a line, top left for text,
    // insertion for a block. For other kinds the code stays as it was.
    switch (anchor->type()) {
      case KxSt::kLabelEntityLine: anchorPoint.setValue(kPointStart); break;
      case KxSt::kLabelEntityText: anchorPoint.setValue(kPointTopLeft); break;
      case KxSt::kLabelEntityBlock: anchorPoint.setValue(kPointInsertion); break;
      default: break;
    }
  } else {
    anchorPoint.setValue(static_cast<std::uint32_t>(firstLocationNumber()));
  }
  anchorName.setValue(name);
  return 1;
}

// Releases the pair only if it refers to the given name, and then falls back to the object and its
// first location. Other pairs are left alone, so it can be called for every pair without a test.
void KxRsLabelEntity::resetAnchorPair(KxStPropertyString& anchorName, KxStPropertyEnum& anchorPoint,
                                      const CString& name) {
  assertWriteEnabled();
  if (anchorName.value() != name) return;
  anchorName.setValue(CString(KxSt::kLabelAnchorObject));
  anchorPoint.setValue(static_cast<std::uint32_t>(firstLocationNumber()));
}

// Works in three steps: find the anchor's point and direction, correct both for a dragged or
// rotated label, then add the offsets along and across the direction. Returns noPoint when no
// location can be found.
ZcGePoint2d KxRsLabelEntity::anchoredLocation(const CString& anchorName, unsigned long code, double xOffset,
                                              double yOffset) const {
  const double s = scaleFactor();
  ZcGePoint2d point(0.0, 0.0);
  ZcGeVector2d direction(0.0, 0.0);
  const KxRsLabelLayout* layout = ownerLayout();
  if (anchorName != KxSt::kLabelAnchorObject) {
    // Marks this component as being followed while the anchor is asked. If the chain leads back
    // here, the inner call fails to enter the guard and returns noPoint instead of recursing
    // without end.
    FollowGuard guard(this);
    if (!guard || isOwnName(anchorName)) return noPoint();
    if (const KxRsLabelEntity* anchor = anchorComponent(anchorName); anchor != nullptr) {
      point = anchor->acadPointLocation(static_cast<unsigned char>(code));
      direction = anchor->acadDirection();
    }
  } else {
    KxStFeatureData* data = featureData();
    if (data == nullptr || data->getLocation(code, point, this) == 0) return noPoint();
    direction = layout->referenceDirection(code);
  }
  // Has to come before any shift, or the reserved value would be changed and callers could no
  // longer recognise it.
  if (isNoPoint(point)) return point;
  KxRsLabelLayout* editable = const_cast<KxRsLabelLayout*>(layout);
  if (kxst::label::isDraggedComposed(layout)) point += editable->featureData().getDraggedOffset();
  direction.normalize();
  if (kxst::label::rotationApplies(layout))
    direction = kxst::label::turned(direction, editable->featureData().rotation());
  if (xOffset != 0.0) {
    // Only the step along the direction is reversed; the step across still uses the direction as
    // it was. From (10, 10) with direction (1, 0), scale 2 and offsets 3 and 1, the result is (16,
    // 12), and for a reversed graph (4, 12).
    const ZcGeVector2d along = kxst::label::isGraphReversed(layout) ? -direction : direction;
    point += along * (xOffset * s);
  }
  if (yOffset != 0.0) point += direction.perpVector() * (yOffset * s);
  return point;
}

void KxRsLabelEntity::setPropertiesOwner(ZcDbObject* owner, std::initializer_list<KxStProperty*> properties) {
  for (KxStProperty* p : properties) p->setOwnerDbObject(owner);
}

// Returns 0 if name occurs anywhere along the chains that start at the given anchors, and 1 if it
// does not. The direct anchors are compared first, then each anchor component is asked the same
// question through checkAnchor.
int KxRsLabelEntity::checkAnchorNames(const CString& name, const CString* anchors, int count) const {
  for (int i = 0; i < count; ++i)
    if (anchors[i] == name) return 0;
  // A chain that comes back to this component (a damaged drawing) is
  // answered as a cycle instead of being followed again, which would
  // recurse until the stack overflows.
  FollowGuard guard(this);
  if (!guard) return 0;
  for (int i = 0; i < count; ++i) {
    if (anchors[i] == KxSt::kLabelAnchorObject) continue;
    const KxRsLabelEntity* next = m_pOwnerLayout != nullptr ? m_pOwnerLayout->at(anchors[i]) : nullptr;
    // A name that no component bears ends its chain without counting as a cycle.
    if (next == nullptr) continue;
    if (next == this || next->checkAnchor(name) == 0) return 0;
  }
  return 1;
}

// Enters only if no other guard is active on the component. The caller has to test the guard,
// since construction alone does not stop anything.
KxRsLabelEntity::FollowGuard::FollowGuard(const KxRsLabelEntity* component)
    : m_component(component), m_entered(component->m_following == 0) {
  if (m_entered) m_component->m_following = 1;
}

KxRsLabelEntity::FollowGuard::~FollowGuard() {
  // Only the guard that set the mark clears it. If a refused inner guard cleared it too, the outer
  // query would lose its protection halfway through.
  if (m_entered) m_component->m_following = 0;
}

Zcad::ErrorStatus KxRsLabelEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  // Always written in the current layout. The order must match the groups in dwgInFields taken one
  // after another.
  es = kxst::label::writeProperties(filer, {&m_visibility, &m_isPlotGeneration, &m_displayMode, &m_elevationSD,
                                            &m_startElevationSD, &m_endElevationSD, &m_draggedVisibility});
  if (es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// The record grew with the versions: 1 has the first two properties, 2 adds the display mode and
// the three elevation texts, and 3 adds the visibility when dragged. An older record stops at its
// own end, and the properties it lacks keep their present values.
Zcad::ErrorStatus KxRsLabelEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  if (version == 0) return filer->filerStatus();
  // Read in place: a record that ends early keeps what was read before.
  if ((es = filer->readString(m_strName)) != Zcad::eOk) return es;
  if ((es = filer->readString(m_strDescription)) != Zcad::eOk) return es;
  es = kxst::label::readProperties(filer, {&m_visibility, &m_isPlotGeneration});
  // Leaves both on an error and at the end of a version 1 record. Reading further in such a record
  // would consume data that belongs to whatever follows it.
  if (es != Zcad::eOk || version < 2) return es != Zcad::eOk ? es : filer->filerStatus();
  es = kxst::label::readProperties(filer, {&m_displayMode, &m_elevationSD, &m_startElevationSD, &m_endElevationSD});
  if (es != Zcad::eOk || version < 3) return es != Zcad::eOk ? es : filer->filerStatus();
  es = kxst::label::readProperties(filer, {&m_draggedVisibility});
  if (es != Zcad::eOk) return es;
  return filer->filerStatus();
}
