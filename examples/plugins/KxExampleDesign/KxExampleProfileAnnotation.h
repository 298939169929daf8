// KXDEMOPROFILEANNOTATION (ДЕМОАННОТАЦИЯПРОФИЛЯ): on the drawing of the demo
// profile, the design profile gets station data (a culvert at one station,
// a bridge over the range from its second PVI to its last) and a label set
// of station, PVI and station-data generators; an elevation schedule of the
// design profile every 50 m is added to model space. Its rows and the
// stations of the data are printed. KXDEMOPROFILEANNOTATIONCHECK
// (ДЕМОАННОТАЦИЯПРОФИЛЯПРОВ) prints the same after a reload.
#pragma once

void ProfileAnnotationCommand();
void ProfileAnnotationCheckCommand();
