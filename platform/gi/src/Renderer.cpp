// The SVG / PNG renderer: a scene of world-space shapes with resolved
// colours, stroke widths and dash patterns, written as SVG or drawn through
// cairo.
#include <gi/Renderer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include <cairo.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTableRecord.h>
#include <db/AtomicFile.h>
#include <gi/AciPalette.h>
#include <gi/EntityDrawable.h>
#include <gi/ExtentsDraw.h>
#include <gi/TessellatingDraw.h>

namespace kxp {

namespace {

// Cap height of the output font (DejaVu Sans) as a fraction of its em size:
// the font size that makes capitals as tall as the text height.
constexpr double kCapHeightEm = 0.73;

// One item of the scene, its style already resolved, so the writers need no database. `kind`
// decides which fields count: chains and rings use points, text uses text, and lines use base, dir
// and ray.
struct Shape {
  enum Kind { kChain, kRing, kText, kLine } kind = kChain;
  std::vector<ZcGePoint3d> points;
  bool closed = false;
  PlacedText text;
  ZcGePoint3d base;
  ZcGeVector3d dir;
  bool ray = false;
  std::uint32_t rgb = 0;
  double alpha = 1.0;
  double weightMm = 0.25;
  std::vector<double> pattern;  // line type: dash (> 0), gap (< 0), dot (0), world units
};

// What the scene remembers of a layer. The defaults are also the answer for a layer that cannot be
// opened: visible, but with `found` false, so that colour and weight fall back to other sources.
struct LayerInfo {
  ZcCmEntityColor color;
  ZcDb::LineWeight weight = ZcDb::kLnWtByLwDefault;
  ZcDbObjectId linetype;
  bool visible = true;
  bool found = false;
  bool zero = false;  // layer "0"
};

// The resolved properties of an enclosing drawable (for by-block values).
struct BlockContext {
  ZcDbObjectId layer;  // the layer that entities on layer "0" inside take
  std::uint32_t rgb;
  double weightMm;
  ZcDbObjectId linetype;
  double linetypeScale;
};

std::string utf8(const std::wstring& w) {
  std::string out;
  for (wchar_t wc : w) {
    const std::uint32_t c = static_cast<std::uint32_t>(wc);
    // Each wchar_t is taken as one whole code point. Surrogates and values above 0x10FFFF have no
    // valid UTF-8 form and are dropped.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes: U+00E9 gives 0xC3 0xA9, the upper bits 3 in the first byte and the lower six
      // bits 0x29 in the second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes: U+20AC gives 0xE2 0x82 0xAC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes: U+1F600 gives 0xF0 0x9F 0x98 0x80.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string xmlEscape(const std::wstring& text) {
  std::wstring clean;
  for (wchar_t c : text) {
    if (c < 0x20 && c != L'\t') continue;  // not allowed in XML 1.0
    clean += c;
  }
  std::string s = utf8(clean), out;
  // Escaping byte by byte works after the conversion because the bytes of a multi-byte UTF-8
  // character are all 0x80 or above and cannot be mistaken for one of these marks.
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string hexColor(std::uint32_t rgb) {
  // Room for the hash sign, six digits and the terminator. The mask below keeps larger values from
  // needing more digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return buf;
}

// Liang-Barsky: the parameter range of base + t dir inside the rectangle.
bool clipToRect(const ZcGePoint3d& base, const ZcGeVector3d& dir, double t0, double t1, const ZcGePoint2d& lo,
                const ZcGePoint2d& hi, double& a, double& b) {
  // The caller's range is the starting point: 0 to infinity for a ray, minus infinity to infinity
  // for a line. The four sides can only narrow it.
  a = t0;
  b = t1;
  // For side i a point at parameter t is inside when p[i] * t <= q[i]. The sides are left, right,
  // bottom and top.
  const double p[4] = {-dir.x, dir.x, -dir.y, dir.y};
  const double q[4] = {base.x - lo.x, hi.x - base.x, base.y - lo.y, hi.y - base.y};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this side: it is either wholly outside or not limited by it. This
    // also avoids a division by zero.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the line enters across this side, otherwise it leaves. With base (5,5),
    // direction (1,0) and a rectangle from 0 to 10, the left side gives a = -5 and the right side
    // b = 5.
    if (p[i] < 0.0) a = std::max(a, r);
    else b = std::min(b, r);
  }
  // A line that merely touches a corner has a == b and counts as not visible.
  return a < b;
}

// One function for the whole program. While it is null, drawTop leaves the screen backgrounds as
// they are.
SwapScreenBackgroundsFunc g_swapScreenBackgrounds = nullptr;

}  // namespace

// Collects the picture. TessellatingDraw delivers simple shapes through the PrimitiveSink methods,
// and the engine reports entry to and exit from nested drawables through NestingListener. Styles
// are resolved on arrival, using the stack of enclosing blocks at that moment. Shapes keep their
// order of arrival, so later ones are painted over earlier ones.
struct Renderer::Scene : PrimitiveSink, NestingListener {
  RenderOptions options;
  std::vector<Shape> shapes;
  ZcDbExtents extents;
  RenderStats stats;
  // A stack with the innermost enclosing drawable last. It is empty while a top-level drawable
  // draws directly.
  std::vector<BlockContext> blocks;
  // This and `patterns` are filled on first use and not refreshed, so a later change to a layer or
  // line type shows only after Renderer::clear().
  std::map<ZcDbObjectId, LayerInfo> layers;
  std::map<ZcDbObjectId, std::vector<double>> patterns;
  double globalLtScale = 1.0;

