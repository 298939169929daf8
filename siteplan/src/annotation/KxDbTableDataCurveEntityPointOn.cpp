// The table of points along a curve: settings, the point list, rows,
// values and the record.
#include "KxDbTableDataCurveEntityPointOn.h"

#include "KxDbGeneralLabelEntity.h"
#include "KxTcCurveStations.h"
#include "KxTcObjectLinks.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <dbent/Curve.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <foundation/KxBsServices.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtCompare.h>

#include <cmath>

using PointOnTable = KxDbTableDataCurveEntityPointOn;

// Builds the rows of a table that lists points along one curve. The settings choose which sources
// give stations, that is distances along the curve; makeParamList gathers, sorts, filters and
// thins them and turns them into curve parameters. startCreateTable stores one row per parameter
// and holds the curve open, the value callbacks read the current row, and finishCreateTable closes
// the curve and empties the rows. The rows and the open curve are static, so one build must finish
// before another starts.
ZcArray<PointOnTable::TableItem> PointOnTable::feature_table_data;
ZcDbCurve* PointOnTable::feature_current_curve_entity = nullptr;

namespace {

// The curve comes back open for reading, so a caller that gets a non-null pointer must close it or
// keep it for a later close. A null id, an erased object or an object that is no curve gives
// nullptr.
ZcDbCurve* PtOpenCurve(const ZcDbObjectId& id) {
  ZcDbCurve* curve = nullptr;
  if (id.isNull() || zcdbOpenObject(curve, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return curve;
}

// A NaN, infinite, zero or negative step is refused, because the walk along a straight adds the
// step until it reaches the end.
bool PtStep(double step) { return std::isfinite(step) && step > 0.0; }

// A straight gives no more stations than this (a tiny step on a long
// straight).
constexpr int kPtMaxStationsPerStraight = 1000000;

// The stored start of the data range, also while the start is automatic.
double PtStoredRangeStart(const KxDbTableData& table) {
  if (table.useRangeAutoStart() == 0) return table.rangeStartValue();
  // The base answers 0 while the start is automatic; a copy with the
  // start made explicit tells the stored value.
  KxDbTableData copy(table);
  copy.setUseRangeAutoStart(0);
  return copy.rangeStartValue();
}

// Shared body of the simple setters. An equal value returns early, so setting the same step twice
// does not mark the table for update; write access is required either way. T is deduced from both
// the field and the value, so the two must have the same type.
template <class T>
void PtSet(PointOnTable& table, T& field, T value) {
  table.assertWriteEnabled();
  if (field == value) return;
  field = value;
  table.setNeedUpdate(1);
}

}  // namespace

PointOnTable::KxDbTableDataCurveEntityPointOn() {
  setName(CString(L"Ведомость точек на объекте"));
  m_arrayManualStation.setGrowLength(8);
}

// The rows and the open curve are static and not part of a copy. A new setting has to be added
// here, in the assignment and in both record methods, or it is lost on that path.
PointOnTable::KxDbTableDataCurveEntityPointOn(const PointOnTable& other)
    : KxDbTableData(other),
      m_curveEntityId(other.m_curveEntityId),
      m_useVertexStation(other.m_useVertexStation),
      m_useAdditionalStation(other.m_useAdditionalStation),
      m_additionalStationStep(other.m_additionalStationStep),
      m_additionalStationFromRange(other.m_additionalStationFromRange),
      m_useTangentStation(other.m_useTangentStation),
      m_tangentPointStep(other.m_tangentPointStep),
      m_useCurveStation(other.m_useCurveStation),
      m_curveChordHeight(other.m_curveChordHeight),
      m_useManualStation(other.m_useManualStation),
      m_arrayManualStation(other.m_arrayManualStation),
      m_useMinDistance(other.m_useMinDistance),
      m_minDistanceBetweenPoint(other.m_minDistanceBetweenPoint) {
  assertWriteEnabled();
}

PointOnTable& PointOnTable::operator=(const PointOnTable& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_curveEntityId = other.m_curveEntityId;
  m_useVertexStation = other.m_useVertexStation;
  m_useAdditionalStation = other.m_useAdditionalStation;
  m_additionalStationStep = other.m_additionalStationStep;
  m_additionalStationFromRange = other.m_additionalStationFromRange;
  m_useTangentStation = other.m_useTangentStation;
  m_tangentPointStep = other.m_tangentPointStep;
  m_useCurveStation = other.m_useCurveStation;
  m_curveChordHeight = other.m_curveChordHeight;
  m_useManualStation = other.m_useManualStation;
  m_arrayManualStation = other.m_arrayManualStation;
  m_useMinDistance = other.m_useMinDistance;
  m_minDistanceBetweenPoint = other.m_minDistanceBetweenPoint;
  return *this;
}

PointOnTable::~KxDbTableDataCurveEntityPointOn() = default;

KxSt::DocumentType PointOnTable::documentType() const {
  assertReadEnabled();
  return KxSt::kCurveEntityTablePointOn;
}

// --- settings ---

ZcDbObjectId PointOnTable::curveEntityId() const {
  assertReadEnabled();
  // Opening the curve is a test: the id is given out while it still leads to a readable curve,
  // otherwise null. The stored id stays as it is and is still what dwgOutFields files.
  ZcDbCurve* curve = PtOpenCurve(m_curveEntityId);
  if (curve == nullptr) return ZcDbObjectId::kNull;
  curve->close();
  return m_curveEntityId;
}

void PointOnTable::setCurveEntityId(const ZcDbObjectId& id) { PtSet(*this, m_curveEntityId, id); }
int PointOnTable::useVertexStation() const {
  assertReadEnabled();
  return m_useVertexStation;
}
void PointOnTable::setUseVertexStation(int use) { PtSet(*this, m_useVertexStation, use); }
int PointOnTable::useAdditionalStation() const {
  assertReadEnabled();
  return m_useAdditionalStation;
}
void PointOnTable::setUseAdditionalStation(int use) { PtSet(*this, m_useAdditionalStation, use); }
double PointOnTable::additionalStationStep() const {
  assertReadEnabled();
  return m_additionalStationStep;
}
void PointOnTable::setAdditionalStationStep(double step) { PtSet(*this, m_additionalStationStep, step); }
int PointOnTable::additionalStationFromRange() const {
  assertReadEnabled();
  return m_additionalStationFromRange;
}
void PointOnTable::setAdditionalStationFromRange(int use) { PtSet(*this, m_additionalStationFromRange, use); }
int PointOnTable::useTangentStation() const {
  assertReadEnabled();
  return m_useTangentStation;
}
void PointOnTable::setUseTangentStation(int use) { PtSet(*this, m_useTangentStation, use); }
double PointOnTable::tangentPointStep() const {
  assertReadEnabled();
  return m_tangentPointStep;
}
void PointOnTable::setTangentPointStep(double step) { PtSet(*this, m_tangentPointStep, step); }
int PointOnTable::useCurveStation() const {
  assertReadEnabled();
  return m_useCurveStation;
}
void PointOnTable::setUseCurveStation(int use) { PtSet(*this, m_useCurveStation, use); }
double PointOnTable::curveChordHeight() const {
  assertReadEnabled();
  return m_curveChordHeight;
}
void PointOnTable::setCurveChordHeight(double height) { PtSet(*this, m_curveChordHeight, height); }
int PointOnTable::useManualStation() const {
  assertReadEnabled();
  return m_useManualStation;
}
void PointOnTable::setUseManualStation(int use) { PtSet(*this, m_useManualStation, use); }
const ZcArray<double>& PointOnTable::arrayManualStation() const {
  assertReadEnabled();
  return m_arrayManualStation;
}
void PointOnTable::setArrayManualStation(const ZcArray<double>& stations) {
  assertWriteEnabled();
  // The stations may come in any order and with repeats, since makeParamList sorts and merges
  // them. No comparison is made, so each call marks the table for update.
  m_arrayManualStation = stations;
  setNeedUpdate(1);
}
int PointOnTable::useMinDistance() const {
  assertReadEnabled();
  return m_useMinDistance;
}
void PointOnTable::setUseMinDistance(int use) { PtSet(*this, m_useMinDistance, use); }
double PointOnTable::minDistanceBetweenPoint() const {
  assertReadEnabled();
  return m_minDistanceBetweenPoint;
}
void PointOnTable::setMinDistanceBetweenPoint(double distance) {
  PtSet(*this, m_minDistanceBetweenPoint, distance);
}

// --- the point list ---

void PointOnTable::makeParamList(ZcDbCurve* curve, ZcArray<double>& params) const {
  // The caller's array is emptied first. The sources then append to one unsorted list, which is
  // put in order further down. The curve must already be open for reading and stays open.
  params.setLogicalLength(0);
  const KxDbCurveDecorator decorator(curve);
  const KxTcCurveStations along(decorator);
  ZcArray<double> stations;
  if (m_useVertexStation != 0) along.vertexStations(stations);
  if (m_useAdditionalStation != 0) {
    // A step that is not above zero, or an origin of no value, gives only
    // the origin and the plan length (the decorator's walk).
    const double origin = m_additionalStationFromRange != 0 ? PtStoredRangeStart(*this) : 0.0;
    decorator.getPointDistArray(m_additionalStationStep, stations, origin);
  }
  int tangents = 0;
  const int segments = m_useTangentStation != 0 ? kxgeGetCurveSegCount(curve, &tangents) : 0;
  if (segments > 0 && tangents > 0 && PtStep(m_tangentPointStep)) {
    for (int i = 0; i < segments; ++i) {
      // A polyline in plan gives each straight's end stations from its
      // summed lengths (the stations of its end points, found faster);
      // other curves, and the closing straight of a closed curve, are asked
      // by the straight's points. The closing straight ends where the curve
      // starts, at station 0, so it gives its end station alone.
      double v = 0.0, w = 0.0;
      // The answer steers the rest: 0 skips the segment, above 0 means v and w hold its end
      // stations, below 0 sends it to the geometry query.
      int known = along.straightStations(i, v, w);
      if (known == 0) continue;
      if (known > 0 && i == segments - 1 && curve->isClosed()) known = -1;
      if (known < 0) {
        int kind = -1;
        ZcGeLineSeg2d line;
        ZcGeCircArc2d arc;
        double s0 = 0, s1 = 0, z0 = 0, z1 = 0;
        // Parameter i + 0.5 lies inside segment i, away from the vertices it shares with its
        // neighbours; segment 2 is asked at 2.5. Kind 0 is a straight.
        if (kxgeGetCurveSegType(curve, i + 0.5, kind, line, arc, s0, s1, z0, z1) == 0 || kind != 0) continue;
        v = decorator.station(line.startPoint());
        w = decorator.station(line.endPoint());
      }
      // A segment end without a station gives nothing.
      if (v == KxSt::kNoValue || w == KxSt::kNoValue) continue;
      // A straight from 10 to 25 with step 6 gives 10, 16 and 22, and the end 25 is added by
      // itself because the walk stops before it. When w is not above v, the end alone remains. The
      // count limit also ends a walk whose step is too small to change v in double precision.
      for (int n = 0; w > v && n < kPtMaxStationsPerStraight; ++n, v += m_tangentPointStep) stations.append(v);
      stations.append(w);
    }
  }
  if (m_useCurveStation != 0) {
    // The stored bounds are taken as curve parameters; a bound of no value
    // stands for the curve's own end.
    double from = PtStoredRangeStart(*this);
    // The qualified call goes past this class's override, which would answer an automatic end with
    // the curve's end station, not a parameter.
    double to = KxDbTableData::rangeEndValue();
    double startParam = 0.0;
    double endParam = 0.0;
    curve->getStartParam(startParam);
    curve->getEndParam(endParam);
    if (from == KxSt::kNoValue || !std::isfinite(from)) from = startParam;
    if (to == KxSt::kNoValue || !std::isfinite(to)) to = endParam;
    along.sampleStations(from, to, m_curveChordHeight, stations);
  }
  if (m_useManualStation != 0) stations.append(m_arrayManualStation);
  // Both ends of the range are added whatever options are on. rangeEndValue opens the same curve
  // again, which works because several readers may hold an object at once.
  stations.append(rangeStartValue());
  stations.append(rangeEndValue());

  // A NaN (a typed or filed station) would leave the sort undefined; it
  // lies at no point of the curve and gives no row either way.
  for (int i = stations.length() - 1; i >= 0; --i)
    if (std::isnan(stations[i])) stations.removeAt(i);
  // The merging and the thinning below compare neighbours, so they depend on ascending order.
  kxutQSortDouble(stations);
  ZcArray<double> kept;
  kept.setPhysicalLength(stations.length());
  for (int i = 0; i < stations.length(); ++i) {
    if (isInsideRange(stations[i]) == 0) continue;
    // Several sources can give the same point, such as a vertex that also ends a straight; the
    // later of two stations that agree within the general tolerance is dropped.
    if (i > 0 && isEqual(stations[i], stations[i - 1], ZcGeContext::gTol)) continue;
    kept.append(stations[i]);
  }
  // Thinning measures from the last station kept. With a distance of 5, the stations 0, 3, 10 and
  // 12 become 0 and 10: 3 is too near 0, and 12 is too near 10. The first station stays, the last
  // may go, and a list of one or two stations is left alone.
  if (m_useMinDistance != 0 && kept.length() > 2) {
    ZcArray<double> thinned;
    thinned.append(kept[0]);
    for (int i = 1; i < kept.length(); ++i)
      if (!(kept[i] - thinned.last() < m_minDistanceBetweenPoint)) thinned.append(kept[i]);
    kept = thinned;
  }
  for (int i = 0; i < kept.length(); ++i) {
    // A station that leads to no parameter is dropped, so params can be shorter than kept. Row
    // numbers are given afterwards and have no gaps.
    const double param = along.paramAtStation(kept[i]);
    if (param != KxSt::kNoValue) params.append(param);
  }
}

void PointOnTable::getParamArray(ZcArray<double>& params) const {
  assertReadEnabled();
  ZcDbCurve* curve = PtOpenCurve(m_curveEntityId);
  // Here the array keeps what the caller had in it, since makeParamList, which would empty it,
  // does not run.
  if (curve == nullptr) return;
  makeParamList(curve, params);
  curve->close();
}

int PointOnTable::approximateItemCount() const {
  assertReadEnabled();
  ZcDbCurve* curve = PtOpenCurve(m_curveEntityId);
  if (curve == nullptr) return 0;
  // The whole list is made and thrown away, so the count follows the same filters as the build.
  ZcArray<double> params;
  makeParamList(curve, params);
  curve->close();
  return params.length();
}

int PointOnTable::isDataUsingRange() const { return 1; }

double PointOnTable::rangeEndValue() const {
  assertReadEnabled();
  // An explicit end is the base's stored value. An automatic end is read from the curve on each
  // call, so it follows edits of the curve; without a readable curve it is kNoValue.
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  ZcDbCurve* curve = PtOpenCurve(m_curveEntityId);
  if (curve == nullptr) return KxSt::kNoValue;
  const double length = KxDbCurveDecorator(curve).endStation();
  curve->close();
  return length;
}

// --- building ---

int PointOnTable::startCreateTable(KxDbTableStyle*) const {
  feature_table_data.setLogicalLength(0);
  ZcDbCurve* curve = PtOpenCurve(m_curveEntityId);
  if (curve == nullptr) return 0;
  ZcArray<double> params;
  makeParamList(curve, params);
  for (int i = 0; i < params.length(); ++i) {
    TableItem item;
    item.rowNumber = i + 1;
    item.param = params[i];
    feature_table_data.append(item);
  }
  // The curve stays open from here until finishCreateTable, because the value callback reads it
  // for the rows.
  feature_current_curve_entity = curve;
  return 1;
}

int PointOnTable::itemCount() const { return feature_table_data.length(); }

void PointOnTable::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

void PointOnTable::finishCreateTable(KxDbTableStyle*) const {
  // Without this close the curve would stay open for reading and could not be opened for write
  // elsewhere. The null test lets the method also run after a failed start.
  if (feature_current_curve_entity != nullptr) feature_current_curve_entity->close();
  feature_current_curve_entity = nullptr;
  feature_table_data.setLogicalLength(0);
}

void PointOnTable::connectToTableStyleData(KxStFeatureData& data) {
  // Clearing comes before the callbacks and values are set, so connecting the same style twice
  // does not double its values.
  data.clearData();
  data.setFeatureGetValueFunc(&PointOnTable::layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&PointOnTable::layout_FeatureGetDataObjectInfo);
  data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер строки", nullptr), 1, 0, 0);
  KxDbGeneralLabelEntity::connectToLabelStyleDataPointOn(data, 1);
}

int PointOnTable::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const int i = currentItem();
  // A current row outside the rows (no build running) would read past them.
  if (i < 0 || i >= feature_table_data.length()) return 0;
  const TableItem& item = feature_table_data[i];
  if (name == L"Номер строки") {
    value = static_cast<long>(item.rowNumber);
    return 1;
  }
  if (feature_current_curve_entity == nullptr) return 0;
  // The label's point data is set up for this row's parameter just before the value is read, so
  // these two calls must keep their order.
  KxDbGeneralLabelEntity::layout_MakeFeatureDataPointOn(feature_current_curve_entity, item.param, nullptr);
  return KxDbGeneralLabelEntity::layout_FeatureGetValuePointOn(name, value, format);
}

int PointOnTable::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = feature_current_curve_entity != nullptr ? feature_current_curve_entity->objectId() : ZcDbObjectId::kNull;
  return 1;
}

