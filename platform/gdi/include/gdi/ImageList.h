// Image lists: a row of same-sized images cut from bitmaps (or icons),
// drawn by index. An image is a region of a recorded bitmap picture, so
// drawing one records a copy of it (a kBlt op).
#pragma once

#include <gdi/CommCtrl.h>
#include <gdi/DC.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kxp {
struct GdiPicture;
}

class CImageList : public CObject {
public:
  CImageList() = default;
  ~CImageList() override;
  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();
  int GetImageCount() const;
  BOOL GetIconSize(int* cx, int* cy) const;
  // Adds the bitmap's images (its width / cx of them); returns the index of
  // the first, -1 on error. A list made with ILC_MASK takes the mask bitmap
  // (white: transparent) or makes every pixel of colour crMask transparent.
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  // An icon's colour bitmap (gdi/Icon.h), with its mask in a list made with
  // ILC_MASK; -1 for a handle that is no icon.
  int Add(HICON hIcon);
  BOOL Remove(int nImage);
  int SetImageCount(UINT uNewCount);
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
  COLORREF SetBkColor(COLORREF cr);
  COLORREF GetBkColor() const;

private:
  int AddPicture(CBitmap* pbmImage, std::shared_ptr<const std::vector<uint8_t>> mask);
  struct Image {
    std::shared_ptr<const kxp::GdiPicture> picture;  // null: an empty slot
    CRect source;
    std::shared_ptr<const std::vector<uint8_t>> mask;  // of the whole picture; null: opaque
  };
  int cx_ = 16;
  int cy_ = 16;
  UINT flags_ = 0;
  COLORREF bk_ = CLR_NONE;
  std::vector<Image> images_;
  bool created_ = false;
};

namespace kxp {
// Test observation: the number of images held by all image lists that are
// made and not yet deleted.
int LiveImageListImages();
}  // namespace kxp
