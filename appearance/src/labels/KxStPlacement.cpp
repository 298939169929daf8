// Label anchors in the terms of the labelled object, and their conversion to
// and from plan locations.
#include <appearance/KxStPlacement.h>

#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>

#include <db/DwgFiler.h>
#include <dbent/Curve.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <ge/Vector3d.h>

#include <cmath>

// While this flag is non-zero, locationFromPlacement returns the static point below and the
// object-id form of directionFromPlacement returns the static vector, whatever the placement
// itself holds. The three values belong to the class, not to one placement, so the point and
// vector must be filled before the flag is set, and the flag affects other placements until it is
// cleared.
int KxStPlacement::isCaсhed = 0;
ZcGePoint2d KxStPlacement::location(KxSt::kNoValue, KxSt::kNoValue);
ZcGeVector2d KxStPlacement::direction(KxSt::kNoValue, KxSt::kNoValue);
// Converters keyed by placement type; appendPlacementConvertLocationFunc fills the map and
// placementConvertLocationFunc reads it.
std::map<int, KxStPlacement::ConvertLocationFunc> KxStPlacement::m_mapPlacementConvertLocationFunc;

namespace {

// Stands for "no plan location" in the results below. The location methods return a bare point
// without a status, so a caller has to compare with kNoValue to notice a failure.
const ZcGePoint2d kNoLocation(KxSt::kNoValue, KxSt::kNoValue);

// Opens an entity for read; null when it does not open.
ZcDbEntity* openEntity(const ZcDbObjectId& id, Zcad::ErrorStatus* status = nullptr) {
  ZcDbEntity* entity = nullptr;
  // An entity returned from here stays open for read until the caller closes it.
  const Zcad::ErrorStatus es = zcdbOpenObject(entity, id, ZcDb::kForRead);
  // Written on success as well as on failure, before the null return, so the caller can report why
  // the open failed.
  if (status != nullptr) *status = es;
  if (es != Zcad::eOk) return nullptr;
  return entity;
}

// Parameter on the segment a-b of the point closest to q (0 at a, 1 at b);
// 0 for a degenerate segment.
double segmentParam(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& q) {
  // Projects q on the segment: the dot product of a-q and a-b over the squared length. With a
  // (0,0), b (10,0) and q (4,3) this is 40 / 100 = 0.4.
  const ZcGeVector2d ab = b - a;
  const double len2 = ab.x * ab.x + ab.y * ab.y;
  if (len2 <= 0.0) return 0.0;
  const ZcGeVector2d aq = q - a;
  double t = (aq.x * ab.x + aq.y * ab.y) / len2;
  // A point beyond an end is held at that end: with the same segment, q (12,5) gives 1.2 and
  // becomes 1.
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  return t;
}

// Comparison within the global tolerance, so that values differing only by rounding, for example
// after a conversion to a location and back, still count as equal.
bool eq(double a, double b) { return isEqual(a, b, ZcGeContext::gTol); }
bool eq(const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.isEqualTo(b, ZcGeContext::gTol); }

}  // namespace

// A new placement has type kPlacementNone and gives no location until an init method or
// dwgInFields sets a type.
KxStPlacement::KxStPlacement(ZcDbObject* owner) : KxRsObject(owner) { reset(); }

KxStPlacement::~KxStPlacement() = default;

// Clears the fields of every type, not just the current one. The init methods write only the
// fields their own type uses, so values from an earlier type stay in the object until this is
// called.
void KxStPlacement::reset() {
  m_type = KxSt::kPlacementNone;
  m_distance = 0.0;
  m_param = 0.0;
  m_vertexIndex = 0;
  m_coordinate = ZcGePoint2d(0.0, 0.0);
  m_station = 0.0;
  m_offset = 0.0;
  m_elevation = 0.0;
  m_elementIndex = 0;
  m_elementParam = 0.0;
  m_startPoint = ZcGePoint2d(0.0, 0.0);
  m_endPoint = ZcGePoint2d(0.0, 0.0);
  m_startElevation = 0.0;
  m_endElevation = 0.0;
}

// --- init and new ---

