/*
 * Implements a planar polyline as a list of 2D vertices that share one normal and one elevation;
 * each vertex holds the bulge and widths of the segment that starts at it. Geometry is worked out
 * in plane coordinates: a parameter is split into segment number and fraction, segOf builds a
 * BulgeSeg for that segment, and toWorld lifts the result into space. Setters check their input
 * first, then call assertWriteEnabled, then change members. The cached length table relies on that
 * call, as it is keyed on the write serial. Two file-scope objects register a draw hook and a
 * curve converter during static initialisation.
 */
#include <dbent/Polyline.h>

#include <db/BlockTableRecord.h>
#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/EntityIntersect.h>
#include <dbent/Line.h>
#include <dbent/Polyline2d.h>
#include <dbent/Spline.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <gi/EntityDrawable.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "BulgeGeom.h"
#include "CurveSplines.h"
#include "EntitySupport.h"

#include <algorithm>

// The class name given here is the subclass marker that dxfOutFields writes and dxfInFields
// expects, so the strings have to stay the same.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPolyline, L"AcDbPolyline", ZcDbCurve, L"LWPOLYLINE")

using namespace kxp::ent;

namespace {

// Written by dwgOutFields ahead of the fields and handed to ReadDwgVersion when reading, so a
// change in the order or number of fields has to be reflected here and in both methods.
constexpr std::uint32_t kPolylineVersion = 1;
// Most vertices a reader accepts (a count beyond is a damaged record).
constexpr std::uint32_t kPolylineMaxVertices = 1u << 24;

// Guards the places where points come in: a NaN or infinity stored in a vertex would spread into
// lengths, extents and closest-point searches, where comparisons with NaN are false.
bool polylineFinite2(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Callers pass the size of the coordinates or the radius in play, so the on-curve tests scale
// through OnTol and need no fixed distance of their own.
double planeTol(double scale) { return OnTol(scale); }

// Draws segments [from, from + count) of a polyline through a geometry:
// straight runs as polylines, arcs as circular arcs, segments with width as
// filled outlines. Each segment carries its selection marker (index + 1)
// when traits are given.
bool drawSegments(const ZcDbPolyline& pl, unsigned int from, unsigned int count, const ZcGiGeometry& geom,
                  ZcGiSubEntityTraits* traits);

// Without traits no markers or fill types are set. A numSegs of 0 means every segment from
// fromIndex on, as drawSegments reads it.
bool plineHook(const ZcDbPolyline& pline, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs,
               const ZcGiGeometry& geometry) {
  return drawSegments(pline, fromIndex, numSegs, geometry, nullptr);
}

// The polyline draws itself through ZcGiGeometry::pline once this library is
// loaded.
struct InstallPlineHook {
  InstallPlineHook() { kxp::SetPlineDrawHook(&plineHook); }
} gInstallPlineHook;

// Geometry curves become lightweight polylines when they are chains of
// lines and arcs.
Zcad::ErrorStatus plineFromGe(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve, const ZcGeVector3d* normal,
                              const ZcGeTol& tol) {
  // Cleared before any test, so a refused curve leaves the caller with a null pointer.
  pDbCurve = nullptr;
  // Just composite curves are taken here. A lone line or arc is refused, although setFromZcGeCurve
  // itself would accept it as a chain of one part.
  if (geCurve.type() != ZcGe::kCompositeCrv3d) return Zcad::eInvalidInput;
  auto* pl = new ZcDbPolyline();
  // setFromZcGeCurve takes a pointer to a non-const normal, so the caller's const vector is copied
  // into a local first.
  ZcGeVector3d n;
  if (normal != nullptr) n = *normal;
  if (pl->setFromZcGeCurve(geCurve, normal != nullptr ? &n : nullptr, tol) != Zcad::eOk) {
    delete pl;
    return Zcad::eInvalidInput;
  }
  // From here the caller owns the new polyline; on the failure path above it was deleted.
  pDbCurve = pl;
  return Zcad::eOk;
}

struct RegisterConverter {
  RegisterConverter() { kxp::RegisterGeCurveConverter(&plineFromGe); }
} gRegisterConverter;

}  // namespace

ZcDbPolyline::ZcDbPolyline() = default;
// The number is a hint for memory alone: no vertices are created, and the reservation stops at
// 65536 so that a huge number does not claim memory up front.
ZcDbPolyline::ZcDbPolyline(unsigned int num) { mVerts.reserve(std::min(num, 1u << 16)); }
ZcDbPolyline::~ZcDbPolyline() = default;

// --- plane mapping ---

ZcGePoint3d ZcDbPolyline::toWorld(const ZcGePoint2d& p) const {
  // Plane coordinates run along the axes that EcsAxes derives from the normal, and the elevation
  // is added along the third. With axes equal to world X, Y, Z and elevation 5, plane point (2, 3)
  // becomes (2, 3, 5).
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  return ZcGePoint3d::kOrigin + x * p.x + y * p.y + z * mElevation;
}

// Directions and differences of points have no position, so the elevation is left out here.
// Derivatives and the start vectors of arcs go through this overload; sending them through the
// point overload would add the elevation to them.
ZcGeVector3d ZcDbPolyline::toWorld(const ZcGeVector2d& v) const {
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  return x * v.x + y * v.y;
}

// Drops the distance along the normal, so a point off the plane is projected onto it without
// notice. Callers that need the point to lie in the plane, such as getParamAtPoint, compare its
// height with mElevation themselves.
ZcGePoint2d ZcDbPolyline::toPlane(const ZcGePoint3d& p) const {
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  return ZcGePoint2d(p.asVector().dotProduct(x), p.asVector().dotProduct(y));
}

// Four vertices give 3 segments when open and 4 when closed; fewer than two give none. Two closed
// vertices give 2 segments, out and back.
unsigned int ZcDbPolyline::numSegs() const {
  const auto n = static_cast<unsigned int>(mVerts.size());
  if (n < 2) return 0;
  return mClosed ? n : n - 1;
}

// The modulo makes the closing segment run from the last vertex to vertex 0. On a false return the
// outputs are untouched.
bool ZcDbPolyline::segEnds(unsigned int index, ZcGePoint2d& a, ZcGePoint2d& b, double& bulge) const {
  if (index >= numSegs()) return false;
  a = mVerts[index].pt;
  b = mVerts[(index + 1) % mVerts.size()].pt;
  bulge = mVerts[index].bulge;
  return true;
}

namespace {
// From w just the position is used, because bulge and widths of a segment belong to its first
// vertex.
BulgeSeg segOf(const ZcDbPolyline::Vertex& v, const ZcDbPolyline::Vertex& w) { return BulgeSeg(v.pt, w.pt, v.bulge); }
}  // namespace

// Splits a parameter into segment and fraction: 1.25 gives segment 1 and t 0.25. Values slightly
// outside the range are pulled in, by up to 4e-10 for three segments. The outputs are set only
// when the result is true.
bool ZcDbPolyline::locate(double param, unsigned int& seg, double& t) const {
  const unsigned int ns = numSegs();
  if (!std::isfinite(param) || ns == 0) return false;
  const double end = static_cast<double>(ns);
  const double tol = 1e-10 * (1.0 + end);
  if (param < -tol || param > end + tol) return false;
  param = std::clamp(param, 0.0, end);
  double fl = std::floor(param);
  // The end parameter belongs to the last segment: with three segments, 3.0 floors to 3, is pulled
  // back to 2 and leaves t = 1. Without this the segment number would be one past the last.
  if (fl >= end) fl = end - 1.0;
  seg = static_cast<unsigned int>(fl);
  t = param - fl;
  return true;
}

// --- vertices ---

unsigned int ZcDbPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<unsigned int>(mVerts.size());
}

