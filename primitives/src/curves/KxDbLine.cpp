// KxDbLine: data, azimuth and length edits, drawing, listing, models, filing
// and the curve protocol answered by the equivalent host line.
#include <primitives/KxDbLine.h>

#include "KxDbPlanCommon.h"

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObServices.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {


// Turns counterclockwise in plan for a positive angle and keeps the height of p, not that of the
// pivot. For example, (0,10) turned by -90 degrees about the origin gives (10,0).
ZcGePoint3d Turned(const ZcGePoint3d& p, double angle, const ZcGePoint3d& about) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.x - about.x, dy = p.y - about.y;
  return ZcGePoint3d(about.x + dx * c - dy * s, about.y + dx * s + dy * c, p.z);
}

using kxp::plan::ContinuousLinetype;

}  // namespace

// The reader passes this number both as the current version and as the limit for older ones.
// Raising it alone would therefore turn away lines that are already saved.
const std::uint32_t KxDbLine::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbLine, L"KxDbCurve", 33, 4, 3071, L"KXDBLINE",
                        kxobClassAppText(L"Базовый примитив - Тангенс", KxObAppTextSeparator::kSixTabs))

// --- construction and stored values ---

KxDbLine::KxDbLine() : m_blockType(kBlockStart), m_arrow(1), m_number(-1), m_gripRecords(0, 8) {}

// Delegates first, so the grip record array is set up before set fills in the data.
KxDbLine::KxDbLine(const ZcGePoint3d& start, const ZcGePoint3d& end) : KxDbLine() { set(start, end); }

// The line owns its grip records, so they go with it.
KxDbLine::~KxDbLine() { deleteGripRecords(); }

// Resets more than the ends: arrow, block type and number return to their defaults. Callers that
// want other values must assign them afterwards, as replaceHostLines does; setStartPoint and
// setEndPoint leave those three fields alone.
Zcad::ErrorStatus KxDbLine::set(const ZcGePoint3d& start, const ZcGePoint3d& end) {
  assertWriteEnabled();
  m_start = start;
  m_end = end;
  m_arrow = 1;
  m_blockType = kBlockStart;
  m_number = -1;
  return Zcad::eOk;
}

KXOB_GETTER(KxDbLine, ZcGePoint3d, startPoint, m_start)
KXOB_GETTER(KxDbLine, ZcGePoint3d, endPoint, m_end)

Zcad::ErrorStatus KxDbLine::setStartPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  m_start = point;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::setEndPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  m_end = point;
  return Zcad::eOk;
}

// Takes over one segment of a polyline, counted from 0. Only the ends change; block type, arrow
// and number stay. On an error nothing is written.
Zcad::ErrorStatus KxDbLine::setLine(const ZcDbEntity* entity, int index) {
  const KxDb3dPolyline* pl = entity != nullptr ? KxDb3dPolyline::cast(entity) : nullptr;
  if (pl == nullptr) return Zcad::eNotApplicable;
  const int n = pl->numVerts();
  const int c = pl->isClosed() ? 1 : 0;
  // An open polyline has one segment fewer than vertices, a closed one has as many. With 4
  // vertices, indices 0 to 2 are valid when open and 0 to 3 when closed. An empty open polyline
  // gives a limit of -1, so every index is refused.
  if (index < 0 || index >= n + c - 1) return Zcad::eInvalidIndex;
  // The closing segment runs back to the first vertex: with 4 vertices, index 3 leads to vertex 0.
  const int next = index + 1 < n ? index + 1 : 0;
  // positionAt gives the origin for a vertex the plan polyline cannot give.
  const ZcGePoint3d start = pl->positionAt(index);
  const ZcGePoint3d end = pl->positionAt(next);
  setStartPoint(start);
  setEndPoint(end);
  return Zcad::eOk;
}

// Copies just the ends of the host line, so the settings of this one survive.
Zcad::ErrorStatus KxDbLine::setLine(const ZcDbEntity* entity) {
  const ZcDbLine* line = entity != nullptr ? ZcDbLine::cast(entity) : nullptr;
  if (line == nullptr) return Zcad::eNotApplicable;
  setStartPoint(line->startPoint());
  setEndPoint(line->endPoint());
  return Zcad::eOk;
}

