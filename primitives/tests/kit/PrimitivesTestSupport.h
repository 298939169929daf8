// Shared helpers of the primitives tests: drawings to work in, the module
// loaded the way the host loads it and records filed and read (from the
// platform's test kit).
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/testing/RecordTesting.h>

namespace prtest {

using kxp::testing::CloseDrawings;

// A new drawing opened as the current document (and working database).
inline ZcApDocument* OpenDrawing() { return kxp::testing::OpenDrawing(); }

// The module the tests load.
inline const kxp::testing::ModuleStack kModules{L"KxPrimitives20.zrx"};

}  // namespace prtest
