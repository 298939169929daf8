// The drawing of topographic polylines by their rule: dashes along the
// offsets, signs between the vertices, the justification and width of the
// lines, the element limit, and the polyline's rule and line type.
#include "KxDb3dPolylineParam.h"
#include "KxDbPolylineParam.h"
#include "KxDbRule.h"
#include "KxDbTrait.h"
#include "KxSitePlanModelApp.h"
#include "KxTcObDataCache.h"
#include "KxTcRuleDrawing.h"

#include "SitePlanTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Dictionary.h>
#include <db/IdMapping.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Line.h>
#include <ed/CommandLine.h>
#include <ge/CompositeCurve3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Reaches the private drawing helpers of the topographic polyline.
class KxDb3dPolylineParamTesting {
public:
  static void GetData(const KxDb3dPolylineParam& pl, ZcGePoint3dArray& points, ZcGeDoubleArray& bulges) {
    pl.GetData(points, bulges);
  }
  static Zcad::ErrorStatus GetData(const KxDb3dPolylineParam& pl, ZcGeCompositeCurve3d& chain) {
    return pl.GetData(chain);
  }
  static Zcad::ErrorStatus GetDataOnPlane(const KxDb3dPolylineParam& pl, ZcGeCompositeCurve3d& chain,
                                          ZcGePlane& plane) {
    return pl.GetDataOnPlane(chain, plane);
  }
  static int DrawAuto(const KxDb3dPolylineParam& pl, ZcGiWorldDraw* mode) { return pl.DrawAuto(mode); }
};

namespace {

using Tp = KxDb3dPolylineParamTesting;

using RuleDrawing = tctest::ModuleFixture;

ZcDbObjectId RdAddRule(ZcDbDatabase* db, const wchar_t* key, const CTpDataRule& data) {
  auto* rule = new KxDbRule(&data);
  return tctest::AddEntry(
      tctest::SubDictionary(tctest::SubDictionary(db->namedObjectsDictionaryId(), L"Topo"), L"Rule"), key, rule);
}

ZcDbObjectId RdAddSign(ZcDbDatabase* db, const CTpDataTrait& data) {
  auto* sign = new KxDbTrait(&data);
  return tctest::AddEntry(
      tctest::SubDictionary(tctest::SubDictionary(db->namedObjectsDictionaryId(), L"Topo"), L"Sign"),
      data.GetName().GetString(), sign);
}

// A rule of one view whose lines have the given offsets, each repeating the
// given elements (lengths; 0 stands for the sign).
CTpDataRule RdRule(const std::vector<double>& offsets, const std::vector<double>& pattern,
                   const ZcDbObjectId& signId = ZcDbObjectId::kNull, int offsetRequest = 0) {
  CTpDataRule rule;
  rule.SetName(L"R");
  auto* view = new CTpDataRuleView();
  view->SetLineCount(static_cast<int>(offsets.size()));
  view->SetOffsetRequest(offsetRequest);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    CTpDataRuleLine* line = view->GetLine(static_cast<int>(i));
    line->SetOffset(offsets[i]);
    for (double length : pattern) {
      CTpDataRuleSign* el = length == 0.0 ? new CTpDataRuleSign(L"SG", 1.0, 0.0, 0.0, 0.0, 0)
                                          : new CTpDataRuleSign(length, CTpDataRuleSign::kSegment);
      el->SetID(signId);
      EXPECT_EQ(line->AddSubObject(el), 1);
    }
  }
  rule.SetView(1, view);
  return rule;
}

KxTcRuleDrawInput RdInput(ZcDbDatabase* db, const ZcDbObjectId& rule, const std::vector<ZcGePoint3d>& points,
                          const std::vector<double>& bulges = {}) {
  KxTcRuleDrawInput in;
  static ZcDbLine owner;
  in.entity = &owner;
  in.db = db;
  in.ruleId = rule;
  kxtcChainFromVertices(points, bulges.empty() ? std::vector<double>(points.size(), 0.0) : bulges, false, in.chain);
  return in;
}

double RdDrawnLength(const KxTcRuleLineLayout& line) {
  double sum = 0.0;
  for (const KxGeImpCurve& dash : line.dashes) sum += dash.length();
  return sum;
}

