// The layer choice dialog and the create-layer dialog driven through the
// window model against real drawings: listing, sources, by block, several
// layers, copying into the target drawing, and creating layers.
#include <foundation/CKxUiPropColor.h>
#include <foundation/CKxUiPropLineType.h>
#include <foundation/CKxUiPropLineWeight.h>
#include <foundation/KxBsDlgGetLayer.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsLayersListCtrl.h>
#include <foundation/KxBsServices.h>

#include "FoundationTestSupport.h"

#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <gdi/Recording.h>
#include <mfc/ModalDriver.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace fndtest;
using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;
using L = KxBsDlgLayersTable;
using G = KxBsDlgGetLayer;

namespace {

// The layer choice dialog's template and control ids.
namespace LayersIds {
// The driver compares a request's resource id with this value to tell the layer choice dialog from
// the create-layer dialog nested in it, so it has to match the dialog's real template.
constexpr UINT IDD = 111;
constexpr int kIdList = 2035;
constexpr int kIdSource = 2049;
constexpr int kIdCreate = 2050;
constexpr int kIdByBlock = 2051;
}  // namespace LayersIds

// Tests fill this by position, so the order of the fields matters: {L"Оси", 2, 0, false} means
// colour 2, weight 0, not plottable. Fields left out at the end keep the defaults below.
struct LayerSpec {
  const wchar_t* name;
  int colour = 7;
  int weight = -3;
  bool plottable = true;
  const wchar_t* lineType = nullptr;
  bool off = false;
};

// Returns a null id both when the table cannot be opened and when it has no such name, so a caller
// that expects null must be sure the table is free to open.
ZcDbObjectId FindLinetype(ZcDbDatabase* db, const wchar_t* name) {
  ZcDbLinetypeTable* t = nullptr;
  ZcDbObjectId id;
  if (db->getLinetypeTable(t, ZcDb::kForRead) != Zcad::eOk) return id;
  t->getAt(name, id);
  t->close();
  return id;
}

// Builds the record in memory first and hands it to AddTableRecord complete; the pointer is not
// used after that.
ZcDbObjectId AddLayer(ZcDbDatabase* db, const LayerSpec& s) {
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(s.name);
  ZcCmColor c;
  c.setColorIndex(std::int16_t(s.colour));
  rec->setColor(c);
  rec->setLineWeight(ZcDb::LineWeight(s.weight));
  rec->setIsPlottable(s.plottable);
  rec->setIsOff(s.off);
  // The line type is added to the same database, because a record can refer only to objects of its
  // own drawing. Without a name the record keeps its default, which the list shows as
  // "Continuous".
  if (s.lineType != nullptr) rec->setLinetypeObjectId(kxp::testing::AddLinetype(db, s.lineType));
  return AddTableRecord(db, &ZcDbDatabase::getLayerTable, rec);
}

ZcDbObjectId FindLayer(ZcDbDatabase* db, const wchar_t* name) {
  ZcDbLayerTable* t = nullptr;
  ZcDbObjectId id;
  if (db->getLayerTable(t, ZcDb::kForRead) != Zcad::eOk) return id;
  t->getAt(name, id);
  t->close();
  return id;
}

// Tests compare this count before and after an action instead of with a fixed number, so the
// layers a new drawing starts with do not matter. The table must be free to open for reading.
int LayerCount(ZcDbDatabase* db) {
  ZcDbLayerTable* t = nullptr;
  db->getLayerTable(t, ZcDb::kForRead);
  const int n = t->recordIds().length();
  t->close();
  return n;
}

// Reads a layer record's properties.
struct LayerProps {
  CString name;
  // These defaults remain when the record cannot be opened. No test expects colour -1 or a null
  // database, so such a failure shows up in the comparisons.
  int colour = -1;
  int weight = 0;
  bool plottable = false, off = false, locked = false, frozen = false;
  CString plotStyle;
  ZcDbObjectId lineType;
  ZcDbDatabase* db = nullptr;
};
LayerProps Props(ZcDbObjectId id) {
  LayerProps p;
  ZcDbLayerTableRecord* rec = nullptr;
  if (zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) return p;
  rec->getName(p.name);
  p.colour = rec->color().colorIndex();
  p.weight = int(rec->lineWeight());
  p.plottable = rec->isPlottable();
  p.off = rec->isOff();
  p.locked = rec->isLocked();
  p.frozen = rec->isFrozen();
  // The name comes back as an allocated array that the caller frees. It is copied into the CString
  // before the delete[], and a null pointer becomes an empty string.
  wchar_t* ps = rec->plotStyleName();
  p.plotStyle = ps != nullptr ? ps : L"";
  delete[] ps;
  p.lineType = rec->linetypeObjectId();
  p.db = rec->database();
  // Closing here lets a later step open the same record for writing, as the replacement test does.
  rec->close();
  return p;
}

// Texts come in the current row order, so the same index in the vectors of two columns means the
// same layer as long as the list is not sorted in between.
std::vector<std::wstring> ColumnTexts(CListCtrl& list, int column) {
  std::vector<std::wstring> out;
  for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, column).GetString());
  return out;
}

