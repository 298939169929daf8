// Shared helpers of the foundation tests: folders, plug-in loading as the
// host does it, a temporary registry and a document to work in.
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/testing/SymbolRecords.h>
#include <mfc/Utf16.h>
#include <rx/ModuleLoader.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fndtest {

namespace fs = std::filesystem;

inline fs::path BinDir() {
  if (const char* env = std::getenv("KX_TEST_BIN"); env != nullptr && *env != '\0') return env;
  return fs::read_symlink("/proc/self/exe").parent_path();
}

inline fs::path DataDir() { return KX_FOUNDATION_TEST_DATA; }

// A fresh folder per test, removed afterwards.
class TempDir {
public:
  TempDir() {
    static int serial = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mPath = fs::temp_directory_path() / ("kx_fnd_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) +
                                         "_" + (info ? info->name() : "global"));
    fs::remove_all(mPath);
    fs::create_directories(mPath);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(mPath, ec);
  }
  const fs::path& path() const { return mPath; }
  std::wstring wide(const std::string& name = "") const { return kxp::Utf8ToWide((mPath / name).string()); }

private:
  fs::path mPath;
};

// The registry kept in a temporary folder for the test's lifetime.
class TempRegistry {
public:
  TempRegistry() {
    ::setenv("KX_REGISTRY_DIR", (mDir.path() / "registry").string().c_str(), 1);
    kxp::RegistryReloadForTesting();
  }
  ~TempRegistry() {
    ::unsetenv("KX_REGISTRY_DIR");
    kxp::RegistryReloadForTesting();
  }

private:
  TempDir mDir;
};

// A new drawing opened as the current document (and working database).
using kxp::testing::AddTableRecord;

// Drawings from the test kit.
inline ZcApDocument* OpenDrawing() { return kxp::testing::OpenDrawing(); }
using kxp::testing::CloseDrawings;

inline std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The module search path of the host: the test plug-ins' folder, then bin.
inline void UseTestModuleFolders() {
  kxp::SetModuleSearchPath({kxp::Utf8ToWide((BinDir() / "fndtest").string()), kxp::Utf8ToWide(BinDir().string())});
}

inline const kxp::LoadedModuleInfo* FindLoaded(const std::wstring& name) {
  static std::vector<kxp::LoadedModuleInfo> mods;
  mods = kxp::LoadedModules();
  for (const auto& m : mods) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

}  // namespace fndtest
