// Device contexts: attributes, clipping and the recorded drawing calls.
#include "GdiInternal.h"
#include "IconInternal.h"

#include <gdi/Icon.h>
#include <gdi/SystemColors.h>
#include <gi/TextMetrics.h>
#include <mfc/Wnd.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <set>

namespace kxp {
// Device contexts that record drawing calls instead of painting them. An HDC is the address of a
// DcState; a drawing method looks it up with FindDc, lets Begin copy the current attributes into a
// GdiOp, maps coordinates with ToDevice and appends the op to the state's picture through Emit.
// GetPixel is the place where that picture is turned into pixels. The table behind D() knows the
// live states, so a handle works from NewDc until DeleteDcState. Pen, brush, font, origins and
// clip sit in one attribute block that SaveDC and RestoreDC copy as a unit, and the HDC functions
// near the end mostly reach the same methods through CDC::FromHandle.
HGDIOBJ StockBitmap();

namespace {
// Registry shared by the handle functions and the CDC methods. It owns the wrappers but not the
// states or the CDC objects it points to; those are freed by DeleteDcState and by their holders.
struct DcTable {
  std::set<DcState*> live;
  // At most one wrapper per handle, made by FromHandle when no CDC object in the set below holds
  // that handle.
  std::map<HDC, std::unique_ptr<CDC>> wrappers;
  std::set<CDC*> objects;  // CDC objects alive (for FromHandle of an attached handle)
};
// The table is built on first use, so a CDC created during static initialization of another source
// file can already reach it.
DcTable& D() {
  static DcTable t;
  return t;
}

// Copies the text before it is measured or recorded. A negative n means up to the terminator;
// otherwise n is an upper limit and an earlier terminator ends the text, so ("ab", 5) gives "ab".
// Null gives an empty string.
std::wstring Clip(LPCTSTR s, int n) {
  if (!s) return {};
  size_t len = n < 0 ? std::wcslen(s) : wcsnlen(s, size_t(n));
  return std::wstring(s, len);
}
}  // namespace

// The handle is compared as a pointer and not dereferenced before it is found in the live set, so
// null or deleted handles yield nullptr instead of a read of freed memory.
DcState* FindDc(HDC hdc) {
  auto* d = reinterpret_cast<DcState*>(hdc);
  return D().live.count(d) ? d : nullptr;
}

// Moves the state to the heap and uses its address as the handle. Font, pen and brush slots left
// null get stock objects here, while values the caller has already set are kept. The state must be
// freed through DeleteDcState, which also removes it from the table.
HDC NewDc(DcState state) {
  auto* d = new DcState(std::move(state));
  if (!d->a.font) d->a.font = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!d->a.pen) d->a.pen = ::GetStockObject(BLACK_PEN);
  if (!d->a.brush) d->a.brush = ::GetStockObject(WHITE_BRUSH);
  D().live.insert(d);
  return reinterpret_cast<HDC>(d);
}

void DeleteDcState(HDC hdc) {
  DcState* d = FindDc(hdc);
  if (!d) return;
  D().live.erase(d);
  auto it = D().wrappers.find(hdc);
  if (it != D().wrappers.end()) {
    // The handle is cleared before the wrapper is destroyed, so that ~CDC has nothing to delete
    // and cannot free this state a second time.
    it->second->m_hDC = nullptr;
    D().wrappers.erase(it);
  }
  delete d;
}

// Combines the base clip of the DC with the clip set by the program, both in device units. The
// return value tells whether a clip exists at all: two rectangles that do not meet give true with
// (0,0,0,0), which means nothing may be drawn, while false means no limit and leaves *clip without
// meaning.
bool EffectiveClip(const DcState& dc, CRect* clip) {
  bool has = dc.hasBaseClip || dc.a.hasClip;
  CRect c = dc.hasBaseClip ? dc.baseClip : dc.a.clip;
  if (dc.hasBaseClip && dc.a.hasClip) {
    CRect r;
    if (!r.IntersectRect(&dc.baseClip, &dc.a.clip)) r = CRect(0, 0, 0, 0);
    c = r;
  }
  if (clip) *clip = c;
  return has;
}

// Turns a font handle into the values that measuring and recording use. A handle that is not a
// live font falls back to the default GUI font, so callers need no check of their own.
GdiFontSpec FontSpecOf(HFONT font) {
  GdiObjectData* d = FindGdiObject(font);
  if (!d || d->kind != GdiKind::kFont) d = FindGdiObject(::GetStockObject(DEFAULT_GUI_FONT));
  const LOGFONT& lf = d->lf;
  GdiFontSpec s;
  // Negative heights are the character height itself, so -11 gives 11. Positive ones are cell
  // heights and keep three quarters: 16 gives 12, which MetricsOf turns back into 12 + 4 = 16. The
  // limits are applied before the negation and the scaling, and the result is at least 1, which
  // WidthFactor needs as a divisor.
  if (lf.lfHeight < 0)
    s.height = lf.lfHeight < -4096 ? 4096 : int(-lf.lfHeight);
  else if (lf.lfHeight > 0)
    s.height = std::max(1, int(std::lround(std::min<LONG>(lf.lfHeight, 5461) * 0.75)));
  else
    s.height = 11;
  s.width = lf.lfWidth > 0 ? std::min<int>(lf.lfWidth, 4096) : 0;
  s.weight = lf.lfWeight;
  s.italic = lf.lfItalic != 0;
  s.underline = lf.lfUnderline != 0;
  s.strikeOut = lf.lfStrikeOut != 0;
  // The face array may be filled to its last element without a terminator, hence the bounded
  // length.
  s.face = std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  if (s.face.empty()) s.face = L"MS Shell Dlg";
  s.charSet = lf.lfCharSet;
  s.escapement = int(lf.lfEscapement);
  return s;
}

static double WidthFactor(const GdiFontSpec& f) { return f.width > 0 ? f.width / (0.7 * f.height) : 1.0; }

