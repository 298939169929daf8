// The drawing verbs of scenarios: numbers and points from the scenario text
// are taken only when they are plain finite numbers, a refused step adds
// nothing to the drawing, and the files written read back to the same
// drawing.
#include <host/DrawingVerbs.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Date.h>
#include <db/Dictionary.h>
#include <db/DxfFile.h>
#include <db/HostApplicationServices.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <dbent/RadialDimension.h>
#include <dbent/RotatedDimension.h>
#include <dbent/Table.h>
#include <dbent/Text.h>
#include <dbent/Wipeout.h>
#include <rx/ModuleLoader.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxClass.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// An object that, like a style of an older release read today, takes the
// working drawing's text style as its default and files nothing of it: read,
// it keeps the default it was made with.
class KxWorkingDefaultProbe : public ZcDbObject {
public:
  // The class must be registered through rxInit before a drawing that holds a probe is written or
  // read, which the last test does first.
  ZCRX_DECLARE_MEMBERS(KxWorkingDefaultProbe);
  KxWorkingDefaultProbe() {
    ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
    // The style is taken while the object is being constructed, so which drawing it belongs to
    // depends on the working database at that moment. With no working database the id stays null.
    if (working != nullptr) mTextStyle = working->textstyle();
  }
  ZcDbObjectId textStyle() const { return mTextStyle; }

private:
  ZcDbObjectId mTextStyle;
};

ZCRX_DXF_DEFINE_MEMBERS(KxWorkingDefaultProbe, L"AcDbObject", 33, 4, 0, L"KXWORKINGDEFAULTPROBE", L"kx tests")

