// Views: the shared view record and the named views.
#include <db/ViewTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "SymbolTableInternal.h"

// Holds the camera, clipping and UCS data of a view in a shared base record, and adds a
// paper-space flag for named views. In DWG the base files the shared fields and the named view
// appends its flag. In DXF the named view writes and reads the shared fields itself, through the
// base's accessors. The DWG reader refuses numbers that are not finite, while the DXF reader
// replaces them with defaults.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbAbstractViewTableRecord, L"AcDbAbstractViewTableRecord", ZcDbSymbolTableRecord)
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewTable, L"AcDbViewTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewTableRecord, L"AcDbViewTableRecord", ZcDbAbstractViewTableRecord, L"VIEW")

namespace {
// Numbers the layout of the shared fields. The flag that a named view adds has no version of its
// own, so a change there needs one as well.
constexpr std::uint32_t kViewVersion = 1;

bool finite3(const ZcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite3(const ZcGePoint3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// --- shared view record ---

ZcDbAbstractViewTableRecord::ZcDbAbstractViewTableRecord() = default;
ZcDbAbstractViewTableRecord::~ZcDbAbstractViewTableRecord() = default;

// Makes a getter that checks for read access and a setter that checks for write access. The setter
// stores the value as given, with no range test, so limits are up to the caller.
#define KXP_VIEW_ACCESS(TYPE, GET, SET, FIELD)                                          \
  TYPE ZcDbAbstractViewTableRecord::GET() const {                                        \
    assertReadEnabled();                                                                 \
    return FIELD;                                                                        \
  }                                                                                      \
  void ZcDbAbstractViewTableRecord::SET(TYPE value) {                                    \
    assertWriteEnabled();                                                                \
    FIELD = value;                                                                       \
  }

// A field added to this list is not filed by that alone: it also needs a place in both DWG methods
// and, for DXF, in the named view's methods. A switch needs a bit in viewMode and setViewMode.
KXP_VIEW_ACCESS(double, height, setHeight, mHeight)
KXP_VIEW_ACCESS(double, width, setWidth, mWidth)
KXP_VIEW_ACCESS(double, viewTwist, setViewTwist, mTwist)
KXP_VIEW_ACCESS(double, lensLength, setLensLength, mLens)
KXP_VIEW_ACCESS(double, frontClipDistance, setFrontClipDistance, mFront)
KXP_VIEW_ACCESS(double, backClipDistance, setBackClipDistance, mBack)
KXP_VIEW_ACCESS(double, elevation, setElevation, mElevation)
KXP_VIEW_ACCESS(bool, perspectiveEnabled, setPerspectiveEnabled, mPerspective)
KXP_VIEW_ACCESS(bool, frontClipEnabled, setFrontClipEnabled, mFrontClip)
KXP_VIEW_ACCESS(bool, backClipEnabled, setBackClipEnabled, mBackClip)
KXP_VIEW_ACCESS(bool, frontClipAtEye, setFrontClipAtEye, mFrontAtEye)
#undef KXP_VIEW_ACCESS

ZcGePoint2d ZcDbAbstractViewTableRecord::centerPoint() const {
  assertReadEnabled();
  return mCenter;
}
void ZcDbAbstractViewTableRecord::setCenterPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  mCenter = point;
}
ZcGePoint3d ZcDbAbstractViewTableRecord::target() const {
  assertReadEnabled();
  return mTarget;
}
void ZcDbAbstractViewTableRecord::setTarget(const ZcGePoint3d& target) {
  assertWriteEnabled();
  mTarget = target;
}
ZcGeVector3d ZcDbAbstractViewTableRecord::viewDirection() const {
  assertReadEnabled();
  return mDirection;
}
// The vector keeps its length: (0, 0, 5) stays so, unlike the UCS axes, which setUcs scales to
// length 1.
void ZcDbAbstractViewTableRecord::setViewDirection(const ZcGeVector3d& viewDirection) {
  assertWriteEnabled();
  mDirection = viewDirection;
}

Zcad::ErrorStatus ZcDbAbstractViewTableRecord::getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis,
                                                      ZcGeVector3d& yAxis) const {
  assertReadEnabled();
  origin = mUcsOrigin;
  xAxis = mUcsX;
  yAxis = mUcsY;
  return Zcad::eOk;
}

// Sets the three parts together or not at all. Axes that are not finite, nearly zero or parallel
// to each other, such as (1, 0, 0) with (2, 0, 0), span no plane and are refused before the write
// check. Accepted axes are scaled to unit length but not made perpendicular.
Zcad::ErrorStatus ZcDbAbstractViewTableRecord::setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis,
                                                      const ZcGeVector3d& yAxis) {
  if (!finite3(xAxis) || !finite3(yAxis) || xAxis.length() < 1e-12 || yAxis.length() < 1e-12 ||
      xAxis.isParallelTo(yAxis))
    return Zcad::eInvalidInput;
  assertWriteEnabled();
  mUcsOrigin = origin;
  mUcsX = xAxis.normal();
  mUcsY = yAxis.normal();
  return Zcad::eOk;
}

