// KXDEMOPROFILEVIOLATIONS (ДЕМОНАРУШЕНИЯПРОФИЛЯ): a violation-control band
// under the design profile's view, with a style holding the profile limits
// of the design alignment's error style (the drawing's default one when the
// alignment has none), checking the design profile: its grades over the
// limit, a crest curve of too small a radius and too flat stretches at its
// crests and dip. The violations found and the band's markers after a
// drawing are printed.
// KXDEMOPROFILEVIOLATIONSCHECK (ДЕМОНАРУШЕНИЯПРОФИЛЯПРОВ) prints the same
// after a reload.
#pragma once

void ProfileViolationsCommand();
void ProfileViolationsCheckCommand();
