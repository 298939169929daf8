// DWG and DXF filing of the hatch.
#include <dbent/Hatch.h>

#include <cmath>
#include <string>

#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <dbent/HatchPattern.h>
#include <ge/CircArc2d.h>
#include <ge/EllipArc2d.h>
#include <ge/KnotVector.h>
#include <ge/LinearEnt2d.h>
#include <ge/NurbCurve2d.h>

#include "EntitySupport.h"
#include "HatchData.h"

using namespace kxp::ent;
using kxp::hatch::Edge;
using kxp::hatch::Gradient;
using kxp::hatch::GradientColor;
using kxp::hatch::Loop;
using kxp::hatch::PatLine;

namespace {

// 2: the gradient follows the seed points.
constexpr std::uint32_t kHatchVersion = 2;
// Degrees per radian. DXF angle groups are multiplied by it on writing and divided on reading; the
// DWG side files radians unchanged.
constexpr double kDeg = 180.0 / kPi;

// Takes finite coordinates up to 1e100 in magnitude, so a square such as 1e200 still fits a
// double. NaN fails as well.
bool finite2(const ZcGePoint2d& p) { return kxp::hatch::BoundedValue(p.x) && kxp::hatch::BoundedValue(p.y); }

// A circular arc in the standard form of the files: centre, radius, start
// and end angle; a clockwise arc's angles are those of its mirror image
// (the parameters of a clockwise arc whose reference is the X axis).
struct StdArc {
  ZcGePoint2d c;
  // Radians. e is s plus the sweep and may pass a full turn: a 20 degree arc starting at 350 has e
  // at 370 degrees.
  double r = 0.0, s = 0.0, e = 0.0;
  bool ccw = true;
};

// Moves the arc's own reference direction onto the X axis, so that fromStd can rebuild it without
// storing that direction. A counterclockwise arc from 0 to 90 degrees with its reference along Y
// becomes 90 to 180.
StdArc toStd(const ZcGeCircArc2d& a) {
  // The reference vector of the arc: the direction of the point at parameter 0.
  // The point at parameter 0 lies along the reference vector whatever the sense.
  const ZcGeVector2d ref = a.evalPoint(0.0) - a.center();
  // World angle of the reference vector, the amount by which the parameters must shift.
  const double phi = std::atan2(ref.y, ref.x);
  StdArc out;
  out.c = a.center();
  out.r = a.radius();
  out.ccw = !a.isClockWise();
  const double sweep = a.endAng() - a.startAng();
  // A clockwise arc's point at parameter t lies at world angle phi - t, so the shift has the
  // opposite sign. With phi at 90 degrees and a start of 0 this gives -90, the same direction as
  // 270, and parameter 270 of a clockwise arc on the X axis is again the point at 90 degrees.
  out.s = NormAngle(out.ccw ? a.startAng() + phi : a.startAng() - phi);
  // The end is not normalised: a full circle would otherwise come out with equal start and end and
  // lose its sweep.
  out.e = out.s + sweep;
  return out;
}

// The reverse of toStd. The angles must have passed validArc first, since nothing is checked here.
std::unique_ptr<ZcGeCurve2d> fromStd(const StdArc& a) {
  double sweep = a.e - a.s;
  // An end at or before the start means the arc runs through angle zero: 350 to 10 degrees gives
  // -340, then 20. Equal angles give a full circle.
  if (sweep <= 0.0) sweep += kTwoPi;
  // More than one turn would trace the same circle again.
  if (sweep > kTwoPi) sweep = kTwoPi;
  // The X axis reference matches what toStd produced, and the last argument is the clockwise
  // sense, hence the negated flag.
  return std::make_unique<ZcGeCircArc2d>(a.c, a.r, a.s, a.s + sweep, ZcGeVector2d::kXAxis, !a.ccw);
}

// An elliptical arc as the files hold it. The minor axis is not kept as a vector: its length
// follows from ratio and its side from ccw.
struct StdEllipse {
  ZcGePoint2d c;
  ZcGeVector2d major;  // with its length
  // ratio is the minor radius over the major one; s and e are parameters in radians counted from
  // the major axis.
  double ratio = 1.0, s = 0.0, e = 0.0;
  bool ccw = true;
};

// Needs no angle shift, unlike the circular arc, because the major axis itself is filed and the
// parameters are counted from it.
StdEllipse toStd(const ZcGeEllipArc2d& a) {
  StdEllipse out;
  out.c = a.center();
  // Brought to unit length before scaling, so the stored vector has exactly the major radius as
  // its length, whatever length the curve's axis has.
  out.major = a.majorAxis().normal() * a.majorRadius();
  out.ratio = a.minorRadius() / a.majorRadius();
  out.s = a.startAng();
  out.e = a.endAng();
  out.ccw = !a.isClockWise();
  return out;
}

// Expects data that passed validEllipse: the length of the major axis is a divisor here.
std::unique_ptr<ZcGeCurve2d> fromStd(const StdEllipse& a) {
  const double len = a.major.length();
  const ZcGeVector2d u = a.major / len;
  // The sense is expressed by the side on which the minor axis lies. The parameters therefore
  // still grow from start to end for a clockwise arc.
  const ZcGeVector2d v = a.ccw ? u.perpVector() : -u.perpVector();
  double e = a.e;
  // Same rule as for circles: 300 to 60 degrees becomes 300 to 420, and equal ends give the whole
  // ellipse.
  if (e <= a.s) e += kTwoPi;
  return std::make_unique<ZcGeEllipArc2d>(a.c, u, v, len, len * a.ratio, a.s, e);
}

// The gate before fromStd for both file formats. A zero major axis would divide by zero there, and
// the small excess over 1 lets a circle-like ratio survive rounding. NaN fails the finite tests.
bool validEllipse(const StdEllipse& a) {
  return finite2(a.c) && kxp::hatch::BoundedValue(a.major.x) && kxp::hatch::BoundedValue(a.major.y) && a.major.length() > 0.0 &&
         std::isfinite(a.ratio) && a.ratio > 0.0 && a.ratio <= 1.0 + 1e-9 && std::isfinite(a.s) && std::isfinite(a.e) &&
         std::fabs(a.s) < 1e6 && std::fabs(a.e) < 1e6;
}

// The gate before fromStd for both file formats: a positive bounded radius, and angles in radians
// below 1e6 in magnitude.
bool validArc(const StdArc& a) {
  return finite2(a.c) && kxp::hatch::BoundedValue(a.r) && a.r > 0.0 && std::isfinite(a.s) && std::isfinite(a.e) &&
         std::fabs(a.s) < 1e6 && std::fabs(a.e) < 1e6;
}

// A spline in plain vectors, the common ground of the DWG and DXF code. For a rational spline
// weights runs parallel to cps; otherwise it is not used.
struct SplineData {
  int degree = 0;
  bool rational = false, periodic = false;
  std::vector<double> knots;
  std::vector<ZcGePoint2d> cps;
  std::vector<double> weights;
};

// Copies the curve's definition out of the geometry arrays. The weights stay empty for a spline
// that is not rational, so writers must look at the flag before indexing them.
SplineData toData(const ZcGeNurbCurve2d& s) {
  SplineData d;
  ZcGeKnotVector knots;
  ZcGePoint2dArray cps;
  ZcGeDoubleArray w;
  s.getDefinitionData(d.degree, d.rational, d.periodic, knots, cps, w);
  for (int i = 0; i < knots.length(); ++i) d.knots.push_back(knots[i]);
  for (int i = 0; i < cps.length(); ++i) d.cps.push_back(cps[i]);
  if (d.rational)
    for (int i = 0; i < w.length(); ++i) d.weights.push_back(w[i]);
  return d;
}

// A spline from filed data, or null when the data does not make one.
std::unique_ptr<ZcGeCurve2d> fromData(const SplineData& d) {
  // Both readers end here, so the checks on counts and values stand in one place for DWG and DXF.
  const std::size_t n = d.cps.size();
  if (d.degree < 1 || d.degree > 25 || n < 2 || n > 1000000) return nullptr;
  // The defining relation of a B-spline: a cubic with 4 control points needs 4 + 3 + 1 = 8 knots.
  if (d.knots.size() != n + static_cast<std::size_t>(d.degree) + 1) return nullptr;
  for (std::size_t i = 0; i < d.knots.size(); ++i) {
    if (!std::isfinite(d.knots[i])) return nullptr;
    // Knots may repeat, as they do at clamped ends, but must not decrease.
    if (i > 0 && d.knots[i] < d.knots[i - 1]) return nullptr;
  }
  // With the knots in order, equal first and last values mean that they are all equal, which
  // leaves no parameter range to draw.
  if (!(d.knots.back() > d.knots.front())) return nullptr;
  for (const ZcGePoint2d& p : d.cps)
    if (!finite2(p)) return nullptr;
  ZcGeDoubleArray k;
  for (double x : d.knots) k.append(x);
  ZcGePoint2dArray cps;
  for (const ZcGePoint2d& p : d.cps) cps.append(p);
  if (d.rational) {
    // One weight per control point is required. The DXF reader collects weights without counting
    // them, so a surplus or a shortage is caught here.
    if (d.weights.size() != n) return nullptr;
    ZcGeDoubleArray w;
    for (double x : d.weights) {
      // Positive weights keep the denominator of the rational form away from zero.
      if (!std::isfinite(x) || x <= 0.0) return nullptr;
      w.append(x);
    }
    return std::make_unique<ZcGeNurbCurve2d>(d.degree, ZcGeKnotVector(k), cps, w, false);
  }
  return std::make_unique<ZcGeNurbCurve2d>(d.degree, ZcGeKnotVector(k), cps, false);
}

// Marks the filer as failed and returns the same status. An error the filer already has is kept,
// so that the first cause is what the caller sees.
Zcad::ErrorStatus bad(ZcDbDwgFiler* filer) {
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  filer->setFilerStatus(Zcad::eFilerError);
  return Zcad::eFilerError;
}

}  // namespace

