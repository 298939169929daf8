// Recording fakes for the native routine table: each test swaps the slots it
// needs inside a KxNativeTableScope, which restores the real routines.
#pragma once

#include <native/NativeTable.h>

#include <stdexcept>

namespace fakes {

// What the fakes saw and what they answer.
struct State {
  int calls = 0;
  int status = 0;
  double lastDist = 0.0;
  double lastValues[8] = {};
  bool throwIt = false;
};
inline State& state() {
  static State s;
  return s;
}
inline void reset() { state() = State(); }

inline void record(const double* const* v) {
  for (int i = 0; i < 8; ++i) state().lastValues[i] = *v[i];
}

}  // namespace fakes
