// Proxy graphics: encoding of drawing commands and the capture of an
// entity's drawing.
#include <gi/ProxyGraphics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include <sys/mman.h>

#include <db/Database.h>
#include <db/EntityGraphicsCapture.h>
#include <db/Entity.h>
#include <db/SymbolTable.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>
#include <gi/ExtentsDraw.h>
#include <gi/Renderer.h>
#include <gi/TessellatingDraw.h>
#include <gi/WorldDraw.h>

namespace kxp {

// --- writer ---

ProxyGraphicsWriter::ProxyGraphicsWriter() = default;
// The blocks come from mmap and have no owner that frees them by itself, so they must be unmapped
// here.
ProxyGraphicsWriter::~ProxyGraphicsWriter() { release(); }

void ProxyGraphicsWriter::i32(std::int32_t v) {
  // Shifting an unsigned copy out byte by byte makes the data little-endian on any host, and keeps
  // the shifts of negative values well defined.
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  mCommand.insert(mCommand.end(), b, b + 4);
}

void ProxyGraphicsWriter::real(double v) {
  std::uint64_t u = 0;
  // The bit pattern is copied through memcpy because reading a double through an integer pointer
  // would break the aliasing rules. The reader's real() reverses these steps.
  std::memcpy(&u, &v, sizeof u);
  std::uint8_t b[8];
  for (int k = 0; k < 8; ++k) b[k] = static_cast<std::uint8_t>(u >> (8 * k));
  mCommand.insert(mCommand.end(), b, b + 8);
}

void ProxyGraphicsWriter::point(const ZcGePoint3d& p) {
  real(p.x);
  real(p.y);
  real(p.z);
}

void ProxyGraphicsWriter::vector(const ZcGeVector3d& v) {
  real(v.x);
  real(v.y);
  real(v.z);
}

// Starts a command in mCommand, the one buffer shared by all commands. The order is begin, the
// fields, then end; a second begin before end would throw the first command away. Clearing keeps
// the capacity, so later commands seldom allocate.
void ProxyGraphicsWriter::begin(Command type) {
  mCommand.clear();
  i32(0);  // the size, set by end()
  i32(type);
}

// Pads to a multiple of four and only then writes the size, so the size covers its own field, the
// type and the padding. Text "AB" makes 8 + 96 + 6 = 110 bytes and goes out as 112. The count
// rises after append has succeeded, so a failed allocation does not count a command.
void ProxyGraphicsWriter::end() {
  while (mCommand.size() % 4 != 0) mCommand.push_back(0);
  const auto size = static_cast<std::uint32_t>(mCommand.size());
  for (int k = 0; k < 4; ++k) mCommand[k] = static_cast<std::uint8_t>(size >> (8 * k));
  append(mCommand.data(), mCommand.size());
  ++mCount;
}

void ProxyGraphicsWriter::append(const std::uint8_t* p, std::size_t n) {
  // Small drawings stay in mHead and need no mapping. Once a block exists the head is closed for
  // good, even to a command that would fit, as the bytes would otherwise come out in the wrong
  // order.
  if (mBlocks.empty() && mHead.size() + n <= kHeadBytes) {
    mHead.insert(mHead.end(), p, p + n);
    mSize += n;
    return;
  }
  // A command may straddle blocks: each pass copies what fits in the last one and the rest goes to
  // a new block. Readers never see the seam because the blocks are joined on the way out.
  while (n > 0) {
    if (mBlocks.empty() || mBlocks.back().used == kBlockBytes) {
      // Its pages had at once (one call rather than a fault a page).
      void* m = ::mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                       -1, 0);
      if (m == MAP_FAILED) throw std::bad_alloc();
      mBlocks.push_back(Block{static_cast<std::uint8_t*>(m), 0});
    }
    Block& b = mBlocks.back();
    const std::size_t step = std::min(n, kBlockBytes - b.used);
    std::memcpy(b.data + b.used, p, step);
    b.used += step;
    mSize += step;
    p += step;
    n -= step;
  }
}

// Unmaps by the full block size, whatever part was used. The head, size and count are left alone,
// so this suits destruction and not a restart of the writer.
void ProxyGraphicsWriter::release() {
  for (const Block& b : mBlocks) ::munmap(b.data, kBlockBytes);
  mBlocks.clear();
}

void ProxyGraphicsWriter::circle(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal) {
  begin(kCircle);
  point(center);
  real(radius);
  vector(normal);
  end();
}

void ProxyGraphicsWriter::arc(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal,
                              const ZcGeVector3d& startVector, double sweep, std::int32_t arcType) {
  begin(kArc);
  point(center);
  real(radius);
  vector(normal);
  vector(startVector);
  real(sweep);
  i32(arcType);
  end();
}

