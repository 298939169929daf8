// KXDEMOSITEPLANCURVETABLES (ДЕМОТОПОВЕДОМОСТИКРИВОЙ): the table of points
// along the first topographic polyline and the table of its segments, in
// the standard styles a new drawing gets; reports their rows and how many
// default slope, label and table styles the drawing's trees hold.
#pragma once

void SitePlanCurveTablesCommand();
