// The general label of a plan entity: its kinds, fields and filing, the
// choice of its segment style, its vocabulary of values and locations and
// their computation while it draws.
#include "KxDbGeneralLabelEntity.h"

#include "KxTcObjectLinks.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStXDataLinks.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Curve.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Interval.h>
#include <mfc/Variant.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtDatabase.h>
#include <mfc/Guid.h>

#include <cmath>

namespace {

// Implements a label attached to a plan curve, which describes a segment, a station with an
// offset, or a point on the curve. Drawing runs through one static block, layout_data:
// initLabelDraw fills it, the static layout_ callbacks answer the style's questions about values,
// locations and direction from it, and endLabelDraw resets it. Segment labels leave most of the
// block empty, and their callbacks look the segment up on each call. The value names offered to
// styles are plain strings that the callbacks compare again, so the tables and the comparisons
// have to change together. Because the block is shared, only one label can be in drawing at a
// time.
constexpr int kEntityLabelCoordinatePlacement = 4;
// With this placement the station and offset are the source and the point is computed from them;
// with the coordinate placement above the point is the source and the station is measured from it.
constexpr int kEntityLabelCurveSOPlacement = 14;
constexpr double kEntityLabelHalfPi = 1.57079632679489661923;

// Both coordinates have to hold the no-value number. The comparison uses the geometry library's
// default tolerance, unlike the exact vector test below.
bool EntityLabelIsNullPoint(const ZcGePoint2d& p) {
  return p.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
}

// An exact comparison is enough, because initLabelDraw assigns the no-value number to both
// components directly and never computes it.
bool EntityLabelIsNullVector(const ZcGeVector2d& v) { return v.x == KxSt::kNoValue && v.y == KxSt::kNoValue; }

// Layout data keeps directions as plain vectors; they become azimuths only here, when a style asks
// for the value.
double EntityLabelAzimuth(const ZcGeVector2d& v) {
  return kxgeDirectionToAzimuth(v.angle(), false, kEntityLabelHalfPi, true);
}

// A non-null result is open for read and belongs to the caller, who has to close it. A null id or
// a failed open gives null, and an object that is not a curve is closed here before null is
// returned.
ZcDbCurve* EntityLabelOpenCurve(const ZcDbObjectId& id) {
  ZcDbObject* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  if (ZcDbCurve* curve = ZcDbCurve::cast(object)) return curve;
  object->close();
  return nullptr;
}

// The default value of a type under a name, offered in the style editor.
void EntityLabelAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  // Only the type and the name matter at this point; the real value is supplied during drawing by
  // layout_FeatureGetValue, which is asked by the same name.
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// The name serves both as the caption offered to the style and as the key by which the value is
// later requested.
struct EntityLabelValueName {
  const wchar_t* name;
  KxSt::ValueType type;
};

// The three object totals are answered by layout_FeatureGetValue itself, the lengths and the
// direction by layout_FeatureGetValueTangent, and the rest by EntityLabelSegmentValue. A name
// changed only here would still be offered, but its request would return 0.
const EntityLabelValueName kEntityLabelTangentValues[] = {
    {L"Объект - общая длина", KxSt::kValueDistance}, {L"Объект - общая длина 3D", KxSt::kValueDistance},
    {L"Объект - общая площадь", KxSt::kValueDistance}, {L"Длина", KxSt::kValueDistance},
    {L"Длина 3D", KxSt::kValueDistance}, {L"Направление", KxSt::kValueDirection},
    {L"Уклон", KxSt::kValueGrade}, {L"Начало - Пикет", KxSt::kValueStation},
    {L"Начало - Расстояние", KxSt::kValueDistance}, {L"Начало - X", KxSt::kValueCoordinate},
    {L"Начало - Y", KxSt::kValueCoordinate}, {L"Начало - Z", KxSt::kValueElevation},
    {L"Конец - Пикет", KxSt::kValueStation}, {L"Конец - Расстояние", KxSt::kValueDistance},
    {L"Конец - X", KxSt::kValueCoordinate}, {L"Конец - Y", KxSt::kValueCoordinate},
    {L"Конец - Z", KxSt::kValueElevation},
};

// The grade and the station, distance, X, Y and Z of both ends come from the helper shared with
// tangents. The arc measures, the centre, the vertex and the end directions are answered in
// layout_FeatureGetValueCurve.
const EntityLabelValueName kEntityLabelCurveValues[] = {
    {L"Объект - общая длина", KxSt::kValueDistance}, {L"Объект - общая длина 3D", KxSt::kValueDistance},
    {L"Объект - общая площадь", KxSt::kValueDistance}, {L"Радиус", KxSt::kValueDistance},
    {L"Длина", KxSt::kValueDistance}, {L"Угол кривой", KxSt::kValueAngle},
    {L"Кривизна", KxSt::kValueDouble}, {L"Тангенс", KxSt::kValueDistance},
    {L"Длина хорды", KxSt::kValueDistance}, {L"Домер", KxSt::kValueDistance},
    {L"Биссектриса", KxSt::kValueDistance}, {L"Уклон", KxSt::kValueGrade},
    {L"ВУ кривой - X", KxSt::kValueCoordinate}, {L"ВУ кривой - Y", KxSt::kValueCoordinate},
    {L"Центр - X", KxSt::kValueCoordinate}, {L"Центр - Y", KxSt::kValueCoordinate},
    {L"Начало - Пикет", KxSt::kValueStation}, {L"Начало - Расстояние", KxSt::kValueDistance},
    {L"Начало - X", KxSt::kValueCoordinate}, {L"Начало - Y", KxSt::kValueCoordinate},
    {L"Начало - Z", KxSt::kValueElevation}, {L"Начало - Направление", KxSt::kValueDirection},
    {L"Конец - Пикет", KxSt::kValueStation}, {L"Конец - Расстояние", KxSt::kValueDistance},
    {L"Конец - X", KxSt::kValueCoordinate}, {L"Конец - Y", KxSt::kValueCoordinate},
    {L"Конец - Z", KxSt::kValueElevation}, {L"Конец - Направление", KxSt::kValueDirection},
};

// Station and distance are listed separately although both return the same number: their value
// types differ. The three elevations at the end come from the label's own fields, not from the
// curve.
const EntityLabelValueName kEntityLabelSOValues[] = {
    {L"Название", KxSt::kValueString}, {L"Описание", KxSt::kValueString},
    {L"Объект - общая длина", KxSt::kValueDistance}, {L"Объект - общая длина 3D", KxSt::kValueDistance},
    {L"Объект - общая площадь", KxSt::kValueDistance}, {L"Пикет", KxSt::kValueStation},
    {L"Смещение", KxSt::kValueDistance}, {L"Расстояние", KxSt::kValueDistance},
    {L"Расстояние 3D", KxSt::kValueDistance}, {L"Координата - X", KxSt::kValueCoordinate},
    {L"Координата - Y", KxSt::kValueCoordinate}, {L"Координата - Z", KxSt::kValueElevation},
    {L"Направление", KxSt::kValueDirection}, {L"Перпендикуляр", KxSt::kValueDirection},
    {L"Отметка - Проектная", KxSt::kValueElevation}, {L"Отметка - Рабочая", KxSt::kValueElevation},
    {L"Отметка - Существующая", KxSt::kValueElevation},
};

// There is no offset here, since the point lies on the curve. The last three entries get a value
// only on a KxDb3dPolyline that has an upper elevation at the point.
const EntityLabelValueName kEntityLabelPointOnValues[] = {
    {L"Название", KxSt::kValueString}, {L"Описание", KxSt::kValueString},
    {L"Объект - общая длина", KxSt::kValueDistance}, {L"Объект - общая длина 3D", KxSt::kValueDistance},
    {L"Объект - общая площадь", KxSt::kValueDistance}, {L"Пикет", KxSt::kValueStation},
    {L"Расстояние", KxSt::kValueDistance}, {L"Расстояние 3D", KxSt::kValueDistance},
    {L"Координата - X", KxSt::kValueCoordinate}, {L"Координата - Y", KxSt::kValueCoordinate},
    {L"Координата - Z", KxSt::kValueElevation}, {L"Направление", KxSt::kValueDirection},
    {L"Перпендикуляр", KxSt::kValueDirection}, {L"Отметка - Проектная", KxSt::kValueElevation},
    {L"Отметка - Рабочая", KxSt::kValueElevation}, {L"Отметка - Существующая", KxSt::kValueElevation},
    {L"СЛ разрыва - отметка верха", KxSt::kValueElevation}, {L"СЛ разрыва - отметка низа", KxSt::kValueElevation},
    {L"СЛ разрыва - разность отметок", KxSt::kValueElevation},
};

// With append equal to 0 the style data is rebuilt from nothing: cleared, given its callbacks,
// values and locations. With any other number only the value names are added, and the callbacks
// and locations already present stay as they are. The expression storage is attached in both
// cases.
template <std::size_t N>
void EntityLabelConnect(KxStFeatureData& data, int append, const EntityLabelValueName (&names)[N],
                        std::initializer_list<std::pair<const wchar_t*, unsigned long>> locations,
                        unsigned long insertion, KxTc::StyleType type) {
  if (append == 0) {
    data.clearData();
    // The callbacks are static and receive no label, which is why they depend on layout_data being
    // filled before a style calls them.
    data.setFeatureGetLocationFunc(&KxDbGeneralLabelEntity::layout_FeatureGetLocation);
    data.setFeatureGetValueFunc(&KxDbGeneralLabelEntity::layout_FeatureGetValue);
    data.setFeatureGetDataObjectInfoFunc(&KxDbGeneralLabelEntity::layout_FeatureGetDataObjectInfo);
    data.setFeatureGetDirectionFunc(&KxDbGeneralLabelEntity::layout_FeatureGetDirection);
  }
  for (const EntityLabelValueName& v : names) EntityLabelAppend(data, v.type, v.name);
  // Just one location is flagged as the insertion point. With insertion 23, locations 20, 21 and
  // 22 are appended with 0 and location 23 with 1.
  if (append == 0)
    for (const auto& [caption, number] : locations)
      data.locationAppend(CString(caption), number, number == insertion ? 1 : 0);
  kxtc::attachStyleExpressionStorage(data, type);
}

// Returns 0 and leaves the variant untouched when the number is the no-value marker, so that the
// marker is not printed as if it were a measurement.
int EntityLabelSetReal(COleVariant& value, double v) {
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

// A value that is always given.
int EntityLabelSetAny(COleVariant& value, double v) {
  value = v;
  return 1;
}

// Whether the name is that of a segment function (the segment values).
bool EntityLabelIs(const CString& name, const wchar_t* text) { return name == text; }

}  // namespace

// One block for all labels. Outside a draw its label and curve are null, and the value and
// location callbacks then return 0.
KxDbGeneralLabelEntity::LayoutData KxDbGeneralLabelEntity::layout_data;

// After a reset the point tests as null again, which sends markerPosition back to the placement
// instead of to the point of the label drawn last.
void KxDbGeneralLabelEntity::LayoutData::reset() {
  label = nullptr;
  curve = nullptr;
  stationOffset.set(KxSt::kNoValue, KxSt::kNoValue);
  point.set(KxSt::kNoValue, KxSt::kNoValue);
  elevation = KxSt::kNoValue;
  distance = KxSt::kNoValue;
  // The direction falls back to the x axis and not to no-value, so a reader always finds a usable
  // vector here.
  direction = ZcGeVector2d(1, 0);
  // These three are filled only for a break on a 3D polyline, so clearing them keeps one label's
  // break from showing up in the next.
  breakTop = breakBottom = breakDifference = KxSt::kNoValue;
}

// --- construction ---

KxDbGeneralLabelEntity::KxDbGeneralLabelEntity() = default;

// Builds a segment label. The base starts with the tangent style, and that style remains if the
// labeled object cannot be opened or is of a kind that setupCurrentLabelStyle does not recognise.
KxDbGeneralLabelEntity::KxDbGeneralLabelEntity(const ZcDbObjectId& styleTangentId, const ZcDbObjectId& styleCurveId,
                                               double param, const ZcDbObjectId& labeledObjectId)
    : KxDbLabel(styleTangentId, labeledObjectId), m_type(kSegment), m_styleTangentId(styleTangentId),
      m_styleCurveId(styleCurveId) {
  // The parameter has to be in place before the style is chosen, because on a polyline it selects
  // the segment whose kind decides the style.
  placement().initParam(param);
  setupCurrentLabelStyle();
}

// Builds a point-on label. The first four parameter types are the same as those of the segment
// constructor, so the unused last id is what tells the two overloads apart.
KxDbGeneralLabelEntity::KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                               double param, const ZcDbObjectId& labeledObjectId,
                                               const ZcDbObjectId& /*unused*/)
    : KxDbLabel(styleId, markerStyleId, labeledObjectId), m_type(kPointOn) {
  placement().initParam(param);
}

