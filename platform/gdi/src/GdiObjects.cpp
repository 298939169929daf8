// Drawing objects, stock objects, system colours and metrics.
#include "GdiInternal.h"

#include <gdi/SystemColors.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace kxp {
namespace {

// Keeps the drawing objects behind GDI handles, with the functions and C++ methods that create,
// query and delete them, plus fixed system colours and metrics. A handle is the address of a heap
// record, and it counts as valid while that address is in the live set, so code looks it up with
// FindGdiObject before reading the record. Creation code fills a record and hands it to
// NewGdiObject; the class methods then Attach the handle, which registers the C++ object as its
// owner. FromHandle answers with that owner, or else with a cached wrapper that does not own the
// handle.
struct ObjectTable {
  std::set<GdiObjectData*> live;
  std::map<HGDIOBJ, CGdiObject*> owners;                    // C++ objects that own a handle
  std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> wrappers;  // FromHandle wrappers
};
// Never destroyed: GDI objects held in other libraries' statics are deleted
// during exit, after a table of static duration would already be gone.
ObjectTable& T() {
  static ObjectTable* t = new ObjectTable();
  return *t;
}

LOGFONT MakeLogFont(int height, int weight, const wchar_t* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copying one character less than the array holds leaves the last one zero, so a long face name
  // is cut but still terminated.
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// The classic scheme.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(212, 208, 200)};

// Built on the first call of S(). Its records carry the stock flag, which makes DeleteGdiObject
// refuse them, so these handles stay valid until the program ends. Slots not filled here stay
// null, and GetStockObject passes that null on.
struct Stock {
  HGDIOBJ objects[18] = {};
  HGDIOBJ sysBrushes[31] = {};
  Stock() {
    auto brush = [](COLORREF c, int style) {
      GdiObjectData d;
      d.kind = GdiKind::kBrush;
      d.stock = true;
      d.style = style;
      d.color = c;
      return NewGdiObject(d);
    };
    auto pen = [](COLORREF c, int style) {
      GdiObjectData d;
      d.kind = GdiKind::kPen;
      d.stock = true;
      d.style = style;
      d.color = c;
      return NewGdiObject(d);
    };
    auto font = [](LOGFONT lf) {
      GdiObjectData d;
      d.kind = GdiKind::kFont;
      d.stock = true;
      d.lf = lf;
      return NewGdiObject(d);
    };
    objects[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
    objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
    objects[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
    objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
    objects[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
    objects[NULL_BRUSH] = brush(0, BS_NULL);
    objects[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
    objects[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
    objects[NULL_PEN] = pen(0, PS_NULL);
    objects[SYSTEM_FONT] = font(MakeLogFont(-13, FW_BOLD, L"System"));
    objects[DEFAULT_GUI_FONT] = font(MakeLogFont(-11, FW_NORMAL, L"MS Shell Dlg"));
    for (int i = 0; i < 31; ++i) sysBrushes[i] = brush(kSysColors[i], BS_SOLID);
    GdiObjectData bmp;
    bmp.kind = GdiKind::kBitmap;
    bmp.stock = true;
    bmp.picture = std::make_shared<GdiPicture>();
    objects[15] = NewGdiObject(bmp);  // the 1x1 bitmap of a new memory DC
  }
};
Stock& S() {
  static Stock s;
  return s;
}

// Picks the class that matches the record's kind, so a caller of FromHandle may cast the result to
// CPen, CBrush and so on.
std::unique_ptr<CGdiObject> MakeWrapper(GdiKind kind) {
  switch (kind) {
    case GdiKind::kPen: return std::make_unique<CPen>();
    case GdiKind::kBrush: return std::make_unique<CBrush>();
    case GdiKind::kFont: return std::make_unique<CFont>();
    case GdiKind::kBitmap: return std::make_unique<CBitmap>();
    case GdiKind::kRgn: return std::make_unique<CRgn>();
  }
  return std::make_unique<CGdiObject>();
}

}  // namespace

// The pointer is only compared with the live set, not dereferenced, so a null, foreign or already
// deleted handle can be looked up without touching its memory.
GdiObjectData* FindGdiObject(HGDIOBJ h) {
  auto* d = static_cast<GdiObjectData*>(h);
  return T().live.count(d) ? d : nullptr;
}

// Moves the record to the heap, where it stays until DeleteGdiObject frees it; the caller gets the
// address as the handle.
HGDIOBJ NewGdiObject(GdiObjectData data) {
  auto* d = new GdiObjectData(std::move(data));
  T().live.insert(d);
  return d;
}

bool DeleteGdiObject(HGDIOBJ h) {
  GdiObjectData* d = FindGdiObject(h);
  if (!d || d->stock) return false;
  T().live.erase(d);
  // Both map entries must go with the record: a later allocation may reuse the address, and an old
  // entry would then answer for the new object.
  T().owners.erase(h);
  auto it = T().wrappers.find(h);
  if (it != T().wrappers.end()) {
    // Cleared before the erase destroys the wrapper, so its destructor sees no handle while this
    // deletion is still under way.
    it->second->m_hObject = nullptr;
    T().wrappers.erase(it);
  }
  delete d;
  return true;
}

// The way to slot 15, for which GetStockObject answers null.
HGDIOBJ StockBitmap() { return S().objects[15]; }

}  // namespace kxp

using kxp::FindGdiObject;
using kxp::GdiKind;
using kxp::GdiObjectData;

// ---- System colours and metrics ------------------------------------------

DWORD GetSysColor(int nIndex) { return nIndex >= 0 && nIndex < 31 ? kxp::kSysColors[nIndex] : 0; }

// Hands out the shared stock brush of the colour, so callers do not own it and DeleteObject on it
// returns FALSE. An index outside 0 to 30 gives null.
HBRUSH GetSysColorBrush(int nIndex) {
  return nIndex >= 0 && nIndex < 31 ? static_cast<HBRUSH>(kxp::S().sysBrushes[nIndex]) : nullptr;
}

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    // Gives 1022; the 18 matches the SM_CYCAPTION value below, so the two should change together.
    case SM_CYFULLSCREEN: return 1080 - 40 - 18;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
  if (uiAction != SPI_GETNONCLIENTMETRICS || pvParam == nullptr) return FALSE;
  auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
  // Both structure sizes are accepted, without and with the final iPaddedBorderWidth field, but
  // cbSize must agree with uiParam. On a mismatch nothing is written.
  if ((uiParam != 500 && uiParam != 504) || m->cbSize != uiParam) return FALSE;
  LOGFONTW gui{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  // The caption font is the GUI font in bold; the small caption, menu, status and message fonts
  // use it unchanged.
  LOGFONTW bold = gui;
  bold.lfWeight = FW_BOLD;
  m->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
  m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  m->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  m->lfCaptionFont = bold;
  m->iSmCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  m->iSmCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  m->lfSmCaptionFont = gui;
  m->iMenuWidth = GetSystemMetrics(SM_CYMENU);
  m->iMenuHeight = GetSystemMetrics(SM_CYMENU);
  m->lfMenuFont = gui;
  m->lfStatusFont = gui;
  m->lfMessageFont = gui;
  // The 500-byte form ends before this field, so writing it there would run past the caller's
  // structure.
  if (uiParam == 504) m->iPaddedBorderWidth = 0;
  return TRUE;
}

// ---- Object functions -------------------------------------------------------

HGDIOBJ GetStockObject(int nIndex) {
  if (nIndex < 0 || nIndex >= 18) return nullptr;
  // Slot 15 holds the bitmap for new memory DCs and is kept from callers here; StockBitmap returns
  // it.
  return nIndex == 15 ? nullptr : kxp::S().objects[nIndex];
}

BOOL DeleteObject(HGDIOBJ hObject) { return kxp::DeleteGdiObject(hObject) ? TRUE : FALSE; }

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  // Relies on the pen styles being consecutive numbers from PS_SOLID to PS_INSIDEFRAME.
  if (nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME) return nullptr;
  GdiObjectData d;
  d.kind = GdiKind::kPen;
  d.style = nPenStyle;
  // Widths of zero or less become one, so a stored pen is at least one unit wide.
  d.width = nWidth < 1 ? 1 : nWidth;
  // Keeps the three colour bytes and drops the top byte: 0x02FFFFFF is stored as 0xFFFFFF.
  d.color = crColor & 0xFFFFFF;
  return static_cast<HPEN>(kxp::NewGdiObject(d));
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  GdiObjectData d;
  d.kind = GdiKind::kBrush;
  d.style = BS_SOLID;
  d.color = crColor & 0xFFFFFF;
  return static_cast<HBRUSH>(kxp::NewGdiObject(d));
}

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (!lpLogFont) return nullptr;
  GdiObjectData d;
  d.kind = GdiKind::kFont;
  d.lf = *lpLogFont;
  // The caller's array may be filled to its last character; ending it here lets later readers
  // treat the name as a terminated string.
  d.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(kxp::NewGdiObject(d));
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  GdiObjectData d;
  d.kind = GdiKind::kRgn;
  // Corners may come in any order: (10, 8, 2, 3) is stored as (2, 3, 10, 8), so the box never has
  // a negative width or height.
  d.rgn = CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  return static_cast<HRGN>(kxp::NewGdiObject(d));
}

// Follows one pattern for pens, brushes, fonts and bitmaps: a null buffer asks for the size
// needed, a count below that size returns 0 with nothing written, and otherwise the structure is
// filled and its size returned. Regions and unknown handles give 0.
int GetObject(HGDIOBJ h, int nCount, LPVOID lpObject) {
  GdiObjectData* d = FindGdiObject(h);
  if (!d) return 0;
  switch (d->kind) {
    case GdiKind::kPen:
      if (!lpObject) return sizeof(LOGPEN);
      if (nCount < int(sizeof(LOGPEN))) return 0;
      *static_cast<LOGPEN*>(lpObject) = LOGPEN{UINT(d->style), POINT{d->width, 0}, d->color};
      return sizeof(LOGPEN);
    case GdiKind::kBrush:
      if (!lpObject) return sizeof(LOGBRUSH);
      if (nCount < int(sizeof(LOGBRUSH))) return 0;
      *static_cast<LOGBRUSH*>(lpObject) = LOGBRUSH{UINT(d->style), d->color, ULONG_PTR(d->hatch)};
      return sizeof(LOGBRUSH);
    case GdiKind::kFont:
      if (!lpObject) return sizeof(LOGFONT);
      if (nCount < int(sizeof(LOGFONT))) return 0;
      *static_cast<LOGFONT*>(lpObject) = d->lf;
      return sizeof(LOGFONT);
    case GdiKind::kBitmap: {
      if (!lpObject) return sizeof(BITMAP);
      if (nCount < int(sizeof(BITMAP))) return 0;
      BITMAP b{};
      b.bmWidth = d->picture->width;
      b.bmHeight = d->picture->height;
      // Four bytes for each pixel, in step with the 32 bits reported below: a width of 10 gives
      // 40.
      b.bmWidthBytes = d->picture->width * 4;
      b.bmPlanes = 1;
      b.bmBitsPixel = 32;
      *static_cast<BITMAP*>(lpObject) = b;
      return sizeof(BITMAP);
    }
    case GdiKind::kRgn: return 0;
  }
  return 0;
}

// ---- CGdiObject family --------------------------------------------------------

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // An object that already holds a handle refuses another, since overwriting the first would lose
  // track of it. Detach or DeleteObject has to come before a second Attach.
  if (!hObject || m_hObject) return FALSE;
  if (!FindGdiObject(hObject)) return FALSE;
  m_hObject = hObject;
  // An object that merely wraps a handle is not entered, so FromHandle does not take it for the
  // owner.
  if (!m_bWrapsOnly) kxp::T().owners[hObject] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto it = kxp::T().owners.find(h);
    // The same handle may since have been attached to another object, which then replaced this one
    // in the map; that newer entry must survive.
    if (it != kxp::T().owners.end() && it->second == this) kxp::T().owners.erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject || m_bWrapsOnly) return FALSE;
  // Detaching first removes the owner entry and empties this object before the record goes. The
  // object therefore ends up empty even if the deletion is refused, as for an attached stock
  // handle.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  if (!h || m_hObject) return FALSE;
  // Set directly instead of through Attach, so no owner entry is made and FromHandle on this
  // handle does not return this object.
  m_hObject = h;  // stock: never deleted
  m_bWrapsOnly = true;
  return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  GdiObjectData* d = FindGdiObject(h);
  if (!d) return nullptr;
  auto& t = kxp::T();
  if (auto it = t.owners.find(h); it != t.owners.end()) return it->second;
  // Creates an empty slot on the first request, filled just below. Later calls return the same
  // pointer, which stays good until DeleteGdiObject drops the wrapper, so callers must not delete
  // it.
  auto& w = t.wrappers[h];
  if (!w) {
    w = kxp::MakeWrapper(d->kind);
    w->m_bWrapsOnly = true;
    w->m_hObject = h;
  }
  return w.get();
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
  if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS) return FALSE;
  GdiObjectData d;
  d.kind = GdiKind::kBrush;
  d.style = BS_HATCHED;
  d.hatch = nIndex;
  d.color = crColor & 0xFFFFFF;
  return Attach(kxp::NewGdiObject(d));
}

