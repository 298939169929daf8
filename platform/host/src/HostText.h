// Small text helpers shared by the host's sources.
#pragma once

#include <string>

namespace kxp {

// Lower-cases the ASCII letters only: verb names and file extensions are
// compared this way, whatever the locale.
inline std::wstring LowerAscii(std::wstring s) {
  for (wchar_t& c : s) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

}  // namespace kxp
