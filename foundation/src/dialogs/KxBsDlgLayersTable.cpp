// The layer choice dialog: the layers of one open drawing, a source list of
// the open drawings, by block, and the creation of a new layer.
#include <foundation/KxBsDlgLayersTable.h>

#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/KxBsDlgGetLayer.h>
#include <foundation/KxBsDlgGetLineWeight.h>
#include <foundation/KxBsLayersListCtrl.h>
#include <foundation/KxBsServices.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTableRecord.h>
#include <gdi/ResourceTable.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>
#include <win/MessageBox.h>

#include <memory>
#include <vector>

namespace {

// Template and control ids.
constexpr UINT kLayersTemplateId = 111;
// These ids tie the template below to the message map, DoDataExchange and the GetDlgItem calls, so
// a control added to the template needs the same constant in each place.
constexpr int kLayersListId = 2035;
constexpr int kLayersSourceId = 2049;
constexpr int kLayersCreateId = 2050;
constexpr int kLayersByBlockId = 2051;
constexpr int kLayersLabelId = 10051;

// Dialog template 111 in dialog units.
struct KxBsDlgLayersTableTemplateRegistration {
  // Runs during static initialisation through the namespace-scope object below, so the template
  // and the bitmap are registered before a dialog object built later asks for them by id or name.
  KxBsDlgLayersTableTemplateRegistration() {
    kxp::DialogTemplate t(kLayersTemplateId, L"Выбор слоя", CRect(0, 0, 423, 247),
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME);
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddStatic(UINT(-1), L"Источник слоев:", CRect(5, 5, 92, 14))
        .AddComboBox(kLayersSourceId, CRect(5, 16, 174, 114), CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .AddButton(kLayersByBlockId, L"ПоБлоку", CRect(315, 15, 365, 29))
        .AddButton(kLayersCreateId, L"Создать...", CRect(369, 15, 419, 29))
        .AddStatic(kLayersLabelId, L"Слои:", CRect(5, 32, 67, 40))
        .AddControl(kLayersListId, L"SysListView32", L"", CRect(5, 44, 418, 226),
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP)
        .AddButton(IDOK, L"Да", CRect(160, 230, 210, 244), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(214, 230, 264, 244));
    kxp::RegisterDialogTemplate(t);
    // The layer image of the list: a 16x16 sheet outline on white.
    kxp::RegisterBitmapResource(L"IDB_LAYER", [] {
      // Pixels outside the outline stay pure white because OnInitDialog passes white as the mask
      // colour when it adds the bitmap, which makes them transparent. The sheet covers columns 2
      // to 13 and rows 3 to 12; its corner at x 2, y 3 is element 3 * 16 + 2 = 50 and black.
      std::vector<COLORREF> px(16 * 16, RGB(255, 255, 255));
      for (int y = 3; y <= 12; ++y)
        for (int x = 2; x <= 13; ++x) {
          const bool edge = y == 3 || y == 12 || x == 2 || x == 13;
          px[std::size_t(y * 16 + x)] = edge ? RGB(0, 0, 0) : RGB(255, 255, 128);
        }
      return kxp::MakePixelBitmap(16, 16, px);
    });
  }
};
const KxBsDlgLayersTableTemplateRegistration gKxBsDlgLayersTableTemplate;

// Replacement question, with the layer name.
CString ReplaceQuestion(const CString& name) {
  // The string resource has to be a format with exactly one string placeholder, since the layer
  // name is the sole argument passed to Format.
  const CString format = kxbsLoadString(1031);
  CString text;
  text.Format(format, name.GetString());
  return text;
}

// Locks a document for writing for its lifetime when it is not locked by
// this application already.
class TargetLock {
public:
  // A null document means that no lock is wanted, which is how OnOK skips locking when source and
  // target are the same drawing. A document that this application already holds in some mode is
  // left alone, so the outer holder keeps its lock.
  explicit TargetLock(ZcApDocument* doc) {
    if (doc == nullptr) return;
    const ZcAp::DocLockMode mine = doc->myLockMode();
    if (mine != ZcAp::kNone && mine != ZcAp::kNotLocked) return;
    // m_doc is set only when the lock was obtained here, and the destructor relies on that to
    // release nothing that belongs to somebody else.
    if (zcDocManager->lockDocument(doc, ZcAp::kWrite, nullptr, nullptr, false) == Zcad::eOk) m_doc = doc;
  }
  ~TargetLock() {
    if (m_doc != nullptr) zcDocManager->unlockDocument(m_doc);
  }
  // A copy would unlock the same document a second time, hence no copying.
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

private:
  ZcApDocument* m_doc = nullptr;
};

CString YesNo(bool yes) { return yes ? CString(L"Да") : CString(L"Нет"); }

// The open documents in the host's order; with onlyWithDatabase, only those
// that have a database.
std::vector<ZcApDocument*> OpenDocuments(bool onlyWithDatabase) {
  // The pointers are borrowed from the document manager and are good only while the documents stay
  // open, so callers fetch a new vector each time instead of storing it. The iterator itself
  // belongs to the caller and is freed by the unique_ptr.
  std::vector<ZcApDocument*> docs;
  std::unique_ptr<ZcApDocumentIterator> it(zcDocManager->newZcApDocumentIterator());
  for (; it != nullptr && !it->done(); it->step()) {
    ZcApDocument* doc = it->document();
    if (doc == nullptr || (onlyWithDatabase && doc->database() == nullptr)) continue;
    docs.push_back(doc);
  }
  return docs;
}

}  // namespace

// The sort callback is static and receives no dialog pointer, so it reaches the list through this
// one. The constructor sets it.
KxBsDlgLayersTable* KxBsDlgLayersTable::s_pCurrent = nullptr;

BEGIN_MESSAGE_MAP(KxBsDlgLayersTable, CKxUiDialog)
  ON_NOTIFY(NM_DBLCLK, kLayersListId, &KxBsDlgLayersTable::OnDblClkList)
  ON_NOTIFY(LVN_COLUMNCLICK, kLayersListId, &KxBsDlgLayersTable::OnColumnClickList)
  ON_BN_CLICKED(IDOK, &KxBsDlgLayersTable::OnOK)
  ON_BN_CLICKED(kLayersCreateId, &KxBsDlgLayersTable::OnCreateLayer)
  ON_CBN_SELCHANGE(kLayersSourceId, &KxBsDlgLayersTable::OnSourceChanged)
  ON_BN_CLICKED(kLayersByBlockId, &KxBsDlgLayersTable::OnByBlock)
END_MESSAGE_MAP()

KxBsDlgLayersTable::KxBsDlgLayersTable(CWnd* pParent) : CKxUiDialog(kLayersTemplateId, pParent) {
  SetDialogName(L"KxFoundation-KxBsDlgLayersTable");
  s_pCurrent = this;
}

KxBsDlgLayersTable::~KxBsDlgLayersTable() {
  // Cleared only if it still points here, so that destroying an older dialog does not disconnect a
  // newer one.
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

void KxBsDlgLayersTable::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kLayersListId, m_list);
  DDX_Control(pDX, kLayersSourceId, m_sources);
}

