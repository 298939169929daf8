/*
 * Serves the Win32 registry calls from three key trees in memory, each backed by one hive file. A
 * call that works on a key takes the lock in R() and uses Resolve to turn its HKEY into a hive
 * index and a path of names; Resolve also reloads the hive if its file has changed. The call then
 * walks the tree from the root along that path. Changes go through Mutate, which edits a copy and
 * adopts it once it is on disk. Handles hold paths and not pointers, because reloads and changes
 * replace the tree.
 */
#include <win/FileSystem.h>
#include <win/HiveFile.h>
#include <win/MessageBox.h>
#include <win/Registry.h>

#include "Internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using kxp::hive::Key;
using kxp::hive::Value;
using kxp::win::CompareNoCase;
using kxp::win::EqualNoCase;

// 256 * 1048576 = 268435456 bytes. A file reported as too big (EFBIG) is handled as damaged and
// set aside, unlike other read errors, which leave it in place.
constexpr std::size_t kMaxHiveBytes = 256u << 20;
constexpr int kHiveCount = 3;
// The order must match the indexes that HiveOfRoot returns.
const char* const kHiveFiles[kHiveCount] = {"HKEY_CLASSES_ROOT.hive", "HKEY_CURRENT_USER.hive",
                                            "HKEY_LOCAL_MACHINE.hive"};

// Tells whether a hive file is still the one that was loaded. Device and inode notice a file
// replaced by another of the same size and time. The default object stands for a missing file, so
// a hive without a file compares equal and is not reloaded at each call.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// While writable is false, Mutate refuses changes with ERROR_BADDB. That lasts until EnsureLoaded
// sees a different stamp and tries the file again.
struct Hive {
  bool loaded = false;
  bool writable = true;
  FileStamp stamp;
  Key root;
};

// An empty path is the hive root. Because the key is looked up by name at each use, a handle to a
// deleted key yields ERROR_KEY_DELETED, and works again if a key with the same path is created.
struct Handle {
  int hive = 0;
  std::vector<std::wstring> path;  // stored spelling of each key name
  REGSAM access = 0;
};

// The fields are used with the mutex held. It is recursive because Report opens a message box
// under the lock: a registry call made on the same thread meanwhile does not block on itself.
struct Registry {
  std::recursive_mutex mutex;
  bool folderKnown = false;
  std::string folder;
  Hive hives[kHiveCount];
  std::unordered_map<std::uintptr_t, Handle> handles;
  std::uintptr_t nextHandle = 0x10000;
  std::wstring lastProblem;
};

Registry& R() {
  static Registry* r = new Registry;  // outlives static destructors of callers
  return *r;
}

// The result is kept, so a later change of the environment variable has no effect until
// RegistryReloadForTesting clears folderKnown. The caller holds the lock.
std::string Folder() {
  Registry& r = R();
  if (!r.folderKnown) {
    const char* env = std::getenv("KX_REGISTRY_DIR");
    r.folder = (env && *env) ? std::string(env) : kxp::win::NativePath(kxp::ConfigFolder()) + "/registry";
    r.folderKnown = true;
  }
  return r.folder;
}

std::string HivePath(int hive) { return Folder() + "/" + kHiveFiles[hive]; }

// A stat call that fails for whatever reason gives the same stamp as a missing file.
FileStamp StampOf(const std::string& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

std::uint64_t NowFileTime() {
  // One second is 10000000 intervals. For tv_sec 1 and tv_nsec 500 the sum is 10000000 + 5 +
  // 116444736000000000 = 116444736010000005.
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // 100 ns intervals between 1601-01-01 and 1970-01-01.
  return static_cast<std::uint64_t>(ts.tv_sec) * 10000000ull + static_cast<std::uint64_t>(ts.tv_nsec / 100) +
         116444736000000000ull;
}

// Used for problems found while loading. A failed write in Mutate sets lastProblem without a
// message box, since its caller gets an error code.
void Report(const std::wstring& text) {
  R().lastProblem = text;
  MessageBoxW(nullptr, text.c_str(), L"Registry", MB_OK | MB_ICONWARNING);
}

// Removes temporary files that an interrupted write left behind (older than a
// minute, so a write in progress in another process is not disturbed).
void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  // The prefix contains the full hive file name, so temporaries of the other hives are left alone.
  const std::string prefix = fileName + ".tmp.";
  const time_t now = ::time(nullptr);
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string full = folder + "/" + name;
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) ::unlink(full.c_str());
  }
  ::closedir(d);
}

