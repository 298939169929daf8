// Archive round trips in memory for the tests, from the platform's test kit:
// store into bytes, load from bytes, and report the cause of an archive
// exception.
#pragma once

#include <mfc/testing/ArchiveBytes.h>

#include <cstdint>
#include <vector>

namespace aptest {

using Bytes = std::vector<std::uint8_t>;
using kxp::testing::ArchiveLoad;
using kxp::testing::ArchiveStore;

}  // namespace aptest
