// The text-style pick dialog driven through the window model: the styles of
// the working drawing with their fonts, exact preselection, OK, double-click
// and OK without a selection.
#include <foundation/KxBsDlgTextStyles.h>

#include "FoundationTestSupport.h"

#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <gdi/Recording.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace fndtest;
using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;
using UiPickTextstyleD = KxBsDlgTextStyles;

namespace {

using Row = std::pair<std::wstring, std::wstring>;

// A style that comes with an external reference: its name carries the
// reference's name before a bar, which only filing code may set.
class DependentStyle : public ZcDbTextStyleTableRecord {
public:
  // The fixture calls this only after the record was added under a plain name and while it is
  // still open, so the table never has to accept a name with a bar in it through the checked
  // setter.
  void renameAsDependent(const wchar_t* name) { setNameUnchecked(name); }
};

// Copies the cells into strings in display order, because the callers compare them after DoModal
// has returned and the list is gone.
std::vector<Row> Rows(UiPickTextstyleD& dlg) {
  std::vector<Row> rows;
  for (int i = 0; i < dlg.List().GetItemCount(); ++i)
    rows.emplace_back(dlg.List().GetItemText(i, 0).GetString(), dlg.List().GetItemText(i, 1).GetString());
  return rows;
}

// The search starts before the first row (-1) and yields the lowest selected index, or -1 when
// nothing is selected. An empty string therefore stands for "no selection".
std::wstring SelectedName(UiPickTextstyleD& dlg) {
  const int sel = dlg.List().GetNextItem(-1, LVNI_SELECTED);
  return sel >= 0 ? std::wstring(dlg.List().GetItemText(sel, 0).GetString()) : L"";
}

// Every test starts with a drawing that holds four added styles next to its own "Standard". Only
// two of the four may show up in the dialog: one is erased and one carries a reference prefix.
class TextStylePick : public ::testing::Test {
protected:
  void SetUp() override {
    doc_ = OpenDrawing();
    ZcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(Zcad::eOk, doc_->database()->getTextStyleTable(table, ZcDb::kForWrite));
    const std::pair<const wchar_t*, const wchar_t*> styles[] = {
        {L"Чертёжный", L"gost.shx"}, {L"Без шрифта", L""}, {L"Удалённый", L"x.shx"}, {L"Внешний", L"y.shx"}};
    for (const auto& [name, font] : styles) {
      // The class has to be chosen at creation, since the later rename exists only on
      // DependentStyle.
      auto* rec = std::wstring(name) == L"Внешний" ? new DependentStyle() : new ZcDbTextStyleTableRecord();
      ASSERT_EQ(Zcad::eOk, rec->setName(name));
      rec->setFileName(font);
      ZcDbObjectId id;
      // From here on the table owns the record, so it is closed below and not deleted. Erasing and
      // renaming come after this step because both act on a record that already belongs to the
      // drawing.
      ASSERT_EQ(Zcad::eOk, table->add(id, rec)) << kxp::WideToUtf8(name);
      if (std::wstring(name) == L"Удалённый") {
        EXPECT_EQ(Zcad::eOk, rec->erase());
      }
      // The cast gives null for the three plain records, so only the external one is renamed.
      if (auto* dependent = dynamic_cast<DependentStyle*>(rec)) dependent->renameAsDependent(L"XREF|Внешний");
      rec->close();
    }
    table->close();
  }
  // The driver installed by Run refers to that call's own parameters, so it is dropped here before
  // another test can open a dialog.
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    CloseDrawings();
  }
  // Runs the dialog; `step` answers each round with the dialog at hand.
  INT_PTR Run(UiPickTextstyleD& dlg, std::function<Ans(UiPickTextstyleD&, const kxp::ModalDialogRequest&)> step) {
    // Capturing by reference works because DoModal returns only after the last round, while `dlg`
    // and `step` are still alive.
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) { return step(dlg, r); });
    return dlg.DoModal();
  }
  ZcApDocument* doc_ = nullptr;
};

}  // namespace

