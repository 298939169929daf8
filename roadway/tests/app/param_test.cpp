// Subassembly parameters: range rules, integer kinds, Boolean words, grade
// texts read by their own signs, and the stored value's record and archive
// form.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrParam.h"

#include <db/testing/RecordTesting.h>
#include <mfc/Archive.h>
#include <mfc/File.h>

namespace {

// Takes plain integers and casts them, so that the tests can also pass values outside the named
// range rules.
KxCrParam IntegerParam(int rangeType, int integerType = 0) {
  KxCrParam p(KxCr::kParamInteger);
  p.setRangeType(static_cast<KxCr::ParamRangeType>(rangeType));
  p.setIntegerType(static_cast<KxCr::ParamIntegerType>(integerType));
  return p;
}

// The rows show the rules by sign: 0 accepts both signs, 1 refuses zero, 2 takes zero and above, 3
// above zero, 4 zero and below, 5 below zero. The unknown rule 7 refuses nothing here.
TEST(CrParam, RangeRulesAcceptAndRefuse) {
  struct Row {
    int range;
    int value;
    bool accepted;
  } rows[] = {{0, -5, true}, {1, 0, false}, {1, -2, true}, {2, 0, true},  {2, -1, false}, {3, 0, false},
              {3, 4, true},  {4, 0, true},  {4, 1, false}, {5, 0, false}, {5, -1, true},  {7, -9, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "range " << r.range << " value " << r.value);
    KxCrParam p = IntegerParam(r.range);
    // The starting value must itself satisfy the rule, so it is -42 for rules 4 and 5 and 42
    // otherwise. A refused text must then leave it in place.
    p.setValueInteger(42 * (r.range == 4 || r.range == 5 ? -1 : 1));
    const int before = p.valueInteger();
    CString text;
    text.Format(L"%d", r.value);
    EXPECT_EQ(p.promptToValue(text), r.accepted ? 1 : 0);
    EXPECT_EQ(p.valueInteger(), r.accepted ? r.value : before);
    KxCrParam d(KxCr::kParamDouble);
    d.setRangeType(static_cast<KxCr::ParamRangeType>(r.range));
    // Halving keeps the sign, so the same verdict applies to the double: -5 becomes -2.5. A
    // refused value leaves the initial 0.0.
    d.setValueDouble(0.5 * r.value);
    EXPECT_EQ(d.valueDouble(), r.accepted ? 0.5 * r.value : 0.0);
  }
}

TEST(CrParam, IntegerKindsListAndFreeText) {
  // Both kinds match list entries without regard to case and store the index, so "RIGHT" gives 1
  // and is shown as "Right". For an unlisted text, kind 1 refuses it and keeps 1, while kind 2
  // keeps the text and stores -1.
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    KxCrParam p = IntegerParam(0, kind);
    p.addListValue(L"Left");
    p.addListValue(L"Right");
    EXPECT_EQ(p.promptToValue(L"RIGHT"), 1);
    EXPECT_EQ(p.valueInteger(), 1);
    EXPECT_EQ(p.valueToPrompt(), CString(L"Right"));
    EXPECT_EQ(p.promptToValue(L"Middle"), kind == 2 ? 1 : 0);
    EXPECT_EQ(p.valueInteger(), kind == 2 ? -1 : 1);
    EXPECT_EQ(p.valueToPrompt(), CString(kind == 2 ? L"Middle" : L"Right"));
  }
  KxCrParam list = IntegerParam(0, 1);
  // An index of -1 names no list entry and this kind keeps no free text, so there is nothing to
  // show.
  list.setValueInteger(-1);
  EXPECT_EQ(list.valueToPrompt(), CString());
  // Kind 3 takes text without a list; the integer stays -1 and the text is what is shown.
  KxCrParam text = IntegerParam(0, 3);
  EXPECT_EQ(text.promptToValue(L"anything"), 1);
  EXPECT_EQ(text.valueInteger(), -1);
  EXPECT_EQ(text.valueToPrompt(), CString(L"anything"));
  EXPECT_EQ(IntegerParam(0, 0).promptToValue(L"1.5"), 0);
}

