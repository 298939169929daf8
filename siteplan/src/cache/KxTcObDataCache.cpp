/*
 * Keeps, for each loaded drawing, copies of its rules and signs, two maps linking rules with line
 * types, and its simplification and view settings. LoadData creates the drawing's entry and fills
 * it from the named objects dictionary; UnLoadData frees it. The other methods find the entry by
 * database pointer and without one give a fallback or do nothing, so LoadData has to come first. A
 * rule or sign missing from the cache is opened and copied when it is first asked for.
 */
#include "KxTcObDataCache.h"

#include "KxDbRule.h"
#include "KxDbTrait.h"

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// May be null. LoadData refuses a null drawing, so entry() finds nothing for it and the callers
// take their no-entry path.
ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Opens the object under a dictionary key for read as T; null otherwise.
template <class T>
T* OpenEntry(const ZcDbDictionary* dict, const wchar_t* key, ZcDbObjectId& id) {
  // The id is cleared first, but a failed open or a wrong class leaves the found id in it. Test
  // the returned pointer, not the id.
  id = ZcDbObjectId::kNull;
  if (dict->getAt(key, id) != Zcad::eOk) return nullptr;
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  // A match is returned still open, and the caller must close it. An object of another class is
  // closed here.
  if (T* typed = T::cast(obj)) return typed;
  obj->close();
  return nullptr;
}

