// KxDbArc: the circular curve element of plan design. It is defined by a
// centre, a start point, an end point and a normal, with a turning sense
// (clockwise or not about the normal), a flag telling whether the arc sweeps
// more than a half turn, a direction arrow, an element number, a lock mode for
// element edits and an approximation step for sampling.
//
// The radius is |start - centre|; the end point is not forced onto the circle.
// The half-turn flag chooses which of the two arcs between the end points is
// meant, the clockwise flag which end it starts from. startAngle()/endAngle()
// follow the host arc convention (counter-clockwise from start angle to end
// angle): for a clockwise element startAngle() is the angle of the end point.
//
// Every curve query is answered by an equivalent host arc built from the
// fields; offsets and splits give new KxDbArc entities.
//
// Element edits (setRadius, setCenter, ... setEndAzimuth) respect the lock
// mode: kBlockNone keeps nothing in particular, kBlockTangentsPoint keeps the
// intersection point V of the two end tangents, kBlockTangentsAngle keeps the
// swept angle. Refused edits change nothing.
//
// DWG fields after the entity's: UInt32 version (1), Boolean clockwise,
// Boolean arrow, Boolean greater than half turn, UInt8 lock mode, Double
// approximation step, Vector3d normal, Point3d centre, start, end, Int32
// number. No DXF groups of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

class ZcDbArc;
class ZcGiWorldDraw;

