/*
 * Implements the viewport entity: a rectangular frame on the paper, the view it shows, and the DWG
 * and DXF filing of both. Besides the values, the object remembers in mGroups which optional DXF
 * groups its record gave; dxfOutFields leaves out the others, and a setter turns its group on so
 * that a changed value is written. Groups without a field here travel along in mOtherGroups. Both
 * readers collect into locals and store them at the end, so a bad record leaves this class's
 * fields as they were.
 */
#include <dbent/Viewport.h>

#include <db/Extents.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/DxfReaderFiler.h>
#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

#include <algorithm>
#include <cmath>
#include <iterator>

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewport, L"AcDbViewport", ZcDbEntity, L"VIEWPORT")

using namespace kxp::ent;

namespace {
// Goes out ahead of this class's DWG fields. dwgInFields accepts 1 and 2, so a further field needs
// a higher version and a read that is guarded by it.
constexpr std::uint32_t kViewportVersion = 2;
// Most frozen layers and kept groups a stored viewport may hold, and most
// bytes of one kept binary group.
constexpr std::uint32_t kMaxViewportIds = 1u << 20;
// dwgInFields tests counts and lengths against these limits before they drive a loop or size a
// buffer, so a damaged record cannot ask for a huge allocation: at most 1,048,576 entries a list
// and 65,536 bytes a binary group.
constexpr std::uint32_t kMaxViewportBytes = 1u << 16;
// The values of a new viewport.
constexpr double kNewSpacing = 10.0;
constexpr double kNewLensLength = 50.0;
constexpr std::int16_t kNewCircleZoom = 100;
constexpr std::int16_t kNewMajorGrid = 5;
// Files as a soft pointer, whereas 341, the other code a layer list may have, files as a hard
// pointer. It serves when no record named a code.
constexpr std::int16_t kFrozenLayerCode = 331;
// The groups a record may leave out, one bit each in the mask of the groups
// a viewport writes (a new viewport writes them all; one read from a file
// writes those the file gave).
constexpr int kOptionalGroups[] = {13, 14, 15, 16, 17, 42, 43, 44, 50, 72, 90,
                                   1,  281, 71, 74, 110, 111, 112, 79, 146, 170, 61};
// Maps a group code to a bit by its place in kOptionalGroups: 13 gives bit 0, 42 gives bit 5 (32),
// 90 gives bit 10 (1024). DWG records store the mask, so reordering the table would change what
// stored masks mean. A new code belongs at the end, and the table has to stop before bit 29, where
// the view bits begin.
constexpr std::uint32_t BitOf(int code) {
  for (std::uint32_t i = 0; i < std::size(kOptionalGroups); ++i)
    if (kOptionalGroups[i] == code) return 1u << i;
  // A code outside the table sets no bit, which lets dxfInFields call this for each group it
  // meets, known or not.
  return 0;
}
// The view groups every viewport writes unless its record left them out (a
// release 12 record keeps its view in its extended data): one bit each, set
// when the record did not give the group.
constexpr std::uint32_t kNoViewCenter = 1u << 29;
// These bits work the other way round from the optional ones: set means absent. A mask without
// them therefore writes the view groups, and a setter clears its bit instead of setting it.
constexpr std::uint32_t kNoViewHeight = 1u << 30;
constexpr std::uint32_t kNoTwist = 1u << 31;
constexpr std::uint32_t kAbsentViewGroups = kNoViewCenter | kNoViewHeight | kNoTwist;
// NaN and infinity fail the first test, zero and negative values the second. The view height needs
// this because customScale divides by it.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }
bool Finite2(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite2(const ZcGeVector2d& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Takes x and y alone; a z in the resbuf is ignored.
ZcGePoint2d RbPoint2(const resbuf& rb) { return ZcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); }
ZcGeVector2d RbVector2(const resbuf& rb) { return ZcGeVector2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); }

// Ids travel as the kind their group code names, so copies and clones
// translate them as a reader of the file would.
void WriteViewportId(ZcDbDwgFiler* f, int code, const ZcDbObjectId& id) {
  // So 331 goes out as a soft pointer, while 341 falls through to the hard pointer, as does any
  // code outside the three ranges.
  if (code >= 330 && code <= 339) f->writeSoftPointerId(id);
  else if (code >= 350 && code <= 359) f->writeSoftOwnershipId(id);
  else if (code >= 360 && code <= 369) f->writeHardOwnershipId(id);
  else f->writeHardPointerId(id);
}
// Mirrors WriteViewportId: the ranges must stay the same in both, since an id has to be read with
// the counterpart of the call that wrote it. The result is a plain ZcDbObjectId; its kind can be
// told again from the code.
ZcDbObjectId ReadViewportId(ZcDbDwgFiler* f, int code) {
  if (code >= 330 && code <= 339) {
    ZcDbSoftPointerId id;
    f->readSoftPointerId(&id);
    return id;
  }
  if (code >= 350 && code <= 359) {
    ZcDbSoftOwnershipId id;
    f->readSoftOwnershipId(&id);
    return id;
  }
  if (code >= 360 && code <= 369) {
    ZcDbHardOwnershipId id;
    f->readHardOwnershipId(&id);
    return id;
  }
  ZcDbHardPointerId id;
  f->readHardPointerId(&id);
  return id;
}

}  // namespace

ZcDbViewport::ZcDbViewport() = default;
ZcDbViewport::~ZcDbViewport() = default;

