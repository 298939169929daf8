// Colour notation: names in three languages, indices, true colours, colour
// books, the by-block code and the selection filter.
#include <toolkit/KxUtColor.h>

#include <db/AdsDefs.h>
#include <db/CmColorNames.h>
#include <db/Resbuf.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns colour text into ZcCmColor values and back, and turns colours into selection filter
// chains. kxedStringToColor has no error code: text it cannot read comes back as by layer, index
// 256, so a failed parse shows only in the colour itself. Book colours need a registered pair of
// book and colour name before their text resolves, so those tests register first and read
// afterwards. The filter test owns the resbuf chains it gets and releases each with zcutRelRb.
struct NameCase {
  const wchar_t* text;
  int index;
};

TEST(StringToColor, StandardNamesIndicesAndDefault) {
  // The edges are 257, which reads as index 0 even with letters behind it, and 300 or -1, which
  // give 256 just like nonsense or empty text.
  const NameCase cases[] = {
      {L"red", 1},        {L"RED", 1},       {L"Красный", 1},    {L"КРАСНЫЙ", 1},  {L"yellow", 2},   {L"желтый", 2},
      {L"ЗЕЛЕНЫЙ", 3},    {L"cyan", 4},      {L"Голубой", 4},    {L"синий", 5},    {L"Magenta", 6},  {L"фиолетовый", 6},
      {L"white", 7},      {L"белый", 7},     {L"BYLAYER", 256},  {L"ПоСлою", 256}, {L"bylayer", 256}, {L"BYBLOCK", 0},
      {L"поблоку", 0},    {L"ByBlock", 0},   {L"7", 7},          {L"0", 0},        {L"256", 256},    {L"255", 255},
      {L"257", 0},        {L"257abc", 0},    {L"", 256},         {L"nonsense", 256}, {L"300", 256},  {L"-1", 256},
      {L"book|missing", 256},
  };
  for (const auto& c : cases) {
    const ZcCmColor color = kxedStringToColor(c.text);
    // The kind is checked apart from the index, so a result stored as a true colour fails here
    // whatever index it reports.
    EXPECT_TRUE(color.isByACI() || color.isByLayer() || color.isByBlock()) << std::wstring(c.text).size();
    EXPECT_EQ(color.colorIndex(), c.index) << "case of length " << std::wstring(c.text).size();
  }
  // A leading space makes no standard name: the host's readers decide, and
  // by layer is left for a text that none of them accepts.
  for (const wchar_t* spaced : {L" red", L" 7", L" nonsense"}) {
    ZcCmColor host;
    host.setColorIndex(256);
    if (!zccmGetColorFromACIName(host, spaced)) zccmGetColorFromRGBName(host, spaced);
    EXPECT_EQ(kxedStringToColor(spaced), host) << std::wstring(spaced).size();
  }
}

TEST(StringToColor, TrueColourText) {
  const ZcCmColor c = kxedStringToColor(L"255,128,0");
  ASSERT_TRUE(c.isByColor());
  EXPECT_EQ(c.red(), 255);
  EXPECT_EQ(c.green(), 128);
  EXPECT_EQ(c.blue(), 0);
  // 256 is above the component range 0 to 255, and the next text has two components instead of
  // three.
  EXPECT_TRUE(kxedStringToColor(L"256,0,0").isByLayer());
  EXPECT_TRUE(kxedStringToColor(L"1,2").isByLayer());
}

TEST(ColorToString, RoundTripsThroughTheNotation) {
  std::vector<ZcCmColor> colours;
  for (int i : {0, 1, 5, 7, 8, 100, 255, 256}) colours.push_back(kxedGetAcCmColor(i));
  ZcCmColor rgb;
  rgb.setRGB(12, 34, 56);
  colours.push_back(rgb);
  for (const ZcCmColor& c : colours) {
    const CString text = kxedColorToString(c);
    EXPECT_EQ(kxedStringToColor(text), c) << std::wstring(text.GetString()).size();
  }
  EXPECT_EQ(kxedColorToString(kxedGetAcCmColor(1)), CString(L"red"));
  EXPECT_EQ(kxedColorToString(kxedGetAcCmColor(256)), CString(L"BYLAYER"));
  EXPECT_EQ(kxedColorToString(rgb), CString(L"12,34,56"));
}

