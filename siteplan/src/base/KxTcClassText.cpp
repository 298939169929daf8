#include "KxTcClassText.h"

#include <set>
#include <string>

const wchar_t* kxtcClassAppText(const wchar_t* description, KxTcClassGroup group) {
  static std::set<std::wstring> texts;
  std::wstring separator;
  switch (group) {
    case KxTcClassGroup::kGeneralLabel: separator.assign(6, L'\t'); break;
    case KxTcClassGroup::kTable: separator.assign(24, L' '); break;
    case KxTcClassGroup::kObject: separator.assign(1, L'\t'); break;
    case KxTcClassGroup::kEntity: separator = std::wstring(6, L'\t') + L" "; break;
  }
  const bool latin = group == KxTcClassGroup::kGeneralLabel || group == KxTcClassGroup::kTable;
  std::wstring text = L"\"KxSitePlanModel" + separator + L"|Product Desc:     " +
                      (description != nullptr ? description : L"") + separator + L"|Company:          " +
                      (latin ? L"Ardenta" : L"АРДЕНТА") + separator + L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}
