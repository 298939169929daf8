// Deterministic mutation runs over everything the editor reads from outside:
// typed angles, distances, points, command lines, wildcard patterns and
// selection filters. Every input ends in a clear status, never a crash or a
// hang.
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>
#include <ed/Units.h>
#include <ed/UserInput.h>

#include "EdTestEntity.h"

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A small deterministic generator (64-bit LCG).
class Rng {
public:
  // The same seed gives the same sequence, so a failing iteration comes back when the test is run
  // again.
  explicit Rng(std::uint64_t seed) : mState(seed) {}
  // The state wraps modulo 2^64 by unsigned arithmetic. The shift keeps the upper 31 bits, because
  // the low bits of this kind of generator repeat after short periods.
  std::uint32_t next() {
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(mState >> 33);
  }
  // Gives 0 to n - 1. For n == 0 it returns 0 without a division and without advancing the state.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }

private:
  std::uint64_t mState;
};

// The escape \x00B0 is the degree sign. It ends there because the next letter is not a hex digit;
// putting one of 0-9 or A-F right after it would change the character.
const std::wstring kAlphabet = L"0123456789.,-+eE dDrgNSEW'\"<@*#?[]~`_/ \t\n\x1b\x03\x00B0ЯжxyZ";

// Applies one to four edits to a copy, so the seed list stays as it is. The result can be empty,
// and edits that need a character do nothing on an empty string.
std::wstring Mutate(Rng& rng, std::wstring s) {
  const std::size_t edits = 1 + rng.below(4);
  for (std::size_t k = 0; k < edits; ++k) {
    const wchar_t c = kAlphabet[rng.below(kAlphabet.size())];
    switch (rng.below(4)) {
      case 0:
        // The + 1 allows an insertion at the very end. It also lets an empty string grow again,
        // which the other edits cannot do.
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(rng.below(s.size() + 1)), c);
        break;
      case 1:
        if (!s.empty()) s.erase(rng.below(s.size()), 1);
        break;
      case 2:
        if (!s.empty()) s[rng.below(s.size())] = c;
        break;
      default:
        // Repeats a slice of up to eight characters in front of itself: "1,2" with position 0 and
        // length 2 becomes "1,1,2". substr cuts the slice off at the end of the string.
        if (!s.empty() && s.size() < 200) {
          const std::size_t at = rng.below(s.size());
          s.insert(at, s.substr(at, 1 + rng.below(8)));
        }
        break;
    }
  }
  // Text reaches the editor without embedded nulls.
  for (wchar_t& ch : s) {
    if (ch == 0) ch = L'0';
  }
  return s;
}

// Starting points in real syntax, so that small edits land close to the border between valid and
// invalid. 1e308 is near the largest double, and one more exponent digit makes it overflow.
const std::vector<std::wstring> kSeeds = {
    L"45d30'15.5\"", L"N 45d0'0\" E", L"0.7854r", L"50g",    L"-12.5",   L"1'-3 1/2\"", L"15 1/2",
    L"1.55E+01",     L"3/4",          L"@10<45",  L"*1,2,3", L"1,2",     L"@",          L"W*",
    L"[~A-Z]#",      L"a`,b,~c*",     L"*.*",     L"S 12d E", L"1e308",  L"0'-0\"",
};

// Gives each test a new document with two segments, so that entity picks and selection filters
// have something to work on. Script, selection sets and documents are cleared both before and
// after, so nothing carries over between tests.
class FuzzTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { KxEdTestSegment::rxInit(); }
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ClearSelectionSets();
    kxp::InputScript::instance().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), L"0", 1);
    AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0), L"0", 3);
    // Throws the prompt output away; TearDown puts the previous sink back.
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::InputScript::instance().clear();
    kxp::ClearSelectionSets();
    kxp::CloseAllDocuments();
  }
  ZcDbDatabase* db = nullptr;
  kxp::CommandLineSink oldSink;
};