std::vector<std::wstring> SelectedNames(CListCtrl& list) {
  std::vector<std::wstring> out;
  // Starting at -1 makes the first search include row 0; each later one continues after the row
  // just found, until -1 ends the loop. The names therefore come in row order, not in the order of
  // selection.
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
    out.emplace_back(list.GetItemText(i, 0).GetString());
  return out;
}

// Selects exactly the rows of these names.
void Select(CListCtrl& list, const std::set<std::wstring>& names) {
  // Rows that are not named are deselected too, so an empty set clears a preselection. A name that
  // is not in the list is ignored without an error.
  for (int i = 0; i < list.GetItemCount(); ++i)
    list.SetItemState(i, names.count(list.GetItemText(i, 0).GetString()) ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Gives each test a new drawing and routes modal dialogs and message boxes to functions the test
// installs. Tests put their expectations in the dialog's public members, call Drive (and Boxes if
// a question may come up), run DoModal, and check the results afterwards.
class LayerDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    doc_ = OpenDrawing();
    db_ = doc_->database();
  }
  void TearDown() override {
    // The installed step usually refers to local variables of the test body, which no longer exist
    // here, and the message box sink refers to this fixture. Both are cleared so that a later
    // dialog cannot call into them.
    kxp::SetModalDialogDriver({});
    kxp::SetMessageBoxSink({});
    CloseDrawings();
  }
  // Answers each round of any dialog (the layer dialog or a nested one).
  void Drive(std::function<Ans(const kxp::ModalDialogRequest&)> step) {
    // The step is captured by value because the parameter is gone when Drive returns, while the
    // driver is called later, during DoModal. What the step itself captures by reference must live
    // until DoModal has ended.
    kxp::SetModalDialogDriver([step](const kxp::ModalDialogRequest& r) { return step(r); });
  }
  // Records the message boxes and answers them with `answer`.
  void Boxes(int answer) {
    // A second call replaces the answer but keeps what was recorded before. Text, caption and type
    // of one box share the same index in the three vectors.
    kxp::SetMessageBoxSink([this, answer](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
      boxes_.emplace_back(text);
      boxCaptions_.emplace_back(caption);
      boxTypes_.push_back(type);
      return answer;
    });
  }
  // Plain pointers into the open drawing. After CloseDrawings both must be fetched again, as the
  // suggested-names test does.
  ZcApDocument* doc_ = nullptr;
  ZcDbDatabase* db_ = nullptr;
  TempRegistry registry_;
  std::vector<std::wstring> boxes_, boxCaptions_;
  std::vector<UINT> boxTypes_;
};

}  // namespace

// --- the layer choice dialog ---