  // Black on a light background and white on a dark one, so the foreground colour stays readable.
  std::uint32_t foreground() const { return AciPalette::isLight(options.background) ? 0x000000 : 0xFFFFFF; }
  double defaultWeight() const { return options.defaultLineWeightMm; }

  // Looks a layer up once and remembers the answer, failures included. The reference stays valid
  // when further layers are added, because inserting into a std::map does not move its elements.
  const LayerInfo& layer(const ZcDbObjectId& id) {
    auto it = layers.find(id);
    if (it != layers.end()) return it->second;
    LayerInfo info;
    ZcDbLayerTableRecord* rec = nullptr;
    if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
      info.color = rec->entityColor();
      info.weight = rec->lineWeight();
      info.linetype = rec->linetypeObjectId();
      info.visible = !rec->isOff() && !rec->isFrozen();
      info.found = true;
      const wchar_t* name = rec->getName();
      // Only the exact name "0" counts; the test of the second character rules out names such as
      // "01". The name is read before the record is closed.
      info.zero = name != nullptr && name[0] == L'0' && name[1] == 0;
      rec->close();
    }
    return layers.emplace(id, info).first->second;
  }

  // The layer whose properties an entity takes: inside a block reference (or
  // any nested drawable), an entity on layer "0" is drawn as if it were on
  // the reference's layer; elsewhere its own layer.
  ZcDbObjectId effectiveLayer(const ZcDbObjectId& id) {
    // Example: inside a reference on layer WALLS, an entity on "0" gets WALLS while one on DOORS
    // keeps DOORS. At top level the id comes back unchanged.
    if (blocks.empty() || id.isNull() || blocks.back().layer.isNull()) return id;
    return layer(id).zero ? blocks.back().layer : id;
  }

  std::uint32_t colorOf(const ZcCmEntityColor& c, const ZcDbObjectId& layerId) {
    switch (c.colorMethod()) {
      case ZcCmEntityColor::kByColor: return c.trueColor() & 0xFFFFFF;
      case ZcCmEntityColor::kForeground: return foreground();
      case ZcCmEntityColor::kByBlock: return blocks.empty() ? foreground() : blocks.back().rgb;
      case ZcCmEntityColor::kByLayer: {
        const LayerInfo& info = layer(layerId);
        // Without a layer record there is no colour to take, so the enclosing drawable's is used,
        // or the foreground at top level.
        if (!info.found) return blocks.empty() ? foreground() : blocks.back().rgb;
        // The layer's own colour is resolved with a null layer id. If that colour is by layer
        // again, the next round finds no layer and ends above instead of looping.
        return colorOf(info.color, ZcDbObjectId::kNull);
      }
      case ZcCmEntityColor::kByACI: {
        const int index = c.colorIndex();
        // By layer and by block can also arrive as special index values. They are turned into the
        // matching colour method and resolved by the cases above.
        if (index == ZcCmEntityColor::kACIbyLayer) return colorOf(ZcCmEntityColor(ZcCmEntityColor::kByLayer), layerId);
        if (index == ZcCmEntityColor::kACIbyBlock) return colorOf(ZcCmEntityColor(ZcCmEntityColor::kByBlock), layerId);
        return AciPalette::drawRgb(index, options.background);
      }
      default: return foreground();
    }
  }

  // Returns millimetres. Line weights are hundredths of a millimetre, so 25 gives 0.25; negative
  // values are symbolic and must not be divided.
  double weightOf(ZcDb::LineWeight w, const ZcDbObjectId& layerId) {
    if (w == ZcDb::kLnWtByLayer) {
      const LayerInfo& info = layer(layerId);
      // A layer may itself hold a symbolic weight such as the default one. It then counts as not
      // set.
      if (!info.found || info.weight < 0) return defaultWeight();
      return static_cast<int>(info.weight) / 100.0;
    }
    if (w == ZcDb::kLnWtByBlock) return blocks.empty() ? defaultWeight() : blocks.back().weightMm;
    if (w < 0) return defaultWeight();
    return static_cast<int>(w) / 100.0;
  }

