// The version field of the system's filed classes.
//
// DWG: a class writes its base's fields, then its own version as a UInt32,
// then its fields. On reading, a stored version above the class's current
// one fails with eMakeMeProxy (301) and nothing more is read.
// DXF: after the base's groups, group 100 with the class's subclass marker
// and group 70 with the version as a 16-bit value. A reader that misses the
// version group pushes the item back and sets the filer's error to
// eInvalidDxfCode (50) with "\nError: expected object version group code %d".
#pragma once

#include <cstdint>

#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbDxfFiler;

namespace kxob {

Zcad::ErrorStatus dwgOutVersion(ZcDbDwgFiler* filer, std::uint32_t version);
// Reads the version into `version`; eMakeMeProxy when it exceeds `current`,
// otherwise the filer's status.
Zcad::ErrorStatus dwgInVersion(ZcDbDwgFiler* filer, std::uint32_t current, std::uint32_t& version);

Zcad::ErrorStatus dxfOutVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t version);
// Moves to the subclass marker and reads the version group. eInvalidDxfCode
// (filer error set) when the marker is absent or the next group is not 70,
// eMakeMeProxy for a version above `current`.
Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t current,
                               std::int16_t& version);

}  // namespace kxob
