/*
 * Gives a named dialog a place in the current user's registry and lets its controls follow the
 * window size. GetDialogKey joins root and name into a key, the SetDialogData and GetDialogData
 * overloads work on that key, and the window placement goes through them. SetControlProperty
 * stores a table of rows; CaptureLayout records the starting rectangles and ApplyLayout computes
 * new ones from them. OnWndMsg ties this to the window's life: capture and restore at
 * WM_INITDIALOG, layout at WM_SIZE, save at WM_DESTROY.
 */
#include <ui/ZdUiDialog.h>

#include <win/Registry.h>

#include <algorithm>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CZdUiDialog, CZdUiBaseDialog)

namespace kxp {
namespace {

// One string shared by the whole process, built on first use so that a static object elsewhere can
// already call this.
CString& RootKey() {
  static CString key(L"Software\\KxHost\\Profiles\\Default\\Dialogs");
  return key;
}

// Opens the dialog's key; null when it has none or it cannot be opened.
HKEY OpenKey(const CString& key, bool create) {
  HKEY h = nullptr;
  LSTATUS rc = create ? RegCreateKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &h, nullptr)
                      : RegOpenKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &h);
  return rc == ERROR_SUCCESS ? h : nullptr;
}

constexpr const wchar_t* kLeft = L"WindowLeft";
constexpr const wchar_t* kTop = L"WindowTop";
constexpr const wchar_t* kWidth = L"WindowWidth";
constexpr const wchar_t* kHeight = L"WindowHeight";
// Stored positions beyond this are not believed (a damaged store).
constexpr int kMaxCoordinate = 100000;

}  // namespace

CString HostDialogsRootKey() { return RootKey(); }
// A null key becomes the empty string; GetDialogKey then answers FALSE, which switches off storing
// and reading for the dialogs.
void SetHostDialogsRootKey(const wchar_t* key) { RootKey() = key ? key : L""; }

}  // namespace kxp

CZdUiDialog::CZdUiDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiBaseDialog(idd, pParent, hDialogResource) {}

CZdUiDialog::~CZdUiDialog() = default;

void CZdUiDialog::SetDialogName(LPCTSTR name) { m_strDialogName = name ? name : L""; }

BOOL CZdUiDialog::GetDialogKey(CString& key) const {
  // Separators and dot names are refused so that the name stays one level below the root; a name
  // with a backslash inside would otherwise create two levels.
  if (m_strDialogName.IsEmpty() || m_strDialogName.Find(L'\\') >= 0 || m_strDialogName.Find(L'/') >= 0 ||
      m_strDialogName == L"." || m_strDialogName == L"..")
    return FALSE;
  CString root = kxp::HostDialogsRootKey();
  if (root.IsEmpty()) return FALSE;
  key = root + L"\\" + m_strDialogName;
  return TRUE;
}

