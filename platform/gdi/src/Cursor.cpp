/*
 * Hands out cursor handles that are plain numbers: a stock cursor is its id plus an offset, a
 * module's cursor its place in one table plus a higher offset. RegisterCursorResource adds or
 * replaces table entries, LoadCursorW turns an instance and id into a handle, and the query
 * functions turn a handle back into a shape, picture or id. The table is shared under a mutex, and
 * entries are replaced in place but never removed, so a handle keeps its meaning. The current
 * cursor is a remembered handle outside that lock.
 */
#include <gdi/Cursor.h>

#include <gdi/GdiObject.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>

#include "IconInternal.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace kxp {
HINSTANCE FrameworkResourceInstance() {
  // Only the address matters: it is not null and is the same on each call, so it can serve as an
  // instance to compare with.
  static const int module = 0;
  return reinterpret_cast<HINSTANCE>(const_cast<int*>(&module));
}
}  // namespace kxp

namespace {

// Stock cursors are small fixed handles made from their ids; nothing is
// allocated, so they never need freeing (as on the host).
HCURSOR HandleOf(int id) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x10000 + id)); }

bool IsStockId(std::uintptr_t id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650);
}

HCURSOR g_current = HandleOf(32512);

// Cursor resources of modules: each gets its own handle above the stock
// ones and looks like a stock shape or has a picture of its own (an icon
// record made as a cursor, with its hot spot; shape 0 then).
struct ModuleCursor {
  HINSTANCE instance;
  UINT id;
  int shape;
  // Belongs to the entry and is destroyed when a new registration replaces it. Copying the struct,
  // as when the vector grows, copies just the handle.
  HICON picture = nullptr;
};
// Above the highest stock handle, 0x10000 + 32650 = 0x17F8A, so the two ranges cannot overlap.
constexpr std::uintptr_t kModuleCursorBase = 0x20000;

// Handles encode positions in this vector, so entries must not be removed or reordered. Hold
// ModuleCursorLock while using it.
std::vector<ModuleCursor>& ModuleCursors() {
  // The framework module's split-bar cursors are there from the start.
  static std::vector<ModuleCursor> cursors{
      {kxp::FrameworkResourceInstance(), AFX_IDC_HSPLITBAR, 32644},
      {kxp::FrameworkResourceInstance(), AFX_IDC_VSPLITBAR, 32645},
  };
  return cursors;
}
std::mutex& ModuleCursorLock() {
  static std::mutex lock;
  return lock;
}

// The caller holds ModuleCursorLock for as long as it uses the result, since a registration may
// move the entries. Handle 0x20002 gives index 1; stock handles and null give null.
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
  // A shape that is not a stock id falls back to 32512.
  const int look = IS_INTRESOURCE(shape) && IsStockId(stock) ? static_cast<int>(stock) : 32512;
  const std::lock_guard<std::mutex> hold(ModuleCursorLock());
  for (ModuleCursor& c : ModuleCursors())
    if (c.instance == instance && c.id == id) {
      c.shape = look;
      if (c.picture != nullptr) ::DestroyIcon(c.picture);
      c.picture = nullptr;
      return;
    }
  ModuleCursors().push_back({instance, id, look, nullptr});
}

void RegisterCursorResource(HINSTANCE instance, UINT id, int width, int height, std::vector<COLORREF> colour,
                            std::vector<unsigned char> mask, POINT hotSpot) {
  // A width or height of zero or less gives 0, which the next check refuses.
  const std::size_t n = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
  if (n == 0 || colour.size() != n || mask.size() != n) return;
  if (hotSpot.x < 0 || hotSpot.y < 0 || hotSpot.x >= width || hotSpot.y >= height) return;
  // Mask rows are padded to whole 16-bit words: a width of 17 gives 4 bytes.
  const int stride = (width + 15) / 16 * 2;
  std::vector<BYTE> bits(std::size_t(stride) * std::size_t(height), 0);
  // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (mask[std::size_t(y) * std::size_t(width) + std::size_t(x)])
        bits[std::size_t(y) * std::size_t(stride) + std::size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
  HBITMAP picture = MakePixelBitmap(width, height, colour);
  CBitmap maskBitmap;
  HICON made = nullptr;
  if (picture != nullptr && maskBitmap.CreateBitmap(width, height, 1, 1, bits.data())) {
    // FALSE asks for a cursor rather than an icon, so the hot spot counts.
    ICONINFO info{FALSE, DWORD(hotSpot.x), DWORD(hotSpot.y), static_cast<HBITMAP>(maskBitmap.m_hObject), picture};
    made = CreateIconIndirect(&info);
  }
  if (picture != nullptr) ::DeleteObject(picture);
  // On failure an earlier registration of the same id stays as it was.
  if (made == nullptr) return;
  const std::lock_guard<std::mutex> hold(ModuleCursorLock());
  for (ModuleCursor& c : ModuleCursors())
    if (c.instance == instance && c.id == id) {
      c.shape = 0;
      if (c.picture != nullptr) ::DestroyIcon(c.picture);
      c.picture = made;
      return;
    }
  ModuleCursors().push_back({instance, id, 0, made});
}

HICON ModuleCursorPicture(HCURSOR cursor) {
  const std::lock_guard<std::mutex> hold(ModuleCursorLock());
  const ModuleCursor* c = ModuleCursorOf(cursor);
  return c != nullptr ? c->picture : nullptr;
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
  // Handle 0x17F00 gives 32512; a number outside the stock ids gives 0.
  return raw > 0x10000 && IsStockId(raw - 0x10000) ? static_cast<int>(raw - 0x10000) : 0;
}
}  // namespace kxp
