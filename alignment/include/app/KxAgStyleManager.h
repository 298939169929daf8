// KxAgStyleManager: the one place that knows the shape of the alignment
// module's part of the drawing's style tree.
//
//   styles root
//     "Alignments_Root" (ТРАССЫ)                    module root        1
//       "Alignment" (Трасса, data = style version)  alignment node    10
//         "Alignment_Object_Styles"                 object styles     20
//         "Alignment_Label_Styles"                  label folder      30
//           "Alignment_Label_Set", station ... break                  31..43
//         "Alignment_Table_Styles"                  table folder      50
//           entity, PI, segment, along point                          51..54
//         "Alignment_Error_Styles"                  error styles      60
//         "Alignment_Settings"                      the settings object
//       "Corridor" (only in drawings that carry it)                   70
//         "Corridor_Style_Set", "Corridor_Polyline", "Corridor_Surface" 71..73
//
// Every kind's folder holds its styles keyed by name; the default style of
// every kind is "Стандартный". Lookups open each node for read and close it
// again; a missing node gives the null id. A node that does not open stops
// the host ("!KxAgStyleManager@<line>: <status>"), unless what the drawing
// holds caused it (an erased or foreign object in its place), which gives
// the null id too.
#pragma once

#include "KxAgTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbStyleObject;
class KxDbTableStyle;
class KxDbTreeNode;
class ZcDbDatabase;

class KxAgStyleManager {
public:
  static const wchar_t* const kNodeKey_Module_Root;
  static const wchar_t* const kNodeKey_Alignment_Root;
  static const wchar_t* const kNodeKey_Alignment_Object_Styles;
  static const wchar_t* const kNodeKey_Alignment_Label_Styles;
  static const wchar_t* const kNodeKey_Alignment_Label_Set;
  static const wchar_t* const kNodeKey_Alignment_Label_Station;
  static const wchar_t* const kNodeKey_Alignment_Label_HGP;
  static const wchar_t* const kNodeKey_Alignment_Label_PI;
  static const wchar_t* const kNodeKey_Alignment_Label_Equation;
  static const wchar_t* const kNodeKey_Alignment_Label_Profile_VGP;
  static const wchar_t* const kNodeKey_Alignment_Label_Profile_PVI;
  static const wchar_t* const kNodeKey_Alignment_Label_SO;
  static const wchar_t* const kNodeKey_Alignment_Label_Point_On;
  static const wchar_t* const kNodeKey_Alignment_Label_Tangent;
  static const wchar_t* const kNodeKey_Alignment_Label_Curve;
  static const wchar_t* const kNodeKey_Alignment_Label_Spiral;
  static const wchar_t* const kNodeKey_Alignment_Label_Break;
  static const wchar_t* const kNodeKey_Alignment_Table_Styles;
  static const wchar_t* const kNodeKey_Alignment_Table_Entity;
  static const wchar_t* const kNodeKey_Alignment_Table_PI;
  static const wchar_t* const kNodeKey_Alignment_Table_Segment;
  static const wchar_t* const kNodeKey_Alignment_Table_Along_Point;
  static const wchar_t* const kNodeKey_Alignment_Error_Styles;
  static const wchar_t* const kNodeKey_Alignment_Settings;
  static const wchar_t* const s_strNameStandard;              // "Стандартный"
  static const wchar_t* const s_strNameStationStartEnd;       // "Начало и Конец"
  static const wchar_t* const s_strNameHGPCaseTangentCurve;   // "Переход Прямая - Кривая"
  static const wchar_t* const s_strNameHGPCaseTangentSpiral;  // "Переход Прямая - Клотоида"
  static constexpr long kCurrentStyleVersion = 3;

