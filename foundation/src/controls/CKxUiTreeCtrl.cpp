// The folder tree control: sorted unique names, drag and drop with
// scrolling and hover expansion, label editing, and the folder model kept
// in step.
#include <foundation/CKxUiTreeCtrl.h>
#include <foundation/KxBsFolder.h>

#include <foundation/KxBsUniqueName.h>
#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/TreeLabelEdit.h>
#include <mfc/KeyState.h>

#include "FoundationInternal.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// The drag cursors of the base module.
enum : UINT { kCursorNoDrop = 2013, kCursorCopy = 2014, kCursorMove = 2015 };

// The folder icons of the base module: closed and open.
enum : UINT { kIconClosedFolder = 3006, kIconOpenFolder = 3007 };

// "name (n)" with n a positive number loses the suffix.
CString StripNumberSuffix(const CString& name) {
  // "Plan (2)" has n = 8; the digit scan stops at i = 5 on the bracket, and Left(4) gives "Plan".
  const int n = name.GetLength();
  if (n < 4 || name[n - 1] != L')') return name;
  int i = n - 2;
  while (i >= 0 && std::iswdigit(wint_t(name[i]))) --i;
  // Refuses "Plan ()", where no digit was passed, and "Plan(2)", which lacks the space.
  if (i == n - 2 || i < 1 || name[i] != L'(' || name[i - 1] != L' ') return name;
  bool positive = false;
  // One digit other than 0 makes the number positive, so "Plan (0)" keeps its suffix.
  for (int k = i + 1; k < n - 1; ++k) positive |= name[k] != L'0';
  return positive ? name.Left(i - 1) : name;
}

}  // namespace

// Adds the styles to a window created through this class; a control subclassed from a dialog
// template does not pass here and needs them in the template.
BOOL CKxUiTreeCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
  return CTreeCtrl::PreCreateWindow(cs);
}

void CKxUiTreeCtrl::PreSubclassWindow() { CTreeCtrl::PreSubclassWindow(); }

void CKxUiTreeCtrl::InitImages() {
  m_images.DeleteImageList();
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 2);
  const HINSTANCE module = kxbs::FoundationInstance();
  {
    kxbs::ResourceSwitch resources;
    // The order of the two Add calls fixes the indexes set below: 0 closed, 1 open.
    m_images.Add(LoadIcon(module, MAKEINTRESOURCEW(kIconClosedFolder)));
    m_images.Add(LoadIcon(module, MAKEINTRESOURCEW(kIconOpenFolder)));
  }
  // The control does not own the list, so m_images has to live as long as the window uses it.
  SetImageList(&m_images, TVSIL_NORMAL);
  // The module's move, copy and no-drop cursors.
  {
    kxbs::ResourceSwitch resources;
    m_hMoveCursor = LoadCursor(module, MAKEINTRESOURCEW(kCursorMove));
    m_hCopyCursor = LoadCursor(module, MAKEINTRESOURCEW(kCursorCopy));
    m_hNoDropCursor = LoadCursor(module, MAKEINTRESOURCEW(kCursorNoDrop));
  }
  m_nOpenImage = 1;
  m_nClosedImage = 0;
  m_nItemImage = -1;
}

// Empty default, called with the item number and new name after the folder model has been changed.
void CKxUiTreeCtrl::OnItemRenamed(int, const CString&) {}
void CKxUiTreeCtrl::OnItemRightClick(HTREEITEM, CPoint) {}
void CKxUiTreeCtrl::OnItemCopied(HTREEITEM, HTREEITEM) {}
// Only folders take a drop. The data tells the kinds apart: folders are inserted with 0, items
// with their negated number.
bool CKxUiTreeCtrl::CanDrop(HTREEITEM, HTREEITEM target) { return target != nullptr && IsFolderData(GetItemData(target)); }
bool CKxUiTreeCtrl::CanDrag(HTREEITEM) { return true; }
// An item without a parent, such as the top folder, cannot be renamed in place.
bool CKxUiTreeCtrl::CanEditLabel(HTREEITEM item) { return GetParentItem(item) != nullptr; }

