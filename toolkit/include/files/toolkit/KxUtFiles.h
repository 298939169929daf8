// File names, INI values, folder trees, the folder-browse dialog and tree
// branches. Paths may use '\' or '/' as separators; results that are strings
// are new objects owned by the caller, lists are filled into the caller's
// array.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>

class CTreeCtrl;
class CWnd;
struct TreeNodeTag;

// The extension of the last component, without its '.'; empty when none.
CString kxutGetFileExtension(LPCWSTR path);
// Base name and extension of the last component.
CString kxutGetFileNameExt(LPCWSTR path);
// Drive, folder and base name, then '.' (unless the new extension is null or
// starts with '.') and the new extension.
CString kxutChangeExt(LPCWSTR path, LPCWSTR extension);
// Drive, folder and base name.
CString kxutStripExtension(LPCWSTR path);

// The value of the key (at most 4095 characters), else the default (null
// means empty).
CString kxutGetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPCWSTR iniFile);
// The leading number of the value ("12.5 m" gives 12.5), else the default.
double kxutGetPrivateProfileDouble(LPCWSTR section, LPCWSTR key, double defaultValue, LPCWSTR iniFile);
BOOL kxutWritePrivateProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR iniFile);
// Written with six significant digits.
BOOL kxutWritePrivateProfileDouble(LPCWSTR section, LPCWSTR key, double value, LPCWSTR iniFile);

// Creates the folder and any missing parents (levels separated by "\");
// TRUE when it exists afterwards.
BOOL kxutCreateFolder(LPCWSTR folder);
// Removes the folder (no trailing separator) with everything in it. Links
// inside are removed as links, never followed. The first failure (a
// read-only file, say) stops the walk with FALSE; what was removed stays
// removed.
BOOL kxutRemoveFolderWithFiles(LPCWSTR folder);
// Copies the folder (or file) to the target with the shell, silently:
// into it when the target is an existing folder, else as it; existing files
// are replaced and missing folders made without asking. `aborted` changes
// nothing. Paths longer than 262 characters are refused.
BOOL kxutCopyFolderWithFiles(LPCWSTR source, LPCWSTR target, int aborted);
// Names of the subfolders of the folder (which ends with a separator); the
// array is emptied first. Always TRUE.
BOOL kxutGetFoldersList(LPCWSTR folder, CStringArray& names);
// Names of the files matching the mask in the folder (which ends with a
// separator); the array is emptied first. FALSE when nothing matches.
BOOL kxutGetFilesList(LPCWSTR folder, CStringArray& names, LPCWSTR mask);
// Appends the full paths of the files matching the mask in the folder and in
// its subfolders matching the same mask. FALSE when nothing in the folder
// itself matches.
BOOL kxutGetFilesListRecursively(LPCWSTR folder, LPCWSTR mask, CStringArray& paths);

// The shell's folder-browse dialog, starting at `startFolder` (optional)
// below `rootFolder` (optional). TRUE with the path in `result` when a folder
// was chosen; cancelling empties `result`.
BOOL kxedGetFolder(CString& result, LPCWSTR title, CWnd* owner, LPCWSTR rootFolder = nullptr,
                   LPCWSTR startFolder = nullptr);
// Expands (or collapses, or toggles: the tree's TVE_ codes) the item and
// every item below it that has children. Always 0.
int kxedExpandTreeNode(CTreeCtrl* tree, TreeNodeTag* item, UINT code);