namespace {

// Gives a test its own runner, scratch folder and silenced host messages. The drawings live in the
// global document manager and not in the fixture, so successive Run calls in one test go on with
// the drawing the previous call left current, and TearDown has to close them all.
class DrawingVerbs : public ::testing::Test {
protected:
  void SetUp() override {
    // The runner already has its built-in verbs from its constructor; this adds the drawing verbs
    // to them. Tests may add a probe verb of their own, which goes with the fixture's runner.
    kxp::AddDrawingVerbs(mRunner);
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the name, so they rely on TearDown removing the folder.
    mOut = fs::temp_directory_path() / ("kx_drawing_verbs_" + std::to_string(::getpid()));
    fs::create_directories(mOut);
    // The sink is process-wide; the previous one is kept so that TearDown can put it back.
    mOld = kxp::SetHostMessageSink([](const std::wstring&) {});
  }
  void TearDown() override {
    // Drawings left open would become the next test's current drawing, and the test that expects
    // "no current drawing" would then fail.
    kxp::CloseAllDocuments();
    kxp::SetHostMessageSink(mOld);
    fs::remove_all(mOut);
  }
  // Parses the text and runs it in a new context, so what a context remembers, such as an open
  // block, ends with the call while the current drawing stays. A parse error is recorded as a test
  // failure and the parsed steps are still run. The returned value and `error` are those of the
  // run alone; the failing line is dropped.
  bool Run(const std::string& text, std::wstring& error) {
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(text);
    EXPECT_TRUE(parsed.ok) << kxp::WideToUtf8(parsed.error);
    kxp::ScenarioContext context(mOut);
    // Input names are looked up in the scenario folder and then in the output folder. With both
    // the same, "open two.kxd" finds what "save two.kxd" wrote.
    context.setScenarioDir(mOut);
    int line = 0;
    return mRunner.run(parsed.steps, context, line, error);
  }
  kxp::ScenarioRunner mRunner;
  fs::path mOut;
  kxp::HostMessageSink mOld;
};

// One line is drawn first and its drawing stays current through all the cases. The refused steps
// run against it one by one, and the count of 1 at the end shows that none of them left an entity
// behind.
TEST_F(DrawingVerbs, BadNumbersAndPointsAreRefusedAndAddNothing) {
  std::wstring error;
  ASSERT_TRUE(Run("new\nline 0,0 1,1\n", error)) << kxp::WideToUtf8(error);
  struct Case {
    const char* step;
    const char* message;
  };
  // The limits are met from both sides where it matters: 1e13 is finite but above kMaxCoordinate
  // (1e12), while 1e400 does not fit a double at all. The quotes in "1 ,1" keep the blank inside
  // one argument, so the number parser has to refuse it. 2021-02-30 has the form of a date and
  // fails on the calendar, with another message than month 13.
  const Case cases[] = {
      {"line 0,0 1", "is not a point"},
      {"line 0,0 1,2,3,4", "is not a point"},
      {"line 0,0 1,,2", "is not a point"},
      {"line 0,0 ,", "is not a point"},
      {"line 0,0 nan,1", "is not a point"},
      {"line 0,0 inf,1", "is not a point"},
      {"line 0,0 1e400,1", "is not a point"},
      {"line 0,0 1e13,1", "is not a point"},
      {"line 0,0 0x10,1", "is not a point"},
      {"line 0,0 1.0.0,1", "is not a point"},
      {"line 0,0 \"1 ,1\"", "is not a point"},
      {"circle 0,0 0", "radius must be greater than 0"},
      {"circle 0,0 abc", "is not a number"},
      {"arc 0,0 -1 0 90", "radius must be greater than 0"},
      {"arc 0,0 1 0 ninety", "is not a number"},
      {"pline 0,0 closed", "at least two vertices"},
      {"pline 0,0 1,1,0.5,7", "is not a vertex"},
      {"layer Roads 0", "whole number from 1 to 255"},
      {"layer Roads 256", "whole number from 1 to 255"},
      {"layer Roads 1.5", "whole number from 1 to 255"},
      {"layer \"bad<name\" 1", "cannot add layer"},
      {"layer 0 2", "cannot add layer"},
      {"clayer Nowhere", "no layer"},
      {"render a.png 10 10", "whole number from 16 to 8192"},
      {"render a.png 100", "both a width and a height"},
      {"render a.jpg", "svg or .png"},
      {"expect-entities -1", "whole number"},
      {"clock 2021-02-30", "there is no day"},
      {"clock 2021-13-01", "is not a date"},
      {"clock 2021-03", "is not a date"},
      {"clock 2021-03-14-1", "is not a date"},
      {"clock 2021-03-14 24:00", "is not a time of day"},
      {"clock 2021-03-14 12", "is not a time of day"},
      {"clock 2021-03-14 12:00:00:00", "is not a time of day"},
      {"clock system now", "takes nothing more"},
  };
  for (const Case& c : cases) {
    // Each case is a run of its own, because a run stops at its first failing step and would hide
    // the cases after it.
    EXPECT_FALSE(Run(c.step, error)) << c.step;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << c.step;
  }
  EXPECT_TRUE(Run("expect-entities 1\n", error)) << kxp::WideToUtf8(error);
  // A refused render must fail before it creates its file; the names are those of the render cases
  // above.
  EXPECT_FALSE(fs::exists(mOut / "a.png"));
  EXPECT_FALSE(fs::exists(mOut / "a.jpg"));
}

// The clock verb fixes what the drawings' dates take as now, for the rest of
// the run: a run starts and ends on the system clock.
TEST_F(DrawingVerbs, ClockFixesNowUntilTheRunEnds) {
  // The probe verb appends here by reference in both runs of this test, so the first run fills
  // indexes 0 to 3 and the second adds index 4.
  std::vector<ZcDbDate> seen;
  // The time has to be sampled by a step inside the run: the runner returns to the system clock
  // when run() ends, so reading it after Run would not show what the clock verb set.
  mRunner.addVerb(L"probe", {L"probe", L"", 0, 0, [&](kxp::ScenarioContext&, const kxp::ScenarioStep&, std::wstring&) {
                               seen.emplace_back(ZcDbDate::kInitLocalTime);
                               return true;
                             }});
  auto date = [](int y, int mo, int d, int h, int mi, int sec) {
    ZcDbDate when;
    // setDate takes month, day, year, unlike the year-first order of this helper's own parameters.
    when.setDate(mo, d, y);
    when.setTime(h, mi, sec, 0);
    return when;
  };
  std::wstring error;
  // Covers the accepted forms: full time, date alone (midnight), SYSTEM in capitals, and an hour
  // of one digit without seconds (7:05 becomes 7:05:00). The last clock step is left in force on
  // purpose, so that the checks after the run can show it was undone.
  ASSERT_TRUE(Run("clock 2021-03-14 09:26:53\nprobe\nclock 2020-02-29\nprobe\nclock SYSTEM\nprobe\n"
                  "clock 2021-03-14 7:05\nprobe\n",
                  error))
      << kxp::WideToUtf8(error);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], date(2021, 3, 14, 9, 26, 53));
  EXPECT_EQ(seen[1], date(2020, 2, 29, 0, 0, 0));
  // The real date is not known to the test; any year from 2024 on is enough to tell the system
  // clock from the fixed years 2020 and 2021.
  EXPECT_GE(seen[2].year(), 2024);
  EXPECT_EQ(seen[3], date(2021, 3, 14, 7, 5, 0));
  EXPECT_GE(ZcDbDate(ZcDbDate::kInitLocalTime).year(), 2024);  // back on the system clock
  ASSERT_TRUE(Run("probe\n", error));
  EXPECT_GE(seen[4].year(), 2024);
}

