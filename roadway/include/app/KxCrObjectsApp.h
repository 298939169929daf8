// KxCrObjectsApp: the application object of KxRoadwayModel20. It answers
// the host's start-up and shut-down messages, registers the module's
// thirteen classes and its service, installs the design-section bounds
// provider in the sections module (and withdraws it at shut-down), prepares
// every valid drawing at load (style tree, settings, object tree) and keeps
// the registry of subassembly types.
#pragma once

#include "KxCrDatabaseReactor.h"
#include "KxCrExports.h"
#include "KxCrHooks.h"
#include "KxCrObjectManager.h"
#include "KxCrStyleManager.h"

#include <foundation/KxBsApp.h>
#include <mfc/CMap.h>

#include <string>

class KxCrSubassembly;
class KxDbCorridorData;

class KxCrObjectsApp : public KxBsApp {
public:
  KxCrObjectsApp();
  // Empties the registry without destroying the instances.
  ~KxCrObjectsApp() override;

  // Prepares a valid drawing: the style and object trees, the reactor, the
  // assemblies filed by name, corridor data brought up to date and given to
  // every alignment.
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  KxCrStyleManager& styleManager() { return m_styleManager; }
  KxCrObjectManager& objectManager() { return m_objectManager; }
  KxCrDatabaseReactor* databaseReactor() { return m_dbReactor; }
  int subassemblyCount() const { return static_cast<int>(m_types.GetCount()); }
  bool hasSubassemblies() const { return m_types.GetCount() != 0; }

  // The "DRAWING_VERSION" record of the product dictionary of the current
  // document's drawing; -1 without a document, the dictionary or the record.
  int readDrawingVersion();
  // Drawings of version 30 or less (or without a version) get fresh copies of
  // their corridor data; newer ones have the version check cleared.
  void upgradeCorridorData();
  // One interval per run of sample lines with the same assembly: a change of
  // assembly ends the interval and the next starts at the following line
  // with an assembly; then the legacy surface descriptions are converted.
  void buildCorridorIntervalsFromRedSections(const ZcDbObjectId& alignmentId);
  // Converts a legacy tree of surface descriptions into surface and slope
  // descriptions of the corridor data, emptying its nodes.
  void convertLegacySurfaceDescTree(const ZcDbObjectId& id, KxDbCorridorData* data);

  // The design-section bounds provider of the sections module: 0 and both
  // points untouched when the id is not an openable design section.
  static int getRedSectionBound(const ZcDbObjectId& id, ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight);

private:
  // The registry, the provider and the sink are reached through the
  // module's exported functions.
  friend void kxcrRegisterSubassemblyBaseClass(KxCrSubassembly* type);
  friend void kxcrUnregisterSubassemblyBaseClasses();
  friend KxCrSubassembly* kxcrSubassemblyBaseClass(const CString& name);
  friend KxCrSubassembly* kxcrSubassemblyBaseClass(int index);
  friend void kxcrSetCorridorGetSurfaceSectionFunc(KxCrSurfaceSectionFunc func);
  friend int kxcrGetSurfaceSectionPtr(const CString& surfaceName, ZcGePolyline2d* planLine,
                                      ZcArray<void*>& polylines3d, ZcArray<void*>& polylines2d);
  friend void kxcrSetRiseEventFunc(KxCrRiseEventFunc func);

  // The registry of subassembly types, keyed by className() (exact case).
  // A null type is ignored; a type under a taken key destroys the one
  // stored there; the very instance stored under its key changes nothing.
  void registerSubassembly(KxCrSubassembly* type);
  void unregisterSubassemblies();
  KxCrSubassembly* subassembly(const CString& name) const;
  // Positions 0 .. count - 1 of the registry's order; null outside.
  KxCrSubassembly* subassembly(int index) const;
  // Setting the provider or the sink also hands it to the lower areas of
  // the module (kxcr::links()), which call it.
  void setSurfaceSectionFunc(KxCrSurfaceSectionFunc func);
  void setRiseEventFunc(KxCrRiseEventFunc func);

  KxCrStyleManager m_styleManager;
  KxCrObjectManager m_objectManager;
  // Watches every loaded drawing from its load to its unload; owned.
  KxCrDatabaseReactor* m_dbReactor;
  CMapStringToPtr m_types;
  KxCrSurfaceSectionFunc m_surfaceSectionFunc = nullptr;
  KxCrRiseEventFunc m_riseEventFunc = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxCrObjectsApp* kxcrGetApp();
