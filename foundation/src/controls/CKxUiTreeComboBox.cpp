// The tree combo box and its pop-up tree.
#include <foundation/CKxUiTreeComboBox.h>

#include <mfc/CursorPosition.h>
#include <mfc/KeyState.h>
#include <win/MessageBox.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <cstdlib>

// ---- the pop-up tree --------------------------------------------------------

BOOL CKxUiTreeComboBoxDrop::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                                     const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
  // Goes straight to CWnd, so the class name and the pop-up style built in Init are used as given.
  return CWnd::CreateEx(exStyle, className, windowName, style, rect, parent, id, param);
}

// Hides the base method and only notes the item; the real selection is made in Display. Code that
// must select at once calls CTreeCtrl::SelectItem by its full name.
int CKxUiTreeComboBoxDrop::SelectItem(HTREEITEM item) {
  m_hRemembered = item;
  return 1;
}

// Takes screen coordinates. The remembered item is selected and scrolled into view only after the
// window has its final size.
void CKxUiTreeComboBoxDrop::Display(CRect rect) {
  if (m_hWnd == nullptr) return;
  // Shown, the pop-up is activated and takes the focus; the dialog's
  // caption is kept active.
  SetWindowPos(&wndNoTopMost, rect.left, rect.top, rect.Width(), rect.Height(), SWP_SHOWWINDOW);
  CWnd* owner = GetOwner();
  if (CWnd* top = owner != nullptr ? owner->GetTopLevelParent() : nullptr) {
    top->SendMessage(WM_NCACTIVATE, TRUE);
    top->SendMessage(WM_SETREDRAW, TRUE);
  }
  if (m_hRemembered != nullptr) {
    CTreeCtrl::SelectItem(m_hRemembered);
    EnsureVisible(m_hRemembered);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// Applies the code to the first root and its direct children; deeper levels keep their state.
void CKxUiTreeComboBoxDrop::ExpandAll(UINT code) {
  HTREEITEM root = GetRootItem();
  if (root == nullptr) return;
  Expand(root, code);
  for (HTREEITEM c = GetChildItem(root); c != nullptr; c = GetNextSiblingItem(c)) Expand(c, code);
}

void CKxUiTreeComboBoxDrop::Inform() {
  // The dialog is told first; then the combo takes the focus and shows the item.
  CWnd* to = GetParent();
  // For a pop-up GetParent yields the owner, so climb to the top-level window, which is the one to
  // be told.
  if (to != nullptr && (GetStyle() & WS_POPUP)) to = to->GetTopLevelParent();
  if (to != nullptr) to->SendMessage(CKxUiTreeComboBox::kItemChosen, reinterpret_cast<WPARAM>(m_hRemembered), 0);
  if (m_pCombo != nullptr) {
    m_pCombo->SetFocus();
    m_pCombo->setSelectedItem(m_hRemembered);
  }
}

// With a combo, Inform moves the focus and WM_KILLFOCUS may already have hidden the pop-up.
// Without one no focus moves, and this ShowWindow does the work.
void CKxUiTreeComboBoxDrop::HideAndInform() {
  Inform();
  ShowWindow(SW_HIDE);
}

BOOL CKxUiTreeComboBoxDrop::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT& result = pResult ? *pResult : dummy;
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The tree handles the click first, so that GetSelectedItem below already returns the
      // clicked item.
      if (!CTreeCtrl::OnWndMsg(message, wParam, lParam, pResult)) result = DefWindowProc(message, wParam, lParam);
      if (m_hWnd == nullptr) return TRUE;
      UINT flags = 0;
      HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags);
      // TVHT_ONITEM covers the icon and label but not the expand button, so opening a branch does
      // not choose it.
      if (flags & TVHT_ONITEM) {
        m_hRemembered = GetSelectedItem();
        // An item with children closes the pop-up only if m_bSelectFolder allows it; otherwise it
        // is remembered and the tree stays open.
        if (m_hRemembered != nullptr && (m_bSelectFolder || !ItemHasChildren(m_hRemembered))) HideAndInform();
      }
      return TRUE;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        m_hRemembered = GetSelectedItem();
        HideAndInform();
        result = 0;
        return TRUE;
      }
      if (wParam == VK_ESCAPE) {
        // Escape tells nobody, so the combo goes on showing its earlier choice.
        ShowWindow(SW_HIDE);
        result = 0;
        return TRUE;
      }
      break;
    case WM_KILLFOCUS: {
      const BOOL handled = CTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
      if (m_bHiding) return handled;  // hiding the focused pop-up moves the focus again
      // The mouse over the combo (over one of its inner windows, which cover
      // it) means the user clicked it: the flag stays so that this click
      // closes the pop-up instead of reopening it.
      POINT cursor{};
      ::GetCursorPos(&cursor);
      const HWND under = kxp::WindowFromPoint(cursor);
      const HWND combo = m_pCombo != nullptr ? m_pCombo->GetSafeHwnd() : nullptr;
      const bool overCombo = combo != nullptr && under != nullptr && ::IsChild(combo, under);
      // ShowWindow below can send a nested WM_KILLFOCUS; the flag makes that one return early.
      m_bHiding = 1;
      ShowWindow(SW_HIDE);
      m_bHiding = 0;
      if (m_pCombo != nullptr) {
        m_pCombo->RedrawWindow();
        // With the flag left at 1, the click on its way to the combo finds the tree marked as
        // shown and only resets the flag to 0.
        if (!overCombo) m_pCombo->setIsShowDrop(0);
      }
      return handled;
    }
    default:
      break;
  }
  return CTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- the combo box --------------------------------------------------------------

