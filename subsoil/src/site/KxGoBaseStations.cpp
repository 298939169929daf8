// Station look-ups along a section's base with its plan built once.
#include "KxGoBaseStations.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxGoGroundCrossing.h"
#include "KxGoSampleBase.h"

#include "KxDbAlignment.h"
#include "KxDbSampleLine.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>

#include <algorithm>

// Answers station and offset questions for plan points and boreholes along the object a section is
// based on. The constructor opens that base once, notes whether it opened and, for types 0 and 2,
// builds its plan. stationOffset then works from the kept plan for type 0 and opens the base again
// for types 1 and 2. The borehole look-ups send borehole positions through stationOffset, and the
// ground line is fetched at the first look-up that needs it. The source is read again on later
// calls, so it has to outlive this object.
KxGoBaseStations::KxGoBaseStations(const KxDbGeologyExtendedData* source) : m_source(source) {
  if (source == nullptr) return;
  m_type = source->sampleObjectType();
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, source->sampleObjectId(), ZcDb::kForRead) != Zcad::eOk) return;
  m_baseOpens = true;
  if (m_type == 0) {
    if (auto* line = KxDbGeologySampleLine::cast(base)) {
      m_plan = std::make_unique<KxRsAlignmentPlan>();
      line->appendPlan(*m_plan);
    }
  } else if (m_type == 2) {
    if (auto* sample = KxDbSampleLine::cast(base)) {
      // The plan of the line's plan polyline, as the source data builds it.
      m_plan = std::make_unique<KxRsAlignmentPlan>();
      const ZcGePolyline2d line = sample->polyline();
      // An empty polyline leaves a plan without pieces, not a null plan, so type 2 still passes
      // the null test in stationOffset.
      if (line.numControlPoints() > 0) m_plan->append(line);
    }
  }
  base->close();
}

KxGoBaseStations::~KxGoBaseStations() = default;

ZcGePoint2d KxGoBaseStations::stationOffset(const ZcGePoint2d& planPoint) const {
  // No-value marks a base that did not open; a base of an unsupported type or class gives (0, 0)
  // instead.
  if (!m_baseOpens) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  if (m_type == 0) return m_plan != nullptr ? m_plan->stationOffset(planPoint) : ZcGePoint2d(0, 0);
  if (m_type != 1 && m_type != 2) return ZcGePoint2d(0, 0);
  // An alignment keeps its own plan; a sample line measures the station
  // from its crossing with its alignment, which it answers itself.
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_source->sampleObjectId(), ZcDb::kForRead) != Zcad::eOk) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  ZcGePoint2d result(0, 0);
  if (m_type == 1) {
    if (auto* alignment = KxDbAlignment::cast(base)) result = alignment->stationOffset(planPoint);
  } else if (auto* sample = KxDbSampleLine::cast(base); sample != nullptr && m_plan != nullptr) {
    result = kxgo::sampleLineStationOffset(sample, planPoint);
  }
  base->close();
  return result;
}

double KxGoBaseStations::boreholeStation(int index) const {
  // Flag 1 takes the mouth as it is: only x and y count here, and a ground elevation would cost a
  // second stationOffset call.
  const ZcGePoint3d p = boreholePosition(index, 1);
  return stationOffset(ZcGePoint2d(p.x, p.y)).x;
}

ZcGePoint3d KxGoBaseStations::boreholePosition(int index, int useBoreholeElevation) const {
  const ZcGePoint3d none(KxSt::kNoValue, KxSt::kNoValue, 0);
  if (m_source == nullptr || index < 0 || index >= m_source->boreholeCount()) return none;
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, m_source->boreholeId(index), ZcDb::kForRead) != Zcad::eOk) return none;
  const ZcGePoint3d mouth = borehole->position();
  borehole->close();
  if (useBoreholeElevation) return mouth;
  // A negative status means not asked yet. The answer is kept, zero included, so later boreholes
  // do not build the profile again.
  if (m_groundStatus < 0) m_groundStatus = m_source->getSectionProfile(m_ground);
  if (m_groundStatus == 0) return mouth;
  const double station = stationOffset(ZcGePoint2d(mouth.x, mouth.y)).x;
  double z = 0.0;
  if (kxgo::groundElevationAt(m_ground, station, z)) return ZcGePoint3d(mouth.x, mouth.y, z);
  return mouth;
}
