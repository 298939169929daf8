// The standalone label entity: position states, component overrides,
// drawing through its style, grips, object snaps and filing.
#include <appearance/KxDbLabel.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <gi/Geometry.h>
#include <primitives/KxDbFiling.h>

#include "KxStInternal.h"

#include <cmath>

// Implements a label that stands on its own in a drawing, next to an object or at a free
// placement. The placement yields an anchor, and the label is drawn there, at an offset from it,
// or at a fixed position; the grips switch between these states by editing the same fields.
// Drawing borrows the label style: the style's feature data is connected to this label, used, and
// disconnected again before the style is closed or deleted. Text overrides and erased components
// are applied to a temporary copy of the style, so other labels keep theirs. Saving and loading go
// through the fields in one fixed order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabel, L"KxDbLabeling", 33, 4, 0, L"KXDBLABEL",
                        kxstClassAppText(L"KxAppearance", L"Базовый класс подписи", KxStAppTextStyle::kLatinMaker))

namespace {

// Offsets shorter than this, in drawing units, count as rounding noise, so such a label is treated
// as standing at its anchor.
constexpr double kDragTolerance = 1e-10;

// The working drawing's UCS carried onto the world (identity without one).
ZcGeMatrix3d ucsMatrix() {
  ZcGeMatrix3d m;
  if (!zcdbUcsMatrix(m, zcdbHostApplicationServices()->workingDatabase())) m.setToIdentity();
  return m;
}

// A vector takes the rotation of the UCS but not its origin, so directions and offsets turn with
// the axes without being shifted.
ZcGeVector2d ucsToWcs(const ZcGeVector2d& v) {
  ZcGeVector3d w(v.x, v.y, 0.0);
  w.transformBy(ucsMatrix());
  return ZcGeVector2d(w.x, w.y);
}

// Placement types whose anchor direction is already a plan direction on
// the object (on an entity, or between two points).
bool directionOnObject(int type) {
  switch (type) {
    case 0: case 1: case 3: case 15: case 9: case 10: case 13: return true;
    default: return false;
  }
}

bool betweenPoints(int type) { return type == 9 || type == 10 || type == 13; }

// The height of the current view in drawing units, used to keep grips at a steady distance on
// screen. It gives 0 when the variable cannot be read, and the grips then fall onto their base
// points.
double viewSize() {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return 0.0;
  if (rb.restype == RTREAL) return rb.resval.rreal;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  return 0.0;
}

// Component names match without regard to case, for overrides and erased names alike. The result
// is -1 when the name is absent.
int findNoCase(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names.GetAt(i).CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

ZcGePoint3d flat(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

}  // namespace

KxDbLabel::KxDbLabel() = default;

KxDbLabel::KxDbLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& labeledObjectId)
    : KxDbLabeling(styleId, labeledObjectId) {}

KxDbLabel::KxDbLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                     const ZcDbObjectId& labeledObjectId)
    : KxDbLabeling(styleId, markerStyleId, labeledObjectId) {}

// Delegates to the assignment so that the list of copied fields exists once; a new field has to be
// added there.
KxDbLabel::KxDbLabel(const KxDbLabel& other) : KxDbLabel() { *this = other; }

KxDbLabel& KxDbLabel::operator=(const KxDbLabel& other) {
  if (this == &other) return *this;
  KxDbLabeling::operator=(other);
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_placement = other.m_placement;
  // The placement keeps a link to the label that owns it, so after the copy it must be pointed at
  // this one.
  m_placement.setOwnerDbObject(this);
  m_offset = other.m_offset;
  m_markerAngle = other.m_markerAngle;
  m_textAngle = other.m_textAngle;
  m_bIsFliped = other.m_bIsFliped;
  m_bIsFixed = other.m_bIsFixed;
  m_fixedPosition = other.m_fixedPosition;
  m_leaderVisible = other.m_leaderVisible;
  m_leaderIndentVisible = other.m_leaderIndentVisible;
  m_leaderShelfVisible = other.m_leaderShelfVisible;
  // MFC string arrays have no assignment operator. Copy replaces the old contents, so nothing of
  // the former overrides remains.
  m_overrideNames.Copy(other.m_overrideNames);
  m_overrideTexts.Copy(other.m_overrideTexts);
  m_erasedNames.Copy(other.m_erasedNames);
  return *this;
}

KxDbLabel::~KxDbLabel() = default;

// --- accessors ---

CString KxDbLabel::name() const {
  assertReadEnabled();
  return m_strName;
}

void KxDbLabel::setName(const CString& name) {
  assertWriteEnabled();
  if (name != m_strName) m_strName = name;
}

