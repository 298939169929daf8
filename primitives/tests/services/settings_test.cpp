// The drawing settings of the primitives module in the drawing's settings
// store ("ARDENTA\Common" and "ARDENTA\Relief").
#include <primitives/KxObSettingsDrawing.h>

#include <foundation/KxBsSettingsDictionary.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how KxObSettingsDrawing moves values between its fields and the settings store of a
// drawing. Constructing the object lays the stored values over the defaults, later changes stay in
// the fields, and only saveSettings writes them back. The tests look at the result either directly
// through KxBsSettingsDictionary or by building a second settings object on the same database. The
// fixture opens a drawing for each of its tests and closes it afterwards, so stored values do not
// carry over.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override { db = prtest::OpenDrawing()->database(); }
  void TearDown() override { prtest::CloseDrawings(); }
  ZcDbDatabase* db = nullptr;
};

// Samples fields from both sections. It serves a drawing without stored settings as well as an
// object that has no database at all.
void ExpectDefaults(const KxObSettingsDrawing& s) {
  EXPECT_DOUBLE_EQ(s.OutputScale, 1.0);
  EXPECT_EQ(s.ShowDimension, 1);
  EXPECT_EQ(s.strBrkTextStyle, CString(L"ESKD1"));
  EXPECT_EQ(s.strBrkTextColor, CString(L"105"));
  EXPECT_DOUBLE_EQ(s.dBrkFaultOffset, 0.001);
  EXPECT_EQ(s.strBrkFaultSideColor, CString(L"1"));
  EXPECT_EQ(s.strBndTextColor, CString(L"170"));
  EXPECT_DOUBLE_EQ(s.dBndTextHeight, 0.1);
  EXPECT_EQ(s.nGradePrecision, 0);
  EXPECT_EQ(s.nGradeUntType, 1);
}

TEST_F(SettingsTest, FreshDrawingHasDefaultsAndSavingCreatesBothSections) {
  KxObSettingsDrawing settings(db);
  ExpectDefaults(settings);
  KxBsSettingsDictionary store(db);
  // With false, setSection only opens an existing section, so a failure here proves that
  // constructing the settings object created nothing.
  EXPECT_NE(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);

  settings.saveSettings();
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);
  double scale = 0;
  int show = 0;
  EXPECT_TRUE(store.read(CString(L"OutputScale"), scale));
  EXPECT_TRUE(store.read(CString(L"ShowDimension"), show));
  EXPECT_DOUBLE_EQ(scale, 1.0);
  // Selecting a section redirects the reads that follow, so the Relief keys can be read only after
  // this call.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Relief", false), Zcad::eOk);
  CString style;
  double faultOffset = 0;
  // Starts at -1 because the expected value is 0, which an untouched variable could otherwise
  // imitate.
  int precision = -1;
  EXPECT_TRUE(store.read(CString(L"strBndTextStyle"), style));
  EXPECT_TRUE(store.read(CString(L"dBrkFaultOffset"), faultOffset));
  EXPECT_TRUE(store.read(CString(L"nGradePrecision"), precision));
  EXPECT_EQ(style, CString(L"ESKD1"));
  EXPECT_DOUBLE_EQ(faultOffset, 0.001);
  EXPECT_EQ(precision, 0);
}

