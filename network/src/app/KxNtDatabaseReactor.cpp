#include "KxNtDatabaseReactor.h"

#include "KxDbNet.h"
#include "KxDbNetworkLabel.h"

#include <db/Database.h>

#include <algorithm>

namespace {

// Sets a switch to 1 when it goes out of scope, also on an exception.
struct SwitchOnAtExit {
  int& value;
  ~SwitchOnAtExit() { value = 1; }
};

}  // namespace

KxNtDatabaseReactor::~KxNtDatabaseReactor() { detachAll(); }

int& KxNtDatabaseReactor::networkSwitch() {
  static int active = 1;
  return active;
}

int& KxNtDatabaseReactor::labelSwitch() {
  static int active = 1;
  return active;
}

void KxNtDatabaseReactor::attach(ZcDbDatabase* db) {
  if (db == nullptr || isAttached(db)) return;
  db->addReactor(this);
  m_databases.push_back(db);
}

void KxNtDatabaseReactor::detach(ZcDbDatabase* db) {
  const auto it = std::find(m_databases.begin(), m_databases.end(), db);
  if (it == m_databases.end()) return;
  m_databases.erase(it);
  db->removeReactor(this);
}

void KxNtDatabaseReactor::detachAll() {
  while (!m_databases.empty()) detach(m_databases.back());
}

bool KxNtDatabaseReactor::isAttached(const ZcDbDatabase* db) const {
  return std::find(m_databases.begin(), m_databases.end(), db) != m_databases.end();
}

void KxNtDatabaseReactor::goodbye(const ZcDbDatabase* db) { detach(const_cast<ZcDbDatabase*>(db)); }

void KxNtDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr || !object->isKindOf(KxDbNet::desc())) return;
  const_cast<KxDbNet*>(static_cast<const KxDbNet*>(object))->appendStyleReferences();
}

void KxNtDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr || networkSwitch() == 0) return;
  if (object->isA() == KxDbNet::desc()) {
    auto* net = const_cast<KxDbNet*>(static_cast<const KxDbNet*>(object));
    labelSwitch() = 0;
    SwitchOnAtExit restore{labelSwitch()};
    const KxDbNetworkLabelSet* set = net->labelSet();
    const ZcDbObjectIdArray labels = set->getLabelsArray();
    const ZcDbObjectIdArray references = set->getReferencesArray();
    for (int i = 0; i < labels.length(); ++i) {
      KxDbNetworkLabel* label = nullptr;
      if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      label->updateLabelByObject(net);
      label->close();
    }
    for (int i = 0; i < references.length(); ++i) {
      KxDbNetworkLabel* label = nullptr;
      if (zcdbOpenObject(label, references[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      label->updateLabelByReference(net);
      label->close();
    }
    return;
  }
  if (object->isA() != KxDbNetworkLabel::desc() || labelSwitch() != 1) return;
  auto* label = const_cast<KxDbNetworkLabel*>(static_cast<const KxDbNetworkLabel*>(object));
  if (label->upgradeOpen() != Zcad::eOk) return;
  // The label's own notice of this update (sent when it goes back to read)
  // would run this branch again, without end for a crossing label (a stack
  // overflow): the label switch is off meanwhile, and on again afterwards.
  labelSwitch() = 0;
  SwitchOnAtExit restore{labelSwitch()};
  KxDbNet* net = nullptr;
  // The label goes back to the open mode it had: left upgraded, it stays
  // open for write after its notification, and every later open of it
  // fails (eWasOpenForWrite).
  if (zcdbOpenObject(net, label->labeledObject(), ZcDb::kForRead) == Zcad::eOk) {
    label->updateLabelByObject(net);
    net->close();
  }
  label->downgradeOpen();
}

void KxNtDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject*, bool) {}
