// The check of a drawing's references after a drawing file was read.
#include <db/DrawingCheck.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/DxfSubEntities.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Layout.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/RegAppTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/UcsTable.h>
#include <db/ViewTable.h>
#include <db/ViewportTable.h>
#include <rx/ZcRxClass.h>

#include "DbInternal.h"
#include "SymbolTableInternal.h"

namespace kxp {

namespace {

// Checks that the references between a drawing's objects agree, and stops at the first that does
// not, with a message that names the objects. A Checker runs its phases in a fixed order: the root
// objects, the symbol tables, the blocks' entity lists, the header variables, each live object,
// and last a search for blocks that draw themselves. Early phases stamp walk marks into the object
// slots, and later ones read them to learn whether a table or block lists an object. Classes add
// their own tests through a registry keyed by class name, which is filled by the two Register
// functions and consulted through hookOf.
struct CheckRegistry {
  std::mutex lock;
  std::map<std::wstring, ReferenceCheck> checks;
  std::map<std::wstring, BlockUse> blockUses;
};

// Shared by all checks in the process and atomic, so two checks running at once draw different
// marks.
std::atomic<std::uint32_t> gWalks{0};

// The registry is built on first use, so a hook may be registered during static initialisation,
// whatever the order of the source files.
CheckRegistry& checkRegistry() {
  static CheckRegistry r;
  return r;
}

// The hook registered for a class or its nearest ancestor, looked up once
// per class during a check.
template <class Hook>
Hook hookOf(const ZcRxClass* cls, std::map<std::wstring, Hook> CheckRegistry::*hooks,
            std::unordered_map<const ZcRxClass*, Hook>& cache) {
  // The null entry goes in before the search, so a class without a hook is remembered too and is
  // not searched for again.
  auto [it, added] = cache.try_emplace(cls, nullptr);
  if (!added) return it->second;
  CheckRegistry& r = checkRegistry();
  // Taken on a cache miss only; repeated objects of one class do not touch the lock.
  std::lock_guard<std::mutex> g(r.lock);
  const auto& map = r.*hooks;
  // Goes from the class towards its ancestors, and the first name found wins, so a hook on a
  // derived class hides that of its base and does not add to it.
  for (const ZcRxClass* c = cls; c != nullptr; c = c->myParent()) {
    if (c->name() == nullptr) continue;
    auto found = map.find(c->name());
    if (found != map.end()) {
      it->second = found->second;
      break;
    }
  }
  return it->second;
}

// Null for a null id and for a slot that holds no object. An erased object is still returned, so
// callers that care must test for that themselves, as live does.
ZcDbObject* objectOf(ZcDbObjectId id) {
  DbStub* s = id.stub();
  return s != nullptr ? s->object : nullptr;
}

bool live(ZcDbObjectId id) { return objectOf(id) != nullptr && !id.isErased(); }

std::wstring handleText(ZcDbObjectId id) {
  // Room for the 16 hexadecimal digits of a 64-bit handle and the terminating zero.
  wchar_t buffer[17] = {};
  id.handle().getIntoAsciiBuffer(buffer);
  return buffer;
}

// An object for a message: its DXF name (else its class name) and handle,
// and the name of a table record.
std::wstring label(const ZcDbObject* obj) {
  if (obj == nullptr) return L"an object";
  const ZcRxClass* cls = obj->isA();
  std::wstring kind = cls != nullptr && cls->dxfName() != nullptr && *cls->dxfName() != 0 ? cls->dxfName()
                      : cls != nullptr && cls->name() != nullptr                           ? cls->name()
                                                                                            : L"object";
  // For a layer record this gives text such as LAYER 2F "Walls"; the quoted name is added for
  // table records alone.
  std::wstring out = kind + L" " + handleText(obj->objectId());
  if (const auto* rec = ZcDbSymbolTableRecord::cast(obj)) {
    ReadableScope readable(rec);
    if (rec->getName() != nullptr) out += L" \"" + std::wstring(rec->getName()) + L"\"";
  }
  return out;
}

// What a reference names, for a message: the handle and what is there.
std::wstring target(ZcDbObjectId id) {
  // Tells apart the ways a reference can fail, in an order that matters: the object must be known
  // to exist before it can be labelled.
  if (id.isNull()) return L"nothing";
  const ZcDbObject* obj = objectOf(id);
  if (obj == nullptr) return L"handle " + handleText(id) + L", which is not in the drawing";
  if (id.isErased()) return label(obj) + L", which is erased";
  return label(obj);
}

// Null, or an object of the class (erased or not).
bool nullOr(ZcDbObjectId id, const ZcRxClass* cls) {
  if (id.isNull()) return true;
  const ZcDbObject* obj = objectOf(id);
  // An id that is not null but leads to no object fails here, whereas a null id has already
  // passed.
  return obj != nullptr && obj->isKindOf(cls);
}

// Serves one run: the marks, hook caches and block graph all belong to a single pass over the
// database.
class Checker {
public:
  // Two marks: the records tables list, the entities blocks list.
  explicit Checker(ZcDbDatabase& db) : mDb(db), mRecordMark(NewWalkMark()), mEntityMark(NewWalkMark()) {}

