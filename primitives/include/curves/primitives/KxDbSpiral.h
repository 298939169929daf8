// KxDbSpiral: a plan clothoid (curvature linear in length), optionally
// shifted sideways by a constant offset. The entity keeps only the defining
// values; every geometric answer comes from the clothoid value KxGeSpiral
// built on demand (spiral()).
//
// Parameters run from 0 to 1: the distance along the (offset) curve is
// length() times the parameter. All points have z 0.
//
// Drawing: a chain of chords at the step length() / segment count. The same
// chain with bulges (the arcs of the local radius) is kept in a cached host
// lightweight polyline, rebuilt by every drawing call; the direction arrow
// and exploding use it. The cache is filed as the last drawing left it (a
// new entity holds the segment (0,0)-(0,1)), so what a save writes depends on
// whether the entity was drawn since it was made or edited.
//
// Radii: 1e20 stands for an infinite radius (-1e20 a negative infinite
// one). The end radius is stored with its sign by set/setEndRadius (the value
// constructor stores its magnitude); the geometry always takes |end radius|.
//
// Failing clothoid routines: queries and intersections answer eNotApplicable
// (2) and leave their outputs untouched; the drawing and snaps omit what
// could not be computed; length() falls back to the base length.
//
// DWG fields after the curve's: UInt32 version (1), Point2d base point,
// Vector2d start direction, Double start radius, Double end radius, Double
// base length, Double offset, UInt32 segment count, Boolean arrow visibility,
// the cached polyline's own fields. A stored version 0 carries no fields.
// No DXF fields of its own.
#pragma once

#include <cstdint>

#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <numerics/KxGeSpiral.h>
#include <numerics/KxMtNoValue.h>
#include <primitives/KxDbCurve.h>

class KxDbSpiral : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSpiral);

  static const std::uint32_t kCurrentVersionNumber;

  // The defaults are those of the host's factory. The end radius is stored
  // as its magnitude; arrow visible.
  explicit KxDbSpiral(const ZcGePoint2d& basePoint = ZcGePoint2d(0.0, 0.0),
                      const ZcGeVector2d& startDirection = ZcGeVector2d(1.0, 0.0), double startRadius = kxmt::kInfiniteRadius,
                      double endRadius = 1.0, double baseLength = 1.0, double offset = 0.0, int segmentCount = 10);
  // The eight stored values (arrow flag included); the cache starts afresh.
  KxDbSpiral(const KxDbSpiral& other);
  KxDbSpiral& operator=(const KxDbSpiral&) = delete;
  ~KxDbSpiral() override;

  // Stores the values (the end radius with its sign); the arrow flag stays.
  Zcad::ErrorStatus set(const ZcGePoint2d& basePoint, const ZcGeVector2d& startDirection, double startRadius,
                        double endRadius, double baseLength, double offset, int segmentCount);

  ZcGePoint2d basePoint() const;
  void setBasePoint(const ZcGePoint2d& point);
  ZcGeVector2d startDirection() const;
  void setStartDirection(const ZcGeVector2d& direction);
  double startRadius() const;
  void setStartRadius(double radius);
  double endRadius() const;
  void setEndRadius(double radius);
  double baseLength() const;
  void setBaseLength(double length);
  double offset() const;
  void setOffset(double offset);
  int segmentCount() const;
  void setSegmentCount(int count);
  int arrowVisibility() const;
  void setArrowVisibility(int visible);

  // The geometry value (with |end radius|).
  KxGeSpiral spiral() const;
  // Base point, direction, radii and base length of the value; the offset stays.
  void setSpiral(const KxGeSpiral& value);
  // Length of the (offset) curve; the base length when it cannot be computed.
  double length() const;
  // Points at distance 0 and length(); (0, 0) when they cannot be computed.
  ZcGePoint2d startPoint() const;
  ZcGePoint2d endPoint() const;
  // Azimuth (clockwise from +Y, radians in [0, 2 pi)) of the tangent at the
  // start and at the end.
  double startAzimuth() const;
  double endAzimuth() const;

  // --- added protocol ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;

  // --- host object protocol ---
  ZcRxObject* clone() const override;
  // eInvalidInput (3) for an object of another class; the cache is not copied.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  // The host curve's answers: the identity, no sub-entities.
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  // The projection plane is not used.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  // eIllegalEntityType (21) for a class it cannot intersect with.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  void list() const override;
  // Moves the base point and turns the start direction (normalised in plan).
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  // The host's: a clone transformed by transformBy.
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  // A clone of the cached polyline.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;

  // --- curve protocol ---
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
  // The unit tangent (not scaled by the length).
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  // The host curve's answers: no second derivative, no spline, no extension
  // and no area (eNotImplementedYet, eNotApplicable for the spline).
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const override;
  // Neither the projection direction nor the extend flag is used.
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  // A clone of the entity, whatever the plane and direction.
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // A clone with the offset increased by offsetDist; eNotApplicable when
  // that clothoid is not valid.
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  // New clothoid pieces (caller owns): eInvalidInput (3) without parameters
  // or points, eInvalidCurve (340) when a distance or radius cannot be
  // computed, eCreateFailed (337) when no object can be made.
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  // Runs the clothoid from its end to its start; the offset stays.
  Zcad::ErrorStatus reverseCurve() override;

private:
  // math_ point / distance helpers answering eNotApplicable on failure.
  Zcad::ErrorStatus pointAtDist(double dist, ZcGePoint2d& point) const;
  Zcad::ErrorStatus tangentAtDist(double dist, ZcGeVector2d& tangent) const;
  double azimuthAtDist(double dist) const;
  // The chain of the drawing step: x, y on the curve, z the signed radius.
  int chain(ZcArray<ZcGePoint3d>& points) const;

  ZcGePoint2d m_basePoint;
  ZcGeVector2d m_startDirection;
  double m_startRadius;
  double m_endRadius;
  double m_baseLength;
  double m_offset;
  std::int32_t m_segmentCount;
  std::int32_t m_arrowVisibility;
  ZcDbPolyline m_cache;
};
