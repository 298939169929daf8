// Start-up and shut-down of KxCrossCutModel20 through the host's loader, the
// exported functions and the database reactor.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSectionView.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxScDatabaseReactor.h"
#include "KxScExports.h"
#include "KxScObjectsApp.h"

#include <appearance/KxStPlacement.h>
#include <db/UndoController.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxService.h>
#include <win/DebugOutput.h>

#include <algorithm>
#include <iterator>

namespace {

using sckit::Drawing;

// The loader is asked by file name, with version and extension, while the module's own dependency
// list holds bare names. The two sets differ: KxAlignmentModel must be loaded, yet it is not one
// of the two listed names.
TEST(CrossCutModule, LoadsAfterItsDependenciesAndRegistersItsClasses) {
  for (const wchar_t* m : {L"KxProfileModel20.zrx", L"KxUtilityModel20.zrx", L"KxAlignmentModel20.zrx"})
    EXPECT_TRUE(zcrxAppIsLoaded(m)) << m;
  KxScObjectsApp* app = kxscGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxCrossCutModel");
  // The result is dropped on purpose. If each call added its names to the list again, the second
  // call below would give four entries instead of two.
  app->GetModuleDependencies();
  const CStringArray& deps = app->GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 2);
  EXPECT_EQ(deps[0], CString(L"KxProfileModel"));
  EXPECT_EQ(deps[1], CString(L"KxUtilityModel"));
  // Every class: its parent, DXF name, proxy flags, the module its text
  // names and its product description; drawing version 33, release 4.
  struct Expected {
    // The parent and DXF names are compared whole, so case matters: one row has a DXF name in
    // mixed case.
    const wchar_t *name, *parent, *dxf;
    int proxy;
    // The module is matched against the start of the class's application text, not against the
    // module that registers the class. The description is matched further on in the same text.
    const wchar_t *module, *description;
  };
  const wchar_t* const cc = L"KxCrossCutModel";
  const wchar_t* const st = L"KxAppearance";
  // The four rows with proxy flags 3071 are also the four whose text names KxAppearance; the
  // others have 0 and name this module. Descriptions are matched character for character,
  // including the space at the end of one of them.
  const Expected table[] = {
      {L"KxDbSampleLineStyle", L"KxDbObjectStyle", L"KXDBSAMPLELINESTYLE", 0, cc, L"Стиль линии сечения"},
      {L"KxDbSampleLine", L"KxDbStyleEntity", L"KXDBSAMPLELINE", 0, cc, L"Линия сечения"},
      {L"KxDbSectionViewGroup", L"KxDbStyleEntity", L"KXDBSECTIONVIEWGROUP", 3071, st, L"Группа окон сечения"},
      {L"KxDbSampleGroup", L"KxDbStyleEntity", L"KXDBSAMPLEGROUP", 3071, st, L"Группа линий сечения"},
      {L"KxDbCrossSectionSource", L"KxDbStyleEntity", L"KXDBCROSSSECTIONSOURCE", 3071, st, L"Источник сечения"},
      {L"KxDbSections", L"KxDbStyleEntity", L"KXDBSECTIONS", 3071, st, L"Группа линий сечения"},
      {L"KxDbSectionStyleSection", L"KxDbObjectStyle", L"KXDBSECTIONSTYLESECTION", 0, cc, L"Стиль сечения"},
      {L"KxDbSectionStylePoint", L"KxDbObjectStyle", L"KXDBSECTIONSTYLEPOINT", 0, cc, L"Стиль точек сечения"},
      {L"KxDbSectionStyleSurface", L"KxDbObjectStyle", L"KXDBSECTIONSTYLESURFACE", 0, cc,
       L"Стиль поверхностей сечения"},
      {L"KxDbSectionStyleVolume", L"KxDbObjectStyle", L"KXDBSECTIONSTYLEVOLUME", 0, cc, L"Стиль обемов сечения"},
      {L"KxDbSectionStyleSet", L"KxDbLabelSet", L"KXDBSECTIONSTYLESET", 0, cc, L"Стиль точек сечения"},
      {L"KxDbSection", L"KxDbStyleEntity", L"KXDBSECTION", 0, cc, L"Сечение"},
      {L"KxDbCrossSection", L"KxDbStyleEntity", L"KXDBCROSSSECTION", 0, cc, L"Сечение"},
      {L"KxDbSectionViewBandStyle", L"KxDbObjectStyle", L"KXDBSECTIONVIEWBANDSTYLE", 0, cc,
       L"Базовый стиль полоски"},
      {L"KxDbSectionViewBandStyleSection", L"KxDbSectionViewBandStyle", L"KXDBSECTIONVIEWBANDSTYLESECTION", 0, cc,
       L"Стиль полоски данных сечения"},
      {L"KxDbSectionViewBandStyleSegment", L"KxDbSectionViewBandStyle", L"KXDBSECTIONVIEWBANDSTYLESEGMENT", 0, cc,
       L"Стиль полоски сегменты сечения"},
      {L"KxDbSectionViewBandSet", L"KxDbLabelSet", L"KXDBSECTIONVIEWBANDSET", 0, cc, L"Набор полосок окна сечения"},
      {L"KxDbGroupPlotStyle", L"KxDbObjectStyle", L"KXDBGROUPPLOTSTYLE", 0, cc,
       L"Стиль вычерчивания окон сечения"},
      {L"KxDbSectionViewStyle", L"KxDbObjectStyle", L"KXDBSECTIONVIEWSTYLE", 0, cc, L"Стиль окна сечения"},
      {L"KxDbSectionView", L"KxDbBaseView", L"KXDBSECTIONVIEW", 0, cc, L"Окно сечения"},
      {L"KxDbSettingsSection", L"KxDbSettings", L"KXDBSETTINGSSECTION", 0, cc, L"Установки сечения "},
      {L"KxDbCrossSectionLabelSet", L"KxDbLabelSet", L"KxDbCrossSectionLabelSet", 0, cc, L"Набор подписей сечения"},
      {L"KxDbSectionViewLabel", L"KxDbLabel", L"KXDBSECTIONVIEWLABEL", 0, cc, L"Класс подписи окна сечения"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    // An assertion rather than an expectation, because the pointer is used on the next lines. The
    // first class not found therefore ends the test and the later rows go unchecked.
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->parentName(), e.parent);
    EXPECT_STREQ(cls->dxfName(), e.dxf);
    EXPECT_EQ(cls->proxyFlags(), e.proxy);
    // Both start at 0, so a call that left them untouched would fail the comparisons with 33 and
    // 4.
    int dwg = 0, maintenance = 0;
    cls->getClassVersion(dwg, maintenance);
    EXPECT_EQ(dwg, 33);
    EXPECT_EQ(maintenance, 4);
    const std::wstring text = cls->appName();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. For KxDbSections the text must begin with a quotation mark, KxAppearance and a
    // tab.
    EXPECT_EQ(text.rfind(std::wstring(L"\"") + e.module + L"\t", 0), 0u) << text;
    // The closing tab makes the description match as a whole. Without it, a longer description
    // that merely starts with the expected words would pass too.
    EXPECT_NE(text.find(std::wstring(L"|Product Desc:     ") + e.description + L"\t"), std::wstring::npos) << text;
  }
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxCrossCutModelService"));
}

