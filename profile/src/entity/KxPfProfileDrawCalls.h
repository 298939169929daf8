// What the profile's drawing needs of the areas above it: the labels that a
// generator of a view's label set draws, and the stations of a station data
// record for the height texts, which the annotation's code defines; and a
// profile view as its view base, which the views' code defines. The
// profile's code lies below those classes, so it calls these functions.
#pragma once

#include <ge/GeArrays.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>

class KxDbBaseView;
class KxDbProfile;
class KxDbProfileView;
class KxRsProfileGenerator;
class ZcGiWorldDraw;
struct KxPfViewFrame;

// The generator draws its labels on the profile in the view (a view of the
// drawing or one of its fault views).
void kxpfGenerateProfileLabels(const KxRsProfileGenerator* generator, ZcGiWorldDraw* draw, KxDbProfile* profile,
                               KxDbProfileView* view);

// Appends the stations of the visible values of the profile's station data
// record of the name: the real start and end station of a range value, the
// real station of a point value; nothing when there is no such record.
void kxpfStationDataStations(const KxDbProfile* profile, const CString& name, ZcGeDoubleArray& stations);

// The drawing direction at the station in the frame a view fills (also in
// the parts of a broken grid): what `KxDbProfile::directionAt` gives in the
// view. The profile's code defines it.
ZcGeVector2d kxpfProfileDirectionAt(const KxDbProfile* profile, double station, const KxPfViewFrame& view);

// A profile view as the view base it derives from, through which the
// profile asks for its faults and fault views and deletes those (null for
// null). The views' code defines it.
KxDbBaseView* kxpfViewBase(KxDbProfileView* view);
