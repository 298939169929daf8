// DXF files of other writers: a corpus made by ezdxf in the habits of the
// programs whose files users bring (every version from R12 to R2018, the
// entities and objects a CAD program keeps, two other writers' quirks) is
// read with the counts ezdxf reads, and goes through our DXF and our native
// file and back without losing anything ezdxf can see. Small hand-written
// files show each habit on its own (without ezdxf), and a mutation lane runs
// over the foreign records.
#include <win/testing/ExternalProgram.h>
#include <win/testing/SourcePath.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryWithDefault.h>
#include <db/DimStyleTable.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Layout.h>
#include <db/ProxyObject.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Angular2LineDimension.h>
#include <dbent/Arc.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/DiametricDimension.h>
#include <dbent/Ellipse.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/MInsertBlock.h>
#include <dbent/MText.h>
#include <dbent/OrdinateDimension.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/RotatedDimension.h>
#include <dbent/Spline.h>
#include <dbent/Wipeout.h>
#include <db/testing/CompactDxf.h>
#include <gi/RecordingDraw.h>
#include <rx/ZcRxClass.h>
#include <mfc/Utf16.h>

#include "CurveTestSupport.h"

namespace {

namespace fs = std::filesystem;
using kxp::testing::ezdxfAvailable;
using kxp::testing::runProgram;

// The Python half of these tests, found beside this source through __FILE__, so the working
// directory does not matter. It is run with three commands: "make" writes the corpus into a folder
// and prints the file names, "check" compares copies with a source, and "open" tries a list of
// files.
const fs::path kScript = kxp::testing::sourceDir(__FILE__) / "dxf_writers.py";

// Binary mode hands the reader the bytes as they are on disk, line ends included. A file that
// cannot be opened gives an empty string rather than an error, so the failure shows up later, in
// the read of the text.
std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ezdxf's check of the copies of a source: its counts of the source by
// record type ("count TYPE N" lines), and whether the copies lost anything.
struct EzdxfCheck {
  // Keyed by wide strings so that the map compares directly with the maps of DxfInSummary.
  std::map<std::wstring, std::size_t> counts;
  // True when the script ends with exit status 0. It starts false, so a check that never ran
  // cannot pass for a good one.
  bool same = false;
  // The script's whole output, kept for the failure message as well as for the counts parsed out
  // of it.
  std::string report;
};

// One run of the script compares all the copies with the source: the arguments are the source
// first, then the copies in the order given. The verdict comes from the exit status and the counts
// from the printed lines, so a failed comparison still yields whatever counts were printed.
EzdxfCheck CheckWithEzdxf(const fs::path& source, const std::vector<fs::path>& copies) {
  std::vector<std::string> args = {kxp::testing::systemPython(), kScript.string(), "check", source.string()};
  for (const fs::path& c : copies) args.push_back(c.string());
  EzdxfCheck check;
  check.same = runProgram(args, check.report) == 0;
  std::istringstream lines(check.report);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, type;
    std::size_t n = 0;
    if (words >> word >> type >> n && word == "count") check.counts[kxp::Utf8ToWide(type)] = n;
  }
  return check;
}

// Adds the records kept as proxies to those read into classes. ezdxf counts records by type and
// knows nothing of that split, so neither map alone could equal its counts.
std::map<std::wstring, std::size_t> ourCounts(const kxp::DxfInSummary& s) {
  std::map<std::wstring, std::size_t> counts = s.read;
  // Added rather than assigned, because one type may stand in both maps: with 2 of a type read and
  // 1 kept, the result must be 3.
  for (const auto& [type, n] : s.kept) counts[type] += n;
  return counts;
}

// Makes the corpus once for the suite and leaves the folder, the file names and any error in
// static members. SetUp then turns that state into a skip or a failure for the test at hand, and
// the folder goes when the suite ends.
class DxfWritersTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The entity classes register when their library loads.
    ASSERT_NE(ZcDbLine::desc(), nullptr);
    // Leaves the static members empty. SetUp asks ezdxfAvailable() again and skips, so the empty
    // file list does not count as a failure.
    if (!ezdxfAvailable()) return;
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folders.
    sFolder = fs::temp_directory_path() / ("kx-dxf-writers-" + std::to_string(getpid()));
    std::string out;
    // A failure is stored instead of asserted, so that SetUp can report the script's own output in
    // the test that needed the corpus. The output is not parsed as file names in that case.
    if (runProgram({kxp::testing::systemPython(), kScript.string(), "make", sFolder.string()}, out) != 0) {
      sError = out;
      return;
    }
    std::istringstream names(out);
    // The script prints one file name to a line, relative to the folder; checkFile joins the two
    // again.
    for (std::string name; std::getline(names, name);)
      if (!name.empty()) sFiles.push_back(name);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // sFolder stays empty when ezdxf is not installed, and then there is nothing to delete. The
    // error_code form keeps a failed removal from throwing out of the teardown.
    if (!sFolder.empty()) fs::remove_all(sFolder, ec);
  }
  // The order matters: a missing ezdxf skips, an error of the script fails with its output, and
  // only then does an empty corpus count as a failure. Without the last check the test would loop
  // over no files and pass.
  void SetUp() override {
    if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_TRUE(sError.empty()) << sError;
    ASSERT_FALSE(sFiles.empty());
  }

  // Written by SetUpTestSuite and read by the tests after it; static because gtest makes a new
  // fixture object for each test.
  static inline fs::path sFolder;
  static inline std::vector<std::string> sFiles;
  static inline std::string sError;
};

// Reads a file of the corpus and writes it through our DXF, and through
// our native file then DXF; ezdxf compares both copies with the source and
// its counts with ours.
void checkFile(const fs::path& folder, const std::string& name) {
  const fs::path source = folder / name;
  // Built without the default drawing, so that the content comes from the file read into it. The
  // mutation test passes true instead, since it needs a drawing that already holds objects.
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, fileText(source)), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  // A copy, not a reference: LastDxfInSummary speaks of the latest read, and the second
  // ReadDxfText below replaces what it holds.
  const kxp::DxfInSummary summary = kxp::LastDxfInSummary();
  std::printf("%s: %s\n", name.c_str(), kxp::WideToUtf8(summary.line()).c_str());
  // A skipped record is lost and could not reach either copy. Records kept as proxies are allowed,
  // because they are written back.
  EXPECT_TRUE(summary.skipped.empty());
  // The copies lie in the corpus folder beside their source and are deleted with it.
  const fs::path viaDxf = folder / (name + ".ours.dxf");
  ASSERT_EQ(kxp::DxfOut(db, viaDxf.wstring().c_str()), Zcad::eOk);
  std::vector<std::uint8_t> native;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  // The second path runs drawing, native bytes, new drawing, DXF. Since it starts again from db
  // and not from the first copy, a loss seen in this copy alone points at the native file.
  ZcDbDatabase reloaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reloaded, native.data(), native.size()), Zcad::eOk);
  const fs::path viaNative = folder / (name + ".native.dxf");
  ASSERT_EQ(kxp::DxfOut(reloaded, viaNative.wstring().c_str()), Zcad::eOk);

  const EzdxfCheck check = CheckWithEzdxf(source, {viaDxf, viaNative});
  EXPECT_TRUE(check.same) << check.report;
  // Whole maps are compared, so a type that one side counts and the other does not know fails as
  // well as a differing number.
  EXPECT_EQ(ourCounts(summary), check.counts);
  // Our reading of our copy reads what it read of the source.
  ZcDbDatabase again(false, true);
  ASSERT_EQ(kxp::ReadDxfText(again, fileText(viaDxf)), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  // The map is built afresh for each type and operator[] gives 0 for a missing one, so a type lost
  // on the way fails with its name instead of being passed over.
  for (const auto& [type, n] : ourCounts(summary)) EXPECT_EQ(ourCounts(kxp::LastDxfInSummary())[type], n) << type;
}

TEST_F(DxfWritersTest, EveryHabitReadsWithEzdxfsCountsAndRoundTripsWithNothingLost) {
  // A failed ASSERT inside checkFile leaves that function alone, so the loop goes on and one bad
  // file does not hide the results of the others.
  for (const std::string& name : sFiles) {
    SCOPED_TRACE(name);
    checkFile(sFolder, name);
  }
}

// --- the habits one by one, in small hand-written files ---

std::string Dxf(std::string_view compact) { return kxp::testing::CompactDxf(compact); }

// A file with subclass markers (AC1015) of the given sections' records.
std::string R2000(std::string_view tables, std::string_view entities, std::string_view objects = "",
                  std::string_view classes = "") {
  // The handle seed 400, hexadecimal like the handles, lies above the handles the test records
  // give themselves, so handles assigned later do not meet them. The handles 1, 1E, 1F and 20 to
  // 23 are taken by the frame below; records passed in must choose others.
  std::string t = "0|SECTION|2|HEADER|9|$ACADVER|1|AC1015|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|CLASSES|";
  t += classes;
  t += "0|ENDSEC|0|SECTION|2|TABLES|";
  // The caller's tables stand before the block record table, which is always written. A caller
  // must therefore not pass a BLOCK_RECORD table of its own.
  t += tables;
  // Model space is 1F, paper space 1E and the block VALVE 23. Test records name 1F in group 330
  // when they state their owner, and LayoutsWithoutTheirBlockRecord relies on the two space names
  // being found here first.
  t += "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|3|"
       "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
       "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
       "0|BLOCK_RECORD|5|23|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|VALVE|0|ENDTAB|";
  t += "0|ENDSEC|0|SECTION|2|BLOCKS|";
  t += "0|BLOCK|5|20|330|23|100|AcDbEntity|8|0|100|AcDbBlockBegin|2|VALVE|70|0|10|0.0|20|0.0|30|0.0|3|VALVE|1||";
  // VALVE holds this one circle of radius 1. It is counted by the reader like any other entity,
  // which is why summaries of files made here show one CIRCLE, or one entity, more than the test's
  // own records account for.
  t += "0|CIRCLE|5|21|100|AcDbEntity|8|0|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|1.0|";
  t += "0|ENDBLK|5|22|330|23|100|AcDbEntity|8|0|100|AcDbBlockEnd|0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  // The section is written even when no objects are given, so a test with an empty argument reads
  // a file with an empty OBJECTS section, not one without it.
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|";
  t += objects;
  t += "0|ENDSEC|0|EOF";
  return Dxf(t);
}

// Collects the ids and closes the table and the record before returning, so callers can open the
// entities, or the block itself, in the mode they need. Anything that fails to open gives an empty
// list, which a check of the size or of First::get() then catches.
std::vector<ZcDbObjectId> ModelSpace(ZcDbDatabase& db) {
  std::vector<ZcDbObjectId> out;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return out;
  ZcDbBlockTableRecord* ms = nullptr;
  if (bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead) == Zcad::eOk) {
    for (const ZcDbObjectId& id : ms->entityIds()) out.push_back(id);
    ms->close();
  }
  bt->close();
  return out;
}

// Uses the getAt that gives an id without opening the record. The block is thus closed when the id
// is handed to deepCloneObjects as the owner of the copies. A table that cannot be opened gives a
// null id.
ZcDbObjectId ModelSpaceId(ZcDbDatabase& db) {
  ZcDbObjectId id;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return id;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, id);
  bt->close();
  return id;
}

// The first model-space entity of a class, open for read while in scope.
template <class T>
class First {
public:
  // Opens the entities in drawing order and keeps the first one that casts to T; the others are
  // closed at once. The cast takes derived classes too, so First<ZcDbBlockReference> would also
  // stop at an array of inserts. Without a match the pointer stays null, so tests check get()
  // before using ->.
  explicit First(ZcDbDatabase& db) {
    for (const ZcDbObjectId& id : ModelSpace(db)) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk) continue;
      if ((mP = T::cast(e)) != nullptr) return;
      e->close();
    }
  }
  // Closes the entity at the end of the scope. Tests put First in a block of its own where the
  // same object is later opened for write, as the text position test does, because an object still
  // open for read refuses that.
  ~First() {
    if (mP != nullptr) mP->close();
  }
  // A copy would hold the same open pointer and close it a second time.
  First(const First&) = delete;
  First& operator=(const First&) = delete;
  T* operator->() const { return mP; }
  T* get() const { return mP; }

private:
  T* mP = nullptr;
};

// EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
// that returns a string. After a failure the text is returned as far as it got.
std::string DxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// Reads text into db; the read must work.
::testing::AssertionResult Reads(ZcDbDatabase& db, const std::string& text) {
  // Returning an AssertionResult lets callers write ASSERT_TRUE(Reads(...)) and still get the
  // reader's own message. It also makes this read the latest one, so LastDxfInSummary can be asked
  // right after it.
  if (kxp::ReadDxfText(db, text) == Zcad::eOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kxp::WideToUtf8(kxp::LastDxfInMessage());
}

// Our DXF of a drawing is a fixed point: read back it gives the same text,
// and so does the drawing after a trip through the native file.
void ExpectStableThroughDxfAndNative(ZcDbDatabase& db) {
  // The text of the drawing itself is the measure for both trips. Each trip starts from db or from
  // this text, never from the result of the other, so a failure tells which of the two formats
  // changed something. The reads in here replace LastDxfInSummary, so a test must look at its
  // summary before calling this.
  const std::string text = DxfOf(db);
  ZcDbDatabase again(false, true);
  ASSERT_TRUE(Reads(again, text));
  // Compared inside EXPECT_TRUE, so a difference reports the failed comparison without printing
  // two whole drawings.
  EXPECT_TRUE(DxfOf(again) == text);
  std::vector<std::uint8_t> native;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase reloaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reloaded, native.data(), native.size()), Zcad::eOk);
  EXPECT_TRUE(DxfOf(reloaded) == text);
}

// A plain substring search. Pieces that run over several groups therefore also check that the
// groups stand next to each other and in that order, and the line breaks in a piece keep 10 from
// matching 100.
bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Radians in one degree. The DXF records give arc angles in degrees and the classes answer in
// radians: 30 in group 50 becomes about 0.5236.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A release 12 file has neither handles nor subclass markers, so the reader must tell the fields
// by record type and group code alone. There are no tables either: the layer PIPES is named by the
// arc without being defined. The insert announces its attribute with 66 and the sequence ends at
// SEQEND.
const char* const kR12 =
    "0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|0|ENDSEC|0|SECTION|2|BLOCKS|"
    "0|BLOCK|8|0|2|VALVE|70|2|10|0.0|20|0.0|30|0.0|3|VALVE|"
    "0|ATTDEF|8|0|10|1.0|20|2.0|30|0.0|40|0.5|1|DEF|3|Number?|2|TAG1|70|0|73|8|"
    "0|ENDBLK|8|0|0|ENDSEC|0|SECTION|2|ENTITIES|"
    "0|ARC|8|PIPES|10|1.0|20|2.0|30|0.0|40|3.0|50|30.0|51|120.0|"
    "0|INSERT|8|0|66|1|2|VALVE|10|5.0|20|5.0|30|0.0|"
    "0|ATTRIB|8|0|10|6.0|20|7.0|30|0.0|40|0.5|1|V-7|2|TAG1|70|0|73|8|74|2|"
    "0|SEQEND|8|0|"
    "0|DIMENSION|8|0|10|0.0|20|8.0|30|0.0|11|5.0|21|9.0|31|0.0|70|0|1||"
    "13|0.0|23|0.0|33|0.0|14|10.0|24|0.0|34|0.0|"
    "0|TRACE|8|0|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|12|0.0|22|1.0|32|0.0|13|1.0|23|1.0|33|0.0|"
    "0|ENDSEC|0|EOF";

