// The alignment as a host curve: parameters, distances, points and
// directions from its plan, extents, intersections, explode, the
// transformation through its PIs, the erase cascade to the objects that
// hang on it, and the split and offset alignments offered to other modules.
#include "KxDbAlignment.h"
#include "KxAgNoValue.h"
#include "KxDbAlignmentStyle.h"

#include <algorithm>
#include <cstdint>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/Interval.h>
#include <ge/LinearEnt2d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <numerics/KxGeSpiral.h>
#include <primitives/KxObServices.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtTextHeight.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>

// Both hooks are null until another module sets them, and subErase skips a null one. Each gets the
// alignment and the erasing flag, so the same function serves erase and unerase. The filing hook
// runs before the children are touched, the foreign label hook after everything else.
KxDbAlignment::EraseFilingFunc KxDbAlignment::s_pProjectFiling = nullptr;
KxDbAlignment::EraseFilingFunc KxDbAlignment::s_pForeignLabelsErase = nullptr;

void KxDbAlignment::setProjectFilingFunc(EraseFilingFunc func) { s_pProjectFiling = func; }
void KxDbAlignment::setForeignLabelsEraseFunc(EraseFilingFunc func) { s_pForeignLabelsErase = func; }

namespace {

// The plan is flat, so points handed out lie at elevation 0. The reverse conversion drops z, which
// means a query point above the plan is treated as its vertical projection.
ZcGePoint3d acP3(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
ZcGePoint2d acP2(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// The closest point of one element: tangents as segments, curves as arcs,
// spirals as clothoids; other kinds offer none (false).
bool acElementClosest(const KxRsPlanEntity* e, const ZcGePoint2d& p, ZcGePoint2d& out) {
  if (const KxRsPlanEntityTangent* t = e->asTangent()) {
    out = t->tangent(0).closestPointTo(p);
    return true;
  }
  if (const KxRsPlanEntityCurve* c = e->asCurve()) {
    out = c->curve().closestPointTo(p);
    return true;
  }
  if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
    out = s->spiral().closestPointTo(p);
    return true;
  }
  // The output point is left unset here, so a caller has to test the result before reading it.
  return false;
}

}  // namespace

// --- parameters, points, distances ---
//
// getPointAtParam, getParamAtPoint, getDistAtParam and getParamAtDist fail
// with status 3 where the plan has no value (a parameter, station or point
// off the plan): handing back -1e20 with success would report a failure as
// a success, and the split relies on these failures.

Zcad::ErrorStatus KxDbAlignment::getStartParam(double& param) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  // Parameters count elements: 0 is the start of the plan and m_plan.count() its end, so a plan of
  // three elements runs from 0 to 3. getEndParam and getParamAtPoint rely on the same range.
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getEndParam(double& param) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  param = m_plan.count();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  point = acP3(m_plan.startPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  point = acP3(m_plan.endPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  // The x of the stationOffset result is the station, with kNoValue marking a point that has none.
  // The mark is tested before dist is written, so the caller's value survives a failure.
  const double station = m_plan.stationOffset(acP2(point)).x;
  if (station == KxAg::kNoValue) return Zcad::eNotImplementedYet;
  dist = station;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getPointAtDist(double dist, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  // The station is tested up front and a bad one returns eNotImplementedYet, whereas
  // getPointAtParam tests the resulting point and returns eInvalidInput.
  if (!m_plan.isStationValid(dist)) return Zcad::eNotImplementedYet;
  point = acP3(m_plan.pointLocation(dist, 0.0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  // The parameter goes to a station and the station to a point. The station is not tested by
  // itself; the check on the point catches a parameter off the plan.
  const ZcGePoint2d p = m_plan.pointLocation(m_plan.stationAtParam(param), 0.0);
  if (kxp::isInvalidPoint(p)) return Zcad::eInvalidInput;
  point = acP3(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  const ZcGePoint2d p = acP2(point);
  // The two ends are compared first, within the global tolerance, so they give exactly 0 and the
  // element count instead of a value computed through a station. Where start and end coincide, the
  // start wins and the answer is 0.
  if (p.isEqualTo(m_plan.startPoint(), ZcGeContext::gTol)) {
    param = 0.0;
    return Zcad::eOk;
  }
  if (p.isEqualTo(m_plan.endPoint(), ZcGeContext::gTol)) {
    param = m_plan.count();
    return Zcad::eOk;
  }
  const double station = m_plan.stationOffset(p).x;
  // The station may be kNoValue at this point. Just the final parameter is tested, so
  // paramAtStation has to answer kNoValue for a station it cannot place.
  const double value = m_plan.paramAtStation(station);
  if (value == KxAg::kNoValue) return Zcad::eInvalidInput;
  param = value;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  const double station = m_plan.stationAtParam(param);
  if (station == KxAg::kNoValue) return Zcad::eInvalidInput;
  dist = station;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  const double value = m_plan.paramAtStation(dist);
  if (value == KxAg::kNoValue) return Zcad::eInvalidInput;
  param = value;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  const double station = m_plan.stationOffset(acP2(point)).x;
  if (station == KxAg::kNoValue) return Zcad::eInvalidInput;
  const ZcGeVector2d v = m_plan.direction(station);
  firstDeriv.set(v.x, v.y, 0.0);
  return Zcad::eOk;
}

// This overload has no direction formula of its own: it turns the parameter into a point, and the
// point overload turns that back into a station. A parameter off the plan fails in the first step
// and leaves firstDeriv untouched.
Zcad::ErrorStatus KxDbAlignment::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGePoint3d p;
  if (const Zcad::ErrorStatus es = getPointAtParam(param, p); es != Zcad::eOk) return es;
  return getFirstDeriv(p, firstDeriv);
}

// The nearest of the elements' own closest points: the first element
// strictly nearer than the best so far (from 1e10) wins; without one the
// origin.
Zcad::ErrorStatus KxDbAlignment::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                   bool) const {
  assertReadEnabled();
  const ZcGePoint2d p = acP2(givenPnt);
  double best = 1e10;
  ZcGePoint2d bestPoint(0.0, 0.0);
  for (int i = 0; i < m_plan.count(); ++i) {
    ZcGePoint2d q;
    if (!acElementClosest(m_plan.at(i), p, q)) continue;
    const double d = q.distanceTo(p);
    // The strict comparison keeps the earlier element on a tie, for instance at a joint where two
    // neighbours offer the same point.
    if (d < best) {
      best = d;
      bestPoint = q;
    }
  }
  pointOnCurve = acP3(bestPoint);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  // The plane is z = 0 through the origin, matching the elevation acP3 gives to the points.
  plane = ZcGePlane(ZcGePoint3d::kOrigin, ZcGeVector3d::kZAxis);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

// Both host versions of the split refuse. Splitting is done by getAlignmentSplitCurves, whose
// results are alignments and not plain host curves.
Zcad::ErrorStatus KxDbAlignment::getSplitCurves(const ZcGeDoubleArray&, ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getSplitCurves(const ZcGePoint3dArray&, ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

// The plan is first turned into one temporary polyline, and the host offsets that. The results are
// therefore plain curves in which spirals are approximated; getAlignmentOffsetCurves is the
// variant that keeps tangents, curves and spirals as plan elements.
Zcad::ErrorStatus KxDbAlignment::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  // The style's count. An alignment whose style id is null or erased has no
  // style to read (reading the count through it is a null read that stops
  // the host), so it takes the count a new style starts with.
  int segments = 20;
  if (KxDbAlignmentStyle* s = style()) {
    segments = static_cast<int>(s->spiralSegmentCount());
    // style() hands back an opened object, so it must be closed here or it would stay open after
    // the call.
    s->close();
  }
  ZcDbPolyline polyline;
  unsigned int n = 0;
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntity* e = m_plan.at(i);
    if (const KxRsPlanEntityTangent* t = e->asTangent()) {
      polyline.addVertexAt(n++, t->startPoint(0));
      // Each element adds both its ends, so a joint gives two vertices at the same place. A break
      // adds none, and the polyline then runs straight from the element before it to the one
      // after.
      polyline.addVertexAt(n++, t->endPoint(0));
    } else if (const KxRsPlanEntityCurve* c = e->asCurve()) {
      // A bulge belongs to the segment that starts at its vertex, so it goes on the arc's first
      // point. The last point takes the default of 0, which keeps the following segment straight.
      polyline.addVertexAt(n++, c->startPoint(0), c->bulge());
      polyline.addVertexAt(n++, c->endPoint(0));
    } else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
      std::unique_ptr<ZcDbPolyline> approx(s->spiral().getDbPolyline(segments));
      for (unsigned int k = 0; k < approx->numVerts(); ++k) {
        ZcGePoint2d q;
        approx->getPointAt(k, q);
        polyline.addVertexAt(n++, q);
      }
    }
  }
  return polyline.getOffsetCurves(offsetDist, offsetCurves);
}

Zcad::ErrorStatus KxDbAlignment::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // The test of the grips: no project, or the current one while the
  // alignment is still in it.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    if (open == 0 || current != projectGUID() || isErasedFromProject() != 0) return Zcad::eNotImplementedYet;
  }
  // A fresh extents object is inverted, so the first box added replaces it outright. Starting from
  // the caller's value would mix an old box into the result.
  extents = ZcDbExtents();
  for (int i = 0; i < m_plan.count(); ++i) {
    // acadEntity makes an entity the caller has to free, hence the unique_ptr. It can be null for
    // an element that has no host entity, and such an element adds nothing to the box.
    std::unique_ptr<ZcDbEntity> e(m_plan.at(i)->acadEntity());
    if (!e) continue;
    ZcDbExtents part;
    if (e->getGeomExtents(part) == Zcad::eOk) extents.addExt(part);
  }
  return Zcad::eOk;
}

namespace {

// The alignment is never extended: the mode that would extend it is turned
// into the one that spares it.
ZcDb::Intersect acIntersectMode(ZcDb::Intersect mode) {
  // The mode is passed to the separate host entity of each element, where "this" means that
  // element. Were it extended, a tangent would report crossings beyond its own ends. kExtendThis
  // becomes kOnBothOperands and kExtendBoth becomes kExtendArg, so the other entity may still be
  // extended.
  if (mode == ZcDb::kExtendThis) return ZcDb::kOnBothOperands;
  if (mode == ZcDb::kExtendBoth) return ZcDb::kExtendArg;
  return mode;
}

}  // namespace

Zcad::ErrorStatus KxDbAlignment::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                               ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                               Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  const ZcDb::Intersect mode = acIntersectMode(intType);
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntity* element = m_plan.at(i);
    // A break stops the walk as an element without a line would: its mark
    // is not part of the route.
    if (element->asBreak() != nullptr) return Zcad::eNotImplementedYet;
    std::unique_ptr<ZcDbEntity> e(element->acadEntity());
    if (!e) return Zcad::eNotImplementedYet;
    // Crossings pile up in points from element to element, and the status of a single call is not
    // looked at. If the walk stops later at a break, the points found so far stay in the array
    // although the method returns an error.
    e->intersectWith(pEnt, mode, points, thisGsMarker, otherGsMarker);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                               const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                               Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  // This version follows the same walk and stopping rules as the one above and differs just in the
  // projection plane handed on. A change to one belongs in the other too.
  const ZcDb::Intersect mode = acIntersectMode(intType);
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntity* element = m_plan.at(i);
    if (element->asBreak() != nullptr) return Zcad::eNotImplementedYet;
    std::unique_ptr<ZcDbEntity> e(element->acadEntity());
    if (!e) return Zcad::eNotImplementedYet;
    e->intersectWith(pEnt, mode, projPlane, points, thisGsMarker, otherGsMarker);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  if (isSurveyAlignment()) return Zcad::eNotImplementedYet;
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntity* element = m_plan.at(i);
    // Ownership of each entity passes to the caller through entitySet. Elements without a host
    // entity are left out, so the set can be shorter than the plan.
    if (ZcDbEntity* e = element->acadEntity()) entitySet.append(e);
  }
  return Zcad::eOk;
}

