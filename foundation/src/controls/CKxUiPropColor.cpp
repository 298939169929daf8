// The colour item of the property grid. (The line-type and line-weight items,
// which open pick dialogs, are in the dialogs area.)
#include <foundation/CKxUiPropColor.h>
#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/KxBsLayersListCtrl.h>
#include <foundation/KxBsServices.h>

#include "CKxUiPropInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/ColorDialog.h>
#include <ed/ColorSettings.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CKxUiPropColor, CKxUiProp)

using kxbs::ui::FirstOf;

// ---------------------------------------------------------------------------
// Colour

CKxUiPropColor::CKxUiPropColor(const CString& name, const ZcCmColor& color, BOOL allowMetaColors,
                               const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(long(AcadToRGB(color))), description, data),
      m_bAllowMetaColors(allowMetaColors ? 1 : 0),
      m_rgb(AcadToRGB(color)),
      m_color(color) {
  EnableButton();
}

CKxUiPropColor::CKxUiPropColor(const CString& name, const DWORD& rgb, BOOL allowMetaColors,
                               const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(long(rgb)), description, data), m_bAllowMetaColors(allowMetaColors ? 1 : 0), m_rgb(rgb) {
  // The DWORD holds red in its low byte, as a COLORREF does, so 0x0000FF is pure red.
  m_color.setRGB(std::uint8_t(rgb & 0xFF), std::uint8_t((rgb >> 8) & 0xFF), std::uint8_t((rgb >> 16) & 0xFF));
  EnableButton();
}

CKxUiPropColor::~CKxUiPropColor() = default;

DWORD CKxUiPropColor::AcadToRGB(ZcCmColor color) {
  // ByLayer and ByBlock carry no colour of their own, so they are shown as white.
  if (color.isByLayer() || color.isByBlock()) return 0xFFFFFF;
  // Index 7 is asked of zcedGetRGB instead of the fixed table used for the other indexes below.
  if (color.isByACI() && color.colorIndex() == 7) return zcedGetRGB(7) & 0xFFFFFF;
  const ZcCmEntityColor entity = color.entityColor();
  std::uint32_t rrggbb = 0xFFFFFF;
  if (entity.isByColor()) {
    rrggbb = (std::uint32_t(entity.red()) << 16) | (std::uint32_t(entity.green()) << 8) | entity.blue();
  } else if (entity.isByACI()) {
    rrggbb = ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(entity.colorIndex()));
  }
  // Red and blue change places here, from 0xRRGGBB to the COLORREF order: 0xFF8000 becomes
  // 0x0080FF.
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

DWORD CKxUiPropColor::GetColor(int) const { return FirstOf(this)->m_rgb; }

ZcCmColor CKxUiPropColor::GetAcadColor() const { return FirstOf(this)->m_color; }

// Both SetColor overloads end here, after m_color and m_rgb have been set as a pair. The varies
// state must be cleared before the editor is refilled, or FormatProperty would return the varies
// text instead of the new colour.
void CKxUiPropColor::AfterColorChange() {
  m_bVaries = FALSE;
  if (m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) {
    CRect r = m_Rect;
    r.DeflateRect(0, 1);
    m_pGrid->InvalidateRect(&r);
  }
  if (kxbs::ui::EditorOpen(m_pEdit)) kxbs::ui::SetEditorText(m_pEdit, FormatProperty());
}

