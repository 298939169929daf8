// CKxUiBitmapButton: the owner-drawn push button, check box and radio button
// of the control library, with an image (normal, hot, disabled and checked
// sets), an optional caption, a tooltip, a hot-tracking border and keyboard
// handling that reports clicks to the parent as BN_CLICKED commands.
//
// The kind comes from the button type of the style when the window is made
// or subclassed; the style then becomes BS_OWNERDRAW. The base DrawItem
// paints background, border, image, caption and focus rectangle, so a
// derived button may call it first and draw on top.
//
// CKxUiPickButton and CKxUiSelectButton are the standard buttons for picking
// in the drawing and selecting objects (bitmaps 5005 and 5006 of the base
// module, the caption as tooltip).
#pragma once

#include <gdi/DC.h>
#include <gdi/ImageList.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/Controls.h>

class CKxUiBitmapButton : public CButton {
  DECLARE_DYNCREATE(CKxUiBitmapButton)
public:
  // Non-zero when themed drawing is used (never on this platform: there is
  // no visual-styles library, so the classic borders are drawn).
  static int m_bWinXPTheme;
  static BOOL EnableWinXPTheme(BOOL enable);

  CKxUiBitmapButton();
  ~CKxUiBitmapButton() override;

  // --- images ---
  BOOL SetImage(HICON image, BOOL autoDestroy, HICON hotImage);
  BOOL SetImage(HBITMAP image, BOOL autoDestroy, HBITMAP hotImage, BOOL unused);
  BOOL SetImage(UINT bitmapId, UINT hotBitmapId);
  BOOL SetImage(const wchar_t* bitmapName);
  BOOL Reload(const wchar_t* bitmapName) { return SetImage(bitmapName); }
  BOOL SetCheckedImage(HICON image, BOOL autoDestroy, HICON hotImage);
  BOOL SetCheckedImage(HBITMAP image, BOOL autoDestroy, HBITMAP hotImage, BOOL unused);
  BOOL SetCheckedImage(UINT bitmapId, UINT hotBitmapId);
  // "bitmap|text": loads the bitmap and makes text the caption and tooltip.
  void AutoLoad();
  virtual void CleanUp();

  // The transparent colour of a bitmap: the corner value that most other
  // corners share (top-left, top-right, bottom-left, bottom-right; the
  // earlier wins a tie).
  COLORREF GetTransColor(HBITMAP bitmap);
  COLORREF GetTransColor(CBitmap* bitmap);
  // The grey of a disabled image's pixel; the transparent colour stays.
  COLORREF GetGrayColor(COLORREF colour, COLORREF transparent);
  COLORREF PixelAlpha(COLORREF colour, double f0, double f1, double f2);
  int AdjustChannel(int channel, double factor);
  // Lightens the pixels of `rect` in `dc`: percent -1 moves each channel
  // halfway to the highlight colour, any other percent scales the channels
  // by percent / 100 (PixelAlpha); pixels of the `transparent` colour stay
  // (0xFFFFFFFF: none is transparent). On a display of 8 bits or fewer the
  // rectangle is filled with the light brush (the face/highlight
  // checkerboard) instead. Returns 1 when done (at once for 100 or an empty
  // rectangle), 0 when the off-screen DC or bitmap cannot be made.
  int HighlightRect(CDC* dc, CRect rect, int percent, COLORREF transparent);
  // Draws the parent's background under `wnd` into `dc` (clipped to `clip`
  // when given): the visual-styles library's parent background when there
  // is one, else the parent erases its background through a DC whose
  // origin is moved to the window's place in the parent. TRUE when the
  // parent painted.
  BOOL DrawParentBackground(CWnd* wnd, CDC* dc, RECT* clip);
  // The themed push-button background; 0 when no visual style is
  // available (always so on this platform: there is no visual-styles
  // library), and the classic border is drawn instead.
  int DrawXPTheme(CDC* dc, CRect rect, CKxUiBitmapButton* button, UINT itemState);

  // --- appearance ---
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  void SetTextHotColor(COLORREF colour) { m_crTextHot = colour; }
  void SetFaceColor(COLORREF colour, BOOL redraw);
  void EnableImageOnly(bool on) { m_bImageOnly = on ? 1 : 0; }
  bool IsImageOnly() const { return m_bImageOnly != 0; }
  void SetIsToolButton(BOOL tool) { m_nBorderStyle = tool ? kFlat : kRaised; }
  BOOL GetIsToolButton() const { return m_nBorderStyle == kFlat; }
  void EnableMenuFont(BOOL use, BOOL redraw);
  void SetMouseCursor(HICON cursor) { m_hCursor = cursor; }
  virtual CSize SizeToContent(BOOL calcOnly);

