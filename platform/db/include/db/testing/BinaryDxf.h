// Binary DXF made of DXF text in tests: the bytes "AutoCAD Binary DXF\r\n",
// 0x1A, 0x00, then for every group of the text its code (one byte, or 255
// and two bytes little-endian for a code from 255 on; or always two bytes
// little-endian) and its value in the bytes of its kind: texts and handles
// NUL-terminated, reals as 8-byte IEEE doubles, 16-, 32- and 64-bit integers
// in 2, 4 and 8 bytes, booleans (290-299) in one byte, all little-endian;
// binary chunks (hexadecimal in the text) as a length byte and the bytes.
// The kinds are this file's own table of group codes, so that a reader is
// checked against a second reading of the format, not against itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kxp::testing {

enum class BinaryDxfKindForTest { kText, kReal, kInt16, kInt32, kInt64, kBool, kChunk };

inline BinaryDxfKindForTest BinaryDxfKindOfCode(int c) {
  using K = BinaryDxfKindForTest;
  auto in = [c](int a, int b) { return c >= a && c <= b; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return K::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) return K::kInt16;
  if (in(90, 99) || in(420, 429) || in(440, 459) || c == 1071) return K::kInt32;
  if (in(160, 169)) return K::kInt64;
  if (in(290, 299)) return K::kBool;
  if (in(310, 319) || c == 1004) return K::kChunk;
  return K::kText;
}

inline void AppendLittleEndian(std::string& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

inline void AppendBinaryDxfCode(std::string& out, int code, int codeBytes) {
  if (codeBytes == 1 && code < 255) {
    out += static_cast<char>(code);
    return;
  }
  if (codeBytes == 1) out += static_cast<char>(0xFF);
  AppendLittleEndian(out, static_cast<std::uint64_t>(code), 2);
}

// The binary DXF of DXF text (codes with blanks around them; CR LF or LF
// line ends), with group codes of codeBytes (1 or 2) bytes. offsets, when
// given, receives the byte offset of every group. Throws
// std::invalid_argument for text that is not DXF.
inline std::string BinaryDxfOf(std::string_view text, int codeBytes, std::vector<std::size_t>* offsets = nullptr) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(pos, nl - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = nl + 1;
  }
  if (lines.size() % 2 != 0) {
    if (!lines.back().empty()) throw std::invalid_argument("a group code without its value");
    lines.pop_back();
  }
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    char* end = nullptr;
    const long code = std::strtol(lines[i].c_str(), &end, 10);
    if (end == lines[i].c_str()) throw std::invalid_argument("not a group code: " + lines[i]);
    const std::string& v = lines[i + 1];
    if (offsets != nullptr) offsets->push_back(out.size());
    const auto kind = BinaryDxfKindOfCode(static_cast<int>(code));
    if (kind == BinaryDxfKindForTest::kChunk) {
      // The hexadecimal digits as chunks of at most 255 bytes.
      std::string bytes;
      for (std::size_t k = 0; k + 1 < v.size(); k += 2)
        bytes += static_cast<char>(std::strtoul(v.substr(k, 2).c_str(), nullptr, 16));
      std::size_t at = 0;
      do {
        if (at != 0 && offsets != nullptr) offsets->push_back(out.size());
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
        AppendBinaryDxfCode(out, static_cast<int>(code), codeBytes);
        out += static_cast<char>(n);
        out.append(bytes, at, n);
        at += n;
      } while (at < bytes.size());
      continue;
    }
    AppendBinaryDxfCode(out, static_cast<int>(code), codeBytes);
    switch (kind) {
      case BinaryDxfKindForTest::kReal: {
        const double d = std::strtod(v.c_str(), nullptr);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        AppendLittleEndian(out, bits, 8);
        break;
      }
      case BinaryDxfKindForTest::kInt16:
        AppendLittleEndian(out, static_cast<std::uint64_t>(std::strtoll(v.c_str(), nullptr, 10)), 2);
        break;
      case BinaryDxfKindForTest::kInt32:
        AppendLittleEndian(out, static_cast<std::uint64_t>(std::strtoll(v.c_str(), nullptr, 10)), 4);
        break;
      case BinaryDxfKindForTest::kInt64:
        AppendLittleEndian(out, static_cast<std::uint64_t>(std::strtoll(v.c_str(), nullptr, 10)), 8);
        break;
      case BinaryDxfKindForTest::kBool:
        AppendLittleEndian(out, static_cast<std::uint64_t>(std::strtoll(v.c_str(), nullptr, 10)), 1);
        break;
      case BinaryDxfKindForTest::kText:
      case BinaryDxfKindForTest::kChunk:
        out += v;
        out += '\0';
        break;
    }
  }
  return out;
}

}  // namespace kxp::testing
