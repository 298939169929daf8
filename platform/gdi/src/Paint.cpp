// Painting windows: window pictures, paint and client DCs, the render of a
// window tree into one picture, and the standard look of the built-in
// control classes.
#include "GdiInternal.h"

#include <gdi/SystemColors.h>
#include <mfc/Controls.h>
#include <mfc/WindowClass.h>
#include <mfc/WindowClassHooks.h>
#include <mfc/Wnd.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <map>

namespace kxp {
namespace {

// Where a window paints while a render is running.
struct RenderTarget {
  // One picture is shared by a whole render: RenderTree hands the same pointer down to each child
  // window.
  std::shared_ptr<GdiPicture> picture;
  CPoint windowOrigin;  // picture position of the window's top-left corner
  CPoint clientOrigin;  // picture position of the client origin
  CRect windowClip;     // picture clip of the whole window
  CRect clientClip;     // picture clip of the client area
};

// The pictures map keeps each window's own picture between paints. The render map has an entry for
// a window only while RenderTree is painting it, and the presence of that entry is what makes
// NewWindowDc draw into the shared picture instead.
struct PaintState {
  std::map<HWND, std::shared_ptr<GdiPicture>> pictures;
  std::map<HWND, RenderTarget> render;
};
// Built on first use, so a call made during static initialisation finds it ready.
PaintState& P() {
  static PaintState p;
  return p;
}

// Lowers one character at a time, so the length stays the same. Class names go through here
// because they are compared with lower-case literals.
std::wstring Lower(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r) c = wchar_t(std::towlower(c));
  return r;
}

// A handle without a CWnd gives an empty string, which equals none of the class names tested in
// this code.
std::wstring ClassOf(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  return w ? Lower(std::wstring(w->GetClassName().GetString())) : std::wstring();
}

// Drops pictures of windows that are gone.
void Prune() {
  // erase returns the iterator after the removed entry, so the loop has no step of its own;
  // stepping an erased iterator would be undefined. A DC that still holds the picture keeps it
  // alive through its own shared pointer.
  for (auto it = P().pictures.begin(); it != P().pictures.end();)
    it = ::IsWindow(it->first) ? std::next(it) : P().pictures.erase(it);
}

// Measures in screen coordinates how far the client origin lies from the window's corner. A window
// at (100, 50) whose client origin is at (103, 72) gives (3, 22). The handle must have a CWnd,
// which NewWindowDc checks before it calls.
CPoint WindowToClientOffset(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  CRect wr;
  w->GetWindowRect(&wr);
  CPoint o(0, 0);
  w->ClientToScreen(&o);
  return CPoint(o.x - wr.left, o.y - wr.top);
}

}  // namespace

// Gives null for a window that has no picture yet or no longer exists. The caller shares
// ownership, so the picture outlives a later repaint that puts a new one in the map.
std::shared_ptr<GdiPicture> WindowPicture(HWND hwnd) {
  Prune();
  auto it = P().pictures.find(hwnd);
  return it == P().pictures.end() ? nullptr : it->second;
}

// Chooses the picture, the origin and the outer clip of a new DC. The window flag selects
// whole-window coordinates instead of client ones; the paint flag starts a fresh picture, which
// matters only outside a render.
HDC NewWindowDc(HWND hwnd, bool window, bool paint) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w || !::IsWindow(hwnd)) return nullptr;
  DcState s;
  s.hwnd = hwnd;
  // The DC starts with the font the window reports, so text drawn without selecting a font matches
  // the control.
  s.a.font = reinterpret_cast<HGDIOBJ>(w->SendMessage(WM_GETFONT));
  // An answer that is no known GDI object is dropped, so that no stale handle is carried into the
  // DC.
  if (!FindGdiObject(s.a.font)) s.a.font = nullptr;
  CRect client;
  w->GetClientRect(&client);
  auto rt = P().render.find(hwnd);
  if (rt != P().render.end()) {
    s.picture = rt->second.picture;
    // The origin is the picture position of the DC's (0, 0), so drawing code uses the same
    // coordinates in a render as on its own picture.
    s.origin = window ? rt->second.windowOrigin : rt->second.clientOrigin;
    s.hasBaseClip = true;
    s.baseClip = window ? rt->second.windowClip : rt->second.clientClip;
  } else {
    Prune();
    // A reference into the map: the first request creates an empty entry, and the assignment below
    // stores the new picture there.
    auto& pic = P().pictures[hwnd];
    // BeginPaint replaces the picture, while GetDC and GetWindowDC add to the one already there. A
    // changed client size is therefore picked up at the next paint, not by a plain GetDC.
    if (!pic || paint) {
      pic = std::make_shared<GdiPicture>();
      // At least one pixel each way, since Rasterize refuses a picture with a zero side. The clip
      // below keeps the true size, so an empty client area still shows no drawing.
      pic->width = std::max(1, client.Width());
      pic->height = std::max(1, client.Height());
    }
    s.picture = pic;
    s.hasBaseClip = true;
    s.baseClip = CRect(0, 0, client.Width(), client.Height());
    if (window) {
      CPoint off = WindowToClientOffset(hwnd);
      // The window's own picture covers only the client area, so the window corner lies above and
      // left of it. With an offset of (3, 22) the origin is (-3, -22), and a point drawn at (3,
      // 22) lands on picture pixel (0, 0).
      s.origin = CPoint(-off.x, -off.y);
      CRect wr;
      w->GetWindowRect(&wr);
      // The clip spans the whole window in picture coordinates: for a window of 200 by 100 and the
      // origin (-3, -22) it runs from (-3, -22) to (197, 78).
      s.baseClip = CRect(s.origin.x, s.origin.y, s.origin.x + wr.Width(), s.origin.y + wr.Height());
    }
  }
  return NewDc(std::move(s));
}

}  // namespace kxp