Zcad::ErrorStatus ZcDbPolyline::addVertexAt(unsigned int index, const ZcGePoint2d& pt, double bulge, double startWidth,
                                            double endWidth) {
  // An index equal to the vertex count is allowed and appends.
  if (index > mVerts.size()) return Zcad::eInvalidIndex;
  if (!polylineFinite2(pt) || !std::isfinite(bulge) || !std::isfinite(startWidth) || !std::isfinite(endWidth))
    return Zcad::eInvalidInput;
  assertWriteEnabled();
  Vertex v;
  v.pt = pt;
  v.bulge = bulge;
  // Negative widths are folded into the single value -1.0, the same mark that setConstantWidth
  // writes. Readers pass stored widths through effWidth and do not use them directly.
  v.startWidth = startWidth < 0.0 ? -1.0 : startWidth;
  v.endWidth = endWidth < 0.0 ? -1.0 : endWidth;
  mVerts.insert(mVerts.begin() + index, v);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::removeVertexAt(unsigned int index) {
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  // The vertex before the removed one keeps its bulge and widths, which from now on describe the
  // joined segment to the next remaining vertex.
  mVerts.erase(mVerts.begin() + index);
  return Zcad::eOk;
}

// With reuse the list is cut to numVerts but not grown: from five vertices, 3 leaves three and 8
// leaves five. Without reuse the list is emptied and numVerts is ignored.
void ZcDbPolyline::reset(bool reuse, unsigned int numVerts) {
  assertWriteEnabled();
  if (!reuse) {
    mVerts.clear();
    return;
  }
  if (numVerts < mVerts.size()) mVerts.resize(numVerts);
}

Zcad::ErrorStatus ZcDbPolyline::getPointAt(unsigned int index, ZcGePoint2d& pt) const {
  assertReadEnabled();
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  pt = mVerts[index].pt;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getPointAt(unsigned int index, ZcGePoint3d& pt) const {
  assertReadEnabled();
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  pt = toWorld(mVerts[index].pt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::setPointAt(unsigned int index, const ZcGePoint2d& pt) {
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  if (!polylineFinite2(pt)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mVerts[index].pt = pt;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  assertReadEnabled();
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  bulge = mVerts[index].bulge;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  if (!std::isfinite(bulge)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mVerts[index].bulge = bulge;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  assertReadEnabled();
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  // Hands out the effective widths, so writing the result back through setWidthsAt stores explicit
  // numbers and the vertex no longer follows the constant width.
  startWidth = effWidth(mVerts[index].startWidth);
  endWidth = effWidth(mVerts[index].endWidth);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  if (index >= mVerts.size()) return Zcad::eInvalidIndex;
  if (!std::isfinite(startWidth) || !std::isfinite(endWidth)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mVerts[index].startWidth = startWidth < 0.0 ? -1.0 : startWidth;
  mVerts[index].endWidth = endWidth < 0.0 ? -1.0 : endWidth;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::minimizeMemory() {
  assertWriteEnabled();
  mVerts.shrink_to_fit();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::maximizeMemory() {
  assertReadEnabled();
  return Zcad::eOk;
}

// --- segments ---

ZcDbPolyline::SegType ZcDbPolyline::segType(unsigned int index) const {
  assertReadEnabled();
  if (mVerts.empty()) return kEmpty;
  // A single vertex has no segment, so index 0 reports a point and other indices report nothing
  // there.
  if (mVerts.size() == 1) return index == 0 ? kPoint : kEmpty;
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge)) return kEmpty;
  // Tested before the bulge: a segment whose ends coincide has no usable arc, whatever its bulge
  // says.
  if (a.isEqualTo(b)) return kCoincident;
  return std::fabs(bulge) > kBulgeEps ? kArc : kLine;
}

Zcad::ErrorStatus ZcDbPolyline::getLineSegAt(unsigned int index, ZcGeLineSeg2d& ln) const {
  assertReadEnabled();
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge)) return Zcad::eInvalidIndex;
  // A segment with coincident ends is handed out as a zero-length line even when it has a bulge,
  // because getArcSegAt refuses it.
  if (std::fabs(bulge) > kBulgeEps && !a.isEqualTo(b)) return Zcad::eNotApplicable;
  ln.set(a, b);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getLineSegAt(unsigned int index, ZcGeLineSeg3d& ln) const {
  assertReadEnabled();
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge)) return Zcad::eInvalidIndex;
  if (std::fabs(bulge) > kBulgeEps && !a.isEqualTo(b)) return Zcad::eNotApplicable;
  ln.set(toWorld(a), toWorld(b));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getArcSegAt(unsigned int index, ZcGeCircArc2d& arc) const {
  assertReadEnabled();
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge)) return Zcad::eInvalidIndex;
  const BulgeSeg s(a, b, bulge);
  if (!s.isArc() || a.isEqualTo(b)) return Zcad::eNotApplicable;
  const ZcGePoint2d c = s.center();
  // The angles run from 0 to the size of the sweep, measured from the vector that points from the
  // centre to the start vertex. The direction is given by the last argument, which is true for a
  // negative bulge, so the arc still starts at a.
  arc.set(c, s.radius(), 0.0, std::fabs(s.sweep()), a - c, bulge < 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getArcSegAt(unsigned int index, ZcGeCircArc3d& arc) const {
  assertReadEnabled();
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge)) return Zcad::eInvalidIndex;
  const BulgeSeg s(a, b, bulge);
  if (!s.isArc() || a.isEqualTo(b)) return Zcad::eNotApplicable;
  const ZcGePoint2d c = s.center();
  // A 3D arc turns counter-clockwise about its own normal, so a clockwise segment is given the
  // reversed normal. The sweep stays positive and the arc still runs from a to b.
  const ZcGeVector3d n = bulge > 0.0 ? mNormal : -mNormal;
  arc.set(toWorld(c), n, toWorld(a - c), s.radius(), 0.0, std::fabs(s.sweep()));
  return Zcad::eOk;
}

bool ZcDbPolyline::onSegAt(unsigned int index, const ZcGePoint2d& pt2d, double& param) const {
  assertReadEnabled();
  ZcGePoint2d a, b;
  double bulge = 0.0;
  if (!segEnds(index, a, b, bulge) || !polylineFinite2(pt2d)) return false;
  const BulgeSeg s(a, b, bulge);
  const double t = s.closestT(pt2d);
  // The tolerance follows the largest coordinate among the point and the segment's start, as
  // rounding error grows with the distance from the origin.
  const double scale = std::max({std::fabs(pt2d.x), std::fabs(pt2d.y), std::fabs(a.x), std::fabs(a.y)});
  if (s.point(t).distanceTo(pt2d) > planeTol(scale)) return false;
  // The result is a parameter of the whole polyline, not of the segment: halfway along segment 2
  // gives 2.5. It is left alone when the point is off the segment.
  param = index + t;
  return true;
}

// --- properties ---

void ZcDbPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  mClosed = closed;
}

// Looks at vertices that start a segment, with the kBulgeEps threshold. The bulge stored on the
// last vertex of an open polyline has no segment and does not count.
bool ZcDbPolyline::isOnlyLines() const {
  assertReadEnabled();
  for (unsigned int i = 0; i < numSegs(); ++i)
    if (std::fabs(mVerts[i].bulge) > kBulgeEps) return false;
  return true;
}

// Unlike isOnlyLines, this tests the stored value of every vertex against exact zero, so both can
// be true at once, for example when just the last vertex of an open polyline has a bulge.
bool ZcDbPolyline::hasBulges() const {
  assertReadEnabled();
  for (const Vertex& v : mVerts)
    if (v.bulge != 0.0) return true;
  return false;
}

bool ZcDbPolyline::hasWidth() const {
  assertReadEnabled();
  for (const Vertex& v : mVerts)
    if (effWidth(v.startWidth) != 0.0 || effWidth(v.endWidth) != 0.0) return true;
  return false;
}

bool ZcDbPolyline::isPlinegen() const {
  assertReadEnabled();
  return mPlinegen;
}

void ZcDbPolyline::setPlinegen(bool on) {
  assertWriteEnabled();
  mPlinegen = on;
}

double ZcDbPolyline::elevation() const {
  assertReadEnabled();
  return mElevation;
}

void ZcDbPolyline::setElevation(double elev) {
  // There is no status to return, so a value that is not finite is ignored and the old elevation
  // stays.
  if (!std::isfinite(elev)) return;
  assertWriteEnabled();
  mElevation = elev;
}

double ZcDbPolyline::thickness() const {
  assertReadEnabled();
  return mThickness;
}

Zcad::ErrorStatus ZcDbPolyline::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

// The widths of all vertices, the last one of an open polyline included, have to be exactly equal.
// When they differ, the status is eNotApplicable and width is 0. With no vertices the stored
// constant is returned.
Zcad::ErrorStatus ZcDbPolyline::getConstantWidth(double& width) const {
  assertReadEnabled();
  width = 0.0;
  if (mVerts.empty()) {
    width = mConstWidth;
    return Zcad::eOk;
  }
  const double w = effWidth(mVerts[0].startWidth);
  for (const Vertex& v : mVerts)
    if (effWidth(v.startWidth) != w || effWidth(v.endWidth) != w) return Zcad::eNotApplicable;
  width = w;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::setConstantWidth(double width) {
  if (!std::isfinite(width) || width < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mConstWidth = width;
  // The individual widths are overwritten with the mark, so that effWidth leads each vertex back
  // to the new constant; a width left in place would still override it.
  for (Vertex& v : mVerts) v.startWidth = v.endWidth = -1.0;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbPolyline::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbPolyline::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Plane coordinates and elevation keep their numbers, so a new normal turns the whole polyline
  // in space. It is stored with unit length because the elevation and dot products treat it as
  // such.
  mNormal = normal.normal();
  return Zcad::eOk;
}

double ZcDbPolyline::length() const {
  assertReadEnabled();
  if (numSegs() == 0) return 0.0;
  return lengthTable().toVertex.back();
}

// Entry i is the distance from the start to vertex i: pieces of 3 and 4 give 0, 3, 7. The table is
// rebuilt when the write serial, the vertex count or the closed flag differs from the stored ones.
// The reference points at a member that the next rebuild overwrites, so do not hold it across a
// change.
const ZcDbPolyline::LengthTable& ZcDbPolyline::lengthTable() const {
  LengthTable& table = mLengths;
  if (table.built && table.serial == writeSerial() && table.verts == mVerts.size() && table.closed == mClosed)
    return table;
  // Summed in the order a walk from the start takes, so a distance from the
  // table is the very number the walk gives.
  const unsigned int ns = numSegs();
  table.toVertex.resize(static_cast<std::size_t>(ns) + 1);
  table.toVertex[0] = 0.0;
  double len = 0.0;
  bool ordered = true;
  for (unsigned int i = 0; i < ns; ++i) {
    const double piece = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]).length();
    // Written as a negated comparison so that a NaN length is caught too. Such a table is not
    // ascending, and getParamAtDist then walks it and does no binary search.
    if (!(piece >= 0.0)) ordered = false;
    len += piece;
    table.toVertex[static_cast<std::size_t>(i) + 1] = len;
  }
  table.serial = writeSerial();
  table.verts = mVerts.size();
  table.closed = mClosed;
  table.ordered = ordered;
  table.built = true;
  return table;
}

// --- conversion ---

Zcad::ErrorStatus ZcDbPolyline::convertFrom(ZcDbEntity*& pPolyline, bool transferId) {
  // The caller's pointer is changed only when transferId is true and everything succeeds;
  // otherwise it still points at the source.
  if (pPolyline == nullptr) return Zcad::eNullEntityPointer;
  ZcDb2dPolyline* src = ZcDb2dPolyline::cast(pPolyline);
  if (src == nullptr) return Zcad::eNotThatKindOfClass;
  // Simple and curve-fit polylines can be held by vertices with bulges; other types are refused
  // before anything changes.
  if (src->polyType() != ZcDb::k2dSimplePoly && src->polyType() != ZcDb::k2dFitCurvePoly)
    return Zcad::eIllegalEntityType;
  // With transferId this object is to be added to the source's block, which is not possible for
  // one that already lives in a database.
  if (transferId && isDatabaseResident()) return Zcad::eAlreadyInDb;
  // Vertices are gathered in a local list, so a failed collection leaves this polyline as it was.
  std::vector<Vertex> verts;
  Zcad::ErrorStatus es = kxp::Collect2dVertices(src, [&](const ZcGePoint3d& ecs, double bulge, double sw, double ew) {
    Vertex v;
    v.pt = ZcGePoint2d(ecs.x, ecs.y);
    v.bulge = bulge;
    v.startWidth = sw;
    v.endWidth = ew;
    verts.push_back(v);
  });
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  mVerts = std::move(verts);
  mClosed = src->isClosed();
  mPlinegen = src->isLinetypeGenerationOn();
  mElevation = src->elevation();
  mThickness = src->thickness();
  mNormal = src->normal();
  // There is room for one constant width, so the source's defaults are taken when start and end
  // agree and 0 is used otherwise. The vertices bring the widths that were collected with them.
  mConstWidth = src->defaultStartWidth() == src->defaultEndWidth() ? src->defaultStartWidth() : 0.0;
  setPropertiesFrom(src);
  if (!transferId) return Zcad::eOk;
  if (src->isDatabaseResident()) {
    ZcDbBlockTableRecord* block = nullptr;
    es = zcdbOpenObject(block, src->ownerId(), ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    es = block->appendZcDbEntity(this);
    block->close();
    if (es != Zcad::eOk) return es;
    // The source is erased after the new entity has been appended, so a failed append does not
    // lose it. Erasing needs write access, which the caller may not have opened it with.
    if (!src->isWriteEnabled()) src->upgradeOpen();
    src->erase();
    src->close();
  } else {
    // A source outside any database is simply deleted, so other pointers to it are invalid after
    // this call.
    delete src;
  }
  pPolyline = this;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::convertTo(ZcDb2dPolyline*& pPolyline, bool transferId) {
  assertReadEnabled();
  pPolyline = nullptr;
  auto* out = new ZcDb2dPolyline();
  out->setPropertiesFrom(this);
  out->setPolyType(ZcDb::k2dSimplePoly);
  out->setNormal(mNormal);
  out->setElevation(mElevation);
  out->setThickness(mThickness);
  if (mClosed) out->makeClosed();
  out->setLinetypeGenerationOn(mPlinegen);
  out->setDefaultStartWidth(mConstWidth);
  out->setDefaultEndWidth(mConstWidth);
  for (const Vertex& v : mVerts) {
    // A vertex of the heavier type holds a 3D position, so the elevation goes in as z. Widths are
    // resolved through effWidth because the -1.0 mark belongs to this class.
    auto* vx = new ZcDb2dVertex(ZcGePoint3d(v.pt.x, v.pt.y, mElevation), v.bulge, effWidth(v.startWidth),
                                effWidth(v.endWidth));
    // An appended vertex belongs to the new polyline; one that is refused has to be freed here.
    if (out->appendVertex(vx) != Zcad::eOk) delete vx;
  }
  // With transferId false, or for a polyline outside a database, this object stays and the caller
  // gets a separate new one. When an open or append fails, the new one is deleted and this object
  // is not erased.
  if (transferId && isDatabaseResident()) {
    ZcDbBlockTableRecord* block = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(block, ownerId(), ZcDb::kForWrite);
    if (es != Zcad::eOk) {
      delete out;
      return es;
    }
    es = block->appendZcDbEntity(out);
    block->close();
    if (es != Zcad::eOk) {
      delete out;
      return es;
    }
    if (!isWriteEnabled()) upgradeOpen();
    erase();
  }
  pPolyline = out;
  return Zcad::eOk;
}

// --- drawing ---

namespace {

// The outline of a segment with widths (ws at the start, we at the end), in
// plane coordinates.
void widthOutline(const BulgeSeg& s, double ws, double we, std::vector<ZcGePoint2d>& out) {
  out.clear();
  // Arcs are cut into steps of at most a 32nd of half a turn, so a quarter circle takes about 8
  // steps and a short arc at least 4. A straight segment needs just its two ends.
  const int n = s.isArc() ? std::max(4, static_cast<int>(std::ceil(std::fabs(s.sweep()) / (kPi / 32.0)))) : 1;
  std::vector<ZcGePoint2d> left, right;
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    ZcGeVector2d d = s.deriv1(t);
    // Coincident ends give no direction; a fixed one avoids dividing by zero in the next step.
    if (d.length() <= 0.0) d = ZcGeVector2d(1.0, 0.0);
    d = d / d.length();
    const ZcGeVector2d l = d.perpVector();
    // The width runs linearly from start to end and lies half on each side: from 2 to 4, the
    // middle has width 3 and an offset of 1.5.
    const double hw = 0.5 * (ws + (we - ws) * t);
    const ZcGePoint2d p = s.point(t);
    left.push_back(p + l * hw);
    right.push_back(p - l * hw);
  }
  // The left side forwards and then the right side backwards make one ring whose edges do not
  // cross between the sides.
  out = left;
  for (auto it = right.rbegin(); it != right.rend(); ++it) out.push_back(*it);
}

// A true result from a geometry call means stop, so it ends the loop and this returns false. Reads
// the polyline through its public getters, which also resolve the widths.
bool drawSegments(const ZcDbPolyline& pl, unsigned int from, unsigned int count, const ZcGiGeometry& geom,
                  ZcGiSubEntityTraits* traits) {
  const unsigned int n = pl.numVerts();
  if (n == 0) return true;
  ZcGeMatrix3d ecs;
  pl.getEcs(ecs);
  const ZcGeVector3d nrm = pl.normal();
  const double elev = pl.elevation();
  const double thick = pl.thickness();
  auto world = [&](const ZcGePoint2d& p) {
    // The matrix from getEcs only rotates, so the elevation has to go in as z before the
    // transform.
    ZcGePoint3d q(p.x, p.y, elev);
    q.transformBy(ecs);
    return q;
  };
  // A lone vertex is drawn as a line of zero length with marker 1, the one marker that
  // getSubentPathsAtGsMarker accepts for such a polyline.
  if (n == 1) {
    ZcGePoint2d p;
    pl.getPointAt(0, p);
    const ZcGePoint3d pts[2] = {world(p), world(p)};
    if (traits != nullptr) traits->setSelectionMarker(1);
    return !geom.polyline(2, pts);
  }
  const unsigned int ns = pl.isClosed() ? n : n - 1;
  // A count of 0 runs to the end, and a range that is too long is cut: from 1 with count 5 on
  // three segments draws segments 1 and 2.
  const unsigned int last = count == 0 ? ns : std::min(ns, from + count);
  const ZcGeVector3d up = nrm * thick;
  for (unsigned int i = from; i < last; ++i) {
    ZcGePoint2d a, b;
    double bulge = 0.0, ws = 0.0, we = 0.0;
    pl.getPointAt(i, a);
    pl.getPointAt((i + 1) % n, b);
    pl.getBulgeAt(i, bulge);
    pl.getWidthsAt(i, ws, we);
    const BulgeSeg s(a, b, bulge);
    // Markers start at 1 because 0 stands for no marker. The sub-entity methods rely on this and
    // turn marker m back into segment m - 1.
    if (traits != nullptr) traits->setSelectionMarker(static_cast<Adesk::GsMarker>(i) + 1);
    if (ws > 0.0 || we > 0.0) {
      std::vector<ZcGePoint2d> outline;
      widthOutline(s, ws, we, outline);
      std::vector<ZcGePoint3d> pts;
      for (const ZcGePoint2d& p : outline) pts.push_back(world(p));
      ZcGiFillType old = kZcGiFillNever;
      if (traits != nullptr) {
        // Filling is needed for the outline alone; the previous type is put back so that later
        // thin segments are drawn with the caller's setting.
        old = traits->fillType();
        traits->setFillType(kZcGiFillAlways);
      }
      if (geom.polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data())) return false;
      if (traits != nullptr) traits->setFillType(old);
      continue;
    }
    // With thickness, the segment is drawn a second time, shifted along the normal. A negative
    // thickness works the same way and shifts to the other side.
    for (int level = 0; level < (thick != 0.0 ? 2 : 1); ++level) {
      const ZcGeVector3d shift = level == 0 ? ZcGeVector3d() : up;
      if (s.isArc()) {
        const ZcGePoint2d c = s.center();
        const ZcGeVector3d n3 = bulge > 0.0 ? nrm : -nrm;
        ZcGePoint3d cw = world(c);
        // Both points carry the elevation, so it cancels in the difference and leaves the vector
        // from centre to start.
        ZcGeVector3d start = world(a) - cw;
        if (geom.circularArc(cw + shift, s.radius(), n3, start, std::fabs(s.sweep()))) return false;
      } else {
        const ZcGePoint3d pts[2] = {world(a) + shift, world(b) + shift};
        if (geom.polyline(2, pts)) return false;
      }
    }
    if (thick != 0.0) {
      // Each segment draws the upright edge at its start. For a closed polyline that covers every
      // vertex; an open one has a last vertex that starts no segment, so its edge is added below.
      const ZcGePoint3d side[2] = {world(a), world(a) + up};
      if (geom.polyline(2, side)) return false;
      if (!pl.isClosed() && i + 1 == ns) {
        const ZcGePoint3d side2[2] = {world(b), world(b) + up};
        if (geom.polyline(2, side2)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ZcDbPolyline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  // A count of 0 from index 0 draws all segments. The true result tells the graphics system that
  // no separate pass for each viewport is needed.
  drawSegments(*this, 0, 0, mode->geometry(), &mode->subEntityTraits());
  return true;
}

void ZcDbPolyline::list() const {
  ZcDbCurve::list();
  kxp::CommandLinePrintf(L"\n%s", mClosed ? L"Closed" : L"Open");
  if (mConstWidth != 0.0) ListValue(this, L"Constant width", mConstWidth);
  if (mElevation != 0.0) ListValue(this, L"elevation", mElevation);
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) ListVector(this, L"Extrusion direction", mNormal);
  double area = 0.0;
  // For an open polyline this is the area closed off by the straight line from its end back to its
  // start.
  getArea(area);
  ListValue(this, L"area", area);
  ListValue(this, mClosed ? L"perimeter" : L"length", length());
  for (const Vertex& v : mVerts) {
    ListPoint(this, L"at point", toWorld(v.pt));
    if (v.bulge != 0.0) ListValue(this, L"bulge", v.bulge);
  }
}

// --- geometry ---

Zcad::ErrorStatus ZcDbPolyline::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  // Uneven scaling would turn arcs into elliptical ones, which a bulge cannot express.
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  ZcGeVector3d xImage = toWorld(ZcGeVector2d(1.0, 0.0));
  xImage.transformBy(xform);
  // The image of a unit vector in the plane gives the scale for widths; it is the same in every
  // direction because the matrix scales evenly.
  const double scale = xImage.length();
  if (!IsValidNormal(n) || !(scale > 0.0) || !std::isfinite(scale)) return Zcad::eInvalidInput;
  // World positions are taken while the old normal and elevation are still in place, as toWorld
  // reads both. They also show whether any vertex would become infinite, before the first member
  // changes.
  std::vector<ZcGePoint3d> pts;
  for (const Vertex& v : mVerts) {
    ZcGePoint3d p = toWorld(v.pt);
    p.transformBy(xform);
    if (!IsFinite(p)) return Zcad::eInvalidInput;
    pts.push_back(p);
  }
  ZcGePoint3d base = toWorld(ZcGePoint2d(0.0, 0.0));
  base.transformBy(xform);
  const bool mirror = xform.det() < 0.0;
  assertWriteEnabled();
  // Has to come before the normal is replaced, since it needs the old one.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mNormal = n.normal();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(mNormal, ex, ey, ez);
  // All vertices lie in one plane, so the height of the image of the plane's origin along the new
  // normal is the elevation for all of them.
  mElevation = base.asVector().dotProduct(ez);
  for (std::size_t i = 0; i < mVerts.size(); ++i) {
    Vertex& v = mVerts[i];
    v.pt = toPlane(pts[i]);
    // A mirroring matrix reverses the turning sense as seen along the transformed normal, so each
    // bulge changes sign and keeps its size.
    if (mirror) v.bulge = -v.bulge;
    // Only positive widths are scaled. The -1.0 mark has to keep its value, and the constant width
    // it refers to is scaled after the loop.
    if (v.startWidth > 0.0) v.startWidth *= scale;
    if (v.endWidth > 0.0) v.endWidth *= scale;
  }
  mConstWidth *= scale;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // With no vertices the caller's box is left as it came in.
  if (mVerts.empty()) return Zcad::eInvalidExtents;
  extents = ZcDbExtents();
  const ZcGeVector3d up = mNormal * mThickness;
  auto add = [&](const ZcGePoint2d& p) {
    const ZcGePoint3d w = toWorld(p);
    extents.addPoint(w);
    if (mThickness != 0.0) extents.addPoint(w + up);
  };
  for (const Vertex& v : mVerts) add(v.pt);
  for (unsigned int i = 0; i < numSegs(); ++i) {
    const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]);
    // The wider end is used for the whole segment, so the box of a tapering segment can be
    // somewhat larger than the drawn outline.
    const double hw = 0.5 * std::max(effWidth(mVerts[i].startWidth), effWidth(mVerts[i].endWidth));
    if (s.isArc()) {
      const ZcGePoint2d c = s.center();
      const double r = s.radius();
      // ArcExtents gets a counter-clockwise start and a positive sweep. A clockwise arc therefore
      // begins at its far end: start 90 degrees with sweep -90 gives start 0 and sweep 90.
      const double a0 = s.bulge > 0.0 ? s.startAngle() : s.startAngle() + s.sweep();
      // The centre line and the outer and inner edges of the width each add their box. An inner
      // radius of zero or less, when the half width reaches the centre, is left out.
      for (double rr : {r, r + hw, r - hw}) {
        if (!(rr > 0.0)) continue;
        const CircleFrame f(toWorld(c), mNormal, rr);
        ZcDbExtents e;
        ArcExtents(f, NormAngle(a0), std::fabs(s.sweep()), mThickness, e);
        extents.addExt(e);
      }
    } else if (hw > 0.0 && s.chord() > 0.0) {
      // A vector at right angles to the segment with the length of half the width; added at both
      // ends on both sides it gives the corners of the band.
      const ZcGeVector2d l = (s.b - s.a).perpVector() / s.chord() * hw;
      add(s.a + l);
      add(s.a - l);
      add(s.b + l);
      add(s.b - l);
    }
  }
  return Zcad::eOk;
}

// Yields a new line or arc for each segment, appended to the array for the caller to own.
// Thickness and normal carry over; widths do not, as the pieces have no place for them.
Zcad::ErrorStatus ZcDbPolyline::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  for (unsigned int i = 0; i < numSegs(); ++i) {
    const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]);
    // Coincident ends give neither a line with a direction nor an arc with a centre, so the result
    // can have fewer pieces than there are segments.
    if (s.chord() <= 0.0) continue;
    ZcDbCurve* piece = nullptr;
    if (s.isArc()) {
      // Arcs run counter-clockwise: a clockwise segment becomes the arc from
      // its end to its start.
      const ZcGePoint2d c = s.center();
      double a0 = std::atan2(s.a.y - c.y, s.a.x - c.x), a1 = std::atan2(s.b.y - c.y, s.b.x - c.x);
      if (s.bulge < 0.0) std::swap(a0, a1);
      auto* arc = new ZcDbArc(toWorld(c), mNormal, s.radius(), a0, a1);
      arc->setThickness(mThickness);
      piece = arc;
    } else {
      auto* line = new ZcDbLine(toWorld(s.a), toWorld(s.b));
      line->setNormal(mNormal);
      line->setThickness(mThickness);
      piece = line;
    }
    CopyProperties(this, piece);
    entitySet.append(piece);
  }
  return Zcad::eOk;
}

