/*
 * Holds a flat area as a list of closed polylines, each marked as outer boundary or hole, and
 * builds, combines, moves, measures and files it. The loops share one normal and one elevation, so
 * their vertices can be compared and filed as plain 2D points; code that changes the plane has to
 * rebuild the loops with it. Creation breaks curves into lines and arcs, chains them by their end
 * points and makes one region per closed chain. Boolean operations check the operands here, bring
 * both into one frame and leave the cutting to CombineAreas. Operations that can fail prepare
 * their result in locals before replacing the members.
 */
#include <dbent/Region.h>

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"
#include "RegionBoolean.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRegion, L"AcDbRegion", ZcDbEntity, L"REGION")

using namespace kxp::ent;

namespace {

constexpr std::uint32_t kRegionVersion = 1;
// Caps the loop count and the vertices per loop read from a file at 4194304, so a damaged count is
// refused instead of driving the read loops.
constexpr std::uint32_t kMaxItems = 1u << 22;

// A piece of boundary in world coordinates: a line, or an arc running
// counter-clockwise from a to b about normal.
struct Piece {
  ZcGePoint3d a, b;
  bool arc = false;
  ZcGeVector3d normal;
  double sweep = 0.0;
};

// Flattens a curve into lines and arcs, calling itself for polylines. ok is only ever set to
// false, so the caller has to start it at true; pieces added before a failure stay in out.
void addCurvePieces(const ZcDbCurve* c, std::vector<Piece>& out, bool& ok) {
  if (const ZcDbLine* l = ZcDbLine::cast(c)) {
    out.push_back({l->startPoint(), l->endPoint(), false, {}, 0.0});
  } else if (const ZcDbArc* a = ZcDbArc::cast(c)) {
    ZcGePoint3d s, e;
    a->getStartPoint(s);
    a->getEndPoint(e);
    out.push_back({s, e, true, a->normal(), a->totalAngle()});
  } else if (const ZcDbCircle* ci = ZcDbCircle::cast(c)) {
    ZcGeVector3d x, y, z;
    EcsAxes(ci->normal(), x, y, z);
    // A full circle has no finite bulge, since tan(360/4 degrees) is unbounded. Two half circles
    // have a bulge of tan(45 degrees) = 1 each, and give the chain two distinct vertices.
    const ZcGePoint3d p = ci->center() + x * ci->radius(), q = ci->center() - x * ci->radius();
    out.push_back({p, q, true, z, kPi});
    out.push_back({q, p, true, z, kPi});
  } else if (const ZcDbPolyline* pl = ZcDbPolyline::cast(c)) {
    ZcDbVoidPtrArray parts;
    // The exploded parts belong to this function: their geometry is copied into out and each one
    // is deleted right after.
    pl->explode(parts);
    for (int i = 0; i < parts.length(); ++i) {
      auto* e = static_cast<ZcDbEntity*>(parts[i]);
      addCurvePieces(ZcDbCurve::cast(e), out, ok);
      delete e;
    }
  } else if (const ZcDb2dPolyline* p2 = ZcDb2dPolyline::cast(c)) {
    std::unique_ptr<ZcDbPolyline> lw(p2->makeLightweight());
    if (!lw) {
      ok = false;
      return;
    }
    addCurvePieces(lw.get(), out, ok);
  } else {
    ok = false;
  }
}

// Builds a closed polyline in the plane of normal n from a loop of pieces
// (each with its direction of travel); false when a point is off the plane.
std::unique_ptr<ZcDbPolyline> loopPolyline(const std::vector<Piece>& loop, const std::vector<bool>& reversed,
                                           const ZcGeVector3d& n, double tol) {
  auto pl = std::make_unique<ZcDbPolyline>();
  pl->setNormal(n);
  ZcGeVector3d x, y, z;
  EcsAxes(n, x, y, z);
  // The first point travelled fixes the plane's height along n; the ends of every piece must then
  // lie within tol of it.
  const double elev = (reversed[0] ? loop[0].b : loop[0].a).asVector().dotProduct(z);
  pl->setElevation(elev);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Piece& p = loop[i];
    const ZcGePoint3d s = reversed[i] ? p.b : p.a;
    const ZcGePoint3d e = reversed[i] ? p.a : p.b;
    if (std::fabs(s.asVector().dotProduct(z) - elev) > tol || std::fabs(e.asVector().dotProduct(z) - elev) > tol)
      return nullptr;
    double bulge = 0.0;
    if (p.arc) {
      // An arc tilted against the loop's plane could have both ends in the plane and still leave
      // it in between, so the end point test alone is not enough.
      if (!p.normal.isParallelTo(n)) return nullptr;
      // The bulge is the tangent of a quarter of the sweep, positive when counter-clockwise about
      // n: a 90 degree arc gives tan(22.5 degrees), about 0.414. An arc whose normal points
      // against n gets the opposite sign, and travelling it backwards flips the sign once more.
      bulge = std::tan(p.sweep / 4.0) * (p.normal.dotProduct(n) > 0.0 ? 1.0 : -1.0);
      if (reversed[i]) bulge = -bulge;
    }
    // A vertex stores the start of its segment and the bulge leaving it. The end is not stored, as
    // the next piece's start, or the closed flag for the last piece, supplies it.
    pl->addVertexAt(pl->numVerts(), ZcGePoint2d(s.asVector().dotProduct(x), s.asVector().dotProduct(y)), bulge);
  }
  pl->setClosed(true);
  return pl;
}

