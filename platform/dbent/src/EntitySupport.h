// Helpers shared by the simple curve entities (private to the component):
// angles and entity coordinate systems, filing checks, the grip-data
// wrapping of index grips, the generic object snaps of a curve, parameter
// lists for splitting, and listing.
#pragma once

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/ProxyObject.h>
#include <db/Resbuf.h>
#include <dbent/Curve.h>
#include <dbent/GripData.h>
#include <ge/Curve3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

class ZcGiWorldDraw;

class ZcDbDatabase;
class ZcDbExtents;

namespace kxp::ent {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;

// The point tolerance of the process (ZcGeContext::gTol).
double PointTol();

// An angle in [0, 2pi).
double NormAngle(double a);

bool IsFinite(const ZcGePoint3d& p);
bool IsFinite(const ZcGeVector3d& v);
// Finite, of a finite length above 1e-12 (so it can be made a unit vector).
bool IsValidNormal(const ZcGeVector3d& v);

// The entity coordinate system of a normal (arbitrary-axis rule): unit x and
// y axes in the plane, z = the unit normal.
void EcsAxes(const ZcGeVector3d& normal, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis, ZcGeVector3d& zAxis);
// ECS -> world (rotation only; the origin stays).
ZcGeMatrix3d EcsToWorld(const ZcGeVector3d& normal);
// The angle of a vector in the ECS of normal (the vector's in-plane part).
double AngleInEcs(const ZcGeVector3d& v, const ZcGeVector3d& normal);

// The thickness after a transformation: scaled by how much the transform
// stretches the normal direction, and negated when it turns it over
// relative to the transformed normal.
double TransformThickness(double thickness, const ZcGeVector3d& normal, const ZcGeMatrix3d& xform);

// The direction the view looks along (world), from a world-to-view matrix;
// zero when the matrix tells none.
ZcGeVector3d ViewDirection(const ZcGeMatrix3d& viewXform);

// --- filing ---

// Reads the class's record version (UInt32) and checks it: eMakeMeProxy
// for a version newer than maxVersion, eFilerError for 0.
Zcad::ErrorStatus ReadDwgVersion(ZcDbDwgFiler* filer, std::uint32_t maxVersion, std::uint32_t* versionRead = nullptr);

// Reads the groups of one DXF subclass: calls onItem for each item until
// the next subclass marker, extended data or the end of the object. onItem
// returns false to reject an item (then eInvalidDxfCode). Unknown groups
// are the caller's choice to accept.
template <class F>
Zcad::ErrorStatus ReadDxfGroups(ZcDbDxfFiler* filer, F onItem) {
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    if (filer->readItem(&rb) != Zcad::eOk) break;
    if (rb.restype == ZcDb::kDxfSubclass) {
      filer->pushBackItem();
      break;
    }
    if (!onItem(rb)) return filer->setError(Zcad::eInvalidDxfCode, L"\nError: bad value in group %d", rb.restype);
  }
  const Zcad::ErrorStatus es = filer->filerStatus();
  return es == Zcad::eEndOfFile ? Zcad::eOk : es;
}

// A point from a point item (all three coordinates).
inline ZcGePoint3d RbPoint(const resbuf& rb) {
  return ZcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}
inline ZcGeVector3d RbVector(const resbuf& rb) {
  return ZcGeVector3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}
// The subclass marker; eBadDxfSequence with a message when it is missing.
Zcad::ErrorStatus ExpectSubclass(ZcDbDxfFiler* filer, const wchar_t* name);

// --- grips ---

// The grip-data form from the index form: one grip per point, its
// application data the grip's index + 1 (so no grip has null data).
Zcad::ErrorStatus GripDataFromPoints(const ZcGePoint3dArray& points, ZcDbGripDataPtrArray& grips);
// The grip indices from the application data GripDataFromPoints made;
// eInvalidIndex for data that is no index below count.
Zcad::ErrorStatus IndicesFromGripAppData(const ZcDbVoidPtrArray& appData, int count, ZcDbIntArray& indices);

// --- object snaps of a curve ---

