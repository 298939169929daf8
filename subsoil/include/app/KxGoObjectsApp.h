// KxGoObjectsApp: the application object of KxSubsoilModel20. It answers the
// host's start-up and shut-down messages, registers the module's 29 classes
// and its service, owns the database reactor (attached to every valid
// drawing at load, removed at its unload), the object manager and the style
// manager.
#pragma once

#include "KxGoHooks.h"
#include "KxGoObjectManager.h"
#include "KxGoStyleManager.h"

#include <foundation/KxBsApp.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>

class KxGoDatabaseReactor;
class KxStPlacement;
class ZcDbEntity;

class KxGoObjectsApp : public KxBsApp {
public:
  KxGoObjectsApp();
  ~KxGoObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // Old label records kept in the label sets of the drawing's geology
  // section views become label entities of their views.
  static void upgradeViewLabels();
  // Placement type 11 (geology station and elevation) on a geology section
  // view: 1 when converted, 0 (nothing changed) otherwise.
  static int convertGeologyViewLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                        int toPoint);

  // A geology range for the profile views, for an outside module to install
  // with kxpfSetProfileGetGeologySectionBorderFunc (the module does not): the
  // lowest and highest elevation of the section of a source data as
  // lower.y and upper.y (x: the stations of its first and last borehole);
  // 1 when answered. 0, the points untouched, when the source data, its
  // section or the section's points and lower border are missing.
  static int geologySectionBorder(const ZcDbObjectId& geologyDataId, ZcGePoint2d& lower, ZcGePoint2d& upper);

  // The 29 classes in registration order (their names).
  static int classCount();
  static const wchar_t* className(int index);

  KxGoDatabaseReactor* reactor() const { return m_pReactor; }
  KxGoObjectManager m_objectManager;
  KxGoStyleManager m_styleManager;

private:
  KxGoDatabaseReactor* m_pReactor = nullptr;
  // The sample-line profile provider, the borehole form and the
  // profile-list form callbacks; null until an outside module installs them.
  kxgo::Callbacks m_callbacks;
};

// The module's application object; null outside the library's lifetime.
KxGoObjectsApp* kxgoGetApp();
