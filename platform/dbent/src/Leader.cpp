/*
 * Stores a leader as a chain of vertices and presents it as a drawable curve, with an optional
 * filled arrow head at the first vertex. Drawing, extents and exploding take the head from
 * arrowHead, which in turn asks dimasz for the size, so the three agree. Curve parameters count
 * vertices: the whole part picks a segment and the fraction a place along it. Setters that can
 * refuse a value do so before assertWriteEnabled, so a refused call does not mark the object as
 * modified. Both readers collect into locals and assign the members only once everything has
 * passed.
 */
#include <dbent/Leader.h>

#include <algorithm>
#include <cmath>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/DimStyleTable.h>
#include <db/Extents.h>
#include <dbent/Line.h>
#include <dbent/Solid.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

// The class name given here is also the subclass marker that dxfOutFields writes and dxfInFields
// expects, so the three strings must stay equal.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLeader, L"AcDbLeader", ZcDbCurve, L"LEADER")

using namespace kxp::ent;

namespace {
// Written at the head of the DWG fields. Raise it when fields are added, and keep the branch in
// dwgInFields that reads the shorter older layout.
constexpr std::uint32_t kLeaderVersion = 2;
// Used by dimasz when the leader has no size of its own and its style gives no usable one.
constexpr double kDefaultArrowSize = 2.5;
// Upper limit for appendVertex and both readers. It also keeps the cast to int in numVertices from
// overflowing.
constexpr std::size_t kMaxVertices = 1000000;
}  // namespace

ZcDbLeader::ZcDbLeader() = default;
ZcDbLeader::~ZcDbLeader() = default;

// --- vertices ---

int ZcDbLeader::numVertices() const {
  assertReadEnabled();
  return static_cast<int>(mVertices.size());
}

// Returns false, with the chain unchanged, for a non-finite point or a full chain. Equal
// neighbouring vertices are accepted, so segments of zero length can occur and the curve methods
// have to cope with them.
bool ZcDbLeader::appendVertex(const ZcGePoint3d& point) {
  if (!IsFinite(point) || mVertices.size() >= kMaxVertices) return false;
  assertWriteEnabled();
  mVertices.push_back(point);
  return true;
}

void ZcDbLeader::removeLastVertex() {
  assertWriteEnabled();
  // pop_back on an empty vector is undefined, so an empty leader is left as it is.
  if (!mVertices.empty()) mVertices.pop_back();
}

// An empty leader gives a default point, which looks the same as a real vertex at the origin.
// Callers that must tell them apart should ask numVertices first; the same holds for lastVertex
// and vertexAt.
ZcGePoint3d ZcDbLeader::firstVertex() const {
  assertReadEnabled();
  return mVertices.empty() ? ZcGePoint3d() : mVertices.front();
}

ZcGePoint3d ZcDbLeader::lastVertex() const {
  assertReadEnabled();
  return mVertices.empty() ? ZcGePoint3d() : mVertices.back();
}

ZcGePoint3d ZcDbLeader::vertexAt(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= numVertices()) return ZcGePoint3d();
  return mVertices[index];
}

// Replaces an existing vertex only; index numVertices() is refused, so the chain grows through
// appendVertex alone.
bool ZcDbLeader::setVertexAt(int index, const ZcGePoint3d& point) {
  if (index < 0 || index >= numVertices() || !IsFinite(point)) return false;
  assertWriteEnabled();
  mVertices[index] = point;
  return true;
}

// --- look ---

bool ZcDbLeader::hasArrowHead() const {
  assertReadEnabled();
  return mArrow;
}
// The flag is only a request. arrowHead still leaves the head out when the first segment is too
// short for it.
void ZcDbLeader::enableArrowHead() {
  assertWriteEnabled();
  mArrow = true;
}
void ZcDbLeader::disableArrowHead() {
  assertWriteEnabled();
  mArrow = false;
}
bool ZcDbLeader::isSplined() const {
  assertReadEnabled();
  return mSplined;
}
void ZcDbLeader::setToSplineLeader() {
  assertWriteEnabled();
  mSplined = true;
}
void ZcDbLeader::setToStraightLeader() {
  assertWriteEnabled();
  mSplined = false;
}

