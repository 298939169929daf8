// The network module is loaded the way the host loads it for the whole test
// program, once.
#include "NetworkTestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kNetworkModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new kxp::testing::ModuleEnvironment(nttest::kModules));

}  // namespace
