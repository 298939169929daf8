// Database access: the connection and recordset wrappers over database files,
// with values and paths that would break text pasted into SQL or into a
// connection string.
#include "FoundationTestSupport.h"

#include <foundation/KxBsADOConnection.h>
#include <foundation/KxBsADORecordset.h>

#include <cstring>
#include <functional>
#include <random>

using namespace fndtest;
using namespace ADODB;

namespace {

// Values that break naive SQL or connection-string building.
const std::vector<std::wstring> kNasty = {
    L"O'Brien; x",
    L"'; DROP TABLE items; --",
    L"\"quoted\" and ;;; semi",
    L"Щебень ' \" ; \\ ''",
    L"x' OR '1'='1",
    L"Data Source=/tmp/other.db;Mode=Share Deny None;",
};

// A null or empty variant gets a marker of its own, so a missing value can't pass for an empty
// string in a comparison.
std::wstring Text(const _variant_t& v) {
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return L"<null>";
  const _bstr_t b(v);
  const wchar_t* p = b;
  return p != nullptr ? p : L"";
}

// Turns a raised COM error into its code so one line can compare it. S_OK means nothing was
// raised; an exception of another type isn't caught and fails the test.
HRESULT ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

// Builds a one-dimensional byte array with lower bound 0, so 2000 bytes have the bounds 0 to 1999.
// The variant owns the array and frees it when destroyed, which is why the access lock must be
// released before returning.
COleVariant Bytes(const std::string& bytes) {
  COleVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* p = nullptr;
  SafeArrayAccessData(v.parray, &p);
  std::memcpy(p, bytes.data(), bytes.size());
  SafeArrayUnaccessData(v.parray);
  return v;
}

// The inverse of Bytes. The upper bound is inclusive, hence hi + 1: 5000 bytes report 4999.
// Another variant type yields a marker text, so a comparison fails readably instead of reading
// through a wrong pointer.
std::string FromBytes(const VARIANT& v) {
  if (v.vt != (VT_ARRAY | VT_UI1)) return "<not bytes>";
  LONG hi = -1;
  SafeArrayGetUBound(v.parray, 1, &hi);
  void* p = nullptr;
  SafeArrayAccessData(v.parray, &p);
  std::string out(static_cast<const char*>(p), static_cast<std::size_t>(hi + 1));
  SafeArrayUnaccessData(v.parray);
  return out;
}

// A database file, named with characters that end a connection-string value
// or start another key, holding a table "items".
class DatabaseAccessTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Pasted bare into a connection string, this path would end at the first ';' and its tail
    // would read as a second Data Source key naming x.db.
    mPath = mDir.wide("a;b=c 'q' \"d\";Data Source=x.db");
    std::wstring error;
    ASSERT_TRUE(kxp::CreateDatabaseFile(mPath, error)) << kxp::WideToUtf8(error);
    // The wrapper's open answers 1 for success and 0 for failure. A fatal failure here keeps the
    // test body from running on a closed connection.
    ASSERT_EQ(mConnection.open(mPath.c_str(), adUseServer, adModeUnknown), 1);
    // The column order matters, because the tests also address fields by index: id 0, name 1, size
    // 2, photo 3.
    mConnection.connection()->Execute(
        L"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, size DOUBLE, photo BLOB)");
    // Needed by the test that selects an index by name and then seeks on size.
    mConnection.connection()->Execute(L"CREATE INDEX bySize ON items(size)");
  }

  // Rows added through the wrapper, by name and by index, from both kinds of variant.
  void AddRows() {
    // Row i gets kNasty[i] as its name and i as its size, so later tests can work out which name
    // belongs to a size. The assertion below returns from this helper only; the calling test goes
    // on.
    KxBsADORecordset rs;
    ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdTable), 1);
    for (std::size_t i = 0; i < kNasty.size(); ++i) {
      rs.addNew();
      // Even rows set the name by field name and the size by index, odd rows the other way round,
      // so both forms of setFieldValue are used on both columns.
      if (i % 2 == 0) {
        rs.setFieldValue(L"name", _variant_t(kNasty[i].c_str()));
        rs.setFieldValue(2, COleVariant(double(i)));
      } else {
        rs.setFieldValue(1, _variant_t(kNasty[i].c_str()));
        rs.setFieldValue(L"size", COleVariant(double(i)));
      }
      rs.update();
    }
  }

  // How many rows hold exactly this name, asked through a statement with a
  // bound parameter (a reader apart from the wrapper).
  long RowsNamed(const std::wstring& name) {
    // The value travels as a parameter and needs no quoting, so the count doesn't depend on how
    // the wrapper treats text. It runs on mConnection, which must be open and still point at the
    // fixture's file.
    _CommandPtr cmd;
    EXPECT_TRUE(SUCCEEDED(cmd.CreateInstance(L"ADODB.Command")));
    cmd->PutRefActiveConnection(mConnection.connection());
    cmd->PutCommandText(L"SELECT COUNT(*) FROM items WHERE name = ?");
    cmd->GetParameters()->Append(cmd->CreateParameter(L"", adVarWChar, adParamInput, 0, _variant_t(name.c_str())));
    _RecordsetPtr rs = cmd->Execute();
    return long(rs->GetFields()->GetItem(0L)->GetValue());
  }

  // Declared before the connection, so it is destroyed after it: the connection goes away before
  // the folder holding its file is removed.
  TempDir mDir;
  std::wstring mPath;
  KxBsADOConnection mConnection;
};

}  // namespace

