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

ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Opens the object under a dictionary key for read as T; null otherwise.
template <class T>
T* OpenEntry(const ZcDbDictionary* dict, const wchar_t* key, ZcDbObjectId& id) {
  id = ZcDbObjectId::kNull;
  if (dict->getAt(key, id) != Zcad::eOk) return nullptr;
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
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
    if (it->getObject(obj, ZcDb::kForRead) != Zcad::eOk) continue;
    if (const T* typed = T::cast(obj)) fn(typed);
    obj->close();
  }
  delete it;
  dict->close();
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Reduce(double value, double period) {
  double r = std::fmod(value, period);
  if (r < 0.0) r += period;
  return r;
}

}  // namespace

KxTcObDataCache::KxTcObDataCache() = default;

KxTcObDataCache::~KxTcObDataCache() = default;

KxTcObDataCache::tagDocData* KxTcObDataCache::entry(const ZcDbDatabase* db) const {
  auto it = m_docs.find(db);
  return it != m_docs.end() ? it->second.get() : nullptr;
}

bool KxTcObDataCache::hasEntry(const ZcDbDatabase* db) const { return entry(db) != nullptr; }

// --- load and unload ---

void KxTcObDataCache::LoadData(ZcDbDatabase* db) {
  if (db == nullptr) return;
  std::unique_ptr<tagDocData>& slot = m_docs[db];
  if (!slot) slot = std::make_unique<tagDocData>();
  tagDocData& data = *slot;

  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectId topoId;
  if (ZcDbDictionary* topo = OpenEntry<ZcDbDictionary>(nod, L"Topo", topoId)) {
    ZcDbObjectId id;
    if (topo->getAt(L"Rule", id) == Zcad::eOk) {
      data.ruleDictionaryId = id;
      ForEachEntry<KxDbRule>(id, [this, &data](const KxDbRule* rule) {
        data.rules[rule->objectId()] = std::make_unique<CTpDataRule>(rule->rule());
        const ZcDbObjectId linetype = rule->linetypeId();
        if (linetype.isValid()) setLinkRuleAndLinetype(rule->objectId(), linetype, rule->database());
      });
    }
    if (topo->getAt(L"Sign", id) == Zcad::eOk) {
      data.signDictionaryId = id;
      ForEachEntry<KxDbTrait>(id, [&data](const KxDbTrait* sign) {
        data.signs[sign->objectId()] = std::make_unique<CTpDataTrait>(sign->sign());
      });
    }
    topo->close();
  }
  ZcDbObjectId geolineId;
  if (ZcDbDictionary* geoline = OpenEntry<ZcDbDictionary>(nod, L"Geoline", geolineId)) {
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
  if (record != nullptr) record->rbChain(&list);
  obj->close();
  if (list == nullptr) return;
  auto isName = [](const resbuf* rb, const wchar_t* name) {
    return rb->restype == 1 && rb->resval.rstring != nullptr && CString(rb->resval.rstring).CompareNoCase(name) == 0;
  };
  bool current = false;
  for (const resbuf* rb = list; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext) {
    if (isName(rb, L"version") && rb->rbnext->restype == 90) {
      current = rb->rbnext->resval.rlong == 2;
      break;
    }
  }
  if (current) {
    tagPolylineParamOptions& o = data.options;
    for (const resbuf* rb = list; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext) {
      if (rb->restype != 1) continue;
      const resbuf* value = rb->rbnext;
      if (isName(rb, L"bUseAngleMin") && value->restype == 90) o.bUseAngleMin = value->resval.rlong == 1 ? 1 : 0;
      else if (isName(rb, L"dAngleMin") && value->restype == 40) o.dAngleMin = value->resval.rreal;
      else if (isName(rb, L"bUseDistMin") && value->restype == 90) o.bUseDistMin = value->resval.rlong == 1 ? 1 : 0;
      else if (isName(rb, L"dDistMin") && value->restype == 40) o.dDistMin = value->resval.rreal;
      else if (isName(rb, L"nCountSubObj") && value->restype == 90) o.nCountSubObj = value->resval.rlong;
    }
  }
  zcutRelRb(list);
}

void KxTcObDataCache::UnLoadData(ZcDbDatabase* db) { m_docs.erase(db); }

// --- copies ---

void KxTcObDataCache::AddData(const KxDbRule* rule) { addCopy(rule); }

void KxTcObDataCache::AddData(const KxDbTrait* sign) { addCopy(sign); }

void KxTcObDataCache::addCopy(const KxDbRule* rule) const {
  if (rule == nullptr) return;
  tagDocData* data = entry(rule->database());
  if (data == nullptr) return;
  data->rules[rule->objectId()] = std::make_unique<CTpDataRule>(rule->rule());
  // Only a valid line type is linked: a rule without one would otherwise be
  // answered for the null id and hand the null id out as its line type,
  // which copies and conversions would then give to their entities.
  const ZcDbObjectId linetype = rule->linetypeId();
  if (linetype.isValid()) link(*data, rule->objectId(), linetype);
}

void KxTcObDataCache::addCopy(const KxDbTrait* sign) const {
  if (sign == nullptr) return;
  tagDocData* data = entry(sign->database());
  if (data == nullptr) return;
  data->signs[sign->objectId()] = std::make_unique<CTpDataTrait>(sign->sign());
}

int KxTcObDataCache::GetDataRule(CTpDataRule*& rule, const ZcDbObjectId& ruleId, const ZcDbDatabase* db) const {
  tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  auto it = data->rules.find(ruleId);
  if (it == data->rules.end()) {
    KxDbRule* opened = nullptr;
    if (ruleId.isNull() || zcdbOpenObject(opened, ruleId, ZcDb::kForRead) != Zcad::eOk) return 0;
    addCopy(opened);
    opened->close();
    it = data->rules.find(ruleId);
    if (it == data->rules.end()) return 0;  // a rule of another drawing
  }
  rule = it->second.get();
  return 1;
}

int KxTcObDataCache::GetDataTrait(CTpDataTrait*& sign, const ZcDbObjectId& signId, const ZcDbDatabase* db) const {
  tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  auto it = data->signs.find(signId);
  if (it == data->signs.end()) {
    KxDbTrait* opened = nullptr;
    if (signId.isNull() || zcdbOpenObject(opened, signId, ZcDb::kForRead) != Zcad::eOk) return 0;
    addCopy(opened);
    opened->close();
    it = data->signs.find(signId);
    if (it == data->signs.end()) return 0;
  }
  sign = it->second.get();
  return 1;
}

// --- links ---

int KxTcObDataCache::getRuleIdByLinetypeId(ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId,
                                           const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  auto it = data->ruleByLinetype.find(linetypeId);
  if (it == data->ruleByLinetype.end()) return 0;
  ruleId = it->second;
  return 1;
}

int KxTcObDataCache::getLineTypeIdByRuleId(ZcDbObjectId& linetypeId, const ZcDbObjectId& ruleId,
                                           const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  auto it = data->linetypeByRule.find(ruleId);
  if (it == data->linetypeByRule.end()) return 0;
  linetypeId = it->second;
  return 1;
}

Zcad::ErrorStatus KxTcObDataCache::setLinkRuleAndLinetype(const ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId,
                                                          const ZcDbDatabase* db) {
  tagDocData* data = entry(db);
  if (data == nullptr) return kNoEntry;
  return link(*data, ruleId, linetypeId);
}

Zcad::ErrorStatus KxTcObDataCache::link(tagDocData& data, const ZcDbObjectId& ruleId,
                                        const ZcDbObjectId& linetypeId) {
  const bool linetypeLinked = data.ruleByLinetype.count(linetypeId) != 0;
  const bool ruleLinked = data.linetypeByRule.count(ruleId) != 0;
  if (linetypeLinked && ruleLinked) return Zcad::eDuplicateKey;
  // A former partner of either id keeps its own entry in the opposite map.
  data.ruleByLinetype[linetypeId] = ruleId;
  data.linetypeByRule[ruleId] = linetypeId;
  return Zcad::eOk;
}

int KxTcObDataCache::isLinetypeAssocWithRule(ZcDbObjectId linetypeId, const ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  return data != nullptr && data->ruleByLinetype.count(linetypeId) != 0 ? 1 : 0;
}

// --- simplification options ---

int KxTcObDataCache::isGraphOptimizeByAngle(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->options.bUseAngleMin : 0;
}

void KxTcObDataCache::setGraphOptimizeByAngle(ZcDbDatabase* db, int use) {
  if (tagDocData* data = entry(db)) data->options.bUseAngleMin = use;
}

double KxTcObDataCache::getValueGraphOptimizeByAngle(ZcDbDatabase* db, bool radians) {
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0.0;
  const double degrees = data->options.dAngleMin;
  return radians ? Reduce(degrees * std::numbers::pi / 180.0, kTwoPi) : degrees;
}

void KxTcObDataCache::setValueGraphOptimizeByAngle(ZcDbDatabase* db, const double& value, bool radians) {
  tagDocData* data = entry(db);
  if (data == nullptr) return;
  data->options.dAngleMin = radians ? Reduce(value * 180.0 / std::numbers::pi, 360.0) : value;
}

int KxTcObDataCache::isGraphOptimizeByDistance(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->options.bUseDistMin : 0;
}

void KxTcObDataCache::setGraphOptimizeByDistance(ZcDbDatabase* db, int use) {
  if (tagDocData* data = entry(db)) data->options.bUseDistMin = use;
}

double KxTcObDataCache::getValueGraphOptimizeByDistance(ZcDbDatabase* db) {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->options.dDistMin : 0.0;
}

void KxTcObDataCache::setValueGraphOptimizeByDistance(ZcDbDatabase* db, const double& value) {
  if (tagDocData* data = entry(db)) data->options.dDistMin = value;
}

int KxTcObDataCache::getMaxElements(ZcDbDatabase* db) const {
  const tagDocData* data = entry(db);
  return data != nullptr ? data->options.nCountSubObj : 0;
}

void KxTcObDataCache::getOptionsPolylineParam(tagPolylineParamOptions& options) const {
  if (const tagDocData* data = entry(WorkingDatabase())) options = data->options;
}

void KxTcObDataCache::setOptionsPolylineParam(const tagPolylineParamOptions& options) const {
  if (tagDocData* data = entry(WorkingDatabase())) data->options = options;
}

// --- line view and view state ---

void KxTcObDataCache::setLineView(int view) {
  if (view < 1 || view > 4) return;
  if (tagDocData* data = entry(WorkingDatabase())) data->lineView = view;
}

int KxTcObDataCache::getLineView() const {
  const tagDocData* data = entry(WorkingDatabase());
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
  return data != nullptr ? data->lastViewDir : ZcGeVector3d::kZAxis;
}

void KxTcObDataCache::setLastViewDir(ZcDbDatabase* db, const ZcGeVector3d& direction) {
  if (tagDocData* data = entry(db)) data->lastViewDir = direction;
}

// --- names ---

void KxTcObDataCache::getRuleList(CStringArray& names, const ZcDbDatabase* db) const {
  names.RemoveAll();
  const tagDocData* data = entry(db);
  if (data == nullptr) return;
  // In the order of the rule objects (their creation order), whatever the
  // hash map's order.
  std::vector<std::pair<ZcDbObjectId, const CTpDataRule*>> ordered;
  ordered.reserve(data->rules.size());
  for (const auto& [id, rule] : data->rules) ordered.emplace_back(id, rule.get());
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, rule] : ordered) names.Add(rule->GetName());
}

int KxTcObDataCache::getRuleID(const wchar_t* name, ZcDbObjectId& ruleId, const ZcDbDatabase* db) const {
  if (name == nullptr || *name == L'\0') return 0;
  const tagDocData* data = entry(db);
  if (data == nullptr) return 0;
  // The first matching rule object in creation order.
  const ZcDbObjectId* found = nullptr;
  for (const auto& [id, rule] : data->rules)
    if (rule->GetName().CompareNoCase(name) == 0 && (found == nullptr || id < *found)) found = &id;
  if (found == nullptr) return 0;
  ruleId = *found;
  return 1;
}
