// The marks of the numbers across the modules: "no value" in doubles and
// coordinates (an unset elevation, a point that is not there, a result that
// could not be computed), and the infinite radius of a straight piece. Both
// are defined once, in the native library below this module; the foundation
// gives the first as kxbs::kNoValue and the object modules as KxSt::kNoValue.
#pragma once

#include <native/NativeMarks.h>

namespace kxmt {

using kxn::kInfiniteRadius;
using kxn::kNoValue;

}  // namespace kxmt
