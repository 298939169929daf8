// The host's colour-name services: localised names, index names and
// numbers, RGB triples and colour books; and the round trip with the
// colour's own display name.
#include <db/CmColorNames.h>

#include <gtest/gtest.h>

namespace {

// Turns colour texts into ZcCmColor values and checks both the accepted and the refused spellings.
// Aci makes the expected colour from an index, so parsed results can be compared as whole colours.
// Indexed, RGB and colour book names each go through a parser of their own that returns false on
// refusal. The last test feeds a colour's display name back through the matching parser.
ZcCmColor Aci(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

TEST(ColorNames, LocalizedNamesAreBlockSevenStandardAndLayer) {
  // The slots follow the colour index only from 0 to 7. Slot 8 holds ByLayer, whose index is 256.
  const wchar_t* names[9] = {};
  ASSERT_TRUE(zccmGetLocalizedColorNames(names));
  EXPECT_STREQ(L"ByBlock", names[0]);
  EXPECT_STREQ(L"Red", names[1]);
  EXPECT_STREQ(L"White", names[7]);
  EXPECT_STREQ(L"ByLayer", names[8]);
  EXPECT_FALSE(zccmGetLocalizedColorNames(nullptr));
}

TEST(ColorNames, IndexNamesAndNumbers) {
  // Covers both ends of the range, 0 for ByBlock and 256 for ByLayer, blanks around a number, and
  // names in mixed case.
  const std::pair<const wchar_t*, int> good[] = {
      {L"0", 0},       {L"1", 1},       {L" 42 ", 42},   {L"255", 255},     {L"256", 256},
      {L"red", 1},     {L"YELLOW", 2},  {L"Magenta", 6}, {L"bylayer", 256}, {L"ByBlock", 0},
  };
  for (const auto& [text, index] : good) {
    ZcCmColor c;
    ASSERT_TRUE(zccmGetColorFromACIName(c, text)) << text;
    EXPECT_EQ(Aci(index), c) << text;
  }
  // 257 is one past the last index, and the long run of digits would overflow an int if it were
  // converted without a range check.
  const wchar_t* bad[] = {L"", L"257", L"-1", L"1.5", L"12a", L"purple", L"1,2,3", L"99999999999999"};
  for (const wchar_t* text : bad) {
    // Starting from index 3 instead of a default colour makes a write by a refused call visible.
    ZcCmColor c = Aci(3);
    EXPECT_FALSE(zccmGetColorFromACIName(c, text)) << text;
    EXPECT_EQ(Aci(3), c) << "a refused text leaves the colour alone: " << text;
  }
  ZcCmColor c;
  EXPECT_FALSE(zccmGetColorFromACIName(c, nullptr));
}

TEST(ColorNames, RgbTriples) {
  ZcCmColor c;
  ASSERT_TRUE(zccmGetColorFromRGBName(c, L"10,20,255"));
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(10, c.red());
  EXPECT_EQ(20, c.green());
  EXPECT_EQ(255, c.blue());
  ASSERT_TRUE(zccmGetColorFromRGBName(c, L"rgb: 1 , 2 ,3"));
  EXPECT_EQ(1, c.red());
  EXPECT_EQ(3, c.blue());
  // Leading zeros do not count against the range; a long number does.
  ASSERT_TRUE(zccmGetColorFromRGBName(c, L"0000012,0,0"));
  EXPECT_EQ(12, c.red());
  // Each text breaks one rule: too few or too many parts, an empty part, a part above 255,
  // letters, or a prefix with nothing after it.
  const wchar_t* bad[] = {L"",         L"1,2",  L"1,2,3,4", L"256,0,0", L"a,b,c",
                          L"1,,3",     L"RGB:", L"7",       L"99999999999999999999,0,0"};
  for (const wchar_t* text : bad) EXPECT_FALSE(zccmGetColorFromRGBName(c, text)) << text;
}

TEST(ColorNames, ColorBooksIgnoreCaseAndCarryTheirNames) {
  // The books are shared state outside any database, so they are cleared before the test and again
  // at its end.
  kxp::ClearColorBooks();
  ASSERT_TRUE(kxp::AddColorBookColor(L"RAL CLASSIC", L"RAL 3020", 204, 6, 5));
  EXPECT_FALSE(kxp::AddColorBookColor(L"", L"X", 1, 2, 3));
  ZcCmColor c;
  ASSERT_TRUE(zccmGetColorFromColorBookName(c, L"ral classic", L"ral 3020"));
  EXPECT_EQ(204, c.red());
  // The names come back as they were registered, not in the lower case used for the lookup.
  EXPECT_STREQ(L"RAL CLASSIC", c.bookName());
  EXPECT_STREQ(L"RAL 3020", c.colorName());
  EXPECT_FALSE(zccmGetColorFromColorBookName(c, L"RAL CLASSIC", L"RAL 9999"));
  EXPECT_FALSE(zccmGetColorFromColorBookName(c, nullptr, L"RAL 3020"));
  kxp::ClearColorBooks();
  EXPECT_FALSE(zccmGetColorFromColorBookName(c, L"RAL CLASSIC", L"RAL 3020"));
}

// A second method: the colour's own display name reads back to the colour.
TEST(ColorNames, DisplayNamesReadBack) {
  // Runs over every index from 0 to 256, so the ByBlock and ByLayer names and the named colours
  // are read back as well as the plain numbers.
  for (int i = 0; i <= 256; ++i) {
    const ZcCmColor c = Aci(i);
    ZcCmColor back;
    ASSERT_TRUE(zccmGetColorFromACIName(back, c.colorNameForDisplay())) << i;
    EXPECT_EQ(c, back) << i;
  }
  ZcCmColor t;
  t.setRGB(1, 128, 254);
  ZcCmColor back;
  ASSERT_TRUE(zccmGetColorFromRGBName(back, t.colorNameForDisplay()));
  EXPECT_EQ(t, back);
}

}  // namespace
