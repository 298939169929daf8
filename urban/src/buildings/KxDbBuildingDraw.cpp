// The building's drawing (plan band, blind area, apertures with cut-outs,
// opening lines, porches and risk marks; 3D band and roof) and its curve
// protocol, answered on the work polyline.
#include "KxDbBuilding.h"

#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/ColorSettings.h>
#include <ed/SysVars.h>
#include <ge/Matrix3d.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

double BuildingOutputScale() { return kxobGetOutputScale(zcdbHostApplicationServices()->workingDatabase()); }

ZcGeVector3d BdLeftNormal(const ZcGeVector3d& dir) { return ZcGeVector3d(-dir.y, dir.x, 0.0); }

// The background colour of the drawing (white when plotting).
ZcCmEntityColor BdBackground(ZcGiWorldDraw* draw) {
  ZcCmEntityColor color;
  if (draw->context() != nullptr && draw->context()->isPlotGeneration()) {
    color.setRGB(255, 255, 255);
    return color;
  }
  ZcColorSettings settings{};
  if (zcedGetCurrentColors(&settings)) {
    resbuf rb{};
    const bool model = zcedGetVar(L"TILEMODE", &rb) != RTNORM || rb.resval.rint == 1;
    const unsigned long value = model ? settings.dwGfxModelBkColor : settings.dwGfxLayoutBkColor;
    color.setRGB(static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                 static_cast<std::uint8_t>((value >> 16) & 0xFF));
  }
  return color;
}

ZcDbPolyline* BdTwoPoints(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  auto* pl = new ZcDbPolyline();
  pl->addVertexAt(0, ZcGePoint2d(a.x, a.y));
  pl->addVertexAt(1, ZcGePoint2d(b.x, b.y));
  return pl;
}

// The four corners of the gap where a porch crosses the blind-area line
// exactly twice; false when the band is not narrower than the blind area.
bool BdPorchGap(const ZcDbPolyline& porch, const ZcDbPolyline& blind, double houseWidth, double blindWidth,
                double porchLen, std::vector<ZcGePoint3d>& out) {
  if (houseWidth >= blindWidth || porch.numVerts() < 2 || blind.numVerts() < 2) return false;
  ZcGePoint3dArray hits;
  if (porch.intersectWith(&blind, ZcDb::kOnBothOperands, hits) != Zcad::eOk || hits.length() != 2) return false;
  ZcGeVector3d along = hits[1] - hits[0];
  along.z = 0.0;
  if (along.isZeroLength()) return false;
  const ZcGeVector3d n = BdLeftNormal(along.normal()) * (porchLen / 10.0);
  out = {hits[1] - n, hits[0] - n, hits[0] + n, hits[1] + n};
  return true;
}

}  // namespace

void KxDbBuilding::keepDrawn(const ZcDbEntity& drawn) {
  auto* copy = static_cast<ZcDbEntity*>(drawn.clone());
  if (copy == nullptr) return;
  copy->setPropertiesFrom(this);
  m_drawn.emplace_back(copy);
}

// The view direction is taken normalised, so that a view point straight
// above the drawing at any height counts as a plan view.
int KxDbBuilding::kxobIsPlanView() const { return kxutIsPlanView(nullptr) != 0 ? 1 : 0; }

bool KxDbBuilding::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  switch (draw->regenType()) {
    case kZcGiStandardDisplay:
    case kZcGiForExplode:
    case kZcGiSaveWorldDrawForProxy:
      if (m_f.vis3d != 0 && kxobIsPlanView() == 0)
        Draw3d(draw);
      else
        Draw2d(draw);
      break;
    case kZcGiHideOrShadeCommand:
    case kZcGiRenderCommand:
      if (m_f.vis3d != 0)
        Draw3d(draw);
      else
        Draw2d(draw);
      break;
    default: break;
  }
  return true;
}

void KxDbBuilding::Draw2d(ZcGiWorldDraw* draw) {
  m_drawn.clear();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  const double scale = BuildingOutputScale();
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setSelectionMarker(m_markerCounter++);
  traits.setLineTypeScale(scale);
  traits.setLineType(m_f.buildingLineTypeId);
  traits.setTrueColor(m_f.houseColor.entityColor());
  work->setConstantWidth(scale * m_f.houseWidth);
  work->setElevation(m_f.houseElevation);
  draw->geometry().pline(*work);
  if (m_f.showOtmostka != 0) DrawOtmostka(draw, m_f.otmostkaWidth);
  DrawApperture(draw, 0);
  keepDrawn(*work);
}

