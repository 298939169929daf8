#include "KxCvClassText.h"

#include <set>
#include <string>

const wchar_t* kxcvClassAppText(const wchar_t* description, KxCvClassGroup group) {
  static std::set<std::wstring> texts;
  std::wstring separator;
  switch (group) {
    case KxCvClassGroup::kEntity: separator.assign(6, L'\t'); break;
    case KxCvClassGroup::kSettings: separator.assign(1, L'\t'); break;
    case KxCvClassGroup::kTable: separator.assign(24, L' '); break;
  }
  const std::wstring bar = group == KxCvClassGroup::kSettings ? separator + L"|" : separator + L" |";
  std::wstring text = L"\"KxUrbanModel" + bar + L"Product Desc:     " + (description != nullptr ? description : L"") +
                      bar + L"Company:          АРДЕНТА" + bar + L"WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}