BOOL CZdUiDialog::SetDialogData(LPCTSTR valueName, LPCTSTR data) {
  CString key;
  if (!valueName || !GetDialogKey(key)) return FALSE;
  HKEY h = kxp::OpenKey(key, true);
  if (!h) return FALSE;
  std::wstring text = data ? data : L"";
  // The stored string counts its terminating null, 2 bytes per character.
  LSTATUS rc = RegSetValueExW(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              DWORD((text.size() + 1) * 2));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

BOOL CZdUiDialog::SetDialogData(LPCTSTR valueName, DWORD data) {
  CString key;
  if (!valueName || !GetDialogKey(key)) return FALSE;
  HKEY h = kxp::OpenKey(key, true);
  if (!h) return FALSE;
  LSTATUS rc = RegSetValueExW(h, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(DWORD));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

BOOL CZdUiDialog::GetDialogData(LPCTSTR valueName, CString& data, LPCTSTR defaultValue) const {
  CString key;
  BOOL found = FALSE;
  if (valueName && GetDialogKey(key))
    if (HKEY h = kxp::OpenKey(key, false)) {
      DWORD type = 0, size = 0;
      // The first call asks for kind and size alone; an odd byte count cannot be whole 2-byte
      // characters.
      if (RegQueryValueExW(h, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
          (type == REG_SZ || type == REG_EXPAND_SZ) && size % 2 == 0) {
        // One character more than the stored size leaves room for a terminating null the store may
        // lack: 6 bytes give 4 characters, the last one zero.
        std::vector<wchar_t> buf(size / 2 + 1, L'\0');
        DWORD got = DWORD((buf.size() - 1) * 2);
        if (RegQueryValueExW(h, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
                ERROR_SUCCESS &&
            got <= size) {
          buf[std::min<size_t>(got / 2, buf.size() - 1)] = L'\0';
          data = buf.data();
          found = TRUE;
        }
      }
      RegCloseKey(h);
    }
  // Applies to every failure, a refused name or a wrong kind included; without a default the
  // caller's string stays as it was.
  if (!found && defaultValue) data = defaultValue;
  return found;
}

BOOL CZdUiDialog::GetDialogData(LPCTSTR valueName, DWORD& data) const {
  CString key;
  if (!valueName || !GetDialogKey(key)) return FALSE;
  HKEY h = kxp::OpenKey(key, false);
  if (!h) return FALSE;
  // Reads into a local first, so the caller's variable changes only when kind and size are right.
  DWORD type = 0, value = 0, size = sizeof(DWORD);
  LSTATUS rc = RegQueryValueExW(h, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) return FALSE;
  data = value;
  return TRUE;
}

BOOL CZdUiDialog::GetDialogData(LPCTSTR valueName, unsigned long& data) const {
  DWORD v = 0;
  if (!GetDialogData(valueName, v)) return FALSE;
  data = v;
  return TRUE;
}

BOOL CZdUiDialog::SetControlProperty(PDLGCTLINFO lp, DWORD elements) {
  // A null table with zero elements is accepted and clears the rows.
  if (!lp && elements) return FALSE;
  m_controlTable.assign(lp, lp + elements);
  m_layoutCaptured = false;
  // With a window open, its present size becomes the new base; otherwise WM_INITDIALOG does the
  // capture.
  if (m_hWnd) CaptureLayout();
  return TRUE;
}

void CZdUiDialog::CaptureLayout() {
  m_baseRects.clear();
  CRect client;
  GetClientRect(&client);
  m_baseClient = CSize(client.Width(), client.Height());
  for (const auto& row : m_controlTable) {
    CWnd* ctl = GetDlgItem(int(row.id));
    // A control may have several rows; one base rectangle is enough, as ApplyLayout adds the rows
    // up.
    if (!ctl || m_baseRects.count(row.id)) continue;
    CRect r;
    ctl->GetWindowRect(&r);
    ScreenToClient(&r);
    m_baseRects[row.id] = r;
  }
  m_layoutCaptured = true;
}

void CZdUiDialog::ApplyLayout() {
  if (!m_layoutCaptured || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int dx = client.Width() - m_baseClient.cx;
  int dy = client.Height() - m_baseClient.cy;
  for (const auto& [id, base] : m_baseRects) {
    // Starts from the captured rectangle, not the current one, so rounding cannot build up over
    // many resizes. With dx 40 and pct 50 the share px is 20.
    CRect r = base;
    for (const auto& row : m_controlTable) {
      if (row.id != id) continue;
      int px = dx * int(row.pct) / 100;
      int py = dy * int(row.pct) / 100;
      if (row.flags & MOVEX) r.OffsetRect(px, 0);
      if (row.flags & MOVEY) r.OffsetRect(0, py);
      if (row.flags & ELASTICX) r.right += px;
      if (row.flags & ELASTICY) r.bottom += py;
    }
    if (CWnd* ctl = GetDlgItem(int(id))) ctl->MoveWindow(&r);
  }
}

void CZdUiDialog::RestoreWindowPlacement() {
  if (!m_bPersistent || !m_hWnd || (GetStyle() & WS_CHILD)) return;
  DWORD left = 0, top = 0, width = 0, height = 0;
  if (!GetDialogData(kxp::kLeft, left) || !GetDialogData(kxp::kTop, top)) return;
  // Negative positions are stored as large DWORD values and the cast brings them back: 4294967288
  // becomes -8.
  int x = int(left), y = int(top);
  if (x < -kxp::kMaxCoordinate || x > kxp::kMaxCoordinate || y < -kxp::kMaxCoordinate || y > kxp::kMaxCoordinate)
    return;
  CRect r;
  GetWindowRect(&r);
  int w = r.Width(), h = r.Height();
  // The stored size counts just for a sizing frame and when both values are in range; otherwise
  // the current size is kept.
  if ((GetStyle() & WS_THICKFRAME) && GetDialogData(kxp::kWidth, width) && GetDialogData(kxp::kHeight, height) &&
      int(width) > 0 && int(width) <= kxp::kMaxCoordinate && int(height) > 0 &&
      int(height) <= kxp::kMaxCoordinate) {
    w = int(width);
    h = int(height);
  }
  MoveWindow(x, y, w, h);
}

void CZdUiDialog::SaveWindowPlacement() {
  if (!m_bPersistent || !m_hWnd || (GetStyle() & WS_CHILD)) return;
  CString key;
  if (!GetDialogKey(key)) return;
  CRect r;
  GetWindowRect(&r);
  SetDialogData(kxp::kLeft, DWORD(r.left));
  SetDialogData(kxp::kTop, DWORD(r.top));
  if (GetStyle() & WS_THICKFRAME) {
    SetDialogData(kxp::kWidth, DWORD(r.Width()));
    SetDialogData(kxp::kHeight, DWORD(r.Height()));
  }
}

BOOL CZdUiDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_INITDIALOG: {
      BOOL r = CZdUiBaseDialog::OnWndMsg(message, wParam, lParam, pResult);
      if (!m_hWnd) return r;
      // Capture comes before the restore, because a restored size sends WM_SIZE and ApplyLayout
      // needs the rectangles from before it as its base.
      if (!m_layoutCaptured && !m_controlTable.empty()) CaptureLayout();
      RestoreWindowPlacement();
      return r;
    }
    case WM_SIZE: {
      BOOL r = CZdUiBaseDialog::OnWndMsg(message, wParam, lParam, pResult);
      ApplyLayout();
      return r;
    }
    case WM_DESTROY:
      // The window still exists here, so its rectangle can be read. Clearing the flag makes a
      // reopened dialog capture afresh.
      SaveWindowPlacement();
      m_layoutCaptured = false;
      break;
    default:
      break;
  }
  return CZdUiBaseDialog::OnWndMsg(message, wParam, lParam, pResult);
}
