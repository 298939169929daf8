#include "CommonInternal.h"
#include "GdiInternal.h"

#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
  if (created_ || cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) return FALSE;
  cx_ = cx;
  cy_ = cy;
  flags_ = nFlags;
  created_ = true;
  m_hImageList = reinterpret_cast<HIMAGELIST>(this);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!created_) return FALSE;
  images_.clear();
  created_ = false;
  m_hImageList = nullptr;
  return TRUE;
}

int CImageList::GetImageCount() const { return int(images_.size()); }

BOOL CImageList::GetIconSize(int* cx, int* cy) const {
  if (!created_) return FALSE;
  if (cx) *cx = cx_;
  if (cy) *cy = cy_;
  return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap*) {
  if (!created_ || !pbmImage) return -1;
  kxp::GdiObjectData* d = kxp::FindGdiObject(pbmImage->m_hObject);
  if (!d || d->kind != kxp::GdiKind::kBitmap || !d->picture) return -1;
  auto snapshot = std::make_shared<kxp::GdiPicture>(*d->picture);
  int count = d->picture->width / cx_;
  if (count <= 0) return -1;
  int first = int(images_.size());
  for (int i = 0; i < count; ++i) images_.push_back({snapshot, CRect(i * cx_, 0, (i + 1) * cx_, cy_)});
  return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF) { return Add(pbmImage, static_cast<CBitmap*>(nullptr)); }

int CImageList::Add(HICON) {
  if (!created_) return -1;
  images_.push_back({nullptr, CRect(0, 0, cx_, cy_)});
  return int(images_.size()) - 1;
}

BOOL CImageList::Remove(int nImage) {
  if (nImage == -1) {
    images_.clear();
    return TRUE;
  }
  if (nImage < 0 || nImage >= int(images_.size())) return FALSE;
  images_.erase(images_.begin() + nImage);
  return TRUE;
}

int CImageList::SetImageCount(UINT n) {
  if (!created_ || n > 65536) return FALSE;
  while (images_.size() < n) images_.push_back({nullptr, CRect(0, 0, cx_, cy_)});
  images_.resize(n);
  return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT) {
  if (!pDC || nImage < 0 || nImage >= int(images_.size())) return FALSE;
  kxp::DcState* d = kxp::FindDc(pDC->m_hDC);
  if (!d) return FALSE;
  const Image& img = images_[size_t(nImage)];
  if (bk_ != CLR_NONE) pDC->FillSolidRect(pt.x, pt.y, cx_, cy_, bk_);
  if (!img.picture) {
    CRect r(pt.x + 1, pt.y + 1, pt.x + cx_ - 1, pt.y + cy_ - 1);
    return pDC->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
  }
  // Copy the image's part of its bitmap through a memory DC on a private
  // bitmap that holds the snapshot.
  kxp::GdiOp op;
  op.call = kxp::GdiCall::kBlt;
  CPoint dev(pt.x - d->a.windowOrg.x + d->a.viewportOrg.x + d->origin.x,
             pt.y - d->a.windowOrg.y + d->a.viewportOrg.y + d->origin.y);
  op.rect = CRect(dev.x, dev.y, dev.x + cx_, dev.y + cy_);
  op.srcRect = img.source;
  op.source = img.picture;
  op.rop = SRCCOPY;
  op.hwnd = d->hwnd;
  op.hasClip = kxp::EffectiveClip(*d, &op.clip);
  d->picture->ops.push_back(std::move(op));
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
  COLORREF old = bk_;
  bk_ = cr;
  return old;
}
COLORREF CImageList::GetBkColor() const { return bk_; }

namespace kxp {
void DrawImage(CImageList* list, int index, CDC& dc, CPoint pt, UINT style) {
  if (list) list->Draw(&dc, index, pt, style);
}
CSize ImageSize(CImageList* list) {
  int cx = 0, cy = 0;
  if (list) list->GetIconSize(&cx, &cy);
  return CSize(cx, cy);
}
}  // namespace kxp