// --- record ---

Zcad::ErrorStatus PointOnTable::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base part goes first, then the version, then the fields. dwgInFields reads in the same
  // order with the same types, so a change here needs its match there.
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(m_curveEntityId);
  filer->writeBoolean(m_useVertexStation);
  filer->writeBoolean(m_useAdditionalStation);
  filer->writeDouble(m_additionalStationStep);
  filer->writeBoolean(m_additionalStationFromRange);
  filer->writeBoolean(m_useTangentStation);
  filer->writeDouble(m_tangentPointStep);
  filer->writeBoolean(m_useCurveStation);
  filer->writeDouble(m_curveChordHeight);
  filer->writeBoolean(m_useManualStation);
  ZcGeDwgIO::outFields(filer, m_arrayManualStation);
  filer->writeBoolean(m_useMinDistance);
  filer->writeDouble(m_minDistanceBetweenPoint);
  return filer->filerStatus();
}

Zcad::ErrorStatus PointOnTable::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 1 is the one layout read here; with another number the table's own fields keep their
  // present values.
  if (version != 1) return filer->filerStatus();
  // The id is read into a local of the type the filer asks for and then copied to the member. A
  // soft pointer does not protect the curve from being erased, so the curve is opened and tested
  // before use.
  ZcDbSoftPointerId curve;
  filer->readSoftPointerId(&curve);
  m_curveEntityId = curve;
  filer->readBoolean(&m_useVertexStation);
  filer->readBoolean(&m_useAdditionalStation);
  filer->readDouble(&m_additionalStationStep);
  filer->readBoolean(&m_additionalStationFromRange);
  filer->readBoolean(&m_useTangentStation);
  filer->readDouble(&m_tangentPointStep);
  filer->readBoolean(&m_useCurveStation);
  filer->readDouble(&m_curveChordHeight);
  filer->readBoolean(&m_useManualStation);
  ZcGeDwgIO::inFields(filer, m_arrayManualStation);
  m_arrayManualStation.setGrowLength(8);
  filer->readBoolean(&m_useMinDistance);
  filer->readDouble(&m_minDistanceBetweenPoint);
  return filer->filerStatus();
}
