// Drawing objects: pens, brushes, fonts, bitmaps and rectangular regions.
// Each wraps a handle of the drawing layer's object table; the handle stays
// valid until DeleteObject (or the owning C++ object's destructor). Stock
// objects are never deleted.
#pragma once

#include <mfc/CString.h>
#include <mfc/GdiTypes.h>
#include <mfc/Geometry.h>
#include <mfc/Object.h>

class CDC;

class CGdiObject : public CObject {
public:
  CGdiObject() = default;
  ~CGdiObject() override { DeleteObject(); }
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int nIndex);
  int GetObject(int nCount, LPVOID lpObject) const;
  static CGdiObject* FromHandle(HGDIOBJ h);

  // Objects made by FromHandle only wrap the handle and never delete it.
  bool m_bWrapsOnly = false;

private:
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
};

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

class CPen : public CGdiObject {
public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
  int GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
};

#ifndef BS_PATTERN
#define BS_PATTERN 3
#endif

class CBitmap;

class CBrush : public CGdiObject {
public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreateSysColorBrush(int nIndex);
  // A brush that repeats the top-left 8x8 pixels of a bitmap from the
  // device origin. A one-bit bitmap paints its 0 bits in the DC's text
  // colour and its 1 bits in the DC's background colour at drawing time.
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
  int GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
public:
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // nPointSize in tenths of a point at 96 dots per inch.
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
  int GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
};

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

// A bitmap is a picture of its own size that a memory DC draws into; what
// is drawn is kept as recorded calls and copied by BitBlt/StretchBlt.
class CBitmap : public CGdiObject {
public:
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  // With nBitcount 1 and bits, the bitmap holds that picture: rows of
  // (nWidth + 15) / 16 * 2 bytes, the leftmost pixel in the highest bit,
  // 0 black and 1 white. Other bitmaps start black.
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  CSize GetBitmapDimension() const;
  // Copies at most dwCount bytes of the bitmap's pixels, rendered once:
  // rows top-down, 4 bytes a pixel (blue, green, red, 0); a one-bit bitmap
  // made from bits gives those bits. Returns the bytes copied, 0 on error.
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
};

#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR 0
#define ERROR 0

// A rectangular region (the shape the clipping functions use).
class CRgn : public CGdiObject {
public:
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
  int GetRgnBox(LPRECT lpRect) const;
  BOOL PtInRegion(POINT point) const;
  void SetRectRgn(int x1, int y1, int x2, int y2);
};

// ---- The object functions of the platform API ----------------------------
HGDIOBJ GetStockObject(int nIndex);
BOOL DeleteObject(HGDIOBJ hObject);
HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
HBRUSH CreateSolidBrush(COLORREF crColor);
HBRUSH CreatePatternBrush(HBITMAP hbm);  // null for a missing bitmap
HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
int GetObject(HGDIOBJ h, int nCount, LPVOID lpObject);