// What a curve class adds to the generic snaps.
struct SnapExtras {
  bool hasCenter = false;
  ZcGePoint3d center;
  std::vector<ZcGePoint3d> quadrants;  // only those on the curve
  bool hasNode = false;
  ZcGePoint3d node;
  bool hasInsertion = false;
  ZcGePoint3d insertion;
};
// The snap points of a curve entity for one mode: end points (open curves),
// the middle by length, centre and quadrants (from extras), the nearest
// point to the pick point seen along the view direction, the feet of the
// perpendiculars and the tangent points from lastPoint. ge is the curve's
// geometry; extend: lines take perpendicular feet on their extension.
Zcad::ErrorStatus CurveSnapPoints(const ZcDbCurve* curve, const ZcGeCurve3d& ge, const SnapExtras& extras,
                                  ZcDb::OsnapMode mode, const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                  const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds);

// --- splitting ---

// The split parameters inside (lo, hi), sorted, without duplicates (within
// tol). eInvalidInput when a parameter lies outside [lo, hi] by more than
// tol or is not finite. For a periodic curve (closed) parameters are first
// brought into [lo, lo + period).
Zcad::ErrorStatus InnerSplitParams(const ZcGeDoubleArray& params, double lo, double hi, bool periodic,
                                   std::vector<double>& out);

// Deletes the entities of an array of new entities and empties it (an
// operation that fails after making some pieces leaves nothing behind).
void DeleteEntities(ZcDbVoidPtrArray& entities, int fromIndex = 0);

// --- listing ---

// The database whose settings apply to an entity: its own, else the
// working one (may be null).
ZcDbDatabase* SettingsDatabase(const ZcDbEntity* entity);
// Prints "\n<label> X=... Y=... Z=..." and "\n<label> value" lines with the
// linear precision of the database.
void ListPoint(const ZcDbEntity* entity, const wchar_t* label, const ZcGePoint3d& p);
void ListVector(const ZcDbEntity* entity, const wchar_t* label, const ZcGeVector3d& v);
void ListValue(const ZcDbEntity* entity, const wchar_t* label, double value);

// Copies the common properties (layer, colour, line type ...) of src to a
// new entity that is not in a database (no open checks on the copy).
void CopyProperties(const ZcDbEntity* src, ZcDbEntity* dst);

}  // namespace kxp::ent

namespace kxp::ent {

// The one sub-entity of a simple entity: the edge with marker 1 (the
// entity draws all its geometry under that selection marker).
constexpr Adesk::GsMarker kEdgeMarker = 1;
// Sets kEdgeMarker for a line or arc drawn on its own. One drawn inside
// another entity's picture (a piece of an exploded outline) keeps the marker
// its caller set for it, so that the caller's numbering of its pieces holds.
void SetPieceMarker(ZcGiWorldDraw* mode);
Zcad::ErrorStatus SimpleSubentPaths(const ZcDbEntity* entity, ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                    int& numPaths, ZcDbFullSubentPath*& subentPaths);
Zcad::ErrorStatus SimpleGsMarkers(const ZcDbFullSubentPath& subPath, ZcArray<Adesk::GsMarker>& gsMarkers);
// A copy of the entity for its edge path; null for any other path.
ZcDbEntity* SimpleSubentPtr(const ZcDbEntity* entity, const ZcDbFullSubentPath& id);

// A stable class id: {6B1C2A10-4E2F-4D8A-9C11-00000000xxxx} with the code.
Zcad::ErrorStatus ClassId(GUID* pClsid, unsigned code);

}  // namespace kxp::ent

namespace kxp::ent {
// The tolerance for "lies on the curve" near points of magnitude scale:
// the point tolerance, grown with the size of the coordinates so that
// rounding of large coordinates does not count as a miss.
inline double OnTol(double scale) { return std::max(PointTol() * 10.0, std::fabs(scale) * 1e-12); }
inline double Magnitude(const ZcGePoint3d& p) {
  return std::max(std::fabs(p.x), std::max(std::fabs(p.y), std::fabs(p.z)));
}
}  // namespace kxp::ent