// Builds a station-offset label held by its coordinates; the station and offset are measured from
// the point at each draw.
KxDbGeneralLabelEntity::KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                               const ZcGePoint2d& point, const ZcDbObjectId& labeledObjectId)
    : KxDbLabel(styleId, markerStyleId, labeledObjectId), m_type(kStationOffset) {
  placement().initCoordinate(point);
}

// Builds a station-offset label held by its station and offset, so its point is computed anew from
// the curve at each draw and follows changes to the curve.
KxDbGeneralLabelEntity::KxDbGeneralLabelEntity(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                               double station, double offset, const ZcGePoint2d& point,
                                               const ZcDbObjectId& labeledObjectId)
    : KxDbLabel(styleId, markerStyleId, labeledObjectId), m_type(kStationOffset) {
  placement().initCurveSO(station, offset, point);
}

// The fields are copied by hand. A new field has to be added here, in the assignment operator and
// in both filing methods, or copies and saved drawings will lose it.
KxDbGeneralLabelEntity::KxDbGeneralLabelEntity(const KxDbGeneralLabelEntity& other)
    : KxDbLabel(other), m_type(other.m_type), m_styleTangentId(other.m_styleTangentId),
      m_styleCurveId(other.m_styleCurveId), m_elevationRed(other.m_elevationRed),
      m_elevationBlack(other.m_elevationBlack), m_surfaceNameRed(other.m_surfaceNameRed),
      m_surfaceNameBlack(other.m_surfaceNameBlack), m_autoUpdateElevationRed(other.m_autoUpdateElevationRed),
      m_autoUpdateElevationBlack(other.m_autoUpdateElevationBlack) {}

