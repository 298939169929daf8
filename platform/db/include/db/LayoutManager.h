// The layout manager: finds, creates, deletes, renames and activates the
// layouts of a drawing (the given database, or the working database when
// none is given).
//
// The active layout is "Model" while TILEMODE is on; otherwise it is the
// paper layout whose block is "*Paper_Space" (the other paper layouts' blocks
// are "*Paper_Space<n>"). Switching to another paper layout swaps the block
// names, as the host does. A drawing keeps "Model" and at least one paper
// layout.
#pragma once

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcRxObject.h>

class ZcDbDatabase;
class ZcDbLayout;

class ZcDbLayoutManager : public ZcRxObject {
public:
  ZcDbLayoutManager();
  ~ZcDbLayoutManager() override;

  // Activates a layout: "Model" (case-insensitive) turns TILEMODE on.
  // eKeyNotFound for a missing layout.
  Zcad::ErrorStatus setCurrentLayout(const wchar_t* newname, ZcDbDatabase* pDb = nullptr);
  Zcad::ErrorStatus setCurrentLayoutId(ZcDbObjectId layoutId);
  // The active layout's name; with allowModel false the current paper layout
  // is named even while model space is active.
  Zcad::ErrorStatus getActiveLayoutName(CString& sName, bool allowModel, const ZcDbDatabase* pDb = nullptr);
  const wchar_t* findActiveLayout(bool allowModel, const ZcDbDatabase* pDb = nullptr);
  ZcDbObjectId getActiveLayoutBTRId(const ZcDbDatabase* pDb = nullptr);
  // The layout of a name (case-insensitive): its id, null when missing.
  ZcDbObjectId findLayoutNamed(const wchar_t* name, const ZcDbDatabase* pDb = nullptr);
  // The same, opened for read (leaveRecordOpen: the caller closes it; else
  // pLayout is only set when found and then closed again).
  Zcad::ErrorStatus getLayoutNamed(const wchar_t* name, ZcDbLayout*& pLayout, ZcDb::OpenMode mode = ZcDb::kForRead,
                                   const ZcDbDatabase* pDb = nullptr);
  bool layoutExists(const wchar_t* name, const ZcDbDatabase* pDb = nullptr);
  // A new paper layout with its block, last in tab order.
  // eInvalidSymbolTableName, eDuplicateRecordName.
  Zcad::ErrorStatus createLayout(const wchar_t* newname, ZcDbObjectId& layoutId, ZcDbObjectId& blockTableRecId,
                                 ZcDbDatabase* pDb = nullptr);
  // Erases a paper layout with its block and entities. "Model" and the last
  // paper layout cannot be deleted (eCannotBeErasedByCaller); deleting the
  // active layout activates the next one.
  Zcad::ErrorStatus deleteLayout(const wchar_t* delname, ZcDbDatabase* pDb = nullptr);
  // eKeyNotFound, eInvalidSymbolTableName, eDuplicateRecordName, and
  // eCannotBeErasedByCaller for "Model" (renaming to or from it).
  Zcad::ErrorStatus renameLayout(const wchar_t* oldname, const wchar_t* newname, ZcDbDatabase* pDb = nullptr);
  // Number of layouts, "Model" included.
  int countLayouts(ZcDbDatabase* pDb = nullptr);
  // Layout ids in tab order.
  ZcDbObjectIdArray layoutIds(const ZcDbDatabase* pDb = nullptr);

private:
  CString mActiveName;  // backs findActiveLayout's returned text
};

namespace kxp {
// The process's layout manager.
ZcDbLayoutManager* LayoutManager();
}  // namespace kxp
