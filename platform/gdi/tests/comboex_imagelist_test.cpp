// Extended combo boxes, image lists and owner-drawn list views.
#include <gdi/ComboBoxEx.h>
#include <gdi/ImageList.h>
#include <gdi/ListCtrl.h>
#include <gdi/Recording.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands in for the application window and records what the controls send up to it: WM_COMMAND
// codes and list view rows to draw. The vectors only grow, so a test that compares them exactly
// has to clear them before the step it checks, or rely on nothing having been recorded yet.
class COwnerParent : public CWnd {
public:
  std::vector<UINT> drawnItems;
  std::vector<ULONG_PTR> drawnData;
  // Stays 0 until a control asks for its item height, so the controls checked against it need an
  // id other than 0.
  UINT measuredFor = 0;
  struct Command {
    UINT id;
    UINT code;
    HWND from;
  };
  std::vector<Command> commands;
  // Filters by handle as well as id, because an extended combo box and its inner combo box share
  // one id and only the handle tells them apart. The codes keep their order of arrival.
  std::vector<UINT> CodesFrom(HWND from, UINT id) const {
    std::vector<UINT> codes;
    for (const Command& c : commands)
      if (c.from == from && c.id == id) codes.push_back(c.code);
    return codes;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // The low word of w is the control's id, the high word its notification code, and l its window
    // handle. The entry is made before the base class routes the message, so it is there whatever
    // the base returns.
    commands.push_back({LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
    return CWnd::OnCommand(w, l);
  }

protected:
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    measuredFor = UINT(id);
    // Taller than a text row of the default font, so that a row 24 high shows this answer was
    // used.
    mis->itemHeight = 24;
  }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    // Rows of other control types are ignored, so the two vectors hold list view rows only and
    // stay the same length.
    if (dis->CtlType != ODT_LISTVIEW) return;
    drawnItems.push_back(dis->itemID);
    drawnData.push_back(dis->itemData);
    EXPECT_EQ(CRect(dis->rcItem).Height(), 24);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnerParent, CWnd)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// A 2-image strip: image 0 red, image 1 blue, each 8 x 8.
void MakeStrip(CBitmap& strip) {
  CDC mem;
  // A failing ASSERT returns from the function without a value, so this helper returns void and
  // hands the bitmap out through its parameter.
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(strip.CreateCompatibleBitmap(&mem, 16, 8));
  CBitmap* old = mem.SelectObject(&strip);
  mem.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
  mem.FillSolidRect(8, 0, 8, 8, RGB(0, 0, 255));
  // A bitmap can be selected into only one device context at a time, so the strip is released here
  // before an image list reads it.
  mem.SelectObject(old);
}

TEST(ImageList, ImagesAreCutFromTheStripAndDrawnByIndex) {
  CBitmap strip;
  MakeStrip(strip);
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2));
  // Add returns the index of the first new image and finds the count from the width: 16 / 8 = 2.
  // The mask colour does not occur in the strip, so no pixel of either image turns transparent.
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&dc, 40, 20));
  dc.SelectObject(&canvas);
  dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  // Drawn at (2, 3), image 1 covers x 2 to 9 and y 3 to 10; image 0 at x 20 ends at 27. The pixels
  // read below are therefore corners of the images, and (10, 3) is the first white one beside
  // image 1.
  EXPECT_TRUE(images.Draw(&dc, 1, CPoint(2, 3), ILD_NORMAL));
  EXPECT_TRUE(images.Draw(&dc, 0, CPoint(20, 3), ILD_NORMAL));
  // Two images have the indexes 0 and 1, so 2 is the first index out of range.
  EXPECT_FALSE(images.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
  EXPECT_EQ(dc.GetPixel(2, 3), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(9, 10), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(10, 3), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(27, 10), RGB(255, 0, 0));
  CImageList bad;
  // A zero width is refused, which leaves the object without a list, so the Add that follows
  // reports -1.
  EXPECT_FALSE(bad.Create(0, 8, 0, 0, 0));
  EXPECT_EQ(bad.Add(&strip, RGB(0, 0, 0)), -1);
}

// Each test gets a new fixture object, so the parent's records start empty. The controls are
// created as its children and rely on the window made in SetUp.
class Sample : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"s", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override { parent.DestroyWindow(); }
  COwnerParent parent;
};

