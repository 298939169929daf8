// The help topics of subassembly types, through the class the outside
// modules call.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"

#include <utility>

// Worked values: the first and the last type of the topic list, types named
// with a space, a type whose name begins another's; names that differ in
// case, spacing, spelling or length take the general topic.
TEST(SubassemblyHelp, HelpTopicsByExactTypeName) {
  const wchar_t* const general = L"el_konstr.htm";
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"LinkSlopeToSurface", L"zv2.htm"},
      {L"SuperShoulderOutside", L"oboch_ushirenie.htm"},
      {L"Daylight standart", L"zv4a.htm"},
      {L"Daylight General", L"common_vyhod.htm"},
      {L"SimpleSidewalk", L"trotuar.htm"},
      {L"SimpleSidewalk2", L"trotuar2.htm"},
      {L"LinkSlopeBetweenMarkers", L"zv_otk_mez_pomech_tochk.htm"},
      {L"ConditionToMarker", L"usl_el_pomech_tochk.htm"},
      {L"simpleroad", general},
      {L"SIMPLEROAD", general},
      {L"", general},
      {L"Daylight Standart", general},
      {L"Daylight standard", general},
      {L"SimpleRoad ", general},
      {L"Simple", general},
      {L"SimpleSidewalk3", general},
  };
  for (const auto& [type, topic] : cases)
    EXPECT_EQ(KxCrUtilities::getSubassemblyHelpTheme(type), CString(topic)) << CString(type).GetString();
}
