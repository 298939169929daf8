// Database access: the ADO automation surface (connection, recordset,
// fields, command with parameters, properties) backed by SQLite database
// files.
//
// Created as "ADODB.Connection", "ADODB.Recordset", "ADODB.Command". Member
// names follow the compiler's COM support for ADO (Get<name>/Put<name>,
// GetadoEOF for EOF); failures raise _com_error with an ADO error code and
// kxp::LastComErrorText() telling why.
//
// Safety rules this layer keeps:
// - A connection opens a database FILE: the connection string is parsed by
//   the OLE DB rules (key=value pairs separated by ';', values optionally
//   quoted with " or ' and doubled quotes inside) and only its Data Source
//   is taken, as a path; `OpenPath` takes the path directly. The file must
//   exist and be an SQLite database; nothing is created by opening.
// - Values never become SQL text: commands bind their parameters, and the
//   recordset's Filter, Find and Sort expressions are parsed here
//   ("Field = 'value'" clauses joined by AND / OR, parentheses, operators
//   = <> < > <= >= LIKE, values 'text' with '' for a quote, numbers,
//   #dates#, NULL) and evaluated on the rows; anything else is refused with
//   adErrInvalidArgument.
// - One statement per command: text after the first statement is refused,
//   so a value pasted into command text cannot start a second statement.
//   ATTACH and DETACH and extension loading are refused.
//
// Recordsets hold the rows of their source (a static cursor). A recordset
// opened on a table (adCmdTable, adCmdTableDirect, or a bare table name) can
// add, change and delete rows unless opened read-only; changes are written
// at once (Update, or moving off a changed record) with bound statements.
// Recordsets of command text are read-only.
#pragma once

#include <com/ComPtr.h>

#include <memory>
#include <string>
#include <vector>

namespace kxp::ado {
struct Database;
struct RecordsetState;
}  // namespace kxp::ado

namespace ADODB {

enum CursorLocationEnum { adUseNone = 1, adUseServer = 2, adUseClient = 3, adUseClientBatch = 3 };
enum ConnectModeEnum {
  adModeUnknown = 0,
  adModeRead = 1,
  adModeWrite = 2,
  adModeReadWrite = 3,
  adModeShareDenyRead = 4,
  adModeShareDenyWrite = 8,
  adModeShareExclusive = 0xC,
  adModeShareDenyNone = 0x10,
  adModeRecursive = 0x400000
};
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum CommandTypeEnum {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdFile = 256,
  adCmdTableDirect = 512
};
enum ExecuteOptionEnum { adOptionUnspecified = -1, adAsyncExecute = 0x10, adAsyncFetch = 0x20, adExecuteNoRecords = 0x80 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };
enum SearchDirectionEnum { adSearchForward = 1, adSearchBackward = -1 };
enum SeekEnum {
  adSeekFirstEQ = 1,
  adSeekLastEQ = 2,
  adSeekAfterEQ = 4,
  adSeekAfter = 8,
  adSeekBeforeEQ = 16,
  adSeekBefore = 32
};
enum CursorOptionEnum {
  adHoldRecords = 0x100,
  adMovePrevious = 0x200,
  adBookmark = 0x2000,
  adApproxPosition = 0x4000,
  adUpdateBatch = 0x10000,
  adResync = 0x20000,
  adNotify = 0x40000,
  adFind = 0x80000,
  adSeek = 0x400000,
  adIndex = 0x800000,
  adAddNew = 0x1000400,
  adDelete = 0x1000800,
  adUpdate = 0x1008000
};
enum DataTypeEnum {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adVariant = 12,
  adTinyInt = 16,
  adBigInt = 20,
  adBinary = 128,
  adWChar = 130,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205
};
enum ParameterDirectionEnum {
  adParamUnknown = 0,
  adParamInput = 1,
  adParamOutput = 2,
  adParamInputOutput = 3,
  adParamReturnValue = 4
};
enum FilterGroupEnum { adFilterNone = 0 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// ADO error results.
inline constexpr HRESULT adErrInvalidArgument = static_cast<HRESULT>(0x800A0BB9L);
inline constexpr HRESULT adErrNoCurrentRecord = static_cast<HRESULT>(0x800A0BCDL);
inline constexpr HRESULT adErrFeatureNotAvailable = static_cast<HRESULT>(0x800A0CB3L);
inline constexpr HRESULT adErrItemNotFound = static_cast<HRESULT>(0x800A0CC1L);
inline constexpr HRESULT adErrObjectClosed = static_cast<HRESULT>(0x800A0E78L);
inline constexpr HRESULT adErrObjectOpen = static_cast<HRESULT>(0x800A0E79L);
inline constexpr HRESULT adErrInvalidConnection = static_cast<HRESULT>(0x800A0E7DL);
// A provider error (the database refused the statement, the file is not a
// database, ...).
inline constexpr HRESULT adErrProvider = static_cast<HRESULT>(0x80004005L);

class _Connection;
class _Recordset;
class _Command;
class _Parameter;
class Parameters;
class Field;
class Fields;
class Property;
class Properties;
KX_COM_SMARTPTR_TYPEDEF(_Connection);
KX_COM_SMARTPTR_TYPEDEF(_Recordset);
KX_COM_SMARTPTR_TYPEDEF(_Command);
KX_COM_SMARTPTR_TYPEDEF(_Parameter);
KX_COM_SMARTPTR_TYPEDEF(Parameters);
KX_COM_SMARTPTR_TYPEDEF(Field);
KX_COM_SMARTPTR_TYPEDEF(Fields);
KX_COM_SMARTPTR_TYPEDEF(Property);
KX_COM_SMARTPTR_TYPEDEF(Properties);

// A named provider property.
class Property : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000503, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  _bstr_t GetName() const { return _bstr_t(m_name.c_str()); }
  _variant_t GetValue() const { return m_value; }
  void PutValue(const _variant_t& value);

