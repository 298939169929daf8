/*
 * Stores a 3D polyline as a list of vertex objects held in mVertices and answers curve, grip, snap
 * and filing requests from that list. A vertex is simple, control or fit: givenPoints() picks the
 * ones that define the shape, drawnPoints() the ones that lie on the visible chain. Read queries
 * load the drawn points into a Chain, whose parameter runs one unit per straight segment, and work
 * on that copy. Edits to a spline type go the other way: the given points are sampled again by
 * splineFit(), and replaceVertices() swaps the whole list. Which vertices count depends on mType,
 * so the list and mType have to change together and in the right order.
 */
#include <dbent/Polyline3d.h>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <limits>
#include <memory>

#include "EntitySupport.h"
#include "VertexFields.h"
#include "PolyFit.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb3dPolylineVertex, L"AcDb3dPolylineVertex", ZcDbVertex, L"VERTEX")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb3dPolyline, L"AcDb3dPolyline", ZcDbCurve, L"POLYLINE")

using namespace kxp::ent;

namespace {
// Written ahead of the type and closed flag in dwgOutFields and handed to ReadDwgVersion in
// dwgInFields, so it stands for the field layout that follows it.
constexpr std::uint32_t kPolyline3dVersion = 1;
}

// --- vertex ---

ZcDb3dPolylineVertex::ZcDb3dPolylineVertex() = default;
ZcDb3dPolylineVertex::ZcDb3dPolylineVertex(const ZcGePoint3d& position) : mPosition(position) {}
ZcDb3dPolylineVertex::~ZcDb3dPolylineVertex() = default;

ZcDb::Vertex3dType ZcDb3dPolylineVertex::vertexType() const {
  assertReadEnabled();
  return static_cast<ZcDb::Vertex3dType>(mType);
}
void ZcDb3dPolylineVertex::setVertexType(ZcDb::Vertex3dType type) {
  assertWriteEnabled();
  mType = static_cast<std::int16_t>(type);
}
ZcGePoint3d ZcDb3dPolylineVertex::position() const {
  assertReadEnabled();
  return mPosition;
}
Zcad::ErrorStatus ZcDb3dPolylineVertex::setPosition(const ZcGePoint3d& pos) {
  return SetVertexPosition(*this, mPosition, pos);
}
Zcad::ErrorStatus ZcDb3dPolylineVertex::transformBy(const ZcGeMatrix3d& xform) {
  return TransformVertexPosition(*this, mPosition, xform);
}

Zcad::ErrorStatus ZcDb3dPolylineVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  return DwgOutVertexHead(*this, filer, &mType, mPosition);
}

// Both values are read into locals first, so a failed read leaves the vertex as it was.
Zcad::ErrorStatus ZcDb3dPolylineVertex::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t type = 0;
  ZcGePoint3d p;
  Zcad::ErrorStatus es = DwgInVertexHead(*this, filer, &type, ZcDb::k3dFitVertex, p);
  if (es != Zcad::eOk) return es;
  mType = type;
  mPosition = p;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolylineVertex::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbVertex");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb3dPolylineVertex");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), mPosition);
  // Bit 32 marks a 3D polyline vertex and is set on each one written; the kind is added on top. A
  // control vertex goes out as 32 | 16 = 48, a fit vertex as 32 | 8 = 40, a simple one as plain
  // 32.
  std::int16_t flags = 32;
  if (mType == ZcDb::k3dFitVertex) flags |= 8;
  if (mType == ZcDb::k3dControlVertex) flags |= 16;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb3dPolylineVertex::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbVertex");
  if (es != Zcad::eOk) return es;
  // AcDbVertex has no groups of its own (skipping to the next marker would
  // swallow every group of a file without markers).
  es = ExpectSubclass(filer, L"AcDb3dPolylineVertex");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  std::int16_t flags = 32;
  bool have = false;
  // The callback returns false for a position that is not finite. Group codes other than 10 and 70
  // are accepted and ignored.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: p = RbPoint(rb); have = true; return IsFinite(p);
      case 70: flags = rb.resval.rint; return true;
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // The position is required, while a missing group 70 just leaves flags at 32, which decodes to a
  // simple vertex below.
  if (!have) return filer->setError(Zcad::eMissingDxfField, L"\nError: VERTEX without position");
  mPosition = p;
  // If both bits are set, the control bit wins over the fit bit.
  mType = (flags & 16) ? ZcDb::k3dControlVertex : (flags & 8) ? ZcDb::k3dFitVertex : ZcDb::k3dSimpleVertex;
  return Zcad::eOk;
}

// --- polyline ---

ZcDb3dPolyline::ZcDb3dPolyline() = default;

// The points go in as simple vertices first and the type is applied last, because splineFit()
// takes its control points from the vertices already stored. With fewer than two of them
// splineFit() refuses and the polyline stays simple.
ZcDb3dPolyline::ZcDb3dPolyline(ZcDb::Poly3dType type, const ZcGePoint3dArray& vertices, bool closed)
    : mClosed(closed) {
  for (int i = 0; i < vertices.length(); ++i) {
    auto* v = new ZcDb3dPolylineVertex(vertices[i]);
    ZcDbObjectId id;
    // A failed insert does not take the vertex over, so it is deleted here.
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) delete v;
  }
  if (type != ZcDb::k3dSimplePoly) setPolyType(type);
}

ZcDb3dPolyline::~ZcDb3dPolyline() = default;

ZcDb::Poly3dType ZcDb3dPolyline::polyType() const {
  assertReadEnabled();
  return static_cast<ZcDb::Poly3dType>(mType);
}