namespace kxp::ent {

// The frame of a circle: centre, unit axes x, y (the entity coordinate
// system of the normal), unit normal n, radius.
struct CircleFrame {
  ZcGePoint3d c;
  ZcGeVector3d x, y, n;
  double r = 0.0;
  CircleFrame(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius) : c(center), r(radius) {
    EcsAxes(normal, x, y, n);
  }
  ZcGePoint3d at(double a) const { return c + (x * std::cos(a) + y * std::sin(a)) * r; }
  ZcGeVector3d d1(double a) const { return (x * -std::sin(a) + y * std::cos(a)) * r; }
  ZcGeVector3d d2(double a) const { return (x * -std::cos(a) + y * -std::sin(a)) * r; }
  // The angle of a point's projection onto the plane, in [0, 2pi).
  double angleOf(const ZcGePoint3d& p) const {
    const ZcGeVector3d v = p - c;
    return NormAngle(std::atan2(v.dotProduct(y), v.dotProduct(x)));
  }
  // How far a point is from the circle.
  double distance(const ZcGePoint3d& p) const {
    const ZcGeVector3d v = p - c;
    const double h = v.dotProduct(n);
    const double inPlane = (v - n * h).length();
    return std::sqrt(h * h + (inPlane - r) * (inPlane - r));
  }
  ZcGePoint3d ocsCenter() const { return ZcGePoint3d(c.asVector().dotProduct(x), c.asVector().dotProduct(y), c.asVector().dotProduct(n)); }
};

// A point given in the entity coordinate system of normal, in world
// coordinates (the sum a DXF reader forms: x * ocs.x + y * ocs.y + n * ocs.z).
ZcGePoint3d OcsPointToWorld(const ZcGePoint3d& ocs, const ZcGeVector3d& normal);

// The coordinates to write for a world point in the entity coordinate system
// of normal. The turn to world and back is not exact in floating point, so a
// point read from a file would move in its last digits on every trip; the
// point as read (kept) is written again while it still gives the world point
// exactly, else the point is computed from the world point.
ZcGePoint3d OcsPointToWrite(const ZcGePoint3d& world, const ZcGeVector3d& normal, bool haveKept,
                            const ZcGePoint3d& kept);

// The native filing of a kept point: an entity record writes its next
// version, with the kept point at its end, only while the kept point is
// still the one written and differs from the one computed from the world
// point (so records that need none keep their bytes).
bool KeptOcsPointNeeded(const ZcGePoint3d& world, const ZcGeVector3d& normal, bool haveKept, const ZcGePoint3d& kept);

// The world extents of a circular arc from angle a0 over sweep (exact: the
// end points and the axis extremes inside the sweep), with its thickness.
void ArcExtents(const CircleFrame& f, double a0, double sweep, double thickness, ZcDbExtents& extents);

// A conic from a centre and two conjugate semi-diameters u, v (the points
// c + u cos t + v sin t for t from t0 to t1, a full turn when closed): a
// ZcDbCircle or ZcDbArc when the conic is a circle, else a ZcDbEllipse.
// eDegenerateGeometry when u and v are dependent. Defined with the ellipse.
// The principal semi-axes of the conic c + u cos t + v sin t: A the major
// (|A| >= |B|), B the minor, with p(t) = c + A cos(t - theta0) + B sin(t -
// theta0). False when u and v are dependent. Defined with the ellipse.
bool PrincipalAxes(const ZcGeVector3d& u, const ZcGeVector3d& v, ZcGeVector3d& A, ZcGeVector3d& B, double& theta0);
Zcad::ErrorStatus MakeConic(const ZcGePoint3d& c, const ZcGeVector3d& u, const ZcGeVector3d& v, double t0,
                            double t1, bool closed, ZcDbCurve*& result);

}  // namespace kxp::ent

namespace kxp::ent {
// A new spline entity (properties from props) for a line segment or an
// elliptical arc geometry curve, exact as a NURBS. eNotApplicable for other
// kinds, and while the component has no spline entity.
Zcad::ErrorStatus SplineFromGe(const ZcGeCurve3d& ge, const ZcDbEntity* props, ZcDbSpline*& spline);
}  // namespace kxp::ent

namespace kxp::ent {
// A DXF item as kept groups: a point gives one real group per coordinate; a
// handle that names no object of the drawing is not kept.
void KeepDxfGroup(const resbuf& rb, std::vector<kxp::KeptDxfGroup>& out);
// Kept groups written back (a point from its three coordinates; an object
// that no longer exists is left out).
void WriteKeptDxfGroups(ZcDbDxfFiler* filer, const std::vector<kxp::KeptDxfGroup>& groups);
}  // namespace kxp::ent
