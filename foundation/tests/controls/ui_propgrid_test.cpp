// The property grid in a frame window, driven through the window model:
// rows and cells, the value text protocol, in-place editing with the
// keyboard, spin buttons, drop-down lists, double clicks, type-ahead,
// scrolling, column dragging, tooltips and the copy menu.
#include <foundation/CKxUiProp.h>
#include <foundation/CKxUiPropBitmap.h>
#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropFile.h>
#include <foundation/CKxUiPropFont.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/CKxUiPropPoint.h>

#include "FoundationTestSupport.h"
#include "PropItemFields.h"
#include <mfc/CursorPosition.h>
#include <foundation/KxBsServices.h>
#include "CKxUiPropInternal.h"

#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <gdi/Cursor.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/Clipboard.h>
#include <mfc/CommonDialog.h>
#include <mfc/FileDialog.h>
#include <mfc/FontDialog.h>
#include <mfc/FrameWnd.h>
#include <mfc/KeyState.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cwchar>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Control id the grid is created with. It comes back as the WPARAM of a value-change notification,
// which is how a test can tell that the message came from this grid.
constexpr UINT kUiPropgridGridId = 77;

// One notification as it reached the frame. The prop pointer is kept as received and may outlive
// the item, for example when the owner removes items while handling a change, so tests compare it
// and do not read through it once the item may be gone.
struct Note {
  UINT message;
  WPARAM id;
  CKxUiProp* prop;
};

// The grid's owner: records what the grid tells it.
class COwnerFrame : public CFrameWnd {
public:
  // Notes are appended in order of arrival and are not cleared during a test, so back() is the
  // newest message and counts are totals since the frame was made.
  std::vector<Note> notes;
  // Run when a value change arrives (after it is noted).
  std::function<void(CKxUiProp*)> onChanged;
  // Walks the whole history, so the answer is cumulative. A test that checks a single action takes
  // the count before it and compares the difference.
  int Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message ? 1 : 0;
    return n;
  }

protected:
  LRESULT Record(UINT message, WPARAM w, LPARAM l) {
    // The LPARAM carries the item pointer. Pushing unconditionally means a notification sent twice
    // shows up as two notes, which the exact counts in the tests depend on.
    notes.push_back({message, w, reinterpret_cast<CKxUiProp*>(l)});
    return 0;
  }
  afx_msg LRESULT OnChanged(WPARAM w, LPARAM l) {
    // The note is taken before the callback runs because the callback may delete the item. The
    // callback then gets the raw pointer, and nothing here touches the item after it returns.
    Record(KXUI_PROP_CHANGED, w, l);
    if (onChanged) onChanged(reinterpret_cast<CKxUiProp*>(l));
    return 0;
  }
  afx_msg LRESULT OnIcon(WPARAM w, LPARAM l) { return Record(KXUI_PROP_ICON_CLICKED, w, l); }
  afx_msg LRESULT OnButton(WPARAM w, LPARAM l) { return Record(KXUI_PROP_BUTTON_CLICKED, w, l); }
  afx_msg LRESULT OnSelection(WPARAM w, LPARAM l) { return Record(KXUI_PROP_SELECTION, w, l); }
  DECLARE_MESSAGE_MAP()
};

// These four messages are the ones that leave a note. A further notification needs an entry here
// as well as a handler, otherwise Count answers 0 for it however often it is sent.
BEGIN_MESSAGE_MAP(COwnerFrame, CFrameWnd)
  ON_MESSAGE(KXUI_PROP_CHANGED, &COwnerFrame::OnChanged)
  ON_MESSAGE(KXUI_PROP_ICON_CLICKED, &COwnerFrame::OnIcon)
  ON_MESSAGE(KXUI_PROP_BUTTON_CLICKED, &COwnerFrame::OnButton)
  ON_MESSAGE(KXUI_PROP_SELECTION, &COwnerFrame::OnSelection)
END_MESSAGE_MAP()

_variant_t Bool(bool on) {
  // Sets the two fields by hand on a fresh, empty variant, so there is nothing to release first.
  // VARIANT_TRUE is -1 and not 1, which is why the flag is mapped and not simply assigned.
  _variant_t v;
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The frame is created anew for each test, but the grid exists only after MakeGrid, so tests on
// free-standing items run with grid_ null. The grid's window is a child of the frame, and the item
// pointers a test holds are valid only as long as the grid or the item that owns them.
class PropGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Message queue, clipboard and the text for varying values live outside the fixture, so they
    // are reset here. Otherwise a test that copies a name or changes that text would affect the
    // tests that run after it.
    kxp::ResetMessageQueue();
    kxp::ResetClipboard();
    CKxUiPropManager::SetVariesItemText(CString());
    frame_.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 600));
  }
  void TearDown() override {
    // The child window goes before its parent, and the queue is pumped while the grid object still
    // exists, so that messages left over from the test find a live object. grid_ is null when a
    // test never called MakeGrid.
    if (grid_ && grid_->GetSafeHwnd() != nullptr) grid_->DestroyWindow();
    kxp::PumpMessages();
    grid_.reset();
    frame_.DestroyWindow();
    kxp::PumpMessages();
    // The scripted dialog answers are global too. Clearing them keeps an answer this test did not
    // use from being taken by a dialog in a later one.
    kxp::SetModalDialogDriver({});
  }

  // The columns argument counts value columns only; the name column comes on top of it, so 3 gives
  // four header items. A failed Create is reported with EXPECT because the ASSERT macros return
  // void and cannot be used in a function that returns a value.
  CKxUiPropManager& MakeGrid(int columns = 1, CRect rect = CRect(10, 10, 310, 260)) {
    grid_ = std::make_unique<CKxUiPropManager>();
    EXPECT_TRUE(grid_->Create(WS_CHILD | WS_VISIBLE, rect, &frame_, kUiPropgridGridId, columns));
    return *grid_;
  }
  // A group with the given items, expanded.
  CKxUiProp* AddGroup(const wchar_t* name, std::vector<CKxUiProp*> items) {
    // The group enters the grid before its items, so the rows are built while the grid's column
    // count is known. Afterwards the pointers passed in are still the caller's, but each is now
    // the first cell of a row and is deleted with it: tests must not delete them.
    auto* group = new CKxUiProp(CString(name), grid_.get(), 0);
    EXPECT_GE(grid_->AddProperty(group), 0);
    for (CKxUiProp* item : items) EXPECT_TRUE(group->AddSubItem(item, TRUE));
    group->Expand(TRUE);
    return group;
  }

  void Mouse(UINT message, CPoint gridPoint) {
    // Tests speak in the grid's client coordinates, while the simulated mouse is given a screen
    // point. Only presses and double clicks carry MK_LBUTTON; moves during a drag and releases are
    // passed with 0. The queue is pumped at once, so the effects are visible when the helper
    // returns.
    CPoint p = gridPoint;
    grid_->ClientToScreen(&p);
    kxp::SimulateMouse(message, p, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0);
    kxp::PumpMessages();
  }
  void Click(CPoint gridPoint) {
    Mouse(WM_LBUTTONDOWN, gridPoint);
    Mouse(WM_LBUTTONUP, gridPoint);
  }
  // The middle of a cell's text area (left of any button).
  CPoint CellPoint(CKxUiProp* cell) {
    // Needs a cell that is laid out: a row in a collapsed group has an empty rectangle, and the
    // point would hit something else. Ten pixels from the left edge stays clear of the button,
    // which sits at the right end.
    const CRect r = cell->GetRect();
    return CPoint(r.left + 10, r.CenterPoint().y);
  }
  void Key(UINT vk) {
    // The key is not aimed at the grid but goes to the window with the focus. A test either
    // focuses the grid first or relies on the editor that a click has just opened.
    kxp::SimulateKey(vk);
    kxp::PumpMessages();
  }
  CString EditText(CKxUiProp* cell) {
    // The result is empty both for an editor with no text and for no open editor at all, so a test
    // that cares asserts EditOpen before calling this.
    CString text;
    if (fndtest::InplaceEdit(cell) != nullptr && fndtest::EditOpen(cell)) fndtest::InplaceEdit(cell)->GetWindowText(text);
    return text;
  }
  // Total since the start of the test, including changes caused by earlier steps.
  int Changes() const { return frame_.Count(KXUI_PROP_CHANGED); }

  COwnerFrame frame_;
  std::unique_ptr<CKxUiPropManager> grid_;
};

// ---------------------------------------------------------------------------
// Values as text

TEST_F(PropGridTest, FormatsEachVariantKind) {
  CKxUiPropManager& grid = MakeGrid();
  // A date is a variant type the formatter has no text for, so it stands in the table to show the
  // error text that replaces a value.
  _variant_t date(45000.5, VT_DATE);
  struct Case {
    _variant_t value;
    int precision;
    const wchar_t* text;
  } cases[] = {
      {_variant_t(short(5)), -1, L"5"},
      {_variant_t(long(-7)), -1, L"-7"},
      {_variant_t(1.5f), -1, L"1.500000"},
      {_variant_t(2.5), -1, L"2.5"},
      {_variant_t(3.0), -1, L"3"},
      {_variant_t(0.0), -1, L"0"},
      {_variant_t(-0.125), -1, L"-0.125"},
      {_variant_t(1.23456), 2, L"1.23"},
      {_variant_t(1.23456), 0, L"1.23456"},  // 0 means the grid's 8 decimals
      {_variant_t(100.0), 3, L"100"},       // only the zeros after the point go
      {_variant_t(L"abc"), -1, L"abc"},
      {Bool(true), -1, L"Да"},
      {Bool(false), -1, L"Нет"},
      {date, -1, L"*** error ***"},
      {_variant_t(100.0), -1, L"100"},
      {_variant_t(7.75), -1, L"7.75"},
  };
  std::vector<CKxUiProp*> items;
  for (const Case& c : cases) {
    // The pointers are kept in table order and stay usable after AddGroup, so items[i] matches
    // cases[i]. The checks below the loop use that: 3 is 2.5, 11 is true, 14 is 100.0 and 15 is
    // 7.75.
    auto* p = new CKxUiProp(L"x", c.value, nullptr, 0);
    p->SetPrecision(c.precision);
    items.push_back(p);
  }
  AddGroup(L"G", items);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(CString(cases[i].text), items[i]->FormatProperty()) << i;

  // With constant precision the trailing zeros are kept, so 2.5 at the grid's 8 decimals reads
  // 2.50000000 where the table above expected 2.5. The item's own precision is -1, which leaves
  // the choice to the grid.
  grid.SetConstPrecision(true, true);
  EXPECT_EQ(CString(L"2.50000000"), items[3]->FormatProperty());
  grid.SetBoolLabels(L"Вкл", L"Выкл");
  EXPECT_EQ(CString(L"Вкл"), items[11]->FormatProperty());
  // Without decimals there is no point: the zeros of the whole part stay.
  grid.SetConstPrecision(false, true);
  // Zero decimals is the risky case for stripping zeros: the text is "100" with no point, and a
  // loop that only looked for trailing zeros would turn it into "1".
  grid.SetPrecision(0);
  EXPECT_EQ(CString(L"100"), items[14]->FormatProperty());
  // A negative count of decimals shows the number rounded to a whole one,
  // never the text of a broken format.
  grid.SetPrecision(-2);
  // 7.75 becomes 8. The negative count is not read as rounding to tens or hundreds, and the direct
  // call with -3 gives the same text.
  EXPECT_EQ(CString(L"8"), items[15]->FormatProperty());
  EXPECT_EQ(CString(L"8"), items[15]->kxuiDblToStrPrecision(7.75, -3));
}

TEST_F(PropGridTest, RealsAndBooleansNeedAGridToFormat) {
  // These items live on the stack and are never added to a grid, so nothing else owns or deletes
  // them. Decimals and the true and false texts are settings of the grid, which is why the first
  // two have no text here while a string needs nothing from it.
  CKxUiProp real(L"r", _variant_t(2.5), nullptr, 0);
  CKxUiProp flag(L"b", Bool(true), nullptr, 0);
  CKxUiProp text(L"t", _variant_t(L"free"), nullptr, 0);
  EXPECT_EQ(CString(L"*** error ***"), real.FormatProperty());
  EXPECT_EQ(CString(L"*** error ***"), flag.FormatProperty());
  EXPECT_EQ(CString(L"free"), text.FormatProperty());
}

