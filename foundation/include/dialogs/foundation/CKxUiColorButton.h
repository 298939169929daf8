// CKxUiColorButton: an owner-drawn button that shows an indexed colour of the
// host (a swatch and its name) and lets the user choose another when
// clicked; the owner is then told the new index with message 0x464
// (WPARAM the index).
//
// Colour numbers: 0 by block, 1..255 the indexed colours, 256 by layer, 257
// by entity.
#pragma once

#include <mfc/Controls.h>

class CDC;

enum : UINT { KXUI_COLOR_CHANGED = 0x464 };

class CKxUiColorButton : public CButton {
public:
  CKxUiColorButton();
  ~CKxUiColorButton() override;

  void SetColor(int index);
  int GetColor() const { return m_nColor; }
  void EnableLogical(BOOL on);
  void EnableByEntity(BOOL on);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual void DrawRisenBorder(CRect& rect);
  virtual void DrawSunkenBorder(CRect& rect);

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  void OnClicked();

private:
  // The text shown for an index ("ПоСлою", "ПоБлоку", "ПоПрим", "Цвет %d").
  static CString ColorText(int index);
  // Where the swatch and the text go in a client rectangle.
  static void CalcLayout(const CRect& client, CRect& swatch, CRect& text);
  void ReadSysColors();
  void Border(CDC* dc, CRect& rect, bool risen);

  COLORREF m_crHighlight = 0, m_crLight = 0, m_crDarkShadow = 0, m_crShadow = 0, m_crFace = 0;
  int m_nColor = 256;
  int m_bLogical = 1;
  int m_bByEntity = 0;
};
