// The line component: anchored or free ends, offsets and drawing.
#include <appearance/KxRsLabelEntityLine.h>

#include "KxRsLabelSupport.h"

#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <dbent/Line.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

// Both ends start out anchored to the labelled object at location 0, but the end anchor has no
// effect on the geometry until useEndPointAnchor is 1. Until then length and angle define the end
// point.
KxRsLabelEntityLine::KxRsLabelEntityLine(ZcDbObject* owner)
    : KxRsLabelEntity(owner),
      m_startPointAnchorEntity(CString(KxSt::kLabelAnchorObject), owner),
      m_startPointAnchorPoint(0, owner),
      m_useEndPointAnchor(0, owner),
      m_endPointAnchorEntity(CString(KxSt::kLabelAnchorObject), owner),
      m_endPointAnchorPoint(0, owner),
      m_length(1.0, owner),
      m_angle(0.0, owner),
      m_startPointXOffset(0.0, owner),
      m_startPointYOffset(0.0, owner),
      m_endPointXOffset(0.0, owner),
      m_endPointYOffset(0.0, owner),
      m_color(kxst::label::byLayerColor(), owner),
      m_linetype(kxst::label::byBlockLinetype(), owner),
      m_lineweight(static_cast<std::uint32_t>(-1), owner) {}

// Starts from a line without an owner and then assigns, so the copy does not report changes to the
// source's owner; setOwnerDbObject has to follow.
KxRsLabelEntityLine::KxRsLabelEntityLine(const KxRsLabelEntityLine& other) : KxRsLabelEntityLine(nullptr) {
  *this = other;
}

// Every property takes the other's value and flags; each keeps its owner,
// and the base keeps the owner layout.
KxRsLabelEntityLine& KxRsLabelEntityLine::operator=(const KxRsLabelEntityLine& other) = default;

KxRsLabelEntityLine::~KxRsLabelEntityLine() = default;

void KxRsLabelEntityLine::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelEntity::setOwnerDbObject(owner);
  // A new property must be added to this list too, or it would stay tied to the old owner.
  setPropertiesOwner(
      owner, {&m_startPointAnchorEntity, &m_startPointAnchorPoint, &m_useEndPointAnchor, &m_endPointAnchorEntity,
              &m_endPointAnchorPoint, &m_length, &m_angle, &m_startPointXOffset, &m_startPointYOffset,
              &m_endPointXOffset, &m_endPointYOffset, &m_color, &m_linetype, &m_lineweight});
}

KxRsLabelEntity* KxRsLabelEntityLine::clone() const { return new KxRsLabelEntityLine(*this); }

// The end anchor counts even while useEndPointAnchor is off, so a stored but inactive name still
// makes this line a dependent of that component. checkAnchor treats both names the same way.
int KxRsLabelEntityLine::isAnchor(const CString& name) const {
  return startPointAnchorEntity().value() == name || endPointAnchorEntity().value() == name ? 1 : 0;
}

void KxRsLabelEntityLine::removeAnchor(const CString& name) {
  // Both pairs are passed on, since start and end may name the same component.
  resetAnchorPair(m_startPointAnchorEntity, m_startPointAnchorPoint, name);
  resetAnchorPair(m_endPointAnchorEntity, m_endPointAnchorPoint, name);
}

int KxRsLabelEntityLine::checkAnchor(const CString& name) const {
  const CString anchors[2] = {startPointAnchorEntity().value(), endPointAnchorEntity().value()};
  return checkAnchorNames(name, anchors, 2);
}

int KxRsLabelEntityLine::setStartPointAnchorEntity(const CString& name) {
  return setAnchorPair(m_startPointAnchorEntity, m_startPointAnchorPoint, name);
}

int KxRsLabelEntityLine::setEndPointAnchorEntity(const CString& name) {
  return setAnchorPair(m_endPointAnchorEntity, m_endPointAnchorPoint, name);
}

// The start is always anchored; unlike the end it has no free mode.
ZcGePoint2d KxRsLabelEntityLine::acadStartPointLocation() const {
  return anchoredLocation(startPointAnchorEntity().value(), startPointAnchorPoint().value(),
                          startPointXOffset().value(), startPointYOffset().value());
}

// Gives the direction in which a free end leaves the start point, before the line's own angle is
// added. It comes from the start anchor's component or from the layout's reference direction for
// the start location.
ZcGeVector2d KxRsLabelEntityLine::startDirection() const {
  ZcGeVector2d direction(0.0, 0.0);
  const KxRsLabelLayout* layout = ownerLayout();
  const CString anchorName = startPointAnchorEntity().value();
  if (anchorName != KxSt::kLabelAnchorObject) {
    FollowGuard guard(this);
    // If the guard refuses, the zero direction makes a free end fall on the start point.
    if (!guard) return direction;
    if (const KxRsLabelEntity* anchor = anchorComponent(anchorName); anchor != nullptr)
      direction = anchor->acadDirection();
  } else if (layout != nullptr) {
    direction = layout->referenceDirection(startPointAnchorPoint().value());
  }
  // Anchor components may return vectors of any length, a leader for instance its whole shelf.
  // Normalizing here lets acadEndPointLocation set the length by multiplication alone.
  direction.normalize();
  if (kxst::label::rotationApplies(layout))
    direction = kxst::label::turned(direction, const_cast<KxRsLabelLayout*>(layout)->featureData().rotation());
  return direction;
}

