/*
 * Shows one of two bitmaps in a property cell and swaps them when the cell is activated. SetImage
 * fills m_First or m_Second from a file or a resource, and m_nState picks the one OnDrawValue
 * paints: nonzero shows m_First, zero m_Second. OnEdit opens no editor; it flips the state, tells
 * the grid's owner and asks for a redraw. The two file helpers in kxbs::ui resolve a path and load
 * a bitmap, and other property items use them too.
 */
#include "CKxUiPropInternal.h"

#include <foundation/CKxUiPropBitmap.h>
#include <foundation/CKxUiPropManager.h>

#include <gdi/Icon.h>
#include <mfc/Utf16.h>
#include <win/Module.h>

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNAMIC(CKxUiPropBitmap, CKxUiProp)

CKxUiPropBitmap::CKxUiPropBitmap(const CString& name, const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(L"No Value"), description, data) {
  m_bBitmapKind = 1;
}

CKxUiPropBitmap::~CKxUiPropBitmap() {
  m_First.DeleteObject();
  m_Second.DeleteObject();
}

CKxUiProp* CKxUiPropBitmap::GetCopy() {
  auto* copy = new CKxUiPropBitmap(m_strName, m_strDescription, m_dwData);
  SetCopy(copy);
  return copy;
}

void CKxUiPropBitmap::SetState(int state) {
  m_nState = state;
  if (m_pGrid != nullptr) Invalidate();
}

HBITMAP CKxUiPropBitmap::GetImage(int first) const { return first ? HBITMAP(m_First) : HBITMAP(m_Second); }

std::string kxbs::ui::ImageFilePath(const CString& path) {
  namespace fs = std::filesystem;
  if (path.IsEmpty()) return {};
  fs::path file(kxp::WideToUtf8(path));
  if (path.FindOneOf(L"\\/:") < 0) {
    // A bare name: the folder of the host program.
    wchar_t module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A result of MAX_PATH means that the module path was cut off, so it is treated like a failure
    // and gives an empty path.
    if (n == 0 || n >= MAX_PATH) return {};
    file = fs::path(kxp::WideToUtf8(module)).parent_path() / file.filename();
  }
  return file.string();
}

bool kxbs::ui::LoadBitmapFile(const CString& path, CBitmap& target) {
  // The old bitmap goes before the new one is tried, so a failed load leaves the target empty.
  target.DeleteObject();
  const std::string file = ImageFilePath(path);
  if (file.empty()) return false;
  HANDLE image = LoadImageW(nullptr, kxp::Utf8ToWide(file).c_str(), IMAGE_BITMAP, 0, 0,
                            LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS | LR_LOADFROMFILE);
  if (image == nullptr) return false;
  return target.Attach(static_cast<HBITMAP>(image)) != FALSE;
}

int CKxUiPropBitmap::SetImage(const CString& path, int first) {
  if (!kxbs::ui::LoadBitmapFile(path, first ? m_First : m_Second)) return 0;
  // The varies state ends only after a successful load; a failed one leaves it as it was.
  m_bVaries = FALSE;
  return 1;
}

int CKxUiPropBitmap::SetImage(UINT resourceId, HINSTANCE instance, int first) {
  m_hRowIcon = nullptr;  // the item's row icon goes
  if (!kxbs::ui::LoadBitmapResource(resourceId, instance, first ? m_First : m_Second)) return 0;
  m_bVaries = FALSE;
  return 1;
}

BOOL CKxUiPropBitmap::OnEdit(LPPOINT) {
  if (m_pGrid == nullptr) return FALSE;
  m_ButtonRect = m_Rect;
  m_nState = m_nState ? 0 : 1;
  m_pGrid->SendToOwner(KXUI_PROP_CHANGED, this);
  Invalidate();
  return FALSE;
}

void CKxUiPropBitmap::OnDrawValue(CDC* pDC, CRect rect) {
  if (m_pGrid == nullptr || m_pParent == nullptr || pDC == nullptr) return;
  if (m_bVaries) {
    CKxUiProp::OnDrawValue(pDC, rect);
    return;
  }
  auto& pal = kxbs::ui::Palette();
  if (m_pParent->IsEnabled()) {
    CRect fill = rect;
    fill.top += 1;
    pDC->FillSolidRect(&fill, pal.buttonHighlight);
  }
  if (m_First.GetSafeHandle() != nullptr) {
    const CSize size = m_First.GetBitmapDimension();
    const int w = std::min(int(size.cx), m_Rect.Width());
    const int h = std::min(int(size.cy), m_Rect.Height());
    // The image is centred but never starts left of the cell. In a cell from 100 to 200, a width
    // of 40 gives x = 130; a width of 140 would give 80 and is moved to 100, with w cut to 100.
    // Both bitmaps use the place worked out from m_First, so nothing is drawn while m_First is
    // empty.
    const int x = std::max(int(m_Rect.left), (m_Rect.left + m_Rect.right) / 2 - int(size.cx) / 2);
    const int y = std::max(int(m_Rect.top), (m_Rect.top + m_Rect.bottom) / 2 - int(size.cy) / 2 + 1);
    CBitmap& shown = m_nState ? m_First : m_Second;
    if (shown.GetSafeHandle() != nullptr) pDC->DrawState(CPoint(x, y), CSize(w, h), &shown, DST_BITMAP);
  }
  const bool styled = m_pGrid->IsAcadStyle() && m_pGrid->GetScrollMode() == 0;
  const CRect frame(m_Rect.left + 1, m_Rect.top, m_Rect.right + 1, m_Rect.bottom + 1);
  const COLORREF c = (m_pParent->IsSelected() && styled) ? pal.highlight : m_pGrid->GetGridLineColor();
  pDC->Draw3dRect(&frame, c, c);
  if (m_pGrid->GetSelectionMark() && styled) {
    CPen pen(PS_SOLID, 1, pal.highlight);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(frame.left, frame.top);
    pDC->LineTo(frame.right, frame.top);
    pDC->SelectObject(old);
  }
}
