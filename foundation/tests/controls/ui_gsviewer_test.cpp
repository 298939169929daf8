// The preview viewer: a block of a drawing fitted and drawn through the
// view (rendered to PNG), the mouse modes, the wheel, middle-button panning,
// the context menu, point picking and the preview counter.
#include <foundation/KxGsViewer.h>

#include "FoundationTestSupport.h"

#include <db/AdsDefs.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <gdi/Cursor.h>
#include <gdi/Recording.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <mfc/CursorPosition.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Remembers whether it was drawn as a preview.
class ProbeDrawable : public ZcGiDrawable {
public:
  std::vector<int> seen;
  Adesk::UInt32 setAttributes(ZcGiDrawableTraits*) override { return 0; }
  bool worldDraw(ZcGiWorldDraw*) override {
    seen.push_back(KxGsViewer::isDrawPreview());
    return true;
  }
  void viewportDraw(ZcGiViewportDraw*) override {}
  bool isPersistent() const override { return false; }
  ZcDbObjectId id() const override { return ZcDbObjectId::kNull; }
};

// The viewer with its graphics view in reach.
class ProbeViewer : public KxGsViewer {
public:
  using KxGsViewer::view;
};

class GsViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    doc_ = fndtest::OpenDrawing();
    ASSERT_NE(nullptr, doc_);
    db_ = doc_->database();
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(Zcad::eOk, db_->getBlockTable(table, ZcDb::kForWrite));
    auto* block = new ZcDbBlockTableRecord;
    block->setName(L"Знак");
    ASSERT_EQ(Zcad::eOk, table->add(block));
    table->close();
    // A 100 x 50 frame with its diagonal and a red circle inside.
    const ZcGePoint3d a(0, 0, 0), b(100, 0, 0), c(100, 50, 0), d(0, 50, 0);
    for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}, std::pair{a, c}}) {
      auto* line = new ZcDbLine(p, q);
      line->setColorIndex(5);
      block->appendZcDbEntity(line);
      line->close();
    }
    auto* circle = new ZcDbCircle(ZcGePoint3d(30, 25, 0), ZcGeVector3d(0, 0, 1), 15);
    circle->setColorIndex(1);
    block->appendZcDbEntity(circle);
    circle->close();
    block->close();
    // The drawing's extents, which the viewer fits, are those of the frame.
    db_->setExtmin(a);
    db_->setExtmax(c);
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    ASSERT_TRUE(viewer_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 160), &frame_, 41));
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    viewer_.DestroyWindow();
    frame_.DestroyWindow();
  }
  CPoint Screen(int x, int y) {
    CPoint p(x, y);
    viewer_.ClientToScreen(&p);
    return p;
  }

  ZcApDocument* doc_ = nullptr;
  ZcDbDatabase* db_ = nullptr;
  CFrameWnd frame_;
  ProbeViewer viewer_;
};

TEST_F(GsViewerTest, BlockIsFittedAndDrawn) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  EXPECT_FALSE(viewer_.blockId().isNull());
  EXPECT_NEAR(100.0, viewer_.fieldWidth(), 1e-9);
  EXPECT_NEAR(50.0, viewer_.fieldHeight(), 1e-9);
  EXPECT_TRUE(viewer_.viewTarget().isEqualTo(ZcGePoint3d(50, 25, 0)));
  EXPECT_TRUE(viewer_.viewPosition().isEqualTo(ZcGePoint3d(50, 25, 1)));
  EXPECT_TRUE(viewer_.viewUpVector().isEqualTo(ZcGeVector3d(0, 1, 0)));
  // 300 x 150 pixels for 100 x 50 units: 3 pixels a unit, the centre in the middle.
  EXPECT_EQ(CPoint(150, 75), viewer_.wcsToVcs(ZcGePoint3d(50, 25, 0)));
  EXPECT_EQ(CPoint(0, 150), viewer_.wcsToVcs(ZcGePoint3d(0, 0, 0)));
  for (CPoint p : {CPoint(0, 0), CPoint(37, 111), CPoint(299, 149)}) EXPECT_EQ(p, viewer_.wcsToVcs(viewer_.vcsToWcs(p)));

  auto pic = kxp::RenderWindow(viewer_.GetSafeHwnd());
  ASSERT_TRUE(pic);
  int blue = 0, red = 0;
  for (const kxp::GdiOp& op : pic->ops) {
    if (op.call != kxp::GdiCall::kLine) continue;
    if (op.penColor == RGB(0, 0, 255)) ++blue;
    if (op.penColor == RGB(255, 0, 0)) ++red;
  }
  EXPECT_EQ(5, blue);  // the four sides and the diagonal
  EXPECT_GE(red, 1);   // the circle
  const fndtest::TempDir dir;
  ASSERT_TRUE(kxp::WritePicturePng(*pic, dir.wide("preview.png")));
  EXPECT_GT(std::filesystem::file_size(dir.path() / "preview.png"), 0u);
  // The raster shows the circle where the geometry puts it: centre (30, 25)
  // and radius 15 units are (90, 75) and 45 pixels.
  const std::vector<uint32_t> px = kxp::RasterizePicture(*pic);
  ASSERT_EQ(size_t(pic->width) * size_t(pic->height), px.size());
  auto redNear = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const uint32_t c = px[size_t(y + dy) * size_t(pic->width) + size_t(x + dx)];
        if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80) return true;
      }
    return false;
  };
  EXPECT_TRUE(redNear(135, 75));
  EXPECT_TRUE(redNear(90, 30));
  EXPECT_FALSE(redNear(90, 75));  // the centre is empty

  // The background colour goes to the device; the next drawing shows it.
  ZcGsColor dark;
  dark.m_red = 10;
  dark.m_green = 20;
  dark.m_blue = 30;
  viewer_.setBackgroundColor(dark);
  const auto shaded = kxp::RasterizePicture(*kxp::RenderWindow(viewer_.GetSafeHwnd()));
  ASSERT_EQ(px.size(), shaded.size());
  EXPECT_EQ(0x0A141Eu, shaded[size_t(75) * size_t(pic->width) + size_t(90)] & 0xFFFFFF) << "the empty centre";

  // The fit follows the drawing's extents, not the block's own.
  db_->setExtmin(ZcGePoint3d(-20, 0, 0));
  db_->setExtmax(ZcGePoint3d(180, 80, 0));
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  EXPECT_NEAR(200.0, viewer_.fieldWidth(), 1e-9);
  EXPECT_NEAR(80.0, viewer_.fieldHeight(), 1e-9);
  EXPECT_TRUE(viewer_.viewTarget().isEqualTo(ZcGePoint3d(80, 40, 0)));
}

