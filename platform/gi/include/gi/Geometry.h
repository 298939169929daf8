// The primitives a drawable draws with. Coordinates are model coordinates:
// the current model transform (pushModelTransform ... popModelTransform)
// carries them into world coordinates. Every primitive answers the host's
// "abort" flag: false normally, true when the drawing should stop.
//
// ZcGiWorldGeometry is what worldDraw receives, ZcGiViewportGeometry what
// viewportDraw receives (with primitives in eye and device coordinates
// besides).
#pragma once

#include <db/CmEntityColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <gi/GiTypes.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbEntity;
class ZcDbPolyline;
class ZcGiDrawable;
class ZcGiTextStyle;
struct ZcGiClipBoundary;
struct resbuf;

// A polyline primitive with its options: vertices, optional normal (for line
// type generation and width), base sub-entity marker and line type
// generation along the whole polyline.
class ZcGiPolyline {
public:
  enum LinetypeGeneration { kPerSegment = 0, kEndToEnd = 1 };

  ZcGiPolyline() = default;
  ZcGiPolyline(Adesk::UInt32 nbPoints, ZcGePoint3d* pVertexList, ZcGeVector3d* pNormal = nullptr,
               Adesk::LongPtr lBaseSubEntMarker = -1)
      : mCount(nbPoints), mpVertices(pVertexList), mpNormal(pNormal), mBaseMarker(lBaseSubEntMarker) {}

  Adesk::UInt32 points() const { return mCount; }
  const ZcGePoint3d* vertexList() const { return mpVertices; }
  const ZcGeVector3d* normal() const { return mpNormal; }
  Adesk::LongPtr baseSubEntMarker() const { return mBaseMarker; }
  LinetypeGeneration linetypeGen() const { return mLinetypeGen; }
  void setLinetypeGen(LinetypeGeneration gen) { mLinetypeGen = gen; }
  // Optional per-segment markers (nbPoints - 1 entries) and a constant width.
  const Adesk::LongPtr* subEntMarkerList() const { return mpMarkers; }
  void setSubEntMarkerList(const Adesk::LongPtr* markers) { mpMarkers = markers; }
  double constantWidth() const { return mConstantWidth; }
  void setConstantWidth(double width) { mConstantWidth = width; }

private:
  Adesk::UInt32 mCount = 0;
  ZcGePoint3d* mpVertices = nullptr;
  ZcGeVector3d* mpNormal = nullptr;
  Adesk::LongPtr mBaseMarker = -1;
  const Adesk::LongPtr* mpMarkers = nullptr;
  LinetypeGeneration mLinetypeGen = kPerSegment;
  double mConstantWidth = 0.0;
};

// Per-edge properties of a mesh or shell (each array has one entry per edge).
class ZcGiEdgeData {
public:
  void setColors(const short* colors) { mpColors = colors; }
  void setTrueColors(const ZcCmEntityColor* colors) { mpTrueColors = colors; }
  void setLayers(ZcDbObjectId* layers) { mpLayers = layers; }
  void setLineTypes(ZcDbObjectId* linetypes) { mpLinetypes = linetypes; }
  void setSelectionMarkers(const Adesk::LongPtr* markers) { mpMarkers = markers; }
  void setVisibility(const Adesk::UInt8* visibility) { mpVisibility = visibility; }
  const short* colors() const { return mpColors; }
  const ZcCmEntityColor* trueColors() const { return mpTrueColors; }
  ZcDbObjectId* layerIds() const { return mpLayers; }
  ZcDbObjectId* linetypeIds() const { return mpLinetypes; }
  const Adesk::LongPtr* selectionMarkers() const { return mpMarkers; }
  const Adesk::UInt8* visibility() const { return mpVisibility; }

private:
  const short* mpColors = nullptr;
  const ZcCmEntityColor* mpTrueColors = nullptr;
  ZcDbObjectId* mpLayers = nullptr;
  ZcDbObjectId* mpLinetypes = nullptr;
  const Adesk::LongPtr* mpMarkers = nullptr;
  const Adesk::UInt8* mpVisibility = nullptr;
};

