/*
 * Answers the alignment module's questions about a profile: elevation and grade at a station, the
 * segment there, the stations of special points, the table of PVIs and the violations of design
 * limits. Each function takes the profile as a plain ZcDbObject, reads it and leaves it open for
 * the caller. Results go to out-parameters; lists with a common subject are parallel, one index
 * describing one item. KxSt::kNoValue marks a quantity that does not apply, so a list keeps its
 * place for it.
 */
#include "KxPfAlignmentQueries.h"

#include "KxAgExports.h"
#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileViewBandStyleError.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <ge/GeTol.h>

#include <cmath>

namespace {

// The profile the alignment module opened for read. No object (a null
// pointer) answers no data, and null out-parameters are left unwritten:
// either would be dereferenced and crash the host.
KxDbProfile* PaqProfile(ZcDbObject* object) { return static_cast<KxDbProfile*>(object); }

// Station lists of points: the output replaced by their stations.
int PaqStations(const ZcGePoint2dArray& points, ZcArray<double>& stations) {
  // Old contents are dropped first, so points (10, 5) and (40, 7) give exactly 10 and 40 with
  // result 1, and no points give an empty list with result 0.
  stations.setLogicalLength(0);
  for (int i = 0; i < points.length(); ++i) stations.append(points[i].x);
  return stations.isEmpty() ? 0 : 1;
}

}  // namespace

int alignmentGetProfileDataAtStation(ZcDbObject* object, double station, double* elevation, double* grade) {
  KxDbProfile* profile = PaqProfile(object);
  if (profile == nullptr || elevation == nullptr || grade == nullptr) return 0;
  return profile->getProfileDataAtStation(station, *elevation, *grade, nullptr);
}

// Returns 1 even when no segment is found; the caller recognises that by kNoValue in the outputs.
// Each out-pointer may be null.
int alignmentGetProfileSegmentAtStation(ZcDbObject* object, double station, double* length, double* grade,
                                        double* radius) {
  // A tangent fills the grade and a curve fills the radius, so at least one of the two stays at
  // kNoValue.
  double l = KxSt::kNoValue, g = KxSt::kNoValue, r = KxSt::kNoValue;
  KxDbProfileEntity* element = nullptr;
  if (KxDbProfile* profile = PaqProfile(object); profile != nullptr) profile->getEntityOnStation(station, element);
  if (element != nullptr) {
    l = element->lengthProj();
    // The kinds are tried in turn, because each one keeps its radius in a different place; the
    // asymmetric curve reports that of its second parabola at parameter 0.
    if (const auto* circular = KxDbProfileEntityCurveCircular::cast(element); circular != nullptr)
      r = circular->radius();
    else if (const auto* parabolic = KxDbProfileEntityCurveParabolic::cast(element); parabolic != nullptr)
      r = parabolic->parabola().topRadius();
    else if (const auto* asymmetric = KxDbProfileEntityCurveAsymmetric::cast(element); asymmetric != nullptr)
      r = asymmetric->parabola2().radiusAtParam(0.0);
    else if (const auto* tangent = KxDbProfileEntityTangent::cast(element); tangent != nullptr)
      g = tangent->grade();
    // getEntityOnStation hands over an element that this function must free, so everything needed
    // is read before this point.
    delete element;
  }
  if (length != nullptr) *length = l;
  if (grade != nullptr) *grade = g;
  if (radius != nullptr) *radius = r;
  return 1;
}

// Without a profile the point array stays empty, so the list is emptied and the result is 0; the
// extremum query below works the same way.
int alignmentGetProfileDataVGP(ZcDbObject* object, ZcArray<double>& stations) {
  ZcGePoint2dArray points;
  if (KxDbProfile* profile = PaqProfile(object); profile != nullptr) profile->getVGPoints(points);
  return PaqStations(points, stations);
}

int alignmentGetProfileDataExtremum(ZcDbObject* object, ZcArray<double>& stations) {
  ZcGePoint2dArray points;
  if (KxDbProfile* profile = PaqProfile(object); profile != nullptr) profile->getExtremumPoints(points);
  return PaqStations(points, stations);
}

