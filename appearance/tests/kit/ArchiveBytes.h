// Archive round trips in memory for the tests: store into bytes, load from
// bytes, and report the cause of an archive exception.
#pragma once

#include <mfc/Archive.h>
#include <mfc/File.h>

#include <cstdint>
#include <vector>

namespace aptest {

using Bytes = std::vector<std::uint8_t>;

template <class Fn>
Bytes ArchiveStore(Fn&& fn) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
  }
  Bytes out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// Loads from a copy of the bytes; the result of fn, or -1 - cause when the
// archive throws (so every thrown cause is negative).
template <class Fn>
int ArchiveLoad(const Bytes& bytes, Fn&& fn) {
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    return fn(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return -1 - cause;
  }
}

}  // namespace aptest
