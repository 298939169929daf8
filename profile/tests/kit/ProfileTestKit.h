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

// A fixture base: the modules loaded before each test; every drawing
// closed, then the modules unloaded, after it.
class ModuleTest : public kxp::testing::ModuleTest {
protected:
  ModuleTest() : kxp::testing::ModuleTest(kModules) {}
};

// A fixture base: the modules loaded and a new current drawing opened before
// each test; every drawing closed, then the modules unloaded, after it.
using DrawingTest = kxp::testing::WithCurrentDrawing<ModuleTest>;

}  // namespace pfkit
