// How the process manages its heap, set once at start by the host program
// (and by the benchmark programs, which measure what the host runs).
//
// The C library gives large blocks back to the system as soon as they are
// freed (blocks from 128 KiB are mapped on their own; the top of the heap is
// trimmed once 128 KiB of it is free). A routine that builds a large working
// vector on every call then maps fresh pages every time, and the first touch
// of each page costs more than the work done in it. KeepFreedMemory tells the
// allocator to keep what it has: blocks up to kKeptBlockLimit come from the
// heap, up to kKeptTopLimit of free heap top stays mapped, and the heap grows
// kHeapGrowth at a time. What the process needs at its peak is unchanged; it
// is no longer given back and faulted in again between calls.
#pragma once

#include <cstddef>

namespace kxp {

inline constexpr std::size_t kKeptBlockLimit = std::size_t{32} << 20;
inline constexpr std::size_t kKeptTopLimit = std::size_t{512} << 20;
inline constexpr std::size_t kHeapGrowth = std::size_t{16} << 20;

// The environment variable that, set to "system", leaves the C library's
// own policy in place (to compare the two on the same program).
inline constexpr const char* kMemoryPolicyVariable = "KX_MEMORY";

// Applies the policy unless KX_MEMORY=system; true when it was applied.
// Call it first thing in main (before other threads start).
bool KeepFreedMemory();

}  // namespace kxp
