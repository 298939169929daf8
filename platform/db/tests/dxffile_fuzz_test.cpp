// Deterministic mutation test of the DXF reader: thousands of damaged texts
// (lines deleted, duplicated, swapped, values and group codes replaced by
// garbage, huge and negative numbers, truncations, inserted bytes). Every
// read ends with a status; a failed read says why and leaves the database as
// it was; a read that succeeds gives a drawing that exports and reads again,
// and that goes through the native file and back unchanged.
#include <db/DxfFile.h>

#include <db/DwgFile.h>
#include <db/DrawingCheck.h>
#include <db/testing/BinaryDxf.h>
#include <db/testing/SplitMix.h>

#include <chrono>
#include <functional>

#include "FileTestSupport.h"

namespace {

using DxfFuzzRng = kxp::testing::SplitMix;

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text.size() : nl;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

std::string mutate(const std::string& good, const std::vector<std::string>& lines, DxfFuzzRng& rng, int& kind) {
  static const char* const kValues[] = {"",      "abc", "-1",   "99999999999999999999", "1e999", "nan", "-inf",
                                        "FFFFFFFFFFFFFFFFF", "0", "SECTION", "ENDSEC", "EOF", "\xff\xfe\x80",
                                        "^",     "1.5.5", "-32769", "65536", "4294967296", "0x10", " 7 ", "ZZ"};
  static const char* const kCodes[] = {"x", "-7", "5000", "", " 10", "330", "1072", "2", "0", "9", "310", "+5"};
  std::vector<std::string> l = lines;
  kind = static_cast<int>(rng.below(7));
  switch (kind) {
    case 0: l.erase(l.begin() + static_cast<std::ptrdiff_t>(rng.below(l.size()))); break;
    case 1: {
      const std::size_t at = rng.below(l.size());
      l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), l[at]);
      break;
    }
    case 2: {
      const std::size_t at = rng.below(l.size() - 1);
      std::swap(l[at], l[at + 1]);
      break;
    }
    case 3: l[rng.below(l.size() / 2) * 2 + 1] = kValues[rng.below(std::size(kValues))]; break;
    case 4: l[rng.below(l.size() / 2) * 2] = kCodes[rng.below(std::size(kCodes))]; break;
    case 5: return good.substr(0, rng.below(good.size()));
    default: {
      std::string t = good;
      const std::size_t at = rng.below(t.size());
      std::string extra(1 + rng.below(12), ' ');
      for (char& c : extra) c = static_cast<char>(rng.next());
      t.insert(at, extra);
      return t;
    }
  }
  return joinLines(l);
}

void fuzzDxfReads(std::uint64_t seed, int kCases, const std::function<std::string(DxfFuzzRng&, int&)>& mutation);

// The damaged form of a drawing's binary DXF (group offsets at): cut inside
// a group, a code replaced by any 16-bit value (or a byte of a one-byte
// code by any byte), bytes flipped, inserted or deleted, groups swapped or
// duplicated, a length byte of a chunk or a NUL of a text changed.
std::string mutateBinary(const std::string& good, const std::vector<std::size_t>& at, int codeBytes, DxfFuzzRng& rng,
                         int& kind) {
  std::string b = good;
  const std::size_t g = rng.below(at.size());
  const std::size_t begin = at[g], end = g + 1 < at.size() ? at[g + 1] : good.size();
  kind = static_cast<int>(rng.below(8));
  switch (kind) {
    case 0: return good.substr(0, begin + rng.below(end - begin));
    case 1:
      if (codeBytes == 2) {
        const auto code = static_cast<std::uint16_t>(rng.next());
        b[begin] = static_cast<char>(code & 0xFF);
        b[begin + 1] = static_cast<char>(code >> 8);
      } else {
        b[begin] = static_cast<char>(rng.next());
      }
      return b;
    case 2:
      for (std::size_t n = 1 + rng.below(4); n > 0; --n) b[begin + rng.below(end - begin)] ^= static_cast<char>(1 + rng.below(255));
      return b;
    case 3: {
      std::string extra(1 + rng.below(12), ' ');
      for (char& c : extra) c = static_cast<char>(rng.next());
      b.insert(begin + rng.below(end - begin + 1), extra);
      return b;
    }
    case 4: return b.erase(begin + rng.below(end - begin), 1 + rng.below(8));
    case 5: {
      if (g + 2 >= at.size()) return b;
      const std::string first = good.substr(begin, end - begin);
      const std::string second = good.substr(end, at[g + 2] - end);
      return b.replace(begin, first.size() + second.size(), second + first);
    }
    case 6: return b.insert(begin, good.substr(begin, end - begin));
    default: {
      // The last byte of the group: a text's NUL or a number's or chunk's last byte.
      b[end - 1] = static_cast<char>(rng.next());
      return b;
    }
  }
}

