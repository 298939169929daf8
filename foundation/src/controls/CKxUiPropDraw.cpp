// CKxUiProp: how an item draws its cells, buttons and boxes, and how it
// opens its in-place editors and answers clicks, double clicks, list choices
// and typed characters.
#include "CKxUiInternal.h"
#include "CKxUiPropInternal.h"

#include <foundation/CKxUiProp.h>
#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/KxBsServices.h>

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>

#include <algorithm>
#include <cwctype>
#include <fstream>

using kxbs::ui::Palette;

namespace {

constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
// Limits how many numbers OnEdit puts in a drop-down, so a very wide range does not fill the list
// without end.
constexpr int kMaxRangeEntries = 10000;

bool IsTextType(VARTYPE vt) {
  return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_BSTR;
}
bool IsEditorType(VARTYPE vt) { return IsTextType(vt) || vt == VT_BOOL; }

// A number in the value's own type (a text for non-numeric types).
_variant_t NumberOfType(VARTYPE vt, long n) {
  switch (vt) {
    case VT_I2: return _variant_t(short(n));
    case VT_R4: return _variant_t(float(n));
    case VT_R8: return _variant_t(double(n));
    case VT_BSTR: {
      CString s;
      s.Format(L"%ld", n);
      return _variant_t(s);
    }
    // Only VT_BSTR gives a text. A type not listed here becomes a VT_I4 number.
    default: return _variant_t(long(n));
  }
}

// LineTo leaves out the end point itself, which is why callers add one pixel where the last one
// must show.
void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// A filled triangle of n lines: vertical lines for left/right, horizontal
// lines for down.
void Triangle(CDC* dc, CPoint tip, int n, int direction, COLORREF color) {
  if (n <= 0) return;
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  // Line i is 2i + 1 pixels long, so n = 3 draws lines of 1, 3 and 5 pixels going away from the
  // tip. A size of zero or less has already returned, which happens for very low buttons.
  for (int i = 0; i < n; ++i) {
    switch (direction) {
      case 0:  // left: the tip at the left, growing to the right
        Line(dc, tip.x + i, tip.y - i, tip.x + i, tip.y + i + 1);
        break;
      case 1:  // right
        Line(dc, tip.x - i, tip.y - i, tip.x - i, tip.y + i + 1);
        break;
      default:  // down: the tip at the bottom
        Line(dc, tip.x - i, tip.y - i, tip.x + i + 1, tip.y - i);
        break;
    }
  }
  dc->SelectObject(old);
}

// A whole bitmap stretched into (x, y, w, h).
void StretchBitmap(CDC* dc, int x, int y, int w, int h, HBITMAP bitmap) {
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return;
  CBitmap* old = mem.SelectObject(CBitmap::FromHandle(bitmap));
  BITMAP info{};
  ::GetObject(bitmap, sizeof info, &info);
  dc->StretchBlt(x, y, w, h, &mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // The old bitmap is selected back so that the caller's bitmap is not left tied to this temporary
  // DC when it is destroyed.
  mem.SelectObject(old);
}

// Draws an item image over `rect` moved one pixel up: a bitmap stretched to
// the rectangle's size, else an icon drawn at that size.
void DrawImage(CDC* dc, const CRect& rect, HBITMAP bitmap, HICON icon) {
  if (bitmap != nullptr) {
    StretchBitmap(dc, rect.left, rect.top - 1, rect.Width(), rect.Height(), bitmap);
  } else if (icon != nullptr) {
    ::DrawIconEx(dc->GetSafeHdc(), rect.left, rect.top - 1, icon, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

void CKxUiProp::OnDrawName(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  const CKxUiPropManager* g = m_pGrid;
  auto& pal = Palette();
  const bool selected = IsSelected() != FALSE;
  const bool styled = g->IsAcadStyle() != FALSE;
  const bool single = g->GetScrollMode() == 0;
  // Group rows in the Acad style get neither a frame nor the selection line.
  if (!(m_bGroup && styled)) {
    const CRect frame(rect.left, rect.top, rect.right + 2, rect.bottom + 1);
    const COLORREF c = (selected && styled && single) ? pal.highlight : g->GetGridLineColor();
    pDC->Draw3dRect(&frame, c, c);
    if (g->m_bSelectionMark && styled && single) {
      CPen pen(PS_SOLID, 1, pal.highlight);
      CPen* old = pDC->SelectObject(&pen);
      Line(pDC, frame.left, frame.top, frame.right, frame.top);
      pDC->SelectObject(old);
    }
  }
  // The text colour is saved because the DC belongs to the caller; it is put back at the end
  // whichever branches ran.
  const COLORREF oldText = pDC->GetTextColor();
  if (selected && !(m_bGroup && g->IsVSDotNetLook())) {
    CRect fill = rect;
    // The fill starts one pixel lower so that it does not cover the top line of the frame just
    // drawn.
    fill.top += 1;
    pDC->FillRect(&fill, &pal.highlightBrush);
    pDC->SetTextColor(pal.highlightText2);
  }
  CRect text = rect;
  text.DeflateRect(4, 0);
  const CString name = GetName();
  pDC->DrawText(name, &text, kTextFormat);
  const CSize extent = pDC->GetTextExtent(name);
  // Whether the name fits is known only with the DC's font, so the flag is refreshed on each draw
  // and describes the last width drawn.
  m_bNameTruncated = extent.cx > text.Width() ? TRUE : FALSE;
  // A selected group in this look was not filled above; it gets a focus rectangle around its name
  // instead. With a row height of 20 and a text height of 14 the rectangle starts 3 pixels below
  // the row's top, and its right edge stops near the cell's when the name is too long.
  if (selected && m_bGroup && g->IsVSDotNetLook() && !styled) {
    const int top = rect.top + (rect.Height() - extent.cy) / 2;
    CRect focus(text.left, top, std::min(int(rect.right), int(text.left) + int(extent.cx)), top + extent.cy);
    focus.InflateRect(2, 0);
    pDC->SetTextColor(pal.highlightText);
    pDC->DrawFocusRect(&focus);
  }
  pDC->SetTextColor(oldText);
}

void CKxUiProp::OnDrawValue(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || m_pParent == nullptr || pDC == nullptr) return;
  const CKxUiPropManager* g = m_pGrid;
  auto& pal = Palette();
  // A cell takes its enabled and selected looks from its parent row, not from its own flags.
  const CKxUiProp* row = m_pParent;
  CRect fill = rect;
  fill.top += 1;
  pDC->FillSolidRect(&fill, row->m_bEnabled ? pal.buttonHighlight : g->GetBackColor());
  const bool styled = g->IsAcadStyle() != FALSE;
  const bool single = g->GetScrollMode() == 0;
  const CRect frame(rect.left + 1, rect.top, rect.right + 1, rect.bottom + 1);
  const COLORREF c = (row->IsSelected() && styled && single) ? pal.highlight : g->GetGridLineColor();
  pDC->Draw3dRect(&frame, c, c);
  if (g->m_bSelectionMark && styled && single) {
    CPen pen(PS_SOLID, 1, pal.highlight);
    CPen* old = pDC->SelectObject(&pen);
    Line(pDC, frame.left, frame.top, frame.right, frame.top);
    pDC->SelectObject(old);
  }
  // The focus cell of the selected row gets a dotted rectangle and no text, and its
  // m_bValueTruncated stays as the last text draw left it.
  const bool focusCell = g->GetFocusCell() == this && g->m_pSel == row && !g->IsVSDotNetLook();
  if (!focusCell) {
    CRect text = rect;
    text.DeflateRect(4, 0);
    const CString value = FormatProperty();
    pDC->DrawText(value, &text, kTextFormat);
    m_bValueTruncated = pDC->GetTextExtent(value).cx > text.Width() ? TRUE : FALSE;
    return;
  }
  CRect dotted(rect.left + 5, rect.top + 3, rect.right - 3, rect.bottom - 3);
  pDC->DrawFocusRect(&dotted);
}

void CKxUiProp::OnDrawButton(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  auto& pal = Palette();
  pDC->FillRect(&rect, &pal.faceBrush);
  // The arrow size follows the height: 18 pixels give 18 / 3 - 2 = 4 lines, while 8 pixels give 0
  // and no arrow at all.
  const int n = rect.Height() / 3 - 2;
  // Point and coordinate buttons return before the border code, so they look the same pressed or
  // not.
  if (m_bPoint || m_bCoord) {
    // The grid's point-pick image, stretched over the button.
    const HBITMAP point = HBITMAP(m_pGrid->m_PointBitmap.GetSafeHandle());
    if (point != nullptr) StretchBitmap(pDC, rect.left - 2, rect.top + 1, rect.Width(), rect.Height(), point);
    return;
  }
  if (m_bRangeMode) {
    const int mid = rect.left + rect.Width() / 2;
    CPen pen(PS_SOLID, 1, pal.darkShadow);
    CPen* old = pDC->SelectObject(&pen);
    Line(pDC, mid, rect.top, mid, rect.bottom);
    pDC->SelectObject(old);
    const int cy = rect.top + rect.Height() / 2;
    // Each tip is placed so that its triangle sits in the middle of its half. For a button 36 wide
    // and 18 high, mid is 18 and n is 4: the left tip is at 7 and covers 7 to 10, the right tip is
    // at 29 and covers 26 to 29.
    Triangle(pDC, CPoint(rect.left + (mid - rect.left - n) / 2, cy), n, 0, pal.buttonText);
    Triangle(pDC, CPoint(mid + (rect.right - mid + n) / 2, cy), n, 1, pal.buttonText);
  } else if (m_hButtonBmp != nullptr || m_hButtonIcon != nullptr) {
    DrawImage(pDC, rect, m_hButtonBmp, m_hButtonIcon);
  } else if (m_dwFlags & 1) {
    Triangle(pDC, CPoint(rect.left + rect.Width() / 2, rect.top + (rect.Height() + n) / 2), n, 2, pal.buttonText);
  } else {
    const COLORREF oldText = pDC->SetTextColor(pal.buttonText);
    CRect text = rect;
    pDC->DrawText(L"...", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldText);
    if (m_pGrid->IsFocused()) {
      CRect focus(rect.left + 2, rect.top + 2, rect.right - 3, rect.bottom - 3);
      pDC->DrawFocusRect(&focus);
    }
  }
  if (m_bButtonPressed) {
    // A range button marks only the pressed half, as told by m_bRightHalf; other buttons swap the
    // light and dark edges of the whole frame.
    if (m_bRangeMode) {
      const int mid = rect.left + rect.Width() / 2;
      CPen pen(PS_SOLID, 1, m_bRightHalf ? pal.greyText : RGB(255, 255, 255));
      CPen* old = pDC->SelectObject(&pen);
      if (m_bRightHalf) Line(pDC, mid + 1, rect.top, mid + 1, rect.bottom - 1);
      else Line(pDC, mid, rect.top, mid, rect.bottom);
      pDC->SelectObject(old);
    } else {
      pDC->Draw3dRect(&rect, pal.darkShadow, pal.buttonHighlight);
    }
  } else if (!m_bRangeMode) {
    pDC->Draw3dRect(&rect, pal.buttonHighlight, pal.darkShadow);
  }
}

void CKxUiProp::OnDrawExpandBox(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  if (!m_pGrid->IsAcadStyle()) {
    OnDrawExpandBoxCKxUi(pDC, rect);
    return;
  }
  while (rect.Width() > 10) rect.DeflateRect(1, 0);
  // The loop above has taken one pixel from each side until at most 10 remain, so 15 becomes 9.
  // Each mark drawn below is 8 pixels wide and fits in that.
  CPen pen(PS_SOLID, 2, Palette().buttonText);
  CPen* old = pDC->SelectObject(&pen);
  const int x = rect.left;
  int y = rect.top + rect.Height() / 4;
  // The mark is drawn twice, 4 pixels apart, giving a double arrow.
  for (int k = 0; k < 2; ++k, y += 4) {
    if (m_bExpanded) {  // pointing down
      Line(pDC, x, y, x + 4, y + 4);
      Line(pDC, x + 4, y + 4, x + 8, y);
    } else {  // pointing up
      Line(pDC, x, y + 4, x + 4, y);
      Line(pDC, x + 4, y, x + 8, y + 4);
    }
  }
  pDC->SelectObject(old);
}

void CKxUiProp::OnDrawExpandBoxCKxUi(CDC* pDC, CRect rect) {
  if (pDC == nullptr) return;
  const CPoint c = rect.CenterPoint();
  // Half of at most 9 is 4, which makes the box 4 + 1 + 4 = 9 pixels wide. The odd width puts the
  // cross lines exactly on the centre pixel.
  const int half = std::min(rect.Width(), 9) / 2;
  const CRect box(c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
  pDC->Draw3dRect(&box, RGB(0, 0, 0), RGB(0, 0, 0));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  Line(pDC, box.left + 2, c.y, box.right - 2, c.y);
  // The vertical stroke turns the minus into a plus. An expanded item without sub-items also shows
  // the plus.
  if (!m_bExpanded || m_SubItems.IsEmpty()) Line(pDC, c.x, box.top + 2, c.x, box.bottom - 2);
  pDC->SelectObject(old);
}

void CKxUiProp::OnDrawTrapecia(CDC* pDC, CRect rect, bool left) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  CPen pen(PS_SOLID, 1, m_pGrid->GetBackColor());
  CPen* old = pDC->SelectObject(&pen);
  // Each line is one pixel shorter than the one above it, which gives the slanted side: on the
  // right edge for the left piece, on the left edge otherwise.
  for (int i = 0; i < m_pGrid->m_nStyledMargin; ++i) {
    if (left) Line(pDC, rect.left, rect.top + i, rect.right - i, rect.top + i);
    else Line(pDC, rect.left + i, rect.top + i, rect.right, rect.top + i);
  }
  pDC->SelectObject(old);
}

void CKxUiProp::OnDrawIcon(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  if (m_pGrid->IsVSDotNetLook() && !m_pGrid->IsAcadStyle()) {
    CRect fill(rect.left, rect.top - 2, rect.right, rect.bottom - 1);
    pDC->FillSolidRect(&fill, m_pGrid->GetGridLineColor());
  }
  DrawImage(pDC, rect, m_hRowBmp, m_hRowIcon);
}

// ---------------------------------------------------------------------------
// Images

namespace {

// The icon of an icon file (a bare name: in the host program's folder),
// loaded at its natural size; null when it does not load.
HICON LoadIconFile(const CString& path) {
  const std::string file = kxbs::ui::ImageFilePath(path);
  if (file.empty()) return nullptr;
  const CString wide(std::filesystem::path(file).wstring().c_str());
  return static_cast<HICON>(
      LoadImage(nullptr, wide, IMAGE_ICON, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS | LR_LOADFROMFILE));
}

// Icon resource `id` of the given module, or, without one, of the module
// found to hold it.
HICON LoadIconResource(UINT id, HINSTANCE instance) {
  if (instance == nullptr) instance = kxp::IconResourceModule(id);
  return instance != nullptr ? LoadIcon(instance, MAKEINTRESOURCEW(id)) : nullptr;
}

// Shows a bitmap just loaded (or none when it did not load); either way the
// icon of the same place goes.
BOOL TakeBitmap(bool loaded, CBitmap& bitmap, HBITMAP& shown, HICON& icon) {
  icon = nullptr;
  // The shown handle is only a view of the one owned by the CBitmap. Loading deletes the earlier
  // bitmap, so this handle has to be set again after each attempt, and to null after a failed one.
  shown = loaded ? HBITMAP(bitmap) : nullptr;
  return loaded ? TRUE : FALSE;
}

}  // namespace

// Bitmap resource `id` of the given module, or, without one, of the module
// found to hold it, at its natural size. The base module also holds the
// bitmaps it draws in code (the pick, select and point buttons).
bool kxbs::ui::LoadBitmapResource(UINT id, HINSTANCE instance, CBitmap& target) {
  target.DeleteObject();
  const HINSTANCE base = kxbsGetInstance();
  auto bitmap = static_cast<HBITMAP>(LoadImage(instance != nullptr ? instance : base, MAKEINTRESOURCEW(id), IMAGE_BITMAP,
                                               0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
  // The bitmaps drawn in code are tried only when the base module was meant; an id missing from
  // another module simply fails.
  if (bitmap == nullptr && (instance == nullptr || instance == base)) bitmap = kxbs::ui::LoadModuleBitmap(id);
  if (bitmap == nullptr) return false;
  return target.Attach(bitmap) != FALSE;
}

// Climbs from a value cell to the row that holds it, so a row image set through any cell lands on
// the row that draws it.
CKxUiProp* CKxUiProp::ImageRow() {
  CKxUiProp* row = this;
  while (row->IsValue() && row->m_pParent != nullptr) row = row->m_pParent;
  return row;
}

BOOL CKxUiProp::SetRowIcon(HICON icon, BOOL redraw) {
  CKxUiProp* row = ImageRow();
  row->m_hRowIcon = icon;
  // Icon and bitmap exclude each other, and DrawImage would prefer the bitmap, so a leftover one
  // would hide the new icon. A null icon clears both and returns before any redraw.
  row->m_hRowBmp = nullptr;
  if (icon == nullptr) return FALSE;
  if (redraw) row->Invalidate();
  return TRUE;
}

BOOL CKxUiProp::SetButtonIconHandle(HICON icon) {
  // Button images are kept on the first cell, while row images go to the row found by ImageRow.
  CKxUiProp* cell = FirstCell();
  cell->m_hButtonIcon = icon;
  cell->m_hButtonBmp = nullptr;
  return icon != nullptr ? TRUE : FALSE;
}

BOOL CKxUiProp::SetIcon(UINT id, HINSTANCE instance, BOOL redraw) {
  return SetRowIcon(LoadIconResource(id, instance), redraw);
}

BOOL CKxUiProp::SetIcon(CString path, BOOL redraw) { return SetRowIcon(LoadIconFile(path), redraw); }

BOOL CKxUiProp::SetButtonIcon(UINT id, HINSTANCE instance) {
  return SetButtonIconHandle(LoadIconResource(id, instance));
}

BOOL CKxUiProp::SetButtonIcon(CString path) { return SetButtonIconHandle(LoadIconFile(path)); }

BOOL CKxUiProp::SetIconBmp(UINT id, HINSTANCE instance, BOOL redraw) {
  CKxUiProp* row = ImageRow();
  // The load runs while the arguments are evaluated, so TakeBitmap already sees the new handle in
  // m_RowBmp.
  if (!TakeBitmap(kxbs::ui::LoadBitmapResource(id, instance, row->m_RowBmp), row->m_RowBmp, row->m_hRowBmp, row->m_hRowIcon)) return FALSE;
  if (redraw) row->Invalidate();
  return TRUE;
}

BOOL CKxUiProp::SetButtonIconBmp(UINT id, HINSTANCE instance) {
  CKxUiProp* cell = FirstCell();
  return TakeBitmap(kxbs::ui::LoadBitmapResource(id, instance, cell->m_ButtonBmp), cell->m_ButtonBmp, cell->m_hButtonBmp, cell->m_hButtonIcon);
}

BOOL CKxUiProp::SetIconBmp(CString path, BOOL redraw) {
  CKxUiProp* row = ImageRow();
  if (!TakeBitmap(kxbs::ui::LoadBitmapFile(path, row->m_RowBmp), row->m_RowBmp, row->m_hRowBmp, row->m_hRowIcon)) return FALSE;
  if (redraw) row->Invalidate();
  return TRUE;
}

BOOL CKxUiProp::SetButtonIconBmp(CString path) {
  CKxUiProp* cell = FirstCell();
  return TakeBitmap(kxbs::ui::LoadBitmapFile(path, cell->m_ButtonBmp), cell->m_ButtonBmp, cell->m_hButtonBmp, cell->m_hButtonIcon);
}

// ---------------------------------------------------------------------------
// Editors

CString CKxUiProp::CurrentText() {
  // Text still being typed counts before the stored value, so stepping continues from what the
  // user sees in the editor.
  if (EditOpen()) {
    CString text;
    m_pEdit->GetWindowText(text);
    return text;
  }
  return FormatProperty();
}

void kxbs::ui::SetEditorText(CWnd* editor, const CString& text) {
  if (EditorOpen(editor)) editor->SetWindowText(text);
}

void CKxUiProp::SetEditText(const CString& text) { kxbs::ui::SetEditorText(m_pEdit, text); }

// Moves one step and wraps at the ends. In 1 to 5, up from 5 gives 1 and down from 1 gives 5; a
// start far outside, such as 40 going down, ends at the lower bound through the last check.
long CKxUiProp::StepInRange(long n, bool up) const {
  const long lo = long(m_dRangeMin), hi = long(m_dRangeMax);
  n += up ? 1 : -1;
  if (up && n > hi) n = lo;
  if (!up && n < lo) n = hi;
  if (n < lo || n > hi) n = lo;
  return n;
}

// Places the button, then creates the edit and, for list items, the combo box, links the two and
// fills them. OnClickButton needs the combo made here to drop down a list, so OnDblClick calls
// this first when it works the button.
BOOL CKxUiProp::OnEdit(LPPOINT) {
  if (m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return FALSE;
  CKxUiPropManager* g = m_pGrid;
  const CRect list = g->GetListRect();
  CRect edit = m_Rect;
  edit.left = std::max(list.left, edit.left + 3);
  edit.right -= 1;
  if (HasButton()) {
    const int h = m_Rect.Height();
    m_ButtonRect = m_Rect;
    m_ButtonRect.top += 1;
    m_ButtonRect.left = m_Rect.right - h;
    // A range button is two squares and a dividing line wide. In a cell from 100 to 200 of height
    // 20, a plain button starts at 180 and a range button at 159, and the edit ends where the
    // button begins.
    if (m_bRangeMode) m_ButtonRect.left -= h + 1;
    edit.right = m_ButtonRect.left - (m_bCoord ? 2 : 0);
    edit.right = std::min(edit.right, list.right);
  }
  const VARTYPE vt = m_Value.vt;
  CKxUiPropInplaceEdit* pEdit = nullptr;
  if (IsEditorType(vt)) {
    // A selection-only item gets an edit too (its caret hidden below): the
    // grid passes its keys to PushChar, whose type-ahead shows its choice there.
    DWORD style = WS_CHILD | WS_VISIBLE | ES_NOHIDESEL | ES_AUTOHSCROLL;
    if (!m_bEnabled) style |= ES_READONLY;
    CRect r = edit;
    r.left += 1;
    r.top += 2;
    pEdit = new CKxUiPropInplaceEdit;
    if (!pEdit->Create(style, r, g, kxbs::ui::kInplaceId)) {
      delete pEdit;
      // A null pointer here makes the later steps skip the edit, while the combo box can still be
      // created.
      pEdit = nullptr;
    }
    m_pEdit = pEdit;
  }
  if ((m_dwFlags & 1) && !m_bRangeMode) {
    CRect r = m_Rect;
    r.left = edit.left - 4;
    // The height given to a drop-down combo box includes its opened list, so this sets the room
    // for the list and not the height of the closed box.
    r.bottom = r.top + 400;
    m_pCombo = CreateCombo(g, r);
    if (m_pCombo != nullptr) {
      if (pEdit != nullptr) {
        // Each control is told of the other, as both edit the same value.
        pEdit->SetAssociatedEditorWnd(m_pCombo);
        m_pCombo->SetAssociatedEditorWnd(pEdit);
      }
      CRect placed;
      m_pCombo->GetWindowRect(&placed);
      g->ScreenToClient(&placed);
      // A cell in an ordinary row lines up with the bottom of that row; an item directly under a
      // group uses its own rectangle.
      const int rowBottom = m_pParent != nullptr && !m_pParent->m_bGroup ? m_pParent->m_Rect.bottom : m_Rect.bottom;
      m_pCombo->MoveWindow(placed.left + 2, rowBottom - g->GetRowHeight() - 4, placed.Width() - 1, placed.Height(),
                           FALSE);
      if (vt == VT_BOOL) {
        // The texts go in once: appending them on every opening would list
        // them again in the drop-down each time the editor is opened.
        if (FindOption(g->GetTrueText()) < 0) m_Options.AddTail(g->GetTrueText());
        if (FindOption(g->GetFalseText()) < 0) m_Options.AddTail(g->GetFalseText());
      }
      if (HasRange()) {
        const long lo = long(m_dRangeMin), hi = long(m_dRangeMax);
        int count = 0;
        // A range from 0 to 20000 lists 0 to 9999 and stops there because of the limit.
        for (long v = lo; v <= hi && count < kMaxRangeEntries; ++v, ++count) {
          CString s;
          s.Format(L"%i", int(v));
          m_pCombo->AddString(s);
        }
      } else {
        for (POSITION pos = m_Options.GetHeadPosition(); pos != nullptr;) m_pCombo->AddString(m_Options.GetNext(pos));
      }
      g->SetWndFont(m_pCombo, m_ComboFont);
    }
  }
  if (pEdit != nullptr) {
    g->SetWndFont(pEdit, m_EditFont);
    pEdit->SetFocus();
    pEdit->SetWindowText(FormatProperty());
    // A caret can be hidden only by the window that owns it, and the edit gets its caret with the
    // focus, so this comes after SetFocus.
    if (!m_bAllowEdit) pEdit->HideCaret();
  }
  // Editing counts as started even when the value's type called for no edit and no list was made.
  m_bInPlaceEditing = TRUE;
  return TRUE;
}

CKxUiPropInplaceComboBox* CKxUiProp::CreateCombo(CWnd* parent, CRect rect) {
  auto* combo = new CKxUiPropInplaceComboBox;
  if (!combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, rect, parent, kxbs::ui::kInplaceId)) {
    delete combo;
    return nullptr;
  }
  return combo;
}

// There are three kinds of button: a range button steps the value, a list button opens its
// drop-down, and for the rest the grid's owner is told of the click.
void CKxUiProp::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  CKxUiPropManager* g = m_pGrid;
  if (m_bRangeMode) {
    m_bButtonPressed = TRUE;
    const CString text = CurrentText();
    if (HasRange()) {
      const long n = StepInRange(long(kxbs::ui::WToI(text)), m_bRightHalf != FALSE);
      SetValue(NumberOfType(m_Value.vt, n), -1);
      return;
    }
    const int count = int(m_Options.GetCount());
    const int at = FindOption(text);
    // Text that is not among the options gives no position to step from, so the click changes
    // nothing.
    if (at < 0 || count == 0) return;
    const int next = m_bRightHalf ? (at + 1) % count : (at + count - 1) % count;
    const CString option = OptionAt(next);
    SetEditText(option);
    // The option is stored here without telling the grid; OnDblClick compares the text before and
    // after and reports the change itself.
    m_Value = _variant_t(option);
    m_bVaries = FALSE;
    Invalidate();
    return;
  }
  if (ComboOpen()) {
    m_bButtonPressed = TRUE;
    Invalidate();
    // A value missing from the list gives -1, which opens the list with nothing selected.
    const int at = m_pCombo->FindStringExact(-1, FormatProperty());
    m_pCombo->SetCurSel(at);
    kxbsSetMaxDroppedWidth(m_pCombo);
    m_pCombo->SetFocus();
    m_pCombo->ShowDropDown(TRUE);
    return;
  }
  g->SendToOwner(KXUI_PROP_BUTTON_CLICKED, this);
}

void CKxUiProp::OnSelectCombo() {
  if (!ComboOpen()) return;
  const int at = m_pCombo->GetCurSel();
  if (at < 0) return;
  CString text;
  m_pCombo->GetLBText(at, text);
  // The choice is handed over as if it had been typed: into the edit when one is open, else into
  // m_strValueText. OnUpdateValue must therefore run after this.
  if (EditOpen()) m_pEdit->SetWindowText(text);
  else m_strValueText = text;
  OnUpdateValue();
  Invalidate();
}

void CKxUiProp::OnCloseCombo() {
  // The flag is cleared before the redraw so that the button is painted released. Focus then
  // returns to the edit, because the drop-down had taken it.
  m_bButtonPressed = FALSE;
  Invalidate();
  if (EditOpen()) m_pEdit->SetFocus();
}

BOOL CKxUiProp::OnDblClick(CPoint point) {
  if (m_pGrid == nullptr) return FALSE;
  CKxUiPropManager* g = m_pGrid;
  // The last two row heights belong to the spin button, and a double click there is left alone.
  // With a right edge at 200 and rows of 20, that is x = 160 and beyond.
  if (m_bRangeMode && m_Rect.PtInRect(point) && point.x >= m_Rect.right - 2 * g->GetRowHeight()) return FALSE;
  if (!IsValue()) {
    ClickArea area = ClickName;
    if (HitTest(point, &area) != this) return FALSE;
    // A double click on the name acts like one on the first cell.
    if (area == ClickName) return m_SubValues.GetHead()->OnDblClick(point);
    if (area != ClickValue) return FALSE;
    for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* cell = m_SubValues.GetNext(pos);
      if (cell->m_Rect.PtInRect(point)) {
        cell->OnDblClick(point);
        break;
      }
    }
    return TRUE;
  }
  POINT editPoint{370, 550};
  if (m_bBitmapKind) {
    OnEdit(&editPoint);
    return TRUE;
  }
  if (HasRange()) {
    if (m_ButtonRect.PtInRect(point)) {
      OnClickButton(point);
      return TRUE;
    }
    // A double click beside the button always steps up, starting from the text in an open editor
    // if there is one.
    const long n = StepInRange(long(kxbs::ui::WToI(CurrentText())), true);
    SetValue(NumberOfType(m_Value.vt, n), -1);
    g->OnPropertyChanged(this);
    return TRUE;
  }
  const int count = int(m_Options.GetCount());
  if (count < 2 || m_Value.vt == VT_BOOL) {
    if (!(m_dwFlags & 2)) {
      if (m_Value.vt == VT_BOOL) {
        // Differing values all become true; a single value is reversed.
        const bool on = m_bVaries ? true : m_Value.boolVal == VARIANT_FALSE;
        _variant_t v;
        v.vt = VT_BOOL;
        v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
        SetValue(v, -1);
        g->OnPropertyChanged(this);
        return TRUE;
      }
      g->SetCurSel(this, FALSE, FALSE);
      if (!m_bInPlaceEditing) OnEdit(&editPoint);
      if (EditOpen()) {
        // The whole text is selected, so the next typed character replaces it.
        m_pEdit->SendMessage(EM_SETSEL, 0, -1);
        m_pEdit->SendMessage(EM_SCROLLCARET);
      }
      return FALSE;
    }
    // The editor has to be open before the button is worked, since a list button needs its combo
    // box. Closing it again comes before the comparison, so the text compared is the final one.
    OnEdit(&editPoint);
    const CString before = FormatProperty();
    OnClickButton(CPoint(-1, -1));
    OnEndEdit();
    if (FormatProperty() != before) g->OnPropertyChanged(this);
    return TRUE;
  }
  // Differing values count as position -1, so the step gives (-1 + 1) % count = 0, the first
  // option. A text that is not an option ends the call without a change.
  const int at = m_bVaries ? -1 : FindOption(CurrentText());
  if (!m_bVaries && at < 0) return FALSE;
  SetValue(_variant_t(OptionAt((at + 1) % count)), -1);
  g->OnPropertyChanged(this);
  return TRUE;
}

BOOL CKxUiProp::PushChar(UINT ch) {
  if (m_pGrid == nullptr || m_pGrid->m_pSel != this) return FALSE;
  const VARTYPE vt = m_Value.vt;
  // An editable text item takes the character straight into its edit and returns here, which keeps
  // the editor open; nearly all other paths go on to OnEndEdit.
  if (IsTextType(vt) && m_bEnabled && m_bAllowEdit && EditOpen()) {
    m_pEdit->SendMessage(WM_CHAR, ch);
    return TRUE;
  }
  if (!m_bAllowEdit) {
    if (ch == L' ') {
      // The space bar acts as a double click. The point (-1, -1) lies outside the cells, so a
      // range item steps its value instead of treating it as a button hit.
      OnDblClick(CPoint(-1, -1));
    } else if (m_Options.GetCount() > 1) {
      const int count = int(m_Options.GetCount());
      const int at = FindOption(CurrentText());
      if (at < 0) return FALSE;
      const wint_t wanted = std::towupper(wint_t(ch));
      // The search starts after the current option and wraps round without testing the current one
      // again. With Blue, Black and Red and Blue current, "b" gives Black, and a second "b" passes
      // Red and returns to Blue.
      for (int k = 1; k < count; ++k) {
        const CString option = OptionAt((at + k) % count);
        if (!option.IsEmpty() && std::towupper(wint_t(option[0])) == wanted) {
          if (EditOpen()) {
            m_pEdit->SetWindowText(option);
            OnUpdateValue();
          }
          break;
        }
      }
    }
  }
  OnEndEdit();
  if (CWnd::GetCapture() == m_pGrid) ::ReleaseCapture();
  return FALSE;
}

BOOL CKxUiProp::OnSetCursor() const {
  // The text cursor shows only where typing is possible; FALSE leaves the choice of cursor to the
  // caller.
  if (!EditOpen() || !m_bAllowEdit || !IsTextType(m_Value.vt)) return FALSE;
  ::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  return TRUE;
}

HBRUSH CKxUiProp::OnCtlColor(CDC* pDC, UINT) {
  // Null leaves the colours to the caller. Windows paints a read-only edit grey by default, so
  // disabled and selection-only items are given the normal window background here.
  if (!IsEditorType(m_Value.vt) || (m_bEnabled && m_bAllowEdit)) return nullptr;
  if (pDC != nullptr) pDC->SetBkColor(GetSysColor(COLOR_WINDOW));
  // This brush belongs to the system, so the caller must not delete it.
  return GetSysColorBrush(COLOR_WINDOW);
}