void CKxUiPropColor::SetColor(DWORD rgb) {
  m_rgb = rgb;
  const int r = int(rgb & 0xFF), g = int((rgb >> 8) & 0xFF), b = int((rgb >> 16) & 0xFF);
  m_color.setRGB(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
  CString colourName;
  colourName.Format(L"%i,%i,%i", r, g, b);
  m_color.setNames(colourName, nullptr);
  AfterColorChange();
}

void CKxUiPropColor::SetColor(ZcCmColor color) {
  m_color = color;
  m_rgb = AcadToRGB(color);
  AfterColorChange();
}

CString CKxUiPropColor::FormatProperty() {
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  return KxBsLayersListCtrl::ColorToText(m_color);
}

void CKxUiPropColor::OnDrawValue(CDC* pDC, CRect rect) {
  if (m_bVaries || pDC == nullptr) {
    CKxUiProp::OnDrawValue(pDC, rect);
    return;
  }
  const int h = rect.Height();
  CRect text = rect;
  // The text moves right by one row height to leave room for the square swatch drawn below.
  text.left += h;
  CKxUiProp::OnDrawValue(pDC, text);
  CRect swatch(rect.left + 3, rect.top, rect.left + 3 + h, rect.bottom);
  swatch.DeflateRect(1, 1);
  swatch.top += 1;
  if (swatch.Width() < m_Rect.Width()) {
    pDC->FillSolidRect(&swatch, m_rgb);
    pDC->Draw3dRect(&swatch, RGB(0, 0, 0), RGB(0, 0, 0));
  }
}

BOOL CKxUiPropColor::OnEdit(LPPOINT) {
  // TRUE is returned on each path of this method, so the result does not tell whether an editor
  // was opened; m_bInPlaceEditing is set only at the end, when one was.
  if (!m_bAllowEdit || m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return TRUE;
  CKxUiPropManager* g = m_pGrid;
  const int h = m_Rect.Height();
  m_ButtonRect = m_Rect;
  m_ButtonRect.top += 1;
  m_ButtonRect.left = m_Rect.right - h;
  CRect edit = m_Rect;
  // The editor starts after the swatch, which is not drawn while the values vary. In a cell from
  // 100 to 200 of height 20, the button starts at 180 and the edit runs from 125 to 180, or from
  // 105 when the values vary.
  edit.left += 5 + (m_bVaries ? 0 : h);
  edit.right = m_ButtonRect.left;
  const CRect list = g->GetListRect();
  CRect clip;
  // The intersection keeps the editor inside the list area when the cell reaches beyond it. The
  // top is then set from the cell again, whatever the intersection gave.
  clip.IntersectRect(&edit, &list);
  clip.top = m_Rect.top + 2;
  clip.left -= 1;
  DWORD style = WS_CHILD | WS_VISIBLE | ES_NOHIDESEL | ES_AUTOHSCROLL;
  if (!m_bEnabled) style |= ES_READONLY;
  auto* pEdit = new CKxUiPropInplaceEdit;
  if (!pEdit->Create(style, clip, g, kxbs::ui::kInplaceId)) {
    delete pEdit;
    return TRUE;
  }
  m_pEdit = pEdit;
  pEdit->SetWindowText(FormatProperty());
  g->SetWndFont(pEdit, m_EditFont);
  pEdit->SetFocus();
  m_bInPlaceEditing = TRUE;
  return TRUE;
}

BOOL CKxUiPropColor::OnUpdateValue() {
  if (!kxbs::ui::EditorOpen(m_pEdit)) return TRUE;
  CString text;
  m_pEdit->GetWindowText(text);
  // Empty text, or text equal to what is already shown, changes nothing, so merely closing the
  // editor does not parse the colour again or end the varies state.
  if (text == FormatProperty() || text.IsEmpty()) return TRUE;
  const DWORD before = m_rgb;
  m_color = KxBsLayersListCtrl::ColorFromText(text);
  m_rgb = AcadToRGB(m_color);
  m_bVaries = FALSE;
  if (m_rgb != before && m_pGrid != nullptr) m_pGrid->OnPropertyChanged(this);
  return TRUE;
}

void CKxUiPropColor::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  m_bButtonPressed = TRUE;
  // A mouse capture still held from the click would keep mouse input from the dialog, so it is
  // released first.
  if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
  // The dialog works on a copy, so cancelling leaves m_color and m_rgb untouched.
  ZcCmColor chosen = m_color;
  ZcCmColor current;
  current.setRGB(std::uint8_t(m_rgb & 0xFF), std::uint8_t((m_rgb >> 8) & 0xFF), std::uint8_t((m_rgb >> 16) & 0xFF));
  const bool ok = zcedSetColorDialogTrueColor(chosen, m_bAllowMetaColors != 0, current, 7);
  // The pressed flag must be down before SetColor or Invalidate asks for a redraw, or the button
  // would be painted pressed again.
  m_bButtonPressed = FALSE;
  if (ok) {
    SetColor(chosen);
  } else {
    Invalidate();
  }
}

CKxUiProp* CKxUiPropColor::GetCopy() {
  auto* copy = new CKxUiPropColor(m_strName, m_color, m_bAllowMetaColors, m_strDescription, m_dwData);
  // The constructor derives m_rgb from m_color, so the source's own m_rgb is put back over it
  // before the shared fields are copied.
  copy->m_rgb = m_rgb;
  SetCopy(copy);
  return copy;
}
