/*
 * Converts text to a double; empty text, foreign characters or a doubled leading sign or point
 * return 0, leaving value untouched.
 */
#include "KxNtStrings.h"

#include <cwchar>

int kxobStrToDouble(const CString& text, double& value) {
  if (text.IsEmpty()) return 0;
  const wchar_t* s = text.GetString();
  for (const wchar_t* p = s; *p != L'\0'; ++p)
    if (std::wcschr(L"+-.0123456789", *p) == nullptr) return 0;
  if (text.GetLength() >= 2 && s[0] == s[1] && (s[0] == L'-' || s[0] == L'+' || s[0] == L'.')) return 0;
  value = std::wcstod(s, nullptr);
  return 1;
}
