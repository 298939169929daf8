// KxCvStyleManager: the civil-objects module's branch of the drawing's style
// tree, under the "Styles" node:
//
//   "Civil" (ГЕНПЛАН, data 1 once made or repaired)                     1
//     "Common_Root" (Общие)                                            10
//       "Common_Object_Styles", "Common_Label_Styles" (looked up only)  20, 30
//       "Common_Table_Styles" (Стили ведомостей)                       40
//         "Common_Table_Pavement", "_Architectural", "_Landscape"   41..43
//           each with its standard table style "Стандартный" and its
//           expression storage
//     "Grading_Root" (looked up only)                                 110
//     "Civil_Settings"                             the KxDbSettingsCivil object
//
// The manager holds no state. Every lookup takes the database explicitly; a
// node or object that is missing or cannot be opened gives the null id (or
// 0), never a stop of the host, so that a damaged drawing still opens.
#pragma once

#include "KxCvTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbTableStyle;
class ZcDbDatabase;

class KxCvStyleManager {
public:
  static const wchar_t* const kNodeKey_Civil_Root;
  static const wchar_t* const kNodeKey_Common_Root;
  static const wchar_t* const kNodeKey_Common_Object_Styles;
  static const wchar_t* const kNodeKey_Common_Label_Styles;
  static const wchar_t* const kNodeKey_Common_Table_Styles;
  static const wchar_t* const kNodeKey_Common_Table_Pavement;
  static const wchar_t* const kNodeKey_Common_Table_Architectural;
  static const wchar_t* const kNodeKey_Common_Table_Landscape;
  static const wchar_t* const kNodeKey_Grading_Root;
  static const wchar_t* const kNodeKey_Civil_Settings;

  static KxCvStyleManager& instance();

  KxCvStyleManager() = default;
  virtual ~KxCvStyleManager();

  // Builds the branch in a drawing without it, or repairs an existing one
  // (settings made or brought up to date). 1 on success; 0 when the styles
  // root or a node to fill cannot be opened for write.
  int createDatabase(ZcDbDatabase* db);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId rootCommon(ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;
  ZcDbObjectId styleRoot(KxCv::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(KxCv::StyleType type, ZcDbDatabase* db) const;
  ZcDbObjectId styleByName(KxCv::StyleType type, const CString& name, ZcDbDatabase* db) const;
  ZcDbObjectId styleExpressionStorage(KxCv::StyleType type, ZcDbDatabase* db) const;
  // The default style the civil settings name for types 41..43.
  ZcDbObjectId styleDefault(KxCv::StyleType type, ZcDbDatabase* db) const;
  // The type of a style (by the node that owns it) or of a node (by its
  // key); 0 for anything else.
  KxCv::StyleType styleType(const ZcDbObjectId& id) const;
  static CString styleTypeString(KxCv::StyleType type);
  static CString styleHelpTheme(KxCv::StyleType type);

  // Types 41..43: the table style of the name in its node, when the name is
  // free; null otherwise.
  ZcDbObjectId createDefault(KxCv::StyleType type, const CString& name, ZcDbDatabase* db);
  // New objects, not in a database (the caller owns them).
  KxDbTableStyle* createDefaultTableStyle(KxCv::StyleType type, const CString& name) const;
  KxDbLabelStyle* createDefaultLabelStyle(KxCv::StyleType type, const CString& name) const;
  KxDbLabelStyle* createDefaultLabelStyleNone(const CString& name) const;
  KxDbTableStyle* createDefaultTableStylePavement(const CString& name) const;
  KxDbTableStyle* createDefaultTableStyleArchitectural(const CString& name) const;
  KxDbTableStyle* createDefaultTableStyleLandscape(const CString& name) const;

protected:
  ZcDbObjectId createDefaultCivilTableStyle(KxCv::StyleType type, const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultCivilLabelStyle(KxCv::StyleType type, const CString& name, ZcDbDatabase* db);
  void createDefaultExpressStorage(const ZcDbObjectId& node, ZcDbDatabase* db);
  void createDefaultExpressStorageExpression(KxCv::StyleType type, const ZcDbObjectId& node, ZcDbDatabase* db);
  int fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& civilRootId);

private:
  int createSettings(ZcDbDatabase* db, const ZcDbObjectId& civilRootId);
};
