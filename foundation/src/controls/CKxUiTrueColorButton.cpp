// The true-colour button.
#include <foundation/CKxUiTrueColorButton.h>
#include <foundation/KxBsLayersListCtrl.h>

#include <ed/ColorDialog.h>
#include <ed/ColorSettings.h>
#include <gdi/SystemColors.h>


IMPLEMENT_DYNCREATE(CKxUiTrueColorButton, CKxUiBitmapButton)

namespace {

const wchar_t kVaries[] = L"*VAR*";

CKxUiTrueColorButton::ColorDialog& Dialog() {
  static CKxUiTrueColorButton::ColorDialog dialog;
  return dialog;
}

}  // namespace

void CKxUiTrueColorButton::SetColorDialog(ColorDialog dialog) { Dialog() = std::move(dialog); }

bool CKxUiTrueColorButton::RunColorDialog(ZcCmColor& color, bool allowMeta, const ZcCmColor& layerColor, int tabs) {
  if (Dialog()) return Dialog()(color, allowMeta, layerColor, tabs);
  return zcedSetColorDialogTrueColor(color, allowMeta, layerColor, tabs);
}

CKxUiTrueColorButton::CKxUiTrueColorButton() { m_color.setColorIndex(256); }

void CKxUiTrueColorButton::RefreshText() {
  if (m_hWnd == nullptr) return;
  SetWindowText(m_bVaries ? CString(kVaries) : m_color.colorNameForDisplay());
}

void CKxUiTrueColorButton::SetColorIndex(int index) {
  if (index == 257) index = 0;
  else if (index < 0 || index > 256) index = 256;
  m_color.setColorIndex(std::uint16_t(index));
  RefreshText();
  if (m_hWnd) RedrawWindow();
}

void CKxUiTrueColorButton::SetTrueColor(const ZcCmColor& color) {
  m_color = color;
  RefreshText();
  if (m_hWnd) RedrawWindow();
}

void CKxUiTrueColorButton::SetAllowMetaColor(int allow) {
  m_bAllowMeta = allow;
  if (allow == 0 && (m_color.isByBlock() || m_color.isByLayer())) {
    m_color.setColorIndex(1);
    RefreshText();
  }
}

void CKxUiTrueColorButton::SetVarValue(int varies) {
  m_bVaries = varies;
  RefreshText();
}

CString CKxUiTrueColorButton::GetColorString() const {
  if (m_bVaries) return kVaries;
  return KxBsLayersListCtrl::ColorToText(m_color);
}

// The placeholder sets the varies flag only; any other text is read in the
// control library's colour notation (localised names, "257" for by block,
// index and RGB names, "book|colour", else by layer) and leaves the flag.
void CKxUiTrueColorButton::SetColorString(const CString& text) {
  if (text.CompareNoCase(kVaries) == 0) {
    m_bVaries = 1;
    if (m_hWnd) SetWindowText(kVaries);
    return;
  }
  m_color = KxBsLayersListCtrl::ColorFromText(text);
  RefreshText();
  if (m_hWnd) RedrawWindow();
}

void CKxUiTrueColorButton::OnBnClicked() {
  ZcCmColor chosen = m_color;
  const ZcCmColor layerColour;
  if (!RunColorDialog(chosen, m_bAllowMeta != 0, layerColour, 7)) return;
  if (chosen == m_color) return;
  m_color = chosen;
  m_bVaries = 0;
  RefreshText();
  RedrawWindow();
  CWnd* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
  if (owner != nullptr) owner->SendMessage(kColorChanged, reinterpret_cast<WPARAM>(this), 0);
}

BOOL CKxUiTrueColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnBnClicked();
    if (pResult) *pResult = 0;
    return TRUE;  // the parent's own handling of the click does not run
  }
  return CKxUiBitmapButton::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CKxUiTrueColorButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CKxUiBitmapButton::OnWndMsg(message, wParam, lParam, pResult);
    RefreshText();
    return handled;
  }
  return CKxUiBitmapButton::OnWndMsg(message, wParam, lParam, pResult);
}

void CKxUiTrueColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CKxUiBitmapButton::DrawItem(dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  CRect r;
  GetClientRect(&r);
  r.DeflateRect(3, 3);
  const int h = r.Height();
  CRect swatch(r.left + 2, r.top + 2, r.left + h, r.bottom - 2);
  CRect text(r.left + h + 2, r.top + 2, r.right - 2, r.bottom - 2);
  const bool enabled = IsWindowEnabled() != FALSE;
  const COLORREF oldText = enabled ? dc->GetTextColor() : dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const CString caption = m_bVaries ? CString(kVaries) : m_color.colorNameForDisplay();
  dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  if (enabled) {
    dc->FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    CRect inside = swatch;
    inside.DeflateRect(1, 1);
    const COLORREF fill = m_color.isByACI() ? COLORREF(zcedGetRGB(m_color.colorIndex()))
                                            : RGB(m_color.red(), m_color.green(), m_color.blue());
    dc->FillSolidRect(&inside, fill);
  } else {
    dc->FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
  }
}
