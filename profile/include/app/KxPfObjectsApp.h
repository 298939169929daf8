// KxPfObjectsApp: the application object of KxProfileModel20. It answers
// the host's start-up and shut-down messages, registers the module's 24
// classes and its service, builds the profile style tree in every drawing
// that is opened, and holds what other modules reach through it: the style
// manager and the hooks installed from outside (geology data of views, and
// notifications of modified and erased profiles). A missing hook is the
// absence of that data.
#pragma once

#include "KxPfStyleManager.h"

#include <db/ObjectId.h>
#include <foundation/KxBsApp.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

class KxDbProfile;
class KxPfDatabaseReactor;
class KxStPlacement;
class ZcDbEntity;
class ZcDbObject;

using KxPfGeologyElementNameFunc = CString (*)(const ZcDbObjectId& geologyId, const ZcGePoint2d& point,
                                                ZcDbObject* labelled);
using KxPfGeologySectionBorderFunc = int (*)(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper);
using KxPfGeologyProfileByViewFunc = ZcDbObjectId (*)(const ZcDbObjectId& viewId);
using KxPfProfileModifiedFunc = void (*)(KxDbProfile* profile);
using KxPfProfileErasedFunc = void (*)(ZcDbObject* object, int erased);

class KxPfObjectsApp : public KxBsApp {
public:
  KxPfObjectsApp();

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  ~KxPfObjectsApp() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // The hooks' answers; without a hook: "", 0 (points untouched), null.
  CString geologyElementName(const ZcDbObjectId& geologyId, const ZcGePoint2d& point, ZcDbObject* labelled) const;
  int geologySectionBorder(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper) const;
  ZcDbObjectId geologyProfileByView(const ZcDbObjectId& viewId) const;

  // The hooks called by the database reactor after it handled a modified
  // profile and when a profile is erased or unerased; set through the
  // module's exports.
  KxPfProfileModifiedFunc getProfileRactorModifiedFunc() const { return profileRactorModifiedFunc; }
  void setProfileRactorModifiedFunc(KxPfProfileModifiedFunc func) { profileRactorModifiedFunc = func; }
  KxPfProfileErasedFunc getProfileRactorErasedFunc() const { return profileRactorErasedFunc; }
  void setProfileRactorErasedFunc(KxPfProfileErasedFunc func) { profileRactorErasedFunc = func; }

  // The location converter of station-elevation placements (and grades
  // between two of them) in a profile view, installed in the styles module
  // at start-up. `toPoint` non-zero: the anchor's drawing point into
  // `location`; zero: the anchor from the drawing point `location`. Both
  // ways use the view's plain station-elevation frame (not its fault parts),
  // and answer 0, with nothing changed, for another entity or placement
  // type, a point outside the view or a point the view cannot convert.
  static int convertProfileViewPlacementLocation(ZcDbEntity* entity, KxStPlacement& placement,
                                                 ZcGePoint2d& location, int toPoint);

  // The database reactor, attached to every valid drawing from its load to
  // its unload (its switches are profileRactorActive and viewRactorActive).
  KxPfDatabaseReactor* reactor = nullptr;
  KxPfStyleManager styleManager;
  KxPfGeologyElementNameFunc geologyElementNameFunc = nullptr;
  KxPfGeologySectionBorderFunc geologySectionBorderFunc = nullptr;
  KxPfGeologyProfileByViewFunc geologyProfileByViewFunc = nullptr;
  KxPfProfileModifiedFunc profileRactorModifiedFunc = nullptr;
  KxPfProfileErasedFunc profileRactorErasedFunc = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxPfObjectsApp* kxpfGetApp();
// The module's style manager (the application object's own).
KxPfStyleManager* kxpfStyleManager();
