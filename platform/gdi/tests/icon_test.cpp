// Icons drawn through their masks, their bitmaps handed out as copies, icon
// resources of modules, image lists that keep masks, images loaded by type
// and header items that show bitmaps and images.
#include <gdi/Cursor.h>
#include <gdi/DC.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/Icon.h>
#include <gdi/ImageList.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tests for icons, module cursors, image lists and header items, mostly checked by reading back
// single pixels. A helper builds an icon with one see-through column, and a small canvas filled
// with a contrasting ground colour takes the drawing, so a transparent pixel reads blue and a
// drawn one red. The resource tests register pictures under made-up module handles or ids and load
// them through the ordinary loading calls. Registrations and the current resource module are state
// shared across the process, so a resource has to be registered before it is loaded. Handles the
// tests create are released by hand; only the canvas tidies up after itself.
constexpr COLORREF kIconRed = RGB(200, 0, 0), kIconGround = RGB(0, 0, 255);

// A w x h icon: red except its left column, which is transparent.
HICON MakeLeftOpenIcon(int w, int h) {
  std::vector<COLORREF> px(std::size_t(w * h), kIconRed);
  HBITMAP colour = kxp::MakePixelBitmap(w, h, px);
  // Mask rows are padded to whole 16-bit words: a width of 20 gives (20 + 15) / 16 * 2 = 4 bytes a
  // row, a width of 16 gives 2. The one-bit format of CreateBitmap expects this stride, so the
  // buffer size and the row offsets below must use the same formula.
  std::vector<BYTE> bits(std::size_t((w + 15) / 16 * 2 * h), 0);
  // The highest bit of a row's first byte is its leftmost pixel, and a set mask bit means
  // transparent.
  for (int y = 0; y < h; ++y) bits[std::size_t(y * ((w + 15) / 16 * 2))] = 0x80;  // x = 0 is transparent
  CBitmap mask;
  mask.CreateBitmap(w, h, 1, 1, bits.data());
  ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(mask.m_hObject), colour};
  // CreateIconIndirect copies both bitmaps, which is why the colour bitmap can be deleted right
  // after and the mask can go with its CBitmap. The caller owns the returned icon and must destroy
  // it.
  HICON icon = CreateIconIndirect(&info);
  ::DeleteObject(colour);
  return icon;
}

// A memory DC on a fresh bitmap filled with the ground colour.
struct IconCanvas {
  CDC dc;
  CBitmap bm;
  CBitmap* old = nullptr;
  IconCanvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    // Passing no bits leaves the bitmap's contents undefined, so the fill below is needed before a
    // pixel can be compared with the ground colour.
    bm.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, w, h, kIconGround);
  }
  // Runs before the members are destroyed. Putting the old bitmap back first means the canvas
  // bitmap is no longer selected in a DC when its own destructor deletes it.
  ~IconCanvas() { dc.SelectObject(old); }
};