// Spline types are sampled with 8 segments per span. A value outside the three listed types falls
// out of the switch and is rejected without any change.
Zcad::ErrorStatus ZcDb3dPolyline::setPolyType(ZcDb::Poly3dType type) {
  switch (type) {
    case ZcDb::k3dSimplePoly: return straighten();
    case ZcDb::k3dQuadSplinePoly:
    case ZcDb::k3dCubicSplinePoly: return splineFit(type, 8);
  }
  return Zcad::eInvalidInput;
}

Zcad::ErrorStatus ZcDb3dPolyline::makeClosed() { return setClosed(true); }
Zcad::ErrorStatus ZcDb3dPolyline::makeOpen() { return setClosed(false); }
Zcad::ErrorStatus ZcDb3dPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  // The flag is stored before refit() because splineFit() reads mClosed when it samples the curve.
  mClosed = closed;
  return refit();
}

Zcad::ErrorStatus ZcDb3dPolyline::appendVertex(ZcDb3dPolylineVertex* vertex) {
  ZcDbObjectId id;
  return appendVertex(id, vertex);
}

Zcad::ErrorStatus ZcDb3dPolyline::appendVertex(ZcDbObjectId& outVertexId, ZcDb3dPolylineVertex* vertex) {
  assertWriteEnabled();
  return mVertices.insert(this, mVertices.size(), vertex, outVertexId);
}

// Inserts after the vertex named by indexVertId, or at the front when that id is null. With the
// named vertex at position 2, the new one lands at position 3. An id that is not in this polyline
// is rejected before write access is asserted.
Zcad::ErrorStatus ZcDb3dPolyline::insertVertexAt(ZcDbObjectId& newVertId, const ZcDbObjectId& indexVertId,
                                                 ZcDb3dPolylineVertex* newVertex) {
  long at = 0;
  if (!indexVertId.isNull()) {
    at = mVertices.indexOf(indexVertId);
    if (at < 0) return Zcad::eInvalidInput;
    ++at;
  }
  assertWriteEnabled();
  return mVertices.insert(this, static_cast<std::size_t>(at), newVertex, newVertId);
}

// Same placement rule as the id overload, with a null indexVert meaning the front of the list.
Zcad::ErrorStatus ZcDb3dPolyline::insertVertexAt(const ZcDb3dPolylineVertex* indexVert,
                                                 ZcDb3dPolylineVertex* newVertex) {
  long at = 0;
  if (indexVert != nullptr) {
    at = mVertices.indexOf(indexVert);
    if (at < 0) return Zcad::eInvalidInput;
    ++at;
  }
  assertWriteEnabled();
  ZcDbObjectId id;
  return mVertices.insert(this, static_cast<std::size_t>(at), newVertex, id);
}

// Membership is checked before opening, so a vertex of another polyline cannot be opened through
// this one. The output pointer is cleared first and stays null when that check fails.
Zcad::ErrorStatus ZcDb3dPolyline::openVertex(ZcDb3dPolylineVertex*& vertex, ZcDbObjectId vertId, ZcDb::OpenMode mode,
                                             bool openErased) const {
  vertex = nullptr;
  if (mVertices.indexOf(vertId) < 0) return Zcad::eInvalidInput;
  return zcdbOpenObject(vertex, vertId, mode, openErased);
}

ZcDbObjectIterator* ZcDb3dPolyline::vertexIterator() const {
  assertReadEnabled();
  return mVertices.iterator();
}

// Counts every stored vertex. On a spline type that takes in control and fit vertices alike, so
// the number differs from the count of points drawnPoints() returns.
int ZcDb3dPolyline::numVertices() const {
  assertReadEnabled();
  return static_cast<int>(mVertices.size());
}

Zcad::ErrorStatus ZcDb3dPolyline::setOwnerId(ZcDbObjectId ownerId) {
  Zcad::ErrorStatus es = ZcDbCurve::setOwnerId(ownerId);
  // The vertices are adopted only once the polyline itself lives in a database.
  if (es == Zcad::eOk && isDatabaseResident()) mVertices.adopt(this);
  return es;
}

Zcad::ErrorStatus ZcDb3dPolyline::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbCurve::subErase(erasing);
  // The flag is passed on as received, so undoing an erase reaches the vertices as well as erasing
  // does.
  if (es == Zcad::eOk) mVertices.eraseAll(erasing);
  return es;
}

// Collects the points of the visible chain in list order. Control vertices are left out in each
// case, and a spline type keeps its fit vertices alone. Returns false when forEach reports
// vertices it could not visit; pts then still holds the points that were read.
bool ZcDb3dPolyline::drawnPoints(std::vector<ZcGePoint3d>& pts) const {
  assertReadEnabled();
  pts.clear();
  const bool spline = mType != ZcDb::k3dSimplePoly;
  const int failed = mVertices.forEach([&](const ZcDbVertex* v) {
    const ZcDb3dPolylineVertex* v3 = ZcDb3dPolylineVertex::cast(v);
    if (v3 == nullptr) return;
    const ZcDb::Vertex3dType t = v3->vertexType();
    if (t == ZcDb::k3dControlVertex) return;
    if (spline && t != ZcDb::k3dFitVertex) return;
    pts.push_back(v3->position());
  });
  // A closed chain gets its last segment implicitly, from the last point back to the first. If the
  // sampled curve already ends on its start point, keeping that point would add a segment of zero
  // length.
  if (mClosed && spline && pts.size() > 2 && pts.front().isEqualTo(pts.back())) pts.pop_back();
  return failed == 0;
}

