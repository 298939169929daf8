// The common dialogs (file, font, folder) as dialogs of the window model.
#include <mfc/Controls.h>
#include <mfc/DataExchange.h>
#include <mfc/FileDialog.h>
#include <mfc/FolderBrowser.h>
#include <mfc/FontDialog.h>
#include <mfc/Guid.h>
#include <mfc/Utf16.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace fs = std::filesystem;

namespace kxp {
namespace {

// Registers each layout only if its id is still unknown, so every DoModal may call this and a
// template registered earlier under the same id is kept. Control ids repeat across the dialogs:
// cmb1 is the filter list in one and the font list in another.
void EnsureTemplates() {
  if (!FindDialogTemplate(kFileDialogId)) {
    DialogTemplate t(kFileDialogId, L"Open", CRect(0, 0, 250, 80));
    // stc1 shows the folder but is more than a label: OnOK reads it back as the base for relative
    // names.
    t.AddStatic(stc1, L"", CRect(5, 5, 245, 15))
        .AddStatic(IDC_STATIC, L"File &name:", CRect(5, 22, 50, 32))
        .AddEdit(edt1, CRect(55, 20, 245, 32))
        .AddStatic(IDC_STATIC, L"Files of &type:", CRect(5, 38, 50, 48))
        .AddComboBox(cmb1, CRect(55, 36, 245, 56))
        .AddButton(IDOK, L"OK", CRect(140, 60, 190, 74), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Cancel", CRect(195, 60, 245, 74), BS_PUSHBUTTON | WS_TABSTOP);
    RegisterDialogTemplate(t);
  }
  if (!FindDialogTemplate(kFontDialogId)) {
    // Combo boxes are as tall as their lists; nothing lies under them.
    DialogTemplate t(kFontDialogId, L"Font", CRect(0, 0, 220, 125));
    // The font and size boxes are CBS_DROPDOWN, which lets the user type a value that isn't
    // listed.
    t.AddStatic(IDC_STATIC, L"&Font:", CRect(5, 5, 100, 13))
        .AddComboBox(cmb1, CRect(5, 15, 105, 80), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)
        .AddStatic(IDC_STATIC, L"Font st&yle:", CRect(110, 5, 170, 13))
        .AddComboBox(cmb2, CRect(110, 15, 170, 80))
        .AddStatic(IDC_STATIC, L"&Size:", CRect(175, 5, 215, 13))
        .AddComboBox(cmb3, CRect(175, 15, 215, 80), CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
        .AddCheckBox(chx1, L"Stri&keout", CRect(5, 84, 80, 94))
        .AddCheckBox(chx2, L"&Underline", CRect(5, 96, 80, 106))
        .AddButton(IDOK, L"OK", CRect(120, 106, 165, 120), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Cancel", CRect(170, 106, 215, 120), BS_PUSHBUTTON | WS_TABSTOP);
    RegisterDialogTemplate(t);
  }
  if (!FindDialogTemplate(kFolderDialogId)) {
    DialogTemplate t(kFolderDialogId, L"Browse For Folder", CRect(0, 0, 200, 80));
    // stc1 holds the caller's title text, and stc2 is a status line that stays hidden unless the
    // caller asks for it.
    t.AddStatic(stc1, L"", CRect(5, 5, 195, 25))
        .AddEdit(edt1, CRect(5, 28, 195, 40))
        .AddStatic(stc2, L"", CRect(5, 43, 195, 55))
        .AddButton(IDOK, L"OK", CRect(90, 60, 140, 74), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Cancel", CRect(145, 60, 195, 74), BS_PUSHBUTTON | WS_TABSTOP);
    RegisterDialogTemplate(t);
  }
}

std::wstring Trimmed(const CString& s) {
  CString t = s;
  t.Trim();
  return t.GetString();
}

fs::path CurrentFolder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  // The root stands in when the current folder can't be read, for example because it was deleted.
  return ec ? fs::path("/") : p;
}

// The folder joined with a name the user typed, "." and ".." resolved.
fs::path Resolve(const fs::path& folder, const std::wstring& name) {
  fs::path p(WideToUtf8(name));
  if (p.is_relative()) p = folder / p;
  // An absolute name ignores the folder. With folder /a/b, "../c.dwg" gives /a/c.dwg. This works
  // on the text alone, so the path needn't exist and symbolic links aren't followed.
  return p.lexically_normal();
}

// Path strings are taken as UTF-8 here, matching the WideToUtf8 conversions used when paths are
// built.
std::wstring Wide(const fs::path& p) { return Utf8ToWide(p.string()); }

bool Exists(const fs::path& p, bool folder) {
  // The error_code overloads turn a failed lookup into false where the others would throw.
  std::error_code ec;
  return folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
}

// The names of a multiple choice: "a" "b c" (or one name without quotes).
std::vector<std::wstring> SplitNames(const std::wstring& text, bool multiple) {
  std::vector<std::wstring> names;
  // Without quotes the whole text is one name, so "my plan.dwg" survives its space. In single
  // choice any quotes stay part of the name.
  if (!multiple || text.find(L'"') == std::wstring::npos) {
    if (!text.empty()) names.push_back(text);
    return names;
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(L'"', i);
    if (open == std::wstring::npos) break;
    size_t close = text.find(L'"', open + 1);
    // A missing closing quote takes the rest of the text, and the index then moves past the end
    // and stops the loop.
    if (close == std::wstring::npos) close = text.size();
    std::wstring n = text.substr(open + 1, close - open - 1);
    if (!n.empty()) names.push_back(n);
    i = close + 1;
  }
  return names;
}

// The extension of the first pattern of a filter entry ("*.dwg;*.dxf" gives
// "dwg"); empty for "*.*" and the like.
std::wstring PatternExtension(const std::wstring& pattern) {
  std::wstring first = pattern.substr(0, pattern.find(L';'));
  size_t dot = first.rfind(L'.');
  // Only patterns starting with "*." count, and the last dot decides: "*.tar.gz" gives "gz".
  if (dot == std::wstring::npos || first.compare(0, 2, L"*.") != 0) return L"";
  std::wstring ext = first.substr(dot + 1);
  // A wildcard in the extension, as in "*.*" or "*.dw?", can't be appended to a name.
  if (ext.empty() || ext.find_first_of(L"*?") != std::wstring::npos) return L"";
  return ext;
}

}  // namespace
}  // namespace kxp

// ---- CCommonDialog --------------------------------------------------------------

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog(0, pParentWnd) {}
CCommonDialog::~CCommonDialog() = default;

// ---- CFileDialog ------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  // CCommonDialog passes a template id of 0 to CDialog, so the real id is stored here and again in
  // DoModal.
  m_nIDHelp = kxp::kFileDialogId;
  // Filled with zeros, so copying at most one character less than its size always leaves a
  // terminator.
  m_fileBuffer.assign(MAX_PATH * 4, L'\0');
  if (lpszFileName) {
    std::wstring name = lpszFileName;
    size_t n = std::min(name.size(), m_fileBuffer.size() - 1);
    std::wmemcpy(m_fileBuffer.data(), name.data(), n);
  }
  if (lpszFilter) {
    m_filter = lpszFilter;
    // Turns "Drawings|*.dwg" into zero-separated strings. The zero added below and the one c_str()
    // supplies end the list even when the caller left out the closing bars.
    for (auto& c : m_filter)
      if (c == L'|') c = L'\0';
    m_filter.push_back(L'\0');
  }
  if (lpszDefExt) m_defExt = lpszDefExt;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // m_ofn points into this object's own strings and buffer, so they must not be reallocated while
  // it is in use.
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.nFilterIndex = 1;
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = DWORD(m_fileBuffer.size());
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  // Stays null without a default extension, and OnOK then adds none at all, not even the filter's.
  m_ofn.lpstrDefExt = lpszDefExt ? m_defExt.c_str() : nullptr;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  kxp::EnsureTemplates();
  m_nIDHelp = kxp::kFileDialogId;
  // Forgets the last run's answer, so after a cancel GetPathName falls back to the file buffer.
  m_chosen.clear();
  // Picks up an owner the caller wrote into m_ofn after construction, but only if no parent was
  // given.
  if (!m_pParentWnd && m_ofn.hwndOwner) m_pParentWnd = CWnd::FromHandle(m_ofn.hwndOwner);
  return CDialog::DoModal();
}

BOOL CFileDialog::OnInitDialog() {
  SetWindowText(m_ofn.lpstrTitle ? m_ofn.lpstrTitle : m_bOpenFileDialog ? L"Open" : L"Save As");
  std::wstring initial = m_ofn.lpstrFile ? std::wstring(m_ofn.lpstrFile) : std::wstring();
  fs::path folder = m_ofn.lpstrInitialDir ? fs::path(kxp::WideToUtf8(m_ofn.lpstrInitialDir)) : fs::path();
  fs::path init(kxp::WideToUtf8(initial));
  // The starting folder is the given initial one, else the folder part of the initial name, else
  // the current folder.
  if (folder.empty() && init.has_parent_path()) folder = init.parent_path();
  if (folder.empty()) folder = kxp::CurrentFolder();
  SetDlgItemText(stc1, kxp::Wide(folder).c_str());
  SetDlgItemText(edt1, kxp::Utf8ToWide(init.filename().string()).c_str());
  if (CWnd* types = GetDlgItem(cmb1)) {
    // Walks pairs of label and pattern until an empty string. A label with no pattern after it is
    // dropped.
    for (const wchar_t* p = m_ofn.lpstrFilter; p && *p;) {
      std::wstring text = p;
      p += text.size() + 1;
      if (!*p) break;
      p += std::wcslen(p) + 1;
      // Only the label is stored. OnOK finds the pattern by position, so list order and filter
      // order must agree.
      types->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    int count = int(types->SendMessage(CB_GETCOUNT));
    // nFilterIndex counts from 1: with three filters, 2 selects entry 1, while 0 or 5 falls back
    // to entry 0.
    int sel = m_ofn.nFilterIndex >= 1 && int(m_ofn.nFilterIndex) <= count ? int(m_ofn.nFilterIndex) - 1 : 0;
    if (count) types->SendMessage(CB_SETCURSEL, WPARAM(sel));
  }
  return CDialog::OnInitDialog();
}

// Checks all names before writing to m_ofn or m_chosen. A failed check shows a message and leaves
// the dialog open for a correction; only an answer too long for the buffer closes it, as a cancel.
void CFileDialog::OnOK() {
  CString typed;
  GetDlgItemText(edt1, typed);
  CString folderText;
  GetDlgItemText(stc1, folderText);
  fs::path folder(kxp::WideToUtf8(folderText.GetString()));
  auto names = kxp::SplitNames(kxp::Trimmed(typed), (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0);
  if (names.empty()) {
    kxp::ReportDataExchangeMessage(L"Enter a file name.");
    return;
  }
  // The extension to add: the picked filter's, else the default one.
  std::wstring addExt;
  if (m_ofn.lpstrDefExt) {
    addExt = m_ofn.lpstrDefExt;
    // Without a list or a selection this is -1, which matches no filter and keeps the default
    // extension.
    int sel = GetDlgItem(cmb1) ? int(GetDlgItem(cmb1)->SendMessage(CB_GETCURSEL)) : -1;
    const wchar_t* p = m_ofn.lpstrFilter;
    // Steps over a label, then compares at its pattern. With Drawings (*.dwg), All (*.*) and the
    // default "dxf", entry 0 adds "dwg" while entry 1 keeps "dxf".
    for (int i = 0; p && *p; ++i) {
      p += std::wcslen(p) + 1;
      if (!*p) break;
      if (i == sel) {
        std::wstring ext = kxp::PatternExtension(p);
        if (!ext.empty()) addExt = ext;
      }
      p += std::wcslen(p) + 1;
    }
  }
  std::vector<fs::path> paths;
  for (const auto& n : names) {
    fs::path p = kxp::Resolve(folder, n);
    // True for input such as "sub/" or "..", which normalizes to a path ending in a separator.
    if (!p.has_filename()) {
      kxp::ReportDataExchangeMessage(CString(L"Not a file name:\n") + n.c_str());
      return;
    }
    // Has to come before the existence test, which must see the final name. "plan" becomes
    // "plan.dwg", while "plan.v2" already has an extension and is kept.
    if (!p.has_extension() && !addExt.empty()) p += "." + kxp::WideToUtf8(addExt);
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !kxp::Exists(p, false)) {
      kxp::ReportDataExchangeMessage(CString(L"File not found:\n") + kxp::Wide(p).c_str());
      return;
    }
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !kxp::Exists(p.parent_path(), true)) {
      kxp::ReportDataExchangeMessage(CString(L"Folder not found:\n") + kxp::Wide(p.parent_path()).c_str());
      return;
    }
    // The multiple answer holds the folder only once, so names from different folders, possible
    // through typed paths, can't be expressed.
    if (!paths.empty() && p.parent_path() != paths.front().parent_path()) {
      kxp::ReportDataExchangeMessage(L"Choose files of one folder.");
      return;
    }
    paths.push_back(p);
  }
  // The answer in the caller's buffer, as the system's dialog leaves it.
  std::wstring out;
  // One file is stored as its full path. Several are stored as the folder followed by the bare
  // names, each ended by a zero: /a, x.dwg, y.dwg.
  if (paths.size() == 1) {
    out = kxp::Wide(paths.front());
    out.push_back(L'\0');
  } else {
    out = kxp::Wide(paths.front().parent_path());
    out.push_back(L'\0');
    for (const auto& p : paths) out += kxp::Utf8ToWide(p.filename().string()) + std::wstring(1, L'\0');
  }
  // The second zero in a row marks the end of the whole list.
  out.push_back(L'\0');
  // The size counts characters, terminators included. On this path the caller's buffer is
  // unchanged and m_chosen stays empty.
  if (!m_ofn.lpstrFile || out.size() > m_ofn.nMaxFile) {
    kxp::ReportDataExchangeMessage(L"The file name is too long.");
    EndDialog(IDCANCEL);
    return;
  }
  std::wmemcpy(m_ofn.lpstrFile, out.data(), out.size());
  std::wstring first = kxp::Wide(paths.front());
  std::wstring name = kxp::Utf8ToWide(paths.front().filename().string());
  // For /a/plan.dwg this is 11 - 8 = 3. For several files it is the place after the folder's zero,
  // where the first name starts.
  m_ofn.nFileOffset = paths.size() == 1 ? WORD(first.size() - name.size()) : WORD(kxp::Wide(paths.front().parent_path()).size() + 1);
  size_t dot = name.rfind(L'.');
  // Continuing that example, the dot is at 4 in the name, so 3 + 4 + 1 = 8 points at "dwg". It is
  // 0 for several files or a name without a dot.
  m_ofn.nFileExtension = paths.size() == 1 && dot != std::wstring::npos ? WORD(m_ofn.nFileOffset + dot + 1) : 0;
  // The strict comparison leaves room for the terminator; a title that doesn't fit is not written.
  if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > name.size()) {
    std::wmemcpy(m_ofn.lpstrFileTitle, name.c_str(), name.size() + 1);
  }
  if (CWnd* types = GetDlgItem(cmb1)) {
    int sel = int(types->SendMessage(CB_GETCURSEL));
    // Converts back to counting from 1, so the next run opens with the same filter.
    if (sel >= 0) m_ofn.nFilterIndex = DWORD(sel + 1);
  }
  // Filled only on success, which is what lets the getters tell an answer from the initial name.
  for (const auto& p : paths) m_chosen.push_back(kxp::Wide(p));
  EndDialog(IDOK);
}

// Gives the first chosen file. Before a successful run it returns whatever the file buffer holds,
// normally the initial name.
CString CFileDialog::GetPathName() const {
  if (!m_chosen.empty()) return CString(m_chosen.front().c_str());
  return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  // Accepts both separators. If neither occurs the result is -1 and Mid(0) returns the whole text.
  int slash = std::max(p.ReverseFind(L'/'), p.ReverseFind(L'\\'));
  return p.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  int dot = n.ReverseFind(L'.');
  // Only the part after the last dot counts: "plan.tar.gz" gives "gz" here and "plan.tar" in
  // GetFileTitle.
  return dot < 0 ? CString() : n.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind(L'.');
  return dot < 0 ? n : n.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind(L'/'), p.ReverseFind(L'\\'));
  return slash < 0 ? CString() : p.Left(slash);
}