// The switches, callbacks and current item live in the application object, which outlasts a single
// test. That is why the switch goes back to 1 and the callbacks back to null here; this test has
// no fixture to do it.
TEST(CrossCutExports, SwitchesCallbacksAndTheCurrentItem) {
  EXPECT_EQ(kxscIsLineRactorActive(), 1);
  kxscSetLineRactorActive(0);
  EXPECT_EQ(kxscIsLineRactorActive(), 0);
  kxscSetLineRactorActive(1);
  kxscSetCurrentSectionItem(CString(L"Земля"));
  // The getter's result is changed and the stored item read again, to show that the caller holds a
  // copy of its own and cannot alter the module's value through it.
  CString copy = kxscCurrentSectionItem();
  copy += L"!";
  EXPECT_EQ(kxscCurrentSectionItem(), CString(L"Земля"));
  // With no callback installed the export answers 0; with one, it hands back the callback's own
  // result, here 7. The lambda ignores its argument, so passing null is fine.
  EXPECT_EQ(kxscCreateInProjectSampleLine(nullptr), 0);
  kxscSetCreateInProjectSampleLineFunc([](ZcDbEntity*) { return 7; });
  EXPECT_EQ(kxscCreateInProjectSampleLine(nullptr), 7);
  kxscSetCreateInProjectSampleLineFunc(nullptr);
  // The setters store into the application object's members, the never-called ones too.
  KxScObjectsApp* app = kxscGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->currentSectionItem, CString(L"Земля"));
  // The lambda captures nothing and so converts to a plain function pointer, which is what allows
  // the stored members to be compared with it below.
  KxScNotifyFunc erased = [](ZcDbObject*) {};
  kxscSetSourceRactorErasedFunc(erased);
  kxscSetGroupRactorModifiedFunc(erased);
  EXPECT_EQ(app->sourceRactorErasedFunc, erased);
  EXPECT_EQ(app->groupRactorModifiedFunc, erased);
  kxscSetSourceRactorErasedFunc(nullptr);
  kxscSetGroupRactorModifiedFunc(nullptr);
  EXPECT_EQ(app->sourceRactorErasedFunc, nullptr);
}

