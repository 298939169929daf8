// CKxUiProp: the value protocol and the tree of the property grid's items.
// Drawing and in-place editing are in CKxUiPropDraw.cpp.
#include <foundation/CKxUiProp.h>
#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/CKxUiPropPoint.h>

#include "CKxUiPropInternal.h"

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CKxUiProp, CObject)

const wchar_t* CKxUiProp::m_strFormatShort = L"%d";
const wchar_t* CKxUiProp::m_strFormatLong = L"%ld";
const wchar_t* CKxUiProp::m_strFormatFloat = L"%f";
const wchar_t* CKxUiProp::m_strFormatDouble = L"%lf";

namespace {

// Shown for a value type that FormatProperty cannot write, and for a VT_R8 or VT_BOOL value that
// has no grid yet.
constexpr const wchar_t* kErrorText = L"*** error ***";
// Marks a VT_R8 target that the scan did not write.
constexpr double kUnconvertedMarker = -1.2123242312312233E+18;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CKxUiProp::CKxUiProp(const CString& name, const _variant_t& value, LPCWSTR description, DWORD data) {
  Init();
  m_strName = name;
  m_Value = value;
  m_strDescription = description != nullptr ? description : L"";
  m_dwData = data;
  SetFlags();
  // SetFlags has just given a VT_BOOL value a button flag; free editing of its text is turned off.
  if (m_Value.vt == VT_BOOL) m_bAllowEdit = FALSE;
}

// A group is given no value: m_Value stays VT_EMPTY, the one state in which SetValue takes a value
// of whatever type.
CKxUiProp::CKxUiProp(const CString& name, CKxUiPropManager* grid, DWORD data) {
  Init();
  m_strName = name;
  m_bGroup = TRUE;
  m_pGrid = grid;
  m_dwData = data;
  SetFlags();
}

void CKxUiProp::Init() {
  m_pGrid = nullptr;
  m_pParent = nullptr;
  m_pPointRow = nullptr;
  m_pEdit = nullptr;
  m_pCombo = nullptr;
  m_bExpanded = m_bInPlaceEditing = m_bButtonPressed = m_bPoint = FALSE;
  m_bCoord = false;
  m_hRowBmp = m_hButtonBmp = nullptr;
  m_hRowIcon = m_hButtonIcon = nullptr;
  m_bEnabled = m_bAllowEdit = TRUE;
  // Not above 0, so kxuiDblToStrPrecision falls back to the precision of the grid.
  m_nPrecision = -1;
  // The pair of -1 bounds is the unset state that ResetRange returns to.
  m_dRangeMin = m_dRangeMax = -1.0;
  m_bRangeMode = FALSE;
  m_bVaries = FALSE;
  m_bVisible = true;
  m_Rect.SetRectEmpty();
  m_ButtonRect.SetRectEmpty();
}

// Bits 1 and 2 each make HasButton answer TRUE. Bit 1 comes with VT_BOOL values, options and list
// ranges, bit 2 with EnableButton and the cells of point coordinates. The setters assign the whole
// field, so the last one called wins.
void CKxUiProp::SetFlags() { m_dwFlags = m_Value.vt == VT_BOOL ? 1 : 0; }

// An item owns its rows and its cells, so deleting a group deletes the tree below it, including
// the items callers handed to AddSubItem. Each child leaves its list before it is deleted, so the
// lists hold no freed pointer while the destructors run.
CKxUiProp::~CKxUiProp() {
  while (!m_SubItems.IsEmpty()) delete m_SubItems.RemoveHead();
  while (!m_SubValues.IsEmpty()) delete m_SubValues.RemoveHead();
  // The cells are gone by now, so this closes just the item's own editors. Overrides in derived
  // classes no longer run inside a base destructor, and the qualified name makes that plain.
  CKxUiProp::OnDestroyWindow();
  m_Options.RemoveAll();
}

// ---------------------------------------------------------------------------
// Names, data and flags, forwarded between rows and their cells

CKxUiProp* CKxUiProp::FirstCell() {
  // Follows the first cell down until an item has no cells. An item without cells is its own
  // answer, so the result is not null.
  CKxUiProp* p = this;
  while (!p->m_SubValues.IsEmpty()) p = p->m_SubValues.GetHead();
  return p;
}

const CKxUiProp* CKxUiProp::FirstCell() const { return const_cast<CKxUiProp*>(this)->FirstCell(); }

// A cell answers with the name of its row, so that both read the same. This also covers the cells
// NewCell adds for further columns, whose own name is just L"1".
CString CKxUiProp::GetName() {
  if (IsValue() && m_pParent != nullptr && !m_bGroup) return m_pParent->m_strName;
  return m_strName;
}

// Written to the row as well, because GetName reads it from there when a cell is asked.
void CKxUiProp::SetName(const CString& name) {
  m_strName = name;
  if (IsValue() && m_pParent != nullptr && !m_bGroup) m_pParent->m_strName = name;
}

CString CKxUiProp::GetDescription() {
  if (IsValue() && m_pParent != nullptr && !m_bGroup) return m_pParent->m_strDescription;
  return m_strDescription;
}

void CKxUiProp::SetDescription(const CString& description) {
  m_strDescription = description;
  if (IsValue() && m_pParent != nullptr && !m_bGroup) m_pParent->m_strDescription = description;
}

void CKxUiProp::SetData(DWORD data) {
  m_dwData = data;
  // Row and first cell are kept in step in both directions, and cells of further columns are left
  // out. GetHead needs a filled list, so this and the setters below rely on IsValue() being true
  // for an item without cells.
  if (!IsValue()) m_SubValues.GetHead()->m_dwData = data;
  else if (m_pParent != nullptr) m_pParent->m_dwData = data;
}

void CKxUiProp::SetStrKey(const CString& key) {
  m_strKey = key;
  if (!IsValue()) m_SubValues.GetHead()->m_strKey = key;
  else if (m_pParent != nullptr) m_pParent->m_strKey = key;
}

void CKxUiProp::Enable(BOOL enable) {
  m_bEnabled = enable;
  if (!IsValue()) m_SubValues.GetHead()->m_bEnabled = enable;
  else if (m_pParent != nullptr) m_pParent->m_bEnabled = enable;
  // The whole grid is repainted, not only this row.
  if (m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
}

void CKxUiProp::EnableButton() {
  m_dwFlags = 2;
  if (!IsValue()) m_SubValues.GetHead()->m_dwFlags = 2;
}

void CKxUiProp::AllowEdit(BOOL allow) {
  m_bAllowEdit = allow;
  if (!IsValue()) m_SubValues.GetHead()->m_bAllowEdit = allow;
  else if (m_pParent != nullptr) m_pParent->m_bAllowEdit = allow;
}

// Both bounds are themselves allowed: OnUpdateValue refuses only what lies below the minimum or
// above the maximum.
void CKxUiProp::SetRange(double minimum, double maximum, BOOL list) {
  m_dRangeMin = minimum;
  m_dRangeMax = maximum;
  if (list) m_dwFlags = 1;
}

void CKxUiProp::ResetRange() {
  m_dRangeMin = m_dRangeMax = -1.0;
  // The value becomes its text so that it stays a valid text value.
  const CString text = FormatProperty();
  // The value is of type VT_BSTR from here on, so SetValue ignores numbers afterwards: an item
  // that held the double 5 no longer takes the double 6, but does take a text.
  m_Value = _variant_t(text);
  m_strValueText = text;
}

void CKxUiProp::SetRangeMode(BOOL rangeMode) {
  if (m_bRangeMode == rangeMode) return;
  m_bRangeMode = rangeMode;
  if (m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) {
    m_pGrid->AdjustLayout();
    Invalidate();
  }
}

// A row answers with its own flag. A cell climbs to the nearest ancestor that has cells, which is
// its row, and uses that flag; if there is none, the topmost ancestor decides. Hidden ancestors of
// a row are not looked at: Repos and HitTest do not descend into them.
bool CKxUiProp::IsVisible() {
  if (!IsValue() || m_pParent == nullptr) return m_bVisible;
  const CKxUiProp* p = m_pParent;
  const CKxUiProp* top = p;
  while (p != nullptr) {
    if (!p->IsValue()) return p->m_bVisible;
    top = p;
    p = p->m_pParent;
  }
  return top->m_bVisible;
}

// Passing false for relayout lets a caller switch many items and pay for one layout at the end.
void CKxUiProp::SetVisible(bool visible, bool relayout) {
  m_bVisible = visible;
  if (IsValue() && m_pParent != nullptr) m_pParent->m_bVisible = visible;
  if (relayout && m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->AdjustLayout();
}

// ---------------------------------------------------------------------------
// Value

_variant_t CKxUiProp::GetValue(int column) {
  // Text typed into an open editor is stored first, so the caller gets what is on screen. The
  // comparison leaves an editor whose text is unchanged out of it.
  if (m_bInPlaceEditing && EditOpen()) {
    CString text;
    m_pEdit->GetWindowText(text);
    if (text != FormatProperty()) OnUpdateValue();
  }
  // A cell is asked with column 0, and having no cells of its own it falls through to m_Value.
  // GetValue(1) on a row thus returns the value of its second cell.
  if (column >= 0 && column < GetSubValuesCount()) return GetSubValue(column)->GetValue(0);
  return m_Value;
}

void CKxUiProp::SetValue(const _variant_t& value, int column) {
  if (column >= 0 && column < GetSubValuesCount()) GetSubValue(column)->SetValue(value, 0);
  // The type of a value is fixed once it is set: a VT_R8 item ignores a VT_I4 value without
  // notice.
  if (m_Value.vt != VT_EMPTY && m_Value.vt != value.vt) return;
  const BOOL wasEditing = m_bInPlaceEditing;
  // The editor closes before the value changes. Left open, it would still hold the old text, and
  // the next GetValue would store that over the new value. EditItem opens it again at the end.
  if (wasEditing) OnEndEdit();
  m_Value = value;
  m_bVaries = FALSE;
  // Items with options are read from m_strValueText when no text editor is open, as OnUpdateValue
  // does, so it has to follow the value.
  if (FirstCell()->m_Options.GetCount() > 0) m_strValueText = FormatProperty();
  if (m_pGrid == nullptr) return;
  Invalidate();
  // A coordinate is also part of the text of its point, so the point's row and the item above it
  // are repainted too.
  if (m_bCoord && m_pPointRow != nullptr) {
    m_pPointRow->Invalidate();
    if (m_pPointRow->m_pParent != nullptr) m_pPointRow->m_pParent->Invalidate();
  }
  if (wasEditing) m_pGrid->EditItem(this);
}

CString CKxUiProp::kxuiDblToStrPrecision(double x, int precision) {
  // -20 asks for the default: the item's own precision if it is above 0, else the grid's, else 8
  // when there is no grid.
  if (precision == -20) {
    if (m_nPrecision > 0) precision = m_nPrecision;
    else precision = m_pGrid != nullptr ? m_pGrid->GetPrecision() : 8;
  }
  // A negative count (a grid precision below 0, or one passed in) would make
  // the pattern "%.-2lf", which is no format: the runtime rejects it as an
  // invalid parameter (stopping the process), and here the grid would show
  // the pattern's own text in place of the number. It is written with no
  // decimals instead.
  precision = std::max(precision, 0);
  CString format;
  // The mark _& stands for the end of the text, so the replacements below can only touch trailing
  // zeros. A precision of 4 gives the pattern "%.4lf_&" and 1.5 becomes "1.5000_&"; the loop
  // shortens that to "1.5_&", and the mark is taken off last.
  format.Format(L"%%.%ilf_&", precision);
  CString text;
  text.Format(format, x);
  // With constant precision the zeros stay, so 1.5 remains 1.5000 and only the mark goes.
  if (m_pGrid != nullptr && m_pGrid->IsConstPrecision()) {
    text.Replace(L"_&", L"");
    return text;
  }
  // Zeros are dropped only behind a decimal point: a text without one would
  // lose the zeros of its whole part (100 would show as 1).
  while (text.Find(L'.') >= 0 && text.Find(L"0_&") >= 0) text.Replace(L"0_&", L"_&");
  // If all decimals were zeros, the point is now next to the mark and goes with it: "2.00_&" has
  // become "2._&" and ends as "2".
  if (text.Find(L"._&") >= 0) text.Replace(L"._&", L"");
  else text.Replace(L"_&", L"");
  return text;
}

CString CKxUiProp::FormatProperty() {
  const VARTYPE vt = m_Value.vt;
  // These two types need the grid, for the precision or for the words for true and false. Later
  // lines use m_pGrid for VT_BOOL without a test because of this return.
  if ((vt == VT_R8 || vt == VT_BOOL) && m_pGrid == nullptr) return kErrorText;
  // Comes ahead of the value itself: while m_bVaries is set, the value in m_Value is not what the
  // user should see.
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  CString text;
  switch (vt) {
    case VT_I2: text.Format(m_strFormatShort, int(m_Value.iVal)); break;
    case VT_I4: text.Format(m_strFormatLong, long(m_Value.lVal)); break;
    case VT_R4: text.Format(m_strFormatFloat, double(m_Value.fltVal)); break;
    case VT_R8: text = kxuiDblToStrPrecision(m_Value.dblVal, -20); break;
    case VT_BSTR: text = m_Value.bstrVal != nullptr ? CString(m_Value.bstrVal) : CString(); break;
    case VT_BOOL: text = m_Value.boolVal != VARIANT_FALSE ? m_pGrid->GetTrueText() : m_pGrid->GetFalseText(); break;
    default: text = kErrorText; break;
  }
  return text;
}

// Reads the text of the open editor, or m_strValueText if none is open, and converts it to the
// type the value already has. Text that is no number and numbers outside the range leave m_Value
// alone and give FALSE.
BOOL CKxUiProp::OnUpdateValue() {
  if (m_pGrid == nullptr) return FALSE;
  CString text = m_strValueText;
  if (EditOpen()) m_pEdit->GetWindowText(text);
  const bool textChanged = text != FormatProperty();
  BOOL result = FALSE;
  _variant_t next = m_Value;
  const bool ranged = HasRange();
  auto outside = [&](double parsed) { return ranged && (parsed < m_dRangeMin || parsed > m_dRangeMax); };
  switch (m_Value.vt) {
    case VT_I2: {
      int n = 0;
      // %i also takes other notations: 0x10 reads as 16 and 010 as 8.
      if (std::swscanf(text, L"%i", &n) != 1) return FALSE;
      if (outside(n)) break;
      result = short(n) != m_Value.iVal ? TRUE : FALSE;
      next.iVal = short(n);
      break;
    }
    case VT_I4: {
      long n = 0;
      if (std::swscanf(text, L"%li", &n) != 1) return FALSE;
      if (outside(double(n))) break;
      result = LONG(n) != m_Value.lVal ? TRUE : FALSE;
      next.lVal = LONG(n);
      break;
    }
    case VT_R4: {
      float f = 0;
      if (std::swscanf(text, L"%f", &f) != 1) return FALSE;
      if (outside(f)) break;
      result = f != m_Value.fltVal ? TRUE : FALSE;
      next.fltVal = f;
      break;
    }
    case VT_R8: {
      double d = kUnconvertedMarker;
      std::swscanf(text, L"%lf", &d);
      if (d == kUnconvertedMarker) return FALSE;
      if (!outside(d)) {
        result = d != m_Value.dblVal ? TRUE : FALSE;
        next.dblVal = d;
      }
      // This only marks the area as needing paint, so the drawing happens after the new number has
      // been stored below.
      if (m_pPointRow != nullptr && m_pPointRow->m_bPointRefresh) m_pPointRow->Invalidate();
      break;
    }
    case VT_BSTR:
      next = _variant_t(text);
      result = TRUE;
      break;
    case VT_BOOL: {
      // Any text other than the grid's word for true counts as false.
      const VARIANT_BOOL on = text == m_pGrid->GetTrueText() ? VARIANT_TRUE : VARIANT_FALSE;
      result = on != m_Value.boolVal ? TRUE : FALSE;
      next.boolVal = on;
      break;
    }
    default: return FALSE;
  }
  // Both tests are needed. A stored 1.23456789 shown as 1.2346 reads back as a different number,
  // so result is TRUE, but the text did not change and the full number is kept. The returned
  // result can therefore be TRUE although nothing was stored.
  if (result && textChanged) {
    // Stored before the grid is told, so that whoever handles the change reads the new value.
    m_Value = next;
    m_bVaries = FALSE;
    m_pGrid->OnPropertyChanged(this);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Options

int CKxUiProp::GetOptionsCount() {
  // A row reports the options of its first cell, which is where the caller's own item sits.
  if (!IsValue()) return int(m_SubValues.GetHead()->m_Options.GetCount());
  return int(m_Options.GetCount());
}

// A row passes the option to its first cell and keeps it in its own list as well. An option
// already present gives FALSE and is not added again; the comparison is case-sensitive, and a null
// pointer counts as an empty text.
BOOL CKxUiProp::AddOption(LPCWSTR text) {
  const CString option = text != nullptr ? CString(text) : CString();
  if (!IsValue()) m_SubValues.GetHead()->AddOption(option);
  if (m_Options.Find(option) != nullptr) return FALSE;
  m_Options.AddTail(option);
  m_dwFlags = 1;
  m_strValueText = FormatProperty();
  return TRUE;
}

void CKxUiProp::RemoveAllOptions() {
  if (!IsValue()) m_SubValues.GetHead()->RemoveAllOptions();
  m_Options.RemoveAll();
  // Clears the button along with the options, whichever of the two bits had asked for it.
  m_dwFlags = 0;
}

void CKxUiProp::SetCurOption(int index) {
  if (!IsValue()) m_SubValues.GetHead()->SetCurOption(index);
  if (index < 0 || index >= int(m_Options.GetCount())) return;
  // The option goes in as text, so this works for VT_BSTR values and ones still empty; SetValue
  // drops it for other types.
  SetValue(_variant_t(OptionAt(index)), -1);
  m_strValueText = FormatProperty();
}

// Gives -1 for a list of fewer than two options, even if the one option matches. Since AddOption
// refuses duplicates, the last match kept by the loop is also the only one.
int CKxUiProp::GetCurOption() {
  CKxUiProp* cell = FirstCell();
  if (cell->m_Options.GetCount() < 2) return -1;
  const CString text = cell->FormatProperty();
  int found = -1, i = 0;
  for (POSITION pos = cell->m_Options.GetHeadPosition(); pos != nullptr; ++i) {
    if (cell->m_Options.GetNext(pos) == text) found = i;
  }
  return found;
}

int kxbs::ui::FindText(const CStringList& list, const CString& text) {
  int i = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i) {
    if (list.GetNext(pos) == text) return i;
  }
  return -1;
}

CString kxbs::ui::TextAt(const CStringList& list, int index) {
  // An index below 0 or past the end gives an empty string, which looks the same as an empty
  // entry.
  POSITION pos = index >= 0 ? list.FindIndex(index) : nullptr;
  return pos != nullptr ? list.GetAt(pos) : CString();
}

int CKxUiProp::FindOption(const CString& text) const { return kxbs::ui::FindText(m_Options, text); }

CString CKxUiProp::OptionAt(int index) const { return kxbs::ui::TextAt(m_Options, index); }

// ---------------------------------------------------------------------------
// Tree

CKxUiProp* CKxUiProp::GetSubProp(int index) const {
  POSITION pos = index >= 0 ? m_SubItems.FindIndex(index) : nullptr;
  return pos != nullptr ? m_SubItems.GetAt(pos) : nullptr;
}

CKxUiProp* CKxUiProp::GetSubValue(int index) const {
  POSITION pos = index >= 0 ? m_SubValues.FindIndex(index) : nullptr;
  return pos != nullptr ? m_SubValues.GetAt(pos) : nullptr;
}

// Reaches the first cell of the row at that index, the place where AddSubItem puts the caller's
// item. Null if this is no group, the index is out of range or the row has no cells.
CKxUiProp* CKxUiProp::GetFirstVal(int index) const {
  if (!m_bGroup) return nullptr;
  CKxUiProp* sub = GetSubProp(index);
  if (sub == nullptr || sub->m_SubValues.IsEmpty()) return nullptr;
  return sub->m_SubValues.GetHead();
}

// Searches cells and rows below this item at every depth. The item itself does not count, so
// AddSubItem tests for that separately.
BOOL CKxUiProp::IsSubItem(CKxUiProp* prop) const {
  // The cells of the rows count as well: a cell of a row already in the grid
  // handed to AddProperty or AddSubItem would otherwise be owned twice, by
  // its row and by its new place, and be deleted twice.
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
    if (m_SubValues.GetNext(pos) == prop) return TRUE;
  }
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* sub = m_SubItems.GetNext(pos);
    if (sub == prop || sub->IsSubItem(prop)) return TRUE;
  }
  return FALSE;
}

// Holds for a coordinate row, whose parent is the point, and for its cells, whose parent carries
// m_pPointRow. The cells of the point row itself count too.
bool CKxUiProp::IsSubPoint() const {
  return m_pParent != nullptr && (m_pParent->m_bPoint || m_pParent->m_pPointRow != nullptr);
}

void CKxUiProp::SetOwnerList(CKxUiPropManager* grid) {
  // A null grid is ignored, so this can attach a tree to a grid but not detach it.
  if (grid == nullptr) return;
  m_pGrid = grid;
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) m_SubValues.GetNext(pos)->m_pGrid = grid;
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) m_SubItems.GetNext(pos)->SetOwnerList(grid);
}

