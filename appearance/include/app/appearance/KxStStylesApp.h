// KxStStylesApp: the application object of KxAppearance20, the styles
// module.
//
// Start-up registers the module's database classes and its service, starts
// the per-document drawing settings and the database reactor. At every
// drawing load it makes sure the drawing holds the product dictionary
// "ARDENTA" with its version record ("DRAWING_VERSION", 41) and the root
// tree nodes "Objects", "Documents" and "Styles", normalises the keys of an
// old style tree once, and attaches the reactor. At every save it rewrites
// the version record of a valid drawing and saves the drawing settings.
#pragma once

#include <appearance/KxStSettingsDrawing.h>
#include <db/ObjectId.h>
#include <foundation/KxBsApp.h>
#include <foundation/KxBsDataManager.h>

class KxStDatabaseReactor;
class KxStPlacement;
class ZcApDocument;
class ZcDbEntity;
class ZcGePoint2d;

class KxStStylesApp : public KxBsApp {
public:
  KxStStylesApp();
  ~KxStStylesApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  AppRetCode OnkSaveMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // The drawing settings of a document, made and loaded on first request;
  // they belong to the manager. Null before start-up or without a document.
  KxStSettingsDrawing* settingsDrawing(ZcApDocument* doc);

  // Lays out the drawing root in the document's database (see above).
  static void createDatabase(ZcApDocument* doc);
  // Re-keys the style entries below a node by their style names, recursively.
  static void normalizeStyleKeys(const ZcDbObjectId& nodeId);

  // The location converter of labels anchored by station and offset on any
  // host curve (placement type 14), installed at start-up. A direction flag
  // other than 0 computes the point from the placement's station and
  // offset; 0 computes station and offset from the point and stores them in
  // the placement. 0 for anything but a curve and type 14, or when the
  // conversion fails (the placement then stays as it was).
  static int convertCurveStationOffsetLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                               int toPoint);

  KxBsDataManager<KxStSettingsDrawing>* m_pSettingsManager;
  KxStDatabaseReactor* m_pDatabaseReactor;
};

// The module's application object; null outside the library's lifetime.
KxStStylesApp* kxstGetApp();