TEST_F(FuzzTest, TypedNumbersReadOrFailCleanly) {
  Rng rng(20240611);
  for (int i = 0; i < 4000; ++i) {
    const std::wstring text = Mutate(rng, kSeeds[rng.below(kSeeds.size())]);
    for (int unit = -1; unit <= 5; ++unit) {
      // A value outside the accepted range: if the angle call reports success without storing a
      // result, the check for v >= 0 fails.
      double v = -7.0;
      const int a = zcdbAngToF(text.c_str(), unit, &v);
      ASSERT_TRUE(a == RTNORM || a == RTERROR);
      if (a == RTNORM) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(v, 0.0);
        // The upper bound is excluded, so a full turn has to come back as 0 and not as 2 pi.
        ASSERT_LT(v, 2 * std::numbers::pi);
      }
      const int d = zcdbDisToF(text.c_str(), unit, &v);
      ASSERT_TRUE(d == RTNORM || d == RTERROR);
      if (d == RTNORM) {
        ASSERT_TRUE(std::isfinite(v));
      }
    }
  }
}

TEST_F(FuzzTest, ExtremeValuesFormatOrFailCleanly) {
  // The list covers signed zero, the smallest positive double, values near the signed 64-bit limit
  // of about 9.22e18, huge values, NaN and infinity.
  const double values[] = {0.0, -0.0, 1e-300, -1e-300, 1e300, -1e300, 1e18, 9.2e18, 4.9e-324, NAN, INFINITY};
  wchar_t buf[64];
  for (double v : values) {
    for (int unit = -1; unit <= 6; ++unit) {
      for (int prec : {-1, 0, 4, 8, 16, 17}) {
        const int a = zcdbAngToS(v, unit, prec, buf, 64);
        ASSERT_TRUE(a == RTNORM || a == RTERROR);
        // Checked after RTERROR too, so a failing call must also leave a terminated string of at
        // most 63 characters.
        ASSERT_LT(std::wcslen(buf), 64u);
        const int r = zcdbRToS(v, unit, prec, buf, 64);
        ASSERT_TRUE(r == RTNORM || r == RTERROR);
        ASSERT_LT(std::wcslen(buf), 64u);
      }
    }
  }
}

TEST_F(FuzzTest, PromptsNeverWaitAndAlwaysAnswer) {
  Rng rng(77);
  kxp::InputScript& script = kxp::InputScript::instance();
  const ads_point base = {1, 1, 0};
  for (int i = 0; i < 1500; ++i) {
    // Drops what the previous prompt left unread; otherwise the size check at the end of the loop
    // would count old entries.
    script.clear();
    script.pushText(Mutate(rng, kSeeds[rng.below(kSeeds.size())]).c_str());
    // About half of the prompts get random flag bits and a keyword list with local and global
    // names. The others run with no flags set here.
    if (rng.below(2) == 0) zcedInitGet(static_cast<int>(rng.below(0x2000)), L"Yes No _Yes No");
    ads_point p;
    double v = 0;
    int n = 0;
    wchar_t s[16];
    ads_name en;
    int st = 0;
    // The prompt kind follows the loop counter, so each of the six gets exactly 250 of the 1500
    // runs, while text, flags and base point stay random.
    switch (i % 6) {
      case 0: st = zcedGetPoint(rng.below(2) ? base : nullptr, L"", p); break;
      case 1: st = zcedGetDist(rng.below(2) ? base : nullptr, L"", &v); break;
      case 2: st = zcedGetAngle(rng.below(2) ? base : nullptr, L"", &v); break;
      case 3: st = zcedGetInt(L"", &n); break;
      case 4: st = zcedGetKword(L"", s, 16); break;
      default: st = zcedEntSel(L"", en, p); break;
    }
    ASSERT_TRUE(st == RTNORM || st == RTNONE || st == RTCAN || st == RTKWORD || st == RTERROR ||
                st == RTINPUTTRUNCATED)
        << st;
    // One text (and what a blank split off it, or a second point) at most.
    ASSERT_LE(script.size(), 1u);
  }
}