TEST_F(RuleDrawing, PatternsFlowAcrossVerticesAndSumToTheLength) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const std::vector<ZcGePoint3d> pts = {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}};
  struct Case {
    std::vector<double> pattern;
    double indent;
    double drawn;
  };
  // 18 units: solid; 5 drawn and 1 gap three times; the same after a gap
  // indent of 2 (16 left: 5+5 and 4 of the third dash).
  const Case cases[] = {{{}, 0.0, 18.0}, {{5, -1}, 0.0, 15.0}, {{5, -1}, -2.0, 14.0}, {{1, -1}, 0.0, 9.0}};
  for (const Case& c : cases) {
    CTpDataRule data = RdRule({0.0}, c.pattern);
    data.GetView(1)->GetLine(0)->SetIndent(c.indent);
    const ZcDbObjectId rule = RdAddRule(db, L"P", data);
    std::vector<KxTcRuleLineLayout> lines;
    int dashes = 0;
    ASSERT_EQ(kxtcLayOutRule(RdInput(db, rule, pts), lines, dashes), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(RdDrawnLength(lines[0]), c.drawn, 1e-9) << c.pattern.size() << " " << c.indent;
    ZcDbDictionary* dict = nullptr;
    ASSERT_EQ(zcdbOpenObject(dict, tctest::SubDictionary(tctest::SubDictionary(db->namedObjectsDictionaryId(),
                                                                                L"Topo"),
                                                          L"Rule"),
                             ZcDb::kForWrite),
              Zcad::eOk);
    dict->remove(L"P");
    dict->close();
  }
  // An arc piece: the dashes of an offset line keep their parameters, so
  // their lengths go with the radius.
  const ZcDbObjectId rule = RdAddRule(db, L"A", RdRule({-1.0}, {}));
  std::vector<KxTcRuleLineLayout> lines;
  int dashes = 0;
  ASSERT_EQ(kxtcLayOutRule(RdInput(db, rule, {{0, 0, 0}, {4, 0, 0}}, {1.0, 0.0}), lines, dashes), 1);
  // A half circle of radius 2 (clockwise seen from the bulge's side: its
  // left is outside), offset 1 to the right: radius 3 or 1.
  const double len = RdDrawnLength(lines[0]);
  EXPECT_TRUE(std::abs(len - 3.0 * 3.14159265358979) < 1e-6 || std::abs(len - 3.14159265358979) < 1e-6) << len;
}

// A filler takes up what the fixed elements leave of each piece, so every
// piece begins the pattern afresh; a piece too short for the fixed elements
// is drawn or left blank whole by the filler's direction.
TEST_F(RuleDrawing, FillersStretchThePatternOverEachPiece) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  struct Case {
    const char* what;
    std::vector<double> fixed;  // segment lengths before the filler
    double filler;
    std::vector<ZcGePoint3d> pts;
    std::vector<ZcGePoint3d> dashStarts;
    double drawn;
  };
  const Case cases[] = {
      {"dash, gap, blank filler", {2, -1}, -1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {{0, 0, 0}, {10, 0, 0}}, 4.0},
      {"too long: drawn whole", {3}, 1, {{0, 0, 0}, {2, 0, 0}, {2, 10, 0}}, {{0, 0, 0}, {2, 0, 0}}, 12.0},
      {"too long: blank whole", {-3}, -1, {{0, 0, 0}, {2, 0, 0}, {2, 10, 0}}, {}, 0.0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTpDataRule data = RdRule({0.0}, c.fixed);
    auto* filler = new CTpDataRuleSign(c.filler, CTpDataRuleSign::kFiller);
    ASSERT_EQ(data.GetView(1)->GetLine(0)->AddSubObject(filler), 1);
    const ZcDbObjectId rule = RdAddRule(db, (L"F" + std::to_wstring(n++)).c_str(), data);
    std::vector<KxTcRuleLineLayout> lines;
    int dashes = 0;
    ASSERT_EQ(kxtcLayOutRule(RdInput(db, rule, c.pts), lines, dashes), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(RdDrawnLength(lines[0]), c.drawn, 1e-9);
    ASSERT_EQ(lines[0].dashes.size(), c.dashStarts.size());
    for (std::size_t i = 0; i < c.dashStarts.size(); ++i) {
      const KxGeImpCurve& dash = lines[0].dashes[i];
      EXPECT_TRUE(dash.pointAt(dash.lo).isEqualTo(c.dashStarts[i])) << i;
    }
  }
}

// Dashes take their line's colour index, or the polyline's colour for index
// 0; signs always take the polyline's colour and are left out while the host
// drags.
TEST_F(RuleDrawing, DashColoursSignColoursAndDragging) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  CTpDataTrait sign;
  sign.SetName(L"SC");
  ZcArray<double> box;
  for (double v : {-0.5, -0.5, 0.5, 0.5}) box.append(v);
  ASSERT_EQ(sign.AddCommand(2, box), 1);
  ZcArray<double> stroke;
  for (double v : {-0.5, 0.0, 0.5, 0.0}) stroke.append(v);
  ASSERT_EQ(sign.AddCommand(10, stroke), 1);
  const ZcDbObjectId signId = RdAddSign(db, sign);
  CTpDataRule data = RdRule({0.0, 2.0}, {1.7, 0.0}, signId);
  data.GetView(1)->GetLine(1)->SetColorIndex(5);
  const ZcDbObjectId rule = RdAddRule(db, L"C", data);
  KxTcRuleDrawInput in = RdInput(db, rule, {{0, 0, 0}, {9, 0, 0}, {9, 6, 0}});
  ZcDbLine owner;
  owner.setColorIndex(3);
  in.entity = &owner;
  for (const bool dragging : {false, true}) {
    SCOPED_TRACE(dragging ? "dragging" : "still");
    kxp::RecordingDraw rec;
    rec.setDragging(dragging);
    ASSERT_EQ(kxtcDrawByRule(in, &rec), 1);
    int dashes[2] = {0, 0};  // in the polyline's colour, in the line's
    int signs = 0;
    for (const kxp::RecordedCall& call : rec.calls()) {
      if (call.kind != kxp::GiCall::Draw || call.depth != 0) continue;
      const int color = call.traits.color.colorIndex();
      if (call.modelToWorld.isEqualTo(ZcGeMatrix3d::kIdentity)) {
        EXPECT_TRUE(color == 3 || color == 5) << color;
        ++dashes[color == 5 ? 1 : 0];
      } else {
        EXPECT_EQ(color, 3);  // a sign: the polyline's colour
        ++signs;
      }
    }
    EXPECT_GT(dashes[0], 0);
    EXPECT_GT(dashes[1], 0);
    if (dragging) {
      EXPECT_EQ(signs, 0);
    } else {
      EXPECT_GT(signs, 0);
    }
  }
}

