// CKxUiTrueColorButton: a push button that shows and edits one host colour
// (ByLayer, ByBlock, an index colour, a true colour or a colour-book
// colour): a swatch and the colour's name on its face, the host's colour
// dialog on a click, and message 1124 (WM_USER + 100, WPARAM the button) to
// the owner when the user changed the colour. "*VAR*" stands for several
// different values.
#pragma once

#include <db/CmColor.h>
#include <foundation/CKxUiBitmapButton.h>

class CKxUiTrueColorButton : public CKxUiBitmapButton {
  DECLARE_DYNCREATE(CKxUiTrueColorButton)
public:
  CKxUiTrueColorButton();

  void SetColorIndex(int index);
  int GetColorIndex() const { return m_color.colorIndex(); }
  void SetTrueColor(const ZcCmColor& color);
  ZcCmColor GetTrueColor() const { return m_color; }
  void SetAllowMetaColor(int allow);
  int IsAllowMetaColor() const { return m_bAllowMeta; }
  void SetVarValue(int varies);
  int IsVarValue() const { return m_bVaries; }
  void SetColorString(const CString& text);
  CString GetColorString() const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  afx_msg void OnShowWindow(BOOL show, UINT status);
  // The button's own clicked notification, reflected back from the parent.
  afx_msg void OnBnClicked();

  DECLARE_MESSAGE_MAP()

private:
  void RefreshText();

  ZcCmColor m_color;
  int m_bAllowMeta = 1;
  int m_bVaries = 0;
};