// Each case opens a real editor, puts the text in and commits by calling OnUpdateValue directly.
// The result and the message count are checked apart because they differ: retyping "x" in a string
// item answers TRUE with no message, while retyping 5 in an integer item answers FALSE.
TEST_F(PropGridTest, CommittingTextFollowsTheParseTable) {
  MakeGrid();
  struct Case {
    _variant_t value;
    double lo, hi;  // equal: no range
    const wchar_t* typed;
    BOOL result;
    const wchar_t* shown;
    int messages;
  } cases[] = {
      {_variant_t(long(5)), 0, 0, L"7", TRUE, L"7", 1},
      {_variant_t(long(5)), 0, 0, L"abc", FALSE, L"5", 0},
      {_variant_t(long(5)), 0, 0, L"5", FALSE, L"5", 0},
      {_variant_t(long(5)), 1, 10, L"11", FALSE, L"5", 0},
      {_variant_t(long(5)), 1, 10, L"7", TRUE, L"7", 1},
      {_variant_t(short(3)), 0, 0, L"0x10", TRUE, L"16", 1},
      {_variant_t(1.5f), 0, 0, L"abc", FALSE, L"1.500000", 0},
      {_variant_t(1.5f), 0, 0, L"2.25", TRUE, L"2.250000", 1},
      {_variant_t(2.5), 0, 0, L"abc", FALSE, L"2.5", 0},
      {_variant_t(2.5), 0, 0, L"1e3", TRUE, L"1000", 1},
      {_variant_t(2.5), 0, 10, L"-1", FALSE, L"2.5", 0},
      {_variant_t(L"x"), 0, 0, L"x", TRUE, L"x", 0},
      {_variant_t(L"x"), 0, 0, L"y z", TRUE, L"y z", 1},
      {Bool(false), 0, 0, L"Да", TRUE, L"Да", 1},
      {Bool(false), 0, 0, L"да", FALSE, L"Нет", 0},
      {Bool(true), 0, 0, L"Нет", TRUE, L"Нет", 1},
  };
  std::vector<CKxUiProp*> items;
  for (const Case& c : cases) {
    auto* p = new CKxUiProp(L"x", c.value, nullptr, 0);
    // Equal bounds in the table mean that no range is set at all. With the range 1 to 10, typing
    // 11 is refused and the 5 stays; it is not cut down to 10.
    if (c.lo != c.hi) p->SetRange(c.lo, c.hi, FALSE);
    items.push_back(p);
  }
  AddGroup(L"G", items);
  for (size_t i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    CKxUiProp* p = items[i];
    // Messages add up over the whole table, so each case is measured against the count just before
    // its own edit.
    const int before = Changes();
    ASSERT_TRUE(grid_->EditItem(p)) << i;
    ASSERT_TRUE(fndtest::EditOpen(p)) << i;
    fndtest::InplaceEdit(p)->SetWindowText(c.typed);
    EXPECT_EQ(c.result, p->OnUpdateValue()) << i;
    // The edit is closed before the messages are counted, so a second commit on closing would show
    // as one message too many in the cases that expect 1 or 0.
    grid_->EndEditItem(FALSE);
    EXPECT_EQ(CString(c.shown), p->FormatProperty()) << i;
    EXPECT_EQ(c.messages, Changes() - before) << i;
    // Parsing must put the number back in the item's own type: "0x10" typed into a short item
    // gives 16 as a short, not as a long.
    EXPECT_EQ(c.value.vt, p->GetValue(-1).vt) << "the type never changes " << i;
  }
}

// Feeds 300 generated texts to one item of each type and checks three rules: the type stays, a
// refused text leaves the value as it was, and the ranged item never leaves its range. Accepted
// texts do change values, so later rounds start from whatever earlier ones left.
TEST_F(PropGridTest, RandomTextNeverBreaksTheParser) {
  MakeGrid();
  std::vector<CKxUiProp*> items = {new CKxUiProp(L"i2", _variant_t(short(1)), nullptr, 0), new CKxUiProp(L"i4", _variant_t(long(1)), nullptr, 0),
                                   new CKxUiProp(L"r4", _variant_t(1.0f), nullptr, 0), new CKxUiProp(L"r8", _variant_t(1.0), nullptr, 0),
                                   new CKxUiProp(L"b", Bool(true), nullptr, 0), new CKxUiProp(L"s", _variant_t(L"s"), nullptr, 0)};
  items[1]->SetRange(-5, 5, FALSE);
  AddGroup(L"G", items);
  // A fixed seed makes the same texts come up on each run, so a failure can be repeated.
  std::mt19937 rng(20261213);
  // The characters are picked to come close to numbers: signs, points, exponents, hex prefixes and
  // format signs, plus a Cyrillic letter and a no-break space. The two hex escapes stand last
  // because an escape swallows any hex digits that follow it.
  const wchar_t alphabet[] = L"0123456789+-.eExX %$*lfi\x0416\x00A0";
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    // Lengths run from 0 to 23, so the empty text is among those tried.
    const int length = int(rng() % 24);
    // The minus 1 leaves out the terminating null of the literal; drawing it would put a null
    // character inside the text and cut short what the editor receives.
    for (int k = 0; k < length; ++k) text += alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)];
    for (CKxUiProp* p : items) {
      const VARTYPE vt = p->GetValue(-1).vt;
      ASSERT_TRUE(grid_->EditItem(p));
      fndtest::InplaceEdit(p)->SetWindowText(text.c_str());
      // Taken after the text is in the editor but before the commit, so it also shows that typing
      // alone leaves the value untouched up to this point.
      const CString before = p->FormatProperty();
      const BOOL ok = p->OnUpdateValue();
      grid_->EndEditItem(FALSE);
      EXPECT_EQ(vt, p->GetValue(-1).vt);
      if (!ok) {
        EXPECT_EQ(before, p->FormatProperty()) << "a refused text changes nothing";
      }
    }
    // Checked after each round, not once at the end, because a value outside the range could be
    // replaced by a valid one in the next round.
    long n = long(items[1]->GetValue(-1));
    EXPECT_TRUE(n >= -5 && n <= 5) << n;
  }
}

TEST_F(PropGridTest, VariesTextAndValueTypeGuard) {
  MakeGrid();
  auto* p = new CKxUiProp(L"n", _variant_t(long(4)), nullptr, 0);
  auto* one = new CKxUiProp(L"o", _variant_t(L"only"), nullptr, 0);
  AddGroup(L"G", {p, one});
  // Varying is a state beside the value: the item still holds 4, but its text says the value
  // differs. Only an accepted value ends that state, so the refused string below leaves it set and
  // the 9 clears it.
  p->SetVaries(TRUE);
  EXPECT_EQ(CString(L"*Различные*"), p->FormatProperty());
  CKxUiPropManager::SetVariesItemText(L"(разные)");
  EXPECT_EQ(CString(L"(разные)"), p->FormatProperty());
  p->SetValue(_variant_t(L"text"), -1);
  EXPECT_EQ(VT_I4, p->GetValue(-1).vt) << "a value of another type is ignored";
  EXPECT_TRUE(p->IsVaries());
  p->SetValue(_variant_t(long(9)), -1);
  EXPECT_FALSE(p->IsVaries());
  EXPECT_EQ(CString(L"9"), p->FormatProperty());
  // The current option is found by comparing the value with the option texts, but only once there
  // are two or more. With "only" as the sole entry the answer is -1; after "other" is added the
  // same value is found at index 0.
  one->AddOption(L"only");
  EXPECT_EQ(-1, one->GetCurOption()) << "one option is no choice";
  one->AddOption(L"other");
  EXPECT_EQ(0, one->GetCurOption());
  // A text already in the list is refused, so an option's text leads to a single index.
  EXPECT_FALSE(one->AddOption(L"other"));
}

// ---------------------------------------------------------------------------
// Rows, cells and columns

TEST_F(PropGridTest, AnAddedPropertyBecomesTheFirstCellOfARowCopy) {
  CKxUiPropManager& grid = MakeGrid();
  auto* group = new CKxUiProp(L"Общие", &grid, 0);
  ASSERT_EQ(0, grid.AddProperty(group));
  EXPECT_EQ(-1, grid.AddProperty(group)) << "already in the grid";
  auto* p = new CKxUiProp(L"Имя", _variant_t(L"v"), L"описание", 42);
  ASSERT_TRUE(group->AddSubItem(p, TRUE));
  EXPECT_FALSE(group->AddSubItem(p, TRUE)) << "the same object twice";
  // The row is a separate object made by the grid. Layout, expanding and enabling are asked of the
  // row, values of the cell, hence the many GetParent calls in these tests.
  CKxUiProp* row = p->GetParent();
  ASSERT_NE(nullptr, row);
  EXPECT_NE(p, row);
  EXPECT_EQ(group->GetSubProp(0), row);
  EXPECT_EQ(p, row->GetSubValue(0));
  EXPECT_EQ(p, group->GetFirstVal(0));
  EXPECT_EQ(CString(L"Имя"), p->GetName());
  p->SetName(L"Новое");
  EXPECT_EQ(CString(L"Новое"), row->GetName());
  EXPECT_EQ(CString(L"описание"), p->GetDescription());
  // The cast selects the search by number; the same method also takes a string and then searches
  // by string key.
  EXPECT_EQ(p, grid.FindItemByData(DWORD(42)));
  EXPECT_EQ(CKxUiProp::kGroup, row->GetType()) << "a plain row in a group";
  EXPECT_EQ(CKxUiProp::kPlain, p->GetType());
  EXPECT_EQ(CKxUiProp::kGroup, group->GetType());
  EXPECT_EQ(1, fndtest::CellCount(group)) << "one value cell per column";
  group->Expand(TRUE);
  // Selecting the row and then asking for the selection gives the cell p, so code that compares
  // GetCurSel with a row finds no match. The single notification shows that this translation does
  // not count as a second selection.
  grid.SetCurSel(row);
  EXPECT_EQ(p, grid.GetCurSel()) << "the caller always gets a cell";
  EXPECT_EQ(1, frame_.Count(KXUI_PROP_SELECTION));
}

// Items that would end up owned twice (or by themselves) are refused: each
// owner would delete them.
TEST_F(PropGridTest, AnItemIsNeverGivenASecondOwner) {
  {
    // A group outside any grid.
    auto* group = new CKxUiProp(L"Группа", static_cast<CKxUiPropManager*>(nullptr), 0);
    // Adding a group to itself would make a cycle, and deleting it would then delete the same
    // object again. The refusal has to work without a grid, since this group was never put into
    // one.
    EXPECT_FALSE(group->AddSubItem(group, TRUE)) << "a group in itself";
    auto* p = new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0);
    EXPECT_TRUE(group->AddSubItem(p, TRUE));
    EXPECT_FALSE(group->AddSubItem(p, TRUE)) << "the same object twice";
    EXPECT_EQ(1, group->GetSubPropsCount());
    // Deletes p as well, because the group took it over when AddSubItem succeeded. That is why p
    // has no delete of its own.
    delete group;
  }
  CKxUiPropManager& grid = MakeGrid(2, CRect(0, 0, 400, 200));
  auto* p = new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0);
  AddGroup(L"G", {p});
  // In a grid with two value columns the row gets a second cell made by the grid. The caller can
  // reach it but does not own it, so handing it in again, either as a top-level item or into
  // another group, must be refused.
  CKxUiProp* second = p->GetParent()->GetSubValue(1);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(-1, grid.AddProperty(second)) << "a cell of a row in the grid";
  EXPECT_EQ(-1, grid.AddProperty(p));
  auto* other = new CKxUiProp(L"Другая", &grid, 0);
  ASSERT_GE(grid.AddProperty(other), 0);
  EXPECT_FALSE(other->AddSubItem(second, TRUE)) << "a cell of another group's row";
  EXPECT_EQ(-1, grid.AddProperty(nullptr)) << "nothing to add";
}

// In a grid without value columns the row still holds the caller's object
// as its cell: the caller keeps using it.
TEST_F(PropGridTest, ARowKeepsTheCallersCellInAGridWithoutValueColumns) {
  MakeGrid(0, CRect(0, 0, 300, 200));
  auto* p = new CKxUiProp(L"Имя", _variant_t(L"v"), nullptr, 0);
  AddGroup(L"G", {p});
  CKxUiProp* row = p->GetParent();
  ASSERT_NE(nullptr, row);
  // With zero value columns the cell count is still 1. Code that loops over cells must not take
  // the column count as the number of cells in a row.
  ASSERT_EQ(1, fndtest::CellCount(row));
  EXPECT_EQ(p, row->GetSubValue(0));
  p->SetName(L"Другое");
  EXPECT_EQ(CString(L"Другое"), row->GetName());
}

// The owner may delete the item it is told about; ending the edit then
// touches it no more.
TEST_F(PropGridTest, OwnerDeletingTheChangedItemEndsTheEditCleanly) {
  CKxUiPropManager& grid = MakeGrid();
  auto* s = new CKxUiProp(L"Текст", _variant_t(L"было"), nullptr, 0);
  AddGroup(L"G", {s});
  Click(CellPoint(s));
  ASSERT_TRUE(fndtest::EditOpen(s));
  fndtest::InplaceEdit(s)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"стало");
  int told = 0;
  // Runs in the middle of EndEditItem, right when the change is reported. RemoveAll deletes s
  // while the call that is ending its edit is still on the stack, so on return the grid may rely
  // only on what survives the removal.
  frame_.onChanged = [&](CKxUiProp*) {
    ++told;
    grid.RemoveAll();
  };
  EXPECT_TRUE(grid.EndEditItem(TRUE));
  // The callback captures locals of this test by reference, while the frame lives on into
  // TearDown. Dropping it here keeps a late message from reaching variables that no longer exist.
  frame_.onChanged = nullptr;
  kxp::PumpMessages();
  // Exactly one: closing the editor and losing the focus during the removal must not report the
  // same change again. From RemoveAll on, s is a dangling pointer, so only the grid is questioned.
  EXPECT_EQ(1, told);
  EXPECT_EQ(0, grid.GetPropertyCount());
  EXPECT_EQ(nullptr, grid.GetCurSel());
}

