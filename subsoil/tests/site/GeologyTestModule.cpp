// The geology module is loaded the way the host loads it for the whole test
// program, once.
#include "GeologyTestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kGeologyModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new kxp::testing::ModuleEnvironment(gotest::kModules));

}  // namespace
