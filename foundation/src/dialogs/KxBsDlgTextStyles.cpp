// The text-style pick dialog: the text styles of the working drawing, each
// with its font file.
#include <foundation/KxBsDlgTextStyles.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

namespace {

// Dialog template 112 in dialog units.
struct KxBsDlgTextStylesTemplateRegistration {
  // Runs while this file's globals are initialized, through the constant declared after the
  // struct, so the template is registered without any explicit call.
  KxBsDlgTextStylesTemplateRegistration() {
    using D = KxBsDlgTextStyles;
    kxp::DialogTemplate t(D::IDD, L"Выберите стиль текста", CRect(0, 0, 251, 138));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddControl(D::kIdList, L"SysListView32", L"", CRect(5, 13, 246, 116),
                 LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP)
        .AddButton(IDOK, L"Да", CRect(73, 122, 123, 136), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(127, 122, 177, 136), BS_PUSHBUTTON | WS_TABSTOP);
    kxp::RegisterDialogTemplate(t);
  }
};
const KxBsDlgTextStylesTemplateRegistration gKxBsDlgTextStylesTemplate;

}  // namespace

BEGIN_MESSAGE_MAP(KxBsDlgTextStyles, CKxUiDialog)
  ON_BN_CLICKED(IDOK, &KxBsDlgTextStyles::OnOK)
  ON_NOTIFY(NM_DBLCLK, KxBsDlgTextStyles::kIdList, &KxBsDlgTextStyles::OnDblClkList)
END_MESSAGE_MAP()

KxBsDlgTextStyles::KxBsDlgTextStyles() : CKxUiDialog(IDD, nullptr) {
  SetDialogName(L"KxFoundation-KxBsDlgTextStyles");
}

KxBsDlgTextStyles::~KxBsDlgTextStyles() = default;

void KxBsDlgTextStyles::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdList, m_list);
}

BOOL KxBsDlgTextStyles::OnInitDialog() {
  // Comes before any use of m_list: the data exchange that binds it to its control belongs to the
  // base initialization.
  CKxUiDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  m_list.InsertColumn(0, L"Имя", LVCFMT_LEFT, w / 3);
  // A client width of 600 gives columns of 200 and 360, leaving 40 pixels free at the right.
  m_list.InsertColumn(1, L"Шрифт", LVCFMT_LEFT, 2 * w / 3 - 40);
  FillList();
  // A nonzero result leaves setting the initial focus to the framework.
  return 1;
}

void KxBsDlgTextStyles::FillList() {
  m_list.DeleteAllItems();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbTextStyleTable* table = nullptr;
  // Any failure here leaves the list empty, so OnOK later finds no selection and cancels.
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  ZcDbTextStyleTableIterator* it = nullptr;
  if (table->newIterator(it) != Zcad::eOk || it == nullptr) {
    table->close();
    return;
  }
  // Counts inserted rows only, so skipped records leave no gaps in the numbering.
  int row = 0;
  for (; !it->done(); it->step()) {
    ZcDbObjectId id;
    if (it->getRecordId(id) != Zcad::eOk) continue;
    ZcDbTextStyleTableRecord* rec = nullptr;
    if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) continue;
    CString name;
    const wchar_t* font = nullptr;
    const bool ok = !rec->isDependent() && rec->getName(name) == Zcad::eOk && rec->fileName(font) == Zcad::eOk;
    // The font text is reached through a bare pointer obtained from the open record, so it is
    // copied before the record closes.
    const CString fontName = font != nullptr ? CString(font) : CString();
    rec->close();
    if (!ok || name.IsEmpty()) continue;
    const int at = m_list.InsertItem(row, name);
    m_list.SetItemText(at, 1, fontName);
    m_list.SetItemData(at, DWORD_PTR(row));
    // m_strStyleName is input as well as result: the style it names on entry, matched with its
    // exact case, starts out selected.
    if (name == m_strStyleName) m_list.SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ++row;
  }
  delete it;
  table->close();
}

void KxBsDlgTextStyles::OnDblClkList(NMHDR*, LRESULT* result) {
  if (result != nullptr) *result = 0;
  // A double-click with no row selected is ignored; without this test OnOK would cancel the
  // dialog.
  if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) OnOK();
}

// Accepting with nothing selected counts as a cancel and leaves m_strStyleName as it was.
void KxBsDlgTextStyles::OnOK() {
  int last = -1;
  for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) last = i;
  if (last < 0) {
    OnCancel();
    return;
  }
  // Read before the base call ends the dialog, while the list still has its rows.
  m_strStyleName = m_list.GetItemText(last, 0);
  CKxUiDialog::OnOK();
}