// Resolves the end in one of two ways: from its own anchor and offsets, or from the start point by
// direction, angle and length. In the second way the end offsets are not used.
ZcGePoint2d KxRsLabelEntityLine::acadEndPointLocation() const {
  if (useEndPointAnchor().value() == 1)
    return anchoredLocation(endPointAnchorEntity().value(), endPointAnchorPoint().value(), endPointXOffset().value(),
                            endPointYOffset().value());
  // With start (3,4), direction (1,0), a quarter turn as angle, length 5 and scale factor 2, the
  // vector becomes (0,10) and the end (3,14). On a reversed graph the vector is negated and the
  // end is (3,-6).
  ZcGeVector2d v = kxst::label::turned(startDirection(), angle().value());
  if (kxst::label::isGraphReversed(ownerLayout())) v = -v;
  v *= length().value() * scaleFactor();
  const ZcGePoint2d p = acadStartPointLocation();
  // A missing start is passed on unchanged; adding the vector to it would give a point that
  // callers might no longer recognise as missing.
  if (isNoPoint(p)) return p;
  return p + v;
}

ZcGePoint2d KxRsLabelEntityLine::acadMiddlePointLocation() const {
  const ZcGePoint2d start = acadStartPointLocation();
  const ZcGePoint2d end = acadEndPointLocation();
  // Both ends have to exist, because averaging with a missing point could yield a location that
  // looks real.
  if (isNoPoint(start) || isNoPoint(end)) return noPoint();
  return ZcGePoint2d((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
}

// Offers start, middle and end of the line to components anchored to it. Any other code has no
// location here, whereas the block falls back to its insertion point.
ZcGePoint2d KxRsLabelEntityLine::acadPointLocation(unsigned char code) const {
  switch (code) {
    case kPointStart: return acadStartPointLocation();
    case kPointMiddle: return acadMiddlePointLocation();
    case kPointEnd: return acadEndPointLocation();
    default: return noPoint();
  }
}

// Derives the direction from the resolved end points, so it is right for both an anchored and a
// free end. The vector keeps the line's length, and callers that need a unit vector normalize it
// themselves.
ZcGeVector2d KxRsLabelEntityLine::acadDirection() const {
  const ZcGePoint2d start = acadStartPointLocation();
  const ZcGePoint2d end = acadEndPointLocation();
  ZcGeVector2d v = end - start;
  // Coinciding ends give the X axis, so that dependents do not inherit a zero direction.
  if (v.isZeroLength()) v.set(1.0, 0.0);
  const KxRsLabelLayout* layout = ownerLayout();
  if (kxst::label::rotationApplies(layout))
    v = kxst::label::turned(v, const_cast<KxRsLabelLayout*>(layout)->featureData().rotation());
  return v;
}

// Returns a new line that belongs to the caller, or null when either end cannot be located.
ZcDbEntity* KxRsLabelEntityLine::acadEntity() const {
  const ZcGePoint2d start = acadStartPointLocation();
  const ZcGePoint2d end = acadEndPointLocation();
  if (isNoPoint(start) || isNoPoint(end)) return nullptr;
  auto* line = new ZcDbLine(ZcGePoint3d(start.x, start.y, 0.0), ZcGePoint3d(end.x, end.y, 0.0));
  line->setColor(color().value(), true);
  line->setLinetype(linetype().value());
  // The signed cast in between turns the stored 32-bit pattern back into negative values such as
  // the initial -1.
  line->setLineWeight(static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  return line;
}

void KxRsLabelEntityLine::drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity*, int) const {
  if (worldDraw == nullptr || !kxst::label::componentShown(*this, worldDraw)) return;
  kxst::label::ComponentLayer layer(worldDraw, ownerLayout(), labelEntity, nullptr, L"KxRsLabelEntityLine", 390);
  if (layer.hidden()) return;
  const ZcGePoint2d start = acadStartPointLocation();
  const ZcGePoint2d end = acadEndPointLocation();
  // One unresolved end is enough to draw nothing. The test stands before the traits are set, so an
  // undrawable line leaves them untouched.
  if (isNoPoint(start) || isNoPoint(end)) return;
  const ZcDbObjectId lt = linetype().value();
  kxst::label::setResolvedTraits(worldDraw, layer.record(), labelEntity, color().value(), &lt,
                                 static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  const ZcGePoint3d points[2] = {ZcGePoint3d(start.x, start.y, 0.0), ZcGePoint3d(end.x, end.y, 0.0)};
  worldDraw->geometry().polyline(2, points, nullptr, -1);
}

Zcad::ErrorStatus KxRsLabelEntityLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The sequence has to match the reading list in dwgInFields item by item, as the values are told
  // apart only by their position.
  return kxst::label::writeVersionedProperties(
      filer, kCurrentVersionNumber,
      {&m_startPointAnchorEntity, &m_startPointAnchorPoint, &m_useEndPointAnchor, &m_endPointAnchorEntity,
       &m_endPointAnchorPoint, &m_length, &m_angle, &m_startPointXOffset, &m_startPointYOffset, &m_endPointXOffset,
       &m_endPointYOffset, &m_color, &m_linetype, &m_lineweight});
}

// The base class fields come first and then this class's own version number, in the order in which
// dwgOutFields wrote them. An error at any stage returns at once, and properties not yet read keep
// their earlier values.
Zcad::ErrorStatus KxRsLabelEntityLine::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  if (version == 1) {
    es = kxst::label::readProperties(
        filer, {&m_startPointAnchorEntity, &m_startPointAnchorPoint, &m_useEndPointAnchor, &m_endPointAnchorEntity,
                &m_endPointAnchorPoint, &m_length, &m_angle, &m_startPointXOffset, &m_startPointYOffset,
                &m_endPointXOffset, &m_endPointYOffset, &m_color, &m_linetype, &m_lineweight});
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
