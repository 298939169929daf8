// Partial undo records mixed with whole states: cancel and the undo of a
// group give back the exact filed bytes of before, whatever the mix and the
// order of partial edits, whole-state edits and erasures; an open that
// changes only through partial records files no whole state.
#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/UndoController.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestObjects.h"

// A test object with a list of numbers that it changes one item at a time,
// filing a partial undo record of each change; the fields of its base
// change through whole states.
class KxTestPartialList : public KxTestObject {
public:
  ZCRX_DECLARE_MEMBERS(KxTestPartialList);

  enum Op : std::int16_t { kAppended = 1, kSet = 2, kRemoved = 3 };

  void append(double v) {
    assertWriteEnabled(false, true);
    if (ZcDbDwgFiler* f = undoFiler()) {
      f->writeAddress(desc());
      f->writeInt16(kAppended);
    }
    mItems.push_back(v);
  }
  void setAt(int i, double v) {
    assertWriteEnabled(false, true);
    fileItem(kSet, i);
    mItems[static_cast<std::size_t>(i)] = v;
  }
  void removeAt(int i) {
    assertWriteEnabled(false, true);
    fileItem(kRemoved, i);
    mItems.erase(mItems.begin() + i);
  }
  int count() const {
    assertReadEnabled();
    return static_cast<int>(mItems.size());
  }

  // Whole states written for undo and cancel, and partial records put back.
  mutable int wholeUndoWrites = 0;
  int partialUndos = 0;

  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) override {
    if (classObj != desc()) return KxTestObject::applyPartialUndo(filer, classObj);
    assertWriteEnabled(false, true);
    ++partialUndos;
    std::int16_t op = 0;
    std::int32_t at = 0;
    double v = 0.0;
    filer->readInt16(&op);
    if (op != kAppended) {
      filer->readInt32(&at);
      filer->readDouble(&v);
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    const auto pos = mItems.begin() + at;
    switch (op) {
      case kAppended: mItems.pop_back(); break;
      case kSet: *pos = v; break;
      case kRemoved: mItems.insert(pos, v); break;
      default: return Zcad::eInvalidInput;
    }
    return Zcad::eOk;
  }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    if (filer->filerType() == ZcDb::kUndoFiler) ++wholeUndoWrites;
    Zcad::ErrorStatus es = KxTestObject::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeUInt32(static_cast<std::uint32_t>(mItems.size()));
    for (double v : mItems) filer->writeDouble(v);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    assertWriteEnabled();
    Zcad::ErrorStatus es = KxTestObject::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    std::uint32_t n = 0;
    filer->readUInt32(&n);
    std::vector<double> items(n);
    for (double& v : items) filer->readDouble(&v);
    if (filer->filerStatus() == Zcad::eOk) mItems = std::move(items);
    return filer->filerStatus();
  }

private:
  void fileItem(Op op, int i) {
    if (ZcDbDwgFiler* f = undoFiler()) {
      f->writeAddress(desc());
      f->writeInt16(op);
      f->writeInt32(i);
      f->writeDouble(mItems[static_cast<std::size_t>(i)]);
    }
  }
  std::vector<double> mItems;
};

ZCRX_DXF_DEFINE_MEMBERS(KxTestPartialList, L"KxTestObject", 33, 4, 0, L"KXTESTPARTIALLIST", L"kx tests")

namespace {

std::vector<std::uint8_t> PartialListBytes(ZcDbObjectId id) {
  ZcDbObject* obj = nullptr;
  EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead, true), Zcad::eOk);
  if (obj == nullptr) return {};
  kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler, obj->database());
  filer.writeBool(obj->isErased());
  obj->dwgOutFields(&filer);
  obj->close();
  return filer.buffer();
}

// One edit of a script: a appends, s sets item 1, r removes item 0, v sets
// the base's value (a whole state), e erases.
void PartialListEdit(KxTestPartialList* list, char op, int step) {
  switch (op) {
    case 'a': list->append(100.0 + step); break;
    case 's': list->setAt(1, -step - 0.5); break;
    case 'r': list->removeAt(0); break;
    case 'v': list->setValue(1000 + step); break;
    case 'e': ASSERT_EQ(list->erase(), Zcad::eOk); break;
    default: FAIL() << op;
  }
}

class PartialUndoTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxtest::RegisterTestClasses();
    KxTestPartialList::rxInit();
    auto* list = new KxTestPartialList();
    list->setValue(7);
    list->setText(L"список");
    for (double v : {1.0, 2.0, 3.0}) list->append(v);
    ASSERT_EQ(db.addZcDbObject(id, list), Zcad::eOk);
    list->close();
    db.undoController().clear();
  }
  KxTestPartialList* openList() {
    KxTestPartialList* list = nullptr;
    EXPECT_EQ(zcdbOpenObject(list, id, ZcDb::kForWrite, true), Zcad::eOk);
    return list;
  }
  // The edits of the script, all in one write open (left open).
  KxTestPartialList* editInOneOpen(const std::string& script) {
    KxTestPartialList* list = openList();
    for (std::size_t i = 0; i < script.size(); ++i) PartialListEdit(list, script[i], static_cast<int>(i));
    return list;
  }
  // The edits of the script, one write open each.
  void editOpenPerEdit(const std::string& script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
      KxTestPartialList* list = openList();
      PartialListEdit(list, script[i], static_cast<int>(i));
      list->close();
    }
  }

  ZcDbDatabase db;
  ZcDbObjectId id;
};

// Partial records alone, a whole state alone, and both in every order, with
// an erasure among them.
const char* const kPartialScripts[] = {"a", "sar", "v", "av", "va", "savra", "rvesa", "aavss"};

TEST_F(PartialUndoTest, CancelGivesBackTheBytesOfTheOpen) {
  for (bool recording : {true, false}) {
    db.disableUndoRecording(!recording);
    for (const char* script : kPartialScripts) {
      const std::vector<std::uint8_t> before = PartialListBytes(id);
      KxTestPartialList* list = editInOneOpen(script);
      ASSERT_EQ(list->cancel(), Zcad::eOk);
      EXPECT_EQ(PartialListBytes(id), before) << script << (recording ? " recording" : "");
    }
    // A cancelled open leaves nothing to undo.
    EXPECT_FALSE(db.undoController().undoLastGroup());
  }
  db.disableUndoRecording(false);
}

TEST_F(PartialUndoTest, UndoOfAGroupGivesBackTheBytesBeforeIt) {
  kxp::UndoController& undo = db.undoController();
  for (bool openPerEdit : {true, false}) {
    for (const char* script : kPartialScripts) {
      const std::vector<std::uint8_t> before = PartialListBytes(id);
      undo.startUndoGroup();
      if (openPerEdit) editOpenPerEdit(script);
      else editInOneOpen(script)->close();
      undo.endUndoGroup();
      ASSERT_NE(PartialListBytes(id), before) << script;
      ASSERT_TRUE(undo.undoLastGroup()) << script;
      EXPECT_EQ(PartialListBytes(id), before) << script << (openPerEdit ? " open per edit" : " one open");
    }
  }
}

// Groups undone one after the other each give back their own start; a
// nested group joins the one around it.
TEST_F(PartialUndoTest, SuccessiveAndNestedGroupsComeBackInTurn) {
  kxp::UndoController& undo = db.undoController();
  std::vector<std::vector<std::uint8_t>> states{PartialListBytes(id)};
  for (const char* script : {"aa", "sv", "ras"}) {
    undo.startUndoGroup();
    editOpenPerEdit(script);
    undo.startUndoGroup();
    editOpenPerEdit("as");
    undo.endUndoGroup();
    undo.endUndoGroup();
    states.push_back(PartialListBytes(id));
  }
  EXPECT_EQ(undo.numGroups(), 3);
  for (std::size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_EQ(PartialListBytes(id), states[k - 1]) << "group " << k;
  }
  EXPECT_FALSE(undo.undoLastGroup());
}

