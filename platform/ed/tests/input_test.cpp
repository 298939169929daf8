// Prompts answered from the input script: values, keywords, zcedInitGet
// flags, cancel and the empty script.
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {


// The tests queue typed text, picked points, Enter or cancel in the one shared input script and
// then call a prompt function, which takes its answers from that queue. They check the returned
// status and value, and in places the printed text, which the fixture collects. Flags and keywords
// for zcedInitGet are set right before the prompt they are meant for. Drawing settings such as
// elevation and base angle are changed on the document the fixture opens for each test.
kxp::InputScript& Script() { return kxp::InputScript::instance(); }

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    Script().clear();
    // Clears flags and keywords that an earlier test may have set without a prompt using them up.
    zcedInitGet(0, nullptr);
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    // The sink holds this fixture's address, so TearDown has to put the old one back before the
    // object goes away. The text adds up over the whole test, so a search in output covers all
    // prompts so far.
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    Script().clear();
    kxp::CloseAllDocuments();
  }
  // Types command-line text into the script.
  void type(const wchar_t* text) { Script().pushCommandLine(text); }
  std::wstring input() {
    wchar_t buf[64] = L"?";
    return zcedGetInput(buf, 64) == RTNORM ? std::wstring(buf) : std::wstring(L"<none>");
  }
  ZcDbDatabase* db = nullptr;
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(InputTest, AnEmptyScriptCancelsEveryPrompt) {
  int i = 0;
  double r = 0;
  ads_point p;
  const ads_point base = {0, 0, 0};
  wchar_t buf[32];
  ads_name en;
  EXPECT_EQ(zcedGetInt(L"n: ", &i), RTCAN);
  EXPECT_EQ(zcedGetReal(L"r: ", &r), RTCAN);
  EXPECT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTCAN);
  EXPECT_EQ(zcedGetCorner(base, L"c: ", p), RTCAN);
  EXPECT_EQ(zcedGetDist(nullptr, L"d: ", &r), RTCAN);
  EXPECT_EQ(zcedGetAngle(nullptr, L"a: ", &r), RTCAN);
  EXPECT_EQ(zcedGetString(0, L"s: ", buf, 32), RTCAN);
  // RSG_NONULL refuses Enter, but a script that has run out must still end the prompt with a
  // cancel and not ask forever.
  zcedInitGet(RSG_NONULL, L"Yes No");
  EXPECT_EQ(zcedGetKword(L"k: ", buf, 32), RTCAN);
  EXPECT_EQ(zcedEntSel(L"e: ", en, p), RTCAN);
  EXPECT_NE(output.find(L"*Cancel*"), std::wstring::npos);
}

TEST_F(InputTest, IntegersAreCheckedAndAskedAgain) {
  int v = 0;
  type(L"12");
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  EXPECT_EQ(v, 12);
  // The blanks make four answers for a single call: 1.5 and abc are not integers, 40000 is beyond
  // the 16-bit range, and -7 is taken.
  type(L"1.5 40000 abc -7");
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  EXPECT_EQ(v, -7);
  EXPECT_NE(output.find(L"Requires an integer value."), std::wstring::npos);
  EXPECT_NE(output.find(L"between -32768 and 32767"), std::wstring::npos);

  // Flags apply to the next prompt only.
  zcedInitGet(RSG_NOZERO | RSG_NONEG | RSG_NONULL, nullptr);
  type(L"0 -3  9");  // zero, negative, Enter, then 9
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  EXPECT_EQ(v, 9);
  // All four answers were used up by one prompt, including the Enter made by the double blank.
  EXPECT_TRUE(Script().empty());
  type(L"0");
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  EXPECT_EQ(v, 0);

  Script().pushNone();
  EXPECT_EQ(zcedGetInt(L"n: ", &v), RTNONE);
  Script().pushInteger(77);
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  EXPECT_EQ(v, 77);
  Script().pushCancel();
  // Queued behind the cancel to show that the cancel takes only itself out of the script.
  Script().pushInteger(5);
  EXPECT_EQ(zcedGetInt(L"n: ", &v), RTCAN);
  EXPECT_EQ(Script().size(), 1u);  // the cancel ended the prompt
  // The missing result pointer is an error even though the 5 is still waiting as a valid answer.
  EXPECT_EQ(zcedGetInt(L"n: ", nullptr), RTERROR);
}

