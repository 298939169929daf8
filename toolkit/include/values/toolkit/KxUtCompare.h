// Three-way comparisons, sorting and binary search of number arrays, texts
// compared as numbers, GUIDs and their registry text, files in automation
// variants, automation error texts and the compaction of database files.
#pragma once

#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <mfc/Variant.h>
#include <rx/ZcArray.h>

class CFile;
class _com_error;

// -1, 0 or 1. kxutDblCmp is exact and answers 1 when either is not a number.
int kxutIntCmp(int a, int b);
int kxutDblCmp(double a, double b);

// Ascending sorts in place; nothing for a count of 0 (or less).
void kxutQSort(const int* items, int count);
void kxutQSort(const long long* items, long long count);
void kxutQSortDouble(ZcArray<double>& values);
// Index of an element equal to the key in an ascending array, -1 when none.
int kxutBSearch(int key, const int* items, int count);
long long kxutBSearch(long long key, const long long* items, long long count);

// Unless asText: when both texts read as numbers (kxutStringToDouble) they
// compare as numbers with an absolute slack of the double epsilon; otherwise
// as texts without regard to letter case.
int kxutCompareValues(const CString& a, const CString& b, BOOL asText);

GUID kxutCreateGUID();
// The GUID of a registry-form text ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
GUID kxutStringToGUID(const CString& text);
// Registry form, 38 characters, upper-case hexadecimal digits.
CString kxutGUIDToString(const GUID& guid);

// The whole file as a byte array variant (VT_ARRAY | VT_UI1, from index 0).
void kxutFileToVariant(CFile& file, VARIANT& result);
// Writes the bytes of a VT_ARRAY | VT_UI1 variant at the file's position,
// then rewinds the file; any other variant is ignored.
void kxutVariantToFile(const VARIANT& value, CFile& file);
// "Ошибка" with the code, its message, the source and the description.
CString kxutPrintComError(const _com_error& error);
// Compacts the database file in place through a temporary file in its
// folder (temp.mdb, temp1.mdb, ...). FALSE for a path without folder or on
// any automation error.
BOOL kxutCompactJetDatabase(const CString& path);
