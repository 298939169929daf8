/*
 * Draws and runs a push, check or radio button that Windows sees only as owner-drawn. The button
 * type is read from the style before it is overwritten, so the check state and the radio group are
 * handled by the object itself. Mouse, key and focus handlers change a shared set of flags
 * (pushed, hot, captured, clicked inside, checked) and redraw; DrawItem then paints background,
 * border and content from those flags. Images are copied into lists for the normal and checked
 * states. Colours are cached at module load and stay so until ReloadButtonResources is called.
 */
#include <foundation/CKxUiBitmapButton.h>

#include "CKxUiInternal.h"
#include "FoundationInternal.h"

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>
#include <mfc/GdiTypes.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// Indexes into m_images. The order matters: code takes kNormal or kChecked as a base and adds 1
// for the hot and 2 for the disabled image.
constexpr int kNormal = 0, kNormalHot = 1, kNormalDisabled = 2, kChecked = 3, kCheckedHot = 4, kCheckedDisabled = 5;

BYTE R(COLORREF c) { return BYTE(c & 0xFF); }
BYTE G(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
BYTE B(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
// The parts are not masked, so a value above 255 would spill into the next channel. Callers keep
// them in range, for example through AdjustChannel.
COLORREF Rgb(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

COLORREF LiveSys(int index) { return COLORREF(GetSysColor(index)); }
COLORREF Sys(int index);  // the colours read at module load, below

// A copy of a bitmap's pixels through a memory DC; false when it has none.
bool ReadPixels(HBITMAP bitmap, int& w, int& h, std::vector<COLORREF>& pixels) {
  CBitmap* bm = CBitmap::FromHandle(bitmap);
  if (bm == nullptr) return false;
  BITMAP info{};
  if (bm->GetBitmap(&info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  w = int(info.bmWidth);
  h = int(info.bmHeight);
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return false;
  CBitmap* old = dc.SelectObject(bm);
  pixels.resize(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = dc.GetPixel(x, y);
  }
  // The bitmap must leave this DC before the function returns: a bitmap can be selected into only
  // one DC at a time and cannot be deleted while selected.
  dc.SelectObject(old);
  return true;
}

// A new 32-bit bitmap with the given pixels.
bool MakeBitmap(CBitmap& out, int w, int h, const std::vector<COLORREF>& pixels) {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return false;
  // Created without bits, the bitmap has undefined content until the loop below has set its
  // pixels. The vector must hold w * h entries, row by row from the top.
  if (!out.CreateBitmap(w, h, 1, 32, nullptr)) return false;
  CBitmap* old = dc.SelectObject(&out);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) dc.SetPixel(x, y, pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]);
  }
  dc.SelectObject(old);
  return true;
}

// The drawing resources all buttons share, built when the module loads.
struct SharedResources {
  COLORREF face = 0, highlight = 0, shadow = 0, text = 0, darkShadow = 0, light = 0, grayText = 0;
  int bitsPerPixel = 32;
  CBitmap checkerBits;
  CBrush lightBrush;

  // Loading in the constructor lets the drawing layer's tables come up
  // first, so they are still there when these objects are released.
  SharedResources() { Load(); }

  void Load() {
    face = LiveSys(COLOR_BTNFACE);
    highlight = LiveSys(COLOR_BTNHIGHLIGHT);
    shadow = LiveSys(COLOR_BTNSHADOW);
    text = LiveSys(COLOR_BTNTEXT);
    darkShadow = LiveSys(COLOR_3DDKSHADOW);
    light = LiveSys(COLOR_3DLIGHT);
    grayText = LiveSys(COLOR_GRAYTEXT);
    CDC screen;
    bitsPerPixel = screen.CreateCompatibleDC(nullptr) ? screen.GetDeviceCaps(BITSPIXEL) : 32;
    // Load can run again, so the old objects go first, the brush before the bitmap its pattern
    // came from.
    lightBrush.DeleteObject();
    checkerBits.DeleteObject();
    if (bitsPerPixel > 8) {
      // Halfway from face to highlight, per channel in whole numbers: 240 and 255 give 240 + 15 /
      // 2 = 247.
      lightBrush.CreateSolidBrush(Rgb(R(face) + (R(highlight) - R(face)) / 2, G(face) + (G(highlight) - G(face)) / 2,
                                      B(face) + (B(highlight) - B(face)) / 2));
    } else {
      // A checkerboard: the face colour for the 0 bits, the highlight for
      // the 1 bits (given as text and background colours when filling).
      static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
      if (checkerBits.CreateBitmap(8, 8, 1, 1, kRows)) lightBrush.CreatePatternBrush(&checkerBits);
    }
  }
};

// A local static is built at its first use, so the cache is ready even if another global object
// asks for a colour before g_loadAtModuleStart is constructed.
SharedResources& Shared() {
  static SharedResources shared;
  return shared;
}

const struct LoadAtModuleStart {
  LoadAtModuleStart() { Shared(); }
} g_loadAtModuleStart;

// The system colours as read when the module was loaded.
COLORREF Sys(int index) {
  const SharedResources& sh = Shared();
  switch (index) {
    case COLOR_BTNFACE: return sh.face;
    case COLOR_BTNHIGHLIGHT: return sh.highlight;
    case COLOR_BTNSHADOW: return sh.shadow;
    case COLOR_BTNTEXT: return sh.text;
    case COLOR_3DDKSHADOW: return sh.darkShadow;
    case COLOR_3DLIGHT: return sh.light;
    case COLOR_GRAYTEXT: return sh.grayText;
    // An index that is not cached is read live, so it can already show a new colour scheme while
    // the cached ones still show the old one.
    default: return LiveSys(index);
  }
}

// A bitmap of the current resource instance by name ("#5005", a decimal id
// or a registered name); the base module's own bitmaps are drawn in code.
HBITMAP LoadButtonBitmap(const CString& name) {
  if (HBITMAP bm = kxp::LoadBitmapResource(std::wstring(name.GetString()))) return bm;
  CString number = name;
  if (number.GetLength() > 0 && number[0] == L'#') number.Delete(0);
  // SpanIncluding returns the leading run of digits, so the lengths match only if the whole text
  // is a number: "5005" passes, while "12a" gives 2 against 3 and no bitmap.
  if (number.IsEmpty() || number.SpanIncluding(L"0123456789").GetLength() != number.GetLength()) return nullptr;
  return kxbs::ui::LoadModuleBitmap(UINT(kxbs::ui::WToI(number)));
}

HBITMAP LoadButtonBitmap(UINT id) {
  CString name;
  // Formatted as "#5005", an id takes the same path as a name: the resources first, then the
  // bitmaps drawn in code.
  name.Format(L"#%u", id);
  return LoadButtonBitmap(name);
}

UINT ColourFlag(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return ILC_COLOR8;
    case 16: return ILC_COLOR16;
    case 24: return ILC_COLOR24;
    case 32: return ILC_COLOR32;
    default: return ILC_COLOR4;
  }
}

}  // namespace

