// The data of a hatch, shared by its geometry and its filing (private to the
// component).
#pragma once

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <dbent/Hatch.h>
#include <ge/Curve2d.h>
#include <mfc/CString.h>

namespace kxp::hatch {

struct Edge {
  int type = ZcDbHatch::kLine;
  std::unique_ptr<ZcGeCurve2d> curve;
};

struct Loop {
  std::int32_t type = ZcDbHatch::kDefault;
  bool polyline = false;
  std::vector<ZcGePoint2d> verts;  // polyline loop
  std::vector<double> bulges;      // one per vertex
  std::vector<Edge> edges;         // edge loop
  ZcDbObjectIdArray ids;
  // The segments of a polyline loop as edges, made when asked for.
  mutable std::vector<std::unique_ptr<ZcGeCurve2d>> edgeView;

  Loop() = default;
  Loop(const Loop& o);
  Loop& operator=(const Loop& o);
  Loop(Loop&&) = default;
  Loop& operator=(Loop&&) = default;
};

// One family of pattern lines as the hatch keeps it (turned and scaled).
struct PatLine {
  double angle = 0.0;
  ZcGePoint2d base;
  ZcGeVector2d offset;
  std::vector<double> dashes;
};

struct HatchLine {
  ZcGePoint2d a, b;
  bool dot = false;
};

// One colour of a gradient: its position (463) and the colour as an index
// (63) and a true colour (421), each -1 when not given.
struct GradientColor {
  double value = 0.0;
  int index = -1;
  std::int64_t rgb = -1;
  bool operator==(const GradientColor&) const = default;
};

// The gradient groups of a hatch (450 ... 470), kept as given.
struct Gradient {
  bool present = false;
  int kind = 0;         // 450: 0 solid, 1 gradient
  int reserved = 0;     // 451
  double angle = 0.0;   // 460, radians
  double shift = 0.0;   // 461
  int oneColor = 0;     // 452
  double tint = 0.0;    // 462
  std::vector<GradientColor> colors;
  std::wstring name;    // 470
  bool operator==(const Gradient&) const = default;
};

// Most colours a gradient keeps.
constexpr std::size_t kMaxGradientColors = 256;

}  // namespace kxp::hatch

struct ZcDbHatch::Data {
  double elevation = 0.0;
  ZcGeVector3d normal{0.0, 0.0, 1.0};
  int objectType = ZcDbHatch::kHatchObject;
  int patternType = ZcDbHatch::kPreDefined;
  CString patternName;
  double angle = 0.0;
  double scale = 1.0;
  double space = 1.0;
  bool isDouble = false;
  int style = ZcDbHatch::kNormal;
  bool associative = false;
  ZcGePoint2d origin;
  std::vector<kxp::hatch::Loop> loops;
  std::vector<kxp::hatch::PatLine> defs;
  std::vector<ZcGePoint2d> seeds;
  kxp::hatch::Gradient gradient;

  // The hatch lines of the last evaluation.
  bool linesValid = false;
  Zcad::ErrorStatus linesStatus = Zcad::eOk;
  std::vector<kxp::hatch::HatchLine> lines;

  // Whether the host was told that this hatch draws solid (too many lines).
  bool toldSolid = false;

  bool isSolid() const;
  void invalidate() {
    linesValid = false;
    toldSolid = false;
  }
  // Rebuilds the definitions from the pattern's source (user-defined lines,
  // or the shipped file); false when the file does not know the pattern.
  bool rebuildDefinitions();
  // Turns and scales the kept definitions about the origin.
  void turnDefinitions(double dAngle, double factor);
  Zcad::ErrorStatus evaluate();
};

namespace kxp::hatch {
// Coordinates, radii and bulges a hatch accepts: finite and at most 1e100 in
// magnitude, so that areas and intersections stay finite.
inline bool BoundedValue(double v) { return std::isfinite(v) && std::fabs(v) <= 1e100; }
// Checks an edge: a known type whose curve is of the matching class, with
// finite values. Defined with the hatch.
bool ValidEdge(int type, const ZcGeCurve2d* curve);
}  // namespace kxp::hatch
