// KxCrStyleManager: the corridors module's branch of the drawing's style
// tree, its default styles and the corridor settings object.
//
//   styles root
//     "Corridor_root"                                   1   (+ "Corridor_Settings")
//       "Common"                                       10
//         "Style_Set"                                  15   code style sets
//         "Object": point, link, shape styles       20: 21, 22, 23
//         "Label": point, link, shape label styles  30: 31, 32, 33
//       "Surface_description": slope, description   40: 41, 42
//       "Assembly": "Assembly_style"                50: 51
//
// Every style node holds its styles keyed by name, the default one under
// "Стандартный". The manager keeps no data. A node that must exist and does
// not open stops the host, unless the drawing itself is the cause (a missing,
// erased or foreign object): that gives the null id, 0 or nothing created.
#pragma once

#include "KxCrTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class ZcDbDatabase;

class KxCrStyleManager {
public:
  static const wchar_t* const s_strNameStandard;  // "Стандартный"
  static const wchar_t* const kSettingsKey;       // "Corridor_Settings"

  KxCrStyleManager() = default;
  virtual ~KxCrStyleManager();

  // Builds what is missing of the branch, the default styles and the
  // settings (an existing settings object is only marked modified). 0 when
  // the styles root cannot be opened, else 1.
  int createDatabase(ZcDbDatabase* db);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId rootCommon(ZcDbDatabase* db) const;
  ZcDbObjectId rootSurfaceDesc(ZcDbDatabase* db) const;
  ZcDbObjectId rootAssembly(ZcDbDatabase* db) const;
  ZcDbObjectId rootObjects(ZcDbDatabase* db) const;
  ZcDbObjectId rootLabels(ZcDbDatabase* db) const;
  ZcDbObjectId rootStyleSet(ZcDbDatabase* db) const { return styleRoot(KxCr::kStyleSet, db); }
  ZcDbObjectId rootAssemblyStyle(ZcDbDatabase* db) const { return styleRoot(KxCr::kStyleObjectAssembly, db); }
  // The node of a style kind; null for a kind outside the tree.
  ZcDbObjectId styleRoot(KxCr::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxCr::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  // The kind of a node, corridor style or label style filed in a label
  // node; 0 for anything else or an id that does not open.
  KxCr::StyleType styleType(const ZcDbObjectId& id) const;

  static CString styleTypeString(KxCr::StyleType type);
  static CString styleHelpTheme(KxCr::StyleType type);

  // A new default label style of kinds 31, 32, 33, not in a drawing and
  // owned by the caller; null for another kind.
  KxDbLabelStyle* createDefaultLabelStyle(KxCr::StyleType type, const CString& name);

protected:
  // The default styles of each kind under `name` in their node when the name
  // is free there; the id, null when nothing was made. A new point style
  // brings "Помеченная точка", a new link style the three layout links.
  ZcDbObjectId createDefaultObjectStylePoint(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultObjectStyleLink(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultObjectStyleShape(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCorridorStyleSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCorridorLabelStylePoint(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCorridorLabelStyleLink(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCorridorLabelStyleShape(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultObjectStyleSlope(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultObjectStyleSurfaceDesc(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultObjectStyleAssembly(const CString& name, ZcDbDatabase* db);
  KxDbLabelStyle* createDefaultLabelStylePoint(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleLink(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleShape(const CString& name);

private:
  // Creates the default style of a kind under `name` in its node when the
  // name is free; the id, null when nothing was made.
  ZcDbObjectId createDefault(KxCr::StyleType type, const CString& name, ZcDbDatabase* db);
};
