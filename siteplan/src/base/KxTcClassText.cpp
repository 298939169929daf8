/*
 * Builds the application text of a class from its description, where the group picks both the
 * separator and the Latin or Cyrillic form of the maker's name.
 */
#include "KxTcClassText.h"

#include <primitives/KxObClassText.h>

const wchar_t* kxtcClassAppText(const wchar_t* description, KxTcClassGroup group) {
  // A group without a case below keeps the empty separator and takes the Cyrillic maker.
  const wchar_t* separator = L"";
  switch (group) {
    case KxTcClassGroup::kGeneralLabel: separator = L"\t\t\t\t\t\t"; break;
    case KxTcClassGroup::kTable: separator = L"                        "; break;  // 24 blanks
    case KxTcClassGroup::kObject: separator = L"\t"; break;
    case KxTcClassGroup::kEntity: separator = L"\t\t\t\t\t\t "; break;
  }
  const bool latin = group == KxTcClassGroup::kGeneralLabel || group == KxTcClassGroup::kTable;
  return kxob::classAppText({.module = L"KxSitePlanModel",
                             .description = description,
                             .separator = separator,
                             .maker = latin ? kxob::kMakerLatin : kxob::kMakerCyrillic});
}
