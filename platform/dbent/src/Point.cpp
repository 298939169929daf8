/*
 * Implements a point entity with a position, a thickness along its normal and a rotation of its
 * figure in the plane of that normal. The figure's shape and size are not stored in the point but
 * come from the database's pdmode and pdsize. worldDraw draws when the size is absolute or not
 * needed, and otherwise leaves the work to viewportDraw; both end in drawFigure. Setters and
 * readers check values before storing them and keep the normal at unit length, which the drawing
 * and extents code relies on.
 */
#include <dbent/Point.h>

#include <db/Database.h>
#include <db/Extents.h>
#include <ge/Point2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/ViewportDraw.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPoint, L"AcDbPoint", ZcDbEntity, L"POINT")

using namespace kxp::ent;

namespace {

// Written ahead of the point's own fields and handed to ReadDwgVersion on reading. The fields
// carry no tags, so a change to their order or number needs a new version.
constexpr std::uint32_t kPointVersion = 1;

// The mode's figure needs a size (anything but a lone dot or nothing).
bool needsSize(int mode) { return (mode & 7) >= 2 || (mode & (32 | 64)) != 0; }

}  // namespace

ZcDbPoint::ZcDbPoint() = default;
ZcDbPoint::ZcDbPoint(const ZcGePoint3d& position) : mPosition(position) {}
ZcDbPoint::~ZcDbPoint() = default;

ZcGePoint3d ZcDbPoint::position() const {
  assertReadEnabled();
  return mPosition;
}

Zcad::ErrorStatus ZcDbPoint::setPosition(const ZcGePoint3d& position) {
  // Checked before write access is asserted, so a refused value leaves the point untouched. The
  // other setters keep this order.
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPosition = position;
  return Zcad::eOk;
}

double ZcDbPoint::thickness() const {
  assertReadEnabled();
  return mThickness;
}

Zcad::ErrorStatus ZcDbPoint::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbPoint::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbPoint::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Stored at unit length because thickness is multiplied by this vector; a longer normal would
  // stretch the extruded line and the extents.
  mNormal = normal.normal();
  return Zcad::eOk;
}

double ZcDbPoint::ecsRotation() const {
  assertReadEnabled();
  return mEcsRotation;
}

Zcad::ErrorStatus ZcDbPoint::setEcsRotation(double rotation) {
  if (!std::isfinite(rotation)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mEcsRotation = NormAngle(rotation);
  return Zcad::eOk;
}

// --- drawing ---

void ZcDbPoint::drawFigure(ZcGiGeometry& geometry, int mode, double size) const {
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  const double c = std::cos(mEcsRotation), s = std::sin(mEcsRotation);
  // u and v are the plane's x and y axes turned by the rotation. At 90 degrees c is 0 and s is 1,
  // so u becomes y and v becomes -x.
  const ZcGeVector3d u = x * c + y * s, v = x * -s + y * c;
  // The size is the full width of the figure, so the arms, the circle's radius and the square's
  // half side all use h.
  const double h = size / 2.0;
  const ZcGePoint3d& p = mPosition;
  auto seg = [&](const ZcGePoint3d& a, const ZcGePoint3d& b) {
    const ZcGePoint3d pts[2] = {a, b};
    geometry.polyline(2, pts, &z);
  };
  // The low three bits choose the basic figure, while 32 and 64 add a circle and a square on top.
  // Mode 34 is 32 + 2, a plus inside a circle. Value 1 falls to the default and draws no basic
  // figure.
  switch (mode & 7) {
    case 0:
      geometry.polypoint(1, &mPosition, &z);
      break;
    case 2:
      seg(p - u * h, p + u * h);
      seg(p - v * h, p + v * h);
      break;
    case 3:
      // The diagonals run to the corners of the square of side size, so each is longer than the
      // arms of the plus by a factor of the square root of 2.
      seg(p - (u + v) * h, p + (u + v) * h);
      seg(p - (u - v) * h, p + (u - v) * h);
      break;
    case 4:
      seg(p, p + v * h);
      break;
    default:
      break;
  }
  if (mode & 32) geometry.circle(p, h, z);
  if (mode & 64) {
    // Five points for four corners: the first is repeated to close the outline.
    const ZcGePoint3d sq[5] = {p - u * h - v * h, p + u * h - v * h, p + u * h + v * h, p - u * h + v * h,
                               p - u * h - v * h};
    geometry.polyline(5, sq, &z);
  }
  // Drawn for every mode, even when the figure itself is empty, and independent of the size.
  if (mThickness != 0.0) seg(p, p + z * mThickness);
}

bool ZcDbPoint::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  ZcDbDatabase* db = SettingsDatabase(this);
  // Without a database the point falls back to mode 0, a plain dot that needs no size.
  const int pdmode = db != nullptr ? db->pdmode() : 0;
  const double pdsize = db != nullptr ? db->pdsize() : 0.0;
  // A size relative to the viewport needs the viewport: viewportDraw.
  if (needsSize(pdmode) && !(pdsize > 0.0)) return false;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  drawFigure(mode->geometry(), pdmode, pdsize);
  return true;
}

