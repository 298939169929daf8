/*
 * Keeps an image frame with a clip boundary, and a shape built on it that paints the clipped
 * outline in one colour. The frame is an origin plus one vector per pixel step along each side,
 * while the boundary stays in pixel coordinates. getVertices turns the boundary, or the whole
 * image rectangle, into a closed world outline through pixelToWorld, and extents, grips and
 * drawing start from that outline. setClipBoundary and both readers pass boundaries through
 * makeBoundary before storing them. The readers collect values in locals and assign the image
 * members only after the checks pass.
 */
#include <dbent/Wipeout.h>

#include <algorithm>
#include <cmath>

#include <db/CmEntityColor.h>
#include <db/Extents.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

// The two Ac names registered here are the same strings that the DXF methods below write and
// expect as subclass markers.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbRasterImage, L"AcDbRasterImage", ZcDbEntity)
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbWipeout, L"AcDbWipeout", ZcDbRasterImage, L"WIPEOUT")

using namespace kxp::ent;

namespace {

// Written by dwgOutFields ahead of the image fields and handed to ReadDwgVersion by dwgInFields,
// so it stands for the field order those two methods share.
constexpr std::uint32_t kImageVersion = 1;
constexpr std::uint32_t kBackground = 0xFFFFFF;

// Range tests alone would let a NaN through: with a NaN size, size.x <= 0.0 is false and the value
// would look acceptable.
bool wipeoutFinite2(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool validFrame(const ZcGePoint3d& o, const ZcGeVector3d& u, const ZcGeVector3d& v) {
  // The two vectors need not be perpendicular or equally long, but they must span a plane. If they
  // were parallel, u x v would be zero, getPlane would have no normal and moveGripPointsAt would
  // divide by zero.
  return IsFinite(o) && IsFinite(u) && IsFinite(v) && !u.isZeroLength() && !v.isZeroLength() &&
         !u.crossProduct(v).isZeroLength();
}

// Checks and normalises a boundary: a rectangle is two corners; a polygon
// at least three distinct points, closed.
bool makeBoundary(ZcDbRasterImage::ClipBoundaryType type, const ZcGePoint2dArray& in, ZcGePoint2dArray& out) {
  // The caller's array is emptied first. A polygon that fails the last test still leaves points in
  // it, so callers use the result only when true comes back.
  out.setLogicalLength(0);
  for (int i = 0; i < in.length(); ++i)
    if (!wipeoutFinite2(in[i])) return false;
  if (type == ZcDbRasterImage::kRect) {
    // Corners that share an x or a y would enclose no area. The corners may come in either
    // diagonal order, because getVertices sorts them with min and max.
    if (in.length() != 2 || in[0].x == in[1].x || in[0].y == in[1].y) return false;
    out = in;
    return true;
  }
  if (type != ZcDbRasterImage::kPoly) return false;
  out = in;
  // Three open points A, B, C become A, B, C, A. A list that already ends on its first point is
  // left as it is.
  if (out.length() > 1 && !out.first().isEqualTo(out.last())) out.append(out.first());
  // Four counts the repeated first point, so a triangle is the smallest polygon accepted. A, B, A
  // is already closed with three entries and is refused.
  return out.length() >= 4;
}

}  // namespace

// --- raster image frame ---

ZcDbRasterImage::ZcDbRasterImage() = default;
ZcDbRasterImage::~ZcDbRasterImage() = default;

// u and v are the steps for one pixel, not for the whole image side: pixelToWorld multiplies them
// by pixel counts. The check runs before anything is written, so a refused frame leaves the old
// one in place.
bool ZcDbRasterImage::setOrientation(const ZcGePoint3d& origin, const ZcGeVector3d& u, const ZcGeVector3d& v) {
  if (!validFrame(origin, u, v)) return false;
  assertWriteEnabled();
  mOrigin = origin;
  mU = u;
  mV = v;
  return true;
}

void ZcDbRasterImage::getOrientation(ZcGePoint3d& origin, ZcGeVector3d& u, ZcGeVector3d& v) const {
  assertReadEnabled();
  origin = mOrigin;
  u = mU;
  v = mV;
}

// The size is in pixels; the flag argument has no effect on the result.
ZcGeVector2d ZcDbRasterImage::imageSize(bool) const {
  assertReadEnabled();
  return mSize;
}

// Only the size changes. The clip boundary is held in pixel coordinates and keeps its numbers, but
// world points shift along v, because pixelToWorld counts rows from mSize.y.
Zcad::ErrorStatus ZcDbRasterImage::setImageSize(const ZcGeVector2d& size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0.0 || size.y <= 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mSize = size;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::setClipBoundary(ClipBoundaryType type, const ZcGePoint2dArray& points) {
  // The boundary is built in a local, so input that fails leaves both the stored type and the
  // stored points unchanged.
  ZcGePoint2dArray b;
  if (!makeBoundary(type, points, b)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mClipType = type;
  mClip = b;
  return Zcad::eOk;
}

// Returns a reference to the member itself, so a later setClipBoundary or grip move shows through
// it, and it must not outlive the image. A polygon comes back closed, with one more entry than it
// has corners.
const ZcGePoint2dArray& ZcDbRasterImage::clipBoundary() const {
  assertReadEnabled();
  return mClip;
}

ZcDbRasterImage::ClipBoundaryType ZcDbRasterImage::clipBoundaryType() const {
  assertReadEnabled();
  return mClipType;
}

bool ZcDbRasterImage::isClipped() const {
  assertReadEnabled();
  return mClipped;
}

// Switches the use of the boundary without discarding it: getVertices falls back to the full
// rectangle while this is false, and the stored points return when it is true again.
void ZcDbRasterImage::setClipped(bool clipped) {
  assertWriteEnabled();
  mClipped = clipped;
}

bool ZcDbRasterImage::isSetDisplayOpt(ImageDisplayOpt option) const {
  assertReadEnabled();
  return (mDisplay & option) != 0;
}

void ZcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool value) {
  assertWriteEnabled();
  // The bit operations promote to int, hence the cast back to 16 bits. Only the bits of the given
  // option change.
  if (value) mDisplay = static_cast<std::int16_t>(mDisplay | option);
  else mDisplay = static_cast<std::int16_t>(mDisplay & ~option);
}

std::int8_t ZcDbRasterImage::brightness() const {
  assertReadEnabled();
  return mBrightness;
}
Zcad::ErrorStatus ZcDbRasterImage::setBrightness(std::int8_t value) {
  // The same 0 to 100 range is enforced for contrast and fade, and by both readers, so a value
  // accepted here can be filed and read back.
  if (value < 0 || value > 100) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mBrightness = value;
  return Zcad::eOk;
}
std::int8_t ZcDbRasterImage::contrast() const {
  assertReadEnabled();
  return mContrast;
}
Zcad::ErrorStatus ZcDbRasterImage::setContrast(std::int8_t value) {
  if (value < 0 || value > 100) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mContrast = value;
  return Zcad::eOk;
}
std::int8_t ZcDbRasterImage::fade() const {
  assertReadEnabled();
  return mFade;
}
Zcad::ErrorStatus ZcDbRasterImage::setFade(std::int8_t value) {
  if (value < 0 || value > 100) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mFade = value;
  return Zcad::eOk;
}

ZcGePoint3d ZcDbRasterImage::pixelToWorld(const ZcGePoint2d& pixel) const {
  assertReadEnabled();
  // Pixel centres lie on whole numbers and rows count downwards, while v points up from the
  // origin. For an image 4 wide and 3 high, pixel (-0.5, 2.5) gives 0 u + 0 v, the origin itself,
  // and (3.5, -0.5) gives 4 u + 3 v, the opposite corner.
  return mOrigin + mU * (pixel.x + 0.5) + mV * (mSize.y - 0.5 - pixel.y);
}

Zcad::ErrorStatus ZcDbRasterImage::getVertices(ZcGePoint3dArray& vertices) const {
  assertReadEnabled();
  vertices.setLogicalLength(0);
  ZcGePoint2dArray pix;
  // A stored polygon is already closed, so it can be used as it stands. The other cases build a
  // closed rectangle below, and callers rely on the last point repeating the first.
  if (mClipped && mClipType == kPoly && mClip.length() >= 4) {
    pix = mClip;
  } else {
    // The edges lie half a pixel outside the first and last pixel centres. A 4 by 3 image runs
    // from -0.5 to 3.5 in x and from -0.5 to 2.5 in y.
    double x0 = -0.5, y0 = -0.5, x1 = mSize.x - 0.5, y1 = mSize.y - 0.5;
    if (mClipped && mClipType == kRect && mClip.length() == 2) {
      // The two corners may be stored in any diagonal order. Corners (3, 0) and (1, 2) give x from
      // 1 to 3 and y from 0 to 2.
      x0 = std::min(mClip[0].x, mClip[1].x);
      x1 = std::max(mClip[0].x, mClip[1].x);
      y0 = std::min(mClip[0].y, mClip[1].y);
      y1 = std::max(mClip[0].y, mClip[1].y);
    }
    // Five points, with the first repeated at the end. Without clipping the order in world terms
    // is the top of the v side, the origin, the end of the u side, the far corner, and the start
    // again.
    pix.append(ZcGePoint2d(x0, y0));
    pix.append(ZcGePoint2d(x0, y1));
    pix.append(ZcGePoint2d(x1, y1));
    pix.append(ZcGePoint2d(x1, y0));
    pix.append(ZcGePoint2d(x0, y0));
  }
  for (int i = 0; i < pix.length(); ++i) vertices.append(pixelToWorld(pix[i]));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::transformBy(const ZcGeMatrix3d& xform) {
  // The transform is tried on copies, so a matrix that flattens the frame is refused with the
  // image unchanged. Uneven scaling and shear pass as long as u and v still span a plane. The
  // pixel boundary needs no change because it follows the frame.
  ZcGePoint3d o = mOrigin;
  ZcGeVector3d u = mU, v = mV;
  o.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  if (!validFrame(o, u, v)) return Zcad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  mOrigin = o;
  mU = u;
  mV = v;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::getGeomExtents(ZcDbExtents& extents) const {
  ZcGePoint3dArray pts;
  getVertices(pts);
  extents = ZcDbExtents();
  for (int i = 0; i < pts.length(); ++i) extents.addPoint(pts[i]);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  planarity = ZcDb::kPlanar;
  // validFrame keeps u and v from being parallel, so this cross product has a direction to
  // normalise.
  plane.set(mOrigin, mU.crossProduct(mV).normal());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  ZcGePoint3dArray pts;
  getVertices(pts);
  // The loop stops one short of the end to leave out the repeated first point. Grip number k is
  // therefore vertex k of the outline, which is what moveGripPointsAt expects.
  for (int i = 0; i + 1 < pts.length(); ++i) gripPoints.append(pts[i]);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  ZcGePoint3dArray pts;
  getVertices(pts);
  // All indices are checked before any vertex moves, so one bad index cannot leave the polygon
  // half changed. The closing point is not a valid grip: with 5 outline points, the indices run
  // from 0 to 3.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] + 1 >= pts.length()) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  // Moving every grip moves the image; otherwise the polygon's vertices move
  // in the image's plane.
  if (indices.length() + 1 >= pts.length()) return transformBy(ZcGeMatrix3d::translation(offset));
  if (mClipType != kPoly) return Zcad::eNotApplicable;
  assertWriteEnabled();
  const ZcGeVector3d n = mU.crossProduct(mV);
  // n dot n is the squared length of u x v, so n needs no normalising before the divisions below.
  const double det = n.dotProduct(n);
  // The offset as a u, v combination: offset = a u + b v moves a pixel
  // point by (a, -b).
  const double a = offset.crossProduct(mV).dotProduct(n) / det;
  // With u = (2, 0, 0), v = (0, 2, 0) and offset (4, 6, 0), n is (0, 0, 4) and det is 16, which
  // gives a = 32 / 16 = 2 and b = 48 / 16 = 3. The pixel point then moves by (2, -3). A part of
  // the offset along n adds nothing to a or b.
  const double b = mU.crossProduct(offset).dotProduct(n) / det;
  for (int i = 0; i < indices.length(); ++i) {
    const int k = indices[i];
    ZcGePoint2d p = mClip[k];
    p.x += a;
    p.y -= b;
    mClip[k] = p;
    // The first vertex is stored twice, so its copy at the end must follow or the polygon would
    // open.
    if (k == 0) mClip[mClip.length() - 1] = p;
  }
  return Zcad::eOk;
}

void ZcDbRasterImage::list() const {
  ZcDbEntity::list();
  ListPoint(this, L"Origin:", mOrigin);
  ListVector(this, L"U vector:", mU);
  ListVector(this, L"V vector:", mV);
  ListValue(this, L"Boundary points =", mClip.length());
}

// --- filing ---

Zcad::ErrorStatus ZcDbRasterImage::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // dwgInFields reads these values back in exactly this order, so the two methods must change
  // together. The point count goes before the points because the reader needs it to know how many
  // follow.
  filer->writeUInt32(kImageVersion);
  filer->writePoint3d(mOrigin);
  filer->writeVector3d(mU);
  filer->writeVector3d(mV);
  filer->writePoint2d(ZcGePoint2d(mSize.x, mSize.y));
  filer->writeInt16(mDisplay);
  filer->writeBool(mClipped);
  filer->writeInt32(mClipType);
  filer->writeUInt32(static_cast<std::uint32_t>(mClip.length()));
  for (int i = 0; i < mClip.length(); ++i) filer->writePoint2d(mClip[i]);
  filer->writeUInt8(static_cast<std::uint8_t>(mBrightness));
  filer->writeUInt8(static_cast<std::uint8_t>(mContrast));
  filer->writeUInt8(static_cast<std::uint8_t>(mFade));
  filer->writeBool(mFrame);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRasterImage::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kImageVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d o;
  ZcGeVector3d u, v;
  ZcGePoint2d size;
  std::int16_t display = 0;
  bool clipped = false, frame = false;
  std::int32_t type = 0;
  std::uint32_t n = 0;
  filer->readPoint3d(&o);
  filer->readVector3d(&u);
  filer->readVector3d(&v);
  filer->readPoint2d(&size);
  filer->readInt16(&display);
  filer->readBool(&clipped);
  filer->readInt32(&type);
  filer->readUInt32(&n);
  ZcGePoint2dArray pts;
  // The filer status is tested on each pass, so a damaged count stops at the first failed read
  // rather than running on to n.
  for (std::uint32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    ZcGePoint2d p;
    filer->readPoint2d(&p);
    pts.append(p);
  }
  std::uint8_t b = 0, c = 0, f = 0;
  filer->readUInt8(&b);
  filer->readUInt8(&c);
  filer->readUInt8(&f);
  filer->readBool(&frame);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  ZcGePoint2dArray boundary;
  // A type of kInvalid means that no boundary is set, which is consistent only with an empty point
  // list. Other types go through the same check as setClipBoundary, and unknown numbers fail
  // there.
  const bool okBoundary = type == kInvalid ? pts.length() == 0
                                           : makeBoundary(static_cast<ClipBoundaryType>(type), pts, boundary);
  // The unsigned bytes need only an upper limit. Passing it also means that the casts to int8_t
  // below keep their value.
  if (!validFrame(o, u, v) || !wipeoutFinite2(size) || size.x <= 0.0 || size.y <= 0.0 || !okBoundary || b > 100 || c > 100 ||
      f > 100) {
    // The status is set on the filer as well as returned, so code that looks only at the filer
    // also sees the failure.
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mOrigin = o;
  mU = u;
  mV = v;
  mSize.set(size.x, size.y);
  mDisplay = display;
  mClipped = clipped;
  mClipType = static_cast<ClipBoundaryType>(type);
  mClip = boundary;
  mBrightness = static_cast<std::int8_t>(b);
  mContrast = static_cast<std::int8_t>(c);
  mFade = static_cast<std::int8_t>(f);
  mFrame = frame;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRasterImage::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRasterImage");
  filer->writeInt32(static_cast<ZcDb::DxfCode>(90), 0);
  filer->writePoint3d(ZcDb::kDxfXCoord, mOrigin);
  // The vectors are written as points, so each is added to the origin to turn it into one with the
  // same coordinates.
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(11), ZcGePoint3d::kOrigin + mU);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(12), ZcGePoint3d::kOrigin + mV);
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(13), ZcGePoint2d(mSize.x, mSize.y));
  filer->writeObjectId(ZcDb::kDxfHardPointerId, ZcDbObjectId::kNull);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), mDisplay);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(280), mClipped ? 1 : 0);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(281), mBrightness);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(282), mContrast);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(283), mFade);
  filer->writeObjectId(ZcDb::kDxfHardOwnershipId, ZcDbObjectId::kNull);
  // Readers want a boundary: the image rectangle when none is set.
  ZcGePoint2dArray pts = mClip;
  // The type and points are adjusted in copies, since this method is const. An unclipped 4 by 3
  // image is written as type kRect with corners (-0.5, -0.5) and (3.5, 2.5), and reads back with
  // that explicit rectangle, which has the same outline.
  std::int16_t type = static_cast<std::int16_t>(mClipType);
  if (type == kInvalid) {
    type = kRect;
    pts.setLogicalLength(0);
    pts.append(ZcGePoint2d(-0.5, -0.5));
    pts.append(ZcGePoint2d(mSize.x - 0.5, mSize.y - 0.5));
  }
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), type);
  filer->writeInt32(static_cast<ZcDb::DxfCode>(91), pts.length());
  for (int i = 0; i < pts.length(); ++i) filer->writePoint2d(static_cast<ZcDb::DxfCode>(14), pts[i]);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRasterImage::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbRasterImage");
  if (es != Zcad::eOk) return es;
  return dxfInImageGroups(filer);
}