// Takes a and b as row indexes, not as the item data, which holds layer ids. The texts are
// compared by character code and with case, so "10" comes before "9". Without a dialog or a list
// window it answers 0, meaning equal.
int KxBsDlgLayersTable::CompareRows(LPARAM a, LPARAM b, LPARAM column) {
  KxBsDlgLayersTable* self = s_pCurrent;
  if (self == nullptr || self->m_list.GetSafeHwnd() == nullptr) return 0;
  const CString ta = self->m_list.GetItemText(int(a), int(column));
  const CString tb = self->m_list.GetItemText(int(b), int(column));
  return ta.Compare(tb);
}

BOOL KxBsDlgLayersTable::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_list and m_sources to their windows;
  // nothing below may use them before it.
  CKxUiDialog::OnInitDialog();
  CKxUiBitmapButton::EnableWinXPTheme(TRUE);
  DLGCTLINFO resize[] = {{DWORD(kLayersSourceId), 16, 100}, {DWORD(kLayersByBlockId), 1, 100}, {DWORD(kLayersCreateId), 1, 100},
                         {DWORD(kLayersListId), 48, 100},   {IDOK, 2, 100},              {IDCANCEL, 2, 100},
                         {IDOK, 1, 50},               {IDCANCEL, 1, 50}};
  SetControlProperty(resize, sizeof resize / sizeof resize[0]);

  m_list.Init(1, 1, 1, 1);
  // The template creates the list with single selection. Removing the style here is what lets OnOK
  // receive several rows.
  if (m_bSingle == 0) m_list.ModifyStyle(LVS_SINGLESEL, 0);
  if (HBITMAP bmp = kxp::LoadBitmapResource(L"IDB_LAYER")) {
    // The image list keeps its own copy of the picture, so the CBitmap may delete the attached
    // handle at the end of this block.
    CBitmap bitmap;
    bitmap.Attach(bmp);
    m_list.GetImageCtrl()->Add(&bitmap, RGB(255, 255, 255));
  }
  // The column numbers are shared with FillList, which writes the cells by index, and with OnOK,
  // which reads the layer name back from column 0. Reordering them means changing all three
  // places.
  m_list.InsertColumn(0, L"Имя", LVCFMT_LEFT, 150);
  m_list.InsertColumn(1, L"Цвет", LVCFMT_LEFT, 80);
  m_list.SetColumnDataType(1, 4);
  m_list.InsertColumn(2, L"Тип линий", LVCFMT_LEFT, 120);
  m_list.InsertColumn(3, L"Вес линий", LVCFMT_LEFT, 100);
  m_list.InsertColumn(4, L"Стиль печати", LVCFMT_LEFT, 100);
  m_list.InsertColumn(5, L"Печать", LVCFMT_LEFT, 60);
  m_list.SetSortFuncCompare(&KxBsDlgLayersTable::CompareRows);
  // Restoring the order needs the columns to exist, so it follows the inserts. OnOK stores the
  // order again under the same dialog.
  m_list.LoadColumnOrder(this);

  m_sources.EnableWindow(m_bChooseSource != 0);
  if (CWnd* byBlock = GetDlgItem(kLayersByBlockId)) {
    byBlock->EnableWindow(m_bByBlock != 0);
    if (m_bByBlock == 0) byBlock->ShowWindow(SW_HIDE);
  }
  if (m_bCreate == 0)
    if (CWnd* create = GetDlgItem(kLayersCreateId)) create->EnableWindow(FALSE);

  // The open drawings: the source is the one holding the preselected layer.
  ZcApDocument* current = zcDocManager->curDocument();
  int targetPos = -1, currentPos = -1;
  bool found = false;
  const std::vector<ZcApDocument*> docs = OpenDocuments(true);
  for (std::size_t i = 0; i < docs.size(); ++i) {
    ZcApDocument* doc = docs[i];
    CString title(doc->docTitle());
    // FindString matches beginnings and ignores case, so a title is replaced by the file name not
    // only when it repeats an earlier entry but also when an earlier entry merely starts with it,
    // as with "Plan" after "Plan 2".
    if (m_sources.FindString(-1, title) >= 0) title = doc->fileName();
    // InsertString does not sort, even though the combo box has the CBS_SORT style. The entry
    // therefore keeps the position of its document in the vector, which m_nSourceIndex depends on.
    m_sources.InsertString(-1, title);
    if (!m_idLayer.isNull() && !found) {
      ZcDbLayerTable* table = nullptr;
      if (doc->database()->getLayerTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
        // The first drawing whose layer table contains the id wins, and it becomes both source and
        // target, replacing a document given by the caller. Later drawings are then only added to
        // the combo box.
        if (table->has(m_idLayer)) {
          found = true;
          m_nSourceIndex = int(i);
          m_pSourceDb = doc->database();
          m_pDoc = doc;
        }
        table->close();
      }
    }
    if (!found && doc == m_pDoc) targetPos = int(i);
    if (doc == current) currentPos = int(i);
  }
  // Without a preselected layer the document given by the caller is the source, and the current
  // one stands in when none was given. The index changes only if that document was met in the loop
  // above.
  if (m_idLayer.isNull()) {
    if (m_pDoc != nullptr) {
      if (targetPos >= 0) m_nSourceIndex = targetPos;
      m_pSourceDb = m_pDoc->database();
    } else if (current != nullptr) {
      if (currentPos >= 0) m_nSourceIndex = currentPos;
      m_pSourceDb = current->database();
      m_pDoc = current;
    }
  }
  if (m_pSourceDb == nullptr && current != nullptr) m_pSourceDb = current->database();
  // A preselected layer found in no open drawing, without a given target:
  // the current drawing is the target, so that a choice can be copied there.
  if (m_pDoc == nullptr) m_pDoc = current;

  m_sources.SetCurSel(m_nSourceIndex);
  // FillList uses m_idLayer to pick the row to select, so the id is cleared only afterwards. From
  // then on it is free to carry the result of the dialog.
  FillList();
  m_idLayer = ZcDbObjectId::kNull;
  m_list.SetFocus();
  UpdateData(FALSE);
  return 1;
}

