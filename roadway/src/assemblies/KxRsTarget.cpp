/*
 * Finds where a corridor's target objects lie relative to a base point in a section plane, and
 * keeps the answer: a signed offset, a height difference or a section polyline. calculate opens
 * the listed objects, runs the search that fits the target type and sets the calculated flag,
 * which the public getters check before handing out a result. Offset and elevation searches pass
 * their candidates to setOffset or setElevation, which keep the one the selection type prefers.
 * Objects opened by a target have to be closed by that same target. The class also lists stations
 * of target geometry and files its settings.
 */
#include "KxRsTarget.h"

#include "KxCrHooks.h"
#include "KxDbSettingsCorridor.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbCrossSection.h>
#include <KxDbNet.h>
#include <KxDbSampleLine.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbPolyline.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/Object.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <ge/Polyline3d.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <ge/LinearEnt2d.h>
#include <ge/Plane.h>
#include <ge/Point3d.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>

// Version 1 records carry the surface entries after the codes; version 0 records end at the codes.
// dwgInFields decides by this number how far it may read.
const unsigned long KxRsTarget::kCurrentVersionNumber = 1;

KxRsTarget::KxRsTarget(const CString& name, const CString& description, TargetType type, const CString& key)
    : m_name(name), m_description(description), m_key(key), m_type(type) {}

KxRsTarget::KxRsTarget(const KxRsTarget& other) : KxRsObject(other) { assignFrom(other); }

KxRsTarget& KxRsTarget::operator=(const KxRsTarget& other) {
  if (this != &other) {
    KxRsObject::operator=(other);
    assignFrom(other);
  }
  return *this;
}

// Objects opened for read would otherwise stay open after the only list of their pointers is gone.
KxRsTarget::~KxRsTarget() { close(); }

void KxRsTarget::copyFrom(const KxRsTarget* other) {
  assertWriteEnabled();
  // A null source is left alone instead of being read through.
  if (other == nullptr || other == this) return;
  assignFrom(*other);
}

// Copies the settings and the last result but not the open objects: those belong to the target
// that opened them, and a shared list would be closed twice. This target's own open objects are
// closed first, since they match the ids about to be replaced.
void KxRsTarget::assignFrom(const KxRsTarget& other) {
  close();
  m_name = other.m_name;
  m_description = other.m_description;
  m_key = other.m_key;
  m_type = other.m_type;
  m_selectionType = other.m_selectionType;
  m_subassemblyId = other.m_subassemblyId;
  m_objectIds = other.m_objectIds;
  m_sampleLineId = other.m_sampleLineId;
  m_codes = other.m_codes;
  m_surfaces = other.m_surfaces;
  m_isCalculated = other.m_isCalculated;
  m_value = other.m_value;
  m_surfacePoly = other.m_surfacePoly;
}

CString KxRsTarget::name() const { assertReadEnabled(); return m_name; }
void KxRsTarget::setName(const CString& name) { assertWriteEnabled(); m_name = name; }
CString KxRsTarget::description() const { assertReadEnabled(); return m_description; }
void KxRsTarget::setDescription(const CString& description) { assertWriteEnabled(); m_description = description; }
CString KxRsTarget::key() const { assertReadEnabled(); return m_key; }
KxRsTarget::TargetType KxRsTarget::type() const { assertReadEnabled(); return m_type; }
void KxRsTarget::setType(TargetType type) { assertWriteEnabled(); m_type = type; }
KxRsTarget::TargetSelectionType KxRsTarget::selectionType() const { assertReadEnabled(); return m_selectionType; }
void KxRsTarget::setSelectionType(TargetSelectionType type) { assertWriteEnabled(); m_selectionType = type; }
ZcDbObjectId KxRsTarget::subassemblyId() const { assertReadEnabled(); return m_subassemblyId; }
void KxRsTarget::setSubassemblyId(const ZcDbObjectId& id) { assertWriteEnabled(); m_subassemblyId = id; }
void KxRsTarget::set(const CString& name, const CString& description, TargetType type) {
  assertWriteEnabled();
  m_name = name;
  m_description = description;
  m_type = type;
}

