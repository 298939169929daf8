// 3D streets: the 3D offset line (with elevations from the cross slopes) of
// a street of 10 to 10,000 vertices and its drawing (linear); the drawing of
// a straight street that 10 to 1,000 side streets join (linear: the gaps of
// one offset line are ordered once and only those near each cut are measured
// again); and a street built vertex by vertex (linear).
#include <KxDbStreet3D.h>
#include <KxRsStreetDocData.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <db/MemoryDwgFiler.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxGiWorldDraw.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

KxRsStreetSection Bench3dSections() {
  KxRsStreetSection sections;
  KxRsStreetSection::COneSection s;
  s.name = L"Main";
  for (double w : {3.5, 6.0, 8.0}) {
    KxRsStreetSection::KxBand band;
    band.width = w;
    band.slope = 0.02;
    s.leftBands.Add(band);
  }
  s.rightBands = s.leftBands;
  sections.appendSection(s);
  return sections;
}

// A zigzag street of n rounded vertices, built through its record so that
// setting it up does not check every offset line after every vertex.
std::unique_ptr<KxDbStreet3D> Bench3dZigzag(int n) {
  KxDbStreet3D::rxInit();
  auto street = std::make_unique<KxDbStreet3D>();
  kxp::MemoryDwgFiler f;
  street->KxDbCurve::dwgOutFields(&f);
  f.writeUInt32(1);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeUInt8(0);
  f.writeUInt8(0);
  f.writeInt32(0);
  f.writeInt32(n);
  for (int i = 0; i < n; ++i) {
    KxRsStreetVertex v;
    v.setVertex(ZcGePoint3d(i * 40.0, (i % 2) * 30.0, 0.0));
    v.setRadius(i > 0 && i < n - 1 ? 5.0 : 0.0);
    v.setJoinType(i > 0 && i < n - 1 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
    v.setSectionIndex(0);
    v.dwgOutFields(&f);
  }
  for (int k = 0; k < 8; ++k) f.writeInt32(0);
  f.writeInt32(1);
  f.writeInt32(1);
  f.writeInt32(0);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeBoolean(0);
  f.writeBoolean(0);
  f.writeBoolean(0);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writePoint3d(ZcGePoint3d());
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writePoint3d(ZcGePoint3d());
  f.writeInt32(0);
  Bench3dSections().dwgOutFields(&f);
  f.rewind();
  street->dwgInFields(&f);
  return street;
}

void BM_Street3dOffsetLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto s = Bench3dZigzag(n);
  for (auto _ : state) {
    KxDb3dPolyline* p = nullptr;
    benchmark::DoNotOptimize(s->CreateOffset3DPoly(p, 2, 1));
    delete p;
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Street3dOffsetLine)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

void BM_Street3dDraw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto s = Bench3dZigzag(n);
  for (auto _ : state) {
    KxGiWorldDraw capture;
    benchmark::DoNotOptimize(s->worldDraw(&capture));
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbObject*>(ents[i]);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Street3dDraw)->RangeMultiplier(10)->Range(10, 1000)->Complexity(benchmark::oN);

ZcDbObjectId Bench3dAppend(ZcDbDatabase* db, ZcDbEntity* e) {
  ZcDbBlockTable* table = nullptr;
  db->getBlockTable(table, ZcDb::kForRead);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  ZcDbObjectId id;
  space->appendZcDbEntity(id, e);
  e->close();
  space->close();
  return id;
}

std::unique_ptr<KxDbStreet3D> Bench3dLine(const ZcGePoint2d& a, const ZcGePoint2d& b, double radius) {
  auto street = std::make_unique<KxDbStreet3D>();
  street->setSection(Bench3dSections());
  for (const ZcGePoint2d& p : {a, b}) {
    auto* v = new KxRsStreetVertex();
    v->setVertex(ZcGePoint3d(p.x, p.y, 0.0));
    v->setSectionIndex(0);
    v->setRadius(radius);
    street->appendVertex(v);
  }
  return street;
}

// A main street along x with n side streets ending on it from the north
// (each rounded with 6 m): its drawing leaves n gaps in each of its left
// offset lines, reading every partner a few times per offset line, and cuts
// the gaps out of each line two at a time. The gaps are ordered once along
// the line; at each cut only the gaps whose measure on the rest of the line
// could decide it are measured again. Linear in n: about 0.73 ms, 5.5 ms
// and 57 ms for 10, 100 and 1,000 side streets (steps 0.75 and 1.03;
// measuring every gap again at each cut took 0.78, 7.7 and 252 ms).
// (Joining the side streets before the timing files the whole main street
// at each join, quadratic, but it is not timed.)
void BM_Street3dDrawTrimmed(benchmark::State& state) {
  KxDbStreet3D::rxInit();
  const int n = static_cast<int>(state.range(0));
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  ZcDbDatabase* db = doc->database();
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  const double spacing = 50.0;
  int joined = 0;
  const ZcDbObjectId main =
      Bench3dAppend(db, Bench3dLine(ZcGePoint2d(0, 0), ZcGePoint2d(spacing * (n + 1), 0), 0.0).release());
  addAllStreetId(main);
  for (int i = 1; i <= n; ++i) {
    const ZcDbObjectId id = Bench3dAppend(
        db, Bench3dLine(ZcGePoint2d(spacing * i, 40.0), ZcGePoint2d(spacing * i, 0.0), 6.0).release());
    addAllStreetId(id);
    KxDbStreet3D* s = nullptr;
    zcdbOpenObject(s, id, ZcDb::kForWrite);
    // Only the main street is searched for: the registry holds it first.
    for (int k = 1; k < s->getWidthNum(); ++k) s->findIntersectionEnd(id, k);
    joined += s->getEndJoin() == KxDbStreet3D::kJoinStreet ? 1 : 0;
    s->close();
  }
  KxDbStreet3D* s = nullptr;
  zcdbOpenObject(s, main, ZcDb::kForRead);
  int pieces = 0;
  for (auto _ : state) {
    KxGiWorldDraw capture;
    benchmark::DoNotOptimize(s->worldDraw(&capture));
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    pieces = ents.length();
    for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbObject*>(ents[i]);
  }
  state.counters["adjoining"] = s->softPtrIdStreetCount();
  state.counters["pieces"] = pieces;
  state.counters["joined"] = joined;
  s->close();
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  state.SetComplexityN(n);
}
BENCHMARK(BM_Street3dDrawTrimmed)->RangeMultiplier(10)->Range(10, 1000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A zigzag 3D street of n vertices built vertex by vertex through
// appendVertex (every offset line checked at each append), 20 to 2,000
// vertices: linear.
int Bench3dAppendRun(int n) {
  KxDbStreet3D street;
  street.setSection(Bench3dSections());
  int accepted = 0;
  for (int i = 0; i < n; ++i) {
    auto* v = new KxRsStreetVertex();
    v->setVertex(ZcGePoint3d(i * 40.0, (i % 2) * 30.0, 0.0));
    v->setSectionIndex(0);
    v->setRadius(5.0);
    v->setJoinType(KxRsStreetVertex::kJoinRound);
    if (street.appendVertex(v) == 1)
      ++accepted;
    else
      delete v;
  }
  return accepted;
}

void BM_Street3dAppendVertexByVertex(benchmark::State& state) {
  KxDbStreet3D::rxInit();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Bench3dAppendRun(n));
  state.SetComplexityN(n);
}
BENCHMARK(BM_Street3dAppendVertexByVertex)->Arg(20)->Arg(200)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// 2,000 vertices against 200 in one run (best of the iterations): linear
// appends give about 10, the bound is 25.
void BM_Street3dAppendRatio(benchmark::State& state) {
  KxDbStreet3D::rxInit();
  double best200 = 1e300, best2000 = 1e300;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < 10; ++r) benchmark::DoNotOptimize(Bench3dAppendRun(200));
    best200 = std::min(best200, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 10);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Bench3dAppendRun(2000));
    best2000 = std::min(best2000, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["ms200"] = best200 * 1e3;
  state.counters["ms2000"] = best2000 * 1e3;
  state.counters["ratio"] = best2000 / best200;
}
BENCHMARK(BM_Street3dAppendRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
