// The recording draw: every call as data.
#include <gi/RecordingDraw.h>

#include <charconv>
#include <cstdio>
#include <deque>

#include <db/Entity.h>
#include <db/SymbolTable.h>
#include <gi/EntityDrawable.h>

namespace kxp {

namespace {

// Set once the thread's kept lists are destroyed (at the thread's end, or at
// the program's exit, before the static objects that may own a recording):
// a recording finished after that keeps nothing.
thread_local bool tRecSpareGone = false;

// The point and face lists of the thread's finished recordings, emptied but
// with their room, for the calls of the next recording. They are handed out
// in the order the finished recording took them, so a drawing recorded again
// (a jig's drag, a redraw) finds for each call a list of its own size and
// allocates nothing. A list of many points is too large for the heap to keep
// once freed: without these, each recording would fault in fresh memory for
// its lists. At most kRecSpareBytes are kept.
struct RecSpareLists {
  std::vector<std::vector<ZcGePoint3d>> points;  // the next to hand out last
  std::vector<std::vector<Adesk::Int32>> faces;
  // Counts capacities, not sizes, of points and faces together. RecKeepList adds to it and the two
  // fill functions subtract, so a change in one place needs its counterpart in the other.
  std::size_t bytes = 0;
  // The flag is a plain bool without a destructor, so it can still be read after this object is
  // gone, later in the same thread's shutdown.
  ~RecSpareLists() { tRecSpareGone = true; }
};
thread_local RecSpareLists tRecSpare;
constexpr std::size_t kRecSpareBytes = std::size_t{64} << 20;

// Moves the buffer of `list` onto the end of `spares`. When it returns early, `list` keeps its
// buffer, which is then freed along with its owner.
template <class T>
void RecKeepList(std::vector<std::vector<T>>& spares, std::vector<T>& list) {
  const std::size_t bytes = list.capacity() * sizeof(T);
  // Lists without a buffer are left out: they would use up a turn in the hand-out order and give
  // the next call nothing. The flag is tested before tRecSpare.bytes is read.
  if (bytes == 0 || tRecSpareGone || tRecSpare.bytes + bytes > kRecSpareBytes) return;
  list.clear();
  // The size was taken before this move, because the moved list no longer has its capacity. The
  // count is raised after the push, so a push that throws leaves it unchanged.
  spares.push_back(std::move(list));
  tRecSpare.bytes += bytes;
}

// Fills `list` (empty) with n values from `values`, in a kept list when
// there is one.
template <class T>
void RecFillList(std::vector<std::vector<T>>& spares, std::vector<T>& list, const T* values, std::size_t n) {
  if (!tRecSpareGone && !spares.empty()) {
    // Subtracted before the swap: afterwards spares.back() holds the buffer that `list` came with.
    tRecSpare.bytes -= spares.back().capacity() * sizeof(T);
    list.swap(spares.back());
    spares.pop_back();
  }
  // Reuses the buffer when it is large enough and otherwise allocates a larger one, whose capacity
  // is counted when the list is kept again.
  list.assign(values, values + n);
}

// A list of n points, each `values[i]` carried by `carry`.
template <class Carry>
void RecFillCarried(std::vector<ZcGePoint3d>& list, const ZcGePoint3d* values, std::size_t n, Carry carry) {
  std::vector<std::vector<ZcGePoint3d>>& spares = tRecSpare.points;
  if (!tRecSpareGone && !spares.empty()) {
    tRecSpare.bytes -= spares.back().capacity() * sizeof(ZcGePoint3d);
    list.swap(spares.back());
    spares.pop_back();
  }
  // The kept list comes back empty, so it is sized here and then overwritten point by point. As
  // above, a kept buffer that is large enough needs no allocation.
  list.resize(n);
  for (std::size_t i = 0; i < n; ++i) list[i] = carry(values[i]);
}

// Geometry that draws nothing: a method stores its arguments as a RecordedCall in the owner and
// passes transforms, clips and nested drawables on to the engine. The interface is the template
// parameter, so world and viewport geometry share one implementation. Its const methods can record
// because they write through the mOwner reference.
template <class Base>
class RecordingGeometry : public Base {
public:
  RecordingGeometry(RecordingDraw& owner, DrawEngine& engine, PlanViewport& viewport, bool isViewport)
      : mOwner(owner), mEngine(engine), mViewport(viewport), mIsViewport(isViewport) {}

