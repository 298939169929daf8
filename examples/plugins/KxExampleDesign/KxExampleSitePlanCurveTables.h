// KXDEMOSITEPLANCURVETABLES (ДЕМОТОПОВЕДОМОСТИКРИВОЙ): the table of points
// along the first topographic polyline and the table of its segments, in
// the standard styles a new drawing gets; reports their rows and how many
// default slope, label and table styles the drawing's trees hold; then
// gives every topographic polyline two materials and places their
// quantity tables by object and in sums.
// KXDEMOSITEPLANOLDTREES (ДЕМОТОПОСТАРЫЕДЕРЕВЬЯ): sets the drawing's style
// trees back to their first form (version 0, no settings), as a drawing
// of the first release holds them.
// KXDEMOSITEPLANTREES (ДЕМОТОПОДЕРЕВЬЯ): reports the trees' versions, the
// general tree's branches, its table nodes in order and the slope styles.
#pragma once

void SitePlanCurveTablesCommand();
void SitePlanOldTreesCommand();
void SitePlanTreesCommand();
