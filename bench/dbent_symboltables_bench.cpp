// Drawings with many named records, through the real native file, at 25,000,
// 100,000 and 200,000 records:
// - BM_KxdReadLayers: a drawing of N layers saved once to a .kxd file, then
//   read from that file into a new database, as `kxhost info` and a scenario's
//   open read it;
// - BM_KxdToDxfLayers: the same file read into a new database (not timed),
//   then the drawing written to a DXF file, as `kxhost convert` does;
// - BM_KxdReadRecords / BM_KxdToDxfRecords: the same with the N records
//   spread over every symbol table that holds named records of its own
//   (layers, line types, text styles, dimension styles, applications, UCSs,
//   views, blocks) and a dictionary of the named-objects dictionary holding
//   xrecords;
// - BM_DxfReadLayers / BM_DxfReadRecords: the DXF file of the same drawing
//   (written once from the .kxd) read into a new database, for comparison.
// Each benchmark reports "us/record" (the elapsed time of one iteration over
// N), "cpu us/record" (the same in processor time of the reading thread)
// and, at the larger sizes, "x 25k/record" and "x 25k cpu/record": those
// figures over the ones at 25,000 records of the same benchmark (1 when the
// time is linear in the records). The smallest size runs first
// (registration order): run each benchmark with all its sizes, not one size
// alone, for the ratios.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/RegAppTable.h>
#include <db/RegAppTableRecord.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/UcsTable.h>
#include <db/ViewTable.h>
#include <db/Xrecord.h>

namespace {

// A folder of its own for the files, removed with what it holds at the end.
struct SymbolBenchFolder {
  std::filesystem::path path;
  SymbolBenchFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "kx-symboltables-bench-XXXXXX").string();
    if (mkdtemp(t.data()) != nullptr) path = t;
  }
  ~SymbolBenchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

std::filesystem::path symbolBenchFolder() {
  static SymbolBenchFolder folder;
  return folder.path.empty() ? std::filesystem::temp_directory_path() : folder.path;
}

template <class Table, class Record>
void addRecords(ZcDbDatabase& db, Zcad::ErrorStatus (ZcDbDatabase::*get)(Table*&, ZcDb::OpenMode),
                const wchar_t* prefix, int count) {
  Table* table = nullptr;
  if ((db.*get)(table, ZcDb::kForWrite) != Zcad::eOk) return;
  for (int i = 0; i < count; ++i) {
    auto* rec = new Record();
    rec->setName((std::wstring(prefix) + std::to_wstring(i)).c_str());
    if (table->add(rec) == Zcad::eOk)
      rec->close();
    else
      delete rec;
  }
  table->close();
}

void addXrecords(ZcDbDatabase& db, int count) {
  ZcDbDictionary* nod = nullptr;
  if (db.getNamedObjectsDictionary(nod, ZcDb::kForWrite) != Zcad::eOk) return;
  auto* dict = new ZcDbDictionary();
  ZcDbObjectId dictId;
  nod->setAt(L"KX_BENCH_RECORDS", dict, dictId);
  nod->close();
  for (int i = 0; i < count; ++i) {
    auto* xrec = new ZcDbXrecord();
    ZcDbObjectId id;
    if (dict->setAt((L"Entry" + std::to_wstring(i)).c_str(), xrec, id) == Zcad::eOk)
      xrec->close();
    else
      delete xrec;
  }
  dict->close();
}

enum class Spread { kLayers, kEveryTable };

// The .kxd file of a drawing of `records` named records, saved once.
const std::filesystem::path& drawingFile(Spread spread, int records) {
  static std::map<std::pair<Spread, int>, std::filesystem::path> files;
  std::filesystem::path& file = files[{spread, records}];
  if (!file.empty()) return file;
  ZcDbDatabase db(true, true);
  if (spread == Spread::kLayers) {
    addRecords<ZcDbLayerTable, ZcDbLayerTableRecord>(db, &ZcDbDatabase::getLayerTable, L"Layer", records);
  } else {
    const int share = records / 9;
    addRecords<ZcDbLayerTable, ZcDbLayerTableRecord>(db, &ZcDbDatabase::getLayerTable, L"Layer",
                                                     records - 8 * share);
    addRecords<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(db, &ZcDbDatabase::getLinetypeTable, L"Dash", share);
    addRecords<ZcDbTextStyleTable, ZcDbTextStyleTableRecord>(db, &ZcDbDatabase::getTextStyleTable, L"Font", share);
    addRecords<ZcDbDimStyleTable, ZcDbDimStyleTableRecord>(db, &ZcDbDatabase::getDimStyleTable, L"Dim", share);
    addRecords<ZcDbRegAppTable, ZcDbRegAppTableRecord>(db, &ZcDbDatabase::getRegAppTable, L"APP", share);
    addRecords<ZcDbUCSTable, ZcDbUCSTableRecord>(db, &ZcDbDatabase::getUCSTable, L"Ucs", share);
    addRecords<ZcDbViewTable, ZcDbViewTableRecord>(db, &ZcDbDatabase::getViewTable, L"View", share);
    addRecords<ZcDbBlockTable, ZcDbBlockTableRecord>(db, &ZcDbDatabase::getBlockTable, L"Block", share);
    addXrecords(db, share);
  }
  const std::filesystem::path path =
      symbolBenchFolder() / ((spread == Spread::kLayers ? "layers-" : "records-") + std::to_string(records) + ".kxd");
  if (kxp::SaveDrawing(db, path.wstring().c_str()) == Zcad::eOk) file = path;
  return file;
}