  void getModelToWorldTransform(ZcGeMatrix3d& xform) const override { xform = mEngine.transforms.modelToWorld(); }
  void getWorldToModelTransform(ZcGeMatrix3d& xform) const override { xform = mEngine.transforms.worldToModel(); }

  bool pushModelTransform(const ZcGeVector3d& vNormal) override {
    // Pushed before recording, because the outcome is part of the record. The call's modelToWorld
    // is therefore the matrix after the push, unlike in the overload below.
    const bool ok = mEngine.transforms.push(vNormal);
    RecordedCall& c = rec(GiCall::PushModelTransform, ok);
    c.direction = vNormal;
    return ok;
  }
  bool pushModelTransform(const ZcGeMatrix3d& xform) override {
    // Recorded before the push, so the call's modelToWorld is still the outer matrix. The pushed
    // matrix goes in as a separate argument, which record() copies into the store.
    mOwner.record(GiCall::PushModelTransform, mIsViewport, true, &xform);
    return mEngine.transforms.push(xform);
  }
  bool popModelTransform() override {
    // Popped first, so the recorded modelToWorld is the one in force again after the pop.
    const bool ok = mEngine.transforms.pop();
    rec(GiCall::PopModelTransform, ok);
    return ok;
  }

  bool circle(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal) const override {
    // The engine's abort flag is both stored as the call's result and returned to the drawable.
    // The other shape calls follow the same pattern.
    RecordedCall& c = rec(GiCall::Circle, abort());
    points(c, &center, 1);
    c.radius = radius;
    c.normal = normal;
    // Tells a reader that `normal` was supplied. dump() prints the normal only when this is set.
    c.hasNormal = true;
    return c.result;
  }
  bool circle(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3) const override {
    RecordedCall& c = rec(GiCall::CircleThreePoints, abort());
    // The three points are kept as given. No centre or radius is worked out, so a reader who needs
    // them has to derive them.
    const ZcGePoint3d pts[3] = {p1, p2, p3};
    points(c, pts, 3);
    return c.result;
  }
  bool circularArc(const ZcGePoint3d& center, const double radius, const ZcGeVector3d& normal,
                   const ZcGeVector3d& startVector, const double sweepAngle, const ZcGiArcType arcType) const override {
    RecordedCall& c = rec(GiCall::Arc, abort());
    points(c, &center, 1);
    // Radius, normal, start vector and sweep stay in model coordinates. Of the arc, only the
    // centre is also carried to world coordinates, by points().
    c.radius = radius;
    c.normal = normal;
    c.hasNormal = true;
    c.direction = startVector;
    c.sweep = sweepAngle;
    c.arcType = arcType;
    return c.result;
  }
  bool circularArc(const ZcGePoint3d& start, const ZcGePoint3d& point, const ZcGePoint3d& end,
                   const ZcGiArcType arcType) const override {
    RecordedCall& c = rec(GiCall::ArcThreePoints, abort());
    const ZcGePoint3d pts[3] = {start, point, end};
    points(c, pts, 3);
    c.arcType = arcType;
    return c.result;
  }
  bool polyline(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList, const ZcGeVector3d* pNormal,
                Adesk::LongPtr lBaseSubEntMarker) const override {
    RecordedCall& c = rec(GiCall::Polyline, abort());
    points(c, pVertexList, nbPoints);
    // The normal is optional here. Its value is copied, since the pointer belongs to the caller.
    if (pNormal != nullptr) {
      c.normal = *pNormal;
      c.hasNormal = true;
    }
    c.marker = lBaseSubEntMarker;
    return c.result;
  }
  bool polyline(const ZcGiPolyline& p) const override {
    // The plain overload does the recording, so both forms give a Polyline call with the same
    // fields. Only the marker list is added afterwards.
    const bool result = polyline(p.points(), p.vertexList(), p.normal(), p.baseSubEntMarker());
    RecordedCall& c = mOwner.calls().empty() ? rec(GiCall::Polyline, result) : last();
    // There is one marker per segment, so 4 points bring 3 markers. With fewer than two points
    // there is no segment and points() - 1 would not be a usable count.
    if (p.subEntMarkerList() != nullptr && p.points() > 1) {
      c.markers.assign(p.subEntMarkerList(), p.subEntMarkerList() + (p.points() - 1));
    }
    return result;
  }
  bool polygon(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList) const override {
    RecordedCall& c = rec(GiCall::Polygon, abort());
    points(c, pVertexList, nbPoints);
    return c.result;
  }
  bool mesh(const Adesk::UInt32 rows, const Adesk::UInt32 columns, const ZcGePoint3d* pVertexList,
            const ZcGiEdgeData*, const ZcGiFaceData*, const ZcGiVertexData*, const bool) const override {
    RecordedCall& c = rec(GiCall::Mesh, abort());
    c.rows = rows;
    c.columns = columns;
    // Multiplied in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32 bits and slip under
    // the limit below.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * columns;
    // Above the limit the call is still recorded, with its rows and columns but with empty point
    // lists.
    if (n <= kMaxRecordedPoints) points(c, pVertexList, static_cast<Adesk::UInt32>(n));
    return c.result;
  }
  bool shell(const Adesk::UInt32 nbVertex, const ZcGePoint3d* pVertexList, const Adesk::UInt32 faceListSize,
             const Adesk::Int32* pFaceList, const ZcGiEdgeData*, const ZcGiFaceData*, const ZcGiVertexData*,
             const resbuf*, const bool) const override {
    RecordedCall& c = rec(GiCall::Shell, abort());
    // Points and faces are tested separately, so a shell can be recorded with one list filled and
    // the other empty.
    if (nbVertex <= kMaxRecordedPoints) points(c, pVertexList, nbVertex);
    if (pFaceList != nullptr && faceListSize <= kMaxRecordedPoints)
      RecFillList(tRecSpare.faces, c.faceList, pFaceList, faceListSize);
    return c.result;
  }
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const double height, const double width, const double oblique, const wchar_t* pMsg) const override {
    RecordedCall& c = rec(GiCall::Text, abort());
    points(c, &position, 1);
    c.normal = normal;
    c.hasNormal = true;
    c.direction = direction;
    c.height = height;
    c.widthFactor = width;
    c.oblique = oblique;
    // A null message is recorded as an empty string, because a std::wstring cannot be assigned
    // from a null pointer.
    c.text = pMsg != nullptr ? pMsg : L"";
    return c.result;
  }
  bool text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
            const wchar_t* pMsg, const Adesk::Int32 length, const bool raw,
            const ZcGiTextStyle& style) const override {
    RecordedCall& c = rec(GiCall::StyledText, abort());
    points(c, &position, 1);
    c.normal = normal;
    c.hasNormal = true;
    c.direction = direction;
    c.text = pMsg != nullptr ? pMsg : L"";
    c.length = length;
    c.raw = raw;
    // The style is copied, so the record does not depend on the caller's object. Copies of the
    // call can share this one.
    c.style = std::make_shared<ZcGiTextStyle>(style);
    // Height, width factor and oblique angle are also taken out of the style, so both kinds of
    // text fill the same fields and dump() can print them alike.
    c.height = style.textSize();
    c.widthFactor = style.xScale();
    c.oblique = style.obliquingAngle();
    return c.result;
  }
  bool xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override {
    RecordedCall& c = rec(GiCall::Xline, abort());
    const ZcGePoint3d pts[2] = {p1, p2};
    points(c, pts, 2);
    return c.result;
  }
  bool ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) const override {
    RecordedCall& c = rec(GiCall::Ray, abort());
    const ZcGePoint3d pts[2] = {p1, p2};
    points(c, pts, 2);
    return c.result;
  }
  bool pline(const ZcDbPolyline& lwBuf, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs) const override {
    RecordedCall& c = rec(GiCall::Pline, abort());
    // A bare pointer to the caller's polyline: nothing is copied, so it may be followed only while
    // that object exists.
    c.object = &lwBuf;
    c.fromIndex = fromIndex;
    c.numSegs = numSegs;
    // Saved now because DrawPline draws through this same geometry. A call it records can make the
    // list reallocate, and `c` would then dangle.
    const bool result = c.result;
    if (mOwner.expandPlines()) DrawPline(lwBuf, fromIndex, numSegs, *this);
    return result;
  }
  bool draw(ZcGiDrawable* pDrawable) const override {
    // An index is kept instead of a reference, because the nested drawing may append calls and
    // move the list.
    const std::size_t index = mOwner.calls().size();
    // Recorded before the nested drawing, so this call stands ahead of the calls made inside it.
    // The result is a placeholder until drawNested returns.
    rec(GiCall::Draw, false).object = pDrawable;
    const bool drawn = mEngine.drawNested(pDrawable);
    // Replaces the placeholder with what the engine reported. calls() gives a const view, hence
    // the cast.
    const_cast<RecordedCall&>(mOwner.calls()[index]).result = drawn;
    return false;
  }
  bool pushClipBoundary(ZcGiClipBoundary* pBoundary) override {
    const bool ok = mEngine.clips.push(pBoundary);
    // record() copies the boundary into the store, so the caller may change or destroy it
    // afterwards.
    mOwner.record(GiCall::PushClipBoundary, mIsViewport, ok, nullptr, pBoundary);
    return ok;
  }
  void popClipBoundary() override {
    mEngine.clips.pop();
    rec(GiCall::PopClipBoundary, false);
  }
  bool worldLine(const ZcGePoint3d pnts[2]) override {
    RecordedCall& c = rec(GiCall::WorldLine, abort());
    // The two points are world coordinates already, so they go into both lists untouched by the
    // model transform. `points` is filled before `worldPoints`, the order in which the spare lists
    // are stacked.
    RecFillList(tRecSpare.points, c.points, pnts, 2);
    RecFillList(tRecSpare.points, c.worldPoints, pnts, 2);
    return c.result;
  }
  bool polypoint(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList, const ZcGeVector3d* pNormal,
                 const Adesk::LongPtr* pSubEntMarkers) const override {
    RecordedCall& c = rec(GiCall::Polypoint, abort());
    points(c, pVertexList, nbPoints);
    if (pNormal != nullptr) {
      c.normal = *pNormal;
      c.hasNormal = true;
    }
    // One marker is read per point, so the caller's array must hold nbPoints of them. Without a
    // vertex list the markers are left out as well.
    if (pSubEntMarkers != nullptr && pVertexList != nullptr) {
      c.markers.assign(pSubEntMarkers, pSubEntMarkers + nbPoints);
    }
    return c.result;
  }
  bool rowOfDots(int count, const ZcGePoint3d& start, const ZcGeVector3d& step) const override {
    RecordedCall& c = rec(GiCall::RowOfDots, abort());
    points(c, &start, 1);
    c.direction = step;
    // The number of dots goes into `rows`. A negative count such as -3 becomes 0 instead of a huge
    // unsigned number.
    c.rows = count > 0 ? static_cast<Adesk::UInt32>(count) : 0;
    return c.result;
  }
  bool image(const void* pImage, const ZcGePoint3d& position, const ZcGeVector3d& u,
             const ZcGeVector3d& v) const override {
    RecordedCall& c = rec(GiCall::Image, true);
    points(c, &position, 1);
    // The two image axes borrow existing fields: u is in `direction` and v in `normal`. hasNormal
    // is not set here, because v is not a plane normal.
    c.direction = u;
    c.normal = v;
    c.object = pImage;
    return true;
  }

