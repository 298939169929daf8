// The application texts of registered classes, built from their parts.
#include <primitives/KxObClassText.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClassTextTest, PartsMakeTheQuotedLine) {
  struct Case {
    kxob::AppTextParts parts;
    const wchar_t* expected;
  };
  // With padded labels, the default, each value starts 18 characters after its bar: "Product
  // Desc:" has 13 and gets 5 spaces, "Company:" 8 and 10. The separator goes before each bar and
  // not after the last field. A null description leaves its value empty, so the fourth case shows
  // 5 padding spaces plus the 2 of the separator.
  const Case cases[] = {
      {{.module = L"KxAppearance", .description = L"Узел", .paddedLabels = false},
       L"\"KxAppearance|Product Desc:Узел|Company:АРДЕНТА|WEB Address:www.ardenta.example\""},
      {{.module = L"KxAppearance",
        .description = L"Базовое",
        .maker = kxob::kMakerLatin,
        .paddedLabels = false,
        .compactProductLabel = true},
       L"\"KxAppearance|ProductDesc:Базовое|Company:Ardenta|WEB Address:www.ardenta.example\""},
      {{.module = L"KxProfileModel", .description = L"D", .separator = L"\t\t\t\t\t\t"},
       L"\"KxProfileModel\t\t\t\t\t\t|Product Desc:     D\t\t\t\t\t\t|Company:          АРДЕНТА\t\t\t\t\t\t"
       L"|WEB Address:      www.ardenta.example\""},
      {{.module = L"KxUrbanModel", .description = nullptr, .separator = L"  "},
       L"\"KxUrbanModel  |Product Desc:       |Company:          АРДЕНТА  |WEB Address:      www.ardenta.example\""},
      {{.module = L"KxPrimitives",
        .description = L"Object of KxDbPoint",
        .separator = L"\t",
        .maker = L"KX Software",
        .web = L"www.kxsoft.example"},
       L"\"KxPrimitives\t|Product Desc:     Object of KxDbPoint\t|Company:          KX Software\t"
       L"|WEB Address:      www.kxsoft.example\""},
  };
  // Wrapped in a string to compare the characters; the bare pointers would compare addresses.
  for (const Case& c : cases) EXPECT_EQ(std::wstring(kxob::classAppText(c.parts)), c.expected);
}

TEST(ClassTextTest, EqualTextsShareOneLastingCopy) {
  const wchar_t* first = kxob::classAppText({.module = L"M", .description = L"same"});
  // The same characters in another buffer, so a match must come from the content and not from the
  // address passed in.
  std::wstring description = L"same";
  const wchar_t* again = kxob::classAppText({.module = L"M", .description = description.c_str()});
  description = L"changed";  // the pooled text does not point into the caller's buffer
  // Compares the pointers themselves: equal parts give the same stored text, not merely an equal
  // one.
  EXPECT_EQ(first, again);
  EXPECT_NE(std::wstring(first).find(L"same"), std::wstring::npos);
  EXPECT_NE(first, kxob::classAppText({.module = L"M", .description = L"other"}));
  // The short form takes only a description and a separator choice; module, maker and web address
  // are fixed.
  EXPECT_EQ(std::wstring(kxobClassAppText(L"X", KxObAppTextSeparator::kSixTabs)),
            L"\"KxPrimitives\t\t\t\t\t\t|Product Desc:     X\t\t\t\t\t\t|Company:          KX Software\t\t\t\t\t\t"
            L"|WEB Address:      www.kxsoft.example\"");
}

}  // namespace