namespace kxbs::ui {

// The base module's bitmaps, drawn in code: 5005 (pick: an arrow pointing at
// a red cross in a window) and 5006 (select: the arrow over a dashed frame),
// 16 x 16 on magenta, and 5002 (the point buttons of the property grid: a
// black cross-hair, 12 x 12 on the face colour). Null for other ids.
HBITMAP LoadModuleBitmap(UINT id) {
  if (id != 5002 && id != 5005 && id != 5006) return nullptr;
  constexpr COLORREF kMagenta = 0x00FF00FF, kBlack = 0, kWhite = 0x00FFFFFF, kRed = 0x000000FF, kGrey = 0x00808080;
  if (id == 5002) {
    // The cross-hair runs from 1 to 10 in row 5 and column 5, which leaves the outer pixels in the
    // face colour. GetTransColor therefore finds that colour in all four corners.
    std::vector<COLORREF> cross(12 * 12, Sys(COLOR_BTNFACE));
    for (int i = 1; i < 11; ++i) {
      cross[std::size_t(5 * 12 + i)] = kBlack;
      cross[std::size_t(i * 12 + 5)] = kBlack;
    }
    CBitmap bm;
    if (!MakeBitmap(bm, 12, 12, cross)) return nullptr;
    // Detach keeps the local object from deleting the bitmap. The caller owns the returned handle
    // and has to delete it.
    return static_cast<HBITMAP>(bm.Detach());
  }
  // Magenta must stay the most frequent corner colour, since GetTransColor picks the transparent
  // colour from the corners. For 5005 they end up black, magenta, magenta and grey, so magenta
  // wins with two.
  std::vector<COLORREF> px(16 * 16, kMagenta);
  auto at = [&](int x, int y) -> COLORREF& { return px[std::size_t(y * 16 + x)]; };
  // The window (or the dashed selection frame).
  for (int i = 6; i < 16; ++i) {
    const bool dash = id == 5006 && (i % 2) == 1;
    at(i, 6) = dash ? kMagenta : kGrey;
    at(i, 15) = dash ? kMagenta : kGrey;
    at(6, i) = dash ? kMagenta : kGrey;
    at(15, i) = dash ? kMagenta : kGrey;
  }
  if (id == 5005) {
    for (int i = 0; i < 5; ++i) {
      at(9 + i, 9 + i) = kRed;
      at(13 - i, 9 + i) = kRed;
    }
  }
  // The arrow: a black-edged white triangle from the top-left corner.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x <= y && x < 7; ++x) at(x, y) = (x == 0 || x == y || y == 9) ? kBlack : kWhite;
  }
  auto* bm = new CBitmap;
  if (!MakeBitmap(*bm, 16, 16, px)) {
    delete bm;
    return nullptr;
  }
  HBITMAP handle = *bm;
  bm->Detach();
  delete bm;
  return handle;
}

}  // namespace kxbs::ui

int CKxUiBitmapButton::m_bWinXPTheme = 0;

// The run-time class data made here is what DYNAMIC_DOWNCAST needs in UncheckGroup and MoveRadio
// to tell these buttons from other controls in a group.
IMPLEMENT_DYNCREATE(CKxUiBitmapButton, CButton)
IMPLEMENT_DYNCREATE(CKxUiPickButton, CKxUiBitmapButton)
IMPLEMENT_DYNCREATE(CKxUiSelectButton, CKxUiBitmapButton)

BOOL CKxUiBitmapButton::EnableWinXPTheme(BOOL enable) {
  // No visual-styles library exists here: themed drawing is never available.
  (void)enable;
  // The flag stays 0 whatever the caller asks for, so OnDrawBorder draws its own edges and
  // OnMouseMove tracks hovering for flat buttons only.
  m_bWinXPTheme = 0;
  return m_bWinXPTheme;
}

BOOL CKxUiBitmapButton::DrawParentBackground(CWnd* wnd, CDC* dc, RECT* clip) {
  if (wnd == nullptr || dc == nullptr || wnd->GetSafeHwnd() == nullptr) return FALSE;
  CWnd* parent = wnd->GetParent();
  if (parent == nullptr || parent->GetSafeHwnd() == nullptr) return FALSE;
  if (clip != nullptr) dc->IntersectClipRect(clip);
  // No visual-styles library: the parent erases its background itself,
  // drawn as if the DC were its own.
  CRect place;
  wnd->GetWindowRect(&place);
  parent->ScreenToClient(&place);
  const CPoint oldOrigin = dc->GetWindowOrg();
  // For a button at (30, 40) in its parent the origin moves by (30, 40). What the parent paints at
  // its own (30, 40) then lands on the button's top-left corner.
  dc->SetWindowOrg(oldOrigin.x + place.left, oldOrigin.y + place.top);
  const BOOL painted = parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0) != 0;
  dc->SetWindowOrg(oldOrigin);
  if (clip != nullptr) dc->SelectClipRgn(nullptr);
  return painted;
}

int CKxUiBitmapButton::DrawXPTheme(CDC*, CRect, CKxUiBitmapButton*, UINT) { return 0; }

CKxUiBitmapButton::CKxUiBitmapButton() {
  m_bWinXPTheme = 0;
  EnableWinXPTheme(TRUE);
  // The button has no window yet: the tooltip starts without an owner and
  // gets the button as its owner when the button's window is made or
  // subclassed.
  m_tip.Create(this, TTS_ALWAYSTIP);
}

CKxUiBitmapButton::~CKxUiBitmapButton() {
  for (CImageList& list : m_images) list.DeleteImageList();
  if (m_tip.GetSafeHwnd() != nullptr) m_tip.DestroyWindow();
}

