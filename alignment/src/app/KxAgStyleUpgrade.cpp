// The upgrade of alignment style trees saved by older versions of the
// module: missing folders and default styles are added, curve label styles
// get the renamed curve angle field, the segment label styles become
// draggable, every kind that needs one gets its expression storage, the
// table styles appear, and the settings object is made or brought up to
// date. The alignment node's data value records the style version reached.
#include "KxAgStyleManager.h"

#include "KxDbSettingsAlignment.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStFail.h>
#include <db/Database.h>

#include <memory>

namespace {

// Opens a folder node of the tree for write; null when it cannot be opened.
KxDbTreeNode* AgUpOpenFolder(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  if (id.isNull() || zcdbOpenObject(node, id, ZcDb::kForWrite) != Zcad::eOk) return nullptr;
  return node;
}

// The curve label styles of older versions named the curve's angle field
// as the break labels do; the field keeps its attributes under the new name.
void AgUpRenameCurveAngleField(const ZcDbObjectId& folderId) {
  KxDbTreeNode* folder = nullptr;
  if (folderId.isNull() || zcdbOpenObject(folder, folderId, ZcDb::kForRead) != Zcad::eOk) return;
  const CString oldName(L"Угол поворота");
  const CString newName(L"Угол кривой");
  for (int i = 0; i < folder->count(); ++i) {
    KxDbLabelStyle* style = nullptr;
    if (zcdbOpenObject(style, folder->at(i), ZcDb::kForRead) != Zcad::eOk) continue;
    bool writable = false;
    KxRsLabelLayout& layout = style->layout();
    for (int c = 0; c < layout.count(); ++c) {
      KxRsLabelEntityText* text = layout.at(c)->asText();
      if (text == nullptr) continue;
      CStringArray names;
      CStringArray fields;
      text->getValueList(names, fields);
      for (int f = 0; f < names.GetSize(); ++f) {
        if (names[f].Compare(oldName) != 0) continue;
        if (!writable) {
          if (style->upgradeOpen() != Zcad::eOk) continue;
          writable = true;
        }
        CString field = fields[f];
        field.Replace(oldName, newName);
        CString contents = text->contents().value();
        contents.Replace(fields[f], field);
        text->contents().setValue(contents);
      }
    }
    style->close();
  }
  folder->close();
}

// Makes every label style of a folder draggable; with `curved` also lets
// it bend its texts along the labelled curve.
void AgUpMakeDraggable(const ZcDbObjectId& folderId, bool curved) {
  KxDbTreeNode* folder = AgUpOpenFolder(folderId);
  if (folder == nullptr) return;
  for (int i = 0; i < folder->count(); ++i) {
    KxDbLabelStyle* style = nullptr;
    if (curved) {
      if (zcdbOpenObject(style, folder->at(i), ZcDb::kForWrite) != Zcad::eOk) continue;
      if (style->draggedState().canBeDragged().value() == 0) style->draggedState().canBeDragged().setValue(1);
      style->layout().setAllowCurvedText(1);
    } else {
      if (zcdbOpenObject(style, folder->at(i), ZcDb::kForRead) != Zcad::eOk) continue;
      if (style->draggedState().canBeDragged().value() == 0 && style->upgradeOpen() == Zcad::eOk)
        style->draggedState().canBeDragged().setValue(1);
    }
    style->close();
  }
  folder->close();
}

// The alignment node that opened for read must open for write too; when it
// does not, the host is stopped.
[[noreturn]] void AgUpStop(int line, Zcad::ErrorStatus es) {
  kxst::failStatus(L"KxAgStyleManager", line, es);
}

}  // namespace

