#include <gdi/Cursor.h>

#include <cstdint>

namespace {

// Stock cursors are small fixed handles made from their ids; nothing is
// allocated, so they never need freeing (as on the host).
HCURSOR HandleOf(int id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x10000 + id)); }

bool IsStockId(std::uintptr_t id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650);
}

HCURSOR g_current = HandleOf(32512);

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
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
int StockCursorId(HCURSOR cursor) {
  if (cursor == nullptr) return 0;
  const auto raw = reinterpret_cast<std::uintptr_t>(cursor);
  return raw > 0x10000 && IsStockId(raw - 0x10000) ? static_cast<int>(raw - 0x10000) : 0;
}
}  // namespace kxp
