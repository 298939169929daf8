// KxDbProfileViewBandEditVG: the editable vertical-geometry band, a band of
// fixed height under the grid of one profile view that shows the grade
// lines of one profile around each interior PVI as rising, falling or level
// lines, each its own selectable sub-entity (a rising incoming grade also
// with its grade text). Registered only by its own rxInit.
//
// Record, after the styled entity's: UInt32 version (1), hard profile view
// id, hard profile id. Version 0 holds no ids; a newer version is refused
// (eMakeMeProxy, 301).
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <mfc/CMap.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbMText;

class KxDbProfileViewBandEditVG : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandEditVG);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The part a marker names: 0 a grade line, 2 a grade text.
  struct GsMarkerData {
    std::int32_t unused = 0;
    std::int32_t part = 0;
    std::int32_t marker = 0;
  };

  KxDbProfileViewBandEditVG();
  ~KxDbProfileViewBandEditVG() override;

  void setData(const ZcDbObjectId& profileViewId, const ZcDbObjectId& profileId);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  bool worldDraw(ZcGiWorldDraw* draw) override;

  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& paths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths) override;
  Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                              double curViewUnitSize, int gripSize, const ZcGeVector3d& curViewDir,
                                              int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                int bitflags) override;

protected:
  void correctTextSize(ZcDbMText* text, double height, double width);

private:
  // The marked lines and texts by marker; the draws add to it, and it is
  // neither filed nor copied.
  using GsMarkerMap = CMap<std::int32_t, std::int32_t, GsMarkerData, const GsMarkerData&>;

  ZcDbObjectId m_profileViewId;
  ZcDbObjectId m_profileId;
  GsMarkerMap m_gsMarkerData{10};
};
