// The property grid's layer and text-style items.
#include <foundation/CKxUiPropLayer.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/CKxUiPropTextStyle.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsDlgTextStyles.h>
#include <foundation/KxBsServices.h>

#include "CKxUiPropInternal.h"
#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>

IMPLEMENT_DYNAMIC(CKxUiPropLayer, CKxUiProp)
IMPLEMENT_DYNAMIC(CKxUiPropTextStyle, CKxUiProp)

namespace {

CString ByBlockText() {
  // The built-in text stands in when the string resource cannot be loaded.
  CString text = kxbsLoadString(IDS_KXBS_BYBLOCK);
  return text.IsEmpty() ? CString(L"ПоБлоку") : text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layer

CKxUiPropLayer::CKxUiPropLayer(const CString& name, ZcDbObjectId layerId, int byBlockAllowed,
                               int sourceChoiceAllowed, int creationAllowed, const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(L"0"), description, data),
      m_strLayerName(LayerNameFromId(layerId)),
      m_strByBlock(ByBlockText()),
      m_idLayer(layerId),
      m_bByBlockAllowed(byBlockAllowed),
      m_bSourceChoiceAllowed(sourceChoiceAllowed),
      m_bCreationAllowed(creationAllowed) {
  m_bLayerItem = 1;
  // The hooks are shared by all layer items and set again with the same functions by each
  // constructor. Both cast without a check, so they may be called only with a CKxUiPropLayer,
  // which m_bLayerItem marks.
  kxbs::ui::LayerHooks() = {
      [](const CKxUiProp* item) -> BOOL { return static_cast<const CKxUiPropLayer*>(item)->m_bDialogOpen ? TRUE : FALSE; },
      [](CKxUiProp* item, const CString& text) { static_cast<CKxUiPropLayer*>(item)->m_strByBlock = text; }};
  EnableButton();
  AllowEdit(0);
}

CKxUiPropLayer::~CKxUiPropLayer() = default;

CString CKxUiPropLayer::LayerNameFromId(ZcDbObjectId id) {
  ZcDbLayerTableRecord* rec = nullptr;
  // A null or erased id ends here too, so callers get a readable text instead of an empty name.
  if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) return CString(L"Error id");
  CString name;
  rec->getName(name);
  rec->close();
  return name;
}

CString CKxUiPropLayer::FormatProperty() {
  // Differing values go before the layer. A null id means by block, so the error text that
  // LayerNameFromId gives for it is not shown.
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  return m_idLayer.isNull() ? m_strByBlock : m_strLayerName;
}

void CKxUiPropLayer::SetLayer(ZcDbObjectId id) {
  // An item that is not a plain value passes the layer on to its first sub-item, if that is a
  // layer item, and then takes it over itself.
  if (!IsValue())
    if (auto* cell = dynamic_cast<CKxUiPropLayer*>(GetSubValue(0)); cell != nullptr && cell->m_bLayerItem)
      cell->SetLayer(id);
  m_idLayer = id;
  m_strLayerName = LayerNameFromId(id);
  m_bVaries = FALSE;
  Invalidate();
}

void CKxUiPropLayer::UpdateLabels(int byBlockAllowed, int sourceChoiceAllowed, int creationAllowed, int redraw) {
  m_bByBlockAllowed = byBlockAllowed;
  m_bSourceChoiceAllowed = sourceChoiceAllowed;
  m_bCreationAllowed = creationAllowed;
  if (redraw && m_pGrid != nullptr) Invalidate();
}

void CKxUiPropLayer::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  kxbs::ResourceSwitch resources;
  // Stays set until the grid has received the new layers and line types, so the hook reports an
  // open dialog for that time as well.
  m_bDialogOpen = 1;
  m_bButtonPressed = TRUE;
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
  // A capture left from the click would keep mouse messages away from the dialog.
  if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
  // Declared outside the dialog's block because the dialog fills them through pointers and they
  // are read after it is gone.
  ZcDbObjectIdArray created, loaded;
  {
    KxBsDlgLayersTable dlg(nullptr);
    dlg.m_idLayer = m_idLayer;
    dlg.m_bByBlock = m_bByBlockAllowed;
    dlg.m_bChooseSource = m_bSourceChoiceAllowed;
    dlg.m_bCreate = m_bCreationAllowed;
    dlg.m_pArrCreated = &created;
    dlg.m_pArrLoadedLineTypes = &loaded;
    dlg.m_bAcadStyle = m_pGrid->IsAcadStyle();
    dlg.m_bVSDotNetLook = m_pGrid->IsVSDotNetLook();
    if (dlg.DoModal() == IDOK) {
      m_idLayer = dlg.m_idLayer;
      m_strLayerName = LayerNameFromId(m_idLayer);
      m_bVaries = FALSE;
      OnEndEdit();
    }
  }
  m_bButtonPressed = FALSE;
  Invalidate();
  // Outside the IDOK branch: layers created and line types loaded in the dialog reach the grid
  // after a cancel as well.
  for (int i = 0; i < loaded.length(); ++i) m_pGrid->AppendLineType(loaded[i]);
  for (int i = 0; i < created.length(); ++i) m_pGrid->AppendLayer(created[i]);
  m_bDialogOpen = 0;
}