TEST_F(LayerDialogs, ListsTheLayersSortedWithTheirPropertiesAndReturnsTheChoice) {
  // The layers are added in reverse name order, so a list that kept the order of creation would
  // fail the check of the names.
  AddLayer(db_, {L"Стены", 1, 25, true, L"ШТРИХ"});
  const ZcDbObjectId axes = AddLayer(db_, {L"Оси", 2, 0, false});
  AddLayer(db_, {L"Блоки", 3, 211});
  L dlg(nullptr);
  // The field works in both directions: before DoModal it names the row to preselect, after IDOK
  // it holds the choice.
  dlg.m_idLayer = axes;
  dlg.m_pDoc = doc_;
  std::vector<std::wstring> names, colours, types, weights, plots, preselected, sources;
  std::wstring caption;
  // Both flags start with the opposite of the expected value, so a driver that never reaches the
  // dialog fails the test.
  bool byBlockVisible = true, createEnabled = false;
  const INT_PTR result = [&] {
    Drive([&](const kxp::ModalDialogRequest& r) {
      // A second round means OK did not close the dialog. Cancelling then makes the test fail on
      // the result instead of going round again.
      if (r.resourceId != LayersIds::IDD || r.round > 0) return Ans::Cancel();
      caption = r.caption;
      // The list has its window only while the dialog runs, so its contents are copied out here
      // and compared after DoModal.
      names = ColumnTexts(dlg.m_list, 0);
      colours = ColumnTexts(dlg.m_list, 1);
      types = ColumnTexts(dlg.m_list, 2);
      weights = ColumnTexts(dlg.m_list, 3);
      plots = ColumnTexts(dlg.m_list, 5);
      preselected = SelectedNames(dlg.m_list);
      for (int i = 0; i < dlg.m_sources.GetCount(); ++i) {
        CString s;
        dlg.m_sources.GetLBText(i, s);
        sources.emplace_back(s.GetString());
      }
      byBlockVisible = dlg.GetDlgItem(LayersIds::kIdByBlock)->IsWindowVisible();
      createEnabled = dlg.GetDlgItem(LayersIds::kIdCreate)->IsWindowEnabled();
      fndtest::RenderToScratchPng(r.dialog);
      Select(dlg.m_list, {L"Стены"});
      return Ans::Do({A::Click(IDOK)});
    });
    return dlg.DoModal();
  }();
  ASSERT_EQ(IDOK, result);
  EXPECT_EQ(L"Выбор слоя", caption);
  // Sorted by name with the character codes: digits before Cyrillic.
  EXPECT_EQ((std::vector<std::wstring>{L"0", L"Блоки", L"Оси", L"Стены"}), names);
  // After sorting, row 1 is "Блоки" with colour 3 and row 2 is "Оси" with colour 2. The expected
  // texts come from the list control's own conversion, so the test does not fix the wording of
  // colour names.
  ZcCmColor yellow, green;
  yellow.setColorIndex(2);
  green.setColorIndex(3);
  EXPECT_EQ(KxBsLayersListCtrl::ColorToText(yellow), CString(colours[2].c_str()));
  EXPECT_EQ(KxBsLayersListCtrl::ColorToText(green), CString(colours[1].c_str()));
  EXPECT_EQ(L"ШТРИХ", types[3]);
  EXPECT_EQ(L"Continuous", types[1]);
  // Weights are stored in hundredths of a millimetre: 211 reads "2.11 мм" and 25 reads "0.25 мм".
  // Zero is a real weight, "0.00 мм", and differs from the default weight of layer 0.
  EXPECT_EQ((std::vector<std::wstring>{L"Обычный", L"2.11 мм", L"0.00 мм", L"0.25 мм"}), weights);
  EXPECT_EQ((std::vector<std::wstring>{L"Да", L"Да", L"Нет", L"Да"}), plots);
  EXPECT_EQ(std::vector<std::wstring>{L"Оси"}, preselected);
  EXPECT_EQ(std::vector<std::wstring>{doc_->docTitle()}, sources);
  EXPECT_FALSE(byBlockVisible) << "by block is hidden unless allowed";
  EXPECT_TRUE(createEnabled);
  EXPECT_EQ(FindLayer(db_, L"Стены"), dlg.m_idLayer);
  // A single choice also fills the array, so a caller can read the array whether one or several
  // layers were allowed.
  ASSERT_EQ(1, dlg.m_arrLayers.length());
  EXPECT_EQ(dlg.m_idLayer, dlg.m_arrLayers[0]);
  EXPECT_EQ(0, dlg.m_bByBlockChosen);
}

