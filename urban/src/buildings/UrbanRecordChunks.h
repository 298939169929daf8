// A DWG record carried in DXF: the bytes of a memory filer written as binary
// chunks (group 310) and gathered back until the first other group.
#pragma once

#include <db/AdsDefs.h>
#include <db/DxfFiler.h>
#include <db/Resbuf.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kxurban {

inline void writeRecordChunks(ZcDbDxfFiler* filer, const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kChunk = 127;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t len = std::min(kChunk, bytes.size() - at);
    std::vector<char> part(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + len));
    ads_binary chunk{static_cast<short>(len), part.data()};
    filer->writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
  }
}

inline std::vector<std::uint8_t> readRecordChunks(ZcDbDxfFiler* filer) {
  std::vector<std::uint8_t> bytes;
  for (;;) {
    resbuf item{};
    if (filer->readItem(&item) != Zcad::eOk) break;
    if (item.restype != ZcDb::kDxfBinaryChunk) {
      filer->pushBackItem();
      break;
    }
    const ads_binary& chunk = item.resval.rbinary;
    if (chunk.clen > 0 && chunk.buf != nullptr) bytes.insert(bytes.end(), chunk.buf, chunk.buf + chunk.clen);
  }
  return bytes;
}

}  // namespace kxurban
