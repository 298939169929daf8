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
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/Utf16.h>
#include <rx/ModuleLoader.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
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

// A window painted into a picture, written as a PNG file to a scratch folder
// and rasterised: the picture's size, its pixels (0x00RRGGBB, row by row)
// and the distinct colours among them. The PNG file must start with the
// PNG signature and its header must give the picture's size.
struct RenderedWindow {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::set<std::uint32_t> colours;
};

inline RenderedWindow RenderToScratchPng(HWND hwnd) {
  RenderedWindow out;
  const std::shared_ptr<kxp::GdiPicture> picture = kxp::RenderWindow(hwnd);
  EXPECT_NE(picture, nullptr) << "the window drew nothing";
  if (picture == nullptr) return out;
  out.width = picture->width;
  out.height = picture->height;
  out.pixels = kxp::RasterizePicture(*picture);
  EXPECT_EQ(out.pixels.size(), std::size_t(out.width) * std::size_t(out.height));
  out.colours.insert(out.pixels.begin(), out.pixels.end());

  TempDir dir;
  EXPECT_TRUE(kxp::WritePicturePng(*picture, dir.wide("window.png")));
  std::ifstream in(dir.path() / "window.png", std::ios::binary);
  const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GE(png.size(), 24u);
  if (png.size() < 24) return out;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
  auto bigEndian = [&](std::size_t at) {
    return (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) | (std::uint32_t(png[at + 2]) << 8) |
           std::uint32_t(png[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), std::uint32_t(out.width)) << "PNG width";
  EXPECT_EQ(bigEndian(20), std::uint32_t(out.height)) << "PNG height";
  return out;
}

// The pixel colour of a system colour.
inline std::uint32_t PixelOf(COLORREF colour) {
  return (std::uint32_t(GetRValue(colour)) << 16) | (std::uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace fndtest