// Reads the groups after the subclass marker, which the caller must already have passed. It is
// separate from dxfInFields because the wipeout can meet these groups under either of two markers.
Zcad::ErrorStatus ZcDbRasterImage::dxfInImageGroups(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = Zcad::eOk;
  ZcGePoint3d o;
  // These starting values form a valid 1 by 1 frame, so a group that is absent from the file does
  // not by itself make the image fail.
  ZcGeVector3d u(1, 0, 0), v(0, 1, 0);
  ZcGePoint2d size(1, 1);
  std::int16_t display = kShow | kShowUnAligned | kClip;
  bool clipped = true;
  int type = kInvalid;
  ZcGePoint2dArray pts;
  // Held as int so that the range check below sees the number from the file before it is narrowed
  // to 8 bits.
  int b = 50, c = 50, f = 0;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: o = RbPoint(rb); return IsFinite(o);
      case 11: u = RbVector(rb); return IsFinite(u);
      case 12: v = RbVector(rb); return IsFinite(v);
      case 13: size.set(rb.resval.rpoint[0], rb.resval.rpoint[1]); return wipeoutFinite2(size);
      case 14: {
        const ZcGePoint2d p(rb.resval.rpoint[0], rb.resval.rpoint[1]);
        // The point list grows with the groups in the file, and group 91 falls to the default
        // case, so this limit is what bounds the array.
        if (!wipeoutFinite2(p) || pts.length() >= 1000000) return false;
        pts.append(p);
        return true;
      }
      case 70: display = rb.resval.rint; return true;
      case 71: type = rb.resval.rint; return true;
      case 280: clipped = rb.resval.rint != 0; return true;
      case 281: b = rb.resval.rint; return true;
      case 282: c = rb.resval.rint; return true;
      case 283: f = rb.resval.rint; return true;
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  ZcGePoint2dArray boundary;
  // Checked only after all groups are in, since the type and the points arrive separately. With
  // type kInvalid the collected points are dropped and the stored boundary is empty.
  if (type != kInvalid && !makeBoundary(static_cast<ClipBoundaryType>(type), pts, boundary))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: image with a bad clip boundary");
  if (!validFrame(o, u, v) || size.x <= 0.0 || size.y <= 0.0 || b < 0 || b > 100 || c < 0 || c > 100 || f < 0 ||
      f > 100)
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: image with a bad frame");
  mOrigin = o;
  mU = u;
  mV = v;
  mSize.set(size.x, size.y);
  mDisplay = display;
  mClipped = clipped;
  mClipType = static_cast<ClipBoundaryType>(type);
  mClip = boundary;
  mBrightness = static_cast<std::int8_t>(b);
  mContrast = static_cast<std::int8_t>(c);
  mFade = static_cast<std::int8_t>(f);
  return Zcad::eOk;
}

