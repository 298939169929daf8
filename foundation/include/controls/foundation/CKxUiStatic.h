// CKxUiStatic: a static text label with its own painting: text and
// background colours, a two-colour horizontal gradient, font changes,
// raised or sunken text, flashing text, borders, transparency and a
// hyperlink mode. A click on a link either notifies the parent (WM_NOTIFY,
// code 0x8200) or opens the hyperlink with the shell (ShellExecute "open"):
// the hyperlink is the program's own text, set by the module that made the
// label.
//
// Every setter returns the label so that calls can be chained.
#pragma once

#include <gdi/DC.h>
#include <gdi/GdiObject.h>
#include <mfc/Controls.h>

class CKxUiStatic : public CStatic {
public:
  enum Type3D { Raised = 0, Sunken = 1 };
  enum BackFillMode { Normal = 0, Gradient = 1 };

  CKxUiStatic();
  ~CKxUiStatic() override;

  virtual CKxUiStatic& SetBkColor(COLORREF background, COLORREF gradientEnd, BackFillMode mode);
  virtual CKxUiStatic& SetTextColor(COLORREF colour);
  virtual CKxUiStatic& SetText(const CString& text);
  virtual CKxUiStatic& SetFontBold(BOOL bold);
  virtual CKxUiStatic& SetFontName(const CString& face, BYTE charSet);
  virtual CKxUiStatic& SetFontUnderline(BOOL on);
  virtual CKxUiStatic& SetFontItalic(BOOL on);
  virtual CKxUiStatic& SetFontSize(int points);
  virtual CKxUiStatic& SetSunken(BOOL on);
  virtual CKxUiStatic& SetBorder(BOOL on);
  virtual CKxUiStatic& SetTransparent(BOOL on);
  virtual CKxUiStatic& FlashText(BOOL on);
  virtual CKxUiStatic& FlashBackground(BOOL on);
  virtual CKxUiStatic& SetLink(BOOL link, BOOL notifyParent);
  virtual CKxUiStatic& SetLinkCursor(HCURSOR cursor);
  virtual CKxUiStatic& SetFont3D(BOOL on, Type3D type);
  virtual CKxUiStatic& SetRotationAngle(UINT degrees, BOOL rotate);
  virtual CKxUiStatic& SetText3DHiliteColor(COLORREF colour);
  CKxUiStatic& SetHyperlink(const CString& link);

protected:
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CStatic::PreCreateWindow(cs); }
  void UpdateSurface();
  void ReconstructFont();
  void DrawGradientFill(CDC* dc, CRect* rect, COLORREF from, COLORREF to, int steps);

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSysColorChange();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

private:
  // Stops the flash timer, then starts flashing in `mode` (1 text,
  // 2 background) when `on`; when off, clears the mode if `offClearsMode`.
  CKxUiStatic& Flash(BOOL on, int mode, bool offClearsMode);
  // The DrawText format of the text, from the static style.
  UINT TextFormat() const;

  COLORREF m_crText;
  COLORREF m_crHiColor = 0xFFFFFF;
  HBRUSH m_hwndBrush = nullptr;  // default background (button face)
  HBRUSH m_hBackBrush = nullptr;
  LOGFONT m_lf{};
  CFont m_font;
  int m_bFlashPhase = 0;
  int m_bTimer = 0;
  int m_bTransparent = 0;
  int m_bFont3d = 0;
  int m_bNotifyParent = 0;
  int m_bRotation = 0;
  int m_nFlashMode = 0;
  HCURSOR m_hCursor = nullptr;
  int m_3dType = Raised;
  int m_fillMode = Normal;
  COLORREF m_crHiGradient = 0;
  COLORREF m_crBack = 0;
  CString m_strHyperlink;
};
