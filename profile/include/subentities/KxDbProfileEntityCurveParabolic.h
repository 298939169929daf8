// KxDbProfileEntityCurveParabolic: the symmetric parabolic vertical curve of
// a profile, one quadratic parabola in station-elevation space held as the
// four values of a KxGeParabola (start grade, end grade, projected length,
// start point), with six lock flags that steer the lock-aware edits. The
// curve parameter is the signed station offset from the start.
//
// Record: the styled curve's, the sub-entity base block, UInt32 version (1),
// Point2d start, Double start grade, end grade and projected length, UInt32
// segment count, six Boolean locks. A newer version is refused
// (eMakeMeProxy, 301).
#pragma once

#include "KxDbProfileEntity.h"

#include <dbent/GripData.h>
#include <mfc/CString.h>
#include <ge/Vector2d.h>
#include <rx/ZcArray.h>

#include <cstdint>

struct KxPfViewFrame;
class KxGeParabola;
class ZcDbAlignedDimension;
class ZcDbDimData;

class KxDbProfileEntityCurveParabolic : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurveParabolic);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum BlockType {
    kBlockLengthProj = 0,
    kBlockRadius = 1,
    kBlockStartPoint = 2,
    kBlockEndPoint = 3,
    kBlockStartGrade = 4,
    kBlockEndGrade = 5
  };

  explicit KxDbProfileEntityCurveParabolic(const ZcGePoint2d& startPoint = ZcGePoint2d::kOrigin,
                                           double startGrade = 0, double endGrade = 1, double lengthProj = 1);
  // Through three points, taken towards increasing stations; a middle station
  // not strictly between the others gives the default parabola.
  KxDbProfileEntityCurveParabolic(const ZcGePoint2d& p1, const ZcGePoint2d& p2, const ZcGePoint2d& p3);
  // From a start, the direction there and an end; a vertical direction gives
  // the default curve.
  KxDbProfileEntityCurveParabolic(const ZcGePoint2d& start, const ZcGeVector2d& startDirection,
                                  const ZcGePoint2d& end);
  explicit KxDbProfileEntityCurveParabolic(const KxGeParabola& parabola);
  KxDbProfileEntityCurveParabolic(const KxDbProfileEntityCurveParabolic& other);
  KxDbProfileEntityCurveParabolic& operator=(const KxDbProfileEntityCurveParabolic& other);
  ~KxDbProfileEntityCurveParabolic() override;

  KxDbProfileEntityCurveParabolic* clone() const;

  void set(const ZcGePoint2d& startPoint, double startGrade, double endGrade, double lengthProj);
  void set(const KxGeParabola& parabola);
  KxGeParabola parabola() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- sub-entity protocol ---
  ProfileEntityType profileEntityType() const override { return kCurveParabolic; }
  double lengthProj() const override;
  double lengthFull() const override;
  ZcGePoint2d startStationElevation() const override;
  // Keeps the end grade; the start grade is the old curve's at the new
  // station. 0 when the station is not before the end.
  int setStartStationElevation(const ZcGePoint2d& point) override;
  int setStartStationElevation(double station, double elevation) override;
  int setStartStation(double station) override;
  int setStartElevation(double elevation) override;
  ZcGePoint2d endStationElevation() const override;
  // The parabola through the start, the old curve's point halfway to the new
  // end station and the new end. 0 when the station is not after the start.
  int setEndStationElevation(const ZcGePoint2d& point) override;
  int setEndStationElevation(double station, double elevation) override;
  int setEndStation(double station) override;
  int setEndElevation(double elevation) override;
  double startGrade() const override;
  int setStartGrade(double grade) override;
  double endGrade() const override;
  int setEndGrade(double grade) override;
  double minStation() const override;
  double minElevation() const override;
  double maxStation() const override;
  double maxElevation() const override;
  // Does nothing: the curve keeps the direction it was built with.
  void flip() override;
  int isOn(const ZcGePoint2d& point, int unused) const override;

  // --- derived values ---
  int isCrest() const;
  ZcGePoint2d middlePoint() const;
  ZcGePoint2d centerStationElevation() const;
  // The point is written always; eInvalidInput when off the curve.
  Zcad::ErrorStatus pointByStation(double station, ZcGePoint2d& point) const;
  // Unsigned area between the curve raised by `shift` and elevation zero
  // over the station range.
  double areaAt(double station1, double station2, double shift) const;
  long segmentCount() const;
  void setSegmentCount(long count);
  static int compareDbl(const void* a, const void* b);

  // Samples mapped into the drawing through the owner view; the output is
  // left untouched when the view cannot be opened.
  void getSampleAcadPointsByProj(int count, ZcArray<ZcGePoint3d>& points) const;
  void getSampleAcadPointsByProj(double t1, double t2, double step, ZcArray<ZcGePoint3d>& points,
                                 ZcArray<double>& params) const;

  // --- locks and the edits that keep them (1 done, 0 refused and nothing
  // changed) ---
  int blockByType(BlockType type) const;
  // Both points locked lock the length; with the radius too, both grades.
  void setBlockByType(BlockType type, int locked);
  int setRadiusByBlockType(double radius);
  int setLengthProjectionByBlockType(double lengthProj);
  int setStartGradeByBlockType(double grade);
  int setStartPointByBlockType(double station, double elevation);
  int setEndGradeByBlockType(double grade);
  int setEndPointByBlockType(double station, double elevation);
  int setStartStationByBlockType(double station);
  int setStartElevationByBlockType(double elevation);
  int setEndStationByBlockType(double station);
  int setEndElevationByBlockType(double elevation);
  int enableRadius() const;
  int enableLengthProj() const;
  int enableStartGrade() const;
  int enableEndGrade() const;
  int enableStartPoint() const;
  int enableEndPoint() const;

  // --- drawing and export ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host curve protocol (station-elevation parabola, drawing answers) ---
  bool isClosed() const override;
  bool isPeriodic() const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d& direction,
                                      ZcGePoint3d& closest, bool extend = false) const override;
  // Not offered by this kind: status 1 (eNotImplementedYet), nothing returned.
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                      ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double distance,
                                                    ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus extend(double param) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  // Only a pure translation moves the curve.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  // Crossings with grade lines, the curve kinds, host lines and arcs, found
  // in station-elevation space; none when the view does not open.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;

  // --- snaps and grips ---
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  using KxDbProfileEntity::getGripPoints;
  using KxDbProfileEntity::moveGripPointsAt;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;

  // One record per grip. Kinds: 1 start along the curve, 2 end along the
  // curve, 3 move, 4 start point, 5 end point, 6 middle point, 7 start
  // grade, 8 end grade (9 a second code of 3).
  // A new record has an empty dimension list, a zero direction, kind 0 and
  // no tool tip; the list points to dimension data the host owns.
  class GripRecord {
  public:
    ZcGeVector2d direction() const { return m_direction; }
    void setDirection(const ZcGeVector2d& direction) { m_direction = direction; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    const CString& toolTip() const { return m_toolTip; }
    void setToolTip(const CString& toolTip) { m_toolTip = toolTip; }
    void appendDimData(ZcDbDimData* data) { m_dimData.append(data); }
    void removeAllDimData() { m_dimData.setLogicalLength(0); }
    bool isDimDataEmpty() const { return m_dimData.isEmpty(); }

  private:
    ZcArray<ZcDbDimData*> m_dimData{0, 8};
    ZcGeVector2d m_direction{0, 0};
    int m_kind = 0;
    CString m_toolTip;
  };
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  // A host grip at `point` carrying `record` (a GripRecord) with this kind's
  // callbacks; the record joins the grip data list.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, void* record) const;
  // The dimension shown at a grip, and the curve changed by a value typed
  // into it (a distance, a radius or a grade by the grip's kind).
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                    ZcArray<ZcDbDimData*>& dimData);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);
  // The common dimension steps: a dynamic aligned dimension (normal Z,
  // elevation 0, the text given), its update (text first, then the points),
  // and its data, focal and editable, with this kind's set-value callback.
  static ZcDbAlignedDimension* dim_createAlignDimension(const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                                                        const ZcGePoint3d& dimLine, const CString& text);
  static void dim_updateAlignDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                                       const ZcGePoint3d& dimLine, const CString& text);
  static ZcDbDimData* dim_createData(const ZcDbObjectId& owner, ZcDbAlignedDimension*& dim);