protected:
  // 2 to the power 24, that is 16,777,216 entries. mesh() and shell() test against it before
  // copying.
  static constexpr Adesk::UInt32 kMaxRecordedPoints = 1u << 24;

  bool abort() const { return mEngine.abort; }
  // The reference points into the owner's vector of calls and is good only until the next call is
  // recorded. Finish filling it before anything that may draw.
  RecordedCall& rec(GiCall kind, bool result) const { return mOwner.record(kind, mIsViewport, result); }
  // Needs a non-empty call list, since back() of an empty vector is undefined.
  RecordedCall& last() const { return const_cast<RecordedCall&>(mOwner.calls().back()); }
  // Stores the points as given and again in world coordinates, using the matrix that record()
  // attached to this call. A null pointer leaves both lists empty whatever n says.
  void points(RecordedCall& c, const ZcGePoint3d* pts, Adesk::UInt32 n) const {
    if (pts == nullptr) return;
    RecFillList(tRecSpare.points, c.points, pts, n);
    const ZcGeMatrix3d& toWorld = c.modelToWorld;
    RecFillCarried(c.worldPoints, pts, n, [&toWorld](const ZcGePoint3d& p) { return toWorld * p; });
  }

  RecordingDraw& mOwner;
  DrawEngine& mEngine;
  PlanViewport& mViewport;
  // Stamped on the calls this object records, so that world and viewport calls can be told apart
  // in the single shared list.
  bool mIsViewport;
};