TEST_F(PropGridTest, ThreeValueColumnsGiveFourHeaderItemsAndCellsPerRow) {
  CKxUiPropManager& grid = MakeGrid(3, CRect(10, 10, 200, 200));
  EXPECT_EQ(1, grid.GetScrollMode());
  EXPECT_EQ(4, grid.GetHeaderCtrl()->GetItemCount());
  // Four header items because the name column is item 0 and the three value columns follow. Width
  // indexes count the same way, so 4 is the first one out of range and answers -1.
  for (int i = 0; i < 4; ++i) {
    wchar_t buffer[32] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 32;
    grid.GetHeaderCtrl()->GetItem(i, &item);
    EXPECT_EQ(std::wstring(L"Property"), buffer);
    EXPECT_EQ(70, grid.GetPropertyColumnWidth(i));
  }
  EXPECT_EQ(-1, grid.GetPropertyColumnWidth(4));
  auto* p = new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0);
  CKxUiProp* group = AddGroup(L"G", {p});
  EXPECT_EQ(3, fndtest::CellCount(group));
  EXPECT_EQ(3, fndtest::CellCount(p->GetParent()));

  // In InsertRowAt, DeleteRow and SetRows a "row" is a value column. Their index counts value
  // columns only: position 0 here is header item 1 and width index 1, and in each row the new cell
  // pushes p from cell 0 to cell 1.
  grid.InsertRowAt(0, 50, L"Первый");
  EXPECT_EQ(4, grid.GetValueColumns());
  EXPECT_EQ(CString(L"New Row"), p->GetParent()->GetSubValue(0)->FormatProperty()) << "new cells come first";
  EXPECT_EQ(p, p->GetParent()->GetSubValue(1));
  wchar_t buffer[32] = {};
  HDITEM item{};
  item.mask = HDI_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 32;
  grid.GetHeaderCtrl()->GetItem(1, &item);
  EXPECT_EQ(std::wstring(L"Первый"), buffer) << "right after the name column";
  EXPECT_EQ(50, grid.GetPropertyColumnWidth(1));
  // A width is stored as given; an index beyond the value columns is ignored.
  grid.SetColumnWidth(2, -5);
  EXPECT_EQ(-5, grid.GetPropertyColumnWidth(2));
  grid.SetColumnWidth(2, 70);
  // With four value columns the valid width indexes are 0 to 4, so 5 falls just outside and
  // nothing is stored for it.
  grid.SetColumnWidth(5, 40);
  EXPECT_EQ(-1, grid.GetPropertyColumnWidth(5));

  // Removes the column that was put in front, so p moves back to cell 0. SetRows(2) then drops
  // cells from the end, and p as the first cell survives that too.
  grid.DeleteRow(0);
  EXPECT_EQ(3, grid.GetValueColumns());
  EXPECT_EQ(p, p->GetParent()->GetSubValue(0));
  grid.SetRows(2);
  EXPECT_EQ(2, fndtest::CellCount(p->GetParent()));
  EXPECT_EQ(3, grid.GetHeaderCtrl()->GetItemCount());
  auto* point = new CKxUiProp(L"pt", _variant_t(0.0), nullptr, 0);
  EXPECT_TRUE(group->AddSubItem(point, TRUE)) << "plain items go in any grid";
}

// Dropping value columns deletes their cells. A selection left on a dropped
// cell would be a pointer to freed memory that the next key or paint reads:
// afterwards the selection must be nothing or a cell still in the grid.
TEST_F(PropGridTest, DroppingTheSelectedCellsColumnLeavesNoSelectionOnIt) {
  CKxUiPropManager& grid = MakeGrid(2, CRect(0, 0, 400, 300));
  auto* a = new CKxUiProp(L"a", _variant_t(long(1)), nullptr, 0);
  auto* b = new CKxUiProp(L"b", _variant_t(long(2)), nullptr, 0);
  AddGroup(L"G", {a, b});
  kxp::PumpMessages();
  // Collects each top-level item and its rows together with their cells. It is called again for
  // each check because dropping a column deletes cells, and an older list would still hold them.
  auto liveCells = [&] {
    std::vector<const CKxUiProp*> cells;
    auto addRow = [&](const CKxUiProp* row) {
      cells.push_back(row);
      for (int k = 0; k < fndtest::CellCount(row); ++k) cells.push_back(row->GetSubValue(k));
    };
    for (int i = 0; i < grid.GetPropertyCount(); ++i) {
      const CKxUiProp* top = grid.GetProperty(i);
      addRow(top);
      for (int j = 0; j < top->GetSubPropsCount(); ++j) addRow(top->GetSubProp(j));
    }
    return cells;
  };
  // Only compares addresses and never reads through p, so it can be asked about a pointer whose
  // cell is already deleted. No selection also counts as valid.
  auto isLive = [&](const CKxUiProp* p) {
    const auto cells = liveCells();
    return p == nullptr || std::find(cells.begin(), cells.end(), p) != cells.end();
  };
  CKxUiProp* row = a->GetParent();
  ASSERT_EQ(2, fndtest::CellCount(row));
  // The second cell is selected here, before the child process starts. What the child does to the
  // grid stays in the child, so the grid that TearDown destroys still has both columns and this
  // selection.
  grid.SetCurSel(row->GetSubValue(1));
  ASSERT_EQ(row->GetSubValue(1), grid.GetCurSel());

  // In a child process: a read of the freed cell may crash, which fails the
  // test as plainly as a selection left outside the grid.
  EXPECT_EXIT(
      {
        grid.SetRows(1);
        const bool droppedAndForgotten = fndtest::CellCount(row) == 1 && isLive(grid.GetCurSel());
        Key(VK_DOWN);
        grid.RedrawWindow();
        kxp::PumpMessages();
        std::exit(droppedAndForgotten && isLive(grid.GetCurSel()) && grid.GetValueColumns() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PropGridTest, SingleColumnModeKeepsTheNameShareOnResize) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 300, 200));
  grid.SetRows(4);
  EXPECT_EQ(1, grid.GetValueColumns()) << "SetRows does nothing in single-column mode";
  // Without a drag the name column keeps its share of the width: at 400 pixels it is 200, one
  // half. The value column takes the rest of the list less one pixel for the dividing line, so the
  // two widths are not independent.
  grid.MoveWindow(0, 0, 400, 200);
  EXPECT_EQ(200, grid.GetPropertyColumnWidth(0));
  EXPECT_EQ(grid.GetListRect().Width() - 200 - 1, grid.GetPropertyColumnWidth(1));
}

TEST_F(PropGridTest, DraggingTheNameEdgeIsLimitedToTwoRowHeights) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 300, 200));
  AddGroup(L"G", {new CKxUiProp(L"a", _variant_t(L"1"), nullptr, 0)});
  const int rowH = grid.GetRowHeight();
  const int edge = grid.GetPropertyColumnWidth(0);
  const int y = grid.GetListRect().top + 5;
  // The press must land exactly on the edge between name and value to start a drag. The pull to x
  // = 10 asks for less than the limit, so the name column stops at two row heights.
  Mouse(WM_LBUTTONDOWN, CPoint(edge, y));
  Mouse(WM_MOUSEMOVE, CPoint(10, y));
  Mouse(WM_LBUTTONUP, CPoint(10, y));
  EXPECT_EQ(2 * rowH, grid.GetPropertyColumnWidth(0));
  // The next drag starts at the edge's new place and has no move in between: the position of the
  // release alone must be applied. The value side is protected by the same distance, so x = 1000
  // ends two row heights short of the right end.
  Mouse(WM_LBUTTONDOWN, CPoint(2 * rowH, y));
  Mouse(WM_LBUTTONUP, CPoint(1000, y));
  EXPECT_EQ(grid.GetListRect().Width() - 2 * rowH, grid.GetPropertyColumnWidth(0));
}

TEST_F(PropGridTest, MultiColumnEdgesKeepMinimumWidths) {
  CKxUiPropManager& grid = MakeGrid(2, CRect(0, 0, 400, 200));
  AddGroup(L"G", {new CKxUiProp(L"a", _variant_t(L"1"), nullptr, 0)});
  const int y = grid.GetListRect().top + 5;
  // Columns start at 70 pixels, so the edges lie at 70 and 140. Pulling the second one to 71 would
  // leave a width of 1, which is raised to 5. In this mode only the column left of the edge
  // changes.
  Mouse(WM_LBUTTONDOWN, CPoint(140, y));  // right edge of value column 1
  Mouse(WM_LBUTTONUP, CPoint(71, y));
  EXPECT_EQ(5, grid.GetPropertyColumnWidth(1));
  Mouse(WM_LBUTTONDOWN, CPoint(70, y));
  Mouse(WM_LBUTTONUP, CPoint(1, y));
  // The name column has a larger minimum than the value columns, a row height plus 5, so dragging
  // its edge to x = 1 does not bring it down to 5.
  EXPECT_EQ(grid.GetRowHeight() + 5, grid.GetPropertyColumnWidth(0));
}

// ---------------------------------------------------------------------------
// Expanding, selecting and keys

TEST_F(PropGridTest, TheExpandBoxTogglesAGroup) {
  CKxUiPropManager& grid = MakeGrid();
  auto* a = new CKxUiProp(L"a", _variant_t(L"1"), nullptr, 0);
  auto* b = new CKxUiProp(L"b", _variant_t(L"2"), nullptr, 0);
  // Built by hand and not through AddGroup, because that helper expands the group and this test
  // has to start from a collapsed one.
  auto* group = new CKxUiProp(L"Группа", &grid, 0);
  grid.AddProperty(group);
  group->AddSubItem(a, TRUE);
  group->AddSubItem(b, TRUE);
  EXPECT_TRUE(a->GetParent()->GetRect().IsRectEmpty()) << "collapsed rows are not laid out";
  const CRect g = group->GetRect();
  // In the styled look the box sits at the right end of the band.
  Click(CPoint(grid.GetListRect().right - 8, g.CenterPoint().y + 2));
  EXPECT_TRUE(group->IsExpanded());
  // Rows follow one another without a gap: the group's bottom is the first row's top, and that
  // row's bottom is the next one's top.
  EXPECT_EQ(g.bottom, a->GetParent()->GetRect().top);
  EXPECT_EQ(a->GetParent()->GetRect().bottom, b->GetParent()->GetRect().top);
  EXPECT_EQ(2, group->GetExpandedSubItems());
  Click(CPoint(grid.GetListRect().right - 8, g.CenterPoint().y + 2));
  EXPECT_FALSE(group->IsExpanded());

  // Both looks have to be off before the classic box appears at the left. The rectangle is read
  // again afterwards because a change of look may move the group.
  grid.SetAcadStyle(FALSE);
  grid.SetVSDotNetLook(FALSE);
  const CRect g2 = group->GetRect();
  Click(CPoint(g2.left + 4, g2.CenterPoint().y));  // classic box at the left
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_EQ(RGB(237, 236, 234), grid.GetBackColor());
}

TEST_F(PropGridTest, ArrowKeysWalkTheRows) {
  CKxUiPropManager& grid = MakeGrid();
  auto* a = new CKxUiProp(L"a", _variant_t(L"1"), nullptr, 0);
  auto* b = new CKxUiProp(L"b", _variant_t(L"2"), nullptr, 0);
  CKxUiProp* group = AddGroup(L"G", {a, b});
  // Simulated keys go to the focused window, so without this line the grid would see none of them.
  grid.SetFocus();
  Key(VK_DOWN);
  // A group is a row with a cell of its own, and the selection is given as that cell. Its parent
  // is the group, which is what gets compared here.
  EXPECT_EQ(group, grid.GetCurSel()->GetParent()) << "no selection: the first row";
  Key(VK_DOWN);
  EXPECT_EQ(a, grid.GetCurSel());
  Key(VK_DOWN);
  EXPECT_EQ(b, grid.GetCurSel());
  Key(VK_UP);
  EXPECT_EQ(a, grid.GetCurSel());
  Key(VK_HOME);
  EXPECT_EQ(group->GetSubValue(0), grid.GetCurSel());
  // The numpad minus and plus keys act on the selected group, so the Home before them is needed:
  // with a row selected they would not be aimed at the group.
  Key(VK_SUBTRACT);
  EXPECT_FALSE(group->IsExpanded());
  Key(VK_ADD);
  EXPECT_TRUE(group->IsExpanded());
  Key(VK_END);
  EXPECT_EQ(b, grid.GetCurSel());
}

// ---------------------------------------------------------------------------
// In-place editing

TEST_F(PropGridTest, ClickTypeEnterCommitsOnceAndEscapeRestoresNothing) {
  MakeGrid();
  auto* n = new CKxUiProp(L"Число", _variant_t(long(5)), nullptr, 0);
  AddGroup(L"G", {n});
  Click(CellPoint(n));
  ASSERT_TRUE(n->IsInPlaceEditing());
  ASSERT_TRUE(fndtest::EditOpen(n));
  EXPECT_EQ(CString(L"5"), EditText(n));
  EXPECT_EQ(fndtest::InplaceEdit(n)->GetSafeHwnd(), ::GetFocus());
  // Selects the whole text so that the typed characters replace it. Without this the digits would
  // be added to the 5 already there.
  fndtest::InplaceEdit(n)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"12");
  Key(VK_RETURN);
  EXPECT_FALSE(n->IsInPlaceEditing());
  EXPECT_EQ(12L, long(n->GetValue(-1)));
  ASSERT_EQ(1, Changes());
  EXPECT_EQ(n, frame_.notes.back().prop);
  EXPECT_EQ(WPARAM(kUiPropgridGridId), frame_.notes.back().id);
  EXPECT_EQ(grid_->GetSafeHwnd(), ::GetFocus()) << "Enter gives the focus back to the grid";

  Click(CellPoint(n));
  ASSERT_TRUE(fndtest::EditOpen(n));
  fndtest::InplaceEdit(n)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"99");
  Key(VK_ESCAPE);
  EXPECT_FALSE(n->IsInPlaceEditing());
  EXPECT_EQ(12L, long(n->GetValue(-1)));
  EXPECT_EQ(1, Changes());

  Click(CellPoint(n));
  fndtest::InplaceEdit(n)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"abc");
  // The counter runs on for the whole process, so the beeps are compared with the value just
  // before the key and not with zero.
  const int beeps = kxp::MessageBeepCount();
  Key(VK_RETURN);
  EXPECT_EQ(beeps, kxp::MessageBeepCount()) << "the base item ends editing even when the text does not parse";
  EXPECT_EQ(12L, long(n->GetValue(-1)));
  EXPECT_EQ(1, Changes());
}