TEST(IconTest, DrawnThroughTheMaskAndHandedOutAsCopies) {
  HICON icon = MakeLeftOpenIcon(20, 12);
  ASSERT_NE(nullptr, icon);
  EXPECT_TRUE(kxp::IsIcon(icon));
  EXPECT_EQ(20, kxp::IconSize(icon).cx);
  EXPECT_EQ(12, kxp::IconSize(icon).cy);

  IconCanvas canvas(30, 20);
  // At (2, 3) a 20 x 12 icon covers x 2 to 21 and y 3 to 14. So x = 2 is its transparent column,
  // (21, 14) its last pixel and (22, 14) the first one beyond it.
  ASSERT_TRUE(canvas.dc.DrawIcon(2, 3, icon));
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(2, 5)) << "the transparent column keeps what was under it";
  EXPECT_EQ(kIconRed, canvas.dc.GetPixel(3, 5));
  EXPECT_EQ(kIconRed, canvas.dc.GetPixel(21, 14));
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(22, 14)) << "drawn at its own size";
  // DI_IMAGE alone copies the colour bitmap whole, stretched to the size asked.
  ASSERT_TRUE(DrawIconEx(canvas.dc.GetSafeHdc(), 0, 0, icon, 10, 6, 0, nullptr, DI_IMAGE));
  // The icon's column 0 turns red here because DI_IMAGE leaves the mask out. The 10-pixel width
  // ends at x = 9, so (10, 0) still has the ground colour.
  EXPECT_EQ(kIconRed, canvas.dc.GetPixel(0, 0));
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(10, 0));

  ICONINFO info{};
  // GetIconInfo creates two new bitmaps on each successful call, and the caller has to delete
  // both.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{}, mask{};
  CBitmap::FromHandle(info.hbmColor)->GetBitmap(&colour);
  CBitmap::FromHandle(info.hbmMask)->GetBitmap(&mask);
  EXPECT_EQ(20, colour.bmWidth);
  EXPECT_EQ(12, colour.bmHeight);
  EXPECT_EQ(20, mask.bmWidth);
  // The copies are the caller's: drawing on them leaves the icon as it was.
  {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(CBitmap::FromHandle(info.hbmColor));
    EXPECT_EQ(kIconRed, dc.GetPixel(5, 5));
    dc.FillSolidRect(0, 0, 20, 12, RGB(0, 255, 0));
    // The copy must leave the DC before it is deleted below, as a bitmap should not be deleted
    // while selected.
    dc.SelectObject(old);
  }
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  IconCanvas again(30, 20);
  again.dc.DrawIcon(0, 0, icon);
  EXPECT_EQ(kIconRed, again.dc.GetPixel(5, 5));

  // Taken before the original is destroyed, to show that the copy lives on independently and needs
  // a DestroyIcon of its own.
  HICON copy = CopyIcon(icon);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(kxp::IsIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(again.dc.DrawIcon(0, 0, icon)) << "a destroyed icon draws nothing";
  EXPECT_TRUE(kxp::IsIcon(copy));
  DestroyIcon(copy);
}

TEST(IconTest, BadIconsAreRefused) {
  EXPECT_EQ(nullptr, CreateIconIndirect(nullptr));
  // Neither a mask nor a colour bitmap: there is nothing to build an icon from.
  ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(nullptr, CreateIconIndirect(&none));
  // A mask of another size than the colour bitmap.
  HBITMAP colour = kxp::MakePixelBitmap(4, 4, std::vector<COLORREF>(16, kIconRed));
  CBitmap mask;
  mask.CreateBitmap(5, 4, 1, 1, nullptr);
  ICONINFO mismatched{TRUE, 0, 0, static_cast<HBITMAP>(mask.m_hObject), colour};
  EXPECT_EQ(nullptr, CreateIconIndirect(&mismatched));
  ::DeleteObject(colour);
  ICONINFO out{};
  // The handle is an invented number that no creation call returned, so the lookup has to fail
  // rather than follow it as a pointer.
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(std::uintptr_t(0x51)), &out));
}