class RecordingWorldGeometry : public RecordingGeometry<ZcGiWorldGeometry> {
public:
  using RecordingGeometry::RecordingGeometry;
  // pNewExtents is read as an array of two points. With null the call is recorded without points.
  void setExtents(ZcGePoint3d* pNewExtents) const override {
    RecordedCall& c = rec(GiCall::SetExtents, false);
    points(c, pNewExtents, pNewExtents != nullptr ? 2 : 0);
  }
  void startAttributesSegment() override { rec(GiCall::StartAttributesSegment, false); }
};

class RecordingViewportGeometry : public RecordingGeometry<ZcGiViewportGeometry> {
public:
  using RecordingGeometry::RecordingGeometry;
  bool polylineEye(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(GiCall::PolylineEye, n, p); }
  bool polygonEye(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(GiCall::PolygonEye, n, p); }
  bool polylineDc(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(GiCall::PolylineDc, n, p); }
  bool polygonDc(const Adesk::UInt32 n, const ZcGePoint3d* p) const override { return special(GiCall::PolygonDc, n, p); }

private:
  // Common path of the four eye and device calls. Their points are not in model coordinates, so
  // points() cannot be used: worldPoints comes from the viewport's own conversions instead of the
  // model transform.
  bool special(GiCall kind, Adesk::UInt32 n, const ZcGePoint3d* p) const {
    RecordedCall& c = rec(kind, abort());
    if (p == nullptr) return c.result;
    RecFillList(tRecSpare.points, c.points, p, n);
    const bool dc = kind == GiCall::PolylineDc || kind == GiCall::PolygonDc;
    ZcGeMatrix3d eyeToWorld;
    mViewport.getEyeToWorldTransform(eyeToWorld);
    RecFillCarried(c.worldPoints, p, n, [&](const ZcGePoint3d& q) {
      return dc ? mViewport.deviceToWorld(q) : eyeToWorld * q;
    });
    return c.result;
  }
};

