// The profile queries the profiles module installs in the alignment
// module's six slots at start-up (and removes at shut-down): data and
// element at a station, vertical-geometry points, extremes, PVI data and
// the violations drawn by the alignment's error style. The profile is one
// the caller has opened for read; none (null) answers no data.
#pragma once

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbAlignmentErrorStyle;
class ZcDbObject;

int alignmentGetProfileDataAtStation(ZcDbObject* profile, double station, double* elevation, double* grade);
// Always 1; length, grade and radius stay -1e20 where they do not apply.
int alignmentGetProfileSegmentAtStation(ZcDbObject* profile, double station, double* length, double* grade,
                                        double* radius);
int alignmentGetProfileDataVGP(ZcDbObject* profile, ZcArray<double>& stations);
int alignmentGetProfileDataExtremum(ZcDbObject* profile, ZcArray<double>& stations);
// Sixteen per-PVI lists (emptied first), then two optional lists of curve
// start and end stations that are only appended to. Always 1.
int alignmentGetProfileDataPVI(ZcDbObject* profile, ZcArray<double>& stations, ZcArray<double>& elevations,
                               ZcArray<double>& gradesIn, ZcArray<double>& gradesOut, ZcArray<double>& gradeChanges,
                               ZcArray<double>& lengthsBefore, ZcArray<double>& lengthsAfter,
                               ZcArray<double>& curveElevations, ZcArray<double>& radii,
                               ZcArray<double>& curveLengths, ZcArray<double>& angles, ZcArray<double>& curvatures,
                               ZcArray<double>& tangents, ZcArray<double>& chords, ZcArray<double>& middleOrdinates,
                               ZcArray<double>& externals, ZcArray<double>* curveStarts, ZcArray<double>* curveEnds);
int alignmentGetProfileErrorData(ZcDbObject* profile, KxDbAlignmentErrorStyle* style, ZcArray<int>& codes,
                                 ZcArray<double>& stations, ZcArray<CString>& texts,
                                 ZcArray<ZcGePoint2d>& curveRanges, ZcArray<CString>& curveTexts,
                                 ZcArray<ZcGePoint2d>& gradeRanges, ZcArray<CString>& gradeTexts);
