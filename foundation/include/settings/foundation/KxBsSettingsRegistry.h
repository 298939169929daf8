// KxBsSettingsRegistry: user settings kept under HKEY_CURRENT_USER, normally
// below the product's registry key. Numbers are stored as text (REG_EXPAND_SZ,
// without a terminating null). A settings class derives from the store,
// fills its members with compiled-in defaults in SetDefaults, and reads them
// with the Init operations, which take a stored number only when it exists
// and lies within [min, max] (min == max: any number).
//
// The operation set matches KxBsSettingsFile, so a settings class can be
// written against either store.
#pragma once

#include <mfc/CString.h>
#include <mfc/WinTypes.h>

class KxBsSettingsRegistry {
public:
  KxBsSettingsRegistry();

  // Opens (creating when needed) the key below HKEY_CURRENT_USER; with
  // `relative` non-zero the path is put below the product key unless it
  // already begins with it. 0 when the key can neither be opened nor created.
  int SetSettingsKey(const wchar_t* path, int relative);
  void CloseSettingsKey();

  int WriteSettingsInteger(const wchar_t* name, int value);
  int WriteSettingsInteger(const wchar_t* name, unsigned int value);
  int WriteSettingsDouble(const wchar_t* name, double value);
  // REG_EXPAND_SZ when `expand` is non-zero, REG_SZ otherwise.
  int WriteSettingsString(const wchar_t* name, CString value, int expand);

  // 0 when the value is missing or unreadable; the variable is then unchanged.
  int ReadSettingsInteger(const wchar_t* name, int& value);
  int ReadSettingsInteger(const wchar_t* name, unsigned int& value);
  int ReadSettingsDouble(const wchar_t* name, double& value);
  int ReadSettingsString(const wchar_t* name, CString& value);

  // Always 1; the value changes only to a stored, in-range number.
  int InitSettingsInteger(const wchar_t* name, int& value, int min, int max);
  int InitSettingsInteger(const wchar_t* name, unsigned int& value, int min, int max);
  int InitSettingsDouble(const wchar_t* name, double& value, double min, double max);
  int InitSettingsString(const wchar_t* name, CString& value);

  virtual void SetDefaults();
  virtual int LoadSettings();
  virtual int SaveSettings();
  // Closes the key when open.
  virtual ~KxBsSettingsRegistry();

protected:
  // The full path of the open key, the key, and whether it is open.
  CString m_strKeyPath;
  HKEY m_hKey;
  int m_bKeyOpen;

private:
  // Reads the value's text; false when missing or unreadable.
  bool readText(const wchar_t* name, CString& text) const;
  int writeText(const wchar_t* name, const CString& text, DWORD type);
};
