/*
 * Edit boxes for a decimal number, an angle and an integer, each keeping the number apart from the
 * text on screen. Set and SetValue store a number and rewrite the text through DisplayText;
 * ValidateValue goes the other way, checks the window text with ValidateData and stores it when it
 * passes and HasChanged() is true. The derived DisplayText methods end in the base one, which
 * clears the changed mark, so text written by the program does not count as typed. Refused input
 * goes to FailValidation, which reports it and restores the stored number. The value kVaries is
 * shown as m_strVaries.
 */
#include <foundation/CKxUiNumericEdit.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <win/MessageBox.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT kIdsRangeNamed = 1005;
constexpr UINT kIdsFormatNamed = 1006;
constexpr UINT kIdsIntRangeNamed = 1007;
constexpr UINT kIdsRange = 1035;
constexpr UINT kIdsFormat = 1036;
constexpr UINT kIdsIntRange = 1037;

// Whether a range is set: min and max differ (a NaN differs from everything).
bool Differ(double a, double b) { return !(a == b); }

}  // namespace

// ---------------------------------------------------------------------------
// CKxUiNumericEdit

IMPLEMENT_DYNAMIC(CKxUiNumericEdit, CZcUiEdit)

BEGIN_MESSAGE_MAP(CKxUiNumericEdit, CZcUiEdit)
END_MESSAGE_MAP()

CKxUiNumericEdit::CKxUiNumericEdit() : m_strVaries(L"*VAR*"), m_bVarEnabled(0) {}

CKxUiNumericEdit::~CKxUiNumericEdit() = default;

void CKxUiNumericEdit::DisplayError(CString& message) { kxbsMessageBox(message, MB_ICONWARNING); }

CString CKxUiNumericEdit::GetToolTip() { return CString(); }

// The base accepts whatever text it holds; the derived boxes put the real checks in their own
// versions.
int CKxUiNumericEdit::ValidateValue() { return 1; }

// Derived versions call this after writing the window text, so the mark ends up cleared whatever
// that write did to it.
void CKxUiNumericEdit::DisplayText() { SetChanged(FALSE); }

// The redraw also replaces text that was typed but not yet validated, since DisplayText writes the
// stored number and clears the changed mark.
void CKxUiNumericEdit::SetVarEnabled(int enable) {
  m_bVarEnabled = enable;
  DisplayText();
}

void CKxUiNumericEdit::SetValueName(const CString& name) {
  m_strValueName = name;
  // An empty name gets no quotes and stays empty: the ValidateValue methods test for that to pick
  // the message without a name.
  if (m_strValueName.IsEmpty()) return;
  // The first and the last character are looked at in the name as given, so
  // a name that is one double quote stays as it is.
  const bool opens = m_strValueName[0] == L'"';
  const bool closes = m_strValueName[m_strValueName.GetLength() - 1] == L'"';
  // Only the missing quotes are added: Width becomes "Width", and a name that already opens with a
  // quote gets just the closing one.
  if (!opens) m_strValueName.Insert(0, L'"');
  if (!closes) m_strValueName += L'"';
}

bool CKxUiNumericEdit::IsVariesText(const CString& text) const { return text.CompareNoCase(m_strVaries) == 0; }

// Returns 0 so that ValidateValue can hand the result straight on. The refused text stays in the
// box until DisplayError returns; then DisplayText puts back the last accepted number.
int CKxUiNumericEdit::FailValidation(CString& message) {
  DisplayError(message);
  DisplayText();
  if (m_hWnd != nullptr) {
    SetFocus();
    // Selects the whole text, so the next key typed replaces it.
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET);
  }
  return 0;
}

