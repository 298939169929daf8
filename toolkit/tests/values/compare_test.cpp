// Comparisons, sorting and searching, GUID texts, files in variants,
// automation error texts and the compaction of database files.
#include <toolkit/KxUtCompare.h>

#include <com/Ado.h>
#include <mfc/ComError.h>
#include <mfc/File.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares the helpers with answers reached another way: std::sort and std::binary_search for the
// sort and search templates, a fixed GUID with its known text, bytes sent through a variant and
// back, and rows counted again after compaction. Arrays are sorted before they are searched,
// because the search relies on ascending data. The Compact fixture gives its tests a folder of
// their own, whose entries they count to show that a refused call made no file.
TEST(Compare, ThreeWayAndTexts) {
  EXPECT_EQ(kxutIntCmp(1, 2), -1);
  EXPECT_EQ(kxutIntCmp(2, 2), 0);
  EXPECT_EQ(kxutIntCmp(3, 2), 1);
  // The two values differ by only a few units in the last place, so any tolerance in the
  // comparison would give 0 here.
  EXPECT_EQ(kxutDblCmp(1.0, 1.0 + 1e-15), -1);  // exact
  // A NaN is neither less than nor equal to anything, so the answer is 1 whichever side holds it.
  // Swapping the arguments does not flip the sign.
  EXPECT_EQ(kxutDblCmp(NAN, 1.0), 1);
  EXPECT_EQ(kxutDblCmp(1.0, NAN), 1);
  EXPECT_EQ(kxutCompareValues(L"10", L"9", FALSE), 1);
  // TRUE compares as text, where the character 1 comes before 9; with FALSE the same pair compares
  // as the numbers 10 and 9.
  EXPECT_EQ(kxutCompareValues(L"10", L"9", TRUE), -1);
  EXPECT_EQ(kxutCompareValues(L"1.0", L"1", FALSE), 0);
  EXPECT_EQ(kxutCompareValues(L"abc", L"ABC", FALSE), 0);
  // A leading blank and an exponent still make a number: 2e1 is 20, which is above 19.5.
  EXPECT_EQ(kxutCompareValues(L" 2e1", L"19.5", FALSE), 1);
  EXPECT_LT(kxutCompareValues(L"Б", L"в", FALSE), 0);  // Cyrillic without case
}

TEST(Sort, AgreesWithTheStandardSortAndSearch) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> d(-1000, 1000);
  for (int n : {0, 1, 2, 17, 200}) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& x : v) x = d(rng);
    std::vector<int> expected = v;
    std::sort(expected.begin(), expected.end());
    kxutQSort(v.data(), n);
    EXPECT_EQ(v, expected);
    std::vector<long long> w(v.begin(), v.end());
    // The copy comes from sorted data, so reversing it feeds the long long version a descending
    // array.
    std::reverse(w.begin(), w.end());
    kxutQSort(w.data(), static_cast<long long>(n));
    EXPECT_TRUE(std::is_sorted(w.begin(), w.end()));
    // The first key, -1001, lies below every value the generator can give, so a miss at the low
    // end is covered for each size.
    for (int key = -1001; key <= 1001; key += 37) {
      const int i = kxutBSearch(key, v.data(), n);
      const bool present = std::binary_search(expected.begin(), expected.end(), key);
      if (present) {
        ASSERT_GE(i, 0);
        // Random data may hold the key more than once, so the value at the found index is checked
        // and not the index itself.
        EXPECT_EQ(v[static_cast<std::size_t>(i)], key);
      } else {
        EXPECT_EQ(i, -1);
      }
      const long long j = kxutBSearch(static_cast<long long>(key), w.data(), static_cast<long long>(n));
      EXPECT_EQ(j >= 0, present);
    }
  }
  const int items[] = {1, 3, 5, 7};
  EXPECT_EQ(kxutBSearch(5, items, 4), 2);
  // A missing key gives -1 even when it would fit between two items, not the place where it could
  // be inserted.
  EXPECT_EQ(kxutBSearch(4, items, 4), -1);

  ZcArray<double> values;
  for (double x : {3.5, -1.0, 2.0, -1.0, 10.0}) values.append(x);
  kxutQSortDouble(values);
  EXPECT_EQ(values.length(), 5);
  for (int i = 0; i + 1 < values.length(); ++i) EXPECT_LE(values[i], values[i + 1]);
}

