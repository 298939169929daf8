/*
 * Implements a 2D polyline that owns a list of separate vertex objects, and the vertex class
 * itself. Points are held in the plane's own coordinates, set by mNormal and mElevation, so world
 * positions are worked out on demand. A fitted polyline mixes given vertices with generated ones;
 * edits to the closed flag or the grips go back to the given vertices and run the fit again
 * through refit. Curve queries and drawing build a temporary lightweight polyline from the
 * vertices to be drawn and forward to it. The dwg and dxf readers collect a record's own fields in
 * locals and assign them after the checks pass.
 */
#include <dbent/Polyline2d.h>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <gi/WorldDraw.h>

#include <memory>

#include "BulgeGeom.h"
#include "EntitySupport.h"
#include "VertexFields.h"
#include "PolyFit.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb2dVertex, L"AcDb2dVertex", ZcDbVertex, L"VERTEX")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb2dPolyline, L"AcDb2dPolyline", ZcDbCurve, L"POLYLINE")

using namespace kxp::ent;

namespace {
// Written ahead of the polyline's own dwg fields and checked by dwgInFields, so a change in the
// field layout has to be matched by this number and by the reader.
constexpr std::uint32_t kPolyline2dPolylineVersion = 1;
// False as soon as one value is NaN or infinite; an empty list gives true. Used on dwg input,
// where range tests alone would let NaN through: sw < 0.0 is false for NaN.
bool finiteAll(std::initializer_list<double> vals) {
  for (double v : vals)
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

// --- vertex ---

ZcDb2dVertex::ZcDb2dVertex() = default;
// Stores the values unchecked, unlike the setters. A tangent passed here does not touch
// mTangentUsed, which keeps its default until setTangent or useTangent is called.
ZcDb2dVertex::ZcDb2dVertex(const ZcGePoint3d& position, double bulge, double startWidth, double endWidth,
                           double tangent, int vertexIdentifier)
    : mPosition(position),
      mStartWidth(startWidth),
      mEndWidth(endWidth),
      mBulge(bulge),
      mTangent(tangent),
      mId(vertexIdentifier) {}
ZcDb2dVertex::~ZcDb2dVertex() = default;

ZcDb::Vertex2dType ZcDb2dVertex::vertexType() const {
  assertReadEnabled();
  return static_cast<ZcDb::Vertex2dType>(mType);
}
void ZcDb2dVertex::setVertexType(ZcDb::Vertex2dType type) {
  assertWriteEnabled();
  mType = static_cast<std::int16_t>(type);
}
ZcGePoint3d ZcDb2dVertex::position() const {
  assertReadEnabled();
  return mPosition;
}
Zcad::ErrorStatus ZcDb2dVertex::setPosition(const ZcGePoint3d& pos) {
  return SetVertexPosition(*this, mPosition, pos);
}
double ZcDb2dVertex::startWidth() const {
  assertReadEnabled();
  return mStartWidth;
}
Zcad::ErrorStatus ZcDb2dVertex::setStartWidth(double newVal) {
  // The test comes before assertWriteEnabled, so a refused width leaves the vertex unmodified.
  // Zero is a valid width; the other width setters follow the same pattern.
  if (!std::isfinite(newVal) || newVal < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mStartWidth = newVal;
  return Zcad::eOk;
}
double ZcDb2dVertex::endWidth() const {
  assertReadEnabled();
  return mEndWidth;
}
Zcad::ErrorStatus ZcDb2dVertex::setEndWidth(double newVal) {
  if (!std::isfinite(newVal) || newVal < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mEndWidth = newVal;
  return Zcad::eOk;
}
double ZcDb2dVertex::bulge() const {
  assertReadEnabled();
  return mBulge;
}
Zcad::ErrorStatus ZcDb2dVertex::setBulge(double newVal) {
  // Either sign is accepted, since the sign gives the turning direction of the arc. A bulge is the
  // tangent of a quarter of the arc's angle: 0 is a straight segment, 1 a half circle.
  if (!std::isfinite(newVal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mBulge = newVal;
  return Zcad::eOk;
}
bool ZcDb2dVertex::isTangentUsed() const {
  assertReadEnabled();
  return mTangentUsed;
}
Zcad::ErrorStatus ZcDb2dVertex::useTangent() {
  assertWriteEnabled();
  mTangentUsed = true;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDb2dVertex::ignoreTangent() {
  assertWriteEnabled();
  mTangentUsed = false;
  return Zcad::eOk;
}
double ZcDb2dVertex::tangent() const {
  assertReadEnabled();
  return mTangent;
}
Zcad::ErrorStatus ZcDb2dVertex::setTangent(double newVal) {
  if (!std::isfinite(newVal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTangent = newVal;
  // Setting a direction also puts it to use. To store one without using it, call ignoreTangent
  // afterwards; that clears the flag and keeps the angle, which is in radians.
  mTangentUsed = true;
  return Zcad::eOk;
}
int ZcDb2dVertex::vertexIdentifier() const {
  assertReadEnabled();
  return mId;
}
Zcad::ErrorStatus ZcDb2dVertex::setVertexIdentifier(int suggestedVal) {
  assertWriteEnabled();
  mId = suggestedVal;
  return Zcad::eOk;
}

// The order of the writes is the file format: dwgInFields reads the same sequence, with the type
// and position handled by the shared head function.
Zcad::ErrorStatus ZcDb2dVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = DwgOutVertexHead(*this, filer, &mType, mPosition);
  if (es != Zcad::eOk) return es;
  filer->writeDouble(mStartWidth);
  filer->writeDouble(mEndWidth);
  filer->writeDouble(mBulge);
  filer->writeDouble(mTangent);
  filer->writeBool(mTangentUsed);
  filer->writeInt32(mId);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb2dVertex::dwgInFields(ZcDbDwgFiler* filer) {
  std::int16_t type = 0;
  ZcGePoint3d pos;
  Zcad::ErrorStatus es = DwgInVertexHead(*this, filer, &type, ZcDb::k2dCurveFitVertex, pos);
  if (es != Zcad::eOk) return es;
  // Everything is read into locals first, so a failed read or a refused value leaves the vertex as
  // it was, apart from what the head function did.
  double sw = 0.0, ew = 0.0, bulge = 0.0, tangent = 0.0;
  bool used = false;
  std::int32_t id = 0;
  filer->readDouble(&sw);
  filer->readDouble(&ew);
  filer->readDouble(&bulge);
  filer->readDouble(&tangent);
  filer->readBool(&used);
  filer->readInt32(&id);
  // One check covers the whole run of reads above; the values must not be used before it.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Applies the same limits as the setters, which this path bypasses. The error is also put on the
  // filer, so that code looking at its status rather than at the return value sees it too.
  if (!finiteAll({sw, ew, bulge, tangent}) || sw < 0.0 || ew < 0.0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mType = type;
  mPosition = pos;
  mStartWidth = sw;
  mEndWidth = ew;
  mBulge = bulge;
  mTangent = tangent;
  mTangentUsed = used;
  mId = id;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dVertex::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbVertex");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb2dVertex");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), mPosition);
  // Zero widths and a zero bulge are left out. dxfInFields starts those locals at 0.0, so a
  // missing group reads back as the same value.
  if (mStartWidth != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mStartWidth);
  if (mEndWidth != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mEndWidth);
  if (mBulge != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), mBulge);
  // The vertex type and the tangent switch share one bit field. A spline control vertex with its
  // tangent in use gives 16 + 2 = 18; a plain vertex without a tangent gives 0.
  std::int16_t flags = 0;
  if (mType == ZcDb::k2dCurveFitVertex) flags |= 1;
  if (mTangentUsed) flags |= 2;
  if (mType == ZcDb::k2dSplineFitVertex) flags |= 8;
  if (mType == ZcDb::k2dSplineCtlVertex) flags |= 16;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  // DXF angles are in degrees while the member is in radians, so pi/2 is written as 90. An unused
  // tangent is not written and therefore reads back as 0.
  if (mTangentUsed) filer->writeDouble(static_cast<ZcDb::DxfCode>(50), mTangent * 180.0 / kPi);
  if (mId != 0) filer->writeInt32(static_cast<ZcDb::DxfCode>(91), mId);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb2dVertex::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbVertex");
  if (es != Zcad::eOk) return es;
  // AcDbVertex has no groups of its own (skipping to the next marker would
  // swallow every group of a file without markers).
  es = ExpectSubclass(filer, L"AcDb2dVertex");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d pos;
  double sw = 0.0, ew = 0.0, bulge = 0.0, tangent = 0.0;
  std::int16_t flags = 0;
  std::int32_t id = 0;
  bool havePos = false;
  // Each case returns whether its value is acceptable, and unknown groups are accepted. Groups may
  // come in any order because nothing is assigned to the members until the loop has finished.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: pos = RbPoint(rb); havePos = true; return IsFinite(pos);
      case 40: sw = rb.resval.rreal; return std::isfinite(sw) && sw >= 0.0;
      case 41: ew = rb.resval.rreal; return std::isfinite(ew) && ew >= 0.0;
      case 42: bulge = rb.resval.rreal; return std::isfinite(bulge);
      case 50: tangent = rb.resval.rreal * kPi / 180.0; return std::isfinite(tangent);
      case 70: flags = rb.resval.rint; return true;
      case 91: id = rb.resval.rlong; return true;
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // The position is the one group with no usable default, hence the separate flag: a vertex at the
  // origin could not be told from a missing one by its value.
  if (!havePos) return filer->setError(Zcad::eMissingDxfField, L"\nError: VERTEX without position");
  mPosition = pos;
  mStartWidth = sw;
  mEndWidth = ew;
  mBulge = bulge;
  mTangent = tangent;
  mTangentUsed = (flags & 2) != 0;
  // The bits are tested from 16 down to 1, so the first match wins when several are set: flags of
  // 17 give a control vertex, not a curve fit vertex.
  mType = (flags & 16) ? ZcDb::k2dSplineCtlVertex
          : (flags & 8) ? ZcDb::k2dSplineFitVertex
          : (flags & 1) ? ZcDb::k2dCurveFitVertex
                        : ZcDb::k2dVertex;
  mId = id;
  return Zcad::eOk;
}

// --- polyline ---

ZcDb2dPolyline::ZcDb2dPolyline() = default;

// The z of each input point is ignored and replaced by the elevation, which falls back to 0.0 when
// it is not finite.
ZcDb2dPolyline::ZcDb2dPolyline(ZcDb::Poly2dType type, const ZcGePoint3dArray& vertices, double elevation, bool closed,
                               double defStartWidth, double defEndWidth, const ZcGeDoubleArray* bulges)
    : mClosed(closed),
      mDefStartWidth(defStartWidth),
      mDefEndWidth(defEndWidth),
      mElevation(std::isfinite(elevation) ? elevation : 0.0) {
  for (int i = 0; i < vertices.length(); ++i) {
    // The bulge array may be null or shorter than the vertex array; vertices past its end get
    // straight segments. With four vertices and two bulges, the last two get 0.0.
    const double b = bulges != nullptr && i < bulges->length() ? (*bulges)[i] : 0.0;
    auto* v = new ZcDb2dVertex(ZcGePoint3d(vertices[i].x, vertices[i].y, mElevation), b, defStartWidth, defEndWidth);
    ZcDbObjectId id;
    // A refused vertex still belongs to the caller, so it is deleted here and the loop goes on
    // with the next point. The list can then be shorter than the input.
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) delete v;
  }
  // Has to follow the loop, because fitting works from the vertices already in the list. A fit
  // needs at least two of them; with fewer, the vertices stay as they were inserted.
  if (type != ZcDb::k2dSimplePoly) setPolyType(type);
}

ZcDb2dPolyline::~ZcDb2dPolyline() = default;

ZcDb::Poly2dType ZcDb2dPolyline::polyType() const {
  assertReadEnabled();
  return static_cast<ZcDb::Poly2dType>(mType);
}

// Changes the label alone and leaves the vertices as they are, whereas setPolyType rebuilds them.
// The caller must see to it that the vertex types suit the new value, as makeLightweight and
// givenVertices choose vertices by it.
void ZcDb2dPolyline::setPolyTypeOnly(ZcDb::Poly2dType type) {
  assertWriteEnabled();
  mType = static_cast<std::int16_t>(type);
}

// Converts between kinds by rebuilding the vertex list from the given vertices. Splines made this
// way get 8 segments per span, whatever an earlier fit used; refit is the path that looks at the
// existing count.
Zcad::ErrorStatus ZcDb2dPolyline::setPolyType(ZcDb::Poly2dType type) {
  switch (type) {
    case ZcDb::k2dSimplePoly: return straighten();
    case ZcDb::k2dFitCurvePoly: return curveFit();
    case ZcDb::k2dQuadSplinePoly:
    case ZcDb::k2dCubicSplinePoly: return splineFit(type, 8);
  }
  return Zcad::eInvalidInput;
}

Zcad::ErrorStatus ZcDb2dPolyline::makeClosed() { return setClosed(true); }
Zcad::ErrorStatus ZcDb2dPolyline::makeOpen() { return setClosed(false); }
Zcad::ErrorStatus ZcDb2dPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  mClosed = closed;
  // The flag is stored first because the fit reads mClosed. A simple polyline has no generated
  // vertices, so the flag is enough; a fitted one has a different shape when closed and must be
  // computed again.
  return mType == ZcDb::k2dSimplePoly ? Zcad::eOk : refit();
}

double ZcDb2dPolyline::defaultStartWidth() const {
  assertReadEnabled();
  return mDefStartWidth;
}
Zcad::ErrorStatus ZcDb2dPolyline::setDefaultStartWidth(double w) {
  if (!std::isfinite(w) || w < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Existing vertices keep their own widths. The defaults are picked up later, when splineFit
  // creates its sample vertices.
  mDefStartWidth = w;
  return Zcad::eOk;
}
double ZcDb2dPolyline::defaultEndWidth() const {
  assertReadEnabled();
  return mDefEndWidth;
}
Zcad::ErrorStatus ZcDb2dPolyline::setDefaultEndWidth(double w) {
  if (!std::isfinite(w) || w < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mDefEndWidth = w;
  return Zcad::eOk;
}
double ZcDb2dPolyline::thickness() const {
  assertReadEnabled();
  return mThickness;
}
Zcad::ErrorStatus ZcDb2dPolyline::setThickness(double t) {
  if (!std::isfinite(t)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = t;
  return Zcad::eOk;
}
ZcGeVector3d ZcDb2dPolyline::normal() const {
  assertReadEnabled();
  return mNormal;
}
Zcad::ErrorStatus ZcDb2dPolyline::setNormal(const ZcGeVector3d& n) {
  if (!IsValidNormal(n)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Stored at unit length, whatever length was passed in. Vertex coordinates are not converted, so
  // a new normal swings the whole polyline into another plane.
  mNormal = n.normal();
  return Zcad::eOk;
}
double ZcDb2dPolyline::elevation() const {
  assertReadEnabled();
  return mElevation;
}
Zcad::ErrorStatus ZcDb2dPolyline::setElevation(double e) {
  if (!std::isfinite(e)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // The z held by the vertices is not updated. Drawing, grips and vertexPosition take the height
  // from mElevation, so the polyline still moves as a whole.
  mElevation = e;
  return Zcad::eOk;
}
bool ZcDb2dPolyline::isLinetypeGenerationOn() const {
  assertReadEnabled();
  return mPlinegen;
}
Zcad::ErrorStatus ZcDb2dPolyline::setLinetypeGenerationOn() {
  assertWriteEnabled();
  mPlinegen = true;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDb2dPolyline::setLinetypeGenerationOff() {
  assertWriteEnabled();
  mPlinegen = false;
  return Zcad::eOk;
}

// --- vertices ---

Zcad::ErrorStatus ZcDb2dPolyline::appendVertex(ZcDb2dVertex* vertex) {
  ZcDbObjectId id;
  return appendVertex(id, vertex);
}

Zcad::ErrorStatus ZcDb2dPolyline::appendVertex(ZcDbObjectId& outVertexId, ZcDb2dVertex* vertex) {
  assertWriteEnabled();
  // Only the list changes: a fitted polyline is not fitted again here. On failure the vertex stays
  // with the caller, as the other insertions in this code assume.
  return mVertices.insert(this, mVertices.size(), vertex, outVertexId);
}

Zcad::ErrorStatus ZcDb2dPolyline::insertVertexAt(ZcDbObjectId& newVertId, const ZcDbObjectId& indexVertId,
                                                 ZcDb2dVertex* newVertex) {
  // The new vertex goes after the reference vertex, and a null id means the front of the list.
  // With the reference at position 2, at becomes 3; with a null id it stays 0.
  long at = 0;
  if (!indexVertId.isNull()) {
    at = mVertices.indexOf(indexVertId);
    if (at < 0) return Zcad::eInvalidInput;
    ++at;
  }
  assertWriteEnabled();
  return mVertices.insert(this, static_cast<std::size_t>(at), newVertex, newVertId);
}

// Same placement rule as the overload above, but the reference vertex is found by its address
// instead of its id. A null pointer inserts at the front, and a vertex from another polyline is
// refused.
Zcad::ErrorStatus ZcDb2dPolyline::insertVertexAt(const ZcDb2dVertex* indexVert, ZcDb2dVertex* newVertex) {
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

Zcad::ErrorStatus ZcDb2dPolyline::openVertex(ZcDb2dVertex*& vertex, ZcDbObjectId vertId, ZcDb::OpenMode mode,
                                             bool openErased) const {
  vertex = nullptr;
  // Restricts the call to this polyline's own vertices; any other id is refused before anything is
  // opened. The output pointer is already null at this point, so no stale value is left on
  // failure.
  if (mVertices.indexOf(vertId) < 0) return Zcad::eInvalidInput;
  return zcdbOpenObject(vertex, vertId, mode, openErased);
}

ZcDbObjectIterator* ZcDb2dPolyline::vertexIterator() const {
  assertReadEnabled();
  return mVertices.iterator();
}

ZcGePoint3d ZcDb2dPolyline::vertexPosition(const ZcDb2dVertex& vert) const {
  assertReadEnabled();
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  const ZcGePoint3d p = vert.position();
  // Uses mElevation and not p.z, since the vertex's own z may be out of date after setElevation.
  // With a normal of (0,0,1), elevation 2 and a vertex at (3,4), the result is (3,4,2).
  return ZcGePoint3d::kOrigin + x * p.x + y * p.y + z * mElevation;
}

int ZcDb2dPolyline::numVertices() const {
  assertReadEnabled();
  return static_cast<int>(mVertices.size());
}

Zcad::ErrorStatus ZcDb2dPolyline::setOwnerId(ZcDbObjectId ownerId) {
  Zcad::ErrorStatus es = ZcDbCurve::setOwnerId(ownerId);
  // The vertices follow the polyline into the database, so this waits until the base call has
  // succeeded and the polyline is resident. An owner set on a polyline held in memory leaves the
  // list alone.
  if (es == Zcad::eOk && isDatabaseResident()) mVertices.adopt(this);
  return es;
}

Zcad::ErrorStatus ZcDb2dPolyline::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbCurve::subErase(erasing);
  // The same flag is passed on, so the vertices are erased and restored together with the
  // polyline, and only when the base class agreed.
  if (es == Zcad::eOk) mVertices.eraseAll(erasing);
  return es;
}

// --- the drawn chain ---

ZcDbPolyline* ZcDb2dPolyline::makeLightweight() const {
  // Builds the chain that is seen on screen, in the same plane as this polyline. The caller owns
  // the result and must be ready for null.
  assertReadEnabled();
  auto lw = std::make_unique<ZcDbPolyline>();
  lw->setNormal(mNormal);
  lw->setElevation(mElevation);
  lw->setThickness(mThickness);
  lw->setPlinegen(mPlinegen);
  const bool spline = mType == ZcDb::k2dQuadSplinePoly || mType == ZcDb::k2dCubicSplinePoly;
  bool ok = true;
  const int failed = mVertices.forEach([&](const ZcDbVertex* v) {
    const ZcDb2dVertex* v2 = ZcDb2dVertex::cast(v);
    if (v2 == nullptr) {
      ok = false;
      return;
    }
    const ZcDb::Vertex2dType t = v2->vertexType();
    // Control vertices shape the spline but do not lie on the drawn chain. The next line then
    // drops everything else in a spline that is not a fit vertex.
    if (t == ZcDb::k2dSplineCtlVertex) return;
    if (spline && t != ZcDb::k2dSplineFitVertex) return;
    const ZcGePoint3d p = v2->position();
    // Spline samples are joined by straight segments, so their bulge is forced to 0.0. Curve fit
    // polylines keep theirs, because their segments are arcs.
    lw->addVertexAt(lw->numVerts(), ZcGePoint2d(p.x, p.y), spline ? 0.0 : v2->bulge(), v2->startWidth(),
                    v2->endWidth());
  });
  // All or nothing: one vertex that could not be visited or has the wrong class discards the
  // chain, as leaving it out would silently give another shape.
  if (failed > 0 || !ok) return nullptr;
  // A fitted closed spline repeats its start: the closing segment draws it.
  lw->setClosed(mClosed);
  // With samples (0,0), (4,0), (4,4), (0,0) the last is removed and the closing segment runs from
  // (4,4) to (0,0). Keeping it would add a segment of zero length at the end.
  if (mClosed && spline && lw->numVerts() > 2) {
    ZcGePoint2d a, b;
    lw->getPointAt(0, a);
    lw->getPointAt(lw->numVerts() - 1, b);
    if (a.isEqualTo(b)) lw->removeVertexAt(lw->numVerts() - 1);
  }
  CopyProperties(this, lw.get());
  return lw.release();
}

namespace {
// Runs f on the drawn chain; eInvalidInput when it cannot be made.
template <class F>
Zcad::ErrorStatus withChain(const ZcDb2dPolyline* pl, F f) {
  // The chain is built anew for each call and destroyed on return, so f must not keep a pointer or
  // reference to it. Callers that make many queries in a row pay for a pass over the vertices each
  // time.
  std::unique_ptr<ZcDbPolyline> lw(pl->makeLightweight());
  if (!lw) return Zcad::eInvalidInput;
  return f(*lw);
}

// New simple 2D polylines from lightweight ones (deleting those).
void toHeavy(ZcDbVoidPtrArray& curves, int from) {
  for (int i = from; i < curves.length(); ++i) {
    // The cast has no check: entries from the given index on must be lightweight polylines.
    // Entries before it belong to the caller and are not touched.
    auto* lw = static_cast<ZcDbPolyline*>(curves[i]);
    ZcDb2dPolyline* heavy = nullptr;
    lw->convertTo(heavy, false);
    delete lw;
    curves[i] = heavy;
  }
}
}  // namespace

bool ZcDb2dPolyline::isClosed() const {
  assertReadEnabled();
  return mClosed;
}

Zcad::ErrorStatus ZcDb2dPolyline::getStartParam(double& param) const {
  // Parameters here and below refer to the drawn chain, not to the stored list. A spline with 4
  // control and 25 fit vertices stores 29, but its parameters run over the 25 fit vertices.
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getStartParam(param); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getEndParam(double& param) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getEndParam(param); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getStartPoint(ZcGePoint3d& point) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getStartPoint(point); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getEndPoint(ZcGePoint3d& point) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getEndPoint(point); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getPointAtParam(double param, ZcGePoint3d& point) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getPointAtParam(param, point); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getParamAtPoint(point, param); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getDistAtParam(double param, double& dist) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getDistAtParam(param, dist); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getParamAtDist(double dist, double& param) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getParamAtDist(dist, param); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getFirstDeriv(param, firstDeriv); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getSecondDeriv(param, secDeriv); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                    bool extend) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getClosestPointTo(givenPnt, pointOnCurve, extend); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                    ZcGePoint3d& pointOnCurve, bool extend) const {
  return withChain(this, [&](const ZcDbPolyline& c) {
    return c.getClosestPointTo(givenPnt, direction, pointOnCurve, extend);
  });
}
Zcad::ErrorStatus ZcDb2dPolyline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  return withChain(this, [&](const ZcDbPolyline& c) {
    // The caller's array may already hold curves. Noting its length before the call lets toHeavy
    // convert just the ones that were added.
    const int from = offsetCurves.length();
    Zcad::ErrorStatus es = c.getOffsetCurves(offsetDist, offsetCurves);
    if (es == Zcad::eOk) toHeavy(offsetCurves, from);
    return es;
  });
}
Zcad::ErrorStatus ZcDb2dPolyline::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  return withChain(this, [&](const ZcDbPolyline& c) {
    // As for offsets, the index marks where the new segments begin, so that earlier entries are
    // not cast and deleted.
    const int from = curveSegments.length();
    Zcad::ErrorStatus es = c.getSplitCurves(params, curveSegments);
    if (es == Zcad::eOk) toHeavy(curveSegments, from);
    return es;
  });
}
Zcad::ErrorStatus ZcDb2dPolyline::getArea(double& area) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getArea(area); });
}
Zcad::ErrorStatus ZcDb2dPolyline::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.getZcGeCurve(pGeCurve, tol); });
}

double ZcDb2dPolyline::length() const {
  std::unique_ptr<ZcDbPolyline> lw(makeLightweight());
  // There is no status to return, so 0.0 also stands for a chain that could not be made.
  return lw ? lw->length() : 0.0;
}

// --- entity ---

bool ZcDb2dPolyline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  std::unique_ptr<ZcDbPolyline> lw(makeLightweight());
  // When the chain cannot be made, nothing is drawn, and the method still returns true.
  if (lw) lw->worldDraw(mode);
  return true;
}

