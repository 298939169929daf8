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
// version group pushes the item back and, as the class chooses
// (DxfMissingVersion), sets the filer's error to eInvalidDxfCode (50) with
// one of the version texts or only answers 50.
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

// What a DXF reader does when the item after the subclass marker is not the
// version group 70. An item that was read goes back to the filer.
enum class DxfMissingVersion {
  kObjectVersion,         // filer error 50, "\nError: expected object version group code %d" (70)
  kVersionNumber,         // filer error 50, "\nError: expected group code %d (version #)" (70)
  kObjectVersionNoBreak,  // filer error 50, "nError: expected object version group code %d" (70)
  kStatusOnly,            // 50 returned, the filer's error left as it is
  kAnyGroup,              // never missing: the next item is the version whatever
                          // its group code; a value that is not an integer reads as 0
};

// A class's choices for reading its DXF version group.
struct DxfVersionRead {
  DxfMissingVersion missing = DxfMissingVersion::kObjectVersion;
  // A stored version below it gives eMakeMeProxy; by default every value is
  // old enough.
  std::int16_t oldest = std::numeric_limits<std::int16_t>::min();
};

Zcad::ErrorStatus dxfOutVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t version);
// Reads the version group at the filer's position (just after the class's
// subclass marker) of a record whose class is at version `current`:
//   group 70             -> eOk, `version` as stored
//   another group, or no item -> as `how.missing` says; the result is the
//                           filer's status (50 once the error is set),
//                           `version` untouched
//   no item, kAnyGroup   -> the filer's answer to the read (eEndOfFile at the
//                           end of the record), `version` untouched
//   stored > current, or stored < how.oldest -> eMakeMeProxy, `version` as
//                           stored, the filer's status as it is
// The stored value is compared before it is narrowed to 16 bits (a 32-bit
// value read under kAnyGroup). A null filer gives eNullObjectPointer.
Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, std::int16_t current, std::int16_t& version,
                               const DxfVersionRead& how = {});
// Moves to the subclass marker, then reads the version group as above.
// eInvalidDxfCode (filer error set, "\nError: expected group code %d" with
// 100) when the marker is absent.
Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t current,
                               std::int16_t& version, const DxfVersionRead& how = {});

}  // namespace kxob
