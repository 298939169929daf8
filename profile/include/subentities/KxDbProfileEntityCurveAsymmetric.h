// KxDbProfileEntityCurveAsymmetric: the asymmetric vertical curve of a
// profile, two parabolas in station-elevation space joined at the shift
// point with a common elevation and grade; each has its own projected
// length. The curve parameter is the station offset from the start: up to
// L1 on the first parabola, beyond on the second.
//
// Record: the styled curve's, the sub-entity base block, UInt32 version (1),
// Point2d start, Double start, shift and end grade, Double first and second
// projected length, UInt32 segment count. A newer version is refused
// (eMakeMeProxy, 301).
#pragma once

#include "KxDbProfileEntity.h"

#include <dbent/GripData.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxGeParabola;
class ZcDbDimData;

class KxDbProfileEntityCurveAsymmetric : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurveAsymmetric);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& startPoint = ZcGePoint2d::kOrigin,
                                            double startGrade = 0, double shiftGrade = 0.5, double endGrade = 1,
                                            double lengthProj1 = 1, double lengthProj2 = 1);
  // Through four points in any order: the first parabola through the first
  // three by station, the second from there to the fourth.
  KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& p1, const ZcGePoint2d& p2, const ZcGePoint2d& p3,
                                   const ZcGePoint2d& p4);
  KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& start, const ZcGeVector2d& startDirection,
                                   const ZcGePoint2d& second, const ZcGePoint2d& third);
  // The defaults stay when the end does not lie beyond the parabola.
  KxDbProfileEntityCurveAsymmetric(const KxGeParabola& first, const ZcGePoint2d& end);
  KxDbProfileEntityCurveAsymmetric(const KxGeParabola& first, double lengthProj2, double endGrade);
  KxDbProfileEntityCurveAsymmetric(const KxDbProfileEntityCurveAsymmetric& other);
  KxDbProfileEntityCurveAsymmetric& operator=(const KxDbProfileEntityCurveAsymmetric& other);
  ~KxDbProfileEntityCurveAsymmetric() override;

  KxDbProfileEntityCurveAsymmetric* clone() const;

  KxGeParabola parabola1() const;
  KxGeParabola parabola2() const;
  // The second parabola refitted to leave the first with its end grade and
  // reach the end point; 0 and nothing changed when the end is not beyond
  // the first parabola.
  int set(const KxGeParabola& first, const ZcGePoint2d& end);
  void set(const KxGeParabola& first, double lengthProj2, double endGrade);
  ZcGePoint2d shiftPoint() const;
  int setShiftPoint(const ZcGePoint2d& point);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- sub-entity protocol ---
  ProfileEntityType profileEntityType() const override { return kCurveAsymmetric; }
  double lengthProj() const override;
  double lengthProj1() const;
  double lengthProj2() const;
  double lengthFull() const override;
  ZcGePoint2d startStationElevation() const override;
  int setStartStationElevation(const ZcGePoint2d& point) override;
  int setStartStationElevation(double station, double elevation) override;
  int setStartStation(double station) override;
  int setStartElevation(double elevation) override;
  ZcGePoint2d endStationElevation() const override;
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

  long segmentCount() const;
  void setSegmentCount(long count);
  // Unsigned area between the curve raised by `shift` and elevation zero.
  double areaAt(double station1, double station2, double shift) const;
  // Samples of one parabola mapped into the drawing through the owner view;
  // the output is left untouched when the view cannot be opened.
  void getSampleAcadPointsFormParabola1ByProj(int count, ZcArray<ZcGePoint3d>& points) const;
  void getSampleAcadPointsFormParabola2ByProj(int count, ZcArray<ZcGePoint3d>& points) const;

  // --- drawing and export ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host curve protocol ---
  bool isClosed() const override { return false; }
  bool isPeriodic() const override { return false; }
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d& direction,
                                      ZcGePoint3d& closest, bool extend = false) const override;
  // By station: the distance along the parabola that covers the point's
  // station (status 3 beyond the curve).
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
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
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  // The snaps of the parabola nearer the pick point.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;

  // --- grips: 3 start, 5 first middle, 7 shift point, 6 second middle,
  // 4 end, 1 and 2 the ends slid along their parabolas ---
  using KxDbProfileEntity::getGripPoints;
  using KxDbProfileEntity::moveGripPointsAt;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // The dimension list stays empty: this kind shows no dynamic dimensions.
  struct GripRecord {
    ZcArray<ZcDbDimData*> dims{0, 8};
    ZcGeVector2d direction{0, 0};
    int kind = 0;
    CString toolTip;
  };
  // Kinds 1 and 2 draw an arrow along the record's direction, 3 to 7 a
  // circle; other kinds draw nothing (false).
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  // A host grip at `point` carrying `record` (a GripRecord) with the two
  // callbacks above (no dynamic dimensions); the record joins the grip data
  // list.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, void* record) const;

private:
  // The two parabolas in the drawing, exact, for host geometry that meets
  // the curve: without it the host would meet the exploded drawing, its
  // chords and arrow sides, and report crossings off the curve.
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // The parabola and the parameter on it that a curve parameter addresses.
  KxGeParabola addressed(double param, double& local) const;

  double m_g1 = 0.0;
  double m_gm = 0.5;
  double m_g2 = 1.0;
  double m_L1 = 1.0;
  double m_L2 = 1.0;
  ZcGePoint2d m_start;
  long m_segmentCount = 100;
  mutable ZcArray<GripRecord*> m_gripData{0, 8};
};
