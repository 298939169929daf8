// The superelevation norm table: its built-in norms, the lookups by radius,
// sorting and copying, and its XML file (format, round trip, tolerant
// reading, damaged files).
#include "KxAgTableSuperElevation.h"

#include "NormTableTestSupport.h"

#include <appearance/KxStNoValue.h>
#include <win/testing/SourcePath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {


// The fixture norm table beside this test.
std::filesystem::path RoadXml() {
  // Resolved from the place of this source file, so the test finds its data whatever the working
  // directory.
  return kxp::testing::sourceDir(__FILE__).parent_path() / "data" / "superelevation" / "Road.xml";
}
using Row = KxAgTableSuperElevation::SuperElevationGrade;

// Hands back what the lookup stores through its reference argument. The return value is ignored,
// so a radius outside the rows shows only as kNoValue in the result.
double Grade(const KxAgTableSuperElevation& t, double r, int extrapolate) {
  double g = 0.0;
  t.getSuperElevationGrade(r, g, extrapolate);
  return g;
}

// A table as a refused file leaves it: its rows emptied.
KxAgTableSuperElevation WithoutRows(KxAgTableSuperElevation t) {
  // The table comes in by value, so emptying its rows leaves the caller's table intact. Name,
  // description and scalar fields remain, which is the state expected after a failed load.
  t.superElevationGradeArray().removeAll();
  t.superElevationWidthArray().removeAll();
  return t;
}

double Widening(const KxAgTableSuperElevation& t, double r, int extrapolate) {
  double w = 0.0;
  t.getSuperElevationWidth(r, w, extrapolate);
  return w;
}

// Radii inside the rows are interpolated. Outside them the flag decides: the grade at 300 lies
// below the first row at 400 and gives 0.06, that row's value, with extrapolation, and kNoValue
// without.
TEST(NormTable, NewTableLooksUpItsNorms) {
  KxAgTableSuperElevation t(CString(L"Road"));
  struct Case {
    bool grade;
    double radius;
    int extrapolate;
    double expected;
  } cases[] = {
      {true, 675, 1, 0.045},     {true, 690, 0, 0.042},       {true, 300, 1, 0.06},   {true, 300, 0, KxSt::kNoValue},
      {true, 5000, 1, 0.02},     {true, 5000, 0, KxSt::kNoValue},   {true, 400, 0, 0.06},   {true, 3000, 0, 0.02},
      {true, 1000, 0, 0.03},     {true, 2000, 0, 0.025},      {false, 125, 0, 0.95},  {false, 605, 0, 0.2},
      {false, 610, 0, 0.0},      {false, 5000, 1, 0.0},       {false, 30, 1, 1.4},    {false, 30, 0, KxSt::kNoValue},
  };
  for (const Case& c : cases) {
    const double got = c.grade ? Grade(t, c.radius, c.extrapolate) : Widening(t, c.radius, c.extrapolate);
    // kNoValue is a marker and has to come back exactly; interpolated values get a tolerance for
    // rounding.
    if (c.expected == KxSt::kNoValue)
      EXPECT_EQ(got, KxSt::kNoValue) << c.radius;
    else
      EXPECT_NEAR(got, c.expected, 1e-12) << (c.grade ? "grade at " : "widening at ") << c.radius;
  }
  EXPECT_EQ(t.superElevationGradeArray().length(), 8);
  EXPECT_EQ(t.superElevationWidthArray().length(), 12);
  // The result is a row index, not a radius, and the match is exact: a radius off by 1e-7 finds no
  // row and gives -1.
  EXPECT_EQ(t.findRadiusForWidth(400), 8);
  EXPECT_EQ(t.findRadiusForWidth(400.0000001), -1);
  EXPECT_EQ(t.findRadiusForGrade(3000), 7);
  EXPECT_EQ(t.maxRadius(), 3000.0);
  // The maximum grade is a field of its own, not derived from the rows: it starts at 0.0 although
  // the grade rows reach 0.06.
  EXPECT_EQ(t.maxGrade(), 0.0);
  EXPECT_EQ(t.minShoulderWidth(), 1.5);
  EXPECT_EQ(t.shoulderElevationDistSameDir(), 10.0);
  EXPECT_EQ(t.shoulderElevationDistOppositeDir(), 20.0);
  EXPECT_EQ(t.minSuperElevationDist(), 50.0);
  EXPECT_EQ(t.minTangentLengthSameDir(), 100.0);
  EXPECT_EQ(t.minTangentLengthOppositeDir(), 60.0);
}

