// KxAgObjectsApp: the application object of KxAlignmentModel20, the spine of
// the module. It answers the host's start-up and shut-down messages,
// registers the module's classes and service, prepares every drawing that is
// opened (project roots, style tree and settings, reactor), and holds what
// the module and other modules reach through it: the database reactor, the
// object and style managers, the superelevation table manager, the hooks
// called on changes and erases of alignments, and the callback slots through
// which other modules supply data this module cannot compute (chiefly
// profile data). A missing callback is the absence of that data.
#pragma once

#include "KxAgObjectManager.h"
#include "KxAgSuperElevationLinks.h"
#include "KxAgStyleManager.h"
#include "KxAgTableSuperElevationManager.h"
#include "KxAgTypes.h"

#include <foundation/KxBsApp.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class KxAgDatabaseReactor;
class KxDbAlignment;
class KxDbAlignmentErrorStyle;
class KxStPlacement;
class ZcDbEntity;
class ZcDbObject;

// Hooks and callbacks (the profile stands for the profile object whose data
// is asked for; a query answers non-zero when it produced data).
using KxAgModifiedFunc = void (*)(ZcDbObject* alignment);
using KxAgErasedFunc = void (*)(ZcDbObject* alignment, int erased);
using KxAgProfileDataAtStationFunc = int (*)(ZcDbObject* profile, double station, double* elevation,
                                             double* grade);
using KxAgProfileSegmentAtStationFunc = int (*)(ZcDbObject* profile, double station, double* length,
                                                double* grade, double* radius);
using KxAgProfileStationsFunc = int (*)(ZcDbObject* profile, ZcArray<double>& stations);
using KxAgProfilePVIFunc = int (*)(ZcDbObject* profile, ZcArray<double>& l1, ZcArray<double>& l2,
                                   ZcArray<double>& l3, ZcArray<double>& l4, ZcArray<double>& l5,
                                   ZcArray<double>& l6, ZcArray<double>& l7, ZcArray<double>& l8,
                                   ZcArray<double>& l9, ZcArray<double>& l10, ZcArray<double>& l11,
                                   ZcArray<double>& l12, ZcArray<double>& l13, ZcArray<double>& l14,
                                   ZcArray<double>& l15, ZcArray<double>& l16, ZcArray<double>* extra1,
                                   ZcArray<double>* extra2);
// The profile's violations of the error style's norms: point violations
// (kinds, stations, texts) and the zones of vertical curves and of stretches
// flatter than the least grade (x the start station, y the end station,
// with a text each). Non-zero when the lists hold anything to draw.
using KxAgProfileErrorFunc = int (*)(ZcDbObject* profile, KxDbAlignmentErrorStyle* style, ZcArray<int>& kinds,
                                     ZcArray<double>& stations, ZcArray<CString>& texts,
                                     ZcArray<ZcGePoint2d>& curveZones, ZcArray<CString>& curveZoneTexts,
                                     ZcArray<ZcGePoint2d>& gradeZones, ZcArray<CString>& gradeZoneTexts);
using KxAgBorderErrorFunc = void (*)(KxDbAlignment* alignment, const ZcDbObjectId& borderLayerId,
                                     ZcArray<ZcGePoint3d>& errorBorder);
using KxAgSubEraseFunc = void (*)(const ZcDbObjectId& surveyObjectId);

class KxAgObjectsApp : public KxBsApp {
public:
  KxAgObjectsApp();
  ~KxAgObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // Turns the label records that older drawings kept in the label sets of
  // their alignments into standalone labels listed in those sets.
  void convertAlignmentLabels();

  // Labels anchored on alignments: placement types 5 (station and offset),
  // 3 (element) and 8 (PI). 1 on success; 0 for other entities and types.
  static int placementConvertLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                      int toPoint);

  KxAgDatabaseReactor* m_pDatabaseReactor = nullptr;
  KxAgObjectManager m_objectManager;
  KxAgStyleManager m_styleManager;
  KxAgTableSuperElevationManager m_tableSuperElevationManager;
  ZcArray<KxAgModifiedFunc> m_modifiedHooks;
  ZcArray<KxAgErasedFunc> m_erasedHooks;
  KxAgRiseEventFunc m_pRiseEvent = nullptr;
  KxAgProfileDataAtStationFunc m_pProfileDataAtStation = nullptr;
  KxAgProfileSegmentAtStationFunc m_pProfileSegmentAtStation = nullptr;
  KxAgProfileStationsFunc m_pProfileDataVGP = nullptr;
  KxAgProfileStationsFunc m_pProfileDataExtremum = nullptr;
  KxAgProfilePVIFunc m_pProfileDataPVI = nullptr;
  KxAgProfileErrorFunc m_pProfileErrorData = nullptr;
  KxAgBorderErrorFunc m_pBorderErrorData = nullptr;
  KxAgSubEraseFunc m_pSubErase = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxAgObjectsApp* kxagGetApp();
