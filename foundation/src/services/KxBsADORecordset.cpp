// Database access: the recordset wrapper.
#include <foundation/KxBsADORecordset.h>

#include <foundation/KxBsADOConnection.h>

#include "FoundationInternal.h"

using namespace ADODB;

namespace {

// The connection string of a recordset opened on a database file.
constexpr const wchar_t* kFileConnectionString = L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;";

}  // namespace

// m_bOpen is set only after a successful Open, and close() relies on it to know whether there is
// anything to close.
KxBsADORecordset::KxBsADORecordset() : m_bOpen(0) {}

KxBsADORecordset::~KxBsADORecordset() {
  close();
  m_pRecordset.Release();
}

// Opens the source over an existing connection. Failures are reported as 0 and no exception leaves
// the method.
int KxBsADORecordset::open(const CString& source, KxBsADOConnection* connection, CursorTypeEnum cursorType,
                           LockTypeEnum lockType, long options) {
  try {
    const HRESULT created = m_pRecordset.CreateInstance(L"ADODB.Recordset");
    // The earlier recordset object is released: not open any more.
    m_bOpen = 0;
    // Thrown so that a failed creation takes the same path as a failed Open.
    if (FAILED(created)) _com_issue_error(created);
    // A null connection is refused here rather than read through, which
    // would crash.
    if (connection == nullptr) _com_issue_error(adErrInvalidConnection);
    _ConnectionPtr& active = connection->connection();
    // The connection goes in as an object rather than as a string, so the recordset works over the
    // caller's connection instead of opening another.
    m_pRecordset->Open(_variant_t(source), _variant_t(static_cast<IDispatch*>(active.GetInterfacePtr())), cursorType,
                       lockType, options);
    m_bOpen = 1;
    return 1;
  } catch (const _com_error&) {
  } catch (...) {
  }
  m_pRecordset.Release();
  return 0;
}

// Opens the source with a connection of its own, made from the database file path. A null source
// or dataSource keeps the value of the earlier call, so passing null for both repeats the previous
// query on the same file.
int KxBsADORecordset::open(const wchar_t* source, const wchar_t* dataSource, CursorLocationEnum cursorLocation,
                           CursorTypeEnum cursorType, LockTypeEnum lockType, long options) {
  try {
    const HRESULT created = m_pRecordset.CreateInstance(L"ADODB.Recordset");
    m_bOpen = 0;
    if (FAILED(created)) _com_issue_error(created);
    if (source != nullptr) m_strSource = source;
    if (dataSource != nullptr) m_strDataSource = dataSource;
    // Has to precede Open, since ADO does not let the cursor location change on an open recordset.
    m_pRecordset->PutCursorLocation(cursorLocation);
    CString connectionString;
    // A path such as C:\a;b.accdb arrives here in quotes, so the ';' does not end the Data Source
    // value.
    connectionString.Format(kFileConnectionString, kxbs::ConnectionStringPath(m_strDataSource).GetString());
    m_pRecordset->Open(_variant_t(m_strSource), _variant_t(connectionString), cursorType, lockType, options);
    m_bOpen = 1;
    return 1;
  } catch (const _com_error&) {
  } catch (...) {
  }
  m_pRecordset.Release();
  return 0;
}

// Can be called repeatedly: without an open recordset it does nothing. The destructor calls it
// too, so an error from Close is swallowed and the object is released regardless.
void KxBsADORecordset::close() {
  if (!m_bOpen) return;
  try {
    m_pRecordset->Close();
  } catch (...) {
  }
  m_pRecordset.Release();
  m_bOpen = 0;
}

// --- records and fields ---

long KxBsADORecordset::recordCount() { return m_pRecordset->GetRecordCount(); }
long KxBsADORecordset::fieldCount() { return m_pRecordset->GetFields()->GetCount(); }
FieldsPtr KxBsADORecordset::fields() { return m_pRecordset->GetFields(); }

// Turns the position into the field's name and fetches the field by that name. The index counts
// from zero, and one out of range raises a _com_error that is not caught here; the index-based
// getters and setters pass it on to their callers.
FieldPtr KxBsADORecordset::fieldAt(long index) {
  FieldsPtr all = m_pRecordset->GetFields();
  const _bstr_t name = all->GetItem(_variant_t(index))->GetName();
  return all->GetItem(_variant_t(name));
}

CString KxBsADORecordset::fieldName(long index) {
  const _bstr_t name = m_pRecordset->GetFields()->GetItem(_variant_t(index))->GetName();
  // The conversion gives a null pointer for an unset string, which is returned as an empty name.
  const wchar_t* text = name;
  return CString(text != nullptr ? text : L"");
}

_variant_t KxBsADORecordset::fieldValue(long index) { return fieldAt(index)->GetValue(); }

_variant_t KxBsADORecordset::fieldValue(const wchar_t* name) {
  return m_pRecordset->GetFields()->GetItem(_variant_t(name))->GetValue();
}

void KxBsADORecordset::getFieldValue(long index, _variant_t& value) { value = fieldAt(index)->GetValue(); }

void KxBsADORecordset::getFieldValue(long index, COleVariant& value) {
  const _variant_t v = fieldAt(index)->GetValue();
  value = static_cast<const VARIANT&>(v);
}

// The new value stays in the edit buffer until update() writes the record. Errors reach the caller
// as exceptions.
void KxBsADORecordset::setFieldValue(const wchar_t* name, const _variant_t& value) {
  m_pRecordset->GetFields()->GetItem(_variant_t(name))->PutValue(value);
}

void KxBsADORecordset::setFieldValue(int index, const _variant_t& value) {
  fieldAt(static_cast<long>(index))->PutValue(value);
}

