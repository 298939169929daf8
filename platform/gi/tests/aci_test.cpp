// The ACI palette against documented values and the database's colour table.
#include <gtest/gtest.h>

#include <db/CmEntityColor.h>
#include <gi/AciPalette.h>

using kxp::AciPalette;

TEST(AciPalette, KnownColours) {
  struct Case {
    int index;
    std::uint32_t rgb;
  } cases[] = {
      {1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0000FF}, {6, 0xFF00FF}, {7, 0xFFFFFF},
      {8, 0x808080}, {9, 0xC0C0C0},
      {10, 0xFF0000}, {11, 0xFF7F7F}, {12, 0xCC0000}, {13, 0xCC6666}, {14, 0x990000}, {15, 0x994C4C},
      {16, 0x7F0000}, {17, 0x7F3F3F}, {18, 0x4C0000}, {19, 0x4C2626},
      {20, 0xFF3F00}, {21, 0xFF9F7F}, {30, 0xFF7F00}, {40, 0xFFBF00}, {50, 0xFFFF00}, {60, 0xBFFF00},
      {90, 0x00FF00}, {130, 0x00FFFF}, {140, 0x00BFFF}, {170, 0x0000FF}, {210, 0xFF00FF}, {240, 0xFF003F},
      {249, 0x4C262F},
      {250, 0x333333}, {251, 0x5B5B5B}, {252, 0x848484}, {253, 0xADADAD}, {254, 0xD6D6D6}, {255, 0xFFFFFF},
  };
  // A mismatch doesn't stop the loop, so the streamed index tells which entry failed.
  for (const Case& k : cases) EXPECT_EQ(AciPalette::rgb(k.index), k.rgb) << "ACI " << k.index;
}

TEST(AciPalette, WheelRules) {
  // Within a hue: even indices fully saturated (one channel 0 unless grey), odd
  // ones with the lowest channel at half the highest; brightness falls with
  // the second digit.
  for (int i = 10; i <= 249; ++i) {
    const std::uint32_t c = AciPalette::rgb(i);
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // Highest channel by last digit, two digits to a step: index 13 gives 3 / 2 = 1, so 204
    // (0xCC).
    static const int kTop[5] = {255, 204, 153, 127, 76};
    EXPECT_EQ(hi, kTop[(i % 10) / 2]) << i;
    // The halving truncates: for index 11, 255 / 2 is 127, which matches the 0xFF7F7F expected
    // above.
    EXPECT_EQ(lo, i % 2 == 0 ? 0 : hi / 2) << i;
  }
}

TEST(AciPalette, ForegroundFollowsTheBackground) {
  // Index 7 turns black on white and stays white on the dark 0x202020, while index 1 keeps its red
  // even on white.
  EXPECT_EQ(AciPalette::drawRgb(7, 0xFFFFFF), 0x000000u);
  EXPECT_EQ(AciPalette::drawRgb(7, 0x202020), 0xFFFFFFu);
  EXPECT_EQ(AciPalette::drawRgb(1, 0xFFFFFF), 0xFF0000u);
  // Indices outside 1 to 255, here 0 and 300, must give the colour of index 7 (0xFFFFFF).
  EXPECT_EQ(AciPalette::rgb(0), AciPalette::rgb(7));
  EXPECT_EQ(AciPalette::rgb(300), AciPalette::rgb(7));
}

TEST(AciPalette, AgreesWithTheDatabaseColourTable) {
  int differ = 0;
  for (int i = 1; i <= 255; ++i) {
    // The loop ends at 255, so the cast to eight bits loses nothing. Mismatches are only counted,
    // so a failure shows how many entries differ, not which.
    if (ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(i)) != AciPalette::rgb(i)) ++differ;
  }
  EXPECT_EQ(differ, 0);
}