TEST(CrParam, BooleanWordsAndDigits) {
  KxCrParam p(KxCr::kParamBoolean);
  EXPECT_EQ(p.trueValueString(), CString(L"Да"));
  EXPECT_EQ(p.falseValueString(), CString(L"Нет"));
  // A single list entry does not replace the built-in pair of words.
  p.addListValue(L"only one");
  EXPECT_EQ(p.trueValueString(), CString(L"Да"));
  // Case is ignored for Cyrillic letters as well.
  EXPECT_EQ(p.promptToValue(L"дА"), 1);
  EXPECT_EQ(p.valueBoolean(), 1);
  EXPECT_EQ(p.promptToValue(L"0"), 1);
  EXPECT_EQ(p.valueBoolean(), 0);
  EXPECT_EQ(p.valueToPrompt(), CString(L"Нет"));
  EXPECT_EQ(p.promptToValue(L"1"), 1);
  // The value is 1 from the line above, so each refused text, the empty one included, must leave
  // it at 1.
  for (const wchar_t* bad : {L"2", L"maybe", L""}) {
    EXPECT_EQ(p.promptToValue(bad), 0) << bad;
    EXPECT_EQ(p.valueBoolean(), 1);
  }
  p.setTrueFalseStrings(L"On", L"Off");
  EXPECT_EQ(p.promptToValue(L"off"), 1);
  EXPECT_EQ(p.valueBoolean(), 0);
  EXPECT_EQ(p.valueToPrompt(), CString(L"Off"));
}

TEST(CrParam, DefinitionFields) {
  KxCrParam p;
  EXPECT_EQ(p.type(), KxCr::kParamNone);
  EXPECT_EQ(p.isReadOnly(), 1);
  // Read-only is the opposite of editable, and a new parameter starts as read-only.
  p.setEditable(0);
  EXPECT_EQ(p.isReadOnly(), 1);
  p.setEditable(1);
  EXPECT_EQ(p.isReadOnly(), 0);
  // The sign of an order is dropped: -3 is stored as 3.
  p.setOrder(-3);
  EXPECT_EQ(p.order(), 3);
  EXPECT_EQ(p.listValueAt(5), CString());
  KxCrParam odd(KxCr::kParamDouble);
  // An unknown kind of double is shown as empty text and refuses input; an unknown parameter type
  // refuses input as well.
  odd.setDoubleType(static_cast<KxCr::ParamDoubleType>(9));
  EXPECT_EQ(odd.valueToPrompt(), CString());
  EXPECT_EQ(odd.promptToValue(L"1"), 0);
  EXPECT_EQ(KxCrParam(static_cast<KxCr::ParamType>(7)).promptToValue(L"1"), 0);
}

using CrParamText = crkit::Drawing;

// 5 % = 50 per mille = a rise of 1:20: the three texts name one grade.
TEST_F(CrParamText, GradeTextsPickTheirFormatBySign) {
  for (int kind : {2, 6}) {
    SCOPED_TRACE(kind);
    double values[3] = {0, 0, 0};
    const wchar_t* texts[3] = {L"5%", L"50", L"1:20"};
    for (int i = 0; i < 3; ++i) {
      // A new parameter for each text keeps one reading from passing its value on to the next.
      KxCrParam p(KxCr::kParamDouble);
      p.setDoubleType(static_cast<KxCr::ParamDoubleType>(kind));
      ASSERT_EQ(p.promptToValue(texts[i]), 1) << texts[i];
      values[i] = p.valueDouble();
    }
    // The three values are compared with each other, so the test needs no fixed unit. This check
    // rules out agreement because all of them are zero.
    EXPECT_NE(values[0], 0.0);
    EXPECT_NEAR(values[1], values[0], 1e-12);
    EXPECT_NEAR(values[2], values[0], 1e-12);
  }
}

