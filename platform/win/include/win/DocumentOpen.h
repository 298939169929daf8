// Opening a web address or a document with the desktop's opener. Unlike
// ShellExecute this never starts a program named by the target: the target
// must be an address of an allowed scheme, or an existing file or folder
// that is not executable, and it reaches the opener (xdg-open) as its single
// argument through an argument vector, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kxp {

enum class OpenDocumentStatus {
  Ok,
  Empty,          // no target
  NotAllowed,     // an executable, an unknown scheme, or a control character
  NotFound,       // neither an address nor an existing file or folder
  NoOpener,       // no desktop opener on this machine
  StartFailed,    // the opener could not be started
};

// What the target is taken for: an address ("http:", "https:", "ftp:",
// "mailto:", "file:"), a document (existing, not executable), or refused.
OpenDocumentStatus ClassifyDocumentTarget(const std::wstring& target, std::wstring* resolved = nullptr);

// Opens the target without waiting.
OpenDocumentStatus OpenDocument(const std::wstring& target);

// Replaces the start of the opener (tests): the hook receives the argument
// vector (opener name first) and answers whether it started. An empty
// function restores the real start.
using DocumentOpenerHook = std::function<bool(const std::vector<std::wstring>& argv)>;
void SetDocumentOpenerHook(DocumentOpenerHook hook);

}  // namespace kxp
