/*
 * Passes superelevation requests on through function pointers held in one shared instance. Each
 * helper tests the pointer it needs and falls back when it is unset: to null, false, a plain
 * number or no event. The links have to be filled before the helpers can give more than these
 * fallbacks.
 */
#include "KxAgSuperElevationLinks.h"

KxAgSuperElevationLinks& kxagSuperElevationLinks() {
  static KxAgSuperElevationLinks links;
  return links;
}

namespace kxag {

ZcDbObject* superElevationObject(KxDbAlignment* alignment) {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  return alignment != nullptr && links.alignmentObject != nullptr ? links.alignmentObject(alignment) : nullptr;
}

const KxRsAlignmentPlan* superElevationPlan(const KxDbAlignment* alignment) {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  return alignment != nullptr && links.alignmentPlan != nullptr ? links.alignmentPlan(alignment) : nullptr;
}

CString superElevationStationText(double length, KxDbAlignment* alignment) {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  // Without an alignment or a linked formatter the bare length is shown with two decimals:
  // 1234.567 gives 1234.57.
  if (alignment != nullptr && links.stationText != nullptr) return links.stationText(length, alignment);
  CString text;
  text.Format(L"%.2f", length);
  return text;
}

KxAgTableSuperElevationManager* superElevationTables() {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  return links.tableManager != nullptr ? links.tableManager() : nullptr;
}

bool superElevationEventsOn() {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  // eventSink is a getter, so it must be set and must also return a sink.
  return links.eventSink != nullptr && links.eventSink() != nullptr;
}

void raiseSuperElevationEvent(KxSt::EventType type, const CString& text, const CString& text2,
                              const ZcGePoint2d* point) {
  const KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  KxAgRiseEventFunc sink = links.eventSink != nullptr ? links.eventSink() : nullptr;
  if (sink == nullptr) return;
  // The sink gets the address of this local copy, which ends with the call, or null when no point
  // was given.
  ZcGePoint2d at = point != nullptr ? *point : ZcGePoint2d();
  sink(type, CString(L"Вираж"), text, text2, point != nullptr ? &at : nullptr, ZcDbObjectId::kNull);
}

}  // namespace kxag
