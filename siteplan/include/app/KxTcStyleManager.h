// KxTcStyleManager: the two style trees of the topographic-plan module in
// every drawing, both under the drawing's "Styles" node:
//
//   "General" (ОБЩЕЕ, data = tree version 3)                              10
//     "General_Object_Styles" / "General_Object_Marker"               20 / 21
//     "General_Label_Styles" / six general label kinds            30 / 31..36
//     "General_Table_Styles" / the schedule kinds (no node 48) 40 / 41..47, 73, 74
//     "General_Semantic_Data" / its registry, "General_Semantic_Data_Group"
//                                                                   50 / 51, 52
//     "General_Object_Data"                                                 60
//     "General_Quantity_Data" / its registry, "General_Quantity_Data_Group"
//                                                                   70 / 71, 72
//     "General_Settings"                        the KxDbSettingsGeneral object
//   "Topoplan" (ТОПОПЛАН, data = tree version 1)                           100
//     "Slope2d_Root" / "Slope2d_Styles"                              110 / 120
//     "Topoplan_Settings"                      the KxDbSettingsTopoplan object
//
// The manager holds no state: it builds the trees at the first load of a
// drawing and answers lookups by style type. Every lookup takes the
// database explicitly. A node or object that is missing or cannot be
// opened gives the null id rather than stopping the host: drawings this
// system refuses to prepare have no trees, and any outside module asking
// them for a style would otherwise bring the host down.
//
// The built-in default objects of the trees (marker, label and table
// styles, registries, the object-data set, slope styles) are made by the
// default-styles routines below.
#pragma once

#include "KxTcTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbTableStyle;
class KxDbTreeNode;
class ZcDbDatabase;

class KxTcStyleManager {
public:
  static constexpr long kCurrentStyleVersionGeneral = 3;
  static constexpr long kCurrentStyleVersionTopoplan = 1;

  static const wchar_t* const kNodeKey_General_Root;
  static const wchar_t* const kNodeKey_General_Object_Styles;
  static const wchar_t* const kNodeKey_General_Object_Marker;
  static const wchar_t* const kNodeKey_General_Label_Styles;
  static const wchar_t* const kNodeKey_General_Label_Note;
  static const wchar_t* const kNodeKey_General_Label_Two_Points;
  static const wchar_t* const kNodeKey_General_Label_Tangent;
  static const wchar_t* const kNodeKey_General_Label_Curve;
  static const wchar_t* const kNodeKey_General_Label_SO;
  static const wchar_t* const kNodeKey_General_Label_Point_On;
  static const wchar_t* const kNodeKey_General_Table_Styles;
  static const wchar_t* const kNodeKey_General_Table_Entity_Point;
  static const wchar_t* const kNodeKey_General_Table_Entity_Line;
  static const wchar_t* const kNodeKey_General_Table_Entity_Area;
  static const wchar_t* const kNodeKey_General_Table_Entity_Summary;
  static const wchar_t* const kNodeKey_General_Table_Layer_Summary;
  static const wchar_t* const kNodeKey_General_Table_Segment;
  static const wchar_t* const kNodeKey_General_Table_Point_On;
  static const wchar_t* const kNodeKey_General_Table_Intersection;
  static const wchar_t* const kNodeKey_General_Semantic_Data;
  static const wchar_t* const kNodeKey_General_Semantic_Data_Registry;
  static const wchar_t* const kNodeKey_General_Semantic_Data_Group;
  static const wchar_t* const kNodeKey_General_Object_Data;
  static const wchar_t* const kNodeKey_General_Quantity_Data;
  static const wchar_t* const kNodeKey_General_Quantity_Data_Registry;
  static const wchar_t* const kNodeKey_General_Quantity_Data_Group;
  static const wchar_t* const kNodeKey_General_Table_QTO_Summary;
  static const wchar_t* const kNodeKey_General_Table_QTO_Detailed;
  static const wchar_t* const kNodeKey_Topoplan_Root;
  static const wchar_t* const kNodeKey_Slope2d_Root;
  static const wchar_t* const kNodeKey_Slope2d_Styles;
  static const wchar_t* const kNodeKey_General_Settings;
  static const wchar_t* const kNodeKey_Topoplan_Settings;
  static const wchar_t* const s_strNameStandard;  // "Стандартный"

  // The names of the slope styles made besides the standard one.
  static const wchar_t* const kAdditionalSlopeStyleNames[4];

  KxTcStyleManager() = default;
  virtual ~KxTcStyleManager();