TEST_F(PropGridTest, FocusLeavingTheGridCommitsTheTypedText) {
  MakeGrid();
  auto* s = new CKxUiProp(L"Текст", _variant_t(L"было"), nullptr, 0);
  AddGroup(L"G", {s});
  // A second control in the same frame, outside the grid, so that the focus can really leave. It
  // is a local object, and its window is destroyed at the end of the test while both it and the
  // frame still exist.
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(400, 10, 500, 30), &frame_, 900));
  Click(CellPoint(s));
  ASSERT_TRUE(fndtest::EditOpen(s));
  fndtest::InplaceEdit(s)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"стало");
  // No Enter and no call into the grid: losing the focus is the only thing that ends this edit,
  // and it has to commit the text and report it once.
  other.SetFocus();
  kxp::PumpMessages();
  EXPECT_FALSE(s->IsInPlaceEditing());
  EXPECT_EQ(CString(L"стало"), s->FormatProperty());
  EXPECT_EQ(1, Changes());
  other.DestroyWindow();
}

TEST_F(PropGridTest, SpinHalvesStepAndWrapThroughTheRange) {
  MakeGrid();
  auto* n = new CKxUiProp(L"Шаг", _variant_t(long(5)), nullptr, 0);
  n->SetRange(1, 5, TRUE);
  // This switches a ranged item from a drop-down list to spin buttons. An item with the same kind
  // of range but without this call opens a combo box, as the range drop-down test shows.
  n->SetRangeMode(TRUE);
  AddGroup(L"G", {n});
  Click(CellPoint(n));
  ASSERT_TRUE(n->IsInPlaceEditing());
  CRect button = fndtest::ButtonRect(n);
  ASSERT_FALSE(button.IsRectEmpty());
  EXPECT_GT(button.Width(), 2 * (n->GetRect().Height() - 2)) << "a double button";
  // The right half steps up and the left half steps down. The range is 1 to 5 and the value 5, so
  // one step up wraps to 1 and the next step down wraps back to 5.
  Click(CPoint(button.right - 3, button.CenterPoint().y));
  EXPECT_EQ(1L, long(n->GetValue(-1))) << "5 + 1 wraps to the minimum";
  EXPECT_EQ(1, Changes());
  // The button rectangle is read again because the step before it changed the value and may have
  // rebuilt the editor.
  button = fndtest::ButtonRect(n);
  Click(CPoint(button.left + 3, button.CenterPoint().y));
  EXPECT_EQ(5L, long(n->GetValue(-1))) << "1 - 1 wraps to the maximum";
  EXPECT_EQ(2, Changes());
  EXPECT_FALSE(fndtest::ButtonPressed(n)) << "released with the mouse button";
}

TEST_F(PropGridTest, DropDownListChoosesAnOption) {
  MakeGrid();
  auto* c = new CKxUiProp(L"Цвет", _variant_t(L"red"), nullptr, 0);
  c->AddOption(L"red");
  c->AddOption(L"green");
  c->AddOption(L"blue");
  AddGroup(L"G", {c});
  Click(CellPoint(c));
  ASSERT_TRUE(fndtest::ComboOpen(c));
  CKxUiPropInplaceComboBox* combo = fndtest::InplaceCombo(c);
  EXPECT_EQ(3, combo->GetCount());
  // The two lowest style bits hold the combo box kind, and a drop-down list has both set. The mask
  // leaves out the other style bits so that they do not disturb the comparison.
  EXPECT_EQ(DWORD(CBS_DROPDOWNLIST), combo->GetStyle() & 3u);
  EXPECT_EQ(nullptr, combo->GetEditPart().GetSafeHwnd()) << "a drop list has no edit part";
  EXPECT_EQ(static_cast<CWnd*>(combo), static_cast<CKxUiPropInplaceEdit*>(fndtest::InplaceEdit(c))->GetAssociatedEditorWnd());
  const CRect button = fndtest::ButtonRect(c);
  // Opening the editor does not drop the list; the press on the button does. The focus then moves
  // from the edit to the combo box, which must not be taken for leaving the item, or the edit
  // would end before a choice is made.
  Click(button.CenterPoint());
  ASSERT_TRUE(fndtest::ComboOpen(c));
  // Fetched again because the click may have replaced the combo box, and the earlier pointer could
  // then be stale.
  combo = fndtest::InplaceCombo(c);
  EXPECT_TRUE(combo->GetDroppedState());
  EXPECT_EQ(0, combo->GetCurSel()) << "the current value is selected";
  EXPECT_EQ(combo->GetSafeHwnd(), ::GetFocus());
  EXPECT_TRUE(c->IsInPlaceEditing()) << "the focus moved inside the editor pair";
  // Index 1 is "green". The choice is made as a user would make it, so the value follows from the
  // combo box's notification and not from a direct call.
  ASSERT_TRUE(kxp::UserSelectComboItem(combo->GetSafeHwnd(), 1));
  kxp::PumpMessages();
  EXPECT_EQ(CString(L"green"), c->FormatProperty());
  EXPECT_EQ(1, Changes());
  EXPECT_FALSE(fndtest::ButtonPressed(c));
}

TEST_F(PropGridTest, RangeDropDownListsAtMostTenThousandEntries) {
  MakeGrid();
  auto* n = new CKxUiProp(L"n", _variant_t(long(3)), nullptr, 0);
  n->SetRange(0, 20000, TRUE);
  auto* small = new CKxUiProp(L"m", _variant_t(long(3)), nullptr, 0);
  small->SetRange(-2, 2, TRUE);
  AddGroup(L"G", {n, small});
  ASSERT_TRUE(grid_->EditItem(n));
  ASSERT_TRUE(fndtest::ComboOpen(n));
  // The range 0 to 20000 has 20001 values, but filling stops at 10000 entries. Values past that
  // point can still be valid; they are just not in the list.
  EXPECT_EQ(10000, fndtest::InplaceCombo(n)->GetCount());
  ASSERT_TRUE(grid_->EditItem(small));
  ASSERT_TRUE(fndtest::ComboOpen(small));
  CString first;
  fndtest::InplaceCombo(small)->GetLBText(0, first);
  // From -2 to 2 there are five entries, both ends included, and the list starts at the minimum.
  EXPECT_EQ(5, fndtest::InplaceCombo(small)->GetCount());
  EXPECT_EQ(CString(L"-2"), first);
}

TEST_F(PropGridTest, DoubleClicksToggleAndCycle) {
  MakeGrid();
  auto* flag = new CKxUiProp(L"Флаг", Bool(false), nullptr, 0);
  auto* varying = new CKxUiProp(L"Разный", Bool(false), nullptr, 0);
  auto* colour = new CKxUiProp(L"Цвет", _variant_t(L"blue"), nullptr, 0);
  for (const wchar_t* o : {L"red", L"green", L"blue"}) colour->AddOption(o);
  AddGroup(L"G", {flag, varying, colour});
  varying->SetVaries(TRUE);

  // The order Windows uses for a double click: press, release, double click, release. The first
  // press already opens the editor, so the toggle has to work with an edit in progress and still
  // report a single change.
  Mouse(WM_LBUTTONDOWN, CellPoint(flag));
  Mouse(WM_LBUTTONUP, CellPoint(flag));
  Mouse(WM_LBUTTONDBLCLK, CellPoint(flag));
  Mouse(WM_LBUTTONUP, CellPoint(flag));
  EXPECT_EQ(CString(L"Да"), flag->FormatProperty());
  EXPECT_EQ(1, Changes());

  // The row's handler is called directly, without the clicks before it, so here the value is
  // changed with no editor open.
  varying->GetParent()->OnDblClick(CellPoint(varying));
  EXPECT_EQ(CString(L"Да"), varying->FormatProperty()) << "a varying Boolean becomes true";
  EXPECT_FALSE(varying->IsVaries());

  colour->GetParent()->OnDblClick(CellPoint(colour));
  EXPECT_EQ(CString(L"red"), colour->FormatProperty()) << "blue wraps to the first option";
  // One message for each of the three items: toggled, set from varying, and moved on to the next
  // option.
  EXPECT_EQ(3, Changes());
}

// The options are Alpha, beta, Bravo and the current one is beta at index 1. The search starts at
// index 2 and finds Bravo; the next B starts after Bravo, wraps past Alpha and finds beta. With
// one matching option the search could come back to it.
TEST_F(PropGridTest, TypeAheadFindsTheNextOptionByItsFirstLetter) {
  MakeGrid();
  auto* p = new CKxUiProp(L"Выбор", _variant_t(L"beta"), nullptr, 0);
  for (const wchar_t* o : {L"Alpha", L"beta", L"Bravo"}) p->AddOption(o);
  p->AllowEdit(FALSE);
  AddGroup(L"G", {p});
  Click(CellPoint(p));
  ASSERT_TRUE(fndtest::EditOpen(p));
  // The edit of a selection-only item is not read-only, but shows no caret.
  EXPECT_FALSE(fndtest::InplaceEdit(p)->GetStyle() & ES_READONLY);
  EXPECT_TRUE(kxp::IsCaretHidden(fndtest::InplaceEdit(p)->GetSafeHwnd()));
  Key('B');
  EXPECT_EQ(CString(L"Bravo"), p->FormatProperty()) << "the search starts after the current option";
  EXPECT_EQ(1, Changes());
  EXPECT_FALSE(p->IsInPlaceEditing());
  Click(CellPoint(p));
  Key('B');
  EXPECT_EQ(CString(L"beta"), p->FormatProperty()) << "cyclic, ignoring case";
  Click(CellPoint(p));
  // No option starts with Z, so the value stays and the change count remains 2 from the two hits
  // before.
  Key('Z');
  EXPECT_EQ(CString(L"beta"), p->FormatProperty());
  EXPECT_EQ(2, Changes());

  // Only a disabled item's edit is read-only; it keeps its caret.
  auto* off = new CKxUiProp(L"Выкл", _variant_t(L"x"), nullptr, 0);
  AddGroup(L"H", {off});
  // The row is disabled, not the cell. The edit is then opened through OnEdit directly instead of
  // a click, and closed with OnEndEdit to match.
  off->GetParent()->Enable(FALSE);
  ASSERT_TRUE(off->OnEdit(nullptr));
  ASSERT_TRUE(fndtest::EditOpen(off));
  EXPECT_TRUE(fndtest::InplaceEdit(off)->GetStyle() & ES_READONLY);
  EXPECT_FALSE(kxp::IsCaretHidden(fndtest::InplaceEdit(off)->GetSafeHwnd()));
  off->OnEndEdit();

  // A Boolean's drop-down lists the true and false texts once, however often
  // its editor opens.
  auto* flag = new CKxUiProp(L"Флаг", _variant_t(true), nullptr, 0);
  AddGroup(L"B", {flag});
  for (int i = 0; i < 2; ++i) {
    // Opened twice on purpose: if the two texts were added to the item's options on each opening,
    // the second pass would count 4.
    ASSERT_TRUE(flag->OnEdit(nullptr));
    ASSERT_NE(nullptr, fndtest::InplaceCombo(flag));
    EXPECT_EQ(2, fndtest::InplaceCombo(flag)->GetCount());
    flag->OnEndEdit();
    kxp::PumpMessages();
  }
}

TEST_F(PropGridTest, PlainButtonAsksTheOwner) {
  MakeGrid();
  auto* p = new CKxUiProp(L"Файл", _variant_t(L"a.txt"), nullptr, 0);
  p->EnableButton();
  AddGroup(L"G", {p});
  Click(CellPoint(p));
  ASSERT_TRUE(p->IsInPlaceEditing());
  // The first click only opens the editor, which brings up the button; the second one presses it.
  // For an item with a plain button the grid has no action of its own and passes the item to the
  // owner.
  Click(fndtest::ButtonRect(p).CenterPoint());
  ASSERT_EQ(1, frame_.Count(KXUI_PROP_BUTTON_CLICKED));
  EXPECT_EQ(p, frame_.notes.back().prop);
}

// ---------------------------------------------------------------------------
// Scrolling, tooltips, copy, picture

TEST_F(PropGridTest, WheelScrollsWholeNotchesOnly) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 300, 120));
  std::vector<CKxUiProp*> items;
  for (int i = 0; i < 20; ++i) {
    CString name;
    name.Format(L"Строка %d", i);
    items.push_back(new CKxUiProp(name, _variant_t(long(i)), nullptr, 0));
  }
  AddGroup(L"G", items);
  ASSERT_GT(grid.GetRowTotal(), 0);
  // The wheel distance sits in the high word, with 120 to a notch. The casts keep the sign of
  // -240, which is two notches and moves two rows down; the -60 after it is half a notch and moves
  // nothing.
  grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-240))), 0);
  EXPECT_EQ(2, grid.GetTopRow());
  grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-60))), 0);
  EXPECT_EQ(2, grid.GetTopRow());
  grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(120))), 0);
  EXPECT_EQ(1, grid.GetTopRow());
  grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  // One row further than total minus page, so the last row is fully in view when a page does not
  // hold a whole number of rows.
  EXPECT_EQ(grid.GetRowTotal() - grid.GetRowsPerPage() + 1, grid.GetTopRow());
  // The last row is visible after End.
  grid.SetFocus();
  Key(VK_HOME);
  EXPECT_EQ(0, grid.GetTopRow());
  Key(VK_END);
  EXPECT_EQ(items.back(), grid.GetCurSel());
  // Compares the row's bottom with the list's bottom: a last row that is cut off would fail here
  // although it is selected.
  EXPECT_LE(items.back()->GetParent()->GetRect().bottom, grid.GetListRect().bottom);
}

