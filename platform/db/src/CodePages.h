// The code pages texts of DXF files before AC1021 are written in, named by
// the header variable $DWGCODEPAGE: single-byte pages by tables, the
// double-byte Far-East pages (932, 936, 949, 950, 1361) through the C
// library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace kxp {

// The code page a $DWGCODEPAGE value names ("ANSI_1251", "DOS866", "BIG5"
// ..., any case); 0 for a name this system does not know.
int CodePageOfName(std::wstring_view name);

// Whether a code page has characters of two bytes.
bool IsDoubleByteCodePage(int codePage);

class CodePageDecoder {
public:
  // Code page 1252 for 0 or an unknown page.
  explicit CodePageDecoder(int codePage = 1252);

  int codePage() const { return mPage; }
  // False when the page needs a converter the system lacks (decode then
  // gives U+FFFD for every byte above 0x7F).
  bool available() const { return mAvailable; }
  // Whether b starts a character of two bytes.
  bool isLeadByte(unsigned char b) const;
  // The characters of bytes in the page; bytes the page does not define
  // become U+FFFD.
  std::wstring decode(std::string_view bytes) const;

  // Tests: the converter name a double-byte page opens (empty: the system's
  // own); a name the C library lacks shows the missing-converter path.
  static void setConverterNameForTesting(std::string name);

private:
  int mPage = 1252;
  const char16_t* mTable = nullptr;  // bytes 0x80..0xFF of a single-byte page
  bool mAvailable = true;
};

}  // namespace kxp