TEST(Sort, NegativeCountsTouchNothingOutsideTheArray) {
  // The array sits inside a larger buffer; the value before it equals the
  // key. A negative count taken as a huge unsigned count makes the search
  // probe before the array's start (and find the key there, at -2) and the
  // sort run through memory it does not own.
  int buffer[7] = {1, 1, 1, 1, 3, 5, 7};
  const int* items = buffer + 4;
  EXPECT_EQ(kxutBSearch(1, items, -3), -1);
  long long wide[7] = {1, 1, 1, 1, 3, 5, 7};
  EXPECT_EQ(kxutBSearch(1LL, wide + 4, -3LL), -1);
  // EXPECT_EXIT runs this in a child process, so a crash inside the sort fails one check and does
  // not end the whole test run.
  const auto sortInAChild = [] {
    int a[3] = {3, 1, 2};
    kxutQSort(a, -3);
    long long b[3] = {3, 1, 2};
    kxutQSort(b, -3LL);
    // A sort that did run over the three items would move 1 to the front, so a 3 still in first
    // place means the call did nothing.
    std::exit(a[0] == 3 && b[0] == 3 ? 0 : 1);
  };
  EXPECT_EXIT(sortInAChild(), ::testing::ExitedWithCode(0), "");
}

TEST(Guid, RegistryFormRoundTrips) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 50; ++i) {
    const GUID g = kxutCreateGUID();
    const CString text = kxutGUIDToString(g);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    ASSERT_EQ(text.GetLength(), 38);
    EXPECT_EQ(text[0], L'{');
    EXPECT_EQ(text[37], L'}');
    for (int k : {9, 14, 19, 24}) EXPECT_EQ(text[k], L'-');
    for (int k = 1; k < 37; ++k) {
      const wchar_t c = text[k];
      EXPECT_TRUE(c == L'-' || (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
    }
    EXPECT_EQ(kxutStringToGUID(text), g);
    seen.insert(text.GetString());
  }
  // The set drops repeats, so a size of 50 means that no two of the created GUIDs were equal.
  EXPECT_EQ(seen.size(), 50u);
  const GUID known = {0x00000021, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  EXPECT_EQ(kxutGUIDToString(known), CString(L"{00000021-0000-0010-8000-00AA006D2EA4}"));
}

TEST(Variant, FileBytesRoundTrip) {
  CMemFile source;
  std::vector<unsigned char> bytes(300);
  // The factor 7 is odd, so the bytes run through all 256 values before they repeat; zero bytes
  // and values above 127 are both covered.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  source.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  VARIANT v;
  VariantInit(&v);
  // The file position stands at the end after the write, yet all 300 bytes are expected, so the
  // helper must read from the start by itself.
  kxutFileToVariant(source, v);
  // 8209 is VT_ARRAY (8192) plus VT_UI1 (17), an array of bytes.
  ASSERT_EQ(v.vt, 8209);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 299);

  CMemFile target;
  kxutVariantToFile(v, target);
  EXPECT_EQ(target.GetPosition(), 0u);  // rewound
  std::vector<unsigned char> back(300);
  ASSERT_EQ(target.Read(back.data(), 300), 300u);
  EXPECT_EQ(back, bytes);
  VariantClear(&v);

  VARIANT other;
  VariantInit(&other);
  // A variant of another type is ignored and leaves the target file empty.
  other.vt = VT_I4;
  other.lVal = 5;
  CMemFile untouched;
  kxutVariantToFile(other, untouched);
  EXPECT_EQ(untouched.GetLength(), 0u);
}

TEST(ComError, FiveLines) {
  const CString text = kxutPrintComError(_com_error(static_cast<HRESULT>(0x800A03EC)));
  EXPECT_EQ(text.Find(L"Ошибка\n\tКод = 800a03ec\n\tЗначение кода = "), 0);
  EXPECT_NE(text.Find(L"\n\tИсточник = "), -1);
  EXPECT_NE(text.Find(L"\n\tОписание = "), -1);
  EXPECT_EQ(text[text.GetLength() - 1], L'\n');
}

// Gives each test a fresh folder named by the process id, so parallel runs do not share one. SetUp
// also clears what an earlier run with the same id may have left.
class Compact : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kx_tk_cmp_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::wstring W(const fs::path& p) { return kxp::Utf8ToWide(p.string()); }
  // The path written with backslashes, which the platform's file functions
  // take as folder separators.
  std::wstring Backslashed(const fs::path& p) {
    std::wstring w = W(p);
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
  }
  fs::path dir;
};

