// The guard around every call into the native mathematics library.
//
// A routine that throws must not take the host down silently: the wrapper
// catches everything, reports through the host's fatal abort with the name of
// its source unit and the line of the call, and (should the abort return)
// gives back the failure value of its operation.
//
//   int code = KX_NATIVE_CALL(L"KxGeSpiral", -10, kxNative().KX_JCL_F12(...));
#pragma once

#include <native/NativeTable.h>

namespace kxnum {

// The abort message's format: the unit's name (%s) and the line (%d).
extern const wchar_t* const kNativeFailureFormat;

// Calls the host's zcrx_abort with kNativeFailureFormat, unit and line.
void ReportNativeFailure(const wchar_t* unit, int line);

template <class R, class F>
R GuardedNativeCall(const wchar_t* unit, int line, R failValue, F&& call) {
  try {
    return static_cast<R>(call());
  } catch (...) {
    ReportNativeFailure(unit, line);
  }
  return failValue;
}

}  // namespace kxnum

#define KX_NATIVE_CALL(unit, failValue, ...) \
  ::kxnum::GuardedNativeCall(unit, __LINE__, failValue, [&]() { return __VA_ARGS__; })
