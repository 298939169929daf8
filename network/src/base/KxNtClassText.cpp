/*
 * Builds the application text of a class through kxob::classAppText, with a separator of six tabs
 * and an optional blank.
 */
#include "KxNtClassText.h"

#include <primitives/KxObClassText.h>

const wchar_t* kxntClassAppText(const wchar_t* description, bool blankBeforeBar, KxNtAppTextMaker maker) {
  return kxob::classAppText(
      {.module = L"KxUtilityModel",
       .description = description,
       .separator = blankBeforeBar ? L"\t\t\t\t\t\t " : L"\t\t\t\t\t\t",
       .maker = maker == KxNtAppTextMaker::kLatin ? kxob::kMakerLatin : kxob::kMakerCyrillic});
}
