#include "CKxUiPropInternal.h"

#include <foundation/CKxUiPropBitmap.h>
#include <foundation/CKxUiPropManager.h>

#include <mfc/Utf16.h>
#include <win/Module.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

IMPLEMENT_DYNAMIC(CKxUiPropBitmap, CKxUiProp)

namespace {

uint32_t Read32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Read16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads a whole file of at most `limit` bytes; false when it is missing or
// larger.
bool ReadFileBytes(const std::filesystem::path& path, size_t limit, std::vector<unsigned char>& out) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(size_t(size));
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
  return size_t(in.gcount()) == out.size();
}

// Builds a bitmap object holding the image: each row drawn as runs of one
// colour.
bool MakeBitmap(const kxbs::ui::BmpImage& image, CBitmap& bitmap) {
  bitmap.DeleteObject();
  if (!bitmap.CreateCompatibleBitmap(nullptr, image.width, image.height)) return false;
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return false;
  CBitmap* old = dc.SelectObject(&bitmap);
  for (int y = 0; y < image.height; ++y) {
    int x = 0;
    while (x < image.width) {
      const COLORREF c = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      int end = x + 1;
      while (end < image.width && image.pixels[size_t(y) * size_t(image.width) + size_t(end)] == c) ++end;
      dc.FillSolidRect(x, y, end - x, 1, c);
      x = end;
    }
  }
  dc.SelectObject(old);
  return true;
}

}  // namespace

bool kxbs::ui::DecodeBmp(const unsigned char* data, size_t size, BmpImage& out) {
  out = BmpImage();
  constexpr size_t kFileHeader = 14;
  if (data == nullptr || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Read32(data + 10);
  const unsigned char* info = data + kFileHeader;
  const uint32_t infoSize = Read32(info);
  if (infoSize < 40 || infoSize > size - kFileHeader) return false;
  const int32_t width = int32_t(Read32(info + 4));
  const int32_t rawHeight = int32_t(Read32(info + 8));
  const uint16_t planes = Read16(info + 12);
  const uint16_t bits = Read16(info + 14);
  const uint32_t compression = Read32(info + 16);
  if (planes != 1 || (bits != 24 && bits != 32)) return false;
  if (!(compression == 0 || (compression == 3 && bits == 32))) return false;
  if (rawHeight == INT32_MIN) return false;
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
  if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxBmpPixels) return false;
  const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  if (offBits < kFileHeader + infoSize || uint64_t(offBits) + stride * uint64_t(height) > size) return false;
  out.width = int(width);
  out.height = int(height);
  out.pixels.resize(size_t(width) * size_t(height));
  const size_t bytesPerPixel = bits / 8;
  for (int64_t row = 0; row < height; ++row) {
    const int64_t fileRow = topDown ? row : height - 1 - row;
    const unsigned char* p = data + offBits + size_t(stride) * size_t(fileRow);
    for (int32_t x = 0; x < width; ++x, p += bytesPerPixel)
      out.pixels[size_t(row) * size_t(width) + size_t(x)] = RGB(p[2], p[1], p[0]);
  }
  return true;
}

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
    if (n == 0 || n >= MAX_PATH) return {};
    file = fs::path(kxp::WideToUtf8(module)).parent_path() / file.filename();
  }
  return file.string();
}

bool kxbs::ui::LoadBitmapFile(const CString& path, CBitmap& target) {
  target.DeleteObject();
  const std::string file = ImageFilePath(path);
  if (file.empty()) return false;
  std::vector<unsigned char> bytes;
  BmpImage image;
  if (!ReadFileBytes(file, kMaxBmpBytes, bytes) || !DecodeBmp(bytes.data(), bytes.size(), image)) return false;
  if (MakeBitmap(image, target)) return true;
  target.DeleteObject();
  return false;
}

int CKxUiPropBitmap::SetImage(const CString& path, int first) {
  if (!kxbs::ui::LoadBitmapFile(path, first ? m_First : m_Second)) return 0;
  m_bVaries = FALSE;
  return 1;
}

int CKxUiPropBitmap::SetImage(UINT resourceId, HINSTANCE instance, int first) {
  SetRowIcon(nullptr, FALSE);  // clears the row icon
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
