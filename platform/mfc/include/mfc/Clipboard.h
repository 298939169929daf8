// The clipboard and global memory blocks. One clipboard serves the program:
// OpenClipboard takes it for a window (or the task), EmptyClipboard makes
// that window its owner, SetClipboardData hands a global memory block to it
// and GetClipboardData lends one out. CF_UNICODETEXT blocks hold UTF-16LE
// text ending in a zero character, as on the platform; blocks read from the
// clipboard are checked (even length, a terminator inside the block) before
// their text is trusted.
#pragma once

#include <mfc/CString.h>
#include <mfc/WinTypes.h>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13
#define CF_PRIVATEFIRST 0x0200

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);  // null on success, the handle when it is not a block

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
UINT RegisterClipboardFormat(LPCWSTR lpszFormat);

namespace kxp {
// Puts text on the clipboard as CF_UNICODETEXT (open, empty, set, close);
// false when the clipboard is open elsewhere.
bool SetClipboardText(HWND owner, const CString& text);
// The CF_UNICODETEXT text on the clipboard; false when there is none or the
// block is not well-formed text.
bool GetClipboardText(CString& text);
// Decodes a CF_UNICODETEXT block: UTF-16LE up to its first zero character.
// False when the block has an odd size or holds no terminator.
bool DecodeClipboardText(const void* bytes, size_t size, CString& text);
// Empties the clipboard and closes it (between tests).
void ResetClipboard();
}  // namespace kxp