// Returns the points that define the shape: control vertices for a spline type, simple vertices
// otherwise. The choice follows the current mType, so it has to be called before mType is changed.
// Grip indices count in this same order.
std::vector<ZcGePoint3d> ZcDb3dPolyline::givenPoints() const {
  std::vector<ZcGePoint3d> pts;
  const bool spline = mType != ZcDb::k3dSimplePoly;
  mVertices.forEach([&](const ZcDbVertex* v) {
    const ZcDb3dPolylineVertex* v3 = ZcDb3dPolylineVertex::cast(v);
    if (v3 == nullptr) return;
    const ZcDb::Vertex3dType t = v3->vertexType();
    if (spline ? t == ZcDb::k3dControlVertex : t == ZcDb::k3dSimpleVertex) pts.push_back(v3->position());
  });
  return pts;
}

// Takes ownership of the new vertices and discards the old list, emptying it from the end. Callers
// must have copied the points they need beforehand, as the old vertices are gone once this starts.
void ZcDb3dPolyline::replaceVertices(const std::vector<ZcDb3dPolylineVertex*>& verts) {
  while (!mVertices.empty()) mVertices.remove(mVertices.size() - 1);
  for (ZcDb3dPolylineVertex* v : verts) {
    ZcDbObjectId id;
    // A vertex that cannot be inserted is deleted and skipped, and the rest still go in.
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) {
      delete v;
      continue;
    }
    // A non-null id means the vertex has become a database object and is still open, so it is
    // closed here.
    if (!id.isNull()) v->close();
  }
}

// Turns the control points back into simple vertices and drops the fit vertices. The points are
// gathered while mType still names the spline type; with mType reset first, givenPoints() would
// look for simple vertices instead.
Zcad::ErrorStatus ZcDb3dPolyline::straighten() {
  assertWriteEnabled();
  if (mType == ZcDb::k3dSimplePoly) return Zcad::eOk;
  std::vector<ZcDb3dPolylineVertex*> verts;
  for (const ZcGePoint3d& p : givenPoints()) verts.push_back(new ZcDb3dPolylineVertex(p));
  replaceVertices(verts);
  mType = ZcDb::k3dSimplePoly;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::splineFit() { return splineFit(ZcDb::k3dCubicSplinePoly, 8); }

// Rebuilds the list as all control vertices followed by all sampled fit vertices. The control
// points come from givenPoints(), so a simple polyline offers its simple vertices and a spline its
// existing control vertices. Repeated fitting therefore starts from the same points and does not
// drift.
Zcad::ErrorStatus ZcDb3dPolyline::splineFit(ZcDb::Poly3dType splineType, std::int16_t splineSegs) {
  if (splineType == ZcDb::k3dSimplePoly || splineSegs < 1) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const std::vector<ZcGePoint3d> ctl = givenPoints();
  // This check comes before replaceVertices(), so a polyline with too few points keeps its
  // vertices and type.
  if (ctl.size() < 2) return Zcad::eDegenerateGeometry;
  std::vector<ZcGePoint3d> samples;
  BSplineSamples(ctl, splineType == ZcDb::k3dQuadSplinePoly ? 2 : 3, mClosed, splineSegs, samples);
  std::vector<ZcDb3dPolylineVertex*> verts;
  for (const ZcGePoint3d& p : ctl) {
    auto* v = new ZcDb3dPolylineVertex(p);
    v->setVertexType(ZcDb::k3dControlVertex);
    verts.push_back(v);
  }
  for (const ZcGePoint3d& p : samples) {
    auto* v = new ZcDb3dPolylineVertex(p);
    v->setVertexType(ZcDb::k3dFitVertex);
    verts.push_back(v);
  }
  replaceVertices(verts);
  // Set after the swap: from here on givenPoints() and drawnPoints() expect control and fit
  // vertices to be present.
  mType = static_cast<std::int16_t>(splineType);
  return Zcad::eOk;
}

// Samples the spline again after its control points or closed flag changed. No field stores the
// sampling density, so it is worked out from the numbers of fit and control vertices in the list.
// A simple polyline has nothing to sample and returns at once.
Zcad::ErrorStatus ZcDb3dPolyline::refit() {
  if (mType == ZcDb::k3dSimplePoly) return Zcad::eOk;
  int ctl = 0, fit = 0;
  mVertices.forEach([&](const ZcDbVertex* v) {
    const ZcDb3dPolylineVertex* v3 = ZcDb3dPolylineVertex::cast(v);
    if (v3 == nullptr) return;
    if (v3->vertexType() == ZcDb::k3dControlVertex) ++ctl;
    if (v3->vertexType() == ZcDb::k3dFitVertex) ++fit;
  });
  const int segs = SegsPerSpan(fit, ctl, mType == ZcDb::k3dQuadSplinePoly ? 2 : 3, mClosed, 8);
  return splineFit(static_cast<ZcDb::Poly3dType>(mType), static_cast<std::int16_t>(segs));
}

// Adds up the straight segments of the drawn chain, so a spline is measured along its samples. For
// a closed unit square with four vertices the loop adds three sides and the closing step the
// fourth, giving 4.
double ZcDb3dPolyline::length() const {
  std::vector<ZcGePoint3d> pts;
  drawnPoints(pts);
  double len = 0.0;
  const std::size_t n = pts.size();
  if (n < 2) return 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) len += pts[i].distanceTo(pts[i + 1]);
  if (mClosed) len += pts[n - 1].distanceTo(pts[0]);
  return len;
}

// --- the chain of straight segments ---