  Property(std::wstring name, _variant_t value, std::shared_ptr<kxp::ado::Database> db)
      : m_name(std::move(name)), m_value(std::move(value)), m_db(std::move(db)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::wstring m_name;
  _variant_t m_value;
  std::shared_ptr<kxp::ado::Database> m_db;
};

// The provider properties of a connection: "Jet OLEDB:Lock Delay" (ms) and
// "Jet OLEDB:Lock Retry" set how long a locked database is waited for;
// other Jet properties are kept.
class Properties : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000504, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  long GetCount() const { return static_cast<long>(m_items.size()); }
  // By index or by name (letter case ignored); adErrItemNotFound otherwise.
  PropertyPtr GetItem(const _variant_t& index);

  explicit Properties(std::vector<PropertyPtr> items) : m_items(std::move(items)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::vector<PropertyPtr> m_items;
};

class _Connection : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

  // Opens the database file named by the Data Source of the connection
  // string (or of the ConnectionString property when the argument is empty).
  // User and password are accepted and not used (files have no accounts).
  void Open(const _bstr_t& connectionString = L"", const _bstr_t& userId = L"", const _bstr_t& password = L"",
            long options = adOptionUnspecified);
  // Opens the database file at `path` (no connection string involved).
  void OpenPath(const _bstr_t& path);
  void Close();
  // Runs one statement. A table name with adCmdTable opens its rows; a
  // statement that returns rows gives an open read-only recordset, any other
  // a closed one, with the count of changed rows in *recordsAffected.
  _RecordsetPtr Execute(const _bstr_t& commandText, VARIANT* recordsAffected = nullptr,
                        long options = adCmdUnspecified);
  long BeginTrans();
  void CommitTrans();
  void RollbackTrans();

  long GetState() const;
  _bstr_t GetConnectionString() const { return _bstr_t(m_connectionString.c_str()); }
  void PutConnectionString(const _bstr_t& value);
  ConnectModeEnum GetMode() const { return m_mode; }
  void PutMode(ConnectModeEnum mode);
  CursorLocationEnum GetCursorLocation() const { return m_cursorLocation; }
  void PutCursorLocation(CursorLocationEnum location) { m_cursorLocation = location; }
  long GetCommandTimeout() const { return m_commandTimeout; }
  void PutCommandTimeout(long seconds) { m_commandTimeout = seconds; }
  PropertiesPtr GetProperties();
  // The path of the open database file.
  _bstr_t GetDataSource() const;

