// The module's plug-in entry, loaded the way the host loads it.
#include <rx/DynamicLinker.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder named by KX_TEST_BIN wins; otherwise the running executable's own folder is used.
// readlink writes no terminator, so its returned length sets the string, and a failed call (-1)
// gives an empty folder.
std::wstring moduleFolder() {
  if (const char* bin = std::getenv("KX_TEST_BIN")) return std::wstring(bin, bin + std::strlen(bin));
  char buf[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  std::string exe(buf, n > 0 ? static_cast<size_t>(n) : 0);
  exe = exe.substr(0, exe.find_last_of('/'));
  return std::wstring(exe.begin(), exe.end());
}

// The load is asserted because the queries after it need the module present. The final unload is
// checked too, and leaves the linker without this module for later tests.
TEST(NumericsEntry, InitUnlocksAndRegistersMdiAware) {
  const std::wstring path = moduleFolder() + L"/KxNumerics20.zrx";
  ASSERT_TRUE(zcrxDynamicLinker->loadModule(path.c_str(), false)) << zcrxDynamicLinker->lastMessage();
  EXPECT_FALSE(zcrxDynamicLinker->isApplicationLocked(L"KxNumerics20.zrx"));
  EXPECT_TRUE(zcrxDynamicLinker->isAppMDIAware(L"KxNumerics20.zrx"));
  EXPECT_TRUE(zcrxDynamicLinker->unloadModule(L"KxNumerics20.zrx"));
}

}  // namespace