// Wraps prop in a new row: the row is a copy that takes over the cells prop had, and prop then
// becomes its first cell. On TRUE the group owns row and prop, and the caller must not delete
// prop; on FALSE nothing was linked and prop stays with the caller.
BOOL CKxUiProp::AddSubItem(CKxUiProp* prop, BOOL redraw) {
  // A group added to itself would own itself and be deleted twice.
  if (!m_bGroup || prop == nullptr || prop == this) return FALSE;
  CKxUiPropManager* grid = m_pGrid;
  // A point is not accepted while the grid is in a scroll mode other than 0.
  if (grid != nullptr && grid->GetScrollMode() != 0 && prop->m_bPoint) return FALSE;
  if (prop->m_bLayerItem && grid != nullptr) prop->GiveByBlockText(grid->GetByBlockLabel());
  if (prop->m_pGrid != nullptr) {
    CKxUiPropManager* other = prop->m_pGrid;
    for (POSITION pos = other->m_Items.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* top = other->m_Items.GetNext(pos);
      if (top == prop || top->IsSubItem(prop)) return FALSE;
    }
  }
  // An item already in some tree (also one not yet shown in a grid) stays
  // where it is: a second row holding it would delete it a second time.
  if (prop->m_pParent != nullptr || IsSubItem(prop)) return FALSE;
  // Has to come before GetCopy: SetCopy formats the value of prop, and FormatProperty needs a grid
  // for VT_R8 and VT_BOOL.
  prop->m_pGrid = grid;
  // A point's own coordinate rows and values, read while it still holds its
  // cells (the copy takes them over).
  CKxUiProp* models[3] = {nullptr, nullptr, nullptr};
  double values[3] = {0.0, 0.0, 0.0};
  if (prop->m_bPoint) {
    for (int i = 0; i < 3; ++i) models[i] = prop->PointCoordRow(i);
    static_cast<CKxUiPropPoint*>(prop)->GetPoint(values[0], values[1], values[2]);
  }
  CKxUiProp* row = prop->GetCopy();
  row->m_pGrid = grid;
  row->m_pParent = this;
  prop->m_pParent = row;
  for (POSITION pos = row->m_SubValues.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* cell = row->m_SubValues.GetNext(pos);
    cell->m_pParent = row;
    cell->m_pGrid = grid;
  }
  // The row must have its grid and parent by now, as AttachPointRows hands the grid on to the
  // coordinate rows.
  if (row->m_bPoint && prop->m_bPoint) row->AttachPointRows(models, values);
  // The head is the place that counts: FirstCell, SetData, AddOption and the other forwarding
  // methods look there for the caller's item.
  row->m_SubValues.AddHead(prop);
  // A row always keeps the caller's cell, even in a grid without value
  // columns: trimming it away would delete the object the caller holds (and
  // goes on using: its name and value are the row's).
  const int columns = grid != nullptr ? grid->GetValueColumns() : 1;
  // Cells are added and trimmed at the tail, so with a count of at least 1 the head stays.
  row->SetNumValues(std::max(1, columns));
  m_SubItems.AddTail(row);
  if (grid != nullptr && redraw && grid->GetSafeHwnd() != nullptr) grid->AdjustLayout();
  return TRUE;
}

