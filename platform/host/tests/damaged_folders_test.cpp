// Drawings whose style or object folders are damaged: a folder (a tree node
// of the drawing's style and object trees) that names, under the key of one
// of its folders, an object of another class. Every module looks into its
// branch of those trees when a drawing opens; such a drawing, damaged or
// written by another program, must open without stopping the host.
//
// The drawing is a new one that every deliverable module filled with its
// branches; one drawing is made for each folder of those trees in turn, its
// parent's entry turned to name an object of another class, saved, read back
// and opened as the host opens a drawing, then saved again and exported.
//
// The modules are loaded from the folder that KX_FOLDERS_MODULES names
// (CTest sets it; without it the test is skipped).
#include <host/ModuleCatalog.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>
#include <rx/Abort.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include "ScenarioModules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kNodeClass = L"KxDbTreeNode";

// The stops of the host while a drawing opens.
std::vector<std::string> gStops;

bool IsNode(const ZcDbObject* obj) {
  return obj != nullptr && obj->isA() != nullptr && std::wstring(obj->isA()->name()) == kNodeClass;
}

std::string HandleText(const ZcDbHandle& h) {
  wchar_t buffer[17] = {};
  h.getIntoAsciiBuffer(buffer);
  return kxp::WideToUtf8(buffer);
}

// A folder and one of its folders, by handle.
struct FolderEntry {
  ZcDbHandle parent, child;
};

// Every folder entry of the drawing: the folders that a folder owns.
std::vector<FolderEntry> FolderEntries(ZcDbDatabase& db) {
  std::vector<FolderEntry> out;
  std::vector<ZcDbObjectId> nodes;
  const std::uint64_t seed = db.handseed().value();
  for (std::uint64_t h = 1; h < seed; ++h) {
    ZcDbObjectId id;
    if (db.getZcDbObjectId(id, false, ZcDbHandle(h)) != Zcad::eOk || id.isErased()) continue;
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (IsNode(obj)) nodes.push_back(id);
    obj->close();
  }
  for (const ZcDbObjectId& id : nodes) {
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId owner = obj->ownerId();
    obj->close();
    ZcDbObject* parent = nullptr;
    if (owner.isNull() || zcdbOpenObject(parent, owner, ZcDb::kForRead) != Zcad::eOk) continue;
    if (IsNode(parent)) out.push_back({owner.handle(), id.handle()});
    parent->close();
  }
  return out;
}

// The drawing with the parent folder's entry of the child naming a new
// object of another class (an xrecord the parent owns) instead: the
// parent's record filed again with the child's id mapped to the xrecord's.
bool NameAnotherClass(ZcDbDatabase& db, const FolderEntry& entry) {
  ZcDbObjectId parentId, childId;
  if (db.getZcDbObjectId(parentId, false, entry.parent) != Zcad::eOk ||
      db.getZcDbObjectId(childId, false, entry.child) != Zcad::eOk)
    return false;
  auto* other = new ZcDbXrecord();
  ZcDbObjectId otherId;
  if (db.addZcDbObject(otherId, other) != Zcad::eOk) {
    delete other;
    return false;
  }
  other->setOwnerId(parentId);
  other->close();
  ZcDbObject* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return false;
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  bool ok = parent->dwgOutFields(&out) == Zcad::eOk;
  ZcDbIdMapping map;
  map.assign(ZcDbIdPair(childId, otherId, true));
  kxp::MemoryDwgFiler in(out.data(), out.size(), ZcDb::kFileFiler, &db);
  in.setIdMapping(&map);
  ok = ok && parent->dwgInFields(&in) == Zcad::eOk;
  parent->close();
  return ok;
}

class DamagedFolders : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_loaded = kxtest::LoadScenarioModules("KX_FOLDERS_MODULES", "KX_FOLDERS_MODULES");
  }
  static void TearDownTestSuite() {
    if (!s_loaded) return;
    kxtest::UnloadScenarioModules();
    s_loaded = false;
  }
  static bool s_loaded;
};
bool DamagedFolders::s_loaded = false;