void KxDbBuilding::Draw3d(ZcGiWorldDraw* draw) {
  m_drawn.clear();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setSelectionMarker(m_markerCounter++);
  traits.setTrueColor(m_f.houseColor.entityColor());
  work->setConstantWidth(draw->isDragging() ? 0.0 : m_f.houseWidth);
  work->setThickness(m_f.floorNum * m_f.floorHeight);
  work->setElevation(m_f.houseElevation);
  work->worldDraw(draw);
  keepDrawn(*work);
  if (m_f.showOtmostka != 0) DrawOtmostka(draw, m_f.otmostkaWidth);
  DrawApperture(draw, 1);
  if (m_f.drawRoof != 0) DrawRoof(draw, *work);
}

bool KxDbBuilding::blindAreaLine(ZcDbPolyline& line) const {
  const double half = BuildingOutputScale() * m_f.houseWidth * 0.5;
  const double width = m_f.otmostkaWidth;
  const double d = m_f.otmostkaType == kOtmostkaPlus ? half + width : -(width + half);
  ZcDbVoidPtrArray curves;
  if (m_f.polyline.getOffsetCurves(d, curves) != Zcad::eOk) return false;
  bool made = false;
  if (curves.length() > 0) {
    auto* first = static_cast<ZcDbEntity*>(curves[0]);
    if (first->isKindOf(ZcDbPolyline::desc())) {
      line.copyFrom(first);
      line.setClosed(static_cast<ZcDbPolyline*>(first)->isClosed());
      line.setElevation(m_f.houseElevation);
      line.setConstantWidth(0.0);
      made = true;
    }
  }
  for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbEntity*>(curves[i]);
  return made;
}

void KxDbBuilding::DrawOtmostka(ZcGiWorldDraw* draw, double) {
  if (!blindAreaLine(m_f.otmostka)) return;
  draw->subEntityTraits().setTrueColor(m_f.otmostkaColor.entityColor());
  draw->subEntityTraits().setLineType(linetypeId());
  m_f.otmostka.worldDraw(draw);
  keepDrawn(m_f.otmostka);
}

