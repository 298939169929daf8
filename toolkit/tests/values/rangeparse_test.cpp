// Number sets and range lists: parsing with its error cases, selection,
// the compact text of a set, duplicates.
#include <toolkit/KxUtNumberFactory.h>

#include <foundation/KxBsProgress.h>

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

#include <string>
#include <vector>

namespace {

// Checks a factory that keeps its ints in ascending order, and the range text, such as 1-3,7, that
// selects from it. getFactoryFromString returns 0 with an empty result when the text is malformed
// or the run is cancelled; otherwise it returns 1 and fills the output with those of its own
// entries that the ranges name. stringOfUsedNumbers goes the other way and writes the entries as
// such a text. Random texts are judged a second time by regular expressions, and a logging
// progress object records the order of the calls made during a selection.
KxUtNumberFactory Of(std::initializer_list<int> values) {
  ZcArray<int> a;
  for (int v : values) a.append(v);
  return KxUtNumberFactory(a);
}

std::vector<int> Values(const KxUtNumberFactory& f) {
  std::vector<int> v;
  for (int i = 0; i < f.count(); ++i) v.push_back(f[i]);
  return v;
}

std::vector<int> Select(KxUtNumberFactory& f, const wchar_t* text, int withProgress = 0) {
  // The output starts with 99, which is in none of the factories used here, so a 99 in the result
  // would mean that the old content was not cleared.
  KxUtNumberFactory out = Of({99});
  // The return value must be the opposite of isHasError for the same text, so both judge by the
  // same rules.
  const int rc = f.getFactoryFromString(CString(text), out, nullptr, withProgress);
  EXPECT_EQ(rc, KxUtNumberFactory::isHasError(CString(text)) ? 0 : 1) << text;
  return Values(out);
}

TEST(NumberRanges, ValidAndMalformedTexts) {
  struct Case {
    const wchar_t* text;
    bool malformed;
  };
  // Empty pieces between commas are skipped, but at least one number must remain, so a text of
  // commas or blanks alone is malformed. A hyphen only joins two numbers, which leaves no way to
  // write a negative one.
  const Case cases[] = {
      {L"1-3,7", false},   {L" 1 - 3 , 7 ", false}, {L",,1,,3,", false}, {L"9-4", false},
      {L"5", false},       {L"1-3-5", true},        {L"-5", true},       {L"5-", true},
      {L"1;2", true},      {L"   ", true},          {L"", true},         {L",,,", true},
      {L"1,a", true},      {L"1.5", true},          {L"3,-", true},      {L"1--2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(KxUtNumberFactory::isHasError(CString(c.text)), c.malformed ? 1 : 0) << c.text;
}

TEST(NumberRanges, SelectionFromTheFactorysEntries) {
  KxUtNumberFactory f = Of({10, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(Select(f, L"2-4,8"), (std::vector<int>{2, 3, 4, 8}));
  EXPECT_EQ(Select(f, L" 2 - 4 , 8 "), (std::vector<int>{2, 3, 4, 8}));
  EXPECT_EQ(Select(f, L",,1,,3,"), (std::vector<int>{1, 3}));
  // A range written from high to low selects the same entries as 4-9.
  EXPECT_EQ(Select(f, L"9-4"), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Select(f, L"3,3"), (std::vector<int>{3, 3}));
  // 3 and 4 lie in both ranges and come out twice. The order follows the entries and not the
  // ranges.
  EXPECT_EQ(Select(f, L"2-4,3-5"), (std::vector<int>{2, 3, 3, 4, 4, 5}));
  // Progress is asked for with a null progress object; the result must be the same.
  EXPECT_EQ(Select(f, L"2-4,3-5", 1), (std::vector<int>{2, 3, 3, 4, 4, 5}));
  // The text is valid but names no entry, so the return value is 1 with an empty result. Only the
  // return value tells this from a malformed text.
  EXPECT_EQ(Select(f, L"20-30"), (std::vector<int>{}));
  // Malformed: 0 and an empty result.
  EXPECT_EQ(Select(f, L"1-3-5"), (std::vector<int>{}));
  KxUtNumberFactory empty;
  EXPECT_EQ(Select(empty, L"1-3"), (std::vector<int>{}));
}

TEST(NumberRanges, CompactTextOfTheEntries) {
  struct Case {
    std::initializer_list<int> values;
    const wchar_t* text;
  };
  // Two neighbours already form a range, 7-8, and repeated numbers are written once.
  const Case cases[] = {
      {{1, 2, 3, 5, 7, 8}, L"1-3,5,7-8"}, {{4}, L"4"},        {{2, 1}, L"1-2"},
      {{5, 5, 7}, L"5,7"},                {{}, L""},          {{9, 3, 1, 2, 10, 4}, L"1-4,9-10"},
  };
  for (const Case& c : cases) {
    KxUtNumberFactory f = Of(c.values);
    EXPECT_EQ(std::wstring(f.stringOfUsedNumbers().GetString()), c.text);
  }
  // The text reads back to the same set.
  KxUtNumberFactory all = Of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  KxUtNumberFactory some = Of({2, 3, 4, 7, 9, 10, 11});
  KxUtNumberFactory back;
  ASSERT_EQ(all.getFactoryFromString(some.stringOfUsedNumbers(), back), 1);
  EXPECT_EQ(Values(back), Values(some));
}

TEST(NumberRanges, DuplicatesAppendRemoveFind) {
  KxUtNumberFactory f = Of({5, 5, 7});
  // The answer is a flag and not a count: the factory of 3, 3 and 2500000 below loses two entries
  // and still gives 1.
  EXPECT_EQ(f.removeDuplicates(), 1);
  EXPECT_EQ(Values(f), (std::vector<int>{5, 7}));
  EXPECT_EQ(f.removeDuplicates(), 0);
  ZcArray<int> present;
  present.append(7);
  present.append(5);
  // Both numbers are already in the factory, so nothing is added.
  f.append(present);
  EXPECT_EQ(f.count(), 2);
  ZcArray<int> more;
  more.append(6);
  more.append(6);
  f.append(more);  // repeated inside the array: both appended
  EXPECT_EQ(Values(f), (std::vector<int>{5, 6, 6, 7}));
  f.append(1);
  f.append(7);
  EXPECT_EQ(Values(f), (std::vector<int>{1, 5, 6, 6, 7}));
  // Takes out one of the two sixes, not both.
  f.remove(6);
  EXPECT_EQ(Values(f), (std::vector<int>{1, 5, 6, 7}));
  // The answer is an index into the ascending list 1, 5, 6, 7, or -1 for a number that is absent.
  EXPECT_EQ(f.find(5), 1);
  EXPECT_EQ(f.find(4), -1);
  // Duplicates cut entries above the last number as well.
  KxUtNumberFactory big = Of({3, 3, 2500000});
  EXPECT_EQ(big.removeDuplicates(), 1);
  EXPECT_EQ(Values(big), (std::vector<int>{3}));
}

TEST(NumberRanges, TextsCountsAndCopies) {
  ZcArray<CString> texts;
  // Reads the leading number and ignores what follows: -3x gives -3, and abc gives 0. The values
  // are then put in order.
  for (const wchar_t* t : {L" 12", L"-3x", L"abc", L"+7"}) texts.append(CString(t));
  KxUtNumberFactory f(texts);
  EXPECT_EQ(Values(f), (std::vector<int>{-3, 0, 7, 12}));
  KxUtNumberFactory copy(f);
  KxUtNumberFactory assigned;
  assigned = f;
  EXPECT_EQ(Values(copy), Values(f));
  EXPECT_EQ(assigned.find(7), 2);
  KxUtNumberFactory sized(3);
  EXPECT_EQ(Values(sized), (std::vector<int>{0, 0, 0}));
  // A negative size is accepted with 1 and leaves the factory empty.
  EXPECT_EQ(sized.init(-2), 1);
  EXPECT_EQ(sized.count(), 0);
  f.clear();
  EXPECT_EQ(f.count(), 0);
}

}  // namespace

namespace {

// A second reading of the range-list rules with regular expressions.
bool OracleMalformed(const std::wstring& text) {
  std::wstring s;
  // Spaces vanish even between digits, so 1 2 counts as the valid number 12.
  for (wchar_t c : text)
    if (c != L' ') s.push_back(c);
  if (!std::regex_match(s, std::wregex(L"[0-9,-]*"))) return true;
  std::vector<std::wstring> pieces;
  std::wstringstream in(s);
  std::wstring piece;
  // Empty pieces are dropped before the count, so ,,1,,3, leaves the pieces 1 and 3.
  while (std::getline(in, piece, L','))
    if (!piece.empty()) pieces.push_back(piece);
  if (pieces.empty()) return true;
  for (const std::wstring& p : pieces)
    if (!std::regex_match(p, std::wregex(L"[0-9]+(-[0-9]+)?"))) return true;
  return false;
}

TEST(NumberRanges, ManyGeneratedTextsAgreeWithASecondReadingOfTheRules) {
  const wchar_t alphabet[] = L"0123456789,,-- ;x";
  // The fixed seed makes each run judge the same 3000 texts, so a failure can be repeated.
  std::mt19937 rng(20261213);
  KxUtNumberFactory f = Of({1, 2, 3, 5, 8, 13, 21});
  int valid = 0;
  for (int i = 0; i < 3000; ++i) {
    std::wstring t;
    const int len = static_cast<int>(rng() % 12);
    // The length is reduced by one to leave out the terminating null. Commas and hyphens stand
    // twice in the alphabet and are drawn more often.
    for (int k = 0; k < len; ++k) t.push_back(alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)]);
    const bool malformed = OracleMalformed(t);
    ASSERT_EQ(KxUtNumberFactory::isHasError(CString(t.c_str())), malformed ? 1 : 0) << std::string(t.begin(), t.end());
    KxUtNumberFactory out;
    ASSERT_EQ(f.getFactoryFromString(CString(t.c_str()), out), malformed ? 0 : 1);
    if (!malformed) ++valid;
    // Every selected number is one of the factory's.
    for (int k = 0; k < out.count(); ++k) ASSERT_GE(f.find(out[k]), 0);
  }
  // Agreement would prove little if nearly every text were malformed, so a fair number of valid
  // ones is required.
  EXPECT_GT(valid, 100);
}

}  // namespace

namespace {

// Records the calls a selection makes on its progress object; cancels when
// asked for the given time.
class RangeProgressLog : public KxBsProgress {
public:
  explicit RangeProgressLog(int cancelAt) : m_cancelAt(cancelAt) {}
  void StartOperation(int lower, int upper) override { calls.push_back("start " + Pair(lower, upper)); }
  int IsCanceled() override {
    calls.push_back("cancel?");
    // Questions are counted from 1, so cancelAt 2 cancels at the second question and 0 never
    // cancels.
    return ++m_asked == m_cancelAt ? 1 : 0;
  }
  void SetOperationProgress(int position) override { calls.push_back("at " + std::to_string(position)); }
  void CompleteOperation() override { calls.push_back("complete"); }
  std::vector<std::string> calls;

private:
  static std::string Pair(int a, int b) { return std::to_string(a) + ".." + std::to_string(b); }
  int m_cancelAt;
  int m_asked = 0;
};

TEST(NumberRanges, SelectionWithProgressReportsEachEntryAndStopsOnCancel) {
  ZcArray<int> numbers;
  for (int v : {7, 3, 5}) numbers.append(v);
  KxUtNumberFactory f(numbers);
  RangeProgressLog log(0);
  KxUtNumberFactory out;
  // Overlapping ranges name 5 twice; the entries are walked in ascending order.
  ASSERT_EQ(f.getFactoryFromString(CString(L"7-5,3-5"), out, &log, 1), 1);
  EXPECT_EQ(Values(out), (std::vector<int>{3, 5, 5, 7}));
  // The cancel question comes before each entry and the position after it. 5 is selected twice but
  // walked once, so three entries give positions 0 to 2.
  const std::vector<std::string> expected = {"start 0..3", "cancel?", "at 0", "cancel?", "at 1",
                                             "cancel?",    "at 2",    "complete"};
  EXPECT_EQ(log.calls, expected);

  RangeProgressLog cancelling(2);
  KxUtNumberFactory cancelled = Of({1});
  // Cancelling gives the same answer as a malformed text: 0 and an empty output, without the 1 it
  // held before. The log then ends at the question, with no completion call.
  EXPECT_EQ(f.getFactoryFromString(CString(L"3-7"), cancelled, &cancelling, 1), 0);
  EXPECT_EQ(cancelled.count(), 0);
  const std::vector<std::string> stopped = {"start 0..3", "cancel?", "at 0", "cancel?"};
  EXPECT_EQ(cancelling.calls, stopped);

  // The progress object is not used without withProgress.
  RangeProgressLog unused(1);
  ASSERT_EQ(f.getFactoryFromString(CString(L"3-7"), out, &unused, 0), 1);
  EXPECT_TRUE(unused.calls.empty());
}

}  // namespace
