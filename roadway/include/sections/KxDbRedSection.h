// KxDbRedSection: the design section, one assembly applied at one sample
// line. It keeps the ids of the assembly, the sample line, the profile and
// the code style set, the targets that steer the subassemblies there (owned,
// the section their owner object) and the applied assembly with the points,
// links and shapes computed at the line's station (elevations relative to
// the origin's z). It draws in its section plane and, in plan views, inside
// every section view of its sample line; each element drawn gets a selection
// marker that names its subassembly, so that a pick takes the subassembly.
#pragma once

#include "KxCrAssemblySection.h"
#include "KxCrSubassembly.h"
#include "KxRsAppliedAssembly.h"

#include <appearance/KxDbStyleEntity.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include <map>
#include <memory>
#include <vector>

class KxDbAssembly;
class KxDbCrossSection;
class KxDbEntities;
class ZcDbPolyline;
class KxDbCorridorCodeStyleSet;
class KxDbSectionView;
class KxRsTarget;
struct KxTargetSurface;
class ZcGeMatrix3d;
class ZcGiViewportDraw;
class ZcDbDimension;

class KxDbRedSection : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbRedSection);
  static const unsigned long kCurrentVersionNumber;

  // One selection marker of the last drawing: element kind (0 point,
  // 1 link, 2 shape), the subassembly of the element, the section view it
  // was drawn in (null in the section plane) and its number.
  struct GsMarkerData {
    int marker = 0;
    int elementType = 0;
    ZcDbObjectId subassemblyId;
    ZcDbObjectId sectionViewId;
    int elementNumber = 0;
  };

  KxDbRedSection();
  KxDbRedSection(const KxDbRedSection& other);
  KxDbRedSection& operator=(const KxDbRedSection& other);
  ~KxDbRedSection() override;

  // --- fields ---
  ZcDbObjectId sampleLineId() const;
  void setSampleLineId(const ZcDbObjectId& id);
  ZcDbObjectId assemblyId() const;
  ZcDbObjectId profileId() const;
  void setProfileId(const ZcDbObjectId& id);
  ZcDbObjectId corridorStyleSet() const;
  void setCorridorStyleSet(const ZcDbObjectId& id);
  const KxRsAppliedAssembly& appliedAssembly() const;
  KxRsAppliedAssembly& appliedAssembly();
  ZcGePoint3d originPoint() const;
  ZcGePoint2d insertionPoint() const;
  ZcGeVector3d planeNormal() const;
  double drawScaleHorizontal() const;
  double drawScaleVertical() const;

  // --- targets (the section owns its own; copies are the caller's) ---
  void setTargets(const ZcArray<KxRsTarget*>& targets, int copy);
  // With `copy` 0 the section takes the given objects over.
  void addTargets(const ZcArray<KxRsTarget*>& targets, int copy);
  // Replaces, in place, the target of the same name; else appends.
  void addTarget(KxRsTarget* target, int copy);
  void getTargets(ZcArray<KxRsTarget*>& out) const;
  void getTargets(ZcArray<KxRsTarget*>& out, const ZcDbObjectId& subassemblyId) const;
  ZcArray<KxRsTarget*> getTargets() const;
  // Copies of the subassembly's targets carrying the descriptions its user
  // edits hold.
  ZcArray<KxRsTarget*> getTargets(const ZcDbObjectId& subassemblyId) const;

  // --- assembly ---
  // Takes the assembly's targets (and, with `takeStyleSet`, its code style
  // set) and resets the applied assembly's offset shifts from its offsets.
  void setAssemblyId(const ZcDbObjectId& id, int takeStyleSet);
  // New targets of the assembly keep the settings of old ones of the same
  // subassembly and key.
  void reloadTargets();
  void removeSubassembly(const ZcDbObjectId& subassemblyId);
  void removeAssemblyOffset(int number);

  // --- calculation ---
  // 1 calculated (elements follow the assembly and targets), 0 edited.
  int isModeCalculated() const;
  void setModeCalculated(int calculated);
  // At the sample line's station from its alignment, the profile and the
  // targets; without a profile elevation the elements are emptied and the
  // event sink told. A station outside the plan keeps the origin's plan
  // point. Nothing in edited mode.
  void calculate();
  // The same at a station of an alignment without a sample line (an
  // in-memory section); without a profile at the plan point's elevation (0).
  // Surface targets keep what was set beforehand.
  void calculateAsImaginaryRS(const ZcDbObjectId& alignmentId, double station);
  // The distance the subassembly reports to its surface; 1e20 when there is
  // none. The section's elements, origin and shifts stay as they were. The
  // form at a station checks no elevation.
  double distanceToSurface(const ZcDbObjectId& subassemblyId);
  double distanceToSurface(const ZcDbObjectId& subassemblyId, const ZcDbObjectId& alignmentId, double station);
  // The distinct surface entries of the surface targets (names without case).
  void getSurfaceTargetNames(ZcArray<KxTargetSurface>& out) const;
  // Installs (or withdraws) the link through which the labels of coded
  // elements find a design section's origin.
  static void installLinks(bool install);

  // What the assemblies ask of the section (KxCrAssemblySection::of).
  KxCrAssemblySection& assemblySection() { return m_assemblySection; }

  void getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes, ZcArray<CString>& shapeCodes) const;

  // --- extents of the applied points (offset, elevation) ---
  // Upper left (smallest offset, largest absolute elevation) and lower
  // right; both unchanged without points.
  void getBoundaries(ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) const;
  // Absolute elevations; 0 and 0 without points.
  void getMinMaxElevations(double& minElevation, double& maxElevation) const;
  // Relative elevations; 0 without points.
  int getMinMax2DPoints(ZcGePoint2d& minPoint, ZcGePoint2d& maxPoint) const;

  // --- selection ---
  int getMarkerData(int marker, GsMarkerData& data) const;
  ZcDbObjectId idSubassemblyByMarkerIndex(int marker) const;
  void highlightSubassembly(const ZcDbObjectId& subassemblyId) const;

  // --- section frame and placement in a view ---
  // Origin the origin point; x the plan direction to offset +1, y the
  // world Z, z the alignment's direction. 0 without sample line or
  // alignment.
  int getTransformMatrix(ZcGeMatrix3d& matrix) const;
  // Where a section point (offset, relative elevation) is drawn in a
  // section view (scales, datum, position), and back.
  static ZcGePoint2d placeInView(const ZcGePoint2d& point, double originZ, double scaleH, double scaleV, double datum,
                                 const ZcGePoint2d& position);
  static ZcGePoint2d pointFromView(const ZcGePoint2d& drawn, double originZ, double scaleH, double scaleV,
                                   double datum, const ZcGePoint2d& position);
  // The applied element nearest to a drawing point inside the section
  // views (plan views only); the outputs unchanged when none is found.
  void getInformationOfClosestElementTo(ZcGiViewportDraw* vd, const ZcGePoint2d& point,
                                        KxCr::SubassemblyElementType& kind, CString& elementText,
                                        CString& subassemblyName, CString& libraryItemName, CString& typeName) const;
  // An anchor of the elements' box (relative elevations) for titles.
  ZcGePoint2d acadLocationPoint(int anchorType) const;

  // In a database the name is made unique among the drawing's design
  // sections and the object tree follows it.
  void setName(const CString& name) override;

  // --- host protocol ---
  ZcRxObject* clone() const override;
  // In plan views the elements in every section view of the sample line,
  // with the assembly style's title, and in any view in the section plane;
  // false when the sample line does not open.
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  // Leaves the sample line's link on erase, restores it on unerase; nothing
  // while undoing or when erased by the sample line itself.
  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A newer version gives 301 before any own field is read; a damaged
  // record gives the filer's status and keeps what was read before it.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;
  // The link ends (one per offset) placed in the first section view, with a
  // margin of 5 drawing units; unchanged without section views.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& snaps,
                                   ZcDbIntArray& geomIds) const override;

  // --- queries by code and transfers (KxDbRedSectionQueries.cpp) ---
  // Lists of the section's own points (not to be deleted or kept across a
  // recalculation), not emptied first: left from the leftmost point towards
  // the alignment, right from the rightmost.
  void getSortedPointsByPointCode(const CString& code, ZcArray<KxRsCorridorPoint*>& left,
                                  ZcArray<KxRsCorridorPoint*>& right) const;
  void getSortedPointsByPointCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorPoint*>& left,
                                   ZcArray<KxRsCorridorPoint*>& right) const;
  // The ends of the coded links in link order, each place once per side.
  void getSortedPointsByLinkCode(const CString& code, ZcArray<KxRsCorridorPoint*>& left,
                                 ZcArray<KxRsCorridorPoint*>& right) const;
  // The upper (`top` not 0) or lower line of the coded links; the caller
  // owns every link and point appended.
  void getSortedPointsByLinkCode2(const ZcArray<CString>& linkCodes, ZcArray<KxRsCorridorLink*>& links,
                                  ZcArray<KxRsCorridorPoint*>& points, int top) const;
  // The line of the coded links with copies of the coded points outside it
  // in `points`; `linkPoints` owns every point (copies included), the
  // caller owns the lists' contents. `side` as KxCrSelectedCode::SideType.
  void getSortedPointsByPointAndLinkCodes(const ZcArray<CString>& pointCodes, const ZcArray<CString>& linkCodes,
                                          ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorLink*>& links,
                                          ZcArray<KxRsCorridorPoint*>& linkPoints, int top, int side) const;
  // World points of the coded links' ends ordered by offset (the first at
  // an offset wins); unchanged without sample line or alignment.
  void getPoints3DByLinkCodes(const ZcArray<CString>& codes, ZcArray<ZcGePoint3d>& points3d) const;
  // Writes the line of the coded links (condition 0 the link ends by
  // offset, 1 the upper line, 2 the lower) with absolute elevations into a
  // cross section open for write; `clearFirst` empties it first. 1.
  int transformToSurfaceByLinkCodes(KxDbCrossSection* crossSection, const ZcArray<CString>& codes, int condition,
                                    int clearFirst) const;
  // Previews in the first section view: two circles per coded point, or
  // the line as a polyline; 0 without sample line or section view.
  int drawTransformationToSurfaceByPointCodes(const ZcArray<CString>& codes, KxDbEntities& entities) const;
  int drawTransformationToSurfaceByLinkCodes(const ZcArray<CString>& codes, ZcDbPolyline* polyline,
                                             int condition) const;

  // --- grips and grip dimensions (KxDbRedSectionGrips.cpp) ---
  // The record behind a grip: kind 0 the assembly's base point, 1 a
  // corridor point of the edited geometry, 2 a grip of a subassembly type
  // (the type found again by the subassembly's type name at each use).
  // Records live until the host reports the grips deleted.
  struct GripAppData {
    int kind = 0;
    ZcDbObjectId subassemblyId;
    ZcDbObjectId sectionViewId;
    int pointNumber = 0;
    KxCrSubassembly::GripData gripData;
    ZcDbObjectId baseSubassemblyId;
    ZcDbDimension* dimension = nullptr;
  };
  // Calculated mode: the base-point grip where the section was drawn last
  // and the types' grips in every section view (when the corridor settings
  // show them); edited mode: one grip per point in every section view.
  // None while no subassembly type is registered.
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDirection, int flags) const override;
  // The base point shifts assembly offset 0, a point grip moves its point
  // (and leaves calculated mode), a type's grip goes to its type; the
  // section is recalculated (through the installed calculation) after a
  // base-point or successful type move.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset, int flags) override;
  void gripStatus(ZcDb::GripStat status) override;
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double viewUnitSize,
                                    ZcDbDimDataPtrArray& dimData);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);