TEST(DxfHabitsTest, R12RecordsWithoutMarkersKeepEveryField) {
  const std::string text = Dxf(kR12);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  {
    First<ZcDbArc> arc(db);
    ASSERT_TRUE(arc.get());
    EXPECT_NEAR(arc->startAngle(), 30 * kDeg, 1e-12);
    EXPECT_NEAR(arc->endAngle(), 120 * kDeg, 1e-12);
    EXPECT_DOUBLE_EQ(arc->radius(), 3.0);
    First<ZcDbBlockReference> ref(db);
    ASSERT_TRUE(ref.get());
    // The iterator is allocated for the caller, and unique_ptr deletes it on every way out,
    // including a failed ASSERT.
    std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
    ASSERT_FALSE(it->done());
    ZcDbAttribute* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, it->objectId(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(a->tagConst(), L"TAG1");
    // textString returns a new buffer that belongs to the caller, hence the delete[] after the
    // comparison. tagConst above returns the object's own text and must not be freed.
    wchar_t* value = a->textString();
    EXPECT_STREQ(value, L"V-7");
    delete[] value;
    // In an attribute group 73 is the field length and 74 the vertical mode, whereas in a plain
    // TEXT 73 is the vertical mode. A reader that treated the ATTRIB as a TEXT would lose the 8
    // and misplace the text.
    EXPECT_EQ(a->fieldLength(), 8);
    EXPECT_EQ(a->verticalMode(), ZcDb::kTextVertMid);
    a->close();
    First<ZcDbRotatedDimension> dim(db);
    ASSERT_TRUE(dim.get());
    // The measured points come from groups 13 and 14 and the dimension line from group 10. The
    // record's kind is 0 in group 70, which alone makes it a rotated dimension here, as no marker
    // names the class.
    EXPECT_TRUE(kxtest::Near(dim->xLine1Point(), ZcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(kxtest::Near(dim->xLine2Point(), ZcGePoint3d(10, 0, 0)));
    EXPECT_TRUE(kxtest::Near(dim->dimLinePoint(), ZcGePoint3d(0, 8, 0)));
  }
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* valve = nullptr;
  ASSERT_EQ(bt->getAt(L"VALVE", valve, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  ZcDbAttributeDefinition* def = nullptr;
  // The ATTDEF is the block's only entity; BLOCK and ENDBLK do not appear in entityIds, so index 0
  // is the definition.
  ASSERT_EQ(zcdbOpenObject(def, valve->entityIds()[0], ZcDb::kForRead), Zcad::eOk);
  valve->close();
  EXPECT_STREQ(def->tagConst(), L"TAG1");
  EXPECT_STREQ(def->promptConst(), L"Number?");
  EXPECT_EQ(def->fieldLength(), 8);
  def->close();
  // The trace has no class here: it is kept, and written with its marker.
  const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
  // Still the summary of the read at the top, because nothing has been read since. The round trip
  // at the end replaces it.
  EXPECT_EQ(s.kept, (std::map<std::wstring, std::size_t>{{L"TRACE", 1}}));
  // ARC, INSERT, ATTRIB, DIMENSION and TRACE in the ENTITIES section make five, and the ATTDEF
  // inside the block is the sixth. SEQEND is not counted, and the kept TRACE is.
  EXPECT_EQ(s.entities, 6u);  // ATTRIB included
  // The source has no markers at all, so the AcDbTrace line in front of the unchanged points must
  // come from the writer.
  EXPECT_TRUE(Contains(DxfOf(db), "100\nAcDbTrace\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n"));
  ExpectStableThroughDxfAndNative(db);
}

// One habit of another writer: its records, and what must come of them.
struct HabitCase {
  // Shown by SCOPED_TRACE, so a failure names the habit.
  const char* what;
  // Record text in the compact notation, put into the TABLES and ENTITIES sections by R2000.
  std::string tables, entities;
  // Runs on the freshly read drawing, with our DXF of it as the second argument, before the round
  // trips. LastDxfInSummary still speaks of that read at this point, which the dimension style
  // case uses.
  std::function<void(ZcDbDatabase&, const std::string& ours)> check;
};

TEST(DxfHabitsTest, OtherWritersHabitsReadAsTheyMean) {
  // A text style table whose record Standard has handle 11. The dimension style case needs it: the
  // name found in group 340 resolves to this record, and the 11 is then expected in the file
  // written.
  const std::string standardStyle =
      "0|TABLE|2|STYLE|5|3|100|AcDbSymbolTable|70|1|0|STYLE|5|11|100|AcDbSymbolTableRecord|"
      "100|AcDbTextStyleTableRecord|2|Standard|70|0|40|0.0|41|1.0|50|0.0|71|0|42|2.5|3|txt|4||0|ENDTAB|";
  const std::vector<HabitCase> cases = {
      {"a dimension style names its text style where the handle belongs and leaves an arrow empty",
       standardStyle +
           "0|TABLE|2|DIMSTYLE|5|A|100|AcDbSymbolTable|70|1|100|AcDbDimStyleTable|71|0|"
           "0|DIMSTYLE|105|27|100|AcDbSymbolTableRecord|100|AcDbDimStyleTableRecord|2|Standard|70|0|"
           "140|3.5|340|Standard|341||0|ENDTAB|",
       "",
       [](ZcDbDatabase& db, const std::string& ours) {
         ZcDbDimStyleTable* t = nullptr;
         ASSERT_EQ(db.getDimStyleTable(t, ZcDb::kForRead), Zcad::eOk);
         ZcDbDimStyleTableRecord* r = nullptr;
         ASSERT_EQ(t->getAt(L"Standard", r, ZcDb::kForRead), Zcad::eOk);
         t->close();
         EXPECT_DOUBLE_EQ(r->dimtxt(), 3.5);
         // Group 340 should hold a handle but holds the name Standard. The reader looks the name
         // up among the text styles, so the style id is set as if the handle 11 had been given.
         EXPECT_EQ(kxp::SymbolRecordName(r->dimtxsty()), CString(L"Standard"));
         EXPECT_TRUE(r->dimldrblk().isNull());
         r->close();
         const std::vector<std::wstring>& w = kxp::LastDxfInSummary().warnings;
         // The order of the warnings is part of the check: the empty group 341 is reported before
         // the name in group 340, although 340 stands first in the record.
         ASSERT_EQ(w.size(), 2u);
         EXPECT_EQ(w[0], L"DIMSTYLE \"Standard\": group 341 is empty; ignored");
         EXPECT_EQ(w[1], L"DIMSTYLE \"Standard\": group 340 holds the name \"Standard\" where a handle belongs; "
                         L"resolved by name");
         // What is written is the handle of the style and not the name that was read, so other
         // readers find an ordinary reference.
         EXPECT_TRUE(Contains(ours, "\n340\n11\n"));
       }},
      {"an insert flattened with Z scale 0", "",
       "0|INSERT|5|30|100|AcDbEntity|8|0|100|AcDbBlockReference|2|VALVE|10|1.0|20|2.0|30|0.0|41|2.0|42|3.0|43|0.0|",
       [](ZcDbDatabase& db, const std::string& ours) {
         First<ZcDbBlockReference> ref(db);
         ASSERT_TRUE(ref.get());
         // Compared exactly: the 0 must stay 0 and not turn into 1 or into a tiny number that
         // keeps the matrix invertible. The Y scale beside it shows that the other factors are
         // left alone.
         EXPECT_EQ(ref->scaleFactors().sz, 0.0);
         EXPECT_EQ(ref->scaleFactors().sy, 3.0);
         EXPECT_TRUE(Contains(ours, " 43\n0.0\n"));
       }},
      {"layer, colour and line type after the class marker", "",
       "0|LINE|5|30|100|AcDbEntity|100|AcDbLine|8|WALLS|62|1|6|DASHED|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|31|0.0|",
       [](ZcDbDatabase& db, const std::string&) {
         First<ZcDbLine> line(db);
         ASSERT_TRUE(line.get());
         // Groups 8, 62 and 6 belong to the common part but come after the AcDbLine marker here.
         // Neither WALLS nor DASHED is defined in a table of this file, so the reader must also
         // end up with records of those names.
         EXPECT_EQ(kxp::SymbolRecordName(line->layerId()), CString(L"WALLS"));
         EXPECT_EQ(line->colorIndex(), 1);
         EXPECT_EQ(kxp::SymbolRecordName(line->linetypeId()), CString(L"DASHED"));
         EXPECT_TRUE(kxtest::Near(line->endPoint(), ZcGePoint3d(5, 5, 0)));
       }},
      {"a hatch with its common groups before the entity marker", "",
       "0|HATCH|5|30|330|1F|8|WALLS|62|3|100|AcDbEntity|100|AcDbHatch|10|0.0|20|0.0|30|0.0|210|0.0|220|0.0|230|1.0|"
       "2|SOLID|70|1|71|0|91|1|92|3|72|0|73|1|93|3|10|0.0|20|0.0|10|4.0|20|0.0|10|4.0|20|4.0|97|0|75|1|76|1|98|0|",
       [](ZcDbDatabase& db, const std::string&) {
         First<ZcDbHatch> hatch(db);
         ASSERT_TRUE(hatch.get());
         EXPECT_EQ(kxp::SymbolRecordName(hatch->layerId()), CString(L"WALLS"));
         EXPECT_EQ(hatch->colorIndex(), 3);
         double area = 0;
         // The boundary is the triangle (0,0), (4,0), (4,4), so the area is 4 * 4 / 2 = 8. It
         // shows that the boundary was read as well as the layer and colour in front of the first
         // marker.
         EXPECT_EQ(hatch->getArea(area), Zcad::eOk);
         EXPECT_DOUBLE_EQ(area, 8.0);
       }},
      {"MTEXT 73 0 for the default spacing", "",
       "0|MTEXT|5|30|100|AcDbEntity|8|0|100|AcDbMText|10|1.0|20|1.0|30|0.0|40|0.5|71|1|73|0|1|spacing|",
       [](ZcDbDatabase& db, const std::string&) {
         First<ZcDbMText> mtext(db);
         ASSERT_TRUE(mtext.get());
         // 0 is not one of the stored spacing styles. It must give the same style as a text that
         // does not mention group 73, and not get the entity skipped.
         EXPECT_EQ(mtext->lineSpacingStyle(), ZcDb::kAtLeast);
       }},
      {"an ELLIPSE without its class marker", "",
       "0|ELLIPSE|5|30|100|AcDbEntity|8|0|62|3|10|1.0|20|2.0|30|0.0|11|3.0|21|0.0|31|0.0|40|0.5|41|0.0|"
       "42|6.283185307179586|",
       [](ZcDbDatabase& db, const std::string&) {
         First<ZcDbEllipse> ellipse(db);
         ASSERT_TRUE(ellipse.get());
         EXPECT_EQ(ellipse->colorIndex(), 3);
         // A quarter turn from the major axis lies the minor one: half as long.
         ZcGePoint3d top;
         // The centre is (1, 2) and the major axis (3, 0) with ratio 0.5, so the minor axis is 1.5
         // long and the point at a quarter turn is (1, 3.5).
         ASSERT_EQ(ellipse->getPointAtParam(90 * kDeg, top), Zcad::eOk);
         EXPECT_TRUE(kxtest::Near(top, ZcGePoint3d(1, 3.5, 0)));
       }},
      {"MTEXT 72 0 for the default direction", "",
       "0|MTEXT|5|30|100|AcDbEntity|8|0|100|AcDbMText|10|1.0|20|1.0|30|0.0|40|0.5|71|1|72|0|1|direction|",
       [](ZcDbDatabase& db, const std::string&) {
         First<ZcDbMText> mtext(db);
         ASSERT_TRUE(mtext.get());
         // As with the spacing style, 0 stands for the default and must not be stored as a
         // direction of its own. The text is checked too, to show that the rest of the record was
         // read.
         EXPECT_EQ(mtext->flowDirection(), ZcDbMText::kLtoR);
         wchar_t* text = mtext->contents();
         EXPECT_STREQ(text, L"direction");
         delete[] text;
       }},
      {"a SPLINE without a layer is on layer 0", "",
       "0|SPLINE|5|30|100|AcDbEntity|100|AcDbSpline|70|8|71|3|72|8|73|4|74|0|"
       "40|0.0|40|0.0|40|0.0|40|0.0|40|1.0|40|1.0|40|1.0|40|1.0|"
       "10|0.0|20|0.0|30|0.0|10|1.0|20|1.0|30|0.0|10|2.0|20|1.0|30|0.0|10|3.0|20|0.0|30|0.0|",
       [](ZcDbDatabase& db, const std::string& ours) {
         First<ZcDbSpline> spline(db);
         ASSERT_TRUE(spline.get());
         EXPECT_EQ(kxp::SymbolRecordName(spline->layerId()), CString(L"0"));
         // One cubic Bezier span: its middle is (P0 + 3 P1 + 3 P2 + P3) / 8.
         ZcGePoint3d middle;
         // With the control points (0,0), (1,1), (2,1) and (3,0) this gives x = (0 + 3 + 6 + 3) /
         // 8 = 1.5 and y = (0 + 3 + 3 + 0) / 8 = 0.75.
         ASSERT_EQ(spline->getPointAtParam(0.5, middle), Zcad::eOk);
         EXPECT_TRUE(kxtest::Near(middle, ZcGePoint3d(1.5, 0.75, 0)));
         EXPECT_TRUE(Contains(ours, "  0\nSPLINE\n"));
       }},
      {"layer names with characters the host refuses in new names",
       "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|0|LAYER|5|10|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|"
       "2|WALLS?NEW|70|0|62|4|6|Continuous|0|ENDTAB|",
       "0|LINE|5|30|100|AcDbEntity|8|WALLS?NEW|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|31|0.0|"
       "0|CIRCLE|5|31|100|AcDbEntity|8|A*B|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|1.0|",
       [](ZcDbDatabase& db, const std::string& ours) {
         First<ZcDbLine> line(db);
         ASSERT_TRUE(line.get());
         // WALLS?NEW comes from the layer table, while A*B below is named by the circle alone.
         // Both ways of bringing in a layer must take a name that setName refuses.
         EXPECT_EQ(kxp::SymbolRecordName(line->layerId()), CString(L"WALLS?NEW"));
         First<ZcDbCircle> circle(db);
         ASSERT_TRUE(circle.get());
         EXPECT_EQ(kxp::SymbolRecordName(circle->layerId()), CString(L"A*B"));
         EXPECT_TRUE(Contains(ours, "  2\nWALLS?NEW\n"));
         // New names are still checked as the host checks them.
         ZcDbLayerTableRecord rec;
         // The leniency is for names that come from a file. The same kind of character through
         // setName still gives the error, so reading must not be made lenient by loosening
         // setName.
         EXPECT_EQ(rec.setName(L"NEW?"), Zcad::eInvalidSymbolTableName);
       }},
  };
  for (const HabitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, R2000(c.tables, c.entities)));
    // Copied because the round trips at the end of the loop body read other texts and replace the
    // last summary.
    const kxp::DxfInSummary summary = kxp::LastDxfInSummary();
    EXPECT_TRUE(summary.skipped.empty());
    // The records must become objects of our own classes; keeping them as proxies would also
    // survive the round trip but would hide that the habit was not understood.
    EXPECT_TRUE(summary.kept.empty());
    // Written before the check runs, so that a check can compare the text as well as the objects.
    const std::string ours = DxfOf(db);
    c.check(db, ours);
    ExpectStableThroughDxfAndNative(db);
  }
}

// Group 70 holds the kind: 3 for the diameter, 2 for the angle between two lines, and 70 = 6 + 64
// for an ordinate along X. The same group codes mean different points from kind to kind: group 15
// is a chord point in the first record and the start of a line in the second.
const char* const kDimensionKinds =
    "0|DIMENSION|5|30|100|AcDbEntity|8|0|100|AcDbDimension|10|-3.0|20|0.0|30|0.0|11|1.0|21|1.0|31|0.0|70|3|"
    "100|AcDbDiametricDimension|15|3.0|25|0.0|35|0.0|40|1.5|"
    "0|DIMENSION|5|31|100|AcDbEntity|8|0|100|AcDbDimension|10|10.0|20|10.0|30|0.0|11|5.0|21|3.0|31|0.0|70|2|"
    "100|AcDb2LineAngularDimension|13|0.0|23|0.0|33|0.0|14|10.0|24|0.0|34|0.0|15|0.0|25|0.0|35|0.0|"
    "16|6.0|26|2.0|36|0.0|"
    "0|DIMENSION|5|32|100|AcDbEntity|8|0|100|AcDbDimension|10|100.0|20|0.0|30|0.0|11|105.0|21|7.0|31|0.0|70|70|"
    "100|AcDbOrdinateDimension|13|103.0|23|4.0|33|0.0|14|104.0|24|6.0|34|0.0|";

TEST(DxfHabitsTest, DiameterTwoLineAngularAndOrdinateDimensionsRead) {
  struct Case {
    const char* what;
    std::string records;
  };
  // The same three dimensions with markers and as R12 writes them.
  const std::string withMarkers = kDimensionKinds;
  std::string r12 = withMarkers;
  // The inner loop searches again after each erase until the marker is gone, since AcDbEntity and
  // AcDbDimension occur once in each of the three records. What remains is the same groups in the
  // same order, so the kind must then be read from group 70.
  for (const char* marker : {"100|AcDbEntity|", "100|AcDbDimension|", "100|AcDbDiametricDimension|",
                             "100|AcDb2LineAngularDimension|", "100|AcDbOrdinateDimension|"})
    for (std::size_t at; (at = r12.find(marker)) != std::string::npos;) r12.erase(at, std::strlen(marker));
  const std::string r12File = Dxf("0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|0|ENDSEC|0|SECTION|2|ENTITIES|" + r12 +
                                  "0|ENDSEC|0|EOF");
  for (const std::string& text : {R2000("", withMarkers), r12File}) {
    SCOPED_TRACE(text.find("AC1009") != std::string::npos ? "R12" : "markers");
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, text));
    double m = 0;
    {
      First<ZcDbDiametricDimension> d(db);
      ASSERT_TRUE(d.get());
      // Group 15 gives this point and group 10 the far one, so the diameter measured below runs
      // from (-3, 0) to (3, 0): 6. The formatted text adds the diameter sign in front.
      EXPECT_TRUE(kxtest::Near(d->chordPoint(), ZcGePoint3d(3, 0, 0)));
      EXPECT_TRUE(kxtest::Near(d->farChordPoint(), ZcGePoint3d(-3, 0, 0)));
      EXPECT_DOUBLE_EQ(d->leaderLength(), 1.5);
      ASSERT_EQ(d->measurement(m), Zcad::eOk);
      EXPECT_DOUBLE_EQ(m, 6.0);
      EXPECT_EQ(d->formattedMeasurement(), CString(L"\u00D86"));
    }
    {
      First<ZcDb2LineAngularDimension> d(db);
      ASSERT_TRUE(d.get());
      // The second line runs from group 15 at (0, 0) to group 10 at (10, 10). The first lies on
      // the X axis, so the lines meet at 45 degrees. The arc point (6, 2) is about 18 degrees up
      // and lies between them, which picks 45 and not the 135 of the neighbouring sector.
      EXPECT_TRUE(kxtest::Near(d->xLine2End(), ZcGePoint3d(10, 10, 0)));
      EXPECT_TRUE(kxtest::Near(d->arcPoint(), ZcGePoint3d(6, 2, 0)));
      ASSERT_EQ(d->measurement(m), Zcad::eOk);
      EXPECT_NEAR(m, 45 * kDeg, 1e-12);  // the sector of the arc point
    }
    {
      First<ZcDbOrdinateDimension> d(db);
      ASSERT_TRUE(d.get());
      // The 64 in group 70 chooses X. The feature lies at x = 103 and the origin at x = 100, so
      // the measurement is 3; along Y it would have been 4.
      EXPECT_TRUE(d->isUsingXAxis());
      EXPECT_TRUE(kxtest::Near(d->origin(), ZcGePoint3d(100, 0, 0)));
      EXPECT_TRUE(kxtest::Near(d->leaderEndPoint(), ZcGePoint3d(104, 6, 0)));
      ASSERT_EQ(d->measurement(m), Zcad::eOk);
      EXPECT_DOUBLE_EQ(m, 3.0);
    }
    // Each kind draws its lines or its arc, and its text.
    for (const ZcDbObjectId& id : ModelSpace(db)) {
      // Opening as ZcDbDimension works for each id because the file puts nothing but the three
      // dimensions in model space.
      ZcDbDimension* d = nullptr;
      ASSERT_EQ(zcdbOpenObject(d, id, ZcDb::kForRead), Zcad::eOk);
      kxp::RecordingDraw rec;
      rec.drawTopLevel(d);
      // Lines and arcs are added up because the kinds differ in what they draw: the check asks for
      // some geometry, not for a certain number of calls.
      EXPECT_GT(rec.count(kxp::GiCall::Polyline) + rec.count(kxp::GiCall::Arc), 0) << kxp::WideToUtf8(d->isA()->name());
      EXPECT_GT(rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText), 0);
      d->close();
    }
    const std::string ours = DxfOf(db);
    // Holds for the R12 text too, where the markers were stripped, so the writer must choose them
    // by the class of the object.
    for (const char* marker : {"AcDbDiametricDimension", "AcDb2LineAngularDimension", "AcDbOrdinateDimension"})
      EXPECT_TRUE(Contains(ours, marker)) << marker;
    EXPECT_TRUE(Contains(ours, " 70\n102\n"));  // 6 + 32 + 64: ordinate of X
    ExpectStableThroughDxfAndNative(db);
  }
}