void KxStPlacement::initDistance(double distance) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementDistance;
  m_distance = distance;
}
void KxStPlacement::initParam(double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementParam;
  m_param = param;
}
void KxStPlacement::initVertexIndex(int index) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementVertexIndex;
  m_vertexIndex = index;
}
void KxStPlacement::initElement(int index, double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementElement;
  m_elementIndex = index;
  m_elementParam = param;
}
void KxStPlacement::initCoordinate(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementCoordinate;
  m_coordinate = point;
}
void KxStPlacement::initStationOffset(double station, double offset) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementStationOffset;
  m_station = station;
  m_offset = offset;
}
void KxStPlacement::initStationElevation(double station, double elevation) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementStationElevation;
  m_station = station;
  m_elevation = elevation;
}
void KxStPlacement::initOffsetElevation(double offset, double elevation) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementOffsetElevation;
  m_offset = offset;
  m_elevation = elevation;
}
// Shares m_vertexIndex with the vertex index placement; only the type tells the two apart.
void KxStPlacement::initPIIndex(int index) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementPIIndex;
  m_vertexIndex = index;
}
// The two points are not plan points here: x holds a station and y an elevation. The label sits at
// `param` between them, 0 at the start and 1 at the end, and a registered converter is needed to
// get a plan location.
void KxStPlacement::initGradeSE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementGradeSE;
  m_startPoint = start;
  m_endPoint = end;
  m_param = param;
}
// As initGradeSE, but x holds an offset instead of a station.
void KxStPlacement::initGradeOE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementGradeOE;
  m_startPoint = start;
  m_endPoint = end;
  m_param = param;
}
void KxStPlacement::initGeologySE(double station, double elevation) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementGeologySE;
  m_station = station;
  m_elevation = elevation;
}
// The 3D point is split: its plan part goes to m_coordinate and its z to m_elevation.
void KxStPlacement::initPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementPoint;
  m_coordinate = ZcGePoint2d(point.x, point.y);
  m_elevation = point.z;
}
// Unlike the grade placements, the ends are real plan points, so the location needs neither an
// entity nor a converter. The z values are kept apart because m_startPoint and m_endPoint are 2D.
void KxStPlacement::initTwoPoints(const ZcGePoint3d& start, const ZcGePoint3d& end, double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementTwoPoints;
  m_startPoint = ZcGePoint2d(start.x, start.y);
  m_endPoint = ZcGePoint2d(end.x, end.y);
  m_startElevation = start.z;
  m_endElevation = end.z;
  m_param = param;
}
// The reference point is kept in m_coordinate and filed after the station and offset.
void KxStPlacement::initCurveSO(double station, double offset, const ZcGePoint2d& reference) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementCurveSO;
  m_station = station;
  m_offset = offset;
  m_coordinate = reference;
}
// Uses the same index and parameter fields as initElement, under another type.
void KxStPlacement::initNetworkCase(int index, double param) {
  assertWriteEnabled();
  m_type = KxSt::kPlacementNetworkCase;
  m_elementIndex = index;
  m_elementParam = param;
}

// Body of the factory functions below. It declares a local and returns it, so it must be the whole
// body, and it relies on the function having a parameter named `owner`.
#define KXST_NEW_PLACEMENT(CALL) \
  KxStPlacement placement(owner); \
  placement.CALL;                 \
  return placement;

KxStPlacement KxStPlacement::newDistance(double distance, ZcDbObject* owner) { KXST_NEW_PLACEMENT(initDistance(distance)) }
KxStPlacement KxStPlacement::newParam(double param, ZcDbObject* owner) { KXST_NEW_PLACEMENT(initParam(param)) }
KxStPlacement KxStPlacement::newVertexIndex(int index, ZcDbObject* owner) { KXST_NEW_PLACEMENT(initVertexIndex(index)) }
KxStPlacement KxStPlacement::newElement(int index, double param, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initElement(index, param))
}
KxStPlacement KxStPlacement::newCoordinate(const ZcGePoint2d& point, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initCoordinate(point))
}
KxStPlacement KxStPlacement::newStationOffset(double station, double offset, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initStationOffset(station, offset))
}
KxStPlacement KxStPlacement::newStationElevation(double station, double elevation, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initStationElevation(station, elevation))
}
KxStPlacement KxStPlacement::newOffsetElevation(double offset, double elevation, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initOffsetElevation(offset, elevation))
}
KxStPlacement KxStPlacement::newPIIndex(int index, ZcDbObject* owner) { KXST_NEW_PLACEMENT(initPIIndex(index)) }
KxStPlacement KxStPlacement::newGradeSE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param,
                                        ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initGradeSE(start, end, param))
}
KxStPlacement KxStPlacement::newGradeOE(const ZcGePoint2d& start, const ZcGePoint2d& end, double param,
                                        ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initGradeOE(start, end, param))
}
KxStPlacement KxStPlacement::newGeologySE(double station, double elevation, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initGeologySE(station, elevation))
}
KxStPlacement KxStPlacement::newPoint(const ZcGePoint3d& point, ZcDbObject* owner) { KXST_NEW_PLACEMENT(initPoint(point)) }
KxStPlacement KxStPlacement::newTwoPoints(const ZcGePoint3d& start, const ZcGePoint3d& end, double param,
                                          ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initTwoPoints(start, end, param))
}
KxStPlacement KxStPlacement::newCurveSO(double station, double offset, const ZcGePoint2d& reference,
                                        ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initCurveSO(station, offset, reference))
}
KxStPlacement KxStPlacement::newNetworkCase(int index, double param, ZcDbObject* owner) {
  KXST_NEW_PLACEMENT(initNetworkCase(index, param))
}

