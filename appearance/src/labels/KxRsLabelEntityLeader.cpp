// The leader component: arrow, leader line and shelf from two locations of
// the labelled object.
#include <appearance/KxRsLabelEntityLeader.h>

#include "KxRsLabelSupport.h"

#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStArrowheads.h>
#include <appearance/KxStFeatureData.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <dbent/Line.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {


// The unsigned angle between two vectors (0 for a zero vector).
double AngleBetween(const ZcGeVector2d& u, const ZcGeVector2d& v) {
  // The zero test comes first because an angle to a zero vector has no meaning. The answer 0 makes
  // coinciding leader points count as pointing forward.
  if (u.isZeroLength() || v.isZeroLength()) return 0.0;
  return u.angleTo(v);
}

}  // namespace

// The two location codes refer to the labelled object itself, so unlike the block and the line
// there is no anchor name to store. Initially the shelf takes its length from the anchored texts,
// and the fixed shelf length is used only once useTextWidth is no longer 1.
KxRsLabelEntityLeader::KxRsLabelEntityLeader(ZcDbObject* owner)
    : KxRsLabelEntity(owner),
      m_insertionPointAnchorPoint(0, owner),
      m_draggedPointAnchorPoint(0, owner),
      m_arrowType(0, owner),
      m_arrowSize(3.0, owner),
      m_flipReferenceText(1, owner),
      m_useTextWidth(1, owner),
      m_lengthShelf(10.0, owner),
      m_angle(0.0, owner),
      m_color(kxst::label::byLayerColor(), owner),
      m_linetype(kxst::label::byBlockLinetype(), owner),
      m_lineweight(static_cast<std::uint32_t>(-1), owner) {}

// The null owner comes first and the assignment second, so the copy has the values of the source
// but no owner until setOwnerDbObject gives it one.
KxRsLabelEntityLeader::KxRsLabelEntityLeader(const KxRsLabelEntityLeader& other) : KxRsLabelEntityLeader(nullptr) {
  *this = other;
}

// Every property takes the other's value and flags; each keeps its owner,
// and the base keeps the owner layout.
KxRsLabelEntityLeader& KxRsLabelEntityLeader::operator=(const KxRsLabelEntityLeader& other) = default;

KxRsLabelEntityLeader::~KxRsLabelEntityLeader() = default;

void KxRsLabelEntityLeader::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelEntity::setOwnerDbObject(owner);
  // Every property has to be in this list, since one left out would keep its former owner.
  setPropertiesOwner(
      owner, {&m_insertionPointAnchorPoint, &m_draggedPointAnchorPoint, &m_arrowType, &m_arrowSize,
              &m_flipReferenceText, &m_useTextWidth, &m_lengthShelf, &m_angle, &m_color, &m_linetype, &m_lineweight});
}

KxRsLabelEntity* KxRsLabelEntityLeader::clone() const { return new KxRsLabelEntityLeader(*this); }

// A leader hangs on the labelled object only, so it never names another component as its anchor.
int KxRsLabelEntityLeader::isAnchor(const CString&) const { return 0; }

// There is no anchor to reset; only the write check that goes with a change remains.
void KxRsLabelEntityLeader::removeAnchor(const CString&) { assertWriteEnabled(); }

// The answer 1 means not anchored to that name, in the sense calculateShelf uses when it skips
// texts with a nonzero answer. Chains of anchors therefore end at a leader.
int KxRsLabelEntityLeader::checkAnchor(const CString&) const { return 1; }

// Fetches the arrow tip a and the far end b of the leader line. Both must be found; on false the
// outputs must not be used, as a may be filled while b is not.
bool KxRsLabelEntityLeader::points(ZcGePoint2d& a, ZcGePoint2d& b) const {
  KxStFeatureData* data = featureData();
  if (data == nullptr) return false;
  if (data->getLocation(insertionPointAnchorPoint().value(), a, this) == 0) return false;
  return data->getLocation(draggedPointAnchorPoint().value(), b, this) != 0;
}