TEST(DxfHabitsTest, PolyfaceFaceRecordsAndWipeoutsWithTheirOwnMarkers) {
  // The vertices carry 192 in group 70 and the face record 128. The face record has AcDbFaceRecord
  // directly after the entity part, with no AcDbVertex marker, and numbers its corners 1, 2, 3
  // from 1. The wipeout repeats its first clip point as the fourth.
  const std::string text = R2000(
      "",
      "0|POLYLINE|5|30|100|AcDbEntity|8|0|100|AcDbPolyFaceMesh|66|1|10|0.0|20|0.0|30|0.0|70|64|71|3|72|1|"
      "0|VERTEX|5|31|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDbPolyFaceMeshVertex|10|0.0|20|0.0|30|0.0|70|192|"
      "0|VERTEX|5|32|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDbPolyFaceMeshVertex|10|1.0|20|0.0|30|0.0|70|192|"
      "0|VERTEX|5|33|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDbPolyFaceMeshVertex|10|1.0|20|1.0|30|0.0|70|192|"
      "0|VERTEX|5|34|100|AcDbEntity|8|0|100|AcDbFaceRecord|10|0.0|20|0.0|30|0.0|70|128|71|1|72|2|73|3|"
      "0|SEQEND|5|35|100|AcDbEntity|8|0|"
      "0|WIPEOUT|5|36|100|AcDbEntity|8|0|100|AcDbWipeout|90|0|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|"
      "12|0.0|22|1.0|32|0.0|13|1.0|23|1.0|340|0|70|7|280|1|281|50|282|50|283|0|360|0|71|2|91|4|"
      "14|-0.5|24|0.5|14|0.5|24|0.5|14|0.5|24|-0.5|14|-0.5|24|0.5|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  {
    First<ZcDbPolyFaceMesh> mesh(db);
    ASSERT_TRUE(mesh.get());
    // The four VERTEX records split into three positions and one face. A face record mistaken for
    // a position would give 4 and 0.
    EXPECT_EQ(mesh->numVertices(), 3);
    EXPECT_EQ(mesh->numFaces(), 1);
    First<ZcDbWipeout> wipeout(db);
    ASSERT_TRUE(wipeout.get());
    ZcGePoint3dArray pts;
    wipeout->getVertices(pts);
    EXPECT_GE(pts.length(), 4);  // the triangle, closed
  }
  // VERTEX counts 4 because faces and positions share the record name, the CIRCLE is the one in
  // the block VALVE, and SEQEND is not counted. WIPEOUT in this map shows that it was read into
  // its class and not kept as a proxy.
  EXPECT_EQ(kxp::LastDxfInSummary().read,
            (std::map<std::wstring, std::size_t>{{L"CIRCLE", 1}, {L"POLYLINE", 1}, {L"VERTEX", 4}, {L"WIPEOUT", 1}}));
  ExpectStableThroughDxfAndNative(db);
}

TEST(DxfHabitsTest, TransparencyAndGradientsTravel) {
  const std::string text = R2000(
      "",
      "0|LINE|5|30|100|AcDbEntity|8|0|440|33554560|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|31|0.0|"
      "0|CIRCLE|5|31|100|AcDbEntity|8|0|440|16777216|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|1.0|"
      "0|HATCH|5|32|100|AcDbEntity|8|0|100|AcDbHatch|10|0.0|20|0.0|30|0.0|210|0.0|220|0.0|230|1.0|2|SOLID|70|1|71|0|"
      "91|1|92|3|72|0|73|1|93|3|10|0.0|20|0.0|10|4.0|20|0.0|10|4.0|20|4.0|97|0|75|1|76|1|98|0|"
      "450|1|451|0|460|0.5235987755982988|461|0.0|452|0|462|0.0|453|2|463|0.0|63|5|421|16711680|"
      "463|1.0|421|255|470|CYLINDER|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  {
    First<ZcDbLine> line(db);
    ASSERT_TRUE(line.get());
    // 33554560 is 0x02000080: the high byte 2 stands for a value of its own and the low byte is
    // the alpha 0x80. The circle's 16777216 is 0x01000000, which means by block and carries no
    // alpha.
    EXPECT_TRUE(line->transparency().isByAlpha());
    EXPECT_EQ(line->transparency().alpha(), 0x80);
    First<ZcDbCircle> circle(db);
    ASSERT_TRUE(circle.get());
    EXPECT_TRUE(circle->transparency().isByBlock());
    First<ZcDbHatch> hatch(db);
    ASSERT_TRUE(hatch.get());
    EXPECT_TRUE(hatch->isGradient());
    EXPECT_STREQ(hatch->gradientName(), L"CYLINDER");
    // Group 460 is already in radians, unlike the angles of arcs, and must be taken without
    // conversion: 0.5236 is 30 degrees.
    EXPECT_NEAR(hatch->gradientAngle(), 30 * kDeg, 1e-15);
    ZcArray<ZcCmColor> colors;
    ZcGeDoubleArray values;
    ASSERT_EQ(hatch->getGradientColors(colors, values), Zcad::eOk);
    ASSERT_EQ(colors.length(), 2);
    // The true colours are 16711680 = 0xFF0000 and 255 = 0x0000FF, so the first stop is pure red
    // and the second pure blue.
    EXPECT_EQ(colors[0].red(), 255);
    EXPECT_EQ(colors[1].blue(), 255);
    EXPECT_DOUBLE_EQ(values[1], 1.0);
  }
  const std::string ours = DxfOf(db);
  EXPECT_TRUE(Contains(ours, "440\n33554560\n"));
  EXPECT_TRUE(Contains(ours, "440\n16777216\n"));
  // The first stop has an index in group 63 beside its true colour and the second has none. Both
  // are expected back just so: the 5 is kept, and no index is made up for the second stop.
  EXPECT_TRUE(Contains(ours, "453\n2\n463\n0.0\n 63\n5\n421\n16711680\n463\n1.0\n421\n255\n470\nCYLINDER\n"));
  ExpectStableThroughDxfAndNative(db);
  // A transparency no writer makes: the entity is not read as what it is,
  // the file is, and the warning says why.
  std::string bad = text;
  // Both numbers have eight digits, and the first match is the line's group 440. The new value is
  // 0x03000000, whose high byte is neither of the two used above.
  bad.replace(bad.find("33554560"), 8, "50331648");
  ZcDbDatabase target(false, true);
  EXPECT_EQ(kxp::ReadDxfText(target, bad), Zcad::eOk);
  ASSERT_FALSE(kxp::LastDxfInSummary().warnings.empty());
  EXPECT_NE(kxp::LastDxfInSummary().warnings[0].find(L"bad transparency"), std::wstring::npos);
}

// What other programs write is written back as they wrote it: a colour
// index beside a true colour (other writers choose it freely, not as the
// nearest palette colour), the drawing units, a dimension's text position.
// The indexes here are not the nearest ones to their true colours, so a
// writer that derives the index again shows.
std::string TrueColoursWithIndexes() {
  // Each colour pairs an index with a true colour that is not its nearest match: 14 with 0x800000,
  // 7 with black, 94 with pure red. The layer BLACK has -7, where the sign means that the layer is
  // off and must survive with the number. The circle gives a true colour without an index.
  std::string text = R2000(
      "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|2|"
      "0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|DARKRED|70|0|62|14|420|8388608|"
      "6|Continuous|"
      "0|LAYER|5|11|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|BLACK|70|0|62|-7|420|0|"
      "6|Continuous|0|ENDTAB|",
      "0|LINE|5|30|100|AcDbEntity|8|DARKRED|62|94|420|16711680|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|"
      "31|0.0|"
      "0|CIRCLE|5|31|100|AcDbEntity|8|0|420|16711680|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|1.0|");
  // The text is already expanded, so the place is found by expanding the same version pair.
  // $CECOLOR goes directly behind it, inside the header, and carries two groups: the index and the
  // true colour.
  const std::string acadver = Dxf("9|$ACADVER|1|AC1015|");
  text.insert(text.find(acadver) + acadver.size(), Dxf("9|$CECOLOR|62|14|420|8388608|"));
  return text;
}

