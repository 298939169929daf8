// Dialog templates, CDialog, the dialog manager's keyboard handling and the
// modal loop with its driver.
#include <mfc/Controls.h>
#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/Exceptions.h>
#include <mfc/ModalDriver.h>
#include <mfc/TabCtrl.h>
#include <mfc/WindowClassHooks.h>

#include "WindowModel.h"
#include <mfc/KeyState.h>

#include <algorithm>
#include <map>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace kxp {
namespace {

// Keyed by resource id. Map nodes stay where they are when other ids are added or removed, so a
// pointer from FindDialogTemplate stays good until its own id is unregistered; registering the
// same id again changes the contents behind that pointer.
std::map<UINT, DialogTemplate>& Templates() {
  static std::map<UINT, DialogTemplate> t;
  return t;
}

// Innermost dialog last. DoModal pushes itself before it builds its window and removes itself once
// its loop is over.
std::vector<CDialog*>& ModalStack() {
  static std::vector<CDialog*> s;
  return s;
}

// Drops the ampersand that marks an accelerator and turns a doubled one into a literal: "&Save"
// gives "Save" and "A && B" gives "A & B". A single ampersand at the very end has nothing to mark
// and is kept.
std::wstring StripMnemonic(const std::wstring& s) {
  std::wstring r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&' && i + 1 < s.size()) {
      r += s[++i];
      continue;
    }
    r += s[i];
  }
  return r;
}

}  // namespace

// Horizontal values count quarters of the base width, vertical ones eighths of the base height.
// The four edges are converted separately with integer division, so a fraction is cut: with a base
// width of 6, the value 7 would give 42 / 4 = 10.
CRect DialogUnitsToPixels(const RECT& rc) {
  auto mx = [](int v) { return v * kDialogBaseUnitX / 4; };
  auto my = [](int v) { return v * kDialogBaseUnitY / 8; };
  return CRect(mx(rc.left), my(rc.top), mx(rc.right), my(rc.bottom));
}

DialogTemplate::DialogTemplate(UINT id, std::wstring cap, const RECT& rc, DWORD st)
    : resourceId(id), caption(std::move(cap)), style(st), rect(rc) {}

// Returns the template itself so that calls can be chained. Hidden and WithEntries act on the item
// added last, so they must directly follow the Add call they belong to.
DialogTemplate& DialogTemplate::Add(DialogItemTemplate item) {
  items.push_back(std::move(item));
  return *this;
}

DialogTemplate& DialogTemplate::AddControl(UINT id, const wchar_t* className, const wchar_t* text, const RECT& rc,
                                           DWORD st, DWORD ex) {
  DialogItemTemplate it;
  it.id = id;
  it.className = className ? className : L"";
  it.text = text ? text : L"";
  it.style = st;
  it.exStyle = ex;
  it.rect = rc;
  return Add(std::move(it));
}

DialogTemplate& DialogTemplate::AddEdit(UINT id, const RECT& rc, DWORD st) {
  return AddControl(id, L"Edit", L"", rc, st);
}
DialogTemplate& DialogTemplate::AddButton(UINT id, const wchar_t* text, const RECT& rc, DWORD st) {
  return AddControl(id, L"Button", text, rc, st);
}
DialogTemplate& DialogTemplate::AddCheckBox(UINT id, const wchar_t* text, const RECT& rc, DWORD st) {
  return AddControl(id, L"Button", text, rc, st);
}
// The first button of a set carries WS_GROUP, which starts a new group, and WS_TABSTOP; the
// following ones should pass first = false so that they stay in its group.
DialogTemplate& DialogTemplate::AddRadioButton(UINT id, const wchar_t* text, const RECT& rc, bool first, DWORD st) {
  return AddControl(id, L"Button", text, rc, st | (first ? WS_GROUP | WS_TABSTOP : 0));
}
DialogTemplate& DialogTemplate::AddStatic(UINT id, const wchar_t* text, const RECT& rc, DWORD st) {
  return AddControl(id, L"Static", text, rc, st);
}
DialogTemplate& DialogTemplate::AddComboBox(UINT id, const RECT& rc, DWORD st) {
  return AddControl(id, L"ComboBox", L"", rc, st);
}
DialogTemplate& DialogTemplate::AddListBox(UINT id, const RECT& rc, DWORD st) {
  return AddControl(id, L"ListBox", L"", rc, st);
}
DialogTemplate& DialogTemplate::AddProgress(UINT id, const RECT& rc, DWORD st) {
  return AddControl(id, L"msctls_progress32", L"", rc, st);
}
DialogTemplate& DialogTemplate::AddScrollBar(UINT id, const RECT& rc, DWORD st) {
  return AddControl(id, L"ScrollBar", L"", rc, st);
}
DialogTemplate& DialogTemplate::AddGroupBox(UINT id, const wchar_t* text, const RECT& rc) {
  return AddControl(id, L"Button", text, rc, BS_GROUPBOX);
}

