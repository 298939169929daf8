// The geological section: a partition of the section plane (station along
// the base line, elevation) into strata, built from the boreholes of a site.
// The graph is held per draw mode as three lists of plain records that
// refer to each other by number (points, borders, strata) and two parallel
// segment arrays; beside it the section keeps the arrays that the geology
// mathematics produces and consumes, and its point labels.
//
// Record (point, border, stratum): UInt32 version (1), then its fields.
// Section: the style entity's fields, UInt32 version (7), per draw mode the
// points, strata and borders (counted) and the two segment arrays, the
// correct flag, the label set, the adjectives (fields 1, 3, 2, 5, 4), the
// contents list, the adjective points and indices, the correlation mode,
// the fragment description, the surface and bottom borders, the aquifer
// borders, the correlation elements, the fragment points and fragments, the
// three polygon arrays, the source data id and the profile indices. Older
// versions hold a prefix of these (1 to 5 led by an unused id).
#pragma once

#include "KxRsGeologySectionLabel.h"

#include <appearance/KxDbStyleEntity.h>
#include <primitives/KxRsObject.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <numerics/KxGeGeology.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <vector>

namespace KxGo {
// One of the section's two record sets.
enum SectionDrawMode : int { kSectionDrawModeMain = 0, kSectionDrawModeAside = 1 };
// The section's correlation mode; the analysis hands it to the mathematics
// plus 2.
enum AutoCorrelationMode : int { kAutoCorrelationOff = 0, kAutoCorrelationOn = 1 };
}  // namespace KxGo

class KxDbBaseView;
class ZcDbGripData;
class KxDbGeologyBorehole;
class KxDbGeologyExtendedData;
class KxDbGeologySection;
class KxDbGeologySectionStyle;
class KxRsGeologySectionBorder;
class KxRsGeologySectionPoint;
class KxRsGeologySectionStratum;

// The records below refer to the section's other records by number,
// resolved in the owner section within the record's own draw mode. A point
// and a stratum list the numbers of their borders (appends skip a number
// already listed); a border lists its strata and, in chain order, its
// points. A record's write check files it for undo through its section
// (KxDbGeologySection::recordChanging) instead of the whole section.

class KxRsGeologySectionPoint : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  enum Type : int { kOnBorehole = 0, kFree = 1 };

  explicit KxRsGeologySectionPoint(ZcDbObject* owner = nullptr,
                                   KxGo::SectionDrawMode drawMode = KxGo::kSectionDrawModeMain);
  KxRsGeologySectionPoint(const KxRsGeologySectionPoint& other);
  KxRsGeologySectionPoint& operator=(const KxRsGeologySectionPoint& other);

  long number() const;
  void setNumber(long number);
  Type type() const;
  void setType(Type type);
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& position);
  double station() const;
  void setStation(double station);
  double elevation() const;
  void setElevation(double elevation);
  ZcDbObjectId boreholeId() const;
  void setBoreholeId(const ZcDbObjectId& id);
  long topElementNumber() const;
  void setTopElementNumber(long number);
  long bottomElementNumber() const;
  void setBottomElementNumber(long number);
  KxDbGeologySection* ownerSection() const;
  KxGo::SectionDrawMode drawMode() const { return m_drawMode; }
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;

  KxRsGeologySectionBorder* borderAt(int index) const;
  long borderNumberAt(int index) const;
  int borderCount() const;
  void borderAppend(KxRsGeologySectionBorder* border);
  void borderAppend(long number);
  // An index outside the list does nothing.
  void borderRemoveAt(int index);
  void borderRemoveAll();
  // The section's border of that number when it is listed, else null.
  KxRsGeologySectionBorder* borderFind(long number) const;
  int borderContains(long number) const;
  // Removes the first entry equal to the number.
  void borderRemove(long number);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A failed read leaves the record as it was.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  std::int32_t m_number = -1;
  Type m_type = kFree;
  ZcGePoint2d m_position;
  ZcDbObjectId m_boreholeId;
  std::int32_t m_topElement = -1;
  std::int32_t m_bottomElement = -1;
  ZcArray<int> m_borders;
  KxGo::SectionDrawMode m_drawMode = KxGo::kSectionDrawModeMain;
};