TEST_F(TextStylePick, ListsLiveIndependentStylesWithTheirFontsAndReturnsTheChoice) {
  UiPickTextstyleD dlg;
  dlg.m_strStyleName = L"Чертёжный";
  std::vector<Row> rows;
  std::wstring preselected;
  int nameWidth = 0, fontWidth = 0;
  CRect client;
  std::wstring caption;
  const INT_PTR result = Run(dlg, [&](UiPickTextstyleD& d, const kxp::ModalDialogRequest& r) {
    // All readings are taken in the first round, while the dialog's windows exist. A second round
    // would mean that OK did not close the dialog; it is answered with Cancel, which then fails
    // the IDOK check.
    if (r.round == 0) {
      caption = r.caption;
      rows = Rows(d);
      preselected = SelectedName(d);
      nameWidth = d.List().GetColumnWidth(0);
      fontWidth = d.List().GetColumnWidth(1);
      d.GetClientRect(&client);
      fndtest::RenderToScratchPng(r.dialog);
      // The user clicks the "Без шрифта" row and presses OK.
      for (int i = 0; i < d.List().GetItemCount(); ++i)
        if (d.List().GetItemText(i, 0) == L"Без шрифта") {
          // The row rectangle is in the list's client coordinates while the simulated mouse takes
          // screen ones, hence the conversion before the press.
          CRect row;
          d.List().GetItemRect(i, &row, LVIR_BOUNDS);
          CPoint at(row.left + 10, row.CenterPoint().y);
          d.List().ClientToScreen(&at);
          kxp::SimulateMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
          kxp::SimulateMouse(WM_LBUTTONUP, at, 0);
        }
      return Ans::Do({A::Click(IDOK)});
    }
    return Ans::Cancel();
  });
  ASSERT_EQ(IDOK, result);
  EXPECT_EQ(L"Выберите стиль текста", caption);
  EXPECT_EQ((std::vector<Row>{{L"Standard", L"txt"}, {L"Чертёжный", L"gost.shx"}, {L"Без шрифта", L""}}), rows)
      << "erased and dependent styles are left out; an empty font gives an empty cell";
  EXPECT_EQ(L"Чертёжный", preselected);
  // The name column gets a third of the client width and the font column two thirds less 40: a
  // client 300 wide gives 100 and 160.
  EXPECT_EQ(client.Width() / 3, nameWidth);
  EXPECT_EQ(2 * client.Width() / 3 - 40, fontWidth);
  EXPECT_EQ(CString(L"Без шрифта"), dlg.m_strStyleName);
}

// "standard" differs from the row "Standard" only in case, so no row is preselected, and pressing
// OK then ends in IDCANCEL.
TEST_F(TextStylePick, PreselectionIsCaseSensitiveAndOkWithoutSelectionCancels) {
  UiPickTextstyleD dlg;
  dlg.m_strStyleName = L"standard";
  // Starts as "?" so that the empty string expected later can only come from a reading in the
  // dialog.
  std::wstring preselected = L"?";
  EXPECT_EQ(IDCANCEL, Run(dlg, [&](UiPickTextstyleD& d, const kxp::ModalDialogRequest& r) {
              if (r.round > 0) return Ans::Cancel();
              preselected = SelectedName(d);
              return Ans::Do({A::Click(IDOK)});
            }));
  EXPECT_EQ(L"", preselected);
  EXPECT_EQ(CString(L"standard"), dlg.m_strStyleName) << "a cancelled dialog leaves the name alone";
  EXPECT_TRUE(dlg.IsCancelling());
}

TEST_F(TextStylePick, DoubleClickOnARowTakesItAndOnNothingKeepsTheDialogOpen) {
  UiPickTextstyleD dlg;
  int rounds = 0;
  EXPECT_EQ(IDOK, Run(dlg, [&](UiPickTextstyleD& d, const kxp::ModalDialogRequest& r) {
              ++rounds;
              CRect row;
              d.List().GetItemRect(0, &row, LVIR_BOUNDS);
              // The point lies 60 below the first row. With three rows listed it clears the last
              // one only while a row is less than 30 high.
              if (r.round == 0) {
                // Below the rows: nothing is selected, the dialog stays.
                CPoint below(row.left + 10, row.bottom + 60);
                d.List().ClientToScreen(&below);
                kxp::SimulateMouse(WM_LBUTTONDBLCLK, below, MK_LBUTTON);
                // Focus neither confirms nor cancels, so the double-click alone decides whether
                // another round follows.
                return Ans::Do({A::Focus(UiPickTextstyleD::kIdList)});
              }
              if (r.round == 1) {
                CPoint at(row.left + 10, row.CenterPoint().y);
                d.List().ClientToScreen(&at);
                // Press, release and double-click arrive in the order a real mouse gives them.
                kxp::SimulateMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
                kxp::SimulateMouse(WM_LBUTTONUP, at, 0);
                kxp::SimulateMouse(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
                return Ans::Do({A::Focus(UiPickTextstyleD::kIdList)});
              }
              return Ans::Cancel();
            }));
  // One round for the miss and one for the hit; a third would mean that the hit did not close the
  // dialog.
  EXPECT_EQ(2, rounds);
  EXPECT_EQ(CString(L"Standard"), dlg.m_strStyleName);
}

TEST_F(TextStylePick, AnEmptyDrawingTableGivesAnEmptyListAndOkCancels) {
  // Undoes the drawing that SetUp opened, so the dialog has no style table to read.
  CloseDrawings();  // no working drawing at all
  UiPickTextstyleD dlg;
  dlg.m_strStyleName = L"Standard";
  // Starts at -1, so the expected 0 proves that the list was really counted.
  int count = -1;
  EXPECT_EQ(IDCANCEL, Run(dlg, [&](UiPickTextstyleD& d, const kxp::ModalDialogRequest& r) {
              if (r.round > 0) return Ans::Cancel();
              count = d.List().GetItemCount();
              return Ans::Do({A::Click(IDOK)});
            }));
  EXPECT_EQ(0, count);
  EXPECT_EQ(CString(L"Standard"), dlg.m_strStyleName);
}