TEST(NormTable, LookupsFollowTheRowPolyline) {
  KxAgTableSuperElevation t(CString(L"T"));
  auto& grades = t.superElevationGradeArray();
  grades.removeAll();
  // Without rows there is nothing to extend, so even extrapolation gives the marker. maxRadius()
  // gives it too, although the widening rows are still there: it depends on the grade rows alone.
  EXPECT_EQ(Grade(t, 100, 1), KxSt::kNoValue);
  EXPECT_EQ(t.maxRadius(), KxSt::kNoValue);
  // A step at 200: the first row of the step holds there.
  grades.append(Row(100, 1.0));
  grades.append(Row(200, 2.0));
  // The same radius twice makes a vertical step. At 200 the lookup gives 2.0, while radii above it
  // start from 5.0: 250 is halfway to 300 and gives 5.0 + 0.5 * 1.0 = 5.5.
  grades.append(Row(200, 5.0));
  grades.append(Row(300, 6.0));
  EXPECT_EQ(Grade(t, 200, 0), 2.0);
  EXPECT_NEAR(Grade(t, 250, 0), 5.5, 1e-12);
  EXPECT_NEAR(Grade(t, 150, 0), 1.5, 1e-12);
  // Against a second method: the value at every radius lies on the segment
  // of its two neighbouring rows.
  for (double r = 100; r <= 300; r += 7.25) {
    const double g = Grade(t, r, 0);
    // One straight line on each side of the step. The first radius beyond it is 100 + 14 * 7.25 =
    // 201.5, where 5.015 is expected; interpolating from the 2.0 row instead would give about
    // 2.06.
    const double expected = r <= 200 ? 1.0 + (r - 100) / 100 : 5.0 + (r - 200) / 100;
    EXPECT_NEAR(g, r == 200 ? 2.0 : expected, 1e-12) << r;
  }
}

TEST(NormTable, SortingCarriesValuesAndCopiesAreIndependent) {
  KxAgTableSuperElevation t(CString(L"T"));
  // A reference into the table, so the checks after the sort see the reordered rows without
  // fetching the array again.
  auto& grades = t.superElevationGradeArray();
  grades.removeAll();
  // Appended out of order, each radius with a grade of its own, so a sort that moved the radii
  // without their grades would show.
  grades.append(Row(500, 0.05));
  grades.append(Row(400, 0.06));
  grades.append(Row(450, 0.055));
  t.sortSuperElevationGradeArray();
  ASSERT_EQ(grades.length(), 3);
  EXPECT_EQ(grades[0].curveRadius, 400);
  EXPECT_EQ(grades[0].fullGrade, 0.06);
  EXPECT_EQ(grades[1].curveRadius, 450);
  EXPECT_EQ(grades[1].fullGrade, 0.055);
  EXPECT_EQ(grades[2].curveRadius, 500);
  EXPECT_EQ(grades[2].fullGrade, 0.05);

  // The copy is changed in a row, a whole array and a string; shared storage in any of the three
  // would show up in the source table.
  KxAgTableSuperElevation copy(t);
  copy.superElevationGradeArray()[0].fullGrade = 0.9;
  copy.superElevationWidthArray().removeAll();
  copy.setDescription(CString(L"копия"));
  EXPECT_EQ(t.superElevationGradeArray()[0].fullGrade, 0.06);
  EXPECT_EQ(t.superElevationWidthArray().length(), 12);
  EXPECT_TRUE(t.description().IsEmpty());
  // The target starts with the built-in rows, so the assignment has to replace its contents, the
  // emptied widening array included.
  KxAgTableSuperElevation assigned(CString(L"X"));
  assigned = copy;
  EXPECT_TRUE(agkit::SameTable(assigned, copy));
}

