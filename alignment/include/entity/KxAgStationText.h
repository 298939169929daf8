// Station text of an alignment and lengths between two plans.
//
// Positions along an alignment are plan lengths from its start; users read
// and type stations: a picket count and remainder counted from the
// alignment's start station, broken by its station equations or counted by
// a fixed picket length, possibly taken from the station alignment onto
// which the alignment is projected. "?????" stands for a station that cannot
// be given, -1e20 for a length without value.
#pragma once

#include <mfc/CString.h>

class KxDbAlignment;
class KxRsAlignmentPlan;
class KxStValue;

extern "C" {

// The station text of a length along the alignment's own plan. The alignment
// must not be null and must be open for read. With `prompt` non-zero the
// prompt form (the alignment's counting decides), else the display form of
// `format` (the drawing's station format when null). The format is never
// changed: a clone of it is used.
CString kxdbStationToString(double length, KxDbAlignment* alignment, int prompt, KxStValue* format = nullptr);
// Reads a station text back into a length along the alignment's own plan;
// without an alignment the drawing's station format alone reads it. 1 when
// the text was read and the length is valid (not -1e20, not negative); the
// length read stays in `length` in both cases.
int kxdbStringToStation(const CString& text, double& length, KxDbAlignment* alignment);
// The length on `otherPlan` of the point at `length` on `plan` (toOther
// non-zero), or back: the foot on `plan` of the normal of `otherPlan` at
// `length`. -1e20 when the point or foot does not exist.
double kxdbConvertLength(double length, const KxRsAlignmentPlan& plan, const KxRsAlignmentPlan& otherPlan,
                         int toOther);

}  // extern "C"
