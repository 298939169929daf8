// The alias range item of the property grid: an integer with a range and a
// spin button whose values may have names of their own.
#include <foundation/CKxUiPropAliasRange.h>

#include "CKxUiPropInternal.h"
#include <foundation/CKxUiPropManager.h>

#include <cwchar>
#include <cwctype>

IMPLEMENT_DYNAMIC(CKxUiPropAliasRange, CKxUiProp)

namespace {

// The runtime's lenient integer reading: leading blanks, a sign, digits; the
// rest is ignored and no digits give 0.
long LenientLong(const CString& text) {
  const wchar_t* p = text.GetString();
  while (*p != 0 && std::iswspace(wint_t(*p))) ++p;
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  long long n = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    n = n * 10 + (*p - L'0');
    // The total is held at 2147483647 inside the loop, so a digit string of any length cannot
    // overflow the 64-bit sum. The sign goes on afterwards, so "-99999999999" gives -2147483647.
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
  }
  return long(negative ? -n : n);
}

}  // namespace

CKxUiPropAliasRange::CKxUiPropAliasRange(const CString& name, long value, long minimum, long maximum,
                                         const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(value), description, data) {
  m_keys.SetSize(0, 8);
  m_texts.SetSize(0, 8);
  AllowEdit(0);
  SetRangeMode(TRUE);
  SetRange(double(minimum), double(maximum), TRUE);
  m_dwFlags = 1;
}

CKxUiPropAliasRange::~CKxUiPropAliasRange() = default;

void CKxUiPropAliasRange::AppendRangeString(long key, const CString& text) {
  // Index i in m_keys and m_texts is one pair, so both arrays must grow together. A key that is
  // already listed keeps its first text.
  for (INT_PTR i = 0; i < m_keys.GetSize(); ++i)
    if (m_keys[i] == key) return;
  m_keys.Add(key);
  m_texts.Add(text);
}

// Turns a shown name back into its number as decimal text, the reverse of FormatProperty. The
// match is exact, including case, and text that is no alias comes back unchanged, so typed digits
// pass straight through.
CString CKxUiPropAliasRange::MapAlias(const CString& text) const {
  for (INT_PTR i = 0; i < m_texts.GetSize(); ++i) {
    if (m_texts[i] == text) {
      CString number;
      number.Format(L"%ld", m_keys[i]);
      return number;
    }
  }
  return text;
}

long CKxUiPropAliasRange::CurrentLong() const {
  _variant_t v = m_Value;
  if (v.vt == VT_I4) return long(v.lVal);
  if (v.vt == VT_I2) return long(v.iVal);
  // Real values lose their fraction toward zero, so 2.9 is looked up as 2 and -2.9 as -2.
  if (v.vt == VT_R8) return long(v.dblVal);
  if (v.vt == VT_R4) return long(v.fltVal);
  if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE ? -1 : 0;
  if (v.vt == VT_BSTR && v.bstrVal != nullptr) return LenientLong(CString(v.bstrVal));
  return 0;
}

CString CKxUiPropAliasRange::FormatProperty() {
  const long value = CurrentLong();
  for (INT_PTR i = 0; i < m_keys.GetSize(); ++i)
    if (m_keys[i] == value) return m_texts[i];
  CString text;
  text.Format(m_strFormatLong, value);
  return text;
}

BOOL CKxUiPropAliasRange::OnUpdateValue() {
  if (m_pGrid == nullptr) return FALSE;
  CString text = m_strValueText;
  if (kxbs::ui::EditorOpen(m_pEdit)) m_pEdit->GetWindowText(text);
  // This comparison must come before MapAlias: FormatProperty returns the alias, so the number
  // behind it would look like a change.
  const bool textChanged = FormatProperty() != text;
  if (m_bRangeMode) text = MapAlias(text);
  long n = 0;
  // The %li conversion takes the base from the prefix, unlike LenientLong: "0x10" is 16 and "010"
  // is 8. Text that does not start with a number leaves the value alone.
  if (text.IsEmpty() || std::swscanf(text.GetString(), L"%li", &n) != 1) return FALSE;
  const long previous = CurrentLong();
  bool inRange = true;
  // Equal bounds mean that there is no range. A number outside the range puts the previous value
  // back and makes the result FALSE, but it still ends the varies state.
  if ((m_dRangeMin != m_dRangeMax) && (double(n) < m_dRangeMin || double(n) > m_dRangeMax)) {
    n = previous;
    inRange = false;
  }
  m_Value = _variant_t(n);
  m_bVaries = FALSE;
  const BOOL result = inRange && n != previous ? TRUE : FALSE;
  if (result && textChanged) m_pGrid->OnPropertyChanged(this);
  return result;
}

