// The geology object manager.
#include "KxGoObjectManager.h"

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySite.h"
#include "KxDbSettingsGeology.h"
#include "KxGoHooks.h"
#include "KxGoObjectsApp.h"
#include "KxGoRecordClasses.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// Finds geology objects by walking a drawing's tree: sites hang under the Geology_Root node, and
// getObjectArray reaches the other kinds through each site. Redraws, name checks and the upgrade
// of old section lines are built on that walk. The root node also carries the running geology
// number, so createDatabase has to make it before geologyNewNumber or setGeologyNewNumber is
// called. Layer and tooltip answers come from the settings object that the style manager finds.
// Lookups by DXF name take a second path that does not use the tree.
const wchar_t* const kGoRootKey = L"Geology_Root";

// The numbers are the positions in the class table of objectType(), with 8 added for view labels.
// Types 0 to 2 have no row and give null, so a caller that passes an arbitrary type has to test
// the result, as getObjectArrayBySSGet does.
const wchar_t* GoDxfNameOf(int objectType) {
  switch (objectType) {
    case 3: return L"KXDBGEOLOGYBOREHOLE";
    case 4: return L"KXDBGEOLOGYBOREHOLEVIEW";
    case 5: return L"KXDBGEOLOGYSAMPLELINE";
    case 6: return L"KXDBGEOLOGYSECTION";
    case 7: return L"KXDBGEOLOGYSECTIONVIEW";
    case 8: return L"KXDBGEOLOGYVIEWLABEL";
    default: return nullptr;
  }
}

// The caller closes the returned object. Null stands for a missing application object or settings
// that do not open; a drawing whose Geology style folder does not open never gets that far,
// because settings() stops the host first.
KxDbSettingsGeology* GoOpenSettings(ZcDbDatabase* db) {
  KxGoObjectsApp* app = kxgoGetApp();
  KxDbSettingsGeology* settings = nullptr;
  if (app == nullptr || zcdbOpenObject(settings, app->m_styleManager.settings(db), ZcDb::kForRead) != Zcad::eOk)
    return nullptr;
  return settings;
}

}  // namespace

// Called on each drawing load, so an existing root is left alone and keeps its running number. The
// answer 0 means there is no database or the objects root does not open for write.
int KxGoObjectManager::createDatabase(ZcDbDatabase* db) {
  KxDbTreeNode* objects = nullptr;
  if (db == nullptr || zcdbOpenObject(objects, kxstGetObjectsRoot(db), ZcDb::kForWrite) != Zcad::eOk) return 0;
  if (!objects->isKeyExist(CString(kGoRootKey))) {
    const ZcDbObjectId id = objects->create(CString(kGoRootKey), CString(kGoRootKey), 1, 0, -1);
    KxDbTreeNode* root = nullptr;
    if (zcdbOpenObject(root, id, ZcDb::kForWrite) == Zcad::eOk) {
      // The node's data value serves as the counter read by geologyNewNumber, so numbering in a
      // new drawing starts at 1.
      root->setData(1);
      root->close();
    }
  }
  objects->close();
  return 1;
}

