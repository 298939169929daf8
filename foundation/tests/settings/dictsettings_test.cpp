// Settings in drawing dictionaries: paths, sections and keys, the pairs of a
// key record, and the round trips of every value type.
#include "FoundationTestSupport.h"

#include <foundation/KxBsSettingsDictionary.h>

#include <db/AdsNames.h>
#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include <gmock/gmock.h>

using namespace fndtest;

namespace {

// One element of a key record, as written in the drawing.
struct Element {
  int code;
  std::wstring text;
  double number;
  // The comparison of `number` is exact, so a double must come back from the drawing bit for bit
  // to match.
  bool operator==(const Element& o) const { return code == o.code && text == o.text && number == o.number; }
};
// Google Test prints a mismatching element through this operator; without it a failure would show
// raw bytes. The text goes through UTF-8 because the stream is a narrow one.
std::ostream& operator<<(std::ostream& os, const Element& e) {
  return os << "(" << e.code << " " << kxp::WideToUtf8(e.text) << " " << e.number << ")";
}
// S and N fill the field their element does not use with 0.0 or an empty text. Elements() builds
// its results through the same two helpers, so expected and actual values agree in the unused
// field as well.
Element S(int code, const wchar_t* text) { return {code, text, 0.0}; }
Element N(int code, double value) { return {code, L"", value}; }

// Each test runs on its own freshly opened drawing, so sections made by one test are not there for
// the next. The helpers below go to the dictionaries and records directly, which lets a test check
// what the settings accessor really stored without relying on its own reads.
class SettingsDictionaryTest : public ::testing::Test {
protected:
  void SetUp() override { mDoc = OpenDrawing(); }
  void TearDown() override { CloseDrawings(); }

  ZcDbDatabase* db() { return mDoc->database(); }

  // The elements of a key record.
  std::vector<Element> Elements(ZcDbObjectId keyId) {
    std::vector<Element> out;
    ZcDbXrecord* record = nullptr;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. The null check below ends the helper instead.
    EXPECT_EQ(zcdbOpenObject(record, keyId, ZcDb::kForRead), Zcad::eOk);
    if (record == nullptr) return out;
    resbuf* rb = nullptr;
    // The chain belongs to this function: it is walked after the record is closed and released at
    // the end. An empty record leaves nothing to walk and gives an empty vector.
    record->rbChain(&rb);
    record->close();
    for (resbuf* p = rb; p != nullptr; p = p->rbnext) {
      // Only text, reals and 32-bit integers keep their value. Anything else, such as an object
      // id, is reduced to its code with the number 0, so tests compare just the code of such
      // elements.
      switch (kxp::resbufKind(p->restype)) {
        case kxp::ResbufKind::kString: out.push_back(S(p->restype, p->resval.rstring)); break;
        case kxp::ResbufKind::kReal: out.push_back(N(p->restype, p->resval.rreal)); break;
        case kxp::ResbufKind::kInt32: out.push_back(N(p->restype, p->resval.rlong)); break;
        default: out.push_back(N(p->restype, 0)); break;
      }
    }
    zcutRelRb(rb);
    return out;
  }

  // Uses up the chain: it is released here once the record has been set from it, so a caller
  // passes a newly built list and must not touch it afterwards. A failed ASSERT leaves this helper
  // but not the calling test.
  void SetElements(ZcDbObjectId keyId, resbuf* chain) {
    ZcDbXrecord* record = nullptr;
    ASSERT_EQ(zcdbOpenObject(record, keyId, ZcDb::kForWrite), Zcad::eOk);
    record->setFromRbChain(chain);
    record->close();
    zcutRelRb(chain);
  }