  // The order is needed, not just convenient. roots proves that the tables exist, so later phases
  // use them without null tests; tables and blocks set the marks that objects reads; and objects
  // collects the block graph that the last step searches. The && ends the run at the first fault.
  bool run() {
    return roots() && tables() && blocks() && header() && objects() && noBlockDrawsItself();
  }

  // What is wrong, after run() returned false.
  const std::wstring& why() const { return mWhy; }

private:
  // Returns false so that a failing test can record its message and leave in one statement.
  bool fault(std::wstring what) {
    mWhy = std::move(what);
    return false;
  }

  // A root must be present, not erased and of the expected class. The message adds what the id
  // names, unless the id is null.
  bool root(DbRoot which, const ZcRxClass* cls, const wchar_t* what) {
    const ZcDbObjectId id = mDb.rootId(which);
    if (live(id) && objectOf(id)->isKindOf(cls)) return true;
    return fault(std::wstring(L"the drawing has no ") + what + (id.isNull() ? L"" : L" (it names " + target(id) + L")"));
  }

  bool roots() {
    return root(DbRoot::kBlockTable, ZcDbBlockTable::desc(), L"block table") &&
           root(DbRoot::kLayerTable, ZcDbLayerTable::desc(), L"layer table") &&
           root(DbRoot::kLinetypeTable, ZcDbLinetypeTable::desc(), L"line type table") &&
           root(DbRoot::kTextStyleTable, ZcDbTextStyleTable::desc(), L"text style table") &&
           root(DbRoot::kDimStyleTable, ZcDbDimStyleTable::desc(), L"dimension style table") &&
           root(DbRoot::kUCSTable, ZcDbUCSTable::desc(), L"UCS table") &&
           root(DbRoot::kViewTable, ZcDbViewTable::desc(), L"view table") &&
           root(DbRoot::kViewportTable, ZcDbViewportTable::desc(), L"viewport table") &&
           root(DbRoot::kRegAppTable, ZcDbRegAppTable::desc(), L"application table") &&
           root(DbRoot::kNamedObjectsDictionary, ZcDbDictionary::desc(), L"named-objects dictionary") &&
           root(DbRoot::kLayoutDictionary, ZcDbDictionary::desc(), L"layout dictionary") &&
           root(DbRoot::kGroupDictionary, ZcDbDictionary::desc(), L"group dictionary") &&
           namedRoot(L"ACAD_LAYOUT", DbRoot::kLayoutDictionary) && namedRoot(L"ACAD_GROUP", DbRoot::kGroupDictionary);
  }

  // The layout and group dictionaries are the named-objects dictionary's
  // entries of their names: a DXF file keeps no other link to them, so a
  // drawing where they differ would not come back from its own DXF export.
  bool namedRoot(const wchar_t* key, DbRoot which) {
    // Used without a null test, since roots has already checked the named-objects dictionary by
    // the time it calls this.
    const auto* nod = ZcDbDictionary::cast(objectOf(mDb.namedObjectsDictionaryId()));
    ReadableScope readable(nod);
    ZcDbObjectId id;
    if (nod->getAt(key, id) == Zcad::eOk && id == mDb.rootId(which)) return true;
    return fault(std::wstring(L"the entry \"") + key + L"\" of the named-objects dictionary names " + target(id) +
                 L" where the drawing's dictionary is " + target(mDb.rootId(which)));
  }

