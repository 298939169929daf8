#include "KxGoDatabaseReactor.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologySite.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"

#include <KxDbAlignment.h>
#include <KxDbProfileView.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>

#include <db/Database.h>
#include <rx/ZcRxClass.h>

#include <algorithm>

namespace {

// Re-runs the analysis of the site of an element or borehole.
void GoReactorAnalyse(const ZcDbObjectId& siteId) {
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  site->analysis();
  site->close();
}

// The site of an element or borehole; null for any other class.
ZcDbObjectId GoReactorSiteOf(const ZcDbObject* object) {
  if (object->isA() == KxDbGeologyBorehole::desc())
    return static_cast<const KxDbGeologyBorehole*>(object)->geologySiteId();
  if (object->isA() == KxDbGeologyElement::desc())
    return static_cast<const KxDbGeologyElement*>(object)->geologySiteId();
  return ZcDbObjectId::kNull;
}

// The geology source data of the base object shown by a profile view (its
// alignment) or a section view (its sample line); null when none.
ZcDbObjectId GoReactorViewSourceData(const ZcDbObject* view) {
  ZcDbObjectId base;
  if (view->isA() == KxDbProfileView::desc()) base = static_cast<const KxDbProfileView*>(view)->alignmentId();
  else if (view->isA() == KxDbSectionView::desc()) base = static_cast<const KxDbSectionView*>(view)->sampleLineId();
  ZcDbObject* object = nullptr;
  if (base.isNull() || zcdbOpenObject(object, base, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId data;
  if (const KxDbAlignment* alignment = KxDbAlignment::cast(object)) data = alignment->geologyExtendedDataId();
  else if (const KxDbSampleLine* line = KxDbSampleLine::cast(object)) data = line->geologyExtendedDataId();
  object->close();
  return data;
}

// A profile or section view changed: the section built on its base object's
// source data is redrawn, with the section switch off meanwhile. The source
// data names its section with its own work; until then there is nothing to
// redraw.
void GoReactorViewChanged(const ZcDbObject* view) {
  kxgo::SwitchOff quiet(kxgo::switches().section);
  KxDbGeologyExtendedData* data = nullptr;
  if (zcdbOpenObject(data, GoReactorViewSourceData(view), ZcDb::kForRead) != Zcad::eOk) return;
  data->close();
}

bool GoReactorIsView(const ZcDbObject* object) {
  return object->isA() == KxDbProfileView::desc() || object->isA() == KxDbSectionView::desc();
}

}  // namespace

KxGoDatabaseReactor::~KxGoDatabaseReactor() { detachAll(); }

void KxGoDatabaseReactor::attach(ZcDbDatabase* db) {
  if (db == nullptr || isAttached(db)) return;
  db->addReactor(this);
  m_databases.push_back(db);
}

void KxGoDatabaseReactor::detach(ZcDbDatabase* db) {
  const auto it = std::find(m_databases.begin(), m_databases.end(), db);
  if (it == m_databases.end()) return;
  m_databases.erase(it);
  db->removeReactor(this);
}

void KxGoDatabaseReactor::detachAll() {
  while (!m_databases.empty()) detach(m_databases.back());
}

bool KxGoDatabaseReactor::isAttached(const ZcDbDatabase* db) const {
  return std::find(m_databases.begin(), m_databases.end(), db) != m_databases.end();
}

void KxGoDatabaseReactor::goodbye(const ZcDbDatabase* db) { detach(const_cast<ZcDbDatabase*>(db)); }

void KxGoDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr || kxgo::switches().reactor == 0) return;
  const ZcDbObjectId site = GoReactorSiteOf(object);
  if (!site.isNull()) GoReactorAnalyse(site);
}

void KxGoDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr || kxgo::switches().reactor == 0 || object->isErased()) return;
  if (GoReactorIsView(object)) return GoReactorViewChanged(object);
  const ZcDbObjectId site = GoReactorSiteOf(object);
  if (site.isNull()) return;
  GoReactorAnalyse(site);
  if (object->isA() == KxDbGeologyBorehole::desc()) {
    if (KxGoUpdateBoreholeFormFunc form = kxgo::callbacks().boreholeForm; form != nullptr) form(object->objectId());
    // Sections built on the borehole need recalculating; section lines
    // through it follow its mouth.
    const ZcDbObjectIdArray sources = static_cast<const KxDbGeologyBorehole*>(object)->extendedDataArray();
    for (int i = 0; i < sources.length(); ++i) {
      KxDbGeologyExtendedData* data = nullptr;
      if (zcdbOpenObject(data, sources[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      data->setIsNeedRecalculateSection(1);
      const bool onLine = data->sampleObjectType() == 0;
      const ZcDbObjectId lineId = data->sampleObjectId();
      data->close();
      KxDbGeologySampleLine* line = nullptr;
      if (!onLine || zcdbOpenObject(line, lineId, ZcDb::kForWrite) != Zcad::eOk) continue;
      line->updateLine();
      line->close();
    }
  }
}

void KxGoDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject* object, bool erased) {
  if (object == nullptr || kxgo::switches().reactor == 0) return;
  if (GoReactorIsView(object)) return GoReactorViewChanged(object);
  if (!erased) return;
  const ZcDbObjectId site = GoReactorSiteOf(object);
  if (!site.isNull()) GoReactorAnalyse(site);
}