// Unlike GetSysColorBrush, this makes a separate brush that belongs to this object and can be
// deleted.
BOOL CBrush::CreateSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex >= 31) return FALSE;
  return CreateSolidBrush(GetSysColor(nIndex));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  if (lpszFacename) wcsncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*) {
  LOGFONT lf{};
  // The size is in tenths of a point, at a fixed 96 pixels per inch: 90 gives 90 * 96 / 720 = 12,
  // stored as -12. The minus sign asks for character height rather than cell height. The DC
  // argument is not used.
  lf.lfHeight = -MulDiv(nPointSize, 96, 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (lpszFaceName) wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) {
  // Guarantees positive dimensions, which the modulo in CreatePatternBrush and the row loops
  // depend on, and caps each side at 16384.
  if (nWidth <= 0 || nHeight <= 0 || nWidth > 16384 || nHeight > 16384) return FALSE;
  GdiObjectData d;
  d.kind = GdiKind::kBitmap;
  d.picture = std::make_shared<kxp::GdiPicture>();
  d.picture->width = nWidth;
  d.picture->height = nHeight;
  d.picture->background = 0;  // a new bitmap is black
  return Attach(kxp::NewGdiObject(d));
}

// Starts from the black bitmap that CreateCompatibleBitmap attaches, then adds one-bit data both
// as raw rows, for GetBitmapBits and pattern brushes, and as fills recorded in the picture.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitcount, const void* lpBits) {
  if (!CreateCompatibleBitmap(nullptr, nWidth, nHeight)) return FALSE;
  if (nBitcount != 1 || !lpBits) return TRUE;
  GdiObjectData* d = FindGdiObject(m_hObject);
  // Rows are padded to whole 16-bit words: a width of 10 takes 2 bytes, a width of 17 takes 4.
  const int stride = (nWidth + 15) / 16 * 2;
  const auto* bits = static_cast<const uint8_t*>(lpBits);
  d->monoStride = stride;
  // Reads stride * nHeight bytes, so the caller's buffer must hold that many; it is copied and may
  // be released afterwards.
  d->monoBits.assign(bits, bits + size_t(stride) * size_t(nHeight));
  // The picture shows the white (1) pixels over the black background, one
  // run of set bits per fill.
  for (int y = 0; y < nHeight; ++y) {
    int x = 0;
    while (x < nWidth) {
      // Pixel 10, for example, is in byte 1 of the row, shifted right by 7 - 2 = 5.
      auto set = [&](int px) { return (d->monoBits[size_t(y) * size_t(stride) + size_t(px / 8)] >> (7 - px % 8)) & 1; };
      if (!set(x)) { ++x; continue; }
      // Ends up one past the run: a row of 01110000 gives x = 1 and end = 4, hence a single fill
      // three pixels wide.
      int end = x;
      while (end < nWidth && set(end)) ++end;
      kxp::GdiOp op;
      op.call = kxp::GdiCall::kFillRect;
      op.rect = CRect(x, y, end, y + 1);
      op.fillColor = 0xFFFFFF;
      d->picture->ops.push_back(std::move(op));
      x = end;
    }
  }
  return TRUE;
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  GdiObjectData* d = FindGdiObject(m_hObject);
  if (!d || d->kind != GdiKind::kBitmap || !d->picture || !lpBits) return 0;
  // One-bit bitmaps return their stored rows, one bit a pixel, rather than a raster of the
  // picture.
  if (!d->monoBits.empty()) {
    const size_t n = std::min(size_t(dwCount), d->monoBits.size());
    std::memcpy(lpBits, d->monoBits.data(), n);
    return DWORD(n);
  }
  std::vector<uint32_t> px = kxp::RasterizePicture(*d->picture);
  if (px.empty()) return 0;
  // A smaller count copies just the leading bytes and a larger one stops at the end of the pixels;
  // the return value says how many were written.
  const size_t n = std::min(size_t(dwCount), px.size() * 4);
  std::vector<uint8_t> bytes(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    // Written blue, green, red, zero: a raster value of 0x00FF8000 becomes the bytes 00, 80, FF,
    // 00.
    bytes[i * 4] = uint8_t(px[i] & 0xFF);
    bytes[i * 4 + 1] = uint8_t((px[i] >> 8) & 0xFF);
    bytes[i * 4 + 2] = uint8_t((px[i] >> 16) & 0xFF);
    bytes[i * 4 + 3] = 0;
  }
  std::memcpy(lpBits, bytes.data(), n);
  return DWORD(n);
}

