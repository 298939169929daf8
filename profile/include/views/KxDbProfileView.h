// KxDbProfileView: the profile view, a framed graph of one alignment in
// which station runs along and elevation up, exaggerated by the vertical
// scale. It lists the profiles and the profile sub-entities drawn in it,
// the axis breaks (faults, each with the view style of its part), the
// wipeouts, its standalone labels and its band set.
//
// Record (version 8), after the styled entity's: UInt32 version, hard
// alignment id, Booleans showTooltip, clipLabels, autoUpdate, Int32
// clipProfile, Boolean useFaults, faults, Booleans for the two wipeout
// switches, wipeouts, Point3d position, Doubles start station, start
// elevation, end station, end elevation, horizontal, vertical and ground
// scale, Booleans station and elevation dynamic, soft auxiliary id, Boolean
// showTooltipCurveDistance, Int32 + soft profile ids, Int32 + hard entity
// ids, marker segment starts and ends, the band set's and the label set's
// records, Booleans showGeology and overloadStyle, hard section style id,
// Double ground offset, Int32 + hard fault style ids. Point lists are in
// the geometry array encoding. Versions 0 to 7 lack later fields.
#pragma once

#include "KxDbProfileViewBandSet.h"
#include "KxPfViewFrame.h"
#include "KxRsProfileViewLabelSet.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxStViewTypes.h>
#include <dbent/GripData.h>
#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>

#include <cstdint>

class KxDbProfile;
class KxDbAlignment;

