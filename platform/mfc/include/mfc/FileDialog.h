// CFileDialog: the Open / Save As dialog.
//
// The user (or the driver) types a name into the file-name field (edt1) and
// may pick the file type (cmb1, the filter's entries). OK then:
// - takes several names in double quotes with OFN_ALLOWMULTISELECT;
// - joins a relative name with the dialog's folder (lpstrInitialDir, else
//   the folder of the initial file name, else the current folder) and
//   resolves "." and "..";
// - appends the default extension (or the picked filter's, when it names
//   one) to a name without one;
// - refuses, keeping the dialog open with a message to the data-exchange
//   message sink, a missing file with OFN_FILEMUSTEXIST, a missing folder
//   with OFN_PATHMUSTEXIST, and an empty name.
// The chosen path(s) land in m_ofn.lpstrFile as the system's dialog leaves
// them (one full path; or the folder, then the names, each ended by a zero,
// the list ended by a second zero), and nFilterIndex is the picked filter
// (from 1). The filter is given in the class's form "Text|*.ext|...||".
#pragma once

#include <mfc/CommonDialog.h>
#include <mfc/CollectionBase.h>

#include <string>
#include <vector>

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

typedef struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of zero-ended texts, ended by a second zero
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
} OPENFILENAMEW, OPENFILENAME, *LPOPENFILENAMEW;

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  ~CFileDialog() override;

  OPENFILENAME m_ofn{};

  INT_PTR DoModal() override;
  CString GetPathName() const;   // the first chosen file
  CString GetFileName() const;   // its name with extension
  CString GetFileExt() const;    // its extension without the point
  CString GetFileTitle() const;  // its name without extension
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Walking the chosen files (several with OFN_ALLOWMULTISELECT).
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  BOOL IsOpenDialog() const { return m_bOpenFileDialog; }

  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  BOOL m_bOpenFileDialog;
  std::wstring m_filter;             // zero-separated
  std::vector<wchar_t> m_fileBuffer; // the default lpstrFile
  std::wstring m_defExt;
  std::wstring m_title;
  std::vector<std::wstring> m_chosen;
};
