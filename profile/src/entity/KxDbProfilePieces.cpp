// The profile as plain pieces in station-elevation space (segments, arcs and
// parabolas) and the crossings of two profiles found on them; the
// profile's extents, its clip outline in a view and its plain polylines.
#include "KxDbProfile.h"

#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "ProfilePieceMath.h"

#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <ge/Polyline2d.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtTextHeight.h>

#include <ge/GeTol.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Turns the PVI list into heap-allocated geometry held in two parallel arrays, the pointer in one
// and its kind in the other: 0 for a segment, 1 for an arc, 2 for a parabola. The pointers are
// void*, so the kind is the only record of the type, and the range, crossing and delete code all
// cast by it. Finding crossings builds such a list for both profiles, pairs pieces by station
// range, collects the distinct points and frees both lists. The extents, the clip outline and the
// plain polylines do not use these pieces but work from the view frames and the PVIs.
void PpcAppend(ZcArray<void*>& pieces, ZcArray<int>& kinds, void* piece, int kind) {
  pieces.append(piece);
  kinds.append(kind);
}

// The points found so far, keyed by station, so that a crossing found a
// second time (at a shared end of two pieces) is recognised wherever it was
// found before without a look at every point.
class PpcFound {
public:
  // The map stores indexes into the caller's array, so the array has to start empty and grow only
  // through add(); a point put there in another way would not be recognised as a duplicate.
  explicit PpcFound(ZcGePoint2dArray& out) : m_out(out) {}
  void add(const ZcGePoint2d& p) {
    const double tol = ZcGeContext::gTol.equalPoint();
    // Equal points differ in station by no more than the tolerance, so this window misses none.
    // With a tolerance of 0.001, a point at station 100 is compared only with those filed from
    // 99.999 to 100.001.
    for (auto it = m_byStation.lower_bound(p.x - tol); it != m_byStation.end() && it->first <= p.x + tol; ++it)
      if (m_out[it->second].isEqualTo(p)) return;
    // The length is read before the append, when it is still the index the new point is about to
    // get.
    m_byStation.emplace(p.x, m_out.length());
    m_out.append(p);
  }

private:
  ZcGePoint2dArray& m_out;
  std::multimap<double, int> m_byStation;
};

// Appends the crossings of two pieces (bounded) unless an equal point was
// found before.
void PpcIntersect(const void* a, int ka, const void* b, int kb, PpcFound& out) {
  ZcGePoint2dArray found;
  if (ka == 2 || kb == 2) {
    // Ask the parabola: the first one's when both are parabolas.
    const bool aIsParabola = ka == 2;
    // For a segment a and a parabola b (ka 0, kb 2), p becomes b, o becomes a and ko becomes 0.
    // kOnBothOperands extends neither piece, so only crossings within both count.
    const auto* p = static_cast<const KxGeParabola*>(aIsParabola ? a : b);
    const void* o = aIsParabola ? b : a;
    const int ko = aIsParabola ? kb : ka;
    if (ko == 0) p->intersectWith(*static_cast<const ZcGeLineSeg2d*>(o), found, ZcDb::kOnBothOperands);
    else if (ko == 1) p->intersectWith(*static_cast<const ZcGeCircArc2d*>(o), found, ZcDb::kOnBothOperands);
    else p->intersectWith(*static_cast<const KxGeParabola*>(o), found, ZcDb::kOnBothOperands);
  } else if (ka == 0 && kb == 0) {
    ZcGePoint2d p;
    if (static_cast<const ZcGeLineSeg2d*>(a)->intersectWith(*static_cast<const ZcGeLineSeg2d*>(b), p))
      found.append(p);
  } else {
    // At least one arc.
    const auto* arc = static_cast<const ZcGeCircArc2d*>(ka == 1 ? a : b);
    const void* o = ka == 1 ? b : a;
    const int ko = ka == 1 ? kb : ka;
    // An arc can meet the other piece twice; n tells how many of p1 and p2 hold a result.
    int n = 0;
    ZcGePoint2d p1, p2;
    const bool hit = ko == 0 ? arc->intersectWith(*static_cast<const ZcGeLineSeg2d*>(o), n, p1, p2)
                             : arc->intersectWith(*static_cast<const ZcGeCircArc2d*>(o), n, p1, p2);
    if (hit && n > 0) found.append(p1);
    if (hit && n > 1) found.append(p2);
  }
  for (int i = 0; i < found.length(); ++i) out.add(found[i]);
}

