// The pick-dialog launchers against scripted dialogs: what each dialog
// offers, what the launcher sets, reads and loads, and cancellation.
#include "FoundationTestSupport.h"

#include <foundation/KxBsDlgGetLineWeight.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsServices.h>

#include <ed/FindFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/StandardContents.h>
#include <gdi/ListCtrl.h>
#include <mfc/Controls.h>
#include <mfc/FrameWnd.h>
#include <mfc/ModalDriver.h>
#include <mfc/StringTable.h>
#include <rx/DynamicLinker.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

using namespace fndtest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

// Gives the first match, or -1 when the entry is missing; Choose uses -1 to decide whether to
// switch to the file's list or to cancel.
int IndexOf(const kxp::ModalDialogRequest& r, const std::wstring& entry) {
  auto it = std::find(r.entries.begin(), r.entries.end(), entry);
  return it == r.entries.end() ? -1 : static_cast<int>(it - r.entries.begin());
}

// Installs a driver for the test and records every request it saw.
class ScriptedDialogs : public ::testing::Test {
protected:
  void SetUp() override { mDoc = OpenDrawing(); }
  void TearDown() override {
    // The driver holds a pointer to this fixture, so it is removed before the drawings close and
    // the fixture goes away.
    kxp::SetModalDialogDriver({});
    CloseDrawings();
  }
  // Wraps the test's answer: each request is copied, completed with the list on screen, stored and
  // only then answered. The driver is asked once per round, so a dialog that stays open adds
  // several entries to requests.
  void Script(std::function<kxp::ModalDialogAnswer(const kxp::ModalDialogRequest&)> answer) {
    kxp::SetModalDialogDriver([this, answer](const kxp::ModalDialogRequest& r) {
      kxp::ModalDialogRequest seen = r;
      ReadList(seen);
      requests.push_back(seen);
      // Taken while the dialog is running, since the launcher puts the caller's handle back before
      // it returns.
      resourceDuringDialog = AfxGetResourceHandle();
      return answer(seen);
    });
  }
  // A window-model dialog's main list (the line-weight list box, the
  // line-type or the layer list view), as the user sees it.
  static void ReadList(kxp::ModalDialogRequest& r) {
    // A request without a window keeps the entries it came with.
    if (r.dialog == nullptr) return;
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    // The control ids tell the dialogs apart: 2042 is tried first, then 2041, then 2035. A dialog
    // with none of them, such as the hatch dialog, is stored unchanged.
    if (CWnd* w = dlg->GetDlgItem(2042)) {
      auto* list = static_cast<CListBox*>(w);
      for (int i = 0; i < list->GetCount(); ++i) {
        // The weight list's items are empty; each shows the text of its weight.
        const CString text = LineWeightText(int(list->GetItemData(i)));
        r.entries.emplace_back(text.GetString());
        // The list box has one current item, so at most one index is added here; the list views
        // below can add several.
        if (list->GetCurSel() == i) r.selected.push_back(i);
      }
    } else if (CWnd* v = dlg->GetDlgItem(2041) ? dlg->GetDlgItem(2041) : dlg->GetDlgItem(2035)) {
      auto* list = static_cast<CListCtrl*>(v);
      for (int i = 0; i < list->GetItemCount(); ++i) {
        r.entries.emplace_back(list->GetItemText(i, 0).GetString());
        if (list->GetItemState(i, LVIS_SELECTED)) r.selected.push_back(i);
      }
    }
  }
  // Selects only the row of that name in the layer dialog's list (none for "").
  static void SelectOnly(const kxp::ModalDialogRequest& r, const std::wstring& name) {
    // Every row is set, not just the wanted one, so a row the dialog had preselected does not stay
    // selected.
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(2035));
    for (int i = 0; i < list->GetItemCount(); ++i)
      list->SetItemState(i, list->GetItemText(i, 0) == name.c_str() ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  // Chooses the entry of that text and presses OK. In the line-type dialog
  // an entry missing from the drawing's list is looked for in the file's.
  void Choose(const std::wstring& entry) {
    // The entry is captured by value because the driver runs later, inside the launcher call, when
    // the argument of Choose may be gone.
    Script([entry](const kxp::ModalDialogRequest& r) {
      const int at = IndexOf(r, entry);
      if (r.dialog == nullptr) return kxp::ModalDialogAnswer::Ok(at);
      CWnd* dlg = CWnd::FromHandle(r.dialog);
      if (at < 0) {
        // For "DASHED" in a fresh drawing, round 0 finds no such row and ticks box 2044; the
        // dialog then asks again, and round 1 finds the row in the file's list and presses OK. The
        // round check keeps a name missing from both lists from ticking the box again and again.
        if (r.round == 0 && dlg->GetDlgItem(2044))
          return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Check(2044, BST_CHECKED)});
        // Reached when the name is in neither list, or when the dialog has no such box. The
        // launcher then returns FALSE, which a test can check.
        return kxp::ModalDialogAnswer::Cancel();
      }
      if (dlg->GetDlgItem(2042))
        return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Pick(2042, at), kxp::DialogAction::Click(IDOK)});
      auto* list = static_cast<CListCtrl*>(dlg->GetDlgItem(2041));
      // Clears the other rows as well, so the type that was current on opening does not remain
      // selected beside the new one.
      for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, i == at ? LVIS_SELECTED : 0, LVIS_SELECTED);
      return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
    });
  }
  // Gives a null id when the drawing has no such type, which is how the tests check that a type is
  // not loaded yet. The table is closed again before returning so that it does not stay open
  // during the next launcher call.
  ZcDbObjectId Linetype(const wchar_t* name) {
    ZcDbLinetypeTable* t = nullptr;
    mDoc->database()->getLinetypeTable(t, ZcDb::kForRead);
    ZcDbObjectId id;
    t->getAt(name, id);
    t->close();
    return id;
  }
  CString LayerName(ZcDbObjectId id) {
    ZcDbLayerTableRecord* rec = nullptr;
    // An id that cannot be opened gives "?", so the comparison fails with a readable text and the
    // null record is not touched.
    if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) return CString(L"?");
    CString name;
    rec->getName(name);
    rec->close();
    return name;
  }

  // The layer dialog keeps its column layout in the registry.
  TempRegistry mRegistry;
  ZcApDocument* mDoc = nullptr;
  // One entry per round, over all dialogs since the last clear. References into it, such as r in
  // the tests, end with the next clear or growth.
  std::vector<kxp::ModalDialogRequest> requests;
  HINSTANCE resourceDuringDialog = nullptr;
};

}  // namespace