  // The entry `name` of a dictionary (null id when missing).
  ZcDbObjectId Entry(ZcDbObjectId dictId, const wchar_t* name) {
    ZcDbDictionary* dict = nullptr;
    // A dictionary that cannot be opened also gives a null id, so calls can be nested:
    // Entry(Entry(root, L"ARDENTA"), L"Sub") is null if either step fails.
    if (zcdbOpenObject(dict, dictId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
    ZcDbObjectId id;
    dict->getAt(name, id);
    dict->close();
    return id;
  }

  ZcApDocument* mDoc = nullptr;
};

}  // namespace

// --- paths ---

TEST_F(SettingsDictionaryTest, ProductKeyIsMadeOnlyWhenAsked) {
  // A null database stands for the working drawing. A new accessor starts at the root, which is
  // the named-objects dictionary, with no key selected.
  KxBsSettingsDictionary store(nullptr);
  EXPECT_STREQ(store.section(), L"\\");
  EXPECT_STREQ(store.key(), L"");
  EXPECT_EQ(store.sectionId(), db()->namedObjectsDictionaryId());

  CString path;
  // Gives \ARDENTA\Common: the part after the last separator is the key, and what comes before it
  // is the section.
  path.Format(L"\\%s\\Common", L"ARDENTA");
  EXPECT_EQ(store.setSection(path, false), Zcad::eKeyNotFound);
  // The failed lookup must neither make the product dictionary nor move the selection.
  EXPECT_TRUE(Entry(db()->namedObjectsDictionaryId(), L"ARDENTA").isNull());
  EXPECT_STREQ(store.section(), L"\\");

  ASSERT_EQ(store.setSection(path, true), Zcad::eOk);
  const ZcDbObjectId product = Entry(db()->namedObjectsDictionaryId(), L"ARDENTA");
  ASSERT_FALSE(product.isNull());
  EXPECT_EQ(store.sectionId(), product);
  EXPECT_EQ(store.keyId(), Entry(product, L"Common"));
  // The section text ends with a separator while the key stands without one, so joining the two
  // gives the full path back.
  EXPECT_STREQ(store.section(), L"\\ARDENTA\\");
  EXPECT_STREQ(store.key(), L"Common");
  // A newly made key is already a record that can be opened, just without elements.
  EXPECT_TRUE(Elements(store.keyId()).empty());

  // Found again without create, from a second accessor on the same drawing.
  KxBsSettingsDictionary again(db());
  EXPECT_EQ(again.setSection(path, false), Zcad::eOk);
  EXPECT_EQ(again.keyId(), store.keyId());
}

TEST_F(SettingsDictionaryTest, SeparatorsRelativePathsAndTheRoot) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  const ZcDbObjectId common = store.keyId();

  // "/" separators with a leading and a trailing one: the section alone.
  ASSERT_EQ(store.setSection(L"  /ARDENTA/  ", false), Zcad::eOk);
  // The outer blanks are dropped, and the text is rewritten with backslashes whichever separator
  // the path used.
  EXPECT_STREQ(store.section(), L"\\ARDENTA\\");
  EXPECT_STREQ(store.key(), L"");
  EXPECT_TRUE(store.keyId().isNull());
  // Pairs live in the key's record, so with a section alone there is nowhere to write and the call
  // returns false.
  EXPECT_FALSE(store.write(L"Scale", 1.0));

  // Relative to the selected section, separators mixed.
  ASSERT_EQ(store.setSection(L"Sub/Deeper\\Key", true), Zcad::eOk);
  EXPECT_STREQ(store.section(), L"\\ARDENTA\\Sub\\Deeper\\");
  EXPECT_STREQ(store.key(), L"Key");
  // Looked up from the root without the accessor, so its ids are checked against the dictionaries
  // themselves.
  const ZcDbObjectId sub = Entry(Entry(db()->namedObjectsDictionaryId(), L"ARDENTA"), L"Sub");
  EXPECT_EQ(store.sectionId(), Entry(sub, L"Deeper"));
  EXPECT_EQ(store.keyId(), Entry(store.sectionId(), L"Key"));

  // A key alone, relative: stays in the selected section.
  ASSERT_EQ(store.setSection(L"Other", true), Zcad::eOk);
  EXPECT_STREQ(store.section(), L"\\ARDENTA\\Sub\\Deeper\\");
  EXPECT_STREQ(store.key(), L"Other");

  // Dictionary keys ignore letter case, as the host's do.
  ASSERT_EQ(store.setSection(L"/ardenta/COMMON", false), Zcad::eOk);
  EXPECT_EQ(store.keyId(), common);

