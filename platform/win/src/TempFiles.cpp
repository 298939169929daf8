// The observer of the writers' temporary files.
#include <win/TempFiles.h>

#include <atomic>

namespace kxp {

namespace {
std::atomic<TempFileObserver> gObserver{nullptr};
}  // namespace

TempFileObserver SetTempFileObserver(TempFileObserver observer) { return gObserver.exchange(observer); }

void NoteTempFile(const char* path, bool exists) {
  if (path == nullptr) return;
  if (TempFileObserver observer = gObserver.load()) observer(path, exists);
}

}  // namespace kxp