// Takes the first free name, ".corrupt-1", then ".corrupt-2" and so on, so damaged files set aside
// earlier are kept. An empty result means the file could not be moved.
std::string SetAside(const std::string& path) {
  for (int n = 1; n < 100000; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    // link() never replaces an existing file; then drop the old name.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return target;
    }
    // EEXIST means the name is taken, so the next number is tried. On other errors, such as a file
    // system without hard links, a rename is the fallback.
    if (errno != EEXIST) {
      if (::rename(path.c_str(), target.c_str()) == 0) return target;
      return {};
    }
  }
  return {};
}

// Makes sure the hive's tree matches its file. Called with the lock held at
// the start of every operation.
void EnsureLoaded(int index) {
  Hive& h = R().hives[index];
  const std::string path = HivePath(index);
  FileStamp stamp = StampOf(path);
  // The usual way out: as long as the file is unchanged, a call costs one stat.
  if (h.loaded && stamp == h.stamp) return;
  const bool firstLoad = !h.loaded;
  // The state is set before the file is read, so it also holds when reading fails. A bad file is
  // then read and reported once and not at each call, until its stamp changes.
  h.loaded = true;
  h.writable = true;
  h.root = Key{};
  h.stamp = stamp;
  if (firstLoad) RemoveStaleTemporaries(Folder(), kHiveFiles[index]);
  if (!stamp.exists) return;
  std::string bytes;
  int err = kxp::win::ReadWholeFile(path, bytes, kMaxHiveBytes);
  const std::wstring wpath = kxp::win::WidePath(path);
  // EFBIG is let through to the branch for damaged files below. Other errors may pass, so the file
  // stays where it is and is protected from being overwritten.
  if (err != 0 && err != EFBIG) {
    h.writable = false;
    Report(L"The registry file \"" + wpath + L"\" cannot be read (" + kxp::win::FromUtf8(std::strerror(err)) +
           L"); its settings are not available and changes are refused.");
    return;
  }
  kxp::hive::DecodeStatus status =
      err == EFBIG ? kxp::hive::DecodeStatus::BadLength : kxp::hive::Decode(bytes, h.root);
  if (status == kxp::hive::DecodeStatus::Ok) return;
  if (status == kxp::hive::DecodeStatus::NewerVersion) {
    // Without this the next change would replace the newer file with data in the older format.
    h.writable = false;
    Report(L"The registry file \"" + wpath + L"\" was written by a newer version; it is left unchanged and its "
           L"settings are not available.");
    return;
  }
  std::string aside = SetAside(path);
  // The path is normally free after the move, so the stamp must be taken again. With the old one
  // the next call would see a difference and load again.
  h.stamp = StampOf(path);
  std::wstring text = L"The registry file \"" + wpath + L"\" is damaged (" +
                      kxp::hive::DecodeStatusText(status) + L")";
  if (aside.empty()) {
    // The damaged file is still in place, and a write would destroy it.
    h.writable = false;
    text += L" and could not be set aside; changes are refused.";
  } else {
    text += L"; it was set aside as \"" + kxp::win::WidePath(aside) + L"\" and the settings start empty.";
  }
  Report(text);
}

// Returns the index into kHiveFiles, or -1 for a value that must be looked up in the handle table.
int HiveOfRoot(HKEY key) {
  auto v = reinterpret_cast<std::uintptr_t>(key);
  if (v == 0x80000000u) return 0;
  if (v == 0x80000001u) return 1;
  if (v == 0x80000002u) return 2;
  return -1;
}

// Must run before a caller takes a reference into the tree, because EnsureLoaded may replace the
// tree. Predefined roots get full access and need no entry in the table. Whether the key still
// exists is not checked here; callers do that with FindPath.
LONG Resolve(HKEY key, Handle& out) {
  int root = HiveOfRoot(key);
  if (root >= 0) {
    out = Handle{root, {}, KEY_ALL_ACCESS};
    EnsureLoaded(root);
    return ERROR_SUCCESS;
  }
  auto it = R().handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == R().handles.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  EnsureLoaded(out.hive);
  return ERROR_SUCCESS;
}