// Derives the metrics from the height by fixed proportions. The line height is ascent plus
// descent, for example 12 + (12 + 2) / 3 = 16. Fields not assigned here, such as the external
// leading, stay zero. Callers use tmHeight for line spacing and tmAscent for the baseline, so both
// must agree with what TextWidth assumes about the font.
TEXTMETRIC MetricsOf(const GdiFontSpec& f) {
  TEXTMETRIC tm{};
  const double wf = WidthFactor(f);
  tm.tmAscent = f.height;
  tm.tmDescent = (f.height + 2) / 3;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmAveCharWidth = LONG(std::lround(0.7 * f.height * wf));
  double widest = 1.0;
  // The widest character is searched in printable ASCII, starting from 1.0 as the lower bound.
  for (wchar_t c = 32; c < 127; ++c) widest = std::max(widest, TextMetrics::advance(c));
  tm.tmMaxCharWidth = LONG(std::lround(widest * f.height * wf));
  tm.tmWeight = f.weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 32;
  tm.tmLastChar = 0xFFFF;
  tm.tmDefaultChar = L'?';
  tm.tmBreakChar = L' ';
  tm.tmItalic = f.italic;
  tm.tmUnderlined = f.underline;
  tm.tmStruckOut = f.strikeOut;
  tm.tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  tm.tmCharSet = DEFAULT_CHARSET;
  return tm;
}

// Adds the unscaled advances and rounds once at the end. Rounding per character would let the
// error grow with the length of the text.
int TextWidth(const GdiFontSpec& f, const std::wstring& text) {
  double sum = 0.0;
  for (wchar_t c : text) sum += TextMetrics::advance(c);
  return int(std::lround(sum * f.height * WidthFactor(f)));
}

}  // namespace kxp

using kxp::DcState;
using kxp::FindDc;
using kxp::FindGdiObject;
using kxp::GdiCall;
using kxp::GdiKind;
using kxp::GdiObjectData;
using kxp::GdiOp;

namespace {

// Logical to device coordinates, by shifting without scaling: with x 10, window origin 2, viewport
// origin 5 and DC origin 100 the result is 113. The DC origin places the DC within its picture and
// is left out by LPtoDP and DPtoLP, so the two kinds of device coordinates must not be mixed.
CPoint ToDevice(const DcState& d, int x, int y) {
  return CPoint(x - d.a.windowOrg.x + d.a.viewportOrg.x + d.origin.x, y - d.a.windowOrg.y + d.a.viewportOrg.y + d.origin.y);
}
CRect ToDevice(const DcState& d, const RECT& r) {
  CPoint a = ToDevice(d, r.left, r.top), b = ToDevice(d, r.right, r.bottom);
  return CRect(a.x, a.y, b.x, b.y);
}

// Fills of `op` use the brush's tile when it is a pattern brush.
void UsePattern(GdiOp& op, const GdiObjectData* b) {
  // The flag is assigned in both cases, so calling this with null or a plain brush also removes a
  // pattern that Begin has taken from the selected brush. Fill relies on that.
  op.brushPattern = b && b->kind == GdiKind::kBrush && b->style == BS_PATTERN;
  if (!op.brushPattern) return;
  op.brushPatternMono = b->tileMono;
  op.brushTile = b->tile;
}

// A new op carrying the DC's current attributes.
GdiOp Begin(const DcState& d, GdiCall call) {
  // Values are copied out of the pen, brush and font objects, so selecting or recolouring later
  // does not change calls already recorded. The caller still has to add the geometry and pass the
  // op to Emit.
  GdiOp op;
  op.call = call;
  op.hwnd = d.hwnd;
  if (GdiObjectData* p = FindGdiObject(d.a.pen); p && p->kind == GdiKind::kPen) {
    op.hasPen = p->style != PS_NULL;
    op.penStyle = p->style;
    op.penWidth = p->width;
    op.penColor = p->color;
  }
  if (GdiObjectData* b = FindGdiObject(d.a.brush); b && b->kind == GdiKind::kBrush) {
    op.hasBrush = b->style != BS_NULL;
    op.brushColor = b->color;
    op.flags = 0;
    UsePattern(op, b);
  }
  op.textColor = d.a.textColor;
  op.bkColor = d.a.bkColor;
  op.bkMode = d.a.bkMode;
  op.font = kxp::FontSpecOf(static_cast<HFONT>(d.a.font));
  // The clip is stored with the op as it is now; callers such as DrawText may narrow it further
  // before Emit.
  op.hasClip = kxp::EffectiveClip(d, &op.clip);
  return op;
}

void Emit(DcState& d, GdiOp op) { d.picture->ops.push_back(std::move(op)); }

// Reads the colour of a brush handle. A handle that is no brush gives 0, which is also black, so a
// caller that must tell the two apart passes isNull; that is also true for a hollow brush.
COLORREF BrushColor(HBRUSH h, bool* isNull = nullptr) {
  GdiObjectData* b = FindGdiObject(h);
  if (isNull) *isNull = !b || b->kind != GdiKind::kBrush || b->style == BS_NULL;
  return b && b->kind == GdiKind::kBrush ? b->color : 0;
}

}  // namespace

// ---- CDC basics -------------------------------------------------------------

CDC::~CDC() {
  // The object leaves the set first, as FromHandle would otherwise follow a dangling pointer. For
  // a table wrapper, which was not inserted, the erase does nothing.
  kxp::D().objects.erase(this);
  if (m_bOwnsHandle && m_hDC) kxp::DeleteDcState(m_hDC);
}

// Prefers a CDC object that already holds the handle, so callers get the object the program works
// with. Otherwise a wrapper is created once and reused. The pointer is not the caller's to delete,
// and a wrapper dies together with its DC.
CDC* CDC::FromHandle(HDC hDC) {
  if (!FindDc(hDC)) return nullptr;
  for (CDC* c : kxp::D().objects)
    if (c->m_hDC == hDC) return c;
  auto& w = kxp::D().wrappers[hDC];
  if (!w) {
    w = std::make_unique<CDC>();
    w->m_hDC = w->m_hAttribDC = hDC;
  }
  return w.get();
}

// Takes a live handle without owning it: the destructor of this object will not delete the DC. It
// fails if the object already holds a handle, which would otherwise be lost.
BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !FindDc(hDC)) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  m_bOwnsHandle = false;
  kxp::D().objects.insert(this);
  return TRUE;
}

// Gives up the handle without deleting the DC; if this object owned it, the caller is now
// responsible for DeleteDC.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_bOwnsHandle = false;
  kxp::D().objects.erase(this);
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach comes first so that the destructor finds no handle left to delete. If this object is a
  // wrapper from FromHandle, DeleteDcState destroys it, so no member may be touched after that
  // call.
  HDC h = Detach();
  kxp::DeleteDcState(h);
  return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
  if (m_hDC) return FALSE;
  kxp::DcState s;
  s.memory = true;
  // A memory DC starts with the stock bitmap selected, so it has a picture to record into before
  // the program selects its own bitmap. The base clip is the area of that bitmap and is replaced
  // when another one is selected.
  s.a.bitmap = kxp::StockBitmap();
  s.picture = FindGdiObject(s.a.bitmap)->picture;
  s.hasBaseClip = true;
  s.baseClip = CRect(0, 0, s.picture->width, s.picture->height);
  m_hDC = m_hAttribDC = kxp::NewDc(std::move(s));
  m_bOwnsHandle = true;
  kxp::D().objects.insert(this);
  return TRUE;
}

