// Shared helpers of the styles module's tests: the module loaded the way the
// host loads it, drawings to work in, and byte-level filing helpers.
#pragma once

#include <db/testing/RecordTesting.h>
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace sttest {

// Drawings from the test kit: a new drawing, or an existing database (read
// from a file), opened as the current document (and working database).
inline ZcApDocument* OpenDrawing() { return kxp::testing::OpenDrawing(); }
inline ZcApDocument* OpenDatabase(std::unique_ptr<ZcDbDatabase> db) { return kxp::testing::OpenDrawing(std::move(db)); }
using kxp::testing::CloseDrawings;

// Sends an application message to the loaded module through its exported
// entry point, as the host does.
inline void SendToModule(AppMsgCode msg) {
  using Entry = AppRetCode (*)(AppMsgCode, void*);
  auto entry = reinterpret_cast<Entry>(zcrxDynamicLinker->getSymbolAddress(L"KxAppearance20.zrx", "zcrxEntryPoint"));
  ASSERT_NE(entry, nullptr) << "KxAppearance20.zrx is not loaded";
  entry(msg, nullptr);
}

// Every test of a fixture derived from this one runs with the module loaded
// through the host's loader, and closes its drawings afterwards.
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest({L"KxAppearance20.zrx"}) {}
};

// A module fixture whose tests each get a new current drawing (closed with
// the module after the test).
using DrawingFixture = kxp::testing::WithCurrentDrawing<ModuleFixture>;

// The bytes an object files.
template <class T>
std::vector<std::uint8_t> Filed(const T& obj) {
  return kxp::testing::filedBytes(obj);
}

// A unique file path in the temporary directory.
inline std::wstring TempFile(const std::string& name) {
  static int serial = 0;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kxappearance-" + std::to_string(getpid()) + "-" +
                                      std::to_string(++serial) + "-" + name);
  return path.wstring();
}

// The mutation lane of the record tests: no truncations, `rounds` variants
// with 1 to 4 bytes changed; (accepted, refused) counts.
inline constexpr kxp::testing::MutationLane Mutate{20261213u, false};

}  // namespace sttest