// --- transformation ---

Zcad::ErrorStatus KxDbAlignment::transformBy(const ZcGeMatrix3d& xform) {
  // The plan is not transformed element by element: its PIs are copied out, moved, and a new plan
  // is calculated from them. All refusals come before calculatePlan and work on the local list, so
  // a refused call leaves the plan as it was.
  assertWriteEnabled();
  if (m_bIsCompound != 0 || сontainSpiralOffset() != 0) return Zcad::eNotImplementedYet;
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  // A plan with fewer than two PIs (an empty plan) is not transformed:
  // rebuilding a plan from such a list reads a PI that is not there.
  if (!gripPIs(pis)) return Zcad::eNotImplementedYet;
  // A single grouped PI is enough to refuse the whole transformation, before any point has been
  // moved.
  for (int i = 0; i < pis.length(); ++i)
    if (pis[i].type == KxSt::kPIGroup) return Zcad::eNotImplementedYet;
  auto move = [&xform](ZcGePoint2d& p) {
    // The point is transformed at elevation 0 and the resulting z is dropped, so the plan stays
    // flat even under a matrix that lifts or tilts it.
    const ZcGePoint3d q = ZcGePoint3d(p.x, p.y, 0.0).transformBy(xform);
    p.set(q.x, q.y);
  };
  for (int i = 0; i < pis.length(); ++i) {
    // A PI carries its neighbouring points as well as its own. All three have to move together, or
    // the rebuild would mix old and new positions.
    move(pis[i].point);
    move(pis[i].backPoint);
    move(pis[i].aheadPoint);
  }
  return calculatePlan(pis) ? Zcad::eOk : Zcad::eNotImplementedYet;
}

