// The volumes module is loaded the way the host loads it for the whole test
// program, once.
#include "EarthworkTestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kEarthworkModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new kxp::testing::ModuleEnvironment(vltest::kModules));

}  // namespace
