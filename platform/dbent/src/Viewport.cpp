#include <db/entities/Viewport.h>

#include <db/Extents.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

#include <cmath>

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewport, L"AcDbViewport", ZcDbEntity, L"VIEWPORT")

using namespace kxp::ent;

namespace {
constexpr std::uint32_t kViewportVersion = 1;
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }
}  // namespace

ZcDbViewport::ZcDbViewport() = default;
ZcDbViewport::~ZcDbViewport() = default;

ZcGePoint3d ZcDbViewport::centerPoint() const {
  assertReadEnabled();
  return mCenter;
}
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
  return Zcad::eOk;
}
double ZcDbViewport::twistAngle() const {
  assertReadEnabled();
  return mTwist;
}
Zcad::ErrorStatus ZcDbViewport::setTwistAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTwist = NormAngle(angle);
  return Zcad::eOk;
}
double ZcDbViewport::customScale() const {
  assertReadEnabled();
  return mHeight / mViewHeight;
}
Zcad::ErrorStatus ZcDbViewport::setCustomScale(double scale) {
  if (!Positive(scale)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mViewHeight = mHeight / scale;
  return Zcad::eOk;
}
std::int16_t ZcDbViewport::number() const {
  assertReadEnabled();
  return mNumber;
}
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

bool ZcDbViewport::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  const double w = mWidth / 2.0, h = mHeight / 2.0;
  ZcGePoint3d frame[5] = {mCenter + ZcGeVector3d(-w, -h, 0), mCenter + ZcGeVector3d(w, -h, 0),
                          mCenter + ZcGeVector3d(w, h, 0), mCenter + ZcGeVector3d(-w, h, 0),
                          mCenter + ZcGeVector3d(-w, -h, 0)};
  mode->geometry().polyline(5, frame);
  return true;
}

Zcad::ErrorStatus ZcDbViewport::transformBy(const ZcGeMatrix3d& xform) {
  // The frame stays upright on the paper: it moves and scales, it does not turn.
  const ZcGePoint3d c = ZcGePoint3d(mCenter).transformBy(xform);
  const double s = ZcGeVector3d(1, 0, 0).transformBy(xform).length();
  if (!IsFinite(c) || !Positive(s)) return Zcad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  mCenter = c;
  mWidth *= s;
  mHeight *= s;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbViewport::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  extents.addPoint(mCenter + ZcGeVector3d(-mWidth / 2.0, -mHeight / 2.0, 0));
  extents.addPoint(mCenter + ZcGeVector3d(mWidth / 2.0, mHeight / 2.0, 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbViewport::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kViewportVersion);
  filer->writePoint3d(mCenter);
  filer->writeDouble(mWidth);
  filer->writeDouble(mHeight);
  filer->writePoint2d(mViewCenter);
  filer->writeDouble(mViewHeight);
  filer->writeDouble(mTwist);
  filer->writeInt16(mNumber);
  filer->writeBool(mOn);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbViewport::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kViewportVersion);
  if (es != Zcad::eOk) return es;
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
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsFinite(c) || !Positive(w) || !Positive(h) || !std::isfinite(vc.x) || !std::isfinite(vc.y) ||
      !Positive(vh) || !std::isfinite(twist)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mCenter = c;
  mWidth = w;
  mHeight = h;
  mViewCenter = vc;
  mViewHeight = vh;
  mTwist = NormAngle(twist);
  mNumber = number;
  mOn = on;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbViewport::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbViewport");
  filer->writePoint3d(ZcDb::kDxfXCoord, mCenter);
  filer->writeDouble(ZcDb::DxfCode(40), mWidth);
  filer->writeDouble(ZcDb::DxfCode(41), mHeight);
  filer->writeInt16(ZcDb::DxfCode(68), mOn ? 1 : 0);
  filer->writeInt16(ZcDb::DxfCode(69), mNumber);
  filer->writePoint2d(ZcDb::DxfCode(12), mViewCenter);
  filer->writeDouble(ZcDb::DxfCode(45), mViewHeight);
  filer->writeDouble(ZcDb::DxfCode(51), mTwist * 180.0 / kPi);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbViewport::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbViewport");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c;
  ZcGePoint2d vc;
  double w = mWidth, h = mHeight, vh = mViewHeight, twistDeg = 0;
  std::int16_t number = mNumber, status = 1;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: c = RbPoint(rb); return IsFinite(c);
      case 40: w = rb.resval.rreal; return Positive(w);
      case 41: h = rb.resval.rreal; return Positive(h);
      case 68: status = rb.resval.rint; return true;
      case 69: number = rb.resval.rint; return true;
      case 12: vc = ZcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); return std::isfinite(vc.x + vc.y);
      case 45: vh = rb.resval.rreal; return Positive(vh);
      case 51: twistDeg = rb.resval.rreal; return std::isfinite(twistDeg);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  mCenter = c;
  mWidth = w;
  mHeight = h;
  mViewCenter = vc;
  mViewHeight = vh;
  mTwist = NormAngle(twistDeg * kPi / 180.0);
  mNumber = number;
  mOn = status != 0;
  return Zcad::eOk;
}