TEST_F(SettingsTest, EveryFieldRoundTripsThroughTheDrawing) {
  KxObSettingsDrawing settings(db);
  // Where ExpectDefaults lists a field, the value set here differs from that default, so a field
  // left out of saving or loading would come back as its default and fail.
  settings.setOutputScale(500.0);
  settings.ShowDimension = 0;
  settings.bBrkUsePlanOsnap = 0;
  settings.bBrkShowText = 0;
  // Text outside ASCII must survive the store unchanged.
  settings.strBrkTextStyle = L"Шрифт";
  settings.dBrkTextHeight = 2.5;
  settings.strBrkTextColor = L"7";
  settings.dBrkTextSpaceX = 0.25;
  settings.dBrkTextSpaceY = -0.5;
  settings.dBrkFaultOffset = 0.02;
  settings.bBrkFaultShowSide = 0;
  settings.dBrkFaultSideOffset = 0.3;
  settings.strBrkFaultSideColor = L"3";
  settings.bBndUsePlanOsnap = 0;
  settings.bBndShowText = 0;
  settings.strBndTextStyle = L"ISO";
  settings.dBndTextHeight = 1.75;
  settings.strBndTextColor = L"250";
  settings.dBndTextSpaceX = 1.0;
  settings.dBndTextSpaceY = 2.0;
  settings.nGradePrecision = 3;
  settings.nGradeUntType = 2;
  settings.saveSettings();

  const KxObSettingsDrawing copy = settings;  // the expectation, taken before reloading
  // A new object takes its values from the drawing, so the checks below do not merely see the
  // fields set above.
  KxObSettingsDrawing reread(db);
  EXPECT_DOUBLE_EQ(reread.outputScale(), 500.0);
  EXPECT_EQ(reread.ShowDimension, 0);
  EXPECT_EQ(reread.bBrkUsePlanOsnap, 0);
  EXPECT_EQ(reread.bBrkShowText, 0);
  EXPECT_EQ(reread.strBrkTextStyle, copy.strBrkTextStyle);
  EXPECT_DOUBLE_EQ(reread.dBrkTextHeight, 2.5);
  EXPECT_EQ(reread.strBrkTextColor, CString(L"7"));
  EXPECT_DOUBLE_EQ(reread.dBrkTextSpaceX, 0.25);
  EXPECT_DOUBLE_EQ(reread.dBrkTextSpaceY, -0.5);
  EXPECT_DOUBLE_EQ(reread.dBrkFaultOffset, 0.02);
  EXPECT_EQ(reread.bBrkFaultShowSide, 0);
  EXPECT_DOUBLE_EQ(reread.dBrkFaultSideOffset, 0.3);
  EXPECT_EQ(reread.strBrkFaultSideColor, CString(L"3"));
  EXPECT_EQ(reread.bBndUsePlanOsnap, 0);
  EXPECT_EQ(reread.bBndShowText, 0);
  EXPECT_EQ(reread.strBndTextStyle, CString(L"ISO"));
  EXPECT_DOUBLE_EQ(reread.dBndTextHeight, 1.75);
  EXPECT_EQ(reread.strBndTextColor, CString(L"250"));
  EXPECT_DOUBLE_EQ(reread.dBndTextSpaceX, 1.0);
  EXPECT_DOUBLE_EQ(reread.dBndTextSpaceY, 2.0);
  EXPECT_EQ(reread.nGradePrecision, 3);
  EXPECT_EQ(reread.nGradeUntType, 2);
  EXPECT_EQ(reread.database(), db);
}

TEST_F(SettingsTest, MissingOrMistypedKeysKeepTheirDefaults) {
  KxBsSettingsDictionary store(db);
  // True creates the section, which a new drawing does not have yet. The keys must be written
  // before the settings object is constructed, since that is when they are read.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  store.write(CString(L"outputscale"), 250.0);        // names match regardless of case
  store.write(CString(L"ShowDimension"), CString(L"0"));  // text where an int is expected
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Relief", true), Zcad::eOk);
  store.write(CString(L"nGradeUntType"), 5);
  store.write(CString(L"dBrkTextHeight"), 9);  // int where a double is expected

  KxObSettingsDrawing settings(db);
  EXPECT_DOUBLE_EQ(settings.OutputScale, 250.0);
  // The text "0" is not converted to a number, so the default 1 stays.
  EXPECT_EQ(settings.ShowDimension, 1);
  EXPECT_EQ(settings.nGradeUntType, 5);
  // The integer 9 is not widened to a double either, and the height stays 0.1.
  EXPECT_DOUBLE_EQ(settings.dBrkTextHeight, 0.1);
  EXPECT_EQ(settings.strBrkTextStyle, CString(L"ESKD1"));
}

TEST_F(SettingsTest, ChangesStayInMemoryAndDestructionSavesNothing) {
  {
    // The inner scope destroys the object before the drawing is read again. A destructor that
    // saved would make the scale below 10 instead of 1.
    KxObSettingsDrawing settings(db);
    settings.setOutputScale(10.0);
  }
  KxObSettingsDrawing reread(db);
  EXPECT_DOUBLE_EQ(reread.OutputScale, 1.0);
  KxBsSettingsDictionary store(db);
  EXPECT_NE(store.setSection(L"\\ARDENTA\\Relief", false), Zcad::eOk);
}

TEST(SettingsWithoutDrawing, NullDatabaseTakesTheWorkingOneOrDefaults) {
  // This test runs without the fixture, so it first makes sure that no drawing is left to act as
  // the working one.
  prtest::CloseDrawings();
  KxObSettingsDrawing none(nullptr);
  EXPECT_EQ(none.database(), nullptr);
  ExpectDefaults(none);
  none.saveSettings();  // nothing to write to: no effect, no failure

  ZcDbDatabase* db = prtest::OpenDrawing()->database();
  // The same null argument now resolves to the database of the drawing just opened.
  KxObSettingsDrawing working(nullptr);
  EXPECT_EQ(working.database(), db);
  prtest::CloseDrawings();
}

}  // namespace