Zcad::ErrorStatus ZcDb2dPolyline::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  // Bulges describe circular arcs and each width is a single number, so an uneven scale could not
  // be stored in the vertices.
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  ZcGeVector3d xi = x;
  xi.transformBy(xform);
  // The x axis has unit length before the transform, so its length afterwards is the scale:
  // doubling the drawing gives 2.
  const double scale = xi.length();
  // Written as !(scale > 0.0) so that NaN is refused along with zero. This is the last check;
  // nothing has been changed up to here.
  if (!IsValidNormal(n) || !(scale > 0.0)) return Zcad::eInvalidInput;
  ZcGeVector3d nx, ny, nz;
  // The new axes are derived from the new normal instead of transforming the old ones, because
  // other methods rebuild the axes from mNormal alone and must get the same pair.
  EcsAxes(n, nx, ny, nz);
  ZcGePoint3d base = ZcGePoint3d::kOrigin + z * mElevation;
  base.transformBy(xform);
  // A mirroring transform has a negative determinant. It reverses the turning direction of the
  // arcs, so each bulge changes sign in the loop.
  const bool mirror = xform.det() < 0.0;
  assertWriteEnabled();
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    bool opened = false;
    ZcDb2dVertex* v = ZcDb2dVertex::cast(mVertices.writeAt(i, opened));
    if (v == nullptr) continue;
    const ZcGePoint3d p = v->position();
    // Goes from the old plane to world coordinates, applies the transform, then measures along the
    // new axes. With a Z normal and a move of (5,0,0), a vertex at (1,2) becomes (6,2). The
    // members still hold their old values during the loop, which this line depends on.
    ZcGePoint3d w = ZcGePoint3d::kOrigin + x * p.x + y * p.y + z * mElevation;
    w.transformBy(xform);
    v->setPosition(ZcGePoint3d(w.asVector().dotProduct(nx), w.asVector().dotProduct(ny), base.asVector().dotProduct(nz)));
    if (mirror) v->setBulge(-v->bulge());
    v->setStartWidth(v->startWidth() * scale);
    v->setEndWidth(v->endWidth() * scale);
    // Closes just the vertices that writeAt opened here; one that was already available for
    // writing is left as it was.
    if (opened) v->close();
  }
  // Must come before mNormal is assigned, since the thickness is converted along the old normal.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mNormal = nz;
  mElevation = base.asVector().dotProduct(nz);
  mDefStartWidth *= scale;
  mDefEndWidth *= scale;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::getGeomExtents(ZcDbExtents& extents) const {
  // The extents cover what is drawn, so control vertices of a spline that lie away from the curve
  // do not enlarge them.
  std::unique_ptr<ZcDbPolyline> lw(makeLightweight());
  if (!lw) return Zcad::eInvalidExtents;
  return lw->getGeomExtents(extents);
}

