// Reduction of every primitive to world-space chains, rings, arcs, texts and
// infinite lines for a PrimitiveSink.
#include <gi/TessellatingDraw.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <gi/EntityDrawable.h>
#include <gi/TextStyle.h>

namespace kxp {

// Gives the four sides' corner points of the measured box in world space. The box is in text-local
// units, so mirroring negates local coordinates before the axes are applied: with backward set, a
// box spanning x 0 to 30 ends up spanning 0 to -30 along xAxis, turned about the origin rather
// than about the middle of the text. placeText uses the result for its clip test.
std::vector<ZcGePoint3d> PlacedText::corners() const {
  std::vector<ZcGePoint3d> out;
  for (const ZcGePoint2d& c : box.outline()) {
    const double x = backward ? -c.x : c.x;
    const double y = upsideDown ? -c.y : c.y;
    out.push_back(origin + xAxis * x + yAxis * y);
  }
  return out;
}

// Fallback for a sink that does not override it: the arc is flattened within the deviation and
// sent on as an open chain. The closing lines of sectors and chords come separately from
// Emitter::arc, so nothing is closed here.
void PrimitiveSink::arc(const ArcForm& arc, const TraitsState& traits, double deviation) {
  chain(Tessellation::points(arc, deviation), false, traits);
}

namespace {

// Upper limit of 16,777,216 vertices for one primitive, checked before any memory is reserved or
// any caller array is read. A larger count makes the primitive draw nothing.
constexpr Adesk::UInt32 kMaxVertices = 1u << 24;

bool finiteVertex(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// What the world and viewport geometries share.
struct Emitter {
  DrawEngine& engine;
  PrimitiveSink& sink;
  PlanViewport& viewport;

  const TraitsState& traits() const { return engine.traits.state(); }
  const ZcGeMatrix3d& toWorld() const { return engine.transforms.modelToWorld(); }
  // Only kZcGiFillAlways turns closed shapes into rings; with any other fill type they are emitted
  // as outlines.
  bool filled() const { return traits().fillType == kZcGiFillAlways; }

  // Maps model points to world space, all or nothing. A null array, too many points or a single
  // non-finite coordinate gives an empty vector, so a caller that indexes into the result must
  // first compare its size with n, as mesh and shell do.
  std::vector<ZcGePoint3d> world(const ZcGePoint3d* pts, Adesk::UInt32 n) const {
    std::vector<ZcGePoint3d> out;
    if (pts == nullptr || n > kMaxVertices) return out;
    out.reserve(n);
    const ZcGeMatrix3d& m = toWorld();
    for (Adesk::UInt32 i = 0; i < n; ++i) {
      if (!finiteVertex(pts[i])) return {};
      out.push_back(m * pts[i]);
    }
    return out;
  }

  // Takes points already in world space. Without clips the closed flag goes through to the sink;
  // with clips the closed shape is cut into runs, and each run is sent as open because its ends
  // may lie on the clip edge.
  void chain(const std::vector<ZcGePoint3d>& pts, bool closed) const {
    if (pts.empty()) return;
    if (engine.clips.empty()) {
      sink.chain(pts, closed, traits());
      return;
    }
    for (const auto& run : engine.clips.clipChain(pts, closed)) sink.chain(run, false, traits());
  }

  void ring(const std::vector<ZcGePoint3d>& pts) const {
    if (pts.size() < 3) return;
    if (engine.clips.empty()) {
      sink.ring(pts, traits());
      return;
    }
    // Clipping can leave fewer than three points, which no longer bound an area, so the size is
    // tested again after the cut.
    const std::vector<ZcGePoint3d> cut = engine.clips.clipRing(pts);
    if (cut.size() >= 3) sink.ring(cut, traits());
  }

  // An arc given in model coordinates, with its closure and fill.
  void arc(const ArcForm& model, ZcGiArcType type, bool fullCircle) const {
    // The transform comes before any flattening, so the deviation is applied to the arc at its
    // world size and not at its model size.
    const ArcForm arc = model.transformedBy(toWorld());
    const bool isClosedShape = fullCircle || type == kZcGiArcSector || type == kZcGiArcChord;
    if (isClosedShape && filled()) {
      std::vector<ZcGePoint3d> pts = Tessellation::points(arc, engine.deviation);
      // A full sweep ends where it began, so the last point repeats the first; it is dropped
      // because the ring closes itself.
      if (fullCircle) pts.pop_back();
      // A sector's ring runs along the arc and then through the centre. A chord needs no extra
      // point, since the ring's implied closing edge is the chord.
      if (!fullCircle && type == kZcGiArcSector) pts.push_back(arc.center);
      ring(pts);
      return;
    }
    // The sink receives a true arc only while no clip is active. Under a clip the arc is flattened
    // first, because clipping works on chains of points.
    if (engine.clips.empty()) {
      sink.arc(arc, traits(), engine.deviation);
    } else {
      chain(Tessellation::points(arc, engine.deviation), false);
    }
    if (fullCircle) return;
    // The curve is already out, so only the straight sides are added, starting from the arc's end:
    // end to centre to start for a sector, end to start for a chord.
    if (type == kZcGiArcSector) chain({arc.endPoint(), arc.center, arc.startPoint()}, false);
    if (type == kZcGiArcChord) chain({arc.endPoint(), arc.startPoint()}, false);
  }

  void placeText(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                 double height, double widthFactor, double oblique, double tracking, const std::wstring& chars,
                 bool underline, bool overline, bool backward, bool upsideDown, bool vertical, bool penups,
                 const std::wstring& font) const {
    // The negated comparison also rejects a NaN height, which a plain height <= 0.0 test would let
    // through.
    if (!finiteVertex(position) || !(height > 0.0) || !std::isfinite(height)) return;
    const ZcGeVector3d n = normal.isZeroLength() ? ZcGeVector3d::kZAxis : normal.normal();
    // Removes the part of the direction that lies along the normal, so the baseline stays in the
    // text plane: direction (1,0,1) with normal (0,0,1) gives (1,0,0). If nothing remains, because
    // the direction is zero or parallel to the normal, some perpendicular of the normal is used.
    ZcGeVector3d x = direction - n * direction.dotProduct(n);
    if (x.isZeroLength()) x = n.perpVector();
    x = x.normal();
    const ZcGeVector3d y = n.crossProduct(x);
    const ZcGeMatrix3d& m = toWorld();
    // The transformed axes carry the model scale in their lengths. Those lengths move into height
    // and widthFactor below, leaving xAxis and yAxis as unit vectors; a transform that collapses
    // either axis draws no text.
    const ZcGeVector3d wx = m * x, wy = m * y;
    const double sx = wx.length(), sy = wy.length();
    if (!(sx > 0.0) || !(sy > 0.0)) return;
    PlacedText t;
    t.origin = m * position;
    t.xAxis = wx / sx;
    t.yAxis = wy / sy;
    t.height = height * sy;
    // Widths follow from height times widthFactor, and height already includes sy, so the factor
    // is corrected by sx / sy. With height 10, factor 1, sx 2 and sy 3, the height becomes 30 and
    // the factor 2/3, which gives a width scale of 20, that is 10 times sx. An unusable factor
    // counts as 1.
    t.widthFactor = (widthFactor > 0.0 && std::isfinite(widthFactor) ? widthFactor : 1.0) * sx / sy;
    t.oblique = std::isfinite(oblique) ? oblique : 0.0;
    t.tracking = tracking > 0.0 && std::isfinite(tracking) ? tracking : 1.0;
    t.chars = chars;
    t.underline = underline;
    t.overline = overline;
    t.backward = backward;
    t.upsideDown = upsideDown;
    t.vertical = vertical;
    t.fontName = font;
    TextLayoutOptions options;
    options.tracking = t.tracking;
    options.penups = penups;
    options.vertical = vertical;
    options.underline = underline;
    options.overline = overline;
    // Must follow the scaling above, since the box is measured with the world height and factor,
    // and must come before corners(), which reads the box.
    t.box = TextMetrics::measure(chars, t.height, t.widthFactor, t.oblique, options);
    // Text is not cut at a clip edge: unless all its corners pass the clip test, the whole text is
    // left out.
    if (!engine.clips.empty() && !engine.clips.containsAll(t.corners())) return;
    sink.text(t, traits());
  }

  // Handles both xlines and rays through p1 and p2. The points are transformed before the
  // direction is taken, so scale and rotation are already in it; coinciding points give no
  // direction and draw nothing.
  void infinite(const ZcGePoint3d& p1, const ZcGePoint3d& p2, bool isRay) const {
    if (!finiteVertex(p1) || !finiteVertex(p2)) return;
    const ZcGePoint3d a = toWorld() * p1, b = toWorld() * p2;
    const ZcGeVector3d dir = b - a;
    if (dir.isZeroLength()) return;
    if (engine.clips.empty()) {
      sink.infiniteLine(a, dir.normal(), isRay, traits());
      return;
    }
    const double inf = std::numeric_limits<double>::infinity();
    // The parameters count in lengths of the unnormalised dir, so 0 is a and 1 is b. Starting at 0
    // keeps a ray from extending behind its base point. The same dir must turn the intervals back
    // into points.
    for (const auto& iv : engine.clips.clipLine(a, dir, isRay ? 0.0 : -inf, inf)) {
      sink.chain({a + dir * iv.first, a + dir * iv.second}, false, traits());
    }
  }
};

// Implements the drawing calls common to the world and viewport geometries, with Base as the
// interface to fulfil. The drawing methods return the engine's abort flag, not success, so
// rejected input returns the same value as a drawn primitive. The push and pop methods returning
// bool report their own result instead.
template <class Base>
class TessellatingGeometry : public Base {
public:
  explicit TessellatingGeometry(Emitter emitter) : mE(emitter) {}

  void getModelToWorldTransform(ZcGeMatrix3d& xform) const override { xform = mE.engine.transforms.modelToWorld(); }
  void getWorldToModelTransform(ZcGeMatrix3d& xform) const override { xform = mE.engine.transforms.worldToModel(); }
  bool pushModelTransform(const ZcGeVector3d& vNormal) override { return mE.engine.transforms.push(vNormal); }
  bool pushModelTransform(const ZcGeMatrix3d& xform) override { return mE.engine.transforms.push(xform); }
  bool popModelTransform() override { return mE.engine.transforms.pop(); }

  bool circle(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal) const override {
    ArcForm arc;
    // A circle is a full-turn arc whose start direction is an arbitrary perpendicular of the
    // normal. When arcForm refuses the input, nothing is drawn.
    if (Tessellation::arcForm(center, radius, normal, normal.perpVector(), (2.0 * std::numbers::pi), arc)) {
      mE.arc(arc, kZcGiArcSimple, true);
    }
    return abort();
  }
  bool circle(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) const override {
    ArcForm arc;
    if (Tessellation::circleThroughPoints(p1, p2, p3, arc)) mE.arc(arc, kZcGiArcSimple, true);
    return abort();
  }
  bool circularArc(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal,
                   const ZcGeVector3d& startVector, const double sweepAngle, const ZcGiArcType arcType) const override {
    ArcForm arc;
    if (Tessellation::arcForm(center, radius, normal, startVector, sweepAngle, arc)) {
      mE.arc(arc, arcType, false);
    }
    return abort();
  }
  bool circularArc(const ZcGePoint3d& start, const ZcGePoint3d& point, const ZcGePoint3d& end,
                   const ZcGiArcType arcType) const override {
    ArcForm arc;
    if (Tessellation::arcThroughPoints(start, point, end, arc)) mE.arc(arc, arcType, false);
    return abort();
  }
  bool polyline(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList, const ZcGeVector3d*,
                Adesk::LongPtr) const override {
    if (nbPoints >= 2) mE.chain(mE.world(pVertexList, nbPoints), false);
    return abort();
  }
  bool polygon(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList) const override {
    if (nbPoints < 2) return abort();
    const std::vector<ZcGePoint3d> pts = mE.world(pVertexList, nbPoints);
    // A polygon of two points cannot be filled and falls through to the closed chain, as does an
    // empty result from world(), which chain ignores.
    if (mE.filled() && pts.size() >= 3) {
      mE.ring(pts);
    } else {
      mE.chain(pts, true);
    }
    return abort();
  }
  bool mesh(const Adesk::UInt32 rows, const Adesk::UInt32 columns, const ZcGePoint3d* pVertexList,
            const ZcGiEdgeData*, const ZcGiFaceData*, const ZcGiVertexData*, const bool) const override {
    // The product is formed in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and slip past
    // the limit.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * columns;
    if (rows == 0 || columns == 0 || n > kMaxVertices) return abort();
    const std::vector<ZcGePoint3d> pts = mE.world(pVertexList, static_cast<Adesk::UInt32>(n));
    // Catches a null array or a non-finite vertex, for which world() returned nothing; at() below
    // reads without a bounds check.
    if (pts.size() != n) return abort();
    auto at = [&](Adesk::UInt32 r, Adesk::UInt32 c) { return pts[static_cast<std::size_t>(r) * columns + c]; };
    // Filled, a mesh of 3 rows and 4 columns becomes 2 times 3, or 6, separate quads. Unfilled, it
    // becomes 3 row chains and 4 column chains. A mesh with a single row or column has no quads,
    // and its one-point chains across are skipped.
    if (mE.filled()) {
      for (Adesk::UInt32 r = 0; r + 1 < rows; ++r) {
        for (Adesk::UInt32 c = 0; c + 1 < columns; ++c) mE.ring({at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)});
      }
      return abort();
    }
    for (Adesk::UInt32 r = 0; r < rows && columns > 1; ++r) {
      std::vector<ZcGePoint3d> line;
      for (Adesk::UInt32 c = 0; c < columns; ++c) line.push_back(at(r, c));
      mE.chain(line, false);
    }
    for (Adesk::UInt32 c = 0; c < columns && rows > 1; ++c) {
      std::vector<ZcGePoint3d> line;
      for (Adesk::UInt32 r = 0; r < rows; ++r) line.push_back(at(r, c));
      mE.chain(line, false);
    }
    return abort();
  }
  // Walks a flat list in which each face is a count followed by that many vertex indices, a
  // negative count marking a hole. In {4,0,1,2,3,-3,4,5,6} the first face starts at 0 and the hole
  // at 5; after the hole i is 9 and the loop ends.
  bool shell(const Adesk::UInt32 nbVertex, const ZcGePoint3d* pVertexList, const Adesk::UInt32 faceListSize,
             const Adesk::Int32* pFaceList, const ZcGiEdgeData* pEdgeData, const ZcGiFaceData*,
             const ZcGiVertexData*, const resbuf*, const bool) const override {
    const std::vector<ZcGePoint3d> pts = mE.world(pVertexList, nbVertex);
    if (pts.size() != nbVertex || pFaceList == nullptr) return abort();
    const Adesk::UInt8* visibility = pEdgeData != nullptr ? pEdgeData->visibility() : nullptr;
    std::size_t edge = 0;
    Adesk::UInt32 i = 0;
    while (i < faceListSize) {
      // Widened to 64 bits so that negating the smallest 32-bit count cannot overflow.
      const std::int64_t count = pFaceList[i];
      const std::uint64_t n = static_cast<std::uint64_t>(count < 0 ? -count : count);
      if (n == 0 || n > faceListSize - i - 1) break;  // a count past the list ends it
      std::vector<ZcGePoint3d> face;
      bool valid = true;
      for (std::uint64_t k = 0; k < n; ++k) {
        const Adesk::Int32 index = pFaceList[i + 1 + k];
        if (index < 0 || static_cast<Adesk::UInt32>(index) >= nbVertex) {
          valid = false;
          break;
        }
        face.push_back(pts[static_cast<std::size_t>(index)]);
      }
      // Steps over the count and all its indices even when the face is a hole or has a bad index,
      // so the next read lands on a count again. One bad index drops its own face only.
      i += static_cast<Adesk::UInt32>(n + 1);
      if (count < 0 || !valid) continue;  // holes are not drawn
      if (mE.filled() && face.size() >= 3) {
        mE.ring(face);
      } else if (visibility != nullptr) {
        for (std::size_t k = 0; k < face.size(); ++k, ++edge) {
          if (visibility[edge] != kZcGiInvisible) mE.chain({face[k], face[(k + 1) % face.size()]}, false);
        }
      } else {
        mE.chain(face, face.size() > 2);
      }
    }
    return abort();
  }
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const double height, const double width, const double oblique, const wchar_t* pMsg) const override {
    bool underline = false, overline = false;
    const std::wstring chars = TextMetrics::expandControlCodes(pMsg, -1, &underline, &overline);
    mE.placeText(position, normal, direction, height, width, oblique, 1.0, chars, underline, overline, false, false,
                 false, true, L"txt");
    return abort();
  }
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const wchar_t* pMsg, const Adesk::Int32 length, const bool raw,
            const ZcGiTextStyle& style) const override {
    if (pMsg == nullptr) return abort();
    bool underline = false, overline = false;
    std::wstring chars;
    if (raw) {
      // Raw text keeps its control codes as literal characters. The scan stops at the terminator
      // or at length, whichever comes first; a negative length means up to the terminator.
      std::size_t n = 0;
      while (pMsg[n] != 0 && (length < 0 || n < static_cast<std::size_t>(length))) ++n;
      chars.assign(pMsg, n);
    } else {
      chars = TextMetrics::expandControlCodes(pMsg, length, &underline, &overline);
    }
    // Underline and overline apply if either the control codes or the style ask for them; for raw
    // text only the style can.
    mE.placeText(position, normal, direction, style.textSize(), style.xScale(), style.obliquingAngle(),
                 style.trackingPercent(), chars, underline || style.isUnderlined(), overline || style.isOverlined(),
                 style.isBackward(), style.isUpsideDown(), style.isVertical(), true, style.fileName());
    return abort();
  }
  bool xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override {
    mE.infinite(p1, p2, false);
    return abort();
  }
  bool ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override {
    mE.infinite(p1, p2, true);
    return abort();
  }
  bool pline(const ZcDbPolyline& lwBuf, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs) const override {
    // Passes this geometry as the target, so the polyline's pieces can come back through the
    // primitives above.
    DrawPline(lwBuf, fromIndex, numSegs, *this);
    return abort();
  }
  bool draw(ZcGiDrawable* pDrawable) const override {
    mE.engine.drawNested(pDrawable);
    return abort();
  }
  bool pushClipBoundary(ZcGiClipBoundary* pBoundary) override {
    const bool ok = mE.engine.clips.push(pBoundary);
    // The boundary is read only after a successful push, when its contour is the top of the stack.
    // Its outline is already in world space and goes straight to the sink, so the active clips do
    // not cut it.
    if (ok && pBoundary->m_bDrawBoundary) {
      const ClipContour& c = mE.engine.clips.at(mE.engine.clips.depth() - 1);
      mE.sink.chain(c.worldOutline(), true, mE.traits());
    }
    return ok;
  }
  void popClipBoundary() override { mE.engine.clips.pop(); }

protected:
  bool abort() const { return mE.engine.abort; }
  Emitter mE;
};