// The station range of a piece.
void PpcRange(const void* piece, int kind, double& lo, double& hi) {
  switch (kind) {
    case 0: {
      const auto* seg = static_cast<const ZcGeLineSeg2d*>(piece);
      // A segment may run either way, so its ends are ordered here; station changes evenly along
      // it, so the ends bound it.
      lo = std::min(seg->startPoint().x, seg->endPoint().x);
      hi = std::max(seg->startPoint().x, seg->endPoint().x);
      return;
    }
    case 1: kxpfpiece::arcRange(*static_cast<const ZcGeCircArc2d*>(piece), lo, hi); return;
    default: kxpfpiece::parabolaRange(*static_cast<const KxGeParabola*>(piece), lo, hi); return;
  }
}

}  // namespace

// The caller owns the pieces and frees them with deleteGeEntities(). The arrays are emptied here
// without deleting what they point to, so pieces from an earlier call must be freed first. A piece
// that reaches into the range is returned whole, not trimmed to it.
void KxDbProfile::getProfileGeEntities(ZcArray<void*>& pieces, ZcArray<int>& kinds, double from, double to) const {
  assertReadEnabled();
  pieces.setLogicalLength(0);
  kinds.setLogicalLength(0);
  for (int i = 0; i < m_pvis.length(); ++i) {
    const KxRsProfilePVI* pvi = m_pvis[i];
    const ZcGePoint2d cs = pvi->curveStartPoint(), ce = pvi->curveEndPoint();
    // Relies on the PVIs standing in station order: once one curve starts past the range, the
    // later ones do too.
    if (cs.x > to) break;
    // A curve that ends before the range is skipped, but the tangent after it is still tested. For
    // the range 100 to 200, a curve from 80 to 95 is left out, while the segment from 95 to a next
    // curve at 130 is added.
    if (from <= ce.x) {
      switch (pvi->curveType()) {
        case KxRsProfilePVI::kCurveCircular: PpcAppend(pieces, kinds, new ZcGeCircArc2d(pvi->curveCircular()), 1); break;
        case KxRsProfilePVI::kCurveParabolic: PpcAppend(pieces, kinds, new KxGeParabola(pvi->curveParabolic()), 2); break;
        case KxRsProfilePVI::kCurveAsymmetric:
          PpcAppend(pieces, kinds, new KxGeParabola(pvi->curveAsymmetric1()), 2);
          PpcAppend(pieces, kinds, new KxGeParabola(pvi->curveAsymmetric2()), 2);
          break;
        default: break;
      }
    }
    const KxRsProfilePVI* next = pvi->nextPVI();
    if (next == nullptr || ce.x > to) continue;
    const ZcGePoint2d ns = next->curveStartPoint();
    // Where one curve ends at the start of the next there is no tangent, and the distance test
    // keeps a zero-length segment out.
    if (from <= ns.x && ce.distanceTo(ns) > 1e-10) PpcAppend(pieces, kinds, new ZcGeLineSeg2d(ce, ns), 0);
  }
}

// The kind restores the real type before each delete, because deleting through a void* is
// undefined. Both arrays end up empty and ready for another fill.
void KxDbProfile::deleteGeEntities(ZcArray<void*>& pieces, ZcArray<int>& kinds) {
  for (int i = 0; i < pieces.length(); ++i) {
    switch (i < kinds.length() ? kinds[i] : -1) {
      case 0: delete static_cast<ZcGeLineSeg2d*>(pieces[i]); break;
      case 1: delete static_cast<ZcGeCircArc2d*>(pieces[i]); break;
      case 2: delete static_cast<KxGeParabola*>(pieces[i]); break;
      default: break;
    }
  }
  pieces.setLogicalLength(0);
  kinds.setLogicalLength(0);
}

