// KXDEMONET: from a picked start point, a designed sewer net of six vertices
// (a span along an arc, PVC pipes of 200 mm, elevations falling from vertex
// to vertex, a break and two inscriptions of its name), and a water net whose
// last vertex is connected to the sewer's third vertex by the sewer's name.
// Both are built through the network module's exported classes and appended
// to model space.
#include "KxExampleNetwork.h"

#include "KxExampleSupport.h"

#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>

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
  net->addInscription(ZcGePoint3d(o.x + 75, o.y + 30, 0));
  return net;
}

KxDbNet* WaterNet(const ZcGePoint2d& o, int sewerVertexId) {
  auto* net = new KxDbNet();
  if (!AddVertices(*net, o, {{20, 60}, {50, 60}, {50, 10}})) {
    delete net;
    return nullptr;
  }
  net->setUniqueName(CString(L"В1"));
  net->setTypeNet(CString(L"Водопровод"));
  net->setIsDesigned(1);
  net->setIsNetTrack(1);
  net->setIsPipe(1);
  Pipes(*net, L"ПЭ 110", L"ПЭ100", 0.11, 100.5, 0.0);
  net->connect(1, CString(L"К1"), sewerVertexId);
  return net;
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