class TessellatingWorldGeometry : public TessellatingGeometry<ZcGiWorldGeometry> {
public:
  using TessellatingGeometry::TessellatingGeometry;
  void setExtents(ZcGePoint3d* pNewExtents) const override {
    if (pNewExtents == nullptr || !finiteVertex(pNewExtents[0]) || !finiteVertex(pNewExtents[1])) return;
    // The two corners are transformed to world space like drawn points, but are passed on without
    // regard to the clips.
    mE.sink.declaredExtents(mE.toWorld() * pNewExtents[0], mE.toWorld() * pNewExtents[1]);
  }
};

class TessellatingViewportGeometry : public TessellatingGeometry<ZcGiViewportGeometry> {
public:
  using TessellatingGeometry::TessellatingGeometry;
  bool polylineEye(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(n, p, false, false); }
  bool polygonEye(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(n, p, true, false); }
  bool polylineDc(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(n, p, false, true); }
  bool polygonDc(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(n, p, true, true); }

private:
  // Shared path for eye and device coordinates. These points go to world space through the
  // viewport alone, so the model transform stack is not applied to them. One non-finite point
  // drops the whole figure, while fill and clipping work as for model polygons.
  bool special(Adesk::UInt32 n, const ZcGePoint3d* p, bool closed, bool device) const {
    if (p == nullptr || n < 2 || n > kMaxVertices) return abort();
    ZcGeMatrix3d eyeToWorld;
    mE.viewport.getEyeToWorldTransform(eyeToWorld);
    std::vector<ZcGePoint3d> pts;
    for (Adesk::UInt32 i = 0; i < n; ++i) {
      if (!finiteVertex(p[i])) return abort();
      pts.push_back(device ? mE.viewport.deviceToWorld(p[i]) : eyeToWorld * p[i]);
    }
    if (closed && mE.filled() && pts.size() >= 3) {
      mE.ring(pts);
    } else {
      mE.chain(pts, closed);
    }
    return abort();
  }
};

}  // namespace