TEST_F(PropGridTest, TruncatedNamesShowTooltips) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 200, 150));
  auto* longName = new CKxUiProp(L"Очень длинное имя свойства, которое не помещается", _variant_t(L"1"), nullptr, 0);
  auto* shortName = new CKxUiProp(L"Имя", _variant_t(L"2"), nullptr, 0);
  AddGroup(L"G", {longName, shortName});
  ASSERT_NE(nullptr, kxp::RenderWindow(grid.GetSafeHwnd()));
  EXPECT_EQ(longName->GetName(), longName->GetParent()->GetNameTooltip());
  EXPECT_EQ(CString(), shortName->GetParent()->GetNameTooltip());
  const CRect r = longName->GetParent()->GetRect();
  // Reads the text the tooltip control is showing at the moment. No current tool and a tool
  // without text both come back as an empty string, which the second check expects. The structure
  // size has to be set before the call.
  auto shown = [&grid]() {
    TOOLINFO info{};
    info.cbSize = sizeof info;
    if (!grid.GetToolTipCtrl()->GetCurrentTool(&info) || info.lpszText == nullptr) return std::wstring();
    return std::wstring(info.lpszText);
  };
  Mouse(WM_MOUSEMOVE, CPoint(r.left + 10, r.CenterPoint().y));
  EXPECT_EQ(std::wstring(longName->GetName()), shown());
  const CRect s = shortName->GetParent()->GetRect();
  Mouse(WM_MOUSEMOVE, CPoint(s.left + 10, s.CenterPoint().y));
  EXPECT_EQ(std::wstring(), shown()) << "a name that fits has no tooltip";
}

TEST_F(PropGridTest, RightClickCopiesTheNameOrTheValue) {
  CKxUiPropManager& grid = MakeGrid();
  auto* p = new CKxUiProp(L"Высота", _variant_t(12.75), nullptr, 0);
  AddGroup(L"G", {p});
  // The copy menu is modal, so its answers are scripted in advance. Each menu takes one, hence two
  // entries for the two menus opened below.
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({kxp::ModalDialogAnswer::Ok(0), kxp::ModalDialogAnswer::Ok(0)}));
  const CRect r = p->GetParent()->GetRect();
  // Places the cursor over the name before the menu opens. The message itself carries no usable
  // point here, so whether the name or the value is copied depends on this move.
  Mouse(WM_MOUSEMOVE, CPoint(r.left + 5, r.CenterPoint().y));
  grid.SendMessage(WM_CONTEXTMENU, WPARAM(grid.GetSafeHwnd()), 0);
  kxp::PumpMessages();
  CString copied;
  ASSERT_TRUE(kxp::GetClipboardText(copied));
  EXPECT_EQ(CString(L"Высота"), copied);
  Mouse(WM_MOUSEMOVE, CellPoint(p));
  grid.SendMessage(WM_CONTEXTMENU, WPARAM(grid.GetSafeHwnd()), 0);
  kxp::PumpMessages();
  ASSERT_TRUE(kxp::GetClipboardText(copied));
  EXPECT_EQ(CString(L"12.75"), copied);
  // The cursor decides, not the last mouse message nor the message's point:
  // the cursor moves over the name while both of those stay on the value.
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({kxp::ModalDialogAnswer::Ok(0)}));
  CPoint name(r.left + 5, r.CenterPoint().y), value = CellPoint(p);
  grid.ClientToScreen(&name);
  grid.ClientToScreen(&value);
  ::SetCursorPos(name.x, name.y);
  // The message's point is on the value and the last mouse move was over the value too, while
  // SetCursorPos has put the cursor over the name. Getting the name back shows which of the three
  // the grid goes by.
  grid.SendMessage(WM_CONTEXTMENU, WPARAM(grid.GetSafeHwnd()), MAKELPARAM(value.x, value.y));
  kxp::PumpMessages();
  ASSERT_TRUE(kxp::GetClipboardText(copied));
  EXPECT_EQ(CString(L"Высота"), copied);
}

// IsLayerNameValid is a static function, so no grid is made. The table holds one forbidden
// character per refused name, which keeps a failure tied to that character; spaces, digits,
// underscores and hyphens are accepted.
TEST_F(PropGridTest, HostHelpersAndLayerNames) {
  struct Case {
    const wchar_t* name;
    BOOL valid;
  } cases[] = {{L"Слой 1", TRUE}, {L"a,b", FALSE}, {L"a;b", FALSE}, {L"a=b", FALSE}, {L"a`b", FALSE},
               {L"a\\b", FALSE},   {L"a<b", FALSE},  {L"ok_name-2", TRUE}};
  for (const Case& c : cases) EXPECT_EQ(c.valid, CKxUiPropManager::IsLayerNameValid(c.name)) << c.name;
}

TEST_F(PropGridTest, RendersToPng) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 320, 260));
  grid.EnableDescriptionArea(TRUE);
  auto* a = new CKxUiProp(L"Название", _variant_t(L"Ось 1"), L"Имя объекта на чертеже", 0);
  auto* b = new CKxUiProp(L"Длина", _variant_t(125.5), nullptr, 0);
  auto* c = new CKxUiProp(L"Видимый", Bool(true), nullptr, 0);
  auto* d = new CKxUiProp(L"Тип", _variant_t(L"Круг"), nullptr, 0);
  d->AddOption(L"Круг");
  d->AddOption(L"Квадрат");
  auto* e = new CKxUiProp(L"Число витков", _variant_t(long(3)), nullptr, 0);
  e->SetRange(1, 9, TRUE);
  e->SetRangeMode(TRUE);
  auto* f = new CKxUiPropPoint(10.5, 20, 0, L"Вставка");
  AddGroup(L"Общие", {a, b, c});
  AddGroup(L"Геометрия", {d, e, f});
  // Expands the point into its coordinate rows so that they are in the picture as well.
  static_cast<CKxUiPropPoint*>(f->GetParent())->OnClickPointEx();
  grid.SetCurSel(b->GetParent());
  fndtest::TempDir dir;
  const std::wstring path = dir.wide("grid.png");
  ASSERT_TRUE(kxp::RenderWindowToPng(grid.GetSafeHwnd(), path));
  // Only a lower bound that catches an empty or cut-off file; what the picture shows is checked on
  // the pixels further down.
  EXPECT_GT(std::filesystem::file_size(dir.path() / "grid.png"), 1000u);
  if (const char* keep = std::getenv("KX_KEEP_PNG"); keep != nullptr && *keep != '\0')
    std::filesystem::copy_file(dir.path() / "grid.png", keep, std::filesystem::copy_options::overwrite_existing);
  // The selected row is framed in the highlight colour, the background is
  // the face colour of the styled look.
  auto picture = kxp::RenderWindow(grid.GetSafeHwnd());
  const std::vector<uint32_t> pixels = kxp::RasterizePicture(*picture);
  ASSERT_EQ(size_t(picture->width) * size_t(picture->height), pixels.size());
  const CRect name = b->GetParent()->GetRect();
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  // A COLORREF has red in its lowest byte, while the rasterized pixels have it third from the
  // bottom. The channels are put in that order before the comparison, otherwise a highlight colour
  // with unequal red and blue would never match.
  const uint32_t want = (uint32_t(GetRValue(hl)) << 16) | (uint32_t(GetGValue(hl)) << 8) | GetBValue(hl);
  // Pixels are stored row by row, so the index is y times the width plus x. The probe lies 3 down
  // and 2 in from the corner of the name cell, inside the filled area but close to its edge, away
  // from the letters.
  const uint32_t at = pixels[size_t(name.top + 3) * size_t(picture->width) + size_t(name.left + 2)];
  EXPECT_EQ(want, at) << "the selected name cell is filled with the highlight colour";
  // With an editor open on the spin item.
  ASSERT_TRUE(grid.EditItem(e));
  if (const char* keep = std::getenv("KX_KEEP_PNG2"); keep != nullptr && *keep != '\0') {
    EXPECT_TRUE(kxp::RenderWindowToPng(grid.GetSafeHwnd(), kxp::Utf8ToWide(keep)));
  }
}


// ---------------------------------------------------------------------------
// Point, file and font items

TEST_F(PropGridTest, PointShowsItsCoordinatesAndExpandsIntoRows) {
  CKxUiPropManager& grid = MakeGrid();
  auto* p = new CKxUiPropPoint(1.5, 2.0, 0.0, L"Центр");
  p->SetPrecision(3);
  auto* after = new CKxUiProp(L"После", _variant_t(L"x"), nullptr, 0);
  CKxUiProp* group = AddGroup(L"G", {p, after});
  EXPECT_EQ(CKxUiProp::kPoint, p->GetType());
  EXPECT_TRUE(p->IsValue()) << "its marker cell went to the row";
  // The row made for a point is itself a point item, not a plain row. Expanding is asked of the
  // row, the text and the coordinates of the cell p.
  auto* row = static_cast<CKxUiPropPoint*>(p->GetParent());
  EXPECT_TRUE(row->IsPoint());
  EXPECT_EQ(1, fndtest::CellCount(row));
  EXPECT_EQ(CString(L"1.5, 2, 0"), p->FormatProperty());
  EXPECT_EQ(2, group->GetSubPropsCount());

  // The box at the right end of the name column expands the point.
  const CRect r = row->GetRect();
  // The click is measured back from the right end of the name column by one row height and 5
  // pixels, so it follows the column's width instead of using a fixed position.
  Click(CPoint(r.left + grid.GetPropertyColumnWidth(0) - grid.GetRowHeight() - 5, r.CenterPoint().y));
  ASSERT_TRUE(row->IsPointExpanded());
  // Two rows before, five now: X, Y and Z are inserted right after the point at indexes 1 to 3,
  // and the row that followed it moves from 1 to 4. Code that keeps row indexes across an
  // expansion has to allow for this.
  ASSERT_EQ(5, group->GetSubPropsCount());
  EXPECT_EQ(CString(L"X"), group->GetSubProp(1)->GetName());
  EXPECT_EQ(CString(L"Z"), group->GetSubProp(3)->GetName());
  EXPECT_EQ(after->GetParent(), group->GetSubProp(4));
  EXPECT_EQ(CKxUiProp::kCoordinate, group->GetSubProp(1)->GetType());
  EXPECT_EQ(r.bottom, group->GetSubProp(1)->GetRect().top) << "the rows follow the point";
  EXPECT_EQ(CString(L"2"), p->GetSubPoint(1)->FormatProperty());

  // The flag belongs to the item it is set on: the row's decides the rows
  // shown, the cell's the coordinates of its text.
  row->SetThird(0);
  EXPECT_EQ(4, group->GetSubPropsCount()) << "two rows without the third coordinate";
  EXPECT_EQ(CString(L"1.5, 2, 0"), p->FormatProperty());
  p->SetThird(0);
  EXPECT_EQ(CString(L"1.5, 2"), p->FormatProperty());
  EXPECT_EQ(4, group->GetSubPropsCount());
  row->SetThird(1);
  EXPECT_EQ(5, group->GetSubPropsCount()) << "the third row appears at once";
  EXPECT_EQ(0, p->GetThird());
  // The same call that a click on the box leads to. It toggles, so the expanded point closes and
  // its coordinate rows leave the group.
  row->OnClickPointEx();
  EXPECT_EQ(2, group->GetSubPropsCount());
  EXPECT_TRUE(group->GetSubProp(1) == after->GetParent());
}