// new, open and dxfin close the drawing the scenario made before: however many
// drawings a scenario goes through, one of its own is open at a time. A
// document opened outside the scenario's verbs stays open.
TEST_F(DrawingVerbs, EachNewDrawingClosesTheOneTheScenarioMadeBefore) {
  // Made before the first run and without a verb, so no scenario context knows of it. It accounts
  // for one of the documents in the counts below.
  ZcApDocument* outside = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  ASSERT_NE(outside, nullptr);
  // What one probe step saw. `entities` is -1 when model space could not be read, which keeps that
  // case apart from an empty drawing.
  struct Seen {
    int documents;
    std::wstring current;
    int entities;
  };
  std::vector<Seen> seen;
  mRunner.addVerb(L"probe", {L"probe", L"", 0, 0, [&](kxp::ScenarioContext&, const kxp::ScenarioStep&, std::wstring&) {
                               ZcApDocument* doc = zcDocManager->curDocument();
                               int entities = -1;
                               ZcDbBlockTableRecord* space = nullptr;
                               if (doc != nullptr && doc->database() != nullptr) {
                                 ZcDbBlockTable* table = nullptr;
                                 if (doc->database()->getBlockTable(table, ZcDb::kForRead) == Zcad::eOk) {
                                   // The result is not checked here: on failure `space` stays null
                                   // and the count below is skipped. The table is closed at once,
                                   // since the record stays open without it.
                                   table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
                                   table->close();
                                 }
                               }
                               if (space != nullptr) {
                                 ZcDbBlockTableRecordIterator* it = nullptr;
                                 if (space->newIterator(it) == Zcad::eOk) {
                                   for (entities = 0; !it->done(); it->step()) ++entities;
                                   // The iterator belongs to the caller and is deleted before the
                                   // record it walks is closed.
                                   delete it;
                                 }
                                 space->close();
                               }
                               seen.push_back({zcDocManager->documentCount(),
                                               doc != nullptr ? std::wstring(doc->fileName()) : L"", entities});
                               return true;
                             }});
  std::wstring error;
  // The first drawing's two lines go to both files. The second drawing has one line and is not
  // saved, so the expected counts run 2, 1, then 2 for each of the three reads of those files.
  ASSERT_TRUE(Run("new\nline 0,0 1,1\nline 1,1 2,0\nsave two.kxd\ndxfout two.dxf\nprobe\n"
                  "new\nline 0,0 5,5\nprobe\nopen two.kxd\nprobe\ndxfin two.dxf\nprobe\nopen two.kxd\nprobe\n",
                  error))
      << kxp::WideToUtf8(error);
  ASSERT_EQ(seen.size(), 5u);
  const int entities[] = {2, 1, 2, 2, 2};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].documents, 2) << "probe " << i;  // the outside document and the scenario's last
    EXPECT_EQ(seen[i].entities, entities[i]) << "probe " << i;
  }
  // The counts alone cannot tell the three reads apart; the document's file name shows which file
  // became current.
  EXPECT_THAT(kxp::WideToUtf8(seen[2].current), HasSubstr("two.kxd"));
  EXPECT_THAT(kxp::WideToUtf8(seen[3].current), HasSubstr("two.dxf"));
  // A second run starts from the outside document and the first run's last.
  ASSERT_TRUE(Run("new\nprobe\n", error)) << kxp::WideToUtf8(error);
  // Run makes a new context, and this run's "new" does not close the drawing the earlier run left.
  // The three are the outside document, that leftover and the new drawing.
  EXPECT_EQ(seen.back().documents, 3);
  // The count would also be right if the wrong document had been closed, so the outside one is
  // looked for by its address.
  bool outsideOpen = false;
  ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
  for (; !it->done(); it->step()) outsideOpen = outsideOpen || it->document() == outside;
  delete it;
  EXPECT_TRUE(outsideOpen);
}