// Reads `kCases` damaged forms of `good` (see the file comment).
void fuzzDxfText(const std::string& good, std::uint64_t seed, int kCases) {
  const std::vector<std::string> lines = splitLines(good);
  fuzzDxfReads(seed, kCases, [&](DxfFuzzRng& rng, int& kind) { return mutate(good, lines, rng, kind); });
}

// Reads `kCases` damaged forms of the binary DXF of `text`.
void fuzzBinaryDxf(const std::string& text, int codeBytes, std::uint64_t seed, int kCases) {
  std::vector<std::size_t> at;
  const std::string good = kxp::testing::BinaryDxfOf(text, codeBytes, &at);
  fuzzDxfReads(seed, kCases,
               [&](DxfFuzzRng& rng, int& kind) { return mutateBinary(good, at, codeBytes, rng, kind); });
}

// Reads `kCases` damaged texts that mutation gives.
void fuzzDxfReads(std::uint64_t seed, int kCases, const std::function<std::string(DxfFuzzRng&, int&)>& mutation) {
  DxfFuzzRng rng(seed);
  auto target = std::make_unique<ZcDbDatabase>(true);
  int failures = 0, successes = 0;
  std::map<Zcad::ErrorStatus, int> statuses;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCases; ++i) {
    int kind = 0;
    const std::string text = mutation(rng, kind);
    const std::int32_t objectsBefore = target->approxNumObjects();
    const ZcDbHandle seedBefore = target->handseed();
    const Zcad::ErrorStatus es = kxp::ReadDxfText(*target, text);
    ++statuses[es];
    if (i % 16 == 0) {
      // An empty database takes the drawing directly: a failed read leaves
      // it empty, its header and seed as they were.
      ZcDbDatabase empty(false, true);
      empty.setLtscale(2.5);
      const ZcDbHandle emptySeed = empty.handseed();
      const Zcad::ErrorStatus direct = kxp::ReadDxfText(empty, text);
      ASSERT_EQ(direct, es) << "case " << i;
      if (direct != Zcad::eOk) {
        ASSERT_EQ(empty.approxNumObjects(), 0) << "case " << i;
        ASSERT_EQ(empty.handseed(), emptySeed) << "case " << i;
        ASSERT_EQ(empty.ltscale(), 2.5) << "case " << i;
      }
    }
    if (es != Zcad::eOk) {
      ++failures;
      ASSERT_NE(*kxp::LastDxfInMessage(), L'\0') << "case " << i << " kind " << kind;
      ASSERT_EQ(target->approxNumObjects(), objectsBefore) << "case " << i;
      ASSERT_EQ(target->handseed(), seedBefore) << "case " << i;
      continue;
    }
    ++successes;
    std::string again;
    ASSERT_EQ(kxp::WriteDxfText(*target, again), Zcad::eOk) << "case " << i;
    ZcDbDatabase check(false, true);
    ASSERT_EQ(kxp::ReadDxfText(check, again), Zcad::eOk)
        << "case " << i << " kind " << kind << ": " << kxp::WideToUtf8(kxp::LastDxfInMessage());
    // Saved natively (stored, not packed: the packing is not what is tested
    // here) and read back: the native reader's reference check (which the
    // DXF reader applies too) passes, the drawing exports to the same DXF
    // text (no dictionary entry or object lost), and it saves again to the
    // bytes it was read from.
    std::vector<std::uint8_t> native;
    ASSERT_EQ(kxp::WriteDrawingBytes(*target, native, kxp::DrawingPacking::kStored), Zcad::eOk) << "case " << i;
    ZcDbDatabase reopened(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(reopened, native.data(), native.size()), Zcad::eOk)
        << "case " << i << " kind " << kind;
    // The file holds the live objects only.
    ASSERT_EQ(reopened.allObjectIds(true).length(), target->allObjectIds(false).length())
        << "case " << i << " kind " << kind;
    std::string reopenedText;
    ASSERT_EQ(kxp::WriteDxfText(reopened, reopenedText), Zcad::eOk) << "case " << i;
    ASSERT_EQ(reopenedText, again) << "case " << i << " kind " << kind;
    std::vector<std::uint8_t> resaved, reread;
    ASSERT_EQ(kxp::WriteDrawingBytes(reopened, resaved, kxp::DrawingPacking::kStored), Zcad::eOk) << "case " << i;
    ZcDbDatabase third(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(third, resaved.data(), resaved.size()), Zcad::eOk) << "case " << i;
    ASSERT_EQ(kxp::WriteDrawingBytes(third, reread, kxp::DrawingPacking::kStored), Zcad::eOk) << "case " << i;
    ASSERT_EQ(reread, resaved) << "case " << i << " kind " << kind;
    target = std::make_unique<ZcDbDatabase>(true);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::duration<double>>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
  EXPECT_GE(statuses.size(), 3u);
  for (const auto& [status, n] : statuses) std::printf("%-28ls %d\n", zcadErrorStatusText(status), n);
  std::printf("%d failed, %d read, %.2f s\n", failures, successes, seconds);
}

