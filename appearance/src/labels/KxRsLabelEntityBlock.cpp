// The block component: placement by attachment, scale by height or
// factors, rows of copies and drawing.
#include <appearance/KxRsLabelEntityBlock.h>

#include "KxRsLabelSupport.h"

#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <dbent/BlockReference.h>
#include <ge/Scale.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

namespace {


// The number a station-data answer holds; false for a non-numeric one.
bool VariantNumber(const COleVariant& v, double& number) {
  // Only the real case can fail for a numeric answer: a NaN or an infinity is still stored in
  // number but reported as false, so callers must test the result before they use the number. Both
  // integer kinds fit a double exactly.
  switch (v.vt) {
    case VT_R8: number = v.dblVal; return std::isfinite(number);
    case VT_I4: number = v.lVal; return true;
    case VT_I2: number = v.iVal; return true;
    default: return false;
  }
}

// Extents of the block inserted at a point with given scale factors;
// false when there are none.
bool BlockExtents(const ZcDbObjectId& block, const ZcGePoint2d& at, double sx, double sy, ZcDbExtents& extents) {
  if (block.isNull()) return false;
  // This reference is a local object that exists only to let getGeomExtents measure the block at
  // the given point and factors.
  ZcDbBlockReference reference(ZcGePoint3d(at.x, at.y, 0.0), block);
  // Factors of exactly 1 need no setter. A zero or non-finite factor counts as having no extents,
  // which acadBound turns into an empty box at the insertion point.
  if (sx != 1.0 || sy != 1.0) {
    if (sx == 0.0 || sy == 0.0 || !std::isfinite(sx) || !std::isfinite(sy)) return false;
    if (reference.setScaleFactors(ZcGeScale3d(sx, sy, 1.0)) != Zcad::eOk) return false;
  }
  return reference.getGeomExtents(extents) == Zcad::eOk;
}

// Attachment codes 0 to 8 run row by row from the top left, three to a row, so the first and last
// columns swap: 0 becomes 2 and 5 becomes 3. The middle column (1, 4, 7) and codes outside the
// grid, such as the initial 9, come back unchanged.
int MirrorLeftRight(int a) {
  switch (a) {
    case 0: return 2;
    case 2: return 0;
    case 3: return 5;
    case 5: return 3;
    case 6: return 8;
    case 8: return 6;
    default: return a;
  }
}

// The top and bottom rows lie six codes apart, so 1 becomes 7 and 8 becomes 2. The middle row (3
// to 5) and codes outside the grid stay as they are.
int MirrorTopBottom(int a) {
  if (a >= 0 && a <= 2) return a + 6;
  if (a >= 6 && a <= 8) return a - 6;
  return a;
}

}  // namespace

// The initial values place a single block by height, with attachment 9, which puts the block's own
// insertion point on the location. A property added here also belongs in setOwnerDbObject and in
// both filing lists, where reading has to tell the versions apart.
KxRsLabelEntityBlock::KxRsLabelEntityBlock(ZcDbObject* owner)
    : KxRsLabelEntity(owner),
      m_anchorEntity(CString(KxSt::kLabelAnchorObject), owner),
      m_anchorPoint(0, owner),
      m_block(ZcDbObjectId::kNull, owner),
      m_height(3.0, owner),
      m_angle(0.0, owner),
      m_attachment(9, owner),
      m_offsetX(0.0, owner),
      m_offsetY(0.0, owner),
      m_useScale(0, owner),
      m_scaleHorizontal(1.0, owner),
      m_scaleVertical(1.0, owner),
      m_count(1, owner),
      m_step(5.0, owner),
      m_color(kxst::label::byLayerColor(), owner),
      m_linetype(kxst::label::byBlockLinetype(), owner),
      m_lineweight(static_cast<std::uint32_t>(-1), owner),
      m_scaleHorizontalSD(CString(), owner),
      m_scaleVerticalSD(CString(), owner),
      m_countSD(CString(), owner),
      m_useScaleViewSD(0, owner) {}