TEST_F(Sample, ComboBoxExEntriesCarryImagesAndData) {
  CComboBoxEx combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 120), &parent, 30));
  CBitmap strip;
  MakeStrip(strip);
  CImageList images;
  images.Create(8, 8, ILC_COLOR32, 2, 2);
  images.Add(&strip, RGB(0, 0, 0));
  combo.SetImageList(&images);
  EXPECT_EQ(combo.SendMessage(CBEM_GETIMAGELIST), reinterpret_cast<LRESULT>(images.m_hImageList));
  const wchar_t* names[] = {L"Layer A", L"Layer B", L"Layer C"};
  for (int i = 0; i < 3; ++i) {
    COMBOBOXEXITEM it{};
    it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    // -1 appends and 0 inserts in front, so the final order is Layer C, Layer A, Layer B, and the
    // returned indexes are 0, 1, 0.
    it.iItem = i == 2 ? 0 : -1;  // the last goes first
    it.pszText = const_cast<LPWSTR>(names[i]);
    it.iImage = i % 2;
    it.iIndent = i;
    it.lParam = 100 + i;
    EXPECT_EQ(combo.InsertItem(&it), i == 2 ? 0 : i);
  }
  ASSERT_EQ(combo.GetCount(), 3);
  COMBOBOXEXITEM got{};
  wchar_t buf[32];
  got.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  got.iItem = 0;
  // The text is written to the caller's buffer, and cchTextMax gives its size in characters. The
  // same structure serves the later reads, with only iItem changed.
  got.pszText = buf;
  got.cchTextMax = 32;
  ASSERT_TRUE(combo.GetItem(&got));
  EXPECT_EQ(std::wstring(buf), L"Layer C");
  // Entry 0 is the one inserted with i = 2: image 2 % 2 = 0, indent 2, data 100 + 2.
  EXPECT_EQ(got.iImage, 0);
  EXPECT_EQ(got.iIndent, 2);
  EXPECT_EQ(got.lParam, 102);
  // Deleting keeps the extended data of the others in step.
  EXPECT_EQ(combo.DeleteItem(0), 2);
  // With Layer C gone, index 1 is Layer B with image 1 and data 101. Had the extended data not
  // moved up with the text, index 1 would still give Layer A's image 0 and data 100.
  got.iItem = 1;
  ASSERT_TRUE(combo.GetItem(&got));
  EXPECT_EQ(std::wstring(buf), L"Layer B");
  EXPECT_EQ(got.iImage, 1);
  EXPECT_EQ(got.lParam, 101);
  got.iItem = 5;
  EXPECT_FALSE(combo.GetItem(&got));
  // The current entry is drawn with its image, by the inner combo box that
  // covers the extended box.
  combo.SetCurSel(1);
  CComboBox* inner = combo.GetComboBoxCtrl();
  ASSERT_NE(inner, nullptr);
  inner->RedrawWindow();
  auto pic = kxp::WindowPicture(inner->m_hWnd);
  ASSERT_TRUE(pic);
  bool image = false, text = false;
  // The flags gather over all drawing calls, since image and text are separate operations. Image 1
  // fills x 8 to 16 of the strip, so that source rectangle identifies it.
  for (const auto& op : pic->ops) {
    image |= op.call == kxp::GdiCall::kBlt && op.srcRect == CRect(8, 0, 16, 8);
    text |= op.call == kxp::GdiCall::kDrawText && op.text == L"Layer B";
  }
  EXPECT_TRUE(image && text);
}

TEST_F(Sample, OwnerDrawnListViewAsksItsParent) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 200, 150), &parent, 40));
  list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, L"x");
    // The data differs from the row index, so a mix-up of itemID and itemData would show in the
    // parent's records.
    list.SetItemData(i, DWORD_PTR(10 + i));
  }
  list.RedrawWindow();
  EXPECT_EQ(parent.measuredFor, 40u);
  // The exact comparison also requires each row to be drawn once, in order, with nothing recorded
  // while the rows were inserted.
  EXPECT_EQ(parent.drawnItems, (std::vector<UINT>{0, 1, 2}));
  EXPECT_EQ(parent.drawnData, (std::vector<ULONG_PTR>{10, 11, 12}));
  // Rows take the measured height.
  CRect r;
  list.GetItemRect(2, &r, LVIR_BOUNDS);
  EXPECT_EQ(r.Height(), 24);
  // One pixel below the top of row 2 must hit row 2, so hit-testing has to use the measured height
  // just as the item rectangle does.
  EXPECT_EQ(list.HitTest(CPoint(5, r.top + 1)), 2);
}