// --- wipeout ---

ZcDbWipeout::ZcDbWipeout() = default;
ZcDbWipeout::~ZcDbWipeout() = default;

// Scales the points evenly into a unit square centred on zero, with the longer side filling it.
// For (2, 3) and (6, 5) the minimum is (2, 3) and the scale 4; (6, 5) becomes (0.5, 0) and (2, 3)
// becomes (-0.5, -0.5), or (-0.5, 0.5) when flipped. The flipped form suits pixelToWorld, whose
// rows count downwards: a 1 by 1 image with origin (2, 3) and sides of length 4 maps the results
// back to the original points.
Zcad::ErrorStatus ZcDbWipeout::fitPointsToImage(ZcGePoint2dArray& pointArray, ZcGePoint2d& minPoint, double& scale,
                                                bool bFlipY) {
  if (pointArray.length() < 2) return Zcad::eInvalidInput;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < pointArray.length(); ++i) {
    const ZcGePoint2d& p = pointArray[i];
    if (!wipeoutFinite2(p)) return Zcad::eInvalidInput;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  const double size = std::max(x1 - x0, y1 - y0);
  // All points coinciding gives size 0, which could not be divided by. Very distant finite points
  // can still overflow to an infinite difference, hence the second test.
  if (!(size > 0.0) || !std::isfinite(size)) return Zcad::eInvalidInput;
  minPoint.set(x0, y0);
  scale = size;
  for (int i = 0; i < pointArray.length(); ++i) {
    // The array is overwritten only now, after all checks, so a failed call leaves the caller's
    // points as they were.
    ZcGePoint2d& p = pointArray[i];
    const double fx = (p.x - x0) / size, fy = (p.y - y0) / size;
    p.set(fx - 0.5, bFlipY ? 0.5 - fy : fy - 0.5);
  }
  return Zcad::eOk;
}