CString KxDbLabel::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxDbLabel::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

ZcGeVector2d KxDbLabel::offset() const {
  assertReadEnabled();
  return m_offset;
}

void KxDbLabel::setOffset(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_offset = offset;
}

double KxDbLabel::markerAngle() const {
  assertReadEnabled();
  return m_markerAngle;
}

void KxDbLabel::setMarkerAngle(double angle) {
  assertWriteEnabled();
  m_markerAngle = angle;
}

double KxDbLabel::textAngle() const {
  assertReadEnabled();
  return m_textAngle;
}

void KxDbLabel::setTextAngle(double angle) {
  assertWriteEnabled();
  m_textAngle = angle;
}

int KxDbLabel::isFliped() const {
  assertReadEnabled();
  return m_bIsFliped;
}

void KxDbLabel::setIsFliped(int flipped) {
  assertWriteEnabled();
  m_bIsFliped = flipped;
}

int KxDbLabel::isFixed() const {
  assertReadEnabled();
  return m_bIsFixed;
}

ZcGePoint2d KxDbLabel::fixedPosition() const {
  assertReadEnabled();
  return m_fixedPosition;
}

KxSt::ElementVisibility KxDbLabel::isLeaderVisible() const {
  assertReadEnabled();
  return static_cast<KxSt::ElementVisibility>(m_leaderVisible);
}

void KxDbLabel::setLeaderVisible(KxSt::ElementVisibility visible) {
  assertWriteEnabled();
  m_leaderVisible = static_cast<std::uint8_t>(visible);
}

KxSt::ElementVisibility KxDbLabel::isLeaderIndentVisible() const {
  assertReadEnabled();
  return static_cast<KxSt::ElementVisibility>(m_leaderIndentVisible);
}

void KxDbLabel::setLeaderIndentVisible(KxSt::ElementVisibility visible) {
  assertWriteEnabled();
  m_leaderIndentVisible = static_cast<std::uint8_t>(visible);
}

KxSt::ElementVisibility KxDbLabel::isLeaderShelfVisible() const {
  assertReadEnabled();
  return static_cast<KxSt::ElementVisibility>(m_leaderShelfVisible);
}

void KxDbLabel::setLeaderShelfVisible(KxSt::ElementVisibility visible) {
  assertWriteEnabled();
  m_leaderShelfVisible = static_cast<std::uint8_t>(visible);
}

// --- position states ---

ZcGePoint2d KxDbLabel::anchorLocation() const {
  const ZcDbObjectId object = labeledObject();
  // The cast selects the overload that takes an entity; a label without an object gets its
  // location from the placement alone.
  if (object.isNull()) return m_placement.locationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  return m_placement.locationFromPlacement(object);
}

// A fixed label is measured by the distance between its fixed position and the current anchor, so
// it becomes dragged when its object moves away beneath it. A label that is not fixed is measured
// by its offset alone.
int KxDbLabel::isDragged() const {
  assertReadEnabled();
  if (m_bIsFixed != 0) return m_fixedPosition.distanceTo(anchorLocation()) > kDragTolerance ? 1 : 0;
  return m_offset.length() > kDragTolerance ? 1 : 0;
}

// Converts between the two ways of storing the position, so the label stays where it is. With the
// anchor at (10, 5) and an offset of (3, 4), fixing stores (13, 9). If the anchor has moved to
// (12, 5) when the label is released, the offset becomes (1, 4).
void KxDbLabel::setFixed(int fixed) {
  assertWriteEnabled();
  const ZcGePoint2d anchor = anchorLocation();
  if (fixed != 0)
    m_fixedPosition = anchor + m_offset;
  else
    m_offset = m_fixedPosition - anchor;
  m_bIsFixed = fixed;
}

// Fixes the label at a given point directly, whereas setFixed derives the point from the offset.
// The offset is left as it was.
void KxDbLabel::setFixedPosition(const ZcGePoint2d& position) {
  assertWriteEnabled();
  m_fixedPosition = position;
  m_bIsFixed = 1;
}

void KxDbLabel::setDraggedPosition(int fixed, const ZcGePoint2d& position) {
  // Sets the state first; the position that setFixed works out is then overwritten below with the
  // requested one.
  setFixed(fixed);
  if (fixed != 0)
    m_fixedPosition = position;
  else
    m_offset = position - anchorLocation();
}

// --- overrides ---

int KxDbLabel::findOverride(const CString& name) const { return findNoCase(m_overrideNames, name); }
int KxDbLabel::findErased(const CString& name) const { return findNoCase(m_erasedNames, name); }

int KxDbLabel::isAnyComponentOverriden() const {
  assertReadEnabled();
  return m_overrideNames.GetSize() > 0 ? 1 : 0;
}