// Answers the index of the id, old or new. An id already listed is not added again and needs no
// write access.
int KxRsTarget::addObjectId(const ZcDbObjectId& id) {
  const int found = m_objectIds.find(id);
  if (found >= 0) return found;
  assertWriteEnabled();
  return m_objectIds.append(id);
}
int KxRsTarget::objectIdCount() const { assertReadEnabled(); return m_objectIds.length(); }
ZcDbObjectId KxRsTarget::objectIdAt(int index) const {
  assertReadEnabled();
  return m_objectIds.isValid(index) ? m_objectIds[index] : ZcDbObjectId::kNull;
}
void KxRsTarget::removeObjectId(const ZcDbObjectId& id) {
  const int found = m_objectIds.find(id);
  if (found >= 0) removeObjectIdAt(found);
}
void KxRsTarget::removeObjectIdAt(int index) {
  if (!m_objectIds.isValid(index)) return;
  assertWriteEnabled();
  m_objectIds.removeAt(index);
}
// Takes the list as it is: unlike addObjectId, it does not look for duplicates.
void KxRsTarget::setObjectIdArray(const ZcArray<ZcDbObjectId>& ids) { assertWriteEnabled(); m_objectIds = ids; }
void KxRsTarget::getObjectIdArray(ZcArray<ZcDbObjectId>& ids) const { assertReadEnabled(); ids = m_objectIds; }

void KxRsTarget::addCode(const CString& code) { assertWriteEnabled(); m_codes.append(code); }
void KxRsTarget::setCodesArray(const ZcArray<CString>& codes) { assertWriteEnabled(); m_codes = codes; }
void KxRsTarget::getCodesArray(ZcArray<CString>& codes) const { assertReadEnabled(); codes = m_codes; }
// Clears the surface entries along with the codes, so set the surface names after calling this,
// not before.
void KxRsTarget::removeAllCodes() {
  assertWriteEnabled();
  m_codes.removeAll();
  m_surfaces.removeAll();
}
void KxRsTarget::setSurfaceNamesArray(const ZcArray<KxTargetSurface>& surfaces) {
  assertWriteEnabled();
  m_surfaces = surfaces;
}
void KxRsTarget::getSurfaceNamesArray(ZcArray<KxTargetSurface>& surfaces) const {
  assertReadEnabled();
  surfaces = m_surfaces;
}

int KxRsTarget::isCalculated() const { assertReadEnabled(); return m_isCalculated; }
// Answers 0 and leaves value untouched when nothing has been calculated, so the caller has to
// check the return before using value.
int KxRsTarget::getOffset(double& value) const {
  assertReadEnabled();
  if (m_isCalculated) value = m_value;
  return m_isCalculated;
}
// Offset and elevation share one stored number; the target type tells which of the two it is.
int KxRsTarget::getElevation(double& value) const { return getOffset(value); }
int KxRsTarget::getSurfacePoly(ZcGePolyline2d& section) const {
  assertReadEnabled();
  if (m_isCalculated) section = m_surfacePoly;
  return m_isCalculated;
}
void KxRsTarget::setCalculatedOffsetElevation(double value) {
  assertWriteEnabled();
  // A surface target's result is a polyline, so a single number must not mark it as calculated.
  if (m_type == kTargetSurface) return;
  m_value = value;
  m_isCalculated = 1;
}
void KxRsTarget::setSurfacePoly(const ZcGePolyline2d& section) {
  assertWriteEnabled();
  m_surfacePoly = section;
  m_isCalculated = 1;
}

// Reads the number behind the key's first character: "X12" gives 12. A key shorter than two
// characters, or a rest that does not convert, gives -1.
int KxRsTarget::offsetNumber() const {
  int number = -1;
  if (m_key.GetLength() < 2 || !kxutStrToInt(m_key.Mid(1), number)) return -1;
  return number;
}

// Compares the codes and surface entries alone; name, type, object ids and results play no part.
// Both lists must have the same lengths and each entry here must occur there, in whatever order:
// codes A, B equal B, A.
int KxRsTarget::isEqualTo(const KxRsTarget& other) const {
  if (m_codes.length() != other.m_codes.length() || m_surfaces.length() != other.m_surfaces.length()) return 0;
  for (const CString& code : m_codes)
    if (!other.m_codes.contains(code)) return 0;
  for (const KxTargetSurface& mine : m_surfaces) {
    bool found = false;
    for (const KxTargetSurface& theirs : other.m_surfaces)
      if (theirs.surfaceName == mine.surfaceName && theirs.isSurface == mine.isSurface) found = true;
    if (!found) return 0;
  }
  return 1;
}