// Angles are read by the direction reader and directions by the angle one.
TEST_F(CrParamText, AngleKindsReadCrosswise) {
  const CString text = L"30";
  double direction = 0, angle = 0;
  ASSERT_TRUE(kxcrStringToDirection(text, direction));
  ASSERT_TRUE(kxcrStringToAngle(text, angle));
  KxCrParam four(KxCr::kParamDouble), five(KxCr::kParamDouble);
  four.setDoubleType(static_cast<KxCr::ParamDoubleType>(4));
  five.setDoubleType(static_cast<KxCr::ParamDoubleType>(5));
  ASSERT_EQ(four.promptToValue(text), 1);
  ASSERT_EQ(five.promptToValue(text), 1);
  // Exact equality is right here: the same reader on the same text must give the same double.
  EXPECT_EQ(four.valueDouble(), direction);
  EXPECT_EQ(five.valueDouble(), angle);
  // Shown back and read again, a distance keeps its value.
  KxCrParam distance(KxCr::kParamDouble);
  distance.setDoubleType(static_cast<KxCr::ParamDoubleType>(1));
  ASSERT_EQ(distance.promptToValue(L"3.25"), 1);
  KxCrParam again(distance);
  ASSERT_EQ(again.promptToValue(distance.valueToPrompt()), 1);
  EXPECT_NEAR(again.valueDouble(), 3.25, 1e-9);
}

// Gives every field a recognisable value, so that one lost in copying or storing shows up as
// inequality. The Cyrillic text also exercises characters beyond ASCII.
KxRsParamValue SampleValue() {
  KxRsParamValue v;
  v.setKey(L"Width");
  v.setRedifined(1);
  v.setValueDouble(3.5);
  v.setValueBoolean(1);
  v.setValueInteger(-7);
  v.setValueString(L"ширина");
  return v;
}

TEST(CrParamValue, EqualityCopiesAndRecords) {
  const KxRsParamValue v = SampleValue();
  KxRsParamValue other = v;
  EXPECT_EQ(other == v, 1);
  // Keys are compared with case, so changing only the case makes the values unequal.
  other.setKey(L"WIDTH");
  EXPECT_EQ(other == v, 0);
  KxRsParamValue nan = v;
  nan.setValueDouble(std::nan(""));
  // NaN never equals itself, so even an object compared with itself is unequal: the comparison
  // takes no shortcut for identical addresses.
  EXPECT_EQ(nan == nan, 0);

  const auto good = kxp::testing::filedBytes(v);
  KxRsParamValue back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back == v, 1);
  auto later = good;
  later[0] = 1;  // the version
  KxRsParamValue kept;
  EXPECT_EQ(static_cast<int>(kxp::testing::readBytesInto(kept, later)), 301);
  // A record refused for its version leaves the target as a new object, with no field partly read.
  EXPECT_EQ(kept == KxRsParamValue(), 1);
  // Every altered record is read into its own fresh target, so one failed reading cannot affect
  // the next. Both outcomes must occur, otherwise the alterations would exercise only one path.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 400, 67u, [](const std::vector<std::uint8_t>& bytes) {
    KxRsParamValue target = SampleValue();
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok, 0);
}

TEST(CrParamValue, ArchiveClearsTheRedefinedFlagAndReadsAnyVersion) {
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    KxRsParamValue v = SampleValue();
    EXPECT_EQ(v.serialize(out), 1);
    // The archive buffers its output, so it is closed before the file is rewound and read.
    out.Close();
  }
  file.SeekToBegin();
  KxRsParamValue back;
  {
    CArchive in(&file, CArchive::load);
    EXPECT_EQ(back.serialize(in), 1);
  }
  KxRsParamValue expected = SampleValue();
  // The flag was 1 when written and comes back as 0; the other fields must survive unchanged.
  expected.setRedifined(0);
  EXPECT_EQ(back == expected, 1);

  CMemFile newer;
  {
    CArchive out(&newer, CArchive::store);
    // The archive stores bare values without type marks, so the order and C++ type of each item
    // must match what serialize reads, starting with the version and the key.
    out << 1 << CString(L"k") << 1 << 2.5 << 1 << 7 << CString(L"s");
    out.Close();
  }
  newer.SeekToBegin();
  CArchive in(&newer, CArchive::load);
  // The target starts with sample values that differ from all those checked below, so a field left
  // unread would be noticed. Its flag also starts at 1 and must end at 0.
  KxRsParamValue read = SampleValue();
  EXPECT_EQ(read.serialize(in), 1);  // one layout: the version is not compared
  EXPECT_EQ(read.key(), CString(L"k"));
  EXPECT_EQ(read.isRedifined(), 0);
  EXPECT_EQ(read.valueDouble(), 2.5);
  EXPECT_EQ(read.valueInteger(), 7);
  EXPECT_EQ(read.valueString(), CString(L"s"));
}

}  // namespace