private:
  // The asymmetric curve hands its common sub-entity data to the parabolic
  // pieces it splits into.
  friend class KxDbProfileEntityCurveAsymmetric;

  // The parabola in the drawing, exact, for host geometry that meets the
  // curve: without it the host would meet the exploded drawing, its chords
  // and arrow sides, and report crossings off the curve.
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // The crossings of one parabola with the station-elevation image of
  // another entity in the view (the asymmetric kind shares it).
  // The asymmetric curve is met only when `withAsymmetric` is set (the
  // asymmetric kind's own crossings); the parabolic kind finds none with it.
  static void intersectParabola(const KxGeParabola& parabola, const ZcDbEntity* other, ZcDb::Intersect type,
                                const KxPfViewFrame& view, ZcGePoint2dArray& points, bool withAsymmetric);

  struct Saved {
    double g1, g2, length;
    ZcGePoint2d start;
  };
  Saved save() const { return {m_g1, m_g2, m_L, m_start}; }
  void restore(const Saved& s) {
    m_g1 = s.g1;
    m_g2 = s.g2;
    m_L = s.length;
    m_start = s.start;
  }
  // Stores the new values, keeping the end point where it was when asked.
  void apply(double g1, double g2, double length, bool keepEnd);
  // The end-side edit on the curve mirrored about the end: 0 when refused.
  int mirroredEdit(int (KxDbProfileEntityCurveParabolic::*edit)(double, double), double a, double b);
  KxDbProfileEntityCurveParabolic mirrored() const;
  int startGradeEdit(double grade, double unused);
  int startPointEdit(double station, double elevation);

  double m_g1 = 0.0;
  double m_g2 = 1.0;
  double m_L = 1.0;
  ZcGePoint2d m_start;
  long m_segmentCount = 100;
  int m_block[6] = {0, 0, 0, 0, 0, 0};
  // Filled by getGripPoints (a const operation of the host's protocol).
  mutable ZcArray<GripRecord*> m_gripData{0, 8};
};
