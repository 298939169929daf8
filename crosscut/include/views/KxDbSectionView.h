// KxDbSectionView: the view that draws one sample line's cross sections in a
// frame. The section plane (offset across the line, elevation) maps to the
// drawing by the view's position and its horizontal and vertical scales:
//   x = offset * scaleH + position.x, y = (elevation - datum) * scaleV + position.y.
// The view owns its band set, the ids of its label entities, the other
// alignments crossing it, the intertracks between them, the projections of
// outside objects and a legacy per-view section style set, all filed inline
// with its own record. Each range (offsets, elevations) either follows the
// data (dynamic) or keeps what the user set.
//
// Record after the base view's: UInt32 version (3); position, left, right,
// datum, maximum, offset and elevation dynamic, scales, clipSurface,
// overrideStyleSet, the section style set, clipSection, showTooltip, group,
// sample line, the segment lists, band set, label set, alignment,
// intertrack and projection sets, showGeology, overloadStyle, section
// style, groundOffset. Versions 1 and 2 drop one Int32 after showTooltip
// and keep no clip section, group or fields from showGeology on; version 1
// has no alignment, intertrack or projection sets.
#pragma once

#include <appearance/KxDbBaseView.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbSectionStyleSet;
class KxDbSectionViewBandSet;
class KxRsSectionViewLabelSet;
class KxRsSectionViewAlignmentSet;
class KxRsSectionViewIntertrackSet;
class KxRsSectionViewProjectionSet;
class KxDbSampleLine;
class KxDbSectionViewGroup;
class KxDbSectionViewStyle;
class KxStFeatureData;
class KxStValue;
class COleVariant;
class ZcGePolyline2d;

