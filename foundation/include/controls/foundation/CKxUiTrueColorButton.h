// CKxUiTrueColorButton: a push button that shows and edits one host colour
// (ByLayer, ByBlock, an index colour, a true colour or a colour-book
// colour): a swatch and the colour's name on its face, the host's colour
// dialog on a click, and message 1124 (WPARAM the button) to the owner when
// the user changed the colour. "*VAR*" stands for several different values.
#pragma once

#include <db/CmColor.h>
#include <foundation/CKxUiBitmapButton.h>

#include <functional>

class CKxUiTrueColorButton : public CKxUiBitmapButton {
  DECLARE_DYNCREATE(CKxUiTrueColorButton)
public:
  static constexpr UINT kColorChanged = WM_USER + 100;  // 1124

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

  // The host's true-colour dialog: edits `color` in place, TRUE when the
  // user confirmed. Tests and hosts may replace it; the default is the
  // host's zcedSetColorDialogTrueColor (ed/ColorDialog.h), which asks the
  // modal-dialog driver (state name "TrueColorDialog").
  using ColorDialog = std::function<bool(ZcCmColor& color, bool allowMeta, const ZcCmColor& layerColor, int tabs)>;
  static void SetColorDialog(ColorDialog dialog);
  static bool RunColorDialog(ZcCmColor& color, bool allowMeta, const ZcCmColor& layerColor, int tabs);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnBnClicked();

private:
  void RefreshText();

  ZcCmColor m_color;
  int m_bAllowMeta = 1;
  int m_bVaries = 0;
};
