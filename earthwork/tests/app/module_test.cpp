// The volumes module's start-up, its drawing trees, managers and reactor.
#include "EarthworkTestSupport.h"
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"
#include "KxVlObjectsApp.h"

#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxScExports.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <db/Dictionary.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/SysRegistry.h>
#include <rx/testing/AbortCapture.h>

namespace {

class VolumesModule : public vltest::Drawing {
protected:
  ZcDbObjectId CorridorRoot() const { return kxcrStyleManager()->root(db); }
  int NodeCount(const ZcDbObjectId& id) {
    Opened<KxDbTreeNode> node(id);
    return node->count();
  }
  // A registered compute-materials object of that name (no alignment, no
  // sample group).
  ZcDbObjectId Register(const wchar_t* name) {
    auto* object = new KxDbVolumeComputeMaterials();
    object->setName(CString(name));
    return kxvlObjectManager()->kxdbAppendComputeMaterial(object, ZcDbObjectId::kNull, db);
  }
  CString NameOf(const ZcDbObjectId& id) {
    Opened<KxDbVolumeComputeMaterials> object(id);
    return object->name();
  }
};

TEST_F(VolumesModule, RegistersItsClassesAndService) {
  struct Row {
    ZcRxClass* cls;
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxy;
  };
  for (const Row& r : {Row{KxDbVolumeComputeMaterials::desc(), L"KxDbVolumeComputeMaterials", L"KxDbStyleObject",
                           L"KXDBCOMPUTEMATERIALS", 3071},
                       Row{KxDbVolumeMaterialSection::desc(), L"KxDbVolumeMaterialSection", L"KxDbStyleEntity",
                           L"KXDBMATERIALSECTION", 3071},
                       Row{KxDbVolumeMaterialSet::desc(), L"KxDbVolumeMaterialSet", L"KxDbStyleObject",
                           L"KXDBVOLUMECRITERIASET", 0}}) {
    ASSERT_NE(r.cls, nullptr) << CString(r.name).GetString();
    EXPECT_STREQ(r.cls->name(), r.name);
    EXPECT_STREQ(r.cls->myParent()->name(), r.parent);
    EXPECT_STREQ(r.cls->dxfName(), r.dxf);
    EXPECT_EQ(r.cls->proxyFlags(), r.proxy);
    EXPECT_NE(std::wstring(r.cls->appName()).find(L"KxEarthworkModel"), std::wstring::npos);
  }
  EXPECT_NE(zcrxServiceDictionary->at(L"KxEarthworkModelService"), nullptr);
  KxVlObjectsApp* app = kxvlGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxEarthworkModel");
  ASSERT_EQ(app->GetModuleDependencies().GetSize(), 1);
  EXPECT_STREQ(app->GetModuleDependencies()[0].GetString(), L"KxRoadwayModel");
  EXPECT_EQ(kxvlStyleManager(), &app->m_styleManager);
  EXPECT_EQ(kxvlObjectManager(), &app->m_objectManager);
}

TEST_F(VolumesModule, ALoadedDrawingHasTheRegistryAndTheMaterialSetNodeOnce) {
  KxVlObjectManager* objects = kxvlObjectManager();
  KxVlStyleManager* styles = kxvlStyleManager();
  const ZcDbObjectId volume = objects->root(db);
  const ZcDbObjectId registry = objects->root(KxVl::kObjectComputeMaterials, db);
  const ZcDbObjectId materialSets = styles->styleRoot(KxVl::kStyleMaterialSet, db);
  ASSERT_FALSE(volume.isNull());
  ASSERT_FALSE(registry.isNull());
  ASSERT_FALSE(materialSets.isNull());
  EXPECT_TRUE(objects->root(KxVl::kObjectMaterialSections, db).isNull());
  EXPECT_EQ(styles->styleRoot(KxVl::kStyleRoot, db), CorridorRoot());
  EXPECT_TRUE(styles->styleRoot(KxVl::kStyleComputeMaterials, db).isNull());
  {
    Opened<KxDbTreeNode> node(materialSets);
    EXPECT_STREQ(node->caption().GetString(), L"Набор материалов");
    EXPECT_EQ(node->data(), 0);
    EXPECT_NE(node->needSort(), 0);
  }
  const int corridorEntries = NodeCount(CorridorRoot());
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);  // a second load reuses everything
  EXPECT_EQ(objects->root(db), volume);
  EXPECT_EQ(objects->root(KxVl::kObjectComputeMaterials, db), registry);
  EXPECT_EQ(styles->styleRoot(KxVl::kStyleMaterialSet, db), materialSets);
  EXPECT_EQ(NodeCount(CorridorRoot()), corridorEntries);
}

