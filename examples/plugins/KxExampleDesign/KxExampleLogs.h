// KXDEMOLOGS (ДЕМОКОЛОНКИ): on the geology drawing of KXDEMOGEOLOGY two
// boreholes of its elements with samples, a water level and penetration
// readings, each with a borehole log of element, consistency, probe,
// groundwater and sounding columns under a titled window style.
// KXDEMOLOGSCHECK prints the logs again.
#pragma once

void LogsCommand();
void LogsCheckCommand();