// A position is the index plus one disguised as a pointer, so null can mean the end.
POSITION CFileDialog::GetStartPosition() const {
  return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  auto i = reinterpret_cast<std::uintptr_t>(pos);
  // Null or a position past the list yields an empty string and ends the iteration.
  if (i == 0 || i > m_chosen.size()) {
    pos = nullptr;
    return CString();
  }
  CString r(m_chosen[i - 1].c_str());
  // With two files the position goes from 1 to 2 and then to null.
  pos = i < m_chosen.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return r;
}

// ---- CFontDialog -------------------------------------------------------------------

namespace kxp {
// A fixed list of suggestions; OnOK doesn't check the typed name against it.
const std::vector<std::wstring>& KnownFontFaces() {
  static const std::vector<std::wstring> faces = {L"Arial", L"Courier New", L"GOST type A", L"GOST type B",
                                                  L"isocpeur", L"simplex", L"Tahoma", L"Times New Roman",
                                                  L"txt", L"Verdana"};
  return faces;
}
}  // namespace kxp

namespace {
// The order carries meaning: bit 0 of the index is italic and bit 1 is bold, so "Bold Italic" must
// be entry 3. OnInitDialog and OnOK both rely on it.
const wchar_t* const kStyles[] = {L"Regular", L"Italic", L"Bold", L"Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}  // namespace

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_nIDHelp = kxp::kFontDialogId;
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // Results go to the member font unless the caller points this elsewhere before DoModal.
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags;
  m_cf.nSizeMin = 1;
  m_cf.nSizeMax = 1638;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    // Without this flag OnInitDialog ignores the font's contents and starts with Arial, Regular.
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

CFontDialog::~CFontDialog() = default;

INT_PTR CFontDialog::DoModal() {
  kxp::EnsureTemplates();
  m_nIDHelp = kxp::kFontDialogId;
  if (!m_cf.lpLogFont) m_cf.lpLogFont = &m_lf;
  if (!m_pParentWnd && m_cf.hwndOwner) m_pParentWnd = CWnd::FromHandle(m_cf.hwndOwner);
  return CDialog::DoModal();
}

BOOL CFontDialog::OnInitDialog() {
  const LOGFONT& lf = *m_cf.lpLogFont;
  bool init = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
  CWnd* faces = GetDlgItem(cmb1);
  for (const auto& f : kxp::KnownFontFaces()) faces->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  // The bounded length copes with a face name that fills the array without a terminator.
  std::wstring face = init ? std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)) : L"Arial";
  faces->SendMessage(CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(face.c_str()));
  // Set after the list search, so a face that isn't listed still appears and a prefix match can't
  // replace the caller's name.
  faces->SetWindowText(face.c_str());
  CWnd* styles = GetDlgItem(cmb2);
  for (const wchar_t* s : kStyles) styles->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Weights from 600 up count as bold: 700 with italic gives 2 + 1 = 3.
  int style = init ? (lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0) : 0;
  styles->SendMessage(CB_SETCURSEL, WPARAM(style));
  CWnd* sizes = GetDlgItem(cmb3);
  for (int s : kSizes) sizes->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(s).c_str()));
  double points = 10;
  // Converts pixels at 96 per inch to points and ignores the sign, so -16 gives 12. A zero height
  // falls back to iPointSize, which is in tenths of a point, and then to 10.
  if (init && lf.lfHeight != 0) points = std::fabs(double(lf.lfHeight)) * 72.0 / 96.0;
  else if (m_cf.iPointSize > 0) points = m_cf.iPointSize / 10.0;
  // One decimal is enough for the way back: -13 gives 9.75, shown as 9.8, and OnOK turns 9.8 into
  // -13 again.
  points = std::round(points * 10) / 10;
  wchar_t buf[32];
  std::swprintf(buf, 32, points == std::floor(points) ? L"%.0f" : L"%.1f", points);
  sizes->SetWindowText(buf);
  bool effects = (m_cf.Flags & CF_EFFECTS) != 0;
  CheckDlgButton(chx1, init && lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(chx2, init && lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  // The boxes are hidden, not removed; OnOK reads them only under the same flag.
  GetDlgItem(chx1)->ShowWindow(effects ? SW_SHOW : SW_HIDE);
  GetDlgItem(chx2)->ShowWindow(effects ? SW_SHOW : SW_HIDE);
  return CDialog::OnInitDialog();
}

// The caller's font is written only after name and size have passed, so a rejected entry leaves it
// untouched.
void CFontDialog::OnOK() {
  CString faceText, sizeText;
  GetDlgItemText(cmb1, faceText);
  GetDlgItemText(cmb3, sizeText);
  std::wstring face = kxp::Trimmed(faceText);
  if (face.empty()) {
    kxp::ReportDataExchangeMessage(L"Enter a font name.");
    return;
  }
  std::string size = kxp::WideToUtf8(kxp::Trimmed(sizeText));
  double points = 0;
  // The parse doesn't depend on the locale and must use up the whole text, so "12pt" and "12,5"
  // are refused.
  auto res = std::from_chars(size.data(), size.data() + size.size(), points);
  bool limit = (m_cf.Flags & CF_LIMITSIZE) != 0;
  // Written as !(points > 0) so that "nan", which from_chars accepts, fails as well. The upper
  // bound of 1638 holds even without CF_LIMITSIZE.
  if (res.ec != std::errc() || res.ptr != size.data() + size.size() || !(points > 0) || points > 1638 ||
      (limit && (points < m_cf.nSizeMin || points > m_cf.nSizeMax))) {
    kxp::ReportDataExchangeMessage(limit ? L"The size must lie between the smallest and the largest size allowed."
                                         : L"Enter a size in points.");
    return;
  }
  LOGFONT& lf = *m_cf.lpLogFont;
  // Clearing the whole array first terminates a name that is cut to LF_FACESIZE - 1 characters.
  std::wmemset(lf.lfFaceName, L'\0', LF_FACESIZE);
  std::wmemcpy(lf.lfFaceName, face.c_str(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
  // A negative height asks for character height rather than cell height; 12 points become -16.
  lf.lfHeight = -LONG(std::lround(points * 96.0 / 72.0));
  lf.lfWidth = 0;
  int style = int(GetDlgItem(cmb2)->SendMessage(CB_GETCURSEL));
  // No selection gives -1, whose set bits would otherwise read as bold and italic.
  if (style < 0) style = 0;
  lf.lfWeight = (style & 2) ? 700 : 400;
  lf.lfItalic = (style & 1) ? 1 : 0;
  // Without the flag, strikeout and underline keep the values the font came with.
  if (m_cf.Flags & CF_EFFECTS) {
    lf.lfStrikeOut = IsDlgButtonChecked(chx1) == BST_CHECKED ? 1 : 0;
    lf.lfUnderline = IsDlgButtonChecked(chx2) == BST_CHECKED ? 1 : 0;
  }
  m_cf.iPointSize = INT(std::lround(points * 10));
  EndDialog(IDOK);
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
  if (lplf && m_cf.lpLogFont) *lplf = *m_cf.lpLogFont;
}

CString CFontDialog::GetFaceName() const {
  const LOGFONT& lf = *m_cf.lpLogFont;
  return CString(std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)).c_str());
}

// ---- The folder browser ----------------------------------------------------------

struct _ITEMIDLIST {
  std::uint32_t magic;
  std::uint32_t length;  // characters of path, without the terminating zero
  wchar_t path[1];
};

namespace {

constexpr std::uint32_t kItemMagic = 0x4B584944;  // "KXID"

// Lets the user type a folder and keeps the caller's callback informed. Edits and
// BFFM_SETSELECTIONW messages both lead to NotifySelection, which resolves and tests the path much
// as OnOK does, but silently.
class CFolderBrowser : public CDialog {
public:
  CFolderBrowser(const BROWSEINFOW& bi, CWnd* owner) : CDialog(kxp::kFolderDialogId, owner), m_bi(bi) {
    wchar_t root[MAX_PATH];
    // Normalized because the later containment test compares path text. An empty root means no
    // restriction.
    if (bi.pidlRoot && SHGetPathFromIDListW(bi.pidlRoot, root)) m_root = fs::path(kxp::WideToUtf8(root)).lexically_normal();
  }
  // Set only when OnOK accepts, so it is meaningful only after DoModal returned IDOK.
  fs::path m_chosen;

  BOOL OnInitDialog() override {
    SetDlgItemText(stc1, m_bi.lpszTitle ? m_bi.lpszTitle : L"");
    if (!(m_bi.ulFlags & BIF_STATUSTEXT)) {
      if (CWnd* status = GetDlgItem(stc2)) status->ShowWindow(SW_HIDE);
    }
    BOOL result = CDialog::OnInitDialog();
    // Must be set before the callback runs, so that a selection it makes while handling
    // BFFM_INITIALIZED is reported. Changes made during setup stay silent.
    m_ready = true;
    if (m_bi.lpfn) m_bi.lpfn(m_hWnd, BFFM_INITIALIZED, 0, m_bi.lParam);
    return result;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BFFM_SETSELECTIONW) {
      // Only the path form is supported: wParam FALSE would pass an item list.
      if (wParam && lParam) {
        SetDlgItemText(edt1, reinterpret_cast<LPCWSTR>(lParam));
        NotifySelection();
      }
      return 0;
    }
    if (message == BFFM_SETSTATUSTEXTW) {
      // A null text clears the line, and without BIF_STATUSTEXT the message is swallowed.
      if (m_bi.ulFlags & BIF_STATUSTEXT) SetDlgItemText(stc2, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == edt1 && HIWORD(wParam) == EN_CHANGE) NotifySelection();
    return CDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    CString typed;
    GetDlgItemText(edt1, typed);
    std::wstring text = kxp::Trimmed(typed);
    if (text.empty()) {
      kxp::ReportDataExchangeMessage(L"Choose a folder.");
      return;
    }
    fs::path p = kxp::Resolve(m_root.empty() ? kxp::CurrentFolder() : m_root, text);
    if (!m_root.empty()) {
      // With root /a, the path /a/b gives "b" and /a itself gives ".", both accepted, while /c
      // gives "../c" and is refused. The comparison is on text and doesn't follow links.
      auto rel = p.lexically_relative(m_root);
      if (rel.empty() || *rel.begin() == "..") {
        kxp::ReportDataExchangeMessage(CString(L"The folder must lie inside\n") + kxp::Wide(m_root).c_str());
        return;
      }
    }
    // Without this flag a folder that doesn't exist is accepted too.
    if ((m_bi.ulFlags & BIF_RETURNONLYFSDIRS) && !kxp::Exists(p, true)) {
      kxp::ReportDataExchangeMessage(CString(L"Not a folder:\n") + kxp::Wide(p).c_str());
      return;
    }
    // Keeps one character for the terminator; ILCreateFromPathW would otherwise return null after
    // the user had confirmed.
    if (kxp::Wide(p).size() >= MAX_PATH) {
      kxp::ReportDataExchangeMessage(L"The folder path is too long.");
      return;
    }
    m_chosen = p;
    EndDialog(IDOK);
  }

private:
  // Tells the callback which folder the field now names, when it names an
  // existing folder inside the root; nothing is said for anything else.
  void NotifySelection() {
    // m_notifying blocks re-entry: a callback that answers with BFFM_SETSELECTIONW leads straight
    // back here and could recurse without end.
    if (!m_bi.lpfn || !m_ready || m_notifying) return;
    CString typed;
    GetDlgItemText(edt1, typed);
    std::wstring text = kxp::Trimmed(typed);
    if (text.empty()) return;
    fs::path p = kxp::Resolve(m_root.empty() ? kxp::CurrentFolder() : m_root, text);
    if (!m_root.empty()) {
      auto rel = p.lexically_relative(m_root);
      if (rel.empty() || *rel.begin() == "..") return;
    }
    if (!kxp::Exists(p, true)) return;
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(kxp::Wide(p).c_str());
    if (!item) return;
    m_notifying = true;
    m_bi.lpfn(m_hWnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), m_bi.lParam);
    m_notifying = false;
    // The item lives only for the duration of the callback, which must copy whatever it wants to
    // keep.
    ILFree(item);
  }

  // A copy of the caller's structure; the strings and the callback data it points to remain the
  // caller's and must outlive the dialog.
  BROWSEINFOW m_bi;
  fs::path m_root;
  bool m_ready = false;
  bool m_notifying = false;
};

}  // namespace

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  size_t n = std::wcslen(pszPath);
  if (n >= MAX_PATH) return nullptr;
  // The structure already holds one character, so adding n makes room for the terminator. For
  // "/tmp" n is 4 and five characters are copied.
  auto* item = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(sizeof(ITEMIDLIST) + n * sizeof(wchar_t)));
  if (!item) return nullptr;
  item->magic = kItemMagic;
  item->length = std::uint32_t(n);
  std::wmemcpy(item->path, pszPath, n + 1);
  return item;
}

