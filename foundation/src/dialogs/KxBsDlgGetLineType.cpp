// The line-type pick dialog: the line types of the working drawing, or the
// definitions named in a line-type file.
#include <foundation/KxBsDlgGetLineType.h>
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <ed/FindFile.h>
#include <mfc/Archive.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>
#include <mfc/FileDialog.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Offers line types in a two-column list, filled from the working drawing's table or from the text
// of a line-type file, and hands back the chosen name in m_strLineType. The radio handlers refill
// the list and enable the file controls to match the source. On OK an empty m_strFile marks a
// choice from the drawing, while a choice from the file keeps the path. m_idLineType serves only
// to preselect a row when the dialog opens.
constexpr std::size_t kKxBsDlgGetLineTypeMaxLines = 20000;

// Dialog template 109 in dialog units.
struct KxBsDlgGetLineTypeTemplateRegistration {
  KxBsDlgGetLineTypeTemplateRegistration() {
    using D = KxBsDlgGetLineType;
    kxp::DialogTemplate t(D::IDD, L"Типы линий", CRect(0, 0, 366, 244));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddRadioButton(D::kIdFromDrawing, L"Типы линий из чертежа", CRect(21, 5, 120, 21), true)
        .AddRadioButton(D::kIdFromFile, L"Типы линий из файла", CRect(141, 5, 237, 21), false)
        .AddEdit(D::kIdFileName, CRect(276, 8, 343, 21))
        .AddButton(D::kIdBrowse, L"...", CRect(346, 8, 361, 21))
        .AddControl(D::kIdList, L"SysListView32", L"", CRect(5, 28, 361, 223),
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP |
                        WS_CHILD | WS_VISIBLE)
        .AddButton(IDOK, L"Да", CRect(130, 227, 180, 241), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(184, 227, 234, 241));
    kxp::RegisterDialogTemplate(t);
  }
};
const KxBsDlgGetLineTypeTemplateRegistration gKxBsDlgGetLineTypeTemplate;

constexpr const wchar_t* kByBlock = L"ByBlock";
constexpr const wchar_t* kByLayer = L"ByLayer";

// OnBrowse refills the list only for a path that passes this test. The comparison is
// case-sensitive.
bool KxBsDlgGetLineTypeEndsWithLin(const CString& path) { return path.GetLength() >= 4 && path.Right(4) == L".lin"; }

}  // namespace

BEGIN_MESSAGE_MAP(KxBsDlgGetLineType, CKxUiDialog)
  ON_BN_CLICKED(IDOK, &KxBsDlgGetLineType::OnOK)
  ON_BN_CLICKED(KxBsDlgGetLineType::kIdFromDrawing, &KxBsDlgGetLineType::OnFromDrawing)
  ON_BN_CLICKED(KxBsDlgGetLineType::kIdFromFile, &KxBsDlgGetLineType::OnFromFile)
  ON_BN_CLICKED(KxBsDlgGetLineType::kIdBrowse, &KxBsDlgGetLineType::OnBrowse)
  ON_NOTIFY(NM_DBLCLK, KxBsDlgGetLineType::kIdList, &KxBsDlgGetLineType::OnDblClkList)
END_MESSAGE_MAP()

KxBsDlgGetLineType::KxBsDlgGetLineType(CWnd* pParent) : CKxUiDialog(IDD, pParent) {
  SetDialogName(L"KxFoundation-KxBsDlgGetLineType");
  wchar_t found[4096] = {};
  // The file name is searched for along the host's paths. If the search fails m_strFile is not
  // assigned, and FillFromFile shows an empty list for an empty path.
  if (zcedFindFile(kxbsGetLinetypesFileName().GetString(), found, std::size(found)) == RTNORM) m_strFile = found;
}

KxBsDlgGetLineType::~KxBsDlgGetLineType() = default;

