// KxDbSampleLine: the line across an alignment at a station where cross
// sections are taken. It crosses the alignment at `station` (or at the plan
// point `coordinate`), at `crossAngle` to the alignment's direction, and is
// bounded by its widths, by its sample points, or follows a user polyline.
// It is the hub of everything at its station: the ids of its cross
// sections, section views, design section, material sections and geology
// data; it owns its sample points.
//
// Offsets along the line are measured from the crossing: negative towards
// its first vertex (left end), positive towards its last. Offsets from the
// alignment are negative to the left.
//
// Record (version 6) after the styled entity: sampleLineNumber [Int32],
// isValid [Boolean], type [UInt8], station [Double], coordinate [Point2d],
// isDynamicName [Boolean], nameContent [String], geometryType [UInt8],
// crossAngle, leftWidth, rightWidth [Double], geometryPoints and linePoints
// [point arrays], lastNumber [Int32], sample points [Int32 count, each
// inline], viewIds [Int32 count, HardPointerId each], labelStyleId,
// redSectionId [HardPointerId], volumeSectionIds [Int32 count,
// HardPointerId each], geologyExtendedDataId, sectionsId [HardPointerId],
// sectionIds [Int32 count, HardPointerId each], the projection set (its
// own record). Versions 1 to 5 read in their own
// layouts. A newer version is refused (eMakeMeProxy); a record that breaks
// off keeps what was read before the break.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStNoValue.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <vector>

class CStringArray;
class KxDbAlignment;
class KxDbCrossSection;
class KxDbSections;
class KxDbSectionView;
class KxRsSamplePoint;
class KxRsProjectionSectionSet;
class ZcDbSpline;
class ZcGePlane;
class KxStFeatureData;
class KxStValue;
class KxRsLabelEntity;
class KxDbLabelStyle;
class COleVariant;
class ZcGeVector2d;
class ZcDbDimData;