TEST_F(RuleDrawing, SignsStandBetweenTheVerticesClearOfTheBorder) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  CTpDataTrait sign;
  sign.SetName(L"SG");
  ZcArray<double> box;
  for (double v : {-0.5, -0.5, 0.5, 0.5}) box.append(v);
  ASSERT_EQ(sign.AddCommand(2, box), 1);
  ZcArray<double> stroke;
  for (double v : {-0.5, 0.0, 0.5, 0.0}) stroke.append(v);
  ASSERT_EQ(sign.AddCommand(10, stroke), 1);
  const ZcDbObjectId signId = RdAddSign(db, sign);
  const ZcDbObjectId rule = RdAddRule(db, L"S", RdRule({0.0}, {1.7, 0.0}, signId));
  const std::vector<ZcGePoint3d> pts = {{0, 0, 0}, {3.1, 0, 0}, {3.1, 2.2, 0}, {9, 2.2, 0}};
  std::vector<KxTcRuleLineLayout> lines;
  int dashes = 0;
  ASSERT_EQ(kxtcLayOutRule(RdInput(db, rule, pts), lines, dashes), 1);
  ASSERT_FALSE(lines[0].signs.empty());
  const double border = 0.1;  // the view's vertex border, plinegen on
  for (const KxTcPlacedSign& s : lines[0].signs) {
    // The piece the sign stands on, and its distance from both vertices.
    bool inside = false;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const ZcGeVector3d along = pts[i + 1] - pts[i];
      const double t = (s.position - pts[i]).dotProduct(along.normal());
      const double off = (s.position - pts[i] - along.normal() * t).length();
      if (off > 1e-9 || t < -1e-9 || t > along.length() + 1e-9) continue;
      EXPECT_GE(t - 0.5, border - 1e-9);
      EXPECT_LE(t + 0.5 + border, along.length() + 1e-9);
      inside = true;
    }
    EXPECT_TRUE(inside);
  }
  // A sign that is missing from the drawing: the rule does not draw.
  const ZcDbObjectId lost = RdAddRule(db, L"L", RdRule({0.0}, {1.0, 0.0}, ZcDbObjectId::kNull));
  EXPECT_EQ(kxtcLayOutRule(RdInput(db, lost, pts), lines, dashes), 0);
}

// The chain lies in the polyline plane's own coordinates, where the signs
// are drawn with the Z axis as their normal: a sign stands along its line
// when its direction angle is the line's direction in those coordinates,
// whatever the polyline's normal (an angle taken about the world normal
// would turn it off the line).
TEST_F(RuleDrawing, SignsStandAlongTheLineOnATiltedPolyline) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  CTpDataTrait sign;
  sign.SetName(L"SG");
  const ZcDbObjectId signId = RdAddSign(db, sign);
  const ZcDbObjectId rule = RdAddRule(db, L"T", RdRule({0.0}, {1.0, 0.0}, signId));
  for (const ZcGeVector3d& normal :
       {ZcGeVector3d(0, 0, 1), ZcGeVector3d(0, 0, -1), ZcGeVector3d(0, 1, 1).normal(), ZcGeVector3d(1, 0, 1).normal()}) {
    for (const ZcGePoint3d& end : {ZcGePoint3d(0, 10, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(6, 8, 0)}) {
      KxTcRuleDrawInput in = RdInput(db, rule, {{0, 0, 0}, end});
      in.normal = normal;
      std::vector<KxTcRuleLineLayout> lines;
      int dashes = 0;
      ASSERT_EQ(kxtcLayOutRule(in, lines, dashes), 1);
      ASSERT_FALSE(lines[0].signs.empty());
      const double along = std::atan2(end.y, end.x);
      for (const KxTcPlacedSign& placed : lines[0].signs) {
        EXPECT_NEAR(std::remainder(placed.directionAngle - along, 2.0 * M_PI), 0.0, 1e-9)
            << normal.x << "," << normal.y << "," << normal.z << " to " << end.x << "," << end.y;
      }
    }
  }
}

