// KxDbProfile: the vertical profile of an alignment. It holds an ordered
// list of PVIs (KxRsProfilePVI) with their vertical curves, the views it is
// shown in with one KxRsProfileOverride record per view, an embedded label
// set and station data set, and the settings of its three kinds (by PVIs,
// superimposed from a profile of another alignment, offset from a profile).
// It has no geometry of its own in the drawing: it is drawn inside its
// profile views.
//
// Record (version 14) after the styled-entity fields: UInt32 version,
// HardPointerId alignmentId (2+), Int32 profileType (5+), Int32
// profileNumber (2+), Boolean showTooltip, HardPointerId driverId, UInt32
// nextPVINumber, Int32 view count and per view a SoftPointerId (hard in
// version 1) and its override record, Int32 PVI count and the PVI records,
// the label set, the station data set, then the comparison profile, the
// surface options, the superimposed and offset settings and dependents, the
// creation options, the PVI description templates and the point thinning
// options (see dwgOutFields for the order and the first version of each).
// Versions 3 and 4 carry a lightweight polyline, read and dropped; versions
// 4 to 10 keep some integers as Booleans. A newer version is refused with
// eMakeMeProxy (301). A view record or PVI that cannot be read is dropped and
// its status returned; what was read before it stays.
#pragma once

#include "KxDbProfileLabelSet.h"
#include "KxDbProfileStationDataSet.h"
#include "KxPfProfileGripData.h"
#include "KxPfTypes.h"
#include "KxRsProfileOverride.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsLabelMarkerFactory.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <ge/GeArrays.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class KxDbAlignment;
class KxDbProfileEntity;
class KxDbProfileStyle;
class KxDbProfileView;
struct KxPfViewFrame;
class ZcDbDimData;
class ZcGePolyline2d;
class ZcGiWorldDraw;

