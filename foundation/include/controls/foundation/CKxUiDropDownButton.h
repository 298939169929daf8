// CKxUiDropDownButton: a bitmap button with a drop-down part. The rightmost
// 14 pixels show a small downward triangle; a press there opens a bitmap
// menu below the button, owned by the button's parent, which receives the
// chosen command as WM_COMMAND with the command's id. A press elsewhere is an ordinary
// click of the bitmap button.
#pragma once

#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiBitmapMenu.h>

class CKxUiDropDownButton : public CKxUiBitmapButton {
  DECLARE_DYNCREATE(CKxUiDropDownButton)
public:
  CKxUiDropDownButton();
  ~CKxUiDropDownButton() override;

  // Loads menu `menuId` from the module that holds it (AfxFindResourceHandle:
  // the current resource module first) and shows its sub-menu at `position`
  // (the whole menu when negative). FALSE, and the previous menu stays, when
  // the menu or the sub-menu is missing.
  BOOL ReloadMenu(UINT menuId, int position);
  CKxUiBitmapMenu* Menu() { return &m_dropMenu; }

  int GetMode() const { return m_nMode; }
  void SetMode(int mode) { m_nMode = mode; }
  BOOL IsFlat() const { return GetIsToolButton(); }
  void SetFlat(BOOL flat) { SetIsToolButton(flat ? TRUE : FALSE); }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  void SetCopy(CKxUiBitmapButton* other);

private:
  // Width of the drop-down part at the right end of the button.
  static constexpr int kArrowWidth = 14;
  void ShowMenu();

  CKxUiBitmapButton* m_pArrow;
  BYTE m_bMenuOpen = 0;
  BYTE m_bIgnoreRelease = 0;
  int m_nMenuId = 0;
  int m_nMenuPos = 0;
  int m_nMode = 0;
  CMenu m_menu;
  CKxUiBitmapMenu m_dropMenu;
};
