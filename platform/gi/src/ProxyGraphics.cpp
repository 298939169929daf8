// Proxy graphics: encoding of drawing commands and the capture of an
// entity's drawing.
#include <gi/ProxyGraphics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <db/EntityGraphicsCapture.h>
#include <db/Entity.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>

namespace kxp {

// --- writer ---

void ProxyGraphicsWriter::i32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) mData.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
}

void ProxyGraphicsWriter::real(double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  for (int k = 0; k < 8; ++k) mData.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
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

void ProxyGraphicsWriter::begin(Command type) {
  mStart = mData.size();
  i32(0);  // the size, set by end()
  i32(type);
}

void ProxyGraphicsWriter::end() {
  while ((mData.size() - mStart) % 4 != 0) mData.push_back(0);
  const auto size = static_cast<std::uint32_t>(mData.size() - mStart);
  for (int k = 0; k < 4; ++k) mData[mStart + k] = static_cast<std::uint8_t>(size >> (8 * k));
  ++mCount;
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
  i32(static_cast<std::int32_t>(points.size()));
  for (const ZcGePoint3d& p : points) point(p);
  end();
}

void ProxyGraphicsWriter::polygon(const std::vector<ZcGePoint3d>& points) {
  begin(kPolygon);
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
    mData.push_back(static_cast<std::uint8_t>(u));
    mData.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (wchar_t ch : text) {
    auto c = static_cast<std::uint32_t>(ch);
    if (c == 0) break;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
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

std::vector<std::uint8_t> ProxyGraphicsWriter::bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(mData.size() + 8);
  const auto total = static_cast<std::uint32_t>(mData.size() + 8);
  const auto count = static_cast<std::uint32_t>(mCount);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(total >> (8 * k)));
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(count >> (8 * k)));
  out.insert(out.end(), mData.begin(), mData.end());
  return out;
}

// --- capture ---

