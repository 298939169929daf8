// The hook of drawing-file events.
#include <db/FileEventHook.h>

#include <atomic>

namespace kxp {

namespace {
std::atomic<FileEventHook> gHook{nullptr};
}  // namespace

FileEventHook SetFileEventHook(FileEventHook hook) { return gHook.exchange(hook); }

void SendFileEvent(FileEvent event, ZcDbDatabase* db, const wchar_t* name) {
  if (FileEventHook hook = gHook.load()) hook(event, db, name);
}

}  // namespace kxp