// --- connection ---

TEST_F(DatabaseAccessTest, TheConnectionOpensExactlyTheGivenFile) {
  EXPECT_EQ(mConnection.isOpen(), 1);
  const _bstr_t opened = mConnection.connection()->GetDataSource();
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(opened)), mPath);
  // No file was made from fragments of the path.
  EXPECT_FALSE(fs::exists(mDir.path() / "x.db"));
  EXPECT_FALSE(fs::exists(mDir.path() / "a"));

  // The test sets neither property itself, so the values read here result from opening through the
  // wrapper.
  PropertiesPtr properties = mConnection.connection()->GetProperties();
  EXPECT_EQ(long(properties->GetItem(_variant_t(L"Jet OLEDB:Lock Delay"))->GetValue()), 10L);
  EXPECT_EQ(long(properties->GetItem(_variant_t(L"Jet OLEDB:Lock Retry"))->GetValue()), 1L);

  // A null path opens the earlier one again.
  mConnection.close();
  // After close the connection object is gone, unlike after a failed open, which keeps a closed
  // object.
  EXPECT_EQ(mConnection.isOpen(), 0);
  EXPECT_EQ(mConnection.connection(), nullptr);
  // Only the path is remembered. Cursor location and mode differ from those in SetUp and must be
  // taken from this call.
  ASSERT_EQ(mConnection.open(nullptr, adUseClient, adModeReadWrite), 1);
  EXPECT_EQ(mConnection.connection()->GetMode(), adModeReadWrite);
  EXPECT_EQ(mConnection.connection()->GetCursorLocation(), adUseClient);
  const _bstr_t reopened = mConnection.connection()->GetDataSource();
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(reopened)), mPath);
}

