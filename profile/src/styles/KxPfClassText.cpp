#include "KxPfClassText.h"

#include <set>
#include <string>

const wchar_t* kxpfClassAppText(const wchar_t* description) {
  static std::set<std::wstring> texts;
  const std::wstring tabs(6, L'\t');
  std::wstring text = L"\"KxProfileModel" + tabs + L"|Product Desc:     " + (description ? description : L"") + tabs +
                      L"|Company:          АРДЕНТА" + tabs + L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}
