// The application text under which a module registers a concrete class
// (shown by the host for proxies): one line in double quotes,
//   "<module><sep>|Product Desc:<description><sep>|Company:<maker><sep>|WEB Address:<web>"
// Modules and groups of classes differ in the separator before each bar, in
// the maker, and in whether the labels are padded with blanks to one width.
// The returned texts stay valid for the life of the process.
#pragma once

namespace kxob {

inline constexpr const wchar_t* kMakerCyrillic = L"АРДЕНТА";
inline constexpr const wchar_t* kMakerLatin = L"Ardenta";
inline constexpr const wchar_t* kMakerWeb = L"www.ardenta.example";

// The parts of one application text.
struct AppTextParts {
  const wchar_t* module = L"";
  const wchar_t* description = nullptr;  // null: an empty description
  const wchar_t* separator = L"";        // written before each bar
  const wchar_t* maker = kMakerCyrillic;
  const wchar_t* web = kMakerWeb;
  // "Product Desc:     ", "Company:          ", "WEB Address:      "
  // rather than the bare labels.
  bool paddedLabels = true;
  // "ProductDesc:" for the bare product label.
  bool compactProductLabel = false;
};

// The quoted text of `parts`.
const wchar_t* classAppText(const AppTextParts& parts);

}  // namespace kxob

// The primitives module's own texts: "KxPrimitives", padded labels, maker
// "KX Software"; the separator depends on the class: one tab, six tabs and a
// blank, or six tabs.
enum class KxObAppTextSeparator { kOneTab, kSixTabsBlank, kSixTabs };

const wchar_t* kxobClassAppText(const wchar_t* description, KxObAppTextSeparator separator);