int KxDbLabel::isComponentOverriden(const CString& name) const {
  assertReadEnabled();
  return findOverride(name) >= 0 ? 1 : 0;
}

CString KxDbLabel::componentOverridenText(const CString& name) const {
  assertReadEnabled();
  const int i = findOverride(name);
  return i >= 0 ? m_overrideTexts.GetAt(i) : CString();
}

// Names and texts are parallel arrays, so both get an entry or neither does. A name that differs
// just in case updates the existing entry, which keeps its first spelling.
void KxDbLabel::setComponentOverridenText(const CString& name, const CString& text) {
  assertWriteEnabled();
  const int i = findOverride(name);
  if (i >= 0) {
    m_overrideTexts.SetAt(i, text);
    return;
  }
  m_overrideNames.Add(name);
  m_overrideTexts.Add(text);
}

void KxDbLabel::removeComponentOverride(const CString& name) {
  assertWriteEnabled();
  const int i = findOverride(name);
  if (i < 0) return;
  // Both removals use the same index; leaving one out would pair the later names with the wrong
  // texts.
  m_overrideNames.RemoveAt(i);
  m_overrideTexts.RemoveAt(i);
}

void KxDbLabel::removeAllComponentOverride() {
  assertWriteEnabled();
  m_overrideNames.RemoveAll();
  m_overrideTexts.RemoveAll();
}

// Appends to the caller's arrays without clearing them, and returns 0 when there is nothing to
// append.
int KxDbLabel::getComponentOverridens(CStringArray& names, CStringArray& texts) const {
  assertReadEnabled();
  if (m_overrideNames.GetSize() == 0) return 0;
  names.Append(m_overrideNames);
  texts.Append(m_overrideTexts);
  return 1;
}

int KxDbLabel::isAnyComponentErased() const {
  assertReadEnabled();
  return m_erasedNames.GetSize() > 0 ? 1 : 0;
}

int KxDbLabel::isComponentErased(const CString& name) const {
  assertReadEnabled();
  return findErased(name) >= 0 ? 1 : 0;
}

void KxDbLabel::componentErase(const CString& name) {
  assertWriteEnabled();
  // A name is stored once, so a single removal in removeComponentErase is enough to bring the
  // component back.
  if (findErased(name) < 0) m_erasedNames.Add(name);
}

void KxDbLabel::removeComponentErase(const CString& name) {
  assertWriteEnabled();
  const int i = findErased(name);
  if (i >= 0) m_erasedNames.RemoveAt(i);
}

void KxDbLabel::removeAllComponentErase() {
  assertWriteEnabled();
  m_erasedNames.RemoveAll();
}

int KxDbLabel::getComponentsErased(CStringArray& names) const {
  assertReadEnabled();
  names.Append(m_erasedNames);
  return 1;
}

// Gathers position, text overrides and erased components. A fixed label counts even while it still
// sits on its anchor.
int KxDbLabel::isOverridenByAnyParam() const {
  assertReadEnabled();
  return (isDragged() != 0 || m_bIsFixed != 0 || m_overrideNames.GetSize() > 0 || m_erasedNames.GetSize() > 0) ? 1
                                                                                                              : 0;
}

// Puts position, angles, flip and leader visibility back to the defaults of the style. Overridden
// texts and erased components are left alone; they have their own removal methods.
void KxDbLabel::removeOverriding() {
  assertWriteEnabled();
  m_markerAngle = 0.0;
  m_textAngle = 0.0;
  m_offset = ZcGeVector2d(0.0, 0.0);
  m_bIsFliped = 0;
  m_bIsFixed = 0;
  m_leaderVisible = KxSt::kElementByStyle;
  m_leaderIndentVisible = KxSt::kElementByStyle;
  m_leaderShelfVisible = KxSt::kElementByStyle;
}

// --- hooks of derived labels ---

void KxDbLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity*) {}
// Called after the style has been disconnected, so an override cannot count on the feature data
// callbacks any more.
void KxDbLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) {}
// Called when the anchor grip has moved the label; a derived label can choose another style here
// for the new place.
void KxDbLabel::setupCurrentLabelStyle() { assertWriteEnabled(); }
CString KxDbLabel::labelTypeString() const { return CString(L"Общая подпись"); }
CString KxDbLabel::labeledObjectString() const { return CString(L"Неизвестен"); }
ZcDbEntity* KxDbLabel::virtualEntity() const { return nullptr; }
// A derived label that returns 0 hides the anchor grip and so cannot be moved along its object by
// it.
int KxDbLabel::gripInsertionVisibility() const { return 1; }
// The place where a derived label sets callbacks and value definitions in the style's feature
// data. It runs before flip and rotation are set and before anything is drawn;
// disconnectFromLabelStyle undoes it.
void KxDbLabel::connectToLabelStyle(KxDbLabelStyle*) {}