TEST(DxfHabitsTest, ColourIndexesBesideTrueColoursStayAsRead) {
  // These guard the premise of the test. If the nearest index happened to equal the one in the
  // file, a writer that derives the index anew would pass unnoticed.
  ASSERT_NE(ZcCmEntityColor::lookUpACI(0x80, 0, 0), 14);
  ASSERT_NE(ZcCmEntityColor::lookUpACI(0, 0, 0), 7);
  ASSERT_NE(ZcCmEntityColor::lookUpACI(0xFF, 0, 0), 94);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, TrueColoursWithIndexes()));
  {
    First<ZcDbLine> line(db);
    ASSERT_TRUE(line.get());
    // A copy of the colour, so the changes made to another copy below leave the line as it was
    // read for the checks of the written text.
    const ZcCmColor c = line->color();
    EXPECT_TRUE(c.isByColor());
    EXPECT_EQ(c.red(), 0xFF);
    EXPECT_EQ(c.colorIndex(), 94);
    // Any other colour drops the index read with the old one.
    ZcCmColor changed = c;
    // The index 94 belonged to the old true colour. After setRGB the colour answers with the
    // nearest index for the new one, because a kept 94 would describe a colour that is no longer
    // there.
    changed.setRGB(0x80, 0, 0);
    EXPECT_EQ(changed.colorIndex(), ZcCmEntityColor::lookUpACI(0x80, 0, 0));
    EXPECT_NE(changed, c);
    // An index beside a true colour must lie in the range of the palette, and 256 is refused as
    // out of range.
    EXPECT_EQ(changed.setIndexBesideRGB(256), Zcad::eOutOfRange);
    // From here the colour is an index itself and has no true colour, so there is nothing an index
    // could stand beside: the call is refused even though 4 is in range.
    changed.setColorIndex(3);
    EXPECT_EQ(changed.setIndexBesideRGB(4), Zcad::eNotApplicable);
  }
  const std::string ours = DxfOf(db);
  EXPECT_TRUE(Contains(ours, "  2\nDARKRED\n 70\n0\n 62\n14\n420\n8388608\n")) << ours;
  // The minus sign and the 7 both come back, and the true colour 0 is written although it is zero:
  // black is a value and not a missing one.
  EXPECT_TRUE(Contains(ours, "  2\nBLACK\n 70\n0\n 62\n-7\n420\n0\n"));
  EXPECT_TRUE(Contains(ours, " 62\n94\n420\n16711680\n"));
  EXPECT_TRUE(Contains(ours, "$CECOLOR\n 62\n14\n420\n8388608\n"));
  // A true colour given alone gets the nearest index.
  EXPECT_TRUE(Contains(ours, " 62\n" + std::to_string(ZcCmEntityColor::lookUpACI(0xFF, 0, 0)) + "\n420\n16711680\n"));
  ExpectStableThroughDxfAndNative(db);
}

// $INSUNITS as read; a file that names no units is a drawing without units,
// not one in millimetres; a drawing made here keeps its own units.
TEST(DxfHabitsTest, DrawingUnitsAreWrittenAsRead) {
  const std::string withUnits = Dxf("9|$ACADVER|1|AC1015|9|$INSUNITS|70|6|");
  std::string feet = R2000("", "");
  // Swaps the version pair for the version followed by $INSUNITS 6. The text named feet thus holds
  // a drawing in metres, as the first case below expects.
  feet.replace(feet.find(Dxf("9|$ACADVER|1|AC1015|")), Dxf("9|$ACADVER|1|AC1015|").size(), withUnits);
  const std::vector<std::pair<std::string, ZcDb::UnitsValue>> cases = {
      {feet, ZcDb::kUnitsMeters},
      {R2000("", ""), ZcDb::kUnitsUndefined},
      {Dxf("0|SECTION|2|ENTITIES|0|LINE|8|0|10|0.0|20|0.0|30|0.0|11|1.0|21|1.0|31|0.0|0|ENDSEC|0|EOF"),
       ZcDb::kUnitsUndefined},
  };
  // The three texts are a header with units, a header without them, and a file with no header at
  // all. The last two must both give undefined units, whatever a new drawing starts with.
  for (const auto& [text, units] : cases) {
    SCOPED_TRACE(static_cast<int>(units));
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, text));
    EXPECT_EQ(db.insunits(), units);
    // The variable is written in each case, undefined units included. Left out, it would make a
    // reader of our file fall back on its own choice.
    EXPECT_TRUE(Contains(DxfOf(db), "$INSUNITS\n 70\n" + std::to_string(units) + "\n"));
    ExpectStableThroughDxfAndNative(db);
  }
  // Built with the default drawing and not read from a file. The text is compared with what the
  // drawing itself answers, so the test does not depend on which units new drawings get.
  ZcDbDatabase made(true);
  EXPECT_TRUE(Contains(DxfOf(made), "$INSUNITS\n 70\n" + std::to_string(made.insunits()) + "\n"));
}

