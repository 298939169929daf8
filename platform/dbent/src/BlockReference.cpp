// Block references: the block transform, owned attributes, drawing, extents,
// explode and filing.
#include <dbent/BlockReference.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DxfSubEntities.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/Circle.h>
#include <dbent/MInsertBlock.h>
#include <dbent/Vertex.h>
#include <gi/ExtentsDraw.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include "BlockSupport.h"
#include "EntitySupport.h"

// Places a block in the drawing: position, normal, rotation and axis scales are composed into one
// matrix, and the block's entities are drawn, measured, snapped to and exploded through it. An
// incoming matrix takes the reverse path and is split into the same values, or refused. Attributes
// belong to the reference but carry world coordinates of their own, so a transform has to move
// them separately. The array form reuses the same loops and changes just the number of copies and
// the matrix of each. A block stack per thread ends recursion through nested references.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbBlockReference, L"AcDbBlockReference", ZcDbEntity, L"INSERT")

using namespace kxp::ent;

namespace {
// 2: the insertion point as read in the entity's coordinates follows the
// normal (written only while it differs from the computed one).
constexpr std::uint32_t kBlockRefVersion = 2;
// Both limits are tested before memory is taken for the data, so a damaged count or length cannot
// ask for a huge allocation: 65536 attributes, and 4194304 bytes for the fields of one.
constexpr std::uint32_t kMaxAttributes = 1u << 16;
constexpr std::uint32_t kMaxAttributeBytes = 1u << 22;

// A normal read from a file: kept as it is when it is already of unit
// length to the rounding of a division (a normal normalized by a writer, or
// here, reads back so), else normalized. Normalizing a unit vector again
// may move its last digit: the normal would change at every save.
ZcGeVector3d UnitAsRead(const ZcGeVector3d& n) {
  // Comparing the squared length avoids a root. A small length error e shows here as about 2e, so
  // 8 epsilons allow about 4 in the length itself. The vector (0, 0, 2) gives 4 and is normalized.
  const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
  return std::fabs(squared - 1.0) <= 8.0 * DBL_EPSILON ? n : n.normal();
}

// The rule for scales set by a caller: a zero on one axis would flatten the block and leave a
// matrix without an inverse. Negative factors pass, as they are how a mirrored block is stored.
bool IsValidScale(const ZcGeScale3d& s) {
  return std::isfinite(s.sx) && std::isfinite(s.sy) && std::isfinite(s.sz) && s.sx != 0.0 && s.sy != 0.0 &&
         s.sz != 0.0;
}
// Files may flatten a block with Z scale 0 (programs that draw in the plane
// write it): such a reference is kept as it came.
bool IsFileScale(const ZcGeScale3d& s) {
  // The z factor only has to be finite: (1, 1, 0) passes here and fails in IsValidScale.
  return std::isfinite(s.sx) && std::isfinite(s.sy) && std::isfinite(s.sz) && s.sx != 0.0 && s.sy != 0.0;
}
}  // namespace

