// KxDbAlignment: the alignment entity, the centre line of a road or railway
// in plan. Its geometry is its own plan (tangents, curves, spirals, breaks);
// positions along it are plan lengths from its start, turned into stations by
// its start station, order, station equations or picket length, or by the
// stationing of another alignment (the station alignment) whose plan,
// equations and picket settings it keeps as copies. It embeds the label set
// that draws its labels and its superelevation design, and keeps the ids of
// the objects built along it (profiles, profile views, sections, corridor,
// geology and material data) and the named projection source sets of its
// views.
//
// Record (version 13) after the styled-curve base, filer types in brackets:
//   isCompound [Boolean] (1+), startNumberPI [Int32] (2+),
//   startInternalStation [Double], stationOrder [UInt8], useEquations
//   [Boolean], useStationIndex [Boolean] (4+), stationIndex [Double] (4+),
//   negativeSymbol [String] (8+), useStationAlignment [Boolean], the station
//   alignment's plan and equations, its useStationIndex [Boolean] (4+) and
//   stationIndex [Double] (4+), the plan, the equations, the label set,
//   profile ids and view ids [Int32 count, HardPointerId each], a legacy id
//   list (1 to 11, read and dropped), showTooltip [Boolean], the tooltip
//   profiles (3+: Boolean, SoftPointerId, Boolean, SoftPointerId, Boolean),
//   checkError [Boolean], errorStyleId [HardPointerId], errorProfileId
//   [SoftPointerId], the survey object [HardPointerId] and the PI
//   descriptions [Int32 count, String each] (5+), geologyExtendedDataId
//   [SoftPointerId] (6+), the old corridor surface description tree
//   [SoftOwnershipId] (7 to 11 only), currentProfile [SoftPointerId] (9+),
//   the superelevation record (10+), materialDataId [HardOwnershipId], the PI
//   coordinates [Int32 count, Point2d each], the start, end and format texts
//   of the PI descriptions [String] and skipPIRedefinedDescIndexing [Boolean]
//   (11+), and in 13 sectionsId [HardPointerId], the projection source sets
//   [Int32 count, each set's record] and corridorDataId [HardPointerId].
//   Version 12 and 0 hold nothing after the version. A newer version fails
//   with eMakeMeProxy (301) before any own field changes. Reading drops the
//   projection source sets first; a plan, equations or label set record
//   that fails ends the read at once, and the fields after it keep their
//   values; any other failed read keeps the field's value, and the PI
//   descriptions are then brought in line with the plan read.
//
// Positions: -1e20 is a length without value and (-1e20, -1e20) the
// undefined point; stationing queries answer with them instead of failing.
#pragma once

#include "KxAgTypes.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsSuperElevation.h"

#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStStationEquations.h>
#include <dbent/GripData.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxAgGripData;
class KxDbAlignmentStyle;
class KxDbStyleEntity;
class KxRsProjectionSourceSet;
class KxStFeatureData;
class KxStValue;
class ZcGiWorldDraw;