// Calls fn for every entry of a dictionary that opens as T (proxies and
// other classes are skipped).
template <class T, class Fn>
void ForEachEntry(const ZcDbObjectId& dictId, Fn fn) {
  ZcDbDictionary* dict = nullptr;
  if (zcdbOpenObject(dict, dictId, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbDictionaryIterator* it = dict->newIterator();
  for (; it != nullptr && !it->done(); it->next()) {
    ZcDbObject* obj = nullptr;
    // An entry that cannot be opened has nothing to close, and continue still advances the
    // iterator.
    if (it->getObject(obj, ZcDb::kForRead) != Zcad::eOk) continue;
    // The object is open only during this call, so fn must copy whatever it wants to keep.
    if (const T* typed = T::cast(obj)) fn(typed);
    obj->close();
  }
  // newIterator hands the iterator over to the caller, who has to delete it.
  delete it;
  dict->close();
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Brings a value into one turn of the period. std::fmod keeps the sign of the value, so a negative
// remainder is shifted up: with period 360, 750 gives 30 and -30 gives 330.
double Reduce(double value, double period) {
  double r = std::fmod(value, period);
  if (r < 0.0) r += period;
  return r;
}

// Map keys and values for ids: the id's slot pointer, also as its old-id value.
void* CacheKeyOf(const ZcDbObjectId& id) { return static_cast<void*>(id.stub()); }
ZcDbObjectId CacheIdOfKey(void* key) { return ZcDbObjectId::fromStub(static_cast<kxp::DbStub*>(key)); }
INT64 CacheLinkOf(const ZcDbObjectId& id) { return static_cast<INT64>(id.asOldId()); }
ZcDbObjectId CacheIdOfLink(INT64 value) {
  // The step through intptr_t gives the 64-bit map value the width of a pointer before the cast.
  return ZcDbObjectId::fromStub(reinterpret_cast<kxp::DbStub*>(static_cast<std::intptr_t>(value)));
}

// The maps hash into a fixed number of buckets unless told otherwise: in a
// drawing of thousands of rules every look-up would walk a long chain. A
// table is widened to about twice its entries before it holds more entries
// than buckets. Nothing reads these maps in their own order (the lists
// below sort by id), so re-bucketing changes no answer.
template <class Map>
void KeepBucketsAhead(Map& map) {
  const UINT size = map.GetHashTableSize();
  if (static_cast<UINT>(map.GetCount()) < size) return;
  map.InitHashTable(2 * size + 1, TRUE);
}

}  // namespace

// The 10 is how many map nodes are allocated at a time; it limits neither entries nor buckets.
KxTcObDataCache::tagDocData::tagDocData()
    : rules(10), signs(10), ruleByLinetype(10), linetypeByRule(10) {
  ruleByLinetype.InitHashTable(17);
  linetypeByRule.InitHashTable(17);
}

// The rule and sign maps hold bare pointers, and RemoveAll would free just the nodes, so each copy
// is deleted first. The link maps hold plain integers and need no such loop.
KxTcObDataCache::tagDocData::~tagDocData() {
  void* key = nullptr;
  CTpDataRule* rule = nullptr;
  for (POSITION pos = rules.GetStartPosition(); pos != nullptr;) {
    // GetNextAssoc moves pos on before the copy is deleted.
    rules.GetNextAssoc(pos, key, rule);
    delete rule;
  }
  rules.RemoveAll();
  CTpDataTrait* sign = nullptr;
  for (POSITION pos = signs.GetStartPosition(); pos != nullptr;) {
    signs.GetNextAssoc(pos, key, sign);
    delete sign;
  }
  signs.RemoveAll();
}

KxTcObDataCache::KxTcObDataCache() : m_docs(10) { m_docs.InitHashTable(17); }

// Frees the drawings that were not unloaded before; deleting their data also deletes the copies in
// it.
KxTcObDataCache::~KxTcObDataCache() {
  const ZcDbDatabase* db = nullptr;
  tagDocData* data = nullptr;
  for (POSITION pos = m_docs.GetStartPosition(); pos != nullptr;) {
    m_docs.GetNextAssoc(pos, db, data);
    delete data;
  }
  m_docs.RemoveAll();
}

KxTcObDataCache::tagDocData* KxTcObDataCache::entry(const ZcDbDatabase* db) const {
  tagDocData* data = nullptr;
  // Lookup, unlike operator[], does not add an empty entry when the drawing is unknown.
  return m_docs.Lookup(db, data) ? data : nullptr;
}

void KxTcObDataCache::putRule(tagDocData& data, const ZcDbObjectId& id, const CTpDataRule& rule) {
  // Copying before the old value is deleted keeps this correct even if `rule` refers to the cached
  // copy being replaced.
  CTpDataRule* copy = new CTpDataRule(rule);
  KeepBucketsAhead(data.rules);
  // For a new id operator[] adds a null pointer, which delete accepts. For a known id the old copy
  // dies here, and with it any pointer GetDataRule gave out for it.
  CTpDataRule*& slot = data.rules[CacheKeyOf(id)];
  delete slot;
  slot = copy;
}

void KxTcObDataCache::putSign(tagDocData& data, const ZcDbObjectId& id, const CTpDataTrait& sign) {
  // Copied first for the same reason as in putRule.
  CTpDataTrait* copy = new CTpDataTrait(sign);
  KeepBucketsAhead(data.signs);
  CTpDataTrait*& slot = data.signs[CacheKeyOf(id)];
  delete slot;
  slot = copy;
}


// --- load and unload ---

void KxTcObDataCache::LoadData(ZcDbDatabase* db) {
  // No drawing (no document open): reading its tables would dereference a
  // null drawing and crash the host.
  if (db == nullptr) return;
  // Loading a drawing again reuses its entry: copies are replaced by id, while copies of objects
  // no longer in the dictionaries stay. UnLoadData first gives a fresh start.
  tagDocData*& slot = m_docs[db];
  if (slot == nullptr) slot = new tagDocData();
  tagDocData& data = *slot;

  ZcDbDictionary* nod = nullptr;
  // The entry already exists at this point, so a drawing whose dictionary cannot be opened still
  // counts as loaded, just without data from it.
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectId topoId;
  // "Topo" and "Geoline" are independent and optional: if one is missing, the other is still read.
  if (ZcDbDictionary* topo = OpenEntry<ZcDbDictionary>(nod, L"Topo", topoId)) {
    ZcDbObjectId id;
    if (topo->getAt(L"Rule", id) == Zcad::eOk) {
      data.ruleDictionaryId = id;
      ForEachEntry<KxDbRule>(id, [this, &data](const KxDbRule* rule) {
        putRule(data, rule->objectId(), rule->rule());
        const ZcDbObjectId linetype = rule->linetypeId();
        // The link call looks the entry up by database, which works because the slot was filled
        // before this loop. Unlike addCopy, loading skips a rule without a valid line type.
        if (linetype.isValid()) setLinkRuleAndLinetype(rule->objectId(), linetype, rule->database());
      });
    }
    if (topo->getAt(L"Sign", id) == Zcad::eOk) {
      data.signDictionaryId = id;
      ForEachEntry<KxDbTrait>(id, [&data](const KxDbTrait* sign) {
        putSign(data, sign->objectId(), sign->sign());
      });
    }
    topo->close();
  }
  ZcDbObjectId geolineId;
  if (ZcDbDictionary* geoline = OpenEntry<ZcDbDictionary>(nod, L"Geoline", geolineId)) {
    // Recorded even when the dictionary has no "Setting" record.
    data.settingDictionaryId = geolineId;
    ZcDbObjectId recordId;
    if (geoline->getAt(L"Setting", recordId) == Zcad::eOk) readSetting(data, recordId);
    geoline->close();
  }
  nod->close();
}

// The "Setting" record: pairs of a name (group 1) and its value. Nothing of
// it counts unless its "version" is 2.
void KxTcObDataCache::readSetting(tagDocData& data, const ZcDbObjectId& recordId) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, recordId, ZcDb::kForRead) != Zcad::eOk) return;
  const ZcDbXrecord* record = ZcDbXrecord::cast(obj);
  resbuf* list = nullptr;
  // rbChain returns a list that the caller owns. That is why the object can be closed before the
  // list is read, and why the list is released at the end.
  if (record != nullptr) record->rbChain(&list);
  obj->close();
  if (list == nullptr) return;
  auto isName = [](const resbuf* rb, const wchar_t* name) {
    // Names match without regard to case; the null test guards a string item that carries no text.
    return rb->restype == 1 && rb->resval.rstring != nullptr && CString(rb->resval.rstring).CompareNoCase(name) == 0;
  };
  bool current = false;
  // The version is looked for in a pass of its own, so it governs the values wherever it stands in
  // the list. The first "version" followed by a group 90 item decides.
  for (const resbuf* rb = list; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext) {
    if (isName(rb, L"version") && rb->rbnext->restype == 90) {
      current = rb->rbnext->resval.rlong == 2;
      break;
    }
  }
  if (current) {
    tagDocData& o = data;
    // Moves one item at a time, not two, so an unexpected item cannot put names and values out of
    // step. The loop ends before the last item, which has no value after it.
    for (const resbuf* rb = list; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext) {
      if (rb->restype != 1) continue;
      const resbuf* value = rb->rbnext;
      // Only 1 means on: 0, 2 and -1 all store 0. A name whose value has the wrong group is
      // ignored, and an option that is not found keeps its current value.
      if (isName(rb, L"bUseAngleMin") && value->restype == 90) o.bUseAngleMin = value->resval.rlong == 1 ? 1 : 0;
      else if (isName(rb, L"dAngleMin") && value->restype == 40) o.dAngleMin = value->resval.rreal;
      else if (isName(rb, L"bUseDistMin") && value->restype == 90) o.bUseDistMin = value->resval.rlong == 1 ? 1 : 0;
      else if (isName(rb, L"dDistMin") && value->restype == 40) o.dDistMin = value->resval.rreal;
      else if (isName(rb, L"nCountSubObj") && value->restype == 90) o.nCountSubObj = value->resval.rlong;
    }
  }
  zcutRelRb(list);
}