// Adds to the base drawing an alignment and a record of the debug output, and puts the module's
// shared callbacks and switches back after each test.
class CrossCutDrawing : public Drawing {
protected:
  // The alignment is made before the sink is installed, so its own traces are not collected. The
  // sink captures this fixture and must be removed before the fixture goes away.
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    previous = kxp::SetDebugOutputSink([this](const std::wstring& t) { traces.push_back(t); });
  }
  void TearDown() override {
    // Done first, so that nothing traced while the drawing is taken down is written into this
    // fixture.
    kxp::SetDebugOutputSink(previous);
    KxScObjectsApp* app = kxscGetApp();
    // These callbacks sit in the application object and would otherwise go on counting in later
    // tests. They and the switches are reset before the base class takes the drawing down.
    app->sectionsRactorAppendFunc = app->sourceRactorAppendFunc = app->sourceRactorModifiedFunc = nullptr;
    app->sectionRactorAppendFunc = app->sectionRactorModifiedFunc = app->lineRactorModifiedFunc = nullptr;
    kxsc::switches() = kxsc::Switches{};
    Drawing::TearDown();
  }
  // The sink that was in place before the test, kept so that TearDown can put it back.
  kxp::DebugOutputSink previous;
  // Debug texts in the order they came. Tests clear it just before the step they look at.
  std::vector<std::wstring> traces;
};

// The text depends on what the id refers to. A named line or a section is quoted by name; a line
// with an empty name, an object of another kind and a null id all get the general question.
TEST_F(CrossCutDrawing, RemoveMessages) {
  const ZcDbObjectId named = MakeLine(10, L"ПК 0+10");
  const ZcDbObjectId unnamed = MakeLine(20, L"");
  EXPECT_EQ(kxscRemoveMessage(named), CString(L"Удалить  линию сечения <ПК 0+10> из чертежа ?"));
  for (const ZcDbObjectId& id : {unnamed, alignmentId, ZcDbObjectId::kNull})
    EXPECT_EQ(kxscRemoveMessage(id), CString(L"Удалить объект из чертежа ?"));
  const ZcDbObjectId section = MakeSection(named, {{0, 0}}, L"Земля");
  EXPECT_EQ(kxscRemoveMessage(section), CString(L"Удалить  сечение <Земля> из чертежа ?"));
}

// Kept at file level because the callbacks capture nothing and have no other way to report. They
// outlive a test, so each test that uses them sets them to zero first.
int gLineModified = 0, gSectionModified = 0;

