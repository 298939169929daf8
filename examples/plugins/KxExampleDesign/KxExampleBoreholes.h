// KXDEMOBOREHOLES (ДЕМОВЫРАБОТКИ): a geology site on the alignment drawing
// with five boreholes (two placed by station on the alignment), their
// intervals, an observation and probes, the site analysis and a geology
// section line through four of them. KXDEMOBOREHOLESCHECK prints them again.
#pragma once

void BoreholesCommand();
void BoreholesCheckCommand();
