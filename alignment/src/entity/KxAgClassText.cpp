/*
 * Builds the registration text for this module's classes: the caller's description, with fixed
 * module name.
 */
#include "KxAgClassText.h"

#include <primitives/KxObClassText.h>

const wchar_t* kxagClassAppText(const wchar_t* description) {
  return kxob::classAppText(
      {.module = L"KxAlignmentModel", .description = description, .separator = L"\t\t\t\t\t\t"});
}