TEST_F(LayerDialogs, ByBlockAndSeveralLayersInListOrder) {
  // Created as C, A, B, so the result a, b, c further down shows that the order follows the sorted
  // list and not the creation of the layers.
  const ZcDbObjectId c = AddLayer(db_, {L"C"});
  const ZcDbObjectId a = AddLayer(db_, {L"A"});
  const ZcDbObjectId b = AddLayer(db_, {L"B"});
  {
    L dlg(nullptr);
    dlg.m_bByBlock = 1;
    dlg.m_idLayer = a;
    Drive([&](const kxp::ModalDialogRequest& r) {
      // The by-block button closes the dialog with IDOK by itself; no click on OK follows. The
      // preselected layer must give way to a null id, with the flag telling this apart from no
      // choice.
      return r.round == 0 ? Ans::Do({A::Click(LayersIds::kIdByBlock)}) : Ans::Cancel();
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_idLayer.isNull());
    EXPECT_EQ(1, dlg.m_bByBlockChosen);
  }
  {
    L dlg(nullptr);
    dlg.m_bSingle = 0;
    bool multi = false;
    Drive([&](const kxp::ModalDialogRequest& r) {
      if (r.round > 0) return Ans::Cancel();
      multi = (dlg.m_list.GetStyle() & LVS_SINGLESEL) == 0;
      Select(dlg.m_list, {L"C", L"A", L"B"});
      return Ans::Do({A::Click(IDOK)});
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(multi);
    ASSERT_EQ(3, dlg.m_arrLayers.length());
    EXPECT_EQ(a, dlg.m_arrLayers[0]);
    EXPECT_EQ(b, dlg.m_arrLayers[1]);
    EXPECT_EQ(c, dlg.m_arrLayers[2]);
    // With several layers chosen, the single id is the first of them in list order.
    EXPECT_EQ(a, dlg.m_idLayer);
  }
  {
    // OK without a selected row cancels.
    L dlg(nullptr);
    Drive([&](const kxp::ModalDialogRequest& r) {
      if (r.round > 0) return Ans::Cancel();
      // Removes any row the dialog selected on opening, so that OK really meets an empty
      // selection.
      Select(dlg.m_list, {});
      return Ans::Do({A::Click(IDOK)});
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.IsCancelling());
  }
}

TEST_F(LayerDialogs, ClickingAColumnSortsByItAndAgainReverses) {
  AddLayer(db_, {L"A", 3});
  AddLayer(db_, {L"B", 1});
  L dlg(nullptr);
  std::vector<std::wstring> byColour, reversed;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.round > 0) return Ans::Cancel();
    // A click on a column header reaches the dialog as this notification from the list. Sending it
    // directly needs no mouse position; iSubItem carries the column, here the colour.
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = dlg.m_list.GetSafeHwnd();
    nm.hdr.idFrom = LayersIds::kIdList;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = 1;
    dlg.SendMessage(WM_NOTIFY, LayersIds::kIdList, reinterpret_cast<LPARAM>(&nm));
    byColour = ColumnTexts(dlg.m_list, 1);
    // The same column a second time turns the order round, so the message can be sent again
    // unchanged.
    dlg.SendMessage(WM_NOTIFY, LayersIds::kIdList, reinterpret_cast<LPARAM>(&nm));
    reversed = ColumnTexts(dlg.m_list, 1);
    return Ans::Cancel();
  });
  dlg.DoModal();
  ASSERT_EQ(3u, byColour.size());
  EXPECT_TRUE(std::is_sorted(byColour.begin(), byColour.end()));
  // Walking backwards through a descending list gives an ascending one, so the same check serves
  // for both directions. Equal texts are allowed in either.
  EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
  EXPECT_EQ(1, dlg.m_nSortColumn);
}

TEST_F(LayerDialogs, APreselectedLayerOfAnotherDrawingMakesItSourceAndTarget) {
  TempDir dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  ZcApDocument* first = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true),
                                                       dir.wide("a/plan.dwg").c_str());
  ZcApDocument* second = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true),
                                                        dir.wide("b/plan.dwg").c_str());
  // The test depends on this clash: two files of the same name in different folders give equal
  // titles, which forces the source list to tell them apart.
  ASSERT_EQ(std::wstring(first->docTitle()), std::wstring(second->docTitle()));
  const ZcDbObjectId foreign = AddLayer(second->database(), {L"Чужой"});
  L dlg(nullptr);
  dlg.m_idLayer = foreign;
  // Deliberately contradicts the preselected layer, which belongs to another drawing. The layer's
  // drawing must win, as the check of m_pDoc below shows.
  dlg.m_pDoc = doc_;
  std::vector<std::wstring> sources, names;
  int sel = -1;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.round > 0) return Ans::Cancel();
    for (int i = 0; i < dlg.m_sources.GetCount(); ++i) {
      CString s;
      dlg.m_sources.GetLBText(i, s);
      sources.emplace_back(s.GetString());
    }
    sel = dlg.m_sources.GetCurSel();
    names = ColumnTexts(dlg.m_list, 0);
    Select(dlg.m_list, {L"Чужой"});
    return Ans::Do({A::Click(IDOK)});
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  ASSERT_EQ(3u, sources.size());
  EXPECT_EQ(std::wstring(first->docTitle()), sources[1]);
  EXPECT_EQ(std::wstring(second->fileName()), sources[2]) << "the second of two equal titles shows its file name";
  EXPECT_EQ(2, sel);
  EXPECT_EQ((std::vector<std::wstring>{L"0", L"Чужой"}), names);
  EXPECT_EQ(second, dlg.m_pDoc) << "the preselected layer's drawing became the target";
  EXPECT_EQ(foreign, dlg.m_idLayer) << "in its own drawing the layer is taken, not copied";
  EXPECT_TRUE(FindLayer(db_, L"Чужой").isNull());
}