TEST(IconTest, ModuleIconResourcesLoadAsOneSharedIcon) {
  // The module handle is only a key for the registration and the lookups; no real module is
  // loaded.
  const auto module = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x7700));
  std::vector<COLORREF> colour(8 * 8, kIconRed);
  std::vector<unsigned char> mask(8 * 8, 0);
  // Resource masks hold one byte a pixel, unlike the packed bits of CreateBitmap. Only pixel (0,
  // 0) is transparent, which the canvas checks further down rely on.
  mask[0] = 1;
  kxp::RegisterIconResource(module, 42, 8, 8, colour, mask);
  // The 8 x 8 picture needs 64 mask entries and gets 7, so loading id 43 later finds nothing.
  kxp::RegisterIconResource(module, 43, 8, 8, colour, std::vector<unsigned char>(7, 0));  // sizes differ: ignored
  HICON a = LoadIcon(module, MAKEINTRESOURCEW(42));
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, LoadIcon(module, MAKEINTRESOURCEW(42)));
  // The call reports success although the shared icon stays valid, so a caller can't tell from the
  // result that the icon is gone.
  EXPECT_TRUE(DestroyIcon(a));
  EXPECT_TRUE(kxp::IsIcon(a)) << "a shared icon outlives DestroyIcon";
  EXPECT_EQ(nullptr, LoadIcon(module, MAKEINTRESOURCEW(43)));
  EXPECT_EQ(nullptr, LoadIcon(nullptr, MAKEINTRESOURCEW(42)));
  auto b = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCEW(42), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b) << "LoadImage makes an icon of its own";
  IconCanvas canvas(8, 8);
  canvas.dc.DrawIcon(0, 0, b);
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(0, 0));
  EXPECT_EQ(kIconRed, canvas.dc.GetPixel(1, 0));
  DestroyIcon(b);
  // With LR_LOADFROMFILE the name has to be a file path, so a resource id is refused even though
  // icon 42 is still registered.
  EXPECT_EQ(nullptr, LoadImage(module, MAKEINTRESOURCEW(42), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  kxp::UnregisterIconResource(module, 42);
  EXPECT_EQ(nullptr, LoadIcon(module, MAKEINTRESOURCEW(42)));
}

TEST(IconTest, TheModuleHoldingAnIconIsTheCurrentOneFirst) {
  const auto first = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x7710));
  const auto second = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x7720));
  const std::vector<COLORREF> colour(4, kIconRed);
  const std::vector<unsigned char> mask(4, 0);
  kxp::RegisterIconResource(first, 61, 2, 2, colour, mask);
  kxp::RegisterIconResource(second, 61, 2, 2, colour, mask);
  kxp::RegisterIconResource(second, 62, 2, 2, colour, mask);
  // The current resource module is global, so it is remembered here and put back before the test
  // ends; otherwise later tests would look in an invented module.
  const HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(second);
  // Both modules hold icon 61, so the answer follows whichever is current: second here, first
  // after the switch.
  EXPECT_EQ(second, kxp::IconResourceModule(61));
  AfxSetResourceHandle(first);
  EXPECT_EQ(first, kxp::IconResourceModule(61));
  EXPECT_EQ(second, kxp::IconResourceModule(62)) << "the current module lacks it: another one that has it";
  EXPECT_EQ(nullptr, kxp::IconResourceModule(63));
  AfxSetResourceHandle(before);
  kxp::UnregisterIconResource(first, 61);
  kxp::UnregisterIconResource(second, 61);
  kxp::UnregisterIconResource(second, 62);
}