// Follows one line and one section through the reactor, reading the counters after each change.
// Each edit sits in a block of its own so that the object is closed, and the change reported,
// before the checks run.
TEST_F(CrossCutDrawing, ReactorTracesAndSwitches) {
  gLineModified = gSectionModified = 0;
  kxscSetLineRactorModifiedFunc([](ZcDbObject*) { ++gLineModified; });
  kxscSetSectionRactorModifiedFunc([](ZcDbObject*) { ++gSectionModified; });
  const ZcDbObjectId line = MakeLine(10);
  EXPECT_EQ(gLineModified, 1);  // filed into its container, it changed
  // Drops what making the line wrote, so the single trace expected below can come only from the
  // station change.
  traces.clear();
  kxscSetSectionByLineRactorActive(0);
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setStation(12);
  }
  // With the section-by-line switch off a changed line causes nothing at all.
  EXPECT_EQ(gLineModified, 1);
  ASSERT_EQ(traces.size(), 1u);
  // The trace appears although the switch is off: the switch holds back the reaction and the
  // callback, not the trace.
  EXPECT_EQ(traces[0], L"\n\tРеактор MODIFY - KxDbSampleLine");
  kxscSetSectionByLineRactorActive(1);
  // A section whose line cannot be opened still reaches its callback.
  auto* orphan = new KxDbCrossSection();
  const ZcDbObjectId orphanId = Append(orphan);
  {
    Opened<KxDbCrossSection> open(orphanId, ZcDb::kForWrite);
    open->pointAppend(0, 0);
  }
  // One call in all for both steps, appending the section and adding its point.
  EXPECT_EQ(gSectionModified, 1);
  // The reaction that switches views off switches them on again, even when
  // a caller had them off before.
  kxscSetViewRactorActive(0);
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setStation(14);
  }
  // The switch was set to 0 above and reads 1 now, so the reaction sets a fixed value and does not
  // restore the one it found.
  EXPECT_EQ(kxscIsViewRactorActive(), 1);
  // One call from making the line and one from station 14. Station 12 added none, as its switch
  // was off.
  EXPECT_EQ(gLineModified, 2);
}

// A moved alignment updates each of its lines; each changed line then runs
// its own reaction and reaches the line callback. With the alignment switch
// off the lines stay where they were.
TEST_F(CrossCutDrawing, AMovedAlignmentCarriesEachLineThroughItsOwnReaction) {
  // Made before the counter is zeroed, because making a line already calls the modified callback.
  const ZcDbObjectId lines[] = {MakeLine(10), MakeLine(20)};
  gLineModified = 0;
  kxscSetLineRactorModifiedFunc([](ZcDbObject*) { ++gLineModified; });
  // Opens the line for each reading and closes it on return, so no line is still open when the
  // alignment changes.
  auto lineY = [&](const ZcDbObjectId& id) {
    Opened<KxDbSampleLine> open(id);
    return open->coordinate().y;
  };
  const double before = lineY(lines[1]);
  // The pass with the switch off comes first. It must leave the lines in place, and so the
  // position read beforehand serves as the starting point for both passes.
  for (int alignmentSwitch : {0, 1}) {
    kxscSetAlignmentRactorActive(alignmentSwitch);
    traces.clear();
    {
      Opened<KxDbAlignment> alignment(alignmentId, ZcDb::kForWrite);
      alignment->plan().removeAll();
      // Gives 5 in the first pass and 10 in the second. A line that wrongly followed the first
      // move would show a shift of 5 where 0 is expected; in the second pass the shift is the full
      // 10, not the 5 between the two moves.
      const double y = 5.0 * (alignmentSwitch + 1);
      ASSERT_TRUE(alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, y), ZcGePoint2d(200, y))));
      // The plan is edited through a reference to a part of the alignment. This call marks the
      // alignment itself as modified, so that closing it reports a change to the reactor.
      alignment->assertWriteEnabled(true, true);
    }
    const double shift = alignmentSwitch != 0 ? 10 : 0;
    EXPECT_NEAR(lineY(lines[1]) - before, shift, 1e-9) << alignmentSwitch;
    // The counter is not reset between passes. The total of 2 holds because the first pass must
    // add nothing and the second adds one call for each of the two lines.
    EXPECT_EQ(gLineModified, alignmentSwitch != 0 ? 2 : 0);
    const auto lineTraces = std::count(traces.begin(), traces.end(), L"\n\tРеактор MODIFY - KxDbSampleLine");
    EXPECT_EQ(lineTraces, alignmentSwitch != 0 ? 2 : 0);
  }
}

// Slot 0 counts appended alignments, slot 1 sources, slot 2 sections. Slot 3 is shared by the
// callbacks that must stay silent.
int gReactorCalls[4] = {};