CWnd* CDC::GetWindow() const {
  DcState* d = FindDc(m_hDC);
  return d && d->hwnd ? CWnd::FromHandle(d->hwnd) : nullptr;
}

// Pushes a copy of the attribute block and returns its 1-based level, so 0 can stand for failure.
int CDC::SaveDC() {
  DcState* d = FindDc(m_hDC);
  if (!d) return 0;
  d->saved.push_back(d->a);
  return int(d->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
  DcState* d = FindDc(m_hDC);
  if (!d || d->saved.empty()) return FALSE;
  int n = int(d->saved.size());
  // Negative numbers count back from the newest level and positive ones name a level. With three
  // saved, -1 gives index 2 and 1 gives index 0.
  int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
  if (index < 0 || index >= n) return FALSE;
  d->a = d->saved[size_t(index)];
  // The restored level and those above it are dropped: restoring level 1 of three leaves the stack
  // empty, restoring level 3 leaves two.
  d->saved.resize(size_t(index));
  return TRUE;
}

// ---- Objects -----------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  DcState* d = FindDc(m_hDC);
  GdiObjectData* o = FindGdiObject(hObject);
  if (!d || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case GdiKind::kPen: old = d->a.pen; d->a.pen = hObject; break;
    case GdiKind::kBrush: old = d->a.brush; d->a.brush = hObject; break;
    case GdiKind::kFont: old = d->a.font; d->a.font = hObject; break;
    case GdiKind::kBitmap:
      // Bitmaps can be selected into memory DCs only; a window DC keeps its own picture.
      if (!d->memory) return nullptr;
      old = d->a.bitmap;
      d->a.bitmap = hObject;
      // The DC now shares the bitmap's picture, so later drawing is recorded in the bitmap itself.
      // The base clip has to follow its size, or drawing would be cut to the area of the previous
      // bitmap.
      d->picture = o->picture;
      d->baseClip = CRect(0, 0, o->picture->width, o->picture->height);
      break;
    case GdiKind::kRgn: SelectClipRgn(static_cast<CRgn*>(CGdiObject::FromHandle(hObject))); return nullptr;
  }
  return old;
}

CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex))); }
CPen* CDC::SelectObject(CPen* p) { return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr))); }
CBrush* CDC::SelectObject(CBrush* p) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* p) { return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr))); }
CBitmap* CDC::SelectObject(CBitmap* p) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObject(p ? p->m_hObject : nullptr)));
}
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

CPen* CDC::GetCurrentPen() const {
  DcState* d = FindDc(m_hDC);
  return d ? static_cast<CPen*>(CGdiObject::FromHandle(d->a.pen)) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
  DcState* d = FindDc(m_hDC);
  return d ? static_cast<CBrush*>(CGdiObject::FromHandle(d->a.brush)) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
  DcState* d = FindDc(m_hDC);
  return d ? static_cast<CFont*>(CGdiObject::FromHandle(d->a.font)) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
  DcState* d = FindDc(m_hDC);
  // A DC that is not a memory DC reports no bitmap.
  return d && d->memory ? static_cast<CBitmap*>(CGdiObject::FromHandle(d->a.bitmap)) : nullptr;
}

// ---- Attributes ------------------------------------------------------------------

#define KXP_DC_SET(field, value)         \
  DcState* d = FindDc(m_hDC);            \
  if (!d) return {};                     \
  auto old = d->a.field;                 \
  d->a.field = value;                    \
  return old;
// The macro is the whole body: it returns the old value, or a zero value for a dead handle. The
// mask keeps the three colour bytes and drops the high byte.
COLORREF CDC::SetTextColor(COLORREF c) { KXP_DC_SET(textColor, c & 0xFFFFFF) }
COLORREF CDC::SetBkColor(COLORREF c) { KXP_DC_SET(bkColor, c & 0xFFFFFF) }
int CDC::SetBkMode(int m) {
  // Other modes are refused before the macro runs, so the stored mode stays one of the two and 0
  // can signal the error.
  if (m != TRANSPARENT && m != OPAQUE) return 0;
  KXP_DC_SET(bkMode, m)
}
UINT CDC::SetTextAlign(UINT f) { KXP_DC_SET(textAlign, f) }
CPoint CDC::SetViewportOrg(int x, int y) { KXP_DC_SET(viewportOrg, CPoint(x, y)) }
CPoint CDC::SetWindowOrg(int x, int y) { KXP_DC_SET(windowOrg, CPoint(x, y)) }
#undef KXP_DC_SET

// Reads a field without changing it. The fallback is returned for a dead handle and is chosen per
// getter, so colours answer CLR_INVALID, which is distinct from black.
#define KXP_DC_GET(field, fallback) \
  DcState* d = FindDc(m_hDC);       \
  return d ? d->a.field : fallback;
COLORREF CDC::GetTextColor() const { KXP_DC_GET(textColor, CLR_INVALID) }
COLORREF CDC::GetBkColor() const { KXP_DC_GET(bkColor, CLR_INVALID) }
int CDC::GetBkMode() const { KXP_DC_GET(bkMode, 0) }
UINT CDC::GetTextAlign() const { KXP_DC_GET(textAlign, 0) }
CPoint CDC::GetViewportOrg() const { KXP_DC_GET(viewportOrg, CPoint()) }
CPoint CDC::GetWindowOrg() const { KXP_DC_GET(windowOrg, CPoint()) }
CPoint CDC::GetCurrentPosition() const { KXP_DC_GET(pos, CPoint()) }
#undef KXP_DC_GET

CPoint CDC::OffsetViewportOrg(int w, int h) {
  CPoint o = GetViewportOrg();
  return SetViewportOrg(o.x + w, o.y + h);
}

