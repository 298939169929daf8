/*
 * Implements a grid value that shows only a font's face name while the full description stays in
 * m_Font. The text is closed to typing, so a font is picked through the button, whose dialog works
 * on m_Font. An accepted choice then renews the value and any open editor.
 */
#include <foundation/CKxUiPropFont.h>

#include "CKxUiPropInternal.h"
#include <foundation/CKxUiPropManager.h>

#include <mfc/FontDialog.h>

#include <cwchar>

IMPLEMENT_DYNAMIC(CKxUiPropFont, CKxUiProp)

CKxUiPropFont::CKxUiPropFont(const CString& name, LOGFONTW& font, DWORD dialogFlags, const wchar_t* description,
                             DWORD data)
    : CKxUiProp(name, _variant_t(font.lfFaceName), description, data), m_Font(font), m_dwDialogFlags(dialogFlags) {
  AllowEdit(FALSE);
  EnableButton();
}

CKxUiPropFont::~CKxUiPropFont() = default;

CKxUiProp* CKxUiPropFont::GetCopy() {
  auto* copy = new CKxUiPropFont(m_strName, m_Font, m_dwDialogFlags, m_strDescription, m_dwData);
  SetCopy(copy);
  return copy;
}

// Fields are compared one by one because characters behind the terminator of lfFaceName may differ
// between equal fonts. A null argument gives false, even when both are null.
bool CKxUiPropFont::CompareFonts(LOGFONTW* a, LOGFONTW* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->lfCharSet == b->lfCharSet && a->lfClipPrecision == b->lfClipPrecision &&
         a->lfEscapement == b->lfEscapement && std::wcsncmp(a->lfFaceName, b->lfFaceName, LF_FACESIZE) == 0 &&
         a->lfHeight == b->lfHeight && a->lfItalic == b->lfItalic && a->lfOrientation == b->lfOrientation &&
         a->lfOutPrecision == b->lfOutPrecision && a->lfPitchAndFamily == b->lfPitchAndFamily &&
         a->lfQuality == b->lfQuality && a->lfStrikeOut == b->lfStrikeOut && a->lfUnderline == b->lfUnderline &&
         a->lfWeight == b->lfWeight && a->lfWidth == b->lfWidth;
}

void CKxUiPropFont::OnClickButton(CPoint) {
  CKxUiPropManager* grid = m_pGrid;
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  m_bButtonPressed = TRUE;
  grid->Invalidate();
  // The old description is saved first, since the dialog is given m_Font itself and the test below
  // needs both states.
  LOGFONTW before = m_Font;
  CFontDialog dialog(&m_Font, m_dwDialogFlags, nullptr, grid);
  if (dialog.DoModal() == IDOK) {
    dialog.GetCurrentFont(&m_Font);
    // The face array has LF_FACESIZE characters; ending it at the last index keeps the CString
    // constructor from reading past it.
    m_Font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    const CString face(m_Font.lfFaceName);
    kxbs::ui::SetEditorText(m_pEdit, face);
    m_Value = _variant_t(face);
    m_bVaries = FALSE;
    // Same face, other attributes: the shown text is unchanged, so the grid
    // would not see the change; the item reports it.
    if (std::wcsncmp(before.lfFaceName, m_Font.lfFaceName, LF_FACESIZE) == 0 && !CompareFonts(&before, &m_Font))
      grid->OnPropertyChanged(this);
  }
  if (kxbs::ui::EditorOpen(m_pEdit)) m_pEdit->SetFocus();
  else grid->SetFocus();
  m_bButtonPressed = FALSE;
  Invalidate();
}