// Copies an 8x8 tile out of the bitmap, so the brush does not depend on the bitmap afterwards.
// Smaller bitmaps repeat to fill the tile, and larger ones contribute their top left corner.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  GdiObjectData* b = FindGdiObject(hbm);
  if (!b || b->kind != GdiKind::kBitmap || !b->picture) return nullptr;
  GdiObjectData d;
  d.kind = GdiKind::kBrush;
  d.style = BS_PATTERN;
  const int w = b->picture->width, h = b->picture->height;
  if (!b->monoBits.empty()) {
    // Marks the tile entries as plain bits, 0 or 1, where the other branch stores raster colours.
    d.tileMono = true;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // With a width of 3, tile column 7 reads bitmap column 1.
        const int sx = x % w, sy = y % h;
        d.tile[size_t(y * 8 + x)] = (b->monoBits[size_t(sy) * size_t(b->monoStride) + size_t(sx / 8)] >> (7 - sx % 8)) & 1;
      }
  } else {
    std::vector<uint32_t> px = kxp::RasterizePicture(*b->picture);
    if (px.empty()) return nullptr;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) d.tile[size_t(y * 8 + x)] = px[size_t(y % h) * size_t(w) + size_t(x % w)];
  }
  return static_cast<HBRUSH>(kxp::NewGdiObject(d));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}