// A module cursor with a picture of its own hands out that picture and its
// hot spot as a cursor's icon information; it is no stock shape.
TEST(IconTest, ModuleCursorsCarryTheirOwnPictureAndHotSpot) {
  const auto module = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x7730));
  std::vector<COLORREF> colour(6 * 4, kIconRed);
  std::vector<unsigned char> mask(6 * 4, 1);
  // Pixels are stored row by row, so the index is y * width + x = 2 * 6 + 3 = 15. All other
  // entries stay 1, which is transparent.
  mask[std::size_t(2 * 6 + 3)] = 0;  // only (3, 2) is drawn
  kxp::RegisterCursorResource(module, 77, 6, 4, colour, mask, POINT{3, 2});
  // Columns run from 0 to 5 in a picture 6 wide, so x = 6 is just outside.
  kxp::RegisterCursorResource(module, 78, 6, 4, colour, mask, POINT{6, 0});  // hot spot outside: ignored
  HCURSOR cursor = LoadCursor(module, MAKEINTRESOURCEW(77));
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(cursor, LoadCursor(module, MAKEINTRESOURCEW(77)));
  EXPECT_EQ(nullptr, LoadCursor(module, MAKEINTRESOURCEW(78)));
  EXPECT_EQ(77u, kxp::CursorResourceId(cursor));
  // Zero is the answer for a cursor that is not one of the stock shapes.
  EXPECT_EQ(0, kxp::StockCursorId(cursor));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(cursor), &info));
  // fIcon is FALSE for a cursor; the hot spot fields then hold the registered point.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(3u, info.xHotspot);
  EXPECT_EQ(2u, info.yHotspot);
  BITMAP bm{};
  CBitmap::FromHandle(info.hbmColor)->GetBitmap(&bm);
  EXPECT_EQ(6, bm.bmWidth);
  EXPECT_EQ(4, bm.bmHeight);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  IconCanvas canvas(6, 4);
  // The picture is placed by its top left corner, not by its hot spot: the one opaque pixel (3, 2)
  // lands on (3, 2) of the canvas.
  ASSERT_TRUE(canvas.dc.DrawIcon(0, 0, reinterpret_cast<HICON>(cursor)));
  EXPECT_EQ(kIconRed, canvas.dc.GetPixel(3, 2));
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(2, 2));
  // Registered again as a stock shape, the same resource loses its picture.
  kxp::RegisterCursorResource(module, 77, IDC_CROSS);
  // 32515 is the numeric id behind IDC_CROSS.
  EXPECT_EQ(32515, kxp::StockCursorId(LoadCursor(module, MAKEINTRESOURCEW(77))));
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(LoadCursor(module, MAKEINTRESOURCEW(77))), &info));
}