// Collects the names of the ancestors from the root down, without the item itself: x under Root,
// A, B gives Root, A, B. A top-level item gives an empty path.
void CKxUiTreeCtrl::GetItemPath(HTREEITEM item, CStringArray& path) const {
  path.RemoveAll();
  std::vector<CString> up;
  for (HTREEITEM p = item ? GetParentItem(item) : nullptr; p != nullptr; p = GetParentItem(p)) up.push_back(GetItemText(p));
  for (auto it = up.rbegin(); it != up.rend(); ++it) path.Add(*it);
}

// An empty path gives null, so callers skip the model for a top-level item.
KxBsFolder* CKxUiTreeCtrl::FolderOfPath(const CStringArray& path) const {
  if (m_pFolder == nullptr || path.GetSize() == 0) return nullptr;
  return m_pFolder->folder(path);
}

// Names are compared without case and only among the children of the parent; a null parent means
// the top level.
CString CKxUiTreeCtrl::UniqueName(HTREEITEM parent, const CString& name) const {
  auto taken = [&](const CString& candidate) {
    for (HTREEITEM c = parent ? GetChildItem(parent) : GetRootItem(); c != nullptr; c = GetNextSiblingItem(c))
      if (GetItemText(c).CompareNoCase(candidate) == 0) return true;
    return false;
  };
  return kxbs::uniqueName(name, taken, 999999999);
}

// Finds the sibling to insert after, keeping folders before items and each group sorted without
// case. With folders A, C and item b, a new folder B goes after A, folder D after C because b ends
// the folders, and item a also after C. TVI_FIRST means nothing precedes it, TVI_LAST that the
// scan ran off the end.
HTREEITEM CKxUiTreeCtrl::InsertAfterFor(HTREEITEM parent, const CString& name, bool folder) const {
  HTREEITEM previous = nullptr;
  for (HTREEITEM c = parent ? GetChildItem(parent) : GetRootItem(); c != nullptr; c = GetNextSiblingItem(c)) {
    const bool isFolder = IsFolderData(GetItemData(c));
    if (folder) {
      if (!isFolder || GetItemText(c).CompareNoCase(name) >= 0) return previous ? previous : TVI_FIRST;
    } else if (!isFolder && GetItemText(c).CompareNoCase(name) >= 0) {
      return previous ? previous : TVI_FIRST;
    }
    previous = c;
  }
  return TVI_LAST;
}

// Changes the tree only, not the folder model. The label may differ from the name asked for, so
// read it back from the returned item.
HTREEITEM CKxUiTreeCtrl::AddFolder(HTREEITEM parent, const CString& name) {
  const CString unique = UniqueName(parent, name);
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, unique, m_nClosedImage, m_nClosedImage, 0,
                    0, 0, parent ? parent : TVI_ROOT, InsertAfterFor(parent, unique, true));
}

HTREEITEM CKxUiTreeCtrl::AddItem(HTREEITEM parent, int number, const CString& name, int image) {
  const CString unique = UniqueName(parent, name);
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, unique, image, image, 0, 0,
                    LPARAM(-number), parent ? parent : TVI_ROOT, InsertAfterFor(parent, unique, false));
}

HTREEITEM CKxUiTreeCtrl::FillFromFolder(KxBsFolder* root) {
  DeleteAllItems();
  // Only the pointer is kept, so the folder model must outlive its use by the tree. A null root
  // leaves the tree empty.
  m_pFolder = root;
  if (root == nullptr) return nullptr;
  HTREEITEM top = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, root->name(), m_nClosedImage,
                             m_nClosedImage, 0, 0, 0, TVI_ROOT, TVI_LAST);
  FillFolder(top, root);
  return top;
}

