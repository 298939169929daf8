// KxDbCrossSection: the section of one source at one sample line, an ordered
// list of (offset, elevation) points kept in ascending offset, with the
// display override of every section view that shows it and a label set. It
// answers elevation, grade and range queries, and measures cut and fill
// against another section of the same line.
//
// Record (version 2) after the styled entity: the label set;
// sectionNumber, sourceNumber [Int32]; sourceId [HardPointerId]; points
// [Int32 count, each inline]; sampleLineId [HardPointerId]; showTooltip
// [Boolean]; isDinamicMode [Boolean] (2+); overrides [Int32 count, each
// inline]. A newer version is refused (eMakeMeProxy); otherwise the
// reader empties the points and overrides and keeps what it reads before a
// failure.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <db/SubentId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class KxDbCrossSectionLabelSet;
class KxDbCrossSectionSource;
class KxDbSampleLine;
class KxDbSectionStyleSection;
class KxDbSectionView;
class KxRsCrossSectionOverride;
class KxRsCrossSectionPoint;
class ZcDbPolyline;
class ZcGePolyline2d;

class KxDbCrossSection : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCrossSection);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbCrossSection();
  KxDbCrossSection(const KxDbCrossSectionSource* source, const ZcDbObjectId& sampleLineId,
                   const ZcDbObjectId& layerId);
  KxDbCrossSection(const KxDbCrossSection& other);
  KxDbCrossSection& operator=(const KxDbCrossSection& other);
  ~KxDbCrossSection() override;

  // --- points ---
  int pointCount() const;
  KxRsCrossSectionPoint* pointAt(int index) const;
  KxRsCrossSectionPoint* pointAppend(double offset, double elevation);
  KxRsCrossSectionPoint* pointAppend(const ZcGePoint2d& point);
  int pointAppend(KxRsCrossSectionPoint* point);
  int pointRemoveAt(int index);
  void pointRemoveAll();
  void sortPoints();

  // --- overrides ---
  KxRsCrossSectionOverride* override(const ZcDbObjectId& viewId) const;
  int isOverrideContains(const ZcDbObjectId& viewId) const;
  KxRsCrossSectionOverride* overrideAppend(const ZcDbObjectId& viewId);
  int overrideAppend(KxRsCrossSectionOverride* record);
  void overrideRemoveAt(const ZcDbObjectId& viewId);
  void overrideRemoveAll();
  int overrideCount() const;
  KxRsCrossSectionOverride* overrideAt(int index) const;
  int overrideDrawSection(const ZcDbObjectId& viewId) const;
  ZcDbObjectId overrideStyleId(const ZcDbObjectId& viewId) const;
  // The style of a view (as overrideStyleId chooses it), opened for read;
  // the caller closes it. Null when it does not open.
  KxDbSectionStyleSection* overrideStyle(const ZcDbObjectId& viewId) const;
  // The section's own style opened for read (the caller closes it), null
  // when it does not open.
  KxDbSectionStyleSection* style() const;
  KxDbCrossSectionLabelSet& overrideLabelSet(const ZcDbObjectId& viewId);

  // --- links and attributes ---
  ZcDbObjectId sampleLineId() const;
  void setSampleLineId(const ZcDbObjectId& id);
  KxDbSampleLine* sampleLine(ZcDb::OpenMode mode) const;
  long sampleLineNumber() const;
  double station() const;
  ZcDbObjectId sourceId() const;
  void setSourceId(const ZcDbObjectId& id);
  KxDbCrossSectionSource* source(ZcDb::OpenMode mode) const;
  long sourceNumber() const;
  void setSourceNumber(long number);
  KxSc::SectionSourceType sourceType() const;
  CString name() const override;
  CString sourceName() const;
  long sectionNumber() const;
  void setSectionNumber(long number);
  int showTooltip() const;
  void setShowTooltip(int value);
  int isDinamicMode() const;
  void setIsDinamicMode(int value);
  KxDbCrossSectionLabelSet& labelSet();
  const KxDbCrossSectionLabelSet& labelSet() const;
  // The existing-ground section paired with this one, open in `mode`.
  KxDbCrossSection* blackSection(ZcDb::OpenMode mode) const;
  int updateReferences(KxDbSampleLine* line);

  // --- queries (section plane: x offset, y elevation) ---
  int polyline(ZcArray<ZcGePoint2d>& points, int usedOnly) const;
  // A new polyline outside any drawing (the caller deletes it); null when
  // the section has no (used) point.
  ZcDbPolyline* polyline(int usedOnly) const;
  int getPointOffset(ZcArray<double>& offsets, double tolerance, int usedOnly) const;
  double elevationAt(double offset) const;
  double gradeAt(double offset) const;
  double minElevation() const;
  double maxElevation() const;
  double startOffset() const;
  double endOffset() const;
  int getBoundaries(double& left, double& right, double& minElevation, double& maxElevation) const;
  int getBoundariesView(double& left, double& right, double& minElevation, double& maxElevation) const;
  int pointOffsetExist(double offset) const;
  int pointIsExist(double offset, double elevation) const;
  int pointIsContains(const CString& code) const;
  int getBoundaryForClip(ZcGePolyline2d& outline, KxDbSectionView* view) const;

  // Areas where this section lies above `other` (fill) and below it (cut),
  // with the outline of every region when arrays are given (new
  // ZcGePolyline2d each, the caller deletes them). 1 when the sections
  // could be compared.
  int getVolumeArea(const KxDbCrossSection* other, double& fillArea, double& cutArea,
                    ZcDbVoidPtrArray* fillPolygons = nullptr, ZcDbVoidPtrArray* cutPolygons = nullptr) const;

  // --- KxDbStyleEntity ---
  CString objectTypeName() const override;
  int isDrawingOnlyObject() const override;

  // Draws the section inside every section view of its line, clipped to
  // the view's frame, each view under its own selection marker 1, 2, ...
  bool worldDraw(ZcGiWorldDraw* draw) override;
  // Cut and fill hatches and area labels, and the elevation differences,
  // against the existing-ground section `black` in `view`.
  void drawProjectData(ZcGiWorldDraw* draw, KxDbSectionStyleSection* style, KxDbSectionView* view,
                       KxDbCrossSection* black);
  // The labels of the section's own generators in every view as host
  // entities; with `hideGenerators` the generators stop drawing them.
  bool modelLabels(ZcDbVoidPtrArray& entities, int hideGenerators) const override;
  // --- grips, sub-entities, snaps and intersections (drawing coordinates
  // of the view named by a selection marker) ---
  // One grip handed out: point and view indexes, the glyph kind (1 for a
  // coded point) and, for sub-entity grips, the picked path.
  struct GripData {
    int kind = 0;
    int pointIndex = 0;
    int viewIndex = 0;
    ZcDbFullSubentPath path;
  };
  // Manual sections only: one grip per point inside each view's frame.
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDirection, int flags) const override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double viewUnitSize, int gripSize, const ZcGeVector3d& viewDirection,
                                              int flags) const override;
  // A point that would leave its view's frame stays; the points are sorted
  // once, after every gripped point moved.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset, int flags) override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths, const ZcDbVoidPtrArray& appData,
                                                const ZcGeVector3d& offset, int flags) override;
  void gripStatus(ZcDb::GripStat status) override;
  void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) override;
  using KxDbStyleEntity::getGripPoints;
  using KxDbStyleEntity::moveGripPointsAt;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* entity, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  ZcRxObject* clone() const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Puts back one of the section's partial undo records: an append, a
  // removal or an in-place change of one point (pointAppend, pointRemoveAt
  // and a point's own setters file them; an edit that may move many points
  // files the whole section instead).
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record).
  bool filesChangesByPart() const override { return true; }

  // A class-wide flag offered to outside modules; nothing here reads it.
  static int eraseEnable();
  static void setEraseEnable(int value);
  static void resetEraseEnable();

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class KxRsCrossSectionPoint;  // a point files its change through its section
  // Appends a point the section owns: to points in order, at the cost of
  // the points it passes, with an undo record of just that; otherwise
  // through the whole sort, the whole section filed first.
  void appendPoint(KxRsCrossSectionPoint* point);
  // Places the point just pushed at the back as the full sort would, at the
  // cost of that point, the points before it being in order. The positions
  // it exchanges with the last one go to `undo` when given.
  void sortAppendedPoint(ZcDbDwgFiler* undo);
  // The position of one of the section's points; -1 for another point.
  int pointIndex(const KxRsCrossSectionPoint* point) const;
  // The write check of a point about to change in place: files an undo
  // record of that point alone.
  void pointChanging(const KxRsCrossSectionPoint* point, bool recordModified);
  ZcDbObjectId m_sampleLineId;
  std::int32_t m_sourceNumber = -1;
  ZcDbObjectId m_sourceId;
  std::int32_t m_sectionNumber = -1;
  std::vector<KxRsCrossSectionPoint*> m_points;
  // Every point's offset is at most its right neighbour's, as last checked:
  // set by a passing check and kept by appends and removals that keep it,
  // cleared when points come from a file as they were filed.
  bool m_pointsInOrder = true;
  std::unique_ptr<KxDbCrossSectionLabelSet> m_labelSet;
  int m_showTooltip = 1;
  std::vector<KxRsCrossSectionOverride*> m_overrides;
  int m_isDinamicMode = 1;
  std::unordered_map<unsigned long, int> m_markerMap;
  std::vector<int> m_draggedPoints;
  mutable std::vector<GripData*> m_gripDataList;
  mutable std::vector<GripData*> m_subentGripDataList;
  // The index (in the line's list of views) of the view drawn under a
  // selection marker by the last drawing; -1 when none.
  int viewIndexAtMarker(unsigned long marker) const;
  Zcad::ErrorStatus movePoints(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset, bool once);
  Zcad::ErrorStatus admitGrips() const;
  int intersectSections(const KxDbCrossSection* other, Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker,
                        ZcGePoint3dArray& points, Zcad::ErrorStatus& status) const;
};
