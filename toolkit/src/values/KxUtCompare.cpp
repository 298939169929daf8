// Comparisons, sorting, GUIDs and automation helpers.
#include <toolkit/KxUtCompare.h>

#include <toolkit/KxUtConversion.h>

#include <com/ComPtr.h>
#include <com/Dao.h>
#include <mfc/ComError.h>
#include <mfc/File.h>
#include <win/FileSystem.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Orders and searches plain arrays, compares values given as text, converts GUIDs, moves file
// bytes through automation variants and compacts a Jet database. The sort and search functions
// share the three-way comparers, so an array sorted here is in the order the searches expect. The
// comparers test with < and == instead of subtracting, since a difference such as INT_MIN - 1
// would overflow. COM errors raised in the variant and database functions are caught there and do
// not reach the caller.
int CompareInt(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}
int CompareInt64(const void* a, const void* b) {
  const long long x = *static_cast<const long long*>(a), y = *static_cast<const long long*>(b);
  return x < y ? -1 : (x == y ? 0 : 1);
}
int CompareDouble(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  if (x == y) return 0;
  return x < y ? -1 : 1;
}
}  // namespace

int kxutIntCmp(int a, int b) { return a < b ? -1 : (a == b ? 0 : 1); }
int kxutDblCmp(double a, double b) { return a < b ? -1 : (a == b ? 0 : 1); }

void kxutQSort(const int* items, int count) {
  // No array or a negative count (a huge unsigned count to qsort) would make
  // the sort run through memory it does not own.
  if (items == nullptr || count <= 0) return;
  // The array is reordered in place although the parameter is const, so it must lie in writable
  // memory.
  std::qsort(const_cast<int*>(items), static_cast<std::size_t>(count), sizeof(int), CompareInt);
}

void kxutQSort(const long long* items, long long count) {
  // As above: no run through memory outside the array.
  if (items == nullptr || count <= 0) return;
  std::qsort(const_cast<long long*>(items), static_cast<std::size_t>(count), sizeof(long long), CompareInt64);
}

void kxutQSortDouble(ZcArray<double>& values) {
  if (values.length() <= 0) return;
  std::qsort(values.asArrayPtr(), static_cast<std::size_t>(values.length()), sizeof(double), CompareDouble);
}

int kxutBSearch(int key, const int* items, int count) {
  // No array or a negative count would make the search read memory it does
  // not own: nothing is found.
  if (items == nullptr || count <= 0) return -1;
  // The items must already be in ascending order, as kxutQSort leaves them. With equal items the
  // index found may be that of any one of them.
  const void* hit = std::bsearch(&key, items, static_cast<std::size_t>(count), sizeof(int), CompareInt);
  return hit == nullptr ? -1 : static_cast<int>(static_cast<const int*>(hit) - items);
}

long long kxutBSearch(long long key, const long long* items, long long count) {
  // As above: nothing is found outside an array.
  if (items == nullptr || count <= 0) return -1;
  const void* hit = std::bsearch(&key, items, static_cast<std::size_t>(count), sizeof(long long), CompareInt64);
  return hit == nullptr ? -1 : static_cast<long long>(static_cast<const long long*>(hit) - items);
}

int kxutCompareValues(const CString& a, const CString& b, BOOL asText) {
  double x = 0.0, y = 0.0;
  // Numbers are compared only when both texts parse completely; otherwise both are compared as
  // text without regard to case. "2" and "10" give -1 as numbers, but as text "2" comes after
  // "10".
  if (!asText && kxutStringToDouble(a, x) && kxutStringToDouble(b, y)) {
    // The tolerance is absolute, so "1" and "1.0" are equal, while large values must agree almost
    // exactly.
    if (std::fabs(x - y) <= 2.220446049250313e-16) return 0;
    return x < y ? -1 : 1;
  }
  return a.CompareNoCase(b.GetString());
}

GUID kxutCreateGUID() {
  GUID guid = GUID_NULL;
  CoCreateGuid(&guid);
  return guid;
}

GUID kxutStringToGUID(const CString& text) {
  CLSID guid = GUID_NULL;
  // The result code is not passed on, so the GUID is all the caller gets back.
  CLSIDFromString(text.GetString(), &guid);
  return guid;
}

CString kxutGUIDToString(const GUID& guid) {
  // The braced form takes 38 characters and a terminating null, so 40 units are enough.
  wchar_t buffer[40] = {};
  StringFromGUID2(guid, buffer, 40);
  CString text(buffer);
  text.MakeUpper();
  return text;
}

