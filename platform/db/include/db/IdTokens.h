// Object ids in 32 bits, for the archive forms that keep an id in a DWORD:
// a per-process table gives an id a token (the same token every time) and
// turns a token back into its id. Token 0 is the null id; a token the table
// never gave, or whose object is no longer valid or is erased, gives the
// null id.
#pragma once

#include <db/ObjectId.h>

#include <cstdint>

namespace kxp {

std::uint32_t objectIdToken(const ZcDbObjectId& id);
ZcDbObjectId objectIdFromToken(std::uint32_t token);

}  // namespace kxp
