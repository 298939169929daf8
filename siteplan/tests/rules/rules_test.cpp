// Line rules and conventional signs: the records' own behaviour, their
// copies, and their filing in DWG (every stored version, from records built
// field by field) and in DXF, with damaged records refused cleanly.
#include "CTpDataRule.h"
#include "CTpDataTrait.h"
#include "KxDbRule.h"
#include "KxDbTrait.h"

#include "SitePlanTestSupport.h"

#include <db/Database.h>
#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

// Reaches the commands of a sign, which only the sign drawing reads.
class CTpDataTraitTesting {
public:
  static const CTpDataTraitCmd* Command(const CTpDataTrait& sign, int index) { return sign.GetCommand(index); }
};

namespace {

const CTpDataTraitCmd* Cmd(const CTpDataTrait& sign, int index) { return CTpDataTraitTesting::Command(sign, index); }

// A record as it files in DWG: two records are the same when they file the
// same bytes (the line colour included).
template <class T>
std::vector<std::uint8_t> Rec(const T& record) {
  kxp::MemoryDwgFiler f;
  EXPECT_EQ(record.dwgOutFields(&f), Zcad::eOk);
  return f.buffer();
}

ZcArray<double> Numbers(std::initializer_list<double> values) {
  ZcArray<double> out;
  for (double v : values) out.append(v);
  return out;
}

// A sign with a command of every code the add operations take.
CTpDataTrait FullSign() {
  CTpDataTrait sign;
  EXPECT_EQ(sign.SetName(CString(L"Столб")), 1);
  const struct {
    int code;
    std::initializer_list<double> numbers;
  } commands[] = {
      {1, {0.5, 0.25}},   {2, {-1, -1, 1, 1}}, {5, {1}},        {6, {1}},
      {7, {0.35}},        {8, {3}},            {9, {0, 0}},     {10, {0, 0, 1, 0, 1, 1}},
      {11, {2, 2}},       {12, {0, 0, 1, 0, 1, 1, 0, 1}},       {13, {1, 1}},
      {14, {0, 0, 0.5}},  {15, {1}},           {16, {0, 0, 1, 0, 3.14}}, {17, {1, 2, 3}},
      {18, {1, 2, 3, 4, 5, 6}},                {19, {1, 2, 3, 4}},       {21, {7}},
  };
  for (const auto& c : commands) EXPECT_EQ(sign.AddCommand(c.code, Numbers(c.numbers)), 1) << c.code;
  CTpDataTraitText text{0.1, -0.2, CString(L"ЛЭП"), 4};
  CTpDataTraitTextStyle style{CString(L"txt.shx"), 2.5, 0.8, 0.1};
  int upright = 1;
  EXPECT_EQ(sign.AddCommand(22, &style), 1);
  EXPECT_EQ(sign.AddCommand(20, &text), 1);
  EXPECT_EQ(sign.AddCommand(23, &upright), 1);
  return sign;
}

// A fence: posts and fillers on the axis, a dashed line to the right; a
// second view of three lines.
CTpDataRule FenceRule(const ZcDbObjectId& signId = ZcDbObjectId::kNull) {
  CTpDataRule rule;
  EXPECT_EQ(rule.SetName(CString(L"Забор")), 1);
  auto* view = new CTpDataRuleView();
  view->SetLineCount(2);
  view->SetVertexBorder(0.2);
  view->SetOffsetRequest(1);
  CTpDataRuleLine* axis = view->GetLine(0);
  axis->SetWidth(0.3);
  axis->SetIndent(1.0);
  axis->SetColorIndex(3);
  CTpDataRuleSign* element = new CTpDataRuleSign(2.0, 1);
  EXPECT_EQ(axis->AddSubObject(element), 1);
  element = new CTpDataRuleSign(-0.5, 1);
  EXPECT_EQ(axis->AddSubObject(element), 1);
  element = new CTpDataRuleSign(CString(L"Столб"), 1.5, 0.1, 0.2, -0.3, 1);
  element->SetID(signId);
  EXPECT_EQ(axis->AddSubObject(element), 1);
  element = new CTpDataRuleSign(1.25, 3);
  EXPECT_EQ(axis->AddSubObject(element), 1);
  CTpDataRuleLine* edge = view->GetLine(1);
  edge->SetOffset(-0.75);
  edge->SetColorIndex(256);
  element = new CTpDataRuleSign(1.0, 1);
  EXPECT_EQ(edge->AddSubObject(element), 1);
  EXPECT_EQ(rule.SetView(1, view), 1);
  auto* second = new CTpDataRuleView();
  second->SetLineCount(3);
  second->GetLine(2)->SetOffset(1.5);
  second->SetPlinegen(0);
  EXPECT_EQ(rule.SetView(3, second), 1);
  return rule;
}

TEST(Rules, ViewsLinesElementsAndWidths) {
  CTpDataRuleView view;
  ASSERT_EQ(view.GetCountLine(), 1);  // one zero line
  EXPECT_EQ(Rec(*view.GetLine(0)), Rec(CTpDataRuleLine()));
  EXPECT_EQ(view.GetPlinegen(), 1);
  EXPECT_EQ(view.GetVertexBorder(), 0.1);
  double w = 7.0;
  view.GetLine(0)->SetOffset(-2.0);
  EXPECT_FALSE(view.getWidthLeft(w));
  EXPECT_EQ(w, 0.0);
  EXPECT_FALSE(view.getWidthRight(w));
  EXPECT_EQ(view.width(), 2.0);  // one line: its magnitude
  view.SetLineCount(3);
  view.SetLineCount(1);  // never removes
  ASSERT_EQ(view.GetCountLine(), 3);
  view.GetLine(1)->SetOffset(0.5);
  view.GetLine(2)->SetOffset(1.5);
  EXPECT_TRUE(view.getWidthLeft(w));
  EXPECT_EQ(w, 1.5);
  EXPECT_TRUE(view.getWidthRight(w));
  EXPECT_EQ(w, 2.0);
  EXPECT_EQ(view.width(), 3.5);
  EXPECT_EQ(view.GetLine(3), nullptr);
  EXPECT_EQ(view.GetLine(-1), nullptr);
  view.SetPlinegen(2);  // only 1 means on
  EXPECT_EQ(view.GetPlinegen(), 0);

  CTpDataRuleLine line;
  line.SetWidth(0.4);
  line.SetWidth(-1.0);
  EXPECT_EQ(line.GetWidth(), 0.4);
  CTpDataRuleSign* none = nullptr;
  EXPECT_EQ(line.AddSubObject(none), 0);
  CTpDataRuleSign* nameless = new CTpDataRuleSign(CString(), 1.0, 0, 0, 0, 0);
  CTpDataRuleSign* flat = new CTpDataRuleSign(CString(L"Столб"), 0.0, 0, 0, 0, 0);
  EXPECT_EQ(line.AddSubObject(nameless), 0);
  EXPECT_EQ(line.AddSubObject(flat), 0);
  delete nameless;
  delete flat;
  EXPECT_EQ(line.GetCountSubObject(), 0);
  EXPECT_EQ(line.GetSubObject(0), nullptr);

  CTpDataRule rule;
  EXPECT_EQ(rule.SetName(CString()), 0);
  EXPECT_EQ(rule.SetName(CString(L"a|b")), 0);
  EXPECT_EQ(rule.GetName(), CString());
  CTpDataRuleView* first = new CTpDataRuleView();
  CTpDataRuleView* again = new CTpDataRuleView();
  CTpDataRuleView* outside = new CTpDataRuleView();
  CTpDataRuleView* missing = nullptr;
  EXPECT_EQ(rule.SetView(2, first), 1);
  EXPECT_EQ(first->GetView(), 2);
  EXPECT_EQ(rule.SetView(2, again), 1);  // the first one is deleted
  EXPECT_EQ(rule.GetCountView(), 1);
  EXPECT_EQ(rule.GetView(2), again);
  EXPECT_EQ(rule.SetView(9, outside), 0);
  EXPECT_EQ(rule.SetView(0, outside), 0);
  delete outside;
  EXPECT_EQ(rule.SetView(1, missing), 0);
  EXPECT_EQ(rule.GetViewByIndex(0), again);
  EXPECT_EQ(rule.GetViewByIndex(1), nullptr);
  EXPECT_EQ(rule.GetViewByIndex(-1), nullptr);
}

TEST(Signs, CommandsFromNumbersFollowTheTableOfCounts) {
  struct Case {
    int code;
    std::initializer_list<double> numbers;
    int accepted;
    int valueType;  // of the command made; 0: no command
  };
  const Case cases[] = {
      {1, {1, 2}, 1, 9},          {1, {1}, 0, 0},           {2, {0, 0, 2, 3}, 1, 0}, {2, {0, 0, 2}, 0, 0},
      {3, {1, 2, 3}, 1, 0},       {3, {1, 2}, 0, 0},        {4, {}, 1, 0},           {4, {1}, 0, 0},
      {5, {}, 1, 9},              {5, {1, 2, 3}, 0, 0},     {6, {0.5}, 1, 2},        {6, {2}, 0, 0},
      {6, {-1}, 0, 0},            {6, {1e20}, 0, 0},        {6, {1.9}, 1, 2},        {7, {}, 1, 8},            {7, {-0.1}, 0, 0},       {7, {NAN}, 0, 0},
      {8, {}, 1, 5},              {8, {257}, 0, 0},         {8, {-1}, 0, 0},         {8, {256.9}, 1, 5},
      {9, {1, 2}, 1, 9},          {10, {1, 2, 3}, 0, 0},    {10, {1, 2}, 0, 0},      {10, {1, 2, 3, 4}, 1, 9},
      {11, {1, 2}, 1, 9},         {12, {1, 2}, 0, 0},       {13, {1, 2, 3}, 0, 0},   {14, {1, 2, 3}, 1, 9},
      {15, {1}, 1, 9},            {16, {1, 2, 3, 4, 5}, 1, 9}, {16, {1, 2, 3, 4}, 0, 0}, {17, {1, 2, 3}, 1, 9},
      {18, {1, 2, 3, 4, 5, 6}, 1, 9}, {19, {1, 2, 3, 4}, 1, 9}, {21, {1}, 1, 9},
      // Texts, text styles and the upright switch take records.
      {20, {1, 2, 3}, 0, 0},      {22, {}, 0, 0},           {23, {1}, 0, 0},         {0, {}, 0, 0},
      {24, {}, 0, 0},
  };
  for (const Case& c : cases) {
    CTpDataTrait sign;
    const CTpDataTrait before = sign;
    EXPECT_EQ(sign.AddCommand(c.code, Numbers(c.numbers)), c.accepted) << c.code;
    if (c.accepted == 0) {
      EXPECT_EQ(Rec(sign), Rec(before)) << c.code;  // refused: unchanged
      continue;
    }
    EXPECT_EQ(sign.GetCountCommand(), c.valueType != 0 ? 1 : 0) << c.code;
    if (c.valueType != 0) {
      EXPECT_EQ(Cmd(sign, 0)->m_code, c.code);
      EXPECT_EQ(Cmd(sign, 0)->m_valueType, c.valueType) << c.code;
    }
  }
  // Values stored: the flag truncated, the colour's default, the width's default.
  CTpDataTrait sign;
  sign.AddCommand(6, Numbers({0.5}));
  sign.AddCommand(8, Numbers({}));
  sign.AddCommand(7, Numbers({}));
  sign.AddCommand(10, Numbers({1, 2, 3, 4}));
  EXPECT_EQ(Cmd(sign, 0)->m_value.byte, 0);
  EXPECT_EQ(Cmd(sign, 1)->m_value.uint16, 256);
  EXPECT_EQ(Cmd(sign, 2)->m_value.real, 0.0);
  EXPECT_EQ(*Cmd(sign, 3)->m_value.doubles, Numbers({1, 2, 3, 4}));
  EXPECT_EQ(Cmd(sign, 4), nullptr);

  // Borders and origin.
  CTpDataTrait border;
  EXPECT_EQ(border.GetBorderType(), 1);
  EXPECT_EQ(border.getBoundLeftBottom(), ZcGePoint2d(-0.5, -0.5));
  EXPECT_EQ(border.getBoundRightTop(), ZcGePoint2d(0.5, 0.5));
  border.AddCommand(3, Numbers({1, 2, 0.5}));
  EXPECT_EQ(border.GetBorderType(), 2);
  EXPECT_EQ(border.getBoundLeftBottom(), ZcGePoint2d(0.5, 2.5));
  EXPECT_EQ(border.getBoundRightTop(), ZcGePoint2d(1.5, 1.5));
  border.AddCommand(4, Numbers({}));
  EXPECT_EQ(border.GetBorderType(), 4);
  EXPECT_EQ(border.getBoundLeftBottom(), ZcGePoint2d(0, 0));
  border.AddCommand(1, Numbers({3, 4}));
  EXPECT_EQ(border.GetOrigin(), ZcGePoint2d(3, 4));
  EXPECT_EQ(border.GetCountCommand(), 1);  // the origin is also a command
  EXPECT_EQ(border.SetName(CString(L"a|b")), 0);
  EXPECT_EQ(border.IsValidData(), 0);
}

TEST(Signs, CommandsFromRecords) {
  CTpDataTrait sign;
  CTpDataTraitText text{1.0, 2.0, CString(L"Т"), 2};
  CTpDataTraitTextStyle style{CString(L"simplex.shx"), 3.0, 0.7, 0.2};
  int on = 1, other = 2;
  EXPECT_EQ(sign.AddCommand(20, &text), 1);
  EXPECT_EQ(sign.AddCommand(22, &style), 1);
  EXPECT_EQ(sign.AddCommand(23, &on), 1);
  EXPECT_EQ(sign.AddCommand(23, &other), 0);
  EXPECT_EQ(sign.AddCommand(9, &on), 0);
  EXPECT_EQ(sign.AddCommand(20, static_cast<void*>(nullptr)), 0);
  ASSERT_EQ(sign.GetCountCommand(), 3);
  ASSERT_EQ(Cmd(sign, 0)->m_valueType, 11);
  const CTpDataTraitText& at = *Cmd(sign, 0)->m_value.textAt;
  EXPECT_EQ(at.x, 1.0);
  EXPECT_EQ(at.y, 2.0);
  EXPECT_EQ(at.text, CString(L"Т"));
  EXPECT_EQ(at.alignment, 2);
  ASSERT_EQ(Cmd(sign, 1)->m_valueType, 12);
  const CTpDataTraitTextStyle& st = *Cmd(sign, 1)->m_value.textStyle;
  EXPECT_EQ(st.fontFileName, CString(L"simplex.shx"));
  EXPECT_EQ(st.height, 3.0);
  EXPECT_EQ(st.widthFactor, 0.7);
  EXPECT_EQ(st.obliquingAngle, 0.2);
  EXPECT_EQ(Cmd(sign, 2)->m_valueType, 2);
  EXPECT_EQ(Cmd(sign, 2)->m_value.byte, 1);
  text.text = L"changed";  // the command keeps its own copy
  EXPECT_EQ(Cmd(sign, 0)->m_value.textAt->text, CString(L"Т"));
}

TEST(Signs, CommandsReadBackWithTheCodeAndValueTypeFiled) {
  // Codes the sign drawing does not know and value types without payload
  // are kept as filed, in both formats.
  struct Case {
    std::uint8_t code;
    std::uint8_t valueType;
  };
  for (const Case& c : {Case{0, 3}, Case{24, 8}, Case{255, 255}, Case{9, 13}}) {
    kxp::MemoryDwgFiler f;
    f.writeUInt8(c.code);
    f.writeUInt8(c.valueType);
    if (c.valueType == 3) f.writeUInt8(7);
    if (c.valueType == 8) f.writeDouble(2.5);
    f.rewind();
    CTpDataTraitCmd command;
    ASSERT_EQ(command.dwgInFields(&f), Zcad::eOk) << int(c.code);
    EXPECT_EQ(command.m_code, c.code);
    EXPECT_EQ(command.m_valueType, c.valueType);
    if (c.valueType == 3) {
      EXPECT_EQ(command.m_value.byte, 7);
    }
    if (c.valueType == 8) {
      EXPECT_EQ(command.m_value.real, 2.5);
    }
    kxp::ResbufDxfFiler dxf;
    ASSERT_EQ(command.dxfOutFields(&dxf), Zcad::eOk);
    dxf.rewind();
    CTpDataTraitCmd back;
    ASSERT_EQ(back.dxfInFields(&dxf), Zcad::eOk) << int(c.code);
    EXPECT_EQ(Rec(back), Rec(command));
  }
}

TEST(Rules, LineRecordsReadOnlyWhileARuleObjectIsRead) {
  // Outside the read of a rule object no version is published and a line
  // reads nothing.
  ASSERT_EQ(KxDbRule::kFilerVersionNumber, 0xFFFFFFFFu);
  kxp::MemoryDwgFiler f;
  f.writeDouble(1.0), f.writeDouble(2.0), f.writeDouble(3.0), f.writeInt32(5), f.writeInt16(0);
  f.rewind();
  CTpDataRuleLine line;
  EXPECT_EQ(line.dwgInFields(&f), Zcad::eOk);
  EXPECT_EQ(Rec(line), Rec(CTpDataRuleLine()));
  double first = 0.0;
  ASSERT_EQ(f.readDouble(&first), Zcad::eOk);
  EXPECT_EQ(first, 1.0);  // nothing was taken from the filer
}

TEST(Rules, DeepCopiesEqualTheirSources) {
  const CTpDataRule rule = FenceRule();
  CTpDataRule copy(rule);
  EXPECT_EQ(Rec(copy), Rec(rule));
  CTpDataRule assigned;
  assigned = rule;
  EXPECT_EQ(Rec(assigned), Rec(rule));
  assigned = assigned;
  EXPECT_EQ(Rec(assigned), Rec(rule));
  // Deep: changing the copy leaves the source.
  copy.GetView(1)->GetLine(0)->GetSubObject(2)->SetID(ZcDbObjectId::kNull);
  copy.GetView(1)->GetLine(0)->SetColorIndex(9);
  EXPECT_EQ(rule.GetView(1)->GetLine(0)->GetColorIndex(), 3);
  EXPECT_NE(Rec(copy), Rec(rule));

  const CTpDataTrait sign = FullSign();
  CTpDataTrait signCopy(sign);
  EXPECT_EQ(Rec(signCopy), Rec(sign));
  CTpDataTrait signAssigned;
  signAssigned = sign;
  EXPECT_EQ(Rec(signAssigned), Rec(sign));
  signCopy.AddCommand(9, Numbers({5, 5}));
  EXPECT_EQ(sign.GetCountCommand() + 1, signCopy.GetCountCommand());

  const KxDbRule ruleObject(&rule);
  EXPECT_EQ(Rec(ruleObject.rule()), Rec(rule));
  EXPECT_TRUE(ruleObject.linetypeId().isNull());
  const KxDbTrait signObject(&sign);
  EXPECT_EQ(Rec(signObject.sign()), Rec(sign));
  EXPECT_EQ(Rec(KxDbRule(nullptr).rule()), Rec(CTpDataRule()));
}

// --- DWG ---

// A rule object's record as the stored version has it, written field by
// field: one view (number 2, plinegen and offset request, border 0.25) of
// one line with a segment and a sign.
std::vector<std::uint8_t> RuleRecord(int version, const ZcDbObjectId& linetype, ZcDbDatabase* db) {
  KxDbRule probe;
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  probe.ZcDbObject::dwgOutFields(&f);
  f.writeUInt16(static_cast<std::uint16_t>(version));
  f.writeString(CString(L"Бровка"));
  f.writeInt16(1);
  f.writeInt16(2);
  f.writeUInt8(3);
  f.writeDouble(0.25);
  f.writeInt16(1);
  f.writeDouble(-0.5);  // offset, width, indent
  f.writeDouble(0.2);
  f.writeDouble(1.5);
  if (version == 5) f.writeInt32(4);
  f.writeInt16(2);
  f.writeInt16(1);
  f.writeDouble(3.0);
  f.writeInt16(2);
  f.writeString(CString(L"Столб"));
  f.writeDouble(2.0);
  f.writeDouble(0.5);
  f.writeDouble(0.1);
  f.writeDouble(-0.1);
  f.writeBool(true);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  if (version >= 4) f.writeHardPointerId(linetype);
  return f.buffer();
}

ZcDbObjectId Continuous(ZcDbDatabase& db) {
  ZcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(db.getLinetypeTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId id;
  EXPECT_EQ(table->getAt(L"Continuous", id), Zcad::eOk);
  table->close();
  return id;
}

TEST(RuleObjects, EveryStoredVersionReads) {
  ZcDbDatabase db(true);
  const ZcDbObjectId linetype = Continuous(db);
  for (int version = 1; version <= 5; ++version) {
    KxDbRule rule;
    ASSERT_EQ(kxp::testing::readBytesInto(rule, RuleRecord(version, linetype, &db), ZcDb::kCopyFiler, &db),
              Zcad::eOk)
        << version;
    EXPECT_EQ(KxDbRule::kFilerVersionNumber, 0xFFFFFFFFu);  // published only while reading
    const CTpDataRule& r = rule.rule();
    EXPECT_EQ(r.GetName(), CString(L"Бровка"));
    ASSERT_EQ(r.GetCountView(), 1);
    const CTpDataRuleView* view = r.GetView(2);
    ASSERT_NE(view, nullptr) << version;
    EXPECT_EQ(view->GetPlinegen(), 1);
    EXPECT_EQ(view->GetOffsetRequest(), 1);
    EXPECT_EQ(view->GetVertexBorder(), 0.25);
    ASSERT_EQ(view->GetCountLine(), 1);  // the zero line of a new view is gone
    const CTpDataRuleLine* line = view->GetLine(0);
    EXPECT_EQ(line->GetOffset(), -0.5);
    EXPECT_EQ(line->GetWidth(), 0.2);
    EXPECT_EQ(line->GetIndent(), 1.5);
    EXPECT_EQ(line->GetColorIndex(), version == 5 ? 4 : 0) << version;
    ASSERT_EQ(line->GetCountSubObject(), 2);
    EXPECT_EQ(Rec(*line->GetSubObject(0)), Rec(CTpDataRuleSign(3.0, 1)));
    EXPECT_EQ(Rec(*line->GetSubObject(1)), Rec(CTpDataRuleSign(CString(L"Столб"), 2.0, 0.5, 0.1, -0.1, 1)));
    EXPECT_EQ(rule.linetypeId(), version >= 4 ? linetype : ZcDbObjectId::kNull) << version;
    // Written back it is a record of the current version, read back the same.
    KxDbRule again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, tctest::Filed(rule, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(Rec(again.rule()), Rec(rule.rule()));
    EXPECT_EQ(again.linetypeId(), rule.linetypeId());
  }
  // Version 0 and newer versions are refused; the object stays as it was.
  KxDbRule kept(nullptr);
  const CTpDataRule fence = FenceRule();
  kept.setRule(fence);
  const std::vector<std::uint8_t> before = tctest::Filed(kept, &db);
  for (int version : {0, 6, 300})
    EXPECT_EQ(kxp::testing::readBytesInto(kept, RuleRecord(version, linetype, &db), ZcDb::kCopyFiler, &db),
              Zcad::eMakeMeProxy)
        << version;
  EXPECT_EQ(tctest::Filed(kept, &db), before);
  EXPECT_EQ(Rec(kept.rule()), Rec(fence));
}

TEST(RuleObjects, CurrentRecordKeepsColoursAndIdsAndTheWblockOwner) {
  ZcDbDatabase db(true);
  KxDbTrait* post = new KxDbTrait();
  ZcDbObjectId postId;
  ASSERT_EQ(db.addZcDbObject(postId, post), Zcad::eOk);
  post->close();
  KxDbRule source;
  source.setRule(FenceRule(postId));
  source.setLinetypeId(Continuous(db));
  KxDbRule back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, tctest::Filed(source, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(Rec(back.rule()), Rec(source.rule()));
  EXPECT_EQ(back.rule().GetView(1)->GetLine(0)->GetColorIndex(), 3);
  EXPECT_EQ(back.rule().GetView(1)->GetLine(0)->GetSubObject(2)->GetID(), postId);
  EXPECT_EQ(back.linetypeId(), source.linetypeId());

  // A wblock clone's record carries the owner, which the reader skips.
  kxp::MemoryDwgFiler out(ZcDb::kWblockCloneFiler, &db);
  ASSERT_EQ(source.dwgOutFields(&out), Zcad::eOk);
  kxp::MemoryDwgFiler copy(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(source.dwgOutFields(&copy), Zcad::eOk);
  EXPECT_GT(out.buffer().size(), copy.buffer().size());
  out.rewind();
  KxDbRule cloned;
  ASSERT_EQ(cloned.dwgInFields(&out), Zcad::eOk);
  EXPECT_EQ(Rec(cloned.rule()), Rec(source.rule()));
}

// A sign object's record as the stored version has it.
std::vector<std::uint8_t> SignRecord(int version) {
  KxDbTrait probe;
  kxp::MemoryDwgFiler f;
  probe.ZcDbObject::dwgOutFields(&f);
  f.writeUInt16(static_cast<std::uint16_t>(version));
  if (version < 2) return f.buffer();
  f.writeString(CString(L"Колодец"));
  f.writePoint2d(ZcGePoint2d(0.1, 0.2));
  f.writeUInt8(2);  // circle
  f.writePoint2d(ZcGePoint2d(1, 1));
  f.writeDouble(0.75);
  f.writePoint2d(ZcGePoint2d(-2, -2));
  f.writePoint2d(ZcGePoint2d(2, 2));
  f.writeInt16(6);
  // Value types only files carry: a byte, Int16, Int32 and UInt32 with all
  // 32 bits, a text; then a circle as numbers.
  f.writeUInt8(5), f.writeUInt8(3), f.writeUInt8(200);
  f.writeUInt8(15), f.writeUInt8(4), f.writeInt16(-1234);
  f.writeUInt8(17), f.writeUInt8(6), f.writeInt32(-2000000000);
  f.writeUInt8(18), f.writeUInt8(7), f.writeUInt32(0xFEDCBA98u);
  f.writeUInt8(21), f.writeUInt8(10), f.writeString(CString(L"подпись"));
  f.writeUInt8(14), f.writeUInt8(9), f.writeUInt32(3), f.writeDouble(0), f.writeDouble(0), f.writeDouble(0.5);
  return f.buffer();
}

TEST(SignObjects, EveryStoredVersionReads) {
  for (int version = 0; version <= 4; ++version) {
    KxDbTrait sign;
    ASSERT_EQ(kxp::testing::readBytesInto(sign, SignRecord(version)), Zcad::eOk) << version;
    if (version < 2) {
      EXPECT_EQ(Rec(sign.sign()), Rec(CTpDataTrait())) << version;  // nothing stored: the default sign
      continue;
    }
    const CTpDataTrait& s = sign.sign();
    EXPECT_EQ(s.GetName(), CString(L"Колодец"));
    EXPECT_EQ(s.GetBorderType(), 2);
    EXPECT_EQ(s.getBoundLeftBottom(), ZcGePoint2d(0.25, 1.75));
    ASSERT_EQ(s.GetCountCommand(), 6);
    EXPECT_EQ(Cmd(s, 0)->m_value.byte, 200);
    EXPECT_EQ(Cmd(s, 1)->m_value.int16, -1234);
    EXPECT_EQ(Cmd(s, 2)->m_value.int32, -2000000000);
    EXPECT_EQ(Cmd(s, 3)->m_value.uint32, 0xFEDCBA98u);
    EXPECT_EQ(*Cmd(s, 4)->m_value.text, CString(L"подпись"));
    EXPECT_EQ(*Cmd(s, 5)->m_value.doubles, Numbers({0, 0, 0.5}));
    KxDbTrait again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, tctest::Filed(sign)), Zcad::eOk);
    EXPECT_EQ(Rec(again.sign()), Rec(s));
    // The same through DXF: 32-bit values in group 90 keep every bit. DXF
    // files only the border of the sign's border type, so the unused
    // rectangle of a circle-bordered sign comes back as the default one.
    kxp::ResbufDxfFiler dxf;
    ASSERT_EQ(s.dxfOutFields(&dxf), Zcad::eOk);
    dxf.rewind();
    CTpDataTrait fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Zcad::eOk);
    ZcGePoint2d first, second;
    fromDxf.GetBorder(first, second);
    EXPECT_EQ(first, ZcGePoint2d(-0.5, -0.5));
    EXPECT_EQ(second, ZcGePoint2d(0.5, 0.5));
    EXPECT_EQ(fromDxf.getBoundLeftBottom(), s.getBoundLeftBottom());
    EXPECT_EQ(fromDxf.GetOrigin(), s.GetOrigin());
    ASSERT_EQ(fromDxf.GetCountCommand(), s.GetCountCommand());
    for (int i = 0; i < s.GetCountCommand(); ++i) EXPECT_EQ(Rec(*Cmd(fromDxf, i)), Rec(*Cmd(s, i))) << i;
  }
  KxDbTrait kept(nullptr);
  const CTpDataTrait full = FullSign();
  kept.setSign(full);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, SignRecord(5)), Zcad::eMakeMeProxy);
  EXPECT_EQ(Rec(kept.sign()), Rec(full));
  // Border type 4 (no border) stays 4 in DWG.
  CTpDataTrait none;
  none.AddCommand(4, Numbers({}));
  KxDbTrait noBorder(&none);
  KxDbTrait back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, tctest::Filed(noBorder)), Zcad::eOk);
  EXPECT_EQ(back.sign().GetBorderType(), 4);
}

