// The parabola's tests check the mathematics at the geometry library's own
// default tolerance. The test programs also link the styles module, whose
// application object sets the host's tolerance (1e-8) when the library is
// mapped: every geometry test starts from the default again.
#include <ge/GeTol.h>

#include <gtest/gtest.h>

namespace {

class PfParabolaTolerance : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    const std::string suite = info.test_suite_name();
    if (suite.rfind("Parabola", 0) == 0) ZcGeContext::gTol = ZcGeTol();
  }
};

const bool kPfParabolaToleranceInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PfParabolaTolerance());
  return true;
}();

}  // namespace