// Copies the same fields as the copy constructor, with the base part first.
KxDbGeneralLabelEntity& KxDbGeneralLabelEntity::operator=(const KxDbGeneralLabelEntity& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  m_styleTangentId = other.m_styleTangentId;
  m_styleCurveId = other.m_styleCurveId;
  m_elevationRed = other.m_elevationRed;
  m_elevationBlack = other.m_elevationBlack;
  m_surfaceNameRed = other.m_surfaceNameRed;
  m_surfaceNameBlack = other.m_surfaceNameBlack;
  m_autoUpdateElevationRed = other.m_autoUpdateElevationRed;
  m_autoUpdateElevationBlack = other.m_autoUpdateElevationBlack;
  return *this;
}

KxDbGeneralLabelEntity::~KxDbGeneralLabelEntity() = default;

// --- fields ---

KxDbGeneralLabelEntity::LabelEntityType KxDbGeneralLabelEntity::type() const {
  assertReadEnabled();
  return static_cast<LabelEntityType>(m_type);
}

ZcDbObjectId KxDbGeneralLabelEntity::styleTangentId() const {
  assertReadEnabled();
  return m_styleTangentId;
}

void KxDbGeneralLabelEntity::setStyleTangentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // The comparison has to come before the field is overwritten. If the label currently draws with
  // tangent style A, setting B switches the drawn style to B as well; compared afterwards, the
  // label would stay on A.
  if (styleId() == m_styleTangentId) setStyleId(id);
  m_styleTangentId = id;
}

ZcDbObjectId KxDbGeneralLabelEntity::styleCurveId() const {
  assertReadEnabled();
  return m_styleCurveId;
}

void KxDbGeneralLabelEntity::setStyleCurveId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Same order as in the tangent setter: the drawn style follows only if it is the old curve
  // style, so the old id must still be in the field.
  if (styleId() == m_styleCurveId) setStyleId(id);
  m_styleCurveId = id;
}

double KxDbGeneralLabelEntity::elevationRed() const {
  assertReadEnabled();
  return m_elevationRed;
}
void KxDbGeneralLabelEntity::setElevationRed(const double& value) {
  assertWriteEnabled();
  m_elevationRed = value;
}
double KxDbGeneralLabelEntity::elevationBlack() const {
  assertReadEnabled();
  return m_elevationBlack;
}
void KxDbGeneralLabelEntity::setElevationBlack(const double& value) {
  assertWriteEnabled();
  m_elevationBlack = value;
}
double KxDbGeneralLabelEntity::elevationWork() const {
  assertReadEnabled();
  // The work elevation is not stored but derived on each call: red 105.5 and black 103.0 give 2.5.
  // A change to either of the two changes it too.
  return m_elevationRed - m_elevationBlack;
}
void KxDbGeneralLabelEntity::setElevationWork(const double& work) {
  assertWriteEnabled();
  // The black elevation stays and the red one moves: with black at 103.0, a work elevation of 2.5
  // sets red to 105.5. Set black before work, because a later change of black alters the
  // difference again.
  m_elevationRed = m_elevationBlack + work;
}
CString KxDbGeneralLabelEntity::surfaceNameRed() const {
  assertReadEnabled();
  return m_surfaceNameRed;
}
void KxDbGeneralLabelEntity::setSurfaceNameRed(const CString& name) {
  assertWriteEnabled();
  m_surfaceNameRed = name;
}
CString KxDbGeneralLabelEntity::surfaceNameBlack() const {
  assertReadEnabled();
  return m_surfaceNameBlack;
}
void KxDbGeneralLabelEntity::setSurfaceNameBlack(const CString& name) {
  assertWriteEnabled();
  m_surfaceNameBlack = name;
}
int KxDbGeneralLabelEntity::isAutoUpdateElevationRed() const {
  assertReadEnabled();
  return m_autoUpdateElevationRed;
}
void KxDbGeneralLabelEntity::setAutoUpdateElevationRed(const int& value) {
  assertWriteEnabled();
  // The integer is kept as given, but it is filed as a boolean, so any nonzero value comes back as
  // 1 after a save and load.
  m_autoUpdateElevationRed = value;
}
int KxDbGeneralLabelEntity::isAutoUpdateElevationBlack() const {
  assertReadEnabled();
  return m_autoUpdateElevationBlack;
}
void KxDbGeneralLabelEntity::setAutoUpdateElevationBlack(const int& value) {
  assertWriteEnabled();
  m_autoUpdateElevationBlack = value;
}

