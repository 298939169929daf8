// The session's display colours (index 7 follows the background) and the
// support-file search.
#include <ed/ColorSettings.h>
#include <ed/FindFile.h>

#include <db/AdsDefs.h>
#include <gi/Gi.h>
#include <gi/Renderer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A background mask drawn into a rendered picture: a square filled with the
// screen background the drawing asks for at draw time (as a text's mask
// does) shows the canvas's background, on a light and on a dark canvas;
// the session's own backgrounds are back afterwards.
class DcMaskSquare : public ZcGiDrawable {
public:
  Adesk::UInt32 setAttributes(ZcGiDrawableTraits*) override { return kDrawableNone; }
  bool worldDraw(ZcGiWorldDraw* wd) override {
    ZcColorSettings colors;
    zcedGetCurrentColors(&colors);
    const DWORD bgr = colors.dwGfxModelBkColor;
    ZcCmEntityColor fill;
    fill.setRGB(static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                static_cast<std::uint8_t>((bgr >> 16) & 0xFF));
    wd->subEntityTraits().setTrueColor(fill);
    wd->subEntityTraits().setFillType(kZcGiFillAlways);
    const ZcGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    wd->geometry().polygon(4, square);
    wd->subEntityTraits().setFillType(kZcGiFillNever);
    return true;
  }
  void viewportDraw(ZcGiViewportDraw*) override {}
  bool isPersistent() const override { return false; }
  ZcDbObjectId id() const override { return ZcDbObjectId::kNull; }
};

TEST(DisplayColors, MasksTakeTheBackgroundOfTheRenderedCanvas) {
  ZcColorSettings saved;
  ASSERT_TRUE(zcedGetCurrentColors(&saved));
  ZcColorSettings session = saved;
  session.dwGfxModelBkColor = 0x000000;  // a dark screen
  session.dwGfxLayoutBkColor = 0x0000FF;
  ASSERT_TRUE(zcedSetCurrentColors(&session));
  for (const std::uint32_t canvas : {0xFFFFFFu, 0x203040u}) {
    kxp::RenderOptions options;
    options.widthPx = options.heightPx = 100;
    options.background = canvas;
    kxp::Renderer renderer(options);
    DcMaskSquare square;
    ASSERT_EQ(renderer.addDrawable(&square), Zcad::eOk);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_EQ(renderer.raster(px, w, h), Zcad::eOk);
    const ZcGePoint2d centre = renderer.worldToPixel(ZcGePoint3d(5, 5, 0));
    EXPECT_EQ(px[static_cast<std::size_t>(centre.y) * w + static_cast<std::size_t>(centre.x)], canvas) << std::hex
                                                                                                      << canvas;
    ZcColorSettings after;
    zcedGetCurrentColors(&after);
    EXPECT_EQ(after.dwGfxModelBkColor, 0x000000u);
    EXPECT_EQ(after.dwGfxLayoutBkColor, 0x0000FFu);
  }
  zcedSetCurrentColors(&saved);
}

TEST(DisplayColors, IndexColoursAndTheBackground) {
  ZcColorSettings saved;
  ASSERT_TRUE(zcedGetCurrentColors(&saved));
  ZcColorSettings dark = saved;
  dark.dwGfxModelBkColor = 0x000000;
  ASSERT_TRUE(zcedSetCurrentColors(&dark));
  // Windows RGB values: red in the low byte.
  EXPECT_EQ(zcedGetRGB(1), 0x0000FFu);
  EXPECT_EQ(zcedGetRGB(3), 0x00FF00u);
  EXPECT_EQ(zcedGetRGB(5), 0xFF0000u);
  EXPECT_EQ(zcedGetRGB(7), 0xFFFFFFu);
  EXPECT_EQ(zcedGetRGB(0), 0u);
  EXPECT_EQ(zcedGetRGB(256), 0u);
  ZcColorSettings light = dark;
  light.dwGfxModelBkColor = 0xF0F0F0;
  zcedSetCurrentColors(&light);
  EXPECT_EQ(zcedGetRGB(7), 0x000000u);
  ZcColorSettings back;
  zcedGetCurrentColors(&back);
  EXPECT_EQ(back.dwGfxModelBkColor, 0xF0F0F0u);
  EXPECT_FALSE(zcedGetCurrentColors(nullptr));
  EXPECT_FALSE(zcedSetCurrentColors(nullptr));
  zcedSetCurrentColors(&saved);
}

TEST(FindFile, SupportPathAndBufferLimits) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kx_findfile_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "simplex.shx") << "shape";
  wchar_t found[1024] = {};
  EXPECT_EQ(zcedFindFile(L"simplex.shx", found, 1024), RTERROR) << "not on the path yet";
  kxp::SetSupportSearchPath({L"", (dir / "missing").wstring(), dir.wstring()});
  ASSERT_EQ(zcedFindFile(L"simplex.shx", found, 1024), RTNORM);
  EXPECT_EQ(fs::path(found), dir / "simplex.shx");
  // Given with its folder, it is found as it is.
  const std::wstring full = (dir / "simplex.shx").wstring();
  EXPECT_EQ(zcedFindFile(full.c_str(), found, 1024), RTNORM);
  // A buffer too small is refused and left untouched.
  wchar_t small[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(zcedFindFile(L"simplex.shx", small, 4), RTERROR);
  EXPECT_EQ(small[0], L'x');
  EXPECT_EQ(zcedFindFile(L"", found, 1024), RTERROR);
  EXPECT_EQ(zcedFindFile(nullptr, found, 1024), RTERROR);
  EXPECT_EQ(zcedFindFile(L"other.shx", found, 1024), RTERROR);
  EXPECT_EQ(zcedFindFile(L"simplex.shx", nullptr, 0), RTERROR);
  kxp::SetSupportSearchPath({});
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
