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

namespace {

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
  EXPECT_EQ(*view.GetLine(0), CTpDataRuleLine());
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
      EXPECT_EQ(sign, before) << c.code;  // refused: unchanged
      continue;
    }
    EXPECT_EQ(sign.GetCountCommand(), c.valueType != 0 ? 1 : 0) << c.code;
    if (c.valueType != 0) {
      EXPECT_EQ(sign.GetCommand(0)->GetCode(), c.code);
      EXPECT_EQ(sign.GetCommand(0)->GetValueType(), c.valueType) << c.code;
    }
  }
  // Values stored: the flag truncated, the colour's default, the width's default.
  CTpDataTrait sign;
  sign.AddCommand(6, Numbers({0.5}));
  sign.AddCommand(8, Numbers({}));
  sign.AddCommand(7, Numbers({}));
  sign.AddCommand(10, Numbers({1, 2, 3, 4}));
  EXPECT_EQ(sign.GetCommand(0)->GetByte(), 0);
  EXPECT_EQ(sign.GetCommand(1)->GetInteger(), 256);
  EXPECT_EQ(sign.GetCommand(2)->GetDouble(), 0.0);
  EXPECT_EQ(*sign.GetCommand(3)->GetDoubles(), Numbers({1, 2, 3, 4}));
  EXPECT_EQ(sign.GetCommand(4), nullptr);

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
  EXPECT_EQ(*sign.GetCommand(0)->GetTextAt(), text);
  EXPECT_EQ(*sign.GetCommand(1)->GetTextStyle(), style);
  EXPECT_EQ(sign.GetCommand(2)->GetValueType(), 2);
  EXPECT_EQ(sign.GetCommand(2)->GetByte(), 1);
  text.text = L"changed";  // the command keeps its own copy
  EXPECT_EQ(sign.GetCommand(0)->GetTextAt()->text, CString(L"Т"));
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
    EXPECT_EQ(command.GetCode(), c.code);
    EXPECT_EQ(command.GetValueType(), c.valueType);
    if (c.valueType == 3) {
      EXPECT_EQ(command.GetByte(), 7);
    }
    if (c.valueType == 8) {
      EXPECT_EQ(command.GetDouble(), 2.5);
    }
    kxp::ResbufDxfFiler dxf;
    ASSERT_EQ(command.dxfOutFields(&dxf), Zcad::eOk);
    dxf.rewind();
    CTpDataTraitCmd back;
    ASSERT_EQ(back.dxfInFields(&dxf), Zcad::eOk) << int(c.code);
    EXPECT_EQ(back, command);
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
  EXPECT_EQ(line, CTpDataRuleLine());
  double first = 0.0;
  ASSERT_EQ(f.readDouble(&first), Zcad::eOk);
  EXPECT_EQ(first, 1.0);  // nothing was taken from the filer
}

