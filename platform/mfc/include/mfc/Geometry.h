// Integer point, size and rectangle: the POINT / SIZE / RECT structures and
// the framework's CPoint / CSize / CRect wrappers with their documented
// semantics (a rectangle contains its left/top edges but not its
// right/bottom edges; it is empty when it has no positive width or height).
#pragma once

#include <mfc/WinTypes.h>

#include <utility>

// Does integer arithmetic on points, sizes and rectangles through wrappers that add methods but no
// data to the plain structs, so either form can be handed on. Most rectangle changes funnel into a
// few primitives: the four-edge InflateRect, OffsetRect and SetRect. The compound operators call
// these in place, while the binary ones work on a copy and leave their operands alone. Edges are
// stored exactly as given, so code that needs left <= right and top <= bottom must call
// NormalizeRect first.
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// The field order matters: CRect's TopLeft and BottomRight view left/top and right/bottom as
// adjacent x/y pairs.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef const POINT* LPCPOINT;

// CSize names both classes as return types before they are defined, which is why those operators
// get their bodies at the end.
class CPoint;
class CRect;

// An extent or a displacement; adding one to a point or rectangle moves it. The compound operators
// return void, so they cannot be chained.
class CSize : public tagSIZE {
 public:
  CSize() noexcept : tagSIZE{0, 0} {}
  CSize(int initCX, int initCY) noexcept : tagSIZE{initCX, initCY} {}
  CSize(SIZE initSize) noexcept : tagSIZE(initSize) {}
  CSize(POINT initPt) noexcept : tagSIZE{initPt.x, initPt.y} {}
  // Low word cx, high word cy (as signed 16-bit values).
  explicit CSize(DWORD dwSize) noexcept
      : tagSIZE{static_cast<short>(LOWORD(dwSize)), static_cast<short>(HIWORD(dwSize))} {}

  bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const noexcept { return !(*this == s); }
  void operator+=(SIZE s) noexcept {
    cx += s.cx;
    cy += s.cy;
  }
  void operator-=(SIZE s) noexcept {
    cx -= s.cx;
    cy -= s.cy;
  }
  void SetSize(int CX, int CY) noexcept {
    cx = CX;
    cy = CY;
  }
  CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  inline CPoint operator+(POINT p) const noexcept;
  inline CPoint operator-(POINT p) const noexcept;
  inline CRect operator+(const RECT* r) const noexcept;
  inline CRect operator-(const RECT* r) const noexcept;
};

// A position, also accepted as an offset. In the packed constructor the casts to short keep
// negative coordinates: 0xFFFE0005 becomes x 5, y -2, where y would otherwise be 65534.
class CPoint : public tagPOINT {
 public:
  CPoint() noexcept : tagPOINT{0, 0} {}
  CPoint(int initX, int initY) noexcept : tagPOINT{initX, initY} {}
  CPoint(POINT initPt) noexcept : tagPOINT(initPt) {}
  CPoint(SIZE initSize) noexcept : tagPOINT{initSize.cx, initSize.cy} {}
  // Low word x, high word y (as signed 16-bit values), as packed in messages.
  explicit CPoint(LPARAM dwPoint) noexcept
      : tagPOINT{static_cast<short>(LOWORD(dwPoint)), static_cast<short>(HIWORD(dwPoint))} {}

  void Offset(int xOffset, int yOffset) noexcept {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT p) noexcept { Offset(p.x, p.y); }
  void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }
  void SetPoint(int X, int Y) noexcept {
    x = X;
    y = Y;
  }

  bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const noexcept { return !(*this == p); }
  void operator+=(SIZE s) noexcept { Offset(s); }
  void operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) noexcept { Offset(p); }
  void operator-=(POINT p) noexcept { Offset(-p.x, -p.y); }

  CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  // Adding two points treats the second as an offset and yields a point, whereas subtracting them
  // yields a CSize.
  CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a size.
  CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
  inline CRect operator+(const RECT* r) const noexcept;
  inline CRect operator-(const RECT* r) const noexcept;
};

