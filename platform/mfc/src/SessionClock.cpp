// The session's reproducible time.
#include <mfc/SessionClock.h>

#include <atomic>
#include <cstdlib>

namespace kxp {

namespace {

// Marks gFixed as unset, so INT64_MIN can't itself be fixed as a time; storing it has the effect
// of passing null.
constexpr std::int64_t kNotFixed = INT64_MIN;
constexpr std::int64_t kLatest = 253402300799;  // 9999-12-31 23:59:59 UTC

std::atomic<std::int64_t> gFixed{kNotFixed};

bool fromEnvironment(std::int64_t& seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == 0) return false;
  std::int64_t value = 0;
  for (const char* p = text; *p != 0; ++p) {
    // A sign, a space or a 13th character rejects the text, so value stays below 10^12 and can't
    // overflow before the kLatest test.
    if (*p < '0' || *p > '9' || p - text >= 12) return false;
    value = value * 10 + (*p - '0');
  }
  if (value > kLatest) return false;
  seconds = value;
  return true;
}

}  // namespace

void SetFixedSessionTime(const std::int64_t* secondsSince1970) {
  gFixed.store(secondsSince1970 != nullptr ? *secondsSince1970 : kNotFixed);
}

// A time set in the process wins over the environment. On false the argument keeps its old value.
bool ReproducibleTime(std::int64_t& secondsSince1970) {
  const std::int64_t fixed = gFixed.load();
  if (fixed != kNotFixed) {
    secondsSince1970 = fixed;
    return true;
  }
  return fromEnvironment(secondsSince1970);
}

}  // namespace kxp