class KxDbArc : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbArc);

  static const std::uint32_t kCurrentVersionNumber;

  enum BlockType { kBlockNone = 0, kBlockTangentsPoint = 1, kBlockTangentsAngle = 2 };

  // The application data of one dynamic dimension: the kind of the grip it
  // was made for.
  struct DimAppData {
    int kind = 0;  // 0 start, 1 end, 2 middle
  };

  // One record per grip handed to the host (owned by the entity until the
  // host releases the grips).
  struct GripAppData {
    int kind = 0;                                // 0 start, 1 end, 2 middle
    ZcArray<ZcDbDimData*>* dimensions = nullptr;  // not owning the dimension data
    GripAppData() = default;
    GripAppData(const GripAppData&) = delete;
    GripAppData& operator=(const GripAppData&) = delete;
    // Deletes the dimension list and the application data of the dimensions
    // made for this grip.
    ~GripAppData();
  };

  KxDbArc();
  KxDbArc(const ZcGePoint3d& center, double radius, double startAngle, double endAngle, int clockwise);
  KxDbArc(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius, double startAngle, double endAngle,
          int clockwise);
  KxDbArc(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end);
  KxDbArc(const ZcGePoint3d& start, const ZcGePoint3d& center, const ZcGePoint3d& end, int clockwise);
  ~KxDbArc() override;
  KxDbArc(const KxDbArc&) = delete;
  KxDbArc& operator=(const KxDbArc&) = delete;

  // --- construction (status 0; eInvalidInput (3) refuses and changes nothing) ---
  Zcad::ErrorStatus set(const ZcGePoint3d& center, double radius, double startAngle, double endAngle, int clockwise);
  // The start point is the centre plus the radius times +X turned by the start
  // angle about the normal; the end point likewise with the end angle.
  Zcad::ErrorStatus set(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius, double startAngle,
                        double endAngle, int clockwise);
  // Through three points: always a counter-clockwise element with an upward
  // normal (points turning clockwise are run from the third to the first).
  Zcad::ErrorStatus set(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end);
  Zcad::ErrorStatus set(const ZcGePoint3d& start, const ZcGePoint3d& center, const ZcGePoint3d& end, int clockwise);
  // From a host arc (counter-clockwise); eNullObjectPointer (15) for null or
  // another class.
  virtual Zcad::ErrorStatus setArc(const ZcDbCurve* arc);
  // From a host arc or another KxDbArc (taken counter-clockwise with the
  // normal +Z); eNotApplicable (2) for anything else.
  virtual Zcad::ErrorStatus setEntity(const ZcDbCurve* curve);

  // --- stored values ---
  ZcGePoint3d center() const;
  ZcGePoint3d startPoint() const;
  ZcGePoint3d endPoint() const;
  ZcGeVector3d normal() const;
  int isClockWise() const;
  int arrowVisibility() const;
  int isGreaterPI() const;
  int blockType() const;
  int number() const;
  double ApproximateArc() const;

  // --- plan-design quantities ---
  double radius() const;
  double curvature() const;
  // Host-convention angles (radians, about the normal, from +X).
  double startAngle() const;
  double endAngle() const;
  // The sweep of the reference arc, in [0, 2pi).
  double totalAngle() const;
  double length() const;
  // The chord |end - start|.
  double horda() const;
  // The intersection V of the two end tangents; 1 when it exists, 0 for
  // parallel tangents (a half circle).
  int centerBlockPoint(ZcGePoint3d& point) const;
  // |V - start|, 0 without V.
  double tangent() const;
  // |V - centre| - radius, 0 without V.
  double bisector() const;
  // Twice the tangent minus the curve length.
  double domer() const;
  ZcGePoint3d middlePoint() const;
  ZcGePoint2d midPoint2d() const;
  // 2D angle of `second` minus that of `first`, plus 2pi when below -tolerance.
  double angleBetweenVectors(const ZcGeVector2d& first, const ZcGeVector2d& second) const;
  ZcGeCircArc2d curve2d() const;
  // The reference arc: the element as one 3D arc starting at parameter 0.
  ZcGeCircArc3d curve3d() const;
  // Bearings (radians clockwise from +Y, [0, 2pi)) of the reversed tangent of
  // curve2d() at the start and end points.
  double startAzimuth() const;
  double endAzimuth() const;
  Zcad::ErrorStatus getSamplePoints(ZcGePoint3dArray& points) const;

  // --- plain setters ---
  void setNumber(int number);
  // 0 (refused) for a zero vector, else 1.
  int setNormal(const ZcGeVector3d& normal);
  void setArrowVisibility(int visible);
  int setBlockType(int type);
  // |step|, raised to 0.1 from (0, 0.1), capped at 10000; 0 stays 0.
  Zcad::ErrorStatus setApproximateArc(double step);
  // Changing the sense exchanges start and end: the same arc run the other way.
  void setIsClockWise(int clockwise);
  // Changing the flag inverts the sense with the ends kept: the complementary
  // arc. 1 when something changed.
  int setIsGreaterPI(int greater);

  // --- element edits under the lock mode ---
  Zcad::ErrorStatus setRadius(double radius);
  Zcad::ErrorStatus setCenter(const ZcGePoint3d& center);
  // 1 changed, 0 refused.
  int setStartAngle(double angle);
  int setEndAngle(double angle);
  Zcad::ErrorStatus setTotalAngle(double angle);
  Zcad::ErrorStatus setDomer(double domer);
  Zcad::ErrorStatus setHorda(double chord);
  Zcad::ErrorStatus setBisector(double bisector);
  Zcad::ErrorStatus setTangent(double tangent);
  Zcad::ErrorStatus setLength(double length);
  Zcad::ErrorStatus setStartPoint(const ZcGePoint3d& point);
  Zcad::ErrorStatus setEndPoint(const ZcGePoint3d& point);
  int setStartAzimuth(double azimuth);
  int setEndAzimuth(double azimuth);

  // --- added protocol ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- host object protocol ---
  // The host copy with every field but the grip records.
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;

  // --- curve protocol (the equivalent host arc's answers) ---
  bool isClosed() const override;
  bool isPeriodic() const override;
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
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // New KxDbArc entities in place of the host's arcs (caller owns).
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  // The equivalent host arc's geometry. Without it the host intersects other
  // entities with the exploded drawing, arrow outline included, and reports
  // false intersection points.
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- grips and dynamic dimensions ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;

  static bool gripWorldDraw(ZcDbGripData* pThis, ZcGiWorldDraw* pWd, const ZcDbObjectId& entId,
                            ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void hoverDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                      ZcDbDimDataPtrArray& dimData);
  static void hotGripDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                        ZcDbDimDataPtrArray& dimData);
  static void gripDimensionCbackFuncGuts(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                         ZcDbDimDataPtrArray& dimData, bool isHover);
  static ZcGeVector3d setDimValueCbackFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                           const ZcGeVector3d& offset);
  // Brings the dimensions of one grip record in step with the arc; false for
  // an absent or empty list.
  bool updateDimensions(ZcArray<ZcDbDimData*>* dimensions);

private:
  // The equivalent host arc (normal, centre, radius and angles of the fields).
  void hostArc(ZcDbArc& arc) const;
  void setDefaults();
  // The normal used for angles: the stored one, +Z while it is zero.
  ZcGeVector3d axis() const;
  // Angle of the point about the centre (host angle-on-plane convention).
  double angleOf(const ZcGePoint3d& point) const;
  // Counter-clockwise angle about the axis from a to b, [0, 2pi).
  double ccwAngle(const ZcGeVector3d& a, const ZcGeVector3d& b) const;
  // The half-turn flag from the sweep in the element's own sense.
  void updateGreaterFromSweep();
  // The half-turn flag from the bulge of start, middle, end (element edits).
  void recomputeGreaterByBulge();
  // The KxDbArc made from a host arc result (offset, split).
  KxDbArc* fromHostArc(const ZcDbArc& arc) const;
  void takeHostArc(const ZcDbArc& arc);
  void deleteGripRecords();

  ZcGePoint3d m_center;
  ZcGePoint3d m_start;
  ZcGePoint3d m_end;
  int m_blockType;
  ZcGeVector3d m_normal;
  int m_arrow;
  int m_clockwise;
  int m_greaterPI;
  double m_approximation;
  int m_number;
  mutable ZcArray<GripAppData*> m_gripRecords;
};
