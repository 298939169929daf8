// The tree-list control: columns over a tree whose item texts hold the cells,
// side-by-side scrolling, cell lists, hit tests, row selection, the column
// layout in the registry and in-place editing of cells.
#include <toolkit/KxUiTreeListCtrl.h>

#include <toolkit/KxUtConversion.h>

#include <foundation/KxBsSettingsRegistry.h>
#include <gdi/CommCtrl.h>
#include <gdi/SystemColors.h>
#include <mfc/KeyState.h>
#include <mfc/MessageMap.h>
#include <ui/ZdUiDialog.h>

#include <gdi/DC.h>
#include <gdi/HeaderLayout.h>
#include <gdi/OffscreenPaint.h>

#include <algorithm>
#include <climits>
#include <cwchar>

// Two cell addresses are equal when item and column are (found by argument
// lookup from the searches of the cell lists).
static bool operator==(const CKxUiTreeListCtrl::ListItem& a, const CKxUiTreeListCtrl::ListItem& b) {
  return a.item == b.item && a.column == b.column;
}

namespace {

// Pixels scrolled by one click on an arrow of the horizontal bar.
constexpr int kLineStep = 15;
// Passed to OnTreeLButton when the click lands on the cell that was already selected; other clicks
// pass 0.
constexpr int kCurrentCellClick = 9999;
constexpr UINT kVkNumpad8 = 0x68;
constexpr UINT kVkNumpad2 = 0x62;
constexpr DWORD kSbsBottomAlign = 0x0004;

// The high bit of the key state means the key is held down.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Field `col` of a tab-separated cell text; empty when missing. `exists`
// tells whether the field is there.
CString Field(const CString& text, int col, bool* exists = nullptr) {
  int start = 0;
  for (int i = 0; i < col; ++i) {
    const int tab = text.Find(L'\t', start);
    if (tab < 0) {
      if (exists != nullptr) *exists = false;
      return CString();
    }
    start = tab + 1;
  }
  const int end = text.Find(L'\t', start);
  // A trailing tab closes the last field and does not open another: in "a<tab>b<tab>" field 1 is
  // "b" and field 2 is missing. An empty field between two tabs does exist.
  if (end < 0 && start >= text.GetLength()) {
    if (exists != nullptr) *exists = false;
    return CString();
  }
  if (exists != nullptr) *exists = true;
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

}  // namespace

// ---------------------------------------------------------------- child tree

IMPLEMENT_DYNAMIC(CKxUiTreeChildCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CKxUiTreeChildCtrl, CTreeCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CKxUiTreeChildCtrl::CKxUiTreeChildCtrl() { m_selection.SetSize(0, 8); }

// Draws the tree without flicker. The outer call prepares a bitmap and sets m_bPaintingOffscreen;
// a paint arriving while the flag is set goes to the tree's own drawing, and the finished picture
// is then copied to the screen in one step.
void CKxUiTreeChildCtrl::OnPaint() {
  if (m_bPaintingOffscreen) {
    // The tree's own drawing, into the memory bitmap.
    Default();
    return;
  }
  // Made before the early returns because it validates the update region; without it Windows would
  // keep sending WM_PAINT.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return;
  CBitmap* old = memory.SelectObject(&bitmap);
  m_bPaintingOffscreen = true;
  const BOOL painted = kxp::PaintClientInto(m_hWnd, memory.m_hDC);
  m_bPaintingOffscreen = false;
  // The window is tested again since drawing runs message handlers before control comes back here.
  if (painted && ::IsWindow(m_hWnd))
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before both are destroyed, as GDI does not delete a bitmap
  // that is still selected.
  memory.SelectObject(old);
}

// OnPaint covers the whole client area, so erasing first would only add flicker.
BOOL CKxUiTreeChildCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// Swallows the timer messages, so the tree's default handling of them does not run.
void CKxUiTreeChildCtrl::OnTimer(UINT_PTR) {}

// A new size can show or hide the vertical bar, which changes the width the owner has to lay out.
void CKxUiTreeChildCtrl::OnSize(UINT type, int cx, int cy) {
  CTreeCtrl::OnSize(type, cx, cy);
  if (auto* list = dynamic_cast<CKxUiTreeListCtrl*>(GetParent())) list->FollowTreeBar();
}
CKxUiTreeChildCtrl::~CKxUiTreeChildCtrl() = default;

// With multiple selection this is the item added last, so the order of m_selection matters. It
// hides the CTreeCtrl method of the same name, which returns the native caret instead.
HTREEITEM CKxUiTreeChildCtrl::GetSelectedItem() const {
  if (m_bMultiSelect) return m_selection.IsEmpty() ? nullptr : m_selection[m_selection.GetUpperBound()];
  return m_hSelected;
}

// Records the selection and the anchor for later Shift clicks. It does not move the tree's own
// caret, which is why OnRButtonDown calls SelectItem right after it.
void CKxUiTreeChildCtrl::SetSelectedItem(HTREEITEM item) {
  m_hSelected = item;
  m_hAnchor = item;
  if (m_bMultiSelect) {
    ClearSelection();
    if (item != nullptr) AppendSelected(item);
    ApplySelectedStates();
  }
}

BOOL CKxUiTreeChildCtrl::IsItemSelected(HTREEITEM item) const {
  if (item == nullptr) return FALSE;
  if (m_bMultiSelect) return std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end();
  // In single mode the recorded item and the native caret both count, as they can differ for a
  // moment while a click is handled.
  return item == m_hSelected || (GetSafeHwnd() != nullptr && CTreeCtrl::GetSelectedItem() == item);
}

// Takes the highlight off the listed items before the list is emptied, since afterwards nothing
// would tell which items carry it.
void CKxUiTreeChildCtrl::ClearSelection() {
  if (GetSafeHwnd() != nullptr) {
    for (HTREEITEM i : m_selection) SetItemState(i, 0, TVIS_SELECTED);
  }
  m_selection.RemoveAll();
}

// Keeps one entry per item. An item already listed keeps its place and does not become the one
// GetSelectedItem returns.
void CKxUiTreeChildCtrl::AppendSelected(HTREEITEM item) {
  if (std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end()) m_selection.Add(item);
}

void CKxUiTreeChildCtrl::ApplySelectedStates() {
  for (HTREEITEM i : m_selection) SetItemState(i, TVIS_SELECTED, TVIS_SELECTED);
}

BOOL CKxUiTreeChildCtrl::GetBkImage(LVBKIMAGE* image) const {
  if (image == nullptr) return FALSE;
  *image = m_bkImage;
  return TRUE;
}

BOOL CKxUiTreeChildCtrl::SetBkImage(LVBKIMAGE* image) {
  if (image != nullptr) m_bkImage = *image;
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

// Adds the rows between two items to the selection, whichever comes first on screen. It walks down
// from the start and, if the target is not met, drops that range and walks up. Rows under
// collapsed parents are not included. Existing entries stay, so a caller wanting just the range
// clears first.
void CKxUiTreeChildCtrl::SelectItems(HTREEITEM from, HTREEITEM to) {
  if (from == nullptr) return;
  std::vector<HTREEITEM> range;
  if (from != to) {
    bool found = false;
    for (HTREEITEM i = GetNextVisibleItem(from); i != nullptr; i = GetNextVisibleItem(i)) {
      range.push_back(i);
      if (i == to) {
        found = true;
        break;
      }
    }
    if (!found) {
      range.clear();
      for (HTREEITEM i = GetPrevVisibleItem(from); i != nullptr; i = GetPrevVisibleItem(i)) {
        range.push_back(i);
        if (i == to) break;
      }
    }
  }
  AppendSelected(from);
  for (HTREEITEM i : range) AppendSelected(i);
  ApplySelectedStates();
}

// Tells whether a click belongs to a row: on its icon, button or state icon, or anywhere from the
// label to the right edge of the client area.
bool CKxUiTreeChildCtrl::CheckHit(CPoint point) const {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (item == nullptr) return false;
  if ((flags & (TVHT_ONITEMICON | TVHT_ONITEMBUTTON | TVHT_ONITEMSTATEICON)) != 0) return true;
  CRect text;
  if (!GetItemRect(item, &text, TRUE)) return false;
  CRect client;
  GetClientRect(&client);
  // The tree knows the label alone, but the other columns are painted to the right of it and must
  // accept clicks too.
  text.right = client.right;
  return text.PtInRect(point) != FALSE;
}

// Finds the clicked cell, updates the selection by mode and modifier keys, then tells the owner. A
// click outside the rows just takes the focus and leaves the selection alone.
void CKxUiTreeChildCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (!CheckHit(point)) {
    SetFocus();
    return;
  }
  KXTREELISTHITTESTINFO hit;
  if (m_pOwner != nullptr) {
    // The tree window is shifted left by the scroll offset and down by the header, so tree
    // coordinates are turned into those of the control. With offset 30 and header height 20, (100,
    // 5) becomes (70, 25).
    hit.pt.x = point.x - m_pOwner->HorizontalOffset();
    hit.pt.y = point.y + m_pOwner->HeaderHeight();
    m_pOwner->HitTest(&hit);
  } else {
    hit.hItem = HitTest(point, &hit.flags);
  }
  // Must be read before m_hSelected and m_nSelectedColumn are overwritten below; otherwise every
  // click would look like one on the current cell.
  const bool wasSelected = m_bMultiSelect ? IsItemSelected(hit.hItem) != FALSE : hit.hItem == m_hSelected;
  const bool currentCell = wasSelected && hit.iColumn == m_nSelectedColumn && hit.hItem != nullptr;
  m_hSelected = hit.hItem;
  m_nSelectedColumn = hit.iColumn;
  m_bButton = hit.bImageButton;
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  if (!m_bMultiSelect) {
    ClearSelection();
    Default();
    m_hAnchor = m_hSelected;
    if (m_hSelected != nullptr) SelectItem(m_hSelected);
  } else {
    // A Ctrl or Shift click on a column with a selection present is handled here alone, because
    // the tree's default click would select the single item.
    const bool own = hit.iColumn >= 0 && !m_selection.IsEmpty() && (ctrl || shift);
    if (!ctrl && !shift) ClearSelection();
    if (!own) Default();
    // Ctrl adds the row and makes it the new anchor; it does not toggle a row that is already
    // selected.
    if (ctrl) {
      AppendSelected(m_hSelected);
      m_hAnchor = m_hSelected;
    } else if (shift && m_hAnchor != nullptr) {
      // The anchor stays where it is, so further Shift clicks stretch or shrink the range from the
      // same row.
      ClearSelection();
      SelectItems(m_hAnchor, m_hSelected);
    } else {
      ClearSelection();
      AppendSelected(m_hSelected);
      m_hAnchor = m_hSelected;
      SelectItem(m_hSelected);
    }
    ApplySelectedStates();
  }
  (void)flags;
  // The owner is told last, when the selected item, column and button flag already describe the
  // new cell.
  if (m_pOwner != nullptr) {
    m_pOwner->OnTreeLButton(currentCell ? kCurrentCellClick : 0);
    m_pOwner->Notify(KXTLM_SELECTION, 0, 0);
    if ((hit.flags & TVHT_ONITEMSTATEICON) != 0) m_pOwner->Notify(KXTLM_STATEIMAGE, 0, 0);
  }
}

// Opens an editor for the cell unless one is open, then gives the focus to whichever editor
// exists. The first click of the pair has already recorded the column through OnLButtonDown.
void CKxUiTreeChildCtrl::OnLButtonDblClk(UINT, CPoint point) {
  if (!CheckHit(point)) {
    SetFocus();
    return;
  }
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (item != nullptr) SelectItem(item);
  Default();
  if (m_pOwner != nullptr) {
    if (m_pOwner->EditEditor() == nullptr && m_pOwner->ComboEditor() == nullptr) m_pOwner->StartEditItem();
    if (m_pOwner->EditEditor() != nullptr) m_pOwner->EditEditor()->SetFocus();
    if (m_pOwner->ComboEditor() != nullptr) m_pOwner->ComboEditor()->SetFocus();
    if ((flags & TVHT_ONITEMSTATEICON) != 0) m_pOwner->Notify(KXTLM_STATEIMAGE, 0, 0);
  }
}

void CKxUiTreeChildCtrl::OnKeyDown(UINT key, UINT, UINT) {
  // The tree moves its caret first, so that the code below can read the new position.
  Default();
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN: case kVkNumpad8:
    case kVkNumpad2: {
      // The base class method is named explicitly: this class's own version would still return the
      // item recorded before the key.
      HTREEITEM caret = CTreeCtrl::GetSelectedItem();
      m_hSelected = caret;
      m_hAnchor = caret;
      if (m_bMultiSelect) {
        ClearSelection();
        if (caret != nullptr) AppendSelected(caret);
        ApplySelectedStates();
      }
      if (m_pOwner != nullptr) m_pOwner->Notify(KXTLM_SELECTION, 0, 0);
      break;
    }
    case VK_DELETE:
      // Reports the key and passes the selected item in wParam; the row is not deleted here.
      if (m_pOwner != nullptr) m_pOwner->Notify(KXTLM_DELETEKEY, reinterpret_cast<WPARAM>(GetSelectedItem()), 0);
      break;
    case 'A':
      if (m_bMultiSelect && KeyDown(VK_CONTROL)) {
        HTREEITEM first = GetFirstVisibleItem();
        HTREEITEM last = first;
        // Walks to the last visible row so that SelectItems gets both ends of the range. When the
        // tree is empty both stay null and SelectItems returns at once.
        for (HTREEITEM i = first; i != nullptr; i = GetNextVisibleItem(i)) last = i;
        m_hAnchor = first;
        SelectItems(first, last);
      }
      break;
    default:
      break;
  }
  Invalidate();
}

void CKxUiTreeChildCtrl::OnRButtonDown(UINT flags, CPoint point) {
  if (!CheckHit(point)) {
    SetFocus();
    return;
  }
  if (m_pOwner != nullptr) {
    KXTREELISTHITTESTINFO hit;
    hit.pt.x = point.x - m_pOwner->HorizontalOffset();
    hit.pt.y = point.y + m_pOwner->HeaderHeight();
    m_pOwner->HitTest(&hit);
    m_nSelectedColumn = hit.iColumn;
    m_bButton = hit.bImageButton;
    // A right click on a row that is already selected keeps the whole multiple selection; on
    // another row it replaces it.
    if (hit.hItem != nullptr && !IsItemSelected(hit.hItem)) {
      SetSelectedItem(hit.hItem);
      SelectItem(hit.hItem);
    }
  }
  Default();
  // Then the control gets the click, in its own coordinates, for its
  // default handling.
  if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
    m_pOwner->SendMessage(WM_RBUTTONDOWN, flags,
                          MAKELPARAM(point.x - m_pOwner->HorizontalOffset(), point.y + m_pOwner->HeaderHeight()));
}

void CKxUiTreeChildCtrl::OnSetFocus(CWnd* oldWnd) {
  CTreeCtrl::OnSetFocus(oldWnd);
  // Puts the highlight back on the listed items. With owner style bit 0x20 this is left out,
  // because OnKillFocus does not clear the selection in that case.
  if (m_pOwner == nullptr || (m_pOwner->GetStyle() & 0x20) == 0) ApplySelectedStates();
}

void CKxUiTreeChildCtrl::OnKillFocus(CWnd* newWnd) {
  CTreeCtrl::OnKillFocus(newWnd);
  if (m_pOwner == nullptr) return;
  if ((m_pOwner->GetStyle() & 0x20) != 0 || (GetStyle() & TVS_SHOWSELALWAYS) != 0) return;
  const HWND to = newWnd != nullptr ? newWnd->GetSafeHwnd() : nullptr;
  // Focus moving into the cell's own editor must not clear the selection: with multiple selection,
  // GetSelectedItem would then return null and OnHScroll could no longer find the cell under the
  // editor.
  if (to != nullptr && ((m_pOwner->EditEditor() != nullptr && to == m_pOwner->EditEditor()->GetSafeHwnd()) ||
                        (m_pOwner->ComboEditor() != nullptr && to == m_pOwner->ComboEditor()->GetSafeHwnd())))
    return;
  ClearSelection();
}

// ---------------------------------------------------------------- control

BOOL CKxUiTreeListCtrl::PreTranslateMessage(MSG* msg) {
  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr && msg != nullptr) {
    m_pToolTip->RelayEvent(msg);
    // Mouse moves over the header go to the header window, so the control passes them to itself as
    // well.
    if (msg->message == WM_MOUSEMOVE && msg->hwnd == m_header.GetSafeHwnd()) {
      SendMessage(WM_MOUSEMOVE, msg->wParam, msg->lParam);
      HDHITTESTINFO hi{};
      hi.pt.x = GET_X_LPARAM(msg->lParam);
      hi.pt.y = GET_Y_LPARAM(msg->lParam);
      const int col = m_header.HitTest(&hi);
      if (Valid(col)) {
        CString current;
        m_pToolTip->GetText(current, &m_header);
        // The header is a single tool for all columns, so its text has to change with the column
        // under the mouse. Comparing first avoids registering the tool again at every move.
        if (current != m_columns[col].title) {
          m_pToolTip->DelTool(&m_header);
          m_pToolTip->AddTool(&m_header, m_columns[col].title.GetString());
        }
      }
    }
  }
  return CStatic::PreTranslateMessage(msg);
}

