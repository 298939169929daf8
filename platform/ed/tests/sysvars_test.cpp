// System variables: drawing-backed and session values, refusals and the
// change notifications.
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/SysVars.h>
#include <ed/ViewState.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SymbolTable.h>
#include <db/ViewportTable.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks system variables through zcedGetVar and zcedSetVar, and compares the results with the
// drawing's header, the view or the session. Two reactors, one on the editor and one on the
// database, write to the log this pointer names, so a test can compare the exact order of
// notifications. The fixture points it at its own log before it attaches the reactors and clears
// it after detaching them, because they use it without a null check. Each test starts with a new
// drawing and default session values.
std::vector<std::wstring>* gSysvarsLog = nullptr;

class EdLog : public ZcEditorReactor {
public:
  void sysVarWillChange(const wchar_t* name) override { gSysvarsLog->push_back(std::wstring(L"ed will ") + name); }
  // The outcome goes into the text, so a change that was announced and then failed can be told
  // from one that succeeded.
  void sysVarChanged(const wchar_t* name, bool ok) override {
    gSysvarsLog->push_back(std::wstring(L"ed changed ") + name + (ok ? L" ok" : L" failed"));
  }
};

class DbLog : public ZcDbDatabaseReactor {
public:
  void headerSysVarWillChange(const ZcDbDatabase*, const wchar_t* name) override {
    gSysvarsLog->push_back(std::wstring(L"db will ") + name);
  }
  void headerSysVarChanged(const ZcDbDatabase*, const wchar_t* name, bool) override {
    gSysvarsLog->push_back(std::wstring(L"db changed ") + name);
  }
};

// The item is zeroed first, so it stands alone with no next item.
resbuf Short(short v) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = v;
  return rb;
}

resbuf Real(double v) {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = v;
  return rb;
}

// A string resbuf that owns its text for the test's lifetime.
struct Str {
  std::wstring text;
  resbuf rb{};
  explicit Str(const wchar_t* t) : text(t) {
    rb.restype = RTSTR;
    // Points into the text member, so a copy of this struct would still refer to the original's
    // characters. Pass the address of rb while the Str is alive.
    rb.resval.rstring = text.data();
  }
};

std::wstring GetString(const wchar_t* name) {
  resbuf rb{};
  // A failed read and a variable of another type both give "<error>", which no test expects as a
  // value.
  if (zcedGetVar(name, &rb) != RTNORM || rb.restype != RTSTR) return L"<error>";
  std::wstring out = rb.resval.rstring;
  // The caller owns the string that zcedGetVar returns. It is copied before it is released.
  zcutDelString(rb.resval.rstring);
  return out;
}

class SysVarTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    ASSERT_NE(db, nullptr);
    // Set before the reactors are added, since their first notification writes through it. The
    // drawing is created earlier still, so its own changes stay out of the log.
    gSysvarsLog = &log;
    zcedEditor->addReactor(&edLog);
    db->addReactor(&dbLog);
  }
  void TearDown() override {
    zcedEditor->removeReactor(&edLog);
    // A test may have closed the drawing already, and the database with it. The reactor is removed
    // only if a document for that database is still open.
    if (zcDocManager->document(db) != nullptr) db->removeReactor(&dbLog);
    gSysvarsLog = nullptr;
    kxp::CloseAllDocuments();
  }
  ZcDbDatabase* db = nullptr;
  std::vector<std::wstring> log;
  EdLog edLog;
  DbLog dbLog;
};