int KxDbGeneralLabelEntity::fixCoordinateXY() const {
  assertReadEnabled();
  return placement().placementType() == kEntityLabelCoordinatePlacement ? 1 : 0;
}

// Switches the label between being held by its point and being held by station and offset,
// starting from the same point in both directions. Turning the fix off needs the labeled curve,
// because the station has to be measured on it.
void KxDbGeneralLabelEntity::setFixCoordinateXY(int fix) {
  assertWriteEnabled();
  if (fix == fixCoordinateXY()) return;
  // The point is read before either init call replaces the placement.
  ZcGePoint2d point = placement().coordinate();
  if (fix != 0) {
    placement().initCoordinate(point);
    return;
  }
  ZcDbObject* obj = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(obj, labeledObject(), ZcDb::kForRead);
  ZcDbCurve* curve = es == Zcad::eOk ? ZcDbCurve::cast(obj) : nullptr;
  // An object that opened but is not a curve has to be closed here, since the close at the end
  // goes through the curve pointer, which is null in this case.
  if (es == Zcad::eOk && curve == nullptr) {
    obj->close();
    es = Zcad::eNotThatKindOfClass;
  }
  // From here on the curve is used as open and non-null, so the failure call has to leave the
  // method.
  if (es != Zcad::eOk) kxst::failStatus(L"KxDbGeneralLabelEntity", 169, es);
  double station = 0.0;
  double offset = 0.0;
  // If the point cannot be converted to a station, the placement stays held by coordinates, no
  // error is reported, and fixCoordinateXY still returns 1. The curve is closed in both cases.
  if (kxgeConvertCurveStationOffset(curve, station, offset, point, 0) != 0)
    placement().initCurveSO(station, offset, point);
  curve->close();
}

// --- label protocol ---

ZcGePoint3d KxDbGeneralLabelEntity::markerPosition() const {
  assertReadEnabled();
  // A segment label has no point of its own in layout_data, so the base class places its marker.
  if (m_type != kStationOffset && m_type != kPointOn) return KxDbLabeling::markerPosition();
  // During drawing the point has already been computed and is reused; at other times it is worked
  // out from the placement and the labeled object. Either way the marker lies at elevation 0.
  if (!EntityLabelIsNullPoint(layout_data.point))
    return ZcGePoint3d(layout_data.point.x, layout_data.point.y, 0.0);
  const ZcGePoint2d p = placement().locationFromPlacement(labeledObject());
  return ZcGePoint3d(p.x, p.y, 0.0);
}

// Chooses between the tangent and the curve style by the kind of segment at the label's parameter.
// It does nothing for the other two label types, and the current style stays when the object
// cannot be opened or the segment is neither straight nor an arc.
void KxDbGeneralLabelEntity::setupCurrentLabelStyle() {
  if (m_type != kSegment) return;
  // Placed after the type test, so that labels of other types can make this call without being
  // open for write.
  assertWriteEnabled();
  ZcDbCurve* curve = EntityLabelOpenCurve(labeledObject());
  if (curve == nullptr) return;
  // 0 the tangent style, 1 the curve style, -1 the style stays.
  int chosen = -1;
  if (ZcDbLine::cast(curve) != nullptr || KxDbLine::cast(curve) != nullptr) {
    chosen = 0;
  } else if (ZcDbArc::cast(curve) != nullptr || KxDbArc::cast(curve) != nullptr) {
    chosen = 1;
  } else if (ZcDbPolyline* pline = ZcDbPolyline::cast(curve)) {
    // The whole part of the parameter is the segment index: 2.7 lies on segment 2.
    int index = static_cast<int>(placement().param());
    // An open polyline has one segment fewer than it has vertices. With 4 vertices the end point
    // has parameter 3, but the last segment is 2, so the index steps back. On a closed one segment
    // 3 exists and joins the last vertex to the first.
    if (!pline->isClosed() && static_cast<int>(pline->numVerts()) == index + 1) --index;
    // Segment kinds other than line and arc leave the choice at -1, which keeps the style already
    // set.
    const ZcDbPolyline::SegType kind = pline->segType(static_cast<unsigned int>(index));
    if (kind == ZcDbPolyline::kLine) chosen = 0;
    if (kind == ZcDbPolyline::kArc) chosen = 1;
  } else if (KxDb3dPolyline* poly3d = KxDb3dPolyline::cast(curve)) {
    int index = static_cast<int>(placement().param());
    // The same step back at the end vertex of an open polyline as above.
    if (!poly3d->isClosed() && poly3d->numVerts() == index + 1) --index;
    // Only kinds 0 and 1 lead to a choice, the tangent and the curve style respectively.
    const auto kind = static_cast<int>(poly3d->segType(index));
    if (kind == 0) chosen = 0;
    if (kind == 1) chosen = 1;
  }
  if (chosen >= 0) setStyleId(chosen == 0 ? m_styleTangentId : m_styleCurveId);
  // The curve was opened by EntityLabelOpenCurve, so this method has to close it; there is no
  // return between the open and this line.
  curve->close();
}

CString KxDbGeneralLabelEntity::labelTypeString() const {
  switch (m_type) {
    case kSegment: return CString(L"Подпись объекта - Сегмент");
    case kStationOffset: return CString(L"Подпись объекта - Пикет - Смещение");
    case kPointOn: return CString(L"Подпись объекта - Точка на объекте");
    default: return KxDbLabel::labelTypeString();
  }
}

CString KxDbGeneralLabelEntity::labeledObjectString() const { return CString(L"Объект"); }

