// Coordinate transformations through the host's zcedTrans.
#include <toolkit/KxUtCoordinateTransformation.h>

#include <foundation/KxBsServices.h>
#include <numerics/KxMtRedirect.h>

#include <db/AdsDefs.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ed/Units.h>
#include <ge/GeTol.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <numbers>

namespace {


// These numbers are the host's own system codes and reach zcedTrans inside an RTSHORT resbuf, so
// renumbering them would select other coordinate systems.
enum { kWcs = 0, kUcs = 1, kDcs = 2 };

// One call of the host's service with separate, unchained code buffers.
int Trans(const double in[3], int from, int to, int disp, double out[3]) {
  resbuf rbFrom{};
  rbFrom.restype = RTSHORT;
  rbFrom.resval.rint = static_cast<short>(from);
  rbFrom.rbnext = nullptr;
  resbuf rbTo{};
  rbTo.restype = RTSHORT;
  rbTo.resval.rint = static_cast<short>(to);
  rbTo.rbnext = nullptr;
  ads_point p = {in[0], in[1], in[2]};
  // The result starts from the caller's values and out is written only on RTNORM, so after a
  // failure the caller still holds what it preset.
  ads_point r = {out[0], out[1], out[2]};
  const int status = zcedTrans(p, &rbFrom, &rbTo, disp, r);
  if (status == RTNORM) {
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
  }
  return status;
}

// The status is dropped here, so the preset is what the caller gets when the host refuses the
// transformation.
ZcGePoint3d TransPoint(const ZcGePoint3d& p, int from, int to, const ZcGePoint3d& preset) {
  const double in[3] = {p.x, p.y, p.z};
  double out[3] = {preset.x, preset.y, preset.z};
  Trans(in, from, to, 0, out);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

// disp is 1, so the host treats the triple as a displacement and leaves the UCS origin out; with 0
// a direction would be shifted like a point.
ZcGeVector3d TransVector(const ZcGeVector3d& v, int from, int to, const ZcGeVector3d& preset) {
  const double in[3] = {v.x, v.y, v.z};
  double out[3] = {preset.x, preset.y, preset.z};
  Trans(in, from, to, 1, out);
  return ZcGeVector3d(out[0], out[1], out[2]);
}

// The input doubles as the fallback: after a failure xyz still holds the untransformed
// coordinates, unlike the fixed presets of TransPoint and TransVector.
int TransInPlace(double xyz[3], int from, int to, int disp) {
  const double in[3] = {xyz[0], xyz[1], xyz[2]};
  return Trans(in, from, to, disp, xyz);
}

}  // namespace

// The vector enters with Z 0 and the resulting Z is dropped, so a tilted UCS gives a projection
// that can be shorter than the input. With a UCS turned 90 degrees about Z, (1, 0) becomes (0,
// -1).
ZcGeVector2d KxUtCoordinateTransformation::transWCStoUCS(const ZcGeVector2d& vector) {
  const ZcGeVector3d r = TransVector(ZcGeVector3d(vector.x, vector.y, 0.0), kWcs, kUcs, ZcGeVector3d(1, 0, 0));
  return ZcGeVector2d(r.x, r.y);
}

ZcGeVector2d KxUtCoordinateTransformation::transUCStoWCS(const ZcGeVector2d& vector) {
  const ZcGeVector3d r = TransVector(ZcGeVector3d(vector.x, vector.y, 0.0), kUcs, kWcs, ZcGeVector3d(1, 0, 0));
  return ZcGeVector2d(r.x, r.y);
}

// Turns the angle, in radians, into a unit vector, transforms it and measures it again in the WCS
// XY plane. A failure leaves the preset X axis and so yields 0.
double KxUtCoordinateTransformation::transUCStoWCS(double angle) {
  const ZcGeVector3d r =
      TransVector(ZcGeVector3d(std::cos(angle), std::sin(angle), 0.0), kUcs, kWcs, ZcGeVector3d(1, 0, 0));
  return ZcGeVector2d(r.x, r.y).angle();
}

ZcGePoint2d KxUtCoordinateTransformation::transUCStoWCS(const ZcGePoint2d& point) {
  const ZcGePoint3d r = TransPoint(ZcGePoint3d(point.x, point.y, 0.0), kUcs, kWcs, ZcGePoint3d(0, 0, 0));
  return ZcGePoint2d(r.x, r.y);
}

ZcGePoint2d KxUtCoordinateTransformation::transWCStoUCS(const ZcGePoint2d& point) {
  const ZcGePoint3d r = TransPoint(ZcGePoint3d(point.x, point.y, 0.0), kWcs, kUcs, ZcGePoint3d(0, 0, 0));
  return ZcGePoint2d(r.x, r.y);
}

ZcGePoint3d KxUtCoordinateTransformation::transUCStoWCS(const ZcGePoint3d& point) {
  return TransPoint(point, kUcs, kWcs, ZcGePoint3d(0, 0, 0));
}

ZcGePoint3d KxUtCoordinateTransformation::transWCStoUCS(const ZcGePoint3d& point) {
  return TransPoint(point, kWcs, kUcs, ZcGePoint3d(0, 0, 0));
}

int kxutTransToWcs(ZcGePoint3d& point) {
  double xyz[3] = {point.x, point.y, point.z};
  const int status = TransInPlace(xyz, kUcs, kWcs, 0);
  point.set(xyz[0], xyz[1], xyz[2]);
  return status;
}

int kxutTransToUcs(ZcGePoint3d& point) {
  double xyz[3] = {point.x, point.y, point.z};
  const int status = TransInPlace(xyz, kWcs, kUcs, 0);
  point.set(xyz[0], xyz[1], xyz[2]);
  return status;
}

// Works on its own copy and drops the status, so a failure returns the argument unchanged, whereas
// the class methods return the origin.
ZcGePoint3d kxutUcsPoint2Wcs(ZcGePoint3d point) {
  kxutTransToWcs(point);
  return point;
}

ZcGePoint3d kxutWcsPoint2Ucs(ZcGePoint3d point) {
  kxutTransToUcs(point);
  return point;
}

// Reads the components as UCS and replaces them with WCS ones, the same direction as
// kxutTransToWcs but without the origin shift.
int kxutTransVector2Ucs(ZcGeVector3d& vector) {
  double xyz[3] = {vector.x, vector.y, vector.z};
  const int status = TransInPlace(xyz, kUcs, kWcs, 1);
  vector.set(xyz[0], xyz[1], xyz[2]);
  return status;
}

ZcGeVector3d kxutGetUcsNormal() {
  double xyz[3] = {0.0, 0.0, 1.0};
  TransInPlace(xyz, kUcs, kWcs, 1);
  return ZcGeVector3d(xyz[0], xyz[1], xyz[2]);
}

// Takes degrees and returns radians. A unit step at the angle is built in UCS coordinates,
// starting from the world origin, and both ends are then measured in WCS. With a UCS turned 30
// degrees about Z, 45 gives 75 degrees, about 1.309.
double kxutUcsAngle2Wcs(double degrees) {
  double o[3] = {0.0, 0.0, 0.0};
  TransInPlace(o, kWcs, kUcs, 0);
  ads_point origin = {o[0], o[1], o[2]};
  ads_point polar;
  zcutPolar(origin, degrees * std::numbers::pi / 180.0, 1.0, polar);
  double p[3] = {polar[0], polar[1], polar[2]};
  TransInPlace(o, kUcs, kWcs, 0);
  TransInPlace(p, kUcs, kWcs, 0);
  const ads_point from = {o[0], o[1], o[2]};
  const ads_point to = {p[0], p[1], p[2]};
  return zcutAngle(from, to);
}

// The reverse of kxutUcsAngle2Wcs, also with reversed units: radians go in, degrees come out.
double kxutWcsAngle2Ucs(double radians) {
  double o[3] = {0.0, 0.0, 0.0};
  TransInPlace(o, kUcs, kWcs, 0);
  ads_point origin = {o[0], o[1], o[2]};
  ads_point polar;
  zcutPolar(origin, radians, 1.0, polar);
  double p[3] = {polar[0], polar[1], polar[2]};
  TransInPlace(o, kWcs, kUcs, 0);
  TransInPlace(p, kWcs, kUcs, 0);
  const ads_point from = {o[0], o[1], o[2]};
  const ads_point to = {p[0], p[1], p[2]};
  const double degrees = zcutAngle(from, to) / std::numbers::pi * 180.0;
  // A full turn is reported as 0, so one direction does not appear under two values.
  return degrees == 360.0 ? 0.0 : degrees;
}

double kxutAngleOf3d(const ZcGeVector3d& a, const ZcGeVector3d& b, const ZcGeVector3d& ref) {
  return a.angleTo(b, ref);
}

// Measured counterclockwise from b to a, so the order of arguments matters: a = (0, 1) and b = (1,
// 0) give pi/2, swapped they give 3*pi/2.
double kxutAngleOf2d(const ZcGeVector2d& a, const ZcGeVector2d& b) {
  const ZcGeVector3d a3(a.x, a.y, 0.0), b3(b.x, b.y, 0.0);
  return b3.angleTo(a3, ZcGeVector3d(0.0, 0.0, 1.0));
}

// Takes a UCS point and leaves a WCS one whose X and Y are moved to the spot of the world XY plane
// seen at the same screen position; Z stays the point's own WCS height. If the affine step fails,
// the plain WCS point remains.
void kxutTransToPlane(ZcGePoint3d& point) {
  const double refX[3] = {0.0, 0.0, 10.0};
  const double refY[3] = {0.0, 10.0, 0.0};
  double sx[3], sy[3];
  // The reference points are (0, 0), (0, 10) and (10, 0) at Z 0; three pairs are what an affine
  // map of the plane needs.
  for (int i = 0; i < 3; ++i) {
    double s[3] = {refX[i], refY[i], 0.0};
    TransInPlace(s, kWcs, kDcs, 0);
    sx[i] = s[0];
    sy[i] = s[1];
  }
  double world[3] = {point.x, point.y, point.z};
  TransInPlace(world, kUcs, kWcs, 0);
  point.set(world[0], world[1], world[2]);
  double screen[3] = {world[0], world[1], world[2]};
  TransInPlace(screen, kWcs, kDcs, 0);
  // The mathematics module's affine routine maps the screen position back
  // onto the reference points; it fails for collinear screen points.
  double rx[3] = {refX[0], refX[1], refX[2]};
  double ry[3] = {refY[0], refY[1], refY[2]};
  double ox = 0.0, oy = 0.0;
  if (KxMtRedirect::J_AFFTR(&sx[0], &sy[0], &sx[1], &sy[1], &sx[2], &sy[2], &screen[0], &screen[1], &rx[0], &ry[0],
                            &rx[1], &ry[1], &rx[2], &ry[2], &ox, &oy) != 0) {
    point.x = ox;
    point.y = oy;
  }
}

int kxutIsPlanView(ZcGiWorldDraw* draw) {
  resbuf rb{};
  ZcGeVector3d viewDir(0.0, 0.0, 1.0);
  // If VIEWDIR cannot be read, the preset Z axis stays and counts as a plan view.
  if (zcedGetVar(L"VIEWDIR", &rb) == RTNORM) viewDir.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  if (draw != nullptr && !kxbsIsDrawPreview()) {
    const int regen = static_cast<int>(draw->regenType());
    if (regen == 3 || regen == 4) return FALSE;
  }
  // The direction's length depends on the view, so it must be normalized before it can be compared
  // with the unit Z axis.
  viewDir.normalize(ZcGeContext::gTol);
  return viewDir.isEqualTo(ZcGeVector3d(0.0, 0.0, 1.0), ZcGeContext::gTol) ? TRUE : FALSE;
}