TEST_F(GsViewerTest, EachModeShowsItsCursorOfTheBaseModule) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  const std::pair<KxGsViewer::eViewerMode, UINT> cases[] = {
      {KxGsViewer::kPan, 2012}, {KxGsViewer::kSelect, 2010}, {KxGsViewer::kZoom, 2009}, {KxGsViewer::kOrbit, 2011}};
  for (const auto& [mode, cursor] : cases) {
    viewer_.setMouseMode(mode);
    viewer_.SendMessage(WM_SETCURSOR, WPARAM(viewer_.GetSafeHwnd()), MAKELPARAM(1, WM_MOUSEMOVE));
    EXPECT_EQ(cursor, kxp::CursorResourceId(::GetCursor())) << mode;
  }
}

TEST_F(GsViewerTest, MissingBlockLeavesTheViewEmpty) {
  EXPECT_NE(Zcad::eOk, viewer_.initFromDrawing(db_, L"Нет такого"));
  EXPECT_EQ(nullptr, viewer_.view());
  EXPECT_EQ(Zcad::eNullBlockName, viewer_.initFromDrawing(nullptr, L"Знак"));
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  EXPECT_EQ(1, viewer_.view()->drawableCount());
  EXPECT_NE(Zcad::eOk, viewer_.initFromDrawing(db_, L"Нет такого"));
  EXPECT_EQ(0, viewer_.view()->drawableCount());
}

TEST_F(GsViewerTest, WheelZoomsAndMiddleButtonPansInEveryMode) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  EXPECT_EQ(KxGsViewer::kPan, viewer_.mouseMode());
  viewer_.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120))), MAKELPARAM(100, 100));
  EXPECT_NEAR(100.0 / 0.7, viewer_.fieldWidth(), 1e-9);
  viewer_.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(100, 100));
  EXPECT_NEAR(100.0 / 0.7 / 1.3, viewer_.fieldWidth(), 1e-9);

  viewer_.setMouseMode(KxGsViewer::kZoom);
  viewer_.zoomWindow(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 50, 0));  // 3 pixels a unit again
  const ZcGePoint3d before = viewer_.viewTarget();
  kxp::SimulateMouse(WM_MBUTTONDOWN, Screen(100, 100), MK_MBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(130, 70), MK_MBUTTON);
  kxp::SimulateMouse(WM_MBUTTONUP, Screen(130, 70));
  // Dragging 30 pixels right and up moves the camera 10 units left and down.
  EXPECT_TRUE(viewer_.viewTarget().isEqualTo(before + ZcGeVector3d(-10, -10, 0))) << viewer_.viewTarget().x;
  EXPECT_EQ(KxGsViewer::kZoom, viewer_.mouseMode());
  // A left drag in zoom mode zooms by 1.02 per move that does not go down.
  const double w = viewer_.fieldWidth();
  kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(100, 100), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(100, 90), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, Screen(100, 90));
  EXPECT_NEAR(w / 1.02, viewer_.fieldWidth(), 1e-9);
}

