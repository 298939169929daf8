// The database's current dimension variables, block definitions made from
// another drawing (insert), and drawing files held with a sharing mode.
#include <db/Database.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DimStyleTable.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LinetypeTable.h>
#include <db/RegAppTable.h>
#include <db/TextStyleTable.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "DbInternal.h"

namespace {

// ---- current dimension variables ----

void CopyDimVars(const ZcDbDimStyleTableRecord& from, ZcDbDimStyleTableRecord& to) {
// A list macro passes each of its entries to the macro named here, which turns the entry into one
// setter call fed by the matching getter. The group code and the default play no part in copying.
#define KXP_COPY4(g, S, code, def) to.set##S(from.g());
// Same job for the lists whose entries carry no default.
#define KXP_COPY3(g, S, code) to.set##S(from.g());
  KXP_DIMSTYLE_ALL_DOUBLES(KXP_COPY4)
  KXP_DIMSTYLE_ALL_BOOLS(KXP_COPY4)
  KXP_DIMSTYLE_ALL_INTS(KXP_COPY4)
  KXP_DIMSTYLE_STRINGS(KXP_COPY3)
  KXP_DIMSTYLE_ALL_IDS(KXP_COPY3)
  KXP_DIMSTYLE_ALL_COLORS(KXP_COPY3)
  KXP_DIMSTYLE_WEIGHTS(KXP_COPY3)
#undef KXP_COPY4
#undef KXP_COPY3
}

// Gives the record the database owns, made with its constructor's values on the first call, so
// reading the variables before any were set works too.
ZcDbDimStyleTableRecord& DimVars(kxp::DatabaseImpl& impl) {
  if (!impl.dimVars) impl.dimVars = std::make_unique<ZcDbDimStyleTableRecord>();
  return *impl.dimVars;
}

// ---- files held with a sharing mode ----

struct FileHold {
  std::wstring path;
  // The default denies nothing: FileHeldAgainst finds no conflict with a hold in this mode.
  int mode = _SH_DENYNO;
};

// One registry for all databases. The mutex guards the map and must be held for each access.
// Serial numbers serve as keys because they can still be looked up after a database is deleted,
// which a stored pointer would not allow.
struct FileHolds {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, FileHold> byDatabase;  // database serial -> its file
};

// The registry is built on the first call, and the language makes that initialization safe between
// threads.
FileHolds& Holds() {
  static FileHolds holds;
  return holds;
}

// Both separators name the same file.
std::wstring HoldKey(const wchar_t* path) {
  // A null path becomes the empty key. Only separators change, so L"a\\b.dwg" and L"a/b.dwg" give
  // the same key.
  std::wstring key = path != nullptr ? path : L"";
  std::replace(key.begin(), key.end(), L'\\', L'/');
  return key;
}

// Exactly these four modes are accepted, the same ones FileHeldAgainst knows how to judge.
bool ValidShareMode(int mode) {
  return mode == _SH_DENYRW || mode == _SH_DENYWR || mode == _SH_DENYRD || mode == _SH_DENYNO;
}

}  // namespace

namespace kxp {

// Walks the holds under the lock and drops those of deleted databases on the way. A conflict ends
// the walk at once, so stale entries behind it stay until a later call. With a null db no holder
// is exempt.
bool FileHeldAgainst(const wchar_t* path, const ZcDbDatabase* db, bool forWrite) {
  const std::wstring key = HoldKey(path);
  FileHolds& holds = Holds();
  std::lock_guard<std::mutex> lock(holds.mutex);
  for (auto it = holds.byDatabase.begin(); it != holds.byDatabase.end();) {
    // A deleted database no longer holds its file.
    if (ZcDbDatabase::fromSerialNumber(it->first) == nullptr) {
      // erase gives the next valid iterator, so this branch must skip the increment at the end of
      // the loop.
      it = holds.byDatabase.erase(it);
      continue;
    }
    const FileHold& hold = it->second;
    const bool other = db == nullptr || it->first != db->serialNumber();
    if (other && hold.path == key) {
      // A hold of _SH_DENYWR stops a writer but lets a reader pass, _SH_DENYRD does the opposite,
      // and _SH_DENYRW stops both.
      const bool denies = forWrite ? (hold.mode == _SH_DENYRW || hold.mode == _SH_DENYWR)
                                   : (hold.mode == _SH_DENYRW || hold.mode == _SH_DENYRD);
      if (denies) return true;
    }
    ++it;
  }
  return false;
}

}  // namespace kxp

Zcad::ErrorStatus ZcDbDatabase::readDwgFile(const wchar_t* fileName, int shareMode) {
  // Checked before reading, so a bad mode leaves the database as it was.
  if (!ValidShareMode(shareMode)) return Zcad::eInvalidInput;
  const Zcad::ErrorStatus es = readDwgFile(fileName);
  if (es != Zcad::eOk) return es;
  // The hold is recorded only after a successful read, and the lock is not held while the file is
  // being read.
  FileHolds& holds = Holds();
  std::lock_guard<std::mutex> lock(holds.mutex);
  // A database has one entry, so reading another file into it replaces the earlier hold.
  holds.byDatabase[serialNumber()] = FileHold{HoldKey(fileName), shareMode};
  return Zcad::eOk;
}

// ---- current dimension variables ----