// Holds what the constructor wires together. ownViewport is declared first and therefore destroyed
// last, after the geometries that hold references to it. The viewport pointer is borrowed when the
// caller supplied one, which must then outlive this object.
struct TessellatingDraw::Parts {
  PlanViewport ownViewport;
  PlanViewport* viewport = nullptr;
  std::unique_ptr<TessellatingWorldGeometry> world;
  std::unique_ptr<TessellatingViewportGeometry> view;
  std::unique_ptr<EngineViewportDraw> viewportDraw;
};

TessellatingDraw::TessellatingDraw(PrimitiveSink& sink, PlanViewport* viewport)
    : mSink(sink), mEngine(std::make_unique<DrawEngine>()), mParts(std::make_unique<Parts>()) {
  // The viewport has to be chosen first, because the emitter stores a reference to it. Both
  // geometries get a copy of that emitter and so share one engine, sink and viewport: a transform
  // or clip pushed through one also affects the other.
  mParts->viewport = viewport != nullptr ? viewport : &mParts->ownViewport;
  const Emitter emitter{*mEngine, mSink, *mParts->viewport};
  mParts->world = std::make_unique<TessellatingWorldGeometry>(emitter);
  mParts->view = std::make_unique<TessellatingViewportGeometry>(emitter);
  mParts->viewportDraw = std::make_unique<EngineViewportDraw>(*mEngine, *mParts->view, *mParts->viewport);
  mParts->viewport->setModelTransformSource(&mEngine->transforms);
  // The engine keeps this object's address, so the object must stay where it was constructed.
  mEngine->worldDraw = this;
  mEngine->viewportDraw = mParts->viewportDraw.get();
}

