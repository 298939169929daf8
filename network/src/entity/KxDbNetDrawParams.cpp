// The net's name inscriptions as the drawing sees them (removal by point,
// the collision test) and the copy of one net's drawing settings to
// another.
#include "KxDbNet.h"

#include "KxDbVertex.h"
#include "KxNtHooks.h"
#include "KxNtWorkingIndex.h"

#include <gi/TextStyle.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

double InscOutputScale(const KxDbNet& net) {
  return kxobGetOutputScale(net.database() != nullptr ? net.database() : nullptr);
}

// The width of `text` at `height` in the text style `name`, or in the style
// `fallback` when that one cannot be had.
double InscTextWidth(const CString& name, const CString& text, double height, const wchar_t* fallback) {
  ZcGiTextStyle style;
  if (fromZcDbTextStyle(style, name.GetString()) != Zcad::eOk) fromZcDbTextStyle(style, fallback);
  style.setTextSize(height);
  return style.extents(text.GetString(), false, -1, true).x;
}

}  // namespace

double KxDbNet::nameTextWidth(double height) const {
  return InscTextWidth(m_strTextStyle, m_strTypeNet, height, L"Standard");
}

int KxDbNet::delInscription(const ZcGePoint3d& point) {
  assertWriteEnabled();
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> flags, pipes;
  get3dPolyline(poly, &flags, &pipes);
  double local = 0.0;
  if (poly.getParamAtPoint(ZcGePoint3d(point.x, point.y, poly.polyline()->elevation()), local) != Zcad::eOk)
    return 0;
  const double a = convertParamToGlobal(local, poly, flags, pipes);
  if (a < 0.0) return 0;
  const double size = m_dNameTextHeight * linetypeScale() * InscOutputScale(*this);
  const double w = InscTextWidth(m_strTextStyle, m_strTypeNet, size, L"STANDARD") + 0.6;
  for (int i = 0; i < m_inscriptions.length(); ++i) {
    const double p = m_inscriptions[i];
    if (std::floor(p) != std::floor(a)) continue;
    ZcGePoint3d at;
    if (getPointAtParam(p, at) != Zcad::eOk) continue;
    if (std::hypot(at.x - point.x, at.y - point.y) < w / 2.0) {
      m_inscriptions.removeAt(i);
      return 1;
    }
  }
  return 0;
}

int KxDbNet::testInscription(ZcArray<double>& list, int remove) {
  assertReadEnabled();
  const double size = m_dNameTextHeight * linetypeScale() * InscOutputScale(*this);
  // The net's text style, looked up by name: when it cannot be had, the net
  // takes "Standard" as its text style name.
  {
    ZcGiTextStyle style;
    if (fromZcDbTextStyle(style, m_strTextStyle.GetString()) != Zcad::eOk) m_strTextStyle = L"Standard";
  }
  const double t = nameTextWidth(size + m_dPipeLineWidth);
  const int n = numVerts();
  // One working polyline for every position.
  KxDb3dPolyline working(1.0, 0.0);
  ZcArray<int> flags, pipes;
  get3dPolyline(working, &flags, &pipes);
  const KxNtWorkingIndex index(working, flags);
  auto planAt = [&](double p, ZcGePoint2d& at) {
    ZcGePoint3d q;
    const double local = index.toLocal(p);
    if (local < 0.0 || working.getPointAtParam(local, q) != Zcad::eOk) return false;
    at.set(q.x, q.y);
    return true;
  };
  auto hitsWell = [&](double p) {
    ZcGePoint2d at;
    if (!planAt(p, at)) return false;
    const int k = static_cast<int>(std::floor(p));
    for (int v : {k, k + 1}) {
      if (v < 0 || v > n - 1) continue;
      const KxDbVertex* vx = m_vertices[v];
      if (vx->isKindOf(KxDbVertex::kShaft) == 0) continue;
      ZcGePoint2d centre;
      m_polyline.getPointAt(static_cast<unsigned int>(v), centre);
      const double d = at.distanceTo(centre);
      // The drawn diameter comes from the well kinds' hook, which is there
      // whenever a vertex is a well; the net's default stands in otherwise.
      const auto drawn = kxnt::wellHooks().drawnDiameter;
      const double diameter = drawn != nullptr ? drawn(vx) : m_dDrawShaftDiamDefault;
      if (t / 2.0 > d - (diameter + m_dShaftLineWidth) / 2.0 || t / 2.0 > d) return true;
    }
    return false;
  };
  // The plan points of the positions kept so far (list[j] for j < k), each
  // found once.
  std::vector<std::pair<bool, ZcGePoint2d>> kept;
  for (int k = 0; k < list.length();) {
    bool collides = hitsWell(list[k]);
    ZcGePoint2d pk;
    const bool onNet = planAt(list[k], pk);
    for (int j = 0; j < k && !collides && onNet; ++j) {
      const auto& [found, pj] = kept[static_cast<std::size_t>(j)];
      if (found && t > pj.distanceTo(pk)) collides = true;
    }
    if (!collides) {
      kept.emplace_back(onNet, pk);
      ++k;
      continue;
    }
    if (remove == 0) return 0;
    list.removeAt(k);
  }
  return 1;
}

