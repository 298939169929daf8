// The network entity's record: writing and reading a net of n vertices
// (every span a pipe with its data), and building one vertex by vertex;
// all three linear in n.
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>

#include <db/MemoryDwgFiler.h>

#include <benchmark/benchmark.h>

namespace {

// Times writing a net to a memory filer, reading it back, and building it. Fill puts the vertices
// in first, because the grades and the segment data are set on what they create. Writing and
// reading fill their net before the timed loop, building does so inside it. Items are counted in
// vertices, so linear cost shows as an equal rate for 10, 100 and 1000.
void Fill(KxDbNet& net, int n) {
  for (int i = 0; i < n; ++i)
    net.addVertexAt(i, ZcGePoint2d(10.0 * i, (i % 7) * 3.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  for (int i = 0; i < net.numVerts(); ++i) net.setZInVertex(i, 100.0 - 0.01 * i);
  for (int i = 0; i < net.numSegments(); ++i) {
    net.segmentInfo(i)->setTypePipe(CString(L"ПЭ 110"));
    net.segmentInfo(i)->setPipeDiam(0.11);
  }
}

void BM_NetWrite(benchmark::State& state) {
  KxDbNet net;
  Fill(net, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new filer each pass keeps records from piling up in one buffer; its construction is timed
    // too.
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    net.dwgOutFields(&out);
    benchmark::DoNotOptimize(out.buffer().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NetWrite)->Arg(10)->Arg(100)->Arg(1000);

void BM_NetRead(benchmark::State& state) {
  KxDbNet net;
  Fill(net, static_cast<int>(state.range(0)));
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  net.dwgOutFields(&out);
  const std::vector<std::uint8_t> bytes = out.buffer();
  KxDbNet back;
  for (auto _ : state) {
    // Each pass needs its own filer to start at the first byte, while back is reused.
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    benchmark::DoNotOptimize(back.dwgInFields(&in));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NetRead)->Arg(10)->Arg(100)->Arg(1000);

void BM_NetBuild(benchmark::State& state) {
  for (auto _ : state) {
    // Must be new each pass, since Fill inserts from index 0.
    KxDbNet net;
    Fill(net, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(net.numVerts());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NetBuild)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
