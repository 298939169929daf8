// Extended combo boxes, image lists and owner-drawn list views.
#include <gdi/ComboBoxEx.h>
#include <gdi/ImageList.h>
#include <gdi/ListCtrl.h>
#include <gdi/Recording.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

namespace {

class COwnerParent : public CWnd {
public:
  std::vector<UINT> drawnItems;
  std::vector<ULONG_PTR> drawnData;
  UINT measuredFor = 0;

protected:
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    measuredFor = UINT(id);
    mis->itemHeight = 24;
  }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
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
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(strip.CreateCompatibleBitmap(&mem, 16, 8));
  CBitmap* old = mem.SelectObject(&strip);
  mem.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
  mem.FillSolidRect(8, 0, 8, 8, RGB(0, 0, 255));
  mem.SelectObject(old);
}

TEST(ImageList, ImagesAreCutFromTheStripAndDrawnByIndex) {
  CBitmap strip;
  MakeStrip(strip);
  CImageList images;
  ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2));
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&dc, 40, 20));
  dc.SelectObject(&canvas);
  dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  EXPECT_TRUE(images.Draw(&dc, 1, CPoint(2, 3), ILD_NORMAL));
  EXPECT_TRUE(images.Draw(&dc, 0, CPoint(20, 3), ILD_NORMAL));
  EXPECT_FALSE(images.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
  EXPECT_EQ(dc.GetPixel(2, 3), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(9, 10), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(10, 3), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(27, 10), RGB(255, 0, 0));
  CImageList bad;
  EXPECT_FALSE(bad.Create(0, 8, 0, 0, 0));
  EXPECT_EQ(bad.Add(&strip, RGB(0, 0, 0)), -1);
}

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
  got.pszText = buf;
  got.cchTextMax = 32;
  ASSERT_TRUE(combo.GetItem(&got));
  EXPECT_EQ(std::wstring(buf), L"Layer C");
  EXPECT_EQ(got.iImage, 0);
  EXPECT_EQ(got.iIndent, 2);
  EXPECT_EQ(got.lParam, 102);
  // Deleting keeps the extended data of the others in step.
  EXPECT_EQ(combo.DeleteItem(0), 2);
  got.iItem = 1;
  ASSERT_TRUE(combo.GetItem(&got));
  EXPECT_EQ(std::wstring(buf), L"Layer B");
  EXPECT_EQ(got.iImage, 1);
  EXPECT_EQ(got.lParam, 101);
  got.iItem = 5;
  EXPECT_FALSE(combo.GetItem(&got));
  // The current entry is drawn with its image.
  combo.SetCurSel(1);
  combo.RedrawWindow();
  auto pic = kxp::WindowPicture(combo.m_hWnd);
  ASSERT_TRUE(pic);
  bool image = false, text = false;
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
    list.SetItemData(i, DWORD_PTR(10 + i));
  }
  list.RedrawWindow();
  EXPECT_EQ(parent.measuredFor, 40u);
  EXPECT_EQ(parent.drawnItems, (std::vector<UINT>{0, 1, 2}));
  EXPECT_EQ(parent.drawnData, (std::vector<ULONG_PTR>{10, 11, 12}));
  // Rows take the measured height.
  CRect r;
  list.GetItemRect(2, &r, LVIR_BOUNDS);
  EXPECT_EQ(r.Height(), 24);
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
  EXPECT_TRUE(parent.drawnItems.empty());
}

}  // namespace
