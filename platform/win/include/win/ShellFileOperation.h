// The shell's file operation (SHFileOperationW), copy only.
//
// pFrom and pTo are lists of paths, each ended by a null and the list by a
// second null. Every source (the last component may hold '*' and '?') is
// copied with what it contains: into pTo when pTo is an existing folder,
// else as pTo (a folder created on the way). Several sources need pTo to be
// a folder (created when missing). An existing target file is overwritten
// only with FOF_NOCONFIRMATION; without it the operation stops before
// writing anything and answers ERROR_ALREADY_EXISTS (there is no one to ask).
// Symbolic links are copied as links, never followed, and a folder is never
// copied into itself. The result is 0 on success, else an error number;
// fAnyOperationsAborted is set when something was left undone.
#pragma once

#include <mfc/WinTypes.h>

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

typedef WORD FILEOP_FLAGS;

typedef struct _SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  LPCWSTR pFrom;
  LPCWSTR pTo;
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW, *LPSHFILEOPSTRUCTW, SHFILEOPSTRUCT, *LPSHFILEOPSTRUCT;

int SHFileOperationW(LPSHFILEOPSTRUCTW op);
inline int SHFileOperation(LPSHFILEOPSTRUCTW op) { return SHFileOperationW(op); }