Zcad::ErrorStatus KxDbGeneralLabelEntity::getClassID(GUID* pClsid) const {
  *pClsid = GUID{0xDAC1D2FF, 0x2AD2, 0x4F2C, {0xB5, 0xFA, 0x56, 0x30, 0x5C, 0xBA, 0x83, 0xC3}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeneralLabelEntity::subErase(bool erasing) {
  // While an undo is running, neither the base class step nor the changes to the lists are carried
  // out.
  if (isUndoing()) return Zcad::eOk;
  // The base step runs before the layer check, which is why a refusal below has to put the style
  // references back.
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  if (kxdbIsEntityLayerLocked(labeledObject())) {
    // The erase is refused: the label goes back on its style's list.
    appendStyleReferences();
    return Zcad::eOnLockedLayer;
  }
  // Erased or unerased, the label leaves its object's list; the next load
  // of the drawing connects it again.
  if (erasedByOwner == 0) kxstLabelRemoveConnection(CString(L"GENERAL_LABEL"), labeledObject(), objectId());
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbGeneralLabelEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order and types written here have to match dwgInFields exactly, since the record carries
  // no field names. The base class fields come first, then this class's own version number.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeHardPointerId(ZcDbHardPointerId(m_styleTangentId));
  filer->writeHardPointerId(ZcDbHardPointerId(m_styleCurveId));
  filer->writeDouble(m_elevationRed);
  filer->writeDouble(m_elevationBlack);
  filer->writeString(m_surfaceNameRed);
  filer->writeString(m_surfaceNameBlack);
  // Filed as a boolean, whereas the field itself is an integer.
  filer->writeBool(m_autoUpdateElevationRed != 0);
  filer->writeBool(m_autoUpdateElevationBlack != 0);
  // The individual writes are not checked; the filer's status at the end reports whether one of
  // them failed.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeneralLabelEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version 0 record ends at its version number, so the fields keep the values they already had.
  if (version < 1) return filer->filerStatus();
  // The filer reads hard pointers into their own id type, so both styles pass through these locals
  // before reaching the plain id fields.
  ZcDbHardPointerId tangent, curve;
  bool autoRed = true, autoBlack = true;
  // The byte is taken as filed, without a range check. A number outside the three known types ends
  // up in the default branches of the switches on the type.
  filer->readUInt8(&m_type);
  filer->readHardPointerId(&tangent);
  m_styleTangentId = tangent;
  filer->readHardPointerId(&curve);
  m_styleCurveId = curve;
  filer->readDouble(&m_elevationRed);
  filer->readDouble(&m_elevationBlack);
  filer->readString(m_surfaceNameRed);
  filer->readString(m_surfaceNameBlack);
  filer->readBool(&autoRed);
  m_autoUpdateElevationRed = autoRed ? 1 : 0;
  filer->readBool(&autoBlack);
  m_autoUpdateElevationBlack = autoBlack ? 1 : 0;
  return filer->filerStatus();
}

// --- drawing ---

void KxDbGeneralLabelEntity::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  // The kind of the style decides which names are connected, not the type of this label. Each call
  // passes or implies append 0, so the style's data is rebuilt completely.
  switch (kxtc::linkedStyleType(style->objectId())) {
    case KxTc::kStyleGeneralLabelTangent: connectToLabelStyleDataTangent(style->featureData(), 0); break;
    case KxTc::kStyleGeneralLabelCurve: connectToLabelStyleDataCurve(style->featureData(), 0); break;
    case KxTc::kStyleGeneralLabelSO: connectToLabelStyleDataSO(style->featureData()); break;
    case KxTc::kStyleGeneralLabelPointOn: connectToLabelStyleDataPointOn(style->featureData(), 0); break;
    default: break;
  }
}

// Prepares layout_data for one draw. A station-offset label gets its point, station, elevation,
// distance and direction here, a point-on label has them filled by layout_MakeFeatureDataPointOn,
// and a segment label needs only the three pointers.
void KxDbGeneralLabelEntity::initLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* entity) {
  ZcDbCurve* curve = entity != nullptr ? ZcDbCurve::cast(entity) : nullptr;
  // Set before any early return, because the callbacks of a segment label work from the label and
  // curve alone.
  layout_data.label = this;
  layout_data.curve = curve;
  layout_data.decorator = curve;
  if (m_type == kPointOn) {
    if (curve != nullptr) layout_MakeFeatureDataPointOn(curve, placement().param(), this);
    return;
  }
  if (m_type != kStationOffset || curve == nullptr) return;
  KxRsAlignmentPlan plan(curve, nullptr);
  if (placement().placementType() == kEntityLabelCoordinatePlacement) {
    // The stored point is fixed and the station and offset are measured from it, so editing the
    // curve changes the station shown but not the label's place.
    layout_data.point = placement().coordinate();
    double station = 0.0, offset = 0.0;
    plan.stationOffset(layout_data.point, station, offset);
    layout_data.stationOffset.set(station, offset);
  } else if (placement().placementType() == kEntityLabelCurveSOPlacement) {
    // Here the station and offset are fixed and the point follows from them, so editing the curve
    // moves the label.
    layout_data.stationOffset.set(placement().station(), placement().offset());
    layout_data.point = plan.pointLocation(placement().station(), placement().offset());
  }
  // The station is still no-value if the placement was of neither kind above; nothing along the
  // curve can then be computed.
  if (layout_data.stationOffset.x != KxSt::kNoValue) {
    // The offset is dropped to find the foot on the curve. For station 50 and offset 3, the
    // elevation, distance and direction are those of the curve at station 50, not of the point 3
    // units aside.
    const ZcGePoint2d onCurve = plan.pointLocation(layout_data.stationOffset.x, 0.0);
    layout_data.elevation = kxgeGetCurveElevationByPoint2d(curve, onCurve);
    layout_data.direction = plan.direction(layout_data.stationOffset.x);
    double dist = 0.0;
    // The distance query expects a point on the curve itself, so the curve's own elevation is used
    // as Z. If the query fails, the distance keeps its earlier value.
    if (curve->getDistAtPoint(ZcGePoint3d(onCurve.x, onCurve.y, layout_data.elevation), dist) == Zcad::eOk)
      layout_data.distance = dist;
  } else {
    layout_data.elevation = KxSt::kNoValue;
    layout_data.distance = KxSt::kNoValue;
    // This null vector is what makes layout_FeatureGetDirection fall back to the x axis.
    layout_data.direction = ZcGeVector2d(KxSt::kNoValue, KxSt::kNoValue);
  }
}