  bool tables() {
    for (DbRoot which : {DbRoot::kBlockTable, DbRoot::kLayerTable, DbRoot::kLinetypeTable, DbRoot::kTextStyleTable,
                         DbRoot::kDimStyleTable, DbRoot::kUCSTable, DbRoot::kViewTable, DbRoot::kViewportTable,
                         DbRoot::kRegAppTable}) {
      const auto* table = ZcDbSymbolTable::cast(objectOf(mDb.rootId(which)));
      ReadableScope readable(table);
      std::wstring why;
      // Soundness comes before marking, because the next line goes through each listed id's slot
      // without testing it.
      if (!SymbolRecordsAreSound(table, &why)) return fault(why);
      // From here on, a slot with this mark is known to be a record that some table lists.
      for (const ZcDbObjectId& id : table->recordIds(true)) id.stub()->walkMark = mRecordMark;
    }
    const auto* blocks = ZcDbSymbolTable::cast(objectOf(mDb.blockTableId()));
    if (blocks->lookUp(ZcDbBlockTableRecord::kModelSpace).isNull()) return fault(L"the drawing has no model space");
    if (blocks->lookUp(ZcDbBlockTableRecord::kPaperSpace).isNull()) return fault(L"the drawing has no paper space");
    return true;
  }

  // The entities of every block: owned by the block that lists them, listed
  // once; the layouts of the blocks.
  bool blocks() {
    const auto* table = ZcDbSymbolTable::cast(objectOf(mDb.blockTableId()));
    for (const ZcDbObjectId& blockId : table->recordIds(true)) {
      const auto* block = ZcDbBlockTableRecord::cast(objectOf(blockId));
      ReadableScope readable(block);
      // A block without a layout is accepted; one that names something other than a layout is not.
      if (!nullOr(block->getLayoutId(), ZcDbLayout::desc()))
        return fault(label(block) + L": its layout is " + target(block->getLayoutId()));
      for (const ZcDbObjectId& id : block->entityIds(true)) {
        const ZcDbObject* ent = objectOf(id);
        if (ZcDbEntity::cast(ent) == nullptr) return fault(label(block) + L" lists " + target(id) + L" as an entity");
        // Checks the link from the other side: the entity must name this block as its owner. An
        // entity listed by two blocks fails here for the one that does not own it.
        if (ent->ownerId() != blockId)
          return fault(label(block) + L" lists " + label(ent) + L", whose owner is " + target(ent->ownerId()));
        // Marks are new for each check, so meeting this one means that the entity was already seen
        // in this run. As the owner matched above, the usual case is a block that lists its own
        // entity twice.
        if (id.stub()->walkMark == mEntityMark) return fault(label(ent) + L" is listed by two blocks or twice");
        id.stub()->walkMark = mEntityMark;
      }
    }
    return true;
  }

  bool header() {
    // When nullOr fails, fault stores the message and returns false, which makes the whole
    // expression false. A null header variable passes.
    auto var = [this](ZcDbObjectId id, const ZcRxClass* cls, const wchar_t* name) {
      return nullOr(id, cls) || fault(std::wstring(L"the header variable ") + name + L" names " + target(id));
    };
    return var(mDb.clayer(), ZcDbLayerTableRecord::desc(), L"$CLAYER") &&
           var(mDb.celtype(), ZcDbLinetypeTableRecord::desc(), L"$CELTYPE") &&
           var(mDb.textstyle(), ZcDbTextStyleTableRecord::desc(), L"$TEXTSTYLE") &&
           var(mDb.dimstyle(), ZcDbDimStyleTableRecord::desc(), L"$DIMSTYLE");
  }

  bool objects() {
    for (const DbStub* s : mDb.impl().stubs) {
      // Slots without an object, erased objects and unappended ones are not examined for
      // references of their own.
      if (s->object == nullptr || s->erased || s->unappended) continue;
      if (!object(s->object)) return false;
    }
    return true;
  }

