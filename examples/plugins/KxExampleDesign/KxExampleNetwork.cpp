// KXDEMONET: from a picked start point, a designed sewer net of six vertices
// (a span along an arc, PVC pipes of 200 mm, elevations falling from vertex
// to vertex, a break and two inscriptions of its name), and a water net whose
// last vertex is connected to the sewer's third vertex by the sewer's name.
// The sewer has numbered wells (one with a node scheme from a block of the
// drawing), a storm water inlet, a corner, a casing under the road, a span in
// a channel and station marks every 20 m with leaders; the water net starts
// at a gas regulator, has a fixed stay and a corner, and is drawn as three
// parallel pipes. Both are built through the network module's exported
// classes and appended to model space.
#include "KxExampleNetwork.h"

#include "KxExampleSupport.h"

#include <KxDbCase.h>
#include <KxDbCornerVertex.h>
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbShaft.h>
#include <KxDbShaftKinds.h>
#include <KxDbVertex.h>
#include <KxDbVertexKinds.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/UserInput.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Plain vertices at the points (offsets from the origin), each with a new id.
bool AddVertices(KxDbNet& net, const ZcGePoint2d& origin, std::initializer_list<ZcGeVector2d> offsets) {
  int i = 0;
  for (const ZcGeVector2d& offset : offsets) {
    if (net.addVertexAt(i++, origin + offset, KxDbVertex::kVertex, KxDbNet::newVertexId()) == nullptr) return false;
  }
  return true;
}

// The pipe of every span, and elevations falling by `fall` per vertex.
void Pipes(KxDbNet& net, const wchar_t* type, const wchar_t* material, double diameter, double top, double fall) {
  for (int i = 0; i < net.numVerts(); ++i) net.setZInVertex(i, top - fall * i);
  for (int i = 0; i < net.numSegments(); ++i) {
    KxDbSegmentInfo* span = net.segmentInfo(i);
    span->setTypePipe(CString(type));
    span->setMaterialPipe(CString(material));
    span->setPipeDiam(diameter);
    span->setWallWidth(0.01);
  }
}

KxDbNet* SewerNet(const ZcGePoint2d& o) {
  auto* net = new KxDbNet();
  if (!AddVertices(*net, o, {{0, 0}, {30, 0}, {50, 10}, {60, 30}, {90, 30}, {110, 20}})) {
    delete net;
    return nullptr;
  }
  net->setUniqueName(CString(L"К1"));
  net->setTypeNet(CString(L"Канализация"));
  net->setDescription(CString(L"Самотечная канализация, проект"));
  net->setIsDesigned(1);
  net->setIsNetTrack(1);
  net->setIsPipe(1);
  net->setIsSelfFlowing(true);
  net->setMinBias(0.005);
  net->setBulgeAt(2, 0.25);  // the third span along an arc
  Pipes(*net, L"ПВХ 200", L"ПВХ", 0.2, 101.0, 0.3);
  net->addBreakOfNet(3.3, 3.6);
  net->addInscription(ZcGePoint3d(o.x + 15, o.y, 0));
  net->addInscription(ZcGePoint3d(o.x + 70, o.y + 30, 0));
  // Numbered wells; the third carries the node scheme of the "УЗЕЛ-К" block.
  net->setNumberShaftVisible(1);
  net->setDrawShaftDiamDefault(3.0);
  int number = 1;
  for (int i : {0, 1, 3, 5}) {
    if (auto* well = dynamic_cast<KxDbShaft*>(net->addShaft(i, KxDbVertex::kShaft))) {
      well->setVertexNumber(number);
      well->setShaftNumber(number++);
      well->setTypeRing(CString(L"КЦ-15"));
    }
  }
  if (KxDbVertex* well = net->vertex(3)) {
    well->nodeScheme()->setScheme(CString(L"УС-1"));
    well->nodeScheme()->setBlockName(CString(L"УЗЕЛ-К"));
    well->nodeScheme()->setVectorMainWay(ZcGeVector2d(1.0, 0.0));
  }
  // A storm water inlet taking the street's water at the fifth vertex, a
  // corner at the third.
  if (auto* inlet = dynamic_cast<KxDbStormCollector*>(net->changeTypeVertex(4, KxDbVertex::kStormCollector))) {
    inlet->setType(1);
    inlet->setDrawChamberSize(1.0, 2.0);
    inlet->setVectorAxis(ZcGeVector2d(1.0, 0.0));
  }
  net->changeTypeVertex(2, KxDbVertex::kCornerVertex);
  // A casing where the net passes under the road, and the second span in a
  // channel.
  auto* casing = new KxDbCase(nullptr);
  casing->setId(1);
  casing->setStartDist(18.0);
  casing->setEndDist(28.0);
  casing->setDiameterInner(0.3);
  casing->setWallWidth(0.01);
  casing->setPipeName(CString(L"Футляр ст. 325"));
  net->segmentInfo(3)->addCase(casing);
  net->setDrawCaseWidth(1.0);
  net->segmentInfo(1)->setInChannel(1);
  net->setDrawChannelWidth(1.2);
  // Station marks every 20 m.
  double interval = 20.0;
  net->setStationInterval(interval);
  net->setStationDrawingStatus(1);
  return net;
}

