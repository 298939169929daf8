// Test kit of the profiles module: the modules its tests load, lowest
// first, with the host's loader, the fixture base that loads them around
// each test and the one that also gives each test a current drawing (the
// drawings and module environment come from the platform's test kit).
// Header-only.
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>

#include <gtest/gtest.h>

namespace pfkit {

inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx",
                                                 L"KxProfileModel20.zrx"};

// A fixture base: the modules loaded before each test and unloaded after it.
// Drawings a test opens stay its own to close before the modules go.
class ModuleTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(kModules.load()); }
  void TearDown() override { kModules.unload(); }
};

// A fixture base: the modules loaded and a new current drawing opened before
// each test; every drawing closed, then the modules unloaded, after it.
class DrawingTest : public ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ModuleTest::SetUp());
    db = kxp::testing::OpenDrawing()->database();
  }
  void TearDown() override {
    kxp::testing::CloseDrawings();
    ModuleTest::TearDown();
  }

  ZcDbDatabase* db = nullptr;
};

}  // namespace pfkit