TEST_F(VolumesModule, StyleKindsAndTheStandardMaterialSet) {
  KxVlStyleManager* styles = kxvlStyleManager();
  const ZcDbObjectId materialSets = styles->styleRoot(KxVl::kStyleMaterialSet, db);
  EXPECT_EQ(styles->styleType(materialSets), KxVl::kStyleMaterialSet);
  // The corridors root is not this module's root node: only "Volume_root" is.
  EXPECT_EQ(styles->styleType(CorridorRoot()), KxVl::kStyleNone);
  EXPECT_EQ(styles->styleType(ZcDbObjectId::kNull), KxVl::kStyleNone);
  EXPECT_EQ(styles->styleType(static_cast<const ZcDbObject*>(nullptr)), KxVl::kStyleNone);
  KxDbVolumeMaterialSet set;
  KxDbVolumeComputeMaterials compute;
  KxDbTreeNode other(CString(L"Other"));
  KxDbTreeNode volumeRoot(CString(L"Volume_root"));
  volumeRoot.setKey(CString(L"Volume_root"));
  EXPECT_EQ(styles->styleType(&volumeRoot), KxVl::kStyleRoot);
  EXPECT_EQ(styles->styleType(&set), KxVl::kStyleMaterialSet);
  EXPECT_EQ(styles->styleType(&compute), KxVl::kStyleComputeMaterials);
  EXPECT_EQ(styles->styleType(&other), KxVl::kStyleNone);
  EXPECT_STREQ(KxVlStyleManager::styleTypeString(15).GetString(), L"Набор материалов");
  EXPECT_STREQ(KxVlStyleManager::styleTypeString(20).GetString(), L"Неизвестный стиль");
  EXPECT_TRUE(KxVlStyleManager::styleHelpTheme(15).IsEmpty());

  EXPECT_TRUE(styles->styleStandard(KxVl::kStyleMaterialSet, db).isNull());
  auto* standard = new KxDbVolumeMaterialSet();
  standard->setName(CString(L"Стандартный"));
  const ZcDbObjectId id = Add(standard);
  {
    Opened<KxDbTreeNode> node(materialSets, ZcDb::kForWrite);
    ASSERT_GE(node->setAtReference(CString(L"Стандартный"), id), 0);
  }
  EXPECT_EQ(styles->styleStandard(KxVl::kStyleMaterialSet, db), id);
}

TEST_F(VolumesModule, RegisteredNamesAreMadeUniqueFromTheTrimmedName) {
  KxVlObjectManager* objects = kxvlObjectManager();
  const ZcDbObjectId first = Register(L"Объёмы");
  const ZcDbObjectId second = Register(L"Объёмы");
  const ZcDbObjectId third = Register(L"  Объёмы ");
  EXPECT_STREQ(NameOf(first).GetString(), L"Объёмы");
  EXPECT_STREQ(NameOf(second).GetString(), L"Объёмы (1)");
  EXPECT_STREQ(NameOf(third).GetString(), L"Объёмы (2)");

  CString name(L"Объёмы");
  EXPECT_EQ(objects->isObjectExist(KxVl::kObjectComputeMaterials, name, 0), 1);
  EXPECT_EQ(objects->isObjectExist(KxVl::kObjectComputeMaterials, name, 1), 0);
  EXPECT_STREQ(name.GetString(), L"Объёмы (3)");
  CString free(L" Другие ");
  EXPECT_EQ(objects->isObjectExist(KxVl::kObjectComputeMaterials, free, 1), 0);
  EXPECT_STREQ(free.GetString(), L"Другие");

  ZcDbObjectIdArray ids;
  EXPECT_EQ(objects->getObjectArray(KxVl::kObjectComputeMaterials, ids, db), 1);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], first);
  EXPECT_EQ(objects->getObjectArray(KxVl::kObjectMaterialSections, ids, db), 0);

  // Renames: only the letter case → nothing to do; onto a taken name → 0.
  EXPECT_EQ(objects->renameObject(0, CString(L"Объёмы"), CString(L"ОБЪЁМЫ"), db), 1);
  EXPECT_EQ(objects->renameObject(0, CString(L"Объёмы"), CString(L"Объёмы (1)"), db), 0);
  EXPECT_EQ(objects->renameObject(0, CString(L"Объёмы"), CString(L"Новые"), db), 1);
  Opened<KxDbTreeNode> registry(objects->root(0, db));
  EXPECT_EQ(registry->at(CString(L"Новые")), first);
  EXPECT_EQ(registry->isKeyExist(CString(L"Объёмы")), 0);
}

TEST_F(VolumesModule, AddAndRemoveKeepTheRegistry) {
  KxVlObjectManager* objects = kxvlObjectManager();
  const ZcDbObjectId id = Register(L"А");
  EXPECT_EQ(objects->removeObject(0, id, db), 1);
  ZcDbObjectIdArray ids;
  EXPECT_EQ(objects->getObjectArray(0, ids, db), 0);
  EXPECT_EQ(objects->addObject(0, CString(L" Б "), id, db), 1);
  EXPECT_EQ(objects->getObjectArray(0, ids, db), 1);
  EXPECT_EQ(objects->addObject(1, CString(L"Б"), id, db), 0);
  EXPECT_EQ(objects->removeObject(1, id, db), 0);
  Opened<KxDbTreeNode> registry(objects->root(0, db));
  EXPECT_EQ(registry->at(CString(L"Б")), id);
}

