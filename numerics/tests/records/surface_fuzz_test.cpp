// Deterministic mutation test of the surface files: many corrupted points
// and faces files, each opened by a fresh surface. Nothing may crash or
// hang; a file that does not load fails the open and stays byte for byte
// as it was.
#include <numerics/KxGeSurface.h>

#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void writeAll(const fs::path& p, const std::vector<unsigned char>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One mutation, chosen by the generator: flipped bits, overwritten bytes,
// a count or length field set to extremes, cut or grown files.
std::vector<unsigned char> mutate(std::vector<unsigned char> b, std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
  switch (kind(rng)) {
    case 0:
      for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n && !b.empty(); ++i)
        b[at(b.size())] ^= 1u << (rng() % 8);
      break;
    case 1:
      for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n && !b.empty(); ++i)
        b[at(b.size())] = static_cast<unsigned char>(rng());
      break;
    case 2: {  // an int32 field anywhere set to an extreme
      static const int extremes[] = {-1, 0x7FFFFFFF, static_cast<int>(0x80000000), 1 << 28, 3, 0};
      if (b.size() >= 4) {
        const int v = extremes[rng() % 6];
        std::memcpy(&b[at(b.size() - 3)], &v, 4);
      }
      break;
    }
    case 3:
      b.resize(at(b.size()));
      break;
    case 4:
      for (int i = 0, n = static_cast<int>(rng() % 64); i < n; ++i) b.push_back(static_cast<unsigned char>(rng()));
      break;
    default: {  // the string length byte
      if (b.size() > 3) b[3] = static_cast<unsigned char>(rng());
      break;
    }
  }
  return b;
}

// Counts are sized as stored, so a mutated count costs the memory it names
// (up to tens of gigabytes). Rounds whose files would have a count of more
// than this many elements read are left out. The counts sit where the intact
// files have them: the points file's index block count after the header
// (52 bytes) and the version, its point count after the block; the faces
// file's face count after its header (50 bytes) and the version. A file
// whose header bytes differ is refused before any count is read.
constexpr int kFileMutatedCountLimit = 1 << 16;

bool FileCountsWithinLimit(const std::vector<unsigned char>& b, const std::vector<unsigned char>& good, bool points) {
  if (b.size() < 4 || !std::equal(good.begin(), good.begin() + 4, b.begin())) return true;
  auto countAt = [&](size_t offset, int& v) {
    if (offset + 4 > b.size()) return false;
    std::memcpy(&v, &b[offset], 4);
    return true;
  };
  int n = 0;
  if (!points) return !countAt(58, n) || n <= kFileMutatedCountLimit;
  if (!countAt(60, n)) return true;
  if (n > kFileMutatedCountLimit) return false;
  int m = 0;
  return n < 0 || !countAt(64 + 8 * static_cast<size_t>(n), m) || m <= kFileMutatedCountLimit;
}

TEST(SurfaceFuzz, CorruptFilesNeverCrashAndStayUntouched) {
  const fs::path root = fs::temp_directory_path() / ("kx_surface_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  int boxes = 0;
  const auto previous = kxp::SetMessageBoxSink([&](HWND, const wchar_t*, const wchar_t*, UINT) {
    ++boxes;
    return IDOK;
  });
  const CString folder(root.wstring().c_str());
  {
    KxGeSurface s(L"Fuzz");
    ASSERT_EQ(s.Init(folder), 1);
    ASSERT_EQ(s.Save(), 1);
    ASSERT_EQ(s.Open(), 1);
    for (int i = 0; i < 6; ++i) s.GetSurfacePoints().Add(i, 2 * i, i % 3);
    const double block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    s.GetSurfacePoints().SetPointIndexFromPtr(&block);
    KxGeFace f;
    for (int i = 0; i < 4; ++i) {
      f.Set(i, i + 1, i + 2, i - 1, i + 1 < 4 ? i + 1 : -1, -1);
      s.GetSurfaceFaces().Add(f);
    }
    ASSERT_EQ(s.Close(), 1);
  }
  const fs::path pnt = root / "Fuzz" / "Fuzz.pnt", tin = root / "Fuzz" / "Fuzz.tin";
  const auto goodP = readAll(pnt), goodT = readAll(tin);
  {  // the counts sit where FileCountsWithinLimit looks for them
    int m = 0, n = 0, f = 0;
    ASSERT_GE(goodP.size(), 132u);
    ASSERT_GE(goodT.size(), 62u);
    std::memcpy(&m, &goodP[60], 4);
    std::memcpy(&n, &goodP[128], 4);
    std::memcpy(&f, &goodT[58], 4);
    ASSERT_EQ(m, 8);
    ASSERT_EQ(n, 6);
    ASSERT_EQ(f, 4);
  }
  std::mt19937 rng(20240611);
  int failed = 0, opened = 0;
  for (int round = 0; round < 1500; ++round) {
    const bool points = round % 2 == 0;
    const auto p = points ? mutate(goodP, rng) : goodP;
    const auto t = points ? goodT : mutate(goodT, rng);
    if (!FileCountsWithinLimit(points ? p : t, points ? goodP : goodT, points)) continue;
    writeAll(pnt, p);
    writeAll(tin, t);
    KxGeSurface s(L"Fuzz");
    ASSERT_EQ(s.Init(folder), 1);
    const int result = s.Open();
    ASSERT_TRUE(result == 0 || result == 1);
    if (result == 0) {
      ++failed;
      EXPECT_EQ(s.GetSurfacePoints().GetCount(), 0);
      EXPECT_EQ(s.GetSurfaceFaces().GetCount(), 0);
      s.Close();
      ASSERT_EQ(readAll(pnt), p) << "round " << round;
      ASSERT_EQ(readAll(tin), t) << "round " << round;
    } else {
      ++opened;
      // What loaded fits in what the files hold.
      EXPECT_LE(static_cast<size_t>(s.GetSurfacePoints().GetCount()) * 24, p.size());
      EXPECT_LE(static_cast<size_t>(s.GetSurfaceFaces().GetCount()) * 24, t.size());
    }
  }
  EXPECT_GT(failed, 500);
  EXPECT_GT(opened, 50);
  kxp::SetMessageBoxSink(previous);
  fs::remove_all(root);
}

}  // namespace