// The control is a static window holding a header, a tree and a horizontal scroll bar. The tree
// item's text stores all cells of a row, separated by tabs, and DrawRow paints the columns over
// what the tree has drawn. Scrolling sideways moves the header and tree windows themselves by
// m_nOffset, so tree coordinates and control coordinates differ by that offset and by the header
// height. Widths come from the header through UpdateColumns, which ends in a new layout.
IMPLEMENT_DYNCREATE(CKxUiTreeListCtrl, CStatic)

void CKxUiTreeListCtrl::AssertValid() const {}

BEGIN_MESSAGE_MAP(CKxUiTreeListCtrl, CStatic)
  ON_WM_HSCROLL()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_USER + 300, &CKxUiTreeListCtrl::OnDestroyEditor)
END_MESSAGE_MAP()

CKxUiTreeListCtrl::CKxUiTreeListCtrl() { m_tree.m_pOwner = this; }

// The tip control is allocated in Initialize and belongs to this object; its window goes before
// the object is deleted.
CKxUiTreeListCtrl::~CKxUiTreeListCtrl() {
  if (m_pToolTip != nullptr) {
    if (m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->DestroyWindow();
    delete m_pToolTip;
  }
}

BOOL CKxUiTreeListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CStatic::Create(L"", style, rect, parent, id)) return FALSE;
  Initialize();
  return TRUE;
}