#undef KXST_NEW_PLACEMENT

// --- fields ---

KXOB_ACCESSORS(KxStPlacement, double, distance, setDistance, m_distance)
KXOB_ACCESSORS(KxStPlacement, double, param, setParam, m_param)
KXOB_ACCESSORS(KxStPlacement, int, vertexIndex, setVertexIndex, m_vertexIndex)
KXOB_ACCESSORS(KxStPlacement, double, station, setStation, m_station)
KXOB_ACCESSORS(KxStPlacement, double, offset, setOffset, m_offset)
KXOB_ACCESSORS(KxStPlacement, double, elevation, setElevation, m_elevation)
KXOB_ACCESSORS(KxStPlacement, int, elementIndex, setElementIndex, m_elementIndex)
KXOB_ACCESSORS(KxStPlacement, double, elementParam, setElementParam, m_elementParam)
KXOB_ACCESSORS(KxStPlacement, double, startElevation, setStartElevation, m_startElevation)
KXOB_ACCESSORS(KxStPlacement, double, endElevation, setEndElevation, m_endElevation)

ZcGePoint2d KxStPlacement::coordinate() const {
  assertReadEnabled();
  return m_coordinate;
}
// Changes the value but not the type, so it has an effect on the location only when the current
// type reads m_coordinate.
void KxStPlacement::setCoordinate(const ZcGePoint2d& value) {
  assertWriteEnabled();
  m_coordinate = value;
}
ZcGePoint2d KxStPlacement::startPoint() const {
  assertReadEnabled();
  return m_startPoint;
}
void KxStPlacement::setStartPoint(const ZcGePoint2d& value) {
  assertWriteEnabled();
  m_startPoint = value;
}
ZcGePoint2d KxStPlacement::endPoint() const {
  assertReadEnabled();
  return m_endPoint;
}
void KxStPlacement::setEndPoint(const ZcGePoint2d& value) {
  assertWriteEnabled();
  m_endPoint = value;
}

int KxStPlacement::placementType() const {
  assertReadEnabled();
  return m_type;
}

// Decides how direction and height are found: for these types directionFromPlacement takes the
// curve's tangent and locationFromPlacement3d takes the curve's elevation at the plan point.
int KxStPlacement::isPlacementOnEntity() const {
  return m_type == KxSt::kPlacementDistance || m_type == KxSt::kPlacementParam || m_type == KxSt::kPlacementElement ||
                 m_type == KxSt::kPlacementNetworkCase
             ? 1
             : 0;
}

// These two types carry their own plan point, so they can be located without the labelled entity.
int KxStPlacement::isPlacementOnCoordinate() const {
  return m_type == KxSt::kPlacementCoordinate || m_type == KxSt::kPlacementPoint ? 1 : 0;
}

// These types are held as two ends and a parameter. Their direction runs from the start to the
// end, and applyBetween knows how to move them.
int KxStPlacement::isPlacementBetweenPoints() const {
  return m_type == KxSt::kPlacementGradeSE || m_type == KxSt::kPlacementGradeOE ||
                 m_type == KxSt::kPlacementTwoPoints
             ? 1
             : 0;
}

// --- registry ---

int KxStPlacement::appendPlacementConvertLocationFunc(KxSt::PlacementType type, ConvertLocationFunc func) {
  // emplace keeps an existing entry, so the first function registered for a type stays in force; a
  // second attempt changes nothing and returns 0.
  return m_mapPlacementConvertLocationFunc.emplace(static_cast<int>(type), func).second ? 1 : 0;
}

KxStPlacement::ConvertLocationFunc KxStPlacement::placementConvertLocationFunc(int type) {
  // find is used because operator[] would add a null entry for an unknown type. Null is a normal
  // answer: locationFromPlacement and updatePlacementFromLocation then try the entity as a curve,
  // while convertedEnd gives no location.
  const auto it = m_mapPlacementConvertLocationFunc.find(type);
  return it != m_mapPlacementConvertLocationFunc.end() ? it->second : nullptr;
}

// --- conversions ---

ZcGePoint2d KxStPlacement::between(double t) const {
  // Linear interpolation without clamping: from (0,0) to (8,4), t = 0.25 gives (2,1), and t above
  // 1 gives a point past the end.
  return ZcGePoint2d(m_startPoint.x + t * (m_endPoint.x - m_startPoint.x),
                     m_startPoint.y + t * (m_endPoint.y - m_startPoint.y));
}