class KxRsGeologySectionStratum : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsGeologySectionStratum(ZcDbObject* owner = nullptr,
                                     KxGo::SectionDrawMode drawMode = KxGo::kSectionDrawModeMain);
  KxRsGeologySectionStratum(const KxRsGeologySectionStratum& other);
  KxRsGeologySectionStratum& operator=(const KxRsGeologySectionStratum& other);

  long number() const;
  void setNumber(long number);
  ZcDbObjectId elementId() const;
  void setElementId(const ZcDbObjectId& id);
  KxDbGeologySection* ownerSection() const;
  KxGo::SectionDrawMode drawMode() const { return m_drawMode; }
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;

  KxRsGeologySectionBorder* borderAt(int index) const;
  long borderNumberAt(int index) const;
  int borderCount() const;
  void borderAppend(KxRsGeologySectionBorder* border);
  void borderAppend(long number);
  // An index outside the list does nothing.
  void borderRemoveAt(int index);
  void borderRemoveAll();
  // The section's border of that number when it is listed, else null.
  KxRsGeologySectionBorder* borderFind(long number) const;
  int borderContains(long number) const;
  // Removes the first entry equal to the number.
  void borderRemove(long number);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A failed read leaves the record as it was.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  std::int32_t m_number = -1;
  ZcDbObjectId m_elementId;
  KxGo::SectionDrawMode m_drawMode = KxGo::kSectionDrawModeMain;
  ZcArray<int> m_borders;
};

class KxRsGeologySectionBorder : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsGeologySectionBorder(ZcDbObject* owner = nullptr,
                                    KxGo::SectionDrawMode drawMode = KxGo::kSectionDrawModeMain);
  KxRsGeologySectionBorder(const KxRsGeologySectionBorder& other);
  KxRsGeologySectionBorder& operator=(const KxRsGeologySectionBorder& other);

  long number() const;
  void setNumber(long number);
  KxGo::SectionDrawMode drawMode() const { return m_drawMode; }
  KxDbGeologySection* ownerSection() const;
  // As a point's or stratum's: the section files this record for undo.
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;

  // Point numbers in chain order; a number may stand more than once.
  void pointAppend(KxRsGeologySectionPoint* point);
  KxRsGeologySectionPoint* pointAt(int index) const;
  KxRsGeologySectionPoint* pointAtNumber(long number) const;
  int pointCount() const;
  void pointRemoveAt(int index);
  void pointRemoveAll();
  // Removes every entry of the point's number.
  void pointRemove(KxRsGeologySectionPoint* point);
  void pointRemove(long number);
  // Removes every entry of each of the numbers, in one pass over the list.
  void pointRemove(std::vector<long> numbers);
  long pointNumberAt(int index) const;

  void stratumAppend(KxRsGeologySectionStratum* stratum);
  void stratumAppend(long number);
  KxRsGeologySectionStratum* stratumAt(int index) const;
  long stratumNumberAt(int index) const;
  int stratumCount() const;
  void stratumRemoveAt(int index);
  void stratumRemoveAll();
  // Removes the first entry equal to the number.
  void stratumRemove(long number);
  KxRsGeologySectionStratum* stratumFind(long number) const;
  int stratumContains(long number) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A failed read leaves the record as it was.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  std::int32_t m_number = -1;
  ZcArray<int> m_points;
  ZcArray<int> m_strata;
  KxGo::SectionDrawMode m_drawMode = KxGo::kSectionDrawModeMain;
};

