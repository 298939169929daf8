// The slope lines of a corridor slope description: at every section of its
// intervals a point of the slope's first edge (the min settings) and of its
// second edge (the max settings) is picked; the edges become 3D polylines
// and strokes alternating long and short run between them, as plain
// entities on the description's layer.
#include "KxRsCorridorSlopeDescription.h"

#include "KxCrHooks.h"
#include "KxCrSectionWalk.h"
#include "KxDbCorridorElementStyles.h"
#include "KxRsCorridorElements.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <dbent/Line.h>
#include <dbent/Polyline3d.h>
#include <ge/GeArrays.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using SpList = std::vector<ZcGePoint3d>;

int SpPick(const ZcArray<KxRsCorridorPoint*>& left, const ZcArray<KxRsCorridorPoint*>& right, int t, int c, int n,
           KxRsCorridorPoint*& out) {
  out = nullptr;
  const int nl = left.length(), nr = right.length();
  if (n < 0) return 0;
  auto at = [&](const ZcArray<KxRsCorridorPoint*>& list, int i) {
    if (i >= 0 && i < list.length()) out = list[i];
  };
  if (t == 1 && (c == 0 || c == 3)) at(left, nl - 1 - n);
  else if (t == 1 && (c == 1 || c == 2)) at(left, n);
  else if (t == 2 && (c == 0 || c == 2)) at(right, nr - 1 - n);
  else if (t == 2 && (c == 1 || c == 3)) at(right, n);
  else if (t == 0 && c == 2) n < nl ? at(left, n) : at(right, n - nl);
  else if (t == 0 && c == 3) n < nr ? at(right, nr - 1 - n) : at(left, n - nr);
  return out != nullptr ? 1 : 0;
}

void SpApply(ZcDbEntity* entity, const KxRsDisplayStyle* style, const ZcDbObjectId& layerId) {
  entity->setLayer(layerId);
  if (style == nullptr) return;
  entity->setColor(style->color());
  if (!style->linetypeId().isNull()) entity->setLinetype(style->linetypeId());
  entity->setLineWeight(static_cast<ZcDb::LineWeight>(style->lineWeight()));
}

void SpAppend(ZcDbEntity* entity) {
  if (kxdbAppendEntity(entity, 1) == Zcad::eOk) entity->close();
}

// The crossing nearest `at` of the line through `at` along `dir` with the
// segments of the lists in plan, its elevation interpolated along the
// segment; false when there is none.
bool SpNearestCrossing(const std::vector<SpList>& lists, const ZcGePoint2d& at, const ZcGeVector2d& dir,
                       ZcGePoint3d& out) {
  double best = -1.0;
  for (const SpList& list : lists)
    for (std::size_t i = 1; i < list.size(); ++i) {
      const ZcGePoint2d a(list[i - 1].x, list[i - 1].y), b(list[i].x, list[i].y);
      const ZcGeVector2d seg = b - a;
      const double denom = dir.x * seg.y - dir.y * seg.x;
      if (std::fabs(denom) < 1e-12) continue;
      const ZcGeVector2d ap = a - at;
      const double t = (ap.x * seg.y - ap.y * seg.x) / denom;  // along dir
      const double u = (ap.x * dir.y - ap.y * dir.x) / denom;  // along the segment
      const double tol = ZcGeContext::gTol.equalPoint();
      if (u < -tol || u > 1.0 + tol) continue;
      const double d = std::fabs(t);
      if (best >= 0.0 && d >= best) continue;
      best = d;
      const ZcGePoint2d p = at + dir * t;
      out.set(p.x, p.y, list[i - 1].z + (list[i].z - list[i - 1].z) * u);
    }
  return best >= 0.0;
}

}  // namespace

KxRsCorridorPoint* KxRsCorridorSlopeDescription::getPointForSlopeFromOneSection(ZcArray<KxRsCorridorPoint*>& left,
                                                                                 ZcArray<KxRsCorridorPoint*>& right,
                                                                                 int isMin) const {
  KxRsCorridorPoint* point = nullptr;
  if (isMin != 0) SpPick(left, right, m_directionTypeMin, m_calculateDirectionMin, m_lineNumberMin, point);
  else SpPick(left, right, m_directionTypeMax, m_calculateDirectionMax, m_lineNumberMax, point);
  return point;
}

void KxRsCorridorSlopeDescription::createCharacteristicLinesForSlope(ZcArray<ZcArray<ZcGePoint3d>*>& lines, int isMin,
                                                                     double* largest) const {
  assertReadEnabled();
  if (largest != nullptr) *largest = 0.0;
  lines.removeAll();
  // A description that no corridor data owns (made on its own or copied
  // out) has no intervals to walk: reading them through the missing owner
  // would crash.
  if (m_data == nullptr) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, m_intervalNumbers, m_useImplicitStations);
  if (walk.ids.length() < 2) return;
  walk.slope = true;
  walk.interpolated = [this](double station) { return isInterpolated(station); };
  const ZcArray<CString>& codes = isMin != 0 ? m_codesMin : m_codesMax;
  bool continueLine = false;
  walk.run([&](const kxcr::WalkedSection& s) {
    ZcArray<KxRsCorridorPoint*> left, right;
    s.section->getSortedPointsByPointCodes(codes, left, right);
    if (m_directionType == kDirectionLeft) {
      while (!right.isEmpty() && right.first()->offset() == 0.0) {
        left.insertAt(0, right.first());
        right.removeFirst();
      }
      right.removeAll();
    } else if (m_directionType == kDirectionRight) {
      left.removeAll();
    }
    const KxRsCorridorPoint* picked = getPointForSlopeFromOneSection(left, right, isMin);
    if (picked == nullptr) {
      continueLine = false;
      return;
    }
    if (largest != nullptr) *largest = std::max(*largest, std::fabs(picked->offset()));
    const ZcGePoint3d p = picked->asPoint3d().transformBy(s.frame);
    if (continueLine && !lines.isEmpty()) {
      lines.last()->append(p);
    } else {
      auto* line = new ZcArray<ZcGePoint3d>;
      line->append(p);
      lines.append(line);
    }
    continueLine = true;
  });
}

