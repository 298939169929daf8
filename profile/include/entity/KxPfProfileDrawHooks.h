// What the profile's drawing asks of the module's higher areas, installed
// by the module's start-up: the labels that a generator of a view's label
// set draws (in a view or a fault part of it), and the stations of a
// profile's station data record for the height texts. Without them the
// drawing shows no labels and station data give no height texts.
#pragma once

#include <ge/GeArrays.h>
#include <mfc/CString.h>

class KxDbProfile;
class KxRsProfileGenerator;
class ZcGiWorldDraw;
struct KxPfViewFrame;

using KxPfGenerateLabelsFunc = void (*)(const KxRsProfileGenerator* generator, ZcGiWorldDraw* draw,
                                        KxDbProfile* profile, const KxPfViewFrame& view);
void kxpfSetGenerateLabelsFunc(KxPfGenerateLabelsFunc func);

// Appends the stations of the visible values of the profile's station data
// record of the name (start and end of a range).
using KxPfStationDataStationsFunc = void (*)(const KxDbProfile* profile, const CString& name,
                                             ZcGeDoubleArray& stations);
void kxpfSetStationDataStationsFunc(KxPfStationDataStationsFunc func);
