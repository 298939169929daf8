// The preview viewer: a block fitted to the window, mouse navigation,
// point picking, the context menu and the orbit guide.
#include <foundation/KxGsViewer.h>

#include <foundation/KxBsServices.h>

#include <db/AdsDefs.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/ViewportTable.h>
#include <dbent/Line.h>
#include <ed/SysVars.h>
#include <gdi/Cursor.h>
#include <gdi/DC.h>
#include <gdi/Menu.h>
#include <gdi/ResourceTable.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/ViewportDraw.h>
#include <gi/WorldDraw.h>
#include <mfc/CursorPosition.h>
#include <mfc/MessageQueue.h>

#include "FoundationInternal.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(KxGsViewer, CWnd)

unsigned long KxGsViewer::sm_nDrawPreviewCount = 0;

// Paint and updateView hold a PreviewScope around the view's update, so drawing code can ask here
// whether it is being drawn for a preview. It is a count rather than a flag because scopes nest:
// Paint holds two at once, and the inner one ending must not end the outer.
BOOL kxbsIsDrawPreview() { return KxGsViewer::sm_nDrawPreviewCount != 0 ? TRUE : FALSE; }

namespace {

constexpr double kHalfPi = 1.570796326795;
constexpr WORD kKxGsViewerHitClient = 1;  // HTCLIENT

// Lowers the preview counter for the lifetime of the object.
struct PreviewScope {
  PreviewScope() { KxGsViewer::incDrawPreviewCount(); }
  ~PreviewScope() { KxGsViewer::decDrawPreviewCount(); }
};

// The context menu 4001 of the base module.
void RegisterViewerMenu() {
  static bool done = false;
  // ShowContextMenu calls this each time the menu opens; the static flag keeps the resource from
  // being registered twice.
  if (done) return;
  done = true;
  kxp::RegisterMenuResource(kxbs::FoundationInstance(), KxGsViewer::kMenuId,
                            {{0,
                              L"GsViewerMenu",
                              0,
                              {{KxGsViewer::kCmdPan, L"Переместить", 0, {}},
                               {KxGsViewer::kCmdOrbit, L"3D Вид", 0, {}},
                               {KxGsViewer::kCmdZoom, L"Масштабировать", 0, {}},
                               {KxGsViewer::kCmdRefresh, L"Обновить", 0, {}},
                               {KxGsViewer::kCmdSelect, L"Выбор", 0, {}},
                               {KxGsViewer::kCmdCancel, L"Отмена", 0, {}}}}});
}

// The viewer's cursors 2009 to 2012 of the base module.
enum : UINT { kCursorZoom = 2009, kCursorSelect = 2010, kCursorOrbit = 2011, kCursorPan = 2012 };

// LoadCursor returns shared handles, so the viewer keeps them without destroying them.
HCURSOR ModuleCursor(UINT id) { return LoadCursor(kxbs::FoundationInstance(), MAKEINTRESOURCEW(id)); }

// Projects a pixel onto a unit ball centred at (cx, cy) with a radius of r pixels; y is flipped
// because device y grows downwards. With centre (100, 100) and r 80, pixel (148, 100) gives x 0.6,
// d 0.36 and z 0.8.
ZcGeVector3d TrackballVector(double x, double y, double cx, double cy, double r) {
  ZcGeVector3d v((x - cx) / r, (cy - y) / r, 0.0);
  const double d = v.x * v.x + v.y * v.y;
  // Outside the ball the root below would be of a negative number, so the point is pulled back to
  // the rim with z 0: x 2, y 0 becomes (1, 0, 0).
  if (d > 1.0) {
    v.normalize();
  } else {
    v.z = std::sqrt(1.0 - d);
  }
  return v;
}

}  // namespace

// ---- the orbit guide ----------------------------------------------------------

Adesk::UInt32 KxGsVisualAids::setAttributes(ZcGiDrawableTraits* traits) {
  if (auto* t = dynamic_cast<ZcGiSubEntityTraits*>(traits)) {
    ZcCmEntityColor green;
    green.setRGB(0, 200, 0);
    t->setTrueColor(green);
  }
  return 0;
}

// False asks the graphics system to call viewportDraw, which is needed because the circle depends
// on the view's scale and direction.
bool KxGsVisualAids::worldDraw(ZcGiWorldDraw*) { return false; }

