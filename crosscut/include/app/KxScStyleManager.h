// KxScStyleManager: the one place that knows the shape of the sections
// module's branch of the drawing's style tree.
//
//   styles root
//     "Sections_Root"                                              1
//       "Sample_Line" (data = branch version)                     10
//         "Line_Object_Styles"                                    15
//         "Line_Label_Styles": "Line_Label_Line"              20, 21
//         "Section_Settings"                 the settings object
//       "Section" (data = conversion mark)                        30
//         "Section_Object_Styles"                                 31
//         "Section_Label_Styles": set, point, segment, offset  50..55
//       "Section_View"                                            60
//         "View_Object_Styles", "View_GroupPlot_Styles"       65, 70
//         "View_Label_Styles": five label kinds                80..85
//         "View_Band_Styles": set, section data, segments      90..93
//
// Every style node holds its styles keyed by name, the default one under
// "Стандартный". The manager keeps no data. A node or object that is missing
// or cannot be opened (a damaged or partly copied drawing) gives the null id
// or 0, never a stop of the host. The retired codes 35 and 40 to 43 show a
// message wherever their node is asked for.
#pragma once

#include "KxScTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbTreeNode;
class ZcDbDatabase;

class KxScStyleManager {
public:
  static constexpr long kCurrentStyleVersion = 2;
  static const wchar_t* const kNodeKey_Module_Root;
  static const wchar_t* const kNodeKey_Line_Root;
  static const wchar_t* const kNodeKey_Line_Object_Styles;
  static const wchar_t* const kNodeKey_Line_Label_Styles;
  static const wchar_t* const kNodeKey_Line_Label_Line;
  static const wchar_t* const kNodeKey_Section_Root;
  static const wchar_t* const kNodeKey_Section_Object_Styles;
  static const wchar_t* const kNodeKey_Section_Label_Styles;
  static const wchar_t* const kNodeKey_Section_Label_Set;
  static const wchar_t* const kNodeKey_Section_Label_Point;
  static const wchar_t* const kNodeKey_Section_Label_Tangent;
  static const wchar_t* const kNodeKey_Section_Label_Offset;
  static const wchar_t* const kNodeKey_View_Root;
  static const wchar_t* const kNodeKey_View_Object_Styles;
  static const wchar_t* const kNodeKey_View_GroupPlot_Styles;
  static const wchar_t* const kNodeKey_View_Label_Styles;
  static const wchar_t* const kNodeKey_View_Label_OffsetElevation;
  static const wchar_t* const kNodeKey_View_Label_Grade;
  static const wchar_t* const kNodeKey_View_Label_Alignment;
  static const wchar_t* const kNodeKey_View_Label_Intertrack;
  static const wchar_t* const kNodeKey_View_Label_Projection;
  static const wchar_t* const kNodeKey_View_Band_Styles;
  static const wchar_t* const kNodeKey_View_Band_Set;
  static const wchar_t* const kNodeKey_View_Band_Section;
  static const wchar_t* const kNodeKey_View_Band_Segment;
  static const wchar_t* const kNodeKey_Section_Settings;
  static const wchar_t* const s_strNameStandard;  // "Стандартный"

  KxScStyleManager() = default;
  virtual ~KxScStyleManager();

  // Builds the branch with its default styles, expression storages and the
  // settings object in a drawing that has none, after moving the branch
  // nodes of the older layout (directly under the styles root) into the
  // module root. A drawing that has the branch keeps it; only its settings
  // are made or brought up to the current layout. 1 when done; 0 when a node
  // to change cannot be opened (what was made stays).
  int createDatabase(ZcDbDatabase* db);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId lineRoot(ZcDbDatabase* db) const;
  ZcDbObjectId sectionRoot(ZcDbDatabase* db) const;
  ZcDbObjectId viewRoot(ZcDbDatabase* db) const;
  // The node of a code; the retired codes 35, 40..43 show a message and give
  // null, as does every code outside the table.
  ZcDbObjectId styleRoot(KxSc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxSc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  // The settings object's default style of the code.
  ZcDbObjectId styleDefault(KxSc::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxSc::StyleType type, ZcDbDatabase* db) const;
  // The code of a style, label style, expression storage or node of the
  // module; 0 for anything else or an object that cannot be opened.
  KxSc::StyleType styleType(const ZcDbObjectId& id) const;

  static CString styleTypeString(KxSc::StyleType type);
  static CString styleHelpTheme(KxSc::StyleType type);

  // A default style of a style code entered under `name` in its node; null
  // for another code, a missing node or a name taken.
  ZcDbObjectId createDefault(KxSc::StyleType type, const CString& name, ZcDbDatabase* db);
  // A new default label style of a label code (21, 52, 53, 55, 81..85), not
  // in a drawing, owned by the caller; null for another code.
  KxDbLabelStyle* createDefaultLabelStyle(KxSc::StyleType type, const CString& name);

protected:
  // One creator per style code: the default style entered under `name` in
  // the code's node; null when the node does not open for write or holds the
  // name already. The label style creators give the node its expression
  // storage also when the name was taken.
  ZcDbObjectId createDefaultLineObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultLineLabelStyleLine(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStylePoint(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleTangent(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleOffset(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewGroupPlotStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewLabelStyleOffsetElevation(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewLabelStyleGrade(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewLabelStyleAlignment(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewLabelStyleIntertrack(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewLabelStyleProjection(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewBandSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewBandStyleSection(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultViewBandStyleSegment(const CString& name, ZcDbDatabase* db);

  // The contents of the default label styles, new and not in a drawing.
  KxDbLabelStyle* createDefaultLabelStyleLine(const CString& name);
  KxDbLabelStyle* createDefaultLabelStylePoint(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleTangent(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleOffset(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleOffsetElevation(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleGrade(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleAlignment(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleIntertrack(const CString& name);
  KxDbLabelStyle* createDefaultLabelStyleProjection(const CString& name);
  // Brings a branch of an older drawing to the current form, step by step
  // from the version kept in "Sample_Line": the old surface section styles
  // become section styles under the same ids, retired nodes go, the label
  // texts name sections instead of surfaces; then the expression storages,
  // the settings object and the version mark. 1 when the branch is current
  // afterwards; 0 when a node a step must change does not open (the steps
  // done stay, and the next load runs the repair again).
  int fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& lineRootId);
  // The node of a code in the older form of the branch (35, 40, 41 and 42
  // the retired section nodes); null for codes it did not have.
  ZcDbObjectId styleRootOld(KxSc::StyleType type, ZcDbDatabase* db) const;
  // The node's expression storage, made when it has none.
  void createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db);
  void createDefaultExpressStorage(KxSc::StyleType type, ZcDbDatabase* db);

private:
  ZcDbObjectId enterNew(KxSc::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId enterNewLabelStyle(KxSc::StyleType type, const CString& name, ZcDbDatabase* db);
  int ensureSettings(ZcDbDatabase* db);
};