// Takes the model's names as they are, without UniqueName. Sub-folders are sorted in and filled
// recursively first; the items then follow in the model's order.
void CKxUiTreeCtrl::FillFolder(HTREEITEM parent, KxBsFolder* folder) {
  if (folder == nullptr) return;
  for (int i = 0; i < folder->folderCount(); ++i) {
    KxBsFolder* sub = folder->folder(i);
    if (sub == nullptr) continue;
    HTREEITEM h = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, sub->name(), m_nClosedImage,
                             m_nClosedImage, 0, 0, 0, parent, InsertAfterFor(parent, sub->name(), true));
    FillFolder(h, sub);
  }
  for (int i = 0; i < folder->itemCount(); ++i)
    InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, folder->itemName(i), m_nItemImage,
               m_nItemImage, 0, 0, LPARAM(-folder->itemNumber(i)), parent, TVI_LAST);
}

// An item is not its own descendant, so callers test for equality separately.
bool CKxUiTreeCtrl::IsDescendant(HTREEITEM item, HTREEITEM ancestor) const {
  for (HTREEITEM p = item ? GetParentItem(item) : nullptr; p != nullptr; p = GetParentItem(p))
    if (p == ancestor) return true;
  return false;
}

// Copies depth first. TVI_LAST keeps the order of the source, and lParam is carried over, so a
// copied item has the same number as its original.
void CKxUiTreeCtrl::CopyChildren(HTREEITEM from, HTREEITEM to) {
  for (HTREEITEM c = GetChildItem(from); c != nullptr; c = GetNextSiblingItem(c)) {
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    it.hItem = c;
    it.stateMask = 0xFFFFFFFF;
    GetItem(&it);
    HTREEITEM copy = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, GetItemText(c),
                                it.iImage, it.iSelectedImage, it.state, 0xFFFFFFFF, it.lParam, to, TVI_LAST);
    CopyChildren(c, copy);
  }
}

// The source stays in place; a move is this copy followed by DeleteItem in the caller, so handles
// to the old item die. The name is not checked here and has to be unique already.
HTREEITEM CKxUiTreeCtrl::CopySubtree(HTREEITEM source, HTREEITEM parent, const CString& name) {
  TVITEM it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  it.hItem = source;
  it.stateMask = 0xFFFFFFFF;
  GetItem(&it);
  const bool folder = IsFolderData(DWORD_PTR(it.lParam));
  HTREEITEM copy = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, name, it.iImage,
                              it.iSelectedImage, it.state, 0xFFFFFFFF, it.lParam, parent ? parent : TVI_ROOT,
                              InsertAfterFor(parent, name, folder));
  if (copy != nullptr) CopyChildren(source, copy);
  return copy;
}

// Brings the folder model in step with a move. Source and copy must both still be in the tree,
// because the two model folders are found through their paths.
void CKxUiTreeCtrl::OnItemMoved(HTREEITEM source, HTREEITEM moved) {
  if (m_pFolder == nullptr) return;
  CStringArray sourcePath, targetPath;
  GetItemPath(source, sourcePath);
  GetItemPath(moved, targetPath);
  KxBsFolder* from = FolderOfPath(sourcePath);
  KxBsFolder* to = FolderOfPath(targetPath);
  if (from == nullptr || to == nullptr) return;
  const CString oldName = GetItemText(source), newName = GetItemText(moved);
  if (!IsFolderData(GetItemData(source))) {
    const int number = GetItemNumber(source);
    from->itemRemoveByNumber(number);
    to->itemAdd(number, newName);
    // The name differs only when the target made a new one necessary, or when a number suffix was
    // stripped in Drop.
    if (oldName != newName) OnItemRenamed(number, newName);
    return;
  }
  KxBsFolder* folder = from->folder(oldName);
  if (folder == nullptr) return;
  // The folder is used again below, so this removal has to detach it without destroying it.
  from->folderRemoveByName(oldName, 0);
  // Renamed between removal and adding, so it enters the new parent under the name shown in the
  // tree.
  folder->setName(newName);
  to->folderAdd(folder);
}