// Accepts a host line, another line of this class or a polyline, from which the first segment is
// taken. Any other curve returns eNotApplicable with this line unchanged.
Zcad::ErrorStatus KxDbLine::setEntity(const ZcDbCurve* curve) {
  if (curve == nullptr) return Zcad::eNotApplicable;
  if (ZcDbLine::cast(curve) != nullptr) return setLine(curve);
  if (const KxDbLine* other = KxDbLine::cast(curve); other != nullptr) {
    const ZcGePoint3d s = other->startPoint(), e = other->endPoint();
    setStartPoint(s);
    setEndPoint(e);
    return Zcad::eOk;
  }
  if (KxDb3dPolyline::cast(curve) != nullptr) return setLine(curve, 0);
  return Zcad::eNotApplicable;
}

KXOB_GETTER(KxDbLine, int, number, m_number)

Zcad::ErrorStatus KxDbLine::setNumber(int number) {
  assertWriteEnabled();
  m_number = number;
  return Zcad::eOk;
}

// Used as a flag by worldDraw and list: 0 hides the direction arrow, any other value shows it.
KXOB_GETTER(KxDbLine, int, arrowVisibility, m_arrow)

Zcad::ErrorStatus KxDbLine::setArrowVisibility(int visible) {
  assertWriteEnabled();
  m_arrow = visible;
  return Zcad::eOk;
}

// Names the point that holds still when length or azimuth is edited, and also sets the direction
// in which the azimuth is read.
KXOB_GETTER(KxDbLine, int, blockType, m_blockType)

Zcad::ErrorStatus KxDbLine::setBlockType(int type) {
  // The value is stored without a check. With one outside the three known types, setLength and
  // setAzimuth still return eOk but change nothing, and getAzimuth gives 0.
  assertWriteEnabled();
  m_blockType = type;
  return Zcad::eOk;
}

// --- length and azimuth ---

double KxDbLine::getLength() const {
  // Measured in space, so a difference in height between the ends counts.
  assertReadEnabled();
  return m_start.distanceTo(m_end);
}

// Moves the ends along the present direction, in space, so the slope is kept. The block type
// decides which point stays. For a line from (0,0) to (3,4) set to 10, the direction is (0.6,0.8):
// blocked at the start, the end goes to (6,8).
Zcad::ErrorStatus KxDbLine::setLength(double length) {
  assertWriteEnabled();
  const ZcGeVector3d chord = m_end - m_start;
  // A zero-length line has the zero vector as its direction and stays as it is.
  const double l = chord.length();
  // Once the length is 0 the direction is lost, and a later call with a positive length cannot
  // bring it back.
  const ZcGeVector3d d = l > 0.0 ? chord / l : chord;
  switch (m_blockType) {
    case kBlockMiddle: {
      // The middle is held in a local because it must not follow the first end that moves. For
      // (0,0) to (3,4) set to 10, the middle is (1.5,2) and the ends become (4.5,6) and (-1.5,-2).
      const ZcGePoint3d m = m_start + chord / 2.0;
      setEndPoint(m + d * (length / 2.0));
      setStartPoint(m - d * (length / 2.0));
      break;
    }
    case kBlockStart: setEndPoint(m_start + d * length); break;
    case kBlockEnd: setStartPoint(m_end - d * length); break;
    default: break;
  }
  return Zcad::eOk;
}

// The direction is read from the start to the end, except when the end is blocked; then it runs
// from the end to the start. The same line therefore gives opposite directions under the two
// settings. Only x and y count.
double KxDbLine::getAzimuth() const {
  ZcGePoint3d s, e;
  getStartPoint(s);
  getEndPoint(e);
  ZcGeVector2d d;
  if (m_blockType == kBlockMiddle || m_blockType == kBlockStart)
    d.set(e.x - s.x, e.y - s.y);
  else if (m_blockType == kBlockEnd)
    d.set(s.x - e.x, s.y - e.y);
  else
    return 0.0;
  // Coincident points in plan have no direction: azimuth 0.
  return kxp::plan::Bearing(d) * 180.0 / std::numbers::pi;
}

