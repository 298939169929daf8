// The 3D face and the 2D filled solid.
#include <dbent/Face.h>
#include <dbent/Solid.h>

#include <db/Extents.h>
#include <dbent/Line.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

// Implements two four-corner entities, a face outlined by edges that can be hidden one by one and
// a filled solid with a normal and a thickness. Both keep their corners in world coordinates and
// treat a triangle as four corners with the last two equal, so zero-length edges are normal and
// the drawing, snap and explode code skips them. The face joins its corners in stored order, while
// the solid goes round them as 0, 1, 3, 2. Setters, grip moves and transforms check their input
// before they ask for write access, so a rejected call changes nothing. Filing reads into locals
// and fills the corner members only when the whole record has passed. The solid also keeps its
// corners as a file gave them, so that coordinates which have not changed are written back digit
// for digit.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbFace, L"AcDbFace", ZcDbEntity, L"3DFACE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbSolid, L"AcDbSolid", ZcDbEntity, L"SOLID")

using namespace kxp::ent;

namespace {
// The face's record version, both the one written and the newest one accepted on reading.
constexpr std::uint32_t kVersion = 1;
// A solid's version 2 adds the corners as a file gave them in the entity's own
// coordinate system; a record without them is written as version 1.
constexpr std::uint32_t kSolidVersion = 2;

// Appends the end or middle snaps of a closed four-corner outline. The order array lists the
// corner indices in the sequence the edges join them, which is how the face and the solid share
// this code. Other snap modes add nothing and still return eOk.
Zcad::ErrorStatus corners4Snap(const ZcGePoint3d* pts, const int* order, ZcDb::OsnapMode mode,
                               ZcGePoint3dArray& snapPoints) {
  if (mode == ZcDb::kOsModeEnd) {
    for (int i = 0; i < 4; ++i) {
      bool dup = false;
      // The check runs over the whole output array, so a point that was already there on entry is
      // not added again either. A triangle thus gives three end points, not four.
      for (int k = 0; k < snapPoints.length(); ++k) dup = dup || snapPoints[k].isEqualTo(pts[order[i]]);
      if (!dup) snapPoints.append(pts[order[i]]);
    }
  } else if (mode == ZcDb::kOsModeMid) {
    for (int i = 0; i < 4; ++i) {
      const ZcGePoint3d& a = pts[order[i]];
      // The modulo closes the outline: for i = 3 the next corner is order[0].
      const ZcGePoint3d& b = pts[order[(i + 1) % 4]];
      // A zero-length edge is skipped, since its middle would only repeat a corner.
      if (!a.isEqualTo(b)) snapPoints.append(a + (b - a) * 0.5);
    }
  }
  return Zcad::eOk;
}

}  // namespace

// --- face ---

ZcDbFace::ZcDbFace() = default;

ZcDbFace::ZcDbFace(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, const ZcGePoint3d& pt3,
                   bool e0vis, bool e1vis, bool e2vis, bool e3vis)
    : mPts{pt0, pt1, pt2, pt3} {
  // Bit i set means that the edge from corner i to corner i + 1 is hidden. With edges 1 and 3
  // hidden the value is 2 | 8 = 10. The polarity is the reverse of the arguments, so 0 means all
  // edges are visible.
  mInvisible = static_cast<std::uint8_t>((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) | (e3vis ? 0 : 8));
}

// The third corner is stored twice. Edge 2 then has zero length and edge 3 is the side from the
// third corner back to the first, so e3vis is the flag that controls the closing side of the
// triangle.
ZcDbFace::ZcDbFace(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, bool e0vis, bool e1vis,
                   bool e2vis, bool e3vis)
    : ZcDbFace(pt0, pt1, pt2, pt2, e0vis, e1vis, e2vis, e3vis) {}

ZcDbFace::~ZcDbFace() = default;

