// The resource table: menus built from templates (fresh each load, popups
// nested), bitmaps made on demand by name, and unknown names.
#include <gdi/Cursor.h>
#include <gdi/Menu.h>
#include <gdi/ResourceTable.h>

#include <gtest/gtest.h>

namespace {

// Registers menus, bitmaps and cursors in process-wide tables, loads them back and checks what a
// lookup returns. Menus and bitmaps are produced at load time, from a template or a callback, and
// the tests take charge of freeing them. Cursors differ: repeated loads share one handle, and the
// module has to match. Menu and bitmap entries are unregistered at the end of their tests, which
// also shows that later loads fail.
TEST(ResourceTableTest, MenusAreBuiltFreshFromTheirTemplates) {
  // Each entry gives id, text, flags and children. The first has children and becomes a popup; the
  // second is a plain checked item.
  kxp::RegisterMenuResource(nullptr, 7001,
                            {{0, L"Файл", 0, {{11, L"Открыть", 0, {}}, {0, L"", MF_SEPARATOR, {}}, {12, L"Закрыть", MF_GRAYED, {}}}},
                             {21, L"Справка", MF_CHECKED, {}}});
  HMENU a = kxp::LoadMenuResource(nullptr, 7001);
  HMENU b = kxp::LoadMenuResource(reinterpret_cast<HINSTANCE>(0x1234), 7001);  // any module's entry
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  CMenu menu;
  // Attach hands the handle to the CMenu, whose destructor destroys it. The second menu gets the
  // same treatment through other.
  menu.Attach(a);
  ASSERT_EQ(2u, menu.GetMenuItemCount());
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(3u, file->GetMenuItemCount());
  CString text;
  file->GetMenuString(11, text, MF_BYCOMMAND);
  EXPECT_EQ(CString(L"Открыть"), text);
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(file->GetMenuState(12, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(21, MF_BYCOMMAND) & MF_CHECKED);
  CMenu other;
  other.Attach(b);
  // Removes the template, so the next load returns null just as the unknown id 7002 does.
  kxp::UnregisterMenuResource(nullptr, 7001);
  EXPECT_EQ(nullptr, kxp::LoadMenuResource(nullptr, 7001));
  EXPECT_EQ(nullptr, kxp::LoadMenuResource(nullptr, 7002));
}

TEST(ResourceTableTest, BitmapsByNameIgnoringCase) {
  int made = 0;
  kxp::RegisterBitmapResource(L"#5100", [&] {
    ++made;
    return kxp::MakePixelBitmap(2, 1, {RGB(1, 2, 3), RGB(4, 5, 6)});
  });
  HBITMAP bm = kxp::LoadBitmapResource(L"#5100");
  ASSERT_NE(nullptr, bm);
  // The counter rises only inside the callback, so one load ran it once.
  EXPECT_EQ(1, made);
  BITMAP info{};
  CBitmap::FromHandle(bm)->GetBitmap(&info);
  EXPECT_EQ(2, info.bmWidth);
  EXPECT_EQ(1, info.bmHeight);
  ::DeleteObject(bm);
  kxp::RegisterBitmapResource(L"Pin", [] { return kxp::MakePixelBitmap(1, 1, {0}); });
  HBITMAP pin = kxp::LoadBitmapResource(L"PIN");
  EXPECT_NE(nullptr, pin);
  ::DeleteObject(pin);
  EXPECT_EQ(nullptr, kxp::LoadBitmapResource(L"missing"));
  // A 2 by 2 bitmap needs four pixels and gets one, so no bitmap is made.
  EXPECT_EQ(nullptr, kxp::MakePixelBitmap(2, 2, {0}));  // sizes that do not match
  EXPECT_EQ(nullptr, kxp::MakePixelBitmap(0, 1, {}));
  kxp::UnregisterBitmapResource(L"#5100");
  // Removal ignores case too: this drops the entry registered as "Pin".
  kxp::UnregisterBitmapResource(L"pin");
  EXPECT_EQ(nullptr, kxp::LoadBitmapResource(L"Pin"));
}

}  // namespace

namespace {

TEST(ResourceTableTest, ModuleCursorsAreFoundByModuleAndId) {
  auto* module = reinterpret_cast<HINSTANCE>(0x4321);
  auto* other = reinterpret_cast<HINSTANCE>(0x4322);
  kxp::RegisterCursorResource(module, 2012, IDC_SIZEALL);
  kxp::RegisterCursorResource(module, 2013, IDC_NO);
  HCURSOR pan = LoadCursor(module, MAKEINTRESOURCEW(2012));
  ASSERT_NE(nullptr, pan);
  EXPECT_EQ(pan, LoadCursor(module, MAKEINTRESOURCEW(2012))) << "one handle per resource";
  EXPECT_NE(pan, LoadCursor(module, MAKEINTRESOURCEW(2013)));
  // Unlike the menu above, which any module could load, a cursor is found only under the module
  // that registered it.
  EXPECT_EQ(nullptr, LoadCursor(other, MAKEINTRESOURCEW(2012))) << "another module has no such cursor";
  EXPECT_EQ(nullptr, LoadCursor(module, MAKEINTRESOURCEW(2099)));
  EXPECT_EQ(2012u, kxp::CursorResourceId(pan));
  // A stock cursor comes from no registered resource, so its id is 0.
  EXPECT_EQ(0u, kxp::CursorResourceId(LoadCursor(nullptr, IDC_SIZEALL)));
  // The module cursor keeps its own handle but reports the stock shape it was registered with,
  // IDC_SIZEALL.
  EXPECT_EQ(32646, kxp::StockCursorId(pan)) << "shown like its stock shape";
  EXPECT_NE(pan, LoadCursor(nullptr, IDC_SIZEALL));
}

}  // namespace
