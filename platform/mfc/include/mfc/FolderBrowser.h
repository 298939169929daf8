// The shell's folder browser: SHBrowseForFolderW shows a dialog of the
// window model (template kxp::kFolderDialogId) whose folder field (edt1) the
// user or the driver types into; OK with BIF_RETURNONLYFSDIRS refuses (the
// dialog stays open, message to the data-exchange sink) a path that is not
// an existing folder. The answer is an item list for the folder (free it
// with CoTaskMemFree), null when cancelled; SHGetPathFromIDListW gives the
// folder's path. pszDisplayName (MAX_PATH characters) receives the folder's
// own name. A relative path is taken from the current folder, "." and ".."
// resolved.
// The callback (lpfn, with lParam as its data) hears BFFM_INITIALIZED once the
// dialog is up and BFFM_SELCHANGED (lParam: an item list of the dialog's, valid
// during the call) whenever the field names an existing folder; it may send the
// dialog BFFM_SETSELECTIONW (wParam TRUE, lParam the path) and, with
// BIF_STATUSTEXT, BFFM_SETSTATUSTEXTW (lParam the text shown under the field).
#pragma once

#include <mfc/WinMessages.h>
#include <mfc/WinTypes.h>

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)

typedef struct _ITEMIDLIST ITEMIDLIST;  // opaque
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_SETSELECTIONW (WM_USER + 103)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTW
#define BFFM_SETSELECTION BFFM_SETSELECTIONW

typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, BROWSEINFO, *LPBROWSEINFOW;

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// FALSE when the list is not a file-system folder (pszPath then empty);
// pszPath holds MAX_PATH characters.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
inline PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFOW lpbi) { return SHBrowseForFolderW(lpbi); }
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) { return SHGetPathFromIDListW(pidl, pszPath); }
// An item list for a file-system path (CoTaskMemFree frees it).
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);
