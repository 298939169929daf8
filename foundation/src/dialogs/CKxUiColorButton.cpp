/*
 * Draws an owner-drawn push button that shows a colour index as a swatch with a caption, and lets
 * the user change it in a dialog. The index runs from 0 to 257, where 0, 256 and 257 are logical
 * values without a colour of their own. A click reaches the control as a reflected notification,
 * opens the dialog and, on OK, stores the index, repaints and tells the owner by message. The
 * border uses system colours cached in the object, so they are read again when the system colours
 * change.
 */
#include <foundation/CKxUiColorButton.h>

#include <foundation/KxBsDlgSelectColor.h>
#include <foundation/KxBsServices.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <ed/ColorSettings.h>
#include <gdi/DC.h>
#include <gdi/SystemColors.h>
#include <mfc/GdiTypes.h>
#include <mfc/MessageQueue.h>
#include <mfc/PropertySheet.h>

CKxUiColorButton::CKxUiColorButton() { ReadSysColors(); }

CKxUiColorButton::~CKxUiColorButton() = default;

void CKxUiColorButton::ReadSysColors() {
  m_crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  m_crLight = GetSysColor(COLOR_3DLIGHT);
  m_crDarkShadow = GetSysColor(COLOR_3DDKSHADOW);
  m_crShadow = GetSysColor(COLOR_BTNSHADOW);
  m_crFace = GetSysColor(COLOR_BTNFACE);
}

void CKxUiColorButton::SetColor(int index) {
  // Anything outside 0 to 257 falls back to 256, so both -1 and 300 become 256. The owner is not
  // told; that happens only after a choice in the dialog.
  m_nColor = index >= 0 && index <= 257 ? index : 256;
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CKxUiColorButton::EnableLogical(BOOL on) {
  m_bLogical = on ? 1 : 0;
  // With logical values off, a logical index held so far has to give way to a real one, and 1 is
  // taken. Nothing is redrawn here.
  if (!on && (m_nColor == 0 || m_nColor == 256 || m_nColor == 257)) m_nColor = 1;
}

void CKxUiColorButton::EnableByEntity(BOOL on) {
  m_bByEntity = on ? 1 : 0;
  // Only 257 depends on this switch; it falls back to 256, which stays allowed.
  if (!on && m_nColor == 257) m_nColor = 256;
}

CString CKxUiColorButton::ColorText(int index) {
  switch (index) {
    case 256: return kxbs::ui::LoadUiString(1001);
    case 0: return kxbs::ui::LoadUiString(1002);
    case 257: return kxbs::ui::LoadUiString(1003);
    default: return kxbs::ui::FormatUiString(1004, index);
  }
}

// The swatch is nearly square, sized by the height, and the text takes the rest. A client area of
// 100 by 24 gives h = 19, a swatch from (4, 4) to (21, 19) and text from (23, 4) to (95, 19).
void CKxUiColorButton::CalcLayout(const CRect& client, CRect& swatch, CRect& text) {
  const int l = client.left + 2, t = client.top + 2, r = client.right - 3, b = client.bottom - 3;
  const int h = b - t;
  swatch = CRect(l + 2, t + 2, l + h, b - 2);
  text = CRect(l + h + 2, t + 2, r - 2, b - 2);
}

// Draws the edges from the inside outwards and changes r on the way, so callers pass a copy if
// they still need the rectangle.
void CKxUiColorButton::Border(CDC* dc, CRect& r, bool risen) {
  const DWORD ex = m_hWnd != nullptr ? GetExStyle() : 0;
  const bool staticEdge = (ex & WS_EX_STATICEDGE) != 0;
  const bool modal = (ex & WS_EX_DLGMODALFRAME) != 0;
  if (staticEdge || modal) {
    // One of the two styles gives an inset of 2 and both give 3, room for the extra edges drawn
    // further down.
    const int d = 1 + (staticEdge ? 1 : 0) + (modal ? 1 : 0);
    r.left += d;
    r.top += d;
  } else {
    r.DeflateRect(1, 1);
  }
  dc->Draw3dRect(&r, risen ? m_crLight : m_crDarkShadow, risen ? m_crShadow : m_crLight);
  r.InflateRect(1, 1);
  dc->Draw3dRect(&r, risen ? m_crHighlight : m_crShadow, risen ? m_crDarkShadow : m_crHighlight);
  if (modal) {
    dc->Draw3dRect(&r, m_crShadow, m_crFace);
    r.left -= 1;
    r.top -= 1;
    r.right -= staticEdge ? 2 : 1;
    r.bottom -= staticEdge ? 2 : 1;
    dc->Draw3dRect(&r, m_crDarkShadow, m_crDarkShadow);
  }
  if (staticEdge) {
    if (modal) {
      r.InflateRect(1, 1);
    } else {
      r.left -= 1;
      r.top -= 1;
    }
    dc->Draw3dRect(&r, m_crShadow, m_crHighlight);
  }
}

void CKxUiColorButton::DrawRisenBorder(CRect& rect) {
  CClientDC dc(this);
  Border(&dc, rect, true);
}

void CKxUiColorButton::DrawSunkenBorder(CRect& rect) {
  CClientDC dc(this);
  Border(&dc, rect, false);
}

void CKxUiColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  CRect r;
  GetClientRect(&r);
  // The border code alters its rectangle, while the layout below needs the untouched client area.
  CRect border = r;
  DrawRisenBorder(border);
  const bool enabled = IsWindowEnabled() != FALSE;
  if (!enabled) dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect swatch, text;
  CalcLayout(r, swatch, text);
  dc->SetBkMode(TRANSPARENT);
  CString caption = ColorText(m_nColor);
  dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (enabled) {
    dc->FrameRect(&swatch, CBrush::FromHandle(HBRUSH(GetStockObject(BLACK_BRUSH))));
    CRect fill = swatch;
    fill.DeflateRect(1, 1);
    // Logical indices have no RGB value to look up, so their swatch shows colour 255; the caption
    // tells them apart.
    const int shown = m_nColor == 0 || m_nColor == 256 || m_nColor == 257 ? 255 : m_nColor;
    dc->FillSolidRect(&fill, COLORREF(zcedGetRGB(shown)));
  } else {
    dc->FrameRect(&swatch, CBrush::FromHandle(HBRUSH(GetStockObject(GRAY_BRUSH))));
  }
}