// --- opening and the searches ---

int KxRsTarget::open() {
  close();
  for (const ZcDbObjectId& id : m_objectIds) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, id, ZcDb::kForRead) == Zcad::eOk) m_openObjects.append(object);
  }
  ZcDbObject* sampleLine = nullptr;
  if (!m_sampleLineId.isNull() && zcdbOpenObject(sampleLine, m_sampleLineId, ZcDb::kForRead) == Zcad::eOk)
    m_openObjects.append(sampleLine);
  if (m_openObjects.isEmpty()) return 0;
  m_isOpen = 1;
  return 1;
}

// May be called with nothing open; the loop then does nothing. The list is emptied because the
// pointers must not be used after their objects are closed.
void KxRsTarget::close() {
  for (ZcDbObject* object : m_openObjects) object->close();
  m_openObjects.removeAll();
  m_isOpen = 0;
}

int KxRsTarget::calculate(const ZcGePoint3d& basePoint, const ZcGePlane& sectionPlane) {
  assertWriteEnabled();
  // Only an opening made here is undone at the end. A caller that has called open() itself keeps
  // the objects open over many sections and saves opening them again for each one.
  const bool opened = m_isOpen == 0;
  if (opened) open();
  // Cleared first, so that a type without a case, or a search that finds nothing, cannot pass off
  // the previous section's result as this one's.
  m_isCalculated = 0;
  switch (m_type) {
    case kTargetOffset:
    case kTargetOffsetOfAssemblyOffset:
      // This is the searching overload, not the getter of the same name. It writes m_value only on
      // success, so after a failure the old number is still there, hidden by the cleared flag.
      m_isCalculated = getOffset(ZcGePoint2d(basePoint.x, basePoint.y), sectionPlane, m_value);
      break;
    case kTargetElevation:
    case kTargetElevationOfAssemblyOffset:
      m_isCalculated = getElevation(basePoint, sectionPlane, m_value);
      break;
    case kTargetSurface:
      m_isCalculated = getSurfacePoly(basePoint, sectionPlane, m_surfacePoly);
      break;
    default:
      break;
  }
  if (opened) close();
  return m_isCalculated;
}

// The section's direction to the right of the alignment: the plane's normal
// turned by +90 degrees about Z.
static ZcGeVector2d kxcrTargetRight(const ZcGePlane& plane) {
  // A normal of (0, -1, 0) gives (1, 0), which is the right-hand side of an alignment heading
  // along +Y. The normal therefore has to point back along the alignment; the opposite one would
  // swap the signs of all offsets.
  const ZcGeVector3d n = plane.normal();
  return ZcGeVector2d(-n.y, n.x);
}

// The plan distance to a crossing, negative when it lies against `right`.
static double kxcrSignedDistance(const ZcGePoint2d& from, const ZcGePoint2d& to, const ZcGeVector2d& right) {
  const ZcGeVector2d d = to - from;
  // The dot product supplies only the sign, the size is the full plan distance. From (10, 0) to
  // (7, 0) with right (1, 0) the product is -3, so the answer is -3.
  return d.dotProduct(right) < 0.0 ? -d.length() : d.length();
}

// The surfaces module's boundary, known by its class name only (the module
// is outside the system): null while it is not loaded.
static bool kxcrTargetIsBoundary(const ZcDbObject* object) {
  // Looked up on each call, so the answer follows the module once it is loaded. Without the class,
  // no object counts as a boundary.
  auto* cls = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbBoundary"));
  return cls != nullptr && object->isKindOf(cls);
}

// The curves an elevation target searches: 3D polylines of the host and of
// the primitives module, the module's 2D polylines, boundaries, networks.
static bool kxcrTargetElevationCurve(const ZcDbObject* object) {
  return ZcDb3dPolyline::cast(object) || KxDbPolyline::cast(object) || KxDb3dPolyline::cast(object) ||
         kxcrTargetIsBoundary(object) || KxDbNet::cast(object);
}

