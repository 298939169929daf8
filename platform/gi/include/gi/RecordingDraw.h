// A world and viewport draw that records every call as data: the test tool
// for drawing code. Each call keeps its arguments, its points carried into
// world coordinates by the model transform current at the call, that
// transform, the traits current at the call, the nesting depth and what the
// call answered. Nested drawables (draw()) are recorded as a Draw call and
// then drawn into the same recording one level deeper.
//
//   kxp::RecordingDraw rec;
//   entity->worldDraw(&rec);
//   EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 1);
//   std::wcout << rec.dump();
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gi/DrawEngine.h>
#include <gi/TextStyle.h>

namespace kxp {

enum class GiCall {
  Circle,
  CircleThreePoints,
  Arc,
  ArcThreePoints,
  Polyline,
  Polygon,
  Mesh,
  Shell,
  Text,
  StyledText,
  Xline,
  Ray,
  Pline,
  Draw,
  PushModelTransform,
  PopModelTransform,
  PushClipBoundary,
  PopClipBoundary,
  WorldLine,
  Polypoint,
  RowOfDots,
  Image,
  SetExtents,
  StartAttributesSegment,
  PolylineEye,
  PolygonEye,
  PolylineDc,
  PolygonDc
};

const wchar_t* GiCallName(GiCall call);

struct RecordedCall {
  GiCall kind = GiCall::Polyline;
  bool viewport = false;  // made through the viewport geometry
  int depth = 0;          // 0 for the drawable drawn, 1 inside its draw() ...
  bool result = false;    // what the call answered

  // Points as passed: centre (circle, arc), the three points, vertices,
  // text position, line points, the extents corners, a pushed vector's tip.
  std::vector<ZcGePoint3d> points;
  // The same through the model transform (eye and device points unchanged).
  std::vector<ZcGePoint3d> worldPoints;
  const ZcGeMatrix3d& modelToWorld;

  ZcGeVector3d normal;     // circle, arc, text normal; polyline normal when given
  bool hasNormal = false;
  ZcGeVector3d direction;  // arc start vector, text direction, pushed vector
  double radius = 0.0;
  double sweep = 0.0;
  ZcGiArcType arcType = kZcGiArcSimple;

  double height = 0.0;  // text
  double widthFactor = 0.0;
  double oblique = 0.0;
  std::wstring text;
  int length = -1;
  bool raw = false;
  std::shared_ptr<ZcGiTextStyle> style;  // StyledText: a copy of the style

  Adesk::UInt32 rows = 0;  // mesh
  Adesk::UInt32 columns = 0;
  std::vector<Adesk::Int32> faceList;  // shell

  Adesk::LongPtr marker = -1;  // polyline base marker
  std::vector<Adesk::LongPtr> markers;
  // Draw: the drawable; Pline: the polyline (only while the call runs).
  const void* object = nullptr;
  Adesk::UInt32 fromIndex = 0;   // Pline
  Adesk::UInt32 numSegs = 0;
  const ZcGeMatrix3d& matrix;        // PushModelTransform (matrix form)
  const ZcGiClipBoundary& boundary;  // PushClipBoundary

  const TraitsState& traits;

  // The transform, the pushed matrix, the clip boundary and the traits are
  // large and mostly repeat from call to call: the recording keeps each
  // value once in a store that the calls share, and a call refers to its
  // value there. The store lives as long as the recording or any copy of a
  // call does.
  RecordedCall(std::shared_ptr<const void> store, const ZcGeMatrix3d& modelToWorld, const ZcGeMatrix3d& matrix,
               const ZcGiClipBoundary& boundary, const TraitsState& traits)
      : modelToWorld(modelToWorld), matrix(matrix), boundary(boundary), traits(traits), mStore(std::move(store)) {}

private:
  std::shared_ptr<const void> mStore;
};

class RecordingDraw : public ZcGiWorldDraw {
public:
  RecordingDraw();
  ~RecordingDraw() override;
  RecordingDraw(const RecordingDraw&) = delete;
  RecordingDraw& operator=(const RecordingDraw&) = delete;

  // --- ZcGiWorldDraw ---
  ZcGiRegenType regenType() const override;
  bool regenAbort() const override;
  ZcGiSubEntityTraits& subEntityTraits() const override;
  ZcGiGeometry* rawGeometry() const override;
  bool isDragging() const override;
  double deviation(const ZcGiDeviationType type, const ZcGePoint3d& point) const override;
  Adesk::UInt32 numberOfIsolines() const override;
  ZcGiContext* context() override;
  ZcGiWorldGeometry& geometry() const override;

  // The viewport face of the same recording (its calls have viewport set).
  ZcGiViewportDraw& viewportDraw();
  PlanViewport& viewport();

  // --- set-up ---
  DrawEngine& engine() { return *mEngine; }
  DrawContext& drawContext();
  GiTraits& traits();
  void setRegenType(ZcGiRegenType type);
  void setDeviation(double deviation);
  void setDragging(bool dragging);
  // Whether pline() also draws the polyline's segments (its lines and arcs,
  // recorded right after the Pline call), as a drawing of the segments
  // needs them: the polyline itself may be gone once the call returns.
  // Off by default.
  void setExpandPlines(bool expand) { mExpandPlines = expand; }
  bool expandPlines() const { return mExpandPlines; }
  // Traits from an entity's properties (as its setAttributes would set them).
  void setInitialProps(const ZcDbEntity* entity);
  // Draws a drawable or an entity from the top: attributes, worldDraw, and
  // viewportDraw when worldDraw answers false.
  void drawTopLevel(ZcGiDrawable* drawable);
  void drawTopLevel(ZcDbEntity* entity);

  // --- the record ---
  const std::vector<RecordedCall>& calls() const { return mCalls; }
  std::vector<const RecordedCall*> callsOf(GiCall kind) const;
  const RecordedCall* first(GiCall kind) const;
  int count(GiCall kind) const;
  void clear();
  // One line per call: kind, depth, traits and arguments, numbers in the
  // "C" locale with up to 6 decimals.
  std::wstring dump() const;

  // Used by the recording geometry: a call with the matrix it pushes or the
  // clip boundary it pushes, when it does.
  RecordedCall& record(GiCall kind, bool viewport, bool result, const ZcGeMatrix3d* matrix = nullptr,
                       const ZcGiClipBoundary* boundary = nullptr);

private:
  struct Parts;
  struct Store;
  std::unique_ptr<DrawEngine> mEngine;
  std::unique_ptr<Parts> mParts;
  std::shared_ptr<Store> mStore;
  std::vector<RecordedCall> mCalls;
  bool mExpandPlines = false;
};

}  // namespace kxp