class KxDbAlignment : public KxDbStyleCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignment);

  static constexpr std::uint32_t kCurrentVersionNumber = 13;
  // The text of a PI description the user has not set.
  static const wchar_t* const kDefaultDescription;  // "%def%"

  KxDbAlignment();
  KxDbAlignment(const KxDbAlignment& other);
  KxDbAlignment& operator=(const KxDbAlignment& other);
  ~KxDbAlignment() override;

  // --- stationing properties ---
  int isCompound() const;
  void setIsCompound(int value);
  int startNumberPI() const;
  void setStartNumberPI(int value);
  double startInternalStation() const;
  void setStartInternalStation(double value);
  KxSt::StationOrderType stationOrder() const;
  void setStationOrder(KxSt::StationOrderType value);
  int useEquations() const;
  void setUseEquations(int value);
  int useStationIndex() const;
  void setUseStationIndex(int value);
  double stationIndex() const;
  void setStationIndex(double value);
  int useStationAlignment() const;
  void setUseStationAlignment(int value);
  KxRsAlignmentPlan& stationAlignmentPlan();
  const KxRsAlignmentPlan& stationAlignmentPlan() const;
  KxStStationEquations& stationAlignmentEquations();
  const KxStStationEquations& stationAlignmentEquations() const;
  int stationAlignmentUseStationIndex() const;
  void setStationAlignmentUseStationIndex(int value);
  double stationAlignmentStationIndex() const;
  void setStationAlignmentStationIndex(double value);
  CString negativeSymbol() const;
  void setNegativeSymbol(const CString& value);

  // --- plan and own equations ---
  KxRsAlignmentPlan& plan();
  const KxRsAlignmentPlan& plan() const;
  // Both forms first bring the equations' start station, order, length and
  // switch in line with the alignment.
  KxStStationEquations& equations();
  const KxStStationEquations& equations() const;
  // The equations that govern stations: the station alignment's copy when
  // one is used, else the own equations (refreshed).
  KxStStationEquations* workEquations() const;

  // --- stationing ---
  double lengthToStation(double length) const;
  double stationToLength(double station) const;
  // Between the own plan and the station alignment's plan (to it when the
  // flag is non-zero); the length itself without a station alignment.
  double convertLength(double length, int toStationAlignment) const;
  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const;
  void stationOffset(const ZcGePoint2d& point, double& length, double& offset) const;
  ZcGePoint2d pointLocation(double length, double offset) const;
  ZcGePoint2d pointLocation(const ZcGePoint2d& lengthOffset) const;
  ZcGeVector2d direction(double length) const;
  double degree(double length) const;
  int getStationLength(ZcArray<double>& lengths, int equationFlag, int withMinor, double step,
                       KxSt::StationDelimiterDigitType unit) const;
  int getIrregularStation(ZcArray<double>& irregularStarts, ZcArray<double>& irregularEnds,
                          ZcArray<double>& irregularLengths, double tolerance) const;

  // --- attached objects ---
  int profileCount() const;
  // The null id for an index outside the list.
  ZcDbObjectId profileAt(int index) const;
  void profileAppend(const ZcDbObjectId& id);
  void profileRemove(const ZcDbObjectId& id);
  void profileRemoveAll();
  void profileGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  int viewCount() const;
  ZcDbObjectId viewAt(int index) const;
  void viewAppend(const ZcDbObjectId& id);
  void viewRemove(const ZcDbObjectId& id);
  void viewRemoveAll();
  void viewGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  ZcDbObjectId sectionsId() const;
  void setSectionsId(const ZcDbObjectId& id);
  KxDbAlignmentLabelSet& labelSet();
  const KxDbAlignmentLabelSet& labelSet() const;
  int showTooltip() const;
  void setShowTooltip(int value);
  int projectionSourceSetCount() const;
  // Null for an index outside the list.
  KxRsProjectionSourceSet* projectionSourceSetAt(int index) const;
  // A new set owned by the alignment, named `name` or, when a set has that
  // name (letter case aside), `name` with the first free " (n)".
  KxRsProjectionSourceSet* projectionSourceSetAppend(const CString& name, const CString& description);
  int projectionSourceSetIsNameExist(const CString& name) const;
  CString projectionSourceSetNextName(const CString& name) const;
  void projectionSourceSetRemoveAt(int index);
  void projectionSourceSetRemoveAll();

  // --- PI descriptions ---
  // The text shown for the PI record of an index: the start and end texts
  // at the ends, a user text, or the generated one; empty outside the list.
  CString descriptionPI(int index) const;
  const ZcArray<CString>& descriptionPI() const;
  void setDescriptionPI(const ZcArray<CString>& texts);
  // Index 0 the start text, the last index the end text, others the entry;
  // an index outside the list changes nothing.
  void setDescriptionPI(int index, const CString& text);
  int isDescriptionPIChanged(int index) const;
  void removeDescriptionPI(int index);
  const ZcArray<ZcGePoint2d>& coordinatesPI() const;
  void setCoordiantesPI(const ZcArray<ZcGePoint2d>& points);
  // The undefined point outside the list.
  ZcGePoint2d descriptionPICoordinate(int index) const;
  CString descriptionPIStart() const;
  void setDescriptionPIStart(const CString& text);
  CString descriptionPIEnd() const;
  void setDescriptionPIEnd(const CString& text);
  CString descriptionPIFormatString() const;
  void setDescriptionPIFormatString(const CString& text);
  int skipPIRedefinedDescIndexing() const;
  void setSkipPIRedefinedDescIndexing(int value);
  // Prepares feature data with the values a PI description format can use
  // ("Следующий счетчик", "Пикет"), for description editors.
  static void connectToPIDescriptionData(KxStFeatureData& data);
  // Refreshes the coordinates when the number of PI records is unchanged.
  void updatePICoordinates();
  // Brings texts and coordinates in line with the plan's PI records; texts
  // follow their PI points when the number of PIs changed.
  void updateInfoPI(int eraseLabels);
  // Erases the PI labels of an alignment whose number of PIs changed (with
  // updateInfoPI's flag); installed by the part of the module that keeps the
  // labels. Without it no label is erased.
  using ErasePILabelsFunc = void (*)(KxDbAlignment* alignment);
  static void setErasePILabelsFunc(ErasePILabelsFunc func);

  // --- tooltips, checks and further ids ---
  int showTooltipProfile1() const;
  void setShowTooltipProfile1(int value);
  ZcDbObjectId tooltipProfile1() const;
  void setTooltipProfile1(const ZcDbObjectId& id);
  int showTooltipProfile2() const;
  void setShowTooltipProfile2(int value);
  ZcDbObjectId tooltipProfile2() const;
  void setTooltipProfile2(const ZcDbObjectId& id);
  int showTooltipProfileDifference() const;
  void setShowTooltipProfileDifference(int value);
  // Scratch data of the drawing of design-norm violations: writable, not
  // filed, copied by assignment.
  ZcArray<int>& errorGsMarkerArray() const;
  ZcArray<CString>& errorStringArray() const;
  ZcArray<ZcGePoint3d>& errorBorderArray() const;
  int checkError() const;
  void setCheckError(int value);
  ZcDbObjectId errorStyleId() const;
  void setErrorStyleId(const ZcDbObjectId& id);
  ZcDbObjectId errorProfileId() const;
  void setErrorProfileId(const ZcDbObjectId& id);
  ZcDbObjectId surveyObejctId() const;
  void setSurveyObjectId(const ZcDbObjectId& id);
  bool isSurveyAlignment() const;
  ZcDbObjectId geologyExtendedDataId() const;
  void setGeologyExtendedDataId(const ZcDbObjectId& id);
  ZcDbObjectId idCorridorSurfaceDescTree() const;
  void corridorSurfaceDescRemoveId();
  ZcDbObjectId currentProfile() const;
  void setCurrentProfile(const ZcDbObjectId& id);
  KxRsSuperElevation& superElevation();
  const KxRsSuperElevation& superElevation() const;
  ZcDbObjectId materialDataId() const;
  void setMaterialDataId(const ZcDbObjectId& id);
  ZcDbObjectId corridorDataId() const;
  void setCorridorDataId(const ZcDbObjectId& id);

  // --- plan from PIs, drawing ---
  // 1 when an element of the plan is a spiral with a non-zero offset.
  int сontainSpiralOffset() const;
  // Draws the design-norm violations of an alignment whose check is on;
  // installed by the part of the module that holds the error style.
  using DrawErrorsFunc = void (*)(ZcGiWorldDraw* draw, KxDbAlignment* alignment);
  static void setDrawErrorsFunc(DrawErrorsFunc func);
  // The elements by the object style's components (element i under the
  // selection marker i + 1, the PIs under 2147483647), the violations
  // before them and the labels after them in plan views.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  // The plan line as one lightweight polyline; false for an empty plan.
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  // The standalone labels drawn as plain host entities (the caller owns
  // them); with `hideLabels` the labels themselves are made invisible, as
  // the entities handed out replace them. Always true.
  bool modelLabels(ZcDbVoidPtrArray& entities, int hideLabels) const override;
  // Node snaps the nearest PI; every mode adds the snaps of the element
  // under the marker. Always eOk.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // Any element highlights the whole alignment; a path of a negative index
  // (a standalone label) is passed on as it is.
  Zcad::ErrorStatus highlight(const ZcDbFullSubentPath& subId = kNullSubent,
                              bool highlightAll = false) const override;

  // --- styled-curve and host protocol ---
  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  bool isPlanar() const override;
  bool isClosed() const override;
  bool isPeriodic() const override;
  void list() const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const override;
  using KxDbStyleCurve::getClosestPointTo;
  // Only the view along the Z axis is answered; any other direction gives
  // the host status 551.
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getArea(double& area) const override;
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  CString objectTypeName() const override;
  int isDrawingOnlyObject() const override;
  // Kinds 1 profiles, 2 views, 3 sample lines and 7 sample groups (from
  // the sections object); any other kind gives an empty list. 1 when the
  // list is not empty.
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;

  // --- objects attached to the alignment ---
  // The first profile of that name (letter case aside); null when none.
  ZcDbObjectId profileAtName(const CString& name) const;
  void profileUpdateAll();
  void viewUpdateAll();
  // 1 when a view has the name (letter case aside); every view must open.
  int viewIsNameExist(const CString& name) const;
  // `name`, or `name` with the first free " (n)" (n up to 999999).
  CString viewNextName(const CString& name) const;
  // The sections object open in `mode` (the caller closes it), or null.
  KxDbStyleEntity* sections(ZcDb::OpenMode mode) const;
  void groupGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  void lineGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  // No longer offered: each shows its message and answers nothing.
  int lineCount() const;
  ZcDbObjectId lineAt(int index) const;
  void projectionSourceSetRemove(const CString& name);
  // A tree node owned by the alignment for the old corridor surface
  // descriptions, made once.
  void createCorridorSurfaceDescTreeRoot(ZcDbDatabase* database);
  // Marks the alignment and, with `withChildren`, its profiles and its
  // sections object as removed from (or back in) the project.
  void setErasedFromProject(int erased, int withChildren = 0) override;

  // --- curve protocol (parameters are plan element index + position in
  // the element; distances are plan lengths) ---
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
  // The nearest point of the plan (the extend flag is not used).
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  // Not offered in the host's form: see getAlignmentSplitCurves.
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  // The offset of a lightweight polyline through the plan's elements.
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // Element by element; the alignment itself is never extended, and a break
  // ends the walk with status 1.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  // Moves the PIs and rebuilds the plan from them: radii and spiral lengths
  // are design values and are kept. Status 1 for a compound alignment, one
  // with an offset spiral or a parametric PI, or when the plan cannot be
  // rebuilt (the alignment is then unchanged).
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  // New alignments (the caller owns them), one per non-empty piece between
  // the parameters (or points) in the order given.
  virtual Zcad::ErrorStatus getAlignmentSplitCurves(const ZcGeDoubleArray& params,
                                                    ZcArray<KxDbAlignment*>& out) const;
  virtual Zcad::ErrorStatus getAlignmentSplitCurves(const ZcGePoint3dArray& points,
                                                    ZcArray<KxDbAlignment*>& out) const;
  // A new parallel alignment at `offset` (positive to the right), owned by
  // the caller; null for an empty plan.
  Zcad::ErrorStatus getAlignmentOffsetCurves(double offset, KxDbAlignment*& out) const;
  // Orders two doubles (for sorting parameter lists).
  static int compareDbl(const void* a, const void* b);
  // Services of the module's higher parts the erase cascade uses: the
  // project root filing of an alignment (removed on erase, filed back on
  // unerase, or the survey callback), and the labels other alignments list
  // for this one. Without them nothing is done for those steps.
  using EraseFilingFunc = void (*)(KxDbAlignment* alignment, bool erasing);
  static void setProjectFilingFunc(EraseFilingFunc func);
  static void setForeignLabelsEraseFunc(EraseFilingFunc func);

  // --- grips and sub-entities ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                int bitflags) override;
  void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& subentity) override;
  // Negative markers name standalone labels (-(k + 1): label k of the set).
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  // Takes the labels the paths name out of the label set (the labels stay).
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  // A new grip at the point carrying the record, with the callbacks below
  // (world draw, tooltip, both dimension callbacks), no alternate base point.
  static ZcDbGripData* grip_create(const ZcGePoint3d& point, void* appData);
  // Grip callbacks.
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                    ZcDbDimDataPtrArray& dimData);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double newValue,
                                          const ZcGeVector3d& offset);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

  // Rebuilds the plan from its PI records (start point, PIs, end point),
  // keeping the lock and grouping flags and numbers of the elements it
  // replaces. 0 leaves the plan as it was: a fillet fails, a tangent would
  // vanish or appear while the style forbids it, or the style cannot be read.
  int calculatePlan(ZcArray<KxRsAlignmentPlan::PIInfo>& pis);
  // The object style open for read (the caller closes it), or null.
  KxDbAlignmentStyle* style() const;
  // Diagnostic: prints the smoothing lists of the plan's PI polyline on the
  // command line and marks its vertices with temporary crosses.
  void testPolyline(int unused = 0) const;

