// Internal tables of the drawing layer: object and DC records behind the
// handles, shared by the object, DC, paint and render sources.
#pragma once

#include <gdi/DC.h>
#include <gdi/Recording.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kxp {

enum class GdiKind { kPen, kBrush, kFont, kBitmap, kRgn };

struct GdiObjectData {
  GdiKind kind = GdiKind::kPen;
  bool stock = false;
  int style = 0;  // pen style / brush style
  int width = 1;  // pen width
  int hatch = 0;
  COLORREF color = 0;
  LOGFONT lf{};
  std::shared_ptr<GdiPicture> picture;  // bitmap
  // A one-bit bitmap made from bits: its rows, each `monoStride` bytes
  // (word aligned), the leftmost pixel in the highest bit.
  std::vector<uint8_t> monoBits;
  int monoStride = 0;
  // A pattern brush: its 8x8 tile (see GdiOp::brushTile).
  bool tileMono = false;
  std::array<uint32_t, 64> tile{};
  CRect rgn;                            // region box
};

// The record behind a live handle of the given kind (any kind when the
// kind is not given); null for an unknown or deleted handle.
GdiObjectData* FindGdiObject(HGDIOBJ h);
HGDIOBJ NewGdiObject(GdiObjectData data);
bool DeleteGdiObject(HGDIOBJ h);

struct DcAttributes {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  CPoint pos;
  CPoint viewportOrg;
  CPoint windowOrg;
  bool hasClip = false;
  CRect clip;  // device
};

struct DcState {
  std::shared_ptr<GdiPicture> picture;
  CPoint origin;  // device position of logical (0,0) before the viewport/window origins
  bool hasBaseClip = false;
  CRect baseClip;  // device
  HWND hwnd = nullptr;
  bool memory = false;
  DcAttributes a;
  std::vector<DcAttributes> saved;
};

DcState* FindDc(HDC hdc);
HDC NewDc(DcState state);
void DeleteDcState(HDC hdc);
// A DC on a window's picture: its client area, or (window = true) the
// whole window.
HDC NewWindowDc(HWND hwnd, bool window, bool paint);

// The device clip of a DC: base clip intersected with the user clip.
bool EffectiveClip(const DcState& dc, CRect* clip);


// Paints the standard look of the built-in control classes.
bool PaintStandardLook(HWND hwnd, CDC& dc);
void EraseStandardBackground(HWND hwnd, CDC& dc);
void InstallDefaultPaint();

}  // namespace kxp
