// KXDEMOSECTIONVIEWRECORDS (ДЕМОЗАПИСИОКОНСЕЧЕНИЙ): gives every section view
// of the drawing the standard bottom band, two tracks crossing its line (view
// alignments at offsets -6 and 6 at the ground's elevation) with the track
// spacing between them, and a projection of the drawing's first utility
// network onto its line (a user-placed point when the network misses it),
// all with the standard label styles, and two label entities: the ground at
// the axis and the grade between the tracks.
// KXDEMOSECTIONVIEWRECORDSCHECK (ДЕМОЗАПИСИОКОНСЕЧЕНИЙПРОВ) prints what each
// view holds, so that a reopened or re-imported drawing can be compared.
#pragma once

void SectionViewRecordsCommand();
void SectionViewRecordsCheckCommand();