// The circle lies in the view plane around the target, with 45% of the shorter viewport side as
// its radius, turned from pixels into world units by the scale. Sides of 400 and 300 pixels at
// scale 2 give 0.5 * 300 * 0.45 = 67.5. The arguments are written only when the result is true.
bool KxGsVisualAids::circle(ZcGePoint3d& centre, double& radius, ZcGeVector3d& normal) const {
  if (m_pView == nullptr) return false;
  const CRect vp = m_pView->viewportRect();
  const double s = m_pView->scale();
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!(s > 0.0)) return false;
  centre = m_pView->target();
  radius = (1.0 / s) * std::min(vp.Width() + 1, vp.Height() + 1) * 0.45;
  normal = m_pView->target() - m_pView->position();
  // When camera and target coincide there is no direction to take the normal from, so Z stands in.
  if (normal.length() < 1e-12) normal = ZcGeVector3d(0, 0, 1);
  return true;
}

void KxGsVisualAids::viewportDraw(ZcGiViewportDraw* vd) {
  ZcGePoint3d c;
  double r = 0.0;
  ZcGeVector3d n;
  if (vd == nullptr || !circle(c, r, n)) return;
  ZcCmEntityColor green;
  green.setRGB(0, 200, 0);
  vd->subEntityTraits().setTrueColor(green);
  vd->geometry().circle(c, r, n);
  (void)m_pData;
}

// ---- the viewer -------------------------------------------------------------------

KxGsViewer::KxGsViewer() = default;

KxGsViewer::~KxGsViewer() {
  // The rubber band goes first, while the view still exists to take the line out before it is
  // deleted.
  DropRubberBand();
  clearAll();
}

// May be called again: the cursors are reloaded and the picking flag cleared, but an existing view
// is kept as it is and withDrawingModel is then ignored. Only clearAll makes room for a new view.
void KxGsViewer::init(bool withDrawingModel) {
  {
    kxbs::ResourceSwitch resources;
    m_hPan = ModuleCursor(kCursorPan);
    m_hSelect = ModuleCursor(kCursorSelect);
    m_hZoom = ModuleCursor(kCursorZoom);
    m_hOrbit = ModuleCursor(kCursorOrbit);
  }
  m_bPicking = 0;
  if (m_pView) return;
  m_pView = std::make_unique<KxGsView>();
  CRect client;
  // The window may not exist yet; WM_SIZE and Paint set the device size again later.
  if (m_hWnd) GetClientRect(&client);
  m_pView->setDeviceSize(client.Width(), client.Height());
  m_bModelOwned = withDrawingModel ? 1 : 0;
  double h = 0, w = 0, twist = 0;
  ZcGePoint3d target;
  ZcGeVector3d direction(0, 0, 1);
  if (getActiveViewPortInfo(h, w, target, direction, twist, true)) {
    // A zero direction would put the camera on its own target.
    if (direction.length() < 1e-12) direction = ZcGeVector3d(0, 0, 1);
    m_pView->setView(target + direction, target, ZcGeVector3d(0, 1, 0), 1.0, 1.0, KxGsView::kParallel);
  }
  m_pView->setMode(KxGsView::kOptimizedFor2D);
}