void KxDbGeneralLabelEntity::endLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* /*entity*/) {
  // Without this reset the block would go on pointing at a label and a curve after their draw had
  // ended.
  layout_data.reset();
}

// Fills layout_data for a parameter on a curve. It sets the label, curve and decorator itself, so
// it does not depend on initLabelDraw having run. Each query stands alone: one that fails leaves
// its own field as it was, and the others still count.
int KxDbGeneralLabelEntity::layout_MakeFeatureDataPointOn(ZcDbCurve* curve, double param,
                                                          KxDbGeneralLabelEntity* label) {
  layout_data.curve = curve;
  layout_data.label = label;
  layout_data.decorator = curve;
  ZcGePoint3d p;
  if (layout_data.decorator.getPointAtParam(param, p) == Zcad::eOk) {
    layout_data.point.set(p.x, p.y);
    layout_data.elevation = p.z;
  }
  double dist = 0.0;
  if (layout_data.decorator.getDistAtParam(param, dist) == Zcad::eOk) layout_data.distance = dist;
  // The decorator takes the label's parameter directly, while the functions below work on the bare
  // curve and need it converted to the curve's own parameter.
  const double curveParam = layout_data.decorator.curveParam(param);
  double station = 0.0;
  ZcGeVector2d direction;
  if (kxgeGetCurveStationDirectionByParam(curve, curveParam, station, direction) != 0) {
    // Only the station is set; the offset keeps its earlier value, as this kind of label does not
    // offer one.
    layout_data.stationOffset.x = station;
    layout_data.direction = direction;
  }
  if (const KxDb3dPolyline* poly = KxDb3dPolyline::cast(curve)) {
    layout_data.breakTop = poly->elevationUpAtParam(curveParam);
    // Without an upper elevation there is no break here, and the bottom and difference are
    // skipped; otherwise the difference would be computed from the no-value marker. With top 12.5
    // and bottom 11.0 it is 1.5.
    if (layout_data.breakTop != KxSt::kNoValue) {
      layout_data.breakBottom = poly->elevationAtParam(curveParam);
      layout_data.breakDifference = layout_data.breakTop - layout_data.breakBottom;
    }
  }
  return 1;
}

// --- vocabulary ---

void KxDbGeneralLabelEntity::connectToLabelStyleDataTangent(KxStFeatureData& data, int append) {
  // The numbers are the codes that layout_FeatureGetLocation tests, so the two places have to
  // agree. 23 is the label's own point and the insertion default.
  EntityLabelConnect(data, append, kEntityLabelTangentValues,
                     {{L"Начало", 20}, {L"Середина", 21}, {L"Конец", 22}, {L"Точка подписи", 23}}, 23,
                     KxTc::kStyleGeneralLabelTangent);
}

void KxDbGeneralLabelEntity::connectToLabelStyleDataCurve(KxStFeatureData& data, int append) {
  // Adds 30 and 31, the centre and the vertex, to the tangent's locations. They are computed only
  // when the segment is an arc.
  EntityLabelConnect(data, append, kEntityLabelCurveValues,
                     {{L"Начало", 20}, {L"Середина", 21}, {L"Конец", 22}, {L"Центр кривой", 30},
                      {L"Вершина угла", 31}, {L"Точка подписи", 23}},
                     23, KxTc::kStyleGeneralLabelCurve);
}

void KxDbGeneralLabelEntity::connectToLabelStyleDataSO(KxStFeatureData& data) {
  // This vocabulary cannot be appended to another one: 0 is fixed here, so the style data is
  // cleared each time.
  EntityLabelConnect(data, 0, kEntityLabelSOValues, {{L"Точка подписи", 10}}, 10, KxTc::kStyleGeneralLabelSO);
}

void KxDbGeneralLabelEntity::connectToLabelStyleDataPointOn(KxStFeatureData& data, int append) {
  EntityLabelConnect(data, append, kEntityLabelPointOnValues, {{L"Точка подписи", 40}}, 40,
                     KxTc::kStyleGeneralLabelPointOn);
}

// Answers a style's request for a value by name, with 0 meaning that no value is available. Names
// common to all label types are tried first, and the rest go to the function for the label's type.
int KxDbGeneralLabelEntity::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                   const KxStValue* format) {
  KxDbGeneralLabelEntity* label = layout_data.label;
  ZcDbCurve* curve = layout_data.curve;
  // Outside a draw, or when the labeled entity is not a curve, there is nothing to measure.
  if (label == nullptr || curve == nullptr) return 0;
  if (EntityLabelIs(name, L"Название")) {
    value = COleVariant(label->name().GetString());
    return 1;
  }
  if (EntityLabelIs(name, L"Описание")) {
    value = COleVariant(label->description().GetString());
    return 1;
  }
  if (EntityLabelIs(name, L"Объект - общая длина")) return EntityLabelSetReal(value, layout_data.decorator.length2d());
  if (EntityLabelIs(name, L"Объект - общая длина 3D"))
    return EntityLabelSetReal(value, layout_data.decorator.length3d());
  if (EntityLabelIs(name, L"Объект - общая площадь")) {
    double area = 0.0;
    // A curve that cannot give an area makes the value unavailable instead of zero.
    if (curve->getArea(area) != Zcad::eOk) return 0;
    value = area;
    return 1;
  }
  // This name is in none of the tables above, yet a request for it is answered.
  if (EntityLabelIs(name, L"Парам")) {
    value = label->placement().param();
    return 1;
  }
  switch (label->m_type) {
    case kStationOffset: return layout_FeatureGetValueSO(name, value, format);
    case kPointOn: return layout_FeatureGetValuePointOn(name, value, format);
    case kSegment: {
      int kind = -1;
      ZcGeLineSeg2d line;
      ZcGeCircArc2d arc;
      double s0 = 0.0, s1 = 0.0, z0 = 0.0, z1 = 0.0;
      // The segment is looked up anew for each value. The call yields its kind, its line or arc,
      // and the distances and elevations of its two ends.
      if (kxgeGetCurveSegType(curve, label->placement().param(), kind, line, arc, s0, s1, z0, z1) == 0) return 0;
      if (kind == 0) return layout_FeatureGetValueTangent(name, value, line, s0, s1, z0, z1);
      if (kind == 1) return layout_FeatureGetValueCurve(name, value, arc, s0, s1, z0, z1);
      // A segment that is neither a line nor an arc returns 1 with the variant unchanged.
      return 1;
    }
    default: return 1;
  }
}

