// Binary DXF: the sentinel "AutoCAD Binary DXF\r\n\x1a\0", then groups of a
// group code and a value in bytes. The DXF reader takes such a file as the
// text DXF it stands for: every group becomes the code line and value line
// a text file holds for it, so the groups and their values read the same
// way from either form.
//
// Group codes take one byte in files of release 12 and before (255 then
// escapes a code of two bytes, extended data), two bytes (little-endian)
// from release 13 on. Values by the kind of the code: texts (handles too)
// end at a NUL and keep their bytes (the file's code page, decoded where the
// text reader decodes them); reals are 8-byte IEEE doubles, integers of 16,
// 32 and 64 bits are 2, 4 and 8 bytes, booleans (290-299) one byte, all
// little-endian; binary chunks (310-319, 1004) are a length byte and that
// many bytes (hexadecimal in the text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <rx/ErrorStatus.h>

namespace kxp {

inline constexpr std::string_view kBinaryDxfSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
// The part of the sentinel that tells a binary file (a text file never
// starts so).
inline constexpr std::string_view kBinaryDxfMark{"AutoCAD Binary DXF"};

// How many bytes a value of the group code takes in binary DXF.
enum class BinaryDxfValue : std::uint8_t {
  kNone,    // no group of that code: the file cannot be read past it
  kString,  // up to a NUL
  kDouble,  // 8 bytes
  kInt16,   // 2 bytes, signed
  kInt32,   // 4 bytes, signed
  kInt64,   // 8 bytes, signed
  kByte,    // 1 byte, unsigned (booleans)
  kChunk,   // a length byte, then that many bytes
};
BinaryDxfValue BinaryDxfValueOf(int code);

struct BinaryDxfText {
  Zcad::ErrorStatus status = Zcad::eOk;
  std::wstring message;        // why it failed (names the byte offset)
  int codeBytes = 0;           // 1 or 2: the width of the group codes
  bool bytesAfterEof = false;  // bytes follow the group "0 EOF"
};

// The DXF text of binary DXF bytes (starting with the sentinel), up to and
// with the group "0 EOF" (or to the end of the bytes). maxText bounds the
// text made (eFileTooLarge past it). A value that the bytes end inside of,
// a text without its NUL or a code without a value kind fail with
// eBadDxfSequence or eInvalidDxfCode and a message naming the byte offset.
BinaryDxfText BinaryDxfToText(std::string_view bytes, std::string& text, std::size_t maxText);

// The byte offset in binary DXF bytes of the group of index `group` (from 0)
// as BinaryDxfToText reads them with codeBytes-wide codes; the size of the
// bytes when there is no such group.
std::size_t BinaryDxfGroupOffset(std::string_view bytes, int codeBytes, std::size_t group);

}  // namespace kxp
