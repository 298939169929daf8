// DXF text written compactly in tests: "code|value|code|value|..." becomes
// one group code (right-aligned in three columns) and one value per line. A
// closing bar ends the last value.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The groups of a DXF text (compact or written), each code and value with
// its surrounding blanks and carriage return taken off.
inline std::vector<std::pair<int, std::string>> DxfGroupsTrimmed(const std::string& text) {
  auto trimmed = [](const std::string& s) {
    const auto b = s.find_first_not_of(" \r");
    const auto e = s.find_last_not_of(" \r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  std::vector<std::pair<int, std::string>> out;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    out.emplace_back(std::stoi(trimmed(lines[i])), trimmed(lines[i + 1]));
  return out;
}

}  // namespace kxp::testing
