// What the module's guarded native calls give back when a routine threw and the host's
// abort returned, and the unit the fillet wrappers name in the abort message. Private to
// the module.
#pragma once

#include <numerics/NativeCall.h>

#include <climits>

namespace kxnum {

// The failure status of the plan-geometry wrappers (fillets, transitions, tangents,
// spirals, alignments, geology).
inline constexpr int kThrew = -10;
// A status no routine returns: tells a call that threw from any status a routine gives.
// Left for the wrappers that still compare with it; a routine's status is never
// reserved in the wrappers that use KX_NATIVE_STATUS below.
inline constexpr int kThrewMark = INT_MIN + 1;
// The fillet, transition and tangent wrappers report as one unit.
inline constexpr const wchar_t* kFilletUnit = L"KxGeFillet";

// A routine's status with a flag saying whether the routine threw (and the host's
// abort returned) instead: every status a routine can give stays its own, none is
// reserved to stand for the throw. The status is read by name, so no use of it can
// overlook the flag.
struct NativeStatus {
  int status = 0;
  bool threw = false;
};

// The guarded call of NativeCall.h, returning the status and the throw apart.
template <class F>
NativeStatus GuardedStatusCall(const wchar_t* unit, int line, F&& call) {
  NativeStatus result{0, true};
  GuardedNativeCall(unit, line, 0, [&]() {
    result.status = static_cast<int>(call());
    result.threw = false;
    return 0;
  });
  return result;
}

}  // namespace kxnum

// Calls a routine under the guard:
//   const auto status = KX_NATIVE_STATUS(L"KxGeFillet", kxNative().KX_JCL_B1(...));
//   if (status.threw) return 0;
#define KX_NATIVE_STATUS(unit, ...) ::kxnum::GuardedStatusCall(unit, __LINE__, [&]() { return __VA_ARGS__; })