  // Both trees; the second only when the first succeeded. 1 when both did.
  int createDatabase(ZcDbDatabase* db);
  // Builds a tree in a drawing that has none, or brings an existing one up
  // to date (settings included). 1 on success; 0 when a node could not be
  // opened (what was made stays and the next load goes on from there).
  int createDatabaseGeneral(ZcDbDatabase* db);
  int createDatabaseTopoplan(ZcDbDatabase* db);

  ZcDbObjectId rootGeneral(ZcDbDatabase* db) const;
  ZcDbObjectId rootTopoplan(ZcDbDatabase* db) const;
  ZcDbObjectId settingsGeneral(ZcDbDatabase* db) const;
  ZcDbObjectId settingsTopoplan(ZcDbDatabase* db) const;
  // The node (for 51 and 71 the registry object) of a type; null for types
  // the trees do not have.
  ZcDbObjectId styleRoot(KxTc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxTc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleByName(KxTc::StyleType type, const CString& name, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxTc::StyleType type, ZcDbDatabase* db) const;
  // The default style the settings name for a type (21, 31..36, 41..48, 73,
  // 74 from the general settings, 120 from the topographic-plan settings).
  ZcDbObjectId styleDefault(KxTc::StyleType type, ZcDbDatabase* db) const;
  // The type of a style object (by its class or the node that owns it) or
  // of a node (by its key); 0 for anything else.
  KxTc::StyleType styleType(const ZcDbObjectId& id) const;
  CString styleTypeString(KxTc::StyleType type) const;
  CString styleHelpTheme(KxTc::StyleType type) const;

  // A default object of the type under the name in its node, made by the
  // default-styles routines: 21, 31..36, 41..48, 73, 74, 60, 71, 120; null
  // for other types or a taken name.
  ZcDbObjectId createDefault(KxTc::StyleType type, const CString& name, ZcDbDatabase* db);

  // --- default styles ---
  // Each routine that takes a database makes its object only when the
  // type's node opens for write and the name is free there; it enters the
  // object under the name (owned) and returns its id, else null.
  ZcDbObjectId createDefaultGeneralMarkerObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStyleNote(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStyleTwoPoints(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStyleTangent(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStyleCurve(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStyleSO(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralLabelStylePointOn(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralTableStyle(KxTc::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralSemanticRegistry(ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralSemanticSet(const CString& name);
  ZcDbObjectId createDefaultGeneralPropertySet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultQuantityDataRegistry(ZcDbDatabase* db);
  ZcDbObjectId createDefaultGeneralQuantityGroup(const CString& name);
  ZcDbObjectId createDefaultSlope2dObjectStyle(const CString& name, ZcDbDatabase* db);
  void createAdditionalSlope2dObjectStyles(ZcDbDatabase* db);
  void createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db);
  void createDefaultExpressStorageExpression(KxTc::StyleType type, KxDbTreeNode* node, ZcDbDatabase* db);
  // New styles in no database, typed and stamped as built-in; null for
  // other types. The caller owns them.
  static KxDbLabelStyle* createDefaultLabelStyle(KxTc::StyleType type, const CString& name);
  static KxDbTableStyle* createDefaultTableStyle(KxTc::StyleType type, const CString& name);
  // The bare styles of each kind (no type string, no stamp).
  static KxDbLabelStyle* createDefaultLabelStyleNote(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleTwoPoints(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleTangent(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleCurve(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSO(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStylePointOn(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleEntityPoint(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleEntityLine(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleEntityArea(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleEntitySummary(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleLayerSummary(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleSegment(const CString& name);
  static KxDbTableStyle* createDefaultTableStylePointOn(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleIntersection(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleQTOSummary(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleQTODetailed(const CString& name);

protected:
  // An existing tree of an older (or the current) version: adds what the
  // older versions lacked, makes or updates the settings object and stores
  // the current version. 0 when a node could not be opened (what was added
  // stays; the next load goes on from there).
  int fixDatabaseOldStylesGeneral(ZcDbDatabase* db, const ZcDbObjectId& generalId);
  int fixDatabaseOldStylesTopoplan(ZcDbDatabase* db, const ZcDbObjectId& topoplanId);

private:
  KxTc::StyleType styleTypeOf(const ZcDbObjectId& id, int depth) const;
  int createSettingsGeneral(ZcDbDatabase* db, const ZcDbObjectId& generalId);
  int createSettingsTopoplan(ZcDbDatabase* db, const ZcDbObjectId& topoplanId);
};
