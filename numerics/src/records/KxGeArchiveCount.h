// Element counts read from archives and the containers sized to them.
#pragma once

#include <mfc/Archive.h>

#include <new>
#include <stdexcept>

namespace kxnum {

// Reads an int32 element count for a container that is then sized to it and
// read in place (a short file leaves the count and the elements read so far).
// A negative count throws CArchiveException::endOfFile, as a read past the
// end would: the container would raise an exception of another kind than the
// archive's, one that readers of archives do not catch, and the host would
// stop.
inline int ReadCheckedCount(CArchive& ar) {
  int n = 0;
  ar >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
  return n;
}

// Sizes `array` to the stored count n (growth step 8). A count whose
// elements the machine cannot allocate (a damaged count asking for tens of
// gigabytes) makes the container throw std::bad_alloc or std::length_error,
// which no reader of an archive catches and which would stop the host: that
// failure throws CArchiveException::endOfFile instead, as the short file it
// stands for would, and the container keeps what it held.
template <class Array>
void SizeAsStored(CArchive& ar, Array& array, int n) {
  bool failed = false;
  try {
    array.SetSize(n, 8);
  } catch (const std::bad_alloc&) {
    failed = true;
  } catch (const std::length_error&) {
    failed = true;
  }
  if (failed) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
}

}  // namespace kxnum