void KxBsDlgLayersTable::FillList() {
  // The old rows go first, so a missing database or an unreadable layer table leaves an empty list
  // rather than the layers of the previous source.
  m_list.DeleteAllItems();
  if (m_pSourceDb == nullptr) return;
  ZcDbLayerTable* table = nullptr;
  if (m_pSourceDb->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  ZcDbLayerTableIterator* it = nullptr;
  if (table->newIterator(it) == Zcad::eOk && it != nullptr) {
    int row = 0;
    for (; !it->done(); it->step()) {
      ZcDbObjectId id;
      if (it->getRecordId(id) != Zcad::eOk) continue;
      ZcDbLayerTableRecord* rec = nullptr;
      if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) continue;
      // Dependent records come from external references and are not offered. Since row is raised
      // only after an insert, skipped records leave no gaps in the numbering.
      if (rec->isDependent()) {
        rec->close();
        continue;
      }
      CString name;
      rec->getName(name);
      const CString colour = KxBsLayersListCtrl::ColorToText(rec->color());
      CString lineType;
      ZcDbLinetypeTableRecord* lt = nullptr;
      if (zcdbOpenObject(lt, rec->linetypeObjectId(), ZcDb::kForRead) == Zcad::eOk && lt != nullptr) {
        lt->getName(lineType);
        lt->close();
      }
      const CString weight = LineWeightText(int(rec->lineWeight()));
      // The returned string is owned by the caller: it is copied and then released with delete[],
      // which accepts null as well.
      wchar_t* plotStyle = rec->plotStyleName();
      const CString plotStyleName = plotStyle != nullptr ? CString(plotStyle) : CString();
      delete[] plotStyle;
      const bool plottable = rec->isPlottable();
      rec->close();

      // The returned position is used for the other cells instead of row, because the control
      // decides where the item really lands.
      const int at = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, row, name, 0, 0, 0, 0);
      m_list.SetItemText(at, 1, colour);
      m_list.SetItemText(at, 2, lineType);
      m_list.SetItemText(at, 3, weight);
      m_list.SetItemText(at, 4, plotStyleName);
      m_list.SetItemText(at, 5, YesNo(plottable));
      // The id is kept as an integer in the item data, which moves with the row when the list is
      // sorted; the selection search below compares against it.
      m_list.SetItemData(at, DWORD_PTR(id.asOldId()));
      ++row;
    }
    delete it;
  }
  table->close();

  // Each refill goes back to sorting by name, whatever column was clicked before.
  m_nSortColumn = 0;
  m_list.SetSortParam(0, 1);
  m_list.Sort(-1, TRUE);

  // The row is looked up after sorting because sorting changes the indexes. If m_idLayer is null
  // or not in the list, the first row is selected.
  int select = 0;
  if (!m_idLayer.isNull())
    for (int i = 0; i < m_list.GetItemCount(); ++i)
      if (m_list.GetItemData(i) == DWORD_PTR(m_idLayer.asOldId())) {
        select = i;
        break;
      }
  if (m_list.GetItemCount() > 0) {
    m_list.SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(select, FALSE);
  }
}

