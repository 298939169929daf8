// The layer and style list: owner-drawn rows with colour swatches and
// tooltips for cut-off cells, and the control library's colour notation.
#include <foundation/KxBsLayersListCtrl.h>

#include <db/CmColorNames.h>
#include <db/CmEntityColor.h>
#include <gdi/DC.h>
#include <gdi/SystemColors.h>

#include <algorithm>
#include <cwchar>

namespace {

// Non-client button messages the platform headers do not name.
constexpr UINT kNcLButtonUp = 0x00A2;
constexpr UINT kNcRButtonDown = 0x00A4;
constexpr UINT kNcRButtonUp = 0x00A5;
constexpr UINT kNcMButtonDown = 0x00A7;
constexpr UINT kNcMButtonUp = 0x00A8;

// The runtime's lenient integer reading: leading spaces, a sign, digits;
// anything else ends the number.
int LeadingInt(const wchar_t* text) {
  // Null reads as 0, as does text without leading digits. "257abc" gives 257 and "  -12x" gives
  // -12.
  if (text == nullptr) return 0;
  while (*text == L' ' || (*text >= L'\t' && *text <= L'\r')) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long v = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    v = v * 10 + (*text - L'0');
    // Once past the limit, v is set back to 0x80000000 on every further digit, so the 64-bit
    // product cannot overflow however long the text is. The result then ends as 2147483647, or as
    // -2147483648 with a minus sign.
    if (v > 0x7FFFFFFFLL) v = 0x80000000LL;  // saturate; the exact value no longer matters
  }
  return static_cast<int>(negative ? -v : std::min<long long>(v, 0x7FFFFFFF));
}

// By layer and by block have no colour of their own here, so they show as white. The looked-up
// value holds red in its high byte and COLORREF holds it in the low one, hence the repacking:
// 0xFF8000 becomes RGB(255, 128, 0).
COLORREF SwatchColor(const ZcCmColor& color) {
  if (color.isByLayer() || color.isByBlock()) return RGB(255, 255, 255);
  if (color.isByACI()) {
    const std::uint32_t rgb = ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(color.colorIndex()));
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return RGB(color.red(), color.green(), color.blue());
}

}  // namespace

BEGIN_MESSAGE_MAP(KxBsLayersListCtrl, CListCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

KxBsLayersListCtrl::KxBsLayersListCtrl() = default;

KxBsLayersListCtrl::~KxBsLayersListCtrl() = default;

// ---------------------------------------------------------------------------
// Colour notation

CString KxBsLayersListCtrl::ColorToText(const ZcCmColor& color) {
  CString text;
  // Both names are needed for the "book|colour" form, which ColorFromText splits at the bar and
  // looks up again. Otherwise the display name is written.
  if (color.hasBookName() && color.hasColorName())
    text.Format(L"%s|%s", color.bookName(), color.colorName());
  else
    text.Format(L"%s", color.colorNameForDisplay().GetString());
  return text;
}

// Tries the notations in a fixed order and returns the first that fits: localised name, 257, index
// name, RGB name, then book and colour. Text that fits none becomes by layer, so callers get a
// usable colour without an error result.
ZcCmColor KxBsLayersListCtrl::ColorFromText(const CString& input) {
  CString text = input;
  const wchar_t* names[9] = {};
  if (zccmGetLocalizedColorNames(names)) {
    for (int i = 0; i < 9; ++i) {
      if (names[i] != nullptr && text.CompareNoCase(names[i]) == 0) {
        // A localised name is rewritten as its index, so the numeric readers below handle it. The
        // position in the table is the index, except that entry 8 means by layer: position 1 gives
        // "1", position 8 gives "256".
        text.Format(L"%d", i == 8 ? 256 : i);
        break;
      }
    }
  }
  ZcCmColor color;
  // By block is stored as index 0, so its written form 257 is translated before the index reader
  // sees the text.
  if (LeadingInt(text.GetString()) == 257) {
    color.setColorIndex(0);
    return color;
  }
  if (zccmGetColorFromACIName(color, text.GetString())) return color;
  if (zccmGetColorFromRGBName(color, text.GetString())) return color;
  // The first bar separates the parts, so "A|B|C" is looked up as book "A" and colour "B|C".
  const int bar = text.Find(L'|');
  if (bar >= 0) {
    const CString book = text.Left(bar);
    const CString name = text.Mid(bar + 1);
    if (zccmGetColorFromColorBookName(color, book.GetString(), name.GetString())) return color;
  }
  // A fresh object is used, so the fallback does not depend on what the failed readers left in
  // color.
  ZcCmColor byLayer;
  byLayer.setColorIndex(256);
  return byLayer;
}

// ---------------------------------------------------------------------------
// Colour columns and cut-off flags

void KxBsLayersListCtrl::AddColorColumn(int column) {
  // Negative and repeated columns are ignored, so a column can be registered more than once
  // without effect.
  if (column >= 0 && !IsColorColumn(column)) m_colorColumns.Add(UINT(column));
}

bool KxBsLayersListCtrl::IsColorColumn(int column) const {
  for (INT_PTR i = 0; i < m_colorColumns.GetSize(); ++i)
    if (int(m_colorColumns[i]) == column) return true;
  return false;
}

bool KxBsLayersListCtrl::IsCellCutOff(int row, int column) const {
  if (row < 0 || column < 0) return false;
  // The flags form one flat list, row after row, with kTrackedColumns places per row. A column
  // must stay below that number to have a place of its own. A cell past the end of the list has
  // not been measured yet and counts as not cut off.
  const INT_PTR at = INT_PTR(row) * kTrackedColumns + column;
  if (at >= m_cutOff.GetCount()) return false;
  return m_cutOff.GetAt(m_cutOff.FindIndex(at));
}

void KxBsLayersListCtrl::SetCutOff(int row, int column, bool cut) {
  if (row < 0 || column < 0) return;
  // The list grows on demand, with false for the cells in between, because FindIndex must find an
  // existing node for SetAt.
  const INT_PTR at = INT_PTR(row) * kTrackedColumns + column;
  while (m_cutOff.GetCount() <= at) m_cutOff.AddTail(false);
  m_cutOff.SetAt(m_cutOff.FindIndex(at), cut);
}

// ---------------------------------------------------------------------------
// Window

void KxBsLayersListCtrl::CreateToolTip() {
  // Needs the list's own window and does nothing once the tooltip exists, so repeated calls are
  // harmless.
  if (m_toolTip.GetSafeHwnd() == nullptr && GetSafeHwnd() != nullptr) m_toolTip.Create(this, TTS_ALWAYSTIP);
}

// MFC calls this both for a newly created control and for one attached from a dialog, so the
// tooltip is set up either way.
void KxBsLayersListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  CreateToolTip();
}