namespace {

// The values both segment kinds share: grade, stations, distances and the
// ends' coordinates and elevations; -1 when the name is none of them.
int EntityLabelSegmentValue(const CString& name, COleVariant& value, const ZcGePoint2d& start, const ZcGePoint2d& end,
                            double s0, double s1, double z0, double z1) {
  if (name == L"Уклон") {
    // A plain ratio of rise to length along the curve, not a percentage: from elevation 100 to 101
    // between distances 20 and 70 the grade is 1 / 50 = 0.02.
    value = (z1 - z0) / (s1 - s0);
    return 1;
  }
  // The station of an end is its distance along the curve, so both names give the same number.
  if (name == L"Начало - Пикет" || name == L"Начало - Расстояние") return EntityLabelSetAny(value, s0);
  if (name == L"Конец - Пикет" || name == L"Конец - Расстояние") return EntityLabelSetAny(value, s1);
  if (name == L"Начало - Z") return EntityLabelSetAny(value, z0);
  if (name == L"Конец - Z") return EntityLabelSetAny(value, z1);
  if (name == L"Начало - X" || name == L"Начало - Y") {
    // Coordinates pass through the translation as a whole point, and the requested axis is picked
    // afterwards.
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(start);
    value = name == L"Начало - X" ? p.x : p.y;
    return 1;
  }
  if (name == L"Конец - X" || name == L"Конец - Y") {
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(end);
    value = name == L"Конец - X" ? p.x : p.y;
    return 1;
  }
  // -1 keeps an unknown name apart from 0, which means a missing value; the callers turn it into
  // their own result.
  return -1;
}

}  // namespace

int KxDbGeneralLabelEntity::layout_FeatureGetValueTangent(const CString& name, COleVariant& value,
                                                          const ZcGeLineSeg2d& line, double startDistance,
                                                          double endDistance, double startElevation,
                                                          double endElevation) {
  const ZcGePoint2d a = line.startPoint();
  const ZcGePoint2d b = line.endPoint();
  if (name == L"Длина") {
    // The plan length between the ends, without their elevations.
    value = a.distanceTo(b);
    return 1;
  }
  if (name == L"Длина 3D") {
    // Combines the plan points with the end elevations: a plan length of 30 and a rise of 40 give
    // 50.
    value = ZcGePoint3d(a.x, a.y, startElevation).distanceTo(ZcGePoint3d(b.x, b.y, endElevation));
    return 1;
  }
  if (name == L"Направление") {
    value = KxRsPlanEntityTangent(line).azimuth();
    return 1;
  }
  const int shared =
      EntityLabelSegmentValue(name, value, a, b, startDistance, endDistance, startElevation, endElevation);
  // An unknown name becomes 0, meaning no value.
  return shared < 0 ? 0 : shared;
}

int KxDbGeneralLabelEntity::layout_FeatureGetValueCurve(const CString& name, COleVariant& value,
                                                        const ZcGeCircArc2d& arc, double startDistance,
                                                        double endDistance, double startElevation,
                                                        double endElevation) {
  // Derives the arc measures, such as tangent, chord and bisector, from the arc alone; elevations
  // play no part in them.
  const KxRsPlanEntityCurve curve(arc);
  const ZcGePoint2d a = arc.startPoint();
  const ZcGePoint2d b = arc.endPoint();
  if (name == L"Радиус") return EntityLabelSetAny(value, arc.radius());
  if (name == L"Длина") return EntityLabelSetAny(value, curve.length());
  if (name == L"Угол кривой") return EntityLabelSetAny(value, curve.angle());
  if (name == L"Кривизна") return EntityLabelSetAny(value, curve.degree());
  if (name == L"Тангенс") return EntityLabelSetAny(value, curve.tangent());
  if (name == L"Длина хорды") return EntityLabelSetAny(value, curve.chord());
  if (name == L"Домер") return EntityLabelSetAny(value, curve.middleOrdinate());
  if (name == L"Биссектриса") return EntityLabelSetAny(value, curve.bisectrix());
  if (name == L"ВУ кривой - X" || name == L"ВУ кривой - Y") {
    // The curve's vertex, which is also returned as location 31.
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(curve.intersection());
    value = name == L"ВУ кривой - X" ? p.x : p.y;
    return 1;
  }
  if (name == L"Центр - X" || name == L"Центр - Y") {
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(arc.center());
    value = name == L"Центр - X" ? p.x : p.y;
    return 1;
  }
  if (name == L"Начало - Направление") return EntityLabelSetAny(value, curve.startAzimuth());
  if (name == L"Конец - Направление") return EntityLabelSetAny(value, curve.endAzimuth());
  const int shared =
      EntityLabelSegmentValue(name, value, a, b, startDistance, endDistance, startElevation, endElevation);
  // As for tangents, a name known to neither function gives 0.
  return shared < 0 ? 0 : shared;
}