// Lays the shelf from b, away from the arrow. One end always stays on b and the other moves by the
// shelf length, so start to end runs along the turned reference direction on either side.
void KxRsLabelEntityLeader::calculateShelf(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGeVector2d& reference,
                                           ZcGePoint2d& start, ZcGePoint2d& end) const {
  start = b;
  end = b;
  double length = 0.0;
  if (useTextWidth().value() == 1) {
    // The widest text anchored to this leader, directly or through a chain.
    const KxRsLabelLayout* layout = ownerLayout();
    const CString own = name();
    for (int i = 0; layout != nullptr && i < layout->count(); ++i) {
      const KxRsLabelEntityText* text = layout->at(i)->asText();
      // A result of 0 marks a text that hangs on this leader. With no such text the length stays 0
      // and the shelf shrinks to the point b.
      if (text == nullptr || text->checkAnchor(own) != 0) continue;
      length = std::max(length, text->acadTextWidth());
    }
  } else {
    // The fixed length is multiplied by the scale factor here, while the text width above is taken
    // as acadTextWidth returns it.
    length = scaleFactor() * lengthShelf().value();
  }
  const ZcGeVector2d e = kxst::label::turned(reference, angle().value());
  // The side is chosen with the unturned reference. With reference (1,0), a at (0,0), length 10
  // and angle 0, b at (-5,5) lies at 135 degrees and gives a shelf from (-15,5) to (-5,5); b at
  // (5,5) gives (5,5) to (15,5). Exactly 90 degrees counts as forward.
  if (AngleBetween(reference, b - a) > (std::numbers::pi / 2.0)) {
    start = b - e * length;
  } else {
    end = b + e * length;
  }
}

// Joins points and calculateShelf for the location, direction and entity methods, so that they
// agree with what drawEntity draws.
bool KxRsLabelEntityLeader::shelf(ZcGePoint2d& start, ZcGePoint2d& end) const {
  ZcGePoint2d a, b;
  if (!points(a, b)) return false;
  calculateShelf(a, b, ownerLayout()->referenceDirection(0), start, end);
  return true;
}

ZcGePoint2d KxRsLabelEntityLeader::acadStartPointLocation() const {
  ZcGePoint2d start, end;
  return shelf(start, end) ? start : noPoint();
}

ZcGePoint2d KxRsLabelEntityLeader::acadEndPointLocation() const {
  ZcGePoint2d start, end;
  return shelf(start, end) ? end : noPoint();
}

