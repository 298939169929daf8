// The header's sort marks: a header item with HDF_SORTDOWN shows a small
// triangle pointing down at its right end, HDF_SORTUP one pointing up, and
// the title stops short of it.
#include <gdi/ListCtrl.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The widths of the mark's rows, top to bottom, and where the title ends.
struct Mark {
  std::vector<int> rows;
  int titleRight = 0;
};

Mark MarkOf(int fmt) {
  CWnd parent;
  parent.CreateEx(0, L"Frame", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
  CListCtrl list;
  list.Create(LVS_REPORT | WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1);
  list.InsertColumn(0, L"Имя", LVCFMT_LEFT, 120);
  HDITEM item{};
  item.mask = HDI_FORMAT;
  list.GetHeaderCtrl()->GetItem(0, &item);
  item.fmt |= fmt;
  list.GetHeaderCtrl()->SetItem(0, &item);
  auto pic = kxp::RenderWindow(parent.GetSafeHwnd());
  Mark m;
  for (const auto& op : pic->ops) {
    if (op.call == kxp::GdiCall::kFillRect && op.rect.Height() == 1 && op.fillColor == GetSysColor(COLOR_BTNSHADOW) &&
        op.rect.left >= 120 - 6 - 9 && op.rect.right <= 120 - 6)
      m.rows.push_back(op.rect.Width());
    if (op.call == kxp::GdiCall::kDrawText && op.text == L"Имя") m.titleRight = op.rect.right;
  }
  parent.DestroyWindow();
  return m;
}

TEST(HeaderSortMark, DownUpAndNone) {
  const Mark down = MarkOf(HDF_SORTDOWN);
  EXPECT_EQ((std::vector<int>{9, 7, 5, 3, 1}), down.rows);
  EXPECT_EQ(120 - 6 - 9 - 6, down.titleRight);
  const Mark up = MarkOf(HDF_SORTUP);
  EXPECT_EQ((std::vector<int>{1, 3, 5, 7, 9}), up.rows);
  const Mark none = MarkOf(0);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(120 - 6, none.titleRight);
}

}  // namespace