  _Connection();
  ~_Connection() override;

  // For the implementation.
  const std::shared_ptr<kxp::ado::Database>& database() const { return m_db; }

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::ado::Database> m_db;
  std::wstring m_connectionString;
  ConnectModeEnum m_mode = adModeUnknown;
  CursorLocationEnum m_cursorLocation = adUseServer;
  long m_commandTimeout = 30;
  PropertiesPtr m_properties;
};

// One column of the current record.
class Field : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000569, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  _bstr_t GetName();
  DataTypeEnum GetType();
  long GetDefinedSize();
  // Bytes of a binary or text value; -1 for a null value.
  long GetActualSize();
  _variant_t GetValue();
  void PutValue(const _variant_t& value);
  // Binary fields: appends the bytes of a byte array (or the UTF-16 bytes of
  // a text) to the value; GetChunk reads the next `length` bytes.
  void AppendChunk(const _variant_t& data);
  _variant_t GetChunk(long length);

  Field(std::shared_ptr<kxp::ado::RecordsetState> rs, long index) : m_rs(std::move(rs)), m_index(index) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::ado::RecordsetState> m_rs;
  long m_index;
};

class Fields : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000564, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  long GetCount();
  // By index (0 up) or by name (letter case ignored); adErrItemNotFound
  // otherwise.
  FieldPtr GetItem(const _variant_t& index);

  explicit Fields(std::shared_ptr<kxp::ado::RecordsetState> rs) : m_rs(std::move(rs)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::ado::RecordsetState> m_rs;
};

class _Recordset : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00000556, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

  // source: a table name or command text; activeConnection: a connection
  // object or a connection string.
  void Open(const _variant_t& source, const _variant_t& activeConnection, CursorTypeEnum cursorType = adOpenUnspecified,
            LockTypeEnum lockType = adLockUnspecified, long options = adCmdUnspecified);
  void Close();
  long GetState() const;
  FieldsPtr GetFields();
  // Records visible through the filter.
  long GetRecordCount();
  VARIANT_BOOL GetadoEOF();
  VARIANT_BOOL GetBOF();
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long numRecords, const _variant_t& start = vtMissing);
  void AddNew(const _variant_t& fieldList = vtMissing, const _variant_t& values = vtMissing);
  void Update(const _variant_t& fields = vtMissing, const _variant_t& values = vtMissing);
  void UpdateBatch(AffectEnum affectRecords = adAffectAll);
  void CancelUpdate();
  void Delete(AffectEnum affectRecords = adAffectCurrent);
  EditModeEnum GetEditMode();
  void Requery(long options = adOptionUnspecified);

  _variant_t GetFilter();
  void PutFilter(const _variant_t& criteria);
  _bstr_t GetSort();
  void PutSort(const _bstr_t& criteria);
  // One clause ("Field op value") searched from the current record.
  void Find(const _bstr_t& criteria, long skipRecords = 0, SearchDirectionEnum direction = adSearchForward,
            const _variant_t& start = vtMissing);
  // Index of the source table (empty: none); ordering follows it.
  _bstr_t GetIndex();
  void PutIndex(const _bstr_t& index);
  // Positions on the record whose index key matches (a value, or an array
  // of values for several key columns); EOF when none does.
  void Seek(const _variant_t& keyValues, SeekEnum seekOption = adSeekFirstEQ);
  VARIANT_BOOL Supports(CursorOptionEnum cursorOptions);
  long GetAbsolutePosition();
  void PutAbsolutePosition(long position);
  CursorLocationEnum GetCursorLocation() const { return m_cursorLocation; }
  void PutCursorLocation(CursorLocationEnum location) { m_cursorLocation = location; }
  CursorTypeEnum GetCursorType() const;
  LockTypeEnum GetLockType() const;
  _bstr_t GetSource() const;
  _ConnectionPtr GetActiveConnection() const { return m_connection; }

  _Recordset();
  ~_Recordset() override;

  // For the implementation.
  void attach(std::shared_ptr<kxp::ado::RecordsetState> state, _ConnectionPtr connection);

