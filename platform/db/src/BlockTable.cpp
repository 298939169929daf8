// The block table, its records and the entity iterator of a block.
#include <db/BlockTable.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Entity.h>
#include <db/LineWeights.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include "SymbolTableInternal.h"

namespace kxp {

// The undo states of a block's entity list. An undo state (a snapshot taken
// when the block is opened for write, kept by the undo record) names a version
// of the list and a length: appending leaves the entries before that length as
// they were, so a state costs the same whatever the size of the block. A change
// other than an append (a removal, a cut back by undo, a whole new list)
// starts a new version when a state names entries it changes; the old
// version's entries past the prefix both share are kept for those states.
struct BlockEntityHistory {
  struct Version {
    std::uint64_t next = 0;          // the version that followed this one
    int shared = 0;                  // leading entries it shares with `next`
    std::vector<ZcDbObjectId> tail;  // its entries after those
  };
  std::uint64_t serial = 0;  // the current version (unique in the process)
  int longestNamed = 0;      // the longest length a state names in it
  std::unordered_map<std::uint64_t, Version> past;
};

}  // namespace kxp

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbBlockTable, L"AcDbBlockTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbBlockTableRecord, L"AcDbBlockTableRecord", ZcDbSymbolTableRecord, L"BLOCK_RECORD")

namespace {
// Version 2 adds the layers of the begin and end entities; version 3 the
// external-reference flag, the begin's colour and line weight, the preview
// picture and the kept references. A record is written in the oldest
// version that holds its values: one whose begin and end are on layer "0"
// and whose other values are the defaults is still written as version 1,
// so drawings without them keep their bytes.
constexpr std::uint32_t kBlockVersion = 3;
constexpr std::uint32_t kBlockVersionWithLayers = 2;
constexpr std::uint32_t kBlockVersionWithoutLayers = 1;
// A preview picture longer than this is no picture (a damaged count).
constexpr std::uint32_t kMaxPreviewBytes = 1u << 24;
// Bytes of a 310 group of a DXF file, as other writers chunk binary data.
constexpr std::size_t kDxfChunkBytes = 127;

std::atomic<std::uint64_t> gNextEntityListSerial{1};

int sharedPrefix(const ZcDbObjectIdArray& a, const ZcDbObjectIdArray& b) {
  const int n = std::min(a.length(), b.length());
  int i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// An id that names an object of the database (not erased): the kept
// references that go into a file.
bool namesLiveObject(const ZcDbObjectId& id, const ZcDbDatabase* db) {
  const kxp::DbStub* s = id.stub();
  return s != nullptr && s->object != nullptr && !s->erased && !s->unappended && db != nullptr && s->db == db &&
         !s->handle.isNull();
}

bool isLayoutName(const CString& folded) {
  return folded == L"*MODEL_SPACE" || folded.Find(L"*PAPER_SPACE") == 0;
}

// A set of object ids in one open-addressed table (ids are equal when their
// slots are): no allocation per member, as a block takes over a whole drawing.
class BlockMemberSet {
public:
  explicit BlockMemberSet(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    mSlots.assign(size, nullptr);
  }
  // Whether the id was not yet a member (it is one now).
  bool insert(const ZcDbObjectId& id) {
    const void* key = id.stub();
    if (key == nullptr) {
      const bool added = !mHasNull;
      mHasNull = true;
      return added;
    }
    const std::size_t mask = mSlots.size() - 1;
    std::size_t i = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
    while (mSlots[i] != nullptr) {
      if (mSlots[i] == key) return false;
      i = (i + 1) & mask;
    }
    mSlots[i] = key;
    return true;
  }

private:
  std::vector<const void*> mSlots;
  bool mHasNull = false;
};
}  // namespace

ZcDbBlockTable::ZcDbBlockTable() = default;
ZcDbBlockTable::~ZcDbBlockTable() = default;

// --- iterator ---

ZcDbBlockTableRecordIterator::~ZcDbBlockTableRecordIterator() = default;

void ZcDbBlockTableRecordIterator::skipErased(bool forward) {
  while (!done() && mIds[mPos].isErased()) mPos += forward ? 1 : -1;
}

void ZcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  mPos = atBeginning ? 0 : mIds.length() - 1;
  if (skipDeleted) skipErased(atBeginning);
}

