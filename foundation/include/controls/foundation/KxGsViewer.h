// KxGsViewer: the preview viewer of the base module. A child window that
// shows drawing content through a graphics view (KxGsView): a block of a
// drawing fitted to the window, panned, zoomed and orbited with the mouse
// and the wheel (modes offered by the context menu 4001), and a point pick
// inside the window with an optional rubber-band line. KxGsVisualAids draws
// the orbit guide circle.
//
// While the viewer lets its view redraw, the static counter
// sm_nDrawPreviewCount is non-zero (kxbsIsDrawPreview passes it on), so
// drawing code can tell a preview from a drawing draw.
#pragma once

#include <db/ObjectId.h>
#include <foundation/KxGsView.h>
#include <ge/Point2d.h>
#include <gi/Drawable.h>
#include <mfc/Wnd.h>
#include <rx/ErrorStatus.h>

#include <memory>

class ZcDbDatabase;
class ZcDbLine;
class KxGsViewer;

// The orbit guide: a green circle about the view's target.
class KxGsVisualAids : public ZcGiDrawable {
public:
  KxGsVisualAids() = default;
  Adesk::UInt32 setAttributes(ZcGiDrawableTraits* traits) override;
  bool worldDraw(ZcGiWorldDraw* wd) override;
  void viewportDraw(ZcGiViewportDraw* vd) override;
  bool isPersistent() const override { return false; }
  ZcDbObjectId id() const override { return ZcDbObjectId::kNull; }

  void setGsNode(ZcGsNode* node) override { m_pData = node; }
  ZcGsNode* gsNode() const override { return m_pData; }

  void setView(KxGsView* view) { m_pView = view; }
  KxGsView* view() const { return m_pView; }
  // The circle the guide draws for its view (world centre, radius, normal).
  bool circle(ZcGePoint3d& centre, double& radius, ZcGeVector3d& normal) const;

private:
  ZcGsNode* m_pData = nullptr;
  KxGsView* m_pView = nullptr;
};

class KxGsViewer : public CWnd {
  DECLARE_DYNCREATE(KxGsViewer)
public:
  enum eViewerMode { kSelect = 0, kZoom = 1, kPan = 2, kOrbit = 3 };
  // Context menu commands.
  enum { kMenuId = 4001, kCmdSelect = 6002, kCmdPan = 6003, kCmdZoom = 6004, kCmdOrbit = 6005, kCmdCancel = 6006,
         kCmdRefresh = 6010 };

  // Non-zero while a preview viewer is drawing.
  static unsigned long sm_nDrawPreviewCount;
  static int isDrawPreview() { return sm_nDrawPreviewCount != 0 ? 1 : 0; }
  // (The names are the other way round from what they do, as the callers expect.)
  static void incDrawPreviewCount() { --sm_nDrawPreviewCount; }
  static void decDrawPreviewCount() { ++sm_nDrawPreviewCount; }

  KxGsViewer();
  ~KxGsViewer() override;

  void init(bool withDrawingModel);
  Zcad::ErrorStatus initFromDrawing(ZcDbDatabase* db, const wchar_t* blockName);
  bool add(ZcGiDrawable* drawable, bool toGhostModel);
  void eraseAll();
  void invalidateView();
  void invalidateCachedViewportGeometry() { invalidateView(); }
  void invalidateModel(KxGsView::InvalidationHint hint);
  void setMode(KxGsView::RenderMode mode);
  void orbit(double x, double y);
  void setView(const ZcGePoint3d& position, const ZcGePoint3d& target, const ZcGeVector3d& up, double fieldWidth,
               double fieldHeight, KxGsView::Projection projection = KxGsView::kParallel);
  ZcGePoint3d viewPosition() const;
  ZcGePoint3d viewTarget() const;
  ZcGeVector3d viewUpVector() const;
  double fieldWidth() const;
  double fieldHeight() const;
  KxGsView* cloneView(bool, bool) const { return m_pView ? m_pView->clone() : nullptr; }
  void setBackgroundColor(ZcGsColor colour);
  void onSizeDevice(int width, int height);
  void updateView();
  void updateDevice(const CRect* rect = nullptr);

  ZcDbObjectId blockId() const { return m_blockId; }
  bool isEqualInitDrawableData(const KxGsViewer& other) const { return m_blockId == other.m_blockId; }
  void clearAll();

  eViewerMode mouseMode() const { return m_eMode; }
  void setMouseMode(eViewerMode mode);
  int orbitEnabled() const { return m_bOrbitEnabled; }
  void setOrbitEnabled(int on) { m_bOrbitEnabled = on; }

  int getPoint(ZcGePoint3d& point, int centreCursor, ZcGePoint3d* basePoint);
  int getPoint(ZcGePoint2d&) {
    setMouseMode(kSelect);
    return 0;
  }
  int getDist(double&) { return 0; }

  ZcGePoint3d vcsToWcs(const CPoint& pixel) const;
  CPoint wcsToVcs(const ZcGePoint3d& point) const;
  ZcGePoint3d getWCSPoint(const CPoint& pixel) const;
  void zoomWindow(const ZcGePoint3d& p1, const ZcGePoint3d& p2);
  bool getActiveViewPortInfo(double& height, double& width, ZcGePoint3d& target, ZcGeVector3d& direction,
                             double& twist, bool fromViewCentre);

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // State for owners and tests.
  int isPicking() const { return m_bPicking; }
  const ZcDbLine* rubberBand() const { return m_pRubberBand; }
  KxGsVisualAids& visualAids() { return m_visualAids; }

protected:
  // The graphics objects: one stand-in view serves as device, view and both
  // models.
  KxGsView* model() const { return m_pView.get(); }
  KxGsView* view() const { return m_pView.get(); }
  KxGsView* ghostModel() const { return m_pView.get(); }
  KxGsView* device() const { return m_pView.get(); }

private:
  void Paint();
  void ShowContextMenu(CPoint screen);
  // False without a view (the move then gets the default handling).
  bool MouseMove(CPoint point);
  void EndPick(int result);
  void UpdateRubberBand(const ZcGePoint3d& to);
  void DropRubberBand();
  void SetCursorOfMode(eViewerMode mode) const;

  KxGsVisualAids m_visualAids;
  eViewerMode m_eMode = kPan;
  int m_bOrbitEnabled = 0;
  HCURSOR m_hPan = nullptr, m_hSelect = nullptr, m_hZoom = nullptr, m_hOrbit = nullptr;
  std::unique_ptr<KxGsView> m_pView;  // stands for the host's manager, device, view and models
  int m_bModelOwned = 0;
  int m_bPanning = 0, m_bZooming = 0, m_bOrbiting = 0;
  CPoint m_ptLast;
  int m_bPicking = 0;
  int m_nPickResult = 5100;
  int m_bRubberBand = 0;
  ZcDbLine* m_pRubberBand = nullptr;
  ZcGePoint3d m_basePoint;
  ZcDbObjectId m_blockId;
};
