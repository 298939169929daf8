// DXF names of classes that differ only in letter case: the writer keeps the
// names as registered, the reader matches them exactly first and without
// regard to case only when nothing matches exactly.
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFile.h>
#include <db/Object.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <string>

// One integer, filed in DWG; no DXF groups of its own (the writer adds the
// filed state).
template <int Tag>
class KxCaseObject : public ZcDbObject {
public:
  int value = 0;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    if (Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
    filer->writeInt32(value);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    if (Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
    std::int32_t v = 0;
    filer->readInt32(&v);
    value = v;
    return filer->filerStatus();
  }
};

class KxCaseMixed : public KxCaseObject<1> {
public:
  ZCRX_DECLARE_MEMBERS(KxCaseMixed);
};
class KxCaseUpper : public KxCaseObject<2> {
public:
  ZCRX_DECLARE_MEMBERS(KxCaseUpper);
};
class KxCaseOnlyMixed : public KxCaseObject<3> {
public:
  ZCRX_DECLARE_MEMBERS(KxCaseOnlyMixed);
};

ZCRX_DXF_DEFINE_MEMBERS(KxCaseMixed, L"AcDbObject", 33, 4, 0, L"KxCaseName", L"kx tests")
ZCRX_DXF_DEFINE_MEMBERS(KxCaseUpper, L"AcDbObject", 33, 4, 0, L"KXCASENAME", L"kx tests")
ZCRX_DXF_DEFINE_MEMBERS(KxCaseOnlyMixed, L"AcDbObject", 33, 4, 0, L"KxCaseOnly", L"kx tests")

namespace {

template <class T>
ZcDbHandle AddCaseObject(ZcDbDatabase& db, int value) {
  auto* obj = new T();
  obj->value = value;
  ZcDbObjectId id;
  EXPECT_EQ(db.addZcDbObject(id, obj), Zcad::eOk);
  const ZcDbHandle handle = obj->objectId().handle();
  obj->close();
  return handle;
}

// The class and value of the object under a handle of a read drawing.
std::pair<ZcRxClass*, int> FindCaseObject(ZcDbDatabase& db, const ZcDbHandle& handle) {
  ZcDbObjectId id;
  if (db.getZcDbObjectId(id, false, handle) != Zcad::eOk) return {nullptr, -1};
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return {nullptr, -1};
  std::pair<ZcRxClass*, int> out{obj->isA(), -1};
  if (auto* a = KxCaseMixed::cast(obj)) out.second = a->value;
  if (auto* b = KxCaseUpper::cast(obj)) out.second = b->value;
  if (auto* c = KxCaseOnlyMixed::cast(obj)) out.second = c->value;
  obj->close();
  return out;
}

void ReplaceAllCaseNames(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

class DxfClassNames : public ::testing::Test {
protected:
  void SetUp() override {
    KxCaseMixed::rxInit();
    KxCaseUpper::rxInit();
    KxCaseOnlyMixed::rxInit();
  }
};

TEST_F(DxfClassNames, NamesDifferingInCaseStayApart) {
  ZcDbDatabase db(true);
  const ZcDbHandle mixed = AddCaseObject<KxCaseMixed>(db, 11);
  const ZcDbHandle upper = AddCaseObject<KxCaseUpper>(db, 22);
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // Both classes and both records under their names as registered.
  EXPECT_NE(text.find("  1\nKxCaseName\n  2\nKxCaseMixed\n"), std::string::npos);
  EXPECT_NE(text.find("  1\nKXCASENAME\n  2\nKxCaseUpper\n"), std::string::npos);
  EXPECT_NE(text.find("  0\nKxCaseName\n"), std::string::npos);
  EXPECT_NE(text.find("  0\nKXCASENAME\n"), std::string::npos);

  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(FindCaseObject(back, mixed), std::make_pair(KxCaseMixed::desc(), 11));
  EXPECT_EQ(FindCaseObject(back, upper), std::make_pair(KxCaseUpper::desc(), 22));

  // Without a CLASSES section the registered names decide, exactly.
  std::string bare = text;
  const std::size_t from = bare.find("  0\nSECTION\n  2\nCLASSES\n");
  const std::size_t to = bare.find("  0\nENDSEC\n", from);
  ASSERT_NE(from, std::string::npos);
  bare.erase(from, to + 11 - from);
  ZcDbDatabase again(false, true);
  ASSERT_EQ(kxp::ReadDxfText(again, bare), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(FindCaseObject(again, mixed).first, KxCaseMixed::desc());
  EXPECT_EQ(FindCaseObject(again, upper).first, KxCaseUpper::desc());
}

TEST_F(DxfClassNames, AnotherCaseMatchesWhenNothingMatchesExactly) {
  ZcDbDatabase db(true);
  const ZcDbHandle only = AddCaseObject<KxCaseOnlyMixed>(db, 33);
  const ZcDbHandle mixed = AddCaseObject<KxCaseMixed>(db, 44);
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // Another program writes the names in capitals: "KxCaseOnly" has no
  // capital twin and is found regardless of case; "KXCASENAME" is a
  // registered name of its own and goes to its own class.
  ReplaceAllCaseNames(text, "\nKxCaseOnly\n", "\nKXCASEONLY\n");
  ReplaceAllCaseNames(text, "\nKxCaseName\n", "\nKXCASENAME\n");
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(FindCaseObject(back, only), std::make_pair(KxCaseOnlyMixed::desc(), 33));
  EXPECT_EQ(FindCaseObject(back, mixed).first, KxCaseMixed::desc());  // the CLASSES row still names the class
}

}  // namespace