TEST_F(Compact, CompactsInPlaceThroughTheFirstFreeTemporaryName) {
  const fs::path db = dir / "data.mdb";
  std::ofstream(db).close();  // an empty database file
  {
    ADODB::_ConnectionPtr c;
    ASSERT_TRUE(SUCCEEDED(c.CreateInstance(L"ADODB.Connection")));
    c->OpenPath(_bstr_t(W(db).c_str()));
    c->Execute(L"CREATE TABLE t (x INTEGER)");
    for (int i = 0; i < 20; ++i) c->Execute(L"INSERT INTO t VALUES (1)");
    // 20 rows go in and 5 stay. The count after compaction must be 5 again, which shows that the
    // live rows came through.
    c->Execute(L"DELETE FROM t WHERE rowid > 5");
    c->Close();
  }
  // With temp.mdb and temp1.mdb taken, the next free name is temp2.mdb. Together with data.mdb the
  // folder holds three entries.
  std::ofstream(dir / "temp.mdb") << "keep";
  std::ofstream(dir / "temp1.mdb") << "keep";
  // Forward slashes are no folder separator here: refused, nothing touched.
  const auto before = fs::last_write_time(db);
  EXPECT_FALSE(kxutCompactJetDatabase(W(db).c_str()));
  EXPECT_EQ(fs::last_write_time(db), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  EXPECT_TRUE(kxutCompactJetDatabase(Backslashed(db).c_str()));
  EXPECT_FALSE(fs::exists(dir / "temp2.mdb"));  // used and removed
  EXPECT_TRUE(fs::exists(dir / "temp.mdb"));
  EXPECT_TRUE(fs::exists(dir / "temp1.mdb"));
  ADODB::_ConnectionPtr c;
  ASSERT_TRUE(SUCCEEDED(c.CreateInstance(L"ADODB.Connection")));
  c->OpenPath(_bstr_t(W(db).c_str()));
  ADODB::_RecordsetPtr rs = c->Execute(L"SELECT x FROM t");
  int rows = 0;
  while (!rs->GetadoEOF()) {
    ++rows;
    rs->MoveNext();
  }
  EXPECT_EQ(rows, 5);
  c->Close();
}

TEST_F(Compact, RefusesWithoutAFolderOrADatabase) {
  EXPECT_FALSE(kxutCompactJetDatabase(L"data.mdb"));
  const fs::path notDb = dir / "text.mdb";
  std::ofstream(notDb) << "this is not a database file at all, just text";
  // A path with forward slashes only has no backslash: refused, no file made.
  EXPECT_FALSE(kxutCompactJetDatabase(W(notDb).c_str()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // This time the path does have a folder the helper accepts, so the refusal must come from the
  // content.
  EXPECT_FALSE(kxutCompactJetDatabase(Backslashed(notDb).c_str()));
  std::ifstream in(notDb);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "this is not a database file at all, just text");  // untouched
}

}  // namespace