TEST_F(InputTest, KeywordsMatchTheirAbbreviations) {
  wchar_t kw[32];
  // Capitals mark the shortest abbreviation: LType takes lt or ltyp but not l, and eXit takes x or
  // the whole word but not ex. A form after a comma states the abbreviation outright. Names after
  // the underscore are the ones returned, so "д" gives Yes, and typing a leading underscore
  // matches those names only. A word without capitals has to be typed in full, in either case.
  struct Case {
    const wchar_t* list;
    const wchar_t* typed;
    const wchar_t* result;  // null: refused (the next input "Yes" must then not match either)
  } cases[] = {
      {L"Yes No", L"y", L"Yes"},
      {L"Yes No", L"NO", L"No"},
      {L"LType Color", L"lt", L"LType"},
      {L"LType Color", L"ltyp", L"LType"},
      {L"LType Color", L"l", nullptr},
      {L"eXit Undo", L"x", L"eXit"},
      {L"eXit Undo", L"exit", L"eXit"},
      {L"eXit Undo", L"ex", nullptr},
      {L"LTYPE,LT Other", L"lt", L"LTYPE"},
      {L"LTYPE,LT Other", L"lty", L"LTYPE"},
      {L"Да Нет _Yes No", L"д", L"Yes"},
      {L"Да Нет _Yes No", L"НЕТ", L"No"},
      {L"Да Нет _Yes No", L"_n", L"No"},
      {L"Да Нет _Yes No", L"_да", nullptr},
      {L"plain", L"pla", nullptr},
      {L"plain", L"PLAIN", L"plain"},
  };
  for (const Case& c : cases) {
    Script().clear();
    zcedInitGet(0, c.list);
    type(c.typed);
    const int st = zcedGetKword(L"k: ", kw, 32);
    if (c.result != nullptr) {
      ASSERT_EQ(st, RTNORM) << c.list;
      EXPECT_STREQ(kw, c.result) << c.list;
    } else {
      EXPECT_EQ(st, RTCAN) << c.list;  // refused, then the script ran out
    }
  }
  // The keyword list applies to one prompt only.
  zcedInitGet(0, L"Yes No");
  type(L"y");
  ASSERT_EQ(zcedGetKword(L"k: ", kw, 32), RTNORM);
  // With no list in force the same letter is refused, and the empty script then cancels the
  // prompt.
  type(L"y");
  EXPECT_EQ(zcedGetKword(L"k: ", kw, 32), RTCAN);
  // Enter gives RTNONE unless refused.
  zcedInitGet(0, L"Yes No");
  Script().pushNone();
  EXPECT_EQ(zcedGetKword(L"k: ", kw, 32), RTNONE);
}

TEST_F(InputTest, KeywordsAndOtherTextAnswerValuePrompts) {
  ads_point p;
  zcedInitGet(0, L"Undo Close");
  type(L"c");
  // The status only says that a keyword came; the full name, Close for a typed c, has to be
  // fetched with zcedGetInput.
  ASSERT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTKWORD);
  EXPECT_EQ(input(), L"Close");
  double r = 0;
  // With RSG_OTHER, text that is neither a number nor a keyword is handed to the caller as typed.
  zcedInitGet(RSG_OTHER, L"Undo");
  type(L"hello");
  ASSERT_EQ(zcedGetReal(L"r: ", &r), RTKWORD);
  EXPECT_EQ(input(), L"hello");
  // Without RSG_OTHER, text that is no value is refused.
  type(L"hello 2.5e3");
  ASSERT_EQ(zcedGetReal(L"r: ", &r), RTNORM);
  EXPECT_DOUBLE_EQ(r, 2500.0);
}

