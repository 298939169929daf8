// KxRsSuperElevationCurve: the superelevation design of one circular curve of
// an alignment's plan: the road cross-section it is designed for (lane
// counts, normal widths and normal cross grades of the lanes and shoulders,
// the grades as positive magnitudes), the name of the norm table that
// governs it, the runoff lengths and shifts the user may impose, and the
// critical stations at which the design fixes the cross-section. The
// alignment's superelevation (KxRsSuperElevation) owns one per designed
// curve, finds it by its identifier and reaches the plan through it.
//
// The design's calculation is that of a two-lane road (alignType 0): the
// runoff before and after the curve chosen by the neighbouring plan elements
// (a full runoff next to a long tangent, a transition towards a curve
// turning the same way, a partial runoff towards one turning the other
// way), the widening of the lanes by the norm table, and the normal section
// at the alignment's start and end when the curve is the first or last.
// For a curve turning clockwise the high (raised) side is the left side.
// Its notes and failures go to the module's event sink.
//
// Record (filed inline by the superelevation, version 2): UInt32 version,
// UInt32 identifier, UInt32 plan element number, UInt32 station count and
// the stations, String table name, UInt32 rotation point, UInt32 road kind,
// Boolean calculated, eight Double normal widths and grades (left lane,
// right lane, left shoulder, right shoulder; width before grade), Boolean
// smoothing, String name, Boolean widening of the outside lane, Boolean
// user start length, Double start shift, Double start length, Boolean user
// end length, Double end shift, Double end length, and from version 2 the
// UInt32 left and right lane counts. Versions 0 to 2 are read; a newer one
// fails with eMakeMeProxy (301) and leaves the curve as it was. An older or
// current record empties the station list and is read field by field into
// the curve: a record that fails keeps what was read before the failure,
// and a version-1 record leaves the lane counts as they were.
#pragma once

#include "KxRsSuperElevationCriticalStation.h"

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxAgTableSuperElevation;
class KxDbAlignment;
class KxRsAlignmentPlan;
class KxRsPlanEntity;
class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;
class KxRsSuperElevation;
class ZcDbDwgFiler;
class ZcGePoint2d;

namespace KxAg {

// The kinds of road a superelevation curve is designed for.
enum SuperElevationType : int {
  kSuperElevationTwoLane = 0,  // lanes on both sides of the axis, one group per side
};

}  // namespace KxAg