class KxDbGeologySection : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySection);
  static constexpr std::uint32_t kCurrentVersionNumber = 7;

  KxDbGeologySection();
  // A copy with new records owned by it, an empty label set and no editing
  // in progress.
  KxDbGeologySection(const KxDbGeologySection& other);
  // Copies everything but the labels and the editing state; assigning a
  // section to itself keeps it.
  KxDbGeologySection& operator=(const KxDbGeologySection& other);
  ~KxDbGeologySection() override;

  ZcRxObject* clone() const override;
  CString objectTypeName() const override;
  // The styled entity's: the section moves to the new style's users.
  void setStyleId(const ZcDbObjectId& id) override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  // A section is erased through its source data (or with erasing enabled
  // module-wide); on its own it refuses.
  Zcad::ErrorStatus subErase(bool erasing) override;
  // Partial undo: appending a point, stratum or border files the length of
  // its list, a change of one of them files that record, not the whole
  // section.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record).
  bool filesChangesByPart() const override { return true; }
  // Called by a point, stratum or border before it changes: the write
  // check, and the record's undo when it is one of this section's.
  void recordChanging(const KxRsObject* record, bool recordModified);
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A failed read keeps what was read before the failure.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Draws the section into every view of its base line that shows geology,
  // clipped to the view's frame, with the view's own section style when it
  // overrides the section's.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  // The whole section in one view with one style (a reduced drawing while
  // dragged: element borders and the admissible path).
  void drawObject(ZcGiWorldDraw* draw, KxDbGeologySectionStyle* style, KxDbBaseView* view);
  // The columns, cells and sample signs of one borehole whose mouth and
  // foot stand at the drawing points `top` and `bottom`.
  void drawBoreholeColumn(KxDbGeologyBorehole* borehole, const ZcGePoint2d& top, const ZcGePoint2d& bottom,
                          ZcGiWorldDraw* draw, KxDbGeologySectionStyle* style, KxDbBaseView* view);
  // Plain host entities of what the section draws in its views.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  // Where a dragged pinch-out node may slide (section coordinates).
  const ZcArray<ZcGePoint2d>& admissiblePolyline() const;

  // Record lists of one draw mode; another draw mode selects no list (an
  // appended record is then owned by the section but held nowhere).
  void stratumAppend(KxRsGeologySectionStratum* stratum, KxGo::SectionDrawMode mode);
  KxRsGeologySectionStratum* stratumAt(int index, KxGo::SectionDrawMode mode) const;
  KxRsGeologySectionStratum* stratumAtNumber(long number, KxGo::SectionDrawMode mode) const;
  int stratumCount(KxGo::SectionDrawMode mode) const;
  // Empties the stratum's border list; borders keep its number.
  void stratumRemoveAt(int index, KxGo::SectionDrawMode mode);
  void stratumRemoveAll(KxGo::SectionDrawMode mode);
  void borderAppend(KxRsGeologySectionBorder* border, KxGo::SectionDrawMode mode);
  KxRsGeologySectionBorder* borderAt(int index, KxGo::SectionDrawMode mode) const;
  KxRsGeologySectionBorder* borderAtNumber(long number, KxGo::SectionDrawMode mode) const;
  int borderCount(KxGo::SectionDrawMode mode) const;
  // Takes the border's number out of its points and strata.
  void borderRemoveAt(int index, KxGo::SectionDrawMode mode);
  void borderRemoveAll(KxGo::SectionDrawMode mode);
  void pointAppend(KxRsGeologySectionPoint* point, KxGo::SectionDrawMode mode);
  KxRsGeologySectionPoint* pointAt(int index, KxGo::SectionDrawMode mode) const;
  KxRsGeologySectionPoint* pointAtNumber(long number, KxGo::SectionDrawMode mode) const;
  int pointCount(KxGo::SectionDrawMode mode) const;
  // Takes the point's number out of its borders.
  void pointRemoveAt(int index, KxGo::SectionDrawMode mode);
  void pointRemoveAll(KxGo::SectionDrawMode mode);

  // Segment i joins the points at 1-based positions |starts[i]| and ends[i];
  // the sign of a start belongs to the mathematics and is kept.
  const ZcArray<int>& segmentStarts(KxGo::SectionDrawMode mode) const;
  const ZcArray<int>& segmentEnds(KxGo::SectionDrawMode mode) const;
  void setSegments(const ZcArray<int>& starts, const ZcArray<int>& ends, KxGo::SectionDrawMode mode);

  int isCorrect() const;
  void setCorrect(int correct);
  KxGo::AutoCorrelationMode autoCorrelationMode() const;
  void setAutoCorrelationMode(KxGo::AutoCorrelationMode mode);
  ZcDbObjectId geologyExtendedDataId() const;
  // Stores the id and enters this section into that source data (a source
  // data that does not open is left alone).
  void setGeologyExtendedDataId(const ZcDbObjectId& id);
  // The source data opened for read (the caller closes it); null when it
  // does not open.
  KxDbGeologyExtendedData* extendedData() const;

  const ZcArray<DescriptiveAdjectives>& descriptiveAdjectives() const;
  void setDescriptiveAdjectives(const ZcArray<DescriptiveAdjectives>& adjectives);
  const ZcArray<ContentsList>& contentsList() const;
  void setContentsList(const ZcArray<ContentsList>& list);
  const ZcArray<ZcGePoint2d>& adjectivePoints() const;
  const ZcArray<int>& adjectiveIndices() const;
  void setAdjectiveOutput(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& indices);
  const ZcArray<int>& fragmentDescription() const;
  void setFragmentDescription(const ZcArray<int>& description);
  // Appends the ground line to `points`; 1.
  int getSectionSurfaceBorder(ZcArray<ZcGePoint2d>& points) const;
  void setSurfaceBorder(const ZcArray<ZcGePoint2d>& points);
  const ZcArray<ZcGePoint2d>& bottomBorder() const;
  void setBottomBorder(const ZcArray<ZcGePoint2d>& points);
  const ZcArray<ZcGePolyline2d>& aquiferBorders() const;
  void setAquiferBorders(const ZcArray<ZcGePolyline2d>& borders);
  const ZcArray<int>& fragmentPoints() const;
  const ZcArray<ContentsList>& fragments() const;
  void setFragments(const ZcArray<int>& points, const ZcArray<ContentsList>& fragments);
  const ZcArray<ZcGePoint2d>& polygonPoints1() const;
  const ZcArray<ZcGePoint2d>& polygonPoints2() const;
  const ZcArray<int>& polygonIndices() const;
  void setPolygonArrays(const ZcArray<ZcGePoint2d>& points1, const ZcArray<ZcGePoint2d>& points2,
                        const ZcArray<int>& indices);
  const ZcArray<int>& profileIndices() const;
  void setProfileIndices(const ZcArray<int>& indices);

  void correlationElementAppend(long element);
  int correlationElementAt(int index) const;
  void correlationElementRemoveAt(int index);
  void correlationElementRemoveAll();
  int correlationElementCount() const;

  // Computes the points and segments from the boreholes of the source data
  // and the site's borehole analysis (recompute 0: from the current point
  // positions), fits them to the ground line, extrapolates the ends; 1 on
  // success. Without source data or site, or with a borehole without
  // intervals (the message box "no lithology"), nothing changes; when the
  // mathematics refuses, the point records stay and the lists hold what the
  // computation left in them.
  int analysis(int recompute);
  // Rebuilds the aquifer borders through the boreholes that observe each
  // aquifer of the site, a run of them per stretch without a gap, clipped
  // by the ground line; 0 when the source data does not open.
  int createAquiferBorder();
  // The aquifer line up to its first crossing with the ground line, then
  // the ground line and the aquifer line in turn from crossing to crossing
  // (the whole aquifer line without crossing), appended to `result`; 0 when
  // either line is empty.
  int setAuqiferByProfile(const ZcArray<ZcGePoint2d>& aquiferLine, const ZcArray<ZcGePoint2d>& groundLine,
                          ZcArray<ZcGePoint2d>& result);
  // Kept for callers of the alternative analysis: does nothing, 1.
  int analysisAlternative();
  // The geology element of the stratum holding the point; null when none.
  ZcDbObjectId getElementByPoint(ZcGePoint2d point) const;
  // Outlines (new 3D polylines the caller owns) of the element at (x, y):
  // every border of its stratum with `wholeElement`, else the borders of
  // the fragments at the point unless one of them touches a borehole; 1
  // when outlines were appended.
  int getClosestElementBoreder(double x, double y, ZcArray<void*>& polylines, int wholeElement) const;
  // Rebuilds the fragments, the upper and lower borders and the borders and
  // strata of the main draw mode from the current points and segments; 1 on
  // success. A failed rebuild leaves the borders and strata as they were
  // and the section not correct; the fragments and the lower border are
  // those of the failed computation.
  int createPolygon();
  // Extrapolates the section ends as the style asks (no extrapolation when
  // the style does not open); returns 1.
  int updateSectionByStyle();
  // The section style opened for read (the caller closes it), or null.
  KxDbGeologySectionStyle* style() const;

  // Empties `positions` and appends the point positions of the draw mode.
  void getPointCoordiante(ZcArray<ZcGePoint2d>& positions, KxGo::SectionDrawMode mode) const;
  // Makes the main point list follow `positions`: points the analysis
  // described keep their positions, the others are added, dropped from the
  // end or moved. 0 (nothing changed) when the list is shorter than the
  // described points.
  int syncPoint(const ZcArray<ZcGePoint2d>& positions);
  // Stations of the first and last borehole of the source data (-30 and 30
  // without one); elevations from the lower and upper borders (0 and 20
  // without points; the top is never below 0).
  void getBoundaries(double& stationStart, double& stationEnd, double& elevationBottom, double& elevationTop) const;
  // The same with the elevations widened to multiples of 5.
  void getBoundariesView(double& stationStart, double& stationEnd, double& elevationBottom,
                         double& elevationTop) const;

  KxRsGeologySectionLabelSet& labelSet();
  const KxRsGeologySectionLabelSet& labelSet() const;
  int isBoreholeElementDraging() const { return m_boreholeElementDraging; }

  // --- grip editing ---
  // The application data of a grip: the view's place in the base object's
  // view list, the kind (0 borehole interval boundary, 1 pinch-out point,
  // 2 lens pinch-out point), the point's index and, for kind 0, the point's
  // place in its borehole's run (-1 otherwise).
  struct GripAppData {
    std::int32_t reserved = 0;
    std::int32_t viewIndex = 0;
    std::int32_t kind = 0;
    std::int32_t pointIndex = 0;
    std::int32_t boundaryPosition = -1;
  };
  // 0 move a pinch-out point freely, 1 and 2 slide it along an admissible
  // line of that kind; shared by all sections, reset when grips are made.
  enum ThinningMoveMode : int { kThinningMoveFree = 0, kThinningMoveSlide1 = 1, kThinningMoveSlide2 = 2 };
  static ThinningMoveMode m_eThinningMoveMode;

  // Grips in every view of the base line; status 1 without style, with the
  // element borders hidden, without source data, or at the first view with
  // faults (the grips of earlier views stay appended).
  using KxDbStyleEntity::getGripPoints;
  using KxDbStyleEntity::moveGripPointsAt;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitFlags) const override;
  // Moves one grip (status 1 for several): a pinch-out point moves or
  // slides and the strata are rebuilt; an interval boundary records the two
  // new thicknesses, written into the borehole when the section is next
  // modified.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                     int bitFlags) override;
  void gripStatus(ZcDb::GripStat status) override;
  void dragStatus(ZcDb::DragStat status) override;

  // Grip callbacks: the glyph of the grip's kind (rhombus across for an
  // interval boundary, rhombus along for a pinch-out point, square for a
  // lens pinch-out point); no tool tip; hot grip, hover and right click
  // answer 0 and change nothing; the viewport and status callbacks do
  // nothing; a menu item other than 0 picks the thinning move mode item - 1.
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static const wchar_t* grip_toolTipFunc(ZcDbGripData* grip);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  static void grip_gripOpStatFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::GripStatus status);
  static ZcDbGripOperations::ReturnValue grip_hotGripFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                          int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_hoverFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                        int contextFlags);
  static ZcDbGripOperations::ReturnValue grip_rtClk(ZcDbGripDataArray& hotGrips, const ZcDbObjectIdArray& entities,
                                                    wchar_t*& menuName, HMENU& menu, ContextMenuItemIndexPtr& cb);
  static void grip_contextMenuItemIndexFunc(unsigned int itemIndex);
  // The snap points of the element borders in the views whose extents hold
  // the pick point.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  void setBoreholeElementDraging(int value);
  ZcDbObjectId dragBoreholeId() const { return m_dragBoreholeId; }
  // Writes the recorded thicknesses into the borehole and recomputes the
  // site and the section.
  void transformExtendedData();
  // The point nearest to (x, y) strictly within maxDistance (0: any); a
  // single point whatever its distance; null without points.
  KxRsGeologySectionPoint* findClosestNode(double x, double y, double maxDistance) const;
  // The segment nearest to (x, y) strictly within maxDistance (of the
  // subset when given); 0 when none.
  int findClosestBoundaryLine(double x, double y, int& segmentIndex, ZcGePoint2d& closest,
                              ZcArray<int>* segmentSubset, double maxDistance) const;
  int findClosestPoint(double x, double y, ZcGePoint2d& closest, double maxDistance) const;
  // Appends the segments that start or end at the point; 1.
  int boundaryLineByNode(ZcGePoint2d point, ZcArray<int>& segmentIndices) const;

