/*
 * Builds a class's registration text from its description and one module name.
 */
#include "KxPfClassText.h"

#include <primitives/KxObClassText.h>

const wchar_t* kxpfClassAppText(const wchar_t* description) {
  return kxob::classAppText({.module = L"KxProfileModel", .description = description, .separator = L"\t\t\t\t\t\t"});
}
