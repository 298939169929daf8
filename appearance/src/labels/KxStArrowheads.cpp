// Arrowheads: each type is a shape in a local frame at the tip (x along the
// leader, y to its left), drawn as a solid hatch, lines, circles or arcs.
#include <appearance/KxStArrowheads.h>

#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <ge/GeArrays.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The frame of a head: P + x*u + y*v.
struct Frame {
  ZcGePoint3d origin;
  ZcGeVector3d u, v;
  Frame(const ZcGePoint3d& p, double angle)
      : origin(p), u(std::cos(angle), std::sin(angle), 0.0), v(-std::sin(angle), std::cos(angle), 0.0) {}
  ZcGePoint3d at(double x, double y) const { return origin + u * x + v * y; }
};

// A solid hatch of one polyline loop (the first vertex repeated at the end
// unless bulges are given), in the plane z = 0, in the draw's current colour
// index and line type.
void DrawSolid(ZcGiWorldDraw* draw, std::initializer_list<ZcGePoint3d> corners,
               std::initializer_list<double> bulgeList = {}) {
  if (draw == nullptr) return;
  ZcGePoint2dArray vertices;
  ZcGeDoubleArray bulges;
  for (const ZcGePoint3d& p : corners) vertices.append(ZcGePoint2d(p.x, p.y));
  if (bulgeList.size() == 0) {
    vertices.append(vertices.first());
    for (int i = 0; i < vertices.length(); ++i) bulges.append(0.0);
  } else {
    for (double b : bulgeList) bulges.append(b);
  }
  auto* hatch = new ZcDbHatch();
  hatch->setNormal(ZcGeVector3d::kZAxis);
  hatch->setElevation(0.0);
  hatch->setAssociative(true);
  hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  hatch->setHatchStyle(ZcDbHatch::kNormal);
  hatch->appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, vertices, bulges);
  hatch->evaluateHatch();
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  hatch->setColorIndex(traits.color());
  hatch->setLinetype(traits.lineTypeId());
  draw->geometry().draw(hatch);
  delete hatch;
}

// Lines between point pairs, drawn with one reused line object.
void DrawLines(ZcGiWorldDraw* draw, std::initializer_list<std::pair<ZcGePoint3d, ZcGePoint3d>> segments) {
  if (draw == nullptr) return;
  ZcDbLine line;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  line.setColorIndex(traits.color());
  line.setLinetype(traits.lineTypeId());
  for (const auto& [a, b] : segments) {
    line.setStartPoint(a);
    line.setEndPoint(b);
    draw->geometry().draw(&line);
  }
}

void DrawCircle(ZcGiWorldDraw* draw, const ZcGePoint3d& centre, double radius) {
  if (draw == nullptr) return;
  draw->geometry().circle(centre, radius, ZcGeVector3d::kZAxis);
}

// The solid disc of radius r about the tip: two half-circle bulges.
void DrawDisc(ZcGiWorldDraw* draw, const Frame& f, double r) {
  DrawSolid(draw, {f.at(-r, 0.0), f.at(r, 0.0), f.at(-r, 0.0)}, {1.0, 1.0, 0.0});
}

// The integral sign: two arcs from the tip to points f/2 away on either side
// along the 45 degree diagonal, bowing to opposite sides.
void DrawIntegral(ZcGiWorldDraw* draw, const Frame& fr, double f, double s) {
  if (draw == nullptr) return;
  const double c = static_cast<double>(2.0f * std::sqrt(2.0f));
  const double angle = static_cast<double>(0.57595867f);  // 33 degrees
  const double r = f / (4.0 * std::sin(angle));
  const double h = r * (1.0 - std::cos(angle));
  const ZcGeVector3d diag = (fr.u + fr.v * s) * (f / c);
  const ZcGePoint3d& p = fr.origin;
  for (const ZcGePoint3d& e : {p + diag, p - diag}) {
    ZcGeVector3d along = e - p;
    along.normalize();
    const ZcGeVector3d across = ZcGeVector3d(-along.y, along.x, 0.0) * s;
    const ZcGePoint3d mid = p + (e - p) * 0.5 + across * h;
    draw->geometry().circularArc(p, mid, e);
  }
}

}  // namespace