TEST_F(RuleDrawing, JustificationAndUserWidthMoveTheLines) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId rule = RdAddRule(db, L"J", RdRule({1.0, -3.0}, {}));
  const ZcDbObjectId wide = RdAddRule(db, L"W", RdRule({1.0, -3.0}, {}, ZcDbObjectId::kNull, 1));
  struct Case {
    ZcDbObjectId rule;
    int justification;
    double userWidth;
    double first, second;  // the lines' offsets (y of a line along +x)
  };
  const Case cases[] = {
      {rule, 0, 0.0, 1.0, -3.0}, {rule, 1, 0.0, 0.0, -4.0}, {rule, 2, 0.0, 2.0, -2.0},
      {rule, 3, 0.0, 4.0, 0.0},  {rule, 7, 0.0, 1.0, -3.0},
      {wide, 0, 8.0, 2.0, -6.0},  // width 8 over the view's 4
      {wide, 0, 0.0, 0.25, -0.75},  // no width given: 1 over 4
  };
  for (const Case& c : cases) {
    KxTcRuleDrawInput in = RdInput(db, c.rule, {{0, 0, 0}, {10, 0, 0}});
    in.justification = c.justification;
    in.userWidth = c.userWidth;
    std::vector<KxTcRuleLineLayout> lines;
    int dashes = 0;
    ASSERT_EQ(kxtcLayOutRule(in, lines, dashes), 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].dashes[0].pointAt(0.5).y, c.first, 1e-9) << c.justification;
    EXPECT_NEAR(lines[1].dashes[0].pointAt(0.5).y, c.second, 1e-9) << c.justification;
  }
}