// ---- Window DCs ------------------------------------------------------------

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  // Outside a render this replaces the window's picture, so a paint begins with no drawing left
  // over from the last one.
  HDC h = kxp::NewWindowDc(hWnd, false, true);
  if (!h) return nullptr;
  // A fresh screen picture is erased first (a render erases every window
  // itself before painting it).
  BOOL erased = TRUE;
  if (!kxp::P().render.count(hWnd)) erased = ::SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(h), 0) != 0;
  if (lpPaint) {
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = h;
    // A zero answer to WM_ERASEBKGND means nobody erased, and the painter is told to do it. During
    // a render the flag stays clear.
    lpPaint->fErase = !erased;
    CRect rc;
    // Checked again because the erase handler may have destroyed the window. The whole client area
    // is reported as the paint rectangle; no smaller update region is worked out.
    if (::IsWindow(hWnd)) CWnd::FromHandle(hWnd)->GetClientRect(&rc);
    lpPaint->rcPaint = rc;
  }
  return h;
}

// Validates the whole window, whatever rcPaint said, and frees the DC that BeginPaint made. The
// picture itself stays in the map, where WindowPicture finds it.
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (CWnd* w = CWnd::FromHandle(hWnd)) w->ValidateRect(nullptr);
  if (lpPaint) kxp::DeleteDcState(lpPaint->hdc);
  return TRUE;
}

HDC GetDC(HWND hWnd) { return kxp::NewWindowDc(hWnd, false, false); }
HDC GetWindowDC(HWND hWnd) { return kxp::NewWindowDc(hWnd, true, false); }
// The DC handle alone decides; the window argument is ignored. An unknown handle gives 0 and
// changes nothing.
int ReleaseDC(HWND, HDC hDC) {
  if (!kxp::FindDc(hDC)) return 0;
  kxp::DeleteDcState(hDC);
  return 1;
}

