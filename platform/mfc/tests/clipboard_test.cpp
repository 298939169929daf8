// The clipboard with CF_UNICODETEXT and global memory blocks.
#include <mfc/Clipboard.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override { kxp::ResetClipboard(); }
  void TearDown() override { kxp::ResetClipboard(); }
};

TEST_F(ClipboardTest, UnicodeTextRoundTripsAsUtf16LE) {
  // Cyrillic, a character outside the basic plane and an embedded tab.
  CString text(L"Ось\tПК 12+50 \U0001F600");
  ASSERT_TRUE(kxp::SetClipboardText(nullptr, text));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  // The block is UTF-16LE with a terminator: 2 bytes per unit, the emoji two units.
  std::vector<std::uint8_t> want = kxp::WideToUtf16LE(text);
  ASSERT_EQ(GlobalSize(h), want.size() + 2);
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, want.data(), want.size()), 0);
  EXPECT_EQ(p[want.size()] | p[want.size() + 1], 0);
  GlobalUnlock(h);
  ASSERT_TRUE(CloseClipboard());
  CString back;
  ASSERT_TRUE(kxp::GetClipboardText(back));
  EXPECT_EQ(back, text);
}

TEST_F(ClipboardTest, OpenCloseRules) {
  HWND owner = reinterpret_cast<HWND>(0x10);
  HGLOBAL refused = GlobalAlloc(GHND, 4);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, refused), nullptr);  // not open: the block stays the caller's
  EXPECT_EQ(GlobalFree(refused), nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_FALSE(OpenClipboard(nullptr));  // open elsewhere
  EXPECT_FALSE(kxp::SetClipboardText(nullptr, L"x"));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, reinterpret_cast<HANDLE>(0x99)), nullptr);  // not a block
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  CString none;
  EXPECT_FALSE(kxp::GetClipboardText(none));
  EXPECT_EQ(RegisterClipboardFormat(L"Kx Alignment"), RegisterClipboardFormat(L"kx alignment"));
  EXPECT_GE(RegisterClipboardFormat(L"Kx Alignment"), 0xC000u);
  EXPECT_EQ(GlobalFree(reinterpret_cast<HGLOBAL>(0x77)), reinterpret_cast<HGLOBAL>(0x77));
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size_t(1) << 40), nullptr);
}

// Text left on the clipboard when the program ends goes with the clipboard
// (no fixture here: nothing resets the clipboard after this test; under the
// leak checker a block left behind fails the program).
TEST(ClipboardAtExit, TextLeftOnTheClipboardIsFreedWithIt) {
  kxp::ResetClipboard();
  ASSERT_TRUE(kxp::SetClipboardText(nullptr, CString(L"остаётся")));
  ASSERT_TRUE(kxp::SetClipboardText(nullptr, CString(L"replaced, the first block freed")));
  CString back;
  ASSERT_TRUE(kxp::GetClipboardText(back));
  EXPECT_EQ(back, CString(L"replaced, the first block freed"));
}

// Text blocks from the clipboard are outside bytes: odd sizes, missing
// terminators and broken surrogates are refused, never read past the end.
TEST_F(ClipboardTest, MalformedTextBlocksAreRefused) {
  CString out(L"keep");
  const std::uint8_t odd[] = {'a', 0, 0};
  EXPECT_FALSE(kxp::DecodeClipboardText(odd, sizeof odd, out));
  const std::uint8_t noTerminator[] = {'a', 0, 'b', 0};
  EXPECT_FALSE(kxp::DecodeClipboardText(noTerminator, sizeof noTerminator, out));
  EXPECT_FALSE(kxp::DecodeClipboardText(nullptr, 4, out));
  EXPECT_EQ(out, CString(L"keep"));
  const std::uint8_t early[] = {'a', 0, 0, 0, 'b', 0};
  ASSERT_TRUE(kxp::DecodeClipboardText(early, sizeof early, out));
  EXPECT_EQ(out, CString(L"a"));

  std::vector<std::uint8_t> good = kxp::WideToUtf16LE(std::wstring(L"Профиль A-1 \U0001F600"));
  good.push_back(0);
  good.push_back(0);
  std::mt19937 rng(16);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) bytes[rng() % bytes.size()] = std::uint8_t(rng());
    bytes.resize(rng() % (bytes.size() + 1));
    CString text;
    bool ok = kxp::DecodeClipboardText(bytes.data(), bytes.size(), text);
    if (ok) {
      EXPECT_LE(size_t(text.GetLength()), bytes.size() / 2);
    }
  }
}

}  // namespace