TEST_F(LayerDialogs, ALayerOfAnotherDrawingIsCopiedWithoutLineTypeAndAgainAsksToReplace) {
  ZcApDocument* other = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  AddLayer(other->database(), {L"Чужой", 5, 50, false, L"ПУНКТИР", true});
  ZcDbObjectIdArray created;
  auto chooseForeign = [&](L& dlg) {
    Drive([&](const kxp::ModalDialogRequest& r) {
      if (r.resourceId != LayersIds::IDD) return Ans::Cancel();
      // Entry 0 is the target drawing, entry 1 the other one. Actions run after the step returns,
      // so the list shows the new source only in the next round, where the layer is selected.
      if (r.round == 0) return Ans::Do({A::Pick(LayersIds::kIdSource, 1)});
      if (r.round == 1) {
        EXPECT_FALSE(dlg.GetDlgItem(LayersIds::kIdCreate)->IsWindowEnabled()) << "no creation in a foreign source";
        Select(dlg.m_list, {L"Чужой"});
        return Ans::Do({A::Click(IDOK)});
      }
      return Ans::Cancel();
    });
  };
  {
    L dlg(nullptr);
    dlg.m_pDoc = doc_;
    // The dialog adds the ids of layers it creates to this array, which belongs to the test and is
    // read after the dialog has closed.
    dlg.m_pArrCreated = &created;
    chooseForeign(dlg);
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(1, created.length());
    EXPECT_EQ(created[0], dlg.m_idLayer);
    const LayerProps p = Props(dlg.m_idLayer);
    // The id alone does not show where the layer lives; its database proves that the choice is a
    // copy in the target and not the original record.
    EXPECT_EQ(db_, p.db);
    EXPECT_EQ(CString(L"Чужой"), p.name);
    EXPECT_EQ(5, p.colour);
    EXPECT_EQ(50, p.weight);
    EXPECT_FALSE(p.plottable);
    EXPECT_TRUE(p.off);
    EXPECT_EQ(FindLinetype(db_, L"Continuous"), p.lineType) << "the line type is not copied";
    EXPECT_TRUE(FindLinetype(db_, L"ПУНКТИР").isNull());
  }
  // Counted after the first copy, so the replacement below can show that it adds no second layer.
  const int layers = LayerCount(db_);
  {
    // Declining the replacement keeps the dialog open.
    Boxes(IDNO);
    L dlg(nullptr);
    dlg.m_pDoc = doc_;
    int rounds = 0;
    Drive([&](const kxp::ModalDialogRequest& r) {
      ++rounds;
      if (r.round == 0) return Ans::Do({A::Pick(LayersIds::kIdSource, 1)});
      if (r.round == 1) {
        Select(dlg.m_list, {L"Чужой"});
        return Ans::Do({A::Click(IDOK)});
      }
      return Ans::Cancel();
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Round 0 picks the source, round 1 presses OK and gets the answer No, and round 2 exists only
    // because the dialog stayed open; it cancels. That makes three.
    EXPECT_EQ(3, rounds) << "the dialog asked again after the declined question";
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_EQ(L"Слой \"Чужой\" уже существует. Вы верены, что его нужно заменить?", boxes_[0]);
    EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), boxTypes_[0]);
  }
  {
    // Yes overwrites the layer in place.
    ASSERT_NE(doc_, zcDocManager->curDocument()) << "the target is not the current drawing: the dialog locks it";
    // Changing a drawing that is not current needs a write lock. It is released before the dialog
    // runs, so the lock count checked at the end reflects only what the dialog took and gave back.
    ASSERT_EQ(Zcad::eOk, zcDocManager->lockDocument(doc_, ZcAp::kWrite));
    ZcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(Zcad::eOk, zcdbOpenObject(rec, FindLayer(db_, L"Чужой"), ZcDb::kForWrite));
    ZcCmColor red;
    red.setColorIndex(1);
    // The copy is turned red first; without a difference from the source's colour 5, an overwrite
    // that did nothing would pass.
    rec->setColor(red);
    // The record must be closed before the dialog runs, because an object left open for writing
    // could not be opened again for the replacement.
    rec->close();
    zcDocManager->unlockDocument(doc_);
    Boxes(IDYES);
    // The array still holds the id from the first copy and is emptied, so that a length of 0
    // afterwards means nothing was reported as created.
    created.setLogicalLength(0);
    L dlg(nullptr);
    dlg.m_pDoc = doc_;
    dlg.m_pArrCreated = &created;
    chooseForeign(dlg);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(FindLayer(db_, L"Чужой"), dlg.m_idLayer);
    EXPECT_EQ(5, Props(dlg.m_idLayer).colour);
    EXPECT_EQ(0, created.length()) << "an overwritten layer is not a created one";
    EXPECT_EQ(layers, LayerCount(db_));
    EXPECT_EQ(0, doc_->lockCount());
  }
}