// Looks up only and never creates the root. With a null id the next open fails, which
// getObjectArray turns into an empty answer and the two number methods into a host stop.
ZcDbObjectId KxGoObjectManager::root(ZcDbDatabase* db) const {
  KxDbTreeNode* objects = nullptr;
  if (db == nullptr || zcdbOpenObject(objects, kxstGetObjectsRoot(db), ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  const ZcDbObjectId id = objects->at(CString(kGoRootKey));
  objects->close();
  return id;
}

CString KxGoObjectManager::objectLayer(int objectType, ZcDbDatabase* db) const {
  KxDbSettingsGeology* settings = GoOpenSettings(db);
  // Layer "0" exists in every drawing, so the caller gets a usable name even without settings.
  if (settings == nullptr) return CString(L"0");
  const CString layer = settings->layerName(objectType);
  settings->close();
  return layer;
}

// Builds the layer name from a template: "GEO-*-#" with the texts "A" and "7" gives "GEO-A-7". The
// unnamed object type has no influence on the result.
ZcDbObjectId KxGoObjectManager::objectLayerId(int, const CString& nameTemplate, const CString& text1,
                                              const CString& text2, ZcDbDatabase* db) const {
  if (db == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId zero = db->layerZero();
  CString name = nameTemplate;
  // The star is filled first, so a "#" inside text1 is replaced by the next line too: "*-#" with
  // "B#" and "2" becomes "B#-#" and then "B2-2".
  name.Replace(L"*", text1);
  name.Replace(L"#", text2);
  // Found or added; a name the layer table refuses leaves layer "0".
  const ZcDbObjectId id = kxst::layerIdOrNew(name, db);
  return id.isNull() ? zero : id;
}

int KxGoObjectManager::objectShowTooltip(int objectType, ZcDbDatabase* db) const {
  KxDbSettingsGeology* settings = GoOpenSettings(db);
  // Without settings, tooltips count as switched on; objectNewObjectTooltip answers the same way.
  if (settings == nullptr) return 1;
  const int value = settings->showTooltip(objectType);
  settings->close();
  return value;
}

int KxGoObjectManager::objectNewObjectTooltip(int objectType, ZcDbDatabase* db) const {
  KxDbSettingsGeology* settings = GoOpenSettings(db);
  if (settings == nullptr) return 1;
  const int value = settings->newObjectTooltip(objectType);
  settings->close();
  return value;
}

// Compares the exact class, so an object of a derived class gives kObjectNone, as do view labels
// and source data records, which are not in the table.
KxGo::ObjectType KxGoObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return KxGo::kObjectNone;
  const ZcRxClass* cls = object->isA();
  object->close();
  // The position in this table is the returned type: a sample line sits at index 5 and gives type
  // 5, the number GoDxfNameOf uses for it. Inserting or moving a row would shift the types after
  // it.
  const ZcRxClass* kinds[8] = {KxDbGeologySite::desc(),         KxDbGeologyElement::desc(),
                               KxDbGeologyAquifer::desc(),      KxDbGeologyBorehole::desc(),
                               KxDbGeologyBoreholeView::desc(), KxDbGeologySampleLine::desc(),
                               KxDbGeologySection::desc(),      KxDbGeologySectionView::desc()};
  for (int kind = 0; kind < 8; ++kind)
    if (cls == kinds[kind]) return static_cast<KxGo::ObjectType>(kind);
  return KxGo::kObjectNone;
}

// For sites the result replaces the content of ids; for other types it is appended site by site.
// The return value tells whether ids holds anything at the end, so entries already there count as
// well; pass an empty array to learn whether this type was found.
int KxGoObjectManager::getObjectArray(int objectType, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const {
  KxDbTreeNode* root = nullptr;
  if (zcdbOpenObject(root, this->root(db), ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcDbObjectIdArray sites;
  root->getObjectArray(sites, 0);
  root->close();
  if (sites.isEmpty()) return 0;
  if (objectType == KxGo::kObjectSite) {
    ids = sites;
    return ids.isEmpty() ? 0 : 1;
  }
  for (int s = 0; s < sites.length(); ++s) {
    KxDbGeologySite* site = nullptr;
    // A site that does not open is left out and the walk goes on with the next one.
    if (zcdbOpenObject(site, sites[s], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbObjectIdArray listed;
    switch (objectType) {
      case KxGo::kObjectElement: site->elementObjectIdArray(listed); break;
      case KxGo::kObjectAquifer: site->aquiferObjectIdArray(listed); break;
      case KxGo::kObjectBorehole: site->boreholeObjectIdArray(listed); break;
      case KxGo::kObjectSampleLine: site->sampleLineObjectIdArray(listed); break;
      case KxGo::kObjectExtendedData: site->extendedDataObjectIdArray(listed); break;
      case KxGo::kObjectSection: {
        // The sections named by the site's source data.
        ZcDbObjectIdArray sources;
        site->extendedDataObjectIdArray(sources);
        for (int i = 0; i < sources.length(); ++i) {
          KxDbGeologyExtendedData* data = nullptr;
          if (zcdbOpenObject(data, sources[i], ZcDb::kForRead) != Zcad::eOk) continue;
          // Sections are reached through the records that name them, so a section named by two
          // records is listed twice.
          if (!data->sectionId().isNull()) listed.append(data->sectionId());
          data->close();
        }
        break;
      }
      case KxGo::kObjectBoreholeView: {
        // The logs of each of the site's boreholes.
        ZcDbObjectIdArray boreholes;
        site->boreholeObjectIdArray(boreholes);
        for (int i = 0; i < boreholes.length(); ++i) {
          KxDbGeologyBorehole* borehole = nullptr;
          if (zcdbOpenObject(borehole, boreholes[i], ZcDb::kForRead) != Zcad::eOk) continue;
          ZcDbObjectIdArray logs;
          borehole->viewObjectIdArray(logs);
          borehole->close();
          listed.append(logs);
        }
        break;
      }
      case KxGo::kObjectSectionView:
      case KxGo::kObjectViewLabel: {
        // The views of each of the site's section lines; for labels, the
        // label ids of each of those views.
        ZcDbObjectIdArray lines, views;
        site->sampleLineObjectIdArray(lines);
        for (int i = 0; i < lines.length(); ++i) {
          KxDbGeologySampleLine* line = nullptr;
          if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
          ZcDbObjectIdArray ofLine;
          line->viewGetObjectIdArray(ofLine);
          line->close();
          views.append(ofLine);
        }
        if (objectType == KxGo::kObjectSectionView) {
          listed = views;
          // Leaves the switch, not a loop, so the site is still closed below.
          break;
        }
        for (int i = 0; i < views.length(); ++i) {
          KxDbGeologySectionView* view = nullptr;
          if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk) continue;
          listed.append(view->labelSet().getLabelsArray());
          view->close();
        }
        break;
      }
      default: break;
    }
    // Reached from each case, including the default one, where nothing was listed; an early return
    // inside the switch would leave the site open.
    site->close();
    ids.append(listed);
  }
  return ids.isEmpty() ? 0 : 1;
}

// An id without a host entity name stops the host.
void KxGoObjectManager::updateObjects(int objectType, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(objectType, ids, db);
  kxst::redrawSelectedEntities(ids, L"KxGoObjectManager", __LINE__);
}

// Sections of every style are redrawn, but only those that use styleId are recalculated.
void KxGoObjectManager::updateSections(const ZcDbObjectId& styleId, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(KxGo::kObjectSection, ids, db);
  for (int i = 0; i < ids.length(); ++i) {
    ads_name name;
    // An id without a host entity name stops the host here, before the section is opened.
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, ids[i]); es != Zcad::eOk)
      kxst::failStatus(L"KxGoObjectManager", __LINE__, es);
    zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbGeologySection* section = KxDbGeologySection::cast(entity);
    // The polygon is built again only when updateSectionByStyle answers non-zero; otherwise the
    // section keeps the one it has.
    if (section != nullptr && section->styleId() == styleId && section->updateSectionByStyle() != 0)
      section->createPolygon();
    // Marks the graphics as changed even when the polygon was kept, so the entity is drawn anew
    // after closing.
    entity->recordGraphicsModified(true);
    entity->close();
  }
  // Done once after the loop rather than for each section.
  zcedUpdateDisplay();
}

// Looks through the objects of one type in all sites of the drawing and ignores case, so "BH-1" is
// taken when "bh-1" exists. An object that does not open is passed over and cannot block a name.
int KxGoObjectManager::isNameExists(int objectType, const CString& name, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(objectType, ids, db);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleObject* object = nullptr;
    if (zcdbOpenObject(object, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = object->name().CompareNoCase(name) == 0;
    object->close();
    if (same) return 1;
  }
  return 0;
}

// A root that does not open (also a drawing without one) stops the host.
int KxGoObjectManager::geologyNewNumber(ZcDbDatabase* db) const {
  KxDbTreeNode* root = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(root, this->root(db), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxGoObjectManager", __LINE__, es);
  const int number = static_cast<int>(root->data());
  root->close();
  return number;
}

// Stores the number as given. geologyNewNumber only reads the counter, so code that has used
// number 5 can store 6 here to move it on.
void KxGoObjectManager::setGeologyNewNumber(int number, ZcDbDatabase* db) {
  KxDbTreeNode* root = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(root, this->root(db), ZcDb::kForWrite); es != Zcad::eOk)
    kxst::failStatus(L"KxGoObjectManager", __LINE__, es);
  root->setData(number);
  root->close();
}

// Searches by DXF name instead of through the sites, so an entity that no site lists can be found
// too. Unlike getObjectArray it empties ids first, which leaves the array empty for a type without
// a DXF name.
int KxGoObjectManager::getObjectArrayBySSGet(int objectType, ZcDbObjectIdArray& ids) const {
  ids.setLogicalLength(0);
  const wchar_t* dxfName = GoDxfNameOf(objectType);
  if (dxfName == nullptr) return 0;
  kxst::selectByDxfName(dxfName, ids);
  return ids.isEmpty() ? 0 : 1;
}

void KxGoObjectManager::createStyleReferences() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  // Only drawings with a version from 0 to 36 go on. The cast turns a negative version into a huge
  // number, so -1 is left out by the same comparison.
  if (doc == nullptr || static_cast<unsigned>(kxstDrawingVersion(doc)) >= 37u) return;
  ZcDbObjectIdArray ids;
  // The five kinds share one array because they are all opened as KxDbStyleEntity; labels are
  // opened as KxDbLabel and need the separate pass below.
  for (int kind : {3, 4, 5, 6, 7}) kxst::selectByDxfName(GoDxfNameOf(kind), ids);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* entity = nullptr;
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    entity->appendStyleReferences();
    entity->close();
  }
  ZcDbObjectIdArray labels;
  kxst::selectByDxfName(GoDxfNameOf(8), labels);
  for (int i = 0; i < labels.length(); ++i) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForRead) != Zcad::eOk) continue;
    label->appendStyleReferences();
    label->close();
  }
}