// Must see the style before the type bits become BS_OWNERDRAW, because the kind cannot be read
// from the window afterwards. Types not tested here, such as the three-state boxes, set none of
// the flags and behave as push buttons.
void CKxUiBitmapButton::ReadKind(DWORD style) {
  const DWORD type = style & BS_TYPEMASK;
  m_bCheckBox = type == DWORD(BS_CHECKBOX) || type == DWORD(BS_AUTOCHECKBOX);
  m_bRadio = type == DWORD(BS_RADIOBUTTON) || type == DWORD(BS_AUTORADIOBUTTON);
  m_bAutoCheck = type == DWORD(BS_AUTOCHECKBOX) || type == DWORD(BS_AUTORADIOBUTTON);
  if (m_bCheckBox || m_bRadio) {
    // BS_CENTER is the left and right bits together, so it serves as the mask as well as a value.
    // With neither bit set the alignment is left as it was.
    switch (style & BS_CENTER) {
      case DWORD(BS_LEFT): m_nTextAlign = kAlignLeft; break;
      case DWORD(BS_RIGHT): m_nTextAlign = kAlignRight; break;
      case DWORD(BS_CENTER): m_nTextAlign = kAlignCenter; break;
      default: break;
    }
  }
}

void CKxUiBitmapButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // A button being created had its kind read by PreCreateWindow, and its
  // style is already owner-drawn: reading it again would turn every check
  // box or radio button made in code into a push button.
  if (!kxp::InWindowCreation(this)) ReadKind(GetStyle());
  // The whole button type becomes BS_OWNERDRAW: adding the owner-draw bits
  // to a plain radio button (type 4) would give the undefined type 15, and
  // such a button would never be drawn by its owner.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  m_tip.SetOwner(this);
}

BOOL CKxUiBitmapButton::PreCreateWindow(CREATESTRUCT& cs) {
  ReadKind(cs.style);
  cs.style = (cs.style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;  // the whole type, as on subclassing
  return CButton::PreCreateWindow(cs);
}

void CKxUiBitmapButton::Redraw() {
  // Setters may be called before the window exists. The new state then shows at the first paint.
  if (m_hWnd != nullptr) RedrawWindow();
}

// --- images ---

void CKxUiBitmapButton::ClearImages(BOOL checked) {
  // Both image sets share one size. Clearing either set zeroes it, and OnDraw then draws no image
  // until AddImages or AddIconImages stores a new size.
  m_nImageWidth = m_nImageHeight = 0;
  const int first = checked ? kChecked : kNormal;
  for (int i = first; i < first + 3; ++i) m_images[i].DeleteImageList();
}

void CKxUiBitmapButton::CleanUp() {
  m_nImageWidth = m_nImageHeight = 0;
  for (CImageList& list : m_images) list.DeleteImageList();
}

BOOL CKxUiBitmapButton::AddImages(HBITMAP image, HBITMAP hot, BOOL checked) {
  ClearImages(checked);
  // A null image is a valid request that just empties the set. Otherwise the pixels are copied,
  // and the caller still owns both bitmaps.
  if (image == nullptr) return TRUE;
  const int first = checked ? kChecked : kNormal;
  const HBITMAP sources[2] = {image, hot};
  for (int k = 0; k < 2 && sources[k] != nullptr; ++k) {
    int w = 0, h = 0;
    std::vector<COLORREF> px;
    if (!ReadPixels(sources[k], w, h, px)) return FALSE;
    // The first image fixes the size for the hot one too, so both bitmaps should have the same
    // dimensions.
    if (k == 0) {
      m_nImageWidth = w;
      m_nImageHeight = h;
    }
    BITMAP info{};
    // The depth is asked of the source because the copy is always 32-bit. An 8-bit source thus
    // gets an ILC_COLOR8 list.
    CBitmap::FromHandle(sources[k])->GetBitmap(&info);
    CBitmap copy;
    if (!MakeBitmap(copy, w, h, px)) return FALSE;
    m_images[first + k].Create(m_nImageWidth, m_nImageHeight, ColourFlag(info.bmBitsPixel) | ILC_MASK, 1, 0);
    m_images[first + k].Add(&copy, GetTransColor(sources[k]));
  }
  // The result is not examined: without a disabled image OnDraw falls back to the hot or the plain
  // one.
  CreateMyDisable(image, checked);
  return TRUE;
}

BOOL CKxUiBitmapButton::CreateMyDisable(HBITMAP bitmap, BOOL checked) {
  CImageList& disabled = m_images[checked ? kCheckedDisabled : kNormalDisabled];
  disabled.DeleteImageList();
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  if (!ReadPixels(bitmap, w, h, px)) return FALSE;
  const COLORREF trans = GetTransColor(bitmap);
  // GetGrayColor leaves the transparent colour unchanged, so it still matches the mask colour
  // given to Add below.
  for (COLORREF& c : px) c = GetGrayColor(c, trans);
  CBitmap grey;
  if (!MakeBitmap(grey, w, h, px)) return FALSE;
  disabled.Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 0);
  return disabled.Add(&grey, trans) >= 0;
}

BOOL CKxUiBitmapButton::SetImage(HBITMAP image, BOOL autoDestroy, HBITMAP hotImage, BOOL) {
  const BOOL ok = AddImages(image, hotImage, FALSE);
  // The handles are deleted even if copying failed, so a caller that passes TRUE must not use them
  // again, whatever the result.
  if (autoDestroy) {
    if (image != nullptr) ::DeleteObject(image);
    if (hotImage != nullptr) ::DeleteObject(hotImage);
  }
  Redraw();
  return ok;
}

BOOL CKxUiBitmapButton::SetCheckedImage(HBITMAP image, BOOL autoDestroy, HBITMAP hotImage, BOOL) {
  const BOOL ok = AddImages(image, hotImage, TRUE);
  if (autoDestroy) {
    if (image != nullptr) ::DeleteObject(image);
    if (hotImage != nullptr) ::DeleteObject(hotImage);
  }
  Redraw();
  return ok;
}

