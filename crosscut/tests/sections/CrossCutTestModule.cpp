// The sections module is loaded the way the host loads it for the whole test
// program, once.
#include "CrossCutTestSupport.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kCrossCutModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new kxp::testing::ModuleEnvironment(sckit::kModules));

}  // namespace
