// The drawing files on drawings of 100,000 and 1,000,000 lines in model
// space, each figure beside a reference measured in the same run:
// - DXF writing (the text, then the file written atomically with fsync)
//   against the limit: the same groups formatted with std::to_chars into
//   pieces of 1 MB, each written by a thread of its own while the next is
//   formatted (as the writer overlaps them), then fsync ("of limit": the
//   limit's time over ours);
// - DXF reading against the limit: the same text split into groups with
//   every number parsed by std::from_chars, the groups made into a small
//   block that is reused, as a reader holds only the object at hand ("of
//   limit" likewise);
// - the native file's save (in memory, and to a file as saveAs writes it,
//   beside the DXF write: "x DXF write") and load; at 1,000,000 objects
//   "x 100k" is the time over the time at 100,000 (10 when linear), and the
//   load gives its speed over the DXF read of the same drawing ("x DXF
//   read"). The file writes give the memory and processor time of a save
//   (BenchSaveMemory.h).
// - DXF reading the way `kxhost convert` reads: the file on disk, its pages
//   dropped from the cache first, read by a new process (this program started
//   again with --kx-dxf-read-child FILE); beside it the time of a new
//   process that reads nothing;
// - DXF writing against a second limit that formats while it writes (pieces
//   of 1 MB formatted with std::to_chars and written, then fsync).
// Counters also give the objects per second and the size of the file. The
// references run first (registration order): run the whole program, not a
// filtered part, for the ratios.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>

#include "BenchSaveMemory.h"

extern "C" char** environ;

namespace {

// The child side of the fresh-process read: started as
// `<program> --kx-dxf-read-child FILE`, it reads FILE into a new database
// and ends (status 0 when the read succeeded) before any benchmark starts;
// `<program> --kx-dxf-read-child` without a file ends at once. For
// profiling, `<program> --kx-dxf-write-sample N FILE` writes the sample
// drawing of N lines to FILE and ends.
int writeSampleFile(int lines, const std::string& file);
struct DxfReadChild {
  DxfReadChild() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = all.find('\0', at);
      args.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (args.size() == 4 && args[1] == "--kx-dxf-write-sample") _exit(writeSampleFile(std::stoi(args[2]), args[3]));
    if (args.size() < 2 || args[1] != "--kx-dxf-read-child") return;
    if (args.size() < 3) _exit(0);
    ZcDbDatabase db(false, true);
    const std::wstring path = std::filesystem::path(args[2]).wstring();
    _exit(kxp::DxfIn(db, path.c_str()) == Zcad::eOk ? 0 : 1);
  }
};
const DxfReadChild gDxfReadChild;

// A drawing of n lines on four layers at arbitrary coordinates, with its
// native file and DXF text, made once per size.
struct Sample {
  std::unique_ptr<ZcDbDatabase> db;
  std::vector<std::uint8_t> native;
  std::string dxf;
};

Sample& sample(int lines) {
  static std::map<int, Sample> samples;
  Sample& s = samples[lines];
  if (s.db) return s;
  s.db = std::make_unique<ZcDbDatabase>(true, true);
  ZcDbDatabase& db = *s.db;
  std::vector<ZcDbObjectId> layers;
  {
    ZcDbLayerTable* lt = nullptr;
    db.getLayerTable(lt, ZcDb::kForWrite);
    for (const wchar_t* name : {L"Roads", L"Kerbs", L"Drains", L"Fences"}) {
      auto* layer = new ZcDbLayerTableRecord();
      layer->setName(name);
      ZcDbObjectId id;
      lt->add(id, layer);
      layer->close();
      layers.push_back(id);
    }
    lt->close();
  }
  ZcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, ZcDb::kForRead);
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  bt->close();
  // Coordinates of a survey: arbitrary digits, as texts in the DXF file.
  std::uint64_t bits = 0x853C49E6748FEA9Bull;
  auto next = [&bits] {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
  };
  for (int i = 0; i < lines; ++i) {
    const double x = 500000.0 + next() * 20000.0, y = 5600000.0 + next() * 20000.0;
    auto* line = new ZcDbLine(ZcGePoint3d(x, y, 0.0), ZcGePoint3d(x + next() * 50.0, y + next() * 50.0, 0.0));
    line->setDatabaseDefaults(&db);
    line->setLayer(layers[static_cast<std::size_t>(i) % layers.size()]);
    ms->appendZcDbEntity(line);
    line->close();
  }
  ms->close();
  kxp::WriteDrawingBytes(db, s.native);
  kxp::WriteDxfText(db, s.dxf);
  return s;
}