  // The line type record a trait stands for (null: continuous).
  ZcDbObjectId linetypeOf(const ZcDbObjectId& id, const ZcDbObjectId& layerId) {
    // No line type given: a nested drawable inherits the one of its enclosing drawable, and at top
    // level the line is continuous.
    if (id.isNull()) return blocks.empty() ? ZcDbObjectId::kNull : blocks.back().linetype;
    const std::vector<double>& p = pattern(id);
    // A record with dashes is a real line type and needs no look at its name.
    if (!p.empty()) return id;
    // By layer / by block records have no dashes: look through them.
    ZcDbLinetypeTableRecord* rec = nullptr;
    std::wstring name;
    if (zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
      const wchar_t* n = rec->getName();
      name = n != nullptr ? n : L"";
      rec->close();
    }
    auto same = [&](const wchar_t* s) {
      // Equal lengths are required first, so the loop can index both strings without running past
      // the end. The comparison ignores case.
      if (name.size() != std::wcslen(s)) return false;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::towupper(name[i]) != std::towupper(s[i])) return false;
      }
      return true;
    };
    if (same(L"ByLayer")) {
      const ZcDbObjectId lt = layer(layerId).linetype;
      // A layer line type without dashes is reported as null, because callers treat null as
      // continuous.
      return lt.isNull() || pattern(lt).empty() ? ZcDbObjectId::kNull : lt;
    }
    if (same(L"ByBlock")) return blocks.empty() ? ZcDbObjectId::kNull : blocks.back().linetype;
    // What remains is a record without dashes and with some other name, or one that could not be
    // opened. Both are drawn continuous.
    return ZcDbObjectId::kNull;
  }

  const std::vector<double>& pattern(const ZcDbObjectId& id) {
    auto it = patterns.find(id);
    if (it != patterns.end()) return it->second;
    std::vector<double> dashes;
    ZcDbLinetypeTableRecord* rec = nullptr;
    if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
      const int n = rec->numDashes();
      // At most 64 dashes are read from a record, whatever count it reports.
      for (int i = 0; i < n && i < 64; ++i) {
        const double d = rec->dashLengthAt(i);
        // An infinite or undefined length would spoil the sums in dashArray(), so it is left out.
        if (std::isfinite(d)) dashes.push_back(d);
      }
      rec->close();
    }
    return patterns.emplace(id, dashes).first->second;
  }

  void style(Shape& s, const TraitsState& t) {
    // The effective layer is found first, because colour, weight and line type are all resolved
    // against it.
    const ZcDbObjectId layerId = effectiveLayer(t.layer);
    s.rgb = colorOf(t.color, layerId);
    s.weightMm = weightOf(t.lineWeight, layerId);
    // Alpha runs from 0 to 255 in the traits and from 0 to 1 here, so 128 becomes about 0.502.
    // Other kinds of transparency leave the shape opaque.
    if (t.transparency.isByAlpha()) s.alpha = t.transparency.alpha() / 255.0;
    if (options.lineTypes) {
      const ZcDbObjectId lt = linetypeOf(t.linetype, layerId);
      if (!lt.isNull()) {
        // A scale that is zero, negative or not finite counts as 1. A dash of 0.5 with entity
        // scale 2 and global scale 10 becomes 10 units long.
        const double scale = (t.linetypeScale > 0.0 && std::isfinite(t.linetypeScale) ? t.linetypeScale : 1.0) *
                             globalLtScale;
        for (double d : pattern(lt)) s.pattern.push_back(d * scale);
      }
    }
  }

  // A null or missing layer does not hide anything. Only a layer that was found and is off or
  // frozen does.
  bool layerShown(const TraitsState& t) {
    const ZcDbObjectId layerId = effectiveLayer(t.layer);
    if (layerId.isNull()) return true;
    const LayerInfo& info = layer(layerId);
    return !info.found || info.visible;
  }

  // --- PrimitiveSink ---
  void chain(const std::vector<ZcGePoint3d>& points, bool closed, const TraitsState& traits) override {
    // Tested before anything is stored, so shapes on hidden layers do not widen the extents
    // either.
    if (points.empty() || !layerShown(traits)) return;
    Shape s;
    s.kind = Shape::kChain;
    s.points = points;
    s.closed = closed;
    style(s, traits);
    for (const ZcGePoint3d& p : points) extents.addPoint(p);
    shapes.push_back(std::move(s));
    ++stats.chains;
  }
  void ring(const std::vector<ZcGePoint3d>& points, const TraitsState& traits) override {
    // Fewer than three points enclose no area, so there is nothing to fill.
    if (points.size() < 3 || !layerShown(traits)) return;
    Shape s;
    s.kind = Shape::kRing;
    s.points = points;
    style(s, traits);
    for (const ZcGePoint3d& p : points) extents.addPoint(p);
    shapes.push_back(std::move(s));
    ++stats.rings;
  }
  void text(const PlacedText& text, const TraitsState& traits) override {
    if (text.chars.empty() || !layerShown(traits)) return;
    Shape s;
    s.kind = Shape::kText;
    s.text = text;
    style(s, traits);
    // The extents grow by the corners of the placed text, so turned or slanted text is covered as
    // well.
    for (const ZcGePoint3d& p : text.corners()) extents.addPoint(p);
    // Colour and weight are copied before the shape is moved into the list, since the lines below
    // still need them.
    const std::uint32_t rgb = s.rgb;
    const double weight = s.weightMm;
    shapes.push_back(std::move(s));
    ++stats.texts;
    auto line = [&](double y) {
      Shape l;
      l.kind = Shape::kChain;
      const double x0 = text.box.min.x, x1 = text.box.max.x;
      // Runs from the left to the right edge of the text box along the text's own axes, so it
      // follows rotation and mirroring. `y` is the distance from the baseline.
      l.points = {text.origin + text.xAxis * x0 + text.yAxis * y, text.origin + text.xAxis * x1 + text.yAxis * y};
      l.rgb = rgb;
      l.weightMm = weight;
      shapes.push_back(std::move(l));
    };
    // The minus sign puts the underline below the baseline. These lines are added directly to the
    // shapes, so they do not count as chains in the statistics.
    if (text.underline && !text.vertical) line(-TextMetrics::kUnderlineFactor * text.height);
    if (text.overline && !text.vertical) line(TextMetrics::kOverlineFactor * text.height);
  }
  void infiniteLine(const ZcGePoint3d& base, const ZcGeVector3d& dir, bool ray, const TraitsState& traits) override {
    if (!layerShown(traits)) return;
    Shape s;
    s.kind = Shape::kLine;
    s.base = base;
    s.dir = dir;
    s.ray = ray;
    style(s, traits);
    extents.addPoint(base);  // the line's own point keeps it in view
    shapes.push_back(std::move(s));
    ++stats.infiniteLines;
  }

  // --- NestingListener ---
  void beginNested(const TraitsState& outer) override {
    // The context is completed before it is pushed: while its values are resolved, blocks.back()
    // must still be the enclosing drawable, otherwise a by-block value would refer to itself.
    BlockContext b;
    b.layer = effectiveLayer(outer.layer);  // a reference on layer "0" in a block passes its own on
    b.rgb = colorOf(outer.color, b.layer);
    b.weightMm = weightOf(outer.lineWeight, b.layer);
    b.linetype = options.lineTypes ? linetypeOf(outer.linetype, b.layer) : ZcDbObjectId::kNull;
    b.linetypeScale = outer.linetypeScale;
    blocks.push_back(b);
  }
  void endNested() override {
    if (!blocks.empty()) blocks.pop_back();
  }

  // --- the view ---
  // The window shown and the pixels per drawing unit, the window widened to
  // the raster's aspect.
  void view(ZcGePoint2d& lo, ZcGePoint2d& hi, double& scale) const {
    // Sizes below 1 are raised to 1, which keeps the scale above zero and the divisions by it
    // defined.
    const int W = std::max(options.widthPx, 1), H = std::max(options.heightPx, 1);
    // A window without width or height is ignored and the extents are used instead.
    if (options.useWindow && options.windowMax.x > options.windowMin.x && options.windowMax.y > options.windowMin.y) {
      lo = options.windowMin;
      hi = options.windowMax;
    } else if (!extents.isEmpty()) {
      lo = ZcGePoint2d(extents.minPoint().x, extents.minPoint().y);
      hi = ZcGePoint2d(extents.maxPoint().x, extents.maxPoint().y);
      double w = hi.x - lo.x, h = hi.y - lo.y;
      // The reference size for a flat or pointlike drawing. The part taken from the coordinates
      // keeps the window wide enough to be told apart from rounding far from the origin.
      const double size = std::max({w, h, 1e-9 * std::max(std::fabs(lo.x), std::fabs(lo.y)), 1e-9});
      if (w < size * 1e-6) w = size;
      if (h < size * 1e-6) h = size;
      const double cx = (lo.x + hi.x) / 2.0, cy = (lo.y + hi.y) / 2.0;
      const double m = std::max(options.margin, 0.0);
      // The margin is a fraction added on both sides: 0.05 turns a width of 100 into 110.
      w *= 1.0 + 2.0 * m;
      h *= 1.0 + 2.0 * m;
      lo = ZcGePoint2d(cx - w / 2.0, cy - h / 2.0);
      hi = ZcGePoint2d(cx + w / 2.0, cy + h / 2.0);
    } else {
      // Nothing to show yet: a unit square gives the callers a usable scale.
      lo = ZcGePoint2d(0.0, 0.0);
      hi = ZcGePoint2d(1.0, 1.0);
    }
    const double w = hi.x - lo.x, h = hi.y - lo.y;
    // The smaller scale lets the whole window fit. For 800 by 600 pixels and a window of 100 by
    // 100 this is min(8, 6) = 6, and the width is then extended to about 133.3 units around the
    // same centre.
    scale = std::min(W / w, H / h);
    const double cx = (lo.x + hi.x) / 2.0, cy = (lo.y + hi.y) / 2.0;
    lo = ZcGePoint2d(cx - W / (2.0 * scale), cy - H / (2.0 * scale));
    hi = ZcGePoint2d(cx + W / (2.0 * scale), cy + H / (2.0 * scale));
  }

  // Draws one drawable with a plan viewport of the current view.
  void drawTop(ZcGiDrawable* drawable) {
    PlanViewport viewport;
    ZcGePoint2d lo, hi;
    double scale = 1.0;
    // Without a fixed window this depends on the extents gathered so far, so a drawable added
    // early may be tessellated for another view than the final one.
    view(lo, hi, scale);
    viewport.setView(lo, hi, std::max(options.widthPx, 1), std::max(options.heightPx, 1));
    TessellatingDraw draw(*this, &viewport);
    draw.engine().listener = this;
    // Given in drawing units, so at 10 pixels per unit it is 0.025.
    draw.engine().deviation = 0.25 / scale;  // a quarter pixel
    // Held in a local variable so that the restoring call below uses the same function as this
    // one, even if the global is replaced while the drawable draws.
    const SwapScreenBackgroundsFunc swap = g_swapScreenBackgrounds;
    ScreenBackgrounds saved;
    if (swap != nullptr) saved = swap(ScreenBackgrounds{options.background, options.background});
    draw.drawTopLevel(drawable);
    if (swap != nullptr) swap(saved);
  }

  double strokePx(const Shape& s) const {
    if (!options.lineWeights) return 1.0;
    // With 4 pixels per millimetre a weight of 0.25 mm is exactly 1 pixel. Thinner lines are
    // raised to that, so they do not fade out.
    return std::max(s.weightMm * options.pixelsPerMm, 1.0);
  }

  // SVG dash array (dash, gap, ...) in world units; empty for solid.
  std::vector<double> dashArray(const Shape& s, double scale) const {
    std::vector<double> out;
    if (s.pattern.empty()) return out;
    // Neighbouring entries of the same kind are joined, because a dash array can express only
    // strict alternation of dash and gap.
    std::vector<std::pair<double, bool>> runs;  // (length, is dash)
    for (double d : s.pattern) {
      const bool dash = d >= 0.0;
      double len = std::fabs(d);
      if (d == 0.0) len = 0.5 / scale;  // a dot: half a pixel
      if (!runs.empty() && runs.back().second == dash) runs.back().first += len;
      else runs.emplace_back(len, dash);
    }
    // The pattern repeats, so its last run touches its first. The pattern 1, -0.5, 2 becomes a
    // dash of 3 and a gap of 0.5.
    if (runs.size() > 1 && runs.front().second == runs.back().second) {
      runs.front().first += runs.back().first;
      runs.pop_back();
    }
    if (runs.size() < 2) return out;  // all dash (solid) or all gap
    // SVG and cairo both read the first entry as a dash, so a leading gap is moved to the end.
    if (!runs.front().second) std::rotate(runs.begin(), runs.begin() + 1, runs.end());
    // The length of one repeat: 0.1 units at 10 pixels per unit is 1 pixel, under the limit of 2,
    // so the line is drawn solid.
    double total = 0.0;
    for (const auto& r : runs) {
      out.push_back(r.first);
      total += r.first;
    }
    // Patterns finer than a pixel read as solid.
    if (total * scale < 2.0) out.clear();
    return out;
  }
};

