// The basic controls: thin CWnd classes over the model's built-in control
// classes. The behaviour (text editing, checking, lists, notifications) is
// in the class procedure, so a control made from a dialog template behaves
// the same with or without one of these objects attached.
#pragma once

#include <mfc/Wnd.h>

// Turns typed C++ calls into window messages for the basic controls and casts the results back.
// The classes declare no data members, so text, selection, range and item data are held by the
// window, and two objects asking the same window get the same answers. A window must therefore
// exist, through Create or by attachment, before the other calls mean anything. Most methods are
// one inline SendMessage with the arguments packed into wParam and lParam; those that fill a
// CString or several results are only declared here. The two free functions at the end act on
// window handles and imitate a user's choice.
class CStatic : public CWnd {
  // Needs a matching IMPLEMENT_DYNAMIC in exactly one source file, as does each class below;
  // without it the program does not link.
  DECLARE_DYNAMIC(CStatic)
public:
  // The default id 0xffff suits labels that are not looked up by id; pass a distinct one if the
  // parent must find this control later.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // SendMessage is not const, so a const query has to cast the constness away; the message itself
  // only reads. The same cast recurs below, directly or through Self().
  int GetCheck() const { return int(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, WPARAM(nCheck)); }
  UINT GetState() const { return UINT(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, WPARAM(bHighlight)); }
  // Keeps the low 16 bits, where the button's own style bits sit; the general window styles occupy
  // the high half. For example, a style of 0x50010003 gives 0x0003.
  UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  // Clicks the button as the user does (BN_CLICKED goes to the parent).
  void Click() { SendMessage(BM_CLICK); }
  // Owner-drawn buttons draw themselves here (reflected WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  // DrawItem is reached through this reflected notification, so an override in a derived class has
  // to hand on to this one whatever it does not handle itself.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // Unpacks the start from the low word and the end from the high word: 0x00050002 selects from 2
  // to 5. Both halves arrive as unsigned 16-bit values, so 0xFFFF becomes 65535 and not -1; use
  // the two-integer form for -1 or for positions above 65535.
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) { SetSel(LOWORD(dwSelection), HIWORD(dwSelection), bNoScroll); }
  // One DWORD leaves 16 bits for each end of the selection, so prefer the overload with two
  // integers when the text can be longer than 65535 characters.
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
  // Sends the same message as LimitText, so the two set one shared limit and the later call wins.
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  UINT GetLimitText() const { return UINT(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, bReadOnly)); }
  BOOL GetModify() const { return BOOL(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  BOOL CanUndo() const { return BOOL(const_cast<CEdit*>(this)->SendMessage(EM_CANUNDO)); }
  BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, WPARAM(ch)); }
  void Clear() { SendMessage(WM_CLEAR); }
  int GetLineCount() const { return int(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Take the position from the return value, for instance before calling SetItemData: in a sorted
  // combo box the new entry need not be the last one.
  int AddString(LPCTSTR lpszString) { return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return int(SendMessage(CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszString)));
  }
  // Later entries move down by one. To delete entries 1 and 3, delete 3 first, or the second call
  // hits the wrong entry.
  int DeleteString(UINT nIndex) { return int(SendMessage(CB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return int(Self()->SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return int(Self()->SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int nSelect) { return int(SendMessage(CB_SETCURSEL, WPARAM(nSelect))); }
  // No buffer size travels with the message, so the caller must provide room for
  // GetLBTextLen(nIndex) characters plus the terminator: a text of 5 characters needs 6. The
  // CString overload spares the caller this sizing.
  int GetLBText(int nIndex, LPTSTR lpszText) const {
    return int(Self()->SendMessage(CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszText)));
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return int(Self()->SendMessage(CB_GETLBTEXTLEN, WPARAM(nIndex))); }
  int FindString(int nStartAfter, LPCTSTR lpszString) const {
    return int(Self()->SendMessage(CB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return int(Self()->SendMessage(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  // Takes the same arguments as FindString but also changes the selection, which is why it is not
  // const.
  int SelectString(int nStartAfter, LPCTSTR lpszString) {
    return int(SendMessage(CB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return int(SendMessage(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
  }
  // An error result of -1 comes back as a DWORD_PTR with all bits set, so do not store that value
  // as real data if failures must be told apart.
  DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(Self()->SendMessage(CB_GETITEMDATA, WPARAM(nIndex))); }
  // Shares the entry's single data slot with SetItemData, so a pointer and a number overwrite each
  // other. Only the address is sent; the object behind it must outlive its use through
  // GetItemDataPtr.
  int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
  BOOL GetDroppedState() const { return BOOL(Self()->SendMessage(CB_GETDROPPEDSTATE)); }
  int SetDroppedWidth(UINT nWidth) { return int(SendMessage(CB_SETDROPPEDWIDTH, WPARAM(nWidth))); }
  int GetDroppedWidth() const { return int(Self()->SendMessage(CB_GETDROPPEDWIDTH)); }
  BOOL LimitText(int nMaxChars) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(nMaxChars))); }
  DWORD GetEditSel() const { return DWORD(Self()->SendMessage(CB_GETEDITSEL)); }
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    // Both ends share one LPARAM, start in the low word and end in the high word: (2, 5) becomes
    // 0x00050002. Each is cut to 16 bits, so -1 travels as 0xFFFF.
    return BOOL(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
  }

private:
  // Lets the const getters call the non-const SendMessage; use it only for messages that leave the
  // control unchanged.
  CComboBox* Self() const { return const_cast<CComboBox*>(this); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszItem) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
  int InsertString(int nIndex, LPCTSTR lpszItem) {
    return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
  }
  int DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return int(Self()->SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return int(Self()->SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect))); }
  int GetSel(int nIndex) const { return int(Self()->SendMessage(LB_GETSEL, WPARAM(nIndex))); }
  // Here the flag goes in wParam and the index in lParam, the reverse of the parameter order and
  // of the other index messages in this class. Swapping them would still compile.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return int(SendMessage(LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex))); }
  int GetSelCount() const { return int(Self()->SendMessage(LB_GETSELCOUNT)); }
  // The array behind rgIndex must have room for nMaxItems integers, since that count is the only
  // bound sent. GetSelCount tells how many are needed.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return int(Self()->SendMessage(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
  }
  // As with the combo box, no size is sent: the buffer needs GetTextLen(nIndex) characters plus
  // the terminator.
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return int(Self()->SendMessage(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return int(Self()->SendMessage(LB_GETTEXTLEN, WPARAM(nIndex))); }
  int FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return int(Self()->SendMessage(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return int(Self()->SendMessage(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return int(SendMessage(LB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
  }
  DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(Self()->SendMessage(LB_GETITEMDATA, WPARAM(nIndex))); }
  int GetTopIndex() const { return int(Self()->SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex))); }
  int GetItemHeight(int nIndex) const { return int(Self()->SendMessage(LB_GETITEMHEIGHT, WPARAM(nIndex))); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(nIndex), LPARAM(cyItemHeight)));
  }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return int(Self()->SendMessage(LB_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect)));
  }
  // The entry under a client point; *bOutside TRUE when the point is below
  // the last entry.
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
  int GetCaretIndex() const { return int(Self()->SendMessage(LB_GETCARETINDEX)); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return int(SendMessage(LB_SETCARETINDEX, WPARAM(nIndex), bScroll));
  }
  // Owner-drawn lists draw and measure their items here (reflected
  // WM_DRAWITEM and WM_MEASUREITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  // Both DrawItem and MeasureItem depend on this reflection, so a derived override must pass on
  // the messages it leaves alone.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  CListBox* Self() const { return const_cast<CListBox*>(this); }
};

// Full integers for both ends, so it can hold limits set through SetRange32 that would not fit the
// 16-bit form.
typedef struct {
  int iLow;
  int iHigh;
} PBRANGE, *PPBRANGE;

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Packs both limits into one LPARAM, 16 bits each: 0 to 100 becomes 0x00640000. An upper limit
  // such as 100000 does not fit a short and needs SetRange32, which gives each limit its own
  // parameter.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return int(Self()->SendMessage(PBM_GETPOS)); }
  int SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
  // The step may be negative: -5 wraps to a large unsigned WPARAM and regains its sign when the
  // receiver casts it back to int.
  int OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
  int SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
  int StepIt() { return int(SendMessage(PBM_STEPIT)); }

private:
  CProgressCtrl* Self() const { return const_cast<CProgressCtrl*>(this); }
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Takes no argument to choose a bar, because this control is itself the bar.
  int GetScrollPos() const { return int(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS)); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return int(SendMessage(SBM_SETPOS, WPARAM(nPos), bRedraw)); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    // The redraw flag travels in wParam and the structure's address in lParam.
    return BOOL(SendMessage(SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(lpScrollInfo)));
  }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  // Enables or disables the arrows (ESB_ flags: the arrows to disable); FALSE when the flags are not
  // arrow flags or the arrows are already in that state. A disabled arrow's line key does nothing.
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return BOOL(SendMessage(SBM_ENABLE_ARROWS, nArrowFlags)); }
  // The ESB_ flags of the arrows now disabled.
  UINT GetDisabledArrows() const;
};

namespace kxp {
// Selects a list-box or combo-box entry as the user does, with the
// notifications the user's choice sends (a combo box drops down, changes,
// confirms and closes up); false when the index is out of range.
bool UserSelectListItem(HWND list, int index, UINT keyFlags = 0);
// Use this instead of SetCurSel when the parent's notification handlers must run, since setting
// the selection by message does not notify the parent. Unlike the list-box version it takes no key
// flags.
bool UserSelectComboItem(HWND combo, int index);
}  // namespace kxp
