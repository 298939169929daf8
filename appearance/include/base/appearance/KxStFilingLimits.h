// Helpers of the object modules' record readers. A count read from a record
// is accepted only when the record still holds at least that many items of
// their smallest size, so that a damaged count neither allocates without
// bound nor walks past the record.
#pragma once

#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;

namespace kxst {

// Bytes left between the filer's position and the end of its stream; -1
// when the filer cannot tell.
std::int64_t remainingBytes(ZcDbDwgFiler* filer);
// True when 0 <= count and count items of at least `minItemBytes` bytes each
// fit into what remains (always true when the filer cannot tell).
bool countFits(ZcDbDwgFiler* filer, std::int64_t count, std::int64_t minItemBytes);
// Records `status` as the filer's error (unless it has one) and returns the
// filer's status.
Zcad::ErrorStatus refuse(ZcDbDwgFiler* filer, Zcad::ErrorStatus status);

// The own part of the record of a class whose fields are not filed yet:
// UInt32 version 0. Reading refuses a later version (eMakeMeProxy).
Zcad::ErrorStatus dwgOutEmptyRecord(ZcDbDwgFiler* filer);
Zcad::ErrorStatus dwgInEmptyRecord(ZcDbDwgFiler* filer);

}  // namespace kxst
