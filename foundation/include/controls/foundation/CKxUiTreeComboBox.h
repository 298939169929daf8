// CKxUiTreeComboBox: a combo box whose drop-down is a tree. A click on the
// combo opens a pop-up tree (CKxUiTreeComboBoxDrop) under it; choosing an
// item closes the pop-up, shows the item (text and image) in the combo and
// sends message 1133 (WPARAM the tree item) to the dialog.
#pragma once

#include <gdi/ComboBoxEx.h>
#include <gdi/TreeCtrl.h>

class CKxUiTreeComboBox;

class CKxUiTreeComboBoxDrop : public CTreeCtrl {
public:
  CKxUiTreeComboBoxDrop() = default;

  void Init(CKxUiTreeComboBox* combo) { m_pCombo = combo; }
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr) override;
  // Remembers the item to select when the pop-up opens next; returns 1.
  int SelectItem(HTREEITEM item);
  void Display(CRect rect);
  void ExpandAll(UINT code);
  void HideAndInform();
  void Inform();

  HTREEITEM GetRemembered() const { return m_hRemembered; }
  void SetRemembered(HTREEITEM item) { m_hRemembered = item; }
  int m_bSelectFolder = 0;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  HTREEITEM m_hRemembered = nullptr;
  CKxUiTreeComboBox* m_pCombo = nullptr;
  int m_bHiding = 0;
};

class CKxUiTreeComboBox : public CComboBoxEx {
public:
  static constexpr UINT kItemChosen = WM_USER + 109;  // 1133

  CKxUiTreeComboBox();
  ~CKxUiTreeComboBox() override;

  void Init(int width = 0, int height = 0,
            DWORD treeStyle = WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  HTREEITEM insertItem(const CString& text, int image, int selectedImage, HTREEITEM parent = nullptr,
                       DWORD_PTR data = 0);
  HTREEITEM insertItem(const CString& text, DWORD_PTR data, HTREEITEM parent = nullptr);
  HTREEITEM getSelectedItem() const;
  DWORD_PTR getSelectedItemData() const;
  void setSelectedItem(HTREEITEM item);
  void displayTree();

  int getDroppedHeight() const { return m_nDroppedHeight; }
  void setDroppedHeight(int h) { m_nDroppedHeight = h; }
  int getDroppedWidth() const { return m_nDroppedWidth; }
  void setDroppedWidth(int w) { m_nDroppedWidth = w; }
  int isShowDrop() const { return m_bShown; }
  void setIsShowDrop(int shown) { m_bShown = shown; }
  int enableSelectFolder() const { return m_tree.m_bSelectFolder; }
  void setEnableSelectFolder(int on) { m_tree.m_bSelectFolder = on; }

  CImageList* SetImageList(CImageList* list, int type);
  CImageList* SetImageList(CImageList* list) { return SetImageList(list, TVSIL_NORMAL); }
  CImageList* GetImageList(int type) const { return m_tree.GetImageList(type); }
  CKxUiTreeComboBoxDrop& GetTreeCtrl() { return m_tree; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  CKxUiTreeComboBoxDrop m_tree;
  int m_nDroppedHeight = 50;
  int m_nDroppedWidth = 0;
  int m_bShown = 0;
};
