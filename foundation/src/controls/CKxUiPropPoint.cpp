/*
 * Shows an x, y, z point in a property grid as one row that can unfold into a row per coordinate.
 * The class plays two roles: as an item it owns the three coordinate rows, and as a value under
 * such an item it supplies the text to edit. Numbers travel both ways, since SetPoint writes them
 * into the coordinate rows and FormatProperty reads them back before building its text. Unfolded
 * rows sit in the parent's m_SubItems list while this object still owns them, so they must leave
 * that list before they are deleted.
 */
#include "CKxUiPropInternal.h"

#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/CKxUiPropPoint.h>

#include <cwchar>
#include <cwctype>
#include <vector>

IMPLEMENT_DYNAMIC(CKxUiPropPoint, CKxUiProp)

namespace {

CKxUiProp* MakeCoordinateRow(const CString& name, double value, const CString& description) {
  return new CKxUiProp(name, _variant_t(value), description, 0);
}

// Reads "x, y[, z]": one to `most` numbers separated by commas, nothing
// else. False for any other text.
bool ParseCoordinates(const CString& text, int most, std::vector<double>& out) {
  // On failure out may keep the numbers read so far, so use it only after true.
  out.clear();
  const wchar_t* p = text.GetString();
  for (;;) {
    while (std::iswspace(wint_t(*p))) ++p;
    wchar_t* end = nullptr;
    const double v = std::wcstod(p, &end);
    // wcstod leaves end at p when it finds no number, which rejects empty text and a trailing
    // comma such as "1,".
    if (end == p) return false;
    out.push_back(v);
    p = end;
    while (std::iswspace(wint_t(*p))) ++p;
    if (*p == L'\0') break;
    // With most = 2, "1, 2, 3" fails at the second comma, because two numbers are already stored.
    if (*p != L',' || int(out.size()) >= most) return false;
    ++p;
  }
  return !out.empty() && int(out.size()) <= most;
}

}  // namespace

CKxUiPropPoint::CKxUiPropPoint(double x, double y, double z, const CString& name, const wchar_t* description,
                               const CString& xName, const CString& yName, const CString& zName, DWORD data,
                               const CString& xDescription, const CString& yDescription,
                               const CString& zDescription)
    : CKxUiProp(name, _variant_t(), description, data), m_x(x), m_y(y), m_z(z) {
  // RowPoint, GetSubPoint and FormatProperty test this flag on a parent before casting it to
  // CKxUiPropPoint.
  m_bPoint = TRUE;
  m_dwFlags = 2;
  // While this stays FALSE, OnEdit opens its edit box read-only.
  m_bEnabled = FALSE;
  m_bPointRefresh = 1;
  m_pX = MakeCoordinateRow(xName, x, xDescription);
  m_pY = MakeCoordinateRow(yName, y, yDescription);
  m_pZ = MakeCoordinateRow(zName, z, zDescription);
  for (CKxUiProp* row : {m_pX, m_pY, m_pZ}) {
    row->m_bCoord = true;
    row->m_dwFlags = 2;
    row->m_pPointRow = this;
    // The parent is this point, even though unfolding inserts the row into the list of the point's
    // own parent.
    row->m_pParent = this;
  }
  // Makes the point count as an item with cells; never shown.
  AddSubValue(new CKxUiProp(L"D_Point", _variant_t(long(250)), nullptr, 0), FALSE);
}

CKxUiPropPoint::~CKxUiPropPoint() {
  // Must run before the deletes, or the parent's list would keep pointers to freed rows.
  HideRows();
  delete m_pX;
  delete m_pY;
  delete m_pZ;
}

void CKxUiPropPoint::HideRows() {
  if (m_pParent == nullptr) return;
  for (CKxUiProp* row : {m_pX, m_pY, m_pZ}) {
    // A row that is not in the list is skipped, so this also works when folded or when only x and
    // y are displayed.
    if (POSITION at = m_pParent->m_SubItems.Find(row)) m_pParent->m_SubItems.RemoveAt(at);
  }
}

CKxUiProp* CKxUiPropPoint::GetPointCoordRow(int index) const {
  switch (index) {
    case 0: return m_pX;
    case 1: return m_pY;
    case 2: return m_pZ;
    default: return nullptr;
  }
}


