// Counts read from archives are checked before anything is allocated.
#pragma once

#include <mfc/Archive.h>

#include <cstddef>

namespace kxnum {

// Reads an int32 element count for a container that is then sized to it and
// read in place (a short file leaves the count and the elements read so far).
//
// Two counts throw CArchiveException::endOfFile, as a read past the end
// would, before the container is sized:
// - a negative one, which would make the container raise an exception of
//   another kind than the archive's, one that readers of archives do not catch;
// - one whose elements (each at least elementBytes long in the file) do not
//   fit in the archive's file and would take more than kMaxUnbackedBytes
//   (128 MB, five million points): a damaged count can ask for tens of
//   gigabytes, memory the machine does not have, and stop the host. Smaller
//   counts are sized as stored, and a short file keeps what was read.
inline constexpr unsigned long long kMaxUnbackedBytes = 1ull << 27;

inline int ReadCheckedCount(CArchive& ar, std::size_t elementBytes) {
  int n = 0;
  ar >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
  const CFile* file = ar.GetFile();
  const ULONGLONG size = file ? file->GetLength() : 0;
  const ULONGLONG need = static_cast<ULONGLONG>(n) * elementBytes;
  if (need > size && need > kMaxUnbackedBytes)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
  return n;
}

}  // namespace kxnum
