// Test kit of the profiles module: the modules its tests load, lowest
// first, with the host's loader (the drawings and module environment come
// from the platform's test kit). Header-only.
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>

namespace pfkit {

inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx",
                                                 L"KxProfileModel20.zrx"};

}  // namespace pfkit
