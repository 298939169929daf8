// Drawings damaged on disk: an entry of the project tree or of the style
// tree that was erased or holds an object of another class, label styles
// that own each other. The drawing is saved with the damage and read back;
// what the module then asks of it passes the damage over and the session
// goes on. Also a nested label style whose outer style was erased.
#include "KxAgExports.h"
#include "KxAgStyleManager.h"
#include "KxDbAlignment.h"
#include "KxDbSettingsAlignment.h"
#include "KxDbTableDataAlignmentEntity.h"

#include "AlignmentTestSupport.h"
#include "TableTestAlignment.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

const GUID kDdProject = {0x5a5e0d11, 0x33, 0x44, {8, 7, 6, 5, 4, 3, 2, 1}};

// How a drawing comes back from its file: opened in the host (its load
// handlers run and may repair what they can) or read aside into a database
// that no document shows.
enum class DdBack { kOpened, kAside };

// What is put in place of a tree entry before the drawing is saved.
enum class DdDamage { kErased, kOtherClass };

const char* DdDamageName(DdDamage d) { return d == DdDamage::kErased ? "erased" : "another class"; }

// The abort message, printed for a failed expectation (ASCII only).
std::string DdAbortText(const std::optional<CString>& stop) {
  std::string text;
  if (stop)
    for (const wchar_t* p = stop->GetString(); *p != 0; ++p) text += *p < 128 ? static_cast<char>(*p) : '?';
  return text;
}

class DamagedDrawing : public agkit::ModuleFixture {
protected:
  std::filesystem::path m_file;
  std::unique_ptr<ZcDbDatabase> m_aside;