// Delegating with a null owner first gives the properties a valid state; the assignment then
// brings the values but not the source's owner. The copy stays without an owner until
// setOwnerDbObject is called.
KxRsLabelEntityBlock::KxRsLabelEntityBlock(const KxRsLabelEntityBlock& other) : KxRsLabelEntityBlock(nullptr) {
  *this = other;
}

// Every property takes the other's value and flags; each keeps its owner,
// and the base keeps the owner layout.
KxRsLabelEntityBlock& KxRsLabelEntityBlock::operator=(const KxRsLabelEntityBlock& other) = default;

KxRsLabelEntityBlock::~KxRsLabelEntityBlock() = default;

void KxRsLabelEntityBlock::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelEntity::setOwnerDbObject(owner);
  // The list has to name every property of this class, because one left out would keep pointing at
  // the previous owner.
  setPropertiesOwner(owner, {&m_anchorEntity,
                             &m_anchorPoint,
                             &m_block,
                             &m_height,
                             &m_angle,
                             &m_attachment,
                             &m_offsetX,
                             &m_offsetY,
                             &m_useScale,
                             &m_scaleHorizontal,
                             &m_scaleVertical,
                             &m_count,
                             &m_step,
                             &m_color,
                             &m_linetype,
                             &m_lineweight,
                             &m_scaleHorizontalSD,
                             &m_scaleVerticalSD,
                             &m_countSD,
                             &m_useScaleViewSD});
}

KxRsLabelEntity* KxRsLabelEntityBlock::clone() const { return new KxRsLabelEntityBlock(*this); }

// Compares only the direct anchor name; checkAnchor is the one that goes through the shared name
// check.
int KxRsLabelEntityBlock::isAnchor(const CString& name) const { return anchorEntity().value() == name ? 1 : 0; }

void KxRsLabelEntityBlock::removeAnchor(const CString& name) { resetAnchorPair(m_anchorEntity, m_anchorPoint, name); }

int KxRsLabelEntityBlock::checkAnchor(const CString& name) const {
  const CString anchor = anchorEntity().value();
  return checkAnchorNames(name, &anchor, 1);
}

int KxRsLabelEntityBlock::setAnchorEntity(const CString& name) {
  return setAnchorPair(m_anchorEntity, m_anchorPoint, name);
}

// Gives the anchor location with the offsets applied, before attachment is considered.
// acadPointInsertion shifts from here to the point where the block is really inserted.
ZcGePoint2d KxRsLabelEntityBlock::acadPointLocation() const {
  return anchoredLocation(anchorEntity().value(), anchorPoint().value(), offsetX().value(), offsetY().value());
}

// Works in one of two modes and then applies the layout's view factors. With useScale at 1 the two
// directions have their own factors; otherwise a single factor is derived from the wanted height,
// so the block keeps its proportions.
double KxRsLabelEntityBlock::blockScale(bool horizontal) const {
  double f = 1.0;
  KxStFeatureData* data = featureData();
  if (useScale().value() == 1) {
    f = horizontal ? scaleHorizontal().value() : scaleVertical().value();
    const CString sd = horizontal ? scaleHorizontalSD().value() : scaleVerticalSD().value();
    if (!sd.IsEmpty() && data != nullptr) {
      COleVariant v;
      double n = 0.0;
      // The integer form is asked for only when the real form gives no answer. A positive number
      // multiplies the fixed factor, so 2.0 with station data 1.5 gives 3.0; zero, negative or
      // non-numeric answers leave the factor alone.
      if (data->getStationData(sd, KxSt::kValueDouble, v) != 0) {
        if (VariantNumber(v, n) && n > 0.0) f *= n;
      } else {
        COleVariant vi;
        if (data->getStationData(sd, KxSt::kValueInteger, vi) != 0 && VariantNumber(vi, n) && n > 0.0) f *= n;
      }
    }
  } else {
    // The anchor location is used here and not the insertion point, because acadPointInsertion
    // needs acadBound, which needs this scale, and the calls would never end. Without a location
    // the factor stays 1.
    const ZcGePoint2d at = acadPointLocation();
    ZcDbExtents extents;
    if (!isNoPoint(at) && BlockExtents(block().value(), at, 1.0, 1.0, extents)) {
      // A block without height keeps scale 1 rather than dividing by zero.
      const double h = extents.maxPoint().y - extents.minPoint().y;
      // The height is measured at scale 1, so a block 2 units high with a wanted height of 3 gets
      // the factor 1.5.
      if (h > 1e-12 && std::isfinite(h)) f = height().value() / h;
    }
  }
  // The view factors multiply the result of either mode, so they can make the height mode uneven
  // between horizontal and vertical.
  if (useScaleViewSD().value() == 1 && ownerLayout() != nullptr)
    f *= horizontal ? ownerLayout()->scaleViewHorizontalSD() : ownerLayout()->scaleViewVerticalSD();
  return f;
}