Zcad::ErrorStatus ZcDbFace::getVertexAt(std::uint16_t index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (index > 3) return Zcad::eInvalidIndex;
  point = mPts[index];
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::setVertexAt(std::uint16_t index, const ZcGePoint3d& point) {
  if (index > 3) return Zcad::eInvalidIndex;
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPts[index] = point;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::isEdgeVisibleAt(std::uint16_t index, bool& visible) const {
  assertReadEnabled();
  if (index > 3) return Zcad::eInvalidIndex;
  visible = (mInvisible & (1u << index)) == 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::makeEdgeVisibleAt(std::uint16_t index) {
  if (index > 3) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mInvisible = static_cast<std::uint8_t>(mInvisible & ~(1u << index));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::makeEdgeInvisibleAt(std::uint16_t index) {
  if (index > 3) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mInvisible = static_cast<std::uint8_t>(mInvisible | (1u << index));
  return Zcad::eOk;
}

// Draws the visible edges only, with no fill. Adjoining visible edges are gathered into one
// polyline, and a hidden or zero-length edge ends the current run. With only edge 1 hidden, the
// result is one polyline through corners 0, 1 and another through 2, 3, 0; the runs are not joined
// across corner 0.
bool ZcDbFace::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  // Runs of visible edges as polylines.
  std::vector<ZcGePoint3d> run;
  auto flush = [&]() {
    if (run.size() >= 2) mode->geometry().polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
    run.clear();
  };
  for (int i = 0; i < 4; ++i) {
    const ZcGePoint3d& a = mPts[i];
    const ZcGePoint3d& b = mPts[(i + 1) % 4];
    if ((mInvisible & (1u << i)) != 0 || a.isEqualTo(b)) {
      flush();
      continue;
    }
    // The start corner is needed only for the first edge of a run; for later edges it is already
    // there as the end of the edge before.
    if (run.empty()) run.push_back(a);
    run.push_back(b);
  }
  flush();
  return true;
}

Zcad::ErrorStatus ZcDbFace::transformBy(const ZcGeMatrix3d& xform) {
  ZcGePoint3d pts[4];
  for (int i = 0; i < 4; ++i) {
    pts[i] = mPts[i];
    pts[i].transformBy(xform);
    // All corners are computed and checked before any is stored, so a failing matrix cannot leave
    // the face half transformed.
    if (!IsFinite(pts[i])) return Zcad::eInvalidInput;
  }
  assertWriteEnabled();
  for (int i = 0; i < 4; ++i) mPts[i] = pts[i];
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  for (const ZcGePoint3d& p : mPts) extents.addPoint(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // The position of a grip is its corner index, which moveGripPointsAt relies on. A triangle gives
  // two grips at the same place.
  for (const ZcGePoint3d& p : mPts) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || indices[k] > 3) return Zcad::eInvalidIndex;
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  if (indices.length() == 0) return Zcad::eOk;
  assertWriteEnabled();
  // Marking the corners first makes a repeated index harmless: indices {2, 2} move corner 2 once,
  // not twice.
  bool moved[4] = {false, false, false, false};
  for (int k = 0; k < indices.length(); ++k) moved[indices[k]] = true;
  for (int i = 0; i < 4; ++i)
    if (moved[i]) mPts[i] += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                           const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                           ZcDbIntArray&) const {
  assertReadEnabled();
  static const int order[4] = {0, 1, 2, 3};
  return corners4Snap(mPts, order, osnapMode, snapPoints);
}

// Makes one line for each visible edge of non-zero length. A face whose edges are all hidden gives
// no lines and still returns eOk. The lines are handed over as raw pointers in entitySet; nothing
// here deletes them.
Zcad::ErrorStatus ZcDbFace::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  for (int i = 0; i < 4; ++i) {
    const ZcGePoint3d& a = mPts[i];
    const ZcGePoint3d& b = mPts[(i + 1) % 4];
    if ((mInvisible & (1u << i)) != 0 || a.isEqualTo(b)) continue;
    auto* line = new ZcDbLine(a, b);
    CopyProperties(this, line);
    entitySet.append(line);
  }
  return Zcad::eOk;
}

bool ZcDbFace::isPlanar() const {
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  // A face that has collapsed to a line counts as planar, because only kNonPlanar is refused.
  return getPlane(plane, planarity) == Zcad::eOk && planarity != ZcDb::kNonPlanar;
}

// Finds the normal from all four corners, not just three, so a repeated corner does no harm. The
// plane always passes through corner 0. The call returns eOk for a non-planar face too, so callers
// must look at planarity.
Zcad::ErrorStatus ZcDbFace::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  ZcGeVector3d n;
  // The sum is the normal direction with a length of twice the enclosed area. For the unit square
  // (0,0), (1,0), (1,1), (0,1) the terms for i = 1 and i = 2 each give (0,0,1) and the others are
  // zero, so n = (0,0,2).
  for (int i = 0; i < 4; ++i) n += (mPts[i] - mPts[0]).crossProduct(mPts[(i + 1) % 4] - mPts[0]);
  if (n.isZeroLength()) {
    // Without a normal of its own the face gets a plane that contains its first edge, or a
    // horizontal one when that edge has no length either.
    plane.set(mPts[0], (mPts[1] - mPts[0]).isZeroLength() ? ZcGeVector3d::kZAxis : (mPts[1] - mPts[0]).perpVector());
    planarity = ZcDb::kLinear;
    return Zcad::eOk;
  }
  n.normalize();
  plane.set(mPts[0], n);
  planarity = ZcDb::kPlanar;
  for (const ZcGePoint3d& p : mPts)
    if (std::fabs((p - mPts[0]).dotProduct(n)) > OnTol(Magnitude(p))) planarity = ZcDb::kNonPlanar;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order of the fields from here on is the file format; dwgInFields must read them in the
  // same sequence.
  filer->writeUInt32(kVersion);
  for (const ZcGePoint3d& p : mPts) filer->writePoint3d(p);
  filer->writeUInt8(mInvisible);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbFace::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d pts[4];
  std::uint8_t inv = 0;
  for (ZcGePoint3d& p : pts) filer->readPoint3d(&p);
  filer->readUInt8(&inv);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  for (const ZcGePoint3d& p : pts)
    if (!IsFinite(p)) {
      filer->setFilerStatus(Zcad::eFilerError);
      return Zcad::eFilerError;
    }
  for (int i = 0; i < 4; ++i) mPts[i] = pts[i];
  mInvisible = static_cast<std::uint8_t>(inv & 0x0F);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbFace::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbFace");
  for (int i = 0; i < 4; ++i) filer->writePoint3d(static_cast<ZcDb::DxfCode>(10 + i), mPts[i]);
  // Left out when all edges are visible; the reader starts its flags at 0, so the absence means
  // the same.
  if (mInvisible != 0) filer->writeInt16(static_cast<ZcDb::DxfCode>(70), mInvisible);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbFace::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbFace");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d pts[4];
  int have = 0;
  std::int16_t flags = 0;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    if (rb.restype >= 10 && rb.restype <= 13) {
      pts[rb.restype - 10] = RbPoint(rb);
      // Bit i records that group 10 + i was present. Groups 10, 11 and 12 give 1 | 2 | 4 = 7, the
      // least that is accepted; the fourth corner adds 8 and is optional.
      have |= 1 << (rb.restype - 10);
      return IsFinite(pts[rb.restype - 10]);
    }
    if (rb.restype == 70) flags = rb.resval.rint;
    return true;
  });
  if (es != Zcad::eOk) return es;
  if ((have & 7) != 7) return filer->setError(Zcad::eMissingDxfField, L"\nError: 3DFACE without three corners");
  if ((have & 8) == 0) pts[3] = pts[2];
  for (int i = 0; i < 4; ++i) mPts[i] = pts[i];
  // Only the four edge bits are kept; higher bits of group 70 are dropped.
  mInvisible = static_cast<std::uint8_t>(flags & 0x0F);
  return Zcad::eOk;
}