// --- DWG ---

Zcad::ErrorStatus ZcDbHatch::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base entity's data comes first, and dwgInFields reads it first too. From here on the order
  // and width of the writes are the format: a change needs the same change in the reader and a new
  // version number.
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  const Data& d = *mData;
  // Stands before the hatch's own fields, so that a reader can turn down an unknown layout before
  // it reads anything that depends on it.
  filer->writeUInt32(kHatchVersion);
  filer->writeDouble(d.elevation);
  filer->writeVector3d(d.normal);
  filer->writeInt32(d.objectType);
  filer->writeInt32(d.patternType);
  filer->writeString(d.patternName);
  filer->writeDouble(d.angle);
  filer->writeDouble(d.scale);
  filer->writeDouble(d.space);
  filer->writeBool(d.isDouble);
  filer->writeInt32(d.style);
  filer->writeBool(d.associative);
  filer->writePoint2d(d.origin);
  // Lists are filed as a count followed by their items, which is how the reader knows where the
  // next field starts.
  filer->writeUInt32(static_cast<std::uint32_t>(d.loops.size()));
  for (const Loop& l : d.loops) {
    filer->writeInt32(l.type);
    // Tells the reader whether vertices or edges follow. DXF carries this as a bit of the path
    // type instead.
    filer->writeBool(l.polyline);
    if (l.polyline) {
      filer->writeUInt32(static_cast<std::uint32_t>(l.verts.size()));
      for (std::size_t i = 0; i < l.verts.size(); ++i) {
        filer->writePoint2d(l.verts[i]);
        // Indexed with the vertices, so bulges must have at least as many entries as verts.
        filer->writeDouble(l.bulges[i]);
      }
    } else {
      filer->writeUInt32(static_cast<std::uint32_t>(l.edges.size()));
      for (const Edge& e : l.edges) {
        filer->writeInt32(e.type);
        switch (e.type) {
          case kLine: {
            // The casts in this switch are unchecked: the edge's type must agree with the class of
            // its curve. ValidEdge establishes this when edges are read.
            const auto& s = static_cast<const ZcGeLineSeg2d&>(*e.curve);
            filer->writePoint2d(s.startPoint());
            filer->writePoint2d(s.endPoint());
            break;
          }
          case kCirArc: {
            const StdArc a = toStd(static_cast<const ZcGeCircArc2d&>(*e.curve));
            filer->writePoint2d(a.c);
            filer->writeDouble(a.r);
            filer->writeDouble(a.s);
            filer->writeDouble(a.e);
            filer->writeBool(a.ccw);
            break;
          }
          case kEllArc: {
            const StdEllipse a = toStd(static_cast<const ZcGeEllipArc2d&>(*e.curve));
            filer->writePoint2d(a.c);
            filer->writeVector2d(a.major);
            filer->writeDouble(a.ratio);
            filer->writeDouble(a.s);
            filer->writeDouble(a.e);
            filer->writeBool(a.ccw);
            break;
          }
          // Takes whatever is not one of the three types above as a spline.
          default: {
            const SplineData s = toData(static_cast<const ZcGeNurbCurve2d&>(*e.curve));
            filer->writeInt32(s.degree);
            filer->writeBool(s.rational);
            filer->writeBool(s.periodic);
            filer->writeUInt32(static_cast<std::uint32_t>(s.knots.size()));
            for (double k : s.knots) filer->writeDouble(k);
            filer->writeUInt32(static_cast<std::uint32_t>(s.cps.size()));
            for (std::size_t i = 0; i < s.cps.size(); ++i) {
              filer->writePoint2d(s.cps[i]);
              // Each weight directly follows its point, and a missing one is filed as 1.0 to keep
              // the layout regular for the reader.
              if (s.rational) filer->writeDouble(i < s.weights.size() ? s.weights[i] : 1.0);
            }
            break;
          }
        }
      }
    }
    // The source objects are filed as soft pointers: the hatch refers to them without owning them.
    filer->writeUInt32(static_cast<std::uint32_t>(l.ids.length()));
    for (int i = 0; i < l.ids.length(); ++i) filer->writeSoftPointerId(l.ids[i]);
  }
  // Filed as kept, already turned and scaled, and read back the same way without a rebuild from
  // the pattern file. The evaluated lines are not filed.
  filer->writeUInt32(static_cast<std::uint32_t>(d.defs.size()));
  for (const PatLine& pl : d.defs) {
    filer->writeDouble(pl.angle);
    filer->writePoint2d(pl.base);
    filer->writeVector2d(pl.offset);
    filer->writeUInt32(static_cast<std::uint32_t>(pl.dashes.size()));
    for (double x : pl.dashes) filer->writeDouble(x);
  }
  filer->writeUInt32(static_cast<std::uint32_t>(d.seeds.size()));
  for (const ZcGePoint2d& p : d.seeds) filer->writePoint2d(p);
  const Gradient& g = d.gradient;
  // A hatch without a gradient files just this flag.
  filer->writeBool(g.present);
  if (g.present) {
    filer->writeInt16(static_cast<std::int16_t>(g.kind));
    filer->writeInt16(static_cast<std::int16_t>(g.reserved));
    filer->writeInt16(static_cast<std::int16_t>(g.oneColor));
    filer->writeDouble(g.angle);
    filer->writeDouble(g.shift);
    filer->writeDouble(g.tint);
    filer->writeString(g.name.c_str());
    filer->writeUInt32(static_cast<std::uint32_t>(g.colors.size()));
    for (const GradientColor& c : g.colors) {
      filer->writeDouble(c.value);
      filer->writeInt16(static_cast<std::int16_t>(c.index));
      // Filed in 64 bits, so that -1 for a missing true colour stays apart from real colour
      // values.
      filer->writeInt64(c.rgb);
    }
  }
  return filer->filerStatus();
}

