// Deterministic mutation test of the native drawing reader: thousands of
// damaged files (bit flips, truncations, huge length and count fields,
// overwritten and inserted bytes), most with the checksum made right again
// so the damage reaches the parser and the objects' readers. Every read
// ends with a status; a failed read leaves the database as it was; a read
// that succeeds gives a drawing that saves and reads again.
#include <db/DwgFile.h>
#include <db/EntityGraphicsCapture.h>
#include <db/testing/SplitMix.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "FileTestSupport.h"

namespace {

using DwgFuzzRng = kxp::testing::SplitMix;

void restampFuzzedChecksum(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) return;
  const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), bytes.size() - 4);
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

std::vector<std::uint8_t> mutate(const std::vector<std::uint8_t>& good, DwgFuzzRng& rng, int& kind) {
  std::vector<std::uint8_t> b = good;
  kind = static_cast<int>(rng.below(6));
  switch (kind) {
    case 0:  // bit flips, checksum left wrong
    case 1:  // bit flips
      for (std::size_t n = 1 + rng.below(4); n > 0; --n) b[rng.below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
      break;
    case 2:  // truncation
      b.resize(rng.below(b.size()));
      break;
    case 3: {  // a length or count field set to a huge value
      static const std::uint32_t kHuge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00FFFFFFu, 0x10000u};
      const std::uint32_t v = kHuge[rng.below(std::size(kHuge))];
      const std::size_t at = rng.below(b.size() - 4);
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
      break;
    }
    case 4: {  // a run of bytes overwritten
      const std::size_t at = rng.below(b.size());
      for (std::size_t n = 1 + rng.below(24); n > 0 && at + n <= b.size(); --n) b[at + n - 1] = static_cast<std::uint8_t>(rng.next());
      break;
    }
    default: {  // bytes inserted
      const std::size_t at = rng.below(b.size());
      std::vector<std::uint8_t> extra(1 + rng.below(16));
      for (auto& x : extra) x = static_cast<std::uint8_t>(rng.next());
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
      break;
    }
  }
  if (kind != 0 && (kind != 2 || rng.below(2) == 0)) restampFuzzedChecksum(b);
  return b;
}