TEST(DxfFileFuzzTest, DamagedTextNeverCrashesAndNeverHalfLoads) {
  kxtest::RichDrawing source = kxtest::BuildRichDrawing(false);
  std::string good;
  ASSERT_EQ(kxp::WriteDxfText(*source.db, good), Zcad::eOk);
  fuzzDxfText(good, 0x6B78647866ull, 5000);
}

// An old file in a double-byte code page (a backslash as a second byte, an
// escape after it) with header variables the database keeps beside its own.
const std::string kOldCodePageFile =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n"
    "  9\n$DIMSCALE\n 40\n2.5\n  9\n$PEXTMIN\n 10\n1.0\n 20\n2.0\n 30\n0.0\n  9\n$MIRRTEXT\n 70\n1\n"
    "  9\n$DRAGVS\n349\n2A\n  9\n$LASTSAVEDBY\n  1\n\x83\x8C\x95\x5C\n  9\n$INSUNITS\n 70\n21\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n\x83\x8C\x95\x5C\n"
    " 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  5\n2A\n  8\n\x83\x8C\x95\x5C\n 10\n0.0\n 20\n0.0\n"
    " 30\n0.0\n 40\n1.0\n  1\n\x95\x5C\\U+00B1\x83\n  0\nENDSEC\n  0\nEOF\n";

TEST(DxfFileFuzzTest, DamagedOldFileInACodePageNeverCrashesAndNeverHalfLoads) {
  fuzzDxfText(kOldCodePageFile, 0x636F646570ull, 1500);
}

// The binary forms of the drawing (group codes of two bytes) and of the old
// file above (codes of one byte, some of them escaped).
TEST(DxfFileFuzzTest, DamagedBinaryNeverCrashesAndNeverHalfLoads) {
  kxtest::RichDrawing source = kxtest::BuildRichDrawing(false);
  std::string good;
  ASSERT_EQ(kxp::WriteDxfText(*source.db, good), Zcad::eOk);
  fuzzBinaryDxf(good, 2, 0x62696E617279ull, 2000);
  fuzzBinaryDxf(kOldCodePageFile, 1, 0x62796531ull, 1500);
}

}  // namespace
