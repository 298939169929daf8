// Shared helpers of the corridors module's tests: the modules they load the
// way the host loads them, and a current drawing prepared by every loaded
// module (both from the test kit).
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Entity.h>

namespace crtest {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx",    L"KxAlignmentModel20.zrx",
                                                 L"KxUtilityModel20.zrx",  L"KxProfileModel20.zrx",
                                                 L"KxCrossCutModel20.zrx", L"KxRoadwayModel20.zrx"};

// A current drawing that every loaded module prepared (style trees,
// settings, object trees).
class Drawing : public kxp::testing::DrawingTest {};

}  // namespace crtest
