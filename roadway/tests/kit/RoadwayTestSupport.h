// Shared helpers of the corridors module's tests: the modules they load the
// way the host loads them, a current drawing prepared by every loaded
// module (both from the test kit), and records archived in memory.
#pragma once

#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <db/Entity.h>
#include <mfc/Archive.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>

#include <mfc/testing/ArchiveBytes.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace crkit {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx",    L"KxAlignmentModel20.zrx",
                                                 L"KxUtilityModel20.zrx",  L"KxProfileModel20.zrx",
                                                 L"KxCrossCutModel20.zrx", L"KxRoadwayModel20.zrx"};

// A current drawing that every loaded module prepared (style trees,
// settings, object trees).
class Drawing : public kxp::testing::DrawingTest {};

// The bytes the object archives (its archiving must succeed).
template <class T>
std::vector<std::uint8_t> ArchiveOf(T& object) {
  return kxp::testing::ArchiveStore([&object](CArchive& out) { EXPECT_EQ(static_cast<int>(object.serialize(out)), 1); });
}

// Reads the bytes into the object: 1 read, 0 refused, -1 the archive threw.
template <class T>
int LoadArchive(T& object, const std::vector<std::uint8_t>& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  try {
    return static_cast<int>(object.serialize(in));
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

}  // namespace crkit