ZcGePoint2d KxStPlacement::locationFromPlacement(ZcDbEntity* entity) const {
  assertReadEnabled();
  if (isCaсhed != 0) return location;
  if (m_type == KxSt::kPlacementNone) return kNoLocation;
  if (m_type == KxSt::kPlacementCoordinate || m_type == KxSt::kPlacementPoint) return m_coordinate;
  if (m_type == KxSt::kPlacementTwoPoints) return between(m_param);
  // Tested only after the types that hold their own plan points, so those work with a null entity.
  if (entity == nullptr) return kNoLocation;

  // A registered converter comes before the curve rules below, even for a type that those rules
  // could handle.
  if (ConvertLocationFunc convert = placementConvertLocationFunc(m_type)) {
    // A converter takes the placement by reference and may write to it. The copy keeps this const
    // method from changing the object and gives a place for the interpolated values.
    KxStPlacement copy(*this);
    if (m_type == KxSt::kPlacementGradeSE) {
      // Turns the two ends and the parameter into the single station and elevation a converter
      // understands: with ends (100,20) and (200,30) and m_param 0.25, the station is 125 and the
      // elevation 22.5.
      copy.m_station = m_startPoint.x + (m_endPoint.x - m_startPoint.x) * m_param;
      copy.m_elevation = m_startPoint.y + (m_endPoint.y - m_startPoint.y) * m_param;
    } else if (m_type == KxSt::kPlacementGradeOE) {
      copy.m_offset = m_startPoint.x + (m_endPoint.x - m_startPoint.x) * m_param;
      copy.m_elevation = m_startPoint.y + (m_endPoint.y - m_startPoint.y) * m_param;
    }
    // The converter's return value is not read, so the point starts as "no location" and stays
    // that way when the converter writes nothing. The last argument, 1, asks for placement to
    // location.
    ZcGePoint2d point = kNoLocation;
    convert(entity, copy, point, 1);
    return point;
  }

  ZcDbCurve* curve = ZcDbCurve::cast(entity);
  if (curve == nullptr) return kNoLocation;
  ZcGePoint3d point;
  // Stays in place for types the curve rules don't cover, so they end in kNoLocation.
  Zcad::ErrorStatus es = Zcad::eNotApplicable;
  if (m_type == KxSt::kPlacementDistance) {
    es = curve->getPointAtDist(m_distance, point);
  } else if (m_type == KxSt::kPlacementParam) {
    // The parameter is read through the decorator here and in updatePlacementFromLocation. Both
    // must use the same one, or a stored parameter would come back as another point.
    KxDbCurveDecorator decorator(curve);
    es = decorator.getPointAtParam(m_param, point);
  } else if (m_type == KxSt::kPlacementVertexIndex) {
    // The vertex index serves as the curve parameter, as polylines number their vertices: index 3
    // is the point at parameter 3.0. This goes to the curve itself, not to the decorator, and the
    // update does the same.
    es = curve->getPointAtParam(static_cast<double>(m_vertexIndex), point);
  }
  if (es != Zcad::eOk) return kNoLocation;
  return ZcGePoint2d(point.x, point.y);
}

ZcGePoint2d KxStPlacement::locationFromPlacement(const ZcDbObjectId& entityId) const {
  // A null id is not an error: types with their own plan points still give a location, and others
  // give kNoLocation. The cast picks the entity overload, as a bare nullptr would not name it
  // clearly.
  if (entityId.isNull()) return locationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  Zcad::ErrorStatus es = Zcad::eOk;
  ZcDbEntity* entity = openEntity(entityId, &es);
  // An id that is set but does not open is reported as a failure with its status, whereas the
  // start and end versions below quietly return kNoLocation.
  if (entity == nullptr) kxst::failStatus(L"KxStPlacement", __LINE__, es);
  const ZcGePoint2d result = locationFromPlacement(entity);
  entity->close();
  return result;
}

ZcGePoint2d KxStPlacement::convertedEnd(ZcDbEntity* entity, const ZcGePoint2d& end) const {
  // The ends of a two-point placement are plan points already, so they are returned before the
  // entity is looked at.
  if (m_type == KxSt::kPlacementTwoPoints) return end;
  if (entity == nullptr) return kNoLocation;
  ConvertLocationFunc convert = placementConvertLocationFunc(m_type);
  if (convert == nullptr) return kNoLocation;
  // Other types have no ends, even when a converter is registered for them.
  if (m_type != KxSt::kPlacementGradeSE && m_type != KxSt::kPlacementGradeOE) return kNoLocation;
  // The copy carries the given end in place of the interpolated point: end.x as station or offset
  // and end.y as elevation, the layout set by initGradeSE and initGradeOE.
  KxStPlacement copy(*this);
  if (m_type == KxSt::kPlacementGradeSE)
    copy.m_station = end.x;
  else
    copy.m_offset = end.x;
  copy.m_elevation = end.y;
  ZcGePoint2d point = kNoLocation;
  convert(entity, copy, point, 1);
  return point;
}