// Gathers the crossings of the section line with the open objects and lets setOffset choose among
// them. value is written only if a candidate was accepted; when all lie beyond the distance
// limits, the answer is 0.
int KxRsTarget::getOffset(const ZcGePoint2d& point, const ZcGePlane& plane, double& value) {
  if (m_openObjects.isEmpty()) return 0;
  // Marks that no candidate has been accepted yet. Zero would not do, as it is a real offset: a
  // target passing through the point itself.
  double current = KxSt::kNoValue;
  if (m_type != kTargetOffset && m_type != kTargetOffsetOfAssemblyOffset) return 0;
  for (ZcDbObject* object : m_openObjects) {
    // Tested before the general curve case, so an alignment is measured on its own plan.
    if (auto* alignment = KxDbAlignment::cast(object)) {
      double found = 0.0;
      if (getAligOffsetTo(point, plane, alignment->plan(), found)) setOffset(found, current);
    } else if (KxDbSampleLine::cast(object) != nullptr) {
      // open() puts the sample line into the same list, but it is not something to measure to. It
      // has to be passed over before the curve test below.
      continue;
    } else if (ZcDbCurve::cast(object) != nullptr || kxcrTargetIsBoundary(object)) {
      ZcArray<double> crossings;
      getPolyOffsetTo(point, plane, ZcDbEntity::cast(object), crossings);
      for (double x : crossings) setOffset(x, current);
    }
  }
  if (current == KxSt::kNoValue) return 0;
  value = current;
  return 1;
}

int KxRsTarget::getAligOffsetTo(const ZcGePoint2d& point, const ZcGePlane& plane,
                                const KxRsAlignmentPlan& alignmentPlan, double& value) {
  const ZcGeVector2d right = kxcrTargetRight(plane);
  ZcGePoint2d crossing;
  // The line has no ends, so a crossing on either side of the point can be found;
  // kxcrSignedDistance then tells the sides apart.
  if (!alignmentPlan.intersectWith(ZcGeLine2d(point, right), point, crossing)) return 0;
  value = kxcrSignedDistance(point, crossing, right);
  return 1;
}

int KxRsTarget::getPolyOffsetTo(const ZcGePoint2d& point, const ZcGePlane& plane, ZcDbEntity* entity,
                                ZcArray<double>& values) {
  const ZcGeVector2d right = kxcrTargetRight(plane);
  // Two points one step apart along `right` are enough, because kExtendArg below extends this
  // line, and not the entity, without limit. From (10, 5) with right (1, 0) it meets a polyline
  // running along x = 7 at (7, 5), an offset of -3.
  ZcDbLine line(ZcGePoint3d(point.x, point.y, 0.0), ZcGePoint3d(point.x + right.x, point.y + right.y, 0.0));
  ZcGePoint3dArray crossings;
  // Projecting to the XY plane takes heights out of the search: a curve at elevation 100 still
  // meets the line drawn at 0.
  entity->intersectWith(&line, ZcDb::kExtendArg, ZcGePlane::kXYPlane, crossings);
  values.removeAll();
  // With no crossings the list stays empty while the method still answers 1, so the caller has to
  // go by the list.
  for (const ZcGePoint3d& c : crossings) values.append(kxcrSignedDistance(point, ZcGePoint2d(c.x, c.y), right));
  return 1;
}

// Candidates are heights above or below the base point, not absolute elevations, so nearest means
// the smallest step up or down. With -2.0 and 0.5 found, nearest keeps 0.5 and minimum keeps -2.0.
int KxRsTarget::getElevation(const ZcGePoint3d& point, const ZcGePlane& plane, double& value) {
  if (m_openObjects.isEmpty() || (m_type != kTargetElevation && m_type != kTargetElevationOfAssemblyOffset)) return 0;
  bool have = false;
  double current = 0.0;
  for (ZcDbObject* object : m_openObjects) {
    if (auto* profile = KxDbProfile::cast(object)) {
      double found = 0.0;
      if (!getAligElevationTo(point, plane, profile, found)) continue;
      // setElevation has no marker for an empty start, so the first height found has to seed
      // current. Comparing that height with itself below then changes nothing.
      if (!have) current = found;
      have = true;
      setElevation(found, current);
    } else if (kxcrTargetElevationCurve(object)) {
      ZcArray<double> found;
      getPolyElevationTo(point, plane, ZcDbEntity::cast(object), found);
      if (found.isEmpty()) continue;
      if (!have) current = found[0];
      have = true;
      for (double z : found) setElevation(z, current);
    }
  }
  if (!have) return 0;
  value = current;
  return 1;
}