namespace {

bool proxyGraphicsFinitePoint(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A direction carried into world coordinates by the call's model transform.
ZcGeVector3d worldVector(const RecordedCall& c, const ZcGeVector3d& v) {
  ZcGeVector3d w = v;
  w.transformBy(c.modelToWorld);
  return w;
}

// The length scale of the model transform (the transforms drawing uses are
// uniformly scaled).
double worldScale(const RecordedCall& c) {
  ZcGeVector3d x = ZcGeVector3d::kXAxis;
  x.transformBy(c.modelToWorld);
  return x.length();
}

class Encoder {
public:
  explicit Encoder(ProxyGraphicsWriter& w) : mW(w) {}

  void traits(const TraitsState& t, bool fillable) {
    const std::int32_t color = t.colorIndex();
    if (color != mColor) {
      mW.color(color);
      mColor = color;
    }
    const auto weight = static_cast<std::int32_t>(t.lineWeight);
    if (weight != mWeight) {
      mW.lineWeight(weight);
      mWeight = weight;
    }
    const bool fill = fillable && t.fillType == kZcGiFillAlways;
    if (fill != mFill) {
      mW.fill(fill);
      mFill = fill;
    }
  }

  void call(const RecordedCall& c) {
    switch (c.kind) {
      case GiCall::Circle: {
        if (c.worldPoints.empty()) return;
        const double r = c.radius * worldScale(c);
        ZcGeVector3d n = worldVector(c, c.normal);
        if (!(r > 0.0) || n.isZeroLength()) return;
        traits(c.traits, false);
        mW.circle(c.worldPoints[0], r, n.normal());
        return;
      }
      case GiCall::CircleThreePoints: {
        if (c.worldPoints.size() < 3) return;
        ZcGeCircArc3d arc(c.worldPoints[0], c.worldPoints[1], c.worldPoints[2]);
        if (!(arc.radius() > 0.0)) return;
        traits(c.traits, false);
        mW.circle(arc.center(), arc.radius(), arc.normal());
        return;
      }
      case GiCall::Arc: {
        if (c.worldPoints.empty()) return;
        const double r = c.radius * worldScale(c);
        ZcGeVector3d n = worldVector(c, c.normal);
        ZcGeVector3d s = worldVector(c, c.direction);
        if (!(r > 0.0) || n.isZeroLength() || s.isZeroLength()) return;
        // A mirroring transform turns the sweep the other way.
        double sweep = c.sweep;
        if (c.modelToWorld.det() < 0.0) sweep = -sweep;
        traits(c.traits, c.arcType != kZcGiArcSimple);
        mW.arc(c.worldPoints[0], r, n.normal(), s.normal(), sweep, c.arcType);
        return;
      }
      case GiCall::ArcThreePoints: {
        if (c.worldPoints.size() < 3) return;
        ZcGeCircArc3d arc(c.worldPoints[0], c.worldPoints[1], c.worldPoints[2]);
        if (!(arc.radius() > 0.0)) {
          traits(c.traits, false);
          mW.polyline({c.worldPoints[0], c.worldPoints[2]});
          return;
        }
        const ZcGeVector3d start = (arc.startPoint() - arc.center()).normal();
        traits(c.traits, c.arcType != kZcGiArcSimple);
        mW.arc(arc.center(), arc.radius(), arc.normal(), start, arc.endAng() - arc.startAng(), c.arcType);
        return;
      }
      case GiCall::Polyline:
      case GiCall::WorldLine:
        if (c.worldPoints.size() < 2) return;
        traits(c.traits, false);
        mW.polyline(c.worldPoints);
        return;
      case GiCall::Polygon:
        if (c.worldPoints.size() < 3) return;
        traits(c.traits, true);
        mW.polygon(c.worldPoints);
        return;
      case GiCall::Xline:
      case GiCall::Ray:
        if (c.worldPoints.size() < 2 || c.worldPoints[0].isEqualTo(c.worldPoints[1])) return;
        traits(c.traits, false);
        if (c.kind == GiCall::Xline) mW.xline(c.worldPoints[0], c.worldPoints[1]);
        else mW.ray(c.worldPoints[0], c.worldPoints[1]);
        return;
      case GiCall::Polypoint:
        for (const ZcGePoint3d& p : c.worldPoints) dot(c, p);
        return;
      case GiCall::RowOfDots: {
        if (c.worldPoints.empty()) return;
        const ZcGeVector3d step = worldVector(c, c.direction);
        if (!std::isfinite(step.x) || !std::isfinite(step.y) || !std::isfinite(step.z)) return;
        const Adesk::UInt32 n = std::min<Adesk::UInt32>(c.rows, kMaxDots);
        for (Adesk::UInt32 i = 0; i < n; ++i) dot(c, c.worldPoints[0] + step * static_cast<double>(i));
        return;
      }
      case GiCall::Mesh: meshFaces(c); return;
      case GiCall::Shell: shellFaces(c); return;
      case GiCall::Text:
      case GiCall::StyledText: {
        if (c.worldPoints.empty()) return;
        ZcGeVector3d n = worldVector(c, c.normal), d = worldVector(c, c.direction);
        if (n.isZeroLength() || d.isZeroLength()) return;
        std::wstring s = c.text;
        if (c.length >= 0 && static_cast<std::size_t>(c.length) < s.size()) s.resize(static_cast<std::size_t>(c.length));
        traits(c.traits, false);
        mW.text(c.worldPoints[0], n.normal(), d.normal(), c.height * worldScale(c),
                c.widthFactor > 0.0 ? c.widthFactor : 1.0, c.oblique, s);
        return;
      }
      default: return;
    }
  }

private:
  // Most dots of one row written.
  static constexpr Adesk::UInt32 kMaxDots = 10000;

  void dot(const RecordedCall& c, const ZcGePoint3d& p) {
    traits(c.traits, false);
    mW.polyline({p, p});
  }

  void face(const RecordedCall& c, const std::vector<ZcGePoint3d>& pts) {
    if (pts.size() < 3) return;
    traits(c.traits, true);
    mW.polygon(pts);
  }

  void meshFaces(const RecordedCall& c) {
    const std::size_t rows = c.rows, cols = c.columns;
    if (rows < 2 || cols < 2 || c.worldPoints.size() < rows * cols) return;
    for (std::size_t r = 0; r + 1 < rows; ++r)
      for (std::size_t k = 0; k + 1 < cols; ++k)
        face(c, {c.worldPoints[r * cols + k], c.worldPoints[r * cols + k + 1], c.worldPoints[(r + 1) * cols + k + 1],
                 c.worldPoints[(r + 1) * cols + k]});
  }

  void shellFaces(const RecordedCall& c) {
    const std::vector<Adesk::Int32>& f = c.faceList;
    std::size_t i = 0;
    while (i < f.size()) {
      const std::int64_t n = f[i] < 0 ? -static_cast<std::int64_t>(f[i]) : f[i];
      if (n == 0 || i + 1 + static_cast<std::size_t>(n) > f.size()) return;
      std::vector<ZcGePoint3d> pts;
      for (std::int64_t k = 0; k < n; ++k) {
        const Adesk::Int32 v = f[i + 1 + static_cast<std::size_t>(k)];
        if (v < 0 || static_cast<std::size_t>(v) >= c.worldPoints.size()) return;
        pts.push_back(c.worldPoints[static_cast<std::size_t>(v)]);
      }
      face(c, pts);
      i += 1 + static_cast<std::size_t>(n);
    }
  }

  ProxyGraphicsWriter& mW;
  std::int32_t mColor = 256;
  std::int32_t mWeight = ZcDb::kLnWtByLayer;
  bool mFill = false;
};

}  // namespace

bool CaptureProxyGraphics(const ZcDbEntity* entity, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (entity == nullptr) return false;
  RecordingDraw rec;
  rec.setRegenType(kZcGiSaveWorldDrawForProxy);
  // Lightweight polylines drawn through pline() come as their segments.
  rec.setExpandPlines(true);
  rec.drawTopLevel(const_cast<ZcDbEntity*>(entity));
  ProxyGraphicsWriter w;
  Encoder enc(w);
  for (const RecordedCall& c : rec.calls()) {
    bool finite = true;
    for (const ZcGePoint3d& p : c.worldPoints) finite = finite && proxyGraphicsFinitePoint(p);
    if (finite) enc.call(c);
  }
  if (w.commandCount() == 0) return false;
  bytes = w.bytes();
  return true;
}

namespace {
const bool kCaptureRegistered = (SetEntityGraphicsCapture(&CaptureProxyGraphics), true);
}  // namespace

}  // namespace kxp