  void SetUp() override {
    kxutSetProjectData(1, kDdProject);
    agkit::ModuleFixture::SetUp();
    m_file = std::filesystem::temp_directory_path() /
             ("kx_alignment_damage_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  }
  void TearDown() override {
    m_aside.reset();
    agkit::CloseDrawings();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
    agkit::ModuleFixture::TearDown();
    kxutSetProjectData(0, GUID_NULL);
  }

  KxAgStyleManager& styles() { return *kxagStyleManager(); }
  KxAgObjectManager& objects() { return *kxagObjectManager(); }

  // Saves the drawing, closes every drawing and reads the file back.
  ZcDbDatabase* SaveAndReadBack(ZcDbDatabase* db, DdBack back) {
    EXPECT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
    agkit::CloseDrawings();
    auto read = std::make_unique<ZcDbDatabase>(false);
    EXPECT_EQ(read->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
    if (back == DdBack::kAside) {
      m_aside = std::move(read);
      return m_aside.get();
    }
    return agkit::OpenDatabase(std::move(read))->database();
  }

  // The id that an object of the saved drawing (known by its handle, taken
  // before the save) has in the drawing read back.
  static ZcDbObjectId IdIn(ZcDbDatabase* db, const ZcDbHandle& handle) {
    ZcDbObjectId id;
    EXPECT_EQ(db->getZcDbObjectId(id, false, handle), Zcad::eOk);
    return id;
  }

  // Damages the entry `key` of a tree node: its object is erased, or it is
  // replaced by an owned object of another class.
  static void DamageNodeEntry(const ZcDbObjectId& nodeId, const wchar_t* key, DdDamage damage) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
    const ZcDbObjectId old = node->at(CString(key));
    ASSERT_FALSE(old.isNull());
    if (damage == DdDamage::kOtherClass) {
      node->remove(CString(key));
      auto* added = new ZcDbXrecord();
      ZcDbObjectId other;
      ASSERT_EQ(node->database()->addZcDbObject(other, added), Zcad::eOk);
      added->close();
      node->setAt(CString(key), other, true);
    }
    node->close();
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, old, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }

  // Damages the entry `key` of a dictionary in the same two ways.
  static void DamageDictionaryEntry(const ZcDbObjectId& dictId, const wchar_t* key, DdDamage damage) {
    ZcDbDictionary* dict = nullptr;
    ASSERT_EQ(zcdbOpenObject(dict, dictId, ZcDb::kForWrite), Zcad::eOk);
    ZcDbObjectId old;
    ASSERT_EQ(dict->getAt(key, old), Zcad::eOk);
    if (damage == DdDamage::kOtherClass) {
      // Replacing the entry erases the object it held.
      auto* other = new ZcDbXrecord();
      ZcDbObjectId otherId;
      ASSERT_EQ(dict->setAt(key, other, otherId), Zcad::eOk);
      other->close();
      dict->close();
      return;
    }
    dict->close();
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, old, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }

  // A numbered alignment appended to the working drawing's model space.
  static ZcDbObjectId AddNumberedAlignment(int number) {
    auto* a = new KxDbAlignment();
    agkit::RoadPlan(a->plan());
    a->setNumber(number);
    a->setHasProject(1);
    a->setProjectGUID(kDdProject);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
    if (!id.isNull()) a->close();
    return id;
  }
};

// --- the settings object ---

// A settings entry whose object was erased (the drawing read aside: opening
// it in the host makes a new one) or holds an object of another class (the
// host's load keeps it): the writers that need the settings object, the
// default style and the captions of the alignment tables pass it over.
TEST_F(DamagedDrawing, SettingsThatDoNotOpen) {
  struct Case {
    DdDamage damage;
    DdBack back;
  };
  for (const Case c : {Case{DdDamage::kErased, DdBack::kAside}, Case{DdDamage::kOtherClass, DdBack::kOpened},
                       Case{DdDamage::kOtherClass, DdBack::kAside}}) {
    SCOPED_TRACE(std::string(DdDamageName(c.damage)) + (c.back == DdBack::kAside ? ", read aside" : ", opened"));
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    const ZcDbHandle alignmentHandle = agkit::AddTableAlignment(0.5, 50.0).handle();
    DamageNodeEntry(styles().alignmentRoot(db), KxAgStyleManager::kNodeKey_Alignment_Settings, c.damage);
    ZcDbDatabase* back = SaveAndReadBack(db, c.back);
    const ZcDbObjectId alignment = IdIn(back, alignmentHandle);

    const std::function<void()> writers[] = {
        [&] { objects().setUseCurrentAlignment(1, back); },
        [&] { objects().setUseCurrentProfile(1, back); },
        [&] { objects().setCurrentAlignment(alignment, back); },
    };
    for (const auto& write : writers) {
      const std::optional<CString> stop = kxp::testing::CaptureAbort(write);
      EXPECT_FALSE(stop.has_value()) << DdAbortText(stop);
    }
    // The readers give their fallbacks.
    EXPECT_EQ(objects().useCurrentAlignment(back), 0);
    EXPECT_EQ(objects().useCurrentProfile(back), 0);
    EXPECT_TRUE(objects().currentAlignment(back).isNull());

    ZcDbObjectId found = alignment;
    const std::optional<CString> stopDefault =
        kxp::testing::CaptureAbort([&] { found = styles().styleDefault(KxAg::kStyleLabelPI, back); });
    EXPECT_FALSE(stopDefault.has_value()) << DdAbortText(stopDefault);
    EXPECT_TRUE(found.isNull());

    // The setting-out table takes the default captions.
    KxDbTableDataAlignmentEntity table;
    table.setAlignmentId(alignment);
    int started = 0;
    const std::optional<CString> stopTable =
        kxp::testing::CaptureAbort([&] { started = table.startCreateTable(nullptr); });
    EXPECT_FALSE(stopTable.has_value()) << DdAbortText(stopTable);
    ASSERT_EQ(started, 1);
    const auto& rows = KxDbTableDataAlignmentEntity::feature_table_data;
    ASSERT_EQ(rows.length(), 4);
    EXPECT_EQ(rows[0].pointType, CString(L"НП"));
    EXPECT_EQ(rows[1].pointType, CString(L"КП (НКК)"));
    EXPECT_EQ(rows[3].pointType, CString(L"КП"));
    table.finishCreateTable(nullptr);
    m_aside.reset();
    agkit::CloseDrawings();
  }
}

// --- the project tree ---

// The project's alignment root replaced by an object of another class (an
// erased root is made anew when the drawing opens): a numbered alignment
// added to the drawing stays in the drawing, unfiled, and lookups by its
// number find nothing.
TEST_F(DamagedDrawing, AlignmentRootOfAnotherClass) {
  {
    const DdDamage damage = DdDamage::kOtherClass;
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    const ZcDbObjectId project = objects().projectRoot(kDdProject, db);
    ASSERT_FALSE(project.isNull());
    DamageDictionaryEntry(project, L"Alignment_Root", damage);
    ZcDbDatabase* back = SaveAndReadBack(db, DdBack::kOpened);
    ZcDbObjectId added;
    const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { added = AddNumberedAlignment(5); });
    EXPECT_FALSE(stop.has_value()) << DdAbortText(stop);
    EXPECT_FALSE(added.isNull());
    EXPECT_EQ(objects().objectType(added), KxAg::kObjectAlignment);
    EXPECT_TRUE(objects().alignmentId(5, back).isNull());
    agkit::CloseDrawings();
  }
}

// --- the style tree ---

// A style folder, or the label folder above it, erased or replaced by an
// object of another class: the lookups below it find nothing.
TEST_F(DamagedDrawing, StyleFoldersThatDoNotOpen) {
  struct Case {
    KxAg::StyleType parent;  // the folder whose entry is damaged
    const wchar_t* key;
    DdDamage damage;
  };
  const Case cases[] = {
      {KxAg::kStyleAlignmentRoot, KxAgStyleManager::kNodeKey_Alignment_Label_Styles, DdDamage::kOtherClass},
      {KxAg::kStyleAlignmentRoot, KxAgStyleManager::kNodeKey_Alignment_Label_Styles, DdDamage::kErased},
      {KxAg::kStyleLabelFolder, KxAgStyleManager::kNodeKey_Alignment_Label_PI, DdDamage::kOtherClass},
      {KxAg::kStyleLabelFolder, KxAgStyleManager::kNodeKey_Alignment_Label_PI, DdDamage::kErased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DdDamageName(c.damage)) + (c.parent == KxAg::kStyleLabelFolder ? " PI folder" : " label folder"));
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    DamageNodeEntry(styles().styleRoot(c.parent, db), c.key, c.damage);
    ZcDbDatabase* back = SaveAndReadBack(db, DdBack::kOpened);
    ZcDbObjectId standard = styles().root(back), named = standard, storage = standard;
    const std::optional<CString> stop = kxp::testing::CaptureAbort([&] {
      styles().styleRoot(KxAg::kStyleLabelPI, back);
      standard = styles().styleStandard(KxAg::kStyleLabelPI, back);
      named = styles().styleByName(KxAg::kStyleLabelPI, CString(KxAgStyleManager::s_strNameStandard), back);
      storage = styles().styleExpressionStorage(KxAg::kStyleLabelPI, back);
    });
    EXPECT_FALSE(stop.has_value()) << DdAbortText(stop);
    EXPECT_TRUE(standard.isNull());
    EXPECT_TRUE(named.isNull());
    EXPECT_TRUE(storage.isNull());
    // The folders beside the damaged one are still found.
    EXPECT_FALSE(styles().styleStandard(KxAg::kStyleAlignmentObject, back).isNull());
    agkit::CloseDrawings();
  }
}

