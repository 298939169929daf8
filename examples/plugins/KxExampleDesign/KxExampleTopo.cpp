// KXDEMOTOPO plays the product's outside modules of the topographic plan:
// in the current drawing it writes the dictionary "Topo" with three line
// rules (a fence with posts and gates, a dashed boundary, an edge drawn at
// an offset) and two conventional signs (a post and a gate), links the
// fence rule to a line type of its own, and writes the line settings
// record "Setting" of "Geoline"; then it has the module's cache read the
// drawing again.
//
// KXDEMOTOPOCHECK reports what the topographic-plan module finds: the rules
// and signs of its cache, the rule linked to a line type, the versions of
// its two style trees, its two settings objects and the line settings.
#include "KxExampleTopo.h"

#include "KxExampleSupport.h"

#include <CTpDataRule.h>
#include <CTpDataTrait.h>
#include <KxDbRule.h>
#include <KxDbSettingsGeneral.h>
#include <KxDbSettingsTopoplan.h>
#include <KxDbTrait.h>
#include <KxTcExports.h>
#include <KxTcObDataCache.h>

#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include <initializer_list>
#include <string>

namespace {

constexpr const wchar_t* kFenceLinetype = L"TOPO_FENCE";

using kxexample::Say;

ZcDbObjectId TopoSubDictionary(const ZcDbObjectId& parentId, const wchar_t* key) {
  ZcDbDictionary* parent = nullptr;
  if (zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (parent->getAt(key, id) != Zcad::eOk) {
    auto* dict = new ZcDbDictionary();
    if (parent->setAt(key, dict, id) == Zcad::eOk) dict->close();
    else delete dict;
  }
  parent->close();
  return id;
}

ZcDbObjectId TopoPut(const ZcDbObjectId& dictId, const wchar_t* key, ZcDbObject* object) {
  ZcDbDictionary* dict = nullptr;
  if (zcdbOpenObject(dict, dictId, ZcDb::kForWrite) != Zcad::eOk) {
    delete object;
    return ZcDbObjectId::kNull;
  }
  ZcDbObjectId id;
  if (dict->setAt(key, object, id) == Zcad::eOk) object->close();
  else delete object;
  dict->close();
  return id;
}

ZcArray<double> TopoNumbers(std::initializer_list<double> values) {
  ZcArray<double> out;
  for (double v : values) out.append(v);
  return out;
}

ZcDbObjectId TopoFenceLinetype(ZcDbDatabase* db) {
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (table->getAt(kFenceLinetype, id) != Zcad::eOk) {
    auto* record = new ZcDbLinetypeTableRecord();
    record->setName(kFenceLinetype);
    if (table->add(id, record) == Zcad::eOk) record->close();
    else delete record;
  }
  table->close();
  return id;
}

// A line of a view: offset, width, colour, then its pattern.
CTpDataRuleLine* TopoRuleLine(CTpDataRuleView* view, int index, double offset, double width, int color) {
  view->SetLineCount(index + 1);
  CTpDataRuleLine* line = view->GetLine(index);
  line->SetOffset(offset);
  line->SetWidth(width);
  line->SetColorIndex(color);
  return line;
}

void TopoAddElement(CTpDataRuleLine* line, CTpDataRuleSign* element) { line->AddSubObject(element); }

}  // namespace

void TopoCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  if (db == nullptr || app == nullptr) {
    Say(L"KXDEMOTOPO: no current drawing or no topographic-plan module.");
    return;
  }
  const ZcDbObjectId topo = TopoSubDictionary(db->namedObjectsDictionaryId(), L"Topo");
  const ZcDbObjectId rules = TopoSubDictionary(topo, L"Rule");
  const ZcDbObjectId signs = TopoSubDictionary(topo, L"Sign");
  if (rules.isNull() || signs.isNull()) {
    Say(L"KXDEMOTOPO: cannot make the dictionary Topo.");
    return;
  }

  // The signs: a post (a filled circle in a square) and a gate (two posts
  // and a bar, with its name as text).
  CTpDataTrait post;
  post.SetName(CString(L"Столб"));
  post.AddCommand(2, TopoNumbers({-0.5, -0.5, 0.5, 0.5}));
  post.AddCommand(6, TopoNumbers({1}));
  post.AddCommand(14, TopoNumbers({0, 0, 0.4}));
  const ZcDbObjectId postId = TopoPut(signs, L"Столб", new KxDbTrait(&post));
  CTpDataTrait gate;
  gate.SetName(CString(L"Ворота"));
  gate.AddCommand(3, TopoNumbers({0, 0, 1.5}));
  gate.AddCommand(8, TopoNumbers({1}));
  gate.AddCommand(10, TopoNumbers({-1, 0, 1, 0}));
  gate.AddCommand(14, TopoNumbers({-1, 0, 0.2}));
  gate.AddCommand(14, TopoNumbers({1, 0, 0.2}));
  CTpDataTraitTextStyle style{CString(L"txt.shx"), 0.8, 1.0, 0.0};
  CTpDataTraitText text{0.0, 0.6, CString(L"в"), 2};
  gate.AddCommand(22, &style);
  gate.AddCommand(20, &text);
  const ZcDbObjectId gateId = TopoPut(signs, L"Ворота", new KxDbTrait(&gate));