// A binary search, which needs the subkeys sorted by CompareNoCase; RegCreateKeyExW inserts new
// keys in that order. lower_bound gives the first name that is not smaller, so the second test
// decides whether it is a match.
Key* FindChild(Key& parent, std::wstring_view name) {
  auto it = std::lower_bound(parent.subkeys.begin(), parent.subkeys.end(), name,
                             [](const Key& k, std::wstring_view n) { return CompareNoCase(k.name, n) < 0; });
  if (it != parent.subkeys.end() && EqualNoCase(it->name, name)) return &*it;
  return nullptr;
}

// An empty path gives the root itself. The pointer is good until the tree is replaced or a list of
// keys along the path changes.
Key* FindPath(Key& root, const std::vector<std::wstring>& path) {
  Key* k = &root;
  for (const std::wstring& part : path) {
    k = FindChild(*k, part);
    if (!k) return nullptr;
  }
  return k;
}

// Values stand in the order they were added and not sorted, so this search is linear.
Value* FindValue(Key& key, std::wstring_view name) {
  for (Value& v : key.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

// Splits "a\b\c" into its names. A trailing '\' is ignored; a leading one or
// an empty name in between is a bad path.
LONG SplitSubKey(LPCWSTR subKey, std::vector<std::wstring>& parts) {
  parts.clear();
  if (subKey == nullptr || *subKey == L'\0') return ERROR_SUCCESS;
  std::wstring_view s(subKey);
  // Just one '\' is dropped: "a\b\" gives "a" and "b". A path that is a single '\' becomes empty
  // here and is refused below as an empty name.
  if (s.back() == L'\\') s.remove_suffix(1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = s.find(L'\\', start);
    std::wstring_view part = s.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (kxp::win::Utf16Units(part) > kxp::hive::kMaxKeyNameUnits) return ERROR_INVALID_PARAMETER;
    parts.emplace_back(part);
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// Turns generic rights into the specific KEY_ bits that the later checks test. The two WOW64 bits
// are dropped because they select a registry view and grant nothing.
REGSAM NormalizeAccess(REGSAM desired) {
  REGSAM a = desired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  if (a & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= KEY_ALL_ACCESS;
  if (a & GENERIC_READ) a |= KEY_READ;
  if (a & GENERIC_WRITE) a |= KEY_WRITE;
  if (a & GENERIC_EXECUTE) a |= KEY_EXECUTE;
  return a;
}

// The handle value is a number and points to nothing: the first is 0x10000, the next 0x10008.
// Numbers of closed handles are not taken up again, so a stale handle is not mistaken for a newer
// one.
HKEY NewHandle(int hive, std::vector<std::wstring> path, REGSAM access) {
  Registry& r = R();
  std::uintptr_t id = r.nextHandle;
  r.nextHandle += 8;
  r.handles[id] = Handle{hive, std::move(path), access};
  return reinterpret_cast<HKEY>(id);
}

// Applies a change to a copy of the hive, writes the copy to the hive file and
// keeps it only when the write succeeded.
LONG Mutate(int index, const std::function<LONG(Key& root)>& change) {
  // The caller must have run Resolve, so that the tree matches the file. The change gets the root
  // of the copy and must find its key there again, as a pointer into the live tree would alter the
  // wrong one. Each change copies and writes the whole hive, so its cost grows with the size of
  // the hive.
  Hive& h = R().hives[index];
  if (!h.writable) return ERROR_BADDB;
  Key copy = h.root;
  LONG rc = change(copy);
  // An error from the change drops the copy; neither the file nor the tree is touched.
  if (rc != ERROR_SUCCESS) return rc;
  const std::string folder = Folder();
  int err = kxp::win::MakeFolders(folder);
  const std::string path = HivePath(index);
  // Mode 0600 lets the owner alone read and write the file.
  if (err == 0) err = kxp::win::WriteFileAtomic(path, kxp::hive::Encode(copy), 0600);
  if (err != 0) {
    R().lastProblem = L"The registry file \"" + kxp::win::WidePath(path) + L"\" cannot be written (" +
                      kxp::win::FromUtf8(std::strerror(err)) + L").";
    return err == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE;
  }
  // Pointers and references into the old tree are invalid from here on.
  h.root = std::move(copy);
  // Without the new stamp the next call would take this write for a change from outside and load
  // the file again.
  h.stamp = StampOf(path);
  return ERROR_SUCCESS;
}

bool IsStringKind(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Hands a stored value to the caller by the RegQueryValueEx rules.
LONG CopyValueOut(const Value& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  const auto size = static_cast<DWORD>(v.data.size());
  // A null data pointer asks for the size. Callers use it to find out how large a buffer they
  // need.
  if (data == nullptr) {
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  }
  // Nothing is copied into a buffer that is too small: with 10 bytes stored and room for 4, the
  // caller gets ERROR_MORE_DATA and the size 10. The type has been set by then.
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (IsStringKind(v.type)) {
    const std::size_t units = v.data.size() / 2;
    std::wstring text = kxp::win::FromUtf16(reinterpret_cast<const std::uint8_t*>(v.data.data()), units);
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    // Convenience beyond Win32: when the buffer has room, the text is ended
    // with a null even if the stored data has none.
    if ((units + 1) * 2 <= *dataSize && (text.empty() || text.back() != L'\0'))
      reinterpret_cast<wchar_t*>(data)[text.size()] = L'\0';
  } else {
    std::memcpy(data, v.data.data(), v.data.size());
  }
  *dataSize = size;
  return ERROR_SUCCESS;
}

void PutFileTime(PFILETIME out, std::uint64_t t) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
  out->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

// Takes both paths by reference and leaves them alone, so the base path of a handle can still be
// used afterwards.
std::vector<std::wstring> Join(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b) {
  std::vector<std::wstring> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle base;
  LONG rc = Resolve(key, base);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::wstring> parts;
  rc = SplitSubKey(subKey, parts);
  if (rc != ERROR_SUCCESS) return rc;
  Key& root = R().hives[base.hive].root;
  // The handle outlives its key, so the base path may be gone. This check also makes sure that k
  // below is not null.
  if (!FindPath(root, base.path)) return ERROR_KEY_DELETED;
  std::vector<std::wstring> path = base.path;
  Key* k = FindPath(root, path);
  for (const std::wstring& part : parts) {
    k = FindChild(*k, part);
    if (!k) return ERROR_FILE_NOT_FOUND;
    // Stores the spelling from the tree and not the one the caller typed.
    path.push_back(k->name);
  }
  *result = NewHandle(base.hive, std::move(path), NormalizeAccess(desired));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM desired,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle base;
  LONG rc = Resolve(key, base);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::wstring> parts;
  rc = SplitSubKey(subKey, parts);
  if (rc != ERROR_SUCCESS) return rc;
  Key& root = R().hives[base.hive].root;
  Key* k = FindPath(root, base.path);
  if (!k) return ERROR_KEY_DELETED;
  std::vector<std::wstring> path = base.path;
  // Counts the leading names that exist. For "A\B\C" with just "A" present it ends at 1, k is "A",
  // and "B" and "C" are created below.
  std::size_t existing = 0;
  for (; existing < parts.size(); ++existing) {
    Key* child = FindChild(*k, parts[existing]);
    if (!child) break;
    k = child;
    path.push_back(k->name);
  }
  // Also reached with an empty subKey, which opens the base key again. Opening needs no
  // KEY_CREATE_SUB_KEY right, so that check comes later.
  if (existing == parts.size()) {
    *result = NewHandle(base.hive, std::move(path), NormalizeAccess(desired));
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  }
  if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  const bool makeVolatile = (options & REG_OPTION_VOLATILE) != 0;
  // A lasting key may not hang below a volatile one.
  if (k->isVolatile && !makeVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
  const std::vector<std::wstring> parentPath = path;
  rc = Mutate(base.hive, [&](Key& copy) {
    // k points into the live tree, so the parent is looked up again in the copy. It must be there,
    // since the lock has been held since the walk above.
    Key* parent = FindPath(copy, parentPath);
    const std::uint64_t now = NowFileTime();
    for (std::size_t i = existing; i < parts.size(); ++i) {
      Key fresh;
      fresh.name = parts[i];
      fresh.lastWrite = now;
      fresh.isVolatile = makeVolatile;
      // Inserting at the lower bound keeps the subkeys sorted, which FindChild depends on.
      auto pos = std::lower_bound(parent->subkeys.begin(), parent->subkeys.end(), fresh.name,
                                  [](const Key& a, const std::wstring& n) { return CompareNoCase(a.name, n) < 0; });
      parent->lastWrite = now;
      // An insert can move the neighbours in memory, so the pointer comes from its result. The
      // next round inserts into the new key's own list, which leaves the new key where it is.
      parent = &*parent->subkeys.insert(pos, std::move(fresh));
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  for (std::size_t i = existing; i < parts.size(); ++i) path.push_back(parts[i]);
  *result = NewHandle(base.hive, std::move(path), NormalizeAccess(desired));
  if (disposition) *disposition = REG_CREATED_NEW_KEY;
  return ERROR_SUCCESS;
}

// MAXIMUM_ALLOWED becomes KEY_ALL_ACCESS in NormalizeAccess, so the handle passes the later access
// checks.
LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegOpenKeyExW(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  // RegCreateKeyExW refuses a null subKey; the empty string makes it open the given key instead.
  return RegCreateKeyExW(key, subKey ? subKey : L"", 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined roots have no entry in the handle table, so there is nothing to remove and closing
  // them succeeds.
  if (HiveOfRoot(key) >= 0) return ERROR_SUCCESS;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  return R().handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY key) {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  // Changes are written through; flushing only checks the handle.
  return Resolve(key, h);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Key* k = FindPath(R().hives[h.hive].root, h.path);
  if (!k) return ERROR_KEY_DELETED;
  // A null name and an empty one mean the same: the unnamed default value of the key.
  Value* v = FindValue(*k, valueName ? valueName : L"");
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyValueOut(*v, type, data, dataSize);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  std::wstring name = valueName ? valueName : L"";
  if (kxp::win::Utf16Units(name) > kxp::hive::kMaxValueNameUnits) return ERROR_INVALID_PARAMETER;
  // Input is checked and converted before the lock is taken, so bad arguments return without
  // touching a hive.
  std::string stored;
  if (IsStringKind(type)) {
    if (dataSize % 2 != 0) return ERROR_INVALID_PARAMETER;
    kxp::win::AppendUtf16(stored, std::wstring_view(reinterpret_cast<const wchar_t*>(data), dataSize / 2));
  } else if (dataSize) {
    stored.assign(reinterpret_cast<const char*>(data), dataSize);
  }
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!FindPath(R().hives[h.hive].root, h.path)) return ERROR_KEY_DELETED;
  return Mutate(h.hive, [&](Key& copy) {
    Key* k = FindPath(copy, h.path);
    // An existing value keeps its position and the spelling of its name; just type and data
    // change. Moving `stored` is fine because Mutate runs the change at most once.
    if (Value* v = FindValue(*k, name)) {
      v->type = type;
      v->data = std::move(stored);
    } else {
      k->values.push_back(Value{name, type, std::move(stored)});
    }
    k->lastWrite = NowFileTime();
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Key* k = FindPath(R().hives[h.hive].root, h.path);
  if (!k) return ERROR_KEY_DELETED;
  const std::wstring name = valueName ? valueName : L"";
  // Checked before Mutate because the change hands the result of find_if straight to erase, which
  // must not receive the end iterator.
  if (!FindValue(*k, name)) return ERROR_FILE_NOT_FOUND;
  return Mutate(h.hive, [&](Key& copy) {
    Key* c = FindPath(copy, h.path);
    c->values.erase(std::find_if(c->values.begin(), c->values.end(),
                                 [&](const Value& v) { return EqualNoCase(v.name, name); }));
    c->lastWrite = NowFileTime();
    return ERROR_SUCCESS;
  });
}

namespace {

// The checks below test with a plain bit-and, so one of these rights is enough.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;

// Deletes the key at base + subKey. `tree` removes the subkeys too; without it
// a key that has subkeys is refused (ERROR_ACCESS_DENIED, as Win32).
LONG DeleteKey(HKEY key, LPCWSTR subKey, bool tree) {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & kWriteRights)) return ERROR_ACCESS_DENIED;
  std::vector<std::wstring> parts;
  rc = SplitSubKey(subKey, parts);
  if (rc != ERROR_SUCCESS) return rc;
  Key& root = R().hives[h.hive].root;
  if (!FindPath(root, h.path)) return ERROR_KEY_DELETED;
  // With an empty subKey the target is the handle's own key. The handle stays in the table and
  // yields ERROR_KEY_DELETED from then on.
  std::vector<std::wstring> target = Join(h.path, parts);
  Key* k = FindPath(root, target);
  if (!k) return ERROR_FILE_NOT_FOUND;
  // Must come before the change, which uses target.end() - 1 and target.back() and so needs at
  // least one name.
  if (target.empty()) return ERROR_ACCESS_DENIED;  // a hive root cannot go
  if (!tree && !k->subkeys.empty()) return ERROR_ACCESS_DENIED;
  return Mutate(h.hive, [&](Key& copy) {
    std::vector<std::wstring> parentPath(target.begin(), target.end() - 1);
    Key* parent = FindPath(copy, parentPath);
    auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                           [&](const Key& c) { return EqualNoCase(c.name, target.back()); });
    // The subkeys are part of the key object, so erasing it removes the whole branch.
    parent->subkeys.erase(it);
    parent->lastWrite = NowFileTime();
    return ERROR_SUCCESS;
  });
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, subKey, false);
}

// The access and reserved arguments have no influence on the result.
LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM, DWORD) { return RegDeleteKeyW(key, subKey); }

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  if (subKey != nullptr && *subKey != L'\0') return DeleteKey(key, subKey, true);
  // Without a subkey: empty the key itself (its values and subkeys).
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & kWriteRights)) return ERROR_ACCESS_DENIED;
  // The key itself stays, so a hive root is accepted here, unlike in DeleteKey.
  if (!FindPath(R().hives[h.hive].root, h.path)) return ERROR_KEY_DELETED;
  return Mutate(h.hive, [&](Key& copy) {
    Key* k = FindPath(copy, h.path);
    k->values.clear();
    k->subkeys.clear();
    k->lastWrite = NowFileTime();
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                      LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime) {
  if (name == nullptr || nameLength == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  Key* k = FindPath(R().hives[h.hive].root, h.path);
  if (!k) return ERROR_KEY_DELETED;
  // The index follows the sorted order of the subkeys. After a delete the later keys move down by
  // one, so a loop that deletes while counting up would skip keys.
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const Key& sub = k->subkeys[index];
  if (!kxp::win::CopyOut(sub.name, name, *nameLength)) return ERROR_MORE_DATA;
  *nameLength = static_cast<DWORD>(sub.name.size());
  // Keys here have no class, so the caller gets an empty string of length 0.
  if (keyClass && classLength && *classLength > 0) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  PutFileTime(lastWriteTime, sub.lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (valueName == nullptr || valueNameLength == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Key* k = FindPath(R().hives[h.hive].root, h.path);
  if (!k) return ERROR_KEY_DELETED;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  // Values come in the order they were added, not by name.
  const Value& v = k->values[index];
  if (!kxp::win::CopyOut(v.name, valueName, *valueNameLength)) return ERROR_MORE_DATA;
  *valueNameLength = static_cast<DWORD>(v.name.size());
  // The name has already been handed over, so ERROR_MORE_DATA from here concerns the data. A
  // caller can tell the two cases apart by the data size, which is then the size needed.
  return CopyValueOut(v, type, data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                         PFILETIME lastWriteTime) {
  if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Handle h;
  LONG rc = Resolve(key, h);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(h.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Key* k = FindPath(R().hives[h.hive].root, h.path);
  if (!k) return ERROR_KEY_DELETED;
  if (keyClass && classLength && *classLength > 0) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(k->subkeys.size());
  if (values) *values = static_cast<DWORD>(k->values.size());
  // The maxima stay 0 for a key without subkeys or values. Name lengths count characters without
  // the ending null, while the data length counts bytes.
  std::size_t maxSub = 0, maxName = 0, maxData = 0;
  for (const Key& s : k->subkeys) maxSub = std::max(maxSub, s.name.size());
  for (const Value& v : k->values) {
    maxName = std::max(maxName, v.name.size());
    maxData = std::max(maxData, v.data.size());
  }
  if (maxSubKeyLength) *maxSubKeyLength = static_cast<DWORD>(maxSub);
  if (maxClassLength) *maxClassLength = 0;
  if (maxValueNameLength) *maxValueNameLength = static_cast<DWORD>(maxName);
  if (maxValueLength) *maxValueLength = static_cast<DWORD>(maxData);
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  PutFileTime(lastWriteTime, k->lastWrite);
  return ERROR_SUCCESS;
}

namespace kxp {

std::wstring RegistryFolder() {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  return win::WidePath(Folder());
}

std::wstring RegistryLastProblem() {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  // Holds the latest problem. A later success does not clear it.
  return R().lastProblem;
}

void RegistryReloadForTesting() {
  std::lock_guard<std::recursive_mutex> lock(R().mutex);
  Registry& r = R();
  // The folder is worked out again at the next use, so a changed KX_REGISTRY_DIR takes effect.
  r.folderKnown = false;
  r.lastProblem.clear();
  // A fresh Hive counts as not loaded, so the next call reads the file again. Open handles stay in
  // the table and are then looked up in the new trees.
  for (Hive& h : r.hives) h = Hive{};
}

}  // namespace kxp
