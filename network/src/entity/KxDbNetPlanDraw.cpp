// The plan drawing of a net: the pipe line cut at wells, name inscriptions
// and breaks (several parallel pipes when asked), the name inscriptions,
// then the vertices, casings, station marks and channels.
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbChannel.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtDrawPart.h"
#include "KxNtWorkingIndex.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/Layout.h>
#include <db/LayoutManager.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ed/Ucs.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPlanTol = 1e-10;

ZcDbDatabase* PlanWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

ZcDbDatabase* PlanDocumentDatabase() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  return doc != nullptr ? doc->database() : PlanWorkingDatabase();
}

// A text style record of the name that is no shape file.
// The angle on the screen of a plan direction at angle `a`: the direction
// carried from world to display coordinates as a displacement.
double PlanScreenAngle(double a, ZcGiWorldDraw* draw) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 0;  // world
  to.restype = RTSHORT;
  to.resval.rint = 2;  // display
  ads_point o = {0.0, 0.0, 0.0}, x = {std::cos(a), std::sin(a), 0.0}, wo = {0.0, 0.0, 0.0}, wx = {0.0, 0.0, 0.0};
  double screen = a;
  if (zcedTrans(o, &from, &to, 0, wo) == RTNORM && zcedTrans(x, &from, &to, 0, wx) == RTNORM &&
      (wx[0] != wo[0] || wx[1] != wo[1]))
    screen = std::atan2(wx[1] - wo[1], wx[0] - wo[0]);
  // A layout plotted turned turns the screen with it.
  ZcGiContext* context = draw != nullptr ? draw->context() : nullptr;
  if (context != nullptr && context->isPlotGeneration()) {
    ZcDbBlockTableRecord* block = nullptr;
    const ZcDbObjectId blockId = kxp::LayoutManager()->getActiveLayoutBTRId(PlanWorkingDatabase());
    if (zcdbOpenObject(block, blockId, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbLayout* layout = nullptr;
      if (block->isLayout() && zcdbOpenObject(layout, block->getLayoutId(), ZcDb::kForRead) == Zcad::eOk) {
        const int turn = layout->plotRotation();
        if (turn == 1) screen += std::numbers::pi / 2.0;
        else if (turn == 2) screen += std::numbers::pi;
        else if (turn == 3) screen -= std::numbers::pi / 2.0;
        layout->close();
      }
      block->close();
    }
  }
  while (screen < 0.0) screen += 2.0 * std::numbers::pi;
  while (screen >= 2.0 * std::numbers::pi) screen -= 2.0 * std::numbers::pi;
  return screen;
}

// The farthest of the crossings from the vertex's own point.
ZcGePoint2d PlanFarthest(const ZcArray<ZcGePoint2d>& points, const ZcGePoint2d& from) {
  ZcGePoint2d best = points[0];
  for (int i = 1; i < points.length(); ++i)
    if (points[i].distanceTo(from) > best.distanceTo(from)) best = points[i];
  return best;
}

}  // namespace

bool KxNtNetTextStyle(const CString& name, ZcDbObjectId& id, double& oblique, double& width) {
  ZcDbDatabase* db = PlanWorkingDatabase();
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return false;
  ZcDbTextStyleTableRecord* record = nullptr;
  bool found = false;
  if (table->getAt(name.GetString(), record, ZcDb::kForRead) == Zcad::eOk) {
    if (!record->isShapeFile()) {
      id = record->objectId();
      oblique = record->obliquingAngle();
      width = record->xScale();
      found = true;
    }
    record->close();
  }
  table->close();
  return found;
}

double KxNtInscriptionGap(const CString& text, const ZcDbObjectId& style, double height, double oblique, double width,
                          int colorIndex) {
  double gap = 0.3;
  ZcDbText measure;
  measure.setTextString(text.GetString());
  if (!style.isNull()) measure.setTextStyle(style);
  measure.setHeight(height);
  measure.setOblique(oblique);
  measure.setWidthFactor(width);
  measure.setColorIndex(colorIndex);
  ZcDbExtents box;
  if (measure.getGeomExtents(box) == Zcad::eOk) gap += box.maxPoint().x - box.minPoint().x;
  return gap;
}

// What the steps of the plan drawing share: the parts, the line width and
// the cuts of the line.
struct KxDbNet::PlanDraw : KxNtDrawParts {
  double lineWidth = 0.0;
  std::vector<double> cuts;
};