// Does nothing if a sibling already has the name, compared without case. The model is changed
// first and the tree last, because the lookup needs the old labels.
void CKxUiTreeCtrl::RenameItem(HTREEITEM item, const CString& name) {
  if (m_pFolder == nullptr || item == nullptr) return;
  HTREEITEM parent = GetParentItem(item);
  for (HTREEITEM c = parent ? GetChildItem(parent) : GetRootItem(); c != nullptr; c = GetNextSiblingItem(c))
    if (c != item && GetItemText(c).CompareNoCase(name) == 0) return;
  CStringArray path;
  GetItemPath(item, path);
  KxBsFolder* folder = FolderOfPath(path);
  if (!IsFolderData(GetItemData(item))) {
    if (folder == nullptr) return;
    const int number = GetItemNumber(item);
    const int index = folder->itemIndexByNumber(number);
    if (index < 0) return;
    folder->setItemName(index, name);
    OnItemRenamed(number, name);
  } else {
    // GetItemPath stops at the parent; adding the old label leads to the folder itself.
    path.Add(GetItemText(item));
    KxBsFolder* self = FolderOfPath(path);
    if (self == nullptr) return;
    self->setName(name);
  }
  // The item is rebuilt, not relabelled, so that it lands at its sorted place. Its old handle is
  // invalid after DeleteItem.
  HTREEITEM moved = CopySubtree(item, parent, name);
  DeleteItem(item);
  if (moved) SelectItem(moved);
}

// ---- dragging -------------------------------------------------------------

void CKxUiTreeCtrl::BeginDrag(HTREEITEM item) {
  // A second begin during a drag is ignored, so timers and capture are set up once.
  if (m_bDragging || item == nullptr || !CanDrag(item)) return;
  m_nScrollTimer = SetTimer(kScrollTimer, 75);
  m_nScrollTicks = 0;
  m_hDragItem = item;
  SelectItem(item);
  m_nCursor = kCopyCursor;
  ::SetCursor(m_hCopyCursor);
  // The capture keeps moves and the button release coming while the pointer is outside the
  // control, which scrolling depends on.
  SetCapture();
  m_bDragging = TRUE;
}

void CKxUiTreeCtrl::DragMove(CPoint point, bool ctrl) {
  // Restarting the timer on each move means it fires only after the pointer has rested for 750 ms.
  if (m_nHoverTimer) KillTimer(kHoverTimer);
  m_nHoverTimer = SetTimer(kHoverTimer, 750);
  m_ptHover = point;
  HTREEITEM target = HitTest(point);
  // Over empty space the last target stays in force.
  if (target != nullptr) {
    SelectDropTarget(target);
    m_hDropTarget = target;
  }
  const HTREEITEM t = m_hDropTarget;
  // A folder cannot go into itself or its own branch. The cursor only shows the verdict; Drop
  // makes its own checks.
  const bool refused = t == nullptr || t == m_hDragItem || t == GetParentItem(m_hDragItem) ||
                       IsDescendant(t, m_hDragItem) || !CanDrop(m_hDragItem, t);
  m_nCursor = refused ? kNoDropCursor : ctrl ? kCopyCursor : kMoveCursor;
  ::SetCursor(refused ? m_hNoDropCursor : ctrl ? m_hCopyCursor : m_hMoveCursor);
}

// Leaves m_hDragItem and m_hDropTarget alone; the callers clear them.
void CKxUiTreeCtrl::EndDrag() {
  if (m_nScrollTimer) KillTimer(kScrollTimer);
  if (m_nHoverTimer) KillTimer(kHoverTimer);
  m_nScrollTimer = m_nHoverTimer = 0;
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  m_bDragging = FALSE;
  SelectDropTarget(nullptr);
  m_nCursor = kNoCursor;
}

