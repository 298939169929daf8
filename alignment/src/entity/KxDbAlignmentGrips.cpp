// Grip editing of an alignment: the grips at its PIs, roundings and ends,
// the drag of each kind through the PI records, the dynamic dimensions of
// radii, spiral lengths and tangent moves with their typed values, and the
// sub-entities (plan elements and standalone labels) under selection
// markers.
#include "KxAgGripData.h"
#include "KxAgNoValue.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "KxMtAlignment.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStLabelMarker.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/RadialDimension.h>
#include <ed/SysVars.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/Interval.h>
#include <ge/LinearEnt2d.h>
#include <numerics/KxGeSpiral.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using PIInfo = KxRsAlignmentPlan::PIInfo;
using KxAg::kNoValue;

// Grip and dimension points lie at elevation 0, while moves are computed in plan.
ZcGePoint3d grP3(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

// Tests for the exact marker of an unset radius or spiral length. The comparison has no tolerance,
// so the marker must be stored as it is and never pass through arithmetic.
bool grHas(double v) { return v != kNoValue; }

// The alternate base points handed to the grips of each alignment's grip
// edit: a grip only points at its base point, so the points live until the
// edit's records are freed.
std::map<const KxDbAlignment*, std::vector<std::unique_ptr<ZcGePoint3d>>>& grBasePoints() {
  // Each point is allocated on its own, so a growing vector moves the owning pointers but not the
  // points, and the addresses given to earlier grips stay valid. Storing the points by value would
  // break that. freeGripRecords removes an alignment's entry.
  static std::map<const KxDbAlignment*, std::vector<std::unique_ptr<ZcGePoint3d>>> points;
  return points;
}

// The glyph shape of a grip kind; -1 for a kind without glyph.
int grGlyph(int kind) {
  switch (kind) {
    case 0: return 3;
    case 2: case 3: case 4: return 1;
    case 10: case 11: case 13: return 4;
    case 12: return 0;
    // grip_worldDraw draws nothing for such a kind.
    default: return -1;
  }
}

// Whether the style shows grips of a kind (kind 13 always).
bool grShown(int kind, const KxDbAlignmentStyle* s) {
  switch (kind) {
    case 0: return s->gripPI() != 0;
    case 2: case 4: return s->gripCurveStartEnd() != 0;
    case 3: return s->gripCurveMid() != 0;
    case 10: case 11: return s->gripPIOnTangent() != 0;
    case 12: return s->gripPIImplicit() != 0;
    default: return true;
  }
}

// The middle of a curve element (its arc at the middle of its parameters).
ZcGePoint2d grCurveMiddle(const KxRsPlanEntityCurve* c) {
  const ZcGeCircArc2d arc = c->curve();
  ZcGeInterval range;
  arc.getInterval(range);
  // The arc's parameter is an angle, so the middle of the range is also the middle by length: a
  // range from 0 to 1 is evaluated at 0.5.
  return arc.evalPoint((range.lowerBound() + range.upperBound()) / 2.0);
}

// The first curve of the elements of a PI's group, or null.
const KxRsPlanEntityCurve* grFirstCurve(const KxRsAlignmentPlan& plan, const PIInfo& pi) {
  // The loop checks both the group's range and the plan's count, so a negative first index or a
  // group without a curve ends in null rather than in a wrong element.
  for (int k = pi.firstIndex; k >= 0 && k <= pi.lastIndex && k < plan.count(); ++k)
    if (const KxRsPlanEntityCurve* c = plan.at(k)->asCurve()) return c;
  return nullptr;
}

// The crossing of the normals at the two ends of a spiral element.
bool grSpiralCentre(const KxRsPlanEntitySpiral* s, ZcGePoint2d& centre) {
  // Gives the radial dimensions of spirals a centre to point at, since a spiral has no single one.
  // Returns false if a tangent cannot be read or the normals do not meet, as when both end
  // tangents are parallel; centre must not be used then.
  const KxGeSpiral spiral = s->spiral();
  ZcGeVector2d t0, t1;
  if (spiral.math_getTangentAtDist(0.0, t0) != 0) return false;
  if (spiral.math_getTangentAtDist(spiral.baseLength(), t1) != 0) return false;
  const ZcGeLine2d n0(s->startPoint(0), t0.perpVector());
  const ZcGeLine2d n1(s->endPoint(0), t1.perpVector());
  return n0.intersectWith(n1, centre);
}

int grLuprec(const ZcDbDatabase* db) {
  // A null database means the working one, and 4 decimals are used if there is none either.
  if (db == nullptr) db = zcdbHostApplicationServices()->workingDatabase();
  return db != nullptr ? db->luprec() : 4;
}

CString grNumber(double value, const ZcDbDatabase* db) { return kxutDoubleToStr(value, grLuprec(db), TRUE); }

double grSysReal(const wchar_t* name) {
  // Accepts real and short integer variables. An unreadable variable or one of another type comes
  // back as 0.0, which callers cannot tell from a true zero.
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return 0.0;
  if (rb.restype == RTREAL) return rb.resval.rreal;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  return 0.0;
}

double grScreenHeight() {
  resbuf rb{};
  if (zcedGetVar(L"SCREENSIZE", &rb) != RTNORM) return 0.0;
  // SCREENSIZE holds width and height in pixels; element 1 is the height.
  if (rb.restype == RTPOINT || rb.restype == RT3DPOINT) return rb.resval.rpoint[1];
  return 0.0;
}

// Whether the alignment's project allows editing: no project, or the
// current one while the alignment is still in it.
bool grProjectAllows(const KxDbAlignment* a) {
  if (a->hasProject() == 0) return true;
  int open = 0;
  GUID current{};
  kxutGetProjectData(open, current);
  return open != 0 && current == a->projectGUID() && a->isErasedFromProject() == 0;
}

// The model space and paper space blocks of a drawing; a drawing without
// them stops the host.
void grLayoutBlocks(ZcDbDatabase* db, ZcDbObjectId& modelSpace, ZcDbObjectId& paperSpace) {
  // The status is carried from step to step, so each lookup runs only if the one before succeeded.
  // The block table is closed before the status is judged, and failStatus is reached with nothing
  // left open.
  Zcad::ErrorStatus es = db != nullptr ? Zcad::eOk : Zcad::eNoDatabase;
  ZcDbBlockTable* blocks = nullptr;
  if (es == Zcad::eOk) es = db->getBlockTable(blocks, ZcDb::kForRead);
  if (es == Zcad::eOk) {
    es = blocks->getAt(ZcDbBlockTableRecord::kModelSpace, modelSpace);
    if (es == Zcad::eOk) es = blocks->getAt(ZcDbBlockTableRecord::kPaperSpace, paperSpace);
    blocks->close();
  }
  if (es != Zcad::eOk) kxst::failStatus(L"KxDbAlignmentGrips", __LINE__, es);
}

}  // namespace

