// KXDEMOTOPOLINES (ДЕМОТОПОЛИНИИ): topographic polylines drawn by the rules
// that KXDEMOTOPO wrote; KXDEMOTOPOLEGACY (ДЕМОТОПОСТАРЫЕ): two legacy 2D
// polylines as drawings of earlier releases hold them, one in model space
// and one in a block; KXDEMOTOPOLINESCHECK (ДЕМОТОПОЛИНИИПРОВ): a report of
// the polylines of the drawing, legacy or converted.
#pragma once

void TopoLinesCommand();
void TopoLegacyCommand();
void TopoLinesCheckCommand();