// Numbers in the "C" locale, shortest form that reads back the same.
std::wstring num(double v) {
  // The longest results, such as -1.23456789e-300, take 16 characters, so the conversion cannot
  // run out of room and its error code is not looked at.
  char buf[64];
  // General format with nine significant digits: 0.1 gives 0.1, one third gives 0.333333333 and
  // 1e10 gives 1e+10.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
  return std::wstring(buf, r.ptr);
}

std::wstring pt(const ZcGePoint3d& p) { return L"(" + num(p.x) + L"," + num(p.y) + L"," + num(p.z) + L")"; }
std::wstring vec(const ZcGeVector3d& v) { return L"[" + num(v.x) + L"," + num(v.y) + L"," + num(v.z) + L"]"; }

std::wstring idName(const ZcDbObjectId& id) {
  // A null id prints as a dash. An id whose name comes back empty prints as a question mark, so
  // the two cases stay distinct in a dump.
  if (id.isNull()) return L"-";
  const CString name = SymbolRecordName(id);
  return name.IsEmpty() ? std::wstring(L"?") : std::wstring(name.GetString());
}

std::wstring colorText(const ZcCmEntityColor& c) {
  if (c.isByLayer()) return L"bylayer";
  if (c.isByBlock()) return L"byblock";
  if (c.isByColor()) {
    wchar_t buf[16];
    // The mask keeps the low 24 bits, so there are six digits at most: 0xFF8000 prints as #FF8000.
    std::swprintf(buf, 16, L"#%06X", static_cast<unsigned>(c.trueColor() & 0xFFFFFF));
    return buf;
  }
  return std::to_wstring(c.colorIndex());
}

}  // namespace

const wchar_t* GiCallName(GiCall call) {
  // There is no default case, so a compiler can warn about a kind that is not listed. A new GiCall
  // needs a line here, otherwise dump() shows it as a question mark.
  switch (call) {
    case GiCall::Circle: return L"Circle";
    case GiCall::CircleThreePoints: return L"CircleThreePoints";
    case GiCall::Arc: return L"Arc";
    case GiCall::ArcThreePoints: return L"ArcThreePoints";
    case GiCall::Polyline: return L"Polyline";
    case GiCall::Polygon: return L"Polygon";
    case GiCall::Mesh: return L"Mesh";
    case GiCall::Shell: return L"Shell";
    case GiCall::Text: return L"Text";
    case GiCall::StyledText: return L"StyledText";
    case GiCall::Xline: return L"Xline";
    case GiCall::Ray: return L"Ray";
    case GiCall::Pline: return L"Pline";
    case GiCall::Draw: return L"Draw";
    case GiCall::PushModelTransform: return L"PushModelTransform";
    case GiCall::PopModelTransform: return L"PopModelTransform";
    case GiCall::PushClipBoundary: return L"PushClipBoundary";
    case GiCall::PopClipBoundary: return L"PopClipBoundary";
    case GiCall::WorldLine: return L"WorldLine";
    case GiCall::Polypoint: return L"Polypoint";
    case GiCall::RowOfDots: return L"RowOfDots";
    case GiCall::Image: return L"Image";
    case GiCall::SetExtents: return L"SetExtents";
    case GiCall::StartAttributesSegment: return L"StartAttributesSegment";
    case GiCall::PolylineEye: return L"PolylineEye";
    case GiCall::PolygonEye: return L"PolygonEye";
    case GiCall::PolylineDc: return L"PolylineDc";
    case GiCall::PolygonDc: return L"PolygonDc";
  }
  return L"?";
}