// The row takes ownership of the cell and deletes it in its destructor.
void CKxUiProp::AddSubValue(CKxUiProp* cell, BOOL redraw) {
  if (cell == nullptr) return;
  cell->m_pParent = this;
  cell->m_pGrid = m_pGrid;
  m_SubValues.AddTail(cell);
  if (redraw && m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->AdjustLayout();
}

void CKxUiProp::SetSubValue(int column, CKxUiProp* cell, BOOL redraw) {
  POSITION pos = column >= 0 ? m_SubValues.FindIndex(column) : nullptr;
  if (pos == nullptr || cell == nullptr) return;
  // The cell that stood here is unlinked but not deleted.
  m_SubValues.SetAt(pos, cell);
  cell->m_pParent = this;
  cell->m_pGrid = m_pGrid;
  if (redraw && m_pGrid != nullptr && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->AdjustLayout();
}

// Filler for columns the caller gave no cell for. Outside points it is a VT_R8 value, so SetValue
// on such a cell takes doubles only.
CKxUiProp* CKxUiProp::NewCell() {
  if (m_bPoint) return new CKxUiPropPoint(0.0, 0.0, 0.0, L"1");
  return new CKxUiProp(L"1", _variant_t(0.0), nullptr, 0);
}

// Only the point kind sets the point flag, and only the layer kind the
// layer-item mark: the casts and hooks below rest on that.
CKxUiProp* CKxUiProp::PointCoordRow(int index) const {
  // A point without cells gives null. That is why AddSubItem asks for the coordinate rows before
  // GetCopy moves the cells away.
  if (!m_bPoint || IsValue()) return nullptr;
  return static_cast<CKxUiPropPoint*>(const_cast<CKxUiProp*>(this))->GetSubPoint(index);
}

BOOL CKxUiProp::PointThird() const {
  return m_bPoint && static_cast<const CKxUiPropPoint*>(this)->GetThird() != 0 ? TRUE : FALSE;
}

kxbs::ui::LayerItemHooks& kxbs::ui::LayerHooks() {
  // Built on the first call, so a hook can be registered from another file's static initialization
  // without depending on the order of the files.
  static LayerItemHooks hooks;
  return hooks;
}

// Without a registered hook the answer is FALSE, so the grid works when no layer item is in use.
BOOL CKxUiProp::LayerDialogOpen() const {
  const kxbs::ui::LayerItemHooks& hooks = kxbs::ui::LayerHooks();
  return m_bLayerItem && hooks.dialogOpen != nullptr ? hooks.dialogOpen(this) : FALSE;
}

void CKxUiProp::GiveByBlockText(const CString& text) {
  const kxbs::ui::LayerItemHooks& hooks = kxbs::ui::LayerHooks();
  if (m_bLayerItem && hooks.setByBlockText != nullptr) hooks.setByBlockText(this, text);
}

// Gives each coordinate row of the new point its value cell and links both to the point, then
// takes name, key and icon from the row of the original point at the same index. A coordinate
// missing on either side is skipped.
void CKxUiProp::AttachPointRows(CKxUiProp* const models[3], const double values[3]) {
  const wchar_t* names[3] = {L"1", L"2", L"3"};
  for (int i = 0; i < 3; ++i) {
    CKxUiProp* row = PointCoordRow(i);
    CKxUiProp* model = models[i];
    if (row == nullptr || model == nullptr) continue;
    // Set before AddSubValue, which copies the grid pointer from the row to the cell.
    row->m_pGrid = m_pGrid;
    row->m_pParent = this;
    row->m_pPointRow = this;
    auto* cell = new CKxUiProp(names[i], _variant_t(values[i]), nullptr, 0);
    cell->m_bCoord = true;
    cell->m_dwFlags = 2;
    cell->m_pPointRow = this;
    row->AddSubValue(cell, FALSE);
    row->m_strName = model->m_strName;
    row->m_hRowIcon = model->m_hRowIcon;
    row->m_strKey = model->m_strKey;
    row->m_hRowBmp = model->m_hRowBmp;
    if (model->m_hRowBmp != nullptr) {
      row->m_RowBmp.DeleteObject();
      row->m_RowBmp.Attach(model->m_hRowBmp);
    }
  }
}

// Adds filler cells or deletes cells at the tail until the count fits, and returns 1 if anything
// changed. Going from 1 to 3 adds two cells; going back deletes those two and leaves the first.
int CKxUiProp::SetNumValues(int count) {
  count = std::max(0, count);
  if (GetSubValuesCount() == count) return 0;
  while (GetSubValuesCount() < count) {
    CKxUiProp* cell = NewCell();
    cell->m_pGrid = m_pGrid;
    cell->m_pParent = this;
    // Cells added to a coordinate get the same marks as the one made in AttachPointRows, so that
    // changing them repaints the point as well.
    if (m_bCoord) {
      cell->m_bCoord = true;
      cell->m_dwFlags = 2;
      cell->m_pPointRow = m_pPointRow;
    }
    m_SubValues.AddTail(cell);
  }
  while (GetSubValuesCount() > count) delete m_SubValues.RemoveTail();
  return 1;
}

// More than a copy: the cells move over and the source is left without them. Their m_pParent still
// points to the source until AddSubItem corrects it. The options stay behind, which fits because
// the source becomes the first cell, where GetOptionsCount looks.
void CKxUiProp::SetCopy(CKxUiProp* copy) {
  if (copy == nullptr) return;
  copy->m_bAllowEdit = m_bAllowEdit;
  copy->m_bEnabled = m_bEnabled;
  copy->m_dwFlags = m_dwFlags;
  copy->m_bRangeMode = m_bRangeMode;
  copy->m_strKey = m_strKey;
  copy->m_nPrecision = m_nPrecision;
  m_strValueText = FormatProperty();
  copy->m_strValueText = copy->FormatProperty();
  copy->m_hRowIcon = m_hRowIcon;
  copy->m_dRangeMax = m_dRangeMax;
  copy->m_dRangeMin = m_dRangeMin;
  copy->m_hRowBmp = m_hRowBmp;
  if (m_hRowBmp != nullptr) {
    copy->m_RowBmp.DeleteObject();
    copy->m_RowBmp.Attach(m_hRowBmp);
  }
  while (!m_SubValues.IsEmpty()) copy->m_SubValues.AddTail(m_SubValues.RemoveHead());
}

CKxUiProp* CKxUiProp::GetCopy() {
  auto* copy = new CKxUiProp(m_strName, m_Value, m_strDescription, m_dwData);
  SetCopy(copy);
  return copy;
}

// A row counts as selected when one of its cells is, but a cell does not when only its row is.
BOOL CKxUiProp::IsSelected() const {
  if (m_pGrid == nullptr) return FALSE;
  const CKxUiProp* sel = m_pGrid->m_pSel;
  if (sel == nullptr) return FALSE;
  if (sel == this) return TRUE;
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
    if (m_SubValues.GetNext(pos) == sel) return TRUE;
  }
  return FALSE;
}

// Needs every ancestor open, not just the nearest one. A top item has none and answers TRUE.
BOOL CKxUiProp::IsParentExpanded() const {
  for (const CKxUiProp* p = m_pParent; p != nullptr; p = p->m_pParent) {
    if (!p->m_bExpanded) return FALSE;
  }
  return TRUE;
}

int CKxUiProp::GetHierarchyLevel() const {
  int n = 0;
  for (const CKxUiProp* p = m_pParent; p != nullptr; p = p->m_pParent) ++n;
  return n;
}

// Counts the rows that open levels add below this item; a collapsed row adds just itself. Two
// rows, one of them open with three rows of its own, give 1 + 3 + 1 = 5.
int CKxUiProp::GetExpandedSubItems() const {
  if (!m_bExpanded) return 0;
  int n = 0;
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) n += 1 + m_SubItems.GetNext(pos)->GetExpandedSubItems();
  return n;
}