// A dimension at its default text position keeps the position the file
// gives (its block shows the text there) until it is changed; then the text
// goes where the dimension puts it: centred between the extension lines.
TEST(DxfHabitsTest, DimensionTextPositionsStayAsReadUntilTheDimensionChanges) {
  // Group 70 is 32 without the 128 that marks a text moved by the user, so the text counts as
  // being at its default place. Yet group 11 puts it at (3, 9.5), well off the middle of the 0 to
  // 10 span, which makes a recomputed position easy to tell from the one read.
  const std::string text = R2000(
      "", "0|DIMENSION|5|30|100|AcDbEntity|8|0|100|AcDbDimension|10|10.0|20|8.0|30|0.0|11|3.0|21|9.5|31|0.0|70|32|"
          "100|AcDbAlignedDimension|13|0.0|23|0.0|33|0.0|14|10.0|24|0.0|34|0.0|100|AcDbRotatedDimension|50|0.0|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  ZcDbObjectId id;
  {
    First<ZcDbRotatedDimension> d(db);
    ASSERT_TRUE(d.get());
    // The id outlives the block; the object itself is closed at its end, so that it can be opened
    // for write further down.
    id = d->objectId();
    EXPECT_TRUE(d->isUsingDefaultTextPosition());
    EXPECT_TRUE(kxtest::Near(d->textPosition(), ZcGePoint3d(3, 9.5, 0)));
  }
  EXPECT_TRUE(Contains(DxfOf(db), " 11\n3.0\n 21\n9.5\n 31\n0.0\n 70\n32\n"));
  ExpectStableThroughDxfAndNative(db);
  // Opened for write without a change, it keeps the position.
  ZcDbRotatedDimension* d = nullptr;
  // Opening for write and closing again must not count as a change. A position dropped on the mere
  // open would be lost whenever a command looks at the dimension.
  ASSERT_EQ(zcdbOpenObject(d, id, ZcDb::kForWrite), Zcad::eOk);
  d->close();
  ASSERT_EQ(zcdbOpenObject(d, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(kxtest::Near(d->textPosition(), ZcGePoint3d(3, 9.5, 0)));
  d->close();
  ASSERT_EQ(zcdbOpenObject(d, id, ZcDb::kForWrite), Zcad::eOk);
  // Moves the first extension line from x = 0 to x = 1. The position read from the file no longer
  // applies, and the text is centred between 1 and 10: (1 + 10) / 2 = 5.5.
  ASSERT_EQ(d->setXLine1Point(ZcGePoint3d(1, 0, 0)), Zcad::eOk);
  d->close();
  ASSERT_EQ(zcdbOpenObject(d, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(d->isUsingDefaultTextPosition());
  EXPECT_NEAR(d->textPosition().x, 5.5, 1e-9);
  d->close();
}

// Layouts whose block record the file does not hold (a writer that gives
// its block records no handles) take the block record that names them; one
// that none names is dropped. Our file then opens in other readers.
std::string LayoutsWithoutTheirBlockRecord() {
  // The three layouts name the block records 99 and 98 in group 330, and the file holds neither.
  // Model and Layout1 can still be linked, because the block records of the two spaces get a group
  // 340 with their handles below. Nothing points at Orphan, handle 42.
  std::string text = R2000(
      "", "",
      "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_LAYOUT|350|D|"
      "0|DICTIONARY|5|D|330|C|100|AcDbDictionary|281|1|3|Layout1|350|41|3|Model|350|40|3|Orphan|350|42|"
      "0|LAYOUT|5|40|330|D|100|AcDbPlotSettings|100|AcDbLayout|1|Model|70|1|71|0|330|99|"
      "0|LAYOUT|5|41|330|D|100|AcDbPlotSettings|100|AcDbLayout|1|Layout1|70|1|71|1|330|99|"
      "0|LAYOUT|5|42|330|D|100|AcDbPlotSettings|100|AcDbLayout|1|Orphan|70|1|71|2|330|98|");
  // Works on the expanded text, so the inserted groups are written as full lines. The first match
  // of each name is its BLOCK_RECORD entry; model space, known by the M after the star, gets
  // layout 40 and paper space 41.
  for (const char* space : {"*Model_Space\n", "*Paper_Space\n"})
    text.insert(text.find(space) + std::strlen(space), space[1] == 'M' ? "340\n40\n" : "340\n41\n");
  return text;
}

TEST(DxfHabitsTest, LayoutsWithoutTheirBlockRecordAreLinkedOrDropped) {
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, LayoutsWithoutTheirBlockRecord()));
  // Copied before the round trips and other reads can replace the last summary.
  const std::vector<std::wstring> warnings = kxp::LastDxfInSummary().warnings;
  // Counts the warnings that begin with the layout's handle and speak of dropping. Exactly one is
  // wanted: the two linked layouts must not be reported this way, nor the orphan twice.
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::wstring& w) { return w.find(L"LAYOUT 42") == 0 && w.find(L"dropped") != w.npos; }),
            1);
  ZcDbDictionary* layouts = nullptr;
  ASSERT_EQ(zcdbOpenObject(layouts, db.layoutDictionaryId(), ZcDb::kForRead), Zcad::eOk);
  // The dictionary entry must go together with the layout; a name left behind would point at an
  // object that does not exist.
  EXPECT_FALSE(layouts->has(L"Orphan"));
  ZcDbObjectId model, paper;
  EXPECT_EQ(layouts->getAt(L"Model", model), Zcad::eOk);
  EXPECT_EQ(layouts->getAt(L"Layout1", paper), Zcad::eOk);
  layouts->close();
  // Each layout and its space name each other.
  for (const auto& [id, space] : {std::pair{model, ZcDbBlockTableRecord::kModelSpace},
                                  std::pair{paper, ZcDbBlockTableRecord::kPaperSpace}}) {
    ZcDbLayout* layout = nullptr;
    ASSERT_EQ(zcdbOpenObject(layout, id, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* btr = nullptr;
    // Follows the link from the layout to its block record; the getLayoutId check below follows it
    // back. Both directions are tested because the file gave only the second one.
    ASSERT_EQ(zcdbOpenObject(btr, layout->getBlockTableRecordId(), ZcDb::kForRead), Zcad::eOk);
    const wchar_t* name = nullptr;
    btr->getName(name);
    EXPECT_STREQ(name, space);
    EXPECT_EQ(btr->getLayoutId(), id);
    btr->close();
    layout->close();
  }
  ExpectStableThroughDxfAndNative(db);
  // The part above runs everywhere; only the outside opinion on the written file needs ezdxf, so
  // its absence ends the test here without a skip.
  if (!ezdxfAvailable()) return;
  const fs::path folder = fs::temp_directory_path() / ("kx-dxf-layouts-" + std::to_string(getpid()));
  fs::create_directories(folder);
  ASSERT_EQ(kxp::DxfOut(db, (folder / "ours.dxf").wstring().c_str()), Zcad::eOk);
  // Two steps up from this source's folder lies the folder that holds db, whose tests keep the
  // audit script. Moving either test folder breaks this path.
  const fs::path audit = kxp::testing::sourceDir(__FILE__).parent_path().parent_path() / "db/tests/ezdxf_audit.py";
  std::string output;
  EXPECT_EQ(runProgram({kxp::testing::systemPython(), audit.string(), (folder / "ours.dxf").string()}, output), 0)
      << output;
  fs::remove_all(folder);
}

// Records of types this platform does not model, with the objects that
// hang on them: kept, their owners and references intact, and written back
// as they came.
const char* const kKeptClasses =
    "0|CLASS|1|IMAGE|2|AcDbRasterImage|3|ISM|90|127|91|1|280|0|281|1|"
    "0|CLASS|1|IMAGEDEF|2|AcDbRasterImageDef|3|ISM|90|0|91|1|280|0|281|0|"
    "0|CLASS|1|ACDBDICTIONARYWDFLT|2|AcDbDictionaryWithDefault|3|ObjectDBX Classes|90|0|91|1|280|0|281|0|"
    "0|CLASS|1|ACDBPLACEHOLDER|2|AcDbPlaceHolder|3|ObjectDBX Classes|90|0|91|1|280|0|281|0|";

// The handles tie these records to kKeptObjects: the MLINE owns the dictionary 50, reports to the
// group 60 and points at the material 70 and the style 71; the IMAGE points at its definition 72,
// and the LINE takes the plot style 74. The line has a class of its own here and shows a modelled
// entity referring to a kept structure.
const char* const kKeptEntities =
    "0|MLINE|5|40|102|{ACAD_XDICTIONARY|360|50|102|}|102|{ACAD_REACTORS|330|60|102|}|330|1F|"
    "100|AcDbEntity|8|0|347|70|100|AcDbMline|2|STANDARD|340|71|40|2.0|70|0|71|1|72|2|73|2|"
    "10|0.0|20|0.0|30|0.0|210|0.0|220|0.0|230|1.0|"
    "11|0.0|21|0.0|31|0.0|12|1.0|22|0.0|32|0.0|13|0.0|23|1.0|33|0.0|74|2|41|0.0|41|0.0|75|0|74|2|41|-1.0|41|0.0|75|0|"
    "11|10.0|21|0.0|31|0.0|12|1.0|22|0.0|32|0.0|13|0.0|23|1.0|33|0.0|74|2|41|0.0|41|0.0|75|0|74|2|41|-1.0|41|0.0|75|0|"
    "1001|KX|1000|kept too|"
    "0|IMAGE|5|41|330|1F|100|AcDbEntity|8|0|100|AcDbRasterImage|90|0|10|0.0|20|0.0|30|0.0|11|0.01|21|0.0|31|0.0|"
    "12|0.0|22|0.01|32|0.0|13|640.0|23|480.0|340|72|70|7|280|0|281|50|282|50|283|0|360|0|71|1|91|2|"
    "14|-0.5|24|-0.5|14|639.5|24|479.5|"
    "0|LINE|5|42|330|1F|100|AcDbEntity|8|0|380|3|390|74|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|1.0|21|1.0|31|0.0|";

// The root dictionary C owns D, E, F, 6F and 73, and each of these owns the records listed under
// it. The dictionary 50 is the exception: its owner is the entity 40. The group 60 refers back to
// that entity, so the references run both from entities to objects and the other way.
const char* const kKeptObjects =
    "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_GROUP|350|D|3|ACAD_IMAGE_DICT|350|E|"
    "3|ACAD_MATERIAL|350|F|3|ACAD_MLINESTYLE|350|6F|3|ACAD_PLOTSTYLENAME|350|73|"
    "0|DICTIONARY|5|D|330|C|100|AcDbDictionary|281|1|3|PUMPS|350|60|"
    "0|DICTIONARY|5|E|330|C|100|AcDbDictionary|281|1|3|survey|350|72|"
    "0|DICTIONARY|5|F|330|C|100|AcDbDictionary|281|1|3|Global|350|70|"
    "0|DICTIONARY|5|6F|330|C|100|AcDbDictionary|281|1|3|Standard|350|71|"
    "0|DICTIONARY|5|50|330|40|100|AcDbDictionary|281|1|3|KX_NOTE|350|51|"
    "0|XRECORD|5|51|330|50|100|AcDbXrecord|280|1|1|a note|40|2.5|"
    "0|GROUP|5|60|330|D|100|AcDbGroup|300|the pump group|70|0|71|1|340|40|"
    "0|MATERIAL|5|70|102|{ACAD_REACTORS|330|F|102|}|330|F|100|AcDbMaterial|1|Global|72|1|94|63|"
    "0|MLINESTYLE|5|71|330|6F|100|AcDbMlineStyle|2|STANDARD|70|0|3||62|256|51|90.0|52|90.0|71|2|"
    "49|0.5|62|256|6|BYLAYER|49|-0.5|62|256|6|BYLAYER|"
    "0|IMAGEDEF|5|72|330|E|100|AcDbRasterImageDef|90|0|1|survey.png|10|640.0|20|480.0|11|0.01|21|0.01|280|1|281|0|"
    "0|ACDBDICTIONARYWDFLT|5|73|330|C|100|AcDbDictionary|281|1|3|Normal|350|74|100|AcDbDictionaryWithDefault|340|74|"
    "0|ACDBPLACEHOLDER|5|74|330|73|";

TEST(DxfHabitsTest, RecordsWeDoNotModelAreKeptWithTheirOwnersAndReferences) {
  const std::string text = R2000("", kKeptEntities, kKeptObjects, kKeptClasses);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  // A reference to the reader's last summary, good until the next read; the checks on it therefore
  // all come before the round trips.
  const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
  // Six types are kept. The dictionaries, the XRECORD, the dictionary with a default and the
  // placeholder are missing here because they are read into classes.
  EXPECT_EQ(s.kept, (std::map<std::wstring, std::size_t>{{L"GROUP", 1}, {L"IMAGE", 1}, {L"IMAGEDEF", 1},
                                                          {L"MATERIAL", 1}, {L"MLINE", 1}, {L"MLINESTYLE", 1}}));
  EXPECT_TRUE(s.skipped.empty());
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(s.warnings.empty()) << kxp::WideToUtf8(s.warnings.front());
  // The 4 entities are MLINE, IMAGE, LINE and the circle in the block VALVE. The 13 objects are
  // six plain dictionaries, one with a default, and one each of XRECORD, GROUP, MATERIAL,
  // MLINESTYLE, IMAGEDEF and placeholder.
  EXPECT_EQ(s.line(),
            L"Read 4 entities and 13 objects; kept as proxies: GROUP 1, IMAGE 1, IMAGEDEF 1, MATERIAL 1, MLINE 1, "
            L"MLINESTYLE 1; skipped: none.");
  // Finds an object by the handle the file gave it; false asks for a lookup without creating
  // anything. That this works at all shows that the handles survive the read, and a handle not
  // found is reported in hexadecimal, as the file writes it.
  auto idOf = [&](std::uint64_t handle) {
    ZcDbObjectId id;
    EXPECT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(handle)), Zcad::eOk) << std::hex << handle;
    return id;
  };
  {
    ZcDbProxyEntity* mline = nullptr;
    ASSERT_EQ(zcdbOpenObject(mline, idOf(0x40), ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(mline->originalDxfName(), L"MLINE");
    EXPECT_STREQ(mline->originalClassName(), L"AcDbMline");
    EXPECT_EQ(mline->extensionDictionary(), idOf(0x50));
    // The style and the material are objects of the drawing, by id.
    const std::vector<kxp::KeptDxfGroup>& g = mline->dxfGroups();
    // Gives the first group with the code, by value. A missing code gives a default group, so the
    // comparison fails in the usual way instead of reaching past the list.
    auto group = [&](int code) {
      for (const kxp::KeptDxfGroup& k : g)
        if (k.code == code) return k;
      return kxp::KeptDxfGroup();
    };
    // Handles inside a kept record are turned into ids of the drawing. Kept as text they would go
    // stale as soon as an object got another handle, for instance in a copy.
    EXPECT_EQ(group(347).id, idOf(0x70));
    EXPECT_EQ(group(340).id, idOf(0x71));
    EXPECT_EQ(group(2).text, L"STANDARD");
    EXPECT_EQ(group(40).real, 2.0);
    // xData builds a chain of result buffers for the caller, and zcutRelRb frees it. Here it is
    // enough that the chain exists; the written text below shows its content.
    resbuf* xd = mline->xData(L"KX");
    ASSERT_NE(xd, nullptr);
    zcutRelRb(xd);
    mline->close();
  }
  {
    // A copy in the drawing is a record of the same kind; its references go
    // where the original's go.
    ZcDbObjectIdArray ids;
    ids.append(idOf(0x40));
    ZcDbIdMapping map;
    ASSERT_EQ(db.deepCloneObjects(ids, ModelSpaceId(db), map), Zcad::eOk);
    // The pair goes in with the original's id as its key, and compute fills in the id of the copy.
    // It returns false when the original was not cloned.
    ZcDbIdPair pair(idOf(0x40), ZcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    ZcDbProxyEntity* copy = nullptr;
    ASSERT_EQ(zcdbOpenObject(copy, pair.value(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(copy->originalDxfName(), L"MLINE");
    bool style = false;
    // The style was not among the objects cloned, so group 340 of the copy must still name the
    // original style 71 and not a null or translated id.
    for (const kxp::KeptDxfGroup& k : copy->dxfGroups()) style = style || (k.code == 340 && k.id == idOf(0x71));
    EXPECT_TRUE(style);
    copy->close();
  }
  // Owners are the objects the file names.
  for (const auto& [object, owner] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {0x50, 0x40}, {0x51, 0x50}, {0x60, 0xD}, {0x70, 0xF}, {0x71, 0x6F}, {0x72, 0xE}, {0x74, 0x73}}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, idOf(object), ZcDb::kForRead), Zcad::eOk);
    // Covers an entity as owner (50 under 40), an object nested in that dictionary (51), entries
    // of plain dictionaries, and the placeholder under the dictionary with a default.
    EXPECT_EQ(obj->ownerId(), idOf(owner)) << std::hex << object;
    obj->close();
  }
  {
    // The plot-style dictionary is a dictionary with its default.
    ZcDbDictionaryWithDefault* styles = nullptr;
    ASSERT_EQ(zcdbOpenObject(styles, idOf(0x73), ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectId def;
    styles->getDefaultId(def);
    // The default comes from group 340 of the second part of the record, and it is the same object
    // as the entry Normal.
    EXPECT_EQ(def, idOf(0x74));
    styles->close();
    First<ZcDbLine> line(db);
    ASSERT_TRUE(line.get());
    // Group 390 of the line holds the handle 74. The name Normal is stored in the dictionary 73,
    // not in the placeholder, so this checks the whole path from the line to the dictionary entry.
    // The returned buffer belongs to the caller.
    wchar_t* style = line->plotStyleName();
    EXPECT_STREQ(style, L"Normal");
    delete[] style;
  }
  // Written back under their names with the same groups.
  const std::string ours = DxfOf(db);
  // The source gives the extension dictionary before the reactors; the writer puts the reactors
  // first. The groups inside each bracket and everything after them are unchanged.
  EXPECT_TRUE(Contains(ours, Dxf("0|MLINE|5|40|102|{ACAD_REACTORS|330|60|102|}|102|{ACAD_XDICTIONARY|360|50|102|}|"
                                 "330|1F|100|AcDbEntity|8|0")));
  EXPECT_TRUE(Contains(ours, Dxf("347|70|100|AcDbMline|2|STANDARD|340|71|40|2.0|70|0|71|1|72|2|73|2|"
                                 "10|0.0|20|0.0|30|0.0|210|0.0|220|0.0|230|1.0|11|0.0|")));
  // Shows the extended data directly behind the last group of the record and the next record
  // directly behind that, so nothing is dropped or added at the end.
  EXPECT_TRUE(Contains(ours, Dxf("74|2|41|-1.0|41|0.0|75|0|1001|KX|1000|kept too|  0")));
  EXPECT_TRUE(Contains(ours, Dxf("0|GROUP|5|60|330|D|100|AcDbGroup|300|the pump group|70|0|71|1|340|40|  0")));
  EXPECT_TRUE(Contains(ours, Dxf("14|-0.5|24|-0.5|14|639.5|24|479.5|  0")));
  // Classes other readers need a row for keep theirs.
  EXPECT_TRUE(Contains(ours, Dxf("0|CLASS|1|IMAGE|2|AcDbRasterImage|3|ISM|90|127|")));
  // MLINE had no row in the CLASSES section of the source and must not be given one merely because
  // it was kept as a proxy.
  EXPECT_FALSE(Contains(ours, Dxf("1|MLINE|2|")));
  ExpectStableThroughDxfAndNative(db);
}

// Another program's proxies: their data is in that program's form (41 bits
// here), never ours; the records are kept with their groups and written back
// as they came, the class id naming their class's row in the file written.
const char* const kForeignProxyClasses =
    "0|CLASS|1|MYOBJ|2|MyObject|3|MyApp|90|0|91|1|280|1|281|0|"
    "0|CLASS|1|MYENT|2|MyEntity|3|MyApp|90|1|91|1|280|1|281|1|";
// The class id 501 means the second CLASSES row, MYENT. Four bytes of graphics come first; the
// data follows with its length in bits: 41 bits need 6 bytes, and the last byte is only partly
// used.
const char* const kForeignProxyEntities =
    "0|ACAD_PROXY_ENTITY|5|45|330|1F|100|AcDbEntity|8|0|62|5|100|AcDbProxyEntity|90|498|91|501|"
    "92|4|310|0A0B0C0D|93|41|310|903313A31580|94|0|95|38|70|0|";
// The class id 500 means the first row, MYOBJ. Group 340 refers to the proxy entity 45, so the
// reference must be found among groups whose other content is opaque.
const char* const kForeignProxyObjects =
    "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|MYAPP_DATA|350|80|"
    "0|ACAD_PROXY_OBJECT|5|80|330|C|100|AcDbProxyObject|90|499|91|500|93|41|310|903313A31580|340|45|94|0|95|38|"
    "70|0|";

// The class id a file gives a class: 500 and the index of its CLASSES row.
int ClassIdIn(const std::string& text, const std::string& dxfName) {
  // Walks the CLASSES rows in file order and counts them from 0. The name in group 1 follows
  // directly after the row's first two lines, which are 10 characters long, and the 5 extra
  // characters compared are the code line before the name and the line end after it. A match in
  // the second row gives 501; an absent class gives -1.
  int row = 0;
  for (std::size_t at = text.find("  0\nCLASS\n"); at != std::string::npos;
       at = text.find("  0\nCLASS\n", at + 1), ++row)
    if (text.compare(at + 10, 5 + dxfName.size(), "  1\n" + dxfName + "\n") == 0) return 500 + row;
  return -1;
}

TEST(DxfHabitsTest, AnotherProgramsProxiesKeepTheirDataAsBytes) {
  const std::string text = R2000("", kForeignProxyEntities, kForeignProxyObjects, kForeignProxyClasses);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, text));
  const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
  EXPECT_EQ(s.kept, (std::map<std::wstring, std::size_t>{{L"ACAD_PROXY_ENTITY", 1}, {L"ACAD_PROXY_OBJECT", 1}}));
  EXPECT_TRUE(s.skipped.empty());
  EXPECT_TRUE(s.warnings.empty()) << kxp::WideToUtf8(s.warnings.front());
  auto idOf = [&](std::uint64_t handle) {
    ZcDbObjectId id;
    EXPECT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(handle)), Zcad::eOk) << std::hex << handle;
    return id;
  };
  {
    ZcDbProxyObject* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, idOf(0x80), ZcDb::kForRead), Zcad::eOk);
    // The names come from the CLASSES row that the class id 500 points at, not from the record,
    // which calls itself ACAD_PROXY_OBJECT.
    EXPECT_STREQ(object->originalClassName(), L"MyObject");
    EXPECT_STREQ(object->originalDxfName(), L"MYOBJ");
    bool data = false, reference = false;
    for (const kxp::KeptDxfGroup& g : object->dxfGroups()) {
      // The hexadecimal text is held as bytes, all 6 of them, although 41 bits would fill just
      // over 5. Cutting the last one would lose the final bit.
      data = data || (g.code == 310 && g.bytes == std::vector<std::uint8_t>{0x90, 0x33, 0x13, 0xA3, 0x15, 0x80});
      reference = reference || (g.code == 340 && g.id == idOf(0x45));
    }
    EXPECT_TRUE(data);
    EXPECT_TRUE(reference);
    object->close();
    ZcDbProxyEntity* entity = nullptr;
    ASSERT_EQ(zcdbOpenObject(entity, idOf(0x45), ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(entity->originalClassName(), L"MyEntity");
    EXPECT_EQ(entity->colorIndex(), 5);
    // The record has two runs of group 310. The first, announced by the byte count in 92, is the
    // graphics; the second, announced by 93, is the data and must not be mixed in.
    EXPECT_EQ(entity->graphics(), (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
    entity->close();
  }
  const std::string ours = DxfOf(db);
  // Looked up in the file written, because its CLASSES section is laid out by our writer and the
  // rows may stand elsewhere than in the source.
  const int objectClass = ClassIdIn(ours, "MYOBJ"), entityClass = ClassIdIn(ours, "MYENT");
  ASSERT_GE(objectClass, 500);
  ASSERT_GE(entityClass, 500);
  EXPECT_TRUE(Contains(ours, Dxf("0|ACAD_PROXY_OBJECT|5|80|330|C|100|AcDbProxyObject|90|499|91|" +
                                 std::to_string(objectClass) + "|93|41|310|903313A31580|340|45|94|0|95|38|70|0|  0")));
  // The entity goes out with the count under 160 in place of 92, and with the class id of this
  // file. The rest of the groups match the source one for one.
  EXPECT_TRUE(Contains(ours, Dxf("100|AcDbProxyEntity|90|498|91|" + std::to_string(entityClass) +
                                 "|160|4|310|0A0B0C0D|93|41|310|903313A31580|94|0|95|38|70|0|  0")));
  EXPECT_TRUE(Contains(ours, Dxf("0|CLASS|1|MYOBJ|2|MyObject|3|MyApp|90|0|91|1|280|1|281|0|")));
  ExpectStableThroughDxfAndNative(db);
}

// The byte count of a proxy entity's graphics is group 92 before version 2013
// and 160 from it on; either reads in a file of any version, and the file
// written (2013) gives 160.
TEST(DxfHabitsTest, ProxyGraphicsReadUnderEitherCountCodeAndGoOutUnder160) {
  for (const char* version : {"AC1015", "AC1027"}) {
    for (const char* code : {"|92|4|", "|160|4|"}) {
      std::string entities = kForeignProxyEntities;
      // The strings "|92|4|" and "|160|4|" stand for the same count of 4 bytes; with the first one
      // the record stays as it was. All four pairs of version and code are tried, including the
      // two where the code does not suit the version.
      entities.replace(entities.find("|92|4|"), 6, code);
      std::string text = R2000("", entities, kForeignProxyObjects, kForeignProxyClasses);
      // The first match is the value of $ACADVER in the header.
      text.replace(text.find("AC1015"), 6, version);
      ZcDbDatabase db(false, true);
      ASSERT_TRUE(Reads(db, text)) << version << code;
      ZcDbProxyEntity* entity = nullptr;
      ZcDbObjectId id;
      ASSERT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(0x45)), Zcad::eOk);
      ASSERT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(entity->graphics(), (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D})) << version << code;
      entity->close();
      const std::string ours = DxfOf(db);
      EXPECT_TRUE(Contains(ours, Dxf("160|4|310|0A0B0C0D|93|41|"))) << version << code;
      // The old code must be gone: a file that carried both would announce the graphics twice.
      EXPECT_FALSE(Contains(ours, Dxf("92|4|310|0A0B0C0D|"))) << version << code;
    }
  }
}