// --- solid ---

ZcDbSolid::ZcDbSolid() = default;
ZcDbSolid::ZcDbSolid(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, const ZcGePoint3d& pt3)
    : mPts{pt0, pt1, pt2, pt3} {}
ZcDbSolid::ZcDbSolid(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2)
    : mPts{pt0, pt1, pt2, pt2} {}
ZcDbSolid::~ZcDbSolid() = default;

Zcad::ErrorStatus ZcDbSolid::getPointAt(std::uint16_t index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (index > 3) return Zcad::eInvalidIndex;
  point = mPts[index];
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::setPointAt(std::uint16_t index, const ZcGePoint3d& point) {
  if (index > 3) return Zcad::eInvalidIndex;
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPts[index] = point;
  return Zcad::eOk;
}

double ZcDbSolid::thickness() const {
  assertReadEnabled();
  return mThickness;
}

Zcad::ErrorStatus ZcDbSolid::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbSolid::normal() const {
  assertReadEnabled();
  return mNormal;
}

// Stores the unit vector. The corners are neither moved nor checked against the new normal.
Zcad::ErrorStatus ZcDbSolid::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mNormal = normal.normal();
  return Zcad::eOk;
}

namespace {
// The drawing order of the corners.
constexpr int kOutline[4] = {0, 1, 3, 2};
}  // namespace