TEST_F(FuzzTest, CommandLinesRunToTheEnd) {
  Rng rng(5);
  for (int i = 0; i < 500; ++i) {
    std::wstring text;
    // The blanks separate the three texts, so a later one can serve as an answer to whatever an
    // earlier one started.
    for (int k = 0; k < 3; ++k) text += Mutate(rng, kSeeds[rng.below(kSeeds.size())]) + L" ";
    kxp::ExecuteCommandLine(text.c_str(), false);
    // Input left in the script would answer prompts of the next command line.
    ASSERT_TRUE(kxp::InputScript::instance().empty());
  }
}

TEST_F(FuzzTest, WildcardsFinishQuickly) {
  Rng rng(99);
  for (int i = 0; i < 5000; ++i) {
    const std::wstring pattern = Mutate(rng, kSeeds[rng.below(kSeeds.size())]);
    const std::wstring text = Mutate(rng, kSeeds[rng.below(kSeeds.size())]);
    // The result is ignored because random pairs have no known answer; the call only has to
    // return. The last argument alternates between iterations.
    kxp::WcMatch(text.c_str(), pattern.c_str(), (i & 1) != 0);
  }
  // A pattern with many stars against a long text that almost matches.
  const std::wstring longText(20000, L'a');
  std::wstring stars;
  // The pattern ends in b and the text holds only a, so there is no match. Trying every way to
  // share 20000 letters among 200 stars would practically never end.
  for (int i = 0; i < 200; ++i) stars += L"*a";
  stars += L"b";
  // Processor time, not wall time: a busy machine must not fail the test, a backtracking
  // match (seconds of work) still does.
  const std::clock_t t0 = std::clock();
  EXPECT_FALSE(kxp::WcMatch(longText.c_str(), stars.c_str(), false));
  EXPECT_LT(double(std::clock() - t0) / CLOCKS_PER_SEC, 5.0);
}

TEST_F(FuzzTest, RandomFiltersSelectOrFailCleanly) {
  Rng rng(31337);
  // Opening and closing operators are drawn independently, so many lists are unbalanced. The draw
  // below uses below(16), which has to match the number of entries here.
  const wchar_t* ops[] = {L"<AND", L"AND>", L"<OR", L"OR>", L"<XOR", L"XOR>", L"<NOT", L"NOT>",
                          L"=",    L"!=",   L">",   L"<=",  L"*",    L"&",    L"&=",   L"?"};
  for (int i = 0; i < 2000; ++i) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    const std::size_t items = 1 + rng.below(8);
    for (std::size_t k = 0; k < items; ++k) {
      resbuf* rb = nullptr;
      switch (rng.below(6)) {
        case 0: rb = zcutBuildList(-4, ops[rng.below(16)], 0); break;
        // Runs up to 299 and so goes past 256, the highest colour number of group 62.
        case 1: rb = zcutBuildList(62, static_cast<int>(rng.below(300)), 0); break;
        case 2: rb = zcutBuildList(8, Mutate(rng, L"W*").c_str(), 0); break;
        case 3: rb = zcutBuildList(RTDXF0, Mutate(rng, L"KXED*").c_str(), 0); break;
        case 4: rb = zcutBuildList(40, 1.5, 0); break;
        default: rb = zcutBuildList(-3, 1001, L"A*", 0); break;
      }
      ASSERT_NE(rb, nullptr);
      if (head == nullptr) head = rb;
      else tail->rbnext = rb;
      // One call can return several linked nodes, as the -3 case does, so tail has to move on to
      // the real end before the next item is attached.
      tail = rb;
      while (tail->rbnext != nullptr) tail = tail->rbnext;
    }
    ads_name ss;
    const int st = zcedSSGet(L"_X", nullptr, nullptr, head, ss);
    ASSERT_TRUE(st == RTNORM || st == RTERROR);
    // A set exists to be freed only after RTNORM. The count after the loop shows that failed
    // selections left none open.
    if (st == RTNORM) zcedSSFree(ss);
    // The filter list still belongs to the test after the selection, whatever its status.
    zcutRelRb(head);
  }
  EXPECT_EQ(kxp::OpenSelectionSetCount(), 0);
}

}  // namespace