// An ordinary path goes into the two connection strings as it is; a path
// holding ';' or blanks at its end is quoted, since pasted bare it is cut
// there and another file (a "decoy" named by its first part) or none opens.
TEST(DatabaseAccess, ConnectionStringsNameExactlyTheFile) {
  // The three decoys are valid databases, so a path cut short would open one of them without an
  // error. For example, "a;b.db" cut at the semicolon names "a", and "trail.db " without its blank
  // names "trail.db".
  TempDir dir;
  std::wstring error;
  ASSERT_TRUE(kxp::CreateDatabaseFile(dir.wide("a"), error));
  ASSERT_TRUE(kxp::CreateDatabaseFile(dir.wide("b.db"), error));
  ASSERT_TRUE(kxp::CreateDatabaseFile(dir.wide("trail.db"), error));
  struct Case {
    std::string name;
    bool quoted;
  };
  // Quote characters, inner blanks and '=' alone leave the value bare; a ';' or a blank at the end
  // calls for quoting.
  const Case cases[] = {
      {"plain.db", false},
      {"with space and = sign.db", false},
      {"it's \"q\".db", false},
      {"Щебень.mdb", false},
      {"a;b.db", true},
      {"a;Data Source=b.db", true},
      {"trail.db ", true},
      {"q\";x=\"y.db", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = dir.wide(c.name);
    ASSERT_TRUE(kxp::CreateDatabaseFile(path, error)) << kxp::WideToUtf8(error);
    // Builds the expected value apart from the wrapper: each double quote is doubled and the whole
    // is wrapped in quotes. A path ending in q";x="y.db thus ends in q"";x=""y.db" inside the
    // string.
    std::wstring value = path;
    if (c.quoted) {
      value.clear();
      for (wchar_t ch : path) value += ch == L'"' ? std::wstring(L"\"\"") : std::wstring(1, ch);
      value = L"\"" + value + L"\"";
    }
    KxBsADOConnection connection;
    // Records a failure and goes on instead of asserting, so the remaining names are still tried.
    if (connection.open(path.c_str(), adUseServer, adModeUnknown) != 1) {
      ADD_FAILURE() << "not opened";
      continue;
    }
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(connection.connection()->GetConnectionString())),
              L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + value + L";user id=;password=;");
    // The provider must parse the quoted value back to the plain path, without the added quotes.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(connection.connection()->GetDataSource())), path);
    // A table made through this connection is in the file of that path.
    connection.connection()->Execute(L"CREATE TABLE mine (x INTEGER)");

    // This recordset gets the path, not the connection, and builds a connection string of its own.
    // Finding the table just made shows that both routes reach the same file.
    KxBsADORecordset rs;
    if (rs.open(L"mine", path.c_str(), adUseServer, adOpenKeyset, adLockOptimistic, adCmdTable) != 1) {
      ADD_FAILURE() << "recordset not opened";
      continue;
    }
    _ConnectionPtr file = rs.recordset()->GetActiveConnection();
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(file->GetConnectionString())),
              L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + value + L";");
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(file->GetDataSource())), path);
    rs.close();
    connection.close();
  }
  // The decoys were never opened.
  for (const char* decoy : {"a", "b.db", "trail.db"}) {
    // Had a case landed in a decoy, the table "mine" would have been created there and this open
    // would answer 1.
    KxBsADOConnection connection;
    ASSERT_EQ(connection.open(dir.wide(decoy).c_str(), adUseServer, adModeUnknown), 1);
    KxBsADORecordset rs;
    EXPECT_EQ(rs.open(CString(L"mine"), &connection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0) << decoy;
  }
}

