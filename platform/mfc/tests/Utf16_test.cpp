// UTF-16LE / UTF-8 conversions.
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Utf16, KnownEncodings) {
  // Three characters take one UTF-16 unit and the last two take a surrogate pair, giving 3 + 2*2 =
  // 7 units. For U+1F600, subtracting 0x10000 leaves 0xF600; the top ten bits give 0xD83D and the
  // low ten give 0xDE00.
  const std::wstring text = L"A€Ж\U0001F600\U0001D11E";
  EXPECT_EQ(kxp::WideToUtf16LE(text),
            (Bytes{0x41, 0x00, 0xAC, 0x20, 0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE, 0x34, 0xD8, 0x1E, 0xDD}));
  EXPECT_EQ(kxp::Utf16Length(text), 7u);
  EXPECT_EQ(kxp::WideToUtf8(text), "A\xE2\x82\xAC\xD0\x96\xF0\x9F\x98\x80\xF0\x9D\x84\x9E");
  EXPECT_EQ(kxp::WideToUtf16(CString(L"Ж")), u"Ж");
  std::wstring back;
  Bytes bytes = kxp::WideToUtf16LE(text);
  ASSERT_TRUE(kxp::Utf16LEToWide(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back, text);
  CString cs;
  ASSERT_TRUE(kxp::Utf16LEToCString(bytes.data(), bytes.size(), cs));
  EXPECT_EQ(cs, text.c_str());
  EXPECT_EQ(kxp::Utf8ToWide(kxp::WideToUtf8(text)), text);
  // Twice the length: what byte formats rely on for BMP text.
  EXPECT_EQ(kxp::WideToUtf16LE(CString(L"Профиль")).size(), 2u * 7);
}

TEST(Utf16, BadInputGivesStatusNotCrash) {
  std::wstring out = L"keep";
  Bytes odd{0x41, 0x00, 0x42};
  // A failed conversion must leave the output as it was, hence the check for "keep" afterwards.
  EXPECT_FALSE(kxp::Utf16LEToWide(odd.data(), odd.size(), out));
  EXPECT_EQ(out, L"keep");
  EXPECT_FALSE(kxp::Utf16LEToWide(nullptr, 2, out));
  // Null with length zero is valid empty input and clears the output, unlike null with a nonzero
  // length.
  EXPECT_TRUE(kxp::Utf16LEToWide(nullptr, 0, out));
  EXPECT_TRUE(out.empty());
  // Unpaired surrogates pass through unchanged (and survive a round trip).
  Bytes lone{0x3D, 0xD8, 0x41, 0x00, 0x00, 0xDE};
  ASSERT_TRUE(kxp::Utf16LEToWide(lone.data(), lone.size(), out));
  // The 'A' between the two halves keeps them from forming a pair.
  EXPECT_EQ(out, (std::wstring{wchar_t(0xD83D), L'A', wchar_t(0xDE00)}));
  EXPECT_EQ(kxp::WideToUtf16LE(out), lone);
  // UTF-8 cannot carry lone surrogates, so each becomes U+FFFD, unlike in UTF-16. The literal is
  // split because 'A' is a hex digit and would be absorbed into the \xBD escape.
  EXPECT_EQ(kxp::WideToUtf8(out), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
  // Beyond U+10FFFF: replacement character.
  EXPECT_EQ(kxp::WideToUtf16(std::wstring(1, wchar_t(0x110000))), u"\xFFFD");
}

TEST(Utf16, MalformedUtf8DecodesToReplacement) {
  // The number of replacements depends on where a sequence goes wrong. E2 82 is a good start that
  // is cut short and gives one; after E0, the byte 80 is already not allowed, so the three bytes
  // give one each.
  struct Case {
    const char* in;
    const wchar_t* want;
  } cases[] = {
      {"\xC0\xAF", L"\xFFFD\xFFFD"},              // overlong '/'
      {"\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},    // overlong 3-byte
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},    // encoded surrogate
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"a\xE2\x82", L"a\xFFFD"},                  // truncated at the end
      {"\xE2\x82z", L"\xFFFDz"},                  // truncated before ASCII
      {"\x80x", L"\xFFFDx"},                      // stray continuation byte
      {"\xFF", L"\xFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kxp::Utf8ToWide(c.in), c.want) << c.in;
    EXPECT_FALSE(kxp::IsValidUtf8(c.in));
  }
  EXPECT_TRUE(kxp::IsValidUtf8("plain Ёж \xF0\x9F\x98\x80"));
}

TEST(Utf16, RandomBytesNeverCrashAndUtf16IsLossless) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 2000; ++i) {
    std::size_t n = rng() % 64;
    Bytes b(n);
    // The first draw picks the kind of byte: about one in four falls in D8..DF, which makes a
    // surrogate when it lands in the high half of a unit.
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xD8 + rng() % 8 : rng());  // many surrogates
    std::wstring w;
    bool ok = kxp::Utf16LEToWide(b.data(), b.size(), w);
    // Parity alone decides success; surrogates in the wrong place are no error here.
    EXPECT_EQ(ok, n % 2 == 0);
    if (ok) {
      EXPECT_EQ(kxp::WideToUtf16LE(w), b);
    }
    // Any byte string decodes as UTF-8 into valid scalars that re-encode to valid UTF-8.
    std::wstring u = kxp::Utf8ToWide(std::string(b.begin(), b.end()));
    std::string re = kxp::WideToUtf8(u);
    // Malformed bytes have become U+FFFD by now, so the re-encoded text must be valid even when
    // the input was not.
    EXPECT_TRUE(kxp::IsValidUtf8(re));
    if (kxp::IsValidUtf8(std::string(b.begin(), b.end()))) {
      // Input that was valid to begin with must come back byte for byte.
      EXPECT_EQ(re, std::string(b.begin(), b.end()));
    }
  }
}

}  // namespace