private:
  static ErasePILabelsFunc s_pErasePILabels;
  static DrawErrorsFunc s_pDrawErrors;
  static EraseFilingFunc s_pProjectFiling;
  static EraseFilingFunc s_pForeignLabelsErase;

  // The PI records the grips and transformations edit (with the start, end
  // and break PIs); 0 when they cannot be built.
  int gripPIs(ZcArray<KxRsAlignmentPlan::PIInfo>& pis) const;
  void freeGripRecords() const;
  void freeSubentGripRecords() const;
  // The plan elements between two stations (pieces of the end elements,
  // whole ones between), flipped and reversed when from > to. 0 on failure.
  int getObjectsSplitCurves(double from, double to, ZcArray<KxRsPlanEntity*>& out) const;
  // A new alignment of this class carrying this one's properties and style
  // (stations and flags set by the caller).
  KxDbAlignment* newPieceAlignment() const;
  void removeCorridorDescTreeNode(const ZcDbObjectId& id);

  // Points the embedded records at this alignment.
  void adoptMembers();
  // Copies the own fields (not the base, not the grip records).
  void copyFields(const KxDbAlignment& other);
  // The fields after the version of a record of version `version` (1 to 11
  // and 13); a status other than eOk ends the read at once.
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version);
  // The own equations with their derived properties set from the alignment.
  KxStStationEquations& refreshedEquations() const;
  CString formatPIDescription(int index) const;
  // The value getter of the PI description data: the description counter
  // for "Следующий счетчик", the description station for "Пикет" (both set
  // for the one formatting under way); other names leave the value. 1.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  // The text kept for a PI point, taken out of the lists with `remove`.
  int findPIDescription(const ZcGePoint2d& point, CString& text, int remove);

  int m_bIsCompound = 0;
  int m_nStartNumberPI = 1;
  double m_startInternalStation = 0.0;
  KxSt::StationOrderType m_stationOrder = KxSt::kStationIncreasing;
  int m_bUseEquations = 0;
  int m_bUseStationIndex = 0;
  double m_stationIndex = 20.0;
  int m_bUseStationAlignment = 0;
  KxRsAlignmentPlan m_stationAlignmentPlan;
  KxStStationEquations m_stationAlignmentEquations;
  int m_bStationAlignmentUseStationIndex = 0;
  double m_stationAlignmentStationIndex = 20.0;
  KxRsAlignmentPlan m_plan;
  mutable KxStStationEquations m_equations;
  ZcDbObjectIdArray m_profiles;
  ZcDbObjectIdArray m_views;
  ZcDbObjectId m_idSections;
  KxDbAlignmentLabelSet m_labelSet;
  int m_bShowTooltip = 1;
  ZcArray<KxRsProjectionSourceSet*> m_projectionSourceSets;
  ZcArray<CString> m_descriptionPI;
  ZcArray<ZcGePoint2d> m_coordinatesPI;
  CString m_strDescriptionPIStart;
  CString m_strDescriptionPIEnd;
  CString m_strDescriptionPIFormat;
  int m_bSkipPIRedefinedDescIndexing = 1;
  int m_bShowTooltipProfile1 = 0;
  ZcDbObjectId m_idTooltipProfile1;
  int m_bShowTooltipProfile2 = 0;
  ZcDbObjectId m_idTooltipProfile2;
  int m_bShowTooltipProfileDifference = 0;
  mutable ZcArray<int> m_errorGsMarkers;
  mutable ZcArray<CString> m_errorStrings;
  mutable ZcArray<ZcGePoint3d> m_errorBorder;
  int m_bCheckError = 0;
  ZcDbObjectId m_idErrorStyle;
  ZcDbObjectId m_idErrorProfile;
  ZcDbObjectId m_idSurveyObject;
  ZcDbObjectId m_idGeologyExtendedData;
  ZcDbObjectId m_idCorridorSurfaceDescTree;
  CString m_strNegativeSymbol;
  ZcDbObjectId m_idCurrentProfile;
  KxRsSuperElevation m_superElevation;
  ZcDbObjectId m_idMaterialData;
  ZcDbObjectId m_idCorridorData;
  // Grip records of the last grips handed out and of sub-entity grips
  // (owned, not filed, not copied).
  mutable ZcArray<KxAgGripData*> m_gripRecords;
  mutable ZcArray<KxAgGripData*> m_subentGripRecords;
};