// An icon file of one 2 x 2 image at 24 bits a pixel: top row red then
// blue, bottom row green then transparent (its mask bit set).
std::string TwoByTwoIconFile() {
  // The length is given explicitly because the text contains zero bytes, which would otherwise end
  // it at once. The six bytes are a reserved word, type 1 for icons and a count of one image.
  std::string f("\0\0\1\0\1\0", 6);
  // Appends the low n bytes of v, lowest first, as the icon format stores its numbers: le(22, 4)
  // writes 22, 0, 0, 0.
  const auto le = [&f](unsigned v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // Header of 40 bytes, two colour rows of 2 * 3 = 6 bytes padded to 8, and two mask rows of one
  // bit a pixel padded to 4: 40 + 16 + 8 = 64.
  const unsigned imageSize = 40 + 2 * 8 + 2 * 4;
  f += std::string("\2\2\0\0", 4);
  // Planes, bits a pixel, data size and data offset. The offset is 22 because the 6-byte file
  // header and this one 16-byte directory entry come first.
  le(1, 2), le(24, 2), le(imageSize, 4), le(22, 4);
  // The bitmap header gives the height as 4, not 2: in icon files it counts the colour rows and
  // the mask rows together.
  le(40, 4), le(2, 4), le(4, 4), le(1, 2), le(24, 2), le(0, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
  // Bottom row first, blue-green-red bytes, rows padded to 4 bytes.
  le(0x00FF00, 3), le(0x000000, 3), le(0, 2);
  // The lowest byte goes out first, so 0xFF0000 becomes 0, 0, 255 in blue-green-red order, which
  // is red, and 0x0000FF becomes blue.
  le(0xFF0000, 3), le(0x0000FF, 3), le(0, 2);
  // 0x40 is the second bit from the left, so it marks x = 1. Mask rows run bottom up like the
  // colour rows.
  le(0x40, 4), le(0x00, 4);  // mask: bottom row's second pixel transparent
  return f;
}

TEST(IconTest, IconFilesLoadTheirFirstImage) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path good = dir / "kxp_icon_test_good.ico", cut = dir / "kxp_icon_test_cut.ico";
  const std::string bytes = TwoByTwoIconFile();
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // LoadImage opens the file.
  std::ofstream(good, std::ios::binary) << bytes;
  // Dropping 5 bytes cuts into the 8 mask bytes at the end; headers and colour rows stay complete,
  // so the loader must check the mask's length too.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 5);
  auto icon = static_cast<HICON>(LoadImage(nullptr, good.wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(2, kxp::IconSize(icon).cx);
  IconCanvas canvas(2, 2);
  canvas.dc.DrawIcon(0, 0, icon);
  EXPECT_EQ(RGB(255, 0, 0), canvas.dc.GetPixel(0, 0));
  EXPECT_EQ(RGB(0, 0, 255), canvas.dc.GetPixel(1, 0));
  EXPECT_EQ(RGB(0, 255, 0), canvas.dc.GetPixel(0, 1));
  EXPECT_EQ(kIconGround, canvas.dc.GetPixel(1, 1));
  DestroyIcon(icon);
  EXPECT_EQ(nullptr, LoadImage(nullptr, cut.wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)) << "cut off";
  // The file is a valid icon, but it is asked for as a bitmap, and the type requested has to match
  // the content.
  EXPECT_EQ(nullptr, LoadImage(nullptr, good.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(nullptr, LoadImage(nullptr, (dir / "kxp_icon_test_none.ico").wstring().c_str(), IMAGE_ICON, 0, 0,
                               LR_LOADFROMFILE));
  std::filesystem::remove(good);
  std::filesystem::remove(cut);
}

TEST(IconTest, BitmapsLoadByIdWithTheirGreysInTheThreeDColours) {
  // Dark grey, grey, light grey and a colour that stays.
  const std::vector<COLORREF> px = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), RGB(1, 2, 3)};
  // A bitmap resource is registered as a function that makes the bitmap. The name "#7105" is the
  // text form of the numeric id used in the loads below. The pixels are captured by value, so the
  // function doesn't depend on this test's local variable.
  kxp::RegisterBitmapResource(L"#7105", [px] { return kxp::MakePixelBitmap(4, 1, px); });
  // Reads the four pixels and then deletes the bitmap, so each loaded handle can be passed in only
  // once.
  auto read = [](HANDLE image) {
    std::vector<COLORREF> out;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(image)));
    for (int x = 0; x < 4; ++x) out.push_back(dc.GetPixel(x, 0));
    dc.SelectObject(old);
    ::DeleteObject(image);
    return out;
  };
  HANDLE plain = LoadImage(nullptr, MAKEINTRESOURCEW(7105), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(px, read(plain));
  HANDLE mapped = LoadImage(nullptr, MAKEINTRESOURCEW(7105), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
  ASSERT_NE(nullptr, mapped);
  // LR_LOADMAP3DCOLORS replaces exactly three greys: 128 by the shadow colour, 192 by the face
  // colour and 223 by the light colour. The fourth pixel shows that other colours pass through.
  EXPECT_EQ((std::vector<COLORREF>{GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE),
                                   GetSysColor(COLOR_3DLIGHT), RGB(1, 2, 3)}),
            read(mapped));
  EXPECT_EQ(nullptr, LoadImage(nullptr, MAKEINTRESOURCEW(7106), IMAGE_BITMAP, 0, 0, 0));
  kxp::UnregisterBitmapResource(L"#7105");
}

TEST(IconTest, ImageListsKeepMasksOnlyWhenMadeWithOne) {
  HICON icon = MakeLeftOpenIcon(16, 16);
  // A bitmap with a magenta background and a red middle.
  std::vector<COLORREF> px(16 * 16, RGB(255, 0, 255));
  // Red fills x and y from 4 to 11, so the corner stays magenta and the centre (8, 8) is red.
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) px[std::size_t(y * 16 + x)] = kIconRed;
  HBITMAP bm = kxp::MakePixelBitmap(16, 16, px);
  struct Case {
    UINT flags;
    COLORREF iconEdge;    // the icon's transparent column
    COLORREF bitmapEdge;  // the bitmap's magenta corner
  };
  // The same two images go into a list with a mask and one without. Without ILC_MASK the
  // transparent column comes out red and the magenta stays visible, even though drawing asks for
  // ILD_TRANSPARENT.
  for (const Case& c : {Case{ILC_COLOR32 | ILC_MASK, kIconGround, kIconGround},
                        Case{ILC_COLOR32, RGB(200, 0, 0), RGB(255, 0, 255)}}) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, c.flags, 2, 1));
    EXPECT_EQ(0, list.Add(icon));
    // The colour passed along names the background to turn transparent; it has an effect only if
    // the list keeps a mask. The result is the new image's index, 1 after the icon's 0.
    EXPECT_EQ(1, list.Add(CBitmap::FromHandle(bm), RGB(255, 0, 255)));
    IconCanvas canvas(40, 20);
    list.Draw(&canvas.dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    // Drawn at x = 20, clear of the first image's columns 0 to 15. Canvas pixel (28, 8) is
    // therefore image pixel (8, 8), inside the red square.
    list.Draw(&canvas.dc, 1, CPoint(20, 0), ILD_TRANSPARENT);
    EXPECT_EQ(c.iconEdge, canvas.dc.GetPixel(0, 3)) << c.flags;
    EXPECT_EQ(kIconRed, canvas.dc.GetPixel(1, 3));
    EXPECT_EQ(c.bitmapEdge, canvas.dc.GetPixel(20, 0)) << c.flags;
    EXPECT_EQ(kIconRed, canvas.dc.GetPixel(28, 8));
  }
  CImageList list;
  list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  EXPECT_EQ(-1, list.Add(reinterpret_cast<HICON>(std::uintptr_t(0x51)))) << "no icon, no image";
  ::DeleteObject(bm);
  DestroyIcon(icon);
}