// --- line weight ---

TEST_F(ScriptedDialogs, LineWeightOffersTheHostWeightsAndStoresTheChoice) {
  // The script must be in place before the launcher is called, because the dialog runs and is
  // answered inside that call.
  Choose(L"0.25 мм");
  // Weights are in hundredths of a millimetre: 50 preselects "0.50 мм", and choosing "0.25 мм"
  // stores 25.
  int weight = 50;
  EXPECT_EQ(kxbsGetLineWeight(&weight, 0, nullptr), TRUE);
  EXPECT_EQ(weight, 25);
  ASSERT_EQ(requests.size(), 1u);
  const kxp::ModalDialogRequest& r = requests[0];
  EXPECT_EQ(r.resourceId, 110u);
  ASSERT_EQ(r.entries.size(), 25u);
  EXPECT_EQ(r.entries[0], L"Обычный");
  EXPECT_EQ(r.entries[24], L"2.11 мм");
  EXPECT_THAT(r.selected, ElementsAre(IndexOf(r, L"0.50 мм")));
  EXPECT_EQ(resourceDuringDialog, kxbsGetInstance());

  // Makes requests[0] the next dialog again. The reference r above is dead from here on.
  requests.clear();
  Choose(L"ПоБлоку");
  EXPECT_EQ(kxbsGetLineWeight(&weight, 1, nullptr), TRUE);
  EXPECT_EQ(weight, -2);
  EXPECT_EQ(requests[0].entries[0], L"ПоСлою");
  EXPECT_EQ(requests[0].entries[1], L"ПоБлоку");
  // The 25 entries from before plus the two offered by the second argument, which stand at the
  // top.
  EXPECT_EQ(requests[0].entries.size(), 27u);

  Script([](const kxp::ModalDialogRequest&) { return kxp::ModalDialogAnswer::Cancel(); });
  EXPECT_EQ(kxbsGetLineWeight(&weight, 1, nullptr), FALSE);
  // Cancelling keeps the -2 from the choice before.
  EXPECT_EQ(weight, -2);
}