void KxDbBuilding::DrawApperture(ZcGiWorldDraw* draw, int in3d) {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  m_porchOutlines.clear();
  const ZcCmEntityColor background = BdBackground(draw);
  const double scale = BuildingOutputScale();
  const double hw = m_f.houseWidth;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  for (Aperture& ap : m_f.apertures) {
    work->getPointAtParam(ap.param, ap.insertPoint);
    ZcGeVector3d dir;
    const int k = static_cast<int>(ap.param);
    const bool onArc = k >= 0 && k < static_cast<int>(work->numVerts()) &&
                       work->segType(static_cast<unsigned>(k)) == ZcDbPolyline::kArc;
    if (onArc) {
      work->getFirstDeriv(ap.param, dir);
    } else {
      ZcGePoint3d a, b;
      work->getPointAt(static_cast<unsigned>(k), a);
      if (static_cast<unsigned>(k + 1) < work->numVerts())
        work->getPointAt(static_cast<unsigned>(k + 1), b), dir = b - a;
      else if (k > 0)
        work->getPointAt(static_cast<unsigned>(k - 1), b), dir = b - a;
    }
    dir.z = 0.0;
    if (dir.isZeroLength()) continue;
    dir.normalize();
    const ZcGeVector3d left = BdLeftNormal(dir);
    const double w = ap.width;
    // Centre of the opening; `just` values other than 0 and 2 are the middle.
    ZcGePoint3d m = ap.insertPoint;
    if (ap.just == kApStart) m = ap.insertPoint + dir * (w / 2.0);
    if (ap.just == kApEnd) m = ap.insertPoint - dir * (w / 2.0);
    m.z = m_f.houseElevation;
    // Cut-out in the background colour across the band.
    traits.setSelectionMarker(m_markerCounter++);
    traits.setTrueColor(background);
    traits.setFillType(kZcGiFillAlways);
    // The cut-out spans the band as drawn: in plan the band is widened by
    // the output scale, and a cut-out of the bare width would leave slivers
    // of wall across the opening.
    const double halfBand = (in3d != 0 ? hw : scale * hw) / 2.0;
    if (onArc) {
      // Points along the arc, offset to both band edges.
      double dc = 0.0;
      work->getDistAtParam(ap.param, dc);
      double d0 = dc - w / 2.0;
      if (ap.just == kApStart) d0 = dc;
      if (ap.just == kApEnd) d0 = dc - w;
      std::vector<ZcGePoint3d> outer, inner;
      for (int s = 0; s <= 8; ++s) {
        ZcGePoint3d p;
        double t = 0.0;
        if (work->getPointAtDist(d0 + w * s / 8.0, p) != Zcad::eOk || work->getParamAtPoint(p, t) != Zcad::eOk) continue;
        ZcGeVector3d tan;
        work->getFirstDeriv(t, tan);
        tan.z = 0.0;
        if (tan.isZeroLength()) continue;
        tan.normalize();
        const ZcGeVector3d n = BdLeftNormal(tan) * (1.2 * halfBand);
        outer.push_back(p + n);
        inner.insert(inner.begin(), p - n);
      }
      outer.insert(outer.end(), inner.begin(), inner.end());
      if (outer.size() >= 3) draw->geometry().polygon(static_cast<Adesk::UInt32>(outer.size()), outer.data());
    } else {
      const ZcGePoint3d pts[4] = {m - dir * (w / 2.0) - left * halfBand, m - dir * (w / 2.0) + left * halfBand,
                                  m + dir * (w / 2.0) + left * halfBand, m + dir * (w / 2.0) - left * halfBand};
      draw->geometry().polygon(4, pts);
    }
    traits.setThickness(0.0);
    traits.setFillType(kZcGiFillNever);
    if (ap.line != 0) {
      const ZcGeVector3d n = ap.side == 1 ? -left : left;
      std::unique_ptr<ZcDbPolyline> line(BdTwoPoints(m + dir * (w / 2.0) + n * (hw * 0.5 * scale),
                                                     m - dir * (w / 2.0) + n * (hw * 0.5 * scale)));
      line->setConstantWidth(0.0);
      line->setColor(m_f.houseColor);
      line->setElevation(m_f.houseElevation);
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(m_f.houseColor.entityColor());
      line->worldDraw(draw);
      keepDrawn(*line);
    }
    if (ap.porchShow != 0) {
      const ZcGeVector3d n = ap.side == 1 ? left : -left;
      auto porch = std::make_unique<ZcDbPolyline>();
      const ZcGePoint3d q[4] = {m - dir * (ap.porchWidth / 2.0), m - dir * (ap.porchWidth / 2.0) + n * ap.porchLen,
                                m + dir * (ap.porchWidth / 2.0) + n * ap.porchLen, m + dir * (ap.porchWidth / 2.0)};
      for (unsigned i = 0; i < 4; ++i) porch->addVertexAt(i, ZcGePoint2d(q[i].x, q[i].y));
      auto outline = std::make_unique<ZcDbPolyline>();
      outline->copyFrom(porch.get());
      m_porchOutlines.push_back(std::move(outline));
      // Where the porch crosses the blind-area line twice, the line is
      // opened under it: a band a fifth of the porch depth wide.
      if (m_f.showOtmostka != 0) {
        std::vector<ZcGePoint3d> pts;
        if (BdPorchGap(*porch, m_f.otmostka, m_f.houseWidth, m_f.otmostkaWidth, ap.porchLen, pts)) {
          traits.setSelectionMarker(m_markerCounter++);
          traits.setTrueColor(background);
          traits.setFillType(kZcGiFillAlways);
          traits.setThickness(0.0);
          draw->geometry().polygon(4, pts.data());
          traits.setFillType(kZcGiFillNever);
        }
      }
      porch->setConstantWidth(ap.porchLineWidth);
      porch->setElevation(m_f.houseElevation);
      if (in3d != 0) porch->setThickness(ap.porchHeight);
      porch->setColor(ap.porchColor);
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(ap.porchColor.entityColor());
      traits.setLineType(linetypeId());
      draw->geometry().pline(*porch);
      keepDrawn(*porch);
    }
    if (ap.riskShow != 0) {
      const ZcGePoint3d a = m + dir * (w / 2.0), b = m - dir * (w / 2.0);
      const double h = ap.riskLen / 2.0;
      std::unique_ptr<ZcDbPolyline> markB(BdTwoPoints(b - left * h, b + left * h));
      std::unique_ptr<ZcDbPolyline> markA(BdTwoPoints(a - left * h, a + left * h));
      traits.setSelectionMarker(m_markerCounter++);
      traits.setTrueColor(ap.riskColor.entityColor());
      traits.setLineType(linetypeId());
      for (ZcDbPolyline* mark : {markB.get(), markA.get()}) {
        mark->setConstantWidth(ap.riskWidth);
        mark->setColor(ap.riskColor);
        if (in3d != 0) mark->setThickness(ap.riskHeight);
        mark->setElevation(m_f.houseElevation);
        draw->geometry().pline(*mark);
        keepDrawn(*mark);
      }
    }
  }
}

