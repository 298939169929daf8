// The hatch-pattern pick dialog (resource 113) over the pattern file
// "ziviso.pat" of a folder.
#pragma once

#include <foundation/CKxUiDriverDialog.h>

#include <vector>

class KxBsDlgSelectHatch : public CKxUiDriverDialog {
public:
  explicit KxBsDlgSelectHatch(CWnd* pParent = nullptr);

  // The pattern type: set to 1 (predefined) by the dialog and never changed.
  int m_nPatternType;
  // In/out: the pattern name, preselected.
  CString m_strPatternName;
  // In: the folder of pattern files; empty (after trimming) means the product folder.
  CString m_strFolder;

protected:
  void Describe(kxp::ModalDialogRequest& request) override;
  bool OnOK(const std::vector<int>& chosen) override;

private:
  std::vector<CString> m_names;
  bool m_loaded = false;
};

namespace kxbs {

enum class PatternFileStatus { kOk, kNotFound, kTooLarge, kUnreadable };

// The pattern names of a hatch-pattern file (lines "*NAME[,description]"), in
// file order, without repeats (letter case ignored). Files are UTF-16 with
// its byte-order mark, UTF-8 or code page 1251; at most 16 MiB are read and
// at most 100000 names kept. Lines that are no pattern header are skipped.
PatternFileStatus ReadHatchPatternNames(const CString& path, std::vector<CString>& names);
// The same over a file's bytes.
std::vector<CString> ParseHatchPatternNames(const unsigned char* bytes, std::size_t size);

}  // namespace kxbs