  bool object(const ZcDbObject* obj) {
    ReadableScope readable(obj);
    const ZcDbObjectId xdict = obj->extensionDictionary();
    // The dictionary is optional, but if present the link must hold both ways: the object names
    // it, and it names the object as its owner.
    if (!xdict.isNull()) {
      const ZcDbObject* dict = objectOf(xdict);
      if (ZcDbDictionary::cast(dict) == nullptr)
        return fault(label(obj) + L": its extension dictionary is " + target(xdict));
      if (dict->ownerId() != obj->objectId())
        return fault(label(obj) + L": its extension dictionary " + label(dict) + L" is owned by " +
                     target(dict->ownerId()));
    }
    const ZcDbObject* owner = objectOf(obj->ownerId());
    // A live record owned by a table is listed by it (the table's own check
    // saw every record it lists).
    if (ZcDbSymbolTableRecord::cast(obj) != nullptr && ZcDbSymbolTable::cast(owner) != nullptr &&
        obj->objectId().stub()->walkMark != mRecordMark)
      return fault(label(obj) + L" is owned by " + label(owner) + L", which does not list it");
    if (const ZcDbEntity* ent = ZcDbEntity::cast(obj)) {
      if (!entity(ent, owner)) return false;
    }
    if (const ZcDbLayout* layout = ZcDbLayout::cast(obj)) {
      if (!nullOr(layout->getBlockTableRecordId(), ZcDbBlockTableRecord::desc()))
        return fault(label(obj) + L": its block is " + target(layout->getBlockTableRecordId()));
    }
    // Runs after the general tests, so a registered check sees an object whose basic links are
    // already known to hold.
    const ReferenceCheck check = hookOf(obj->isA(), &CheckRegistry::checks, mChecks);
    // A class without a registered hook, its own or inherited, passes.
    if (check == nullptr || check(obj)) return true;
    return fault(label(obj) + L": the objects it refers to are missing or of the wrong kind");
  }

  // Remembers the result for each class, a null result included, so FindDxfSubEntities is called
  // once per class in a run.
  const DxfSubEntityHooks* subEntityHooks(const ZcRxClass* cls) {
    auto [it, added] = mSubEntityHooks.try_emplace(cls, nullptr);
    if (added) it->second = FindDxfSubEntities(cls);
    return it->second;
  }

  // The block whose drawing includes an entity: its owner, or its owner's
  // (sub-entities); null for none.
  const DbStub* drawingBlock(const ZcDbEntity* ent) const {
    const ZcDbObject* owner = ent;
    // An attribute reaches its block in two steps, through the insert that owns it. The limit of 8
    // ends the climb when entities own each other in a ring.
    for (int depth = 0; depth < 8 && owner != nullptr; ++depth) {
      owner = objectOf(owner->ownerId());
      if (ZcDbBlockTableRecord::cast(owner) != nullptr) return DatabaseAccess::stub(owner);
      if (ZcDbEntity::cast(owner) == nullptr) return nullptr;
    }
    return nullptr;
  }

  bool blockUse(const ZcDbEntity* ent) {
    const BlockUse blockOf = hookOf(ent->isA(), &CheckRegistry::blockUses, mBlockUses);
    if (blockOf == nullptr) return true;
    const ZcDbObjectId block = blockOf(ent);
    if (block.isNull()) return true;
    // The record mark proves that the block is listed by its table; being a block record that is
    // not erased is not enough.
    if (ZcDbBlockTableRecord::cast(objectOf(block)) == nullptr || block.isErased() ||
        block.stub()->walkMark != mRecordMark)
      return fault(label(ent) + L": the block it draws is " + target(block) + L", not a block of the block table");
    // Adds an edge from the containing block to the drawn one. An entity that lies in no block
    // adds none, as it cannot be part of a cycle.
    if (const DbStub* from = drawingBlock(ent)) mDraws[from].push_back(block.stub());
    return true;
  }

  // Depth-first search of the blocks drawn through each block: a block met
  // again while its own search is open draws itself.
  bool noBlockDrawsItself() {
    // Open means that the search through the block is still under way, done that everything below
    // it has been followed. A block absent from the map has not been met.
    enum State { kOpen, kDone };
    std::unordered_map<const DbStub*, State> state;
    // Pairs a block with the index of its next edge to follow. An explicit stack keeps deeply
    // nested blocks from using up the call stack.
    std::vector<std::pair<const DbStub*, std::size_t>> stack;
    for (const auto& start : mDraws) {
      if (state.count(start.first) != 0) continue;
      state[start.first] = kOpen;
      stack.emplace_back(start.first, 0);
      while (!stack.empty()) {
        auto& [block, next] = stack.back();
        auto edges = mDraws.find(block);
        if (edges == mDraws.end() || next >= edges->second.size()) {
          // block refers into the stack's top element, so its state must be set before the pop.
          state[block] = kDone;
          stack.pop_back();
          continue;
        }
        // next is advanced before a push can move the stack's elements; after emplace_back, the
        // references block and next must not be used.
        const DbStub* to = edges->second[next++];
        auto seen = state.find(to);
        if (seen == state.end()) {
          state[to] = kOpen;
          stack.emplace_back(to, 0);
        } else if (seen->second == kOpen) {
          // If A draws B and B draws A, A is still open when it is met again, and the check fails.
          // If A draws B and C and both draw D, D is done at the second meeting and passes.
          return fault(label(to->object) + L" draws itself through the blocks it inserts");
        }
      }
    }
    return true;
  }