ZcGePoint2d KxStPlacement::startLocationFromPlacement(ZcDbEntity* entity) const {
  return convertedEnd(entity, m_startPoint);
}

ZcGePoint2d KxStPlacement::endLocationFromPlacement(ZcDbEntity* entity) const {
  return convertedEnd(entity, m_endPoint);
}

ZcGePoint2d KxStPlacement::startLocationFromPlacement(const ZcDbObjectId& entityId) const {
  // A two-point placement does not need its entity, so it is not opened. For other types a null id
  // leads to kNoLocation through convertedEnd.
  if (m_type == KxSt::kPlacementTwoPoints || entityId.isNull()) return startLocationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  ZcDbEntity* entity = openEntity(entityId);
  if (entity == nullptr) return kNoLocation;
  const ZcGePoint2d result = startLocationFromPlacement(entity);
  entity->close();
  return result;
}

ZcGePoint2d KxStPlacement::endLocationFromPlacement(const ZcDbObjectId& entityId) const {
  if (m_type == KxSt::kPlacementTwoPoints || entityId.isNull()) return endLocationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  ZcDbEntity* entity = openEntity(entityId);
  if (entity == nullptr) return kNoLocation;
  const ZcGePoint2d result = endLocationFromPlacement(entity);
  entity->close();
  return result;
}

ZcGeVector2d KxStPlacement::directionFromPlacement(ZcDbEntity* entity) const {
  assertReadEnabled();
  // The x axis is the answer when the type has no direction of its own, the entity is not a curve
  // or no tangent is found.
  ZcGeVector2d result(1.0, 0.0);
  if (isPlacementOnEntity() != 0) {
    if (ZcDbCurve* curve = ZcDbCurve::cast(entity)) {
      ZcGePoint2d at = locationFromPlacement(entity);
      double station = 0.0;
      ZcGeVector2d tangent;
      // The station is an output the call requires; only the tangent is used here.
      if (kxgeGetCurveStationDirectionByPoint(curve, at, station, tangent) != 0) result = tangent;
    }
  } else if (isPlacementBetweenPoints() != 0) {
    // The ends are converted to plan before they are subtracted. Subtracting the stored points of
    // a grade placement would give a direction in station or offset against elevation, not in
    // plan.
    const ZcGePoint2d start = startLocationFromPlacement(entity);
    const ZcGePoint2d end = endLocationFromPlacement(entity);
    result = end - start;
  }
  return result.normalize(ZcGeContext::gTol);
}

ZcGeVector2d KxStPlacement::directionFromPlacement(const ZcDbObjectId& entityId) const {
  // Answered before the entity is opened.
  if (isCaсhed != 0) return direction;
  if (entityId.isNull()) return directionFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  ZcDbEntity* entity = openEntity(entityId);
  // An entity that does not open gives the same default direction as one without a tangent.
  if (entity == nullptr) return ZcGeVector2d(1.0, 0.0);
  const ZcGeVector2d result = directionFromPlacement(entity);
  entity->close();
  return result;
}

ZcGePoint3d KxStPlacement::locationFromPlacement3d(const ZcDbObjectId& entityId) const {
  // Types whose 3D point follows from their own fields are settled here, without opening the
  // entity. Note that kPlacementNone gives the origin, not kNoValue as the plan version does.
  switch (m_type) {
    case KxSt::kPlacementNone:
      return ZcGePoint3d(0.0, 0.0, 0.0);
    case KxSt::kPlacementCoordinate:
      return ZcGePoint3d(m_coordinate.x, m_coordinate.y, 0.0);
    case KxSt::kPlacementPoint:
      return ZcGePoint3d(m_coordinate.x, m_coordinate.y, m_elevation);
    case KxSt::kPlacementTwoPoints: {
      // The 3D line through both points, seen along Z: the point over the
      // plan point at the parameter. A line with no plan extent has no
      // such point.
      if (eq(m_startPoint, m_endPoint)) return ZcGePoint3d(0.0, 0.0, 0.0);
      const ZcGePoint2d plan = between(m_param);
      const double t = m_param;
      // The height uses the same parameter as the plan point: from 10 to 20 at 0.3 it is 13.
      return ZcGePoint3d(plan.x, plan.y, m_startElevation + t * (m_endElevation - m_startElevation));
    }
    default:
      break;
  }
  Zcad::ErrorStatus es = Zcad::eOk;
  ZcDbEntity* entity = openEntity(entityId, &es);
  if (entity == nullptr) kxst::failStatus(L"KxStPlacement", __LINE__, es);
  const ZcGePoint2d plan = locationFromPlacement(entity);
  // Stays 0 for types not placed on the entity itself. For those that are, an entity that is not a
  // curve gives kNoValue as height.
  double z = 0.0;
  if (isPlacementOnEntity() != 0) {
    ZcDbCurve* curve = ZcDbCurve::cast(entity);
    z = curve != nullptr ? kxgeGetCurveElevationByPoint2d(curve, plan) : KxSt::kNoValue;
  }
  // Closed only after the elevation is read, since `curve` is the same open object as `entity`.
  entity->close();
  return ZcGePoint3d(plan.x, plan.y, z);
}