void kxutFileToVariant(CFile& file, VARIANT& result) {
  try {
    const UINT n = static_cast<UINT>(file.GetLength());
    SAFEARRAYBOUND bound;
    bound.lLbound = 0;
    bound.cElements = n;
    SAFEARRAY* array = SafeArrayCreate(VT_I1, 1, &bound);
    void* data = nullptr;
    if (array != nullptr && SUCCEEDED(SafeArrayAccessData(array, &data))) {
      // The read starts at the beginning wherever the file stood before the call.
      file.Seek(0, CFile::begin);
      file.Read(data, static_cast<UINT>(file.GetLength()));
      SafeArrayUnaccessData(array);
    }
    result.vt = static_cast<VARTYPE>(VT_ARRAY | VT_UI1);
    // The array now belongs to the variant. Its earlier content is overwritten without being
    // cleared, so pass an empty variant.
    result.parray = array;
  } catch (const _com_error&) {
  }
}

void kxutVariantToFile(const VARIANT& value, CFile& file) {
  if (value.vt != static_cast<VARTYPE>(VT_ARRAY | VT_UI1) || value.parray == nullptr) return;
  try {
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
      return;
    // Both bounds are inclusive: 0 and 9 mean 10 bytes. An empty array has its upper bound one
    // below the lower, which gives 0 and writes nothing.
    const LONG count = upper - lower + 1;
    void* data = nullptr;
    if (count > 0 && SUCCEEDED(SafeArrayAccessData(value.parray, &data))) {
      file.Write(data, static_cast<UINT>(count));
      SafeArrayUnaccessData(value.parray);
    }
    // The file is rewound so that the caller can read what was written from the start.
    file.Seek(0, CFile::begin);
  } catch (const _com_error&) {
  }
}

CString kxutPrintComError(const _com_error& error) {
  CString text;
  // These locals own the strings whose pointers are passed to Format, so they must live until it
  // returns. The null tests are needed because %s must not receive a null pointer.
  const _bstr_t source = error.Source();
  const _bstr_t description = error.Description();
  text.Format(L"Ошибка\n\tКод = %08lx\n\tЗначение кода = %s\n\tИсточник = %s\n\tОписание = %s\n",
              static_cast<unsigned long>(static_cast<std::uint32_t>(error.Error())),
              error.ErrorMessage() != nullptr ? error.ErrorMessage() : L"",
              static_cast<const wchar_t*>(source) != nullptr ? static_cast<const wchar_t*>(source) : L"",
              static_cast<const wchar_t*>(description) != nullptr ? static_cast<const wchar_t*>(description) : L"");
  return text;
}

BOOL kxutCompactJetDatabase(const CString& path) {
  // The folder: up to and including the last backslash; without one, FALSE.
  const int cut = path.ReverseFind(L'\\');
  if (cut < 0) return FALSE;
  const CString folder = path.Left(cut + 1);
  CString temp = L"temp.mdb";
  // Looks for a name not yet taken in the same folder: temp.mdb, then temp1.mdb, temp2.mdb and so
  // on. The compaction needs a destination that does not exist yet.
  for (int i = 1; GetFileAttributesW((folder + temp).GetString()) != INVALID_FILE_ATTRIBUTES; ++i) {
    temp.Format(L"temp%d.mdb", i);
  }
  const CString tempPath = folder + temp;
  CString source, destination;
  source.Format(L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;", path.GetString());
  destination.Format(L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;", tempPath.GetString());
  try {
    DAO::_DBEnginePtr engine;
    HRESULT hr = engine.CreateInstance(DAO::_DBEngine::kIid, nullptr, CLSCTX_ALL);
    // Throws a _com_error, so a failed creation leaves by the same catch as a failed compaction,
    // before the original file is touched.
    if (FAILED(hr)) _com_issue_error(hr);
    OleRun(engine);
    engine->CompactDatabase(_bstr_t(source.GetString()), _bstr_t(destination.GetString()));
    engine.Release();
  } catch (const _com_error&) {
    return FALSE;
  }
  // The compacted file replaces the original; FALSE lets the copy overwrite it. The temporary file
  // goes whether or not the copy succeeds, and the answer is the result of the copy alone.
  const BOOL copied = CopyFileW(tempPath.GetString(), path.GetString(), FALSE);
  DeleteFileW(tempPath.GetString());
  return copied;
}
