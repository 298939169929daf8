// Test support: a fresh folder of the test's own below the system's temporary
// folder, removed with its content when the object goes (made writable
// first, for the tests that take write access away), so that two runs of
// the same tests on one machine never write over each other's files.
// Header-only.
#pragma once

#include <stdlib.h>

#include <algorithm>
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
    namespace fs = std::filesystem;
    std::error_code ec, each;
    // Write access back on the folder and everything in it (links left as
    // they are), so that removal cannot stop half-way.
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, each);
    for (auto it = fs::recursive_directory_iterator(mPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (!it->is_symlink(each)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, each);
    fs::remove_all(mPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return mPath; }
  std::filesystem::path file(const std::string& name) const { return mPath / name; }
  std::wstring wfile(const std::string& name) const { return file(name).wstring(); }
  std::filesystem::path operator/(const std::string& name) const { return file(name); }
  // The names of the folder's entries, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(mPath, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::filesystem::path mPath;
};

}  // namespace kxp::testing
