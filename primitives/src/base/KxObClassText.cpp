// The application texts of registered classes.
#include <primitives/KxObClassText.h>

#include <set>
#include <string>

namespace kxob {

const wchar_t* classAppText(const AppTextParts& parts) {
  // One pool for every module: a text is kept once and its address stays
  // valid, as the class registrations keep the pointer.
  static std::set<std::wstring> texts;
  const std::wstring separator = parts.separator != nullptr ? parts.separator : L"";
  std::wstring text = L"\"";
  text += parts.module != nullptr ? parts.module : L"";
  text += separator;
  if (parts.paddedLabels) text += L"|Product Desc:     ";
  else text += parts.compactProductLabel ? L"|ProductDesc:" : L"|Product Desc:";
  text += parts.description != nullptr ? parts.description : L"";
  text += separator;
  text += parts.paddedLabels ? L"|Company:          " : L"|Company:";
  text += parts.maker != nullptr ? parts.maker : L"";
  text += separator;
  text += parts.paddedLabels ? L"|WEB Address:      " : L"|WEB Address:";
  text += parts.web != nullptr ? parts.web : L"";
  text += L"\"";
  return texts.insert(std::move(text)).first->c_str();
}

}  // namespace kxob

const wchar_t* kxobClassAppText(const wchar_t* description, KxObAppTextSeparator separator) {
  const wchar_t* sep = L"\t";
  if (separator == KxObAppTextSeparator::kSixTabsBlank) sep = L"\t\t\t\t\t\t ";
  if (separator == KxObAppTextSeparator::kSixTabs) sep = L"\t\t\t\t\t\t";
  return kxob::classAppText({.module = L"KxPrimitives",
                             .description = description,
                             .separator = sep,
                             .maker = L"KX Software",
                             .web = L"www.kxsoft.example"});
}
