// The "input" verb: its items, read back by the editor's own prompts (a
// second reading of what the verb queued), and its refusals, which queue
// nothing.
#include <host/InputVerb.h>
#include <host/DrawingVerbs.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ed/InputScript.h>
#include <ed/UserInput.h>
#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

using Kind = kxp::ScriptItem::Kind;

// Each row runs one spelling through ParseInputItem. A comma after a numeric start makes a point
// with z defaulting to 0, while a number alone stays text.
TEST(InputItems, EachFormGivesItsItem) {
  struct Case {
    const wchar_t* text;
    Kind kind;
    double x, y, z;  // for points
  };
  const std::vector<Case> cases = {
      {L"1,2", Kind::kPoint, 1, 2, 0},
      {L"-1.5,+2,3e1", Kind::kPoint, -1.5, 2, 30},
      {L".5,0", Kind::kPoint, 0.5, 0, 0},
      {L"2.5", Kind::kText, 0, 0, 0},
      {L"-7", Kind::kText, 0, 0, 0},
      {L"enter", Kind::kNone, 0, 0, 0},
      {L"ENTER", Kind::kNone, 0, 0, 0},
      {L"Cancel", Kind::kCancel, 0, 0, 0},
      {L"Arc", Kind::kText, 0, 0, 0},
      {L"красный", Kind::kText, 0, 0, 0},
      {L"a,b", Kind::kText, 0, 0, 0},  // a string: it does not start like a number
  };
  for (const Case& c : cases) {
    // Fresh for every row, so a kind or text left by the row before cannot satisfy the checks.
    kxp::ScriptItem item;
    std::wstring error;
    ASSERT_TRUE(kxp::ParseInputItem(c.text, item, error)) << kxp::WideToUtf8(c.text) << kxp::WideToUtf8(error);
    EXPECT_EQ(item.kind, c.kind) << kxp::WideToUtf8(c.text);
    // Rows of the other kinds carry zeros only to fill the struct; their coordinates are not
    // compared.
    if (c.kind == Kind::kPoint) {
      EXPECT_TRUE(item.point.isEqualTo(ZcGePoint3d(c.x, c.y, c.z))) << kxp::WideToUtf8(c.text);
    }
    // The text must come back exactly as typed: "-7" is not converted here, the prompt that later
    // reads the item does that.
    if (c.kind == Kind::kText) {
      EXPECT_EQ(item.text, c.text);
    }
  }
}

TEST(InputItems, MalformedItemsAreRefusedWithTheirText) {
  struct Case {
    // A std::wstring, not a pointer as in the table above, because the last row holds a NUL in the
    // middle and needs its length of 3 kept.
    std::wstring text;
    const char* message;
  };
  // The comma chooses the wording: "1,x" is refused as a point, "1.2.3" as a number or a point.
  // "1e999,0" is well formed but its x overflows a double.
  const std::vector<Case> cases = {
      {L"1,x", "\"1,x\" is not a point"},
      {L"1,2,3,4", "is not a point"},
      {L"1,", "is not a point"},
      {L"1e999,0", "is not a point"},
      {L"1.2.3", "\"1.2.3\" is not a number or a point"},
      {L"+", "is not a number or a point"},
      {L"-", "is not a number or a point"},
      {L"5m", "is not a number or a point"},
      {L"", "empty input item"},
      {L"a\tb", "control character"},
      {std::wstring(L"x\0y", 3), "control character"},
  };
  for (const Case& c : cases) {
    kxp::ScriptItem item;
    std::wstring error;
    EXPECT_FALSE(kxp::ParseInputItem(c.text, item, error)) << kxp::WideToUtf8(c.text);
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << kxp::WideToUtf8(c.text);
  }
}

// Items are outside text: mutated forms of good items either parse to the
// kind their first character calls for or are refused with a message.
TEST(InputItems, MutatedItemsParseOrAreRefused) {
  const std::vector<std::wstring> seeds = {L"12.5,-3,7", L"enter", L"Arc", L"-0.41421356", L"1e3,2e-3"};
  const std::wstring alphabet = L"0123456789,.+-eE aZ\t\u00e9\u0434";
  // The fixed start value makes all 4000 texts the same on every run, so a failure can be
  // repeated.
  unsigned state = 12345;
  // Unsigned arithmetic wraps, which the generator relies on. The result comes from bits 16 to 30,
  // since the low bits of such a generator repeat after short periods.
  auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  for (int round = 0; round < 4000; ++round) {
    std::wstring text = seeds[next() % seeds.size()];
    for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
      // The position may equal the length: an insertion then appends, while erasing and replacing
      // leave the text as it is.
      const std::size_t at = text.empty() ? 0 : next() % (text.size() + 1);
      const wchar_t c = alphabet[next() % alphabet.size()];
      switch (next() % 3) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = c; break;
      }
    }
    kxp::ScriptItem item;
    std::wstring error;
    if (kxp::ParseInputItem(text, item, error)) {
      // Judged on the mutated text, not the seed: "enter" with a "+" inserted in front counts as
      // numeric and may no longer give kNone.
      const bool numeric = !text.empty() && std::wstring(L"0123456789+-.").find(text[0]) != std::wstring::npos;
      if (numeric) {
        EXPECT_TRUE(item.kind == Kind::kPoint || item.kind == Kind::kText) << kxp::WideToUtf8(text);
      }
      if (item.kind == Kind::kPoint) {
        // Two nines inserted into "1e3,2e-3" can give "1e399,2e-3", which must be refused rather
        // than read as infinity.
        EXPECT_TRUE(std::isfinite(item.point.x) && std::isfinite(item.point.y) && std::isfinite(item.point.z));
      }
    } else {
      EXPECT_FALSE(error.empty()) << kxp::WideToUtf8(text);
    }
  }
}