// The button of a point row shows the grid's point-pick image stretched
// over the button moved 2 pixels left and 1 down; a plain icon fills the
// button at its size.
TEST_F(PropGridTest, PointButtonsStretchThePointImageAndIconsTakeTheButtonSize) {
  MakeGrid();
  auto* p = new CKxUiPropPoint(1.5, 2.0, 0.0, L"Центр");
  auto* plain = new CKxUiProp(L"Файл", _variant_t(L"a.txt"), nullptr, 0);
  plain->EnableButton();
  AddGroup(L"G", {p, plain});
  const auto draw = [](CKxUiProp* item, const CRect& button) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, 48, 32);
    CBitmap* old = dc.SelectObject(&canvas);
    // Green marks what the button has not painted. A pixel that is still exactly this colour after
    // the call was left alone.
    dc.FillSolidRect(0, 0, 48, 32, RGB(0, 200, 0));
    item->OnDrawButton(&dc, button);
    // The bitmap is taken out of the device context before its bits are read. The bytes of a pixel
    // come in the order blue, green, red, unused and are turned round into a COLORREF.
    dc.SelectObject(old);
    std::vector<BYTE> b(48 * 32 * 4);
    canvas.GetBitmapBits(DWORD(b.size()), b.data());
    std::vector<COLORREF> px(48 * 32);
    for (size_t i = 0; i < px.size(); ++i) px[i] = RGB(b[i * 4 + 2], b[i * 4 + 1], b[i * 4]);
    return px;
  };
  const CRect button(12, 4, 36, 28);  // 24 x 24: the 12 x 12 image doubled
  std::vector<COLORREF> px = draw(p->GetParent(), button);
  // Refers to px and does not copy it, so after px is filled again for the icon the same function
  // reads the new picture.
  const auto at = [&](int x, int y) { return px[size_t(y) * 48 + size_t(x)]; };
  // The cross-hair's arms run through image pixel 5, at 1 to 10: doubled and
  // placed at (10, 5) they cover x 12..31 on rows 15-16 and y 7..26 on
  // columns 20-21.
  EXPECT_EQ(RGB(0, 0, 0), at(12, 15));
  EXPECT_EQ(RGB(0, 0, 0), at(31, 16));
  EXPECT_NE(RGB(0, 0, 0), at(32, 15));
  EXPECT_EQ(RGB(0, 0, 0), at(20, 7));
  EXPECT_EQ(RGB(0, 0, 0), at(21, 26));
  EXPECT_NE(RGB(0, 0, 0), at(20, 27));
  EXPECT_EQ(RGB(0, 200, 0), at(37, 16)) << "nothing is drawn right of the button";

  ASSERT_TRUE(plain->SetButtonIcon(UINT(3022), nullptr));
  px = draw(plain, button);
  // The product icon (a tile from pixel 1 to 14) is stretched over the button.
  EXPECT_NE(at(20, 8), RGB(0, 200, 0));
  // At its natural size a tile ending at pixel 14 would stop at x = 26, since the button starts at
  // 12. Paint at x = 34 therefore shows that the icon was stretched.
  EXPECT_NE(at(34, 8), RGB(0, 200, 0));
  EXPECT_EQ(at(40, 8), RGB(0, 200, 0)) << "not at the icon's natural size";
}

TEST_F(PropGridTest, TypedPointTextSetsTheWholePoint) {
  MakeGrid();
  auto* p = new CKxUiPropPoint(1.0, 2.0, 3.0, L"Точка");
  AddGroup(L"G", {p});
  // A point is not open for typing until it is enabled; the test after this one leaves the call
  // out and gets the pick request instead.
  p->Enable(TRUE);
  struct Case {
    const wchar_t* typed;
    const wchar_t* shown;
    int messages;
  } cases[] = {
      {L"3, 4, 5", L"3, 4, 5", 1},
      {L"7", L"7, 4, 5", 1},       // coordinates not given keep their values
      {L" -1.25 ,0.5", L"-1.25, 0.5, 5", 1},
      {L"a, b", L"-1.25, 0.5, 5", 0},
      {L"1, 2, 3, 4", L"-1.25, 0.5, 5", 0},
      {L"1,,2", L"-1.25, 0.5, 5", 0},
  };
  // The cases build on one another: "7" replaces only the first coordinate of 3, 4, 5, and the
  // refused texts must leave the result of the third case. The order of the table therefore
  // matters.
  for (const Case& c : cases) {
    const int before = Changes();
    Click(CellPoint(p));
    ASSERT_TRUE(fndtest::EditOpen(p)) << c.typed;
    fndtest::InplaceEdit(p)->SetWindowText(c.typed);
    Key(VK_RETURN);
    EXPECT_EQ(CString(c.shown), p->FormatProperty()) << c.typed;
    EXPECT_EQ(c.messages, Changes() - before) << c.typed;
  }
  double x = 0, y = 0, z = 0;
  p->GetPoint(x, y, z);
  EXPECT_DOUBLE_EQ(-1.25, x);
  EXPECT_DOUBLE_EQ(0.5, y);
  EXPECT_DOUBLE_EQ(5.0, z);
  EXPECT_EQ(CString(L"0.5"), p->GetSubPoint(1)->FormatProperty()) << "the coordinate rows follow";
  // A coordinate typed into its own row changes the point line.
  p->GetSubPoint(0)->SetValue(_variant_t(9.0), -1);
  EXPECT_EQ(CString(L"9, 0.5, 5"), p->FormatProperty());
}

TEST_F(PropGridTest, DisabledPointButtonAsksTheOwnerToPick) {
  MakeGrid();
  auto* p = new CKxUiPropPoint(0, 0, 0, L"Точка");
  AddGroup(L"G", {p});
  const CRect r = p->GetParent()->GetRect();
  // One click at the right end of the row is enough here; no editor has to be open first, unlike
  // with a plain button item. The owner is given the cell p, not the row that was clicked.
  Click(CPoint(r.right - 3, r.CenterPoint().y));
  ASSERT_EQ(1, frame_.Count(KXUI_PROP_BUTTON_CLICKED));
  EXPECT_EQ(p, frame_.notes.back().prop);
  p->SetPoint(10, 20, 30);
  EXPECT_EQ(CString(L"10, 20, 30"), p->FormatProperty());
  EXPECT_EQ(CString(L"20"), p->GetSubPoint(1)->FormatProperty());
}

// Reaches the row bitmap of a coordinate row, which no call sets directly.
struct RowImage : CKxUiProp {
  // Naming the member through the derived class gives access to it, and the resulting member
  // pointer applies to any CKxUiProp, so no cast is needed and no RowImage object is ever created.
  static CBitmap& Of(CKxUiProp* item) { return item->*(&RowImage::m_RowBmp); }
  static HBITMAP& HandleOf(CKxUiProp* item) { return item->*(&RowImage::m_hRowBmp); }
};

// The grid's point row takes each coordinate row's name and row bitmap from
// the point the caller added; the bitmap is attached to the row's own bitmap
// object, as a copied row bitmap is.
TEST_F(PropGridTest, PointRowsTakeTheCoordinateRowBitmapsAttached) {
  MakeGrid();
  auto* p = new CKxUiPropPoint(1.0, 2.0, 3.0, L"P", nullptr, L"Восток", L"Север", L"Высота");
  CBitmap made;
  ASSERT_TRUE(made.CreateBitmap(4, 4, 1, 32, nullptr));
  // Detach takes the handle away from the local object, whose destructor would otherwise delete
  // the bitmap that the items are about to use.
  const HBITMAP h = static_cast<HBITMAP>(made.Detach());
  CKxUiProp* modelY = p->GetSubPoint(1);
  // The item keeps the bitmap twice, as an object and as a plain handle. Both are set here before
  // the point is added, since the grid's row takes them over at that moment.
  RowImage::Of(modelY).Attach(h);
  RowImage::HandleOf(modelY) = h;
  AddGroup(L"G", {p});
  auto* row = dynamic_cast<CKxUiPropPoint*>(p->GetParent());
  ASSERT_NE(nullptr, row);
  struct Case {
    int index;
    const wchar_t* name;
    HBITMAP bitmap;
  } cases[] = {{0, L"Восток", nullptr}, {1, L"Север", h}, {2, L"Высота", nullptr}};
  for (const Case& c : cases) {
    // Asks the row's coordinate items, not those of p. Only the middle one was given a bitmap, so
    // the two null entries show that an image is not spread to its neighbours.
    CKxUiProp* coord = row->GetSubPoint(c.index);
    ASSERT_NE(nullptr, coord);
    ASSERT_NE(modelY, coord) << "the point row has coordinate rows of its own";
    EXPECT_EQ(CString(c.name), coord->GetName()) << c.index;
    EXPECT_EQ(c.bitmap, fndtest::PropItemFields::RowBitmap(coord)) << c.index;
    EXPECT_EQ(HGDIOBJ(c.bitmap), RowImage::Of(coord).GetSafeHandle()) << "attached to the row's bitmap " << c.index;
  }
}

TEST_F(PropGridTest, PointsOnlyGoIntoSingleColumnGrids) {
  MakeGrid(2);
  auto* group = new CKxUiProp(L"G", grid_.get(), 0);
  grid_->AddProperty(group);
  auto* p = new CKxUiPropPoint();
  EXPECT_FALSE(group->AddSubItem(p, TRUE));
  // A refused item stays with the caller, so this is the only delete it gets. Had AddSubItem
  // accepted it, the group would be the owner.
  delete p;
}

TEST_F(PropGridTest, TopLevelCellsAreFolderItemsAndFileItemsPickPaths) {
  MakeGrid();
  fndtest::TempDir dir;
  auto* file = new CKxUiPropFile(L"Файл", TRUE, L"", L"txt", OFN_HIDEREADONLY, L"Тексты|*.txt||");
  auto* folder = new CKxUiPropFile(L"Папка", L"");
  CKxUiProp* group = AddGroup(L"G", {file, folder});
  ASSERT_EQ(1, fndtest::CellCount(group));
  // The cell the grid makes for the group itself is a file item in folder mode, although nothing
  // in the test asked for one. Code that walks cells must expect this type at the top level.
  EXPECT_EQ(CKxUiProp::kFile, group->GetSubValue(0)->GetType());
  EXPECT_TRUE(static_cast<CKxUiPropFile*>(group->GetSubValue(0))->IsFolderMode());

  const std::wstring chosen = dir.wide("plan.txt");
  // The answers are used in order: the first serves the file dialog, the second the folder dialog.
  // Each types a path and presses Enter, so the clicks below must stay in the same order.
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver(
      {kxp::ModalDialogAnswer::Do({kxp::DialogAction::Type(edt1, chosen), kxp::DialogAction::Enter()}),
       kxp::ModalDialogAnswer::Do({kxp::DialogAction::Type(edt1, dir.wide()), kxp::DialogAction::Enter()})}));
  Click(CellPoint(file));
  ASSERT_TRUE(file->IsInPlaceEditing());
  Click(fndtest::ButtonRect(file).CenterPoint());
  EXPECT_EQ(CString(chosen.c_str()), file->FormatProperty());
  EXPECT_EQ(1, Changes()) << "the grid reports the changed text";
  Click(CellPoint(folder));
  Click(fndtest::ButtonRect(folder).CenterPoint());
  // Trailing slashes are cut from both sides because only the folder matters, not whether the path
  // ends with a separator.
  EXPECT_EQ(CString(dir.wide().c_str()).TrimRight(L'/'), CString(folder->FormatProperty()).TrimRight(L'/'));
  EXPECT_EQ(2, Changes());
}

TEST_F(PropGridTest, FontSizeChangeIsReportedByTheItemItself) {
  MakeGrid();
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  // Uses a face that is known to exist, so the dialog opens with it selected and leaves it alone
  // while only the size is changed.
  std::wcscpy(lf.lfFaceName, kxp::KnownFontFaces().front().c_str());
  auto* font = new CKxUiPropFont(L"Шрифт", lf, CF_SCREENFONTS);
  AddGroup(L"G", {font});
  EXPECT_EQ(CString(lf.lfFaceName), font->FormatProperty());
  EXPECT_FALSE(font->IsAllowEdit());
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver(
      {kxp::ModalDialogAnswer::Do({kxp::DialogAction::Type(cmb3, L"20"), kxp::DialogAction::Enter()})}));
  Click(CellPoint(font));
  Click(fndtest::ButtonRect(font).CenterPoint());
  // 20 * 96 / 72 is 26.67, rounded to 27; the minus sign means the height of the characters and
  // not of the whole line.
  EXPECT_EQ(-27, font->GetLogFont()->lfHeight) << "20 points at 96 pixels per inch";
  EXPECT_EQ(CString(lf.lfFaceName), font->FormatProperty());
  // The item shows the face name, which stays the same, so the grid sees no change of text. The
  // item has to report the new size itself, and the count of 1 shows that the two ways do not add
  // up.
  EXPECT_EQ(1, Changes()) << "same face: one message, from the item";
}


// A 24-bit bitmap file of w x h pixels, bottom-up, coloured by position.
std::string MakeBmp(int w, int h) {
  // Rows of a bitmap file are padded to a multiple of 4 bytes: 8 pixels take 24 bytes and need
  // none, 5 pixels take 15 and are padded to 16. The headers take 54 bytes, 14 for the file and 40
  // for the picture.
  const int stride = (w * 3 + 3) / 4 * 4;
  const int size = 54 + stride * h;
  std::string b(size_t(size), '\0');
  // Writes a number lowest byte first, as the file format wants, whatever the byte order of the
  // machine. Header fields not written explicitly keep the zeros the string was filled with.
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = 54 + size_t(y) * size_t(stride) + size_t(x) * 3;
      b[at] = char(10 * x);       // blue
      b[at + 1] = char(20 * y);   // green
      b[at + 2] = char(200);      // red
    }
  return b;
}

// An 8-bit bitmap file of one row: a colour table of the given colours and
// one pixel of each.
std::string MakeBmp8(const std::vector<COLORREF>& colours) {
  // The colour table always has room for 256 entries, because the header leaves the number of
  // colours at zero, which means the full table. Pixels therefore start at byte 1078. The list
  // must not be longer than 256, since a pixel is a one-byte index.
  const int w = int(colours.size());
  const int stride = (w + 3) / 4 * 4;
  const int off = 54 + 256 * 4;
  std::string b(size_t(off + stride), '\0');
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, uint32_t(off));
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, 1);
  b[26] = 1;
  b[28] = 8;
  for (int i = 0; i < w; ++i) {
    const size_t at = 54 + size_t(i) * 4;
    b[at] = char(GetBValue(colours[size_t(i)]));
    b[at + 1] = char(GetGValue(colours[size_t(i)]));
    b[at + 2] = char(GetRValue(colours[size_t(i)]));
    // Pixel i uses table entry i, so reading the row back gives the colours in the order they were
    // passed in.
    b[size_t(off + i)] = char(i);
  }
  return b;
}

