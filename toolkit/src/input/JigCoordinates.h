// UCS <-> WCS conversions of the polyline jigs, through the host's
// zcdbUcs2Wcs / zcdbWcs2Ucs. The input stands when the host cannot convert.
#pragma once

#include <db/AdsDefs.h>
#include <ed/Ucs.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

namespace kxut {

inline ZcGePoint3d UcsToWcs(const ZcGePoint3d& p) {
  ads_point in = {p.x, p.y, p.z};
  ads_point out = {p.x, p.y, p.z};
  zcdbUcs2Wcs(in, out, false);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

inline ZcGePoint3d WcsToUcs(const ZcGePoint3d& p) {
  ads_point in = {p.x, p.y, p.z};
  ads_point out = {p.x, p.y, p.z};
  zcdbWcs2Ucs(in, out, false);
  return ZcGePoint3d(out[0], out[1], out[2]);
}

// A direction: the rotation alone, no translation.
inline ZcGeVector3d UcsToWcs(const ZcGeVector3d& v) {
  ads_point in = {v.x, v.y, v.z};
  ads_point out = {v.x, v.y, v.z};
  zcdbUcs2Wcs(in, out, true);
  return ZcGeVector3d(out[0], out[1], out[2]);
}

}  // namespace kxut
