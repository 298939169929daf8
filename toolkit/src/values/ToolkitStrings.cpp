#include "ToolkitStrings.h"

#include <mfc/CString.h>
#include <win/Module.h>

#include <map>
#include <string>
#include <vector>

namespace kxut {
namespace {

void Anchor() {}

// id -> text of every registered part; function-local so that it exists
// whichever static object asks first.
std::map<UINT, std::wstring>& Entries() {
  static std::map<UINT, std::wstring> entries;
  return entries;
}

void Publish() {
  std::vector<kxp::StringTableEntry> table;
  table.reserve(Entries().size());
  for (const auto& [id, text] : Entries()) table.push_back({id, text.c_str()});
  if (table.empty()) {
    kxp::UnregisterStringTable(ModuleInstance());
    return;
  }
  kxp::RegisterStringTable(ModuleInstance(), table.data(), table.size());
}

// The module's own strings (the layer-name message of the name check).
const kxp::StringTableEntry kStrings[] = {
    {141, L"Неправильный символ в имени слоя.\n\nСледующие символы являются недопустимыми:\n <>/\\\":?*|=`"},
};
const StringTablePart gOwnStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);

}  // namespace

HINSTANCE ModuleInstance() { return kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&Anchor)); }

StringTablePart::StringTablePart(const kxp::StringTableEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].text != nullptr) Entries()[entries[i].id] = entries[i].text;
  }
  Publish();
}

StringTablePart::~StringTablePart() { kxp::UnregisterStringTable(ModuleInstance()); }

}  // namespace kxut