bool ZcDbBlockTableRecordIterator::done() const { return mPos < 0 || mPos >= mIds.length(); }

void ZcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
  if (done()) return;
  mPos += forward ? 1 : -1;
  if (skipDeleted) skipErased(forward);
}

Zcad::ErrorStatus ZcDbBlockTableRecordIterator::getEntityId(ZcDbObjectId& entityId) const {
  entityId.setNull();
  if (done()) return Zcad::eIteratorDone;
  entityId = mIds[mPos];
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecordIterator::getEntity(ZcDbEntity*& pEntity, ZcDb::OpenMode openMode,
                                                          bool openErasedEntity) const {
  pEntity = nullptr;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = getEntityId(id);
  if (es != Zcad::eOk) return es;
  return zcdbOpenObject(pEntity, id, openMode, openErasedEntity);
}

Zcad::ErrorStatus ZcDbBlockTableRecordIterator::seek(ZcDbObjectId id) {
  const int i = mIds.find(id);
  if (i < 0) return Zcad::eInvalidInput;
  mPos = i;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecordIterator::seek(const ZcDbEntity* pEntity) {
  if (pEntity == nullptr) return Zcad::eNullEntityPointer;
  return seek(pEntity->objectId());
}

// --- record ---

ZcDbBlockTableRecord::ZcDbBlockTableRecord() = default;
ZcDbBlockTableRecord::~ZcDbBlockTableRecord() { delete mpHistory; }

void ZcDbBlockTableRecord::entityListChanging(int keep) {
  kxp::BlockEntityHistory* h = mpHistory;
  if (h == nullptr || h->longestNamed <= keep) return;  // every named state keeps its entries
  keep = std::max(0, std::min(keep, mEntities.length()));
  kxp::BlockEntityHistory::Version v;
  v.next = gNextEntityListSerial.fetch_add(1);
  v.shared = keep;
  v.tail.reserve(static_cast<std::size_t>(mEntities.length() - keep));
  for (int i = keep; i < mEntities.length(); ++i) v.tail.push_back(mEntities[i]);
  const std::uint64_t next = v.next;
  h->past.emplace(h->serial, std::move(v));
  h->serial = next;
  h->longestNamed = 0;
}

bool ZcDbBlockTableRecord::namedEntities(std::uint64_t serial, std::uint32_t count, ZcDbObjectIdArray& ids,
                                         bool& cutBack) const {
  cutBack = false;
  const kxp::BlockEntityHistory* h = mpHistory;
  if (h == nullptr || count > static_cast<std::uint32_t>(kxp::kMaxStreamRecords)) return false;
  if (serial == h->serial) {
    cutBack = static_cast<int>(count) <= mEntities.length();
    return cutBack;
  }
  // Back along the versions to the current one, gathering the tails the
  // state needs; the rest is a prefix of the current list.
  std::vector<std::pair<const kxp::BlockEntityHistory::Version*, int>> tails;
  int need = static_cast<int>(count);
  std::uint64_t at = serial;
  for (std::size_t steps = 0; at != h->serial; ++steps) {
    const auto it = h->past.find(at);
    if (it == h->past.end() || steps > h->past.size()) return false;
    const kxp::BlockEntityHistory::Version& v = it->second;
    if (need > v.shared) {
      if (static_cast<std::size_t>(need - v.shared) > v.tail.size()) return false;
      tails.emplace_back(&v, need - v.shared);
      need = v.shared;
    }
    at = v.next;
  }
  if (need > mEntities.length()) return false;
  ids.setPhysicalLength(static_cast<int>(count));
  for (int i = 0; i < need; ++i) ids.append(mEntities[i]);
  for (auto t = tails.rbegin(); t != tails.rend(); ++t)
    for (int i = 0; i < t->second; ++i) ids.append(t->first->tail[static_cast<std::size_t>(i)]);
  return true;
}

void ZcDbBlockTableRecord::removeEntityId(const ZcDbObjectId& id) {
  int at = 0;
  if (!mEntities.find(id, at)) return;
  entityListChanging(at);
  mEntities.removeAt(at);
}

// Undo states name the list instead of holding it (see BlockEntityHistory).
Zcad::ErrorStatus ZcDbBlockTableRecord::undoFileOutEntities(ZcDbDwgFiler* filer) const {
  if (mpHistory == nullptr) {
    mpHistory = new kxp::BlockEntityHistory();
    mpHistory->serial = gNextEntityListSerial.fetch_add(1);
  }
  kxp::BlockEntityHistory* h = mpHistory;
  // Without undo groups (and no undo under way) the only state is the
  // snapshot of this write open (the one before ended with its close):
  // nothing older is named any more.
  ZcDbDatabase* db = database();
  if (db != nullptr && db->undoController().numGroups() == 0 && !db->undoController().isUndoing()) {
    h->past.clear();
    h->longestNamed = 0;
  }
  h->longestNamed = std::max(h->longestNamed, mEntities.length());
  filer->writeUInt64(h->serial);
  filer->writeUInt32(static_cast<std::uint32_t>(mEntities.length()));
  return filer->filerStatus();
}

ZcDbObjectId ZcDbBlockTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->blockTableId() : ZcDbObjectId();
}

Zcad::ErrorStatus ZcDbBlockTableRecord::validateName(const wchar_t* name) const {
  if (name == nullptr) return Zcad::eInvalidSymbolTableName;
  // Block names may start with a star (layout and anonymous blocks).
  const wchar_t* rest = name[0] == L'*' ? name + 1 : name;
  return kxp::SymbolNameValid(rest, isDependent());
}

void ZcDbBlockTableRecord::nameChanged() {
  const CString folded = foldName(getName());
  mAnonymous = folded.GetLength() > 1 && folded[0] == L'*' && !isLayoutName(folded);
}

bool ZcDbBlockTableRecord::isRenamable() const {
  if (isLayoutName(foldName(getName()))) return false;
  return ZcDbSymbolTableRecord::isRenamable();
}

std::int16_t ZcDbBlockTableRecord::dxfFlags() const {
  std::int16_t f = 0;
  if (mAnonymous) f |= 1;
  if (mXref) f |= 4;
  return f;
}

void ZcDbBlockTableRecord::setDxfFlags(std::int16_t) {}

Zcad::ErrorStatus ZcDbBlockTableRecord::appendZcDbEntity(ZcDbEntity* pEntity) {
  ZcDbObjectId id;
  return appendZcDbEntity(id, pEntity);
}

Zcad::ErrorStatus ZcDbBlockTableRecord::appendZcDbEntity(ZcDbObjectId& pOutputId, ZcDbEntity* pEntity) {
  pOutputId.setNull();
  if (pEntity == nullptr) return Zcad::eNullEntityPointer;
  if (pEntity->isDatabaseResident()) return Zcad::eAlreadyInDb;
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNotInDatabase;
  assertWriteEnabled();
  Zcad::ErrorStatus es = db->addZcDbObject(pOutputId, pEntity);
  if (es != Zcad::eOk) return es;
  // An entity whose properties were never set takes the current ones
  // (before it learns its owner: an owner of sub-entities passes them on).
  if (pEntity->layerId().isNull()) {
    const ZcDbObjectId linetype = pEntity->linetypeId();
    const ZcCmColor color = pEntity->color();
    const double scale = pEntity->linetypeScale();
    const ZcDb::LineWeight weight = pEntity->lineWeight();
    wchar_t* style = pEntity->plotStyleName();
    const bool byLayerStyle = CString(style).CompareNoCase(L"ByLayer") == 0;
    zcutDelString(style);
    const bool untouched =
        linetype.isNull() && color.isByLayer() && scale == 1.0 && weight == ZcDb::kLnWtByLayer && byLayerStyle;
    if (untouched) {
      pEntity->setDatabaseDefaults(db);
    } else {
      // Keep what the caller set; fill in the layer and line type only.
      ZcDbObjectId layer = db->clayer();
      if (layer.isNull() || layer.isErased()) layer = kxp::FindSymbolRecord(db->layerTableId(), L"0");
      if (!layer.isNull()) pEntity->setLayer(layer);
      if (linetype.isNull()) {
        ZcDbObjectId lt = db->celtype();
        if (lt.isNull() || lt.isErased()) lt = kxp::FindSymbolRecord(db->linetypeTableId(), L"ByLayer");
        if (!lt.isNull()) pEntity->setLinetype(lt);
      }
    }
  }
  pEntity->setOwnerId(objectId());
  {
    // A named plot style given before the entity had a drawing.
    wchar_t* style = pEntity->plotStyleName();
    kxp::EnsurePlotStyleName(db, style);
    zcutDelString(style);
  }
  mEntities.append(pOutputId);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::assumeOwnershipOf(const ZcDbObjectIdArray& entitiesToMove) {
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNotInDatabase;
  bool allOwned = true;
  for (const ZcDbObjectId& id : entitiesToMove) {
    if (id.database() != db) return Zcad::eWrongDatabase;
    const ZcDbEntity* ent = kxp::Peek<ZcDbEntity>(id);
    if (ent == nullptr) return Zcad::eNotAnEntity;
    allOwned = allOwned && ent->ownerId() == objectId();
  }
  assertWriteEnabled();
  if (allOwned) {
    // Entities that name this block already (the file readers hand over
    // whole blocks so): only listed, each once. Membership through the
    // slots' walk marks (no object is opened on the way, so no other walk
    // runs meanwhile): no table of the members is needed.
    const std::uint32_t mark = kxp::NewWalkMark();
    for (const ZcDbObjectId& id : mEntities)
      if (kxp::DbStub* s = id.stub()) s->walkMark = mark;
    if (mEntities.physicalLength() < mEntities.length() + entitiesToMove.length())
      mEntities.setPhysicalLength(mEntities.length() + entitiesToMove.length());
    for (const ZcDbObjectId& id : entitiesToMove) {
      kxp::DbStub* s = id.stub();
      if (s->walkMark == mark) continue;
      s->walkMark = mark;
      mEntities.append(id);
    }
    return Zcad::eOk;
  }
  // Membership through a set: the file readers hand over whole blocks.
  BlockMemberSet present(static_cast<std::size_t>(mEntities.length() + entitiesToMove.length()));
  for (const ZcDbObjectId& id : mEntities) present.insert(id);
  if (mEntities.physicalLength() < mEntities.length() + entitiesToMove.length())
    mEntities.setPhysicalLength(mEntities.length() + entitiesToMove.length());
  auto keep = [&](const ZcDbObjectId& id) {
    if (present.insert(id)) mEntities.append(id);
  };
  for (const ZcDbObjectId& id : entitiesToMove) {
    ZcDbEntity* ent = kxp::Peek<ZcDbEntity>(id);
    const ZcDbObjectId oldOwner = ent->ownerId();
    if (oldOwner == objectId()) {
      keep(id);
      continue;
    }
    // Out of the old block.
    if (ZcDbBlockTableRecord* old = kxp::Peek<ZcDbBlockTableRecord>(oldOwner)) {
      ZcDbBlockTableRecord* oldOpen = nullptr;
      if (zcdbOpenObject(oldOpen, oldOwner, ZcDb::kForWrite, true) == Zcad::eOk) {
        oldOpen->assertWriteEnabled();  // its list as it was goes to cancel and undo
        oldOpen->removeEntityId(id);
        oldOpen->close();
      } else {
        old->removeEntityId(id);
      }
    }
    ZcDbEntity* entOpen = nullptr;
    if (ent->isWriteEnabled()) {
      ent->setOwnerId(objectId());
    } else if (zcdbOpenObject(entOpen, id, ZcDb::kForWrite, true) == Zcad::eOk) {
      entOpen->setOwnerId(objectId());
      entOpen->close();
    } else {
      kxp::DatabaseAccess::setOwnerRaw(ent, objectId());
    }
    keep(id);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::newIterator(ZcDbBlockTableRecordIterator*& pIterator, bool atBeginning,
                                                    bool skipDeleted) const {
  assertReadEnabled();
  pIterator = new ZcDbBlockTableRecordIterator();
  pIterator->mpBlock = const_cast<ZcDbBlockTableRecord*>(this);
  pIterator->mIds = mEntities;
  pIterator->start(atBeginning, skipDeleted);
  return Zcad::eOk;
}

ZcDbObjectIdArray ZcDbBlockTableRecord::entityIds(bool includeErased) const {
  ZcDbObjectIdArray ids;
  ids.setPhysicalLength(mEntities.length());
  for (const ZcDbObjectId& id : mEntities)
    if (includeErased || !id.isErased()) ids.append(id);
  return ids;
}

ZcGePoint3d ZcDbBlockTableRecord::origin() const {
  assertReadEnabled();
  return mOrigin;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setOrigin(const ZcGePoint3d& origin) {
  assertWriteEnabled();
  mOrigin = origin;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::comments(wchar_t*& pComments) const {
  assertReadEnabled();
  pComments = zcutNewString(mComments.GetString());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::comments(const wchar_t*& pComments) const {
  assertReadEnabled();
  pComments = mComments.GetString();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setComments(const wchar_t* pComments) {
  assertWriteEnabled();
  mComments = pComments ? pComments : L"";
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::pathName(wchar_t*& pPath) const {
  assertReadEnabled();
  pPath = zcutNewString(mPathName.GetString());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::pathName(const wchar_t*& pPath) const {
  assertReadEnabled();
  pPath = mPathName.GetString();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setPathName(const wchar_t* pathStr) {
  assertWriteEnabled();
  mPathName = pathStr ? pathStr : L"";
  mXref = !mPathName.IsEmpty();
  return Zcad::eOk;
}

bool ZcDbBlockTableRecord::isAnonymous() const {
  assertReadEnabled();
  return mAnonymous;
}

bool ZcDbBlockTableRecord::isLayout() const {
  assertReadEnabled();
  return !mLayoutId.isNull() || isLayoutName(foldName(getName()));
}

ZcDbObjectId ZcDbBlockTableRecord::getLayoutId() const {
  assertReadEnabled();
  return mLayoutId;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setLayoutId(ZcDbObjectId layoutId) {
  assertWriteEnabled();
  mLayoutId = layoutId;
  return Zcad::eOk;
}

bool ZcDbBlockTableRecord::isFromExternalReference() const {
  assertReadEnabled();
  return mXref;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setFromExternalReference(bool xref) {
  assertWriteEnabled();
  mXref = xref;
  return Zcad::eOk;
}

bool ZcDbBlockTableRecord::hasPreviewIcon() const {
  assertReadEnabled();
  return !mPreview.empty();
}

Zcad::ErrorStatus ZcDbBlockTableRecord::getPreviewIcon(PreviewIcon& previewIcon) const {
  assertReadEnabled();
  previewIcon = mPreview;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setPreviewIcon(const PreviewIcon& previewIcon) {
  if (previewIcon.size() > kMaxPreviewBytes) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPreview = previewIcon;
  return Zcad::eOk;
}

ZcDbObjectIdArray ZcDbBlockTableRecord::keptBlockReferenceIds() const {
  assertReadEnabled();
  return mKeptReferences;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setKeptBlockReferenceIds(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  mKeptReferences.setLogicalLength(0);
  for (const ZcDbObjectId& id : ids)
    if (!id.isNull()) mKeptReferences.append(id);
  return Zcad::eOk;
}

// Answered from the block's contents, so it follows appends and erasures
// (the attribute definition class lives above this component: it is found
// by name).
bool ZcDbBlockTableRecord::hasAttributeDefinitions() const {
  assertReadEnabled();
  // Looked up each time: the class goes with the module that registers it.
  const ZcRxClass* definition = kxp::rxFindClass(L"AcDbAttributeDefinition");
  if (definition == nullptr) return false;
  for (const ZcDbObjectId& id : mEntities) {
    if (id.isNull() || id.isErased()) continue;
    const ZcRxClass* cls = id.objectClass();
    if (cls != nullptr && cls->isDerivedFrom(definition)) return true;
  }
  return false;
}

ZcDbObjectId ZcDbBlockTableRecord::blockBeginLayerId() const {
  assertReadEnabled();
  return mBeginLayerId;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockBeginLayerId(ZcDbObjectId layerId) {
  assertWriteEnabled();
  mBeginLayerId = layerId;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbBlockTableRecord::blockEndLayerId() const {
  assertReadEnabled();
  return mEndLayerId;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockEndLayerId(ZcDbObjectId layerId) {
  assertWriteEnabled();
  mEndLayerId = layerId;
  return Zcad::eOk;
}

ZcCmColor ZcDbBlockTableRecord::blockBeginColor() const {
  assertReadEnabled();
  return mBeginColor;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockBeginColor(const ZcCmColor& color) {
  assertWriteEnabled();
  mBeginColor = color;
  return Zcad::eOk;
}

ZcDb::LineWeight ZcDbBlockTableRecord::blockBeginLineWeight() const {
  assertReadEnabled();
  return static_cast<ZcDb::LineWeight>(mBeginLineWeight);
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockBeginLineWeight(ZcDb::LineWeight weight) {
  if (!kxp::IsAssignableLineWeight(weight)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mBeginLineWeight = static_cast<std::int16_t>(weight);
  return Zcad::eOk;
}

ZcDb::UnitsValue ZcDbBlockTableRecord::blockInsertUnits() const {
  assertReadEnabled();
  return static_cast<ZcDb::UnitsValue>(mInsertUnits);
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockInsertUnits(ZcDb::UnitsValue insunits) {
  if (insunits < ZcDb::kUnitsUndefined || insunits > ZcDb::kUnitsMax) return Zcad::eOutOfRange;
  assertWriteEnabled();
  mInsertUnits = static_cast<std::int16_t>(insunits);
  return Zcad::eOk;
}

bool ZcDbBlockTableRecord::explodable() const {
  assertReadEnabled();
  return mExplodable;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setExplodable(bool explodable) {
  assertWriteEnabled();
  mExplodable = explodable;
  return Zcad::eOk;
}

bool ZcDbBlockTableRecord::blockScaling() const {
  assertReadEnabled();
  return mUniformScaling;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::setBlockScaling(bool uniformOnly) {
  assertWriteEnabled();
  mUniformScaling = uniformOnly;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbBlockTableRecord::subErase(bool erasing) {
  const CString folded = foldName(getName());
  if (folded == L"*MODEL_SPACE" || folded == L"*PAPER_SPACE") {
    Zcad::ErrorStatus es = refuseEraseUnlessUndoing(erasing);
    if (es != Zcad::eOk) return es;
  }
  ZcDbDatabase* db = database();
  const bool undoing = isUndoing() || (db != nullptr && db->undoController().isUndoing());
  if (!undoing) {
    // The block's entities go with it, and those come back with it: an
    // entity erased before the block stays erased (a table block's pieces
    // replaced by a rebuild, say).
    const ZcDbObjectIdArray ids = erasing ? mEntities : mErasedWithBlock;
    ZcDbObjectIdArray gone;
    for (const ZcDbObjectId& id : ids) {
      if (id.isErased() == erasing) continue;
      ZcDbObject* ent = nullptr;
      if (zcdbOpenObject(ent, id, ZcDb::kForWrite, true) != Zcad::eOk) continue;
      if (ent->erase(erasing) == Zcad::eOk && erasing) gone.append(id);
      ent->close();
    }
    mErasedWithBlock = gone;
  }
  return ZcDbSymbolTableRecord::subErase(erasing);
}

Zcad::ErrorStatus ZcDbBlockTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // A drawing file names no erased object: its references are left out.
  ZcDbObjectIdArray kept;
  for (const ZcDbObjectId& id : mKeptReferences)
    if (filer->filerType() != ZcDb::kFileFiler || namesLiveObject(id, database())) kept.append(id);
  // Versions 1 and 2 take a block with a path for an external reference.
  const bool extras = mXref != !mPathName.IsEmpty() || !(mBeginColor == ZcCmColor()) ||
                      mBeginLineWeight != ZcDb::kLnWtByLayer || !mPreview.empty() || !kept.isEmpty();
  const bool layers = extras || !mBeginLayerId.isNull() || !mEndLayerId.isNull();
  filer->writeUInt32(extras ? kBlockVersion : layers ? kBlockVersionWithLayers : kBlockVersionWithoutLayers);
  filer->writePoint3d(mOrigin);
  filer->writeString(mComments);
  filer->writeString(mPathName);
  filer->writeSoftPointerId(mLayoutId);
  filer->writeInt16(mInsertUnits);
  filer->writeBool(mExplodable);
  filer->writeBool(mUniformScaling);
  if (layers) {
    filer->writeHardPointerId(mBeginLayerId);
    filer->writeHardPointerId(mEndLayerId);
  }
  if (extras) {
    filer->writeBool(mXref);
    mBeginColor.dwgOut(filer);
    filer->writeUInt8(mBeginColor.indexBesideRGB());
    filer->writeInt16(mBeginLineWeight);
    filer->writeUInt32(static_cast<std::uint32_t>(mPreview.size()));
    if (!mPreview.empty()) filer->writeBytes(mPreview.data(), mPreview.size());
    filer->writeUInt32(static_cast<std::uint32_t>(kept.length()));
    for (const ZcDbObjectId& id : kept) filer->writeSoftPointerId(id);
  }
  if (filer->filerType() == ZcDb::kUndoFiler) return undoFileOutEntities(filer);
  // A drawing file holds no erased entity, so its list names none.
  const bool liveOnly = filer->filerType() == ZcDb::kFileFiler;
  std::uint32_t count = 0;
  for (const ZcDbObjectId& id : mEntities) count += liveOnly && id.isErased() ? 0 : 1;
  filer->writeUInt32(count);
  for (const ZcDbObjectId& id : mEntities) {
    if (!(liveOnly && id.isErased())) filer->writeHardOwnershipId(id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbBlockTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0, count = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kBlockVersion) return Zcad::eMakeMeProxy;
  ZcGePoint3d origin;
  CString comments, path;
  ZcDbSoftPointerId layoutId;
  std::int16_t units = 0;
  bool explodable = true, uniform = false;
  filer->readPoint3d(&origin);
  filer->readString(comments);
  filer->readString(path);
  filer->readSoftPointerId(&layoutId);
  filer->readInt16(&units);
  filer->readBool(&explodable);
  filer->readBool(&uniform);
  // An older record has its begin and end on layer "0", and is an external
  // reference when it has a path.
  ZcDbHardPointerId beginLayer, endLayer;
  if (version >= 2) {
    filer->readHardPointerId(&beginLayer);
    filer->readHardPointerId(&endLayer);
  }
  bool xref = !path.IsEmpty();
  ZcCmColor beginColor;
  std::int16_t beginWeight = ZcDb::kLnWtByLayer;
  PreviewIcon preview;
  ZcDbObjectIdArray kept;
  if (version >= 3) {
    std::uint8_t indexBeside = 0;
    std::uint32_t bytes = 0, refs = 0;
    filer->readBool(&xref);
    beginColor.dwgIn(filer);
    filer->readUInt8(&indexBeside);
    filer->readInt16(&beginWeight);
    filer->readUInt32(&bytes);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (bytes > kMaxPreviewBytes || (indexBeside != 0 && beginColor.setIndexBesideRGB(indexBeside) != Zcad::eOk) ||
        !kxp::IsAssignableLineWeight(beginWeight)) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    preview.resize(bytes);
    if (bytes != 0) filer->readBytes(preview.data(), bytes);
    filer->readUInt32(&refs);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (refs > kxp::kMaxStreamRecords) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    for (std::uint32_t i = 0; i < refs && filer->filerStatus() == Zcad::eOk; ++i) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      if (!id.isNull()) kept.append(id);
    }
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (units < 0 || units > ZcDb::kUnitsMax) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  ZcDbObjectIdArray ids;
  if (filer->filerType() == ZcDb::kUndoFiler) {
    // An undo state: the list it names (at most a cut back of the current one).
    std::uint64_t serial = 0;
    filer->readUInt64(&serial);
    filer->readUInt32(&count);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    bool cutBack = false;
    if (!namedEntities(serial, count, ids, cutBack)) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    if (cutBack) {
      entityListChanging(static_cast<int>(count));
      mEntities.setLogicalLength(static_cast<int>(count));
    } else {
      entityListChanging(sharedPrefix(mEntities, ids));
      mEntities = ids;
    }
  } else {
    filer->readUInt32(&count);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (count > kxp::kMaxStreamRecords) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
      ZcDbHardOwnershipId id;
      filer->readHardOwnershipId(&id);
      if (!id.isNull()) ids.append(id);
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    entityListChanging(sharedPrefix(mEntities, ids));
    mEntities = ids;
  }
  mOrigin = origin;
  mComments = comments;
  mPathName = path;
  mLayoutId = layoutId;
  mBeginLayerId = beginLayer;
  mEndLayerId = endLayer;
  mXref = xref;
  mBeginColor = beginColor;
  mBeginLineWeight = beginWeight;
  mPreview = std::move(preview);
  mKeptReferences = kept;
  mInsertUnits = units;
  mExplodable = explodable;
  mUniformScaling = uniform;
  return Zcad::eOk;
}

// DXF: the BLOCK_RECORD entry (name, layout, the kept references between
// "{BLKREFS" and "}" as 331 groups, units, explodability, scaling, the
// preview picture as 310 chunks). The origin, description, path, the
// external-reference flag and the begin's layer, colour and line weight
// travel with the BLOCK entity of the BLOCKS section (the end's layer with
// ENDBLK), the attribute-definition flag (2) follows the block's contents,
// and the entities go as entities owned by the block.
Zcad::ErrorStatus ZcDbBlockTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbBlockTableRecord");
  filer->writeString(ZcDb::kDxfSymTableRecName, getName());
  filer->writeObjectId(ZcDb::kDxfHardPointerId, mLayoutId);
  // Only references to objects the file holds: a reference whose object is
  // gone would name a handle the file does not define.
  ZcDbObjectIdArray kept;
  for (const ZcDbObjectId& id : mKeptReferences)
    if (namesLiveObject(id, database())) kept.append(id);
  if (!kept.isEmpty()) {
    filer->writeString(ZcDb::kDxfControlString, L"{BLKREFS");
    for (const ZcDbObjectId& id : kept) filer->writeObjectId(static_cast<ZcDb::DxfCode>(331), id);
    filer->writeString(ZcDb::kDxfControlString, L"}");
  }
  filer->writeInt16(ZcDb::kDxfInt16, mInsertUnits);
  filer->writeInt8(ZcDb::kDxfInt8, mExplodable ? 1 : 0);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(281), mUniformScaling ? 1 : 0);
  for (std::size_t at = 0; at < mPreview.size(); at += kDxfChunkBytes) {
    ads_binary chunk;
    chunk.clen = static_cast<short>(std::min(kDxfChunkBytes, mPreview.size() - at));
    chunk.buf = reinterpret_cast<char*>(const_cast<std::uint8_t*>(mPreview.data() + at));
    filer->writeBChunk(static_cast<ZcDb::DxfCode>(310), chunk);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbBlockTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbBlockTableRecord"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbBlockTableRecord");
  CString name;
  ZcDbObjectId layoutId;
  int units = 0;
  bool explodable = true, uniform = false;
  PreviewIcon preview;
  ZcDbObjectIdArray kept;
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    switch (rb.restype) {
      case ZcDb::kDxfSymTableRecName: name = kxp::RbString(rb); break;
      case ZcDb::kDxfHardPointerId: layoutId = kxp::RbId(rb); break;
      case ZcDb::kDxfInt16: units = rb.resval.rint; break;
      case ZcDb::kDxfInt8: explodable = rb.resval.rint != 0; break;
      case 281: uniform = rb.resval.rint != 0; break;
      case 310:
        // The preview picture, in chunks.
        if (rb.resval.rbinary.clen > 0 && rb.resval.rbinary.buf != nullptr) {
          const auto* b = reinterpret_cast<const std::uint8_t*>(rb.resval.rbinary.buf);
          if (preview.size() + static_cast<std::size_t>(rb.resval.rbinary.clen) <= kMaxPreviewBytes)
            preview.insert(preview.end(), b, b + rb.resval.rbinary.clen);
        }
        break;
      case ZcDb::kDxfControlString: {
        // A group between "{NAME" and "}": the references of "{BLKREFS"
        // (handles the file does not define are dropped), the others
        // skipped whole.
        const bool refs = rb.resval.rstring != nullptr && std::wcscmp(rb.resval.rstring, L"{BLKREFS") == 0;
        while (!filer->atEndOfObject() && filer->readItem(&rb) == Zcad::eOk && rb.restype != ZcDb::kDxfControlString)
          if (refs && rb.restype == 331 && !kxp::RbId(rb).isNull()) kept.append(kxp::RbId(rb));
        break;
      }
      default: break;
    }
  }
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (validateName(name) != Zcad::eOk)
    return filer->setError(Zcad::eInvalidSymbolTableName, L"\nError: invalid block name \"%s\"", name.GetString());
  if (units < 0 || units > ZcDb::kUnitsMax) units = 0;
  setNameUnchecked(name);
  mLayoutId = layoutId;
  mInsertUnits = static_cast<std::int16_t>(units);
  mExplodable = explodable;
  mUniformScaling = uniform;
  mPreview = std::move(preview);
  mKeptReferences = kept;
  return Zcad::eOk;
}
