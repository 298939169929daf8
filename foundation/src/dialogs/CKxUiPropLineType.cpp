// The line-type item of the property grid: it opens the line-type pick dialog.
#include <foundation/CKxUiPropLineType.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/KxBsServices.h>

#include "CKxUiPropInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>

// Keeps a line type for a property-grid row as an object id together with the display name drawn
// in the cell. The button handler runs the pick dialog, replaces id and name together and ends the
// edit, while text taken from the editor replaces only the name. GetLineTypeId goes the other way
// on request: it resolves the name in the working database and may load the definition from a file
// first. The name and file getters read through First(), whereas the handlers write this object's
// own members.
IMPLEMENT_DYNAMIC(CKxUiPropLineType, CKxUiProp)

namespace {

// Placeholder variant value of the item (not its value).
const wchar_t kLineTypePlaceholder[] = L"0";

}  // namespace

CKxUiPropLineType::CKxUiPropLineType(const CString& name, ZcDbObjectId lineTypeId, int showLogical,
                                     const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(kLineTypePlaceholder), description, data),
      m_strTypeName(GetLinetypeName(lineTypeId)),
      m_idLineType(lineTypeId),
      m_bShowLogical(showLogical) {
  EnableButton();
  AllowEdit(0);
}

CKxUiPropLineType::~CKxUiPropLineType() = default;

const CKxUiPropLineType* CKxUiPropLineType::First() const { return kxbs::ui::FirstOf(this); }

CString CKxUiPropLineType::GetTypeName() const { return First()->m_strTypeName; }
CString CKxUiPropLineType::GetFileName() const { return First()->m_strFileName; }

// A record that cannot be opened gives an empty string, so a row can be built without a line type.
// The record has to be closed again after reading, since an object left open blocks later attempts
// to open it for writing.
CString CKxUiPropLineType::GetLinetypeName(const ZcDbObjectId& id) {
  ZcDbLinetypeTableRecord* rec = nullptr;
  if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) return CString();
  CString name;
  rec->getName(name);
  rec->close();
  return name;
}

CString CKxUiPropLineType::FormatProperty() {
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  return m_strTypeName;
}

BOOL CKxUiPropLineType::OnUpdateValue() {
  CString text;
  if (kxbs::ui::EditorOpen(m_pEdit)) m_pEdit->GetWindowText(text);
  // Only text that differs from the stored name is kept and reported, so ending an edit without a
  // change sends no notification to the grid. The id is not updated here; GetLineTypeId works from
  // the name.
  if (text != m_strTypeName && m_pGrid != nullptr) {
    m_strTypeName = text;
    m_bVaries = FALSE;
    m_pGrid->OnPropertyChanged(this);
  }
  return TRUE;
}

void CKxUiPropLineType::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  m_bButtonPressed = TRUE;
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  // A mouse capture left over from the button press would keep mouse input away from the dialog
  // opened below.
  if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
  // The dialog works on a copy of the id, so a false return leaves the row's value as it was.
  ZcDbObjectId id = m_idLineType;
  int loaded = 0;
  if (kxbsGetLineType(&id, m_bShowLogical, m_pGrid, &loaded)) {
    // Picking the line type already held changes neither the name nor the varies state, but the
    // edit is still ended.
    if (id != m_idLineType) {
      if (loaded) m_pGrid->AppendLineType(id);
      m_idLineType = id;
      CString name = GetLinetypeName(id);
      // The table knows these two entries by fixed English names, while the row shows the string
      // resources. GetLineTypeId compares against the same resource numbers, so the two places
      // must be changed together.
      if (name == L"ByBlock") name = kxbsLoadString(1002);
      else if (name == L"ByLayer") name = kxbsLoadString(1001);
      m_strTypeName = name;
      m_bVaries = FALSE;
    }
    OnEndEdit();
  }
  m_bButtonPressed = FALSE;
  Invalidate();
}

// Resolves the shown name and not m_idLineType. The by-layer text maps straight to the database's
// own id, the by-block text is looked up under its table name, and other names go through the file
// load and a table lookup. A null id means that nothing was found.
ZcDbObjectId CKxUiPropLineType::GetLineTypeId() {
  if (m_pGrid == nullptr) return ZcDbObjectId::kNull;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return ZcDbObjectId::kNull;
  const CString name = GetTypeName();
  if (name.CompareNoCase(kxbsLoadString(1001)) == 0) return db->byLayerLinetype();
  ZcDbLinetypeTable* table = nullptr;
  if (name.CompareNoCase(kxbsLoadString(1002)) == 0) {
    ZcDbObjectId id;
    if (db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
      table->getAt(L"ByBlock", id);
      table->close();
    }
    return id;
  }
  // The lookup below runs whether or not the load succeeds, so a line type the drawing already has
  // is still found. The grid is told only about one that was both loaded and found.
  const bool loadedOk = db->loadLineTypeFile(name, GetFileName()) == Zcad::eOk;
  ZcDbObjectId id;
  bool found = false;
  if (db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
    found = table->getAt(name, id) == Zcad::eOk;
    table->close();
  }
  if (loadedOk && found) m_pGrid->AppendLineType(id);
  return found ? id : ZcDbObjectId::kNull;
}

CKxUiProp* CKxUiPropLineType::GetCopy() {
  auto* copy = new CKxUiPropLineType(m_strName, m_idLineType, m_bShowLogical, m_strDescription, m_dwData);
  // The constructor has just derived a name from the id. It is overwritten because the current
  // name may be a localized or typed text that differs from the table's.
  copy->m_strTypeName = m_strTypeName;
  copy->m_strFileName = m_strFileName;
  SetCopy(copy);
  return copy;
}