  // "\" selects the root and no key.
  ASSERT_EQ(store.setSection(L"\\", false), Zcad::eOk);
  EXPECT_STREQ(store.section(), L"\\");
  EXPECT_STREQ(store.key(), L"");
  EXPECT_EQ(store.sectionId(), db()->namedObjectsDictionaryId());
  EXPECT_TRUE(store.keyId().isNull());
}

TEST_F(SettingsDictionaryTest, FailuresLeaveTheSelectionAsItWas) {
  KxBsSettingsDictionary store(nullptr);
  // Makes one key, Common, and one section, Folder, for the wrong-kind cases below. The third call
  // goes back to Common, which is the selection each failure has to preserve.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Folder\\", true), Zcad::eOk);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);
  const ZcDbObjectId key = store.keyId();
  const ZcDbObjectId section = store.sectionId();
  // Taken after the setup, so an object left behind by one of the failing calls would show as a
  // difference at the end.
  const std::uint32_t objectsBefore = static_cast<std::uint32_t>(db()->approxNumObjects());

  struct Case {
    const wchar_t* path;
    bool create;
    // The table covers three kinds of failure: a name that breaks the symbol-name rules, a name
    // that exists but is of the other kind, and a name that is missing while create is false. The
    // first two fail even with create set.
    Zcad::ErrorStatus expected;
  } cases[] = {
      {L"\\ARDENTA\\Bad|Name\\Key", true, Zcad::eInvalidSymbolTableName},
      {L"\\ARDENTA\\Key|", true, Zcad::eInvalidSymbolTableName},
      {L"\\ARDENTA\\\\Key", true, Zcad::eInvalidSymbolTableName},  // an empty component
      {L"\\ARDENTA\\a*b", true, Zcad::eInvalidSymbolTableName},
      {L"", true, Zcad::eInvalidSymbolTableName},
      {L"\\ARDENTA\\Common\\Key", true, Zcad::eInvalidKey},  // Common is a key, not a section
      {L"\\ARDENTA\\Folder", true, Zcad::eInvalidKey},       // Folder is a section, not a key
      {L"\\ARDENTA\\Missing\\Key", false, Zcad::eKeyNotFound},
      {L"\\ARDENTA\\Missing", false, Zcad::eKeyNotFound},
      {L"\\NOPE\\", false, Zcad::eKeyNotFound},
  };
  // The cases share one accessor. Since each failure must leave the selection alone, every case
  // starts from the same state and their order does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.path));
    EXPECT_EQ(store.setSection(c.path, c.create), c.expected);
    // Ids and texts are both compared, as a half-finished change could move one and not the other.
    EXPECT_EQ(store.keyId(), key);
    EXPECT_EQ(store.sectionId(), section);
    EXPECT_STREQ(store.section(), L"\\ARDENTA\\");
    EXPECT_STREQ(store.key(), L"Common");
  }
  // Validation fails before anything is made.
  EXPECT_EQ(static_cast<std::uint32_t>(db()->approxNumObjects()), objectsBefore);
  EXPECT_TRUE(Entry(Entry(db()->namedObjectsDictionaryId(), L"ARDENTA"), L"Bad").isNull());
}

TEST_F(SettingsDictionaryTest, ANullPathResetsToTheRoot) {
  KxBsSettingsDictionary store(nullptr);
  // Selects something other than the root first, so that the reset can be seen.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  // The reset happens; the empty name then fails the symbol-name rules.
  EXPECT_EQ(store.setSection(nullptr, false), Zcad::eInvalidSymbolTableName);
  EXPECT_STREQ(store.section(), L"\\");
  EXPECT_STREQ(store.key(), L"");
  EXPECT_EQ(store.sectionId(), db()->namedObjectsDictionaryId());
}

