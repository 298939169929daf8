// CPoint / CSize / CRect.
#include <mfc/Geometry.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// The compound steps trace as (3,4) + (10,20) = (13,24), minus (1,1) = (12,23), offset by (-2,-3)
// = (10,20). That end value matches s, which is why the later conversion of p to a CSize can be
// compared with s.
TEST(Geometry, PointAndSizeArithmetic) {
  CPoint p(3, 4);
  CSize s(10, 20);
  EXPECT_EQ(p + s, CPoint(13, 24));
  EXPECT_EQ(p - s, CPoint(-7, -16));
  EXPECT_EQ(CPoint(13, 24) - p, CSize(10, 20));  // point difference is a size
  EXPECT_EQ(-p, CPoint(-3, -4));
  p += s;
  p -= CSize(1, 1);
  p.Offset(-2, -3);
  EXPECT_EQ(p, CPoint(10, 20));
  EXPECT_EQ(CSize(p), s);
  // MAKELONG puts x in the low word and y in the high word. Both halves must be sign-extended when
  // unpacked: -5 is stored as 0xFFFB and would otherwise come back as 65531.
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-5, 7))), CPoint(-5, 7));
  EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(3, -1))), CSize(3, -1));
  EXPECT_EQ(s + CPoint(1, 1), CPoint(11, 21));
}

TEST(Geometry, RectBasics) {
  CRect r(10, 20, 50, 80);
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.Height(), 60);
  EXPECT_EQ(r.Size(), CSize(40, 60));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), CPoint(50, 80));
  EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
  r.TopLeft() = CPoint(0, 0);  // references into the rectangle
  EXPECT_EQ(r, CRect(0, 0, 50, 80));
  // A size is added to the corner (1+3, 2+4), while a second point is taken as the bottom-right
  // corner itself.
  EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
  EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));

  // Left/top edges inside, right/bottom edges outside.
  CRect e(0, 0, 10, 10);
  EXPECT_TRUE(e.PtInRect(CPoint(0, 0)));
  EXPECT_TRUE(e.PtInRect(CPoint(9, 9)));
  EXPECT_FALSE(e.PtInRect(CPoint(10, 5)));
  EXPECT_FALSE(e.PtInRect(CPoint(5, 10)));
  EXPECT_FALSE(e.PtInRect(CPoint(-1, 5)));

  // Empty means a width or height of zero or less, so an inverted rectangle counts too. Null is
  // stricter: it needs four zero coordinates.
  EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
  EXPECT_TRUE(CRect(9, 0, 5, 9).IsRectEmpty());
  EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());
  EXPECT_TRUE(CRect().IsRectNull());
  CRect n(9, 8, 1, 2);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(1, 2, 9, 8));

  CRect g(10, 10, 20, 20);
  g.InflateRect(2, 3);
  EXPECT_EQ(g, CRect(8, 7, 22, 23));
  g.DeflateRect(2, 3);
  EXPECT_EQ(g, CRect(10, 10, 20, 20));
  g.InflateRect(1, 2, 3, 4);
  EXPECT_EQ(g, CRect(9, 8, 23, 24));
  // Here a RECT carries four separate edge amounts, not a position: left 9+1, top 8+2, right 23-3,
  // bottom 24-4.
  RECT margins{1, 2, 3, 4};
  g.DeflateRect(&margins);
  EXPECT_EQ(g, CRect(10, 10, 20, 20));
  g.OffsetRect(5, -5);
  EXPECT_EQ(g, CRect(15, 5, 25, 15));
  EXPECT_EQ(g + CPoint(1, 1), CRect(16, 6, 26, 16));
  EXPECT_EQ(g - CSize(5, 5), CRect(10, 0, 20, 10));
  g.MoveToXY(0, 0);
  EXPECT_EQ(g, CRect(0, 0, 10, 10));
  LPCRECT asPtr = g;
  EXPECT_EQ(asPtr->right, 10);
}

TEST(Geometry, IntersectAndUnionAgreeWithPointMembership) {
  std::mt19937 rng(7);
  // Coordinates run from -10 to 10 and are not sorted, so many rectangles are inverted and count
  // as empty. The order in which the constructor arguments are evaluated is up to the compiler, so
  // the checks must hold for whatever rectangles come out.
  auto coord = [&] { return static_cast<int>(rng() % 21) - 10; };
  for (int i = 0; i < 300; ++i) {
    CRect a(coord(), coord(), coord(), coord()), b(coord(), coord(), coord(), coord());
    CRect in, un;
    BOOL hit = in.IntersectRect(a, b);
    BOOL any = un.UnionRect(a, b);
    EXPECT_EQ(hit != FALSE, !in.IsRectEmpty());
    EXPECT_EQ(any != FALSE, !(a.IsRectEmpty() && b.IsRectEmpty()));
    // A miss must leave (0,0,0,0) in the result, not just some empty rectangle.
    if (!hit) {
      EXPECT_TRUE(in.IsRectNull());
    }
    // The scan goes one step past the coordinate range on both sides, so points just outside the
    // edges are tested as well.
    for (int x = -11; x <= 11; ++x)
      for (int y = -11; y <= 11; ++y) {
        CPoint p(x, y);
        EXPECT_EQ(in.PtInRect(p) != FALSE, a.PtInRect(p) && b.PtInRect(p));
        // This is checked in one direction only: a union is a bounding box and may also cover
        // points that lie in neither rectangle.
        if (a.PtInRect(p) || b.PtInRect(p)) {
          EXPECT_TRUE(un.PtInRect(p));
        }
      }
    EXPECT_EQ(a & b, in);
    EXPECT_EQ(a | b, un);
    CRect c(a);
    c &= b;
    EXPECT_EQ(c, in);
    c = a;
    c.IntersectRect(c, b);  // aliasing the destination
    EXPECT_EQ(c, in);
  }
  CRect u;
  // If the empty rectangle took part, its corner would stretch the result to (0,0,2,2).
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 0, 0), CRect(1, 1, 2, 2)));  // empty one ignored
  EXPECT_EQ(u, CRect(1, 1, 2, 2));
}

}  // namespace