void ILFree(PIDLIST_ABSOLUTE pidl) { CoTaskMemFree(pidl); }

// The buffer must hold MAX_PATH characters. It is emptied first, so a refused item leaves an empty
// string behind.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  if (!pszPath) return FALSE;
  pszPath[0] = L'\0';
  if (!pidl || pidl->magic != kItemMagic || pidl->length >= MAX_PATH) return FALSE;
  std::wmemcpy(pszPath, pidl->path, pidl->length);
  pszPath[pidl->length] = L'\0';
  return TRUE;
}

// Returns null on cancel or failure; otherwise the caller owns the item and releases it with
// ILFree.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  if (!lpbi) return nullptr;
  kxp::EnsureTemplates();
  CFolderBrowser dlg(*lpbi, CWnd::FromHandle(lpbi->hwndOwner));
  if (dlg.DoModal() != IDOK) return nullptr;
  std::wstring path = kxp::Wide(dlg.m_chosen);
  if (lpbi->pszDisplayName) {
    std::wstring name = kxp::Utf8ToWide(dlg.m_chosen.filename().string());
    // The root folder has no last component, so its full path serves as the display name.
    if (name.empty()) name = path;
    // The caller's buffer is taken to hold MAX_PATH characters, and a longer name is cut to fit.
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::wmemcpy(lpbi->pszDisplayName, name.c_str(), n);
    lpbi->pszDisplayName[n] = L'\0';
  }
  return ILCreateFromPathW(path.c_str());
}
