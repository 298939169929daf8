#include "KxNtClassText.h"

#include <set>
#include <string>

const wchar_t* kxntClassAppText(const wchar_t* description, bool blankBeforeBar, KxNtAppTextMaker maker) {
  static std::set<std::wstring> texts;
  const std::wstring sep = std::wstring(6, L'\t') + (blankBeforeBar ? L" " : L"");
  std::wstring text = L"\"KxUtilityModel" + sep + L"|Product Desc:     " + (description ? description : L"") + sep +
                      L"|Company:          " + (maker == KxNtAppTextMaker::kLatin ? L"Ardenta" : L"АРДЕНТА") + sep +
                      L"|WEB Address:      www.ardenta.example\"";
  return texts.insert(std::move(text)).first->c_str();
}