// --- DXF ---

std::vector<int> Codes(const kxp::ResbufDxfFiler& f) {
  std::vector<int> codes;
  for (const kxp::DxfItem& item : f.items()) codes.push_back(item.code);
  return codes;
}

TEST(RuleRecords, DxfGroupLayouts) {
  // One view of one line with a segment and a sign.
  CTpDataRule rule;
  rule.SetName(CString(L"Бровка"));
  auto* view = new CTpDataRuleView();
  CTpDataRuleSign* segment = new CTpDataRuleSign(3.0, 1);
  CTpDataRuleSign* sign = new CTpDataRuleSign(CString(L"Столб"), 2.0, 0.5, 0.1, -0.1, 1);
  view->GetLine(0)->AddSubObject(segment);
  view->GetLine(0)->AddSubObject(sign);
  view->GetLine(0)->SetColorIndex(5);
  rule.SetView(4, view);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(rule.dxfOutFields(&out), Zcad::eOk);
  const std::vector<int> expected = {1,  280, 280, 90, 40, 70, 40, 40, 40, 70, 70,
                                     40, 70,  1,   40, 40, 40, 40, 70, 340};
  EXPECT_EQ(Codes(out), expected);
  EXPECT_EQ(out.items()[9].i, 2);   // elements
  EXPECT_EQ(out.items()[3].i, 1);   // flags: plinegen
  out.rewind();
  CTpDataRule back;
  ASSERT_EQ(back.dxfInFields(&out), Zcad::eOk);
  // DXF carries no line colour.
  rule.GetView(4)->GetLine(0)->SetColorIndex(0);
  EXPECT_EQ(Rec(back), Rec(rule));

  // Sign borders: rectangle, circle, none (type 4 is read as written).
  for (int code : {2, 3, 4}) {
    CTpDataTrait s = FullSign();
    if (code == 2) s.AddCommand(2, Numbers({-3, -2, 3, 2}));
    if (code == 3) s.AddCommand(3, Numbers({0.5, 0.5, 2}));
    if (code == 4) s.AddCommand(4, Numbers({}));
    kxp::ResbufDxfFiler f;
    ASSERT_EQ(s.dxfOutFields(&f), Zcad::eOk);
    const int borderItems = code == 4 ? 0 : 2;
    EXPECT_EQ(f.items()[2 + borderItems].code, 10) << code;   // the origin after the border
    EXPECT_EQ(f.items()[3 + borderItems].code, 70) << code;   // the command count
    f.rewind();
    CTpDataTrait read;
    ASSERT_EQ(read.dxfInFields(&f), Zcad::eOk) << code;
    EXPECT_EQ(read.GetBorderType(), s.GetBorderType());
    EXPECT_EQ(read.getBoundLeftBottom(), s.getBoundLeftBottom());
    EXPECT_EQ(read.GetCountCommand(), s.GetCountCommand());
    EXPECT_EQ(read.GetOrigin(), s.GetOrigin());
  }
}