TEST(ColorToString, ColourBookForm) {
  kxutAddColorBookColor(L"RAL CLASSIC", L"RAL 3020", 204, 6, 5);
  ZcCmColor book;
  book.setRGB(204, 6, 5);
  // setNames takes the colour name first and the book second, while the text form puts the book
  // first.
  book.setNames(L"RAL 3020", L"RAL CLASSIC");
  const CString text = kxedColorToString(book);
  EXPECT_EQ(text, CString(L"RAL CLASSIC|RAL 3020"));
  EXPECT_EQ(kxedStringToColor(text), book);
  EXPECT_TRUE(kxedStringToColor(L"OTHER BOOK|RAL 3020").isByLayer());
  // One registry with the host: a colour the host knows reads here, and the
  // host reads a colour added here.
  ASSERT_TRUE(kxp::AddColorBookColor(L"HOST BOOK", L"Sand", 200, 180, 120));
  ZcCmColor sand;
  // Both names are found without regard to case: the entry was added as HOST BOOK and Sand.
  ASSERT_TRUE(kxutColorFromColorBookName(L"host book", L"SAND", sand));
  EXPECT_EQ(sand.red(), 200);
  ZcCmColor ral;
  EXPECT_TRUE(zccmGetColorFromColorBookName(ral, L"RAL CLASSIC", L"RAL 3020"));
  EXPECT_EQ(ral, book);
}

// Follows rbnext to the end of the chain; a null chain gives an empty list, so the comparison
// fails without a crash.
std::vector<int> Types(const resbuf* rb) {
  std::vector<int> t;
  for (; rb != nullptr; rb = rb->rbnext) t.push_back(rb->restype);
  return t;
}

TEST(ResbufByTrueColor, FilterChains) {
  resbuf* aci = kxedResbufByTrueColor(kxedGetAcCmColor(3), nullptr);
  // Code 62 carries the index. The NOT group round the 420 entry, with * for any value, keeps out
  // entities that have a true colour of their own.
  EXPECT_EQ(Types(aci), (std::vector<int>{62, -4, -4, 420, -4}));
  ASSERT_NE(aci, nullptr);
  EXPECT_EQ(aci->resval.rint, 3);
  EXPECT_EQ(std::wstring(aci->rbnext->resval.rstring), L"<NOT");
  EXPECT_EQ(std::wstring(aci->rbnext->rbnext->resval.rstring), L"*");
  EXPECT_EQ(std::wstring(aci->rbnext->rbnext->rbnext->rbnext->resval.rstring), L"NOT>");
  zcutRelRb(aci);

  ZcCmColor rgb;
  rgb.setRGB(1, 2, 3);
  resbuf* head = zcutBuildList(8, L"L1", 0);
  resbuf* chain = kxedResbufByTrueColor(rgb, head);
  EXPECT_EQ(chain, head);  // appended behind the caller's chain
  EXPECT_EQ(Types(chain), (std::vector<int>{8, 420}));
  // Red sits in the high byte: 1 * 65536 + 2 * 256 + 3 = 0x010203.
  EXPECT_EQ(chain->rbnext->resval.rlong, 0x010203);
  zcutRelRb(chain);

  kxutAddColorBookColor(L"B", L"N", 9, 9, 9);
  ZcCmColor book;
  book.setRGB(9, 9, 9);
  book.setNames(L"N", L"B");
  resbuf* bookChain = kxedResbufByTrueColor(book, nullptr);
  ASSERT_EQ(Types(bookChain), (std::vector<int>{430}));
  // The filter joins book and colour with a dollar sign, where the text notation uses a vertical
  // bar.
  EXPECT_EQ(std::wstring(bookChain->resval.rstring), L"B$N");
  zcutRelRb(bookChain);
}

}  // namespace