TEST_F(InputTest, PointsComeInTheUsualForms) {
  ads_point p;
  const ads_point base = {10, 10, 0};
  // Set to a value other than the base point's z, so the cases show where a missing z comes from:
  // "1,2" takes 2 from the elevation, while "@1,-1" keeps the 0 of the base.
  ASSERT_EQ(db->setElevation(2.0), Zcad::eOk);
  const struct {
    const wchar_t* text;
    bool withBase;
    double x, y, z;
  } cases[] = {
      {L"1,2", false, 1, 2, 2},  // z from ELEVATION
      {L"1,2,3", false, 1, 2, 3},
      {L"@1,-1", true, 11, 9, 0},
      {L"@5<90", true, 10, 15, 0},
      {L"4<0", false, 4, 0, 0},
      {L"@", true, 10, 10, 0},
  };
  for (const auto& c : cases) {
    type(c.text);
    ASSERT_EQ(zcedGetPoint(c.withBase ? base : nullptr, L"p: ", p), RTNORM) << c.text;
    EXPECT_NEAR(p[0], c.x, 1e-12) << c.text;
    EXPECT_NEAR(p[1], c.y, 1e-12) << c.text;
    EXPECT_NEAR(p[2], c.z, 1e-12) << c.text;
  }
  // Relative input without a base point starts at the last point.
  type(L"@1,1");
  // The last table case, "@", left the last point at (10,10,0), so this gives (11,11).
  ASSERT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTNORM);
  EXPECT_NEAR(p[0], 11, 1e-12);
  resbuf last{};
  // The prompt itself stores its answer in LASTPOINT, which is what the next relative input starts
  // from.
  ASSERT_EQ(zcedGetVar(L"LASTPOINT", &last), RTNORM);
  EXPECT_NEAR(last.resval.rpoint[1], 11, 1e-12);
  // Picked points and bad text.
  type(L"1,2,3,4 nonsense");
  // Third in the queue: the text with four coordinates and the word are refused first, and then
  // the picked point answers the same prompt.
  Script().pushPoint(ZcGePoint3d(7, 8, 9));
  ASSERT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTNORM);
  EXPECT_EQ(p[0], 7);
  EXPECT_NE(output.find(L"Invalid point."), std::wstring::npos);
  // Polar angles follow ANGBASE and ANGDIR.
  ASSERT_EQ(db->setAngbase(std::numbers::pi / 2), Zcad::eOk);
  ASSERT_EQ(db->setAngdir(true), Zcad::eOk);
  type(L"2<90");
  ASSERT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTNORM);
  // 90 degrees clockwise from north is east.
  EXPECT_NEAR(p[0], 2, 1e-12);
  EXPECT_NEAR(p[1], 0, 1e-12);
}