bool ZcDbPolyline::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbPolyline::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(toWorld(ZcGePoint2d(0.0, 0.0)), mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbPolyline::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // Holds just the rotation from plane axes to world axes. Code using it has to add the elevation
  // as z, as drawSegments does.
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbPolyline::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0110); }

// --- grips ---

namespace {

// What one grip of a polyline stands for.
struct GripRef {
  bool middle = false;
  unsigned int index = 0;  // vertex, or segment of a middle grip
};

// Sets the numbering that getGripPoints hands out and moveGripPointsAt reads back, so both have to
// use this list. Each vertex is followed by the middle of its segment: three open vertices give
// vertex 0, middle 0, vertex 1, middle 1, vertex 2.
std::vector<GripRef> gripRefs(const std::vector<ZcDbPolyline::Vertex>& verts, bool closed) {
  std::vector<GripRef> refs;
  const std::size_t n = verts.size();
  for (std::size_t i = 0; i < n; ++i) {
    refs.push_back({false, static_cast<unsigned int>(i)});
    if (n < 2) continue;
    // The last vertex gets a middle grip only for a closing segment that has length; if it
    // coincides with vertex 0, that grip would lie on top of the vertex grips.
    if (i + 1 < n) {
      refs.push_back({true, static_cast<unsigned int>(i)});
    } else if (closed && !verts[i].pt.isEqualTo(verts[0].pt)) {
      refs.push_back({true, static_cast<unsigned int>(i)});
    }
  }
  return refs;
}

}  // namespace