ZcGeVector3d ZcDbLeader::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbLeader::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Kept at unit length here and in the DXF and DWG readers, so the stored normal carries a
  // direction and no scale.
  mNormal = normal.normal();
  return Zcad::eOk;
}

ZcDbObjectId ZcDbLeader::dimensionStyle() const {
  assertReadEnabled();
  return mDimStyle;
}

// A null id is accepted: dimasz then uses the default size and dxfOutFields writes the name
// Standard.
void ZcDbLeader::setDimensionStyle(const ZcDbHardPointerId& dimStyleId) {
  assertWriteEnabled();
  mDimStyle = dimStyleId;
}

// Finds the size in three steps: the leader's own size if above zero, then the style's size times
// its scale, then the default. A style size of 3 with scale 2 gives 6; with scale 0 it gives 3,
// because a scale that is not positive counts as 1. A style may also yield 0, which arrowHead
// takes as no head.
double ZcDbLeader::dimasz() const {
  assertReadEnabled();
  if (mArrowSize > 0.0) return mArrowSize;
  ZcDbDimStyleTableRecord* style = nullptr;
  if (!mDimStyle.isNull() && zcdbOpenObject(style, mDimStyle, ZcDb::kForRead) == Zcad::eOk) {
    double size = style->dimasz() * (style->dimscale() > 0.0 ? style->dimscale() : 1.0);
    // The record is open for read and has to be closed before either return below, or it would
    // stay open.
    style->close();
    if (std::isfinite(size) && size >= 0.0) return size;
  }
  return kDefaultArrowSize;
}