void CKxUiTreeCtrl::Drop(bool ctrl) {
  HTREEITEM source = m_hDragItem, target = m_hDropTarget;
  EndDrag();
  m_hDragItem = m_hDropTarget = nullptr;
  if (source == nullptr || target == nullptr) return;
  // Copying into its own branch would make CopyChildren walk into the copy it is still building.
  if (target == source || IsDescendant(target, source)) return;
  // A move to the present parent changes nothing, but with Ctrl it makes a second copy under a new
  // name.
  if (!ctrl && GetParentItem(source) == target) return;
  if (!CanDrop(source, target)) return;
  Expand(target, TVE_EXPAND);
  int image = 0, selected = 0;
  GetItemImage(target, image, selected);
  // A folder with no children yet cannot expand, so the open image is set by hand.
  if (image == m_nClosedImage) SetItemImage(target, m_nOpenImage, m_nOpenImage);
  // The suffix goes first, so "Plan (2)" is offered as "Plan" to a folder and gets a new number
  // only if that is taken.
  const CString name = UniqueName(target, StripNumberSuffix(GetItemText(source)));
  HTREEITEM copy = CopySubtree(source, target, name);
  if (copy == nullptr) return;
  if (ctrl) {
    OnItemCopied(source, copy);
  } else {
    // Runs before DeleteItem, since it reads the path, label and number of the source. The former
    // parent is fetched before the deletion for the same reason.
    OnItemMoved(source, copy);
    HTREEITEM former = GetParentItem(source);
    DeleteItem(source);
    if (former != nullptr) {
      GetItemImage(former, image, selected);
      // Only the two standard folder images are swapped; a parent with an image of its own keeps
      // it.
      if (image == m_nOpenImage || image == m_nClosedImage) {
        const int now = ItemHasChildren(former) ? m_nOpenImage : m_nClosedImage;
        SetItemImage(former, now, now);
      }
    }
  }
  SelectItem(copy);
}

// Runs every 75 ms during a drag and scrolls faster the farther the pointer is past the 10-pixel
// edge zone. With a bottom of 300 and y = 350, d = 60 / 20 = 3, so one line goes by on every third
// tick, or 225 ms. From d = 5 on, each tick scrolls.
void CKxUiTreeCtrl::ScrollTick() {
  ++m_nScrollTicks;
  CRect client;
  GetClientRect(&client);
  const int y = m_ptHover.y;
  if (y < client.top + 10) {
    const int d = (client.top + 10 - y) / 20;
    if (m_nScrollTicks % std::max(6 - d, 1) != 0) return;
    SendMessage(WM_VSCROLL, SB_LINEUP);
    // Outside the window no item is hit, so the target follows the first row that came into view.
    if (HTREEITEM first = GetFirstVisibleItem()) {
      SelectDropTarget(first);
      m_hDropTarget = first;
    }
  } else if (y > client.bottom - 10) {
    const int d = (y - (client.bottom - 10)) / 20;
    if (m_nScrollTicks % std::max(6 - d, 1) != 0) return;
    SendMessage(WM_VSCROLL, SB_LINEDOWN);
    HTREEITEM last = GetFirstVisibleItem();
    const UINT visible = GetVisibleCount();
    // Walks down from the first visible row to the last one that fits, stopping early where the
    // tree ends.
    for (UINT i = 1; last != nullptr && i < visible; ++i) {
      HTREEITEM next = GetNextVisibleItem(last);
      if (next == nullptr) break;
      last = next;
    }
    if (last != nullptr) {
      SelectDropTarget(last);
      m_hDropTarget = last;
    }
  }
}

