// The repair of the sections branch of older drawings: surface section
// styles turned into section styles under their own ids, retired nodes
// removed, label texts renamed from surfaces to sections, then expression
// storages, the settings object and the version mark.
#include "KxScStyleManager.h"

#include "KxDbSectionStyleSection.h"
#include "KxDbSectionStyleSurface.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxScHooks.h"

#include <appearance/KxStFail.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/Database.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>
#include <utility>

namespace {

// Value names of label texts: the old surface names and the section names
// that replace them, in the order they are replaced.
const std::pair<const wchar_t*, const wchar_t*> kSrRenames[] = {
    {L"Код Поверхности 1", L"Название Сечения 1"},
    {L"Отметка Поверхности 1", L"Отметка Сечения 1"},
    {L"Код Поверхности 2", L"Название Сечения 2"},
    {L"Отметка Поверхности 2", L"Отметка Сечения 2"},
    {L"Разность отметок Поверхность 1 - Поверхность 2", L"Разность отметок Сечение 1 - Сечение 2"},
    {L"Разность отметок Поверхность 2 - Поверхность 1", L"Разность отметок Сечение 2 - Сечение 1"},
};
// The band styles rename the elevations and differences only.
const int kSrBandRows[] = {1, 3, 4, 5};

ZcDbObjectId SrEntry(const ZcDbObjectId& nodeId, const wchar_t* key) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(CString(key));
  node->close();
  return id;
}

KxDbTreeNode* SrOpenNode(const ZcDbObjectId& id, ZcDb::OpenMode mode) {
  KxDbTreeNode* node = nullptr;
  if (id.isNull() || zcdbOpenObject(node, id, mode) != Zcad::eOk) return nullptr;
  return node;
}

// Opens a node the repair cannot go on without; one that does not open
// stops the host.
KxDbTreeNode* SrMustOpen(const ZcDbObjectId& id, ZcDb::OpenMode mode, int line) {
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, id, mode); es != Zcad::eOk)
    kxst::failStatus(L"KxScStyleManager", line, es);
  return node;
}

// Removes a node's entry and erases what it held.
void SrDropEntry(KxDbTreeNode* node, const wchar_t* key) {
  const ZcDbObjectId id = node->at(CString(key));
  if (id.isNull()) return;
  node->remove(CString(key));
  kxdbEraseObject(id);
}

// An object opened for read, made writable on first need.
struct SrWritable {
  ZcDbObject* object;
  bool writable = false;
  bool get() {
    if (!writable) writable = object->upgradeOpen() == Zcad::eOk;
    return writable;
  }
};

bool SrHasAny(const CString& text, std::initializer_list<int> rows) {
  for (int r : rows)
    if (text.Find(kSrRenames[r].first) >= 0) return true;
  return false;
}

// Replaces the old value names of the rows in every text of a layout;
// true when a text changed. The style is made writable before the first
// change; a text it cannot change stays.
bool SrRenameTexts(KxRsLabelLayout& layout, std::initializer_list<int> rows, SrWritable& access) {
  bool changed = false;
  for (int i = 0; i < layout.count(); ++i) {
    KxRsLabelEntity* entity = layout.at(i);
    if (entity == nullptr || entity->type() != KxSt::kLabelEntityText) continue;
    auto* text = static_cast<KxRsLabelEntityText*>(entity);
    CString contents = text->contents().value();
    if (!SrHasAny(contents, rows) || !access.get()) continue;
    for (int r : rows) contents.Replace(kSrRenames[r].first, kSrRenames[r].second);
    text->contents().setValue(contents);
    changed = true;
  }
  return changed;
}