TEST(Rules, DeepCopiesEqualTheirSources) {
  const CTpDataRule rule = FenceRule();
  CTpDataRule copy(rule);
  EXPECT_EQ(copy, rule);
  CTpDataRule assigned;
  assigned = rule;
  EXPECT_EQ(assigned, rule);
  assigned = assigned;
  EXPECT_EQ(assigned, rule);
  // Deep: changing the copy leaves the source.
  copy.GetView(1)->GetLine(0)->GetSubObject(2)->SetID(ZcDbObjectId::kNull);
  copy.GetView(1)->GetLine(0)->SetColorIndex(9);
  EXPECT_EQ(rule.GetView(1)->GetLine(0)->GetColorIndex(), 3);
  EXPECT_FALSE(copy == rule);

  const CTpDataTrait sign = FullSign();
  CTpDataTrait signCopy(sign);
  EXPECT_EQ(signCopy, sign);
  CTpDataTrait signAssigned;
  signAssigned = sign;
  EXPECT_EQ(signAssigned, sign);
  signCopy.AddCommand(9, Numbers({5, 5}));
  EXPECT_EQ(sign.GetCountCommand() + 1, signCopy.GetCountCommand());

  const KxDbRule ruleObject(&rule);
  EXPECT_EQ(ruleObject.rule(), rule);
  EXPECT_TRUE(ruleObject.linetypeId().isNull());
  const KxDbTrait signObject(&sign);
  EXPECT_EQ(signObject.sign(), sign);
  EXPECT_EQ(KxDbRule(nullptr).rule(), CTpDataRule());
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
    EXPECT_EQ(*line->GetSubObject(0), CTpDataRuleSign(3.0, 1));
    EXPECT_EQ(*line->GetSubObject(1), CTpDataRuleSign(CString(L"Столб"), 2.0, 0.5, 0.1, -0.1, 1));
    EXPECT_EQ(rule.linetypeId(), version >= 4 ? linetype : ZcDbObjectId::kNull) << version;
    // Written back it is a record of the current version, read back the same.
    KxDbRule again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, tctest::Filed(rule, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(again.rule(), rule.rule());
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
  EXPECT_EQ(kept.rule(), fence);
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
  EXPECT_EQ(back.rule(), source.rule());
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
  EXPECT_EQ(cloned.rule(), source.rule());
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
      EXPECT_EQ(sign.sign(), CTpDataTrait()) << version;  // nothing stored: the default sign
      continue;
    }
    const CTpDataTrait& s = sign.sign();
    EXPECT_EQ(s.GetName(), CString(L"Колодец"));
    EXPECT_EQ(s.GetBorderType(), 2);
    EXPECT_EQ(s.getBoundLeftBottom(), ZcGePoint2d(0.25, 1.75));
    ASSERT_EQ(s.GetCountCommand(), 6);
    EXPECT_EQ(s.GetCommand(0)->GetByte(), 200);
    EXPECT_EQ(s.GetCommand(1)->GetInteger(), -1234);
    EXPECT_EQ(s.GetCommand(2)->GetInteger(), -2000000000);
    EXPECT_EQ(s.GetCommand(3)->GetInteger(), 0xFEDCBA98LL);
    EXPECT_EQ(*s.GetCommand(4)->GetText(), CString(L"подпись"));
    EXPECT_EQ(*s.GetCommand(5)->GetDoubles(), Numbers({0, 0, 0.5}));
    KxDbTrait again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, tctest::Filed(sign)), Zcad::eOk);
    EXPECT_EQ(again.sign(), s);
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
    for (int i = 0; i < s.GetCountCommand(); ++i) EXPECT_EQ(*fromDxf.GetCommand(i), *s.GetCommand(i)) << i;
  }
  KxDbTrait kept(nullptr);
  const CTpDataTrait full = FullSign();
  kept.setSign(full);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, SignRecord(5)), Zcad::eMakeMeProxy);
  EXPECT_EQ(kept.sign(), full);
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
  EXPECT_EQ(back, rule);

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
      {5, 0, -3, L"\nError: bad count -3"},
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
  // The objects: their subclass, the version group, newer versions.
  KxDbRule object(&rule);
  kxp::ResbufDxfFiler objectOut;
  ASSERT_EQ(object.dxfOutFields(&objectOut), Zcad::eOk);
  std::size_t version = 0;
  while (version < objectOut.items().size() && objectOut.items()[version].s != L"KxDbRule") ++version;
  ASSERT_LT(++version, objectOut.items().size());
  EXPECT_EQ(objectOut.items()[version].code, 70);
  EXPECT_EQ(objectOut.items()[version].i, 5);
  objectOut.rewind();
  KxDbRule read;
  ASSERT_EQ(read.dxfInFields(&objectOut), Zcad::eOk);
  rule.GetView(1)->GetLine(0)->SetColorIndex(0);
  rule.GetView(1)->GetLine(1)->SetColorIndex(0);
  EXPECT_EQ(read.rule(), rule);
  // A newer version, or one below the first the rule was filed with.
  for (const int refusedVersion : {6, 0}) {
    kxp::ResbufDxfFiler refused;
    refused.setItems(objectOut.items());
    refused.items()[version].i = refusedVersion;
    EXPECT_EQ(read.dxfInFields(&refused), Zcad::eMakeMeProxy) << refusedVersion;
  }
  kxp::ResbufDxfFiler noVersion;
  noVersion.setItems(objectOut.items());
  noVersion.items()[version].code = 90;
  EXPECT_EQ(read.dxfInFields(&noVersion), Zcad::eInvalidDxfCode);
  EXPECT_EQ(CString(noVersion.errorMessage()), CString(L"\nError: expected group code 70 (version #)"));
  EXPECT_EQ(read.rule(), rule);  // refused reads kept it
  // A record with the object's own groups only carries no rule.
  kxp::ResbufDxfFiler hostOnly;
  KxDbRule plain;
  ASSERT_EQ(plain.ZcDbObject::dxfOutFields(&hostOnly), Zcad::eOk);
  hostOnly.rewind();
  ASSERT_EQ(read.dxfInFields(&hostOnly), Zcad::eOk);
  EXPECT_EQ(read.rule(), rule);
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
  EXPECT_EQ(*partial.rule().GetView(written.GetView()), written);
  EXPECT_TRUE(partial.linetypeId().isNull());
  // A sign cut inside its last command keeps the commands before it.
  cut = tctest::Filed(sign, &db);
  cut.pop_back();
  KxDbTrait partialSign;
  EXPECT_NE(kxp::testing::readBytesInto(partialSign, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  ASSERT_EQ(partialSign.sign().GetCountCommand(), full.GetCountCommand() - 1);
  for (int i = 0; i + 1 < full.GetCountCommand(); ++i)
    EXPECT_EQ(*partialSign.sign().GetCommand(i), *full.GetCommand(i)) << i;
}

TEST(RuleObjects, DamagedDxfRecordsAreRefusedAndChangeNothing) {
  KxDbRule rule;
  rule.setRule(FenceRule());
  KxDbTrait sign;
  sign.setSign(FullSign());
  for (int which = 0; which < 2; ++which) {
    kxp::ResbufDxfFiler good;
    ASSERT_EQ(which == 0 ? rule.dxfOutFields(&good) : sign.dxfOutFields(&good), Zcad::eOk);
    const std::vector<kxp::DxfItem>& items = good.items();
    std::uint32_t seed = 77;
    int refused = 0, unchanged = 0;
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
      KxDbRule r;
      KxDbTrait t;
      const Zcad::ErrorStatus es = which == 0 ? r.dxfInFields(&in) : t.dxfInFields(&in);
      if (es == Zcad::eOk) continue;
      ++refused;
      if ((which == 0 && r.rule() == CTpDataRule() && r.linetypeId().isNull()) ||
          (which == 1 && t.sign() == CTpDataTrait()))
        ++unchanged;
    }
    EXPECT_GT(refused, 1000) << which;
    EXPECT_EQ(unchanged, refused) << which;
  }
}

}  // namespace