BOOL CKxUiBitmapButton::AddIconImages(HICON image, HICON hot, BOOL checked) {
  ClearImages(checked);
  if (image == nullptr) return TRUE;
  const int first = checked ? kChecked : kNormal;
  const HICON sources[2] = {image, hot};
  for (int k = 0; k < 2 && sources[k] != nullptr; ++k) {
    ICONINFO info{};
    // GetIconInfo makes two new bitmaps for the caller, which are deleted at the end of the pass.
    if (!GetIconInfo(sources[k], &info)) return FALSE;
    BITMAP colour{};
    CBitmap::FromHandle(info.hbmColor)->GetBitmap(&colour);
    if (k == 0) {
      m_nImageWidth = int(colour.bmWidth);
      m_nImageHeight = int(colour.bmHeight);
    }
    m_images[first + k].Create(int(colour.bmWidth), int(colour.bmHeight), ColourFlag(colour.bmBitsPixel) | ILC_MASK, 1,
                               0);
    m_images[first + k].Add(sources[k]);
    if (k == 0) {
      // The disabled image comes from the icon drawn over the face brush on
      // a copy of its own colour bitmap.
      CDC dc;
      if (dc.CreateCompatibleDC(nullptr)) {
        CBitmap* old = dc.SelectObject(CBitmap::FromHandle(info.hbmColor));
        // The fill puts the face colour behind the icon. Where the icon leaves the corners clear,
        // CreateMyDisable then finds the face colour there and makes it transparent.
        dc.FillSolidRect(0, 0, int(colour.bmWidth), int(colour.bmHeight), Sys(COLOR_BTNFACE));
        dc.DrawIcon(0, 0, sources[k]);
        // The bitmap has to be out of this DC before the next call, because ReadPixels selects it
        // into a DC of its own.
        dc.SelectObject(old);
        CreateMyDisable(info.hbmColor, checked);
      }
    }
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
  return TRUE;
}

BOOL CKxUiBitmapButton::SetImage(HICON image, BOOL autoDestroy, HICON hotImage) {
  const BOOL ok = AddIconImages(image, hotImage, FALSE);
  if (autoDestroy) {
    if (image != nullptr) DestroyIcon(image);
    if (hotImage != nullptr) DestroyIcon(hotImage);
  }
  Redraw();
  return ok;
}

BOOL CKxUiBitmapButton::SetCheckedImage(HICON image, BOOL autoDestroy, HICON hotImage) {
  const BOOL ok = AddIconImages(image, hotImage, TRUE);
  if (autoDestroy) {
    if (image != nullptr) DestroyIcon(image);
    if (hotImage != nullptr) DestroyIcon(hotImage);
  }
  Redraw();
  return ok;
}

BOOL CKxUiBitmapButton::SetImage(UINT bitmapId, UINT hotBitmapId) {
  // The bitmaps are loaded for this call alone, hence TRUE to have them deleted after copying. A
  // hot id of 0 means no hot image, and an id that cannot be loaded leaves the normal set empty.
  return SetImage(LoadButtonBitmap(bitmapId), TRUE, hotBitmapId != 0 ? LoadButtonBitmap(hotBitmapId) : nullptr, FALSE);
}

BOOL CKxUiBitmapButton::SetCheckedImage(UINT bitmapId, UINT hotBitmapId) {
  return SetCheckedImage(LoadButtonBitmap(bitmapId), TRUE, hotBitmapId != 0 ? LoadButtonBitmap(hotBitmapId) : nullptr, FALSE);
}

BOOL CKxUiBitmapButton::SetImage(const wchar_t* bitmapName) {
  ClearImages(FALSE);
  if (bitmapName != nullptr) {
    if (HBITMAP bm = LoadButtonBitmap(CString(bitmapName))) {
      AddImages(bm, nullptr, FALSE);
      ::DeleteObject(bm);
    }
  }
  Redraw();
  // The result is TRUE even if the name could not be loaded; the button then has no normal image.
  return TRUE;
}

void CKxUiBitmapButton::AutoLoad() {
  if (m_hWnd == nullptr) return;
  CString caption;
  GetWindowText(caption);
  // The caption may carry the image name before a bar: "#5005|Pick" has the bar at 5, which gives
  // the bitmap "#5005" and the text "Pick" as new caption and tooltip. The new caption has lost
  // that bar, so a second call finds nothing to split here.
  const int bar = caption.Find(L'|');
  if (bar < 0) return;
  const CString bitmap = caption.Left(bar);
  const CString text = caption.Mid(bar + 1);
  SetImage(bitmap.GetString());
  SetWindowText(text);
  SetTooltip(text);
}

void CKxUiPickButton::AutoLoad() {
  kxbs::ResourceSwitch resources;
  ClearImages(FALSE);
  // The bitmap belongs to this call, and TRUE lets SetImage delete it. Unlike in the base class
  // the caption is not split: it stays as it is and is also used as the tooltip.
  if (HBITMAP bm = kxbs::ui::LoadModuleBitmap(5005)) SetImage(bm, TRUE, nullptr, FALSE);
  if (m_hWnd != nullptr) {
    CString caption;
    GetWindowText(caption);
    SetTooltip(caption);
  }
}

void CKxUiSelectButton::AutoLoad() {
  kxbs::ResourceSwitch resources;
  ClearImages(FALSE);
  // The same steps as for the pick button, with the bitmap of the dashed frame.
  if (HBITMAP bm = kxbs::ui::LoadModuleBitmap(5006)) SetImage(bm, TRUE, nullptr, FALSE);
  if (m_hWnd != nullptr) {
    CString caption;
    GetWindowText(caption);
    SetTooltip(caption);
  }
}

// --- colours ---

COLORREF CKxUiBitmapButton::TransColorOfCorners(const COLORREF corners[4]) {
  // Picks the corner colour that most other corners share. White, red, white, blue count 1, 0, 1,
  // 0, so white is taken. Only a higher count replaces the choice, so with four different colours
  // the first corner wins.
  int best = 0, bestCount = -1;
  for (int i = 0; i < 4; ++i) {
    int count = 0;
    for (int j = 0; j < 4; ++j) count += (j != i && (corners[j] & 0xFFFFFF) == (corners[i] & 0xFFFFFF)) ? 1 : 0;
    if (count > bestCount) {
      best = i;
      bestCount = count;
    }
  }
  return corners[best] & 0xFFFFFF;
}

COLORREF CKxUiBitmapButton::GetTransColor(HBITMAP bitmap) {
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  if (!ReadPixels(bitmap, w, h, px)) return 0;
  const auto at = [&](int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
  const COLORREF corners[4] = {at(0, 0), at(w - 1, 0), at(0, h - 1), at(w - 1, h - 1)};
  return TransColorOfCorners(corners);
}

COLORREF CKxUiBitmapButton::GetTransColor(CBitmap* bitmap) {
  return bitmap != nullptr ? GetTransColor(HBITMAP(*bitmap)) : 0;
}

COLORREF CKxUiBitmapButton::GetGrayColor(COLORREF colour, COLORREF transparent) {
  if (colour == transparent) return colour;
  // Weighted brightness, then lightened by 17. Pure red gives 7650 / 100 = 76 and ends as 93. The
  // limit of 238 keeps the sum within a byte, as 238 + 17 = 255.
  const int g = (30 * R(colour) + 59 * G(colour) + 11 * B(colour)) / 100;
  const int v = g > 238 ? 255 : g + 17;
  return Rgb(v, v, v);
}

int CKxUiBitmapButton::AdjustChannel(int channel, double factor) {
  int v = 0;
  // Multiplying can never brighten a zero channel, so it is raised by the factor's excess over 1
  // instead: 0 at 1.2 becomes 51. Other values are scaled and rounded: 100 at 1.2 gives 120, and
  // 200 at 1.5 is cut from 300 to 255.
  if (channel == 0 && factor > 1.0) {
    v = int((factor - 1.0) * 255.0 + 0.5);
  } else {
    v = int(channel * factor + 0.5);
  }
  return std::min(v, 255);
}

// Only the cache is refreshed. Buttons already on screen show the new colours at their next paint.
void kxbs::ui::ReloadButtonResources() { Shared().Load(); }

// A percent of 100 means no change, -1 blends halfway to the highlight colour, and other values
// scale the channels. Pixels of the transparent colour are kept; passing 0xFFFFFFFF excludes none,
// since no pixel value built here has its top byte set.
int CKxUiBitmapButton::HighlightRect(CDC* dc, CRect rect, int percent, COLORREF transparent) {
  if (percent == 100 || rect.IsRectEmpty()) return 1;
  if (dc == nullptr) return 0;
  SharedResources& sh = Shared();
  // On a palette display the area is covered with the checkerboard brush, whatever the percent and
  // the pixels below.
  if (sh.bitsPerPixel <= 8) {
    const COLORREF oldText = dc->SetTextColor(sh.face);
    const COLORREF oldBk = dc->SetBkColor(sh.highlight);
    dc->FillRect(rect, &sh.lightBrush);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    return 1;
  }
  const int w = rect.Width(), h = rect.Height();
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return 0;
  CBitmap bitmap;
  if (!bitmap.CreateBitmap(w, h, 1, 32, nullptr)) return 0;
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.BitBlt(0, 0, w, h, dc, rect.left, rect.top, SRCCOPY);
  const std::size_t count = std::size_t(w) * std::size_t(h);
  std::vector<BYTE> bytes(count * 4);
  if (bitmap.GetBitmapBits(DWORD(bytes.size()), bytes.data()) != bytes.size()) {
    mem.SelectObject(old);
    return 0;
  }
  const COLORREF hl = sh.highlight;
  auto changed = [&](std::size_t i) {
    const BYTE* p = &bytes[i * 4];
    // A 32-bit pixel lies in memory as blue, green, red and an unused byte, so red is read from
    // index 2.
    const COLORREF c = Rgb(p[2], p[1], p[0]);
    if (c == transparent) return c;
    if (percent == -1) {
      return Rgb(std::min(255, R(c) + (R(hl) - R(c)) / 2), std::min(255, G(c) + (G(hl) - G(c)) / 2),
                 std::min(255, B(c) + (B(hl) - B(c)) / 2));
    }
    const double f = percent / 100.0;
    return PixelAlpha(c, f, f, f);
  };
  // Written back a run of equal colours at a time.
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      // Colours are computed from the copied bytes and not from the DC, so the fills already made
      // in this loop cannot affect later pixels. An evenly coloured row takes a single fill.
      const COLORREF c = changed(std::size_t(y) * std::size_t(w) + std::size_t(x));
      int end = x + 1;
      while (end < w && changed(std::size_t(y) * std::size_t(w) + std::size_t(end)) == c) ++end;
      mem.FillSolidRect(x, y, end - x, 1, c);
      x = end;
    }
  }
  dc->BitBlt(rect.left, rect.top, w, h, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  return 1;
}

COLORREF CKxUiBitmapButton::PixelAlpha(COLORREF colour, double f0, double f1, double f2) {
  return Rgb(AdjustChannel(R(colour), f0), AdjustChannel(G(colour), f1), AdjustChannel(B(colour), f2));
}

// --- appearance ---

void CKxUiBitmapButton::SetFaceColor(COLORREF colour, BOOL redraw) {
  // The value 0xFFFFFFFF stands for no colour of its own: the background and the focus frame then
  // use the system face colour.
  m_crFace = colour;
  if (redraw) Redraw();
}

// Either way, a font set earlier through WM_SETFONT is forgotten.
void CKxUiBitmapButton::EnableMenuFont(BOOL, BOOL redraw) {
  // The shared menu font holds no font: the default GUI font is drawn either way.
  m_hFont = nullptr;
  if (redraw) Redraw();
}

// Returns the font that was selected before. The caller has to select it back when it has finished
// drawing.
CFont* CKxUiBitmapButton::SelectFont(CDC* dc) {
  if (m_hFont != nullptr) return dc->SelectObject(CFont::FromHandle(m_hFont));
  return static_cast<CFont*>(dc->SelectStockObject(DEFAULT_GUI_FONT));
}

CSize CKxUiBitmapButton::SizeToContent(BOOL calcOnly) {
  CString caption;
  if (m_hWnd != nullptr) GetWindowText(caption);
  CSize text(0, 0);
  if (m_hWnd != nullptr) {
    CClientDC dc(this);
    CFont* old = SelectFont(&dc);
    text = dc.GetTextExtent(caption);
    dc.SelectObject(old);
  }
  // The margins are 10 in both directions, plus 10 between image and text. A 16 x 16 image with a
  // caption of 40 x 13 gives 40 + 16 + 10 + 10 = 76 by 16 + 10 = 26.
  CSize size(text.cx + m_nImageWidth + 10 + (caption.IsEmpty() ? 0 : 10), std::max<int>(m_nImageHeight, text.cy) + 10);
  if (!calcOnly && m_hWnd != nullptr) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

// With a caption the image stands at the left and the text follows: in an item of 100 x 26 a 16 x
// 16 image gets (5, 5, 21, 21) and the text starts at 21, or at 26 if left-aligned. Without a
// caption the image is centred and starts at 42.
CKxUiBitmapButton::Layout CKxUiBitmapButton::CalcLayout(const CRect& item, const CString& caption) const {
  Layout out;
  out.text = item;
  if (m_nImageWidth != 0) {
    CRect slot = item;
    if (!caption.IsEmpty()) {
      out.text.left = item.left + m_nImageWidth + 5;
      slot.left = item.left + 5;
      slot.right = out.text.left;
    }
    const int dx = (slot.Width() - m_nImageWidth) / 2;
    // An image taller than the item starts at its top edge instead of above it.
    const int dy = std::max(0, (item.Height() - m_nImageHeight) / 2);
    out.image = CRect(slot.left + dx, slot.top + dy, slot.right - dx, slot.bottom - dy);
  }
  if (m_nTextAlign == kAlignLeft) out.text.left += 5;
  if (m_nTextAlign == kAlignRight) out.text.right -= 5;
  return out;
}

// --- tooltip ---

void CKxUiBitmapButton::SetTooltip(const wchar_t* text) {
  // Before the button has a window there is nothing to add as a tool (the
  // tooltip refuses it), but the tooltip is still activated or deactivated.
  if (text == nullptr) {
    m_tip.Activate(FALSE);
    return;
  }
  // The button is one tool: a later text replaces the first instead of adding a second entry.
  if (m_tip.GetToolCount() != 0) {
    m_tip.UpdateTipText(text, this);
  } else {
    m_tip.AddTool(this, text);
  }
  m_tip.Activate(TRUE);
}

// --- state ---

void CKxUiBitmapButton::SetPush(BOOL push) {
  m_bPushed = m_bHot = push ? 1 : 0;
  // The lock holds the pushed look against mouse moves and loss of focus. OnLButtonUp releases it.
  if (push) m_bPushLock = 1;
  Redraw();
}

// Sends the parent the same WM_COMMAND a real click would cause. It is sent and not posted, so the
// receiver's handler has finished when this returns.
void CKxUiBitmapButton::ReportClick(CWnd* to, CKxUiBitmapButton* from) {
  if (to == nullptr || from == nullptr || from->m_hWnd == nullptr) return;
  to->SendMessage(WM_COMMAND, MAKEWPARAM(from->GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(from->m_hWnd));
}

void CKxUiBitmapButton::UncheckGroup() {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  CWnd* w = parent->GetNextDlgGroupItem(this, FALSE);
  // The group items form a ring, so the walk ends when it is back at this button. The guard stops
  // it if the ring never returns here. The others are cleared directly, without a click report.
  for (int guard = 0; w != nullptr && w != this && guard < 10000; ++guard) {
    auto* b = DYNAMIC_DOWNCAST(CKxUiBitmapButton, w);
    if (b != nullptr && b->m_bRadio && b->m_bChecked) {
      b->m_bChecked = 0;
      b->Redraw();
    }
    w = parent->GetNextDlgGroupItem(w, FALSE);
  }
}

bool CKxUiBitmapButton::MoveRadio(bool forward) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return false;
  CWnd* w = parent->GetNextDlgGroupItem(this, forward ? FALSE : TRUE);
  for (int guard = 0; w != nullptr && w != this && guard < 10000; ++guard) {
    auto* b = DYNAMIC_DOWNCAST(CKxUiBitmapButton, w);
    if (b != nullptr && b->m_bRadio && b->IsWindowVisible() && b->IsWindowEnabled()) {
      // Reaching a radio button that is already checked ends the move without a change, and the
      // key goes on to the default handling. Hidden, disabled and other controls are passed over.
      if (b->m_bChecked) return false;
      // OnSetCheck checks the button and clears the rest of its group but reports no click, so
      // that follows separately.
      b->SendMessage(BM_SETCHECK, BST_CHECKED);
      b->SetFocus();
      ReportClick(b->GetParent(), b);
      return true;
    }
    w = parent->GetNextDlgGroupItem(w, forward ? FALSE : TRUE);
  }
  return false;
}

// --- drawing ---

void CKxUiBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (dc == nullptr) return;
  CRect item(dis->rcItem);
  const UINT state = dis->itemState;
  m_bFocused = (state & ODS_FOCUS) != 0;
  // OnDrawBorder shrinks this copy by 2 on each side and the focus frame is drawn 2 further in,
  // while the content is laid out in the full item. For 100 x 26 the focus frame is (4, 4, 96,
  // 22).
  CRect r = item;
  OnFillBackground(dc, r);
  OnDrawBorder(dc, r, state);
  OnDraw(dc, item, state);
  if (m_bFocused) OnDrawFocusRect(dc, r);
}

void CKxUiBitmapButton::OnFillBackground(CDC* dc, const CRect& rect) {
  if (m_crFace == 0xFFFFFFFF) {
    dc->FillRect(rect, CBrush::FromHandle(GetSysColorBrush(COLOR_BTNFACE)));
  } else {
    dc->FillSolidRect(rect, m_crFace);
  }
  // Checked: the face lightened halfway to the highlight colour (the
  // checkerboard on a palette display).
  if (m_bChecked && !(m_bPushed && m_bHot)) HighlightRect(dc, rect, -1, 0xFFFFFFFF);
}

void CKxUiBitmapButton::OnDrawBorder(CDC* dc, CRect& rect, UINT itemState) {
  const bool pressed = (m_bPushed && m_bHot) || (itemState & ODS_SELECTED) != 0 || m_bChecked;
  if (m_bWinXPTheme && ((m_bPushed && m_bHot) || m_bCaptured || m_bChecked || m_nBorderStyle != kFlat) &&
      DrawXPTheme(dc, rect, this, itemState)) {
    rect.DeflateRect(2, 2);
    return;
  }
  if (pressed) {
    // Draw3dRect takes the top-left colour first, so dark before light looks sunken. Below, the
    // raised border uses the reverse order.
    dc->Draw3dRect(rect, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT));
    rect.DeflateRect(1, 1);
    if (m_nBorderStyle == kRaised) dc->Draw3dRect(rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DLIGHT));
    rect.DeflateRect(1, 1);
    return;
  }
  // A button that is not raised shows an edge only while hot. The rectangle shrinks by 2 in either
  // case, so the focus frame does not jump.
  if (m_nBorderStyle == kRaised || m_bHot) {
    dc->Draw3dRect(rect, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW));
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    if (m_nBorderStyle == kRaised) dc->Draw3dRect(inner, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW));
  }
  rect.DeflateRect(2, 2);
}

