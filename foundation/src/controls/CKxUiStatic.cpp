// The static label: painting, flashing, fonts and the link click.
#include <foundation/CKxUiStatic.h>

#include <gdi/Cursor.h>
#include <gdi/SystemColors.h>
#include <win/Process.h>

#include <cwchar>

namespace {
// The notification code sent with WM_NOTIFY for a click (WM_APP + 0x200).
constexpr UINT kClickCode = WM_APP + 0x200;
// Flash() starts and stops this timer and OnTimer() tests for it; other timer ids pass straight
// through to the base class.
constexpr UINT_PTR kFlashTimer = 1;

// A COLORREF holds red in the lowest byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128 and blue 255.
BYTE CKxUiStaticR(COLORREF c) { return BYTE(c & 0xFF); }
BYTE CKxUiStaticG(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
BYTE CKxUiStaticB(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
COLORREF CKxUiStaticRgb(int r, int g, int b) { return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16); }

// The colour a solid brush paints with (0 for none).
COLORREF BrushColour(HBRUSH brush) {
  if (brush == nullptr) return 0;
  LOGBRUSH lb{};
  // FromHandle only wraps the handle, so the brush stays with its owner and must not be deleted
  // here.
  CBrush* b = CBrush::FromHandle(brush);
  if (b == nullptr || b->GetObject(sizeof lb, &lb) == 0) return 0;
  return lb.lbColor;
}
}  // namespace

CKxUiStatic::CKxUiStatic() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {
  m_hwndBrush = ::CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// The control owns the font and both brushes. The cursor from SetLinkCursor() is not destroyed
// here.
CKxUiStatic::~CKxUiStatic() {
  m_font.DeleteObject();
  if (m_hwndBrush) ::DeleteObject(m_hwndBrush);
  if (m_hBackBrush) ::DeleteObject(m_hBackBrush);
}

// Seeds m_lf from the font the window already uses. Both paths overwrite m_lf, so font settings
// made before the window is attached are lost.
void CKxUiStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  HFONT current = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  CFont* f = current ? CFont::FromHandle(current) : nullptr;
  if (f == nullptr || f->GetLogFont(&m_lf) == 0) {
    m_lf = LOGFONT{};
    // A negative height asks for a character height, here 11 units, rather than a cell height.
    m_lf.lfHeight = -11;
    m_lf.lfWeight = FW_NORMAL;
    m_lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(m_lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
  }
  ReconstructFont();
}

// A GDI font cannot be altered once created, so the setters change m_lf and then call this to
// build a new font from it.
void CKxUiStatic::ReconstructFont() {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
}

// Repaints the control at once, then has the parent repaint the area beneath it, which matters
// when the label does not fill its own background. Without a window it does nothing, so colours
// can be set before creation.
void CKxUiStatic::UpdateSurface() {
  if (m_hWnd == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (CWnd* parent = GetParent()) {
    // The rectangle was taken in screen coordinates, while InvalidateRect expects the parent's
    // client coordinates.
    parent->ScreenToClient(&r);
    parent->InvalidateRect(&r, TRUE);
    parent->UpdateWindow();
  }
}

CKxUiStatic& CKxUiStatic::SetBkColor(COLORREF background, COLORREF gradientEnd, BackFillMode mode) {
  m_crBack = background;
  m_crHiGradient = gradientEnd;
  m_fillMode = mode;
  if (m_hBackBrush) ::DeleteObject(m_hBackBrush);
  // Only the Normal mode needs a brush. In the other modes the handle becomes null, which also
  // keeps the deleted brush from being used or deleted again.
  m_hBackBrush = mode == Normal ? ::CreateSolidBrush(background) : nullptr;
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetTextColor(COLORREF colour) {
  m_crText = colour;
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetText3DHiliteColor(COLORREF colour) {
  m_crHiColor = colour;
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetText(const CString& text) {
  SetWindowText(text);
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFontBold(BOOL bold) {
  m_lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFontUnderline(BOOL on) {
  m_lf.lfUnderline = BYTE(on ? 1 : 0);
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFontItalic(BOOL on) {
  m_lf.lfItalic = BYTE(on ? 1 : 0);
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFontSize(int points) {
  CFont probe;
  // CreatePointFont takes tenths of a point, so 9 points is passed as 90; at 96 dpi that gives a
  // height of -12. Only height and width are copied back, so weight, slant and underline survive,
  // and a failed probe keeps the old size.
  probe.CreatePointFont(points * 10, m_lf.lfFaceName);
  LOGFONT lf{};
  if (probe.GetLogFont(&lf) != 0) {
    m_lf.lfHeight = lf.lfHeight;
    m_lf.lfWidth = lf.lfWidth;
  }
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFontName(const CString& face, BYTE charSet) {
  // Longer names are cut to the 31 characters the font description holds.
  m_lf.lfCharSet = charSet;
  // wcsncpy adds no terminator when it fills its limit of 31 characters; the zeroed buffer
  // supplies it.
  std::wmemset(m_lf.lfFaceName, 0, LF_FACESIZE);
  std::wcsncpy(m_lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetRotationAngle(UINT degrees, BOOL rotate) {
  // Both angles are in tenths of a degree, so 90 degrees is stored as 900.
  m_lf.lfEscapement = m_lf.lfOrientation = LONG(degrees * 10);
  m_bRotation = rotate ? 1 : 0;
  ReconstructFont();
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetSunken(BOOL on) {
  // Edge styles belong to the window frame, which is recalculated only when SWP_FRAMECHANGED is
  // passed.
  if (on) ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
  else ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
  return *this;
}

CKxUiStatic& CKxUiStatic::SetBorder(BOOL on) {
  if (on) ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  else ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
  return *this;
}

CKxUiStatic& CKxUiStatic::SetTransparent(BOOL on) {
  m_bTransparent = on ? 1 : 0;
  ModifyStyleEx(0, WS_EX_TRANSPARENT);
  UpdateSurface();
  return *this;
}

// Any running timer is stopped first, so a repeated call restarts the cycle. Flashing starts in
// phase 0, and the first switch comes 500 ms later.
CKxUiStatic& CKxUiStatic::Flash(BOOL on, int mode, bool offClearsMode) {
  if (m_bTimer) KillTimer(kFlashTimer);
  m_bTimer = 0;
  if (on) {
    m_bFlashPhase = 0;
    SetTimer(kFlashTimer, 500);
    m_bTimer = 1;
    m_nFlashMode = mode;
  } else if (offClearsMode) {
    m_nFlashMode = 0;
  }
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::FlashText(BOOL on) { return Flash(on, 1, true); }

// Switching background flashing off only stops the timer; the mode stays.
CKxUiStatic& CKxUiStatic::FlashBackground(BOOL on) { return Flash(on, 2, false); }

CKxUiStatic& CKxUiStatic::SetLink(BOOL link, BOOL notifyParent) {
  m_bNotifyParent = notifyParent ? 1 : 0;
  // Without SS_NOTIFY a static control lets mouse clicks fall through to the parent, so
  // OnLButtonDown() would not run.
  if (link) ModifyStyle(0, SS_NOTIFY);
  else ModifyStyle(SS_NOTIFY, 0);
  return *this;
}

CKxUiStatic& CKxUiStatic::SetLinkCursor(HCURSOR cursor) {
  m_hCursor = cursor;
  return *this;
}

CKxUiStatic& CKxUiStatic::SetFont3D(BOOL on, Type3D type) {
  m_bFont3d = on ? 1 : 0;
  m_3dType = type;
  UpdateSurface();
  return *this;
}

CKxUiStatic& CKxUiStatic::SetHyperlink(const CString& link) {
  m_strHyperlink = link;
  return *this;
}

UINT CKxUiStatic::TextFormat() const {
  const DWORD style = GetStyle();
  // The low style bits hold one enumerated type, not independent flags, hence the mask and the
  // equality tests.
  const DWORD kind = style & SS_TYPEMASK;
  UINT format;
  if (kind == SS_CENTER) format = DT_CENTER | DT_WORDBREAK;
  else if (kind == SS_RIGHT) format = DT_RIGHT | DT_WORDBREAK;
  else if (kind == SS_LEFTNOWORDWRAP) format = DT_LEFT;
  else format = DT_LEFT | DT_WORDBREAK;
  if (style & SS_CENTERIMAGE) {
    CString text;
    GetWindowText(text);
    // SS_CENTERIMAGE replaces the alignment chosen above. DT_VCENTER works only with
    // DT_SINGLELINE, so text with a line break is centred horizontally only.
    format = text.Find(L"\r\n") < 0 ? (DT_SINGLELINE | DT_VCENTER | DT_CENTER) : UINT(DT_CENTER);
  }
  return format;
}

void CKxUiStatic::DrawGradientFill(CDC* dc, CRect* rect, COLORREF from, COLORREF to, int steps) {
  const int width = rect->Width();
  if (width <= 0) return;
  const int n = width < steps ? width : steps;
  // At least one band is used, which keeps the divisions below from dividing by zero.
  const int d = n < 2 ? 1 : n;
  const int band = width / d;
  // Channels are kept in 1/256 units so that small steps are not lost. From 0 to 255 over 100
  // bands the step is 652, and the last band gets 64548 / 256 = 252.
  int r = CKxUiStaticR(from) * 256, g = CKxUiStaticG(from) * 256, b = CKxUiStaticB(from) * 256;
  const int dr = ((int(CKxUiStaticR(to)) - int(CKxUiStaticR(from))) * 256) / d;
  const int dg = ((int(CKxUiStaticG(to)) - int(CKxUiStaticG(from))) * 256) / d;
  const int db = ((int(CKxUiStaticB(to)) - int(CKxUiStaticB(from))) * 256) / d;
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  for (int i = 0; i < d; ++i) {
    const int left = rect->left + i * band;
    // The last band takes the remainder: a width of 105 in 100 bands gives one pixel each, and the
    // last runs from 99 to 105.
    const int right = (i == d - 1) ? rect->right : left + band;
    CBrush brush(CKxUiStaticRgb(r / 256, g / 256, b / 256));
    CBrush* old = dc->SelectObject(&brush);
    // With a null pen Rectangle stops one pixel short, so the extra pixel on the right closes the
    // gap between bands.
    dc->Rectangle(left, rect->top, right + 1, rect->bottom);
    // The brush must leave the device context before it is destroyed at the end of this pass.
    dc->SelectObject(old);
    r += dr;
    g += dg;
    b += db;
  }
  if (oldPen) dc->SelectObject(reinterpret_cast<HGDIOBJ>(oldPen->GetSafeHandle()));
}

BEGIN_MESSAGE_MAP(CKxUiStatic, CStatic)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_SYSCOLORCHANGE()
ON_WM_PAINT()
END_MESSAGE_MAP()

void CKxUiStatic::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  CString text;
  GetWindowText(text);

  CDC memory;
  CBitmap bitmap;
  CBitmap* oldBitmap = nullptr;
  CDC* dc = &paint;
  // An opaque label is composed in a memory bitmap and copied in one step, which avoids flicker. A
  // transparent one draws straight onto the window, keeping what is already there.
  if (!m_bTransparent) {
    memory.CreateCompatibleDC(&paint);
    bitmap.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    oldBitmap = memory.SelectObject(&bitmap);
    dc = &memory;
  }
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF textColour = m_crText;
  CFont* oldFont = dc->SelectObject(&m_font);
  if (!m_bTransparent) {
    if (m_fillMode != Normal) {
      DrawGradientFill(dc, &rc, m_crBack, m_crHiGradient, 100);
    } else {
      // The brush from SetBkColor() wins; until one exists the dialog face colour is used.
      CBrush* brush = CBrush::FromHandle(m_hBackBrush ? m_hBackBrush : m_hwndBrush);
      dc->FillRect(&rc, brush);
    }
  }
  // In phase 0 the text takes the colour of the background brush and so vanishes into a solid
  // background; in phase 1 it keeps its own colour.
  if (m_nFlashMode == 1 && m_bFlashPhase == 0) textColour = BrushColour(m_hBackBrush);
  const COLORREF oldText = dc->SetTextColor(textColour);
  const UINT format = TextFormat();
  if (m_bRotation) {
    const UINT oldAlign = dc->SetTextAlign(TA_BASELINE);
    // The origin moves to the middle of the client area, so rotated text starts there and turns
    // about that point. The alignment format and the 3D effect are not applied to it.
    const CPoint oldOrg = dc->SetViewportOrg(rc.Width() / 2, rc.Height() / 2);
    dc->TextOut(0, 0, text);
    dc->SetViewportOrg(oldOrg);
    dc->SetTextAlign(oldAlign);
  } else {
    CRect box = rc;
    dc->DrawText(text, &box, format);
    if (m_bFont3d) {
      dc->SetTextColor(m_crHiColor);
      box = rc;
      // The highlight copy is drawn over the main text, one pixel up and left for Raised,
      // otherwise one pixel down and right.
      if (m_3dType == Raised) box.OffsetRect(-1, -1);
      else box.OffsetRect(1, 1);
      dc->DrawText(text, &box, format);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  if (!m_bTransparent) {
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, being declared after it, so it has to be
    // deselected first.
    memory.SelectObject(oldBitmap);
  }
}

void CKxUiStatic::OnLButtonDown(UINT flags, CPoint point) {
  if (m_bNotifyParent) {
    NMHDR nm{};
    nm.hwndFrom = m_hWnd;
    nm.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.code = kClickCode;
    // SendMessage returns only after the parent has handled the notification, so the header can
    // live on the stack.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, WPARAM(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
  } else {
    // A hyperlink that the shell cannot open is ignored.
    ShellExecuteW(nullptr, L"open", m_strHyperlink.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  CStatic::OnLButtonDown(flags, point);
}

void CKxUiStatic::OnTimer(UINT_PTR id) {
  if (id == kFlashTimer) {
    m_bFlashPhase = !m_bFlashPhase;
    UpdateSurface();
  }
  CStatic::OnTimer(id);
}

BOOL CKxUiStatic::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor) {
    ::SetCursor(m_hCursor);
    // TRUE ends the cursor handling; otherwise the default would replace the cursor just set.
    return TRUE;
  }
  return CStatic::OnSetCursor(wnd, hitTest, message);
}

void CKxUiStatic::OnSysColorChange() {
  if (m_hwndBrush) ::DeleteObject(m_hwndBrush);
  // The face colour was captured when the brush was made, so a new system colour needs a new
  // brush. Colours set by the caller stay as they are.
  m_hwndBrush = ::CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  CStatic::OnSysColorChange();
}
