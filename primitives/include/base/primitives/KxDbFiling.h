// The version field of the system's filed classes.
//
// DWG: a class writes its base's fields, then its own version as a UInt32,
// then its fields. On reading, what a stored version above the class's
// current one gives is the class's choice (NewerVersion); most fail with
// eMakeMeProxy (301) and read nothing more. Some classes file their version
// as a 16-bit value (signed or unsigned): they read it through the 16-bit
// twins, which follow the same table.
// DXF: after the base's groups, group 100 with the class's subclass marker
// and group 70 with the version as a 16-bit value. A reader that misses the
// version group pushes the item back and sets the filer's error to
// eInvalidDxfCode (50) with "\nError: expected object version group code %d".
#pragma once

#include <cstdint>
#include <limits>

#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbDxfFiler;

namespace kxob {

// What reading a stored version above the class's current one gives.
enum class NewerVersion {
  kProxy,   // eMakeMeProxy; the filer's status stays as it is
  kRefuse,  // eMakeMeProxy, also recorded as the filer's error
  kClamp,   // eOk, `version` set to `current`: read with the current layout
  kAccept,  // eOk, `version` as stored: every version has the same layout
};

// What reading a stored version below the oldest one the class reads gives.
enum class OlderVersion {
  kProxy,           // eMakeMeProxy; the filer's status stays as it is
  kDamaged,         // eDwgObjectImproperlyRead; the filer's status stays as it is
  kRefuseDamaged,   // eDwgObjectImproperlyRead, also recorded as the filer's error
};

Zcad::ErrorStatus dwgOutVersion(ZcDbDwgFiler* filer, std::uint32_t version);
// Reads the UInt32 version of a record whose class is at version `current`:
//   read failure         -> the filer's status, `version` untouched
//   oldest <= stored <= current -> eOk, `version` as stored
//   stored >  current    -> as `newer` says (`version` as stored unless clamped)
//   stored <  oldest     -> as `older` says, `version` as stored (for the
//                           classes that read no older layout)
// A null filer gives eNullObjectPointer.
Zcad::ErrorStatus dwgInVersion(ZcDbDwgFiler* filer, std::uint32_t current, std::uint32_t& version,
                               NewerVersion newer = NewerVersion::kProxy, std::uint32_t oldest = 0,
                               OlderVersion older = OlderVersion::kProxy);
// The same for a version filed as an Int16 or a UInt16. The default `oldest`
// is the lowest value of the type: every stored value is old enough.
Zcad::ErrorStatus dwgInVersionInt16(ZcDbDwgFiler* filer, std::int16_t current, std::int16_t& version,
                                    NewerVersion newer = NewerVersion::kProxy,
                                    std::int16_t oldest = std::numeric_limits<std::int16_t>::min(),
                                    OlderVersion older = OlderVersion::kProxy);
Zcad::ErrorStatus dwgInVersionUInt16(ZcDbDwgFiler* filer, std::uint16_t current, std::uint16_t& version,
                                     NewerVersion newer = NewerVersion::kProxy, std::uint16_t oldest = 0,
                                     OlderVersion older = OlderVersion::kProxy);

Zcad::ErrorStatus dxfOutVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t version);
// Moves to the subclass marker and reads the version group. eInvalidDxfCode
// (filer error set) when the marker is absent or the next group is not 70,
// eMakeMeProxy for a version above `current`.
Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t current,
                               std::int16_t& version);

}  // namespace kxob
