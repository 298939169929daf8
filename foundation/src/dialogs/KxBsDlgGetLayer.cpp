// The create-layer dialog: a property grid with the new layer's name, colour,
// line type, line weight and flags; OK checks the name and adds the layer.
#include <foundation/KxBsDlgGetLayer.h>

#include <foundation/CKxUiPropColor.h>
#include <foundation/CKxUiPropLineType.h>
#include <foundation/CKxUiPropLineWeight.h>
#include <foundation/KxBsServices.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>
#include <win/MessageBox.h>

namespace {

using D = KxBsDlgGetLayer;

// Runs the dialog that creates a layer in m_pDb. OnInitDialog builds a group of property rows in a
// fixed order, and OnOK reads them back by position through Item, checks the name and copies the
// values into the members. It then locks the document if needed, opens the layer table for writing
// and adds a record made from those members. On success m_idNewLayer receives the id of the new
// layer.
struct KxBsDlgGetLayerTemplateRegistration {
  KxBsDlgGetLayerTemplateRegistration() {
    kxp::DialogTemplate t(D::IDD, L"Создание слоя", CRect(0, 0, 288, 162));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddButton(IDOK, L"Да", CRect(91, 146, 141, 160), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(145, 146, 195, 160));
    kxp::RegisterDialogTemplate(t);
  }
};
const KxBsDlgGetLayerTemplateRegistration gTemplate;

}  // namespace

BEGIN_MESSAGE_MAP(KxBsDlgGetLayer, CKxUiDialog)
  ON_BN_CLICKED(IDOK, &KxBsDlgGetLayer::OnOkClicked)
END_MESSAGE_MAP()

KxBsDlgGetLayer::KxBsDlgGetLayer() : CKxUiDialog(IDD, nullptr) {
  SetDialogName(L"KxFoundation-KxBsDlgGetLayer");
  m_color.setColorIndex(7);
}

KxBsDlgGetLayer::~KxBsDlgGetLayer() = default;

void KxBsDlgGetLayer::DoDataExchange(CDataExchange* pDX) { CKxUiDialog::DoDataExchange(pDX); }

// Gives null before the group is built and for a position outside it, so callers have to test the
// result. When a row has a sub value, that sub value is returned in place of the row.
CKxUiProp* KxBsDlgGetLayer::Item(int pos) const {
  if (m_pGroup == nullptr || pos < 0 || pos >= m_pGroup->GetSubPropsCount()) return nullptr;
  CKxUiProp* row = m_pGroup->GetSubProp(pos);
  return row != nullptr && row->GetSubValue(0) != nullptr ? row->GetSubValue(0) : row;
}

BOOL KxBsDlgGetLayer::OnInitDialog() {
  CKxUiDialog::OnInitDialog();
  const CRect area(15, 15, 422, 220);
  m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | 3, area, this, kIdGrid, 1);
  m_grid.EnableHeaderCtrl(TRUE, L"Property", L"Name");
  m_grid.SetVSDotNetLook(m_bVSDotNetLook);
  m_grid.SetAcadStyle(m_bAcadStyle);
  m_grid.SetAlphabeticMode(TRUE);
  m_grid.SetListStyle(TRUE);
  m_grid.SetRowName(0, L"Свойства");
  m_grid.SetRowName(1, L"Значения");

  // Stays null when there is no working database or the entry is not found; the line-type row then
  // starts with an empty name.
  ZcDbObjectId continuous;
  if (ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase()) {
    ZcDbLinetypeTable* table = nullptr;
    if (working->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
      table->getAt(L"Continuous", continuous);
      table->close();
    }
  }
  auto* group = new CKxUiProp(L"General", &m_grid, 0);
  // The order of these AddSubItem calls must match the position constants kName, kColor and so on,
  // which OnOK uses to read the rows. Inserting or moving a row means changing the constants too.
  group->AddSubItem(new CKxUiProp(L"Имя слоя", _variant_t(m_strLayerName.GetString()), nullptr, 0), TRUE);
  group->AddSubItem(new CKxUiPropColor(L"Цвет", m_color), TRUE);
  group->AddSubItem(new CKxUiPropLineType(L"Тип линии", continuous), TRUE);
  group->AddSubItem(new CKxUiPropLineWeight(L"Вес линии", ZcDb::LineWeight(m_nLineWeight)), TRUE);
  group->AddSubItem(new CKxUiProp(L"Блокировка", _variant_t(m_bLocked != 0), nullptr, 0), TRUE);
  // The row asks whether the layer is on, while the member records that it is off. The value is
  // inverted here and inverted back in OnOK.
  group->AddSubItem(new CKxUiProp(L"Вкл", _variant_t(m_bOff == 0), nullptr, 0), TRUE);
  group->AddSubItem(new CKxUiProp(L"Заморозить на всех ВЭ", _variant_t(m_bFrozenAtStart != 0), nullptr, 0), TRUE);
  auto* plotStyle = new CKxUiProp(L"Стиль печати", _variant_t(L"Стиль печати"), nullptr, 0);
  plotStyle->Enable(FALSE);
  // The disabled row still occupies a position, so the plot flag after it is counted with this row
  // included.
  group->AddSubItem(plotStyle, TRUE);
  group->AddSubItem(new CKxUiProp(L"Печать", _variant_t(m_bPlottable != 0), nullptr, 0), TRUE);
  m_pGroup = group;
  m_grid.AddProperty(group, TRUE);
  return 0;
}

void KxBsDlgGetLayer::OnOkClicked() { OnOK(); }