// DS_SETFONT alone is not enough: CreateFromTemplate also wants a point size above zero, otherwise
// the dialog and its controls get no WM_SETFONT.
DialogTemplate& DialogTemplate::WithFont(const wchar_t* face, int pointSize) {
  fontFace = face ? face : L"";
  fontPointSize = pointSize;
  style |= DS_SETFONT;
  return *this;
}

// Only keeps CreateFromTemplate from adding WS_VISIBLE; an item whose own style already has that
// bit is still created visible. Without any items the call does nothing.
DialogTemplate& DialogTemplate::Hidden() {
  if (!items.empty()) items.back().hidden = true;
  return *this;
}

// The strings are used only for items whose class name is exactly "ComboBox" or "ListBox"; on
// other items they are stored and ignored.
DialogTemplate& DialogTemplate::WithEntries(std::vector<std::wstring> entries) {
  if (!items.empty()) items.back().entries = std::move(entries);
  return *this;
}

// Stores a copy, so the caller's object may go away. An earlier template with the same id is
// replaced.
void RegisterDialogTemplate(const DialogTemplate& tmpl) { Templates()[tmpl.resourceId] = tmpl; }
bool UnregisterDialogTemplate(UINT resourceId) { return Templates().erase(resourceId) != 0; }
const DialogTemplate* FindDialogTemplate(UINT resourceId) {
  auto it = Templates().find(resourceId);
  return it == Templates().end() ? nullptr : &it->second;
}

CDialog* CurrentModalDialog() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

// Handles Tab, Escape and Enter for a dialog and its descendants. TRUE means the key is used up,
// even when it had no effect because the button was disabled or no tab stop was found; FALSE
// leaves the message to normal dispatch.
BOOL IsDialogMessage(CWnd* dialog, MSG* msg) {
  if (!dialog || !msg || !dialog->m_hWnd) return FALSE;
  if (msg->hwnd != dialog->m_hWnd && !::IsChild(dialog->m_hWnd, msg->hwnd)) return FALSE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  UINT vk = UINT(msg->wParam);
  if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB) return FALSE;
  // The control that has the key is asked first, so one that wants all keys, or Tab in particular,
  // still receives them. The reply also tells further down whether the control is a push button.
  LRESULT code = ::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  HWND dlg = dialog->m_hWnd;
  if (vk == VK_TAB) {
    if (code & DLGC_WANTTAB) return FALSE;
    CWnd* from = CWnd::FromHandle(msg->hwnd);
    // Shift+Tab moves backwards.
    CWnd* next = dialog->GetNextDlgTabItem(from == dialog ? nullptr : from, GetKeyState(VK_SHIFT) < 0);
    // The contents of an edit control are selected on arrival, so that typing replaces them.
    if (next) {
      next->SetFocus();
      if (WindowRecord* w = FindWindowRecord(next->m_hWnd); w && ClassIs(*w, L"Edit"))
        next->SendMessage(EM_SETSEL, 0, -1);
    }
    return TRUE;
  }
  if (vk == VK_ESCAPE) {
    HWND cancel = ::GetDlgItem(dlg, IDCANCEL);
    // A disabled Cancel button blocks Escape too. A dialog with no such button still gets the
    // IDCANCEL command, with a null control handle.
    if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return TRUE;
  }
  // Enter: a focused push button presses itself, otherwise the default one.
  UINT id = 0;
  // Both push button codes must be considered, since a focused button may or may not be the
  // default one. Check boxes and radio buttons report DLGC_BUTTON without either code and so fall
  // through to the default button.
  if ((code & DLGC_BUTTON) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && msg->hwnd != dlg) {
    id = UINT(::GetDlgCtrlID(msg->hwnd));
  } else {
    LRESULT def = ::SendMessage(dlg, DM_GETDEFID, 0, 0);
    // The high word says whether the low word holds a default id; without one, Enter means IDOK.
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  }
  HWND ctl = ::GetDlgItem(dlg, int(id));
  // Enter is swallowed rather than passed on when the chosen button is disabled, matching what
  // Escape does above.
  if (ctl && !::IsWindowEnabled(ctl)) return TRUE;
  ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
  return TRUE;
}