Zcad::ErrorStatus ZcDbDatabase::setDimstyleData(ZcDbDimStyleTableRecord* record) {
  if (record == nullptr) return Zcad::eNullObjectPointer;
  // The caller opened the record and still has to close it; only its values are taken here.
  if (!record->isReadEnabled()) return Zcad::eNotOpenForRead;
  CopyDimVars(*record, DimVars(*mImpl));
  return Zcad::eOk;
}

// Opens the style just for the copy. The variables are then separate from the style, so later
// edits to the style do not reach them.
Zcad::ErrorStatus ZcDbDatabase::setDimstyleData(ZcDbObjectId styleId) {
  ZcDbDimStyleTableRecord* record = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(record, styleId, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  CopyDimVars(*record, DimVars(*mImpl));
  record->close();
  return Zcad::eOk;
}

// The caller gets a separate record and owns it. Changes to it take effect only when it is passed
// to setDimstyleData.
Zcad::ErrorStatus ZcDbDatabase::getDimstyleData(ZcDbDimStyleTableRecord*& record) const {
  auto copy = std::make_unique<ZcDbDimStyleTableRecord>();
  CopyDimVars(DimVars(*mImpl), *copy);
  record = copy.release();
  return Zcad::eOk;
}

// ---- block definitions from another drawing ----

Zcad::ErrorStatus ZcDbDatabase::insert(ZcDbObjectId& blockId, const wchar_t* name, ZcDbDatabase* source,
                                       bool /*preserveSourceDatabase*/) {
  if (source == nullptr || source == this || name == nullptr || *name == L'\0') return Zcad::eInvalidInput;

  // The source's records, layouts left out, and its model-space entities.
  ZcDbObjectIdArray records;
  const ZcDbObjectId tables[] = {source->regAppTableId(), source->linetypeTableId(), source->layerTableId(),
                                 source->textStyleTableId(), source->dimStyleTableId(), source->blockTableId()};
  for (const ZcDbObjectId& tableId : tables) {
    ZcDbSymbolTable* table = nullptr;
    // A table that cannot be opened is passed over, and the insert goes on with the others.
    if (zcdbOpenObject(table, tableId, ZcDb::kForRead) != Zcad::eOk) continue;
    for (const ZcDbObjectId& id : table->recordIds()) {
      ZcDbBlockTableRecord* block = nullptr;
      // This typed open doubles as a test: records of the other tables are not block records, fail
      // it and go straight into the list. Layout blocks are skipped because the model-space
      // entities are collected separately below.
      if (zcdbOpenObject(block, id, ZcDb::kForRead) == Zcad::eOk) {
        const bool layout = block->isLayout();
        block->close();
        if (layout) continue;
      }
      records.append(id);
    }
    table->close();
  }
  ZcDbBlockTable* sourceBlocks = nullptr;
  Zcad::ErrorStatus es = source->getBlockTable(sourceBlocks, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbBlockTableRecord* sourceModel = nullptr;
  es = sourceBlocks->getAt(L"*Model_Space", sourceModel, ZcDb::kForRead);
  // Closed before the result is examined, so the failure path leaves no table open.
  sourceBlocks->close();
  if (es != Zcad::eOk) return es;
  // The ids are held in a local array, so the block can be closed before cloning begins.
  const ZcDbObjectIdArray entities = sourceModel->entityIds();
  sourceModel->close();

  // The definition: a new record, or the existing one emptied.
  ZcDbBlockTable* blocks = nullptr;
  es = getBlockTable(blocks, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId defId;
  bool created = false;
  ZcDbBlockTableRecord* block = nullptr;
  // An existing definition keeps its record and id, so whatever refers to it shows the new
  // contents; only its old entities are erased.
  if (blocks->getAt(name, block, ZcDb::kForWrite) == Zcad::eOk) {
    for (const ZcDbObjectId& old : block->entityIds()) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, old, ZcDb::kForWrite) == Zcad::eOk) {
        e->erase();
        e->close();
      }
    }
    defId = block->objectId();
    block->close();
  } else {
    block = new ZcDbBlockTableRecord();
    es = block->setName(name);
    if (es == Zcad::eOk) es = blocks->add(defId, block);
    if (es != Zcad::eOk) {
      // The table did not take the record, so it still belongs to this function. After a
      // successful add it must be closed, not deleted.
      delete block;
      blocks->close();
      return es;
    }
    block->close();
    created = true;
  }
  // The table must not stay open for write while cloning, which has to reach the database's tables
  // itself.
  blocks->close();

  ZcDbIdMapping map;
  // es is eOk on reaching this line, so an empty list simply moves on to the next step.
  if (!records.isEmpty()) es = wblockCloneObjects(records, layerTableId(), map, ZcDb::kDrcIgnore, true);
  if (es == Zcad::eOk && !entities.isEmpty()) es = wblockCloneObjects(entities, defId, map, ZcDb::kDrcIgnore, true);
  // Both clone calls fill the same map, and references are translated once at the end, when the
  // copies of records and entities are all known.
  if (es == Zcad::eOk) es = translateClonedIds(map);
  if (es != Zcad::eOk) {
    ZcDbObject* made = nullptr;
    // Only a definition made by this call is taken back; one that existed before is not erased.
    if (created && zcdbOpenObject(made, defId, ZcDb::kForWrite) == Zcad::eOk) {
      made->erase();
      made->close();
    }
    return es;
  }
  // The caller's id is written on success only.
  blockId = defId;
  return Zcad::eOk;
}