TEST(RuleRecords, DxfReadersNameTheGroupTheyExpected) {
  CTpDataRule rule = FenceRule();
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(rule.dxfOutFields(&out), Zcad::eOk);
  struct Case {
    std::size_t item;
    int code;            // written over the item's code (0: the value changes)
    std::int64_t value;  // the new integer value when code is 0
    const wchar_t* message;
  };
  const Case cases[] = {
      {0, 2, 0, L"\nError: expected group code 1"},
      {4, 41, 0, L"\nError: expected group code 40"},
      {10, 0, 7, L"\nError: expected group code -9999"},  // element type 7
      // A negative line count reads no line: the line's groups are then
      // where the next view is expected.
      {5, 0, -3, L"\nError: expected group code 280"},
  };
  for (const Case& c : cases) {
    kxp::ResbufDxfFiler bad;
    bad.setItems(out.items());
    if (c.code != 0) bad.items()[c.item].code = c.code;
    else bad.items()[c.item].i = c.value;
    CTpDataRule read;
    EXPECT_EQ(read.dxfInFields(&bad), Zcad::eInvalidDxfCode) << c.item;
    EXPECT_EQ(CString(bad.errorMessage()), CString(c.message)) << c.item;
  }
  // The objects file only the host object's own fields in DXF: neither
  // the rule with its line type nor the sign is carried, and reading such a
  // record leaves them as they are.
  ZcDbDatabase db(true);
  KxDbRule object(&rule);
  object.setLinetypeId(Continuous(db));
  const CTpDataTrait full = FullSign();
  KxDbTrait signObject(&full);
  for (int which = 0; which < 2; ++which) {
    const ZcDbObject& written = which == 0 ? static_cast<const ZcDbObject&>(object) : signObject;
    kxp::ResbufDxfFiler objectOut, hostOnly;
    ASSERT_EQ(written.dxfOutFields(&objectOut), Zcad::eOk);
    ASSERT_EQ(written.ZcDbObject::dxfOutFields(&hostOnly), Zcad::eOk);
    EXPECT_EQ(Codes(objectOut), Codes(hostOnly)) << which;
    for (const kxp::DxfItem& item : objectOut.items()) {
      EXPECT_NE(item.s, std::wstring(L"Забор")) << which;
      EXPECT_NE(item.s, std::wstring(L"Столб")) << which;
    }
    objectOut.rewind();
    if (which == 0) {
      KxDbRule read(&rule);
      ASSERT_EQ(read.dxfInFields(&objectOut), Zcad::eOk);
      EXPECT_EQ(Rec(read.rule()), Rec(rule));
    } else {
      KxDbTrait read(&full);
      ASSERT_EQ(read.dxfInFields(&objectOut), Zcad::eOk);
      EXPECT_EQ(Rec(read.sign()), Rec(full));
    }
  }
}

