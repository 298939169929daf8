// KxBsSettingsFile: settings in a text file of the INI kind. The whole file is
// read into memory when opened, read and changed there, and written back in
// full when closed. Sections and keys are kept sorted by plain
// character order; comments and line order are not preserved.
//
// Its operation set mirrors KxBsSettingsRegistry, so a settings class can
// keep its values in either place. It also keeps one flag, the settings
// folder choice, in the product's registry key.
#pragma once

#include <mfc/CString.h>
#include <mfc/File.h>

#include <map>
#include <memory>

class KxBsSettingsFile {
public:
  using Pairs = std::map<CString, CString>;

  KxBsSettingsFile();
  // Copy the file path, the current section and every section with its
  // pairs (a section of the same name in the target is replaced, other
  // sections of the target stay). Read-only flag and folder settings are not copied.
  KxBsSettingsFile(const KxBsSettingsFile& other);
  KxBsSettingsFile& operator=(const KxBsSettingsFile& other);

  int SetSettingsFile(const wchar_t* path);
  int SetSettingsSection(const wchar_t* name);

  // Reads the file (a missing file reads as empty settings). With `create`
  // the file is created when missing, and the result tells whether it exists
  // now; otherwise whether it could be read.
  int OpenSettingsFile(bool create, bool readOnly);
  // Unless read-only, writes all sections to the file; then, with `clear`,
  // drops them from memory. 0 when the file could not be written.
  int CloseSettingsFile(bool clear);

  int WriteSettingsString(const wchar_t* key, const wchar_t* value);
  int WriteSettingsInteger(const wchar_t* key, int value);
  int WriteSettingsDouble(const wchar_t* key, double value);

  // 0 when the current section or the key (exact text) is missing; the
  // variable is then unchanged.
  int ReadSettingsString(const wchar_t* key, CString& value);
  int ReadSettingsInteger(const wchar_t* key, int& value);
  int ReadSettingsDouble(const wchar_t* key, double& value);

  // Always 1; the value changes only to a stored (in-range) value.
  int InitSettingsString(const wchar_t* key, CString& value);
  int InitSettingsInteger(const wchar_t* key, int& value, int min, int max);
  int InitSettingsDouble(const wchar_t* key, double& value, double min, double max);

  int ClearSettingsSection(const wchar_t* name);

  // The settings folder flag under the product registry key (value
  // m_strFolderValue, REG_SZ "1" or "0").
  int SetSettingsFolder(int folder);
  int GetSettingsFolder();

  virtual void SetDefaults();
  virtual int LoadSettings();
  virtual int SaveSettings();
  // Drops all sections and their pairs without writing them.
  virtual ~KxBsSettingsFile();

protected:
  void ReadSettings();
  // False when the file could not be written.
  bool WriteSettings();
  void ClearSettings();
  // Splits at the first separator into the trimmed parts. Both outputs stay
  // unchanged without the separator; the right one when nothing follows it.
  void SplitString(const CString& text, CString& left, CString& right, wchar_t separator);

  std::map<CString, std::unique_ptr<Pairs>> m_mapSections;
  CString m_strFile;
  CString m_strSection;
  CStdioFile m_file;
  bool m_bReadOnly;
  int m_nFolder;
  CString m_strFolderValue;

private:
  void copySections(const KxBsSettingsFile& other);
};