  // --- tooltip ---
  void SetTooltip(const wchar_t* text);
  void EnableFullTextTooltip(BOOL on) { m_bFullTextTip = m_bTipPending = on; }
  CToolTipCtrl& GetToolTipCtrl() { return m_tip; }

  // --- state ---
  void SetPush(BOOL push);
  BOOL IsPressed() const { return m_bPushed && m_bHot; }
  BOOL IsPush() const { return IsPressed(); }
  BOOL IsBPushed() const { return m_bPushed; }
  BOOL IsHighlighted() const { return m_bHot; }
  BOOL IsCheckBox() const { return m_bCheckBox; }
  BOOL IsRadioButton() const { return m_bRadio; }
  BOOL IsAutoCheck() const { return m_bAutoCheck; }
  void SetAutorepeatMode(int periodMs) { m_nRepeat = periodMs; }
  BOOL IsAutorepeatCommandMode() const { return m_nRepeat > 0; }

  // --- drawing ---
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual void OnFillBackground(CDC* dc, const CRect& rect);
  virtual void OnDrawBorder(CDC* dc, CRect& rect, UINT itemState);
  virtual void OnDrawFocusRect(CDC* dc, const CRect& rect);
  virtual void OnDraw(CDC* dc, const CRect& rect, UINT itemState);
  virtual void OnDrawText(CDC* dc, const CRect& rect, const CString& text, UINT format);
  // Replaces the disabled image of a set (the checked set when `checked`)
  // by a grey copy of `bitmap`: every pixel but the transparent colour
  // becomes GetGrayColor's grey. The bitmap itself is left unchanged.
  virtual BOOL CreateMyDisable(HBITMAP bitmap, BOOL checked);
  virtual CFont* SelectFont(CDC* dc);

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ClearImages(BOOL checked);

  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnCancelMode();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnKillFocus(CWnd* newFocus);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnMove(int x, int y);
  afx_msg LRESULT OnSetFont(WPARAM font, LPARAM redraw);
  afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
  afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
  afx_msg LRESULT OnSetCheck(WPARAM state, LPARAM);
  DECLARE_MESSAGE_MAP()

private:
  // The drop-down button draws its arrow part through a second button
  // object whose state it sets field by field.
  friend class CKxUiDropDownButton;

  enum BorderStyle { kRaised = 0, kFlat = 1 };
  enum TextAlign { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

  void ReportClick(CWnd* to, CKxUiBitmapButton* from);
  void UncheckGroup();
  bool MoveRadio(bool forward);
  void Redraw();

  // Where OnDraw puts image and caption in an item rectangle.
  struct Layout {
    CRect image;  // empty when there is no image
    CRect text;
  };
  Layout CalcLayout(const CRect& item, const CString& caption) const;

  // The corner value that most other corners share (the earlier wins a tie).
  static COLORREF TransColorOfCorners(const COLORREF corners[4]);
  void ReadKind(DWORD style);
  BOOL AddImages(HBITMAP image, HBITMAP hot, BOOL checked);
  BOOL AddIconImages(HICON image, HICON hot, BOOL checked);

  int m_nBorderStyle = kRaised;
  int m_nTextAlign = kAlignCenter;
  RECT m_rcThemeMargins{0, 0, 0, 0};
  int m_bPushed = 0;
  int m_bClickedInside = 0;
  int m_bHot = 0;
  int m_bCaptured = 0;
  int m_bChecked = 0;
  int m_bCheckBox = 0;
  int m_bRadio = 0;
  int m_bAutoCheck = 0;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  CImageList m_images[6];  // normal, normal hot, normal disabled, checked, checked hot, checked disabled
  int m_bFullTextTip = 0;
  int m_bTipPending = 0;
  CToolTipCtrl m_tip;
  HICON m_hCursor = nullptr;
  COLORREF m_crText = 0xFFFFFFFF;
  COLORREF m_crTextHot = 0xFFFFFFFF;
  COLORREF m_crFace = 0xFFFFFFFF;
  HFONT m_hFont = nullptr;
  int m_nRepeat = 0;
  BYTE m_bThemeFromWindow = 1;
  BYTE m_bTipSuppressed = 0;
  BYTE m_bPushLock = 0;
  BYTE m_bImageOnly = 1;
  BYTE m_bFocused = 0;
};

class CKxUiPickButton : public CKxUiBitmapButton {
  DECLARE_DYNCREATE(CKxUiPickButton)
public:
  void AutoLoad();
};

class CKxUiSelectButton : public CKxUiBitmapButton {
  DECLARE_DYNCREATE(CKxUiSelectButton)
public:
  void AutoLoad();
};
