// Host application services, ads names and symbol-name validation.
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/SymbolNames.h>

#include <cwchar>

#include "DbInternal.h"

namespace {
// Supplies the current host services object, converts between object ids and ads names, and checks
// symbol names. An ads name is the pair of object handle and database serial number, and the two
// conversions are inverses of each other. The built-in services object is created on first use and
// not deleted, and it serves whenever no other has been set.
ZcDbHostApplicationServices* builtinServices() {
  static ZcDbHostApplicationServices* s = new ZcDbHostApplicationServices();
  return s;
}
ZcDbHostApplicationServices* gServices = nullptr;
}  // namespace

ZcDbHostApplicationServices* zcdbHostApplicationServices() { return gServices ? gServices : builtinServices(); }

// Returns the services in use before the call, possibly the built-in ones. Passing null goes back
// to the built-in object; a replaced object is not deleted.
ZcDbHostApplicationServices* zcdbSetHostApplicationServices(ZcDbHostApplicationServices* services) {
  ZcDbHostApplicationServices* old = zcdbHostApplicationServices();
  gServices = services;
  return old;
}

Zcad::ErrorStatus zcdbGetZdsName(ads_name& objName, ZcDbObjectId objId) {
  if (objId.isNull() || objId.database() == nullptr) {
    objName[0] = objName[1] = 0;
    return objId.isNull() ? Zcad::eNullObjectId : Zcad::eNoDatabase;
  }
  objName[0] = static_cast<LONG_PTR>(objId.handle().value());
  objName[1] = static_cast<LONG_PTR>(objId.database()->serialNumber());
  return Zcad::eOk;
}

Zcad::ErrorStatus zcdbGetObjectId(ZcDbObjectId& objId, const ads_name objName) {
  objId.setNull();
  if (objName == nullptr || (objName[0] == 0 && objName[1] == 0)) return Zcad::eNullObjectId;
  // The serial number must fit 1 to UINT32_MAX, otherwise the cast below would cut it down to
  // another database's number.
  if (objName[1] <= 0 || objName[1] > static_cast<LONG_PTR>(UINT32_MAX)) return Zcad::eInvalidAdsName;
  ZcDbDatabase* db = ZcDbDatabase::fromSerialNumber(static_cast<std::uint32_t>(objName[1]));
  if (db == nullptr) return Zcad::eInvalidAdsName;
  ZcDbObjectId id;
  if (db->getZcDbObjectId(id, false, ZcDbHandle(static_cast<std::uint64_t>(objName[0]))) != Zcad::eOk)
    return Zcad::eInvalidAdsName;
  // The output is set only on success; every earlier return leaves it null.
  objId = id;
  return Zcad::eOk;
}

Zcad::ErrorStatus zcdbSNValid(const wchar_t* tbstr, bool pipeAllowed) {
  if (tbstr == nullptr || *tbstr == 0) return Zcad::eInvalidSymbolTableName;
  const std::size_t n = std::wcslen(tbstr);
  if (n > static_cast<std::size_t>(kxp::kMaxSymbolNameLength)) return Zcad::eInvalidSymbolTableName;
  for (const wchar_t* p = tbstr; *p; ++p) {
    const wchar_t c = *p;
    if (c < 0x20 || c == 0x7F) return Zcad::eInvalidSymbolTableName;
    // The asterisk is refused, so a name such as "*Model_Space" does not pass this check.
    if (std::wcschr(L"<>/\\\":;?*,=`", c) != nullptr) return Zcad::eInvalidSymbolTableName;
    if (c == L'|' && !pipeAllowed) return Zcad::eInvalidSymbolTableName;
  }
  return Zcad::eOk;
}
