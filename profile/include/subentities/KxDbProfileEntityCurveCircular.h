// KxDbProfileEntityCurveCircular: the circular vertical curve of a profile, a
// circular arc in station-elevation space from its start to its end point
// about its centre, clockwise or not, with six lock flags that steer the
// constrained edits (projection length, radius, start point, end point,
// start grade, end grade). Locking both points locks the projection length;
// locking the radius too locks both grades.
//
// Record: the styled curve's, the sub-entity base block, UInt32 version (1),
// Point2d start, end and centre, Boolean clockwise, Int32 segment count, six
// Boolean locks. A stored version other than 1 is refused (eMakeMeProxy).
#pragma once

#include "KxDbProfileEntity.h"

#include <dbent/GripData.h>
#include <ge/Vector2d.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbArc;
class ZcDbAlignedDimension;
class ZcDbDimData;
class ZcDbPolyline;
class ZcGeCircArc2d;

class KxDbProfileEntityCurveCircular : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurveCircular);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum BlockType {
    kBlockLengthProj = 0,
    kBlockRadius = 1,
    kBlockStartPoint = 2,
    kBlockEndPoint = 3,
    kBlockStartGrade = 4,
    kBlockEndGrade = 5
  };

  KxDbProfileEntityCurveCircular();
  explicit KxDbProfileEntityCurveCircular(const ZcGeCircArc2d& arc);
  // 10 segments (the other constructors give 100).
  KxDbProfileEntityCurveCircular(const ZcGePoint2d& center, double radius, double startAngle, double endAngle,
                                 int clockWise);
  KxDbProfileEntityCurveCircular(const KxDbProfileEntityCurveCircular& other);
  KxDbProfileEntityCurveCircular& operator=(const KxDbProfileEntityCurveCircular& other);
  ~KxDbProfileEntityCurveCircular() override;

  KxDbProfileEntityCurveCircular* clone() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- sub-entity protocol (point and grade setters keep the arc circular) ---
  ProfileEntityType profileEntityType() const override { return kCurveCircular; }
  double lengthProj() const override;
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
  void flip() override;
  // On the arc; with a nonzero flag on its whole half-circle.
  int isOn(const ZcGePoint2d& point, int halfCircle) const override;

  // --- data and derived values ---
  ZcGePoint2d centerStationElevation() const;
  double radius() const;
  int isClockWise() const;
  long segmentCount() const;
  int blockByType(BlockType type) const;
  double startAngle() const;
  double endAngle() const;
  double totalAngle() const;
  int isCrest() const;
  // At most a half turn, on one half of the circle.
  int isCurveEnable() const;
  ZcGePoint2d middlePoint() const;
  // Unit vectors pointing away from the arc at its start and its end.
  ZcGeVector2d startTangent() const;
  ZcGeVector2d endTangent() const;
  // The top (crest) or bottom (sag) of the circle; whether the arc holds it.
  int extremum(ZcGePoint2d& point) const;
  ZcGeCircArc2d curve() const;
  int getDbArc(ZcDbArc& arc) const;
  int getDbPolyline(ZcDbPolyline& polyline) const;
  Zcad::ErrorStatus getAcadPoints(ZcGePoint3d& start, ZcGePoint3d& end, ZcGePoint3d& center) const;

  // Whether the locks allow a change of the quantity.
  int enableStartStation() const;
  int enableStartElevation() const;
  int enableEndStation() const;
  int enableEndElevation() const;
  int enableStartGrade() const;
  int enableEndGrade() const;
  int enableLengthProj() const;
  int enableRadius() const;

  // --- plain setters ---
  void setCenterStationElevation(const ZcGePoint2d& center);
  void setCenterStationElevation(double station, double elevation);
  void setExtremum(const ZcGePoint2d& point);
  void setExtremum(double station, double elevation);
  // Keeps the arc and reverses the travel.
  void setClockWise(int clockWise);
  // The complementary arc of the same circle.
  void negative();
  void setSegmentCount(long count);
  void setBlockByType(BlockType type, int locked);
  Zcad::ErrorStatus setAcadPoints(const ZcGePoint3d& start, const ZcGePoint3d& end, const ZcGePoint3d& center);

  // --- whole-curve setters ---
  void set(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end);
  void set(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end);
  void set(const ZcGePoint2d& start, const ZcGePoint2d& center, const ZcGePoint2d& end, int clockWise);
  void set(const ZcGePoint2d& center, double radius, double startAngle, double endAngle, int clockWise);
  // The arc through both points with the grade at the chosen end.
  int set(const ZcGePoint2d& start, const ZcGePoint2d& end, double grade, int atStart);
  // The arc of the radius through both points.
  int set(const ZcGePoint2d& start, const ZcGePoint2d& end, int clockWise, double radius);
  // Centre and both grades kept; 0 always.
  int setRadius(double radius);

  // --- primitive constrained edits (1 done, 0 refused) ---
  int rotateByGrade(double grade, int atStart, int onHalfCircle, int shiftBack, int followCentre);
  int setCurveByFixPrjGrade(double lengthProj, double grade, int gradeAtStart, int noShift);
  int setProjectionLengthByGradeFixRadius(double lengthProj, int moveEnd, int keepMovedPoint);
  int setProjectionLengthByFixRadius(double lengthProj, int keepStart, int keepEnd);
  int setRadiusByGradeFixLength(double radius, int keepStart, int keepMovedPoint);
  int setElevationByFixGrade(double elevation, int moveStart, int keepMovedPoint);
  int setRadiusFixProj(double radius);

  // --- edits that keep every locked quantity: each applies the first rule
  // its locks match (1 done, 0 refused and nothing changed) ---
  int setRadiusByBlockType(double radius);
  int setLengthProjectionByBlockType(double lengthProj);
  int setStartStationByBlockType(double station);
  int setStartElevationByBlockType(double elevation);
  int setEndStationByBlockType(double station);
  int setEndElevationByBlockType(double elevation);
  int setStartGradeByBlockType(double grade);
  int setEndGradeByBlockType(double grade);

  // --- profile queries (station-elevation space) ---
  // eOk and the point, or eInvalidInput (3) when not covered.
  Zcad::ErrorStatus pointByStation(double station, ZcGePoint2d& point) const;
  Zcad::ErrorStatus pointByGrade(double grade, ZcGePoint2d& point) const;
  int gradeByStation(double station, double& grade) const;
  int elevationByStation(double station, double& elevation) const;
  // Chord, middle ordinate, tangent length, external distance.
  double horda() const;
  double domer() const;
  double tangent() const;
  double bisector() const;
  // Unsigned area between the curve raised by `shift` and elevation zero.
  double areaAt(double station1, double station2, double shift) const;

  // --- drawing, models, listing ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  void list() const override;

  // --- host curve protocol (station-elevation arc, drawing answers) ---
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
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d& direction,
                                      ZcGePoint3d& closest, bool extend = false) const override;
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double distance,
                                                    ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus extend(double param) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                      ZcDbCurve*& projected) const override;
  void getEcs(ZcGeMatrix3d& ecs) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& path) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  // Only a pure translation moves the curve.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  Zcad::ErrorStatus deepClone(ZcDbObject* owner, ZcDbObject*& cloned, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* owner, ZcDbObject*& cloned, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

  // --- snaps, grips, dynamic dimensions ---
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

  // One record per grip. Kinds: 0 radius, 1 start along the arc, 2 end
  // along the arc, 3 move, 4 start point, 5 end point, 6 curvature, 7 start
  // grade, 8 end grade, 9 extremum.
  struct GripRecord {
    ZcArray<ZcDbDimData*> dims{0, 8};
    ZcGeVector2d direction{0, 0};
    int kind = 0;
    CString toolTip;
  };

  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  // A host grip at `point` carrying `record` (a GripRecord) with this kind's
  // callbacks; the record joins the grip data list.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, void* record) const;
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
  // The legacy curve's conversion copies the lock flags as they are.
  friend class KxDbProfileEntityCurve;

  struct Saved {
    ZcGePoint2d start, end, center;
    int clockWise;
  };
  Saved save() const { return {m_start, m_end, m_center, m_clockWise}; }
  void restore(const Saved& s) {
    m_start = s.start;
    m_end = s.end;
    m_center = s.center;
    m_clockWise = s.clockWise;
  }
  void translate(const ZcGeVector2d& d);
  ZcGeCircArc2d halfCircle() const;
  int halfCircleAtStation(double station, ZcGePoint2d& point) const;
  int endPointEdit(const ZcGePoint2d& point, bool start);
  double areaOfPiece(const ZcGePoint2d& p1, const ZcGePoint2d& p3, const ZcGePoint2d& p2, int depth) const;
  Zcad::ErrorStatus replaceArcs(ZcDbVoidPtrArray& curves) const;

  mutable ZcArray<GripRecord*> m_gripData{0, 8};
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
  ZcGePoint2d m_center;
  int m_clockWise = 0;
  long m_segmentCount = 100;
  int m_block[6] = {0, 0, 0, 0, 0, 0};
};