// The loop's polyline in another frame (normal n, same world geometry).
std::unique_ptr<ZcDbPolyline> reframe(const ZcDbPolyline& src, const ZcGeVector3d& n) {
  // The x and y axes depend on the normal, so the 2D vertices cannot be copied across; each one
  // goes through its world point and is projected on the new axes.
  auto pl = std::make_unique<ZcDbPolyline>();
  pl->setNormal(n);
  ZcGeVector3d x, y, z;
  EcsAxes(n, x, y, z);
  // Seen from the other side, a counter-clockwise arc runs clockwise, so opposite normals negate
  // each bulge.
  const bool flip = src.normal().dotProduct(n) < 0.0;
  for (unsigned i = 0; i < src.numVerts(); ++i) {
    ZcGePoint3d w;
    double b = 0.0;
    src.getPointAt(i, w);
    src.getBulgeAt(i, b);
    if (i == 0) pl->setElevation(w.asVector().dotProduct(z));
    pl->addVertexAt(i, ZcGePoint2d(w.asVector().dotProduct(x), w.asVector().dotProduct(y)), flip ? -b : b);
  }
  pl->setClosed(true);
  return pl;
}

}  // namespace

ZcDbRegion::ZcDbRegion() = default;
ZcDbRegion::~ZcDbRegion() = default;

