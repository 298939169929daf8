// KxTcObDataCache: the module's per-drawing cache of line rules and
// conventional signs, so that drawing a topographic polyline never opens a
// rule or sign object: copies of every rule and sign of the drawing, the
// two-way link between rules and their line types, the simplification
// options of rule-driven lines (read from the "Geoline" record "Setting"),
// the line view of new polylines and the view state around switches
// between model and layout.
//
// One cache serves every open drawing with one entry per database; the
// application fills an entry at each drawing load (LoadData) and drops it
// at unload (UnLoadData). Without an entry every getter answers 0 (the view
// direction the Z axis) and every setter does nothing.
//
// Copies are added when a drawing is loaded and lazily when a rule or sign
// is first asked for; a copy is replaced only by a later AddData or
// LoadData for the same object, and stays when the object is changed or
// erased.
#pragma once

#include "CTpDataRule.h"
#include "CTpDataTrait.h"

#include <db/ObjectId.h>
#include <ge/Vector3d.h>
#include <mfc/CArray.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>

class KxDbRule;
class KxDbTrait;
class ZcDbDatabase;
class ZcDbObject;

class KxTcObDataCache {
public:
  struct tagPolylineParamOptions {
    int bUseAngleMin = 0;
    double dAngleMin = 2.0;  // degrees
    int bUseDistMin = 0;
    double dDistMin = 5.0;
    int nCountSubObj = 10000;
  };

  // Rules and signs by object id: the key is the id's slot pointer (an id
  // stays the same slot while its drawing lives, erased or not), the value
  // an owned copy.
  typedef CTypedPtrMap<CMapPtrToPtr, void*, CTpDataRule*> RuleCopyMap;
  typedef CTypedPtrMap<CMapPtrToPtr, void*, CTpDataTrait*> SignCopyMap;
  // Ids both ways, each kept as its 64-bit old-id value.
  typedef CMap<INT64, INT64, INT64, INT64> IdLinkMap;

  struct tagDocData {
    tagDocData();
    // Deletes the cached copies.
    ~tagDocData();
    tagDocData(const tagDocData&) = delete;
    tagDocData& operator=(const tagDocData&) = delete;

    ZcDbObjectId ruleDictionaryId;     // "Topo"/"Rule"
    ZcDbObjectId signDictionaryId;     // "Topo"/"Sign"
    ZcDbObjectId settingDictionaryId;  // "Geoline"
    RuleCopyMap rules;
    SignCopyMap signs;
    IdLinkMap ruleByLinetype;
    IdLinkMap linetypeByRule;
    int lineView = 1;
    int bUseAngleMin = 0;
    double dAngleMin = 2.0;  // degrees
    int bUseDistMin = 0;
    double dDistMin = 5.0;
    int nCountSubObj = 10000;
    int switchedLayout = 0;
    ZcGeVector3d lastViewDir = ZcGeVector3d::kZAxis;
  };

  KxTcObDataCache();
  virtual ~KxTcObDataCache();
  KxTcObDataCache(const KxTcObDataCache&) = delete;
  KxTcObDataCache& operator=(const KxTcObDataCache&) = delete;

  // Makes the entry (defaults) when missing and fills it from the drawing;
  // a second load refreshes what it finds and keeps the rest.
  void LoadData(ZcDbDatabase* db);
  void UnLoadData(ZcDbDatabase* db);

  // A copy of the object's rule or sign in the entry of its drawing
  // (replacing an earlier one); a rule is also linked to its line type.
  void AddData(const KxDbRule* rule);
  void AddData(const KxDbTrait* sign);

  // 1 and the cached copy (the cache keeps it: do not delete), opening and
  // caching the object once when it is not cached yet; 0 otherwise.
  int GetDataRule(CTpDataRule*& rule, const ZcDbObjectId& ruleId, const ZcDbDatabase* db) const;
  int GetDataTrait(CTpDataTrait*& sign, const ZcDbObjectId& signId, const ZcDbDatabase* db) const;

  // 1 and the linked id; 0 (the output untouched) when not linked.
  int getRuleIdByLinetypeId(ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId, const ZcDbDatabase* db) const;
  int getLineTypeIdByRuleId(ZcDbObjectId& linetypeId, const ZcDbObjectId& ruleId, const ZcDbDatabase* db) const;
  // Links a rule and a line type both ways: 124 without an entry,
  // eDuplicateKey when both are linked already, otherwise eOk; a former
  // partner of either keeps its own (stale) entry in the opposite map.
  Zcad::ErrorStatus setLinkRuleAndLinetype(const ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId,
                                           const ZcDbDatabase* db);
  int isLinetypeAssocWithRule(ZcDbObjectId linetypeId, const ZcDbDatabase* db) const;

  // Simplification of rule-driven lines.
  int isGraphOptimizeByAngle(ZcDbDatabase* db);
  void setGraphOptimizeByAngle(ZcDbDatabase* db, int use);
  // Degrees; radians reduced into [0, 2 pi) when `radians`.
  double getValueGraphOptimizeByAngle(ZcDbDatabase* db, bool radians);
  // A value in radians (when `radians`) is kept in degrees reduced into [0, 360).
  void setValueGraphOptimizeByAngle(ZcDbDatabase* db, const double& value, bool radians);
  int isGraphOptimizeByDistance(ZcDbDatabase* db);
  void setGraphOptimizeByDistance(ZcDbDatabase* db, int use);
  double getValueGraphOptimizeByDistance(ZcDbDatabase* db);
  void setValueGraphOptimizeByDistance(ZcDbDatabase* db, const double& value);
  int getMaxElements(ZcDbDatabase* db) const;
  // The five options of the working drawing.
  void getOptionsPolylineParam(tagPolylineParamOptions& options) const;
  void setOptionsPolylineParam(const tagPolylineParamOptions& options) const;

  // The line view (1..4) of the working drawing; other values are ignored.
  void setLineView(int view);
  int getLineView() const;

  // View state around switches between model and layout.
  int isSwitchedLayout(ZcDbDatabase* db) const;
  void setSwitchedLayout(ZcDbDatabase* db, int switched);
  ZcGeVector3d lastViewDir(ZcDbDatabase* db);
  void setLastViewDir(ZcDbDatabase* db, const ZcGeVector3d& direction);

  // The names of the cached rules of a drawing.
  void getRuleList(CStringArray& names, const ZcDbDatabase* db) const;
  // The first cached rule whose name equals `name` regardless of case.
  int getRuleID(const wchar_t* name, ZcDbObjectId& ruleId, const ZcDbDatabase* db) const;

private:
  // Status of setLinkRuleAndLinetype for a drawing without an entry (124).
  static constexpr Zcad::ErrorStatus kNoEntry = static_cast<Zcad::ErrorStatus>(124);

  tagDocData* entry(const ZcDbDatabase* db) const;
  // AddData, also for the lazy lookups.
  void addCopy(const KxDbRule* rule) const;
  void addCopy(const KxDbTrait* sign) const;
  static Zcad::ErrorStatus link(tagDocData& data, const ZcDbObjectId& ruleId, const ZcDbObjectId& linetypeId);
  void readSetting(tagDocData& data, const ZcDbObjectId& recordId);

  // Replaces the copy kept under `id` (deleting the former one).
  static void putRule(tagDocData& data, const ZcDbObjectId& id, const CTpDataRule& rule);
  static void putSign(tagDocData& data, const ZcDbObjectId& id, const CTpDataTrait& sign);

  // Owned entries by database.
  CMap<const ZcDbDatabase*, const ZcDbDatabase*, tagDocData*, tagDocData*> m_docs;
};