class KxRsSuperElevationCurve : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  // The point of the cross-section about which it is rotated; filed and
  // copied here, read by the corridors module.
  enum RotationPoint : int { kRotationPointAxis = 0 };

  explicit KxRsSuperElevationCurve(ZcDbObject* owner = nullptr);
  KxRsSuperElevationCurve(const KxRsSuperElevationCurve& other);
  // Everything but the owner; the copied stations point at this curve and
  // carry its owner.
  KxRsSuperElevationCurve& operator=(const KxRsSuperElevationCurve& other);
  ~KxRsSuperElevationCurve() override;

  // The design parameters of another curve (road section, table, runoff
  // lengths and shifts); identity, name, stations and state stay.
  void setParams(const KxRsSuperElevationCurve* other);
  void setOwnerDbObject(ZcDbObject* owner) override;
  KxDbAlignment* alignment() const;

  // --- design parameters (the setters marked * clear isCalculated) ---
  CString name() const;
  void setName(const CString& name);
  int alignCurveNumber() const;
  void setAlignCurveNumber(int number);
  CString tableSuperElevationName() const;
  void setTableSuperElevationName(const CString& name);  // *
  KxAg::SuperElevationType alignType() const;
  void setAlignType(KxAg::SuperElevationType type);  // *
  RotationPoint rotationPoint() const;
  void setRotationPoint(RotationPoint point);  // *
  int useSmoothCurves() const;
  void setUseSmoothCurves(int value);  // *
  int useWidthChangingForOutsideLine() const;
  void setUseWidthChangingForOutsideLine(int value);  // *
  int useUserLengthOnStart() const;
  void setUseUserLengthOnStart(int value);  // *
  double startShift() const;
  void setStartShift(double value);  // *
  double startUserLength() const;
  void setStartUserLength(double value);  // *
  int useUserLengthOnEnd() const;
  void setUseUserLengthOnEnd(int value);  // *
  double endShift() const;
  void setEndShift(double value);  // *
  double endUserLength() const;
  void setEndUserLength(double value);  // *
  int laneLeftCount() const;
  void setLaneLeftCount(int count);
  int laneRightCount() const;
  void setLaneRightCount(int count);
  double laneLeftNormalWidth() const;
  void setLaneLeftNormalWidth(double value);  // *
  double laneLeftNormalGrade() const;
  void setLaneLeftNormalGrade(double value);  // *
  double laneRightNormalWidth() const;
  void setLaneRightNormalWidth(double value);  // *
  double laneRightNormalGrade() const;
  void setLaneRightNormalGrade(double value);  // *
  double shoulderLeftNormalWidth() const;
  void setShoulderLeftNormalWidth(double value);  // *
  double shoulderLeftNormalGrade() const;
  void setShoulderLeftNormalGrade(double value);  // *
  double shoulderRightNormalWidth() const;
  void setShoulderRightNormalWidth(double value);  // *
  double shoulderRightNormalGrade() const;
  void setShoulderRightNormalGrade(double value);  // *
  int isCalculated() const;

  // --- the plan curve ---
  // The plan element numbered alignCurveNumber as a circular curve; null
  // when there is none (or no alignment).
  KxRsPlanEntityCurve* curve() const;
  // 1 clockwise, -1 counter-clockwise, 0 without the element.
  int direction() const;
  // The curves before and after this one in the superelevation's list.
  KxRsSuperElevationCurve* prev() const;
  KxRsSuperElevationCurve* next() const;

  // --- critical stations ---
  int count() const;
  const KxRsSuperElevationCriticalStation& at(int index) const;
  KxRsSuperElevationCriticalStation& at(int index);
  const KxRsSuperElevationCriticalStation& first() const;
  const KxRsSuperElevationCriticalStation& last() const;
  // The first and last station's station; 0 without stations.
  double stationStart() const;
  double stationEnd() const;
  // Stores a copy in station order (an equal station is replaced) after
  // removing the station of the same type, unless the type is 0, 10 or 110;
  // the index where it went.
  int append(const KxRsSuperElevationCriticalStation& station);
  void removeAt(double station);
  int findCriticalStationByStation(double station) const;
  int findCriticalStationByType(KxRsSuperElevationCriticalStation::StationType type) const;

  // "Кривая n", n counting the plan's circular curves up to this one.
  void createName();

  // The normal cross-section of this curve (type 0, station 0, no owner).
  KxRsSuperElevationCriticalStation createDefaultCriticalStation() const;
  // The cross-section at a station inside the list (within the tolerance),
  // interpolated between its neighbours into `result`, which keeps its type
  // unless it falls on a station. 0 when outside the list, or when the two
  // neighbours share one station (a failure event: no sound value exists).
  int createInterpolatedCriticalStation(double station, KxRsSuperElevationCriticalStation& result) const;

  // Recalculates the start side, the end side or both.
  void calculate(int calcStart, int calcEnd);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  // Remove every station of the start side (types below 100), or of the end
  // side (types above 100); a type-100 station stays.
  void removeStationsOnStart();
  void removeStationsOnEnd();

  // A flat element needs no superelevation: a tangent, or a circular curve
  // whose radius exceeds the table's largest (a table without grade rows
  // covers every radius).
  static int isTangent(KxRsPlanEntity* element, const KxAgTableSuperElevation* table);
  // Both curves or spirals, turning the same way.
  int isSameDirected(KxRsPlanEntity* first, KxRsPlanEntity* second);

  void calculateTwoSideOneLaneRoad(int calcStart, int calcEnd);
  void calcTwoSideOneLaneRoadStartNormal(KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadEndNormal(KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadStartShortLineSameDirected(KxRsPlanEntityCurve* element, int n,
                                                        const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadEndShortLineSameDirected(KxRsPlanEntityCurve* element, int n,
                                                      const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadStartShortLineOppositelyDirected(KxRsPlanEntityCurve* element, int n,
                                                              const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadEndShortLineOppositelyDirected(KxRsPlanEntityCurve* element, int n,
                                                            const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadStartWidth(KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table);
  void calcTwoSideOneLaneRoadEndWidth(KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table);

  int isSameDirectedLocal(KxRsPlanEntityCurve* first, KxRsPlanEntityCurve* second);
  int isSameDirectedLocal(KxRsPlanEntityCurve* first, KxRsPlanEntitySpiral* second);
  int isSameDirectedLocal(KxRsPlanEntitySpiral* first, KxRsPlanEntitySpiral* second);

private:
  friend class KxRsSuperElevation;
  // Sets the name of the curve with `curvesAhead` circular curves before it.
  void nameAfterCurves(int curvesAhead);
  friend class KxRsSuperElevationCriticalStation;

  // The quantities of one runoff (see the two-lane calculation).
  struct Runoff;

  const KxRsAlignmentPlan* plan() const;
  // The plan index of the element numbered alignCurveNumber; -1 when none.
  int elementIndex(const KxRsAlignmentPlan& plan) const;
  // The start (type below 100) or end station of the curve's element; 0
  // without one.
  double referenceStation(int type) const;
  // The index of this curve in its superelevation's list; -1 when absent.
  int listIndex() const;
  void setSuperElevation(KxRsSuperElevation* superElevation) { m_pSuperElevation = superElevation; }
  void copyParams(const KxRsSuperElevationCurve& other);
  // Adds a copy behind the last station, unsorted.
  void appendRaw(const KxRsSuperElevationCriticalStation& station);
  // The working station of a runoff: this curve's normal section with its
  // owner.
  KxRsSuperElevationCriticalStation workingStation() const;
  // Sets the station's type and station and the four runoff grades of the
  // high and the low side (clockwise curves are high on the left).
  void setRunoffStep(KxRsSuperElevationCriticalStation& station, const Runoff& runoff,
                     KxRsSuperElevationCriticalStation::StationType type, double at, double highLane,
                     double highShoulder, double lowLane, double lowShoulder) const;
  Runoff runoffOf(const KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table, bool start) const;
  // False, with the failure event, when the runoff leaves the alignment.
  bool runoffInside(const Runoff& runoff, bool start) const;
  // False, with a failure event, when the table gives no superelevation
  // grade (it has no grade rows): the runoff's grades would be the no-value
  // marker.
  bool runoffGradeKnown(const Runoff& runoff, bool start) const;
  // False, with the failure event, when the runoff's distances are not
  // finite (grades that meet, a runoff of no length).
  bool runoffComputable(bool finite, bool start) const;
  // The lane and shoulder widths of one side widened by `widening`.
  void widenStation(KxRsSuperElevationCriticalStation& station, double widening, bool clockwise, bool highSide,
                    double minShoulder) const;
  // Texts of the messages: "name: ПК a - ПК b" and the curve's middle.
  CString stationRangeText() const;
  bool curveMiddle(ZcGePoint2d& middle) const;
  void raiseFailure(const CString& text, const CString& text2) const;
  void raiseNote(const CString& text, const CString& text2, const ZcGePoint2d* point) const;

  std::uint32_t m_identifier = 0;
  int m_alignCurveNumber = -1;
  CString m_name;
  CString m_tableSuperElevationName;
  ZcArray<KxRsSuperElevationCriticalStation> m_stations{0, 8};
  KxRsSuperElevation* m_pSuperElevation = nullptr;
  RotationPoint m_rotationPoint = kRotationPointAxis;
  KxAg::SuperElevationType m_alignType = KxAg::kSuperElevationTwoLane;
  int m_laneLeftCount = 2;
  int m_laneRightCount = 2;
  double m_laneLeftNormalWidth = 5.0;
  double m_laneLeftNormalGrade = 0.02;
  double m_laneRightNormalWidth = 5.0;
  double m_laneRightNormalGrade = 0.02;
  double m_shoulderLeftNormalWidth = 5.0;
  double m_shoulderLeftNormalGrade = 0.04;
  double m_shoulderRightNormalWidth = 5.0;
  double m_shoulderRightNormalGrade = 0.04;
  int m_bUseSmoothCurves = 0;
  int m_bIsCalculated = 0;
  int m_bUseWidthChangingForOutsideLine = 0;
  int m_bUseUserLengthOnStart = 0;
  double m_startShift = 0.0;
  double m_startUserLength = 10.0;
  int m_bUseUserLengthOnEnd = 0;
  double m_endShift = 0.0;
  double m_endUserLength = 10.0;

  // Where the element and this curve were found last (checked before use).
  mutable int m_elementIndexHint = -1;
  mutable int m_listIndexHint = -1;
};