void CKxUiProp::Expand(BOOL expand) {
  // Reduced to TRUE or FALSE first, because the next line compares it with the stored flag and a 5
  // would differ from TRUE.
  expand = expand ? TRUE : FALSE;
  if (m_bExpanded == expand || m_SubItems.IsEmpty()) return;
  m_bExpanded = expand;
  if (m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return;
  m_pGrid->AdjustLayout();
  CRect r = m_pGrid->GetListRect();
  // Repaints from this item down to the end of the list, since what lies above it does not move.
  // The maximum keeps the area inside the list when the item is scrolled out at the top.
  r.top = std::max(r.top, m_Rect.top);
  m_pGrid->InvalidateRect(&r);
}

void CKxUiProp::Redraw() {
  if (m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return;
  // RDW_UPDATENOW paints before the call returns, whereas Invalidate leaves it to the next paint
  // message.
  m_pGrid->RedrawWindow(&m_Rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CKxUiProp::Invalidate() {
  if (m_pGrid == nullptr || m_pGrid->GetSafeHwnd() == nullptr) return;
  m_pGrid->InvalidateRect(&m_Rect);
}

void CKxUiProp::Remove() {
  CKxUiPropManager* grid = m_pGrid;
  if (grid == nullptr) return;
  // A cell cannot leave on its own; the whole row goes, and the cell remains in it.
  if (IsValue() && !m_bGroup && m_pParent != nullptr) {
    m_pParent->Remove();
    return;
  }
  // The grid lets go of the selection, focus cell and alphabetical entries
  // within the item: the caller owns it again and may delete it, and the
  // grid would then draw and select through freed pointers.
  grid->ForgetItem(this);
  // Groups are looked up in the grid's own list, other rows in their parent's. The item is
  // unlinked here, not deleted.
  if (m_bGroup) {
    if (POSITION pos = grid->m_Items.Find(this)) grid->m_Items.RemoveAt(pos);
  } else if (m_pParent != nullptr) {
    if (POSITION pos = m_pParent->m_SubItems.Find(this)) m_pParent->m_SubItems.RemoveAt(pos);
  }
  if (grid->GetSafeHwnd() != nullptr) grid->AdjustLayout();
}

CKxUiProp* CKxUiProp::HitTest(CPoint point, ClickArea* area) {
  if (m_pGrid == nullptr) return nullptr;
  const CKxUiPropManager* g = m_pGrid;
  const int rowHeight = g->GetRowHeight();
  CRect test = m_Rect;
  // Widened to the left by one row height, so that the icon in front of the name can be hit.
  test.left -= rowHeight;
  if (!m_Rect.IsRectEmpty() && test.PtInRect(point)) {
    if (area == nullptr) return this;
    const int x = point.x;
    bool expandBox;
    // In this style the expand box sits near the right edge of the list, otherwise in a square at
    // the left end of the row. It is tested first, because at the right edge it lies within the
    // value zone.
    if (g->IsAcadStyle()) expandBox = x > g->GetListRect().right - g->m_nStyledMargin - rowHeight;
    else expandBox = x < m_Rect.left + m_Rect.Height();
    // For a plain row starting at 20 with a name width of 100 and a row height of 16, x above 104
    // is the value, 20 to 104 the name and 4 to 19 the icon.
    const int nameWidth = g->ColumnWidth(0);
    if (m_bGroup && expandBox) *area = ClickExpandBox;
    else if (x > m_Rect.left + nameWidth - rowHeight) *area = ClickValue;
    else if (x >= m_Rect.left) *area = (m_bPoint && unsigned(x) > unsigned(nameWidth - 12)) ? ClickPointPick : ClickName;
    else *area = ClickIcon;
    return this;
  }
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* sub = m_SubItems.GetNext(pos);
    // Repos passes over hidden rows, so they keep the rectangle from their last layout and could
    // otherwise be hit where another row now stands.
    if (!sub->IsVisible()) continue;
    if (CKxUiProp* hit = sub->HitTest(point, area)) return hit;
  }
  return nullptr;
}

// Looks at the direct rows only and returns a cell, not a row. For a point, the three coordinates
// are searched before its own cells, and the first match wins.
CKxUiProp* CKxUiProp::FindSubItemByData(DWORD data) const {
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* sub = m_SubItems.GetNext(pos);
    if (sub->m_bPoint) {
      for (int i = 0; i < 3; ++i) {
        CKxUiProp* coord = sub->PointCoordRow(i);
        if (coord != nullptr && coord->m_dwData == data && !coord->m_SubValues.IsEmpty())
          return coord->m_SubValues.GetHead();
      }
    }
    if (CKxUiProp* cell = sub->FindSubValByData(data)) return cell;
  }
  return nullptr;
}

CKxUiProp* CKxUiProp::FindSubItemByData(const CString& key) const {
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* sub = m_SubItems.GetNext(pos);
    if (sub->m_bPoint) {
      for (int i = 0; i < 3; ++i) {
        CKxUiProp* coord = sub->PointCoordRow(i);
        if (coord != nullptr && coord->m_strKey == key && !coord->m_SubValues.IsEmpty())
          return coord->m_SubValues.GetHead();
      }
    }
    if (CKxUiProp* cell = sub->FindSubValByData(key)) return cell;
  }
  return nullptr;
}

CKxUiProp* CKxUiProp::FindSubValByData(DWORD data) {
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* cell = m_SubValues.GetNext(pos);
    if (cell->m_dwData == data) return cell;
  }
  return nullptr;
}

