// INI files ("private profiles") with the Win32 calling rules.
//
// Files are read on every call and rewritten atomically on every change, so
// other programs and other calls see each change at once. Section and key
// names are matched without regard to letter case and trimmed of blanks; the
// first section and the first key of a name count. Values are trimmed and one
// pair of enclosing quotes (" or ') is removed when read. Lines that begin
// with ';', blank lines and lines this code does not understand are kept on
// rewrite, as are the spelling of names, the encoding and the line ends.
//
// Encoding: UTF-16LE with its byte-order mark, UTF-8 with or without a mark;
// anything else is read as UTF-8 (bytes that are not UTF-8 pass through
// unchanged). A new file is written as UTF-8 without a mark with CR LF line
// ends, as Windows programs expect of INI files.
//
// A file name without a folder refers to the configuration folder
// (kxp::ConfigFolder), as Windows refers such names to its own folder.
// Names or values that hold a line break, and key names that contain '='
// or begin with '[' or ';', are refused with ERROR_INVALID_PARAMETER: they
// would change the structure of the file.
#pragma once

#include <mfc/WinTypes.h>
#include <win/WinError.h>

// Reads a value, or, with a null key, the key names of the section, or, with
// a null section, the section names; lists are null-separated and end with
// two nulls. Returns the characters copied without the final null. A value or
// default that does not fit is cut to size - 1 characters (result size - 1);
// a list that does not fit is cut and ends with two nulls (result size - 2).
// A missing key gives the default (null means empty) without trailing blanks.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// The leading integer of the value: blanks, an optional sign, decimal digits
// or "0x" and hexadecimal digits; text after the number is ignored and a
// value without digits gives 0. A missing or empty value gives the default.
// Negative numbers come back as their two's complement (cast the result to
// int).
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Sets a value (creating file, section and key as needed); a null value
// deletes the key, a null key deletes the section with all its lines.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// The "key=value" lines of a section as a null-separated list ending with two
// nulls (comment lines left out); cut like the lists above.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
// Replaces the keys of a section by a null-separated list of "key=value"
// strings ending with two nulls (comment lines stay); null data deletes the
// section.
BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR data, LPCWSTR fileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);

inline DWORD GetPrivateProfileString(LPCWSTR s, LPCWSTR k, LPCWSTR d, LPWSTR b, DWORD n, LPCWSTR f) {
  return GetPrivateProfileStringW(s, k, d, b, n, f);
}
inline UINT GetPrivateProfileInt(LPCWSTR s, LPCWSTR k, INT d, LPCWSTR f) { return GetPrivateProfileIntW(s, k, d, f); }
inline BOOL WritePrivateProfileString(LPCWSTR s, LPCWSTR k, LPCWSTR v, LPCWSTR f) {
  return WritePrivateProfileStringW(s, k, v, f);
}
inline DWORD GetPrivateProfileSection(LPCWSTR s, LPWSTR b, DWORD n, LPCWSTR f) {
  return GetPrivateProfileSectionW(s, b, n, f);
}
inline BOOL WritePrivateProfileSection(LPCWSTR s, LPCWSTR d, LPCWSTR f) { return WritePrivateProfileSectionW(s, d, f); }
inline DWORD GetPrivateProfileSectionNames(LPWSTR b, DWORD n, LPCWSTR f) {
  return GetPrivateProfileSectionNamesW(b, n, f);
}