// --- creating a layer ---

namespace {

// The name item's value of an open create-layer dialog.
std::wstring NameValue(G& create) {
  // A value that is not a string, or a null string, gives "?", which matches no expected name and
  // so fails the comparison instead of crashing.
  const _variant_t v = create.Item(G::kName)->GetValue(-1);
  return v.vt == VT_BSTR && v.bstrVal != nullptr ? std::wstring(v.bstrVal) : L"?";
}

}  // namespace

TEST_F(LayerDialogs, SuggestedNamesSkipListedPrefixes) {
  // A number is skipped when a layer name merely begins with the candidate. With "Слой10" alone,
  // "Слой1" is taken as used and "Слой2" is suggested; with "Слой1" and "Слой2x" the result is
  // "Слой3".
  struct Case {
    std::vector<const wchar_t*> layers;
    std::wstring suggested;
  } cases[] = {{{}, L"Слой1"}, {{L"Слой1"}, L"Слой2"}, {{L"Слой10"}, L"Слой2"}, {{L"Слой1", L"Слой2x"}, L"Слой3"}};
  for (const Case& c : cases) {
    // Each case needs a drawing without the layers of the case before, and the two pointers must
    // follow the new drawing.
    CloseDrawings();
    doc_ = OpenDrawing();
    db_ = doc_->database();
    for (const wchar_t* n : c.layers) AddLayer(db_, {n});
    std::wstring seen;
    L dlg(nullptr);
    Drive([&](const kxp::ModalDialogRequest& r) {
      if (r.resourceId == G::IDD) {
        // The nested dialog is made inside the layer dialog, so the test has no variable for it
        // and gets the object from its window handle. The cast holds because the resource id was
        // checked first.
        auto* create = static_cast<G*>(CWnd::FromHandle(r.dialog));
        seen = NameValue(*create);
        return Ans::Cancel();
      }
      // Once the nested dialog is cancelled, the layer dialog comes back with a later round and is
      // cancelled as well.
      return r.round == 0 ? Ans::Do({A::Click(LayersIds::kIdCreate)}) : Ans::Cancel();
    });
    dlg.DoModal();
    EXPECT_EQ(c.suggested, seen) << c.layers.size();
  }
}

