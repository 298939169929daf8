// Stations and cell bounds that the profile-data band's full and projected
// drawings both work from: the numbering the band counts in, the regular
// stations of that numbering, station-data stations, and the distance
// cells' bounds with the stretches that station equations cut out.
#pragma once

#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbAlignment;
class KxDbProfile;
class KxDbProfileView;
class KxStStationEquation;
class KxStStationEquations;

// The numbering of the view's alignment, or plain 100-metre blocks over the
// view's length where the alignment gives none.
void kxpfBandNumbering(KxStStationEquations& numbering, KxDbAlignment* alignment, KxDbProfileView* view);

// The block boundaries from the alignment (or from the plain blocks without
// one), with intermediate points every `step` as negated stations when
// `withPoints`.
void kxpfBandRegularStations(ZcArray<double>& list, KxDbAlignment* alignment, KxStStationEquation& blocks,
                             int withPoints, double step);

// The block number of station `e` through the alignment's numbering in use:
// its station index, the station alignment's station index, or else
// `blocks` (read at the converted station when `blocksAtConverted`, at `e`
// otherwise). False, with nothing set, where the station alignment gives `e`
// no station.
bool kxpfBandAlignmentBlock(KxDbAlignment& alignment, double e, const KxStStationEquation& blocks,
                            bool blocksAtConverted, int& found, int& block);

// True where s lies in the view's station range, its ends within `tol`.
bool kxpfBandInView(const KxDbProfileView& view, double s, double tol);

// Appends the stations of the profile's visible station-data values of the
// named records: start and end of a range, else the one station.
void kxpfBandAppendStationData(ZcArray<double>& stations, KxDbProfile& profile, const ZcArray<CString>& names);

// Removes every entry equal (within `tol`) to the entry before it.
void kxpfBandDropRepeats(ZcArray<double>& list, double tol);

// Appends the back and ahead station of every equation.
void kxpfBandAppendEquationBounds(ZcArray<double>& bounds, const KxStStationEquation& blocks);

// Removes the bounds inside each equation's stretch, so that it forms one
// cell.
void kxpfBandDropEquationInteriors(ZcArray<double>& bounds, const KxStStationEquation& blocks);

// True where [a, b] is exactly an equation's stretch.
bool kxpfBandIsEquationCell(const KxStStationEquation& blocks, double a, double b);

// The drawing points where profile 1 crosses profile 2 in `view`: profile
// 1's host intersection with profile 2 on both operands, each profile in its
// entry of that view (the entry's index plus one as marker; 0, all its
// views, where the view is not in its list). The last matching entry counts
// with `lastMatch`, else the first. False when the query fails.
bool kxpfBandCrossings(const KxDbProfile& profile1, const KxDbProfile& profile2, const KxDbProfileView& view,
                       bool lastMatch, ZcArray<ZcGePoint3d>& points);

// The kilometre number of a station block: found only for a positive ratio
// dividing the block exactly.
bool kxpfBandKilometre(int block, int ratio, int& kilometre);

// The distances of the cells between consecutive bounds (0 first); rounded
// to `precision` digits when `round`, the rounding error of every pair of
// regular stations but the last then goes into its first longest cell.
ZcArray<double> kxpfBandCellDistances(const ZcArray<double>& bounds, const ZcArray<double>& regular, int round,
                                      int precision, double tolerance);
