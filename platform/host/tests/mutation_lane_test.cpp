// The mutation lane: drawings written by the default scenario, with a few
// bytes of their records changed and the checksum fixed (or a few group
// values of their DXF form changed), are read with every deliverable module
// loaded, then saved, exported to DXF and drawn. Each one
// is refused with a status or handled; none stops the host (an abort is
// turned into an exception here and reported as a failure), crashes or hangs.
//
// The lane needs the scenario's output folder and the module folder, named by
// KX_LANE_DRAWINGS and KX_LANE_MODULES (CTest sets them; without them the test
// is skipped). KX_LANE_SECONDS bounds the time per drawing (default 3) and
// KX_LANE_COUNT the inputs per drawing (default 2000); KX_LANE_SEED moves the
// seeds to another series and KX_LANE_KINDS (names separated by commas) keeps
// only the drawings it names. KX_LANE_TRACE prints each seed before its input
// is tried, so that a crash names the input that caused it, and KX_LANE_FIRST
// starts each drawing at that input.
#include <host/ModuleCatalog.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <gi/Renderer.h>
#include <rx/Abort.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include "ScenarioModules.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace kxlane {
namespace {

namespace fs = std::filesystem;

// The stops of the host while an input is tried.
std::vector<std::string> gStops;

// The drawing kinds the lane covers, by the name the scenario saves them
// under.
const char* const kLaneDrawings[] = {"alignment", "profile-view",    "sections", "corridor",  "network",
                                     "geology",   "siteplan-labels", "streets",  "buildings"};

// The bytes before the first record of a native file: magic, format,
// versions, handle seed, packing and body size.
constexpr std::size_t kBodyAt = 8 + 4 + 2 + 2 + 8 + 1 + 8;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end != nullptr && *end == '\0' && n > 0 ? n : fallback;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A few changes in the records: bytes set at random, bits flipped, counts and
// lengths made small, huge or negative, a run copied from elsewhere.
void Mutate(std::vector<std::uint8_t>& bytes, std::mt19937& rng) {
  const std::size_t end = bytes.size() - 4;
  std::uniform_int_distribution<std::size_t> at(kBodyAt, end - 1);
  const int changes = 1 + static_cast<int>(rng() % 4);
  for (int c = 0; c < changes; ++c) {
    const std::size_t i = at(rng);
    switch (rng() % 5) {
      case 0: bytes[i] = static_cast<std::uint8_t>(rng()); break;
      case 1: bytes[i] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
      case 2: {
        static const std::uint32_t kValues[] = {0u, 1u, 2u, 0x7Fu, 0xFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
        const std::uint32_t v = kValues[rng() % std::size(kValues)];
        for (std::size_t k = 0; k < 4 && i + k < end; ++k) bytes[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        break;
      }
      case 3: bytes[i] = static_cast<std::uint8_t>(bytes[i] + (rng() % 2 == 0 ? 1 : -1)); break;
      default: {
        const std::size_t from = at(rng);
        const std::size_t n = 1 + rng() % 16;
        for (std::size_t k = 0; k < n && i + k < end && from + k < end; ++k) bytes[i + k] = bytes[from + k];
        break;
      }
    }
  }
  const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), end);
  for (int k = 0; k < 4; ++k) bytes[end + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (8 * k));
}

// The DXF form: a few group values (the line after each group code) replaced
// by another value of the file, a number out of range, a handle, or nothing.
void MutateDxf(std::vector<std::string>& lines, std::mt19937& rng) {
  if (lines.size() < 4) return;
  const std::size_t pairs = lines.size() / 2;
  const int changes = 1 + static_cast<int>(rng() % 4);
  for (int c = 0; c < changes; ++c) {
    const std::size_t value = 2 * (rng() % pairs) + 1;
    switch (rng() % 5) {
      case 0: lines[value] = lines[2 * (rng() % pairs) + 1]; break;
      case 1: lines[value] = std::to_string(static_cast<std::int32_t>(rng())); break;
      case 2: lines[value] = "-1"; break;
      case 3: lines[value] = "1E400"; break;
      default: lines[value].clear(); break;
    }
  }
}

// Does with a drawing just read what the host does with one: opens a
// document over it, saves it, exports it and draws it.
void Exercise(std::unique_ptr<ZcDbDatabase> db, const fs::path& dxf) {
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db), L"lane.kxd");
  if (doc == nullptr) return;
  struct Closer {
    ZcApDocument* doc;
    bool locked = false;
    ~Closer() {
      if (locked) zcDocManager->unlockDocument(doc);
      zcDocManager->closeDocument(doc);
    }
  } closer{doc};
  if (zcDocManager->setCurDocument(doc, ZcAp::kNone, true) != Zcad::eOk) return;
  closer.locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  ZcDbDatabase& opened = *doc->database();
  std::vector<std::uint8_t> saved;
  (void)kxp::WriteDrawingBytes(opened, saved);
  (void)kxp::DxfOut(opened, kxp::Utf8ToWide(dxf.string()).c_str());
  kxp::Renderer renderer;
  (void)renderer.addModelSpace(&opened);
}