CKxUiProp* CKxUiProp::FindSubValByData(const CString& key) {
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* cell = m_SubValues.GetNext(pos);
    if (cell->m_strKey == key) return cell;
  }
  return nullptr;
}

void CKxUiProp::AddTerminalProp(CList<CKxUiProp*, CKxUiProp*>& list) {
  if (m_bGroup) {
    // An empty rectangle keeps the group itself from being hit; HitTest then goes on to its rows.
    m_Rect.SetRectEmpty();
    for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* sub = m_SubItems.GetNext(pos);
      if (sub->m_bCoord) sub->AddTerminalProp(list);
    }
    return;
  }
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on to the following entry, so the place of this one is saved for
    // InsertBefore.
    POSITION at = pos;
    CKxUiProp* entry = list.GetNext(pos);
    // Keeps coordinates sorted by name: B goes in front of C in a list of A and C. Equal names
    // stay in the order they arrived, as only a greater name stops the search.
    if (entry->m_bCoord && entry->GetName().Compare(GetName()) > 0) {
      list.InsertBefore(at, this);
      return;
    }
  }
  if (m_bCoord) list.AddTail(this);
}

// Lays out this item at height y and then the rows below it. The one y runs through the whole
// recursion, and each item shown moves it down by its height, so the call order decides the order
// on screen.
void CKxUiProp::Repos(int& y) {
  if (m_pGrid == nullptr) return;
  CKxUiPropManager* g = m_pGrid;
  const int rowHeight = g->GetRowHeight();
  // Below a collapsed item the rectangles are emptied all the way down, so nothing there can be
  // hit, and y does not move. The alphabetical list is flat and ignores collapsing.
  if (!IsParentExpanded() && !g->IsAlphabeticMode()) {
    m_Rect.SetRectEmpty();
    m_ButtonRect.SetRectEmpty();
    for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) m_SubItems.GetNext(pos)->Repos(y);
    return;
  }
  const int indent = g->IsAlphabeticMode() ? rowHeight : GetHierarchyLevel() * rowHeight;
  const int extra = (m_bGroup && g->IsAcadStyle()) ? g->m_nGroupGap : 0;
  const CRect list = g->GetListRect();
  m_Rect.SetRect(list.left - g->GetHorzPos() + indent, y, list.right, y + rowHeight + extra);
  // The cells of a row start one row height early, which matches the line HitTest draws between
  // name and value.
  int x = m_Rect.left + g->ColumnWidth(0) - (m_bGroup ? 0 : rowHeight);
  int column = 1;
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr; ++column) {
    CKxUiProp* cell = m_SubValues.GetNext(pos);
    const int w = g->ColumnWidth(column);
    cell->m_Rect.SetRect(x, m_Rect.top, x + w, m_Rect.bottom);
    x += w;
    // An empty button rectangle means there is no button and stays empty. Otherwise only its
    // height follows the row, and its horizontal place is kept.
    if (!cell->m_ButtonRect.IsRectEmpty()) {
      cell->m_ButtonRect.top = m_Rect.top + 1;
      cell->m_ButtonRect.bottom = m_Rect.bottom;
    }
  }
  y += rowHeight + extra;
  if (g->m_ToolTip.GetSafeHwnd() != nullptr) {
    CRect nameRect = m_Rect;
    nameRect.right = list.left + g->ColumnWidth(0) - g->GetHorzPos();
    // The text is asked for when the tip is about to show. Names and cells draw their ids from one
    // running counter, so no two tools added between resets share one.
    g->m_ToolTip.AddTool(g, LPSTR_TEXTCALLBACK, &nameRect, UINT_PTR(++g->m_nToolCount));
    for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) {
      CKxUiProp* cell = m_SubValues.GetNext(pos);
      g->m_ToolTip.AddTool(g, LPSTR_TEXTCALLBACK, &cell->m_Rect, UINT_PTR(++g->m_nToolCount));
    }
  }
  for (POSITION pos = m_SubItems.GetHeadPosition(); pos != nullptr;) {
    CKxUiProp* sub = m_SubItems.GetNext(pos);
    // A hidden row is left out entirely, so it and the rows below it take no height.
    if (sub->IsVisible()) sub->Repos(y);
  }
}