// --- drawing ---

void KxDbLabel::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->layout().featureData();
  // The feature data belongs to the style, which several labels may use. Callbacks left in it
  // would let the next user of the style read this label's object.
  data.clearData();
  // clearData does not touch the dragged, flipped and rotation state, so it is reset here by hand.
  // The offset is passed back unchanged, since just the flag matters.
  data.setDraggedParams(0, data.getDraggedOffset());
  data.setIsFlipped(0);
  data.setRotation(KxSt::kNoValue);
}

// Returns the style to draw with, and through opened the way to release it: 1 means an object from
// the drawing that must be closed, 0 with a non-null result means a private copy that must be
// deleted. Null needs neither.
KxDbLabelStyle* KxDbLabel::activeStyle(int& opened) const {
  opened = 0;
  KxDbLabelStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk || style == nullptr) return nullptr;
  if (m_overrideNames.GetSize() == 0 && m_erasedNames.GetSize() == 0) {
    opened = 1;
    return style;
  }
  auto* copy = new KxDbLabelStyle();
  // The overrides belong to this label alone, so they are written into a copy, and the drawing's
  // style is closed as soon as the copy is complete.
  copy->copyFrom(style);
  copy->setOwnerId(style->ownerId());
  style->close();
  KxRsLabelLayout& layout = copy->layout();
  for (int i = 0; i < layout.count(); ++i) {
    KxRsLabelEntityText* text = layout.at(i)->asText();
    // Overrides and erasing reach text components; other kinds are passed over even if their name
    // is listed.
    if (text == nullptr) continue;
    const int o = findOverride(text->name());
    if (o >= 0) text->contents().setValue(m_overrideTexts.GetAt(o));
    if (findErased(text->name()) >= 0) text->visibility().setValue(0);
  }
  return copy;
}

bool KxDbLabel::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  ZcDbEntity* entity = nullptr;
  const ZcDbObjectId object = labeledObject();
  // When the labelled object exists but does not open, nothing is drawn. True still tells the
  // graphics system that no drawing per viewport is needed.
  if (!object.isNull() && zcdbOpenObject(entity, object, ZcDb::kForRead) != Zcad::eOk) return true;
  // Location and direction are worked out once and shared through static members for the duration
  // of generateLabel. The flag marks them as valid and must drop to 0 before another label is
  // drawn, or that label would take over this one's place.
  KxStPlacement::location = m_placement.locationFromPlacement(entity);
  KxStPlacement::direction = m_placement.directionFromPlacement(entity);
  KxStPlacement::isCaсhed = 1;
  generateLabel(draw, entity);
  KxStPlacement::isCaсhed = 0;
  // While the user drags a label placed between two points, a helper line shows which two points
  // are meant.
  if (draw->isDragging() && betweenPoints(m_placement.placementType())) {
    ZcGePoint3d line[2] = {flat(m_placement.startLocationFromPlacement(entity)),
                           flat(m_placement.endLocationFromPlacement(entity))};
    draw->geometry().polyline(2, line);
  }
  if (entity != nullptr) entity->close();
  return true;
}

