// Test kit: archives round-tripped in memory. What a store writes, as
// bytes, and a load from a copy of bytes that reports the cause of an
// archive exception. Header-only.
#pragma once

#include <mfc/Archive.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxp::testing {

// The bytes `fn` stores into an archive.
template <class Fn>
std::vector<std::uint8_t> ArchiveStore(Fn&& fn) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// Loads from a copy of the bytes (the memory file does not own them): the
// result of `fn`, or -1 - cause when the archive throws (so every thrown
// cause is negative).
template <class Fn>
int ArchiveLoad(const std::vector<std::uint8_t>& bytes, Fn&& fn) {
  std::vector<std::uint8_t> copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    return fn(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return -1 - cause;
  }
}

}  // namespace kxp::testing
