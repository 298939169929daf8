// What the module's guarded native calls give back when a routine threw and the host's
// abort returned, and the unit the fillet wrappers name in the abort message. Private to
// the module.
#pragma once

#include <climits>

namespace kxnum {

// The failure status of the plan-geometry wrappers (fillets, transitions, tangents,
// spirals, alignments, geology).
inline constexpr int kThrew = -10;
// A status no routine returns: tells a call that threw from any status a routine gives.
inline constexpr int kThrewMark = INT_MIN + 1;
// The same for the fillet routines whose statuses count up from 0 and never reach it.
inline constexpr int kThrewStatus = 1000;
// The fillet, transition and tangent wrappers report as one unit.
inline constexpr const wchar_t* kFilletUnit = L"KxGeFillet";

}  // namespace kxnum