KxDbNet* WaterNet(const ZcGePoint2d& o, int sewerVertexId) {
  auto* net = new KxDbNet();
  if (!AddVertices(*net, o, {{0, 60}, {20, 60}, {50, 60}, {50, 10}})) {
    delete net;
    return nullptr;
  }
  net->setUniqueName(CString(L"В1"));
  net->setTypeNet(CString(L"Водопровод"));
  net->setIsDesigned(1);
  net->setIsNetTrack(1);
  net->setIsPipe(1);
  Pipes(*net, L"ПЭ 110", L"ПЭ100", 0.11, 100.5, 0.0);
  // Three parallel pipes, a gas regulator at the start, a fixed stay and a
  // corner.
  net->setDrawMultiPipe(1);
  for (int i = 0; i < net->numSegments(); ++i) net->segmentInfo(i)->setPipeCount(3);
  net->changeTypeVertex(0, KxDbVertex::kGasRegulator);
  net->changeTypeVertex(1, KxDbVertex::kFixedStay);
  net->changeTypeVertex(2, KxDbVertex::kCornerVertex);
  net->connect(1, CString(L"К1"), sewerVertexId);
  return net;
}

// The block of the node scheme: a cross of two pipes with a valve box, two
// units wide, made once per drawing.
void SchemeBlock(ZcDbDatabase* db) {
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForWrite) != Zcad::eOk) return;
  if (table->has(L"УЗЕЛ-К")) {
    table->close();
    return;
  }
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"УЗЕЛ-К");
  ZcDbObjectId blockId;
  if (table->add(blockId, block) != Zcad::eOk) {
    delete block;
    table->close();
    return;
  }
  table->close();
  auto* across = new ZcDbLine(ZcGePoint3d(-1, 0, 0), ZcGePoint3d(1, 0, 0));
  auto* along = new ZcDbLine(ZcGePoint3d(0, -1, 0), ZcGePoint3d(0, 1, 0));
  auto* box = new ZcDbPolyline();
  box->addVertexAt(0, ZcGePoint2d(-0.4, -0.4));
  box->addVertexAt(1, ZcGePoint2d(0.4, -0.4));
  box->addVertexAt(2, ZcGePoint2d(0.4, 0.4));
  box->addVertexAt(3, ZcGePoint2d(-0.4, 0.4));
  box->setClosed(true);
  for (ZcDbEntity* e : {static_cast<ZcDbEntity*>(across), static_cast<ZcDbEntity*>(along), static_cast<ZcDbEntity*>(box)}) {
    e->setDatabaseDefaults(db);
    if (block->appendZcDbEntity(e) == Zcad::eOk) e->close();
    else delete e;
  }
  block->close();
}

bool AppendNet(KxDbNet* net, ZcDbDatabase* db) {
  net->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(net, id, 1) != Zcad::eOk) {
    delete net;
    return false;
  }
  net->close();
  return true;
}

}  // namespace

void NetworkCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || KxDbNet::desc() == nullptr) {
    Say(L"KXDEMONET: no current drawing or no network module.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nStart of the sewer: ", picked) != RTNORM) {
    Say(L"KXDEMONET: cancelled, nothing added.");
    return;
  }
  const ZcGePoint2d origin(picked[0], picked[1]);
  SchemeBlock(db);
  KxDbNet* sewer = SewerNet(origin);
  int joined = -1;
  if (sewer == nullptr || sewer->getVertexId(2, joined) == 0) {
    delete sewer;
    Say(L"KXDEMONET: the sewer cannot be built, nothing added.");
    return;
  }
  KxDbNet* water = WaterNet(origin, joined);
  if (water == nullptr) {
    delete sewer;
    Say(L"KXDEMONET: the water net cannot be built, nothing added.");
    return;
  }
  const int sewerVertices = sewer->numVerts(), waterVertices = water->numVerts();
  const int breaks = sewer->numBreakOfNet(), inscriptions = sewer->numberInscriptions();
  const double length = sewer->length2d();
  double top = 0.0, bottom = 0.0;
  sewer->getZInVertex(0, top);
  sewer->getZInVertex(sewerVertices - 1, bottom);
  CString connectedTo;
  int connectedId = -1;
  const bool connected = water->getConnection(1, connectedTo, connectedId) != 0 && connectedId == joined;
  if (!AppendNet(sewer, db)) {
    delete water;
    Say(L"KXDEMONET: cannot add the nets.");
    return;
  }
  if (!AppendNet(water, db)) {
    Say(L"KXDEMONET: cannot add the water net.");
    return;
  }
  Say(L"Built a sewer net of " + std::to_wstring(sewerVertices) + L" vertices, plan length " + Fixed(length) +
         L", falling from " + Fixed(top) + L" to " + Fixed(bottom) + L", with " + std::to_wstring(breaks) +
         L" break and " + std::to_wstring(inscriptions) + L" inscriptions; a water net of " +
         std::to_wstring(waterVertices) + L" vertices" +
         (connected ? L" connected to it by name." : L" not connected."));
}