TEST(NormTableFile, WritesTheFormatAndReadsItBack) {
  agkit::ScratchFolder folder("norm");
  KxAgTableSuperElevation t(CString(L"Дорога"));
  // Angle brackets, an ampersand, quotes and Cyrillic letters: the text survives only if the
  // writer escapes and encodes it and the reader undoes both.
  t.setDescription(CString(L"Категория <III> & \"выше\""));
  t.setMaxGrade(0.08);
  ASSERT_EQ(t.save(folder.file(L"road.xml")), 1);

  const std::string text = agkit::ReadBytes(folder.path() / "road.xml");
  // The writer's order of elements and its number format.
  const char* order[] = {"<TableSuperElevation", "Version=\"1\"", "<Description>", "<GradeArray>",
                         "curveRadius=\"400.00000000\" fullGrade=\"0.06000000\"", "<WidthArray>",
                         "curveRadius=\"610.00000000\" AdditionalWidth=\"0.00000000\"", "<MaxGrade>0.08000000<",
                         "<MinShoulderWidth>1.50000000<", "<ShoulderElevationDistSameDir>10.00000000<",
                         "<ShoulderElevationDistOppositeDir>20.00000000<", "<MinSuperElevationDist>50.00000000<",
                         "<TangentMinLengthSameDirection>100.00000000<",
                         "<TangentMinLengthOppositeDirection>60.00000000<"};
  std::size_t at = 0;
  for (const char* piece : order) {
    // Each search starts where the previous piece was found, so a piece that stands too early in
    // the file counts as missing.
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found;
  }

  // The target differs from the saved table in name, grade rows and shoulder width, so a field the
  // reader skipped would not match by chance.
  KxAgTableSuperElevation read(CString(L"другое"));
  read.superElevationGradeArray().removeAll();
  read.setMinShoulderWidth(9.0);
  ASSERT_EQ(read.load(folder.file(L"road.xml")), 1);
  EXPECT_TRUE(agkit::SameTable(read, t, 1e-12));

  // The no-value marker goes out as "." and comes back.
  t.superElevationGradeArray().append(Row(KxSt::kNoValue, 0.07));
  t.setMinShoulderWidth(KxSt::kNoValue);
  ASSERT_EQ(t.save(folder.file(L"marker.xml")), 1);
  EXPECT_NE(agkit::ReadBytes(folder.path() / "marker.xml").find("curveRadius=\".\""), std::string::npos);
  ASSERT_EQ(read.load(folder.file(L"marker.xml")), 1);
  // The marker row was appended last but is first after loading: load() sorts the rows, and
  // kNoValue sorts below the real radii.
  EXPECT_EQ(read.superElevationGradeArray()[0].curveRadius, KxSt::kNoValue);
  EXPECT_NEAR(read.superElevationGradeArray()[0].fullGrade, 0.07, 1e-12);
  EXPECT_EQ(read.minShoulderWidth(), KxSt::kNoValue);

  // A file that cannot be written is reported and nothing is left.
  EXPECT_EQ(t.save(folder.file(L"missing/x.xml")), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST(NormTableFile, ReadsTheFixtureSortedAndTolerant) {
  KxAgTableSuperElevation t(CString(L"before"));
  // The fixture's own name replaces "before". Its rows are expected in ascending order of radius.
  ASSERT_EQ(t.load(CString(RoadXml().wstring().c_str())), 1);
  EXPECT_EQ(t.name(), CString(L"Road"));
  EXPECT_EQ(t.description(), CString(L"Дорога категории III"));
  const auto& g = t.superElevationGradeArray();
  ASSERT_EQ(g.length(), 4);  // the comment and the note are no rows
  const double radii[] = {300, 600, 800, 2000};
  const double grades[] = {0.06, 0.04, 0.03, 0.02};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g[i].curveRadius, radii[i]);
    EXPECT_DOUBLE_EQ(g[i].fullGrade, grades[i]);
  }
  ASSERT_EQ(t.superElevationWidthArray().length(), 3);
  EXPECT_EQ(t.superElevationWidthArray()[0].curveRadius, 50);
  EXPECT_DOUBLE_EQ(t.minShoulderWidth(), 1.75);
  EXPECT_EQ(t.minTangentLengthOppositeDir(), 80.0);
}