// The large values of the calls, each kept once; deques keep the addresses
// the calls refer to. A value equal to the last one kept is not kept again.
struct RecordingDraw::Store {
  std::deque<ZcGeMatrix3d> matrices;
  std::deque<ZcGiClipBoundary> boundaries;
  std::deque<TraitsState> traits;
  // Both pointers refer to an element of the deques above or to the static identity. Appending to
  // a deque does not move its elements, so they stay valid as the store grows.
  const ZcGeMatrix3d* lastModelToWorld = nullptr;
  const TraitsState* lastTraits = nullptr;
};

namespace {

const ZcGeMatrix3d& RecIdentity() {
  // One shared object, so calls under no transform can refer to it without adding a matrix to
  // their store.
  static const ZcGeMatrix3d identity;
  return identity;
}

const ZcGiClipBoundary& RecNoBoundary() {
  static const ZcGiClipBoundary none;
  return none;
}

// Compares exactly, without a tolerance: treating nearly equal matrices as one would give a call a
// transform slightly different from the one it was made under.
bool RecSameMatrix(const ZcGeMatrix3d& a, const ZcGeMatrix3d& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.entry[i][j] != b.entry[i][j]) return false;
  return true;
}

// Decides whether a call can share the previous traits. A field added to TraitsState must be
// compared here too, or a change in that field alone would be recorded with the old value.
bool RecSameTraits(const TraitsState& a, const TraitsState& b) {
  return a.color == b.color && a.layer == b.layer && a.linetype == b.linetype &&
         a.linetypeScale == b.linetypeScale && a.lineWeight == b.lineWeight && a.fillType == b.fillType &&
         a.selectionMarker == b.selectionMarker && a.thickness == b.thickness && a.transparency == b.transparency &&
         a.plotStyleType == b.plotStyleType && a.plotStyleId == b.plotStyleId && a.visualStyle == b.visualStyle &&
         a.material == b.material && a.drawFlags == b.drawFlags && a.shadowFlags == b.shadowFlags &&
         a.sectionable == b.sectionable && a.selectionGeom == b.selectionGeom;
}

}  // namespace

// The order of the members matters. They are destroyed from last to first, so viewportDraw goes
// before the geometry it refers to, and both geometries go before the viewport.
struct RecordingDraw::Parts {
  PlanViewport viewport;
  std::unique_ptr<RecordingWorldGeometry> world;
  std::unique_ptr<RecordingViewportGeometry> view;
  std::unique_ptr<EngineViewportDraw> viewportDraw;
};

namespace {

// The call list of the thread's largest finished recording, emptied but
// with its capacity: a new recording starts in it. A list of many calls is
// too large for the heap to keep when it is freed, so each recording would
// otherwise fault in fresh memory for it as it grows.
thread_local std::vector<RecordedCall> tRecSpareCalls;

// Keeps the lists of finished calls for the next recording: last call
// first, world points before points, so that the next recording takes them
// back in the order of its calls.
void RecKeepCallLists(std::vector<RecordedCall>& calls) {
  // Calls A then B are stacked as B world, B points, A world, A points. Taking from the end, the
  // next recording gets A points, A world, B points, B world, which is the order points() asks for
  // them.
  for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
    RecKeepList(tRecSpare.faces, c->faceList);
    RecKeepList(tRecSpare.points, c->worldPoints);
    RecKeepList(tRecSpare.points, c->points);
  }
}

}  // namespace