// Deterministic mutations of the foreign files above: every read ends with
// a status, a failed one leaves the drawing as it was, a successful one
// gives a drawing that is written and read again.
std::vector<std::string> OtherWritersFiles();

TEST(DxfHabitsTest, DamagedForeignFilesNeverCrashAndNeverHalfLoad) {
  // Ten texts in all: the six named here and the four of OtherWritersFiles. Adding one changes the
  // random numbers that later texts get, and so their cases, because the generator runs on from
  // text to text.
  std::vector<std::string> sources = {R2000("", kKeptEntities, kKeptObjects, kKeptClasses), Dxf(kR12),
                                      R2000("", kDimensionKinds),
                                      R2000("", kForeignProxyEntities, kForeignProxyObjects, kForeignProxyClasses),
                                      TrueColoursWithIndexes(), LayoutsWithoutTheirBlockRecord()};
  // The habits of other writers, their records read or kept or left out.
  for (std::string& text : OtherWritersFiles()) sources.push_back(std::move(text));
  // A constant start makes the whole sequence the same in every run, so the case number in a
  // failure message leads back to the same mutation.
  std::uint64_t state = 0x6B7864786861ull;
  // The mixing steps of SplitMix64: a counter moves on by a constant and is scrambled by shifts
  // and multiplications. It is written out here so that the cases do not depend on a standard
  // library's random distributions.
  auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // Values that break a different assumption each: empty, not a number, too large for a double,
  // not finite, beyond 16 or 32 bits (99999, -32769, 4294967296), words that open or close
  // sections, bytes that are not UTF-8, and a bracket that is never closed.
  static const char* const kValues[] = {"", "abc", "-1", "1e999", "nan", "FFFFFFFFFFFFFFFFF", "0", "SECTION",
                                        "ENDSEC", "\xff\xfe", "99999", "-32769", "4294967296", "Standard", "{ACAD"};
  // Codes that are no numbers or out of range, mixed with real ones that change the meaning of the
  // value below: references, the record start 0, markers, binary data and transparency.
  static const char* const kCodes[] = {"x", "5000", "", "330", "340", "360", "100", "8", "0", "102", "310", "440"};
  int failures = 0, successes = 0;
  for (const std::string& good : sources) {
    std::vector<std::string> lines;
    // Cuts the text into lines, which come in pairs: a code at an even index, its value at the
    // next odd one. The source must end with a line end; without it the search would give npos,
    // and pos would wrap round to 0 and begin again.
    for (std::size_t pos = 0; pos < good.size();) {
      const std::size_t nl = good.find('\n', pos);
      lines.push_back(good.substr(pos, nl - pos));
      pos = nl + 1;
    }
    for (int i = 0; i < 1200; ++i) {
      std::vector<std::string> l = lines;
      const std::size_t at = next() % l.size();
      switch (next() % 5) {
        // Removing one line shifts everything behind it, so values are read as codes from there
        // on. Doubling a line, the next case, does the same in the other direction.
        case 0: l.erase(l.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 1: l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), l[at]); break;
        // The last line has no successor and is swapped with the first.
        case 2: std::swap(l[at], l[(at + 1) % l.size()]); break;
        case 3:
          // at | 1 is the value line of the pair that at falls in: 6 and 7 both give 7. The bound
          // matters for a text with an odd number of lines, where the last code has no value.
          if ((at | 1) < l.size()) l[at | 1] = kValues[next() % std::size(kValues)];
          break;
        // Clears the lowest bit to reach the code line of the pair, so 7 gives 6. The result is
        // never larger than at, and no bound is needed.
        default: l[at & ~std::size_t(1)] = kCodes[next() % std::size(kCodes)]; break;
      }
      std::string text;
      for (const std::string& s : l) text += s + "\n";
      // Built with the default drawing, so that there is something to lose: the count of objects
      // taken next must be unchanged if the read fails. An empty target could not show a
      // half-finished load so well.
      auto target = std::make_unique<ZcDbDatabase>(true);
      const std::int32_t before = target->approxNumObjects();
      if (kxp::ReadDxfText(*target, text) != Zcad::eOk) {
        ++failures;
        // A failed read owes the user a reason, so an empty message is an error of its own.
        ASSERT_NE(*kxp::LastDxfInMessage(), L'\0') << "case " << i;
        ASSERT_EQ(target->approxNumObjects(), before) << "case " << i;
        continue;
      }
      ++successes;
      std::string again;
      // A read that reports success must leave a drawing that our own writer and reader accept,
      // however odd the text was. The native file is written as well, though not read back here.
      ASSERT_EQ(kxp::WriteDxfText(*target, again), Zcad::eOk) << "case " << i;
      ZcDbDatabase check(false, true);
      ASSERT_EQ(kxp::ReadDxfText(check, again), Zcad::eOk)
          << "case " << i << ": " << kxp::WideToUtf8(kxp::LastDxfInMessage());
      std::vector<std::uint8_t> native;
      ASSERT_EQ(kxp::WriteDrawingBytes(*target, native), Zcad::eOk) << "case " << i;
    }
  }
  // Both outcomes must occur. If the mutations were all refused or all accepted, one half of the
  // checks above would never have run.
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

}  // namespace

namespace other_writers {

// A file of release 12 (no subclass markers, no objects) with these entities
// and a block B1.
std::string R12(std::string_view entities, std::string_view header = "") {
  // The header argument goes right behind the version, inside the HEADER section, so it must
  // consist of whole variables.
  std::string t = "0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|";
  t += header;
  t += "0|ENDSEC|0|SECTION|2|BLOCKS|0|BLOCK|8|0|2|B1|70|0|10|0.0|20|0.0|30|0.0|"
       "0|CIRCLE|8|0|10|0.0|20|0.0|30|0.0|40|1.0|0|ENDBLK|8|0|0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|EOF";
  return Dxf(t);
}

// Gives the id of the layout that a space's block record names. A null id means that the block is
// missing, could not be opened, or has no layout; the callers treat these alike as failures.
ZcDbObjectId SpaceLayout(ZcDbDatabase& db, const wchar_t* space) {
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  ZcDbBlockTableRecord* btr = nullptr;
  ZcDbObjectId layout;
  if (bt->getAt(space, btr, ZcDb::kForRead) == Zcad::eOk) {
    layout = btr->getLayoutId();
    btr->close();
  }
  bt->close();
  return layout;
}

// LibreCAD and two JavaScript writers: the named-objects dictionary holds
// ACAD_GROUP but no ACAD_LAYOUT, and release-12 files hold no objects at
// all. The drawing is completed as a new one is: the layout dictionary, the
// layouts of model and paper space.
TEST(DxfOtherWritersTest, DrawingsWithoutLayoutsAreCompleted) {
  const std::string line = "0|LINE|5|30|100|AcDbEntity|8|0|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|31|0.0|";
  // The first file has a root dictionary with a group dictionary and no layouts, the second an
  // empty OBJECTS section, and the third no such section. Completion must work from each of these
  // starting points.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"a group dictionary only",
       R2000("", line,
             "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_GROUP|350|D|"
             "0|DICTIONARY|5|D|330|C|100|AcDbDictionary|281|1|")},
      {"no objects section", R2000("", line)},
      {"release 12", R12("0|LINE|8|0|10|0.0|20|0.0|30|0.0|11|5.0|21|5.0|31|0.0|")},
  };
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, text));
    // Both dictionaries are asked for in each case, so the reader must add what is missing without
    // disturbing the group dictionary that the first file brings.
    ASSERT_FALSE(db.layoutDictionaryId().isNull());
    ASSERT_FALSE(db.groupDictionaryId().isNull());
    ZcDbLayout* model = nullptr;
    ASSERT_EQ(zcdbOpenObject(model, SpaceLayout(db, ZcDbBlockTableRecord::kModelSpace), ZcDb::kForRead), Zcad::eOk);
    // The block record named the layout, and the layout must name the block record: a layout made
    // by completion is linked both ways like one that was read.
    EXPECT_EQ(model->getBlockTableRecordId(), ModelSpaceId(db));
    model->close();
    EXPECT_FALSE(SpaceLayout(db, ZcDbBlockTableRecord::kPaperSpace).isNull());
    // The single line of the file. Completing the drawing adds objects but must put nothing into
    // model space.
    EXPECT_EQ(ModelSpace(db).size(), 1u);
    ExpectStableThroughDxfAndNative(db);
  }
}

// What cannot be completed is refused, naming the record and what is wrong.
TEST(DxfOtherWritersTest, AnUnsoundDrawingIsRefusedNamingTheRecord) {
  // The block VALVE inserts itself.
  std::string text = R2000("", "");
  // The circle with handle 21 is the content of the block VALVE. An insert put in front of it
  // lands inside the block, and since it draws VALVE, the block contains itself. Its handle 24 is
  // not used by the frame.
  const std::string circle = Dxf("0|CIRCLE|5|21|");
  const std::size_t at = text.find(circle);
  ASSERT_NE(at, std::string::npos);
  text.insert(at, Dxf("0|INSERT|5|24|100|AcDbEntity|8|0|100|AcDbBlockReference|2|VALVE|10|0.0|20|0.0|30|0.0|"));
  ZcDbDatabase db(false, true);
  // The text is well formed record by record, so the refusal must come from a check of the
  // references between objects and not from parsing.
  EXPECT_EQ(kxp::ReadDxfText(db, text), Zcad::eDwgNeedsRecovery);
  const std::string message = kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_TRUE(Contains(message, "do not refer to each other soundly: ")) << message;
  // 23 is the handle of the block record VALVE in R2000; the message names the block at fault and
  // not merely the insert.
  EXPECT_TRUE(Contains(message, "23 \"VALVE\" draws itself")) << message;
}

// One entity of another writer and what must come of it.
struct EntityCase {
  const char* what;
  // A whole DXF text, already expanded, and not parts of one as in HabitCase, because the cases
  // differ in version and in header.
  std::string text;
  // Gets the drawing and the summary of the read that made it.
  std::function<void(ZcDbDatabase&, const kxp::DxfInSummary&)> check;
};

