// Locale-independent case mapping, case-insensitive comparison and collation.
//
// Covered: ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic
// (including Ё/ё and the extended Cyrillic letters in pairs). Other
// characters map to themselves. The dotted/dotless Turkish i are left alone so
// that case-insensitive equality never depends on a language.
#include <mfc/CString.h>

namespace kxp {

namespace {

using U = std::make_unsigned_t<wchar_t>;

// Alternating upper/lower pairs: the upper letter has the parity `upperParity`.
bool inPairs(U c, U first, U last, U upperParity) { return c >= first && c <= last && (c & 1u) == upperParity; }

}  // namespace

// Tests the blocks in rising order and lets a character no range claims fall through unchanged.
// The offsets and pairs mirror those in ToLower, so a range added here needs its twin there.
wchar_t ToUpper(wchar_t ch) noexcept {
  U c = static_cast<U>(ch);
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<wchar_t>(c - 32) : ch;
  if (c < 0x100) {
    // The letters lie 32 above their capitals, so 0xE0 gives 0xC0. 0xF7 is the division sign, and
    // without the exclusion it would turn into the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    // The capital of this letter lies outside Latin-1, so the fixed offset can't reach it.
    if (c == 0xFF) return static_cast<wchar_t>(0x178);
    return ch;
  }
  if (c < 0x180) {
    // Capitals are even in these runs, so an odd letter steps down by one: 0x101 gives 0x100. The
    // second range starts at 0x133 to leave the dotless i, 0x131, alone.
    if (inPairs(c, 0x101, 0x12F, 1) || inPairs(c, 0x133, 0x137, 1) || inPairs(c, 0x14B, 0x177, 1))
      return static_cast<wchar_t>(c - 1);
    // The parity flips here because capitals are odd: 0x13A gives 0x139.
    if (inPairs(c, 0x13A, 0x148, 0) || inPairs(c, 0x17A, 0x17E, 0)) return static_cast<wchar_t>(c - 1);
    return ch;
  }
  if (c >= 0x370 && c < 0x400) {
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<wchar_t>(c - 32);
    // Both small sigmas share the capital 0x3A3, so lowering the result gives 0x3C3 and not the
    // final form back.
    if (c == 0x3C2) return static_cast<wchar_t>(0x3A3);
    if (c == 0x3AC) return static_cast<wchar_t>(0x386);
    if (c >= 0x3AD && c <= 0x3AF) return static_cast<wchar_t>(c - 37);
    if (c == 0x3CC) return static_cast<wchar_t>(0x38C);
    if (c == 0x3CD || c == 0x3CE) return static_cast<wchar_t>(c - 63);
    return ch;
  }
  if (c >= 0x400 && c < 0x530) {
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
    if (inPairs(c, 0x461, 0x481, 1) || inPairs(c, 0x48B, 0x4BF, 1) || inPairs(c, 0x4D1, 0x52F, 1))
      return static_cast<wchar_t>(c - 1);
    // Parity flips again in this run, since 0x4C0 stands before it and has its partner at the far
    // end, 0x4CF.
    if (inPairs(c, 0x4C2, 0x4CE, 0)) return static_cast<wchar_t>(c - 1);
    if (c == 0x4CF) return static_cast<wchar_t>(0x4C0);
  }
  return ch;
}

// The comparisons below fold through this function, so a change here also changes equality and
// sort order.
wchar_t ToLower(wchar_t ch) noexcept {
  U c = static_cast<U>(ch);
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<wchar_t>(c + 32) : ch;
  if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<wchar_t>(c + 32) : ch;
  if (c < 0x180) {
    if (inPairs(c, 0x100, 0x12E, 0) || inPairs(c, 0x132, 0x136, 0) || inPairs(c, 0x14A, 0x176, 0))
      return static_cast<wchar_t>(c + 1);
    if (inPairs(c, 0x139, 0x147, 1) || inPairs(c, 0x179, 0x17D, 1)) return static_cast<wchar_t>(c + 1);
    // This capital is even but lies past the last paired range above, and its small letter is back
    // in Latin-1.
    if (c == 0x178) return static_cast<wchar_t>(0xFF);
    return ch;
  }
  if (c >= 0x370 && c < 0x400) {
    // 0x3A2 is an unassigned code; adding 32 would wrongly make it the final sigma 0x3C2.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<wchar_t>(c + 32);
    if (c == 0x386) return static_cast<wchar_t>(0x3AC);
    if (c >= 0x388 && c <= 0x38A) return static_cast<wchar_t>(c + 37);
    if (c == 0x38C) return static_cast<wchar_t>(0x3CC);
    if (c == 0x38E || c == 0x38F) return static_cast<wchar_t>(c + 63);
    return ch;
  }
  if (c >= 0x400 && c < 0x530) {
    if (c >= 0x410 && c <= 0x42F) return static_cast<wchar_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 80);
    if (inPairs(c, 0x460, 0x480, 0) || inPairs(c, 0x48A, 0x4BE, 0) || inPairs(c, 0x4D0, 0x52E, 0))
      return static_cast<wchar_t>(c + 1);
    if (inPairs(c, 0x4C1, 0x4CD, 1)) return static_cast<wchar_t>(c + 1);
    if (c == 0x4C0) return static_cast<wchar_t>(0x4CF);
  }
  return ch;
}

// Compares folded code points one by one, and when one text is the start of the other the shorter
// sorts first. Lengths are explicit, so embedded zeros take part and no terminator is needed.
int CompareNoCase(const wchar_t* a, std::size_t na, const wchar_t* b, std::size_t nb) noexcept {
  std::size_t n = na < nb ? na : nb;
  for (std::size_t i = 0; i < n; ++i) {
    // The unsigned type keeps high code units above low ones where wchar_t is signed.
    U x = static_cast<U>(ToLower(a[i])), y = static_cast<U>(ToLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

namespace {

// Primary weight: the lower-case code point, doubled so that 'ё' can sit
// right after 'е' as in Russian dictionary order.
unsigned long long weight(wchar_t ch) {
  U c = static_cast<U>(ToLower(ch));
  // With doubled codes 0x435 weighs 2154, this letter 2155 and 0x436 weighs 2156. The test sees
  // the lowered character, so the capital 0x401 gets the same weight.
  if (c == 0x451) return 0x435ull * 2 + 1;
  return static_cast<unsigned long long>(c) * 2;
}

bool isUpper(wchar_t ch) { return ToLower(ch) != ch; }

}  // namespace

// Runs two passes: weights and length first, then case as a tie-breaker. Case must not decide
// earlier, or "Ab" against "aa" would be settled by its first letter.
int Collate(const wchar_t* a, std::size_t na, const wchar_t* b, std::size_t nb, bool ignoreCase) noexcept {
  std::size_t n = na < nb ? na : nb;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned long long x = weight(a[i]), y = weight(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Length outranks case, so "A" sorts before "ab".
  if (na != nb) return na < nb ? -1 : 1;
  if (ignoreCase) return 0;
  // Equal apart from case: lower case sorts first at the first difference.
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    bool ua = isUpper(a[i]), ub = isUpper(b[i]);
    if (ua != ub) return ua ? 1 : -1;
    return static_cast<U>(a[i]) < static_cast<U>(b[i]) ? -1 : 1;
  }
  return 0;
}

bool IsSpace(wchar_t ch) noexcept {
  U c = static_cast<U>(ch);
  // Zero and the other control characters outside 0x09 to 0x0D are not spaces.
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace kxp