// --- damaged records ---

TEST(RuleObjects, DamagedDwgRecordsAreRefusedKeepingWhatWasReadBefore) {
  ZcDbDatabase db(true);
  KxDbRule rule;
  rule.setRule(FenceRule());
  rule.setLinetypeId(Continuous(db));
  KxDbTrait sign(nullptr);
  const CTpDataTrait full = FullSign();
  sign.setSign(full);
  for (int which = 0; which < 2; ++which) {
    const std::vector<std::uint8_t> good = which == 0 ? tctest::Filed(rule, &db) : tctest::Filed(sign, &db);
    const auto [ok, refused] = tctest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bad) {
      KxDbRule r;
      KxDbTrait t;
      return which == 0 ? kxp::testing::readBytesInto(r, bad, ZcDb::kCopyFiler, &db)
                        : kxp::testing::readBytesInto(t, bad, ZcDb::kCopyFiler, &db);
    });
    EXPECT_GT(refused, static_cast<int>(good.size()) - 1) << which;  // every truncation at least
    EXPECT_GT(ok, 0) << which;
  }
  EXPECT_EQ(KxDbRule::kFilerVersionNumber, 0xFFFFFFFFu);

  // A rule cut inside its second view keeps the first one written; its
  // line type, stored after the views, is not read.
  const CTpDataRuleView written = *rule.rule().GetViewByIndex(0);
  KxDbRule firstOnly;
  CTpDataRule one;
  one.SetName(CString(L"Забор"));
  CTpDataRuleView* view = new CTpDataRuleView(written);
  one.SetView(written.GetView(), view);
  firstOnly.setRule(one);
  firstOnly.setLinetypeId(Continuous(db));
  std::vector<std::uint8_t> cut = tctest::Filed(rule, &db);
  cut.resize(tctest::Filed(firstOnly, &db).size());  // within the second view
  KxDbRule partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  ASSERT_EQ(partial.rule().GetCountView(), 1);
  ASSERT_NE(partial.rule().GetView(written.GetView()), nullptr);
  EXPECT_EQ(Rec(*partial.rule().GetView(written.GetView())), Rec(written));
  EXPECT_TRUE(partial.linetypeId().isNull());
  // A sign cut inside its last command keeps the commands before it.
  cut = tctest::Filed(sign, &db);
  cut.pop_back();
  KxDbTrait partialSign;
  EXPECT_NE(kxp::testing::readBytesInto(partialSign, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  ASSERT_EQ(partialSign.sign().GetCountCommand(), full.GetCountCommand() - 1);
  for (int i = 0; i + 1 < full.GetCountCommand(); ++i)
    EXPECT_EQ(Rec(*Cmd(partialSign.sign(), i)), Rec(*Cmd(full, i))) << i;
}

// A count or view number that its group cannot hold would be filed cut to
// 16 or 8 bits, and the record would read back as another one, its children
// past the cut lost or read as the fields that follow. Every writer either
// refuses such a record or writes one that reads back the same.
TEST(RuleRecords, WhatAWriterWritesReadsBackTheSame) {
  constexpr int kTooMany = 32768;
  CTpDataRule longLine;  // one line of 32768 segments
  {
    auto* view = new CTpDataRuleView();
    for (int i = 0; i < kTooMany; ++i) {
      CTpDataRuleSign* segment = new CTpDataRuleSign(1.0, CTpDataRuleSign::kSegment);
      ASSERT_EQ(view->GetLine(0)->AddSubObject(segment), 1);
    }
    ASSERT_EQ(longLine.SetView(1, view), 1);
  }
  CTpDataRule wideView;  // one view of 32768 lines
  {
    auto* view = new CTpDataRuleView();
    view->SetLineCount(kTooMany);
    ASSERT_EQ(wideView.SetView(1, view), 1);
  }
  CTpDataTrait busySign;  // 32768 commands
  for (int i = 0; i < kTooMany; ++i) ASSERT_EQ(busySign.AddCommand(9, Numbers({1.0 * i, 0.0})), 1);
  CTpDataRule manyViews;  // 256 views (numbers 1..256), as a stored record can hold them
  {
    kxp::MemoryDwgFiler f;
    f.writeString(CString(L"Много"));
    f.writeInt16(256);
    for (int v = 1; v <= 256; ++v) {
      f.writeInt16(static_cast<std::int16_t>(v));
      f.writeUInt8(1);
      f.writeDouble(0.1);
      f.writeInt16(0);
    }
    f.rewind();
    ASSERT_EQ(manyViews.dwgInFields(&f), Zcad::eOk);
    ASSERT_EQ(manyViews.GetCountView(), 256);
  }
  CTpDataRuleView highView;  // view number 300
  highView.SetView(300);

  // DWG, through the objects (which publish the version their lines read).
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    const KxDbRule first(&longLine), second(&wideView);
    const KxDbTrait third(&busySign);
    const ZcDbObject& object = which == 0 ? static_cast<const ZcDbObject&>(first)
                                          : which == 1 ? static_cast<const ZcDbObject&>(second) : third;
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    if (object.dwgOutFields(&out) != Zcad::eOk) continue;  // refused
    KxDbRule rule;
    KxDbTrait sign;
    ZcDbObject& back = which == 2 ? static_cast<ZcDbObject&>(sign) : rule;
    EXPECT_EQ(kxp::testing::readBytesInto(back, out.buffer()), Zcad::eOk);
    if (which == 2) {
      EXPECT_EQ(Rec(sign.sign()), Rec(busySign));
    } else {
      EXPECT_EQ(Rec(rule.rule()), Rec(which == 0 ? longLine : wideView));
    }
  }
  // DXF, through the records.
  const auto dxfRoundTrip = [](const auto& record, auto back) {
    kxp::ResbufDxfFiler out;
    if (record.dxfOutFields(&out) != Zcad::eOk) return;  // refused
    out.rewind();
    EXPECT_EQ(back.dxfInFields(&out), Zcad::eOk);
    EXPECT_EQ(Rec(back), Rec(record));
  };
  dxfRoundTrip(longLine, CTpDataRule());
  dxfRoundTrip(busySign, CTpDataTrait());
  dxfRoundTrip(manyViews, CTpDataRule());
  dxfRoundTrip(highView, CTpDataRuleView());
}