namespace kxp::ent {

// A runtime class test, so classes derived from the definition count as well.
bool IsAttributeDefinition(const ZcDbEntity* entity) {
  return ZcDbAttributeDefinition::cast(entity) != nullptr;
}

// The blocks being drawn or measured on this thread: a block that refers to
// itself (directly or through others) is not entered again.
namespace {
// Drawing, extents, snapping and exploding all push onto this one stack, so a measurement started
// in the middle of a drawing still sees the blocks already entered.
thread_local std::vector<ZcDbObjectId> tBlockStack;
// Ends long chains in which no block repeats: with 64 blocks on the stack, a further one is not
// entered.
constexpr std::size_t kMaxBlockNesting = 64;
}  // namespace

// The outcome is read through entered(). With A holding B and B holding A, the stack is A, B when
// A comes up again, and that inner A is refused. Two references to the same block side by side are
// both entered, because the first visit has been popped by then.
BlockVisit::BlockVisit(const ZcDbObjectId& blockId) {
  if (blockId.isNull() || tBlockStack.size() >= kMaxBlockNesting) return;
  for (const ZcDbObjectId& id : tBlockStack)
    if (id == blockId) return;
  tBlockStack.push_back(blockId);
  mEntered = true;
}

// Pops just what this visit pushed. Visits have to be scoped locals: they then end in reverse
// order, and the last entry is their own.
BlockVisit::~BlockVisit() {
  if (mEntered) tBlockStack.pop_back();
}

// Copies the origin and the ids and closes the record at once, so callers can open the entities
// without holding the record. On false the outputs are untouched; the transform methods ignore the
// result and go on with the origin as constructed.
bool BlockContents(const ZcDbObjectId& blockId, ZcGePoint3d& origin, ZcDbObjectIdArray& ids) {
  ZcDbBlockTableRecord* btr = nullptr;
  if (blockId.isNull() || zcdbOpenObject(btr, blockId, ZcDb::kForRead) != Zcad::eOk) return false;
  origin = btr->origin();
  ids = btr->entityIds();
  btr->close();
  return true;
}

// The source entity stays unchanged. On success the caller owns copy and must delete it or pass it
// on; on failure copy is null.
Zcad::ErrorStatus TransformedCopy(const ZcDbEntity* entity, const ZcGeMatrix3d& xform, ZcDbEntity*& copy) {
  copy = nullptr;
  auto* dup = ZcDbEntity::cast(entity->clone());
  if (dup == nullptr) return Zcad::eNotApplicable;
  Zcad::ErrorStatus es = dup->transformBy(xform);
  if (es == Zcad::eOk) {
    copy = dup;
    return es;
  }
  // The clone is dropped after a failed transform, and the fallback takes its geometry from the
  // source again.
  delete dup;
  // Circles and arcs under a non-uniform scale: the ellipse (or circle) they become.
  ZcGePoint3d c;
  ZcGeVector3d n;
  double r = 0.0, a0 = 0.0, a1 = kTwoPi;
  bool closed = true;
  if (const ZcDbCircle* circle = ZcDbCircle::cast(entity)) {
    c = circle->center();
    n = circle->normal();
    r = circle->radius();
  } else if (const ZcDbArc* arc = ZcDbArc::cast(entity)) {
    c = arc->center();
    n = arc->normal();
    r = arc->radius();
    a0 = arc->startAngle();
    a1 = arc->endAngle();
    // An arc across the zero direction ends below its start. From 350 to 10 degrees becomes 350 to
    // 370, which keeps the sweep positive; equal angles give a full turn.
    if (a1 <= a0) a1 += kTwoPi;
    closed = false;
  } else {
    return es;
  }
  ZcGeVector3d x, y, z;
  EcsAxes(n, x, y, z);
  // The curve is c + u cos t + v sin t, and an affine matrix keeps that form, so moving the centre
  // and the two radius vectors is enough. With normal Z, radius 2 and an x scale of 3, u becomes
  // (6, 0, 0) and v stays (0, 2, 0). In general u and v need not stay perpendicular.
  ZcGeVector3d u = x * r, v = y * r;
  c.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  ZcDbCurve* conic = nullptr;
  es = MakeConic(c, u, v, a0, a1, closed, conic);
  if (es != Zcad::eOk) return es;
  // The conic is a new object and not a clone, so the source's properties have to be brought over
  // separately.
  CopyProperties(entity, conic);
  copy = conic;
  return Zcad::eOk;
}

// Measures a transformed copy instead of transforming the entity's box, which would grow when
// turned. A line from (0, 0) to (1, 1) turned by -45 degrees is flat, while its turned box would
// be 1.414 high. The result is added to extents; an entity that has none adds nothing.
void AddTransformedExtents(const ZcDbEntity* entity, const ZcGeMatrix3d& xform, ZcDbExtents& extents) {
  ZcDbEntity* copy = nullptr;
  if (TransformedCopy(entity, xform, copy) == Zcad::eOk) {
    ZcDbExtents e;
    if (copy->getGeomExtents(e) == Zcad::eOk && !e.isEmpty()) extents.addExt(e);
    delete copy;
    return;
  }
  // Anything a transform cannot carry: measured from its drawing.
  kxp::ExtentsDraw draw;
  // With the matrix pushed, the collected geometry arrives in the target frame already. The
  // const_cast below is there because draw takes a non-const entity.
  draw.geometry().pushModelTransform(xform);
  draw.geometry().draw(const_cast<ZcDbEntity*>(entity));
  draw.geometry().popModelTransform();
  if (!draw.isEmpty()) extents.addExt(draw.extents());
}

// The inverse of blockTransform. The columns of the matrix are the images of the block's axes:
// their lengths give the scales, the x direction the rotation and the z direction the normal. The
// outputs are written only at the end, so a refused matrix leaves the caller's values alone.
Zcad::ErrorStatus DecomposeBlockTransform(const ZcGeMatrix3d& xform, const ZcGePoint3d& blockOrigin,
                                          ZcGePoint3d& position, ZcGeVector3d& normal, double& rotation,
                                          ZcGeScale3d& scale) {
  ZcGePoint3d base;
  ZcGeVector3d ax, ay, az;
  xform.getCoordSystem(base, ax, ay, az);
  if (xform.isPerspective() || !IsFinite(base) || !IsFinite(ax) || !IsFinite(ay) || !IsFinite(az))
    return Zcad::eInvalidInput;
  const double lx = ax.length(), ly = ay.length(), lz = az.length();
  // The lengths are divisors below, and a collapsed axis has no direction from which a rotation or
  // normal could be taken.
  if (lx <= 1e-300 || ly <= 1e-300 || lz <= 1e-300) return Zcad::eInvalidInput;
  // The columns must be mutually orthogonal: a rotation times axis scales.
  const double tol = 1e-9;
  // Dividing by the lengths makes this a test of the cosine between two columns, independent of
  // the block's size. A block turned by 45 degrees and then stretched by 2 along world x has
  // columns (1.414, 0.707) and (-1.414, 0.707); their product is -1.5 and the matrix is refused.
  if (std::fabs(ax.dotProduct(ay)) > tol * lx * ly || std::fabs(ax.dotProduct(az)) > tol * lx * lz ||
      std::fabs(ay.dotProduct(az)) > tol * ly * lz)
    return Zcad::eCannotScaleNonUniformly;
  // The normal is the z column's direction; the sense of the x-y frame about
  // it gives the sign of the y scale (a mirror shows as a negative y scale).
  const ZcGeVector3d n = az / lz;
  const ZcGeVector3d ux = ax / lx;
  // n cross ux is where y lies in a right-handed frame. The x and z scales come out positive, so a
  // mirror always ends up in y: scales (-1, 1, 1) at rotation 0 come back as (1, -1, 1) at 180
  // degrees, which is the same matrix.
  const double sy = ay.dotProduct(n.crossProduct(ux)) >= 0.0 ? ly : -ly;
  ZcGePoint3d pos = blockOrigin;
  // The position is where the block's own origin lands, not the translation part of the matrix.
  // With origin (5, 0, 0) and the identity matrix it is (5, 0, 0).
  pos.transformBy(xform);
  if (!IsFinite(pos)) return Zcad::eInvalidInput;
  position = pos;
  normal = n;
  rotation = NormAngle(AngleInEcs(ux, n));
  scale = ZcGeScale3d(lx, sy, lz);
  return Zcad::eOk;
}

// The entity frame shares the world origin and only turns the axes, so three dot products are
// enough. The z result is the elevation along the normal.
ZcGePoint3d WorldToEcs(const ZcGePoint3d& p, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  EcsAxes(normal, x, y, z);
  const ZcGeVector3d v = p.asVector();
  return ZcGePoint3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(z));
}

// The reverse of WorldToEcs. Under the DXF arbitrary axis rule the normal (0, 0, -1) has the x
// axis (-1, 0, 0), so (3, 4, 5) becomes (-3, 4, -5).
ZcGePoint3d EcsToWorldPoint(const ZcGePoint3d& p, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  EcsAxes(normal, x, y, z);
  return ZcGePoint3d::kOrigin + x * p.x + y * p.y + z * p.z;
}