  bool entity(const ZcDbEntity* ent, const ZcDbObject* owner) {
    // The reverse of the test in blocks: there each listed entity had to name its block, here each
    // live entity that names a block must be in its list.
    if (ZcDbBlockTableRecord::cast(owner) != nullptr && ent->objectId().stub()->walkMark != mEntityMark)
      return fault(label(ent) + L" is owned by " + label(owner) + L", which does not list it");
    // A null layer or line type passes, and so does an erased record, because nullOr tests the
    // class alone.
    if (!nullOr(ent->layerId(), ZcDbLayerTableRecord::desc()))
      return fault(label(ent) + L": its layer is " + target(ent->layerId()));
    if (!nullOr(ent->linetypeId(), ZcDbLinetypeTableRecord::desc()))
      return fault(label(ent) + L": its line type is " + target(ent->linetypeId()));
    if (!blockUse(ent)) return false;
    // Sub-entities (vertices, attributes): entities owned by this one.
    if (const DxfSubEntityHooks* hooks = subEntityHooks(ent->isA()); hooks != nullptr && hooks->collect) {
      ZcDbObjectIdArray subs;
      hooks->collect(ent, subs);
      for (const ZcDbObjectId& id : subs) {
        const ZcDbObject* sub = objectOf(id);
        if (ZcDbEntity::cast(sub) == nullptr) return fault(label(ent) + L" holds " + target(id) + L" as a part");
        // Parts must name this entity as their owner, which is also the link that drawingBlock
        // climbs to find the block.
        if (sub->ownerId() != ent->objectId())
          return fault(label(ent) + L" holds " + label(sub) + L", whose owner is " + target(sub->ownerId()));
      }
    }
    return true;
  }

  ZcDbDatabase& mDb;
  const std::uint32_t mRecordMark;  // a record listed by a table
  const std::uint32_t mEntityMark;  // an entity listed by a block
  // The three caches last for one run, so a hook registered during a run may be missed for classes
  // already looked up.
  std::unordered_map<const ZcRxClass*, ReferenceCheck> mChecks;
  std::unordered_map<const ZcRxClass*, BlockUse> mBlockUses;
  std::unordered_map<const ZcRxClass*, const DxfSubEntityHooks*> mSubEntityHooks;
  // Block -> the blocks its entities draw.
  std::unordered_map<const DbStub*, std::vector<const DbStub*>> mDraws;
  // Stays empty unless a test fails; the run stops there, so it holds the first fault.
  std::wstring mWhy;
};

}  // namespace

std::uint32_t NewWalkMark() {
  // 0 is the mark of a slot no walk has reached.
  std::uint32_t mark = ++gWalks;
  // After 4294967295 the counter wraps to 0, and the second increment gives 1.
  if (mark == 0) mark = ++gWalks;
  return mark;
}

bool RegisterReferenceCheck(const wchar_t* className, ReferenceCheck check) {
  if (className == nullptr || *className == 0 || check == nullptr) return false;
  CheckRegistry& r = checkRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // A second registration for the same class name replaces the first.
  r.checks[className] = check;
  return true;
}

// The hook returns the block that an entity draws, or a null id for none. A missing name or hook
// is refused, since a stored null would look the same as no hook to hookOf.
bool RegisterBlockUse(const wchar_t* className, BlockUse blockOf) {
  if (className == nullptr || *className == 0 || blockOf == nullptr) return false;
  CheckRegistry& r = checkRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.blockUses[className] = blockOf;
  return true;
}

// The message is written on failure alone, and a caller that does not want it may pass null. Each
// call makes its own Checker, so marks left by earlier checks do not count.
Zcad::ErrorStatus CheckDrawingReferences(ZcDbDatabase& db, std::wstring* why) {
  Checker checker(db);
  if (checker.run()) return Zcad::eOk;
  if (why != nullptr) *why = checker.why();
  return Zcad::eDwgNeedsRecovery;
}

}  // namespace kxp