// q must be in the same terms as the stored ends: plan for two points, station or offset against
// elevation for the grade types. The caller converts it first.
void KxStPlacement::applyBetween(const ZcGePoint2d& q, LocationPoint which) {
  switch (which) {
    case kLocationPoint:
      // Slides the label along the segment. The ends stay, and a point off the segment goes to its
      // nearest point on it.
      m_param = segmentParam(m_startPoint, m_endPoint, q);
      break;
    case kLocationStart:
      // m_param is kept when an end moves, so the label stays at the same fraction of the new
      // segment.
      m_startPoint = q;
      break;
    case kLocationEnd:
      m_endPoint = q;
      break;
    case kLocationMiddle: {
      // Moves the whole segment so that its middle lands on q, keeping its length, direction and
      // parameter. With ends (0,0) and (10,0) and q (7,2), the move is (2,2) and the ends become
      // (2,2) and (12,2).
      const ZcGePoint2d middle((m_startPoint.x + m_endPoint.x) / 2.0, (m_startPoint.y + m_endPoint.y) / 2.0);
      const ZcGeVector2d move = q - middle;
      m_startPoint += move;
      m_endPoint += move;
      break;
    }
  }
}

int KxStPlacement::updatePlacementFromLocation(const ZcGePoint3d& point, const ZcDbObjectId& entityId,
                                               LocationPoint which) {
  // The reverse of locationFromPlacement: keeps the type and works out new field values for the
  // given point. It returns 1 when the placement was updated; on 0 its fields are as before.
  const ZcGePoint2d plan(point.x, point.y);
  if (m_type == KxSt::kPlacementCoordinate || m_type == KxSt::kPlacementPoint) {
    // Only the plan part is taken; a kPlacementPoint keeps its elevation. `which` matters only to
    // the types with two ends.
    m_coordinate = plan;
    return 1;
  }
  if (m_type == KxSt::kPlacementTwoPoints) {
    applyBetween(plan, which);
    return 1;
  }
  ZcDbEntity* entity = openEntity(entityId);
  if (entity == nullptr) return 0;

  int result = 0;
  if (ConvertLocationFunc convert = placementConvertLocationFunc(m_type)) {
    // The converter writes its result to a copy, so a failed conversion leaves this placement
    // unchanged.
    KxStPlacement copy(*this);
    ZcGePoint2d at = plan;
    // The last argument, 0, asks for location to placement; `at` is the input here.
    result = convert(entity, copy, at, 0);
    if (result != 0) {
      // For a grade the converter gives one station or offset with an elevation, which is the
      // point to apply to the segment. Assigning the copy would leave the stored ends and
      // parameter as they were.
      if (m_type == KxSt::kPlacementGradeSE)
        applyBetween(ZcGePoint2d(copy.m_station, copy.m_elevation), which);
      else if (m_type == KxSt::kPlacementGradeOE)
        applyBetween(ZcGePoint2d(copy.m_offset, copy.m_elevation), which);
      else
        *this = copy;
    }
  } else if (ZcDbCurve* curve = ZcDbCurve::cast(entity)) {
    ZcGePoint3d onCurve;
    // The nearest point is sought as seen along Z, so a height difference between the point and
    // the curve does not shift the result. The final false keeps it within the curve rather than
    // on its extension.
    if (curve->getClosestPointTo(ZcGePoint3d(point.x, point.y, point.z), ZcGeVector3d(0.0, 0.0, 1.0), onCurve,
                                 false) == Zcad::eOk) {
      if (m_type == KxSt::kPlacementDistance) {
        double dist = 0.0;
        // Distance and parameter queries expect a point lying on the curve, so they get the
        // projected point and not the caller's.
        if (curve->getDistAtPoint(onCurve, dist) == Zcad::eOk) {
          m_distance = dist;
          result = 1;
        }
      } else if (m_type == KxSt::kPlacementParam) {
        KxDbCurveDecorator decorator(curve);
        double param = 0.0;
        if (decorator.getParamAtPoint(onCurve, param) == Zcad::eOk) {
          m_param = param;
          result = 1;
        }
      } else if (m_type == KxSt::kPlacementVertexIndex) {
        double param = 0.0;
        if (curve->getParamAtPoint(onCurve, param) == Zcad::eOk) {
          // Rounds to the nearest vertex: parameter 2.4 becomes trunc(2.9) = 2 and 2.6 becomes
          // trunc(3.1) = 3.
          m_vertexIndex = static_cast<int>(std::trunc(param + 0.5));
          result = 1;
        }
      }
    }
  }
  // The branches above set `result` instead of returning, so that each path after the open reaches
  // this close.
  entity->close();
  return result;
}