TEST_F(SysVarTest, DrawingVariablesReadAndWriteTheHeader) {
  resbuf v = Short(6);
  ASSERT_EQ(zcedSetVar(L"luprec", &v), RTNORM);
  EXPECT_EQ(db->luprec(), 6);
  // The value is changed behind the variable's back to show that reading goes to the header and
  // not to a remembered copy. The names also differ in case: luprec sets and LUPREC reads the same
  // variable.
  ASSERT_EQ(db->setLuprec(3), Zcad::eOk);
  resbuf out{};
  ASSERT_EQ(zcedGetVar(L"LUPREC", &out), RTNORM);
  EXPECT_EQ(out.restype, RTSHORT);
  EXPECT_EQ(out.resval.rint, 3);

  v = Short(0);
  ASSERT_EQ(zcedSetVar(L"TILEMODE", &v), RTNORM);
  EXPECT_FALSE(db->tilemode());
  // A real variable takes an integer; a short takes a whole real.
  v = Short(2);
  ASSERT_EQ(zcedSetVar(L"LTSCALE", &v), RTNORM);
  EXPECT_DOUBLE_EQ(db->ltscale(), 2.0);
  v = Real(4.0);
  ASSERT_EQ(zcedSetVar(L"AUNITS", &v), RTNORM);
  // 4.0 has no fraction and is stored as the integer 4; 2.5 is refused for LUPREC in a later test.
  EXPECT_EQ(db->aunits(), 4);
  v = Real(0.25);
  ASSERT_EQ(zcedSetVar(L"PDSIZE", &v), RTNORM);
  ASSERT_EQ(zcedGetVar(L"PDSIZE", &out), RTNORM);
  EXPECT_EQ(out.restype, RTREAL);
  EXPECT_DOUBLE_EQ(out.resval.rreal, 0.25);
}

TEST_F(SysVarTest, ChangesAreAnnouncedAroundTheHeaderChange) {
  resbuf v = Short(5);
  ASSERT_EQ(zcedSetVar(L"Luprec", &v), RTNORM);
  // The editor's pair encloses the database's pair: the editor announces, the header changes with
  // its own two notices, then the editor reports the result. The editor gives the name in capitals
  // however it was typed.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], L"ed will LUPREC");
  EXPECT_EQ(log[1].rfind(L"db will ", 0), 0u);
  EXPECT_EQ(log[2].rfind(L"db changed ", 0), 0u);
  EXPECT_EQ(log[3], L"ed changed LUPREC ok");

  // A header change made through the database reaches the editor reactors too.
  log.clear();
  ASSERT_EQ(db->setTilemode(false), Zcad::eOk);
  // (The editor's reactor on the database was added first, so it hears first.)
  EXPECT_EQ(log, (std::vector<std::wstring>{L"ed will TILEMODE", L"db will TILEMODE", L"ed changed TILEMODE ok",
                                             L"db changed TILEMODE"}));

  // A session variable: the editor's notifications only.
  log.clear();
  v = Short(3);
  ASSERT_EQ(zcedSetVar(L"GRIPHOT", &v), RTNORM);
  // No "db" lines appear, as no drawing header is involved.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"ed will GRIPHOT", L"ed changed GRIPHOT ok"}));
}

TEST_F(SysVarTest, RefusalsChangeNothingAndAnnounceNothing) {
  resbuf out{};
  resbuf v = Short(1);
  EXPECT_EQ(zcedGetVar(L"NOSUCHVAR", &out), RTERROR);
  EXPECT_EQ(zcedSetVar(L"NOSUCHVAR", &v), RTERROR);
  EXPECT_EQ(zcedGetVar(nullptr, &out), RTERROR);
  EXPECT_EQ(zcedGetVar(L"LUPREC", nullptr), RTERROR);
  EXPECT_EQ(zcedSetVar(L"LUPREC", nullptr), RTERROR);

  // Read-only variables.
  for (const wchar_t* name : {L"VIEWSIZE", L"VIEWDIR", L"SCREENSIZE", L"LOGINNAME", L"DWGNAME", L"UCSORG",
                              L"WORLDUCS", L"CMDNAMES"}) {
    // Asked separately because RTERROR alone would not show whether the variable is read-only or
    // merely refused the type of the value.
    EXPECT_TRUE(kxp::IsReadOnlySystemVariable(name)) << name;
    EXPECT_EQ(zcedSetVar(name, &v), RTERROR) << name;
  }
  // Wrong types and values out of range.
  const std::int16_t luprec = db->luprec();
  resbuf bad = Short(9);
  EXPECT_EQ(zcedSetVar(L"LUPREC", &bad), RTERROR);
  bad = Real(2.5);
  EXPECT_EQ(zcedSetVar(L"LUPREC", &bad), RTERROR);
  Str text(L"3");
  // Text is not converted, even when it spells a valid number.
  EXPECT_EQ(zcedSetVar(L"LUPREC", &text.rb), RTERROR);
  bad = Short(0);
  // Zero is outside the range of both this variable and LTSCALE, so one value serves for two
  // checks.
  EXPECT_EQ(zcedSetVar(L"GRIPCOLOR", &bad), RTERROR);
  EXPECT_EQ(zcedSetVar(L"LTSCALE", &bad), RTERROR);
  bad = Real(std::nan(""));
  // NaN has the right type, a real, but is still refused as a value.
  EXPECT_EQ(zcedSetVar(L"PDSIZE", &bad), RTERROR);
  bad = Short(5);
  EXPECT_EQ(zcedSetVar(L"PDMODE", &bad), RTERROR);  // 0-4 plus 32/64/96 only
  bad = Short(-4);
  EXPECT_EQ(zcedSetVar(L"CELWEIGHT", &bad), RTERROR);
  EXPECT_EQ(db->luprec(), luprec);
  // Type and range are checked before anything is announced, so a refused value leaves no trace in
  // the log. A failed layer lookup behaves differently, as the CLAYER test shows.
  EXPECT_TRUE(log.empty());
}