// Builds a separate Data and moves it into mData at the very end. On a failure the hatch keeps its
// former data, though the base entity's fields have been read by then.
Zcad::ErrorStatus ZcDbHatch::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A newer layout cannot be read here; the status asks for the object to be held as a proxy. The
  // filer's own status is left alone, since the data itself is not broken.
  if (version > kHatchVersion) return Zcad::eMakeMeProxy;
  // Version numbers start at 1.
  if (version == 0) return bad(filer);
  Data d;
  std::int32_t i32 = 0;
  bool b = false;
  filer->readDouble(&d.elevation);
  filer->readVector3d(&d.normal);
  filer->readInt32(&i32);
  d.objectType = i32;
  filer->readInt32(&i32);
  d.patternType = i32;
  filer->readString(d.patternName);
  filer->readDouble(&d.angle);
  filer->readDouble(&d.scale);
  filer->readDouble(&d.space);
  filer->readBool(&b);
  d.isDouble = b;
  filer->readInt32(&i32);
  d.style = i32;
  filer->readBool(&b);
  d.associative = b;
  filer->readPoint2d(&d.origin);
  // Failed reads are sorted out before the values are judged, so that a short file is reported
  // with the filer's status.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Enumerations must lie in their ranges, and scale and spacing must be positive. A comparison
  // alone would let NaN through, hence the finite tests.
  if (!std::isfinite(d.elevation) || !IsValidNormal(d.normal) || d.objectType < 0 || d.objectType > 1 ||
      d.patternType < 0 || d.patternType > 2 || !std::isfinite(d.angle) || !std::isfinite(d.scale) || d.scale <= 0.0 ||
      !std::isfinite(d.space) || d.space <= 0.0 || d.style < 0 || d.style > 2 || !finite2(d.origin))
    return bad(filer);
  d.normal = d.normal.normal();
  std::uint32_t nLoops = 0;
  filer->readUInt32(&nLoops);
  // The count comes from the file and may be far too large. Testing the filer's status on each
  // pass ends the loop when the data runs out, and nothing is reserved in advance.
  for (std::uint32_t li = 0; li < nLoops && filer->filerStatus() == Zcad::eOk; ++li) {
    Loop l;
    filer->readInt32(&l.type);
    filer->readBool(&l.polyline);
    std::uint32_t n = 0;
    filer->readUInt32(&n);
    // Leaving the loop is enough: the later loops test the same status and the check near the end
    // returns it.
    if (filer->filerStatus() != Zcad::eOk) break;
    // An empty loop is an error in DWG data, whereas dxfInFields drops such a path and goes on.
    if (n == 0) return bad(filer);
    for (std::uint32_t k = 0; k < n && filer->filerStatus() == Zcad::eOk; ++k) {
      if (l.polyline) {
        ZcGePoint2d p;
        double bulge = 0.0;
        filer->readPoint2d(&p);
        filer->readDouble(&bulge);
        if (filer->filerStatus() != Zcad::eOk) break;
        if (!finite2(p) || !kxp::hatch::BoundedValue(bulge)) return bad(filer);
        l.verts.push_back(p);
        l.bulges.push_back(bulge);
        continue;
      }
      std::int32_t type = 0;
      filer->readInt32(&type);
      // Stays null for an unknown type or for values that fail their check; both cases are turned
      // down together below.
      std::unique_ptr<ZcGeCurve2d> curve;
      if (type == kLine) {
        ZcGePoint2d p, q;
        filer->readPoint2d(&p);
        filer->readPoint2d(&q);
        if (filer->filerStatus() == Zcad::eOk) curve = std::make_unique<ZcGeLineSeg2d>(p, q);
      } else if (type == kCirArc) {
        StdArc a;
        filer->readPoint2d(&a.c);
        filer->readDouble(&a.r);
        filer->readDouble(&a.s);
        filer->readDouble(&a.e);
        filer->readBool(&a.ccw);
        // The check must come before fromStd, which relies on it.
        if (filer->filerStatus() == Zcad::eOk && validArc(a)) curve = fromStd(a);
      } else if (type == kEllArc) {
        StdEllipse a;
        filer->readPoint2d(&a.c);
        filer->readVector2d(&a.major);
        filer->readDouble(&a.ratio);
        filer->readDouble(&a.s);
        filer->readDouble(&a.e);
        filer->readBool(&a.ccw);
        if (filer->filerStatus() == Zcad::eOk && validEllipse(a)) curve = fromStd(a);
      } else if (type == kSpline) {
        SplineData s;
        std::uint32_t count = 0;
        filer->readInt32(&i32);
        s.degree = i32;
        filer->readBool(&s.rational);
        filer->readBool(&s.periodic);
        filer->readUInt32(&count);
        for (std::uint32_t j = 0; j < count && filer->filerStatus() == Zcad::eOk; ++j) {
          double x = 0.0;
          filer->readDouble(&x);
          s.knots.push_back(x);
        }
        filer->readUInt32(&count);
        for (std::uint32_t j = 0; j < count && filer->filerStatus() == Zcad::eOk; ++j) {
          ZcGePoint2d p;
          filer->readPoint2d(&p);
          s.cps.push_back(p);
          if (s.rational) {
            double w = 1.0;
            filer->readDouble(&w);
            s.weights.push_back(w);
          }
        }
        if (filer->filerStatus() == Zcad::eOk) curve = fromData(s);
      }
      if (filer->filerStatus() != Zcad::eOk) break;
      // Beyond the values, this makes sure that the curve's class fits the type, on which the
      // casts in dwgOutFields and dxfOutFields depend.
      if (!curve || !kxp::hatch::ValidEdge(type, curve.get())) return bad(filer);
      l.edges.push_back({type, std::move(curve)});
    }
    std::uint32_t nIds = 0;
    filer->readUInt32(&nIds);
    for (std::uint32_t k = 0; k < nIds && filer->filerStatus() == Zcad::eOk; ++k) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      l.ids.append(id);
    }
    // A loop whose source objects were cut short is not added.
    if (filer->filerStatus() != Zcad::eOk) break;
    d.loops.push_back(std::move(l));
  }
  std::uint32_t nDefs = 0;
  filer->readUInt32(&nDefs);
  for (std::uint32_t k = 0; k < nDefs && filer->filerStatus() == Zcad::eOk; ++k) {
    PatLine pl;
    std::uint32_t nd = 0;
    filer->readDouble(&pl.angle);
    filer->readPoint2d(&pl.base);
    filer->readVector2d(&pl.offset);
    filer->readUInt32(&nd);
    if (filer->filerStatus() != Zcad::eOk) break;
    // The dash count is checked before the dashes are read, against the limit of the pattern file.
    if (nd > kxp::PatternFile::kMaxDashes || !std::isfinite(pl.angle) || !finite2(pl.base) ||
        !std::isfinite(pl.offset.x) || !std::isfinite(pl.offset.y))
      return bad(filer);
    for (std::uint32_t j = 0; j < nd && filer->filerStatus() == Zcad::eOk; ++j) {
      double x = 0.0;
      filer->readDouble(&x);
      if (!std::isfinite(x)) return bad(filer);
      pl.dashes.push_back(x);
    }
    d.defs.push_back(std::move(pl));
  }
  std::uint32_t nSeeds = 0;
  filer->readUInt32(&nSeeds);
  for (std::uint32_t k = 0; k < nSeeds && filer->filerStatus() == Zcad::eOk; ++k) {
    ZcGePoint2d p;
    filer->readPoint2d(&p);
    if (filer->filerStatus() == Zcad::eOk && !finite2(p)) return bad(filer);
    d.seeds.push_back(p);
  }
  bool gradient = false;
  // Version 1 data ends with the seed points. The flag then stays false and nothing more is read.
  if (version >= 2) filer->readBool(&gradient);
  if (gradient && filer->filerStatus() == Zcad::eOk) {
    Gradient& g = d.gradient;
    g.present = true;
    // Filed in 16 bits but kept as int, so they pass through temporaries of the filed width.
    std::int16_t kind = 0, reserved = 0, oneColor = 0;
    filer->readInt16(&kind);
    filer->readInt16(&reserved);
    filer->readInt16(&oneColor);
    filer->readDouble(&g.angle);
    filer->readDouble(&g.shift);
    filer->readDouble(&g.tint);
    CString name;
    filer->readString(name);
    std::uint32_t n = 0;
    filer->readUInt32(&n);
    // Checked here because n and the values below mean nothing after a failed read.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (n > kxp::hatch::kMaxGradientColors || !std::isfinite(g.angle) || !std::isfinite(g.shift) ||
        !std::isfinite(g.tint))
      return bad(filer);
    g.kind = kind;
    g.reserved = reserved;
    g.oneColor = oneColor;
    g.name = name.GetString();
    for (std::uint32_t k = 0; k < n && filer->filerStatus() == Zcad::eOk; ++k) {
      GradientColor c;
      std::int16_t index = -1;
      filer->readDouble(&c.value);
      filer->readInt16(&index);
      filer->readInt64(&c.rgb);
      // The position must be finite; the index and the true colour are taken as filed.
      if (filer->filerStatus() == Zcad::eOk && !std::isfinite(c.value)) return bad(filer);
      c.index = index;
      g.colors.push_back(c);
    }
  }
  // Collects the read failures that left the loops above, before the new data replaces the old.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  *mData = std::move(d);
  return Zcad::eOk;
}