BOOL DialogKeyboard(HWND dialog, MSG* msg) { return IsDialogMessage(CWnd::FromHandle(dialog), msg); }

namespace {

CPoint CenterOf(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r.CenterPoint();
}

// The point is in screen coordinates and is worked out once, before the press. The control is not
// touched again afterwards, so the release goes to the same spot even if the press moved or
// removed it.
void Click(CWnd* ctl) {
  CPoint c = CenterOf(ctl);
  SimulateMouse(WM_LBUTTONDOWN, c, MK_LBUTTON);
  SimulateMouse(WM_LBUTTONUP, c, 0);
}

// A visible control with the id among the dialog's descendants (the
// controls of property pages and tab pages lie one level deeper).
CWnd* FindVisibleDescendant(HWND parent, int id) {
  WindowRecord* p = FindWindowRecord(parent);
  if (!p) return nullptr;
  for (HWND c : p->children) {
    WindowRecord* w = FindWindowRecord(c);
    // A hidden window is skipped together with everything below it, so a control on a page that is
    // not showing is not found, even if its id matches.
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (int(w->id) == id) return w->object;
    if (CWnd* deeper = FindVisibleDescendant(c, id)) return deeper;
  }
  return nullptr;
}

// Carries out one user action in a dialog.
void RunAction(CDialog& dlg, const DialogAction& a) {
  // Control id 0 means the action names no control. Direct children are tried first and win over
  // deeper ones; only if none matches is the visible tree searched.
  CWnd* ctl = a.control ? dlg.GetDlgItem(a.control) : nullptr;
  if (!ctl && a.control) ctl = FindVisibleDescendant(dlg.m_hWnd, a.control);
  switch (a.kind) {
    // Typing replaces the old text: the control takes the focus, everything in it is selected, and
    // the characters then go in as keyboard input. A missing, hidden or disabled control makes the
    // action a no-op.
    case DialogAction::Kind::kType: {
      if (!ctl || !ctl->IsWindowVisible() || !ctl->IsWindowEnabled()) return;
      ctl->SetFocus();
      WindowRecord* w = FindWindowRecord(ctl->m_hWnd);
      if (!w) return;
      if (ClassIs(*w, L"ComboBox"))
        ctl->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
      else
        ctl->SendMessage(EM_SETSEL, 0, -1);
      SimulateChars(a.text.c_str());
      break;
    }
    case DialogAction::Kind::kClick:
      if (ctl) Click(ctl);
      break;
    // The entry is given by index or, when the index is negative, by its text. Each branch below
    // then selects it the way a user would, not by merely setting the selection.
    case DialogAction::Kind::kPick: {
      if (!ctl || !ctl->IsWindowEnabled()) return;
      WindowRecord* w = FindWindowRecord(ctl->m_hWnd);
      if (!w) return;
      bool combo = ClassIs(*w, L"ComboBox");
      int index = a.index;
      if (index < 0 && !a.text.empty() && ClassIs(*w, L"SysTabControl32")) {
        auto* tab = static_cast<CTabCtrl*>(ctl);
        // Tab captions are compared without their accelerator marks, so "General" finds
        // "&General". The first match ends the loop.
        for (int i = 0, n = tab->GetItemCount(); i < n && index < 0; ++i)
          if (StripMnemonic(tab->GetItemText(i).GetString()) == StripMnemonic(a.text)) index = i;
        if (index < 0) return;
      }
      if (index < 0 && !a.text.empty())
        index = int(ctl->SendMessage(combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                     reinterpret_cast<LPARAM>(a.text.c_str())));
      // The find messages report failure as -1, so an unknown text ends here just like an action
      // with neither index nor text.
      if (index < 0) return;
      if (::GetFocus() != ctl->m_hWnd) ctl->SetFocus();
      if (combo) {
        UserSelectComboItem(ctl->m_hWnd, index);
      } else if (ClassIs(*w, L"SysTabControl32")) {
        UserSelectTab(ctl->m_hWnd, index);
      } else if (ClassIs(*w, L"ListBox")) {
        // Scroll the entry into view and click it.
        if (index < int(w->items.size())) {
          ctl->SendMessage(LB_SETCARETINDEX, WPARAM(index), TRUE);
          CRect item;
          // The rectangle comes back in client coordinates, while simulated mouse input takes
          // screen coordinates; hence the conversion before the click.
          if (ctl->SendMessage(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
            CPoint p = item.CenterPoint();
            ctl->ClientToScreen(&p);
            SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
            SimulateMouse(WM_LBUTTONUP, p, 0);
          }
        }
      }
      break;
    }
    case DialogAction::Kind::kCheck:
      // Clicks until the state equals the wanted one. The limit of three stops a button that never
      // reaches that state from looping forever, and the window is tested again on each pass
      // because a click may close the dialog.
      for (int k = 0; k < 3 && ctl && ::IsWindow(ctl->m_hWnd) && ctl->SendMessage(BM_GETCHECK) != a.index; ++k)
        Click(ctl);
      break;
    case DialogAction::Kind::kKey:
      // Keys go to the window with the focus, so the focus is first brought into this dialog if it
      // is nowhere or in another window: to the first tab stop, or to the dialog itself if it has
      // none.
      if (!::GetFocus() || (::GetFocus() != dlg.m_hWnd && !::IsChild(dlg.m_hWnd, ::GetFocus()))) {
        CWnd* first = dlg.GetNextDlgTabItem(nullptr);
        (first ? first : static_cast<CWnd*>(&dlg))->SetFocus();
      }
      SimulateKey(a.key);
      break;
    case DialogAction::Kind::kFocus:
      if (ctl) ctl->SetFocus();
      break;
  }
  // Messages posted by the action are handled before the next action runs, so that one sees the
  // settled state.
  PumpMessages();
}

// Goes through WM_COMMAND where a button exists or the id is OK or Cancel, so the dialog's
// handlers run and can refuse to close. Any other id without a control ends the dialog directly
// with that id as its result.
void PressButton(CDialog& dlg, int id) {
  HWND ctl = ::GetDlgItem(dlg.m_hWnd, id);
  if (ctl && !::IsWindowEnabled(ctl)) return;
  if (ctl || id == IDOK || id == IDCANCEL)
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
  else
    dlg.EndDialog(id);
}

}  // namespace
}  // namespace kxp

