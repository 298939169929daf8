// KxNtStyleManager: the network module's part of the drawing's style tree.
//
//   "Styles"
//     "Network_Root"                                   module root        1
//       "Network"                                      network branch    10
//         "Network_Label_Styles"                       label styles      30
//           vertex, segment, point on net, casing, intersection   31..35
//       "Trench"                                       trench branch    300
//         "Trench_Table_Styles"                        table styles     320
//           segment, pit, summary tables                         321..323
//       "Network_Settings"                             the settings object
//
// Every kind folder holds its styles keyed by name, the standard one under
// "Стандартный". The manager keeps no data: one lives in the application
// object. A node that is missing or cannot be opened (a damaged drawing)
// gives the null id or 0, never a stop of the host.
#pragma once

#include "KxNtTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class ZcDbDatabase;

class KxNtStyleManager {
public:
  static const wchar_t* const kNodeKey_Module_Root;
  static const wchar_t* const kNodeKey_Network_Root;
  static const wchar_t* const kNodeKey_Network_Object_Styles;
  static const wchar_t* const kNodeKey_Network_Label_Styles;
  static const wchar_t* const kNodeKey_Network_Label_Vertex;
  static const wchar_t* const kNodeKey_Network_Label_Segment;
  static const wchar_t* const kNodeKey_Network_Label_Point_On;
  static const wchar_t* const kNodeKey_Network_Label_Case;
  static const wchar_t* const kNodeKey_Network_Label_Intersection;
  static const wchar_t* const kNodeKey_Network_Label_Station;
  static const wchar_t* const kNodeKey_Network_Settings;
  static const wchar_t* const kNodeKey_Trench_Root;
  static const wchar_t* const kNodeKey_Trench_Table_Styles;
  static const wchar_t* const kNodeKey_Trench_Table_Segment;
  static const wchar_t* const kNodeKey_Trench_Table_Ditch;
  static const wchar_t* const kNodeKey_Trench_Table_Summary;
  static const wchar_t* const kNodeKey_Profile_Root;
  static const wchar_t* const kNodeKey_View_Root;
  static const wchar_t* const s_strNameStandard;
  static const wchar_t* const s_strNameNetworkType;
  static const wchar_t* const s_strNameStationInteger;
  static const wchar_t* const s_strNameStationDouble;

  // Builds what the drawing's tree lacks, with the default styles, upgrades
  // the tree of older drawings ("Net" under "Styles") and creates or
  // upgrades the settings object. 1 when the tree is complete; 0 when the
  // "Styles" node, the module root or a folder just made cannot be opened
  // (what was made stays; the next opening completes it).
  int createDatabase(ZcDbDatabase* db);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId rootNetwork(ZcDbDatabase* db) const;
  ZcDbObjectId trenchRoot(ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  // The folder of a kind; null for another type or a missing folder.
  ZcDbObjectId styleRoot(KxNt::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxNt::StyleType type, ZcDbDatabase* db) const;
  // The style of that name in the kind's folder, else its standard style.
  ZcDbObjectId styleByName(KxNt::StyleType type, const CString& name, ZcDbDatabase* db) const;
  // The settings object's default style of the type.
  ZcDbObjectId styleDefault(KxNt::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxNt::StyleType type, ZcDbDatabase* db) const;
  // The kind of a style, expression storage or folder of the module; 0 for
  // anything else or an object that cannot be opened.
  KxNt::StyleType styleType(const ZcDbObjectId& id) const;

  static CString styleTypeString(KxNt::StyleType type);
  static CString styleHelpTheme(KxNt::StyleType type);

  // A default style of a label kind (31 to 35) or trench table kind (321 to
  // 323) entered under `name` in its folder; null for another type, a
  // missing folder or a name taken.
  ZcDbObjectId createDefault(KxNt::StyleType type, const CString& name, ZcDbDatabase* db);
  // A new default label style of kind 31 to 35, not in a drawing, owned by
  // the caller; null for another type.
  KxDbLabelStyle* createDefaultLabelStyle(KxNt::StyleType type, const CString& name);
  ZcDbObjectId createDefaultNetworkLabelStyle(KxNt::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultTrenchTableStyle(KxNt::StyleType type, const CString& name, ZcDbDatabase* db);
  // A network style in the object-styles folder, which only another party
  // creates; null when the folder is missing or the name taken.
  ZcDbObjectId createDefaultNetworkObjectStyle(const CString& name, ZcDbDatabase* db);
  // "Тип сети", "Пикет целый" and "Пикет дробный" in the point-on-net folder.
  void createAdditionalNetworkLabelStyles(ZcDbDatabase* db);
  // The folder's expression storage, made when it has none.
  void createDefaultExpressStorage(const ZcDbObjectId& folder, ZcDbDatabase* db);

  KxDbLabelStyle* createDefaultLabelStyleVertex(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleSegment(const CString& name);
  KxDbLabelStyle* createDefaultLabelStylePointOn(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleCase(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleIntersection(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleStationInteger(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleStationDouble(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleNetworkType(const CString& name);

private:
  void finishLabelStyle(KxDbLabelStyle* style, KxNt::StyleType type, const CString& name) const;
  bool upgradeLegacyTree(const ZcDbObjectId& stylesId, const ZcDbObjectId& moduleId) const;
};