void KxBsDlgLayersTable::OnDblClkList(NMHDR*, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  // A double click with no row selected is ignored, since OnOK would take the empty selection as a
  // cancel.
  if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) OnOK();
}

void KxBsDlgLayersTable::OnColumnClickList(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  const auto* view = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  if (view == nullptr) return;
  m_nSortColumn = view->iSubItem;
  m_list.Sort(m_nSortColumn, TRUE);
}

void KxBsDlgLayersTable::OnSourceChanged() {
  const int sel = m_sources.GetCurSel();
  // Picking the same entry again returns early, which keeps the user's selection and sort order.
  if (sel < 0 || sel == m_nSourceIndex) return;
  // The position counts among all open documents; one without a database
  // leaves no source, so the list stays empty and OK cancels.
  const std::vector<ZcApDocument*> docs = OpenDocuments(false);
  // A position beyond the vector, possible if documents were closed meanwhile, falls back to 0:
  // with two documents left, entry 2 becomes 0. With none left, doc is null and so is the source.
  m_nSourceIndex = std::size_t(sel) < docs.size() ? sel : 0;
  ZcApDocument* doc = m_nSourceIndex < int(docs.size()) ? docs[std::size_t(m_nSourceIndex)] : nullptr;
  m_pSourceDb = doc != nullptr ? doc->database() : nullptr;
  // After a change of source a layer may be created only while the target drawing itself is shown,
  // because OnCreateLayer works on the source database.
  if (CWnd* create = GetDlgItem(kLayersCreateId)) create->EnableWindow(doc != nullptr && doc == m_pDoc && m_bCreate != 0);
  FillList();
}

