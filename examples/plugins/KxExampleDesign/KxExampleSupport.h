// What the example module's command files share: messages to the host and
// numbers printed with a fixed number of decimals.
#pragma once

#include <rx/ModuleLoader.h>

#include <cstdio>
#include <string>

namespace kxexample {

inline void Say(const std::wstring& text) { kxp::HostMessage(text); }

inline std::wstring Fixed(double v, int digits = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::wstring out;
  for (const char* p = buf; *p != '\0'; ++p) out.push_back(static_cast<wchar_t>(*p));
  return out;
}

}  // namespace kxexample
