/*
 * Checks the mapping between module handles, addresses and file paths. An address leads to a
 * handle, the handle to a full path, and a name or path back to the same handle, with a null
 * handle standing for the running program. The expected paths come from the dynamic linker and
 * /proc, so the calls are not checked only against each other.
 */
#include <win/Module.h>
#include <win/Path.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <string>

namespace {

// Only the address matters: it lies in the test program, not in a library.
int FunctionOfTheProgram() { return 1; }

std::wstring ModuleFile(HMODULE h) {
  wchar_t buf[4096];
  DWORD n = GetModuleFileNameW(h, buf, 4096);
  return std::wstring(buf, n);
}

TEST(Module, HandleOfALibraryMapsBackToItsFile) {
  HINSTANCE h = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&RegCloseKey));
  ASSERT_NE(nullptr, h);
  std::wstring path = ModuleFile(h);
  EXPECT_EQ(L"libkxp_win.so", std::wstring(PathFindFileNameW(path.c_str())));

  // A second way to the same file: the dynamic linker's own record.
  void* lib = ::dlopen("libkxp_win.so", RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD loads nothing, so a null here would mean that the library was not already loaded.
  ASSERT_NE(nullptr, lib);
  struct link_map* map = nullptr;
  ASSERT_EQ(0, ::dlinfo(lib, RTLD_DI_LINKMAP, &map));
  // canonical() resolves links, so the module path must be the resolved one too.
  EXPECT_EQ(std::filesystem::canonical(map->l_name).wstring(), path);
  ::dlclose(lib);

  // Every address inside the library gives the same handle; so does its name.
  EXPECT_EQ(h, kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&RegOpenKeyExW)));
  EXPECT_EQ(h, GetModuleHandleW(L"libkxp_win.so"));
  // Module names are matched without regard to case.
  EXPECT_EQ(h, GetModuleHandleW(L"LIBKXP_WIN.SO"));
  EXPECT_EQ(h, GetModuleHandleW(path.c_str()));
}

TEST(Module, NullMeansTheProgram) {
  std::wstring exe = ModuleFile(nullptr);
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").wstring(), exe);
  HMODULE main = GetModuleHandleW(nullptr);
  EXPECT_EQ(main, kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&FunctionOfTheProgram)));
  EXPECT_EQ(exe, ModuleFile(main));

  // A bitmap beside the program: the program's drive and folder joined with
  // a file name and extension.
  wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], made[_MAX_PATH];
  _wsplitpath(exe.c_str(), drive, dir, nullptr, nullptr);
  _wmakepath(made, drive, dir, L"image", L".bmp");
  EXPECT_EQ(std::filesystem::path(exe).parent_path().wstring() + L"/image.bmp", std::wstring(made));
}

TEST(Module, ShortBuffersAndUnknownHandles) {
  wchar_t buf[5];
  SetLastError(0);
  // Four characters and a null fill the buffer. The return value equals the buffer size, so only
  // the last error marks the cut.
  EXPECT_EQ(5u, GetModuleFileNameW(nullptr, buf, 5));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(4u, std::wcslen(buf));
  EXPECT_EQ(std::wstring(ModuleFile(nullptr).substr(0, 4)), std::wstring(buf));

  // An address 16 bytes past a real handle is not a handle itself and must be refused.
  auto inside = reinterpret_cast<HMODULE>(reinterpret_cast<char*>(GetModuleHandleW(nullptr)) + 16);
  EXPECT_EQ(0u, GetModuleFileNameW(inside, buf, 5));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, GetModuleHandleW(L"not-loaded.so"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, kxp::ModuleHandleFromAddress(nullptr));
}

}  // namespace