// --- DXF ---

namespace {

// One group of the hatch's DXF data.
struct Item {
  int code = 0;
  // A real uses d[0]; a point uses all three.
  double d[3] = {0.0, 0.0, 0.0};
  // Integers of 16, 32 and 64 bits are all widened into this one field.
  std::int64_t i = 0;
  std::wstring s;
  ZcDbObjectId id;
};

// Reads the groups in order with checks.
class Cursor {
public:
  // Owns the groups and does not change the vector afterwards, so the pointers handed out stay
  // valid as long as the cursor lives.
  explicit Cursor(std::vector<Item> items) : mItems(std::move(items)) {}
  bool atEnd() const { return mPos >= mItems.size(); }
  const Item* peek() const { return atEnd() ? nullptr : &mItems[mPos]; }
  // The next group when it has the code (consumed), else null.
  const Item* take(int code) {
    // A different code leaves the position as it was. This is what makes optional groups work: the
    // caller tries one and goes on if it is not there.
    if (atEnd() || mItems[mPos].code != code) return nullptr;
    return &mItems[mPos++];
  }
  // Consumes a group whatever its code, for the parts of the entity where the groups are sorted by
  // a switch.
  const Item* next() { return atEnd() ? nullptr : &mItems[mPos++]; }
  bool real(int code, double& out) {
    const Item* it = take(code);
    // On false, out keeps its value, so callers can preset a default. A group with the right code
    // but a value that is not finite has been consumed all the same.
    if (it == nullptr || !std::isfinite(it->d[0])) return false;
    out = it->d[0];
    return true;
  }
  bool integer(int code, std::int64_t& out) {
    const Item* it = take(code);
    if (it == nullptr) return false;
    out = it->i;
    return true;
  }
  bool point(int code, ZcGePoint2d& out) {
    const Item* it = take(code);
    // Just x and y count here; the third coordinate of the group is not looked at.
    if (it == nullptr || !std::isfinite(it->d[0]) || !std::isfinite(it->d[1])) return false;
    out.set(it->d[0], it->d[1]);
    return true;
  }

private:
  std::vector<Item> mItems;
  std::size_t mPos = 0;
};

// Reads the groups of one edge after the caller has consumed its type (72). The groups are
// expected in a fixed order, and on false the caller gives up the whole entity.
bool readEdge(Cursor& c, int type, std::unique_ptr<ZcGeCurve2d>& out) {
  switch (type) {
    case ZcDbHatch::kLine: {
      ZcGePoint2d p, q;
      if (!c.point(10, p) || !c.point(11, q)) return false;
      out = std::make_unique<ZcGeLineSeg2d>(p, q);
      return true;
    }
    case ZcDbHatch::kCirArc: {
      StdArc a;
      std::int64_t ccw = 1;
      if (!c.point(10, a.c) || !c.real(40, a.r) || !c.real(50, a.s) || !c.real(51, a.e)) return false;
      // The result is ignored on purpose of the preset: without a group 73 the arc counts as
      // counterclockwise.
      c.integer(73, ccw);
      a.s /= kDeg;
      a.e /= kDeg;
      a.ccw = ccw != 0;
      if (!validArc(a)) return false;
      out = fromStd(a);
      return true;
    }
    case ZcDbHatch::kEllArc: {
      StdEllipse a;
      ZcGePoint2d m;
      std::int64_t ccw = 1;
      if (!c.point(10, a.c) || !c.point(11, m) || !c.real(40, a.ratio) || !c.real(50, a.s) || !c.real(51, a.e))
        return false;
      c.integer(73, ccw);
      // Group 11 is a point in the file but means the end of the major axis relative to the
      // centre, hence a vector.
      a.major = m.asVector();
      a.s /= kDeg;
      a.e /= kDeg;
      a.ccw = ccw != 0;
      if (!validEllipse(a)) return false;
      out = fromStd(a);
      return true;
    }
    case ZcDbHatch::kSpline: {
      SplineData s;
      std::int64_t degree = 0, rational = 0, periodic = 0, nk = 0, ncp = 0;
      if (!c.integer(94, degree) || !c.integer(73, rational) || !c.integer(74, periodic) || !c.integer(95, nk) ||
          !c.integer(96, ncp))
        return false;
      // Checked while still 64 bits wide, before the degree is narrowed to int.
      if (degree < 1 || degree > 25 || nk < 0 || ncp < 0) return false;
      s.degree = static_cast<int>(degree);
      s.rational = rational != 0;
      s.periodic = periodic != 0;
      for (std::int64_t k = 0; k < nk; ++k) {
        double x = 0.0;
        // A count larger than the data ends at the first missing group.
        if (!c.real(40, x)) return false;
        s.knots.push_back(x);
      }
      for (std::int64_t k = 0; k < ncp; ++k) {
        ZcGePoint2d p;
        if (!c.point(10, p)) return false;
        s.cps.push_back(p);
        double w = 0.0;
        // Weights may come after each point (10, 42, 10, 42) or together after the last one (10,
        // 10, 42, 42). This takes the first layout and the loop below the second; fromData then
        // compares their number with the points.
        if (c.real(42, w)) s.weights.push_back(w);
      }
      double w = 0.0;
      while (c.real(42, w)) s.weights.push_back(w);
      // A spline flagged rational without weights is read as a plain one, which equals having the
      // same weight everywhere.
      if (s.rational && s.weights.empty()) s.rational = false;
      std::int64_t nFit = 0;
      if (c.integer(97, nFit)) {
        ZcGePoint2d p;
        // Fit points and the end tangents (12, 13) are stepped over and dropped: the curve is
        // defined by its knots and control points. They must still be consumed, or the next edge
        // would not find its type.
        for (std::int64_t k = 0; k < nFit; ++k)
          if (!c.point(11, p)) return false;
        c.point(12, p);
        c.point(13, p);
      }
      out = fromData(s);
      return out != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace

// The groups go out in the order that dxfInFields expects: plane and name, boundary paths,
// pattern, seed points, gradient. Inside the paths the order is strict, since the reader takes
// those groups by position.
Zcad::ErrorStatus ZcDbHatch::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  const Data& d = *mData;
  // Decides both the solid flag (70) and whether the pattern groups are written at all, so the two
  // agree.
  const bool solid = d.isSolid();
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbHatch");
  // Just the z coordinate carries information, the elevation.
  filer->writePoint3d(ZcDb::kDxfXCoord, ZcGePoint3d(0.0, 0.0, d.elevation));
  filer->writeVector3d(ZcDb::kDxfNormalX, d.normal);
  filer->writeString(static_cast<ZcDb::DxfCode>(2), d.patternName);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), solid ? 1 : 0);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), d.associative ? 1 : 0);
  filer->writeInt32(static_cast<ZcDb::DxfCode>(91), static_cast<std::int32_t>(d.loops.size()));
  for (const Loop& l : d.loops) {
    // The polyline bit is merged into the path type, from which the reader learns what kind of
    // path follows.
    filer->writeInt32(static_cast<ZcDb::DxfCode>(92), l.type | (l.polyline ? kPolyline : 0));
    if (l.polyline) {
      // Bulges are written for the whole path or not at all: one curved segment brings a group 42
      // for each vertex, and a straight path has none. The reader takes a missing bulge as 0.
      bool hasBulge = false;
      for (double b : l.bulges) hasBulge = hasBulge || b != 0.0;
      filer->writeInt16(static_cast<ZcDb::DxfCode>(72), hasBulge ? 1 : 0);
      filer->writeInt16(static_cast<ZcDb::DxfCode>(73), 1);
      filer->writeInt32(static_cast<ZcDb::DxfCode>(93), static_cast<std::int32_t>(l.verts.size()));
      for (std::size_t i = 0; i < l.verts.size(); ++i) {
        filer->writePoint2d(ZcDb::kDxfXCoord, l.verts[i]);
        if (hasBulge) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), l.bulges[i]);
      }
    } else {
      filer->writeInt32(static_cast<ZcDb::DxfCode>(93), static_cast<std::int32_t>(l.edges.size()));
      for (const Edge& e : l.edges) {
        // Within an edge path 72 is the edge type; in a polyline path the same code says whether
        // there are bulges.
        filer->writeInt16(static_cast<ZcDb::DxfCode>(72), static_cast<std::int16_t>(e.type));
        switch (e.type) {
          case kLine: {
            const auto& s = static_cast<const ZcGeLineSeg2d&>(*e.curve);
            filer->writePoint2d(ZcDb::kDxfXCoord, s.startPoint());
            filer->writePoint2d(static_cast<ZcDb::DxfCode>(11), s.endPoint());
            break;
          }
          case kCirArc: {
            const StdArc a = toStd(static_cast<const ZcGeCircArc2d&>(*e.curve));
            filer->writePoint2d(ZcDb::kDxfXCoord, a.c);
            filer->writeDouble(static_cast<ZcDb::DxfCode>(40), a.r);
            filer->writeDouble(static_cast<ZcDb::DxfCode>(50), a.s * kDeg);
            // May exceed 360, as in 350 to 370 for a 20 degree arc. The reader uses the
            // difference, so the sweep survives.
            filer->writeDouble(static_cast<ZcDb::DxfCode>(51), a.e * kDeg);
            filer->writeInt16(static_cast<ZcDb::DxfCode>(73), a.ccw ? 1 : 0);
            break;
          }
          case kEllArc: {
            const StdEllipse a = toStd(static_cast<const ZcGeEllipArc2d&>(*e.curve));
            filer->writePoint2d(ZcDb::kDxfXCoord, a.c);
            filer->writePoint2d(static_cast<ZcDb::DxfCode>(11), ZcGePoint2d(a.major.x, a.major.y));
            filer->writeDouble(static_cast<ZcDb::DxfCode>(40), a.ratio);
            filer->writeDouble(static_cast<ZcDb::DxfCode>(50), a.s * kDeg);
            filer->writeDouble(static_cast<ZcDb::DxfCode>(51), a.e * kDeg);
            filer->writeInt16(static_cast<ZcDb::DxfCode>(73), a.ccw ? 1 : 0);
            break;
          }
          default: {
            const SplineData s = toData(static_cast<const ZcGeNurbCurve2d&>(*e.curve));
            filer->writeInt32(static_cast<ZcDb::DxfCode>(94), s.degree);
            filer->writeInt16(static_cast<ZcDb::DxfCode>(73), s.rational ? 1 : 0);
            filer->writeInt16(static_cast<ZcDb::DxfCode>(74), s.periodic ? 1 : 0);
            filer->writeInt32(static_cast<ZcDb::DxfCode>(95), static_cast<std::int32_t>(s.knots.size()));
            filer->writeInt32(static_cast<ZcDb::DxfCode>(96), static_cast<std::int32_t>(s.cps.size()));
            for (double k : s.knots) filer->writeDouble(static_cast<ZcDb::DxfCode>(40), k);
            for (std::size_t i = 0; i < s.cps.size(); ++i) {
              filer->writePoint2d(ZcDb::kDxfXCoord, s.cps[i]);
              if (s.rational) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), s.weights[i]);
            }
            // No fit points. The count is needed even so: readEdge takes a 97 after the control
            // points as this one, and would otherwise swallow the path's own 97 that counts the
            // source objects.
            filer->writeInt32(static_cast<ZcDb::DxfCode>(97), 0);
            break;
          }
        }
      }
    }
    filer->writeInt32(static_cast<ZcDb::DxfCode>(97), l.ids.length());
    for (int i = 0; i < l.ids.length(); ++i) filer->writeObjectId(ZcDb::kDxfSoftPointerId, l.ids[i]);
  }
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), static_cast<std::int16_t>(d.style));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(76), static_cast<std::int16_t>(d.patternType));
  if (!solid) {
    filer->writeDouble(static_cast<ZcDb::DxfCode>(52), d.angle * kDeg);
    // Group 41 has two meanings: the line spacing for a user-defined pattern, the scale for the
    // others. dxfInFields separates them again by the pattern type.
    filer->writeDouble(static_cast<ZcDb::DxfCode>(41), d.patternType == kUserDefined ? d.space : d.scale);
    filer->writeInt16(static_cast<ZcDb::DxfCode>(77), d.isDouble ? 1 : 0);
    filer->writeInt16(static_cast<ZcDb::DxfCode>(78), static_cast<std::int16_t>(d.defs.size()));
    for (const PatLine& pl : d.defs) {
      // The definitions are written as kept, turned and scaled; the angle in degrees, base and
      // offset as separate reals.
      filer->writeDouble(static_cast<ZcDb::DxfCode>(53), pl.angle * kDeg);
      filer->writeDouble(static_cast<ZcDb::DxfCode>(43), pl.base.x);
      filer->writeDouble(static_cast<ZcDb::DxfCode>(44), pl.base.y);
      filer->writeDouble(static_cast<ZcDb::DxfCode>(45), pl.offset.x);
      filer->writeDouble(static_cast<ZcDb::DxfCode>(46), pl.offset.y);
      filer->writeInt16(static_cast<ZcDb::DxfCode>(79), static_cast<std::int16_t>(pl.dashes.size()));
      for (double x : pl.dashes) filer->writeDouble(static_cast<ZcDb::DxfCode>(49), x);
    }
  }
  filer->writeInt32(static_cast<ZcDb::DxfCode>(98), static_cast<std::int32_t>(d.seeds.size()));
  for (const ZcGePoint2d& p : d.seeds) filer->writePoint2d(ZcDb::kDxfXCoord, p);
  const Gradient& g = d.gradient;
  if (g.present) {
    filer->writeInt32(static_cast<ZcDb::DxfCode>(450), g.kind);
    filer->writeInt32(static_cast<ZcDb::DxfCode>(451), g.reserved);
    filer->writeDouble(static_cast<ZcDb::DxfCode>(460), g.angle);
    filer->writeDouble(static_cast<ZcDb::DxfCode>(461), g.shift);
    filer->writeInt32(static_cast<ZcDb::DxfCode>(452), g.oneColor);
    filer->writeDouble(static_cast<ZcDb::DxfCode>(462), g.tint);
    // The count must precede the colours, because the reader takes 463, 63 and 421 as part of this
    // group.
    filer->writeInt32(static_cast<ZcDb::DxfCode>(453), static_cast<std::int32_t>(g.colors.size()));
    for (const GradientColor& c : g.colors) {
      filer->writeDouble(static_cast<ZcDb::DxfCode>(463), c.value);
      // A colour part that was not given is left out, and the reader's preset of -1 restores it.
      if (c.index >= 0) filer->writeInt16(static_cast<ZcDb::DxfCode>(63), static_cast<std::int16_t>(c.index));
      if (c.rgb >= 0) filer->writeInt32(static_cast<ZcDb::DxfCode>(421), static_cast<std::int32_t>(c.rgb));
    }
    filer->writeString(static_cast<ZcDb::DxfCode>(470), g.name.c_str());
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbHatch::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbHatch");
  if (es != Zcad::eOk) return es;
  // The groups are gathered first because a code's meaning depends on its place: 10 is the
  // elevation, a vertex, a centre or a seed point. A list with a position is easier to read in
  // context than the filer.
  std::vector<Item> items;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    Item it;
    it.code = rb.restype;
    // The value sits in a union, so the kind that belongs to the code selects the member to read.
    switch (kxp::resbufKind(rb.restype)) {
      case kxp::ResbufKind::kString: it.s = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; break;
      case kxp::ResbufKind::kPoint:
        for (int k = 0; k < 3; ++k) it.d[k] = rb.resval.rpoint[k];
        break;
      case kxp::ResbufKind::kReal: it.d[0] = rb.resval.rreal; break;
      case kxp::ResbufKind::kInt16: it.i = rb.resval.rint; break;
      case kxp::ResbufKind::kInt32: it.i = rb.resval.rlong; break;
      case kxp::ResbufKind::kInt64: it.i = rb.resval.rlong64; break;
      case kxp::ResbufKind::kName: zcdbGetObjectId(it.id, rb.resval.rlname); break;
      // Other kinds keep just their code, which preserves the order of the groups.
      default: break;
    }
    items.push_back(std::move(it));
    return true;
  });
  if (es != Zcad::eOk) return es;
  auto fail = [&](const wchar_t* what) {
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: HATCH %s", what);
  };
  // As in dwgInFields, the hatch's data is replaced after everything has been read and checked.
  Data d;
  Cursor c(std::move(items));
  bool solidFlag = false;
  // Negative means that no count of paths was seen yet; it also keeps the loop below going until
  // group 91.
  std::int64_t nLoops = -1;
  // The groups before the boundary paths.
  while (!c.atEnd() && nLoops < 0) {
    const Item* it = c.next();
    switch (it->code) {
      case 10: d.elevation = it->d[2]; break;
      case 210: d.normal.set(it->d[0], it->d[1], it->d[2]); break;
      case 2: d.patternName = CString(it->s.c_str()); break;
      case 70: solidFlag = it->i != 0; break;
      case 71: d.associative = it->i != 0; break;
      // Ends this part: what follows belongs to the paths and is read in strict order.
      case 91: nLoops = it->i; break;
      default: break;
    }
  }
  if (!std::isfinite(d.elevation) || !IsValidNormal(d.normal)) return fail(L"with a bad plane");
  d.normal = d.normal.normal();
  // Reached when the groups ran out without a usable 91. Zero paths are accepted.
  if (nLoops < 0) return filer->setError(Zcad::eMissingDxfField, L"\nError: HATCH without boundary paths");
  for (std::int64_t li = 0; li < nLoops; ++li) {
    std::int64_t flags = 0, n = 0;
    if (!c.integer(92, flags)) return fail(L"boundary path without its type");
    Loop l;
    l.polyline = (flags & kPolyline) != 0;
    l.type = static_cast<std::int32_t>(flags);
    if (l.polyline) {
      std::int64_t hasBulge = 0, closed = 1;
      // 72 and 73 are consumed to reach the vertex count. Whether a vertex has a bulge is seen
      // from the 42 after it, not from the flag.
      c.integer(72, hasBulge);
      c.integer(73, closed);
      if (!c.integer(93, n) || n < 0) return fail(L"polyline path without vertices");
      for (std::int64_t k = 0; k < n; ++k) {
        ZcGePoint2d p;
        double bulge = 0.0;
        if (!c.point(10, p)) return fail(L"polyline path with missing vertices");
        // Optional, with 0 for a straight segment.
        c.real(42, bulge);
        l.verts.push_back(p);
        l.bulges.push_back(bulge);
      }
    } else {
      if (!c.integer(93, n) || n < 0) return fail(L"edge path without edges");
      for (std::int64_t k = 0; k < n; ++k) {
        std::int64_t type = 0;
        std::unique_ptr<ZcGeCurve2d> curve;
        // The type is consumed first, then the edge's own groups, then the finished curve is
        // checked against the type.
        if (!c.integer(72, type) || !readEdge(c, static_cast<int>(type), curve) ||
            !kxp::hatch::ValidEdge(static_cast<int>(type), curve.get()))
          return fail(L"with a bad edge");
        l.edges.push_back({static_cast<int>(type), std::move(curve)});
      }
    }
    std::int64_t nIds = 0;
    if (c.integer(97, nIds)) {
      for (std::int64_t k = 0; k < nIds; ++k) {
        // The announced number of source objects must follow without a gap.
        const Item* it = c.take(330);
        if (it == nullptr) return fail(L"with missing source objects");
        l.ids.append(it->id);
      }
    }
    // A path without vertices or edges (some writers write one) bounds
    // nothing: it is left out.
    if (n == 0) continue;
    d.loops.push_back(std::move(l));
  }
  // The groups after the boundary paths.
  while (!c.atEnd()) {
    // From here on single groups may come in a free order, while lists are read whole in their
    // case.
    const Item* it = c.next();
    switch (it->code) {
      case 75: d.style = static_cast<int>(it->i); break;
      case 76: d.patternType = static_cast<int>(it->i); break;
      case 52: d.angle = it->d[0] / kDeg; break;
      // May be the spacing instead; this is settled after the loop, when the pattern type is
      // known.
      case 41: d.scale = it->d[0]; break;
      case 77: d.isDouble = it->i != 0; break;
      case 78: {
        for (std::int64_t k = 0; k < it->i; ++k) {
          PatLine pl;
          double deg = 0.0;
          std::int64_t nd = 0;
          if (!c.real(53, deg) || !c.real(43, pl.base.x) || !c.real(44, pl.base.y) || !c.real(45, pl.offset.x) ||
              !c.real(46, pl.offset.y))
            return fail(L"with a bad pattern line");
          // Optional: without it the line has no dashes.
          c.integer(79, nd);
          if (nd < 0 || nd > static_cast<std::int64_t>(kxp::PatternFile::kMaxDashes)) return fail(L"with too many dashes");
          for (std::int64_t j = 0; j < nd; ++j) {
            double x = 0.0;
            if (!c.real(49, x)) return fail(L"with missing dashes");
            pl.dashes.push_back(x);
          }
          pl.angle = deg / kDeg;
          d.defs.push_back(std::move(pl));
        }
        break;
      }
      case 98: {
        for (std::int64_t k = 0; k < it->i; ++k) {
          ZcGePoint2d p;
          if (!c.point(10, p)) return fail(L"with missing seed points");
          d.seeds.push_back(p);
        }
        break;
      }
      // One gradient group is enough to mark the gradient as present.
      case 450: d.gradient.present = true; d.gradient.kind = static_cast<int>(it->i); break;
      case 451: d.gradient.present = true; d.gradient.reserved = static_cast<int>(it->i); break;
      case 452: d.gradient.present = true; d.gradient.oneColor = static_cast<int>(it->i); break;
      case 460: d.gradient.present = true; d.gradient.angle = it->d[0]; break;
      case 461: d.gradient.present = true; d.gradient.shift = it->d[0]; break;
      case 462: d.gradient.present = true; d.gradient.tint = it->d[0]; break;
      case 470: d.gradient.present = true; d.gradient.name = it->s; break;
      case 453: {
        d.gradient.present = true;
        if (it->i < 0 || it->i > static_cast<std::int64_t>(kxp::hatch::kMaxGradientColors))
          return fail(L"with too many gradient colours");
        for (std::int64_t k = 0; k < it->i; ++k) {
          GradientColor gc;
          std::int64_t v = 0;
          // The parts of a colour are optional one by one; those left out keep the presets of
          // GradientColor.
          c.real(463, gc.value);
          if (c.integer(63, v)) gc.index = static_cast<int>(v);
          // Keeps the low 24 bits, the colour itself: 0x01FF8000 becomes 0xFF8000. The result is
          // not negative, so it cannot be mistaken for -1.
          if (c.integer(421, v)) gc.rgb = v & 0xFFFFFF;
          if (gc.index < -1 || gc.index > 257) return fail(L"with a bad gradient colour");
          d.gradient.colors.push_back(gc);
        }
        break;
      }
      default: break;  // groups this entity does not keep
    }
  }
  if (!std::isfinite(d.gradient.angle) || !std::isfinite(d.gradient.shift) || !std::isfinite(d.gradient.tint))
    return fail(L"with a bad gradient");
  // The object type has no group of its own here; a gradient kind of 1 decides it, and otherwise
  // the default stays.
  if (d.gradient.present && d.gradient.kind == 1) d.objectType = kGradientObject;
  // Checked after the loop, when the last value of each group is known. For a user-defined pattern
  // scale still holds the spacing, so this also makes the spacing positive.
  if (d.style < 0 || d.style > 2 || d.patternType < 0 || d.patternType > 2 || !std::isfinite(d.angle) ||
      !std::isfinite(d.scale) || d.scale <= 0.0)
    return fail(L"with bad pattern values");
  // Undoes the double use of group 41: a value of 0.5 becomes a spacing of 0.5 with a scale of 1.
  if (d.patternType == kUserDefined) {
    d.space = d.scale;
    d.scale = 1.0;
  }
  // A solid fill has no pattern lines, so definitions that came with the flag are dropped.
  if (solidFlag) d.defs.clear();
  // The flag wins over the name, so that the two agree afterwards. A name already spelled solid in
  // another case is kept.
  if (solidFlag && d.patternName.CompareNoCase(L"SOLID") != 0) d.patternName = L"SOLID";
  *mData = std::move(d);
  return Zcad::eOk;
}
