// Control bars (tool bars, palettes) of a frame window. A bar is a window
// docked in its frame or floating on its own at a screen position; the frame
// shows, hides and floats it (CFrameWnd::ShowControlBar, FloatControlBar).
#pragma once

#include <mfc/Wnd.h>

class CFrameWnd;

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  CControlBar();
  ~CControlBar() override;

  // The frame that last showed or floated the bar; null before.
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  BOOL IsFloating() const { return m_bFloating; }
  // Shown: the bar's window is visible (a bar without a window never is).
  BOOL IsVisible() const;
  // Where and with which alignment style it was last floated.
  CPoint GetFloatPosition() const { return m_ptFloat; }
  DWORD GetFloatStyle() const { return m_dwFloatStyle; }
  // A delayed show or hide waits for the frame's next layout; the bar's
  // window follows at once.
  BOOL IsLayoutDelayed() const { return m_bDelayed; }

private:
  friend class CFrameWnd;
  CFrameWnd* m_pDockSite = nullptr;
  BOOL m_bFloating = FALSE;
  CPoint m_ptFloat;
  DWORD m_dwFloatStyle = 0;
  BOOL m_bDelayed = FALSE;
};
