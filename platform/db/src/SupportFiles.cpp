/*
 * Finds a support file by its plain name in an ordered list of folders: those in the
 * KX_SUPPORT_PATH variable first, then the running program's folder, then that of the library
 * holding this code. SupportFolders builds the list afresh on each call, and FindSupportFile takes
 * the first readable regular file in it. A folder that can't be determined is left out, and a
 * failed search gives an empty string.
 */
#include <db/SupportFiles.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <mfc/Utf16.h>

namespace kxp {

namespace {

namespace fs = std::filesystem;

// The slash is kept only for a file right under the root: "/app" gives "/", "/opt/kx/app" gives
// "/opt/kx".
std::wstring folderOf(const std::string& utf8File) {
  const std::string::size_type slash = utf8File.rfind('/');
  if (slash == std::string::npos) return std::wstring();
  return Utf8ToWide(std::string_view(utf8File).substr(0, slash == 0 ? 1 : slash));
}

std::wstring programFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::wstring();
  return folderOf(exe.string());
}

// dladdr names the module that holds FindSupportFile. If its path can't be resolved, the path as
// loaded serves instead.
std::wstring libraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&FindSupportFile), &info) == 0 || info.dli_fname == nullptr) return std::wstring();
  std::error_code ec;
  const fs::path lib = fs::canonical(info.dli_fname, ec);
  return folderOf(ec ? std::string(info.dli_fname) : lib.string());
}

void addFolder(std::vector<std::wstring>& out, const std::wstring& folder) {
  if (folder.empty()) return;
  for (const std::wstring& f : out)
    if (f == folder) return;
  out.push_back(folder);
}

// Refusing separators and dot names keeps the search inside the listed folders.
bool isPlainName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return false;
  const std::wstring_view n(name);
  if (n == L"." || n == L"..") return false;
  return n.find_first_of(L"/\\") == std::wstring_view::npos;
}

}  // namespace

std::vector<std::wstring> SupportFolders() {
  std::vector<std::wstring> out;
  if (const char* env = std::getenv("KX_SUPPORT_PATH")) {
    std::string_view rest(env);
    while (!rest.empty()) {
      const std::string_view::size_type colon = rest.find(':');
      // Without a colon, substr takes all that remains; "a::b" gives "a", a skipped empty part,
      // then "b".
      const std::string_view part = rest.substr(0, colon);
      if (!part.empty()) addFolder(out, Utf8ToWide(part));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  const std::wstring program = programFolder();
  if (!program.empty()) {
    addFolder(out, program + L"/support");
    addFolder(out, program);
  }
  const std::wstring library = libraryFolder();
  if (!library.empty()) {
    addFolder(out, library + L"/support");
    addFolder(out, library);
  }
  return out;
}

CString FindSupportFile(const wchar_t* name) {
  if (!isPlainName(name)) return CString();
  for (const std::wstring& folder : SupportFolders()) {
    const std::wstring candidate = folder + L"/" + name;
    const std::string path = WideToUtf8(candidate);
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec) || ec) continue;
    if (::access(path.c_str(), R_OK) != 0) continue;
    return CString(candidate.c_str());
  }
  return CString();
}

}  // namespace kxp