void SetSwapScreenBackgroundsFunc(SwapScreenBackgroundsFunc func) { g_swapScreenBackgrounds = func; }
SwapScreenBackgroundsFunc GetSwapScreenBackgroundsFunc() { return g_swapScreenBackgrounds; }

Renderer::Renderer(const RenderOptions& options) : mScene(std::make_unique<Scene>()) { mScene->options = options; }
// Defined here, where Scene is a complete type; the unique_ptr needs that to destroy it.
Renderer::~Renderer() = default;

const RenderOptions& Renderer::options() const { return mScene->options; }
const RenderStats& Renderer::stats() const { return mScene->stats; }
ZcDbExtents Renderer::extents() const { return mScene->extents; }

// Gives the window after widening to the picture's aspect, the same one that svg() and the raster
// use.
void Renderer::window(ZcGePoint2d& min, ZcGePoint2d& max) const {
  double scale = 1.0;
  mScene->view(min, max, scale);
}

void Renderer::clear() {
  // The options are copied before the old scene is destroyed. Shapes, extents, statistics and the
  // cached layers and patterns all start afresh.
  const RenderOptions options = mScene->options;
  mScene = std::make_unique<Scene>();
  mScene->options = options;
}

Zcad::ErrorStatus Renderer::addDrawable(ZcGiDrawable* drawable) {
  if (drawable == nullptr) return Zcad::eNullObjectPointer;
  mScene->drawTop(drawable);
  return Zcad::eOk;
}