void KxBsDlgLayersTable::OnByBlock() {
  // The caller recognises this result by the flag together with a null id. The base OnOK is called
  // directly because the dialog's own version insists on a selected row.
  m_idLayer = ZcDbObjectId::kNull;
  m_bByBlockChosen = 1;
  CZcUiDialog::OnOK();
}

void KxBsDlgLayersTable::CancelFailed() {
  MarkCancelling();
  CZcUiDialog::OnCancel();
}

// Turns the selected rows into ids of the target drawing. If source and target are the same, the
// names are just looked up; otherwise each layer is copied, either into a new record or over the
// existing one of that name. Failures close whatever is open and end the dialog as cancelled.
void KxBsDlgLayersTable::OnOK() {
  if (m_pSourceDb == nullptr) {
    CancelFailed();
    return;
  }
  std::vector<CString> names;
  for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
    names.push_back(m_list.GetItemText(i, 0));
  if (names.empty()) {
    CancelFailed();
    return;
  }
  // Declining a replacement leaves the dialog open, so OK can be pressed again; ids gathered by
  // the earlier attempt must not remain.
  m_arrLayers.setLogicalLength(0);
  ZcDbDatabase* target = m_pDoc != nullptr ? m_pDoc->database() : nullptr;
  // Layers copied into the target drawing are written under a lock of its
  // document, taken here unless this application holds one already.
  TargetLock lock(target != m_pSourceDb ? m_pDoc : nullptr);
  for (const CString& name : names) {
    m_strLayerName = name;
    if (target == m_pSourceDb) {
      ZcDbLayerTable* table = nullptr;
      ZcDbObjectId id;
      if (m_pSourceDb->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) {
        CancelFailed();
        return;
      }
      // The status is kept so that the table can be closed once, ahead of both outcomes.
      const Zcad::ErrorStatus es = table->getAt(name, id);
      table->close();
      if (es != Zcad::eOk) {
        CancelFailed();
        return;
      }
      m_arrLayers.append(id);
      continue;
    }
    // A layer of another drawing is copied into the target drawing.
    if (target == nullptr) {
      CancelFailed();
      return;
    }
    ZcDbLayerTable* sourceTable = nullptr;
    ZcDbLayerTableRecord* source = nullptr;
    if (m_pSourceDb->getLayerTable(sourceTable, ZcDb::kForRead) != Zcad::eOk || sourceTable == nullptr) {
      CancelFailed();
      return;
    }
    ZcDbSymbolTableRecord* found = nullptr;
    const Zcad::ErrorStatus es = sourceTable->getAt(name, found, ZcDb::kForRead);
    sourceTable->close();
    // On success source and found are the same open object, closed later through source. If the
    // cast fails, source is null and the object has to be closed through found.
    source = es == Zcad::eOk ? dynamic_cast<ZcDbLayerTableRecord*>(found) : nullptr;
    if (source == nullptr) {
      if (found != nullptr) found->close();
      CancelFailed();
      return;
    }
    ZcDbLayerTable* targetTable = nullptr;
    if (target->getLayerTable(targetTable, ZcDb::kForWrite) != Zcad::eOk || targetTable == nullptr) {
      source->close();
      CancelFailed();
      return;
    }
    ZcDbLayerTableRecord* record = nullptr;
    bool isNew = false;
    if (targetTable->has(name)) {
      if (kxbsMessageBox(ReplaceQuestion(name), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Both objects are closed before returning, because the dialog goes on running and
        // FillList or another OK must be able to open them.
        targetTable->close();
        source->close();
        return;  // the dialog stays open
      }
      ZcDbSymbolTableRecord* existing = nullptr;
      if (targetTable->getAt(name, existing, ZcDb::kForWrite) == Zcad::eOk)
        record = dynamic_cast<ZcDbLayerTableRecord*>(existing);
      if (record == nullptr) {
        if (existing != nullptr) existing->close();
        targetTable->close();
        source->close();
        CancelFailed();
        return;
      }
    } else {
      // Until add succeeds the new record belongs to this function, so a failed add is followed by
      // delete; after success the database owns it and it is closed instead.
      record = new ZcDbLayerTableRecord();
      isNew = true;
    }
    record->setName(name);
    // These are settings that mean the same in both drawings. An object id taken from the source,
    // such as that of its linetype, would not be valid in the target.
    record->setColor(source->color());
    record->setLineWeight(source->lineWeight());
    record->setIsPlottable(source->isPlottable());
    record->setIsOff(source->isOff());
    record->setIsLocked(source->isLocked());
    wchar_t* plotStyle = source->plotStyleName();
    record->setPlotStyleName(plotStyle != nullptr ? plotStyle : L"");
    delete[] plotStyle;
    record->setIsFrozen(source->isFrozen());
    source->close();
    ZcDbObjectId id;
    if (isNew) {
      if (targetTable->add(id, record) != Zcad::eOk) {
        delete record;
        targetTable->close();
        CancelFailed();
        return;
      }
      // Only layers that did not exist before are reported to the caller; a replaced layer keeps
      // its record and its id.
      if (m_pArrCreated != nullptr) m_pArrCreated->append(id);
    } else {
      id = record->objectId();
    }
    record->close();
    targetTable->close();
    m_arrLayers.append(id);
    m_idLayer = id;
  }
  // With several layers m_idLayer ends as the first one, overriding the value left by the loop,
  // while m_arrLayers holds them all in row order.
  if (m_arrLayers.length() > 0) m_idLayer = m_arrLayers[0];
  // Must come before the base OnOK, while the list window is still in use.
  m_list.SaveColumnOrder(this);
  CZcUiDialog::OnOK();
}

CString KxBsDlgLayersTable::SuggestedName() {
  CString prefix = kxbsLoadString(IDS_KXBS_NEW_LAYER);
  if (prefix.IsEmpty()) prefix = L"Слой";
  for (int n = 1;; ++n) {
    CString name;
    name.Format(L"%s%d", prefix.GetString(), n);
    LVFINDINFO find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    // The partial flag makes this a search by beginning, so a number also counts as taken when a
    // longer name starts with it: with only "Слой10" in the list, "Слой1" is rejected and "Слой2"
    // is returned. The list is finite, so a free number is reached.
    find.psz = name.GetString();
    if (m_list.FindItem(&find, -1) < 0) return name;
  }
}

void KxBsDlgLayersTable::OnCreateLayer() {
  kxbs::ResourceSwitch resources;
  KxBsDlgGetLayer create;
  create.m_pDb = m_pSourceDb;
  create.m_strLayerName = SuggestedName();
  create.m_bAcadStyle = m_bAcadStyle;
  create.m_bVSDotNetLook = m_bVSDotNetLook;
  if (create.DoModal() == IDOK) {
    m_strLayerName = create.m_strLayerName;
    if (m_pArrCreated != nullptr) m_pArrCreated->append(create.m_idNewLayer);
    // Set just for the refill, so that FillList selects the new layer, and cleared straight after,
    // because creating a layer is not yet choosing it.
    m_idLayer = create.m_idNewLayer;
    FillList();
    m_idLayer = ZcDbObjectId::kNull;
  }
  // Done whatever the dialog returned, as linetypes can have been loaded in it before it was
  // cancelled.
  if (m_pArrLoadedLineTypes != nullptr) {
    const ZcArray<ZcDbObjectId> loaded = create.Grid().GetLoadedLineTypes();
    for (int i = 0; i < loaded.length(); ++i) m_pArrLoadedLineTypes->append(loaded[i]);
  }
}
