// KxGoBaseStations: station look-ups along the base of one section source
// data for a pass that converts many points (an analysis, a drawing, the
// labels). The base's plan is built once, when the look-up is made, and the
// ground line is asked once, at its first need, so a pass over N boreholes
// makes N queries instead of N plan builds. The answers are those of the
// source data's stationOffset, boreholeStation and boreholePosition. Make
// one per pass, while the source data is open: it does not follow later
// changes of the base or the ground line.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

#include <memory>

class KxDbGeologyExtendedData;
class KxRsAlignmentPlan;

class KxGoBaseStations {
public:
  explicit KxGoBaseStations(const KxDbGeologyExtendedData* source);
  ~KxGoBaseStations();
  KxGoBaseStations(const KxGoBaseStations&) = delete;
  KxGoBaseStations& operator=(const KxGoBaseStations&) = delete;

  ZcGePoint2d stationOffset(const ZcGePoint2d& planPoint) const;
  double boreholeStation(int index) const;
  ZcGePoint3d boreholePosition(int index, int useBoreholeElevation) const;

private:
  const KxDbGeologyExtendedData* m_source;
  int m_type = -1;
  bool m_baseOpens = false;
  // The plan of a section line or a cross-section sample line.
  std::unique_ptr<KxRsAlignmentPlan> m_plan;
  // The ground line: -1 not asked yet, else what getSectionProfile answered.
  mutable int m_groundStatus = -1;
  mutable ZcArray<ZcGePoint2d> m_ground;
};