TEST(DxfOtherWritersTest, EntitiesOfOtherWritersReadAsTheyMean) {
  const std::vector<EntityCase> cases = {
      {"an ellipse with ratio 2 (dxflib): the axes swap, every point stays",
       R2000("", "0|ELLIPSE|5|30|100|AcDbEntity|8|0|100|AcDbEllipse|10|1.0|20|1.0|30|0.0|11|1.0|21|0.0|31|0.0|"
                 "210|0.0|220|0.0|230|1.0|40|2.0|41|0.0|42|1.5707963267948966|"),
       [&](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbEllipse> e(db);
         ASSERT_TRUE(e.get());
         // The file gives the axis (1, 0) and ratio 2, so the other axis is 2 long and would be
         // the longer one. After the swap the major axis is (0, 2) and the ratio 1 / 2; the
         // parameters shift by a quarter turn so that the same points are drawn.
         EXPECT_NEAR(e->radiusRatio(), 0.5, 1e-12);
         EXPECT_TRUE(kxtest::Near(ZcGePoint3d::kOrigin + e->majorAxis(), ZcGePoint3d(0, 2, 0)));
         // The quarter from the old major axis end (2, 1) to the old minor
         // axis end (1, 3).
         ZcGePoint3d start, end;
         ASSERT_EQ(e->getStartPoint(start), Zcad::eOk);
         ASSERT_EQ(e->getEndPoint(end), Zcad::eOk);
         EXPECT_TRUE(kxtest::Near(start, ZcGePoint3d(2, 1, 0)));
         EXPECT_TRUE(kxtest::Near(end, ZcGePoint3d(1, 3, 0)));
         double length = 0, endParam = 0;
         ASSERT_EQ(e->getEndParam(endParam), Zcad::eOk);
         // Measured along the curve, to show that the part between the ends is the quarter asked
         // for and not the three quarters on the other side.
         ASSERT_EQ(e->getDistAtParam(endParam, length), Zcad::eOk);
         EXPECT_NEAR(length, 2.4221120551, 1e-6);  // a quarter of the ellipse with semi-axes 2 and 1
       }},
      {"a rational spline without weights has weights 1",
       R2000("", "0|SPLINE|5|30|100|AcDbEntity|8|0|100|AcDbSpline|70|12|71|2|72|6|73|3|74|0|"
                 "40|0.0|40|0.0|40|0.0|40|1.0|40|1.0|40|1.0|10|0.0|20|0.0|30|0.0|10|2.0|20|4.0|30|0.0|"
                 "10|4.0|20|0.0|30|0.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbSpline> s(db);
         ASSERT_TRUE(s.get());
         // A quadratic Bezier: B(1/2) = P0/4 + P1/2 + P2/4.
         ZcGePoint3d mid;
         // With weights 1 and the points (0,0), (2,4), (4,0) this is x = 0 + 1 + 1 = 2 and y = 0 +
         // 2 + 0 = 2. Weights of 0 would make the point undefined.
         ASSERT_EQ(s->getPointAtParam(0.5, mid), Zcad::eOk);
         EXPECT_TRUE(kxtest::Near(mid, ZcGePoint3d(2, 2, 0)));
       }},
      {"a line with line weight 10 takes the nearest standard weight",
       R2000("", "0|LINE|5|30|100|AcDbEntity|8|0|370|10|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|0.0|31|0.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbLine> l(db);
         ASSERT_TRUE(l.get());
         // Weights are hundredths of a millimetre. 10 lies between the standard 9 and 13, 1 away
         // from the first and 3 from the second, so 9 is taken.
         EXPECT_EQ(l->lineWeight(), ZcDb::kLnWt009);
       }},
      {"a circle of radius 0",
       R2000("", "0|CIRCLE|5|30|100|AcDbEntity|8|0|100|AcDbCircle|10|3.0|20|4.0|30|0.0|40|0.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbCircle> c(db);
         ASSERT_TRUE(c.get());
         // Exactly 0, as in the file: the circle is read as one, neither skipped nor given a small
         // radius.
         EXPECT_EQ(c->radius(), 0.0);
         EXPECT_TRUE(kxtest::Near(c->center(), ZcGePoint3d(3, 4, 0)));
       }},
      {"a hatch edge path with no edges is left out of the hatch",
       R2000("", "0|HATCH|5|30|100|AcDbEntity|8|0|100|AcDbHatch|10|0.0|20|0.0|30|0.0|210|0.0|220|0.0|230|1.0|"
                 "2|SOLID|70|1|71|0|91|2|92|3|72|0|73|1|93|3|10|0.0|20|0.0|10|4.0|20|0.0|10|4.0|20|4.0|97|0|"
                 "92|1|93|0|97|0|75|1|76|1|98|0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbHatch> h(db);
         ASSERT_TRUE(h.get());
         double area = 0;
         // The second path declares 0 edges. The area of 8 is that of the triangle in the first
         // path, so leaving out the empty one does not disturb the path before it or the groups
         // after it.
         EXPECT_EQ(h->getArea(area), Zcad::eOk);
         EXPECT_DOUBLE_EQ(area, 8.0);
       }},
      {"a vertex whose layer follows its subclass markers",
       R2000("", "0|POLYLINE|5|30|100|AcDbEntity|8|0|100|AcDb3dPolyline|66|1|10|0.0|20|0.0|30|0.0|70|8|"
                 "0|VERTEX|5|31|100|AcDbEntity|100|AcDbVertex|100|AcDb3dPolylineVertex|8|WALLS|10|1.0|20|2.0|"
                 "30|3.0|70|32|"
                 "0|VERTEX|5|32|100|AcDbEntity|100|AcDbVertex|100|AcDb3dPolylineVertex|8|WALLS|10|4.0|20|6.0|"
                 "30|3.0|70|32|0|SEQEND|5|33|100|AcDbEntity|8|0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDb3dPolyline> p(db);
         ASSERT_TRUE(p.get());
         double length = 0, endParam = 0;
         ASSERT_EQ(p->getEndParam(endParam), Zcad::eOk);
         // From (1, 2, 3) to (4, 6, 3) is 3 across and 4 up, a length of 5. It shows that the
         // coordinates after the misplaced layer were read too.
         ASSERT_EQ(p->getDistAtParam(endParam, length), Zcad::eOk);
         EXPECT_DOUBLE_EQ(length, 5.0);
         std::unique_ptr<ZcDbObjectIterator> it(p->vertexIterator());
         ZcDbEntity* v = nullptr;
         // A fresh iterator stands at the first vertex, so it needs no step before objectId.
         ASSERT_EQ(zcdbOpenObject(v, it->objectId(), ZcDb::kForRead), Zcad::eOk);
         EXPECT_EQ(kxp::SymbolRecordName(v->layerId()), CString(L"WALLS"));
         v->close();
       }},
      {"a polyface mesh flagged 64 under the marker of a 3D polyline",
       R2000("", "0|POLYLINE|5|30|100|AcDbEntity|8|0|100|AcDb3dPolyline|66|1|10|0.0|20|0.0|30|0.0|70|64|71|4|72|1|"
                 "0|VERTEX|5|31|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|0.0|20|0.0|30|0.0|70|192|"
                 "0|VERTEX|5|32|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|2.0|20|0.0|30|0.0|70|192|"
                 "0|VERTEX|5|33|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|2.0|20|3.0|30|0.0|70|192|"
                 "0|VERTEX|5|34|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|0.0|20|3.0|30|0.0|70|192|"
                 "0|VERTEX|5|35|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|0.0|20|0.0|30|0.0|70|128|"
                 "71|1|72|2|73|3|74|4|0|SEQEND|5|36|100|AcDbEntity|8|0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         EXPECT_EQ(ModelSpace(db).size(), 1u);  // no free vertices
         // The 64 in group 70 of the polyline decides the class, against the marker
         // AcDb3dPolyline. The vertices must follow the same decision, as their markers speak of a
         // 3D polyline as well: 192 makes a position and 128 a face.
         First<ZcDbPolyFaceMesh> m(db);
         ASSERT_TRUE(m.get());
         EXPECT_EQ(m->numVertices(), 4);
         EXPECT_EQ(m->numFaces(), 1);
         EXPECT_TRUE(s.warnings.empty());
       }},
      {"a polyline without \"66 1\" keeps its vertices; a vertex outside a sequence is left out",
       R12("0|POLYLINE|8|0|10|0.0|20|0.0|30|0.0|70|0|0|VERTEX|8|0|10|0.0|20|0.0|30|0.0|"
           "0|VERTEX|8|0|10|3.0|20|4.0|30|0.0|0|SEQEND|8|0|0|VERTEX|8|0|10|9.0|20|9.0|30|0.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         EXPECT_EQ(ModelSpace(db).size(), 1u);
         First<ZcDb2dPolyline> p(db);
         ASSERT_TRUE(p.get());
         double length = 0, endParam = 0;
         ASSERT_EQ(p->getEndParam(endParam), Zcad::eOk);
         ASSERT_EQ(p->getDistAtParam(endParam, length), Zcad::eOk);
         // The two vertices (0,0) and (3,4) are 5 apart. The third, after SEQEND at (9,9), would
         // have made the line longer had it been joined on.
         EXPECT_DOUBLE_EQ(length, 5.0);
         EXPECT_EQ(s.skipped, (std::map<std::wstring, std::size_t>{{L"VERTEX", 1}}));
         ASSERT_EQ(s.warnings.size(), 1u);
         // The warning has no handle after the record name because a release 12 record gives none;
         // compare "ARC 31" below.
         EXPECT_EQ(s.warnings[0], L"VERTEX: outside the sequence of an entity; skipped");
       }},
      {"a release-12 MINSERT keeps its rows, columns and spacing",
       R12("0|INSERT|8|0|2|B1|10|0.0|20|0.0|30|0.0|70|3|71|2|44|2.0|45|5.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         First<ZcDbMInsertBlock> m(db);
         ASSERT_TRUE(m.get());
         // Group 70 is the number of columns and 71 of rows, 44 the distance between columns and
         // 45 between rows. All four values differ, so a swapped pair shows.
         EXPECT_EQ(m->columns(), 3);
         EXPECT_EQ(m->rows(), 2);
         EXPECT_EQ(m->columnSpacing(), 2.0);
         EXPECT_EQ(m->rowSpacing(), 5.0);
       }},
      {"release-12 records with a few subclass markers",
       R12("0|LINE|8|WALLS|100|AcDbEntity|10|1.0|20|2.0|30|0.0|11|4.0|21|6.0|31|0.0|"
           "0|CIRCLE|100|AcDbEntity|8|0|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|2.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         First<ZcDbLine> l(db);
         ASSERT_TRUE(l.get());
         // The first record gives its layer before a marker and its points after AcDbEntity, with
         // no AcDbLine marker. In a release 12 file the markers must not be needed for finding the
         // fields.
         EXPECT_EQ(kxp::SymbolRecordName(l->layerId()), CString(L"WALLS"));
         EXPECT_TRUE(kxtest::Near(l->endPoint(), ZcGePoint3d(4, 6, 0)));
         First<ZcDbCircle> c(db);
         ASSERT_TRUE(c.get());
         EXPECT_EQ(c->radius(), 2.0);
         EXPECT_TRUE(s.warnings.empty());
       }},
      {"a dxflib 2.0 header that ends after its first variable",
       Dxf("0|SECTION|2|HEADER|9|$ACADVER|1|AC1015|0|ENDSEC|9|$INSUNITS|70|6|9|$LTSCALE|40|2.5|0|ENDSEC|"
           "0|SECTION|2|ENTITIES|0|LINE|100|AcDbEntity|8|0|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|"
           "0|ENDSEC|0|EOF"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         // The header section closes after $ACADVER, yet two more variables follow outside a
         // section and then a second ENDSEC. Both variables must be applied and the entities
         // behind them still be found.
         EXPECT_EQ(db.insunits(), ZcDb::kUnitsMeters);
         EXPECT_EQ(db.ltscale(), 2.5);
         EXPECT_EQ(ModelSpace(db).size(), 1u);
       }},
      {"an MTEXT of release 2018 with columns: the embedded object does not override the text",
       R2000("", "0|MTEXT|5|30|100|AcDbEntity|8|0|100|AcDbMText|10|1.0|20|2.0|30|0.0|40|2.5|41|5.0|46|10.0|71|1|"
                 "1|first\\Psecond|101|Embedded Object|70|1|10|1.0|20|0.0|30|0.0|11|0.0|21|0.0|31|0.0|40|5.0|"
                 "41|10.0|42|11.0|43|10.0|71|1|72|2|44|5.0|45|1.0|73|0|74|0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         First<ZcDbMText> m(db);
         ASSERT_TRUE(m.get());
         // The groups after 101 repeat codes of the text with other meanings: 10 and 20 give (1,
         // 0), 40 gives 5 and 44 gives 5. If they were read as the text's own, the location, the
         // height and the spacing factor checked here would all be wrong.
         EXPECT_TRUE(kxtest::Near(m->location(), ZcGePoint3d(1, 2, 0)));
         EXPECT_EQ(m->textHeight(), 2.5);
         EXPECT_EQ(m->lineSpacingFactor(), 1.0);
         wchar_t* text = m->contents();
         EXPECT_STREQ(text, L"first\\Psecond");
         delete[] text;
         ASSERT_EQ(s.warnings.size(), 1u);
         EXPECT_EQ(s.warnings[0], L"MTEXT 30: its embedded object (columns, multi-line text) is not kept");
       }},
      {"a region with modeler data is kept as a proxy with its groups",
       R2000("", "0|REGION|5|30|100|AcDbEntity|8|0|100|AcDbModelerGeometry|70|1|1|400 0 1 0|3|body $-1 -1|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         // The marker AcDbRegion is missing, so the record cannot be read into a class. It is kept
         // whole instead of skipped, and the warning says which marker was expected.
         EXPECT_EQ(s.kept, (std::map<std::wstring, std::size_t>{{L"REGION", 1}}));
         ASSERT_EQ(s.warnings.size(), 1u);
         EXPECT_EQ(s.warnings[0], L"REGION 30: kept as a proxy (expected subclass AcDbRegion)");
         EXPECT_TRUE(Contains(DxfOf(db), Dxf("0|REGION|")));
         // The lines of modeler data are expected back unchanged and in order, groups 1 and 3
         // included, because their content is not interpreted.
         EXPECT_TRUE(Contains(DxfOf(db), Dxf("100|AcDbModelerGeometry|70|1|1|400 0 1 0|3|body $-1 -1|")));
       }},
      {"an entity no reader can use is skipped with a warning, not the file",
       R2000("", "0|LINE|5|30|100|AcDbEntity|8|0|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|5.0|21|0.0|31|0.0|"
                 "0|ARC|5|31|100|AcDbEntity|8|0|62|999|100|AcDbCircle|10|0.0|20|0.0|30|0.0|40|1.0|"
                 "100|AcDbArc|50|0.0|51|90.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary& s) {
         // The line before the arc stays, and the arc with colour 999 is gone. The damage is
         // limited to the record that holds it, and the warning names its handle and the bad
         // value.
         EXPECT_EQ(ModelSpace(db).size(), 1u);
         EXPECT_EQ(s.skipped, (std::map<std::wstring, std::size_t>{{L"ARC", 1}}));
         ASSERT_EQ(s.warnings.size(), 1u);
         EXPECT_EQ(s.warnings[0], L"ARC 31: skipped (bad color index 999)");
       }},
  };
  for (const EntityCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, c.text));
    // Copied so that it stays the summary of this read for the check, even if a check were to read
    // something else.
    const kxp::DxfInSummary summary = kxp::LastDxfInSummary();
    c.check(db, summary);
    ExpectStableThroughDxfAndNative(db);
  }
}

// A complex line type whose shape elements point at shape-file styles of
// empty name (two files, so two such styles).
const char* const kShapeLinetypeTables =
    "0|TABLE|2|STYLE|5|41|100|AcDbSymbolTable|70|3|"
    "0|STYLE|5|42|330|41|100|AcDbSymbolTableRecord|100|AcDbTextStyleTableRecord|2|Standard|70|0|40|0.0|41|1.0|"
    "50|0.0|71|0|42|2.5|3|txt|4||"
    "0|STYLE|5|43|330|41|100|AcDbSymbolTableRecord|100|AcDbTextStyleTableRecord|2||70|1|40|0.0|41|1.0|"
    "50|0.0|71|0|42|2.5|3|ltypeshp.shx|4||"
    "0|STYLE|5|44|330|41|100|AcDbSymbolTableRecord|100|AcDbTextStyleTableRecord|2||70|1|40|0.0|41|1.0|"
    "50|0.0|71|0|42|0.2|3|kx_marks.shx|4||0|ENDTAB|"
    "0|TABLE|2|LTYPE|5|45|100|AcDbSymbolTable|70|1|"
    "0|LTYPE|5|46|330|45|100|AcDbSymbolTableRecord|100|AcDbLinetypeTableRecord|2|SHAPED|70|0|"
    "3|dash, shape, dash, mark|72|65|73|4|40|1.5|49|0.5|74|0|"
    "49|-0.25|74|4|75|132|340|43|46|0.1|50|30.0|44|-0.1|45|0.05|49|-0.25|74|0|"
    "49|-0.5|74|5|75|7|340|44|46|2.0|50|0.0|44|0.0|45|0.0|0|ENDTAB|";