CSize CBitmap::GetBitmapDimension() const {
  GdiObjectData* d = FindGdiObject(m_hObject);
  return d && d->kind == GdiKind::kBitmap ? CSize(d->picture->width, d->picture->height) : CSize();
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE; }

int CRgn::GetRgnBox(LPRECT lpRect) const {
  GdiObjectData* d = FindGdiObject(m_hObject);
  if (!d || d->kind != GdiKind::kRgn) return RGN_ERROR;
  if (lpRect) *lpRect = d->rgn;
  // A box without area counts as empty, and its coordinates are still copied out above.
  return d->rgn.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CRgn::PtInRegion(POINT point) const {
  GdiObjectData* d = FindGdiObject(m_hObject);
  return d && d->kind == GdiKind::kRgn && d->rgn.PtInRect(point);
}

// Changes the box inside the existing record, so the handle stays the same and other holders of it
// see the new box. Without a live region it does nothing.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  GdiObjectData* d = FindGdiObject(m_hObject);
  if (d && d->kind == GdiKind::kRgn)
    d->rgn = CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  // The product of two ints always fits in 64 bits, so only the final quotient needs a range
  // check.
  long long p = static_cast<long long>(nNumber) * nNumerator;
  long long q = nDenominator;
  // Rounds half away from zero, as the platform function does.
  long long r = (p >= 0) == (q > 0) ? (std::llabs(p) + std::llabs(q) / 2) / std::llabs(q)
                                    : -((std::llabs(p) + std::llabs(q) / 2) / std::llabs(q));
  // A result too large for int gives -1, as a zero denominator does; since -1 can also be a true
  // quotient, callers cannot tell these apart by value.
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return int(r);
}