void KxRsCorridorSlopeDescription::drawSlope() const {
  assertReadEnabled();
  // Nothing to draw from without an owning corridor data (its intervals and
  // alignment are read below): going on would crash on the missing owner.
  if (m_data == nullptr) return;
  ZcDbDatabase* db = kxcr::workingDatabase();
  std::vector<SpList> first, second;
  double a = 0.0, b = 0.0;
  for (auto* edge : {&first, &second}) {
    ZcArray<ZcArray<ZcGePoint3d>*> lists;
    createCharacteristicLinesForSlope(lists, edge == &first ? 1 : 0, edge == &first ? &a : &b);
    for (ZcArray<ZcGePoint3d>* list : lists) {
      edge->emplace_back(list->begin(), list->end());
      delete list;
    }
  }
  const double reach = 2.0 * std::max(a, b);

  KxDbAlignment* alignment = m_data->alignment(ZcDb::kForRead);
  if (alignment == nullptr) return;
  KxDbCorridorSlopeStyle* style = nullptr;
  if (zcdbOpenObject(style, m_styleId, ZcDb::kForRead) != Zcad::eOk) {
    style = nullptr;
    const ZcDbObjectId nodeId =
        kxcr::links().styleRoot != nullptr ? kxcr::links().styleRoot(KxCr::kStyleObjectSlope, db) : ZcDbObjectId();
    KxDbTreeNode* node = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead);
    if (es != Zcad::eOk) kxst::failStatus(L"KxCrStyleManager", 394, es);
    const ZcDbObjectId standard = node->at(CString(L"Стандартный"));
    node->close();
    if (zcdbOpenObject(style, standard, ZcDb::kForRead) != Zcad::eOk) {
      alignment->close();
      return;
    }
  }
  const CString layerName = m_name + style->layerNamePrefix();
  ZcDbObjectId layerId;
  if (kxdbGetLayerIdFromString(layerName, layerId) != Zcad::eOk) {
    kxdbAddLayer(layerName, layerId, 7, ZcDb::kLnWtByLwDefault);
  } else if (style->clearLayer() != 0) {
    kxutEraseAllEntitiesByLayer(layerName);
  }

  if (const KxRsDisplayStyle* edges = style->displayBoundaries()) {
    for (const auto* lists : {&first, &second})
      for (const SpList& list : *lists) {
        ZcGePoint3dArray vertices;
        for (const ZcGePoint3d& p : list) vertices.append(p);
        auto* poly = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, vertices, false);
        SpApply(poly, edges, layerId);
        SpAppend(poly);
      }
  }

  const KxRsAlignmentPlan& plan = alignment->plan();
  const double step = kxstOutputScale(db) * 1.5;
  // A scale that is not positive draws no strokes: the stroke loop would
  // never advance and the host would hang.
  if (step > 0.0 && std::isfinite(step)) {
    const bool in2d = style->createIn2DMode() != 0;
    for (const SpList& p : first) {
      if (p.size() < 2) continue;
      double station = plan.stationOffset(ZcGePoint2d(p.front().x, p.front().y)).x;
      if (station <= -1e19) station = 0.0;
      double end = plan.stationOffset(ZcGePoint2d(p.back().x, p.back().y)).x;
      if (end <= -1e19) end = plan.endStation();
      bool longStroke = true;
      const std::vector<SpList> own{p};
      for (; station <= end; station += step) {
        const ZcGePoint2d at = plan.pointLocation(station, 0.0);
        if (at.x <= -1e19 && at.y <= -1e19) continue;
        const ZcGeVector2d d = plan.direction(station);
        const ZcGeVector2d across(-d.y, d.x);
        ZcGePoint3d from, to;
        if (!SpNearestCrossing(own, at, across, from) || !SpNearestCrossing(second, at, across, to)) continue;
        // The stroke starts at the higher of its two points.
        if (to.z > from.z) std::swap(from, to);
        const ZcGePoint2d f2(from.x, from.y), t2(to.x, to.y);
        if (f2.distanceTo(at) > reach || t2.distanceTo(at) > reach) continue;
        // A fraction of the way, or a length along it (at most the whole way).
        const int type = longStroke ? style->longLinesLengthType() : style->shortLinesLengthType();
        double u = longStroke ? style->longLinesPercent() : style->shortLinesPercent();
        if (type != 1) {
          const double way = f2.distanceTo(t2);
          const double length = longStroke ? style->longLinesLength() : style->shortLinesLength();
          u = way > 0.0 ? std::min(1.0, std::max(0.0, length / way)) : 0.0;
        }
        const ZcGePoint2d mid = f2 + (t2 - f2) * u;
        const double h = in2d ? 0.0 : from.z;
        const double e = in2d ? 0.0 : from.z + (to.z - from.z) * u;
        auto* line = new ZcDbLine(ZcGePoint3d(from.x, from.y, h), ZcGePoint3d(mid.x, mid.y, e));
        SpApply(line, longStroke ? style->displayLongLines() : style->displayShortLines(), layerId);
        SpAppend(line);
        longStroke = !longStroke;
      }
    }
  }
  style->close();
  alignment->close();
}
