// KxNtObjectsApp: the application object of KxUtilityModel20, the spine of
// the module. It answers the host's start-up and shut-down messages,
// registers the module's classes and service, attaches the database reactor
// to every drawing opened, and holds what the module and other modules
// reach through it: the object manager, the reactor, the callbacks outside
// modules install (the right-click handler of net grips, the ground
// elevation at a point, the grip fix type query and setter) and the
// thirteen value objects whose formats the value-to-text exports use.
#pragma once

#include "KxNtObjectManager.h"
#include "KxNtStyleManager.h"

#include <dbent/GripData.h>
#include <foundation/KxBsApp.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

class KxNtDatabaseReactor;
class KxStPlacement;
class KxStValue;
class ZcDbEntity;

// The ground elevation at a plan point; mode is always 1 here. Non-zero when
// it supplied an elevation.
using KxNtElevationAtPointFunc = int (*)(const ZcGePoint2d& point, double& elevation, int mode);
// The grip fix type (KxDbNet::GripFixType) for the net of a unique name.
using KxNtGripFixTypeGetFunc = int (*)(const CString& netName, int& fixType);
using KxNtGripFixTypeSetFunc = int (*)(const CString& netName, int fixType);

class KxNtObjectsApp : public KxBsApp {
public:
  static constexpr int kValueCount = 13;

  KxNtObjectsApp();
  ~KxNtObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // Labels anchored on a casing of a net (placement type 15): 1 when
  // handled, 0 for other entities, types and casings.
  static int placementConvertLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                      int toPoint);

  KxNtObjectManager m_objectManager;
  KxNtStyleManager m_styleManager;
  GripRtClkHandler m_pRtClkHandler = nullptr;
  KxNtElevationAtPointFunc m_pElevationAtPoint = nullptr;
  KxNtGripFixTypeGetFunc m_pGripFixTypeGet = nullptr;
  KxNtGripFixTypeSetFunc m_pGripFixTypeSet = nullptr;
  KxNtDatabaseReactor* m_pDatabaseReactor = nullptr;
  // Indexed by KxSt::ValueType 0 to 12, each with its class's default format.
  KxStValue* m_values[kValueCount] = {};
};

// The module's application object; null outside the library's lifetime.
KxNtObjectsApp* kxntGetApp();