// Produces one row per PVI across the lists. A missing profile still returns 1, with the sixteen
// main lists emptied.
int alignmentGetProfileDataPVI(ZcDbObject* object, ZcArray<double>& stations, ZcArray<double>& elevations,
                               ZcArray<double>& gradesIn, ZcArray<double>& gradesOut, ZcArray<double>& gradeChanges,
                               ZcArray<double>& lengthsBefore, ZcArray<double>& lengthsAfter,
                               ZcArray<double>& curveElevations, ZcArray<double>& radii,
                               ZcArray<double>& curveLengths, ZcArray<double>& angles, ZcArray<double>& curvatures,
                               ZcArray<double>& tangents, ZcArray<double>& chords, ZcArray<double>& middleOrdinates,
                               ZcArray<double>& externals, ZcArray<double>* curveStarts, ZcArray<double>* curveEnds) {
  // The position in this array is the index into values[] below, so both must change together: 0
  // is the station, 8 the radius, 15 the external.
  ZcArray<double>* lists[16] = {&stations,       &elevations, &gradesIn,        &gradesOut,
                                &gradeChanges,   &lengthsBefore, &lengthsAfter, &curveElevations,
                                &radii,          &curveLengths, &angles,         &curvatures,
                                &tangents,       &chords,     &middleOrdinates, &externals};
  for (ZcArray<double>* list : lists) list->setLogicalLength(0);
  KxDbProfile* profile = PaqProfile(object);
  if (profile == nullptr) return 1;
  const double tol = ZcGeContext::gTol.equalPoint();
  // A tangent whose ends coincide within the tolerance has no usable length and is reported as
  // kNoValue, not as 0.
  auto segmentLength = [tol](const ZcGeLineSeg2d& seg) {
    return seg.startPoint().distanceTo(seg.endPoint()) <= tol ? KxSt::kNoValue : seg.length();
  };
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    const bool curve = pvi->curveType() != KxRsProfilePVI::kCurveNone;
    double values[16];
    // Reset for each PVI, so that one without a curve does not inherit figures from the PVI before
    // it.
    for (double& v : values) v = KxSt::kNoValue;
    values[0] = pvi->station();
    values[1] = pvi->elevation();
    values[2] = pvi->gradeIn(1);
    values[3] = pvi->gradeOut(1);
    // Outgoing minus incoming grade: 0.02 followed by -0.01 gives -0.03.
    values[4] = values[3] - values[2];
    values[5] = segmentLength(pvi->tangentBefore(1));
    values[6] = segmentLength(pvi->tangentAfter(1));
    if (curve) {
      // Elevation on the profile line at the PVI station, whereas values[1] is the elevation of
      // the PVI itself.
      values[7] = profile->elevationAt(pvi->station());
      // The sign of the radius is dropped, so the list does not tell a crest from a sag.
      values[8] = std::fabs(pvi->curveRadius());
      values[9] = pvi->lengthProjection();
      // Entries 10 to 15 are computed for circular curves only; the other curve kinds leave them
      // at kNoValue.
      if (pvi->curveType() == KxRsProfilePVI::kCurveCircular) {
        const KxRsPlanEntityCurve element(pvi->curveCircular());
        values[10] = element.angle();
        values[11] = element.degree();
        values[12] = element.tangent();
        values[13] = element.chord();
        values[14] = element.middleOrdinate();
        values[15] = element.bisectrix();
      }
    }
    // One value goes to every list, applicable or not, which keeps index i on the same PVI
    // throughout.
    for (int k = 0; k < 16; ++k) lists[k]->append(values[k]);
    if (curveStarts != nullptr) curveStarts->append(curve ? pvi->curveStartPoint().x : KxSt::kNoValue);
    if (curveEnds != nullptr) curveEnds->append(curve ? pvi->curveEndPoint().x : KxSt::kNoValue);
  }
  return 1;
}

int alignmentGetProfileErrorData(ZcDbObject* object, KxDbAlignmentErrorStyle* style, ZcArray<int>& codes,
                                 ZcArray<double>& stations, ZcArray<CString>& texts,
                                 ZcArray<ZcGePoint2d>& curveRanges, ZcArray<CString>& curveTexts,
                                 ZcArray<ZcGePoint2d>& gradeRanges, ZcArray<CString>& gradeTexts) {
  // The lists are emptied before the early returns, so a failed call leaves no results of an
  // earlier one.
  codes.setLogicalLength(0);
  stations.setLogicalLength(0);
  texts.setLogicalLength(0);
  curveRanges.setLogicalLength(0);
  curveTexts.setLogicalLength(0);
  gradeRanges.setLogicalLength(0);
  gradeTexts.setLogicalLength(0);
  KxDbProfile* profile = PaqProfile(object);
  if (profile == nullptr) return 0;
  // The alignment comes back open and is closed at the end. It must stay open through the loop,
  // because the station texts are formatted with it, and a return added in between would leave it
  // open.
  KxDbAlignment* alignment = profile->alignment();
  if (alignment == nullptr) return 0;
  // The violations at points and the too flat stretches, by the error
  // style's profile limits. Without an error style there are no limits to
  // check against (a null style would be read and crash the host).
  if (style != nullptr) {
    const KxDbProfileViewBandStyleError check(style);
    check.validateProfile(profile, codes, stations, texts, 1, gradeRanges, gradeTexts);
  }
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    if (pvi->curveType() == KxRsProfilePVI::kCurveNone) continue;
    const double s = pvi->curveStartPoint().x, e = pvi->curveEndPoint().x;
    // A range is packed in a point, x for the start station and y for the end: a curve from 120 to
    // 180 becomes (120, 180).
    curveRanges.append(ZcGePoint2d(s, e));
    curveTexts.append(CString(L"Вертикальная кривая (пикет начала: ") + kxdbStationToString(s, alignment, 1, nullptr) +
                      CString(L", пикет конца: ") + kxdbStationToString(e, alignment, 1, nullptr) + CString(L")"));
  }
  alignment->close();
  // Tells whether anything was listed. A vertical curve alone is enough, even with no violation.
  return !codes.isEmpty() || !curveRanges.isEmpty() || !gradeRanges.isEmpty() ? 1 : 0;
}
