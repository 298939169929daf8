// The layout manager.
#include <db/LayoutManager.h>

#include <algorithm>
#include <vector>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/HostApplicationServices.h>
#include <db/Layout.h>
#include <db/SymbolNames.h>

#include "SymbolTableInternal.h"

namespace {

// Finds, activates, creates, deletes and renames the layouts of a database, using the working
// database when the caller passes null. Most operations take a fresh sorted snapshot from
// layouts() and search it by folded name, so they hold ids and copied values, not open objects.
// The current paper layout is not stored anywhere: it is the one whose block is named
// "*Paper_Space", and switching layouts means swapping block names. Creating, deleting and
// renaming must keep the layout dictionary, the layout object and, where concerned, its block
// record in step.
ZcDbDatabase* resolve(const ZcDbDatabase* db) {
  return db ? const_cast<ZcDbDatabase*>(db) : zcdbHostApplicationServices()->workingDatabase();
}

// A copy of what the manager needs from one layout, taken while it was open. It does not follow
// later changes, but the ids stay valid when blocks are renamed.
struct LayoutInfo {
  ZcDbObjectId id;
  CString name;
  int tab = 0;
  ZcDbObjectId block;
};

// Every layout of the layout dictionary, in tab order (read without opens).
std::vector<LayoutInfo> layouts(const ZcDbDatabase* db) {
  // An empty list is returned for a missing database or dictionary, so callers cannot tell that
  // apart from a database without layouts.
  std::vector<LayoutInfo> out;
  if (db == nullptr) return out;
  const ZcDbDictionary* dict = kxp::Peek<ZcDbDictionary>(db->layoutDictionaryId());
  if (dict == nullptr) return out;
  // The dictionary is walked through an iterator, which reads its snapshot.
  ZcDbDictionary* open = nullptr;
  const bool opened = zcdbOpenObject(open, dict->objectId(), ZcDb::kForRead) == Zcad::eOk;
  // Opening can fail when the dictionary is already open elsewhere. If it is readable all the
  // same, the walk goes on with the peeked pointer; only an unreadable one ends it.
  if (!opened && !dict->isReadEnabled()) return out;
  ZcDbDictionaryIterator* it = dict->newIterator();
  // Closes only what was opened here. This can happen before the walk because the iterator works
  // on its snapshot.
  if (opened) open->close();
  for (; it && !it->done(); it->next()) {
    const ZcDbLayout* layout = kxp::Peek<ZcDbLayout>(it->objectId());
    // Skips entries that are not layouts or have been erased. A layout that cannot be opened for
    // read just below is left out of the list as well.
    if (layout == nullptr || it->objectId().isErased()) continue;
    ZcDbLayout* lo = nullptr;
    if (zcdbOpenObject(lo, it->objectId(), ZcDb::kForRead) == Zcad::eOk) {
      LayoutInfo info;
      info.id = it->objectId();
      lo->getLayoutName(info.name);
      info.tab = lo->getTabOrder();
      info.block = lo->getBlockTableRecordId();
      lo->close();
      out.push_back(info);
    }
  }
  delete it;
  // The sort is stable, so layouts with equal tab numbers keep the order of the dictionary walk
  // and the result does not vary between calls.
  std::stable_sort(out.begin(), out.end(), [](const LayoutInfo& a, const LayoutInfo& b) { return a.tab < b.tab; });
  return out;
}

// Compares folded names, so "layout1" finds "Layout1". The result points into the given vector,
// which must outlive it and stay unmodified; null means not found or no name given.
const LayoutInfo* findNamed(const std::vector<LayoutInfo>& all, const wchar_t* name) {
  if (name == nullptr) return nullptr;
  const CString key = ZcDbSymbolTableRecord::foldName(name);
  for (const LayoutInfo& l : all)
    if (ZcDbSymbolTableRecord::foldName(l.name) == key) return &l;
  return nullptr;
}

// Tests a layout name, which is "Model" without a star, unlike the block name "*Model_Space"
// tested elsewhere.
bool isModel(const CString& name) { return ZcDbSymbolTableRecord::foldName(name) == L"MODEL"; }

CString blockName(ZcDbObjectId id) { return ZcDbSymbolTableRecord::foldName(kxp::SymbolRecordName(id)); }

}  // namespace

