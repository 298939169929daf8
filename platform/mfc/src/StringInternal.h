// Internals shared by the CString sources: the buffer header and helpers.
#pragma once

#include <cstdint>

namespace kxp::detail {

inline constexpr std::uint32_t kStringMagic = 0x4B585354u;  // "KXST"

// Lies just before a CString's character buffer.
struct StringHeader {
  std::uint32_t magic;
  std::uint32_t check;    // kStringMagic ^ low 32 bits of the data address (0 for the shared empty buffer)
  std::int32_t length;
  std::int32_t capacity;  // characters, not counting the terminator
};
static_assert(sizeof(StringHeader) == 16);

// The shared empty buffer.
const wchar_t* NilStringData() noexcept;

}  // namespace kxp::detail