// The script queue is one shared instance, so it is emptied before and after each test. Run plays
// scenario text, and the probe verb notes what five prompts return in mResults, which adds up over
// the runs of one test.
class InputVerbRun : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::InputScript::instance().clear();
    kxp::AddDrawingVerbs(mRunner);
    // Reads what the prompts make of the queued input, as a command would.
    mRunner.addVerb(L"probe", {L"probe", L"", 0, 0, [this](kxp::ScenarioContext&, const kxp::ScenarioStep&,
                                                           std::wstring&) {
                                 ads_point p = {0, 0, 0};
                                 mResults.push_back(zcedGetPoint(nullptr, L"Point: ", p));
                                 // Copied now because the fourth prompt reuses p; mReal is taken
                                 // early for the same reason, as the last prompt reuses r.
                                 mPoint = ZcGePoint3d(p[0], p[1], p[2]);
                                 ads_real r = 0;
                                 mResults.push_back(zcedGetReal(L"Number: ", &r));
                                 mReal = r;
                                 // The keyword list holds for the next prompt only, so this call
                                 // stays directly before zcedGetKword.
                                 zcedInitGet(0, L"Arc Line");
                                 wchar_t kw[64] = {};
                                 mResults.push_back(zcedGetKword(L"[Arc/Line]: ", kw, 64));
                                 mKeyword = kw;
                                 mResults.push_back(zcedGetPoint(nullptr, L"Point or <end>: ", p));
                                 mResults.push_back(zcedGetReal(L"Number: ", &r));
                                 // The step succeeds whatever the prompts returned, leaving the
                                 // verdict to the test's check of mResults.
                                 return true;
                               }});
  }
  void TearDown() override { kxp::InputScript::instance().clear(); }
  bool Run(const std::string& text, int& line, std::wstring& error) {
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(text);
    EXPECT_TRUE(parsed.ok);
    kxp::ScenarioContext context;
    return mRunner.run(parsed.steps, context, line, error);
  }
  kxp::ScenarioRunner mRunner;
  std::vector<int> mResults;
  ZcGePoint3d mPoint;
  double mReal = 0;
  std::wstring mKeyword;
};

TEST_F(InputVerbRun, PromptsReadTheQueuedItemsInOrder) {
  int line = -1;
  std::wstring error;
  // Two input steps add to one queue: point, "-2.25", "l", enter, cancel. The five prompts take
  // one item each, so enter gives RTNONE and cancel gives RTCAN.
  ASSERT_TRUE(Run("input 3,4,5 -2.25\ninput l enter cancel\nprobe\n", line, error)) << kxp::WideToUtf8(error);
  EXPECT_THAT(mResults, ::testing::ElementsAre(RTNORM, RTNORM, RTNORM, RTNONE, RTCAN));
  EXPECT_TRUE(mPoint.isEqualTo(ZcGePoint3d(3, 4, 5)));
  EXPECT_DOUBLE_EQ(mReal, -2.25);
  EXPECT_EQ(mKeyword, L"Line");  // the abbreviation gives the whole keyword
  EXPECT_TRUE(kxp::InputScript::instance().empty());
}

TEST_F(InputVerbRun, ARefusedStepQueuesNothingAndRunsStartEmpty) {
  int line = 0;
  std::wstring error;
  // "1,2" is good and comes before the bad "1,y", yet it must not stay queued. The run also ends
  // at the refused step, so probe adds no results.
  EXPECT_FALSE(Run("echo a\ninput 1,2 1,y enter\nprobe\n", line, error));
  EXPECT_EQ(line, 2);
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("\"1,y\" is not a point"));
  EXPECT_TRUE(kxp::InputScript::instance().empty());
  EXPECT_TRUE(mResults.empty());
  EXPECT_FALSE(Run("input\n", line, error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("usage: input"));

  // Left over from one run, input does not answer the next run's prompts:
  // an empty script cancels them.
  ASSERT_TRUE(Run("input 1,1 2 Arc 4,4 5 6,6\n", line, error));
  // Nothing in this run prompts, so all six items remain; the first five would suit probe's
  // prompts if they survived into the next run.
  EXPECT_EQ(kxp::InputScript::instance().size(), 6u);
  ASSERT_TRUE(Run("probe\n", line, error));
  // Exactly five results, as the earlier runs in this test never reached probe.
  EXPECT_THAT(mResults, ::testing::ElementsAre(RTCAN, RTCAN, RTCAN, RTCAN, RTCAN));
}

}  // namespace
