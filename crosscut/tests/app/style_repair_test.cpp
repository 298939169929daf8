// The repair of the sections branch of older drawings: a version-0 branch
// rebuilt in its old form (surface styles, retired nodes, labels naming
// surfaces) is brought to the current form keeping the styles' ids; a
// version-1 branch gets only its storages and settings; a current one only
// its settings.
#include "CrossCutTestSupport.h"

#include "KxDbSectionStyleSection.h"
#include "KxDbSectionStyleSurface.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSettingsSection.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>

namespace {

class StyleRepair : public sckit::Drawing {
protected:
  KxScStyleManager* manager() { return &kxscGetApp()->m_styleManager; }
  ZcDbObjectId Node(int type) { return manager()->styleRoot(static_cast<KxSc::StyleType>(type), db); }
  ZcDbObjectId Entry(const ZcDbObjectId& nodeId, const wchar_t* key) {
    Opened<KxDbTreeNode> node(nodeId);
    return node->at(CString(key));
  }
  void SetVersion(long version) {
    Opened<KxDbTreeNode> line(manager()->lineRoot(db), ZcDb::kForWrite);
    line->setData(version);
  }
  long Version() {
    Opened<KxDbTreeNode> line(manager()->lineRoot(db));
    return line->data();
  }
  void DropSettings() {
    Opened<KxDbTreeNode> line(manager()->lineRoot(db), ZcDb::kForWrite);
    line->remove(CString(L"Section_Settings"));
  }
  ZcDbObjectId AddNode(const ZcDbObjectId& parentId, const wchar_t* key) {
    Opened<KxDbTreeNode> parent(parentId, ZcDb::kForWrite);
    return parent->create(CString(key), CString(key), 0, 1, -1);
  }
  ZcDbObjectId AddSurfaceStyle(const ZcDbObjectId& nodeId, const wchar_t* name) {
    auto* style = new KxDbSectionStyleSurface();
    style->setName(CString(name));
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    Opened<KxDbTreeNode> node(nodeId, ZcDb::kForWrite);
    node->setAt(CString(name), id, true);
    return id;
  }
  void Erase(const ZcDbObjectId& parentId, const wchar_t* key) {
    Opened<KxDbTreeNode> parent(parentId, ZcDb::kForWrite);
    const ZcDbObjectId id = parent->at(CString(key));
    parent->remove(CString(key));
    Opened<ZcDbObject> child(id, ZcDb::kForWrite);
    child->erase();
  }
};

const wchar_t* const kRpOldText = L"<[Отметка Поверхности 1(Uм|P2)]> / <[Разность отметок Поверхность 2 - Поверхность 1]>";
const wchar_t* const kRpNewText = L"<[Отметка Сечения 1(Uм|P2)]> / <[Разность отметок Сечение 2 - Сечение 1]>";

KxRsLabelEntityText* RpFirstText(KxRsLabelLayout& layout) {
  for (int i = 0; i < layout.count(); ++i)
    if (layout.at(i)->type() == KxSt::kLabelEntityText) return static_cast<KxRsLabelEntityText*>(layout.at(i));
  return nullptr;
}

TEST_F(StyleRepair, AnOldBranchTakesTheCurrentFormAndTheSurfaceStylesKeepTheirIds) {
  // The old form: "Section_Object_Styles" a folder of point, surface and
  // volume nodes, style sets, volume labels, no label sets nor offset
  // labels, no alignment, intertrack and projection view labels.
  const ZcDbObjectId sectionId = manager()->sectionRoot(db);
  Erase(sectionId, L"Section_Object_Styles");
  const ZcDbObjectId folderId = AddNode(sectionId, L"Section_Object_Styles");
  const ZcDbObjectId setsId = AddNode(sectionId, L"Section_Style_Sets");
  AddNode(folderId, L"Section_Object_Point");
  const ZcDbObjectId surfacesId = AddNode(folderId, L"Section_Object_Surface");
  AddNode(folderId, L"Section_Object_Volume");
  const ZcDbObjectId ground = AddSurfaceStyle(surfacesId, L"Земля");
  const ZcDbObjectId design = AddSurfaceStyle(surfacesId, L"Проект");
  const ZcDbObjectId labelsId = Node(50);
  for (const wchar_t* key : {L"Section_Label_Set", L"Section_Label_Offset"}) Erase(labelsId, key);
  AddNode(labelsId, L"Section_Label_Volume");
  for (const wchar_t* key : {L"View_Label_Alignment", L"View_Label_Intertrack", L"View_Label_Projection"})
    Erase(Node(80), key);
  {
    Opened<KxDbTreeNode> surfaceLabels(Node(53), ZcDb::kForWrite);
    surfaceLabels->setCaption(CString(L"Поверхность"));
  }
  // A section drawn with the ground surface style.
  MakeAlignment();
  const ZcDbObjectId sectionEntity = MakeSection(MakeLine(50.0), {{-10, 1}, {10, 2}});
  {
    Opened<KxDbCrossSection> s(sectionEntity, ZcDb::kForWrite);
    s->setStyleId(ground);
  }
  // A view label naming surfaces, scaled and fixed; a band style whose
  // first section component names surfaces, one whose components do not.
  const ZcDbObjectId offsetLabel = Entry(Node(81), L"Стандартный");
  {
    Opened<KxDbLabelStyle> label(offsetLabel, ZcDb::kForWrite);
    RpFirstText(label->layout())->contents().setValue(CString(kRpOldText));
    label->layout().useScale().setValue(true);
    label->canBeDragged().setValue(false);
  }
  const ZcDbObjectId bandOld = Entry(Node(92), L"Стандартный"), bandNew = Entry(Node(92), L"Отметки");
  for (const ZcDbObjectId& id : {bandOld, bandNew}) {
    Opened<KxDbSectionViewBandStyleSection> band(id, ZcDb::kForWrite);
    if (id == bandOld) band->displayStyle2dAt(5)->setName(CString(L"Точки Поверхности 1"));
    RpFirstText(band->layoutSurface1Point())->contents().setValue(CString(kRpOldText));
    RpFirstText(band->layoutMajorOffset())->contents().setValue(CString(kRpOldText));
  }
  DropSettings();
  SetVersion(0);

  ASSERT_EQ(manager()->createDatabase(db), 1);

  EXPECT_EQ(Version(), KxScStyleManager::kCurrentStyleVersion);
  // The converted styles sit in "Section_Object_Styles" under the old ids.
  const ZcDbObjectId stylesId = Entry(sectionId, L"Section_Object_Styles");
  ASSERT_FALSE(stylesId.isNull());
  EXPECT_NE(stylesId, folderId);
  EXPECT_EQ(stylesId, manager()->styleRoot(KxSc::kSectionObjectStyle, db));
  {
    Opened<KxDbTreeNode> styles(stylesId);
    EXPECT_EQ(styles->caption(), CString(L"Стили сечения"));
    EXPECT_EQ(styles->count(), 2);
    EXPECT_EQ(styles->at(CString(L"Земля")), ground);
    EXPECT_EQ(styles->at(CString(L"Проект")), design);
  }
  for (const ZcDbObjectId& id : {ground, design}) {
    Opened<KxDbSectionStyleSection> converted(id);
    ASSERT_NE(converted.object, nullptr);
    EXPECT_EQ(converted->ownerId(), stylesId);
  }
  {
    Opened<KxDbCrossSection> s(sectionEntity);
    Opened<KxDbSectionStyleSection> drawnWith(s->styleId());
    ASSERT_NE(drawnWith.object, nullptr);
    EXPECT_EQ(drawnWith->name(), CString(L"Земля"));
  }
  for (const ZcDbObjectId& id : {folderId, surfacesId, setsId}) EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(Entry(sectionId, L"Section_Style_Sets").isNull());
  // Labels: sets and offsets made with their defaults, volumes gone, the
  // line labels renamed, the three view label kinds back.
  for (int type : {51, 55, 83, 84, 85})
    EXPECT_FALSE(manager()->styleStandard(static_cast<KxSc::StyleType>(type), db).isNull()) << type;
  EXPECT_TRUE(Entry(labelsId, L"Section_Label_Volume").isNull());
  {
    Opened<KxDbTreeNode> surfaceLabels(Node(53));
    EXPECT_EQ(surfaceLabels->caption(), CString(L"Прямая"));
  }
  {
    Opened<KxDbLabelStyle> label(offsetLabel);
    EXPECT_EQ(CString(RpFirstText(label->layout())->contents().value()), CString(kRpNewText));
    EXPECT_EQ(label->layout().useScale().value(), 0);
    EXPECT_EQ(label->canBeDragged().value(), 1);
  }
  {
    Opened<KxDbSectionViewBandStyleSection> band(bandOld);
    EXPECT_EQ(band->displayStyle2dAt(5)->name(), CString(L"Точки Сечения 1"));
    EXPECT_EQ(CString(RpFirstText(band->layoutSurface1Point())->contents().value()), CString(kRpNewText));
    EXPECT_EQ(CString(RpFirstText(band->layoutMajorOffset())->contents().value()), CString(kRpNewText));
    Opened<KxDbSectionViewBandStyleSection> untouched(bandNew);
    EXPECT_EQ(CString(RpFirstText(untouched->layoutSurface1Point())->contents().value()), CString(kRpOldText));
  }
  EXPECT_FALSE(manager()->settings(db).isNull());

  // Repaired once: a later load changes no node.
  ASSERT_EQ(manager()->createDatabase(db), 1);
  EXPECT_EQ(Entry(sectionId, L"Section_Object_Styles"), stylesId);
  Opened<KxDbTreeNode> styles(stylesId);
  EXPECT_EQ(styles->count(), 2);
}

TEST_F(StyleRepair, AStepThatCannotOpenItsNodeLeavesTheOldVersionForTheNextLoad) {
  // An old branch without the folder of section object styles.
  Erase(manager()->sectionRoot(db), L"Section_Object_Styles");
  AddNode(manager()->sectionRoot(db), L"Section_Style_Sets");
  SetVersion(0);
  EXPECT_EQ(manager()->createDatabase(db), 0);
  EXPECT_EQ(Version(), 0);
  // The steps before stay done.
  EXPECT_TRUE(Entry(manager()->sectionRoot(db), L"Section_Style_Sets").isNull());
}

TEST_F(StyleRepair, LaterBranchesGetStoragesAndSettingsOnly) {
  const ZcDbObjectId stylesId = manager()->styleRoot(KxSc::kSectionObjectStyle, db);
  // A later mark is brought back to the current version too.
  for (long version : {1L, 2L, 3L}) {
    {
      Opened<KxDbTreeNode> node(Node(81), ZcDb::kForWrite);
      node->setExpressionStorageId(ZcDbObjectId::kNull);
    }
    DropSettings();
    SetVersion(version);
    ASSERT_EQ(manager()->createDatabase(db), 1);
    EXPECT_EQ(Version(), 2);
    EXPECT_FALSE(manager()->settings(db).isNull()) << version;
    // Version 1 gets the storages back; a current branch is not looked at.
    Opened<KxDbTreeNode> node(Node(81));
    EXPECT_EQ(node->expressionStorageId().isNull(), version >= 2) << version;
    EXPECT_EQ(manager()->styleRoot(KxSc::kSectionObjectStyle, db), stylesId);
  }
  // The old form's lookups: retired and current-only codes have no node.
  struct OldLookup : KxScStyleManager {
    using KxScStyleManager::styleRootOld;
  } old;
  EXPECT_TRUE(old.styleRootOld(static_cast<KxSc::StyleType>(31), db).isNull());
  EXPECT_TRUE(old.styleRootOld(static_cast<KxSc::StyleType>(43), db).isNull());
  EXPECT_FALSE(old.styleRootOld(static_cast<KxSc::StyleType>(40), db).isNull());  // "Section_Object_Styles" by its key
  EXPECT_EQ(old.styleRootOld(static_cast<KxSc::StyleType>(81), db), Node(81));
}

}  // namespace
