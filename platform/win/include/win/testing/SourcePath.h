// Test support: the absolute folder of a test's source file, for data kept beside it.
// __FILE__ is relative when the compiler runs with relative paths (a compiler cache with
// a base folder does that); it is then relative to the build folder, which is the parent
// of the programs' folder that KX_TEST_BIN names. Header-only.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace kxp::testing {

inline std::filesystem::path sourceDir(const char* file) {
  namespace fs = std::filesystem;
  fs::path p(file);
  if (p.is_relative()) {
    const char* bin = std::getenv("KX_TEST_BIN");
    p = (bin && *bin ? fs::path(bin).parent_path() : fs::current_path()) / p;
  }
  return p.lexically_normal().parent_path();
}

}  // namespace kxp::testing