// A cancelled open within a group takes its records out of the group: the
// undo then does not take back its changes a second time.
TEST_F(PartialUndoTest, CancelWithinAGroupLeavesTheGroupConsistent) {
  kxp::UndoController& undo = db.undoController();
  for (const char* cancelled : {"ar", "sva", "vs"}) {
    const std::vector<std::uint8_t> before = PartialListBytes(id);
    undo.startUndoGroup();
    editOpenPerEdit("sa");
    const std::vector<std::uint8_t> kept = PartialListBytes(id);
    ASSERT_EQ(editInOneOpen(cancelled)->cancel(), Zcad::eOk);
    EXPECT_EQ(PartialListBytes(id), kept) << cancelled;
    editOpenPerEdit("r");
    undo.endUndoGroup();
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_EQ(PartialListBytes(id), before) << cancelled;
  }
}

// An object added in the group is removed by the undo; its partial
// records are not kept and not replayed.
TEST_F(PartialUndoTest, ObjectNewInTheGroupIsRemovedWithoutReplay) {
  kxp::UndoController& undo = db.undoController();
  undo.startUndoGroup();
  auto* fresh = new KxTestPartialList();
  ZcDbObjectId freshId;
  ASSERT_EQ(db.addZcDbObject(freshId, fresh), Zcad::eOk);
  fresh->append(1.0);
  fresh->close();
  KxTestPartialList* list = nullptr;
  ASSERT_EQ(zcdbOpenObject(list, freshId, ZcDb::kForWrite), Zcad::eOk);
  list->append(2.0);
  list->setAt(0, 5.0);
  list->close();
  undo.endUndoGroup();
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_TRUE(freshId.isErased());
  EXPECT_EQ(fresh->partialUndos, 0);
  EXPECT_EQ(fresh->wholeUndoWrites, 0);
}

// The cost of an edit: partial edits file no whole state, in an open of
// their own or in a group; a whole-state edit files one per open.
TEST_F(PartialUndoTest, PartialEditsFileNoWholeState) {
  kxp::UndoController& undo = db.undoController();
  KxTestPartialList* list = openList();
  const int start = list->wholeUndoWrites;
  list->close();
  for (int i = 0; i < 5; ++i) {
    undo.startUndoGroup();
    editOpenPerEdit("asr");
    undo.endUndoGroup();
  }
  list = editInOneOpen("aas");
  list->close();
  EXPECT_EQ(list->wholeUndoWrites, start);
  list = editInOneOpen("avva");
  list->close();
  EXPECT_EQ(list->wholeUndoWrites, start + 1);
  // An open that changes nothing files nothing.
  openList()->close();
  EXPECT_EQ(list->wholeUndoWrites, start + 1);
}

// Reading a drawing makes each object writable for its read alone: that
// files no whole state, and a later open cancels to the state read.
TEST_F(PartialUndoTest, ReadingADrawingFilesNoWholeState) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "kxpartial-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::wstring path = (dir / "list.kxd").wstring();
  ASSERT_EQ(db.saveAs(path.c_str()), Zcad::eOk);
  const std::vector<std::uint8_t> saved = PartialListBytes(id);
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(loaded.readDwgFile(path.c_str()), Zcad::eOk);
    ZcDbObjectId readId;
    ASSERT_EQ(loaded.getZcDbObjectId(readId, false, id.handle()), Zcad::eOk);
    KxTestPartialList* list = nullptr;
    ASSERT_EQ(zcdbOpenObject(list, readId, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(list->wholeUndoWrites, 0);
    const std::vector<std::uint8_t> read = [&] {
      kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler, &loaded);
      filer.writeBool(false);
      list->dwgOutFields(&filer);
      return filer.buffer();
    }();
    list->append(4.0);
    list->setValue(8);
    ASSERT_EQ(list->cancel(), Zcad::eOk);
    EXPECT_EQ(PartialListBytes(readId), read);
    EXPECT_EQ(read.size(), saved.size());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
