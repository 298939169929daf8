// The drawing verbs of scenarios: numbers and points from the scenario text
// are taken only when they are plain finite numbers, a refused step adds
// nothing to the drawing, and the files written read back to the same
// drawing.
#include <host/DrawingVerbs.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ap/DocumentServices.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class DrawingVerbs : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::AddDrawingVerbs(mRunner);
    mOut = fs::temp_directory_path() / ("kx_drawing_verbs_" + std::to_string(::getpid()));
    fs::create_directories(mOut);
    mOld = kxp::SetHostMessageSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::CloseAllDocuments();
    kxp::SetHostMessageSink(mOld);
    fs::remove_all(mOut);
  }
  bool Run(const std::string& text, std::wstring& error) {
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(text);
    EXPECT_TRUE(parsed.ok) << kxp::WideToUtf8(parsed.error);
    kxp::ScenarioContext context(mOut);
    context.setScenarioDir(mOut);
    int line = 0;
    return mRunner.run(parsed.steps, context, line, error);
  }
  kxp::ScenarioRunner mRunner;
  fs::path mOut;
  kxp::HostMessageSink mOld;
};

TEST_F(DrawingVerbs, BadNumbersAndPointsAreRefusedAndAddNothing) {
  std::wstring error;
  ASSERT_TRUE(Run("new\nline 0,0 1,1\n", error)) << kxp::WideToUtf8(error);
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"line 0,0 1", "is not a point"},
      {"line 0,0 1,2,3,4", "is not a point"},
      {"line 0,0 1,,2", "is not a point"},
      {"line 0,0 ,", "is not a point"},
      {"line 0,0 nan,1", "is not a point"},
      {"line 0,0 inf,1", "is not a point"},
      {"line 0,0 1e400,1", "is not a point"},
      {"line 0,0 1e13,1", "is not a point"},
      {"line 0,0 0x10,1", "is not a point"},
      {"line 0,0 1.0.0,1", "is not a point"},
      {"line 0,0 \"1 ,1\"", "is not a point"},
      {"circle 0,0 0", "radius must be greater than 0"},
      {"circle 0,0 abc", "is not a number"},
      {"arc 0,0 -1 0 90", "radius must be greater than 0"},
      {"arc 0,0 1 0 ninety", "is not a number"},
      {"pline 0,0 closed", "at least two vertices"},
      {"pline 0,0 1,1,0.5,7", "is not a vertex"},
      {"layer Roads 0", "whole number from 1 to 255"},
      {"layer Roads 256", "whole number from 1 to 255"},
      {"layer Roads 1.5", "whole number from 1 to 255"},
      {"layer \"bad<name\" 1", "cannot add layer"},
      {"layer 0 2", "cannot add layer"},
      {"clayer Nowhere", "no layer"},
      {"render a.png 10 10", "whole number from 16 to 8192"},
      {"render a.png 100", "both a width and a height"},
      {"render a.jpg", "svg or .png"},
      {"expect-entities -1", "whole number"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.step, error)) << c.step;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << c.step;
  }
  EXPECT_TRUE(Run("expect-entities 1\n", error)) << kxp::WideToUtf8(error);
  EXPECT_FALSE(fs::exists(mOut / "a.png"));
  EXPECT_FALSE(fs::exists(mOut / "a.jpg"));
}

TEST_F(DrawingVerbs, EveryEntityVerbAddsOneEntityThatSurvivesBothFileFormats) {
  std::wstring error;
  ASSERT_TRUE(Run("new\n"
                  "layer Road 1\n"
                  "clayer Road\n"
                  "line 0,0 10,0\n"
                  "line +1,2,3 -4.5e1,6\n"
                  "circle 5,5 2\n"
                  "arc 5,5,1 3 0 270\n"
                  "point 1,1\n"
                  "pline 0,0 10,0,1 10,10 closed\n"
                  "pline 0,0 1,1 CLOSED\n"
                  "expect-entities 7\n"
                  "save sub/a.kxd\n"
                  "dxfout a.dxf\n"
                  "open sub/a.kxd\n"
                  "expect-entities 7\n"
                  "dxfin a.dxf\n"
                  "expect-entities 7\n"
                  "render a.svg 64 48\n"
                  "expect-file a.svg\n",
                  error))
      << kxp::WideToUtf8(error);
  EXPECT_GT(fs::file_size(mOut / "sub/a.kxd"), 0u);
  // A failed read opens no document: the current drawing stays the last one.
  fs::copy_file(mOut / "a.svg", mOut / "broken.kxd");
  EXPECT_FALSE(Run("open broken.kxd\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("cannot read broken.kxd"));
  EXPECT_FALSE(Run("dxfin broken.kxd\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("cannot read broken.kxd"));
  EXPECT_TRUE(Run("expect-entities 7\n", error)) << kxp::WideToUtf8(error);
}

TEST_F(DrawingVerbs, WithoutADrawingTheVerbsSayWhatIsMissing) {
  std::wstring error;
  for (const char* step : {"line 0,0 1,1", "save a.kxd", "dxfout a.dxf", "render a.svg", "layer A 1",
                           "expect-entities 0"}) {
    EXPECT_FALSE(Run(step, error)) << step;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("no current drawing")) << step;
  }
  EXPECT_FALSE(Run("expect-file a.kxd", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("does not exist"));
  EXPECT_TRUE(fs::is_empty(mOut));
}

}  // namespace
