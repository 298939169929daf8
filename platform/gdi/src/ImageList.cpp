/*
 * Keeps lists of equally sized images, each stored as a shared picture, the rectangle of it that
 * belongs to the image, and a transparency mask where there is one. The Add overloads prepare a
 * mask when the list was created with ILC_MASK, and the bitmap ones then share one routine that
 * cuts a strip into images. Draw does not copy pixels itself but appends a blit operation to the
 * target DC's picture. Create must succeed before images can be added; it also enters the list in
 * a process-wide set, which DeleteImageList leaves again.
 */
#include "CommonInternal.h"
#include "GdiInternal.h"
#include "IconInternal.h"

#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>

#include <set>

namespace {
// The lists made and not yet deleted (test observation only).
std::set<const CImageList*>& LiveLists() {
  static auto* lists = new std::set<const CImageList*>;  // outlives lists of static storage
  return *lists;
}
}  // namespace

int kxp::LiveImageListImages() {
  int n = 0;
  for (const CImageList* list : LiveLists()) n += list->GetImageCount();
  return n;
}

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int) {
  // A second Create fails until DeleteImageList has run. Sizes from 1 to 1024 are accepted, so the
  // later division by cx_ cannot be by zero.
  if (created_ || cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) return FALSE;
  cx_ = cx;
  cy_ = cy;
  flags_ = nFlags;
  created_ = true;
  // The handle is this object's own address, which lets code holding only the HIMAGELIST cast it
  // back to the list.
  m_hImageList = reinterpret_cast<HIMAGELIST>(this);
  LiveLists().insert(this);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!created_) return FALSE;
  images_.clear();
  created_ = false;
  LiveLists().erase(this);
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

int CImageList::AddPicture(CBitmap* pbmImage, std::shared_ptr<const std::vector<uint8_t>> mask) {
  if (!created_ || !pbmImage) return -1;
  kxp::GdiObjectData* d = kxp::FindGdiObject(pbmImage->m_hObject);
  if (!d || d->kind != kxp::GdiKind::kBitmap || !d->picture) return -1;
  // Images refer to a copy of the picture, so later drawing into the bitmap leaves them as they
  // were. All images of one strip share the copy.
  auto snapshot = std::make_shared<kxp::GdiPicture>(*d->picture);
  // Whole images only: a strip 70 wide with cx_ 16 gives 4 images and its last 6 columns are not
  // used. A strip narrower than one image is refused.
  int count = d->picture->width / cx_;
  if (count <= 0) return -1;
  // The mask is indexed like the picture, so one of another size is dropped and the images go in
  // without a mask.
  if (mask && mask->size() != std::size_t(snapshot->width) * std::size_t(snapshot->height)) mask.reset();
  int first = int(images_.size());
  for (int i = 0; i < count; ++i) images_.push_back({snapshot, CRect(i * cx_, 0, (i + 1) * cx_, cy_), mask});
  return first;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  std::shared_ptr<const std::vector<uint8_t>> mask;
  const kxp::GdiObjectData* m = pbmMask ? kxp::FindGdiObject(pbmMask->m_hObject) : nullptr;
  if ((flags_ & ILC_MASK) && m && m->kind == kxp::GdiKind::kBitmap && m->picture)
    mask = std::make_shared<const std::vector<uint8_t>>(kxp::MaskOfBitmap(*m));
  return AddPicture(pbmImage, std::move(mask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  std::shared_ptr<const std::vector<uint8_t>> mask;
  const kxp::GdiObjectData* d = pbmImage ? kxp::FindGdiObject(pbmImage->m_hObject) : nullptr;
  if ((flags_ & ILC_MASK) && d && d->kind == kxp::GdiKind::kBitmap && d->picture)
    mask = std::make_shared<const std::vector<uint8_t>>(kxp::MaskOfBitmap(*d, true, crMask & 0xFFFFFF));
  return AddPicture(pbmImage, std::move(mask));
}

int CImageList::Add(HICON hIcon) {
  kxp::IconParts icon;
  if (!created_ || !kxp::FindIconParts(hIcon, &icon)) return -1;
  // The icon's picture stretched to the list's image size.
  auto fitted = std::make_shared<kxp::GdiPicture>();
  fitted->width = cx_;
  fitted->height = cy_;
  fitted->background = 0;
  kxp::GdiOp op;
  op.call = kxp::GdiCall::kBlt;
  op.rect = CRect(0, 0, cx_, cy_);
  op.srcRect = CRect(0, 0, icon.width, icon.height);
  op.source = icon.colour;
  op.rop = SRCCOPY;
  fitted->ops.push_back(std::move(op));
  std::shared_ptr<const std::vector<uint8_t>> mask;
  if ((flags_ & ILC_MASK) && icon.mask) {
    auto scaled = std::make_shared<std::vector<uint8_t>>(std::size_t(cx_) * std::size_t(cy_));
    for (int y = 0; y < cy_; ++y)
      for (int x = 0; x < cx_; ++x) {
        // Nearest sample by integer division: from a 32 pixel icon to a list of 16, target column
        // 5 reads icon column 10.
        const std::size_t row = std::size_t(y * icon.height / cy_), column = std::size_t(x * icon.width / cx_);
        const std::size_t from = row * std::size_t(icon.width) + column;
        (*scaled)[std::size_t(y) * std::size_t(cx_) + std::size_t(x)] = (*icon.mask)[from];
      }
    mask = std::move(scaled);
  }
  images_.push_back({fitted, CRect(0, 0, cx_, cy_), mask});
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
  while (images_.size() < n) images_.push_back({nullptr, CRect(0, 0, cx_, cy_), nullptr});
  images_.resize(n);
  return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT) {
  if (!pDC || nImage < 0 || nImage >= int(images_.size())) return FALSE;
  kxp::DcState* d = kxp::FindDc(pDC->m_hDC);
  if (!d) return FALSE;
  const Image& img = images_[size_t(nImage)];
  if (bk_ != CLR_NONE) pDC->FillSolidRect(pt.x, pt.y, cx_, cy_, bk_);
  if (!img.picture) return TRUE;  // an empty slot shows nothing
  // Copy the image's part of its bitmap through a memory DC on a private
  // bitmap that holds the snapshot.
  kxp::GdiOp op;
  op.call = kxp::GdiCall::kBlt;
  // The operation is stored in device coordinates, so the DC's origins are applied here: x 10 with
  // window origin 0, viewport origin 5 and DC origin 20 gives 35.
  CPoint dev(pt.x - d->a.windowOrg.x + d->a.viewportOrg.x + d->origin.x,
             pt.y - d->a.windowOrg.y + d->a.viewportOrg.y + d->origin.y);
  op.rect = CRect(dev.x, dev.y, dev.x + cx_, dev.y + cy_);
  op.srcRect = img.source;
  op.source = img.picture;
  op.sourceMask = img.mask;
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
// Stays 0 x 0 for a null list or one not created, as GetIconSize then writes nothing.
CSize ImageSize(CImageList* list) {
  int cx = 0, cy = 0;
  if (list) list->GetIconSize(&cx, &cy);
  return CSize(cx, cy);
}
}  // namespace kxp
