/*
 * Exercises the ADO and DAO classes against real SQLite files in a temporary folder: connection
 * strings, connections, recordsets, commands, compacting and damaged files. The recordset and
 * command tests start from a Fixture, which creates base.db, opens a connection and makes the
 * table people. Rows go in through a recordset or a command and are read back through the same
 * classes and, for the text values, through a separate SQLite handle, so a fault in writing can't
 * be hidden by a matching one in reading. Expected failures arrive as _com_error, and ErrorOf
 * turns them into result codes that can be compared.
 */
#include <com/Ado.h>
#include <com/Dao.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "TestSupport.h"

using namespace ADODB;

namespace {

using kxtest::TempDir;

// The conversion can yield a null pointer, from which a std::wstring can't be built, so null reads
// as an empty string.
std::wstring W(const _bstr_t& b) {
  const wchar_t* p = b;
  return p ? p : L"";
}
// A null value gets its own marker, so a comparison can tell it from an empty string.
std::wstring Text(const _variant_t& v) { return v.vt == VT_NULL ? L"<null>" : W(_bstr_t(v)); }

// Packs the bytes into a one-dimensional array of VT_UI1 with lower bound 0, the form AppendChunk
// is given below. The returned variant owns the array and frees it, so callers have nothing to
// release.
_variant_t Bytes(const void* data, std::size_t n) {
  _variant_t v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
  void* p = nullptr;
  SafeArrayAccessData(v.parray, &p);
  std::memcpy(p, data, n);
  // SafeArrayAccessData locks the array, and a locked array can't be destroyed. The lock has to go
  // before the variant is cleared.
  SafeArrayUnaccessData(v.parray);
  return v;
}

// The reverse of Bytes. Another variant type is recorded as a failure and gives an empty vector,
// because parray means nothing unless the type is a byte array.
std::vector<unsigned char> FromBytes(const _variant_t& v) {
  EXPECT_EQ(VT_ARRAY | VT_UI1, v.vt);
  if (v.vt != (VT_ARRAY | VT_UI1)) return {};
  // The upper bound is the last index, not a count: 70000 bytes have bound 69999, hence the + 1
  // below. An empty array has bound -1 and so gives length 0.
  LONG hi = -1;
  SafeArrayGetUBound(v.parray, 1, &hi);
  void* p = nullptr;
  SafeArrayAccessData(v.parray, &p);
  std::vector<unsigned char> out(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + hi + 1);
  SafeArrayUnaccessData(v.parray);
  return out;
}

// Runs f and gives back the code of the _com_error it throws, or S_OK when it returns normally.
// Exceptions of other types pass through and fail the test.
HRESULT ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

// Values that break naive SQL building.
const std::vector<std::wstring> kNasty = {
    L"O'Brien; x",
    L"'; DROP TABLE people; --",
    L"\"quoted\" and ;;; semi",
    L"Щебень ' \" ; \\",
    L"x' OR '1'='1",
};

// A database file with a table "people" (id, name, size, born, photo).
struct Fixture {
  // Declared first because path is built from it. Members are destroyed in reverse order, so conn
  // lets go of the database before the folder is removed.
  TempDir dir;
  std::wstring path = dir.wfile("base.db");
  _ConnectionPtr conn;

  Fixture() {
    std::wstring error;
    // Fatal ASSERT checks can't be used in a constructor, so a failed step is recorded here and
    // the following steps still run.
    EXPECT_TRUE(kxp::CreateDatabaseFile(path, error)) << error;
    EXPECT_TRUE(SUCCEEDED(conn.CreateInstance(L"ADODB.Connection")));
    conn->Open(_bstr_t((L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path + L";user id=;password=;").c_str()));
    // Tests also address columns by their zero-based position in this list: 1 is name and 2 is
    // size.
    conn->Execute(L"CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, size DOUBLE, ok BOOLEAN, photo BLOB)");
    // FilterSortFindAndSeek selects this index by its name before it seeks.
    conn->Execute(L"CREATE INDEX bySize ON people(size)");
  }

