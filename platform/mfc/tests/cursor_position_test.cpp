// The cursor position and its confinement.
#include <mfc/CursorPosition.h>

#include <gtest/gtest.h>

namespace {

TEST(CursorPositionTest, ClipKeepsTheCursorInside) {
  ASSERT_TRUE(SetCursorPos(500, 400));
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(500, p.x);
  EXPECT_EQ(400, p.y);
  const RECT box{10, 20, 110, 70};
  ASSERT_TRUE(ClipCursor(&box));  // the cursor moves into the box at once
  GetCursorPos(&p);
  EXPECT_EQ(109, p.x);
  EXPECT_EQ(69, p.y);
  SetCursorPos(-5, 30);
  GetCursorPos(&p);
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(30, p.y);
  EXPECT_TRUE(kxp::CursorClipped());
  RECT got{};
  GetClipCursor(&got);
  EXPECT_EQ(110, got.right);
  const RECT bad{10, 10, 5, 5};
  EXPECT_FALSE(ClipCursor(&bad));
  ASSERT_TRUE(ClipCursor(nullptr));
  EXPECT_FALSE(kxp::CursorClipped());
  SetCursorPos(-5, 30);
  GetCursorPos(&p);
  EXPECT_EQ(-5, p.x);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

}  // namespace
