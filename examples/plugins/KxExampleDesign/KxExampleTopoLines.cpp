// The example's topographic polylines: a fence with posts and gates, a
// dashed boundary with the fence's offset line beside it, and a closed
// edge contour; legacy polylines for the conversion at drawing load; and
// the report of what a drawing holds.
#include "KxExampleTopoLines.h"

#include "KxExampleSupport.h"

#include <KxDb3dPolylineParam.h>
#include <KxDbPolylineParam.h>
#include <KxSitePlanModelApp.h>
#include <KxTcObDataCache.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/BlockReference.h>

#include <string>
#include <vector>

namespace {

using kxexample::Say;

// One constant serves the append, the later lookup for the insert and the report, so all three
// name the same block.
constexpr const wchar_t* kLegacyBlock = L"TOPO_LEGACY";

// The id starts out null and the result of getRuleID is not looked at, so a caller can judge only
// by isNull. TopoLinesCommand refuses to draw on a null id, while TopoLegacyCommand hands the id
// on to setRuleId untested.
ZcDbObjectId TopoLinesRule(ZcDbDatabase* db, const wchar_t* name) {
  ZcDbObjectId id;
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  if (app != nullptr) app->dataCache()->getRuleID(name, id, db);
  return id;
}

// Takes over the entity on every path: it is closed once the block owns it and deleted on any
// failure, so the caller must finish setting it up beforehand and not touch the pointer
// afterwards. A block of that name is created when the table has none.
bool TopoLinesAppend(ZcDbDatabase* db, const wchar_t* blockName, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  // Open for write even when the block exists, because a missing one is added to this table below.
  if (db->getBlockTable(table, ZcDb::kForWrite) != Zcad::eOk) {
    delete entity;
    return false;
  }
  ZcDbBlockTableRecord* block = nullptr;
  // After either branch the record is open for write, so the append and the close below need not
  // know whether it was found or made.
  if (table->getAt(blockName, block, ZcDb::kForWrite) != Zcad::eOk) {
    block = new ZcDbBlockTableRecord();
    block->setName(blockName);
    ZcDbObjectId blockId;
    if (table->add(blockId, block) != Zcad::eOk) {
      // A record the table refused belongs to no database, so it is deleted rather than closed.
      delete block;
      table->close();
      delete entity;
      return false;
    }
  }
  table->close();
  ZcDbObjectId id;
  const bool ok = block->appendZcDbEntity(id, entity) == Zcad::eOk;
  if (ok) entity->close();
  else delete entity;
  block->close();
  return ok;
}

KxDb3dPolylineParam* TopoLinesPolyline(const std::vector<ZcGePoint3d>& points, const std::vector<double>& bulges,
                                       bool closed) {
  auto* pl = new KxDb3dPolylineParam();
  for (std::size_t i = 0; i < points.size(); ++i)
    pl->addVertexAt(static_cast<int>(i), points[i], i < bulges.size() ? bulges[i] : 0.0);
  pl->setClosed(closed ? 1 : 0);
  return pl;
}

}  // namespace

void TopoLinesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxtcGetObjectApp() == nullptr) {
    Say(L"KXDEMOTOPOLINES: no current drawing or no topographic-plan module.");
    return;
  }
  const ZcDbObjectId fence = TopoLinesRule(db, L"Забор");
  const ZcDbObjectId boundary = TopoLinesRule(db, L"Граница");
  const ZcDbObjectId edge = TopoLinesRule(db, L"Бровка");
  // All three ids are tested before anything is drawn, so a drawing that lacks one rule does not
  // end up with part of the set.
  if (fence.isNull() || boundary.isNull() || edge.isNull()) {
    Say(L"KXDEMOTOPOLINES: run KXDEMOTOPO first; its rules are missing.");
    return;
  }
  // This is the linetype scale of the whole drawing and is not put back afterwards, so other
  // linetypes in the drawing are affected too.
  db->setLtscale(1.0);
  int made = 0;
  // The fence, in its detailed view: posts and a gate on the axis, a thin
  // line 0.4 to the right.
  KxDb3dPolylineParam* fenceLine =
      TopoLinesPolyline({{0, 0, 100}, {30, 0, 101}, {42, 14, 101.5}, {70, 14, 102}}, {0, 0.2, 0, 0}, false);
  fenceLine->setRuleId(fence);
  // The number must match the SetView(2, ...) that TopoCommand calls on the fence rule. The
  // boundary and edge rules are given view 1 only, and their polylines set no view here.
  fenceLine->setGraphView(2);
  made += TopoLinesAppend(db, ZcDbBlockTableRecord::kModelSpace, fenceLine) ? 1 : 0;
  // The boundary: dashes of 3 and gaps of 1 around a corner.
  KxDb3dPolylineParam* boundaryLine = TopoLinesPolyline({{0, -12, 0}, {50, -12, 0}, {70, 4, 0}}, {}, false);
  boundaryLine->setRuleId(boundary);
  made += TopoLinesAppend(db, ZcDbBlockTableRecord::kModelSpace, boundaryLine) ? 1 : 0;
  // A closed edge contour with an arc, its line at the width asked: 2.
  KxDb3dPolylineParam* contour =
      TopoLinesPolyline({{10, 24, 0}, {40, 24, 0}, {40, 40, 0}, {10, 40, 0}}, {0, 0.4, 0, 0}, true);
  // The 0.4 belongs to vertex 1, so the side from (40, 24) to (40, 40) is the arc; closing
  // supplies the fourth side, from (10, 40) back to (10, 24), without a repeated vertex.
  contour->setRuleId(edge);
  contour->setUserWidth(2.0);
  contour->setJustification(KxDb3dPolylineParam::kCentre);
  made += TopoLinesAppend(db, ZcDbBlockTableRecord::kModelSpace, contour) ? 1 : 0;
  Say(L"Drew " + std::to_wstring(made) + L" topographic polylines: a fence, a boundary and a closed edge contour.");
}

void TopoLegacyCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxtcGetObjectApp() == nullptr) {
    Say(L"KXDEMOTOPOLEGACY: no current drawing or no topographic-plan module.");
    return;
  }
  const ZcDbObjectId boundary = TopoLinesRule(db, L"Граница");
  const ZcDbObjectId fence = TopoLinesRule(db, L"Забор");
  // As an earlier release stored them: 2D polylines with a rule, a view,
  // a width and a justification.
  auto* spaced = new KxDbPolylineParam();
  spaced->addVertexAt(0, ZcGePoint2d(0, 0));
  // The bulge is stored with the vertex where its segment starts, so this bends the stretch from
  // (40, 0) to (60, 20).
  spaced->addVertexAt(1, ZcGePoint2d(40, 0), 0.3);
  spaced->addVertexAt(2, ZcGePoint2d(60, 20));
  // The vertices are 2D, so one elevation holds the height for the whole polyline.
  spaced->setElevation(5.0);
  spaced->setRuleId(boundary);
  spaced->setGraphView(1);
  spaced->setUserWidth(1.5);
  spaced->setJustification(KxDbPolylineParam::kLeft);
  auto* inBlock = new KxDbPolylineParam();
  inBlock->addVertexAt(0, ZcGePoint2d(0, 0));
  inBlock->addVertexAt(1, ZcGePoint2d(20, 0));
  inBlock->addVertexAt(2, ZcGePoint2d(20, 10));
  inBlock->setRuleId(fence);
  inBlock->setGraphView(2);
  int made = TopoLinesAppend(db, ZcDbBlockTableRecord::kModelSpace, spaced) ? 1 : 0;
  // On a second run the block already exists and gains another polyline, which then shows in each
  // insert of it.
  made += TopoLinesAppend(db, kLegacyBlock, inBlock) ? 1 : 0;
  // The block inserted beside the first polyline.
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId blockId;
  if (db->getBlockTable(table, ZcDb::kForRead) == Zcad::eOk) {
    table->getAt(kLegacyBlock, blockId);
    table->close();
  }
  // The id stays null when the table or the block could not be read, and no insert is made then.
  // The insert is not part of the count reported. It shifts the block's contents by 30 in y: the
  // vertex (20, 10) appears at (20, 40).
  if (!blockId.isNull()) TopoLinesAppend(db, ZcDbBlockTableRecord::kModelSpace, new ZcDbBlockReference(ZcGePoint3d(0, 30, 0), blockId));
  Say(L"Wrote " + std::to_wstring(made) + L" legacy polylines, one in model space and one in block " +
      kLegacyBlock + L".");
}

void TopoLinesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOTOPOLINESCHECK: no current drawing.");
    return;
  }
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableIterator* it = nullptr;
  // The ids are gathered first so that the iterator is deleted and the table closed before any
  // block record is opened.
  std::vector<ZcDbObjectId> blocks;
  if (table->newIterator(it) == Zcad::eOk) {
    for (; !it->done(); it->step()) {
      ZcDbObjectId id;
      if (it->getRecordId(id) == Zcad::eOk) blocks.push_back(id);
    }
    delete it;
  }
  table->close();
  int topo = 0, legacy = 0, inBlocks = 0, withRule = 0;
  std::wstring details;
  for (const ZcDbObjectId& blockId : blocks) {
    ZcDbBlockTableRecord* block = nullptr;
    if (zcdbOpenObject(block, blockId, ZcDb::kForRead) != Zcad::eOk) continue;
    // Read while the record is open, since it is closed before its entities are visited. It is
    // true for model space and paper space, so the inBlocks count covers ordinary block
    // definitions only.
    const bool layout = block->isLayout();
    const ZcDbObjectIdArray ids = block->entityIds();
    block->close();
    for (int i = 0; i < ids.length(); ++i) {
      ZcDbEntity* entity = nullptr;
      if (zcdbOpenObject(entity, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
      // Definitions are walked and inserts are not followed, so a polyline in a block counts once
      // however often the block is inserted. With just the three polylines of KXDEMOTOPOLINES
      // present, topo and withRule are 3, inBlocks and legacy 0.
      if (KxDb3dPolylineParam* pl = KxDb3dPolylineParam::cast(entity)) {
        ++topo;
        if (!layout) ++inBlocks;
        if (!pl->getRuleId().isNull()) ++withRule;
        details += L" [view " + std::to_wstring(pl->getGraphView()) + L", justification " +
                   std::to_wstring(static_cast<int>(pl->getJustification())) + L", " +
                   std::to_wstring(pl->numVerts()) + L" vertices]";
      } else if (KxDbPolylineParam::cast(entity) != nullptr) {
        ++legacy;
      }
      // Reached for entities of other classes too, because each one was opened merely to learn its
      // class.
      entity->close();
    }
  }
  Say(L"Topographic polylines: " + std::to_wstring(topo) + L" (" + std::to_wstring(inBlocks) +
      L" in blocks, " + std::to_wstring(withRule) + L" with a rule), legacy polylines: " + std::to_wstring(legacy) +
      L";" + details);
}