// Zero is allowed and means no size of its own, which hands the choice back to the style in
// dimasz.
Zcad::ErrorStatus ZcDbLeader::setDimasz(double size) {
  if (!std::isfinite(size) || size < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mArrowSize = size;
  return Zcad::eOk;
}

// --- annotation ---

Zcad::ErrorStatus ZcDbLeader::attachAnnotation(const ZcDbObjectId& annoId) {
  // A null id is refused here, so detachAnnotation is the call that clears the link. Only the id
  // is kept; no vertex moves when an annotation is attached.
  if (annoId.isNull()) return Zcad::eNullObjectId;
  assertWriteEnabled();
  mAnnotation = annoId;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::detachAnnotation() {
  assertWriteEnabled();
  mAnnotation = ZcDbObjectId::kNull;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbLeader::annotationObjId() const {
  assertReadEnabled();
  return mAnnotation;
}

ZcGeVector3d ZcDbLeader::annotationOffset() const {
  assertReadEnabled();
  return mAnnoOffset;
}

Zcad::ErrorStatus ZcDbLeader::setAnnotationOffset(const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mAnnoOffset = offset;
  return Zcad::eOk;
}

// --- drawing ---

bool ZcDbLeader::arrowHead(ZcGePoint3d corners[3], ZcGePoint3d& lineStart) const {
  // Computes the head as a flat triangle with its tip on the first vertex, and the point where the
  // visible line should begin. When it returns false, corners and lineStart are not set, so
  // callers must test the result before using them.
  if (!mArrow || mVertices.size() < 2) return false;
  const double size = dimasz();
  const ZcGeVector3d d = mVertices[1] - mVertices[0];
  const double len = d.length();
  // No head when the first segment is shorter than two heads.
  if (size <= 0.0 || len < 2.0 * size) return false;
  const ZcGeVector3d u = d / len;
  ZcGeVector3d side = mNormal.crossProduct(u);
  // A first segment along the normal makes the cross product zero. Any vector perpendicular to the
  // segment then serves as the side direction.
  if (side.isZeroLength()) side = u.perpVector();
  side.normalize();
  // The head is one size long and a third of that wide. For vertices (0,0,0) and (10,0,0), normal
  // Z and size 3, the base is (3,0,0) and the back corners are (3,0.5,0) and (3,-0.5,0).
  const ZcGePoint3d base = mVertices[0] + u * size;
  corners[0] = mVertices[0];
  corners[1] = base + side * (size / 6.0);
  corners[2] = base - side * (size / 6.0);
  lineStart = base;
  return true;
}

bool ZcDbLeader::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr || mVertices.size() < 2) return true;
  // A copy, because the first point is moved to the back of the head for drawing while the stored
  // vertex stays at the tip.
  std::vector<ZcGePoint3d> chain = mVertices;
  ZcGePoint3d head[3], start;
  const bool withHead = arrowHead(head, start);
  if (withHead) chain[0] = start;
  mode->geometry().polyline(static_cast<Adesk::UInt32>(chain.size()), chain.data());
  if (withHead) {
    ZcGiSubEntityTraits& traits = mode->subEntityTraits();
    // The fill type belongs to the shared draw context, so it is saved and put back; otherwise
    // whatever is drawn next would inherit the fill.
    const ZcGiFillType old = traits.fillType();
    traits.setFillType(kZcGiFillAlways);
    mode->geometry().polygon(3, head);
    traits.setFillType(old);
  }
  return true;
}

void ZcDbLeader::list() const {
  ZcDbCurve::list();
  for (std::size_t i = 0; i < mVertices.size(); ++i) ListPoint(this, L"Vertex:", mVertices[i]);
  // Shows the size in effect, which may come from the style or the default, and shows it even when
  // the arrow head is off.
  ListValue(this, L"Arrow size =", dimasz());
}

// --- geometry ---

Zcad::ErrorStatus ZcDbLeader::transformBy(const ZcGeMatrix3d& xform) {
  // Works on copies, so a transform that yields a non-finite vertex returns an error with the
  // leader unchanged.
  std::vector<ZcGePoint3d> v = mVertices;
  for (ZcGePoint3d& p : v) {
    p.transformBy(xform);
    if (!IsFinite(p)) return Zcad::eInvalidInput;
  }
  ZcGeVector3d n = mNormal, off = mAnnoOffset;
  n.transformBy(xform);
  // The offset is a vector, so only the linear part of the matrix acts on it and a plain move
  // leaves it alone.
  off.transformBy(xform);
  assertWriteEnabled();
  mVertices = std::move(v);
  // A matrix that flattens the normal to nothing leaves no usable direction, so the old normal is
  // kept and the vertices still change.
  if (IsValidNormal(n)) mNormal = n.normal();
  if (IsFinite(off)) mAnnoOffset = off;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  if (mVertices.empty()) return Zcad::eInvalidExtents;
  for (const ZcGePoint3d& p : mVertices) extents.addPoint(p);
  // The back corners stick out sideways from the chain by a sixth of the head size, so the
  // vertices alone would give too small a box.
  ZcGePoint3d head[3], start;
  if (arrowHead(head, start))
    for (const ZcGePoint3d& p : head) extents.addPoint(p);
  return Zcad::eOk;
}

// Gives one line for each segment and a solid for the head: four vertices with a head become three
// lines and one solid. The new objects are handed over through entitySet as raw pointers, and the
// caller has to add them to a database or delete them.
Zcad::ErrorStatus ZcDbLeader::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  if (mVertices.size() < 2) return Zcad::eNotApplicable;
  ZcGePoint3d head[3], start;
  const bool withHead = arrowHead(head, start);
  for (std::size_t i = 0; i + 1 < mVertices.size(); ++i) {
    // The first line starts at the back of the head, as in worldDraw, so it does not run through
    // the solid.
    auto* line = new ZcDbLine(i == 0 && withHead ? start : mVertices[i], mVertices[i + 1]);
    CopyProperties(this, line);
    entitySet.append(line);
  }
  if (withHead) {
    auto* solid = new ZcDbSolid(head[0], head[1], head[2]);
    CopyProperties(this, solid);
    entitySet.append(solid);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // Grip i is vertex i. moveGripPointsAt relies on this order when it uses the indices directly.
  for (const ZcGePoint3d& p : mVertices) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // Every index is checked before anything moves, so one bad index leaves all vertices where they
  // were.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] >= numVertices()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  for (int i = 0; i < indices.length(); ++i) mVertices[indices[i]] += offset;
  return Zcad::eOk;
}

// --- curve ---

Zcad::ErrorStatus ZcDbLeader::getStartParam(double& param) const {
  // A single vertex already counts as a curve here: start and end parameter are both 0 and both
  // end points are that vertex. Only an empty leader is degenerate.
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getEndParam(double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  // The parameter counts segments, not distance, so four vertices give the range 0 to 3 whatever
  // their spacing. The empty test above must come first, since size() - 1 would wrap around on
  // zero.
  param = static_cast<double>(mVertices.size() - 1);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  point = mVertices.front();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  point = mVertices.back();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  const double end = static_cast<double>(mVertices.size() - 1);
  if (!std::isfinite(param) || param < -1e-12 || param > end + 1e-12) return Zcad::eInvalidInput;
  // The tolerance lets in values a hair outside the range, such as -1e-13. They are clamped
  // because a negative value must not reach the unsigned cast below.
  param = std::clamp(param, 0.0, end);
  const std::size_t i = std::min(static_cast<std::size_t>(param), mVertices.size() - 1);
  // The end parameter falls on the last vertex, which has no segment after it.
  if (i + 1 >= mVertices.size()) {
    point = mVertices.back();
    return Zcad::eOk;
  }
  // For parameter 1.25, i is 1 and the point lies a quarter of the way from vertex 1 to vertex 2.
  point = mVertices[i] + (mVertices[i + 1] - mVertices[i]) * (param - static_cast<double>(i));
  return Zcad::eOk;
}

// Adds the full segments before the parameter, then the part from the last passed vertex to the
// point itself. With vertices (0,0,0), (3,0,0) and (3,4,0), parameter 1.5 gives 3 + 2 = 5.
Zcad::ErrorStatus ZcDbLeader::getDistAtParam(double param, double& dist) const {
  ZcGePoint3d p;
  const Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  // getPointAtParam clamps only its own copy, so the clamp is repeated here. Its success also
  // proves there is at least one vertex, so size() - 1 cannot wrap.
  const double t = std::clamp(param, 0.0, static_cast<double>(mVertices.size() - 1));
  const std::size_t n = static_cast<std::size_t>(t);
  double d = 0.0;
  for (std::size_t i = 0; i < n && i + 1 < mVertices.size(); ++i) d += mVertices[i].distanceTo(mVertices[i + 1]);
  if (n < mVertices.size()) d += mVertices[n].distanceTo(p);
  dist = d;
  return Zcad::eOk;
}

// Inverse of getDistAtParam: it uses up the distance segment by segment. With vertices (0,0,0),
// (3,0,0) and (3,4,0), distance 5 leaves 2 after the first segment, and 2 of 4 on the second gives
// parameter 1.5.
Zcad::ErrorStatus ZcDbLeader::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (mVertices.empty()) return Zcad::eDegenerateGeometry;
  if (!std::isfinite(dist) || dist < 0.0) return Zcad::eInvalidInput;
  double left = dist;
  for (std::size_t i = 0; i + 1 < mVertices.size(); ++i) {
    const double len = mVertices[i].distanceTo(mVertices[i + 1]);
    if (left <= len) {
      // A leading segment of zero length is reached with left equal to 0, and the test avoids
      // dividing 0 by 0.
      param = static_cast<double>(i) + (len > 0.0 ? left / len : 0.0);
      return Zcad::eOk;
    }
    left -= len;
  }
  // Rounding in the subtractions can leave a tiny rest at the very end of the chain. That counts
  // as the end; a larger rest means the distance is beyond the leader.
  if (left <= OnTol(dist)) {
    param = static_cast<double>(mVertices.size() - 1);
    return Zcad::eOk;
  }
  return Zcad::eInvalidInput;
}

// --- filing ---

Zcad::ErrorStatus ZcDbLeader::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order and widths of these writes are the file layout, and dwgInFields must read them in
  // the same sequence. The fields from mPlacingGroups on belong to version 2, so they come after
  // the vertices.
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kLeaderVersion);
  filer->writeVector3d(mNormal);
  filer->writeBool(mArrow);
  filer->writeBool(mSplined);
  filer->writeHardPointerId(mDimStyle);
  filer->writeSoftPointerId(mAnnotation);
  filer->writeVector3d(mAnnoOffset);
  filer->writeDouble(mArrowSize);
  filer->writeUInt32(static_cast<std::uint32_t>(mVertices.size()));
  for (const ZcGePoint3d& p : mVertices) filer->writePoint3d(p);
  filer->writeUInt8(mPlacingGroups);
  filer->writeInt16(mHookDirection);
  filer->writeInt16(mHookLine);
  filer->writeDouble(mTextHeight);
  filer->writeDouble(mTextWidth);
  filer->writeVector3d(mHorizontal);
  filer->writeVector3d(mBlockOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLeader::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Data of a newer version is not an error: eMakeMeProxy asks for the object to be kept as a
  // proxy. Version 0 is never written, so it is treated as damage.
  if (version > kLeaderVersion) return Zcad::eMakeMeProxy;
  if (version == 0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  ZcGeVector3d n, off;
  bool arrow = true, splined = false;
  ZcDbHardPointerId style;
  ZcDbSoftPointerId anno;
  double size = 0.0;
  std::uint32_t count = 0;
  filer->readVector3d(&n);
  filer->readBool(&arrow);
  filer->readBool(&splined);
  filer->readHardPointerId(&style);
  filer->readSoftPointerId(&anno);
  filer->readVector3d(&off);
  filer->readDouble(&size);
  filer->readUInt32(&count);
  std::vector<ZcGePoint3d> v;
  // The status is part of the loop condition, so a count larger than the data ends at the first
  // failed read.
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    ZcGePoint3d p;
    filer->readPoint3d(&p);
    if (filer->filerStatus() == Zcad::eOk && !IsFinite(p)) {
      filer->setFilerStatus(Zcad::eFilerError);
      break;
    }
    v.push_back(p);
  }
  // Version 1 data ends after the vertices, so these values stand in for the rest. All four bits
  // set means dxfOutFields will write groups 74, 75, 40 and 41 for such a leader.
  std::uint8_t placing = 0x0F;
  std::int16_t hookDir = 0, hook = 0;
  double textHeight = 0.0, textWidth = 0.0;
  ZcGeVector3d horizontal = ZcGeVector3d::kXAxis, blockOffset;
  if (version >= 2 && filer->filerStatus() == Zcad::eOk) {
    filer->readUInt8(&placing);
    filer->readInt16(&hookDir);
    filer->readInt16(&hook);
    filer->readDouble(&textHeight);
    filer->readDouble(&textWidth);
    filer->readVector3d(&horizontal);
    filer->readVector3d(&blockOffset);
  }
  // Checked before the values are judged, because after a failed read the locals may hold nothing
  // from the file.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsValidNormal(n) || !IsFinite(off) || !std::isfinite(size) || size < 0.0 || count > kMaxVertices ||
      !std::isfinite(textHeight) || !std::isfinite(textWidth) || !IsFinite(horizontal) || !IsFinite(blockOffset)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  // Only the low four bits have a use, one for each optional DXF group.
  mPlacingGroups = placing & 0x0F;
  mHookDirection = hookDir;
  mHookLine = hook;
  mTextHeight = textHeight;
  mTextWidth = textWidth;
  mHorizontal = horizontal;
  mBlockOffset = blockOffset;
  mNormal = n.normal();
  mArrow = arrow;
  mSplined = splined;
  mDimStyle = style;
  mAnnotation = anno;
  mAnnoOffset = off;
  mArrowSize = size;
  mVertices = std::move(v);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLeader::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbLeader");
  CString styleName = L"Standard";
  ZcDbDimStyleTableRecord* style = nullptr;
  if (!mDimStyle.isNull() && zcdbOpenObject(style, mDimStyle, ZcDb::kForRead) == Zcad::eOk) {
    style->getName(styleName);
    style->close();
  }
  filer->writeString(static_cast<ZcDb::DxfCode>(3), styleName);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), mArrow ? 1 : 0);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), mSplined ? 1 : 0);
  // Depends only on whether an annotation is linked. dxfInFields does not read it back; there the
  // link comes from group 340.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), mAnnotation.isNull() ? 3 : 0);
  // These four groups are written only when their bit is set. A leader read from DXF with just
  // groups 40 and 41 has the value 4 + 8 = 12 and writes just those two again.
  if (mPlacingGroups & 1) filer->writeInt16(static_cast<ZcDb::DxfCode>(74), mHookDirection);
  if (mPlacingGroups & 2) filer->writeInt16(static_cast<ZcDb::DxfCode>(75), mHookLine);
  if (mPlacingGroups & 4) filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mTextHeight);
  if (mPlacingGroups & 8) filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mTextWidth);
  // The count is a 16-bit value, so it is capped at 32767. The loop below uses the same cap, which
  // keeps the count equal to the number of points that follow.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(76), static_cast<std::int16_t>(std::min<std::size_t>(mVertices.size(), 32767)));
  for (std::size_t i = 0; i < mVertices.size() && i < 32767; ++i) filer->writePoint3d(ZcDb::kDxfXCoord, mVertices[i]);
  if (!mAnnotation.isNull()) filer->writeObjectId(ZcDb::kDxfHardPointerId, mAnnotation);
  filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(211), mHorizontal);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(212), mBlockOffset);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(213), mAnnoOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLeader::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbLeader");
  if (es != Zcad::eOk) return es;
  std::vector<ZcGePoint3d> v;
  ZcGeVector3d n = ZcGeVector3d::kZAxis, off;
  bool arrow = true, splined = false;
  CString styleName;
  ZcDbObjectId anno;
  std::uint8_t placing = 0;
  std::int16_t hookDir = 0, hook = 0;
  double textHeight = 0.0, textWidth = 0.0;
  ZcGeVector3d horizontal = ZcGeVector3d::kXAxis, blockOffset;
  // Each group sets a local, and the lambda returns false for a value it refuses. Unknown groups
  // are skipped, among them the vertex count in 76: the chain is built from the 10 groups in the
  // order they arrive.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 3: styleName = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      // The bit records that the group was present, which its value cannot show, since 0 is also
      // the default.
      case 74: hookDir = rb.resval.rint; placing |= 1; return true;
      case 75: hook = rb.resval.rint; placing |= 2; return true;
      case 40: textHeight = rb.resval.rreal; placing |= 4; return std::isfinite(textHeight);
      case 41: textWidth = rb.resval.rreal; placing |= 8; return std::isfinite(textWidth);
      case 211: horizontal = RbVector(rb); return IsFinite(horizontal);
      case 212: blockOffset = RbVector(rb); return IsFinite(blockOffset);
      case 71: arrow = rb.resval.rint != 0; return true;
      case 72: splined = rb.resval.rint != 0; return true;
      case 10: {
        const ZcGePoint3d p = RbPoint(rb);
        if (!IsFinite(p) || v.size() >= kMaxVertices) return false;
        v.push_back(p);
        return true;
      }
      case 340: zcdbGetObjectId(anno, rb.resval.rlname); return true;
      case 210: n = RbVector(rb); return IsValidNormal(n);
      case 213: off = RbVector(rb); return IsFinite(off);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // DXF names the style, while the leader holds an id, so the name is looked up in the filer's
  // database. With no name or no database the id stays null.
  ZcDbObjectId styleId;
  if (!styleName.IsEmpty() && filer->database() != nullptr) {
    ZcDbDimStyleTable* table = nullptr;
    if (filer->database()->getDimStyleTable(table) == Zcad::eOk) {
      table->getAt(styleName, styleId);
      table->close();
    }
  }
  mVertices = std::move(v);
  mNormal = n.normal();
  mArrow = arrow;
  mSplined = splined;
  mAnnotation = anno;
  mAnnoOffset = off;
  mDimStyle = styleId;
  mPlacingGroups = placing;
  mHookDirection = hookDir;
  mHookLine = hook;
  mTextHeight = textHeight;
  mTextWidth = textWidth;
  mHorizontal = horizontal;
  mBlockOffset = blockOffset;
  return Zcad::eOk;
}