void KxBsDlgGetLayer::OnOK() {
  // Only a string variant is accepted; a missing row or a value of another type reads as empty
  // text.
  auto text = [this](int pos) {
    CKxUiProp* item = Item(pos);
    if (item == nullptr) return CString();
    const _variant_t v = item->GetValue(-1);
    return v.vt == VT_BSTR && v.bstrVal != nullptr ? CString(v.bstrVal) : CString();
  };
  // A missing row or a value that is not boolean yields the fallback, which lets the callers below
  // keep the setting they started with.
  auto flag = [this](int pos, bool fallback) {
    CKxUiProp* item = Item(pos);
    if (item == nullptr) return fallback;
    const _variant_t v = item->GetValue(-1);
    return v.vt == VT_BOOL ? v.boolVal != VARIANT_FALSE : fallback;
  };
  // Ends an edit still open in the grid before the rows are read, so that text just typed is taken
  // into account.
  m_grid.EndEditItem(TRUE);
  m_strLayerName = text(kName);
  // A name with a forbidden character returns with the dialog still open, before the other members
  // or the database are touched.
  if (m_strLayerName.FindOneOf(InvalidNameChars()) >= 0) {
    CString message;
    message.Format(L"%s\n\n%s\n%s", kxbsLoadString(1010).GetString(),
                   kxbsLoadString(1029).GetString(),
                   kxbsLoadString(1030).GetString());
    kxbsMessageBox(message, MB_OK | MB_ICONWARNING);
    return;
  }
  if (auto* colour = dynamic_cast<CKxUiPropColor*>(Item(kColor))) m_color = colour->GetAcadColor();
  // The line type is looked up again by name in m_pDb. The row's own id was taken from the working
  // database, and an object id is valid only in the database it belongs to. If the lookup fails
  // the id stays null.
  m_idLineType = ZcDbObjectId::kNull;
  if (auto* lineType = dynamic_cast<CKxUiPropLineType*>(Item(kLineType)); lineType != nullptr && m_pDb != nullptr) {
    ZcDbLinetypeTable* table = nullptr;
    if (m_pDb->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
      ZcDbObjectId id;
      if (table->getAt(lineType->GetTypeName(), id) == Zcad::eOk) m_idLineType = id;
      table->close();
    }
  }
  if (auto* weight = dynamic_cast<CKxUiPropLineWeight*>(Item(kLineWeight))) m_nLineWeight = int(weight->GetLineWeight());
  m_bLocked = flag(kLocked, m_bLocked != 0) ? 1 : 0;
  // With m_bOff at 1 the fallback for "on" is false, which turns back into 1, so an unreadable row
  // leaves the state unchanged.
  m_bOff = flag(kOn, m_bOff == 0) ? 0 : 1;
  m_bFrozen = flag(kFrozen, m_bFrozenAtStart != 0) ? 1 : 0;
  m_strPlotStyleName = text(kPlotStyle);
  m_bPlottable = flag(kPlottable, m_bPlottable != 0) ? 1 : 0;

  // The document is locked for the change unless this application holds a
  // lock already; the lock is released on every way out.
  ZcApDocument* doc = m_pDb != nullptr ? zcDocManager->document(m_pDb) : nullptr;
  bool unlock = false;
  if (doc != nullptr && (doc->myLockMode() == ZcAp::kNone || doc->myLockMode() == ZcAp::kNotLocked))
    unlock = zcDocManager->lockDocument(doc, ZcAp::kXWrite, L"Создание слоя", L"Создание слоя") == Zcad::eOk;
  // Unlocks only when the lock was obtained here, so a lock held from elsewhere is left alone.
  // Clearing the flag makes a second call do nothing.
  auto release = [&] {
    if (unlock) zcDocManager->unlockDocument(doc);
    unlock = false;
  };

  ZcDbLayerTable* table = nullptr;
  if (m_pDb == nullptr || m_pDb->getLayerTable(table, ZcDb::kForWrite) != Zcad::eOk || table == nullptr) {
    // No layer can be made: the dialog still ends with IDOK, and the null
    // new layer id tells the caller.
    release();
    CKxUiDialog::OnOK();
    return;
  }
  if (table->has(m_strLayerName)) {
    // The table is closed and the document unlocked before the message box, so neither is held
    // while it waits for the user.
    table->close();
    release();
    CString message;
    message.Format(L"%s\n\n%s", kxbsLoadString(1009).GetString(),
                   kxbsLoadString(1011).GetString());
    kxbsMessageBox(message, MB_OK | MB_ICONWARNING);
    return;
  }
  auto* record = new ZcDbLayerTableRecord();
  record->setName(m_strLayerName);
  record->setColor(m_color);
  record->setLineWeight(ZcDb::LineWeight(m_nLineWeight));
  record->setIsPlottable(m_bPlottable != 0);
  record->setIsOff(m_bOff != 0);
  record->setIsLocked(m_bLocked != 0);
  record->setPlotStyleName(m_strPlotStyleName);
  record->setIsFrozen(m_bFrozen != 0);
  // A null id is not passed on; the record then keeps the line type it was created with.
  if (!m_idLineType.isNull()) record->setLinetypeObjectId(m_idLineType);
  ZcDbObjectId id;
  const Zcad::ErrorStatus added = table->add(id, record);
  table->close();
  // The database takes over the record only when add succeeds. After a failure it still belongs to
  // this method and must be deleted, and the dialog ends as cancelled; after success it is closed
  // and never deleted here.
  if (added != Zcad::eOk) {
    delete record;
    MarkCancelling();
    CZcUiDialog::OnCancel();
    release();
    return;
  }
  m_idNewLayer = id;
  record->close();
  release();
  CZcUiDialog::OnOK();
}
