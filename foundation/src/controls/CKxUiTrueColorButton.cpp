// The true-colour button.
#include <foundation/CKxUiTrueColorButton.h>
#include <foundation/KxBsLayersListCtrl.h>

#include <ed/ColorDialog.h>
#include <ed/ColorSettings.h>
#include <gdi/SystemColors.h>


IMPLEMENT_DYNCREATE(CKxUiTrueColorButton, CKxUiBitmapButton)

namespace {

// Doubles as the caption shown for mixed values and as the text that SetColorString recognises,
// ignoring case.
const wchar_t kVaries[] = L"*VAR*";
// Sent to the owner after the user changed the colour through the dialog.
constexpr UINT kColorChangedMessage = WM_USER + 100;  // 1124

}  // namespace

BEGIN_MESSAGE_MAP(CKxUiTrueColorButton, CKxUiBitmapButton)
ON_WM_SHOWWINDOW()
ON_CONTROL_REFLECT(BN_CLICKED, &CKxUiTrueColorButton::OnBnClicked)
END_MESSAGE_MAP()

CKxUiTrueColorButton::CKxUiTrueColorButton() { m_color.setColorIndex(256); }

// Copies the state into the window text. DrawItem works out the same caption from the members, so
// a change to one rule has to be made in both.
void CKxUiTrueColorButton::RefreshText() {
  SetWindowText(m_bVaries ? CString(kVaries) : m_color.colorNameForDisplay());
}

void CKxUiTrueColorButton::SetColorIndex(int index) {
  // Folds outside values into the 0 to 256 range that is stored: 257 becomes 0 (by block), while
  // -1 or 300 becomes 256 (by layer).
  if (index == 257) index = 0;
  else if (index < 0 || index > 256) index = 256;
  m_color.setColorIndex(std::uint16_t(index));
  RefreshText();
  RedrawWindow();
}

void CKxUiTrueColorButton::SetTrueColor(const ZcCmColor& color) {
  m_color = color;
  RefreshText();
  RedrawWindow();
}

void CKxUiTrueColorButton::SetAllowMetaColor(int allow) {
  m_bAllowMeta = allow;
  // With by-layer and by-block disallowed, a colour held in either form is replaced at once by
  // index 1; an explicit colour is kept.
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
    SetWindowText(kVaries);
    return;
  }
  m_color = KxBsLayersListCtrl::ColorFromText(text);
  RefreshText();
  RedrawWindow();
}

void CKxUiTrueColorButton::OnBnClicked() {
  // The dialog edits a copy, so cancelling leaves m_color as it was.
  ZcCmColor chosen = m_color;
  const ZcCmColor layerColour;
  if (!zcedSetColorDialogTrueColor(chosen, m_bAllowMeta != 0, layerColour, 7)) return;
  if (chosen == m_color) return;
  m_color = chosen;
  m_bVaries = 0;
  RefreshText();
  RedrawWindow();
  // The members and the caption are already updated here, because SendMessage runs the owner's
  // handler before it returns and that handler may read the new colour back. The button itself
  // travels in WPARAM.
  CWnd* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
  owner->SendMessage(kColorChangedMessage, reinterpret_cast<WPARAM>(this), 0);
}

void CKxUiTrueColorButton::OnShowWindow(BOOL show, UINT status) {
  CKxUiBitmapButton::OnShowWindow(show, status);
  RefreshText();
}

void CKxUiTrueColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CKxUiBitmapButton::DrawItem(dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r;
  GetClientRect(&r);
  r.DeflateRect(3, 3);
  // The swatch takes its width from the height of the button. A 100 by 24 client area deflates to
  // (3,3)-(97,21), so h is 18, the swatch is (5,5)-(21,19) and the caption gets (23,5)-(95,19).
  const int h = r.Height();
  CRect swatch(r.left + 2, r.top + 2, r.left + h, r.bottom - 2);
  CRect text(r.left + h + 2, r.top + 2, r.right - 2, r.bottom - 2);
  const bool enabled = IsWindowEnabled() != FALSE;
  // Both branches yield the colour in force before drawing, since SetTextColor returns the
  // previous one; it is put back after the caption.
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
    // An indexed colour has to go through the host's palette, while other colours carry their own
    // components. A disabled button gets only a grey frame, with no fill.
    const COLORREF fill = m_color.isByACI() ? COLORREF(zcedGetRGB(m_color.colorIndex()))
                                            : RGB(m_color.red(), m_color.green(), m_color.blue());
    dc->FillSolidRect(&inside, fill);
  } else {
    dc->FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
  }
}
