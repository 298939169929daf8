#include <gdi/Cursor.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// Stock cursors are small fixed handles made from their ids; nothing is
// allocated, so they never need freeing (as on the host).
HCURSOR HandleOf(int id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x10000 + id)); }

bool IsStockId(std::uintptr_t id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650);
}

HCURSOR g_current = HandleOf(32512);

// Cursor resources of modules: each gets its own handle above the stock
// ones and looks like a stock shape.
struct ModuleCursor {
  HINSTANCE instance;
  UINT id;
  int shape;
};
constexpr std::uintptr_t kModuleCursorBase = 0x20000;

std::vector<ModuleCursor>& ModuleCursors() {
  static std::vector<ModuleCursor> cursors;
  return cursors;
}
std::mutex& ModuleCursorLock() {
  static std::mutex lock;
  return lock;
}

const ModuleCursor* ModuleCursorOf(HCURSOR cursor) {
  const auto raw = reinterpret_cast<std::uintptr_t>(cursor);
  if (raw <= kModuleCursorBase) return nullptr;
  const std::size_t index = raw - kModuleCursorBase - 1;
  const auto& all = ModuleCursors();
  return index < all.size() ? &all[index] : nullptr;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  if (instance != nullptr && IS_INTRESOURCE(name)) {
    const std::lock_guard<std::mutex> hold(ModuleCursorLock());
    const auto& all = ModuleCursors();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].instance == instance && all[i].id == id)
        return reinterpret_cast<HCURSOR>(kModuleCursorBase + i + 1);
    return nullptr;
  }
  if (instance != nullptr || !IS_INTRESOURCE(name) || !IsStockId(id)) return nullptr;
  return HandleOf(static_cast<int>(id));
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_current;
  g_current = cursor;
  return previous;
}

HCURSOR GetCursor() { return g_current; }

namespace kxp {
void RegisterCursorResource(HINSTANCE instance, UINT id, LPCWSTR shape) {
  const auto stock = reinterpret_cast<std::uintptr_t>(shape);
  const int look = IS_INTRESOURCE(shape) && IsStockId(stock) ? static_cast<int>(stock) : 32512;
  const std::lock_guard<std::mutex> hold(ModuleCursorLock());
  for (ModuleCursor& c : ModuleCursors())
    if (c.instance == instance && c.id == id) {
      c.shape = look;
      return;
    }
  ModuleCursors().push_back({instance, id, look});
}

UINT CursorResourceId(HCURSOR cursor) {
  const std::lock_guard<std::mutex> hold(ModuleCursorLock());
  const ModuleCursor* c = ModuleCursorOf(cursor);
  return c != nullptr ? c->id : 0;
}

int StockCursorId(HCURSOR cursor) {
  if (cursor == nullptr) return 0;
  {
    const std::lock_guard<std::mutex> hold(ModuleCursorLock());
    if (const ModuleCursor* c = ModuleCursorOf(cursor)) return c->shape;
  }
  const auto raw = reinterpret_cast<std::uintptr_t>(cursor);
  return raw > 0x10000 && IsStockId(raw - 0x10000) ? static_cast<int>(raw - 0x10000) : 0;
}
}  // namespace kxp
