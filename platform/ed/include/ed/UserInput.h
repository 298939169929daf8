// Prompts for user input, answered from the editor's input script
// (InputScript.h).
//
// Results: RTNORM a value; RTNONE empty input (Enter) where allowed; RTCAN
// cancel, or an empty script; RTKWORD a keyword of zcedInitGet (read it with
// zcedGetInput); RTERROR a bad argument (and, for zcedEntSel, a pick that
// found nothing: ERRNO 7, or Enter: ERRNO 52); RTINPUTTRUNCATED a text longer
// than the caller's buffer (the buffer holds what fits).
//
// zcedInitGet(flags, keywords) applies to the next prompt only. Flags:
// RSG_NONULL refuses empty input (the prompt asks again, i.e. takes the next
// input), RSG_NOZERO refuses 0, RSG_NONEG refuses negative numbers,
// RSG_OTHER takes any text that is not a value as a keyword, RSG_2D measures
// distances in the XY plane. Keywords: "Local1 Local2 _Global1 Global2"; the
// capital letters of a keyword are its abbreviation ("LType": LT, LTY, ...,
// LTYPE; "eXit": X or EXIT; "LTYPE,LT" names the abbreviation after the
// comma); matching ignores letter case; an input starting with "_" is
// matched against the global keywords. The keyword handed back is always the
// global one (the local one when no global list is given).
//
// Points are in the current UCS. Text inputs: "x,y" (z = ELEVATION) or
// "x,y,z", "@dx,dy[,dz]" relative to the base point (or LASTPOINT), "d<a"
// and "@d<a" polar (a in the angle units, measured from ANGBASE in the ANGDIR
// sense), "*x,y,z" world coordinates. An input "'NAME" runs the transparent
// command NAME and asks again.
#pragma once

#include <cstddef>

#include <db/AdsDefs.h>

enum {
  RSG_NONULL = 0x0001,
  RSG_NOZERO = 0x0002,
  RSG_NONEG = 0x0004,
  RSG_NOLIM = 0x0008,
  RSG_GETZ = 0x0010,
  RSG_DASH = 0x0020,
  RSG_2D = 0x0040,
  RSG_OTHER = 0x0080,
  RSG_DDISTFIRST = 0x0100,
  RSG_TRACKUCS = 0x0200,
  RSG_NOORTHOZ = 0x0400,
  RSG_NOOSNAP = 0x0800,
  RSG_NODDIST = 0x1000
};

int zcedInitGet(int val, const wchar_t* kwl);

int zcedGetPoint(const ads_point pt, const wchar_t* prompt, ads_point result);
// Like zcedGetPoint; the base point is required.
int zcedGetCorner(const ads_point pt, const wchar_t* prompt, ads_point result);
// A whole number between -32768 and 32767.
int zcedGetInt(const wchar_t* prompt, int* value);
int zcedGetReal(const wchar_t* prompt, ads_real* value);
// A distance in the linear units, or two points (the first is pt when given).
int zcedGetDist(const ads_point pt, const wchar_t* prompt, ads_real* value);
// An angle measured from ANGBASE, counter-clockwise, in radians; typed in
// the angle units or shown by two points.
int zcedGetAngle(const ads_point pt, const wchar_t* prompt, ads_real* value);
// As zcedGetAngle, measured from the X axis (ANGBASE added).
int zcedGetOrient(const ads_point pt, const wchar_t* prompt, ads_real* value);
// cronly 0: a blank ends the input (the rest is the next input); otherwise
// only Enter does. Empty input gives RTNORM and "".
int zcedGetString(int cronly, const wchar_t* prompt, wchar_t* result, std::size_t bufsize);
// Without a size the buffer must hold 133 characters.
int zcedGetString(int cronly, const wchar_t* prompt, wchar_t* result);
int zcedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t bufsize);
int zcedGetKword(const wchar_t* prompt, wchar_t* result);
// The keyword (or RSG_OTHER text) of the last prompt that answered RTKWORD;
// RTERROR when there is none.
int zcedGetInput(wchar_t* str, std::size_t bufsize);
int zcedGetInput(wchar_t* str);
// Picks one entity: by handle, at a point (the topmost entity whose extents,
// widened by the pick box, hold it; entities on layers that are off or
// frozen are not picked), or by a typed point. ptres is the pick point (UCS).
int zcedEntSel(const wchar_t* str, ads_name entres, ads_point ptres);
// Applies an object snap to a point (UCS): the mode "_near" (also "near",
// "nea", any letter case) snaps to the closest point of a curve of the
// current space, not on an off or frozen layer, within the aperture
// (APERTURE pixels) of the point. RTNORM with the snapped point (UCS) in
// result; RTERROR when no curve is near or for another mode.
int zcedOsnap(const ads_point pt, const wchar_t* mode, ads_point result);
