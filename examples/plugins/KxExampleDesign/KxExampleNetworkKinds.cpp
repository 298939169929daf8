// KXDEMONETKINDS: from a picked point, three nets built through the network
// module's exported classes: a water net "В2" with a chamber, a fire hydrant
// (its fire action zone shown) and a water seal; a lighting cable "Н1" with a
// four-armed, a two-armed night and a park light; a heating net "Т1" carried
// on a sliding and a fixed trestle support. Each is appended to model space.
#include "KxExampleNetworkKinds.h"

#include "KxExampleSupport.h"

#include <KxDbChamberKinds.h>
#include <KxDbDock.h>
#include <KxDbLight.h>
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/UserInput.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Say;

// Makes a net of plain vertices at the offsets from the origin, each under a fresh id, with the
// settings the three nets share. The caller owns the result, which is not yet in a drawing. If a
// vertex is refused, the half-built net is deleted and null comes back. The builders below then
// turn single vertices into special kinds by index.
KxDbNet* KindsNet(const ZcGePoint2d& o, std::initializer_list<ZcGeVector2d> offsets, const wchar_t* name,
                  const wchar_t* type) {
  auto* net = new KxDbNet();
  int i = 0;
  for (const ZcGeVector2d& offset : offsets)
    if (net->addVertexAt(i++, o + offset, KxDbVertex::kVertex, KxDbNet::newVertexId()) == nullptr) {
      delete net;
      return nullptr;
    }
  net->setUniqueName(CString(name));
  net->setTypeNet(CString(type));
  net->setIsDesigned(1);
  net->setIsNetTrack(1);
  return net;
}

KxDbNet* WaterWithWells(const ZcGePoint2d& o) {
  KxDbNet* net = KindsNet(o, {{0, -40}, {30, -40}, {60, -40}, {90, -40}}, L"В2", L"Водопровод");
  if (net == nullptr) return nullptr;
  net->setIsPipe(1);
  // Each vertex lies 0.1 below the one before it: 99.0, 98.9, 98.8 and 98.7 for the four vertices.
  for (int i = 0; i < net->numVerts(); ++i) net->setZInVertex(i, 99.0 - 0.1 * i);
  for (int i = 0; i < net->numSegments(); ++i) {
    net->segmentInfo(i)->setPipeDiam(0.16);
    net->segmentInfo(i)->setWallWidth(0.01);
  }
  net->setNumberShaftVisible(1);
  // Changing the kind yields the vertex in its new form. If that is not a chamber, the cast gives
  // null, the settings are skipped and the net is still returned. The same holds for the hydrant
  // and the seal. Vertex 0 stays plain, so the numbers 1 to 3 equal the vertex indexes.
  if (auto* chamber = dynamic_cast<KxDbChamber*>(net->changeTypeVertex(1, KxDbVertex::kChamber))) {
    chamber->setDrawChamberSize(4.0, 2.5);
    chamber->setVertexNumber(1);
  }
  if (auto* hydrant = dynamic_cast<KxDbFireHydrant*>(net->changeTypeVertex(2, KxDbVertex::kFireHydrant))) {
    hydrant->setDrawShaftDiameter(2.0);
    hydrant->setActionRadius(12.0);
    hydrant->setVertexNumber(2);
  }
  net->setDrawFireAction(1);
  if (auto* seal = dynamic_cast<KxDbHydroLock*>(net->changeTypeVertex(3, KxDbVertex::kHydroLock)))
    seal->setVertexNumber(3);
  return net;
}

KxDbNet* LightingCable(const ZcGePoint2d& o) {
  KxDbNet* net = KindsNet(o, {{0, -70}, {25, -70}, {50, -70}, {75, -70}}, L"Н1", L"Наружное освещение");
  if (net == nullptr) return nullptr;
  // Read with i - 1, so vertices 1, 2 and 3 get the types 0, 6 and 4, while vertex 0 stays a plain
  // start of the cable.
  const int types[] = {0, 6, 4};
  for (int i = 1; i <= 3; ++i)
    if (auto* light = dynamic_cast<KxDbLight*>(net->changeTypeVertex(i, KxDbVertex::kLight))) {
      light->setTypeLight(types[i - 1]);
      light->setScale(1.5);
    }
  return net;
}

KxDbNet* HeatingOnTrestles(const ZcGePoint2d& o) {
  KxDbNet* net = KindsNet(o, {{0, -100}, {30, -100}, {60, -100}, {90, -100}}, L"Т1", L"Теплосеть");
  if (net == nullptr) return nullptr;
  net->setIsPipe(1);
  for (int i = 0; i < net->numSegments(); ++i) {
    net->segmentInfo(i)->setPipeDiam(0.219);
    net->segmentInfo(i)->setWallWidth(0.006);
  }
  for (int i : {1, 2})
    if (auto* dock = dynamic_cast<KxDbDock*>(net->changeTypeVertex(i, KxDbVertex::kDock))) {
      dock->setHeight(5.0);
      dock->setDockDrawSize(2.0, 3.0);
      // The two supports differ in this value alone: vertex 1 gets 1 and vertex 2 gets 0.
      dock->setTypeStay(i == 1 ? 1 : 0);
    }
  return net;
}

// Takes the net over in either case: it is deleted when the append fails and closed when it
// succeeds, so the caller must not use the pointer afterwards.
bool AppendKindsNet(KxDbNet* net, ZcDbDatabase* db) {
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

void NetworkKindsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || KxDbNet::desc() == nullptr) {
    Say(L"KXDEMONETKINDS: no current drawing or no network module.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nOrigin of the nets: ", picked) != RTNORM) {
    Say(L"KXDEMONETKINDS: cancelled, nothing added.");
    return;
  }
  const ZcGePoint2d origin(picked[0], picked[1]);
  // All three are built before the first is appended, so a failed build leaves the drawing without
  // a partial set.
  KxDbNet* nets[3] = {WaterWithWells(origin), LightingCable(origin), HeatingOnTrestles(origin)};
  if (nets[0] == nullptr || nets[1] == nullptr || nets[2] == nullptr) {
    // Deleting null does nothing, so the loop also fits a set where some nets were built and
    // others were not.
    for (KxDbNet* n : nets) delete n;
    Say(L"KXDEMONETKINDS: the nets cannot be built, nothing added.");
    return;
  }
  // The kinds are collected while the nets are still in hand, since appending closes or deletes
  // them. Plain vertices are left out and repeats are kept, so the three lights put the same
  // number in the text three times.
  std::wstring kinds;
  for (KxDbNet* n : nets) {
    for (int i = 0; i < n->numVerts(); ++i) {
      const KxDbVertex* v = n->vertex(i);
      if (v->typeVertex() == KxDbVertex::kVertex) continue;
      if (!kinds.empty()) kinds += L", ";
      kinds += std::to_wstring(v->typeVertex());
    }
  }
  int added = 0;
  // A net that cannot be appended does not stop the others; the count tells how many went in.
  for (KxDbNet* n : nets)
    if (AppendKindsNet(n, db)) ++added;
  Say(L"Built " + std::to_wstring(added) + L" nets with vertices of the kinds " + kinds + L".");
}