TEST_F(RuleDrawing, PolylinesDrawByTheirRuleOrPlainly) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxTcObDataCache* cache = kxtcGetObjectApp()->dataCache();
  const ZcDbObjectId rule = RdAddRule(db, L"D", RdRule({0.5, -0.5}, {2.0, -1.0}));
  ZcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db->getLinetypeTable(linetypes, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbLinetypeTableRecord();
  record->setName(L"RULE_D");
  ZcDbObjectId linetype;
  ASSERT_EQ(linetypes->add(linetype, record), Zcad::eOk);
  record->close();
  linetypes->close();
  ASSERT_EQ(cache->setLinkRuleAndLinetype(rule, linetype, db), Zcad::eOk);

  auto* pl = new KxDb3dPolylineParam();
  pl->addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl->addVertexAt(1, ZcGePoint3d(20, 0, 0));
  pl->addVertexAt(2, ZcGePoint3d(20, 10, 0));
  pl->setRuleId(rule);
  EXPECT_EQ(pl->linetypeId(), linetype);  // the rule's line type comes with it
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, pl);

  KxDb3dPolylineParam* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  rec.setRegenType(kZcGiStandardDisplay);
  ASSERT_TRUE(open->worldDraw(&rec));
  const int drawn = rec.count(kxp::GiCall::Draw);
  EXPECT_GT(drawn, 2);  // dashes of both lines, not one plain polyline
  EXPECT_EQ(rec.count(kxp::GiCall::PushModelTransform), 1);

  // Above the drawing's element limit: the plain polyline.
  KxTcObDataCache::tagPolylineParamOptions options;
  cache->getOptionsPolylineParam(options);
  options.nCountSubObj = 3;
  cache->setOptionsPolylineParam(options);
  EXPECT_EQ(Tp::DrawAuto(*open, &rec), 0);
  options.nCountSubObj = 10000;
  cache->setOptionsPolylineParam(options);

  // The listing names the rule.
  std::wstring listed;
  kxp::CommandLineSink old = kxp::SetCommandLineSink([&](const std::wstring& t) { listed += t; });
  open->list();
  kxp::SetCommandLineSink(old);
  EXPECT_NE(listed.find(L"Правило:"), std::wstring::npos);
  EXPECT_NE(listed.find(L"  R"), std::wstring::npos);
  open->close();

  // With the switch off the line type stays; with it on, an ordinary line
  // type drops the rule.
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(open->setLinetype(db->continuousLinetype()), Zcad::eNotApplicable);
  // No copies with the switch off: the polyline is left out, without an error.
  {
    ZcDbIdMapping map;
    ZcDbObject* cloned = open;
    EXPECT_EQ(open->deepClone(nullptr, cloned, map), Zcad::eOk);
    EXPECT_EQ(cloned, nullptr);
    cloned = open;
    EXPECT_EQ(open->wblockClone(nullptr, cloned, map), Zcad::eOk);
    EXPECT_EQ(cloned, nullptr);
  }
  EXPECT_EQ(open->getRuleId(), rule);
  kxtcGetObjectApp()->setObjectEnable(1);
  EXPECT_EQ(open->setLinetype(db->continuousLinetype()), Zcad::eOk);
  EXPECT_TRUE(open->getRuleId().isNull());
  EXPECT_EQ(open->setLinetype(L"RULE_D"), Zcad::eOk);
  EXPECT_EQ(open->getRuleId(), rule);
  kxtcGetObjectApp()->setObjectEnable(0);
  // An ordinary line type: no rule, the plain polyline.
  kxtcGetObjectApp()->setObjectEnable(1);
  open->setLinetype(db->continuousLinetype());
  kxtcGetObjectApp()->setObjectEnable(0);
  open->close();
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(open->getRuleId().isNull());
  rec.clear();
  open->worldDraw(&rec);
  EXPECT_EQ(rec.count(kxp::GiCall::PushModelTransform), 0);  // plain: Continuous has no rule
  EXPECT_TRUE(open->getRuleId().isNull());
  open->close();
  // The rule's line type without a rule: the first draw (opened for read)
  // finds the rule, keeps it and draws by it.
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
  open->ZcDbEntity::setLinetype(linetype);
  EXPECT_TRUE(open->getRuleId().isNull());
  open->close();
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForRead), Zcad::eOk);
  rec.clear();
  EXPECT_TRUE(open->worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::PushModelTransform), 1);
  EXPECT_EQ(open->getRuleId(), rule);
  open->close();

  // Listing a polyline without a rule.
  KxDb3dPolylineParam loose;
  listed.clear();
  old = kxp::SetCommandLineSink([&](const std::wstring& t) { listed += t; });
  loose.list();
  kxp::SetCommandLineSink(old);
  EXPECT_NE(listed.find(L"\nПараметры тополинии:\n"), std::wstring::npos);
  EXPECT_NE(listed.find(L"\n        Нормаль:  X= 0.0000        Y= 0.0000        Z= 1.0000      "), std::wstring::npos);
  EXPECT_NE(listed.find(L"\n        Правило:  неопределено"), std::wstring::npos);

  // The legacy listing: the rule's name or "unknown", and the view.
  {
    KxDbPolylineParam lost;
    lost.setGraphView(3);
    listed.clear();
    old = kxp::SetCommandLineSink([&](const std::wstring& t) { listed += t; });
    lost.list();
    kxp::SetCommandLineSink(old);
    EXPECT_NE(listed.find(L"\n\tRule name:\tunknown"), std::wstring::npos);
    EXPECT_NE(listed.find(L"\n\tRule type:\t3"), std::wstring::npos);
  }

  // A legacy polyline without a rule breaks up as a plain polyline.
  KxDbPolylineParam legacy;
  legacy.addVertexAt(0, ZcGePoint2d(0, 0));
  legacy.addVertexAt(1, ZcGePoint2d(1, 0));
  legacy.addVertexAt(2, ZcGePoint2d(1, 1));
  ZcDbVoidPtrArray pieces;
  EXPECT_EQ(legacy.explode(pieces), Zcad::eOk);
  EXPECT_EQ(pieces.length(), 2);
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZcDbEntity*>(pieces[i]);
  // In a drawing, with its rule: the dashes its drawing shows. A pattern of
  // 1 drawn and 1 blank over 8 units gives the dashes [0,1], [2,3], [4,5]
  // and [6,7], in the polyline's colour.
  {
    const ZcDbObjectId dashed = RdAddRule(db, L"E", RdRule({0.0}, {1.0, -1.0}));
    auto* resident = new KxDbPolylineParam();
    resident->addVertexAt(0, ZcGePoint2d(0, 0));
    resident->addVertexAt(1, ZcGePoint2d(8, 0));
    resident->setColorIndex(3);
    resident->setRuleId(dashed);
    const ZcDbObjectId residentId = kxp::testing::AppendToModelSpace(db, resident);
    KxDbPolylineParam* openLegacy = nullptr;
    ASSERT_EQ(zcdbOpenObject(openLegacy, residentId, ZcDb::kForRead), Zcad::eOk);
    pieces.removeAll();
    EXPECT_EQ(openLegacy->explode(pieces), Zcad::eOk);
    openLegacy->close();
    ASSERT_EQ(pieces.length(), 4);
    for (int i = 0; i < pieces.length(); ++i) {
      auto* piece = static_cast<ZcDbEntity*>(pieces[i]);
      auto* curve = ZcDbCurve::cast(piece);
      ASSERT_NE(curve, nullptr) << i;
      ZcGePoint3d start, end;
      ASSERT_EQ(curve->getStartPoint(start), Zcad::eOk);
      ASSERT_EQ(curve->getEndPoint(end), Zcad::eOk);
      EXPECT_NEAR(start.x, 2.0 * i, 1e-9) << i;
      EXPECT_NEAR(end.x, 2.0 * i + 1.0, 1e-9) << i;
      EXPECT_EQ(piece->colorIndex(), 3) << i;
    }
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZcDbEntity*>(pieces[i]);
  }
  // Filed with a rule the cache knows whose view asks for a width: the
  // width and the justification are written (DWG flags 1, DXF 140 and 280)
  // and read back.
  {
    const ZcDbObjectId widthRule = RdAddRule(db, L"W", RdRule({0.5, -0.5}, {1.0}, ZcDbObjectId::kNull, 1));
    auto* wide = new KxDbPolylineParam();
    wide->addVertexAt(0, ZcGePoint2d(0, 0));
    wide->addVertexAt(1, ZcGePoint2d(8, 0));
    wide->setRuleId(widthRule);
    wide->setUserWidth(2.5);
    ASSERT_EQ(wide->setJustification(KxDbPolylineParam::kCentre), Zcad::eOk);
    const ZcDbObjectId wideId = kxp::testing::AppendToModelSpace(db, wide);
    KxDbPolylineParam* openWide = nullptr;
    ASSERT_EQ(zcdbOpenObject(openWide, wideId, ZcDb::kForRead), Zcad::eOk);
    const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(*openWide, ZcDb::kFileFiler, db);
    kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, db);
    ASSERT_EQ(openWide->dxfOutFields(&dxf), Zcad::eOk);
    openWide->close();
    KxDbPolylineParam back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kFileFiler, db), Zcad::eOk);
    EXPECT_DOUBLE_EQ(back.getUserWidth(), 2.5);
    EXPECT_EQ(back.getJustification(), KxDbPolylineParam::kCentre);
    std::vector<int> codes;
    for (const kxp::DxfItem& item : dxf.items()) codes.push_back(item.code);
    ASSERT_GE(codes.size(), 6u);
    EXPECT_EQ(std::vector<int>(codes.end() - 6, codes.end()), (std::vector<int>{70, 330, 2, 170, 140, 280}));
    dxf.rewind();
    KxDbPolylineParam fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Zcad::eOk);
    EXPECT_EQ(fromDxf.getRuleId(), widthRule);
    EXPECT_DOUBLE_EQ(fromDxf.getUserWidth(), 2.5);
    EXPECT_EQ(fromDxf.getJustification(), KxDbPolylineParam::kCentre);
  }
}

}  // namespace