// An unknown drawing is ignored. Pointers that GetDataRule or GetDataTrait returned for this
// drawing must not be used afterwards.
void KxTcObDataCache::UnLoadData(ZcDbDatabase* db) {
  tagDocData* data = entry(db);
  if (data == nullptr) return;
  // RemoveKey frees only the map node, so the data has to be deleted separately.
  delete data;  // with its copies
  m_docs.RemoveKey(db);
}

// --- copies ---

void KxTcObDataCache::AddData(const KxDbRule* rule) { addCopy(rule); }

void KxTcObDataCache::AddData(const KxDbTrait* sign) { addCopy(sign); }

// Files the copy under the rule's own database, so a rule outside any loaded drawing is left out.
// It can be const, and so serve GetDataRule, because it changes the drawing's data and not the
// cache's own members.
void KxTcObDataCache::addCopy(const KxDbRule* rule) const {
  if (rule == nullptr) return;
  tagDocData* data = entry(rule->database());
  if (data == nullptr) return;
  putRule(*data, rule->objectId(), rule->rule());
  // The rule is linked to its line type whatever it is; the result is not
  // needed.
  link(*data, rule->objectId(), rule->linetypeId());
}

void KxTcObDataCache::addCopy(const KxDbTrait* sign) const {
  if (sign == nullptr) return;
  tagDocData* data = entry(sign->database());
  if (data == nullptr) return;
  putSign(*data, sign->objectId(), sign->sign());
}

