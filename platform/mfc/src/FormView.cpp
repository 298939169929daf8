/*
 * Builds a child window from a dialog template, fills it with the template's controls and runs the
 * first data exchange. Create finds the template by the constructor's id, makes the window and its
 * controls, then calls OnInitialUpdate, which reaches DoDataExchange through UpdateData. Messages
 * go to the base class first and then to the dialog key handling.
 */
#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/DialogTemplate.h>
#include <mfc/Exceptions.h>
#include <mfc/FormView.h>

#include "WindowModel.h"

IMPLEMENT_DYNAMIC(CFormView, CWnd)

CFormView::CFormView(UINT nIDTemplate) : m_nIDHelp(nIDTemplate) {}

CFormView::~CFormView() {
  if (m_hWnd) DestroyWindow();
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*) {
  const kxp::DialogTemplate* found = kxp::FindDialogTemplate(m_nIDHelp);
  if (!found || !pParentWnd || m_hWnd) return FALSE;
  kxp::DialogTemplate t = *found;
  CRect r(rect);
  // An empty caller rectangle falls back to the template's size, placed at 0,0.
  if (r.IsRectEmpty()) r = kxp::DialogUnitsToPixels(CRect(0, 0, t.rect.Width(), t.rect.Height()));
  DWORD style = (dwStyle | WS_CHILD) & ~DWORD(WS_POPUP | WS_CAPTION);
  if (!CreateEx(t.exStyle, L"#32770", lpszWindowName ? lpszWindowName : t.caption.c_str(), style, r, pParentWnd, nID))
    return FALSE;
  // Kept in a local so the IsWindow tests below do not depend on m_hWnd.
  HWND self = m_hWnd;
  for (const auto& it : t.items) {
    CWnd* ctl = new CWnd;
    if (!ctl->CreateEx(it.exStyle, it.className.c_str(), it.text.c_str(), it.style | WS_CHILD | WS_VISIBLE,
                       kxp::DialogUnitsToPixels(it.rect), this, it.id)) {
      delete ctl;
      continue;
    }
    // No pointer to the control is kept here, so the window record takes ownership.
    if (kxp::WindowRecord* w = kxp::FindWindowRecord(ctl->m_hWnd)) w->ownsObject = true;
    if (it.className == L"Button" && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      if (kxp::WindowRecord* d = kxp::FindWindowRecord(self)) d->defId = it.id;
  }
  if (!::IsWindow(self)) return FALSE;
  OnInitialUpdate();
  return ::IsWindow(self);
}

void CFormView::OnInitialUpdate() { UpdateData(FALSE); }

void CFormView::DoDataExchange(CDataExchange*) {}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return kxp::IsDialogMessage(this, pMsg);
}
