// The load-time conversion of the label records that older drawings kept in
// the label sets of their alignments into standalone label entities.
#include "KxAgAppInternal.h"
#include "KxAgNoValue.h"
#include "KxAgObjectsApp.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsAlignmentLabel.h"

#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// A new label of the record's kind, anchored as the record was.
KxDbAlignmentLabel* lcLabelFromRecord(const KxRsAlignmentLabel& record, const ZcDbObjectId& alignmentId) {
  const KxAg::StyleType kind = record.type();
  auto* label = new KxDbAlignmentLabel(kind, record.styleId(), alignmentId);
  switch (kind) {
    case KxAg::kStyleLabelPI:
      label->placement().initPIIndex(record.indexPI());
      break;
    case KxAg::kStyleLabelSO:
      if (record.isFixedXY() != 0)
        label->placement().initCoordinate(record.position());
      else
        label->placement().initStationOffset(record.position().x, record.position().y);
      break;
    case KxAg::kStyleLabelPointOn:
      label->placement().initDistance(record.station());
      break;
    case KxAg::kStyleLabelTangent:
    case KxAg::kStyleLabelCurve:
    case KxAg::kStyleLabelSpiral:
    case KxAg::kStyleLabelBreak:
      label->placement().initElement(record.entityNumber(), record.entityParam());
      break;
    default:
      // Another kind keeps the default anchor of a new label.
      break;
  }
  return label;
}

// Appends the label to model space of the working drawing. On failure the
// label is deleted exactly once: the append deletes an entity it could not
// add, but not one it never tried to add, because model space of the
// working drawing did not open for write; that one is deleted here.
Zcad::ErrorStatus lcAppend(KxDbAlignmentLabel* label, ZcDbObjectId& id) {
  bool spaceOpens = false;
  if (ZcDbDatabase* db = kxdbGetDb(); db != nullptr) {
    ZcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbBlockTableRecord* space = nullptr;
      if (table->getAt(L"*Model_Space", space, ZcDb::kForWrite) == Zcad::eOk) {
        spaceOpens = true;
        space->close();
      }
      table->close();
    }
  }
  if (!spaceOpens) {
    delete label;
    return Zcad::eNotOpenForWrite;
  }
  return kxdbAppendEntityWithID(label, id, 1);
}

}  // namespace

void KxAgObjectsApp::convertAlignmentLabels() {
  ZcDbObjectIdArray ids;
  kxst::selectByDxfName(L"KXDBALIGNMENT", ids);
  for (int n = 0; n < ids.length(); ++n) {
    const ZcDbObjectId alignmentId = ids[n];
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) != Zcad::eOk) continue;
    for (int i = 0; i < alignment->labelSet().m_legacyLabels.length(); ++i) {
      // The record is taken out of the list: it is the converter's now.
      KxRsAlignmentLabel* record = alignment->labelSet().m_legacyLabels[i];
      alignment->labelSet().m_legacyLabels[i] = nullptr;
      if (record == nullptr) continue;
      KxDbAlignmentLabel* label = lcLabelFromRecord(*record, alignmentId);
      const ZcGePoint2d dragged = record->draggedPosition();
      if (!KxAg::isUndefinedPoint(dragged)) {
        // The dragged position is kept relative to the anchor, which the
        // label finds on its alignment: the alignment is closed meanwhile
        // (and with it the record, which checks access through it).
        const int fixed = record->isFixedXY();
        alignment->close();
        label->setDraggedPosition(fixed, dragged);
        if (const Zcad::ErrorStatus es = zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite); es != Zcad::eOk)
          kxst::failStatus(L"KxAgObjectsApp", __LINE__, es);
      }
      label->setName(record->name());
      label->setDescription(record->description());
      label->setAlignment(record->alignment());
      label->setProfile1(record->profile1());
      label->setProfile2(record->profile2());
      delete record;
      ZcDbObjectId labelId;
      if (lcAppend(label, labelId) != Zcad::eOk) continue;
      label->close();
      alignment->labelSet().labelAppend(labelId);
    }
    alignment->labelSet().m_legacyLabels.setLogicalLength(0);
    alignment->close();
  }
}