// Sums cross products round the outline, which gives twice the area, and takes the part along the
// normal; the absolute value makes the turning direction irrelevant. For corners (0,0), (2,0),
// (0,1), (2,1) with normal Z the sum is 2 + 2 = 4 and the area 2.
double ZcDbSolid::area() const {
  assertReadEnabled();
  ZcGeVector3d sum;
  for (int i = 0; i < 4; ++i)
    sum += (mPts[kOutline[i]] - mPts[0]).crossProduct(mPts[kOutline[(i + 1) % 4]] - mPts[0]);
  return 0.5 * std::fabs(sum.dotProduct(mNormal));
}

bool ZcDbSolid::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  std::vector<ZcGePoint3d> pts;
  // Neighbouring equal corners are merged before drawing. For a triangle the outline 0, 1, 3, 2
  // becomes three points, because corner 2 equals corner 3. The last point is also compared with
  // the first, as the polygon closes itself.
  for (int i : kOutline)
    if (pts.empty() || !pts.back().isEqualTo(mPts[i])) pts.push_back(mPts[i]);
  if (pts.size() > 1 && pts.front().isEqualTo(pts.back())) pts.pop_back();
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setSelectionMarker(kEdgeMarker);
  // The caller's fill type is saved here and put back at the end, so that the forced fill does not
  // carry over to what is drawn next.
  const ZcGiFillType old = traits.fillType();
  traits.setFillType(kZcGiFillAlways);
  mode->geometry().polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
  if (mThickness != 0.0) {
    const ZcGeVector3d up = mNormal * mThickness;
    std::vector<ZcGePoint3d> top;
    for (const ZcGePoint3d& p : pts) top.push_back(p + up);
    mode->geometry().polygon(static_cast<Adesk::UInt32>(top.size()), top.data());
  }
  traits.setFillType(old);
  return true;
}

Zcad::ErrorStatus ZcDbSolid::transformBy(const ZcGeMatrix3d& xform) {
  ZcGePoint3d pts[4];
  for (int i = 0; i < 4; ++i) {
    pts[i] = mPts[i];
    pts[i].transformBy(xform);
    if (!IsFinite(pts[i])) return Zcad::eInvalidInput;
  }
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  if (!IsValidNormal(n)) return Zcad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  // Must come before mNormal is replaced below, since the stretch is measured along the old
  // normal. mOcsPts is left alone: a kept point is compared with the world point when it is
  // written and is used only while it still matches.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  for (int i = 0; i < 4; ++i) mPts[i] = pts[i];
  mNormal = n.normal();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  for (const ZcGePoint3d& p : mPts) {
    extents.addPoint(p);
    if (mThickness != 0.0) extents.addPoint(p + mNormal * mThickness);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  for (const ZcGePoint3d& p : mPts) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || indices[k] > 3) return Zcad::eInvalidIndex;
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  if (indices.length() == 0) return Zcad::eOk;
  assertWriteEnabled();
  bool moved[4] = {false, false, false, false};
  for (int k = 0; k < indices.length(); ++k) moved[indices[k]] = true;
  for (int i = 0; i < 4; ++i)
    if (moved[i]) mPts[i] += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  assertReadEnabled();
  return corners4Snap(mPts, kOutline, osnapMode, snapPoints);
}