// Sets no values itself: each source data record and its sample object is opened for write and
// closed again, and any effect comes from that.
void KxGoObjectManager::testBD() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  ZcDbObjectIdArray sites;
  getObjectArray(KxGo::kObjectSite, sites, db);
  for (int i = 0; i < sites.length(); ++i) {
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, sites[i], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbObjectIdArray sources;
    site->extendedDataObjectIdArray(sources);
    site->close();
    for (int j = 0; j < sources.length(); ++j) {
      KxDbGeologyExtendedData* data = nullptr;
      if (zcdbOpenObject(data, sources[j], ZcDb::kForWrite) != Zcad::eOk) continue;
      ZcDbEntity* base = nullptr;
      // The sample object is opened and closed while its record is still open for write.
      if (zcdbOpenObject(base, data->sampleObjectId(), ZcDb::kForWrite) == Zcad::eOk) base->close();
      data->close();
    }
  }
}

// Moves the data that older section lines carry themselves into separate KxDbGeologyExtendedData
// records. Lines that already name such a record are passed over, which allows the call on every
// drawing load.
void KxGoObjectManager::refactorDB() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  ZcDbDatabase* db = doc != nullptr ? doc->database() : nullptr;
  if (db == nullptr) return;
  ZcDbObjectIdArray lines;
  getObjectArray(KxGo::kObjectSampleLine, lines, db);
  for (int i = 0; i < lines.length(); ++i) {
    KxDbGeologySampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (!line->geologyExtendedDataId().isNull()) {
      line->close();
      continue;
    }
    // All old values are copied out before the line may be erased and is closed, because the
    // record is built only after that.
    const ZcDbObjectId site = line->geologySiteId();
    const int kind = line->legacyBaseKind();
    // With kind 0 the line itself is the sampled object; with another kind it is the object named
    // by the line's old base id.
    const ZcDbObjectId sampleObject = kind == 0 ? lines[i] : line->legacyBaseId();
    const ZcDbObjectId section = line->legacySectionId();
    const ZcDbObjectId profile = line->legacyProfileId();
    const CString surface = line->legacySurfaceName();
    const int recalculate = line->legacyRecalculate();
    const ZcDbObjectIdArray boreholes = line->legacyBoreholeIds();
    // A line that only carried the data of a section on another base goes.
    if (kind == 1 && line->upgradeOpen() == Zcad::eOk) line->erase();
    line->close();
    auto* data = new KxDbGeologyExtendedData(site, sampleObject);
    data->setIsNeedRecalculateSection(recalculate);
    data->setSecionId(section);
    data->setAlignmentProfileId(profile);
    data->setSurfaceName(surface);
    data->boreholeAppend(boreholes);
    data->setDatabaseDefaults(db);
    ZcDbObjectId dataId;
    // A refused append has already deleted the record, so it must not be touched or closed here.
    if (kxdbAppendEntityWithID(data, dataId, 1) != Zcad::eOk) continue;
    data->updateReferences();
    data->close();
    KxDbGeologySection* sectionObject = nullptr;
    // A line without a section has a null id, fails to open here and is finished at this point.
    if (zcdbOpenObject(sectionObject, section, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Closes the circle: the record was given the section's id above, and the section now gets the
    // record's id.
    sectionObject->setGeologyExtendedDataId(dataId);
    sectionObject->close();
  }
}
