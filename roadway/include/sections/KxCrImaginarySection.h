// In-memory design sections between sample lines: blending the parameters
// the user changed at the neighbouring design sections, the surface targets
// cut along the alignment normal, the calculation at a station and the
// section's placement in the world; densifying a 3D chain along an
// alignment.
#pragma once

#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxDbProfile;
class KxDbRedSection;
class ZcGeMatrix3d;
class ZcGePoint3d;

namespace kxcr {

// Blends the double parameters changed at `previous` or `next` into the
// section (ratio 0 at previous, 1 at next); equal values stay untouched.
void interpolateRedSectionParasms(KxDbRedSection* section, KxDbRedSection* previous, KxDbRedSection* next,
                                  double ratio);
// The same between the design sections of two sample lines, only for a
// station strictly between them.
void interpolateRedSectionParasms(KxDbRedSection* section, const ZcDbObjectId& firstSampleLine,
                                  const ZcDbObjectId& secondSampleLine, double station);
// Surface targets along the alignment normal with the widths blended
// towards the next sample line, then the section at the station; 1 when
// calculated, 0 (nothing changed) when the sample line, alignment or
// profile does not open.
int calculateImaginaryRedSection(KxDbRedSection* section, ZcDbObjectId profileId, ZcDbObjectId sampleLineId,
                                 ZcDbObjectId nextSampleLineId, double station);
// Each surface target takes the section of the first entry of its own
// list that the surface-section provider cuts (elevations from the
// profile's at the station); the provider keeps its polylines.
void calculateRedSectionTargets(KxDbRedSection* section, KxDbAlignment* alignment, KxDbProfile* profile, double station,
                                double leftWidth, double rightWidth);
// Section coordinates (offset, elevation) to the world at a station; 0
// and the matrix unchanged when the alignment does not open.
int getTransformMatrix(ZcGeMatrix3d& matrix, const ZcDbObjectId& alignmentId, double station,
                       const ZcGePoint3d& origin);
// The chain through the points with points added at the stations strictly
// between each pair (one less than 0.001 past the last one added, or
// before it, or less than 0.001 before the pair's end, skipped), offsets
// and z linear in station; empty when the alignment does not open.
ZcArray<ZcGePoint3d> interpolate(const ZcDbObjectId& alignmentId, const ZcArray<ZcGePoint3d>& points,
                                 const ZcArray<double>& stations);

}  // namespace kxcr