TEST(RuleRecords, DamagedDxfRecordsAreReadOrRefusedWithAStatus) {
  const CTpDataRule rule = FenceRule();
  const CTpDataTrait sign = FullSign();
  for (int which = 0; which < 2; ++which) {
    kxp::ResbufDxfFiler good;
    ASSERT_EQ(which == 0 ? rule.dxfOutFields(&good) : sign.dxfOutFields(&good), Zcad::eOk);
    const std::vector<kxp::DxfItem>& items = good.items();
    std::uint32_t seed = 77;
    int refused = 0;
    for (int round = 0; round < 3000 + static_cast<int>(items.size()); ++round) {
      std::vector<kxp::DxfItem> bad = items;
      if (round < static_cast<int>(items.size())) {
        bad.resize(static_cast<std::size_t>(round));  // every truncation
      } else {
        seed = seed * 1664525u + 1013904223u;
        kxp::DxfItem& item = bad[seed % bad.size()];
        switch ((seed >> 8) % 4) {
          case 0: item.code = item.code == 70 ? 40 : 70; break;
          case 1: item.i += static_cast<std::int64_t>((seed >> 12) % 64) - 32; break;
          case 2: bad.erase(bad.begin() + static_cast<std::ptrdiff_t>(seed % bad.size())); break;
          default: item.i = -static_cast<std::int64_t>((seed >> 12) % 40000); break;
        }
      }
      kxp::ResbufDxfFiler in;
      in.setItems(bad);
      // Never a stop of the host; what was read files again.
      CTpDataRule r;
      CTpDataTrait t;
      const Zcad::ErrorStatus es = which == 0 ? r.dxfInFields(&in) : t.dxfInFields(&in);
      (void)(which == 0 ? Rec(r) : Rec(t));
      if (es != Zcad::eOk) ++refused;
    }
    EXPECT_GT(refused, 1000) << which;
  }
}