namespace {

TEST(TopographicPolylineSnap, TheSegmentIsTheOneNearestThePickPoint) {
  KxDb3dPolylineParam pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl.addVertexAt(1, ZcGePoint3d(10, 0, 0));
  pl.addVertexAt(2, ZcGePoint3d(10, 10, 0));
  // Whatever marker the host gives (the rule's drawn pieces carry their
  // own), the midpoint snapped is that of the segment picked.
  for (Adesk::GsMarker marker : {0, 1, 99}) {
    ZcGePoint3dArray snaps;
    ZcDbIntArray ids;
    ASSERT_EQ(pl.getOsnapPoints(ZcDb::kOsModeMid, marker, ZcGePoint3d(10.2, 6, 0), ZcGePoint3d::kOrigin,
                                ZcGeMatrix3d::kIdentity, snaps, ids),
              Zcad::eOk);
    bool found = false;
    for (int i = 0; i < snaps.length(); ++i) found = found || snaps[i].isEqualTo(ZcGePoint3d(10, 5, 0));
    EXPECT_TRUE(found) << marker;
  }
}

}  // namespace

namespace {

TEST(TopographicPolylineModels, PlainFormsCarryTheExtendedData) {
  KxDb3dPolylineParam pl;
  ZcDbVoidPtrArray out;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 1));
  EXPECT_FALSE(pl.model2d(out));  // one vertex: no 2D form
  pl.addVertexAt(1, ZcGePoint3d(4, 0, 2));
  resbuf* xdata = zcutBuildList(1001, L"KX_MODEL", 1000, L"kept", 0);
  ASSERT_EQ(pl.setXData(xdata), Zcad::eOk);
  zcutRelRb(xdata);
  for (int dims : {2, 3}) {
    out.removeAll();
    ASSERT_TRUE(dims == 2 ? pl.model2d(out) : pl.model3d(out)) << dims;
    ASSERT_EQ(out.length(), 1);
    auto* entity = static_cast<ZcDbEntity*>(out[0]);
    resbuf* copied = entity->xData(L"KX_MODEL");
    EXPECT_NE(copied, nullptr) << dims;
    zcutRelRb(copied);
    delete entity;
  }
}

}  // namespace

namespace {

// A topographic polyline with options other than the defaults, and the plain
// 3D polyline of the same vertices.
void TcCurveVertices(KxDb3dPolyline& pl) {
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 1));
  pl.addVertexAt(1, ZcGePoint3d(10, 0, 2));
  pl.addVertexAt(2, ZcGePoint3d(10, 10, 4));
  pl.addVertexAt(3, ZcGePoint3d(20, 10, 4));
}

void TcCurveOptions(KxDb3dPolylineParam& pl) {
  TcCurveVertices(pl);
  pl.setGraphView(3);
  pl.setUserWidth(1.5);
  ASSERT_EQ(pl.setJustification(KxDb3dPolylineParam::kCentre), Zcad::eOk);
}

// The classes are those of the loaded module.
using TopographicPolylineCurves = tctest::ModuleFixture;

void TcFree(ZcDbVoidPtrArray& curves) {
  for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbObject*>(curves[i]);
  curves.removeAll();
}