void ZcDbPoint::viewportDraw(ZcGiViewportDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return;
  ZcDbDatabase* db = SettingsDatabase(this);
  const int pdmode = db != nullptr ? db->pdmode() : 0;
  const double pdsize = db != nullptr ? db->pdsize() : 0.0;
  // A negative pdsize is a percentage of the viewport height, and 0 means 5 percent.
  const double percent = pdsize < 0.0 ? -pdsize : 5.0;
  ZcGePoint2d lowerLeft, upperRight, pixels;
  mode->viewport().getViewportDcCorners(lowerLeft, upperRight);
  mode->viewport().getNumPixelsInUnitSquare(mPosition, pixels);
  const double heightPx = std::fabs(upperRight.y - lowerLeft.y);
  // Pixels wanted on screen divided by pixels per drawing unit at the point. With a height of 800
  // pixels, 10 percent and 4 pixels per unit, the size is 800 * 10 / 100 / 4 = 20 units.
  double size = pixels.y > 0.0 ? heightPx * percent / 100.0 / pixels.y : 0.0;
  // A viewport that yields no usable scale still gets a visible figure, one unit wide.
  if (!(size > 0.0) || !std::isfinite(size)) size = 1.0;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  drawFigure(mode->geometry(), pdmode, size);
}

void ZcDbPoint::list() const {
  ZcDbEntity::list();
  ListPoint(this, L"at point,", mPosition);
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) ListVector(this, L"Extrusion direction", mNormal);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbPoint::transformBy(const ZcGeMatrix3d& xform) {
  ZcGePoint3d p = mPosition;
  p.transformBy(xform);
  // A transformation that yields a non-finite position is refused before any member changes.
  if (!IsFinite(p)) return Zcad::eInvalidInput;
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  // The figure's x axis in world coordinates, the same direction as u in drawFigure. It has to be
  // taken from the old normal and rotation, before either is replaced.
  ZcGeVector3d dir = x * std::cos(mEcsRotation) + y * std::sin(mEcsRotation);
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  dir.transformBy(xform);
  assertWriteEnabled();
  // Needs the normal from before the transformation, so it must run ahead of the assignment to
  // mNormal.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mPosition = p;
  // If the transformation collapses the normal, the old normal and rotation are kept while the
  // position still moves.
  if (IsValidNormal(n)) {
    mNormal = n.normal();
    // The figure's x axis follows the transformation.
    if (IsValidNormal(dir)) mEcsRotation = AngleInEcs(dir, mNormal);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPoint::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  extents.addPoint(mPosition);
  // The box covers the position and the far end of the thickness line. The drawn figure is left
  // out, as its size depends on database settings and perhaps on the viewport.
  if (mThickness != 0.0) extents.addPoint(mPosition + mNormal * mThickness);
  return Zcad::eOk;
}

bool ZcDbPoint::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbPoint::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mPosition, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbPoint::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbPoint::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0107); }