// Lays the line out along +Y from the fixed point and then turns it into place, so the old
// direction plays no part. Azimuth 0 points along +Y and grows clockwise: blocked at (0,0) with
// length 10, azimuth 90 turns (0,10) into (10,0). Each end keeps its own height.
Zcad::ErrorStatus KxDbLine::setAzimuth(double degrees) {
  assertWriteEnabled();
  // Negated because Turned goes counterclockwise while azimuths go clockwise; the factor converts
  // degrees to radians.
  const double r = -degrees * std::numbers::pi / 180.0;
  const double l = m_start.distanceTo(m_end);
  // The zero height is harmless, since Turned takes z from the point being turned and not from the
  // pivot.
  const ZcGePoint3d m((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0, 0.0);
  switch (m_blockType) {
    case kBlockMiddle: {
      // The start goes below the middle and the end above it, so at azimuth 0 the line runs from
      // start to end along +Y.
      const ZcGePoint3d s = Turned(ZcGePoint3d(m.x, m.y - l / 2.0, m_start.z), r, m);
      const ZcGePoint3d e = Turned(ZcGePoint3d(m.x, m.y + l / 2.0, m_end.z), r, m);
      setEndPoint(e);
      setStartPoint(s);
      break;
    }
    case kBlockStart:
      setEndPoint(Turned(ZcGePoint3d(m_start.x, m_start.y + l, m_end.z), r, m_start));
      break;
    case kBlockEnd:
      // With the end blocked, the start is the point laid out at the azimuth, which matches the
      // reversed reading in getAzimuth.
      setStartPoint(Turned(ZcGePoint3d(m_end.x, m_end.y + l, m_start.z), r, m_end));
      break;
    default: break;
  }
  return Zcad::eOk;
}

// --- added protocol ---

CString KxDbLine::typeString() const {
  assertReadEnabled();
  return CString(L"Прямая плана");
}

KxSt::EntityType KxDbLine::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityPlanLine;
}

// Gives the plan view as one new polyline with a straight segment at elevation 0; heights are
// dropped. The array is emptied first without deleting what its pointers refer to, and the new
// entity passes to the caller.
bool KxDbLine::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  auto* pl = new ZcDbPolyline(2);
  pl->addVertexAt(0, ZcGePoint2d(m_start.x, m_start.y), 0.0, -1.0, -1.0);
  pl->addVertexAt(1, ZcGePoint2d(m_end.x, m_end.y), 0.0, -1.0, -1.0);
  pl->setPropertiesFrom(this);
  // Must follow the copying of properties, which brings over this line's own linetype and would
  // otherwise overwrite this one.
  ContinuousLinetype(pl);
  pl->setElevation(0.0);
  entities.removeAll();
  entities.append(pl);
  return true;
}

// The counterpart of model2d that keeps the height of both ends. The array and the new entity are
// handled in the same way.
bool KxDbLine::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcGePoint3dArray points;
  points.append(m_start);
  points.append(m_end);
  auto* pl = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, false);
  pl->setPropertiesFrom(this);
  ContinuousLinetype(pl);
  entities.removeAll();
  entities.append(pl);
  return true;
}

// Carries over the ends and nothing else. Results built from the host line therefore lack this
// line's layer and colour until replaceHostLines sets them.
void KxDbLine::hostLine(ZcDbLine& line) const {
  assertReadEnabled();
  line.setStartPoint(m_start);
  line.setEndPoint(m_end);
}

// --- drawing and listing ---

bool KxDbLine::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  const ZcGiRegenType regen = mode->regenType();
  // Relies on the order of the regeneration types in their enumeration: anything outside this span
  // is not drawn.
  if (regen < kZcGiStandardDisplay || regen > kZcGiSaveWorldDrawForProxy) return false;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  // Linetype and colour must be set before the geometry, as they act only on what is drawn
  // afterwards.
  traits.setLineType(linetypeId());
  traits.setTrueColor(color().entityColor());
  const ZcGePoint3d line[2] = {m_start, m_end};
  mode->geometry().polyline(2, line);
  // Also protects the code below, which divides by the length: coinciding ends leave here before
  // that happens.
  if (m_start.isEqualTo(m_end, ZcGeContext::gTol) || m_arrow == 0) return true;

  const double l = m_start.distanceTo(m_end);
  // The arrow scales with the line. At length 100 it is 8.5 long and 1.2 wide to each side.
  const double c = 8.5 * l / 100.0;
  const double w = 1.2 * l / 100.0;
  const ZcGeVector3d d = (m_end - m_start) / l;
  // Half the arrow's length past the middle, so the arrow is centred on the line: at length 100
  // the tip lies at 54.25 and the base at 45.75 from the start.
  const ZcGePoint3d tip = m_start + d * (l / 2.0 + c / 2.0);
  const ZcGePoint3d base = tip - d * c;
  ZcGeVector3d p = d;
  // A quarter turn about the world Z axis gives the sideways direction for the two base corners.
  p.rotateBy(std::numbers::pi / 2.0, ZcGeVector3d(0.0, 0.0, 1.0));
  // The tip is repeated as the fourth point to close the outline of the triangle.
  const ZcGePoint3d arrow[4] = {tip, base + p * w, base - p * w, tip};
  mode->geometry().polyline(4, arrow);
  return true;
}