void kxstDrawArrow(ZcGiWorldDraw* worldDraw, int arrowType, const ZcGePoint3d& tip, double size, double angle,
                   ZcGePoint3d& leaderStart, int side, double scale) {
  leaderStart = tip;
  // A null world draw draws nothing (each shape helper returns at once rather
  // than crashing on it) but still gives the leader start of the type.
  const double f = size * scale;
  const double s = side != 0 ? 1.0 : -1.0;
  const Frame fr(tip, angle);
  double back = 0.0;  // where the leader starts along u, 0 for the tip
  switch (arrowType) {
    case KxSt::kArrowClosedFilled:
      DrawSolid(worldDraw, {fr.at(0.0, 0.0), fr.at(f, f / 6.0), fr.at(f, -f / 6.0)});
      back = f;
      break;
    case KxSt::kArrowDot:
      DrawDisc(worldDraw, fr, f / 2.0);
      back = f / 2.0;
      break;
    case KxSt::kArrowArchTick: {
      const Frame t(tip, angle + s * M_PI / 4.0);
      DrawSolid(worldDraw, {t.at(-f / 2.0, f / 20.0), t.at(f / 2.0, f / 20.0), t.at(f / 2.0, -f / 20.0),
                            t.at(-f / 2.0, -f / 20.0)});
      break;
    }
    case KxSt::kArrowOblique: {
      const Frame t(tip, angle + s * M_PI / 4.0);
      DrawLines(worldDraw, {{t.at(-f / 2.0, 0.0), t.at(f / 2.0, 0.0)}});
      break;
    }
    case KxSt::kArrowOpen:
      DrawLines(worldDraw, {{fr.at(0.0, 0.0), fr.at(f, -f / 6.0)}, {fr.at(0.0, 0.0), fr.at(f, f / 6.0)}});
      break;
    case KxSt::kArrowOrigin:
      DrawCircle(worldDraw, tip, f / 2.0);
      break;
    case KxSt::kArrowOrigin2:
      DrawCircle(worldDraw, tip, f / 2.0);
      DrawCircle(worldDraw, tip, f / 4.0);
      back = f / 2.0;
      break;
    case KxSt::kArrowRightAngle:
      DrawLines(worldDraw,
                {{fr.at(0.0, 0.0), fr.at(f / 2.0, -f / 2.0)}, {fr.at(0.0, 0.0), fr.at(f / 2.0, f / 2.0)}});
      break;
    case KxSt::kArrowOpen30: {
      const double c = f * std::cos(M_PI / 12.0), sn = f * std::sin(M_PI / 12.0);
      DrawLines(worldDraw, {{fr.at(0.0, 0.0), fr.at(c, -sn)}, {fr.at(0.0, 0.0), fr.at(c, sn)}});
      break;
    }
    case KxSt::kArrowDotSmall:
      DrawDisc(worldDraw, fr, f / 8.0);
      break;
    case KxSt::kArrowDotBlank:
      DrawCircle(worldDraw, tip, f / 2.0);
      back = f / 2.0;
      break;
    case KxSt::kArrowDotSmallBlank:
      DrawCircle(worldDraw, tip, f / 4.0);
      break;
    case KxSt::kArrowBox: {
      const double h = f / 2.0;
      const ZcGePoint3d a = fr.at(h, h), b = fr.at(-h, h), c = fr.at(-h, -h), d = fr.at(h, -h);
      DrawLines(worldDraw, {{a, b}, {b, c}, {c, d}, {d, a}});
      back = h;
      break;
    }
    case KxSt::kArrowBoxFilled: {
      const double h = f / 2.0;
      DrawSolid(worldDraw, {fr.at(h, h), fr.at(-h, h), fr.at(-h, -h), fr.at(h, -h)});
      back = h;
      break;
    }
    case KxSt::kArrowDatumTriangle:
    case KxSt::kArrowDatumTriangleFilled: {
      const double t = f * std::tan(M_PI / 6.0);
      const ZcGePoint3d a = fr.at(0.0, t), b = fr.at(f, 0.0), c = fr.at(0.0, -t);
      if (arrowType == KxSt::kArrowDatumTriangle)
        DrawLines(worldDraw, {{a, b}, {b, c}, {c, a}});
      else
        DrawSolid(worldDraw, {a, b, c});
      back = f;
      break;
    }
    case KxSt::kArrowIntegral:
      DrawIntegral(worldDraw, fr, f, s);
      break;
    default:
      break;
  }
  if (back != 0.0) leaderStart = tip + fr.u * back;
}
