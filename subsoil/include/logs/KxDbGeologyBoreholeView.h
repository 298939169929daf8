// The borehole log: the column of one borehole drawn at any place of the
// drawing, columns hanging from the mouth level at a vertical scale. It
// keeps where it stands, the scale and its own column set; mouth and depth
// are read from the borehole at every use. The segments drawn with
// selection markers are kept (marker m is entry m-1) for snaps.
#pragma once

#include "KxDbGeologyBoreholeViewColumnSet.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStViewTypes.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

class KxDbGeologyBoreholeView : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBoreholeView);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbGeologyBoreholeView();
  KxDbGeologyBoreholeView(const KxDbGeologyBoreholeView& other);
  KxDbGeologyBoreholeView& operator=(const KxDbGeologyBoreholeView& other);
  ~KxDbGeologyBoreholeView() override;

  CString objectTypeName() const override;
  // Renames only when the name differs regardless of case.
  void setName(const CString& name) override;

  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  ZcDbObjectId boreholeId() const;
  void setBoreholeId(const ZcDbObjectId& id);
  KxDbGeologyBoreholeViewColumnSet& columnSet() const;
  double scaleVertical() const;
  // Drawing units per metre of depth; zero or below is not supported.
  void setScaleVertical(double scale);

  // Elevation at drawing ordinate y and back; -1e20 outside the
  // borehole or when it cannot be opened.
  double transAcadToElevation(double y) const;
  double transElevationToAcad(double z) const;
  double boreholeDepth() const;
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType location) const;
  void updateReferences();

  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus subErase(bool erasing) override;
  // Always true: the log lies in the plan.
  bool isPlanar() const override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  // A column's box comes from the log's layout; the tests read the segment
  // lists.
  friend class KxRsGeologyBoreholeViewColumn;
  friend struct KxGoLogTesting;

  // The box of the column at `index` without (or with) its header.
  ZcGeBoundBlock2d columnBound(int index, bool withHeader = false) const;
  bool boreholeLevels(double& mouth, double& depth) const;
  Zcad::ErrorStatus intersectSegment(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane* plane,
                                     ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                     Adesk::GsMarker otherMarker) const;

  ZcArray<ZcGePoint2d> m_starts;
  ZcArray<ZcGePoint2d> m_ends;
  ZcGePoint3d m_position;
  ZcDbObjectId m_boreholeId;
  double m_scale = 5.0;
  KxDbGeologyBoreholeViewColumnSet* m_columns;
};