// A profile knows heights by station only, so the section line is first crossed with the plan of
// the profile's alignment, and the crossing's station is looked up in the profile.
int KxRsTarget::getAligElevationTo(const ZcGePoint3d& point, const ZcGePlane& plane, KxDbProfile* profile,
                                   double& value) {
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, profile->alignmentId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcGeVector2d right = kxcrTargetRight(plane);
  const ZcGePoint2d at(point.x, point.y);
  ZcGePoint2d crossing;
  // Stays at this marker when the line misses the alignment, so that case and a station without a
  // height end in the same test below.
  double elevation = KxSt::kNoValue;
  if (alignment->plan().intersectWith(ZcGeLine2d(at, right), at, crossing)) {
    double station = 0.0, offset = 0.0;
    alignment->plan().stationOffset(crossing, station, offset);
    elevation = profile->elevationAt(station);
  }
  // Closed before either return below, so the alignment is not left open for read.
  alignment->close();
  if (elevation == KxSt::kNoValue) return 0;
  // A profile at 102.5 over a base point at 100 gives 2.5.
  value = elevation - point.z;
  return 1;
}

int KxRsTarget::getPolyElevationTo(const ZcGePoint3d& point, const ZcGePlane& plane, ZcDbEntity* entity,
                                   ZcArray<double>& values) {
  const ZcGeVector2d right = kxcrTargetRight(plane);
  // The plane's normal is `right`, so the curve is projected along the section line. It then meets
  // the vertical through the point exactly where it passes through the section, however far to the
  // side that is.
  const ZcGePlane through(point, ZcGeVector3d(right.x, right.y, 0.0));
  ZcDbLine line(point, point + ZcGeVector3d::kZAxis);
  ZcGePoint3dArray crossings;
  entity->intersectWith(&line, ZcDb::kExtendArg, through, crossings);
  values.removeAll();
  const auto* poly3d = KxDb3dPolyline::cast(entity);
  // The module's 3D polylines are asked for their own height at the crossing; for other curves the
  // crossing's z is taken. Both are made relative to the base point.
  for (const ZcGePoint3d& c : crossings) values.append((poly3d ? poly3d->elevationAtPoint(c) : c.z) - point.z);
  return 1;
}

// The section of a named surface along the sample line, from its left end
// to its right end: (distance along the line less the left width, surface
// elevation). The provider keeps its polylines; only the arrays are ours.
static void kxcrTargetSurfaceSection(const KxDbSampleLine& sampleLine, const CString& surfaceName,
                                     ZcArray<ZcGePoint2d>& points) {
  // Without a provider the points stay empty, and getSurfacePoly moves on to its next entry.
  const KxCrSurfaceSectionFunc provider = kxcr::links().surfaceSection;
  if (provider == nullptr) return;
  // The left width is stored as a non-positive distance: the line runs from
  // the left end to the right end.
  const double left = std::fabs(sampleLine.leftWidth());
  ZcGePolyline2d plan(ZcGePoint2dArray{sampleLine.pointLocation(sampleLine.leftWidth()),
                                       sampleLine.pointLocation(sampleLine.rightWidth())});
  ZcArray<void*> lines3d, lines2d;
  if (provider(surfaceName, &plan, lines3d, lines2d) == 0 || lines3d.isEmpty() || lines2d.isEmpty()) return;
  const auto* cut3d = static_cast<const ZcGePolyline3d*>(lines3d[0]);
  const auto* cut2d = static_cast<const ZcGePolyline2d*>(lines2d[0]);
  if (cut3d == nullptr || cut2d == nullptr) return;
  // Read no further than the shorter of the two polylines: a 2D cut with
  // fewer fit points than the 3D one would otherwise be read past its end.
  const int count = std::min(cut3d->numFitPoints(), cut2d->numFitPoints());
  // One index pairs a distance from the 2D cut with a height from the 3D cut. With a left width of
  // -20, distances 0, 20 and 35 become offsets -20, 0 and 15, so zero lies on the alignment.
  for (int k = 0; k < count; ++k)
    points.append(ZcGePoint2d(cut2d->fitPointAt(k).x - left, cut3d->fitPointAt(k).z));
}