int KxAgStyleManager::fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& alignmentNodeId) {
  KxDbTreeNode* node = nullptr;
  if (db == nullptr || zcdbOpenObject(node, alignmentNodeId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcDbObjectId labelFolderId = node->at(CString(kNodeKey_Alignment_Label_Styles));
  const ZcDbObjectId errorFolderId = node->at(CString(kNodeKey_Alignment_Error_Styles));
  const ZcDbObjectId settingsId = node->at(CString(kNodeKey_Alignment_Settings));
  const long version = node->data();
  node->close();
  const CString standard(s_strNameStandard);

  if (version == 0) {
    // The label folders added since: profile labels, point-on and break.
    KxDbTreeNode* labels = AgUpOpenFolder(labelFolderId);
    if (labels == nullptr) return 0;
    bool added = false;
    if (!labels->isKeyExist(CString(kNodeKey_Alignment_Label_Profile_VGP))) {
      labels->create(CString(kNodeKey_Alignment_Label_Profile_VGP), CString(L"Профиль - Точка геометрии"), 0, 1, 5);
      labels->create(CString(kNodeKey_Alignment_Label_Profile_PVI), CString(L"Профиль - Уклоноуказатель"), 0, 1, 6);
      labels->create(CString(kNodeKey_Alignment_Label_Point_On), CString(L"Точка на трассе"), 0, 1, 8);
      labels->create(CString(kNodeKey_Alignment_Label_Break), CString(L"Излом"), 0, 1, -1);
      added = true;
    }
    labels->close();
    if (added) {
      for (KxAg::StyleType type : {KxAg::kStyleLabelProfileVGP, KxAg::kStyleLabelProfilePVI, KxAg::kStyleLabelPointOn,
                                   KxAg::kStyleLabelBreak})
        createDefault(type, standard, db);
    }

    if (errorFolderId.isNull()) {
      if (KxDbTreeNode* alignment = AgUpOpenFolder(alignmentNodeId); alignment != nullptr) {
        alignment->create(CString(kNodeKey_Alignment_Error_Styles), CString(L"Контроль нарушений"), 0, 1, -1);
        alignment->close();
        createDefault(KxAg::kStyleError, standard, db);
      }
    }

    AgUpRenameCurveAngleField(styleRoot(KxAg::kStyleLabelCurve, db));

    // Segment and point labels: draggable; those along curves also bend
    // their texts. Each folder gets its expression storage.
    struct Treatment {
      KxAg::StyleType type;
      bool curved;
    };
    for (const Treatment& t : {Treatment{KxAg::kStyleLabelSO, false}, Treatment{KxAg::kStyleLabelPointOn, true},
                               Treatment{KxAg::kStyleLabelPI, false}, Treatment{KxAg::kStyleLabelTangent, false},
                               Treatment{KxAg::kStyleLabelCurve, true}, Treatment{KxAg::kStyleLabelSpiral, true},
                               Treatment{KxAg::kStyleLabelBreak, false}}) {
      const ZcDbObjectId folderId = styleRoot(t.type, db);
      if (folderId.isNull()) continue;
      AgUpMakeDraggable(folderId, t.curved);
      createDefaultExpressStorage(t.type, db);
    }
    for (KxAg::StyleType type : {KxAg::kStyleLabelStation, KxAg::kStyleLabelHGP, KxAg::kStyleLabelEquation,
                                 KxAg::kStyleLabelProfileVGP, KxAg::kStyleLabelProfilePVI})
      createDefaultExpressStorage(type, db);
  }

  if (version < kCurrentStyleVersion) {
    KxDbTreeNode* alignment = AgUpOpenFolder(alignmentNodeId);
    if (alignment == nullptr) return 0;
    const ZcDbObjectId tablesId =
        alignment->create(CString(kNodeKey_Alignment_Table_Styles), CString(L"Стили ведомостей"), 0, 0, -1);
    alignment->close();
    KxDbTreeNode* tables = AgUpOpenFolder(tablesId);
    if (tables == nullptr) return 0;
    tables->create(CString(kNodeKey_Alignment_Table_Entity), CString(L"Разбивочная"), 0, 1, -1);
    tables->create(CString(kNodeKey_Alignment_Table_PI), CString(L"Углы поворота"), 0, 1, -1);
    tables->create(CString(kNodeKey_Alignment_Table_Segment), CString(L"Элементы плана"), 0, 1, -1);
    tables->create(CString(kNodeKey_Alignment_Table_Along_Point), CString(L"Объекты вдоль трассы"), 0, 1, -1);
    tables->close();
    // Made only where missing; the folders of the kinds with expressions
    // get their storage either way.
    for (KxAg::StyleType type :
         {KxAg::kStyleTableEntity, KxAg::kStyleTablePI, KxAg::kStyleTableSegment, KxAg::kStyleTableAlongPoint})
      createDefault(type, standard, db);
  }

  if (settingsId.isNull()) {
    // Added to the drawing first; entered in the node when the node opens.
    auto* settings = new KxDbSettingsAlignment(db);
    settings->createDefault(db);
    ZcDbObjectId id;
    if (db->addZcDbObject(id, settings) == Zcad::eOk) {
      settings->close();
      if (KxDbTreeNode* alignment = AgUpOpenFolder(alignmentNodeId); alignment != nullptr) {
        alignment->setAt(CString(kNodeKey_Alignment_Settings), id, true);
        alignment->close();
      }
    } else {
      delete settings;
    }
  } else {
    KxDbSettingsAlignment* settings = nullptr;
    if (zcdbOpenObject(settings, settingsId, ZcDb::kForWrite) == Zcad::eOk) {
      settings->upgradeDefault(db);
      settings->close();
    }
  }

  KxDbTreeNode* alignment = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(alignment, alignmentNodeId, ZcDb::kForWrite); es != Zcad::eOk)
    AgUpStop(__LINE__, es);
  alignment->setData(kCurrentStyleVersion);
  alignment->close();
  return 1;
}