// Label styles of a node: no longer scaled with the output, optionally
// draggable and with their texts renamed.
void SrRepairLabelNode(const ZcDbObjectId& nodeId, bool drag, bool texts) {
  KxDbTreeNode* node = SrOpenNode(nodeId, ZcDb::kForRead);
  if (node == nullptr) return;
  ZcDbObjectIdArray ids;
  for (int i = 0; i < node->count(); ++i) ids.append(node->at(i));
  node->close();
  for (int i = 0; i < ids.length(); ++i) {
    KxDbLabelStyle* style = nullptr;
    if (zcdbOpenObject(style, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    SrWritable access{style};
    if (style->layout().useScale().value() && access.get()) style->layout().useScale().setValue(false);
    if (drag && !style->canBeDragged().value() && access.get()) style->canBeDragged().setValue(true);
    if (texts) SrRenameTexts(style->layout(), {0, 1, 2, 3, 4, 5}, access);
    style->close();
  }
}

bool SrComponentNamesSurface(KxDbSectionViewBandStyleSection* band, int index) {
  if (index >= band->displayStyle2dCount()) return false;
  KxRsDisplayStyle* display = band->displayStyle2dAt(index);
  return display != nullptr && display->name().Find(L"Поверхности") >= 0;
}

void SrRenameComponent(KxDbSectionViewBandStyleSection* band, int index) {
  KxRsDisplayStyle* display = band->displayStyle2dAt(index);
  CString name = display->name();
  name.Replace(L"Поверхности", L"Сечения");
  display->setName(name);
}

void SrRepairBandNode(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = SrOpenNode(nodeId, ZcDb::kForRead);
  if (node == nullptr) return;
  ZcDbObjectIdArray ids;
  for (int i = 0; i < node->count(); ++i) ids.append(node->at(i));
  node->close();
  const std::initializer_list<int> rows = {kSrBandRows[0], kSrBandRows[1], kSrBandRows[2], kSrBandRows[3]};
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSectionViewBandStyleSection* band = nullptr;
    if (zcdbOpenObject(band, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    SrWritable access{band};
    bool changed = false;
    if (SrComponentNamesSurface(band, 5) && access.get()) {
      SrRenameComponent(band, 5);
      SrRenameTexts(band->layoutSurface1Point(), rows, access);
      changed = true;
    }
    if (SrComponentNamesSurface(band, 6) && access.get()) {
      SrRenameComponent(band, 6);
      SrRenameTexts(band->layoutSurface2Point(), rows, access);
      changed = true;
    }
    if (changed) {
      SrRenameTexts(band->layoutMajorOffset(), rows, access);
      SrRenameTexts(band->layoutMinorOffset(), rows, access);
    }
    band->close();
  }
}

}  // namespace

ZcDbObjectId KxScStyleManager::styleRootOld(KxSc::StyleType type, ZcDbDatabase* db) const {
  const wchar_t* key = nullptr;
  int parent = 0;
  switch (type) {
    case 10: case 30: case 60: return styleRoot(static_cast<KxSc::StyleType>(type), db);
    case 35: parent = 30; key = L"Section_Style_Sets"; break;
    case 40: parent = 30; key = L"Section_Object_Styles"; break;
    case 41: parent = 40; key = L"Section_Object_Point"; break;
    case 42: parent = 40; key = L"Section_Object_Section"; break;
    case 15: case 20: case 21: case 50: case 51: case 52: case 53: case 55: case 65: case 70: case 80:
    case 81: case 82: case 83: case 84: case 85: case 90: case 91: case 92: case 93:
      // These kept their place in the current form.
      return styleRoot(static_cast<KxSc::StyleType>(type), db);
    default: return ZcDbObjectId::kNull;
  }
  return SrEntry(styleRootOld(static_cast<KxSc::StyleType>(parent), db), key);
}

int KxScStyleManager::fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& lineRootId) {
  KxDbTreeNode* line = SrOpenNode(lineRootId, ZcDb::kForRead);
  if (line == nullptr) return 0;
  const long version = line->data();
  line->close();
  const CString standard(s_strNameStandard);

  if (version == 0) {
    // View labels: the alignment, intertrack and projection kinds.
    if (KxDbTreeNode* labels = SrOpenNode(styleRootOld(static_cast<KxSc::StyleType>(80), db), ZcDb::kForWrite)) {
      const bool missing = !labels->isKeyExist(CString(kNodeKey_View_Label_Alignment));
      if (missing) {
        labels->create(CString(kNodeKey_View_Label_Alignment), CString(L"Ось трассы"), 0, 1, -1);
        labels->create(CString(kNodeKey_View_Label_Intertrack), CString(L"Междупутье"), 0, 1, -1);
        labels->create(CString(kNodeKey_View_Label_Projection), CString(L"Проекция объекта"), 0, 1, -1);
      }
      labels->close();
      if (missing)
        for (int t : {83, 84, 85}) createDefault(static_cast<KxSc::StyleType>(t), standard, db);
    }

    // Style sets are gone.
    KxDbTreeNode* section = SrOpenNode(styleRootOld(static_cast<KxSc::StyleType>(30), db), ZcDb::kForWrite);
    if (section == nullptr) return 0;
    SrDropEntry(section, L"Section_Style_Sets");
    section->close();

    // Surface styles become section styles under their own ids.
    KxDbTreeNode* folder = SrOpenNode(styleRootOld(static_cast<KxSc::StyleType>(40), db), ZcDb::kForWrite);
    if (folder == nullptr) return 0;
    const ZcDbObjectId surfacesId = folder->at(CString(L"Section_Object_Surface"));
    if (!folder->isKeyExist(CString(L"Section_Object_Section"))) {
      const ZcDbObjectId sectionsId =
          folder->create(CString(L"Section_Object_Section"), CString(L"Сечение"), 0, 1, 0);
      KxDbTreeNode* sections = SrOpenNode(sectionsId, ZcDb::kForWrite);
      if (sections == nullptr) {
        folder->close();
        return 0;
      }
      if (KxDbTreeNode* surfaces = SrOpenNode(surfacesId, ZcDb::kForWrite)) {
        for (int i = 0; i < surfaces->count(); ++i) {
          CString key;
          ZcDbObjectId oldId;
          surfaces->at(i, key, oldId);
          KxDbSectionStyleSurface* old = nullptr;
          if (zcdbOpenObject(old, oldId, ZcDb::kForWrite) != Zcad::eOk) continue;
          auto style = std::make_unique<KxDbSectionStyleSection>();
          style->setName(old->name());
          style->setTypeString(styleTypeString(KxSc::kSectionObjectStyle));
          style->converFromOldStyle(old);
          ZcDbObjectId newId;
          db->addZcDbObject(newId, style.get());
          style->updateCreated(1);
          style.release()->close();
          surfaces->setAt(key, newId, true);
          // The converted style takes the old id: whatever referred to the
          // surface style now reaches it.
          old->swapIdWith(newId, false, false);
          old->close();
          sections->setAt(key, oldId, true);
          kxdbEraseObject(newId);
        }
        surfaces->removeAll();
        surfaces->close();
      }
      folder->remove(CString(L"Section_Object_Surface"));
      kxdbEraseObject(surfacesId);
      sections->close();
    }
    SrDropEntry(folder, L"Section_Object_Volume");
    folder->close();

    // Section labels: volume labels gone, label sets and offset labels made.
    KxDbTreeNode* labels = SrOpenNode(styleRootOld(static_cast<KxSc::StyleType>(50), db), ZcDb::kForWrite);
    if (labels == nullptr) return 0;
    SrDropEntry(labels, L"Section_Label_Volume");
    const ZcDbObjectId lineLabelsId = labels->at(CString(kNodeKey_Section_Label_Tangent));
    const bool newSets = !labels->isKeyExist(CString(kNodeKey_Section_Label_Set));
    if (newSets) labels->create(CString(kNodeKey_Section_Label_Set), CString(L"Наборы подписей"), 0, 1, 0);
    const bool newOffsets = !labels->isKeyExist(CString(kNodeKey_Section_Label_Offset));
    if (newOffsets) labels->create(CString(kNodeKey_Section_Label_Offset), CString(L"Смещение"), 0, 1, -1);
    labels->close();
    if (newSets) createDefault(KxSc::kSectionLabelSet, standard, db);
    if (newOffsets) createDefault(KxSc::kSectionLabelStyleOffset, standard, db);
    KxDbTreeNode* lineLabels = SrOpenNode(lineLabelsId, ZcDb::kForWrite);
    if (lineLabels == nullptr) return 0;
    lineLabels->setCaption(CString(L"Прямая"));
    lineLabels->close();

    SrRepairLabelNode(styleRootOld(static_cast<KxSc::StyleType>(81), db), true, true);
    SrRepairLabelNode(styleRootOld(static_cast<KxSc::StyleType>(82), db), true, false);
    SrRepairLabelNode(styleRootOld(static_cast<KxSc::StyleType>(52), db), false, false);
    SrRepairLabelNode(styleRootOld(static_cast<KxSc::StyleType>(53), db), false, false);
    SrRepairBandNode(styleRootOld(static_cast<KxSc::StyleType>(92), db));

    // The converted section styles move to where the current form keeps
    // them, in place of the old folder; without that node the repair ends
    // here.
    if (SrEntry(styleRootOld(static_cast<KxSc::StyleType>(40), db), L"Section_Object_Section").isNull()) return 1;
    {
      KxDbTreeNode* oldFolder =
          SrMustOpen(styleRootOld(static_cast<KxSc::StyleType>(40), db), ZcDb::kForWrite, __LINE__);
      const ZcDbObjectId movedId = oldFolder->at(CString(L"Section_Object_Section"));
      oldFolder->remove(CString(L"Section_Object_Section"));
      const ZcDbObjectId oldFolderId = oldFolder->objectId();
      oldFolder->close();
      KxDbTreeNode* sectionRootNode =
          SrMustOpen(styleRootOld(static_cast<KxSc::StyleType>(30), db), ZcDb::kForWrite, __LINE__);
      sectionRootNode->setAt(CString(kNodeKey_Section_Object_Styles), movedId, true);
      sectionRootNode->close();
      KxDbTreeNode* moved = SrMustOpen(movedId, ZcDb::kForWrite, __LINE__);
      moved->setCaption(CString(L"Стили сечения"));
      moved->close();
      kxdbEraseObject(oldFolderId);
    }
  }

  if (version < kCurrentStyleVersion) {
    for (int t : {21, 52, 53, 55, 81, 82, 83, 84, 85}) createDefaultExpressStorage(static_cast<KxSc::StyleType>(t), db);
  }
  ensureSettings(db);

  KxDbTreeNode* stamp = SrMustOpen(lineRootId, ZcDb::kForWrite, __LINE__);
  stamp->setData(kCurrentStyleVersion);
  stamp->close();
  return 1;
}
