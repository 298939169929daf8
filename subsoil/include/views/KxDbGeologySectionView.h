// The geology section view: the sheet on which the geological sections of
// one section line are drawn at their own horizontal and vertical scales.
// The view draws its frame, axes, title and fault lines through its view
// style and its bands above and below the frame; the sections draw
// themselves into it through the view operations. Every segment drawn with
// a selection marker m is kept as entry m - 1 of the drawn-segment lists.
#pragma once

#include <appearance/KxDbBaseView.h>

#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

#include <cstdint>

#include <db/SubentId.h>

#include "KxDbGeologySection.h"

class KxDbGeologySampleLine;
class KxDbGeologySectionViewBandSet;
class KxRsGeologySectionViewLabelSet;

class KxDbGeologySectionView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologySectionView);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The application data of a grip: 0 position, 1 lower-right, 2
  // upper-left, 3 upper-right corner, 4 a label (its index in the label set
  // and its subentity path).
  struct ViewGripRecord {
    std::int32_t kind = 0;
    std::int32_t labelIndex = -1;
    ZcDbFullSubentPath path;
  };

  KxDbGeologySectionView();
  KxDbGeologySectionView(const KxDbGeologySectionView& other);
  KxDbGeologySectionView& operator=(const KxDbGeologySectionView& other);
  ~KxDbGeologySectionView() override;

  CString objectTypeName() const override;
  // Renames only when the text differs (case-sensitive).
  void setName(const CString& name) override;

  ZcDbObjectId sampleLineId() const;
  void setSampleLineId(const ZcDbObjectId& id);
  ZcDbObjectId sectionId() const;
  void setSectionId(const ZcDbObjectId& id);
  void setPosition(const ZcGePoint3d& position);

  double startStation() const;
  double startElevation() const;
  double endStation() const;
  double endElevation() const;
  // Refused (false, nothing changes) when the start would pass the end.
  bool setStartStation(double station);
  bool setStartElevation(double elevation);
  bool setEndStation(double station);
  bool setEndElevation(double elevation);
  // Sets the four bounds without checks.
  bool setStationElevation(double startStation, double startElevation, double endStation, double endElevation);
  bool isStationValid(double station) const;
  bool isElevationValid(double elevation) const;
  double minStation() const { return 0.0; }
  double maxStation() const { return 0.0; }
  double minElevation() const { return 0.0; }
  double maxElevation() const { return 0.0; }

  int isStationDynamic() const;
  void setStationDynamic(int on);
  int isElevationDynamic() const;
  void setElevationDynamic(int on);
  // Change nothing; 1 when a bound of the axis is not a number.
  int updateStationDynamic() const;
  int updateElevationDynamic() const;

  // Set as given; true.
  bool setScaleHorizontal(double scale);
  bool setScaleVertical(double scale);
  bool setScale(double horizontal, double vertical);

  void setShowTooltip(int on);
  int clipLabels() const;
  void setClipLabels(int on);
  int autoUpdate() const;
  void setAutoUpdate(int on);
  void setUseFaults(int on);
  int useWipeoutInView() const;
  void setUseWipeoutInView(int on);
  int useWipeoutInBand() const;
  void setUseWipeoutInBand(int on);
  KxGo::SectionDrawMode sectionDarwMode() const;
  void setSectionDrawMode(KxGo::SectionDrawMode mode);
  void setOverloadStyle(int on);
  void setSectionStyleId(const ZcDbObjectId& id);

  // Faults are kept sorted by station, no two at one station; faultNew
  // answers the new index or -1.
  int faultCount() const;
  int faultNew(double station, double elevation);
  ZcGePoint2d faultAt(int index) const;
  void faultDelete(int index);
  int wipeoutCount() const;
  int wipeoutNew(double x, double y);
  ZcGePoint2d wipeoutAt(int index) const;
  void wipeoutDelete(int index);

  // The owned band set and label set (ids of the view's labels).
  KxDbGeologySectionViewBandSet& bandSet() const { return *m_bandSet; }
  KxRsGeologySectionViewLabelSet& labelSet() const { return *m_labelSet; }

  // The section line opened for read (caller closes), or null.
  KxDbGeologySampleLine* sampleLine() const;
  // Enters this view in its section line's list of views.
  void updateReferences();

  // The view operations.
  KxSt::ViewType type() override { return KxSt::kGeologySectionView; }
  ZcDbObjectId planEntityId() override { return sampleLineId(); }
  double scaleHorizontal() const override;
  double scaleVertical() const override;
  double scaleGround() const override { return scaleVertical(); }
  ZcGePoint3d position() override;
  int useFaults() const override;
  int getFaultViews(ZcArray<void*>& views) const override;
  int showTooltip() const override;
  ZcGePoint3d transToAcad(double station, double elevation, int) override;
  ZcGePoint3d transToAcad(const ZcGePoint2d& point, int) override;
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
  int showGeology() const override { return 1; }
  int overloadStyle() const override;
  ZcDbObjectId sectionStyleId() override;
  ZcGePoint3d transToAcadForGeology(double station, double elevation) override;
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& point) override;
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& point) override;

  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus subErase(bool erasing) override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  // Editing: the frame's four grips, snaps and intersections on the drawn
  // segments, subentity paths of the labels (negative markers).
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                int bitflags) override;
  void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& subentity) override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // Tests read the drawn segments and grip records through it.
  friend struct KxDbGeologySectionViewTesting;

  void copyFields(const KxDbGeologySectionView& other);
  bool drawFrame(ZcGiWorldDraw* draw, int& marker);
  void freeGripRecords(ZcArray<ViewGripRecord*>& records) const;
  Zcad::ErrorStatus snapLabelPoint(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker, ZcGePoint3dArray& points) const;
  Zcad::ErrorStatus intersectDrawn(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane* plane,
                                   ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                   Adesk::GsMarker otherMarker) const;

  ZcDbObjectId m_sampleLineId;
  ZcDbObjectId m_sectionId;
  ZcGePoint3d m_position;
  double m_startStation = 0.0;
  double m_startElevation = 0.0;
  double m_endStation = 2000.0;
  double m_endElevation = 50.0;
  int m_stationDynamic = 0;
  int m_elevationDynamic = 0;
  double m_scaleHorizontal = 0.5;
  double m_scaleVertical = 1.0;
  int m_showTooltip = 1;
  int m_clipLabels = 1;
  int m_autoUpdate = 0;
  int m_useFaults = 0;
  ZcArray<ZcGePoint2d> m_faults;
  int m_wipeoutInView = 0;
  int m_wipeoutInBand = 0;
  ZcArray<ZcGePoint2d> m_wipeouts;
  KxGo::SectionDrawMode m_sectionDrawMode = KxGo::kSectionDrawModeMain;
  int m_overloadStyle = 0;
  ZcDbObjectId m_sectionStyleId;
  KxDbGeologySectionViewBandSet* m_bandSet;
  KxRsGeologySectionViewLabelSet* m_labelSet;
  ZcArray<ZcGePoint2d> m_starts;
  ZcArray<ZcGePoint2d> m_ends;
  mutable ZcArray<ViewGripRecord*> m_gripRecords;
  mutable ZcArray<ViewGripRecord*> m_subentGripRecords;
};
