// The host's free functions for modules, over the dynamic linker, and the
// host message output through which the linker and modules report to the user.
#pragma once

#include <rx/DynamicLinker.h>
#include <rx/ZcArray.h>

#include <functional>
#include <string>

// Loads a module; see ZcRxDynamicLinker::loadModule.
bool zcrxLoadModule(const wchar_t* moduleName, bool printIt, bool asCmd = false);
// Releases one load of a module; see ZcRxDynamicLinker::unloadModule.
bool zcrxUnloadModule(const wchar_t* moduleName, bool printIt = false);
// Loads an application by name; see ZcRxDynamicLinker::loadApp.
bool zcrxLoadApp(const wchar_t* appName, bool asCmd = false);
// Whether the module of that name is loaded (initialised and not unloaded).
bool zcrxAppIsLoaded(const wchar_t* moduleName);
// The file names of the loaded modules in load order, each a wchar_t string
// allocated with new[]. The caller deletes the strings (delete[]) and the array.
ZcArray<void*>* zcrxLoadedApps();

namespace kxp {

// Where host messages go: the linker's printed load reports, and modules'
// output until the editor's command line exists. The default sink writes
// each message and a newline to standard output as UTF-8.
using HostMessageSink = std::function<void(const std::wstring& text)>;
// Installs a sink (an empty function restores the default); returns the old one.
HostMessageSink SetHostMessageSink(HostMessageSink sink);
// Sends one message (one line, without the newline) to the sink.
void HostMessage(const std::wstring& text);

// The folder that the files modules make from a drawing (a table, a
// workbook, a log beside it) must stay in while the host keeps its outputs
// in one folder (a scenario run: its output folder); empty when it keeps
// none, and modules put such files where they choose (beside the drawing).
// Setting returns the folder set before.
std::wstring SetHostOutputFolder(std::wstring folder);
const std::wstring& HostOutputFolder();

}  // namespace kxp
