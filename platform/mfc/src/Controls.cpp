// The built-in control classes: their procedures and the CWnd wrappers.
#include <mfc/Controls.h>

#include "WindowModel.h"

#include <algorithm>
#include <cwctype>

// Implements the built-in controls as message handlers over a WindowRecord, plus thin CWnd
// wrappers that mostly reach them through SendMessage. ControlProcedure finds the record and picks
// a handler by window class name; the handler sets *handled to say whether it took the message.
// Text, selection, list items and positions live in the record, not in the wrapper objects.
// Notifying a parent runs its code at once and may destroy the control, which is why several paths
// check the handle or look the record up again before going on.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace kxp {
namespace {

enum class ControlKind { kNone, kEdit, kButton, kStatic, kCombo, kList, kProgress, kScrollBar, kDialog };

// Maps the window class name to a handler kind, ignoring case, so "Edit" and "EDIT" are the same
// control. A name not listed gives kNone, and ControlProcedure then leaves the message unhandled.
ControlKind KindOf(const WindowRecord& w) {
  std::wstring c = ToLower(w.className);
  if (c == L"edit") return ControlKind::kEdit;
  if (c == L"button") return ControlKind::kButton;
  if (c == L"static") return ControlKind::kStatic;
  if (c == L"combobox") return ControlKind::kCombo;
  if (c == L"listbox") return ControlKind::kList;
  if (c == L"msctls_progress32") return ControlKind::kProgress;
  if (c == L"scrollbar") return ControlKind::kScrollBar;
  if (c == L"#32770") return ControlKind::kDialog;
  return ControlKind::kNone;
}

// The lower bound wins when the bounds cross: Clamp(5, 0, -1) gives 0. Callers with empty lists or
// ranges rely on that.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// A list box without LBS_NOTIFY stays silent; the style is not asked of other kinds.
bool Notifies(const WindowRecord& w, ControlKind k) { return k != ControlKind::kList || (w.style & LBS_NOTIFY); }

// ---- Text editing (edit controls and the edit part of combo boxes) ----

void NotifyEditChange(HWND h, ControlKind k) {
  // The edit and the combo box share the editing code but report a change under different codes,
  // in the same update-then-change order.
  if (k == ControlKind::kEdit) {
    NotifyParent(h, EN_UPDATE);
    NotifyParent(h, EN_CHANGE);
  } else {
    NotifyParent(h, CBN_EDITUPDATE);
    NotifyParent(h, CBN_EDITCHANGE);
  }
}

// Establishes 0 <= selStart <= selEnd <= text length, which the unsigned arithmetic in
// ReplaceSelection depends on. With three characters, a selection of 5 to 1 is clamped to 3 and 1,
// then swapped to 1 and 3.
void NormalizeSel(WindowRecord& w) {
  int n = int(w.text.size());
  w.selStart = Clamp(w.selStart, 0, n);
  w.selEnd = Clamp(w.selEnd, 0, n);
  if (w.selStart > w.selEnd) std::swap(w.selStart, w.selEnd);
}

// Replaces the selection with `text` (cut to the limit); returns false when
// nothing changed.
bool ReplaceSelection(HWND h, ControlKind k, std::wstring text, bool notify) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w) return false;
  NormalizeSel(*w);
  // Case folding comes before the limit check and applies to inserted text only; text already in
  // the control keeps its case.
  if (w->style & ES_UPPERCASE)
    for (auto& c : text) c = wchar_t(std::towupper(c));
  if (w->style & ES_LOWERCASE)
    for (auto& c : text) c = wchar_t(std::towlower(c));
  // Text outside the selection survives, so the room is the limit less that part. With limit 5 and
  // "bc" selected in "abcd", keep is 2 and room is 3: inserting "wxyz" is cut to "wxy" and gives
  // "awxyd".
  size_t keep = w->text.size() - size_t(w->selEnd - w->selStart);
  size_t room = size_t(w->limit) > keep ? size_t(w->limit) - keep : 0;
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  // Nothing goes in and nothing comes out, so the undo text and the modified flag stay as they
  // were. A full edit control still tells its parent that input was refused.
  if (text.empty() && w->selStart == w->selEnd) {
    if (cut && k == ControlKind::kEdit) NotifyParent(h, EN_MAXTEXT);
    return false;
  }
  // Undo holds one level: a snapshot of the whole text before this change.
  w->undoText = w->text;
  w->canUndo = true;
  w->text.replace(size_t(w->selStart), size_t(w->selEnd - w->selStart), text);
  // The right side is evaluated with the old selStart, so the caret lands just after the inserted
  // text.
  w->selStart = w->selEnd = w->selStart + int(text.size());
  w->modified = true;
  w->object->Invalidate();
  if (notify) NotifyEditChange(h, k);
  // The change notification may have destroyed the window, so the handle is tested and the record
  // is not used again.
  if (cut && k == ControlKind::kEdit && IsWindow(h)) NotifyParent(h, EN_MAXTEXT);
  return true;
}

// Turns one typed character into a ReplaceSelection call. Read-only controls drop it here, because
// ReplaceSelection itself does not check that style.
LRESULT EditChar(HWND h, ControlKind k, wchar_t ch) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w || (w->style & ES_READONLY)) return 0;
  NormalizeSel(*w);
  if (ch == L'\b') {
    // Without a selection, backspace first selects the character to the left: a caret at 3 becomes
    // the selection 2 to 3, which is then deleted. At position 0 there is nothing to remove.
    if (w->selStart == w->selEnd) {
      if (w->selStart == 0) return 0;
      --w->selStart;
    }
    ReplaceSelection(h, k, L"", true);
    return 0;
  }
  if (ch == L'\r') {
    // Enter adds a line break in multi-line edits and is swallowed elsewhere, so a single-line
    // text does not pick up a stray carriage return.
    if (k == ControlKind::kEdit && (w->style & ES_MULTILINE)) ReplaceSelection(h, k, L"\r\n", true);
    return 0;
  }
  if (ch < 0x20) return 0;  // other control characters are not text
  // ES_NUMBER filters typing only; text set with WM_SETTEXT or EM_REPLACESEL does not pass through
  // here.
  if (k == ControlKind::kEdit && (w->style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) return 0;
  ReplaceSelection(h, k, std::wstring(1, ch), true);
  return 0;
}

