// The session's display colours (index 7 follows the background) and the
// support-file search.
#include <ed/ColorSettings.h>
#include <ed/FindFile.h>

#include <db/AdsDefs.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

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
