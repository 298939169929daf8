// Every benchmark program manages its heap as the host does (rx/MemoryPolicy.h),
// set before main runs. KX_MEMORY=system runs the same program with the C
// library's own policy, for a side-by-side run (tools/bench-memory.py).
#include <rx/MemoryPolicy.h>

namespace {

const bool gBenchMemoryPolicy = kxp::KeepFreedMemory();

}  // namespace
