/*
 * Wraps calls that go through one shared, replaceable table of links, answering a null id when a
 * link is unset or no database is given.
 */
#include "KxCrHooks.h"

#include <appearance/KxStStyleTree.h>
#include <db/HostApplicationServices.h>
#include <db/ObjectId.h>
#include <primitives/KxObClassText.h>

#include <string>

namespace kxcr {

// Built on first use, so a link can be set even while other files' statics are initialized.
Links& links() {
  static Links value;
  return value;
}

ZcDbDatabase* workingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

ZcDbObjectId styleInNode(int type, const wchar_t* name, ZcDbDatabase* db) {
  if (links().styleRoot == nullptr || db == nullptr) return ZcDbObjectId::kNull;
  return kxst::treeEntry(links().styleRoot(type, db), name);
}

ZcDbObjectId standardStyle(int type, ZcDbDatabase* db) {
  if (links().styleStandard == nullptr || db == nullptr) return ZcDbObjectId::kNull;
  return links().styleStandard(type, db);
}

// Statuses of a reference that leads nowhere or to another class; any other failure answers false.
bool isDrawingDamage(Zcad::ErrorStatus es) {
  return es == Zcad::eNullObjectId || es == Zcad::eUnknownHandle || es == Zcad::eWasErased ||
         es == Zcad::ePermanentlyErased || es == Zcad::eNotThatKindOfClass;
}

const wchar_t* classAppText(const wchar_t* module, const wchar_t* description, int tabs, bool blank) {
  // tabs must not be negative, as the cast would make it a huge length.
  const std::wstring gap = std::wstring(static_cast<std::size_t>(tabs), L'\t') + (blank ? L" " : L"");
  return kxob::classAppText({.module = module, .description = description, .separator = gap.c_str()});
}

}  // namespace kxcr
