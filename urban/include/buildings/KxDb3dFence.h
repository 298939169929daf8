// KxDb3dFence: a fence laid along a 3D polyline with arcs, with gates
// (openings given by a width and the parameter of their centre on the plan
// polyline). In plan it is a conventional sign: the fence line with ticks
// off one side and, at each gate, a gap with a square post and a leaf line
// at both edges; outside plan view a row of vertical panels open at gates.
// The module refreshes fences at drawing load and after a switch between
// model and paper space.
//
// Record, version 2 (UInt16) after the 3D polyline's: Double height; gate
// parameters and widths (host double arrays); Double tick length, tick
// spacing, spare value, leaf length, post side, spare value, height again,
// line width. Version 1 holds height and gates only; a newer one gives
// eMakeMeProxy. In DXF: subclass marker, 70 version, 40 height, then the
// record as binary chunks, so gates survive DXF too.
#pragma once

#include <mfc/Guid.h>
#include <primitives/KxDb3dPolyline.h>
#include <rx/ZcArray.h>

#include <memory>
#include <vector>

class ZcGeCircArc3d;
class ZcGiWorldDraw;

class KxDb3dFence : public KxDb3dPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDb3dFence);
  static constexpr int kCurrentVersion = 2;

  struct KxFenceGripData {
    int kind = 5;
    int gateIndex = -1;
  };

  KxDb3dFence();
  ~KxDb3dFence() override;

  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;

  // The switch between model and paper space under way in the current
  // document: 1 with the view direction saved just before it, else 0. The
  // module's start-up installs it; without it no switch is seen.
  using LayoutSwitchFunc = int (*)(ZcGeVector3d& savedViewDirection);
  static void setLayoutSwitchFunc(LayoutSwitchFunc func);

  // --- gates ---
  int addGate(ZcGePoint3d point, double width, int& ok);
  int editGate(ZcGePoint3d point, double width, int& ok);
  int removeGate(ZcGePoint3d point);
  double getWidthGate(ZcGePoint3d point) const;
  int countGates() const;
  // An index outside the gates: 0.0, nothing changed, the origin.
  double gateWidthByIndex(int i) const;
  void setGateByIndex(int i, double width);
  ZcGePoint3d coordinate(int i) const;
  // The plan points of the gates on one segment, by parameter, with their
  // widths appended to `widths`.
  ZcArray<ZcGePoint3d> GetGateForSeg(int segment, ZcArray<double>& widths) const;
  // 1 when every segment holds its gates, every gate keeps clear of the
  // others and of the vertices, and no vertex lies in a gate zone.
  int TestFromMoveGRP() const;

  double lenthLittleLine() const;
  void setLenthLittleLine(const double& v);
  double distBetWeenLines() const;
  void setDistBetWeenLines(const double& v);
  double widthGate2d() const;
  void setWidthGate2d(const double& v);
  double lenthSquare() const;
  void setLenthSqure(const double& v);
  double getHeight3d() const;
  double heightFence() const;
  void setHeight3d(double v);
  void SetHeightFence(const double& v);
  double widthLines() const;
  void setWidthLines(double v);

  // --- object protocol ---
  ZcRxObject* clone() const override;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geometryIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  // The base's grip data, then one per gate (a KxFenceGripData of kind 5).
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  // Gate records and the base's records in one drag move nothing.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // Segment snaps on the segment under the pick point.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

protected:
  // Plan view: during a switch, when the saved direction looked straight
  // down; otherwise the current view's own test.
  int IsPlanView(ZcGiWorldDraw* draw) const;
  int TestInsertGate(ZcGePoint3d point, int gate) const;
  int IsDrawLittle(ZcGePoint3d point) const;
  // The points of one segment broken at its gates (gate points in order
  // along it): the start, both edges of every gate's gap (half the width
  // plus the post side off the gate point), the end.
  ZcArray<ZcGePoint3d> SetLineSegments(ZcArray<ZcGePoint3d> gatePoints, ZcGePoint3d start, ZcGePoint3d end,
                                       ZcArray<double> widths) const;
  ZcArray<ZcGePoint3d> SetArcSeg(ZcArray<ZcGePoint3d> gatePoints, ZcGeCircArc3d arc, ZcArray<double> widths) const;
  // The symbols of every gate: each gate's point on the plan polyline with
  // the direction of its segment (on an arc, the chord's middle and the
  // tangent there).
  void CreateGate(ZcGiWorldDraw* draw) const;
  // One gate's symbol about its point P along direction D: at the near edge
  // (P - D W/2) and then the far edge (P + D W/2) a leaf across the line and
  // a square post outside the opening; an unknown gate draws nothing.
  void GateDraw(ZcGiWorldDraw* draw, ZcGePoint3d point, ZcGeVector3d direction, int gate) const;

private:
  ZcArray<ZcGePoint3d> GetPointFromParam(int plan) const;
  // Moves the base's grips, undoes that when the gates no longer fit, else
  // moves the listed gates that stay clear.
  void dragGates(const ZcDbIntArray& baseIndices, const ZcDbVoidPtrArray* baseRecords, const std::vector<int>& gates,
                 const ZcGeVector3d& offset, int bitflags);
  Zcad::ErrorStatus writeRecord(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);
  void sortGates();
  void DrawLittle(ZcGiWorldDraw* draw) const;
  void DrawSegmetsInPlan(ZcGiWorldDraw* draw) const;
  void DrawSegments3d(ZcGiWorldDraw* draw) const;

  static LayoutSwitchFunc s_layoutSwitch;

  ZcArray<double> m_gateWidths;
  ZcArray<double> m_gateParams;
  double m_tickLength = 0.5;
  double m_tickSpacing = 3.0;
  double m_spareValue1 = 3.0;
  double m_leafLength = 1.0;
  double m_postSide = 0.5;
  double m_spareValue2 = 0.0;
  double m_height = 2.0;
  double m_lineWidth = 0.1;
  mutable std::vector<std::unique_ptr<KxFenceGripData>> m_gateGrips;
};