void CKxUiBitmapButton::OnDrawFocusRect(CDC* dc, const CRect& rect) {
  CRect r = rect;
  r.DeflateRect(2, 2);
  const COLORREF face = m_crFace == 0xFFFFFFFF ? Sys(COLOR_BTNFACE) : m_crFace;
  // DrawFocusRect inverts what lies under it. The plain frame in the face colour gives it an even
  // ground where text or image reaches that far.
  dc->Draw3dRect(r, face, face);
  dc->DrawFocusRect(r);
}

void CKxUiBitmapButton::OnDrawText(CDC* dc, const CRect& rect, const CString& text, UINT format) {
  CRect r = rect;
  dc->DrawText(text, r, format);
}

void CKxUiBitmapButton::OnDraw(CDC* dc, const CRect& rect, UINT itemState) {
  CString caption;
  // With an empty caption CalcLayout centres the image, which is how an image-only button gets its
  // look.
  if (!m_bImageOnly && m_hWnd != nullptr) GetWindowText(caption);
  const Layout layout = CalcLayout(rect, caption);
  CFont* oldFont = SelectFont(dc);
  dc->SetBkMode(TRANSPARENT);
  COLORREF textColour = m_crText == 0xFFFFFFFF ? Sys(COLOR_BTNTEXT) : m_crText;
  if (m_bHot && m_crTextHot != 0xFFFFFFFF) textColour = m_crTextHot;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  format |= m_nTextAlign == kAlignLeft ? DT_LEFT : m_nTextAlign == kAlignRight ? DT_RIGHT : DT_CENTER;
  if ((itemState & ODS_DISABLED) != 0) {
    // Disabled text looks engraved: a light copy one pixel down and right comes first, and the
    // grey text is drawn over it.
    CRect shadow = layout.text;
    shadow.OffsetRect(1, 1);
    dc->SetTextColor(Sys(COLOR_BTNHIGHLIGHT));
    OnDrawText(dc, shadow, caption, format);
    textColour = Sys(COLOR_GRAYTEXT);
  }
  // OnSize asks for this check, but it needs the font selected in a DC. The caption becomes the
  // tooltip only if it is wider than its space and so is cut off with an ellipsis.
  if (m_bTipPending) {
    const CSize extent = dc->GetTextExtent(caption);
    SetTooltip(extent.cx > layout.text.Width() ? caption.GetString() : nullptr);
    m_bTipPending = 0;
  }
  dc->SetTextColor(textColour);
  OnDrawText(dc, layout.text, caption, format);
  if (m_nImageWidth != 0) {
    const bool disabled = (itemState & ODS_DISABLED) != 0;
    auto pick = [&](int base) -> CImageList* {
      if (disabled && m_images[base + 2].GetImageCount() > 0) return &m_images[base + 2];
      if (m_bHot && m_images[base + 1].GetImageCount() > 0) return &m_images[base + 1];
      return &m_images[base];
    };
    // A checked button without checked images uses the normal set. Within a set, disabled goes
    // before hot, and a missing image falls back to the next choice.
    CImageList* list = pick(kChecked);
    if (!(m_bChecked && list->GetImageCount() > 0)) list = pick(kNormal);
    if (list->GetImageCount() > 0) list->Draw(dc, 0, layout.image.TopLeft(), ILD_NORMAL);
  }
  dc->SelectObject(oldFont);
}