TEST_F(SettingsDictionaryTest, WithoutADrawingEveryOperationFails) {
  // The working drawing is missing only while the accessor is constructed and is put back before
  // the first call. The failures below therefore show that the accessor settles on its drawing at
  // construction and does not look for one later.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  KxBsSettingsDictionary store(nullptr);
  zcdbHostApplicationServices()->setWorkingDatabase(db());
  // An empty text, unlike the "\" of a selected root, marks an accessor that has no drawing.
  EXPECT_STREQ(store.section(), L"");
  EXPECT_NE(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  EXPECT_NE(store.setSection(L"\\", true), Zcad::eOk);
  EXPECT_EQ(store.clearSection(), Zcad::eKeyNotFound);
  // With no key and no section there is nothing to erase, and that counts as success, whereas
  // clearing reports a missing key.
  EXPECT_EQ(store.eraseSection(), Zcad::eOk);
  EXPECT_FALSE(store.write(L"A", 1));
  // Starts at a value no read would produce here, to prove that a failed read leaves the caller's
  // variable untouched.
  int value = 7;
  EXPECT_FALSE(store.read(L"A", value));
  EXPECT_EQ(value, 7);
  // Nothing may have leaked into the drawing that became the working one again.
  EXPECT_TRUE(Entry(db()->namedObjectsDictionaryId(), L"ARDENTA").isNull());
}

// --- pairs ---

TEST_F(SettingsDictionaryTest, EveryTypeRoundTripsInTheStoredLayout) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Relief", true), Zcad::eOk);
  // The symbol tables serve as real objects to point at; what they contain plays no part.
  const ZcDbSoftPointerId layer = db()->layerTableId();
  const ZcDbHardPointerId style = db()->textStyleTableId();
  EXPECT_TRUE(store.write(L"Count", 42));
  EXPECT_TRUE(store.write(L"Scale", 0.001));
  // The text holds a separator, quotes and a bar, which is refused in section and key names.
  // Values are not bound by those rules and must come back unchanged.
  EXPECT_TRUE(store.write(L"Format", CString(L"%.2f м; \"x\" \\ |")));
  EXPECT_TRUE(store.write(L"Layer", layer));
  EXPECT_TRUE(store.write(L"Style", style));
  EXPECT_TRUE(store.write(L"Nothing", ZcDbSoftPointerId()));

  int count = 0;
  double scale = 0;
  CString format;
  ZcDbSoftPointerId gotLayer;
  ZcDbHardPointerId gotStyle;
  // Starts as a valid id so that the read of "Nothing" has to overwrite it with null; a default id
  // would pass the check even if left alone.
  ZcDbSoftPointerId nothing = layer;
  // A second accessor reads what the first wrote.
  KxBsSettingsDictionary reader(nullptr);
  ASSERT_EQ(reader.setSection(L"\\ARDENTA\\Relief", false), Zcad::eOk);
  EXPECT_TRUE(reader.read(L"Count", count));
  EXPECT_TRUE(reader.read(L"Scale", scale));
  EXPECT_TRUE(reader.read(L"Format", format));
  EXPECT_TRUE(reader.read(L"Layer", gotLayer));
  EXPECT_TRUE(reader.read(L"Style", gotStyle));
  EXPECT_TRUE(reader.read(L"Nothing", nothing));
  EXPECT_EQ(count, 42);
  EXPECT_EQ(scale, 0.001);
  EXPECT_EQ(format, L"%.2f м; \"x\" \\ |");
  EXPECT_EQ(gotLayer, layer);
  EXPECT_EQ(gotStyle, style);
  EXPECT_TRUE(nothing.isNull());

  // Pairs in first-write order: (1 name)(code value).
  const std::vector<Element> elements = Elements(store.keyId());
  // Six writes of two elements each. The pair with index k has its name at 2k and its value at 2k
  // + 1, so "Style", the fifth write, is found at 8 and 9.
  ASSERT_EQ(elements.size(), 12u);
  EXPECT_EQ(elements[0], S(1, L"Count"));
  EXPECT_EQ(elements[1], N(90, 42));
  EXPECT_EQ(elements[2], S(1, L"Scale"));
  EXPECT_EQ(elements[3], N(40, 0.001));
  EXPECT_EQ(elements[4], S(1, L"Format"));
  // A text value has the same code as a name, 1. Only its odd position tells the two apart, so a
  // record has to be read pair by pair.
  EXPECT_EQ(elements[5].code, 1);
  EXPECT_EQ(elements[6], S(1, L"Layer"));
  // Soft pointers are stored under 330 and hard ones under 340. Just the code is checked, because
  // Elements() does not keep the id.
  EXPECT_EQ(elements[7].code, 330);
  EXPECT_EQ(elements[8], S(1, L"Style"));
  EXPECT_EQ(elements[9].code, 340);
  // The null id still takes a full pair, so a stored null differs from a name that was never
  // written.
  EXPECT_EQ(elements[11].code, 330);
}