int KxRsTarget::getSurfacePoly(const ZcGePoint3d& point, const ZcGePlane&, ZcGePolyline2d& section) {
  if (m_type != kTargetSurface || m_openObjects.isEmpty()) return 0;
  // A lightweight polyline is the section itself, vertices as stored.
  if (auto* poly = ZcDbPolyline::cast(m_openObjects[0])) {
    ZcArray<ZcGePoint2d> points;
    for (unsigned int i = 0; i < poly->numVerts(); ++i) {
      ZcGePoint2d p;
      poly->getPointAt(i, p);
      points.append(p);
    }
    section = ZcGePolyline2d(points);
    return 1;
  }
  // Only the first open object is looked at. Since open() appends the sample line last, it is
  // found here only when none of the listed objects could be opened.
  auto* sampleLine = KxDbSampleLine::cast(m_openObjects[0]);
  if (sampleLine == nullptr) return 0;
  // The first surface entry giving more than one point: a named surface
  // through the provider, or a cross section of the sample line.
  ZcArray<ZcGePoint2d> chosen;
  // The order of the entries is their priority. An entry that yields no points or a single one is
  // passed over, as a section needs at least two.
  for (const KxTargetSurface& entry : m_surfaces) {
    ZcArray<ZcGePoint2d> points;
    if (entry.isSurface != 0) {
      kxcrTargetSurfaceSection(*sampleLine, entry.surfaceName, points);
    } else if (KxDbCrossSection* crossSection = sampleLine->section(entry.surfaceName, ZcDb::kForRead)) {
      crossSection->polyline(points, 0);
      // The section was opened for read by the sample line's lookup and has to be closed here,
      // once its points are copied.
      crossSection->close();
    }
    if (points.length() > 1) {
      chosen = points;
      break;
    }
  }
  if (chosen.length() < 2) return 0;
  // Sorted by offset, elevations from the base point; a point at the last
  // entry's offset is dropped.
  ZcArray<ZcGePoint2d> sorted;
  // Offsets 0, 5, 3, 5 come out as 0, 3, 5: the 3 is inserted before the 5 and the second 5 finds
  // nothing greater to go before. With a base elevation of 100, a height of 101.5 becomes 1.5.
  for (const ZcGePoint2d& p : chosen) {
    const ZcGePoint2d q(p.x, p.y - point.z);
    if (sorted.isEmpty() || q.x > sorted.last().x) {
      sorted.append(q);
      continue;
    }
    // The comparison is strict, so a point sharing an offset with an earlier inner one goes in
    // after it, which keeps vertical steps in the order they came.
    for (int i = 0; i < sorted.length(); ++i)
      if (sorted[i].x > q.x) {
        sorted.insertAt(i, q);
        break;
      }
  }
  section = ZcGePolyline2d(sorted);
  return 1;
}

// The stations of a curve's integer parameters from its start to its end
// (both truncated toward zero); points the curve refuses are skipped.
static void kxcrTargetCurveStations(const ZcDbCurve& curve, const KxRsAlignmentPlan& plan, ZcArray<double>& stations) {
  // For a polyline the whole-number parameters are its vertices: parameters 0 to 3 give four
  // stations. Curved pieces between them add no stations of their own.
  double from = 0.0, to = 0.0;
  if (curve.getStartParam(from) != Zcad::eOk || curve.getEndParam(to) != Zcad::eOk) return;
  for (long i = static_cast<long>(from); i <= static_cast<long>(to); ++i) {
    ZcGePoint3d p;
    if (curve.getPointAtParam(static_cast<double>(i), p) != Zcad::eOk) continue;
    double station = 0.0, offset = 0.0;
    plan.stationOffset(ZcGePoint2d(p.x, p.y), station, offset);
    stations.append(station);
  }
}