// A list class that draws its rows itself gets them back from its parent;
// the parent does not see them.
class CSelfDrawnRows : public CListCtrl {
public:
  std::vector<UINT> rows;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { rows.push_back(dis->itemID); }
};

TEST_F(Sample, AListClassThatDrawsItsRowsTakesThemFromItsParent) {
  CSelfDrawnRows list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 200, 150), &parent, 41));
  list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
  for (int i = 0; i < 2; ++i) list.InsertItem(i, L"x");
  list.RedrawWindow();
  EXPECT_EQ(list.rows, (std::vector<UINT>{0, 1}));
  // The parent has a draw handler of its own that would have recorded these rows, so an empty
  // vector shows it was not called for them.
  EXPECT_TRUE(parent.drawnItems.empty());
}

// A view class that draws its rows itself gets them back from its parent
// too; a plain view leaves them to the parent.
class CSelfDrawnView : public CListView {
public:
  std::vector<UINT> rows;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { rows.push_back(dis->itemID); }
};

TEST_F(Sample, AViewClassThatDrawsItsRowsTakesThemFromItsParent) {
  CSelfDrawnView view;
  CListView plain;
  const DWORD style = WS_CHILD | WS_VISIBLE | LVS_OWNERDRAWFIXED;
  ASSERT_TRUE(view.Create(nullptr, L"", style, CRect(0, 0, 150, 150), &parent, 42));
  ASSERT_TRUE(plain.Create(nullptr, L"", style, CRect(150, 0, 300, 150), &parent, 43));
  // The cast gives both pointers one type, which the braced list needs for its element type to be
  // deduced.
  for (CListView* v : {static_cast<CListView*>(&view), &plain}) {
    v->GetListCtrl().InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    for (int i = 0; i < 2; ++i) v->GetListCtrl().InsertItem(i, L"x");
  }
  // The self-drawing view goes first: the parent's record must still be empty after it, and only
  // then may the plain view fill it.
  view.RedrawWindow();
  EXPECT_EQ(view.rows, (std::vector<UINT>{0, 1}));
  EXPECT_TRUE(parent.drawnItems.empty());
  plain.RedrawWindow();
  EXPECT_EQ(parent.drawnItems, (std::vector<UINT>{0, 1}));
}

// Needs the handle of an existing window, as the result of FromHandle is used unchecked.
std::wstring ClassOf(HWND h) { return CWnd::FromHandle(h)->GetClassName().GetString(); }

// The extended box owns an inner combo box (same id) that holds the list;
// an editable style adds an edit field inside that combo box.
TEST_F(Sample, ComboBoxExOwnsAnInnerComboBoxAndForAnEditableStyleAnEdit) {
  struct Case {
    DWORD type;
    bool edit;
  };
  for (const Case& c : {Case{CBS_DROPDOWNLIST, false}, Case{CBS_DROPDOWN, true}}) {
    CComboBoxEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.type, CRect(10, 10, 150, 120), &parent, 31));
    EXPECT_EQ(ClassOf(combo.m_hWnd), L"ComboBoxEx32");
    const HWND inner = reinterpret_cast<HWND>(combo.SendMessage(CBEM_GETCOMBOCONTROL));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ClassOf(inner), L"ComboBox");
    EXPECT_EQ(::GetParent(inner), combo.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(inner), 31);
    EXPECT_EQ(combo.GetComboBoxCtrl()->m_hWnd, inner);
    // The low two style bits hold the combo type (simple 1, drop-down 2, drop-down list 3), so the
    // inner box must have the type the extended box was created with.
    EXPECT_EQ(CWnd::FromHandle(inner)->GetStyle() & 3, c.type);
    const HWND edit = reinterpret_cast<HWND>(combo.SendMessage(CBEM_GETEDITCONTROL));
    EXPECT_EQ(edit != nullptr, c.edit);
    EXPECT_EQ(combo.GetEditCtrl() != nullptr, c.edit);
    if (c.edit) {
      EXPECT_EQ(ClassOf(edit), L"Edit");
      EXPECT_EQ(::GetParent(edit), inner);
    }
    // CB_ messages reach the inner combo box, which holds the list.
    combo.AddString(L"one");
    COMBOBOXEXITEM it{};
    it.mask = CBEIF_TEXT;
    it.iItem = -1;
    it.pszText = const_cast<LPWSTR>(L"two");
    // "one" went in through AddString and "two" through InsertItem; index 1 shows that both ways
    // lead to the same list.
    EXPECT_EQ(combo.InsertItem(&it), 1);
    EXPECT_EQ(int(::SendMessage(inner, CB_GETCOUNT, 0, 0)), 2);
    EXPECT_EQ(combo.GetCount(), 2);
    combo.SetCurSel(1);
    EXPECT_EQ(int(::SendMessage(inner, CB_GETCURSEL, 0, 0)), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"two");
    if (c.edit) {
      combo.GetEditCtrl()->GetWindowText(text);
      EXPECT_EQ(text, L"two") << "the edit field shows the chosen entry";
    }
    // The mouse over the box finds the inner windows.
    CRect r;
    combo.GetWindowRect(&r);
    const HWND under = kxp::WindowFromPoint(CPoint(r.left + 8, r.top + 8));
    EXPECT_EQ(under, c.edit ? edit : inner);
    // The window rectangle reaches further down than the closed field, so a point can lie inside
    // it and still belong to the parent.
    EXPECT_EQ(kxp::WindowFromPoint(CPoint(r.left + 8, r.bottom - 4)), parent.m_hWnd) << "below the closed field";
    // Destroying the extended box must take its inner child along. It also clears the place and
    // the id for the next style's pass.
    combo.DestroyWindow();
    EXPECT_FALSE(::IsWindow(inner));
  }
}