  KxAgStyleManager() = default;
  virtual ~KxAgStyleManager();

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId alignmentRoot(ZcDbDatabase* db) const;
  ZcDbObjectId corridorRoot(ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  ZcDbObjectId styleRoot(KxAg::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxAg::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleByName(KxAg::StyleType type, const CString& name, ZcDbDatabase* db) const;
  ZcDbObjectId styleDefault(KxAg::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxAg::StyleType type, ZcDbDatabase* db) const;
  // The kind of a style object or tree node of the module; 0 for anything
  // else (and for an id that cannot be opened).
  KxAg::StyleType styleType(const ZcDbObjectId& id) const;
  static CString styleTypeString(KxAg::StyleType type);
  static CString styleHelpTheme(KxAg::StyleType type);

  // Builds the tree with its default styles and the settings object in a
  // drawing that has none, or brings an existing tree up to date. 1 when
  // done, 0 when a node could not be opened (what was made stays; the tree
  // keeps style version 0 and is completed at the next load).
  int createDatabase(ZcDbDatabase* db);
  // Brings an existing alignment node up to the current style version: 1
  // when done, 0 (the version kept) when a node or folder it must change
  // does not open; stops the host when the node opens for read but not for
  // write at the end.
  int fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& alignmentNodeId);
  // One default style of a kind (named, typed, stamped), entered in its
  // folder under `name`; the null id when the folder is missing or holds the
  // name, or the kind has no styles. Label folders and the entity, PI and
  // along-point table folders get their expression storage even when the
  // name is taken.
  ZcDbObjectId createDefault(KxAg::StyleType type, const CString& name, ZcDbDatabase* db);
  // New default label and table styles (not in a database), owned by the
  // caller; null for another kind.
  KxDbLabelStyle* createDefaultLabelStyle(KxAg::StyleType type, const CString& name);
  KxDbTableStyle* createDefaultTableStyle(KxAg::StyleType type, const CString& name);

protected:
  // The three further label styles of a new tree: "Начало и Конец" for
  // stations and the two transition styles of geometry points, each made
  // only where its folder opens and lacks the name.
  void createAdditionalAlignmentLabelStyles(ZcDbDatabase* db);

  // The default label style of each kind, with its components; new, not in
  // a database, without type string or stamps.
  static KxDbLabelStyle* createDefaultLabelStyleStation(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleStartEnd(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleHGP(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleHGPCaseTangentCurve(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleHGPCaseTangentSpiral(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStylePI(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleEquation(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSO(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStylePointOn(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleTangent(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleCurve(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSpiral(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleBreak(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleProfileVGP(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleProfilePVI(const CString& name);

  // Each makes one default style of its kind as createDefault does: adds it
  // to the database and enters it in its folder as an owned entry under
  // `name`; the style's id, or null when the folder cannot be opened for
  // write or already holds the name (keys compare without regard to case).
  ZcDbObjectId createDefaultAlignmentObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultAlignmentErrorStyle(const CString& name, ZcDbDatabase* db);
  // Filled with the default generators.
  ZcDbObjectId createDefaultAlignmentLabelSet(const CString& name, ZcDbDatabase* db);
  // Label kinds 32..43 and table kinds 51..54; null for another code.
  ZcDbObjectId createDefaultAlignmentLabelStyle(KxAg::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultAlignmentTableStyle(KxAg::StyleType type, const CString& name, ZcDbDatabase* db);
  // In the "Corridor" folders, which only drawings that carry them have.
  ZcDbObjectId createDefaultCorridorStylePolyline(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCorridorStyleSurface(const CString& name, ZcDbDatabase* db);
  // Filled with its own default code styles.
  ZcDbObjectId createDefaultCorridorStyleSet(const CString& name, ZcDbDatabase* db);

  // A new table style with the name, filled with the columns of the table
  // class of its kind; not in a database, without type string or stamps.
  static KxDbTableStyle* createDefaultTableStyleEntity(const CString& name);
  static KxDbTableStyle* createDefaultTableStylePI(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleSegment(const CString& name);
  static KxDbTableStyle* createDefaultTableStyleAlongPoint(const CString& name);

  // Gives a folder node (open for write) a new expression storage, owned by
  // the node and stamped, when it has none; returns the node's storage.
  ZcDbObjectId createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db);
  // The same for the folder of a kind, opened for write here; null when it
  // cannot be opened.
  ZcDbObjectId createDefaultExpressStorage(KxAg::StyleType type, ZcDbDatabase* db);

private:
  // The builder of a label kind 32..43; null for another code.
  static KxDbLabelStyle* buildDefaultLabelStyle(KxAg::StyleType type, const CString& name);
  // A new label style finished as the tree keeps it: type string, scale use
  // and the built-in stamp.
  static void finishLabelStyle(KxDbLabelStyle* style, KxAg::StyleType type);
  // The settings object made with its defaults and entered in the node.
  int createSettings(ZcDbDatabase* db, const ZcDbObjectId& alignmentNodeId);
  // A new default style of a kind, filled, named, typed and stamped (not in
  // a database), owned by the caller; null for a kind without styles.
  KxDbStyleObject* newDefault(KxAg::StyleType type, const CString& name, ZcDbDatabase* db);
};