TEST_F(ScriptedDialogs, DialogsRunInModalStateAndRestoreTheResourceHandle) {
  std::vector<std::string> log;
  struct LoggingFrame : CFrameWnd {
    std::vector<std::string>* log = nullptr;
    // Neither override calls the base class: they only log, so the order of the calls can be
    // compared with the moment the dialog runs.
    void BeginModalState() override { log->push_back("begin"); }
    void EndModalState() override { log->push_back("end"); }
  } frame;
  frame.log = &log;
  kxbsRegisterFrameWnd(&frame);
  int marker = 0;
  // The address serves only as a recognisable handle value and is never followed. The launcher has
  // to put exactly this value back.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&marker));
  Script([&log](const kxp::ModalDialogRequest&) {
    log.push_back("dialog");
    return kxp::ModalDialogAnswer::Cancel();
  });
  int weight = 0;
  kxbsGetLineWeight(&weight, 0, nullptr);
  EXPECT_THAT(log, ElementsAre("begin", "dialog", "end"));
  EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(&marker));
  // The frame is a local, so it must be unregistered before the test ends; likewise the resource
  // handle must not keep the address of marker.
  kxbsUnregisterFrameWnd(&frame);
  AfxSetResourceHandle(nullptr);
}

TEST_F(ScriptedDialogs, ADriverThatNeverClosesTheDialogCancelsIt) {
  int asked = 0;
  Script([&asked](const kxp::ModalDialogRequest&) {
    ++asked;
    // Odd calls press a button that does not exist, even calls only move the focus. Neither closes
    // the dialog, so the asking ends at the round limit and counts as a cancel.
    return asked % 2 ? kxp::ModalDialogAnswer::Press(L"no such button")
                     : kxp::ModalDialogAnswer::Do({kxp::DialogAction::Focus(2042)});
  });
  // A weight that is not offered by any answer here: finding 9 afterwards shows that nothing was
  // written.
  int weight = 9;
  EXPECT_EQ(kxbsGetLineWeight(&weight, 0, nullptr), FALSE);
  EXPECT_EQ(weight, 9);
  EXPECT_EQ(asked, kxp::kMaxModalDialogRounds);
  // No driver at all: every dialog is cancelled.
  kxp::SetModalDialogDriver({});
  EXPECT_EQ(kxbsGetLineWeight(&weight, 0, nullptr), FALSE);
}

// --- line type ---

class LineTypeDialog : public ScriptedDialogs {
protected:
  void SetUp() override {
    ScriptedDialogs::SetUp();
    // The host's line-type file is found on its search path.
    kxp::SetSupportSearchPath({kxp::Utf8ToWide(DataDir().string())});
  }
};

