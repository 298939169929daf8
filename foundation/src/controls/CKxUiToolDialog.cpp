// The tool dialog: caption pin and help buttons, auto-hide to a caption strip.
#include <foundation/CKxUiToolDialog.h>

#include <foundation/KxBsServices.h>
#include <gdi/DC.h>
#include <gdi/Icon.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>
#include <mfc/MessageQueue.h>

#include "FoundationInternal.h"

IMPLEMENT_DYNAMIC(CKxUiToolDialog, CZcUiDialog)

namespace {

constexpr int kSmallCaptionButtonWidth = 52;  // SM_CXSMSIZE
constexpr int kSmallCaptionHeight = 51;       // SM_CYSMCAPTION
// Message answered by KeepFocus: 1 while the cursor is over the dialog, 0 once it is not.
constexpr UINT kKeepFocus = 0x7101;

// The caption images: icons 3011 (a pin lying on its side), 3008 (a pin
// pressed in) and 3010 (a question mark) of the base module.
constexpr UINT kCaptionIcons[] = {3011, 3008, 3010};

}  // namespace

CKxUiToolDialog::CKxUiToolDialog(CWnd* parent) : CZcUiDialog(0, parent, nullptr) {}
CKxUiToolDialog::~CKxUiToolDialog() = default;

void CKxUiToolDialog::DoDataExchange(CDataExchange* pDX) { CZcUiDialog::DoDataExchange(pDX); }

BOOL CKxUiToolDialog::OnInitDialog() {
  CZcUiDialog::OnInitDialog();
  // The full-size rectangle that a hover restores; later updates come from SetAutoHide and
  // KeepFocus.
  GetWindowRect(&m_rcSaved);
  // There is no desktop window manager here: the caption is ours to draw on.
  m_images.DeleteImageList();
  // PaintCaption draws by index, so the order of kCaptionIcons counts: 0 lying pin, 1 pressed pin,
  // 2 question mark.
  m_images.Create(16, 16, ILC_MASK, 3, 0);
  {
    kxbs::ResourceSwitch resources;
    for (UINT id : kCaptionIcons) m_images.Add(LoadIcon(kxbs::FoundationInstance(), MAKEINTRESOURCEW(id)));
  }
  return 1;
}

// Turning this on does not shrink the dialog at once; that waits until KeepFocus finds the cursor
// outside. RDW_FRAME brings a WM_NCPAINT, which redraws the pin in its new state.
void CKxUiToolDialog::SetAutoHide(BOOL on) {
  m_bAutoHide = on ? 1 : 0;
  if (on && m_hWnd) GetWindowRect(&m_rcSaved);
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Gives window-relative coordinates. With a width of 400 and b = 20 the pin sits at x = 339, or at
// 358, the help button's place, when there is no help theme. A frame 30 taller than the client
// area gives y = (30 - 16) / 2 = 7.
CPoint CKxUiToolDialog::PinPosition() const {
  CRect w, k;
  GetWindowRect(&w);
  GetClientRect(&k);
  const int b = GetSystemMetrics(kSmallCaptionButtonWidth) + GetSystemMetrics(SM_CXBORDER);
  int x = w.Width() - b - 41;
  if (m_strHelpTheme.IsEmpty()) x += 19;
  return CPoint(x, (w.Height() - k.Height() - 16) / 2);
}

CPoint CKxUiToolDialog::HelpPosition() const {
  CRect w, k;
  GetWindowRect(&w);
  GetClientRect(&k);
  const int b = GetSystemMetrics(kSmallCaptionButtonWidth) + GetSystemMetrics(SM_CXBORDER);
  return CPoint(w.Width() - b - 22, (w.Height() - k.Height() - 16) / 2);
}

// CWindowDC has its origin at the window's corner, the same origin the two position methods use.
void CKxUiToolDialog::PaintCaption() {
  if (m_hWnd == nullptr || m_images.GetImageCount() < 3) return;
  CWindowDC dc(this);
  m_images.Draw(&dc, m_bAutoHide ? 0 : 1, PinPosition(), ILD_TRANSPARENT);
  if (!m_strHelpTheme.IsEmpty()) m_images.Draw(&dc, 2, HelpPosition(), ILD_TRANSPARENT);
}

LRESULT CKxUiToolDialog::KeepFocus() {
  if (!m_bActive) return 0;
  CRect w;
  GetWindowRect(&w);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (w.PtInRect(cursor)) return 1;
  // Cleared before the focus moves, so that the next mouse move counts as a fresh entry and
  // restores the size.
  m_bActive = 0;
  if (CWnd* frame = AfxGetMainWnd()) frame->SetFocus();
  if (m_bAutoHide) {
    // Taken before shrinking, since the user may have moved or resized the dialog. While m_bActive
    // stays 0 a further call returns at the top and cannot save the strip instead.
    GetWindowRect(&m_rcSaved);
    const int height = GetSystemMetrics(kSmallCaptionHeight) + 15;
    MoveWindow(m_rcSaved.right - 300, m_rcSaved.top, 300, height, TRUE);
  }
  return 0;
}

BOOL CKxUiToolDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT& result = pResult ? *pResult : dummy;
  switch (message) {
    case kKeepFocus:
      result = KeepFocus();
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      // Just the first move over an inactive dialog restores the size and takes the focus; later
      // moves fall through to the base class.
      if (!m_bActive) {
        m_bActive = 1;
        if (m_bAutoHide) {
          const CRect r(m_rcSaved);
          MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
        }
        SetFocus();
      }
      break;
    case WM_NCPAINT:
      // The default drawing goes first, or it would paint over the icons.
      result = DefWindowProc(message, wParam, lParam);
      PaintCaption();
      return TRUE;
    case WM_NCACTIVATE:
      m_bActive = wParam ? 1 : 0;
      result = DefWindowProc(message, wParam, lParam);
      PaintCaption();
      return TRUE;
    case WM_NCLBUTTONDOWN: {
      CRect w;
      GetWindowRect(&w);
      // Non-client mouse messages carry screen coordinates, so the window's corner is added to the
      // button positions below.
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      const CPoint pin = PinPosition();
      const CRect pinRect(w.left + pin.x, w.top + pin.y, w.left + pin.x + 16, w.top + pin.y + 16);
      if (pinRect.PtInRect(pt)) {
        SetAutoHide(!m_bAutoHide);
      } else if (!m_strHelpTheme.IsEmpty()) {
        // The help button lies 19 to the right of the pin: 339 becomes 358, as in HelpPosition.
        const CRect help(w.left + pin.x + 19, w.top + pin.y + 1, w.left + pin.x + 35, w.top + pin.y + 16);
        if (help.PtInRect(pt)) kxbsHelp(m_hWnd, m_strHelpTheme);
      }
      result = DefWindowProc(message, wParam, lParam);
      return TRUE;
    }
    case WM_HELP:
      if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
      result = TRUE;
      return TRUE;
    case WM_COMMAND:
      // 9 is IDHELP, the standard Help button.
      if (LOWORD(wParam) == 9 && HIWORD(wParam) == BN_CLICKED) {
        if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
        result = 0;
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CZcUiDialog::OnWndMsg(message, wParam, lParam, pResult);
}
