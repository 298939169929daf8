// KXDEMOPROFILESUBCURVES: the parabolic and asymmetric vertical curves of the
// demo profile put into its view as sub-entities, an editable
// vertical-geometry band under the view, and a point and a two-point view
// label with a label style the command makes. KXDEMOPROFILESUBCURVESCHECK
// describes them.
#pragma once

void ProfileSubCurvesCommand();
void ProfileSubCurvesCheckCommand();