Zcad::ErrorStatus KxDbLine::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  return kxp::plan::ExplodeByDrawing(this, entitySet);
}

void KxDbLine::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  const kxp::plan::ListNumbers numbers;
  numbers.point(L"\n\tНачальная точка:\t\t %s,\t%s,\t%s", m_start);
  numbers.point(L"\n\tКонечная точка: \t\t %s,\t%s,\t%s", m_end);
  numbers.one(L"\n\tДлина:          \t\t %s", getLength());
  // This figure depends on the block type printed further down: blocking the end reverses the
  // direction that is measured.
  numbers.one(L"\n\tАзимут:         \t\t %s", getAzimuth());
  zcutPrintf(L"\n Показывать направления отрезка     %s", m_arrow != 0 ? L" ДА" : L" НЕТ");
  zcutPrintf(L"\n\n        БЛОКИРОВКА :");
  switch (m_blockType) {
    case kBlockMiddle: zcutPrintf(L"\n Средняя точка "); break;
    case kBlockStart: zcutPrintf(L"\n Начальная точка "); break;
    case kBlockEnd: zcutPrintf(L"\n Конечная точка "); break;
    default: break;
  }
}

// --- identity, filing, copies ---

Zcad::ErrorStatus KxDbLine::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x0E19FC96, 0x4538, 0x4DE0, {0x94, 0x4C, 0x20, 0x9B, 0x7D, 0x41, 0xB7, 0xB1}};
  return Zcad::eOk;
}

// The order of the writes is the file format: base class data, version, then the fields.
// dwgInFields must read the same types in the same order, or everything after the first difference
// is misread.
Zcad::ErrorStatus KxDbLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxob::dwgOutVersion(filer, kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_arrow);
  // Filed as a single byte, so only values from 0 to 255 come back unchanged.
  filer->writeUInt8(static_cast<std::uint8_t>(m_blockType));
  filer->writePoint3d(m_start);
  filer->writePoint3d(m_end);
  filer->writeInt32(m_number);
  // The single writes are not checked; an error in one of them is reported through the filer's
  // status here.
  return filer->filerStatus();
}

// Mirrors dwgOutFields step by step. The version is checked before any member of this class is
// touched, so a refused record leaves them as they were.
Zcad::ErrorStatus KxDbLine::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Only the current layout is read: an older or newer record gives a proxy.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kProxy,
                                                      kCurrentVersionNumber);
      es != Zcad::eOk)
    return es;
  filer->readBoolean(&m_arrow);
  // The filer writes through a pointer to an exact width, so the byte is read into a local and
  // then widened into the member.
  std::uint8_t block = 0;
  filer->readUInt8(&block);
  m_blockType = block;
  filer->readPoint3d(&m_start);
  filer->readPoint3d(&m_end);
  std::int32_t number = 0;
  filer->readInt32(&number);
  m_number = number;
  return filer->filerStatus();
}

// The base class makes the object and this class's own values are then set on it. Grip records are
// left out on purpose of ownership: each line deletes its own, and sharing the pointers would free
// them twice.
ZcRxObject* KxDbLine::clone() const {
  assertReadEnabled();
  ZcRxObject* copy = KxDbCurve::clone();
  if (KxDbLine* line = KxDbLine::cast(copy); line != nullptr) {
    line->m_start = m_start;
    line->m_end = m_end;
    line->m_blockType = m_blockType;
    line->m_arrow = m_arrow;
    line->m_number = m_number;
  }
  return copy;
}

// Only the ends are transformed. Length and azimuth are computed from them on demand, so nothing
// else needs adjusting.
Zcad::ErrorStatus KxDbLine::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_start.transformBy(xform);
  m_end.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  assertReadEnabled();
  return kxp::plan::TransformedCopy(this, xform, pEnt);
}