// The COleVariant overloads rewrap the value as _variant_t and forward to the methods above, so
// both types behave alike.
void KxBsADORecordset::setFieldValue(const wchar_t* name, const COleVariant& value) {
  setFieldValue(name, _variant_t(static_cast<const VARIANT&>(value)));
}

void KxBsADORecordset::setFieldValue(int index, const COleVariant& value) {
  setFieldValue(index, _variant_t(static_cast<const VARIANT&>(value)));
}

// Within one edit of a field, the first AppendChunk replaces the old data and the following ones
// add to it, so long data can be written in pieces.
void KxBsADORecordset::setFieldBLOB(const wchar_t* name, const COleVariant& value) {
  m_pRecordset->GetFields()->GetItem(_variant_t(name))->AppendChunk(_variant_t(static_cast<const VARIANT&>(value)));
}

void KxBsADORecordset::setFieldBLOB(int index, const COleVariant& value) {
  fieldAt(static_cast<long>(index))->AppendChunk(_variant_t(static_cast<const VARIANT&>(value)));
}

namespace {

int ReadBlob(const FieldPtr& field, COleVariant& value) {
  const long size = field->GetActualSize();
  // A field without data returns 0 and leaves value as it was, so the caller must test the result
  // before using it.
  if (size <= 0) return 0;
  // Asks for the full size at once, so a single call returns the whole content.
  const _variant_t bytes = field->GetChunk(size);
  value = static_cast<const VARIANT&>(bytes);
  return 1;
}

}  // namespace

int KxBsADORecordset::getFieldBLOB(const wchar_t* name, COleVariant& value) {
  return ReadBlob(m_pRecordset->GetFields()->GetItem(_variant_t(name)), value);
}

int KxBsADORecordset::getFieldBLOB(int index, COleVariant& value) {
  return ReadBlob(fieldAt(static_cast<long>(index)), value);
}

// --- navigation and editing ---

void KxBsADORecordset::addNew() { m_pRecordset->AddNew(); }
void KxBsADORecordset::update() { m_pRecordset->Update(); }
// Sends all pending changes of a recordset opened for batch updating, whereas update() saves the
// current record.
void KxBsADORecordset::updateAll() { m_pRecordset->UpdateBatch(adAffectAll); }
void KxBsADORecordset::moveFirst() { m_pRecordset->MoveFirst(); }
void KxBsADORecordset::moveLast() { m_pRecordset->MoveLast(); }
void KxBsADORecordset::moveNext() { m_pRecordset->MoveNext(); }
void KxBsADORecordset::movePrevious() { m_pRecordset->MovePrevious(); }
void KxBsADORecordset::move(long count) { m_pRecordset->Move(count); }
int KxBsADORecordset::isEOF() { return m_pRecordset->GetadoEOF() != VARIANT_FALSE ? 1 : 0; }

// --- reported by result ---

int KxBsADORecordset::applyFilter(const wchar_t* filter) {
  // Null applies the remembered filter again: after a call with "A = 1", a call with null filters
  // by "A = 1" once more. The text is stored before it is tried, so a filter that failed is
  // remembered too.
  if (filter != nullptr) m_strFilter = filter;
  try {
    m_pRecordset->PutFilter(_variant_t(m_strFilter));
    return 1;
  } catch (...) {
    return 0;
  }
}

int KxBsADORecordset::applySort(const wchar_t* sort) {
  // Remembers the sort order in the same way as applyFilter does its filter.
  if (sort != nullptr) m_strSort = sort;
  try {
    m_pRecordset->PutSort(_bstr_t(m_strSort.GetString()));
    return 1;
  } catch (...) {
    return 0;
  }
}

int KxBsADORecordset::setCurrentIndex(const wchar_t* index) {
  try {
    // An index is of use only together with Seek, so both abilities are required; a provider
    // lacking either gives 0 without an exception.
    if (m_pRecordset->Supports(adIndex) == VARIANT_FALSE || m_pRecordset->Supports(adSeek) == VARIANT_FALSE) return 0;
    m_pRecordset->PutIndex(_bstr_t(index));
    return 1;
  } catch (...) {
    return 0;
  }
}

// Searches by the index chosen with setCurrentIndex, which has to be called first. A key without a
// match leaves the recordset at its end, which is reported as 0.
int KxBsADORecordset::seek(const _variant_t& key, SeekEnum option) {
  try {
    m_pRecordset->Seek(key, option);
    return m_pRecordset->GetadoEOF() == VARIANT_FALSE ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The search starts at the current record, so skipRecords = 1 continues after a match instead of
// finding it again.
int KxBsADORecordset::find(const CString& criteria, long skipRecords, SearchDirectionEnum direction) {
  try {
    m_pRecordset->Find(_bstr_t(criteria.GetString()), skipRecords, direction);
    // A search that finds nothing leaves the recordset past its end (or
    // before its start when searching backwards).
    const bool beyond = direction == adSearchBackward ? m_pRecordset->GetBOF() != VARIANT_FALSE
                                                      : m_pRecordset->GetadoEOF() != VARIANT_FALSE;
    return beyond ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

int KxBsADORecordset::deleteRecord(AffectEnum affect) {
  try {
    m_pRecordset->Delete(affect);
    return 1;
  } catch (...) {
    return 0;
  }
}

// A position that cannot be reached is ignored without notice; a caller that needs certainty has
// to compare getAbsolutePosition() afterwards.
void KxBsADORecordset::setAbsolutePosition(long position) {
  try {
    m_pRecordset->PutAbsolutePosition(position);
  } catch (...) {
  }
}

// Positions count from 1, and ADO uses negative values for an unknown position or one outside the
// records.
long KxBsADORecordset::getAbsolutePosition() { return m_pRecordset->GetAbsolutePosition(); }
