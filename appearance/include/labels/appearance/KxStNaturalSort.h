// Ordering names for lists, and the numbered default names (" (n)") that
// new objects get in the style trees.
//
// kxstSmartCompare answers 1 when the first text sorts BEFORE the second,
// -1 when after it and 0 on a tie (the reverse of the usual sign). Texts
// are compared trimmed and upper-cased: the Roman numerals I to X first (by
// value), then texts that begin with a digit (by their leading number, then
// by the rest), then everything else (texts without digits ordinally, then
// by the list of integers they contain). An empty text ties with anything.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

int kxstSmartCompare(CString first, CString second);
// Exchange sort by kxstSmartCompare; every exchange is also made in `ids`
// when given.
void kxstSmartSort(ZcArray<CString>& names, ZcDbObjectIdArray* ids);

// Alphabetical exchange sort (case-insensitive collation); every exchange is
// applied to the parallel arrays as well.
void kxstSortNameNumber(ZcArray<std::int64_t>& numbers, ZcArray<CString>& names, ZcArray<CString>* second);
void kxstSortNameNumber(ZcArray<int>& numbers, ZcArray<CString>& names, ZcArray<CString>* second);
void kxstSortNameObjectId(ZcArray<CString>& names, ZcDbObjectIdArray& ids);

// Whether a tree node has the key (case-insensitive). A container that does
// not open stops the host.
int kxstIsNameExist(const ZcDbObjectId& containerId, const CString& name);
// The base name when free, else the first free "base (n)" for n = 1..99999
// (the last one tried when all are taken).
CString kxstGetNextName(const ZcDbObjectId& containerId, const CString& baseName);
// The trimmed name without a final " (integer)" or " (.)".
CString kxstTrimNameNumber(const CString& name);