// The processor time of this thread, in seconds: on a loaded machine the
// ratio of processor times per record shows the growth of the work where
// elapsed times also show the waits for a processor.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds per record of each benchmark at each size (elapsed and processor),
// for the ratio to 25k.
void perRecord(benchmark::State& state, const char* name, double seconds, double cpuSeconds) {
  static std::map<std::pair<std::string, std::int64_t>, std::pair<double, double>> noted;
  const std::int64_t records = state.range(0);
  const double iterations = static_cast<double>(state.iterations());
  const double each = seconds / iterations / static_cast<double>(records);
  const double cpuEach = cpuSeconds / iterations / static_cast<double>(records);
  noted[{name, records}] = {each, cpuEach};
  state.counters["us/record"] = each * 1e6;
  state.counters["cpu us/record"] = cpuEach * 1e6;
  auto base = noted.find({name, 25000});
  if (records == 25000 || base == noted.end()) return;
  if (base->second.first > 0) state.counters["x 25k/record"] = each / base->second.first;
  if (base->second.second > 0) state.counters["x 25k cpu/record"] = cpuEach / base->second.second;
}

void readBench(benchmark::State& state, Spread spread, const char* name) {
  const std::filesystem::path& file = drawingFile(spread, static_cast<int>(state.range(0)));
  if (file.empty()) {
    state.SkipWithError("the drawing was not saved");
    return;
  }
  const std::wstring path = file.wstring();
  double seconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    if (kxp::ReadDrawing(*db, path.c_str()) != Zcad::eOk) state.SkipWithError("the drawing was not read");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += threadSeconds() - cpuStart;
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  perRecord(state, name, seconds, cpuSeconds);
}

void toDxfBench(benchmark::State& state, Spread spread, const char* name) {
  const std::filesystem::path& file = drawingFile(spread, static_cast<int>(state.range(0)));
  if (file.empty()) {
    state.SkipWithError("the drawing was not saved");
    return;
  }
  const std::wstring path = file.wstring();
  std::filesystem::path dxf = file;
  dxf.replace_extension(".dxf");
  const std::wstring dxfPath = dxf.wstring();
  double seconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDrawing(*db, path.c_str()) != Zcad::eOk) state.SkipWithError("the drawing was not read");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    if (kxp::DxfOut(*db, dxfPath.c_str()) != Zcad::eOk) state.SkipWithError("the DXF file was not written");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += threadSeconds() - cpuStart;
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  perRecord(state, name, seconds, cpuSeconds);
}

// The DXF file of the same drawing (written once from the .kxd), read into a
// new database: the reference the native read is measured against.
void dxfReadBench(benchmark::State& state, Spread spread, const char* name) {
  const std::filesystem::path& file = drawingFile(spread, static_cast<int>(state.range(0)));
  if (file.empty()) {
    state.SkipWithError("the drawing was not saved");
    return;
  }
  std::filesystem::path dxf = file;
  dxf.replace_extension(".in.dxf");
  const std::wstring dxfPath = dxf.wstring();
  if (!std::filesystem::exists(dxf)) {
    ZcDbDatabase db(false, true);
    if (kxp::ReadDrawing(db, file.wstring().c_str()) != Zcad::eOk || kxp::DxfOut(db, dxfPath.c_str()) != Zcad::eOk) {
      state.SkipWithError("the DXF file was not written");
      return;
    }
  }
  double seconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    if (kxp::DxfIn(*db, dxfPath.c_str()) != Zcad::eOk) state.SkipWithError("the DXF file was not read");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += threadSeconds() - cpuStart;
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  perRecord(state, name, seconds, cpuSeconds);
}

void BM_KxdReadLayers(benchmark::State& state) { readBench(state, Spread::kLayers, "read layers"); }
void BM_KxdToDxfLayers(benchmark::State& state) { toDxfBench(state, Spread::kLayers, "dxf layers"); }
void BM_KxdReadRecords(benchmark::State& state) { readBench(state, Spread::kEveryTable, "read records"); }
void BM_KxdToDxfRecords(benchmark::State& state) { toDxfBench(state, Spread::kEveryTable, "dxf records"); }
void BM_DxfReadLayers(benchmark::State& state) { dxfReadBench(state, Spread::kLayers, "dxf read layers"); }
void BM_DxfReadRecords(benchmark::State& state) { dxfReadBench(state, Spread::kEveryTable, "dxf read records"); }

}  // namespace

BENCHMARK(BM_KxdReadLayers)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KxdToDxfLayers)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KxdReadRecords)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KxdToDxfRecords)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadLayers)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadRecords)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