// Draws the whole label with the style from activeStyle. The sequence is fixed: coordinate
// reference, hook, connection, drawing, disconnection, end hook, release of the style.
void KxDbLabel::generateLabel(ZcGiWorldDraw* draw, ZcDbEntity* entity) {
  int opened = 0;
  KxDbLabelStyle* style = activeStyle(opened);
  if (style == nullptr) return;
  KxRsLabelLayout& layout = style->layout();
  if (layout.visibility().value() != 0) {
    // Has to precede the drawing, since coordinate values in the text are translated with this
    // reference. The clearData in disconnectFromLabelStyle sets it back to world.
    KxStFeatureData::coordinateReferenceInit(layout.coordinateReference(), layout.coordinateUCSName());
    initLabelDraw(style, entity);
    connectToLabelStyle(style);
    KxStFeatureData& data = layout.featureData();
    data.setIsFlipped(m_bIsFliped);
    data.setRotation(m_textAngle);
    // A label at its anchor is drawn in one call; the branch below is for a label moved away,
    // which needs a layer check and may need a leader.
    if (isDragged() == 0) {
      drawLabelDefault(draw, style, entity, 1, 0, nullptr);
    } else {
      ZcDbObjectId layerId = layout.layer().value();
      ZcDbDatabase* db = database() != nullptr ? database() : zcdbHostApplicationServices()->workingDatabase();
      // Follows the usual rule for layer 0 in styles: a component on it takes the layer of the
      // label itself.
      if (db != nullptr && layerId == db->layerZero()) layerId = this->layerId();
      ZcDbLayerTableRecord* layer = nullptr;
      // A layer that does not open (a style's layer id that a damaged drawing
      // left null or pointing at another object) draws nothing more of the
      // dragged label instead of stopping the host: the stop would end the
      // program on bad data read from a file and lose the user's drawing.
      if (zcdbOpenObject(layer, layerId, ZcDb::kForRead) != Zcad::eOk) layer = nullptr;
      if (layer != nullptr && !layer->isOff() && !layer->isFrozen()) {
        const ZcGePoint2d anchor = m_placement.locationFromPlacement(entity);
        // A fixed position is absolute, while an offset follows the anchor. With the anchor at
        // (10, 5) and an offset of (3, 4), the label is drawn at (13, 9).
        const ZcGePoint2d position = m_bIsFixed != 0 ? m_fixedPosition : anchor + m_offset;
        ZcArray<ZcGePoint2d> points;
        points.append(anchor);
        points.append(position);
        data.setDraggedParams(1, position - anchor);
        // Draws the text before points[0] may be changed below, so the text sees the true anchor
        // and the leader alone starts at the marker's edge.
        drawLabelDragged(draw, style, this, points, static_cast<KxSt::ElementVisibility>(m_leaderShelfVisible),
                         m_textAngle, 1, layer, 0, nullptr);
        // By default the leader starts at the anchor. It starts at the marker's extents when the
        // label asks for the outline, or when it leaves the choice to a marker style that attaches
        // by extents.
        if (useMarker() != 0 && markerLeaderAttachment() != KxSt::kMarkerLeaderAtAnchor &&
            !markerStyleId().isNull()) {
          KxDbMarkerStyle* marker = nullptr;
          if (zcdbOpenObject(marker, markerStyleId(), ZcDb::kForRead) == Zcad::eOk) {
            if (markerLeaderAttachment() == KxSt::kMarkerLeaderAtOutline ||
                (markerLeaderAttachment() == KxSt::kMarkerLeaderByStyle && marker->isLeaderAttachmentByExtents()))
              points[0] = marker->getAttachmentPointByExtents(anchor, position);
            marker->close();
          }
        }
        KxRsLabelDraggedState& dragged = style->draggedState();
        // The label's own setting wins; the dragged state of the style decides only when the label
        // says by style.
        if (m_leaderVisible == KxSt::kElementShown ||
            (m_leaderVisible == KxSt::kElementByStyle && dragged.leaderVisibility().value() != 0)) {
          // The leader gets the marker one past the number of components, so with three components
          // it is 4. getOsnapPoints accepts it because it is positive.
          draw->subEntityTraits().setSelectionMarker(layout.count() + 1);
          double angle = m_textAngle;
          // Text drawn as composed is turned along the object, so the leader needs that direction
          // as well: a text angle of 0.1 and a direction of 0.5 give 0.6 radians.
          if (dragged.textDrawAsComposed().value() != 0) angle += m_placement.directionFromPlacement(entity).angle();
          drawLabelLeaderLine(draw, style, this, points, angle,
                              static_cast<KxSt::ElementVisibility>(m_leaderIndentVisible), layer);
        }
      }
      if (layer != nullptr) layer->close();
    }
    // Must come before the style is closed or deleted, because it writes into the style's feature
    // data.
    disconnectFromLabelStyle(style);
    endLabelDraw(style, entity);
  }
  // Mirrors the two results of activeStyle: deleting an object of the drawing or closing the
  // private copy would be wrong.
  if (opened != 0)
    style->close();
  else
    delete style;
}

// --- grips ---