CKxUiProp* CKxUiPropPoint::GetCopy() {
  // The copy is built with zero coordinates but gets coordinate rows of its own, with the same
  // names and descriptions.
  auto* copy = new CKxUiPropPoint(0.0, 0.0, 0.0, m_strName, m_strDescription, m_pX->m_strName, m_pY->m_strName,
                                  m_pZ->m_strName, m_dwData, m_pX->m_strDescription, m_pY->m_strDescription,
                                  m_pZ->m_strDescription);
  copy->m_bThird = m_bThird;
  SetCopy(copy);
  return copy;
}

// Finds the point that owns the coordinate rows: an item is its own, a value uses its parent, and
// null means the parent is no point.
CKxUiPropPoint* CKxUiPropPoint::RowPoint() {
  if (!IsValue()) return this;
  if (m_pParent != nullptr && m_pParent->m_bPoint) return static_cast<CKxUiPropPoint*>(m_pParent);
  return nullptr;
}

void CKxUiPropPoint::GetPoint(double& x, double& y, double& z) {
  if (!IsValue()) {
    // An item answers with its first value's numbers; if that value is not a point, the item's own
    // members are used.
    if (auto* first = dynamic_cast<CKxUiPropPoint*>(m_SubValues.GetHead())) {
      first->GetPoint(x, y, z);
      return;
    }
  }
  x = m_x;
  y = m_y;
  z = m_z;
}

void CKxUiPropPoint::SetPoint(double x, double y, double z) {
  m_x = x;
  m_y = y;
  m_z = z;
  m_bVaries = FALSE;
  // Without this push, the next FormatProperty would overwrite the new members with the old
  // coordinate row values.
  if (m_bPointRefresh) {
    if (CKxUiPropPoint* rows = RowPoint()) {
      const double values[3] = {x, y, z};
      for (int i = 0; i < 3; ++i) rows->GetPointCoordRow(i)->SetValue(_variant_t(values[i]), 0);
    }
  }
  Invalidate();
}

CKxUiProp* CKxUiPropPoint::GetSubPoint(int index) {
  if (index < 0 || index > 2) return nullptr;
  // An item returns the coordinate row itself, a value the first value inside that row.
  if (!IsValue()) return GetPointCoordRow(index);
  if (m_pParent == nullptr || !m_pParent->m_bPoint) return nullptr;
  CKxUiProp* row = static_cast<CKxUiPropPoint*>(m_pParent)->GetPointCoordRow(index);
  return row != nullptr ? row->GetSubValue(0) : nullptr;
}

void CKxUiPropPoint::SetThird(int third) {
  if (m_bPointExpanded) {
    // The number of rows is chosen while unfolding, so fold first, change the flag, then unfold
    // again with two or three rows.
    OnClickPointEx();
    m_bThird = third;
    OnClickPointEx();
    return;
  }
  m_bThird = third;
  if (m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->AdjustLayout();
}

CString CKxUiPropPoint::FormatProperty() {
  if (m_pParent == nullptr || !m_pParent->m_bPoint) return L"error";
  auto* row = static_cast<CKxUiPropPoint*>(m_pParent);
  if (row->m_pX == nullptr) return L"error";
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  // Refreshing the members here picks up edits made in a single coordinate row. Formatting
  // therefore changes state, and a varying value returns before reaching it.
  if (m_bPointRefresh && !row->m_pX->IsValue()) {
    m_x = double(row->m_pX->GetSubValue(0)->m_Value);
    m_y = double(row->m_pY->GetSubValue(0)->m_Value);
    m_z = double(row->m_pZ->GetSubValue(0)->m_Value);
  }
  CString text;
  if (m_bThird) {
    text.Format(L"%s, %s, %s", kxuiDblToStrPrecision(m_x, -20).GetString(), kxuiDblToStrPrecision(m_y, -20).GetString(),
                kxuiDblToStrPrecision(m_z, -20).GetString());
  } else {
    text.Format(L"%s, %s", kxuiDblToStrPrecision(m_x, -20).GetString(), kxuiDblToStrPrecision(m_y, -20).GetString());
  }
  return text;
}

BOOL CKxUiPropPoint::OnUpdateValue() {
  if (m_pGrid == nullptr) return FALSE;
  CString text = m_strValueText;
  if (EditOpen()) m_pEdit->GetWindowText(text);
  // Besides detecting unchanged text, this call refreshes the members that GetPoint reads below.
  if (text == FormatProperty()) return FALSE;
  // The whole text sets the point: "x", "x, y" or "x, y, z"; coordinates
  // not given keep their values.
  std::vector<double> parsed;
  if (!ParseCoordinates(text, m_bThird ? 3 : 2, parsed)) return FALSE;
  double v[3];
  GetPoint(v[0], v[1], v[2]);
  // With 1, 2, 3 stored, typing "5, 6" gives 5, 6, 3.
  for (size_t i = 0; i < parsed.size(); ++i) v[i] = parsed[i];
  SetPoint(v[0], v[1], v[2]);
  m_pGrid->OnPropertyChanged(this);
  return TRUE;
}

void CKxUiPropPoint::OnDrawName(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || pDC == nullptr) return;
  auto& pal = kxbs::ui::Palette();
  CRect name = rect;
  // The right 10 pixels are kept free for the fold box drawn below.
  name.right -= 10;
  CKxUiProp::OnDrawName(pDC, name);
  const CRect area(rect.right - 10, rect.top + 1, rect.right, rect.bottom);
  const bool selected = IsSelected() != FALSE;
  if (selected) pDC->FillRect(&area, &pal.highlightBrush);
  else pDC->FillSolidRect(&area, m_pGrid->GetBackColor());
  if (m_pGrid->IsAcadStyle() && m_pGrid->GetScrollMode() == 0 && (m_pGrid->GetSelectionMark() || selected)) {
    CPen pen(PS_SOLID, 1, pal.highlight);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(area.left, area.top - 1);
    pDC->LineTo(area.right, area.top - 1);
    pDC->SelectObject(old);
  }
  const CRect box(area.left, area.top + 3, area.right - 1, area.top + 12);
  const COLORREF c = selected ? pal.highlightText : pal.buttonText;
  pDC->Draw3dRect(&box, c, c);
  CPen pen(PS_SOLID, 1, c);
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(box.left + 2, box.top + 4);
  // LineTo leaves out its end point, so the stroke covers offsets 2 to 6, centred in the 9 pixel
  // box. The vertical stroke below turns the minus into a plus while folded.
  pDC->LineTo(box.left + 7, box.top + 4);
  if (!m_bPointExpanded) {
    pDC->MoveTo(box.left + 4, box.top + 2);
    pDC->LineTo(box.left + 4, box.top + 7);
  }
  pDC->SelectObject(old);
}