// Packs the four switches into one number for both file formats: 1 perspective, 2 front clip, 4
// back clip, 16 front clip at the eye. Perspective with the clip at the eye gives 17. Bit 8 has no
// member here.
std::int16_t ZcDbAbstractViewTableRecord::viewMode() const {
  std::int16_t m = 0;
  if (mPerspective) m |= 1;
  if (mFrontClip) m |= 2;
  if (mBackClip) m |= 4;
  if (mFrontAtEye) m |= 16;
  return m;
}

// The reverse of viewMode. Bits without a member are dropped, so 31 comes back from viewMode as
// 23. Each switch is overwritten, so a clear bit turns its switch off.
void ZcDbAbstractViewTableRecord::setViewMode(std::int16_t m) {
  mPerspective = (m & 1) != 0;
  mFrontClip = (m & 2) != 0;
  mBackClip = (m & 4) != 0;
  mFrontAtEye = (m & 16) != 0;
}

// Fields go out in a fixed order that dwgInFields repeats. Nothing in the stream names them, so a
// swap on one side would put values in the wrong members without an error.
Zcad::ErrorStatus ZcDbAbstractViewTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kViewVersion);
  filer->writePoint2d(mCenter);
  filer->writeDouble(mHeight);
  filer->writeDouble(mWidth);
  filer->writePoint3d(mTarget);
  filer->writeVector3d(mDirection);
  filer->writeDouble(mTwist);
  filer->writeDouble(mLens);
  filer->writeDouble(mFront);
  filer->writeDouble(mBack);
  filer->writeDouble(mElevation);
  filer->writeInt16(viewMode());
  filer->writePoint3d(mUcsOrigin);
  filer->writeVector3d(mUcsX);
  filer->writeVector3d(mUcsY);
  return filer->filerStatus();
}

// All fields are read into locals first, and the members change after the last test. A stream that
// breaks off halfway therefore cannot leave a mix of old and new view data.
Zcad::ErrorStatus ZcDbAbstractViewTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The fields of a newer layout cannot be told apart here, so reading stops before the first of
  // them.
  if (version > kViewVersion) return Zcad::eMakeMeProxy;
  ZcGePoint2d center;
  double height = 0, width = 0, twist = 0, lens = 0, front = 0, back = 0, elevation = 0;
  ZcGePoint3d target, ucsOrigin;
  ZcGeVector3d direction, ucsX, ucsY;
  std::int16_t mode = 0;
  filer->readPoint2d(&center);
  filer->readDouble(&height);
  filer->readDouble(&width);
  filer->readPoint3d(&target);
  filer->readVector3d(&direction);
  filer->readDouble(&twist);
  filer->readDouble(&lens);
  filer->readDouble(&front);
  filer->readDouble(&back);
  filer->readDouble(&elevation);
  filer->readInt16(&mode);
  filer->readPoint3d(&ucsOrigin);
  filer->readVector3d(&ucsX);
  filer->readVector3d(&ucsY);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // One NaN or infinity among all these numbers is enough to refuse the record. The view mode is
  // an integer and needs no such test.
  const bool finite = std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(height) &&
                      std::isfinite(width) && finite3(target) && finite3(direction) && std::isfinite(twist) &&
                      std::isfinite(lens) && std::isfinite(front) && std::isfinite(back) &&
                      std::isfinite(elevation) && finite3(ucsOrigin) && finite3(ucsX) && finite3(ucsY);
  if (!finite) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mCenter = center;
  mHeight = height;
  mWidth = width;
  mTarget = target;
  mDirection = direction;
  mTwist = twist;
  mLens = lens;
  mFront = front;
  mBack = back;
  mElevation = elevation;
  setViewMode(mode);
  mUcsOrigin = ucsOrigin;
  // The axes are taken as read and do not pass through setUcs, so they are neither scaled nor
  // tested for being parallel.
  mUcsX = ucsX;
  mUcsY = ucsY;
  return Zcad::eOk;
}

// --- named views ---

ZcDbViewTable::ZcDbViewTable() = default;
ZcDbViewTable::~ZcDbViewTable() = default;

ZcDbViewTableRecord::ZcDbViewTableRecord() = default;
ZcDbViewTableRecord::~ZcDbViewTableRecord() = default;

ZcDbObjectId ZcDbViewTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->viewTableId() : ZcDbObjectId();
}

bool ZcDbViewTableRecord::isPaperspaceView() const {
  assertReadEnabled();
  return mPaperspace;
}

void ZcDbViewTableRecord::setIsPaperspaceView(bool paperspace) {
  assertWriteEnabled();
  mPaperspace = paperspace;
}