Zcad::ErrorStatus ZcDbSolid::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  for (int i = 0; i < 4; ++i) {
    const ZcGePoint3d& a = mPts[kOutline[i]];
    const ZcGePoint3d& b = mPts[kOutline[(i + 1) % 4]];
    if (a.isEqualTo(b)) continue;
    auto* line = new ZcDbLine(a, b);
    line->setNormal(mNormal);
    line->setThickness(mThickness);
    CopyProperties(this, line);
    entitySet.append(line);
  }
  return Zcad::eOk;
}

bool ZcDbSolid::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbSolid::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mPts[0], mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbSolid::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbSolid::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  bool keepOcs = false;
  // One corner that needs its kept point is enough to write all four, because the record holds
  // either the whole set or none.
  for (int i = 0; i < 4; ++i) keepOcs = keepOcs || KeptOcsPointNeeded(mPts[i], mNormal, mHaveOcsPts, mOcsPts[i]);
  filer->writeUInt32(keepOcs ? kSolidVersion : 1);
  for (const ZcGePoint3d& p : mPts) filer->writePoint3d(p);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  if (keepOcs)
    for (const ZcGePoint3d& p : mOcsPts) filer->writePoint3d(p);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSolid::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kSolidVersion, &version);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d pts[4], ocsPts[4];
  double thick = 0.0;
  ZcGeVector3d n;
  for (ZcGePoint3d& p : pts) filer->readPoint3d(&p);
  filer->readDouble(&thick);
  filer->readVector3d(&n);
  if (version >= 2)
    for (ZcGePoint3d& p : ocsPts) filer->readPoint3d(&p);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  bool ok = std::isfinite(thick) && IsValidNormal(n);
  for (const ZcGePoint3d& p : pts) ok = ok && IsFinite(p);
  // For a version 1 record these points were not read and still have their initial value.
  for (const ZcGePoint3d& p : ocsPts) ok = ok && IsFinite(p);
  if (!ok) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  for (int i = 0; i < 4; ++i) mPts[i] = pts[i];
  for (int i = 0; i < 4; ++i) mOcsPts[i] = ocsPts[i];
  // Also clears the flag when an older record is read into an object that had kept points before.
  mHaveOcsPts = version >= 2;
  mThickness = thick;
  mNormal = n.normal();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSolid::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The solid's data goes under the AcDbTrace marker, not its own class name; dxfInFields expects
  // the same one.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbTrace");
  for (int i = 0; i < 4; ++i)
    filer->writePoint3d(static_cast<ZcDb::DxfCode>(10 + i), OcsPointToWrite(mPts[i], mNormal, mHaveOcsPts, mOcsPts[i]));
  // Thickness and normal are written only when they differ from 0 and the Z axis, the values the
  // reader starts with.
  if (mThickness != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(39), mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<ZcDb::DxfCode>(210), mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSolid::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbTrace");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d ocs[4];
  int have = 0;
  double thick = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    if (rb.restype >= 10 && rb.restype <= 13) {
      ocs[rb.restype - 10] = RbPoint(rb);
      have |= 1 << (rb.restype - 10);
      return IsFinite(ocs[rb.restype - 10]);
    }
    if (rb.restype == 39) {
      thick = rb.resval.rreal;
      return std::isfinite(thick);
    }
    if (rb.restype == 210) {
      n = RbVector(rb);
      return IsValidNormal(n);
    }
    return true;
  });
  if (es != Zcad::eOk) return es;
  if ((have & 7) != 7) return filer->setError(Zcad::eMissingDxfField, L"\nError: SOLID without three corners");
  if ((have & 8) == 0) ocs[3] = ocs[2];
  ZcGeVector3d x, y, z;
  EcsAxes(n, x, y, z);
  // The corners are turned to world coordinates only after all groups are read, because they
  // depend on the normal and group 210 may follow them. The unit z from EcsAxes serves both for
  // this and as the stored normal, so writing later checks the kept points against the same
  // direction.
  for (int i = 0; i < 4; ++i) {
    mPts[i] = OcsPointToWorld(ocs[i], z);
    mOcsPts[i] = ocs[i];
  }
  mHaveOcsPts = true;
  mThickness = thick;
  mNormal = z;
  return Zcad::eOk;
}