Zcad::ErrorStatus KxDbLabel::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                           int) const {
  assertReadEnabled();
  // Scales grip distances with the view: at a view height of 160, s is 2 and a grip shifted by 1.5
  // * s stands 3 units away.
  const double s = viewSize() / 80.0;
  const ZcDbObjectId object = labeledObject();
  const int type = m_placement.placementType();
  const ZcGePoint3d anchor = object.isNull() ? flat(anchorLocation()) : m_placement.locationFromPlacement3d(object);
  const ZcGeVector2d direction =
      object.isNull() ? m_placement.directionFromPlacement(static_cast<ZcDbEntity*>(nullptr))
                      : m_placement.directionFromPlacement(object);
  const ZcGeVector2d xAxis = ucsToWcs(ZcGeVector2d(1.0, 0.0));
  const ZcGeVector2d yAxis = ucsToWcs(ZcGeVector2d(0.0, 1.0));

  // Creates one grip and its data. The data goes through appendGripData as well as into the grip;
  // its kind is what moveGripPointsAt and hotGripfunc later switch on.
  auto add = [&](const ZcGePoint3d& point, int kind, const ZcGeVector2d& dir, const ZcGeVector2d& toAnchor,
                 GripOperationPtr hot) {
    auto* data = new KxDbLabelGripAppData{kind, dir, toAnchor};
    appendGripData(data);
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(point);
    grip->setAppData(data);
    grip->setWorldDraw(&KxDbLabeling::grip_worldDraw);
    grip->setHotGripFunc(hot);
    grips.append(grip);
  };

  if (gripInsertionVisibility() != 0) {
    // A direction taken from an object is already in world terms, while the others are given in
    // the UCS and must be turned first. The two kinds, 1 and 0, move in the same way.
    if (directionOnObject(type))
      add(anchor, 1, direction, ZcGeVector2d(), nullptr);
    else
      add(anchor, 0, ucsToWcs(direction), ZcGeVector2d(), nullptr);
  }
  const bool dragged = isDragged() != 0;
  // A fixed label gets no grip for dragging the text. Otherwise the grip sits at the offset, or
  // beside the anchor while the label is not dragged, so it does not cover the anchor grip.
  if (m_bIsFixed == 0) {
    if (dragged) {
      add(anchor + ZcGeVector3d(m_offset.x, m_offset.y, 0.0), 2, xAxis, ZcGeVector2d(), nullptr);
    } else {
      ZcGeVector2d unit = direction;
      // A zero direction cannot be normalised. It stays zero and the grip then falls onto the
      // anchor.
      if (unit.length() > 0.0) unit.normalize();
      ZcGeVector2d v = unit.perpVector() * (1.5 * s);
      if (!directionOnObject(type)) v = ucsToWcs(v);
      const ZcGeVector2d gripDirection = betweenPoints(type) ? xAxis : direction;
      // Stores the way back from the grip to the anchor, which moveGripPointsAt needs to turn a
      // movement of the grip into an offset from the anchor.
      add(anchor + ZcGeVector3d(v.x, v.y, 0.0), 2, gripDirection, -v, nullptr);
    }
  }
  if (dragged) {
    const ZcGeVector2d up = yAxis * (1.5 * s);
    const ZcGePoint3d point = m_bIsFixed != 0 ? flat(m_fixedPosition + up)
                                             : anchor + ZcGeVector3d(m_offset.x + up.x, m_offset.y + up.y, 0.0);
    // The reset grip stands a little above the dragged label and acts on a click through its hot
    // grip function, not by being moved.
    add(point, 3, xAxis, ZcGeVector2d(), &KxDbLabel::hotGripfunc);
  }
  if (betweenPoints(type)) {
    ZcDbEntity* entity = nullptr;
    if (!object.isNull() && zcdbOpenObject(entity, object, ZcDb::kForRead) != Zcad::eOk) entity = nullptr;
    const ZcGePoint2d start = m_placement.startLocationFromPlacement(entity);
    const ZcGePoint2d end = m_placement.endLocationFromPlacement(entity);
    if (entity != nullptr) entity->close();
    // Type 13 carries elevations for its end points; for the other two types the grips lie at
    // elevation 0.
    const bool withZ = type == 13;
    add(ZcGePoint3d(start.x, start.y, withZ ? m_placement.startElevation() : 0.0), 5, xAxis, ZcGeVector2d(),
        nullptr);
    add(ZcGePoint3d(end.x, end.y, withZ ? m_placement.endElevation() : 0.0), 6, xAxis, ZcGeVector2d(), nullptr);
  }
  return Zcad::eOk;
}

// Handles a click on a grip. Kind 3 resets the label and kind 4 switches between fixed and free;
// other kinds return at once and are left to be moved.
ZcDbGripOperations::ReturnValue KxDbLabel::hotGripfunc(ZcDbGripData* gripData, const ZcDbObjectId& entityId,
                                                       int) {
  if (gripData == nullptr || gripData->appData() == nullptr) return ZcDbGripOperations::eOk;
  const int kind = static_cast<const KxDbLabelGripAppData*>(gripData->appData())->kind;
  if (kind != 3 && kind != 4) return ZcDbGripOperations::eOk;
  KxDbLabel* label = nullptr;
  if (zcdbOpenObject(label, entityId, ZcDb::kForWrite) != Zcad::eOk || label == nullptr)
    return ZcDbGripOperations::eOk;
  if (kind == 3)
    label->removeOverriding();
  else
    label->setFixed(label->isFixed() == 0 ? 1 : 0);
  label->close();
  // Both actions change which grips exist and where, so the host is told to ask getGripPoints
  // again.
  return ZcDbGripOperations::eGetNewGripPoints;
}

