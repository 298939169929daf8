// KxStDocumentManager: the door to the document tree of a drawing, the tree
// of KxDbTreeNode objects under "ARDENTA" -> "Documents" that files every
// schedule table. One branch per module group (general, civil, alignment),
// folders for categories and their tables, and one node per schedule kind
// whose reference entries are the schedules of that kind, keyed by name.
//
// The manager creates and upgrades the tree, finds its nodes by document
// type and lists, counts, names and redraws the schedules in it. It keeps
// nothing: every operation walks the tree from the named-objects dictionary.
#pragma once

#include <appearance/KxStTableTypes.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcDbDatabase;

class KxStDocumentManager {
public:
  static constexpr long kCurrentStyleVersionGeneral = 3;
  static constexpr long kCurrentStyleVersionCivil = 1;
  static constexpr long kCurrentStyleVersionAlignment = 1;

  static const wchar_t* const kNodeKey_Module_General_Root;
  static const wchar_t* const kNodeKey_Common_Root;
  static const wchar_t* const kNodeKey_Common_Tables;
  static const wchar_t* const kNodeKey_Common_Table_EntityPoint;
  static const wchar_t* const kNodeKey_Common_Table_EntityLine;
  static const wchar_t* const kNodeKey_Common_Table_EntityArea;
  static const wchar_t* const kNodeKey_Common_Table_EntitySummary;
  static const wchar_t* const kNodeKey_Common_Table_LayerSummary;
  static const wchar_t* const kNodeKey_CurveEntity_Root;
  static const wchar_t* const kNodeKey_CurveEntity_Tables;
  static const wchar_t* const kNodeKey_CurveEntity_Table_Segment;
  static const wchar_t* const kNodeKey_CurveEntity_Table_PointOn;
  static const wchar_t* const kNodeKey_CurveEntity_Table_Intersection;
  static const wchar_t* const kNodeKey_QuantityTakeoff_Root;
  static const wchar_t* const kNodeKey_QuantityTakeoff_Tables;
  static const wchar_t* const kNodeKey_QuantityTakeoff_Table_Summary;
  static const wchar_t* const kNodeKey_QuantityTakeoff_Table_Detailed;
  static const wchar_t* const kNodeKey_Module_Civil_Root;
  static const wchar_t* const kNodeKey_Civil_Common_Root;
  static const wchar_t* const kNodeKey_Civil_Common_Tables;
  static const wchar_t* const kNodeKey_Civil_Common_Table_Pavement;
  static const wchar_t* const kNodeKey_Civil_Common_Table_Architectural;
  static const wchar_t* const kNodeKey_Civil_Common_Table_Landscape;
  static const wchar_t* const kNodeKey_Module_Alignment_Root;
  static const wchar_t* const kNodeKey_Alignment_Root;
  static const wchar_t* const kNodeKey_Alignment_Tables;
  static const wchar_t* const kNodeKey_Alignment_Table_Entity;
  static const wchar_t* const kNodeKey_Alignment_Table_PI;
  static const wchar_t* const kNodeKey_Alignment_Table_Segment;
  static const wchar_t* const kNodeKey_Alignment_Table_AlongPoint;
  static const wchar_t* const kNodeKey_Profile_Root;
  static const wchar_t* const kNodeKey_Profile_Tables;
  static const wchar_t* const kNodeKey_Profile_Table_Elevation;
  static const wchar_t* const kNodeKey_Profile_Table_Entity;
  static const wchar_t* const kNodeKey_Profile_Table_StationData;

  static KxStDocumentManager& instance();
  virtual ~KxStDocumentManager();
  KxStDocumentManager(const KxStDocumentManager&) = delete;
  KxStDocumentManager& operator=(const KxStDocumentManager&) = delete;

  // --- nodes (null when not found) ---
  ZcDbObjectId rootModuleGeneral(ZcDbDatabase* db) const;
  ZcDbObjectId rootModuleCivil(ZcDbDatabase* db) const;
  ZcDbObjectId rootModuleAlignment(ZcDbDatabase* db) const;
  ZcDbObjectId rootCommon(ZcDbDatabase* db) const;
  ZcDbObjectId rootCurveEntity(ZcDbDatabase* db) const;
  ZcDbObjectId rootQuantityTakeoff(ZcDbDatabase* db) const;
  ZcDbObjectId rootCivilCommon(ZcDbDatabase* db) const;
  ZcDbObjectId rootAlignment(ZcDbDatabase* db) const;
  ZcDbObjectId rootProfile(ZcDbDatabase* db) const;
  ZcDbObjectId root(KxSt::DocumentType type, ZcDbDatabase* db) const;

  // --- creating and upgrading ---
  int createDatabase(ZcDbDatabase* db) const;
  int createModuleGeneral(ZcDbDatabase* db) const;
  int createModuleCivil(ZcDbDatabase* db) const;
  int createModuleAlignment(ZcDbDatabase* db) const;
  int fixDatabaseGeneral(ZcDbDatabase* db, const ZcDbObjectId& moduleRootId) const;
  int fixDatabaseCivil(ZcDbDatabase* db, const ZcDbObjectId& moduleRootId) const;
  int fixDatabaseAlignment(ZcDbDatabase* db, const ZcDbObjectId& moduleRootId) const;

  // --- schedules ---
  int getDocumentArray(KxSt::DocumentType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  int getDocumentArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  void updateDocuments(KxSt::DocumentType type, ZcDbDatabase* db) const;
  KxSt::DocumentType documentType(const ZcDbObjectId& id) const;
  int getDocumentArrayBySSGet(KxSt::DocumentType type, ZcDbObjectIdArray& ids) const;
  int isNameExist(KxSt::DocumentType type, const CString& name, ZcDbDatabase* db) const;
  CString nextName(KxSt::DocumentType type, const CString& name, ZcDbDatabase* db) const;
  void renameTableData(KxSt::DocumentType type, const CString& oldName, const CString& newName,
                       ZcDbDatabase* db) const;

private:
  KxStDocumentManager();
  int createModule(ZcDbDatabase* db, int module) const;
};

// The process-wide manager (made on the first call; never deleted by callers).
KxStDocumentManager* kxstDocumentManager();