RecordingDraw::RecordingDraw()
    : mEngine(std::make_unique<DrawEngine>()), mParts(std::make_unique<Parts>()), mStore(std::make_shared<Store>()) {
  // Takes over the thread's spare call list, which is empty but has capacity. A second recording
  // alive at the same time finds no spare and starts with an ordinary empty vector.
  mCalls.swap(tRecSpareCalls);
  mParts->world = std::make_unique<RecordingWorldGeometry>(*this, *mEngine, mParts->viewport, false);
  mParts->view = std::make_unique<RecordingViewportGeometry>(*this, *mEngine, mParts->viewport, true);
  mParts->viewportDraw = std::make_unique<EngineViewportDraw>(*mEngine, *mParts->view, mParts->viewport);
  mParts->viewport.setModelTransformSource(&mEngine->transforms);
  // The engine now holds the address of this object, so the object must stay where it is while the
  // engine is in use.
  mEngine->worldDraw = this;
  mEngine->viewportDraw = mParts->viewportDraw.get();
}

RecordingDraw::~RecordingDraw() {
  // The point and face lists are rescued first, because clearing the calls destroys whatever they
  // still own.
  RecKeepCallLists(mCalls);
  mCalls.clear();
  // The larger of the two buffers is kept for the thread. The list was cleared above, as the
  // constructor counts on receiving one without calls.
  if (mCalls.capacity() > tRecSpareCalls.capacity()) mCalls.swap(tRecSpareCalls);
}

ZcGiRegenType RecordingDraw::regenType() const { return mEngine->regenType; }
bool RecordingDraw::regenAbort() const { return mEngine->abort; }
ZcGiSubEntityTraits& RecordingDraw::subEntityTraits() const { return mEngine->traits; }
ZcGiGeometry* RecordingDraw::rawGeometry() const { return mParts->world.get(); }
bool RecordingDraw::isDragging() const { return mEngine->dragging; }
// One deviation serves for all types and points, so both arguments are ignored.
double RecordingDraw::deviation(const ZcGiDeviationType, const ZcGePoint3d&) const { return mEngine->deviation; }
Adesk::UInt32 RecordingDraw::numberOfIsolines() const { return mEngine->isolines; }
ZcGiContext* RecordingDraw::context() { return &mEngine->context; }
ZcGiWorldGeometry& RecordingDraw::geometry() const { return *mParts->world; }

ZcGiViewportDraw& RecordingDraw::viewportDraw() { return *mParts->viewportDraw; }
PlanViewport& RecordingDraw::viewport() { return mParts->viewport; }
DrawContext& RecordingDraw::drawContext() { return mEngine->context; }
GiTraits& RecordingDraw::traits() { return mEngine->traits; }
void RecordingDraw::setRegenType(ZcGiRegenType type) { mEngine->regenType = type; }
void RecordingDraw::setDeviation(double deviation) { mEngine->deviation = deviation; }
void RecordingDraw::setDragging(bool dragging) {
  // The flag exists in the engine and in its context. Both are set here so that isDragging() and
  // the context give the same answer.
  mEngine->dragging = dragging;
  mEngine->context.setDragging(dragging);
}

void RecordingDraw::setInitialProps(const ZcDbEntity* entity) { ApplyEntityTraits(entity, &mEngine->traits); }

void RecordingDraw::drawTopLevel(ZcGiDrawable* drawable) { mEngine->drawTopLevel(drawable); }

void RecordingDraw::drawTopLevel(ZcDbEntity* entity) {
  if (entity == nullptr) return;
  // The wrapper lives on the stack and is gone when this method returns.
  EntityDrawable wrapper(entity);
  mEngine->drawTopLevel(&wrapper);
}

void RecordingDraw::clear() {
  // As in the destructor, the lists must be taken out before the calls are cleared. The call
  // vector itself keeps its capacity for the next calls.
  RecKeepCallLists(mCalls);
  mCalls.clear();
  // Copies of the calls may still refer to the old store.
  mStore = std::make_shared<Store>();
}


// Appends one call with a snapshot of the engine's state at this moment: transform, traits and
// nesting depth. Callers fill in the rest through the returned reference, which the next record()
// may invalidate.
RecordedCall& RecordingDraw::record(GiCall kind, bool viewport, bool result, const ZcGeMatrix3d* matrix,
                                    const ZcGiClipBoundary* boundary) {
  Store& store = *mStore;
  const ZcGeMatrix3d& current = mEngine->transforms.modelToWorld();
  // Only the last kept matrix is compared: ten calls under one transform share one copy, while the
  // sequence A, B, A keeps three. The identity refers to the static object and takes no room in
  // the store.
  if (store.lastModelToWorld == nullptr || !RecSameMatrix(*store.lastModelToWorld, current))
    store.lastModelToWorld = RecSameMatrix(current, RecIdentity()) ? &RecIdentity() : &store.matrices.emplace_back(current);
  const TraitsState& traits = mEngine->traits.state();
  if (store.lastTraits == nullptr || !RecSameTraits(*store.lastTraits, traits))
    store.lastTraits = &store.traits.emplace_back(traits);
  // The call receives references into the store together with the shared store pointer. Unlike the
  // current transform, a matrix or boundary argument is stored anew for each call that has one.
  RecordedCall& c = mCalls.emplace_back(mStore, *store.lastModelToWorld,
                                        matrix != nullptr ? store.matrices.emplace_back(*matrix) : RecIdentity(),
                                        boundary != nullptr ? store.boundaries.emplace_back(*boundary) : RecNoBoundary(),
                                        *store.lastTraits);
  c.kind = kind;
  c.viewport = viewport;
  c.result = result;
  c.depth = mEngine->depth;
  return c;
}