// Opening again releases the earlier connection object without closing it:
// a recordset opened on it keeps reading. A failed open leaves the wrapper
// not open.
TEST_F(DatabaseAccessTest, OpeningAgainLeavesEarlierRecordsetsWorking) {
  AddRows();
  KxBsADORecordset rs;
  ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  const std::wstring other = mDir.wide("other.db");
  std::wstring error;
  ASSERT_TRUE(kxp::CreateDatabaseFile(other, error));
  // The wrapper moves to another file while rs still holds a reference to the earlier connection,
  // which keeps that one alive and open.
  ASSERT_EQ(mConnection.open(other.c_str(), adUseServer, adModeUnknown), 1);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(mConnection.connection()->GetDataSource())), other);
  EXPECT_EQ(rs.recordset()->GetActiveConnection()->GetState(), adStateOpen);
  rs.moveLast();
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty.back());

  // The failed open also replaces the working connection to other.db: the object now held exists
  // but is closed.
  EXPECT_EQ(mConnection.open(mDir.wide("absent.db").c_str(), adUseServer, adModeUnknown), 0);
  EXPECT_EQ(mConnection.isOpen(), 0);
  EXPECT_EQ(mConnection.connection()->GetState(), adStateClosed);
  ASSERT_EQ(rs.open(L"items", mPath.c_str(), adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  // The null path stands for the file opened one line above, so the failure comes from the table
  // name. Unlike the connection wrapper, a recordset that fails to open holds no object.
  EXPECT_EQ(rs.open(L"no_such_table", nullptr, adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0);
  EXPECT_EQ(rs.isOpen(), 0);
  EXPECT_EQ(rs.recordset(), nullptr);
}

TEST_F(DatabaseAccessTest, AFailedOpenReportsZeroAndCreatesNothing) {
  KxBsADOConnection missing;
  const std::wstring absent = mDir.wide("absent.db");
  EXPECT_EQ(missing.open(absent.c_str(), adUseServer, adModeUnknown), 0);
  EXPECT_EQ(missing.isOpen(), 0);
  EXPECT_NE(missing.connection(), nullptr);  // created, not open
  EXPECT_EQ(missing.connection()->GetState(), adStateClosed);
  EXPECT_FALSE(fs::exists(mDir.path() / "absent.db"));

  // The file exists but holds only 200 letters, so finding the file isn't enough for open to
  // succeed.
  WriteBytes(mDir.path() / "text.db", std::string(200, 'x'));
  KxBsADOConnection text;
  EXPECT_EQ(text.open(mDir.wide("text.db").c_str(), adUseServer, adModeUnknown), 0);
  KxBsADOConnection empty;
  // Null means the path of an earlier open; this wrapper never had one, so there is nothing to
  // fall back on.
  EXPECT_EQ(empty.open(nullptr, adUseServer, adModeUnknown), 0);
  EXPECT_EQ(empty.open(L"", adUseServer, adModeUnknown), 0);
}

// --- rows ---

TEST_F(DatabaseAccessTest, ValuesWithQuotesAndSemicolonsRoundTripUnharmed) {
  AddRows();
  // The names are all different, so exactly one row each is expected: 0 would mean a changed
  // value, 2 a row written twice.
  for (const std::wstring& name : kNasty) EXPECT_EQ(RowsNamed(name), 1) << kxp::WideToUtf8(name);
  // "x" is what would remain of "x' OR '1'='1" if it were cut at its first quote.
  EXPECT_EQ(RowsNamed(L"x"), 0);

  // Read back through a recordset of its own on the file.
  KxBsADORecordset rs;
  ASSERT_EQ(rs.open(L"items", mPath.c_str(), adUseServer, adOpenKeyset, adLockReadOnly, adCmdTable), 1);
  ASSERT_EQ(rs.recordCount(), long(kNasty.size()));
  EXPECT_EQ(rs.fieldCount(), 4);
  EXPECT_EQ(rs.fieldName(1), L"name");
  // Counts along with the cursor to find the expected name. Rows are expected in the order they
  // were added, where the size equals the row number.
  std::size_t row = 0;
  for (rs.moveFirst(); !rs.isEOF(); rs.moveNext(), ++row) {
    EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[row]);
    EXPECT_EQ(Text(rs.fieldValue(1L)), kNasty[row]);
    _variant_t size;
    // This form fills a variant of the caller's. It is tried with both variant classes, here
    // _variant_t and below COleVariant.
    rs.getFieldValue(2, size);
    EXPECT_EQ(double(size), double(row));
    COleVariant name;
    rs.getFieldValue(1, name);
    EXPECT_EQ(Text(_variant_t(static_cast<const VARIANT&>(name))), kNasty[row]);
  }
  // Catches a loop that ended early, which the checks inside it can't notice.
  EXPECT_EQ(row, kNasty.size());

  // Null arguments reuse the source and the file of the last open.
  rs.close();
  EXPECT_EQ(rs.isOpen(), 0);
  ASSERT_EQ(rs.open(nullptr, nullptr, adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  EXPECT_EQ(rs.recordCount(), long(kNasty.size()));
}

TEST_F(DatabaseAccessTest, EditingMovingAndDeleting) {
  AddRows();
  KxBsADORecordset rs;
  ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  rs.moveLast();
  // Positions count from 1. With six rows the last is 6, movePrevious gives 5 and move(-2) gives
  // 3, which is the 6 - 3 expected below.
  EXPECT_EQ(rs.getAbsolutePosition(), long(kNasty.size()));
  rs.movePrevious();
  rs.move(-2);
  EXPECT_EQ(rs.getAbsolutePosition(), long(kNasty.size()) - 3);
  rs.setAbsolutePosition(2);
  EXPECT_EQ(rs.getAbsolutePosition(), 2);
  rs.setAbsolutePosition(1000);  // swallowed
  // Set again because the position after the rejected 1000 isn't relied on. Position 2 is the row
  // of kNasty[1].
  rs.setAbsolutePosition(2);
  rs.setFieldValue(L"name", _variant_t(L"renamed; 'x'"));
  rs.update();
  EXPECT_EQ(RowsNamed(L"renamed; 'x'"), 1);
  EXPECT_EQ(RowsNamed(kNasty[1]), 0);

  EXPECT_EQ(rs.deleteRecord(adAffectCurrent), 1);
  EXPECT_EQ(RowsNamed(L"renamed; 'x'"), 0);
  // The cursor stays at the deleted row until it is moved, so one step leads to the row of
  // kNasty[2].
  rs.moveNext();
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[2]);
  // Nothing is pending here; the call must simply not raise.
  rs.updateAll();

  // A read-only recordset refuses the change: errors that are reported by
  // result stay results, the others raise.
  KxBsADORecordset readOnly;
  ASSERT_EQ(readOnly.open(CString(L"items"), &mConnection, adOpenStatic, adLockReadOnly, adCmdTable), 1);
  EXPECT_EQ(readOnly.deleteRecord(adAffectCurrent), 0);
  EXPECT_NE(ErrorOf([&] { readOnly.addNew(); }), S_OK);
  // Five rows remain after the one deletion above, so neither refused change had an effect.
  EXPECT_EQ(readOnly.recordCount(), long(kNasty.size()) - 1);
}

TEST_F(DatabaseAccessTest, BinaryFieldsAndEmptyOnes) {
  KxBsADORecordset rs;
  ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  std::string bytes(5000, '\0');
  // The pattern repeats every 256 bytes and includes zero bytes, so treating the data as text
  // would show. The second chunk starts at 3000 with the value 89, not 1, so a lost or swapped
  // chunk shows too.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 1);
  rs.addNew();
  rs.setFieldValue(L"name", _variant_t(L"with photo"));
  // Both chunks must be given between addNew and update to end up in the same row.
  rs.setFieldBLOB(L"photo", Bytes(bytes.substr(0, 3000)));
  rs.setFieldBLOB(3, Bytes(bytes.substr(3000)));  // appended as the next chunk
  rs.update();
  rs.addNew();
  rs.setFieldValue(L"name", _variant_t(L"without"));
  rs.update();

  KxBsADORecordset back;
  ASSERT_EQ(back.open(L"items", mPath.c_str(), adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  ASSERT_EQ(back.find(L"name = 'with photo'", 0, adSearchForward), 1);
  COleVariant got;
  ASSERT_EQ(back.getFieldBLOB(L"photo", got), 1);
  // Compared inside EXPECT_TRUE so that a mismatch prints only the size, not 5000 bytes.
  EXPECT_TRUE(FromBytes(got) == bytes) << FromBytes(got).size() << " bytes read";
  // A recordset of its own keeps the read by index independent of the read by name before it.
  KxBsADORecordset byIndex;
  ASSERT_EQ(byIndex.open(L"items", mPath.c_str(), adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  ASSERT_EQ(byIndex.find(L"name = 'with photo'", 0, adSearchForward), 1);
  COleVariant indexed;
  ASSERT_EQ(byIndex.getFieldBLOB(3, indexed), 1);
  EXPECT_TRUE(FromBytes(indexed) == bytes) << FromBytes(indexed).size() << " bytes read";

  // An empty field answers 0 and leaves the variant as it was.
  ASSERT_EQ(back.find(L"name = 'without'", 0, adSearchForward), 1);
  // A known value of type VT_I4; if the call cleared or retyped the variant, one of the two checks
  // below would fail.
  COleVariant untouched(42L);
  EXPECT_EQ(back.getFieldBLOB(L"photo", untouched), 0);
  EXPECT_EQ(untouched.vt, VT_I4);
  EXPECT_EQ(untouched.lVal, 42);
}

TEST_F(DatabaseAccessTest, FiltersSortsSearchesAndSeeks) {
  AddRows();
  KxBsADORecordset rs;
  ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);

  // Quotes inside a filter value are doubled; the value matches literally.
  ASSERT_EQ(rs.applyFilter(L"name = 'O''Brien; x'"), 1);
  EXPECT_EQ(rs.recordCount(), 1);
  // Sizes run from 0 to 5, so this leaves 3, 4 and 5: three of the six rows.
  ASSERT_EQ(rs.applyFilter(L"size >= 3"), 1);
  EXPECT_EQ(rs.recordCount(), long(kNasty.size()) - 3);
  ASSERT_EQ(rs.applyFilter(L""), 1);
  EXPECT_EQ(rs.recordCount(), long(kNasty.size()));
  // Sets a real filter and then clears it, so the null call below shows that the empty expression
  // replaced the stored one.
  ASSERT_EQ(rs.applyFilter(L"size >= 3"), 1);
  rs.applyFilter(L"");
  // A null filter applies the stored expression again ("" here) ...
  ASSERT_EQ(rs.applyFilter(nullptr), 1);
  EXPECT_EQ(rs.recordCount(), long(kNasty.size()));
  ASSERT_EQ(rs.applyFilter(L"size < 2"), 1);
  ASSERT_EQ(rs.applyFilter(nullptr), 1);
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(Text(rs.recordset()->GetFilter()), L"size < 2");
  // ... and a malformed one reports 0.
  EXPECT_EQ(rs.applyFilter(L"name = 'x'; DELETE FROM items"), 0);
  // RowsNamed queries the table itself, past any filter on rs, and shows that the DELETE didn't
  // run.
  EXPECT_EQ(RowsNamed(kNasty[0]), 1);
  rs.applyFilter(L"");

  ASSERT_EQ(rs.applySort(L"size DESC"), 1);
  rs.moveFirst();
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty.back());
  // As with filters, null applies the stored sort again.
  ASSERT_EQ(rs.applySort(nullptr), 1);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(rs.recordset()->GetSort())), L"size DESC");
  EXPECT_EQ(rs.applySort(L"size; DROP TABLE items"), 0);
  // The sort and, above, the filter are cleared so that the searches below run over all rows in
  // their own order.
  rs.applySort(L"");

  rs.moveFirst();
  EXPECT_EQ(rs.find(L"size = 4", 0, adSearchForward), 1);
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[4]);
  EXPECT_EQ(rs.find(L"size = 99", 0, adSearchForward), 0);
  // A search starts from the current row, and a failed one leaves no usable row, so the cursor is
  // put at the end before searching backward.
  rs.moveLast();
  EXPECT_EQ(rs.find(L"size = 1", 0, adSearchBackward), 1);
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[1]);
  EXPECT_EQ(rs.find(L"size = 77", 0, adSearchBackward), 0);
  EXPECT_EQ(rs.find(L"not a criterion", 0, adSearchForward), 0);

  // seek looks up its key in the current index, so the index must be chosen first.
  ASSERT_EQ(rs.setCurrentIndex(L"bySize"), 1);
  EXPECT_EQ(rs.seek(_variant_t(3.0), adSeekFirstEQ), 1);
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[3]);
  EXPECT_EQ(rs.seek(_variant_t(3.5), adSeekFirstEQ), 0);  // no match: 0, no exception
  // With no key 3.5, this option takes the next one after it, 4, while adSeekFirstEQ above accepts
  // an exact match only.
  EXPECT_EQ(rs.seek(_variant_t(3.5), adSeekAfterEQ), 1);
  EXPECT_EQ(Text(rs.fieldValue(L"name")), kNasty[4]);
  EXPECT_EQ(rs.setCurrentIndex(L"noSuchIndex"), 0);

  // A recordset of a query supports no index.
  KxBsADORecordset query;
  ASSERT_EQ(query.open(CString(L"SELECT name FROM items"), &mConnection, adOpenStatic, adLockReadOnly, adCmdText), 1);
  EXPECT_EQ(query.setCurrentIndex(L"bySize"), 0);
  // The refused index leaves the recordset open and readable.
  EXPECT_EQ(query.recordCount(), long(kNasty.size()));
}

