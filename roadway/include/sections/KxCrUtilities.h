// KxCrUtilities: static helpers the corridor module and the product's
// outside modules share: section polylines (fit points (offset, elevation),
// offsets ascending), comparators, sorting sample lines and their design
// sections by station, coded points by side, layers, the help topics of
// subassembly types and zooming to an object.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxDbProfile;
class CMapStringToString;
class KxDbRedSection;
class KxRsCorridorPoint;
class ZcGeMatrix3d;
class ZcGePoint3d;
class ZcDbDatabase;
class ZcGePoint2d;
class ZcGePolyline2d;
class ZcGeVector2d;

class KxCrUtilities {
public:
  // --- section polylines ---
  // The elevation at an offset; 1e20 outside the fit points, with fewer
  // than two, or on a vertical segment.
  static double getPolyElevationAt(const ZcGePolyline2d& section, double offset);
  // The crossing of the ray nearest its start; 1 when there is one (the
  // output is untouched otherwise).
  static int getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                   const ZcGeVector2d& direction, ZcGePoint2d& crossing);
  // The nearest crossing along from→to (written whenever there is one); 1
  // when it lies between the two points.
  static int getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from, const ZcGePoint2d& to,
                                       ZcGePoint2d& crossing);
  // Every segment's crossing with the ray, in segment order (a crossing at
  // a shared vertex once per segment); 1 when there is any.
  static int getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                    const ZcGeVector2d& direction, ZcArray<ZcGePoint2d>& crossings);

  // --- comparators of doubles: -1, 0 (exactly equal) or 1 (NaN too) ---
  static int compareDbl(const void* a, const void* b);
  static int kxcrDblCmp(const void* a, const void* b);

  // --- sorting ---
  // By station, ascending; ids that are not sample lines are dropped, equal
  // stations come out in reverse input order.
  static void sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines);
  // The design sections of the sample lines, in the same order.
  static void getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines, ZcArray<ZcDbObjectId>& redSections);
  // Splits points by side, without emptying the lists: left (offset below
  // 0) from the leftmost towards the alignment, a point equal in offset and
  // elevation to one there left out; right from the rightmost towards the
  // alignment, after the points of equal offset. The lists hold the given
  // objects.
  static void sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                               ZcArray<KxRsCorridorPoint*>& right);

  // --- in-memory design sections between sample lines ---
  // Blends the double parameters changed at `previous` or `next` into the
  // section (ratio 0 at previous, 1 at next); equal values stay untouched.
  static void interpolateRedSectionParasms(KxDbRedSection* section, KxDbRedSection* previous, KxDbRedSection* next,
                                           double ratio);
  // The same between the design sections of two sample lines, only for a
  // station strictly between them.
  static void interpolateRedSectionParasms(KxDbRedSection* section, const ZcDbObjectId& firstSampleLine,
                                           const ZcDbObjectId& secondSampleLine, double station);
  // Surface targets along the alignment normal with the widths blended
  // towards the next sample line, then the section at the station; 1 when
  // calculated, 0 (nothing changed) when the sample line, alignment or
  // profile does not open.
  static int calculateImaginaryRedSection(KxDbRedSection* section, ZcDbObjectId profileId, ZcDbObjectId sampleLineId,
                                          ZcDbObjectId nextSampleLineId, double station);
  // Each surface target takes the section of the first entry of its own
  // list that the surface-section provider cuts (elevations from the
  // profile's at the station); the provider keeps its polylines.
  static void calculateRedSectionTargets(KxDbRedSection* section, KxDbAlignment* alignment, KxDbProfile* profile,
                                         double station, double leftWidth, double rightWidth);
  // Section coordinates (offset, elevation) to the world at a station; 0
  // and the matrix unchanged when the alignment does not open.
  static int getTransformMatrix(ZcGeMatrix3d& matrix, const ZcDbObjectId& alignmentId, double station,
                                const ZcGePoint3d& origin);
  // The chain through the points with points added at the stations strictly
  // between each pair (one less than 0.001 past the last one added, or
  // before it, or less than 0.001 before the pair's end, skipped), offsets
  // and z linear in station; empty when the alignment does not open.
  static ZcArray<ZcGePoint3d> interpolate(const ZcDbObjectId& alignmentId, const ZcArray<ZcGePoint3d>& points,
                                          const ZcArray<double>& stations);
  // --- design sections, open for read (KxCrRedSectionCompare.cpp) ---
  // 1 when either section is not calculated, or when two calculated
  // sections of one assembly redefine the same parameters and set equal
  // targets for every subassembly; 0 otherwise.
  static int areRedSectionsSimilar(KxDbRedSection* first, KxDbRedSection* second);
  // Maps a subassembly's name to "" when its redefined parameters differ,
  // and to the key of its last differing target; both maps emptied first,
  // left empty for sections of different assemblies or not calculated.
  static void compareRedSections(KxDbRedSection* first, KxDbRedSection* second,
                                 CMapStringToString& changedParameters, CMapStringToString& changedTargets);

  // --- drawing ---
  // The layer of the name (erased ones not counted); created with default
  // properties when missing and `create` is not 0, else a null id.
  static ZcDbObjectId getLayerId(const CString& name, int create, ZcDbDatabase* db);
  static CString getSubassemblyHelpTheme(const CString& typeName);
  // Zooms the active view to the object's extents widened by a tenth on
  // every side; nothing for an object without extent.
  static void zoomObject(const ZcDbObjectId& id);
};
