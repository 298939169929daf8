// Test kit: modules loaded the way the host loads them. A test program (or
// a fixture) names the modules it uses, lowest first; the highest is loaded
// through the host's loader, which loads those below it, and at the end
// every listed module still loaded is unloaded, highest first, after every
// drawing is closed. Header-only.
#pragma once

#include <ap/testing/Drawings.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace kxp::testing {

// The modules a test uses, lowest first ("KxAppearance20.zrx", ...,
// the module under test).
class ModuleStack {
public:
  ModuleStack(std::initializer_list<const wchar_t*> lowestFirst) : modules_(lowestFirst) {}

  // Loads the highest module the way the host does.
  bool load() const { return !modules_.empty() && zcrxLoadModule(modules_.back(), false, false); }
  // Unloads every listed module that is still loaded, highest first.
  void unload() const {
    for (auto m = modules_.rbegin(); m != modules_.rend(); ++m)
      if (zcrxAppIsLoaded(*m)) zcrxUnloadModule(*m, false);
  }

private:
  std::vector<const wchar_t*> modules_;
};

// The modules loaded around a gtest environment or test: `Base` set up
// loads them; torn down, it closes every drawing and unloads them.
template <class Base>
class ModulesLoaded : public Base {
public:
  explicit ModulesLoaded(ModuleStack modules) : modules_(std::move(modules)) {}
  void SetUp() override { ASSERT_TRUE(modules_.load()); }
  void TearDown() override {
    CloseDrawings();
    modules_.unload();
  }

private:
  ModuleStack modules_;
};

// The modules loaded once for the whole test program (register one with
// ::testing::AddGlobalTestEnvironment).
using ModuleEnvironment = ModulesLoaded<::testing::Environment>;

// A fixture base: every test of a fixture derived from it runs with the
// modules loaded, its drawings closed and the modules unloaded after it.
using ModuleTest = ModulesLoaded<::testing::Test>;

// A module fixture whose tests each also get a new current drawing (closed
// with the modules after the test).
template <class ModuleFixture>
class WithCurrentDrawing : public ModuleFixture {
protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    doc = OpenDrawing();
    db = doc->database();
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
};

}  // namespace kxp::testing