BOOL CKxUiPropPoint::OnEdit(LPPOINT) {
  CKxUiPropManager* g = m_pGrid;
  if (g == nullptr || g->GetSafeHwnd() == nullptr) return FALSE;
  const CRect list = g->GetListRect();
  CRect area = m_Rect;
  area.DeflateRect(0, 2);
  area.left = list.left + g->GetPropertyColumnWidth(0) + 5;
  m_ButtonRect = m_Rect;
  m_ButtonRect.top += 1;
  // The button is as wide as the row is high: with right = 200 and height 20 it starts at 180, and
  // the edit box ends at 178.
  m_ButtonRect.left = m_Rect.right - m_Rect.Height();
  CRect edit(area.left, area.top, m_ButtonRect.left - 2, area.bottom);
  edit.IntersectRect(&edit, &list);
  auto* e = new CKxUiPropInplaceEdit;
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (m_bEnabled ? 0 : ES_READONLY);
  if (!e->Create(style, edit, g, kxbs::ui::kInplaceId)) {
    delete e;
    return FALSE;
  }
  m_pEdit = e;
  e->SetWindowText(FormatProperty());
  e->SendMessage(WM_SETFONT, WPARAM(g->SendMessage(WM_GETFONT)), TRUE);
  e->SetFocus();
  m_bInPlaceEditing = TRUE;
  return TRUE;
}

void CKxUiPropPoint::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
  m_pGrid->SendToOwner(KXUI_PROP_BUTTON_CLICKED, this);
}

void CKxUiPropPoint::OnClickPointEx() {
  if (IsValue() || m_pParent == nullptr) return;
  POSITION at = m_pParent->m_SubItems.Find(this);
  if (at == nullptr) return;
  if (!m_bPointExpanded) {
    POSITION after = at;
    for (int i = 0; i < (m_bThird ? 3 : 2); ++i) {
      CKxUiProp* row = GetPointCoordRow(i);
      row->m_pGrid = m_pGrid;
      // Moving the insertion point along keeps the order x, y, z directly below this row.
      after = m_pParent->m_SubItems.InsertAfter(after, row);
    }
  } else {
    HideRows();
  }
  m_bPointExpanded = m_bPointExpanded ? 0 : 1;
  m_bExpanded = m_bPointExpanded;
  // Without a window the fold state has still changed; only layout and selection are skipped.
  if (m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return;
  m_pGrid->AdjustLayout();
  m_pGrid->SetCurSel(this, TRUE, FALSE);
  Invalidate();
}
