// KxDb3dPolyline: a 3D polyline with arcs. The plan geometry is an embedded
// host lightweight polyline (vertices with bulges: every segment is straight
// or a circular arc); an elevation is attached to every vertex and varies
// linearly (by parameter) along each segment.
//
// Two approximation steps turn the entity into a chain of 3D points for
// drawing, 3D export and sampling: the line step subdivides straight
// segments (0: none), the arc step subdivides arcs (0: none; positive: a step
// length along the arc; negative: its magnitude is the largest allowed chord
// deviation).
//
// The host curve protocol is answered by the embedded polyline; the point at
// a parameter, closest points, snap points and intersections get the
// interpolated elevation as z, and offsets and splits give new 3D polylines
// with elevations taken from this one. Transformations change only the plan
// geometry, never the elevations.
//
// DWG fields after the entity's: UInt32 version (1), the embedded polyline's
// own fields, the elevation list (UInt32 count + doubles), Double arc step,
// Double line step. DXF: subclass "KxDb3dPolyline" and 70 version only.
#pragma once

#include <cstdint>

#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

class ZcDb2dPolyline;
class ZcDb3dPolyline;
class ZcGeCircArc2d;
class ZcGeCircArc3d;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;
class ZcGiWorldDraw;


class KxDb3dPolyline : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDb3dPolyline);

  static const std::uint32_t kCurrentVersionNumber;

  // Values equal to ZcDbPolyline::SegType.
  enum KxSegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

  // One record per grip handed to the host; owned by the entity.
  struct GripAppData {
    int kind = 0;           // 0 vertex, 1 arc middle, 2 vertex next to an arc, 3 segment middle
    int gripIndex = -1;     // the embedded polyline's own grip number
    int segmentIndex = -1;  // the segment the grip's dimensions measure
    ZcGeVector2d direction{1.0, 0.0};
    CString toolTip;
    ZcArray<ZcDbDimData*> ownDims;        // dimensions of the own segment
    ZcArray<ZcDbDimData*> neighbourDims;  // dimensions of the segment before the vertex
  };

  // Note the order: arc step first. The host's factory makes (1.0, 0.0).
  explicit KxDb3dPolyline(double arcStep = 1.0, double lineStep = 0.0);
  KxDb3dPolyline(const KxDb3dPolyline& other);
  KxDb3dPolyline& operator=(const KxDb3dPolyline&) = delete;
  ~KxDb3dPolyline() override;

  // The geometry of `other` (steps, vertices, bulges, elevations, plane
  // elevation, closed flag); the entity properties stay.
  void loadData(const KxDb3dPolyline& other);

  // --- added protocol ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // Keeps the first n vertices and elevations.
  virtual void reset(int n);
  virtual void setPolyline(ZcDb3dPolyline* source);
  virtual void setPolyline(ZcDb2dPolyline* source);
  virtual void setPolyline(ZcDbPolyline* source);
  virtual void setClosed(int closed);
  // No upper elevation in this class: -1e20.
  virtual double elevationUpAtParam(double param) const;

  ZcDbPolyline* polyline() { return &m_polyline; }
  const ZcDbPolyline* polyline() const { return &m_polyline; }
  int numVerts() const;

  // --- approximation steps ---
  void setApproximateLine(double step);
  void setApproximateArc(double step);
  // Note the order: line step first.
  void setApproximate(double lineStep, double arcStep);
  double approximateLine() const;
  double approximateArc() const;
  static bool checkLineApproximationStep(double step, CString* message);
  static bool checkArcApproximationStep(double step, CString* message);

  // --- vertices ---
  Zcad::ErrorStatus addVertexAt(int index, const ZcGePoint3d& point, double bulge = 0.0);
  Zcad::ErrorStatus removeVertexAt(int index);
  Zcad::ErrorStatus setPointAt(unsigned int index, const ZcGePoint2d& point);
  Zcad::ErrorStatus setPointAt(unsigned int index, const ZcGePoint3d& point);
  Zcad::ErrorStatus getPointAt(int index, ZcGePoint3d& point) const;
  // The origin for an invalid index.
  ZcGePoint3d positionAt(int index) const;
  // Lowest index whose x, y equal the point (global tolerance); -1 if none.
  int findVertex(const ZcGePoint2d& point) const;
  Zcad::ErrorStatus getBulgeAt(int index, double& bulge) const;
  Zcad::ErrorStatus setBulgeAt(int index, double bulge);
  KxSegType segType(int index) const;
  // The segment's line with the vertex elevations as z of its ends.
  Zcad::ErrorStatus getLineSegAt(int index, ZcGeLineSeg3d& line) const;
  Zcad::ErrorStatus getLineSegAt(int index, ZcGeLineSeg2d& line) const;
  Zcad::ErrorStatus getArcSegAt(int index, ZcGeCircArc2d& arc) const;
  Zcad::ErrorStatus getArcSegAt(int index, ZcGeCircArc3d& arc) const;

  // --- elevations ---
  // The index must be a valid vertex index.
  double elevationAt(unsigned int index) const;
  void setElevationAt(unsigned int index, double elevation);
  double elevationAtParam(double param) const;
  // 0 when the point / distance has no parameter on the plan curve.
  double elevationAtPoint(const ZcGePoint3d& point) const;
  double elevationAtDist(double dist) const;

  // --- sampling and length ---
  void getSamplePoints(ZcGePoint3dArray& points) const;
  void getSamplePoints(const ZcGeCircArc3d& arc, double deviation, ZcGePoint3dArray& points) const;
  // eInvalidIndex (24) for a segment that is neither a line nor an arc.
  Zcad::ErrorStatus getSamplePointsAt(int index, ZcGePoint3dArray& points) const;
  // 1 and a new polyline (caller owns) when the chain has two points or more.
  int getSamplePolyline2d(ZcDbPolyline*& result) const;
  int getSamplePolyline3d(ZcDb3dPolyline*& result) const;
  double length() const;

  // --- host object protocol ---
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // --- curve protocol (plan geometry unless said otherwise) ---
  bool isClosed() const override;
  bool isPeriodic() const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  // z: the elevation interpolated at the parameter.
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
  // z: the elevation interpolated at the closest point.
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // The plan offsets, appended after the caller's entries, become new
  // KxDb3dPolyline entities (caller owns); several replace the whole array.
  // Status 1 when the plan offset fails.
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  // The plan pieces, appended after the caller's entries (which stay), become
  // new KxDb3dPolyline pieces (caller owns).
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  // Snap points on the curve get the interpolated elevation; others stay.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // Every point of `points` (those already there too) gets the elevation
  // interpolated at its parameter (0 when it has none).
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                             ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                             Adesk::GsMarker otherGsMarker = 0) const override;

  // --- grips ---
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;

  static const wchar_t* grip_toolTipFunc(ZcDbGripData* pThis);
  static bool grip_worldDraw(ZcDbGripData* pThis, ZcGiWorldDraw* pWd, const ZcDbObjectId& entId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void dim_gripDimensionFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                    ZcDbDimDataPtrArray& dimData);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                          const ZcGeVector3d& offset);

private:
  void copyVerticesFrom(const ZcDbPolyline& source);
  void deleteAllGripAppData();
  // The elevation of the end vertex of segment i (vertex 0 for the last).
  double endElevationOf(int segment) const;
  void refreshDimensions(GripAppData* record);

  ZcDbPolyline m_polyline;
  double m_arcStep;
  double m_lineStep;
  ZcArray<double> m_elevations;
  mutable ZcArray<GripAppData*> m_gripAppData;
};