// Applies the window and viewport origins in place but not the DC origin, so the results are
// relative to the DC's own corner. DPtoLP is the exact inverse.
void CDC::LPtoDP(LPPOINT p, int n) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !p) return;
  for (int i = 0; i < n; ++i) p[i] = CPoint(p[i].x - d->a.windowOrg.x + d->a.viewportOrg.x, p[i].y - d->a.windowOrg.y + d->a.viewportOrg.y);
}
void CDC::DPtoLP(LPPOINT p, int n) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !p) return;
  for (int i = 0; i < n; ++i) p[i] = CPoint(p[i].x + d->a.windowOrg.x - d->a.viewportOrg.x, p[i].y + d->a.windowOrg.y - d->a.viewportOrg.y);
}
// A RECT is four LONGs in the order left, top, right, bottom, so it can be converted as an array
// of two points.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

namespace {
int g_screenBits = 32;
}  // namespace

int kxp::ScreenBitsPerPixel() { return g_screenBits; }
// Depths outside the listed ones are replaced by 32, so GetDeviceCaps reports a listed depth or
// 32.
void kxp::SetScreenBitsPerPixel(int bits) { g_screenBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ? bits : 32; }

// Answers from fixed values apart from the colour depth, and without looking at the DC. The 96
// must agree with the digitized aspect in MetricsOf. An index not handled here gives 0.
int CDC::GetDeviceCaps(int nIndex) const {
  switch (nIndex) {
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case BITSPIXEL: return g_screenBits;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    default: return 0;
  }
}

// ---- Clipping -----------------------------------------------------------------------

namespace {
int RegionKind(const DcState& d) {
  CRect c;
  // No clip counts as a simple region, since the whole picture can be drawn on; an empty rectangle
  // is reported as null.
  if (!kxp::EffectiveClip(d, &c)) return SIMPLEREGION;
  return c.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}
// The device-clip base when no clip is set: the whole picture.
CRect CurrentClip(const DcState& d) {
  CRect c;
  if (kxp::EffectiveClip(d, &c)) return c;
  return CRect(0, 0, d.picture->width, d.picture->height);
}
}  // namespace

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  DcState* d = FindDc(m_hDC);
  if (!d) return RGN_ERROR;
  CRect r = ToDevice(*d, CRect(x1, y1, x2, y2));
  // Corners may come in either order; the intersection needs left <= right and top <= bottom.
  r.NormalizeRect();
  // Without a clip of its own the DC starts from the base clip or the whole picture. An x range of
  // 0 to 100 intersected with 50 to 150 leaves 50 to 100, so repeated calls can only shrink the
  // area.
  CRect cur = d->a.hasClip ? d->a.clip : CurrentClip(*d);
  CRect out;
  if (!out.IntersectRect(&cur, &r)) out = CRect(0, 0, 0, 0);
  d->a.hasClip = true;
  d->a.clip = out;
  return RegionKind(*d);
}
int CDC::IntersectClipRect(LPCRECT r) { return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : RGN_ERROR; }

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  DcState* d = FindDc(m_hDC);
  if (!d) return RGN_ERROR;
  // Clips are rectangles: an excluded band that spans the clip on one axis
  // cuts it; any other exclusion leaves it (drawing may then cover the hole).
  CRect e = ToDevice(*d, CRect(x1, y1, x2, y2));
  e.NormalizeRect();
  CRect c = d->a.hasClip ? d->a.clip : CurrentClip(*d);
  if (e.top <= c.top && e.bottom >= c.bottom) {
    // The band covers the full height of the clip, so it can cut from the left or the right. A
    // clip of x 0 to 100 with 0 to 30 excluded becomes 30 to 100. The max and min keep a band
    // lying wholly outside from widening the clip. A band in the middle touches neither side and
    // changes nothing.
    if (e.left <= c.left) c.left = std::max(c.left, e.right);
    else if (e.right >= c.right) c.right = std::min(c.right, e.left);
  } else if (e.left <= c.left && e.right >= c.right) {
    if (e.top <= c.top) c.top = std::max(c.top, e.bottom);
    else if (e.bottom >= c.bottom) c.bottom = std::min(c.bottom, e.top);
  }
  // Excluding the whole clip can leave crossed edges; they are replaced by one plain empty
  // rectangle.
  if (c.IsRectEmpty()) c = CRect(0, 0, 0, 0);
  d->a.hasClip = true;
  d->a.clip = c;
  return c.IsRectEmpty() ? NULLREGION : COMPLEXREGION;
}
int CDC::ExcludeClipRect(LPCRECT r) { return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : RGN_ERROR; }

int CDC::SelectClipRgn(CRgn* pRgn) {
  DcState* d = FindDc(m_hDC);
  if (!d) return RGN_ERROR;
  if (!pRgn) {
    // Null removes the program's clip; the base clip still applies.
    d->a.hasClip = false;
    return RegionKind(*d);
  }
  GdiObjectData* o = FindGdiObject(pRgn->m_hObject);
  if (!o || o->kind != GdiKind::kRgn) return RGN_ERROR;
  // Regions are in device units.
  d->a.hasClip = true;
  // Only the DC origin is added: window and viewport origins do not move a region. The new
  // rectangle replaces the old clip rather than being intersected with it.
  d->a.clip = CRect(o->rgn.left + d->origin.x, o->rgn.top + d->origin.y, o->rgn.right + d->origin.x,
                    o->rgn.bottom + d->origin.y);
  return RegionKind(*d);
}

// Returns the clip in logical units by undoing ToDevice in reverse: first the DC origin is taken
// off, then DPtoLP removes the viewport and window origins.
int CDC::GetClipBox(LPRECT lpRect) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !lpRect) return RGN_ERROR;
  CRect c = CurrentClip(*d);
  CPoint a(c.left - d->origin.x, c.top - d->origin.y), b(c.right - d->origin.x, c.bottom - d->origin.y);
  DPtoLP(&a);
  DPtoLP(&b);
  *lpRect = CRect(a, b);
  return c.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const {
  DcState* d = FindDc(m_hDC);
  return d && CurrentClip(*d).PtInRect(ToDevice(*d, x, y));
}

BOOL CDC::RectVisible(LPCRECT r) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !r) return FALSE;
  CRect dr = ToDevice(*d, *r), c = CurrentClip(*d), out;
  dr.NormalizeRect();
  return out.IntersectRect(&dr, &c);
}

