// The transparency of an entity or a drawing trait: by layer, by block, or
// an alpha value. DXF carries it in group 440 as one 32-bit value: 0x01000000
// by block, 0x02000000 | alpha by alpha (by layer is not written).
#pragma once

#include <cstdint>

// A transparency: by layer, by block, or an alpha value (255 opaque, 0
// fully transparent).
class ZcCmTransparency {
public:
  enum transparencyMethod : std::uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };

  ZcCmTransparency() = default;
  explicit ZcCmTransparency(std::uint8_t alpha) : mMethod(kByAlpha), mAlpha(alpha) {}

  transparencyMethod method() const { return mMethod; }
  void setMethod(transparencyMethod method) { mMethod = method; }
  std::uint8_t alpha() const { return mMethod == kByAlpha ? mAlpha : 255; }
  void setAlpha(std::uint8_t alpha) {
    mMethod = kByAlpha;
    mAlpha = alpha;
  }
  bool isByLayer() const { return mMethod == kByLayer; }
  bool isByBlock() const { return mMethod == kByBlock; }
  bool isByAlpha() const { return mMethod == kByAlpha; }
  bool isClear() const { return mMethod == kByAlpha && mAlpha == 0; }
  bool isSolid() const { return mMethod == kByAlpha && mAlpha == 255; }

  bool operator==(const ZcCmTransparency& o) const { return mMethod == o.mMethod && alpha() == o.alpha(); }
  bool operator!=(const ZcCmTransparency& o) const { return !(*this == o); }

private:
  transparencyMethod mMethod = kByLayer;
  std::uint8_t mAlpha = 255;
};

namespace kxp {
// The DXF value of group 440 (0 for by layer), and back; false for a value
// that is none of the forms.
std::int32_t TransparencyToDxf(const ZcCmTransparency& t);
bool TransparencyFromDxf(std::int64_t value, ZcCmTransparency& t);
}  // namespace kxp
