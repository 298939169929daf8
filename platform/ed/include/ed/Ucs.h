// The current user coordinate system and coordinate transformations.
//
// The current UCS is the working database's (UCSORG, UCSXDIR, UCSYDIR).
// zcedTrans codes, given as RTSHORT resbufs: 0 WCS, 1 current UCS, 2 DCS of
// the current view (see ViewState.h); RT3DPOINT gives the object coordinate
// system of that extrusion direction (arbitrary-axis algorithm); RTENAME the
// coordinate system of that entity (ZcDbEntity::getEcs). disp non-zero
// transforms a displacement (no translation).
#pragma once

#include <db/AdsDefs.h>
#include <rx/ErrorStatus.h>

class ZcGeMatrix3d;
class ZcDbDatabase;

// UCS -> WCS matrix of the current UCS (identity and eNoDatabase without a
// working database).
Zcad::ErrorStatus zcedGetCurrentUCS(ZcGeMatrix3d& mat);
// Sets the current UCS from a UCS -> WCS matrix: its axes must be unit
// length, perpendicular and right-handed, without perspective
// (eInvalidInput); eNoDatabase without a working database.
Zcad::ErrorStatus zcedSetCurrentUCS(const ZcGeMatrix3d& mat);
// The UCS -> WCS matrix of db's current UCS (the working database for null);
// false without a database.
bool zcdbUcsMatrix(ZcGeMatrix3d& mat, ZcDbDatabase* pDb = nullptr);

// RTNORM, or RTERROR for an unknown code, a null argument or an entity name
// that does not name an entity.
int zcedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);

// WCS <-> current UCS; vec: transform a vector (no translation).
bool zcdbWcs2Ucs(ads_point p, ads_point q, bool vec);
bool zcdbUcs2Wcs(ads_point p, ads_point q, bool vec);
// WCS <-> the OCS of a normal.
bool zcdbWcs2Ecs(ads_point p, ads_point q, ads_point normal, bool vec);
bool zcdbEcs2Wcs(ads_point p, ads_point q, ads_point normal, bool vec);
