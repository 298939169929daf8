// Registered string tables and the process-wide current resource handle.
#include <mfc/CString.h>
#include <mfc/StringTable.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Registry {
  std::mutex mutex;
  std::map<HINSTANCE, std::unordered_map<UINT, std::wstring>> tables;
};

Registry& stringTables() {
  static Registry* r = new Registry;  // never destroyed: used during shutdown
  return *r;
}

// Kept apart from Registry, so reading or setting the current handle doesn't take the tables'
// mutex.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

}  // namespace

namespace kxp {

// Builds the new table before taking the lock, then replaces whatever hInstance had as a whole;
// nothing is merged. A null text is skipped, the later of two equal ids wins, and null entries
// register an empty table.
void RegisterStringTable(HINSTANCE hInstance, const StringTableEntry* entries, std::size_t count) {
  std::unordered_map<UINT, std::wstring> table;
  if (entries) {
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      if (entries[i].text) table[entries[i].id] = entries[i].text;
  }
  Registry& r = stringTables();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.tables[hInstance] = std::move(table);
}

bool UnregisterStringTable(HINSTANCE hInstance) {
  Registry& r = stringTables();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.tables.erase(hInstance) != 0;
}

// Assigns the text while the lock is held, because UnregisterStringTable or a new registration
// could otherwise free the entry in mid-copy. On false, text is unchanged.
bool FindResourceString(HINSTANCE hInstance, UINT id, CString& text) {
  Registry& r = stringTables();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto t = r.tables.find(hInstance);
  if (t == r.tables.end()) return false;
  auto e = t->second.find(id);
  if (e == t->second.end()) return false;
  text = e->second;
  return true;
}

}  // namespace kxp

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle.load(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle.store(hInstResource); }