TEST_F(GsViewerTest, OrbitModeShowsTheGuideAndTurnsTheCamera) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  viewer_.setMouseMode(KxGsViewer::kOrbit);
  EXPECT_TRUE(viewer_.view()->contains(&viewer_.visualAids()));
  ZcGePoint3d c;
  double r = 0;
  ZcGeVector3d n;
  ASSERT_TRUE(viewer_.visualAids().circle(c, r, n));
  EXPECT_NEAR(150 * 0.45 / 3.0, r, 1e-9);  // min(300, 150) * 0.45 pixels
  EXPECT_TRUE(n.normal().isEqualTo(ZcGeVector3d(0, 0, -1)));
  kxp::SimulateMouse(WM_LBUTTONDOWN, Screen(150, 75), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, Screen(190, 75), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, Screen(190, 75));
  // The camera keeps its distance to the target but leaves the plan view.
  const ZcGeVector3d eye = viewer_.viewPosition() - viewer_.viewTarget();
  EXPECT_NEAR(1.0, eye.length(), 1e-9);
  EXPECT_LT(eye.z, 0.999);
  viewer_.setMouseMode(KxGsViewer::kPan);
  EXPECT_FALSE(viewer_.view()->contains(&viewer_.visualAids()));
}

TEST_F(GsViewerTest, ContextMenuOffersOrbitOnlyWhenEnabled) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  std::vector<std::wstring> entries;
  auto choose = [&](const wchar_t* caption) {
    kxp::SetModalDialogDriver([&, caption](const kxp::ModalDialogRequest& r) {
      entries = r.entries;
      return kxp::ModalDialogAnswer::Press(caption);
    });
    kxp::SimulateMouse(WM_RBUTTONDOWN, Screen(50, 50), MK_RBUTTON);
    kxp::PumpMessages();
  };
  choose(L"3D Вид");
  EXPECT_EQ((std::vector<std::wstring>{L"Переместить", L"3D Вид",
                                       L"Масштабировать", L"Выбор",
                                       L"Отмена"}),
            entries);  // "Обновить" is removed
  EXPECT_EQ(KxGsViewer::kPan, viewer_.mouseMode());  // grayed
  viewer_.setOrbitEnabled(1);
  choose(L"3D Вид");
  EXPECT_EQ(KxGsViewer::kOrbit, viewer_.mouseMode());
  choose(L"Масштабировать");
  EXPECT_EQ(KxGsViewer::kZoom, viewer_.mouseMode());
  EXPECT_FALSE(viewer_.view()->contains(&viewer_.visualAids()));
  choose(L"Выбор");  // only during a pick
  EXPECT_EQ(KxGsViewer::kZoom, viewer_.mouseMode());
}

TEST_F(GsViewerTest, PointPickEndsByClickEscapeOrFocusLoss) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  ZcGePoint3d picked;
  viewer_.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 30));
  ASSERT_EQ(RTNORM, viewer_.getPoint(picked, 0, nullptr));
  EXPECT_TRUE(picked.isEqualTo(ZcGePoint3d(20, 40, 0))) << picked.x << " " << picked.y;
  EXPECT_EQ(KxGsViewer::kPan, viewer_.mouseMode());  // the mode comes back

  viewer_.PostMessage(WM_KEYDOWN, 27, 0);
  EXPECT_EQ(RTCAN, viewer_.getPoint(picked, 1, nullptr));
  viewer_.PostMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(RTERROR, viewer_.getPoint(picked, 1, nullptr));
  viewer_.PostMessage(WM_COMMAND, KxGsViewer::kCmdCancel, 0);
  EXPECT_EQ(RTCAN, viewer_.getPoint(picked, 1, nullptr));
  EXPECT_EQ(RTERROR, viewer_.getPoint(picked, 1, nullptr));  // nothing left to answer: no hang

  // A centred pick puts the cursor in the middle; the confinement ends with the pick.
  viewer_.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ASSERT_EQ(RTNORM, viewer_.getPoint(picked, 1, nullptr));
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(Screen(150, 75), CPoint(cursor));
  EXPECT_FALSE(kxp::CursorClipped());

  // With a base point a rubber band follows the cursor and goes at the end.
  ZcGePoint3d base(0, 0, 0);
  viewer_.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 75));
  viewer_.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 75));
  ASSERT_EQ(RTNORM, viewer_.getPoint(picked, 0, &base));
  EXPECT_TRUE(picked.isEqualTo(ZcGePoint3d(50, 25, 0)));
  EXPECT_EQ(nullptr, viewer_.rubberBand());
}

TEST_F(GsViewerTest, PreviewCounterIsSetOnlyWhileDrawing) {
  ASSERT_EQ(Zcad::eOk, viewer_.initFromDrawing(db_, L"Знак"));
  ProbeDrawable probe;
  ASSERT_TRUE(viewer_.add(&probe, false));
  EXPECT_EQ(0, KxGsViewer::isDrawPreview());
  viewer_.invalidateView();
  viewer_.updateView();
  ASSERT_FALSE(probe.seen.empty());
  EXPECT_EQ(1, probe.seen.back());
  EXPECT_EQ(0, KxGsViewer::isDrawPreview());
  EXPECT_EQ(0, KxGsViewer::sm_nDrawPreviewCount);
  viewer_.eraseAll();
}

}  // namespace