ZcGePoint3d ZcDbViewport::centerPoint() const {
  assertReadEnabled();
  return mCenter;
}
// Setters that check their value do so before assertWriteEnabled and before they touch a field, so
// a refused call leaves the object as it was.
Zcad::ErrorStatus ZcDbViewport::setCenterPoint(const ZcGePoint3d& center) {
  if (!IsFinite(center)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = center;
  return Zcad::eOk;
}
double ZcDbViewport::width() const {
  assertReadEnabled();
  return mWidth;
}
// Leaves customScale alone, as the scale is tied to the frame's height and not to its width.
Zcad::ErrorStatus ZcDbViewport::setWidth(double width) {
  if (!Positive(width)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mWidth = width;
  return Zcad::eOk;
}
double ZcDbViewport::height() const {
  assertReadEnabled();
  return mHeight;
}
// The view height stays, so customScale follows the frame: twice the height gives twice the scale.
Zcad::ErrorStatus ZcDbViewport::setHeight(double height) {
  if (!Positive(height)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Zcad::eOk;
}
ZcGePoint2d ZcDbViewport::viewCenter() const {
  assertReadEnabled();
  return mViewCenter;
}
Zcad::ErrorStatus ZcDbViewport::setViewCenter(const ZcGePoint2d& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mViewCenter = center;
  // The center now has a value of its own, so dxfOutFields must write it even if the record read
  // had none. The view height and twist setters clear their bits for the same reason.
  mGroups &= ~kNoViewCenter;
  return Zcad::eOk;
}
double ZcDbViewport::viewHeight() const {
  assertReadEnabled();
  return mViewHeight;
}
Zcad::ErrorStatus ZcDbViewport::setViewHeight(double height) {
  if (!Positive(height)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mViewHeight = height;
  mGroups &= ~kNoViewHeight;
  return Zcad::eOk;
}
double ZcDbViewport::twistAngle() const {
  assertReadEnabled();
  return mTwist;
}
// The twist is held twice, as normalized radians for callers and as degrees for DXF. Both have to
// change together, because dxfOutFields compares them to choose the figure it writes.
Zcad::ErrorStatus ZcDbViewport::setTwistAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTwist = NormAngle(angle);
  mTwistDeg = mTwist * 180.0 / kPi;
  mGroups &= ~kNoTwist;
  return Zcad::eOk;
}
// The scale is not stored but worked out on each call: a frame 200 high that shows a view 400 high
// gives 0.5. setViewHeight and both readers let only a positive view height in.
double ZcDbViewport::customScale() const {
  assertReadEnabled();
  return mHeight / mViewHeight;
}
// Keeps the scale as a view height, so the frame stays and the view grows or shrinks: a frame 200
// high at scale 0.5 gets a view height of 400. A later setHeight changes the scale again.
Zcad::ErrorStatus ZcDbViewport::setCustomScale(double scale) {
  if (!Positive(scale)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mViewHeight = mHeight / scale;
  mGroups &= ~kNoViewHeight;
  return Zcad::eOk;
}
std::int16_t ZcDbViewport::number() const {
  assertReadEnabled();
  return mNumber;
}
// Takes any number; whether another viewport already has it is not checked here.
Zcad::ErrorStatus ZcDbViewport::setNumber(std::int16_t number) {
  assertWriteEnabled();
  mNumber = number;
  return Zcad::eOk;
}
bool ZcDbViewport::isOn() const {
  assertReadEnabled();
  return mOn;
}
Zcad::ErrorStatus ZcDbViewport::setOn() {
  assertWriteEnabled();
  mOn = true;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::setOff() {
  assertWriteEnabled();
  mOn = false;
  return Zcad::eOk;
}

std::int32_t ZcDbViewport::statusFlags() const {
  assertReadEnabled();
  return mFlags;
}
Zcad::ErrorStatus ZcDbViewport::setStatusFlags(std::int32_t flags) {
  assertWriteEnabled();
  // With this bit on, dxfOutFields writes group 90 even when the record read had none. The setters
  // of the other optional groups work the same way.
  mGroups |= BitOf(90);
  mFlags = flags;
  return Zcad::eOk;
}
bool ZcDbViewport::isLocked() const {
  assertReadEnabled();
  return (mFlags & kLockedFlag) != 0;
}
Zcad::ErrorStatus ZcDbViewport::setLocked(bool locked) {
  assertWriteEnabled();
  mGroups |= BitOf(90);
  // Changes the lock bit alone; the other status flags keep their values.
  mFlags = locked ? (mFlags | kLockedFlag) : (mFlags & ~kLockedFlag);
  return Zcad::eOk;
}
ZcGeVector3d ZcDbViewport::viewDirection() const {
  assertReadEnabled();
  return mViewDirection;
}
// Stores the vector as given, without bringing it to unit length, so viewDirection returns the
// caller's own length.
Zcad::ErrorStatus ZcDbViewport::setViewDirection(const ZcGeVector3d& direction) {
  if (!IsValidNormal(direction)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(16);
  mViewDirection = direction;
  return Zcad::eOk;
}
ZcGePoint3d ZcDbViewport::viewTarget() const {
  assertReadEnabled();
  return mTarget;
}
Zcad::ErrorStatus ZcDbViewport::setViewTarget(const ZcGePoint3d& target) {
  if (!IsFinite(target)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(17);
  mTarget = target;
  return Zcad::eOk;
}
double ZcDbViewport::lensLength() const {
  assertReadEnabled();
  return mLensLength;
}
// Asks for a positive length, while both readers take any finite one, so lensLength can return
// zero or less for a viewport that came from a file.
Zcad::ErrorStatus ZcDbViewport::setLensLength(double length) {
  if (!Positive(length)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(42);
  mLensLength = length;
  return Zcad::eOk;
}
double ZcDbViewport::frontClipDistance() const {
  assertReadEnabled();
  return mFrontClip;
}
// Zero and negative distances are accepted, here and for the back clip; only values that are not
// finite are refused.
Zcad::ErrorStatus ZcDbViewport::setFrontClipDistance(double distance) {
  if (!std::isfinite(distance)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(43);
  mFrontClip = distance;
  return Zcad::eOk;
}
double ZcDbViewport::backClipDistance() const {
  assertReadEnabled();
  return mBackClip;
}
Zcad::ErrorStatus ZcDbViewport::setBackClipDistance(double distance) {
  if (!std::isfinite(distance)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(44);
  mBackClip = distance;
  return Zcad::eOk;
}
ZcGePoint2d ZcDbViewport::snapBasePoint() const {
  assertReadEnabled();
  return mSnapBase;
}
Zcad::ErrorStatus ZcDbViewport::setSnapBasePoint(const ZcGePoint2d& base) {
  if (!Finite2(base)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(13);
  mSnapBase = base;
  return Zcad::eOk;
}
ZcGeVector2d ZcDbViewport::snapIncrement() const {
  assertReadEnabled();
  return mSnapSpacing;
}
Zcad::ErrorStatus ZcDbViewport::setSnapIncrement(const ZcGeVector2d& increment) {
  if (!Finite2(increment)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(14);
  mSnapSpacing = increment;
  return Zcad::eOk;
}
ZcGeVector2d ZcDbViewport::gridIncrement() const {
  assertReadEnabled();
  return mGridSpacing;
}
Zcad::ErrorStatus ZcDbViewport::setGridIncrement(const ZcGeVector2d& increment) {
  if (!Finite2(increment)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(15);
  mGridSpacing = increment;
  return Zcad::eOk;
}
// The angle is stored in degrees, as group 50 gives it, and turned into radians here: 45 comes
// back as about 0.785. An angle from a file is not normalized, so 450 degrees comes back as about
// 7.854.
double ZcDbViewport::snapAngle() const {
  assertReadEnabled();
  return mSnapAngleDeg * kPi / 180.0;
}
Zcad::ErrorStatus ZcDbViewport::setSnapAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(50);
  // Normalizes while the angle is still in radians, then converts to the stored degrees.
  mSnapAngleDeg = NormAngle(angle) * 180.0 / kPi;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::getFrozenLayerList(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  // Empties the caller's array first, so the list replaces what it held and does not add to it.
  ids.setLogicalLength(0);
  for (const ZcDbObjectId& id : mFrozenLayers) ids.append(id);
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::freezeLayersInViewport(const ZcDbObjectIdArray& ids) {
  // Goes through the whole list before the first change, so a single null id refuses the call and
  // freezes nothing.
  for (const ZcDbObjectId& id : ids)
    if (id.isNull()) return Zcad::eNullObjectId;
  assertWriteEnabled();
  // An id already in the list is passed over. That covers repeats within ids too, as each search
  // also sees the ids pushed just before.
  for (const ZcDbObjectId& id : ids)
    if (std::find(mFrozenLayers.begin(), mFrozenLayers.end(), id) == mFrozenLayers.end()) mFrozenLayers.push_back(id);
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::thawLayersInViewport(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  // Erases all copies of an id, since the readers do not filter out repeats. An id that is not in
  // the list changes nothing.
  for (const ZcDbObjectId& id : ids)
    mFrozenLayers.erase(std::remove(mFrozenLayers.begin(), mFrozenLayers.end(), id), mFrozenLayers.end());
  return Zcad::eOk;
}
bool ZcDbViewport::isLayerFrozenInViewport(const ZcDbObjectId& layerId) const {
  assertReadEnabled();
  return std::find(mFrozenLayers.begin(), mFrozenLayers.end(), layerId) != mFrozenLayers.end();
}
ZcDbObjectId ZcDbViewport::nonRectClipEntityId() const {
  assertReadEnabled();
  return mClipEntity;
}
// A null id is accepted and takes the clip entity away. No mask bit is involved, because
// dxfOutFields writes group 340 only for an id that is not null.
Zcad::ErrorStatus ZcDbViewport::setNonRectClipEntityId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  mClipEntity = id;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis) const {
  assertReadEnabled();
  origin = mUcsOrigin;
  xAxis = mUcsXAxis;
  yAxis = mUcsYAxis;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbViewport::setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis,
                                       const ZcGeVector3d& yAxis) {
  // Each axis is tested by itself; that the two are perpendicular to each other is left to the
  // caller.
  if (!IsFinite(origin) || !IsValidNormal(xAxis) || !IsValidNormal(yAxis)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Origin and axes describe one coordinate system. A record may have given only some of the three
  // groups, so all are marked and the next DXF output carries the complete system.
  mGroups |= BitOf(110) | BitOf(111) | BitOf(112);
  mUcsOrigin = origin;
  mUcsXAxis = xAxis;
  mUcsYAxis = yAxis;
  return Zcad::eOk;
}
double ZcDbViewport::elevation() const {
  assertReadEnabled();
  return mElevation;
}
Zcad::ErrorStatus ZcDbViewport::setElevation(double elevation) {
  if (!std::isfinite(elevation)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mGroups |= BitOf(146);
  mElevation = elevation;
  return Zcad::eOk;
}
std::int16_t ZcDbViewport::renderMode() const {
  assertReadEnabled();
  return mRenderMode;
}
std::int16_t ZcDbViewport::shadePlot() const {
  assertReadEnabled();
  return mShadePlot;
}

// Draws the frame alone, not the view inside it. By the convention of worldDraw, returning true
// says that no separate drawing for each view is needed, which also suits a null mode with nothing
// to draw into.
bool ZcDbViewport::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  const double w = mWidth / 2.0, h = mHeight / 2.0;
  // The first corner is repeated to close the outline. With center (10, 5), width 8 and height 6
  // the points are (6, 2), (14, 2), (14, 8), (6, 8) and (6, 2) again.
  ZcGePoint3d frame[5] = {mCenter + ZcGeVector3d(-w, -h, 0), mCenter + ZcGeVector3d(w, -h, 0),
                          mCenter + ZcGeVector3d(w, h, 0), mCenter + ZcGeVector3d(-w, h, 0),
                          mCenter + ZcGeVector3d(-w, -h, 0)};
  mode->geometry().polyline(5, frame);
  return true;
}

Zcad::ErrorStatus ZcDbViewport::transformBy(const ZcGeMatrix3d& xform) {
  // The frame stays upright on the paper: it moves and scales, it does not turn.
  const ZcGePoint3d c = ZcGePoint3d(mCenter).transformBy(xform);
  // The factor is the length a unit X vector has after the transform, which a move or a turn
  // leaves at 1. Turning by 90 degrees and doubling sends (1, 0, 0) to (0, 2, 0), so s is 2 and an
  // 8 by 6 frame becomes 16 by 12, still upright.
  const double s = ZcGeVector3d(1, 0, 0).transformBy(xform).length();
  // A transform that shrinks X to nothing or overflows ends here, before a field changes, so the
  // frame cannot lose its positive size to a zero factor.
  if (!IsFinite(c) || !Positive(s)) return Zcad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  mCenter = c;
  mWidth *= s;
  // The view height is not scaled along, so customScale grows by the same factor and the larger
  // frame shows the same height of the view.
  mHeight *= s;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbViewport::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // Starts from a fresh box, so points the caller had gathered earlier do not widen the result.
  extents = ZcDbExtents();
  // Two opposite corners are enough, because the frame is an upright rectangle that lies at the z
  // of its center.
  extents.addPoint(mCenter + ZcGeVector3d(-mWidth / 2.0, -mHeight / 2.0, 0));
  extents.addPoint(mCenter + ZcGeVector3d(mWidth / 2.0, mHeight / 2.0, 0));
  return Zcad::eOk;
}

// The order of these calls is the record's format, and dwgInFields repeats it call for call: a
// change here needs the same change there. Single writes are not checked; the filer's status at
// the end answers for all of them.
Zcad::ErrorStatus ZcDbViewport::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The eight values from the center to the on switch make up a version 1 record. They have to
  // stay first and in this order, since dwgInFields reads them alike for both versions.
  filer->writeUInt32(kViewportVersion);
  filer->writePoint3d(mCenter);
  filer->writeDouble(mWidth);
  filer->writeDouble(mHeight);
  filer->writePoint2d(mViewCenter);
  filer->writeDouble(mViewHeight);
  filer->writeDouble(mTwist);
  filer->writeInt16(mNumber);
  filer->writeBool(mOn);
  // Version 2: the rest of the view.
  filer->writePoint2d(mSnapBase);
  filer->writeVector2d(mSnapSpacing);
  filer->writeVector2d(mGridSpacing);
  filer->writeVector3d(mViewDirection);
  filer->writePoint3d(mTarget);
  filer->writeDouble(mLensLength);
  filer->writeDouble(mFrontClip);
  filer->writeDouble(mBackClip);
  filer->writeDouble(mSnapAngleDeg);
  // Filed besides the radians above, so that a trip through DWG keeps the very figure a DXF record
  // gave.
  filer->writeDouble(mTwistDeg);
  filer->writeInt16(mCircleZoom);
  filer->writeInt32(mFlags);
  // Goes ahead of the ids because it decides which kind of id call is used on both sides.
  filer->writeInt16(mFrozenCode);
  filer->writeUInt32(static_cast<std::uint32_t>(mFrozenLayers.size()));
  for (const ZcDbObjectId& id : mFrozenLayers) WriteViewportId(filer, mFrozenCode, id);
  filer->writeHardPointerId(mClipEntity);
  filer->writeString(mPlotStyleSheet.c_str());
  filer->writeInt16(mRenderMode);
  filer->writeInt16(mUcsPerViewport);
  filer->writeInt16(mUcsIconAtOrigin);
  filer->writePoint3d(mUcsOrigin);
  filer->writeVector3d(mUcsXAxis);
  filer->writeVector3d(mUcsYAxis);
  filer->writeHardPointerId(mNamedUcs);
  filer->writeHardPointerId(mBaseUcs);
  filer->writeInt16(mOrthoType);
  filer->writeDouble(mElevation);
  filer->writeInt16(mShadePlot);
  filer->writeInt16(mMajorGrid);
  // With the mask filed, a copy made through DWG writes the same optional DXF groups as the
  // viewport it came from.
  filer->writeUInt32(mGroups);
  filer->writeUInt32(static_cast<std::uint32_t>(mOtherGroups.size()));
  for (const kxp::KeptDxfGroup& g : mOtherGroups) {
    filer->writeInt16(static_cast<std::int16_t>(g.code));
    // The kind stands before the value so that dwgInFields can choose the matching read call.
    filer->writeUInt8(g.kind);
    switch (g.kind) {
      case kxp::KeptDxfGroup::kReal: filer->writeDouble(g.real); break;
      case kxp::KeptDxfGroup::kInteger: filer->writeInt64(g.integer); break;
      case kxp::KeptDxfGroup::kBinary:
        filer->writeUInt32(static_cast<std::uint32_t>(g.bytes.size()));
        // The length above goes out even when it is 0. Only the call for the bytes is left out, as
        // an empty vector's data() may be null; the reader skips it likewise.
        if (!g.bytes.empty()) filer->writeBytes(g.bytes.data(), g.bytes.size());
        break;
      case kxp::KeptDxfGroup::kObject: WriteViewportId(filer, g.code, g.id); break;
      case kxp::KeptDxfGroup::kText: filer->writeString(g.text.c_str()); break;
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbViewport::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  // Sets the error on the filer as well as returning it, so code that looks only at filerStatus
  // sees the failure too.
  auto bad = [filer] {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A later version is not treated as damage: eMakeMeProxy asks for the object to be kept as a
  // proxy, and the filer's status stays good. Version 0 is not one that dwgOutFields writes, so it
  // counts as a bad record.
  if (version > kViewportVersion) return Zcad::eMakeMeProxy;
  if (version == 0) return bad();
  ZcGePoint3d c;
  ZcGePoint2d vc;
  double w = 0, h = 0, vh = 0, twist = 0;
  std::int16_t number = 0;
  bool on = true;
  filer->readPoint3d(&c);
  filer->readDouble(&w);
  filer->readDouble(&h);
  filer->readPoint2d(&vc);
  filer->readDouble(&vh);
  filer->readDouble(&twist);
  filer->readInt16(&number);
  filer->readBool(&on);
  // The status comes before the value checks, because after a failed read the locals may still
  // hold their starting values.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsFinite(c) || !Positive(w) || !Positive(h) || !std::isfinite(vc.x) || !std::isfinite(vc.y) ||
      !Positive(vh) || !std::isfinite(twist))
    return bad();
  // A version-1 record has the values of a new viewport for the rest.
  ZcGePoint2d snapBase;
  ZcGeVector2d snapSpacing(kNewSpacing, kNewSpacing), gridSpacing(kNewSpacing, kNewSpacing);
  ZcGeVector3d direction(0, 0, 1), ucsX(1, 0, 0), ucsY(0, 1, 0);
  ZcGePoint3d target, ucsOrigin;
  double lens = kNewLensLength, front = 0, back = 0, snapAngle = 0, elevation = 0;
  // A version 1 record has no degrees of its own, so they are derived from its radians; a version
  // 2 record overwrites them below.
  double twistDeg = twist * 180.0 / kPi;
  std::int16_t circleZoom = kNewCircleZoom, frozenCode = kFrozenLayerCode, renderMode = 0;
  std::int16_t ucsPerViewport = 0, ucsIcon = 0, orthoType = 0, shadePlot = 0, majorGrid = kNewMajorGrid;
  std::int32_t flags = 0;
  // A version-1 record wrote none of the optional groups.
  std::uint32_t groupsPresent = 0;
  std::vector<ZcDbObjectId> frozen;
  ZcDbHardPointerId clip, namedUcs, baseUcs;
  CString plotStyle;
  std::vector<kxp::KeptDxfGroup> others;
  if (version >= 2) {
    filer->readPoint2d(&snapBase);
    filer->readVector2d(&snapSpacing);
    filer->readVector2d(&gridSpacing);
    filer->readVector3d(&direction);
    filer->readPoint3d(&target);
    filer->readDouble(&lens);
    filer->readDouble(&front);
    filer->readDouble(&back);
    filer->readDouble(&snapAngle);
    filer->readDouble(&twistDeg);
    filer->readInt16(&circleZoom);
    filer->readInt32(&flags);
    filer->readInt16(&frozenCode);
    std::uint32_t count = 0;
    filer->readUInt32(&count);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // The count is tested before the loop relies on it. The code is held to 331 or 341 because
    // dxfOutFields writes the layers under it, and those are the two that dxfInFields reads as
    // frozen layers.
    if (!Finite2(snapBase) || !Finite2(snapSpacing) || !Finite2(gridSpacing) || !IsFinite(direction) ||
        !IsFinite(target) || !std::isfinite(lens) || !std::isfinite(front) || !std::isfinite(back) ||
        !std::isfinite(snapAngle) || !std::isfinite(twistDeg) || (frozenCode != 331 && frozenCode != 341) ||
        count > kMaxViewportIds)
      return bad();
    // Stops at the first failed read, so a truncated record does not run through the rest of its
    // count.
    for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i)
      frozen.push_back(ReadViewportId(filer, frozenCode));
    filer->readHardPointerId(&clip);
    filer->readString(plotStyle);
    filer->readInt16(&renderMode);
    filer->readInt16(&ucsPerViewport);
    filer->readInt16(&ucsIcon);
    filer->readPoint3d(&ucsOrigin);
    filer->readVector3d(&ucsX);
    filer->readVector3d(&ucsY);
    filer->readHardPointerId(&namedUcs);
    filer->readHardPointerId(&baseUcs);
    filer->readInt16(&orthoType);
    filer->readDouble(&elevation);
    filer->readInt16(&shadePlot);
    filer->readInt16(&majorGrid);
    filer->readUInt32(&groupsPresent);
    // count is used again, now for the kept groups, and so needs its own limit check below.
    filer->readUInt32(&count);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (!IsFinite(ucsOrigin) || !IsFinite(ucsX) || !IsFinite(ucsY) || !std::isfinite(elevation) ||
        count > kMaxViewportIds)
      return bad();
    for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
      kxp::KeptDxfGroup g;
      std::int16_t code = 0;
      std::uint8_t kind = 0;
      filer->readInt16(&code);
      filer->readUInt8(&kind);
      if (filer->filerStatus() != Zcad::eOk) break;
      // Both values are tested before the cast and the switch: codes run from 1 up to 1071, the
      // highest of the extended data codes, and a kind past kObject is refused.
      if (code < 1 || code > 1071 || kind > kxp::KeptDxfGroup::kObject) return bad();
      g.code = code;
      g.kind = static_cast<kxp::KeptDxfGroup::Kind>(kind);
      switch (g.kind) {
        case kxp::KeptDxfGroup::kReal: filer->readDouble(&g.real); break;
        case kxp::KeptDxfGroup::kInteger: filer->readInt64(&g.integer); break;
        case kxp::KeptDxfGroup::kBinary: {
          std::uint32_t n = 0;
          filer->readUInt32(&n);
          // Leaves the switch and not the loop. The half-read group is still pushed; then the loop
          // ends on the filer's status, and the check after it returns the error before anything
          // is stored.
          if (filer->filerStatus() != Zcad::eOk) break;
          if (n > kMaxViewportBytes) return bad();
          g.bytes.resize(n);
          if (n != 0) filer->readBytes(g.bytes.data(), n);
          break;
        }
        case kxp::KeptDxfGroup::kObject: g.id = ReadViewportId(filer, g.code); break;
        case kxp::KeptDxfGroup::kText: {
          CString text;
          filer->readString(text);
          g.text = text.GetString();
          break;
        }
      }
      others.push_back(std::move(g));
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  mCenter = c;
  mWidth = w;
  mHeight = h;
  mViewCenter = vc;
  mViewHeight = vh;
  // Only the radians are normalized. The degrees keep the record's figure, and dxfOutFields
  // normalizes them when it compares the two.
  mTwist = NormAngle(twist);
  mTwistDeg = twistDeg;
  mNumber = number;
  mOn = on;
  mSnapBase = snapBase;
  mSnapSpacing = snapSpacing;
  mGridSpacing = gridSpacing;
  mViewDirection = direction;
  mTarget = target;
  mLensLength = lens;
  mFrontClip = front;
  mBackClip = back;
  mSnapAngleDeg = snapAngle;
  mCircleZoom = circleZoom;
  mFlags = flags;
  mFrozenCode = frozenCode;
  mFrozenLayers = std::move(frozen);
  mClipEntity = clip;
  mPlotStyleSheet = plotStyle.GetString();
  mRenderMode = renderMode;
  mUcsPerViewport = ucsPerViewport;
  mUcsIconAtOrigin = ucsIcon;
  mUcsOrigin = ucsOrigin;
  mUcsXAxis = ucsX;
  mUcsYAxis = ucsY;
  mNamedUcs = namedUcs;
  mBaseUcs = baseUcs;
  mOrthoType = orthoType;
  mElevation = elevation;
  mShadePlot = shadePlot;
  mMajorGrid = majorGrid;
  // Drops stored bits that lie outside the two masks. For a version 1 record the result is 0: its
  // DXF output has the view center, height and twist but none of the optional groups until a
  // setter turns one on.
  mGroups = groupsPresent & (kAllGroups | kAbsentViewGroups);
  mOtherGroups = std::move(others);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbViewport::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  const auto code = [](int c) { return static_cast<ZcDb::DxfCode>(c); };
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbViewport");
  // The groups 10, 40, 41, 68 and 69 have no bit in the mask and are written whatever the record
  // read had given.
  filer->writePoint3d(ZcDb::kDxfXCoord, mCenter);
  filer->writeDouble(code(40), mWidth);
  filer->writeDouble(code(41), mHeight);
  filer->writeInt16(code(68), mOn ? 1 : 0);
  filer->writeInt16(code(69), mNumber);
  if (!(mGroups & kNoViewCenter)) filer->writePoint2d(code(12), mViewCenter);
  if (mGroups & BitOf(13)) filer->writePoint2d(code(13), mSnapBase);
  if (mGroups & BitOf(14)) filer->writeVector2d(code(14), mSnapSpacing);
  if (mGroups & BitOf(15)) filer->writeVector2d(code(15), mGridSpacing);
  if (mGroups & BitOf(16)) filer->writeVector3d(code(16), mViewDirection);
  if (mGroups & BitOf(17)) filer->writePoint3d(code(17), mTarget);
  if (mGroups & BitOf(42)) filer->writeDouble(code(42), mLensLength);
  if (mGroups & BitOf(43)) filer->writeDouble(code(43), mFrontClip);
  if (mGroups & BitOf(44)) filer->writeDouble(code(44), mBackClip);
  if (!(mGroups & kNoViewHeight)) filer->writeDouble(code(45), mViewHeight);
  if (mGroups & BitOf(50)) filer->writeDouble(code(50), mSnapAngleDeg);
  // The twist as the file gave it while it still names the same angle.
  const bool twistAsRead = NormAngle(mTwistDeg * kPi / 180.0) == mTwist;
  // The test is for exact equality. A twist read as -90 thus goes out as -90 and not as its
  // normalized equivalent; when the two differ, if only by rounding, the radians decide.
  if (!(mGroups & kNoTwist)) filer->writeDouble(code(51), twistAsRead ? mTwistDeg : mTwist * 180.0 / kPi);
  if (mGroups & BitOf(72)) filer->writeInt16(code(72), mCircleZoom);
  // Layers erased in the meantime are passed over, so the output does not refer to them; the list
  // itself is left unchanged.
  for (const ZcDbObjectId& id : mFrozenLayers)
    if (!id.isNull() && !id.isErased()) filer->writeObjectId(code(mFrozenCode), id);
  if (mGroups & BitOf(90)) filer->writeInt32(code(90), mFlags);
  // Groups 340, 345 and 346 need no mask bit: a null id is itself the sign that there is nothing
  // to write.
  if (!mClipEntity.isNull()) filer->writeObjectId(code(340), mClipEntity);
  if (mGroups & BitOf(1)) filer->writeString(code(1), mPlotStyleSheet.c_str());
  if (mGroups & BitOf(281)) filer->writeInt16(code(281), mRenderMode);
  if (mGroups & BitOf(71)) filer->writeInt16(code(71), mUcsPerViewport);
  if (mGroups & BitOf(74)) filer->writeInt16(code(74), mUcsIconAtOrigin);
  if (mGroups & BitOf(110)) filer->writePoint3d(code(110), mUcsOrigin);
  if (mGroups & BitOf(111)) filer->writeVector3d(code(111), mUcsXAxis);
  if (mGroups & BitOf(112)) filer->writeVector3d(code(112), mUcsYAxis);
  if (!mNamedUcs.isNull()) filer->writeObjectId(code(345), mNamedUcs);
  if (!mBaseUcs.isNull()) filer->writeObjectId(code(346), mBaseUcs);
  if (mGroups & BitOf(79)) filer->writeInt16(code(79), mOrthoType);
  if (mGroups & BitOf(146)) filer->writeDouble(code(146), mElevation);
  if (mGroups & BitOf(170)) filer->writeInt16(code(170), mShadePlot);
  if (mGroups & BitOf(61)) filer->writeInt16(code(61), mMajorGrid);
  // Kept groups follow all the known ones, wherever they stood in the record they came from.
  WriteKeptDxfGroups(filer, mOtherGroups);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbViewport::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbViewport");
  if (es != Zcad::eOk) return es;
  // A record without subclass markers (release 12) gives this part all its
  // groups, the entity's among them: those are not kept again.
  auto* reader = dynamic_cast<kxp::DxfReaderFiler*>(filer);
  // With a filer of another type reader is null; the record then counts as one with markers, and
  // idOf adds no notes.
  const bool wholeRecord = reader != nullptr && reader->withoutSubclassMarkers();
  ZcGePoint3d c;
  ZcGePoint2d vc;
  // Width, height and view height start from the object's present values, so a record that leaves
  // them out does not bring in a zero size.
  double w = mWidth, h = mHeight, vh = mViewHeight, twistDeg = 0;
  // status begins at 1, so a record without group 68 gives a viewport that is on.
  std::int16_t number = mNumber, status = 1;
  ZcGePoint2d snapBase;
  ZcGeVector2d snapSpacing(kNewSpacing, kNewSpacing), gridSpacing(kNewSpacing, kNewSpacing);
  ZcGeVector3d direction(0, 0, 1), ucsX(1, 0, 0), ucsY(0, 1, 0);
  ZcGePoint3d target, ucsOrigin;
  double lens = kNewLensLength, front = 0, back = 0, snapAngleDeg = 0, elevation = 0;
  // A frozenCode of 0 means that no layer group has come up yet.
  std::int16_t circleZoom = kNewCircleZoom, frozenCode = 0, renderMode = 0;
  std::int16_t ucsPerViewport = 0, ucsIcon = 0, orthoType = 0, shadePlot = 0, majorGrid = kNewMajorGrid;
  std::int32_t flags = 0;
  std::vector<ZcDbObjectId> frozen;
  ZcDbObjectId clip, namedUcs, baseUcs;
  std::wstring plotStyle;
  std::vector<kxp::KeptDxfGroup> others;
  std::uint32_t groupsPresent = 0;
  bool viewCenterRead = false, viewHeightRead = false, twistRead = false;
  // A handle that names no object of the file links to nothing: it is left
  // out, with a note the reader reports.
  auto idOf = [&](const resbuf& rb) {
    ZcDbObjectId id;
    zcdbGetObjectId(id, rb.resval.rlname);
    if (reader != nullptr && id.isNull() && !reader->danglingHandle().isNull()) {
      // Holds the 16 hexadecimal digits of a 64-bit handle and the terminator.
      wchar_t handle[17] = {};
      reader->danglingHandle().getIntoAsciiBuffer(handle, std::size(handle));
      reader->addNote(L"group " + std::to_wstring(rb.restype) + L": handle " + handle +
                      L" names no object of the file; left out");
    }
    return id;
  };
  // The answer for each group says whether its value is acceptable: reals and points must be
  // finite, the sizes 40, 41 and 45 also positive, while integers pass as they come. A group given
  // twice leaves its last value, except that frozen layers and kept groups add up.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    groupsPresent |= BitOf(rb.restype);
    switch (rb.restype) {
      case 10: c = RbPoint(rb); return IsFinite(c);
      case 40: w = rb.resval.rreal; return Positive(w);
      case 41: h = rb.resval.rreal; return Positive(h);
      case 68: status = rb.resval.rint; return true;
      case 69: number = rb.resval.rint; return true;
      // BitOf has no bit for 12, 45 and 51, so each gets a flag; mGroups records their absence at
      // the end.
      case 12: viewCenterRead = true; vc = RbPoint2(rb); return Finite2(vc);
      case 13: snapBase = RbPoint2(rb); return Finite2(snapBase);
      case 14: snapSpacing = RbVector2(rb); return Finite2(snapSpacing);
      case 15: gridSpacing = RbVector2(rb); return Finite2(gridSpacing);
      case 16: direction = RbVector(rb); return IsFinite(direction);
      case 17: target = RbPoint(rb); return IsFinite(target);
      case 42: lens = rb.resval.rreal; return std::isfinite(lens);
      case 43: front = rb.resval.rreal; return std::isfinite(front);
      case 44: back = rb.resval.rreal; return std::isfinite(back);
      case 45: viewHeightRead = true; vh = rb.resval.rreal; return Positive(vh);
      case 50: snapAngleDeg = rb.resval.rreal; return std::isfinite(snapAngleDeg);
      case 51: twistRead = true; twistDeg = rb.resval.rreal; return std::isfinite(twistDeg);
      case 72: circleZoom = rb.resval.rint; return true;
      case 331:
      case 341: {
        // A handle that names no layer of the drawing freezes nothing.
        const ZcDbObjectId id = idOf(rb);
        // The first layer group settles the code for the whole list, even if its handle names
        // nothing. In a list that mixes 331 and 341, all layers are later written under the first
        // one.
        if (frozenCode == 0) frozenCode = rb.restype;
        if (!id.isNull()) frozen.push_back(id);
        return true;
      }
      case 90: flags = rb.resval.rlong; return true;
      case 340: clip = idOf(rb); return true;
      // A std::wstring cannot be assigned from a null pointer, so a missing string becomes an
      // empty one.
      case 1: plotStyle = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 281: renderMode = rb.resval.rint; return true;
      case 71: ucsPerViewport = rb.resval.rint; return true;
      case 74: ucsIcon = rb.resval.rint; return true;
      case 110: ucsOrigin = RbPoint(rb); return IsFinite(ucsOrigin);
      case 111: ucsX = RbVector(rb); return IsFinite(ucsX);
      case 112: ucsY = RbVector(rb); return IsFinite(ucsY);
      case 345: namedUcs = idOf(rb); return true;
      case 346: baseUcs = idOf(rb); return true;
      case 79: orthoType = rb.resval.rint; return true;
      case 146: elevation = rb.resval.rreal; return std::isfinite(elevation);
      case 170: shadePlot = rb.resval.rint; return true;
      case 61: majorGrid = rb.resval.rint; return true;
      default:
        if (wholeRecord) return true;
        // Called for its note alone: the id is dropped, and KeepDxfGroup works from the resbuf
        // itself.
        if (kxp::resbufKind(rb.restype) == kxp::ResbufKind::kName) idOf(rb);
        KeepDxfGroup(rb, others);
        return true;
    }
  });
  if (es != Zcad::eOk) return es;
  mCenter = c;
  mWidth = w;
  mHeight = h;
  mViewCenter = vc;
  mViewHeight = vh;
  // Has to stay the same formula as the comparison in dxfOutFields; otherwise the exact test there
  // could fail and the record's own figure would be lost.
  mTwist = NormAngle(twistDeg * kPi / 180.0);
  mTwistDeg = twistDeg;
  mNumber = number;
  // Any status other than 0 counts as on, negative ones included; the number itself is not kept.
  mOn = status != 0;
  mSnapBase = snapBase;
  mSnapSpacing = snapSpacing;
  mGridSpacing = gridSpacing;
  mViewDirection = direction;
  mTarget = target;
  mLensLength = lens;
  mFrontClip = front;
  mBackClip = back;
  mSnapAngleDeg = snapAngleDeg;
  mCircleZoom = circleZoom;
  mFlags = flags;
  // A record without layer groups gets 331 in place of 0, since dwgInFields would refuse a code of
  // 0 once this viewport is filed.
  mFrozenCode = frozenCode != 0 ? frozenCode : kFrozenLayerCode;
  mFrozenLayers = std::move(frozen);
  mClipEntity = clip;
  mPlotStyleSheet = std::move(plotStyle);
  mRenderMode = renderMode;
  mUcsPerViewport = ucsPerViewport;
  mUcsIconAtOrigin = ucsIcon;
  mUcsOrigin = ucsOrigin;
  mUcsXAxis = ucsX;
  mUcsYAxis = ucsY;
  mNamedUcs = namedUcs;
  mBaseUcs = baseUcs;
  mOrthoType = orthoType;
  mElevation = elevation;
  mShadePlot = shadePlot;
  mMajorGrid = majorGrid;
  // The optional groups are recorded by presence, the view groups by absence. A record that gives
  // 45 but neither 12 nor 51 adds bits 29 and 31, together 0xA0000000, and dxfOutFields then
  // leaves 12 and 51 out again.
  mGroups = groupsPresent | (viewCenterRead ? 0 : kNoViewCenter) | (viewHeightRead ? 0 : kNoViewHeight) |
            (twistRead ? 0 : kNoTwist);
  mOtherGroups = std::move(others);
  return Zcad::eOk;
}
