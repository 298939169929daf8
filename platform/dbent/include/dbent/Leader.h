// The leader: a chain of vertices from the pointed-at place (first vertex)
// to the annotation (last vertex), with an arrowhead at the first vertex
// when enabled, an optional annotation object and a dimension style that
// gives the arrowhead's size (dimasz x dimscale; 2.5 without a style).
//
// Parameter: vertex i sits at parameter i, straight in between.
// Drawing: the chain as a polyline and the arrowhead as a filled triangle
// of length s and width s / 3 pointing at the first vertex along the first
// segment; the chain starts at the arrowhead's base so that it does not
// show through the head.
//
// DWG fields after the curve's: UInt32 version (1), Vector3d normal, Bool
// arrowhead, Bool splined, hard pointer dimension style, soft pointer
// annotation, Vector3d annotation offset, Double arrow size override (0: the
// style's), UInt32 n, n Point3d; from version 2 UInt8 which of the next four
// a DXF file gave, Int16 hook line direction, Int16 hook line, Double text
// height, Double text width, Vector3d horizontal direction, Vector3d block
// offset.
// DXF: "LEADER", subclass "AcDbLeader": 3 dimension style name, 71 arrowhead,
// 72 path type, 73 annotation type (0 MText, 3 none), 74, 75 hook line, 40,
// 41, 76 vertex count, 10 vertices, 340 annotation, 210 normal, 211
// horizontal direction, 212 and 213 offsets.
#pragma once

#include <vector>

#include <db/ObjectId.h>
#include <dbent/Curve.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbLeader : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLeader);

  ZcDbLeader();
  ~ZcDbLeader() override;

  // --- vertices ---
  int numVertices() const;
  // false for a non-finite point.
  bool appendVertex(const ZcGePoint3d& point);
  void removeLastVertex();
  ZcGePoint3d firstVertex() const;
  ZcGePoint3d lastVertex() const;
  ZcGePoint3d vertexAt(int index) const;
  bool setVertexAt(int index, const ZcGePoint3d& point);

  // --- look ---
  bool hasArrowHead() const;
  void enableArrowHead();
  void disableArrowHead();
  bool isSplined() const;
  void setToSplineLeader();
  void setToStraightLeader();
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  ZcDbObjectId dimensionStyle() const;
  void setDimensionStyle(const ZcDbHardPointerId& dimStyleId);
  // The arrowhead's size: the override when set, else the style's.
  double dimasz() const;
  Zcad::ErrorStatus setDimasz(double size);

  // --- annotation ---
  Zcad::ErrorStatus attachAnnotation(const ZcDbObjectId& annoId);
  Zcad::ErrorStatus detachAnnotation();
  ZcDbObjectId annotationObjId() const;
  ZcGeVector3d annotationOffset() const;
  Zcad::ErrorStatus setAnnotationOffset(const ZcGeVector3d& offset);

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;

  // --- ZcDbCurve ---
  bool isClosed() const override { return false; }
  bool isPeriodic() const override { return false; }
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  // The arrowhead's triangle (tip, two base corners) and the chain's start.
  bool arrowHead(ZcGePoint3d corners[3], ZcGePoint3d& lineStart) const;

  std::vector<ZcGePoint3d> mVertices;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  bool mArrow = true;
  bool mSplined = false;
  ZcDbObjectId mDimStyle;
  ZcDbObjectId mAnnotation;
  ZcGeVector3d mAnnoOffset;
  double mArrowSize = 0.0;  // 0: the style's
  // What a DXF file says of the annotation's placing (kept, not used): 74
  // hook line direction, 75 hook line, 40 text height, 41 text width (bits
  // 1, 2, 4 and 8 of mPlacingGroups tell which the file had), 211
  // horizontal direction, 212 block offset.
  std::uint8_t mPlacingGroups = 0x0F;
  std::int16_t mHookDirection = 0;
  std::int16_t mHookLine = 0;
  double mTextHeight = 0.0;
  double mTextWidth = 0.0;
  ZcGeVector3d mHorizontal{1.0, 0.0, 0.0};
  ZcGeVector3d mBlockOffset;
};
