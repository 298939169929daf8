// CCtrlResize: keeps the child controls of a resizable window in place when
// the window changes size. Each registered control keeps chosen edges at a
// fixed distance from the window's right edge, bottom edge or horizontal
// centre; every resize starts from the recorded layout, so repeated resizes
// never accumulate rounding.
#pragma once

#include <mfc/CArray.h>
#include <mfc/Wnd.h>

class CCtrlResize {
public:
  // Anchoring flags of a control.
  enum {
    kKeepTop = 0x01,      // top edge stays (else it follows the bottom)
    kKeepLeft = 0x02,     // left edge stays (else it follows the right)
    kMoveRight = 0x04,    // right edge moves with the window's width
    kMoveBottom = 0x08,   // bottom edge moves with the window's height
    kRightCentre = 0x10,  // right edge keeps its distance from the centre
    kLeftCentre = 0x20,   // left edge keeps its distance from the centre
  };

  class CControlInfo {
  public:
    CControlInfo() = default;
    CControlInfo(int id, int flags, CRect& rect, HWND window)
        : m_nId(id), m_nFlags(flags), m_rect(rect), m_hWnd(window) {}
    CControlInfo(const CControlInfo&) = default;
    CControlInfo& operator=(const CControlInfo&) = default;
    virtual ~CControlInfo() = default;

    int m_nId = 0;
    int m_nFlags = 0;
    CRect m_rect;             // in the parent's client coordinates
    HWND m_hWnd = nullptr;    // found by FixControls
  };

  CCtrlResize() = default;
  ~CCtrlResize();
  CCtrlResize(const CCtrlResize&) = delete;
  CCtrlResize& operator=(const CCtrlResize&) = delete;

  void SetParentWnd(CWnd* parent) { m_pParent = parent; }
  // Appends a record (no window yet); returns 0.
  int AddControl(int id, int flags, CRect& rect);
  // Records the parent's client rectangle and each control's window and
  // rectangle. 1 without a parent, else 0.
  int FixControls();
  // Lays the controls out for the parent's current client rectangle.
  void OnSize();

  // The rectangle a record gets for a client rectangle `client` when the
  // layout was recorded at width w0 and height h0.
  static CRect Place(const CRect& recorded, int flags, const CRect& client, int w0, int h0);

  int GetControlCount() const { return int(m_controls.GetSize()); }
  const CControlInfo* GetControl(int index) const { return m_controls[index]; }

private:
  CWnd* m_pParent = nullptr;
  CArray<CControlInfo*, CControlInfo*> m_controls;
  CRect m_rcInitial;
};
