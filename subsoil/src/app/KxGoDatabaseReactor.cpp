#include "KxGoDatabaseReactor.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySite.h"
#include "KxGoObjectManager.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/CommandLine.h>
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
  ZcDbObjectId data;
  if (view->isA() == KxDbProfileView::desc()) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, static_cast<const KxDbProfileView*>(view)->alignmentId(), ZcDb::kForRead) !=
        Zcad::eOk)
      return data;
    data = alignment->geologyExtendedDataId();
    alignment->close();
  } else if (view->isA() == KxDbSectionView::desc()) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, static_cast<const KxDbSectionView*>(view)->sampleLineId(), ZcDb::kForRead) != Zcad::eOk)
      return data;
    data = line->geologyExtendedDataId();
    line->close();
  }
  return data;
}

// The section switch off for a procedure that redraws sections, and on (1)
// at its end whatever it was before.
class GoSectionQuiet {
public:
  GoSectionQuiet() { kxgo::switches().section = 0; }
  ~GoSectionQuiet() { kxgo::switches().section = 1; }
  GoSectionQuiet(const GoSectionQuiet&) = delete;
  GoSectionQuiet& operator=(const GoSectionQuiet&) = delete;
};

// A geology section view changed: its section and its labels are redrawn.
void GoReactorGeologyViewModified(const KxDbGeologySectionView* view) {
  GoSectionQuiet quiet;
  KxDbGeologySection* section = nullptr;
  if (zcdbOpenObject(section, view->sectionId(), ZcDb::kForWrite) == Zcad::eOk) {
    section->recordGraphicsModified(true);
    section->close();
  }
  const ZcDbObjectIdArray labels = view->labelSet().getLabelsArray();
  for (int i = 0; i < labels.length(); ++i) {
    KxDbGeologyViewLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    label->recordGraphicsModified(true);
    label->close();
  }
}

// A geology section view was erased or came back: its section is redrawn.
void GoReactorGeologyViewErased(const KxDbGeologySectionView* view) {
  GoSectionQuiet quiet;
  KxDbStyleEntity* section = nullptr;
  if (zcdbOpenObject(section, view->sectionId(), ZcDb::kForWrite) != Zcad::eOk) return;
  section->recordGraphicsModified(true);
  section->close();
}

// A profile or section view changed, was erased or came back: the section
// built on its base object's source data is redrawn, with the section
// switch off meanwhile so the section's own row does not run. On a change
// the section is opened as a geological section, otherwise as any styled
// entity.
void GoReactorViewChanged(const ZcDbObject* view, bool modified) {
  GoSectionQuiet quiet;
  KxDbGeologyExtendedData* data = nullptr;
  if (zcdbOpenObject(data, GoReactorViewSourceData(view), ZcDb::kForRead) != Zcad::eOk) return;
  if (modified) {
    KxDbGeologySection* section = nullptr;
    if (zcdbOpenObject(section, data->sectionId(), ZcDb::kForWrite) == Zcad::eOk) {
      section->recordGraphicsModified(true);
      section->close();
    }
  } else {
    KxDbStyleEntity* section = nullptr;
    if (zcdbOpenObject(section, data->sectionId(), ZcDb::kForWrite) == Zcad::eOk) {
      section->recordGraphicsModified(true);
      section->close();
    }
  }
  data->close();
}

// A section changed: a dragged interval boundary is committed, and the
// geology section views and the profile views show it anew.
void GoReactorSectionModified(const ZcDbObject* object) {
  if (kxgo::switches().section == 0) return;
  // A dragged interval boundary goes into its borehole now.
  auto* section = const_cast<KxDbGeologySection*>(static_cast<const KxDbGeologySection*>(object));
  if (section->isBoreholeElementDraging() != 0 && section->upgradeOpen() == Zcad::eOk) {
    section->transformExtendedData();
    section->setBoreholeElementDraging(0);
    section->downgradeOpen();
  }
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  kxgo::updateObjects(KxGo::kObjectSectionView, db);
  if (KxAgObjectManager* alignments = kxagObjectManager(); alignments != nullptr)
    alignments->updateObjects(KxAg::kObjectProfileView, db);
}

// A profile was erased: every section on an alignment that took its ground
// line from it is computed again without it.
void GoReactorProfileErased(const ZcDbObject* profile) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectIdArray sites;
  KxGoObjectManager().getObjectArray(KxGo::kObjectSite, sites, db);
  for (int s = 0; s < sites.length(); ++s) {
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, sites[s], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbObjectIdArray sources;
    site->extendedDataObjectIdArray(sources);
    for (int i = 0; i < sources.length(); ++i) {
      KxDbGeologyExtendedData* data = nullptr;
      if (zcdbOpenObject(data, sources[i], ZcDb::kForRead) != Zcad::eOk) continue;
      if (data->sampleObjectType() != 1 || data->alignmentProfileId().isNull() ||
          data->alignmentProfileId() != profile->objectId() || data->upgradeOpen() != Zcad::eOk) {
        data->close();
        continue;
      }
      const ZcDbObjectId sampleObject = data->sampleObjectId();
      data->setAlignmentProfileId(ZcDbObjectId::kNull);
      KxDbGeologySection* section = nullptr;
      const bool opened = zcdbOpenObject(section, data->sectionId(), ZcDb::kForWrite) == Zcad::eOk;
      data->close();
      if (!opened) continue;
      if (section->analysis(1) != 0) section->createPolygon();
      section->close();
      if (KxGoUpdateProfileListSampleLineFormFunc form = kxgo::callbacks().profileListForm; form != nullptr)
        form(sampleObject);
    }
    site->close();
  }
}

// An alignment or cross-section sample line was erased: its source data of
// the matching kind goes with it (and the section with the source data).
void GoReactorBaseErased(const ZcDbObject* base) {
  ZcDbObjectId dataId;
  int expected = -1;
  if (base->isA() == KxDbAlignment::desc()) {
    dataId = static_cast<const KxDbAlignment*>(base)->geologyExtendedDataId();
    expected = 1;
  } else if (base->isA() == KxDbSampleLine::desc()) {
    dataId = static_cast<const KxDbSampleLine*>(base)->geologyExtendedDataId();
    expected = 2;
  }
  KxDbGeologyExtendedData* data = nullptr;
  if (dataId.isNull() || zcdbOpenObject(data, dataId, ZcDb::kForWrite) != Zcad::eOk) return;
  if (data->sampleObjectType() == expected) {
    data->setParentForErase(const_cast<ZcDbObject*>(base));
    data->erase();
    data->resetParentForErase();
  }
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
  if (object == nullptr || kxgo::switches().reactor == 0) return;
  if (GoReactorIsView(object)) return GoReactorViewChanged(object, true);
  if (object->isA() == KxDbGeologySectionView::desc())
    return GoReactorGeologyViewModified(static_cast<const KxDbGeologySectionView*>(object));
  if (object->isA() == KxDbGeologySection::desc()) return GoReactorSectionModified(object);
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
  if (GoReactorIsView(object)) return GoReactorViewChanged(object, false);
  if (object->isA() == KxDbGeologySectionView::desc())
    return GoReactorGeologyViewErased(static_cast<const KxDbGeologySectionView*>(object));
  if (!erased) return;
  if (object->isA() == KxDbProfile::desc()) return GoReactorProfileErased(object);
  if (object->isA() == KxDbAlignment::desc() || object->isA() == KxDbSampleLine::desc())
    return GoReactorBaseErased(object);
  const ZcDbObjectId site = GoReactorSiteOf(object);
  if (!site.isNull()) GoReactorAnalyse(site);
}
