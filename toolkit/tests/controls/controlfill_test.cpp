// Combo and list boxes filled from the drawing, text search, layer name
// check and drop-down width.
#include <toolkit/KxUtControlFill.h>

#include "TkTestSupport.h"

#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/UcsTable.h>
#include <dbent/TableStyle.h>
#include <gdi/ComboBoxEx.h>
#include <gdi/ImageList.h>
#include <mfc/Controls.h>
#include <mfc/Wnd.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the control-filling helpers against real child windows and a real drawing. Names travel
// from the working database through the helper under test into the combo box, and Items reads them
// back in list order for comparison. The base SetUp has to run first, because AddLayer writes
// through the db pointer it sets.
class ControlFillTest : public tktest::DrawingFixture {
protected:
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(10, 10, 20, 200), &parent, 100));
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(10, 40, 200, 200), &parent, 101));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: children before their parent, and all windows before the base class
    // closes the drawing.
    list.DestroyWindow();
    combo.DestroyWindow();
    parent.DestroyWindow();
    tktest::DrawingFixture::TearDown();
  }
  // Returns void because the ASSERT macros need it; a failed one leaves only this helper, not the
  // calling test.
  void AddLayer(const wchar_t* name) {
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(Zcad::eOk, db->getLayerTable(table, ZcDb::kForWrite));
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(name);
    ASSERT_EQ(Zcad::eOk, table->add(rec));
    // After add the table keeps the record, so it is closed and not deleted. Both objects must be
    // closed before a helper opens the layer table again.
    rec->close();
    table->close();
  }
  std::vector<CString> Items() {
    std::vector<CString> v;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString s;
      combo.GetLBText(i, s);
      v.push_back(s);
    }
    return v;
  }
  CWnd parent;
  CComboBox combo;
  CListBox list;
};

TEST_F(ControlFillTest, NamesFromTheDrawing) {
  AddLayer(L"LAYER1");
  EXPECT_EQ(Zcad::eOk, kxedCopyLayerNames(&combo));
  EXPECT_EQ(Zcad::eOk, kxedCopyLayerNames(&combo));
  // Layer 0 comes with the new drawing, so each call appends two names.
  EXPECT_EQ((std::vector<CString>{L"0", L"LAYER1", L"0", L"LAYER1"}), Items()) << "added twice, not emptied";
  // LAYER1 now stands at 1 and 3; the search ignores case and gives the first. A mere prefix such
  // as "layer" does not match.
  EXPECT_EQ(1, kxedFindStringInCombo(&combo, L"layer1"));
  EXPECT_EQ(-1, kxedFindStringInCombo(&combo, L"layer"));
  EXPECT_EQ(-1, kxedFindStringInCombo(nullptr, L"0"));

  combo.ResetContent();
  EXPECT_EQ(Zcad::eOk, kxedCopyTextStyleNames(&combo));
  EXPECT_NE(-1, kxedFindStringInCombo(&combo, L"standard"));

  // Table styles: refilled, the current one (or the first) selected.
  const ZcDbObjectId standard = kxp::TableStyleIdByName(db, L"Standard");
  ASSERT_FALSE(standard.isNull());
  // This entry must vanish, which shows that table styles replace the content where layer names
  // are appended.
  combo.AddString(L"stale");
  EXPECT_EQ(0, kxedCopyTableStyleNames(&combo, ZcDbObjectId::kNull));
  EXPECT_EQ((std::vector<CString>{L"Standard"}), Items());
  EXPECT_EQ(0, combo.GetCurSel());
  EXPECT_EQ(0, kxedCopyTableStyleNames(&combo, standard));

  ZcDbUCSTable* ucs = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getUCSTable(ucs, ZcDb::kForWrite));
  auto* rec = new ZcDbUCSTableRecord();
  rec->setName(L"Site");
  ASSERT_EQ(Zcad::eOk, ucs->add(rec));
  rec->close();
  ucs->close();
  CStringArray names;
  combo.ResetContent();
  kxedCopyUCSNames(&combo, &names);
  ASSERT_EQ(1, names.GetSize());
  EXPECT_EQ(CString(L"Site"), names[0]);
  EXPECT_EQ(0, kxedFindStringInCombo(&combo, L"SITE"));
  // Passes if the call simply returns: both targets may be null.
  kxedCopyUCSNames(nullptr, nullptr);

  list.AddString(L"Alpha");
  list.AddString(L"Beta");
  EXPECT_EQ(1, kxedFindStringInList(&list, L"BETA"));
  EXPECT_EQ(-1, kxedFindStringInList(nullptr, L"Beta"));
}

TEST_F(ControlFillTest, LayerNameCheckWarnsAndMovesTheFocus) {
  std::vector<std::wstring> shown;
  // Takes the place of the message box, so the text can be checked without anyone answering it.
  auto old = kxp::SetMessageBoxSink([&](HWND, const wchar_t* text, const wchar_t*, UINT type) {
    shown.push_back(text);
    EXPECT_EQ(UINT(MB_ICONWARNING), type & MB_ICONMASK);
    return IDOK;
  });
  EXPECT_TRUE(kxedIsLayerNameValid(L"Стены 1", TRUE, &list));
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(kxedIsLayerNameValid(L"A|B", TRUE, &list));
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::wstring::npos, shown[0].find(L"Неправильный символ в имени слоя."));
  EXPECT_NE(std::wstring::npos, shown[0].find(L" <>/\\\":?*|=`"));
  EXPECT_EQ(&list, CWnd::GetFocus());
  // Without the warning flag the name is still rejected, silently, and no control is needed for
  // the focus.
  EXPECT_FALSE(kxedIsLayerNameValid(L"a<b", FALSE, nullptr));
  EXPECT_EQ(1u, shown.size()) << "no message unless asked";
  kxp::SetMessageBoxSink(old);
}

TEST_F(ControlFillTest, DroppedWidthFitsTheLongestItem) {
  kxutSetMaxDroppedWidth(&combo);
  // Gives 21, which cannot be the creation width, as the combo was made only 10 wide.
  EXPECT_EQ(2 * 2 + 17, combo.GetDroppedWidth()) << "empty: edges and the scroll bar";
  combo.AddString(L"A rather long layer name for the list");
  kxutSetMaxDroppedWidth(&combo);
  const int withText = combo.GetDroppedWidth();
  // The exact text width depends on the font, so only a lower bound is checked here.
  EXPECT_GT(withText, 100);

  CComboBoxEx ex;
  ASSERT_TRUE(ex.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 10, 100), &parent, 102));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 1, 1));
  images.SetImageCount(1);
  ex.SetImageList(&images);
  ex.AddString(L"A rather long layer name for the list");
  kxutSetMaxDroppedWidth(&ex);
  // Same text as in the plain combo, so the difference is exactly the 16-pixel image.
  EXPECT_EQ(withText + 16, ex.GetDroppedWidth()) << "room for the image";
  // Destroyed here because ex is local and ends before TearDown destroys its parent.
  ex.DestroyWindow();
}

}  // namespace