int KxDbNet::draw2d(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (draw->isDragging()) m_bSnapReady = 0;
  draw->subEntityTraits().setLayer(layerId());
  m_bIs2dMode = 1;
  const int n = numVerts();
  if (n == 0) return 1;
  if (n == 1) {
    m_vertices[0]->draw2d(draw);
    return 1;
  }
  PlanDraw plan;
  plan.n = n;
  plan.os = kxobGetOutputScale(PlanWorkingDatabase());
  plan.ls = linetypeScale();
  plan.lineWidth = draw->isDragging() ? 0.0 : plan.os * plan.ls * m_dPipeLineWidth;

  // Colliding inscriptions leave the net's list.
  testInscription(m_inscriptions, 1);
  plan.inscriptions = m_inscriptions;
  ZcArray<int> flags;
  get3dPolyline(plan.working, &flags, nullptr);
  // The parts, their working ranges and all conversions come from one
  // working polyline, tabled once.
  plan.index.emplace(plan.working, flags);

  planCutAtWells(plan);
  planDrawInscriptions(draw, plan);
  std::sort(plan.cuts.begin(), plan.cuts.end());
  planSplitAtBreaks(plan);
  planDrawPieces(draw, plan);

  // 12. The vertices, casings, station marks and channels.
  for (int i = 0; i < n; ++i) m_vertices[i]->draw2d(draw);
  for (int i = 0; i < m_segments.length(); ++i)
    for (int k = 0; k < m_segments[i]->numberCases(); ++k) m_segments[i]->getCase(k)->draw2d(draw);
  if (m_nStationDrawingStatus != 0) createInscriprionStations(draw);
  for (int i = 0; i < n - 1; ++i)
    if (m_segments[i]->isInChannel() != 0) m_segments[i]->getChannel()->draw2d(draw);
  m_bSnapReady = 1;
  return 1;
}

// 4. Wells cut the line.
void KxDbNet::planCutAtWells(PlanDraw& plan) {
  const int n = plan.n;
  const int lastLocal = plan.working.numVerts() - 1;
  const KxNtWorkingIndex& index = *plan.index;
  std::vector<double>& cuts = plan.cuts;
  bool startCut = false, endCut = false;
  partBounds(plan.bounds);
  KxNtBuildDrawParts(*this, m_polyline, plan);
  for (int k = 0; k < plan.parts; ++k) {
    KxDb3dPolyline& part = *plan.partLines[static_cast<std::size_t>(k)];
    const int s = plan.partStart[static_cast<std::size_t>(k)], e = plan.partEnd[static_cast<std::size_t>(k)];
    auto planPoint = [&part](int i) {
      ZcGePoint3d p;
      part.getPointAt(i, p);
      return ZcGePoint2d(p.x, p.y);
    };
    auto cutAt = [&](const ZcGePoint2d& at) {
      double t = 0.0;
      if (part.getParamAtPoint(ZcGePoint3d(at.x, at.y, part.polyline()->elevation()), t) != Zcad::eOk) return false;
      cuts.push_back(s + t);
      return true;
    };
    const int first = static_cast<int>(index.toGlobal(s));
    if (first >= 0 && first < n) {
      double bulge = 0.0;
      part.getBulgeAt(0, bulge);
      ZcArray<ZcGePoint2d> points;
      ZcGePoint2d own;
      m_polyline.getPointAt(static_cast<unsigned int>(first), own);
      if (m_vertices[first]->getIntersectPoint(planPoint(0), planPoint(1), bulge, points) != 0) {
        if (cutAt(PlanFarthest(points, own)) && first == 0) startCut = true;
      } else if (m_vertices[first]->isBreakEntity() != 0 && first != 0) {
        cuts.push_back(s);
      }
    }
    const int last = static_cast<int>(ceil(index.toGlobal(e)));
    if (last >= 0 && last < n) {
      const int m = part.numVerts();
      double bulge = 0.0;
      part.getBulgeAt(m - 2, bulge);
      ZcArray<ZcGePoint2d> points;
      ZcGePoint2d own;
      m_polyline.getPointAt(static_cast<unsigned int>(last), own);
      if (m_vertices[last]->getIntersectPoint(planPoint(m - 2), planPoint(m - 1), bulge, points) != 0) {
        if (cutAt(PlanFarthest(points, own)) && last == n - 1) endCut = true;
      } else if (m_vertices[last]->isBreakEntity() != 0) {
        cuts.push_back(e);
      }
    }
  }
  if (!startCut) cuts.push_back(0.0);
  if (!endCut) cuts.push_back(lastLocal);
}