// Returns 1 and a pointer to the cached copy, or 0 with `rule` untouched. The cache owns the copy:
// do not delete it, and do not keep it past an AddData of the same rule or an UnLoadData.
int KxTcObDataCache::GetDataRule(CTpDataRule*& rule, const ZcDbObjectId& ruleId, const ZcDbDatabase* db) const {
  tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  CTpDataRule* copy = nullptr;
  if (!data->rules.Lookup(CacheKeyOf(ruleId), copy)) {
    KxDbRule* opened = nullptr;
    if (ruleId.isNull() || zcdbOpenObject(opened, ruleId, ZcDb::kForRead) != Zcad::eOk) return 0;
    // Stores the copy for later calls and also links the rule with its line type. The look-up is
    // then repeated because the copy goes to the rule's own drawing, which need not be `db`.
    addCopy(opened);
    opened->close();
    if (!data->rules.Lookup(CacheKeyOf(ruleId), copy)) return 0;  // a rule of another drawing
  }
  rule = copy;
  return 1;
}

// Follows the same steps and ownership rule as GetDataRule, but a sign has no line type to link.
int KxTcObDataCache::GetDataTrait(CTpDataTrait*& sign, const ZcDbObjectId& signId, const ZcDbDatabase* db) const {
  tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  CTpDataTrait* copy = nullptr;
  if (!data->signs.Lookup(CacheKeyOf(signId), copy)) {
    KxDbTrait* opened = nullptr;
    if (signId.isNull() || zcdbOpenObject(opened, signId, ZcDb::kForRead) != Zcad::eOk) return 0;
    addCopy(opened);
    opened->close();
    if (!data->signs.Lookup(CacheKeyOf(signId), copy)) return 0;
  }
  sign = copy;
  return 1;
}

// --- links ---

int KxTcObDataCache::getRuleIdByLinetypeId(ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId,
                                           const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  INT64 linked = 0;
  // The output id is written only on success, so the caller's value survives a 0.
  if (!data->ruleByLinetype.Lookup(CacheLinkOf(linetypeId), linked)) return 0;
  ruleId = CacheIdOfLink(linked);
  return 1;
}

int KxTcObDataCache::getLineTypeIdByRuleId(ZcDbObjectId& linetypeId, const ZcDbObjectId& ruleId,
                                           const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  INT64 linked = 0;
  if (!data->linetypeByRule.Lookup(CacheLinkOf(ruleId), linked)) return 0;
  linetypeId = CacheIdOfLink(linked);
  return 1;
}

// Returns kNoEntry for a drawing that is not loaded, and otherwise the result of link().
Zcad::ErrorStatus KxTcObDataCache::setLinkRuleAndLinetype(const ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId,
                                                          const ZcDbDatabase* db) {
  tagDocData* data = entry(db);
  if (data == nullptr) return kNoEntry;
  return link(*data, ruleId, linetypeId);
}