TEST_F(SettingsDictionaryTest, ATypedReadNeedsItsOwnGroupCode) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  ASSERT_TRUE(store.write(L"Name", CString(L"text")));
  ASSERT_TRUE(store.write(L"Count", 3));
  ASSERT_TRUE(store.write(L"Layer", ZcDbSoftPointerId(db()->layerTableId())));
  // The start values differ from anything stored, so the checks at the end can tell an untouched
  // variable from one that was read.
  int i = -1;
  double d = -1;
  CString s = L"unchanged";
  ZcDbHardPointerId hard;
  EXPECT_FALSE(store.read(L"Name", i));
  EXPECT_FALSE(store.read(L"Count", d));  // an int is not a double
  EXPECT_FALSE(store.read(L"Count", s));
  EXPECT_FALSE(store.read(L"Layer", hard));  // soft is not hard
  EXPECT_FALSE(store.read(L"Missing", i));
  EXPECT_EQ(i, -1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(s, L"unchanged");
  EXPECT_TRUE(hard.isNull());
}

TEST_F(SettingsDictionaryTest, RewritingReplacesTheValueAndMayChangeItsType) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  ASSERT_TRUE(store.write(L"First", 1));
  ASSERT_TRUE(store.write(L"Scale", 1.0));
  ASSERT_TRUE(store.write(L"Last", 9));
  // Changes the pair from (40 1.0) to (90 2). It keeps its place between "First" and "Last"
  // instead of moving to the end.
  ASSERT_TRUE(store.write(L"Scale", 2));
  EXPECT_THAT(Elements(store.keyId()),
              ::testing::ElementsAre(S(1, L"First"), N(90, 1), S(1, L"Scale"), N(90, 2), S(1, L"Last"), N(90, 9)));
  double d = 0;
  // The double was replaced and not kept beside the integer, so a read of the old type now fails.
  EXPECT_FALSE(store.read(L"Scale", d));
  int i = 0;
  EXPECT_TRUE(store.read(L"Scale", i));
  EXPECT_EQ(i, 2);
}

TEST_F(SettingsDictionaryTest, WritesMatchLetterCaseAndReadsIgnoreIt) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  ASSERT_TRUE(store.write(L"Scale", 1));
  // Another spelling of a stored name adds a second pair; the same spelling
  // replaces its value.
  ASSERT_TRUE(store.write(L"scale", 2));
  // Upper and lower case must be matched for Cyrillic as well as for ASCII. The third write finds
  // the exact spelling of the first and turns its 5 into 7, leaving the 6 of the other spelling
  // alone.
  ASSERT_TRUE(store.write(L"Масштаб", 5));
  ASSERT_TRUE(store.write(L"МАСШТАБ", 6));
  ASSERT_TRUE(store.write(L"Масштаб", 7));
  EXPECT_THAT(Elements(store.keyId()),
              ::testing::ElementsAre(S(1, L"Scale"), N(90, 1), S(1, L"scale"), N(90, 2), S(1, L"Масштаб"),
                                     N(90, 7), S(1, L"МАСШТАБ"), N(90, 6)));
  // A read of any spelling finds the first pair.
  for (const wchar_t* spelling : {L"SCALE", L"scale", L"Scale"}) {
    int value = 0;
    EXPECT_TRUE(store.read(spelling, value));
    EXPECT_EQ(value, 1);
  }
  int value = 0;
  EXPECT_TRUE(store.read(L"масштаб", value));
  // Both Cyrillic spellings match this lower-case name; the first pair holds 7 and the second 6,
  // so the order in the record decides.
  EXPECT_EQ(value, 7);

  // A record written elsewhere with two spellings: the exact spelling is updated.
  SetElements(store.keyId(), zcutBuildList(1, L"Mode", 90, 1, 1, L"MODE", 90, 2, 0));
  ASSERT_TRUE(store.write(L"MODE", 3));
  // The write changed the second pair from 2 to 3, yet the read still gives 1, because it stops at
  // the first pair whose name matches without regard to case.
  EXPECT_TRUE(store.read(L"mode", value));
  EXPECT_EQ(value, 1);
  EXPECT_THAT(Elements(store.keyId()),
              ::testing::ElementsAre(S(1, L"Mode"), N(90, 1), S(1, L"MODE"), N(90, 3)));
}