ZcGePoint2d KxRsLabelEntityLeader::acadMiddlePointLocation() const {
  const ZcGePoint2d start = acadStartPointLocation();
  const ZcGePoint2d end = acadEndPointLocation();
  // The test comes before averaging because the mean of a missing point and a real one could pass
  // for a valid location.
  if (isNoPoint(start) || isNoPoint(end)) return noPoint();
  return ZcGePoint2d((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
}

// Other components anchor to the shelf, not to the arrow or the sloping leader line: these codes
// give its start, middle and end.
ZcGePoint2d KxRsLabelEntityLeader::acadPointLocation(unsigned char code) const {
  switch (code) {
    case kPointStart: return acadStartPointLocation();
    case kPointMiddle: return acadMiddlePointLocation();
    case kPointEnd: return acadEndPointLocation();
    default: return noPoint();
  }
}

// Returns the shelf vector at its full length, not a unit vector. A missing or empty shelf gives
// the X axis, so components that follow this leader still get a usable direction.
ZcGeVector2d KxRsLabelEntityLeader::acadDirection() const {
  ZcGePoint2d start, end;
  if (!shelf(start, end)) return ZcGeVector2d(1.0, 0.0);
  const ZcGeVector2d d = end - start;
  return d.isZeroLength() ? ZcGeVector2d(1.0, 0.0) : d;
}

// Builds only the shelf as a line, without arrow or leader line, and hands the new object to the
// caller. Null means that one of the two locations was not found.
ZcDbEntity* KxRsLabelEntityLeader::acadEntity() const {
  ZcGePoint2d start, end;
  if (!shelf(start, end)) return nullptr;
  auto* line = new ZcDbLine(ZcGePoint3d(start.x, start.y, 0.0), ZcGePoint3d(end.x, end.y, 0.0));
  line->setColor(color().value(), true);
  line->setLinetype(linetype().value());
  line->setLineWeight(static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  return line;
}

// Uses the same test as calculateShelf, so a text is reported for flipping exactly when the shelf
// runs to the backward side and flipping is switched on.
int KxRsLabelEntityLeader::needFlipText() const {
  if (flipReferenceText().value() == 0) return 0;
  ZcGePoint2d a, b;
  if (!points(a, b)) return 0;
  return AngleBetween(ownerLayout()->referenceDirection(0), b - a) > (std::numbers::pi / 2.0) ? 1 : 0;
}

void KxRsLabelEntityLeader::drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity*, int) const {
  if (worldDraw == nullptr || !kxst::label::componentShown(*this, worldDraw)) return;
  const double s = scaleFactor();
  {
    // The layer of the traits is not set: the leader draws on the layer
    // the caller chose.
    kxst::label::ComponentLayer layer(worldDraw, ownerLayout(), labelEntity, nullptr, L"KxRsLabelEntityLeader", 330,
                                      false);
    // A hidden layer ends the whole drawing here, not just this inner block, so neither arrow nor
    // lines appear.
    if (layer.hidden()) return;
    const ZcDbObjectId lt = linetype().value();
    kxst::label::setResolvedTraits(worldDraw, layer.record(), labelEntity, color().value(), &lt,
                                   static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  }
  ZcGePoint2d a, b;
  if (!points(a, b)) return;
  const ZcGeVector2d d = ownerLayout()->referenceDirection(0);
  const ZcGePoint3d a3(a.x, a.y, 0.0), b3(b.x, b.y, 0.0);
  ZcGePoint3d unused;
  const ZcGeVector2d ab = b - a;
  // The arrow sits at a and gets the angle of the line from a to b. Coinciding points have no
  // angle, so 0 is passed instead.
  kxstDrawArrow(worldDraw, static_cast<int>(arrowType().value()), a3, arrowSize().value(),
                ab.isZeroLength() ? 0.0 : ab.angle(), unused, 0, s);
  const ZcGePoint3d leader[2] = {a3, b3};
  worldDraw->geometry().polyline(2, leader);
  ZcGePoint2d start, end;
  // The points are already known, so the shelf is computed directly from a and b without asking
  // the feature data again through shelf.
  calculateShelf(a, b, d, start, end);
  const ZcGePoint3d shelfLine[2] = {ZcGePoint3d(start.x, start.y, 0.0), ZcGePoint3d(end.x, end.y, 0.0)};
  worldDraw->geometry().polyline(2, shelfLine);
  // No further construction line is drawn after the shelf.
}

Zcad::ErrorStatus KxRsLabelEntityLeader::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // This order is the file format and has to stay the same as the list in dwgInFields.
  return kxst::label::writeVersionedProperties(
      filer, kCurrentVersionNumber,
      {&m_insertionPointAnchorPoint, &m_draggedPointAnchorPoint, &m_arrowType, &m_arrowSize, &m_flipReferenceText,
       &m_useTextWidth, &m_lengthShelf, &m_angle, &m_color, &m_linetype, &m_lineweight});
}

Zcad::ErrorStatus KxRsLabelEntityLeader::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Properties are read only for version 1. A changed property list needs a new version number and
  // its own branch here, or older drawings would be read out of step.
  if (version == 1) {
    es = kxst::label::readProperties(
        filer, {&m_insertionPointAnchorPoint, &m_draggedPointAnchorPoint, &m_arrowType, &m_arrowSize,
                &m_flipReferenceText, &m_useTextWidth, &m_lengthShelf, &m_angle, &m_color, &m_linetype, &m_lineweight});
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