// Per-face properties of a mesh or shell (one entry per face).
class ZcGiFaceData {
public:
  void setColors(const short* colors) { mpColors = colors; }
  void setTrueColors(const ZcCmEntityColor* colors) { mpTrueColors = colors; }
  void setLayers(ZcDbObjectId* layers) { mpLayers = layers; }
  void setSelectionMarkers(const Adesk::LongPtr* markers) { mpMarkers = markers; }
  void setNormals(const ZcGeVector3d* normals) { mpNormals = normals; }
  void setVisibility(const Adesk::UInt8* visibility) { mpVisibility = visibility; }
  const short* colors() const { return mpColors; }
  const ZcCmEntityColor* trueColors() const { return mpTrueColors; }
  ZcDbObjectId* layerIds() const { return mpLayers; }
  const Adesk::LongPtr* selectionMarkers() const { return mpMarkers; }
  const ZcGeVector3d* normals() const { return mpNormals; }
  const Adesk::UInt8* visibility() const { return mpVisibility; }

private:
  const short* mpColors = nullptr;
  const ZcCmEntityColor* mpTrueColors = nullptr;
  ZcDbObjectId* mpLayers = nullptr;
  const Adesk::LongPtr* mpMarkers = nullptr;
  const ZcGeVector3d* mpNormals = nullptr;
  const Adesk::UInt8* mpVisibility = nullptr;
};

// Per-vertex properties of a mesh or shell (one entry per vertex).
class ZcGiVertexData {
public:
  void setNormals(const ZcGeVector3d* normals) { mpNormals = normals; }
  void setTrueColors(const ZcCmEntityColor* colors) { mpTrueColors = colors; }
  void setOrientationFlag(ZcGiOrientationType flag) { mOrientation = flag; }
  const ZcGeVector3d* normals() const { return mpNormals; }
  const ZcCmEntityColor* trueColors() const { return mpTrueColors; }
  ZcGiOrientationType orientationFlag() const { return mOrientation; }

private:
  const ZcGeVector3d* mpNormals = nullptr;
  const ZcCmEntityColor* mpTrueColors = nullptr;
  ZcGiOrientationType mOrientation = kZcGiNoOrientation;
};

