// CZdUiDialog: the host dialog with a name, persistent per-dialog data and a
// control-resizing table.
//
// Name and key: a dialog named "KxFoundation-KxBsDlgSelectColor" keeps its
// data under HKEY_CURRENT_USER\<dialogs root>\KxFoundation-KxBsDlgSelectColor
// (the root is kxp::HostDialogsRootKey()). GetDialogKey answers FALSE for a
// dialog without a name (or with a name that is not one key: containing "\"
// or "/"); nothing is then stored.
//
// Dialog data: named strings (REG_SZ) and numbers (REG_DWORD) under the key.
// A named dialog also keeps its window position there (and its size, when
// it has a sizing frame): restored when the dialog is made, stored when it
// is destroyed, unless SetPersistency(FALSE).
//
// Control properties: rows of (control id, flags, percentage). When the
// dialog's client area changes by (dx, dy) from its size at the time the
// table was set (or at initialisation, when set before), each row moves the
// control by pct% of dx (MOVEX) or dy (MOVEY), or widens it by pct% of dx
// (ELASTICX) or heightens it by pct% of dy (ELASTICY). Rows for the same
// control add up.
#pragma once

#include <ui/ZdUiBaseDialog.h>

#include <map>
#include <vector>

#define MOVEX 0x0001
#define MOVEY 0x0002
#define MOVEXY 0x0003
#define ELASTICX 0x0010
#define ELASTICY 0x0020
#define ELASTICXY 0x0030

typedef struct _dlgControlTag {
  DWORD id;
  DWORD flags;
  DWORD pct;
} DLGCTLINFO, *PDLGCTLINFO;

class CZdUiDialog : public CZdUiBaseDialog {
  DECLARE_DYNAMIC(CZdUiDialog)
public:
  explicit CZdUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZdUiDialog() override;

  void SetDialogName(LPCTSTR name);
  CString GetDialogName() const { return m_strDialogName; }
  // The registry key (below HKEY_CURRENT_USER) of the dialog's data.
  BOOL GetDialogKey(CString& key) const;

  // TRUE when stored.
  BOOL SetDialogData(LPCTSTR valueName, LPCTSTR data);
  BOOL SetDialogData(LPCTSTR valueName, DWORD data);
  // TRUE when found. When not found the text becomes defaultValue if one is
  // given and stays unchanged otherwise; the number always stays unchanged.
  BOOL GetDialogData(LPCTSTR valueName, CString& data, LPCTSTR defaultValue = nullptr) const;
  BOOL GetDialogData(LPCTSTR valueName, DWORD& data) const;
  // The same for callers that keep the number in an unsigned long (64 bits
  // here, where DWORD has 32).
  BOOL GetDialogData(LPCTSTR valueName, unsigned long& data) const;

  BOOL SetControlProperty(PDLGCTLINFO lp, DWORD elements);
  void SetPersistency(BOOL bSave) { m_bPersistent = bSave; }
  BOOL GetPersistency() const { return m_bPersistent; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  // Where the window was/is: restored at initialisation, stored at WM_DESTROY.
  void RestoreWindowPlacement();
  void SaveWindowPlacement();

private:
  void CaptureLayout();
  void ApplyLayout();

  CString m_strDialogName;
  BOOL m_bPersistent = TRUE;
  std::vector<DLGCTLINFO> m_controlTable;
  bool m_layoutCaptured = false;
  CSize m_baseClient;
  std::map<DWORD, CRect> m_baseRects;  // by control id, parent client coordinates
};

namespace kxp {
// The key below HKEY_CURRENT_USER under which named host dialogs keep their
// data; a host (or a test) can move it.
CString HostDialogsRootKey();
void SetHostDialogsRootKey(const wchar_t* key);
}  // namespace kxp