TEST(NormTableFile, ReadsEachKindOfFileAsFarAsItCan) {
  agkit::ScratchFolder folder("norm");
  // The name "N" differs from the table's "kept", so the checks can tell whether the name was
  // taken from the file.
  const std::string head = "<TableSuperElevation Version=\"1\" Name=\"N\">";
  struct Case {
    const char* what;
    std::string text;
    int result;
    int grades;               // -1: refused (no rows, the rest as it was)
    double firstRadius;       // of the first grade row
    double firstGrade;
  } cases[] = {
      {"rows out of order", head + "<GradeArray><Grade curveRadius=\"9\" fullGrade=\"1\"/>"
                                   "<Grade curveRadius=\"3\" fullGrade=\"2\"/></GradeArray></TableSuperElevation>",
       1, 2, 3, 2},
      {"no fullGrade", head + "<GradeArray><Grade curveRadius=\"5\"/></GradeArray></TableSuperElevation>", 1, 1, 5,
       KxSt::kNoValue},
      {"radius '.'", head + "<GradeArray><Grade curveRadius=\"7\" fullGrade=\"1\"/><Grade curveRadius=\".\" "
                            "fullGrade=\"3\"/></GradeArray></TableSuperElevation>",
       1, 2, KxSt::kNoValue, 3},
      {"comment and other element", head + "<GradeArray><!-- c --><Grade curveRadius=\"1\" fullGrade=\"1\"/><Other/>"
                                           "<Grade curveRadius=\"2\" fullGrade=\"1\"/></GradeArray>"
                                           "</TableSuperElevation>",
       1, 2, 1, 1},
      {"version 2", "<TableSuperElevation Version=\"2\" Name=\"N\"><GradeArray><Grade curveRadius=\"1\" "
                    "fullGrade=\"1\"/></GradeArray></TableSuperElevation>",
       1, 0, 0, 0},
      {"root in other letter case", "<tablesuperelevation Version=\"1\" Name=\"N\"/>", 0, -1, 0, 0},
      {"not XML", "this is no XML <", 0, -1, 0, 0},
      {"empty file", "", 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    agkit::WriteBytes(folder.path() / "t.xml", c.text);
    KxAgTableSuperElevation t(CString(L"kept"));
    // None of the files gives a maximum grade, so 0.5 has to survive each load, refused or not.
    t.setMaxGrade(0.5);
    const KxAgTableSuperElevation before(t);
    EXPECT_EQ(t.load(folder.file(L"t.xml")), c.result) << c.what;
    if (c.grades < 0) {
      EXPECT_TRUE(agkit::SameTable(t, WithoutRows(before))) << c.what;
      continue;
    }
    // Fields the file does not give stay as they were.
    EXPECT_EQ(t.maxGrade(), 0.5) << c.what;
    // Unlike the scalar fields, rows do not survive a load: the built-in widening rows are gone
    // even though no file here has a WidthArray.
    EXPECT_EQ(t.superElevationWidthArray().length(), 0) << c.what;
    ASSERT_EQ(t.superElevationGradeArray().length(), c.grades) << c.what;
    // Only the version 2 file has no grade rows here. It loads with result 1, yet neither its rows
    // nor its name are taken.
    EXPECT_EQ(t.name(), CString(c.grades == 0 ? L"kept" : L"N")) << c.what;
    if (c.grades > 0) {
      // Rows are sorted by now, so the first is the smallest radius: 9 and 3 in the file give 3,
      // with its own grade 2.
      EXPECT_EQ(t.superElevationGradeArray()[0].curveRadius, c.firstRadius) << c.what;
      EXPECT_EQ(t.superElevationGradeArray()[0].fullGrade, c.firstGrade) << c.what;
    }
  }
  KxAgTableSuperElevation t(CString(L"kept"));
  // A file that does not exist ends like a refused one: result 0, rows emptied, the rest kept.
  EXPECT_EQ(t.load(folder.file(L"nowhere.xml")), 0);
  EXPECT_TRUE(agkit::SameTable(t, WithoutRows(KxAgTableSuperElevation(CString(L"kept")))));
}

TEST(NormTableFile, DamagedFilesGiveAClearResult) {
  agkit::ScratchFolder folder("norm");
  const std::string good = agkit::ReadBytes(RoadXml());
  // Stops here if the fixture was not read: with no bytes, the modulo by the size below would
  // divide by zero.
  ASSERT_GT(good.size(), 100u);
  KxAgTableSuperElevation start(CString(L"start"));
  start.setDescription(CString(L"как было"));
  int read = 0, refused = 0;
  // Loads one damaged text into a fresh copy of the start table and counts the outcome. A failed
  // ASSERT leaves only this lambda, so the remaining texts are still tried.
  auto check = [&](const std::string& bytes) {
    agkit::WriteBytes(folder.path() / "d.xml", bytes);
    KxAgTableSuperElevation t(start);
    const int result = t.load(folder.file(L"d.xml"));
    ASSERT_TRUE(result == 0 || result == 1);
    if (result == 0) {
      // A refused file leaves no rows and the rest as it was.
      EXPECT_TRUE(agkit::SameTable(t, WithoutRows(start)));
      ++refused;
      return;
    }
    ++read;
    // What was read is whole: its rows sorted.
    const auto& g = t.superElevationGradeArray();
    // Equal neighbours are allowed, since damage to a digit can make two radii the same. The loop
    // starts at 1, so fewer than two rows pass.
    for (int i = 1; i < g.length(); ++i) EXPECT_LE(g[i - 1].curveRadius, g[i].curveRadius);
    const auto& w = t.superElevationWidthArray();
    for (int i = 1; i < w.length(); ++i) EXPECT_LE(w[i - 1].curveRadius, w[i].curveRadius);
  };
  for (std::size_t cut = 0; cut < good.size(); cut += 5) check(good.substr(0, cut));
  // A fixed seed gives the same damaged files on each run, so a failure can be repeated.
  std::uint32_t seed = 20240601;
  for (int round = 0; round < 500; ++round) {
    std::string bad = good;
    // One to four changes per file, by the round number: round 0 makes one, round 3 makes four.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
      seed = seed * 1664525u + 1013904223u;
      // The mask is between 1 and 255, never 0, so each step really changes its byte. The seed
      // stays fixed within the line, so both indexes name the same byte.
      bad[seed % bad.size()] = static_cast<char>(bad[seed % bad.size()] ^ (1 + (seed >> 24) % 255));
    }
    check(bad);
  }
  // Nearly every shortened text has to be refused. A fixture of 1000 bytes would give 200 cuts and
  // need at least 196 refusals; refused texts of the second loop count as well.
  EXPECT_GT(refused, static_cast<int>(good.size() / 5) - 5);
  // Enough damaged files must still load, or the sorting checks above would hardly be exercised.
  EXPECT_GT(read, 100);
}

}  // namespace