TEST_F(DatabaseAccessTest, FailuresRaiseOrReportAsEachOperationDoes) {
  KxBsADORecordset never;
  // Calls that return a value or move the cursor have no way to report failure by result, so
  // without a recordset they raise E_POINTER.
  EXPECT_EQ(ErrorOf([&] { never.recordCount(); }), E_POINTER);
  EXPECT_EQ(ErrorOf([&] { never.fieldCount(); }), E_POINTER);
  EXPECT_EQ(ErrorOf([&] { never.fieldValue(L"name"); }), E_POINTER);
  EXPECT_EQ(ErrorOf([&] { never.moveNext(); }), E_POINTER);
  EXPECT_EQ(ErrorOf([&] { never.isEOF(); }), E_POINTER);
  EXPECT_EQ(ErrorOf([&] { never.getAbsolutePosition(); }), E_POINTER);
  // These have a result and answer 0 instead of raising.
  EXPECT_EQ(never.applyFilter(L"size = 1"), 0);
  EXPECT_EQ(never.applySort(L"size"), 0);
  EXPECT_EQ(never.find(L"size = 1", 0, adSearchForward), 0);
  EXPECT_EQ(never.seek(_variant_t(1.0), adSeekFirstEQ), 0);
  EXPECT_EQ(never.deleteRecord(adAffectCurrent), 0);
  EXPECT_EQ(never.setCurrentIndex(L"bySize"), 0);
  // These two return nothing that is checked and must do nothing quietly; an exception here would
  // fail the test.
  never.setAbsolutePosition(1);
  never.close();

  // Opening fails cleanly and leaves no recordset object.
  KxBsADOConnection closed;
  KxBsADORecordset rs;
  EXPECT_EQ(rs.open(CString(L"items"), &closed, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0);
  EXPECT_EQ(rs.recordset(), nullptr);
  EXPECT_EQ(rs.open(CString(L"items"), nullptr, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0);
  EXPECT_EQ(rs.open(CString(L"no_such_table"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0);
  EXPECT_EQ(rs.recordset(), nullptr);
  EXPECT_EQ(rs.open(L"items", mDir.wide("absent.db").c_str(), adUseServer, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 0);
  EXPECT_FALSE(fs::exists(mDir.path() / "absent.db"));
  // Two statements in one source: refused, and neither runs.
  EXPECT_EQ(rs.open(CString(L"SELECT * FROM items; DROP TABLE items"), &mConnection, adOpenStatic, adLockReadOnly,
                    adCmdText),
            0);
  // The same wrapper opens normally after all those failures, and the table still being there
  // shows that the DROP didn't run.
  ASSERT_EQ(rs.open(CString(L"items"), &mConnection, adOpenKeyset, adLockOptimistic, adCmdUnspecified), 1);
  EXPECT_EQ(ErrorOf([&] { rs.fieldValue(L"no_such_field"); }), adErrItemNotFound);
  // The table has four fields, 0 to 3, so 17 is out of range and gives the same error as an
  // unknown name.
  EXPECT_EQ(ErrorOf([&] { rs.fieldName(17); }), adErrItemNotFound);
}

TEST_F(DatabaseAccessTest, CorruptedDatabaseFilesFailCleanly) {
  AddRows();
  // Closed before the file is read, so the copy is taken with no connection of the fixture open on
  // it.
  mConnection.close();
  const std::string base = ReadBytes(fs::path(kxp::WideToUtf8(mPath)));
  // Makes sure there is real content to damage; the modulo operations below also need a size other
  // than zero.
  ASSERT_GT(base.size(), 512u);
  // The fixed seed gives the same damage in each run, so a failure can be repeated.
  std::mt19937 rng(20);
  int refused = 0;
  for (int i = 0; i < 120; ++i) {
    std::string bytes = base;
    // Three kinds of damage take turns, 40 files each: cut to a random shorter length, eight
    // random bytes overwritten, or a run of up to 64 bytes set to 0xFF.
    switch (i % 3) {
      case 0: bytes.resize(rng() % bytes.size()); break;
      case 1:
        for (int k = 0; k < 8; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      default: {
        const std::size_t at = rng() % bytes.size();
        // The run is clipped at the end of the data: if only 20 bytes follow the chosen start, 20
        // are overwritten.
        std::memset(&bytes[at], 0xFF, std::min<std::size_t>(64, bytes.size() - at));
      }
    }
    WriteBytes(mDir.path() / "m.db", bytes);
    // Both wrappers live for one pass only, so they are gone before the next pass overwrites the
    // file.
    KxBsADOConnection connection;
    KxBsADORecordset rs;
    // Damage may show only when the table is opened, so a refusal at either step counts. The
    // recordset is tried only if the connection opened.
    if (connection.open(mDir.wide("m.db").c_str(), adUseServer, adModeUnknown) == 0 || rs.open(CString(L"items"), &connection, adOpenKeyset, adLockOptimistic, adCmdUnspecified) == 0) {
      ++refused;
      continue;
    }
    // Opened: reading either works or raises a COM error.
    try {
      // The values don't matter and are dropped; what counts is that each row can be read or
      // raises a COM error. An exception of another type fails the test.
      for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) (void)rs.fieldValue(L"name");
    } catch (const _com_error&) {
      ++refused;
    }
  }
  // No exact number is asked for, since damage may hit bytes that reading the names never touches.
  EXPECT_GT(refused, 0);
}