TEST_F(SettingsDictionaryTest, MalformedRecordsAreReadWithoutHarm) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  // Each chain lists codes and values in turn up to a closing 0. In the second case "Count" falls
  // in the value place of its pair, and in the others its value is missing or the name place holds
  // a number, so no read may find "Count".
  struct Case {
    const char* what;
    resbuf* chain;
  } cases[] = {
      {"a name without a value", zcutBuildList(1, L"Count", 0)},
      {"a value where a name belongs", zcutBuildList(90, 5, 1, L"Count", 0)},
      {"a name given as a number", zcutBuildList(70, 1, 90, 5, 0)},
      {"an odd tail", zcutBuildList(1, L"Other", 90, 1, 1, L"Count", 0)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole record, including the "Fresh" pair left by the previous case, and
    // releases the chain, so each one can be used once.
    SetElements(store.keyId(), c.chain);
    int value = -1;
    EXPECT_FALSE(store.read(L"Count", value));
    EXPECT_EQ(value, -1);
    // A write still succeeds and a read then finds it.
    EXPECT_TRUE(store.write(L"Fresh", 8));
    // The new pair must be readable even when the damaged elements before it are odd in number or
    // have no valid name.
    EXPECT_TRUE(store.read(L"Fresh", value));
    EXPECT_EQ(value, 8);
  }
}

// --- erase and clear ---

TEST_F(SettingsDictionaryTest, EraseTakesTheKeyThenTheSection) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Genplan\\Layout", true), Zcad::eOk);
  ASSERT_TRUE(store.write(L"Columns", 4));
  // The ids are kept because they still identify the objects after erasing, when the accessor no
  // longer returns them.
  const ZcDbObjectId key = store.keyId();
  const ZcDbObjectId section = store.sectionId();

  EXPECT_EQ(store.eraseSection(), Zcad::eOk);
  EXPECT_TRUE(key.isErased());
  EXPECT_STREQ(store.key(), L"");
  EXPECT_EQ(store.sectionId(), section);
  EXPECT_FALSE(store.write(L"Columns", 5));
  // An erased key also leaves its section's dictionary, so it counts as missing. An erased
  // section, tested further down, behaves differently.
  EXPECT_EQ(store.setSection(L"Layout", false), Zcad::eKeyNotFound);
  // The name is free for a new, empty key.
  ASSERT_EQ(store.setSection(L"Layout", true), Zcad::eOk);
  // A new record is made and the erased one is not brought back, so the old "Columns" value is
  // gone too.
  EXPECT_NE(store.keyId(), key);
  int columns = 0;
  EXPECT_FALSE(store.read(L"Columns", columns));

  // Without a key: the section goes, the root is selected.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Genplan\\", false), Zcad::eOk);
  // With no key selected the same call acts on the section. The accessor cannot stay in an erased
  // section, so it falls back to the root.
  EXPECT_EQ(store.eraseSection(), Zcad::eOk);
  EXPECT_TRUE(section.isErased());
  EXPECT_STREQ(store.section(), L"\\");
  // The erased section is still an entry of its parent: it is found, cannot
  // be opened, and is neither selected nor made again.
  EXPECT_EQ(store.setSection(L"\\ARDENTA\\Genplan\\", false), Zcad::eInvalidKey);
  EXPECT_EQ(store.setSection(L"\\ARDENTA\\Genplan\\Layout", true), Zcad::eInvalidKey);
  EXPECT_STREQ(store.section(), L"\\");
  EXPECT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);

  // The named-objects dictionary itself is never erased.
  ASSERT_EQ(store.setSection(L"\\", false), Zcad::eOk);
  EXPECT_EQ(store.eraseSection(), Zcad::eNotApplicable);
  EXPECT_EQ(store.clearSection(), Zcad::eNotApplicable);
  EXPECT_FALSE(db()->namedObjectsDictionaryId().isErased());
  // The refused calls on the root must not have reached its entries either.
  EXPECT_FALSE(Entry(db()->namedObjectsDictionaryId(), L"ARDENTA").isErased());
}

