// The dimensioned preview pictures of a pit and of an end of a trench
// segment, for the dialogs of outside modules.
#include "KxNtTrenchPreview.h"

#include "KxNtTrenchGeometry.h"
#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"

#include <db/Extents.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kxnttr {

void addLine(ZcArray<ZcDbEntity*>& list, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  // The list receives a new entity by bare pointer; freeing it or adding it to a database is left
  // to whoever asked for the list.
  list.append(new ZcDbLine(a, b));
}

void addArrow(ZcArray<ZcDbEntity*>& list, const ZcGePoint3d& end, const ZcGeVector3d& inward,
              const ZcGeVector3d& across) {
  // Each stroke is 0.05 long and leaves the tip at 30 degrees to `inward`: about 0.043 along it
  // and 0.025 to the side. Both vectors must be of unit length and at right angles for this to
  // hold.
  const double along = 0.05 * std::cos(std::numbers::pi / 6), side = 0.05 * std::sin(std::numbers::pi / 6);
  addLine(list, end, end + inward * along + across * side);
  addLine(list, end, end + inward * along - across * side);
}

void addValueText(ZcArray<ZcDbEntity*>& list, double value, const ZcGePoint3d& at, const ZcGeVector3d& normal,
                  const ZcGeVector3d& direction, int attachment) {
  auto* text = new ZcDbMText;
  text->setNormal(normal);
  text->setLocation(at);
  text->setDirection(direction);
  text->setTextHeight(0.1);
  text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
  const CString contents = kxutDoubleToStr(value, 2, TRUE) + CString(L"м");
  text->setContents(contents.GetString());
  list.append(text);
}

}  // namespace kxnttr

using kxnttr::addArrow;
using kxnttr::addLine;
using kxnttr::addValueText;

namespace {

const ZcGeVector3d kPreviewX(1, 0, 0), kPreviewY(0, 1, 0), kPreviewZ(0, 0, 1);

ZcDbPolyline* kxntPreviewRectangle(double hx, double hy, double z) {
  auto* p = new ZcDbPolyline;
  p->addVertexAt(0, ZcGePoint2d(-hx, -hy));
  p->addVertexAt(1, ZcGePoint2d(hx, -hy));
  p->addVertexAt(2, ZcGePoint2d(hx, hy));
  p->addVertexAt(3, ZcGePoint2d(-hx, hy));
  p->setClosed(true);
  p->setElevation(z);
  return p;
}

// Vertical lines between two copies of a curve at parameters 0, 0.2, ...
void kxntPreviewWires(ZcArray<ZcDbEntity*>& list, const ZcDbCurve& low, const ZcDbCurve& high) {
  // Both curves must share one parameterisation, since `t` taken from the lower one is used on
  // both. A circle runs in radians from 0 to 2 pi, which gives 32 wires; a rectangle runs by
  // vertex number, which gives five steps per side.
  double start = 0.0, end = 0.0;
  if (low.getStartParam(start) != Zcad::eOk || low.getEndParam(end) != Zcad::eOk) return;
  for (double t = start; t <= end; t += 0.2) {
    ZcGePoint3d a, b;
    if (low.getPointAtParam(t, a) == Zcad::eOk && high.getPointAtParam(t, b) == Zcad::eOk) addLine(list, a, b);
  }
}

// A dimension between a and b with arrowheads at both ends.
void kxntPreviewDimension(ZcArray<ZcDbEntity*>& list, const ZcGePoint3d& a, const ZcGePoint3d& b,
                          const ZcGeVector3d& across) {
  addLine(list, a, b);
  ZcGeVector3d e = b - a;
  // Coinciding points get no arrowheads, as there is no direction to scale to unit length.
  if (e.length() <= 0.0) return;
  e = e / e.length();
  addArrow(list, a, e, across);
  addArrow(list, b, -e, across);
}

}  // namespace

