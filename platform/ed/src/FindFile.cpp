// Support-file search.
#include <ed/FindFile.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <cwchar>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}

std::vector<std::wstring>& SearchPath() {
  static std::vector<std::wstring> folders;
  return folders;
}

bool IsFile(const std::filesystem::path& p) {
  // The error_code form reports failure as false where the other overload would throw, for example
  // on a folder without access.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

int zcedFindFile(const wchar_t* fname, wchar_t* result, std::size_t resultLength) {
  if (fname == nullptr || *fname == L'\0' || result == nullptr || resultLength == 0) return RTERROR;
  const std::filesystem::path name(fname);
  std::vector<std::filesystem::path> candidates;
  // Order decides which file wins: the name as given, then the drawing's folder, then the support
  // folders. For a relative name the first means the process's current folder; an absolute name is
  // tried alone.
  candidates.push_back(name);
  if (name.is_relative()) {
    if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase()) {
      const wchar_t* drawing = nullptr;
      if (db->getFilename(drawing) == Zcad::eOk && drawing != nullptr && *drawing != L'\0')
        candidates.push_back(std::filesystem::path(drawing).parent_path() / name);
    }
    for (const std::wstring& folder : kxp::SupportSearchPath())
      if (!folder.empty()) candidates.push_back(std::filesystem::path(folder) / name);
  }
  for (const std::filesystem::path& c : candidates) {
    if (!IsFile(c)) continue;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(c, ec);
    const std::wstring text = (ec ? c : full).lexically_normal().wstring();
    // The terminator needs a place too: ten characters need a resultLength of 11. A match that
    // does not fit ends the search with RTERROR, and later folders are not tried.
    if (text.size() + 1 > resultLength) return RTERROR;
    std::wmemcpy(result, text.c_str(), text.size() + 1);
    return RTNORM;
  }
  return RTERROR;
}

namespace kxp {

void SetSupportSearchPath(const std::vector<std::wstring>& folders) {
  std::lock_guard<std::mutex> lock(PathMutex());
  SearchPath() = folders;
}

std::vector<std::wstring> SupportSearchPath() {
  std::lock_guard<std::mutex> lock(PathMutex());
  // A copy, so zcedFindFile can walk it after the mutex is released.
  return SearchPath();
}

}  // namespace kxp