namespace kxp {

// Renames a layout block bypassing the fixed-name rule (only the layout
// manager swaps paper-space names).
class LayoutBlockAccess {
public:
  // Needs the record to be free for opening in write mode, so callers must not hold it open in a
  // conflicting way. If the open fails, the name is unchanged and the error is passed back.
  static Zcad::ErrorStatus rename(ZcDbObjectId blockId, const wchar_t* name) {
    ZcDbBlockTableRecord* btr = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(btr, blockId, ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    btr->setNameUnchecked(name);
    btr->close();
    return Zcad::eOk;
  }
};

ZcDbLayoutManager* LayoutManager() {
  // Created on the first call and never deleted here, so it remains usable while other static
  // objects are being destroyed at exit.
  static ZcDbLayoutManager* manager = new ZcDbLayoutManager();
  return manager;
}

}  // namespace kxp

ZcDbLayoutManager::ZcDbLayoutManager() = default;
ZcDbLayoutManager::~ZcDbLayoutManager() = default;

ZcDbObjectIdArray ZcDbLayoutManager::layoutIds(const ZcDbDatabase* pDb) {
  ZcDbObjectIdArray ids;
  for (const LayoutInfo& l : layouts(resolve(pDb))) ids.append(l.id);
  return ids;
}

int ZcDbLayoutManager::countLayouts(ZcDbDatabase* pDb) { return static_cast<int>(layouts(resolve(pDb)).size()); }

ZcDbObjectId ZcDbLayoutManager::findLayoutNamed(const wchar_t* name, const ZcDbDatabase* pDb) {
  const auto all = layouts(resolve(pDb));
  const LayoutInfo* l = findNamed(all, name);
  return l ? l->id : ZcDbObjectId();
}

// On success the caller receives an open layout and has to close it. The output pointer is null
// when the name is not found.
Zcad::ErrorStatus ZcDbLayoutManager::getLayoutNamed(const wchar_t* name, ZcDbLayout*& pLayout, ZcDb::OpenMode mode,
                                                    const ZcDbDatabase* pDb) {
  pLayout = nullptr;
  const ZcDbObjectId id = findLayoutNamed(name, pDb);
  if (id.isNull()) return Zcad::eKeyNotFound;
  return zcdbOpenObject(pLayout, id, mode);
}

bool ZcDbLayoutManager::layoutExists(const wchar_t* name, const ZcDbDatabase* pDb) {
  return !findLayoutNamed(name, pDb).isNull();
}

// In model space with allowModel set, the model layout is reported. Otherwise, even while tilemode
// is on, the answer is the layout whose block is the current "*Paper_Space". The name is emptied
// first, so every failure leaves it empty.
Zcad::ErrorStatus ZcDbLayoutManager::getActiveLayoutName(CString& sName, bool allowModel, const ZcDbDatabase* pDb) {
  sName.Empty();
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return Zcad::eNoDatabase;
  const auto all = layouts(db);
  if (all.empty()) return Zcad::eKeyNotFound;
  if (allowModel && db->tilemode()) {
    for (const LayoutInfo& l : all)
      if (blockName(l.block) == L"*MODEL_SPACE") {
        sName = l.name;
        return Zcad::eOk;
      }
  }
  for (const LayoutInfo& l : all)
    if (blockName(l.block) == L"*PAPER_SPACE") {
      sName = l.name;
      return Zcad::eOk;
    }
  return Zcad::eKeyNotFound;
}

// The text lives in a member shared by all calls, so the next call can overwrite or invalidate the
// returned pointer. On failure the result is an empty string, not null.
const wchar_t* ZcDbLayoutManager::findActiveLayout(bool allowModel, const ZcDbDatabase* pDb) {
  getActiveLayoutName(mActiveName, allowModel, pDb);
  return mActiveName.GetString();
}

// Looks the block up by its reserved name and does not go through the layout dictionary, so no
// layout objects are needed.
ZcDbObjectId ZcDbLayoutManager::getActiveLayoutBTRId(const ZcDbDatabase* pDb) {
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return ZcDbObjectId();
  return kxp::FindSymbolRecord(db->blockTableId(), db->tilemode() ? L"*Model_Space" : L"*Paper_Space");
}

Zcad::ErrorStatus ZcDbLayoutManager::setCurrentLayoutId(ZcDbObjectId layoutId) {
  ZcDbLayout* layout = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(layout, layoutId, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  CString name;
  layout->getLayoutName(name);
  // Closed before the switch, which opens layouts again to build its list. The database comes from
  // the id, so the working database plays no part.
  layout->close();
  return setCurrentLayout(name, layoutId.database());
}

Zcad::ErrorStatus ZcDbLayoutManager::setCurrentLayout(const wchar_t* newname, ZcDbDatabase* pDb) {
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return Zcad::eNoDatabase;
  const auto all = layouts(db);
  const LayoutInfo* target = findNamed(all, newname);
  if (target == nullptr) return Zcad::eKeyNotFound;
  // Model space keeps its block name, so only tilemode changes and the current paper layout stays
  // the same for the next return to paper.
  if (blockName(target->block) == L"*MODEL_SPACE") return db->setTilemode(true);
  if (blockName(target->block) != L"*PAPER_SPACE") {
    // Swap the block names of the current paper layout and the new one.
    const ZcDbObjectId current = kxp::FindSymbolRecord(db->blockTableId(), L"*Paper_Space");
    const CString targetName = kxp::SymbolRecordName(target->block);
    Zcad::ErrorStatus es = Zcad::eOk;
    if (!current.isNull()) {
      const ZcDbBlockTable* table = kxp::Peek<ZcDbBlockTable>(db->blockTableId());
      const CString parking = table ? table->uniqueName(L"*Paper_Space_") : CString(L"*Paper_Space_0");
      // Three steps keep the two names from colliding. With target "*Paper_Space0", the current
      // block first moves to the parking name, the target then becomes "*Paper_Space", and the old
      // current block finally takes "*Paper_Space0". Each rename runs only if the one before
      // succeeded.
      es = kxp::LayoutBlockAccess::rename(current, parking);
      if (es == Zcad::eOk) es = kxp::LayoutBlockAccess::rename(target->block, L"*Paper_Space");
      if (es == Zcad::eOk) es = kxp::LayoutBlockAccess::rename(current, targetName);
    } else {
      es = kxp::LayoutBlockAccess::rename(target->block, L"*Paper_Space");
    }
    if (es != Zcad::eOk) return es;
  }
  // Reached also when the target already was the current paper space, in which case leaving model
  // space is all there is to do.
  return db->setTilemode(false);
}

Zcad::ErrorStatus ZcDbLayoutManager::createLayout(const wchar_t* newname, ZcDbObjectId& layoutId,
                                                  ZcDbObjectId& blockTableRecId, ZcDbDatabase* pDb) {
  layoutId.setNull();
  blockTableRecId.setNull();
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return Zcad::eNoDatabase;
  if (zcdbSNValid(newname, false) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  const auto all = layouts(db);
  if (findNamed(all, newname) != nullptr) return Zcad::eDuplicateRecordName;
  int tab = 0;
  // Puts the new layout after the highest tab: existing tabs 0, 1 and 4 give 5, and an empty list
  // gives 0. Gaps are not filled.
  for (const LayoutInfo& l : all) tab = std::max(tab, l.tab + 1);

  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  // The first paper layout gets "*Paper_Space", the others a numbered name.
  const bool hasPaper = table->has(L"*Paper_Space");
  CString blockNameText = hasPaper ? CString() : CString(L"*Paper_Space");
  if (hasPaper) {
    // Takes the first free number from 0 upward: with "*Paper_Space0" and "*Paper_Space1" present,
    // the new block becomes "*Paper_Space2".
    for (int n = 0;; ++n) {
      blockNameText.Format(L"*Paper_Space%d", n);
      if (table->lookUp(blockNameText, true).isNull()) break;
    }
  }
  auto* btr = new ZcDbBlockTableRecord();
  btr->setName(blockNameText);
  es = table->add(blockTableRecId, btr);
  table->close();
  if (es != Zcad::eOk) {
    // A record the table did not accept still belongs to this function and is deleted. Once added
    // it must be erased and closed instead, as the later error paths do.
    delete btr;
    return es;
  }

  ZcDbDictionary* dict = nullptr;
  es = zcdbOpenObject(dict, db->layoutDictionaryId(), ZcDb::kForWrite);
  if (es != Zcad::eOk) {
    btr->erase();
    btr->close();
    blockTableRecId.setNull();
    return es;
  }
  auto* layout = new ZcDbLayout();
  layout->setLayoutName(newname);
  layout->setTabOrder(tab);
  layout->setBlockTableRecordId(blockTableRecId);
  // The dictionary key and the layout's own name get the same text here, and renameLayout relies
  // on changing both.
  es = dict->setAt(newname, layout, layoutId);
  dict->close();
  if (es != Zcad::eOk) {
    delete layout;
    btr->erase();
    btr->close();
    blockTableRecId.setNull();
    return es;
  }
  layout->close();
  // Completes the two-way link. The block record was kept open until now because the layout id
  // exists only after setAt.
  btr->setLayoutId(layoutId);
  btr->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLayoutManager::deleteLayout(const wchar_t* delname, ZcDbDatabase* pDb) {
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return Zcad::eNoDatabase;
  const auto all = layouts(db);
  const LayoutInfo* target = findNamed(all, delname);
  if (target == nullptr) return Zcad::eKeyNotFound;
  const CString targetBlock = blockName(target->block);
  if (targetBlock == L"*MODEL_SPACE") return Zcad::eCannotBeErasedByCaller;
  // At least one paper layout must remain. The list is in tab order, so the replacement is the
  // first other paper layout.
  const LayoutInfo* other = nullptr;
  for (const LayoutInfo& l : all)
    if (l.id != target->id && blockName(l.block) != L"*MODEL_SPACE") {
      other = &l;
      break;
    }
  if (other == nullptr) return Zcad::eCannotBeErasedByCaller;
  // Keeps the ids for the erasing below. The switch may exchange block names, but the block id
  // still denotes the deleted layout's own block.
  const LayoutInfo victim = *target;
  if (targetBlock == L"*PAPER_SPACE") {
    // The next paper layout becomes the current paper space first.
    const bool tile = db->tilemode();
    Zcad::ErrorStatus es = setCurrentLayout(other->name, db);
    if (es != Zcad::eOk) return es;
    // setCurrentLayout turned tilemode off, so a user who was in model space is put back there.
    if (tile) db->setTilemode(true);
  }
  ZcDbDictionary* dict = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(dict, db->layoutDictionaryId(), ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  // The entry is removed before the objects are erased, so the dictionary does not keep a key for
  // an erased layout. A failure here leaves both objects unerased.
  es = dict->remove(victim.id);
  dict->close();
  if (es != Zcad::eOk) return es;
  ZcDbObject* layout = nullptr;
  if (zcdbOpenObject(layout, victim.id, ZcDb::kForWrite) == Zcad::eOk) {
    layout->erase();
    layout->close();
  }
  ZcDbObject* btr = nullptr;
  if (zcdbOpenObject(btr, victim.block, ZcDb::kForWrite) == Zcad::eOk) {
    btr->erase();
    btr->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLayoutManager::renameLayout(const wchar_t* oldname, const wchar_t* newname, ZcDbDatabase* pDb) {
  ZcDbDatabase* db = resolve(pDb);
  if (db == nullptr) return Zcad::eNoDatabase;
  const auto all = layouts(db);
  const LayoutInfo* target = findNamed(all, oldname);
  if (target == nullptr) return Zcad::eKeyNotFound;
  if (zcdbSNValid(newname, false) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  // The model layout keeps its name, and no paper layout may take "Model" in any spelling of case.
  if (isModel(target->name) || isModel(newname)) return Zcad::eCannotBeErasedByCaller;
  const LayoutInfo* clash = findNamed(all, newname);
  // A match with the target itself is allowed, so "Layout1" can become "LAYOUT1" although both
  // fold to the same name.
  if (clash != nullptr && clash->id != target->id) return Zcad::eDuplicateRecordName;
  ZcDbDictionary* dict = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(dict, db->layoutDictionaryId(), ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  CString key;
  // The key is fetched by id, because the text stored in the dictionary may differ from oldname,
  // at least in case.
  es = dict->nameAt(target->id, key);
  if (es == Zcad::eOk && !dict->setName(key, newname)) es = Zcad::eInvalidKey;
  dict->close();
  if (es != Zcad::eOk) return es;
  ZcDbLayout* layout = nullptr;
  es = zcdbOpenObject(layout, target->id, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  es = layout->setLayoutName(newname);
  layout->close();
  return es;
}