// Images come from bitmap files of any common depth, with the greys of
// the 3D look shown in the current 3D colours; the same for row and button
// bitmaps.
TEST_F(PropGridTest, BitmapFilesLoadWithTheirGreysInTheThreeDColours) {
  fndtest::TempDir dir;
  fndtest::WriteBytes(dir.path() / "greys.bmp", MakeBmp8({RGB(192, 192, 192), RGB(128, 128, 128), RGB(10, 20, 30)}));
  const CString path(dir.wide("greys.bmp").c_str());
  auto pixels = [](HBITMAP bitmap) {
    std::vector<COLORREF> out;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(CBitmap::FromHandle(bitmap));
    for (int x = 0; x < 3; ++x) out.push_back(dc.GetPixel(x, 0) & 0xFFFFFF);
    dc.SelectObject(old);
    return out;
  };
  // The two greys are expected in the current system colours, read at run time and not written
  // down. The third colour is no grey of the 3D look and must come through unchanged, which shows
  // that only the greys are replaced.
  const std::vector<COLORREF> shown = {GetSysColor(COLOR_3DFACE) & 0xFFFFFF, GetSysColor(COLOR_3DSHADOW) & 0xFFFFFF,
                                       RGB(10, 20, 30)};
  CKxUiPropBitmap b(L"B");
  ASSERT_EQ(1, b.SetImage(path, 1));
  EXPECT_EQ(shown, pixels(b.GetImage(1)));
  CKxUiProp plain(L"P", _variant_t(L"v"), nullptr, 0);
  ASSERT_TRUE(plain.SetIconBmp(path, FALSE));
  EXPECT_EQ(shown, pixels(fndtest::PropItemFields::RowBitmap(&plain)));
}

TEST_F(PropGridTest, BitmapItemFlipsOnEachClick) {
  MakeGrid();
  fndtest::TempDir dir;
  fndtest::WriteBytes(dir.path() / "on.bmp", MakeBmp(8, 8));
  fndtest::WriteBytes(dir.path() / "broken.bmp", "BM not really");
  auto* b = new CKxUiPropBitmap(L"Вкл");
  EXPECT_EQ(1, b->SetImage(CString(dir.wide("on.bmp").c_str()), 1));
  EXPECT_EQ(1, b->SetImage(CString(dir.wide("on.bmp").c_str()), 0));
  // Image 0 was loaded a line earlier, so this also shows that a failed load drops the old picture
  // instead of keeping it.
  EXPECT_EQ(0, b->SetImage(CString(dir.wide("broken.bmp").c_str()), 0));
  EXPECT_EQ(nullptr, b->GetImage(0)) << "a failed load leaves the image empty";
  EXPECT_EQ(0, b->SetImage(L"no-such-file.bmp", 0)) << "a bare name is looked for beside the program";
  // By resource number: the base module's bitmaps; the row icon goes first.
  b->SetIcon(UINT(3009), nullptr, FALSE);
  ASSERT_NE(nullptr, fndtest::PropItemFields::RowIcon(b));
  EXPECT_EQ(1, b->SetImage(UINT(5005), nullptr, 0));
  EXPECT_NE(nullptr, b->GetImage(0));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowIcon(b));
  EXPECT_EQ(0, b->SetImage(UINT(4321), nullptr, 0));
  EXPECT_EQ(nullptr, b->GetImage(0)) << "a failed load leaves the image empty";
  // Puts a picture back for state 0, which the failed load before it had cleared, so that both
  // states have something to draw.
  EXPECT_EQ(1, b->SetImage(UINT(5006), nullptr, 0));
  auto* withIcon = new CKxUiProp(L"С картинкой", _variant_t(L"v"), nullptr, 0);
  EXPECT_TRUE(withIcon->SetIconBmp(CString(dir.wide("on.bmp").c_str()), TRUE));
  EXPECT_TRUE(withIcon->SetButtonIconBmp(CString(dir.wide("on.bmp").c_str())));
  EXPECT_FALSE(withIcon->SetIconBmp(CString(dir.wide("broken.bmp").c_str()), FALSE));
  EXPECT_TRUE(withIcon->SetIconBmp(CString(dir.wide("on.bmp").c_str()), TRUE));
  AddGroup(L"G", {b, withIcon});
  EXPECT_EQ(CKxUiProp::kBitmap, b->GetType());
  EXPECT_TRUE(b->IsBitmap());
  // The item starts in state 1, so the first click leads to 0 and the second back to 1. Each flip
  // is reported, and no editor opens on the way.
  Click(CellPoint(b));
  EXPECT_EQ(0, b->GetState());
  Click(CellPoint(b));
  EXPECT_EQ(1, b->GetState());
  EXPECT_EQ(2, Changes());
  EXPECT_FALSE(b->IsInPlaceEditing());
  // Right-clicking a bitmap value offers no copy.
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({kxp::ModalDialogAnswer::Ok(0)}));
  kxp::ResetClipboard();
  Mouse(WM_MOUSEMOVE, CellPoint(b));
  grid_->SendMessage(WM_CONTEXTMENU, WPARAM(grid_->GetSafeHwnd()), 0);
  CString copied;
  EXPECT_FALSE(kxp::GetClipboardText(copied));
  EXPECT_NE(nullptr, kxp::RenderWindow(grid_->GetSafeHwnd()));
}


// Row images belong to the row (a cell passes the call up), button images
// to the first cell; an image that loads clears the other kind there.
TEST_F(PropGridTest, RowAndButtonImagesByNumberAndByFile) {
  MakeGrid();
  fndtest::TempDir dir;
  // An icon file of one 2 x 2 image, 32 bits a pixel, opaque.
  std::string icoBytes("\0\0\1\0\1\0\2\2\0\0\1\0\40\0", 14);
  const auto le32 = [&icoBytes](unsigned v) {
    for (int i = 0; i < 4; ++i) icoBytes.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // Size of the image data: a header of 40 bytes, four pixels of 4 bytes and a mask of two 4-byte
  // rows, 64 in all. The data starts at byte 22, right after the 14 bytes above and these two
  // numbers. A changed image size must be carried through to both parts.
  le32(40 + 16 + 8);
  le32(22);
  for (unsigned v : {40u, 2u, 4u, 0x00200001u, 0u, 0u, 0u, 0u, 0u, 0u}) le32(v);
  for (int i = 0; i < 4; ++i) le32(0x00336699);
  le32(0);
  le32(0);
  fndtest::WriteBytes(dir.path() / "pin.ico", icoBytes);
  fndtest::WriteBytes(dir.path() / "on.bmp", MakeBmp(8, 8));
  const CString ico(dir.wide("pin.ico").c_str()), bmp(dir.wide("on.bmp").c_str());
  auto* cell = new CKxUiProp(L"Картинка", _variant_t(L"v"), nullptr, 0);
  AddGroup(L"G", {cell});
  CKxUiProp* row = cell->GetParent();
  ASSERT_NE(nullptr, row);
  ASSERT_EQ(cell, row->GetSubValue(0));

  // The UINT cast picks the version that takes a resource number and a module; a CString picks the
  // one that loads a file.
  EXPECT_TRUE(cell->SetIcon(UINT(3022), nullptr, FALSE));
  EXPECT_NE(nullptr, fndtest::PropItemFields::RowIcon(row)) << "a cell passes the row image to its row";
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowIcon(cell));
  EXPECT_TRUE(row->SetIconBmp(UINT(5005), nullptr, FALSE));
  ASSERT_NE(nullptr, fndtest::PropItemFields::RowBitmap(row));
  BITMAP info{};
  ::GetObject(fndtest::PropItemFields::RowBitmap(row), sizeof info, &info);
  EXPECT_EQ(16, int(info.bmWidth));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowIcon(row)) << "a bitmap clears the icon";
  EXPECT_TRUE(row->SetIcon(ico, FALSE));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowBitmap(row)) << "an icon clears the bitmap";

  // What does not load answers FALSE; the other image kind goes all the same.
  struct Case {
    const char* what;
    std::function<BOOL()> call;
  } failing[] = {
      {"no such icon file", [&] { return row->SetIcon(CString(dir.wide("none.ico").c_str()), FALSE); }},
      {"a bitmap file is no icon", [&] { return row->SetIcon(bmp, FALSE); }},
      {"resource number 0", [&] { return row->SetIcon(UINT(0), nullptr, FALSE); }},
      {"no module holds the icon", [&] { return row->SetIcon(UINT(3999), nullptr, FALSE); }},
      {"another module lacks it", [&] { return row->SetIcon(UINT(3022), HINSTANCE(std::uintptr_t(0x7770)), FALSE); }},
  };
  // Each case starts with a bitmap in place, so an empty row afterwards shows that a failed icon
  // load still removes it. A caller that wants to keep the old image on failure cannot rely on the
  // setter for that.
  for (const Case& c : failing) {
    ASSERT_TRUE(row->SetIconBmp(bmp, FALSE));
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(nullptr, fndtest::PropItemFields::RowIcon(row)) << c.what;
    EXPECT_EQ(nullptr, fndtest::PropItemFields::RowBitmap(row)) << c.what;
  }
  ASSERT_TRUE(row->SetIcon(UINT(3022), nullptr, FALSE));
  EXPECT_FALSE(row->SetIconBmp(UINT(4321), nullptr, FALSE)) << "no bitmap of that number";
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowBitmap(row));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::RowIcon(row));
  // Any bitmap the module holds loads by its number, at its natural size.
  for (HINSTANCE module : {HINSTANCE(nullptr), kxbsGetInstance()}) {
    EXPECT_TRUE(row->SetIconBmp(UINT(1057), module, FALSE));
    ASSERT_NE(nullptr, fndtest::PropItemFields::RowBitmap(row));
    HBITMAP direct = static_cast<HBITMAP>(LoadImage(kxbsGetInstance(), MAKEINTRESOURCEW(1057), IMAGE_BITMAP, 0, 0, 0));
    BITMAP a{}, b{};
    ::GetObject(fndtest::PropItemFields::RowBitmap(row), sizeof a, &a);
    ::GetObject(direct, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, a.bmWidth);
    EXPECT_EQ(b.bmHeight, a.bmHeight);
    ::DeleteObject(direct);
  }
  EXPECT_FALSE(row->SetIconBmp(UINT(5005), reinterpret_cast<HINSTANCE>(std::uintptr_t(0x7770)), FALSE))
      << "another module holds no such bitmap";

  // Button images go down to the first cell.
  EXPECT_TRUE(row->SetButtonIcon(ico));
  EXPECT_NE(nullptr, fndtest::PropItemFields::ButtonIcon(cell));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::ButtonIcon(row));
  EXPECT_TRUE(row->SetButtonIconBmp(UINT(5006), nullptr));
  EXPECT_NE(nullptr, fndtest::PropItemFields::ButtonBitmap(cell));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::ButtonIcon(cell));
  EXPECT_TRUE(cell->SetButtonIcon(UINT(3009), nullptr));
  EXPECT_EQ(nullptr, fndtest::PropItemFields::ButtonBitmap(cell));
  EXPECT_NE(nullptr, kxp::RenderWindow(grid_->GetSafeHwnd()));
}

TEST_F(PropGridTest, DescriptionSplitterSetsTheShareOfTheHeight) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 300, 200));
  AddGroup(L"G", {new CKxUiProp(L"a", _variant_t(L"1"), L"первое", 0)});
  grid.EnableDescriptionArea(TRUE);
  EXPECT_EQ(50, grid.GetDescriptionHeight());
  EXPECT_EQ(150, grid.GetListRect().bottom);
  // The splitter is grabbed a few pixels below the list's bottom edge, which is where the
  // description area begins.
  const int zone = grid.GetListRect().bottom + 4;
  // Over the splitter the mouse shows the framework's vertical split-bar
  // cursor, over a column edge the horizontal one.
  const struct {
    CPoint at;
    UINT cursor;
    int looksLike;
  } splitters[] = {{CPoint(100, zone), AFX_IDC_VSPLITBAR, 32645},
                   {CPoint(grid.GetPropertyColumnWidth(0), 20), AFX_IDC_HSPLITBAR, 32644}};
  for (const auto& c : splitters) {
    // Only the cursor moves there: the grid sees no mouse message.
    CPoint screen = c.at;
    grid.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SetCursor(nullptr);
    // The cursor was set to null just before, so one left over from the previous round cannot
    // satisfy the check. The grid has to find out by itself what lies under the cursor, since the
    // message names only the window and the hit code.
    grid.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(grid.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(LoadCursor(kxp::FrameworkResourceInstance(), MAKEINTRESOURCE(c.cursor)), ::GetCursor()) << c.cursor;
    EXPECT_EQ(c.looksLike, kxp::StockCursorId(::GetCursor())) << c.cursor;
  }
  Mouse(WM_LBUTTONDOWN, CPoint(100, zone));
  Mouse(WM_MOUSEMOVE, CPoint(100, 120));
  Mouse(WM_LBUTTONUP, CPoint(100, 120));
  // The area takes what lies below the release point plus 2 pixels of the splitter: 82 of 200. The
  // grid keeps this as a share, so at a height of 400 the area becomes 164 and does not stay at
  // 82.
  EXPECT_EQ(200 - 120 + 2, grid.GetDescriptionHeight());
  grid.MoveWindow(0, 0, 300, 400);
  EXPECT_EQ(int(400 * (82.0 / 200)), grid.GetDescriptionHeight()) << "the share survives a resize";
  grid.EnableDescriptionArea(FALSE);
  EXPECT_EQ(0, grid.GetDescriptionHeight());
  grid.SetDescriptionHeight(30);
  EXPECT_EQ(0, grid.GetDescriptionHeight()) << "ignored without a description area";
}