// Moves the caret or deletes forward. The Shift state is not consulted, so the movement keys
// collapse a selection rather than extend it.
LRESULT EditKey(HWND h, ControlKind k, UINT vk) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w) return 0;
  NormalizeSel(*w);
  int n = int(w->text.size());
  switch (vk) {
    case VK_LEFT:
      // A selection collapses to its near edge instead of moving: from 2 to 5, left gives 2 and
      // right gives 5. A bare caret at 2 moves to 1 or 3, held within the text.
      w->selStart = w->selEnd = std::max(0, w->selStart == w->selEnd ? w->selStart - 1 : w->selStart);
      break;
    case VK_RIGHT:
      w->selStart = w->selEnd = std::min(n, w->selStart == w->selEnd ? w->selEnd + 1 : w->selEnd);
      break;
    case VK_HOME:
      w->selStart = w->selEnd = 0;
      break;
    case VK_END:
      w->selStart = w->selEnd = n;
      break;
    case VK_DELETE:
      if (w->style & ES_READONLY) break;
      // As with backspace, an empty selection is widened by one character, here to the right; at
      // the end of the text nothing happens.
      if (w->selStart == w->selEnd) {
        if (w->selEnd >= n) break;
        ++w->selEnd;
      }
      ReplaceSelection(h, k, L"", true);
      break;
    default:
      break;
  }
  return 0;
}