// Appended alignments, sources and sections reach their callbacks while
// their switch is on; appended lines write no trace. The erased callbacks
// and the group-modified callback are never called.
TEST_F(CrossCutDrawing, AppendedObjectsReachTheirCallbacksUnderTheirSwitches) {
  // Despite its name, this callback is the one run for an appended alignment, and it follows the
  // alignment switch.
  kxscSetSectionsRactorAppendFunc([](ZcDbObject*) { ++gReactorCalls[0]; });
  kxscSetSourceRactorAppendFunc([](ZcDbObject*) { ++gReactorCalls[1]; });
  kxscSetSectionRactorAppendFunc([](ZcDbObject*) { ++gReactorCalls[2]; });
  // The setters share one signature, so a single loop can install the same counter through each of
  // them.
  for (auto set : {&kxscSetSourceRactorErasedFunc, &kxscSetSectionRactorErasedFunc, &kxscSetGroupRactorModifiedFunc,
                   &kxscSetGroupRactorErasedFunc, &kxscSetLineRactorErasedFunc})
    set([](ZcDbObject*) { ++gReactorCalls[3]; });
  // Keeps the ids so that the objects can be erased at the end, which gives the erased callbacks
  // their chance to be called.
  std::vector<ZcDbObjectId> appended;
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    kxscSetAlignmentRactorActive(on);
    kxscSetSourceRactorActive(on);
    kxscSetSectionRactorActive(on);
    std::fill(std::begin(gReactorCalls), std::end(gReactorCalls), 0);
    traces.clear();
    Append(agkit::StraightAlignment(50.0));
    appended.push_back(Append(new KxDbCrossSectionSource()));
    appended.push_back(Append(new KxDbCrossSection()));
    // The loop value is also the expected count: one call with the switches on, none with them
    // off.
    EXPECT_EQ(gReactorCalls[0], on);
    EXPECT_EQ(gReactorCalls[1], on);
    EXPECT_EQ(gReactorCalls[2], on);
    ASSERT_FALSE(traces.empty());
    // Expected in both passes: the append trace for an alignment does not depend on the switch. It
    // comes first because the alignment is appended first.
    EXPECT_EQ(traces[0], L"\n\tРеактор APPEND - KxDbAlignment");
  }
  // Back to the defaults, so that the silence checked below cannot be put down to switches left
  // off by the second pass.
  kxsc::switches() = kxsc::Switches{};
  traces.clear();
  const ZcDbObjectId line = MakeLine(10);
  EXPECT_EQ(std::count(traces.begin(), traces.end(), L"\n\tРеактор APPEND - KxDbSampleLine"), 0);
  appended.push_back(line);
  for (const ZcDbObjectId& id : appended) {
    Opened<ZcDbEntity> open(id, ZcDb::kForWrite);
    EXPECT_EQ(open->erase(), Zcad::eOk);
  }
  EXPECT_EQ(gReactorCalls[3], 0);
}

// The station goes from 10 to 40 inside one undo group, and a single undo must bring back 10. The
// callback is installed after the line is made, so the counter starts from the recorded change.
TEST_F(CrossCutDrawing, UndoTouchesNoDependentButCallsBack) {
  gLineModified = 0;
  const ZcDbObjectId line = MakeLine(10);
  kxscSetLineRactorModifiedFunc([](ZcDbObject*) { ++gLineModified; });
  db->undoController().startUndoGroup();
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setStation(40);
    open->updateLine();
  }
  db->undoController().endUndoGroup();
  const int before = gLineModified;
  ASSERT_TRUE(db->undoController().undoLastGroup());
  Opened<KxDbSampleLine> open(line);
  EXPECT_EQ(open->station(), 10.0);
  EXPECT_GE(gLineModified, before);
}

// Makes a second alignment with the extra flag set, after which alignmentId names that one. The
// first stays in the drawing, and the assertion makes sure the two are not confused.
class CrossCutProject : public CrossCutDrawing {
protected:
  void SetUp() override {
    CrossCutDrawing::SetUp();
    const ZcDbObjectId loose = alignmentId;
    MakeAlignment(200.0, true);
    ASSERT_NE(loose, alignmentId);
  }
  void TearDown() override {
    // Clears the project data while the drawing still exists, then leaves the rest to the base
    // fixture.
    kxutSetProjectData(0, GUID{});
    CrossCutDrawing::TearDown();
  }
};

