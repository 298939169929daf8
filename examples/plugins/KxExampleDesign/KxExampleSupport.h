// What the example module's command files share: messages to the host,
// numbers and grades printed with a fixed number of decimals, the entities
// of a class found in model space, and the folder for the files a command
// makes from a drawing.
#pragma once

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace kxexample {

inline void Say(const std::wstring& text) { kxp::HostMessage(text); }

inline std::wstring Fixed(double v, int digits = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::wstring out;
  for (const char* p = buf; *p != '\0'; ++p) out.push_back(static_cast<wchar_t>(*p));
  return out;
}

// A grade in per cent with its sign: "+3.00%", or "+3.00 %" when spaced.
inline std::wstring Percent(double grade, bool spaced = false) {
  char buf[64];
  std::snprintf(buf, sizeof buf, spaced ? "%+.2f %%" : "%+.2f%%", grade * 100.0);
  std::wstring out;
  for (const char* p = buf; *p != '\0'; ++p) out.push_back(static_cast<wchar_t>(*p));
  return out;
}

// The model-space entities of a class (every entity for null), in drawing
// order; at most `limit` of them when it is above 0.
inline ZcDbObjectIdArray ModelSpaceEntities(ZcDbDatabase* db, ZcRxClass* cls, int limit = 0) {
  ZcDbObjectIdArray found;
  ZcDbObjectId spaceId;
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table) != Zcad::eOk) return found;
  table->getAt(ZcDbBlockTableRecord::kModelSpace, spaceId);
  table->close();
  ZcDbBlockTableRecord* space = nullptr;
  if (zcdbOpenObject(space, spaceId, ZcDb::kForRead) != Zcad::eOk) return found;
  ZcDbBlockTableRecordIterator* it = nullptr;
  if (space->newIterator(it) == Zcad::eOk) {
    for (; !it->done() && (limit <= 0 || found.length() < limit); it->step()) {
      ZcDbObjectId id;
      it->getEntityId(id);
      if (cls == nullptr || id.objectClass() == cls) found.append(id);
    }
    delete it;
  }
  space->close();
  return found;
}

// The first model-space entity of a class; null when there is none.
inline ZcDbObjectId FirstInModelSpace(ZcDbDatabase* db, ZcRxClass* cls) {
  const ZcDbObjectIdArray found = ModelSpaceEntities(db, cls, 1);
  return found.isEmpty() ? ZcDbObjectId() : found[0];
}

// Calls `visit` with every entity of model space opened for read.
template <class Visit>
void EachModelEntity(ZcDbDatabase* db, Visit visit) {
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return;
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbEntity* entity = nullptr;
    if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
    visit(entity);
    entity->close();
  }
  delete it;
  space->close();
}

// A path from text and back, through UTF-8 (the library's own conversion
// follows the locale, which may not take the text).
inline std::filesystem::path PathOf(const std::wstring& text) { return std::filesystem::path(kxp::WideToUtf8(text)); }
inline std::wstring WideOf(const std::filesystem::path& path) { return kxp::Utf8ToWide(path.native()); }

namespace files {
// Whether `inner` (a resolved path) is `folder` or lies below it.
inline bool Within(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  auto at = inner.begin();
  for (const std::filesystem::path& part : folder) {
    if (part.empty()) continue;
    if (at == inner.end() || *at != part) return false;
    ++at;
  }
  return true;
}
}  // namespace files

// The folder for the files a command makes from the drawing (a table, a
// workbook, a log): beside the drawing's file; but while the host keeps its
// outputs in one folder (a scenario's output folder), that folder when the
// drawing's file lies elsewhere (a drawing read from the scenario's folder),
// so that nothing is written outside it. Empty for a drawing without a file
// when the host keeps no such folder.
inline std::filesystem::path FolderForFiles(const ZcDbDatabase* db) {
  namespace fs = std::filesystem;
  const wchar_t* name = db != nullptr ? db->filename() : nullptr;
  fs::path beside;
  if (name != nullptr && *name != 0) {
    beside = PathOf(name).parent_path();
    if (beside.empty()) beside = ".";
  }
  const std::wstring& host = kxp::HostOutputFolder();
  if (host.empty()) return beside;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(PathOf(host), ec);
  if (!ec && !beside.empty()) {
    const fs::path here = fs::weakly_canonical(beside, ec);
    if (!ec && files::Within(here, root)) return beside;
  }
  return PathOf(host);
}

// Whether a file about to be written at `file` stays in the host's output
// folder (always, when the host keeps none): the file is no symbolic link
// and its folder, links followed, lies in the host's folder.
inline bool StaysInHostFolder(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::wstring& host = kxp::HostOutputFolder();
  if (host.empty()) return true;
  std::error_code ec;
  if (fs::is_symlink(file, ec)) return false;
  const fs::path root = fs::weakly_canonical(PathOf(host), ec);
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
  return !ec && files::Within(folder, root);
}

}  // namespace kxexample