void KxDbNet::copyDrawingParam(KxDbNet* source) {
  // A net copied onto itself would empty its inscriptions before reading
  // them back (all lost), and add each of its breaks to the list it is
  // reading (a list that never ends): it is left as it is.
  if (source == nullptr || source == this || source->numVerts() == 0) return;
  assertWriteEnabled();
  m_dPipeLineWidth = source->m_dPipeLineWidth;
  m_dNameTextHeight = source->m_dNameTextHeight;
  m_dVertexNumberTextHeight = source->m_dVertexNumberTextHeight;
  m_dDrawShaftDiamDefault = source->m_dDrawShaftDiamDefault;
  m_bNumberShaftVisible = source->m_bNumberShaftVisible;
  m_bViewNodeScheme = source->m_bViewNodeScheme;
  m_dApproximateByArc = source->m_dApproximateByArc;
  m_nTypeCase = source->m_nTypeCase;
  m_dDrawChannelWidth = source->m_dDrawChannelWidth;
  m_dDrawCaseWidth = source->m_dDrawCaseWidth;
  m_bUseNetWidthInChannel = source->m_bUseNetWidthInChannel;
  m_bUseNetWidthInCase = source->m_bUseNetWidthInCase;
  m_bIsDesigned = source->m_bIsDesigned;
  m_bIsNetTrack = source->m_bIsNetTrack;
  m_idStyle = source->styleId();
  m_idTextStyle = source->m_idTextStyle;
  m_bSelfFlowing = source->m_bSelfFlowing != 0 ? 1 : 0;
  m_nPipeAlignment = source->m_nPipeAlignment;
  m_projectGUID = source->m_projectGUID;
  m_bErasedFromProject = source->m_bErasedFromProject;
  m_bBlocked = source->m_bBlocked;
  m_dDrawChamberSizeDefaultA = source->m_dDrawChamberSizeDefaultA;
  m_dDrawChamberSizeDefaultB = source->m_dDrawChamberSizeDefaultB;
  // Spans of the source by the index of the same vertex here.
  ZcArray<int> spans;
  for (int i = 0; i + 1 < source->numVerts(); ++i) {
    int here = -1;
    if (getVertexIndex(source->m_vertices[i]->id(), here) == 0) here = -1;
    spans.append(here);
  }
  auto mapped = [&spans](double p, double& out) {
    const int k = static_cast<int>(std::floor(p));
    if (k < 0 || k >= spans.length() || spans[k] < 0) return false;
    out = spans[k] + (p - k);
    return true;
  };
  m_inscriptions.setLogicalLength(0);
  for (int i = 0; i < source->m_inscriptions.length(); ++i) {
    double p = 0.0;
    if (mapped(source->m_inscriptions[i], p)) m_inscriptions.append(p);
  }
  for (int i = 0; i < source->m_breakStarts.length(); ++i) {
    const double s = source->m_breakStarts[i], e = source->m_breakEnds[i];
    double ms = 0.0;
    if (mapped(s, ms)) addBreakOfNet(ms, e + (ms - s));
  }
  for (int i = 0; i < source->numVerts(); ++i) {
    KxDbVertex* mine = vertexById(source->m_vertices[i]->id());
    if (mine != nullptr) mine->copyDrawingParam(source->m_vertices[i]);
  }
  m_bViewSrfSection = source->m_bViewSrfSection;
  m_viewPrfPoints = source->m_viewPrfPoints;
}
