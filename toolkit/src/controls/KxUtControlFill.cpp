/*
 * Fills combo boxes and string arrays with names read from the current drawing, and helps with the
 * controls once they are filled. Linetype, layer, text style and dimension style names are
 * gathered into an array first and then appended through one shared helper, while table style and
 * UCS names are read straight from their database containers, which are closed again before
 * returning. The remaining functions search a filled control by text, check a layer name and widen
 * a drop-down list to fit its items. The fillers depend on the current database, so a missing one
 * yields an error status or no names.
 */
#include <toolkit/KxUtControlFill.h>

#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/SymbolNames.h>
#include <db/UcsTable.h>
#include <dbent/TableStyle.h>
#include <foundation/KxBsServices.h>
#include <gdi/ComboBoxEx.h>
#include <gdi/DC.h>
#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>
#include <mfc/Controls.h>
#include <mfc/Wnd.h>
#include <win/MessageBox.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The incoming status is passed through unchanged, so names collected before a failure still reach
// the combo and the caller still sees the error. A null combo only skips the filling. Existing
// items are kept, because nothing is reset here.
Zcad::ErrorStatus AddAll(CComboBox* combo, Zcad::ErrorStatus status, const CStringArray& names) {
  if (combo != nullptr) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) combo->AddString(names[i]);
  }
  return status;
}

}  // namespace

Zcad::ErrorStatus kxedCopyLineTypeNames(CComboBox* combo) {
  CStringArray names;
  const Zcad::ErrorStatus es = kxutGetLineTypeNames(names);
  return AddAll(combo, es, names);
}

Zcad::ErrorStatus kxedCopyLayerNames(CComboBox* combo) {
  if (kxdbGetDb() == nullptr) return Zcad::eNullObjectPointer;
  CStringArray names;
  kxedLayCopyAll(names);
  return AddAll(combo, Zcad::eOk, names);
}

Zcad::ErrorStatus kxedCopyTextStyleNames(CComboBox* combo) {
  CStringArray names;
  const Zcad::ErrorStatus es = kxutGetTextStyleNames(names);
  return AddAll(combo, es, names);
}

Zcad::ErrorStatus kxedCopyDimStyleNames(CComboBox* combo) {
  CStringArray names;
  const Zcad::ErrorStatus es = kxutGetDimStyleNames(names);
  return AddAll(combo, es, names);
}

// Unlike the fillers above, this one clears the combo first and also selects an entry. It returns
// CB_ERR for a null combo, 0 when no style was found, and otherwise the result of SetCurSel, so 0
// can also mean that the first entry is selected.
int kxedCopyTableStyleNames(CComboBox* combo, const ZcDbObjectId& current) {
  if (combo == nullptr) return CB_ERR;
  combo->ResetContent();
  ZcDbDatabase* db = kxdbGetDb();
  std::vector<ZcDbObjectId> ids;
  ZcDbDictionary* dict = nullptr;
  const ZcDbObjectId dictId = db != nullptr ? kxp::TableStyleDictionaryId(db, false) : ZcDbObjectId::kNull;
  if (!dictId.isNull() && zcdbOpenObject(dict, dictId, ZcDb::kForRead) == Zcad::eOk && dict != nullptr) {
    std::unique_ptr<ZcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next()) {
      combo->AddString(it->name());
      ids.push_back(it->objectId());
    }
    dict->close();
  }
  if (combo->GetCount() == 0) return 0;
  int index = 0;
  // The ids were pushed in step with the added strings, so a position in ids serves as the combo
  // index as long as the combo keeps insertion order. A null or unknown current style leaves index
  // 0.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!current.isNull() && ids[i] == current) index = static_cast<int>(i);
  }
  return combo->SetCurSel(index);
}

void kxedCopyUCSNames(CComboBox* combo, CStringArray* names) {
  if (combo == nullptr && names == nullptr) return;
  ZcDbDatabase* db = kxdbGetDb();
  ZcDbUCSTable* table = nullptr;
  if (db == nullptr || db->getUCSTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbUCSTableIterator* it = nullptr;
  if (table->newIterator(it) == Zcad::eOk && it != nullptr) {
    for (; !it->done(); it->step()) {
      ZcDbUCSTableRecord* rec = nullptr;
      // A record that cannot be opened is skipped; continue still runs step(), so the loop moves
      // on.
      if (it->getRecord(rec, ZcDb::kForRead) != Zcad::eOk || rec == nullptr) continue;
      CString name;
      rec->getName(name);
      rec->close();
      if (combo != nullptr) combo->AddString(name);
      if (names != nullptr) names->Add(name);
    }
    delete it;
  }
  table->close();
}

// Compares the whole text without regard to case and returns the first match, so "wall" finds
// "WALL" but not "WALL2". A null control and a missing text both give -1.
int kxedFindStringInCombo(CComboBox* combo, const CString& text) {
  if (combo == nullptr) return -1;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString item;
    combo->GetLBText(i, item);
    if (item.CompareNoCase(text) == 0) return i;
  }
  return -1;
}

int kxedFindStringInList(CListBox* list, const CString& text) {
  if (list == nullptr) return -1;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString item;
    list->GetText(i, item);
    if (item.CompareNoCase(text) == 0) return i;
  }
  return -1;
}

BOOL kxedIsLayerNameValid(const CString& name, BOOL showMessage, CWnd* focus) {
  if (zcdbSNValid(name.GetString(), false) == Zcad::eOk) return TRUE;
  if (showMessage) {
    kxbsBeginModalState();
    MessageBoxW(GetActiveWindow(), kxutLoadString(141).GetString(), kxbsGetProductNameShort().GetString(),
                MB_ICONWARNING);
    kxbsEndModalState();
  }
  // Focus goes back to the given control even when no message was asked for, and only after the
  // message box has closed.
  if (focus != nullptr) focus->SetFocus();
  return FALSE;
}

void kxutSetMaxDroppedWidth(CComboBox* combo) {
  if (combo == nullptr || combo->GetSafeHwnd() == nullptr) return;
  int width = 0;
  {
    CClientDC dc(combo);
    // A new client DC does not carry the control's font, so that font is selected before
    // measuring; otherwise the widths would belong to another typeface. The previous font is put
    // back before the DC is released.
    CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(combo->SendMessage(WM_GETFONT)));
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString item;
      combo->GetLBText(i, item);
      SIZE size{};
      GetTextExtentPoint32W(dc.GetSafeHdc(), item.GetString(), item.GetLength(), &size);
      width = std::max(width, static_cast<int>(size.cx + tm.tmAveCharWidth));
    }
    if (old != nullptr) dc.SelectObject(old);
  }
  // Borders and a scroll bar are added once to the widest item. With a text of 100 pixels, an
  // average character of 6, an edge of 2 and a scroll bar of 17, the width is 106 + 4 + 17 = 127.
  width += 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  // An extended combo box leaves room for its images.
  if (combo->SendMessage(CBEM_GETIMAGELIST) != 0) {
    // Icon width is added only if the C++ object is itself a CComboBoxEx and its image list holds
    // at least one image.
    if (auto* ex = dynamic_cast<CComboBoxEx*>(combo); ex != nullptr) {
      if (CImageList* list = ex->GetImageList(); list != nullptr && list->GetImageCount() > 0) {
        int cx = 0, cy = 0;
        if (list->GetIconSize(&cx, &cy)) width += cx;
      }
    }
  }
  combo->SetDroppedWidth(static_cast<UINT>(width));
}