// Replaces the contents with one block and fits the view to it. The old contents are erased before
// the arguments are checked, so a failed call leaves the viewer empty. The block record stays open
// for reading until addBlock has run.
Zcad::ErrorStatus KxGsViewer::initFromDrawing(ZcDbDatabase* db, const wchar_t* blockName) {
  eraseAll();
  if (db == nullptr) return Zcad::eNullBlockName;
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbBlockTableRecord* block = nullptr;
  es = table->getAt(blockName ? blockName : L"", block, ZcDb::kForRead);
  // Closed before the status is tested, so the failing path does not leave the table open.
  table->close();
  if (es != Zcad::eOk) return es;
  m_blockId = block->objectId();
  init(true);

  // The view looks along the active viewport's direction, turned by its
  // twist, at the centre of the block's extents, fitted to them.
  double h = 0, w = 0, twist = 0;
  ZcGePoint3d target;
  ZcGeVector3d d(0, 0, 1);
  getActiveViewPortInfo(h, w, target, d, twist, true);
  if (d.length() < 1e-12) d = ZcGeVector3d(0, 0, 1);
  d.normalize();
  ZcGeVector3d p = d.perpVector();
  p.normalize();
  // p is the view's right and u its up, which makes p, u, d a right-handed frame. With d (0, 0, 1)
  // and p (1, 0, 0), no twist gives u (0, 1, 0); a twist of 90 degrees turns p to (0, -1, 0) and u
  // to (1, 0, 0).
  p.rotateBy(twist, -d);
  const ZcGeVector3d u = d.crossProduct(p);

  // The drawing's extents give the centre and, seen in the view's frame,
  // the field.
  const ZcGePoint3d lo = db->extmin(), hi = db->extmax();
  const ZcGePoint3d c = lo + (hi - lo) / 2.0;
  ZcGeMatrix3d frame;
  frame.setCoordSystem(c, p, u, d);
  const ZcGeMatrix3d toFrame = frame.inverse();
  // The limits start inverted so that the first corner replaces all four.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  // The three bits of k choose low or high for x, y and z: k = 5 is (hi.x, lo.y, hi.z). All eight
  // corners are needed because in a slanted view any of them may be the outermost.
  for (int k = 0; k < 8; ++k) {
    ZcGePoint3d corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    corner.transformBy(toFrame);
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  const double fw = std::fabs(maxX - minX), fh = std::fabs(maxY - minY);
  m_pView->setView(c + d, c, u, fw, fh, KxGsView::kParallel);
  m_pView->addBlock(m_blockId);
  block->close();
  return Zcad::eOk;
}

// Fails until init or initFromDrawing has made a view, and again after clearAll.
bool KxGsViewer::add(ZcGiDrawable* drawable, bool toGhostModel) {
  if (!m_pView) return false;
  return m_pView->add(drawable, toGhostModel);
}

void KxGsViewer::eraseAll() {
  if (m_pView) m_pView->eraseAll();
}

// Marks the view as stale and queues a repaint. FALSE leaves the background unerased, which avoids
// flicker.
void KxGsViewer::invalidateView() {
  if (m_pView) m_pView->invalidate();
  if (m_hWnd) Invalidate(FALSE);
}

// Unlike invalidateView this queues no repaint, so the change shows at the next paint or
// updateView. The hint is not used.
void KxGsViewer::invalidateModel(KxGsView::InvalidationHint) {
  if (m_pView) m_pView->invalidate();
}

void KxGsViewer::setMode(KxGsView::RenderMode mode) {
  if (m_pView) m_pView->setMode(mode);
}

void KxGsViewer::orbit(double x, double y) {
  if (m_pView) m_pView->orbit(x, y);
}

void KxGsViewer::setView(const ZcGePoint3d& position, const ZcGePoint3d& target, const ZcGeVector3d& up,
                         double fieldWidth, double fieldHeight, KxGsView::Projection projection) {
  if (m_pView) m_pView->setView(position, target, up, fieldWidth, fieldHeight, projection);
}

// Without a view these getters answer with default points and vectors and a field of 0, so a
// caller cannot tell that apart from real values.
ZcGePoint3d KxGsViewer::viewPosition() const { return m_pView ? m_pView->position() : ZcGePoint3d(); }
ZcGePoint3d KxGsViewer::viewTarget() const { return m_pView ? m_pView->target() : ZcGePoint3d(); }
ZcGeVector3d KxGsViewer::viewUpVector() const { return m_pView ? m_pView->upVector() : ZcGeVector3d(); }
double KxGsViewer::fieldWidth() const { return m_pView ? m_pView->fieldWidth() : 0.0; }
double KxGsViewer::fieldHeight() const { return m_pView ? m_pView->fieldHeight() : 0.0; }

void KxGsViewer::setBackgroundColor(ZcGsColor colour) {
  if (KxGsView* target = device()) target->setBackgroundColor(colour);
}

void KxGsViewer::onSizeDevice(int width, int height) {
  if (m_pView) m_pView->setDeviceSize(width, height);
}

// Draws at once through a client DC instead of waiting for WM_PAINT.
void KxGsViewer::updateView() {
  if (!m_pView || m_hWnd == nullptr) return;
  CClientDC dc(this);
  PreviewScope scope;
  m_pView->update(&dc);
}

// The device is the view's here: the device update draws the view.
void KxGsViewer::updateDevice(const CRect*) { updateView(); }

void KxGsViewer::clearAll() {
  if (!m_pView) return;
  m_pView->eraseAll();
  m_pView.reset();
  m_bModelOwned = 0;
}

// The orbit guide sits in the ghost model only while orbiting is the mode. It reads scale and
// viewport through a plain pointer to the view, so it is given the current view before it is
// added.
void KxGsViewer::setMouseMode(eViewerMode mode) {
  m_eMode = mode;
  if (m_pView) {
    if (mode == kOrbit) {
      m_visualAids.setView(m_pView.get());
      m_pView->add(&m_visualAids, true);
    } else {
      m_pView->erase(&m_visualAids);
    }
  }
  if (m_hWnd) Invalidate(FALSE);
}

// The inverse of wcsToVcs. The depth of the original point is lost, so the result lies on the view
// plane.
ZcGePoint3d KxGsViewer::vcsToWcs(const CPoint& pixel) const {
  if (!m_pView) return ZcGePoint3d();
  // The pixel lies in the view plane (depth 0).
  ZcGePoint3d p(pixel.x, pixel.y, 0.0);
  p.transformBy(m_pView->worldToDeviceMatrix().inverse());
  return p;
}

CPoint KxGsViewer::wcsToVcs(const ZcGePoint3d& point) const {
  if (!m_pView) return CPoint();
  ZcGePoint3d p = point;
  p.transformBy(m_pView->worldToDeviceMatrix());
  // The conversion to int cuts towards zero: 10.9 becomes 10 and -0.5 becomes 0, so a round trip
  // through vcsToWcs can shift a point by up to a pixel.
  return CPoint(int(p.x), int(p.y));
}

// A plain mapping for a view looking down Z with Y up: it uses the camera's x and y and ignores
// the view direction, and z is 0. With a viewport of 0 to 399 by 0 to 299, a field of 8 by 6 and
// the camera at the origin, s is 6 / 300 = 0.02 and pixel (249, 149) gives (0.99, 0.01). For a
// turned view use vcsToWcs.
ZcGePoint3d KxGsViewer::getWCSPoint(const CPoint& pixel) const {
  if (!m_pView) return ZcGePoint3d();
  const CRect vp = m_pView->viewportRect();
  const double s = std::min(m_pView->fieldWidth(), m_pView->fieldHeight()) / (std::min(vp.right, vp.bottom) + 1);
  const ZcGePoint3d camera = m_pView->position();
  return ZcGePoint3d((pixel.x - vp.Width() / 2.0) * s + camera.x, camera.y - (pixel.y - vp.Height() / 2.0) * s, 0.0);
}

// Switches to a plan view whatever the direction was before. The corners may come in either order:
// (2, 1) and (10, 5) give centre (6, 3) and a field of 8 by 4.
void KxGsViewer::zoomWindow(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  if (!m_pView) return;
  const ZcGePoint3d c((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2);
  m_pView->setView(c + ZcGeVector3d(0, 0, 1), c, ZcGeVector3d(0, 1, 0), std::fabs(p2.x - p1.x),
                   std::fabs(p2.y - p1.y), KxGsView::kParallel);
  invalidateView();
}

// False means only that there is no working database. If the viewport table or its active record
// cannot be opened, the result is still true and the arguments stay untouched, so callers must
// preset them with usable defaults.
bool KxGsViewer::getActiveViewPortInfo(double& height, double& width, ZcGePoint3d& target, ZcGeVector3d& direction,
                                       double& twist, bool fromViewCentre) {
  ZcDbDatabase* db = zcdbHostApplicationServices() ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
  if (db == nullptr) return false;
  ZcDbViewportTable* table = nullptr;
  if (db->getViewportTable(table, ZcDb::kForRead) != Zcad::eOk) return true;
  ZcDbViewportTableRecord* record = nullptr;
  const Zcad::ErrorStatus es = table->getAt(L"*Active", record, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return true;
  height = record->height();
  width = record->width();
  target = record->target();
  direction = record->viewDirection();
  twist = record->viewTwist();
  record->close();
  if (fromViewCentre) {
    resbuf rb{};
    // VIEWCTR replaces the record's target with the centre of the current view; if it cannot be
    // read, the record's target stays.
    if (zcedGetVar(L"VIEWCTR", &rb) == RTNORM)
      target = ZcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  }
  return true;
}

// ---- point picking -------------------------------------------------------------------

void KxGsViewer::DropRubberBand() {
  if (m_pRubberBand == nullptr) return;
  // The line must leave the view before it is deleted, or the view would go on drawing freed
  // memory. The viewer owns the line, which never enters a database.
  if (m_pView) m_pView->eraseEntity(m_pRubberBand);
  delete m_pRubberBand;
  m_pRubberBand = nullptr;
}

// The line is built anew for each position instead of having its end moved, from the base point
// set by getPoint.
void KxGsViewer::UpdateRubberBand(const ZcGePoint3d& to) {
  DropRubberBand();
  m_pRubberBand = new ZcDbLine(m_basePoint, to);
  m_pRubberBand->setColorIndex(7);
  if (m_pView) m_pView->addEntity(m_pRubberBand);
  invalidateView();
}

void KxGsViewer::EndPick(int result) {
  // The first result wins. A focus loss that follows the click finds no pick running and cannot
  // turn RTNORM into an error. Clearing the flag is what lets the loop in getPoint end.
  if (!m_bPicking) return;
  m_bPicking = 0;
  m_nPickResult = result;
}

// Runs a modal pick. A left click gives RTNORM, Esc or the menu's cancel command RTCAN, and a lost
// focus, a destroyed window or an empty message queue RTERROR. The point is written only with
// RTNORM.
int KxGsViewer::getPoint(ZcGePoint3d& point, int centreCursor, ZcGePoint3d* basePoint) {
  if (m_hWnd == nullptr) return RTERROR;
  CRect client;
  GetClientRect(&client);
  CRect screen = client;
  ClientToScreen(&screen);
  // Keeps the pointer inside the client area so that the click reaches this window. This comes
  // before any state is changed, so a failure needs no undoing; past it, each way out must free
  // the cursor again.
  if (!::ClipCursor(&screen)) return RTERROR;
  if (centreCursor) {
    m_ptLast = client.CenterPoint();
    CPoint at = m_ptLast;
    ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
  } else {
    POINT at{};
    ::GetCursorPos(&at);
    CPoint p(at);
    ScreenToClient(&p);
    // m_ptLast has to be valid in both branches, since the first rubber band is drawn to it before
    // any mouse message arrives.
    m_ptLast = p;
  }
  const eViewerMode saved = m_eMode;
  m_bPicking = 1;
  m_nPickResult = RTNORM;
  // Set directly and not through setMouseMode, so the orbit guide stays as it was. The menu can
  // change the mode during the pick; a click then navigates until the select command restores this
  // mode.
  m_eMode = kSelect;
  if (basePoint != nullptr) {
    m_bRubberBand = 1;
    m_basePoint = *basePoint;
    UpdateRubberBand(vcsToWcs(m_ptLast));
  } else {
    m_bRubberBand = 0;
  }
  // A nested loop over the thread's messages; with no message left to
  // handle the pick cannot finish and ends as an error instead of hanging.
  while (m_bPicking) {
    if (!kxp::PumpOneMessage()) {
      EndPick(RTERROR);
      break;
    }
  }
  m_bPicking = 0;
  m_bRubberBand = 0;
  ::ClipCursor(nullptr);
  m_eMode = saved;
  DropRubberBand();
  if (m_nPickResult != RTNORM) return m_nPickResult;
  // WM_LBUTTONDOWN stored this pixel before ending the pick. It is converted only now, with the
  // view as zooming and panning during the pick have left it.
  point = vcsToWcs(m_ptLast);
  return RTNORM;
}

// ---- messages -----------------------------------------------------------------------------

void KxGsViewer::SetCursorOfMode(eViewerMode mode) const {
  switch (mode) {
    case kSelect: ::SetCursor(m_hSelect); break;
    case kZoom: ::SetCursor(m_hZoom); break;
    case kOrbit: ::SetCursor(m_hOrbit); break;
    default: ::SetCursor(m_hPan); break;
  }
}

void KxGsViewer::Paint() {
  // Created even when there is no view: it validates the update region, without which Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  PreviewScope outer;
  if (!m_pView) return;
  CRect client;
  GetClientRect(&client);
  m_pView->setDeviceSize(client.Width(), client.Height());
  m_pView->invalidate();
  PreviewScope inner;
  m_pView->update(&dc);
}

// False only without a view, which passes the message on to the base class. When several drag
// flags are set, panning goes before zooming and zooming before orbiting, so the middle button
// also pans during a left drag.
bool KxGsViewer::MouseMove(CPoint point) {
  if (!m_pView) return false;
  if (m_bPicking && m_bRubberBand) UpdateRubberBand(vcsToWcs(point));
  if (m_bPanning) {
    // The pixel movement as a world vector in the view plane.
    const double s = m_pView->scale();
    ZcGeVector3d x, y, z;
    const ZcGeMatrix3d toWorld = m_pView->viewingMatrix().inverse();
    x = ZcGeVector3d(1, 0, 0).transformBy(toWorld);
    y = ZcGeVector3d(0, 1, 0).transformBy(toWorld);
    // The camera moves against the mouse, so the drawing follows it. At scale 2, a move of 10
    // pixels to the right gives dx = -5, and 10 pixels down gives dy = 5.
    const double dx = (m_ptLast.x - point.x) / s, dy = (point.y - m_ptLast.y) / s;
    m_pView->dolly(x * dx + y * dy);
  } else if (m_bZooming) {
    // A fixed step for each message, whatever the distance: 2% in when the mouse goes up or stays
    // level, 2% out when it goes down.
    m_pView->zoom(point.y - m_ptLast.y < 1 ? 1.02 : 0.98);
  } else if (m_bOrbiting) {
    const CRect vp = m_pView->viewportRect();
    const float w = float(vp.Width() + 1), h = float(vp.Height() + 1);
    const int cx = int(w * 0.5f + float(vp.left)), cy = int(h * 0.5f + float(vp.top));
    // The ball is a little smaller than the drawn guide: with a shorter side of 300 pixels its
    // radius is 120, the guide's 135.
    const float r = std::min(w, h) * 0.4f;
    const ZcGeVector3d last = TrackballVector(m_ptLast.x, m_ptLast.y, cx, cy, r);
    const ZcGeVector3d now = TrackballVector(point.x, point.y, cx, cy, r);
    // The cross product of the two ball points is the rotation axis, and its length is the sine of
    // the angle. With a radius of 120, a drag from the centre 72 pixels to the right goes from (0,
    // 0, 1) to (0.6, 0, 0.8), so a is (0, 0.6, 0), the roll 0, the tilt pi and the turn asin(0.6),
    // about 0.64 radians.
    const ZcGeVector3d a = last.crossProduct(now);
    const double rollAngle = std::atan2(a.x, a.y);
    double len = a.length();
    // Without movement on the ball the axis has no length, and the division would be 0 by 0.
    const double tilt = len == 0.0 ? kHalfPi : std::acos(a.z / len) + kHalfPi;
    // Rounding can push the length just above 1, where asin has no result.
    len = std::min(len, 1.0);
    // Roll and tilt bring the axis into place, the middle call turns, and the last two undo them
    // in reverse order. Changing the order or leaving one out would tip the view.
    m_pView->roll(rollAngle);
    m_pView->orbit(0.0, tilt);
    m_pView->orbit(std::asin(len), 0.0);
    m_pView->orbit(0.0, -tilt);
    m_pView->roll(-rollAngle);
  } else {
    return true;
  }
  invalidateView();
  m_ptLast = point;
  return true;
}

void KxGsViewer::ShowContextMenu(CPoint screen) {
  RegisterViewerMenu();
  CMenu menu;
  {
    kxbs::ResourceSwitch resources;
    HMENU handle = kxp::LoadMenuResource(kxbs::FoundationInstance(), kMenuId);
    if (handle == nullptr) return;
    // The menu object now owns the handle and destroys it on every way out.
    menu.Attach(handle);
  }
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  // OnWndMsg has no case for the refresh command, so the entry is removed.
  popup->DeleteMenu(kCmdRefresh, MF_BYCOMMAND);
  popup->EnableMenuItem(kCmdOrbit, MF_BYCOMMAND | (m_bOrbitEnabled ? MF_ENABLED : MF_GRAYED));
  popup->EnableMenuItem(kCmdSelect, MF_BYCOMMAND | (m_bPicking ? MF_ENABLED : MF_GRAYED));
  popup->EnableMenuItem(kCmdCancel, MF_BYCOMMAND | (m_bPicking ? MF_ENABLED : MF_GRAYED));
  // Indexed by m_eMode, so the entries must follow the numeric order of eViewerMode; a new mode
  // needs its entry here.
  const UINT checked[] = {kCmdSelect, kCmdZoom, kCmdPan, kCmdOrbit};
  popup->CheckMenuItem(checked[m_eMode], MF_BYCOMMAND | MF_CHECKED);
  // The chosen command comes back to this window as WM_COMMAND and is handled in OnWndMsg.
  popup->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
}

BOOL KxGsViewer::PreTranslateMessage(MSG* pMsg) {
  // OnWndMsg ends the pick on the same messages; whichever comes second is ignored by EndPick.
  if (pMsg != nullptr && pMsg->hwnd == m_hWnd && (pMsg->message == WM_KILLFOCUS || pMsg->message == WM_DESTROY))
    EndPick(RTERROR);
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL KxGsViewer::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  // pResult may be null, so results then go to a local.
  LRESULT& result = pResult ? *pResult : dummy;
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_ERASEBKGND:
      // Non-zero says the background is dealt with, so nothing is erased before Paint draws.
      result = 1;
      return TRUE;
    case WM_PAINT:
      Paint();
      result = 0;
      return TRUE;
    case WM_SIZE:
      result = DefWindowProc(message, wParam, lParam);
      onSizeDevice(LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == kKxGsViewerHitClient) {
        // Taking the focus as the pointer enters lets wheel and key messages, Esc among them,
        // reach the viewer.
        SetFocus();
        SetCursorOfMode(m_eMode);
        result = TRUE;
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
      // Stored before EndPick because getPoint reads the picked pixel from here.
      m_ptLast = point;
      if (m_eMode == kSelect) {
        EndPick(RTNORM);
      } else {
        // With the capture the drag goes on outside the window and the button release still
        // arrives.
        SetCapture();
        m_bPanning = m_eMode == kPan;
        m_bZooming = m_eMode == kZoom;
        m_bOrbiting = m_eMode == kOrbit;
      }
      result = 0;
      return TRUE;
    case WM_LBUTTONUP:
      m_bPanning = m_bZooming = m_bOrbiting = 0;
      if (CWnd::GetCapture() == this) ::ReleaseCapture();
      result = 0;
      return TRUE;
    case WM_MBUTTONDOWN:
      SetCapture();
      // The middle button pans in any mode, also during a pick. In orbit mode the guide is taken
      // out for that time and added again on release.
      m_bPanning = 1;
      ::SetCursor(m_hPan);
      m_ptLast = point;
      if (m_eMode == kOrbit && m_pView) m_pView->erase(&m_visualAids);
      result = 0;
      return TRUE;
    case WM_MBUTTONUP:
      m_bPanning = 0;
      if (m_eMode == kOrbit && m_pView) m_pView->add(&m_visualAids, true);
      if (CWnd::GetCapture() == this) ::ReleaseCapture();
      result = 0;
      return TRUE;
    case WM_MOUSEMOVE:
      if (!MouseMove(point)) break;
      result = 0;
      return TRUE;
    case WM_MOUSEWHEEL: {
      // The cast restores the sign: a notch backwards arrives as 65416 and becomes -120.
      const short delta = short(HIWORD(wParam));
      if (m_pView) m_pView->zoom(delta < 0 ? 0.7 : 1.3);
      if (m_bPicking && m_bRubberBand) {
        CPoint p = point;
        // Wheel messages carry screen coordinates, unlike the other mouse messages here. The band
        // is redrawn because zooming changes the world point under a resting pointer.
        ScreenToClient(&p);
        UpdateRubberBand(vcsToWcs(p));
      }
      invalidateView();
      result = 1;
      return TRUE;
    }
    case WM_RBUTTONDOWN: {
      CPoint screen = point;
      ClientToScreen(&screen);
      ShowContextMenu(screen);
      result = 0;
      return TRUE;
    }
    case WM_KEYDOWN:
      result = DefWindowProc(message, wParam, lParam);
      // 27 is the Esc key.
      if (wParam == 27) EndPick(RTCAN);
      return TRUE;
    case WM_KILLFOCUS:
    case WM_DESTROY:
      EndPick(RTERROR);
      // The base class still has to see both messages.
      break;
    case WM_SHOWWINDOW:
      result = 0;
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdPan: setMouseMode(kPan); break;
        case kCmdZoom: setMouseMode(kZoom); break;
        case kCmdOrbit: setMouseMode(kOrbit); break;
        case kCmdSelect: m_eMode = kSelect; break;
        case kCmdCancel: EndPick(RTCAN); break;
        default: return CWnd::OnWndMsg(message, wParam, lParam, pResult);
      }
      result = 0;
      return TRUE;
    default:
      break;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
