// Rebuilding an alignment's superelevation from its plan: one calculated
// curve per banked circular element, the alignment's start and end marked,
// overlapping runoffs and removed curves reported.
#include "KxRsSuperElevation.h"

#include "KxAgSuperElevationLinks.h"
#include "KxAgTableSuperElevation.h"
#include "KxAgTableSuperElevationManager.h"
#include "KxRsSuperElevationCurve.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <ge/GeTol.h>

#include <cmath>
#include <unordered_map>

using CS = KxRsSuperElevationCriticalStation;

namespace {

const KxAgTableSuperElevation* TableOf(const KxRsSuperElevationCurve* curve) {
  KxAgTableSuperElevationManager* tables = kxag::superElevationTables();
  return tables != nullptr ? tables->getTable(curve->tableSuperElevationName()) : nullptr;
}

void ReportRemoved(const CString& name, const wchar_t* reason) {
  if (!kxag::superElevationEventsOn()) return;
  kxag::raiseSuperElevationEvent(KxSt::kEventWarning, CString(L"Кривая ") + name + L" удалена из виража",
                                 CString(L"Расчитанная кривая с именем \"") + name + L"\" удалена из виража, т.к. " +
                                     reason,
                                 nullptr);
}

}  // namespace

void KxRsSuperElevation::calculate(KxRsSuperElevationCurve* parameters) {
  assertWriteEnabled();
  clearAll();
  if (KxAgTableSuperElevationManager* tables = kxag::superElevationTables(); tables != nullptr) tables->reload();
  const KxRsAlignmentPlan& plan = this->plan();
  ZcArray<int> indexes(0, 8);
  for (int i = 0; i < plan.count(); ++i)
    if (plan.at(i)->type() == KxSt::kPlanEntityCurve) indexes.append(i);
  refresh(indexes, 1, parameters);
}

void KxRsSuperElevation::refresh(ZcArray<int> elementIndexes, int replaceParameters,
                                 KxRsSuperElevationCurve* parameters) {
  assertWriteEnabled();
  clearEmpty();
  const KxRsAlignmentPlan& plan = this->plan();
  // A new curve's name counts the circular elements ahead of the first
  // element of its number (all of them when no element has it): counted for
  // every number in one pass over the plan when the first name is wanted.
  std::unordered_map<int, int> curvesAhead;
  int allCurves = -1;
  auto giveName = [&](KxRsSuperElevationCurve* curve) {
    if (curve->plan() != &plan) {
      curve->createName();
      return;
    }
    curve->assertWriteEnabled();
    if (allCurves < 0) {
      allCurves = 0;
      for (int i = 0; i < plan.count(); ++i) {
        const KxRsPlanEntity* element = plan.at(i);
        curvesAhead.try_emplace(element->number(), allCurves);
        if (element->type() == KxSt::kPlanEntityCurve) ++allCurves;
      }
    }
    const auto found = curvesAhead.find(curve->m_alignCurveNumber);
    curve->nameAfterCurves(found != curvesAhead.end() ? found->second : allCurves);
  };
  for (int index : elementIndexes) {
    // An index outside the plan is passed over: reading the element there
    // would read past the plan's elements and crash.
    if (index < 0 || index >= plan.count()) continue;
    KxRsPlanEntity* element = plan.at(index);
    if (element->type() != KxSt::kPlanEntityCurve) continue;
    const int number = element->number();
    KxRsSuperElevationCurve* curve = atNumber(number);
    const bool existing = curve != nullptr;
    if (existing) {
      if (replaceParameters != 0 && parameters != nullptr && parameters != curve) {
        const CString name = curve->m_name;
        const std::uint32_t identifier = curve->m_identifier;
        *curve = *parameters;
        curve->m_name = name;
        // The copy keeps its own identifier as well, not its template's:
        // with the template's, curves replaced together (or a template taken
        // from the list) would share one identifier, and prev and next, which
        // find a curve by it, would give the wrong neighbours.
        curve->m_identifier = identifier;
      }
    } else {
      curve = new KxRsSuperElevationCurve(nullptr);
      if (parameters != nullptr) curve->setParams(parameters);
    }
    const KxAgTableSuperElevation* table = TableOf(curve);
    if (table != nullptr && KxRsSuperElevationCurve::isTangent(element, table) != 0) {
      if (existing)
        removeAtNumber(number);
      else
        delete curve;
      continue;
    }
    curve->setOwnerDbObject(ownerDbObject());
    curve->m_alignCurveNumber = number;
    curve->m_elementIndexHint = index;
    curve->setSuperElevation(this);
    if (curve->m_name.IsEmpty()) giveName(curve);
    curve->calculate(1, 1);
    if (!existing) append(curve);
    formatCurveErrorMessagePanorama(curve, elementIndexes);
  }
  addStartAndEndStations();
}

