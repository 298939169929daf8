// Dialog data exchange and validation.
#include <mfc/DataExchange.h>
#include <mfc/Exceptions.h>

#include "WindowModel.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <string>

namespace kxp {
namespace {
DataExchangeMessageSink& Sink() {
  static DataExchangeMessageSink sink;
  return sink;
}
CString& Last() {
  static CString last;
  return last;
}

std::wstring Trim(const std::wstring& s) {
  size_t a = s.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return L"";
  size_t b = s.find_last_not_of(L" \t");
  return s.substr(a, b - a + 1);
}

// Whole-string integer in [lo, hi]; false when it is not one.
bool ParseInteger(const std::wstring& text, long long lo, long long hi, long long& out) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[0] == L'-' || t[0] == L'+') {
    neg = t[0] == L'-';
    i = 1;
  }
  // A lone sign has no digits and is rejected here.
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') return false;
    v = v * 10 + (t[i] - L'0');
    // Checked after each digit, this cap keeps v far from overflow however long the text is, and
    // it still lies above UINT32_MAX, the largest bound the callers pass.
    if (v > (1ll << 40)) return false;
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// Accepts the text only if wcstod consumes all of it. The character filter comes first because
// wcstod would also take forms such as "inf", "nan" or hexadecimal; "1e" passes the filter but
// fails the end check, as parsing stops at the "e". out is written only on success.
bool ParseDouble(const std::wstring& text, double& out) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  for (wchar_t c : t)
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')) return false;
  wchar_t* end = nullptr;
  errno = 0;
  double v = std::wcstod(t.c_str(), &end);
  if (errno == ERANGE || !end || *end != L'\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

CString Text(HWND h) {
  CString s;
  if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(s);
  return s;
}

void SetText(HWND h, const wchar_t* s) {
  if (CWnd* w = CWnd::FromHandle(h)) w->SetWindowText(s);
}

// Does not return, because Fail() throws. Callers rely on this to skip the assignment that
// follows, so the bound variable keeps its old value. The message has to be reported before the
// throw.
void FailWith(CDataExchange* pDX, const CString& message) {
  ReportDataExchangeMessage(message);
  pDX->Fail();
}

CString Formatted(const wchar_t* fmt, double v) {
  CString s;
  s.Format(fmt, v);
  return s;
}
}  // namespace

// Hands back the previous sink so that a caller can restore it later.
DataExchangeMessageSink SetDataExchangeMessageSink(DataExchangeMessageSink sink) {
  DataExchangeMessageSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

CString LastDataExchangeMessage() { return Last(); }

void ReportDataExchangeMessage(const CString& message) {
  // Stored before the sink runs, so a sink that calls LastDataExchangeMessage() already sees this
  // message.
  Last() = message;
  if (Sink()) Sink()(message);
}

}  // namespace kxp

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Returns only with an existing control, so the DDX functions use the handle without testing it; a
// missing dialog or control ends in Fail(), which throws.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (!h) {
    CString msg;
    msg.Format(L"The dialog has no control with id %d.", nIDC);
    kxp::ReportDataExchangeMessage(msg);
    // Cleared so that Fail() does not move the focus to the control of an earlier exchange.
    m_idLastControl = nullptr;
    Fail();
  }
  m_idLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Must follow PrepareCtrl(), which resets the flag to FALSE.
  m_bEditLastControl = TRUE;
  return h;
}

// Throws in both directions, but moves the focus only while saving. For edit controls the range 0
// to -1 selects the whole text, ready to be typed over. The exception is thrown as a pointer, so
// handlers must catch CUserException* or a base pointer.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
  }
  throw new CUserException;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = kxp::Text(h);
  else
    kxp::SetText(h, value);
}

