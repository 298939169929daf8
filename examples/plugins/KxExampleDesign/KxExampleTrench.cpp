// KXDEMOTRENCH: the trench along the demo sewer "К1" of KXDEMONET: one
// trench segment per piped span (its pipe from the net's vertices and
// elevations, the ground 2.2 m above the pipe's start, sand bedding and
// cover, the work zone from the laying method, a backhoe bucket), a pit at
// each well, then the earthwork calculation and the outline of the whole
// trench; the standard segment table style of the drawing's style tree is
// looked up. The trench is appended to model space. KXDEMOTRENCHCHECK prints
// the totals of the drawing's trench as it was read.
#include "KxExampleTrench.h"

#include "KxExampleSupport.h"

#include <KxDbNet.h>
#include <KxDbNetTrench.h>
#include <KxDbNetTrenchTableStyle.h>
#include <KxDbSegmentInfo.h>
#include <KxDbShaft.h>
#include <KxDbVertex.h>
#include <KxNtExports.h>
#include <KxNtStyleManager.h>
#include <KxRsNetTrenchDitch.h>
#include <KxRsNetTrenchSegment.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The net of that name in model space, open for read; null when none.
KxDbNet* OpenNetByName(ZcDbDatabase* db, const CString& name) {
  ZcDbObjectId spaceId;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table) != Zcad::eOk) return nullptr;
  table->getAt(ZcDbBlockTableRecord::kModelSpace, spaceId);
  table->close();
  ZcDbBlockTableRecord* space = nullptr;
  if (zcdbOpenObject(space, spaceId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  KxDbNet* found = nullptr;
  ZcDbBlockTableRecordIterator* it = nullptr;
  if (space->newIterator(it) == Zcad::eOk) {
    for (; !it->done() && found == nullptr; it->step()) {
      ZcDbObjectId id;
      it->getEntityId(id);
      if (id.objectClass() != KxDbNet::desc()) continue;
      KxDbNet* net = nullptr;
      if (zcdbOpenObject(net, id, ZcDb::kForRead) != Zcad::eOk) continue;
      if (net->uniqueName() == name)
        found = net;
      else
        net->close();
    }
    delete it;
  }
  space->close();
  return found;
}

// The first trench of model space, open for read; null when none.
KxDbNetTrench* OpenFirstTrench(ZcDbDatabase* db) {
  KxDbNetTrench* found = nullptr;
  const ZcDbObjectId id = kxexample::FirstInModelSpace(db, KxDbNetTrench::desc());
  if (!id.isNull()) zcdbOpenObject(found, id, ZcDb::kForRead);
  return found;
}

// The totals of a trench, one line.
std::wstring TrenchTotals(const KxDbNetTrench& trench) {
  double volume = 0.0, sand = 0.0, excess = 0.0, manual = 0.0, pits = 0.0;
  int outlines = 0;
  for (int i = 0; i < trench.segmentNumber(); ++i) {
    const KxRsNetTrenchSegment* s = trench.segmentAt(i);
    volume += s->trenchVolume();
    sand += s->sandVolume();
    excess += s->excessVolume();
    manual += s->manualDiggingVolume();
    ZcArray<ZcDbPolyline*> parts;
    s->getDrawingEntities(parts);
    outlines += parts.length();
  }
  for (int i = 0; i < trench.ditchNumber(); ++i) pits += trench.ditchAt(i)->ditchVolume();
  return std::to_wstring(trench.segmentNumber()) + L" segments and " + std::to_wstring(trench.ditchNumber()) +
         L" pits: excavation " + Fixed(volume) + L" m3 along the pipes and " + Fixed(pits) + L" m3 in the pits, sand " +
         Fixed(sand) + L" m3, excess soil " + Fixed(excess) + L" m3, hand digging " + Fixed(manual) + L" m3, " +
         std::to_wstring(outlines) + L" outline parts";
}

void AddSpan(KxDbNetTrench& trench, const KxDbNet& net, int span) {
  const KxDbSegmentInfo* info = net.segmentInfo(span);
  ZcGePoint2d a, b;
  if (info == nullptr || info->pipeDiam() < 0.0 || net.getPointAt(span, a) == 0 || net.getPointAt(span + 1, b) == 0)
    return;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams* p = s->addParams();
  p->setNetName(net.uniqueName());
  p->setOwnerSegmentId(span);
  p->setPipeInscription(CString(L"ПВХ 200"));
  p->setPipeDiameter(info->pipeDiam());
  p->setStartPipeCoordinate(ZcGePoint3d(a.x, a.y, info->zInStartOfSegment()));
  p->setEndPipeCoordinate(ZcGePoint3d(b.x, b.y, info->zInEndOfSegment()));
  p->setStartElevation(info->zInStartOfSegment() + 2.2);
  p->setEndElevation(info->zInStartOfSegment() + 2.2);
  p->setPouringHeight(0.1);
  p->setFilingUpHeight(0.3);
  p->setJointConnection(0);
  s->setPipePilling(0);
  s->setGrade(1.5);
  s->setDensity(1.8);
  s->setBucketType(KxDbNetTrench::kBackhoe);
  s->setBucketVolume(0.6);
  s->setColorIndex(3, 1);
}

void AddPit(KxDbNetTrench& trench, const KxDbNet& net, int index) {
  const auto* well = dynamic_cast<const KxDbShaft*>(net.vertex(index));
  ZcGePoint2d at;
  double z = 0.0;
  if (well == nullptr || net.getPointAt(index, at) == 0 || net.getZInVertex(index, z) == 0) return;
  KxRsNetTrenchDitch* pit = trench.createNewDitch();
  pit->setNetName(net.uniqueName());
  pit->setShaftId(well->id());
  pit->setShaftNumber(well->shaftNumber());
  pit->setShaftDiameter(well->shaftDiameter());
  pit->setShaftHeight(2.2);
  pit->setSandBaseHeight(0.1);
  pit->setWorkZone(0.5);
  pit->setGrade(1.5);
  pit->setDensity(1.8);
  pit->setShaftPosition(ZcGePoint3d(at.x, at.y, z));
  pit->setDirection(ZcGeVector2d(1.0, 0.0));
  pit->setBucketType(KxDbNetTrench::kBackhoe);
  pit->setBucketVolumeType(KxDbNetTrench::kVolume1);
  pit->setColorIndex(1);
}

}  // namespace

void TrenchCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || KxDbNetTrench::desc() == nullptr) {
    Say(L"KXDEMOTRENCH: no current drawing or no network module.");
    return;
  }
  KxDbNet* sewer = OpenNetByName(db, CString(L"К1"));
  if (sewer == nullptr) {
    Say(L"KXDEMOTRENCH: no sewer К1 in the drawing, nothing added.");
    return;
  }
  auto* trench = new KxDbNetTrench();
  for (int i = 0; i < sewer->numSegments(); ++i) AddSpan(*trench, *sewer, i);
  for (int i = 0; i < sewer->numVerts(); ++i) AddPit(*trench, *sewer, i);
  sewer->close();
  trench->calculate();
  trench->updateDrawingEntities();
  const std::wstring totals = TrenchTotals(*trench);

  // The standard segment table style of the drawing's tree.
  int columns = 0;
  if (KxNtStyleManager* styles = kxntStyleManager()) {
    const ZcDbObjectId styleId = styles->styleStandard(KxNt::kStyleTrenchTableSegment, db);
    KxDbNetTrenchTableStyle* style = nullptr;
    if (!styleId.isNull() && zcdbOpenObject(style, styleId, ZcDb::kForRead) == Zcad::eOk) {
      columns = style->count();
      style->close();
    }
  }

  trench->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(trench, id, 1) != Zcad::eOk) {
    delete trench;
    Say(L"KXDEMOTRENCH: cannot add the trench.");
    return;
  }
  trench->close();
  Say(L"Built a trench along К1 of " + totals + L"; the segment table style has " + std::to_wstring(columns) +
      L" columns.");
}

void TrenchCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxDbNetTrench* trench = db != nullptr && KxDbNetTrench::desc() != nullptr ? OpenFirstTrench(db) : nullptr;
  if (trench == nullptr) {
    Say(L"KXDEMOTRENCHCHECK: no trench in the drawing.");
    return;
  }
  const std::wstring totals = TrenchTotals(*trench);
  trench->close();
  Say(L"The trench holds " + totals + L".");
}
