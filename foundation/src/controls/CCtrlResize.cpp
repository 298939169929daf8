// The control resizer: records a layout once and re-applies it on resize.
#include <foundation/CCtrlResize.h>

CCtrlResize::~CCtrlResize() {
  for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) delete m_controls[i];
  m_controls.RemoveAll();
}

// The list owns the new entry and the destructor deletes it. FixControls replaces the rectangle if
// the control exists.
int CCtrlResize::AddControl(int id, int flags, CRect& rect) {
  m_controls.Add(new CControlInfo(id, flags, rect, nullptr));
  return 0;
}

// Call this after the controls are added and before the first OnSize: it records the sizes that
// later layouts are measured from. A control that is not found gets a null handle and OnSize skips
// it.
int CCtrlResize::FixControls() {
  if (m_pParent == nullptr) return 1;
  m_pParent->GetClientRect(&m_rcInitial);
  for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) {
    CControlInfo* info = m_controls[i];
    CWnd* child = m_pParent->GetDlgItem(info->m_nId);
    info->m_hWnd = child ? child->GetSafeHwnd() : nullptr;
    if (child == nullptr) continue;
    CRect r;
    child->GetWindowRect(&r);
    m_pParent->ScreenToClient(&r);
    info->m_rect = r;
  }
  return 0;
}

CRect CCtrlResize::Place(const CRect& rc, int flags, const CRect& n, int w0, int h0) {
  const int mid = (n.left + n.right) / 2;
  int r = rc.right, b = rc.bottom;
  // With w0 = 200 and a parent now 300 wide, a right edge of 110 moves to 210. A left edge of 10
  // follows to 110, or stays with kKeepLeft, which stretches the control.
  if (flags & kMoveRight) r = rc.right + n.right - w0;
  if (flags & kMoveBottom) b = rc.bottom + n.bottom - h0;
  const int t = (flags & kKeepTop) ? rc.top : rc.top + (b - rc.bottom);
  int l = (flags & kKeepLeft) ? rc.left : rc.left + (r - rc.right);
  // The centre flags replace the results above and keep the edge's distance from the middle: 110
  // becomes 110 - 100 + 150 = 160.
  if (flags & kRightCentre) r = rc.right - w0 / 2 + mid;
  if (flags & kLeftCentre) l = rc.left - w0 / 2 + mid;
  return CRect(l, t, r, b);
}

void CCtrlResize::OnSize() {
  if (m_pParent == nullptr) return;
  CRect n;
  m_pParent->GetClientRect(&n);
  const int w0 = m_rcInitial.Width(), h0 = m_rcInitial.Height();
  for (INT_PTR i = 0; i < m_controls.GetSize(); ++i) {
    const CControlInfo* info = m_controls[i];
    if (info->m_hWnd == nullptr) continue;
    CWnd* child = CWnd::FromHandle(info->m_hWnd);
    if (child == nullptr) continue;
    const CRect p = Place(info->m_rect, info->m_nFlags, n, w0, h0);
    child->MoveWindow(p.left, p.top, p.Width(), p.Height(), TRUE);
    child->InvalidateRect(nullptr, FALSE);
  }
}
