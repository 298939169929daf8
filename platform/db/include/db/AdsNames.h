// ads names: the host's two-word names of database objects, used by the ads
// functions (selection sets, entity access). An ads name holds the id of an
// object; a zero name is the null name.
#pragma once

#include <db/AdsDefs.h>
#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

// The ads name of an object id.
Zcad::ErrorStatus zcdbGetZdsName(ads_name& objName, ZcDbObjectId objId);
// The object id of an ads name: eInvalidAdsName for a name that is not the
// name of a live object slot, eNullObjectId for the null name.
Zcad::ErrorStatus zcdbGetObjectId(ZcDbObjectId& objId, const ads_name objName);

// ads name helpers.
inline void zds_name_set(const ads_name from, ads_name to) { to[0] = from[0]; to[1] = from[1]; }
inline void zds_name_clear(ads_name name) { name[0] = 0; name[1] = 0; }
inline bool zds_name_nil(const ads_name name) { return name[0] == 0 && name[1] == 0; }
inline bool zds_name_equal(const ads_name a, const ads_name b) { return a[0] == b[0] && a[1] == b[1]; }
