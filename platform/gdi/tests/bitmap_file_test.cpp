// Bitmap files (.bmp) loaded with LoadImage(IMAGE_BITMAP, LR_LOADFROMFILE):
// every colour depth and header kind gives back the pixels written into the
// file, LR_LOADMAP3DCOLORS shows the three greys in the 3D colours, and
// damaged files answer null without crashing or hanging.
#include <gdi/DC.h>
#include <gdi/Icon.h>
#include <gdi/SystemColors.h>

#include <db/testing/SplitMix.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bitmap_file_test {

namespace fs = std::filesystem;

// Builds small bitmap files in memory, writes them to a temporary file and checks what LoadImage
// makes of them. A BmpLayout picks the file variant and BmpFile turns it and a list of pixels into
// bytes. TempFile then puts the bytes on disk and loads them, and Pixels reads the resulting
// bitmap back for comparison with the input. The refusal and damage tests start from the same
// generated files and change bytes at known header offsets. Pixels deletes the bitmap it is given,
// so the size has to be read before it is called.
struct BmpLayout {
  int bpp = 24;
  bool core = false;     // the 12-byte header of the oldest files
  bool topDown = false;  // a negative height: the first row is the top one
  bool fields = false;   // bit-field masks (16 and 32 bits): 5-6-5 or 8-8-8
};

// Appends the low n bytes of v, lowest byte first, as the bitmap format stores its numbers.
void Put(std::string& f, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) f.push_back(char((v >> (8 * i)) & 0xFF));
}

// A bitmap file of w x h pixels (top row first, COLORREF). Depths up to 8
// bits get a colour table of the distinct colours in order of appearance.
std::string BmpFile(const BmpLayout& l, int w, int h, const std::vector<COLORREF>& px) {
  std::vector<COLORREF> table;
  std::vector<unsigned> index(px.size());
  for (std::size_t i = 0; i < px.size(); ++i) {
    std::size_t k = 0;
    while (k < table.size() && table[k] != px[i]) ++k;
    // Nothing limits the table to the depth, so the caller must pass at most 2^bpp distinct
    // colours; at 1 bit a third colour would get index 2, which does not fit its pixel.
    if (k == table.size()) table.push_back(px[i]);
    index[i] = unsigned(k);
  }
  const int header = l.core ? 12 : 40;
  const int entry = l.core ? 3 : 4;
  const int masks = l.fields ? 12 : 0;
  const int colours = l.bpp <= 8 ? (1 << l.bpp) : 0;
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 words, so 12 bytes of which 3 are padding.
  const int stride = (w * l.bpp + 31) / 32 * 4;
  // Must count exactly what is written before the pixels: a plain 24-bit file gives 14 + 40 = 54,
  // a core 4-bit file 14 + 12 + 16 * 3 = 74.
  const int off = 14 + header + masks + colours * entry;
  std::string f = "BM";
  Put(f, std::uint32_t(off + stride * h), 4), Put(f, 0, 4), Put(f, std::uint32_t(off), 4);
  Put(f, std::uint32_t(header), 4);
  if (l.core) {
    Put(f, std::uint32_t(w), 2), Put(f, std::uint32_t(h), 2), Put(f, 1, 2), Put(f, std::uint32_t(l.bpp), 2);
  } else {
    // A top-down height goes out as a negative two's complement number. The core branch writes no
    // sign, so topDown belongs with the 40-byte header only.
    Put(f, std::uint32_t(w), 4), Put(f, std::uint32_t(l.topDown ? -h : h), 4), Put(f, 1, 2);
    Put(f, std::uint32_t(l.bpp), 2), Put(f, l.fields ? 3 : 0, 4), Put(f, 0, 4), Put(f, 2835, 4), Put(f, 2835, 4);
    Put(f, 0, 4), Put(f, 0, 4);
  }
  const bool wide = l.bpp == 32;
  if (l.fields) Put(f, wide ? 0xFF0000 : 0xF800, 4), Put(f, wide ? 0xFF00 : 0x07E0, 4), Put(f, wide ? 0xFF : 0x1F, 4);
  // The table is written at its full 2^bpp entries, padded with black, because the header's count
  // of used colours is left at 0, which means a full table.
  for (int i = 0; i < colours; ++i) {
    const COLORREF c = i < int(table.size()) ? table[std::size_t(i)] : 0;
    f.push_back(char(GetBValue(c))), f.push_back(char(GetGValue(c))), f.push_back(char(GetRValue(c)));
    if (!l.core) f.push_back('\0');
  }
  for (int r = 0; r < h; ++r) {
    // Bottom-up files start with the last picture row: with h = 2, r = 0 writes y = 1.
    const int y = l.topDown ? r : h - 1 - r;
    std::string row(std::size_t(stride), '\0');
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
      const COLORREF c = px[i];
      const unsigned red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
      std::uint32_t v = 0;
      int bytes = l.bpp / 8;
      if (l.bpp <= 8) {
        const int bit = x * l.bpp;
        // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 0 shifts by 4 and x
        // = 1 by 0; OR keeps the neighbour already stored there.
        row[std::size_t(bit / 8)] = char(row[std::size_t(bit / 8)] | (index[i] << (8 - l.bpp - bit % 8)));
        continue;
      }
      if (l.bpp == 16) v = l.fields ? ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)
                                    : ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
      else v = (red << 16) | (green << 8) | blue;
      for (int b = 0; b < bytes; ++b) row[std::size_t(x * bytes + b)] = char((v >> (8 * b)) & 0xFF);
    }
    f += row;
  }
  return f;
}