namespace {

// The values of a point on the curve shared by the station-offset and the
// point-on kinds; -1 when the name is none of them.
int EntityLabelPointValue(const CString& name, COleVariant& value, bool stationOffsetKind) {
  const auto& d = KxDbGeneralLabelEntity::layout_data;
  const double station = d.stationOffset.x;
  // Both names return the station, or 0 when none was found.
  if (name == L"Пикет" || name == L"Расстояние") return EntityLabelSetReal(value, station);
  if (name == L"Расстояние 3D") {
    // The two label types differ here: the station-offset type reports a missing distance as 0,
    // while the point-on type hands over the number as it stands. The elevation below follows the
    // same split.
    if (stationOffsetKind) return EntityLabelSetReal(value, d.distance);
    value = d.distance;
    return 1;
  }
  if (name == L"Координата - X" || name == L"Координата - Y") {
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(d.point);
    value = name == L"Координата - X" ? p.x : p.y;
    return 1;
  }
  if (name == L"Координата - Z") {
    if (stationOffsetKind) return EntityLabelSetReal(value, d.elevation);
    value = d.elevation;
    return 1;
  }
  if (name == L"Направление" || name == L"Перпендикуляр") {
    // The direction is computed together with the station, so without a station there is none to
    // report.
    if (station == KxSt::kNoValue) return 0;
    // The perpendicular is the direction turned a quarter turn counterclockwise, to the left of
    // the curve: (1, 0) becomes (0, 1).
    const ZcGeVector2d v = name == L"Направление" ? d.direction : ZcGeVector2d(-d.direction.y, d.direction.x);
    value = EntityLabelAzimuth(v);
    return 1;
  }
  const KxDbGeneralLabelEntity* label = d.label;
  if (name == L"Отметка - Проектная" || name == L"Отметка - Рабочая" || name == L"Отметка - Существующая") {
    if (label == nullptr) return 0;
    // Taken from the label's fields through its getters: red is the design elevation, black the
    // existing one, and work their difference.
    value = name == L"Отметка - Проектная" ? label->elevationRed()
            : name == L"Отметка - Рабочая" ? label->elevationWork()
                                            : label->elevationBlack();
    return 1;
  }
  return -1;
}

}  // namespace

int KxDbGeneralLabelEntity::layout_FeatureGetValueSO(const CString& name, COleVariant& value,
                                                     const KxStValue* /*format*/) {
  // Handled here and not in the shared function, because only this label type has an offset.
  if (name == L"Смещение") return EntityLabelSetReal(value, layout_data.stationOffset.y);
  const int shared = EntityLabelPointValue(name, value, true);
  // An unknown name returns 1 with the variant unchanged, whereas the segment functions return 0
  // for it.
  return shared < 0 ? 1 : shared;
}

int KxDbGeneralLabelEntity::layout_FeatureGetValuePointOn(const CString& name, COleVariant& value,
                                                          const KxStValue* /*format*/) {
  // All three are no-value away from a break, and the request then returns 0.
  if (name == L"СЛ разрыва - отметка верха") return EntityLabelSetReal(value, layout_data.breakTop);
  if (name == L"СЛ разрыва - отметка низа") return EntityLabelSetReal(value, layout_data.breakBottom);
  if (name == L"СЛ разрыва - разность отметок") return EntityLabelSetReal(value, layout_data.breakDifference);
  const int shared = EntityLabelPointValue(name, value, false);
  // Unknown names are treated as in the station-offset function: 1, with nothing written.
  return shared < 0 ? 1 : shared;
}

// Turns a location number into a plan point: 10, 23 and 40 are the label's own point for the three
// vocabularies, while 20 to 22 and 30 to 31 are points of the segment under the label.
int KxDbGeneralLabelEntity::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                      const KxRsLabelEntity* /*component*/) {
  KxDbGeneralLabelEntity* label = layout_data.label;
  ZcDbCurve* curve = layout_data.curve;
  if (label == nullptr) return 0;
  // The search starts from the caller's point, so an unknown number, or one that does not fit the
  // segment such as 30 on a line, hands that point back unchanged.
  ZcGePoint2d found = point;
  if (number == 10 || number == 23 || number == 40) {
    // The cast selects the variant that works on an open entity; markerPosition uses the one that
    // takes an id.
    found = label->placement().locationFromPlacement(static_cast<ZcDbEntity*>(curve));
  } else if (number == 20 || number == 21 || number == 22 || number == 30 || number == 31) {
    if (curve == nullptr) return 0;
    int kind = -1;
    ZcGeLineSeg2d line;
    ZcGeCircArc2d arc;
    double s0 = 0.0, s1 = 0.0, z0 = 0.0, z1 = 0.0;
    if (kxgeGetCurveSegType(curve, label->placement().param(), kind, line, arc, s0, s1, z0, z1) == 0) return 0;
    if (kind == 0) {
      if (number == 20) found = line.startPoint();
      if (number == 22) found = line.endPoint();
      // Half the vector from start to end: between (0, 0) and (10, 4) it is (5, 2).
      if (number == 21) found = line.startPoint() + (line.endPoint() - line.startPoint()) / 2.0;
    } else if (kind == 1) {
      ZcGeInterval interval;
      arc.getInterval(interval);
      if (number == 20) found = arc.startPoint();
      if (number == 22) found = arc.endPoint();
      // The middle of the arc's parameter interval.
      if (number == 21) found = arc.evalPoint((interval.lowerBound() + interval.upperBound()) / 2.0);
      if (number == 30) found = arc.center();
      // The same vertex that the curve values report, but without their coordinate translation.
      if (number == 31) found = KxRsPlanEntityCurve(arc).intersection();
    }
  }
  // The point is written even when it is null, so a caller should use it only if the result is 1.
  point = found;
  return EntityLabelIsNullPoint(point) ? 0 : 1;
}

// Gives the direction along which the label is laid out. Once a label is set it succeeds and
// yields at least the x axis.
int KxDbGeneralLabelEntity::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  KxDbGeneralLabelEntity* label = layout_data.label;
  if (label == nullptr) return 0;
  direction = ZcGeVector2d(1, 0);
  if (label->m_type == kStationOffset || label->m_type == kPointOn) {
    // A null vector, left when the station could not be found, keeps the x axis set above.
    if (!EntityLabelIsNullVector(layout_data.direction)) direction = layout_data.direction;
  } else if (layout_data.curve != nullptr) {
    // initLabelDraw computes no direction for a segment label, so it is taken from the placement
    // on request.
    direction = label->placement().directionFromPlacement(layout_data.curve);
  }
  return 1;
}

int KxDbGeneralLabelEntity::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  // Without a curve the id is null, but the result is still 1, so a caller has to test the id
  // itself.
  id = layout_data.curve != nullptr ? layout_data.curve->objectId() : ZcDbObjectId::kNull;
  return 1;
}