int writeSampleFile(int lines, const std::string& file) {
  const std::wstring path = std::filesystem::path(file).wstring();
  return kxp::DxfOut(*sample(lines).db, path.c_str()) == Zcad::eOk ? 0 : 1;
}

// Seconds per iteration of the benchmarks already run, by name and size:
// the references of the ratios.
std::map<std::pair<std::string, std::int64_t>, double>& seconds() {
  static std::map<std::pair<std::string, std::int64_t>, double> s;
  return s;
}

// Times the benchmark loop without its paused parts (google benchmark keeps
// its own time to itself).
class LoopClock {
public:
  explicit LoopClock(benchmark::State& state) : mState(state), mStart(now()) {}
  void pause() {
    mState.PauseTiming();
    mPaused = now();
  }
  void resume() {
    mStart += now() - mPaused;
    mState.ResumeTiming();
  }
  double perIteration() const {
    const double total = std::chrono::duration<double>(now() - mStart).count();
    return mState.iterations() > 0 ? total / static_cast<double>(mState.iterations()) : 0.0;
  }

private:
  static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
  benchmark::State& mState;
  std::chrono::steady_clock::time_point mStart, mPaused;
};

void counters(benchmark::State& state, std::size_t bytes) {
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

// The benchmark loop over save (false when it failed), each save measured
// (BenchSaveMemory.h, the counters of the last one); seconds per save.
template <class Save>
double measuredSaves(benchmark::State& state, Save save, const char* failure) {
  kxbench::SaveMeasure measure;
  LoopClock clock(state);
  for (auto _ : state) {
    clock.pause();
    measure.start();
    clock.resume();
    if (!save()) state.SkipWithError(failure);
    clock.pause();
    measure.stop();
    clock.resume();
  }
  measure.report(state);
  return clock.perIteration();
}

// Notes this benchmark's time and, when the reference ran, the ratio.
void noteTime(benchmark::State& state, const char* name, double perIteration) {
  seconds()[{name, state.range(0)}] = perIteration;
}
void ratioTo(benchmark::State& state, const char* counter, const char* reference, std::int64_t size, double ours,
             bool referenceOverOurs) {
  auto it = seconds().find({reference, size});
  if (it == seconds().end() || ours <= 0) return;
  state.counters[counter] = referenceOverOurs ? it->second / ours : ours / it->second;
}

// A folder of its own for the files the benchmarks write, removed with
// everything in it when the program ends (the 1M files take hundreds of MB).
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "kx-drawingfile-bench-XXXXXX").string();
    if (mkdtemp(t.data()) != nullptr) path = t;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

std::string scratchFolder() {
  static ScratchFolder folder;
  return folder.path.empty() ? std::string("/tmp") : folder.path;
}

// The groups of a DXF text as values: reals and integers parsed, the rest as
// written. The reference writer formats them again; the reference reader
// makes them from the text.
struct Group {
  int code = 0;
  enum Kind { kText, kReal, kInteger } kind = kText;
  double real = 0;
  std::int64_t integer = 0;
  std::string_view text;
};