// Each entry comes from a header line: "*DASHED,Dashed __ __" gives the name "DASHED" and the
// description "Dashed __ __". A pattern line such as "A,.5,-.25" has no asterisk and is skipped.
std::vector<KxBsDlgGetLineType::FileEntry> KxBsDlgGetLineType::ParseFileEntries(std::wstring_view text) {
  std::vector<FileEntry> out;
  std::size_t start = 0;
  std::size_t lines = 0;
  // Lines end at CR LF; the search for the end of a line starts at its second
  // character, so an empty line is joined to the one that follows, and text
  // after the last CR LF is not looked at.
  while (lines < kKxBsDlgGetLineTypeMaxLines) {
    // Once the last CR LF is consumed, start + 1 may lie beyond the text; find then returns npos
    // and the loop ends.
    const std::size_t end = text.find(L"\r\n", start + 1);
    if (end == std::wstring_view::npos) break;
    const std::wstring_view line = text.substr(start, end - start);
    start = end + 2;
    // Lines that yield no entry count as well, so the limit bounds the scan and not the number of
    // results.
    ++lines;
    // The asterisk is searched for in the whole line because a joined blank line puts CR LF in
    // front of it. For "\r\n*A,b" the asterisk is at 2 and the comma at 4, which gives the name
    // "A".
    const std::size_t star = line.find(L'*');
    const std::size_t comma = line.find(L',');
    if (star == std::wstring_view::npos || comma == std::wstring_view::npos) continue;
    // A comma in front of the asterisk gives an empty name.
    const std::wstring name = comma > star ? std::wstring(line.substr(star + 1, comma - star - 1)) : std::wstring();
    // Only the first comma separates the parts; later commas remain in the description.
    out.push_back({name, std::wstring(line.substr(comma + 1))});
  }
  return out;
}

void KxBsDlgGetLineType::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdList, m_list);
  DDX_Control(pDX, kIdFromDrawing, m_radioDrawing);
}

BOOL KxBsDlgGetLineType::OnInitDialog() {
  CKxUiDialog::OnInitDialog();
  CRect rc;
  m_list.GetWindowRect(&rc);
  const int w = rc.Width();
  // The columns share the list's width two to three: a width of 500 gives 200 and 300.
  m_list.InsertColumn(0, L"Тип линии", LVCFMT_LEFT, 2 * w / 5);
  m_list.InsertColumn(1, L"Пояснение", LVCFMT_LEFT, 3 * w / 5);
  m_radioDrawing.SetCheck(BST_CHECKED);
  SetDlgItemText(kIdFileName, kxbsGetLinetypesFileName());

  // An id supplied beforehand takes precedence over the name. Localized by-layer and by-block
  // texts are turned back into the table's fixed names first, because getAt would not find them
  // under the translated ones.
  if (m_idLineType.isNull() && !m_strLineType.IsEmpty()) {
    CString name = m_strLineType;
    if (name == kxbsLoadString(IDS_KXBS_BYLAYER)) name = kByLayer;
    else if (name == kxbsLoadString(IDS_KXBS_BYBLOCK)) name = kByBlock;
    ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
    ZcDbLinetypeTable* table = nullptr;
    if (db != nullptr && db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbObjectId id;
      if (table->getAt(name, id) == Zcad::eOk) m_idLineType = id;
      table->close();
    }
  }
  FillFromDrawing();
  GetDlgItem(kIdFileName)->EnableWindow(FALSE);
  GetDlgItem(kIdBrowse)->EnableWindow(FALSE);
  // The id has to survive until FillFromDrawing has selected the matching row. Once cleared, a
  // later switch back to the drawing list selects nothing.
  m_idLineType = ZcDbObjectId::kNull;
  m_list.UpdateToolTips();
  m_list.SetFocus();
  return TRUE;
}