Zcad::ErrorStatus ZcDbPolyline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  for (const GripRef& g : gripRefs(mVerts, mClosed)) {
    if (!g.middle) {
      gripPoints.append(toWorld(mVerts[g.index].pt));
    } else {
      const BulgeSeg s = segOf(mVerts[g.index], mVerts[(g.index + 1) % mVerts.size()]);
      gripPoints.append(toWorld(s.point(0.5)));
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  const std::vector<GripRef> refs = gripRefs(mVerts, mClosed);
  const std::size_t n = mVerts.size();
  // Flags in place of direct moves: a vertex picked by its own grip and by the middles of two
  // neighbouring lines still moves once. An invalid index also returns before anything has
  // changed.
  std::vector<char> moveVertex(n, 0);
  std::vector<unsigned int> arcMiddles;
  for (int k = 0; k < indices.length(); ++k) {
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= refs.size()) return Zcad::eInvalidIndex;
    const GripRef& g = refs[indices[k]];
    if (!g.middle) {
      moveVertex[g.index] = 1;
      continue;
    }
    const BulgeSeg s = segOf(mVerts[g.index], mVerts[(g.index + 1) % n]);
    if (s.isArc()) {
      arcMiddles.push_back(g.index);
    } else {
      // Dragging the middle of a straight segment shifts the segment as a whole, so both of its
      // ends move.
      moveVertex[g.index] = 1;
      moveVertex[(g.index + 1) % n] = 1;
    }
  }
  if (indices.length() == 0) return Zcad::eOk;
  // Grips move within the plane. The part of the offset along the normal is removed, and the rest
  // is expressed in plane coordinates.
  const ZcGeVector3d in = offset - mNormal * offset.dotProduct(mNormal);
  const ZcGeVector2d d(toPlane(ZcGePoint3d::kOrigin + in).x, toPlane(ZcGePoint3d::kOrigin + in).y);
  assertWriteEnabled();
  // Arc middles whose ends stay: the arc through the moved middle.
  for (unsigned int i : arcMiddles) {
    const unsigned int j = (i + 1) % n;
    // If an end of the arc moves as well, the bulge stays and the arc follows its ends.
    if (moveVertex[i] || moveVertex[j]) continue;
    const BulgeSeg s = segOf(mVerts[i], mVerts[j]);
    const double b = BulgeThrough(s.a, s.point(0.5) + d, s.b);
    // A zero from BulgeThrough leaves the old bulge in place, so dragging a middle does not turn
    // an arc into a straight segment.
    if (b != 0.0) mVerts[i].bulge = b;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (moveVertex[i]) mVerts[i].pt += d;
  return Zcad::eOk;
}

// Adapts the grip-data interface to the point list above; the order of the points is kept, so the
// indices mean the same in both.
Zcad::ErrorStatus ZcDbPolyline::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                              int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

Zcad::ErrorStatus ZcDbPolyline::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                 int) {
  ZcDbIntArray indices;
  // The count comes from the same list that numbers the grips, so middles are included in the
  // range of accepted indices.
  const int count = static_cast<int>(gripRefs(mVerts, mClosed).size());
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, count, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

Zcad::ErrorStatus ZcDbPolyline::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  for (const Vertex& v : mVerts) stretchPoints.append(toWorld(v.pt));
  return Zcad::eOk;
}

// Indices here are plain vertex numbers, without the middles that grips have. All of them are
// checked before write access is asked for, so a bad one leaves the polyline unchanged.
Zcad::ErrorStatus ZcDbPolyline::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= mVerts.size()) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  // Taking the offset as a point from the origin turns it into plane coordinates and drops the
  // part along the normal, so the elevation stays.
  const ZcGePoint2d o = toPlane(ZcGePoint3d::kOrigin + offset);
  assertWriteEnabled();
  std::vector<char> done(mVerts.size(), 0);
  for (int k = 0; k < indices.length(); ++k) {
    // An index given twice moves its vertex once.
    if (done[indices[k]]) continue;
    done[indices[k]] = 1;
    mVerts[indices[k]].pt += o.asVector();
  }
  return Zcad::eOk;
}

// --- snaps, intersections, sub-entities ---