double KxRsLabelEntityBlock::acadBlockScaleHorizontal() const { return blockScale(true); }
double KxRsLabelEntityBlock::acadBlockScaleVertical() const { return blockScale(false); }

// Measures the scaled block without rotation, then turns the box about the insertion point. The
// result is a corner with two side vectors, so a rotated block keeps a tight box and not an
// axis-parallel one. Without extents it is an empty box at the insertion point.
ZcGeBoundBlock2d KxRsLabelEntityBlock::acadBound(const ZcGePoint2d& insertion) const {
  ZcDbExtents extents;
  ZcGePoint2d base = insertion;
  ZcGeVector2d width(0.0, 0.0), height_(0.0, 0.0);
  if (BlockExtents(block().value(), insertion, acadBlockScaleHorizontal(), acadBlockScaleVertical(), extents)) {
    base.set(extents.minPoint().x, extents.minPoint().y);
    width.set(extents.maxPoint().x - extents.minPoint().x, 0.0);
    height_.set(0.0, extents.maxPoint().y - extents.minPoint().y);
  }
  const ZcGeVector2d d = acadDirection();
  const double turn = d.isZeroLength() ? 0.0 : d.angle();
  if (turn != 0.0) {
    // The corner turns about the insertion point while the sides turn as free vectors. With
    // insertion (0,0), corner (1,0), width (4,0) and height (0,2), a quarter turn gives corner
    // (0,1), width (0,4) and height (-2,0).
    base = insertion + kxst::label::turned(base - insertion, turn);
    width = kxst::label::turned(width, turn);
    height_ = kxst::label::turned(height_, turn);
  }
  return ZcGeBoundBlock2d(base, width, height_);
}

// Finds where to insert the block so that the chosen attachment point of its box falls on the
// anchor location. It places the box at the location as a trial, finds the attachment point q
// there and moves back by the difference.
ZcGePoint2d KxRsLabelEntityBlock::acadPointInsertion() const {
  if (block().value().isNull()) return noPoint();
  const ZcGePoint2d p = acadPointLocation();
  if (isNoPoint(p)) return p;
  ZcGePoint2d b;
  ZcGeVector2d w, h;
  acadBound(p).get(b, w, h);
  int a = static_cast<int>(attachment().value());
  // On a reversed graph the attachment is mirrored so the block stays on the matching side. At a
  // quarter turn the box's height runs along the direction its width had, so top and bottom swap
  // instead. Other angles keep the code as set.
  if (kxst::label::isGraphReversed(ownerLayout())) {
    const double ang = angle().value();
    if (std::fabs(ang) <= 1e-8)
      a = MirrorLeftRight(a);
    else if (std::fabs(std::fabs(ang) - (std::numbers::pi / 2.0)) <= 1e-8)
      a = MirrorTopBottom(a);
  }
  ZcGePoint2d q = p;
  switch (a) {
    case 0: q = b + h; break;
    case 1: q = b + h + w / 2.0; break;
    case 2: q = b + h + w; break;
    case 3: q = b + h / 2.0; break;
    case 4: q = b + w / 2.0 + h / 2.0; break;
    case 5: q = b + h / 2.0 + w; break;
    case 6: q = b; break;
    case 7: q = b + w / 2.0; break;
    case 8: q = b + w; break;
    // Codes outside the grid leave q at p, so the block is inserted exactly at the location.
    default: break;
  }
  // With p (10,10), a block 4 by 2 whose base point is its lower left corner and attachment 4, q
  // is (12,11) and the result (8,9). The box then spans 8 to 12 and 9 to 11, centred on p.
  return p + (p - q);
}