TEST_F(LineTypeDialog, ByLayerAndByBlockComeBackAsTheDrawingsIds) {
  ZcDbObjectId lt = kxp::ByLayerLinetypeId(mDoc->database());
  // Starts at 7 so that the 0 expected below proves the launcher wrote it. The same trick is used
  // with 5 and 3 in the tests that follow.
  int loaded = 7;
  Choose(L"ПоБлоку");
  EXPECT_EQ(kxbsGetLineType(&lt, 1, nullptr, &loaded), TRUE);
  EXPECT_EQ(lt, kxp::ByBlockLinetypeId(mDoc->database()));
  EXPECT_EQ(loaded, 0);
  const kxp::ModalDialogRequest& r = requests[0];
  EXPECT_EQ(r.resourceId, 109u);
  EXPECT_EQ(r.caption, L"Типы линий");
  // By-block comes first here, the reverse of the line-weight list, so the current by-layer type
  // is row 1.
  EXPECT_EQ(r.entries[0], L"ПоБлоку");
  EXPECT_EQ(r.entries[1], L"ПоСлою");
  EXPECT_THAT(r.selected, ElementsAre(1));  // the by-layer type was current
  EXPECT_THAT(r.entries, Contains(std::wstring(L"Continuous")));
  // The file's types are listed only after switching to the file.
  EXPECT_THAT(r.entries, Not(Contains(std::wstring(L"ОСЬ"))));
  // The by-layer type is listed under its localised name only, not a second time under its stored
  // name.
  EXPECT_THAT(r.entries, Not(Contains(std::wstring(L"ByLayer"))));

  Choose(L"ПоСлою");
  EXPECT_EQ(kxbsGetLineType(&lt, 1, nullptr, &loaded), TRUE);
  EXPECT_EQ(lt, kxp::ByLayerLinetypeId(mDoc->database()));
  Choose(L"Continuous");
  // The last argument may be null when the caller does not care whether a type was loaded.
  EXPECT_EQ(kxbsGetLineType(&lt, 0, nullptr, nullptr), TRUE);
  EXPECT_EQ(lt, kxp::ContinuousLinetypeId(mDoc->database()));
  // Without the offer the two entries are missing.
  EXPECT_EQ(IndexOf(requests.back(), L"ПоСлою"), -1);
}

TEST_F(LineTypeDialog, ATypeFromTheFileIsLoadedOnceThenOnlyLookedUp) {
  // Precondition: with DASHED already in the drawing, nothing would be loaded and the expected 1
  // would be wrong.
  ASSERT_TRUE(Linetype(L"DASHED").isNull());
  ZcDbObjectId lt;
  int loaded = 0;
  Choose(L"DASHED");
  EXPECT_EQ(kxbsGetLineType(&lt, 0, nullptr, &loaded), TRUE);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(lt.isNull());
  // The returned id is the one the drawing's own table gives for that name.
  EXPECT_EQ(lt, Linetype(L"DASHED"));
  // The document is not left locked.
  EXPECT_EQ(mDoc->lockCount(), 0);

  // Now the drawing has it: one entry, no file, nothing loaded.
  ZcDbObjectId again;
  loaded = 5;
  Choose(L"DASHED");
  EXPECT_EQ(kxbsGetLineType(&again, 0, nullptr, &loaded), TRUE);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(again, lt);
  const auto& entries = requests.back().entries;
  // The type is now found in round 0, so box 2044 is not ticked and the last request shows the
  // drawing's list, with the type in it once.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), std::wstring(L"DASHED")), 1);

  ZcDbObjectId cyrillic;
  Choose(L"ОСЬ");
  EXPECT_EQ(kxbsGetLineType(&cyrillic, 0, nullptr, &loaded), TRUE);
  EXPECT_EQ(cyrillic, Linetype(L"ОСЬ"));
}

TEST_F(LineTypeDialog, CancelAndNoFileLeaveTheIdAlone) {
  ZcDbObjectId lt = kxp::ContinuousLinetypeId(mDoc->database());
  Script([](const kxp::ModalDialogRequest&) { return kxp::ModalDialogAnswer::Cancel(); });
  int loaded = 3;
  EXPECT_EQ(kxbsGetLineType(&lt, 1, nullptr, &loaded), FALSE);
  // Even a cancelled call resets the loaded flag to 0, although it leaves the line type alone.
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(lt, kxp::ContinuousLinetypeId(mDoc->database()));
  // Without the host file only the drawing's types are offered.
  kxp::SetSupportSearchPath({});
  // Choose looks in the drawing's list, tries the file box if there is one, still finds no DASHED
  // and cancels, hence FALSE.
  Choose(L"DASHED");
  EXPECT_EQ(kxbsGetLineType(&lt, 0, nullptr, nullptr), FALSE);
  EXPECT_EQ(IndexOf(requests.back(), L"DASHED"), -1);
  EXPECT_EQ(lt, kxp::ContinuousLinetypeId(mDoc->database()));
}