// --- curve protocol ---

bool KxDbLine::isClosed() const { return false; }
bool KxDbLine::isPeriodic() const { return false; }
bool KxDbLine::isPlanar() const { return true; }

// Forms the whole body of the functions below: a host line filled by hostLine answers the call.
// Parameters and distances therefore follow the host line's conventions, and each call works on
// the ends as they are at that moment.
#define KXDBLINE_HOST(CALL) KXP_PLAN_ASK_HOST(ZcDbLine, hostLine, CALL)

Zcad::ErrorStatus KxDbLine::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  KXDBLINE_HOST(getPlane(plane, planarity));
}

// Answered directly, as a host line's parameter also starts at 0; it has to stay in step with
// getEndParam, which does ask the host.
Zcad::ErrorStatus KxDbLine::getStartParam(double& param) const {
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::getEndParam(double& param) const { KXDBLINE_HOST(getEndParam(param)); }

Zcad::ErrorStatus KxDbLine::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = m_start;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = m_end;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::getPointAtParam(double param, ZcGePoint3d& point) const {
  KXDBLINE_HOST(getPointAtParam(param, point));
}
Zcad::ErrorStatus KxDbLine::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KXDBLINE_HOST(getParamAtPoint(point, param));
}
Zcad::ErrorStatus KxDbLine::getDistAtParam(double param, double& dist) const {
  KXDBLINE_HOST(getDistAtParam(param, dist));
}
Zcad::ErrorStatus KxDbLine::getParamAtDist(double dist, double& param) const {
  KXDBLINE_HOST(getParamAtDist(dist, param));
}
Zcad::ErrorStatus KxDbLine::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KXDBLINE_HOST(getDistAtPoint(point, dist));
}
Zcad::ErrorStatus KxDbLine::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KXDBLINE_HOST(getPointAtDist(dist, point));
}
Zcad::ErrorStatus KxDbLine::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  KXDBLINE_HOST(getFirstDeriv(param, firstDeriv));
}
Zcad::ErrorStatus KxDbLine::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  KXDBLINE_HOST(getFirstDeriv(point, firstDeriv));
}
Zcad::ErrorStatus KxDbLine::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  KXDBLINE_HOST(getSecondDeriv(param, secDeriv));
}
Zcad::ErrorStatus KxDbLine::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  KXDBLINE_HOST(getSecondDeriv(point, secDeriv));
}
Zcad::ErrorStatus KxDbLine::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                              bool extend) const {
  KXDBLINE_HOST(getClosestPointTo(givenPnt, pointOnCurve, extend));
}
Zcad::ErrorStatus KxDbLine::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                              ZcGePoint3d& pointOnCurve, bool extend) const {
  KXDBLINE_HOST(getClosestPointTo(givenPnt, direction, pointOnCurve, extend));
}
// The projected curve is passed on as the host line made it. Offset and split results, by
// contrast, are turned into this class.
Zcad::ErrorStatus KxDbLine::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  KXDBLINE_HOST(getOrthoProjectedCurve(plane, projCrv));
}
Zcad::ErrorStatus KxDbLine::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                              ZcDbCurve*& projCrv) const {
  KXDBLINE_HOST(getProjectedCurve(plane, projDir, projCrv));
}
Zcad::ErrorStatus KxDbLine::getArea(double& area) const { KXDBLINE_HOST(getArea(area)); }
Zcad::ErrorStatus KxDbLine::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol) const {
  KXDBLINE_HOST(getZcGeCurve(pGeCurve, tol));
}
Zcad::ErrorStatus KxDbLine::getGeomExtents(ZcDbExtents& extents) const { KXDBLINE_HOST(getGeomExtents(extents)); }
void KxDbLine::getEcs(ZcGeMatrix3d& retVal) const { KXDBLINE_HOST(getEcs(retVal)); }
ZcDbEntity* KxDbLine::subentPtr(const ZcDbFullSubentPath& id) const { KXDBLINE_HOST(subentPtr(id)); }
Zcad::ErrorStatus KxDbLine::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                     ZcArray<Adesk::GsMarker>& gsMarkers) const {
  KXDBLINE_HOST(getGsMarkersAtSubentPath(subPath, gsMarkers));
}
Zcad::ErrorStatus KxDbLine::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                           const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                           const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                           ZcDbIntArray& geomIds) const {
  KXDBLINE_HOST(getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds));
}
Zcad::ErrorStatus KxDbLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                          Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  KXDBLINE_HOST(intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker));
}
Zcad::ErrorStatus KxDbLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                          const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                          Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  KXDBLINE_HOST(intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker));
}