Zcad::ErrorStatus Renderer::addEntity(ZcDbEntity* entity) {
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  // An entity without a database leaves the scale from the previous addition in force.
  if (ZcDbDatabase* db = entity->database()) mScene->globalLtScale = db->ltscale();
  EntityDrawable wrapper(entity);
  mScene->drawTop(&wrapper);
  ++mScene->stats.entities;
  return Zcad::eOk;
}

Zcad::ErrorStatus Renderer::addModelSpace(ZcDbDatabase* db) {
  if (db == nullptr) return Zcad::eNullObjectPointer;
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId msId;
  es = table->getAt(ZcDbBlockTableRecord::kModelSpace, msId);
  // Closed before the result of getAt is tested, so the table does not stay open on the error
  // path.
  table->close();
  if (es != Zcad::eOk) return es;
  ZcDbBlockTableRecord* ms = nullptr;
  es = zcdbOpenObject(ms, msId, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  // The ids are copied and the record is closed at once, so it is not held open while the entities
  // draw.
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  mScene->globalLtScale = db->ltscale() > 0.0 ? db->ltscale() : 1.0;

  // Which entities show: visible, on a layer that is on and thawed.
  std::vector<ZcDbObjectId> shown;
  // For each id either `entities` or `skippedEntities` goes up by one, here or in pass 2, so
  // together they account for the whole model space.
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, ids[i], ZcDb::kForRead) != Zcad::eOk) {
      ++mScene->stats.skippedEntities;
      continue;
    }
    bool show = ent->visibility() == ZcDb::kVisible;
    // A layer that cannot be opened keeps the default `visible`, so its entities are still drawn.
    if (show && !ent->layerId().isNull()) show = mScene->layer(ent->layerId()).visible;
    ent->close();
    if (show) shown.push_back(ids[i]);
    else ++mScene->stats.skippedEntities;
  }

  // Pass 1: the extents, so that viewport drawing sees the final view.
  if (!mScene->options.useWindow) {
    for (const ZcDbObjectId& id : shown) {
      ZcDbEntity* ent = nullptr;
      // Not counted here: pass 2 opens the same entity again and does the counting.
      if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) continue;
      const ZcDbExtents e = ExtentsDraw::of(ent);
      ent->close();
      if (!e.isEmpty()) mScene->extents.addExt(e);
    }
  }
  // Pass 2: the drawing.
  for (const ZcDbObjectId& id : shown) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) {
      ++mScene->stats.skippedEntities;
      continue;
    }
    EntityDrawable wrapper(ent);
    // The entity stays open while it draws, because the wrapper refers to it, and is closed right
    // after.
    mScene->drawTop(&wrapper);
    ent->close();
    ++mScene->stats.entities;
  }
  return Zcad::eOk;
}