std::vector<std::uint8_t> formatOneFuzzFile() {
  std::ifstream in(kxtest::FormatOneDrawingPath(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One lane of damaged files made from a good one. The body of a packed file
// is reached only through its packing; a stored one and a file of format 1
// take the damage straight into the object table and the objects.
// Makes a damaged file (kind tells which damage).
using DwgMutator = std::function<std::vector<std::uint8_t>(DwgFuzzRng& rng, int& kind)>;

void runLane(const char* name, const std::vector<std::uint8_t>& good, int cases, std::uint64_t seed,
             std::size_t minStatuses, DwgMutator mutator = {}) {
  SCOPED_TRACE(name);
  ASSERT_GT(good.size(), 100u);
  if (!mutator) mutator = [&good](DwgFuzzRng& rng, int& kind) { return mutate(good, rng, kind); };
  DwgFuzzRng rng(seed);
  auto target = std::make_unique<ZcDbDatabase>(true);
  int failures = 0, successes = 0;
  std::map<Zcad::ErrorStatus, int> statuses;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < cases; ++i) {
    int kind = 0;
    const std::vector<std::uint8_t> bytes = mutator(rng, kind);
    // Half the reads go into an empty database, half into one with a drawing.
    if (i % 2 == 0 && target->approxNumObjects() > 0) target = std::make_unique<ZcDbDatabase>(false, true);
    const std::int32_t objectsBefore = target->approxNumObjects();
    const ZcDbHandle seedBefore = target->handseed();
    const Zcad::ErrorStatus es = kxp::ReadDrawingBytes(*target, bytes.data(), bytes.size());
    ++statuses[es];
    if (es != Zcad::eOk) {
      ++failures;
      // Damage found in the file is told, what and where, on one line; only
      // the statuses that say it all go without (not a drawing, newer,
      // checksum, cut short, memory).
      const std::wstring says = kxp::LastDrawingReadMessage();
      EXPECT_EQ(says.find(L'\n'), std::wstring::npos) << "case " << i;
      const bool toldByStatus = es == Zcad::eBadDwgHeader || es == Zcad::eInvalidDwgVersion ||
                                es == Zcad::eDwgCRCDoesNotMatch || es == Zcad::eEndOfFile ||
                                es == Zcad::eOutOfMemory;
      if (!toldByStatus) {
        EXPECT_FALSE(says.empty()) << "case " << i << " kind " << kind << ": " << es;
      }
      ASSERT_EQ(target->approxNumObjects(), objectsBefore) << "case " << i << " kind " << kind;
      ASSERT_EQ(target->handseed(), seedBefore) << "case " << i;
      continue;
    }
    ++successes;
    // What was read is a drawing: it saves and reads again.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(kxp::WriteDrawingBytes(*target, again), Zcad::eOk) << "case " << i;
    ZcDbDatabase check(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(check, again.data(), again.size()), Zcad::eOk) << "case " << i;
    target = std::make_unique<ZcDbDatabase>(true);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::duration<double>>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(failures, cases / 2);
  // The damage reached past the checksum: several kinds of status came back.
  EXPECT_GE(statuses.size(), minStatuses);
  std::printf("%s\n", name);
  for (const auto& [status, n] : statuses) std::printf("  %-28ls %d\n", zcadErrorStatusText(status), n);
  std::printf("  %d failed, %d read, %.2f s\n", failures, successes, seconds);
}

// Proxy graphics of a size that depends on the entity.
bool fuzzGraphics(const ZcDbEntity* ent, std::vector<std::uint8_t>& bytes) {
  const std::uint64_t h = ent->objectId().handle().value();
  bytes.assign(8 + h % 40, static_cast<std::uint8_t>(h));
  return true;
}

TEST(DwgFileFuzzTest, DamagedFilesNeverCrashAndNeverHalfLoad) {
  kxtest::RichDrawing source = kxtest::BuildRichDrawing(true);
  std::vector<std::uint8_t> stored, packed, graphics;
  ASSERT_EQ(kxp::WriteDrawingBytes(*source.db, stored, kxp::DrawingPacking::kStored), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDrawingBytes(*source.db, packed), Zcad::eOk);
  {
    const kxp::EntityGraphicsCapture previous = kxp::SetEntityGraphicsCapture(&fuzzGraphics);
    ASSERT_EQ(kxp::WriteDrawingBytes(*source.db, graphics, kxp::DrawingPacking::kStored), Zcad::eOk);
    kxp::SetEntityGraphicsCapture(previous);
  }
  ASSERT_GT(graphics.size(), stored.size());
  runLane("format 3, stored body", stored, 4000, 0x6B78647767ull, 5);
  runLane("format 3, packed body", packed, 2000, 0x706B64ull, 4);
  runLane("format 3, stored body with proxy graphics", graphics, 2000, 0x67726166ull, 5);
  // The damage made to the body before it is packed: the packed reader
  // meets damaged tables and records through its window. Half the files
  // have a count or size at its own place made huge, some of those a run
  // of zeros after the records (which packs to almost nothing), some a body
  // size of the most deflate can make of the packed bytes.
  const kxtest::DrawingCountsAt at = kxtest::FindDrawingCounts(stored, kxtest::kStoredTablesAt);
  const DwgMutator packedAfter = [&stored, &at](DwgFuzzRng& rng, int& kind) {
    std::vector<std::uint8_t> b;
    std::uint64_t zeros = 0, declared = 0;
    if (rng.below(2) == 0) {
      b = mutate(stored, rng, kind);
    } else {
      kind = 6;
      b = stored;
      static const std::uint32_t kHuge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00FFFFFFu, 0x00100001u, 0x10000u};
      const std::size_t places[] = {at.header, at.roots, at.classes, at.objects};
      kxtest::SetLittleUInt32(b, places[rng.below(std::size(places))], kHuge[rng.below(std::size(kHuge))]);
      if (rng.below(4) == 0) zeros = std::uint64_t(1) << (10 + rng.below(13));
      if (rng.below(4) == 0) declared = kxtest::PackedDrawingMaker::kDeclareMost;
    }
    if (b.size() < kxtest::kStoredTablesAt + 4) return b;
    kxtest::PackedDrawingMaker m(b);
    m.bytes(b, kxtest::kStoredTablesAt, b.size() - 4).zeros(zeros);
    return m.finish(declared);
  };
  runLane("format 3, body damaged before packing", stored, 2000, 0x7061636Bull, 4, packedAfter);
  // Without the classes the entities are proxies that keep the graphics.
  kxtest::UnregisterFileTestClasses();
  runLane("proxy graphics read by proxies", graphics, 1000, 0x70726F78ull, 4);
  kxtest::RegisterFileTestClasses();
  runLane("format 1", formatOneFuzzFile(), 2000, 0x763164ull, 5);
}

}  // namespace
