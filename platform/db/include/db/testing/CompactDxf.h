// DXF text written compactly in tests: "code|value|code|value|..." becomes
// one group code (right-aligned in three columns) and one value per line. A
// closing bar ends the last value.
#pragma once

#include <string>
#include <string_view>

namespace kxp::testing {

inline std::string CompactDxf(std::string_view compact) {
  if (!compact.empty() && compact.back() == '|') compact.remove_suffix(1);
  std::string out;
  std::size_t pos = 0;
  bool isCode = true;
  while (pos <= compact.size()) {
    std::size_t bar = compact.find('|', pos);
    if (bar == std::string_view::npos) bar = compact.size();
    const std::string_view item = compact.substr(pos, bar - pos);
    if (isCode) out.append(item.size() < 3 ? 3 - item.size() : 0, ' ');
    out.append(item);
    out.push_back('\n');
    isCode = !isCode;
    pos = bar + 1;
  }
  return out;
}

}  // namespace kxp::testing