// ---- Lines and shapes -------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
  DcState* d = FindDc(m_hDC);
  if (!d) return CPoint();
  CPoint old = d->a.pos;
  d->a.pos = CPoint(x, y);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  DcState* d = FindDc(m_hDC);
  if (!d) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kLine);
  op.pts = {ToDevice(*d, d->a.pos.x, d->a.pos.y), ToDevice(*d, x, y)};
  Emit(*d, std::move(op));
  // The end becomes the start of the next LineTo. Polyline and Polygon neither use nor move this
  // position.
  d->a.pos = CPoint(x, y);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* p, int n) {
  DcState* d = FindDc(m_hDC);
  if (!d || !p || n < 2) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kLine);
  for (int i = 0; i < n; ++i) op.pts.push_back(ToDevice(*d, p[i].x, p[i].y));
  Emit(*d, std::move(op));
  return TRUE;
}

BOOL CDC::Polygon(const POINT* p, int n) {
  DcState* d = FindDc(m_hDC);
  // Fewer than two points are refused and nothing is recorded.
  if (!d || !p || n < 2) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kPolygon);
  for (int i = 0; i < n; ++i) op.pts.push_back(ToDevice(*d, p[i].x, p[i].y));
  Emit(*d, std::move(op));
  return TRUE;
}

// Shared by Rectangle, RoundRect and Ellipse. The rectangle is put in order after mapping, so
// swapped corners record the same shape.
static BOOL Shape(CDC* dc, GdiCall call, int x1, int y1, int x2, int y2, CPoint corner = CPoint()) {
  DcState* d = FindDc(dc->m_hDC);
  if (!d) return FALSE;
  GdiOp op = Begin(*d, call);
  op.rect = ToDevice(*d, CRect(x1, y1, x2, y2));
  op.rect.NormalizeRect();
  // The corner is a size, not a position, so it is stored without passing through ToDevice.
  if (call == GdiCall::kRoundRect) op.pts = {corner};
  Emit(*d, std::move(op));
  return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return Shape(this, GdiCall::kRectangle, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  return Shape(this, GdiCall::kRoundRect, x1, y1, x2, y2, CPoint(x3, y3));
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return Shape(this, GdiCall::kEllipse, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE; }

// A rectangle filled with colour c, or with the pattern of `brush` when
// that is a pattern brush (kFillRect only).
static void Fill(CDC* dc, GdiCall call, LPCRECT r, COLORREF c, HGDIOBJ brush = nullptr) {
  DcState* d = FindDc(dc->m_hDC);
  if (!d || !r) return;
  GdiOp op = Begin(*d, call);
  op.rect = ToDevice(*d, *r);
  op.rect.NormalizeRect();
  op.fillColor = c & 0xFFFFFF;
  // Begin has copied the selected brush, which does not belong to this fill. Passing null clears
  // its pattern, so a solid fill does not come out tiled while a pattern brush is selected in the
  // DC.
  UsePattern(op, call == GdiCall::kFillRect && brush ? FindGdiObject(brush) : nullptr);
  Emit(*d, std::move(op));
}

void CDC::FillRect(LPCRECT r, CBrush* pBrush) {
  bool isNull = false;
  COLORREF c = BrushColor(pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr, &isNull);
  // A hollow or invalid brush records nothing.
  if (!isNull) Fill(this, GdiCall::kFillRect, r, c, pBrush->m_hObject);
}
void CDC::FillSolidRect(LPCRECT r, COLORREF clr) {
  Fill(this, GdiCall::kFillRect, r, clr);
  if (DcState* d = FindDc(m_hDC)) d->a.bkColor = clr & 0xFFFFFF;  // as the platform does
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, clr);
}
void CDC::FrameRect(LPCRECT r, CBrush* pBrush) {
  bool isNull = false;
  COLORREF c = BrushColor(pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr, &isNull);
  if (!isNull) Fill(this, GdiCall::kFrameRect, r, c);
}
void CDC::InvertRect(LPCRECT r) { Fill(this, GdiCall::kInvertRect, r, 0); }

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  // The top and left lines stop one pixel short, leaving the top right and bottom left corners to
  // the second colour. The negative sizes below count inward from the far edges: with x 0 and cx
  // 10 the right line covers 9 to 10 once Fill has put the rectangle in order.
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

BOOL CDC::DrawEdge(LPRECT r, UINT nEdge, UINT nFlags) {
  DcState* d = FindDc(m_hDC);
  if (!d || !r) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kEdge);
  op.rect = ToDevice(*d, *r);
  // Two values share one field: the edge in the low 16 bits and the border flags in the high 16.
  // DrawFrameControl packs type and state the same way.
  op.flags = (nEdge & 0xFFFF) | (nFlags << 16);
  Emit(*d, std::move(op));
  // The op already holds the outer rectangle, so shrinking the caller's copy here does not alter
  // what was recorded. A raised edge with both borders takes 2 pixels from each side named in the
  // flags.
  if (nFlags & BF_ADJUST) {
    // Each of the inner and outer borders present takes one pixel.
    int w = ((nEdge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) ? 1 : 0) + ((nEdge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) ? 1 : 0);
    if (nFlags & BF_FLAT) w = std::min(w, 1);
    if (nFlags & BF_LEFT) r->left += w;
    if (nFlags & BF_TOP) r->top += w;
    if (nFlags & BF_RIGHT) r->right -= w;
    if (nFlags & BF_BOTTOM) r->bottom -= w;
  }
  return TRUE;
}

BOOL CDC::DrawFrameControl(LPRECT r, UINT nType, UINT nState) {
  DcState* d = FindDc(m_hDC);
  // Types outside DFC_CAPTION to DFC_BUTTON are refused before anything is recorded.
  if (!d || !r || nType < DFC_CAPTION || nType > DFC_BUTTON) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kFrameControl);
  op.rect = ToDevice(*d, *r);
  op.flags = (nType & 0xFFFF) | (nState << 16);
  Emit(*d, std::move(op));
  return TRUE;
}