void CKxUiTreeListCtrl::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  Initialize();
}

void CKxUiTreeListCtrl::Initialize() {
  // Create and PreSubclassWindow both lead here, and creating the window can pass through both.
  // The test on the tree's handle lets the children be built once, and not before the control has
  // a window.
  if (m_tree.GetSafeHwnd() != nullptr || GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The tree gets no horizontal bar of its own: m_scroll does that work for header and tree
  // together. Its size of zero is corrected by the layout that UpdateColumns starts below.
  m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_NOHSCROLL | TVS_NOTOOLTIPS, CRect(0, 0, 0, 0), this, 2);
  m_header.Create(WS_CHILD | WS_VISIBLE | HDS_FULLDRAG | HDS_BUTTONS, client, this, 1);
  m_scroll.Create(WS_CHILD | kSbsBottomAlign, client, this, 3);
  m_pToolTip = new CToolTipCtrl();
  m_pToolTip->Create(this, 0);
  // The header takes the tree's font and keeps the height it asks for.
  m_header.SetFont(m_tree.GetFontHandle(), FALSE);
  CRect area = client;
  m_nHeaderHeight = kxp::HeaderLayout(m_header.GetSafeHwnd(), &area).Height();
  m_nCellIndent = 2;
  m_nOffset = 0;
  UpdateColumns();
}

void CKxUiTreeListCtrl::Init() {
  // An image list that already exists is kept, so a second call just attaches it to the tree
  // again.
  if (m_images.GetSafeHandle() == nullptr) m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 3);
  if (m_tree.GetSafeHwnd() != nullptr) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
}

// Adds a header item and fills the matching entry of m_columns. That entry is overwritten and
// later ones do not shift, so columns are inserted from left to right. Returns the header's index,
// or -1 for an invalid index or before the header exists.
int CKxUiTreeListCtrl::InsertColumn(int index, const CString& title, int format, int width) {
  if (!Valid(index) || m_header.GetSafeHwnd() == nullptr) return -1;
  HDITEM hd{};
  hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hd.cxy = width;
  hd.fmt = format;
  hd.pszText = const_cast<LPWSTR>(title.GetString());
  const int at = m_header.InsertItem(index, &hd);
  Column& c = m_columns[index];
  c.width = width;
  c.format = format;
  c.type = 0;
  c.title = title;
  UpdateColumns();
  return at;
}

