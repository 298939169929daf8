// The time a session stamps on what it writes, when runs must be
// reproducible: a time the session fixed (a scripted run pins its clock),
// else the SOURCE_DATE_EPOCH of the environment (seconds since 1970, UTC),
// else none (the system clock and random identifiers serve).
#pragma once

#include <cstdint>

namespace kxp {

// Fixes the session's time (seconds since 1970, UTC); null lifts it.
// Process-wide.
void SetFixedSessionTime(const std::int64_t* secondsSince1970);

// The fixed time, else SOURCE_DATE_EPOCH when it holds a plain decimal
// number of seconds up to the end of year 9999; false when neither.
bool ReproducibleTime(std::int64_t& secondsSince1970);

}  // namespace kxp