protected:
  void getSubassemblyGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                const ZcGeVector3d& viewDirection, int flags) const;
  ZcDbGripData* grip_create(const ZcGePoint3d& point, GripAppData* record) const;
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize);
  static void grip_viewportDraw(ZcDbGripData* grip, ZcGiViewportDraw* draw, const ZcDbObjectId& entityId,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
  // Draws the applied elements once, each with its own marker.
  void drawAll(const KxDbCorridorCodeStyleSet* styleSet, ZcGiWorldDraw* draw, KxDbSectionView* view, bool simple);
  void removeAllTargets();
  // The steps of the envelope of coded links (KxCrLinkEnvelope), on a link
  // list in place, upper (`top` not 0) or lower; the tolerance is the
  // drawing's fault offset.
  void changeLinkPointsByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top) const;
  void sortLinksByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top) const;
  void truncLinksByElevation(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int top) const;
  void sortLinksByElevation(ZcArray<KxRsCorridorLink*>& links, int top) const;
  void removeVerticalPoints(ZcArray<KxRsCorridorLink*>& links, int top) const;
  int isPointUnique(const KxRsCorridorPoint* point, const ZcArray<KxRsCorridorLink*>& links) const;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;

private:
  // Answers the assemblies for the section it is part of.
  class AssemblyLink : public KxCrAssemblySection {
  public:
    explicit AssemblyLink(KxDbRedSection& section) : m_section(section) {}
    ZcDbObjectId sectionAssemblyId() const override;
    void takeTargets(ZcArray<KxRsTarget*>& targets) override;
    void dropAssemblyOffset(int number) override;
    void dropSubassembly(const ZcDbObjectId& subassemblyId) override;
    const KxRsAppliedAssembly& sectionAppliedAssembly() const override;

  private:
    KxDbRedSection& m_section;
  };

  void copyFrom(const KxDbRedSection& other);
  void linkSampleLine(bool link) const;
  // The assembly style's title of the section in a view; nothing when the
  // style does not open.
  void drawTitle(ZcGiWorldDraw* draw, KxDbAssembly* assembly, KxDbSectionView* view);

  ZcArray<KxRsTarget*> m_targets;
  ZcDbObjectId m_sampleLineId;
  ZcDbObjectId m_assemblyId;
  ZcDbObjectId m_profileId;
  KxRsAppliedAssembly m_applied;
  ZcDbObjectId m_styleSetId;
  ZcGePoint3d m_origin;
  ZcGeVector3d m_normal;
  ZcGePoint2d m_insertion;
  double m_scaleH = 0.0;
  double m_scaleV = 0.0;
  std::map<int, GsMarkerData> m_markers;
  int m_lastMarker = 0;
  mutable std::vector<std::unique_ptr<GripAppData>> m_gripRecords;
  AssemblyLink m_assemblySection{*this};
};