// Gives other components a point on the placed block's box. The box is built again at the final
// insertion point, so attachment, scale and rotation are included; an unknown code gives the
// insertion point itself.
ZcGePoint2d KxRsLabelEntityBlock::acadPointLocation(unsigned char code) const {
  const ZcGePoint2d i = acadPointInsertion();
  if (isNoPoint(i)) return i;
  ZcGePoint2d b;
  ZcGeVector2d w, h;
  acadBound(i).get(b, w, h);
  switch (code) {
    case kPointTopLeft: return b + h;
    case kPointTopCenter: return b + h + w / 2.0;
    case kPointTopRight: return b + h + w;
    case kPointMiddleLeft: return b + h / 2.0;
    case kPointCenter: return b + h / 2.0 + w / 2.0;
    case kPointMiddleRight: return b + h / 2.0 + w;
    case kPointBottomLeft: return b;
    case kPointBottomCenter: return b + w / 2.0;
    case kPointBottomRight: return b + w;
    default: return i;
  }
}

// Takes the base direction from the anchor component or from the layout's reference direction,
// then adds this block's angle and, where it applies, the feature rotation. Callers treat a zero
// vector as no rotation.
ZcGeVector2d KxRsLabelEntityBlock::acadDirection() const {
  ZcGeVector2d direction(0.0, 0.0);
  const KxRsLabelLayout* layout = ownerLayout();
  const CString anchorName = anchorEntity().value();
  const unsigned long code = anchorPoint().value();
  if (anchorName != KxSt::kLabelAnchorObject) {
    FollowGuard guard(this);
    // When the guard refuses to follow the anchor, the direction stays zero and the block is left
    // unrotated.
    if (!guard) return direction;
    if (const KxRsLabelEntity* anchor = anchorComponent(anchorName); anchor != nullptr) {
      anchor->acadPointLocation(static_cast<unsigned char>(code));
      direction = anchor->acadDirection();
      if (kxst::label::isGraphReversed(layout)) direction = -direction;
    }
  } else if (layout != nullptr) {
    KxStFeatureData* data = featureData();
    ZcGePoint2d unused;
    data->getLocation(code, unused, this);  // the answer is not used
    direction = layout->referenceDirection(code);
  }
  direction.normalize();
  direction = kxst::label::turned(direction, angle().value());
  if (kxst::label::rotationApplies(layout))
    direction = kxst::label::turned(direction, const_cast<KxRsLabelLayout*>(layout)->featureData().rotation());
  return direction;
}

