// The version field of the system's filed classes.
#include <primitives/KxDbFiling.h>

#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Resbuf.h>

namespace kxob {

// Writes and reads the version number of a filed object and turns a version outside the supported
// range into a status for the host. The DWG readers of three integer widths share one template,
// steered by one policy for newer versions and another for older ones. The DXF readers check the
// group code first and then the range. In both formats eMakeMeProxy asks the host to keep the
// object's data as a proxy.
Zcad::ErrorStatus dwgOutVersion(ZcDbDwgFiler* filer, std::uint32_t version) {
  if (filer == nullptr) return Zcad::eNullObjectPointer;
  filer->writeUInt32(version);
  return filer->filerStatus();
}

namespace {

// The version read of every width: `read` is the filer's reader of the type.
template <class Int>
Zcad::ErrorStatus ReadVersion(ZcDbDwgFiler* filer, Zcad::ErrorStatus (ZcDbDwgFiler::*read)(Int*), Int current,
                              Int& version, NewerVersion newer, Int oldest, OlderVersion older) {
  if (filer == nullptr) return Zcad::eNullObjectPointer;
  Int stored = 0;
  // Both the reader's answer and the filer's own status are checked; on failure version keeps the
  // value it had.
  if ((filer->*read)(&stored) != Zcad::eOk || filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Assigned before the range checks, so the caller sees the stored number even when it is
  // refused.
  version = stored;
  if (stored < oldest) {
    switch (older) {
      case OlderVersion::kProxy:
        return Zcad::eMakeMeProxy;
      case OlderVersion::kDamaged:
        return Zcad::eDwgObjectImproperlyRead;
      case OlderVersion::kRefuseDamaged:
        // Setting the status on the filer as well makes the failure visible to whoever asks the
        // filer next, not only to this caller.
        filer->setFilerStatus(Zcad::eDwgObjectImproperlyRead);
        return Zcad::eDwgObjectImproperlyRead;
    }
    return Zcad::eMakeMeProxy;
  }
  if (stored <= current) return Zcad::eOk;
  // With current 3 and stored 5, kProxy and kRefuse both answer eMakeMeProxy and leave version at
  // 5, kClamp answers eOk with version 3, and kAccept answers eOk with version 5.
  switch (newer) {
    case NewerVersion::kProxy:
      return Zcad::eMakeMeProxy;
    case NewerVersion::kRefuse:
      filer->setFilerStatus(Zcad::eMakeMeProxy);
      return Zcad::eMakeMeProxy;
    case NewerVersion::kClamp:
      version = current;
      return Zcad::eOk;
    case NewerVersion::kAccept:
      return Zcad::eOk;
  }
  return Zcad::eMakeMeProxy;
}

}  // namespace

Zcad::ErrorStatus dwgInVersion(ZcDbDwgFiler* filer, std::uint32_t current, std::uint32_t& version,
                               NewerVersion newer, std::uint32_t oldest, OlderVersion older) {
  return ReadVersion<std::uint32_t>(filer, &ZcDbDwgFiler::readUInt32, current, version, newer, oldest, older);
}

// The width and sign must match what was written. With oldest 0 and current 3, the bits FFFF read
// here as -1 and count as older, while the unsigned reader sees 65535 and counts them as newer.
Zcad::ErrorStatus dwgInVersionInt16(ZcDbDwgFiler* filer, std::int16_t current, std::int16_t& version,
                                    NewerVersion newer, std::int16_t oldest, OlderVersion older) {
  return ReadVersion<std::int16_t>(filer, &ZcDbDwgFiler::readInt16, current, version, newer, oldest, older);
}

Zcad::ErrorStatus dwgInVersionUInt16(ZcDbDwgFiler* filer, std::uint16_t current, std::uint16_t& version,
                                     NewerVersion newer, std::uint16_t oldest, OlderVersion older) {
  return ReadVersion<std::uint16_t>(filer, &ZcDbDwgFiler::readUInt16, current, version, newer, oldest, older);
}

Zcad::ErrorStatus dxfOutVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t version) {
  if (filer == nullptr) return Zcad::eNullObjectPointer;
  filer->writeString(ZcDb::kDxfSubclass, subclassMarker);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), version);
  return filer->filerStatus();
}

namespace {

const wchar_t* MissingVersionText(DxfMissingVersion missing) {
  switch (missing) {
    case DxfMissingVersion::kObjectVersion:
      return L"\nError: expected object version group code %d";
    case DxfMissingVersion::kVersionNumber:
      return L"\nError: expected group code %d (version #)";
    case DxfMissingVersion::kObjectVersionNoBreak:
      return L"nError: expected object version group code %d";
    case DxfMissingVersion::kStatusOnly:
    case DxfMissingVersion::kAnyGroup:
      break;
  }
  // The two cases without a text never need one: dxfInVersion answers kStatusOnly before it asks,
  // and kAnyGroup takes another branch.
  return nullptr;
}

}  // namespace

Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, std::int16_t current, std::int16_t& version,
                               const DxfVersionRead& how) {
  if (filer == nullptr) return Zcad::eNullObjectPointer;
  constexpr int kVersionGroup = 70;
  resbuf item{};
  const Zcad::ErrorStatus es = filer->readItem(&item);
  int stored = 0;
  if (how.missing == DxfMissingVersion::kAnyGroup) {
    if (es != Zcad::eOk) return es;
    // Any group code is accepted here. An item that is not an integer leaves stored at 0, which is
    // then judged as version 0.
    switch (kxp::resbufKind(item.restype)) {
      case kxp::ResbufKind::kInt16: stored = item.resval.rint; break;
      case kxp::ResbufKind::kInt32: stored = static_cast<int>(item.resval.rlong); break;
      default: break;
    }
  } else if (es != Zcad::eOk || item.restype != kVersionGroup) {
    // An item of another group belongs to the next reader, so it goes back before the error is
    // reported.
    if (es == Zcad::eOk) filer->pushBackItem();
    if (how.missing == DxfMissingVersion::kStatusOnly) return Zcad::eInvalidDxfCode;
    filer->setError(Zcad::eInvalidDxfCode, MissingVersionText(how.missing), kVersionGroup);
    return filer->filerStatus();
  } else {
    stored = item.resval.rint;
  }
  // The range check below uses the full integer, not the narrowed one: a stored 70000 becomes 4464
  // in version, yet is still refused as newer than current.
  version = static_cast<std::int16_t>(stored);
  if (stored > current || stored < how.oldest) return Zcad::eMakeMeProxy;
  return filer->filerStatus();
}

Zcad::ErrorStatus dxfInVersion(ZcDbDxfFiler* filer, const wchar_t* subclassMarker, std::int16_t current,
                               std::int16_t& version, const DxfVersionRead& how) {
  if (filer == nullptr) return Zcad::eNullObjectPointer;
  // The filer must stand at the class's own subclass marker; otherwise group 70 could be taken
  // from another class's data.
  if (!filer->atSubclassData(subclassMarker))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", 100);
  return dxfInVersion(filer, current, version, how);
}

}  // namespace kxob