Zcad::ErrorStatus ZcDbPolyline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                               const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                               ZcGePoint3dArray& snapPoints, ZcDbIntArray&) const {
  assertReadEnabled();
  const std::size_t n = mVerts.size();
  if (n == 0) return Zcad::eOk;
  switch (osnapMode) {
    case ZcDb::kOsModeEnd:
      for (const Vertex& v : mVerts) snapPoints.append(toWorld(v.pt));
      break;
    case ZcDb::kOsModeStart:
      snapPoints.append(toWorld(mVerts[0].pt));
      break;
    case ZcDb::kOsModeMid:
      for (unsigned int i = 0; i < numSegs(); ++i) {
        const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % n]);
        if (s.chord() > 0.0) snapPoints.append(toWorld(s.point(0.5)));
      }
      break;
    case ZcDb::kOsModeCen:
      for (unsigned int i = 0; i < numSegs(); ++i) {
        const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % n]);
        if (s.isArc()) snapPoints.append(toWorld(s.center()));
      }
      break;
    case ZcDb::kOsModeQuad:
      for (unsigned int i = 0; i < numSegs(); ++i) {
        const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % n]);
        if (!s.isArc()) continue;
        const ZcGePoint2d c = s.center();
        const double r = s.radius();
        for (int k = 0; k < 4; ++k) {
          // The quadrant points lie at 0, 90, 180 and 270 degrees from the plane's own x axis, not
          // the world's. Those that the arc does not pass through are dropped by the test below.
          const ZcGePoint2d q(c.x + r * std::cos(k * kHalfPi), c.y + r * std::sin(k * kHalfPi));
          if (s.point(s.closestT(q)).distanceTo(q) <= planeTol(r)) snapPoints.append(toWorld(q));
        }
      }
      break;
    case ZcDb::kOsModeNear: {
      ZcGeCurve3d* ge = nullptr;
      // The geometry curve serves as a check that there is something to snap to and is then
      // deleted; the point itself comes from getClosestPointTo. Without a usable view direction
      // the polyline's normal is used.
      if (getZcGeCurve(ge) == Zcad::eOk && ge != nullptr) {
        const ZcGeVector3d dir = ViewDirection(viewXform);
        ZcGePoint3d p;
        if (getClosestPointTo(pickPoint, dir.isZeroLength() ? mNormal : dir, p) == Zcad::eOk) snapPoints.append(p);
        delete ge;
      }
      break;
    }
    case ZcDb::kOsModePerp:
    case ZcDb::kOsModeTan: {
      const ZcGePoint2d from = toPlane(lastPoint);
      for (unsigned int i = 0; i < numSegs(); ++i) {
        const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % n]);
        if (s.chord() <= 0.0) continue;
        if (!s.isArc()) {
          if (osnapMode == ZcDb::kOsModeTan) continue;
          // The foot of the perpendicular is found on the endless line and kept when it falls
          // within the segment, both ends included.
          const double t = s.extendedT(from);
          if (t >= 0.0 && t <= 1.0) snapPoints.append(toWorld(s.point(t)));
          continue;
        }
        const ZcGePoint2d c = s.center();
        const double r = s.radius();
        const ZcGeVector2d v = from - c;
        const double dd = v.length();
        std::vector<ZcGePoint2d> cand;
        if (osnapMode == ZcDb::kOsModePerp) {
          if (dd > 0.0) {
            // The line from the point through the centre meets the circle at right angles twice,
            // on the near and on the far side. At the centre itself there is no single direction,
            // hence the test above.
            cand.push_back(c + v / dd * r);
            cand.push_back(c - v / dd * r);
          }
        } else if (dd > r) {
          // The touching points lie acos(r / dd) to either side of the direction to the point:
          // radius 1 and distance 2 give 60 degrees each way. From inside or on the circle no
          // candidates are made.
          const double alpha = std::acos(r / dd), base = std::atan2(v.y, v.x);
          for (double a : {base + alpha, base - alpha}) cand.push_back(ZcGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        }
        for (const ZcGePoint2d& q : cand)
          if (s.point(s.closestT(q)).distanceTo(q) <= planeTol(r)) snapPoints.append(toWorld(q));
      }
      break;
    }
    default:
      break;
  }
  return Zcad::eOk;
}

namespace {

// Whether the other entity is one whose geometry the polyline cannot take
// as a single curve and which is given one of its own selection markers:
// only the entity knows what its marker names, so it is asked itself.
bool PolylineAsksTheOther(const ZcDbEntity* pEnt, Adesk::GsMarker otherMarker) {
  // Marker 0 means that no part of the other entity was named, so the general intersection can
  // handle it.
  if (pEnt == nullptr || otherMarker == 0) return false;
  const ZcDbCurve* curve = ZcDbCurve::cast(pEnt);
  ZcGeCurve3d* ge = nullptr;
  if (curve != nullptr && curve->getZcGeCurve(ge) == Zcad::eOk && ge != nullptr) {
    // The curve was asked for just to learn whether it exists, and it is ours to free.
    delete ge;
    return false;
  }
  return true;
}

}  // namespace

// The other entity, when asked, intersects itself with this polyline (the
// markers swapped); when it has no intersection of its own, the polyline
// meets its exploded pieces.
Zcad::ErrorStatus ZcDbPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                              ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                              Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (PolylineAsksTheOther(pEnt, otherMarker)) {
    // The call swaps the two entities, so an extension meant for this one has to be named as one
    // for the argument, and the other way round.
    const ZcDb::Intersect swapped = intType == ZcDb::kExtendThis ? ZcDb::kExtendArg
                                    : intType == ZcDb::kExtendArg ? ZcDb::kExtendThis
                                                                  : intType;
    const Zcad::ErrorStatus es = pEnt->intersectWith(this, swapped, points, otherMarker, thisMarker);
    // Any other status, errors included, is the final answer; eNotApplicable alone falls through
    // to the general intersection.
    if (es != Zcad::eNotApplicable) return es;
  }
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

// Follows the same steps as the overload above, with the projection plane passed along on both
// paths.
Zcad::ErrorStatus ZcDbPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                              const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                              Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (PolylineAsksTheOther(pEnt, otherMarker)) {
    const ZcDb::Intersect swapped = intType == ZcDb::kExtendThis ? ZcDb::kExtendArg
                                    : intType == ZcDb::kExtendArg ? ZcDb::kExtendThis
                                                                  : intType;
    const Zcad::ErrorStatus es = pEnt->intersectWith(this, swapped, projPlane, points, otherMarker, thisMarker);
    if (es != Zcad::eNotApplicable) return es;
  }
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

Zcad::ErrorStatus ZcDbPolyline::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                         const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                         ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  assertReadEnabled();
  numPaths = 0;
  subentPaths = nullptr;
  if (type != ZcDb::kEdgeSubentType) return Zcad::eWrongSubentityType;
  // Counts the markers that drawSegments hands out: one for each segment, and a single one for a
  // lone vertex. An empty polyline has none, so every marker is refused.
  const auto count = static_cast<Adesk::GsMarker>(std::max(numSegs(), mVerts.empty() ? 0u : 1u));
  if (gsMark < 1 || gsMark > count) return Zcad::eInvalidInput;
  // Allocated as an array that the caller has to release; on every failure path the pointer stays
  // null and the count 0.
  subentPaths = new ZcDbFullSubentPath[1];
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kEdgeSubentType, gsMark);
  numPaths = 1;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                         ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  if (subPath.subentId().type() != ZcDb::kEdgeSubentType) return Zcad::eWrongSubentityType;
  const Adesk::GsMarker m = subPath.subentId().index();
  const auto count = static_cast<Adesk::GsMarker>(std::max(numSegs(), mVerts.empty() ? 0u : 1u));
  if (m < 1 || m > count) return Zcad::eInvalidInput;
  gsMarkers.append(m);
  return Zcad::eOk;
}

// Copies the one segment into a temporary polyline and lets explode turn it into a line or arc
// that the caller owns. Null comes back for a segment without length, and for marker 1 of a lone
// vertex, which has no segment.
ZcDbEntity* ZcDbPolyline::subentPtr(const ZcDbFullSubentPath& id) const {
  assertReadEnabled();
  if (id.subentId().type() != ZcDb::kEdgeSubentType) return nullptr;
  const Adesk::GsMarker m = id.subentId().index();
  if (m < 1 || m > static_cast<Adesk::GsMarker>(numSegs())) return nullptr;
  const auto i = static_cast<unsigned int>(m - 1);
  ZcDbVoidPtrArray pieces;
  ZcDbPolyline one;
  copyShapeTo(&one);
  // copyShapeTo also copied the closed flag; left on, the two vertices would give a second segment
  // running back.
  one.mClosed = false;
  one.mVerts.clear();
  one.mVerts.push_back(mVerts[i]);
  Vertex end = mVerts[(i + 1) % mVerts.size()];
  end.bulge = 0.0;
  one.mVerts.push_back(end);
  one.explode(pieces);
  ZcDbEntity* result = nullptr;
  for (int k = 0; k < pieces.length(); ++k) {
    auto* e = static_cast<ZcDbEntity*>(pieces[k]);
    if (result == nullptr) {
      result = e;
      // explode copied the properties of the temporary polyline, which did not receive those of
      // this one, so they are set again here.
      CopyProperties(this, result);
    } else {
      delete e;
    }
  }
  return result;
}

// --- curve protocol ---

bool ZcDbPolyline::isClosed() const {
  assertReadEnabled();
  // The flag can be set while there are too few vertices for a closed shape, so it does not count
  // until there are two. The filing methods store the bare flag.
  return mClosed && mVerts.size() >= 2;
}

bool ZcDbPolyline::isPeriodic() const { return false; }

