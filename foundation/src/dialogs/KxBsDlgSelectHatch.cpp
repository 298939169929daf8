/*
 * Lets the user pick a hatch pattern by name with a live preview, and extracts pattern names from
 * pattern definition files. The dialog fills its combo box from a folder and a starting name, and
 * both picking an entry and leaving the edit part pass through TakeName, which stores the name and
 * redraws the preview. The two functions at the end are independent of the dialog: one checks and
 * loads a file, the other parses its bytes, and both share the size limit.
 */
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsServices.h>

#include <db/LinetypeFile.h>
#include <db/SymbolNames.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

IMPLEMENT_DYNAMIC(KxBsDlgSelectHatch, CKxUiDialog)

BEGIN_MESSAGE_MAP(KxBsDlgSelectHatch, CKxUiDialog)
  ON_CBN_SELCHANGE(KxBsDlgSelectHatch::IDC_PATTERNS, &KxBsDlgSelectHatch::OnSelChangePatterns)
  ON_CBN_KILLFOCUS(KxBsDlgSelectHatch::IDC_PATTERNS, &KxBsDlgSelectHatch::OnKillFocusPatterns)
END_MESSAGE_MAP()

KxBsDlgSelectHatch::KxBsDlgSelectHatch(CWnd* pParent)
    : CKxUiDialog(IDD, pParent), m_strPatternName(L"SOLID") {
  RegisterTemplate();
  SetDialogName(L"KxFoundation-KxBsDlgSelectHatch");
}

void KxBsDlgSelectHatch::RegisterTemplate() {
  // The constructor calls this for every dialog object, so an existing registration is kept.
  if (kxp::FindDialogTemplate(IDD) != nullptr) return;
  kxp::DialogTemplate t(IDD, L"Штриховка", CRect(0, 0, 172, 134));
  t.WithFont(L"MS Shell Dlg", 8);
  t.AddStatic(static_cast<UINT>(-1), L"Имя штриховки", CRect(7, 7, 61, 15))
      .AddComboBox(IDC_PATTERNS, CRect(7, 18, 165, 116), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP)
      .AddStatic(IDC_PREVIEW, L"", CRect(7, 37, 165, 104), SS_BLACKFRAME)
      .AddButton(IDOK, L"Да", CRect(7, 113, 57, 127), BS_DEFPUSHBUTTON | WS_TABSTOP)
      .AddButton(IDCANCEL, L"Отмена", CRect(61, 113, 111, 127))
      .AddButton(9, L"Помощь", CRect(115, 113, 165, 127));
  kxp::RegisterDialogTemplate(t);
}

void KxBsDlgSelectHatch::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PREVIEW, m_wndPreview);
  DDX_Control(pDX, IDC_PATTERNS, m_wndPatterns);
}

BOOL KxBsDlgSelectHatch::OnInitDialog() {
  CenterWindow();
  CKxUiDialog::OnInitDialog();
  m_strFolder.Trim(L' ');  // blanks only: other white space stays part of the folder
  if (m_strFolder.IsEmpty()) m_strFolder = kxbsGetDefaultPathHatchPattern();
  m_wndPatterns.Init(m_strPatternName, m_strFolder);
  // Folder and name are joined as they are, so the folder has to end with a separator.
  m_wndPreview.SetHatch(m_strFolder + m_strPatternName, 0.0);
  return 1;
}

void KxBsDlgSelectHatch::OnOK() {
  UpdateData(TRUE);
  CZcUiDialog::OnOK();
}

void KxBsDlgSelectHatch::TakeName(const CString& text) {
  // Leaving the field without a change reports the same text again; returning here avoids
  // reloading the preview.
  if (text == m_strPatternName) return;
  m_strPatternName = text;
  m_wndPreview.SetHatch(m_strFolder + m_strPatternName, 0.0);
}

void KxBsDlgSelectHatch::OnSelChangePatterns() {
  CString text;
  m_wndPatterns.GetLBText(m_wndPatterns.GetCurSel(), text);
  TakeName(text);
}

void KxBsDlgSelectHatch::OnKillFocusPatterns() {
  // The combo box is editable, so a typed name that matches no list entry is picked up here when
  // the focus leaves.
  CString text;
  m_wndPatterns.GetWindowText(text);
  TakeName(text);
}

namespace kxbs {

namespace {
constexpr std::size_t kMaxPatternFileSize = 16u << 20;
constexpr std::size_t kMaxPatternNames = 100000;
}  // namespace

// Returns the names in file order, each once. Null or empty input gives an empty result.
std::vector<CString> ParseHatchPatternNames(const unsigned char* bytes, std::size_t size) {
  std::vector<CString> names;
  if (bytes == nullptr || size == 0) return names;
  const std::wstring text = kxp::LinetypeFile::decode(bytes, std::min(size, kMaxPatternFileSize));
  std::set<std::wstring> seen;
  std::size_t start = 0;
  while (start < text.size() && names.size() < kMaxPatternNames) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    CString line(std::wstring_view(text).substr(start, end - start));
    // In a CR LF pair this steps past the CR only; the LF then yields an empty line, which is
    // skipped.
    start = end + 1;
    line.Trim();
    if (line.IsEmpty() || line[0] != L'*') continue;
    // A header such as "*ANSI31, Iron" gives ANSI31: the star is dropped and the text ends at the
    // first comma.
    CString name = line.Mid(1).SpanExcluding(L",");
    name.Trim();
    if (name.IsEmpty() || zcdbSNValid(name, false) != Zcad::eOk) continue;
    CString folded = name;
    // Names differing only in case count as duplicates; the first spelling is kept.
    if (!seen.insert(std::wstring(folded.MakeUpper().View())).second) continue;
    names.push_back(name);
  }
  return names;
}

// names is replaced only when the result is kOk. An empty file also counts as kOk, with no names.
PatternFileStatus ReadHatchPatternNames(const CString& path, std::vector<CString>& names) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(std::wstring(path.View()));
  if (!fs::is_regular_file(file, ec)) return PatternFileStatus::kNotFound;
  const auto size = fs::file_size(file, ec);
  if (ec) return PatternFileStatus::kUnreadable;
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (size > kMaxPatternFileSize) return PatternFileStatus::kTooLarge;
  std::ifstream in(file, std::ios::binary);
  if (!in) return PatternFileStatus::kUnreadable;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that became shorter after its size was taken is reported as unreadable instead of being
  // parsed in part.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return PatternFileStatus::kUnreadable;
  names = ParseHatchPatternNames(bytes.data(), bytes.size());
  return PatternFileStatus::kOk;
}

}  // namespace kxbs