// Opens a drawing read from bytes as the host does, then saves and exports
// it; the abort hook turns a stop of the host into an exception.
void OpenSaveExport(const std::vector<std::uint8_t>& bytes, const fs::path& dxf) {
  auto db = std::make_unique<ZcDbDatabase>(false);
  ASSERT_EQ(kxp::ReadDrawingBytes(*db, bytes.data(), bytes.size()), Zcad::eOk)
      << kxp::WideToUtf8(kxp::LastDrawingReadMessage());
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db), L"damaged.kxd");
  ASSERT_NE(doc, nullptr);
  struct Closer {
    ZcApDocument* doc;
    bool locked = false;
    ~Closer() {
      if (locked) zcDocManager->unlockDocument(doc);
      zcDocManager->closeDocument(doc);
    }
  } closer{doc};
  ASSERT_EQ(zcDocManager->setCurDocument(doc, ZcAp::kNone, true), Zcad::eOk);
  closer.locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  std::vector<std::uint8_t> saved;
  EXPECT_EQ(kxp::WriteDrawingBytes(*doc->database(), saved), Zcad::eOk);
  EXPECT_EQ(kxp::DxfOut(*doc->database(), kxp::Utf8ToWide(dxf.string()).c_str()), Zcad::eOk);
}

TEST_F(DamagedFolders, AFolderNamingAnObjectOfAnotherClassNeverStopsTheHost) {
  if (!s_loaded) GTEST_SKIP() << "KX_FOLDERS_MODULES names the module folder";
  const fs::path scratch = fs::temp_directory_path() / ("kx-folders-" + std::to_string(::getpid()));
  fs::create_directories(scratch);

  // A new drawing with every module's branches.
  std::vector<std::uint8_t> base;
  {
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true), nullptr);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(zcDocManager->setCurDocument(doc, ZcAp::kNone, true), Zcad::eOk);
    ASSERT_EQ(kxp::WriteDrawingBytes(*doc->database(), base, kxp::DrawingPacking::kStored), Zcad::eOk);
    zcDocManager->closeDocument(doc);
  }
  std::vector<FolderEntry> entries;
  {
    ZcDbDatabase db(false);
    ASSERT_EQ(kxp::ReadDrawingBytes(db, base.data(), base.size()), Zcad::eOk);
    entries = FolderEntries(db);
  }
  // The style trees of the modules, their object trees and the folders in
  // them: a few hundred.
  ASSERT_GT(entries.size(), 100u);

  // A stop is noted before it unwinds: the host turns an exception that
  // leaves a module's message handler into an error answer.
  const kxp::AbortHook previous = kxp::SetAbortHook([](const CString& m) {
    gStops.push_back(kxp::WideToUtf8(m.GetString()));
    throw kxp::AbortCalled(m);
  });
  int stops = 0;
  std::size_t tried = 0;
  for (const FolderEntry& entry : entries) {
    const std::string where = "folder " + HandleText(entry.parent) + ", entry " + HandleText(entry.child);
    SCOPED_TRACE(where);
    std::vector<std::uint8_t> damaged;
    {
      ZcDbDatabase db(false);
      ASSERT_EQ(kxp::ReadDrawingBytes(db, base.data(), base.size()), Zcad::eOk);
      ASSERT_TRUE(NameAnotherClass(db, entry));
      ASSERT_EQ(kxp::WriteDrawingBytes(db, damaged), Zcad::eOk);
    }
    gStops.clear();
    try {
      OpenSaveExport(damaged, scratch / "damaged.dxf");
    } catch (const kxp::AbortCalled&) {
    }
    ++tried;
    if (!gStops.empty()) {
      ++stops;
      ADD_FAILURE() << where << " stopped the host: " << gStops.front();
    }
    if (stops >= 40) break;
  }
  std::printf("%zu damaged folders opened, %d stopped the host\n", tried, stops);
  kxp::SetAbortHook(previous);
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace
