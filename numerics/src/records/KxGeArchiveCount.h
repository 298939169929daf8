// Counts read from archives are checked before anything is allocated.
#pragma once

#include <mfc/Archive.h>

#include <cstddef>

namespace kxnum {

// Reads an int32 element count and checks it: not negative, and its
// elements (each at least elementBytes long) fit in the archive's file.
// A count that cannot be right throws CArchiveException::endOfFile, as a
// read past the end would, before the container is sized: a damaged count
// would otherwise make the container throw (negative) or take memory the
// machine does not have, and stop the host.
inline int ReadCheckedCount(CArchive& ar, std::size_t elementBytes) {
  int n = 0;
  ar >> n;
  const CFile* file = ar.GetFile();
  const ULONGLONG size = file ? file->GetLength() : 0;
  if (n < 0 || static_cast<ULONGLONG>(n) * elementBytes > size)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
  return n;
}

}  // namespace kxnum