CKxUiTreeComboBox::CKxUiTreeComboBox() = default;

CKxUiTreeComboBox::~CKxUiTreeComboBox() {
  if (m_tree.GetSafeHwnd() != nullptr) m_tree.DestroyWindow();
}

// A width of zero or less falls back to the combo's client width, a height of zero or less to 300.
// The 10 by 10 rectangle is only a start; Display sets the real one.
void CKxUiTreeComboBox::Init(int width, int height, DWORD treeStyle) {
  DWORD style = treeStyle;
  // WS_CHILD and WS_POPUP exclude each other, so a child style is turned into a pop-up one.
  if (!(style & WS_POPUP)) style &= ~DWORD(WS_CHILD);
  style |= WS_POPUP;
  if (!m_tree.CreateEx(0, L"SysTreeView32", nullptr, style, CRect(0, 0, 10, 10), this, 0))
    kxbsMessageBox(L"Ошибка создания!", MB_ICONWARNING);
  m_tree.Init(this);
  CRect client;
  GetClientRect(&client);
  m_nDroppedWidth = width > 0 ? width : client.Width();
  m_nDroppedHeight = height > 0 ? height : 300;
}

HTREEITEM CKxUiTreeComboBox::insertItem(const CString& text, int image, int selectedImage, HTREEITEM parent,
                                        DWORD_PTR data) {
  HTREEITEM h = m_tree.InsertItem(text, image, selectedImage, parent ? parent : TVI_ROOT, TVI_LAST);
  // A new item's data is 0 already, so only other values are stored.
  if (h != nullptr && data != 0) m_tree.SetItemData(h, data);
  return h;
}

HTREEITEM CKxUiTreeComboBox::insertItem(const CString& text, DWORD_PTR data, HTREEITEM parent) {
  return insertItem(text, -1, -1, parent, data);
}

HTREEITEM CKxUiTreeComboBox::getSelectedItem() const { return m_tree.GetSelectedItem(); }

// 0 means either that nothing is selected or that the selected item carries no data.
DWORD_PTR CKxUiTreeComboBox::getSelectedItemData() const {
  HTREEITEM h = m_tree.GetSelectedItem();
  return h ? m_tree.GetItemData(h) : 0;
}

// The combo's own list holds just one entry, a copy of the tree item's text and images. It is
// emptied and refilled on each choice, so index 0 is always the current one.
void CKxUiTreeComboBox::setSelectedItem(HTREEITEM item) {
  m_tree.CTreeCtrl::SelectItem(item);
  m_tree.EnsureVisible(item);
  ResetContent();
  int image = -1, selected = -1;
  m_tree.GetItemImage(item, image, selected);
  CString text = m_tree.GetItemText(item);
  COMBOBOXEXITEM cbi{};
  cbi.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
  cbi.iItem = 0;
  cbi.pszText = text.GetBuffer();
  cbi.iImage = image;
  cbi.iSelectedImage = selected;
  // The entry does not carry the tree item's data; getSelectedItemData reads that from the tree.
  cbi.lParam = -1;
  InsertItem(&cbi);
  // The buffer is released only after InsertItem, since cbi.pszText points into it.
  text.ReleaseBuffer();
  SetCurSel(0);
}

void CKxUiTreeComboBox::displayTree() {
  CRect r;
  GetWindowRect(&r);
  // One pixel below the combo and flush with its left edge: a bottom of 120 and a height of 300
  // give 121 to 421.
  m_tree.Display(CRect(r.left, r.bottom + 1, r.left + m_nDroppedWidth, r.bottom + 1 + m_nDroppedHeight));
}

// Both controls share one list, because setSelectedItem uses the tree's image indexes in the
// combo. The previous list is not returned.
CImageList* CKxUiTreeComboBox::SetImageList(CImageList* list, int type) {
  CComboBoxEx::SetImageList(list);
  m_tree.SetImageList(list, type);
  return nullptr;
}

// Catches clicks before the combo's inner windows get them, so the tree opens in place of the
// built-in list. A click or Alt+Down toggles the tree by m_bShown, and TRUE keeps the message from
// going further.
BOOL CKxUiTreeComboBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
    return CComboBoxEx::PreTranslateMessage(pMsg);
  const bool altDown = (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_KEYDOWN) && pMsg->wParam == VK_DOWN &&
                       (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK || altDown) {
    if (m_bShown) {
      m_tree.ShowWindow(SW_HIDE);
      m_bShown = 0;
    } else {
      displayTree();
      m_bShown = 1;
    }
    return TRUE;
  }
  return CComboBoxEx::PreTranslateMessage(pMsg);
}

BOOL CKxUiTreeComboBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_MOUSEWHEEL) {
    const int delta = short(HIWORD(wParam));
    // One step for each full 120 of wheel travel: -240 moves two siblings forward, 60 moves none.
    // Running past the last sibling leaves a null item, and then nothing is remembered.
    const int steps = std::abs(delta) / 120;
    HTREEITEM at = m_tree.GetSelectedItem();
    for (int i = 0; i < steps && at != nullptr; ++i)
      at = delta < 0 ? m_tree.GetNextSiblingItem(at) : m_tree.GetPrevSiblingItem(at);
    if (at != nullptr && steps > 0) m_tree.SetRemembered(at);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CComboBoxEx::OnWndMsg(message, wParam, lParam, pResult);
}