TEST_F(TopographicPolylineCurves, ResultsAreTopographicPolylinesWithTheSameOptions) {
  KxDb3dPolylineParam topo;
  TcCurveOptions(topo);
  KxDb3dPolyline plain(1.0, 0.0);
  TcCurveVertices(plain);
  ZcGeDoubleArray params;
  params.append(0.5);
  params.append(2.25);
  ZcGePoint3dArray points;
  points.append(ZcGePoint3d(10, 5, 3));
  const ZcGePlane xy(ZcGePoint3d(0, 0, 7), ZcGeVector3d::kZAxis);
  using Op = std::function<Zcad::ErrorStatus(const KxDb3dPolyline&, ZcDbVoidPtrArray&)>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"offset", [](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) { return c.getOffsetCurves(1.0, out); }},
      {"offset by normal",
       [](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) {
         return c.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kZAxis, 1.0, out);
       }},
      {"split by parameters",
       [&](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) { return c.getSplitCurves(params, out); }},
      {"split by points",
       [&](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) { return c.getSplitCurves(points, out); }},
      {"orthogonal projection",
       [&](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) {
         ZcDbCurve* projected = nullptr;
         const Zcad::ErrorStatus es = c.getOrthoProjectedCurve(xy, projected);
         if (projected != nullptr) out.append(projected);
         return es;
       }},
      {"projection",
       [&](const KxDb3dPolyline& c, ZcDbVoidPtrArray& out) {
         ZcDbCurve* projected = nullptr;
         const Zcad::ErrorStatus es = c.getProjectedCurve(xy, ZcGeVector3d(0, 1, 1), projected);
         if (projected != nullptr) out.append(projected);
         return es;
       }},
  };
  // The plain 3D polyline's answer is the oracle: the same status and
  // pieces, where each 3D polyline piece comes as a topographic polyline
  // that keeps the view, width and justification.
  for (const auto& [name, op] : ops) {
    ZcDbVoidPtrArray expected, got;
    const Zcad::ErrorStatus plainStatus = op(plain, expected);
    EXPECT_EQ(op(topo, got), plainStatus) << name;
    ASSERT_EQ(got.length(), expected.length()) << name;
    for (int i = 0; i < got.length(); ++i) {
      auto* want = static_cast<ZcDbCurve*>(expected[i]);
      auto* have = static_cast<ZcDbCurve*>(got[i]);
      double wantEnd = 0.0, haveEnd = 0.0;
      ZcGePoint3d wantStart, haveStart;
      want->getEndParam(wantEnd);
      have->getEndParam(haveEnd);
      want->getStartPoint(wantStart);
      have->getStartPoint(haveStart);
      EXPECT_DOUBLE_EQ(haveEnd, wantEnd) << name << " " << i;
      EXPECT_TRUE(haveStart.isEqualTo(wantStart)) << name << " " << i;
      if (KxDb3dPolyline::cast(want) == nullptr) {
        EXPECT_EQ(have->isA(), want->isA()) << name << " " << i;
        continue;
      }
      const KxDb3dPolylineParam* piece = KxDb3dPolylineParam::cast(have);
      ASSERT_NE(piece, nullptr) << name << " " << i;
      EXPECT_EQ(piece->getGraphView(), 3) << name;
      EXPECT_DOUBLE_EQ(piece->getUserWidth(), 1.5) << name;
      EXPECT_EQ(piece->getJustification(), KxDb3dPolylineParam::kCentre) << name;
    }
    TcFree(expected);
    TcFree(got);
  }
}

