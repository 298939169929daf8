// KxDbGeologySampleLine: the plan line of a geological section cut through
// chosen boreholes: a polyline of straight segments through the mouths of
// the boreholes its source data lists, in list order, giving stations and
// offsets along itself and drawn by its style with end ticks.
// KxDbGeologySampleLineStyle: its style (segment, tick, vertex and arrow
// components and the tick half-length).
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <db/ObjectId.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>

#include <memory>

class COleVariant;
class KxDbGeologySectionView;
class KxDbLabelStyle;
class KxRsAlignmentPlan;
class KxRsLabelEntity;
class KxStValue;

class KxDbGeologySampleLine : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySampleLine);
  static constexpr std::uint32_t kCurrentVersionNumber = 4;

  KxDbGeologySampleLine();
  KxDbGeologySampleLine(const KxDbGeologySampleLine& other);
  KxDbGeologySampleLine& operator=(const KxDbGeologySampleLine& other);
  ~KxDbGeologySampleLine() override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  CString objectTypeName() const override;

  ZcDbObjectId geologySiteId() const;
  // Stores the site and enters the line into its list.
  void setGeologySiteId(const ZcDbObjectId& id);
  void updateReferences();
  ZcDbObjectId geologyExtendedDataId() const;
  void setGeologyExtendedDataId(const ZcDbObjectId& id);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  // Lays the vertices at the mouths of the source data's boreholes.
  void updateLine();

  bool isValid() const;
  int getSampleLineForSection(ZcArray<ZcGePoint2d>& points) const;
  int getSampleLineForSection(ZcArray<ZcGePoint3d>& points) const;
  double length() const;
  ZcGePoint2d startPoint() const;
  ZcGePoint2d middlePoint() const;
  ZcGePoint2d endPoint() const;
  ZcGeVector2d startDirection() const;
  ZcGeVector2d middleDirection() const;
  ZcGeVector2d endDirection() const;
  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const;
  void stationOffset(const ZcGePoint2d& point, double& station, double& offset) const;
  ZcGePoint2d pointLocation(double station, double offset) const;
  ZcGePoint2d pointLocation(const ZcGePoint2d& stationOffset) const;
  // The parts of the name around its first "-"; 0 without one.
  int splitName(CString& first, CString& second) const;

  int viewCount() const;
  // The view at `index` opened in `mode` (the caller closes it); null when
  // the index is outside the list, the id is null or the open fails.
  KxDbGeologySectionView* viewAt(int index, ZcDb::OpenMode mode) const;
  void viewAppend(const ZcDbObjectId& id);
  void viewRemove(const ZcDbObjectId& id);
  void viewRemoveAll();
  void viewGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  int viewIsNameExist(const CString& name) const;
  CString viewNextName(const CString& name) const;
  // Asks every listed view to redraw.
  void viewUpdateAll();
  // The listed section views for kind 7; true when there are any.
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;

  // Label feature data: answers for the line whose label is being drawn.
  static void connectToLabelStyleLine(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  // Appends the line's plan elements to model space as plain host entities:
  // a diagnostic aid.
  void drawTestPlan() const;

  // Borehole ids of a record of the older layout, for its conversion.
  const ZcDbObjectIdArray& legacyBoreholeIds() const { return m_legacyBoreholes; }
  int legacyRecalculate() const { return m_legacyRecalculate; }
  ZcDbObjectId legacySectionId() const { return m_legacySectionId; }
  // 0: the line itself is the base; otherwise the stored base object is.
  int legacyBaseKind() const { return m_legacyBaseKind; }
  ZcDbObjectId legacyBaseId() const { return m_legacyBaseId; }
  ZcDbObjectId legacyProfileId() const { return m_legacyProfileId; }
  CString legacySurfaceName() const { return m_legacySurface; }

  // The curve protocol of the line: each answer is the embedded polyline's;
  // the offset and split curves fail with eNotImplementedYet.
  virtual bool isClosed() const;
  virtual bool isPeriodic() const;
  virtual Zcad::ErrorStatus getStartParam(double& param) const;
  virtual Zcad::ErrorStatus getEndParam(double& param) const;
  virtual Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const;
  virtual Zcad::ErrorStatus getDistAtParam(double param, double& dist) const;
  virtual Zcad::ErrorStatus getParamAtDist(double dist, double& param) const;
  virtual Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const;
  virtual Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const;
  virtual Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const;
  virtual Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& deriv) const;
  virtual Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const;
  virtual Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& deriv) const;
  virtual Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction,
                                              ZcGePoint3d& onCurve, bool extend = false) const;
  virtual Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve,
                                              bool extend = false) const;
  virtual Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& curve) const;
  virtual Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                              ZcDbCurve*& curve) const;
  virtual Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const;
  virtual Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const;
  virtual Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const;
  virtual Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const;
  virtual Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint);
  virtual Zcad::ErrorStatus extend(double newParam);
  virtual Zcad::ErrorStatus getArea(double& area) const;

  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // The host entity protocol below answers as the embedded polyline does;
  // the paths handed out name this line.
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                             ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                             Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  // A host polyline: the embedded one, transformed (the caller owns it).
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const override;
  // No grips: the line follows its boreholes, not the pointer.
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void copyVertices(const ZcDbPolyline& from);
  void drawLabel(ZcGiWorldDraw* draw) const;
  // Appends the line's plan (its polyline's segments) to `plan`: the plan
  // that every station query of the line builds; 1 when anything was added.
  int appendPlan(KxRsAlignmentPlan& plan) const;
  // The line's plan for station and point look-ups, built on the first one
  // and kept until the polyline changes (an edit, a transform, a read-in or
  // an undo, which reads the line in again).
  const KxRsAlignmentPlan& plan() const;
  void dropPlan();
  // The selection marker of the label.
  static constexpr long gsMarkerLabel = -2147483647L - 1;
  friend class KxRsGeologySamplePoint;
  // Builds the line's plan once for a pass of station look-ups.
  friend class KxGoBaseStations;

  ZcDbObjectId m_siteId;
  ZcDbPolyline m_polyline;
  ZcDbObjectIdArray m_views;
  ZcDbObjectId m_labelStyleId;
  ZcDbObjectId m_extendedDataId;
  // Read from records of the older layout only; never written.
  ZcDbObjectIdArray m_legacyBoreholes;
  ZcDbObjectId m_legacySectionId;
  int m_legacyBaseKind = 0;
  ZcDbObjectId m_legacyBaseId;
  ZcDbObjectId m_legacyProfileId;
  CString m_legacySurface;
  int m_legacyRecalculate = 1;
  // The kept plan of m_polyline; null until asked for and after a change.
  mutable std::unique_ptr<KxRsAlignmentPlan> m_plan;
};

class KxDbGeologySampleLineStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySampleLineStyle);
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbGeologySampleLineStyle();
  KxDbGeologySampleLineStyle(const KxDbGeologySampleLineStyle& other);
  KxDbGeologySampleLineStyle& operator=(const KxDbGeologySampleLineStyle& other);
  ~KxDbGeologySampleLineStyle() override;
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  double stroke() const;
  void setStroke(const double& stroke);
  KxRsDisplayStyle* displaySegment(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayStroke(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVertex(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayArrow(ZcGiWorldDraw* draw) const;
  // Components 4 and 5 of the older six-component layout; styles no longer
  // have them, so these are null unless the list still holds them.
  KxRsDisplayStyle* displayBoreholeProjection(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayBoreholeProjectionLine(ZcGiWorldDraw* draw) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  KxRsDisplayStyle* component(ZcGiWorldDraw* draw, int index) const;
  double m_stroke = 10.0;
};

// A vertex record of the older section line layout: a borehole (type 0), a
// free point (type 1) or a point with its own elevation (type 2). Lines no
// longer make them; their reader still reads the stored records.
class KxRsGeologySamplePoint : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  explicit KxRsGeologySamplePoint(ZcDbObject* owner = nullptr);
  KxRsGeologySamplePoint(const KxRsGeologySamplePoint& other) = default;
  KxRsGeologySamplePoint& operator=(const KxRsGeologySamplePoint& other) = default;
  ~KxRsGeologySamplePoint() override;

  KxDbGeologySampleLine* ownerSampleLine() const;
  int type() const;
  ZcDbObjectId boreholeId() const;
  void setBoreholeId(const ZcDbObjectId& id);
  ZcGePoint2d coordinate() const;
  void setCoordinate(const ZcGePoint2d& point);
  double elevation() const;
  void setElevation(double z);
  // The point in plan with its elevation; (-1e20, -1e20, 0) when it has none.
  ZcGePoint3d position() const;
  // Its distance along the owner line; -1e20 without one.
  double station() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  std::uint8_t m_type = 1;
  ZcDbObjectId m_boreholeId;
  ZcGePoint2d m_coordinate;
  double m_elevation = 0.0;
};
