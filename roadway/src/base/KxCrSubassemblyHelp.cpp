/*
 * Maps a subassembly type name to the help page that describes it, with a general page for names
 * not in the table.
 */
#include "KxCrSubassemblyHelp.h"

#include <utility>

namespace kxcr {

CString getSubassemblyHelpTheme(const CString& typeName) {
  // Built once and shared by all calls. The names are distinct, so the order of rows does not
  // affect the result. Each must equal the type name as callers pass it, including spaces and
  // unusual spelling, as in "Daylight standart".
  static const std::pair<const wchar_t*, const wchar_t*> kTopics[] = {
      {L"LinkSlopeToSurface", L"zv2.htm"},
      {L"LinkOffsetAndElevation", L"zv3.htm"},
      {L"LinkOffsetOnSurface", L"zv4.htm"},
      {L"LinkWidthAndSlope", L"zv1.htm"},
      {L"LotGrade", L"zv5.htm"},
      {L"LinkHeightAndSlope", L"zv_ukl_prevysh.htm"},
      {L"Daylight standart", L"zv4a.htm"},
      {L"Daylight General", L"common_vyhod.htm"},
      {L"FixedLateralSlope", L"ukrepl_vyhod.htm"},
      {L"PolyLink", L"posl_zvenev.htm"},
      {L"BallastSection", L"prizma.htm"},
      {L"ConditionalCutOrFill", L"zv6.htm"},
      {L"ConditionalHorizontalSurface", L"usl_gor_targ.htm"},
      {L"ConditionalHorizontalTarget", L"zv7.htm"},
      {L"ConditionalVerticalTarget", L"vert_usl_el.htm"},
      {L"MarkerPoint", L"pomech_point.htm"},
      {L"ConditionToMarker", L"usl_el_pomech_tochk.htm"},
      {L"LinkSlopesToMarker", L"otk_mez_tochk.htm"},
      {L"PointToMarker", L"toch_priv.htm"},
      {L"BranchingBasePoint", L"point_vetvl.htm"},
      {L"LinkSlopeBetweenMarkers", L"zv_otk_mez_pomech_tochk.htm"},
      {L"LinkMarker", L"zveno_to_point.htm"},
      {L"SimpleRoad", L"prost_polosa.htm"},
      {L"SimpleSidewalk", L"trotuar.htm"},
      {L"SimpleSidewalk2", L"trotuar2.htm"},
      {L"SimpleBorder", L"bordjur.htm"},
      {L"CrownedLane", L"dvuskat_polosa.htm"},
      {L"OneSideLane", L"odnoskat_polosa.htm"},
      {L"SuperLaneOutside", L"odnosk_polosa_viraz.htm"},
      {L"SuperShoulderOutside", L"oboch_ushirenie.htm"},
  };
  // The comparison is exact and case-sensitive: "LotGrade" finds zv5.htm, while "lotgrade" matches
  // no row.
  for (const auto& topic : kTopics)
    if (typeName == topic.first) return CString(topic.second);
  // An unknown or empty name still gets a page, so callers never receive an empty topic.
  return CString(L"el_konstr.htm");
}

}  // namespace kxcr