Zcad::ErrorStatus KxDbLabel::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& move, int) {
  assertWriteEnabled();
  if (gripAppData.isEmpty() || move.length() == 0.0) return Zcad::eOk;
  const ZcDbObjectId object = labeledObject();
  const ZcGeVector2d move2d(move.x, move.y);
  for (void* p : gripAppData) {
    const auto* data = static_cast<const KxDbLabelGripAppData*>(p);
    if (data == nullptr) continue;
    // The stored points are flat, so the z of the target comes from the movement alone.
    auto moved = [&](const ZcGePoint2d& from) { return ZcGePoint3d(from.x + move.x, from.y + move.y, move.z); };
    switch (data->kind) {
      case 0:
      case 1:
        m_placement.updatePlacementFromLocation(moved(anchorLocation()), object, KxStPlacement::kLocationPoint);
        // The placement has to be updated first, so that the hook sees the new location.
        setupCurrentLabelStyle();
        break;
      case 2:
        // A dragged label adds the movement to its offset. For the first drag the grip did not
        // start on the anchor, so the way between them is included: with toAnchor (0, -3) and a
        // movement of (5, 1), the offset becomes (5, 4), which is where the grip was dropped.
        if (isDragged() != 0)
          m_offset += move2d;
        else
          m_offset = move2d - data->toAnchor;
        break;
      case 5:
        m_placement.updatePlacementFromLocation(moved(m_placement.startLocationFromPlacement(object)), object,
                                                KxStPlacement::kLocationStart);
        break;
      case 6:
        m_placement.updatePlacementFromLocation(moved(m_placement.endLocationFromPlacement(object)), object,
                                                KxStPlacement::kLocationEnd);
        break;
      case 7:
        m_placement.updatePlacementFromLocation(moved(anchorLocation()), object, KxStPlacement::kLocationMiddle);
        break;
      default: break;
    }
  }
  return Zcad::eOk;
}

// --- object snaps ---