#undef KXDBLINE_HOST

// No spline is supplied, and the caller's pointer is left untouched.
Zcad::ErrorStatus KxDbLine::getSpline(ZcDbSpline*&) const { return Zcad::eNotApplicable; }

// Second half of the offset and split functions: swaps the host lines from index from onward for
// lines of this class. Earlier entries belong to the caller and are left alone.
Zcad::ErrorStatus KxDbLine::replaceHostLines(ZcDbVoidPtrArray& curves, int from) const {
  // Nothing was added by the host: with 2 entries before the call and still 2 after it, the result
  // is eEmptyResult although the host reported success.
  if (curves.length() <= from) return Zcad::eEmptyResult;
  kxp::plan::ReplaceHostCurves<ZcDbLine>(curves, from, [this](const ZcDbLine& host) {
    auto* made = new KxDbLine(host.startPoint(), host.endPoint());
    // Has to come after construction, because the constructor goes through set, which resets both
    // values. The number is not carried over, so each piece keeps -1.
    made->m_blockType = m_blockType;
    made->m_arrow = m_arrow;
    made->setPropertiesFrom(this);
    return made;
  });
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLine::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  ZcDbLine host;
  hostLine(host);
  // The host appends to an array that may already hold entries, so the old length marks where the
  // new curves begin.
  const int before = offsetCurves.length();
  if (const Zcad::ErrorStatus es = host.getOffsetCurves(offsetDist, offsetCurves); es != Zcad::eOk) return es;
  return replaceHostLines(offsetCurves, before);
}

// Same path as getOffsetCurves, with the plane normal supplied by the caller. A host error is
// returned before any replacement takes place.
Zcad::ErrorStatus KxDbLine::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                           ZcDbVoidPtrArray& offsetCurves) const {
  ZcDbLine host;
  hostLine(host);
  const int before = offsetCurves.length();
  if (const Zcad::ErrorStatus es = host.getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
      es != Zcad::eOk)
    return es;
  return replaceHostLines(offsetCurves, before);
}

// The parameters are the host line's own. One inner parameter yields two pieces, and both come
// back as lines of this class with this line's block type and arrow.
Zcad::ErrorStatus KxDbLine::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  ZcDbLine host;
  hostLine(host);
  const int before = curveSegments.length();
  if (const Zcad::ErrorStatus es = host.getSplitCurves(params, curveSegments); es != Zcad::eOk) return es;
  return replaceHostLines(curveSegments, before);
}

// Differs from the overload above only in that the cuts are given as points.
Zcad::ErrorStatus KxDbLine::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const {
  ZcDbLine host;
  hostLine(host);
  const int before = curveSegments.length();
  if (const Zcad::ErrorStatus es = host.getSplitCurves(points, curveSegments); es != Zcad::eOk) return es;
  return replaceHostLines(curveSegments, before);
}

// The host line does the extending and its ends are then copied back. On an error the function
// leaves first, so this line keeps its old ends.
Zcad::ErrorStatus KxDbLine::extend(double newParam) {
  assertWriteEnabled();
  ZcDbLine host;
  hostLine(host);
  if (const Zcad::ErrorStatus es = host.extend(newParam); es != Zcad::eOk) return es;
  m_start = host.startPoint();
  m_end = host.endPoint();
  return Zcad::eOk;
}

// The flag picks the end that moves. Both ends are copied back in either case, so no separate
// branch is needed here.
Zcad::ErrorStatus KxDbLine::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  ZcDbLine host;
  hostLine(host);
  if (const Zcad::ErrorStatus es = host.extend(extendStart, toPoint); es != Zcad::eOk) return es;
  m_start = host.startPoint();
  m_end = host.endPoint();
  return Zcad::eOk;
}

// Runs from gripStatus and again from the destructor. Emptying the array after the deletes keeps
// the second run from freeing the same records twice.
void KxDbLine::deleteGripRecords() {
  for (GripAppData* record : m_gripRecords) delete record;
  m_gripRecords.removeAll();
}
