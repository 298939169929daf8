// KxCrUtilities: the corridor module's static helpers as one class, the
// interface the product's outside modules call. Each member answers as the
// helper of its purpose, where its behaviour is described:
// KxCrSectionPolyline.h (section polylines), KxCrSectionSort.h (comparators,
// sample lines and design sections by station), KxCrPointsBySide.h (coded
// points by side), KxCrImaginarySection.h (in-memory design sections between
// sample lines), KxCrRedSectionCompare.h (comparing design sections),
// KxCrDrawingHelpers.h (layers, zooming) and KxCrSubassemblyHelp.h (help
// topics of subassembly types).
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
  static double getPolyElevationAt(const ZcGePolyline2d& section, double offset);
  static int getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                   const ZcGeVector2d& direction, ZcGePoint2d& crossing);
  static int getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from, const ZcGePoint2d& to,
                                       ZcGePoint2d& crossing);
  static int getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                    const ZcGeVector2d& direction, ZcArray<ZcGePoint2d>& crossings);

  // --- comparators of doubles: -1, 0 (exactly equal) or 1 (NaN too) ---
  static int compareDbl(const void* a, const void* b);
  static int kxcrDblCmp(const void* a, const void* b);

  // --- sorting ---
  static void sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines);
  static void getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines, ZcArray<ZcDbObjectId>& redSections);
  static void sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                               ZcArray<KxRsCorridorPoint*>& right);

  // --- in-memory design sections between sample lines ---
  static void interpolateRedSectionParasms(KxDbRedSection* section, KxDbRedSection* previous, KxDbRedSection* next,
                                           double ratio);
  static void interpolateRedSectionParasms(KxDbRedSection* section, const ZcDbObjectId& firstSampleLine,
                                           const ZcDbObjectId& secondSampleLine, double station);
  static int calculateImaginaryRedSection(KxDbRedSection* section, ZcDbObjectId profileId, ZcDbObjectId sampleLineId,
                                          ZcDbObjectId nextSampleLineId, double station);
  static void calculateRedSectionTargets(KxDbRedSection* section, KxDbAlignment* alignment, KxDbProfile* profile,
                                         double station, double leftWidth, double rightWidth);
  static int getTransformMatrix(ZcGeMatrix3d& matrix, const ZcDbObjectId& alignmentId, double station,
                                const ZcGePoint3d& origin);
  static ZcArray<ZcGePoint3d> interpolate(const ZcDbObjectId& alignmentId, const ZcArray<ZcGePoint3d>& points,
                                          const ZcArray<double>& stations);
  // --- design sections, open for read ---
  static int areRedSectionsSimilar(KxDbRedSection* first, KxDbRedSection* second);
  static void compareRedSections(KxDbRedSection* first, KxDbRedSection* second, CMapStringToString& changedParameters,
                                 CMapStringToString& changedTargets);

  // --- drawing ---
  static ZcDbObjectId getLayerId(const CString& name, int create, ZcDbDatabase* db);
  static CString getSubassemblyHelpTheme(const CString& typeName);
  static void zoomObject(const ZcDbObjectId& id);
};
