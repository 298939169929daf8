// KxPfStyleManager: the one place that knows the shape of the profile
// module's part of the drawing's style tree.
//
//   styles root
//     "Alignments_Root"                       module root (alignments module)
//       "Profile" (data = style version)                                  10
//         "Profile_Object_Styles"                                         20
//         "Profile_Label_Styles": set, station ... station data        30..38
//         "Profile_Table_Styles": elevation, entity, station data      40..43
//         "Profile_Station_Data_Set"                                      50
//         "Profile_Settings"                   the settings object
//       "View"                                                            60
//         "View_Object_Styles"                                            70
//         "View_Label_Styles": station-elevation, two points           80..82
//         "View_Band_Styles": set, profile, VG, HG, SD, violations     90..96
//
// Every leaf holds its styles keyed by name, the default one under
// "Стандартный". Lookups of a node or object that is missing or cannot be
// opened (a damaged or partly copied drawing, or one without the alignments
// module root) give the null id or 0 rather than stopping the host: a stop
// there would end the whole session over the content of one drawing. The
// host is stopped only where an object just made or one the tree must hold
// cannot be added or opened for write.
#pragma once

#include "KxPfTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbStyleObject;
class KxDbTableStyle;
class KxDbTreeNode;
class ZcDbDatabase;

class KxPfStyleManager {
public:
  static constexpr int kCurrentStyleVersion = 3;
  static const CString kNodeKey_Module_Root;
  static const CString kNodeKey_Profile_Root;
  static const CString kNodeKey_View_Root;
  static const CString kNodeKey_Profile_Object_Styles;
  static const CString kNodeKey_Profile_Label_Styles;
  static const CString kNodeKey_Profile_Label_Set;
  static const CString kNodeKey_Profile_Label_Station;
  static const CString kNodeKey_Profile_Label_PVI;
  static const CString kNodeKey_Profile_Label_Tangent;
  static const CString kNodeKey_Profile_Label_Curve;
  static const CString kNodeKey_Profile_Label_HGP;
  static const CString kNodeKey_Profile_Label_VGP;
  static const CString kNodeKey_Profile_Label_StationData;
  static const CString kNodeKey_Profile_Table_Styles;
  static const CString kNodeKey_Profile_Table_Entity;
  static const CString kNodeKey_Profile_Table_Elevation;
  static const CString kNodeKey_Profile_Table_StationData;
  static const CString kNodeKey_Profile_Station_Data_Set;
  static const CString kNodeKey_View_Object_Styles;
  static const CString kNodeKey_View_Label_Styles;
  static const CString kNodeKey_View_Label_StationElevation;
  static const CString kNodeKey_View_Label_Depth;
  static const CString kNodeKey_View_Band_Styles;
  static const CString kNodeKey_View_Band_Set;
  static const CString kNodeKey_View_Band_Profile;
  static const CString kNodeKey_View_Band_VG;
  static const CString kNodeKey_View_Band_HG;
  static const CString kNodeKey_View_Band_SD;
  static const CString kNodeKey_View_Band_Error;
  static const CString kNodeKey_Profile_Settings;
  static const wchar_t* const s_strNameStandard;  // "Стандартный"

  KxPfStyleManager() = default;
  virtual ~KxPfStyleManager();

  static CString styleTypeString(KxPf::StyleType type);
  static CString styleHelpTheme(KxPf::StyleType type);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId profileRoot(ZcDbDatabase* db) const;
  ZcDbObjectId viewRoot(ZcDbDatabase* db) const;
  ZcDbObjectId styleRoot(KxPf::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxPf::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  // The drawing's default style of a kind, as its profile settings object
  // names it; null without settings.
  ZcDbObjectId styleDefault(KxPf::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxPf::StyleType type, ZcDbDatabase* db) const;
  // The kind of a stored object or tree node of the module; 0 when it
  // cannot be told or the object cannot be opened.
  KxPf::StyleType styleType(const ZcDbObjectId& id) const;

  // Builds the tree with its standard objects, expression storages and the
  // settings object in a drawing that has none, after moving "Profile" and
  // "View" nodes of the older layout under the module root. 1 when done; 0
  // when a needed node cannot be opened (what was made stays). A drawing
  // that has the tree already is left to the upgrade of older styles.
  int createDatabase(ZcDbDatabase* db);
  // A default object of a kind filed under `name` in its node; null when
  // nothing was made.
  ZcDbObjectId createDefault(KxPf::StyleType type, const CString& name, ZcDbDatabase* db);
  // New default label and table styles (not in a database), owned by the
  // caller; null for another kind.
  KxDbLabelStyle* createDefaultLabelStyle(KxPf::StyleType type, const CString& name);
  KxDbTableStyle* createDefaultTableStyle(KxPf::StyleType type, const CString& name);

protected:
  // The makers of one kind each: a new default object filed in the kind's
  // node under `name` (an existing entry of the name is kept and null
  // returned); the label and table makers also give the node its expression
  // storage (not the elements table's), whether or not a style was made.
  // Null for a kind the maker does not make or when the node does not open
  // for write. A station data set, label set or band set that the drawing
  // refuses stops the host.
  ZcDbObjectId createDefaultProfileObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileStationDataSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileLabelSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileLabelStyle(KxPf::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileTableStyle(KxPf::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandStyleVG(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandStyleError(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandStyleSD(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandStyleHG(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultProfileViewBandStyleProfile(const CString& name, ZcDbDatabase* db);
  // New table styles named `name` with the columns of the profile elements,
  // elevation and station data tables; owned by the caller.
  KxDbTableStyle* createDefaultTableStyleEntity(const CString& name);
  KxDbTableStyle* createDefaultTableStyleElevation(const CString& name);
  KxDbTableStyle* createDefaultTableStyleStationData(const CString& name);

  // The default label styles of the kinds 32 to 38, 81 and 82: new, named,
  // with their components, without the common settings.
  KxDbLabelStyle* createDefaultLabelStyleStation(const CString& name);
  KxDbLabelStyle* createDefaultLabelStylePVI(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleTangent(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleCurve(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleHGP(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleVGP(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleStationData(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleStationElevation(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleDepth(const CString& name);

  // Brings the tree of an older drawing to the current version: the
  // violation band node, label and band style settings and expression
  // storages of version 0, the table nodes and their standard styles below
  // version 3, and the settings object always. Nodes and objects that cannot
  // be opened are passed over and the current version is written all the
  // same: 1. 0 when the profile node does not open for read, or for write
  // when the table nodes are added; when it does not open for write to take
  // the version the host is stopped.
  int fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& profileRoot);

  // Gives a node of the tree (open for write) a new built-in expression
  // storage that it owns; a node that has one keeps it.
  void createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db);

private:
  // What every kind maker does, for its kind.
  ZcDbObjectId makeDefault(KxPf::StyleType type, const CString& name, ZcDbDatabase* db);
  // A new default object of a kind, filled, named and typed (label and table
  // styles also stamped), not in a database, owned by the caller; null for
  // a kind that is no style.
  KxDbStyleObject* newDefault(KxPf::StyleType type, const CString& name);
};