void ProxyGraphicsWriter::polyline(const std::vector<ZcGePoint3d>& points) {
  begin(kPolyline);
  // 12 is the size, the type and the point count at four bytes each; 24 is three reals for each
  // point. Two points therefore take 60 bytes.
  mCommand.reserve(12 + 24 * points.size());
  i32(static_cast<std::int32_t>(points.size()));
  for (const ZcGePoint3d& p : points) point(p);
  end();
}

void ProxyGraphicsWriter::polygon(const std::vector<ZcGePoint3d>& points) {
  begin(kPolygon);
  mCommand.reserve(12 + 24 * points.size());
  i32(static_cast<std::int32_t>(points.size()));
  for (const ZcGePoint3d& p : points) point(p);
  end();
}

void ProxyGraphicsWriter::xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  begin(kXline);
  point(p1);
  point(p2);
  end();
}

void ProxyGraphicsWriter::ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  begin(kRay);
  point(p1);
  point(p2);
  end();
}

// The characters go out as UTF-16 with a terminating 0, whatever the width of wchar_t, after 96
// bytes of fixed fields.
void ProxyGraphicsWriter::text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction,
                               double height, double widthFactor, double oblique, const std::wstring& text) {
  begin(kUnicodeText);
  point(position);
  vector(normal);
  vector(direction);
  real(height);
  real(widthFactor);
  real(oblique);
  auto unit = [this](std::uint32_t u) {
    mCommand.push_back(static_cast<std::uint8_t>(u));
    mCommand.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (wchar_t ch : text) {
    auto c = static_cast<std::uint32_t>(ch);
    // An embedded 0 ends the text here, since the reader would stop at it anyway.
    if (c == 0) break;
    // Lone surrogates and values beyond Unicode become the replacement character, which keeps the
    // output well-formed UTF-16.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // Splits a character above 0xFFFF into a surrogate pair. 0x1F600 leaves 0xF600, whose upper
      // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  unit(0);
  end();
}

void ProxyGraphicsWriter::color(std::int32_t colorIndex) {
  begin(kColor);
  i32(colorIndex);
  end();
}

void ProxyGraphicsWriter::layer(std::int32_t index) {
  begin(kLayer);
  i32(index);
  end();
}

void ProxyGraphicsWriter::linetype(std::int32_t index) {
  begin(kLinetype);
  i32(index);
  end();
}

void ProxyGraphicsWriter::linetypeScale(double scale) {
  begin(kLinetypeScale);
  real(scale);
  end();
}

void ProxyGraphicsWriter::trueColor(std::uint32_t rgb) {
  begin(kTrueColor);
  // The top byte 0xC2 marks a true colour, and playback tests for it. Masking keeps stray upper
  // bits of rgb from changing that mark: 0x00FF8000 goes out as 0xC2FF8000.
  i32(static_cast<std::int32_t>(0xC2000000u | (rgb & 0xFFFFFFu)));
  end();
}

void ProxyGraphicsWriter::fill(bool on) {
  begin(kFill);
  i32(on ? 1 : 0);
  end();
}

void ProxyGraphicsWriter::lineWeight(std::int32_t weight) {
  begin(kLineWeight);
  i32(weight);
  end();
}

namespace {
// The header: the size of the whole data and the number of commands.
void setProxyGraphicsHeader(std::uint8_t* at, std::size_t total, int commands) {
  const auto size = static_cast<std::uint32_t>(total);
  const auto count = static_cast<std::uint32_t>(commands);
  for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(size >> (8 * k));
  for (int k = 0; k < 4; ++k) at[4 + k] = static_cast<std::uint8_t>(count >> (8 * k));
}
}  // namespace

// Assembles a copy and stamps the header into that copy, so the writer stays as it was and can
// take more commands.
std::vector<std::uint8_t> ProxyGraphicsWriter::bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(mSize);
  out.insert(out.end(), mHead.begin(), mHead.end());
  for (const Block& b : mBlocks) out.insert(out.end(), b.data, b.data + b.used);
  setProxyGraphicsHeader(out.data(), out.size(), mCount);
  return out;
}

namespace {
#ifndef MADV_POPULATE_WRITE
// Older system headers lack this Linux constant. A kernel that does not know it makes madvise
// fail, which populate ignores.
#define MADV_POPULATE_WRITE 23
#endif
// The pages of fresh memory about to be written, had in one call rather
// than a fault a page (nothing happens where the system cannot).
void populate(std::uint8_t* at, std::size_t n) {
  constexpr std::uintptr_t kPage = 4096;
  // Rounds the start up and the end down, so only pages lying wholly inside the range are touched.
  // From 0x1100 over 0x3000 bytes that is 0x2000 to 0x4000, two pages; a range holding no full
  // page does nothing.
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(at) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(at) + n) & ~(kPage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}
}  // namespace

// Hands the finished data over and leaves the writer empty and ready for a new drawing. Unlike
// bytes(), it gives up the writer's own storage on the way.
void ProxyGraphicsWriter::takeBytes(std::vector<std::uint8_t>& out) {
  // Stamped first, because mHead is moved or copied away below and the header sits in its first
  // eight bytes.
  setProxyGraphicsHeader(mHead.data(), mSize, mCount);
  if (mBlocks.empty()) {
    out = std::move(mHead);
  } else {
    // Copied out once, into room of the exact size, each block given back
    // as soon as it is copied: the data is held about once throughout.
    std::vector<std::uint8_t>().swap(out);
    // With the full size reserved the inserts below do not reallocate, so the address handed to
    // populate is the one the block is copied to.
    out.reserve(mSize);
    out.insert(out.end(), mHead.begin(), mHead.end());
    std::vector<std::uint8_t>().swap(mHead);
    for (Block& b : mBlocks) {
      // The room a block goes to is had just before (had all at once, it
      // would be held beside the blocks not yet copied).
      populate(out.data() + out.size(), b.used);
      out.insert(out.end(), b.data, b.data + b.used);
      ::munmap(b.data, kBlockBytes);
      b.data = nullptr;
    }
    mBlocks.clear();
  }
  // Puts the blank header back. The size starts at the header's length because the total in the
  // header counts the header too.
  mHead.assign(kHeaderBytes, 0);
  mSize = kHeaderBytes;
  mCount = 0;
}

// --- capture ---

namespace {

bool proxyGraphicsFinitePoint(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The layers of a drawing in table order: a layer command names a layer
// by its place here (the order of the LAYER table of a DXF file).
std::vector<ZcDbObjectId> tableOrder(ZcDbDatabase* db, bool linetypes) {
  std::vector<ZcDbObjectId> out;
  // No database gives an empty order, on which the encoder writes no layer or line type commands
  // at all.
  if (db == nullptr) return out;
  ZcDbObject* table = nullptr;
  if (zcdbOpenObject(table, linetypes ? db->linetypeTableId() : db->layerTableId(), ZcDb::kForRead) != Zcad::eOk)
    return out;
  // A table of an unexpected class leaves the list empty, yet it must still be closed below since
  // it was opened.
  if (const ZcDbSymbolTable* t = ZcDbSymbolTable::cast(table)) {
    const ZcDbObjectIdArray ids = t->recordIds(false);
    out.assign(ids.begin(), ids.end());
  }
  table->close();
  return out;
}

// Tells whether an id names the layer "0". A null id, or one that cannot be opened, counts as not
// being it; the record is closed again before returning.
bool isLayerZero(const ZcDbObjectId& id) {
  if (id.isNull()) return false;
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return false;
  bool zero = false;
  if (const ZcDbSymbolTableRecord* rec = ZcDbSymbolTableRecord::cast(obj)) {
    const wchar_t* name = rec->getName();
    zero = name != nullptr && name[0] == L'0' && name[1] == 0;
  }
  obj->close();
  return zero;
}

// Encodes what the tessellating draw hands over, as the pictures get it:
// transforms applied, clip boundaries cut, nested drawables resolved (an
// entity on layer "0" inside one takes the layer of the drawable that
// draws it, by-block colours and line weights that drawable's).
class Encoder : public PrimitiveSink, public NestingListener {
public:
  Encoder(ProxyGraphicsWriter& w, std::vector<ZcDbObjectId> layers, std::vector<ZcDbObjectId> linetypes,
          ZcDbDatabase* db)
      : mW(w), mLayers(std::move(layers)), mLinetypes(std::move(linetypes)) {
    if (db != nullptr) {
      mByBlock = db->byBlockLinetype();
      mContinuous = db->continuousLinetype();
    }
  }

  // Writes an open or closed run of points as one polyline. A run holding a non-finite coordinate
  // is dropped whole, before any traits are written, so no state changes for a primitive that
  // never appears.
  void chain(const std::vector<ZcGePoint3d>& points, bool closed, const TraitsState& traits) override {
    if (points.empty() || !allFinite(points)) return;
    std::vector<ZcGePoint3d> pts = points;
    if (pts.size() == 1) pts.push_back(pts[0]);  // a dot
    // The format has no closed flag, so the first point is repeated at the end. Two points or a
    // dot gain nothing from it and are left as they are.
    if (closed && pts.size() > 2) pts.push_back(pts[0]);
    write(traits, false);
    mW.polyline(pts);
  }

  void ring(const std::vector<ZcGePoint3d>& points, const TraitsState& traits) override {
    // Fewer than three points enclose no area. The test comes before write, which would otherwise
    // switch fill on for nothing.
    if (points.size() < 3 || !allFinite(points)) return;
    write(traits, true);
    mW.polygon(points);
  }

  void text(const PlacedText& t, const TraitsState& traits) override {
    if (!proxyGraphicsFinitePoint(t.origin) || t.chars.empty()) return;
    // The normal is derived from the two axes, so parallel or zero axes leave no plane to write in
    // and the text is skipped.
    const ZcGeVector3d n = t.xAxis.crossProduct(t.yAxis);
    if (n.isZeroLength() || t.xAxis.isZeroLength()) return;
    write(traits, false);
    // The command has no field for tracking, so it is folded into the width factor: width 0.8 with
    // tracking 1.5 goes out as 1.2.
    mW.text(t.origin, n.normal(), t.xAxis.normal(), t.height, t.widthFactor * t.tracking, t.oblique, t.chars);
  }

  void infiniteLine(const ZcGePoint3d& base, const ZcGeVector3d& dir, bool ray, const TraitsState& traits) override {
    if (!proxyGraphicsFinitePoint(base) || dir.isZeroLength()) return;
    write(traits, false);
    // Both commands carry two points rather than a direction, hence the second point one dir away
    // from the base.
    if (ray) mW.ray(base, base + dir);
    else mW.xline(base, base + dir);
  }

  // An arc is circular when u and v have equal length and are perpendicular, each within a
  // tolerance relative to the radius, so that large and tiny arcs are judged alike.
  void arc(const ArcForm& a, const TraitsState& traits, double deviation) override {
    const double r = a.u.length();
    const ZcGeVector3d n = a.u.crossProduct(a.v);
    // Circular arcs go out as such, others (a transform made them
    // elliptic) as their chord points.
    if (!(r > 0.0) || n.isZeroLength() || std::fabs(a.v.length() - r) > 1e-9 * r ||
        std::fabs(a.u.dotProduct(a.v)) > 1e-9 * r * r || !proxyGraphicsFinitePoint(a.center)) {
      // The base class breaks the curve into points, which come back through chain; traits are
      // written there and not here.
      PrimitiveSink::arc(a, traits, deviation);
      return;
    }
    write(traits, false);
    ZcGeVector3d normal = n.normal(), start = a.u / r;
    // A clockwise arc in the XY plane goes out counter-clockwise from its
    // end, about +Z, as plan drawings have their arcs.
    if (normal.z < 0.0 && normal.isParallelTo(ZcGeVector3d::kZAxis)) {
      normal = ZcGeVector3d::kZAxis;
      start = (a.endPoint() - a.center) / r;
    }
    // A full turn has no meaningful start, so it goes out as the shorter circle command. The small
    // margin catches sweeps that rounding left just under 2 pi.
    if (a.sweep >= 2.0 * M_PI - 1e-12) mW.circle(a.center, r, normal);
    else mW.arc(a.center, r, normal, start, a.sweep, kZcGiArcSimple);
  }

  // Resolves the traits of the drawable about to be entered against the level around it and pushes
  // the result. As each level is already resolved, a by-block lookup needs only the top of the
  // stack.
  void beginNested(const TraitsState& outer) override {
    Context c;
    c.layer = effectiveLayer(outer.layer);
    c.color = outer.color.isByBlock() && !mNested.empty() ? mNested.back().color : outer.color;
    c.weight = outer.lineWeight == ZcDb::kLnWtByBlock && !mNested.empty() ? mNested.back().weight : outer.lineWeight;
    c.linetype = resolvedLinetype(outer.linetype);
    c.linetypeScale = outer.linetypeScale;
    // Pushed last: the lookups above read mNested.back(), which must still be the enclosing level.
    mNested.push_back(c);
  }
  void endNested() override {
    // The guard makes an unmatched end harmless, as pop_back on an empty vector is undefined.
    if (!mNested.empty()) mNested.pop_back();
  }

private:
  struct Context {
    ZcDbObjectId layer;
    ZcCmEntityColor color;
    ZcDb::LineWeight weight = ZcDb::kLnWtByLayer;
    ZcDbObjectId linetype;
    double linetypeScale = 1.0;
  };

  // A line type as the pictures take it: none or by block inside a nested
  // drawable is that drawable's, none at the top is continuous.
  ZcDbObjectId resolvedLinetype(const ZcDbObjectId& id) const {
    if (id.isNull() || id == mByBlock) {
      if (!mNested.empty()) return mNested.back().linetype;
      // At the top level by block is kept as it is, because there is no enclosing drawable to take
      // a line type from.
      return id.isNull() ? mContinuous : id;
    }
    return id;
  }

  static bool allFinite(const std::vector<ZcGePoint3d>& pts) {
    for (const ZcGePoint3d& p : pts)
      if (!proxyGraphicsFinitePoint(p)) return false;
    return true;
  }

  // Remembers the answer for each id, so a layer record is opened once and not for every primitive
  // on it.
  bool zero(const ZcDbObjectId& id) {
    const auto it = mZero.find(id);
    if (it != mZero.end()) return it->second;
    return mZero.emplace(id, isLayerZero(id)).first->second;
  }

  ZcDbObjectId effectiveLayer(const ZcDbObjectId& id) {
    // Outside any nested drawable, or where that drawable has no layer itself, the id passes
    // through unchanged.
    if (mNested.empty() || mNested.back().layer.isNull()) return id;
    return id.isNull() || zero(id) ? mNested.back().layer : id;
  }

  // The traits commands before a primitive whose traits differ from the
  // last ones written.
  void write(const TraitsState& raw, bool fill) {
    // Works on resolved values, not raw ones. Two primitives with different raw traits but the
    // same result, say by block under a red drawable and plain red, share a single colour command.
    ZcDbObjectId layerId = effectiveLayer(raw.layer);
    ZcCmEntityColor color = raw.color;
    ZcDb::LineWeight lineWeight = raw.lineWeight;
    if (!mNested.empty()) {
      if (color.isByBlock()) color = mNested.back().color;
      if (lineWeight == ZcDb::kLnWtByBlock) lineWeight = mNested.back().weight;
    }
    if (!mLayers.empty() && (!mStarted || layerId != mLayer)) {
      const auto at = std::find(mLayers.begin(), mLayers.end(), layerId);
      // A layer the table does not hold (none set): the first, "0".
      const auto index = static_cast<std::int32_t>(at == mLayers.end() ? 0 : at - mLayers.begin());
      // Two ids can lead to the same index, as unknown layers all fall to 0, so the index is
      // compared as well before a command is written.
      if (!mStarted || index != mLayerIndex) mW.layer(index);
      mLayer = layerId;
      mLayerIndex = index;
    }
    if (color.isByColor()) {
      const std::uint32_t rgb = (static_cast<std::uint32_t>(color.red()) << 16) |
                                (static_cast<std::uint32_t>(color.green()) << 8) | color.blue();
      // Testing mTrue matters when the colour kind changes: after an index colour the same rgb as
      // before must be stated again, since the index command replaced it.
      if (!mStarted || !mTrue || rgb != mRgb) {
        mW.trueColor(rgb);
        mTrue = true;
        mRgb = rgb;
      }
    } else {
      const std::int32_t index = color.colorIndex();
      if (!mStarted || mTrue || index != mColor) {
        mW.color(index);
        mColor = index;
        mTrue = false;
      }
    }
    // Colour and line weight are stated before the first primitive: a
    // reader's start values (by layer) need not be the entity's.
    const auto weight = static_cast<std::int32_t>(lineWeight);
    if (!mStarted || weight != mWeight) {
      mW.lineWeight(weight);
      mWeight = weight;
    }
    if (!mLinetypes.empty()) {
      // An empty line type list skips this block, so neither line type nor scale commands are
      // written then.
      const ZcDbObjectId ltId = resolvedLinetype(raw.linetype);
      const auto at = std::find(mLinetypes.begin(), mLinetypes.end(), ltId);
      if (at != mLinetypes.end()) {
        const auto index = static_cast<std::int32_t>(at - mLinetypes.begin());
        if (!mStarted || index != mLinetypeIndex) mW.linetype(index);
        mLinetypeIndex = index;
      }
      // Inside a nested drawable the scales multiply, as the pictures do.
      double scale = raw.linetypeScale;
      if (!mNested.empty()) scale *= mNested.back().linetypeScale;
      // A scale that is zero, negative or not finite is left out, and the one written before stays
      // in force.
      if (std::isfinite(scale) && scale > 0.0 && (!mStarted || scale != mLinetypeScale)) {
        mW.linetypeScale(scale);
        mLinetypeScale = scale;
      }
    }
    // Compared without mStarted, so the data relies on a reader starting with fill off: an
    // unfilled first primitive writes no fill command.
    if (fill != mFill) {
      mW.fill(fill);
      mFill = fill;
    }
    mStarted = true;
  }

  ProxyGraphicsWriter& mW;
  std::vector<ZcDbObjectId> mLayers;
  std::vector<ZcDbObjectId> mLinetypes;
  ZcDbObjectId mByBlock, mContinuous;
  // No table place is -1, so the first line type found is written even when earlier primitives had
  // none.
  std::int32_t mLinetypeIndex = -1;
  double mLinetypeScale = 1.0;
  std::vector<Context> mNested;
  std::map<ZcDbObjectId, bool> mZero;
  ZcDbObjectId mLayer;
  std::int32_t mLayerIndex = 0;
  // While this is false the values below are not yet in the data, and write states colour and line
  // weight even where they equal these defaults.
  bool mStarted = false;
  bool mTrue = false;
  std::uint32_t mRgb = 0;
  std::int32_t mColor = 256;
  std::int32_t mWeight = ZcDb::kLnWtByLayer;
  bool mFill = false;
};

// Drawings larger than this many units get chords no further than this
// share of their size from their curves (curves other than circular arcs).
constexpr double kChordShare = 1.0 / 4000.0;

}  // namespace

// Draws the entity into a writer and returns the encoded commands. The result is false, with bytes
// left empty, for a null entity or one that draws nothing.
bool CaptureProxyGraphics(const ZcDbEntity* entity, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (entity == nullptr) return false;
  // The draw interfaces take a non-const entity, hence the cast; drawing runs on the caller's own
  // object and not on a copy.
  auto* target = const_cast<ZcDbEntity*>(entity);
  // Masks take the background of the pictures, white, as in our own.
  const SwapScreenBackgroundsFunc swap = GetSwapScreenBackgroundsFunc();
  ScreenBackgrounds saved;
  // The swap returns the former backgrounds, which are put back after the drawing. Both the
  // measuring and the recording run between the two swaps.
  if (swap != nullptr) saved = swap(ScreenBackgrounds{0xFFFFFF, 0xFFFFFF});
  ProxyGraphicsWriter w;
  {
    // A separate pass measures the entity first, because the chord deviation has to be known
    // before recording starts.
    const ZcDbExtents size = ExtentsDraw::of(target);
    Encoder enc(w, tableOrder(entity->database(), false), tableOrder(entity->database(), true), entity->database());
    TessellatingDraw draw(enc);
    draw.engine().regenType = kZcGiSaveWorldDrawForProxy;
    // Without the listener the encoder would not hear of nested drawables, and by-block traits and
    // layer "0" inside them would stay unresolved.
    draw.engine().listener = &enc;
    if (!size.isEmpty()) {
      // The deviation is only ever lowered. A diagonal of 8 units caps it at 0.002, and an engine
      // value already finer than that stays. Empty or infinite extents leave it alone.
      const ZcGeVector3d diagonal = size.maxPoint() - size.minPoint();
      if (std::isfinite(diagonal.length()) && diagonal.length() > 0.0)
        draw.engine().deviation = std::min(draw.engine().deviation, diagonal.length() * kChordShare);
    }
    draw.drawTopLevel(target);
  }
  if (swap != nullptr) swap(saved);
  if (w.commandCount() == 0) return false;
  w.takeBytes(bytes);
  return true;
}

// --- playback ---

namespace {

class CommandReader {
public:
  CommandReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
  // Phrased as a subtraction so that a huge n cannot overflow the sum mAt + n. It holds as long as
  // mAt does not pass mSize.
  bool has(std::size_t n) const { return n <= mSize - mAt; }
  // Reads the little-endian form the writer makes. There is no bounds check inside, so callers ask
  // has(4) first.
  std::int32_t i32() {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(mData[mAt + k]) << (8 * k);
    mAt += 4;
    return static_cast<std::int32_t>(u);
  }
  double real() {
    std::uint64_t u = 0;
    for (int k = 0; k < 8; ++k) u |= static_cast<std::uint64_t>(mData[mAt + k]) << (8 * k);
    mAt += 8;
    double d = 0.0;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  ZcGePoint3d point() {
    // x and y are read into locals because C++ does not fix the order in which arguments are
    // evaluated; three real() calls in the argument list could swap coordinates.
    const double x = real(), y = real();
    return ZcGePoint3d(x, y, real());
  }
  ZcGeVector3d vector() {
    const double x = real(), y = real();
    return ZcGeVector3d(x, y, real());
  }
  std::size_t remaining() const { return mSize - mAt; }
  // UTF-16 up to its terminating 0 or the end of the data.
  std::wstring utf16() {
    std::wstring out;
    while (has(2)) {
      std::uint32_t u = mData[mAt] | (static_cast<std::uint32_t>(mData[mAt + 1]) << 8);
      mAt += 2;
      if (u == 0) break;
      if (u >= 0xD800 && u <= 0xDBFF && has(2)) {
        const std::uint32_t lo = mData[mAt] | (static_cast<std::uint32_t>(mData[mAt + 1]) << 8);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          mAt += 2;
          // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        } else {
          // Only the high half is consumed, so the unit after it is read on the next pass as a
          // character of its own.
          u = 0xFFFD;
        }
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        u = 0xFFFD;
      }
      out.push_back(static_cast<wchar_t>(u));
    }
    return out;
  }

private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mAt = 0;
};

bool playFinite(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool playFinite(const ZcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Most points of one polyline or polygon a command may carry (the data's
// size bounds it too).
constexpr std::int32_t kMaxPlayedPoints = 1 << 22;

// Plays the point list shared by polylines and polygons. A bad count or any non-finite coordinate
// drops the whole command and not just the point.
void playPoints(CommandReader& r, ZcGiWorldDraw* mode, bool polygon) {
  if (!r.has(4)) return;
  const std::int32_t n = r.i32();
  // The count is checked against the bytes present before the vector is sized, so a false count
  // cannot cause a large allocation. With 50 bytes left at most two points are accepted.
  if (n < 1 || n > kMaxPlayedPoints || static_cast<std::size_t>(n) > r.remaining() / 24) return;
  std::vector<ZcGePoint3d> pts(static_cast<std::size_t>(n));
  for (ZcGePoint3d& p : pts) {
    p = r.point();
    if (!playFinite(p)) return;
  }
  const auto count = static_cast<Adesk::UInt32>(pts.size());
  if (polygon) {
    if (count >= 3) mode->geometry().polygon(count, pts.data());
  } else {
    // A polyline of one point is a dot.
    if (count == 1) pts.push_back(pts[0]);
    mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
  }
}

// Turns one command into a call on the drawing context. A payload that is too short or out of
// range is skipped without an error, and the caller goes on with the next command. Trait commands
// act on the shared traits and hold for the primitives after them.
void playCommand(std::int32_t type, CommandReader& r, ZcGiWorldDraw* mode, const std::vector<ZcDbObjectId>& layers,
                 const std::vector<ZcDbObjectId>& linetypes) {
  ZcGiSubEntityTraits& t = mode->subEntityTraits();
  switch (type) {
    case ProxyGraphicsWriter::kCircle: {
      // 56 bytes are the centre (24), the radius (8) and the normal (24).
      if (!r.has(56)) return;
      const ZcGePoint3d c = r.point();
      const double radius = r.real();
      const ZcGeVector3d n = r.vector();
      if (playFinite(c) && playFinite(n) && std::isfinite(radius) && radius > 0.0 && !n.isZeroLength())
        mode->geometry().circle(c, radius, n.normal());
      return;
    }
    case ProxyGraphicsWriter::kCircle3P: {
      if (!r.has(72)) return;
      const ZcGePoint3d a = r.point(), b = r.point(), c = r.point();
      if (playFinite(a) && playFinite(b) && playFinite(c)) mode->geometry().circle(a, b, c);
      return;
    }
    case ProxyGraphicsWriter::kArc: {
      if (!r.has(84)) return;
      const ZcGePoint3d c = r.point();
      const double radius = r.real();
      const ZcGeVector3d n = r.vector(), s = r.vector();
      const double sweep = r.real();
      const std::int32_t arcType = r.has(4) ? r.i32() : 0;
      if (!playFinite(c) || !playFinite(n) || !playFinite(s) || !std::isfinite(radius) || !std::isfinite(sweep) ||
          !(radius > 0.0) || n.isZeroLength() || s.isZeroLength())
        return;
      const auto kind = arcType >= 0 && arcType <= 2 ? static_cast<ZcGiArcType>(arcType) : kZcGiArcSimple;
      mode->geometry().circularArc(c, radius, n.normal(), s.normal(), sweep, kind);
      return;
    }
    case ProxyGraphicsWriter::kArc3P: {
      if (!r.has(72)) return;
      const ZcGePoint3d a = r.point(), b = r.point(), c = r.point();
      // The arc type may be missing at the end of the data and then counts as 0; a value outside 0
      // to 2 falls back to the simple arc below.
      const std::int32_t arcType = r.has(4) ? r.i32() : 0;
      const auto kind = arcType >= 0 && arcType <= 2 ? static_cast<ZcGiArcType>(arcType) : kZcGiArcSimple;
      if (playFinite(a) && playFinite(b) && playFinite(c)) mode->geometry().circularArc(a, b, c, kind);
      return;
    }
    case ProxyGraphicsWriter::kPolyline: playPoints(r, mode, false); return;
    case ProxyGraphicsWriter::kPolygon: playPoints(r, mode, true); return;
    case ProxyGraphicsWriter::kXline:
    case ProxyGraphicsWriter::kRay: {
      if (!r.has(48)) return;
      const ZcGePoint3d a = r.point(), b = r.point();
      // Coinciding points give no direction to extend the line in.
      if (!playFinite(a) || !playFinite(b) || a.isEqualTo(b)) return;
      if (type == ProxyGraphicsWriter::kXline) mode->geometry().xline(a, b);
      else mode->geometry().ray(a, b);
      return;
    }
    case ProxyGraphicsWriter::kUnicodeText: {
      // Covers the position, normal and direction at 24 bytes each and three reals at 8. The
      // string behind them is not counted, since utf16() checks its own bounds.
      if (!r.has(96)) return;
      const ZcGePoint3d p = r.point();
      const ZcGeVector3d n = r.vector(), d = r.vector();
      const double height = r.real(), width = r.real(), oblique = r.real();
      const std::wstring text = r.utf16();
      if (!playFinite(p) || !playFinite(n) || !playFinite(d) || !std::isfinite(height) || !std::isfinite(width) ||
          !std::isfinite(oblique) || n.isZeroLength() || d.isZeroLength())
        return;
      // A width factor of zero or less is replaced by 1.0, so the text is still drawn.
      mode->geometry().text(p, n.normal(), d.normal(), height, width > 0.0 ? width : 1.0, oblique, text.c_str());
      return;
    }
    case ProxyGraphicsWriter::kColor: {
      if (!r.has(4)) return;
      const std::int32_t c = r.i32();
      // Checked before the cast, which would fold an out-of-range number into a valid-looking
      // 16-bit index: 65537 would become 1.
      if (c >= 0 && c <= 256) t.setColor(static_cast<Adesk::UInt16>(c));
      return;
    }
    case ProxyGraphicsWriter::kTrueColor: {
      if (!r.has(4)) return;
      const auto raw = static_cast<std::uint32_t>(r.i32());
      const std::uint32_t method = raw >> 24;
      // The top byte says how the rest is to be read. 0xC2FF8000 is a true colour of 0xFF8000,
      // while 0xC3000005 selects colour index 5. Other top bytes leave the colour unchanged.
      if (method == 0xC2) {
        ZcCmEntityColor c;
        c.setTrueColor(raw & 0xFFFFFF);
        t.setTrueColor(c);
      } else if (method == 0xC0) {
        t.setColor(256);
      } else if (method == 0xC1) {
        t.setColor(0);
      } else if (method == 0xC3 && (raw & 0xFFFF) <= 255) {
        t.setColor(static_cast<Adesk::UInt16>(raw & 0xFFFF));
      }
      return;
    }
    case ProxyGraphicsWriter::kLayer: {
      if (!r.has(4)) return;
      const std::int32_t i = r.i32();
      // The index refers to the table order of the database being played into, so data from
      // another drawing may land on a different layer. An index past the table keeps the current
      // layer.
      if (i >= 0 && static_cast<std::size_t>(i) < layers.size()) t.setLayer(layers[static_cast<std::size_t>(i)]);
      return;
    }
    case ProxyGraphicsWriter::kLinetype: {
      if (!r.has(4)) return;
      const std::int32_t i = r.i32();
      if (i >= 0 && static_cast<std::size_t>(i) < linetypes.size())
        t.setLineType(linetypes[static_cast<std::size_t>(i)]);
      return;
    }
    case ProxyGraphicsWriter::kLinetypeScale: {
      if (!r.has(8)) return;
      const double scale = r.real();
      if (std::isfinite(scale) && scale > 0.0) t.setLineTypeScale(scale);
      return;
    }
    case ProxyGraphicsWriter::kFill: {
      if (!r.has(4)) return;
      t.setFillType(r.i32() != 0 ? kZcGiFillAlways : kZcGiFillNever);
      return;
    }
    case ProxyGraphicsWriter::kLineWeight: {
      if (!r.has(4)) return;
      const std::int32_t w = r.i32();
      if (w >= -3 && w <= 211) t.setLineWeight(static_cast<ZcDb::LineWeight>(w));
      return;
    }
    // Unknown types are passed over; their size field still lets the caller step to the next
    // command.
    default: return;
  }
}

}  // namespace

// Checks the framing and plays the commands in order. False means a null context or broken
// framing, but commands before the break have already been drawn by then.
bool PlayProxyGraphics(const std::vector<std::uint8_t>& bytes, ZcGiWorldDraw* mode, ZcDbDatabase* db) {
  if (mode == nullptr || bytes.size() < 8) return false;
  CommandReader head(bytes.data(), bytes.size());
  const auto total = static_cast<std::uint32_t>(head.i32());
  const std::int32_t count = head.i32();
  // The stated total may be smaller than the buffer, in which case the bytes after it are ignored.
  // It may not be larger, as the loop bounds its reads by it.
  if (total < 8 || total > bytes.size() || count < 0) return false;
  const std::vector<ZcDbObjectId> layers = tableOrder(db, false), linetypes = tableOrder(db, true);
  std::size_t at = 8;
  for (std::int32_t i = 0; i < count; ++i) {
    // at never exceeds total, since it grows only by sizes checked below, so the unsigned
    // subtraction cannot wrap.
    if (total - at < 8) return false;
    CommandReader cmd(bytes.data() + at, total - at);
    const auto size = static_cast<std::uint32_t>(cmd.i32());
    const std::int32_t type = cmd.i32();
    // The size includes its own eight leading bytes. Rejecting less than that also keeps size - 8
    // from wrapping and guarantees that each pass moves forward.
    if (size < 8 || size > total - at) return false;
    // The reader gets just this command's payload, so has() and utf16() measure against its end
    // and not that of the whole data.
    CommandReader data(bytes.data() + at + 8, size - 8);
    playCommand(type, data, mode, layers, linetypes);
    at += size;
    // An abort by the context is a normal end and still returns true.
    if (mode->regenAbort()) break;
  }
  return true;
}

namespace {

bool drawingExtentsOf(const ZcDbEntity* entity, ZcDbExtents& extents) {
  if (entity == nullptr) return false;
  // extents is overwritten even when the result is false, so callers should not count on their old
  // value surviving.
  extents = ExtentsDraw::of(const_cast<ZcDbEntity*>(entity));
  return !extents.isEmpty();
}

// The comma expression makes the three registrations during static initialisation, before main in
// a plain program; the constant itself only gives them a place to run. Hooks needed earlier, from
// other static initialisers, may not be set yet.
const bool kCaptureRegistered = (SetEntityGraphicsCapture(&CaptureProxyGraphics),
                                 SetEntityGraphicsPlayback(&PlayProxyGraphics),
                                 SetEntityDrawingExtents(&drawingExtentsOf), true);
}  // namespace

}  // namespace kxp