// Line type shape elements, arrays of inserts marked as plain references and
// points whose coordinates come in another order come back as written.
TEST(DxfOtherWritersTest, ShapeElementsArraysAndPointOrdersComeBackAsWritten) {
  const std::vector<EntityCase> cases = {
      {"a line type's shape elements keep their shape-file styles of empty name",
       R2000(kShapeLinetypeTables,
             "0|LINE|5|30|100|AcDbEntity|8|0|6|SHAPED|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|10.0|21|0.0|31|0.0|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         ZcDbLinetypeTable* lt = nullptr;
         ASSERT_EQ(db.getLinetypeTable(lt, ZcDb::kForRead), Zcad::eOk);
         ZcDbLinetypeTableRecord* rec = nullptr;
         ASSERT_EQ(lt->getAt(L"SHAPED", rec, ZcDb::kForRead), Zcad::eOk);
         lt->close();
         ASSERT_EQ(rec->numDashes(), 4);
         // Elements 1 and 3 carry the shapes, and 0 and 2 are a plain dash and a gap. The indexes
         // are those of the group 49 entries, counted from 0.
         const ZcDbObjectId arrow = rec->shapeStyleAt(1), mark = rec->shapeStyleAt(3);
         EXPECT_EQ(rec->shapeNumberAt(1), 132);
         EXPECT_DOUBLE_EQ(rec->shapeScaleAt(1), 0.1);
         EXPECT_NEAR(rec->shapeRotationAt(1), 30 * kDeg, 1e-12);
         EXPECT_TRUE(rec->shapeOffsetAt(1).isEqualTo(ZcGeVector2d(-0.1, 0.05)));
         // Group 74 is 4 for the first shape and 5 for the second. The added 1 is what makes the
         // second one keep its rotation absolute, so the two answers must differ.
         EXPECT_FALSE(rec->shapeIsUcsOrientedAt(1));
         EXPECT_EQ(rec->shapeNumberAt(3), 7);
         EXPECT_TRUE(rec->shapeIsUcsOrientedAt(3));
         EXPECT_TRUE(rec->shapeStyleAt(0).isNull());
         rec->close();
         ASSERT_FALSE(arrow.isNull());
         ASSERT_FALSE(mark.isNull());
         // Both styles carry the same name, so a lookup by name could not tell them apart. Only
         // the handles 43 and 44 in the elements say which one is meant.
         EXPECT_NE(arrow, mark);
         for (const auto& [id, file] : {std::pair(arrow, L"ltypeshp.shx"), std::pair(mark, L"kx_marks.shx")}) {
           ZcDbTextStyleTableRecord* style = nullptr;
           ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
           EXPECT_STREQ(style->getName(), L"");
           EXPECT_TRUE(style->isShapeFile());
           const wchar_t* name = nullptr;
           // The pointer belongs to the record, so it is compared before the style is closed and
           // is not freed.
           style->fileName(name);
           EXPECT_STREQ(name, file);
           style->close();
         }
         const std::string ours = DxfOf(db);
         // The flag 1 after the name marks a shape file. Losing it would turn the record into an
         // ordinary text style that happens to have the same file.
         EXPECT_TRUE(Contains(ours, "  2\n\n 70\n1\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n0\n 42\n2.5\n"
                                    "  3\nltypeshp.shx\n"))
             << ours;
         EXPECT_TRUE(Contains(ours, " 74\n4\n 75\n132\n340\n43\n 46\n0.1\n 50\n30.0\n 44\n-0.1\n 45\n0.05\n")) << ours;
         EXPECT_TRUE(Contains(ours, " 74\n5\n 75\n7\n340\n44\n 46\n2.0\n"));
         // A style made here still needs a name.
         ZcDbTextStyleTableRecord unnamed;
         // As with layer names, a file may bring what setName refuses; the rule for new records
         // stays as it was.
         EXPECT_EQ(unnamed.setName(L""), Zcad::eInvalidSymbolTableName);
       }},
      {"an insert marked as a block reference with 4 columns and 3 rows is an array",
       R2000("", "0|INSERT|5|30|100|AcDbEntity|8|0|100|AcDbBlockReference|2|VALVE|10|1.0|20|2.0|30|0.0|"
                 "70|4|71|3|44|2.0|45|1.5|"
                 "0|INSERT|5|31|100|AcDbEntity|8|0|100|AcDbBlockReference|2|VALVE|10|5.0|20|5.0|30|0.0|70|1|71|1|"),
       [](ZcDbDatabase& db, const kxp::DxfInSummary&) {
         int arrays = 0, single = 0;
         for (const ZcDbObjectId& id : ModelSpace(db)) {
           ZcDbBlockReference* ref = nullptr;
           ASSERT_EQ(zcdbOpenObject(ref, id, ZcDb::kForRead), Zcad::eOk);
           // An array is also a block reference, so both inserts open as ZcDbBlockReference and
           // the cast tells them apart. The second insert states 1 column and 1 row and must stay
           // a plain reference.
           if (const ZcDbMInsertBlock* m = ZcDbMInsertBlock::cast(ref)) {
             ++arrays;
             EXPECT_EQ(m->columns(), 4);
             EXPECT_EQ(m->rows(), 3);
             EXPECT_DOUBLE_EQ(m->columnSpacing(), 2.0);
             EXPECT_DOUBLE_EQ(m->rowSpacing(), 1.5);
             EXPECT_TRUE(kxtest::Near(m->position(), ZcGePoint3d(1, 2, 0)));
           } else {
             ++single;
             EXPECT_TRUE(kxtest::Near(ref->position(), ZcGePoint3d(5, 5, 0)));
           }
           ref->close();
         }
         EXPECT_EQ(arrays, 1);
         EXPECT_EQ(single, 1);
         // The columns, rows and spacings come back under the codes they were read from, although
         // the source marked the record as a plain reference.
         EXPECT_TRUE(Contains(DxfOf(db), " 70\n4\n 71\n3\n 44\n2.0\n 45\n1.5\n"));
       }},
  };
  for (const EntityCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, c.text));
    EXPECT_TRUE(kxp::LastDxfInSummary().skipped.empty());
    c.check(db, kxp::LastDxfInSummary());
    ExpectStableThroughDxfAndNative(db);
  }
  // Each coordinate pairs with its point by group code, whatever the order
  // the groups come in.
  const char* const orders[] = {
      "10|1.0|20|2.0|30|5.0|11|3.0|21|4.0|31|6.0|", "10|1.0|11|3.0|20|2.0|21|4.0|30|5.0|31|6.0|",
      "11|3.0|10|1.0|21|4.0|20|2.0|31|6.0|30|5.0|", "10|1.0|11|3.0|21|4.0|31|6.0|20|2.0|30|5.0|",
      "20|2.0|21|4.0|10|1.0|11|3.0|30|5.0|31|6.0|", "30|5.0|20|2.0|10|1.0|31|6.0|21|4.0|11|3.0|",
  };
  for (bool markers : {false, true}) {
    for (const char* order : orders) {
      SCOPED_TRACE(std::string(order) + (markers ? " with markers" : ""));
      // The release 12 line also has a colour before the points and a thickness after them, so the
      // reader must notice where the coordinates start and stop without markers.
      const std::string line = markers ? "0|LINE|5|30|100|AcDbEntity|8|0|100|AcDbLine|" + std::string(order)
                                       : "0|LINE|8|0|62|3|" + std::string(order) + "39|0.5|";
      ZcDbDatabase db(false, true);
      ASSERT_TRUE(Reads(db, markers ? R2000("", line) : R12(line)));
      First<ZcDbLine> l(db);
      ASSERT_TRUE(l.get());
      // All six numbers differ, so any coordinate given to the wrong point or axis moves one of
      // the two ends away from (1, 2, 5) or (3, 4, 6).
      EXPECT_TRUE(kxtest::Near(l->startPoint(), ZcGePoint3d(1, 2, 5)));
      EXPECT_TRUE(kxtest::Near(l->endPoint(), ZcGePoint3d(3, 4, 6)));
    }
  }
  // Points that give x and y only, one point after another, keep their own y.
  ZcDbDatabase db(false, true);
  // Here the same codes 10 and 20 repeat for each vertex, so pairing by code alone is not enough:
  // a 20 belongs to the 10 before it. The middle vertex must be (2, 3) and not take the y of a
  // neighbour.
  ASSERT_TRUE(Reads(db, R2000("", "0|LWPOLYLINE|5|30|100|AcDbEntity|8|0|100|AcDbPolyline|90|3|70|0|"
                                  "10|0.0|20|1.0|10|2.0|20|3.0|10|4.0|20|5.0|")));
  First<ZcDbPolyline> pl(db);
  ASSERT_TRUE(pl.get());
  ZcGePoint2d p;
  ASSERT_EQ(pl->getPointAt(1, p), Zcad::eOk);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(2, 3)));
}

}  // namespace other_writers

namespace {

// The files of the cases above with the most records, for the mutation lane.
std::vector<std::string> OtherWritersFiles() {
  // Several habits are put into each text, so that one mutation can upset the records around the
  // one it hits. The definition stands here, after the namespace other_writers, because it needs
  // the R12 function and the line type tables from there; the mutation test uses the declaration
  // further up.
  return {
      R2000("", "0|ELLIPSE|5|30|100|AcDbEntity|8|0|100|AcDbEllipse|10|1.0|20|1.0|30|0.0|11|1.0|21|0.0|31|0.0|"
                "40|2.0|41|0.0|42|1.5707963267948966|"
                "0|SPLINE|5|31|100|AcDbEntity|8|0|100|AcDbSpline|70|12|71|2|72|6|73|3|74|0|"
                "40|0.0|40|0.0|40|0.0|40|1.0|40|1.0|40|1.0|10|0.0|20|0.0|30|0.0|10|2.0|20|4.0|30|0.0|"
                "10|4.0|20|0.0|30|0.0|"
                "0|POLYLINE|5|32|100|AcDbEntity|8|0|100|AcDb3dPolyline|66|1|10|0.0|20|0.0|30|0.0|70|64|71|3|72|1|"
                "0|VERTEX|5|33|100|AcDbEntity|100|AcDbVertex|100|AcDb3dPolylineVertex|8|W|10|0.0|20|0.0|30|0.0|70|192|"
                "0|VERTEX|5|34|100|AcDbEntity|100|AcDbVertex|100|AcDb3dPolylineVertex|8|W|10|2.0|20|0.0|30|0.0|70|192|"
                "0|VERTEX|5|35|100|AcDbEntity|100|AcDbVertex|100|AcDb3dPolylineVertex|8|W|10|2.0|20|3.0|30|0.0|70|192|"
                "0|VERTEX|5|36|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDb3dPolylineVertex|10|0.0|20|0.0|30|0.0|"
                "70|128|71|1|72|2|73|3|0|SEQEND|5|37|100|AcDbEntity|8|0|"
                "0|MTEXT|5|38|100|AcDbEntity|8|0|100|AcDbMText|10|1.0|20|2.0|30|0.0|40|2.5|41|5.0|71|1|"
                "1|text|101|Embedded Object|70|1|10|1.0|20|0.0|30|0.0|44|5.0|45|1.0|73|0|74|0|"
                "0|REGION|5|39|100|AcDbEntity|8|0|100|AcDbModelerGeometry|70|1|1|400 0 1 0|",
            "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_GROUP|350|D|"
            "0|DICTIONARY|5|D|330|C|100|AcDbDictionary|281|1|"),
      Dxf("0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|0|ENDSEC|9|$INSUNITS|70|6|0|ENDSEC|"
          "0|SECTION|2|BLOCKS|0|BLOCK|8|0|2|B1|70|0|10|0.0|20|0.0|30|0.0|"
          "0|CIRCLE|8|0|10|0.0|20|0.0|30|0.0|40|0.0|0|ENDBLK|8|0|0|ENDSEC|0|SECTION|2|ENTITIES|"
          "0|INSERT|8|0|2|B1|10|0.0|20|0.0|30|0.0|70|3|71|2|44|2.0|45|5.0|"
          "0|LINE|8|WALLS|100|AcDbEntity|370|10|10|1.0|20|2.0|30|0.0|11|4.0|21|6.0|31|0.0|0|ENDSEC|0|EOF"),
      R2000(other_writers::kShapeLinetypeTables,
            "0|INSERT|5|30|100|AcDbEntity|8|0|6|SHAPED|100|AcDbBlockReference|2|VALVE|10|1.0|20|2.0|30|0.0|"
            "70|4|71|3|44|2.0|45|1.5|0|LINE|5|31|100|AcDbEntity|8|0|100|AcDbLine|10|1.0|11|3.0|20|2.0|21|4.0|"),
      other_writers::R12("0|LINE|8|0|10|1.0|11|3.0|20|2.0|21|4.0|30|5.0|31|6.0|"
                         "0|LINE|8|0|21|4.0|20|2.0|31|6.0|30|5.0|10|1.0|11|3.0|"),
  };
}

}  // namespace

namespace other_writers {

// The corpus of other writers' files beside the repository (shared/, when it
// is there; KX_DXF_CORPUS names another folder): every file it lists reads,
// and reads again from our export, which ezdxf opens too.
TEST(DxfOtherWritersTest, EveryFileOfTheCorpusReads) {
  // An empty variable counts as not set, so the folder beside the repository is then used.
  const char* folder = std::getenv("KX_DXF_CORPUS");
  const fs::path corpus = folder != nullptr && *folder != 0
                              ? fs::path(folder)
                              : kxp::testing::sourceDir(__FILE__) / ".." / ".." / ".." / ".." / "shared" / "dxf-corpus";
  std::ifstream manifest(corpus / "manifest.tsv");
  // The corpus is optional. Without its manifest the test is skipped and says where it looked,
  // while a manifest that lists no DXF file fails further down.
  if (!manifest) GTEST_SKIP() << "no corpus at " << corpus.string();
  const bool ezdxf = ezdxfAvailable();
  const fs::path exports = fs::temp_directory_path() / ("kx-dxf-corpus-" + std::to_string(getpid()));
  if (ezdxf) fs::create_directories(exports);
  // The command line grows by one copy for each file read, and ezdxf is started once at the end
  // for all of them.
  std::vector<std::string> open = {kxp::testing::systemPython(), kScript.string(), "open"};
  std::string line;
  std::getline(manifest, line);  // the column names
  int files = 0;
  while (std::getline(manifest, line)) {
    // The name is the first column. A line without a tab makes find return npos, and the whole
    // line is then the name.
    const std::string name = line.substr(0, line.find('\t'));
    // The length is tested first, because size() - 4 would wrap round for a shorter name. Rows for
    // other kinds of files are passed over.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".dxf") != 0) continue;
    SCOPED_TRACE(name);
    ++files;
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, fileText(corpus / name)));
    const std::string ours = DxfOf(db);
    ZcDbDatabase again(false, true);
    // Our export must read again even when ezdxf is missing; the copies on disk below are for
    // ezdxf alone.
    ASSERT_TRUE(Reads(again, ours));
    if (!ezdxf) continue;
    const fs::path copy = exports / fs::path(name).filename();
    // The temporary stream is closed at the end of the statement, so the copy is complete on disk
    // before the script opens it.
    std::ofstream(copy, std::ios::binary) << ours;
    open.push_back(copy.string());
  }
  EXPECT_GT(files, 0);
  if (!ezdxf) return;
  std::string output;
  EXPECT_EQ(runProgram(open, output), 0) << output;
  std::error_code ec;
  // The error_code form keeps a folder that cannot be removed from failing a test whose checks are
  // already done.
  fs::remove_all(exports, ec);
}

}  // namespace other_writers