TEST_F(LayerDialogs, CreatingALayerFromTheChoiceDialogSelectsItAndReportsIt) {
  ZcDbObjectIdArray created, loaded;
  L dlg(nullptr);
  dlg.m_pDoc = doc_;
  dlg.m_pArrCreated = &created;
  dlg.m_pArrLoadedLineTypes = &loaded;
  std::wstring title;
  std::vector<std::wstring> selected;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.resourceId == G::IDD) {
      title = r.caption;
      auto* create = static_cast<G*>(CWnd::FromHandle(r.dialog));
      fndtest::RenderToScratchPng(r.dialog);
      create->Item(G::kName)->SetValue(_variant_t(L"Фундаменты"), -1);
      ZcCmColor green;
      green.setColorIndex(3);
      // The colour and weight items are set through their own classes, which take the drawing
      // types directly; name and on/off go through the general variant value.
      dynamic_cast<CKxUiPropColor*>(create->Item(G::kColor))->SetColor(green);
      dynamic_cast<CKxUiPropLineWeight*>(create->Item(G::kLineWeight))->SetLineWeight(ZcDb::kLnWt035);
      create->Item(G::kOn)->SetValue(_variant_t(false), -1);
      return Ans::Do({A::Click(IDOK)});
    }
    if (r.round == 0) return Ans::Do({A::Click(LayersIds::kIdCreate)});
    // This is the layer dialog's next round, after the nested dialog has made the layer. Pressing
    // OK without selecting anything shows that the new layer is already the current choice.
    selected = SelectedNames(dlg.m_list);
    return Ans::Do({A::Click(IDOK)});
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(L"Создание слоя", title);
  EXPECT_EQ(std::vector<std::wstring>{L"Фундаменты"}, selected) << "the new layer is selected";
  ASSERT_EQ(1, created.length());
  EXPECT_EQ(created[0], dlg.m_idLayer);
  EXPECT_EQ(CString(L"Фундаменты"), dlg.m_strLayerName);
  const LayerProps p = Props(created[0]);
  EXPECT_EQ(3, p.colour);
  EXPECT_EQ(35, p.weight);
  EXPECT_TRUE(p.off) << "\"Вкл\" switched off";
  EXPECT_FALSE(p.locked);
  EXPECT_TRUE(p.plottable);
  EXPECT_EQ(CString(L"Стиль печати"), p.plotStyle);
  EXPECT_EQ(FindLinetype(db_, L"Continuous"), p.lineType);
  // The layer uses "Continuous", which the drawing already has, so no line type had to be loaded.
  EXPECT_EQ(0, loaded.length());
  EXPECT_EQ(0, doc_->lockCount()) << "the document lock is released";
}