TEST_F(SysVarTest, SessionVariablesKeepTheirValues) {
  resbuf out{};
  ASSERT_EQ(zcedGetVar(L"GRIPCOLOR", &out), RTNORM);
  EXPECT_EQ(out.resval.rint, 150);
  Str macro(L"$(getvar, clayer)");
  ASSERT_EQ(zcedSetVar(L"MODEMACRO", &macro.rb), RTNORM);
  // The macro comes back as it was typed; reading the variable does not evaluate the expression.
  EXPECT_EQ(GetString(L"MODEMACRO"), L"$(getvar, clayer)");
  resbuf v = Short(20);
  ASSERT_EQ(zcedSetVar(L"OSMODE", &v), RTNORM);
  ASSERT_EQ(zcedGetVar(L"osmode", &out), RTNORM);
  EXPECT_EQ(out.resval.rint, 20);
  // They live in the session: no drawing needed.
  kxp::CloseAllDocuments();
  ASSERT_EQ(zcedGetVar(L"OSMODE", &out), RTNORM);
  EXPECT_EQ(out.resval.rint, 20);
  EXPECT_EQ(zcedGetVar(L"LUPREC", &out), RTERROR);  // drawing variables do
  kxp::ResetSessionVariables();
  ASSERT_EQ(zcedGetVar(L"OSMODE", &out), RTNORM);
  // The reset brings back the default in place of the 20 set above.
  EXPECT_EQ(out.resval.rint, 4133);
}

TEST_F(SysVarTest, CurrentLayerIsSetByName) {
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* walls = new ZcDbLayerTableRecord();
  ASSERT_EQ(walls->setName(L"Walls"), Zcad::eOk);
  ZcDbObjectId wallsId;
  ASSERT_EQ(table->add(wallsId, walls), Zcad::eOk);
  walls->close();
  auto* frozen = new ZcDbLayerTableRecord();
  ASSERT_EQ(frozen->setName(L"Frozen"), Zcad::eOk);
  ASSERT_EQ(frozen->setIsFrozen(true), Zcad::eOk);
  ZcDbObjectId frozenId;
  ASSERT_EQ(table->add(frozenId, frozen), Zcad::eOk);
  frozen->close();
  table->close();

  EXPECT_EQ(GetString(L"CLAYER"), L"0");
  Str name(L"walls");
  ASSERT_EQ(zcedSetVar(L"CLAYER", &name.rb), RTNORM);
  EXPECT_EQ(db->clayer(), wallsId);
  // The lookup ignores case, and reading gives the spelling of the layer record, not the "walls"
  // that was typed.
  EXPECT_EQ(GetString(L"CLAYER"), L"Walls");

  log.clear();
  Str missing(L"NoSuchLayer");
  EXPECT_EQ(zcedSetVar(L"CLAYER", &missing.rb), RTERROR);
  // A missing layer is noticed only after the change was announced, so the failure is reported to
  // the editor reactors as well. The header was not touched, so there are no "db" lines.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"ed will CLAYER", L"ed changed CLAYER failed"}));
  Str cold(L"Frozen");
  EXPECT_EQ(zcedSetVar(L"CLAYER", &cold.rb), RTERROR);
  // Neither the missing nor the frozen layer replaced the current one.
  EXPECT_EQ(db->clayer(), wallsId);
}