// A label style that names itself as its owner, or two label styles that
// name each other: asking their kind ends, with 0.
TEST_F(DamagedDrawing, LabelStylesOwnedInACircle) {
  for (const int length : {1, 2}) {
    SCOPED_TRACE(length);
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    const ZcDbObjectId first = styles().styleStandard(KxAg::kStyleLabelPI, db);
    const ZcDbObjectId second = styles().styleStandard(KxAg::kStyleLabelStation, db);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const ZcDbObjectId owners[2] = {length == 1 ? first : second, first};
    const ZcDbObjectId styleIds[2] = {first, second};
    for (int i = 0; i < length; ++i) {
      KxDbLabelStyle* style = nullptr;
      ASSERT_EQ(zcdbOpenObject(style, styleIds[i], ZcDb::kForWrite), Zcad::eOk);
      style->setOwnerId(owners[i]);
      style->close();
    }
    const ZcDbHandle handle = first.handle();
    ZcDbDatabase* back = SaveAndReadBack(db, DdBack::kAside);
    EXPECT_EQ(styles().styleType(IdIn(back, handle)), KxAg::kStyleUnknown);
    m_aside.reset();
  }
}

// A label style nested in another has the kind of the outer one. When the
// outer style is erased (its nested styles stay), the nested style's owner
// no longer opens: its kind is 0. (A drawing saved then files the owner
// null, which gives 0 as well.)
TEST_F(DamagedDrawing, NestedLabelStyleWhoseOwnerIsErased) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId outer = styles().styleStandard(KxAg::kStyleLabelPI, db);
  ASSERT_FALSE(outer.isNull());
  KxDbLabelStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, outer, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId nested = style->create(CString(L"Вложенный"));
  style->close();
  ASSERT_FALSE(nested.isNull());
  EXPECT_EQ(styles().styleType(nested), KxAg::kStyleLabelPI);

  ASSERT_EQ(zcdbOpenObject(style, outer, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(style->erase(), Zcad::eOk);
  style->close();
  KxAg::StyleType type = KxAg::kStyleLabelPI;
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { type = styles().styleType(nested); });
  EXPECT_FALSE(stop.has_value()) << DdAbortText(stop);
  EXPECT_EQ(type, KxAg::kStyleUnknown);
}

}  // namespace