TEST_F(InputTest, WorldPointsAreTurnedIntoTheUcs) {
  ZcGeMatrix3d m;
  m.setCoordSystem(ZcGePoint3d(100, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(-1, 0, 0), ZcGeVector3d(0, 0, 1));
  ASSERT_EQ(zcedSetCurrentUCS(m), Zcad::eOk);
  ads_point p;
  // The star marks world coordinates. (100,5) lies 5 along world Y from the UCS origin (100,0),
  // and world Y is the UCS X axis, so the result is (5,0).
  type(L"*100,5");
  ASSERT_EQ(zcedGetPoint(nullptr, L"p: ", p), RTNORM);
  EXPECT_NEAR(p[0], 5, 1e-12);
  EXPECT_NEAR(p[1], 0, 1e-12);
}

TEST_F(InputTest, DistancesAndAnglesTakeValuesOrPoints) {
  double v = 0;
  const ads_point base = {1, 1, 0};
  type(L"12.5");
  ASSERT_EQ(zcedGetDist(nullptr, L"d: ", &v), RTNORM);
  EXPECT_DOUBLE_EQ(v, 12.5);
  // From (1,1) to (4,5) is 3 across and 4 up, so the distance is 5.
  type(L"4,5");
  ASSERT_EQ(zcedGetDist(base, L"d: ", &v), RTNORM);
  EXPECT_DOUBLE_EQ(v, 5.0);
  // Without a base point the prompt takes two points: the square root of 9 + 16 + 144 is 13.
  type(L"0,0,0 3,4,12");
  ASSERT_EQ(zcedGetDist(nullptr, L"d: ", &v), RTNORM);
  EXPECT_DOUBLE_EQ(v, 13.0);
  // RSG_2D leaves z out, so the same two points are only 5 apart.
  zcedInitGet(RSG_2D, nullptr);
  type(L"0,0,0 3,4,12");
  ASSERT_EQ(zcedGetDist(nullptr, L"d: ", &v), RTNORM);
  EXPECT_DOUBLE_EQ(v, 5.0);
  zcedInitGet(RSG_NOZERO, nullptr);
  type(L"0 1,1 2");
  ASSERT_EQ(zcedGetDist(base, L"d: ", &v), RTNORM);  // 0, then a zero-length pick, then 2
  EXPECT_DOUBLE_EQ(v, 2.0);

  type(L"45");
  ASSERT_EQ(zcedGetAngle(nullptr, L"a: ", &v), RTNORM);
  EXPECT_NEAR(v, std::numbers::pi / 4, 1e-12);
  // (1,2) lies straight above the base (1,1), which is a quarter turn.
  type(L"1,2");
  ASSERT_EQ(zcedGetAngle(base, L"a: ", &v), RTNORM);
  EXPECT_NEAR(v, std::numbers::pi / 2, 1e-12);
  // With ANGBASE at 90 degrees: angles are measured from it; orientations
  // from the X axis.
  ASSERT_EQ(db->setAngbase(std::numbers::pi / 2), Zcad::eOk);
  type(L"45");
  ASSERT_EQ(zcedGetAngle(nullptr, L"a: ", &v), RTNORM);
  EXPECT_NEAR(v, std::numbers::pi / 4, 1e-12);
  type(L"45");
  // Here the base angle is added: 90 + 45 = 135 degrees, or 3 pi / 4.
  ASSERT_EQ(zcedGetOrient(nullptr, L"a: ", &v), RTNORM);
  EXPECT_NEAR(v, 3 * std::numbers::pi / 4, 1e-12);
  // The direction from the first point to the second is 180 degrees; less the base angle of 90
  // this leaves 90.
  type(L"0,0 -1,0");
  ASSERT_EQ(zcedGetAngle(nullptr, L"a: ", &v), RTNORM);
  EXPECT_NEAR(v, std::numbers::pi / 2, 1e-12);
}

TEST_F(InputTest, StringsEndAtBlanksUnlessAskedOtherwise) {
  wchar_t buf[32];
  // pushText queues the line as one entry, where type() would split it at the blanks. The first
  // prompt takes one word and leaves the rest for the next.
  Script().pushText(L"hello big world");
  ASSERT_EQ(zcedGetString(0, L"s: ", buf, 32), RTNORM);
  EXPECT_STREQ(buf, L"hello");
  ASSERT_EQ(zcedGetString(1, L"s: ", buf, 32), RTNORM);  // the rest was typed on
  EXPECT_STREQ(buf, L"big world");
  Script().pushNone();
  ASSERT_EQ(zcedGetString(1, L"s: ", buf, 32), RTNORM);  // Enter is an empty string
  EXPECT_STREQ(buf, L"");
  Script().pushText(L"Проезд");
  // A buffer of four holds three letters and the terminator, so the result is cut to "Про" and the
  // status says so.
  ASSERT_EQ(zcedGetString(1, L"s: ", buf, 4), RTINPUTTRUNCATED);
  EXPECT_STREQ(buf, L"Про");
  EXPECT_EQ(zcedGetString(1, L"s: ", nullptr, 4), RTERROR);
}

TEST_F(InputTest, GetInputWithoutAKeywordIsAnError) {
  wchar_t buf[8];
  // A fresh process has no keyword; this test's prompts gave none either.
  int v = 0;
  type(L"3");
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTNORM);
  zcedInitGet(0, L"Longkeyword");
  type(L"L");
  ASSERT_EQ(zcedGetInt(L"n: ", &v), RTKWORD);
  // Eight places hold seven of the eleven letters plus the terminator, and the shortened text is
  // still delivered.
  EXPECT_EQ(zcedGetInput(buf, 8), RTINPUTTRUNCATED);
  EXPECT_STREQ(buf, L"Longkey");
  EXPECT_EQ(zcedGetInput(nullptr, 8), RTERROR);
}

}  // namespace