void KxBsDlgGetLineType::FillFromDrawing() {
  m_list.DeleteAllItems();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbLinetypeTable* table = nullptr;
  if (db == nullptr || db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbLinetypeTableIterator* it = nullptr;
  if (table->newIterator(it) != Zcad::eOk || it == nullptr) {
    table->close();
    return;
  }
  const CString byBlock = kxbsLoadString(IDS_KXBS_BYBLOCK);
  const CString byLayer = kxbsLoadString(IDS_KXBS_BYLAYER);
  int row = 0;
  for (; !it->done(); it->step()) {
    ZcDbObjectId id;
    if (it->getRecordId(id) != Zcad::eOk) continue;
    ZcDbLinetypeTableRecord* rec = nullptr;
    if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) continue;
    CString name;
    const wchar_t* comments = nullptr;
    // Dependent records, which come from external references, are left out. So is a record whose
    // name or comments cannot be read.
    const bool ok = !rec->isDependent() && rec->getName(name) == Zcad::eOk && rec->comments(comments) == Zcad::eOk;
    // Copied into a string before close(), since the pointer refers to text obtained from the open
    // record.
    const CString description = comments ? CString(comments) : CString();
    rec->close();
    if (!ok) continue;
    const bool isByBlock = name == kByBlock;
    const bool isByLayer = name == kByLayer;
    if (!m_bByBlockByLayer && (isByBlock || isByLayer)) continue;
    // The text shown here is what OnOK returns in m_strLineType, so by-layer and by-block leave
    // the dialog under their localized names. OnInitDialog accepts them in that form.
    const CString shown = isByBlock ? byBlock : isByLayer ? byLayer : name;
    const int at = m_list.InsertItem(row, shown);
    m_list.SetItemText(at, 1, description);
    m_list.SetItemData(at, DWORD_PTR(row));
    if (!m_idLineType.isNull() && id == m_idLineType) m_list.SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ++row;
  }
  // The iterator belongs to the caller and is deleted while its table is still open.
  delete it;
  table->close();
}

void KxBsDlgGetLineType::FillFromFile() {
  m_list.DeleteAllItems();
  if (m_strFile.IsEmpty()) return;
  // Binary mode keeps the CR LF pairs intact. ParseFileEntries splits on exactly that pair, and
  // text mode on Windows would reduce it to a single LF and leave no entries.
  std::ifstream in(std::filesystem::path(std::wstring(m_strFile.View())), std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CString text = kxp::DecodeAnsiText(bytes.data(), bytes.size());
  int row = 0;
  for (const FileEntry& e : ParseFileEntries(text.View())) {
    const int at = m_list.InsertItem(row, e.name.c_str());
    m_list.SetItemText(at, 1, e.description.c_str());
    m_list.SetItemData(at, DWORD_PTR(row));
    ++row;
  }
}

// The list is rebuilt from the table on each click, and the file controls are disabled because
// they have no bearing on this source.
void KxBsDlgGetLineType::OnFromDrawing() {
  FillFromDrawing();
  GetDlgItem(kIdFileName)->EnableWindow(FALSE);
  GetDlgItem(kIdBrowse)->EnableWindow(FALSE);
}

void KxBsDlgGetLineType::OnFromFile() {
  FillFromFile();
  GetDlgItem(kIdFileName)->EnableWindow(TRUE);
  GetDlgItem(kIdBrowse)->EnableWindow(TRUE);
}

void KxBsDlgGetLineType::OnBrowse() {
  CFileDialog dlg(TRUE, nullptr, nullptr, 0, L"Linetype (*.lin)|*.lin|All Files (*.*)|*.*||", nullptr, 0, TRUE);
  if (dlg.DoModal() != IDOK) return;
  m_strFile = dlg.GetPathName();
  if (KxBsDlgGetLineTypeEndsWithLin(m_strFile)) {
    FillFromFile();
    SetDlgItemText(kIdFileName, m_strFile);
  }
}

void KxBsDlgGetLineType::OnDblClkList(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  // A double click beside the rows may leave nothing selected. Without this test OnOK would treat
  // that as a cancel and close the dialog.
  if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) OnOK();
}

void KxBsDlgGetLineType::OnOK() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  // OK with no row selected ends the dialog as a cancel and leaves m_strLineType and m_strFile as
  // they were.
  if (sel < 0) {
    MarkCancelling();
    CZcUiDialog::OnCancel();
    return;
  }
  m_strLineType = m_list.GetItemText(sel, 0);
  // Emptying the path tells the caller that the name comes from the drawing and no file has to be
  // loaded.
  if (GetCheckedRadioButton(kIdFromDrawing, kIdFromFile) == kIdFromDrawing) m_strFile.Empty();
  CKxUiDialog::OnOK();
}
