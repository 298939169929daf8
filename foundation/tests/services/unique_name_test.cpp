// Free names: the name itself, else the first free "name (n)" up to a limit.
#include <foundation/KxBsUniqueName.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct FreeNameProbe {
  std::set<std::wstring> taken;
  mutable std::vector<std::wstring> asked;
  bool operator()(const CString& name) const {
    asked.emplace_back(name.GetString());
    return taken.count(name.GetString()) != 0;
  }
};

TEST(UniqueNameTest, FirstFreeNameUpToTheLimit) {
  struct Case {
    std::set<std::wstring> taken;
    int last;
    const wchar_t* unique;                // uniqueName
    std::optional<std::wstring> numbered;  // firstFreeNumberedName
  };
  const Case cases[] = {
      {{}, 5, L"a", L"a (1)"},
      {{L"a"}, 5, L"a (1)", L"a (1)"},
      {{L"a", L"a (1)", L"a (3)"}, 5, L"a (2)", L"a (2)"},  // the first gap, not the next after the highest
      {{L"a (1)"}, 5, L"a", L"a (2)"},                       // the name itself is not asked for
      {{L"a", L"a (1)", L"a (2)"}, 3, L"a (3)", L"a (3)"},  // the limit itself is tried
      {{L"a", L"a (1)", L"a (2)", L"a (3)"}, 3, L"a (3)", std::nullopt},  // all taken: the last one
      {{L"a", L"a (1)"}, 1, L"a (1)", std::nullopt},
      {{L"a", L"a (1)"}, INT_MAX, L"a (2)", L"a (2)"},  // no limit in reach
  };
  for (const Case& c : cases) {
    FreeNameProbe names{c.taken, {}};
    EXPECT_EQ(std::wstring(kxbs::uniqueName(CString(L"a"), names, c.last).GetString()), c.unique) << c.last;
    const std::optional<CString> numbered = kxbs::firstFreeNumberedName(CString(L"a"), names, c.last);
    EXPECT_EQ(numbered ? std::optional<std::wstring>(numbered->GetString()) : std::nullopt, c.numbered) << c.last;
  }
}

TEST(UniqueNameTest, StopsAtTheLimitAndAsksInOrder) {
  FreeNameProbe names{{L"x", L"x (1)", L"x (2)", L"x (3)", L"x (4)"}, {}};
  EXPECT_EQ(kxbs::uniqueName(CString(L"x"), std::cref(names), 3), CString(L"x (3)"));
  EXPECT_EQ(names.asked, (std::vector<std::wstring>{L"x", L"x (1)", L"x (2)", L"x (3)"}));
}

TEST(UniqueNameTest, KeepsTheNameAsGiven) {
  // Blanks, Cyrillic and a number already in parentheses stay as they are.
  FreeNameProbe names{{L" Трасса (1) "}, {}};
  EXPECT_EQ(kxbs::uniqueName(CString(L" Трасса (1) "), names, 9), CString(L" Трасса (1)  (1)"));
  EXPECT_EQ(kxbs::numberedName(CString(L""), 12), CString(L" (12)"));
}

}  // namespace