// Handles messages for edit controls. The record is used without a null check because
// ControlProcedure has just found it for the same handle.
LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  *handled = true;
  switch (msg) {
    case WM_SETTEXT:
      // Setting the whole text ignores the length limit and the read-only style, and a null
      // pointer means empty text. It starts a fresh editing state: caret at 0, not modified,
      // nothing to undo.
      w->text = lp ? reinterpret_cast<LPCWSTR>(lp) : L"";
      w->selStart = w->selEnd = 0;
      w->modified = false;
      w->canUndo = false;
      w->object->Invalidate();
      // Sent last, when the record is complete, since the parent may read the control or destroy
      // it from its handler.
      NotifyEditChange(h, ControlKind::kEdit);
      return TRUE;
    case WM_CHAR:
      return EditChar(h, ControlKind::kEdit, wchar_t(wp));
    case WM_KEYDOWN:
      return EditKey(h, ControlKind::kEdit, UINT(wp));
    case WM_SETFOCUS:
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Asking for all keys keeps Enter from going to the dialog's default button, so it can start
      // a new line.
      if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_GETSEL: {
      NormalizeSel(*w);
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(w->selStart);
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(w->selEnd);
      // The packed result has 16 bits for each position; larger positions come back whole only
      // through the two pointers.
      return MAKELONG(w->selStart, w->selEnd);
    }
    case EM_SETSEL: {
      // The sentinel -1 is tested at full pointer width before narrowing to int.
      int s = int(LONG_PTR(wp) == -1 ? -1 : int(wp));
      int e = int(lp);
      int n = int(w->text.size());
      if (s == -1) {  // removes the selection, keeping the caret
        w->selStart = w->selEnd;
        return 0;
      }
      // An end of -1 means the end of the text, so (0, -1) selects everything. A reversed pair
      // such as (7, 3) is put in order by NormalizeSel and becomes 3 to 7.
      if (e == -1 || e > n) e = n;
      w->selStart = Clamp(s, 0, n);
      w->selEnd = Clamp(e, 0, n);
      NormalizeSel(*w);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(h, ControlKind::kEdit, lp ? reinterpret_cast<LPCWSTR>(lp) : L"", true);
      return 0;
    case WM_CLEAR:
      // With no selection ReplaceSelection returns early, so the parent hears nothing.
      if (!(w->style & ES_READONLY)) ReplaceSelection(h, ControlKind::kEdit, L"", true);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, and bigger values are capped to it, so the limit stays a
      // positive int. Longer text already present is kept; later insertions simply find no room.
      w->limit = (wp == 0 || wp > 0x7FFFFFFE) ? 0x7FFFFFFE : int(wp);
      return 0;
    case EM_GETLIMITTEXT:
      return w->limit;
    case EM_SETREADONLY:
      if (wp)
        w->style |= ES_READONLY;
      else
        w->style &= ~DWORD(ES_READONLY);
      return TRUE;
    case EM_GETMODIFY:
      return w->modified;
    case EM_SETMODIFY:
      w->modified = wp != 0;
      return 0;
    case EM_CANUNDO:
      return w->canUndo;
    case EM_UNDO:
    // Undo swaps the two texts instead of restoring one, and canUndo stays set. A second undo
    // therefore brings the undone text back.
    case WM_UNDO: {
      if (!w->canUndo) return FALSE;
      std::swap(w->text, w->undoText);
      w->selStart = w->selEnd = int(w->text.size());
      NotifyEditChange(h, ControlKind::kEdit);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      w->canUndo = false;
      w->undoText.clear();
      return 0;
    case EM_SETPASSWORDCHAR:
      w->passwordChar = wchar_t(wp);
      return 0;
    case EM_GETPASSWORDCHAR:
      return w->passwordChar;
    case EM_GETLINECOUNT: {
      if (!(w->style & ES_MULTILINE)) return 1;
      // Each line feed starts one more line: "a\r\nb" counts as 2 and empty text as 1.
      return 1 + LRESULT(std::count(w->text.begin(), w->text.end(), L'\n'));
    }
    case WM_LBUTTONDOWN:
      ::SetCapture(h);
      return 0;
    case WM_LBUTTONUP:
      // Capture is given up only if this window still holds it; another window may have taken it
      // since the press.
      if (::GetCapture() == h) ::ReleaseCapture();
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

// ---- Buttons ----

UINT ButtonType(const WindowRecord& w) { return UINT(w.style & BS_TYPEMASK); }

// Common end of a mouse click, the space bar and BM_CLICK. Automatic types change their own check
// state here; for other types the state is left to the parent.
void ButtonClick(HWND h) {
  WindowRecord* w = FindWindowRecord(h);
  if (!w || (w->style & WS_DISABLED)) return;
  switch (ButtonType(*w)) {
    case BS_AUTOCHECKBOX:
      // An indeterminate box also becomes checked, since any state but BST_CHECKED leads there.
      w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      w->check = (w->check + 1) % 3;
      break;
    case BS_AUTORADIOBUTTON: {
      w->check = BST_CHECKED;
      // The other automatic radio buttons of the group go off.
      CWnd* parent = w->object->GetParent();
      if (parent) {
        // Walks the dialog group from this button until the walk returns to it or finds no further
        // item. Other control types and plain radio buttons met on the way keep their state.
        for (CWnd* c = parent->GetNextDlgGroupItem(w->object); c && c != w->object;
             c = parent->GetNextDlgGroupItem(c)) {
          WindowRecord* cw = FindWindowRecord(c->m_hWnd);
          if (cw && ClassIs(*cw, L"Button") && ButtonType(*cw) == BS_AUTORADIOBUTTON) cw->check = BST_UNCHECKED;
        }
      }
      break;
    }
    default:
      break;
  }
  w->object->Invalidate();
  // Comes after the state change, so a BN_CLICKED handler that asks for the check state gets the
  // new value. The handler may destroy the button, so nothing follows.
  NotifyParent(h, BN_CLICKED);
}

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  *handled = true;
  switch (msg) {
    case BM_GETCHECK:
      return w->check;
    case BM_SETCHECK:
      // Two bits are enough for the check state and keep it clear of the pushed and focus bits
      // that BM_GETSTATE adds.
      w->check = int(wp) & 3;
      w->object->Invalidate();
      return 0;
    case BM_GETSTATE:
      // The three parts use separate bits: a checked button that is pressed and has the focus
      // gives 1 + 4 + 8 = 13.
      return w->check | (w->pushed ? BST_PUSHED : 0) | (::GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE:
      w->pushed = wp != 0;
      return 0;
    case BM_SETSTYLE:
      // Button styles occupy the low word; the high word holds window styles such as WS_DISABLED
      // and must survive the change.
      w->style = (w->style & ~DWORD(0xFFFF)) | DWORD(wp & 0xFFFF);
      return 0;
    case BM_CLICK:
      ButtonClick(h);
      return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so rapid clicking loses none of the clicks.
    case WM_LBUTTONDBLCLK:
      w->pushed = true;
      ::SetCapture(h);
      return 0;
    case WM_LBUTTONUP: {
      // The press is read and cleared, and the capture released, before ButtonClick, because the
      // parent's handler may open other windows or destroy this one.
      bool was = w->pushed;
      w->pushed = false;
      if (::GetCapture() == h) ::ReleaseCapture();
      CRect client;
      w->object->GetClientRect(&client);
      // Releasing outside the button cancels the click. With the mouse captured the coordinates
      // can be negative, hence the signed macros.
      if (was && client.PtInRect(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)))) ButtonClick(h);
      return 0;
    }
    case WM_CHAR:
      // The space bar clicks at once, without going through the pushed state.
      if (wp == L' ') ButtonClick(h);
      return 0;
    case WM_GETDLGCODE: {
      UINT t = ButtonType(*w);
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      // A group box is only a frame, so it answers as static and not as a button.
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
      if (w->style & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus ends a press: the release that follows is no click.
      if (w->pushed) {
        w->pushed = false;
        if (::GetCapture() == h) ::ReleaseCapture();
      }
      if (w->style & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      // An owner-drawn button does not paint itself: it describes its state and area and has the
      // parent draw it through WM_DRAWITEM.
      if (ButtonType(*w) == BS_OWNERDRAW && w->parent) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = w->id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (w->pushed ? ODS_SELECTED : 0) | ((w->style & WS_DISABLED) ? ODS_DISABLED : 0) |
                        (::GetFocus() == h ? ODS_FOCUS : 0);
        dis.hwndItem = h;
        CRect rc;
        w->object->GetClientRect(&rc);
        dis.rcItem = rc;
        ::SendMessage(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
      }
      // The parent's drawing code may have destroyed the button, which would leave the earlier
      // pointer dangling, so the record is looked up anew.
      if (WindowRecord* again = FindWindowRecord(h)) again->invalid = false;
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

// ---- Static ----

LRESULT StaticProc(HWND h, UINT msg, WPARAM, LPARAM, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  *handled = true;
  switch (msg) {
    case WM_LBUTTONUP:
      // Clicks reach the parent only if the control was given SS_NOTIFY.
      if (w->style & SS_NOTIFY) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (w->style & SS_NOTIFY) NotifyParent(h, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      *handled = false;
      return 0;
  }
}

// ---- Lists (list box and the list of a combo box) ----

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  // Both sides are lower-cased and compared by character value, not by the collation rules of a
  // language.
  std::wstring x = ToLower(a), y = ToLower(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Inserts a row and returns its index, or -1 for a bad position. A null text is stored as an empty
// entry.
int InsertEntry(WindowRecord& w, int index, const wchar_t* text, bool sorted) {
  ListEntry e;
  e.text = text ? text : L"";
  int n = int(w.items.size());
  // The requested index is ignored and the entry goes after all that compare less or equal, so
  // equal texts keep their order of arrival. Adding "b" to "a", "B", "c" gives index 2. The scan
  // stops at the first greater entry and so expects an ordered list.
  if (sorted) {
    index = 0;
    while (index < n && CompareNoCase(w.items[size_t(index)].text, e.text) <= 0) ++index;
  } else if (index < 0 || index > n) {
    // -1 means append; any other index outside 0 to n is refused.
    if (index != -1) return -1;
    index = n;
  }
  w.items.insert(w.items.begin() + index, e);
  // Keeps the same entry selected when rows move down: inserting at 1 with row 1 selected makes
  // the selection 2. No selection, -1, is below every valid index and stays.
  if (w.curSel >= index) ++w.curSel;
  return index;
}

// Searches circularly without regard to case, beginning after startAfter and testing that entry
// last. With three entries and startAfter 1 the order is 2, 0, 1; with -1, or an index out of
// range, it is 0, 1, 2.
int FindEntry(const WindowRecord& w, int startAfter, const wchar_t* s, bool exact) {
  int n = int(w.items.size());
  if (!s || n == 0) return -1;
  std::wstring key = ToLower(s);
  int start = (startAfter < -1 || startAfter >= n) ? -1 : startAfter;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    std::wstring t = ToLower(w.items[size_t(i)].text);
    // In a prefix search, an entry shorter than the key compares unequal, so it needs no length
    // test.
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

bool MultiSel(const WindowRecord& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Messages shared by list boxes and combo boxes; `cb` selects the combo
// numbering. *handled false when the message is not a list message.
LRESULT ListCommon(HWND h, WindowRecord& w, UINT msg, WPARAM wp, LPARAM lp, bool cb, bool* handled) {
  *handled = true;
  int n = int(w.items.size());
  const LRESULT err = cb ? CB_ERR : LB_ERR;
  bool sorted = cb ? (w.style & CBS_SORT) != 0 : (w.style & LBS_SORT) != 0;
  // Goes through a signed type so that -1, used for "append", "all" or "from the start", arrives
  // as -1.
  auto idx = [&](WPARAM v) { return int(LONG_PTR(v)); };
  UINT m = msg;
  if (cb) {
    // Map the combo messages onto the list ones.
    switch (msg) {
      case CB_ADDSTRING: m = LB_ADDSTRING; break;
      case CB_INSERTSTRING: m = LB_INSERTSTRING; break;
      case CB_DELETESTRING: m = LB_DELETESTRING; break;
      case CB_RESETCONTENT: m = LB_RESETCONTENT; break;
      case CB_GETCOUNT: m = LB_GETCOUNT; break;
      case CB_GETLBTEXT: m = LB_GETTEXT; break;
      case CB_GETLBTEXTLEN: m = LB_GETTEXTLEN; break;
      case CB_FINDSTRING: m = LB_FINDSTRING; break;
      case CB_FINDSTRINGEXACT: m = LB_FINDSTRINGEXACT; break;
      case CB_GETITEMDATA: m = LB_GETITEMDATA; break;
      case CB_SETITEMDATA: m = LB_SETITEMDATA; break;
      default: *handled = false; return 0;
    }
  }
  switch (m) {
    case LB_ADDSTRING:
      return InsertEntry(w, -1, reinterpret_cast<LPCWSTR>(lp), sorted);
    case LB_INSERTSTRING: {
      // An explicit position overrides the sort style, so this message can leave a sorted list out
      // of order.
      int r = InsertEntry(w, idx(wp), reinterpret_cast<LPCWSTR>(lp), false);
      return r < 0 ? err : r;
    }
    case LB_DELETESTRING: {
      int i = idx(wp);
      if (i < 0 || i >= n) return err;
      w.items.erase(w.items.begin() + i);
      // The selection follows its entry: deleting row 2 moves a selection at 4 to 3, while
      // deleting the selected row itself leaves none.
      if (w.curSel == i)
        w.curSel = -1;
      else if (w.curSel > i)
        --w.curSel;
      // Here n is still the count before the removal, so n - 2 is the last remaining index: of 5
      // rows, 4 remain and the last is 3. The inner max covers a list that has just become empty.
      w.caret = Clamp(w.caret, 0, std::max(0, n - 2));
      w.topIndex = Clamp(w.topIndex, 0, std::max(0, n - 2));
      return n - 1;
    }
    case LB_RESETCONTENT:
      w.items.clear();
      w.curSel = -1;
      w.topIndex = w.caret = 0;
      // In a combo box the text may come from an entry that no longer exists, so it goes as well.
      if (cb) w.text.clear();
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_GETTEXT: {
      int i = idx(wp);
      if (i < 0 || i >= n) return err;
      const std::wstring& t = w.items[size_t(i)].text;
      // No buffer size is passed, so the caller must provide room for the text length plus the
      // terminator.
      if (lp) {
        auto* buf = reinterpret_cast<wchar_t*>(lp);
        t.copy(buf, t.size());
        buf[t.size()] = L'\0';
      }
      return LRESULT(t.size());
    }
    case LB_GETTEXTLEN: {
      int i = idx(wp);
      return (i < 0 || i >= n) ? err : LRESULT(w.items[size_t(i)].text.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      int r = FindEntry(w, idx(wp), reinterpret_cast<LPCWSTR>(lp), m == LB_FINDSTRINGEXACT);
      return r < 0 ? err : r;
    }
    case LB_GETITEMDATA: {
      int i = idx(wp);
      return (i < 0 || i >= n) ? err : LRESULT(w.items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = idx(wp);
      if (i < -1 || i >= n) return err;
      // Index -1 sets the data of every entry, and succeeds on an empty list too.
      if (i == -1)
        for (auto& e : w.items) e.data = ULONG_PTR(lp);
      else
        w.items[size_t(i)].data = ULONG_PTR(lp);
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

// Counts whole rows only, and at least one even if the window is tiny: a height of 100 with rows
// of 16 gives 6.
int VisibleRows(const WindowRecord& w) {
  CRect rc;
  w.object->GetClientRect(&rc);
  return std::max(1, rc.Height() / std::max(1, w.itemHeight));
}

// Scrolls by the least amount that shows row i. With 6 rows visible from 0, asking for row 8 sets
// the top to 3, so rows 3 to 8 show.
void EnsureVisible(WindowRecord& w, int i) {
  int rows = VisibleRows(w);
  if (i < w.topIndex) w.topIndex = i;
  if (i >= w.topIndex + rows) w.topIndex = i - rows + 1;
  w.topIndex = std::max(0, w.topIndex);
}

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  // The messages shared with combo boxes are tried first; whatever they do not take falls through
  // to the list box's own switch.
  LRESULT r = ListCommon(h, *w, msg, wp, lp, false, handled);
  if (*handled) {
    w->object->Invalidate();
    return r;
  }
  *handled = true;
  int n = int(w->items.size());
  int i = int(LONG_PTR(wp));
  switch (msg) {
    case LB_SETCURSEL:
      if (MultiSel(*w)) return LB_ERR;
      // Any index outside the list clears the selection, but only -1, the regular way to clear it,
      // returns success.
      if (i < 0 || i >= n) {
        w->curSel = -1;
        return i == -1 ? 0 : LB_ERR;
      }
      // A selection set by the program sends no LBN_SELCHANGE; that comes from UserSelectListItem.
      w->curSel = i;
      w->caret = i;
      EnsureVisible(*w, i);
      return i;
    case LB_GETCURSEL:
      // A multiple-selection list has no single current row, so the caret row is reported instead.
      return MultiSel(*w) ? (n ? w->caret : LB_ERR) : w->curSel;
    case LB_SETSEL: {
      if (!MultiSel(*w)) return LB_ERR;
      // This message carries the row in lp and the new state in wp. Row -1 applies the state to
      // all entries and leaves the caret alone.
      int j = int(lp);
      if (j == -1) {
        for (auto& e : w->items) e.selected = wp != 0;
        return 0;
      }
      if (j < 0 || j >= n) return LB_ERR;
      w->items[size_t(j)].selected = wp != 0;
      w->caret = j;
      return 0;
    }
    case LB_GETSEL:
      if (i < 0 || i >= n) return LB_ERR;
      return MultiSel(*w) ? (w->items[size_t(i)].selected ? 1 : 0) : (w->curSel == i ? 1 : 0);
    case LB_GETSELCOUNT:
      if (!MultiSel(*w)) return LB_ERR;
      return std::count_if(w->items.begin(), w->items.end(), [](const ListEntry& e) { return e.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(*w)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lp);
      int k = 0;
      // Writes the selected rows in ascending order, at most wp of them; with a null buffer
      // nothing is written and 0 is returned.
      for (int j = 0; j < n && k < int(wp) && out; ++j)
        if (w->items[size_t(j)].selected) out[k++] = j;
      return k;
    }
    case LB_SELECTSTRING: {
      int j = FindEntry(*w, i, reinterpret_cast<LPCWSTR>(lp), false);
      if (j < 0) return LB_ERR;
      if (MultiSel(*w))
        w->items[size_t(j)].selected = true;
      else
        w->curSel = j;
      w->caret = j;
      EnsureVisible(*w, j);
      return j;
    }
    case LB_GETTOPINDEX:
      return w->topIndex;
    case LB_SETTOPINDEX:
      if (i < 0 || (i >= n && n > 0)) return LB_ERR;
      w->topIndex = i;
      return 0;
    case LB_GETITEMHEIGHT:
      return w->itemHeight;
    case LB_SETITEMHEIGHT:
      if (lp <= 0 || lp > 255) return LB_ERR;
      w->itemHeight = int(lp);
      return 0;
    case LB_GETITEMRECT: {
      if (i < 0 || i >= n || !lp) return LB_ERR;
      CRect rc;
      w->object->GetClientRect(&rc);
      // Measured from the first visible row: with top index 2 and height 16, row 5 spans 48 to 64.
      // Rows scrolled off the top get negative coordinates.
      int top = (i - w->topIndex) * w->itemHeight;
      *reinterpret_cast<RECT*>(lp) = CRect(0, top, rc.Width(), top + w->itemHeight);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      int j = ListItemFromPoint(*w, pt);
      // The high word tells whether the point missed every row, and the low word then names the
      // last row, or 0 for an empty list. CListBox::ItemFromPoint takes the pair apart.
      if (j < 0) return MAKELONG(std::max(0, n - 1), 1);
      return MAKELONG(j, 0);
    }
    case LB_GETCARETINDEX:
      return w->caret;
    case LB_SETCARETINDEX:
      if (i < 0 || i >= n) return LB_ERR;
      w->caret = i;
      EnsureVisible(*w, i);
      return 0;
    case WM_LBUTTONDOWN: {
      int j = ListItemFromPoint(*w, CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
      // wp carries the MK_SHIFT and MK_CONTROL flags that decide how an extended selection
      // changes.
      if (j >= 0) UserSelectListItem(h, j, UINT(wp));
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (ListItemFromPoint(*w, CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) >= 0 && (w->style & LBS_NOTIFY))
        NotifyParent(h, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      if (n == 0) return 0;
      // Movement starts from the caret in a multiple-selection list and from the selected row
      // otherwise. Without a current row, up and down both go to row 0.
      int cur = MultiSel(*w) ? w->caret : w->curSel;
      int next = cur;
      if (wp == VK_DOWN) next = cur < 0 ? 0 : std::min(n - 1, cur + 1);
      if (wp == VK_UP) next = cur < 0 ? 0 : std::max(0, cur - 1);
      if (wp == VK_HOME) next = 0;
      if (wp == VK_END) next = n - 1;
      // A key that leads nowhere, such as End on the last row, changes nothing and sends nothing.
      if (next != cur) UserSelectListItem(h, next, 0);
      return 0;
    }
    case WM_SETFOCUS:
      if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (w->style & LBS_NOTIFY) NotifyParent(h, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      *handled = false;
      return 0;
  }
}

// The low two bits hold the combo type as a number, not as flags, so they have to be compared as a
// whole.
bool IsDropList(const WindowRecord& w) { return (w.style & 3) == CBS_DROPDOWNLIST; }

// Makes entry i current and copies its text, fully selected, into the edit part; -1 clears both.
// It sends no notification, so callers acting for the user add CBN_SELCHANGE themselves.
void ComboSelect(WindowRecord& w, int i) {
  w.curSel = i;
  w.text = (i >= 0 && i < int(w.items.size())) ? w.items[size_t(i)].text : std::wstring();
  w.selStart = 0;
  w.selEnd = int(w.text.size());
  w.object->Invalidate();
}

void ShowDrop(HWND h, bool show) {
  WindowRecord* w = FindWindowRecord(h);
  // A simple combo box has nothing to drop. Leaving when the state is unchanged prevents repeated
  // CBN_DROPDOWN or CBN_CLOSEUP.
  if (!w || (w->style & 3) == CBS_SIMPLE || w->dropped == show) return;
  w->dropped = show;
  NotifyParent(h, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  LRESULT r = ListCommon(h, *w, msg, wp, lp, true, handled);
  if (*handled) return r;
  *handled = true;
  int n = int(w->items.size());
  int i = int(LONG_PTR(wp));
  switch (msg) {
    case CB_GETCURSEL:
      return w->curSel;
    case CB_SETCURSEL:
      if (i < 0 || i >= n) {
        // -1 is the regular way to clear the selection, yet it returns CB_ERR like any other index
        // outside the list.
        ComboSelect(*w, -1);
        return CB_ERR;
      }
      ComboSelect(*w, i);
      return i;
    case CB_SELECTSTRING: {
      int j = FindEntry(*w, i, reinterpret_cast<LPCWSTR>(lp), false);
      if (j < 0) return CB_ERR;
      ComboSelect(*w, j);
      return j;
    }
    case CB_SHOWDROPDOWN:
      ShowDrop(h, wp != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return w->dropped;
    case CB_SETDROPPEDWIDTH:
      // The list is never narrower than the control itself.
      w->droppedWidth = int(wp);
      return std::max(int(wp), int(w->rect.right - w->rect.left));
    case CB_GETDROPPEDWIDTH:
      // The requested width is stored as given and widened on reading, so the answer follows a
      // later resize: a request for 50 on a control 120 wide gives 120.
      return std::max(w->droppedWidth, int(w->rect.right - w->rect.left));
    case CB_LIMITTEXT:
      w->limit = (wp == 0 || wp > 0x7FFFFFFE) ? 0x7FFFFFFE : int(wp);
      return TRUE;
    case CB_GETEDITSEL:
      if (IsDropList(*w)) return CB_ERR;
      NormalizeSel(*w);
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(w->selStart);
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(w->selEnd);
      return MAKELONG(w->selStart, w->selEnd);
    case CB_SETEDITSEL: {
      if (IsDropList(*w)) return CB_ERR;
      // Both positions are signed 16-bit halves of lp, start in the low one. A start of -1 drops
      // the selection, while an end of -1 reaches to the end of the text.
      int s = GET_X_LPARAM(lp), e = GET_Y_LPARAM(lp);
      int len = int(w->text.size());
      if (s == -1) {
        w->selStart = w->selEnd;
        return TRUE;
      }
      w->selStart = Clamp(s, 0, len);
      w->selEnd = e == -1 ? len : Clamp(e, 0, len);
      NormalizeSel(*w);
      return TRUE;
    }
    case WM_SETTEXT: {
      const wchar_t* t = lp ? reinterpret_cast<LPCWSTR>(lp) : L"";
      if (IsDropList(*w)) {
        // A drop-down list can show only its own entries, so the text must match one of them apart
        // from case; otherwise nothing changes.
        int j = FindEntry(*w, -1, t, true);
        if (j < 0) return CB_ERR;
        ComboSelect(*w, j);
        return TRUE;
      }
      w->text = t;
      w->selStart = w->selEnd = 0;
      // An editable combo box takes any text, and curSel becomes the matching entry or -1.
      w->curSel = FindEntry(*w, -1, t, true);
      w->object->Invalidate();
      return TRUE;
    }
    case WM_CHAR: {
      if (IsDropList(*w)) {
        // A character selects the next entry that starts with it.
        wchar_t s[2] = {wchar_t(wp), 0};
        // Searching from behind the current entry lets a repeated key cycle: with Apple, Avocado
        // and Banana, typing "a" on Apple goes to Avocado, and again back to Apple.
        int j = FindEntry(*w, w->curSel, s, false);
        if (j >= 0 && j != w->curSel) {
          ComboSelect(*w, j);
          NotifyParent(h, CBN_SELCHANGE);
        }
        return 0;
      }
      // Enter and Escape (0x1B) close the list and are not passed on as text.
      if (wp == L'\r' || wp == 0x1B) {
        ShowDrop(h, false);
        return 0;
      }
      LRESULT res = EditChar(h, ControlKind::kCombo, wchar_t(wp));
      // Typed text no longer stands for the chosen entry. EditChar may have notified the parent,
      // so the record is looked up again first.
      if (WindowRecord* again = FindWindowRecord(h)) again->curSel = -1;
      return res;
    }
    case WM_KEYDOWN: {
      if (wp == VK_F4) {
        ShowDrop(h, !w->dropped);
        return 0;
      }
      if ((wp == VK_DOWN || wp == VK_UP) && n > 0) {
        // With no selection either arrow picks the first entry; otherwise the move is clamped and
        // does not wrap. At the ends next equals curSel and the parent is not notified.
        int next = w->curSel < 0 ? 0 : Clamp(w->curSel + (wp == VK_DOWN ? 1 : -1), 0, n - 1);
        if (next != w->curSel) {
          ComboSelect(*w, next);
          NotifyParent(h, CBN_SELCHANGE);
        }
        return 0;
      }
      if (!IsDropList(*w)) return EditKey(h, ControlKind::kCombo, UINT(wp));
      return 0;
    }
    case WM_LBUTTONDOWN:
      ShowDrop(h, !w->dropped);
      return 0;
    case WM_SETFOCUS:
      NotifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Closing comes first, so the parent sees CBN_CLOSEUP before CBN_KILLFOCUS; the first
      // handler may destroy the control, hence the check.
      ShowDrop(h, false);
      if (IsWindow(h)) NotifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // While the list is open the control asks for all keys, so that Enter and Escape close the
      // list instead of acting on the dialog.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | (w->dropped ? DLGC_WANTALLKEYS : 0);
    default:
      *handled = false;
      return 0;
  }
}

// ---- Progress bar and scroll bar ----

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  *handled = true;
  int old = w->pos;
  // Every position change goes through here: it clamps to the range and returns the position from
  // before the message. The 64-bit parameter lets callers add a step without overflow.
  auto setPos = [&](long long p) {
    w->pos = int(std::clamp<long long>(p, w->rangeMin, w->rangeMax));
    w->object->Invalidate();
    return LRESULT(old);
  };
  switch (msg) {
    case PBM_SETRANGE: {
      LRESULT prev = MAKELONG(w->rangeMin, w->rangeMax);
      // The two halves of lp are unsigned 16-bit values; PBM_SETRANGE32 takes full ints.
      w->rangeMin = LOWORD(lp);
      w->rangeMax = HIWORD(lp);
      // The limits must be in order before Clamp and std::clamp use them.
      if (w->rangeMax < w->rangeMin) std::swap(w->rangeMin, w->rangeMax);
      w->pos = Clamp(w->pos, w->rangeMin, w->rangeMax);
      return prev;
    }
    case PBM_SETRANGE32: {
      LRESULT prev = MAKELONG(w->rangeMin, w->rangeMax);
      w->rangeMin = int(wp);
      w->rangeMax = int(lp);
      if (w->rangeMax < w->rangeMin) std::swap(w->rangeMin, w->rangeMax);
      w->pos = Clamp(w->pos, w->rangeMin, w->rangeMax);
      return prev;
    }
    case PBM_GETRANGE:
      if (lp) *reinterpret_cast<PBRANGE*>(lp) = PBRANGE{w->rangeMin, w->rangeMax};
      // The result carries one limit, the lower when wp is set; the structure receives both.
      return wp ? w->rangeMin : w->rangeMax;
    case PBM_SETPOS:
      return setPos(int(wp));
    case PBM_DELTAPOS:
      return setPos(static_cast<long long>(w->pos) + int(wp));
    case PBM_SETSTEP: {
      int prev = w->step;
      w->step = int(wp);
      return prev;
    }
    case PBM_STEPIT: {
      // With a range of 0 to 100, position 95 and step 10 give 105, which wraps to 5. A step of
      // -10 from 5 gives -5, which wraps to 95. A step longer than the range may still land
      // outside, and setPos clamps it.
      long long p = static_cast<long long>(w->pos) + w->step;
      // Past the end the bar starts over from the beginning.
      if (p > w->rangeMax) p = w->rangeMin + (p - w->rangeMax);
      if (p < w->rangeMin) p = w->rangeMax - (w->rangeMin - p);
      return setPos(p);
    }
    case PBM_GETPOS:
      return w->pos;
    default:
      *handled = false;
      return 0;
  }
}

// The highest position that still shows a full last page: for 0 to 100 with a page of 10 it is 91,
// covering 91 to 100. A page of 0 leaves nMax, and the result is not below nMin.
int MaxScrollPos(const ScrollState& s) {
  const long long m = static_cast<long long>(s.nMax) - (s.nPage > 0 ? static_cast<long long>(s.nPage) - 1 : 0);
  return int(std::max<long long>(s.nMin, m));
}

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  ScrollState& s = w->bar;
  *handled = true;
  switch (msg) {
    case SBM_SETPOS: {
      int old = s.nPos;
      s.nPos = Clamp(int(wp), s.nMin, MaxScrollPos(s));
      return old;
    }
    case SBM_GETPOS:
      return s.nPos;
    case SBM_SETRANGE: {
      int old = s.nPos;
      s.nMin = int(wp);
      s.nMax = int(lp);
      if (s.nMax < s.nMin) std::swap(s.nMin, s.nMax);
      // A new range can leave the old position outside, so it is clamped again; the reply is the
      // position before the change.
      s.nPos = Clamp(s.nPos, s.nMin, MaxScrollPos(s));
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s.nMin;
      if (lp) *reinterpret_cast<int*>(lp) = s.nMax;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (!si) return s.nPos;
      if (si->fMask & SIF_RANGE) {
        s.nMin = si->nMin;
        // Reversed limits collapse to nMin here, whereas SBM_SETRANGE swaps them: 10 and 5 become
        // 10 to 10.
        s.nMax = std::max(si->nMin, si->nMax);
      }
      // The range's length taken in 64 bits: a range of the whole int does not fit one.
      if (si->fMask & SIF_PAGE)
        s.nPage = UINT(std::min<long long>(si->nPage, static_cast<long long>(s.nMax) - s.nMin + 1));
      if (si->fMask & SIF_POS) s.nPos = si->nPos;
      // Has to follow the range and page updates, because both decide the highest position. Range
      // 0 to 99, page 20 and position 95 give 80. It runs without SIF_POS too, as a new range or
      // page may push the old position out.
      s.nPos = Clamp(s.nPos, s.nMin, MaxScrollPos(s));
      return s.nPos;
    }
    case SBM_ENABLE_ARROWS:
      // FALSE when the flags are not arrow bits or the arrows are already so.
      if ((wp & ~WPARAM(ESB_DISABLE_BOTH)) != 0 || s.disabledArrows == UINT(wp)) return FALSE;
      s.disabledArrows = UINT(wp);
      return TRUE;
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s.nMin;
        si->nMax = s.nMax;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s.nPage;
      if (si->fMask & SIF_POS) si->nPos = s.nPos;
      // A drag position is not kept separately, so the current position stands in for it.
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.nPos;
      return TRUE;
    }
    case WM_KEYDOWN: {
      // 0xFFFF marks a key with no scroll action. Both arrow pairs work whatever the bar's
      // direction.
      UINT code = 0xFFFF;
      if (wp == VK_DOWN || wp == VK_RIGHT) code = SB_LINEDOWN;
      if (wp == VK_UP || wp == VK_LEFT) code = SB_LINEUP;
      if (wp == VK_NEXT) code = SB_PAGEDOWN;
      if (wp == VK_PRIOR) code = SB_PAGEUP;
      if (wp == VK_HOME) code = SB_TOP;
      if (wp == VK_END) code = SB_BOTTOM;
      // A disabled arrow does not act: neither does the key that stands for it.
      if ((code == SB_LINEUP && (s.disabledArrows & ESB_DISABLE_LTUP)) ||
          (code == SB_LINEDOWN && (s.disabledArrows & ESB_DISABLE_RTDN)))
        code = 0xFFFF;
      // The bar does not move itself: it reports the request, and the parent has to set the new
      // position.
      if (code != 0xFFFF && w->parent) {
        UINT m = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        ::SendMessage(w->parent, m, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(h));
        // The first message may have destroyed the bar, in which case w is no longer valid.
        if (IsWindow(h)) ::SendMessage(w->parent, m, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      *handled = false;
      return 0;
  }
}

// ---- Dialog windows ----

LRESULT DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM, bool* handled) {
  WindowRecord* w = FindWindowRecord(h);
  *handled = true;
  switch (msg) {
    case DM_GETDEFID:
      return MAKELONG(w->defId, DC_HASDEFID);
    case DM_SETDEFID:
      w->defId = UINT(wp);
      return TRUE;
    case WM_CLOSE: {
      // Closing a dialog is pressing its Cancel button.
      HWND cancel = ::GetDlgItem(h, IDCANCEL);
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      // Counts as handled, so closing does not go on to default processing; whether the dialog
      // ends is up to its IDCANCEL handler.
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

}  // namespace

// Converts a point in client coordinates to a row, or -1 outside the client area or below the last
// entry. With top index 2 and height 16, y = 40 gives 2 + 2 = 4.
int ListItemFromPoint(const WindowRecord& w, CPoint pt) {
  CRect rc;
  w.object->GetClientRect(&rc);
  if (!rc.PtInRect(pt) || w.itemHeight <= 0) return -1;
  int i = w.topIndex + pt.y / w.itemHeight;
  return i < int(w.items.size()) ? i : -1;
}

// Applies a user's choice of row, from mouse or keyboard, by the rules of the list's selection
// style, then moves the caret and notifies. It returns false only when the window or the row does
// not exist.
bool UserSelectListItem(HWND list, int index, UINT keyFlags) {
  WindowRecord* w = FindWindowRecord(list);
  if (!w || index < 0 || index >= int(w->items.size())) return false;
  bool changed = false;
  if (w->style & LBS_MULTIPLESEL) {
    w->items[size_t(index)].selected = !w->items[size_t(index)].selected;
    changed = true;
  } else if (w->style & LBS_EXTENDEDSEL) {
    if (keyFlags & MK_SHIFT) {
      // Shift selects exactly the rows between anchor and index and leaves the anchor in place.
      // With anchor 5, choosing 2 selects 2 to 5, and choosing 7 next selects 5 to 7.
      int a = std::min(w->anchor, index), b = std::max(w->anchor, index);
      for (int j = 0; j < int(w->items.size()); ++j) w->items[size_t(j)].selected = j >= a && j <= b;
    } else if (keyFlags & MK_CONTROL) {
      w->items[size_t(index)].selected = !w->items[size_t(index)].selected;
      // Control toggles one row and leaves the others; that row becomes the start of a later Shift
      // range.
      w->anchor = index;
    } else {
      for (auto& e : w->items) e.selected = false;
      w->items[size_t(index)].selected = true;
      w->anchor = index;
    }
    changed = true;
  } else {
    changed = w->curSel != index;
    w->curSel = index;
  }
  w->caret = index;
  EnsureVisible(*w, index);
  w->object->Invalidate();
  // The last step that concerns the window, since the parent may destroy the list in response.
  if (changed && Notifies(*w, ControlKind::kList)) NotifyParent(list, LBN_SELCHANGE);
  return true;
}

// Plays through a user's choice in order: open the list, select, report CBN_SELCHANGE if the entry
// differs, then CBN_SELENDOK, and close the list.
bool UserSelectComboItem(HWND combo, int index) {
  WindowRecord* w = FindWindowRecord(combo);
  if (!w || index < 0 || index >= int(w->items.size())) return false;
  ShowDrop(combo, true);
  // The CBN_DROPDOWN handler may have destroyed the control, so the earlier pointer is not reused.
  w = FindWindowRecord(combo);
  if (!w) return false;
  bool changed = w->curSel != index;
  ComboSelect(*w, index);
  if (changed) NotifyParent(combo, CBN_SELCHANGE);
  if (IsWindow(combo)) NotifyParent(combo, CBN_SELENDOK);
  if (IsWindow(combo)) ShowDrop(combo, false);
  return true;
}

// Entry point for all built-in controls. The return value means something only when *handled is
// true; an unknown window or class leaves it false so that the caller can go on with its own
// processing.
LRESULT ControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = false;
  WindowRecord* w = FindWindowRecord(hwnd);
  if (!w) return 0;
  switch (KindOf(*w)) {
    case ControlKind::kEdit: return EditProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kButton: return ButtonProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kStatic: return StaticProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kCombo: return ComboProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kList: return ListBoxProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kProgress: return ProgressProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kScrollBar: return ScrollBarProc(hwnd, message, wParam, lParam, handled);
    case ControlKind::kDialog: return DialogProc(hwnd, message, wParam, lParam, handled);
    default: return 0;
  }
}

}  // namespace kxp

// ---- Wrappers ------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The class name passed by each Create wrapper is what KindOf later uses to choose the handler.
  return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Receives the WM_DRAWITEM that ButtonProc sent to the parent once it is passed back to the
// button, and turns it into a DrawItem call. Returning TRUE marks it as dealt with.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Either owner-draw style lets the list draw and measure its own items; without one, both
  // messages go on to CWnd.
  const bool ownerDrawn = (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  if (ownerDrawn && lParam != 0 && message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  if (ownerDrawn && lParam != 0 && message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

// A start of -1 stays -1 when widened to WPARAM, which EditProc needs in order to recognise it.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) { SendMessage(EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar)); }

DWORD CEdit::GetSel() const { return DWORD(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD s = 0, e = 0;
  // Asks through pointers because the packed return value holds just 16 bits for each position.
  // The cast is there because SendMessage is not const.
  const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  nStartChar = int(s);
  nEndChar = int(e);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // The length is asked first, both to size the buffer and to detect a bad index, which empties
  // the string.
  int n = GetLBTextLen(nIndex);
  if (n < 0) {
    rString.Empty();
    return;
  }
  std::wstring buf(size_t(n) + 1, L'\0');
  GetLBText(nIndex, buf.data());
  rString = buf.c_str();
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  int n = GetTextLen(nIndex);
  if (n < 0) {
    rString.Empty();
    return;
  }
  // One extra character for the terminator that LB_GETTEXT writes.
  std::wstring buf(size_t(n) + 1, L'\0');
  GetText(nIndex, buf.data());
  rString = buf.c_str();
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  LRESULT r = const_cast<CListBox*>(this)->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  bOutside = HIWORD(r) != 0;
  return LOWORD(r);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  PBRANGE r{0, 0};
  // The structure brings back both limits as full ints in one call.
  const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  nLower = r.iLow;
  nUpper = r.iHigh;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  // Either pointer may be null: the handler skips a limit that is not wanted.
  const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
                                             reinterpret_cast<LPARAM>(lpMaxPos));
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL) {
  SendMessage(SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
  if (!lpScrollInfo) return FALSE;
  // Overwrites the caller's mask, so only the fields named by nMask are filled in.
  lpScrollInfo->fMask = nMask;
  return BOOL(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}

UINT CScrollBar::GetDisabledArrows() const {
  const kxp::WindowRecord* w = kxp::FindWindowRecord(m_hWnd);
  // Read straight from the record without a message; a bar with no window reports both arrows as
  // enabled.
  return w != nullptr ? w->bar.disabledArrows : UINT(ESB_ENABLE_BOTH);
}