Zcad::ErrorStatus ZcDb2dPolyline::explode(ZcDbVoidPtrArray& entitySet) const {
  return withChain(this, [&](const ZcDbPolyline& c) { return c.explode(entitySet); });
}

bool ZcDb2dPolyline::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDb2dPolyline::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  // The plane passes through the elevation point on the normal, not through the world origin.
  plane.set(ZcGePoint3d::kOrigin + z * mElevation, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDb2dPolyline::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // Depends on the normal alone; the elevation is not part of this matrix and has to be added by
  // whoever uses it.
  retVal = EcsToWorld(mNormal);
}

std::vector<ZcDb2dPolyline::Given> ZcDb2dPolyline::givenVertices() const {
  std::vector<Given> out;
  // Decides which vertices a fit can be rebuilt from: control vertices in a spline, plain ones
  // otherwise. A curve fit polyline with 3 plain and 2 generated vertices returns 3. The list
  // order is kept, which the grip indices rely on.
  const bool spline = mType == ZcDb::k2dQuadSplinePoly || mType == ZcDb::k2dCubicSplinePoly;
  mVertices.forEach([&](const ZcDbVertex* v) {
    const ZcDb2dVertex* v2 = ZcDb2dVertex::cast(v);
    if (v2 == nullptr) return;
    const ZcDb::Vertex2dType t = v2->vertexType();
    const bool given = spline ? t == ZcDb::k2dSplineCtlVertex : t == ZcDb::k2dVertex;
    if (!given) return;
    out.push_back({v2->position(), v2->bulge(), v2->startWidth(), v2->endWidth()});
  });
  return out;
}