// Appends one new region per closed loop and does not nest loops into holes. Open chains and loops
// without area are dropped without an error as long as at least one loop remains. Nothing is
// appended to regions when the call fails.
Zcad::ErrorStatus ZcDbRegion::createFromCurves(const ZcDbVoidPtrArray& curveSegments, ZcDbVoidPtrArray& regions) {
  std::vector<Piece> pieces;
  double scale = 1.0;
  for (int i = 0; i < curveSegments.length(); ++i) {
    const ZcDbCurve* c = ZcDbCurve::cast(static_cast<ZcDbEntity*>(curveSegments[i]));
    if (c == nullptr) return Zcad::eInvalidInput;
    bool ok = true;
    addCurvePieces(c, pieces, ok);
    if (!ok) return Zcad::eInvalidInput;
  }
  for (const Piece& p : pieces) scale = std::max({scale, Magnitude(p.a), Magnitude(p.b)});
  // The tolerance grows with the largest coordinates, where rounding is coarser: points around 1e6
  // from the origin give at least 1e-4. Ten times PointTol is the lower bound.
  const double tol = std::max(PointTol() * 10.0, scale * 1e-10);
  std::vector<bool> used(pieces.size(), false);
  // Lines shorter than the tolerance are taken out beforehand, as they would only add a doubled
  // vertex. Arcs stay, because a nearly full arc also has its ends together.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].a.distanceTo(pieces[i].b) <= tol && !pieces[i].arc) used[i] = true;

  std::vector<std::unique_ptr<ZcDbPolyline>> loops;
  bool nonPlanar = false;
  for (std::size_t start = 0; start < pieces.size(); ++start) {
    if (used[start]) continue;
    used[start] = true;
    std::vector<Piece> chain{pieces[start]};
    std::vector<bool> rev{false};
    const ZcGePoint3d s = pieces[start].a;
    ZcGePoint3d e = pieces[start].b;
    bool closed = e.distanceTo(s) <= tol;
    // Each round looks for an unused piece touching the open end e and takes it backwards if its b
    // end is the one that touches. The first match wins, so input order decides where more than
    // two pieces meet. A round without a match ends the chain, which keeps the loop from running
    // forever.
    while (!closed) {
      bool found = false;
      for (std::size_t k = 0; k < pieces.size() && !found; ++k) {
        if (used[k]) continue;
        if (pieces[k].a.distanceTo(e) <= tol) {
          chain.push_back(pieces[k]);
          rev.push_back(false);
          e = pieces[k].b;
          found = true;
        } else if (pieces[k].b.distanceTo(e) <= tol) {
          chain.push_back(pieces[k]);
          rev.push_back(true);
          e = pieces[k].a;
          found = true;
        }
        if (found) used[k] = true;
      }
      if (!found) break;
      closed = e.distanceTo(s) <= tol;
    }
    if (!closed) continue;
    // The loop's plane: an arc's normal, else the vertex polygon's.
    ZcGeVector3d n;
    for (const Piece& p : chain)
      if (p.arc) {
        n = p.normal;
        break;
      }
    // With straight pieces only, the normal is the sum of cross products of a fan from s, which is
    // twice the area vector. A unit square starting at its corner (0,0) adds 0, 1, 1 and 0 along
    // z, so n is (0,0,2). Its direction follows the direction of travel.
    if (n.isZeroLength()) {
      for (std::size_t k = 0; k < chain.size(); ++k) {
        const ZcGePoint3d a = rev[k] ? chain[k].b : chain[k].a;
        const ZcGePoint3d b = rev[k] ? chain[k].a : chain[k].b;
        n += (a - s).crossProduct(b - s);
      }
    }
    if (n.isZeroLength()) continue;  // a loop without area
    auto pl = loopPolyline(chain, rev, n.normal(), tol);
    if (!pl) {
      nonPlanar = true;
      continue;
    }
    loops.push_back(std::move(pl));
  }
  // With no loop left, a chain that closed but was not flat decides which error is reported.
  if (loops.empty()) return nonPlanar ? Zcad::eNonCoplanarGeometry : Zcad::eInvalidInput;
  for (auto& pl : loops) {
    auto* r = new ZcDbRegion();
    r->mNormal = pl->normal();
    r->mElevation = pl->elevation();
    Loop loop;
    loop.boundary = std::move(pl);
    r->mLoops.push_back(std::move(loop));
    regions.append(r);
  }
  return Zcad::eOk;
}

// Outer loops add and holes subtract: an outer area of 10 with a hole of 3 gives 7.
Zcad::ErrorStatus ZcDbRegion::getArea(double& regionArea) const {
  assertReadEnabled();
  regionArea = 0.0;
  for (const Loop& l : mLoops) {
    double a = 0.0;
    l.boundary->getArea(a);
    regionArea += l.hole ? -a : a;
  }
  return Zcad::eOk;
}

// The edges of holes count towards the perimeter like the outer ones.
Zcad::ErrorStatus ZcDbRegion::getPerimeter(double& perimeter) const {
  assertReadEnabled();
  perimeter = 0.0;
  for (const Loop& l : mLoops) perimeter += l.boundary->length();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegion::getNormal(ZcGeVector3d& normal) const {
  assertReadEnabled();
  normal = mNormal;
  return Zcad::eOk;
}

bool ZcDbRegion::isNull() const {
  assertReadEnabled();
  return mLoops.empty();
}

int ZcDbRegion::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(mLoops.size());
}

// Returns a copy that the caller has to delete, so changing it leaves the region alone. For an
// index out of range the result is null and isHole is not set.
ZcDbPolyline* ZcDbRegion::loopAt(int index, bool& isHole) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(mLoops.size())) return nullptr;
  isHole = mLoops[index].hole;
  return static_cast<ZcDbPolyline*>(mLoops[index].boundary->clone());
}