namespace {

// A number may be set before the window exists; it is then only stored, and the text has to be
// written by a later DisplayText.
void PutText(CKxUiNumericEdit& edit, const CString& text) {
  if (edit.GetSafeHwnd() != nullptr) edit.SetWindowText(text);
}

// Without a window the text is empty, which the validation methods then check like any other text.
CString WindowText(const CKxUiNumericEdit& edit) {
  CString text;
  if (edit.GetSafeHwnd() != nullptr) edit.GetWindowText(text);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CKxUiNumericDblEdit

IMPLEMENT_DYNAMIC(CKxUiNumericDblEdit, CKxUiNumericEdit)

CKxUiNumericDblEdit::CKxUiNumericDblEdit()
    : m_dValue(0.0), m_nPrecision(4), m_bShowPlus(0), m_bShowAbs(0), m_bRounding(0), m_nRoundingPrecision(2) {
  SetStyleMask(ZC_ES_NUMERIC);
}

CKxUiNumericDblEdit::~CKxUiNumericDblEdit() = default;

CString CKxUiNumericDblEdit::DoubleToStr(double x, int decimals) const { return kxbs::ui::DoubleToStr(x, decimals); }

CString CKxUiNumericDblEdit::SignificantDoubleToStr(double x) const { return kxbs::ui::SignificantDoubleToStr(x); }

double CKxUiNumericDblEdit::Adjust(double v) const {
  if (m_bShowAbs) v = std::fabs(v);
  if (m_bRounding) v = kxbs::ui::WToF(DoubleToStr(v, m_nRoundingPrecision));
  return v;
}

// Unlike SetValue, this stores the value without a range check, so a number outside the range can
// be in the box; ValidateValue lets it pass while it is untouched.
void CKxUiNumericDblEdit::Set(double value, CString name, int precision, double min, double max, int rounding,
                              int roundingPrecision) {
  m_dValue = value;
  SetValueName(name);
  m_nPrecision = precision;
  m_bRounding = rounding;
  m_nRoundingPrecision = roundingPrecision;
  // Equal bounds mean that no range was given, and a range set earlier stays in force.
  if (Differ(min, max)) SetRange(min, max);
  if (m_bRounding) m_dValue = kxbs::ui::WToF(DoubleToStr(m_dValue, m_nRoundingPrecision));
  DisplayText();
}

void CKxUiNumericDblEdit::SetValue(double value) {
  // Tested ahead of the range, which would otherwise refuse kVaries whenever it lies outside the
  // bounds.
  if (m_bVarEnabled && value == kVaries) {
    m_dValue = kVaries;
    DisplayText();
    return;
  }
  // A value outside the range is dropped without a message, and number and text stay as they were.
  // The test uses the value as passed, before Adjust: with a range of 0 to 10, -5 is dropped even
  // when m_bShowAbs is set.
  if (HasRange() && (value < GetMinValue() || value > GetMaxValue())) return;
  m_dValue = Adjust(value);
  DisplayText();
}

void CKxUiNumericDblEdit::SetShowPlus(int show) {
  m_bShowPlus = show;
  DisplayText();
}

// The stored number keeps its sign here; the option acts in Adjust, so it takes effect with the
// next value set or typed.
void CKxUiNumericDblEdit::SetShowAbs(int show) {
  m_bShowAbs = show;
  DisplayText();
}

void CKxUiNumericDblEdit::DisplayText() {
  CString text;
  if (IsVaries()) {
    text = m_strVaries;
  } else {
    text = DoubleToStr(m_dValue, m_nPrecision);
    if (m_bShowPlus && m_dValue > 0.0) text.Insert(0, L'+');
  }
  PutText(*this, text);
  CKxUiNumericEdit::DisplayText();
}

CString CKxUiNumericDblEdit::GetToolTip() {
  if (IsVaries()) return m_strVaries;
  CString text;
  // Eight decimals whatever m_nPrecision says, so the tooltip reveals what the box rounds away:
  // 1.23456789 with a precision of 4 stands in the box as 1.2346.
  text.Format(L"%.8f", m_dValue);
  return text;
}

// Returns 1 when the text may stay and 0 when it was refused and replaced by the stored number.
int CKxUiNumericDblEdit::ValidateValue() {
  CString text = WindowText(*this);
  // With m_bVarEnabled off, this text gets no special treatment and goes on to ValidateData.
  if (m_bVarEnabled && IsVariesText(text)) {
    m_dValue = kVaries;
    DisplayText();
    return 1;
  }
  const int code = ValidateData(text);
  CString message;
  switch (code) {
    case ZC_ES_VALID:
      // Untouched text is not read back, because it holds just m_nPrecision decimals: a stored
      // 1.23456789 shown as 1.2346 would lose its remaining digits when the user merely passes
      // through the box.
      if (HasChanged()) {
        m_dValue = Adjust(kxbs::ui::WToF(text));
        DisplayText();
      }
      return 1;
    case ZC_ES_NOT_A_NUMBER:
    case ZC_ES_EXTRA_CHARS:
      message = m_strValueName.IsEmpty() ? kxbs::ui::LoadUiString(kIdsFormat)
                                         : kxbs::ui::FormatUiString(kIdsFormatNamed, m_strValueName.GetString());
      break;
    case ZC_ES_OUT_OF_RANGE: {
      // A value the program put outside the range passes while untouched.
      if (!HasChanged() && text == DoubleToStr(m_dValue, m_nPrecision)) return 1;
      const CString lo = SignificantDoubleToStr(GetMinValue());
      const CString hi = SignificantDoubleToStr(GetMaxValue());
      message = m_strValueName.IsEmpty()
                    ? kxbs::ui::FormatUiString(kIdsRange, lo.GetString(), hi.GetString())
                    : kxbs::ui::FormatUiString(kIdsRangeNamed, m_strValueName.GetString(), lo.GetString(),
                                               hi.GetString());
      break;
    }
    default:
      break;
  }
  return FailValidation(message);
}

// The silent counterpart of ValidateValue: it shows no message and rewrites no text. A typed
// number that passes is stored, yet the changed mark stays set, so a later ValidateValue still
// treats the text as typed.
int CKxUiNumericDblEdit::IsValueValid() {
  CString text = WindowText(*this);
  if (IsVariesText(text)) return 1;
  const int code = ValidateData(text);
  if (code != ZC_ES_VALID) {
    // The same exception as in ValidateValue: a number the program put outside the range is valid
    // as long as the user has not touched it.
    return code == ZC_ES_OUT_OF_RANGE && !HasChanged() && text == DoubleToStr(m_dValue, m_nPrecision) ? 1 : 0;
  }
  if (HasChanged()) m_dValue = Adjust(kxbs::ui::WToF(text));
  return 1;
}

// ---------------------------------------------------------------------------
// CKxUiNumericAngEdit

IMPLEMENT_DYNAMIC(CKxUiNumericAngEdit, CKxUiNumericEdit)

CKxUiNumericAngEdit::CKxUiNumericAngEdit() : m_dValue(0.0), m_nPrecision(4) { SetStyleMask(ZC_ES_ANGLE); }

CKxUiNumericAngEdit::~CKxUiNumericAngEdit() = default;

CString CKxUiNumericAngEdit::DoubleToStr(double x, int decimals) const { return kxbs::ui::DoubleToStr(x, decimals); }

void CKxUiNumericAngEdit::Set(double value, CString name, int precision, double min, double max) {
  m_dValue = value;
  SetValueName(name);
  m_nPrecision = precision;
  if (Differ(min, max)) SetRange(min, max);
  DisplayText();
}

void CKxUiNumericAngEdit::SetValue(double value) {
  if (m_bVarEnabled && value == kVaries) {
    m_dValue = kVaries;
    DisplayText();
    return;
  }
  if (HasRange() && (value < GetMinValue() || value > GetMaxValue())) return;
  m_dValue = value;
  DisplayText();
}

void CKxUiNumericAngEdit::DisplayText() {
  PutText(*this, IsVaries() ? m_strVaries : DoubleToStr(m_dValue, m_nPrecision));
  CKxUiNumericEdit::DisplayText();
}

CString CKxUiNumericAngEdit::GetToolTip() {
  if (IsVaries()) return m_strVaries;
  CString text;
  text.Format(L"%.8f", m_dValue);
  return text;
}

int CKxUiNumericAngEdit::ValidateValue() {
  CString text = WindowText(*this);
  if (m_bVarEnabled && IsVariesText(text)) {
    m_dValue = kVaries;
    DisplayText();
    return 1;
  }
  const CString shown = text;
  // Rewrites the text in place into the form that WToF reads below, which is why the text as shown
  // is kept first.
  ConvertData(text);
  int code = ZC_ES_VALID;
  const DWORD mask = GetStyleMask();
  if ((mask & ZC_ES_ANGLERANGE) != 0 &&
      (kxbs::ui::WToF(text) < GetMinValue() || kxbs::ui::WToF(text) > GetMaxValue())) {
    code = ZC_ES_OUT_OF_RANGE;
  } else {
    // The range was checked above; the host checks the notation alone.
    SetStyleMask(mask & ~DWORD(ZC_ES_ANGLERANGE));
    code = ValidateData(text);
    // The full mask has to come back before anything else runs: the next validation reads
    // ZC_ES_ANGLERANGE from it and would skip the range test if the bit stayed off.
    SetStyleMask(mask);
  }
  CString message;
  switch (code) {
    case ZC_ES_VALID:
      if (HasChanged()) {
        m_dValue = kxbs::ui::WToF(text);
        DisplayText();
      }
      return 1;
    case ZC_ES_NOT_A_NUMBER:
    case ZC_ES_EXTRA_CHARS:
    case ZC_ES_BAD_ANGLE:
      message = m_strValueName.IsEmpty() ? kxbs::ui::LoadUiString(kIdsFormat)
                                         : kxbs::ui::FormatUiString(kIdsFormatNamed, m_strValueName.GetString());
      break;
    case ZC_ES_OUT_OF_RANGE: {
      // The untouched text is compared as shown: the conversion drops its
      // trailing zeros, and the converted text would never match, so an
      // untouched value the program put outside the range would be refused.
      if (!HasChanged() && shown == DoubleToStr(m_dValue, m_nPrecision)) return 1;
      // The bounds are written with the precision of the box, so they look like the angles the
      // user sees in it.
      const CString lo = DoubleToStr(GetMinValue(), m_nPrecision);
      const CString hi = DoubleToStr(GetMaxValue(), m_nPrecision);
      message = m_strValueName.IsEmpty()
                    ? kxbs::ui::FormatUiString(kIdsRange, lo.GetString(), hi.GetString())
                    : kxbs::ui::FormatUiString(kIdsRangeNamed, m_strValueName.GetString(), lo.GetString(),
                                               hi.GetString());
      break;
    }
    default:
      break;
  }
  return FailValidation(message);
}

// ---------------------------------------------------------------------------
// CKxUiNumericIntEdit

IMPLEMENT_DYNAMIC(CKxUiNumericIntEdit, CKxUiNumericEdit)

CKxUiNumericIntEdit::CKxUiNumericIntEdit() : m_bShowAbs(0), m_nValue(0) { SetStyleMask(ZC_ES_NUMERIC); }

CKxUiNumericIntEdit::~CKxUiNumericIntEdit() = default;

void CKxUiNumericIntEdit::Set(int value, CString name, int min, int max) {
  m_nValue = value;
  SetValueName(name);
  if (min != max) SetRange(double(min), double(max));
  DisplayText();
}

void CKxUiNumericIntEdit::SetValue(int value) {
  if (m_bVarEnabled && value == kVaries) {
    m_nValue = kVaries;
    DisplayText();
    return;
  }
  // The comparison in double is exact, since a double holds each 32-bit integer without rounding.
  if (HasRange() && (double(value) < GetMinValue() || double(value) > GetMaxValue())) return;
  // The absolute value of the smallest integer does not exist; it stays.
  m_nValue = m_bShowAbs && value != kVaries ? std::abs(value) : value;
  DisplayText();
}

void CKxUiNumericIntEdit::DisplayText() {
  CString text;
  if (IsVaries()) {
    text = m_strVaries;
  } else {
    text.Format(L"%d", m_nValue);
  }
  PutText(*this, text);
  CKxUiNumericEdit::DisplayText();
}

CString CKxUiNumericIntEdit::GetToolTip() {
  if (IsVaries()) return m_strVaries;
  CString text;
  text.Format(L"%d", m_nValue);
  return text;
}

int CKxUiNumericIntEdit::ValidateValue() {
  CString text = WindowText(*this);
  if (m_bVarEnabled && IsVariesText(text)) {
    m_nValue = kVaries;
    DisplayText();
    return 1;
  }
  const int code = ValidateData(text);
  CString message;
  switch (code) {
    case ZC_ES_VALID:
      if (HasChanged()) {
        const int v = kxbs::ui::WToI(text);
        // kVaries is kept away from std::abs here too, as in SetValue.
        m_nValue = m_bShowAbs && v != kVaries ? std::abs(v) : v;
        DisplayText();
      }
      return 1;
    case ZC_ES_NOT_A_NUMBER:
    case ZC_ES_EXTRA_CHARS:
      message = m_strValueName.IsEmpty() ? kxbs::ui::LoadUiString(kIdsFormat)
                                         : kxbs::ui::FormatUiString(kIdsFormatNamed, m_strValueName.GetString());
      break;
    case ZC_ES_OUT_OF_RANGE: {
      // Bounds cut toward zero, as the integer conversion does.
      const int lo = int(GetMinValue());
      const int hi = int(GetMaxValue());
      message = m_strValueName.IsEmpty()
                    ? kxbs::ui::FormatUiString(kIdsIntRange, lo, hi)
                    : kxbs::ui::FormatUiString(kIdsIntRangeNamed, m_strValueName.GetString(), lo, hi);
      break;
    }
    default:
      break;
  }
  return FailValidation(message);
}

// Checks without a message and stores a typed number, leaving the text and the changed mark alone.
int CKxUiNumericIntEdit::IsValueValid() {
  CString text = WindowText(*this);
  if (ValidateData(text) != ZC_ES_VALID) return 0;
  if (HasChanged()) m_nValue = kxbs::ui::WToI(text);
  return 1;
}
