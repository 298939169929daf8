// The observer of the writers' temporary files lives with the safe-save core
// below the drawing database, so that the workbook writer shares it.
#pragma once

#include <win/TempFiles.h>
