// Events of the drawing files of a database (saving, DXF export and
// import), for the editor library, which turns them into editor reactor
// notifications and the modules' save message. The database cannot reach
// the editor (it sits above it), so the editor installs the hook.
#pragma once

class ZcDbDatabase;

namespace kxp {

enum class FileEvent {
  kBeginSave,     // name: the intended file name
  kSaveComplete,  // name: the file written
  kAbortSave,
  kBeginDxfOut,
  kDxfOutComplete,
  kAbortDxfOut,
  kBeginDxfIn,
  kDxfInComplete,
  kAbortDxfIn
};

using FileEventHook = void (*)(FileEvent event, ZcDbDatabase* db, const wchar_t* name);

// Installs the hook (null removes it); returns the previous one.
FileEventHook SetFileEventHook(FileEventHook hook);
// Sends an event to the installed hook (nothing without one).
void SendFileEvent(FileEvent event, ZcDbDatabase* db, const wchar_t* name = nullptr);

}  // namespace kxp
