// The recorded form of drawing: a picture is a list of GdiOp, one per
// drawing call, in device coordinates (pixels of the picture). The list is
// the test oracle; WritePicturePng renders it through cairo.
//
// Windows paint into pictures in two ways:
//  - UpdateWindow / RedrawWindow / CPaintDC / CClientDC outside of a
//    render draw into the window's own screen picture (WindowPicture): a
//    paint starts it afresh, a client DC adds to it;
//  - RenderWindow paints a window and all its visible descendants into one
//    new picture the size of the window (frame included): parents before
//    children, each clipped to its parent, background erased, then
//    WM_ERASEBKGND and WM_PAINT; built-in controls draw their standard look.
#pragma once

#include <mfc/GdiTypes.h>
#include <mfc/Geometry.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kxp {

enum class GdiCall {
  kLine,        // pts: polyline (MoveTo/LineTo gives two points)
  kPolygon,     // pts: closed, filled with the brush, outlined with the pen
  kRectangle,   // rect: outlined with the pen, filled with the brush
  kRoundRect,   // rect, corner size in pts[0]
  kEllipse,     // rect
  kFillRect,    // rect filled with fillColor (FillRect, FillSolidRect, PatBlt)
  kFrameRect,   // rect framed one pixel wide with fillColor
  kInvertRect,  // rect
  kEdge,        // rect, flags = edge | (border flags << 16)
  kFrameControl,  // rect, flags = type | (state << 16)
  kFocusRect,   // rect
  kPixel,       // pts[0] in fillColor
  kText,        // TextOut/ExtTextOut: pts[0] the reference point, text, rect (opaque/clip box with flags)
  kDrawText,    // DrawText: rect, flags = format; lines/lineOrigins: what was laid out
  kBlt,         // BitBlt/StretchBlt: rect the destination, srcRect in the source picture, source the picture
};

struct GdiFontSpec {
  int height = 11;  // character height in pixels
  int width = 0;    // lfWidth (0: natural)
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::wstring face = L"MS Shell Dlg";
  int charSet = DEFAULT_CHARSET;  // lfCharSet
  int escapement = 0;             // lfEscapement, tenths of a degree
};

struct GdiPicture;

struct GdiOp {
  GdiCall call = GdiCall::kLine;
  CRect rect;
  std::vector<CPoint> pts;
  std::wstring text;
  std::vector<std::wstring> lines;  // kDrawText: each laid-out line
  std::vector<CPoint> lineOrigins;  // kDrawText: top-left of each line
  UINT flags = 0;
  // Attributes current at the call.
  bool hasPen = true;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  COLORREF penColor = 0;
  bool hasBrush = true;
  COLORREF brushColor = 0xFFFFFF;
  COLORREF fillColor = 0;
  // A pattern brush (kFillRect, kRectangle, kRoundRect, kEllipse, kPolygon
  // fills): an 8x8 tile repeated from the device origin, row by row.
  // Monochrome tiles hold 0/1 bits drawn in textColor (0) and bkColor (1);
  // colour tiles hold 0x00RRGGBB.
  bool brushPattern = false;
  bool brushPatternMono = false;
  std::array<uint32_t, 64> brushTile{};
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  GdiFontSpec font;
  CRect clip;  // device clip box; empty rect with hasClip = nothing visible
  bool hasClip = false;
  // kBlt.
  CRect srcRect;
  std::shared_ptr<const GdiPicture> source;
  DWORD rop = 0;
  // kBlt of a masked image (an icon, an image list with a mask): one byte a
  // pixel of the whole source picture, row by row; non-zero pixels are
  // transparent and leave the destination as it was. Null: opaque.
  std::shared_ptr<const std::vector<uint8_t>> sourceMask;
  // The window that drew it (null for memory pictures).
  HWND hwnd = nullptr;
};

struct GdiPicture {
  int width = 1;
  int height = 1;
  COLORREF background = 0xFFFFFF;
  std::vector<GdiOp> ops;
};

// The window's screen picture (null when it never drew).
std::shared_ptr<GdiPicture> WindowPicture(HWND hwnd);
// Paints a window and its visible descendants into a new picture.
std::shared_ptr<GdiPicture> RenderWindow(HWND hwnd);
// Renders a picture to a PNG file; false (and no file) when it cannot.
bool WritePicturePng(const GdiPicture& picture, const std::wstring& path);
// The picture's pixels, row by row, as 0x00RRGGBB; empty when it cannot be
// rendered.
std::vector<uint32_t> RasterizePicture(const GdiPicture& picture);
// RenderWindow + WritePicturePng.
bool RenderWindowToPng(HWND hwnd, const std::wstring& path);

// Font model used by the DCs.
GdiFontSpec FontSpecOf(HFONT font);  // the default GUI font for null/unknown
TEXTMETRIC MetricsOf(const GdiFontSpec& font);
int TextWidth(const GdiFontSpec& font, const std::wstring& text);

}  // namespace kxp