struct TempFile {
  fs::path path;
  explicit TempFile(const char* name) : path(fs::temp_directory_path() / name) {}
  ~TempFile() { fs::remove(path); }
  // Opening truncates the file, so one TempFile can serve many cases, and the temporary stream
  // closes at the end of the statement, so Load sees the complete bytes.
  void Write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
  HBITMAP Load(UINT flags = LR_LOADFROMFILE) const {
    return static_cast<HBITMAP>(LoadImage(nullptr, path.wstring().c_str(), IMAGE_BITMAP, 0, 0, flags));
  }
};

// The pixels of a bitmap, top row first; the bitmap is deleted.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int w, int h) {
  std::vector<COLORREF> out;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(CBitmap::FromHandle(bitmap));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y) & 0xFFFFFF);
  // The bitmap has to be out of the DC before it is deleted, as GDI does not delete a bitmap that
  // is still selected.
  dc.SelectObject(old);
  ::DeleteObject(bitmap);
  return out;
}

// Channels are only 0 or 255, so they survive the cut to 5 or 6 bits and can be compared exactly
// after loading.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

TEST(BitmapFileTest, EveryDepthAndHeaderGivesBackThePixelsWritten) {
  // 3 x 2 pixels: the rows are padded, and no two rows are alike.
  const std::vector<COLORREF> two = {kRed, kBlue, kBlue, kBlue, kRed, kRed};
  const std::vector<COLORREF> four = {kRed, kGreen, kBlue, kWhite, kBlue, kRed};
  const struct {
    const char* what;
    BmpLayout layout;
  } cases[] = {
      {"1 bit", {1}},         {"4 bits", {4}},         {"8 bits", {8}},
      {"16 bits 5-5-5", {16}}, {"24 bits", {24}},       {"32 bits", {32}},
      {"core header, 4 bits", {4, true}},               {"core header, 24 bits", {24, true}},
      {"top-down rows", {24, false, true}},             {"16 bits 5-6-5 masks", {16, false, false, true}},
      {"32 bits with masks", {32, false, false, true}},
  };
  const TempFile file("kxp_bitmap_file_test.bmp");
  for (const auto& c : cases) {
    // One bit a pixel can index just two colours, so that depth needs its own picture.
    const std::vector<COLORREF>& px = c.layout.bpp == 1 ? two : four;
    file.Write(BmpFile(c.layout, 3, 2, px));
    HBITMAP bitmap = file.Load();
    // Stops the test here, since the checks below need a real bitmap.
    ASSERT_NE(nullptr, bitmap) << c.what;
    EXPECT_EQ(CSize(3, 2), CBitmap::FromHandle(bitmap)->GetBitmapDimension()) << c.what;
    EXPECT_EQ(px, Pixels(bitmap, 3, 2)) << c.what;
  }
}

TEST(BitmapFileTest, TheThreeDColourMappingTurnsOnlyItsGreys) {
  const std::vector<COLORREF> px = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), RGB(1, 2, 3)};
  const TempFile file("kxp_bitmap_file_test_3d.bmp");
  // At 8 bits the greys sit in the colour table, at 24 bits in the pixels themselves; the mapping
  // is expected to reach both.
  for (int bpp : {8, 24}) {
    file.Write(BmpFile({bpp}, 4, 1, px));
    EXPECT_EQ(px, Pixels(file.Load(), 4, 1)) << bpp << " bits, no mapping";
    EXPECT_EQ((std::vector<COLORREF>{GetSysColor(COLOR_3DSHADOW) & 0xFFFFFF, GetSysColor(COLOR_3DFACE) & 0xFFFFFF,
                                     GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF, RGB(1, 2, 3)}),
              Pixels(file.Load(LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS | LR_LOADFROMFILE), 4, 1))
        << bpp << " bits";
  }
}