Zcad::ErrorStatus ZcDbPolyline::getStartParam(double& param) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getEndParam(double& param) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  // Each segment spans 1 in the parameter, so the end equals the segment count and is 0 for a lone
  // vertex.
  param = static_cast<double>(numSegs());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  point = toWorld(mVerts.front().pt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  point = toWorld(isClosed() ? mVerts.front().pt : mVerts.back().pt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  if (mVerts.size() == 1) {
    // A lone vertex has no segment for locate to find, so parameter 0 is handled here with a small
    // tolerance.
    if (!std::isfinite(param) || std::fabs(param) > 1e-10) return Zcad::eInvalidInput;
    point = toWorld(mVerts[0].pt);
    return Zcad::eOk;
  }
  unsigned int seg = 0;
  double t = 0.0;
  if (!locate(param, seg, t)) return Zcad::eInvalidInput;
  point = toWorld(segOf(mVerts[seg], mVerts[(seg + 1) % mVerts.size()]).point(t));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  ZcGeVector3d ex, ey, ez;
  EcsAxes(mNormal, ex, ey, ez);
  const double scale = Magnitude(point);
  const double tol = planeTol(scale);
  // The height is tested first because toPlane would drop it and accept a point above or below the
  // polyline.
  if (std::fabs(point.asVector().dotProduct(ez) - mElevation) > tol) return Zcad::eInvalidInput;
  const ZcGePoint2d p = toPlane(point);
  if (mVerts.size() == 1) {
    if (p.distanceTo(mVerts[0].pt) > tol) return Zcad::eInvalidInput;
    param = 0.0;
    return Zcad::eOk;
  }
  double best = std::numeric_limits<double>::infinity();
  for (unsigned int i = 0; i < numSegs(); ++i) {
    const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]);
    const double t = s.closestT(p);
    const double d = s.point(t).distanceTo(p);
    // A later segment has to be closer by a small margin, so rounding does not decide between
    // equals: where the polyline crosses itself, the earlier parameter is returned.
    if (d < best - tol * 1e-3) {
      best = d;
      param = i + t;
    }
  }
  // The search may already have written param by now, so callers have to go by the status. The
  // negated form also refuses a distance that is NaN.
  if (!(best <= tol)) return Zcad::eInvalidInput;
  // The end of a closed polyline is its start.
  if (isClosed() && param >= numSegs() - 1e-12) param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  if (mVerts.size() == 1) {
    if (!std::isfinite(param) || std::fabs(param) > 1e-10) return Zcad::eInvalidInput;
    dist = 0.0;
    return Zcad::eOk;
  }
  unsigned int seg = 0;
  double t = 0.0;
  if (!locate(param, seg, t)) return Zcad::eInvalidInput;
  // Adds the table's distance to the segment's start and a share of its length, as t runs evenly
  // along lines and arcs. With lengths 3 and 4, parameter 1.5 gives 3 + 0.5 * 4 = 5.
  dist = lengthTable().toVertex[seg];
  dist += t * segOf(mVerts[seg], mVerts[(seg + 1) % mVerts.size()]).length();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  const double total = length();
  if (!std::isfinite(dist) || dist < -OnTol(total) || dist > total + OnTol(total)) return Zcad::eInvalidInput;
  // Distances that are outside by no more than the tolerance are drawn to the ends, so a length
  // that was rounded elsewhere still finds the end.
  dist = std::clamp(dist, 0.0, total);
  if (numSegs() == 0) {
    param = 0.0;
    return Zcad::eOk;
  }
  // The first segment whose end is as far as the distance, else the last.
  const LengthTable& table = lengthTable();
  const unsigned int ns = numSegs();
  unsigned int i = 0;
  if (table.ordered) {
    const auto end = table.toVertex.begin() + ns;
    // The total is left out of the search, so a distance past all inner entries lands on the last
    // segment. For 0, 3, 7, 12 a distance of 5 finds the 7 at position 2, hence segment 1, and the
    // parameter becomes 1 + (5 - 3) / 4 = 1.5.
    i = static_cast<unsigned int>(std::lower_bound(table.toVertex.begin() + 1, end, dist) - table.toVertex.begin()) - 1;
  } else {
    while (i + 1 < ns && !(dist <= table.toVertex[i + 1])) ++i;
  }
  const double acc = table.toVertex[i];
  const double len = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]).length();
  // A segment without length yields its start parameter and avoids dividing by zero.
  param = i + (len > 0.0 ? std::clamp((dist - acc) / len, 0.0, 1.0) : 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  unsigned int seg = 0;
  double t = 0.0;
  if (mVerts.size() == 1 || !locate(param, seg, t)) return mVerts.size() == 1 ? Zcad::eDegenerateGeometry : Zcad::eInvalidInput;
  // At an inner vertex locate picks the segment that starts there, so the derivative at a corner
  // is the outgoing one. At the end parameter it is that of the last segment at its end.
  firstDeriv = toWorld(segOf(mVerts[seg], mVerts[(seg + 1) % mVerts.size()]).deriv1(t));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  unsigned int seg = 0;
  double t = 0.0;
  if (mVerts.size() == 1 || !locate(param, seg, t)) return mVerts.size() == 1 ? Zcad::eDegenerateGeometry : Zcad::eInvalidInput;
  secDeriv = toWorld(segOf(mVerts[seg], mVerts[(seg + 1) % mVerts.size()]).deriv2(t));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                  bool extend) const {
  assertReadEnabled();
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  // The distance is compared within the plane. The height of the point above it is the same for
  // all candidates and cannot change which is closest.
  const ZcGePoint2d p = toPlane(givenPnt);
  if (mVerts.size() == 1) {
    pointOnCurve = toWorld(mVerts[0].pt);
    return Zcad::eOk;
  }
  double best = std::numeric_limits<double>::infinity();
  ZcGePoint2d q;
  auto consider = [&](const ZcGePoint2d& c) {
    const double d = c.distanceTo(p);
    // A strict comparison, so among equally close points the one on the earliest segment wins.
    if (d < best) {
      best = d;
      q = c;
    }
  };
  const unsigned int ns = numSegs();
  for (unsigned int i = 0; i < ns; ++i) {
    const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]);
    consider(s.point(s.closestT(p)));
  }
  // The first and last segments are continued past their free ends, arcs along their circle. The
  // candidates t < 0 and t > 1 lie outside the segments already considered; end segments without
  // length have no direction to continue.
  if (extend && !isClosed()) {
    const BulgeSeg first = segOf(mVerts[0], mVerts[1]);
    const BulgeSeg last = segOf(mVerts[ns - 1], mVerts[ns]);
    if (first.chord() > 0.0) {
      const double t = first.extendedT(p);
      if (t < 0.0) consider(first.point(t));
    }
    if (last.chord() > 0.0) {
      const double t = last.extendedT(p);
      if (t > 1.0) consider(last.point(t));
    }
  }
  pointOnCurve = toWorld(q);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                  ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  if (!IsValidNormal(direction) || !IsFinite(givenPnt)) return Zcad::eInvalidInput;
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  if (direction.isParallelTo(mNormal)) return getClosestPointTo(givenPnt, pointOnCurve, extend);
  // Looking along the plane, the sight line does not cross it at a single point, and the division
  // below would have a divisor near zero.
  if (direction.isPerpendicularTo(mNormal)) return Zcad::eInvalidInput;
  // Seen along the direction: the point of the polyline's plane that lies on
  // the sight line through the given point, then its closest point.
  const ZcGePoint3d base = toWorld(ZcGePoint2d(0.0, 0.0));
  // Steps along the sight line to reach the plane. For the plane z = 0, point (0, 0, 10) and
  // direction (1, 0, -1), s is -10 / -1 = 10, which leads to (10, 0, 0).
  const double s = (base - givenPnt).dotProduct(mNormal) / direction.dotProduct(mNormal);
  return getClosestPointTo(givenPnt + direction * s, pointOnCurve, extend);
}

Zcad::ErrorStatus ZcDbPolyline::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return getProjectedCurve(plane, plane.normal(), projCrv);
}

Zcad::ErrorStatus ZcDbPolyline::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                  ZcDbCurve*& projCrv) const {
  assertReadEnabled();
  projCrv = nullptr;
  // A direction lying in the target plane would not reach it.
  if (!IsValidNormal(projDir) || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  // Arcs stay circular only when both the target plane and the direction agree with the polyline's
  // own normal, whichever way they point.
  const bool keepsCircles = plane.normal().isParallelTo(mNormal) && projDir.isParallelTo(mNormal);
  if (!keepsCircles && !isOnlyLines()) {
    // Seen at an angle the arcs become elliptical arcs: the exact spline of
    // the polyline, projected (a parallel projection is affine, so the
    // projected control points trace the projected curve).
    ZcDbSpline* spline = nullptr;
    Zcad::ErrorStatus es = getSpline(spline);
    if (es != Zcad::eOk) return es;
    es = spline->transformBy(ZcGeMatrix3d::projection(plane, projDir));
    if (es != Zcad::eOk) {
      delete spline;
      return es;
    }
    projCrv = spline;
    return Zcad::eOk;
  }
  // Straight segments stay straight under any parallel projection: the
  // projected vertices make a polyline in the target plane.
  const ZcGeMatrix3d proj = ZcGeMatrix3d::projection(plane, projDir);
  auto* out = new ZcDbPolyline();
  CopyProperties(this, out);
  // With parallel planes the polyline's own normal is kept even if the target's points the other
  // way, so the copied bulges keep their turning sense.
  out->mNormal = keepsCircles ? mNormal : plane.normal().normal();
  ZcGePoint3d origin = plane.pointOnPlane();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(out->mNormal, ex, ey, ez);
  // Any point of the target plane gives its height along the new normal, and the projected
  // vertices share that height.
  out->mElevation = origin.asVector().dotProduct(ez);
  out->mClosed = mClosed;
  out->mPlinegen = mPlinegen;
  out->mConstWidth = mConstWidth;
  for (const Vertex& v : mVerts) {
    ZcGePoint3d p = toWorld(v.pt);
    p.transformBy(proj);
    Vertex w = v;
    // Mapped with the new polyline's axes, not with those of this one. Bulge and widths were
    // copied unchanged; the thickness is not passed on.
    w.pt = out->toPlane(p);
    out->mVerts.push_back(w);
  }
  projCrv = out;
  return Zcad::eOk;
}

namespace {

// The flag is a parameter and not read from the polyline, because getArea closes the chain of an
// open one too.
std::vector<BulgeSeg> chainOf(const std::vector<ZcDbPolyline::Vertex>& verts, bool closed) {
  std::vector<BulgeSeg> segs;
  const std::size_t n = verts.size();
  if (n < 2) return segs;
  const std::size_t ns = closed ? n : n - 1;
  for (std::size_t i = 0; i < ns; ++i) segs.push_back(segOf(verts[i], verts[(i + 1) % n]));
  return segs;
}

}  // namespace

// Copies flags, constant width, elevation, thickness and normal. Vertices are left to the caller,
// and so are the entity properties, which CopyProperties handles.
void ZcDbPolyline::copyShapeTo(ZcDbPolyline* other) const {
  other->mClosed = mClosed;
  other->mPlinegen = mPlinegen;
  other->mConstWidth = mConstWidth;
  other->mElevation = mElevation;
  other->mThickness = mThickness;
  other->mNormal = mNormal;
}

Zcad::ErrorStatus ZcDbPolyline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  if (numSegs() == 0) return Zcad::eDegenerateGeometry;
  const bool closed = isClosed();
  std::vector<BulgeSeg> segs = chainOf(mVerts, closed);
  std::vector<BulgeSeg> out;
  if (offsetDist == 0.0) {
    // An offset of 0 skips OffsetChain and rebuilds the same chain. Otherwise a false result means
    // that no offset exists, and nothing is appended.
    out = segs;
  } else if (!OffsetChain(segs, closed, offsetDist, out)) {
    return Zcad::eInvalidInput;
  }
  auto* pl = new ZcDbPolyline();
  CopyProperties(this, pl);
  copyShapeTo(pl);
  pl->mClosed = closed;
  for (const BulgeSeg& s : out) {
    // The new vertices take position and bulge from the offset chain; individual widths of this
    // polyline are not passed on.
    Vertex v;
    v.pt = s.a;
    v.bulge = s.bulge;
    pl->mVerts.push_back(v);
  }
  // Each segment supplied its start. An open chain still needs a vertex for the last end, while a
  // closed one returns to its first vertex.
  if (!closed) {
    Vertex v;
    v.pt = out.back().b;
    pl->mVerts.push_back(v);
  }
  offsetCurves.append(pl);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                                ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!IsValidNormal(normal) || !normal.isParallelTo(mNormal)) return Zcad::eInvalidInput;
  // Seen from the other side, right and left swap.
  return getOffsetCurves(normal.dotProduct(mNormal) > 0.0 ? offsetDist : -offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbPolyline::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  if (numSegs() == 0) return Zcad::eDegenerateGeometry;
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  ZcGeMatrix3d ecs;
  // The elevation goes into the origin here, so the segments can be handed over in plain plane
  // coordinates.
  ecs.setCoordSystem(ZcGePoint3d::kOrigin + z * mElevation, x, y, z);
  spline = SplineFromBulgeChain(chainOf(mVerts, isClosed()), isClosed(), ecs, this);
  return spline != nullptr ? Zcad::eOk : Zcad::eDegenerateGeometry;
}