// Defined here because destroying mParts needs the full definition of Parts, which only this
// source file has.
TessellatingDraw::~TessellatingDraw() = default;

ZcGiRegenType TessellatingDraw::regenType() const { return mEngine->regenType; }
bool TessellatingDraw::regenAbort() const { return mEngine->abort; }
ZcGiSubEntityTraits& TessellatingDraw::subEntityTraits() const { return mEngine->traits; }
ZcGiGeometry* TessellatingDraw::rawGeometry() const { return mParts->world.get(); }
bool TessellatingDraw::isDragging() const { return mEngine->dragging; }
// One deviation serves the whole drawing; the requested type and the point make no difference.
double TessellatingDraw::deviation(const ZcGiDeviationType, const ZcGePoint3d&) const { return mEngine->deviation; }
Adesk::UInt32 TessellatingDraw::numberOfIsolines() const { return mEngine->isolines; }
ZcGiContext* TessellatingDraw::context() { return &mEngine->context; }
ZcGiWorldGeometry& TessellatingDraw::geometry() const { return *mParts->world; }
ZcGiViewportDraw& TessellatingDraw::viewportDraw() { return *mParts->viewportDraw; }
PlanViewport& TessellatingDraw::viewport() { return *mParts->viewport; }

void TessellatingDraw::drawTopLevel(ZcGiDrawable* drawable) { mEngine->drawTopLevel(drawable); }

void TessellatingDraw::drawTopLevel(ZcDbEntity* entity) {
  if (entity == nullptr) return;
  // The wrapper lives on the stack and is gone when this call returns, so nothing may keep a
  // pointer to it afterwards.
  EntityDrawable wrapper(entity);
  mEngine->drawTopLevel(&wrapper);
}

}  // namespace kxp