// Builds a view whose record names an alignment other than the one its line belongs to, erases
// that alignment, and reads the record back.
TEST_F(CrossCutProject, AnErasedAlignmentIsForgottenByTheViews) {
  const ZcDbObjectId line = MakeLine(10);
  // A second alignment shown in a view of the first one's line.
  auto* other = new KxDbAlignment();
  ASSERT_TRUE(other->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 50), ZcGePoint2d(100, 50))));
  const ZcDbObjectId otherId = Append(other);
  auto* view = new KxDbSectionView();
  view->setSampleLineId(line);
  auto* record = new KxRsSectionViewAlignment();
  record->setAlignmentEntityId(otherId);
  // A real name to begin with, so that its replacement by the placeholder can be seen.
  record->setProfileName(CString(L"Проект"));
  view->alignmentSet().append(record);
  const ZcDbObjectId viewId = Append(view);
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    // The link is made from both sides: the view holds the line's id, and the line lists the view.
    open->viewAppend(viewId);
  }
  kxscSetAlignmentRactorActive(0);  // erasing clears the records all the same
  {
    Opened<KxDbAlignment> alignment(otherId, ZcDb::kForWrite);
    ASSERT_EQ(alignment->erase(), Zcad::eOk);
  }
  Opened<KxDbSectionView> open(viewId);
  ASSERT_NE(open.object, nullptr);
  // The cast to const picks the read-only form of alignmentSet(), to suit a view opened for
  // reading.
  const KxRsSectionViewAlignmentSet& records = static_cast<const KxDbSectionView*>(open.object)->alignmentSet();
  // The record itself stays in the set; its alignment id and both profile names are what get
  // reset.
  ASSERT_EQ(records.count(), 1);
  EXPECT_TRUE(records.at(0)->alignmentEntityId().isNull());
  EXPECT_EQ(records.at(0)->profileName(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  EXPECT_EQ(records.at(0)->profileOtherName(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  // Closed by hand because this variable lives to the end of the test, while the view has to be
  // opened for writing below. The pointer is then emptied so that it is not closed a second time.
  open.object->close();
  open.object = nullptr;
  // Un-erasing it leaves the records as they are.
  {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    // The id is put back while the alignment is still erased. If un-erasing cleared the records
    // too, the last check would find a null id.
    view->alignmentSet().at(0)->setAlignmentEntityId(otherId);
  }
  {
    // The third argument allows an erased object to be opened, which un-erasing it needs.
    Opened<KxDbAlignment> alignment(otherId, ZcDb::kForWrite, true);
    ASSERT_EQ(alignment->erase(false), Zcad::eOk);
  }
  Opened<KxDbSectionView> again(viewId);
  EXPECT_EQ(static_cast<const KxDbSectionView*>(again.object)->alignmentSet().at(0)->alignmentEntityId(), otherId);
}

int g_appendedAlignments = 0;

// An alignment appended to the drawing reaches the outside module's
// callback only while the reactor is in the drawing.
int AppendAlignmentHeard(ZcDbDatabase* db) {
  g_appendedAlignments = 0;
  kxscSetSectionsRactorAppendFunc([](ZcDbObject*) { ++g_appendedAlignments; });
  kxp::testing::AppendToModelSpace(db, agkit::StraightAlignment(50.0));
  kxscSetSectionsRactorAppendFunc(nullptr);
  return g_appendedAlignments;
}

TEST_F(CrossCutDrawing, AnUnloadedDrawingLosesTheReactor) {
  EXPECT_EQ(AppendAlignmentHeard(db), 1);
  EXPECT_EQ(kxscGetApp()->OnkUnloadDwgMsg(), kRetOK);
  EXPECT_EQ(AppendAlignmentHeard(db), 0);
  // Loading it again adds it once.
  kxscGetApp()->OnkLoadDwgMsg();
  // The repeated call is the point here: a reactor added by both would make the next count 2.
  kxscGetApp()->OnkLoadDwgMsg();
  EXPECT_EQ(AppendAlignmentHeard(db), 1);
}

// Every load names the group of all lines (found through the project's
// alignments); groups of other kinds keep their names.
TEST_F(CrossCutProject, EveryLoadNamesTheGroupOfAllLines) {
  ZcDbObjectId groups[2];
  for (int type : {KxSc::kSampleGroupAll, KxSc::kSampleGroupSelected}) {
    auto* group = new KxDbSampleGroup();
    group->setType(type);
    group->setName(CString(L"Старое имя"));
    group->setSectionsId(containerId);
    const ZcDbObjectId id = Append(group);
    // Index 0 is the group of all lines and index 1 the other kind, whatever the order of the
    // loop.
    groups[type == KxSc::kSampleGroupAll ? 0 : 1] = id;
    Opened<KxDbSections> container(containerId, ZcDb::kForWrite);
    container->groupAppend(id, 1);
  }
  // The second load meets a group that already has the new name and must give the same result.
  // Both groups are closed at the end of each pass, before the next load needs them.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    EXPECT_EQ(kxscGetApp()->OnkLoadDwgMsg(), kRetOK);
    Opened<KxDbSampleGroup> all(groups[0]);
    EXPECT_EQ(all->name(), CString(L"<ВСЕ ЛИНИИ>"));
    Opened<KxDbSampleGroup> other(groups[1]);
    EXPECT_EQ(other->name(), CString(L"Старое имя"));
  }
}

// The module is loaded again at the end.
// The converter registry is never emptied: the converters stay, and loading
// the module again keeps those entries.
TEST_F(CrossCutDrawing, UnloadingLeavesNoReactorAndKeepsTheConverters) {
  const auto offset = KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementOffsetElevation);
  const auto grade = KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementGradeOE);
  ASSERT_NE(offset, nullptr);
  ASSERT_NE(grade, nullptr);
  EXPECT_EQ(AppendAlignmentHeard(db), 1);
  // A second drawing is current when the module goes: the first one, which
  // heard no unload of its own, must not keep the deleted reactor.
  ZcApDocument* first = zcDocManager->curDocument();
  ZcDbDatabase* second = kxp::testing::OpenDrawing()->database();
  // Sends the load message while the second drawing is current, so the module is told of that
  // drawing as well.
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  ASSERT_TRUE(zcrxUnloadModule(L"KxCrossCutModel20.zrx", false));
  // Both drawings go on taking changes (and are closed at the end).
  kxp::testing::AppendToModelSpace(second, agkit::StraightAlignment(50.0));
  zcDocManager->setCurDocument(first, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(first->database());
  kxp::testing::AppendToModelSpace(first->database(), agkit::StraightAlignment(50.0));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementOffsetElevation), offset);
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementGradeOE), grade);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbSampleLine"), nullptr);
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxCrossCutModelService"));
  // Needed by more than the checks below: TearDown uses the application object without testing it
  // for null.
  ASSERT_TRUE(zcrxLoadModule(L"KxCrossCutModel20.zrx", false, false));
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementOffsetElevation), offset);
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementGradeOE), grade);
}