// --- input ---

BOOL CKxUiBitmapButton::PreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr) return FALSE;
  if (m_tip.GetSafeHwnd() != nullptr &&
      (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP)) {
    m_tip.RelayEvent(pMsg);
  }
  if (pMsg->message == WM_KEYDOWN) {
    CWnd* parent = GetParent();
    // Enter clicks this button. Returning TRUE ends the handling of the key, so the dialog does
    // not press its default button as well.
    if (pMsg->wParam == VK_RETURN && parent != nullptr) {
      ReportClick(parent, this);
      return TRUE;
    }
    // Only the automatic kinds change their state here, as in OnLButtonUp. The check box is
    // toggled before the report, so the parent's handler reads the new state.
    if (m_bAutoCheck && parent != nullptr) {
      if (m_bCheckBox && pMsg->wParam == VK_SPACE) {
        m_bChecked = m_bChecked ? 0 : 1;
        Redraw();
        ReportClick(parent, this);
        return TRUE;
      }
      if (m_bRadio) {
        const WPARAM k = pMsg->wParam;
        if (k == VK_RIGHT || k == VK_DOWN || k == VK_LEFT || k == VK_UP) {
          if (MoveRadio(k == VK_RIGHT || k == VK_DOWN)) return TRUE;
        }
      }
    }
  }
  return CButton::PreTranslateMessage(pMsg);
}

