// A drawing prepared for object data: the module loaded, the drawing root
// laid out, the "General" -> "General_Object_Data" nodes made, and helpers
// to make property sets, entities and to open objects for a scope.
#pragma once

#include <cstddef>
#include <memory>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStObjectDataManager.h>

#include <dbent/Line.h>
#include <toolkit/KxUtDatabase.h>

#include "AppearanceTestSupport.h"
#include "StoragePeek.h"

namespace odtest {

// Opens an object for the scope of the variable.
template <class T>
class Open {
public:
  explicit Open(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForWrite, bool erased = false) {
    EXPECT_EQ(zcdbOpenObject(obj, id, mode, erased), Zcad::eOk);
  }
  ~Open() {
    if (obj != nullptr) obj->close();
  }
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  T* operator->() const { return obj; }
  T* get() const { return obj; }
  T* obj = nullptr;
};

// A database made in one static block: a drawing closed and another opened
// get the same address. (Never more than one alive at a time.)
class SharedBlockDatabase : public ZcDbDatabase {
public:
  using ZcDbDatabase::ZcDbDatabase;
  static void* operator new(std::size_t) {
    alignas(std::max_align_t) static unsigned char block[sizeof(ZcDbDatabase) + 64];
    static_assert(sizeof(SharedBlockDatabase) <= sizeof(block));
    return block;
  }
  static void operator delete(void*) noexcept {}
};

class ObjectDataFixture : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    doc = sttest::OpenDrawing();
    db = doc->database();
    sttest::SendToModule(kLoadDwgMsg);
    MakeRoot();
  }
  void TearDown() override {
    sttest::ModuleFixture::TearDown();
  }

  // Closes the drawings and opens a new one, loaded by the module, whose
  // database always lives in one and the same block: each drawing opened so
  // is another database at the address of the one before.
  ZcDbDatabase* OpenAtTheSharedAddress() {
    sttest::CloseDrawings();
    doc = sttest::OpenDatabase(std::unique_ptr<ZcDbDatabase>(new SharedBlockDatabase(true)));
    db = doc->database();
    sttest::SendToModule(kLoadDwgMsg);
    return db;
  }

  void MakeRoot() {
    ZcDbObjectId general;
    {
      Open<KxDbTreeNode> styles(kxstGetStylesRoot(db));
      general = styles->create(CString(L"General"), CString(L"General"));
    }
    Open<KxDbTreeNode> node(general);
    root = node->create(CString(L"General_Object_Data"), CString(L"Object data"));
  }

  // A set with its storage, registered under the object-data root. The
  // properties are (kind, name) pairs.
  ZcDbObjectId AddSet(const wchar_t* name, std::initializer_list<std::pair<KxSt::DataPropertyType, const wchar_t*>> props,
                      int semantic = 0) {
    auto* set = new KxDbDataPropertySet(semantic);
    set->setName(CString(name));
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, set), Zcad::eOk);
    EXPECT_EQ(set->createStorage(), 1);
    for (const auto& [kind, prop] : props) EXPECT_NE(KxDbDataPropertySet::createProperty(kind, CString(prop), set), nullptr);
    set->close();
    Open<KxDbTreeNode> node(root);
    node->setAt(CString(name), id, true);
    return id;
  }

  ZcDbObjectId AddLine(double x = 0) {
    auto* line = new ZcDbLine(ZcGePoint3d(x, 0, 0), ZcGePoint3d(x + 10, 0, 0));
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(line, id, 1), Zcad::eOk);
    line->close();
    return id;
  }

  ZcDbObjectId StorageOf(const ZcDbObjectId& set) {
    Open<KxDbDataPropertySet> s(set, ZcDb::kForRead, true);
    return s->storageId();
  }

  std::vector<ZcDbObjectId> Users(const ZcDbObjectId& set) {
    Open<KxDbDataPropertySet> s(set, ZcDb::kForRead, true);
    ZcDbObjectIdArray ids;
    s->referenceEntityGetArray(ids);
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId root;
};

}  // namespace odtest