// Combines otherRegion into this one. When both have loops, success leaves otherRegion empty, and
// a failure returns before either region is changed.
Zcad::ErrorStatus ZcDbRegion::booleanOper(ZcDb::BoolOperType operation, ZcDbRegion* otherRegion) {
  // Combining a region with itself is refused, because emptying otherRegion at the end would wipe
  // out the result.
  if (otherRegion == nullptr || otherRegion == this) return Zcad::eInvalidInput;
  assertReadEnabled();
  if (mLoops.empty() || otherRegion->mLoops.empty()) {
    // An empty operand: union takes the other, the rest keep what they have.
    if (operation == ZcDb::kBoolUnite && mLoops.empty()) {
      assertWriteEnabled();
      otherRegion->assertWriteEnabled();
      for (Loop& l : otherRegion->mLoops) {
        l.boundary = reframe(*l.boundary, otherRegion->mNormal);
        mLoops.push_back(std::move(l));
      }
      mNormal = otherRegion->mNormal;
      mElevation = otherRegion->mElevation;
      otherRegion->mLoops.clear();
    } else if (operation == ZcDb::kBoolIntersect) {
      assertWriteEnabled();
      mLoops.clear();
    }
    return Zcad::eOk;
  }
  // Same plane.
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  ZcGePoint3d p0;
  // The loops of a region lie in one plane, so one vertex is enough to compare heights. It is
  // measured in world coordinates along this region's axis, which also works when the two normals
  // point in opposite directions.
  otherRegion->mLoops[0].boundary->getPointAt(0, p0);
  if (!otherRegion->mNormal.isParallelTo(mNormal) ||
      std::fabs(p0.asVector().dotProduct(z) - mElevation) > OnTol(Magnitude(p0)))
    return Zcad::eNonCoplanarGeometry;
  return combineLoops(operation, otherRegion);
}

namespace {

// The loops as plane chains in the frame of normal n.
std::vector<AreaLoop> areaOf(const std::vector<ZcDbRegion::Loop>& loops, const ZcGeVector3d& n, double& scale) {
  std::vector<AreaLoop> area;
  for (const ZcDbRegion::Loop& l : loops) {
    // Both operands are rebuilt on the same normal, since their 2D coordinates can only be
    // compared within one frame.
    const std::unique_ptr<ZcDbPolyline> pl = reframe(*l.boundary, n);
    AreaLoop al;
    al.hole = l.hole;
    const unsigned count = pl->numVerts();
    for (unsigned i = 0; i < count; ++i) {
      ZcGePoint2d p, q;
      double bulge = 0.0;
      pl->getPointAt(i, p);
      // The index wraps round, so the last vertex pairs with the first and the closing segment is
      // included: with 4 vertices, i = 3 runs to vertex 0.
      pl->getPointAt((i + 1) % count, q);
      pl->getBulgeAt(i, bulge);
      scale = std::max(scale, std::max(std::fabs(p.x), std::fabs(p.y)));
      // A segment without length has no direction for the later intersection and turning tests.
      if (p.distanceTo(q) > 0.0) al.segs.emplace_back(p, q, bulge);
    }
    if (!al.segs.empty()) area.push_back(std::move(al));
  }
  return area;
}

}  // namespace

Zcad::ErrorStatus ZcDbRegion::combineLoops(ZcDb::BoolOperType operation, ZcDbRegion* otherRegion) {
  double scale = 1.0;
  // scale is carried from this call into the next, so the tolerance fits the larger of the two
  // operands.
  const std::vector<AreaLoop> mine = areaOf(mLoops, mNormal, scale);
  const std::vector<AreaLoop> theirs = areaOf(otherRegion->mLoops, mNormal, scale);
  // Every operation other than unite and intersect is carried out as a subtraction.
  const AreaOp op = operation == ZcDb::kBoolUnite       ? AreaOp::kUnite
                    : operation == ZcDb::kBoolIntersect ? AreaOp::kIntersect
                                                        : AreaOp::kSubtract;
  std::vector<AreaLoop> result;
  if (!CombineAreas(mine, theirs, op, std::max(PointTol() * 10.0, scale * 1e-9), result))
    return Zcad::eGeneralModelingFailure;
  std::vector<Loop> loops;
  for (const AreaLoop& al : result) {
    Loop l;
    l.boundary = std::make_unique<ZcDbPolyline>();
    l.boundary->setNormal(mNormal);
    l.boundary->setElevation(mElevation);
    for (const BulgeSeg& s : al.segs) l.boundary->addVertexAt(l.boundary->numVerts(), s.a, s.bulge);
    l.boundary->setClosed(true);
    l.hole = al.hole;
    loops.push_back(std::move(l));
  }
  // Write access is asked for only once the new loops are complete, so that a failed combination
  // touches neither region.
  assertWriteEnabled();
  otherRegion->assertWriteEnabled();
  mLoops = std::move(loops);
  otherRegion->mLoops.clear();
  return Zcad::eOk;
}

bool ZcDbRegion::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  for (Loop& l : mLoops) l.boundary->worldDraw(mode);
  return true;
}

// Works on transformed clones and replaces the loops only when all have succeeded. Non-uniform
// scaling is refused because it would turn arcs into ellipses, which a bulge cannot express.
Zcad::ErrorStatus ZcDbRegion::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  std::vector<std::unique_ptr<ZcDbPolyline>> moved;
  for (const Loop& l : mLoops) {
    std::unique_ptr<ZcDbPolyline> c(static_cast<ZcDbPolyline*>(l.boundary->clone()));
    if (!c) return Zcad::eOutOfMemory;
    Zcad::ErrorStatus es = c->transformBy(xform);
    if (es != Zcad::eOk) return es;
    moved.push_back(std::move(c));
  }
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  if (!IsValidNormal(n)) return Zcad::eInvalidInput;
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  // The plane's new elevation comes from following one of its points. At elevation 5 with normal
  // z, a move by 2 along z takes the point to height 7, and a scaling by 3 about the origin takes
  // it to 15.
  ZcGePoint3d base = ZcGePoint3d::kOrigin + z * mElevation;
  base.transformBy(xform);
  assertWriteEnabled();
  mNormal = n.normal();
  // The axes have to be taken again from the new normal before the moved point is measured along
  // z.
  EcsAxes(mNormal, x, y, z);
  mElevation = base.asVector().dotProduct(z);
  // A transformed clone carries its own normal, which need not be the region's; rebuilding it
  // restores the shared frame and corrects the bulges if the two are opposite.
  for (std::size_t i = 0; i < mLoops.size(); ++i) mLoops[i].boundary = reframe(*moved[i], mNormal);
  return Zcad::eOk;
}

// An empty region has no extents and reports an error; a loop that cannot give its extents is
// skipped.
Zcad::ErrorStatus ZcDbRegion::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (mLoops.empty()) return Zcad::eInvalidExtents;
  extents = ZcDbExtents();
  for (const Loop& l : mLoops) {
    ZcDbExtents e;
    if (l.boundary->getGeomExtents(e) == Zcad::eOk) extents.addExt(e);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbRegion::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // The caller's array may already hold entities, so only those added from here on receive this
  // region's properties.
  const int first = entitySet.length();
  for (const Loop& l : mLoops) l.boundary->explode(entitySet);
  for (int i = first; i < entitySet.length(); ++i) CopyProperties(this, static_cast<ZcDbEntity*>(entitySet[i]));
  return Zcad::eOk;
}

bool ZcDbRegion::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbRegion::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  plane.set(ZcGePoint3d::kOrigin + z * mElevation, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbRegion::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // dwgInFields reads these values in the same order, so a change here needs one there too. The
  // plane is written once for the region and each vertex as a 2D point with its bulge.
  filer->writeUInt32(kRegionVersion);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mElevation);
  filer->writeUInt32(static_cast<std::uint32_t>(mLoops.size()));
  for (const Loop& l : mLoops) {
    filer->writeBool(l.hole);
    filer->writeUInt32(l.boundary->numVerts());
    for (unsigned i = 0; i < l.boundary->numVerts(); ++i) {
      ZcGePoint2d p;
      double b = 0.0;
      l.boundary->getPointAt(i, p);
      l.boundary->getBulgeAt(i, b);
      filer->writePoint2d(p);
      filer->writeDouble(b);
    }
  }
  return filer->filerStatus();
}

// Reads everything into locals and assigns the members at the end, so a broken record leaves the
// region's loops and plane as they were.
Zcad::ErrorStatus ZcDbRegion::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kRegionVersion);
  if (es != Zcad::eOk) return es;
  auto bad = [&]() {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  ZcGeVector3d n;
  double elev = 0.0;
  std::uint32_t count = 0;
  filer->readVector3d(&n);
  filer->readDouble(&elev);
  filer->readUInt32(&count);
  // The filer's status is checked before the values are looked at, as after a failed read they may
  // still be the initial ones.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsValidNormal(n) || !std::isfinite(elev) || count > kMaxItems) return bad();
  std::vector<Loop> loops;
  // No memory is reserved from the stored counts; a count larger than the data stops at the
  // filer's error status.
  for (std::uint32_t k = 0; k < count; ++k) {
    bool hole = false;
    std::uint32_t nv = 0;
    filer->readBool(&hole);
    filer->readUInt32(&nv);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (nv > kMaxItems) return bad();
    auto pl = std::make_unique<ZcDbPolyline>();
    pl->setNormal(n);
    pl->setElevation(elev);
    pl->setClosed(true);
    for (std::uint32_t i = 0; i < nv; ++i) {
      ZcGePoint2d p;
      double b = 0.0;
      filer->readPoint2d(&p);
      filer->readDouble(&b);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      if (pl->addVertexAt(i, p, b) != Zcad::eOk) return bad();
    }
    Loop l;
    l.boundary = std::move(pl);
    l.hole = hole;
    loops.push_back(std::move(l));
  }
  mLoops = std::move(loops);
  mNormal = n.normal();
  mElevation = elev;
  return Zcad::eOk;
}

