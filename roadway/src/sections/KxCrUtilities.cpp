/*
 * Offers the free functions of namespace kxcr as methods of one class; every method here passes
 * its arguments on unchanged and hands back the answer, without checks or state of its own.
 */
#include "KxCrUtilities.h"

#include "KxCrDrawingHelpers.h"
#include "KxCrImaginarySection.h"
#include "KxCrPointsBySide.h"
#include "KxCrRedSectionCompare.h"
#include "KxCrSectionPolyline.h"
#include "KxCrSectionSort.h"
#include "KxCrSubassemblyHelp.h"

#include <ge/Point3d.h>

// The kxcr qualifier is needed in every body: without it the name would find the method itself,
// and the call would recurse without end. An offset outside the section gives KxSt::kNoValueAbove,
// which callers must test for before computing with the result.
double KxCrUtilities::getPolyElevationAt(const ZcGePolyline2d& section, double offset) {
  return kxcr::getPolyElevationAt(section, offset);
}

// With several hits, the one nearest to start is given; crossing keeps its old value when the
// answer is 0.
int KxCrUtilities::getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                         const ZcGeVector2d& direction, ZcGePoint2d& crossing) {
  return kxcr::getIntersPointPolyRay(section, start, direction, crossing);
}

int KxCrUtilities::getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from,
                                             const ZcGePoint2d& to, ZcGePoint2d& crossing) {
  return kxcr::getIntersPointPolyLineSeg(section, from, to, crossing);
}

// The array is emptied first, also when the ray hits nothing.
int KxCrUtilities::getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                          const ZcGeVector2d& direction, ZcArray<ZcGePoint2d>& crossings) {
  return kxcr::getIntersPointsPolyRay(section, start, direction, crossings);
}

// Both pointers must lead to a double. The answer comes from comparing, not from subtracting, so
// 1.2 and 1.6 are not taken as equal by cutting their difference to an int.
int KxCrUtilities::compareDbl(const void* a, const void* b) { return kxcr::compareDbl(a, b); }

int KxCrUtilities::kxcrDblCmp(const void* a, const void* b) { return kxcr::kxcrDblCmp(a, b); }

void KxCrUtilities::sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines) { kxcr::sortSampleLines(sampleLines); }

// Index i of the result does not belong to index i of sampleLines: the order is by station, and
// lines without a design section are left out.
void KxCrUtilities::getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines, ZcArray<ZcDbObjectId>& redSections) {
  kxcr::getSortedRedSections(sampleLines, redSections);
}

void KxCrUtilities::sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                                     ZcArray<KxRsCorridorPoint*>& right) {
  kxcr::sortPointsBySide(points, left, right);
}

void KxCrUtilities::interpolateRedSectionParasms(KxDbRedSection* section, KxDbRedSection* previous,
                                                 KxDbRedSection* next, double ratio) {
  kxcr::interpolateRedSectionParasms(section, previous, next, ratio);
}

// Chosen over the overload above by its id arguments; the last number is a station here and a
// ratio there, so one cannot be passed for the other.
void KxCrUtilities::interpolateRedSectionParasms(KxDbRedSection* section, const ZcDbObjectId& firstSampleLine,
                                                 const ZcDbObjectId& secondSampleLine, double station) {
  kxcr::interpolateRedSectionParasms(section, firstSampleLine, secondSampleLine, station);
}

int KxCrUtilities::calculateImaginaryRedSection(KxDbRedSection* section, ZcDbObjectId profileId,
                                                ZcDbObjectId sampleLineId, ZcDbObjectId nextSampleLineId,
                                                double station) {
  return kxcr::calculateImaginaryRedSection(section, profileId, sampleLineId, nextSampleLineId, station);
}

void KxCrUtilities::calculateRedSectionTargets(KxDbRedSection* section, KxDbAlignment* alignment, KxDbProfile* profile,
                                               double station, double leftWidth, double rightWidth) {
  kxcr::calculateRedSectionTargets(section, alignment, profile, station, leftWidth, rightWidth);
}

int KxCrUtilities::getTransformMatrix(ZcGeMatrix3d& matrix, const ZcDbObjectId& alignmentId, double station,
                                      const ZcGePoint3d& origin) {
  return kxcr::getTransformMatrix(matrix, alignmentId, station, origin);
}

ZcArray<ZcGePoint3d> KxCrUtilities::interpolate(const ZcDbObjectId& alignmentId, const ZcArray<ZcGePoint3d>& points,
                                                const ZcArray<double>& stations) {
  return kxcr::interpolate(alignmentId, points, stations);
}

// An answer of 1 also comes when either section has no calculated assembly, so it does not prove
// that results were compared.
int KxCrUtilities::areRedSectionsSimilar(KxDbRedSection* first, KxDbRedSection* second) {
  return kxcr::areRedSectionsSimilar(first, second);
}

// Both maps are emptied on entry and stay empty when the assemblies differ, so empty maps alone do
// not mean equal sections.
void KxCrUtilities::compareRedSections(KxDbRedSection* first, KxDbRedSection* second,
                                       CMapStringToString& changedParameters, CMapStringToString& changedTargets) {
  kxcr::compareRedSections(first, second, changedParameters, changedTargets);
}

ZcDbObjectId KxCrUtilities::getLayerId(const CString& name, int create, ZcDbDatabase* db) {
  return kxcr::getLayerId(name, create, db);
}

CString KxCrUtilities::getSubassemblyHelpTheme(const CString& typeName) {
  return kxcr::getSubassemblyHelpTheme(typeName);
}

void KxCrUtilities::zoomObject(const ZcDbObjectId& id) { kxcr::zoomObject(id); }
