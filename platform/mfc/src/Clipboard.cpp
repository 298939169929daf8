/*
 * Provides global memory blocks and a clipboard that live inside the process, with helpers that
 * put Unicode text on it and read it back. A handle is the address of a heap block recorded in a
 * shared set, and functions look it up there before touching it. Clipboard work runs in the order
 * open, empty, set or get, close; a block that was set then belongs to the clipboard. The shared
 * store is built on first use, and a flag set when it is destroyed turns later calls into plain
 * failures.
 */
#include <mfc/Clipboard.h>
#include <mfc/Utf16.h>
#include <mfc/WinMessages.h>

#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kxp {
namespace {
struct Block {
  std::vector<unsigned char> bytes;
  // Only a count for GlobalUnlock's result; GlobalFree deletes a block whatever its value.
  int locks = 0;
};
struct ClipboardState {
  bool open = false;
  // Becomes the owner only when EmptyClipboard runs, and is cleared on closing.
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;
  // Keys are lower-cased names. Entries must not be erased, because new ids are derived from the
  // map's size.
  std::map<std::wstring, UINT> registered;
};
// The blocks handed out and the clipboard, made on first use. At exit the
// clipboard's own blocks are freed with it; a block a caller still holds
// is the caller's to free. Calls after that find no blocks and no clipboard.
bool g_clipboardGone = false;
struct ClipboardStore {
  std::set<Block*> blocks;
  ClipboardState clipboard;
  // Works on the members directly and raises the flag last. The flag is a plain bool outside the
  // store, so it can still be read after the store is gone.
  ~ClipboardStore() {
    for (auto& [fmt, h] : clipboard.data) {
      blocks.erase(static_cast<Block*>(h));
      delete static_cast<Block*>(h);
    }
    g_clipboardGone = true;
  }
};
ClipboardStore& Store() {
  static ClipboardStore s;
  return s;
}
std::set<Block*>& Blocks() { return Store().blocks; }
// The pointer is only searched for, not dereferenced, so a stale or null handle gives null. The
// flag must be tested first, as Blocks() would reach a destroyed store.
Block* FindBlock(HGLOBAL h) {
  if (g_clipboardGone) return nullptr;
  auto* b = static_cast<Block*>(h);
  return Blocks().count(b) ? b : nullptr;
}
ClipboardState& C() { return Store().clipboard; }
void DropData() {
  for (auto& [fmt, h] : C().data) GlobalFree(h);
  C().data.clear();
}
}  // namespace

// Takes little-endian UTF-16 up to the first zero unit and leaves text unchanged on failure. The
// bytes 41 00 00 00 make two units with the terminator at index 1, so the result is "A".
bool DecodeClipboardText(const void* bytes, size_t size, CString& text) {
  if (!bytes || size % 2 != 0 || size < 2) return false;
  const auto* p = static_cast<const unsigned char*>(bytes);
  size_t units = size / 2, end = units;
  for (size_t i = 0; i < units; ++i)
    if (p[2 * i] == 0 && p[2 * i + 1] == 0) {
      end = i;
      break;
    }
  if (end == units) return false;  // no terminator inside the block
  std::wstring out;
  if (!Utf16LEToWide(p, end * 2, out)) return false;
  text = CString(out.c_str(), int(out.size()));
  return true;
}

bool SetClipboardText(HWND owner, const CString& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  std::vector<std::uint8_t> bytes = WideToUtf16LE(text);
  // One UTF-16 terminator is two zero bytes; DecodeClipboardText refuses a block without it.
  bytes.push_back(0);
  bytes.push_back(0);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  bool ok = false;
  // A failed allocation gives a null handle, which GlobalLock answers with null, so ok stays
  // false.
  if (void* p = GlobalLock(h)) {
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
  }
  // Ownership moves only when SetClipboardData succeeds; until then the block must be freed here.
  if (!ok) GlobalFree(h);
  CloseClipboard();
  return ok;
}

bool GetClipboardText(CString& text) {
  if (!OpenClipboard(nullptr)) return false;
  // The handle remains the clipboard's, so it is locked for reading and not freed.
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  bool ok = false;
  if (h) {
    const void* p = GlobalLock(h);
    ok = DecodeClipboardText(p, GlobalSize(h), text);
    GlobalUnlock(h);
  }
  CloseClipboard();
  return ok;
}

// Drops data, owner and open state even in mid-use, but keeps registered formats so that ids
// already handed out stay valid.
void ResetClipboard() {
  if (g_clipboardGone) return;
  DropData();
  C().open = false;
  C().opener = C().owner = nullptr;
}

}  // namespace kxp

using kxp::C;
using kxp::FindBlock;
using kxp::g_clipboardGone;

// The handle is the block's own address, not that of its bytes; callers reach the contents through
// GlobalLock.
HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes) {
  // Blocks are limited to 256 MiB; the contents always start zeroed.
  if (dwBytes > (size_t(1) << 28) || g_clipboardGone) return nullptr;
  (void)uFlags;
  auto* b = new kxp::Block;
  b->bytes.assign(dwBytes, 0);
  kxp::Blocks().insert(b);
  return b;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  kxp::Block* b = FindBlock(hMem);
  if (!b) return nullptr;
  ++b->locks;
  // A zero-sized block still has an address.
  return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  kxp::Block* b = FindBlock(hMem);
  if (!b || b->locks == 0) return FALSE;
  // TRUE means locks remain. The last unlock therefore gives FALSE, just like a bad handle.
  return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL hMem) {
  kxp::Block* b = FindBlock(hMem);
  return b ? b->bytes.size() : 0;
}

// Returns null on success and the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL hMem) {
  kxp::Block* b = FindBlock(hMem);
  if (!b) return hMem;
  kxp::Blocks().erase(b);
  delete b;
  return nullptr;
}

BOOL OpenClipboard(HWND hWndNewOwner) {
  // A second open fails until the first is closed, even for the same window.
  if (g_clipboardGone || C().open) return FALSE;
  C().open = true;
  C().opener = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (g_clipboardGone || !C().open) return FALSE;
  C().open = false;
  C().opener = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (g_clipboardGone || !C().open) return FALSE;
  kxp::DropData();
  C().owner = C().opener;
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  // The clipboard must be open and emptied by its opener; it then owns the block.
  if (g_clipboardGone || !C().open || !FindBlock(hMem) || uFormat == 0) return nullptr;
  auto it = C().data.find(uFormat);
  // Setting the same handle again must not free it, or the map would keep a dangling pointer.
  if (it != C().data.end() && it->second != hMem) GlobalFree(it->second);
  C().data[uFormat] = hMem;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  if (g_clipboardGone || !C().open) return nullptr;
  auto it = C().data.find(uFormat);
  return it == C().data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) { return !g_clipboardGone && C().data.count(format) ? TRUE : FALSE; }

HWND GetClipboardOwner() { return g_clipboardGone ? nullptr : C().owner; }

// Names that differ only in case share an id. The first new name gets 0xC000, the next 0xC001, and
// 0 reports failure or an exhausted range.
UINT RegisterClipboardFormat(LPCWSTR name) {
  if (!name || !*name || g_clipboardGone) return 0;
  std::wstring key = name;
  for (auto& c : key) c = wchar_t(std::towlower(c));
  auto& reg = C().registered;
  auto it = reg.find(key);
  if (it != reg.end()) return it->second;
  UINT id = 0xC000u + UINT(reg.size());
  if (id > 0xFFFFu) return 0;
  reg[key] = id;
  return id;
}
