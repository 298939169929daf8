// KxDbBreak: data, drawing, editing, listing and filing of the railway break.
#include <primitives/KxDbBreak.h>

#include "KxDbPlanCommon.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>

#include <db/DwgFiler.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/Units.h>
#include <ge/Plane.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <numbers>

namespace {


// Models a break as a point with a normal, a start and an end direction and a display radius,
// drawn as a filled disc. The setters reduce angles with fmod, make the normal a unit vector and
// the radius non-negative, while the constructor and dwgInFields store values as they come. The
// turn is not a field: it is derived from start minus end, and setting it moves the end angle.
// transformBy recomputes both angles from transformed direction vectors. dwgOutFields and
// dwgInFields must keep the same field order behind the version number.
CString AngleText(double angle) {
  wchar_t buffer[100] = {0};
  if (zcdbAngToS(angle, -1, -1, buffer, 100) != RTNORM) return CString();
  return CString(buffer);
}

}  // namespace

const std::uint32_t KxDbBreak::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbBreak, L"KxDbEntity", 33, 4, 3071, L"KXDBBREAK",
                        kxobClassAppText(L"Железнодорожный излом", KxObAppTextSeparator::kSixTabs))

KxDbBreak::KxDbBreak()
    : m_position(0.0, 0.0, 0.0), m_normal(ZcGeVector3d::kZAxis), m_startAngle(0.0), m_endAngle(0.0),
      m_displayRadius(0.2) {}

// Stores the arguments unchanged, unlike set(): a start angle of 7.0 stays 7.0 here, where set()
// would keep 7.0 - 2π, about 0.717.
KxDbBreak::KxDbBreak(const ZcGePoint3d& position, double startAngle, double endAngle, double displayRadius,
                     const ZcGeVector3d& normal)
    : m_position(position), m_normal(normal), m_startAngle(startAngle), m_endAngle(endAngle),
      m_displayRadius(displayRadius) {}

KxDbBreak::~KxDbBreak() = default;

void KxDbBreak::set(const ZcGePoint3d& position, double startAngle, double endAngle, double displayRadius,
                    const ZcGeVector3d& normal) {
  assertWriteEnabled();
  m_position = position;
  // Goes through setNormal() so that the stored normal has unit length.
  setNormal(normal);
  // fmod keeps the sign of its first argument, so the result lies between -2π and 2π, not between
  // 0 and 2π: 7.0 becomes about 0.717, but -1.0 stays -1.0.
  m_startAngle = std::fmod(startAngle, (2.0 * std::numbers::pi));
  m_endAngle = std::fmod(endAngle, (2.0 * std::numbers::pi));
  // The sign of a radius is dropped: -0.2 is stored as 0.2.
  m_displayRadius = std::fabs(displayRadius);
}

KXOB_GETTER(KxDbBreak, ZcGePoint3d, position, m_position)
KXOB_SETTER(KxDbBreak, const ZcGePoint3d&, setPosition, m_position)
KXOB_GETTER(KxDbBreak, ZcGeVector3d, normal, m_normal)

void KxDbBreak::setNormal(const ZcGeVector3d& normal) {
  assertWriteEnabled();
  // Only the direction of the argument is kept: (0, 0, 5) is stored as (0, 0, 1).
  m_normal = normal.normal(ZcGeContext::gTol);
}

KXOB_GETTER(KxDbBreak, double, startAngle, m_startAngle)

void KxDbBreak::setStartAngle(double angle) {
  assertWriteEnabled();
  m_startAngle = std::fmod(angle, (2.0 * std::numbers::pi));
}

KXOB_GETTER(KxDbBreak, double, endAngle, m_endAngle)

void KxDbBreak::setEndAngle(double angle) {
  assertWriteEnabled();
  m_endAngle = std::fmod(angle, (2.0 * std::numbers::pi));
}

void KxDbBreak::setAngles(double startAngle, double endAngle) {
  setStartAngle(startAngle);
  setEndAngle(endAngle);
}

double KxDbBreak::turnAngle() const {
  assertReadEnabled();
  // The result has the sign of start minus end and a magnitude below π: start 0.5 and end 0.2 give
  // 0.3, swapped they give -0.3. Directions exactly opposite count as no turn. list() repeats this
  // formula, so change both together.
  return std::fmod(m_startAngle - m_endAngle, std::numbers::pi);
}

void KxDbBreak::setTurnAngle(double angle) {
  assertWriteEnabled();
  // Inverse of turnAngle() with the start angle held: start 0.5 and turn 0.3 give end 0.2. A turn
  // of π or more does not read back as given, since turnAngle() reduces by π: 4.0 with start 0
  // comes back as about 0.858.
  m_endAngle = std::fmod(m_startAngle - angle, (2.0 * std::numbers::pi));
}

KXOB_GETTER(KxDbBreak, double, displayRadius, m_displayRadius)

void KxDbBreak::setDisplayRadius(double radius) {
  assertWriteEnabled();
  m_displayRadius = std::fabs(radius);
}

// --- models ---

bool KxDbBreak::model2d(ZcDbVoidPtrArray& entities) const {
  auto* point = new ZcDbPoint(m_position);
  point->setNormal(m_normal);
  point->setPropertiesFrom(this);
  // The array holds raw pointers and nothing here deletes the point, so it passes to the caller.
  entities.append(point);
  return true;
}

bool KxDbBreak::model3d(ZcDbVoidPtrArray& entities) const { return model2d(entities); }

// --- drawing ---