// Returns a new open polyline for the stretch from p0 to p1. For closed polylines p1 may pass the
// end and go round: with four segments, 3.5 to 5.25 takes the second half of segment 3, all of
// segment 0 and the first quarter of segment 1.
ZcDbPolyline* ZcDbPolyline::piece(double p0, double p1) const {
  auto* out = new ZcDbPolyline();
  CopyProperties(this, out);
  copyShapeTo(out);
  out->mClosed = false;
  const unsigned int ns = numSegs();
  const double end = static_cast<double>(ns);
  const std::size_t n = mVerts.size();
  // A parameter within rounding of a whole number becomes that number; otherwise 2.9999999999999
  // would add a sliver segment before vertex 3.
  auto snap = [](double p) {
    const double r = std::round(p);
    return std::fabs(p - r) < 1e-11 * (1.0 + std::fabs(p)) ? r : p;
  };
  double cur = snap(p0);
  p1 = snap(p1);
  // Each step ends at the next whole parameter or at p1. The guard bounds the number of steps in
  // case rounding keeps cur from advancing.
  for (int guard = 0; cur < p1 && guard < static_cast<int>(2 * ns + 4); ++guard) {
    double fl = std::floor(cur);
    double next = std::min(fl + 1.0, p1);
    double local = fl;
    while (local >= end) local -= end;
    const auto seg = static_cast<unsigned int>(local);
    const BulgeSeg s = segOf(mVerts[seg], mVerts[(seg + 1) % n]);
    const double t0 = cur - fl, t1 = next - fl;
    const double sw = effWidth(mVerts[seg].startWidth), ew = effWidth(mVerts[seg].endWidth);
    Vertex v;
    const BulgeSeg part = s.piece(t0, t1);
    v.pt = part.a;
    v.bulge = part.bulge;
    // Widths run linearly along a segment, so a cut gets the value in between: 1 to 3, cut at 0.5,
    // starts the piece with width 2.
    v.startWidth = sw + (ew - sw) * t0;
    v.endWidth = sw + (ew - sw) * t1;
    out->mVerts.push_back(v);
    cur = snap(next);
  }
  // The end vertex.
  double q = p1;
  while (q > end) q -= end;
  unsigned int seg = 0;
  double t = 0.0;
  Vertex last;
  if (locate(q, seg, t)) last.pt = segOf(mVerts[seg], mVerts[(seg + 1) % n]).point(t);
  out->mVerts.push_back(last);
  return out;
}