// The flag follows the shared fields, so the base class has to write first, just as it reads first
// in dwgInFields.
Zcad::ErrorStatus ZcDbViewTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbAbstractViewTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeBool(mPaperspace);
  return filer->filerStatus();
}

// By the time the flag is read the base class has already assigned the shared fields. A failure
// here leaves the old flag but the new view data.
Zcad::ErrorStatus ZcDbViewTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbAbstractViewTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  bool paper = false;
  filer->readBool(&paper);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mPaperspace = paper;
  return Zcad::eOk;
}

// DXF: 40 height, 10 centre, 41 width, 11 direction, 12 target, 42 lens,
// 43 front and 44 back clip, 50 twist, 71 view mode, 72 UCS flag with
// 110/111/112 origin and axes and 146 elevation.
Zcad::ErrorStatus ZcDbViewTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  // Calls the table record's method, not one of the shared view class, so all view fields go out
  // here under the single subclass marker that dxfInFields looks for.
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbViewTableRecord");
  dxfOutNameAndFlags(filer);
  ZcGePoint3d o;
  ZcGeVector3d x, y;
  getUcs(o, x, y);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), height());
  filer->writePoint2d(ZcDb::kDxfXCoord, centerPoint());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(41), width());
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), viewDirection());
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(12), target());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), lensLength());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(43), frontClipDistance());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(44), backClipDistance());
  // The twist is held in radians and written in degrees, so a quarter turn of 1.5708 goes out as
  // 90.
  filer->writeDouble(static_cast<ZcDb::DxfCode>(50), kxp::RadToDeg(viewTwist()));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), viewMode());
  // Written as 1 for every view, because the origin and axes below are written for every view.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), 1);
  filer->writePoint3d(ZcDb::kDxfUCSOrg, o);
  filer->writeVector3d(ZcDb::kDxfUCSOriX, x);
  filer->writeVector3d(ZcDb::kDxfUCSOriY, y);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(146), elevation());
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbViewTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  // Defaults for groups that the file leaves out. They match the fallbacks used for numbers that
  // are not finite, so a missing height and a NaN height both give 1.
  double h = 1, w = 1, lens = 50, front = 0, back = 0, twistDeg = 0, elev = 0;
  ZcGePoint2d center;
  ZcGeVector3d dir(0, 0, 1), ux(1, 0, 0), uy(0, 1, 0);
  ZcGePoint3d target, uo;
  // 16 sets the front clip at the eye and leaves perspective and both clips off.
  int mode = 16;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbViewTableRecord", [&](const resbuf& rb) {
    switch (rb.restype) {
      case 40: h = kxp::Finite(rb.resval.rreal, 1.0); break;
      case 10: center = kxp::RbPoint2d(rb); break;
      case 41: w = kxp::Finite(rb.resval.rreal, 1.0); break;
      // Vectors and points are taken raw here and tested after the loop, so that one bad component
      // replaces the vector as a whole and not just a part of it.
      case 11: dir = kxp::RbVector(rb); break;
      case 12: target = kxp::RbPoint(rb); break;
      case 42: lens = kxp::Finite(rb.resval.rreal, 50.0); break;
      case 43: front = kxp::Finite(rb.resval.rreal); break;
      case 44: back = kxp::Finite(rb.resval.rreal); break;
      case 50: twistDeg = kxp::Finite(rb.resval.rreal); break;
      case 71: mode = rb.resval.rint; break;
      case 110: uo = kxp::RbPoint(rb); break;
      case 111: ux = kxp::RbVector(rb); break;
      case 112: uy = kxp::RbVector(rb); break;
      case 146: elev = kxp::Finite(rb.resval.rreal); break;
      default: break;
    }
  });
  if (es != Zcad::eOk) return es;
  // The setters check for write access, so the record must be open for write. They run after the
  // loop has succeeded, so a failed read changes none of these fields.
  setHeight(h);
  setCenterPoint(center);
  setWidth(w);
  setViewDirection(finite3(dir) ? dir : ZcGeVector3d(0, 0, 1));
  setTarget(finite3(target) ? target : ZcGePoint3d());
  setLensLength(lens);
  setFrontClipDistance(front);
  setBackClipDistance(back);
  setViewTwist(kxp::DegToRad(twistDeg));
  // The cut to 16 bits loses nothing that counts, as setViewMode looks no higher than bit 16.
  setViewMode(static_cast<std::int16_t>(mode));
  setElevation(elev);
  // setUcs refuses axes that are zero, not finite or parallel. The view then gets the world origin
  // and axes together, since the file's origin means little without its axes. With 111 and 112
  // both (1, 0, 0), for example, the Y axis becomes (0, 1, 0) and the origin goes to zero.
  if (setUcs(finite3(uo) ? uo : ZcGePoint3d(), ux, uy) != Zcad::eOk)
    setUcs(ZcGePoint3d(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0));
  return Zcad::eOk;
}