class KxDbSectionView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionView);

  KxDbSectionView();
  KxDbSectionView(const KxDbSectionView& other);
  // Copies everything but the segment lists; the copy lists the same label
  // entities.
  KxDbSectionView& operator=(const KxDbSectionView& other);
  ~KxDbSectionView() override;
  ZcRxObject* clone() const override;

  // The sample line a label or band value reads while the view is drawn.
  struct LayoutData {
    KxDbSampleLine* sampleLine = nullptr;
  };
  static LayoutData layout_data;
  static void fillLayoutData(KxDbSampleLine* line) { layout_data.sampleLine = line; }
  static void clearLayoutData() { layout_data.sampleLine = nullptr; }

  ZcDbObjectId sampleLineId() const;
  void setSampleLineId(const ZcDbObjectId& id);
  ZcDbObjectId sectionViewGroupId() const;
  void setSectionViewGroupId(const ZcDbObjectId& id);
  int isGroupView() const;
  ZcDbObjectId clipSection() const;
  void setClipSection(const ZcDbObjectId& id);
  CString clipSurface() const;
  int overrideStyleSet() const;
  KxDbSectionStyleSet& sectionStyleSet() const { return *m_styleSet; }

  void setPosition(const ZcGePoint3d& position);
  void setScale(double horizontal, double vertical);
  void setScaleHorizontal(double scale);
  void setScaleVertical(double scale);
  double leftOffset() const;
  double rightOffset() const;
  double datumElevation() const;
  double maximumElevation() const;
  // 0 and no change for a left offset above 0, a right offset below 0, or
  // a datum above the maximum.
  int setLeftOffset(double offset);
  int setRightOffset(double offset);
  int setDatumElevation(double elevation);
  int setMaximumElevation(double elevation);
  int setElevationRange(double datum, double maximum);
  // All four stored without checks.
  int setOffsetElevation(double left, double right, double datum, double maximum);
  double width() const;
  int isOffsetValid(double offset) const;
  int isElevationValid(double elevation) const;
  int isOffsetDynamic() const;
  void setOffsetDynamic(int dynamic);
  int isElevationDynamic() const;
  void setElevationDynamic(int dynamic);
  // The offset range from the sample line's ends; the elevation range from
  // the section data widened to steps of 5 (0 to 20 without data).
  void updateOffsetDynamic();
  void updateElevationDynamic();

  void setShowTooltip(int show);
  void setShowGeology(int show);
  void setOverloadStyle(int overload);
  void setSectionStyleId(const ZcDbObjectId& id);
  double groundOffset() const;
  void setGroundOffset(double offset);
  // Keeps the stored name when the new one differs only in letter case.
  void setName(const CString& name) override;
  // The design section of the sample line; null without one.
  ZcDbObjectId redSectionId() const;

  KxDbSectionViewBandSet& bandSet() const { return *m_bandSet; }
  KxRsSectionViewLabelSet& labelSet() const { return *m_labelSet; }
  KxRsSectionViewAlignmentSet& alignmentSet() const { return *m_alignmentSet; }
  KxRsSectionViewIntertrackSet& intertrackSet() const { return *m_intertrackSet; }
  KxRsSectionViewProjectionSet& projectionSet() const { return *m_projectionSet; }
  // Legacy sets are taken in by the outside modules; nothing to convert.
  void convertAlignmentSet(KxRsSectionViewAlignmentSet&) { assertWriteEnabled(); }
  void convertIntertrackSet(KxRsSectionViewIntertrackSet&) { assertWriteEnabled(); }
  void convertViewProjectionSet(KxRsSectionViewProjectionSet&) { assertWriteEnabled(); }

  // The segments drawn under selection markers 1, 2, ...: entry m - 1 of the
  // two lists are the ends of the segment of marker m (drawing points).
  const ZcGePoint2dArray& segmentStarts() const { return m_segmentStarts; }
  const ZcGePoint2dArray& segmentEnds() const { return m_segmentEnds; }

  // The offset and elevation of a drawing point (z ignored).
  ZcGePoint2d transToOfEl(const ZcGePoint3d& point);

  // --- drawing, snaps, intersections, captured labels ---
  // Frame and axes through the style, the bands, then the view alignments,
  // intertracks and projections; nothing outside a plan view. Every
  // segment drawn under a positive marker lands in the segment lists.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  // The frame only; status 1 for a view of a project that is not current.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // Labels, view alignments, intertracks and bands as plain host entities;
  // with `hide` they stop drawing them.
  bool modelLabels(ZcDbVoidPtrArray& entities, int hide) const override;
  // The three values a layout reads about the view's line: alignment name,
  // line name and station (from the line set by fillLayoutData).
  static void connectToViewNameData(KxStFeatureData& data);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // --- grips and sub-entities (labels and intertracks, negative markers) ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths, const ZcDbVoidPtrArray& appData,
                                                const ZcGeVector3d& offset, int bitflags) override;
  void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  using KxDbBaseView::getGripPoints;
  using KxDbBaseView::moveGripPointsAt;

  // --- links ---
  // Appends the view to its sample line's list, enters it once in its group
  // and gives every cross section of the line a display override for it. Given
  // objects are open for write; 0 when the line has to be opened and cannot.
  int updateReferences(KxDbSampleLine* line, KxDbSectionViewGroup* group);

  // --- KxDbBaseView ---
  KxSt::ViewType type() override;
  ZcDbObjectId planEntityId() override;
  double scaleHorizontal() const override;
  double scaleVertical() const override;
  double scaleGround() const override;
  ZcGePoint3d position() override;
  int useFaults() const override;
  int getFaultViews(ZcArray<void*>& views) const override;
  int showTooltip() const override;
  ZcGePoint3d transToAcad(double offset, double elevation, int unused) override;
  ZcGePoint3d transToAcad(const ZcGePoint2d& point, int unused) override;
  ZcGePoint2d transToView(const ZcGePoint3d& point) override;
  ZcGeBoundBlock2d bound() override;
  ZcGeBoundBlock2d acadBound() override;
  ZcGeBoundBlock2d acadBoundFull() override;
  ZcGeLineSeg2d acadLeftAxe() override;
  ZcGeLineSeg2d acadRightAxe() override;
  ZcGeLineSeg2d acadTopAxe() override;
  ZcGeLineSeg2d acadBottomAxe() override;
  ZcGeLineSeg2d acadDiagonal() override;
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType location) override;
  int showGeology() const override;
  int overloadStyle() const override;
  ZcDbObjectId sectionStyleId() override;
  ZcGePoint3d transToAcadForGeology(double offset, double elevation) override;
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& point) override;
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& point) override;

  CString objectTypeName() const override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  // Moves the position only.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A failed read leaves the view as far as it was read.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // Takes the view out of its line, the cross sections and its group and
  // erases (unerases) its labels with it; 87 when the line's layer is locked.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  static constexpr std::uint32_t kCurrentVersionNumber = 3;
  // The marker that names no sub-entity.
  static constexpr Adesk::GsMarker kNoSubentMarker = -2147483648LL;
  // One grip handed out: kind (0 origin, 1 2 4 5 frame corners, 6 8 9 10
  // label points, 11 intertrack dimension point), label or intertrack
  // index, point (kind 11) and sub-entity path.
  struct GripRecord {
    int kind = 0;
    int index = -1;
    ZcGePoint3d point;
    ZcDbFullSubentPath path;
  };
  // A new record in `list` and a grip at `at` carrying it.
  static void handOutGrip(ZcArray<GripRecord*>& list, ZcDbGripDataPtrArray& grips, int kind, int index,
                          const ZcGePoint3d& at, const ZcGePoint3d& recordPoint, const ZcDbFullSubentPath& path);
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);
  // The frame, axes, grid and title of the view style (the style's own
  // drawing); the one place the view hands its frame to the style.
  void drawStyleFrame(KxDbSectionViewStyle* style, ZcGiWorldDraw* draw, int& counter,
                      const ZcGePolyline2d* outline);
  Zcad::ErrorStatus admitGrips() const;
  // The bodies of updateOffsetDynamic and updateElevationDynamic, also run
  // while the view draws.
  void refreshOffsetRange();
  void refreshElevationRange();
  void freeGripRecords(bool subentities) const;

  ZcGePoint3d m_position;
  double m_left = -30.0;
  double m_right = 30.0;
  double m_datum = 0.0;
  double m_maximum = 20.0;
  int m_offsetDynamic = 1;
  int m_elevationDynamic = 0;
  double m_scaleH = 10.0;
  double m_scaleV = 10.0;
  ZcDbObjectId m_clipSection;
  int m_showTooltip = 1;
  ZcDbObjectId m_sampleLineId;
  ZcDbObjectId m_groupId;
  KxDbSectionViewBandSet* m_bandSet = nullptr;
  KxRsSectionViewLabelSet* m_labelSet = nullptr;
  KxRsSectionViewAlignmentSet* m_alignmentSet = nullptr;
  KxRsSectionViewIntertrackSet* m_intertrackSet = nullptr;
  KxRsSectionViewProjectionSet* m_projectionSet = nullptr;
  int m_showGeology = 0;
  int m_overloadStyle = 0;
  ZcDbObjectId m_sectionStyleId;
  double m_groundOffset = 0.0;
  CString m_clipSurface;
  int m_overrideStyleSet = 0;
  KxDbSectionStyleSet* m_styleSet = nullptr;
  ZcGePoint2dArray m_segmentStarts, m_segmentEnds;
  // Records of the grips handed to the host (own and sub-entity); not filed.
  mutable ZcArray<GripRecord*> m_gripRecords;
  mutable ZcArray<GripRecord*> m_subentGripRecords;
};