// Gives a text only when the name was marked as cut off; an empty one means that the grid has
// nothing to add.
CString CKxUiProp::GetNameTooltip() { return m_bNameTruncated ? GetName() : CString(); }

CString CKxUiProp::GetValueTooltip() { return m_bValueTruncated ? FormatProperty() : CString(); }

void CKxUiProp::OnClickName(CPoint) {}

void CKxUiProp::OnClickPointEx() {}

BOOL CKxUiProp::HasButton() const { return (m_dwFlags & 3) != 0 ? TRUE : FALSE; }

CKxUiProp::KxUiPropType CKxUiProp::GetType() const {
  if (m_bGroup) return kGroup;
  if (IsSubPoint()) return kCoordinate;
  if (m_pParent != nullptr && m_pParent->m_bGroup) return kGroup;
  return kPlain;
}

BOOL CKxUiProp::OnKillFocus(CWnd*) { return TRUE; }

BOOL CKxUiProp::IsProcessFirstClick() const { return TRUE; }

void CKxUiProp::OnDestroyWindow() {
  for (POSITION pos = m_SubValues.GetHeadPosition(); pos != nullptr;) m_SubValues.GetNext(pos)->OnDestroyWindow();
  // WM_CLOSE is posted, so the control closes later from the message queue and not in the middle
  // of a message it may be handling. The pointer is cleared at once, and ComboOpen answers false
  // from then on.
  if (ComboOpen()) m_pCombo->PostMessage(WM_CLOSE);
  m_pCombo = nullptr;
  if (EditOpen()) m_pEdit->PostMessage(WM_CLOSE);
  m_pEdit = nullptr;
  // Only VT_BOOL items drop their options together with the editor; other items keep the list they
  // were given.
  if (m_Value.vt == VT_BOOL) m_Options.RemoveAll();
}

// The order matters: the pointer is used only after IsLiveEditor has accepted it.
bool kxbs::ui::EditorOpen(const CWnd* editor) { return IsLiveEditor(editor) && editor->GetSafeHwnd() != nullptr; }

bool CKxUiProp::EditOpen() const { return kxbs::ui::EditorOpen(m_pEdit); }

bool CKxUiProp::ComboOpen() const { return kxbs::ui::EditorOpen(m_pCombo); }

// Closes the editors without storing what was typed. A caller that wants to keep the text has to
// call OnUpdateValue first, while the editor can still be read.
BOOL CKxUiProp::OnEndEdit() {
  m_bInPlaceEditing = FALSE;
  OnDestroyWindow();
  return TRUE;
}
