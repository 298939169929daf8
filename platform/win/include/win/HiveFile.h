// The byte format of a registry hive file and its in-memory key tree.
//
// File layout (all integers little-endian):
//
//   offset size  field
//   0      8     magic "KXHV" 0x0D 0x0A 0x1A 0x0A
//   8      4     format version, currently 1
//   12     4     flags, 0
//   16     4     payload length in bytes
//   20     4     CRC-32 of the payload (IEEE polynomial, reflected, as zlib)
//   24     ...   payload: the root key record
//
//   key    := name  lastWrite:u64  valueCount:u32  value*  subkeyCount:u32  key*
//   value  := name  type:u32  dataLength:u32  data[dataLength]
//   name   := unitCount:u32  UTF-16LE code units[unitCount]
//
// lastWrite is a FILETIME (100 ns intervals since 1601-01-01 UTC). The root's
// name is empty; every other key name has 1..255 units, no '\' and no null.
// Value names have at most 16383 units. Value data is kept as the bytes the
// registry stores: string kinds (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) as
// UTF-16LE, numbers little-endian. Volatile keys are never written.
//
// The reader trusts nothing: the payload length must match the file, the
// checksum must match, every count and length is checked against the bytes
// that remain, nesting is limited, duplicate names (letter case ignored) are
// refused and the root record must end exactly at the end of the payload.
#pragma once

#include <mfc/WinTypes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kxp::hive {

inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kMaxKeyNameUnits = 255;
inline constexpr std::size_t kMaxValueNameUnits = 16383;
inline constexpr std::size_t kMaxDepth = 512;

struct Value {
  std::wstring name;
  DWORD type = 0;
  std::string data;  // stored bytes
};

struct Key {
  std::wstring name;
  std::uint64_t lastWrite = 0;
  bool isVolatile = false;
  std::vector<Value> values;  // in creation order
  std::vector<Key> subkeys;   // sorted by name, letter case ignored
};

enum class DecodeStatus {
  Ok,
  TooShort,
  BadMagic,
  NewerVersion,
  BadLength,
  BadChecksum,
  Truncated,
  BadName,
  DuplicateName,
  TooDeep,
  TrailingBytes,
};

const wchar_t* DecodeStatusText(DecodeStatus status);

// Whole file bytes for the tree (volatile keys left out).
std::string Encode(const Key& root);
// Parses whole file bytes. On failure `root` is left empty.
DecodeStatus Decode(std::string_view bytes, Key& root);
// Parses a bare payload (no header, no checksum): used by Decode and by tests
// that corrupt the payload behind a valid checksum.
DecodeStatus DecodePayload(std::string_view payload, Key& root);
// Wraps a payload into a file: header with length and checksum.
std::string WrapPayload(std::string_view payload);

std::uint32_t Crc32(std::string_view bytes);

}  // namespace kxp::hive
