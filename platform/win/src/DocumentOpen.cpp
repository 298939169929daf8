// Opening addresses and documents through the desktop's opener.
#include <win/DocumentOpen.h>
#include <win/Process.h>

#include "Internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kxp {
namespace {

// Made at first use, so it can be set from another file's static initialisation.
DocumentOpenerHook& Hook() {
  static DocumentOpenerHook hook;
  return hook;
}

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The scheme of "scheme:..." in lower case, empty when the text has none (a
// one-letter scheme is a drive).
std::wstring SchemeOf(const std::wstring& s) {
  const std::size_t colon = s.find(L':');
  if (colon == std::wstring::npos || colon < 2 || !IsLetter(s[0])) return {};
  std::wstring scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = s[i];
    // One character outside this set makes the whole text a path: "my file:x" fails at the space.
    if (!(IsLetter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.')) return {};
    scheme += (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
  }
  return scheme;
}

// Tries the PATH folders in order and returns the first xdg-open that may be run. The two standard
// folders stand in only when PATH is unset, not when it is empty.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/xdg-open";
    // An empty entry, as between two colons, would name the root folder here and is skipped.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

// Checks run from the text to the disk: control characters, then the scheme, then the file itself.
// An accepted address keeps its text, an accepted path becomes absolute; resolved may be null and
// is written only on Ok.
OpenDocumentStatus ClassifyDocumentTarget(const std::wstring& target, std::wstring* resolved) {
  if (target.empty()) return OpenDocumentStatus::Empty;
  for (wchar_t c : target)
    if (c < 0x20 || c == 0x7F) return OpenDocumentStatus::NotAllowed;
  const std::wstring scheme = SchemeOf(target);
  if (!scheme.empty()) {
    for (const wchar_t* ok : {L"http", L"https", L"ftp", L"mailto", L"file"})
      if (scheme == ok) {
        if (resolved) *resolved = target;
        return OpenDocumentStatus::Ok;
      }
    return OpenDocumentStatus::NotAllowed;
  }
  std::string path = win::NativePath(target);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpenDocumentStatus::NotFound;
  // One execute bit is enough to refuse a regular file. Folders are exempt, since there the bit
  // means that they may be entered.
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return OpenDocumentStatus::NotAllowed;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return OpenDocumentStatus::NotAllowed;
  // The opener gets an absolute path, which also cannot begin with a dash and be read as an
  // option.
  if (path[0] != '/') {
    char buf[4096];
    if (::getcwd(buf, sizeof buf) == nullptr) return OpenDocumentStatus::NotFound;
    path = std::string(buf) + "/" + path;
  }
  if (resolved) *resolved = win::WidePath(path);
  return OpenDocumentStatus::Ok;
}

OpenDocumentStatus OpenDocument(const std::wstring& target) {
  std::wstring resolved;
  const OpenDocumentStatus s = ClassifyDocumentTarget(target, &resolved);
  if (s != OpenDocumentStatus::Ok) return s;
  // An installed hook replaces both the PATH search and the process start; its false becomes
  // StartFailed.
  if (Hook()) return Hook()({L"xdg-open", resolved}) ? OpenDocumentStatus::Ok : OpenDocumentStatus::StartFailed;
  const std::string opener = FindOpener();
  if (opener.empty()) return OpenDocumentStatus::NoOpener;
  return StartProcess(win::WidePath(opener), {resolved}, false) == StartStatus::Ok ? OpenDocumentStatus::Ok
                                                                                   : OpenDocumentStatus::StartFailed;
}

void SetDocumentOpenerHook(DocumentOpenerHook hook) { Hook() = std::move(hook); }

}  // namespace kxp