// --- layers ---

TEST_F(ScriptedDialogs, LayerChoiceCreationAndByBlock) {
  const ZcDbObjectId zero = kxp::LayerZeroId(mDoc->database());
  const ZcDbObjectId walls = kxp::testing::AddLayer(mDoc->database(), L"Стены");
  // Occupies number 1, so the names suggested for new layers start at 2.
  kxp::testing::AddLayer(mDoc->database(), L"Слой1");
  ZcDbObjectId layer = walls;
  ZcDbObjectIdArray created;
  bool byBlockShown = false, createEnabled = false;
  // Create twice (the create-layer dialog takes its suggested name), then
  // choose the second new layer.
  Script([&](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    // The create-layer dialog is answered by the same driver while the layer dialog is still open.
    // It has to be recognised by its resource id before the round is looked at, because its rounds
    // are counted separately.
    if (r.resourceId == 108) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
    if (r.round == 0) {
      byBlockShown = dlg->GetDlgItem(2051)->IsWindowVisible() != FALSE;
      createEnabled = dlg->GetDlgItem(2050)->IsWindowEnabled() != FALSE;
    }
    // Rounds 0 and 1 each create a layer; round 2 selects the second of them and presses OK.
    if (r.round < 2) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(2050)});
    SelectOnly(r, L"Слой3");
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  });
  EXPECT_EQ(kxbsGetLayer(&layer, 1, 0, 1, &created, mDoc, nullptr), TRUE);
  ASSERT_EQ(created.length(), 2);
  EXPECT_EQ(LayerName(created[0]), L"Слой2");  // the first number no listed layer has
  EXPECT_EQ(LayerName(created[1]), L"Слой3");
  EXPECT_EQ(layer, created[1]);
  const kxp::ModalDialogRequest& first = requests[0];
  EXPECT_EQ(first.resourceId, 111u);
  // Sorted by name, not in order of creation: "Стены" was added before "Слой1". It was the layer
  // passed in, so row 2 is selected.
  EXPECT_THAT(first.entries, ElementsAre(L"0", L"Слой1", L"Стены"));
  EXPECT_THAT(first.selected, ElementsAre(2));
  EXPECT_TRUE(byBlockShown);
  EXPECT_TRUE(createEnabled);
  // The three layers from the start plus the two just created.
  EXPECT_EQ(requests.back().entries.size(), 5u);

  // The by-block button closes the dialog with a null layer.
  Script([](const kxp::ModalDialogRequest&) {
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(2051)});
  });
  // By-block counts as a choice: the result is TRUE with a null id, unlike a cancel, which returns
  // FALSE and keeps the id.
  EXPECT_EQ(kxbsGetLayer(&layer, 1, 0, 0, nullptr, mDoc, nullptr), TRUE);
  EXPECT_TRUE(layer.isNull());

  // Buttons that are not offered do nothing.
  layer = zero;
  requests.clear();
  Script([](const kxp::ModalDialogRequest& r) {
    // Clicks the create button although the call does not offer it. Round 1 then cancels, so
    // exactly two requests mean no other dialog came up.
    if (r.round == 0) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(2050)});
    return kxp::ModalDialogAnswer::Cancel();
  });
  EXPECT_EQ(kxbsGetLayer(&layer, 0, 0, 0, nullptr, mDoc, nullptr), FALSE);
  ASSERT_EQ(requests.size(), 2u) << "no create-layer dialog was opened";
  // Still the five layers from before: the click created nothing.
  EXPECT_EQ(requests[1].entries.size(), 5u);
  EXPECT_EQ(layer, zero);
}

