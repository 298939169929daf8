// KXDEMOALIGNMENTEDIT: works on the alignment of the current drawing (the
// PI alignment of KXDEMOALIGNMENTPI). Its lane edges are offset alignments
// 3.5 m to either side; the alignment itself is split at the middle of its
// length into two alignments that replace it, and the first piece gets a
// PI label (its first PI, with number, radius and tangent) and a station
// and offset label (station and offset 8 m to the left), each with a label
// style of its own.
#include "KxExampleAlignmentEdit.h"

#include "KxExampleCorridorData.h"
#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbAlignmentLabel.h>

#include <KxAgExports.h>
#include <KxAgStyleManager.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <cstdio>
#include <string>

namespace {

void SayEdit(const std::wstring& text) { kxp::HostMessage(text); }

std::wstring FixedEdit(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

// A label style of two text lines anchored at the location `anchor`, filed
// in the style folder of its label kind: a label takes its values from the
// kind of the folder its style stands in.
ZcDbObjectId EditLabelStyle(ZcDbDatabase* db, KxAg::StyleType kind, const wchar_t* name, unsigned long anchor,
                            const wchar_t* line1, const wchar_t* line2) {
  auto* style = new KxDbLabelStyle();
  style->setName(CString(name));
  KxRsLabelLayout& layout = style->layout();
  layout.useScale().setValue(0);
  double y = 16.0;
  for (const wchar_t* text : {line1, line2}) {
    auto* t = new KxRsLabelEntityText();
    t->setName(CString(text == line1 ? L"Строка 1" : L"Строка 2"));
    t->contents().setValue(CString(text));
    t->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
    t->anchorPoint().setValue(static_cast<int>(anchor));
    t->height().setValue(6.0);
    t->offsetX().setValue(4.0);
    t->offsetY().setValue(y);
    layout.append(t);
    y -= 9.0;
  }
  KxAgStyleManager* styles = kxagStyleManager();
  const ZcDbObjectId folderId = styles != nullptr ? styles->styleRoot(kind, db) : ZcDbObjectId::kNull;
  KxDbTreeNode* folder = nullptr;
  if (folderId.isNull() || zcdbOpenObject(folder, folderId, ZcDb::kForWrite) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  ZcDbObjectId id;
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    folder->close();
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  folder->setAt(CString(name), id, true);
  folder->close();
  return id;
}

bool AppendEdit(KxDbAlignment* a, ZcDbObjectId& id) {
  if (kxdbAppendEntityWithID(a, id, 1) != Zcad::eOk) return false;
  a->close();
  return true;
}

}  // namespace

void AlignmentEditCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId id = db != nullptr ? kxexample::FirstInModelSpace(db, KxDbAlignment::desc()) : ZcDbObjectId();
  KxDbAlignment* a = nullptr;
  if (id.isNull() || zcdbOpenObject(a, id, ZcDb::kForWrite) != Zcad::eOk) {
    SayEdit(L"KXDEMOALIGNMENTEDIT: no alignment in the drawing.");
    return;
  }
  const double length = a->plan().length();
  KxDbAlignment* left = nullptr;
  KxDbAlignment* right = nullptr;
  ZcArray<KxDbAlignment*> pieces;
  double middle = 0.0;
  ZcGeDoubleArray params;
  if (a->getParamAtDist(length / 2.0, middle) == Zcad::eOk) params.append(middle);
  if (a->getAlignmentOffsetCurves(-3.5, left) != Zcad::eOk || a->getAlignmentOffsetCurves(3.5, right) != Zcad::eOk ||
      a->getAlignmentSplitCurves(params, pieces) != Zcad::eOk || pieces.length() != 2) {
    a->close();
    delete left;
    delete right;
    for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
    SayEdit(L"KXDEMOALIGNMENTEDIT: the alignment cannot be split or offset.");
    return;
  }
  a->erase();
  a->close();

  ZcDbObjectId ids[4];
  KxDbAlignment* made[4] = {pieces[0], pieces[1], left, right};
  const wchar_t* names[4] = {L"Трасса по ВУ - 1", L"Трасса по ВУ - 2", L"Кромка слева", L"Кромка справа"};
  double lengths[4];
  for (int i = 0; i < 4; ++i) {
    made[i]->setName(CString(names[i]));
    made[i]->updateInfoPI(0);  // what a module does after it made an alignment
    lengths[i] = made[i]->plan().length();
    if (!AppendEdit(made[i], ids[i])) {
      for (int k = i + 1; k < 4; ++k) delete made[k];
      SayEdit(L"KXDEMOALIGNMENTEDIT: cannot add the new alignments.");
      return;
    }
  }
  for (const ZcDbObjectId& made : ids) kxexample::GiveCorridorData(made);

  const ZcDbObjectId piStyle = EditLabelStyle(db, KxAg::kStyleLabelPI, L"ВУ с радиусом", 20, L"ВУ <[ВУ - Номер]>",
                                              L"R <[ВУ - Радиус(P1)]> T <[ВУ - Входной тангенс(P1)]>");
  const ZcDbObjectId soStyle = EditLabelStyle(db, KxAg::kStyleLabelSO, L"Пикет и смещение", 40, L"ПК <[Значение пикета]>",
                                              L"Смещение <[Значение смещения(P1)]>");
  auto* piLabel = new KxDbAlignmentLabel(piStyle, 0, ids[0]);
  auto* soLabel = new KxDbAlignmentLabel(soStyle, ZcDbObjectId::kNull, ZcGePoint2d(60.0, -8.0), 0, ids[0]);
  soLabel->setUseMarker(0);
  ZcDbObjectId piId, soId;
  if (kxdbAppendEntityWithID(piLabel, piId, 1) != Zcad::eOk || kxdbAppendEntityWithID(soLabel, soId, 1) != Zcad::eOk) {
    SayEdit(L"KXDEMOALIGNMENTEDIT: cannot add the labels.");
    return;
  }
  piLabel->close();
  soLabel->close();
  KxDbAlignment* first = nullptr;
  if (zcdbOpenObject(first, ids[0], ZcDb::kForWrite) == Zcad::eOk) {
    first->labelSet().labelAppend(piId);
    first->labelSet().labelAppend(soId);
    first->close();
  }
  SayEdit(L"Split the alignment of length " + FixedEdit(length) + L" at " + FixedEdit(length / 2.0) + L" into " +
          FixedEdit(lengths[0]) + L" and " + FixedEdit(lengths[1]) + L"; lane edges at 3.50 m of lengths " +
          FixedEdit(lengths[2]) + L" and " + FixedEdit(lengths[3]) + L"; 2 labels on the first piece.");
}