void KxRsNetTrenchDitch::getPreviewEntities(ZcArray<ZcDbEntity*>& list) const {
  assertReadEnabled();
  // The frame has its origin at the centre of the shaft's foot: the pit bottom lies at -S, under
  // the sand, and the pit and shaft tops both lie at H.
  const double D = m_shaftDiameter, A = m_shaftA, B = m_shaftB, H = m_shaftHeight, S = m_sandBaseHeight;
  // k is the growth of each plan side from bottom to top, counting both slopes, with m_grade as
  // depth over run. A depth h of 3 and a grade of 2 give k = 3, so each edge moves out 1.5. The
  // grade must not be zero.
  const double w = m_workZone, h = S + H, k = 2.0 * h / m_grade;
  const double X = bottomX(), Y = bottomY();
  const double bx = X / 2, by = Y / 2, tx = (X + k) / 2, ty = (Y + k) / 2;
  using P = ZcGePoint3d;

  // The shaft.
  if (isCircular()) {
    auto* low = new ZcDbCircle(P(0, 0, 0), kPreviewZ, D / 2);
    auto* high = new ZcDbCircle(P(0, 0, H), kPreviewZ, D / 2);
    list.append(low);
    list.append(high);
    kxntPreviewWires(list, *low, *high);
  } else {
    ZcDbPolyline* low = kxntPreviewRectangle(A / 2, B / 2, 0.0);
    ZcDbPolyline* high = kxntPreviewRectangle(A / 2, B / 2, H);
    list.append(low);
    list.append(high);
    kxntPreviewWires(list, *low, *high);
  }
  // The pit.
  list.append(kxntPreviewRectangle(bx, by, -S));
  list.append(kxntPreviewRectangle(tx, ty, H));
  for (const auto& [sx, sy] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}})
    addLine(list, P(sx * bx, sy * by, -S), P(sx * tx, sy * ty, H));

  // Full depth.
  const double xd = -tx - 0.5;
  // Extension lines pass the dimension line by 0.1, and that line stands 0.5 outside the top
  // rectangle to clear the slopes.
  addLine(list, P(-bx, 0, -S), P(xd - 0.1, 0, -S));
  addLine(list, P(-tx, 0, H), P(xd - 0.1, 0, H));
  kxntPreviewDimension(list, P(xd, 0, -S), P(xd, 0, H), kPreviewX);
  addValueText(list, S + H, P(xd, 0, (H - S) / 2), kPreviewZ, kPreviewZ, ZcDbMText::kBottomCenter);
  // Shaft height.
  const double xr = tx + 0.5, r = D > 1e-10 ? D / 2 : A / 2;
  addLine(list, P(r, 0, 0), P(xr + 0.1, 0, 0));
  addLine(list, P(r, 0, H), P(xr + 0.1, 0, H));
  kxntPreviewDimension(list, P(xr, 0, 0), P(xr, 0, H), kPreviewX);
  addValueText(list, H, P(xr, 0, H / 2), kPreviewZ, kPreviewZ, ZcDbMText::kTopCenter);
  // Sand base.
  if (S > 1e-10) {
    addLine(list, P(bx, 0, -S), P(xr + 0.1, 0, -S));
    addLine(list, P(r, 0, 0), P(xr + 0.1, 0, 0));
    // The line runs on 0.5 below the sand to carry the label, which would hardly fit within a thin
    // layer. With S = 0.2 it spans -0.7 to 0 and the label is placed at -0.3.
    addLine(list, P(xr, 0, -S - 0.5), P(xr, 0, 0));
    addArrow(list, P(xr, 0, -S), kPreviewZ, kPreviewX);
    addArrow(list, P(xr, 0, 0), -kPreviewZ, kPreviewX);
    addValueText(list, S, P(xr, 0, -S - 0.1), kPreviewZ, kPreviewZ, ZcDbMText::kTopRight);
  }
  // Bottom side Y.
  const double xb = -bx - 0.5;
  addLine(list, P(-bx, by, -S), P(xb - 0.1, by, -S));
  addLine(list, P(-bx, -by, -S), P(xb - 0.1, -by, -S));
  kxntPreviewDimension(list, P(xb, by, -S), P(xb, -by, -S), kPreviewX);
  addValueText(list, Y, P(xb, 0, -S), kPreviewZ, kPreviewY, ZcDbMText::kBottomRight);
  // Bottom side X.
  const double yb = -by - 0.5;
  addLine(list, P(-bx, -by, -S), P(-bx, yb - 0.1, -S));
  addLine(list, P(bx, -by, -S), P(bx, yb - 0.1, -S));
  kxntPreviewDimension(list, P(-bx, yb, -S), P(bx, yb, -S), kPreviewY);
  addValueText(list, X, P(0, yb, -S), kPreviewZ, kPreviewX, ZcDbMText::kBottomCenter);
  // Top side Y.
  addLine(list, P(-tx, ty, H), P(xr + 0.1, ty, H));
  addLine(list, P(tx, -ty, H), P(xr + 0.1, -ty, H));
  kxntPreviewDimension(list, P(xr, ty, H), P(xr, -ty, H), kPreviewX);
  // The top side is the bottom side plus both slopes: Y = 2 and k = 3 give 5.
  addValueText(list, Y + k, P(xr, 0, H), kPreviewZ, kPreviewY, ZcDbMText::kBottomRight);
  // Top side X.
  const double yt = ty + 0.5;
  addLine(list, P(-tx, ty, H), P(-tx, yt + 0.1, H));
  addLine(list, P(tx, ty, H), P(tx, yt + 0.1, H));
  kxntPreviewDimension(list, P(-tx, yt, H), P(tx, yt, H), kPreviewY);
  addValueText(list, X + k, P(0, yt, H), kPreviewZ, kPreviewX, ZcDbMText::kBottomCenter);
  // Working zone.
  if (w > 1e-10) {
    const double xw = bx + 0.5;
    // The zone is a strip of width w inside the bottom edge at -by: with by = 1.5 and w = 0.5 it
    // reaches from -1.5 to -1.0.
    addLine(list, P(bx, w - by, -S), P(xw + 0.1, w - by, -S));
    addLine(list, P(bx, -by, -S), P(xw + 0.1, -by, -S));
    addLine(list, P(xw, w - by, -S), P(xw, -by - 0.6, -S));
    addArrow(list, P(xw, w - by, -S), -kPreviewY, kPreviewX);
    addArrow(list, P(xw, -by, -S), kPreviewY, kPreviewX);
    addValueText(list, w, P(xw, -by - 0.1, -S), kPreviewZ, kPreviewY, ZcDbMText::kBottomRight);
  }
}