Group::Kind kindOf(int code) {
  switch (kxp::resbufKind(code)) {
    case kxp::ResbufKind::kReal:
    case kxp::ResbufKind::kPoint: return Group::kReal;
    case kxp::ResbufKind::kInt16:
    case kxp::ResbufKind::kInt32:
    case kxp::ResbufKind::kInt64: return Group::kInteger;
    default: return Group::kText;
  }
}

// Scans text into groups, parsing numbers with std::from_chars, and hands
// each group to take as it is made; false for text that is not DXF.
template <class Take>
bool scanGroups(std::string_view text, Take&& take) {
  const char* p = text.data();
  const char* end = p + text.size();
  auto line = [&](std::string_view& v) {
    if (p >= end) return false;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (nl == nullptr) nl = end;
    v = std::string_view(p, static_cast<std::size_t>(nl - p));
    p = nl < end ? nl + 1 : end;
    return true;
  };
  std::string_view c, v;
  while (line(c)) {
    if (!line(v)) return false;
    while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
    Group g;
    if (std::from_chars(c.data(), c.data() + c.size(), g.code).ec != std::errc()) return false;
    g.kind = kindOf(g.code);
    g.text = v;
    if (g.kind == Group::kReal && std::from_chars(v.data(), v.data() + v.size(), g.real).ec != std::errc()) return false;
    if (g.kind == Group::kInteger && std::from_chars(v.data(), v.data() + v.size(), g.integer).ec != std::errc())
      return false;
    take(g);
  }
  return true;
}

// All the groups of a text, kept (for the writers' references).
bool splitGroups(std::string_view text, std::vector<Group>& out) {
  out.clear();
  return scanGroups(text, [&out](const Group& g) { out.push_back(g); });
}

// The groups of a text made into a small block that is handed on and
// reused, as a reader that builds objects as it goes holds only the groups
// of the object at hand; the number of groups.
std::size_t readGroupsInBlocks(std::string_view text, bool& ok) {
  constexpr std::size_t kBlock = 256;
  Group block[kBlock];
  std::size_t n = 0, total = 0;
  ok = scanGroups(text, [&](const Group& g) {
    block[n++] = g;
    if (n == kBlock) {
      benchmark::DoNotOptimize(block);
      total += n;
      n = 0;
    }
  });
  benchmark::DoNotOptimize(block);
  return total + n;
}

// A group code right-aligned in three columns and its line end.
char* formatCode(char* p, int groupCode) {
  char code[8];
  const char* e = std::to_chars(code, code + sizeof code, groupCode).ptr;
  for (auto n = e - code; n < 3; ++n) *p++ = ' ';
  std::memcpy(p, code, static_cast<std::size_t>(e - code));
  p += e - code;
  *p++ = '\n';
  return p;
}

// A real (in its shortest form, as the writer does) or an integer value;
// a text value is left to the caller.
char* formatNumber(char* p, const Group& g) {
  if (g.kind == Group::kReal) {
    char* start = p;
    p = std::to_chars(p, p + 32, g.real).ptr;
    if (std::string_view(start, static_cast<std::size_t>(p - start)).find_first_of(".eEn") == std::string_view::npos) {
      *p++ = '.';
      *p++ = '0';
    }
  } else if (g.kind == Group::kInteger) {
    p = std::to_chars(p, p + 24, g.integer).ptr;
  }
  return p;
}

bool writeWithFsync(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Writes pieces to a file on a thread of its own while the caller formats
// the next piece into a second buffer, as the writer overlaps them: a put
// waits for the write before, takes the caller's buffer and gives back the
// one just written, so no piece is copied.
class OverlappedPieceWriter {
public:
  OverlappedPieceWriter(int fd, std::size_t pieceSize)
      : mFd(fd), mPending(pieceSize, '\0'), mThread([this] { work(); }) {}
  ~OverlappedPieceWriter() { finish(); }
  OverlappedPieceWriter(const OverlappedPieceWriter&) = delete;
  OverlappedPieceWriter& operator=(const OverlappedPieceWriter&) = delete;

  // Hands over the first n bytes of piece; piece comes back as a free buffer.
  bool put(std::string& piece, std::size_t n) {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return !mBusy; });
    if (!mOk) return false;
    piece.swap(mPending);
    if (piece.size() < mPending.size()) piece.resize(mPending.size());
    mSize = n;
    mBusy = true;
    mWake.notify_one();
    return true;
  }

  // Waits for the last piece and stops the thread; false when a write failed.
  bool finish() {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mIdle.wait(lock, [this] { return !mBusy; });
      mStop = true;
      mWake.notify_one();
    }
    if (mThread.joinable()) mThread.join();
    return mOk;
  }