// A missing database, an empty name and a table that cannot be opened all give the null id, which
// DxfInInsert reports as an unknown block.
ZcDbObjectId FindBlock(ZcDbDatabase* db, const wchar_t* name) {
  if (db == nullptr || name == nullptr || *name == 0) return ZcDbObjectId::kNull;
  ZcDbBlockTable* table = nullptr;
  if (zcdbOpenObject(table, db->blockTableId(), ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = table->lookUp(name);
  table->close();
  return id;
}

// The name is copied into the result while the record is still open, so nothing depends on its
// pointer after close. A null or unopenable block gives an empty string.
CString BlockName(const ZcDbObjectId& blockId) {
  ZcDbBlockTableRecord* btr = nullptr;
  if (blockId.isNull() || zcdbOpenObject(btr, blockId, ZcDb::kForRead) != Zcad::eOk) return CString();
  const wchar_t* name = nullptr;
  btr->getName(name);
  CString result(name != nullptr ? name : L"");
  btr->close();
  return result;
}

// The writer for single references and arrays alike. Scales of 1, a zero rotation and a normal
// along Z are left out, so a reader has to start from those defaults.
Zcad::ErrorStatus DxfOutInsert(ZcDbDxfFiler* filer, const wchar_t* subclass, const InsertDxfData& d, bool withArray) {
  filer->writeString(ZcDb::kDxfSubclass, subclass);
  if (d.attributesFollow) filer->writeInt16(static_cast<ZcDb::DxfCode>(66), 1);
  filer->writeString(static_cast<ZcDb::DxfCode>(2), BlockName(d.block));
  // This group holds the point in the coordinates of the normal, not in the world, so the normal
  // and the point kept from reading go in with the position.
  filer->writePoint3d(ZcDb::kDxfXCoord, OcsPointToWrite(d.position, d.normal, d.haveOcs, d.ocsPosition));
  if (d.scale.sx != 1.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(41), d.scale.sx);
  if (d.scale.sy != 1.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), d.scale.sy);
  if (d.scale.sz != 1.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(43), d.scale.sz);
  // Angles are radians in memory and degrees in DXF: pi / 2 is written as 90.
  if (d.rotation != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(50), d.rotation * 180.0 / kPi);
  if (withArray) {
    // The setters, the constructor and both readers keep counts at 32767 or less, so the narrowing
    // to 16 bits loses nothing.
    filer->writeInt16(static_cast<ZcDb::DxfCode>(70), static_cast<std::int16_t>(d.columns));
    filer->writeInt16(static_cast<ZcDb::DxfCode>(71), static_cast<std::int16_t>(d.rows));
    filer->writeDouble(static_cast<ZcDb::DxfCode>(44), d.columnSpacing);
    filer->writeDouble(static_cast<ZcDb::DxfCode>(45), d.rowSpacing);
  }
  if (!d.normal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, d.normal);
  return filer->filerStatus();
}

// Gathers the groups in whatever order they come, then derives the values that depend on several
// of them. After a failure d may be half filled, so callers must discard it.
Zcad::ErrorStatus DxfInInsert(ZcDbDxfFiler* filer, const wchar_t* subclass, InsertDxfData& d) {
  Zcad::ErrorStatus es = ExpectSubclass(filer, subclass);
  if (es != Zcad::eOk) return es;
  CString name;
  ZcGePoint3d ocs;
  bool haveName = false;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 2: name = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; haveName = true; return true;
      case 10: ocs = RbPoint(rb); return IsFinite(ocs);
      case 41: d.scale.sx = rb.resval.rreal; return std::isfinite(d.scale.sx) && d.scale.sx != 0.0;
      case 42: d.scale.sy = rb.resval.rreal; return std::isfinite(d.scale.sy) && d.scale.sy != 0.0;
      // Zero is allowed for z alone, the same rule that IsFileScale applies to DWG data.
      case 43: d.scale.sz = rb.resval.rreal; return std::isfinite(d.scale.sz);
      case 50: d.rotation = rb.resval.rreal * kPi / 180.0; return std::isfinite(d.rotation);
      case 66: d.attributesFollow = rb.resval.rint != 0; return true;
      // A count of 0 passes here and is raised to 1 after the loop; negative counts and those
      // above 32767 are refused.
      case 70: d.columns = rb.resval.rint; return d.columns >= 0 && d.columns <= 32767;
      case 71: d.rows = rb.resval.rint; return d.rows >= 0 && d.rows <= 32767;
      case 44: d.columnSpacing = rb.resval.rreal; return std::isfinite(d.columnSpacing);
      case 45: d.rowSpacing = rb.resval.rreal; return std::isfinite(d.rowSpacing);
      case 210: d.normal = RbVector(rb); return IsValidNormal(d.normal);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  if (!haveName) return filer->setError(Zcad::eMissingDxfField, L"\nError: INSERT without a block name");
  // The name is resolved at once, so the block has to be in the table before a reference to it is
  // read.
  d.block = FindBlock(filer->database(), name.GetString());
  if (d.block.isNull())
    return filer->setError(Zcad::eKeyNotFound, L"\nError: INSERT of an unknown block \"%s\"", name.GetString());
  d.normal = UnitAsRead(d.normal);
  // Converted after the loop because it needs both the point (10) and the normal (210), and the
  // normal may come later in the record. The point as read is kept beside it for writing back.
  d.position = EcsToWorldPoint(ocs, d.normal);
  d.ocsPosition = ocs;
  d.haveOcs = true;
  d.rotation = NormAngle(d.rotation);
  // A zero count stands for a single column or row, so an array always has at least one copy.
  if (d.columns < 1) d.columns = 1;
  if (d.rows < 1) d.rows = 1;
  return Zcad::eOk;
}

}  // namespace kxp::ent

ZcDbBlockReference::ZcDbBlockReference() = default;
// Takes both values as given; the checks are in the setters.
ZcDbBlockReference::ZcDbBlockReference(const ZcGePoint3d& position, ZcDbObjectId blockTableRec)
    : mBlockId(blockTableRec), mPosition(position) {}
ZcDbBlockReference::~ZcDbBlockReference() { clearAttributes(); }

// --- properties ---

ZcDbObjectId ZcDbBlockReference::blockTableRecord() const {
  assertReadEnabled();
  return mBlockId;
}

// The record is opened only to check that the id names a block. Failures other than the three
// listed, such as a record open for writing elsewhere, do not prove the id wrong and are let
// through. A null id is accepted and leaves the reference without contents.
Zcad::ErrorStatus ZcDbBlockReference::setBlockTableRecord(ZcDbObjectId blockId) {
  if (!blockId.isNull()) {
    ZcDbBlockTableRecord* btr = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(btr, blockId, ZcDb::kForRead);
    if (es == Zcad::eNotThatKindOfClass || es == Zcad::eNullObjectId || es == Zcad::eUnknownHandle)
      return Zcad::eInvalidInput;
    if (es == Zcad::eOk) btr->close();
  }
  assertWriteEnabled();
  mBlockId = blockId;
  return Zcad::eOk;
}

ZcGePoint3d ZcDbBlockReference::position() const {
  assertReadEnabled();
  return mPosition;
}

// Moves the insertion point alone. The attributes have world coordinates of their own and stay
// where they are; transformBy moves both.
Zcad::ErrorStatus ZcDbBlockReference::setPosition(const ZcGePoint3d& position) {
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPosition = position;
  return Zcad::eOk;
}

ZcGeScale3d ZcDbBlockReference::scaleFactors() const {
  assertReadEnabled();
  return mScale;
}

