// Shared helpers of the civil-objects module's tests: the module loaded the
// way the host loads it, drawings to work in, and byte-level filing helpers.
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cvtest {

// Drawings from the test kit.
inline ZcApDocument* OpenDrawing(std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true)) {
  return kxp::testing::OpenDrawing(std::move(db));
}
using kxp::testing::CloseDrawings;

// The module loaded through the host's loader for every test of a fixture.
class ModuleFixture : public kxp::testing::ModuleTest {
protected:
  ModuleFixture() : kxp::testing::ModuleTest({L"KxAppearance20.zrx", L"KxUrbanModel20.zrx"}) {}
};

template <class T>
std::vector<std::uint8_t> Filed(const T& obj, ZcDbDatabase* db = nullptr) {
  return kxp::testing::filedBytes(obj, ZcDb::kCopyFiler, db);
}

// Deletes what a capturing draw made: its entities are the caller's.
template <class Capture>
void FreeCaptured(const Capture& capture) {
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
}

}  // namespace cvtest