void KxDbNet::planDrawInscriptions(ZcGiWorldDraw* draw, PlanDraw& plan) {
  const double os = plan.os, ls = plan.ls;
  const KxNtWorkingIndex& index = *plan.index;
  const ZcArray<double>& inscriptions = plan.inscriptions;
  std::vector<double>& cuts = plan.cuts;
  const int parts = plan.parts;
  const std::vector<std::unique_ptr<KxDb3dPolyline>>& partLines = plan.partLines;
  const std::vector<int>& partStart = plan.partStart;
  // 5-7. Text style (the net takes Standard when its own is missing), gap
  // length, normal.
  ZcDbObjectId styleId;
  double oblique = 0.0, widthFactor = 1.0;
  if (!KxNtNetTextStyle(m_strTextStyle, styleId, oblique, widthFactor)) {
    m_strTextStyle = L"Standard";
    KxNtNetTextStyle(m_strTextStyle, styleId, oblique, widthFactor);
  }
  const double gap = KxNtInscriptionGap(m_strTypeNet, styleId, os * ls * m_dNameTextHeight + m_dPipeLineWidth, oblique,
                                        widthFactor, colorIndex());
  ZcGePoint3d up(0.0, 0.0, 1.0);
  kxutTransToWcs(up);
  const double normalSign = up.z < 0.0 ? -1.0 : 1.0;

  // 8. Inscriptions: a gap in the line and the name text.
  for (int i = 0; i < inscriptions.length(); ++i) {
    const double x = index.toLocal(inscriptions[i]);
    // Every part whose range holds x takes it.
    for (int k = 0; k < parts; ++k) {
      KxDb3dPolyline& part = *partLines[k];
      const int s = partStart[k];
      if (x < s || ceil(x) > s + part.numVerts() - 1) continue;
      const double t = x - s;
      ZcGePoint3d p;
      double d = 0.0;
      ZcGeVector3d deriv;
      part.getPointAtParam(t, p);
      part.getDistAtParam(t, d);
      part.getFirstDeriv(t, deriv);
      if (part.segType(static_cast<int>(std::min<double>(std::floor(t), part.numVerts() - 2))) ==
          KxDb3dPolyline::kArc)
        deriv = -deriv;
      double a = std::atan2(deriv.y, deriv.x);
      const double screen = PlanScreenAngle(a, draw);
      // Never upside down on the screen.
      if (screen > 94.0 * std::numbers::pi / 180.0 && screen < 274.0 * std::numbers::pi / 180.0) a -= std::numbers::pi;
      // Both gap ends are always cut, so the cut list stays paired. An end
      // past the part's end has no parameter: cutting at what the failed
      // lookup left (the part's start) would leave the whole line before the
      // inscription undrawn, so that end is cut at the part's own end. An
      // end before the part's start is cut at the start.
      double len = 0.0;
      part.getDistAtParam(part.numVerts() - 1.0, len);
      double t0 = 0.0, t1 = 0.0;
      part.getParamAtDist(std::clamp(d - gap / 2.0, 0.0, len), t0);
      part.getParamAtDist(std::clamp(d + gap / 2.0, 0.0, len), t1);
      cuts.push_back(s + t0);
      cuts.push_back(s + t1);
      ZcDbText text;
      text.setTextString(m_strTypeNet.GetString());
      if (!styleId.isNull()) text.setTextStyle(styleId);
      text.setHeight(m_dNameTextHeight);
      text.setNormal(ZcGeVector3d(0.0, 0.0, normalSign));
      text.setOblique(0.0);
      text.setWidthFactor(widthFactor);
      text.setRotation(normalSign < 0.0 ? std::numbers::pi - a : a);
      text.setColor(color());
      text.setHorizontalMode(ZcDb::kTextMid);
      text.setVerticalMode(ZcDb::kTextVertMid);
      text.setPosition(p);
      text.setAlignmentPoint(p);
      text.adjustAlignment(PlanDocumentDatabase());
      text.setLayer(layerId());
      draw->geometry().draw(&text);
    }
  }
}