void CKxUiTreeListCtrl::DeleteAllColumns() {
  if (m_header.GetSafeHwnd() != nullptr) {
    while (m_header.GetItemCount() > 0) m_header.DeleteItem(0);
  }
  UpdateColumns();
}

// Replaces the header item by one with the new width. Neither the total width nor the layout is
// updated here, and the new item may change the display order, so LoadColumnOrder sets the order
// and calls UpdateColumns after its last width.
void CKxUiTreeListCtrl::SetColumnWidth(int col, int width) {
  if (!Valid(col)) return;
  Column& c = m_columns[col];
  c.width = width;
  if (m_header.GetSafeHwnd() == nullptr || col >= m_header.GetItemCount()) return;
  m_header.DeleteItem(col);
  HDITEM hd{};
  hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hd.cxy = c.width;
  hd.fmt = c.format;
  hd.pszText = const_cast<LPWSTR>(c.title.GetString());
  m_header.InsertItem(col, &hd);
}

void CKxUiTreeListCtrl::SetColumnType(int col, int type, int editable) {
  if (!Valid(col)) return;
  m_columns[col].type = type;
  m_columns[col].editable = editable;
}
void CKxUiTreeListCtrl::SetColumnEditable(int col, int editable) {
  if (Valid(col)) m_columns[col].editable = editable;
}
void CKxUiTreeListCtrl::SetColumtDefaulImage(int col, int image) {
  if (Valid(col)) m_columns[col].defaultImage = image;
}
void CKxUiTreeListCtrl::SetColumtDefaulImageButon(int col, int image) {
  if (Valid(col)) m_columns[col].defaultButton = image;
}

// A col of -1 sets the images for all columns.
void CKxUiTreeListCtrl::setTrueFalseImages(int trueImage, int falseImage, int col) {
  for (int i = 0; i < kMaxColumns; ++i) {
    if (col == -1 || col == i) {
      m_columns[i].trueImage = trueImage;
      m_columns[i].falseImage = falseImage;
    }
  }
}

void CKxUiTreeListCtrl::setEgeType(int bottomEdge, int columnEdge) {
  m_nBottomEdge = bottomEdge;
  m_nColumnEdge = columnEdge;
}

int CKxUiTreeListCtrl::GetColumnCount() const {
  return m_header.GetSafeHwnd() != nullptr ? m_header.GetItemCount() : 0;
}

// Reads the widths back from the header, which holds the true values after the user has dragged a
// divider, and sums them for the scroll range. Where the header gives no width, the stored one
// counts.
void CKxUiTreeListCtrl::UpdateColumns() {
  m_nTotalWidth = 0;
  const int n = std::min(GetColumnCount(), kMaxColumns);
  for (int i = 0; i < n; ++i) {
    HDITEM hd{};
    hd.mask = HDI_WIDTH;
    if (m_header.GetItem(i, &hd)) m_columns[i].width = hd.cxy;
    m_nTotalWidth += m_columns[i].width;
  }
  RepositionControls();
}

// The scroll range tells whether the tree shows its vertical bar: equal ends mean there is none
// and the width is 0.
int CKxUiTreeListCtrl::TreeBarWidth() const {
  if (m_tree.GetSafeHwnd() == nullptr) return 0;
  int vmin = 0, vmax = 0;
  m_tree.GetScrollRange(SB_VERT, &vmin, &vmax);
  return vmin != vmax ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

// Called when the tree changes size. A new layout is made only if the bar differs from the one
// last laid out, and not while a layout is running.
void CKxUiTreeListCtrl::FollowTreeBar() {
  if (!m_bRepositioning && TreeBarWidth() != m_nLaidOutBar) RepositionControls();
}

void CKxUiTreeListCtrl::RepositionControls() {
  // Moving the tree triggers its OnSize, which leads back here through FollowTreeBar; the flag
  // stops that recursion.
  if (m_tree.GetSafeHwnd() == nullptr || m_bRepositioning) return;
  m_bRepositioning = true;
  // Moving the tree can show or hide its bar (its height changes with the
  // horizontal bar); the layout is then made once more with the new bar,
  // since a layout made for the old bar leaves the last column under the
  // tree's vertical bar, out of reach of the horizontal scroll range.
  for (int pass = 0; pass < 3; ++pass) {
    LayOut();
    // Done once the bar matches the layout. The limit of three passes ends the loop even if the
    // bar keeps appearing and disappearing.
    if (TreeBarWidth() == m_nLaidOutBar) break;
  }
  m_bRepositioning = false;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CKxUiTreeListCtrl::LayOut() {
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int H = client.Height();
  const int S = GetSystemMetrics(SM_CYHSCROLL);
  int vmin = 0, vmax = 0;
  m_tree.GetScrollRange(SB_VERT, &vmin, &vmax);
  const int V = vmin != vmax ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // Remembered so that FollowTreeBar and RepositionControls can see whether the bar has changed
  // since.
  m_nLaidOutBar = V;
  // With columns of 500, a bar of 17 and a client width of 400, N is 517 and the offset is limited
  // to 117. The header then runs from -117 to 383 and the tree from -117 to 400, which puts the
  // tree's bar at the right edge.
  const int N = m_nTotalWidth + V;
  if (N - W < m_nOffset) m_nOffset = N - W;
  // N - W is negative when all columns fit, so the lower limit has to be applied second.
  if (m_nOffset < 0) m_nOffset = 0;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = N;
  si.nPage = static_cast<UINT>(std::max(W, 0));
  si.nPos = m_nOffset;
  m_scroll.SetScrollInfo(&si, TRUE);
  int D = 0;
  int X = W;
  if (W < N) {
    D = m_scroll.GetScrollPos();
    X = W + D;
  }
  // The bar needs room below the header. In a lower window it stays hidden and the tree takes all
  // the height under the header.
  const bool showBar = W < N && H >= S + m_nHeaderHeight;
  m_scroll.ShowWindow(showBar ? SW_SHOW : SW_HIDE);
  m_header.MoveWindow(-D, 0, X - V, m_nHeaderHeight);
  m_tree.MoveWindow(-D, m_nHeaderHeight, X, H - m_nHeaderHeight - (showBar ? S : 0));
  // The bar stops short of the tree's vertical bar; the square left over is what CornerRect
  // returns and OnPaint fills.
  m_scroll.MoveWindow(0, H - S, W - V, S);
}

void CKxUiTreeListCtrl::OnSize(UINT, int, int) { RepositionControls(); }

CRect CKxUiTreeListCtrl::CornerRect() const {
  if (m_tree.GetSafeHwnd() == nullptr) return CRect();
  int vmin = 0, vmax = 0;
  m_tree.GetScrollRange(SB_VERT, &vmin, &vmax);
  if (vmin == vmax) return CRect();
  CRect client;
  GetClientRect(&client);
  const int S = GetSystemMetrics(SM_CYHSCROLL);
  const int V = GetSystemMetrics(SM_CXVSCROLL);
  return CRect(client.right - V, client.bottom - S, client.right, client.bottom);
}

void CKxUiTreeListCtrl::OnPaint() {
  CPaintDC dc(this);
  const CRect corner = CornerRect();
  // The children paint their own areas, so the corner between the two bars is all that is drawn
  // here.
  if (!corner.IsRectEmpty()) dc.FillSolidRect(&corner, GetSysColor(COLOR_BTNFACE));
}

BOOL CKxUiTreeListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CKxUiTreeListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  int vmin = 0, vmax = 0;
  if (m_tree.GetSafeHwnd() != nullptr) m_tree.GetScrollRange(SB_VERT, &vmin, &vmax);
  const int V = vmin != vmax ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // The largest offset, the same limit that LayOut applies; negative when all columns fit.
  const int M = m_nTotalWidth + V - W;
  // Wide, so that a step past the right end of the widest layout does not
  // overflow before it is clamped.
  long long offset = m_nOffset;
  switch (code) {
    case SB_LINELEFT: offset -= kLineStep; break;
    case SB_LINERIGHT: offset += kLineStep; break;
    case SB_PAGELEFT: offset -= W; break;
    case SB_PAGERIGHT: offset += W; break;
    case SB_THUMBTRACK: offset = static_cast<int>(pos); break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = M; break;
    default: break;
  }
  // With M = 117 and an offset of 110, a step to the right gives 125 and is cut to 117.
  offset = std::clamp<long long>(offset, 0, std::max(M, 0));
  // Also ends scroll codes that leave the offset alone, such as the end of a drag.
  if (offset == m_nOffset) return;
  m_nOffset = static_cast<int>(offset);
  // An open edit box follows its cell. This has to come after the new offset is stored, because
  // GetItemRect subtracts it.
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) {
    ListItem cell;
    GetSelectedItem(cell);
    m_pEdit->MoveWindow(GetItemRect(cell.item, cell.column));
  }
  if (m_pCombo != nullptr) {
    CKxUiTreeListCtrlComboEx* combo = m_pCombo;
    // An open combo box is closed instead of moved. The pointer is cleared first, so handlers that
    // run during the destruction find no combo.
    m_pCombo = nullptr;
    combo->DestroyWindow();
  }
  m_scroll.SetScrollPos(m_nOffset);
  CStatic::OnHScroll(code, pos, bar);
  RepositionControls();
}