bool ZcDbWipeout::frameVisible() const {
  assertReadEnabled();
  return mFrame;
}

void ZcDbWipeout::setFrameVisible(bool visible) {
  assertWriteEnabled();
  mFrame = visible;
}

bool ZcDbWipeout::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  ZcGePoint3dArray pts;
  getVertices(pts);
  if (pts.length() < 4) return true;
  const Adesk::UInt32 n = static_cast<Adesk::UInt32>(pts.length() - 1);  // without the repeated first point
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  if (isSetDisplayOpt(kShow)) {
    // The old fill and colour are saved and put back after the polygon, so the frame below is
    // drawn with the caller's traits and not in the fill colour.
    const ZcGiFillType oldFill = traits.fillType();
    const ZcCmEntityColor oldColor = traits.trueColor();
    ZcCmEntityColor bg;
    bg.setTrueColor(kBackground);
    traits.setTrueColor(bg);
    traits.setFillType(kZcGiFillAlways);
    mode->geometry().polygon(n, pts.asArrayPtr());
    traits.setFillType(oldFill);
    traits.setTrueColor(oldColor);
  }
  // The polygon closes itself and takes n points, but a polyline does not, so it gets the repeated
  // first point too.
  if (mFrame) mode->geometry().polyline(n + 1, pts.asArrayPtr());
  return true;
}

Zcad::ErrorStatus ZcDbWipeout::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbRasterImage::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbWipeout");
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbWipeout::dxfInFields(ZcDbDxfFiler* filer) {
  // Calls the entity's reader directly, not the image's, because the image version insists on its
  // own marker coming first and would refuse the other layout handled here.
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  // Other programs write the image groups after the wipeout's own marker.
  if (!filer->atSubclassData(L"AcDbRasterImage")) {
    es = ExpectSubclass(filer, L"AcDbWipeout");
    if (es != Zcad::eOk) return es;
    return dxfInImageGroups(filer);
  }
  es = dxfInImageGroups(filer);
  if (es != Zcad::eOk) return es;
  // The wipeout's own subclass holds no groups; other programs may leave it out.
  if (!filer->atEndOfObject() && !filer->atExtendedData() && filer->atSubclassData(L"AcDbWipeout")) {
    resbuf rb;
    // Skips whatever follows the marker. The next subclass marker is pushed back so that a later
    // reader still finds it.
    while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype == ZcDb::kDxfSubclass) {
        filer->pushBackItem();
        break;
      }
    }
    // Running out of data while skipping is a normal end here, so that status is cleared before it
    // can be returned as an error.
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  }
  return filer->filerStatus();
}
