#include "KxCvClassText.h"

#include <primitives/KxObClassText.h>

const wchar_t* kxcvClassAppText(const wchar_t* description, KxCvClassGroup group) {
  // Each separator ends with the blank that stands before the bar, except
  // the settings' single tab.
  const wchar_t* separator = L" ";
  switch (group) {
    case KxCvClassGroup::kEntity: separator = L"\t\t\t\t\t\t "; break;
    case KxCvClassGroup::kSettings: separator = L"\t"; break;
    case KxCvClassGroup::kTable: separator = L"                         "; break;  // 25 blanks
  }
  return kxob::classAppText({.module = L"KxUrbanModel", .description = description, .separator = separator});
}