bool KxStPlacement::operator==(const KxStPlacement& other) const {
  assertReadEnabled();
  // A placement without a type equals nothing, not even itself, so two unset placements compare as
  // different.
  if (m_type == KxSt::kPlacementNone || other.m_type == KxSt::kPlacementNone || m_type != other.m_type) return false;
  // Compares the fields by type, since the others may hold leftovers of an earlier type. Indices
  // must match exactly, real values within the tolerance.
  switch (m_type) {
    case KxSt::kPlacementDistance:
      return eq(m_distance, other.m_distance);
    case KxSt::kPlacementParam:
      return eq(m_param, other.m_param);
    case KxSt::kPlacementVertexIndex:
    case KxSt::kPlacementPIIndex:
      return m_vertexIndex == other.m_vertexIndex;
    case KxSt::kPlacementElement:
    case KxSt::kPlacementNetworkCase:
      return m_elementIndex == other.m_elementIndex && eq(m_elementParam, other.m_elementParam);
    case KxSt::kPlacementCoordinate:
      return eq(m_coordinate, other.m_coordinate);
    case KxSt::kPlacementStationOffset:
    case KxSt::kPlacementCurveSO:
      return eq(m_station, other.m_station) && eq(m_offset, other.m_offset);
    case KxSt::kPlacementStationElevation:
    case KxSt::kPlacementGeologySE:
      return eq(m_station, other.m_station) && eq(m_elevation, other.m_elevation);
    case KxSt::kPlacementOffsetElevation:
      return eq(m_offset, other.m_offset) && eq(m_elevation, other.m_elevation);
    case KxSt::kPlacementGradeSE:
    case KxSt::kPlacementGradeOE:
      return eq(m_startPoint, other.m_startPoint) && eq(m_endPoint, other.m_endPoint) && eq(m_param, other.m_param);
    case KxSt::kPlacementPoint:
      return eq(m_coordinate, other.m_coordinate) && eq(m_elevation, other.m_elevation);
    case KxSt::kPlacementTwoPoints:
      return eq(m_startPoint, other.m_startPoint) && eq(m_endPoint, other.m_endPoint) && eq(m_param, other.m_param) &&
             eq(m_startElevation, other.m_startElevation) && eq(m_endElevation, other.m_endElevation);
    default:
      return false;
  }
}

// --- filing ---