TEST_F(TopographicPolylineCurves, GripsMoveAsOnThePlainPolylineAndKeepTheOptions) {
  KxDb3dPolylineParam topo;
  TcCurveOptions(topo);
  KxDb3dPolyline plain(1.0, 0.0);
  TcCurveVertices(plain);
  ZcDbIntArray grips;
  grips.append(1);
  grips.append(3);
  const ZcGeVector3d offset(2, -3, 0);
  ASSERT_EQ(plain.moveGripPointsAt(grips, offset), Zcad::eOk);
  ASSERT_EQ(topo.moveGripPointsAt(grips, offset), Zcad::eOk);
  ASSERT_EQ(topo.numVerts(), plain.numVerts());
  bool moved = false;
  for (int i = 0; i < topo.numVerts(); ++i) {
    ZcGePoint3d a, b;
    topo.getPointAt(i, a);
    plain.getPointAt(i, b);
    EXPECT_TRUE(a.isEqualTo(b)) << i;
    ZcGePoint3d before;
    KxDb3dPolyline untouched(1.0, 0.0);
    TcCurveVertices(untouched);
    untouched.getPointAt(i, before);
    moved = moved || !a.isEqualTo(before);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(topo.getGraphView(), 3);
  EXPECT_EQ(topo.getJustification(), KxDb3dPolylineParam::kCentre);
}

TEST_F(TopographicPolylineCurves, SourceDataOfOpenAndClosedPolylines) {
  // Two straights climbing, then an arc (bulge 1: a half circle on the
  // chord from (20, 10) to (20, 0)) and, when closed, the way back.
  KxDb3dPolylineParam pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl.addVertexAt(1, ZcGePoint3d(10, 0, 0));
  pl.addVertexAt(2, ZcGePoint3d(20, 10, 0));
  pl.addVertexAt(3, ZcGePoint3d(20, 0, 0));
  pl.setBulgeAt(2, 1.0);
  const double straights = 10.0 + std::sqrt(200.0);
  const double halfCircle = M_PI * 5.0;
  struct Case {
    bool closed;
    int points;
    int bulges;
    int curves;
    double length;
  };
  for (const Case& c : {Case{false, 4, 3, 3, straights + halfCircle},
                        Case{true, 5, 4, 4, straights + halfCircle + 20.0}}) {
    pl.setClosed(c.closed);
    ZcGePoint3dArray points;
    ZcGeDoubleArray bulges;
    Tp::GetData(pl, points, bulges);
    ASSERT_EQ(points.length(), c.points) << c.closed;
    ASSERT_EQ(bulges.length(), c.bulges) << c.closed;
    EXPECT_TRUE(points[c.points - 1].isEqualTo(c.closed ? ZcGePoint3d(0, 0, 0) : ZcGePoint3d(20, 0, 0)));
    EXPECT_DOUBLE_EQ(bulges[2], 1.0);
    ZcGeCompositeCurve3d chain;
    ASSERT_EQ(Tp::GetData(pl, chain), Zcad::eOk);
    ZcGeVoidPointerArray curves;
    chain.getCurveList(curves);
    EXPECT_EQ(curves.length(), c.curves) << c.closed;
    ZcGeInterval range;
    ZcGePoint3d start, end;
    chain.getInterval(range, start, end);
    EXPECT_NEAR(chain.length(), c.length, 1e-9) << c.closed;
    EXPECT_TRUE(end.isEqualTo(points[c.points - 1])) << c.closed;
  }
  // Elevations run along the straights.
  KxDb3dPolylineParam climbing;
  climbing.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  climbing.addVertexAt(1, ZcGePoint3d(3, 0, 4));
  ZcGeCompositeCurve3d chain;
  ASSERT_EQ(Tp::GetData(climbing, chain), Zcad::eOk);
  EXPECT_NEAR(chain.length(), 5.0, 1e-12);
  KxDb3dPolylineParam single;
  single.addVertexAt(0, ZcGePoint3d(1, 1, 1));
  EXPECT_EQ(Tp::GetData(single, chain), Zcad::eInvalidInput);
  ZcGePlane plane;
  EXPECT_EQ(Tp::GetDataOnPlane(single, chain, plane), Zcad::eInvalidInput);
}

TEST_F(TopographicPolylineCurves, ChainOnThePlaneKeepsEverySegmentByItsKind) {
  // A straight, a vertical straight (a point on the plane), a coincident
  // pair of vertices and a half circle: every one is a piece of the chain
  // on the plane, the lines even without length, all with z 0.
  KxDb3dPolylineParam pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl.addVertexAt(1, ZcGePoint3d(10, 0, 0));
  pl.addVertexAt(2, ZcGePoint3d(10, 0, 5));
  pl.addVertexAt(3, ZcGePoint3d(10, 0, 5));
  pl.addVertexAt(4, ZcGePoint3d(20, 0, 5));
  pl.setBulgeAt(3, 1.0);
  ASSERT_EQ(pl.segType(2), KxDb3dPolyline::kCoincident);
  ZcGeCompositeCurve3d chain;
  ZcGePlane plane;
  ASSERT_EQ(Tp::GetDataOnPlane(pl, chain, plane), Zcad::eOk);
  ZcGeVoidPointerArray curves;
  chain.getCurveList(curves);
  ASSERT_EQ(curves.length(), 4);
  const double lengths[] = {10.0, 0.0, 0.0, M_PI * 5.0};
  for (int i = 0; i < 4; ++i) {
    const auto* curve = static_cast<const ZcGeCurve3d*>(curves[i]);
    EXPECT_EQ(curve->type(), i < 3 ? ZcGe::kLineSeg3d : ZcGe::kCircArc3d) << i;
    ZcGeInterval range;
    ZcGePoint3d start, end;
    curve->getInterval(range, start, end);
    EXPECT_NEAR(curve->length(range.lowerBound(), range.upperBound()), lengths[i], 1e-9) << i;
    EXPECT_EQ(start.z, 0.0) << i;
    EXPECT_EQ(end.z, 0.0) << i;
  }
  // Closed, the way back is a piece too.
  pl.setClosed(true);
  ASSERT_EQ(Tp::GetDataOnPlane(pl, chain, plane), Zcad::eOk);
  chain.getCurveList(curves);
  EXPECT_EQ(curves.length(), 5);
}

// An arc whose chord runs along the polyline's normal projects to a point
// of the plane: it has no arc there. Built from that point and the bulge
// it would have no radius, and the arc made in its place would be a whole
// circle about the plane's origin that the polyline does not have. The
// chain keeps only the line, from (10, 0, 0) to (10, 5, 0) seen along X.
TEST_F(TopographicPolylineCurves, AnArcSeenEdgeOnLeavesNoPieceOnThePlane) {
  KxDb3dPolylineParam pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl.addVertexAt(1, ZcGePoint3d(10, 0, 0));
  pl.addVertexAt(2, ZcGePoint3d(10, 5, 0));
  pl.setBulgeAt(0, 1.0);
  ASSERT_EQ(pl.segType(0), KxDb3dPolyline::kArc);
  ASSERT_EQ(pl.setNormal(ZcGeVector3d(1, 0, 0)), Zcad::eOk);
  ZcGeCompositeCurve3d chain;
  ZcGePlane plane;
  ASSERT_EQ(Tp::GetDataOnPlane(pl, chain, plane), Zcad::eOk);
  ZcGeVoidPointerArray curves;
  chain.getCurveList(curves);
  ASSERT_EQ(curves.length(), 1);
  const auto* line = static_cast<const ZcGeCurve3d*>(curves[0]);
  EXPECT_EQ(line->type(), ZcGe::kLineSeg3d);
  ZcGeInterval range;
  ZcGePoint3d start, end;
  line->getInterval(range, start, end);
  EXPECT_NEAR(start.distanceTo(end), 5.0, 1e-9);
}

}  // namespace