// The record passed as appData is only pointed at by the grip. It belongs to m_gripRecords and
// must outlive the grip, as the drawing, tooltip and dimension callbacks all read it.
ZcDbGripData* KxDbAlignment::grip_create(const ZcGePoint3d& point, void* appData) {
  return new ZcDbGripData(point, appData, nullptr, nullptr, nullptr, &KxDbAlignment::grip_worldDraw, nullptr,
                          nullptr, &KxDbAlignment::grip_toolTipFunc, &KxDbAlignment::dim_gripDimensionFunc,
                          &KxDbAlignment::dim_gripDimensionFunc);
}

// Records and base points go together, since the same grips point at both. No grip made from them
// may be used afterwards.
void KxDbAlignment::freeGripRecords() const {
  for (int i = 0; i < m_gripRecords.length(); ++i) delete m_gripRecords[i];
  m_gripRecords.setLogicalLength(0);
  grBasePoints().erase(this);
}

void KxDbAlignment::freeSubentGripRecords() const {
  for (int i = 0; i < m_subentGripRecords.length(); ++i) delete m_subentGripRecords[i];
  m_subentGripRecords.setLogicalLength(0);
}

// Works in two passes: first a record and a point are noted for each possible grip, then the kinds
// the style hides are dropped and the rest become grips. An alignment that may not be edited, is
// compound, has a spiral offset or is a survey gives none, nor does an invalid plan.
Zcad::ErrorStatus KxDbAlignment::getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                               const ZcGeVector3d&, int) const {
  assertReadEnabled();
  if (!grProjectAllows(this)) return Zcad::eNotImplementedYet;
  if (m_bIsCompound != 0 || сontainSpiralOffset() != 0 || isSurveyAlignment()) return Zcad::eNotImplementedYet;
  if (!m_plan.isValid()) return Zcad::eNotImplementedYet;
  ZcArray<PIInfo> pis;
  if (!gripPIs(pis)) return Zcad::eNotImplementedYet;
  KxDbAlignmentStyle* st = style();
  // A style id that opens no alignment style (a damaged drawing's) gives no
  // grips: reading the style's switches through it would stop the host.
  if (st == nullptr) return Zcad::eNotImplementedYet;

  // Distance of the tangent and end grips from their point, tied to the view so that it looks the
  // same at any zoom. A grip size of 5 with 0.2 units per pixel gives 5 * 0.2 * 2.5 = 2.5 units.
  const double d = gripSize * curViewUnitSize * 2.5;
  // The two arrays run in parallel: points[k] is the place of records[k]. Both are filled by add()
  // alone, which keeps them in step.
  ZcArray<KxAgGripData*> records;
  ZcArray<ZcGePoint3d> points;
  auto add = [&](int kind, int piIndex, const ZcGePoint2d& at, const wchar_t* tip) -> KxAgGripData* {
    auto* r = new KxAgGripData;
    r->kind = kind;
    r->piIndex = piIndex;
    r->toolTip = tip;
    records.append(r);
    points.append(grP3(at));
    return r;
  };

  for (int i = 0; i < pis.length(); ++i) {
    const PIInfo& pi = pis[i];
    if (pi.isEditable) {
      // Where curves meet directly there are no tangents to slide along, so the junction gets a
      // single grip of kind 12, and only if the style lets the number of elements change.
      if (pi.type == KxSt::kPICurveJunction) {
        if (st->enableEntCountChanging()) add(12, i, pi.point, L"Точка стыка кривых");
      } else if (pi.isParametric == 0 && pi.firstIndex == pi.lastIndex && grHas(pi.radius) &&
                 !st->enableEntCountChanging()) {
        continue;  // a fixed curve whose tangents may not change: no grips at all
      } else {
        add(0, i, pi.point, L"Вершина угла")->point = pi.point;
        if (pi.type != KxSt::kPIEnd) {
          // At the first and last PI the missing neighbour is replaced by the PI itself, which
          // keeps the index inside the array.
          const ZcGePoint2d prev = pis[i > 0 ? i - 1 : i].point;
          const ZcGePoint2d next = pis[i + 1 < pis.length() ? i + 1 : i].point;
          // Points from the previous PI towards this one, so the grip lies beyond the PI on the
          // extended tangent and not under the PI grip. With the previous PI at (0,0), this one at
          // (100,0) and d = 2.5, grip 10 sits at (102.5,0). v11 does the same from the next PI.
          const ZcGeVector2d v10 = (pi.point - prev).normal() * d;
          const ZcGeVector2d v11 = (pi.point - next).normal() * d;
          KxAgGripData* r10 = add(10, i, pi.point + v10, L"Переместить вершину вдоль тангенса");
          r10->point = pi.point;
          r10->direction = v10;
          KxAgGripData* r11 = add(11, i, pi.point + v11, L"Переместить вершину вдоль тангенса");
          r11->point = pi.point;
          r11->direction = v11;
        }
      }
    }
    if (pi.isParametric) {
      // The number of elements in the rounding decides its grips; firstIndex and lastIndex are
      // both included, so 4 to 6 makes 3.
      const int n = pi.lastIndex - pi.firstIndex + 1;
      const KxRsPlanEntity* first = m_plan.at(pi.firstIndex);
      const KxRsPlanEntity* second = n >= 2 ? m_plan.at(pi.firstIndex + 1) : nullptr;
      // Adds the radius grip only if the element is a curve. The element's index is kept in the
      // record because moveGripPointsAt fetches the curve by it.
      auto mid = [&](const KxRsPlanEntity* e, int index) {
        if (const KxRsPlanEntityCurve* c = e->asCurve()) {
          KxAgGripData* r = add(3, i, grCurveMiddle(c), L"Радиус кривой");
          r->point = pi.point;
          r->elementIndex = index;
        }
      };
      if (n == 3) {
        add(2, i, pi.backPoint, L"Начало кривой")->point = pi.point;
        add(4, i, pi.aheadPoint, L"Конец кривой")->point = pi.point;
        mid(m_plan.at(pi.firstIndex + 1), pi.firstIndex + 1);
      } else if (n == 2) {
        // With two elements, a start or end grip appears only on the side that has a spiral.
        // Spiral then curve gives kinds 2 and 3, curve then spiral gives 3 and 4.
        if (first->asSpiral() != nullptr) add(2, i, pi.backPoint, L"Начало кривой")->point = pi.point;
        if (first->asCurve() != nullptr)
          mid(first, pi.firstIndex);
        else if (second->asCurve() != nullptr)
          mid(second, pi.firstIndex + 1);
        if (second->asSpiral() != nullptr) add(4, i, pi.aheadPoint, L"Конец кривой")->point = pi.point;
      } else if (n == 1 && first->asCurve() != nullptr) {
        mid(first, pi.firstIndex);
        add(2, i, pi.backPoint, L"Начало кривой")->point = pi.point;
        add(4, i, pi.aheadPoint, L"Конец кривой")->point = pi.point;
      }
    }
  }

  // The end grips exist only for a tangent or a curve, the two kinds that case 13 of
  // moveGripPointsAt can change. Their piIndex is 0 at the start and the last index at the end,
  // which is how the later code tells the ends apart.
  const KxRsPlanEntity* head = m_plan.first();
  if (head->asTangent() != nullptr || head->asCurve() != nullptr) {
    const ZcGeVector2d u = m_plan.direction(0.0);
    // Shifted against the running direction, so it lies outside the line: a start at (0,0) heading
    // along x with d = 2.5 puts the grip at (-2.5,0). The end grip is shifted forward in the same
    // way.
    KxAgGripData* r = add(13, 0, m_plan.startPoint() - u * d, L"Начало трассы");
    r->direction = -u * d;
  }
  const KxRsPlanEntity* tail = m_plan.last();
  if (tail->asTangent() != nullptr || tail->asCurve() != nullptr) {
    const ZcGeVector2d u = m_plan.direction(m_plan.length());
    KxAgGripData* r = add(13, pis.length() - 1, m_plan.endPoint() + u * d, L"Конец трассы");
    r->direction = u * d;
  }

  // The previous records are released only here, after the checks that may still return early, and
  // before the new ones are stored.
  freeGripRecords();
  for (int k = 0; k < records.length(); ++k) {
    if (!grShown(records[k]->kind, st)) {
      // No one owns a record until it is appended to m_gripRecords, so a hidden one has to be
      // deleted on the spot.
      delete records[k];
      continue;
    }
    m_gripRecords.append(records[k]);
    ZcDbGripData* grip = grip_create(points[k], records[k]);
    // The tangent and end grips move about their PI or end point.
    const int kind = records[k]->kind;
    if (kind == 10 || kind == 11 || kind == 13) {
      const ZcGePoint2d base =
          kind != 13 ? records[k]->point : records[k]->piIndex == 0 ? m_plan.startPoint() : m_plan.endPoint();
      auto& owned = grBasePoints()[this];
      owned.push_back(std::make_unique<ZcGePoint3d>(grP3(base)));
      grip->setAlternateBasePoint(owned.back().get());
    }
    grips.append(grip);
  }
  st->close();
  return Zcad::eOk;
}