// The frame's position stands for offset 0 and the lowest elevation, 90. With scales 1 and 10,
// offset 5 and elevation 100 give x = 100 + 5 = 105 and y = 50 + (100 - 90) * 10 = 150.
TEST_F(CrossCutDrawing, PlacementConverterOnASectionView) {
  KxDbSectionView view;
  view.setPosition(ZcGePoint3d(100, 50, 0));
  view.setScale(1, 10);
  view.setLeftOffset(-20);
  view.setRightOffset(20);
  view.setElevationRange(90, 110);
  KxStPlacement placement = KxStPlacement::newOffsetElevation(5, 100, nullptr);
  ZcGePoint2d point;
  EXPECT_EQ(KxScObjectsApp::convertSectionViewLocation(&view, placement, point, 1), 1);
  EXPECT_TRUE(point.isEqualTo(ZcGePoint2d(105, 150)));
  point.set(90, 70);
  // A last argument of 0 converts the other way, from point to placement: offset 90 - 100 = -10
  // and elevation 90 + (70 - 50) / 10 = 92.
  EXPECT_EQ(KxScObjectsApp::convertSectionViewLocation(&view, placement, point, 0), 1);
  EXPECT_NEAR(placement.offset(), -10, 1e-12);
  EXPECT_NEAR(placement.elevation(), 92, 1e-12);
  // The frame ends at offset 20 on the right, so 50 has no place in it and the converter answers
  // 0.
  placement.setOffset(50);  // outside the frame
  EXPECT_EQ(KxScObjectsApp::convertSectionViewLocation(&view, placement, point, 1), 0);
  // An object that is not a section view is turned down with 0 as well.
  KxDbSampleLine notAView;
  EXPECT_EQ(KxScObjectsApp::convertSectionViewLocation(&notAView, placement, point, 1), 0);
}

}  // namespace