namespace {

// A section polygon put into the preview frame: its offsets shifted by
// `middle`, lying in the plane X = 0 (normal +X).
ZcDbPolyline* kxntPreviewSection(const ZcDbPolyline& section, double middle) {
  auto* p = new ZcDbPolyline;
  for (unsigned int i = 0; i < section.numVerts(); ++i) {
    ZcGePoint2d v;
    section.getPointAt(i, v);
    p->addVertexAt(i, ZcGePoint2d(v.x - middle, v.y));
  }
  // With the normal along +X, polyline x maps to world Y and polyline y to world Z, so a section
  // of offsets and heights stands upright. Its elevation then moves it along X, which the segment
  // preview relies on. Bulges are not carried over.
  p->setNormal(ZcGeVector3d(1, 0, 0));
  return p;
}

double kxntPreviewMiddle(const ZcDbPolyline& section) {
  ZcDbExtents ext;
  if (section.numVerts() == 0 || section.getGeomExtents(ext) != Zcad::eOk) return 0.0;
  return (ext.minPoint().x + ext.maxPoint().x) / 2.0;
}

}  // namespace

void KxRsNetTrenchSegment::getPreviewEntities(ZcArray<ZcDbEntity*>& list, int atStart, int selectedPipe) const {
  assertReadEnabled();
  if (m_params.empty()) return;
  using P = ZcGePoint3d;
  // The cut lies at most 2 from the end and never past the middle: a length of 10 gives 2, a
  // length of 1.5 gives 0.75.
  const double d = m_length >= 2.0 ? 2.0 : m_length / 2.0;
  // The body extends towards -s: the inner section is at X = +d for the start and X = -d for the
  // end. Work zone dimensions, placed at +s, therefore stay clear of it.
  const double s = atStart != 0 ? -1.0 : 1.0;

  const ZcDbPolyline& stored = atStart != 0 ? m_startSectionContour : m_endSectionContour;
  ZcArray<ZcDbEntity*> offset;
  getOffsetSection(offset, d, atStart);
  if (offset.length() == 0) return;
  auto* innerSection = static_cast<ZcDbPolyline*>(offset[0]);
  // Each section is centred on its own middle, so both line up about Y = 0. The same cM and iM are
  // later taken off the pipe offsets to keep the pipes in place within their outlines.
  const double cM = kxntPreviewMiddle(stored), iM = kxntPreviewMiddle(*innerSection);
  ZcDbPolyline* outer = kxntPreviewSection(stored, cM);
  ZcDbPolyline* inner = kxntPreviewSection(*innerSection, iM);
  delete innerSection;

  // Corner lines from the first two vertices and the last three (the
  // last repeats the first) to the same corners of the inner section.
  double outerEnd = 0.0, innerEnd = 0.0;
  outer->getEndParam(outerEnd);
  inner->getEndParam(innerEnd);
  const int u = static_cast<int>(outerEnd), ui = static_cast<int>(innerEnd);
  for (int f = 0; f <= u; ++f) {
    // With u = 7 this keeps corners 0, 1, 5, 6 and 7.
    if (f > 1 && f < u - 2) continue;
    ZcGePoint3d a, b;
    if (outer->getPointAtParam(f, a) != Zcad::eOk) continue;
    // Tail corners are counted from the end, because the two sections may differ in vertex count:
    // u = 7, ui = 9 and f = 6 give inner corner 8.
    const bool found = f <= 1 ? inner->getPointAtParam(f, b) == Zcad::eOk
                              : inner->getPointAtParam(ui - (u - f), b) == Zcad::eOk;
    if (!found && inner->getClosestPointTo(a, b) != Zcad::eOk) continue;
    // `inner` still lies at X = 0 here, so its corner is moved to the cut by hand; the polyline
    // itself follows after the loop.
    b.x = -s * d;
    addLine(list, a, b);
  }
  inner->setElevation(-s * d);
  list.append(outer);
  list.append(inner);

  // Where the pipes cross the inner section.
  const KxRsNetTrenchSegmentParams& first = *m_params.front();
  const ZcGeVector3d dir = kxnttr::planDirection(first.m_startPipeCoordinate, first.m_endPipeCoordinate);
  std::vector<bool> crosses(m_params.size(), false);
  std::vector<ZcGePoint3d> crossing(m_params.size());
  // The axis polyline belongs to this function and is deleted below. Without it no pipe is marked
  // as crossing, so the cylinders are left out while the sections and dimensions still appear.
  if (ZcDbPolyline* axis = upAx()) {
    double param = 0.0;
    ZcGePoint3d q;
    ZcGeVector3d deriv;
    if (axis->getParamAtDist(atStart != 0 ? d : m_length - d, param) == Zcad::eOk &&
        axis->getPointAtParam(param, q) == Zcad::eOk && axis->getFirstDeriv(param, deriv) == Zcad::eOk) {
      // The plan tangent turned 90 degrees to the left, which makes the cutting line square to the
      // axis.
      const ZcGeVector3d t(-deriv.y, deriv.x, 0.0);
      for (std::size_t k = 0; k < m_params.size(); ++k) {
        const KxRsNetTrenchSegmentParams& r = *m_params[k];
        if (!kxnttr::segmentCrossesLine(r.m_startPipeCoordinate, r.m_endPipeCoordinate, q, t, crossing[k])) continue;
        // The crossing comes back with z 0, so the pipe's height there has to be filled in before
        // the cylinder loop uses it.
        calculateZInPoint(r.m_startPipeCoordinate, r.m_endPipeCoordinate, crossing[k]);
        crosses[k] = true;
      }
    }
    delete axis;
  }
  const ZcGePoint3d ref = atStart != 0 ? first.m_startPipeCoordinate : first.m_endPipeCoordinate;
  ZcGePoint3d innerRef;
  for (std::size_t k = 0; k < m_params.size(); ++k)
    if (crosses[k]) {
      // Offsets at the cut are measured from this pipe. If no pipe reaches the cut, innerRef goes
      // unused, since the cylinder loop skips pipes that do not cross.
      innerRef = crossing[k];
      break;
    }
  std::vector<double> ys(m_params.size()), zs(m_params.size());
  for (std::size_t k = 0; k < m_params.size(); ++k) {
    const KxRsNetTrenchSegmentParams& r = *m_params[k];
    const ZcGePoint3d at = atStart != 0 ? r.m_startPipeCoordinate : r.m_endPipeCoordinate;
    ys[k] = kxnttr::signedOffset(ref, dir, at) - cM;
    // The pipe coordinate is at the underside, so half the diameter leads to the centre; the
    // dimension loops subtract it again to get back to the bottom.
    zs[k] = at.z + r.m_pipeDiameter / 2.0;
  }

  // Cylinders.
  for (std::size_t k = 0; k < m_params.size(); ++k) {
    if (!crosses[k]) continue;
    const KxRsNetTrenchSegmentParams& r = *m_params[k];
    const double yInner = kxnttr::signedOffset(innerRef, dir, crossing[k]) - iM;
    // v runs from the pipe centre at the end to its centre at the cut. A circle with that normal
    // and a thickness of its length becomes the sloping cylinder.
    const ZcGeVector3d v(-s * d, yInner - ys[k], crossing[k].z + r.m_pipeDiameter / 2.0 - zs[k]);
    auto* pipe = new ZcDbCircle(P(0, ys[k], zs[k]), v.normal(), r.m_pipeDiameter / 2.0);
    pipe->setThickness(v.length());
    if (static_cast<int>(k) == selectedPipe) pipe->setColor(m_selectedPipeColor);
    list.append(pipe);
  }
  // Work zones.
  for (std::size_t k = 0; k < m_params.size(); ++k) {
    const KxRsNetTrenchSegmentParams& r = *m_params[k];
    const double W = r.m_workZone;
    if (W < 1e-10) continue;
    // The zone is drawn on the lower-Y side of the pipe, level with its underside: centre 0.5,
    // diameter 0.4 and W 0.3 span Y from 0.3 to 0.0.
    const double z0 = zs[k] - r.m_pipeDiameter / 2.0, yA = ys[k] - r.m_pipeDiameter / 2.0;
    addLine(list, P(0, yA, z0), P(0.6 * s, yA, z0));
    addLine(list, P(0, yA - W, z0), P(0.6 * s, yA - W, z0));
    addLine(list, P(0.5 * s, yA, z0), P(0.5 * s, yA - W, z0));
    // Each arrowhead's stroke towards -X first.
    addArrow(list, P(0.5 * s, yA, z0), -kPreviewY, -kPreviewX);
    addArrow(list, P(0.5 * s, yA - W, z0), kPreviewY, -kPreviewX);
    addValueText(list, W, P(0.5 * s, yA - W / 2, z0), kPreviewZ, atStart != 0 ? -kPreviewY : kPreviewY,
                 ZcDbMText::kBottomCenter);
  }
  // Text faces away from the body, which lies towards +X at the start and -X at the end.
  const ZcGeVector3d textNormal = atStart != 0 ? -kPreviewX : kPreviewX;
  // Sand beddings.
  for (std::size_t k = 0; k < m_params.size(); ++k) {
    const KxRsNetTrenchSegmentParams& r = *m_params[k];
    const double Pd = r.m_pouringHeight;
    if (Pd < 1e-10) continue;
    const double z0 = zs[k] - r.m_pipeDiameter / 2.0, yD = ys[k] - r.m_workZone - 0.5;
    addLine(list, P(0, ys[k], z0), P(0, yD - 0.1, z0));
    addLine(list, P(0, ys[k], z0 - Pd), P(0, yD - 0.1, z0 - Pd));
    // The bedding reaches Pd down from the pipe's underside; the line goes 0.6 further so that the
    // label has room below the lower arrow.
    addLine(list, P(0, yD, z0), P(0, yD, z0 - Pd - 0.6));
    addArrow(list, P(0, yD, z0), -kPreviewZ, kPreviewY);
    addArrow(list, P(0, yD, z0 - Pd), kPreviewZ, kPreviewY);
    addValueText(list, Pd, P(0, yD, z0 - Pd - 0.1), textNormal, kPreviewZ, ZcDbMText::kBottomRight);
  }
  // Sand covers.
  for (std::size_t k = 0; k < m_params.size(); ++k) {
    const KxRsNetTrenchSegmentParams& r = *m_params[k];
    const double F = r.m_filingUpHeight;
    if (F < 1e-10) continue;
    const double z1 = zs[k] + r.m_pipeDiameter / 2.0, yD = ys[k] - r.m_workZone - 0.5;
    addLine(list, P(0, ys[k], z1), P(0, yD - 0.1, z1));
    addLine(list, P(0, ys[k], z1 + F), P(0, yD - 0.1, z1 + F));
    // Mirrors the bedding dimension above the pipe: with z1 = 1.0 and F = 0.3 the line ends at 1.9
    // and the label sits at 1.4.
    addLine(list, P(0, yD, z1), P(0, yD, z1 + F + 0.6));
    addArrow(list, P(0, yD, z1), kPreviewZ, kPreviewY);
    addArrow(list, P(0, yD, z1 + F), -kPreviewZ, kPreviewY);
    addValueText(list, F, P(0, yD, z1 + F + 0.1), textNormal, kPreviewZ, ZcDbMText::kBottomLeft);
  }
}