Zcad::ErrorStatus ZcDb2dPolyline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  // One grip per given vertex, in the order of givenVertices; generated vertices get none.
  // moveGripPointsAt expects indices into this same sequence.
  for (const Given& g : givenVertices())
    gripPoints.append(ZcGePoint3d::kOrigin + x * g.pos.x + y * g.pos.y + z * mElevation);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  std::vector<Given> given = givenVertices();
  // All indices are checked before the first write, so one bad index leaves the whole polyline
  // unmoved.
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= given.size()) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  // The part of the offset along the normal is dropped, because vertices cannot leave the plane.
  // With a Z normal, an offset of (1,2,5) moves them by (1,2).
  const double dx = offset.dotProduct(x), dy = offset.dotProduct(y);
  std::vector<char> move(given.size(), 0);
  // Marking instead of moving straight away means an index listed twice moves its vertex once.
  for (int k = 0; k < indices.length(); ++k) move[indices[k]] = 1;
  assertWriteEnabled();
  const bool spline = mType == ZcDb::k2dQuadSplinePoly || mType == ZcDb::k2dCubicSplinePoly;
  std::size_t g = 0;
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    bool opened = false;
    ZcDb2dVertex* v = ZcDb2dVertex::cast(mVertices.writeAt(i, opened));
    if (v == nullptr) continue;
    const ZcDb::Vertex2dType t = v->vertexType();
    // Must stay the same test as in givenVertices: g counts matching vertices, and a difference
    // would shift the indices and move the wrong ones.
    const bool isGiven = spline ? t == ZcDb::k2dSplineCtlVertex : t == ZcDb::k2dVertex;
    if (isGiven) {
      if (g < move.size() && move[g]) {
        const ZcGePoint3d p = v->position();
        v->setPosition(ZcGePoint3d(p.x + dx, p.y + dy, p.z));
      }
      ++g;
    }
    if (opened) v->close();
  }
  // The generated vertices still follow the old points, so a fitted polyline has to be computed
  // again.
  return mType == ZcDb::k2dSimplePoly ? Zcad::eOk : refit();
}

