// Test support: a fresh folder of the test's own below the system's temporary
// folder, removed with its content when the object goes, so that two runs of
// the same tests on one machine never write over each other's files.
// Header-only.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kxp::testing {

class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& prefix = "kx-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) mPath = buffer.data();
  }
  ~ScratchFolder() {
    if (mPath.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return mPath; }
  std::filesystem::path file(const std::string& name) const { return mPath / name; }
  std::wstring wfile(const std::string& name) const { return file(name).wstring(); }

private:
  std::filesystem::path mPath;
};

}  // namespace kxp::testing