// Reads one native input; true when it read (and was then exercised).
bool ExerciseNative(const std::vector<std::uint8_t>& bytes, const fs::path& dxf) {
  auto db = std::make_unique<ZcDbDatabase>(false);
  if (kxp::ReadDrawingBytes(*db, bytes.data(), bytes.size()) != Zcad::eOk) return false;
  Exercise(std::move(db), dxf);
  return true;
}

// Reads one DXF input, written to `path` first; true when it read.
bool ExerciseDxf(const std::vector<std::string>& lines, const fs::path& path, const fs::path& dxf) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
  }
  auto db = std::make_unique<ZcDbDatabase>(false);
  if (kxp::DxfIn(*db, kxp::Utf8ToWide(path.string()).c_str()) != Zcad::eOk) return false;
  Exercise(std::move(db), dxf);
  return true;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MutationLane : public ::testing::Test {
protected:
  static void SetUpTestSuite() { s_loaded = kxtest::LoadScenarioModules("KX_LANE_MODULES", "KX_LANE_DRAWINGS"); }
  static void TearDownTestSuite() {
    if (!s_loaded) return;
    kxtest::UnloadScenarioModules();
    s_loaded = false;
  }
  static bool s_loaded;
};
bool MutationLane::s_loaded = false;

TEST_F(MutationLane, DamagedDrawingsAreRefusedOrReadNeverStopTheHost) {
  const char* folder = std::getenv("KX_LANE_DRAWINGS");
  if (!s_loaded || folder == nullptr) GTEST_SKIP() << "KX_LANE_DRAWINGS and KX_LANE_MODULES name the inputs";
  const long seconds = EnvNumber("KX_LANE_SECONDS", 3);
  const long count = EnvNumber("KX_LANE_COUNT", 2000);
  const long series = EnvNumber("KX_LANE_SEED", 1);
  const long first = EnvNumber("KX_LANE_FIRST", 0);
  const fs::path scratch = fs::temp_directory_path() / ("kx-lane-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path dxf = scratch / "lane.dxf";

  // A stop is noted before it unwinds: the host turns an exception that
  // leaves a module's message handler (a drawing's load) into an error
  // answer, which would hide it.
  const kxp::AbortHook previous = kxp::SetAbortHook([](const CString& m) {
    gStops.push_back(kxp::WideToUtf8(m.GetString()));
    throw kxp::AbortCalled(m);
  });
  const bool trace = std::getenv("KX_LANE_TRACE") != nullptr;
  const char* kinds = std::getenv("KX_LANE_KINDS");
  const std::string only = kinds == nullptr ? std::string() : "," + std::string(kinds) + ",";
  int kind = 0;
  for (const char* name : kLaneDrawings) {
    ++kind;
    if (!only.empty() && only.find("," + std::string(name) + ",") == std::string::npos) continue;
    const fs::path source = fs::path(folder) / (std::string(name) + ".kxd");
    SCOPED_TRACE(source.string());
    ASSERT_TRUE(fs::exists(source));
    // The records unpacked, so that the changes land in them, and the
    // drawing's DXF form.
    std::vector<std::uint8_t> base;
    const fs::path dxfBase = scratch / "base.dxf";
    {
      const std::vector<std::uint8_t> packed = ReadAll(source);
      ZcDbDatabase db(false);
      ASSERT_EQ(kxp::ReadDrawingBytes(db, packed.data(), packed.size()), Zcad::eOk);
      ASSERT_EQ(kxp::WriteDrawingBytes(db, base, kxp::DrawingPacking::kStored), Zcad::eOk);
      ASSERT_EQ(kxp::DxfOut(db, kxp::Utf8ToWide(dxfBase.string()).c_str()), Zcad::eOk);
    }
    const std::vector<std::string> dxfLines = ReadLines(dxfBase);
    ASSERT_GT(base.size(), kBodyAt + 64);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long tried = 0, read = 0;
    for (long i = first; i < first + count && std::chrono::steady_clock::now() < until; ++i) {
      const std::uint32_t seed = static_cast<std::uint32_t>(series * 1000003L + kind * 100003L + i);
      std::mt19937 rng(seed);
      ++tried;
      if (trace) std::fprintf(stderr, "%s seed %u\n", name, seed);
      gStops.clear();
      try {
        // One input in four is the DXF form.
        if (i % 4 == 3) {
          std::vector<std::string> lines = dxfLines;
          MutateDxf(lines, rng);
          if (ExerciseDxf(lines, scratch / "input.dxf", dxf)) ++read;
        } else {
          std::vector<std::uint8_t> bytes = base;
          Mutate(bytes, rng);
          if (ExerciseNative(bytes, dxf)) ++read;
        }
      } catch (const kxp::AbortCalled& e) {
        ADD_FAILURE() << name << " seed " << seed << " stopped the host: " << kxp::WideToUtf8(e.message().GetString());
      } catch (const std::exception& e) {
        ADD_FAILURE() << name << " seed " << seed << " threw: " << e.what();
      }
      if (!gStops.empty() && !HasFailure())
        ADD_FAILURE() << name << " seed " << seed << " stopped the host: " << gStops.front();
      if (HasFailure()) break;
    }
    std::printf("%s: %ld inputs, %ld read\n", name, tried, read);
    std::fflush(stdout);
    EXPECT_GT(tried, 0);
    if (HasFailure()) break;
  }
  kxp::SetAbortHook(previous);
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace
}  // namespace kxlane
