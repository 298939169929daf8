// The registration descriptions of the module's classes.
#include "KxVlTypes.h"

#include <set>
#include <string>

namespace kxvl {

const wchar_t* classAppText(const wchar_t* description) {
  static std::set<std::wstring> texts;
  const std::wstring tabs(6, L'\t');
  std::wstring text = L"\"KxEarthworkModel" + tabs + L"|Product Desc:     " + (description ? description : L"") + tabs +
                      L"|Company:          АРДЕНТА" + tabs + L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}

}  // namespace kxvl
