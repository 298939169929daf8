/*
 * Fills the working drawing with a small set of geology objects and prints it back. GeologyCommand
 * adds the site first, then the classifiers and an element style, and last the elements and the
 * aquifer, because the later objects refer to the earlier ones by object id. Between the steps
 * only ids are carried along: a helper that opens an object closes it again before it returns.
 * GeologyCheckCommand uses the same site printer and adds nothing to the drawing.
 */
#include "KxExampleGeology.h"
#include "KxExampleSupport.h"

#include <KxDbGeologyAquifer.h>
#include <KxDbGeologyClassGeoindex.h>
#include <KxDbGeologyClassGround.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologyElementStyle.h>
#include <KxDbGeologySite.h>
#include <KxDbSettingsGeology.h>
#include <KxGoExports.h>
#include <KxGoObjectManager.h>
#include <KxGoStyleManager.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Say;

std::wstring GeoText(const CString& text) { return std::wstring(text.GetString()); }

// Gives the first site the object manager lists, or a null id when there is none, which
// GeoPrintSite then meets as a failed open. With several sites in the drawing only that first one
// is printed.
ZcDbObjectId GeoSiteOf(ZcDbDatabase* db) {
  ZcDbObjectIdArray sites;
  kxgoObjectManager()->getObjectArray(KxGo::kObjectSite, sites, db);
  return sites.isEmpty() ? ZcDbObjectId() : sites[0];
}

// Opens the object for write, lets the change work on it and closes it, so the same object can be
// opened again by the next step. When the open fails the change is not run and nothing is
// reported; a variable the lambda was to fill then keeps its earlier value.
template <class T, class Change>
void GeoChange(const ZcDbObjectId& id, Change change) {
  T* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) return;
  change(object);
  object->close();
}

// An id that does not open as a KxDbStyleObject gives a dash, so callers may pass a null id, such
// as the include ground of an element that has none.
std::wstring GeoName(const ZcDbObjectId& id) {
  KxDbStyleObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return L"-";
  const std::wstring name = GeoText(object->name());
  object->close();
  return name;
}

// The branch below a node, one line per folder with the styles it holds.
void GeoPrintTree(const ZcDbObjectId& nodeId, int depth) {
  KxDbTreeNode* node = nullptr;
  // The depth is tested before the open, so nothing below level 8 is touched and the recursion
  // ends even if folders were to refer to each other in a ring.
  if (depth > 8 || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return;
  // Two blanks for each level: the root, printed at depth 1, is indented by 2, a folder at depth 3
  // by 6.
  std::wstring line(static_cast<std::size_t>(2 * depth), L' ');
  line += GeoText(node->key()) + L" (" + std::to_wstring(kxgoStyleManager()->styleType(nodeId)) + L")";
  ZcDbObjectIdArray entries, folders;
  node->getObjectArray(entries, 0);
  // Closed before the entries are visited, so no chain of open parent nodes builds up during the
  // recursion.
  node->close();
  std::wstring styles;
  for (int i = 0; i < entries.length(); ++i) {
    KxDbTreeNode* sub = nullptr;
    // Opening an entry as a tree node is the test for a folder. What fails it is listed as a style
    // only if the style manager knows its type; other entries are passed over.
    if (zcdbOpenObject(sub, entries[i], ZcDb::kForRead) == Zcad::eOk) {
      sub->close();
      folders.append(entries[i]);
    } else if (kxgoStyleManager()->styleType(entries[i]) != KxGo::kStyleNone) {
      // The colon comes with the first style, so a folder without styles prints no colon.
      styles += (styles.empty() ? L": " : L", ") + GeoName(entries[i]);
    }
  }
  Say(line + styles);
  for (int i = 0; i < folders.length(); ++i) GeoPrintTree(folders[i], depth + 1);
}

void GeoPrintSettings(ZcDbDatabase* db) {
  KxDbSettingsGeology* settings = nullptr;
  if (zcdbOpenObject(settings, kxgoStyleManager()->settings(db), ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOGEOLOGY: the drawing has no geology settings.");
    return;
  }
  // The list below holds 23 types, the same figure as in the printed text; the two have to be
  // changed together.
  int styles = 0;
  for (int type : {12, 14, 21, 31, 41, 51, 61, 65, 66, 64, 63, 71, 33, 53, 73, 44, 45, 46, 47, 48, 76, 43, 75})
    if (!settings->styleId(type).isNull()) ++styles;
  Say(L"Settings: tooltips " + std::to_wstring(settings->showTooltip(3)) + std::to_wstring(settings->showTooltip(5)) +
      std::to_wstring(settings->showTooltip(6)) + std::to_wstring(settings->showTooltip(7)) + L", new-object tooltips " +
      std::to_wstring(settings->newObjectTooltip(5)) + std::to_wstring(settings->newObjectTooltip(6)) +
      std::to_wstring(settings->newObjectTooltip(7)) + L", default styles " + std::to_wstring(styles) + L" of 23");
  for (int type : {3, 5, 11}) Say(L"  format " + std::to_wstring(type) + L": " + GeoText(settings->valueFormat(type)));
  for (int kind : {1, 3, 4, 5, 6, 7, 8}) Say(L"  layer " + std::to_wstring(kind) + L": " + GeoText(settings->layerName(kind)));
  settings->close();
}

void GeoPrintSite(ZcDbDatabase* db, const wchar_t* command) {
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, GeoSiteOf(db), ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": the drawing has no geology site.");
    return;
  }
  Say(std::wstring(command) + L": site \"" + GeoText(site->name()) + L"\" No " + std::to_wstring(site->number()) +
      L", " + GeoText(site->infoOrganizationName()) + L", work " + GeoText(site->infoStartWorkDateString()) + L" to " +
      GeoText(site->infoEndWorkDateString()) + L", " + std::to_wstring(site->elementCount()) + L" elements, " +
      std::to_wstring(site->aquiferCount()) + L" aquifer");
  ZcDbObjectIdArray elements, aquifers;
  site->elementObjectIdArray(elements);
  site->aquiferObjectIdArray(aquifers);
  // Only asks which names the site would give next; no element or aquifer is made here.
  Say(L"  next element " + GeoText(site->elementNextName(CString())) + L", next aquifer " +
      GeoText(site->aquiferNextName(CString(L"Горизонт"))));
  // The ids were copied into the two arrays above, so the site need not stay open while its
  // elements are read.
  site->close();
  for (int i = 0; i < elements.length(); ++i) {
    KxDbGeologyElement* element = nullptr;
    if (zcdbOpenObject(element, elements[i], ZcDb::kForRead) != Zcad::eOk) continue;
    std::wstring index = L"-";
    KxDbGeologyClassGeoindex* geoindex = nullptr;
    if (zcdbOpenObject(geoindex, element->geoindex(), ZcDb::kForRead) == Zcad::eOk) {
      index = GeoText(geoindex->indexFormat());
      geoindex->close();
    }
    ZcCmColor hatchMain, hatchInclude, background;
    // A result of zero makes the line below print a dash in place of the two colour indexes.
    const int colours = kxgoGetElementColors(element, hatchMain, hatchInclude, background, nullptr);
    Say(L"  element " + GeoText(element->name()) + L": " + GeoName(element->groundMain()) + L" with " +
        GeoName(element->groundInclude()) + L", " + GeoText(kxgoConsistencyTypeString(element->consistency())) +
        L", style " + GeoName(element->styleId()) + L", hatch colours " +
        (colours ? std::to_wstring(hatchMain.colorIndex()) + L"/" + std::to_wstring(hatchInclude.colorIndex())
                 : std::wstring(L"-")) +
        L", index " + index);
    element->close();
  }
  for (int i = 0; i < aquifers.length(); ++i) Say(L"  aquifer " + GeoName(aquifers[i]));
}

}  // namespace

void GeologyCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxGoStyleManager* styles = kxgoStyleManager();
  KxGoObjectManager* objects = kxgoObjectManager();
  // Tested before anything is created, so a drawing without an object tree is left as it was.
  if (db == nullptr || styles == nullptr || objects == nullptr || objects->root(db).isNull()) {
    Say(L"KXDEMOGEOLOGY: the drawing has no geology tree.");
    return;
  }
  // The site, entered in the drawing's geology object tree.
  auto* newSite = new KxDbGeologySite();
  newSite->setName(CString(L"Площадка 1"));
  // The number is only read here. It is advanced further down, once the site is in the database,
  // so a refused site uses up no number.
  newSite->setNumber(static_cast<unsigned long>(objects->geologyNewNumber(db)));
  newSite->setInfoOrganizationName(CString(L"Изыскатель"));
  ZcDbDate start, end;
  start.setDate(4, 15, 2024);
  end.setDate(5, 31, 2024);
  newSite->setInfoStartWorkDate(start);
  newSite->setInfoEndWorkDate(end);
  ZcDbObjectId site;
  // The database owns the site only after a successful add. A refused one still belongs to this
  // function and is deleted; an accepted one must be closed instead.
  if (db->addZcDbObject(site, newSite) != Zcad::eOk) {
    delete newSite;
    Say(L"KXDEMOGEOLOGY: the site was refused.");
    return;
  }
  newSite->close();
  GeoChange<KxDbTreeNode>(objects->root(db), [&](KxDbTreeNode* root) { root->setAt(CString(L"Площадка 1"), site, true); });
  objects->setGeologyNewNumber(objects->geologyNewNumber(db) + 1, db);

  // Classifiers and an element style.
  const ZcDbObjectId sand = styles->createDefault(KxGo::kStyleClassGround, CString(L"Песок"), db);
  const ZcDbObjectId loam = styles->createDefault(KxGo::kStyleClassGround, CString(L"Суглинок"), db);
  GeoChange<KxDbGeologyClassGround>(sand, [](KxDbGeologyClassGround* g) {
    ZcCmColor yellow;
    yellow.setColorIndex(2);
    g->setHatchMainName(CString(L"AR-SAND"));
    g->setColorMain(yellow);
  });
  GeoChange<KxDbGeologyClassGround>(loam, [](KxDbGeologyClassGround* g) {
    ZcCmColor brown;
    brown.setColorIndex(32);
    g->setHatchMainName(CString(L"ANSI31"));
    g->setColorMain(brown);
    g->setColorInclude(brown);
  });
  const ZcDbObjectId quaternary = styles->createDefault(KxGo::kStyleClassGeoindex, CString(L"QIV"), db);
  const ZcDbObjectId jurassic = styles->createDefault(KxGo::kStyleClassGeoindex, CString(L"J3"), db);
  // The index is kept in parts beside the name: QIV becomes Q in N1 and IV in H1, J3 becomes J in
  // N1 and 3 in L1. The site printout shows the index format and not the name given above.
  GeoChange<KxDbGeologyClassGeoindex>(quaternary, [](KxDbGeologyClassGeoindex* g) {
    g->setN1(CString(L"Q"));
    g->setH1(CString(L"IV"));
  });
  GeoChange<KxDbGeologyClassGeoindex>(jurassic, [](KxDbGeologyClassGeoindex* g) {
    g->setN1(CString(L"J"));
    g->setL1(CString(L"3"));
  });
  // The standard style is looked up, not made. The first two elements use it and the third uses
  // the new style.
  const ZcDbObjectId plain = styles->styleStandard(KxGo::kStyleElementObject, db);
  const ZcDbObjectId byElement = styles->createDefault(KxGo::kStyleElementObject, CString(L"По цвету ИГЭ"), db);
  GeoChange<KxDbGeologyElementStyle>(byElement, [](KxDbGeologyElementStyle* s) { s->setColor2dHatch(1); });

  // Three elements on the settings' element layer, entered in the site.
  const ZcDbObjectId layer = objects->objectLayerId(KxGo::kObjectElement, objects->objectLayer(KxGo::kObjectElement, db),
                                                    CString(), CString(), db);
  struct ElementData {
    ZcDbObjectId main, include, index, style;
    int consistency;
    int colour;
  };
  // The second row reads as loam with sand as the include ground, the quaternary index, the
  // standard style, consistency 3 and colour index 32. The null include of the other two rows
  // prints as a dash.
  const ElementData data[] = {{sand, ZcDbObjectId(), quaternary, plain, -1, 2},
                              {loam, sand, quaternary, plain, 3, 32},
                              {loam, ZcDbObjectId(), jurassic, byElement, 1, 5}};
  for (const ElementData& d : data) {
    CString name;
    // Asked again for each element, after the previous one was added and closed, so that the site
    // can take it into account.
    GeoChange<KxDbGeologySite>(site, [&](KxDbGeologySite* s) { name = s->elementNextName(CString()); });
    auto* element = new KxDbGeologyElement();
    // Has to come before the layer and colour are set, because it would overwrite both with the
    // drawing's current defaults. If no layer was found, the default one stays.
    element->setDatabaseDefaults(db);
    if (!layer.isNull()) element->setLayer(layer);
    element->setName(name);
    element->setGeologySiteId(site);
    element->setGroundMain(d.main);
    element->setGroundInclude(d.include);
    element->setGeoindex(d.index);
    element->setStyleId(d.style);
    element->setConsistency(static_cast<KxGo::ConsistencyType>(d.consistency));
    ZcCmColor colour;
    colour.setColorIndex(static_cast<std::uint16_t>(d.colour));
    element->setColor(colour);
    ZcDbObjectId id;
    if (kxdbAppendEntityWithID(element, id, 1) != Zcad::eOk) continue;
    // Called after the append, since other objects can refer to the element only once it has an
    // id.
    element->updateReferences();
    element->close();
  }
  // An aquifer, owned by its site.
  CString aquiferName;
  GeoChange<KxDbGeologySite>(site, [&](KxDbGeologySite* s) { aquiferName = s->aquiferNextName(CString(L"Горизонт")); });
  auto* aquifer = new KxDbGeologyAquifer();
  aquifer->setName(aquiferName);
  aquifer->setGeologySiteId(site);
  ZcDbObjectId aquiferId;
  if (db->addZcDbObject(aquiferId, aquifer) == Zcad::eOk) {
    aquifer->updateReferences();
    aquifer->close();
    // The owner is set in a second opening, after the aquifer has received its id and was closed.
    GeoChange<KxDbGeologyAquifer>(aquiferId, [&](KxDbGeologyAquifer* a) { a->setOwnerId(site); });
  } else {
    delete aquifer;
  }

  // The printers open everything afresh by id, so they show what the database holds and not the
  // local values. This needs the objects above to be closed, as one still open for write refuses
  // to be read.
  GeoPrintSite(db, L"KXDEMOGEOLOGY");
  Say(L"Geology style tree:");
  GeoPrintTree(styles->root(db), 1);
  GeoPrintSettings(db);
}

void GeologyCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // The manager is tested here because GeoSiteOf calls it without a test of its own.
  if (db == nullptr || kxgoObjectManager() == nullptr) {
    Say(L"KXDEMOGEOLOGYCHECK: no geology module.");
    return;
  }
  GeoPrintSite(db, L"KXDEMOGEOLOGYCHECK");
}
