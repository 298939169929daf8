// KxCrCalculatedState: what one evaluation of one subassembly exchanges
// with its type: the base point, input values and targets going in, the
// points, links, shapes and output values coming out, the assembly's
// marker points and the superelevation values at the station. The state
// owns what it made until setAppliedSubassembly hands it over (or
// deletePointsShapesLinks deletes it); destroying, clearing or assigning
// over a state only forgets what it lists, so every evaluation ends with a
// hand-over or a delete.
#pragma once

#include "KxRsAppliedSubassembly.h"

#include <ge/Point2d.h>
#include <ge/Vector2d.h>

class KxRsSuperElevationCriticalStation;
class KxRsTarget;
class ZcGePolyline2d;

struct KxCrMarkerPoint {
  CString name;
  ZcGePoint2d point;
};

#define KXCR_SUPERELEVATION_VALUES(X)                                                                         \
  X(0, widthLaneLeftInside, WidthLaneLeftInside) X(1, widthLaneLeftOutside, WidthLaneLeftOutside)             \
  X(2, widthLaneRightInside, WidthLaneRightInside) X(3, widthLaneRightOutside, WidthLaneRightOutside)         \
  X(4, gradeLaneLeftInside, GradeLaneLeftInside) X(5, gradeLaneLeftOutside, GradeLaneLeftOutside)             \
  X(6, gradeLaneRightInside, GradeLaneRightInside) X(7, gradeLaneRightOutside, GradeLaneRightOutside)         \
  X(8, widthShoulderLeftInside, WidthShoulderLeftInside) X(9, widthShoulderLeftOutside, WidthShoulderLeftOutside) \
  X(10, widthShoulderRightInside, WidthShoulderRightInside)                                                   \
  X(11, widthShoulderRightOutside, WidthShoulderRightOutside)                                                 \
  X(12, gradeShoulderLeftInside, GradeShoulderLeftInside) X(13, gradeShoulderLeftOutside, GradeShoulderLeftOutside) \
  X(14, gradeShoulderRightInside, GradeShoulderRightInside)                                                   \
  X(15, gradeShoulderRightOutside, GradeShoulderRightOutside)

class KxCrCalculatedState {
public:
  // The type operations of KxCrSubassembly take the same mode.
  using CalculateMode = KxCr::CalculateMode;
  static constexpr CalculateMode kModeLayout = KxCr::kCalculateModeLayout;
  static constexpr CalculateMode kModeStation = KxCr::kCalculateModeStation;

  KxCrCalculatedState(const ZcDbObjectId& subassemblyId, CalculateMode mode);
  KxCrCalculatedState(const KxCrCalculatedState& other);
  // Forgets the own elements and lists new copies of the source's (copied
  // links and shapes refer to the source's points); shares the source's
  // targets and parameter values; keeps the own subassembly id.
  KxCrCalculatedState& operator=(const KxCrCalculatedState& other);
  ~KxCrCalculatedState();

  ZcGePoint2d subassemblyBasePoint() const { return m_basePoint; }
  void setSubassemblyBasePoint(const ZcGePoint2d& point) { m_basePoint = point; }
  ZcDbObjectId subassemblyId() const { return m_subassemblyId; }
  void setSubassemblyId(const ZcDbObjectId& id) { m_subassemblyId = id; }
  CalculateMode mode() const { return m_mode; }

  // Null (nothing added) when a point of the number exists.
  KxRsCorridorPoint* addPoint(double x, double y, int number, const ZcArray<CString>& codes);
  int addLink(KxRsCorridorPoint* first, KxRsCorridorPoint* second, int number, const ZcArray<CString>& codes);
  int addShape(const ZcArray<KxRsCorridorPoint*>& points, const ZcArray<CString>& codes);
  int pointsCont() const { return m_points.length(); }
  // The caller keeps the index between 0 and the count - 1.
  KxRsCorridorPoint* pointAt(int index) const { return m_points[index]; }
  // Forgets the elements (a caller that took them over owns them).
  void clearPointsShapesLinks();
  void deletePointsShapesLinks();
  // Hands the elements and output values over to `applied`, which owns them
  // from then on; the state no longer lists them.
  void setAppliedSubassembly(KxRsAppliedSubassembly* applied) const;

  void setInputParameters(const KxCrParamValueMap& values);
  void addInputParameters(const KxCrParamValueMap& values);
  KxCrParamValueMap& inputParameters() { return m_input; }
  // With `replace` an earlier value under the key is deleted, without it
  // only dropped from the map.
  void addOutputParameter(KxRsParamValue* value, int replace);
  const KxCrParamValueMap& outputParameters() const { return m_output; }

  void setTargets(const ZcArray<KxRsTarget*>& targets) { m_targets = targets; }
  ZcArray<KxRsTarget*>& targets() { return m_targets; }
  int getTargetOffset(const CString& key, const ZcDbObjectId& subassemblyId, double& value) const;
  int getTargetElevation(const CString& key, const ZcDbObjectId& subassemblyId, double& value) const;
  int getTargetSurfacePoly(const CString& key, const ZcDbObjectId& subassemblyId, ZcGePolyline2d& section) const;
  int getShiftedAssemblyTargetOffset(int offsetNumber, double& value) const;
  int getShiftedAssemblyTargetElevation(int offsetNumber, double& value) const;

  int markerPointsCont() const { return m_markers.length(); }
  // The caller keeps the index in range.
  KxCrMarkerPoint markerPointAt(int index) const { return m_markers[index]; }
  int markerPointAt(const CString& name, KxCrMarkerPoint& marker) const;
  void setMarkerPoints(const ZcArray<KxCrMarkerPoint>& markers) { m_markers = markers; }
  void setMarkerPointAt(const CString& name, const KxCrMarkerPoint& marker);

  void setFromCriticalStation(const KxRsSuperElevationCriticalStation& station);
  ZcGeVector2d superElevationShiftVector() const { return m_shift; }
  void setSuperElevationShiftVector(const ZcGeVector2d& shift) { m_shift = shift; }
#define KXCR_SE_ACCESSORS(I, GET, SET) \
  double GET() const { return m_superElevation[I]; } \
  void set##SET(double value) { m_superElevation[I] = value; }
  KXCR_SUPERELEVATION_VALUES(KXCR_SE_ACCESSORS)
#undef KXCR_SE_ACCESSORS

protected:
  int isPointExist(int number) const;
  int isLinkExist(int number) const;

private:
  const KxRsTarget* findTarget(const CString& key, const ZcDbObjectId& subassemblyId) const;

  ZcGePoint2d m_basePoint;
  ZcDbObjectId m_subassemblyId;
  ZcArray<KxRsCorridorPoint*> m_points;
  ZcArray<KxRsCorridorLink*> m_links;
  ZcArray<KxRsCorridorShape*> m_shapes;
  ZcArray<KxRsTarget*> m_targets;
  KxCrParamValueMap m_input;
  KxCrParamValueMap m_output;
  CalculateMode m_mode;
  ZcArray<KxCrMarkerPoint> m_markers;
  ZcGeVector2d m_shift;
  double m_superElevation[16];
};