TEST_F(VolumesModule, AppendingGoesIntoTheGivenDrawingAndLinksTheAlignment) {
  MakeAlignment();
  // Another drawing is the working one: the object still goes into db.
  ZcDbDatabase other(true);
  zcdbHostApplicationServices()->setWorkingDatabase(&other);
  auto* object = new KxDbVolumeComputeMaterials();
  object->setName(CString(L"Объёмы"));
  object->setAlignmentId(alignmentId);
  const ZcDbObjectId id = kxvlObjectManager()->kxdbAppendComputeMaterial(object, ZcDbObjectId::kNull, db);
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(id.database(), db);
  Opened<KxDbAlignment> alignment(alignmentId);
  EXPECT_EQ(alignment->materialDataId(), id);
  // The registry of db names objects of db only.
  ZcDbObjectIdArray registered;
  ASSERT_EQ(kxvlObjectManager()->getObjectArray(KxVl::kObjectComputeMaterials, registered, db), 1);
  for (const ZcDbObjectId& each : registered) EXPECT_EQ(each.database(), db);

  // Without the "Volume" dictionary nothing is added.
  KxDbVolumeComputeMaterials loose;
  ZcDbDatabase bare(true);
  EXPECT_TRUE(kxvlObjectManager()->kxdbAppendComputeMaterial(&loose, ZcDbObjectId::kNull, &bare).isNull());
  EXPECT_TRUE(loose.objectId().isNull());

  // A drawing that is not the current document's, with its registry: the
  // object goes into it, so its registry never names an object of the
  // current drawing (a reference across drawings, lost when either closes).
  ASSERT_EQ(kxvlObjectManager()->createDatabase(&bare), 1);
  auto* elsewhere = new KxDbVolumeComputeMaterials();
  elsewhere->setName(CString(L"Другие"));
  const ZcDbObjectId there = kxvlObjectManager()->kxdbAppendComputeMaterial(elsewhere, ZcDbObjectId::kNull, &bare);
  ASSERT_FALSE(there.isNull());
  EXPECT_EQ(there.database(), &bare);
  ZcDbObjectIdArray inBare;
  ASSERT_EQ(kxvlObjectManager()->getObjectArray(KxVl::kObjectComputeMaterials, inBare, &bare), 1);
  for (const ZcDbObjectId& each : inBare) EXPECT_EQ(each.database(), &bare);
}

TEST_F(VolumesModule, TheReactorAttachesNewSectionsWhateverTheSwitches) {
  MakeAlignment();
  const ZcDbObjectId line = MakeLine(50.0);
  const int wasActive = kxscIsLineRactorActive();
  kxscSetLineRactorActive(0);
  auto* section = new vltest::SectionAccess();
  section->setSampleLineId(line);
  const ZcDbObjectId id = Append(section);
  kxscSetLineRactorActive(wasActive);
  Opened<KxDbSampleLine> open(line);
  ASSERT_EQ(open->volumeSectionCount(), 1);
  EXPECT_EQ(open->volumeSectionAt(0), id);
}

// A name with blanks before it, when the name and its first numbered
// variant are both taken: the free name is built on the trimmed name, so it
// names no registered object; built on the untrimmed one (" V (1)") it
// would be taken for free, registered under "V (1)" and push the object of
// that name out of the registry.
TEST_F(VolumesModule, ANameWithLeadingBlanksNeverTakesTheRegistryEntryOfAnother) {
  const ZcDbObjectId plain = Register(L"V");
  const ZcDbObjectId first = Register(L"V (1)");
  const ZcDbObjectId blank = Register(L" V");
  ZcDbObjectIdArray ids;
  ASSERT_EQ(kxvlObjectManager()->getObjectArray(KxVl::kObjectComputeMaterials, ids, db), 1);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_TRUE(ids.contains(plain) && ids.contains(first) && ids.contains(blank));
  EXPECT_STREQ(NameOf(blank).Trim().GetString(), L"V (2)");
}

// The material-set node under a corridors root that the drawing holds
// damaged (its entry names an object of another class): no node, no
// standard set, and the host goes on; a kind that has no node at all is
// the caller's mistake and stops the host.
TEST_F(VolumesModule, ADamagedCorridorRootGivesNoMaterialSetsAndStopsNothing) {
  KxVlStyleManager* styles = kxvlStyleManager();
  const ZcDbObjectId stray = Add(new KxDbVolumeMaterialSet());
  {
    Opened<KxDbTreeNode> stylesRoot(kxstGetStylesRoot(db), ZcDb::kForWrite);
    ASSERT_GE(stylesRoot->setAtReference(CString(L"Corridor_root"), stray), 0);
  }
  ASSERT_EQ(CorridorRoot(), stray);
  EXPECT_EQ(styles->createDatabase(db), 0);
  EXPECT_TRUE(styles->styleRoot(KxVl::kStyleMaterialSet, db).isNull());
  EXPECT_TRUE(styles->styleStandard(KxVl::kStyleMaterialSet, db).isNull());
  EXPECT_ZCRX_ABORT(styles->styleStandard(KxVl::kStyleComputeMaterials, db), L"KxVlStyleManager@115");
}

}  // namespace