Zcad::ErrorStatus ZcDbBlockReference::setScaleFactors(const ZcGeScale3d& scale) {
  if (!IsValidScale(scale)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mScale = scale;
  return Zcad::eOk;
}

double ZcDbBlockReference::rotation() const {
  assertReadEnabled();
  return mRotation;
}

Zcad::ErrorStatus ZcDbBlockReference::setRotation(double newVal) {
  if (!std::isfinite(newVal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRotation = NormAngle(newVal);
  return Zcad::eOk;
}

ZcGeVector3d ZcDbBlockReference::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbBlockReference::setNormal(const ZcGeVector3d& newVal) {
  if (!IsValidNormal(newVal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Callers may pass a vector of another length; the stored one is a unit vector because the frame
  // is built from it. The rotation keeps its number but is now measured in the new normal's frame,
  // so the block turns with it.
  mNormal = newVal.normal();
  return Zcad::eOk;
}

// Builds the columns from the turned and scaled frame axes, then chooses the base so that the
// block origin lands on the position. With origin (1, 0, 0), position (10, 0, 0), rotation 90
// degrees and scale 2, ax is (0, 2, 0) and the base (10, -2, 0): the origin maps to (10, 0, 0),
// and the block point (2, 0, 0) to (10, 2, 0).
ZcGeMatrix3d ZcDbBlockReference::blockTransform() const {
  assertReadEnabled();
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  BlockContents(mBlockId, origin, ids);
  ZcGeVector3d x, y, z;
  EcsAxes(mNormal, x, y, z);
  const double c = std::cos(mRotation), s = std::sin(mRotation);
  const ZcGeVector3d ax = (x * c + y * s) * mScale.sx;
  const ZcGeVector3d ay = (x * -s + y * c) * mScale.sy;
  const ZcGeVector3d az = z * mScale.sz;
  ZcGeMatrix3d m;
  // Maps the block origin to the position.
  const ZcGePoint3d base = mPosition - ax * origin.x - ay * origin.y - az * origin.z;
  m.setCoordSystem(base, ax, ay, az);
  return m;
}

// All four values change together or, if the matrix is refused, none do. The attributes are not
// moved.
Zcad::ErrorStatus ZcDbBlockReference::setBlockTransform(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  BlockContents(mBlockId, origin, ids);
  ZcGePoint3d pos;
  ZcGeVector3d n;
  double rotation = 0.0;
  ZcGeScale3d scale;
  Zcad::ErrorStatus es = DecomposeBlockTransform(xform, origin, pos, n, rotation, scale);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  mPosition = pos;
  mNormal = n;
  mRotation = rotation;
  mScale = scale;
  return Zcad::eOk;
}

// The index is ignored: a plain reference has one placement. The array class shifts it for each
// copy.
ZcGeMatrix3d ZcDbBlockReference::copyTransform(int) const { return blockTransform(); }

// --- attributes ---

Zcad::ErrorStatus ZcDbBlockReference::appendOwned(ZcDbObjectId& id, ZcDbEntity* entity) {
  // The id stays null for an attribute held only in memory; such an attribute gets one later, in
  // adoptAttributes.
  id.setNull();
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  if (entity->isDatabaseResident()) return Zcad::eAlreadyInDb;
  // The same pointer in two slots would be deleted twice by clearAttributes.
  for (const Slot& s : mAttributes)
    if (s.mem == entity) return Zcad::eAlreadyInDb;
  assertWriteEnabled();
  // A slot holds either the id of an attribute in the database or a pointer to one owned in
  // memory, never both. The other methods choose their path by this.
  Slot slot;
  if (ZcDbDatabase* db = database()) {
    Zcad::ErrorStatus es = db->addZcDbObject(id, entity);
    if (es != Zcad::eOk) return es;
    entity->setOwnerId(objectId());
    // Only an attribute without a layer takes over the reference's properties; one that already
    // has a layer keeps its own. The entity is not closed here, so that remains the caller's task.
    if (entity->layerId().isNull()) entity->setPropertiesFrom(this);
    slot.id = id;
  } else {
    if (entity->layerId().isNull()) entity->setPropertiesFrom(this);
    slot.mem = entity;
  }
  mAttributes.push_back(slot);
  return Zcad::eOk;
}

// Moves the in-memory attributes into the reference's database. Slots already converted are
// skipped, so repeated calls do no harm, and a slot whose add fails stays in memory for a later
// call.
void ZcDbBlockReference::adoptAttributes() {
  ZcDbDatabase* db = database();
  if (db == nullptr) return;
  for (Slot& s : mAttributes) {
    if (s.mem == nullptr) continue;
    ZcDbObjectId id;
    if (db->addZcDbObject(id, s.mem) != Zcad::eOk) continue;
    s.mem->setOwnerId(objectId());
    // Nobody else holds these attributes open, so they are closed here, unlike in appendOwned.
    // From then on they are reached by id.
    s.mem->close();
    s.mem = nullptr;
    s.id = id;
  }
}

// Frees the in-memory attributes. Slots with an id have a null pointer, for which delete does
// nothing; those objects stay in the database.
void ZcDbBlockReference::clearAttributes() {
  for (Slot& s : mAttributes) delete s.mem;
  mAttributes.clear();
}

// The iterator, owned by the caller, works on a copy of the slots and does not see attributes
// appended later. In-memory pointers in it are borrowed and end with clearAttributes.
ZcDbObjectIterator* ZcDbBlockReference::attributeIterator() const {
  assertReadEnabled();
  auto* it = new ZcDbObjectIterator();
  for (const Slot& s : mAttributes) it->mSlots.push_back({s.id, s.mem});
  it->start();
  return it;
}

int ZcDbBlockReference::attributeCount() const {
  assertReadEnabled();
  return static_cast<int>(mAttributes.size());
}

// Hides the two kinds of slot from the property setters. The pointer given to f is good only
// during the call, since database attributes are closed right after it; those that cannot be
// opened are passed over.
template <class F>
void ZcDbBlockReference::forEachAttributeForWrite(F f) {
  for (Slot& s : mAttributes) {
    if (s.mem != nullptr) {
      f(s.mem);
      continue;
    }
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForWrite) != Zcad::eOk) continue;
    if (ZcDbEntity* e = ZcDbEntity::cast(obj)) f(e);
    obj->close();
  }
}

// The reference itself changes first; the attributes follow only if that worked and doSubents asks
// for it. The result speaks for the reference alone. The property setters below follow the same
// pattern.
Zcad::ErrorStatus ZcDbBlockReference::setColor(const ZcCmColor& color, bool doSubents) {
  Zcad::ErrorStatus es = ZcDbEntity::setColor(color, doSubents);
  if (es == Zcad::eOk && doSubents) forEachAttributeForWrite([&](ZcDbEntity* a) { a->setColor(color, true); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setColorIndex(std::uint16_t color, bool doSubents) {
  Zcad::ErrorStatus es = ZcDbEntity::setColorIndex(color, doSubents);
  if (es == Zcad::eOk && doSubents) forEachAttributeForWrite([&](ZcDbEntity* a) { a->setColorIndex(color, true); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setLayer(const wchar_t* newVal, bool doSubents, bool allowHiddenLayer) {
  Zcad::ErrorStatus es = ZcDbEntity::setLayer(newVal, doSubents, allowHiddenLayer);
  // The base call has resolved the name by now, so the attributes get the resulting id and the
  // name is not looked up again for each of them.
  if (es == Zcad::eOk && doSubents)
    forEachAttributeForWrite([&](ZcDbEntity* a) { a->setLayer(layerId(), true, allowHiddenLayer); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setLayer(ZcDbObjectId newVal, bool doSubents, bool allowHiddenLayer) {
  Zcad::ErrorStatus es = ZcDbEntity::setLayer(newVal, doSubents, allowHiddenLayer);
  if (es == Zcad::eOk && doSubents)
    forEachAttributeForWrite([&](ZcDbEntity* a) { a->setLayer(newVal, true, allowHiddenLayer); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setLinetype(const wchar_t* newVal, bool doSubents) {
  Zcad::ErrorStatus es = ZcDbEntity::setLinetype(newVal, doSubents);
  if (es == Zcad::eOk && doSubents) forEachAttributeForWrite([&](ZcDbEntity* a) { a->setLinetype(linetypeId(), true); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setLinetype(ZcDbObjectId newVal, bool doSubents) {
  Zcad::ErrorStatus es = ZcDbEntity::setLinetype(newVal, doSubents);
  if (es == Zcad::eOk && doSubents) forEachAttributeForWrite([&](ZcDbEntity* a) { a->setLinetype(newVal, true); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setLineWeight(ZcDb::LineWeight newVal, bool doSubents) {
  Zcad::ErrorStatus es = ZcDbEntity::setLineWeight(newVal, doSubents);
  if (es == Zcad::eOk && doSubents) forEachAttributeForWrite([&](ZcDbEntity* a) { a->setLineWeight(newVal, true); });
  return es;
}

Zcad::ErrorStatus ZcDbBlockReference::setOwnerId(ZcDbObjectId ownerId) {
  Zcad::ErrorStatus es = ZcDbEntity::setOwnerId(ownerId);
  // This is where a reference built in memory brings its attributes along into the database: it
  // must be resident first, because its own id becomes their owner.
  if (es == Zcad::eOk && isDatabaseResident()) adoptAttributes();
  return es;
}

// Attributes are erased and restored together with the reference. In-memory slots have no id and
// are skipped.
Zcad::ErrorStatus ZcDbBlockReference::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing);
  if (es != Zcad::eOk) return es;
  for (Slot& s : mAttributes) {
    if (s.id.isNull()) continue;
    ZcDbObject* obj = nullptr;
    // The last argument lets erased objects be opened too; without it, unerase could not reach the
    // attributes.
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForWrite, true) == Zcad::eOk) {
      // An attribute already in the wanted state is left alone, as a second erase would be an
      // error.
      if (obj->isErased() != erasing) obj->erase(erasing);
      obj->close();
    }
  }
  return Zcad::eOk;
}

// --- drawing ---

bool ZcDbBlockReference::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  // Must stay alive through the loops: a nested reference comes back into this method from draw(e)
  // and checks the same stack. When the block is refused, its contents are left out but the
  // attributes below are still drawn.
  BlockVisit visit(mBlockId);
  if (visit.entered() && BlockContents(mBlockId, origin, ids)) {
    for (int i = 0; i < copyCount(); ++i) {
      const ZcGeMatrix3d m = copyTransform(i);
      // Each push needs its pop, so nothing between the two may return; otherwise the attributes
      // would be drawn in the block's frame.
      mode->geometry().pushModelTransform(m);
      for (int k = 0; k < ids.length(); ++k) {
        ZcDbEntity* e = nullptr;
        if (zcdbOpenObject(e, ids[k], ZcDb::kForRead) != Zcad::eOk) continue;
        // A definition is the pattern for an attribute, and the reference shows its own attribute
        // in its place. A constant definition has no such attribute and is drawn itself.
        if ((!IsAttributeDefinition(e) || IsShownConstantDefinition(e)) && e->visibility() == ZcDb::kVisible)
          mode->geometry().draw(e);
        e->close();
      }
      mode->geometry().popModelTransform();
    }
  }
  // The attributes, in world coordinates (each carries its own placement).
  for (const Slot& s : mAttributes) {
    ZcDbEntity* e = s.mem;
    ZcDbObject* obj = nullptr;
    if (e == nullptr) {
      if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForRead) != Zcad::eOk) continue;
      e = ZcDbEntity::cast(obj);
    }
    if (e != nullptr && !e->isErased() && IsShownAttribute(e)) mode->geometry().draw(e);
    // obj is set only for attributes opened by id. It is closed even when the cast to an entity
    // gave null.
    if (obj != nullptr) obj->close();
  }
  // True tells the caller that no drawing per viewport is needed.
  return true;
}

void ZcDbBlockReference::list() const {
  ZcDbEntity::list();
  kxp::CommandLinePrintf(L"\n                  BLOCK NAME: %s", BlockName(mBlockId).GetString());
  ListPoint(this, L"at point,", mPosition);
  ListValue(this, L"X scale factor:", mScale.sx);
  ListValue(this, L"Y scale factor:", mScale.sy);
  ListValue(this, L"Z scale factor:", mScale.sz);
  ListValue(this, L"rotation angle:", mRotation * 180.0 / kPi);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbBlockReference::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  BlockContents(mBlockId, origin, ids);
  ZcGePoint3d pos;
  ZcGeVector3d n;
  double rotation = 0.0;
  ZcGeScale3d scale;
  // xform acts after the reference's own matrix, so it stands on the left. The product is split
  // again into the stored values; a stretch across a turned block is refused here, before anything
  // has changed.
  Zcad::ErrorStatus es = DecomposeBlockTransform(xform * blockTransform(), origin, pos, n, rotation, scale);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  mPosition = pos;
  mNormal = n;
  mRotation = rotation;
  mScale = scale;
  // The attributes already lie in world coordinates, so they take xform as it is and not the
  // product. They move only once the reference itself has.
  for (Slot& s : mAttributes) {
    if (s.mem != nullptr) {
      s.mem->transformBy(xform);
      continue;
    }
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForWrite) != Zcad::eOk) continue;
    if (ZcDbEntity* e = ZcDbEntity::cast(obj)) e->transformBy(xform);
    obj->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::geomExtentsBestFit(ZcDbExtents& extents, const ZcGeMatrix3d& parentXform) const {
  assertReadEnabled();
  // Clears what the caller passed in; everything below only adds to the box.
  extents = ZcDbExtents();
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  BlockVisit visit(mBlockId);
  if (visit.entered() && BlockContents(mBlockId, origin, ids)) {
    for (int i = 0; i < copyCount(); ++i) {
      // The copy's matrix acts first and the parent's second. A nested reference can so be
      // measured directly in the outermost frame.
      const ZcGeMatrix3d m = parentXform * copyTransform(i);
      for (int k = 0; k < ids.length(); ++k) {
        ZcDbEntity* e = nullptr;
        if (zcdbOpenObject(e, ids[k], ZcDb::kForRead) != Zcad::eOk) continue;
        if (!IsAttributeDefinition(e) || IsShownConstantDefinition(e)) AddTransformedExtents(e, m, extents);
        e->close();
      }
    }
  }
  // Attributes are not part of the block, so only the parent's matrix applies, and they count once
  // however many copies there are.
  forEachAttribute([&](const ZcDbEntity* a) {
    if (!IsShownAttribute(a)) return;
    AddTransformedExtents(a, parentXform, extents);
  });
  // An empty block, or one already being visited, leaves the box empty unless an attribute fills
  // it, and that is reported as an error.
  return extents.isEmpty() ? Zcad::eInvalidExtents : Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::getGeomExtents(ZcDbExtents& extents) const {
  return geomExtentsBestFit(extents, ZcGeMatrix3d::kIdentity);
}

// Appends transformed copies that the caller then owns; the reference and its block stay
// unchanged. The reference's own attributes are not among the results.
Zcad::ErrorStatus ZcDbBlockReference::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  if (mBlockId.isNull()) return Zcad::eNullBlockName;
  BlockVisit visit(mBlockId);
  // Unlike drawing and measuring, which skip a block already being visited, exploding reports it.
  if (!visit.entered()) return Zcad::eSelfReference;
  if (!BlockContents(mBlockId, origin, ids)) return Zcad::eInvalidInput;
  // Marks where this call's results begin. If an entity cannot be copied, those from here on are
  // deleted, and what the caller had in the array before stays.
  const int first = entitySet.length();
  for (int i = 0; i < copyCount(); ++i) {
    const ZcGeMatrix3d m = copyTransform(i);
    for (int k = 0; k < ids.length(); ++k) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, ids[k], ZcDb::kForRead) != Zcad::eOk) continue;
      ZcDbEntity* copy = nullptr;
      Zcad::ErrorStatus es = Zcad::eOk;
      if (IsAttributeDefinition(e) && ZcDbAttributeDefinition::cast(e)->isConstant()) {
        // A constant definition shows as the text of its value.
        std::unique_ptr<ZcDbEntity> text(TextOfDefinition(e));
        // TransformedCopy clones its input, so the temporary text can be freed at the end of this
        // scope.
        es = TransformedCopy(text.get(), m, copy);
      } else {
        es = TransformedCopy(e, m, copy);
      }
      // Closed before the result is looked at, so that the error path leaves nothing open.
      e->close();
      if (es != Zcad::eOk) {
        DeleteEntities(entitySet, first);
        return es;
      }
      entitySet.append(copy);
    }
  }
  return Zcad::eOk;
}

// Depends on the normal alone; the rotation is an angle within this frame and not part of it.
void ZcDbBlockReference::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

// --- grips, stretch and snap points: the insertion point ---

Zcad::ErrorStatus ZcDbBlockReference::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // There is one grip, index 0, and an array has no more than a single reference.
  gripPoints.append(mPosition);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // All indices are checked before anything moves. Index 0 given twice still moves the reference
  // once, and an empty list is not an error.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] != 0) return Zcad::eInvalidIndex;
  if (indices.isEmpty()) return Zcad::eOk;
  // Going through transformBy, not setPosition, takes the attributes along.
  return transformBy(ZcGeMatrix3d::translation(offset));
}

Zcad::ErrorStatus ZcDbBlockReference::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  stretchPoints.append(mPosition);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // The one stretch point is the grip point, so the same index rule and the same move apply.
  return moveGripPointsAt(indices, offset);
}

Zcad::ErrorStatus ZcDbBlockReference::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                     const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                     const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                     ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // The insertion snap is answered by the reference itself, without opening the block.
  if (osnapMode == ZcDb::kOsModeIns) {
    snapPoints.append(mPosition);
    return Zcad::eOk;
  }
  // The snap points of the contents: asked in the block's frame, answered in
  // the world.
  ZcGePoint3d origin;
  ZcDbObjectIdArray ids;
  BlockVisit visit(mBlockId);
  if (!visit.entered() || !BlockContents(mBlockId, origin, ids)) return Zcad::eOk;
  for (int i = 0; i < copyCount(); ++i) {
    const ZcGeMatrix3d m = copyTransform(i);
    ZcGeMatrix3d inv;
    // The pick point has to be brought into the block's frame, so a copy whose matrix cannot be
    // inverted offers no points.
    if (!m.inverse(inv, 1e-300)) continue;
    ZcGePoint3d pick = pickPoint, last = lastPoint;
    pick.transformBy(inv);
    last.transformBy(inv);
    for (int k = 0; k < ids.length(); ++k) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, ids[k], ZcDb::kForRead) != Zcad::eOk) continue;
      if (!IsAttributeDefinition(e) || IsShownConstantDefinition(e)) {
        // A fresh array for each entity, so that only its own answers are mapped to the world
        // below and none is mapped twice.
        ZcGePoint3dArray pts;
        // The pick points are in the block's frame now, so the view matrix is combined with the
        // copy's to lead from that frame to the view.
        if (e->getOsnapPoints(osnapMode, 0, pick, last, viewXform * m, pts, geomIds) == Zcad::eOk) {
          for (int p = 0; p < pts.length(); ++p) {
            ZcGePoint3d q = pts[p];
            q.transformBy(m);
            snapPoints.append(q);
          }
        }
      }
      e->close();
    }
  }
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbBlockReference::dwgOutAttributes(ZcDbDwgFiler* filer) const {
  // The layout is a count, then for each attribute its id, a flag byte and, with flag 1, a length
  // and the bytes of its fields. In a file a database attribute needs only its id, being an object
  // of its own; a copy takes the fields along, as it must get attributes of its own. In-memory
  // ones are written with fields in both cases.
  const bool copy = filer->filerType() == ZcDb::kCopyFiler;
  filer->writeUInt32(static_cast<std::uint32_t>(mAttributes.size()));
  for (const Slot& s : mAttributes) {
    filer->writeHardOwnershipId(ZcDbHardOwnershipId(s.id));
    const ZcDbEntity* a = s.mem;
    ZcDbObject* opened = nullptr;
    if (a == nullptr && copy && zcdbOpenZcDbObject(opened, s.id, ZcDb::kForRead) == Zcad::eOk)
      a = ZcDbEntity::cast(opened);
    if (a == nullptr) {
      if (opened != nullptr) opened->close();
      // Flag 0 says that only the id follows from this slot. When copying, it means the attribute
      // could not be opened, and the reader drops the slot.
      filer->writeUInt8(0);
      continue;
    }
    // Fields go to a memory filer first, since their length has to be written ahead of them.
    kxp::MemoryDwgFiler inner(filer->filerType(), filer->database());
    a->dwgOutFields(&inner);
    if (opened != nullptr) opened->close();
    filer->writeUInt8(1);
    filer->writeUInt32(static_cast<std::uint32_t>(inner.size()));
    if (inner.size() > 0) filer->writeBytes(inner.buffer().data(), inner.size());
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbBlockReference::dwgInAttributes(ZcDbDwgFiler* filer) {
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (count > kMaxAttributes) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  const bool copy = filer->filerType() == ZcDb::kCopyFiler;
  // New slots are gathered here and take the place of the old ones only after everything has been
  // read, so a failure leaves the present attributes in place.
  std::vector<Slot> slots;
  // Frees the attributes created so far. An error the filer already carries is kept; es is set
  // only when there is none.
  auto fail = [&](Zcad::ErrorStatus es) {
    for (Slot& s : slots) delete s.mem;
    if (filer->filerStatus() == Zcad::eOk) filer->setFilerStatus(es);
    return filer->filerStatus();
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcDbHardOwnershipId id;
    std::uint8_t hasFields = 0;
    filer->readHardOwnershipId(&id);
    filer->readUInt8(&hasFields);
    if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
    if (hasFields > 1) return fail(Zcad::eFilerError);
    Slot slot;
    slot.id = id;
    if (hasFields == 1) {
      std::uint32_t size = 0;
      filer->readUInt32(&size);
      if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
      if (size > kMaxAttributeBytes) return fail(Zcad::eFilerError);
      std::vector<std::uint8_t> bytes(size);
      if (size > 0) filer->readBytes(bytes.data(), size);
      if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
      // The bytes have been read in either case, which keeps the stream in step. An object is made
      // from them only for a copy or for an attribute without an id; otherwise the id names the
      // object.
      if (copy || id.isNull()) {
        ZcRxClass* cls = kxp::rxFindClass(L"AcDbAttribute");
        ZcDbEntity* a = cls != nullptr ? ZcDbEntity::cast(cls->create()) : nullptr;
        if (a == nullptr) return fail(Zcad::eFilerError);
        kxp::MemoryDwgFiler inner(bytes.data(), bytes.size(), filer->filerType(), filer->database());
        if (a->dwgInFields(&inner) != Zcad::eOk) {
          delete a;
          return fail(Zcad::eFilerError);
        }
        // In a copy this id belongs to the source's attribute. Keeping it would let two references
        // own the same object.
        slot.id.setNull();
        slot.mem = a;
      }
    } else if (copy) {
      continue;
    }
    // Neither an object nor an id: there is nothing to keep.
    if (slot.mem == nullptr && slot.id.isNull()) continue;
    slots.push_back(slot);
  }
  clearAttributes();
  mAttributes = std::move(slots);
  // A resident target can take the new attributes into its database at once; for one still in
  // memory, setOwnerId does it later.
  if (copy && isDatabaseResident()) adoptAttributes();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  const bool keepOcs = KeptOcsPointNeeded(mPosition, mNormal, mHaveOcsPosition, mOcsPosition);
  // The higher version is written only when the extra point is, so a reference without it keeps
  // the version 1 layout. The order of fields below must match dwgInFields.
  filer->writeUInt32(keepOcs ? kBlockRefVersion : 1);
  filer->writeHardPointerId(ZcDbHardPointerId(mBlockId));
  filer->writePoint3d(mPosition);
  filer->writeScale3d(mScale);
  filer->writeDouble(mRotation);
  filer->writeVector3d(mNormal);
  if (keepOcs) filer->writePoint3d(mOcsPosition);
  return dwgOutAttributes(filer);
}

Zcad::ErrorStatus ZcDbBlockReference::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kBlockRefVersion, &version);
  if (es != Zcad::eOk) return es;
  ZcDbHardPointerId block;
  ZcGePoint3d pos;
  ZcGeScale3d scale;
  double rotation = 0.0;
  ZcGeVector3d n;
  filer->readHardPointerId(&block);
  filer->readPoint3d(&pos);
  filer->readScale3d(&scale);
  filer->readDouble(&rotation);
  filer->readVector3d(&n);
  ZcGePoint3d ocs;
  // For version 1 the point stays as constructed, and mHaveOcsPosition is set to false to say that
  // it does not count.
  if (version >= 2) filer->readPoint3d(&ocs);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Values are checked in locals before a member changes. The looser scale test lets a file's zero
  // z scale through.
  if (!IsFinite(pos) || !IsFileScale(scale) || !std::isfinite(rotation) || !IsValidNormal(n) || !IsFinite(ocs)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  // Read before the members are set, so that a failure among the attributes leaves the placement
  // as it was.
  es = dwgInAttributes(filer);
  if (es != Zcad::eOk) return es;
  mBlockId = block;
  mPosition = pos;
  mScale = scale;
  mRotation = NormAngle(rotation);
  mNormal = UnitAsRead(n);
  mOcsPosition = ocs;
  mHaveOcsPosition = version >= 2;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockReference::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  InsertDxfData d;
  fillDxfData(d);
  return DxfOutInsert(filer, L"AcDbBlockReference", d, false);
}

// Fills the part common to both classes; the array fields are left for the array class to set
// afterwards.
void ZcDbBlockReference::fillDxfData(InsertDxfData& d) const {
  assertReadEnabled();
  d.block = mBlockId;
  d.position = mPosition;
  d.scale = mScale;
  d.rotation = mRotation;
  d.normal = mNormal;
  d.ocsPosition = mOcsPosition;
  d.haveOcs = mHaveOcsPosition;
  d.attributesFollow = attributesFollowInDxf();
}

Zcad::ErrorStatus ZcDbBlockReference::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  InsertDxfData d;
  es = DxfInInsert(filer, L"AcDbBlockReference", d);
  if (es != Zcad::eOk) return es;
  return setFromDxf(d);
}

// Stores the values without checks, relying on DxfInInsert to have tested and converted them. The
// attribute list is left as it is.
Zcad::ErrorStatus ZcDbBlockReference::setFromDxf(const kxp::ent::InsertDxfData& d) {
  assertWriteEnabled();
  mBlockId = d.block;
  mPosition = d.position;
  mScale = d.scale;
  mRotation = d.rotation;
  mNormal = d.normal;
  mOcsPosition = d.ocsPosition;
  mHaveOcsPosition = d.haveOcs;
  return Zcad::eOk;
}

bool ZcDbBlockReference::attributesFollowInDxf() const {
  ZcDbObjectIdArray ids;
  return collectDxfAttributes(ids);
}

// Appends the ids of attributes that are in the database and not erased. attributesFollowInDxf
// asks this same method, so the flag in the INSERT record and the list of attributes agree.
bool ZcDbBlockReference::collectDxfAttributes(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  bool any = false;
  for (const Slot& s : mAttributes) {
    if (s.id.isNull() || s.id.isErased()) continue;
    ids.append(s.id);
    any = true;
  }
  return any;
}

// --- arrays of references ---

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbMInsertBlock, L"AcDbMInsertBlock", ZcDbBlockReference, L"INSERT")

namespace {
constexpr std::uint32_t kMInsertVersion = 1;

// INSERT records without subclass markers (release 12) are block references
// unless they give more than one column (70) or row (71): a multiple insert.
ZcRxClass* insertClass(const kxp::DxfRecordView& rec) {
  // Both start at 1 for records without the groups. With 70 = 3 and no 71 the record becomes an
  // array; with both at 0 or 1 it is a single reference.
  std::int64_t columns = 1, rows = 1;
  rec.integer(70, columns);
  rec.integer(71, rows);
  return columns > 1 || rows > 1 ? ZcDbMInsertBlock::desc() : ZcDbBlockReference::desc();
}
// The constant exists for its initializer, which registers the chooser while static objects are
// being set up.
const bool kInsertChooser = kxp::RegisterDxfClassChooser(L"INSERT", &insertClass);
// Counts are filed as signed 16-bit integers, and this is the largest they hold.
constexpr Adesk::UInt16 kMaxArrayCount = 32767;
}  // namespace

ZcDbMInsertBlock::ZcDbMInsertBlock() = default;
// A constructor has no status to return, so unusable arguments fall back: a count of 0 or 40000
// becomes 1, and a spacing that is not finite becomes 0. The setters refuse such values instead.
ZcDbMInsertBlock::ZcDbMInsertBlock(const ZcGePoint3d& position, ZcDbObjectId blockTableRec, Adesk::UInt16 columns,
                                   Adesk::UInt16 rows, double colSpacing, double rowSpacing)
    : ZcDbBlockReference(position, blockTableRec),
      mColumns(columns >= 1 && columns <= kMaxArrayCount ? columns : 1),
      mRows(rows >= 1 && rows <= kMaxArrayCount ? rows : 1),
      mColSpacing(std::isfinite(colSpacing) ? colSpacing : 0.0),
      mRowSpacing(std::isfinite(rowSpacing) ? rowSpacing : 0.0) {}
ZcDbMInsertBlock::~ZcDbMInsertBlock() = default;

Adesk::UInt16 ZcDbMInsertBlock::columns() const {
  assertReadEnabled();
  return mColumns;
}
Zcad::ErrorStatus ZcDbMInsertBlock::setColumns(Adesk::UInt16 columns) {
  // Zero must not get in, because copyTransform divides by the column count.
  if (columns < 1 || columns > kMaxArrayCount) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mColumns = columns;
  return Zcad::eOk;
}
Adesk::UInt16 ZcDbMInsertBlock::rows() const {
  assertReadEnabled();
  return mRows;
}
Zcad::ErrorStatus ZcDbMInsertBlock::setRows(Adesk::UInt16 rows) {
  if (rows < 1 || rows > kMaxArrayCount) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRows = rows;
  return Zcad::eOk;
}
double ZcDbMInsertBlock::columnSpacing() const {
  assertReadEnabled();
  return mColSpacing;
}
Zcad::ErrorStatus ZcDbMInsertBlock::setColumnSpacing(double spacing) {
  // A negative spacing is valid and runs the columns the other way; 0 puts them on top of each
  // other.
  if (!std::isfinite(spacing)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mColSpacing = spacing;
  return Zcad::eOk;
}
double ZcDbMInsertBlock::rowSpacing() const {
  assertReadEnabled();
  return mRowSpacing;
}
Zcad::ErrorStatus ZcDbMInsertBlock::setRowSpacing(double spacing) {
  if (!std::isfinite(spacing)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRowSpacing = spacing;
  return Zcad::eOk;
}

// The largest product, 32767 * 32767 = 1073676289, still fits a 32-bit int.
int ZcDbMInsertBlock::copyCount() const { return static_cast<int>(mColumns) * static_cast<int>(mRows); }

ZcGeMatrix3d ZcDbMInsertBlock::copyTransform(int index) const {
  // Copies are numbered along a row first. With 3 columns, index 4 is column 1 of row 1; at
  // spacings 10 and 20 and no rotation it is shifted by (10, 20). Index 0 is the reference's own
  // placement.
  const int col = index % mColumns, row = index / mColumns;
  ZcGeVector3d x, y, z;
  EcsAxes(normal(), x, y, z);
  const double c = std::cos(rotation()), s = std::sin(rotation());
  const ZcGeVector3d xDir = x * c + y * s, yDir = x * -s + y * c;
  // The spacings run along the turned axes but are not multiplied by the block's scale: doubling
  // the scale enlarges the copies without moving their insertion points.
  const ZcGeVector3d shift = xDir * (col * mColSpacing) + yDir * (row * mRowSpacing);
  // The shift is in world coordinates, so it stands on the left and acts after the block's own
  // matrix.
  return ZcGeMatrix3d::translation(shift) * blockTransform();
}

Zcad::ErrorStatus ZcDbMInsertBlock::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbBlockReference::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The array's fields have a version of their own and follow all the base class data, attributes
  // included; dwgInFields reads them in the same order.
  filer->writeUInt32(kMInsertVersion);
  filer->writeInt16(static_cast<std::int16_t>(mColumns));
  filer->writeInt16(static_cast<std::int16_t>(mRows));
  filer->writeDouble(mColSpacing);
  filer->writeDouble(mRowSpacing);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbMInsertBlock::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbBlockReference::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kMInsertVersion);
  if (es != Zcad::eOk) return es;
  std::int16_t cols = 0, rows = 0;
  double cs = 0.0, rs = 0.0;
  filer->readInt16(&cols);
  filer->readInt16(&rows);
  filer->readDouble(&cs);
  filer->readDouble(&rs);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Read as signed values, counts above 32767 show up as negative and are refused with the rest.
  if (cols < 1 || rows < 1 || !std::isfinite(cs) || !std::isfinite(rs)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mColumns = static_cast<Adesk::UInt16>(cols);
  mRows = static_cast<Adesk::UInt16>(rows);
  mColSpacing = cs;
  mRowSpacing = rs;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMInsertBlock::dxfOutFields(ZcDbDxfFiler* filer) const {
  // Calls the entity's method and passes over ZcDbBlockReference, which would write its own
  // subclass marker and a second set of the same groups.
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  InsertDxfData d;
  fillDxfData(d);
  d.columns = mColumns;
  d.rows = mRows;
  d.columnSpacing = mColSpacing;
  d.rowSpacing = mRowSpacing;
  return DxfOutInsert(filer, L"AcDbMInsertBlock", d, true);
}

Zcad::ErrorStatus ZcDbMInsertBlock::dxfInFields(ZcDbDxfFiler* filer) {
  // As in writing, the block reference's method is passed over: it would expect its own marker,
  // not AcDbMInsertBlock.
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  InsertDxfData d;
  es = DxfInInsert(filer, L"AcDbMInsertBlock", d);
  if (es != Zcad::eOk) return es;
  es = setFromDxf(d);
  if (es != Zcad::eOk) return es;
  // DxfInInsert leaves counts between 1 and 32767, so the casts keep their values.
  mColumns = static_cast<Adesk::UInt16>(d.columns);
  mRows = static_cast<Adesk::UInt16>(d.rows);
  mColSpacing = d.columnSpacing;
  mRowSpacing = d.rowSpacing;
  return Zcad::eOk;
}