Zcad::ErrorStatus ZcDbPolyline::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  if (numSegs() == 0) return Zcad::eDegenerateGeometry;
  const double end = static_cast<double>(numSegs());
  const bool closed = isClosed();
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(params, 0.0, end, closed, cuts);
  if (es != Zcad::eOk) return es;
  if (closed) {
    if (cuts.empty()) {
      // A closed polyline without cuts remains one whole closed curve, so it is cloned; piece
      // would return it open.
      auto* whole = static_cast<ZcDbPolyline*>(clone());
      if (whole == nullptr) return Zcad::eOutOfMemory;
      curveSegments.append(whole);
      return Zcad::eOk;
    }
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const double a = cuts[i];
      // Pieces run from one cut to the next and the last one passes the start, so a closed
      // polyline gives as many pieces as cuts. Cuts 1 and 3 on four segments give 1 to 3 and 3 to
      // 5.
      const double b = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + end;
      curveSegments.append(piece(a, b));
    }
    return Zcad::eOk;
  }
  // An open polyline gets its two ends as extra limits, so its pieces number one more than the
  // cuts.
  cuts.insert(cuts.begin(), 0.0);
  cuts.push_back(end);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) curveSegments.append(piece(cuts[i], cuts[i + 1]));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::extend(double newParam) {
  assertReadEnabled();
  if (!std::isfinite(newParam) || isClosed() || numSegs() == 0) return Zcad::eInvalidInput;
  const unsigned int ns = numSegs();
  const double end = static_cast<double>(ns);
  // Extending means going beyond an end; a parameter within the polyline is refused and does not
  // trim it.
  if (newParam >= 0.0 && newParam <= end) return Zcad::eInvalidInput;
  const bool atStart = newParam < 0.0;
  const unsigned int seg = atStart ? 0 : ns - 1;
  const BulgeSeg s = segOf(mVerts[seg], mVerts[seg + 1]);
  if (s.chord() <= 0.0) return Zcad::eInvalidInput;
  // Within the end segment the new point has t below 0 at the start or above 1 at the end.
  const double t = atStart ? newParam : newParam - seg;
  // The lengthened arc has to stay short of a full circle, since its bulge, the tangent of a
  // quarter of the sweep, grows without bound there.
  if (s.isArc() && std::fabs(s.sweep()) * (atStart ? 1.0 - t : t) >= kTwoPi) return Zcad::eInvalidInput;
  const ZcGePoint2d p = s.point(t);
  assertWriteEnabled();
  if (atStart) {
    mVerts[0].pt = p;
    // The bulge is worked out again for the longer arc. A quarter circle extended at the start to
    // t = -1 sweeps 90 * 2 = 180 degrees, so the bulge becomes tan(45 degrees) = 1. The segment s
    // was copied before, so moving the vertex does not disturb it.
    if (s.isArc()) mVerts[0].bulge = std::tan(s.sweep() * (1.0 - t) / 4.0);
  } else {
    mVerts[seg + 1].pt = p;
    if (s.isArc()) mVerts[seg].bulge = std::tan(s.sweep() * t / 4.0);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertReadEnabled();
  if (!IsFinite(toPoint) || isClosed() || numSegs() == 0) return Zcad::eInvalidInput;
  const unsigned int ns = numSegs();
  const unsigned int seg = extendStart ? 0 : ns - 1;
  const BulgeSeg s = segOf(mVerts[seg], mVerts[seg + 1]);
  if (s.chord() <= 0.0) return Zcad::eInvalidInput;
  ZcGeVector3d ex, ey, ez;
  EcsAxes(mNormal, ex, ey, ez);
  const double tol = planeTol(Magnitude(toPoint));
  if (std::fabs(toPoint.asVector().dotProduct(ez) - mElevation) > tol) return Zcad::eInvalidInput;
  const ZcGePoint2d p = toPlane(toPoint);
  const double t = s.extendedT(p);
  // extendedT gives the nearest place on the continued line or circle; the target has to lie on
  // it, as the end segment is not bent to reach it.
  if (s.point(t).distanceTo(p) > tol) return Zcad::eInvalidInput;
  if (extendStart ? t >= 0.0 : t <= 1.0) return Zcad::eInvalidInput;
  // Turned into a parameter of the whole polyline, so the limit on the sweep and the change itself
  // stay in the other overload.
  return extend(extendStart ? t : seg + t);
}

Zcad::ErrorStatus ZcDbPolyline::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  if (mVerts.size() < 2) return Zcad::eOk;
  // The chain is built closed even for an open polyline, because an area needs a closed boundary.
  std::vector<BulgeSeg> segs = chainOf(mVerts, true);
  if (!isClosed()) segs.back().bulge = 0.0;  // the chord closes an open polyline
  // The sign tells just the direction of travel, so it is dropped.
  area = std::fabs(ChainSignedArea(segs));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::reverseCurve() {
  assertReadEnabled();
  const std::size_t n = mVerts.size();
  if (n < 2) return Zcad::eOk;
  assertWriteEnabled();
  // The result is built in a second list, since each new vertex reads old ones that an in-place
  // change might have overwritten already. The last vertex of an open polyline starts no segment
  // and keeps default bulge and widths.
  std::vector<Vertex> rev(n);
  if (!mClosed) {
    // Vertex i of the result is old vertex n-1-i; its segment is old segment
    // n-2-i run backwards.
    for (std::size_t i = 0; i < n; ++i) {
      rev[i].pt = mVerts[n - 1 - i].pt;
      if (i + 1 < n) {
        const Vertex& old = mVerts[n - 2 - i];
        rev[i].bulge = -old.bulge;
        rev[i].startWidth = old.endWidth;
        rev[i].endWidth = old.startWidth;
      }
    }
  } else {
    // Keep vertex 0 first: result vertex i is old vertex (n - i) % n, its
    // segment the old segment that ends there.
    for (std::size_t i = 0; i < n; ++i) {
      rev[i].pt = mVerts[(n - i) % n].pt;
      // For three vertices the new order is 0, 2, 1 and the segments come from old 2, 1 and 0.
      // Adding 2 * n before the subtraction keeps the unsigned value from going below zero.
      const Vertex& old = mVerts[(2 * n - i - 1) % n];
      rev[i].bulge = -old.bulge;
      rev[i].startWidth = old.endWidth;
      rev[i].endWidth = old.startWidth;
    }
  }
  mVerts.swap(rev);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  pGeCurve = nullptr;
  if (mVerts.empty()) return Zcad::eDegenerateGeometry;
  ZcGeVoidPointerArray list;
  ZcGeIntArray own;
  for (unsigned int i = 0; i < numSegs(); ++i) {
    const BulgeSeg s = segOf(mVerts[i], mVerts[(i + 1) % mVerts.size()]);
    if (s.chord() <= 0.0) continue;
    if (s.isArc()) {
      const ZcGePoint2d c = s.center();
      list.append(new ZcGeCircArc3d(toWorld(c), s.bulge > 0.0 ? mNormal : -mNormal, toWorld(s.a - c), s.radius(),
                                    0.0, std::fabs(s.sweep())));
    } else {
      list.append(new ZcGeLineSeg3d(toWorld(s.a), toWorld(s.b)));
    }
    // Marks the piece just appended as owned by the composite curve; the entries of both arrays
    // have to stay in step.
    own.append(1);
  }
  if (list.isEmpty()) {
    const ZcGePoint3d p = toWorld(mVerts[0].pt);
    // With a lone vertex or nothing but zero-length segments, the answer is a line without length,
    // so the caller still gets a curve to evaluate.
    pGeCurve = new ZcGeLineSeg3d(p, p);
    return Zcad::eOk;
  }
  // A single segment is wrapped as well, which gives plineFromGe the type it asks for.
  pGeCurve = new ZcGeCompositeCurve3d(list, own);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal,
                                                 const ZcGeTol& tol) {
  // The pieces of the curve, in order.
  std::vector<const ZcGeCurve3d*> parts;
  if (geCurve.type() == ZcGe::kCompositeCrv3d) {
    const auto& comp = static_cast<const ZcGeCompositeCurve3d&>(geCurve);
    for (int i = 0; i < comp.numCurves(); ++i) parts.push_back(comp.curveAt(i));
  } else {
    // A lone line or arc is treated as a chain of one part.
    parts.push_back(&geCurve);
  }
  if (parts.empty()) return Zcad::eInvalidInput;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  bool haveNormal = false;
  if (normal != nullptr) {
    if (!IsValidNormal(*normal)) return Zcad::eInvalidInput;
    n = normal->normal();
    haveNormal = true;
  }
  // The plane comes from the given normal, else from the first arc. Every arc has to be parallel
  // to it, facing either way, and parts other than lines and arcs are refused.
  for (const ZcGeCurve3d* c : parts) {
    if (c == nullptr) return Zcad::eInvalidInput;
    if (c->type() == ZcGe::kCircArc3d) {
      const ZcGeVector3d an = static_cast<const ZcGeCircArc3d*>(c)->normal();
      if (!haveNormal) {
        n = an.normal();
        haveNormal = true;
      } else if (!an.isParallelTo(n)) {
        return Zcad::eInvalidInput;
      }
    } else if (c->type() != ZcGe::kLineSeg3d) {
      return Zcad::eInvalidInput;
    }
  }
  // With lines alone the curve's own plane decides; if it is not planar under the tolerance, the Z
  // axis stays and the height test below has the last word.
  if (!haveNormal) {
    ZcGePlane plane;
    if (geCurve.isPlanar(plane, tol)) n = plane.normal().normal();
  }
  // The polyline is built in a temporary object, so every refusal below leaves this one unchanged.
  ZcDbPolyline tmp;
  tmp.mNormal = n;
  ZcGeVector3d ex, ey, ez;
  EcsAxes(n, ex, ey, ez);
  ZcGePoint3d s0, e0;
  parts.front()->hasStartPoint(s0);
  // The first start point fixes the elevation. Every later end point has to share it, or the chain
  // does not lie in one plane across the normal.
  tmp.mElevation = s0.asVector().dotProduct(ez);
  const double ptol = std::max(tol.equalPoint(), 1e-9) * 10.0;
  for (const ZcGeCurve3d* c : parts) {
    ZcGePoint3d a, b;
    if (!c->hasStartPoint(a) || !c->hasEndPoint(b)) return Zcad::eInvalidInput;
    if (std::fabs(a.asVector().dotProduct(ez) - tmp.mElevation) > ptol ||
        std::fabs(b.asVector().dotProduct(ez) - tmp.mElevation) > ptol)
      return Zcad::eInvalidInput;
    Vertex v;
    v.pt = tmp.toPlane(a);
    if (c->type() == ZcGe::kCircArc3d) {
      const auto* arc = static_cast<const ZcGeCircArc3d*>(c);
      const double sweep = arc->endAng() - arc->startAng();
      // A full circle starts and ends in the same point and has no finite bulge, so one segment
      // cannot hold it.
      if (sweep >= kTwoPi - 1e-12) return Zcad::eInvalidInput;
      const double b4 = std::tan(sweep / 4.0);
      // The arc sweeps counter-clockwise about its own normal; if that faces away from the
      // polyline's, the same arc turns clockwise here and the bulge is negative.
      v.bulge = arc->normal().dotProduct(n) > 0.0 ? b4 : -b4;
    }
    // Each part has to start where the one before ended, in the same direction; parts that run
    // backwards are not turned round.
    if (!tmp.mVerts.empty() && !tmp.mVerts.back().pt.isEqualTo(v.pt)) return Zcad::eInvalidInput;
    // The previous part left its end as a vertex without a bulge. The start of this part is the
    // same point, so it takes that place and brings the bulge of the new segment.
    if (!tmp.mVerts.empty()) tmp.mVerts.back() = v;
    else tmp.mVerts.push_back(v);
    Vertex w;
    w.pt = tmp.toPlane(b);
    tmp.mVerts.push_back(w);
    e0 = b;
  }
  // A chain that ends where it starts is a closed polyline.
  if (tmp.mVerts.size() > 2 && tmp.mVerts.front().pt.isEqualTo(tmp.mVerts.back().pt)) {
    // The repeated point goes because the closing segment is implied. The vertex before it keeps
    // its bulge, which now describes the segment back to vertex 0.
    tmp.mVerts.pop_back();
    tmp.mClosed = true;
  }
  assertWriteEnabled();
  // Only vertices, closed flag, normal and elevation are replaced; thickness, constant width and
  // linetype generation stay as they were.
  mVerts = tmp.mVerts;
  mClosed = tmp.mClosed;
  mNormal = tmp.mNormal;
  mElevation = tmp.mElevation;
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Bit 1 is the closed flag and bit 128 linetype generation, the same values that DXF group 70
  // carries. dwgInFields tests the same bits and has to read the fields in the order written here.
  std::int16_t flags = 0;
  if (mClosed) flags |= 1;
  if (mPlinegen) flags |= 128;
  filer->writeUInt32(kPolylineVersion);
  filer->writeInt16(flags);
  filer->writeDouble(mConstWidth);
  filer->writeDouble(mElevation);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  filer->writeUInt32(static_cast<std::uint32_t>(mVerts.size()));
  for (const Vertex& v : mVerts) {
    filer->writePoint2d(v.pt);
    filer->writeDouble(v.bulge);
    // Widths are written as stored, with the -1.0 mark, so that after reading, these vertices
    // still follow the constant width.
    filer->writeDouble(v.startWidth);
    filer->writeDouble(v.endWidth);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kPolylineVersion);
  if (es != Zcad::eOk) return es;
  std::int16_t flags = 0;
  double cw = 0.0, elev = 0.0, thick = 0.0;
  ZcGeVector3d n;
  std::uint32_t count = 0;
  filer->readInt16(&flags);
  filer->readDouble(&cw);
  filer->readDouble(&elev);
  filer->readDouble(&thick);
  filer->readVector3d(&n);
  filer->readUInt32(&count);
  // One check covers the whole group of reads above; none of the values is used before it.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Sets the error on the filer as well as returning it, so code that looks at the filer's status
  // sees the failure too.
  auto bad = [&]() {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  if (!std::isfinite(cw) || cw < 0.0 || !std::isfinite(elev) || !std::isfinite(thick) || !IsValidNormal(n) ||
      count > kPolylineMaxVertices)
    return bad();
  std::vector<Vertex> verts;
  // The count is not trusted: vertices are read one by one until it is
  // reached or the data ends.
  verts.reserve(std::min<std::uint32_t>(count, 1024));
  for (std::uint32_t i = 0; i < count; ++i) {
    Vertex v;
    filer->readPoint2d(&v.pt);
    filer->readDouble(&v.bulge);
    filer->readDouble(&v.startWidth);
    filer->readDouble(&v.endWidth);
    // Checked for every vertex, so that a count larger than the data ends at the first failed read
    // and not after millions of empty rounds.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (!polylineFinite2(v.pt) || !std::isfinite(v.bulge) || !std::isfinite(v.startWidth) || !std::isfinite(v.endWidth))
      return bad();
    // Keeps the rule of the setters that a negative width is stored as exactly -1.0.
    if (v.startWidth < 0.0) v.startWidth = -1.0;
    if (v.endWidth < 0.0) v.endWidth = -1.0;
    verts.push_back(v);
  }
  // Members change only after the whole record has been read and checked, so a damaged one leaves
  // the polyline's own fields as they were.
  mVerts = std::move(verts);
  mClosed = (flags & 1) != 0;
  mPlinegen = (flags & 128) != 0;
  mConstWidth = cw;
  mElevation = elev;
  mThickness = thick;
  mNormal = n.normal();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyline::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPolyline");
  filer->writeInt32(static_cast<ZcDb::DxfCode>(90), static_cast<std::int32_t>(mVerts.size()));
  std::int16_t flags = 0;
  if (mClosed) flags |= 1;
  if (mPlinegen) flags |= 128;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  double cw = 0.0;
  // If all widths agree, one group 43 stands for them; otherwise groups 40 and 41 follow each
  // vertex with its effective widths.
  const bool constant = getConstantWidth(cw) == Zcad::eOk;
  if (constant) filer->writeDouble(static_cast<ZcDb::DxfCode>(43), cw);
  // Zero elevation and thickness, zero bulges and a normal along Z are left out; dxfInFields
  // starts from the same defaults for elevation, thickness and normal.
  if (mElevation != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(38), mElevation);
  if (mThickness != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(39), mThickness);
  for (const Vertex& v : mVerts) {
    // Group 10 opens a vertex and has to come first, because the reader assigns groups 40, 41 and
    // 42 to the vertex opened last.
    filer->writePoint2d(static_cast<ZcDb::DxfCode>(10), v.pt);
    if (!constant) {
      filer->writeDouble(static_cast<ZcDb::DxfCode>(40), effWidth(v.startWidth));
      filer->writeDouble(static_cast<ZcDb::DxfCode>(41), effWidth(v.endWidth));
    }
    if (v.bulge != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), v.bulge);
  }
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<ZcDb::DxfCode>(210), mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPolyline::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbPolyline");
  if (es != Zcad::eOk) return es;
  std::vector<Vertex> verts;
  std::int32_t flags = 0;
  double cw = 0.0, elev = 0.0, thick = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  // The function returns false for a group whose value is not acceptable. Values collect in
  // locals, and the members are set after all groups have been read without an error.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      // The announced count is checked for its sign alone; the vertices that arrive as group 10
      // decide how many there are.
      case 90: return rb.resval.rlong >= 0;
      case 70: flags = rb.resval.rint; return true;
      case 43: cw = rb.resval.rreal; return std::isfinite(cw) && cw >= 0.0;
      case 38: elev = rb.resval.rreal; return std::isfinite(elev);
      case 39: thick = rb.resval.rreal; return std::isfinite(thick);
      case 10: {
        // The limit that dwgInFields puts on its count is applied here as the vertices arrive.
        if (verts.size() >= kPolylineMaxVertices) return false;
        Vertex v;
        v.pt = ZcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]);
        verts.push_back(v);
        return polylineFinite2(v.pt);
      }
      case 40:
        // A width or bulge ahead of the first vertex has nothing to belong to, so it is refused.
        if (verts.empty() || !std::isfinite(rb.resval.rreal)) return false;
        verts.back().startWidth = rb.resval.rreal < 0.0 ? -1.0 : rb.resval.rreal;
        return true;
      case 41:
        if (verts.empty() || !std::isfinite(rb.resval.rreal)) return false;
        verts.back().endWidth = rb.resval.rreal < 0.0 ? -1.0 : rb.resval.rreal;
        return true;
      case 42:
        if (verts.empty() || !std::isfinite(rb.resval.rreal)) return false;
        verts.back().bulge = rb.resval.rreal;
        return true;
      // Tested for use as a normal here and brought to unit length when it is stored at the end.
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  mVerts = std::move(verts);
  mClosed = (flags & 1) != 0;
  mPlinegen = (flags & 128) != 0;
  mConstWidth = cw;
  mElevation = elev;
  mThickness = thick;
  mNormal = n.normal();
  return Zcad::eOk;
}