// Each dragged grip changes its PI record, and only after the last one is the plan recalculated
// from all records together. The offset is applied to the PI or curve point and not to the grip's
// own place, as some grips are drawn a distance away from what they move.
Zcad::ErrorStatus KxDbAlignment::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset3,
                                                  int) {
  assertWriteEnabled();
  ZcArray<PIInfo> pis;
  if (!gripPIs(pis)) return Zcad::eNotImplementedYet;
  int useSnap = 0;
  double snap = 0.0;
  if (KxDbAlignmentStyle* st = style()) {
    useSnap = st->useSnapRadius();
    // The rounding drags cut the radius down to a multiple of this: with a snap of 10, a radius of
    // 253.7 leaves a remainder of 3.7 and becomes 250.
    snap = st->snapRadius();
    st->close();
  }
  const ZcGeVector2d offset(offset3.x, offset3.y);
  // The plan is kept so that a failed drag leaves the alignment as it was
  // (the end grips of a curve change its element directly).
  const KxRsAlignmentPlan kept(m_plan);
  auto fail = [&]() {
    m_plan = kept;
    return Zcad::eNotImplementedYet;
  };

  for (int g = 0; g < gripAppData.length(); ++g) {
    const auto* r = static_cast<const KxAgGripData*>(gripAppData[g]);
    // A working copy, written back after the switch. Several grips on the same PI therefore add
    // up, each starting from the result of the one before.
    PIInfo pi = pis[r->piIndex];
    switch (r->kind) {
      case 0:
        pi.point = pi.point + offset;
        break;
      case 2: case 3: case 4: {
        int ok = 0;
        if (r->kind == 3) {
          const KxRsPlanEntityCurve* c = m_plan.at(r->elementIndex)->asCurve();
          // The middle is taken from the curve as it now stands in the plan, plus the drag, and
          // the fillet is solved from that point.
          ok = KxMtAlignment::filletVertexByPoint(m_plan, pi, grCurveMiddle(c) + offset);
        } else if (r->kind == 2) {
          // The dragged point is projected onto the line from back point to PI, so the curve's
          // start can only slide along its tangent. From (80,0) with the PI at (100,0), a drag of
          // (5,3) gives (85,0).
          const ZcGeLine2d line(pi.backPoint, pi.point);
          ok = KxMtAlignment::filletVertexByStartPoint(m_plan, pi, line.closestPointTo(pi.backPoint + offset));
        } else {
          // The same for the curve's end, on the line from the PI to the ahead point.
          const ZcGeLine2d line(pi.point, pi.aheadPoint);
          ok = KxMtAlignment::filletVertexByEndPoint(m_plan, pi, line.closestPointTo(pi.aheadPoint + offset));
        }
        if (!ok) return fail();
        // A snap radius of 0 snaps nothing (the remainder would be no number).
        if (useSnap && snap != 0.0 && grHas(pi.radius)) pi.radius -= std::fmod(pi.radius, snap);
        break;
      }
      case 10:
      case 11: {
        // Kind 10 takes the previous PI and kind 11 the next, held inside the array at the ends.
        // The point is read from the working records, so it includes what an earlier grip of this
        // drag changed.
        const ZcGePoint2d other = pis[r->kind == 10 ? std::max(r->piIndex - 1, 0)
                                                    : std::min(r->piIndex + 1, pis.length() - 1)]
                                      .point;
        // Only the part of the drag along the tangent counts, which keeps that tangent's direction
        // and turns the one on the other side of the PI.
        pi.point = ZcGeLine2d(other, pi.point).closestPointTo(pi.point + offset);
        break;
      }
      case 12:
        pi.point = pi.point + offset;
        // A dragged junction stops being one: from here on the record is treated as a PI between
        // tangents.
        pi.type = KxSt::kPITangents;
        break;
      case 13: {
        // Index 0 is the start, anything else the end, matching how getGripPoints numbers the two
        // end grips.
        const bool atEnd = r->piIndex != 0;
        const int ei = atEnd ? m_plan.count() - 1 : 0;
        KxRsPlanEntity* e = m_plan.at(ei);
        if (KxRsPlanEntityTangent* t = e->asTangent()) {
          // The inner end of the tangent stays fixed, and the outer end moves only along the line
          // through it.
          const ZcGePoint2d base = atEnd ? t->startPoint(0) : t->endPoint(0);
          const ZcGeVector2d u = (pi.point - base).normal();
          const double along = (pi.point + offset - base).dotProduct(u);
          // The length is held at 0 or more, so the tangent cannot turn round. From base (0,0)
          // with the end at (100,0), a drag of (20,5) gives (120,0). A drag of (-150,0) gives 0,
          // which equals the base, and the old end is kept.
          const ZcGePoint2d moved = base + u * std::max(along, 0.0);
          if (!moved.isEqualTo(base, ZcGeContext::gTol)) pi.point = moved;
        } else if (KxRsPlanEntityCurve* c = e->asCurve()) {
          // The end runs on its circle: the drag target matters only by its angle about the
          // centre, so centre and radius stay. The difference to the present angle is added to the
          // curve's own angle, with the sign reversed on a clockwise curve.
          const ZcGePoint2d centre = c->centerPoint();
          const ZcGePoint2d target = pi.point + offset;
          const double wanted = (target - centre).angle();
          const ZcGePoint2d endNow = atEnd ? c->endPoint(0) : c->startPoint(0);
          const double delta = wanted - (endNow - centre).angle();
          const double sign = c->isClockWise() ? -1.0 : 1.0;
          if (atEnd)
            c->setEndAngle(c->endAngle() + sign * delta);
          else
            c->setStartAngle(c->startAngle() + sign * delta);
          // The element was changed directly, so the records have to follow: this PI takes the
          // curve's new end, and the neighbouring PI takes the new intersection of its tangents.
          // Otherwise calculatePlan would work from the old points.
          pi.point = atEnd ? c->endPoint(0) : c->startPoint(0);
          const int ni = atEnd ? r->piIndex - 1 : r->piIndex + 1;
          if (ni >= 0 && ni < pis.length()) pis[ni].point = c->intersection(0);
        }
        break;
      }
      default:
        break;
    }
    pis[r->piIndex] = pi;
  }
  // On failure the kept plan comes back, including curve ends that were already turned.
  if (!calculatePlan(pis)) return fail();

  // The dimensions of the dragged grips follow the new geometry.
  for (int g = 0; g < gripAppData.length(); ++g) {
    const auto* r = static_cast<const KxAgGripData*>(gripAppData[g]);
    // dimData is filled in by dim_gripDimensionFunc, so a grip that never showed a dimension has
    // nothing to update.
    if (r == nullptr || r->dimData == nullptr || r->dimData->dimension() == nullptr) continue;
    ZcArray<PIInfo> now;
    // The records are read afresh, because recalculating may have changed their number and their
    // element indexes.
    if (!gripPIs(now) || r->piIndex >= now.length()) continue;
    const PIInfo& pi = now[r->piIndex];
    ZcDbDimension* dim = r->dimData->dimension();
    if ((r->kind == 2 || r->kind == 3 || r->kind == 4) && (pi.isParametric || grHas(pi.radius))) {
      auto* radial = ZcDbRadialDimension::cast(dim);
      if (radial == nullptr) continue;
      if (r->kind == 3) {
        // Found through the new record and not by the grip's elementIndex, which dates from before
        // the plan was recalculated.
        const KxRsPlanEntityCurve* c = grFirstCurve(m_plan, pi);
        if (c == nullptr) continue;
        radial->setCenter(grP3(c->centerPoint()));
        radial->setChordPoint(grP3(grCurveMiddle(c)));
        radial->setDimensionText(kxutStringFormat(L"R%s", grNumber(pi.radius, nullptr).GetString()));
      } else if (pi.isParametric && grHas(pi.spiralInLength) && grHas(pi.spiralOutLength)) {
        // The in spiral is the first element of the group and the out spiral the last. If the
        // element there is no spiral or has no usable centre, the dimension keeps its former
        // state.
        const int index = r->kind == 2 ? pi.firstIndex : pi.lastIndex;
        const KxRsPlanEntitySpiral* s = index >= 0 && index < m_plan.count() ? m_plan.at(index)->asSpiral() : nullptr;
        ZcGePoint2d centre;
        if (s == nullptr || !grSpiralCentre(s, centre)) continue;
        radial->setCenter(grP3(centre));
        radial->setChordPoint(grP3(r->kind == 2 ? s->startPoint(0) : s->endPoint(0)));
        radial->setDimensionText(kxutStringFormat(L"L%s", grNumber(s->baseLength(), nullptr).GetString()));
      } else {
        continue;
      }
      r->dimData->setDimInvisible(false);
      r->dimData->setDimEditable(true);
    } else if (r->kind == 10 || r->kind == 11) {
      auto* aligned = ZcDbAlignedDimension::cast(dim);
      if (aligned == nullptr) continue;
      // The first point stays at the PI's place from when the dimension was made, and the second
      // follows the PI, so the measured length is the distance moved so far.
      aligned->setXLine2Point(grP3(pi.point));
      const ZcGePoint3d p1 = aligned->xLine1Point();
      const double length = p1.distanceTo(grP3(pi.point));
      const int ni = r->kind == 10 ? r->piIndex - 1 : r->piIndex + 1;
      bool towards = false;
      if (ni >= 0 && ni < now.length()) {
        const ZcGeVector2d toward = now[ni].point - ZcGePoint2d(p1.x, p1.y);
        const ZcGeVector2d moved = pi.point - ZcGePoint2d(p1.x, p1.y);
        // A positive product means the PI moved towards its neighbour, which is shown with a
        // minus. With the neighbour at (0,0) and a move from (100,0) to (90,0) the text is a
        // negative 10. Typed values in dim_setDimValueFunc use the same sign.
        towards = moved.dotProduct(toward) > 0.0;
      }
      aligned->setDimensionText(kxutStringFormat(towards ? L"-%s" : L"%s", grNumber(length, nullptr).GetString()));
    }
  }
  return Zcad::eOk;
}