// Constructors do not sort the edges, so a rectangle may be inverted; it then counts as empty.
class CRect : public tagRECT {
 public:
  CRect() noexcept : tagRECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
  CRect(const RECT& src) noexcept : tagRECT(src) {}
  // A null pointer gives (0,0,0,0). UnionRect and the operators at the end of the file that take a
  // rectangle pointer rely on this.
  CRect(LPCRECT src) noexcept : tagRECT(src ? *src : RECT{0, 0, 0, 0}) {}
  CRect(POINT point, SIZE size) noexcept : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) noexcept : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative when the edges are inverted: left 10 and right 4 give -6.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Swaps unconditionally, even if that inverts the rectangle; NormalizeRect swaps only when
  // needed.
  void SwapLeftRight() noexcept { std::swap(left, right); }

  // The pointer refers to this object itself, so a function receiving it can modify the rectangle,
  // and it must not outlive the object.
  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  // Empty: no positive width or height. Null: all four coordinates zero.
  BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
  // Stricter than empty: (5,5,5,5) is empty but not null.
  BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The left and top edges are inside, the right and bottom edges outside.
  BOOL PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int x1, int y1, int x2, int y2) noexcept {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRect(POINT topLeft, POINT bottomRight) noexcept { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
  // Null leaves the rectangle unchanged, unlike the pointer constructor, which zeroes it.
  void CopyRect(LPCRECT src) noexcept {
    if (src) *static_cast<RECT*>(this) = *src;
  }
  // Compares edges exactly, so two empty rectangles at different places differ. Null compares as
  // FALSE.
  BOOL EqualRect(LPCRECT r) const noexcept {
    return r && left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  // Each amount applies to both opposite edges, so the width grows by 2 * x: (10,10,20,20)
  // inflated by (2,3) is (8,7,22,23).
  void InflateRect(int x, int y) noexcept { InflateRect(x, y, x, y); }
  void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
  // The argument's fields are read as four separate edge amounts, not as a position. Null changes
  // nothing.
  void InflateRect(LPCRECT r) noexcept {
    if (r) InflateRect(r->left, r->top, r->right, r->bottom);
  }
  // The other inflate and deflate forms end here. Negative amounts shrink, and nothing stops edges
  // from crossing: deflating a width of 4 by 3 on each side leaves -2.
  void InflateRect(int l, int t, int r, int b) noexcept {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) noexcept { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(LPCRECT r) noexcept {
    if (r) InflateRect(-r->left, -r->top, -r->right, -r->bottom);
  }
  void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }

  void OffsetRect(int x, int y) noexcept {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
  void MoveToY(int y) noexcept {
    // The bottom must be set first, because Height() still needs the old top. Moving top 10,
    // bottom 30 to y = 5 gives bottom 25, then top 5.
    bottom = Height() + y;
    top = y;
  }
  void MoveToX(int x) noexcept {
    // Same order as in MoveToY: Width() has to be read before left changes.
    right = Width() + x;
    left = x;
  }
  void MoveToXY(int x, int y) noexcept {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }

  // Puts the edges in order without moving the area covered; each axis is handled on its own.
  void NormalizeRect() noexcept {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }

  // Both set this rectangle from the two arguments (which may alias it).
  // Intersect: the common part; when empty, this becomes (0,0,0,0) and the
  // answer is FALSE. Union: the smallest rectangle holding both, ignoring
  // empty ones; FALSE (and (0,0,0,0)) when both are empty.
  BOOL IntersectRect(LPCRECT r1, LPCRECT r2) noexcept {
    if (!r1 || !r2) {
      SetRectEmpty();
      return FALSE;
    }
    // Copies are taken because SetRect overwrites this object, which operator&= also passes as r1.
    CRect a(*r1), b(*r2);
    // Takes the larger left/top and the smaller right/bottom: (0,0,10,10) and (5,5,20,20) give
    // (5,5,10,10).
    SetRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom);
    // Separate rectangles produce crossed edges and touching ones zero width, as with (0,0,10,10)
    // and (10,0,20,10). Both are reset to zeros so no leftover edges remain.
    if (IsRectEmpty() || a.IsRectEmpty() || b.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    return TRUE;
  }
  BOOL UnionRect(LPCRECT r1, LPCRECT r2) noexcept {
    // Copies guard against aliasing, as in IntersectRect; a null argument becomes an empty
    // rectangle.
    CRect a(r1), b(r2);
    bool ea = !r1 || a.IsRectEmpty(), eb = !r2 || b.IsRectEmpty();
    if (ea && eb) {
      SetRectEmpty();
      return FALSE;
    }
    // An empty operand must not take part in the minimum and maximum: (0,0,0,0) with (50,50,60,60)
    // would otherwise stretch to (0,0,60,60).
    if (ea) {
      *this = b;
    } else if (eb) {
      *this = a;
    } else {
      // The result also covers any gap between the two: (0,0,10,10) and (20,5,30,15) give
      // (0,0,30,15).
      SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
              a.bottom > b.bottom ? a.bottom : b.bottom);
    }
    return TRUE;
  }

  bool operator==(const RECT& r) const noexcept { return EqualRect(&r) != FALSE; }
  bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
  void operator+=(POINT p) noexcept { OffsetRect(p); }
  void operator+=(SIZE s) noexcept { OffsetRect(s); }
  // With a rectangle pointer += grows the edges outward, while with a point or size it moves the
  // rectangle.
  void operator+=(LPCRECT r) noexcept { InflateRect(r); }
  void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); }
  void operator-=(LPCRECT r) noexcept { DeflateRect(r); }
  // The BOOL answer is dropped here, so test IsRectEmpty afterwards to learn whether anything was
  // shared.
  void operator&=(const RECT& r) noexcept { IntersectRect(this, &r); }
  void operator|=(const RECT& r) noexcept { UnionRect(this, &r); }

  CRect operator+(POINT p) const noexcept {
    CRect c(*this);
    c.OffsetRect(p);
    return c;
  }
  CRect operator-(POINT p) const noexcept {
    CRect c(*this);
    c.OffsetRect(-p.x, -p.y);
    return c;
  }
  CRect operator+(SIZE s) const noexcept {
    CRect c(*this);
    c.OffsetRect(s);
    return c;
  }
  CRect operator-(SIZE s) const noexcept {
    CRect c(*this);
    c.OffsetRect(-s.cx, -s.cy);
    return c;
  }
  // Inflates a copy by the argument's four fields; it does not form a union, which is operator|.
  CRect operator+(LPCRECT r) const noexcept {
    CRect c(*this);
    c.InflateRect(r);
    return c;
  }
  CRect operator-(LPCRECT r) const noexcept {
    CRect c(*this);
    c.DeflateRect(r);
    return c;
  }
  CRect operator&(const RECT& r) const noexcept {
    CRect c;
    c.IntersectRect(this, &r);
    return c;
  }
  CRect operator|(const RECT& r) const noexcept {
    CRect c;
    c.UnionRect(this, &r);
    return c;
  }
};

inline CPoint CSize::operator+(POINT p) const noexcept { return CPoint(cx + p.x, cy + p.y); }
inline CPoint CSize::operator-(POINT p) const noexcept { return CPoint(cx - p.x, cy - p.y); }
// The rectangle is what moves, and null counts as (0,0,0,0).
inline CRect CSize::operator+(const RECT* r) const noexcept { return CRect(r) + *this; }
// Despite the operand order, the size is subtracted from the rectangle: CSize(2,3) minus
// (10,10,20,20) is (8,7,18,17). CPoint's version works the same way.
inline CRect CSize::operator-(const RECT* r) const noexcept { return CRect(r) - *this; }
inline CRect CPoint::operator+(const RECT* r) const noexcept { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT* r) const noexcept { return CRect(r) - *this; }