TEST(IconTest, HeaderItemsShowTheirBitmapsAndImages) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 40), nullptr, 0));
  CHeaderCtrl header;
  ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 24), &parent, 1));
  EXPECT_EQ(nullptr, header.GetImageList());
  CImageList images;
  images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  // SetImageList returns the list that was set before, so the first call gives null.
  EXPECT_EQ(nullptr, header.SetImageList(&images));
  EXPECT_EQ(&images, header.GetImageList());

  HBITMAP mark = kxp::MakePixelBitmap(9, 5, std::vector<COLORREF>(45, RGB(0, 128, 0)));
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_BITMAP;
  // pszText points to non-const characters, so the title needs a writable array rather than a
  // literal.
  wchar_t title[] = L"A";
  item.pszText = title;
  item.cxy = 100;
  item.fmt = HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
  item.hbm = mark;
  ASSERT_EQ(0, header.InsertItem(0, &item));
  HDITEM back{};
  back.mask = HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
  ASSERT_TRUE(header.GetItem(0, &back));
  // The header hands back the same handle, not a copy. The bitmap still belongs to the test and is
  // deleted only after the header window is gone.
  EXPECT_EQ(mark, back.hbm);
  EXPECT_EQ(HDF_BITMAP | HDF_BITMAP_ON_RIGHT, back.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT));

  auto picture = kxp::RenderWindow(header.GetSafeHwnd());
  ASSERT_NE(nullptr, picture);
  const std::vector<uint32_t> px = kxp::RasterizePicture(*picture);
  const int w = picture->width;
  // Stays -1 if no green pixel is found, which fails the check for more than 50 below.
  int greenFrom = -1;
  // Scans row 12, halfway down the 24-pixel header, and stops at the first green pixel. The top
  // byte is masked off so that only the colour is compared.
  for (int x = 0; x < w && greenFrom < 0; ++x)
    if ((px[std::size_t(12 * w + x)] & 0xFFFFFF) == 0x008000) greenFrom = x;
  EXPECT_GT(greenFrom, 50) << "the bitmap sits at the right end of the 100-pixel item";
  EXPECT_LT(greenFrom, 100);
  header.DestroyWindow();
  parent.DestroyWindow();
  ::DeleteObject(mark);
}

}  // namespace