class KxDbSampleLine : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSampleLine);

  static constexpr std::uint32_t kCurrentVersionNumber = 6;

  KxDbSampleLine();
  KxDbSampleLine(const KxDbSampleLine& other);
  KxDbSampleLine& operator=(const KxDbSampleLine& other);
  ~KxDbSampleLine() override;

  // --- station watch ---
  // A count, shared by all lines, that moves whenever a line's station may
  // change or a line may stop or start opening for read: a write open and its
  // close, an erase, a station set or read in, a line made or deleted. It
  // notes the line of the latest run of moves, so that an index of stations
  // kept aside (the container's) knows it is still good while the count
  // stands, or while only the line it is told about moved it.
  static std::uint64_t stationWatchCount();
  // True when every move since `since` was made by the line `id` (and so
  // when nothing moved).
  static bool stationWatchMovedOnlyBy(std::uint64_t since, const ZcDbObjectId& id);
  // The line of the latest run of moves (null when the latest move named no
  // line): the one line whose station an index may have to read again.
  static ZcDbObjectId stationWatchLine();

  // --- plain fields ---
  int sampleLineNumber() const;
  void setSampleLineNumber(long number);
  int isValid() const;
  KxSc::SampleLineType type() const;
  int setType(KxSc::SampleLineType type);
  double station() const;
  void setStation(double station);
  ZcGePoint2d coordinate() const;
  void setCoordinate(const ZcGePoint2d& point);
  ZcGePoint2d middlePoint() const;
  KxSc::SampleGeometryType geometryType() const;
  double crossAngle() const;
  double leftWidth() const;
  double rightWidth() const;
  int setGeometryPoints(double angle);
  int setGeometryWidth(double angle, double left, double right);
  int setGeometryPolyline(const ZcArray<ZcGePoint2d>& points);
  ZcArray<ZcGePoint2d> geometryPoints() const;
  ZcArray<ZcGePoint2d> linePoints() const;
  int getSampleLineForSection(ZcArray<ZcGePoint2d>& points) const;
  int getSampleLineForSection(ZcArray<ZcGePoint3d>& points) const;
  int getSampleLineForSection(ZcGePolyline2d& polyline) const;
  // The user polyline through geometryPoints; empty unless the geometry
  // follows one.
  ZcGePolyline2d polyline() const;
  int lastNumber() const;
  void setLastNumber(int number);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  ZcDbObjectId redSectionId() const;
  void setRedSectionId(const ZcDbObjectId& id);
  ZcDbObjectId geologyExtendedDataId() const;
  void setGeologyExtendedDataId(const ZcDbObjectId& id);
  ZcDbObjectId sectionsId() const;
  void setSectionsId(const ZcDbObjectId& id);
  int isDynamicName() const;
  void setIsDynamicName(int value);
  CString nameContent() const;
  void setNameContent(const CString& text);
  // The container / its alignment opened in `mode` (the caller closes it);
  // null when the container does not open.
  KxDbSections* sections(ZcDb::OpenMode mode) const;
  KxDbAlignment* alignment(ZcDb::OpenMode mode) const;
  ZcDbObjectId alignmentId() const;

  // --- geometry and queries ---
  void updateLine(const KxDbAlignment* alignment);
  void updateLine();
  double leftOffset() const;
  double rightOffset() const;
  double width() const;
  ZcGePoint2d startPoint() const;
  ZcGePoint2d endPoint() const;
  ZcGeVector2d startDirection() const;
  ZcGeVector2d middleDirection() const;
  ZcGeVector2d endDirection() const;
  // The plan point at an offset along the line; (-1e20, -1e20) outside.
  ZcGePoint2d pointLocation(double offset) const;
  // The offset of a plan point (its foot on the line); -1e20 for none.
  double pointOffset(const ZcGePoint2d& point) const;
  int getProjection(const ZcGePoint3d& point, double& offset) const;
  // Crossings of a curve with the line as (offset, elevation) pairs,
  // appended; 1 when any was appended.
  int getProjection(const ZcDbCurve* curve, ZcArray<ZcGePoint2d>& points) const;
  int getSectionBoundaries(double& left, double& right, double& lower, double& upper) const;
  int getSectionBoundariesView(double& left, double& right, double& lower, double& upper) const;
  bool model2d(ZcDbVoidPtrArray& entities) const override;

  // --- sample points (index accessors answer null, the null id or nothing
  // outside their list, where an unchecked index would read or free memory
  // outside it) ---
  int countSamplePoint() const;
  KxRsSamplePoint* samplePointAppend(double offset, double elevation);
  KxRsSamplePoint* samplePointAppend(const ZcGePoint2d& point, double elevation);
  int samplePointAppend(KxRsSamplePoint* point);
  KxRsSamplePoint* samplePointAt(int index) const;
  void samplePointRemoveAt(int index);
  void samplePointRemoveAll();

  // --- cross sections ---
  int sectionAppend(const ZcDbObjectId& id);
  int sectionCount() const;
  ZcDbObjectId sectionAt(int index) const;
  void sectionRemove(const ZcDbObjectId& id);
  void sectionRemoveAt(int index);
  void sectionRemoveAll();
  KxDbCrossSection* section(int index, ZcDb::OpenMode mode) const;
  KxDbCrossSection* section(const CString& name, ZcDb::OpenMode mode) const;
  ZcDbObjectId sectionAtName(const CString& name) const;
  int sectionIsNameExist(const CString& name) const;
  CString sectionNextName(const CString& base) const;
  ZcDbObjectId sectionAtNumber(int number) const;
  ZcDbObjectId sectionAtSource(const ZcDbObjectId& sourceId) const;
  void sectionGetNameArray(CStringArray& names, int skipDynamic, int sorted) const;
  void sectionGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;
  void updateAllSection() const;

  // --- section views ---
  int viewCount() const;
  ZcDbObjectId viewAt(int index) const;
  int viewAppend(const ZcDbObjectId& id);
  void viewRemove(const ZcDbObjectId& id);
  void viewRemoveAll();
  KxDbSectionView* view(int index, ZcDb::OpenMode mode) const;
  int viewIsNameExist(const CString& name) const;
  CString viewNextName(const CString& base) const;
  void viewGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;
  void updateAllView(int keepRanges) const;

  // --- projections of other objects onto the line (owned, no access check) ---
  KxRsProjectionSectionSet& projectionSet() const { return *m_projectionSet; }

  // --- material sections ---
  int volumeSectionCount() const;
  ZcDbObjectId volumeSectionAt(int index) const;
  void volumeSectionAppend(const ZcDbObjectId& id);
  void volumeSectionRemove(const ZcDbObjectId& id);
  void volumeSectionRemoveAt(int index);
  void volumeSectionRemoveAll();
  // Has the host draw the design section again (its display is updated at
  // the next display update); nothing when it has no entity name.
  void updateRedSection() const;

  // --- name template ---
  // Prepares feature data for a line's name template: the alignment's name,
  // the line's station and its number.
  static void connectToSampleLineNameData(KxStFeatureData& data);
  // The values of the template come from a line, or from an alignment with
  // a station and a number; cleared, nothing answers.
  static void fillSampleLineNameData(const KxDbSampleLine* line);
  static void fillSampleLineNameData(const KxDbAlignment* alignment, double station, int number);
  static void clearSampleLineNameData();
  // The value callback of the name template: fills the value named from the
  // line's container alignment, station and number (or from the alignment,
  // station and number handed over); 0 when there is no source or its
  // container or alignment is missing.
  static int layout_FeatureGetValueName(const CString& name, COleVariant& value, const KxStValue* definition);

  // --- the line's own label ---
  // Prepares a label style's feature data for sample lines: the six values
  // of a line, the locations "Начало" (10), "Середина" (11) and "Конец" (12)
  // and the expression storage of sample-line label styles.
  static void connectToLabelStyleDataLine(KxStFeatureData& data);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  // The label callbacks answer for the line being drawn; 0 when none is.
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* entity);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  // Files the line into its container (the one passed, open for write, or
  // its own) and computes its plan line.
  int updateReferences(KxDbSections* sections = nullptr, const KxDbAlignment* alignment = nullptr);

  ZcRxObject* clone() const override;
  // Assigns from another sample line; eNotThatKindOfClass for anything else
  // (taken blindly, another class would be read as a sample line).
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // {91AB5018-85E9-4EA6-8C85-FE9DD7A75CE1}
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  // The styled entity's listing only.
  void list() const override;

  // --- KxDbStyleEntity ---
  CString objectTypeName() const override;
  int isDrawingOnlyObject() const override;
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;
  int isChildObjectsOnLockedLayer() const override;
  void setErasedFromProject(int erased, int withChildren = 0) override;

  // --- host protocol, through the plan line ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  // Grips: the crossing with the alignment (kind 0 by station, 1 by point),
  // the ends of a line of widths (2 left, 3 right), the vertices of a user
  // polyline (4). No grips for a line without container or alignment, or
  // outside the current project.
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDirection, int flags) const override;
  // Status 1 when nothing could change.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                     int flags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // The value callback of the width dimensions of the end grips: the typed
  // value becomes the left (stored negative) or right width and the line is
  // recomputed; the offset is answered unchanged.
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);
  // The glyph of a grip, its shape and direction by the grip's kind.
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double gripSize);
  // The width dimension of an end grip of a line of widths, made for the
  // host with the grip's record as its data.
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double scale,
                                    ZcDbDimDataPtrArray& dims);
  using KxDbStyleEntity::getGripPoints;
  using KxDbStyleEntity::moveGripPointsAt;
  struct GripRecord;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& points,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  // Answered by the plan line as well: planarity, plane and coordinate
  // system, a transformed copy (a plain polyline), the bounding-box
  // crossings and the segment sub-entities (paths name the sample line).
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const override;
  Zcad::ErrorStatus boundingBoxIntersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                             Adesk::GsMarker thisMarker = 0,
                                             Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                             const ZcGeMatrix3d& view, int& numPaths, ZcDbFullSubentPath*& paths,
                                             int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& path) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // --- the host's curve protocol, answered by the plan line (getOffsetCurves and
  // getSplitCurves answer 0 on success and 1 on failure; extend changes only the plan line) ---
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
  virtual Zcad::ErrorStatus extend(double param);
  virtual Zcad::ErrorStatus getArea(double& area) const;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  // A write open and its close move the station watch.
  Zcad::ErrorStatus subOpen(ZcDb::OpenMode mode) override;
  Zcad::ErrorStatus subClose() override;