TEST_F(ScriptedDialogs, SeveralLayersAndAnotherDrawingAsSource) {
  const ZcDbObjectId a = kxp::testing::AddLayer(mDoc->database(), L"A");
  const ZcDbObjectId b = kxp::testing::AddLayer(mDoc->database(), L"B");
  ZcDbObjectIdArray chosen;
  bool multiple = false;
  Script([&](const kxp::ModalDialogRequest& r) {
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(2035));
    // Without the single-selection style the list accepts several rows, which is what this
    // launcher needs.
    multiple = (list->GetStyle() & LVS_SINGLESEL) == 0;
    for (int i = 0; i < list->GetItemCount(); ++i) {
      const CString name = list->GetItemText(i, 0);
      list->SetItemState(i, name == L"A" || name == L"B" ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  });
  EXPECT_EQ(kxbsGetLayerMulti(chosen, 0, 0, 0, nullptr, mDoc, nullptr), TRUE);
  EXPECT_TRUE(multiple);
  ASSERT_EQ(chosen.length(), 2);
  EXPECT_EQ(chosen[0], a);  // in list order
  EXPECT_EQ(chosen[1], b);

  // OK with nothing selected cancels the dialog.
  Script([](const kxp::ModalDialogRequest& r) {
    // Ends the dialog if pressing OK leaves it open. Either way the launcher must return FALSE.
    if (r.round > 0) return kxp::ModalDialogAnswer::Cancel();
    SelectOnly(r, L"");
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  });
  EXPECT_EQ(kxbsGetLayerMulti(chosen, 0, 0, 0, nullptr, mDoc, nullptr), FALSE);

  // A second drawing chosen as the source shows its layers; creating is
  // offered only while the source is the given drawing; the chosen layer is
  // copied into the given drawing.
  ZcApDocument* other = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  const ZcDbObjectId foreign = kxp::testing::AddLayer(other->database(), L"Чужой");
  requests.clear();
  std::vector<bool> createEnabled;
  Script([&](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    // Recorded once per round: true with the given drawing as source, false after the switch to
    // the other one.
    createEnabled.push_back(dlg->GetDlgItem(2050)->IsWindowEnabled() != FALSE);
    // Picking the other drawing does not close the dialog, so the driver is asked again, now with
    // that drawing's layers.
    if (r.round == 0) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::PickText(2049, other->docTitle())});
    SelectOnly(r, L"Чужой");
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  });
  ZcDbObjectId layer;
  ZcDbObjectIdArray copied;
  EXPECT_EQ(kxbsGetLayer(&layer, 0, 1, 1, &copied, mDoc, nullptr), TRUE);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_THAT(createEnabled, ElementsAre(true, false));
  EXPECT_THAT(requests[1].entries, ElementsAre(L"0", L"Чужой"));
  // The result is a new layer in the given drawing, not the id from the source. The name matches,
  // and the database check below confirms the owner.
  EXPECT_NE(layer, foreign);
  EXPECT_EQ(LayerName(layer), L"Чужой");
  // A copied layer is reported in the same array that receives newly created ones.
  ASSERT_EQ(copied.length(), 1);
  EXPECT_EQ(copied[0], layer);
  ZcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(zcdbOpenObject(rec, layer, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(rec->database(), mDoc->database());
  rec->close();
}

// --- hatch patterns ---

TEST_F(ScriptedDialogs, HatchPatternFromTheGivenOrTheProductFolder) {
  // The dialog is a window-model dialog: the user picks from its pattern
  // list (control 2053) and presses OK.
  auto pick = [this](const std::wstring& entry) {
    Script([entry](const kxp::ModalDialogRequest& r) {
      // The pick only marks the entry. The dialog asks again, and round 1 presses OK with -1,
      // which selects nothing further.
      if (r.round == 0) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::PickText(2053, entry)});
      return kxp::ModalDialogAnswer::Ok(-1);
    });
  };
  int type = 0;
  // Differs from the picked name, so the check below cannot pass on an unchanged value.
  CString name = L"solid";
  CString folder(DataDir().wstring() + L"/");
  pick(L"КИРПИЧ");
  EXPECT_EQ(kxbsGetHatchPattern(&type, &name, &folder, nullptr), TRUE);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(name, L"КИРПИЧ");
  const kxp::ModalDialogRequest& r = requests[0];
  EXPECT_EQ(r.resourceId, 113u);
  EXPECT_EQ(r.caption, L"Штриховка");

  // Cancel changes nothing.
  type = 0;
  // The type was set back to 0 above, so a cancelled call that wrote it would show.
  Script([](const kxp::ModalDialogRequest&) { return kxp::ModalDialogAnswer::Cancel(); });
  EXPECT_EQ(kxbsGetHatchPattern(&type, &name, &folder, nullptr), FALSE);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(name, L"КИРПИЧ");

  // A blank folder means the product folder of the project module.
  UseTestModuleFolders();
  ::setenv("KX_FND_PRODUCT_FOLDER", (DataDir().string() + "/").c_str(), 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxWorkspace20.zrx", false, false));
  // Only spaces: this must count as no folder, just like an empty text.
  CString blank = L"   ";
  pick(L"ANSI31");
  EXPECT_EQ(kxbsGetHatchPattern(&type, &name, &blank, nullptr), TRUE);
  EXPECT_EQ(name, L"ANSI31");
  // With the module unloaded and the variable removed, the same blank folder no longer leads to a
  // pattern file.
  kxp::UnloadAllModules(false);
  ::unsetenv("KX_FND_PRODUCT_FOLDER");
  // No folder at all: an empty list; OK keeps the name the caller gave.
  pick(L"SOLID");
  EXPECT_EQ(kxbsGetHatchPattern(&type, &name, &blank, nullptr), TRUE);
  // OK with an empty list still returns TRUE, but the name stays ANSI31 because SOLID was not
  // there to pick.
  EXPECT_EQ(name, L"ANSI31");
}