// Group order matters to the reader: 91 opens a loop, 72 and the points after it go to that loop,
// and each 42 belongs to the 10 just before it.
Zcad::ErrorStatus ZcDbRegion::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbModelerGeometry");
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), 1);
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbRegion");
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(210), mNormal);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(38), mElevation);
  filer->writeInt32(static_cast<ZcDb::DxfCode>(90), static_cast<std::int32_t>(mLoops.size()));
  for (const Loop& l : mLoops) {
    filer->writeInt32(static_cast<ZcDb::DxfCode>(91), static_cast<std::int32_t>(l.boundary->numVerts()));
    filer->writeInt16(static_cast<ZcDb::DxfCode>(72), l.hole ? 1 : 0);
    for (unsigned i = 0; i < l.boundary->numVerts(); ++i) {
      ZcGePoint2d p;
      double b = 0.0;
      l.boundary->getPointAt(i, p);
      l.boundary->getBulgeAt(i, b);
      filer->writePoint2d(static_cast<ZcDb::DxfCode>(10), p);
      filer->writeDouble(static_cast<ZcDb::DxfCode>(42), b);
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbRegion::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbModelerGeometry");
  if (es != Zcad::eOk) return es;
  es = ReadDxfGroups(filer, [](const resbuf& rb) { return rb.restype != 70 || rb.resval.rint <= 1; });
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbRegion");
  if (es != Zcad::eOk) return es;
  // These values stand when the file has no 210 or 38 group: the world z axis and elevation 0.
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  double elev = 0.0;
  struct RawLoop {
    bool hole = false;
    std::vector<ZcGePoint2d> pts;
    std::vector<double> bulges;
  };
  std::vector<RawLoop> raw;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 210: n = RbVector(rb); return IsValidNormal(n);
      case 38: elev = rb.resval.rreal; return std::isfinite(elev);
      case 91:
        if (raw.size() >= kMaxItems) return false;
        raw.emplace_back();
        return true;
      case 72:
        // A hole flag, point or bulge before the first 91 has no loop to go to and is refused.
        if (raw.empty()) return false;
        raw.back().hole = rb.resval.rint != 0;
        return true;
      case 10:
        if (raw.empty() || raw.back().pts.size() >= kMaxItems) return false;
        raw.back().pts.emplace_back(rb.resval.rpoint[0], rb.resval.rpoint[1]);
        // Each point brings a bulge of 0, which a following 42 overwrites. A point without a 42
        // thus starts a straight segment, and pts and bulges keep the same length, as the building
        // loop below requires.
        raw.back().bulges.push_back(0.0);
        return std::isfinite(rb.resval.rpoint[0]) && std::isfinite(rb.resval.rpoint[1]);
      case 42:
        if (raw.empty() || raw.back().bulges.empty()) return false;
        raw.back().bulges.back() = rb.resval.rreal;
        return std::isfinite(rb.resval.rreal);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  std::vector<Loop> loops;
  // The polylines are built only after all groups are read, since the normal and elevation may
  // come after the vertices.
  for (const RawLoop& r : raw) {
    auto pl = std::make_unique<ZcDbPolyline>();
    pl->setNormal(n);
    pl->setElevation(elev);
    pl->setClosed(true);
    for (std::size_t i = 0; i < r.pts.size(); ++i) pl->addVertexAt(static_cast<unsigned>(i), r.pts[i], r.bulges[i]);
    Loop l;
    l.boundary = std::move(pl);
    l.hole = r.hole;
    loops.push_back(std::move(l));
  }
  mLoops = std::move(loops);
  mNormal = n.normal();
  mElevation = elev;
  return Zcad::eOk;
}