BOOL CKxUiTreeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT& result = pResult ? *pResult : dummy;
  // Meaningful for the mouse messages only; the other cases do not use it.
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        DragMove(point, (wParam & MK_CONTROL) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0);
        result = 0;
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (m_bDragging) {
        Drop((wParam & MK_CONTROL) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0);
        result = 0;
        return TRUE;
      }
      break;
    case WM_TIMER:
      if (wParam == kHoverTimer) {
        // The timer is not stopped here and fires again until the next move or the end of the
        // drag; expanding an open item again changes nothing.
        if (HTREEITEM h = HitTest(m_ptHover)) Expand(h, TVE_EXPAND);
        result = 0;
        return TRUE;
      }
      if (wParam == kScrollTimer) {
        // A WM_TIMER already queued can still arrive after KillTimer, when the drag is over.
        if (m_bDragging) ScrollTick();
        result = 0;
        return TRUE;
      }
      break;
    case WM_RBUTTONDOWN:
      if (HTREEITEM h = HitTest(point)) {
        // Selected first, so that the handler and whatever menu it opens act on the item under the
        // pointer. The message is then taken as handled and does not reach the tree.
        SelectItem(h);
        CPoint screen = point;
        ClientToScreen(&screen);
        OnItemRightClick(h, screen);
      }
      result = 0;
      return TRUE;
    // Something else needs the mouse, so the drag ends without a drop. The base class still gets
    // the message.
    case WM_CANCELMODE:
      if (m_bDragging) {
        EndDrag();
        m_hDragItem = m_hDropTarget = nullptr;
      }
      break;
    default:
      break;
  }
  return CTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_NOTIFY || lParam == 0) return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Notifications from other windows, such as a child of the tree, go to the base class.
  if (hdr->hwndFrom != m_hWnd) return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
  switch (hdr->code) {
    case TVN_ITEMEXPANDED: {
      const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
      HTREEITEM h = tv->itemNew.hItem;
      int image = 0, selected = 0;
      if (h != nullptr && GetItemImage(h, image, selected)) {
        // Toggling sets both action bits and is left out by these tests. An image other than the
        // standard pair is not touched.
        if ((tv->action & TVE_EXPAND) && !(tv->action & TVE_COLLAPSE) && image == m_nClosedImage)
          SetItemImage(h, m_nOpenImage, m_nOpenImage);
        else if ((tv->action & TVE_COLLAPSE) && !(tv->action & TVE_EXPAND) && image == m_nOpenImage)
          SetItemImage(h, m_nClosedImage, m_nClosedImage);
      }
      // FALSE lets the parent window see the notification as well.
      return FALSE;
    }
    case TVN_BEGINDRAG: {
      const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
      BeginDrag(tv->itemNew.hItem);
      if (pResult) *pResult = 0;
      return TRUE;
    }
    case TVN_BEGINLABELEDIT: {
      const auto* di = reinterpret_cast<const NMTVDISPINFO*>(lParam);
      HTREEITEM h = di->item.hItem;
      bool exists = false;
      // Looks for the item at the top level; the next line accepts one that has a parent. An item
      // found in neither way is refused.
      for (HTREEITEM v = GetRootItem(); v != nullptr && !exists; v = GetNextItem(v, TVGN_NEXT)) exists = v == h;
      exists = exists || (h != nullptr && GetParentItem(h) != nullptr);
      // For this notification TRUE cancels the editing and FALSE allows it.
      if (pResult) *pResult = (exists && CanEditLabel(h)) ? FALSE : TRUE;
      return TRUE;
    }
    case TVN_ENDLABELEDIT: {
      const auto* di = reinterpret_cast<const NMTVDISPINFO*>(lParam);
      // A null text means the user cancelled the edit; a change of case alone is passed over too.
      if (di->item.pszText != nullptr && di->item.hItem != nullptr &&
          GetItemText(di->item.hItem).CompareNoCase(di->item.pszText) != 0)
        RenameItem(di->item.hItem, di->item.pszText);
      // FALSE keeps the control from setting the label itself, since RenameItem has either rebuilt
      // the item under a new handle or turned the name down.
      if (pResult) *pResult = FALSE;
      return TRUE;
    }
    default:
      break;
  }
  return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