// Builds a new block reference that the caller has to delete, as drawEntity does through its
// unique_ptr. It returns null when there is no insertion point, which includes a null block id.
ZcDbEntity* KxRsLabelEntityBlock::acadEntity() const {
  const ZcGePoint2d i = acadPointInsertion();
  if (isNoPoint(i)) return nullptr;
  const double sx = acadBlockScaleHorizontal();
  const double sy = acadBlockScaleVertical();
  auto* reference = new ZcDbBlockReference(ZcGePoint3d(i.x, i.y, 0.0), block().value());
  // Unusable factors are not passed on, so the reference keeps the scale it was created with.
  if (sx != 0.0 && sy != 0.0 && std::isfinite(sx) && std::isfinite(sy))
    reference->setScaleFactors(ZcGeScale3d(sx, sy, 1.0));
  const ZcGeVector2d d = acadDirection();
  reference->setRotation(d.isZeroLength() ? 0.0 : d.angle());
  reference->setColor(color().value(), true);
  reference->setLinetype(linetype().value());
  // The lineweight is stored unsigned, so the initial value -1 is held as the largest 32-bit
  // number. The cast through a signed integer brings back -1 before the enum conversion.
  reference->setLineWeight(static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  return reference;
}

void KxRsLabelEntityBlock::drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity*, int) const {
  if (worldDraw == nullptr || !kxst::label::componentShown(*this, worldDraw)) return;
  if (block().value().isNull()) return;
  std::unique_ptr<ZcDbEntity> entity(acadEntity());
  auto* reference = ZcDbBlockReference::cast(entity.get());
  if (reference == nullptr) return;
  kxst::label::ComponentLayer layer(worldDraw, ownerLayout(), labelEntity, reference, L"KxRsLabelEntityBlock", 588);
  if (layer.hidden()) return;
  const ZcDbObjectId lt = linetype().value();
  kxst::label::setResolvedTraits(worldDraw, layer.record(), labelEntity, color().value(), &lt,
                                 static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  // Station data replaces the fixed count, unlike the scale factors, which it multiplies.
  // Fractions are cut off, so 2.9 gives 2, and an answer of zero or less keeps the fixed count.
  int n = count().value();
  KxStFeatureData* data = featureData();
  if (!countSD().value().IsEmpty() && data != nullptr) {
    COleVariant v;
    double number = 0.0;
    if (data->getStationData(countSD().value(), KxSt::kValueInteger, v) != 0 && VariantNumber(v, number) &&
        number > 0.0)
      // A real answer beyond the integer range converts to the largest count
      // rather than to an undefined one.
      n = number < static_cast<double>(INT_MAX) ? static_cast<int>(number) : INT_MAX;
  }
  // Any count below 2, including zero and negative values, draws one block at the insertion point.
  if (n < 2) {
    kxstDrawBlock(worldDraw, reference, 0);
    return;
  }
  // The position is saved first because the loop moves this same reference; each copy is computed
  // from the original point, so no rounding adds up.
  const ZcGePoint3d position = reference->position();
  // The row is centred on the insertion point along X: three copies with step 5 lie at -5, 0 and
  // +5, and two copies at -2.5 and +2.5.
  const double half = (n - 1) * step().value() / 2.0;
  for (int k = 0; k < n; ++k) {
    const double x = position.x - half + k * step().value();
    reference->setPosition(ZcGePoint3d(x, position.y, position.z));
    kxstDrawBlock(worldDraw, reference, 0);
  }
}

Zcad::ErrorStatus KxRsLabelEntityBlock::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order of this list is the file format. It has to match what dwgInFields reads for the
  // current version.
  return kxst::label::writeVersionedProperties(filer, kCurrentVersionNumber,
                                               {&m_anchorEntity,
                                                &m_anchorPoint,
                                                &m_block,
                                                &m_height,
                                                &m_angle,
                                                &m_attachment,
                                                &m_offsetX,
                                                &m_offsetY,
                                                &m_useScale,
                                                &m_scaleHorizontal,
                                                &m_scaleVertical,
                                                &m_count,
                                                &m_step,
                                                &m_color,
                                                &m_linetype,
                                                &m_lineweight,
                                                &m_scaleHorizontalSD,
                                                &m_scaleVerticalSD,
                                                &m_countSD,
                                                &m_useScaleViewSD});
}

Zcad::ErrorStatus KxRsLabelEntityBlock::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  using kxst::label::readProperties;
  // Version 1 has no scale, count or station-data properties. Since version 2 placed some of them
  // in the middle of the sequence, the two need separate lists; properties missing from the file
  // keep the values they have.
  if (version == 1) {
    es = readProperties(filer, {&m_anchorEntity, &m_anchorPoint, &m_block, &m_height, &m_angle, &m_attachment,
                                &m_offsetX, &m_offsetY, &m_color, &m_linetype, &m_lineweight});
  } else if (version >= 2) {
    es = readProperties(
        filer, {&m_anchorEntity, &m_anchorPoint, &m_block, &m_height, &m_angle, &m_attachment, &m_offsetX, &m_offsetY,
                &m_useScale, &m_scaleHorizontal, &m_scaleVertical, &m_count, &m_step, &m_color, &m_linetype,
                &m_lineweight, &m_scaleHorizontalSD, &m_scaleVerticalSD, &m_countSD});
    // Version 3 only appends one property, so it can share the version 2 list and read the extra
    // value afterwards.
    if (es == Zcad::eOk && version >= 3) es = readProperties(filer, {&m_useScaleViewSD});
  }
  if (es != Zcad::eOk) return es;
  return filer->filerStatus();
}
