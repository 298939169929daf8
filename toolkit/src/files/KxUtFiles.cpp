#include <toolkit/KxUtFiles.h>

#include <gdi/TreeCtrl.h>
#include <mfc/FolderBrowser.h>
#include <mfc/Guid.h>
#include <mfc/Wnd.h>
#include <win/FileSystem.h>
#include <win/Profile.h>
#include <win/ShellFileOperation.h>
#include <win/WinError.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path cut into drive, folder (with its trailing separator), base name and
// extension (with its '.').
struct PathParts {
  std::wstring drive, dir, base, ext;
};

PathParts Split(LPCWSTR path) {
  PathParts parts;
  std::wstring p = path ? path : L"";
  std::size_t start = 0;
  if (p.size() >= 2 && p[1] == L':') {
    parts.drive = p.substr(0, 2);
    start = 2;
  }
  std::size_t lastSep = p.find_last_of(L"\\/");
  std::size_t nameStart = start;
  if (lastSep != std::wstring::npos && lastSep >= start) {
    parts.dir = p.substr(start, lastSep + 1 - start);
    nameStart = lastSep + 1;
  }
  std::wstring name = p.substr(nameStart);
  std::size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos) {
    parts.base = name;
  } else {
    parts.base = name.substr(0, dot);
    parts.ext = name.substr(dot);
  }
  return parts;
}

bool IsDots(const wchar_t* name) { return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0; }

// A folder that would make a tree operation reach outside what the caller
// named: nothing at all, or the root of the file system.
bool IsUnsafeTreeRoot(LPCWSTR folder) {
  if (!folder) return true;
  std::wstring f = folder;
  while (!f.empty() && std::iswspace(f.back())) f.pop_back();
  while (!f.empty() && IsSeparator(f.back())) f.pop_back();
  return f.empty() || (f.size() == 2 && f[1] == L':');
}

// The start folder that the browse callback selects: one browse at a time.
std::wstring g_browseStartFolder;

int BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED && data == 1) {
    SendMessage(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(g_browseStartFolder.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) {
      SendMessage(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

}  // namespace

CString kxutGetFileExtension(LPCWSTR path) {
  PathParts p = Split(path);
  return CString(p.ext.empty() ? L"" : p.ext.c_str() + 1);
}

CString kxutGetFileNameExt(LPCWSTR path) {
  PathParts p = Split(path);
  return CString((p.base + p.ext).c_str());
}

CString kxutChangeExt(LPCWSTR path, LPCWSTR extension) {
  PathParts p = Split(path);
  std::wstring out = p.drive + p.dir + p.base;
  if (extension) {
    if (extension[0] != L'.') out += L'.';
    out += extension;
  }
  return CString(out.c_str());
}

CString kxutStripExtension(LPCWSTR path) {
  PathParts p = Split(path);
  return CString((p.drive + p.dir + p.base).c_str());
}

CString kxutGetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPCWSTR iniFile) {
  std::vector<wchar_t> buffer(4096, L'\0');
  GetPrivateProfileStringW(section, key, defaultValue ? defaultValue : L"", buffer.data(), DWORD(buffer.size()),
                           iniFile);
  buffer.back() = L'\0';
  return CString(buffer.data());
}

double kxutGetPrivateProfileDouble(LPCWSTR section, LPCWSTR key, double defaultValue, LPCWSTR iniFile) {
  std::vector<wchar_t> buffer(4096, L'\0');
  GetPrivateProfileStringW(section, key, L"", buffer.data(), DWORD(buffer.size()), iniFile);
  buffer.back() = L'\0';
  // A leading number; anything after it is ignored.
  double value = 0.0;
  if (std::swscanf(buffer.data(), L"%lg", &value) != 1) return defaultValue;
  return value;
}

BOOL kxutWritePrivateProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR iniFile) {
  CString text;
  text.Format(L"%d", value);
  return WritePrivateProfileStringW(section, key, text, iniFile);
}

BOOL kxutWritePrivateProfileDouble(LPCWSTR section, LPCWSTR key, double value, LPCWSTR iniFile) {
  CString text;
  text.Format(L"%lg", value);
  return WritePrivateProfileStringW(section, key, text, iniFile);
}

BOOL kxutCreateFolder(LPCWSTR folder) {
  if (!folder) return FALSE;  // no path: refused rather than read through null
  if (CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return TRUE;
  if (GetLastError() != ERROR_PATH_NOT_FOUND) return FALSE;
  // Climb separator by separator until one level can be made, then make the levels below.
  // The climb cuts at "/" as well as at "\\": "/" is this platform's own separator, and a
  // climb at "\\" alone finds no level to cut in such a path, so a folder whose parent is
  // missing would never be made (FALSE for every nested folder of a real path).
  std::wstring path = folder;
  if (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  std::vector<std::wstring> pending;
  for (;;) {
    std::size_t sep = path.find_last_of(L"\\/");
    if (sep == std::wstring::npos) return FALSE;
    pending.insert(pending.begin(), path.substr(sep));
    path.erase(sep);
    if (CreateDirectoryW(path.c_str(), nullptr)) break;
  }
  for (const std::wstring& part : pending) {
    path += part;
    if (!CreateDirectoryW(path.c_str(), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL kxutRemoveFolderWithFiles(LPCWSTR folder) {
  // Nothing, or the root, would list and delete the whole file system.
  if (IsUnsafeTreeRoot(folder)) return FALSE;
  if (RemoveDirectoryW(folder)) return TRUE;
  const DWORD attributes = GetFileAttributesW(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A link to a folder: the link goes; following it would delete files
    // outside the tree named.
    return DeleteFileW(folder);
  }
  const std::wstring base = folder;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((base + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  bool ok = true;
  do {
    if (IsDots(data.cFileName)) continue;
    const std::wstring path = base + L"\\" + data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link goes as a link: following it would delete files outside
      // this tree.
      ok = DeleteFileW(path.c_str()) || RemoveDirectoryW(path.c_str());
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ok = kxutRemoveFolderWithFiles(path.c_str()) != FALSE;
    } else {
      ok = DeleteFileW(path.c_str()) != FALSE;
    }
  } while (ok && FindNextFileW(find, &data));
  FindClose(find);
  if (!ok) return FALSE;
  return RemoveDirectoryW(folder);
}

BOOL kxutCopyFolderWithFiles(LPCWSTR source, LPCWSTR target, int aborted) {
  if (!source || !target) return FALSE;  // nothing to copy: refused rather than read through null
  // The shell takes double-null-terminated lists in buffers of 264 characters.
  constexpr std::size_t kBuffer = 264;
  // A longer path would overrun the buffer: refused.
  if (std::wcslen(source) > kBuffer - 2 || std::wcslen(target) > kBuffer - 2) return FALSE;
  wchar_t from[kBuffer] = {};
  wchar_t to[kBuffer] = {};
  std::wcscpy(from, source);
  std::wcscpy(to, target);
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_COPY;
  op.pFrom = from;
  op.pTo = to;
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  op.fAnyOperationsAborted = aborted;  // overwritten by the shell; changes nothing
  return SHFileOperationW(&op) == 0;
}

BOOL kxutGetFoldersList(LPCWSTR folder, CStringArray& names) {
  names.RemoveAll();
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((std::wstring(folder ? folder : L"") + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return TRUE;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDots(data.cFileName)) names.Add(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return TRUE;
}

BOOL kxutGetFilesList(LPCWSTR folder, CStringArray& names, LPCWSTR mask) {
  names.RemoveAll();
  WIN32_FIND_DATAW data{};
  HANDLE find =
      FindFirstFileW((std::wstring(folder ? folder : L"") + (mask ? mask : L"")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.Add(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return TRUE;
}

BOOL kxutGetFilesListRecursively(LPCWSTR folder, LPCWSTR mask, CStringArray& paths) {
  const std::wstring base = folder ? folder : L"";
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((base + (mask ? mask : L"")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  do {
    if (IsDots(data.cFileName)) continue;
    const std::wstring path = base + data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Linked folders are not entered: a link back up the tree would recurse
      // until the stack overflows.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        kxutGetFilesListRecursively((path + L"\\").c_str(), mask, paths);
      }
    } else {
      paths.Add(path.c_str());
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return TRUE;
}

BOOL kxedGetFolder(CString& result, LPCWSTR title, CWnd* owner, LPCWSTR rootFolder, LPCWSTR startFolder) {
  PIDLIST_ABSOLUTE root = (rootFolder && *rootFolder) ? ILCreateFromPathW(rootFolder) : nullptr;
  BROWSEINFOW bi{};
  bi.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  bi.pidlRoot = root;
  bi.lpszTitle = title;
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
  bi.lpfn = &BrowseCallback;
  if (startFolder && *startFolder) {
    g_browseStartFolder = startFolder;
    bi.lParam = 1;
  } else {
    g_browseStartFolder.clear();
  }
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  if (root) ILFree(root);
  if (!chosen) {
    result.Empty();
    return FALSE;
  }
  wchar_t path[MAX_PATH];
  BOOL ok = SHGetPathFromIDListW(chosen, path);
  ILFree(chosen);
  if (!ok) return FALSE;
  result = path;
  return TRUE;
}

int kxedExpandTreeNode(CTreeCtrl* tree, TreeNodeTag* item, UINT code) {
  if (!tree || !item) return 0;
  HTREEITEM child = tree->GetChildItem(item);
  if (!child) return 0;
  tree->Expand(item, code);
  for (; child; child = tree->GetNextSiblingItem(child)) kxedExpandTreeNode(tree, child, code);
  return 0;
}