TEST_F(SettingsDictionaryTest, ClearEmptiesTheKeyOrTheSection) {
  KxBsSettingsDictionary store(nullptr);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
  ASSERT_TRUE(store.write(L"A", 1));
  const ZcDbObjectId common = store.keyId();
  EXPECT_EQ(store.clearSection(), Zcad::eOk);
  // Clearing a key empties its record but keeps the object, so the key stays selected and ids held
  // elsewhere remain valid.
  EXPECT_EQ(store.keyId(), common);
  EXPECT_TRUE(Elements(common).empty());
  int a = 0;
  EXPECT_FALSE(store.read(L"A", a));

  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Inner\\Key", true), Zcad::eOk);
  // The trailing separator selects the section without a key, which makes the next clear act on
  // everything in it.
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\", false), Zcad::eOk);
  const ZcDbObjectId inner = Entry(store.sectionId(), L"Inner");
  EXPECT_EQ(store.clearSection(), Zcad::eOk);
  // Clearing a section erases its entries, keys and sub-sections alike, while the section itself
  // stays.
  EXPECT_TRUE(common.isErased());
  EXPECT_TRUE(inner.isErased());
  // The erased entries stay in the section: found, but they open neither as
  // a section nor as a key, with or without create.
  EXPECT_EQ(store.setSection(L"Inner\\Key", false), Zcad::eInvalidKey);
  EXPECT_EQ(store.setSection(L"Common", false), Zcad::eInvalidKey);
  EXPECT_EQ(store.setSection(L"Common", true), Zcad::eInvalidKey);
  // The section stays selected and takes new keys.
  EXPECT_STREQ(store.section(), L"\\ARDENTA\\");
  EXPECT_EQ(store.setSection(L"Other", true), Zcad::eOk);
  EXPECT_TRUE(store.write(L"A", 2));
}

// --- the drawing file ---

TEST_F(SettingsDictionaryTest, SettingsTravelWithTheDrawingFile) {
  if (!kxp::DrawingFileReaderAvailable()) GTEST_SKIP() << "this platform build reads no drawing files";
  TempDir dir;
  {
    KxBsSettingsDictionary store(nullptr);
    ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", true), Zcad::eOk);
    ASSERT_TRUE(store.write(L"Format", CString(L"%.3f")));
    ASSERT_TRUE(store.write(L"Scale", 500.0));
    ASSERT_TRUE(store.write(L"Layer", ZcDbSoftPointerId(db()->layerTableId())));
  }
  const std::wstring file = dir.wide("settings.dwg");
  ASSERT_EQ(db()->saveAs(file.c_str()), Zcad::eOk);

  // Created without default contents and without a document, as a database that is to be filled by
  // readDwgFile should be.
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(loaded.readDwgFile(file.c_str()), Zcad::eOk);
  // The loaded database is passed explicitly, since a null one would select the working drawing,
  // where the same settings also exist.
  KxBsSettingsDictionary store(&loaded);
  ASSERT_EQ(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);
  CString format;
  double scale = 0;
  ZcDbSoftPointerId layer;
  // Reads ignore letter case after a reload too: "format" finds "Format" and "SCALE" finds
  // "Scale".
  EXPECT_TRUE(store.read(L"format", format));
  EXPECT_TRUE(store.read(L"SCALE", scale));
  EXPECT_TRUE(store.read(L"Layer", layer));
  EXPECT_EQ(format, L"%.3f");
  EXPECT_EQ(scale, 500.0);
  // The stored pointer must lead to the layer table of the loaded database, not to that of the
  // drawing it was saved from.
  EXPECT_EQ(layer, loaded.layerTableId());
}