void CDC::DrawFocusRect(LPCRECT r) { Fill(this, GdiCall::kFocusRect, r, 0); }

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
  DcState* d = FindDc(m_hDC);
  if (!d) return CLR_INVALID;
  GdiOp op = Begin(*d, GdiCall::kPixel);
  op.pts = {ToDevice(*d, x, y)};
  op.fillColor = c & 0xFFFFFF;
  Emit(*d, std::move(op));
  return c & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
  DcState* d = FindDc(m_hDC);
  if (!d) return CLR_INVALID;
  CPoint p = ToDevice(*d, x, y);
  // The bounds are checked in device units before the index is formed, as p.y * width + p.x would
  // otherwise point outside the pixel array or into another row.
  if (p.x < 0 || p.y < 0 || p.x >= d->picture->width || p.y >= d->picture->height) return CLR_INVALID;
  // The whole picture is rasterized for one pixel, so the cost grows with the picture and its
  // recorded calls; reading many pixels in a loop is slow.
  std::vector<uint32_t> px = kxp::RasterizePicture(*d->picture);
  if (px.empty()) return CLR_INVALID;
  uint32_t v = px[size_t(p.y) * size_t(d->picture->width) + size_t(p.x)];
  // The pixel holds red in bits 16 to 23, while a COLORREF has red in the lowest byte, so the
  // channels are taken apart and packed again.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  const SIZE size = kxp::IconSize(hIcon);
  return DrawIconEx(m_hDC, x, y, hIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  DcState* d = FindDc(hdc);
  kxp::IconParts icon;
  if (d == nullptr || !kxp::FindIconParts(hIcon, &icon)) return FALSE;
  // A size of zero or less means the icon's own size. The source rectangle below stays the full
  // icon, so another target size scales it.
  if (cx <= 0) cx = icon.width;
  if (cy <= 0) cy = icon.height;
  GdiOp op = Begin(*d, GdiCall::kBlt);
  op.rect = ToDevice(*d, CRect(x, y, x + cx, y + cy));
  op.srcRect = CRect(0, 0, icon.width, icon.height);
  op.rop = SRCCOPY;
  // Without DI_IMAGE nothing shows; without DI_MASK the colour bitmap is
  // copied whole.
  if ((flags & DI_IMAGE) == 0) return TRUE;
  op.source = icon.colour;
  if ((flags & DI_MASK) != 0) op.sourceMask = icon.mask;
  Emit(*d, std::move(op));
  return TRUE;
}

// ---- Bitmaps ------------------------------------------------------------------------------

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, int ws, int hs, DWORD rop) {
  DcState* d = FindDc(m_hDC);
  if (!d) return FALSE;
  // These operations need no source, so they are sent on before the source DC is checked and work
  // with a null pSrcDC.
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) return PatBlt(x, y, w, h, rop);
  DcState* s = pSrcDC ? FindDc(pSrcDC->m_hDC) : nullptr;
  if (!s || ws == 0 || hs == 0) return FALSE;
  GdiOp op = Begin(*d, GdiCall::kBlt);
  op.rect = ToDevice(*d, CRect(x, y, x + w, y + h));
  // The source rectangle goes through the origins of the source DC, not those of the target.
  op.srcRect = ToDevice(*s, CRect(xs, ys, xs + ws, ys + hs));
  // A copy keeps later drawing on the source out of this op. It also allows source and target to
  // be the same DC, where a shared pointer would make the picture contain itself.
  op.source = std::make_shared<kxp::GdiPicture>(*s->picture);  // what the source shows now
  op.rop = rop;
  Emit(*d, std::move(op));
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, DWORD rop) {
  return StretchBlt(x, y, w, h, pSrcDC, xs, ys, w, h, rop);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  DcState* d = FindDc(m_hDC);
  if (!d) return FALSE;
  CRect r(x, y, x + w, y + h);
  r.NormalizeRect();
  const bool fixed = rop == BLACKNESS || rop == WHITENESS;
  COLORREF c = rop == BLACKNESS ? 0 : rop == WHITENESS ? 0xFFFFFF : BrushColor(static_cast<HBRUSH>(d->a.brush));
  // For black and white no brush is passed, so a selected pattern brush cannot replace the fixed
  // colour.
  Fill(this, GdiCall::kFillRect, &r, c, fixed ? nullptr : d->a.brush);
  return TRUE;
}

// ---- Text ------------------------------------------------------------------------------------

CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
  DcState* d = FindDc(m_hDC);
  if (!d) return CSize();
  kxp::GdiFontSpec f = kxp::FontSpecOf(static_cast<HFONT>(d->a.font));
  return CSize(kxp::TextWidth(f, kxp::Clip(s, n)), kxp::MetricsOf(f).tmHeight);
}

BOOL CDC::GetTextExtentExPoint(LPCTSTR s, int n, int nMaxExtent, LPINT lpnFit, LPINT alpDx, LPSIZE lpSize) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !s) return FALSE;
  kxp::GdiFontSpec f = kxp::FontSpecOf(static_cast<HFONT>(d->a.font));
  std::wstring t = kxp::Clip(s, n);
  int fit = 0;
  for (size_t i = 1; i <= t.size(); ++i) {
    // Each prefix is measured from the start, so its width matches what TextWidth gives for that
    // text; adding rounded character widths would drift.
    int w = kxp::TextWidth(f, t.substr(0, i));
    // alpDx needs room for one entry per measured character, also for those beyond the fitting
    // part, because the loop runs to the end of the text.
    if (alpDx) alpDx[i - 1] = w;
    if (w <= nMaxExtent) fit = int(i);
  }
  if (lpnFit) *lpnFit = fit;
  if (lpSize) *lpSize = CSize(kxp::TextWidth(f, t), kxp::MetricsOf(f).tmHeight);
  return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
  DcState* d = FindDc(m_hDC);
  if (!d || !lpMetrics) return FALSE;
  *lpMetrics = kxp::MetricsOf(kxp::FontSpecOf(static_cast<HFONT>(d->a.font)));
  return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR name) const {
  DcState* d = FindDc(m_hDC);
  if (!d) return 0;
  std::wstring face = kxp::FontSpecOf(static_cast<HFONT>(d->a.font)).face;
  // Without a usable buffer the result is the size needed, terminator included. With one it is the
  // number of characters copied, terminator excluded: "Tahoma" with nCount 4 writes "Tah" and
  // returns 3.
  if (!name || nCount <= 0) return int(face.size()) + 1;
  size_t n = std::min(face.size(), size_t(nCount - 1));
  face.copy(name, n);
  name[n] = 0;
  return int(n);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR s, UINT nCount, LPINT) {
  DcState* d = FindDc(m_hDC);
  if (!d) return FALSE;
  // The unsigned count is limited to the largest int, because Clip takes a negative count to mean
  // the whole string.
  std::wstring t = kxp::Clip(s, s ? int(std::min<UINT>(nCount, 0x7FFFFFFF)) : 0);
  GdiOp op = Begin(*d, GdiCall::kText);
  TEXTMETRIC tm = kxp::MetricsOf(op.font);
  int w = kxp::TextWidth(op.font, t);
  int left = x, top = y;
  UINT al = d->a.textAlign;
  // The alignment values share bits: TA_CENTER includes the TA_RIGHT bit and TA_BASELINE the
  // TA_BOTTOM bit. The larger value must therefore be compared in full first, or centred text
  // would be placed as right-aligned. With x 100 and width 40, centred text starts at 80 and
  // right-aligned text at 60.
  if ((al & TA_CENTER) == TA_CENTER) left = x - w / 2;
  else if (al & TA_RIGHT) left = x - w;
  if ((al & TA_BASELINE) == TA_BASELINE) top = y - tm.tmAscent;
  else if (al & TA_BOTTOM) top = y - tm.tmHeight;
  op.pts = {ToDevice(*d, x, y)};
  op.rect = ToDevice(*d, CRect(left, top, left + w, top + tm.tmHeight));
  op.text = t;
  op.flags = nOptions;
  if (lpRect && (nOptions & (ETO_OPAQUE | ETO_CLIPPED))) {
    // Text has no source picture, so srcRect carries the caller's rectangle here.
    op.srcRect = ToDevice(*d, *lpRect);
    if (nOptions & ETO_CLIPPED) {
      CRect c = op.hasClip ? op.clip : op.srcRect, out;
      // The rectangle narrows the DC's clip for this op alone; the DC keeps its own. If the two do
      // not meet, the clip is empty but still set, so the text is hidden rather than unclipped.
      if (!out.IntersectRect(&c, &op.srcRect)) out = CRect(0, 0, 0, 0);
      op.clip = out;
      op.hasClip = true;
    }
  }
  Emit(*d, std::move(op));
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR s, int nCount) {
  if (!s) return FALSE;
  // A negative count becomes 0 and draws no characters, instead of being read as a count up to the
  // terminator.
  return ExtTextOut(x, y, 0, nullptr, s, UINT(std::max(0, nCount)), nullptr);
}