TEST_F(PropGridTest, AltDownOpensTheListAndTabTakesItsEntry) {
  MakeGrid();
  auto* c = new CKxUiProp(L"Цвет", _variant_t(L"red"), nullptr, 0);
  for (const wchar_t* o : {L"red", L"green", L"blue"}) c->AddOption(o);
  auto* other = new CKxUiProp(L"Другое", _variant_t(L"x"), nullptr, 0);
  AddGroup(L"G", {c, other});
  Click(CellPoint(c));
  ASSERT_TRUE(fndtest::EditOpen(c));
  {
    // Alt counts as held only while this object exists. The block ends before Tab is pressed,
    // which would otherwise arrive together with Alt.
    kxp::HeldKeys alt({VK_MENU});
    Key(VK_DOWN);
  }
  ASSERT_TRUE(fndtest::ComboOpen(c));
  CKxUiPropInplaceComboBox* combo = fndtest::InplaceCombo(c);
  EXPECT_TRUE(combo->GetDroppedState());
  // Setting the selection from code sends no notification, so the value is still "red" at this
  // point. It is the Tab key that takes the highlighted entry, ends the edit and causes the single
  // message.
  combo->SetCurSel(2);
  Key(VK_TAB);
  EXPECT_EQ(CString(L"blue"), c->FormatProperty());
  EXPECT_FALSE(c->IsInPlaceEditing());
  EXPECT_EQ(1, Changes());
}

TEST_F(PropGridTest, HeaderTrackingKeepsMinimumWidths) {
  CKxUiPropManager& grid = MakeGrid(2, CRect(0, 0, 400, 200));
  grid.EnableHeaderCtrl(TRUE, L"Имя", L"Значение");
  EXPECT_GT(grid.GetHeaderHeight(), 0);
  // The notification is built by hand, with pitem pointing at the local item. The grid answers a
  // tracking message by changing the width in that structure, so the test reads the result from
  // item.cxy.
  HDITEM item{};
  item.mask = HDI_WIDTH;
  NMHEADER nm{};
  nm.hdr.hwndFrom = grid.GetHeaderCtrl()->GetSafeHwnd();
  nm.hdr.idFrom = 1;
  nm.pitem = &item;
  nm.iItem = 2;
  nm.hdr.code = HDN_TRACKW;
  item.cxy = 1;
  grid.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(5, item.cxy) << "the tracked width is raised to the minimum";
  nm.hdr.code = HDN_ENDTRACKW;
  // Tracking only corrects the proposed width; the end of tracking is what stores it. The limits
  // are the same as for dragging an edge in the list: 5 for a value column, a row height plus 5
  // for the name column.
  grid.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(5, grid.GetPropertyColumnWidth(2));
  nm.iItem = 0;
  item.cxy = 3;
  nm.hdr.code = HDN_TRACKW;
  grid.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(grid.GetRowHeight() + 5, item.cxy);
}


TEST_F(PropGridTest, AlphabeticModeListsTheRowsOfAllGroups) {
  CKxUiPropManager& grid = MakeGrid();
  EXPECT_FALSE(grid.Create(WS_CHILD, CRect(0, 0, 10, 10), &frame_, 5, 1)) << "the window exists";
  auto* a = new CKxUiProp(L"a", _variant_t(L"1"), nullptr, 0);
  auto* b = new CKxUiProp(L"b", _variant_t(L"2"), nullptr, 0);
  auto* c = new CKxUiProp(L"c", _variant_t(L"3"), nullptr, 0);
  CKxUiProp* g1 = AddGroup(L"G1", {a, b});
  CKxUiProp* g2 = AddGroup(L"G2", {c});
  // One group is collapsed before the mode is switched, so that the later checks can tell whether
  // its row is listed all the same and whether it is hidden again when the mode is turned off.
  g2->Expand(FALSE);
  grid.SetAlphabeticMode(TRUE);
  EXPECT_TRUE(g1->GetRect().IsRectEmpty()) << "groups are not shown";
  const int rowH = grid.GetRowHeight();
  EXPECT_EQ(rowH, a->GetParent()->GetRect().left) << "one indent for every row";
  EXPECT_EQ(a->GetParent()->GetRect().bottom, b->GetParent()->GetRect().top);
  EXPECT_EQ(b->GetParent()->GetRect().bottom, c->GetParent()->GetRect().top) << "collapsed groups list their rows too";
  EXPECT_EQ(a->GetParent(), grid.HitTest(a->GetParent()->GetRect().CenterPoint()));
  grid.SetAlphabeticMode(FALSE);
  EXPECT_FALSE(g1->GetRect().IsRectEmpty());
  EXPECT_TRUE(c->GetParent()->GetRect().IsRectEmpty());

  // Taking a row back out: the caller owns it again and may delete it; the
  // grid keeps no pointer into it (it selects and draws on without it).
  CKxUiProp* removed = b->GetParent();
  grid.SetCurSel(removed);
  // Called on the cell, but it takes the whole row out of the group and clears the selection that
  // was on it. The row still points to g1 as its parent, so the parent pointer does not tell
  // whether a row is in a grid.
  b->Remove();
  EXPECT_EQ(1, g1->GetSubPropsCount());
  EXPECT_EQ(g1, removed->GetParent()) << "only unlinked from its group";
  EXPECT_EQ(nullptr, grid.GetCurSel());
  // Deleting the row deletes its cell b too, so neither pointer may be used from here on.
  delete removed;
  grid.SetCurSel(a->GetParent());
  EXPECT_EQ(a, grid.GetCurSel());
  // A row taken out while its cell is edited: the edit lets go of it too, so
  // selecting another row after the caller deleted it ends no edit of freed
  // memory (kept on the row, that selection crashed the host).
  auto* d = new CKxUiProp(L"d", _variant_t(L"4"), nullptr, 0);
  g1->AddSubItem(d, TRUE);
  CKxUiProp* edited = d->GetParent();
  ASSERT_TRUE(grid.EditItem(d));
  d->Remove();
  delete edited;
  grid.SetCurSel(a->GetParent());
  EXPECT_EQ(a, grid.GetCurSel());
  // Switching the mode lays the rows out again and the rendering draws them, so a pointer to one
  // of the two deleted rows left in the grid would be followed here.
  grid.SetAlphabeticMode(TRUE);
  EXPECT_NE(nullptr, kxp::RenderWindow(grid.GetSafeHwnd()));
}

TEST_F(PropGridTest, CellsOfSeveralColumnsAnswerByIndex) {
  MakeGrid(2, CRect(0, 0, 400, 200));
  auto* p = new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0);
  AddGroup(L"G", {p});
  CKxUiProp* row = p->GetParent();
  // Index 1 addresses the second cell and leaves p in the first untouched. With -1 the row answers
  // from a value of its own, which is the last one set and need not equal that of cell 0.
  row->SetValue(_variant_t(2.5), 1);
  EXPECT_DOUBLE_EQ(1.0, double(row->GetValue(0)));
  EXPECT_DOUBLE_EQ(2.5, double(row->GetValue(1)));
  EXPECT_DOUBLE_EQ(2.5, double(row->GetValue(-1))) << "the row keeps the last value given too";
  row->SetData(9);
  // Data number and string key are shared between a row and its first cell in both directions: one
  // is set on the row and read from the cell, the other the other way round. The searches in the
  // grid return the cell.
  EXPECT_EQ(DWORD(9), p->GetData());
  p->SetStrKey(L"k");
  EXPECT_EQ(CString(L"k"), row->GetStrKey());
  EXPECT_EQ(p, grid_->FindItemByData(CString(L"k")));
}

TEST_F(PropGridTest, CreatedLayersAreErasedOnReset) {
  fndtest::OpenDrawing();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ASSERT_NE(nullptr, db);
  CKxUiPropManager& grid = MakeGrid();
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getLayerTable(table, ZcDb::kForWrite));
  ZcDbObjectId ids[2];
  for (int i = 0; i < 2; ++i) {
    auto* layer = new ZcDbLayerTableRecord;
    layer->setName(i == 0 ? L"Новый1" : L"Новый2");
    // Adding hands the record over to the database, so it is closed and not deleted. The grid is
    // given only the id, which stays valid after the record is closed.
    ASSERT_EQ(Zcad::eOk, table->add(ids[i], layer));
    layer->close();
    grid.AppendLayer(ids[i]);
  }
  // Closed before ResetCreated, because the table is open for writing up to here and erasing
  // layers needs access to the same objects.
  table->close();
  EXPECT_EQ(2, grid.GetCreatedLayers().length());
  grid.ResetCreated(true, false, true);
  EXPECT_EQ(0, grid.GetCreatedLayers().length());
  // The ids can still be asked after the erase: an erased object is marked and not gone, so
  // isErased answers for it.
  for (const ZcDbObjectId& id : ids) EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(grid.EraseObject(ZcDbObjectId())) << "a null id cannot be opened";
  fndtest::CloseDrawings();
}


TEST_F(PropGridTest, ColumnsWiderThanTheListScrollSideways) {
  CKxUiPropManager& grid = MakeGrid(4, CRect(0, 0, 200, 150));
  auto* p = new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0);
  AddGroup(L"G", {p});
  const int range = grid.GetHorzRange();
  // The name column and four value columns of 70 pixels make 350. What does not fit into the
  // list's width is the scroll range, so the grid can move exactly to the last edge.
  EXPECT_EQ(5 * 70 - grid.GetListRect().Width(), range);
  const int left = p->GetParent()->GetRect().left;
  grid.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  // One arrow step is 4 pixels, and the row rectangles move with it, so hit testing and painting
  // use the same shifted positions.
  EXPECT_EQ(4, grid.GetHorzPos());
  EXPECT_EQ(left - 4, p->GetParent()->GetRect().left);
  grid.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(range, grid.GetHorzPos());
  grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(range, grid.GetHorzPos()) << "limited to the range";
  grid.SendMessage(WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(0, grid.GetHorzPos());
}

// A bar whose range (or row total) is 0 has both arrows disabled; the window itself stays enabled.
TEST_F(PropGridTest, ScrollBarArrowsFollowTheRanges) {
  CKxUiPropManager& grid = MakeGrid(4, CRect(0, 0, 200, 150));
  AddGroup(L"G", {new CKxUiProp(L"p", _variant_t(1.0), nullptr, 0)});
  // The bars are child windows of the grid and are fetched by control id, which lets the test look
  // at their arrows apart from the scroll positions the grid reports.
  auto* vert = static_cast<CScrollBar*>(grid.GetDlgItem(kxbs::ui::kVScrollId));
  auto* horz = static_cast<CScrollBar*>(grid.GetDlgItem(kxbs::ui::kHScrollId));
  ASSERT_NE(nullptr, vert);
  ASSERT_NE(nullptr, horz);
  ASSERT_EQ(0, grid.GetRowTotal());
  ASSERT_GT(grid.GetHorzRange(), 0);
  EXPECT_EQ(UINT(ESB_DISABLE_BOTH), vert->GetDisabledArrows());
  EXPECT_EQ(UINT(ESB_ENABLE_BOTH), horz->GetDisabledArrows());
  EXPECT_TRUE(vert->IsWindowEnabled());
  std::vector<CKxUiProp*> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(new CKxUiProp(L"r", _variant_t(long(i)), nullptr, 0));
  AddGroup(L"H", rows);
  // Narrowing the four value columns to 20 brings the total to 70 + 80 = 150, which fits into the
  // 200 pixel window even with the vertical bar shown. The horizontal range drops to 0 while the
  // added rows make the vertical one positive, so both bars change state.
  grid.SetColumnWidth(1, 20);
  grid.SetColumnWidth(2, 20);
  grid.SetColumnWidth(3, 20);
  grid.SetColumnWidth(4, 20);
  ASSERT_GT(grid.GetRowTotal(), 0);
  ASSERT_EQ(0, grid.GetHorzRange());
  EXPECT_EQ(UINT(ESB_ENABLE_BOTH), vert->GetDisabledArrows());
  EXPECT_EQ(UINT(ESB_DISABLE_BOTH), horz->GetDisabledArrows());
  EXPECT_TRUE(horz->IsWindowEnabled());
}

TEST_F(PropGridTest, PageDownMovesAPageOfRows) {
  CKxUiPropManager& grid = MakeGrid(1, CRect(0, 0, 300, 120));
  std::vector<CKxUiProp*> items;
  for (int i = 0; i < 30; ++i) items.push_back(new CKxUiProp(L"r", _variant_t(long(i)), nullptr, 0));
  AddGroup(L"G", items);
  grid.SetFocus();
  // The first press selects the group and the second its first row, so items[0] is the second line
  // of the page.
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(items[0], grid.GetCurSel());
  const int page = grid.GetRowsPerPage();
  ASSERT_GT(page, 0);
  Key(VK_NEXT);
  // Selection and top row both move on by the same number of rows, so the selected row keeps its
  // place on the page. Page Up takes back both, which brings the selection to items[0] and the top
  // row to 0.
  EXPECT_EQ(items[size_t(page)], grid.GetCurSel());
  EXPECT_EQ(page, grid.GetTopRow());
  Key(VK_PRIOR);
  EXPECT_EQ(items[0], grid.GetCurSel());
  EXPECT_EQ(0, grid.GetTopRow());
}

}  // namespace