// Appends the stations at which the target's geometry changes, without clearing what the caller
// has collected. It works from its arguments alone and opens the object itself, so neither open()
// nor calculate() is needed first. Other types than offset and elevation add nothing.
void KxRsTarget::getTargetGeometryPoints(TargetType type, const KxRsAlignmentPlan& plan, const ZcDbObjectId& objectId,
                                         ZcArray<double>& stations) {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, objectId, ZcDb::kForRead) != Zcad::eOk) return;
  const bool offsetType = type == kTargetOffset || type == kTargetOffsetOfAssemblyOffset;
  const bool elevationType = type == kTargetElevation || type == kTargetElevationOfAssemblyOffset;
  if (offsetType) {
    if (auto* alignment = KxDbAlignment::cast(object)) {
      const KxRsAlignmentPlan& own = alignment->plan();
      // The target alignment has stations of its own, but the caller needs them along `plan`, so
      // its points are projected onto that. The loop takes only start points.
      for (int i = 0; i < own.count(); ++i) {
        double station = 0.0, offset = 0.0;
        plan.stationOffset(own.at(i)->startPoint(), station, offset);
        stations.append(station);
      }
      // The end of the last element is not the start of another, so it is added here: three
      // elements give four stations.
      double station = 0.0, offset = 0.0;
      plan.stationOffset(own.endPoint(), station, offset);
      stations.append(station);
    } else if (ZcDb2dPolyline::cast(object) || ZcDbPolyline::cast(object) || kxcrTargetElevationCurve(object)) {
      // A matching object that is not a curve has no parameters to step through and adds nothing.
      if (const ZcDbCurve* curve = ZcDbCurve::cast(object)) kxcrTargetCurveStations(*curve, plan, stations);
    }
  } else if (elevationType) {
    if (auto* profile = KxDbProfile::cast(object)) {
      for (int i = 0; i < profile->pviCount(); ++i) {
        const KxRsProfilePVI* pvi = profile->pviAt(i);
        // A vertical curve changes the grade at its two ends and not at the PVI, so the ends
        // replace the PVI's station. These are the profile's stations, added without a projection
        // onto `plan`.
        if (pvi->curveType() != KxRsProfilePVI::kCurveNone) {
          stations.append(pvi->curveStartPoint().x);
          stations.append(pvi->curveEndPoint().x);
        } else {
          stations.append(pvi->station());
        }
      }
    } else if (kxcrTargetElevationCurve(object)) {
      if (const ZcDbCurve* curve = ZcDbCurve::cast(object)) kxcrTargetCurveStations(*curve, plan, stations);
    }
  }
  // All branches above fall through to here, so the object is closed once whatever its kind. An
  // early return added above would leave it open.
  object->close();
}

void KxRsTarget::setOffset(double candidate, double& current) const {
  // The distance limits are read anew for each candidate. If the link is not set, or the settings
  // have no id or do not open, the candidate goes on without a limit.
  if (auto settingsOf = kxcr::links().settings) {
    const ZcDbObjectId id = settingsOf(kxcr::workingDatabase());
    KxDbSettingsCorridor* settings = nullptr;
    if (!id.isNull() && zcdbOpenObject(settings, id, ZcDb::kForRead) == Zcad::eOk) {
      const double left = std::fabs(settings->targetOffsetMaxDistanceLeft());
      const double right = std::fabs(settings->targetOffsetMaxDistanceRight());
      settings->close();
      // Left and right have separate limits, taken without their sign. With a left limit of 30, an
      // offset of -31 is refused and -30 still counts.
      if ((candidate < 0.0 && std::fabs(candidate) > left) || (candidate > 0.0 && candidate > right)) return;
    }
  }
  // The first candidate within the limits is taken whatever the selection type, since there is
  // nothing to compare it with.
  if (current == KxSt::kNoValue) {
    current = candidate;
    return;
  }
  // For offsets -4 and 3, nearest keeps 3, farthest -4, minimum -4 and maximum 3. On a tie the
  // earlier one stays, and a selection type not listed here keeps the first candidate.
  switch (m_selectionType) {
    case kSelectNearest: if (std::fabs(candidate) < std::fabs(current)) current = candidate; break;
    case kSelectFarthest: if (std::fabs(candidate) > std::fabs(current)) current = candidate; break;
    case kSelectOffsetMinimum: if (candidate < current) current = candidate; break;
    case kSelectOffsetMaximum: if (candidate > current) current = candidate; break;
    default: break;
  }
}