Zcad::ErrorStatus ZcDb2dPolyline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                 const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                 const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                 ZcDbIntArray& geomIds) const {
  return withChain(this, [&](const ZcDbPolyline& c) {
    return c.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  });
}

Zcad::ErrorStatus ZcDb2dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  // The null argument means no projection plane; the overload below passes one. The two marker
  // arguments are not used.
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDb2dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                const ZcGePlane& projPlane, ZcGePoint3dArray& points, Adesk::GsMarker,
                                                Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

// --- fitting ---

void ZcDb2dPolyline::replaceVertices(const std::vector<ZcDb2dVertex*>& verts) {
  while (!mVertices.empty()) mVertices.remove(mVertices.size() - 1);
  // Takes ownership of the new vertices. The old ones have been removed by now, so callers must
  // copy what they need from them beforehand, as they do with givenVertices.
  for (ZcDb2dVertex* v : verts) {
    ZcDbObjectId id;
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) {
      delete v;
      continue;
    }
    // A vertex that received an id is now a database object and still open, so it is closed here.
    // Without an id there is nothing to close.
    if (!id.isNull()) v->close();
  }
}

Zcad::ErrorStatus ZcDb2dPolyline::straighten() {
  assertWriteEnabled();
  std::vector<Given> given = givenVertices();
  std::vector<ZcDb2dVertex*> verts;
  // The bulges of a curve fit were computed by the fit and are reset to 0.0; on a simple polyline
  // they are the given ones and stay. Generated vertices vanish because givenVertices left them
  // out.
  for (const Given& g : given) verts.push_back(new ZcDb2dVertex(g.pos, mType == ZcDb::k2dFitCurvePoly ? 0.0 : g.bulge, g.sw, g.ew));
  replaceVertices(verts);
  mType = ZcDb::k2dSimplePoly;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::curveFit() {
  assertWriteEnabled();
  // Has to run while mType still holds the old kind, which decides what counts as given. That is
  // why mType is assigned at the end.
  std::vector<Given> given = givenVertices();
  if (given.size() < 2) return Zcad::eDegenerateGeometry;
  std::vector<ZcGePoint2d> pts;
  for (const Given& g : given) pts.push_back(ZcGePoint2d(g.pos.x, g.pos.y));
  std::vector<kxp::ent::FitVertex> fit;
  kxp::ent::CurveFitChain(pts, mClosed, fit);
  std::vector<ZcDb2dVertex*> verts;
  for (const kxp::ent::FitVertex& f : fit) {
    // The widths come from the given vertex that the fitted one stems from. The index is limited
    // to the last given vertex, so it cannot run past the array.
    const Given& g = given[std::min<std::size_t>(f.source, given.size() - 1)];
    auto* v = new ZcDb2dVertex(ZcGePoint3d(f.pt.x, f.pt.y, mElevation), f.bulge, g.sw, g.ew);
    // Marks just the inserted vertices; the given ones stay plain, so that a later refit or
    // straighten can find them again.
    if (f.generated) v->setVertexType(ZcDb::k2dCurveFitVertex);
    verts.push_back(v);
  }
  replaceVertices(verts);
  mType = ZcDb::k2dFitCurvePoly;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::splineFit() { return splineFit(ZcDb::k2dCubicSplinePoly, 8); }

Zcad::ErrorStatus ZcDb2dPolyline::splineFit(ZcDb::Poly2dType splineType, std::int16_t splineSegs) {
  if (splineType != ZcDb::k2dQuadSplinePoly && splineType != ZcDb::k2dCubicSplinePoly) return Zcad::eInvalidInput;
  if (splineSegs < 1) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::vector<Given> given = givenVertices();
  // A fit needs at least two points. Returning here leaves the vertices and the type as they were.
  if (given.size() < 2) return Zcad::eDegenerateGeometry;
  std::vector<ZcGePoint3d> ctl;
  for (const Given& g : given) ctl.push_back(ZcGePoint3d(g.pos.x, g.pos.y, mElevation));
  std::vector<ZcGePoint3d> samples;
  // Samples a curve of degree 2 or 3 over the control points; splineSegs sets how finely each span
  // is divided.
  kxp::ent::BSplineSamples(ctl, splineType == ZcDb::k2dQuadSplinePoly ? 2 : 3, mClosed, splineSegs, samples);
  std::vector<ZcDb2dVertex*> verts;
  // The control vertices are kept in the list ahead of the samples, with their own widths. They
  // are what refit and straighten work from later; their original bulges are replaced by 0.0.
  for (const Given& g : given) {
    auto* v = new ZcDb2dVertex(ZcGePoint3d(g.pos.x, g.pos.y, mElevation), 0.0, g.sw, g.ew);
    v->setVertexType(ZcDb::k2dSplineCtlVertex);
    verts.push_back(v);
  }
  for (const ZcGePoint3d& p : samples) {
    // A sample has no single given vertex behind it, so it takes the polyline's default widths.
    auto* v = new ZcDb2dVertex(p, 0.0, mDefStartWidth, mDefEndWidth);
    v->setVertexType(ZcDb::k2dSplineFitVertex);
    verts.push_back(v);
  }
  replaceVertices(verts);
  mType = static_cast<std::int16_t>(splineType);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::refit() {
  // Recomputes the generated vertices after a change to the closed flag or to a given vertex,
  // keeping the kind of fit. A simple polyline has none and returns eOk unchanged.
  switch (mType) {
    case ZcDb::k2dFitCurvePoly: return curveFit();
    case ZcDb::k2dQuadSplinePoly:
    case ZcDb::k2dCubicSplinePoly: {
      // Keep the number of segments per span the polyline was fitted with.
      int ctl = 0, fit = 0;
      mVertices.forEach([&](const ZcDbVertex* v) {
        const ZcDb2dVertex* v2 = ZcDb2dVertex::cast(v);
        if (v2 == nullptr) return;
        if (v2->vertexType() == ZcDb::k2dSplineCtlVertex) ++ctl;
        if (v2->vertexType() == ZcDb::k2dSplineFitVertex) ++fit;
      });
      // The segment count is not stored anywhere, so it is worked out from the numbers of fit and
      // control vertices, the degree and the closed flag.
      const int segs = kxp::ent::SegsPerSpan(fit, ctl, mType == ZcDb::k2dQuadSplinePoly ? 2 : 3, mClosed, 8);
      return splineFit(static_cast<ZcDb::Poly2dType>(mType), static_cast<std::int16_t>(segs));
    }
    default: return Zcad::eOk;
  }
}

// --- filing ---

Zcad::ErrorStatus ZcDb2dPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The version goes first so that the reader can check it before it interprets the fields. The
  // vertices come last, after the polyline's own fields.
  filer->writeUInt32(kPolyline2dPolylineVersion);
  filer->writeInt16(mType);
  filer->writeBool(mClosed);
  filer->writeBool(mPlinegen);
  filer->writeDouble(mDefStartWidth);
  filer->writeDouble(mDefEndWidth);
  filer->writeDouble(mElevation);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  es = filer->filerStatus();
  if (es != Zcad::eOk) return es;
  return mVertices.dwgOut(filer);
}

Zcad::ErrorStatus ZcDb2dPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kPolyline2dPolylineVersion);
  if (es != Zcad::eOk) return es;
  std::int16_t type = 0;
  bool closed = false, plinegen = false;
  double sw = 0.0, ew = 0.0, elev = 0.0, thick = 0.0;
  ZcGeVector3d n;
  filer->readInt16(&type);
  filer->readBool(&closed);
  filer->readBool(&plinegen);
  filer->readDouble(&sw);
  filer->readDouble(&ew);
  filer->readDouble(&elev);
  filer->readDouble(&thick);
  filer->readVector3d(&n);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The type must lie in 0 to 3 because polyType later casts mType to the enum without a test. The
  // normal must be usable as a direction, since the axes are derived from it.
  if (type < 0 || type > 3 || !finiteAll({sw, ew, elev, thick}) || sw < 0.0 || ew < 0.0 || !IsValidNormal(n)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  // The vertices are read before any member below is assigned, so if they fail the polyline keeps
  // its previous header values.
  es = mVertices.dwgIn(filer, this);
  if (es != Zcad::eOk) return es;
  mType = type;
  mClosed = closed;
  mPlinegen = plinegen;
  mDefStartWidth = sw;
  mDefEndWidth = ew;
  mElevation = elev;
  mThickness = thick;
  mNormal = n.normal();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2dPolyline::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb2dPolyline");
  // Group 66 with value 1 announces that vertex entities follow this one in the file.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(66), 1);
  // Only z has a meaning here: it carries the elevation, and x and y are written as zero.
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d(0.0, 0.0, mElevation));
  if (mThickness != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(39), mThickness);
  // A closed spline with continuous linetype generation gives 1 + 4 + 128 = 133. Bit 4 covers both
  // spline kinds, so group 75 below is needed to tell them apart.
  std::int16_t flags = 0;
  if (mClosed) flags |= 1;
  if (mType == ZcDb::k2dFitCurvePoly) flags |= 2;
  if (mType == ZcDb::k2dQuadSplinePoly || mType == ZcDb::k2dCubicSplinePoly) flags |= 4;
  if (mPlinegen) flags |= 128;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  if (mDefStartWidth != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mDefStartWidth);
  if (mDefEndWidth != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mDefEndWidth);
  const std::int16_t surf = mType == ZcDb::k2dQuadSplinePoly ? 5 : mType == ZcDb::k2dCubicSplinePoly ? 6 : 0;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), surf);
  // Written only when it differs from the Z axis, which is the value the reader starts with.
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<ZcDb::DxfCode>(210), mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb2dPolyline::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDb2dPolyline");
  if (es != Zcad::eOk) return es;
  std::int16_t flags = 0, surf = 0;
  double sw = 0.0, ew = 0.0, elev = 0.0, thick = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  // Reads the polyline's own groups; the vertices are not handled here. As in the vertex reader,
  // each case returns whether its value is acceptable.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: elev = rb.resval.rpoint[2]; return std::isfinite(elev);
      case 39: thick = rb.resval.rreal; return std::isfinite(thick);
      case 70: flags = rb.resval.rint; return true;
      case 40: sw = rb.resval.rreal; return std::isfinite(sw) && sw >= 0.0;
      case 41: ew = rb.resval.rreal; return std::isfinite(ew) && ew >= 0.0;
      case 75: surf = rb.resval.rint; return true;
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  mClosed = (flags & 1) != 0;
  mPlinegen = (flags & 128) != 0;
  // The spline bit takes priority over the curve fit bit, and any smooth type other than 5 becomes
  // cubic. Flags 5 with type 5 give a closed quadratic spline; flags 4 without group 75 give an
  // open cubic one.
  mType = (flags & 4) ? (surf == 5 ? ZcDb::k2dQuadSplinePoly : ZcDb::k2dCubicSplinePoly)
          : (flags & 2) ? ZcDb::k2dFitCurvePoly
                        : ZcDb::k2dSimplePoly;
  mDefStartWidth = sw;
  mDefEndWidth = ew;
  mElevation = elev;
  mThickness = thick;
  // The file may hold a normal of another length, so it is brought to unit length as in setNormal.
  mNormal = n.normal();
  return Zcad::eOk;
}