Zcad::ErrorStatus ZcDbPoint::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // The single grip has index 0, the one index that moveGripPointsAt accepts.
  gripPoints.append(mPosition);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPoint::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // Every index is checked before anything moves. The offset is then applied once, so a list
  // holding 0 twice does not move the point twice.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] != 0) return Zcad::eInvalidIndex;
  if (indices.isEmpty()) return Zcad::eOk;
  assertWriteEnabled();
  mPosition += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPoint::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

// Converts the grip data to indices and passes them to the overload above, so both forms share its
// checks.
Zcad::ErrorStatus ZcDbPoint::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  ZcDbIntArray indices;
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, 1, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

Zcad::ErrorStatus ZcDbPoint::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  assertReadEnabled();
  // Other snap modes add nothing and still return eOk, since having no snap point is not an error.
  if (osnapMode == ZcDb::kOsModeNode) snapPoints.append(mPosition);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPoint::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                      const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                      ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);
}

Zcad::ErrorStatus ZcDbPoint::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                      ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return SimpleGsMarkers(subPath, gsMarkers);
}

ZcDbEntity* ZcDbPoint::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }

// --- filing ---

Zcad::ErrorStatus ZcDbPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kPointVersion);
  filer->writePoint3d(mPosition);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mEcsRotation);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPoint::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kPointVersion);
  if (es != Zcad::eOk) return es;
  // Values are read into locals and reach the members only after the filer status and every value
  // have been checked, so a failed read leaves the point's own fields as they were. The order must
  // match dwgOutFields.
  ZcGePoint3d p;
  double thickness = 0.0, rotation = 0.0;
  ZcGeVector3d n;
  filer->readPoint3d(&p);
  filer->readDouble(&thickness);
  filer->readVector3d(&n);
  filer->readDouble(&rotation);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsFinite(p) || !std::isfinite(thickness) || !IsValidNormal(n) || !std::isfinite(rotation)) {
    // The filer is marked as failed too, so code that looks only at its status also learns of the
    // bad data.
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mPosition = p;
  mThickness = thickness;
  mNormal = n.normal();
  mEcsRotation = NormAngle(rotation);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPoint::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPoint");
  filer->writePoint3d(ZcDb::kDxfXCoord, mPosition);
  // Thickness, normal and rotation are left out when they hold their defaults (0, the z axis, 0).
  // dxfInFields starts from the same values, so the two must change together.
  if (mThickness != 0.0) filer->writeDouble(ZcDb::kDxfThickness, mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  // DXF carries the angle in degrees, memory holds radians: pi/2 is written as 90 and converted
  // back on reading.
  if (mEcsRotation != 0.0) filer->writeDouble(ZcDb::kDxfAngle, mEcsRotation * 180.0 / kPi);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPoint::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbPoint");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  double thickness = 0.0, rotationDeg = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  bool havePosition = false;
  // Groups may come in any order. The callback returns false for an unusable value and true for
  // codes it does not know, which are skipped.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: p = RbPoint(rb); havePosition = true; return IsFinite(p);
      case 39: thickness = rb.resval.rreal; return std::isfinite(thickness);
      case 210: n = RbVector(rb); return IsValidNormal(n);
      case 50: rotationDeg = rb.resval.rreal; return std::isfinite(rotationDeg);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // The position is the one group without a default, so its absence is an error.
  if (!havePosition) return filer->setError(Zcad::eMissingDxfField, L"\nError: POINT without position");
  mPosition = p;
  mThickness = thickness;
  mNormal = n.normal();
  mEcsRotation = NormAngle(rotationDeg * kPi / 180.0);
  return Zcad::eOk;
}