// Unlike setOffset, this applies no distance limit and expects current to hold a real height
// already. The two offset selections have no case here, so under them the first height found
// stays.
void KxRsTarget::setElevation(double candidate, double& current) const {
  switch (m_selectionType) {
    case kSelectNearest: if (std::fabs(candidate) < std::fabs(current)) current = candidate; break;
    case kSelectFarthest: if (std::fabs(candidate) > std::fabs(current)) current = candidate; break;
    case kSelectElevationMinimum: if (candidate < current) current = candidate; break;
    case kSelectElevationMaximum: if (candidate > current) current = candidate; break;
    default: break;
  }
}

// The order of the writes is the record's layout, and each list is preceded by its count. The
// sample line id, the open objects and the calculated result are not part of the record.
Zcad::ErrorStatus KxRsTarget::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (es != Zcad::eOk) return es;
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeString(m_key);
  filer->writeInt32(m_type);
  filer->writeInt32(m_selectionType);
  // Filed as a hard pointer, which tells the host that this target needs the object and keeps it
  // from being purged.
  filer->writeHardPointerId(m_subassemblyId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_objectIds.length()));
  for (const ZcDbObjectId& id : m_objectIds) filer->writeHardPointerId(id);
  filer->writeUInt32(static_cast<std::uint32_t>(m_codes.length()));
  for (const CString& code : m_codes) filer->writeString(code);
  filer->writeUInt32(static_cast<std::uint32_t>(m_surfaces.length()));
  for (const KxTargetSurface& s : m_surfaces) {
    filer->writeString(s.surfaceName);
    filer->writeUInt32(static_cast<std::uint32_t>(s.isSurface));
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsTarget::dwgInFields(ZcDbDwgFiler* filer) {
  // Reads field by field into the target: a damaged record keeps what was
  // read before the damage and answers the filer's status.
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  // Done only once the version is accepted, so a refused record leaves the target as it was. The
  // open objects and the result belong to the ids about to be replaced.
  close();
  m_isCalculated = 0;
  std::int32_t type = 0, selection = 0;
  std::uint32_t count = 0;
  ZcDbHardPointerId subassembly;
  if ((es = filer->readString(m_name)) != Zcad::eOk || (es = filer->readString(m_description)) != Zcad::eOk ||
      (es = filer->readString(m_key)) != Zcad::eOk)
    return es;
  if ((es = filer->readInt32(&type)) != Zcad::eOk) return es;
  // Stored as read. A value that fits no case in calculate() simply leaves the target
  // uncalculated.
  m_type = static_cast<TargetType>(type);
  if ((es = filer->readInt32(&selection)) != Zcad::eOk) return es;
  m_selectionType = static_cast<TargetSelectionType>(selection);
  if ((es = filer->readHardPointerId(&subassembly)) != Zcad::eOk) return es;
  m_subassemblyId = subassembly;
  if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
  // Empties the list; setLogicalLength keeps the storage for the ids that follow.
  m_objectIds.setLogicalLength(0);
  // The count is not checked beforehand: one larger than the record holds ends at the first read
  // that fails, with the ids before it kept.
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
    m_objectIds.append(id);
  }
  if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
  m_codes.setLogicalLength(0);
  for (std::uint32_t i = 0; i < count; ++i) {
    CString code;
    if ((es = filer->readString(code)) != Zcad::eOk) return es;
    m_codes.append(code);
    // Before surface entries existed, a surface target's codes named its
    // cross-section sources; each joins the target's surface entries.
    if (version == 0 && m_type == kTargetSurface) m_surfaces.append(KxTargetSurface{code, 0});
  }
  // A version 0 record ends at the codes, so reading another count from it would take bytes that
  // are not its own.
  if (version >= 1) {
    if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
    m_surfaces.setLogicalLength(0);
    for (std::uint32_t i = 0; i < count; ++i) {
      KxTargetSurface entry;
      std::uint32_t isSurface = 0;
      if ((es = filer->readString(entry.surfaceName)) != Zcad::eOk || (es = filer->readUInt32(&isSurface)) != Zcad::eOk)
        return es;
      entry.isSurface = static_cast<int>(isSurface);
      m_surfaces.append(entry);
    }
  }
  return filer->filerStatus();
}