Zcad::ErrorStatus KxStPlacement::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The record is the version, the type and then that type's fields. dwgInFields reads them in the
  // same order and widths, so a change to a case here needs the same change there, and a changed
  // layout needs a way to tell old records apart by version.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt16(m_type);
  switch (m_type) {
    case KxSt::kPlacementDistance:
      filer->writeDouble(m_distance);
      break;
    case KxSt::kPlacementParam:
      filer->writeDouble(m_param);
      break;
    case KxSt::kPlacementVertexIndex:
    case KxSt::kPlacementPIIndex:
      filer->writeInt32(m_vertexIndex);
      break;
    case KxSt::kPlacementElement:
    case KxSt::kPlacementNetworkCase:
      filer->writeInt32(m_elementIndex);
      filer->writeDouble(m_elementParam);
      break;
    case KxSt::kPlacementCoordinate:
      filer->writePoint2d(m_coordinate);
      break;
    case KxSt::kPlacementStationOffset:
      filer->writeDouble(m_station);
      filer->writeDouble(m_offset);
      break;
    case KxSt::kPlacementStationElevation:
    case KxSt::kPlacementGeologySE:
      filer->writeDouble(m_station);
      filer->writeDouble(m_elevation);
      break;
    case KxSt::kPlacementOffsetElevation:
      filer->writeDouble(m_offset);
      filer->writeDouble(m_elevation);
      break;
    case KxSt::kPlacementGradeSE:
    case KxSt::kPlacementGradeOE:
      filer->writePoint2d(m_startPoint);
      filer->writePoint2d(m_endPoint);
      filer->writeDouble(m_param);
      break;
    case KxSt::kPlacementPoint:
      filer->writePoint2d(m_coordinate);
      filer->writeDouble(m_elevation);
      break;
    case KxSt::kPlacementTwoPoints:
      filer->writePoint2d(m_startPoint);
      filer->writePoint2d(m_endPoint);
      filer->writeDouble(m_param);
      filer->writeDouble(m_startElevation);
      filer->writeDouble(m_endElevation);
      break;
    case KxSt::kPlacementCurveSO:
      filer->writeDouble(m_station);
      filer->writeDouble(m_offset);
      filer->writePoint2d(m_coordinate);
      break;
    // A type without a case, such as kPlacementNone, is filed as version and type alone.
    default:
      break;
  }
  // Single writes are not checked; the filer's own status carries the outcome to the caller.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxStPlacement::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  // The version decides whether the rest can be read, so an error here returns before a field is
  // touched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With version 0 no fields are read and the placement keeps its current values.
  if (version == 0) return filer->filerStatus();
  std::int16_t type = 0;
  // Read into a local, so that a failed read does not replace the current type.
  if (filer->readInt16(&type) != Zcad::eOk) return filer->filerStatus();
  m_type = type;
  // Only the fields of the type just read are replaced; the rest keep what they held before.
  switch (type) {
    case KxSt::kPlacementDistance:
      filer->readDouble(&m_distance);
      break;
    case KxSt::kPlacementParam:
      filer->readDouble(&m_param);
      break;
    case KxSt::kPlacementVertexIndex:
    case KxSt::kPlacementPIIndex:
      filer->readInt32(&m_vertexIndex);
      break;
    case KxSt::kPlacementElement:
    case KxSt::kPlacementNetworkCase:
      filer->readInt32(&m_elementIndex);
      filer->readDouble(&m_elementParam);
      break;
    case KxSt::kPlacementCoordinate:
      filer->readPoint2d(&m_coordinate);
      break;
    case KxSt::kPlacementStationOffset:
      filer->readDouble(&m_station);
      filer->readDouble(&m_offset);
      break;
    case KxSt::kPlacementStationElevation:
    case KxSt::kPlacementGeologySE:
      filer->readDouble(&m_station);
      filer->readDouble(&m_elevation);
      break;
    case KxSt::kPlacementOffsetElevation:
      filer->readDouble(&m_offset);
      filer->readDouble(&m_elevation);
      break;
    case KxSt::kPlacementGradeSE:
    case KxSt::kPlacementGradeOE:
      filer->readPoint2d(&m_startPoint);
      filer->readPoint2d(&m_endPoint);
      filer->readDouble(&m_param);
      break;
    case KxSt::kPlacementPoint:
      filer->readPoint2d(&m_coordinate);
      filer->readDouble(&m_elevation);
      break;
    case KxSt::kPlacementTwoPoints:
      filer->readPoint2d(&m_startPoint);
      filer->readPoint2d(&m_endPoint);
      filer->readDouble(&m_param);
      filer->readDouble(&m_startElevation);
      filer->readDouble(&m_endElevation);
      break;
    case KxSt::kPlacementCurveSO:
      filer->readDouble(&m_station);
      filer->readDouble(&m_offset);
      filer->readPoint2d(&m_coordinate);
      break;
    // No data is read for a type without a case, which matches what dwgOutFields writes for it.
    default:
      break;
  }
  return filer->filerStatus();
}

// --- the styles module's own converter ---

int kxstPlacementConvertCurveSO(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point, int toLocation) {
  ZcDbCurve* curve = ZcDbCurve::cast(entity);
  // Handles only its own type on a curve. Returning 0 leaves both the point and the placement
  // untouched.
  if (curve == nullptr || placement.placementType() != KxSt::kPlacementCurveSO) return 0;
  if (toLocation != 0) {
    double station = placement.station(), offset = placement.offset();
    ZcGePoint2d at;
    // Converts into a local, so `point` keeps the caller's value on failure; locationFromPlacement
    // counts on that for its kNoLocation.
    if (kxgeConvertCurveStationOffset(curve, station, offset, at, 1) == 0) return 0;
    point = at;
    return 1;
  }
  // The other direction: the point goes in and the station and offset come out.
  double station = KxSt::kNoValue, offset = KxSt::kNoValue;
  ZcGePoint2d at = point;
  if (kxgeConvertCurveStationOffset(curve, station, offset, at, 0) == 0) return 0;
  // Set only after the conversion has succeeded, so the placement never gets a new station with an
  // old offset.
  placement.setStation(station);
  placement.setOffset(offset);
  return 1;
}
