// The temporary files of the atomic writers (native saves, DXF exports,
// pictures, workbooks): each is written beside its target and renamed over
// it when it is complete. An observer is told of each while it exists, so
// that a program can remove it when a signal ends the program half-way
// through a write (kxhost's interrupt handling).
#pragma once

#include <string>

namespace kxp {

// Called with exists = true once the temporary file has been made (or is
// about to be made by a library that makes it itself), and with exists =
// false once it is gone (renamed over its target or removed).
using TempFileObserver = void (*)(const char* path, bool exists);

// Installs the observer (null removes it); returns the previous one.
TempFileObserver SetTempFileObserver(TempFileObserver observer);
// Tells the installed observer (nothing without one).
void NoteTempFile(const char* path, bool exists);

// Notes a temporary file for its lifetime: made on construction, gone on
// destruction.
class TempFileNotice {
public:
  explicit TempFileNotice(std::string path) : mPath(std::move(path)) { NoteTempFile(mPath.c_str(), true); }
  ~TempFileNotice() { NoteTempFile(mPath.c_str(), false); }
  TempFileNotice(const TempFileNotice&) = delete;
  TempFileNotice& operator=(const TempFileNotice&) = delete;

private:
  std::string mPath;
};

}  // namespace kxp
