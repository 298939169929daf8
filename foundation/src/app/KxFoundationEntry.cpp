// The library entry of KxFoundation20.
//
// The shared module map and application list are defined here, before the
// entry object: objects of one source file are constructed in order, so both
// exist when KxBsBaseApp's constructor enters the mathematics modules.
#include <foundation/KxBsBaseApp.h>
#include <foundation/KxBsModuleEntry.h>

CMapStringToString KxBsApp::g_mapModules;
ZcArray<void*> KxBsApp::g_arrAppModules;

KXBS_IMPLEMENT_MODULE_ENTRY(KxBsBaseApp)