void CKxUiPropAliasRange::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  m_bButtonPressed = TRUE;
  CString text;
  if (kxbs::ui::EditorOpen(m_pEdit)) m_pEdit->GetWindowText(text);
  else text = FormatProperty();
  text = MapAlias(text);
  if (m_dRangeMin != m_dRangeMax) {
    const long lo = long(m_dRangeMin), hi = long(m_dRangeMax);
    // Differing values have no common number to step from, so the first click gives the lower
    // bound.
    long n = lo;
    if (!m_bVaries) {
      n = LenientLong(text);
      // Steps wrap at the ends: in 1 to 5, up from 5 gives 1 and down from 1 gives 5. The last
      // check catches text far outside the range, so 40 stepped down to 39 also becomes 1.
      if (m_bRightHalf) {
        if (++n > hi) n = lo;
      } else {
        if (--n < lo) n = hi;
      }
      if (n < lo || n > hi) n = lo;
    }
    SetValue(_variant_t(n), 0);
    return;
  }
  const int count = GetOptionsCount();
  if (count == 0) return;
  int next = 0;
  if (!m_bVaries) {
    const int at = kxbs::ui::FindText(m_Options, text);
    if (at < 0) return;
    // Adding count - 1 steps back without a negative remainder: with three options, position 0
    // goes to (0 + 2) % 3 = 2.
    next = m_bRightHalf ? (at + 1) % count : (at + count - 1) % count;
  }
  const CString option = kxbs::ui::TextAt(m_Options, next);
  kxbs::ui::SetEditorText(m_pEdit, option);
  m_Value = _variant_t(option.GetString());
  m_bVaries = FALSE;
  Invalidate();
}

BOOL CKxUiPropAliasRange::OnDblClick(CPoint point) {
  if (m_pGrid == nullptr) return FALSE;
  CKxUiPropManager* g = m_pGrid;
  POINT editPoint{370, 550};
  // A row handles no value itself: a hit on the name goes to its first cell, a hit on the value
  // area to the cell under the point.
  if (!IsValue()) {
    ClickArea area = ClickName;
    if (HitTest(point, &area) != this) return FALSE;
    if (area == ClickName) {
      GetSubValue(0)->OnDblClick(point);
      return TRUE;
    }
    if (area != ClickValue) return FALSE;
    for (int i = 0; i < int(m_SubValues.GetCount()); ++i) {
      CKxUiProp* cell = GetSubValue(i);
      if (cell->GetRect().PtInRect(point)) {
        cell->OnDblClick(point);
        break;
      }
    }
    return TRUE;
  }
  if (IsBitmap()) {
    OnEdit(&editPoint);
    return TRUE;
  }
  if (m_dRangeMin != m_dRangeMax) {
    if (m_ButtonRect.PtInRect(point)) {
      OnClickButton(point);
      return TRUE;
    }
    CString text = FormatProperty();
    if (m_bRangeMode) text = MapAlias(text);
    const long lo = long(m_dRangeMin), hi = long(m_dRangeMax);
    // A double click outside the button steps upward only. In 1 to 5, a stored 5 becomes 1, while
    // a stored -7 becomes -6 and then 5.
    long n = LenientLong(text) + 1;
    if (n > hi) n = lo;
    if (n < lo) n = hi;
    _variant_t v = m_Value;
    v = _variant_t(n);
    SetValue(v, -1);
    g->OnPropertyChanged(this);
    return TRUE;
  }
  const int count = GetOptionsCount();
  if (count < 2 || m_Value.vt == VT_BOOL) {
    if (!HasButton()) {
      g->SetCurSel(this, FALSE, FALSE);
      if (!m_bInPlaceEditing) OnEdit(&editPoint);
      if (kxbs::ui::EditorOpen(m_pEdit)) {
        m_pEdit->SendMessage(EM_SETSEL, 0, -1);
        m_pEdit->SendMessage(EM_SCROLLCARET);
      }
      return FALSE;
    }
    // The text is taken before the editor opens and compared after it closes, so the grid hears of
    // the click only when the shown value differs.
    const CString before = FormatProperty();
    OnEdit(&editPoint);
    OnClickButton(CPoint(-1, 0));
    OnEndEdit();
    if (FormatProperty() != before) g->OnPropertyChanged(this);
    return TRUE;
  }
  // With differing values the search starts at the first option, so the step below lands on the
  // second.
  const int at = kxbs::ui::FindText(m_Options, m_bVaries ? kxbs::ui::TextAt(m_Options, 0) : FormatProperty());
  if (at < 0) return FALSE;
  SetValue(_variant_t(kxbs::ui::TextAt(m_Options, (at + 1) % count)), -1);
  g->OnPropertyChanged(this);
  return TRUE;
}