protected:
  // 0 pinch-out (a free point on three segments or more), 1 lens pinch-out
  // (fewer), 2 on a borehole with its place in the borehole's run.
  int sectionPointLocation(const KxRsGeologySectionPoint* point, int& boundaryPosition) const;
  // A grip at the point carrying `appData` (remembered until the grips are
  // released) with the drawing and tool-tip callbacks only.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, void* appData) const;
  // One border per fragment, numbered 1, 2, ... in fragment order, through
  // the fragment's points, listed by the stratum of the fragment's element
  // (made when missing, its element taken from `siteElements`); strata that
  // no border lists are removed. Positions outside the lists are skipped.
  void buildStrata(const ZcDbObjectIdArray& siteElements);
  void stratumClear(KxGo::SectionDrawMode mode);
  void borderClear(KxGo::SectionDrawMode mode);
  void pointClear(KxGo::SectionDrawMode mode);
  // The labels of a plan view: point labels and the generated ones.
  void drawLabels(ZcGiWorldDraw* draw, KxDbGeologySectionStyle* style, KxDbBaseView* view);

private:
  // Tests and the example design module reach the per-view grip steps through it.
  friend struct KxDbGeologySectionTesting;

  // The grips of one view (the view's grip points appended to `points`);
  // false when the view has faults.
  bool gripsInView(KxDbBaseView* view, int viewIndex, const KxDbGeologySectionStyle* style,
                   ZcArray<GripAppData>& grips, ZcArray<ZcGePoint3d>& points) const;
  // Moves one grip in its view (the view open for read).
  void moveGripInView(const GripAppData& grip, KxDbBaseView* view, const ZcGeVector3d& offset);
  // The thicknesses that move the boundary at `boundaryPosition` (1 to the
  // interval count) of the borehole to `elevation`, the two intervals
  // keeping their sum (the bottom of the last interval moves alone);
  // nothing when the elevation leaves them or the position is outside.
  static void boreholeDragThicknesses(const KxDbGeologyBorehole* borehole, int boundaryPosition, double elevation,
                                      ZcArray<int>& indices, ZcArray<double>& thicknesses);
  const ZcArray<int>& dragElementIndices() const { return m_dragElementIndices; }
  const ZcArray<double>& dragElementThicknesses() const { return m_dragElementThicknesses; }

  struct RecordSet {
    ZcArray<KxRsGeologySectionStratum*> strata;
    ZcArray<KxRsGeologySectionBorder*> borders;
    ZcArray<KxRsGeologySectionPoint*> points;
    ZcArray<int> segmentStarts;
    ZcArray<int> segmentEnds;
  };
  RecordSet* recordSet(KxGo::SectionDrawMode mode);
  const RecordSet* recordSet(KxGo::SectionDrawMode mode) const;
  void deleteRecords();
  void copyRecords(const KxDbGeologySection& other, KxGo::SectionDrawMode mode);
  Zcad::ErrorStatus readOwnFields(ZcDbDwgFiler* filer, std::uint32_t version);
  // Where a record stands: its draw mode, its list (0 points, 1 strata,
  // 2 borders) and its index; false when it is none of ours.
  bool findRecord(const KxRsObject* record, int& mode, int& list, int& index) const;
  // Before an append to a list: its length, to cut it back to.
  void fileAppendUndo(KxGo::SectionDrawMode mode, int list);
  Zcad::ErrorStatus readRecordUndo(ZcDbDwgFiler* filer);

  int m_correct = 0;
  KxGo::AutoCorrelationMode m_autoCorrelationMode = KxGo::kAutoCorrelationOn;
  ZcArray<DescriptiveAdjectives> m_descriptiveAdjectives;
  ZcArray<ContentsList> m_contentsList;
  ZcArray<ZcGePoint2d> m_adjectivePoints;
  ZcArray<int> m_adjectiveIndices;
  ZcArray<int> m_fragmentDescription;
  RecordSet m_sets[2];
  // The record last asked for by index (draw mode, list, index): where a
  // changing record is looked for first.
  mutable int m_recordHint[3] = {-1, -1, -1};
  KxRsGeologySectionLabelSet* m_labelSet = nullptr;
  // Editing state of interval dragging and grips: never filed or copied.
  int m_boreholeElementDraging = 0;
  ZcDbObjectId m_dragBoreholeId;
  ZcArray<int> m_dragElementIndices;
  ZcArray<double> m_dragElementThicknesses;
  ZcArray<ZcGePoint2d> m_admissiblePolyline;
  ZcArray<ZcGePoint2d> m_surfaceBorder;
  ZcArray<ZcGePoint2d> m_bottomBorder;
  ZcArray<ZcGePolyline2d> m_aquiferBorders;
  ZcArray<int> m_correlationElements;
  ZcArray<int> m_fragmentPoints;
  ZcArray<ContentsList> m_fragments;
  ZcArray<ZcGePoint2d> m_polygonPoints1;
  ZcArray<ZcGePoint2d> m_polygonPoints2;
  ZcArray<int> m_polygonIndices;
  ZcDbObjectId m_geologyExtendedDataId;
  ZcArray<int> m_profileIndices;
  ZcArray<int> m_admissibleIndices;
  mutable ZcArray<GripAppData*> m_gripData;
  ZcDbObjectId m_legacyId;
};