// Returns 1 when the plan delivers its PIs and there are at least two of them. On 0 the list may
// still hold an entry, so callers must go by the result and not by the length.
int KxDbAlignment::gripPIs(ZcArray<KxRsAlignmentPlan::PIInfo>& pis) const {
  pis.setLogicalLength(0);
  return m_plan.getTangentIntersectionPoints(pis, 0, 1, 1) != 0 && pis.length() >= 2 ? 1 : 0;
}

// --- erase cascade ---

Zcad::ErrorStatus KxDbAlignment::subErase(bool erasing) {
  const bool undoing = isUndoing();
  // A survey alignment goes only with its survey object (which sets the
  // styled-curve base's erase-by-parent flag around the erase) or while
  // erasing is switched on module-wide.
  if (isSurveyAlignment() && m_bParentForErase == 0 && kxobIsEraseEnabled() == 0)
    return undoing ? Zcad::eOk : Zcad::eNotImplementedYet;
  // During an undo neither the base, the hooks nor the cascade runs; the call just reports
  // success.
  if (undoing) return Zcad::eOk;
  // The base goes first because it can refuse. At that point no child has been touched, so a
  // refusal leaves the alignment and its children consistent.
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::subErase(erasing); es != Zcad::eOk) return es;

  if (s_pProjectFiling != nullptr) s_pProjectFiling(this, erasing);

  auto cascade = [&](const ZcDbObjectId& id) {
    KxDbStyleEntity* child = nullptr;
    // The last argument allows erased objects to be opened. Without it an unerase could not reach
    // the children that the earlier erase removed.
    if (id.isNull() || zcdbOpenObject(child, id, ZcDb::kForWrite, true) != Zcad::eOk) return;
    // The parent mark tells the child that the erase comes from its alignment. It has to be set
    // before erase and taken off before close, or a later direct erase of the child would look
    // like one from the parent.
    child->setParentForErase(this);
    child->erase(erasing);
    child->resetParentForErase();
    child->close();
  };
  for (int i = 0; i < m_profiles.length(); ++i) cascade(m_profiles[i]);
  for (int i = 0; i < m_views.length(); ++i) cascade(m_views[i]);
  cascade(m_idSections);

  // These two helpers take just an id and can do nothing but erase, so they must not run when
  // erasing is false.
  if (erasing) {
    if (!m_idCorridorSurfaceDescTree.isNull()) removeCorridorDescTreeNode(m_idCorridorSurfaceDescTree);
    if (!m_idCorridorData.isNull()) kxdbEraseEntity(m_idCorridorData);
  }

  // The material data is opened as a KxDbStyleObject, not as the KxDbStyleEntity the lambda works
  // with, so the same steps are written out here. The parent mark and the opening of erased
  // objects matter for the same reasons.
  if (!m_idMaterialData.isNull()) {
    KxDbStyleObject* material = nullptr;
    if (zcdbOpenObject(material, m_idMaterialData, ZcDb::kForWrite, true) == Zcad::eOk) {
      material->setParentForErase(this);
      material->erase(erasing);
      material->resetParentForErase();
      material->close();
    }
  }

  // The ids are held in a local array, so the loop does not depend on the label set staying
  // unchanged while its labels are erased.
  const ZcDbObjectIdArray labels = m_labelSet.getLabelsArray();
  for (int i = 0; i < labels.length(); ++i) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // Labels have their own flag in place of the parent mark. It is raised just around the erase
    // and lowered before the label is closed.
    label->erasedByOwner = 1;
    label->erase(erasing);
    label->erasedByOwner = 0;
    label->close();
  }

  if (s_pForeignLabelsErase != nullptr) s_pForeignLabelsErase(this, erasing);
  return Zcad::eOk;
}

