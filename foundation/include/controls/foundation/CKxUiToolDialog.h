// CKxUiToolDialog: a small modeless tool window with two buttons drawn in
// its caption: a pin that switches auto-hide, and a help button (only with
// a help topic). With auto-hide on, the window collapses to a caption strip
// 300 pixels wide when the host's keep-focus query finds the cursor outside
// it, and opens again to its former rectangle when the mouse comes back.
#pragma once

#include <gdi/ImageList.h>
#include <mfc/CString.h>
#include <ui/ZcUiDialog.h>

class CKxUiToolDialog : public CZcUiDialog {
  DECLARE_DYNAMIC(CKxUiToolDialog)
public:
  // A derived dialog supplies its own template.
  explicit CKxUiToolDialog(CWnd* parent);
  ~CKxUiToolDialog() override;

  void SetAutoHide(BOOL on);
  BOOL IsAutoHide() const { return m_bAutoHide; }
  void SetHelpTheme(const CString& topic) { m_strHelpTheme = topic; }
  CString GetHelpTheme() const { return m_strHelpTheme; }

  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  // Where the caption images go, relative to the window's top-left corner.
  CPoint PinPosition() const;
  CPoint HelpPosition() const;
  void PaintCaption();
  LRESULT KeepFocus();

  int m_bActive = 0;
  int m_bAutoHide = 0;
  RECT m_rcSaved{0, 0, 0, 0};
  CString m_strHelpTheme;
  CImageList m_images;
};