// The pointers lead into the call vector, so they are good only until the next record() or
// clear().
std::vector<const RecordedCall*> RecordingDraw::callsOf(GiCall kind) const {
  std::vector<const RecordedCall*> out;
  for (const RecordedCall& c : mCalls) {
    if (c.kind == kind) out.push_back(&c);
  }
  return out;
}

// Returns null when no call of this kind was recorded. The pointer has the same short life as
// those of callsOf().
const RecordedCall* RecordingDraw::first(GiCall kind) const {
  for (const RecordedCall& c : mCalls) {
    if (c.kind == kind) return &c;
  }
  return nullptr;
}

int RecordingDraw::count(GiCall kind) const {
  int n = 0;
  for (const RecordedCall& c : mCalls) n += c.kind == kind ? 1 : 0;
  return n;
}

std::wstring RecordingDraw::dump() const {
  std::wstring out;
  for (const RecordedCall& c : mCalls) {
    // Two blanks per nesting level, so a call at depth 3 is indented by six.
    out += std::wstring(static_cast<std::size_t>(c.depth) * 2, L' ');
    out += GiCallName(c.kind);
    if (c.viewport) out += L" (viewport)";
    const TraitsState& t = c.traits;
    out += L" color=" + colorText(t.color) + L" layer=" + idName(t.layer) + L" ltype=" + idName(t.linetype) +
           L" lw=" + std::to_wstring(static_cast<int>(t.lineWeight)) + L" fill=" +
           (t.fillType == kZcGiFillAlways ? L"always" : L"never") + L" marker=" +
           std::to_wstring(static_cast<long long>(t.selectionMarker));
    if (!c.points.empty()) {
      out += L" pts=";
      for (const ZcGePoint3d& p : c.points) out += pt(p);
    }
    // The world points are left out when the model transform is the identity, which keeps the text
    // of plain drawings short.
    if (!c.modelToWorld.isEqualTo(ZcGeMatrix3d())) {
      out += L" world=";
      for (const ZcGePoint3d& p : c.worldPoints) out += pt(p);
    }
    // Zero stands for a value that was not given, so the line shows only what matters for the
    // call. The sweep and direction below are treated alike.
    if (c.radius != 0.0) out += L" r=" + num(c.radius);
    if (c.sweep != 0.0) out += L" sweep=" + num(c.sweep);
    if (c.kind == GiCall::Arc || c.kind == GiCall::ArcThreePoints) out += L" type=" + std::to_wstring(c.arcType);
    if (c.hasNormal) out += L" normal=" + vec(c.normal);
    if (!c.direction.isZeroLength()) out += L" dir=" + vec(c.direction);
    if (c.kind == GiCall::Text || c.kind == GiCall::StyledText) {
      out += L" h=" + num(c.height) + L" wf=" + num(c.widthFactor) + L" obl=" + num(c.oblique) + L" \"" + c.text +
             L"\"";
    }
    if (c.kind == GiCall::Mesh) out += L" rows=" + std::to_wstring(c.rows) + L" cols=" + std::to_wstring(c.columns);
    // This is the length of the face list, the leading counts included: one four-sided face given
    // as 4, 0, 1, 2, 3 shows as 5.
    if (c.kind == GiCall::Shell) out += L" faces=" + std::to_wstring(c.faceList.size());
    // A marker of -1 means no subentity marker, so nothing is printed for it.
    if (c.kind == GiCall::Polyline && c.marker != -1) out += L" subent=" + std::to_wstring(static_cast<long long>(c.marker));
    out += c.result ? L" -> true\n" : L" -> false\n";
  }
  return out;
}

}  // namespace kxp