class KxDbProfile : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfile);

  static constexpr std::uint32_t kCurrentVersionNumber = 14;

  KxDbProfile();
  KxDbProfile(const KxDbProfile& other);
  KxDbProfile& operator=(const KxDbProfile& other);
  ~KxDbProfile() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  CString objectTypeName() const override;
  void setName(const CString& name) override;
  int isDrawingOnlyObject() const override;

  // The profile's style opened for read (the caller closes it); null when
  // it cannot be opened.
  KxDbProfileStyle* style() const;
  // The alignment opened for read (the caller closes it); null when the id
  // is null or names no alignment (erased, unknown, of another class); any
  // other failed open stops the host.
  KxDbAlignment* alignment() const;

  // --- identity and links ---
  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  int profileNumber() const;
  void setProfileNumber(int number);
  ZcDbObjectId driverId() const;
  void setDriverId(const ZcDbObjectId& id);
  int showTooltip() const;
  void setShowTooltip(int value);
  KxRsLabelMarkerFactory& markerFactory();
  KxDbProfileLabelSet& labelSet();
  const KxDbProfileLabelSet& labelSet() const;
  KxDbProfileStationDataSet& stationDataSet();
  const KxDbProfileStationDataSet& stationDataSet() const;
  ZcDbObjectId profileOtherId() const;
  void setProfileOtherId(const ZcDbObjectId& id);
  int showTooltipProfileOther() const;
  void setShowTooltipProfileOther(int value);
  int showTooltipProfileDifference() const;
  void setShowTooltipProfileDifference(int value);

  // --- surface options (kept for the modules that sample surfaces) ---
  CString surfaceName() const;
  void setSurfaceName(const CString& name);
  int updateDynamic() const;
  void setUpdateDynamic(int value);
  int tableFixingNumber() const;
  int isAddPointsFixingTable() const;
  void setIsAddPointsFixingTable(int flag, int number);
  int useRangeStation() const;
  void setUseRangeStation(int value);
  double rangeStartStation() const;
  double rangeEndStation() const;
  void setRangeStation(double start, double end);
  std::uint8_t outBorderMode() const;
  void setOutBorderMode(std::uint8_t mode);
  double outBorderElevation() const;
  void setOutBorderElevation(double elevation);
  int isAddPointsStations() const;
  void setIsAddPointsStations(int value);
  int isAddPointsStartEnd() const;
  void setIsAddPointsStartEnd(int value);
  int isAddPointsByStep() const;
  double pointsStep() const;
  void setIsAddPointsByStep(int flag, double step);
  int isAddPointsIntersect() const;
  void setIsAddPointsIntersect(int value);
  int isAddPointsVGP() const;
  int profileVGPNumber() const;
  void setIsAddPointsVGP(int flag, int number);
  int isRoundElevation() const;
  std::uint8_t roundPrecitionElevation() const;
  void setIsRoundElevation(int flag, std::uint8_t precision);
  double alignmentOffset() const;
  void setAlignmentOffset(double offset);
  int recreateProfile() const;
  void setRecreateProfile(int value);
  int isAddPointsHGP() const;
  void setIsAddPointsHGP(int value);
  int isClearGradePoints() const;
  void setIsClearGradePoints(int value);
  int isClearOffsetPoints() const;
  void setIsClearOffsetPoints(int value);
  double clearGradeValue() const;
  void setClearGradeValue(double value);
  double clearOffsetValue() const;
  void setClearOffsetValue(double value);
  int isCreatedModeAdvanced() const;
  void setIsCreatedModeAdvanced(int value);
  double advancedCurveStep() const;
  void setAdvancedCurveStep(double value);

  // --- kinds ---
  KxPf::ProfileType profileType() const;
  void setProfileType(KxPf::ProfileType type);
  ZcDbObjectId profileSourceId() const;
  void setProfileSourceId(const ZcDbObjectId& id);
  int profileSuperimposedCount() const;
  ZcDbObjectId profileSuperimposedAt(int index) const;
  void profileSuperimposedAppend(const ZcDbObjectId& id);
  void profileSuperimposedRemove(int index);
  void profileSuperimposedRemove(const ZcDbObjectId& id);
  void profileSuperimposedRemoveAll();
  double superimposedCurveStep() const;
  void setSuperimposedCurveStep(double step);
  double superimposedStartStation() const;
  void setSuperimposedStartStation(double station);
  double superimposedEndStation() const;
  void setSuperimposedEndStation(double station);
  KxPf::ProfileSamplePointType superimposedSampleType() const;
  void setSuperimposedSampleType(KxPf::ProfileSamplePointType type);
  double superimposedStationStep() const;
  void setSuperimposedStationStep(double step);
  double offset() const;
  void setOffset(double offset);
  int offsetPartCount() const;
  KxPf::ProfileOffsetPart offsetPartGetAt(int index) const;
  void offsetPartSetAt(int index, const KxPf::ProfileOffsetPart& part);
  // Refuses (0) a part whose start or end lies inside a stored part;
  // otherwise inserts it in order of start.
  int offsetPartAppend(const KxPf::ProfileOffsetPart& part);
  void offsetPartRemoveAt(int index);
  void offsetPartRemoveAll();
  double offsetStartStation() const;
  void setOffsetStartStation(double station);
  double offsetEndStation() const;
  void setOffsetEndStation(double station);
  int profileOffsetCount() const;
  ZcDbObjectId profileOffsetAt(int index) const;
  void profileOffsetAppend(const ZcDbObjectId& id);
  void profileOffsetRemove(int index);
  void profileOffsetRemove(const ZcDbObjectId& id);
  void profileOffsetRemoveAll();
  CString workStationDataName() const;
  void setWorkStationDataName(const CString& name);

  // --- PVI descriptions ---
  CString startPVIDescription() const;
  void setStartPVIDescription(const CString& text);
  CString endPVIDescription() const;
  void setEndPVIDescription(const CString& text);
  CString midPVIDescription() const;
  void setMidPVIDescription(const CString& text);
  int skipUserPVIDescription() const;
  void setSkipUserPVIDescription(int value);

  // Set when the PVI geometry has been computed; not filed, not copied.
  int isRecalculated() const { return m_isRecalculated; }
  void setRecalcualted(int value) { m_isRecalculated = value; }

  // --- PVI list ---
  int pviCount() const;
  int pviContains(double station) const;
  KxRsProfilePVI* pviAt(double station) const;
  KxRsProfilePVI* pviAt(int index) const;
  KxRsProfilePVI* pviFirst() const;
  KxRsProfilePVI* pviLast() const;
  KxRsProfilePVI* pviFindByNumber(std::uint32_t number) const;
  KxRsProfilePVI* pviFindClosest(double station, double elevation) const;
  // Takes the record over; 0 (the record left to the caller) when it does
  // not lie after the last PVI.
  int pviAppend(KxRsProfilePVI* pvi);
  KxRsProfilePVI* pviAppend(double station, double elevation);
  KxRsProfilePVI* pviInsertAt(int index, double station, double elevation);
  KxRsProfilePVI* pviInsert(double station, double elevation);
  void pviRemoveAt(int index);
  void pviRemoveAll();
  // Replaces the PVIs by copies of the other profile's; the next PVI number
  // continues after the highest number copied.
  void loadPVIs(const KxDbProfile* other);

  double startStation() const;
  double startElevation() const;
  double endStation() const;
  double endElevation() const;
  double minElevation() const;
  double maxElevation() const;

  int calculate();
  int calculateSimple();

  // --- geometry queries in station-elevation space (x station, y
  // elevation; -1e20 where there is no value) ---
  // The first PVI, in list order, whose piece covers the station answers, so
  // a station shared by two pieces takes the earlier PVI's value.
  double elevationAt(double station) const;
  double gradeAt(double station, int unused = 0) const;
  int getProfileDataAtStation(double station, double& elevation, double& grade, double* radius = nullptr) const;
  int isStationValid(double station) const;
  // The drawing direction at the station in the view (not normalised).
  ZcGeVector2d directionAt(double station, KxDbProfileView* view) const;
  double length() const;
  int isCurveExist() const;
  void getPVIPoints(ZcGePoint2dArray& points) const;
  void getVGPoints(ZcGePoint2dArray& points) const;
  void getExtremumPoints(ZcGePoint2dArray& points) const;
  void getExtremumHighPoints(ZcGePoint2dArray& points) const;
  void getExtremumLowPoints(ZcGePoint2dArray& points) const;
  void getPVIStation(ZcGeDoubleArray& stations, double minDistance, int includeHidden) const;
  void getVGPStation(ZcGeDoubleArray& stations, double minDistance, int includeHidden) const;
  double areaAt(double from, double to, double shift) const;
  void getPolyline(double from, double to, const KxDbProfileStyle* style, ZcGePoint2dArray& points) const;
  // Fill (this profile above the other) and cut areas between the two
  // profiles over their common stations, in the first view both are shown
  // in; 0 with the outputs untouched when they share no view. Outlines are
  // new polylines owned by the caller.
  int getVolumeArea(const KxDbProfileStyle* style, const KxDbProfile* other, const KxDbProfileStyle* otherStyle,
                    double& fill, double& cut, ZcArray<ZcGePolyline2d*>* fillOutlines = nullptr,
                    ZcArray<ZcGePolyline2d*>* cutOutlines = nullptr) const;
  int updateCoordinatePlan();
  int updateStationByCoordinate();
  void updateParamAtStation();
  void updateStationAtParam();

  // --- plain pieces in station-elevation space ---
  // Kinds: 0 ZcGeLineSeg2d, 1 ZcGeCircArc2d, 2 KxGeParabola (an asymmetric
  // curve gives two). New objects owned by the caller.
  void getProfileGeEntities(ZcArray<void*>& pieces, ZcArray<int>& kinds, double from, double to) const;
  int intersectWithOtherProfile(const KxDbProfile* other, ZcGePoint2dArray& points) const;

  // --- temporary sub-entities (not in the drawing) for one view ---
  // The pieces over [from, to] as new sub-entities tagged with the view,
  // their PVI index, their position in the list and this profile's id; the
  // caller deletes them. The array is emptied first (nothing deleted).
  void getProfileDbEntities(ZcArray<KxDbProfileEntity*>& entities, const ZcDbObjectId& viewId, double from,
                            double to) const;
  // The whole profile.
  void getProfileDbEntities(ZcArray<KxDbProfileEntity*>& entities, const ZcDbObjectId& viewId) const;
  // A copy, owned by the caller, of the first piece covering the station;
  // null when none does.
  void getEntityOnStation(double station, KxDbProfileEntity*& entity) const;
  // A copy, owned by the caller, of the piece nearest the drawing point in
  // any of the profile's views, with that view as its owner; null without
  // views or pieces.
  void getClosestEntityTo(const ZcGePoint3d& point, KxDbProfileEntity*& entity) const;
  // The crossings in drawing coordinates, found by the profile's pieces in
  // the view of the marker (k + 1 for view k) or in all views (marker < 1);
  // eNullEntityPointer for a null entity, success otherwise. The plane is
  // not used.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  // The frames of the profile's views; status 1 (refused) for a profile
  // outside the current project and for superimposed and offset profiles,
  // 0 with the extents untouched for a profile of at most one PVI.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // The closed outline under the line in the view, down to the view's start
  // elevation (drawing coordinates); 1 when built.
  int getBoundaryForClip(ZcGePolyline2d& boundary, KxDbProfileView* view, const KxDbProfileStyle* style) const;
  // New plain polylines of the line, one per view that shows part of it
  // (the caller owns them); false without a style.
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  // The labels of the profile's own label set in each of its views, as new
  // plain entities (the caller owns them); with `hide` set the generators
  // are hidden afterwards.
  bool modelLabels(ZcDbVoidPtrArray& entities, int hide) const override;

  // --- superimposed and offset profiles ---
  // Samples the profile (points in increasing station; emptied first): by
  // step from the start, or at its curves and at the curves and spirals of
  // its alignment's plan and of the other alignment's. -1e20 leaves a side
  // open. 0 when no point results or the step is not positive.
  int getProfileSamplePoints(KxPf::ProfileSamplePointType type, double step, ZcGePoint2dArray& points,
                             double startStation, double endStation, KxDbAlignment* otherAlignment) const;
  int calculateSuperimposed(KxDbProfile* source);
  int calculateOffset(KxDbProfile* source);

  // --- views ---
  int viewCount() const;
  ZcDbObjectId viewIdAt(int index) const;
  // The view at the index opened in the mode (the caller closes it); null
  // for an index outside the list, a null id or a failed open.
  KxDbProfileView* viewAt(int index, ZcDb::OpenMode mode) const;
  KxRsProfileOverride* overrideAt(int index) const;
  KxRsProfileOverride* override(const ZcDbObjectId& viewId) const;
  void overrideRemoveAll();
  // Adds an entry for the view with the record (a new default one when
  // null), which the profile then owns; a listed view is not looked for.
  int viewAppend(const ZcDbObjectId& viewId, KxRsProfileOverride* record = nullptr);
  void viewGetObjectIdArray(ZcDbObjectIdArray& ids) const;
  // Redraws every view of the list.
  void viewUpdateAll() const;
  // The style for the view at the index, opened for read (the caller closes
  // it): the record's when it overrides the style, else the profile's; and
  // its id.
  KxDbProfileStyle* overrideStyle(int index) const;
  ZcDbObjectId overrideStyleId(int index) const;
  // The label set of the view at the index: its record's own when the
  // record overrides it, else the profile's.
  const KxDbProfileLabelSet& overrideLabelSet(int index) const;
  // Removes the first entry of the view with its record.
  void viewRemove(const ZcDbObjectId& viewId);
  void viewRemoveAll();

  // --- drawing ---
  // Draws the profile once in every view of its list (line, PVIs, fill and
  // cut areas and height texts against the comparison profile) and, for a
  // profile of a project, as a 3D chain above its alignment.
  bool worldDraw(ZcGiWorldDraw* draw) override;

  // --- grips in the views (a move stops at the first record that fails;
  // the records before it stay moved) ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // Bulk edits of the PVIs whose stations lie in [from, to]; 0 (the PVIs
  // restored) when the profile cannot be calculated afterwards.
  int changeElevation(double value, int relative, double from, double to);
  int changeGradeIn(double grade, double from, double to);
  int changeGradeOut(double grade, double from, double to);

  // --- snaps, transformation, sub-entities and highlighting ---
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  // Moves the PVIs by what the matrix means in the first view.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& paths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                int bitflags) override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  // Marks the line in every view (the given path is not used).
  Zcad::ErrorStatus highlight(const ZcDbFullSubentPath& path = kNullSubent,
                              bool highlightAll = false) const override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;

  // The grip callbacks (the records are KxPf::ProfileGripData). The hot,
  // hover and right-click operations answer success and do nothing; the
  // context-menu item, status and viewport callbacks do nothing; there is
  // no tooltip.
  static ZcDbGripOperations::ReturnValue grip_hotGripFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                          int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_hoverFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                        int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_rtClk(ZcDbGripDataArray& hotGrips, const ZcDbObjectIdArray& entities,
                                                    wchar_t*& menuName, HMENU& menu, ContextMenuItemIndexPtr& callback);
  static void grip_contextMenuItemIndexFunc(unsigned int itemIndex);
  static void grip_gripOpStatFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::GripStatus status);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                    ZcDbDimDataPtrArray& dimensions);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  int pviInsertIndex(double station) const;
  void linkAndAppend(KxRsProfilePVI* pvi);
  // The frame of the view at the index; false for an index outside the
  // list, a null id or a view that cannot be opened.
  bool viewFrameAt(int index, KxPfViewFrame& frame) const;
  // Frees the pieces of getProfileGeEntities by their kinds.
  static void deleteGeEntities(ZcArray<void*>& pieces, ZcArray<int>& kinds);
  Zcad::ErrorStatus readOwn(ZcDbDwgFiler* filer, std::uint32_t version);
  // The line of the listed PVIs (all when the list is null) clipped to the
  // view, then each listed PVI; a marker other than 0 is set first.
  int worldDrawProfileLine(ZcGiWorldDraw* draw, KxDbProfileView* view, KxDbProfileStyle* style,
                           const int* indices, int count, long marker);
  void worldDrawAreas(ZcGiWorldDraw* draw, const KxPfViewFrame* view, const KxDbProfileStyle* style, int k) const;
  void worldDrawHeightTexts(ZcGiWorldDraw* draw, const KxPfViewFrame* view, const KxDbProfileStyle* style, int k) const;
  void worldDrawChain3d(ZcGiWorldDraw* draw, const KxDbProfileStyle* style) const;

  // The grip records handed out, deleted when the host lets the grips go
  // and with the profile; a copy of the profile starts without any.
  struct GripRecordCache {
    GripRecordCache() = default;
    GripRecordCache(const GripRecordCache&) {}
    GripRecordCache& operator=(const GripRecordCache&) { return *this; }
    ~GripRecordCache();
    void clear();
    ZcArray<KxPf::ProfileGripData*> items;
  };
  // Transient: where each PVI's piece (its curve and the tangent after it)
  // starts and ends, and each PVI's station, in list order, so that the PVIs
  // a station or a range reaches are found by bisection rather than by
  // asking every PVI. Good while writeSerial() is what it was when they were
  // taken (a change of the list or of a PVI asserts write access); never
  // filed or copied.
  struct PieceIndex {
    PieceIndex() = default;
    PieceIndex(const PieceIndex&) {}
    PieceIndex& operator=(const PieceIndex&) {
      built = false;
      return *this;
    }
    bool built = false;
    std::uint32_t serial = 0;
    // Every start and end finite and neither list decreasing: otherwise the
    // PVIs are asked one by one as before.
    bool piecesOrdered = false;
    // Every station finite and the stations not decreasing.
    bool stationsOrdered = false;
    std::vector<double> starts, ends, stations;
  };
  const PieceIndex& pieceIndex() const;
  // The run [first, last) of PVIs whose pieces do not turn the station away
  // (getDataAt answers 0 outside it); the whole list when the pieces are not
  // in order.
  void piecesAtStation(double station, int& first, int& last) const;
  // The run of PVIs whose pieces reach into the open range (from, to): the
  // others add no area to it. from < to.
  void piecesOverlapping(double from, double to, int& first, int& last) const;
  // The run of PVIs whose pieces end at or after `from` and start at or
  // before `to`: the pieces the line over the range is made of.
  void piecesTouching(double from, double to, int& first, int& last) const;
  // The index of the first PVI within the point tolerance of the station;
  // -1 for none.
  int pviIndexAtStation(double station) const;
  ZcDbGripData* grip_create(const ZcGePoint3d& point, KxPf::ProfileGripData* record) const;
  void moveGradeDimensions(KxPf::ProfileGripData* record, const KxPfViewFrame* view, const KxDbProfileStyle* style,
                           bool single);

  // The fields in their declaration order; the PVIs, the override records
  // and the two sets are owned, every other object is linked by id only.
  ZcDbObjectId m_alignmentId;
  int m_profileNumber = -1;
  std::uint32_t m_nextPVINumber = 1;
  ZcDbObjectIdArray m_views;
  // One record per view id, at the same index.
  ZcArray<KxRsProfileOverride*> m_overrides;
  // Ordered by strictly increasing station.
  ZcArray<KxRsProfilePVI*> m_pvis;
  ZcDbObjectId m_driverId;
  int m_showTooltip = 1;
  KxRsLabelMarkerFactory m_markerFactory{nullptr};
  std::unique_ptr<KxDbProfileLabelSet> m_pLabelSet;
  std::unique_ptr<KxDbProfileStationDataSet> m_pStationDataSet;
  ZcDbObjectId m_profileOtherId;
  int m_showTooltipProfileOther = 0;
  int m_showTooltipProfileDifference = 0;
  CString m_surfaceName;
  int m_updateDynamic = 0;
  int m_tableFixingNumber = -1;
  int m_useRangeStation = 0;
  double m_rangeStartStation = KxSt::kNoValue;
  double m_rangeEndStation = KxSt::kNoValue;
  std::uint8_t m_outBorderMode = 0;
  double m_outBorderElevation = 0.0;
  KxPf::ProfileType m_profileType = KxPf::kProfileByPVI;
  ZcDbObjectId m_profileSourceId;
  // The profiles superimposed from this one.
  ZcDbObjectIdArray m_superimposedDependents;
  double m_superimposedCurveStep = 10.0;
  double m_superimposedStartStation = KxSt::kNoValue;
  double m_superimposedEndStation = KxSt::kNoValue;
  int m_isAddPointsStations = 0;
  int m_isAddPointsStartEnd = 1;
  int m_isAddPointsByStep = 0;
  double m_pointsStep = 10.0;
  int m_isAddPointsIntersect = 1;
  int m_isAddPointsFixingTable = 0;
  int m_isAddPointsVGP = 0;
  int m_profileVGPNumber = -1;
  int m_isRoundElevation = 0;
  std::uint8_t m_roundPrecitionElevation = 2;
  double m_alignmentOffset = 0.0;
  // Not filed, not copied.
  int m_isRecalculated = 0;
  int m_recreateProfile = 1;
  double m_offset = 0.0;
  ZcArray<KxPf::ProfileOffsetPart> m_offsetParts;
  double m_offsetStartStation = KxSt::kNoValue;
  double m_offsetEndStation = KxSt::kNoValue;
  // The profiles offset from this one.
  ZcDbObjectIdArray m_offsetDependents;
  CString m_workStationDataName;
  KxPf::ProfileSamplePointType m_superimposedSampleType = KxPf::kSampleAtGeometry;
  double m_superimposedStationStep = 20.0;
  int m_isCreatedModeAdvanced = 0;
  double m_advancedCurveStep = 10.0;
  CString m_startPVIDescription{L"НП"};
  CString m_endPVIDescription{L"КП"};
  CString m_midPVIDescription;
  int m_skipUserPVIDescription = 0;
  int m_isAddPointsHGP = 1;
  int m_isClearGradePoints = 0;
  int m_isClearOffsetPoints = 0;
  double m_clearGradeValue = 0.1;
  double m_clearOffsetValue = 0.5;
  // The PVIs the grip being dragged moves; not filed, not copied.
  ZcArray<int> m_draggedPVIs;
  mutable GripRecordCache m_gripRecords;
  mutable PieceIndex m_pieceIndex;
};

