// The corridors module is loaded the way the host loads it for the whole
// test program, once.
#include "RoadwayTestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kRoadwayModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new kxp::testing::ModuleEnvironment(crkit::kModules));

}  // namespace