using kxp::FindWindowRecord;
using kxp::WindowRecord;

// Real buttons, the Enter and Escape keys in IsDialogMessage, and PressButton all send WM_COMMAND,
// so closing by any of these routes arrives at the same two handlers.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOkCommand)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// The help id doubles as the template id: DoModal looks its template up by m_nIDHelp, so changing
// that member beforehand changes which dialog opens.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

// By now the derived part of the object is gone, so messages sent during this DestroyWindow no
// longer reach overrides in derived classes.
CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  if (lpRect) *lpRect = kxp::DialogUnitsToPixels(*lpRect);
}

// Builds the window in a fixed order: frame, font, controls, WM_INITDIALOG, then showing it.
// Handlers that run on the way may destroy the window, so the saved handle is tested after those
// steps, and FALSE is returned if it is gone.
BOOL CDialog::CreateFromTemplate(const kxp::DialogTemplate& t, CWnd* pParentWnd, bool visible) {
  CRect px = kxp::DialogUnitsToPixels(t.rect);
  // The window is made hidden whatever the template says, so that it appears only when its
  // controls exist and are filled.
  DWORD style = t.style & ~DWORD(WS_VISIBLE);
  // DS_CONTROL also makes a child dialog. WS_POPUP must then go, as it cannot be combined with
  // WS_CHILD.
  bool child = (style & WS_CHILD) || (style & DS_CONTROL);
  if (child) {
    style |= WS_CHILD;
    style &= ~DWORD(WS_POPUP);
  }
  CRect frame(px.left, px.top, px.right, px.bottom);
  // A top-level dialog is placed relative to the parent's client area, so its position is moved to
  // screen coordinates. A child dialog's position is relative to the parent already.
  if (!child && pParentWnd && pParentWnd->m_hWnd) {
    CPoint o(0, 0);
    pParentWnd->ClientToScreen(&o);
    frame.OffsetRect(o.x, o.y);
  }
  // The template gives the client size; the frame adds the borders.
  kxp::WindowRecord probe;
  // A scratch record with just the styles is enough to ask for the border sizes before a real
  // window exists.
  probe.style = style;
  probe.exStyle = t.exStyle;
  CRect in = kxp::NonClientInsets(probe);
  // Only the right and bottom edges move, so the top left corner stays put. With insets of 3 at
  // the sides and bottom and 22 on top, a 200 by 100 client area needs a 206 by 125 frame.
  frame.right += in.left + in.right;
  frame.bottom += in.top + in.bottom;
  // Only a child dialog gets an id, that of its template, so that its parent can find it; a
  // top-level one gets 0.
  if (!CreateEx(t.exStyle, L"#32770", t.caption.c_str(), style, frame, pParentWnd, child ? t.resourceId : 0))
    return FALSE;
  HWND self = m_hWnd;
  // The template's font: made for this dialog (which deletes it when it
  // goes) and given to the dialog before its controls are made.
  HFONT font = nullptr;
  const kxp::FontServices& fonts = kxp::GetFontServices();
  if ((t.style & DS_SETFONT) && t.fontPointSize > 0 && fonts.create) {
    LOGFONT lf{};
    // Points to pixels at 96 dpi, rounded to nearest: 8 points give (768 + 36) / 72 = 11. The
    // negative sign asks for character height instead of cell height.
    lf.lfHeight = -((t.fontPointSize * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated.
    t.fontFace.copy(lf.lfFaceName, LF_FACESIZE - 1);
    font = fonts.create(&lf);
    // Recorded before WM_SETFONT is sent, because OnSetFont may destroy the dialog and the font
    // must already have its owner by then.
    if (WindowRecord* d = FindWindowRecord(self)) d->ownedFont = font;
    if (font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!::IsWindow(self)) return FALSE;
  }
  for (const auto& it : t.items) {
    CWnd* ctl = new CWnd;
    DWORD cs = it.style | WS_CHILD | (it.hidden ? 0 : WS_VISIBLE);
    // A control that cannot be created is skipped and the dialog opens without it.
    if (!ctl->CreateEx(it.exStyle, it.className.c_str(), it.text.c_str(), cs, kxp::DialogUnitsToPixels(it.rect),
                       this, it.id)) {
      delete ctl;
      continue;
    }
    const UINT add = it.className == L"ComboBox" ? CB_ADDSTRING : it.className == L"ListBox" ? LB_ADDSTRING : 0;
    if (add != 0)
      for (const std::wstring& entry : it.entries) ctl->SendMessage(add, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // Makes the window record the owner of the CWnd allocated above; from here on nothing in this
    // function deletes it.
    if (WindowRecord* w = FindWindowRecord(ctl->m_hWnd)) w->ownsObject = true;
    if (font) ctl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // If several items are default push buttons, the last one in the template wins.
    if (it.className == L"Button" && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      if (WindowRecord* d = FindWindowRecord(self)) d->defId = it.id;
  }
  if (!::IsWindow(self)) return FALSE;
  // WM_INITDIALOG: TRUE asks for the focus on the first tab stop.
  HWND focusBefore = ::GetFocus();
  // The focus is set here only if OnInitDialog returned TRUE and left the focus where it was, so a
  // handler that moved the focus itself keeps its choice.
  if (SendMessage(WM_INITDIALOG, 0, 0) && ::IsWindow(self) && ::GetFocus() == focusBefore) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) {
      first->SetFocus();
      if (WindowRecord* w = FindWindowRecord(first->m_hWnd); w && kxp::ClassIs(*w, L"Edit"))
        first->SendMessage(EM_SETSEL, 0, -1);
    }
  }
  if (!::IsWindow(self)) return FALSE;
  if (visible) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

// Opens a modeless dialog. It fails if the id is unknown or a window already exists, and a null
// parent keeps the one given to the constructor. The template is used in place, so it must stay
// registered until this returns.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  const kxp::DialogTemplate* t = kxp::FindDialogTemplate(nIDTemplate);
  if (!t || m_hWnd) return FALSE;
  m_nIDHelp = nIDTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  m_bModal = FALSE;
  m_bEnded = FALSE;
  return CreateFromTemplate(*t, m_pParentWnd, (t->style & WS_VISIBLE) != 0);
}

// Runs the dialog until EndDialog is called or the window is gone, alternating between pumping
// messages and asking the driver for the next step. Returns the EndDialog result, or -1 if the
// template is unknown, a window already exists or creation failed.
INT_PTR CDialog::DoModal() {
  const kxp::DialogTemplate* found = kxp::FindDialogTemplate(m_nIDHelp);
  if (!found || m_hWnd) return -1;
  // Copied because handlers may register or unregister templates while the dialog is being built.
  kxp::DialogTemplate t = *found;
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (owner && owner->m_hWnd) owner = owner->GetTopLevelParent();
  HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
  bool disabledOwner = false;
  // An owner that was already disabled, for instance by an outer modal dialog, is left alone and
  // is not enabled at the end either.
  if (ownerHwnd && ::IsWindowEnabled(ownerHwnd)) {
    ::EnableWindow(ownerHwnd, FALSE);
    disabledOwner = true;
  }
  HWND focusBefore = ::GetFocus();
  m_bModal = TRUE;
  m_bEnded = FALSE;
  m_nModalResult = -1;
  kxp::ModalStack().push_back(this);
  // A dialog that ends itself in OnInitDialog is never shown, and the loop below does not run.
  if (CreateFromTemplate(t, owner, false) && !m_bEnded) ShowWindow(SW_SHOWNORMAL);
  int round = 0;
  while (m_hWnd && !m_bEnded) {
    kxp::PumpMessages();
    if (m_bEnded || !m_hWnd) break;
    // Bounds the number of questions, so a driver whose answers never close the dialog cannot hang
    // the program. EndDialog is called directly, without OnCancel, which might refuse.
    if (round >= kxp::kMaxModalDialogRounds) {
      EndDialog(IDCANCEL);
      break;
    }
    kxp::ModalDialogRequest req;
    req.resourceId = m_nIDHelp;
    req.round = round++;
    req.dialog = m_hWnd;
    CString caption;
    GetWindowText(caption);
    req.caption = caption.GetString();
    req.stateName = req.caption;
    kxp::ModalDialogAnswer ans = kxp::AskModalDialogDriver(req);
    // An answer with actions only carries those out; its kind is ignored, and the driver is asked
    // again in the next round.
    if (!ans.actions.empty()) {
      for (const auto& a : ans.actions) {
        if (m_bEnded || !m_hWnd) break;
        kxp::RunAction(*this, a);
      }
      continue;
    }
    switch (ans.kind) {
      case kxp::ModalDialogAnswer::Kind::kClose:
        kxp::PressButton(*this, ans.result);
        break;
      case kxp::ModalDialogAnswer::Kind::kPress: {
        // Accelerator marks are removed on both sides, so "Yes" finds "&Yes". Only direct children
        // are searched and the first match is pressed; with no match the dialog stays open for
        // another round.
        std::wstring want = kxp::StripMnemonic(ans.button);
        WindowRecord* d = FindWindowRecord(m_hWnd);
        std::vector<HWND> kids = d ? d->children : std::vector<HWND>();
        for (HWND c : kids) {
          WindowRecord* w = FindWindowRecord(c);
          if (w && kxp::ClassIs(*w, L"Button") && kxp::StripMnemonic(w->text) == want) {
            kxp::PressButton(*this, int(w->id));
            break;
          }
        }
        break;
      }
      case kxp::ModalDialogAnswer::Kind::kSource:
        break;  // window-model dialogs have no source list
    }
  }
  kxp::PumpMessages();
  std::erase(kxp::ModalStack(), this);
  // The owner is enabled before the dialog is destroyed and the focus goes back, since a disabled
  // window cannot take the focus.
  if (disabledOwner && ::IsWindow(ownerHwnd)) ::EnableWindow(ownerHwnd, TRUE);
  if (m_hWnd) DestroyWindow();
  if (focusBefore && ::IsWindow(focusBefore)) ::SetFocus(focusBefore);
  m_bModal = FALSE;
  return m_nModalResult;
}

// A modal dialog is only marked as ended here; its window lives on until DoModal leaves the loop
// and destroys it. A modeless one is hidden, not destroyed, so its owner still has to do that.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = TRUE;
  if (!m_bModal && m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// If the exchange fails, the dialog stays open so that the user can correct the input.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// A CUserException is how an exchange routine reports rejected input; it becomes a FALSE result
// here. Other exceptions pass through to the caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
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

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return kxp::IsDialogMessage(this, pMsg);
}

void CDialog::OnSetFont(CFont*) {}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The dialog hears of its font first; the window then keeps it (WM_GETFONT).
  if (message == WM_SETFONT) {
    const kxp::FontServices& fonts = kxp::GetFontServices();
    HFONT font = reinterpret_cast<HFONT>(wParam);
    OnSetFont(fonts.fromHandle && font ? fonts.fromHandle(font) : nullptr);
    // OnSetFont may have destroyed the window, in which case the base class must not handle the
    // message any more.
    if (!m_hWnd) return TRUE;
  }
  if (message == WM_INITDIALOG) {
    BOOL r = OnInitDialog();
    // The value of OnInitDialog travels back as the message result, where CreateFromTemplate reads
    // it to decide about the focus; the TRUE below only means that the message was handled.
    if (pResult) *pResult = r;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CDialog::NextDlgCtrl() const {
  CWnd* next = GetNextDlgTabItem(CWnd::GetFocus());
  if (next) next->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
  CWnd* prev = GetNextDlgTabItem(CWnd::GetFocus(), TRUE);
  if (prev) prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (!pWndCtrl) return;
  pWndCtrl->SetFocus();
  if (WindowRecord* w = FindWindowRecord(pWndCtrl->m_hWnd); w && kxp::ClassIs(*w, L"Edit"))
    pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}
