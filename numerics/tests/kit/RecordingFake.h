// A recording fake for any native routine whose arguments are all pointers
// to double or int: it records every value it is handed, in argument order,
// then writes 100 + i into the i-th argument (so a test sees which argument
// reached which output of the caller), and returns the status set by the
// test, or throws. Tag tells the routines apart.
//
//   kxNative().KX_JCL_S1 = &rec::fake<1>;   // deduces the routine's type
#pragma once

#include <native/NativeTable.h>

#include <stdexcept>
#include <vector>

namespace rec {

struct Record {
  int tag = 0;
  int calls = 0;
  int status = 0;
  bool throwIt = false;
  bool writeOutputs = true;
  std::vector<double> in;  // the values handed over, in argument order
  // Optional hook run after the outputs are written (to write counts etc.).
  void (*after)(const std::vector<void*>& args) = nullptr;
};
inline Record& record() {
  static Record r;
  return r;
}
inline void reset() { record() = Record(); }

template <class A>
double valueOf(A* p) {
  return p ? static_cast<double>(*p) : -999.0;
}

template <int Tag, class... A>
int fake(A*... args) {
  Record& r = record();
  if (r.throwIt) throw std::runtime_error("native failure");
  r.tag = Tag;
  ++r.calls;
  r.in = {valueOf(args)...};
  if (r.writeOutputs) {
    int i = 0;
    ((args ? (*args = static_cast<A>(100 + i++)) : A()), ...);
  }
  if (r.after) r.after({static_cast<void*>(args)...});
  return r.status;
}

}  // namespace rec