private:
  void work() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mBusy || mStop; });
      if (!mBusy) return;
      lock.unlock();
      std::size_t done = 0;
      bool ok = true;
      while (ok && done < mSize) {
        const ssize_t w = ::write(mFd, mPending.data() + done, mSize - done);
        if (w <= 0) ok = false;
        else done += static_cast<std::size_t>(w);
      }
      lock.lock();
      mOk = mOk && ok;
      mBusy = false;
      mIdle.notify_one();
    }
  }

  int mFd;
  std::string mPending;
  std::size_t mSize = 0;
  std::mutex mMutex;
  std::condition_variable mWake, mIdle;
  bool mBusy = false, mStop = false, mOk = true;
  std::thread mThread;
};

// The groups formatted with std::to_chars into pieces of 1 MB (as the
// writer hands on its text), each written by a thread of its own while the
// next is formatted, then the file flushed with fsync.
bool formatAndWriteOverlapped(const std::vector<Group>& groups, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  bool ok = true;
  {
    OverlappedPieceWriter writer(fd, kPiece);
    std::string piece(kPiece, '\0');
    std::size_t used = 0;
    for (const Group& g : groups) {
      // Room for the code, a number or the text, and two line ends.
      const std::size_t need = 64 + (g.kind == Group::kText ? g.text.size() : 0);
      if (used + need > piece.size()) {
        ok = writer.put(piece, used) && ok;
        used = 0;
        if (piece.size() < need) piece.resize(need);
      }
      char* p = formatNumber(formatCode(piece.data() + used, g.code), g);
      if (g.kind == Group::kText) {
        std::memcpy(p, g.text.data(), g.text.size());
        p += g.text.size();
      }
      *p++ = '\n';
      used = static_cast<std::size_t>(p - piece.data());
    }
    ok = writer.put(piece, used) && ok;
    ok = writer.finish() && ok;
  }
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

void BM_DxfWriteLimit(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<Group> groups;
  if (!splitGroups(s.dxf, groups)) state.SkipWithError("the DXF text does not split");
  const std::string path = scratchFolder() + "/limit.dxf";
  if (!formatAndWriteOverlapped(groups, path)) state.SkipWithError("write failed");
  {
    std::ifstream in(path, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (back != s.dxf) state.SkipWithError("the reference does not write the same text");
  }
  LoopClock clock(state);
  for (auto _ : state)
    if (!formatAndWriteOverlapped(groups, path)) state.SkipWithError("write failed");
  noteTime(state, "DxfWriteLimit", clock.perIteration());
  counters(state, s.dxf.size());
}

// The groups formatted into pieces of about 1 MB, each written as soon as
// it is full, to a new file beside the target that is flushed and renamed
// over it, the folder flushed after: formatting while writing, the file
// replaced as the writer replaces it.
bool formatAndWriteInPieces(const std::vector<Group>& groups, const std::string& path) {
  const std::string temp = path + ".limit.tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  std::string piece(kPiece + 4096, '\0');
  bool ok = true;
  auto writeAll = [&](const char* data, std::size_t n) {
    std::size_t done = 0;
    while (ok && done < n) {
      const ssize_t w = ::write(fd, data + done, n - done);
      if (w <= 0) ok = false;
      else done += static_cast<std::size_t>(w);
    }
  };
  auto flush = [&](std::size_t n) { writeAll(piece.data(), n); };
  char* p = piece.data();
  for (const Group& g : groups) {
    p = formatNumber(formatCode(p, g.code), g);
    if (g.kind == Group::kText && g.text.size() > 2048) {
      // A long text goes out on its own after what is pending.
      flush(static_cast<std::size_t>(p - piece.data()));
      p = piece.data();
      writeAll(g.text.data(), g.text.size());
    } else if (g.kind == Group::kText) {
      std::memcpy(p, g.text.data(), g.text.size());
      p += g.text.size();
    }
    *p++ = '\n';
    if (static_cast<std::size_t>(p - piece.data()) >= kPiece) {
      flush(static_cast<std::size_t>(p - piece.data()));
      p = piece.data();
    }
  }
  flush(static_cast<std::size_t>(p - piece.data()));
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ok;
}

void BM_DxfWriteStreamLimit(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<Group> groups;
  if (!splitGroups(s.dxf, groups)) state.SkipWithError("the DXF text does not split");
  const std::string path = scratchFolder() + "/stream-limit.dxf";
  if (!formatAndWriteInPieces(groups, path)) state.SkipWithError("write failed");
  {
    std::ifstream in(path, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (back != s.dxf) state.SkipWithError("the reference does not write the same text");
  }
  LoopClock clock(state);
  for (auto _ : state)
    if (!formatAndWriteInPieces(groups, path)) state.SkipWithError("write failed");
  noteTime(state, "DxfWriteStreamLimit", clock.perIteration());
  counters(state, s.dxf.size());
}

void BM_DxfWrite(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  const std::wstring path = std::filesystem::path(scratchFolder() + "/drawing.dxf").wstring();
  const double t =
      measuredSaves(state, [&] { return kxp::DxfOut(*s.db, path.c_str()) == Zcad::eOk; }, "DXF write failed");
  noteTime(state, "DxfWrite", t);
  ratioTo(state, "of limit", "DxfWriteLimit", state.range(0), t, true);
  ratioTo(state, "of stream limit", "DxfWriteStreamLimit", state.range(0), t, true);
  counters(state, s.dxf.size());
}

void BM_DxfReadLimit(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<Group> groups;
  if (!splitGroups(s.dxf, groups)) state.SkipWithError("the DXF text does not split");
  bool ok = true;
  if (readGroupsInBlocks(s.dxf, ok) != groups.size() || !ok) state.SkipWithError("the blocks miss groups");
  std::vector<Group>().swap(groups);
  LoopClock clock(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(readGroupsInBlocks(s.dxf, ok));
    if (!ok) state.SkipWithError("the DXF text does not split");
  }
  noteTime(state, "DxfReadLimit", clock.perIteration());
  counters(state, s.dxf.size());
}

void BM_DxfRead(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  LoopClock clock(state);
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDxfText(*db, s.dxf) != Zcad::eOk) state.SkipWithError("DXF read failed");
    clock.pause();
    db.reset();
    clock.resume();
  }
  const double t = clock.perIteration();
  noteTime(state, "DxfRead", t);
  ratioTo(state, "of limit", "DxfReadLimit", state.range(0), t, true);
  counters(state, s.dxf.size());
}

// Runs this program again as a reader of file (or of nothing when file is
// empty); true when the child ended with status 0.
bool runChild(const std::string& file) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = "--kx-dxf-read-child";
  std::vector<char*> argv{self.data(), flag.data()};
  std::string f = file;
  if (!f.empty()) argv.push_back(f.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Drops the file's pages from the cache (it was flushed when written).
void dropCachedPages(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void BM_NewProcessStart(benchmark::State& state) {
  for (auto _ : state)
    if (!runChild("")) state.SkipWithError("the child did not start");
}

void BM_DxfReadFileNewProcess(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  const std::string path = scratchFolder() + "/read-" + std::to_string(state.range(0)) + ".dxf";
  if (!writeWithFsync(path, s.dxf)) state.SkipWithError("cannot write the file");
  LoopClock clock(state);
  for (auto _ : state) {
    clock.pause();
    dropCachedPages(path);
    clock.resume();
    if (!runChild(path)) state.SkipWithError("the child did not read the file");
  }
  const double t = clock.perIteration();
  if (t > 0) state.counters["lines/s"] = static_cast<double>(state.range(0)) / t;
  ratioTo(state, "x in memory", "DxfRead", state.range(0), t, false);
  counters(state, s.dxf.size());
}

void BM_NativeSave(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> bytes;
  LoopClock clock(state);
  for (auto _ : state) {
    if (kxp::WriteDrawingBytes(*s.db, bytes) != Zcad::eOk) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  const double t = clock.perIteration();
  noteTime(state, "NativeSave", t);
  if (state.range(0) == 1000000) ratioTo(state, "x 100k", "NativeSave", 100000, t, false);
  counters(state, bytes.size());
}

// The native save the way a user saves: ZcDbDatabase::saveAs to a file
// (written atomically, with fsync), beside the DXF write of the same drawing
// ("x DXF write": the time over BM_DxfWrite's). The memory and processor
// time of the last save are measured as BenchSaveMemory.h tells.
void BM_NativeSaveFile(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  const std::wstring path = std::filesystem::path(scratchFolder() + "/drawing.kxd").wstring();
  const double t = measuredSaves(state, [&] { return s.db->saveAs(path.c_str()) == Zcad::eOk; }, "save failed");
  noteTime(state, "NativeSaveFile", t);
  ratioTo(state, "x DXF write", "DxfWrite", state.range(0), t, false);
  std::error_code ec;
  counters(state, static_cast<std::size_t>(std::filesystem::file_size(std::filesystem::path(path), ec)));
}

void BM_NativeLoad(benchmark::State& state) {
  Sample& s = sample(static_cast<int>(state.range(0)));
  LoopClock clock(state);
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDrawingBytes(*db, s.native.data(), s.native.size()) != Zcad::eOk) state.SkipWithError("load failed");
    clock.pause();
    db.reset();
    clock.resume();
  }
  const double t = clock.perIteration();
  noteTime(state, "NativeLoad", t);
  if (state.range(0) == 1000000) ratioTo(state, "x 100k", "NativeLoad", 100000, t, false);
  ratioTo(state, "x DXF read", "DxfRead", state.range(0), t, true);
  counters(state, s.native.size());
}

// A file of n LINE records, each valid or with a start x that does not read
// as a number (then the record is left out with a warning).
std::string lineRecordsDxf(std::int64_t n, bool damaged) {
  std::string out = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  out.reserve(static_cast<std::size_t>(n) * 80 + 64);
  char handle[24];
  for (std::int64_t i = 0; i < n; ++i) {
    const auto end = std::to_chars(handle, handle + sizeof handle, 0x100 + i, 16).ptr;
    out += "0\nLINE\n5\n";
    out.append(handle, end);
    out += damaged ? "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\nabc\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n"
                   : "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n";
  }
  return out + "0\nENDSEC\n0\nEOF\n";
}

// Reads the file of n valid or damaged LINE records from disk: every damaged
// record is skipped with a warning, and the read stays linear in the records
// ("x valid": the time over the valid file's of the same size, run first).
void readLineRecordsFile(benchmark::State& state, bool damaged) {
  const std::int64_t n = state.range(0);
  const std::string path = scratchFolder() + (damaged ? "/skipped-" : "/valid-") + std::to_string(n) + ".dxf";
  const std::string text = lineRecordsDxf(n, damaged);
  if (!writeWithFsync(path, text)) state.SkipWithError("cannot write the file");
  const std::wstring wpath = std::filesystem::path(path).wstring();
  LoopClock clock(state);
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::DxfIn(*db, wpath.c_str()) != Zcad::eOk) state.SkipWithError("DXF read failed");
    clock.pause();
    const auto& skipped = kxp::LastDxfInSummary().skipped;
    const auto it = skipped.find(L"LINE");
    if ((it == skipped.end() ? 0 : static_cast<std::int64_t>(it->second)) != (damaged ? n : 0))
      state.SkipWithError("the records were not skipped as made");
    db.reset();
    clock.resume();
  }
  const double t = clock.perIteration();
  noteTime(state, damaged ? "DxfReadSkippedLines" : "DxfReadValidLines", t);
  if (damaged) ratioTo(state, "x valid", "DxfReadValidLines", n, t, false);
  if (t > 0) state.counters["us/record"] = t * 1e6 / static_cast<double>(n);
  counters(state, text.size());
}
void BM_DxfReadValidLinesFile(benchmark::State& state) { readLineRecordsFile(state, false); }
void BM_DxfReadSkippedLinesFile(benchmark::State& state) { readLineRecordsFile(state, true); }