void KxDbBuilding::DrawRoof(ZcGiWorldDraw* draw, const ZcDbPolyline& work) {
  if (draw->isDragging() || !work.isClosed()) return;
  std::vector<ZcGePoint3d> pts;
  const unsigned n = work.numVerts();
  for (unsigned i = 0; i < n; ++i) {
    if (work.segType(i) == ZcDbPolyline::kArc) {
      for (int s = 0; s < 30; ++s) {
        ZcGePoint3d p;
        work.getPointAtParam(i + s / 29.0, p);
        pts.push_back(p);
      }
    } else if (work.segType(i) == ZcDbPolyline::kLine) {
      ZcGePoint3d a, b;
      work.getPointAt(i, a);
      work.getPointAt((i + 1) % n, b);
      for (const ZcGePoint3d& p : {a, b}) {
        bool held = false;
        for (const ZcGePoint3d& q : pts) held = held || q.isEqualTo(p);
        if (!held) pts.push_back(p);
      }
    }
  }
  const double z = m_f.floorNum * m_f.floorHeight + m_f.houseElevation;
  for (ZcGePoint3d& p : pts) p.z = z;
  if (pts.size() < 3) return;
  draw->subEntityTraits().setTrueColor(m_f.roofColor.entityColor());
  draw->geometry().polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
}

// --- curve protocol on the work polyline ---

#define KX_BUILDING_ON_WORK(call)                        \
  assertReadEnabled();                                   \
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());     \
  return work->call;

Zcad::ErrorStatus KxDbBuilding::getStartParam(double& param) const { KX_BUILDING_ON_WORK(getStartParam(param)) }
Zcad::ErrorStatus KxDbBuilding::getEndParam(double& param) const { KX_BUILDING_ON_WORK(getEndParam(param)) }
Zcad::ErrorStatus KxDbBuilding::getStartPoint(ZcGePoint3d& point) const { KX_BUILDING_ON_WORK(getStartPoint(point)) }
Zcad::ErrorStatus KxDbBuilding::getEndPoint(ZcGePoint3d& point) const { KX_BUILDING_ON_WORK(getEndPoint(point)) }
Zcad::ErrorStatus KxDbBuilding::getPointAtParam(double param, ZcGePoint3d& point) const {
  KX_BUILDING_ON_WORK(getPointAtParam(param, point))
}
Zcad::ErrorStatus KxDbBuilding::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KX_BUILDING_ON_WORK(getParamAtPoint(point, param))
}
Zcad::ErrorStatus KxDbBuilding::getDistAtParam(double param, double& dist) const {
  KX_BUILDING_ON_WORK(getDistAtParam(param, dist))
}
Zcad::ErrorStatus KxDbBuilding::getParamAtDist(double dist, double& param) const {
  KX_BUILDING_ON_WORK(getParamAtDist(dist, param))
}
Zcad::ErrorStatus KxDbBuilding::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KX_BUILDING_ON_WORK(getDistAtPoint(point, dist))
}
Zcad::ErrorStatus KxDbBuilding::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KX_BUILDING_ON_WORK(getPointAtDist(dist, point))
}
Zcad::ErrorStatus KxDbBuilding::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                  bool extend) const {
  KX_BUILDING_ON_WORK(getClosestPointTo(givenPnt, pointOnCurve, extend))
}
Zcad::ErrorStatus KxDbBuilding::getArea(double& area) const { KX_BUILDING_ON_WORK(getArea(area)) }
#undef KX_BUILDING_ON_WORK

Zcad::ErrorStatus KxDbBuilding::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // The union of the outline and the blind area.
  if (const Zcad::ErrorStatus es = m_f.polyline.getGeomExtents(extents); es != Zcad::eOk) return es;
  if (m_f.showOtmostka == 0) return Zcad::eOk;
  // The blind area's outline is made here as drawing makes it, so that the
  // extents do not depend on whether the building has been drawn.
  ZcDbPolyline blind;
  ZcDbExtents box;
  if (blindAreaLine(blind) && blind.getGeomExtents(box) == Zcad::eOk) extents.addExt(box);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBuilding::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  for (Aperture& ap : m_f.apertures) ap.insertPoint.transformBy(xform);
  return m_f.polyline.transformBy(xform);
}