// --- SVG ---

std::string Renderer::svg() const {
  const Scene& sc = *mScene;
  ZcGePoint2d lo, hi;
  double scale = 1.0;
  sc.view(lo, hi, scale);
  const int W = std::max(sc.options.widthPx, 1), H = std::max(sc.options.heightPx, 1);
  // Enough decimals for a hundredth of a pixel.
  const int decimals = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(scale, 1e-300)))) + 2, 0, 12);
  // Writes a number without needless digits. At 10 pixels per unit `decimals` is 3, and a step of
  // 0.001 units is a hundredth of a pixel.
  auto num = [&](double v) {
    char buf[64];
    // A tiny negative value would otherwise round to "-0.000" and end up as "-0".
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    // Zeros are stripped only after a decimal point; otherwise "100" would shrink to "1".
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
  };
  auto pts = [&](const std::vector<ZcGePoint3d>& p) {
    std::string s;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (i) s += ' ';
      // SVG counts y downwards, so y is negated here and in the viewBox.
      s += num(p[i].x) + "," + num(-p[i].y);
    }
    return s;
  };
  auto stroke = [&](const Shape& s) {
    // The viewBox makes drawing units the units of the document, so the pixel width is divided by
    // the scale: 2 pixels at scale 10 become 0.2. The dash lengths are in drawing units already.
    std::string a = " stroke=\"" + hexColor(s.rgb) + "\" stroke-width=\"" + num(sc.strokePx(s) / scale) + "\"";
    const std::vector<double> dashes = sc.dashArray(s, scale);
    if (!dashes.empty()) {
      a += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < dashes.size(); ++i) a += (i ? " " : "") + num(dashes[i]);
      a += "\"";
    }
    if (s.alpha < 1.0) a += " stroke-opacity=\"" + num(s.alpha) + "\"";
    return a;
  };

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The box starts at -hi.y because of the negated y: a window from (0,0) to (10,5) gives "0 -5 10
  // 5".
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(W) + "\" height=\"" +
         std::to_string(H) + "\" viewBox=\"" + num(lo.x) + " " + num(-hi.y) + " " + num(hi.x - lo.x) + " " +
         num(hi.y - lo.y) + "\">\n";
  out += "<rect x=\"" + num(lo.x) + "\" y=\"" + num(-hi.y) + "\" width=\"" + num(hi.x - lo.x) + "\" height=\"" +
         num(hi.y - lo.y) + "\" fill=\"" + hexColor(sc.options.background) + "\"/>\n";
  // With no fill on the group, open and closed chains stay outlines. Rings and texts set their own
  // fill.
  out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const Shape& s : sc.shapes) {
    switch (s.kind) {
      case Shape::kChain:
        out += std::string(s.closed ? "<polygon" : "<polyline") + " points=\"" + pts(s.points) + "\"" + stroke(s) +
               "/>\n";
        break;
      case Shape::kRing:
        out += "<polygon points=\"" + pts(s.points) + "\" fill=\"" + hexColor(s.rgb) + "\" stroke=\"none\"" +
               (s.alpha < 1.0 ? " fill-opacity=\"" + num(s.alpha) + "\"" : std::string()) + "/>\n";
        break;
      case Shape::kLine: {
        double a = 0.0, b = 0.0;
        const double inf = std::numeric_limits<double>::infinity();
        // A line that misses the window writes nothing. The break leaves the switch, and the loop
        // goes on with the next shape.
        if (!clipToRect(s.base, s.dir, s.ray ? 0.0 : -inf, inf, lo, hi, a, b)) break;
        const ZcGePoint3d p = s.base + s.dir * a, q = s.base + s.dir * b;
        out += "<line x1=\"" + num(p.x) + "\" y1=\"" + num(-p.y) + "\" x2=\"" + num(q.x) + "\" y2=\"" + num(-q.y) +
               "\"" + stroke(s) + "/>\n";
        break;
      }
      case Shape::kText: {
        const PlacedText& t = s.text;
        const double angle = std::atan2(t.xAxis.y, t.xAxis.x) * 180.0 / 3.14159265358979323846;
        // A negative cross product means that the y axis lies clockwise from the x axis, so the
        // text is seen mirrored.
        const bool mirrored = t.xAxis.x * t.yAxis.y - t.xAxis.y * t.yAxis.x < 0.0;
        // The transforms act on the glyphs from right to left: slant, flips, rotation, then the
        // move to the origin. The angle is negated because y points down.
        std::string frame = "translate(" + num(t.origin.x) + " " + num(-t.origin.y) + ") rotate(" + num(-angle) + ")";
        if (t.backward) frame += " scale(-1 1)";
        // Upside-down text on mirrored axes is flipped twice, so the two cancel and no flip is
        // written.
        if (t.upsideDown != mirrored) frame += " scale(1 -1)";
        if (t.oblique != 0.0) frame += " skewX(" + num(-t.oblique * 180.0 / 3.14159265358979323846) + ")";
        // The font size is the text height divided by the cap height fraction: a height of 7.3
        // gives 10. Together with textLength, lengthAdjust stretches the glyphs to the computed
        // width, whatever font the viewer substitutes.
        const std::string common = " font-family=\"DejaVu Sans, sans-serif\" font-size=\"" +
                                   num(t.height / kCapHeightEm) + "\" fill=\"" + hexColor(s.rgb) +
                                   "\" stroke=\"none\" lengthAdjust=\"spacingAndGlyphs\"";
        if (t.vertical) {
          // Vertical text is written as one element per character, all with the same frame. Larger
          // y values lie further down, so the characters stack below one another.
          for (std::size_t i = 0; i < t.chars.size(); ++i) {
            const double adv = TextMetrics::advance(t.chars[i]) * t.height * t.widthFactor * t.tracking;
            if (adv <= 0.0) continue;
            const double y = static_cast<double>(i) * TextMetrics::kVerticalPitch * t.height;
            out += "<text x=\"0\" y=\"" + num(y) + "\" textLength=\"" + num(adv) + "\"" + common + " transform=\"" +
                   frame + "\">" + xmlEscape(std::wstring(1, t.chars[i])) + "</text>\n";
          }
        } else if (t.box.advance > 0.0) {
          out += "<text x=\"0\" y=\"0\" textLength=\"" + num(t.box.advance) + "\"" + common + " transform=\"" + frame +
                 "\">" + xmlEscape(t.chars) + "</text>\n";
        }
        break;
      }
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

Zcad::ErrorStatus Renderer::writeSvg(const wchar_t* path) const {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  const std::string doc = svg();
  // The same safe save as a drawing's: flushed file and folder, links and
  // read-only files respected, no temporary file left behind.
  return WriteFileAtomically(path, doc.data(), doc.size());
}

// --- PNG ---

namespace {
// Limit for each side in pixels. A full square of this size takes 16384 * 16384 * 4 bytes, which
// is 1 GiB.
constexpr int kMaxRaster = 16384;
}

// Paints the scene on a new cairo image surface (null when it cannot be
// made); the caller destroys it.
static cairo_surface_t* paintScene(const Renderer::Scene& sc) {
  ZcGePoint2d lo, hi;
  double scale = 1.0;
  sc.view(lo, hi, scale);
  const int W = std::clamp(sc.options.widthPx, 1, kMaxRaster), H = std::clamp(sc.options.heightPx, 1, kMaxRaster);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  // cairo reports a failure through the status of the returned surface, not through a null
  // pointer, and even an error surface may be passed to destroy.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  auto setRgb = [&](std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
  };
  // The top edge hi.y lands on pixel row 0, since raster rows count downwards.
  auto px = [&](const ZcGePoint3d& p, double& x, double& y) {
    x = (p.x - lo.x) * scale;
    y = (hi.y - p.y) * scale;
  };
  setRgb(sc.options.background, 1.0);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto strokeStyle = [&](const Shape& s) {
    setRgb(s.rgb, s.alpha);
    cairo_set_line_width(cr, sc.strokePx(s));
    std::vector<double> dashes = sc.dashArray(s, scale);
    // cairo works in pixels here, with no scaling set, so the dash lengths are converted. In the
    // SVG they stay in drawing units.
    for (double& d : dashes) d *= scale;
    // Called for solid lines too: the dash setting lasts until changed, so the previous shape's
    // pattern would otherwise carry over.
    cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0.0);
  };
  for (const Shape& s : sc.shapes) {
    double x = 0.0, y = 0.0;
    switch (s.kind) {
      case Shape::kChain:
      case Shape::kRing:
        cairo_new_path(cr);
        for (std::size_t i = 0; i < s.points.size(); ++i) {
          px(s.points[i], x, y);
          if (i == 0) cairo_move_to(cr, x, y);
          else cairo_line_to(cr, x, y);
        }
        // A path with one point would paint nothing. A line of zero length with round caps shows
        // as a dot.
        if (s.points.size() == 1) cairo_line_to(cr, x, y);
        if (s.kind == Shape::kRing) {
          cairo_close_path(cr);
          setRgb(s.rgb, s.alpha);
          cairo_fill(cr);
        } else {
          if (s.closed) cairo_close_path(cr);
          strokeStyle(s);
          cairo_stroke(cr);
        }
        break;
      case Shape::kLine: {
        double a = 0.0, b = 0.0;
        const double inf = std::numeric_limits<double>::infinity();
        if (!clipToRect(s.base, s.dir, s.ray ? 0.0 : -inf, inf, lo, hi, a, b)) break;
        cairo_new_path(cr);
        px(s.base + s.dir * a, x, y);
        cairo_move_to(cr, x, y);
        px(s.base + s.dir * b, x, y);
        cairo_line_to(cr, x, y);
        strokeStyle(s);
        cairo_stroke(cr);
        break;
      }
      case Shape::kText: {
        const PlacedText& t = s.text;
        const double angle = std::atan2(t.xAxis.y, t.xAxis.x);
        const bool mirrored = t.xAxis.x * t.yAxis.y - t.xAxis.y * t.yAxis.x < 0.0;
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, t.height / kCapHeightEm * scale);
        setRgb(s.rgb, s.alpha);
        // Paints one run of characters. `offsetY` is the distance down from the origin and
        // `advance` the wanted width, both in drawing units.
        auto show = [&](const std::wstring& chars, double offsetY, double advance) {
          const std::string u = utf8(chars);
          if (u.empty() || advance <= 0.0) return;
          cairo_text_extents_t ext;
          // Measured before the transforms below, so x_advance is the natural width in pixels.
          cairo_text_extents(cr, u.c_str(), &ext);
          cairo_save(cr);
          px(t.origin, x, y);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, -angle);
          if (t.backward) cairo_scale(cr, -1.0, 1.0);
          if (t.upsideDown != mirrored) cairo_scale(cr, 1.0, -1.0);
          cairo_matrix_t shear;
          // Shifts x by -tan(oblique) * y. Glyph parts above the baseline have negative y and so
          // move right: at 45 degrees a point 10 pixels up moves 10 pixels.
          cairo_matrix_init(&shear, 1.0, 0.0, -std::tan(t.oblique), 1.0, 0.0, 0.0);
          cairo_transform(cr, &shear);
          // Stretches the run to its computed width: 80 natural pixels that should be 100 are
          // scaled by 1.25. A zero natural width is not divided by.
          if (ext.x_advance > 0.0) cairo_scale(cr, advance * scale / ext.x_advance, 1.0);
          // Set after the transforms, so the offset runs along the text's own vertical axis.
          cairo_move_to(cr, 0.0, offsetY * scale);
          cairo_show_text(cr, u.c_str());
          // Drops this run's transforms; otherwise the next character or shape would be placed
          // relative to it.
          cairo_restore(cr);
        };
        if (t.vertical) {
          for (std::size_t i = 0; i < t.chars.size(); ++i) {
            show(std::wstring(1, t.chars[i]), static_cast<double>(i) * TextMetrics::kVerticalPitch * t.height,
                 TextMetrics::advance(t.chars[i]) * t.height * t.widthFactor * t.tracking);
          }
        } else {
          show(t.chars, 0.0, t.box.advance);
        }
        break;
      }
    }
  }
  // Pending drawing must reach the image before its memory is read directly, as raster() does.
  cairo_surface_flush(surface);
  // A cairo context keeps its first error, so one test at the end covers all the drawing above. It
  // has to come before the context is destroyed.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