Zcad::ErrorStatus KxTcObDataCache::link(tagDocData& data, const ZcDbObjectId& ruleId,
                                        const ZcDbObjectId& linetypeId) {
  // PLookup tests for a key without adding it.
  const bool linetypeLinked = data.ruleByLinetype.PLookup(CacheLinkOf(linetypeId)) != nullptr;
  const bool ruleLinked = data.linetypeByRule.PLookup(CacheLinkOf(ruleId)) != nullptr;
  // Refused only when both ids already have a partner, whether or not it is each other. With one
  // side free both maps are written: after R1-L1, linking R2-L1 makes L1 answer R2, yet R1 still
  // answers L1. The two maps therefore need not mirror each other.
  if (linetypeLinked && ruleLinked) return Zcad::eDuplicateKey;
  // A former partner of either id keeps its own entry in the opposite map.
  KeepBucketsAhead(data.ruleByLinetype);
  KeepBucketsAhead(data.linetypeByRule);
  data.ruleByLinetype[CacheLinkOf(linetypeId)] = CacheLinkOf(ruleId);
  data.linetypeByRule[CacheLinkOf(ruleId)] = CacheLinkOf(linetypeId);
  return Zcad::eOk;
}

int KxTcObDataCache::isLinetypeAssocWithRule(ZcDbObjectId linetypeId, const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  return data != nullptr && data->ruleByLinetype.PLookup(CacheLinkOf(linetypeId)) != nullptr ? 1 : 0;
}

// --- simplification options ---

int KxTcObDataCache::isGraphOptimizeByAngle(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->bUseAngleMin : 0;
}

void KxTcObDataCache::setGraphOptimizeByAngle(ZcDbDatabase* db, int use) {
  // Stored as given; the reduction to 0 or 1 happens only when the record is read.
  if (tagDocData* data = entry(db)) data->bUseAngleMin = use;
}

double KxTcObDataCache::getValueGraphOptimizeByAngle(ZcDbDatabase* db, bool radians) {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0.0;
  const double degrees = data->dAngleMin;
  // The angle is kept in degrees. In radians it is brought into one turn, so a stored 450 gives
  // about 1.571, the same as 90; in degrees it comes back as 450.
  return radians ? Reduce(degrees * std::numbers::pi / 180.0, kTwoPi) : degrees;
}

void KxTcObDataCache::setValueGraphOptimizeByAngle(ZcDbDatabase* db, const double& value, bool radians) {
  tagDocData* data = entry(db);
  if (data == nullptr) return;
  // Only a value in radians is reduced to one turn: -pi/2 is stored as 270, while -90 given in
  // degrees stays -90.
  data->dAngleMin = radians ? Reduce(value * 180.0 / std::numbers::pi, 360.0) : value;
}

int KxTcObDataCache::isGraphOptimizeByDistance(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->bUseDistMin : 0;
}

void KxTcObDataCache::setGraphOptimizeByDistance(ZcDbDatabase* db, int use) {
  if (tagDocData* data = entry(db)) data->bUseDistMin = use;
}

double KxTcObDataCache::getValueGraphOptimizeByDistance(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->dDistMin : 0.0;
}

void KxTcObDataCache::setValueGraphOptimizeByDistance(ZcDbDatabase* db, const double& value) {
  if (tagDocData* data = entry(db)) data->dDistMin = value;
}

int KxTcObDataCache::getMaxElements(ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->nCountSubObj : 0;
}

// Reads the working drawing, not a given one. Without an entry `options` stays as it came, so the
// caller should fill it beforehand.
void KxTcObDataCache::getOptionsPolylineParam(tagPolylineParamOptions& options) const {
  const tagDocData* data = entry(WorkingDatabase());
  if (data == nullptr) return;
  options.bUseAngleMin = data->bUseAngleMin;
  options.dAngleMin = data->dAngleMin;
  options.bUseDistMin = data->bUseDistMin;
  options.dDistMin = data->dDistMin;
  options.nCountSubObj = data->nCountSubObj;
}