// The two check messages are answered from m_bChecked, since the window is now a plain owner-drawn
// button to Windows and keeps no check state.
BEGIN_MESSAGE_MAP(CKxUiBitmapButton, CButton)
ON_WM_GETDLGCODE()
ON_WM_ERASEBKGND()
ON_WM_CANCELMODE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_ENABLE()
ON_WM_SIZE()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_MOVE()
ON_MESSAGE(WM_SETFONT, &CKxUiBitmapButton::OnSetFont)
ON_MESSAGE(WM_GETFONT, &CKxUiBitmapButton::OnGetFont)
ON_MESSAGE(BM_GETCHECK, &CKxUiBitmapButton::OnGetCheck)
ON_MESSAGE(BM_SETCHECK, &CKxUiBitmapButton::OnSetCheck)
END_MESSAGE_MAP()

UINT CKxUiBitmapButton::OnGetDlgCode() { return m_bRadio ? DLGC_RADIOBUTTON : DLGC_BUTTON; }

// DrawItem fills the whole rectangle itself, so erasing first would only cause flicker.
BOOL CKxUiBitmapButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CKxUiBitmapButton::OnCancelMode() {
  CButton::OnCancelMode();
  if (m_bCaptured || CWnd::GetCapture() == this) {
    ReleaseCapture();
    // With these flags cleared, a later release of the mouse button does not count as a click.
    m_bPushed = m_bClickedInside = m_bHot = m_bCaptured = 0;
  }
  KillTimer(kRepeatTimer);
  Redraw();
}

