// CKxUiTreeCtrl: a tree of folders and numbered items mirroring a KxBsFolder
// model. Items and folders are dragged onto folders to move them (Ctrl:
// copy); the tree scrolls while dragging near its top or bottom edge, a
// folder under a resting drag expands, and labels are edited in place.
// Sibling names stay unique by an appended " (n)", and siblings stay sorted:
// folders first, then items, each group by name (letter case ignored).
//
// An item's data tells its kind: 0 a folder, minus the item number an item.
#pragma once

#include <gdi/ImageList.h>
#include <gdi/TreeCtrl.h>
#include <mfc/CArray.h>

class KxBsFolder;

class CKxUiTreeCtrl : public CTreeCtrl {
public:
  static constexpr UINT_PTR kScrollTimer = 1;
  static constexpr UINT_PTR kHoverTimer = 2;
  enum DragCursor { kNoCursor = 0, kMoveCursor = 1, kCopyCursor = 2, kNoDropCursor = 3 };

  CKxUiTreeCtrl() = default;
  ~CKxUiTreeCtrl() override = default;

  void SetFolder(KxBsFolder* root) { m_pFolder = root; }
  KxBsFolder* GetFolder() const { return m_pFolder; }

  virtual void InitImages();
  virtual void OnItemRenamed(int number, const CString& name);
  virtual void OnItemRightClick(HTREEITEM item, CPoint screenPoint);
  virtual void OnItemMoved(HTREEITEM source, HTREEITEM moved);
  virtual void OnItemCopied(HTREEITEM source, HTREEITEM copy);
  virtual bool CanDrop(HTREEITEM dragged, HTREEITEM target);
  virtual bool CanDrag(HTREEITEM item);
  virtual bool CanEditLabel(HTREEITEM item);
  virtual void RenameItem(HTREEITEM item, const CString& name);

  // --- helpers ---
  HTREEITEM AddFolder(HTREEITEM parent, const CString& name);
  HTREEITEM AddItem(HTREEITEM parent, int number, const CString& name, int image = -1);
  // Empties the tree and shows `root` (set as the model) as the root item.
  HTREEITEM FillFromFolder(KxBsFolder* root);
  // Fills `parent` from `folder`: sorted sub-folders, recursively, then items.
  void FillFolder(HTREEITEM parent, KxBsFolder* folder);
  static bool IsFolderData(DWORD_PTR data) { return LONG_PTR(data) >= 0; }
  int GetItemNumber(HTREEITEM item) const { return -int(LONG_PTR(GetItemData(item))); }
  CString GetItemName(HTREEITEM item) const { return GetItemText(item); }
  // The texts of the item's ancestors from the root.
  void GetItemPath(HTREEITEM item, CStringArray& path) const;
  // The first free name among the children of `parent` ("name", "name (1)", ...).
  CString UniqueName(HTREEITEM parent, const CString& name) const;

  // --- drag state (for owners and tests) ---
  BOOL IsDragging() const { return m_bDragging; }
  HTREEITEM GetDragItem() const { return m_hDragItem; }
  HTREEITEM GetDropTarget() const { return m_hDropTarget; }
  int GetDragCursor() const { return m_nCursor; }
  int GetScrollTicks() const { return m_nScrollTicks; }
  int GetOpenFolderImage() const { return m_nOpenImage; }
  int GetClosedFolderImage() const { return m_nClosedImage; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;

  void BeginDrag(HTREEITEM item);
  void DragMove(CPoint point, bool ctrl);
  void Drop(bool ctrl);
  void EndDrag();
  void ScrollTick();
  bool IsDescendant(HTREEITEM item, HTREEITEM ancestor) const;
  HTREEITEM InsertAfterFor(HTREEITEM parent, const CString& name, bool folder) const;
  HTREEITEM CopySubtree(HTREEITEM source, HTREEITEM parent, const CString& name);
  void CopyChildren(HTREEITEM from, HTREEITEM to);
  KxBsFolder* FolderOfPath(const CStringArray& path) const;

private:
  KxBsFolder* m_pFolder = nullptr;
  HCURSOR m_hMoveCursor = nullptr;
  HCURSOR m_hCopyCursor = nullptr;
  HCURSOR m_hNoDropCursor = nullptr;
  CImageList m_images;
  int m_nOpenImage = -1;
  int m_nClosedImage = -1;
  int m_nItemImage = -1;
  HTREEITEM m_hDragItem = nullptr;
  HTREEITEM m_hDropTarget = nullptr;
  BOOL m_bDragging = FALSE;
  UINT_PTR m_nHoverTimer = 0;
  CPoint m_ptHover;
  UINT_PTR m_nScrollTimer = 0;
  int m_nScrollTicks = 0;
  int m_nCursor = kNoCursor;
};
