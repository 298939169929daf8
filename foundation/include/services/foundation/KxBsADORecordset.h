// KxBsADORecordset: a thin wrapper over an ADO recordset, opened on a
// KxBsADOConnection or directly on a database file, offered to the product's
// outside modules.
//
// Which operations report failure by result and which let the COM error
// escape:
// - open, applyFilter, applySort, setCurrentIndex, seek, find, deleteRecord
//   answer 1 / 0; setAbsolutePosition and close swallow errors;
// - every other operation raises the _com_error of the failing ADO call;
//   called before a recordset object exists they raise it with E_POINTER.
//
// Field values go to the database as values (the ADO layer binds them). A
// recordset opened on a file gets the connection string
// "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=<path>;", the path quoted
// when it holds characters that would end the value or add a key.
#pragma once

#include <com/Ado.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>

class KxBsADOConnection;

class KxBsADORecordset {
public:
  KxBsADORecordset();
  // close(), then the recordset object is released.
  virtual ~KxBsADORecordset();

  // Opens `source` (a table name or command text) on the connection's open
  // connection. 1 on success; on failure the recordset object is released
  // and 0 returned.
  int open(const CString& source, KxBsADOConnection* connection, ADODB::CursorTypeEnum cursorType,
           ADODB::LockTypeEnum lockType, long options);
  // Opens `source` on the database file `dataSource`; null arguments reuse
  // those of the last file-based open.
  int open(const wchar_t* source, const wchar_t* dataSource, ADODB::CursorLocationEnum cursorLocation,
           ADODB::CursorTypeEnum cursorType, ADODB::LockTypeEnum lockType, long options);
  int isOpen() { return m_bOpen; }
  void close();

  // --- records and fields (throw) ---
  long recordCount();
  long fieldCount();
  ADODB::FieldsPtr fields();
  ADODB::_RecordsetPtr& recordset() { return m_pRecordset; }

  CString fieldName(long index);
  _variant_t fieldValue(long index);
  _variant_t fieldValue(const wchar_t* name);
  void getFieldValue(long index, _variant_t& value);
  void getFieldValue(long index, COleVariant& value);
  void setFieldValue(const wchar_t* name, const _variant_t& value);
  void setFieldValue(int index, const _variant_t& value);
  void setFieldValue(const wchar_t* name, const COleVariant& value);
  void setFieldValue(int index, const COleVariant& value);
  // Appends the variant's bytes to the field as one chunk.
  void setFieldBLOB(const wchar_t* name, const COleVariant& value);
  void setFieldBLOB(int index, const COleVariant& value);
  // 0 (the variant unchanged) when the field holds no bytes; otherwise the
  // bytes in one chunk and 1.
  int getFieldBLOB(const wchar_t* name, COleVariant& value);
  int getFieldBLOB(int index, COleVariant& value);

  // --- navigation and editing (throw) ---
  void addNew();
  void update();
  void updateAll();
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();
  void move(long count);
  int isEOF();

  // --- reported by result ---
  // A null expression applies the stored one again.
  int applyFilter(const wchar_t* filter);
  int applySort(const wchar_t* sort);
  int setCurrentIndex(const wchar_t* index);
  int seek(const _variant_t& key, ADODB::SeekEnum option);
  int find(const CString& criteria, long skipRecords, ADODB::SearchDirectionEnum direction);
  int deleteRecord(ADODB::AffectEnum affect);
  void setAbsolutePosition(long position);
  long getAbsolutePosition();

private:
  // The field of that index, looked up again by its name.
  ADODB::FieldPtr fieldAt(long index);

  CString m_strSource;
  CString m_strDataSource;
  int m_bOpen;
  CString m_strSort;
  CString m_strFilter;
  ADODB::_RecordsetPtr m_pRecordset;
};