// Replaces all five options of the working drawing at once, without range checks. To change one,
// get the set first and alter it.
void KxTcObDataCache::setOptionsPolylineParam(const tagPolylineParamOptions& options) const {
  tagDocData* data = entry(WorkingDatabase());
  if (data == nullptr) return;
  data->bUseAngleMin = options.bUseAngleMin;
  data->dAngleMin = options.dAngleMin;
  data->bUseDistMin = options.bUseDistMin;
  data->dDistMin = options.dDistMin;
  data->nCountSubObj = options.nCountSubObj;
}

// --- line view and view state ---

void KxTcObDataCache::setLineView(int view) {
  // A view outside 1 to 4 is ignored, and the current one stays.
  if (view < 1 || view > 4) return;
  if (tagDocData* data = entry(WorkingDatabase())) data->lineView = view;
}

int KxTcObDataCache::getLineView() const {
  const tagDocData* data = entry(WorkingDatabase());
  // setLineView never stores the 0 returned here for a drawing without an entry.
  return data != nullptr ? data->lineView : 0;
}

int KxTcObDataCache::isSwitchedLayout(ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->switchedLayout : 0;
}

void KxTcObDataCache::setSwitchedLayout(ZcDbDatabase* db, int switched) {
  if (tagDocData* data = entry(db)) data->switchedLayout = switched;
}

ZcGeVector3d KxTcObDataCache::lastViewDir(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  // Without an entry the answer is the Z axis, so the caller still gets a usable direction.
  return data != nullptr ? data->lastViewDir : ZcGeVector3d::kZAxis;
}

void KxTcObDataCache::setLastViewDir(ZcDbDatabase* db, const ZcGeVector3d& direction) {
  if (tagDocData* data = entry(db)) data->lastViewDir = direction;
}

// --- names ---

void KxTcObDataCache::getRuleList(CStringArray& names, const ZcDbDatabase* db) const {
  // Cleared before the look-up, so a drawing that is not loaded gives an empty list and not the
  // caller's old names.
  names.RemoveAll();
  const tagDocData* data = entry(db);
  if (data == nullptr) return;
  // In the order of the rule objects (their creation order): the map's own
  // order follows the slot addresses and would change from run to run.
  std::vector<std::pair<ZcDbObjectId, const CTpDataRule*>> ordered;
  ordered.reserve(static_cast<std::size_t>(data->rules.GetCount()));
  void* key = nullptr;
  CTpDataRule* rule = nullptr;
  for (POSITION pos = data->rules.GetStartPosition(); pos != nullptr;) {
    data->rules.GetNextAssoc(pos, key, rule);
    // Holds a pointer to the cached copy, which is enough because the vector does not outlive this
    // call.
    ordered.emplace_back(CacheIdOfKey(key), rule);
  }
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Rules that share a name are each listed.
  for (const auto& entryOf : ordered) names.Add(entryOf.second->GetName());
}

// Matches without regard to case. An empty name, an unloaded drawing or no match returns 0 and
// leaves ruleId alone. Only cached rules are searched; none is opened.
int KxTcObDataCache::getRuleID(const wchar_t* name, ZcDbObjectId& ruleId, const ZcDbDatabase* db) const {
  if (name == nullptr || *name == L'\0') return 0;
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  // The first matching rule object in creation order.
  ZcDbObjectId found;
  void* key = nullptr;
  CTpDataRule* rule = nullptr;
  for (POSITION pos = data->rules.GetStartPosition(); pos != nullptr;) {
    data->rules.GetNextAssoc(pos, key, rule);
    const ZcDbObjectId id = CacheIdOfKey(key);
    // The whole map is walked because its order is not that of the ids. Of several rules with the
    // same name the lowest id wins, which is also the first of them in getRuleList.
    if (rule->GetName().CompareNoCase(name) == 0 && (found.isNull() || id < found)) found = id;
  }
  if (found.isNull()) return 0;
  ruleId = found;
  return 1;
}