namespace {

// Removes '&' prefixes ("&&" shows one '&').
std::wstring StripPrefix(const std::wstring& s) {
  std::wstring r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&') {
      // The second '&' is skipped together with the first, so it cannot start another prefix:
      // "A&&B" gives "A&B" and "&File" gives "File". A single '&' at the end disappears.
      if (i + 1 < s.size() && s[i + 1] == L'&') r += L'&', ++i;
      continue;
    }
    r += s[i];
  }
  return r;
}

std::vector<std::wstring> SplitParagraphs(const std::wstring& s) {
  // Starting with one entry means that empty text still yields one line.
  std::vector<std::wstring> out(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\r' || s[i] == L'\n') {
      // A CR LF pair counts as one break, while two separate breaks leave an empty line between
      // them: "a\r\n\nb" gives "a", "" and "b".
      if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
      out.emplace_back();
    } else {
      out.back() += s[i];
    }
  }
  return out;
}

// Greedy word wrap: words go on a line while it fits; a word wider than the
// box stays whole on its own line.
std::vector<std::wstring> Wrap(const kxp::GdiFontSpec& f, const std::wstring& para, int width) {
  std::vector<std::wstring> lines;
  std::wstring line;
  size_t i = 0;
  while (i < para.size()) {
    size_t spaceEnd = i;
    while (spaceEnd < para.size() && para[spaceEnd] == L' ') ++spaceEnd;
    size_t wordEnd = spaceEnd;
    while (wordEnd < para.size() && para[wordEnd] != L' ') ++wordEnd;
    // The candidate includes the spaces before the word, so they count towards the width. If the
    // word does not fit, the new line starts at spaceEnd and those spaces are dropped: "aa bb cc"
    // with room for five equal characters gives "aa bb" and "cc".
    std::wstring candidate = line + para.substr(i, wordEnd - i);
    // The test for an empty line accepts a first word that is too wide by itself; without it an
    // empty line would be pushed ahead of that word.
    if (line.empty() || kxp::TextWidth(f, candidate) <= width) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = para.substr(spaceEnd, wordEnd - spaceEnd);
    }
    i = wordEnd;
  }
  lines.push_back(line);
  return lines;
}

std::wstring EndEllipsis(const kxp::GdiFontSpec& f, const std::wstring& line, int width) {
  if (kxp::TextWidth(f, line) <= width) return line;
  // The longest start that fits with the dots: widths grow with the start's
  // length, so it is found by halving (a long line would take a pass per
  // character otherwise).
  const auto fits = [&](size_t n) { return kxp::TextWidth(f, line.substr(0, n) + L"...") <= width; };
  size_t lo = 0, hi = line.size();  // the start of lo characters fits, of hi never
  // This makes sure that lo = 0 fits before the search. A box too narrow even for the dots still
  // gets them, so the result can be wider than width.
  if (!fits(0)) return L"...";
  // Halving ends when lo and hi are neighbours, so lo is the longest start that fits. With 10
  // characters of which 6 fit, mid takes the values 5, 7 and 6, and lo ends at 6.
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid;
  }
  return line.substr(0, lo) + L"...";
}

}  // namespace