namespace {
template <typename T>
void IntText(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, const wchar_t* fail) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!kxp::ParseInteger(kxp::Text(h).GetString(), lo, hi, v)) kxp::FailWith(pDX, CString(fail));
    // Reached only after a successful parse, and lo and hi lie within the range of T, so the cast
    // loses nothing.
    value = T(v);
  } else {
    CString s;
    s.Format(L"%I64d", static_cast<long long>(value));
    kxp::SetText(h, s);
  }
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  IntText(pDX, nIDC, value, INT32_MIN, INT32_MAX, L"Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  IntText(pDX, nIDC, value, INT32_MIN, INT32_MAX, L"Please enter an integer.");
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  IntText(pDX, nIDC, value, 0, UINT32_MAX, L"Please enter a positive integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!kxp::ParseDouble(kxp::Text(h).GetString(), v)) kxp::FailWith(pDX, CString(L"Please enter a number."));
    value = v;
  } else {
    CString s;
    s.Format(L"%.15g", value);
    kxp::SetText(h, s);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  double d = value;
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The limit sits just below the largest float, so the narrowing cast below cannot overflow.
    if (!kxp::ParseDouble(kxp::Text(h).GetString(), d) || std::fabs(d) > 3.4e38)
      kxp::FailWith(pDX, CString(L"Please enter a number."));
    value = float(d);
  } else {
    CString s;
    // Six digits hide the widening error: 0.1f held as a double would show as 0.100000001490116
    // with the format used for doubles, but shows as 0.1 here.
    s.Format(L"%.6g", d);
    kxp::SetText(h, s);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = int(::SendMessage(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(h, BM_SETCHECK, WPARAM(value < 0 || value > 2 ? 0 : value), 0);
}

// Maps a radio group to the zero-based position of its checked button, or -1 if none is checked.
// The walk starts at nIDC and follows the dialog's child order up to the next control with
// WS_GROUP. Other controls in between are not counted: with radio, label, radio, a check on the
// last one gives 1. When loading, -1 matches no index and so clears the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  CWnd* parent = pDX->m_pDlgWnd;
  kxp::WindowRecord* d = kxp::FindWindowRecord(parent->m_hWnd);
  if (!d) return;
  auto it = std::find(d->children.begin(), d->children.end(), first);
  int index = 0;
  for (; it != d->children.end(); ++it) {
    kxp::WindowRecord* w = kxp::FindWindowRecord(*it);
    if (!w) continue;
    // The first button usually carries WS_GROUP itself, so it is exempt from the stop test.
    if (*it != first && (w->style & WS_GROUP)) break;
    if (!kxp::ClassIs(*w, L"Button")) continue;
    UINT t = UINT(w->style & BS_TYPEMASK);
    if (t != BS_RADIOBUTTON && t != BS_AUTORADIOBUTTON) continue;
    if (pDX->m_bSaveAndValidate) {
      // The test for -1 lets the first checked button win if several are checked.
      if (w->check == BST_CHECKED && value == -1) value = index;
    } else {
      ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = int(::SendMessage(h, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(h, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  kxp::WindowRecord* w = kxp::FindWindowRecord(h);
  if (pDX->m_bSaveAndValidate) {
    value = kxp::Text(h);
  } else if (w && (w->style & 3) == CBS_DROPDOWNLIST) {
    // CB_SELECTSTRING matches by prefix, so "Re" can select "Red"; a start index of -1 searches
    // from the top. Without a match the selection is cleared, so no stale item stays visible.
    if (::SendMessage(h, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
      ::SendMessage(h, CB_SETCURSEL, WPARAM(-1), 0);
  } else {
    kxp::SetText(h, value);
  }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = kxp::Text(h);
    return;
  }
  // Unlike DDX_CBString, this needs a match of the whole string. The message only finds the item,
  // hence the separate CB_SETCURSEL.
  LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString()));
  kxp::WindowRecord* w = kxp::FindWindowRecord(h);
  if (i != CB_ERR)
    ::SendMessage(h, CB_SETCURSEL, WPARAM(i), 0);
  else if (w && (w->style & 3) != CBS_DROPDOWNLIST)
    kxp::SetText(h, value);
  else
    ::SendMessage(h, CB_SETCURSEL, WPARAM(-1), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = int(::SendMessage(h, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(h, LB_SETCURSEL, WPARAM(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int i = int(::SendMessage(h, LB_GETCURSEL, 0, 0));
    // Emptied first, so a list without a selection yields an empty string and not the old value.
    value.Empty();
    if (i >= 0) {
      int n = int(::SendMessage(h, LB_GETTEXTLEN, WPARAM(i), 0));
      // LB_GETTEXTLEN leaves out the terminator, so one extra element is reserved for it.
      std::wstring buf(size_t(std::max(0, n)) + 1, L'\0');
      ::SendMessage(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf.data()));
      value = buf.c_str();
    }
  } else if (::SendMessage(h, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR) {
    ::SendMessage(h, LB_SETCURSEL, WPARAM(-1), 0);
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Attaches only once: later exchanges find the handle set and return. They also skip
  // PrepareCtrl(), so the last control remains that of the preceding exchange.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) {
    kxp::ReportDataExchangeMessage(CString(L"The control is attached to another object already."));
    pDX->Fail();
  }
}

// Checks only while saving, with both limits allowed. On failure the focus goes to the last
// prepared control, so each DDV call belongs directly after the DDX call for the same field.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString msg;
  msg.Format(L"Please enter an integer between %d and %d.", minVal, maxVal);
  kxp::FailWith(pDX, msg);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString msg;
  msg.Format(L"Please enter an integer between %u and %u.", minVal, maxVal);
  kxp::FailWith(pDX, msg);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString msg = L"Please enter a number between " + kxp::Formatted(L"%.15g", minVal) + L" and " +
                kxp::Formatted(L"%.15g", maxVal) + L".";
  kxp::FailWith(pDX, msg);
}

// Works in both directions: loading sets the typing limit on the last prepared control, saving
// checks the length. With nChars 5, five characters pass and six fail.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_idLastControl) {
      kxp::WindowRecord* w = kxp::FindWindowRecord(pDX->m_idLastControl);
      // Combo boxes take their own limit message; other controls are treated as edits.
      UINT m = (w && kxp::ClassIs(*w, L"ComboBox")) ? CB_LIMITTEXT : EM_LIMITTEXT;
      ::SendMessage(pDX->m_idLastControl, m, WPARAM(nChars), 0);
    }
    return;
  }
  if (value.GetLength() <= nChars) return;
  CString msg;
  msg.Format(L"Please enter no more than %d characters.", nChars);
  kxp::FailWith(pDX, msg);
}