  // The fence: posts every 4 units between fillers on the axis; a second
  // view adds a thin line to the right.
  CTpDataRule fence;
  fence.SetName(CString(L"Забор"));
  auto* plan = new CTpDataRuleView();
  CTpDataRuleLine* axis = TopoRuleLine(plan, 0, 0.0, 0.18, 256);
  TopoAddElement(axis, new CTpDataRuleSign(2.0, 3));
  auto* postOnLine = new CTpDataRuleSign(CString(L"Столб"), 1.0, 0.0, 0.0, 0.0, 0);
  postOnLine->SetID(postId);
  TopoAddElement(axis, postOnLine);
  TopoAddElement(axis, new CTpDataRuleSign(2.0, 3));
  auto* gateOnLine = new CTpDataRuleSign(CString(L"Ворота"), 1.0, 0.0, 0.0, 0.0, 1);
  gateOnLine->SetID(gateId);
  TopoAddElement(axis, gateOnLine);
  fence.SetView(1, plan);
  auto* detailed = new CTpDataRuleView(*fence.GetView(1));
  TopoAddElement(TopoRuleLine(detailed, 1, -0.4, 0.0, 8), new CTpDataRuleSign(1.0, 1));
  fence.SetView(2, detailed);
  auto* fenceObject = new KxDbRule(&fence);
  fenceObject->setLinetypeId(TopoFenceLinetype(db));
  TopoPut(rules, L"Забор", fenceObject);

  // The boundary: dashes of 3 with gaps of 1.
  CTpDataRule boundary;
  boundary.SetName(CString(L"Граница"));
  auto* dashed = new CTpDataRuleView();
  CTpDataRuleLine* dashes = TopoRuleLine(dashed, 0, 0.0, 0.25, 1);
  TopoAddElement(dashes, new CTpDataRuleSign(3.0, 1));
  TopoAddElement(dashes, new CTpDataRuleSign(-1.0, 1));
  boundary.SetView(1, dashed);
  TopoPut(rules, L"Граница", new KxDbRule(&boundary));

  // The edge: a solid line 0.5 to the left, scaled to the polyline's width.
  CTpDataRule edge;
  edge.SetName(CString(L"Бровка"));
  auto* shifted = new CTpDataRuleView();
  shifted->SetOffsetRequest(1);
  TopoAddElement(TopoRuleLine(shifted, 0, 0.5, 0.35, 3), new CTpDataRuleSign(1.0, 3));
  edge.SetView(1, shifted);
  TopoPut(rules, L"Бровка", new KxDbRule(&edge));

  // The line settings: simplify by distance, at most 5000 elements.
  auto* setting = new ZcDbXrecord();
  resbuf* list = zcutBuildList(1, L"version", 90, 2, 1, L"bUseAngleMin", 90, 0, 1, L"dAngleMin", 40, 3.0, 1,
                               L"bUseDistMin", 90, 1, 1, L"dDistMin", 40, 2.5, 1, L"nCountSubObj", 90, 5000, 0);
  setting->setFromRbChain(list);
  zcutRelRb(list);
  TopoPut(TopoSubDictionary(db->namedObjectsDictionaryId(), L"Geoline"), L"Setting", setting);

  app->dataCache()->LoadData(db);
  Say(L"Wrote 3 line rules and 2 conventional signs under Topo, and the line settings under Geoline.");
}

void TopoCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  if (db == nullptr || app == nullptr) {
    Say(L"KXDEMOTOPOCHECK: no current drawing or no topographic-plan module.");
    return;
  }
  KxTcObDataCache* cache = app->dataCache();
  CStringArray names;
  cache->getRuleList(names, db);
  int views = 0, lines = 0, linked = 0, signs = 0;
  for (int i = 0; i < names.GetSize(); ++i) {
    ZcDbObjectId id, linetype;
    CTpDataRule* rule = nullptr;
    if (cache->getRuleID(names[i].GetString(), id, db) == 0 || cache->GetDataRule(rule, id, db) == 0) continue;
    views += rule->GetCountView();
    for (int v = 0; v < rule->GetCountView(); ++v) {
      const CTpDataRuleView* view = rule->GetViewByIndex(v);
      lines += view->GetCountLine();
      for (int l = 0; l < view->GetCountLine(); ++l) {
        const CTpDataRuleLine* line = view->GetLine(l);
        for (int e = 0; e < line->GetCountSubObject(); ++e) {
          CTpDataTrait* sign = nullptr;
          const CTpDataRuleSign* element = line->GetSubObject(e);
          if (element->GetType() == CTpDataRuleSign::kSign && cache->GetDataTrait(sign, element->GetID(), db) == 1)
            ++signs;
        }
      }
    }
    if (cache->getLineTypeIdByRuleId(linetype, id, db) != 0) ++linked;
  }
  KxTcStyleManager* styles = kxtcStyleManager();
  auto version = [](const ZcDbObjectId& id) {
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return std::wstring(L"missing");
    const long data = node->data();
    node->close();
    return std::to_wstring(data);
  };
  int settings = 0;
  KxDbSettingsGeneral* general = nullptr;
  if (zcdbOpenObject(general, styles->settingsGeneral(db), ZcDb::kForRead) == Zcad::eOk) {
    ++settings;
    general->close();
  }
  KxDbSettingsTopoplan* topoplan = nullptr;
  if (zcdbOpenObject(topoplan, styles->settingsTopoplan(db), ZcDb::kForRead) == Zcad::eOk) {
    ++settings;
    topoplan->close();
  }
  Say(L"Topographic plan: " + std::to_wstring(names.GetSize()) + L" line rules with " + std::to_wstring(views) +
      L" views and " + std::to_wstring(lines) + L" lines placing " + std::to_wstring(signs) +
      L" conventional signs, " + std::to_wstring(linked) + L" rule linked to a line type; style trees General " +
      version(styles->rootGeneral(db)) + L" and Topoplan " + version(styles->rootTopoplan(db)) + L", " +
      std::to_wstring(settings) + L" settings objects; lines simplified by distance " +
      (cache->isGraphOptimizeByDistance(db) != 0 ? L"on" : L"off") + L", at most " +
      std::to_wstring(cache->getMaxElements(db)) + L" elements.");
}
