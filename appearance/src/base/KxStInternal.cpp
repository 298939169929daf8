// Helpers shared by the sources of the styles module.
#include "KxStInternal.h"

#include <rx/Abort.h>

#include <set>
#include <string>

const wchar_t* kxstClassAppText(const wchar_t* moduleKey, const wchar_t* description, KxStAppTextStyle style) {
  static std::set<std::wstring> texts;
  std::wstring text = L"\"";
  text += moduleKey != nullptr ? moduleKey : L"";
  text += style == KxStAppTextStyle::kCompactLabel ? L"|ProductDesc:" : L"|Product Desc:";
  text += description != nullptr ? description : L"";
  text += L"|Company:";
  text += style == KxStAppTextStyle::kLatinMaker ? L"Ardenta" : L"АРДЕНТА";
  text += L"|WEB Address:www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}

namespace kxst {
void failStatus(const char* file, int line, Zcad::ErrorStatus es) {
  zcrx_abort(L"!%S@%d: %s", file, line, zcadErrorStatusText(es));
}
}  // namespace kxst
