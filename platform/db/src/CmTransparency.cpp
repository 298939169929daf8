// The DXF form of transparencies.
#include <db/CmTransparency.h>

namespace kxp {

namespace {
// Maps a transparency to one integer and back: 0 for the default, one fixed value for by block, or
// a flag with the alpha in the low byte.
constexpr std::int64_t kByBlockValue = 0x01000000;
constexpr std::int64_t kAlphaFlag = 0x02000000;
}  // namespace

std::int32_t TransparencyToDxf(const ZcCmTransparency& t) {
  switch (t.method()) {
    case ZcCmTransparency::kByBlock: return static_cast<std::int32_t>(kByBlockValue);
    case ZcCmTransparency::kByAlpha: return static_cast<std::int32_t>(kAlphaFlag | t.alpha());
    default: return 0;
  }
}

bool TransparencyFromDxf(std::int64_t value, ZcCmTransparency& t) {
  if (value == 0) {
    t = ZcCmTransparency();
    return true;
  }
  if (value == kByBlockValue) {
    t = ZcCmTransparency();
    t.setMethod(ZcCmTransparency::kByBlock);
    return true;
  }
  // The bits above the low byte must equal the flag exactly: 0x0200007F gives alpha 127,
  // 0x0300007F is refused.
  if ((value & ~std::int64_t(0xFF)) == kAlphaFlag) {
    t.setAlpha(static_cast<std::uint8_t>(value & 0xFF));
    return true;
  }
  return false;
}

}  // namespace kxp