class KxDbProfileView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileView);

  static constexpr std::uint32_t kCurrentVersionNumber = 8;

  KxDbProfileView();
  KxDbProfileView(const KxDbProfileView& other);
  KxDbProfileView& operator=(const KxDbProfileView& other);
  ~KxDbProfileView() override;

  KxDbProfileView* clone() const override;
  // In plan view only: the title and the grid (once per part of a broken
  // grid) through the view styles, then the top and the bottom bands.
  // Selectable lines are numbered from 1 and their ends kept for snaps.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  // The labels and the bands as host entities (the caller owns them); with
  // `hide` the converted labels and bands are hidden.
  bool modelLabels(ZcDbVoidPtrArray& entities, int hide) const override;
  // The grid's outline as one polyline (first vertex repeated).
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  // Snaps to the line of the marker as stored by the last draw.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- ranges and scales ---
  double startStation() const;
  double startElevation() const;
  double endStation() const;
  double endElevation() const;
  // Refuse (0) a value that would invert the range; 1 when stored.
  int setStartStation(double value);
  int setStartElevation(double value);
  int setEndStation(double value);
  int setEndElevation(double value);
  int setStationElevation(double startStation, double startElevation, double endStation, double endElevation);
  double scaleHorizontal() const override;
  double scaleVertical() const override;
  double scaleGround() const override;
  void setScaleHorizontal(double scale);
  void setScaleVertical(double scale);
  void setScaleGround(double scale);
  void setScale(double horizontal, double vertical, double ground);
  ZcGePoint3d position() override;
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);

  // --- switches ---
  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  int isStationDynamic() const;
  void setStationDynamic(int value);
  int isElevationDynamic() const;
  void setElevationDynamic(int value);
  int showTooltip() const override;
  void setShowTooltip(int value);
  int showTooltipCurveDistance() const;
  void setShowTooltipCurveDistance(int value);
  int clipLabels() const;
  void setClipLabels(int value);
  int autoUpdate() const;
  void setAutoUpdate(int value);
  int clipProfile() const;
  void setClipProfile(int index);
  int useFaults() const override;
  void setUseFaults(int value);
  int useWipeoutInView() const;
  void setUseWipeoutInView(int value);
  int useWipeoutInBand() const;
  void setUseWipeoutInBand(int value);
  int showGeology() const override;
  void setShowGeology(int value);
  int overloadStyle() const override;
  void setOverloadStyle(int value);
  ZcDbObjectId sectionStyleId() override;
  void setSectionStyleId(const ZcDbObjectId& id);
  double groundOffset() const;
  void setGroundOffset(double offset);

  KxDbProfileViewBandSet& bandSet();
  const KxDbProfileViewBandSet& bandSet() const;
  KxRsProfileViewLabelSet& labelSet();
  const KxRsProfileViewLabelSet& labelSet() const;

  KxSt::ViewType type() override { return KxSt::kProfileView; }
  ZcDbObjectId planEntityId() override;
  CString objectTypeName() const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  void setName(const CString& name) override;
  // Kind 11: the standalone view labels appended to `ids`; other kinds
  // empty `ids`. Nonzero when `ids` is not empty.
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;
  // The alignment opened for read (the caller closes it); null when it
  // cannot be opened (see the source for why the host is not stopped).
  KxDbAlignment* alignment() const;
  // Whether the graph runs towards decreasing stations (set by the style);
  // `useNegateOffset` receives the style's switch when the style opens.
  int isGraphReversed(int* useNegateOffset = nullptr) const;

  // The station at the drawing's left and right end of the grid.
  double leftStation() const;
  double rightStation() const;
  // Inside the station range (ends within tolerance) / elevation range.
  int isStationValid(double station) const;
  int isElevationValid(double elevation) const;
  // Inside the view, or inside one of its parts when faults are in use.
  int containsStEl(const ZcGePoint2d& point) const;

  // --- dynamic ranges ---
  // The station range of the alignment's plan, or of the profiles when the
  // plan has no length (0..1000 without profiles); 1 when it changed.
  int updateStationDynamic();
  // The elevation range from the view's profiles, widened outward to whole
  // tens (0..30 when nothing is found); 1 when it changed.
  int updateElevationDynamic();
  // Extremes over the profiles, each starting from 0.
  double minStation() const;
  double maxStation() const;
  double minElevation() const;
  double maxElevation() const;

  // --- profiles ---
  int profileCount() const;
  // Null for an index outside the list.
  ZcDbObjectId profileIdAt(int index) const;
  int profileContains(const ZcDbObjectId& id) const;
  KxDbProfile* profileAt(int index, ZcDb::OpenMode mode) const;
  int profileAppend(const ZcDbObjectId& id);
  int profileRemove(const ZcDbObjectId& id);
  void profileRemoveAt(int index);

  // --- sub-entities ---
  int entityCount() const;
  ZcDbObjectId entityIdAt(int index) const;
  int entityAppend(const ZcDbObjectId& id);
  int entityRemove(const ZcDbObjectId& id);
  void entityRemoveAt(int index);

  // --- faults ---
  // Entry 0 leads (normally the no-value point); entry i > 0 starts a part
  // at its station whose grid begins at its elevation, in the view style
  // of the same index.
  int faultCount() const;
  // The no-value point / null id outside the list.
  ZcGePoint2d faultAt(int index) const;
  ZcDbObjectId faultStyleIdAt(int index) const;
  // The new entry's index; -1 when its station is taken.
  int faultNew(double station, double elevation, const ZcDbObjectId& styleId, const ZcDbObjectId& nextStyleId);
  // The leading entry in an empty list (1), else nothing (0).
  int defaultFaultNew(const ZcDbObjectId& styleId);
  // The entry's new index; -1 when the station is taken. The styles stay
  // with the positions.
  int setFaultStation(int index, double station);
  void setFaultElevation(int index, double elevation);
  void setFaultStyleId(int index, const ZcDbObjectId& styleId);
  // Entry 0 stays; deleting the last entry leaves its style to the new last.
  void faultDelete(int index);

  // --- wipeouts (kept, copied and filed) ---
  int wipeoutCount() const;
  ZcGePoint2d wipeoutAt(int index) const;
  int wipeoutNew(double first, double second);
  void wipeoutDelete(int index);

  // --- coordinates ---
  // New views outside the database, one per part (the caller deletes them).
  int getFaultViews(ZcArray<void*>& views) const override;
  ZcGePoint3d transToAcad(double station, double elevation, int applyFaults) override;
  ZcGePoint3d transToAcad(const ZcGePoint2d& p, int applyFaults) override;
  ZcGePoint2d transToView(const ZcGePoint3d& p) override;
  virtual ZcGePoint2d transToStEl(const ZcGePoint3d& p, int applyFaults);
  ZcGeBoundBlock2d bound() override;
  ZcGeBoundBlock2d acadBound() override;
  ZcGeBoundBlock2d acadBoundFull() override;
  ZcGeLineSeg2d acadLeftAxe() override;
  ZcGeLineSeg2d acadRightAxe() override;
  ZcGeLineSeg2d acadTopAxe() override;
  ZcGeLineSeg2d acadBottomAxe() override;
  ZcGeLineSeg2d acadDiagonal() override;
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType) override;
  ZcGePoint3d transToAcadForGeology(double station, double elevation) override;
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& p) override;
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& p) override;

  // --- grips and sub-entities: the view's four grips move it and stretch
  // its range; negative markers -(i + 1) name the standalone labels ---
  using KxDbBaseView::getGripPoints;
  using KxDbBaseView::moveGripPointsAt;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& paths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  // Erases the named labels, highest position first; needs write access.
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  // Grips of one standalone label: kind 7 at a point label's point; 9, 10
  // and 11 at a two-point label's start, middle and end.
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                int bitflags) override;
  void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) override;
  // Crossings of the marked line with a host line, arc, circle or polyline;
  // with any other entity, with every other stored line of the view.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;

  // Grip callbacks: hot grip, hover and right click answer plain success
  // and change nothing; the status, viewport and menu callbacks do
  // nothing; no tool tip; the glyph of the record's kind.
  static ZcDbGripOperations::ReturnValue grip_hotGripFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                          int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_hoverFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                        int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_rtClk(ZcDbGripDataArray& hotGrips, const ZcDbObjectIdArray& entities,
                                                    wchar_t*& menuName, HMENU& menu, ContextMenuItemIndexPtr& cb);
  static void grip_contextMenuItemIndexFunc(unsigned int itemIndex);
  static void grip_gripOpStatFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::GripStatus status);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  // A grip at the point for the record, with the view's callbacks.
  static ZcDbGripData* grip_create(const ZcGePoint3d& point, void* record);