TEST_F(LayerDialogs, BadAndDuplicateNamesAreRefusedAndTheLayerIsMadeOnce) {
  AddLayer(db_, {L"Стены"});
  Boxes(IDOK);
  // Runs the create dialog on its own, so the database and the first name, which the layer dialog
  // would otherwise supply, are set by hand.
  G create;
  create.m_pDb = db_;
  create.m_strLayerName = L"Слой1";
  // Three names with forbidden characters, one that differs from an existing layer only in case,
  // and one good name: four refusals and one success.
  const std::vector<std::wstring> tries = {L"a;b", L"a<b", L"a`b", L"стены", L"Новый"};
  std::size_t next = 0;
  bool plotStyleEnabled = true;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.round == 0) plotStyleEnabled = create.Item(G::kPlotStyle)->IsEnabled() != FALSE;
    // Each round tries the next name. If even the last one were refused, the dialog is cancelled
    // here rather than reading past the end of the list.
    if (next >= tries.size()) return Ans::Cancel();
    create.Item(G::kName)->SetValue(_variant_t(tries[next++].c_str()), -1);
    return Ans::Do({A::Click(IDOK)});
  });
  const int before = LayerCount(db_);
  ASSERT_EQ(IDOK, create.DoModal());
  EXPECT_FALSE(plotStyleEnabled);
  EXPECT_EQ(tries.size(), next) << "each refused name left the dialog open";
  ASSERT_EQ(4u, boxes_.size());
  const std::wstring badChars =
      L"Недопустимые символы в имени слоя.\n\nСимволы, не разрешенные для имени слоя:\n                  <>/\\\":?*|,=`";
  EXPECT_EQ(badChars, boxes_[0]) << "the semicolon is refused but not listed";
  EXPECT_EQ(badChars, boxes_[2]);
  EXPECT_EQ(L"Недопустимое имя слоя.\n\nИмя слоя должно быть уникальным в данном сеансе редактирования.", boxes_[3])
      << "the lookup ignores case";
  EXPECT_EQ(UINT(MB_OK | MB_ICONWARNING), boxTypes_[3]);
  EXPECT_EQ(kxbsGetProductNameShort(), CString(boxCaptions_[3].c_str()));
  EXPECT_EQ(before + 1, LayerCount(db_));
  EXPECT_EQ(FindLayer(db_, L"Новый"), create.m_idNewLayer);
  EXPECT_EQ(0, doc_->lockCount());
}

// No layer can be made: the dialog ends with IDOK and a null new layer id.
TEST_F(LayerDialogs, ALayerTableThatCannotBeWrittenEndsWithOkAndANullId) {
  G create;
  create.m_pDb = db_;
  create.m_strLayerName = L"Новый";
  // Opened inside the driver, once the dialog is already up, so that the failure strikes when OK
  // tries to create the layer and not while the dialog is being set up.
  ZcDbLayerTable* held = nullptr;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.round > 0) return Ans::Cancel();
    // Someone else has the table open for writing.
    EXPECT_EQ(Zcad::eOk, db_->getLayerTable(held, ZcDb::kForWrite));
    return Ans::Do({A::Click(IDOK)});
  });
  EXPECT_EQ(IDOK, create.DoModal());
  // The table has to be closed before the lookup below: FindLayer also returns a null id when it
  // cannot open the table, and the check would then prove nothing.
  if (held != nullptr) held->close();
  EXPECT_TRUE(create.m_idNewLayer.isNull());
  EXPECT_TRUE(FindLayer(db_, L"Новый").isNull());
  EXPECT_EQ(0, doc_->lockCount());
}

TEST_F(LayerDialogs, ALayerOfNoOpenDrawingFallsBackToTheCurrentDrawing) {
  // A drawing that no document shows.
  ZcDbDatabase loose(true);
  const ZcDbObjectId stray = AddLayer(&loose, {L"Бесхозный"});
  L dlg(nullptr);
  dlg.m_idLayer = stray;
  std::vector<std::wstring> names;
  Drive([&](const kxp::ModalDialogRequest& r) {
    if (r.round > 0) return Ans::Cancel();
    names = ColumnTexts(dlg.m_list, 0);
    // Layer "0" of the current drawing is picked, since the stray layer is not listed and cannot
    // be preselected. The id is compared with the one in db_ to show which drawing it came from.
    Select(dlg.m_list, {L"0"});
    return Ans::Do({A::Click(IDOK)});
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(std::vector<std::wstring>{L"0"}, names);
  EXPECT_EQ(doc_, dlg.m_pDoc) << "the current drawing became the target";
  EXPECT_EQ(FindLayer(db_, L"0"), dlg.m_idLayer);
}