bool KxDbBreak::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  // The traits are shared with whatever is drawn next, so the fill type is saved here and put back
  // after the circle.
  const ZcGiFillType previous = traits.fillType();
  traits.setFillType(kZcGiFillAlways);
  // The disc grows with the linetype scale: radius 0.2 at scale 5 is drawn as 1.0. explode() uses
  // the same product.
  const bool drawn = mode->geometry().circle(m_position, m_displayRadius * linetypeScale(), m_normal);
  traits.setFillType(previous);
  return drawn;
}

Zcad::ErrorStatus KxDbBreak::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const double r = m_displayRadius * linetypeScale();
  auto* disc = new ZcDbPolyline();
  // A bulge of 1 makes each segment a half circle, so the two vertices form a full circle of
  // radius r/2. Its line width r reaches from the centre out to r and fills the disc: with r = 0.2
  // the path runs at 0.1 and the stroke covers 0 to 0.2.
  disc->addVertexAt(0, ZcGePoint2d(m_position.x + r / 2.0, m_position.y), 1.0, r, r);
  disc->addVertexAt(1, ZcGePoint2d(m_position.x - r / 2.0, m_position.y), 1.0, r, r);
  disc->setClosed(true);
  disc->setElevation(0.0);
  disc->setPropertiesFrom(this);
  entitySet.append(disc);
  return Zcad::eOk;
}

// --- editing ---

Zcad::ErrorStatus KxDbBreak::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The angles become vectors because a matrix may rotate, mirror or skew them. Both vectors are
  // built with the old normal, so this must come before setNormal() below. The display radius is
  // not scaled.
  ZcGeVector3d startDir = ZcGeVector3d::kXAxis;
  startDir.rotateBy(m_startAngle, m_normal);
  ZcGeVector3d endDir = ZcGeVector3d::kXAxis;
  endDir.rotateBy(m_endAngle, m_normal);
  ZcGeVector3d normal = m_normal;
  m_position.transformBy(xform);
  startDir.transformBy(xform);
  endDir.transformBy(xform);
  normal.transformBy(xform);
  setNormal(normal);
  // Uses the new position and normal, so it must follow their update; the angles are then measured
  // in this plane.
  const ZcGePlane plane(m_position, m_normal);
  m_startAngle = std::fmod(startDir.convert2d(plane).angle(), (2.0 * std::numbers::pi));
  m_endAngle = std::fmod(endDir.convert2d(plane).angle(), (2.0 * std::numbers::pi));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBreak::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  assertReadEnabled();
  return kxp::plan::TransformedCopy(this, xform, pEnt);
}

Zcad::ErrorStatus KxDbBreak::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(m_position, m_normal);
  planarity = ZcDb::kNonPlanar;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBreak::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x3E5217F5, 0x83C8, 0x4C0B, {0xA6, 0x3B, 0x37, 0x4D, 0x7B, 0x53, 0x2A, 0x6F}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBreak::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  assertReadEnabled();
  // Only the node mode yields a point; other modes succeed and add nothing.
  if (osnapMode == ZcDb::kOsModeNode) snapPoints.append(m_position);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBreak::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(m_position);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBreak::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // Index 0 is the single grip from getGripPoints(). Write access is asserted only when that grip
  // moves, so other indices leave the object untouched.
  if (indices.contains(0)) {
    assertWriteEnabled();
    m_position += offset;
  }
  return Zcad::eOk;
}

// --- listing ---

void KxDbBreak::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  const CString fmt = kxp::plan::PrecisionFormat();
  kxp::plan::PrintUcsXyz(fmt, L"\n\t\tМестоположение     = ", m_position);
  kxp::plan::PrintUcsXyz(fmt, L"\n\t\tНормаль            = ", ZcGePoint3d(m_normal.x, m_normal.y, m_normal.z));
  zcutPrintf(L"\n\n\t\tНаправление начала = %s", static_cast<const wchar_t*>(AngleText(m_startAngle)));
  zcutPrintf(L"\n\t\tНаправление конца  = %s", static_cast<const wchar_t*>(AngleText(m_endAngle)));
  const double turn = std::fmod(m_startAngle - m_endAngle, std::numbers::pi);
  const CString tangent = L" (1:" + fmt + L")";
  // The sign is printed apart from the magnitude: a turn of -0.1 shows as a minus followed by the
  // text for 0.1.
  zcutPrintf(L"\n\t\tПоворот            = %s%s", turn < 0.0 ? L"-" : L"",
             static_cast<const wchar_t*>(AngleText(std::fabs(turn))));
  // The string built above is itself the format, with the number format from fmt inside it; it
  // shows the turn as a slope, the tangent of the angle.
  zcutPrintf(static_cast<const wchar_t*>(tangent), std::tan(turn));
  const CString radius = L"\n\n\t\tРадиус отображения = " + fmt;
  zcutPrintf(static_cast<const wchar_t*>(radius), m_displayRadius);
}

// --- filing ---

Zcad::ErrorStatus KxDbBreak::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writePoint3d(m_position);
  filer->writeVector3d(m_normal);
  filer->writeDouble(m_startAngle);
  filer->writeDouble(m_endAngle);
  filer->writeDouble(m_displayRadius);
  // The writes above are not checked one by one; the filer's status reports a failure among them.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBreak::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A version error returns before a field of this class is changed.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1) {
    // Straight into the fields: a stream that fails keeps what was read before it.
    filer->readPoint3d(&m_position);
    filer->readVector3d(&m_normal);
    filer->readDouble(&m_startAngle);
    filer->readDouble(&m_endAngle);
    filer->readDouble(&m_displayRadius);
  }
  return filer->filerStatus();
}