void KxDbAlignment::gripStatus(ZcDb::GripStat status) {
  // Other status changes leave the records alone, since the grips still point at them.
  if (status == ZcDb::kGripsToBeDeleted) freeGripRecords();
}

bool KxDbAlignment::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                   ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize) {
  const auto* r = grip != nullptr ? static_cast<const KxAgGripData*>(grip->appData()) : nullptr;
  if (r == nullptr) return true;
  const int glyph = grGlyph(r->kind);
  if (glyph < 0) return true;
  const bool along = r->kind == 10 || r->kind == 11 || r->kind == 13;
  // Only the grips that slide along a line are turned to it. Other kinds, and a record with a
  // direction of no length, use the x axis so that normal() is not taken of a zero vector.
  const ZcGeVector2d dir = along && r->direction.length() > 0 ? r->direction.normal() : ZcGeVector2d::kXAxis;
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           dir);
}

const wchar_t* KxDbAlignment::grip_toolTipFunc(ZcDbGripData* grip) {
  const auto* r = grip != nullptr ? static_cast<const KxAgGripData*>(grip->appData()) : nullptr;
  // The returned text is the record's own buffer and is valid only as long as the record.
  return r != nullptr ? r->toolTip.GetString() : L"";
}

// Makes at most one dimension per grip: a spiral length for kinds 2 and 4, a radius for kind 3, a
// move along the tangent for 10 and 11. The style's radius switch governs all of them. The
// alignment is open for read only and is closed before the dimension is handed over.
void KxDbAlignment::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                          ZcDbDimDataPtrArray& dimData) {
  auto* r = grip != nullptr ? static_cast<KxAgGripData*>(grip->appData()) : nullptr;
  if (r == nullptr) return;
  r->dimScale = dimScale;
  KxDbAlignment* a = nullptr;
  if (zcdbOpenObject(a, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  std::unique_ptr<ZcDbDimension> dim;
  bool radius = false;
  {
    KxDbAlignmentStyle* st = a->style();
    const bool show = st != nullptr && st->showDimRadius() != 0;
    if (st != nullptr) st->close();
    ZcArray<PIInfo> pis;
    const KxRsAlignmentPlan& plan = a->plan();
    if (show && a->gripPIs(pis)) {
      const PIInfo& pi = pis[r->piIndex];
      const ZcDbDatabase* db = a->database();
      // Shown as a radial dimension from the centre found by grSpiralCentre to the outer end of
      // the spiral. The text is the length with an L, as the radial dimension would otherwise
      // state a radius.
      if ((r->kind == 2 || r->kind == 4) && pi.isParametric && grHas(pi.spiralInLength) &&
          pi.spiralOutLength != 0.0) {
        const int index = r->kind == 2 ? pi.firstIndex : pi.lastIndex;
        const KxRsPlanEntitySpiral* s = plan.at(index)->asSpiral();
        ZcGePoint2d centre;
        if (s != nullptr && grSpiralCentre(s, centre)) {
          const ZcGePoint2d at = r->kind == 2 ? s->startPoint(0) : s->endPoint(0);
          const CString text = L"L" + grNumber(s->baseLength(), db);
          dim.reset(new ZcDbRadialDimension(grP3(centre), grP3(at), 0.0, text.GetString()));
          radius = true;
        }
      } else if (r->kind == 3 && (pi.isParametric || grHas(pi.radius))) {
        const KxRsPlanEntityCurve* c = grFirstCurve(plan, pi);
        const ZcGePoint2d centre = c != nullptr ? c->centerPoint() : ZcGePoint2d(0.0, 0.0);
        const CString text = L"R" + grNumber(pi.radius, db);
        dim.reset(new ZcDbRadialDimension(grP3(centre), grip->gripPoint(), 0.0, text.GetString()));
        radius = true;
      } else if (r->kind == 10 || r->kind == 11) {
        const ZcGePoint2d from = r->kind == 10 ? pi.backPoint : pi.aheadPoint;
        ZcGeVector2d v = pi.point - from;
        const bool left = pi.isCounterClockWise != 0;
        // Turns the dimension line to the outer side of the bend, away from the curve. On a left
        // bend entered along x, v is (1,0) and a turn of -90 degrees gives (0,-1), while the line
        // bends to +y. For kind 11 v runs backwards, hence the opposite sign.
        const double turn = r->kind == 10 ? (left ? -M_PI / 2 : M_PI / 2) : (left ? M_PI / 2 : -M_PI / 2);
        v.rotateBy(turn);
        const double screen = grScreenHeight();
        // VIEWSIZE over the screen height is the drawing units per pixel, so the line stands 25
        // pixels off at any zoom. A view 400 high on 1000 pixels gives 0.4 per pixel, which makes
        // 10 units.
        v = v.normal() * (25.0 * grSysReal(L"VIEWSIZE") / screen);
        // Both measured points start at the PI, so the length is 0 until moveGripPointsAt moves
        // the second one.
        dim.reset(new ZcDbAlignedDimension(grP3(pi.point), grP3(pi.point), grP3(pi.point + v)));
      }
    }
  }
  a->close();
  if (!dim) return;
  dim->setNormal(ZcGeVector3d::kZAxis);
  dim->setElevation(0.0);
  dim->setDatabaseDefaults();
  dim->setDynamicDimension(true);
  // The dimension passes to the dimension data, and the record goes along as appData so that
  // dim_setDimValueFunc can tell which grip a typed value belongs to.
  auto* data = new ZcDbDimData(dim.release(), &KxDbAlignment::dim_setDimValueFunc, 0, r);
  data->setOwnerId(entityId);
  data->setDimFocal(true);
  data->setDimEditable(true);
  if (radius) data->setDimHideIfValueIsZero(true);
  dimData.append(data);
  // Kept so that moveGripPointsAt can update the dimension during the drag. The record does not
  // own it.
  r->dimData = data;
}

// Puts a typed value into the PI record and recalculates the plan. For a tangent move it returns
// the move actually made; in the other cases the offset comes back as it was given.
ZcGeVector3d KxDbAlignment::dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double newValue,
                                                const ZcGeVector3d& offset) {
  auto* a = KxDbAlignment::cast(entity);
  const auto* r = dimData != nullptr ? static_cast<const KxAgGripData*>(dimData->appData()) : nullptr;
  if (a == nullptr || r == nullptr) return offset;
  a->assertWriteEnabled();
  // A value that is zero within tolerance is ignored, which leaves plan and offset unchanged.
  if (std::fabs(newValue) <= ZcGeContext::gTol.equalPoint()) return offset;
  ZcArray<PIInfo> pis;
  if (!a->gripPIs(pis)) return offset;
  PIInfo& pi = pis[r->piIndex];
  if (r->kind == 10 || r->kind == 11) {
    const ZcGePoint2d from = r->kind == 10 ? pi.backPoint : pi.aheadPoint;
    // A positive value moves the PI away from the curve along the tangent, a negative one towards
    // it. With the back point at (60,0) and the PI at (100,0), typing 10 gives (110,0) and returns
    // (10,0,0).
    const ZcGeVector2d move = (pi.point - from).normal() * newValue;
    pi.point = pi.point + move;
    a->calculatePlan(pis);
    return ZcGeVector3d(move.x, move.y, 0.0);
  }
  if (pi.isParametric || grHas(pi.radius)) {
    // A value replaces only a length or radius that the PI already has, so typing never adds a
    // spiral. The style's snap radius is not applied here: a typed radius goes into the record as
    // entered.
    if (r->kind == 2 && grHas(pi.spiralInLength))
      pi.spiralInLength = newValue;
    else if (r->kind == 4 && grHas(pi.spiralOutLength))
      pi.spiralOutLength = newValue;
    else if (r->kind == 3 && grHas(pi.radius))
      pi.radius = newValue;
    a->calculatePlan(pis);
  }
  return offset;
}

// --- sub-entities ---

Zcad::ErrorStatus KxDbAlignment::getGripPointsAtSubentPath(const ZcDbFullSubentPath&, ZcDbGripDataPtrArray&, double,
                                                           int, const ZcGeVector3d&, int) const {
  assertReadEnabled();
  // No grips are added for a sub-entity; the status alone says whether the project allows editing.
  return grProjectAllows(this) ? Zcad::eOk : Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray&, const ZcDbVoidPtrArray&,
                                                             const ZcGeVector3d&, int) {
  assertWriteEnabled();
  return Zcad::eOk;
}

void KxDbAlignment::subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& subentity) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  // The null path stands for all sub-entities at once.
  if (subentity == kNullSubent) {
    freeSubentGripRecords();
    return;
  }
  for (int i = 0; i < m_subentGripRecords.length();) {
    if (m_subentGripRecords[i]->path == subentity) {
      delete m_subentGripRecords[i];
      const int last = m_subentGripRecords.length() - 1;
      // The last record fills the gap and the array shrinks by one. The index is not advanced,
      // because the record just moved in has yet to be compared.
      m_subentGripRecords[i] = m_subentGripRecords[last];
      m_subentGripRecords.setLogicalLength(last);
    } else {
      ++i;
    }
  }
}

