// CKxUiToolTipCtrl: shows the full text of a cell that does not fit, exactly
// over the cell, in a borderless top-most popup that looks like a
// continuation of the cell. It goes away as soon as the mouse leaves it or a
// key or button is pressed, and passes those inputs on to the window
// underneath, so the user clicks "through" it.
#pragma once

#include <gdi/GdiObject.h>
#include <mfc/Wnd.h>

class CKxUiToolTipCtrl : public CWnd {
public:
  // Registers the window class "KxUiToolTipCtrl" in the module's instance
  // when it is not registered yet; throws CResourceException when that fails.
  CKxUiToolTipCtrl();
  ~CKxUiToolTipCtrl() override;

  // Makes the (hidden) popup; non-zero on success.
  int Create(CWnd* owner);
  // Shows the whole text over the cell (owner client coordinates) when it is
  // wider than the cell; non-zero when shown.
  int Show(CRect cell, const CString& text, CFont* font = nullptr);
  void Hide();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The mouse moved while the tip holds the capture: outside the tip
  // rectangle the tip hides and passes the move to the window underneath.
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CWnd* GetOwnerWnd() const { return m_pOwner; }
  const CString& GetShownText() const { return m_strText; }

private:
  // Hands a mouse message at a screen point to the window under it.
  void PassOn(UINT clientMessage, UINT ncMessage, WPARAM keys, CPoint screen, bool post);

  CWnd* m_pOwner = nullptr;
  CRect m_rcTip;
  CString m_strText;
  HFONT m_hFont = nullptr;
};
