// Numbers, distances and angles as text in the drawing's unit formats, and
// the small point utilities of the host.
//
// Angle units (AUNITS): 0 decimal degrees "45.0000", 1 degrees/minutes/
// seconds "45d30'15\"", 2 grads "50.0000g", 3 radians "0.7854r",
// 4 surveyor's "N 45d0'0\" E". Precision: decimals for 0, 2, 3; for 1 and 4
// 0 gives degrees only, 1-2 degrees and minutes, 3-4 whole seconds, 5 and
// more seconds with (precision - 4) decimals. Angles are written between 0
// (inclusive) and a full turn (exclusive).
// Distance units (LUNITS): 1 scientific "1.5500E+01", 2 decimal "15.5000",
// 3 engineering "1'-3.5000\"", 4 architectural "1'-3 1/2\"", 5 fractional
// "15 1/2"; for 4 and 5 the precision is the power of two of the smallest
// fraction (0..8).
// A unit or precision of -1 means the working drawing's setting (AUNITS,
// AUPREC, LUNITS, LUPREC). Results: RTNORM, or RTERROR for a bad unit or
// precision, text that does not read, or a buffer too small (the buffer then
// holds as much of the text as fits).
#pragma once

#include <cstddef>

#include <db/AdsDefs.h>

int zcdbAngToS(ads_real v, int unit, int prec, wchar_t* str, std::size_t nBufLen);
// Without a buffer size the buffer must hold 100 characters.
int zcdbAngToS(ads_real v, int unit, int prec, wchar_t* str);
// Reads an angle written in the unit's form (any of the forms above is
// accepted; a plain number counts in the unit: degrees, grads or radians).
// The result is in radians, between 0 and a full turn.
int zcdbAngToF(const wchar_t* str, int unit, ads_real* v);

int zcdbRToS(ads_real val, int unit, int prec, wchar_t* str, std::size_t nBufLen);
int zcdbRToS(ads_real val, int unit, int prec, wchar_t* str);
// Reads a distance: a number in any unit; feet and inches (1'-3.5", 1'3",
// 15") in units 3 and 4; fractions (15 1/2, 1/2) in units 4 and 5.
int zcdbDisToF(const wchar_t* str, int unit, ads_real* result);

// Angle of the line pt1 -> pt2 in the XY plane, counter-clockwise from +X,
// between 0 and 2 pi.
ads_real zcutAngle(const ads_point pt1, const ads_point pt2);
ads_real zcutDistance(const ads_point pt1, const ads_point pt2);
// pt moved by dist in the direction angle (XY plane; z kept).
void zcutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result);
