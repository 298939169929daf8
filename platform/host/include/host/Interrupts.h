// What kxhost does when it is interrupted (Ctrl-C: SIGINT; SIGTERM; SIGHUP)
// or stopped (SIGABRT, the end of a fatal abort):
// the temporary files of the writes under way (a save, a DXF export, a
// picture, the run's log; db/TempFiles.h) are removed, then the signal ends
// the program as it would have without a handler. A finished file is
// never touched: its temporary file is gone once it is renamed into place.
#pragma once

namespace kxp {

// Installs the signal handlers and the temporary-file observer. A signal
// that the program was started with ignored (nohup) stays ignored.
void InstallInterruptCleanup();

}  // namespace kxp