// 10. Breaks inside a drawn interval split it.
void KxDbNet::planSplitAtBreaks(PlanDraw& plan) const {
  const KxNtWorkingIndex& index = *plan.index;
  std::vector<double>& cuts = plan.cuts;
  for (int i = 0; i < m_breakStarts.length(); ++i) {
    if (m_breakStarts[i] > m_breakEnds[i]) continue;
    const double u = index.toLocal(m_breakStarts[i]);
    const double v = index.toLocal(m_breakEnds[i]);
    for (std::size_t j = 0; j + 1 < cuts.size(); ++j) {
      if (cuts[j] < u && u < cuts[j + 1] && cuts[j] < v && v < cuts[j + 1]) {
        cuts.insert(cuts.begin() + static_cast<std::ptrdiff_t>(j) + 1, {u, v});
        break;
      }
    }
  }
}

// 11. The pieces, span by span.
void KxDbNet::planDrawPieces(ZcGiWorldDraw* draw, const PlanDraw& plan) {
  const KxNtWorkingIndex& index = *plan.index;
  const std::vector<double>& cuts = plan.cuts;
  const ZcArray<int>& bounds = plan.bounds;
  const int parts = plan.parts;
  const std::vector<std::unique_ptr<KxDb3dPolyline>>& partLines = plan.partLines;
  const std::vector<int>& partStart = plan.partStart;
  for (std::size_t j = 0; j + 1 < cuts.size(); j += 2) {
    const double from = cuts[j], to = cuts[j + 1];
    // The part holding the piece's start: a bound belongs to the part that
    // starts there, the last vertex to the last part.
    const double global = index.toGlobal(from);
    const auto above = std::upper_bound(bounds.begin(), bounds.end(), global,
                                        [](double g, int b) { return g < b; });
    const int number = std::clamp(static_cast<int>(above - bounds.begin()) - 1, 0, parts - 1);
    const KxDb3dPolyline& part = *partLines[number];
    const double s = partStart[number];
    const double a = from - s, b = to - s;
    for (int m = static_cast<int>(std::floor(a)); m < part.numVerts() - 1 && m < b; ++m) {
      const double t0 = std::max<double>(a, m), t1 = std::min<double>(b, m + 1);
      ZcGePoint3d p0, p1;
      part.getPointAtParam(t0, p0);
      part.getPointAtParam(t1, p1);
      double bulge = 0.0;
      part.getBulgeAt(m, bulge);
      // A piece of an arc keeps its share of the sweep (the parameter runs
      // with the angle).
      if (std::fabs(bulge) > kPlanTol && t1 - t0 < 1.0 - kPlanTol) bulge = std::tan(std::atan(bulge) * (t1 - t0));
      const double middle = index.toGlobal(s + (t0 + t1) / 2.0);
      const KxDbSegmentInfo* record = segmentInfo(static_cast<int>(std::floor(middle)));
      planDrawSpan(draw, ZcGePoint2d(p0.x, p0.y), ZcGePoint2d(p1.x, p1.y), bulge, record, plan);
    }
  }
}

void KxDbNet::planDrawSpan(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, double bulge,
                           const KxDbSegmentInfo* record, const PlanDraw& plan) {
  const double os = plan.os, ls = plan.ls, lineWidth = plan.lineWidth;
  ZcDbPolyline span;
  span.addVertexAt(0, a, bulge);
  span.addVertexAt(1, b, 0.0);
  span.setConstantWidth(lineWidth);
  span.setColorIndex(colorIndex());
  span.setLinetype(linetypeId());
  span.setLayer(layerId());
  const int count = std::max(record->pipeCount(), record->cableCount());
  if (count <= 1 || m_bDrawMultiPipe == 0) {
    draw->geometry().draw(&span);
    return;
  }
  for (int c = -(count - 1); c <= count - 1; c += 2) {
    if (c == 0) {
      draw->geometry().draw(&span);
      continue;
    }
    ZcDbVoidPtrArray offsets;
    if (span.getOffsetCurves(os * ls * c * m_dPipeLineWidth, offsets) == Zcad::eOk && !offsets.isEmpty()) {
      auto* line = static_cast<ZcDbEntity*>(offsets[0]);
      if (auto* pl = ZcDbPolyline::cast(line)) pl->setConstantWidth(lineWidth);
      line->setColorIndex(colorIndex());
      line->setLinetype(linetypeId());
      line->worldDraw(draw);
    }
    for (int q = 0; q < offsets.length(); ++q) delete static_cast<ZcDbEntity*>(offsets[q]);
  }
}