TEST(HatchPatternFile, DamagedFilesGiveNamesWithoutCrashOrHang) {
  const std::string seed = fndtest::ReadBytes(fndtest::DataDir() / "ziviso.pat");
  EXPECT_EQ(kxbs::ParseHatchPatternNames(reinterpret_cast<const unsigned char*>(seed.data()), seed.size()).size(), 3u);
  // A fixed seed makes every run damage the file in the same way, so a failing round can be
  // repeated.
  std::mt19937 rng(3);
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = seed;
    // The limit is drawn again before each pass. The first pass always runs and the limit never
    // exceeds 6, so a round makes 1 to 6 edits, with short runs more frequent.
    for (int e = 0; e < 1 + static_cast<int>(rng() % 6); ++e) {
      // An edit overwrites or inserts a byte and never removes one, so the size cannot reach zero
      // and the remainder is defined.
      const std::size_t at = rng() % bytes.size();
      if (rng() % 2) {
        bytes[at] = static_cast<char>(rng() & 0xFF);
      } else {
        // Inserts one of six bytes: star, carriage return, line feed, comma, zero or 0xFF. The
        // index stops at 5, before the literal's own closing zero.
        bytes.insert(at, 1, "*\r\n,\0\xFF"[rng() % 6]);
      }
    }
    // Ten of the thousand rounds get a UTF-16 little-endian byte order mark in front of 8-bit
    // text, so the mark and the content disagree.
    if (round % 100 == 0) bytes = "\xFF\xFE" + bytes;
    // The size is passed along because the damaged bytes can contain zeros, which would cut short
    // a text that ends at the first zero.
    const auto names = kxbs::ParseHatchPatternNames(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    for (const CString& n : names) EXPECT_FALSE(n.IsEmpty());
    // A loose upper bound: more names than input bytes would mean the parser produces names
    // without moving forward.
    EXPECT_LE(names.size(), bytes.size());
  }
  std::vector<CString> names;
  // A missing file is reported through the status, so a caller can tell it from a file without
  // patterns.
  EXPECT_EQ(kxbs::ReadHatchPatternNames(L"/no/such/file.pat", names), kxbs::PatternFileStatus::kNotFound);
}
