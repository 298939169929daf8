// KxDb3dPolylineParam: the topographic polyline: a 3D polyline with arcs
// drawn by a line rule of the topographic plan instead of by a line type.
// It refers to a rule (KxDbRule) and to one view of it; the rule and the
// entity's line type are kept in step through the module's rule cache,
// which the polyline asks instead of opening the rule.
//
// DWG, after the base's fields: UInt32 version (4), hard pointer rule id,
// UInt8 graph view, the normal, Int32 flags (bit 0: the rule's view asks
// for a width; copies in the session always set it), the user width (only
// with bit 0), Int8 justification.
// Versions 1 and 2 read the justification only with bit 0; version 0 reads
// nothing more; above 4: 301. DXF: subclass "KxDb3dPolylineParam" and 70
// version only.
#pragma once

#include <primitives/KxDb3dPolyline.h>

#include <cstdint>

class ZcGeCompositeCurve3d;
class ZcGePlane;
struct KxTcRuleDrawInput;

class KxDb3dPolylineParam : public KxDb3dPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDb3dPolylineParam);

  static const std::uint32_t kCurrentVersionNumber;
  // An int underneath: a stored justification above 3 is kept as read.
  enum Justify : int { kDefault = 0, kLeft = 1, kCentre = 2, kRight = 3 };

  KxDb3dPolylineParam();
  explicit KxDb3dPolylineParam(const ZcDbObjectId& ruleId);
  ~KxDb3dPolylineParam() override;

  // Stores the rule and, when the cache links it to a line type, takes it.
  void setRuleId(const ZcDbObjectId& ruleId);
  ZcDbObjectId getRuleId() const;
  // Values below 0 are ignored.
  void setUserWidth(double width);
  double getUserWidth() const;
  void setGraphView(int view);
  int getGraphView() const;
  // eInvalidInput above 3.
  Zcad::ErrorStatus setJustification(Justify justification);
  Justify getJustification() const;
  // eInvalidInput for a zero vector.
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  ZcGeVector3d normal() const;

  // A new topographic polyline from a 3D polyline with this one's rule and
  // options; 0 and null when `source` is no 3D polyline.
  int convertEntity(const ZcDbObject* source, KxDb3dPolylineParam*& result) const;

  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  // The plain 2D and 3D forms, with the entity's properties and extended
  // data; false for fewer than 2 vertices (2D).
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus setLinetype(ZcDbObjectId newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLinetype(const wchar_t* newVal, bool doSubents = true) override;
  // The marker given to the base is the segment of the point nearest the
  // pick point: the host's marker names the rule's drawn pieces, not them.
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // Moves the grips as the 3D polyline does, once the polyline is open for
  // write.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  using KxDb3dPolyline::moveGripPointsAt;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  // The host curve's own answer; 3D polylines among the results become
  // topographic polylines.
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;

private:
  friend class KxDb3dPolylineParamTesting;

  // The helpers of the drawing.
  // Every vertex (with its elevation) and its bulge; a closed polyline
  // repeats its first point, an open one drops its last bulge.
  void GetData(ZcGePoint3dArray& points, ZcGeDoubleArray& bulges) const;
  // The chain of the segments in 3D (lines and arcs; points and empty
  // segments left out, the closing segment of a closed polyline included);
  // eInvalidInput with fewer than 2 vertices.
  Zcad::ErrorStatus GetData(ZcGeCompositeCurve3d& chain) const;
  // The segments projected into the 2D system of the polyline's plane
  // (z 0); eInvalidInput with fewer than 2 vertices.
  Zcad::ErrorStatus GetDataOnPlane(ZcGeCompositeCurve3d& chain, ZcGePlane& plane) const;
  // Whether the current view looks straight down on the polyline's plane.
  bool isViewPlan() const;
  // The drawing by the rule (1), or 0 when the plain polyline is drawn.
  int DrawAuto(ZcGiWorldDraw* mode) const;

  // The rule: the stored one, or the one the cache links to the line type.
  ZcDbObjectId drawingRule() const;
  // Whether the cached rule has a view under the graph view that asks for
  // a width.
  bool viewAsksWidth(ZcDbDatabase* db) const;
  void replaceCurves(ZcDbVoidPtrArray& curves) const;

  ZcDbObjectId m_ruleId;
  std::uint8_t m_graphView = 1;
  double m_userWidth = 0.0;
  std::uint8_t m_justification = 0;
  ZcGeVector3d m_normal = ZcGeVector3d::kZAxis;
};