BOOL KxBsLayersListCtrl::PreTranslateMessage(MSG* pMsg) {
  if (m_toolTip.GetSafeHwnd() != nullptr && pMsg != nullptr) {
    switch (pMsg->message) {
      case WM_NCLBUTTONDOWN:
      case kNcLButtonUp:
      case kNcRButtonDown:
      case kNcRButtonUp:
      case kNcMButtonDown:
      case kNcMButtonUp:
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        // The tooltip control sees only the messages relayed to it; it times its appearance by the
        // mouse moves and hides on clicks. The message still continues to the base class.
        m_toolTip.RelayEvent(pMsg);
        break;
      default:
        break;
    }
  }
  return CListCtrl::PreTranslateMessage(pMsg);
}

void KxBsLayersListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  LVHITTESTINFO info{};
  info.pt = point;
  SubItemHitTest(&info);
  // A click beside the rows keeps the selection.
  if (info.iItem < 0) return;
  CListCtrl::OnLButtonDown(flags, point);
}

void KxBsLayersListCtrl::UpdateToolTips() {
  if (m_toolTip.GetSafeHwnd() == nullptr) return;
  // Ids run from 1 without gaps, so the tool count is also the highest id and counting down
  // removes them all.
  for (int id = m_toolTip.GetToolCount(); id >= 1; --id) m_toolTip.DelTool(this, UINT_PTR(id));
  m_nToolId = 1;
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header != nullptr ? header->GetItemCount() : 0;
  const int rows = GetItemCount();
  for (int row = 0; row < rows; ++row) {
    CRect bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) continue;
    // Cell edges are summed from the column widths, as in DrawItem, so the tool areas line up with
    // the drawn cells.
    int left = bounds.left;
    for (int column = 0; column < columns; ++column) {
      const CRect cell(left, bounds.top, left + GetColumnWidth(column), bounds.bottom);
      left = cell.right;
      // A cell that fits still gets a tool, with empty text, and uses up an id.
      const CString text = IsCellCutOff(row, column) ? GetItemText(row, column) : CString();
      m_toolTip.AddTool(this, text.GetString(), &cell, UINT_PTR(m_nToolId++));
    }
  }
  m_toolTip.Activate(TRUE);
}

// ---------------------------------------------------------------------------
// Drawing

void KxBsLayersListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  // Saved because the context belongs to the caller; FillSolidRect also changes the background
  // colour, so both are restored at the end.
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBk = dc->GetBkColor();
  const CRect rowRect(dis->rcItem);
  if (dis->itemState & ODS_SELECTED) {
    dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    dc->FillSolidRect(&rowRect, ::GetSysColor(COLOR_HIGHLIGHT));
  } else {
    dc->FillSolidRect(&rowRect, dc->GetBkColor());
  }
  const int row = int(dis->itemID);
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header != nullptr ? header->GetItemCount() : 0;
  int left = rowRect.left;
  for (int column = 0; column < columns; ++column) {
    const CRect cell(left, rowRect.top, left + GetColumnWidth(column), rowRect.bottom);
    left = cell.right;
    const CString text = GetItemText(row, column);
    int textLeft = cell.left + 3;
    if (IsColorColumn(column)) {
      CRect swatch(textLeft, rowRect.top + 3, textLeft + 8, rowRect.bottom - 3);
      // The swatch is normally 8 pixels wide. In a cell 10 wide starting at 0, textLeft is 3 and
      // only 7 pixels remain, so the right edge moves to 7. In a cell 4 wide the swatch shrinks to
      // nothing and the frame is left out.
      if (cell.right - textLeft < 9) swatch.right = std::max(textLeft, cell.right - 3);
      const ZcCmColor color = ColorFromText(text);
      dc->FillSolidRect(&swatch, SwatchColor(color));
      if (swatch.Width() > 0) {
        CRect frame = swatch;
        frame.InflateRect(1, 1);
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&frame, &black);
      }
      // Text starts 3 pixels after the swatch, but not beyond the cell: in a cell from 100 to 180
      // the swatch covers 103 to 111 and the text starts at 114.
      textLeft = std::min(swatch.right + 3, int(cell.right));
    }
    const CSize extent = dc->GetTextExtent(text);
    // Measured against the room left after the swatch, so a 60 pixel text with 50 pixels free is
    // flagged. UpdateToolTips reads the flag to decide which cells get their full text.
    SetCutOff(row, column, extent.cx > cell.right - textLeft);
    CRect textRect(textLeft, rowRect.top, cell.right, rowRect.bottom);
    dc->DrawText(text, &textRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  // Rebuilding waits for the last row, so it is not repeated for each row drawn and uses the flags
  // just recorded.
  if (row == GetItemCount() - 1) UpdateToolTips();
}
