// Small helpers shared by the editor's source files.
#include "EdInternal.h"

#include <mfc/CString.h>

#include <charconv>
#include <cmath>
#include <cwchar>

namespace kxp {
namespace ed {

std::vector<CommandFrame>& CommandFrames() {
  static auto* frames = new std::vector<CommandFrame>();
  return *frames;
}

void NoteCancel() {
  if (!CommandFrames().empty()) CommandFrames().back().cancelled = true;
}

std::wstring NumberText(double v) {
  if (!std::isfinite(v)) return L"0";
  // Shortest text that reads back to the same double, in the "C" form.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  if (r.ec != std::errc()) return L"0";
  std::wstring out;
  for (const char* c = buf; c != r.ptr; ++c) out.push_back(static_cast<wchar_t>(*c));
  return out;
}

std::wstring Trim(const std::wstring& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && kxp::IsSpace(s[b])) ++b;
  while (e > b && kxp::IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  return kxp::CompareNoCase(a.c_str(), a.size(), b.c_str(), b.size()) == 0;
}

std::wstring Upper(const std::wstring& s) {
  std::wstring out(s);
  for (wchar_t& c : out) c = kxp::ToUpper(c);
  return out;
}

}  // namespace ed
}  // namespace kxp