// --- split ---

// Orders its two arguments by their addresses.
int KxDbAlignment::compareDbl(const void* a, const void* b) {
  // The arguments are never dereferenced, whatever they point to. They are compared as integers
  // because ordering unrelated pointers with < is not defined by the language. The result is -1, 0
  // or 1, as a qsort comparison expects.
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Creates an empty alignment of the same runtime class as this one, so a derived class yields a
// derived piece. It is not added to a database and belongs to the caller, who still has to set its
// start station, station order and elements.
KxDbAlignment* KxDbAlignment::newPieceAlignment() const {
  auto* piece = static_cast<KxDbAlignment*>(isA()->create());
  if (piece == nullptr) return nullptr;
  piece->setPropertiesFrom(this);
  piece->setStyleId(styleId());
  piece->setShowTooltip(m_bShowTooltip);
  piece->setNegativeSymbol(m_strNegativeSymbol);
  piece->plan().setUseFullLength(m_plan.useFullLength());
  piece->plan().setUseFullLengthExcludeLast(m_plan.useFullLengthExcludeLast());
  return piece;
}

// The elements of a new piece keep the numbers of the elements they came
// from, while its counter starts at 1: the next unnumbered element would get
// a number the piece already uses, and reading the piece back would move the
// counter past them (so a drawing saved with it changes when it is opened and
// saved again). The counter starts where reading would put it.
static void PieceCounterAfterNumbers(KxRsAlignmentPlan& plan) {
  // A counter that has already moved from 1 is left alone, as is an empty plan. For elements
  // numbered 4, 7 and 5 the highest is 7 and the counter becomes 8.
  if (plan.lastNumber() != 1 || plan.count() == 0) return;
  int highest = 1;
  for (int i = 0; i < plan.count(); ++i) highest = std::max(highest, plan.at(i)->number());
  plan.setLastNumber(highest + 1);
}

// Collects copies of the plan between two stations, in travel order from "from" to "to". The
// elements belong to the caller on success. A range shorter than the tolerance succeeds with
// nothing added, which the caller takes as no piece. On failure out is not touched.
int KxDbAlignment::getObjectsSplitCurves(double from, double to, ZcArray<KxRsPlanEntity*>& out) const {
  if (std::fabs(from - to) <= ZcGeContext::gTol.equalPoint()) return 1;
  const bool reversed = from > to;
  const double lo = reversed ? to : from;
  const double hi = reversed ? from : to;
  // The search uses the ordered stations, so first does not lie after last even when the range
  // runs backwards. The direction is restored at the end by flipping.
  const int first = m_plan.findEntity(lo);
  const int last = m_plan.findEntity(hi);
  const ZcGePoint2d loPoint = m_plan.pointLocation(lo, 0.0);
  const ZcGePoint2d hiPoint = m_plan.pointLocation(hi, 0.0);
  ZcArray<KxRsPlanEntity*> pieces;
  auto fail = [&pieces]() {
    for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
    return 0;
  };
  if (first == last) {
    KxRsPlanEntity* piece = nullptr;
    // With both stations in one element a single cut takes two points. The loop below keeps one
    // side of one cut per element and could not trim both ends.
    if (!m_plan.at(first)->getObjectSplitCurve(loPoint, hiPoint, piece) || piece == nullptr) return 0;
    pieces.append(piece);
  } else {
    for (int i = first; i <= last; ++i) {
      KxRsPlanEntity* before = nullptr;
      KxRsPlanEntity* after = nullptr;
      const ZcGePoint2d at = i == first ? loPoint : (i == last ? hiPoint : kxp::kInvalidPlanPoint);
      // Take elements covering 0-100, 100-200 and 200-300, and a range from 50 to 250. The first
      // is cut at 50 and its after part kept, the last is cut at 250 and its before part kept. The
      // middle one gets the invalid point in place of a cut, and what comes back in before is
      // kept.
      if (!m_plan.at(i)->getObjectSplitCurves(at, before, after)) return fail();
      KxRsPlanEntity* kept = i == first ? after : before;
      KxRsPlanEntity* dropped = i == first ? before : after;
      delete dropped;
      // A cut that falls on the end of an element can leave nothing on the kept side, so a null
      // part is skipped and not stored.
      if (kept != nullptr) pieces.append(kept);
    }
  }
  if (reversed) {
    ZcArray<KxRsPlanEntity*> flipped;
    for (int i = pieces.length() - 1; i >= 0; --i) {
      // Reversing needs both steps: the order of the elements is turned round and each element is
      // flipped. With one step alone the end of an element would no longer meet the start of the
      // next.
      pieces[i]->flip();
      flipped.append(pieces[i]);
    }
    pieces = flipped;
  }
  for (int i = 0; i < pieces.length(); ++i) out.append(pieces[i]);
  return 1;
}

Zcad::ErrorStatus KxDbAlignment::getAlignmentSplitCurves(const ZcGeDoubleArray& params,
                                                         ZcArray<KxDbAlignment*>& out) const {
  assertReadEnabled();
  out.setLogicalLength(0);
  if (params.isEmpty()) return Zcad::eInvalidInput;
  double from = m_plan.startStation();
  // The loop runs once more than there are parameters, the last time up to the end station. On a
  // plan from 0 to 300, cuts at 100 and 200 give 0-100, 100-200 and 200-300. The parameters are
  // not sorted: cuts at 200 and then 100 give 0-200, a reversed 200-100, and 100-300.
  for (int k = 0; k <= params.length(); ++k) {
    double to = m_plan.endStation();
    if (k < params.length()) {
      // A bad parameter ends the split here, but pieces already appended to out stay there and
      // belong to the caller. The point overload depends on this.
      if (const Zcad::ErrorStatus es = getDistAtParam(params[k], to); es != Zcad::eOk) return es;
    }
    ZcArray<KxRsPlanEntity*> elements;
    if (!getObjectsSplitCurves(from, to, elements)) {
      for (int i = 0; i < elements.length(); ++i) delete elements[i];
      return Zcad::eInvalidCurve;
    }
    if (!elements.isEmpty()) {
      KxDbAlignment* piece = newPieceAlignment();
      const bool decreasing = m_stationOrder != KxSt::kStationIncreasing;
      // The plan station is measured along the plan, while the internal station may count down.
      // With a start of 1000 and a piece beginning at 100, the piece starts at 1100 when stations
      // increase and at 900 when they decrease.
      piece->setStartInternalStation(m_startInternalStation + (decreasing ? -from : from));
      KxSt::StationOrderType order = m_stationOrder;
      // A piece that runs backwards gets the opposite station order, so its points keep the
      // stations they had. On an increasing alignment starting at 1000, the piece 200-100 starts
      // at 1200 and counts down to 1100.
      if (!(from < to))
        order = m_stationOrder == KxSt::kStationIncreasing ? KxSt::kStationDecreasing : KxSt::kStationIncreasing;
      piece->setStationOrder(order);
      for (int i = 0; i < elements.length(); ++i) {
        if (!piece->plan().append(elements[i])) {
          // Elements appended so far belong to the piece and go with it. The refused one and those
          // after it are still owned here, so deletion starts at i; starting at 0 would free the
          // earlier ones twice.
          for (int j = i; j < elements.length(); ++j) delete elements[j];
          delete piece;
          return Zcad::eInvalidCurve;
        }
      }
      PieceCounterAfterNumbers(piece->plan());
      out.append(piece);
    }
    // This runs even when the range was too short to make a piece, so a repeated parameter adds no
    // empty alignment and the next range still starts at the right station.
    from = to;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getAlignmentSplitCurves(const ZcGePoint3dArray& points,
                                                         ZcArray<KxDbAlignment*>& out) const {
  assertReadEnabled();
  ZcGeDoubleArray params;
  bool failed = false;
  for (int i = 0; i < points.length(); ++i) {
    double param = 0.0;
    if (getParamAtPoint(points[i], param) != Zcad::eOk) {
      // A point off the plan is passed on as a parameter that cannot be resolved. The split then
      // delivers the pieces up to the last good point and stops there, instead of adding a final
      // piece up to the end of the plan.
      params.append(KxAg::kNoValue);
      failed = true;
      break;
    }
    params.append(param);
  }
  const Zcad::ErrorStatus es = getAlignmentSplitCurves(params, out);
  return failed ? Zcad::eInvalidInput : es;
}

// --- offset alignment ---

Zcad::ErrorStatus KxDbAlignment::getAlignmentOffsetCurves(double offset, KxDbAlignment*& out) const {
  assertReadEnabled();
  // A null result with eOk means the plan is empty, so the caller has to test the pointer as well
  // as the status.
  out = nullptr;
  if (m_plan.count() == 0) return Zcad::eOk;
  // New elements paired with the plan element each came from; a break
  // leaves an empty entry to be filled at its place.
  ZcArray<KxRsPlanEntity*> made;
  // The indices in made and in the plan drift apart as soon as an element is skipped: if element 1
  // of three has no length, source holds 0 and 2. The later passes need it to find the original of
  // a new element.
  ZcArray<int> source;
  auto fail = [&made](Zcad::ErrorStatus es) {
    for (int i = 0; i < made.length(); ++i) delete made[i];
    return es;
  };
  const double tol = ZcGeContext::gTol.equalPoint();
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntity* e = m_plan.at(i);
    // An element whose ends coincide has no direction to offset and is dropped. Breaks are exempt
    // from this test because they are carried over as marks.
    if (e->asBreak() == nullptr && e->startPoint(0).isEqualTo(e->endPoint(0), ZcGeContext::gTol)) continue;
    if (const KxRsPlanEntityTangent* t = e->asTangent()) {
      ZcGeLineSeg2d seg = t->tangent(0);
      if (std::fabs(offset) >= tol) {
        ZcGeVoidPointerArray curves;
        // The geometry library gets the offset with its sign turned, here and for arcs, while the
        // spiral branch adds it unturned. The three must agree on the side, so a change of sign
        // convention has to cover them all.
        seg.getTrimmedOffset(-offset, curves, ZcGe::kExtend);
        if (curves.isEmpty()) return fail(Zcad::eInvalidInput);
        const auto* first = static_cast<ZcGeCurve2d*>(curves[0]);
        ZcGeInterval range;
        ZcGePoint2d a, b;
        first->getInterval(range, a, b);
        // The curves returned by the offset are owned here. The end points were copied into a and
        // b first, since first is one of the curves being freed.
        for (int k = 0; k < curves.length(); ++k) delete static_cast<ZcGeCurve2d*>(curves[k]);
        seg.set(a, b);
      }
      // Cloning carries over what the element holds besides its geometry, and set then replaces
      // just the line.
      auto* copy = static_cast<KxRsPlanEntityTangent*>(t->clone());
      copy->set(seg.startPoint(), seg.endPoint());
      made.append(copy);
    } else if (const KxRsPlanEntityCurve* c = e->asCurve()) {
      ZcGeCircArc2d arc = c->curve();
      if (std::fabs(offset) >= tol) {
        ZcGeVoidPointerArray curves;
        arc.getTrimmedOffset(-offset, curves, ZcGe::kExtend);
        if (curves.isEmpty()) return fail(Zcad::eInvalidInput);
        const auto* first = static_cast<ZcGeCurve2d*>(curves[0]);
        const ZcGeCircArc2d* fa = first->type() == ZcGe::kCircArc2d ? static_cast<const ZcGeCircArc2d*>(first)
                                                                     : nullptr;
        // The arc is copied before its source is freed in the next line. After that fa serves
        // merely as a null test and must not be read through.
        if (fa != nullptr) arc = *fa;
        for (int k = 0; k < curves.length(); ++k) delete static_cast<ZcGeCurve2d*>(curves[k]);
        if (fa == nullptr) return fail(Zcad::eInvalidInput);
      }
      auto* copy = static_cast<KxRsPlanEntityCurve*>(c->clone());
      copy->set(arc);
      made.append(copy);
    } else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
      auto* copy = static_cast<KxRsPlanEntitySpiral*>(s->clone());
      // Offsets add up: a spiral already lying at 2 and offset by 3 ends at 5 from its base
      // clothoid. The result may not be valid at that distance, which is why it is tested before
      // being kept.
      copy->setOffset(copy->offset() + offset);
      if (!copy->spiral().isValid()) {
        delete copy;
        return fail(Zcad::eInvalidInput);
      }
      made.append(copy);
    } else if (e->asBreak() != nullptr) {
      made.append(nullptr);
    } else {
      continue;
    }
    // Reached just after something was appended to made, a null for a break included. This keeps
    // the two arrays equally long; the skipped kinds leave through continue.
    source.append(i);
  }

  // Consecutive tangents meet at the crossing of their lines.
  for (int i = 0; i + 1 < made.length(); ++i) {
    // Null entries for breaks are checked before the cast, and they also keep the tangents on
    // either side of a break from being joined.
    auto* a = made[i] != nullptr ? made[i]->asTangent() : nullptr;
    auto* b = made[i + 1] != nullptr ? made[i + 1]->asTangent() : nullptr;
    if (a == nullptr || b == nullptr) continue;
    ZcGePoint2d x;
    const ZcGeLine2d la(a->startPoint(0), a->endPoint(0));
    const ZcGeLine2d lb(b->startPoint(0), b->endPoint(0));
    if (!la.intersectWith(lb, x)) return fail(Zcad::eInvalidInput);
    const ZcGeVector2d before = m_plan.at(source[i])->endPoint(0) - m_plan.at(source[i])->startPoint(0);
    a->setEndPoint(x);
    b->setStartPoint(x);
    const ZcGeVector2d now = a->endPoint(0) - a->startPoint(0);
    // A tangent that shrank to nothing or turned round cannot follow this offset. A tangent 10
    // long between two right-angle bends to the same side, offset 6 inwards, loses 6 at each end:
    // 10 - 6 - 6 = -2, so it points backwards and the whole offset fails. Its start was already
    // moved by the previous pass, so both ends are final here.
    if (now.length() <= tol || !now.isCodirectionalTo(before, ZcGeContext::gTol)) return fail(Zcad::eInvalidInput);
  }

  // A break is placed at the end of the new element before it.
  for (int i = 0; i < made.length(); ++i) {
    // Breaks wait for this pass because joining the tangents has moved element ends; placed
    // earlier, a break could sit on an outdated point.
    if (made[i] != nullptr) continue;
    const KxRsPlanEntityBreak* b = m_plan.at(source[i])->asBreak();
    auto* copy = static_cast<KxRsPlanEntityBreak*>(b->clone());
    for (int k = i - 1; k >= 0; --k) {
      // Breaks already filled in are stepped over, so several in a row all land on the same
      // element end. A break with no element before it keeps the position it was cloned with.
      if (made[k] != nullptr && made[k]->asBreak() == nullptr) {
        copy->setPosition(made[k]->endPoint(0));
        break;
      }
    }
    made[i] = copy;
  }

  KxDbAlignment* result = newPieceAlignment();
  result->setStartInternalStation(m_startInternalStation);
  result->setStationOrder(m_stationOrder);
  for (int i = 0; i < made.length(); ++i) {
    if (!result->plan().append(made[i])) {
      // As in the split, the result owns what it has accepted, so just the elements from i on are
      // freed here.
      for (int j = i; j < made.length(); ++j) delete made[j];
      delete result;
      return Zcad::eInvalidCurve;
    }
  }
  PieceCounterAfterNumbers(result->plan());
  // The pointer is handed over once the alignment is complete, so out stays null on each failure
  // above.
  out = result;
  return Zcad::eOk;
}
