// The host's colour-name services.
#include <db/CmColorNames.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Turns colour text into ZcCmColor values in three ways: by an index name or number, by a triple
// of red, green and blue, and by a lookup in a table of book colours that the kxp functions fill
// and empty. Names are compared in upper case, so case does not matter. The caller's colour is
// written only on success, and a failed call leaves it as it was. The book table is one for the
// whole process and sits behind a mutex.
const wchar_t* const kLocalizedNames[9] = {L"ByBlock", L"Red",     L"Yellow", L"Green", L"Cyan",
                                           L"Blue",    L"Magenta", L"White",  L"ByLayer"};
// Names that the colour's display form uses; index 8 stands for 256.
const wchar_t* const kAciNames[9] = {L"BYBLOCK", L"red",     L"yellow", L"green", L"cyan",
                                     L"blue",    L"magenta", L"white",  L"BYLAYER"};

std::wstring Upper(const wchar_t* s) {
  CString c(s != nullptr ? s : L"");
  c.MakeUpper();
  return std::wstring(c.GetString());
}

std::wstring Trim(const std::wstring& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A decimal number without sign that fits `limit`; the whole text is used.
bool ReadNumber(const std::wstring& text, long limit, long& value) {
  const std::wstring t = Trim(text);
  if (t.empty()) return false;
  long v = 0;
  for (wchar_t c : t) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + (c - L'0');
    // Checked after each digit, so v cannot overflow on long input: with limit 255, "25600"
    // reaches 256 at the third digit and fails there.
    if (v > limit) return false;
  }
  if (v > limit) return false;
  value = v;
  return true;
}

// The key is the pair of book name and colour name, both in upper case; the lock is held for each
// access to the map.
struct Books {
  std::mutex lock;
  std::map<std::pair<std::wstring, std::wstring>, ZcCmColor> colors;
};

Books& TheBooks() {
  static Books b;
  return b;
}

}  // namespace

bool zccmGetLocalizedColorNames(const wchar_t* names[9]) {
  if (names == nullptr) return false;
  for (int i = 0; i < 9; ++i) names[i] = kLocalizedNames[i];
  return true;
}

bool zccmGetColorFromACIName(ZcCmColor& color, const wchar_t* name) {
  if (name == nullptr) return false;
  const std::wstring text = Trim(name);
  const std::wstring upper = Upper(text.c_str());
  for (int i = 0; i < 9; ++i) {
    if (upper == Upper(kAciNames[i])) {
      ZcCmColor c;
      c.setColorIndex(static_cast<std::uint16_t>(i == 8 ? 256 : i));
      color = c;
      return true;
    }
  }
  // Text that matches no name may still be a number: "7" gives index 7, while "257" is over the
  // limit and fails.
  long v = 0;
  if (!ReadNumber(text, 256, v)) return false;
  ZcCmColor c;
  if (c.setColorIndex(static_cast<std::uint16_t>(v)) != Zcad::eOk) return false;
  color = c;
  return true;
}

bool zccmGetColorFromRGBName(ZcCmColor& color, const wchar_t* name) {
  if (name == nullptr) return false;
  std::wstring t = Trim(name);
  // The prefix is optional, and ReadNumber trims each part, so "rgb: 10, 20,30" gives 10, 20 and
  // 30.
  if (t.size() >= 4 && Upper(t.substr(0, 4).c_str()) == L"RGB:") t = t.substr(4);
  long parts[3] = {0, 0, 0};
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = t.find(L',', from);
    // Exactly two commas.
    if ((i < 2) != (comma != std::wstring::npos)) return false;
    const std::size_t end = i < 2 ? comma : t.size();
    if (!ReadNumber(t.substr(from, end - from), 255, parts[i])) return false;
    from = end + 1;
  }
  ZcCmColor c;
  c.setRGB(static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
           static_cast<std::uint8_t>(parts[2]));
  color = c;
  return true;
}

bool zccmGetColorFromColorBookName(ZcCmColor& color, const wchar_t* bookName, const wchar_t* colorName) {
  if (bookName == nullptr || colorName == nullptr) return false;
  Books& b = TheBooks();
  std::lock_guard<std::mutex> guard(b.lock);
  const auto it = b.colors.find({Upper(bookName), Upper(colorName)});
  if (it == b.colors.end()) return false;
  color = it->second;
  return true;
}

namespace kxp {

bool AddColorBookColor(const wchar_t* bookName, const wchar_t* colorName, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue) {
  if (bookName == nullptr || colorName == nullptr || *bookName == L'\0' || *colorName == L'\0') return false;
  ZcCmColor c;
  c.setRGB(red, green, blue);
  // The colour keeps the names in the caller's spelling; only the key is put in upper case.
  if (c.setNames(colorName, bookName) != Zcad::eOk) return false;
  Books& b = TheBooks();
  std::lock_guard<std::mutex> guard(b.lock);
  // Adding the same pair again replaces the earlier colour.
  b.colors[{Upper(bookName), Upper(colorName)}] = c;
  return true;
}

void ClearColorBooks() {
  Books& b = TheBooks();
  std::lock_guard<std::mutex> guard(b.lock);
  b.colors.clear();
}

}  // namespace kxp