void CKxUiBitmapButton::OnMouseMove(UINT flags, CPoint point) {
  // After a press the first move leaves the tooltip hidden; the next one activates it again.
  if (!m_bTipSuppressed && m_tip.GetSafeHwnd() != nullptr) m_tip.Activate(TRUE);
  m_bTipSuppressed = 0;
  if (m_bPushLock) return;
  const bool lDown = (flags & MK_LBUTTON) != 0;
  if (lDown || m_nBorderStyle == kFlat || m_bWinXPTheme) {
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(point)) {
      m_bHot = 1;
      // Dragging back in presses the button again, but only if the press began on it.
      if (lDown && !m_bPushed && m_bClickedInside) m_bPushed = 1;
      // The capture is taken while merely hovering too: without it no move would arrive from
      // outside, and the hot look would stay after the pointer has left.
      if (CWnd::GetCapture() != this) {
        SetCapture();
        m_bCaptured = 1;
      }
    } else {
      if (lDown) {
        // The capture and the hot flag are kept, so the press can resume if the pointer comes
        // back.
        m_bPushed = 0;
      } else {
        m_bHot = 0;
        if (CWnd::GetCapture() == this && flags == 0) {
          ReleaseCapture();
          m_bCaptured = 0;
        }
      }
    }
    Redraw();
  }
  CButton::OnMouseMove(flags, point);
}

void CKxUiBitmapButton::OnLButtonDown(UINT flags, CPoint point) {
  m_bPushed = m_bClickedInside = m_bHot = 1;
  // With the capture, the release arrives even if the pointer has left the button by then.
  SetCapture();
  m_bCaptured = 1;
  if (m_nRepeat > 0) SetTimer(kRepeatTimer, UINT(m_nRepeat));
  if (m_tip.GetSafeHwnd() != nullptr) {
    // The current tip is hidden: deactivated and its text set again.
    m_tip.Activate(FALSE);
    if (m_tip.GetToolCount() != 0) {
      CString tipText;
      m_tip.GetText(tipText, this);
      m_tip.UpdateTipText(tipText.GetString(), this);
    }
    m_bTipSuppressed = 1;
  }
  Redraw();
  CButton::OnLButtonDown(flags, point);
}

void CKxUiBitmapButton::OnLButtonUp(UINT flags, CPoint point) {
  m_bPushLock = 0;
  // A release outside is no click, because OnMouseMove has cleared m_bPushed on the way out. The
  // flags are read here before the next line resets them.
  const bool click = m_bPushed && m_bClickedInside && m_bHot;
  m_bPushed = m_bClickedInside = m_bHot = 0;
  // The state changes before the base handler runs, so a click handler called from there already
  // sees the new check state.
  if (click && m_bAutoCheck) {
    if (m_bCheckBox) {
      m_bChecked = m_bChecked ? 0 : 1;
    } else if (m_bRadio && !m_bChecked) {
      UncheckGroup();
      m_bChecked = 1;
    }
  }
  Redraw();
  CButton::OnLButtonUp(flags, point);
  // Tested again, since the base handler may have released the capture already.
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_bCaptured = 0;
  KillTimer(kRepeatTimer);
}

void CKxUiBitmapButton::OnLButtonDblClk(UINT, CPoint) {
  // Windows sends this in place of the second press. With the flags set, the release that follows
  // also counts as a click in OnLButtonUp.
  m_bPushed = m_bClickedInside = m_bHot = 1;
  Redraw();
  CWnd* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
  ReportClick(owner, this);
}

void CKxUiBitmapButton::OnTimer(UINT_PTR id) {
  // A held button repeats its click only while the pointer is over it; outside, m_bPushed is 0 and
  // the ticks pass without a report.
  if (id == kRepeatTimer && m_bPushed && m_bHot) ReportClick(GetParent(), this);
  CButton::OnTimer(id);
}

void CKxUiBitmapButton::OnKillFocus(CWnd* newFocus) {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_bCaptured = 0;
  if (!m_bPushLock) m_bPushed = m_bClickedInside = m_bHot = 0;
  Redraw();
  CButton::OnKillFocus(newFocus);
}

void CKxUiBitmapButton::OnEnable(BOOL enable) {
  if (!enable) {
    m_bPushed = m_bClickedInside = m_bHot = 0;
    if (CWnd::GetCapture() == this) ReleaseCapture();
    m_bCaptured = 0;
  }
  CButton::OnEnable(enable);
}

void CKxUiBitmapButton::OnSize(UINT type, int cx, int cy) {
  // The text is measured at the next paint, when OnDraw has a DC with the right font.
  m_bTipPending = m_bFullTextTip;
  CButton::OnSize(type, cx, cy);
}

BOOL CKxUiBitmapButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // The button's own cursor applies inside the client area. TRUE stops further handling, which
  // would set another cursor.
  if (m_hCursor != nullptr) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(cursor)) {
      ::SetCursor(reinterpret_cast<HCURSOR>(m_hCursor));
      return TRUE;
    }
  }
  return CButton::OnSetCursor(wnd, hitTest, message);
}

void CKxUiBitmapButton::OnMove(int x, int y) {
  Redraw();
  CButton::OnMove(x, y);
}

LRESULT CKxUiBitmapButton::OnSetFont(WPARAM font, LPARAM redraw) {
  // Only the handle is stored and this class does not delete it, so the sender must keep the font
  // alive while the button uses it.
  m_hFont = reinterpret_cast<HFONT>(font);
  if (redraw) Redraw();
  return 0;
}

LRESULT CKxUiBitmapButton::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

LRESULT CKxUiBitmapButton::OnGetCheck(WPARAM, LPARAM) { return (m_bCheckBox || m_bRadio) ? m_bChecked : 0; }

LRESULT CKxUiBitmapButton::OnSetCheck(WPARAM state, LPARAM) {
  const int want = int(state);
  // An unchanged state causes no redraw and leaves the group alone. Push buttons ignore the
  // message.
  if ((m_bCheckBox || m_bRadio) && want != m_bChecked) {
    m_bChecked = want;
    if (m_bRadio) UncheckGroup();
    Redraw();
  }
  return 0;
}