void CKxUiColorButton::OnClicked() {
  kxbs::ResourceSwitch resources;
  KxBsDlgSelectColor dlg(this);
  dlg.m_bByEntity = m_bByEntity;
  dlg.m_bLogical = m_bLogical;
  dlg.m_nColorIndex = m_nColor;
  if (dlg.DoModal() == IDOK) {
    const int index = dlg.m_nColorIndex;
    m_nColor = index >= 0 && index <= 257 ? index : 256;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
    // Sent, not posted, and after m_nColor is set, so the owner can already read the new colour
    // while handling it. A cancelled dialog sends nothing.
    if (owner != nullptr) owner->SendMessage(KXUI_COLOR_CHANGED, WPARAM(m_nColor), 0);
  }
  // On a property page of a sheet over the main frame the nested dialog has
  // enabled the frame again on closing; the sheet must stay modal.
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
    CWnd* sheet = parent->GetParent();
    CWnd* frame = AfxGetMainWnd();
    if (sheet != nullptr && frame != nullptr && sheet->GetParent() == frame) {
      frame->EnableWindow(FALSE);
      sheet->EnableWindow(TRUE);
    }
  }
}

BOOL CKxUiColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    // TRUE ends the handling of the reflected click, so the parent's own BN_CLICKED handler does
    // not run; owners listen for KXUI_COLOR_CHANGED.
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CKxUiColorButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_SYSCOLORCHANGE) {
    const BOOL r = CButton::OnWndMsg(message, wParam, lParam, pResult);
    ReadSysColors();
    return r;
  }
  if (message == WM_ENABLE) {
    const LRESULT r = DefWindowProc(message, wParam, lParam);
    if (pResult != nullptr) *pResult = r;
    // DrawItem paints a disabled button with grey text and no filled swatch, so the change of
    // state needs a repaint.
    Invalidate();
    return TRUE;
  }
  return CButton::OnWndMsg(message, wParam, lParam, pResult);
}
