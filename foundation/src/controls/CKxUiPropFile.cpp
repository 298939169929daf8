/*
 * Implements a grid value that holds a path and lets its button replace it through a folder
 * browser or a file dialog. The constructor used decides which of the two opens, and GetCopy
 * repeats that choice. A click hands the current path to the file dialog, waits for the user, and
 * on acceptance stores the result in both the value and an open editor.
 */
#include <foundation/CKxUiPropFile.h>

#include "CKxUiPropInternal.h"
#include <foundation/CKxUiPropManager.h>

#include <mfc/FileDialog.h>
#include <mfc/FolderBrowser.h>

IMPLEMENT_DYNAMIC(CKxUiPropFile, CKxUiProp)

CKxUiPropFile::CKxUiPropFile(const CString& name, const CString& folderPath, DWORD data, const wchar_t* description)
    : CKxUiProp(name, _variant_t(folderPath), description, data), m_bFolder(1) {
  EnableButton();
}

CKxUiPropFile::CKxUiPropFile(const CString& name, BOOL openDialog, const CString& filePath,
                             const wchar_t* defaultExtension, DWORD dialogFlags, const wchar_t* filter,
                             const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(filePath), description, data),
      m_bFolder(0),
      m_bOpenDialog(openDialog),
      m_dwDialogFlags(dialogFlags),
      m_strDefExt(defaultExtension != nullptr ? defaultExtension : L""),
      m_strFilter(filter != nullptr ? filter : L"") {
  EnableButton();
}

CKxUiPropFile::~CKxUiPropFile() = default;

CKxUiProp* CKxUiPropFile::GetCopy() {
  // The constructors take text, so a value that is not a non-null BSTR is passed on as an empty
  // path.
  const CString path = m_Value.vt == VT_BSTR && m_Value.bstrVal != nullptr ? CString(m_Value.bstrVal) : CString();
  CKxUiPropFile* copy =
      m_bFolder ? new CKxUiPropFile(m_strName, path, m_dwData, m_strDescription)
                : new CKxUiPropFile(m_strName, m_bOpenDialog, path, m_strDefExt, m_dwDialogFlags, m_strFilter,
                                    m_strDescription, m_dwData);
  SetCopy(copy);
  return copy;
}

void CKxUiPropFile::OnClickButton(CPoint) {
  CKxUiPropManager* grid = m_pGrid;
  // The window is needed as the dialog's owner and for the repaints around it.
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  m_bButtonPressed = TRUE;
  grid->Invalidate();
  CString current;
  if (m_Value.vt == VT_BSTR) {
    current = m_Value.bstrVal != nullptr ? CString(m_Value.bstrVal) : CString();
  } else {
    // The conversion goes into a separate variant, so m_Value keeps its type. If it fails, the
    // dialog starts with an empty name.
    _variant_t text;
    if (SUCCEEDED(VariantChangeType(&text, &m_Value, 0, VT_BSTR)) && text.bstrVal != nullptr) current = text.bstrVal;
  }
  CString chosen;
  bool picked = false;
  if (m_bFolder) {
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = grid->GetSafeHwnd();
    info.pszDisplayName = display;
    info.lpszTitle = L"";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lParam = reinterpret_cast<LPARAM>(this);
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
      wchar_t path[MAX_PATH] = {};
      // A folder without a file-system path counts as cancelled.
      if (SHGetPathFromIDListW(list, path) && path[0] != L'\0') {
        chosen = path;
        picked = true;
      }
      // The shell allocates the returned list and the caller must free it, also when it has no
      // file-system path.
      ILFree(list);
    }
  } else {
    CFileDialog dialog(m_bOpenDialog, m_strDefExt, current, m_dwDialogFlags, m_strFilter, grid, 0, TRUE);
    if (dialog.DoModal() == IDOK) {
      chosen = dialog.GetPathName();
      picked = true;
    }
  }
  if (picked) {
    // Editor and value are set together, so the text on screen and the stored path agree.
    kxbs::ui::SetEditorText(m_pEdit, chosen);
    m_Value = _variant_t(chosen);
    m_bVaries = FALSE;
  }
  m_bButtonPressed = FALSE;
  grid->Invalidate();
  if (kxbs::ui::EditorOpen(m_pEdit)) m_pEdit->SetFocus();
  else grid->SetFocus();
}