TEST(BitmapFileTest, RefusedFilesAnswerNull) {
  const std::string good = BmpFile({24}, 3, 2, {kRed, kGreen, kBlue, kWhite, kBlue, kRed});
  // Returns a copy of the good file with n bytes at the offset replaced, lowest first. The offsets
  // used are 10 for the pixel start, 14 header size, 18 width, 26 planes, 28 depth and 30
  // compression.
  auto patched = [&good](std::size_t at, std::uint32_t v, int n) {
    std::string f = good;
    for (int i = 0; i < n; ++i) f[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return f;
  };
  // Each entry damages one thing in a 78-byte file. The cut by one byte loses only row padding,
  // yet must be refused. The width of 100000 would need 2 * 300000 pixel bytes where 24 exist, and
  // 0x7FFFFFF0 plus those 24 bytes no longer fits a signed 32-bit sum.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no BM mark", "XM" + good.substr(2)},
      {"cut off in the pixels", good.substr(0, good.size() - 1)},
      {"cut off in the header", good.substr(0, 30)},
      {"a run-length compressed image", patched(30, 1, 4)},
      {"a huge picture", patched(18, 100000, 4)},
      {"zero width", patched(18, 0, 4)},
      {"two planes", patched(26, 2, 2)},
      {"7 bits a pixel", patched(28, 7, 2)},
      {"pixels beyond the end", patched(10, 0x7FFFFFF0u, 4)},
      {"a header larger than the file", patched(14, 0xFFFF, 4)},
  };
  const TempFile file("kxp_bitmap_file_test_bad.bmp");
  for (const auto& c : cases) {
    file.Write(c.bytes);
    EXPECT_EQ(nullptr, file.Load()) << c.what;
  }
  EXPECT_EQ(nullptr, LoadImage(nullptr, L"/no/such/folder/x.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  // A resource number is a small integer in a pointer, not a readable path.
  EXPECT_EQ(nullptr, LoadImage(nullptr, MAKEINTRESOURCEW(5), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// Deterministic damage of valid files of several kinds: every load ends,
// answering either null or a bitmap within the size limit.
TEST(BitmapFileTest, DamagedFilesNeverCrashOrHang) {
  const std::vector<COLORREF> px = {kRed, kGreen, kBlue, kWhite, kBlue, kRed, kGreen, kWhite};
  const std::string seeds[] = {BmpFile({8}, 4, 2, px), BmpFile({24}, 4, 2, px), BmpFile({4, true}, 4, 2, px),
                               BmpFile({16, false, true, true}, 4, 2, px), BmpFile({1}, 4, 2, std::vector<COLORREF>(8, kRed))};
  // The fixed seed makes a failing round number repeatable.
  kxp::testing::SplitMix rng(20261217);
  const TempFile file("kxp_bitmap_file_test_fuzz.bmp");
  int loaded = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::string f = seeds[std::size_t(round) % std::size(seeds)];
    switch (rng.below(4)) {
      case 0: f.resize(rng.below(f.size())); break;
      case 1:  // the headers
        // The first 70 bytes cover the headers and whatever follows them, such as masks or table
        // entries; the smallest seed, the 1-bit file, is exactly 70 bytes long.
        for (int k = 0; k < 3; ++k) f[rng.below(std::min<std::size_t>(f.size(), 70))] = char(rng.next());
        break;
      case 2:  // one 32-bit field of the headers set to an extreme
        {
          // Steps of four from offset 2 line up with the 32-bit fields of the 40-byte header: 10
          // is the pixel start, 18 the width, 22 the height.
          const std::size_t at = 2 + 4 * rng.below(12);
          // Read as signed numbers these are -1 and the smallest int, whose negation overflows, a
          // hard case for a height whose sign gives the row order.
          const std::uint32_t v = rng.below(2) ? 0xFFFFFFFFu : 0x80000000u;
          for (int i = 0; i < 4 && at + std::size_t(i) < f.size(); ++i) f[at + std::size_t(i)] = char(v >> (8 * i));
        }
        break;
      default: f[rng.below(f.size())] = char(rng.next()); break;
    }
    file.Write(f);
    HBITMAP bitmap = file.Load(LR_LOADMAP3DCOLORS | LR_LOADFROMFILE);
    if (bitmap == nullptr) {
      ++refused;
      continue;
    }
    ++loaded;
    const CSize size = CBitmap::FromHandle(bitmap)->GetBitmapDimension();
    EXPECT_GT(size.cx, 0) << "round " << round;
    // The product is taken in 64 bits so that it cannot wrap below the limit of 262144 pixels.
    EXPECT_LE(std::int64_t(size.cx) * size.cy, std::int64_t(1) << 18) << "round " << round;
    ::DeleteObject(bitmap);
  }
  // Both counts must be above zero, or a loader that refused everything would pass the loop
  // unnoticed.
  EXPECT_GT(loaded, 0) << "damage to the pixels alone still loads";
  EXPECT_GT(refused, 0);
}

}  // namespace bitmap_file_test