TEST_F(SysVarTest, CurrentColourReadsAndWritesItsTextForms) {
  EXPECT_EQ(GetString(L"CECOLOR"), L"BYLAYER");
  // Several spellings lead to one stored form: the name blue reads back as index 5, a bare triple
  // gains the RGB: prefix, and keywords come back in capitals.
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {{L"1", L"1"}, {L"blue", L"5"}, {L"RGB:10,20,30", L"RGB:10,20,30"}, {L"200,0,7", L"RGB:200,0,7"},
               {L"byblock", L"BYBLOCK"}, {L"BYLAYER", L"BYLAYER"}};
  for (const auto& c : cases) {
    Str s(c.in);
    ASSERT_EQ(zcedSetVar(L"CECOLOR", &s.rb), RTNORM) << c.in;
    EXPECT_EQ(GetString(L"CECOLOR"), c.out);
  }
  // Among these are indexes outside the accepted range, a triple with a part missing, a component
  // above 255 and an unknown colour name.
  for (const wchar_t* bad : {L"300", L"0", L"RGB:1,2", L"1,2,256", L"purple", L""}) {
    Str s(bad);
    EXPECT_EQ(zcedSetVar(L"CECOLOR", &s.rb), RTERROR) << bad;
  }
}

TEST_F(SysVarTest, DrawingNameAndViewComeFromTheDocumentAndView) {
  EXPECT_EQ(GetString(L"DWGNAME"), zcDocManager->curDocument()->docTitle());
  const std::wstring prefix = GetString(L"DWGPREFIX");
  ASSERT_FALSE(prefix.empty());
  // The prefix ends with a slash, so the drawing's name can be appended to it directly.
  EXPECT_EQ(prefix.back(), L'/');
  resbuf out{};
  ASSERT_EQ(zcedGetVar(L"DWGTITLED", &out), RTNORM);
  // The drawing is new and has not been saved under a name.
  EXPECT_EQ(out.resval.rint, 0);

  kxp::ViewState view;
  view.height = 250.0;
  view.center = ZcGePoint2d(100.0, 50.0);
  view.viewDirection = ZcGeVector3d(1.0, -1.0, 1.0);
  view.screenWidth = 800;
  view.screenHeight = 600;
  // The state is stored for the database, and the variables below each read one part of it.
  ASSERT_TRUE(kxp::SetViewState(db, view));
  ASSERT_EQ(zcedGetVar(L"VIEWSIZE", &out), RTNORM);
  EXPECT_DOUBLE_EQ(out.resval.rreal, 250.0);
  ASSERT_EQ(zcedGetVar(L"SCREENSIZE", &out), RTNORM);
  // The screen size comes back as a 2D point of width and height, while the view direction is a 3D
  // point.
  EXPECT_EQ(out.restype, RTPOINT);
  EXPECT_DOUBLE_EQ(out.resval.rpoint[0], 800.0);
  EXPECT_DOUBLE_EQ(out.resval.rpoint[1], 600.0);
  ASSERT_EQ(zcedGetVar(L"VIEWDIR", &out), RTNORM);
  EXPECT_EQ(out.restype, RT3DPOINT);
  EXPECT_DOUBLE_EQ(out.resval.rpoint[0], 1.0);
  EXPECT_DOUBLE_EQ(out.resval.rpoint[1], -1.0);
  // Views are refused when they make no sense.
  view.height = 0;
  EXPECT_FALSE(kxp::SetViewState(db, view));
  // Made valid again, so that the zero direction is the only reason left for the refusal.
  view.height = 1;
  view.viewDirection = ZcGeVector3d(0, 0, 0);
  EXPECT_FALSE(kxp::SetViewState(db, view));

  // VIEWDIR is reported in the current UCS: a UCS turned 90 degrees about Z
  // sees the world direction (1, 0, 0) as (0, -1, 0).
  view = kxp::ViewState();
  view.viewDirection = ZcGeVector3d(1, 0, 0);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  // The UCS X axis is world Y and its Y axis is world -X. The world direction (1,0,0) has
  // components 0 along the first and -1 along the second. The origin (5,5,0) plays no part,
  // because a direction has no position.
  ASSERT_EQ(db->setUcs(ZcGePoint3d(5, 5, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(-1, 0, 0)), Zcad::eOk);
  ASSERT_EQ(zcedGetVar(L"VIEWDIR", &out), RTNORM);
  EXPECT_NEAR(out.resval.rpoint[0], 0.0, 1e-12);
  EXPECT_NEAR(out.resval.rpoint[1], -1.0, 1e-12);
  ASSERT_EQ(zcedGetVar(L"WORLDUCS", &out), RTNORM);
  EXPECT_EQ(out.resval.rint, 0);
}

TEST_F(SysVarTest, EveryKnownNameReads) {
  // Every variable answers in its own type with a drawing open.
  for (const std::wstring& name : kxp::SystemVariableNames()) {
    resbuf out{};
    ASSERT_EQ(zcedGetVar(name.c_str(), &out), RTNORM) << std::string(name.begin(), name.end());
    EXPECT_TRUE(out.restype == RTSHORT || out.restype == RTREAL || out.restype == RTSTR || out.restype == RTPOINT ||
                out.restype == RT3DPOINT || out.restype == RTLONG);
    // Strings are the only results here that carry memory the caller must release.
    if (out.restype == RTSTR) zcutDelString(out.resval.rstring);
  }
  EXPECT_TRUE(kxp::IsSystemVariable(L"griphover"));
}

}  // namespace

