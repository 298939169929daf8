// KxDbProfileEntityTangent: the grade line of a profile in a profile view, a
// straight segment between a start and an end point in station-elevation
// space, edited under two locks: the line lock says which point stays, the
// grade lock which quantity is kept when one end is edited.
//
// Record: the styled curve's, UInt32 version (2), the sub-entity base block,
// Point2d start and end, UInt8 line lock and grade lock. Version 1 (older
// drawings, no base block): Point2d start and end, Boolean arrow, UInt8
// locks, hard owner view id.
#pragma once

#include "KxDbProfileEntity.h"

#include <dbent/GripData.h>
#include <ge/LinearEnt2d.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbDimData;
class ZcDbGripData;
class ZcDbAlignedDimension;
class ZcDbLine;
class ZcGeVector2d;

class KxDbProfileEntityTangent : public KxDbProfileEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityTangent);

  static constexpr std::uint32_t kLastPrevVersionNumber = 1;
  static constexpr std::uint32_t kCurrentVersionNumber = kLastPrevVersionNumber + 1;

  // The point that stays when the line is edited.
  enum BlockType : std::uint8_t { kBlockMiddle = 0, kBlockStart = 1, kBlockEnd = 2 };
  // The quantity kept when one end is edited.
  enum BlockGradeType : std::uint8_t { kBlockStation = 0, kBlockElevation = 1, kBlockLength = 2, kBlockGrade = 3 };

  KxDbProfileEntityTangent();
  explicit KxDbProfileEntityTangent(const ZcGeLineSeg2d& segment);
  KxDbProfileEntityTangent(const ZcGePoint2d& start, const ZcGePoint2d& end);
  KxDbProfileEntityTangent(const KxDbProfileEntityTangent& other);
  KxDbProfileEntityTangent& operator=(const KxDbProfileEntityTangent& other);
  ~KxDbProfileEntityTangent() override;

  KxDbProfileEntityTangent* clone() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- sub-entity protocol (point setters ignore the locks) ---
  ProfileEntityType profileEntityType() const override { return kTangent; }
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
  double startGrade() const override { return grade(); }
  int setStartGrade(double grade) override { return setGrade(grade); }
  double endGrade() const override { return grade(); }
  int setEndGrade(double grade) override { return setGrade(grade); }
  double minStation() const override;
  double minElevation() const override;
  double maxStation() const override;
  double maxElevation() const override;
  void flip() override;
  // On the segment, or with a nonzero flag on its infinite line.
  int isOn(const ZcGePoint2d& point, int onLine) const override;

  // --- geometry ---
  ZcGePoint2d center() const;
  ZcGeLineSeg2d tangent() const { return ZcGeLineSeg2d(m_start, m_end); }
  // eOk and the point at the station, or eInvalidInput (3) outside.
  Zcad::ErrorStatus pointByStation(double station, ZcGePoint2d& point) const;
  // Unsigned area between the line raised by `shift` and elevation zero.
  double areaAt(double station1, double station2, double shift) const;
  // (end - start elevation) / |station extent|; 0 for a vertical line.
  double grade() const;
  // Turns the line about its midpoint to the grade (length kept, running
  // towards greater stations); 1.
  int setGrade(double grade);

  BlockType blockType() const;
  Zcad::ErrorStatus setBlockType(BlockType type);
  BlockGradeType blockGradeType() const;
  Zcad::ErrorStatus setBlockGradeType(BlockGradeType type);

  // Both points in drawing coordinates through the owner view.
  Zcad::ErrorStatus getAcadPoints(ZcGePoint3d& start, ZcGePoint3d& end, int useFaults) const;
  Zcad::ErrorStatus setAcadPoints(ZcGePoint3d start, ZcGePoint3d end);

  // --- edits that keep the locked point and quantity: 1 done, 0 refused ---
  int setStartStationByBlockType(double station);
  int setStartElevationByBlockType(double elevation);
  int setEndStationByBlockType(double station);
  int setEndElevationByBlockType(double elevation);
  int setLengthProjectionByBlockType(double length);
  int setLengthWholeByBlockType(double length);
  // 1 always; nothing changes under the grade lock 3 or a refused grade.
  int setGradeByBlockType(double grade);

  // --- drawing, models, listing ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  void list() const override;

  // --- host curve protocol (station-elevation line, drawing answers) ---
  bool isClosed() const override {
    assertReadEnabled();
    return false;
  }
  bool isPeriodic() const override {
    assertReadEnabled();
    return false;
  }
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
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                      ZcDbCurve*& projected) const override;
  void getEcs(ZcGeMatrix3d& ecs) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& path) const override;
  // Only a pure translation moves the line.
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

  // One record per grip: kind 1 middle, 2 start, 3 end.
  struct GripRecord {
    ZcArray<ZcDbDimData*> dims{0, 8};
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

protected:
  // Direction in degrees clockwise from the elevation axis (90: level,
  // towards greater stations).
  double azimuth() const;
  Zcad::ErrorStatus setAzimuth(double degrees);
  // Places the line so that end - start = v, about its fixed point.
  void setPointsByVector(const ZcGeVector2d& v);

private:
  // The line in the drawing, for host geometry that meets the grade line:
  // without it the host would meet the exploded drawing, arrow sides
  // included, and report crossings with the arrow as crossings with the line.
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  int editEnd(bool startEdited, bool stationEdited, double value);
  ZcDbLine stationLine() const;
  Zcad::ErrorStatus drawingLine(ZcDbLine& line) const;
  Zcad::ErrorStatus replaceLines(ZcDbVoidPtrArray& curves) const;

  mutable ZcArray<GripRecord*> m_gripData{0, 8};
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
  BlockType m_blockType = kBlockMiddle;
  BlockGradeType m_blockGradeType = kBlockStation;
};