// The inner combo box's notifications reach the parent under the extended
// box's id and handle; the focus given to the box goes on to the inner
// windows.
TEST_F(Sample, ComboBoxExResendsTheInnerNotificationsUnderItsOwnId) {
  for (DWORD type : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
    CComboBoxEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | type, CRect(10, 10, 150, 120), &parent, 32));
    for (const wchar_t* t : {L"a", L"b", L"c"}) {
      COMBOBOXEXITEM it{};
      it.mask = CBEIF_TEXT;
      it.iItem = -1;
      it.pszText = const_cast<LPWSTR>(t);
      combo.InsertItem(&it);
    }
    const HWND inner = combo.GetComboBoxCtrl()->m_hWnd;
    // Inserting entries is not under test; clearing here leaves only the codes that the focus
    // change causes.
    parent.commands.clear();
    combo.SetFocus();
    const HWND focus = ::GetFocus();
    EXPECT_EQ(focus, type == CBS_DROPDOWN ? combo.GetEditCtrl()->m_hWnd : inner);
    // Exactly one code is expected, even though for the editable style the focus ends two windows
    // further in, at the edit field.
    EXPECT_EQ(parent.CodesFrom(combo.m_hWnd, 32), (std::vector<UINT>{CBN_SETFOCUS}));
    EXPECT_TRUE(parent.CodesFrom(inner, 32).empty()) << "nothing under the inner handle";
    parent.commands.clear();
    // The choice is simulated as a user's, because setting the selection from code sends no
    // selection notifications to the parent.
    ASSERT_TRUE(kxp::UserSelectComboItem(inner, 2));
    EXPECT_EQ(parent.CodesFrom(combo.m_hWnd, 32),
              (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(combo.GetCurSel(), 2);
    if (type == CBS_DROPDOWN) {
      // Typing in the edit field is the combo box's edit change.
      parent.commands.clear();
      // Emptied first, so that the chosen entry's text "c" does not remain beside the typed
      // letters. This change counts as one of the three below.
      combo.GetEditCtrl()->SetWindowText(L"");
      kxp::SimulateChars(L"zz");
      CString text;
      combo.GetWindowText(text);
      EXPECT_EQ(text, L"zz");
      const std::vector<UINT> codes = parent.CodesFrom(combo.m_hWnd, 32);
      // The edit changes are counted instead of comparing the whole sequence, so other codes
      // between them do not matter.
      EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(CBN_EDITCHANGE)), 3);  // cleared, then two letters
    }
    parent.commands.clear();
    // Moving the focus to the parent takes it from whichever inner window held it, and the parent
    // must hear of that once, under the extended box's handle.
    parent.SetFocus();
    EXPECT_EQ(parent.CodesFrom(combo.m_hWnd, 32), (std::vector<UINT>{CBN_KILLFOCUS}));
    combo.DestroyWindow();
  }
}

}  // namespace