// The handle is marked as not owned because EndPaint, not the CDC base, has to free it.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (Attach(::BeginPaint(m_hWnd, &m_ps))) m_bOwnsHandle = false;
}
CPaintDC::~CPaintDC() {
  // Detached first, so the base class no longer holds the handle when EndPaint deletes it. If
  // BeginPaint gave no DC, EndPaint is not called and the window is not validated here.
  HDC h = Detach();
  if (h) ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach hands the DC over to ReleaseDC, so it is freed once and not again by the CDC base.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---- Standard looks ---------------------------------------------------------

namespace kxp {
namespace {

// Asks the parent for the control's colours (WM_CTLCOLOR...): the DC comes
// with the default text and background colours; a brush in the answer
// paints the background, and the text colour the handler leaves is used.
struct CtlColors {
  bool custom = false;
  COLORREF text = 0;
};
// A brush in the parent's answer fills the whole client area at once, so it covers whatever was
// drawn there before the call. The background mode is left alone; callers that want transparent
// text set it afterwards.
CtlColors AskColors(CWnd* w, CDC& dc, UINT message, COLORREF text, COLORREF background) {
  CtlColors c;
  dc.SetTextColor(text);
  dc.SetBkColor(background);
  CWnd* parent = w->GetParent();
  if (parent) {
    auto brush = reinterpret_cast<HBRUSH>(parent->SendMessage(message, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                              reinterpret_cast<LPARAM>(w->m_hWnd)));
    // The answer is looked up and its kind checked before use. Zero or a handle of another kind
    // leaves the background as it is.
    if (GdiObjectData* b = FindGdiObject(brush); b && b->kind == GdiKind::kBrush) {
      c.custom = true;
      CRect rc;
      w->GetClientRect(&rc);
      ::FillRect(dc.m_hDC, &rc, brush);
    }
  }
  // Read back from the DC because the parent's handler may have changed it there. Without a parent
  // this is the default passed in.
  c.text = dc.GetTextColor();
  return c;
}

CString TextOf(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

// Draws one of three looks by type: a group box, a check box or radio button, or a push button.
// The first two return early, so the code at the end is reached by the remaining types.
void DrawButton(CWnd* w, CDC& dc, const CRect& rc) {
  DWORD style = w->GetStyle();
  UINT type = style & BS_TYPEMASK;
  bool enabled = w->IsWindowEnabled();
  bool focused = CWnd::GetFocus() == w;
  LRESULT state = w->SendMessage(BM_GETSTATE);
  LRESULT check = w->SendMessage(BM_GETCHECK);
  CString text = TextOf(w);
  bool pushLike = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
  CtlColors colors;
  colors.text = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Push buttons keep the system colours and don't ask the parent. A group box asks with the
  // message for statics, the other types with the one for buttons.
  if (!pushLike)
    colors = AskColors(w, dc, type == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN,
                       GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colors.text);
  if (type == BS_GROUPBOX) {
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The frame starts half a text line down, so its top edge runs through the middle of the
    // caption. With a text height of 14 it begins 7 pixels below the top.
    CRect frame(rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom);
    dc.DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
    if (!text.IsEmpty()) {
      CRect t(rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight);
      // DT_CALCRECT only shrinks the rectangle to the text. Widened by 2 on both sides, it becomes
      // a patch that breaks the etched line; shrunk back, it puts the caption 8 pixels from the
      // left.
      dc.DrawText(text, &t, DT_CALCRECT | DT_SINGLELINE);
      t.InflateRect(2, 0);
      dc.FillSolidRect(&t, GetSysColor(COLOR_BTNFACE));
      t.DeflateRect(2, 0);
      dc.SetBkMode(TRANSPARENT);
      dc.DrawText(text, &t, DT_SINGLELINE | DT_LEFT);
    }
    return;
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
      type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    int box = GetSystemMetrics(SM_CXMENUCHECK);
    // A square centred vertically: with a height of 20 and a box of 13 it runs from 3 to 16, as
    // (20 - 13) / 2 rounds down to 3.
    CRect b(rc.left, rc.top + (rc.Height() - box) / 2, rc.left + box, rc.top + (rc.Height() - box) / 2 + box);
    // The undetermined state is passed as a three-state box that is also checked, which
    // FrameControl draws as a grey tick.
    UINT st = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (check == BST_CHECKED ? DFCS_CHECKED : 0) |
              (check == BST_INDETERMINATE ? DFCS_BUTTON3STATE | DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE) |
              ((state & BST_PUSHED) ? DFCS_PUSHED : 0);
    dc.DrawFrameControl(&b, DFC_BUTTON, st);
    CRect t(rc.left + box + 4, rc.top, rc.right, rc.bottom);
    UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    dc.DrawText(text, &t, fmt);
    if (focused) {
      CRect f = t;
      // The focus rectangle hugs the measured text, not the whole label area. Measuring leaves the
      // rectangle at the top, so a single line is moved down to match the vertical centring: text
      // of 14 in a height of 20 moves by 3.
      dc.DrawText(text, &f, fmt | DT_CALCRECT);
      if (!(style & BS_MULTILINE)) f.OffsetRect(0, (t.Height() - f.Height()) / 2);
      f.InflateRect(1, 0);
      dc.DrawFocusRect(&f);
    }
    return;
  }
  // Push buttons (owner-drawn ones are handled by the caller).
  CRect r = rc;
  dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  bool pushed = (state & BST_PUSHED) != 0;
  bool def = type == BS_DEFPUSHBUTTON;
  if (def) {
    CBrush black(RGB(0, 0, 0));
    // The default button gets a one-pixel black frame, and its raised edge moves inside that
    // frame.
    dc.FrameRect(&r, &black);
    r.DeflateRect(1, 1);
  }
  dc.DrawEdge(&r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // Taken from the full rectangle, not the shrunken one, so the label sits in the same place with
  // or without the default frame. A pressed button shifts it by one pixel right and down.
  CRect t = rc;
  if (pushed) t.OffsetRect(1, 1);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused) {
    CRect f = rc;
    f.DeflateRect(4, 4);
    dc.DrawFocusRect(&f);
  }
}

void DrawStatic(CWnd* w, CDC& dc, const CRect& rc) {
  DWORD style = w->GetStyle();
  UINT type = style & SS_TYPEMASK;
  CRect r = rc;
  // The frame and filled-rectangle types return from the switch: they show no text and don't ask
  // the parent for colours.
  switch (type) {
    case SS_ETCHEDFRAME: dc.DrawEdge(&r, EDGE_ETCHED, BF_RECT); return;
    case SS_BLACKRECT: dc.FillSolidRect(&r, GetSysColor(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: dc.FillSolidRect(&r, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: dc.FillSolidRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: {
      CBrush b(GetSysColor(COLOR_3DDKSHADOW));
      dc.FrameRect(&r, &b);
      return;
    }
    // Nothing is drawn for these types, so the erased background stays as it is.
    case SS_ICON: case SS_BITMAP: case SS_OWNERDRAW: return;
    default: break;
  }
  // BF_ADJUST shrinks the rectangle past the edge, which keeps the text off it.
  if (style & SS_SUNKEN) dc.DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  UINT fmt = DT_WORDBREAK | DT_EXPANDTABS;
  // Centre and right alignment add to the wrapping format. The types without wrapping replace it
  // altogether, which also turns off tab expansion.
  if (type == SS_CENTER) fmt |= DT_CENTER;
  else if (type == SS_RIGHT) fmt |= DT_RIGHT;
  else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) fmt = DT_SINGLELINE;
  // DT_VCENTER works only together with DT_SINGLELINE, so word wrapping has to be cleared here.
  if (style & SS_CENTERIMAGE) fmt = (fmt & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  CtlColors colors = AskColors(w, dc, WM_CTLCOLORSTATIC, GetSysColor(w->IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT),
                               GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colors.text);
  dc.DrawText(TextOf(w), &r, fmt);
}

void DrawEdit(CWnd* w, CDC& dc, const CRect& rc) {
  DWORD style = w->GetStyle();
  bool enabled = w->IsWindowEnabled();
  bool readOnly = (style & ES_READONLY) != 0;
  // Read-only and disabled edits ask as statics do.
  COLORREF back = GetSysColor(enabled && !readOnly ? COLOR_WINDOW : COLOR_BTNFACE);
  // Filled before the parent is asked, so there is a background even without a brush in the
  // answer; a brush then paints over it.
  dc.FillSolidRect(&rc, back);
  CtlColors colors = AskColors(w, dc, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                               GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT), back);
  CString text = TextOf(w);
  wchar_t pw = wchar_t(w->SendMessage(EM_GETPASSWORDCHAR));
  // Replaced before anything is measured, so selection and caret positions follow the mask
  // characters that are shown, not the real text.
  if ((style & ES_PASSWORD) && pw) text = CString(pw, text.GetLength());
  CRect r = rc;
  r.DeflateRect(2, 1);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colors.text);
  UINT fmt = DT_NOPREFIX | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
  if (style & ES_CENTER) fmt |= DT_CENTER;
  else if (style & ES_RIGHT) fmt |= DT_RIGHT;
  if (CWnd::GetFocus() == w && !(style & ES_MULTILINE)) {
    // EM_GETSEL packs the start into the low word and the end into the high word. Both are capped
    // at the text length, so the extents below never measure past its end.
    DWORD sel = DWORD(w->SendMessage(EM_GETSEL));
    int a = std::min<int>(LOWORD(sel), text.GetLength()), b = std::min<int>(HIWORD(sel), text.GetLength());
    if (a > b) std::swap(a, b);
    // Positions are the widths of the text before each end. If 2 characters measure 12 and 5
    // measure 30, the selection 2 to 5 is a block 18 wide starting at 12. It is filled before the
    // text is drawn, or it would hide it.
    int x0 = dc.GetTextExtent(text, a).cx, x1 = dc.GetTextExtent(text, b).cx;
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (a != b) dc.FillSolidRect(r.left + x0, r.top, x1 - x0, tm.tmHeight, GetSysColor(COLOR_HIGHLIGHT));
    dc.DrawText(text, &r, fmt);
    // The caret is a one-pixel bar at the later end of the selection, drawn after the text so that
    // it stays on top.
    if (!kxp::IsCaretHidden(w->GetSafeHwnd()))
      dc.FillSolidRect(r.left + x1, r.top, 1, tm.tmHeight, GetSysColor(COLOR_WINDOWTEXT));  // caret
    return;
  }
  dc.DrawText(text, &r, fmt);
}

// The caller passes the count, text and length messages, so one loop serves list boxes and dropped
// combo lists. Only a list box asks its parent for colours; a combo has already filled the list
// background.
void DrawListEntries(CWnd* w, CDC& dc, const CRect& rc, UINT getCount, UINT getText, UINT getTextLen, bool listBox) {
  COLORREF textColor = listBox ? AskColors(w, dc, WM_CTLCOLORLISTBOX, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)).text
                               : GetSysColor(COLOR_WINDOWTEXT);
  int n = int(w->SendMessage(getCount));
  int top = listBox ? int(w->SendMessage(LB_GETTOPINDEX)) : 0;
  int ih = listBox ? int(w->SendMessage(LB_GETITEMHEIGHT)) : 16;
  // A height of zero would stack all rows on the same line.
  if (ih <= 0) ih = 16;
  // Negative when nothing is selected. For a combo with room for 5 rows and entry 7 selected, the
  // first row shown is 7 - 5 + 1 = 3, so the selection comes last; for entry 2 the result is
  // capped at 0.
  int cur = int(w->SendMessage(listBox ? LB_GETCURSEL : CB_GETCURSEL));
  // A dropped combo list scrolls so that its selection shows.
  if (!listBox && cur >= 0) top = std::max(0, cur - std::max(1, rc.Height() / ih) + 1);
  for (int i = std::max(0, top), y = rc.top; i < n && y < rc.bottom; ++i, y += ih) {
    LRESULT len = w->SendMessage(getTextLen, i);
    // An error answer or an overlong entry is skipped, but the loop still moves down, so its row
    // stays blank and later entries keep their places.
    if (len < 0 || len > 4096) continue;
    // One extra character holds the terminating null that the message writes; the resize
    // afterwards drops it again.
    std::wstring buf(size_t(len) + 1, L'\0');
    w->SendMessage(getText, i, reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(size_t(len));
    // A list box is asked about each entry, which also covers lists with several selections.
    bool sel = listBox ? w->SendMessage(LB_GETSEL, i) > 0 : i == cur;
    CRect item(rc.left, y, rc.right, y + ih);
    if (sel) dc.FillSolidRect(&item, GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    CRect t = item;
    t.left += 2;
    dc.DrawText(buf.c_str(), int(buf.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

void DrawCombo(CWnd* w, CDC& dc, const CRect& client) {
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  // A drop-down combo shows its selection field at the top and, only while
  // dropped, its list below it; a simple combo's list always shows.
  CRect rc = client;
  // A positive height splits the client area. With a height of 120 and a field of 21, the field
  // takes 0 to 21 and a dropped list 21 to 120. Otherwise the whole client area is drawn as the
  // field.
  const int field = kxp::ComboFieldHeight(w->m_hWnd);
  if (field > 0) {
    rc.bottom = std::min(client.bottom, client.top + field);
    if (w->SendMessage(CB_GETDROPPEDSTATE) && rc.bottom < client.bottom) {
      CRect list(client.left, rc.bottom, client.right, client.bottom);
      dc.FillSolidRect(&list, GetSysColor(COLOR_WINDOW));
      dc.FrameRect(&list, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
      // Keeps the entries inside the black frame.
      list.DeflateRect(1, 1);
      dc.SetBkMode(TRANSPARENT);
      DrawListEntries(w, dc, list, CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, false);
    }
  }
  dc.FillSolidRect(&rc, GetSysColor(w->IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
  CRect r = rc;
  dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  CRect button(r.right - bw, r.top, r.right, r.bottom);
  dc.DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  CRect t(r.left + 2, r.top, button.left - 1, r.bottom);
  dc.SetBkMode(TRANSPARENT);
  CString text;
  int cur = int(w->SendMessage(CB_GETCURSEL));
  // The low two bits hold the combo kind. A drop-down list shows the text of its selected entry;
  // the other kinds, or a list with no selection, show the window text.
  if ((w->GetStyle() & 3) == CBS_DROPDOWNLIST && cur >= 0) {
    LRESULT len = w->SendMessage(CB_GETLBTEXTLEN, cur);
    if (len > 0 && len < 4096) {
      std::wstring buf(size_t(len) + 1, L'\0');
      w->SendMessage(CB_GETLBTEXT, cur, reinterpret_cast<LPARAM>(buf.data()));
      text = buf.c_str();
    }
  } else {
    text = TextOf(w);
  }
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void DrawProgress(CWnd* w, CDC& dc, const CRect& rc) {
  CRect r = rc;
  dc.DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  int lo = 0, hi = 100;
  PBRANGE range{};
  w->SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  lo = range.iLow;
  hi = range.iHigh;
  int pos = int(w->SendMessage(PBM_GETPOS));
  // An empty or reversed range draws no bar, which also avoids a division by zero.
  if (hi > lo) {
    // The share is held between 0 and 1, so a position outside the range can't push the bar over
    // the edge. Position 50 in a range of 0 to 200 gives 0.25, or 25 pixels of a width of 100.
    double f = std::clamp(double(pos - lo) / double(hi - lo), 0.0, 1.0);
    CRect bar = r;
    bar.right = r.left + int(f * r.Width() + 0.5);
    dc.FillSolidRect(&bar, GetSysColor(COLOR_HIGHLIGHT));
  }
}

void DrawScrollBar(CWnd* w, CDC& dc, const CRect& rc) {
  bool vert = (w->GetStyle() & SBS_VERT) != 0;
  dc.FillSolidRect(&rc, GetSysColor(COLOR_SCROLLBAR));
  // The arrow buttons are square but take at most half the length each, so they never overlap: a
  // vertical bar 16 wide and 20 high gets buttons 10 high.
  int s = vert ? std::min(rc.Width(), rc.Height() / 2) : std::min(rc.Height(), rc.Width() / 2);
  CRect a = vert ? CRect(rc.left, rc.top, rc.right, rc.top + s) : CRect(rc.left, rc.top, rc.left + s, rc.bottom);
  CRect b = vert ? CRect(rc.left, rc.bottom - s, rc.right, rc.bottom) : CRect(rc.right - s, rc.top, rc.right, rc.bottom);
  dc.DrawFrameControl(&a, DFC_SCROLL, vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT);
  dc.DrawFrameControl(&b, DFC_SCROLL, vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
}

}  // namespace

void EraseStandardBackground(HWND hwnd, CDC& dc) {
  std::wstring cls = ClassOf(hwnd);
  CWnd* w = CWnd::FromHandle(hwnd);
  // A group box is drawn over its parent: the controls inside show through.
  if (cls == L"button" && (w->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX) return;
  CRect rc;
  w->GetClientRect(&rc);
  // A registered class erases with its brush: a real brush, or a system
  // colour index + 1 in its place.
  if (HBRUSH brush = kxp::ClassBackgroundBrush(cls.c_str())) {
    // Small values are no handles but colour indexes plus one: COLOR_WINDOW is 5, so a stored 6 is
    // turned back into index 5 and its system brush.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(int(value) - 1);
    ::FillRect(dc.m_hDC, &rc, brush);
    return;
  }
  // Controls of the list and edit kinds show the window colour, the rest the
  // face colour.
  bool window = cls == L"edit" || cls == L"listbox" || cls == L"combobox" || cls == L"syslistview32" ||
                cls == L"systreeview32" || cls == L"richedit20w" || cls == L"richedit50w";
  dc.FillSolidRect(&rc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

// Returns false, with nothing drawn, when the window is unknown or its class has no look here.
bool PaintStandardLook(HWND hwnd, CDC& dc) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return false;
  std::wstring cls = ClassOf(hwnd);
  CRect rc;
  w->GetClientRect(&rc);
  if (cls == L"button") DrawButton(w, dc, rc);
  else if (cls == L"static") DrawStatic(w, dc, rc);
  else if (cls == L"edit") DrawEdit(w, dc, rc);
  else if (cls == L"listbox") {
    // DrawListEntries leaves the background mode to its caller; an opaque mode would paint boxes
    // over the highlight.
    dc.SetBkMode(TRANSPARENT);
    DrawListEntries(w, dc, rc, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, true);
  } else if (cls == L"combobox") DrawCombo(w, dc, rc);
  else if (cls == L"msctls_progress32") DrawProgress(w, dc, rc);
  else if (cls == L"scrollbar") DrawScrollBar(w, dc, rc);
  else return false;
  return true;
}

namespace {

// False means the message was not handled. Any message other than WM_ERASEBKGND is treated as
// WM_PAINT, so the hook must be called for these two only.
bool DefaultPaint(HWND hwnd, UINT message, WPARAM wParam, LRESULT* result) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return false;
  if (message == WM_ERASEBKGND) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    if (!dc) return false;
    EraseStandardBackground(hwnd, *dc);
    *result = 1;
    return true;
  }
  // WM_PAINT. Owner-drawn buttons get WM_DRAWITEM with a real DC.
  if (ClassOf(hwnd) == L"button" && (w->GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
    // The paint DC lives until the return, so the parent draws into it and EndPaint runs
    // afterwards. With no parent nothing is drawn, but the paint is still completed.
    CPaintDC dc(w);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(w->GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((w->SendMessage(BM_GETSTATE) & BST_PUSHED) ? ODS_SELECTED : 0) |
                    (w->IsWindowEnabled() ? 0 : ODS_DISABLED) | (CWnd::GetFocus() == w ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc.m_hDC;
    CRect rc;
    w->GetClientRect(&rc);
    dis.rcItem = rc;
    if (CWnd* parent = w->GetParent())
      parent->SendMessage(WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    *result = 0;
    return true;
  }
  // The result of the drawing call is ignored on purpose of the flow here: even for a class
  // without a look, opening and closing the paint DC validates the window.
  CPaintDC dc(w);
  PaintStandardLook(hwnd, dc);
  *result = 0;
  return true;
}

}  // namespace

// Does its work once. If a paint hook is already set, it is kept, and the DC lookup and font
// services are left untouched too.
void InstallDefaultPaint() {
  if (!GetDefaultPaintHook()) {
    SetDefaultPaintHook(&DefaultPaint);
    SetDcFromHandle([](HDC h) { return CDC::FromHandle(h); });
    FontServices fonts;
    fonts.create = [](const LOGFONT* lf) { return ::CreateFontIndirect(lf); };
    fonts.destroy = [](HFONT font) { ::DeleteObject(font); };
    fonts.fromHandle = [](HFONT font) { return CFont::FromHandle(font); };
    SetFontServices(fonts);
  }
}

namespace {
// The constructor of this static object installs the hooks during static initialisation; a later
// explicit call then changes nothing.
struct AutoInstall {
  AutoInstall() { InstallDefaultPaint(); }
} gAutoInstall;

// Non-client area: the border and the caption of a window.
void PaintFrame(HWND h, CDC& dc, const CRect& wr, const CPoint& clientOff, const CRect& client) {
  CWnd* w = CWnd::FromHandle(h);
  DWORD style = w->GetStyle(), ex = w->GetExStyle();
  // The border width is taken from how far the client area is inset on the left.
  int border = clientOff.x;
  CRect r(0, 0, wr.Width(), wr.Height());
  // WS_CAPTION consists of two bits, one of which is WS_BORDER, so it has to be compared as a
  // whole; a plain bordered window would otherwise count as captioned.
  if (border >= 3 || (style & WS_CAPTION) == WS_CAPTION) {
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    CRect e = r;
    dc.DrawEdge(&e, EDGE_RAISED, BF_RECT);
  } else if (ex & WS_EX_CLIENTEDGE) {
    CRect e = r;
    dc.DrawEdge(&e, EDGE_SUNKEN, BF_RECT);
  } else if (ex & WS_EX_STATICEDGE) {
    CRect e = r;
    dc.DrawEdge(&e, BDR_SUNKENOUTER, BF_RECT);
  } else if (border >= 1) {
    CBrush b(GetSysColor(COLOR_WINDOWFRAME));
    dc.FrameRect(&r, &b);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    // The caption fills the space between the border and the client top. A border of 3 and a
    // client top of 22 give a height of 19, and so a close button of 15 by 15. Without such space
    // nothing is drawn.
    CRect cap(border, border, wr.Width() - border, clientOff.y);
    if (cap.Height() > 0) {
      dc.FillSolidRect(&cap, GetSysColor(COLOR_ACTIVECAPTION));
      CFont bold;
      LOGFONT lf{};
      lf.lfHeight = -11;
      lf.lfWeight = FW_BOLD;
      wcscpy(lf.lfFaceName, L"MS Shell Dlg");
      bold.CreateFontIndirect(&lf);
      CFont* old = dc.SelectObject(&bold);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
      CRect t = cap;
      t.left += 4;
      CString title;
      w->GetWindowText(title);
      dc.DrawText(title, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      if (style & WS_SYSMENU) {
        int s = cap.Height() - 4;
        CRect close(cap.right - s - 2, cap.top + 2, cap.right - 2, cap.top + 2 + s);
        dc.DrawFrameControl(&close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      }
      // The old font goes back in before the bold one is destroyed at the end of this block.
      dc.SelectObject(old);
    }
  }
  (void)client;
}

void RenderTree(HWND h, const std::shared_ptr<GdiPicture>& pic, const CPoint& topScreen, const CRect& parentClip) {
  CWnd* w = CWnd::FromHandle(h);
  // A hidden window ends the walk here, so its children are skipped as well.
  if (!w || !w->IsWindowVisible()) return;
  CRect wr;
  w->GetWindowRect(&wr);
  CPoint co(0, 0);
  w->ClientToScreen(&co);
  CRect client;
  w->GetClientRect(&client);
  RenderTarget t;
  t.picture = pic;
  t.windowOrigin = CPoint(wr.left - topScreen.x, wr.top - topScreen.y);
  t.clientOrigin = CPoint(co.x - topScreen.x, co.y - topScreen.y);
  // Only the shown part (a closed combo box's field) is drawn.
  const CRect shown = kxp::ShownWindowRect(h);
  CRect wpic(CPoint(shown.left - topScreen.x, shown.top - topScreen.y), shown.Size());
  // A window wholly outside its parent's clip is skipped with its subtree, and its handlers
  // receive no paint messages.
  if (!t.windowClip.IntersectRect(&wpic, &parentClip)) return;
  CRect cpic(t.clientOrigin, client.Size());
  if (!t.clientClip.IntersectRect(&cpic, &t.windowClip)) t.clientClip = CRect(0, 0, 0, 0);
  // Has to be stored before any DC is opened, because NewWindowDc looks here to find the shared
  // picture.
  P().render[h] = t;
  {
    // The frame is drawn first, and its DC is closed before the client area is erased and painted
    // over it.
    CWindowDC frame(w);
    PaintFrame(h, frame, wr, CPoint(co.x - wr.left, co.y - wr.top), client);
  }
  if (!t.clientClip.IsRectEmpty()) {
    {
      CClientDC erase(w);
      w->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(erase.m_hDC));
    }
    // The erase and paint handlers can destroy the window, so it is checked after each message.
    if (::IsWindow(h)) {
      // Marks the window for painting without asking for another erase, which was just done.
      // Validating afterwards settles windows whose handler never calls BeginPaint.
      w->Invalidate(FALSE);
      w->SendMessage(WM_PAINT);
      if (::IsWindow(h)) w->ValidateRect(nullptr);
    }
  }
  // Removed before the children are drawn, so that a DC they open on this window goes to its own
  // picture again.
  P().render.erase(h);
  if (!::IsWindow(h)) return;
  // Children: the last in z-order first, so the top one ends on top.
  std::vector<HWND> kids;
  // The handles are collected first because painting one child may destroy or reorder its
  // siblings. Each is checked again before its turn.
  for (CWnd* c = w->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) kids.push_back(c->m_hWnd);
  // Children are cut to the client area, so they can't draw over the frame.
  CRect clip = t.clientClip;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (::IsWindow(*it)) RenderTree(*it, pic, topScreen, clip);
}
}  // namespace

std::shared_ptr<GdiPicture> RenderWindow(HWND hwnd) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w || !::IsWindow(hwnd)) return nullptr;
  CRect wr;
  w->GetWindowRect(&wr);
  auto pic = std::make_shared<GdiPicture>();
  // Held between 1 and 8192, within the limit of 16384 that Rasterize accepts.
  pic->width = std::clamp(wr.Width(), 1, 8192);
  pic->height = std::clamp(wr.Height(), 1, 8192);
  pic->background = GetSysColor(COLOR_BTNFACE);
  // The window itself is painted even when hidden; its children only when visible.
  DWORD style = w->GetStyle();
  bool hidden = !(style & WS_VISIBLE);
  // RenderTree skips invisible windows, so the style bit is set for the time of the render and
  // taken back afterwards if the window still exists.
  if (hidden) w->ModifyStyle(0, WS_VISIBLE);
  RenderTree(hwnd, pic, wr.TopLeft(), CRect(0, 0, pic->width, pic->height));
  if (hidden && ::IsWindow(hwnd)) w->ModifyStyle(WS_VISIBLE, 0);
  P().render.clear();
  return pic;
}

// False when there is no window to render or the file can't be written.
bool RenderWindowToPng(HWND hwnd, const std::wstring& path) {
  auto pic = RenderWindow(hwnd);
  return pic && WritePicturePng(*pic, path);
}

}  // namespace kxp