Zcad::ErrorStatus KxDbAlignment::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                          const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                          ZcDbFullSubentPath*& subentPaths, int,
                                                          ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // Cleared before the checks, so that each early return leaves a count of 0 and no array.
  numPaths = 0;
  subentPaths = nullptr;
  // Selected directly, the alignment must lie in model space or in the
  // paper space block (not in another layout's or an ordinary block).
  if (entAndInsertStack == nullptr && !ownerId().isNull()) {
    ZcDbObjectId modelSpace, paperSpace;
    grLayoutBlocks(database(), modelSpace, paperSpace);
    if (ownerId() != modelSpace && ownerId() != paperSpace) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // Element markers are positive and are refused here, so a single tangent or curve cannot be
  // picked as a sub-entity. What remains are the negative markers of labels, except the general
  // kLabelMarker.
  if (gsMark >= 0 || gsMark == KxSt::kLabelMarker) return Zcad::eInvalidInput;
  numPaths = 1;
  // The caller takes over the array and frees it with delete[].
  subentPaths = new ZcDbFullSubentPath[1];
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, gsMark);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                          ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  if (subPath.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  const Adesk::GsMarker index = subPath.subentId().index();
  // Index 0 is the alignment as a whole and is expanded to the markers 1 to count that worldDraw
  // gives the elements. Other indexes already are markers.
  if (index != 0) {
    gsMarkers.append(index);
  } else {
    for (int i = 1; i <= m_plan.count(); ++i) gsMarkers.append(i);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::deleteSubentPaths(const ZcDbFullSubentPathArray& paths) {
  ZcArray<Adesk::GsMarker> indexes;
  for (int i = 0; i < paths.length(); ++i) {
    const Adesk::GsMarker marker = paths[i].subentId().index();
    if (marker > 0 || marker == KxSt::kLabelMarker) continue;
    // Label markers count down from -1, so -1 becomes index 0 and -3 index 2. A marker of 0
    // becomes -1 and is dropped by the range test below.
    indexes.append(-marker - 1);
  }
  // Sorted so that the loop can remove from the highest index down. Removing label 1 before label
  // 3 would shift the latter to 2, and the wrong one would go.
  std::sort(indexes.begin(), indexes.end());
  m_labelSet.assertWriteEnabled();
  for (int k = indexes.length() - 1; k >= 0; --k) {
    // A label named twice is removed once: removing its index again would
    // take out the label that moved into its place, which was not named.
    if (k + 1 < indexes.length() && indexes[k] == indexes[k + 1]) continue;
    if (indexes[k] >= 0 && indexes[k] < m_labelSet.labelCount()) m_labelSet.labelRemoveAt(static_cast<int>(indexes[k]));
  }
  return Zcad::eOk;
}
