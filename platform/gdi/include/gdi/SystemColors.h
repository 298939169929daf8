// System colours and metrics: fixed values (the classic Windows scheme at 96
// dots per inch), so pictures and layouts are the same on every machine.
#pragma once

#include <mfc/GdiTypes.h>

DWORD GetSysColor(int nIndex);
// A stock brush of the system colour (never deleted); null for an unknown
// index.
HBRUSH GetSysColorBrush(int nIndex);
int GetSystemMetrics(int nIndex);