private:
  // What the module's own code reaches beyond the interface (declared in
  // the views' private header KxDbProfileViewPrivate.h).
  friend KxPfViewFrame kxpfViewFrame(const KxDbProfileView* view);
  friend int kxpfViewMarkedLine(const ZcDbEntity* entity, const ZcDbObjectId& viewId, Adesk::GsMarker marker,
                                ZcGePoint3d& p1, ZcGePoint3d& p2, double& s1, double& s2);
  friend void kxpvSetFaults(KxDbProfileView& view, const ZcArray<ZcGePoint2d>& faults,
                            const ZcDbObjectIdArray& styleIds);
  friend const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentStarts(const KxDbProfileView& view);
  friend const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentEnds(const KxDbProfileView& view);
  friend int kxpvGripRecordCount(const KxDbProfileView& view);
  friend int kxpvSubentGripRecordCount(const KxDbProfileView& view);
  friend int kxpvGripRecordKind(const void* record);

  // The record behind one grip (kind, label position, sub-entity path).
  struct GripRecord;
  // One part of a broken grid: its stations, datum elevation, style,
  // drawing corner and direction.
  struct FaultPart {
    double startStation = 0.0;
    double startElevation = 0.0;
    double endStation = 0.0;
    ZcDbObjectId styleId;
    ZcGePoint3d position;
    int reversed = 0;
  };
  // The parts of the grid at its faults, in station order; none without
  // faults or for a view of zero length.
  void faultParts(ZcArray<FaultPart>& parts) const;
  // The view as a plain value: identity, ranges, scales, direction and,
  // with faults in use, the parts of the grid; it maps points as the view.
  KxPfViewFrame frame() const;
  // Grip status 1 deletes the label grip records of `path`, or all of them
  // when no path is given; other statuses leave them.
  void subentGripStatusImpl(ZcDb::GripStat status, const ZcDbFullSubentPath* path);
  static int styleReversed(const ZcDbObjectId& styleId, int* useNegateOffset = nullptr);
  // Whether the fault entries run by increasing station, which lets a
  // mapping find its part by bisection.
  int faultsSorted() const;
  // The part holding a station, or the part whose far axis lies beyond a
  // drawing x; false when there is no part.
  bool faultPartAtStation(double station, FaultPart& part) const;
  bool faultPartAtX(double x, FaultPart& part) const;
  // Part `index` of the sorted entries; without `full` only its stations
  // and datum (no style is opened).
  bool faultPartAt(int index, int parts, int lead, int first, int last, FaultPart& part, bool full = true) const;
  Zcad::ErrorStatus readOwn(ZcDbDwgFiler* filer, std::uint32_t version);

  ZcDbObjectId m_alignmentId;
  ZcGePoint3d m_position;
  double m_startStation = 0.0;
  double m_startElevation = 0.0;
  double m_endStation = 2000.0;
  double m_endElevation = 50.0;
  int m_stationDynamic = 0;
  int m_elevationDynamic = 0;
  double m_scaleHorizontal = 0.5;
  double m_scaleVertical = 5.0;
  double m_scaleGround = 1.0;
  int m_showTooltip = 1;
  int m_clipLabels = 1;
  int m_autoUpdate = 0;
  std::int32_t m_clipProfile = 0;
  int m_useFaults = 0;
  ZcArray<ZcGePoint2d> m_faults;
  ZcDbObjectIdArray m_faultStyleIds;
  int m_useWipeoutInView = 0;
  int m_useWipeoutInBand = 0;
  ZcArray<ZcGePoint2d> m_wipeouts;
  ZcDbObjectId m_auxiliaryObjectId;
  ZcDbObjectIdArray m_profileIds;
  ZcDbObjectIdArray m_entityIds;
  int m_showTooltipCurveDistance = 1;
  KxDbProfileViewBandSet* m_pBandSet = nullptr;
  KxRsProfileViewLabelSet* m_pLabelSet = nullptr;
  int m_showGeology = 0;
  int m_overloadStyle = 0;
  ZcDbObjectId m_sectionStyleId;
  double m_groundOffset = 0.0;
  ZcArray<ZcGePoint2d> m_markerSegmentStarts;
  ZcArray<ZcGePoint2d> m_markerSegmentEnds;
  // The records behind the view's own grips; neither filed nor copied.
  struct GripRecordList {
    GripRecordList() = default;
    GripRecordList(const GripRecordList&) {}
    GripRecordList& operator=(const GripRecordList&) { return *this; }
    ~GripRecordList();
    void clear();
    ZcArray<GripRecord*> items = ZcArray<GripRecord*>(0, 8);
  };
  mutable GripRecordList m_gripRecords;
  mutable GripRecordList m_subentGripRecords;
};
