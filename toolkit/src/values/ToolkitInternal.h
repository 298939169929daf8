// Module-private helpers of KxToolkit20 shared by its source files.
#pragma once

#include <mfc/CString.h>
#include <mfc/WinTypes.h>

#include <random>

class KxUtUtilitiesApp;

// The module's application object and resource handle (defined by the
// library entry, hidden: each module has its own).
__attribute__((visibility("hidden"))) KxUtUtilitiesApp* kxModuleApp();
__attribute__((visibility("hidden"))) HINSTANCE kxModuleResourceHandle();

namespace kxut {

// The process-wide generator seeded at start-up; its only user is the grid
// point generator.
std::mt19937& RandomGenerator();

// The runtime's text-to-number readers: leading white space skipped, the
// longest numeric prefix read in the "C" locale, 0 when none.
double Wtof(const wchar_t* text);
// A value beyond the int range reads as the nearest int limit.
int Wtoi(const wchar_t* text);

}  // namespace kxut