namespace {

// Works on a copy of the drawn points. Parameter i + t means the fraction t along segment i: with
// four points an open chain has 3 segments and runs from 0 to 3, a closed one has 4 and runs from
// 0 to 4. b() wraps around, which supplies the closing segment. a(), b() and at() do not check
// their index.
struct Chain {
  std::vector<ZcGePoint3d> p;
  bool closed = false;
  std::size_t segs() const { return p.size() < 2 ? 0 : (closed ? p.size() : p.size() - 1); }
  const ZcGePoint3d& a(std::size_t i) const { return p[i]; }
  const ZcGePoint3d& b(std::size_t i) const { return p[(i + 1) % p.size()]; }
  double end() const { return static_cast<double>(segs()); }
  // Splits a parameter into segment and fraction. Values beyond an end by no more than the
  // tolerance are clamped onto it; others, non-finite ones and chains without segments return
  // false and leave seg and t untouched.
  bool locate(double param, std::size_t& seg, double& t) const {
    const std::size_t ns = segs();
    if (!std::isfinite(param) || ns == 0) return false;
    const double tol = 1e-10 * (1.0 + end());
    if (param < -tol || param > end() + tol) return false;
    param = std::clamp(param, 0.0, end());
    double fl = std::floor(param);
    // The end parameter belongs to the last segment, not to one past it: with end() = 3, param 3.0
    // becomes seg 2 and t = 1.
    if (fl >= end()) fl = end() - 1.0;
    seg = static_cast<std::size_t>(fl);
    t = param - fl;
    return true;
  }
  ZcGePoint3d at(std::size_t seg, double t) const { return a(seg) + (b(seg) - a(seg)) * t; }
  // Projects q onto the segment and clamps to its ends. A segment of zero length yields 0 rather
  // than a division by zero.
  double closestT(std::size_t seg, const ZcGePoint3d& q) const {
    const ZcGeVector3d d = b(seg) - a(seg);
    const double l2 = d.lengthSqrd();
    return l2 > 0.0 ? std::clamp((q - a(seg)).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
  }
};

}  // namespace

// Declares the chain in the calling method and returns from that method on failure, so it fits
// only where an ErrorStatus is returned, as a statement of its own. After it the chain has at
// least one point, but segs() may still be 0, which callers have to handle.
#define KX_CHAIN(name)                                  \
  Chain name;                                           \
  if (!drawnPoints(name.p)) return Zcad::eInvalidInput; \
  name.closed = mClosed;                                \
  if (name.p.empty()) return Zcad::eDegenerateGeometry;

bool ZcDb3dPolyline::isClosed() const {
  assertReadEnabled();
  return mClosed;
}

Zcad::ErrorStatus ZcDb3dPolyline::getStartParam(double& param) const {
  // Needed although the start is a constant: a polyline without vertices reports an error instead
  // of parameter 0.
  KX_CHAIN(c);
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getEndParam(double& param) const {
  KX_CHAIN(c);
  param = c.end();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getStartPoint(ZcGePoint3d& point) const {
  KX_CHAIN(c);
  point = c.p.front();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getEndPoint(ZcGePoint3d& point) const {
  KX_CHAIN(c);
  // On a closed chain the last segment runs back to the first vertex, so the curve ends where it
  // starts.
  point = mClosed ? c.p.front() : c.p.back();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getPointAtParam(double param, ZcGePoint3d& point) const {
  KX_CHAIN(c);
  // A single point has no segments for locate() to find; the one valid parameter is 0.
  if (c.segs() == 0) {
    if (!std::isfinite(param) || std::fabs(param) > 1e-10) return Zcad::eInvalidInput;
    point = c.p[0];
    return Zcad::eOk;
  }
  std::size_t s = 0;
  double t = 0.0;
  if (!c.locate(param, s, t)) return Zcad::eInvalidInput;
  point = c.at(s, t);
  return Zcad::eOk;
}

// Finds the nearest point on each segment and accepts the best one if it lies within tolerance of
// the given point. param may already have been written when the call fails.
Zcad::ErrorStatus ZcDb3dPolyline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KX_CHAIN(c);
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  const double tol = OnTol(Magnitude(point));
  double best = std::numeric_limits<double>::infinity();
  if (c.segs() == 0) {
    best = point.distanceTo(c.p[0]);
    param = 0.0;
  }
  for (std::size_t i = 0; i < c.segs(); ++i) {
    const double t = c.closestT(i, point);
    const double d = c.at(i, t).distanceTo(point);
    // A later segment has to be closer by a clear margin, so where the chain touches or crosses
    // itself the first passage wins over one that differs only by rounding.
    if (d < best - tol * 1e-3) {
      best = d;
      param = i + t;
    }
  }
  if (!(best <= tol)) return Zcad::eInvalidInput;
  // Start and end are the same point on a closed chain; 0 is reported for it.
  if (mClosed && param >= c.end() - 1e-12) param = 0.0;
  return Zcad::eOk;
}

// Adds the full lengths of the segments before s and the fraction t of segment s. With segments of
// length 3 and 4, parameter 1.5 gives 3 + 0.5 * 4 = 5.
Zcad::ErrorStatus ZcDb3dPolyline::getDistAtParam(double param, double& dist) const {
  KX_CHAIN(c);
  dist = 0.0;
  if (c.segs() == 0) return std::fabs(param) <= 1e-10 ? Zcad::eOk : Zcad::eInvalidInput;
  std::size_t s = 0;
  double t = 0.0;
  if (!c.locate(param, s, t)) return Zcad::eInvalidInput;
  for (std::size_t i = 0; i < s; ++i) dist += c.a(i).distanceTo(c.b(i));
  dist += t * c.a(s).distanceTo(c.b(s));
  return Zcad::eOk;
}

// Inverse of getDistAtParam. With segments of length 3 and 4, distance 5 is past the first
// segment, so the second gives 1 + (5 - 3) / 4 = 1.5. Distances slightly outside the curve are
// clamped to its ends.
Zcad::ErrorStatus ZcDb3dPolyline::getParamAtDist(double dist, double& param) const {
  KX_CHAIN(c);
  double total = 0.0;
  for (std::size_t i = 0; i < c.segs(); ++i) total += c.a(i).distanceTo(c.b(i));
  if (!std::isfinite(dist) || dist < -OnTol(total) || dist > total + OnTol(total)) return Zcad::eInvalidInput;
  dist = std::clamp(dist, 0.0, total);
  param = 0.0;
  double acc = 0.0;
  for (std::size_t i = 0; i < c.segs(); ++i) {
    const double len = c.a(i).distanceTo(c.b(i));
    // The last segment takes whatever is left, so rounding in acc cannot let the end distance slip
    // through the loop.
    if (dist <= acc + len || i + 1 == c.segs()) {
      param = i + (len > 0.0 ? std::clamp((dist - acc) / len, 0.0, 1.0) : 0.0);
      return Zcad::eOk;
    }
    acc += len;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  KX_CHAIN(c);
  std::size_t s = 0;
  double t = 0.0;
  if (!c.locate(param, s, t)) return c.segs() == 0 ? Zcad::eDegenerateGeometry : Zcad::eInvalidInput;
  // t covers the segment from 0 to 1, so the derivative is the whole segment vector and not a unit
  // one. At an inner vertex it comes from the segment that starts there, since locate() rounds
  // down.
  firstDeriv = c.b(s) - c.a(s);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  KX_CHAIN(c);
  std::size_t s = 0;
  double t = 0.0;
  if (!c.locate(param, s, t)) return c.segs() == 0 ? Zcad::eDegenerateGeometry : Zcad::eInvalidInput;
  // Segments are straight, so the second derivative is zero, but the parameter is still checked.
  secDeriv = ZcGeVector3d(0.0, 0.0, 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                    bool extend) const {
  KX_CHAIN(c);
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  if (c.segs() == 0) {
    pointOnCurve = c.p[0];
    return Zcad::eOk;
  }
  double best = std::numeric_limits<double>::infinity();
  auto consider = [&](const ZcGePoint3d& q) {
    const double d = q.distanceTo(givenPnt);
    // The strict comparison keeps the first candidate when several are equally near.
    if (d < best) {
      best = d;
      pointOnCurve = q;
    }
  };
  for (std::size_t i = 0; i < c.segs(); ++i) consider(c.at(i, c.closestT(i, givenPnt)));
  // For an open chain the first and last segments are also tried as rays beyond the free ends. t
  // is not clamped here: below 0 counts just for the first segment, above 1 just for the last. A
  // single segment plays both parts.
  if (extend && !mClosed) {
    for (std::size_t i : {std::size_t(0), c.segs() - 1}) {
      const ZcGeVector3d d = c.b(i) - c.a(i);
      const double l2 = d.lengthSqrd();
      // An end segment of zero length has no direction to extend along.
      if (l2 <= 0.0) continue;
      const double t = (givenPnt - c.a(i)).dotProduct(d) / l2;
      if ((i == 0 && t < 0.0) || (i == c.segs() - 1 && t > 1.0)) consider(c.at(i, t));
    }
  }
  return Zcad::eOk;
}

// Builds a new polyline from parameter p0 to p1, with each chain vertex strictly between them. On
// a closed chain p1 may exceed the end and pointAt() wraps it: with 4 segments, 3.5 to 5.5 gives
// the points at 3.5, 4, 1 and 1.5. The caller receives the new object.
ZcDb3dPolyline* ZcDb3dPolyline::piece(const std::vector<ZcGePoint3d>& pts, double p0, double p1) const {
  Chain c;
  c.p = pts;
  c.closed = mClosed;
  auto* out = new ZcDb3dPolyline();
  CopyProperties(this, out);
  auto add = [&](const ZcGePoint3d& p) {
    auto* v = new ZcDb3dPolylineVertex(p);
    ZcDbObjectId id;
    if (out->mVertices.insert(out, out->mVertices.size(), v, id) != Zcad::eOk) delete v;
  };
  auto pointAt = [&](double q) {
    while (q > c.end()) q -= c.end();
    std::size_t s = 0;
    double t = 0.0;
    c.locate(q, s, t);
    return c.at(s, t);
  };
  add(pointAt(p0));
  for (double k = std::floor(p0) + 1.0; k < p1 - 1e-10; k += 1.0) {
    // When p0 sits just below a whole number, the next vertex is practically the start point and
    // would be added twice.
    if (k <= p0 + 1e-10) continue;
    add(pointAt(k));
  }
  add(pointAt(p1));
  return out;
}

Zcad::ErrorStatus ZcDb3dPolyline::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  KX_CHAIN(c);
  if (c.segs() == 0) return Zcad::eDegenerateGeometry;
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(params, 0.0, c.end(), mClosed, cuts);
  if (es != Zcad::eOk) return es;
  // A closed chain has no ends, so each cut starts a piece and the last piece runs on to the first
  // cut. With end 4 and cuts 1 and 3 the pieces are 1 to 3 and 3 to 5. Without cuts, one piece
  // covers the whole loop from the start vertex.
  if (mClosed) {
    if (cuts.empty()) cuts.push_back(0.0);
    for (std::size_t i = 0; i < cuts.size(); ++i)
      curveSegments.append(piece(c.p, cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + c.end()));
    return Zcad::eOk;
  }
  // An open chain gets its two ends as outer cuts, so n inner cuts give n + 1 pieces.
  cuts.insert(cuts.begin(), 0.0);
  cuts.push_back(c.end());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) curveSegments.append(piece(c.p, cuts[i], cuts[i + 1]));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  KX_CHAIN(c);
  if (c.segs() == 0 || !std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  // A linear chain is turned down as well, because it does not fix one plane to offset in.
  if (getPlane(plane, planarity) != Zcad::eOk || planarity != ZcDb::kPlanar) return Zcad::eNonPlanarEntity;
  // Offset in the plane through a lightweight polyline of the same shape.
  ZcDbPolyline lw;
  const ZcGeVector3d n = plane.normal();
  lw.setNormal(n);
  ZcGeMatrix3d toPlane = EcsToWorld(n).inverse();
  ZcGePoint3d p0 = c.p[0];
  p0.transformBy(toPlane);
  // In plane coordinates the points share one z within tolerance, so the first point supplies the
  // elevation and only x and y are passed on below.
  lw.setElevation(p0.z);
  for (const ZcGePoint3d& p : c.p) {
    ZcGePoint3d q = p;
    q.transformBy(toPlane);
    lw.addVertexAt(lw.numVerts(), ZcGePoint2d(q.x, q.y));
  }
  lw.setClosed(mClosed);
  ZcDbVoidPtrArray tmp;
  Zcad::ErrorStatus es = lw.getOffsetCurves(offsetDist, tmp);
  if (es != Zcad::eOk) return es;
  for (int k = 0; k < tmp.length(); ++k) {
    // The intermediate curves are released at the end of each round, once their vertices have been
    // copied.
    std::unique_ptr<ZcDbPolyline> off(static_cast<ZcDbPolyline*>(tmp[k]));
    auto* out = new ZcDb3dPolyline();
    CopyProperties(this, out);
    out->mClosed = off->isClosed();
    for (unsigned int i = 0; i < off->numVerts(); ++i) {
      ZcGePoint3d w;
      off->getPointAt(i, w);
      auto* v = new ZcDb3dPolylineVertex(w);
      ZcDbObjectId id;
      if (out->mVertices.insert(out, out->mVertices.size(), v, id) != Zcad::eOk) delete v;
    }
    offsetCurves.append(out);
  }
  return Zcad::eOk;
}

// Moves the first or last vertex along its own segment instead of adding one. With 3 segments,
// newParam 3.5 gives s = 2 and t = 1.5, so the last vertex goes half a segment length further out.
// Parameters inside the curve are rejected, as are closed and spline polylines.
Zcad::ErrorStatus ZcDb3dPolyline::extend(double newParam) {
  assertReadEnabled();
  if (mClosed || mType != ZcDb::k3dSimplePoly) return Zcad::eInvalidInput;
  KX_CHAIN(c);
  if (c.segs() == 0 || !std::isfinite(newParam) || (newParam >= 0.0 && newParam <= c.end()))
    return Zcad::eInvalidInput;
  const bool atStart = newParam < 0.0;
  const std::size_t s = atStart ? 0 : c.segs() - 1;
  if (c.a(s).isEqualTo(c.b(s))) return Zcad::eInvalidInput;
  const ZcGePoint3d p = c.at(s, atStart ? newParam : newParam - s);
  const std::size_t vi = atStart ? 0 : mVertices.size() - 1;
  bool opened = false;
  ZcDb3dPolylineVertex* v = ZcDb3dPolylineVertex::cast(mVertices.writeAt(vi, opened));
  if (v == nullptr) return Zcad::eInvalidInput;
  v->setPosition(p);
  // Closed only if writeAt() had to open it; otherwise the vertex was already accessible and stays
  // as it was.
  if (opened) v->close();
  return Zcad::eOk;
}

// Turns the target point into a parameter for the other overload. The point must lie on the line
// of the end segment within tolerance and beyond the free end, so this call cannot bend or shorten
// the polyline.
Zcad::ErrorStatus ZcDb3dPolyline::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  KX_CHAIN(c);
  if (c.segs() == 0 || mClosed || !IsFinite(toPoint)) return Zcad::eInvalidInput;
  const std::size_t s = extendStart ? 0 : c.segs() - 1;
  const ZcGeVector3d d = c.b(s) - c.a(s);
  const double l2 = d.lengthSqrd();
  if (l2 <= 0.0) return Zcad::eInvalidInput;
  const double t = (toPoint - c.a(s)).dotProduct(d) / l2;
  if (c.at(s, t).distanceTo(toPoint) > OnTol(Magnitude(toPoint))) return Zcad::eInvalidInput;
  if (extendStart ? t >= 0.0 : t <= 1.0) return Zcad::eInvalidInput;
  return extend(extendStart ? t : s + t);
}

// An open chain is measured as if a straight segment joined its ends. Fewer than three points or a
// linear chain give 0, a non-planar one has no area to report.
Zcad::ErrorStatus ZcDb3dPolyline::getArea(double& area) const {
  KX_CHAIN(c);
  area = 0.0;
  if (c.p.size() < 3) return Zcad::eOk;
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  if (getPlane(plane, planarity) != Zcad::eOk || planarity == ZcDb::kNonPlanar) return Zcad::eNotApplicable;
  if (planarity == ZcDb::kLinear) return Zcad::eOk;
  // Sums the cross products of a triangle fan around the first point, which is twice the area
  // along the normal. For a unit square the four terms are 0, 1, 1 and 0, so the area is 1. The
  // terms are signed, which makes concave outlines come out right.
  ZcGeVector3d sum;
  for (std::size_t i = 0; i < c.p.size(); ++i)
    sum += (c.p[i] - c.p[0]).crossProduct(c.p[(i + 1) % c.p.size()] - c.p[0]);
  area = 0.5 * std::fabs(sum.dotProduct(plane.normal()));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::reverseCurve() {
  assertWriteEnabled();
  std::vector<ZcGePoint3d> given = givenPoints();
  std::reverse(given.begin(), given.end());
  const auto type = static_cast<ZcDb::Poly3dType>(mType);
  std::vector<ZcDb3dPolylineVertex*> verts;
  for (const ZcGePoint3d& p : given) verts.push_back(new ZcDb3dPolylineVertex(p));
  replaceVertices(verts);
  // The new vertices are simple, so mType has to say so before splineFit() runs; with the spline
  // type still set, givenPoints() would look for control vertices and find none.
  mType = ZcDb::k3dSimplePoly;
  return type == ZcDb::k3dSimplePoly ? Zcad::eOk : splineFit(type, 8);
}

Zcad::ErrorStatus ZcDb3dPolyline::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  pGeCurve = nullptr;
  KX_CHAIN(c);
  ZcGeVoidPointerArray list;
  ZcGeIntArray own;
  for (std::size_t i = 0; i < c.segs(); ++i) {
    if (c.a(i).isEqualTo(c.b(i))) continue;
    list.append(new ZcGeLineSeg3d(c.a(i), c.b(i)));
    // Each entry pairs with the segment of the same index and hands its ownership to the composite
    // curve.
    own.append(1);
  }
  // When all points coincide, a segment of zero length stands in so that the caller still gets a
  // curve.
  if (list.isEmpty()) {
    pGeCurve = new ZcGeLineSeg3d(c.p[0], c.p[0]);
    return Zcad::eOk;
  }
  pGeCurve = new ZcGeCompositeCurve3d(list, own);
  return Zcad::eOk;
}

// --- entity ---

bool ZcDb3dPolyline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  std::vector<ZcGePoint3d> pts;
  drawnPoints(pts);
  if (pts.empty()) return true;
  // The closing segment has to be drawn explicitly. With two points it would only retrace the same
  // line.
  if (mClosed && pts.size() > 2) pts.push_back(pts.front());
  // A lone point is drawn as a line of zero length, since a polyline needs two points.
  if (pts.size() == 1) pts.push_back(pts.front());
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
  return true;
}

// Control and fit vertices are transformed alike, so the samples stay on the transformed spline
// and no refit is needed.
Zcad::ErrorStatus ZcDb3dPolyline::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    bool opened = false;
    ZcDbVertex* v = mVertices.writeAt(i, opened);
    if (v == nullptr) continue;
    v->transformBy(xform);
    if (opened) v->close();
  }
  return Zcad::eOk;
}

// Built from the drawn points, so control points of a spline that lie off the curve do not enlarge
// the box. Between vertices the chain is straight and stays inside it.
Zcad::ErrorStatus ZcDb3dPolyline::getGeomExtents(ZcDbExtents& extents) const {
  std::vector<ZcGePoint3d> pts;
  drawnPoints(pts);
  if (pts.empty()) return Zcad::eInvalidExtents;
  extents = ZcDbExtents();
  for (const ZcGePoint3d& p : pts) extents.addPoint(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::explode(ZcDbVoidPtrArray& entitySet) const {
  KX_CHAIN(c);
  for (std::size_t i = 0; i < c.segs(); ++i) {
    // Segments of zero length would become lines without direction and are skipped.
    if (c.a(i).isEqualTo(c.b(i))) continue;
    auto* line = new ZcDbLine(c.a(i), c.b(i));
    CopyProperties(this, line);
    entitySet.append(line);
  }
  return Zcad::eOk;
}

// A linear chain counts as planar too, because some plane contains it.
bool ZcDb3dPolyline::isPlanar() const {
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  return getPlane(plane, planarity) == Zcad::eOk && planarity != ZcDb::kNonPlanar;
}

Zcad::ErrorStatus ZcDb3dPolyline::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  std::vector<ZcGePoint3d> pts;
  if (!drawnPoints(pts) || pts.empty()) return Zcad::eDegenerateGeometry;
  // Newell's normal of the vertex loop; a chain without area is linear.
  ZcGeVector3d n;
  for (std::size_t i = 0; i < pts.size(); ++i) n += (pts[i] - pts[0]).crossProduct(pts[(i + 1) % pts.size()] - pts[0]);
  double scale = 0.0;
  for (const ZcGePoint3d& p : pts) scale = std::max(scale, p.distanceTo(pts[0]));
  // n grows with the square of the size, so the limit does too: for a spread of 100 it is 1e-12 *
  // 10000 = 1e-8. Below a spread of 1 the limit stays at 1e-12.
  if (n.length() <= 1e-12 * std::max(1.0, scale * scale)) {
    // Collinear (or a point): any plane through the line.
    ZcGeVector3d dir;
    // The point farthest from the first gives the direction least affected by rounding. If all
    // points coincide, dir stays zero and the Z axis is used.
    for (const ZcGePoint3d& p : pts)
      if (p.distanceTo(pts[0]) > dir.length()) dir = p - pts[0];
    const ZcGeVector3d perp = dir.isZeroLength() ? ZcGeVector3d::kZAxis : dir.perpVector();
    plane.set(pts[0], perp);
    planarity = ZcDb::kLinear;
    return Zcad::eOk;
  }
  n.normalize();
  plane.set(pts[0], n);
  // The normal is an average over the loop, so each point is checked against the plane. The
  // tolerance takes the larger of spread and coordinate size into account, as large coordinates
  // round more coarsely.
  for (const ZcGePoint3d& p : pts)
    if (std::fabs((p - pts[0]).dotProduct(n)) > OnTol(std::max(scale, Magnitude(p)))) {
      planarity = ZcDb::kNonPlanar;
      return Zcad::eOk;
    }
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // One grip per given point, so a spline shows grips on its control points and not on its
  // samples.
  for (const ZcGePoint3d& p : givenPoints()) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  const std::size_t count = givenPoints().size();
  // Flags rather than a list, so an index given twice moves its point once. All indices are
  // checked before anything is written, and a bad one leaves the polyline unchanged.
  std::vector<char> move(count, 0);
  for (int k = 0; k < indices.length(); ++k) {
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= count) return Zcad::eInvalidIndex;
    move[indices[k]] = 1;
  }
  if (indices.length() == 0) return Zcad::eOk;
  assertWriteEnabled();
  const bool spline = mType != ZcDb::k3dSimplePoly;
  // Counts only vertices that givenPoints() would return, using the same test, so g matches the
  // grip index even with fit vertices in the list.
  std::size_t g = 0;
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    bool opened = false;
    ZcDb3dPolylineVertex* v = ZcDb3dPolylineVertex::cast(mVertices.writeAt(i, opened));
    if (v == nullptr) continue;
    const ZcDb::Vertex3dType t = v->vertexType();
    if (spline ? t == ZcDb::k3dControlVertex : t == ZcDb::k3dSimpleVertex) {
      if (g < count && move[g]) v->setPosition(v->position() + offset);
      ++g;
    }
    if (opened) v->close();
  }
  // The vertices are closed by now, which matters because refit() replaces the whole list on a
  // spline type to bring the samples in line with the moved control points.
  return refit();
}

