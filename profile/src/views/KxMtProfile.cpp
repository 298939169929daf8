// The alignment slots of drawing and the station texts they give.
#include "KxMtProfile.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"

#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueStation.h>
#include <db/HostApplicationServices.h>
#include <numerics/KxGeFillet.h>

#include <memory>

// Each of the three slots is either null or holds an alignment that its open function stored and
// that is still to be closed. The station text functions read the slots, so a slot must be filled
// before the matching text function is called and closed once drawing is done with it.
KxDbAlignment* KxMtProfile::s_pAlignmentView = nullptr;
KxDbAlignment* KxMtProfile::s_pAlignmentProfile = nullptr;
KxDbAlignment* KxMtProfile::s_pAlignmentBandHG = nullptr;

namespace {

// The pointer comes in by reference so that the slot itself is cleared. A second call then finds
// null and does nothing, which keeps an alignment from being closed twice.
void MtCloseSlot(KxDbAlignment*& slot) {
  if (slot != nullptr) slot->close();
  slot = nullptr;
}

CString MtStationText(double length, KxDbAlignment* alignment, const KxStValue* format) {
  // This test comes first because kNoValue is an ordinary double and would otherwise be formatted
  // as if it were a length.
  if (length == KxSt::kNoValue) return CString(L"?????");
  if (alignment != nullptr) return kxdbStationToString(length, alignment, 0, const_cast<KxStValue*>(format));
  // No alignment: pickets of 100 m counted from 0, in the given format or
  // the drawing's station format.
  const KxStValue* source = format;
  if (source == nullptr)
    source = kxstSettingsValue(KxSt::kValueStation, zcdbHostApplicationServices()->workingDatabase(), nullptr);
  // The source is const, so the text is made through a clone, which the unique_ptr frees on
  // return.
  std::unique_ptr<KxStValue> copy(source != nullptr ? source->clone() : nullptr);
  KxStValueStation fallback;
  // The default station format steps in when there is no format at all or when the one found is
  // not a station format. The pointer is borrowed from the clone or from the local object, so
  // neither needs deleting here.
  KxStValueStation* station = copy != nullptr && copy->asStation() != nullptr ? copy->asStation() : &fallback;
  return station->valueString(length, 100.0, CString(L"-"));
}

}  // namespace

// The old alignment is closed even when view is null, so a null view empties the slot and gives 0.
int KxMtProfile::openAlignmentView(KxDbProfileView* view) {
  MtCloseSlot(s_pAlignmentView);
  if (view != nullptr) s_pAlignmentView = view->alignment();
  return s_pAlignmentView != nullptr ? 1 : 0;
}

int KxMtProfile::closeAlignmentView() {
  MtCloseSlot(s_pAlignmentView);
  return 1;
}

int KxMtProfile::openAlignmentProfile(KxDbProfile* profile) {
  MtCloseSlot(s_pAlignmentProfile);
  if (profile != nullptr) s_pAlignmentProfile = profile->alignment();
  return s_pAlignmentProfile != nullptr ? 1 : 0;
}

int KxMtProfile::openAlignmentProfile(KxDbProfile* profile, KxDbProfileView* view) {
  MtCloseSlot(s_pAlignmentProfile);
  // The slot is filled only for a profile whose hasProject() is non-zero and whose number differs
  // from the view's; a null view skips the number test. The result is 1 even when the slot stays
  // empty, so it does not tell whether an alignment was opened.
  if (profile != nullptr && profile->hasProject() != 0 && (view == nullptr || profile->number() != view->number()))
    s_pAlignmentProfile = profile->alignment();
  return 1;
}

int KxMtProfile::closeAlignmentProfile() {
  MtCloseSlot(s_pAlignmentProfile);
  return 1;
}

int KxMtProfile::openAlignmentBandHG(KxDbAlignment* alignment) {
  // The caller opened the alignment again for read even when the slot holds
  // the same object, so the held open is always closed.
  MtCloseSlot(s_pAlignmentBandHG);
  // The slot takes over the caller's open pointer and closes it later. Null is accepted and leaves
  // the slot empty.
  s_pAlignmentBandHG = alignment;
  return 1;
}

int KxMtProfile::closeAlignmentBandHG() {
  MtCloseSlot(s_pAlignmentBandHG);
  return 1;
}

CString KxMtProfile::stationToStringView(double length, const KxStValue* format) {
  return MtStationText(length, s_pAlignmentView, format);
}

CString KxMtProfile::stationToStringProfile(double length, const KxStValue* format) {
  // With no profile alignment open, the text follows the view's alignment, and pickets of 100 m
  // are used only when both slots are empty.
  return MtStationText(length, s_pAlignmentProfile != nullptr ? s_pAlignmentProfile : s_pAlignmentView, format);
}

CString KxMtProfile::stationToStringBandHG(double length, const KxStValue* format) {
  // There is no fallback to the view alignment here.
  return MtStationText(length, s_pAlignmentBandHG, format);
}

KxStStationEquations* KxMtProfile::equationsAlignmentView() {
  return s_pAlignmentView != nullptr ? s_pAlignmentView->workEquations() : nullptr;
}

int KxMtProfile::getAlignmentViewHGP(ZcArray<double>& stations) {
  // An empty slot gives 0 and leaves stations as the caller passed it.
  if (s_pAlignmentView == nullptr) return 0;
  return s_pAlignmentView->plan().getHorizontalGeometryPoints(stations, nullptr, nullptr, 0);
}

int KxMtProfile::fillet_PVI_circular_radius(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                            double radius, ZcGeCircArc2d& arc, int* status) {
  return KxGeFillet::math_fillet_TT_arc_radius(p1, pvi, p2, radius, arc, status);
}
int KxMtProfile::fillet_PVI_circular_length(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                            double length, ZcGeCircArc2d& arc, int* status) {
  return KxGeFillet::math_fillet_TT_arc_length(p1, pvi, p2, length, arc, status);
}
int KxMtProfile::fillet_PVI_circular_start_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                                 const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* status) {
  return KxGeFillet::math_fillet_TT_arc_point_start(p1, pvi, p2, point, arc, status);
}
int KxMtProfile::fillet_PVI_circular_end_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi, const ZcGePoint2d& p2,
                                               const ZcGePoint2d& point, ZcGeCircArc2d& arc, int* status) {
  return KxGeFillet::math_fillet_TT_arc_point_end(p1, pvi, p2, point, arc, status);
}
int KxMtProfile::fillet_PVI_circular_through_point(const ZcGePoint2d& p1, const ZcGePoint2d& pvi,
                                                   const ZcGePoint2d& p2, const ZcGePoint2d& point, ZcGeCircArc2d& arc,
                                                   int* status) {
  return KxGeFillet::math_fillet_TT_arc_point_on(p1, pvi, p2, point, arc, status);
}