private:
  static void moveStationWatch(const ZcDbObjectId& id);
  void rebuildPolyline();
  ZcGeVector2d crossDirection(const KxDbAlignment* alignment) const;
  // The station of a plan point on the plan line and the station of the
  // crossing; -1e20 when there is none.
  double lineStation(const ZcGePoint2d& point) const;
  void cascade(bool erasing, bool withMaterials);
  void updateDynamicName(const KxDbAlignment* alignment);

  ZcDbObjectId m_sectionsId;
  int m_number = -1;
  int m_isValid = 0;
  KxSc::SampleLineType m_type = KxSc::kSampleLineByStation;
  double m_station = KxSt::kNoValue;
  ZcGePoint2d m_coordinate{KxSt::kNoValue, KxSt::kNoValue};
  KxSc::SampleGeometryType m_geometryType = KxSc::kGeometryWidths;
  double m_crossAngle = 1.5707963267948966;
  double m_leftWidth = 30.0;
  double m_rightWidth = 30.0;
  ZcArray<ZcGePoint2d> m_geometryPoints;
  ZcArray<ZcGePoint2d> m_linePoints;
  ZcDbPolyline m_linePolyline;
  int m_lastNumber = 1;
  std::vector<KxRsSamplePoint*> m_samplePoints;
  ZcDbObjectIdArray m_sectionIds;
  ZcDbObjectIdArray m_viewIds;
  ZcDbObjectId m_labelStyleId;
  ZcDbObjectId m_redSectionId;
  ZcDbObjectIdArray m_volumeSectionIds;
  ZcDbObjectId m_geologyId;
  int m_isDynamicName = 0;
  CString m_nameContent;
  KxRsProjectionSectionSet* m_projectionSet;
  mutable std::vector<GripRecord*> m_gripData;  // from getGripPoints until the grips go
};