CKxUiProp* CKxUiPropLayer::GetCopy() {
  auto* copy = new CKxUiPropLayer(m_strName, m_idLayer, m_bByBlockAllowed, m_bSourceChoiceAllowed, m_bCreationAllowed,
                                  m_strDescription, m_dwData);
  // The copy starts with the default by-block text; one set through the hook is not carried over.
  copy->m_strByBlock = ByBlockText();
  SetCopy(copy);
  return copy;
}

// ---------------------------------------------------------------------------
// Text style

CKxUiPropTextStyle::CKxUiPropTextStyle(const CString& name, const ZcDbObjectId& styleId, const wchar_t* description,
                                       DWORD data)
    : CKxUiProp(name, _variant_t(L"Standart"), description, data), m_idStyle(styleId) {
  // The shown text comes from this name, not from the variant given to the base class.
  m_strStyleName = GetStyleName(styleId);
  EnableButton();
  AllowEdit(0);
}

CKxUiPropTextStyle::CKxUiPropTextStyle(const CString& name, const CString& styleName, const wchar_t* description,
                                       DWORD data)
    : CKxUiProp(name, _variant_t(L"Standart"), description, data), m_strStyleName(styleName) {
  // The name must already be in m_strStyleName, as the initializer list sees to, because
  // GetTextStyleId looks up the member and not its argument.
  m_idStyle = GetTextStyleId(styleName);
  EnableButton();
  AllowEdit(0);
}

CKxUiPropTextStyle::~CKxUiPropTextStyle() = default;

CString CKxUiPropTextStyle::GetStyleName(ZcDbObjectId id) {
  ZcDbTextStyleTableRecord* rec = nullptr;
  if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) return CString(L"error style");
  CString name;
  rec->getName(name);
  rec->close();
  return name;
}

// Looks up m_strStyleName in the working database and ignores the argument, so every caller sets
// the member first. Without a document, a database or a matching style the result is a null id.
ZcDbObjectId CKxUiPropTextStyle::GetTextStyleId(const CString&) {
  ZcDbObjectId id;
  if (zcDocManager->curDocument() == nullptr) return id;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return id;
  if (table->getAt(m_strStyleName, id) != Zcad::eOk) id = ZcDbObjectId::kNull;
  table->close();
  return id;
}

CString CKxUiPropTextStyle::FormatProperty() {
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  return m_strStyleName;
}

// Does not repaint, unlike SetLayer in the layer item.
void CKxUiPropTextStyle::SetTextStyle(ZcDbObjectId id) {
  m_idStyle = id;
  m_strStyleName = GetStyleName(id);
  m_bVaries = FALSE;
}

void CKxUiPropTextStyle::SetTextStyle(const CString& styleName) {
  // Has to come before the lookup, which reads this member.
  m_strStyleName = styleName;
  m_idStyle = GetTextStyleId(styleName);
  m_bVaries = FALSE;
}

void CKxUiPropTextStyle::OnClickButton(CPoint) {
  kxbs::ResourceSwitch resources;
  if (m_pGrid == nullptr) return;
  m_bButtonPressed = TRUE;
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
  KxBsDlgTextStyles dlg;
  dlg.m_strStyleName = m_strStyleName;
  // Released before the dialog runs, so that it receives the mouse.
  if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
  if (dlg.DoModal() == IDOK) {
    m_strStyleName = dlg.m_strStyleName;
    // A name that is not found leaves a null id, but the item goes on showing the name.
    m_idStyle = GetTextStyleId(m_strStyleName);
    m_bVaries = FALSE;
    OnEndEdit();
  }
  m_bButtonPressed = FALSE;
  Invalidate();
}

CKxUiProp* CKxUiPropTextStyle::GetCopy() {
  auto* copy = new CKxUiPropTextStyle(m_strName, m_idStyle, m_strDescription, m_dwData);
  // The constructor derives the name from the id, and a null id would give the error text. Copying
  // the name keeps a style that was given by name but not found.
  copy->m_strStyleName = m_strStyleName;
  SetCopy(copy);
  return copy;
}