// The command's fields are public: a value type may be set by hand with a
// null payload behind it. Copying and writing such a command give the
// type's empty value instead of reading through the null payload.
TEST(Rules, ACommandWhoseTypeWasSetWithoutAPayloadCopiesAndWrites) {
  for (const int type : {int(CTpDataTraitCmd::kValueDoubles), int(CTpDataTraitCmd::kValueText),
                         int(CTpDataTraitCmd::kValueTextAt), int(CTpDataTraitCmd::kValueTextStyle)}) {
    CTpDataTraitCmd command;
    command.m_code = 5;
    command.m_valueType = type;
    command.m_value.doubles = nullptr;  // every payload pointer shares this storage
    const CTpDataTraitCmd copy(command);
    EXPECT_EQ(copy.m_valueType, type);
    kxp::MemoryDwgFiler dwg;
    EXPECT_EQ(copy.dwgOutFields(&dwg), Zcad::eOk) << type;
    dwg.rewind();
    CTpDataTraitCmd back;
    EXPECT_EQ(back.dwgInFields(&dwg), Zcad::eOk) << type;
    EXPECT_EQ(back.m_valueType, type);
    kxp::ResbufDxfFiler dxf;
    EXPECT_EQ(command.dxfOutFields(&dxf), Zcad::eOk) << type;
  }
}

}  // namespace