// The class counts are taken after both reads, so they test what came back from the DXF file and
// not the drawing in memory.
TEST_F(DrawingVerbs, EveryEntityVerbAddsOneEntityThatSurvivesBothFileFormats) {
  std::wstring error;
  // Seven entities: two lines, a circle, an arc, a point and two polylines; the layer steps add
  // none. "+1" and "-4.5e1" are number forms the parser must accept. The folder "sub" does not
  // exist beforehand, so the save has to make it.
  ASSERT_TRUE(Run("new\n"
                  "layer Road 1\n"
                  "clayer Road\n"
                  "line 0,0 10,0\n"
                  "line +1,2,3 -4.5e1,6\n"
                  "circle 5,5 2\n"
                  "arc 5,5,1 3 0 270\n"
                  "point 1,1\n"
                  "pline 0,0 10,0,1 10,10 closed\n"
                  "pline 0,0 1,1 CLOSED\n"
                  "expect-entities 7\n"
                  "save sub/a.kxd\n"
                  "dxfout a.dxf\n"
                  "open sub/a.kxd\n"
                  "expect-entities 7\n"
                  "dxfin a.dxf\n"
                  "expect-entities 7\n"
                  "expect-entities 2 AcDbLine\n"
                  "expect-entities 2 AcDbPolyline\n"
                  "expect-entities 0 KxNoSuchClass\n"
                  "render a.svg 64 48\n"
                  "expect-file a.svg\n",
                  error))
      << kxp::WideToUtf8(error);
  EXPECT_GT(fs::file_size(mOut / "sub/a.kxd"), 0u);
  // A failed read opens no document: the current drawing stays the last one.
  fs::copy_file(mOut / "a.svg", mOut / "broken.kxd");
  // broken.kxd holds the SVG text copied above, so both readers find the file and must refuse its
  // contents.
  EXPECT_FALSE(Run("open broken.kxd\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("cannot read broken.kxd"));
  EXPECT_FALSE(Run("dxfin broken.kxd\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("cannot read broken.kxd"));
  // Seven again means that the drawing read by the last good dxfin is still current after two
  // failed reads.
  EXPECT_TRUE(Run("expect-entities 7\n", error)) << kxp::WideToUtf8(error);
  // The first step must pass for the second to be reached, so the message can come only from the
  // second one. It also pins the singular "1 entity".
  EXPECT_FALSE(Run("expect-entities 1 AcDbCircle\nexpect-entities 2 AcDbCircle\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("model space holds 1 entity of class AcDbCircle, expected 2"));
}

// Needs a process with no open documents, which TearDown of the earlier tests provides. The
// arguments of the steps are valid, so the missing drawing is the one thing left to complain
// about.
TEST_F(DrawingVerbs, WithoutADrawingTheVerbsSayWhatIsMissing) {
  std::wstring error;
  for (const char* step : {"line 0,0 1,1", "save a.kxd", "dxfout a.dxf", "render a.svg", "layer A 1",
                           "expect-entities 0"}) {
    EXPECT_FALSE(Run(step, error)) << step;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("no current drawing")) << step;
  }
  // expect-file works without a drawing, so it reports the missing file instead.
  EXPECT_FALSE(Run("expect-file a.kxd", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("does not exist"));
  // The refused save, dxfout and render must not leave even an empty file behind.
  EXPECT_TRUE(fs::is_empty(mOut));
}

// The entities of a block record of the current drawing, in order.
std::vector<ZcDbObjectId> BlockEntities(const wchar_t* block) {
  // The caller must have a current document; this is dereferenced without a check.
  ZcDbDatabase* db = zcDocManager->curDocument()->database();
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId id;
  // A block that does not exist gives an empty list, the same as an empty block, so callers can
  // use it to show that nothing was made. The table is closed before either return.
  const Zcad::ErrorStatus es = table->getAt(block, id);
  table->close();
  if (es != Zcad::eOk) return {};
  ZcDbBlockTableRecord* record = nullptr;
  EXPECT_EQ(zcdbOpenObject(record, id, ZcDb::kForRead), Zcad::eOk);
  // The ids are collected while the record is open and can be used after it is closed, when
  // callers open the entities themselves.
  const ZcDbObjectIdArray ids = record->entityIds();
  record->close();
  return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
}

// Opens an entity of the model space for read by position and class.
template <class T>
struct Opened {
  // Opens the entity and keeps it open for the life of this object when it is a T. If it is of
  // another class it is closed at once, and `ptr` stays null as it does when the open fails.
  explicit Opened(ZcDbObjectId id) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, id, ZcDb::kForRead) == Zcad::eOk) {
      ptr = T::cast(e);
      if (ptr == nullptr) e->close();
    }
  }
  ~Opened() {
    if (ptr != nullptr) ptr->close();
  }
  // Does not check for null: test `ptr` before using the arrow.
  T* operator->() const { return ptr; }
  // The open entity, or null when there is nothing to close.
  T* ptr = nullptr;
};

// Tag -> (value, position) of a block reference's attributes.
std::map<std::wstring, std::pair<std::wstring, ZcGePoint3d>> AttributesOf(ZcDbObjectId referenceId) {
  std::map<std::wstring, std::pair<std::wstring, ZcGePoint3d>> out;
  ZcDbObjectIdArray ids;
  {
    // The inner scope closes the block reference before its attributes are opened. An id that is
    // no block reference gives an empty map, which the callers' checks then report.
    Opened<ZcDbBlockReference> ref(referenceId);
    if (ref.ptr == nullptr) return out;
    ref->collectDxfAttributes(ids);
  }
  for (const ZcDbObjectId& id : ids) {
    Opened<ZcDbAttribute> att(id);
    // Keyed by the tag as the attribute stores it, case included, so callers look up "No" and not
    // "NO". A tag that occurs twice would keep its last attribute.
    if (att.ptr != nullptr) out[att->tagConst()] = {att->textStringConst(), att->position()};
  }
  return out;
}

// A title block with two attributes; the scenario verbs up to the insert.
constexpr const char* kTitleBlock =
    "new\n"
    "block TB 10,10\n"
    "pline 10,10 40,10 40,20 10,20 closed\n"
    "text 12,18 1 \"Fixed\"\n"
    "attdef 12,13 2 NAME \"Name\" \"nobody\"\n"
    "attdef 30,13 2 No \"Number\" \"0\"\n"
    "endblock\n";

// The twelve entities are recognised by their position in model space, so the order of the steps
// below and the indexes in `check` must change together. Both file formats must keep that order
// too.
TEST_F(DrawingVerbs, AnnotationVerbsMakeEntitiesThatMeasureAndSurviveBothFileFormats) {
  std::wstring error;
  // The four backslashes are two in the scenario text and one in the mtext contents, where \P
  // starts a new line. "insert tb" finds block TB regardless of case, and "name=" likewise matches
  // the tag NAME.
  ASSERT_TRUE(Run(std::string(kTitleBlock) +
                      "text 1,2 2.5 \"Road A\" 90\n"
                      "mtext 5,5 2 30 5 \"One\\\\PTwo\"\n"
                      "insert TB 100,100 2 90 \"name=Ann Lee\"\n"
                      "insert tb 0,0\n"
                      "dim aligned 0,0 3,4 0,10\n"
                      "dim rotated 0 0,0 3,4 0,10\n"
                      "dim radial 50,50 7 30\n"
                      "dim angular 0,0 10,0 0,10 7,7\n"
                      "table 0,-20 2 3 \"a;b;c;d\" 2.5\n"
                      "hatch ANSI31 0.5 0 0,0 10,0 10,10 0,10\n"
                      "hatch SOLID 1 0 20,0 30,0,1 20,0\n"
                      "wipeout 0,0 4,0 4,3\n"
                      "expect-entities 12\n",
                  error))
      << kxp::WideToUtf8(error);
  // Block contents stay in the block: the closed outline, the text and the
  // two definitions.
  EXPECT_EQ(BlockEntities(L"TB").size(), 4u);

  // Run once on the drawing as made and once after each read. A fatal assertion leaves just this
  // lambda, so the later passes still run; the trace tells which pass a failure belongs to.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<ZcDbObjectId> ms = BlockEntities(L"*Model_Space");
    ASSERT_EQ(ms.size(), 12u);
    {
      Opened<ZcDbText> text(ms[0]);
      ASSERT_NE(text.ptr, nullptr);
      EXPECT_STREQ(text->textStringConst(), L"Road A");
      EXPECT_DOUBLE_EQ(text->height(), 2.5);
      // The verb takes degrees and the entity holds radians: 90 becomes pi/2.
      EXPECT_NEAR(text->rotation(), M_PI / 2, 1e-12);
    }
    {
      Opened<ZcDbMText> mtext(ms[1]);
      ASSERT_NE(mtext.ptr, nullptr);
      EXPECT_STREQ(mtext->contentsConst(), L"One\\PTwo");
      EXPECT_EQ(mtext->attachment(), ZcDbMText::kMiddleCenter);
      EXPECT_EQ(mtext->numLines(), 2);
      // Middle centre: the box is centred on the location.
      ZcGePoint3dArray box;
      ASSERT_EQ(mtext->getBoundingPoints(box), Zcad::eOk);
      // Corners 0 and 3 lie on a diagonal, so their mean is the centre of the box.
      EXPECT_NEAR((box[0].x + box[3].x) / 2, 5.0, 1e-9);
      EXPECT_NEAR((box[0].y + box[3].y) / 2, 5.0, 1e-9);
    }
    // Attributes: the value given (tag matched without regard to case),
    // else the default; placed by the block transform (base 10,10, scale 2,
    // a quarter turn): (12,13) -> 100 + R90 * 2 * (2,3) = (94, 104).
    auto first = AttributesOf(ms[2]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[L"NAME"].first, L"Ann Lee");
    EXPECT_EQ(first[L"No"].first, L"0");
    EXPECT_LT(first[L"NAME"].second.distanceTo(ZcGePoint3d(94, 104, 0)), 1e-9);
    auto second = AttributesOf(ms[3]);
    EXPECT_EQ(second[L"NAME"].first, L"nobody");
    // This insert gives neither scale nor rotation, so only the base point is taken off: (30,13) -
    // (10,10) + (0,0) = (20,3).
    EXPECT_LT(second[L"No"].second.distanceTo(ZcGePoint3d(20, 3, 0)), 1e-9);
    {
      Opened<ZcDbBlockReference> ref(ms[2]);
      ASSERT_NE(ref.ptr, nullptr);
      EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, 2.0);
    }
    // Measurements from the geometry: 3-4-5, its x part, the radius, a
    // right angle.
    const double expected[] = {5.0, 3.0, 7.0, M_PI / 2};
    for (int i = 0; i < 4; ++i) {
      // Indexes 4 to 7 are the dimensions in the order of the steps: aligned, rotated, radial,
      // angular. The base class is enough to read the measurement.
      Opened<ZcDbDimension> dim(ms[4 + i]);
      ASSERT_NE(dim.ptr, nullptr) << i;
      EXPECT_NEAR(dim->measurement(), expected[i], 1e-9) << i;
    }
    // A cast to the base class accepts any dimension, so the exact kinds are checked here. The
    // temporaries close their entities at the end of each statement.
    EXPECT_NE(Opened<ZcDbRadialDimension>(ms[6]).ptr, nullptr);
    EXPECT_NE(Opened<ZcDb3PointAngularDimension>(ms[7]).ptr, nullptr);
    {
      Opened<ZcDbTable> table(ms[8]);
      ASSERT_NE(table.ptr, nullptr);
      EXPECT_EQ(table->numRows(), 2);
      EXPECT_EQ(table->numColumns(), 3);
      // The four values fill the 2 x 3 table row by row: a, b, c in row 0 and d first in row 1.
      // The cells left over stay empty.
      EXPECT_STREQ(table->textString(1, 0).GetString(), L"d");
      EXPECT_STREQ(table->textString(1, 2).GetString(), L"");
      EXPECT_DOUBLE_EQ(table->textHeight(1, 0), 2.5);
      // The style for the height keeps the standard proportions: margins a
      // third of the text height.
      EXPECT_NEAR(table->margin(1, 0, ZcDb::kCellMarginLeft), 2.5 / 3, 1e-12);
      EXPECT_TRUE(table->position().isEqualTo(ZcGePoint3d(0, -20, 0)));
    }
    {
      Opened<ZcDbHatch> hatch(ms[9]);
      ASSERT_NE(hatch.ptr, nullptr);
      double area = 0;
      ASSERT_EQ(hatch->getArea(area), Zcad::eOk);
      EXPECT_NEAR(area, 100.0, 1e-9);
      EXPECT_STREQ(hatch->patternName(), L"ANSI31");
      // The pattern's lines must exist after a read as well, not just the pattern's name.
      EXPECT_GT(hatch->numHatchLines(), 0);
    }
    {
      // Straight out to 30,0, back along a half circle (bulge 1) to the
      // first vertex, which closes the loop: half a disc of radius 5.
      Opened<ZcDbHatch> solid(ms[10]);
      ASSERT_NE(solid.ptr, nullptr);
      double area = 0;
      ASSERT_EQ(solid->getArea(area), Zcad::eOk);
      EXPECT_NEAR(area, M_PI * 25 / 2, 1e-9);
      EXPECT_TRUE(solid->isSolidFill());
    }
    {
      Opened<ZcDbWipeout> wipeout(ms[11]);
      ASSERT_NE(wipeout.ptr, nullptr);
      ZcGePoint3dArray v;
      ASSERT_EQ(wipeout->getVertices(v), Zcad::eOk);
      // Three points were given and four vertices are expected back; indexes 1 and 2 are the
      // second and third points.
      ASSERT_EQ(v.length(), 4);
      EXPECT_LT(v[1].distanceTo(ZcGePoint3d(4, 0, 0)), 1e-9);
      EXPECT_LT(v[2].distanceTo(ZcGePoint3d(4, 3, 0)), 1e-9);
    }
  };
  // Checking before any file is written separates a wrong verb from a wrong reader or writer.
  check("as made");
  // Both files are written before either is read, so the DXF file comes from the original drawing
  // and not from one that has already been through the native format.
  ASSERT_TRUE(Run("save a.kxd\ndxfout a.dxf\nopen a.kxd\n", error)) << kxp::WideToUtf8(error);
  check("native file");
  ASSERT_TRUE(Run("dxfin a.dxf\n", error)) << kxp::WideToUtf8(error);
  check("DXF file");
  EXPECT_EQ(BlockEntities(L"TB").size(), 4u);
  ASSERT_TRUE(Run("render a.png 200 150\nexpect-file a.png\n", error)) << kxp::WideToUtf8(error);
}

TEST_F(DrawingVerbs, BadAnnotationArgumentsAreRefusedAndAddNothing) {
  std::wstring error;
  // Leaves block TB with four entities and one line in model space; the cases and the counts below
  // depend on both.
  ASSERT_TRUE(Run(std::string(kTitleBlock) + "line 0,0 1,1\n", error)) << kxp::WideToUtf8(error);
  struct Case {
    const char* step;
    const char* message;
  };
  // Cases that open a block end with endblock even though an earlier step fails: the runner checks
  // the sections before it runs anything, and without it the error would be "is not closed". The
  // 200 x 100 table keeps each count within 1 to 1000 and fails on its 20000 cells. In "NAME=a 2"
  // the number comes after an attribute and is no longer taken as a scale.
  const Case cases[] = {
      {"text 0,0 0 \"a\"", "text height must be greater than 0"},
      {"text 0,0 1 \"\"", "the text is empty"},
      {"text 0,0 1 a x", "is not a number (rotation)"},
      {"mtext 0,0 1 0 0 a", "whole number from 1 to 9"},
      {"mtext 0,0 1 0 10 a", "whole number from 1 to 9"},
      {"mtext 0,0 1 -1 1 a", "width must not be negative"},
      {"attdef 0,0 1 T p d", "between block and endblock"},
      {"block TB 0,0\nendblock", "block \"TB\" already exists"},
      {"block *X 0,0\nendblock", "cannot name a block"},
      {"block B4 0,0\nnew\nendblock", "block \"B4\" is still open"},
      {"block B9 0,0\nopen a.kxd\nendblock", "block \"B9\" is still open"},
      {"block B5 0,0\nattdef 0,0 1 A p d\nattdef 0,1 1 a p d\nendblock", "already has an attribute \"a\""},
      {"block B6 0,0\nattdef 0,0 1 \"A B\" p d\nendblock", "holds a blank"},
      {"block B7 0,0\ninsert B7 0,0\nendblock", "reference to itself"},
      {"insert Nowhere 0,0", "no block \"Nowhere\""},
      {"insert *Model_Space 0,0", "is a layout"},
      {"insert TB 0,0 0", "scale must not be 0"},
      {"insert TB 0,0 1 0 7", "is not TAG=value"},
      {"insert TB 0,0 AGE=3", "has no attribute \"AGE\""},
      {"insert TB 0,0 =3", "tag must not be empty"},
      {"insert TB 0,0 NAME=a name=b", "given twice"},
      {"insert TB 0,0 NAME=a 2", "is not TAG=value"},
      {"dim diameter 0,0 1,1 2,2", "unknown dimension"},
      {"dim aligned 0,0 1,1", "usage: dim aligned"},
      {"dim rotated 0,0 1,1 2,2", "usage: dim rotated"},
      {"dim aligned 1,1 1,1 2,2", "must differ"},
      {"dim radial 0,0 0 45", "radius must be greater than 0"},
      {"dim angular 0,0 0,0 1,0 1,1", "differ from the vertex"},
      {"table 0,0 0 1 a", "whole number from 1 to 1000"},
      {"table 0,0 200 100 a", "at most 10000 cells"},
      {"table 0,0 1 2 a;b;c", "3 cells given for a table of 1 x 2"},
      {"table 0,0 1 1 a -2", "text height must be greater than 0"},
      {"hatch NOSUCH 1 0 0,0 1,0 1,1", "no hatch pattern \"NOSUCH\""},
      {"hatch ANSI31 0 0 0,0 1,0 1,1", "pattern scale must be greater than 0"},
      {"hatch ANSI31 1 0 0,0 1,1 2,2", "encloses no area"},
      {"hatch ANSI31 1e-6 0 0,0 100,0 100,100", "too dense"},
      {"hatch ANSI31 1 0 0,0 1,0 1,1,2,3", "is not a vertex"},
      {"wipeout 0,0 1,1 2,2", "encloses no area"},
      {"wipeout 0,0 1,0 1,1,0.5", "is not a point (x,y)"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.step, error)) << c.step;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << c.step;
    // Counted after each case so that a stray entity is pinned to its step. It also shows that
    // "new" with B4 open was refused before it replaced the drawing, since a new one would hold no
    // line.
    EXPECT_EQ(BlockEntities(L"*Model_Space").size(), 1u) << c.step;
  }
  // The refused attempt to define TB again must leave the existing block as it was.
  EXPECT_EQ(BlockEntities(L"TB").size(), 4u);
  // A failed step inside a block leaves the block as far as it got; a
  // block of another name can follow.
  EXPECT_EQ(BlockEntities(L"B5").size(), 1u);
  // The new run has a new context, so the block left open by a failed run does not stand in its
  // way. The line goes into B8, so model space holds the line from the start and the insert: 2.
  EXPECT_TRUE(Run("block B8 0,0\nline 0,0 1,1\nendblock\ninsert B8 5,5\nexpect-entities 2\n", error))
      << kxp::WideToUtf8(error);
}

