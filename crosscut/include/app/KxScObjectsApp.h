// KxScObjectsApp: the application object of KxCrossCutModel20. It answers
// the host's start-up and shut-down messages, registers the module's 23
// classes and its service, owns the database reactor (attached to every
// valid drawing at load, removed from a drawing at its unload) and the style
// manager, and installs the placement converter through which labels placed
// by offset and elevation find their point on a section view.
#pragma once

#include "KxScHooks.h"
#include "KxScStyleManager.h"

#include <foundation/KxBsApp.h>
#include <ge/Point2d.h>

class KxScDatabaseReactor;
class KxStPlacement;
class ZcDbEntity;

class KxScObjectsApp : public KxBsApp {
public:
  KxScObjectsApp();
  ~KxScObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // Placement types 7 (offset and elevation) and 10 (grade) on a section
  // view: 1 when converted, 0 otherwise.
  static int convertSectionViewLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                        int toPoint);
  // Names the group of all lines and ties views back to their groups.
  static void fixSampleGroups(ZcDbDatabase* db);
  // Turns the legacy sections of the working drawing into containers,
  // groups, sources and cross sections (only alignments without a container
  // get one, and only lines without a container join one); answers the
  // number of legacy sections converted.
  static int convertOldSections();
  // Turns the label records older drawings kept inside section views of the
  // working drawing into label entities listed by their views.
  static void convertOldViewLabels();

private:
  KxScDatabaseReactor* m_pReactor = nullptr;

public:
  KxScStyleManager m_styleManager;
  // What outside modules install through the exported setters; nothing in
  // the module installs one, and every use tests for null first.
  KxScNotifyFunc sectionsRactorAppendFunc = nullptr;
  KxScNotifyFunc sourceRactorAppendFunc = nullptr;
  KxScNotifyFunc sourceRactorModifiedFunc = nullptr;
  KxScNotifyFunc sourceRactorErasedFunc = nullptr;  // stored, never called
  KxScNotifyFunc sectionRactorAppendFunc = nullptr;
  KxScNotifyFunc sectionRactorModifiedFunc = nullptr;
  KxScNotifyFunc sectionRactorErasedFunc = nullptr;  // stored, never called
  KxScNotifyFunc groupRactorModifiedFunc = nullptr;  // stored, never called
  KxScNotifyFunc groupRactorErasedFunc = nullptr;    // stored, never called
  KxScNotifyFunc lineRactorModifiedFunc = nullptr;
  KxScNotifyFunc lineRactorErasedFunc = nullptr;  // stored, never called
  KxScSurfaceElevationFunc reliefSurfaceElevationFunc = nullptr;
  KxScBoundsFunc redSectionBoundFunc = nullptr;
  KxScBoundsFunc geologySectionBorderFunc = nullptr;
  CString currentSectionItem;  // kept for outside user-interface modules
  KxScCreateInProjectFunc createInProjectSampleLineFunc = nullptr;
  KxScCreateInProjectFunc createInProjectSectionSourceFunc = nullptr;
  KxScCreateInProjectFunc createInProjectCrossSectionFunc = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxScObjectsApp* kxscGetApp();