CWnd* CKxUiTreeListCtrl::NotifyTarget() const {
  CWnd* owner = GetOwner();
  return owner != nullptr ? owner : GetParent();
}

// Sends the control's own messages to the owner or else the parent, and returns 0 when there is
// neither. SendMessage waits, so the receiver has finished before the caller goes on.
LRESULT CKxUiTreeListCtrl::Notify(UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* target = NotifyTarget();
  return target != nullptr ? target->SendMessage(message, wParam, lParam) : 0;
}

BOOL CKxUiTreeListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr == nullptr) return CStatic::OnNotify(wParam, lParam, pResult);
  const bool fromHeader = m_header.GetSafeHwnd() != nullptr && hdr->hwndFrom == m_header.GetSafeHwnd();
  const bool fromTree = m_tree.GetSafeHwnd() != nullptr && hdr->hwndFrom == m_tree.GetSafeHwnd();
  if (!fromHeader && !fromTree) return CStatic::OnNotify(wParam, lParam, pResult);
  if (fromHeader && (hdr->code == HDN_ITEMCHANGINGW || hdr->code == HDN_ITEMCHANGINGA)) {
    auto* nm = reinterpret_cast<NMHEADER*>(lParam);
    if (nm->pitem != nullptr && (nm->pitem->mask & HDI_WIDTH) != 0) {
      const int w = nm->pitem->cxy;
      // The first column must be wider than m_nFirstColumnMinimum. The others must exceed the
      // indent plus 17: with the indent of 2 from Initialize, 19 is refused and 20 accepted.
      const bool refused = nm->iItem == 0 ? w < m_nFirstColumnMinimum + 1 : w <= m_nCellIndent + 17;
      if (refused) {
        *pResult = TRUE;
        return TRUE;
      }
    }
  }
  if (fromHeader && (hdr->code == HDN_ITEMCHANGEDW || hdr->code == HDN_ITEMCHANGEDA)) {
    UpdateColumns();
    m_tree.Invalidate();
  }
  if (fromTree && hdr->code == NM_CUSTOMDRAW) {
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
    const DWORD stage = cd->nmcd.dwDrawStage;
    // The tree announces rows only if asked at each stage: the first answer requests item notices,
    // the second a notice after the item is painted. DrawRow runs at that last stage, so the
    // tree's own drawing does not cover the columns.
    if (stage == CDDS_ITEMPOSTPAINT) DrawRow(cd);
    *pResult = stage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW
               : stage == CDDS_ITEMPREPAINT ? CDRF_NOTIFYPOSTPAINT
                                            : CDRF_DODEFAULT;
    return TRUE;
  }
  // Opening or closing a branch changes the number of rows and can bring or remove the vertical
  // bar.
  if (fromTree && (hdr->code == TVN_ITEMEXPANDEDW)) RepositionControls();
  // Passed on with the control as the sender.
  CWnd* parent = GetParent();
  if (parent == nullptr) return FALSE;
  const HWND from = hdr->hwndFrom;
  const UINT_PTR id = hdr->idFrom;
  hdr->hwndFrom = GetSafeHwnd();
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  *pResult = parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), lParam);
  // The structure belongs to the child that sent it, so its sender fields are restored after the
  // parent has seen them.
  hdr->hwndFrom = from;
  hdr->idFrom = id;
  return TRUE;
}

// Rebuilds the whole row text with one field replaced and a tab after each column. With three
// columns, "a<tab>b<tab>" and "c" for column 2 become "a<tab>b<tab>c<tab>". Fields beyond the
// header's columns are dropped, so the columns must exist before texts are set. A tab inside the
// new text would move the cells after it.
void CKxUiTreeListCtrl::SetItemText(HTREEITEM item, int col, const CString& text) {
  if (item == nullptr || m_tree.GetSafeHwnd() == nullptr) return;
  const CString old = m_tree.GetItemText(item);
  const int n = GetColumnCount();
  CString rebuilt;
  for (int i = 0; i < n; ++i) {
    rebuilt += i == col ? text : Field(old, i);
    rebuilt += L'\t';
  }
  m_tree.SetItemText(item, rebuilt.GetString());
}

CString CKxUiTreeListCtrl::GetItemText(HTREEITEM item, int col) const {
  if (item == nullptr || m_tree.GetSafeHwnd() == nullptr) return CString();
  return Field(m_tree.GetItemText(item), col);
}

void CKxUiTreeListCtrl::GetSelectedItem(ListItem& cell) const {
  cell.item = m_tree.GetSelectedItem();
  cell.column = m_tree.GetSelectedColumn();
}

// m_imageCells and m_imageIndexes run in parallel: position i in both belongs to one cell. A cell
// has a single entry, so setting an image again replaces the index.
void CKxUiTreeListCtrl::addImage(const ListItem& cell, int img) {
  for (std::size_t i = 0; i < m_imageCells.size(); ++i) {
    if (m_imageCells[i] == cell) {
      m_imageIndexes[i] = img;
      return;
    }
  }
  m_imageCells.push_back(cell);
  m_imageIndexes.push_back(img);
}