// Returns 1 when at least one crossing was found and 0 otherwise; points is emptied even when
// other is null.
int KxDbProfile::intersectWithOtherProfile(const KxDbProfile* other, ZcGePoint2dArray& points) const {
  assertReadEnabled();
  points.setLogicalLength(0);
  // A null profile would be dereferenced: no crossings.
  if (other == nullptr) return 0;
  ZcArray<void*> own, theirs;
  ZcArray<int> ownKinds, theirKinds;
  getProfileGeEntities(own, ownKinds, startStation(), endStation());
  other->getProfileGeEntities(theirs, theirKinds, other->startStation(), other->endStation());
  // The tolerance widens the range tests below, so that pieces which only touch at an end are
  // still paired.
  const double tol = ZcGeContext::gTol.equalPoint();
  std::vector<double> ownLo(static_cast<std::size_t>(own.length())), ownHi(ownLo.size());
  std::vector<double> theirLo(static_cast<std::size_t>(theirs.length())), theirHi(theirLo.size());
  for (int i = 0; i < own.length(); ++i) PpcRange(own[i], ownKinds[i], ownLo[i], ownHi[i]);
  for (int j = 0; j < theirs.length(); ++j) PpcRange(theirs[j], theirKinds[j], theirLo[j], theirHi[j]);
  // Pieces whose station ranges do not overlap have no crossing. When both
  // lists start their pieces in station order (as every profile whose
  // curves do not overlap does), each piece is paired only with the other's
  // pieces around its own range; otherwise every pair is tried.
  const bool ordered = std::is_sorted(ownLo.begin(), ownLo.end()) && std::is_sorted(theirLo.begin(), theirLo.end());
  PpcFound found(points);
  // Moves only forward: own pieces start in ascending order, so one of theirs that ends before
  // this piece also ends before the later ones. With own starts 0, 100, 200 and their ends 50,
  // 150, 250, it goes from 0 to 1 and then to 2.
  int first = 0;
  for (int i = 0; i < own.length(); ++i) {
    if (ordered)
      while (first < theirs.length() && theirHi[first] < ownLo[i] - tol) ++first;
    for (int j = ordered ? first : 0; j < theirs.length(); ++j) {
      // In ordered lists the pieces after this one start at least as far on, so the search can
      // stop; otherwise a later one may still overlap.
      if (theirLo[j] > ownHi[i] + tol) {
        if (ordered) break;
        continue;
      }
      if (theirHi[j] < ownLo[i] - tol) continue;
      PpcIntersect(own[i], ownKinds[i], theirs[j], theirKinds[j], found);
    }
  }
  deleteGeEntities(own, ownKinds);
  deleteGeEntities(theirs, theirKinds);
  return points.isEmpty() ? 0 : 1;
}

// Joins the extents of the views that show the profile, not those of the line itself. addExt()
// only enlarges, so what the caller passed in is kept.
Zcad::ErrorStatus KxDbProfile::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // A profile that belongs to a project has extents only while that project is the open one and
  // the profile is not erased from it.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    // Status 1: refused.
    if (open == 0 || !IsEqualGUID(current, projectGUID()) || isErasedFromProject() != 0)
      return Zcad::eNotImplementedYet;
  }
  if (m_profileType == KxPf::kProfileSuperimposed || m_profileType == KxPf::kProfileOffset)
    return Zcad::eNotImplementedYet;
  // One PVI makes no line: this succeeds with the extents untouched.
  if (m_pvis.length() <= 1) return Zcad::eOk;
  for (int i = 0; i < m_views.length(); ++i) {
    if (m_views[i].isNull()) continue;
    ZcDbExtents frame;
    if (kxpfViewExtents(m_views[i], frame) == Zcad::eOk) extents.addExt(frame);
  }
  return Zcad::eOk;
}