int CDC::DrawText(LPCTSTR s, int nCount, LPRECT lpRect, UINT fmt) {
  DcState* d = FindDc(m_hDC);
  if (!d || !lpRect || !s) return 0;
  std::wstring text = kxp::Clip(s, nCount);
  kxp::GdiFontSpec f = kxp::FontSpecOf(static_cast<HFONT>(d->a.font));
  TEXTMETRIC tm = kxp::MetricsOf(f);
  const int lh = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // Prefixes go before the text is measured, so a removed '&' takes no room in wrapping or
  // alignment.
  if (!(fmt & DT_NOPREFIX)) text = StripPrefix(text);
  if (fmt & DT_EXPANDTABS) {
    std::wstring t;
    // A tab becomes eight spaces regardless of its column.
    for (wchar_t c : text) t += c == L'\t' ? std::wstring(8, L' ') : std::wstring(1, c);
    text = t;
  }
  const CRect box(*lpRect);
  const int width = box.Width();
  std::vector<std::wstring> lines;
  if (fmt & DT_SINGLELINE) {
    std::wstring one;
    for (wchar_t c : text)
      if (c != L'\r' && c != L'\n') one += c;
    lines.push_back(one);
  } else {
    for (const auto& p : SplitParagraphs(text)) {
      if (fmt & DT_WORDBREAK)
        for (auto& l : Wrap(f, p, width)) lines.push_back(l);
      else
        lines.push_back(p);
    }
  }
  if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (auto& l : lines) l = EndEllipsis(f, l, width);
  int maxWidth = 0;
  for (auto& l : lines) maxWidth = std::max(maxWidth, kxp::TextWidth(f, l));
  const int total = int(lines.size()) * lh;
  // Calculation returns before any op is made: it changes the caller's rectangle and records
  // nothing. Left and top stay as given.
  if (fmt & DT_CALCRECT) {
    lpRect->right = lpRect->left + maxWidth;
    lpRect->bottom = lpRect->top + total;
    return total;
  }
  int y0 = box.top;
  if (fmt & DT_SINGLELINE) {
    // Vertical placement applies to single lines. A line taller than the box starts above it:
    // height 10 with line height 16 gives an offset of -3.
    if (fmt & DT_VCENTER) y0 = box.top + (box.Height() - lh) / 2;
    else if (fmt & DT_BOTTOM) y0 = box.bottom - lh;
  }
  GdiOp op = Begin(*d, GdiCall::kDrawText);
  op.rect = ToDevice(*d, box);
  op.flags = fmt;
  op.text = text;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lw = kxp::TextWidth(f, lines[i]);
    int x = box.left;
    if (fmt & DT_CENTER) x = box.left + (width - lw) / 2;
    else if (fmt & DT_RIGHT) x = box.right - lw;
    op.lines.push_back(lines[i]);
    // The origins are final device positions, one per entry in op.lines; the two lists must stay
    // the same length.
    op.lineOrigins.push_back(ToDevice(*d, x, y0 + int(i) * lh));
  }
  // Unless DT_NOCLIP is given, the op is clipped to the box as well as to the DC's clip. An empty
  // intersection stays an active clip, so nothing shows.
  if (!(fmt & DT_NOCLIP)) {
    CRect c = op.hasClip ? op.clip : op.rect, out;
    if (!out.IntersectRect(&c, &op.rect)) out = CRect(0, 0, 0, 0);
    op.clip = out;
    op.hasClip = true;
  }
  Emit(*d, std::move(op));
  // For a vertically placed line the result is the distance from the top of the box to the bottom
  // of the text: box height 30 and line height 16 start at 7 and return 23. Otherwise it is the
  // height of the lines.
  return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? y0 - box.top + lh : total;
}

// ---- Plain functions ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
  // Detach hands the handle to the caller; without it the destructor of the local CDC would delete
  // the new DC on return.
  return dc.Detach();
}
BOOL DeleteDC(HDC hdc) {
  if (!FindDc(hdc)) return FALSE;
  kxp::DeleteDcState(hdc);
  return TRUE;
}
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  // For a handle without a CDC object this leaves a wrapper in the table, which is reused by later
  // calls and removed when the DC is deleted. The functions below that call FromHandle do the
  // same.
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SelectObject(h) : nullptr;
}
int FillRect(HDC hdc, const RECT* r, HBRUSH hbr) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !r) return 0;
  bool isNull = false;
  COLORREF c = BrushColor(hbr, &isNull);
  // A hollow brush paints nothing, yet the function still returns 1, since the DC and the
  // rectangle were valid.
  if (!isNull) Fill(dc, GdiCall::kFillRect, r, c, hbr);
  return 1;
}
int DrawText(HDC hdc, LPCWSTR s, int n, LPRECT r, UINT fmt) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->DrawText(s, n, r, fmt) : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetTextColor(c) : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetBkColor(c) : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetBkMode(mode) : 0;
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, HBRUSH hBrush) {
  return pBitmap ? DrawState(pt, size, static_cast<HBITMAP>(pBitmap->m_hObject), nFlags, hBrush) : FALSE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH) {
  DcState* d = FindDc(m_hDC);
  GdiObjectData* b = FindGdiObject(hBitmap);
  if (!d || !b || b->kind != GdiKind::kBitmap) return FALSE;
  int w = size.cx > 0 ? size.cx : b->picture->width;
  int h = size.cy > 0 ? size.cy : b->picture->height;
  GdiOp op = Begin(*d, GdiCall::kBlt);
  op.rect = ToDevice(*d, CRect(pt.x, pt.y, pt.x + w, pt.y + h));
  // The source rectangle has the same size as the target, so a given size selects part of the
  // bitmap rather than scaling it.
  op.srcRect = CRect(0, 0, w, h);
  op.source = std::make_shared<kxp::GdiPicture>(*b->picture);
  op.rop = SRCCOPY;
  op.flags = nFlags;
  Emit(*d, std::move(op));
  if (nFlags & DSS_DISABLED) {
    // Grayed: the face colour over every other pixel row reads as disabled.
    for (int y = 0; y < h; y += 2) FillSolidRect(pt.x, pt.y + y, w, 1, GetSysColor(COLOR_BTNFACE));
  }
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR s, int c, LPSIZE size) {
  CDC* dc = CDC::FromHandle(hdc);
  // Negative counts are refused here, because GetTextExtent would read them as measuring up to the
  // terminator.
  if (!dc || !s || !size || c < 0) return FALSE;
  *size = dc->GetTextExtent(s, c);
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->GetTextMetrics(tm) : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->GetDeviceCaps(index) : 0;
}

BOOL DrawStateW(HDC hdc, HBRUSH hbr, DRAWSTATEPROC, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy, UINT uFlags) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return FALSE;
  // The low four bits choose what is drawn; the state flags such as DSS_DISABLED lie above them
  // and are tested separately.
  switch (uFlags & 0x000F) {
    case DST_BITMAP:
      return dc->DrawState(CPoint(x, y), CSize(cx, cy), reinterpret_cast<HBITMAP>(lData), uFlags, hbr);
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lData);
      if (!text) return FALSE;
      // A length of 0 means the text ends at its terminator, which DrawText expects as -1.
      int n = wData ? int(wData) : -1;
      CSize ext = dc->GetTextExtent(text, n < 0 ? int(std::wcslen(text)) : n);
      // A missing width or height is taken from the measured text, because DrawText clips to this
      // rectangle and a zero size would hide the text.
      CRect r(x, y, x + (cx > 0 ? cx : ext.cx), y + (cy > 0 ? cy : ext.cy));
      // Colour and background mode are changed for this call only and put back below, so the
      // caller's DC keeps its attributes. The recorded op has already copied the temporary values.
      COLORREF old = dc->GetTextColor();
      if (uFlags & DSS_DISABLED) dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
      int mode = dc->SetBkMode(TRANSPARENT);
      dc->DrawText(text, n, &r, DT_SINGLELINE | ((uFlags & 0x000F) == DST_TEXT ? DT_NOPREFIX : 0));
      dc->SetBkMode(mode);
      dc->SetTextColor(old);
      return TRUE;
    }
    default: return FALSE;
  }
}