// Valid steps stand before or around the faulty section, so a runner that checked the sections
// while running would already have changed the drawing by the time it failed.
TEST_F(DrawingVerbs, BlockSectionsAreCheckedBeforeAnythingRuns) {
  std::wstring error;
  ASSERT_TRUE(Run("new\n", error)) << kxp::WideToUtf8(error);
  struct Case {
    const char* scenario;
    // The line the runner must report, counted from 1 in the scenario text.
    int line;
    const char* message;
  };
  // An unclosed block is reported at the line that opened it, the other faults at the offending
  // verb. Verbs match regardless of case and the messages show them in lower case, as ENDBLOCK and
  // Block do here.
  const Case cases[] = {
      {"line 0,0 1,1\nblock A 0,0\nline 0,0 1,1\n", 2, "\"block\" is not closed (\"endblock\" is missing)"},
      {"line 0,0 1,1\nendblock\n", 2, "\"endblock\" without \"block\""},
      {"block A 0,0\nendblock\nENDBLOCK\n", 3, "\"endblock\" without \"block\""},
      {"block A 0,0\nBlock B 0,0\nendblock\nendblock\n", 2, "inside the \"block\" of line 1"},
  };
  for (const Case& c : cases) {
    // Calls the parser and the runner directly, because Run throws away the line number that is
    // checked here.
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(c.scenario);
    ASSERT_TRUE(parsed.ok);
    kxp::ScenarioContext context(mOut);
    int line = 0;
    EXPECT_FALSE(mRunner.run(parsed.steps, context, line, error)) << c.scenario;
    EXPECT_EQ(line, c.line) << c.scenario;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << c.scenario;
  }
  // Nothing ran: no line, no block.
  EXPECT_TRUE(BlockEntities(L"*Model_Space").empty());
  EXPECT_TRUE(BlockEntities(L"A").empty());
}