// Builds an open outline: up from the view's start elevation to the line's first point, along the
// line, and back down below its last point. A line of 3 points gives 5 vertices. On 0 the boundary
// is left as it was.
int KxDbProfile::getBoundaryForClip(ZcGePolyline2d& boundary, KxDbProfileView* view,
                                    const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // Without a view there is nothing to map the line into (and nothing to
  // dereference): no boundary.
  if (m_pvis.length() <= 1 || view == nullptr) return 0;
  const KxPfViewFrame frame = kxpfViewFrame(view);
  const double tol = ZcGeContext::gTol.equalPoint();
  ZcGePoint2dArray points, part;
  for (int i = 0; i < m_pvis.length(); ++i) {
    part.setLogicalLength(0);
    if (m_pvis[i]->pointsForClipInFrame(part, frame, style) == 0) continue;
    // Neighbouring PVIs can share a joint, so only the first point of each part is compared with
    // the last one kept.
    for (int k = 0; k < part.length(); ++k)
      if (!(k == 0 && !points.isEmpty() && points.last().distanceTo(part[0]) <= tol)) points.append(part[k]);
  }
  if (points.length() <= 1) return 0;
  const double datum = frame.startElevation;
  // The ends go back to station and elevation so that the drop follows the view's own mapping: a
  // first point at elevation 105 over a datum of 100 keeps its station and takes elevation 100.
  const ZcGePoint2d first = frame.transToStEl(ZcGePoint3d(points.first().x, points.first().y, 0.0), 0);
  const ZcGePoint2d last = frame.transToStEl(ZcGePoint3d(points.last().x, points.last().y, 0.0), 0);
  const ZcGePoint3d a = frame.transToAcad(first.x, datum, 0), b = frame.transToAcad(last.x, datum, 0);
  points.insertAt(0, ZcGePoint2d(a.x, a.y));
  points.append(ZcGePoint2d(b.x, b.y));
  boundary = ZcGePolyline2d(points);
  return 1;
}

// Makes at most one polyline per view and hands it to the caller, who then owns it. False means
// that there was no style and nothing was appended.
bool KxDbProfile::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxDbProfileStyle* style = this->style();
  if (style == nullptr) return false;
  const double tol = ZcGeContext::gTol.equalPoint();
  for (int i = 0; i < m_views.length(); ++i) {
    KxPfViewFrame viewFrame;
    const KxPfViewFrame* view = viewFrameAt(i, viewFrame) ? &viewFrame : nullptr;
    if (view == nullptr) continue;
    const double s0 = view->startStation, s1 = view->endStation;
    const double e0 = view->startElevation, e1 = view->endElevation;
    auto* polyline = new ZcDbPolyline();
    ZcGePoint2dArray points;
    unsigned int n = 0;
    for (int k = 0; k < m_pvis.length(); ++k) {
      m_pvis[k]->getPolyline(style, points);
      for (int j = 0; j < points.length(); ++j) {
        const ZcGePoint2d& p = points[j];
        // Vertices outside the view are dropped, and no cut point is made at its edge. Stations
        // get the tolerance, elevations do not.
        if (p.x < s0 - tol || p.x > s1 + tol || p.y < e0 || p.y > e1) continue;
        const ZcGePoint3d q = view->transToAcad(p, 0);
        // n is both the next index and the vertex count, so a dropped point leaves no gap in the
        // numbering.
        polyline->addVertexAt(n++, ZcGePoint2d(q.x, q.y), 0.0, -1.0, -1.0);
      }
    }
    // A view that kept no vertex adds nothing, and its polyline is freed here because nobody else
    // holds it.
    if (n > 0) entities.append(polyline);
    else delete polyline;
  }
  // The style was obtained open, so every path after the null test has to reach this close.
  style->close();
  return true;
}

bool KxDbProfile::model3d(ZcDbVoidPtrArray& entities) const { return model2d(entities); }
