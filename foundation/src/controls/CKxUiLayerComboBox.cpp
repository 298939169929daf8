/*
 * Fills a combo box with the layer names of the working database and exchanges the chosen name as
 * window text. An empty name is read as layer "0", except in the checked getter, which hands the
 * text over only when it passes as a valid symbol name.
 */
#include <foundation/CKxUiLayerComboBox.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/SymbolNames.h>
#include <mfc/GdiTypes.h>
#include <win/MessageBox.h>

namespace {

constexpr int kIdsBadLayerName = 1028;

CString OrZero(const CString& name) { return name.IsEmpty() ? CString(L"0") : name; }

CString BadLayerNameText() { return kxbs::ui::LoadUiString(kIdsBadLayerName); }

}  // namespace

void CKxUiLayerComboBox::Init(const CString& name) {
  ResetContent();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbLayerTable* table = nullptr;
  if (db != nullptr && db->getLayerTable(table, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbLayerTableIterator* it = nullptr;
    if (table->newIterator(it, true, true) == Zcad::eOk) {
      for (; !it->done(); it->step(true, true)) {
        ZcDbLayerTableRecord* rec = nullptr;
        if (it->getRecord(rec, ZcDb::kForRead, false) != Zcad::eOk) continue;
        CString layer;
        // Dependent layers, those that come from an external reference, are not listed; the record
        // is closed either way, as an open one would block later writers.
        if (!rec->isDependent() && rec->getName(layer) == Zcad::eOk) AddString(layer);
        rec->close();
      }
      delete it;
    }
    table->close();
  }
  SetLayerName(name);
}

void CKxUiLayerComboBox::SetLayerName(const CString& name) {
  m_strLayerName = OrZero(name);
  SetWindowText(m_strLayerName);
}

CString CKxUiLayerComboBox::GetLayerName() {
  CString text;
  GetWindowText(text);
  m_strLayerName = OrZero(text);
  return m_strLayerName;
}

BOOL CKxUiLayerComboBox::GetLayerNameWithCheck(CString& name, BOOL showMessage) {
  CString text;
  GetWindowText(text);
  if (zcdbSNValid(text, false) == Zcad::eOk) {
    name = text;
    return TRUE;
  }
  if (showMessage) kxbsMessageBox(BadLayerNameText(), MB_ICONWARNING);
  // The focus returns to the box even when no message is wanted, and `name` keeps the caller's old
  // value.
  SetFocus();
  return FALSE;
}