Zcad::ErrorStatus ZcDb3dPolyline::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

Zcad::ErrorStatus ZcDb3dPolyline::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                   int) {
  ZcDbIntArray indices;
  // The point count passed here is the same one that the index overload checks against.
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, static_cast<int>(givenPoints().size()), indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

Zcad::ErrorStatus ZcDb3dPolyline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                 const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                 const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                 ZcDbIntArray&) const {
  Chain c;
  // A polyline without readable points offers no snap points, which is not reported as an error.
  if (!drawnPoints(c.p) || c.p.empty()) return Zcad::eOk;
  c.closed = mClosed;
  switch (osnapMode) {
    case ZcDb::kOsModeEnd:
      for (const ZcGePoint3d& p : c.p) snapPoints.append(p);
      break;
    case ZcDb::kOsModeMid:
      for (std::size_t i = 0; i < c.segs(); ++i)
        if (!c.a(i).isEqualTo(c.b(i))) snapPoints.append(c.at(i, 0.5));
      break;
    case ZcDb::kOsModeNear: {
      ZcGeVector3d dir = ViewDirection(viewXform);
      ZcGePoint3d p;
      // With a view direction the nearest point is sought along that direction; without one, plain
      // distance in space decides.
      if (dir.isZeroLength() ? getClosestPointTo(pickPoint, p) == Zcad::eOk
                             : getClosestPointTo(pickPoint, dir, p) == Zcad::eOk)
        snapPoints.append(p);
      break;
    }
    case ZcDb::kOsModePerp:
      for (std::size_t i = 0; i < c.segs(); ++i) {
        const ZcGeVector3d d = c.b(i) - c.a(i);
        const double l2 = d.lengthSqrd();
        if (l2 <= 0.0) continue;
        // Foot of the perpendicular from lastPoint on the segment's line. It counts only when it
        // falls on the segment itself, ends included.
        const double t = (lastPoint - c.a(i)).dotProduct(d) / l2;
        if (t >= 0.0 && t <= 1.0) snapPoints.append(c.at(i, t));
      }
      break;
    default:
      break;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  // The null argument is the projection plane; the other overload passes its own.
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDb3dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                const ZcGePlane& projPlane, ZcGePoint3dArray& points, Adesk::GsMarker,
                                                Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

// --- filing ---

Zcad::ErrorStatus ZcDb3dPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // dwgInFields reads in this same order: version, type, closed flag, then the vertices.
  filer->writeUInt32(kPolyline3dVersion);
  filer->writeInt16(mType);
  filer->writeBool(mClosed);
  es = filer->filerStatus();
  return es != Zcad::eOk ? es : mVertices.dwgOut(filer);
}

Zcad::ErrorStatus ZcDb3dPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kPolyline3dVersion);
  if (es != Zcad::eOk) return es;
  std::int16_t type = 0;
  bool closed = false;
  filer->readInt16(&type);
  filer->readBool(&closed);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The type is used as an enumeration value later, so anything outside 0 to 2 is refused, and the
  // filer is marked as failed along with the return value.
  if (type < 0 || type > 2) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  es = mVertices.dwgIn(filer, this);
  if (es != Zcad::eOk) return es;
  // Assigned after the vertices have been read, so a failed read leaves type and closed flag as
  // they were.
  mType = type;
  mClosed = closed;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb3dPolyline::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb3dPolyline");
  // Group 66 announces that vertex records follow, and the point after it is a dummy at the
  // origin, since the real positions are in the vertices.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(66), 1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin);
  // Bit 8 marks a 3D polyline, 1 a closed one and 4 a spline. A closed cubic spline is written as
  // 8 | 1 | 4 = 13 with surface type 6.
  std::int16_t flags = 8;
  if (mClosed) flags |= 1;
  if (mType != ZcDb::k3dSimplePoly) flags |= 4;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  const std::int16_t surf = mType == ZcDb::k3dQuadSplinePoly ? 5 : mType == ZcDb::k3dCubicSplinePoly ? 6 : 0;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), surf);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb3dPolyline::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDb3dPolyline");
  if (es != Zcad::eOk) return es;
  // Defaults for absent groups: they give an open, simple polyline.
  std::int16_t flags = 8, surf = 0;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    if (rb.restype == 70) flags = rb.resval.rint;
    if (rb.restype == 75) surf = rb.resval.rint;
    return true;
  });
  if (es != Zcad::eOk) return es;
  mClosed = (flags & 1) != 0;
  // The spline bit decides first and group 75 then picks the degree: 5 is quadratic, any other
  // value is read as cubic. Without the bit, group 75 has no effect.
  mType = (flags & 4) ? (surf == 5 ? ZcDb::k3dQuadSplinePoly : ZcDb::k3dCubicSplinePoly) : ZcDb::k3dSimplePoly;
  return Zcad::eOk;
}