void KxRsSuperElevation::formatCurveErrorMessagePanorama(const KxRsSuperElevationCurve* curve,
                                                         const ZcArray<int>& elementIndexes) const {
  if (!kxag::superElevationEventsOn()) return;
  ZcGePoint2d middle;
  if (!curve->curveMiddle(middle)) return;
  auto report = [&middle](const KxRsSuperElevationCurve* first, const KxRsSuperElevationCurve* second) {
    const CString text = CString(L"Наложение виражей ") + first->m_name + L" и " + second->m_name;
    kxag::raiseSuperElevationEvent(KxSt::kEventWarning, text, text, &middle);
  };
  if (const KxRsSuperElevationCurve* before = curve->prev();
      before != nullptr && before->count() > 0 && curve->count() > 0 && before->stationEnd() > curve->stationStart())
    report(before, curve);
  // A next curve refreshed in the same call is examined in its own turn.
  // It is recognised by its element's plan index, which is what the array
  // holds: its element number may be the index of another element, and the
  // overlap with a curve not refreshed would then go unreported.
  const KxRsSuperElevationCurve* after = curve->next();
  if (after == nullptr) return;
  const KxRsAlignmentPlan* plan = kxag::superElevationPlan(m_pAlignment);
  const int afterIndex = plan != nullptr ? after->elementIndex(*plan) : -1;
  if (afterIndex >= 0 && elementIndexes.contains(afterIndex)) return;
  if (after->count() > 0 && curve->count() > 0 && curve->stationEnd() > after->stationStart()) report(after, curve);
}

void KxRsSuperElevation::clearEmpty() {
  assertWriteEnabled();
  const KxRsAlignmentPlan& plan = this->plan();
  for (int i = 0; i < m_curves.length();) {
    KxRsSuperElevationCurve* curve = m_curves[i];
    if (curve->elementIndex(plan) >= 0) {
      ++i;
      continue;
    }
    const CString name = curve->m_name;
    removeCurveAt(i);
    ReportRemoved(name, L"ее более не существует в трассе");
  }
  for (int i = 0; i < m_curves.length();) {
    KxRsSuperElevationCurve* curve = m_curves[i];
    const int index = curve->elementIndex(plan);
    const KxRsPlanEntity* element = index >= 0 ? plan.at(index) : nullptr;
    const KxAgTableSuperElevation* table = TableOf(curve);
    bool remove = element == nullptr;
    if (!remove && table != nullptr) {
      if (element->type() == KxSt::kPlanEntityTangent) {
        remove = true;
      } else if (const KxRsPlanEntityCurve* circular = element->asCurve(); circular != nullptr) {
        // A table without grade rows covers every radius: its largest
        // radius reads as -1e20, which no radius exceeds in size.
        remove = std::fabs(circular->radius()) > std::fabs(table->maxRadius());
      }
    }
    if (!remove) {
      ++i;
      continue;
    }
    const CString name = curve->m_name;
    removeCurveAt(i);
    ReportRemoved(name, L"ее радиус превышает максимально допустимый для создания виража");
  }
}

void KxRsSuperElevation::addStartAndEndStations() {
  assertWriteEnabled();
  if (m_curves.isEmpty()) return;
  const double t = ZcGeContext::gTol.equalPoint();
  KxRsSuperElevationCurve* first = m_curves.first();
  CS start = first->createDefaultCriticalStation();
  start.setStationType(CS::kAlignmentStart);
  start.KxRsObject::setOwnerDbObject(ownerDbObject());
  start.setSuperElevationCurve(first);
  start.setStation(0.0);
  // A curve without stations has 0 as its first and last station.
  if (first->stationStart() > start.station() + t) first->append(start);

  KxRsSuperElevationCurve* last = m_curves.last();
  CS end = last->createDefaultCriticalStation();
  end.setStationType(CS::kAlignmentEnd);
  end.KxRsObject::setOwnerDbObject(ownerDbObject());
  end.setSuperElevationCurve(last);
  end.setStation(plan().endStation());
  if (last->stationEnd() < end.station() - t) last->append(end);
}