protected:
  void* queryInterface(REFIID riid) override;

private:
  kxp::ado::RecordsetState& open() const;
  std::shared_ptr<kxp::ado::RecordsetState> m_state;
  _ConnectionPtr m_connection;
  CursorLocationEnum m_cursorLocation = adUseServer;
};

class _Parameter : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x0000050C, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  _bstr_t GetName() const { return _bstr_t(m_name.c_str()); }
  void PutName(const _bstr_t& name);
  DataTypeEnum GetType() const { return m_type; }
  void PutType(DataTypeEnum type) { m_type = type; }
  ParameterDirectionEnum GetDirection() const { return m_direction; }
  void PutDirection(ParameterDirectionEnum direction) { m_direction = direction; }
  long GetSize() const { return m_size; }
  void PutSize(long size) { m_size = size; }
  _variant_t GetValue() const { return m_value; }
  void PutValue(const _variant_t& value) { m_value = value; }

  _Parameter() = default;

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::wstring m_name;
  DataTypeEnum m_type = adEmpty;
  ParameterDirectionEnum m_direction = adParamInput;
  long m_size = 0;
  _variant_t m_value;
};

class Parameters : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x0000050D, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  void Append(IDispatch* parameter);
  void Delete(const _variant_t& index);
  void Refresh() {}
  long GetCount() const { return static_cast<long>(m_items.size()); }
  _ParameterPtr GetItem(const _variant_t& index);

  const std::vector<_ParameterPtr>& items() const { return m_items; }

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::vector<_ParameterPtr> m_items;
};

// A statement with parameters: "?" placeholders take the parameters in
// order; ":name" or "@name" placeholders take the parameter of that name.
class _Command : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x0000054E, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
  void PutRefActiveConnection(_Connection* connection) { m_connection = connection; }
  void PutActiveConnection(const _variant_t& connection);
  _ConnectionPtr GetActiveConnection() const { return m_connection; }
  _bstr_t GetCommandText() const { return _bstr_t(m_text.c_str()); }
  void PutCommandText(const _bstr_t& text);
  CommandTypeEnum GetCommandType() const { return m_type; }
  void PutCommandType(CommandTypeEnum type) { m_type = type; }
  ParametersPtr GetParameters() const { return m_parameters; }
  _ParameterPtr CreateParameter(const _bstr_t& name = L"", DataTypeEnum type = adEmpty,
                                ParameterDirectionEnum direction = adParamInput, long size = 0,
                                const _variant_t& value = vtMissing);
  // parameters: an array of values (VT_ARRAY | VT_VARIANT) that replaces the
  // values of the Parameters collection for this run, or null.
  _RecordsetPtr Execute(VARIANT* recordsAffected = nullptr, VARIANT* parameters = nullptr,
                        long options = adCmdUnspecified);

  _Command();

protected:
  void* queryInterface(REFIID riid) override;

private:
  _ConnectionPtr m_connection;
  std::wstring m_text;
  CommandTypeEnum m_type = adCmdText;
  ParametersPtr m_parameters;
};

}  // namespace ADODB

namespace kxp {

// A parsed OLE DB connection string: pairs in order, keys as written.
struct ConnectionStringPart {
  std::wstring key;
  std::wstring value;
};
// False (with a message) for a malformed string: a key without '=', an
// unterminated quote, text after a closing quote.
bool ParseConnectionString(const std::wstring& text, std::vector<ConnectionStringPart>& parts, std::wstring& error);
// The value of a key (letter case and blanks around it ignored); empty when
// absent.
std::wstring ConnectionStringValue(const std::vector<ConnectionStringPart>& parts, const std::wstring& key);
// The database path of a DAO / ADO name: the Data Source of a connection
// string, or the text itself when it is a plain path. Empty with a message
// when the string is malformed or names no data source.
std::wstring DatabasePathFromName(const std::wstring& nameOrConnectionString, std::wstring& error);

// Creates a new, empty database file (what a catalog's Create does): false
// with a message when the file exists or cannot be made.
bool CreateDatabaseFile(const std::wstring& path, std::wstring& error);

}  // namespace kxp
