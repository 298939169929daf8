// Test kit of the corridors module, for the tests of every area of the
// module and of the modules above it: the set-up that goes through the
// module's exported functions (its registry of subassembly types, the
// surface-section provider and the event sink that outside modules
// install), so that the test of a design section or an assembly needs no
// header of the application area. Header-only.
#pragma once

#include <KxCrExports.h>

namespace crkit {

// Registers a subassembly type with the module's registry, which owns it.
inline void RegisterSubassemblyType(KxCrSubassembly* type) { kxcrRegisterSubassemblyBaseClass(type); }

// Removes (and deletes) every registered subassembly type.
inline void UnregisterSubassemblyTypes() { kxcrUnregisterSubassemblyBaseClasses(); }

// Installs the provider of surface sections (null removes it), as the
// surfaces module does.
inline void SetSurfaceSectionProvider(KxCrSurfaceSectionFunc provider) {
  kxcrSetCorridorGetSurfaceSectionFunc(provider);
}

// Installs the sink of the calculation's events (null removes it), as an
// outside module does.
inline void SetEventSink(KxCrRiseEventFunc sink) { kxcrSetRiseEventFunc(sink); }

}  // namespace crkit