Zcad::ErrorStatus Renderer::raster(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
  // The outputs are reset first, so after a failure the caller sees an empty picture of size 0 by
  // 0.
  pixels.clear();
  width = height = 0;
  cairo_surface_t* surface = paintScene(*mScene);
  if (surface == nullptr) return Zcad::eOutOfMemory;
  width = cairo_image_surface_get_width(surface);
  height = cairo_image_surface_get_height(surface);
  // The distance between rows in bytes, chosen by cairo. It may exceed width * 4, so rows are
  // found through it and not by counting pixels.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The top byte of this format is unused and may hold anything. The mask leaves 0xRRGGBB, rows
    // from top to bottom.
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(surface);
  return Zcad::eOk;
}

ZcGePoint2d Renderer::worldToPixel(const ZcGePoint3d& world) const {
  ZcGePoint2d lo, hi;
  double scale = 1.0;
  mScene->view(lo, hi, scale);
  // The same mapping as the painter's, without clipping: a point outside the window gives
  // coordinates outside the picture, and z is ignored.
  return ZcGePoint2d((world.x - lo.x) * scale, (hi.y - world.y) * scale);
}

Zcad::ErrorStatus Renderer::writePng(const wchar_t* path) const {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  cairo_surface_t* surface = paintScene(*mScene);
  if (surface == nullptr) return Zcad::eOutOfMemory;
  // cairo hands the encoded picture over in pieces; they go through the
  // drawings' safe save (a failed write keeps its status: a full disk is
  // told as such).
  AtomicFileWriter file;
  Zcad::ErrorStatus es = file.open(path);
  if (es == Zcad::eOk) {
    // Captures nothing, so it converts to the plain function pointer cairo expects. The writer
    // reaches it through the closure argument instead.
    auto piece = [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
      auto* out = static_cast<AtomicFileWriter*>(closure);
      return out->write(data, length) == Zcad::eOk ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    };
    if (cairo_surface_write_to_png_stream(surface, piece, &file) == CAIRO_STATUS_SUCCESS) {
      // Committed only after cairo has delivered the whole picture without an error.
      es = file.commit();
    } else {
      // Not committed: the writer removes its temporary file.
      es = file.status() != Zcad::eOk ? file.status() : Zcad::eOutOfMemory;
    }
  }
  // Reached whether opening, encoding or committing failed or not, so the surface is released
  // exactly once.
  cairo_surface_destroy(surface);
  return es;
}

}  // namespace kxp