void CKxUiTreeListCtrl::removeImage(HTREEITEM item, int col) {
  for (std::size_t i = 0; i < m_imageCells.size(); ++i) {
    if (m_imageCells[i] == ListItem{item, col}) {
      // Both lists lose the same position; otherwise later cells would show each other's images.
      m_imageCells.erase(m_imageCells.begin() + static_cast<std::ptrdiff_t>(i));
      m_imageIndexes.erase(m_imageIndexes.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// A cell's own entry wins over the column's default image. An entry of -1 therefore hides the
// default for that cell, as DrawRow skips negative indexes.
int CKxUiTreeListCtrl::image(HTREEITEM item, int col) const {
  for (std::size_t i = 0; i < m_imageCells.size(); ++i)
    if (m_imageCells[i] == ListItem{item, col}) return m_imageIndexes[i];
  return Valid(col) ? m_columns[col].defaultImage : -1;
}

// Works like addImage, with a separate pair of parallel lists for the button images.
void CKxUiTreeListCtrl::addImageButon(const ListItem& cell, int img) {
  for (std::size_t i = 0; i < m_buttonCells.size(); ++i) {
    if (m_buttonCells[i] == cell) {
      m_buttonIndexes[i] = img;
      return;
    }
  }
  m_buttonCells.push_back(cell);
  m_buttonIndexes.push_back(img);
}

void CKxUiTreeListCtrl::removeImageButon(HTREEITEM item, int col) {
  for (std::size_t i = 0; i < m_buttonCells.size(); ++i) {
    if (m_buttonCells[i] == ListItem{item, col}) {
      m_buttonCells.erase(m_buttonCells.begin() + static_cast<std::ptrdiff_t>(i));
      m_buttonIndexes.erase(m_buttonIndexes.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// Besides drawing, this decides in HitTest whether the right end of a cell acts as a button.
int CKxUiTreeListCtrl::imageButtonIndex(HTREEITEM item, int col) const {
  for (std::size_t i = 0; i < m_buttonCells.size(); ++i)
    if (m_buttonCells[i] == ListItem{item, col}) return m_buttonIndexes[i];
  return Valid(col) ? m_columns[col].defaultButton : -1;
}

void CKxUiTreeListCtrl::addDisableItem(const ListItem& cell) {
  // Removing first keeps one entry per cell, so a single removeDisableItem is enough to enable it
  // again.
  removeDisableItem(cell);
  m_disabled.push_back(cell);
}

void CKxUiTreeListCtrl::removeDisableItem(const ListItem& cell) {
  auto it = std::find(m_disabled.begin(), m_disabled.end(), cell);
  if (it != m_disabled.end()) m_disabled.erase(it);
}

// A cell is editable when its column is and the cell is not in the disabled list. Removing a cell
// from that list does not make it editable in a column that is not.
int CKxUiTreeListCtrl::isItemEditable(HTREEITEM item, int col) const {
  if (!Valid(col) || m_columns[col].editable == 0) return 0;
  return std::find(m_disabled.begin(), m_disabled.end(), ListItem{item, col}) != m_disabled.end() ? 0 : 1;
}

void CKxUiTreeListCtrl::DisableRow(HTREEITEM item) {
  const int n = GetColumnCount();
  for (int c = 0; c < n; ++c) addDisableItem(item, c);
}

// Disables the given row and all siblings after it. The recursion builds on this: passing the
// first child covers every child of the row.
void CKxUiTreeListCtrl::disableItem(HTREEITEM item, int withChildren) {
  for (HTREEITEM i = item; i != nullptr; i = m_tree.GetNextSiblingItem(i)) {
    DisableRow(i);
    if (withChildren) {
      HTREEITEM child = m_tree.GetChildItem(i);
      if (child != nullptr) disableItem(child, withChildren);
    }
  }
}

void CKxUiTreeListCtrl::disableAllItems() {
  for (HTREEITEM root = m_tree.GetRootItem(); root != nullptr; root = m_tree.GetNextSiblingItem(root)) {
    DisableRow(root);
    disableItem(root, 1);
  }
}

// Tests the texts as they are now. A cell filled later stays disabled until removeDisableItem is
// called for it.
void CKxUiTreeListCtrl::DisableEmptyCells(HTREEITEM item, int firstColumn) {
  const int n = GetColumnCount();
  for (int c = firstColumn; c < n; ++c)
    if (GetItemText(item, c).IsEmpty()) addDisableItem(item, c);
}

// Works on the rows below the item at all depths; the item's own cells are left to the caller.
void CKxUiTreeListCtrl::setEmptySubitemsItemsAsDisabled(HTREEITEM item) {
  for (HTREEITEM child = m_tree.GetChildItem(item); child != nullptr; child = m_tree.GetNextSiblingItem(child)) {
    DisableEmptyCells(child, 0);
    setEmptySubitemsItemsAsDisabled(child);
  }
}

void CKxUiTreeListCtrl::setEmptyItemsAsDisabled() {
  for (HTREEITEM root = m_tree.GetRootItem(); root != nullptr; root = m_tree.GetNextSiblingItem(root)) {
    DisableEmptyCells(root, 0);
    setEmptySubitemsItemsAsDisabled(root);
  }
}

// Handles this one row and leaves out column 0, unlike the version without an argument.
void CKxUiTreeListCtrl::setEmptyItemsAsDisabled(HTREEITEM item) { DisableEmptyCells(item, 1); }

// Clears everything that refers to items along with the items. The cell lists hold item handles,
// and a new item could receive an old handle and with it the old image or disabled state.
void CKxUiTreeListCtrl::DeleteAllItems() {
  // The recorded selection goes first, so code that runs while the tree deletes its items does not
  // read a handle already gone.
  m_tree.m_nSelectedColumn = -1;
  m_tree.m_hSelected = nullptr;
  m_tree.m_hAnchor = nullptr;
  if (m_tree.GetSafeHwnd() != nullptr) m_tree.CTreeCtrl::DeleteAllItems();
  m_tree.m_selection.RemoveAll();
  m_disabled.clear();
  m_imageCells.clear();
  m_imageIndexes.clear();
  m_buttonCells.clear();
  m_buttonIndexes.clear();
}

void CKxUiTreeListCtrl::treeExpandAll() {
  // Each row is expanded before the step to the next, so the walk enters the children that have
  // just become visible.
  for (HTREEITEM i = m_tree.GetFirstVisibleItem(); i != nullptr; i = m_tree.GetNextVisibleItem(i))
    m_tree.Expand(i, TVE_EXPAND);
  RepositionControls();
}

// Collapses the top level; branches further down keep their state and show it when their root is
// opened again.
void CKxUiTreeListCtrl::treeCollapseAll() {
  for (HTREEITEM root = m_tree.GetRootItem(); root != nullptr; root = m_tree.GetNextSiblingItem(root))
    m_tree.Expand(root, TVE_COLLAPSE);
  RepositionControls();
}

HTREEITEM CKxUiTreeListCtrl::HitTest(KXTREELISTHITTESTINFO* info) const {
  if (info == nullptr || m_tree.GetSafeHwnd() == nullptr) return nullptr;
  // Brings the point into tree coordinates. With offset 30 and widths 100 and 80, a click at 90
  // becomes 120 and falls into column 1.
  const int x = info->pt.x + m_nOffset;
  info->hItem = m_tree.HitTest(CPoint(x, info->pt.y - m_nHeaderHeight), &info->flags);
  info->iColumn = -1;
  info->bImageButton = 0;
  // A hit on an icon or an expand button keeps column -1, as it belongs to the item and not to a
  // cell.
  if ((info->flags & (TVHT_ONITEMLABEL | TVHT_ONITEMRIGHT)) == 0) return info->hItem;
  const int n = std::min(GetColumnCount(), kMaxColumns);
  int s = 0;
  for (int c = 0; c < n; ++c) {
    const int w = m_columns[c].width;
    // Both ends are included, so a point exactly on a border counts for the left column, which is
    // tested first.
    if (s <= x && x <= s + w) {
      info->iColumn = c;
      const int button = imageButtonIndex(info->hItem, c);
      if (button >= 0) {
        int bw = 16, bh = 16;
        if (m_images.GetSafeHandle() != nullptr) m_images.GetIconSize(&bw, &bh);
        // The button takes the last bw pixels of the cell, the width of one image.
        if (x >= s + w - bw) info->bImageButton = 1;
      }
      return info->hItem;
    }
    s += w;
  }
  // Right of the last column the flags say nowhere, yet the row's item is still returned.
  info->flags = TVHT_NOWHERE;
  return info->hItem;
}

HTREEITEM CKxUiTreeListCtrl::HitTest(CPoint point, UINT* flags) const {
  KXTREELISTHITTESTINFO info;
  info.pt = point;
  HTREEITEM item = HitTest(&info);
  if (flags != nullptr) *flags = info.flags;
  return item;
}

// Gives the cell in control coordinates, the inverse of what HitTest does. With widths 100 and 80
// and offset 30, column 1 runs from 70 to 150. Column 0 starts at the label, after indentation and
// icon. The result is empty for a null item, an invalid column or an item the tree gives no
// rectangle for.
CRect CKxUiTreeListCtrl::GetItemRect(HTREEITEM item, int col) const {
  CRect r;
  if (item == nullptr || !Valid(col) || !m_tree.GetItemRect(item, &r, TRUE)) return CRect();
  int right = 0;
  for (int c = 0; c <= col; ++c) right += m_columns[c].width;
  r.right = right;
  if (col != 0) r.left = right - m_columns[col].width;
  r.left -= m_nOffset;
  r.right -= m_nOffset;
  r.top += m_nHeaderHeight;
  r.bottom += m_nHeaderHeight;
  return r;
}

// Stores the display order and widths under a key made of the dialog key, the suffix and the
// control's id, so several lists in one dialog stay apart. The suffix must be the same when
// loading.
void CKxUiTreeListCtrl::SaveColumnOrder(CZdUiDialog* dialog, CString suffix) {
  CString key;
  if (dialog == nullptr || !dialog->GetDialogKey(key)) return;
  CString path;
  path.Format(L"%s\\TreeListCtrl_%d", (key + suffix).GetString(), GetDlgCtrlID());
  KxBsSettingsRegistry reg;
  if (!reg.SetSettingsKey(path.GetString(), 1)) return;
  const int n = std::min(GetColumnCount(), kMaxColumns);
  std::vector<int> order(static_cast<std::size_t>(std::max(n, 1)));
  if (n > 0) m_header.GetOrderArray(order.data(), n);
  reg.WriteSettingsInteger(L"ColumnCount", n);
  for (int i = 0; i < n; ++i) {
    CString name;
    name.Format(L"ColumnOrder_%d", i);
    reg.WriteSettingsInteger(name.GetString(), order[static_cast<std::size_t>(i)]);
    name.Format(L"ColumnWidth_%d", i);
    reg.WriteSettingsInteger(name.GetString(), m_columns[i].width);
  }
  reg.CloseSettingsKey();
}

void CKxUiTreeListCtrl::LoadColumnOrder(CZdUiDialog* dialog, CString suffix) {
  CString key;
  if (dialog == nullptr || !dialog->GetDialogKey(key)) return;
  CString path;
  path.Format(L"%s\\TreeListCtrl_%d", (key + suffix).GetString(), GetDlgCtrlID());
  KxBsSettingsRegistry reg;
  if (!reg.SetSettingsKey(path.GetString(), 1)) return;
  int count = -1;
  const int n = std::min(GetColumnCount(), kMaxColumns);
  // A layout saved for another number of columns does not fit this one, so the current layout
  // stays.
  if (!reg.ReadSettingsInteger(L"ColumnCount", count) || count != n) {
    reg.CloseSettingsKey();
    return;
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  m_header.GetOrderArray(order.data(), n);
  std::vector<int> widths(static_cast<std::size_t>(n));
  std::vector<bool> stored(static_cast<std::size_t>(n), false);
  // The widths as they would stand, summed as the layout sums them (with
  // the tree's vertical bar, which rows may bring at any time).
  long long total = GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    CString name;
    name.Format(L"ColumnOrder_%d", i);
    // A missing value keeps the current order entry and width.
    reg.ReadSettingsInteger(name.GetString(), order[at]);
    name.Format(L"ColumnWidth_%d", i);
    stored[at] = reg.ReadSettingsInteger(name.GetString(), widths[at]);
    // Negative widths count as 0, so they cannot hide an excess in the other columns.
    total += std::max(0, stored[at] ? widths[at] : m_columns[i].width);
  }
  // Stored widths whose total passes INT_MAX are taken as damaged and none
  // of them is applied: the layout sums the widths in int, and that sum
  // would overflow and wreck the scroll range.
  if (total <= INT_MAX) {
    // The widths go before the order because SetColumnWidth removes and reinserts header items.
    for (int i = 0; i < n; ++i)
      if (stored[static_cast<std::size_t>(i)]) SetColumnWidth(i, widths[static_cast<std::size_t>(i)]);
  }
  // The header itself refuses an order that is not a permutation.
  m_header.SetOrderArray(n, order.data());
  reg.CloseSettingsKey();
  // Brings the total width and the scroll range in line with the widths just set.
  UpdateColumns();
}

// Paints the columns over a row the tree has drawn (tree client coordinates).
void CKxUiTreeListCtrl::DrawRow(NMTVCUSTOMDRAW* cd) {
  auto item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
  CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
  CRect R(cd->nmcd.rc);
  CRect L;
  if (dc == nullptr || item == nullptr || R.IsRectEmpty() || !m_tree.GetItemRect(item, &L, TRUE)) return;
  const DWORD treeStyle = m_tree.GetStyle();
  const bool enabled = IsWindowEnabled() != FALSE;
  const COLORREF background = GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  COLORREF selection = m_tree.IsItemSelected(item) ? GetSysColor(COLOR_HIGHLIGHT) : cd->clrTextBk;
  // Wipes the label the tree has drawn: its text holds all the cells with their tabs.
  dc->FillSolidRect(&L, background);
  const int n = std::min(GetColumnCount(), kMaxColumns);
  // Positions start at 0 without the scroll offset, because the tree window itself is shifted.
  int x = 0;
  for (int c = 0; c < n; ++c) {
    x += m_columns[c].width;
    CRect edge(R.left, R.top, x - 1, R.bottom);
    dc->DrawEdge(&edge, UINT(m_nColumnEdge), BF_RIGHT);
  }
  CRect bottom(R.left, R.top, m_nTotalWidth - 1, R.bottom);
  dc->DrawEdge(&bottom, UINT(m_nBottomEdge), BF_BOTTOM);

  const CString first = GetItemText(item, 0);
  const int textWidth = dc->GetTextExtent(first).cx;
  // The highlight fits the text of column 0 and ends 4 pixels before the column does. A label
  // starting at 20 with a text width of 50 in a column of 100 ends at 74.
  L.right = std::min(L.left + textWidth + 4, m_columns[0].width - 4);
  // Deep indentation can push the label past its column; then there is no room for a highlight.
  if (L.right < L.left) selection = background;
  int start = m_columns[0].width;
  int lastRight = L.right;
  for (int c = 1; c < n; ++c) {
    const CRect cell(start, R.top + 1, start + m_columns[c].width - 2, R.bottom);
    lastRight = cell.right;
    // Cells that cannot be edited get a grey ground. Column 0 is outside this loop and keeps the
    // window colour.
    if (!isItemEditable(item, c)) dc->FillSolidRect(&cell, RGB(240, 240, 240));
    start += m_columns[c].width;
  }
  if (selection != background) {
    CRect fill = L;
    // With full-row selection the highlight reaches the end of the last column, and being drawn
    // after the grey cells it covers them.
    if ((treeStyle & TVS_FULLROWSELECT) != 0) fill.right = lastRight;
    dc->FillSolidRect(&fill, selection);
  }
  if ((cd->nmcd.uItemState & CDIS_FOCUS) != 0) dc->DrawFocusRect(&L);

  int iw = 16, ih = 16;
  if (m_images.GetSafeHandle() != nullptr) m_images.GetIconSize(&iw, &ih);
  // A hot-tracking tree underlines the text of rows in any state.
  CFont underlined;
  CFont* previousFont = nullptr;
  if ((treeStyle & TVS_TRACKSELECT) != 0 && cd->nmcd.uItemState != 0) {
    LOGFONT lf{};
    CFont* treeFont = m_tree.GetFontHandle() != nullptr ? CFont::FromHandle(m_tree.GetFontHandle()) : dc->GetCurrentFont();
    if (treeFont != nullptr && treeFont->GetLogFont(&lf) != 0) {
      lf.lfUnderline = TRUE;
      // The old font is kept so that it can be selected again before the underlined one is
      // destroyed.
      if (underlined.CreateFontIndirect(&lf)) previousFont = dc->SelectObject(&underlined);
    }
  }
  CRect T(L.left + 2, L.top + 1, L.right - 2, L.bottom - 1);
  dc->SetBkMode(TRANSPARENT);
  const UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (m_images.GetSafeHandle() != nullptr) {
    const int img = image(item, 0);
    if (img >= 0) {
      m_images.Draw(dc, img, CPoint(T.left, T.top), ILD_NORMAL);
      T.left += iw;
    }
    const int button = imageButtonIndex(item, 0);
    if (button >= 0) {
      m_images.Draw(dc, button, CPoint(m_columns[0].width - iw - 1, T.top), ILD_NORMAL);
      // The text ends before the button at the right end of the column.
      T.right = std::min<int>(T.right, m_columns[0].width - iw - 2);
    }
  }
  dc->DrawText(first, &T, kTextFlags);
  if (enabled && (treeStyle & TVS_FULLROWSELECT) == 0) dc->SetTextColor(GetSysColor(COLOR_MENUTEXT));
  // Without full-row selection the underline belongs to column 0 alone, so the normal font returns
  // before the other cells are drawn.
  if (previousFont != nullptr && (treeStyle & TVS_FULLROWSELECT) == 0) {
    dc->SelectObject(previousFont);
    previousFont = nullptr;
  }

  const CString whole = m_tree.GetItemText(item);
  // The first pass draws cell images and texts, the second the button and yes/no images, which
  // therefore lie on top of any text.
  for (int pass = 0; pass < 2; ++pass) {
    int colStart = m_columns[0].width;
    for (int c = 1; c < n; ++c) {
      const Column& col = m_columns[c];
      const int colX = colStart;
      colStart += col.width;
      const int img = image(item, c);
      const int button = imageButtonIndex(item, c);
      bool exists = false;
      const CString text = Field(whole, c, &exists);
      if (!exists && img < 0 && button < 0) continue;
      CRect B(colX + 1 + m_nCellIndent, L.top + 1, colX + col.width - 3, L.bottom - 1);
      // Skips columns too narrow to leave any room between the margins.
      if (B.left < 0 || B.right < 0 || B.left >= B.right) continue;
      const bool yesNoImages = col.type == kTlYesNo && col.trueImage >= 0 && col.falseImage >= 0;
      // Centres an image on the cell without the indent. A column at 100 with width 80 and indent
      // 2 has B from 103 to 177, and a 16-pixel image starts at 131.
      const int centred = static_cast<int>((B.left - m_nCellIndent + B.right) * 0.5 - iw * 0.5);
      if (pass == 0) {
        if (img >= 0 && m_images.GetSafeHandle() != nullptr) {
          // An image alone in its cell is centred; next to a text or a button it stands at the
          // left and the text moves right.
          const bool centre = text.IsEmpty() && button < 0;
          m_images.Draw(dc, img, CPoint(centre ? centred : B.left, B.top), ILD_NORMAL);
          B.left += iw + 4;
        }
        CString shown = text;
        // In a yes/no column "0" reads as no and every other text as yes.
        if (col.type == kTlYesNo) shown = text == L"0" ? L"Нет" : L"Да";
        // When both images are set they replace the words, and the second pass draws them.
        if (yesNoImages) continue;
        if (button >= 0) B.right -= iw;
        const UINT align = (col.format & HDF_RIGHT) != 0 ? DT_RIGHT : (col.format & HDF_CENTER) != 0 ? DT_CENTER : DT_LEFT;
        dc->DrawText(shown, &B, align | kTextFlags);
      } else if (m_images.GetSafeHandle() != nullptr) {
        if (button >= 0) m_images.Draw(dc, button, CPoint(B.right - iw, B.top), ILD_NORMAL);
        if (yesNoImages) {
          // Here just "0" and "1" have an image; with another text the cell shows neither picture
          // nor word.
          const int yn = text == L"0" ? col.falseImage : text == L"1" ? col.trueImage : -1;
          if (yn >= 0) m_images.Draw(dc, yn, CPoint(centred, B.top), ILD_NORMAL);
        }
      }
    }
  }
  // With full-row selection the underlined font is still selected here and must leave the DC
  // before it is destroyed.
  if (previousFont != nullptr) dc->SelectObject(previousFont);
}
