// CFormView: a dialog template shown as a child window (a view) of a frame
// or any parent, with data exchange and the dialog manager's keyboard
// handling (Tab moves between its controls; Enter and Escape reach its
// IDOK/IDCANCEL commands).
#pragma once

#include <mfc/Wnd.h>

class CDataExchange;

class CFormView : public CWnd {
  DECLARE_DYNAMIC(CFormView)
public:
  explicit CFormView(UINT nIDTemplate);
  ~CFormView() override;

  // Makes the view from its template at `rect` (the template's size when
  // rect is empty) and runs OnInitialUpdate.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;
  // Fills the controls from the members (UpdateData(FALSE)).
  virtual void OnInitialUpdate();
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  UINT GetTemplateId() const { return m_nIDHelp; }

protected:
  UINT m_nIDHelp;
};
