// KxGiWorldGeometry: the geometry of a capture. Every drawing call becomes
// new host entities outside any database: moved by the current model
// transform, given the capture's traits and appended to its list in call
// order. Polylines, polygons, circles, texts, rays and construction lines are
// cut by the pushed clip boundaries (each a polygon in its own plane).
#pragma once

#include <ge/Matrix3d.h>
#include <gi/ClipBoundary.h>
#include <gi/Geometry.h>
#include <rx/ZcArray.h>

class KxGiWorldDraw;
class ZcDbEntity;

class KxGiWorldGeometry : public ZcGiWorldGeometry {
public:
  ZCRX_DECLARE_MEMBERS(KxGiWorldGeometry);
  explicit KxGiWorldGeometry(KxGiWorldDraw* pOwner = nullptr);
  ~KxGiWorldGeometry() override;
  KxGiWorldGeometry(const KxGiWorldGeometry&) = delete;
  KxGiWorldGeometry& operator=(const KxGiWorldGeometry&) = delete;

  void getModelToWorldTransform(ZcGeMatrix3d& xform) const override;
  void getWorldToModelTransform(ZcGeMatrix3d& xform) const override;
  bool pushModelTransform(const ZcGeVector3d& vNormal) override;
  bool pushModelTransform(const ZcGeMatrix3d& xform) override;
  bool popModelTransform() override;
  bool circle(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal) const override;
  bool circle(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) const override;
  bool circularArc(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal,
                   const ZcGeVector3d& startVector, const double sweepAngle,
                   const ZcGiArcType arcType = kZcGiArcSimple) const override;
  bool circularArc(const ZcGePoint3d& start, const ZcGePoint3d& point, const ZcGePoint3d& end,
                   const ZcGiArcType arcType = kZcGiArcSimple) const override;
  bool polyline(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList, const ZcGeVector3d* pNormal = nullptr,
                Adesk::LongPtr lBaseSubEntMarker = -1) const override;
  using ZcGiGeometry::polyline;
  bool polygon(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList) const override;
  bool mesh(const Adesk::UInt32 rows, const Adesk::UInt32 columns, const ZcGePoint3d* pVertexList,
            const ZcGiEdgeData* pEdgeData = nullptr, const ZcGiFaceData* pFaceData = nullptr,
            const ZcGiVertexData* pVertexData = nullptr, const bool bAutoGenerateNormals = true) const override;
  bool shell(const Adesk::UInt32 nbVertex, const ZcGePoint3d* pVertexList, const Adesk::UInt32 faceListSize,
             const Adesk::Int32* pFaceList, const ZcGiEdgeData* pEdgeData = nullptr,
             const ZcGiFaceData* pFaceData = nullptr, const ZcGiVertexData* pVertexData = nullptr,
             const resbuf* pResBuf = nullptr, const bool bAutoGenerateNormals = true) const override;
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const double height, const double width, const double oblique, const wchar_t* pMsg) const override;
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const wchar_t* pMsg, const Adesk::Int32 length, const bool raw,
            const ZcGiTextStyle& pTextStyle) const override;
  bool xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override;
  bool ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override;
  bool pline(const ZcDbPolyline& lwBuf, Adesk::UInt32 fromIndex = 0, Adesk::UInt32 numSegs = 0) const override;
  bool draw(ZcGiDrawable* pDrawable) const override;
  using ZcGiGeometry::draw;
  bool pushClipBoundary(ZcGiClipBoundary* pBoundary) override;
  void popClipBoundary() override;
  void setExtents(ZcGePoint3d*) const override {}

  // Replaces the current model transform and empties the transform stack.
  void setBaseTransform(const ZcGeMatrix3d& xform);

private:
  // The closed world-space contour of a boundary (first point repeated).
  static ZcArray<ZcGePoint3d> clipContour(const ZcGiClipBoundary& boundary);
  // Moves, gives the traits and appends.
  void finish(ZcDbEntity* pEnt, bool transform = true) const;
  void applyTraits(ZcDbEntity* pEnt) const;
  void appendEntity(ZcDbEntity* pEnt) const;
  // The pieces of an open / closed point list left by the clip boundaries.
  ZcArray<ZcArray<ZcGePoint3d>> clipOpen(const ZcArray<ZcGePoint3d>& points) const;
  ZcArray<ZcArray<ZcGePoint3d>> clipClosed(const ZcArray<ZcGePoint3d>& points) const;
  bool insideAllContours(const ZcGePoint3d& point) const;
  void emitOpenPiece(const ZcArray<ZcGePoint3d>& piece) const;
  ZcDbEntity* makeLwPolyline(const ZcArray<ZcGePoint3d>& piece, const ZcArray<double>& bulges) const;
  ZcDbEntity* makeSolidHatch(const ZcArray<ZcGePoint3d>& piece, const ZcArray<double>& bulges) const;
  bool arcPrimitive(const class ZcGeCircArc3d& arc, ZcGiArcType arcType) const;
  bool circlePrimitive(const class ZcGeCircArc3d& arc) const;
  bool textPrimitive(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                     const wchar_t* pMsg, const ZcGiTextStyle& measureStyle, ZcDbObjectId styleId, double height,
                     double widthFactor, double oblique) const;

  KxGiWorldDraw* m_pOwner;
  ZcGeMatrix3d m_modelTransform;
  ZcArray<ZcGeMatrix3d> m_transforms;
  ZcArray<ZcGiClipBoundary*> m_clips;
};
