// A drawing prepared for semantic data and quantities: the "General" node
// with the semantic and quantity data roots, their registries (with
// storages) and group roots, and helpers to read the number tags of
// entities and to save and reopen the drawing.
#pragma once

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStSemanticDataManager.h>

#include <db/IdMapping.h>
#include <db/Resbuf.h>

#include <filesystem>
#include <vector>

#include "KxStSemanticDataSources.h"
#include "ObjectDataTestSupport.h"

namespace pdtest {

using odtest::Open;

class PropertyDataFixture : public odtest::ObjectDataFixture {
protected:
  void SetUp() override {
    odtest::ObjectDataFixture::SetUp();
    kxst::installSemanticDataSources();
    MakeNodes();
  }
  void TearDown() override { odtest::ObjectDataFixture::TearDown(); }

  void MakeNodes() {
    ZcDbObjectId general;
    {
      Open<KxDbTreeNode> styles(kxstGetStylesRoot(db), ZcDb::kForRead);
      general = styles->at(CString(L"General"));
    }
    ZcDbObjectId sdRoot, qdRoot;
    {
      Open<KxDbTreeNode> node(general);
      sdRoot = node->create(CString(L"General_Semantic_Data"), CString(L"Semantic data"));
      qdRoot = node->create(CString(L"General_Quantity_Data"), CString(L"Quantity data"));
    }
    {
      auto* set = new KxDbDataPropertySet(1);
      set->setName(CString(L"Registry"));
      Open<KxDbTreeNode> node(sdRoot);
      ZcDbObjectId id;
      EXPECT_EQ(db->addZcDbObject(id, set), Zcad::eOk);
      EXPECT_EQ(set->createStorage(), 1);
      set->close();
      node->setAt(CString(L"General_Semantic_Data_Registry"), id, true);
      sdGroups = node->create(CString(L"General_Semantic_Data_Group"), CString(L"Groups"));
      sdRegistry = id;
    }
    {
      auto* registry = new KxDbQuantityDataRegistry();
      registry->setName(CString(L"Quantities"));
      Open<KxDbTreeNode> node(qdRoot);
      ZcDbObjectId id;
      EXPECT_EQ(db->addZcDbObject(id, registry), Zcad::eOk);
      EXPECT_EQ(registry->createStorage(), 1);
      registry->close();
      node->setAt(CString(L"General_Quantity_Data_Registry"), id, true);
      qdGroups = node->create(CString(L"General_Quantity_Data_Group"), CString(L"Groups"));
      qdRegistry = id;
    }
  }

  // Numbers of the semantic registry's new properties (kind, name).
  int AddProperty(KxSt::DataPropertyType kind, const wchar_t* name) {
    Open<KxDbDataPropertySet> set(sdRegistry);
    KxRsDataProperty* p = KxDbDataPropertySet::createProperty(kind, CString(name), set.get());
    EXPECT_NE(p, nullptr);
    set->updateStorage();
    return p != nullptr ? p->number() : -1;
  }

  int AddQuantity(const wchar_t* name) {
    Open<KxDbQuantityDataRegistry> registry(qdRegistry);
    KxRsQuantityDefinition* d = KxDbQuantityDataRegistry::createQuantity(CString(name), registry.get());
    EXPECT_NE(d, nullptr);
    registry->updateStorage();
    return d != nullptr ? d->number() : -1;
  }

  template <class Group>
  ZcDbObjectId AddGroup(const ZcDbObjectId& root, const wchar_t* name, std::initializer_list<int> numbers) {
    auto* group = new Group();
    group->setName(CString(name));
    for (const int n : numbers) group->append(n);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, group), Zcad::eOk);
    group->close();
    Open<KxDbTreeNode> node(root);
    node->setAt(CString(name), id, true);
    return id;
  }

  // The group 1071 values an entity holds under the application.
  std::vector<int> Tags(const ZcDbObjectId& entity, const wchar_t* app = L"GENERAL_SEMANTIC_DATA") {
    Open<ZcDbObject> o(entity, ZcDb::kForRead, true);
    resbuf* data = o->xData(app);
    std::vector<int> numbers;
    for (const resbuf* rb = data; rb != nullptr; rb = rb->rbnext)
      if (rb->restype == 1071) numbers.push_back(rb->resval.rlong);
    zcutRelRb(data);
    return numbers;
  }

  std::vector<ZcDbObjectId> RegistryUsers(const ZcDbObjectId& registry) {
    Open<KxDbStyleObject> s(registry, ZcDb::kForRead, true);
    ZcDbObjectIdArray ids;
    s->referenceEntityGetArray(ids);
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }

  void Erase(const ZcDbObjectId& id, bool erasing = true) {
    Open<ZcDbEntity> e(id, ZcDb::kForWrite, true);
    ASSERT_EQ(e->erase(erasing), Zcad::eOk);
  }

  ZcDbObjectId CloneInPlace(const ZcDbObjectId& id) {
    ZcDbObjectId owner;
    {
      Open<ZcDbEntity> e(id, ZcDb::kForRead);
      owner = e->ownerId();
    }
    ZcDbIdMapping map;
    ZcDbObjectIdArray ids;
    ids.append(id);
    EXPECT_EQ(db->deepCloneObjects(ids, owner, map), Zcad::eOk);
    ZcDbIdPair pair(id, ZcDbObjectId::kNull, false);
    EXPECT_TRUE(map.compute(pair));
    return pair.value();
  }

  // Saves the drawing, closes it and opens the file again through the
  // document manager, as the host does (the module hears the load message
  // from it); `ids` are turned into the ids of the reopened drawing.
  // The given ids and the fixture's registry and group ids are looked up
  // again in the reopened drawing (the old ones die with the closed one).
  void SaveAndReopen(std::vector<ZcDbObjectId*> ids) {
    for (ZcDbObjectId* own : {&sdRegistry, &sdGroups, &qdRegistry, &qdGroups})
      if (!own->isNull()) ids.push_back(own);
    std::vector<ZcDbHandle> handles;
    for (ZcDbObjectId* id : ids) handles.push_back(id->handle());
    const std::wstring path = sttest::TempFile("propertydata.dwg");
    ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
    sttest::CloseDrawings();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(path.c_str()), Zcad::eOk);
    std::filesystem::remove(path);
    ASSERT_NE(zcDocManager->curDocument(), nullptr);
    doc = zcDocManager->curDocument();
    db = doc->database();
    ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), db);
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(db->getZcDbObjectId(*ids[i], false, handles[i]), Zcad::eOk);
    // The site-plan module connects the objects of a loaded drawing to their
    // data (the styles module's load does not): done here in its place.
    KxStObjectDataManager::instance()->createDataConnection();
    semantic->createDataConnection();
    quantity->createDataConnection();
  }

  KxStSemanticDataManager* semantic = KxStSemanticDataManager::instance();
  KxStQuantityDataManager* quantity = KxStQuantityDataManager::instance();
  ZcDbObjectId sdRegistry, sdGroups, qdRegistry, qdGroups;
};

}  // namespace pdtest
