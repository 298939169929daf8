// CKxUiPropFile: a property grid item holding a file or folder path (a text
// value) with a "..." button that opens the file dialog or the folder
// browser.
#pragma once

#include <foundation/CKxUiProp.h>

class CKxUiPropFile : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropFile)
public:
  // Folder mode: the button browses for a folder.
  CKxUiPropFile(const CString& name, const CString& folderPath, DWORD data = 0, const wchar_t* description = nullptr);
  // File mode: an Open (or Save As) dialog with these settings.
  CKxUiPropFile(const CString& name, BOOL openDialog, const CString& filePath, const wchar_t* defaultExtension,
                DWORD dialogFlags, const wchar_t* filter, const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropFile() override;

  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kFile; }
  BOOL IsFolderMode() const { return m_bFolder != 0; }
  CString GetPath() {
    CKxUiProp* cell = this;
    while (CKxUiProp* next = cell->GetSubValue(0)) cell = next;
    return cell->FormatProperty();
  }

protected:
  CKxUiProp* GetCopy() override;

  int m_bFolder = 1;
  BOOL m_bOpenDialog = TRUE;
  DWORD m_dwDialogFlags = 0;
  CString m_strDefExt;
  CString m_strFilter;
};