namespace {

// The view is part of the drawing: it is in the "*Active" viewport record,
// so a saved and re-read drawing shows the same VIEWCTR and VIEWSIZE, and
// the record itself holds them.
TEST_F(SysVarTest, ViewIsKeptInTheDrawing) {
  // Each number has an exact binary form, so the comparisons after the round trip need no
  // tolerance.
  kxp::ViewState view;
  view.center = ZcGePoint2d(-40.5, 1e6);
  view.height = 0.125;
  view.target = ZcGePoint3d(1, 2, 3);
  view.viewDirection = ZcGeVector3d(0, -1, 1);
  view.twist = 0.25;
  ASSERT_TRUE(kxp::SetViewState(db, view));
  // Setting the view is a display change: no lock is needed for it.
  EXPECT_EQ(zcDocManager->curDocument()->myLockMode(), ZcAp::kNotLocked);

  ZcDbViewportTableRecord* rec = nullptr;
  // Reads the record directly, so the test does not rely on GetViewState agreeing with
  // SetViewState.
  ASSERT_EQ(zcdbOpenObject(rec, kxp::FindSymbolRecord(db->viewportTableId(), L"*Active"), ZcDb::kForRead),
            Zcad::eOk);
  EXPECT_EQ(rec->centerPoint(), view.center);
  EXPECT_EQ(rec->height(), 0.125);
  EXPECT_EQ(rec->target(), view.target);
  EXPECT_EQ(rec->viewDirection(), view.viewDirection);
  EXPECT_EQ(rec->viewTwist(), 0.25);
  rec->close();

  // The process id keeps test runs at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kxed-view-" + std::to_string(getpid()) + ".kxd");
  ASSERT_EQ(db->saveAs(path.wstring().c_str()), Zcad::eOk);
  // Built without default contents, since the file supplies them, and without a document.
  // GetViewState therefore has only the database to read from.
  ZcDbDatabase reread(false, true);
  ASSERT_EQ(reread.readDwgFile(path.wstring().c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  const kxp::ViewState got = kxp::GetViewState(&reread);
  EXPECT_EQ(got.center, view.center);
  EXPECT_EQ(got.height, view.height);
  EXPECT_EQ(got.target, view.target);
  EXPECT_EQ(got.viewDirection, view.viewDirection);
  EXPECT_EQ(got.twist, view.twist);
}

}  // namespace
