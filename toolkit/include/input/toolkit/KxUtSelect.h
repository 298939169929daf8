// Selection and picking on the command line on behalf of a command: a
// combined selection by entity or by whole layers, a pick that finds any
// entity under a point, picking loops that ask again after a miss, a
// crossing selection around a point and the pick box / aperture boxes.
// Results are the host's status codes (RTNORM, RTNONE, RTCAN, RTERROR,
// RTREJ, RTKWORD) or TRUE/FALSE; misses print "\nОбъекты не выбраны.".
#pragma once

#include <db/AdsDefs.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

// Asks whether to select entities one by one or by whole layers (picked in
// the drawing or ticked in the layer list dialog) and fills ss. TRUE when ss
// holds entities; on FALSE ss is freed and ERRNO tells why (-5002 cancel,
// 52 nothing chosen). The mode chosen is offered as default next time.
int kxdbSelectEntities(const resbuf* filter, ads_name ss);
// Crossing selection in a square of APERTURE pixels half size around p.
// TRUE when something was selected (the caller frees ss).
int kxdbSelectEntitiesByCrossing(const resbuf* filter, ads_name ss, ZcGePoint3d p);
// Picks one entity through any point on it (the point is snapped to the
// nearest entity when running snaps are off); with curvesOnly only a curve
// through the point answers. p gets the (snapped) point.
int kxedEntSel(const wchar_t* prompt, ads_name ename, ZcGePoint3d& p, int curvesOnly);
// Picks an entity until one is found or the user leaves (Enter: RTERROR,
// RTNONE, RTREJ, RTCAN, RTKWORD). monitor shows and highlights the entity
// under the cursor; ownPick uses kxedEntSel instead of the host's pick.
int kxdbPickEntity(const wchar_t* prompt, ZcDbObjectId& id, ZcGePoint3d* pickPoint, int monitor, int ownPick);
// The same with keywords (read the keyword with zcedGetInput after
// RTKWORD); Enter does not end the loop.
int kxdbPickEntityWhisKwords(const wchar_t* prompt, const wchar_t* keywords, ZcDbObjectId& id,
                             ZcGePoint3d* pickPoint, int monitor);
// p (WCS) is turned into UCS in place; lo/hi = p -/+ PICKBOX pixels in
// drawing units on all three axes.
int kxutGetPickbox(ZcGePoint3d& p, ZcGePoint3d& lo, ZcGePoint3d& hi);
// lo/hi = p -/+ APERTURE pixels in drawing units (X and Y).
int kxutGetAperture(double px, double py, double& loX, double& loY, double& hiX, double& hiY);
// The native routine's answer for three 2D points, unchanged.
int kxutInAperture(double ax, double ay, double bx, double by, double cx, double cy);

namespace kxut {
// The remembered mode of kxdbSelectEntities: 1 by layer (at load), 0 by
// entity.
int SelectionMode();
void SetSelectionMode(int mode);
}  // namespace kxut