Zcad::ErrorStatus KxDbLabel::getOsnapPoints(ZcDb::OsnapMode mode, int selectionMarker, const ZcGePoint3d& pickPoint,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&,
                                            ZcGePoint3dArray& points) const {
  assertReadEnabled();
  // Without a positive marker no part of the label was picked, so no snap points are offered.
  if (selectionMarker <= 0) return Zcad::eOk;
  const ZcGePoint2d anchor = anchorLocation();
  if (mode == ZcDb::kOsModeIns) points.append(flat(anchor));
  if (mode == ZcDb::kOsModeEnd && isDragged() != 0) points.append(flat(anchor + m_offset));
  const int type = m_placement.placementType();
  if (type == 9 || type == 10) {
    const ZcDbObjectId object = labeledObject();
    const ZcGePoint2d a = object.isNull() ? m_placement.startLocationFromPlacement(static_cast<ZcDbEntity*>(nullptr))
                                          : m_placement.startLocationFromPlacement(object);
    const ZcGePoint2d b = object.isNull() ? m_placement.endLocationFromPlacement(static_cast<ZcDbEntity*>(nullptr))
                                          : m_placement.endLocationFromPlacement(object);
    if (mode == ZcDb::kOsModeEnd) {
      points.append(flat(a));
      points.append(flat(b));
    } else if (mode == ZcDb::kOsModeMid) {
      // Halves the sum of the coordinates: end points (2, 4) and (8, 6) give (5, 5).
      points.append(ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0));
    } else if (mode == ZcDb::kOsModeNear) {
      const ZcGeVector2d ab = b - a;
      const double len2 = ab.dotProduct(ab);
      double t = 0.0;
      // Projects the pick point onto the line as a fraction of its length. For a line from (0, 0)
      // to (10, 0) and a pick at (4, 3), t is 40 / 100 = 0.4 and the snap is (4, 0). If both ends
      // coincide, t stays 0, which avoids a division by zero.
      if (len2 > 0.0) t = ZcGeVector2d(pickPoint.x - a.x, pickPoint.y - a.y).dotProduct(ab) / len2;
      // Keeps the snap on the segment: a pick beyond the end gives t above 1 and snaps to the end
      // point.
      t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
      points.append(flat(a + ab * t));
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLabel::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                            const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                            const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  return getOsnapPoints(osnapMode, static_cast<int>(gsSelectionMark), pickPoint, lastPoint, viewXform, snapPoints);
}

// Reports success without creating an object, so copying an object does not bring a copy of its
// label along. Callers must expect a null clone with eOk; wblockClone does the same.
Zcad::ErrorStatus KxDbLabel::deepClone(ZcDbObject*, ZcDbObject*& pClonedObject, ZcDbIdMapping&, bool) const {
  pClonedObject = nullptr;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLabel::wblockClone(ZcRxObject*, ZcDbObject*& pClonedObject, ZcDbIdMapping&, bool) const {
  pClonedObject = nullptr;
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes below is the file format and has to match dwgInFields. A new field
  // needs a higher version number and a check of the version when it is read.
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbLabeling::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  if ((es = kxob::dwgOutVersion(filer, kCurrentVersionNumber)) != Zcad::eOk) return es;
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  if ((es = m_placement.dwgOutFields(filer)) != Zcad::eOk) return es;
  filer->writeVector2d(m_offset);
  filer->writeDouble(m_markerAngle);
  filer->writeDouble(m_textAngle);
  filer->writeBoolean(m_bIsFliped);
  filer->writeBoolean(m_bIsFixed);
  filer->writePoint2d(m_fixedPosition);
  filer->writeUInt8(m_leaderVisible);
  filer->writeUInt8(m_leaderIndentVisible);
  filer->writeUInt8(m_leaderShelfVisible);
  // The count comes before the pairs, so the reader knows where the overrides end and the erased
  // names begin.
  filer->writeInt32(static_cast<std::int32_t>(m_overrideNames.GetSize()));
  for (INT_PTR i = 0; i < m_overrideNames.GetSize(); ++i) {
    filer->writeString(m_overrideNames.GetAt(i));
    filer->writeString(m_overrideTexts.GetAt(i));
  }
  filer->writeInt32(static_cast<std::int32_t>(m_erasedNames.GetSize()));
  for (INT_PTR i = 0; i < m_erasedNames.GetSize(); ++i) filer->writeString(m_erasedNames.GetAt(i));
  // The single writes are not checked; the filer remembers a failure and reports it here.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbLabeling::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  if (version == 0) return filer->filerStatus();
  // Records of version 1 hold no name or description, so reading these for them would shift
  // everything that follows.
  if (version >= 2) {
    if ((es = filer->readString(m_strName)) != Zcad::eOk) return es;
    if ((es = filer->readString(m_strDescription)) != Zcad::eOk) return es;
  }
  es = m_placement.dwgInFields(filer);
  // The link to the owner is set again even when reading failed, before the error is returned, so
  // the placement never stays without its label.
  m_placement.setOwnerDbObject(this);
  if (es != Zcad::eOk) return es;
  if ((es = filer->readVector2d(&m_offset)) != Zcad::eOk) return es;
  if ((es = filer->readDouble(&m_markerAngle)) != Zcad::eOk) return es;
  if ((es = filer->readDouble(&m_textAngle)) != Zcad::eOk) return es;
  if ((es = filer->readBoolean(&m_bIsFliped)) != Zcad::eOk) return es;
  if ((es = filer->readBoolean(&m_bIsFixed)) != Zcad::eOk) return es;
  if ((es = filer->readPoint2d(&m_fixedPosition)) != Zcad::eOk) return es;
  if ((es = filer->readUInt8(&m_leaderVisible)) != Zcad::eOk) return es;
  if ((es = filer->readUInt8(&m_leaderIndentVisible)) != Zcad::eOk) return es;
  if ((es = filer->readUInt8(&m_leaderShelfVisible)) != Zcad::eOk) return es;
  // Reading may go into a label that already has contents, for instance during undo, so the lists
  // are emptied before the entries are added.
  m_overrideNames.RemoveAll();
  m_overrideTexts.RemoveAll();
  m_erasedNames.RemoveAll();
  std::int32_t count = 0;
  if ((es = filer->readInt32(&count)) != Zcad::eOk) return es;
  // Each entry stops at the first failed read, so a damaged count does not
  // spin through billions of failed reads once the record runs out.
  for (std::int32_t i = 0; i < count; ++i) {
    CString n, t;
    if ((es = filer->readString(n)) != Zcad::eOk) return es;
    if ((es = filer->readString(t)) != Zcad::eOk) return es;
    m_overrideNames.Add(n);
    m_overrideTexts.Add(t);
  }
  if ((es = filer->readInt32(&count)) != Zcad::eOk) return es;
  for (std::int32_t i = 0; i < count; ++i) {
    CString n;
    if ((es = filer->readString(n)) != Zcad::eOk) return es;
    m_erasedNames.Add(n);
  }
  return filer->filerStatus();
}