// A drawing read by open or dxfin is the working one while it is read: an
// object read from DXF keeps the default it takes from the working drawing,
// which must be its own drawing's, not one of the drawing the scenario had
// before (closed by the read's verb: a save then wrote a reference into a
// drawing that no longer exists).
TEST_F(DrawingVerbs, ObjectsReadTakeTheirDefaultsFromTheirOwnDrawing) {
  // Has to come before the DXF file is written and read, since a reader can make a probe only of a
  // class it knows.
  KxWorkingDefaultProbe::rxInit();
  {
    // The file is made from a database of the test's own, because no verb can put a probe into a
    // drawing. Once setAt succeeds the dictionary's drawing owns the probe, so it is closed and
    // not deleted.
    ZcDbDatabase db(true);
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
    ZcDbObjectId id;
    auto* probe = new KxWorkingDefaultProbe();
    ASSERT_EQ(nod->setAt(L"PROBE", probe, id), Zcad::eOk);
    probe->close();
    nod->close();
    ASSERT_EQ(kxp::DxfOut(db, (mOut / "probe.dxf").wstring().c_str(), 16), Zcad::eOk);
  }
  std::vector<bool> own;
  mRunner.addVerb(L"probe", {L"probe", L"", 0, 0, [&](kxp::ScenarioContext&, const kxp::ScenarioStep&, std::wstring&) {
                               ZcDbDatabase* db = zcDocManager->curDocument()->database();
                               ZcDbDictionary* nod = nullptr;
                               ZcDbObject* object = nullptr;
                               if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) == Zcad::eOk) {
                                 // On failure `object` stays null, which the cast below turns into
                                 // a failed step.
                                 nod->getAt(L"PROBE", object, ZcDb::kForRead);
                                 nod->close();
                               }
                               // An entry that comes back as another class is closed here before
                               // the step fails; a failed step ends the run, so the test cannot
                               // pass without having seen a real probe.
                               auto* probe = KxWorkingDefaultProbe::cast(object);
                               if (probe == nullptr && object != nullptr) object->close();
                               if (probe == nullptr) return false;
                               // Its own drawing's text style, or none (a DXF read applies the
                               // drawing's current text style once every record is read).
                               own.push_back(probe->textStyle().isNull() || probe->textStyle().database() == db);
                               probe->close();
                               return true;
                             }});
  std::wstring error;
  // "new" supplies the earlier drawing, which dxfin then closes: a default taken from it would
  // belong to another database than the current one. Saving and opening again puts the same
  // question to the native format.
  ASSERT_TRUE(Run("new\ndxfin probe.dxf\nprobe\nsave probe.kxd\nopen probe.kxd\nprobe\n", error))
      << kxp::WideToUtf8(error);
  // Makes sure that both probes ran before their answers are read by index.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_TRUE(own[0]);
  EXPECT_TRUE(own[1]);
}

}  // namespace
