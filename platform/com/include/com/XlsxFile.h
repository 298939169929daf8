// Workbook files (.xlsx): written with libxlsxwriter, read back from the
// zip container (libzip) and its XML parts (pugixml).
//
// The reader takes what the writer stores (and what other spreadsheet
// programs store of the same): sheet names and order, the active sheet,
// cell values (numbers, shared and inline texts, truth values; formula
// cells by their cached value), number formats (built-in and custom),
// alignments, wrapping, text rotation, font size and bold, merged areas,
// column widths and row heights. Outside bytes are never trusted: a part
// may unpack to at most 64 MiB and all parts together to 256 MiB, a
// workbook holds at most 4 million cells, and every index and reference is
// checked; anything else fails with a message, and `book` is left as it
// was.
#pragma once

#include <com/Workbook.h>

#include <string>

namespace kxp::xlsx {

inline constexpr unsigned long long kMaxPartBytes = 64ull << 20;
inline constexpr unsigned long long kMaxTotalBytes = 256ull << 20;
inline constexpr long long kMaxCells = 4000000;

// Writes the workbook (at least one sheet) to `path` through a temporary
// file renamed into place: the target is the old file or the complete new
// one. False with a message on failure.
bool WriteXlsx(const Workbook& book, const std::wstring& path, std::wstring& error);
bool ReadXlsx(const std::wstring& path, Workbook& book, std::wstring& error);

}  // namespace kxp::xlsx