  // Opens a new recordset on each call, so a test can compare what one recordset wrote with what
  // another reads. adCmdTable says that the source is a table name and not an SQL text.
  _RecordsetPtr table(LockTypeEnum lock = adLockOptimistic) {
    _RecordsetPtr rs;
    EXPECT_TRUE(SUCCEEDED(rs.CreateInstance(L"ADODB.Recordset")));
    rs->Open(_variant_t(L"people"), _variant_t(static_cast<IDispatch*>(conn.GetInterfacePtr())), adOpenKeyset, lock,
             adCmdTable);
    return rs;
  }

  // Sets name and size and leaves the other columns alone. SQLite numbers the rows itself, so in a
  // new table the ids are 1, 2, 3 in the order of the calls, and photo stays null; later checks
  // rely on both.
  void add(const std::wstring& name, double size) {
    _RecordsetPtr rs = table();
    rs->AddNew();
    rs->GetFields()->GetItem(L"name")->PutValue(_variant_t(name.c_str()));
    rs->GetFields()->GetItem(L"size")->PutValue(_variant_t(size));
    rs->Update();
  }

  // The names as SQLite itself reads them (a second reader).
  std::vector<std::string> rawNames() {
    // A second handle sees committed data only, so a name found here has really been written.
    // Names must not be null, because sqlite3_column_text returns a null pointer for NULL.
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    sqlite3_open_v2(kxp::WideToUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM people ORDER BY id", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Both calls accept null, so they also clean up after a failed prepare. The statement goes
    // first, because sqlite3_close refuses a handle that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }
};

TEST(AdoConnectionString, ParsesByTheOleDbRules) {
  std::vector<kxp::ConnectionStringPart> parts;
  std::wstring error;
  // Keys are matched without regard to case or to the blanks around them. Inside quotes a
  // semicolon is part of the value and a doubled quote stands for one, so the source reads as
  // /tmp/a;b "c".db.
  ASSERT_TRUE(kxp::ParseConnectionString(
      L"Provider=Microsoft.ACE.OLEDB.12.0; Data Source = \"/tmp/a;b \"\"c\"\".db\" ;user id=;password='x;y'", parts, error));
  EXPECT_EQ(L"Microsoft.ACE.OLEDB.12.0", kxp::ConnectionStringValue(parts, L"provider"));
  EXPECT_EQ(L"/tmp/a;b \"c\".db", kxp::ConnectionStringValue(parts, L"Data Source"));
  EXPECT_EQ(L"", kxp::ConnectionStringValue(parts, L"User ID"));
  EXPECT_EQ(L"x;y", kxp::ConnectionStringValue(parts, L"Password"));
  // In order: a quote that is never closed, a piece without an equals sign after the semicolon,
  // text after the closing quote, and an empty key.
  for (const wchar_t* bad : {L"Data Source=\"/tmp/a.db", L"Data Source=/tmp/a;b.db;", L"Data Source='a' b;", L"=x"}) {
    EXPECT_FALSE(kxp::ParseConnectionString(bad, parts, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // The function takes a bare path as well as a connection string. A connection string without a
  // data source gives an empty path.
  EXPECT_EQ(L"/data/x.mdb", kxp::DatabasePathFromName(L"/data/x.mdb", error));
  EXPECT_EQ(L"/data/x.mdb", kxp::DatabasePathFromName(L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/x.mdb;", error));
  EXPECT_EQ(L"", kxp::DatabasePathFromName(L"Provider=Microsoft.ACE.OLEDB.12.0;", error));
}

TEST(AdoConnection, OpensOnlyExistingDatabaseFiles) {
  TempDir dir;
  _ConnectionPtr conn(new _Connection());
  EXPECT_EQ(adErrProvider, ErrorOf([&] { conn->OpenPath(_bstr_t(dir.wfile("absent.db").c_str())); }));
  // SQLite's plain open call creates a missing file, so it isn't enough that the open fails: no
  // file may appear either.
  EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));
  kxtest::WriteBytes(dir.file("text.db"), "this is not a database at all, just some text of a fair length ....");
  // SQLite reads the file header at the first access and not when it opens a file. The error is
  // expected from OpenPath itself, so the content has to be checked there.
  EXPECT_EQ(adErrProvider, ErrorOf([&] { conn->OpenPath(_bstr_t(dir.wfile("text.db").c_str())); }));
  EXPECT_NE(std::wstring::npos, kxp::LastComErrorText().find(L"not a readable database"));
  // A path with ';' pasted raw into the connection string is refused, not
  // cut at the ';' into another file name.
  std::wstring path = dir.wfile("semi;colon.db"), error;
  ASSERT_TRUE(kxp::CreateDatabaseFile(path, error));
  // Without quotes the value ends at the first semicolon, after "semi", and the rest, "colon.db",
  // is a piece without an equals sign.
  EXPECT_NE(S_OK, ErrorOf([&] { conn->Open(_bstr_t((L"Data Source=" + path + L";").c_str())); }));
  conn->Open(_bstr_t((L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"" + path + L"\";").c_str()));
  EXPECT_EQ(adStateOpen, conn->GetState());
  EXPECT_EQ(path, W(conn->GetDataSource()));
  // The provider properties the database wrapper sets.
  conn->GetProperties()->GetItem(L"Jet OLEDB:Lock Delay")->PutValue(_variant_t(10L));
  conn->GetProperties()->GetItem(L"Jet OLEDB:Lock Retry")->PutValue(_variant_t(1L));
  EXPECT_EQ(10L, long(conn->GetProperties()->GetItem(L"Jet OLEDB:Lock Delay")->GetValue()));
  // An unknown name is an error; the collection doesn't add an entry for it.
  EXPECT_EQ(adErrItemNotFound, ErrorOf([&] { conn->GetProperties()->GetItem(L"No Such Property"); }));
  conn->Close();
  EXPECT_EQ(adStateClosed, conn->GetState());
  EXPECT_FALSE(kxp::CreateDatabaseFile(path, error));  // exists already
}

TEST(AdoRecordset, ValuesWithQuotesAndSemicolonsRoundTripUnharmed) {
  Fixture f;
  for (std::size_t i = 0; i < kNasty.size(); ++i) f.add(kNasty[i], double(i));
  // Read back through a recordset and through SQLite directly.
  _RecordsetPtr rs = f.table(adLockReadOnly);
  ASSERT_EQ(long(kNasty.size()), rs->GetRecordCount());
  // The loop header moves the recordset along with i, so row i is compared with value i. After the
  // last one the recordset must stand at EOF.
  for (std::size_t i = 0; i < kNasty.size(); ++i, rs->MoveNext()) {
    EXPECT_EQ(kNasty[i], Text(rs->GetFields()->GetItem(L"name")->GetValue()));
    EXPECT_EQ(double(i), double(rs->GetFields()->GetItem(2L)->GetValue()));
  }
  EXPECT_EQ(VARIANT_TRUE, rs->GetadoEOF());
  // If writing altered a quote and reading undid it, the check above would still pass. The text
  // SQLite returns must equal the original.
  std::vector<std::string> raw = f.rawNames();
  ASSERT_EQ(kNasty.size(), raw.size());
  for (std::size_t i = 0; i < kNasty.size(); ++i) EXPECT_EQ(kxp::WideToUtf8(kNasty[i]), raw[i]);

  // The same through a command with parameters, by position and by name.
  _CommandPtr cmd;
  ASSERT_TRUE(SUCCEEDED(cmd.CreateInstance(L"ADODB.Command")));
  cmd->PutRefActiveConnection(f.conn);
  cmd->PutCommandText(L"INSERT INTO people (name, size) VALUES (?, ?)");
  // Empty names make these two parameters positional: they fill the question marks in the order in
  // which they are appended.
  cmd->GetParameters()->Append(cmd->CreateParameter(L"", adVarWChar, adParamInput, 255, _variant_t(kNasty[1].c_str())));
  cmd->GetParameters()->Append(cmd->CreateParameter(L"", adDouble, adParamInput, 0, _variant_t(99.0)));
  _variant_t affected;
  cmd->Execute(&affected, nullptr, long(adCmdText) | adExecuteNoRecords);
  EXPECT_EQ(1L, long(affected));
  _CommandPtr select(new _Command());
  select->PutRefActiveConnection(f.conn);
  select->PutCommandText(L"SELECT id FROM people WHERE name = :who");
  select->GetParameters()->Append(select->CreateParameter(L"who", adVarWChar, adParamInput, 255, _variant_t(kNasty[1].c_str())));
  _RecordsetPtr hits = select->Execute();
  // One row came from the recordset loop and one from the INSERT above, both with the same awkward
  // name.
  EXPECT_EQ(2, hits->GetRecordCount());
  // Missing values are an error, not a null silently bound.
  _CommandPtr incomplete(new _Command());
  incomplete->PutRefActiveConnection(f.conn);
  incomplete->PutCommandText(L"SELECT id FROM people WHERE name = ? AND size = ?");
  // One value is given for two question marks.
  incomplete->GetParameters()->Append(incomplete->CreateParameter(L"", adVarWChar, adParamInput, 0, _variant_t(L"a")));
  EXPECT_EQ(adErrInvalidArgument, ErrorOf([&] { incomplete->Execute(); }));
}

// Named parameters bind by their names (any of the @ : $ prefixes, any
// case), whatever order they were appended in; read back through SQLite.
TEST(AdoCommand, NamedParametersLandUnderTheirOwnNames) {
  Fixture f;
  _CommandPtr cmd(new _Command());
  cmd->PutRefActiveConnection(f.conn);
  cmd->PutCommandText(L"INSERT INTO people (name, size, ok) VALUES (:name, @size, $ok)");
  // The parameters are appended as ok, size, name while the statement asks for name, size, ok.
  // Binding by position would put 7 into name. The prefixes differ from those in the statement
  // too, and :Name also differs in case.
  cmd->GetParameters()->Append(cmd->CreateParameter(L"@ok", adInteger, adParamInput, 0, _variant_t(7L)));
  cmd->GetParameters()->Append(cmd->CreateParameter(L"size", adDouble, adParamInput, 0, _variant_t(42.5)));
  cmd->GetParameters()->Append(
      cmd->CreateParameter(L":Name", adVarWChar, adParamInput, 255, _variant_t(kNasty[3].c_str())));
  _variant_t affected;
  cmd->Execute(&affected, nullptr, long(adCmdText) | adExecuteNoRecords);
  EXPECT_EQ(1L, long(affected));

  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(kxp::WideToUtf8(f.path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT name, size, ok FROM people", -1, &st, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
  EXPECT_EQ(kxp::WideToUtf8(kNasty[3]), reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  EXPECT_EQ(42.5, sqlite3_column_double(st, 1));
  // SQLite has no boolean storage, so the column keeps the number 7. A value turned into true on
  // the way would show as another number.
  EXPECT_EQ(7, sqlite3_column_int(st, 2));
  // A second step that finds nothing shows that exactly one row was inserted.
  EXPECT_EQ(SQLITE_DONE, sqlite3_step(st));
  sqlite3_finalize(st);
  sqlite3_close(db);

  // The same names select the row back through a command.
  _CommandPtr select(new _Command());
  select->PutRefActiveConnection(f.conn);
  select->PutCommandText(L"SELECT name FROM people WHERE size = @size AND ok = :ok");
  select->GetParameters()->Append(select->CreateParameter(L"OK", adInteger, adParamInput, 0, _variant_t(7L)));
  select->GetParameters()->Append(select->CreateParameter(L"$Size", adDouble, adParamInput, 0, _variant_t(42.5)));
  _RecordsetPtr hits = select->Execute();
  ASSERT_EQ(1, hits->GetRecordCount());
  EXPECT_EQ(kNasty[3], Text(hits->GetFields()->GetItem(0L)->GetValue()));
}

TEST(AdoRecordset, InjectionAttemptsDoNothing) {
  Fixture f;
  f.add(L"alpha", 1);
  f.add(L"beta", 2);
  // A second statement after the first is refused and neither runs.
  EXPECT_EQ(adErrInvalidArgument, ErrorOf([&] { f.conn->Execute(L"DELETE FROM people WHERE id = 1; DROP TABLE people"); }));
  // Both rows are still there, so the DELETE in front of the semicolon did not run either.
  EXPECT_EQ(2u, f.rawNames().size());
  // A closing semicolon and a comment don't count as a second statement. An exception here would
  // fail the test.
  f.conn->Execute(L"SELECT 1;  -- a comment is fine");
  // ATTACH reaches no other file.
  std::wstring other = f.dir.wfile("other.db"), error;
  ASSERT_TRUE(kxp::CreateDatabaseFile(other, error));
  EXPECT_NE(S_OK, ErrorOf([&] { f.conn->Execute(_bstr_t((L"ATTACH DATABASE '" + other + L"' AS o").c_str())); }));

  // Filters are parsed, never pasted into SQL: tricks are refused or match
  // literally.
  _RecordsetPtr rs = f.table();
  // In order: a second statement, a comparison without a column, a text without quotes, a trailing
  // comment, an open parenthesis, and an AND with nothing after it.
  const wchar_t* refused[] = {
      L"name = 'alpha'; DELETE FROM people",
      L"name = 'x' OR 1=1",
      L"name = alpha",
      L"name = 'alpha' --",
      L"(name = 'alpha'",
      L"size > 1 AND",
  };
  for (const wchar_t* filter : refused) {
    HRESULT hr = ErrorOf([&] { rs->PutFilter(_variant_t(filter)); });
    EXPECT_TRUE(hr == adErrInvalidArgument || hr == adErrItemNotFound) << filter;
  }
  // A doubled quote inside the literal is one quote, so this looks for the name x' OR '1'='1 and
  // finds none. Were the quotes to end the literal, the OR would match both rows.
  rs->PutFilter(_variant_t(L"name = 'x'' OR ''1''=''1'"));
  EXPECT_EQ(0, rs->GetRecordCount());
  // The refused filters leave the recordset usable: alpha matches by name and beta by its size of
  // 2.
  rs->PutFilter(_variant_t(L"name = 'alpha' OR size >= 2"));
  EXPECT_EQ(2, rs->GetRecordCount());
  EXPECT_EQ(2u, f.rawNames().size());
}

TEST(AdoRecordset, FilterSortFindAndSeek) {
  Fixture f;
  const std::pair<const wchar_t*, double> rows[] = {{L"Гравий", 30}, {L"sand", 10}, {L"Sandstone", 20},
                                                    {L"clay", 10},  {L"O'Neil", 5}};
  for (const auto& [name, size] : rows) f.add(name, size);
  _RecordsetPtr rs = f.table();
  // The counts come from the five rows above. Text compares without regard to case, so 'SAND'
  // finds sand and 'sand*' also finds Sandstone. Both * and % stand for any run of characters, and
  // _ for one. In the sixth case the sizes 10, 20 and 10 give three rows and the name adds the
  // fourth.
  struct Case {
    const wchar_t* filter;
    long count;
  } cases[] = {
      {L"size = 10", 2},
      {L"size <> 10", 3},
      {L"name LIKE 'sand*'", 2},
      {L"name = 'SAND'", 1},
      {L"[name] = 'O''Neil'", 1},
      {L"(size > 5 AND size < 30) OR name = 'Гравий'", 5 - 1},
      {L"size >= 10 AND (name LIKE '%stone' OR name LIKE 'c_ay')", 2},
      {L"photo = NULL", 5},
      {L"", 5},
  };
  for (const Case& c : cases) {
    // Each filter replaces the one before it and doesn't narrow it further: after the 2 rows of
    // the first case, the second finds 3.
    rs->PutFilter(_variant_t(c.filter));
    EXPECT_EQ(c.count, rs->GetRecordCount()) << c.filter;
  }
  rs->PutFilter(_variant_t(long(adFilterNone)));
  // The sizes run 30, 20, 10, 10, 5. The name decides between the two tens and puts clay before
  // sand.
  rs->PutSort(L"size DESC, name");
  std::vector<std::wstring> order;
  for (rs->MoveFirst(); !rs->GetadoEOF(); rs->MoveNext()) order.push_back(Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  EXPECT_EQ((std::vector<std::wstring>{L"Гравий", L"Sandstone", L"clay", L"sand", L"O'Neil"}), order);
  EXPECT_EQ(adErrInvalidArgument, ErrorOf([&] { rs->PutSort(L"size DESC; DROP TABLE people"); }));

  // An empty sort brings back the table's own order, in which sand is row 2 and clay is row 4. The
  // searches below depend on it.
  rs->PutSort(L"");
  rs->MoveFirst();
  rs->Find(L"size = 10");
  EXPECT_EQ(L"sand", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  // Find begins with the current row. The 1 skips that row, since otherwise sand would be found
  // again.
  rs->Find(L"size = 10", 1);
  EXPECT_EQ(L"clay", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  EXPECT_EQ(4, rs->GetAbsolutePosition());
  rs->Find(L"size = 99");
  EXPECT_EQ(VARIANT_TRUE, rs->GetadoEOF());
  // Find takes a single condition, unlike a filter, so the AND is refused.
  EXPECT_EQ(adErrInvalidArgument, ErrorOf([&] { rs->Find(L"size = 10 AND name = 'clay'"); }));

  ASSERT_EQ(VARIANT_TRUE, rs->Supports(CursorOptionEnum(adIndex | adSeek)));
  // Seek looks up its value in the chosen index, so the index is set first. The sizes in bySize
  // run 5, 10, 10, 20, 30.
  rs->PutIndex(L"bySize");
  rs->Seek(_variant_t(20.0), adSeekFirstEQ);
  EXPECT_EQ(L"Sandstone", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  // No row has size 11. adSeekAfterEQ goes on to the next key, 20, while adSeekFirstEQ below finds
  // no equal key and ends at EOF.
  rs->Seek(_variant_t(11.0), adSeekAfterEQ);
  EXPECT_EQ(L"Sandstone", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  rs->Seek(_variant_t(11.0), adSeekFirstEQ);
  EXPECT_EQ(VARIANT_TRUE, rs->GetadoEOF());
  EXPECT_EQ(adErrItemNotFound, ErrorOf([&] { rs->PutIndex(L"noSuchIndex"); }));
  // This name selects the key column id, although no CREATE INDEX made an index so called. Id 2 is
  // the second row added, sand.
  rs->PutIndex(L"PrimaryKey");
  rs->Seek(_variant_t(2L));
  EXPECT_EQ(L"sand", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
}

TEST(AdoRecordset, EditsDeletesAndBlobs) {
  Fixture f;
  f.add(L"one", 1);
  f.add(L"two", 2);
  f.add(L"three", 3);
  _RecordsetPtr rs = f.table();
  // Changing a field and moving on writes the change.
  rs->GetFields()->GetItem(L"name")->PutValue(_variant_t(L"uno"));
  EXPECT_EQ(adEditInProgress, rs->GetEditMode());
  // There is no Update call: leaving the row is what saves the pending change, as the names read
  // by SQLite show next.
  rs->MoveNext();
  EXPECT_EQ((std::vector<std::string>{"uno", "two", "three"}), f.rawNames());
  rs->Delete();
  // After Delete the recordset still stands on the removed row, whose fields can't be read. The
  // MoveNext below is needed to reach a row again.
  EXPECT_EQ(adErrNoCurrentRecord, ErrorOf([&] { rs->GetFields()->GetItem(L"name")->GetValue(); }));
  rs->MoveNext();
  EXPECT_EQ(L"three", Text(rs->GetFields()->GetItem(L"name")->GetValue()));
  EXPECT_EQ(2, rs->GetRecordCount());
  EXPECT_EQ((std::vector<std::string>{"uno", "three"}), f.rawNames());

  // A binary field: chunks in, chunks out; an empty one is null.
  std::string bytes(70000, '\0');
  // Since 7 and 256 share no factor, the bytes run through all 256 values. This includes zeros, at
  // which code treating the data as text would stop.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  FieldPtr photo = rs->GetFields()->GetItem(L"photo");
  // -1 marks a null field, as distinct from a length of 0.
  EXPECT_EQ(-1, photo->GetActualSize());
  photo->AppendChunk(Bytes(bytes.data(), 40000));
  // The second chunk of 30000 bytes extends the first. Had it replaced it, the size read back
  // would not be 70000.
  photo->AppendChunk(Bytes(bytes.data() + 40000, bytes.size() - 40000));
  rs->Update();
  _RecordsetPtr again = f.table(adLockReadOnly);
  again->MoveLast();
  FieldPtr back = again->GetFields()->GetItem(L"photo");
  ASSERT_EQ(long(bytes.size()), back->GetActualSize());
  std::vector<unsigned char> got = FromBytes(back->GetChunk(back->GetActualSize()));
  EXPECT_EQ(bytes, std::string(got.begin(), got.end()));
  // GetChunk goes on from where the last call stopped. The call above took all the bytes, so
  // nothing is left and the result is null.
  EXPECT_EQ(VT_NULL, back->GetChunk(10).vt);

  // Read-only recordsets, closed ones and null pointers refuse clearly.
  EXPECT_EQ(adErrFeatureNotAvailable, ErrorOf([&] { again->AddNew(); }));
  EXPECT_EQ(adErrFeatureNotAvailable, ErrorOf([&] { again->Delete(); }));
  // A recordset that comes from Execute can't be edited, even though its connection can write.
  _RecordsetPtr query = f.conn->Execute(L"SELECT name FROM people");
  EXPECT_EQ(adErrFeatureNotAvailable, ErrorOf([&] { query->GetFields()->GetItem(0L)->PutValue(_variant_t(L"x")); }));
  _RecordsetPtr never;
  // The smart pointer raises E_POINTER itself when it is null, before a method is called.
  EXPECT_EQ(E_POINTER, ErrorOf([&] { never->GetRecordCount(); }));
  _RecordsetPtr closed(new _Recordset());
  EXPECT_EQ(adErrObjectClosed, ErrorOf([&] { closed->GetRecordCount(); }));
  // An empty result is at BOF and EOF at once.
  _RecordsetPtr empty = f.conn->Execute(L"SELECT * FROM people WHERE 0");
  EXPECT_EQ(VARIANT_TRUE, empty->GetBOF());
  EXPECT_EQ(VARIANT_TRUE, empty->GetadoEOF());
  // A read-only connection refuses writes at the database.
  _ConnectionPtr ro(new _Connection());
  ro->PutMode(adModeRead);
  ro->OpenPath(_bstr_t(f.path.c_str()));
  EXPECT_EQ(adErrProvider, ErrorOf([&] { ro->Execute(L"DELETE FROM people"); }));
  EXPECT_EQ(2u, f.rawNames().size());
}

TEST(DaoEngine, CompactsIntoANewFileByVacuumInto) {
  Fixture f;
  // One transaction for all the inserts; otherwise SQLite would commit each of the 3000 rows on
  // its own, which is far slower.
  f.conn->Execute(L"BEGIN");
  _CommandPtr cmd(new _Command());
  cmd->PutRefActiveConnection(f.conn);
  cmd->PutCommandText(L"INSERT INTO people (name, size) VALUES (?, ?)");
  // The values given here are placeholders. The loop puts new ones into the same two parameters
  // and runs the command again.
  cmd->GetParameters()->Append(cmd->CreateParameter(L"", adVarWChar, adParamInput, 0, _variant_t(L"")));
  cmd->GetParameters()->Append(cmd->CreateParameter(L"", adDouble, adParamInput, 0, _variant_t(0.0)));
  for (int i = 0; i < 3000; ++i) {
    cmd->GetParameters()->GetItem(0L)->PutValue(_variant_t((L"row " + std::wstring(200, L'x') + std::to_wstring(i)).c_str()));
    cmd->GetParameters()->GetItem(1L)->PutValue(_variant_t(double(i)));
    cmd->Execute();
  }
  f.conn->Execute(L"COMMIT");
  // Ten of the 3000 rows stay. SQLite keeps the freed pages inside the file, so base.db stays
  // large and leaves compacting something to gain.
  f.conn->Execute(L"DELETE FROM people WHERE id > 10");
  f.conn->Close();
  auto before = std::filesystem::file_size(f.dir.file("base.db"));

  DAO::_DBEnginePtr engine;
  CLSID clsid;
  ASSERT_TRUE(SUCCEEDED(CLSIDFromString(L"{00000021-0000-0010-8000-00AA006D2EA4}", &clsid)));
  ASSERT_TRUE(SUCCEEDED(engine.CreateInstance(clsid)));
  // The apostrophe would end an SQL text literal and the semicolon an unquoted connection string
  // value, so this name tries both. That is why the destination is quoted below.
  std::wstring dst = f.dir.wfile("temp's;1.mdb");
  engine->CompactDatabase(_bstr_t((L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + f.path + L";").c_str()),
                          _bstr_t((L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"" + dst + L"\";").c_str()));
  ASSERT_TRUE(std::filesystem::exists(f.dir.file("temp's;1.mdb")));
  // The copy must be smaller than a quarter of the source, while the source keeps its size.
  EXPECT_LT(std::filesystem::file_size(f.dir.file("temp's;1.mdb")) * 4, before);
  EXPECT_EQ(before, std::filesystem::file_size(f.dir.file("base.db")));
  _ConnectionPtr c(new _Connection());
  c->OpenPath(_bstr_t(dst.c_str()));
  EXPECT_EQ(10L, long(c->Execute(L"SELECT count(*) FROM people")->GetFields()->GetItem(0L)->GetValue()));

  // An existing destination, a missing source and a source that is not a
  // database fail and leave no new file.
  EXPECT_EQ(DAO::daoErrDatabaseExists, ErrorOf([&] { engine->CompactDatabase(_bstr_t(f.path.c_str()), _bstr_t(dst.c_str())); }));
  EXPECT_EQ(DAO::daoErrFileNotFound,
            ErrorOf([&] { engine->CompactDatabase(_bstr_t(f.dir.wfile("none.db").c_str()), _bstr_t(f.dir.wfile("n2.db").c_str())); }));
  kxtest::WriteBytes(f.dir.file("junk.mdb"), std::string(4096, 'j'));
  EXPECT_NE(S_OK, ErrorOf([&] {
    engine->CompactDatabase(_bstr_t(f.dir.wfile("junk.mdb").c_str()), _bstr_t(f.dir.wfile("j2.mdb").c_str()));
  }));
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("j2.mdb")));
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("n2.db")));
}

// Corrupted database files open and read, or fail with a COM error; never
// crash or hang.
TEST(AdoRecordset, MutatedDatabaseFilesFailCleanly) {
  Fixture f;
  // The names grow from 0 to 390 extra letters, so the rows differ in length and the mutations
  // meet records of many sizes.
  for (int i = 0; i < 40; ++i) f.add(L"name " + std::to_wstring(i) + std::wstring(i * 10, L'z'), i);
  // Closed first, so that the bytes read next come from a file no connection is using.
  f.conn->Close();
  const std::string base = kxtest::ReadBytes(f.dir.file("base.db"));
  // The fixed seed repeats the same mutations in every run, so a failure can be produced again.
  kxtest::Rng rng(16);
  int failures = 0;
  for (int i = 0; i < 300; ++i) {
    kxtest::WriteBytes(f.dir.file("m.db"), kxtest::Mutate(base, rng));
    try {
      _ConnectionPtr c(new _Connection());
      c->OpenPath(_bstr_t(f.dir.wfile("m.db").c_str()));
      _RecordsetPtr rs = c->Execute(L"SELECT * FROM people");
      // Walks through all rows and reads the name of each, because damage in a later page shows
      // only when that page is read.
      for (; !rs->GetadoEOF(); rs->MoveNext()) (void)rs->GetFields()->GetItem(1L)->GetValue();
    } catch (const _com_error&) {
      ++failures;
      EXPECT_FALSE(kxp::LastComErrorText().empty());
    }
  }
  // At least one mutation must have been noticed; without that the loop would have shown nothing
  // about failing.
  EXPECT_GT(failures, 0);
}

}  // namespace