BENCHMARK(BM_DxfWriteLimit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfWriteStreamLimit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadLimit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadFileNewProcess)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeSave)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeSaveFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadValidLinesFile)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadSkippedLinesFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Our DXF of the sample drawing read beside another writer's DXF of the same
// drawing: ezdxf makes the layers and lines anew (tools/dxf-ezdxf-lines.py,
// run once per size with /usr/bin/python3; skipped where ezdxf is missing),
// and both texts are read from memory as BM_DxfRead reads. Each gives its
// nanoseconds per group; ezdxf's gives "ours / ezdxf", the read time of our
// text over the read time of ezdxf's (1 when ours reads as fast). Run one
// after the other, as registered, for that ratio.
namespace {

std::size_t groupsOf(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) / 2;
}

// ezdxf's text of the sample of that many lines; empty when it cannot be made.
const std::string& ezdxfText(int lines) {
  static std::map<int, std::string> texts;
  auto [it, added] = texts.try_emplace(lines);
  if (!added) return it->second;
  const std::string ours = scratchFolder() + "/ours-" + std::to_string(lines) + ".dxf";
  const std::string theirs = scratchFolder() + "/ezdxf-" + std::to_string(lines) + ".dxf";
  if (!writeWithFsync(ours, sample(lines).dxf)) return it->second;
  std::string python = "/usr/bin/python3";
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::string script = (source / "tools" / "dxf-ezdxf-lines.py").string();
  std::string in = ours, out = theirs;
  std::vector<char*> argv{python.data(), script.data(), in.data(), out.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
      ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return it->second;
  std::ifstream file(theirs, std::ios::binary);
  it->second.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  return it->second;
}

double timeRead(benchmark::State& state, const std::string& text) {
  LoopClock clock(state);
  for (auto _ : state) {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    if (kxp::ReadDxfText(*db, text) != Zcad::eOk) state.SkipWithError("DXF read failed");
    clock.pause();
    db.reset();
    clock.resume();
  }
  const double t = clock.perIteration();
  state.counters["ns/group"] = t * 1e9 / static_cast<double>(groupsOf(text));
  counters(state, text.size());
  return t;
}

void BM_DxfReadOurText(benchmark::State& state) {
  const std::string& text = sample(static_cast<int>(state.range(0))).dxf;
  noteTime(state, "DxfReadOurText", timeRead(state, text));
}

void BM_DxfReadEzdxfText(benchmark::State& state) {
  const std::string& text = ezdxfText(static_cast<int>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("ezdxf's file could not be made (is python3-ezdxf installed?)");
    return;
  }
  const double t = timeRead(state, text);
  ratioTo(state, "ours / ezdxf", "DxfReadOurText", state.range(0), t, true);
}

BENCHMARK(BM_DxfReadOurText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfReadEzdxfText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
