// The registration descriptions of the module's classes.
#include "KxVlTypes.h"

#include <primitives/KxObClassText.h>

namespace kxvl {

const wchar_t* classAppText(const wchar_t* description) {
  return kxob::classAppText({.module = L"KxEarthworkModel", .description = description, .separator = L"\t\t\t\t\t\t"});
}

}  // namespace kxvl