class ZcGiGeometry : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiGeometry);

  ZcGiGeometry() = default;
  ~ZcGiGeometry() override;

  // --- model transform ---
  virtual void getModelToWorldTransform(ZcGeMatrix3d& xform) const = 0;
  virtual void getWorldToModelTransform(ZcGeMatrix3d& xform) const = 0;
  // The vector form pushes the plane-to-world transform of a normal (the
  // arbitrary axis rule); a zero vector is refused (false).
  virtual bool pushModelTransform(const ZcGeVector3d& vNormal) = 0;
  // Post-multiplies the current model transform by xform.
  virtual bool pushModelTransform(const ZcGeMatrix3d& xform) = 0;
  // False when nothing is pushed.
  virtual bool popModelTransform() = 0;

  // --- primitives ---
  virtual bool circle(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal) const = 0;
  // The circle through three points.
  virtual bool circle(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) const = 0;
  // An arc from startVector (measured about normal, counter-clockwise) over
  // sweepAngle radians.
  virtual bool circularArc(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal,
                           const ZcGeVector3d& startVector, const double sweepAngle,
                           const ZcGiArcType arcType = kZcGiArcSimple) const = 0;
  // The arc from start through point to end.
  virtual bool circularArc(const ZcGePoint3d& start, const ZcGePoint3d& point, const ZcGePoint3d& end,
                           const ZcGiArcType arcType = kZcGiArcSimple) const = 0;
  virtual bool polyline(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList,
                        const ZcGeVector3d* pNormal = nullptr, Adesk::LongPtr lBaseSubEntMarker = -1) const = 0;
  // The options form: the vertex-list form with the polyline's points,
  // normal and base marker.
  virtual bool polyline(const ZcGiPolyline& polylineObj) const;
  // A closed outline (filled when the fill type is kZcGiFillAlways).
  virtual bool polygon(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList) const = 0;
  // A grid of rows x columns vertices (row-major).
  virtual bool mesh(const Adesk::UInt32 rows, const Adesk::UInt32 columns, const ZcGePoint3d* pVertexList,
                    const ZcGiEdgeData* pEdgeData = nullptr, const ZcGiFaceData* pFaceData = nullptr,
                    const ZcGiVertexData* pVertexData = nullptr, const bool bAutoGenerateNormals = true) const = 0;
  // Faces given by a face list: a vertex count n followed by n vertex
  // indices, repeated; a negative count is a hole of the preceding face.
  virtual bool shell(const Adesk::UInt32 nbVertex, const ZcGePoint3d* pVertexList, const Adesk::UInt32 faceListSize,
                     const Adesk::Int32* pFaceList, const ZcGiEdgeData* pEdgeData = nullptr,
                     const ZcGiFaceData* pFaceData = nullptr, const ZcGiVertexData* pVertexData = nullptr,
                     const resbuf* pResBuf = nullptr, const bool bAutoGenerateNormals = true) const = 0;
  // Text at a position in the plane of normal, along direction, with height,
  // width factor and obliquing angle (radians), in the standard font.
  virtual bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                    const double height, const double width, const double oblique, const wchar_t* pMsg) const = 0;
  // Text in a text style; length -1 takes the whole string; raw text is not
  // scanned for control codes (%%d ...).
  virtual bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                    const wchar_t* pMsg, const Adesk::Int32 length, const bool raw,
                    const ZcGiTextStyle& pTextStyle) const = 0;
  // The infinite line through two points, and the ray from the first point
  // through the second.
  virtual bool xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const = 0;
  virtual bool ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const = 0;
  // A lightweight polyline's segments (numSegs 0: all from fromIndex).
  virtual bool pline(const ZcDbPolyline& lwBuf, Adesk::UInt32 fromIndex = 0, Adesk::UInt32 numSegs = 0) const = 0;
  // A nested drawable, with its own attributes.
  virtual bool draw(ZcGiDrawable* pDrawable) const = 0;
  // A database entity as a nested drawable (wrapped in kxp::EntityDrawable).
  bool draw(ZcDbEntity* pEntity) const;

  // --- clipping ---
  virtual bool pushClipBoundary(ZcGiClipBoundary* pBoundary) = 0;
  virtual void popClipBoundary() = 0;

  // A line in world coordinates: carried into model coordinates and drawn
  // as a two-point polyline.
  virtual bool worldLine(const ZcGePoint3d pnts[2]);
  // Each point as a zero-length two-point polyline.
  virtual bool polypoint(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList,
                         const ZcGeVector3d* pNormal = nullptr, const Adesk::LongPtr* pSubEntMarkers = nullptr) const;
  // count dots from start, step apart (as polypoint).
  virtual bool rowOfDots(int count, const ZcGePoint3d& start, const ZcGeVector3d& step) const;
  // Raster images are not drawn by the platform's draws: true (nothing made).
  virtual bool image(const void* pImage, const ZcGePoint3d& position, const ZcGeVector3d& u,
                     const ZcGeVector3d& v) const;
};

class ZcGiWorldGeometry : public ZcGiGeometry {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiWorldGeometry);

  ZcGiWorldGeometry() = default;
  ~ZcGiWorldGeometry() override;

  // The drawable's own idea of its extents (two corners), replacing what
  // the graphics system would compute.
  virtual void setExtents(ZcGePoint3d* pNewExtents) const = 0;
  virtual void startAttributesSegment();
};

class ZcGiViewportGeometry : public ZcGiGeometry {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiViewportGeometry);

  ZcGiViewportGeometry() = default;
  ~ZcGiViewportGeometry() override;

  // Primitives in eye coordinates (the viewport's camera frame) and in
  // device coordinates (pixels of the viewport, origin lower left, y up).
  virtual bool polylineEye(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pPoints) const = 0;
  virtual bool polygonEye(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pPoints) const = 0;
  virtual bool polylineDc(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pPoints) const = 0;
  virtual bool polygonDc(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pPoints) const = 0;
};
